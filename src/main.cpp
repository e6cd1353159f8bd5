#include "game/shell/ClientEntry.h"

#include <string>

int main(int argumentCount, char** arguments)
{
    // The words after the program's name, as one line.
    std::string commandLine;
    for (int index = 1; index < argumentCount; ++index) {
        if (index > 1)
            commandLine += ' ';
        commandLine += arguments[index];
    }
    return RunClient(commandLine);
}
