// Part of every benchmark program: the lines that the code writes for a debugger go to "DebugLog.txt" in the
// program's build folder, as the program's go to its installation, so that they stay out of the figures. With
// CORTHWYNE_DEBUG set to anything but 0 they are shown as well.

#include "platform/os/DebugOutput.h"

#include <cstdlib>
#include <string_view>

namespace {

bool EchoAsked()
{
    const char* value = std::getenv("CORTHWYNE_DEBUG");
    return value && *value && std::string_view(value) != "0";
}

const bool g_logOpened = platform::OpenDebugLog(CORTHWYNE_BENCH_DEBUG_LOG, EchoAsked());

} // namespace
