#pragma once

#include <functional>
#include <string_view>

namespace platform {

/// Writes one diagnostic line, to stderr unless it has been redirected. A final newline is optional. Any thread.
void DebugOutput(std::string_view line);

/// DebugOutput with a printf format, which must be a literal of the program and never a text from data.
[[gnu::format(printf, 1, 2)]] void DebugPrint(const char* format, ...);

/// Gets each line without its newline, one call at a time.
using DebugSink = std::function<void(std::string_view)>;

/// Sends the lines to `sink`, or to stderr again when it is empty. Answers the sink that it replaces.
DebugSink RedirectDebugOutput(DebugSink sink);

} // namespace platform
