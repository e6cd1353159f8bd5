#include "platform/os/DebugOutput.h"

#include "platform/os/FoldingLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {
namespace {

enum class Kind { Debug, Error };

struct Output {
    std::recursive_mutex lock;
    DebugSink sink;
    FoldingLog log;
    bool echo = false;
};

/// Never destroyed, because static destructors report too.
Output& TheOutput()
{
    static Output& output = *new Output;
    return output;
}

void WriteLine(std::FILE* file, std::string_view line)
{
    std::fprintf(file, "%.*s\n", static_cast<int>(line.size()), line.empty() ? "" : line.data());
}

void Write(Kind kind, std::string_view line)
{
    if (line.ends_with('\n'))
        line.remove_suffix(1);

    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    if (output.sink) {
        output.sink(line);
        return;
    }
    const bool toStderr = output.echo || kind == Kind::Error;
    const bool stillOpen = output.log.IsOpen() && output.log.Write(line, [&](std::string_view written) {
        if (toStderr)
            WriteLine(stderr, written);
    });
    if (!stillOpen) {
        output.echo = false;
        WriteLine(stderr, line);
    }
}

void WriteFormatted(Kind kind, const char* format, std::va_list arguments)
{
    char line[4096];
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    if (length >= 0)
        Write(kind, {line, std::min<std::size_t>(length, sizeof line - 1)});
}

} // namespace

void DebugOutput(std::string_view line)
{
    Write(Kind::Debug, line);
}

void DebugPrint(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    WriteFormatted(Kind::Debug, format, arguments);
    va_end(arguments);
}

void ErrorOutput(std::string_view line)
{
    Write(Kind::Error, line);
}

void ErrorPrint(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    WriteFormatted(Kind::Error, format, arguments);
    va_end(arguments);
}

bool OpenDebugLog(const std::string& path, bool echo, std::size_t limitBytes)
{
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    output.log.Close();
    const bool opened = output.log.Open(path, limitBytes);
    output.echo = opened && echo;
    return opened;
}

void CloseDebugLog()
{
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    output.log.Close([&](std::string_view line) {
        if (output.echo)
            WriteLine(stderr, line);
    });
    output.echo = false;
}

std::string DebugLogPath()
{
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    return output.log.Path();
}

bool DebugLogEchoes()
{
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    return output.log.IsOpen() && output.echo;
}

DebugSink RedirectDebugOutput(DebugSink sink)
{
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    return std::exchange(output.sink, std::move(sink));
}

} // namespace platform
