#include "game/shell/ClientEntry.h"
#include "game/windows/login/LoginSecrets.h"
#include "platform/files/Paths.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Process.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

/// The lines meant for a debugger go here, in the installation (the folder that the program starts in), so that the
/// terminal keeps what the player needs.
constexpr const char* kDebugLogFile = "DebugLog.txt";
/// Set to anything but "0" or nothing, it has the debug lines shown on stderr as well.
constexpr const char* kDebugVariable = "CORTHWYNE_DEBUG";

bool DebugEchoAsked()
{
    const char* value = std::getenv(kDebugVariable);
    return value && *value && std::string_view(value) != "0";
}

} // namespace

int main(int argumentCount, char** arguments)
{
    platform::OpenDebugLog(platform::CurrentFolder() + "/" + kDebugLogFile, DebugEchoAsked());

    // The words after the program's name, as one line. They may hold the launcher's password: the line is made in
    // one piece of memory, so that no earlier, shorter copy of it is left behind, and wiped once the client is done.
    std::size_t length = 0;
    for (int index = 1; index < argumentCount; ++index)
        length += std::strlen(arguments[index]) + 1;
    std::string commandLine;
    commandLine.reserve(length);
    for (int index = 1; index < argumentCount; ++index) {
        if (index > 1)
            commandLine += ' ';
        commandLine += arguments[index];
    }
    platform::HideArguments(argumentCount, arguments);
    const int result = RunClient(commandLine);
    WipeText(commandLine);
    return result;
}
