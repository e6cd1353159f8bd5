#include "platform/os/DebugOutput.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {
namespace {

struct Output {
    std::recursive_mutex lock;
    DebugSink sink;
};

/// Never destroyed, because static destructors report too.
Output& TheOutput()
{
    static Output& output = *new Output;
    return output;
}

} // namespace

void DebugOutput(std::string_view line)
{
    if (line.ends_with('\n'))
        line.remove_suffix(1);

    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    if (output.sink)
        output.sink(line);
    else
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.empty() ? "" : line.data());
}

void DebugPrint(const char* format, ...)
{
    char line[4096];
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length >= 0)
        DebugOutput({line, std::min<std::size_t>(length, sizeof line - 1)});
}

DebugSink RedirectDebugOutput(DebugSink sink)
{
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    return std::exchange(output.sink, std::move(sink));
}

} // namespace platform
