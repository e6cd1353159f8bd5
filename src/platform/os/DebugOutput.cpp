#include "platform/os/DebugOutput.h"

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
    std::FILE* log = nullptr;
    std::string logPath;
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
    if (output.log) {
        WriteLine(output.log, line);
        // A crash or a kill keeps what came before it.
        std::fflush(output.log);
    }
    if (!output.log || output.echo || kind == Kind::Error)
        WriteLine(stderr, line);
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

bool OpenDebugLog(const std::string& path, bool echo)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    if (output.log)
        std::fclose(output.log);
    output.log = file;
    output.logPath = path;
    output.echo = echo;
    return true;
}

void CloseDebugLog()
{
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    if (output.log)
        std::fclose(output.log);
    output.log = nullptr;
    output.logPath.clear();
    output.echo = false;
}

std::string DebugLogPath()
{
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    return output.logPath;
}

bool DebugLogEchoes()
{
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    return output.log && output.echo;
}

DebugSink RedirectDebugOutput(DebugSink sink)
{
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    return std::exchange(output.sink, std::move(sink));
}

} // namespace platform
