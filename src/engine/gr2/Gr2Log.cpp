#include "engine/gr2/Gr2Log.h"

#include "platform/os/DebugOutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void Gr2Log(Gr2Message message, ...)
{
    char text[1024];
    std::va_list arguments;
    va_start(arguments, message);
    std::vsnprintf(text, sizeof text, message.format, arguments);
    va_end(arguments);

    const char* const slash = std::strrchr(message.where.file_name(), '/');
    platform::DebugPrint("%s(%d): %s", slash ? slash + 1 : message.where.file_name(),
                         static_cast<int>(message.where.line()), text);
}
