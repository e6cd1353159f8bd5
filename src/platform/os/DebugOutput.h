#pragma once

#include "platform/os/FoldingLog.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// Writes one diagnostic line, which the player never needs: to the debug log once one is open, and to stderr when
/// none is or when the log was opened to echo. A final newline is optional. Any thread.
void DebugOutput(std::string_view line);

/// DebugOutput with a printf format, which must be a literal of the program and never a text from data.
[[gnu::format(printf, 1, 2)]] void DebugPrint(const char* format, ...);

/// Writes a line that the player must see, such as a failure that ends the program: to stderr always, and to the
/// debug log too.
void ErrorOutput(std::string_view line);
[[gnu::format(printf, 1, 2)]] void ErrorPrint(const char* format, ...);

/// The size at which the debug log starts afresh, its earlier lines moved to a file of the same name with ".old" added,
/// so that a long game keeps at most twice this on the disk.
inline constexpr std::size_t kDebugLogLimitBytes = 16u << 20;
/// While the log is open, a line that came in the last this many milliseconds is counted instead of written again; the
/// count is written with the line when it comes after that, when it drops out of the lines remembered, and at close.
inline constexpr std::uint32_t kDebugRepeatMs = FoldingLog::kRepeatMs;

/// Writes the diagnostic lines from now on into the file at `path`, which it empties first, and to stderr as well when
/// `echo`. The file is for the user alone. False when the file cannot be written, and the lines go to stderr alone.
bool OpenDebugLog(const std::string& path, bool echo, std::size_t limitBytes = kDebugLogLimitBytes);
/// Writes the counts of the repeats not written yet, and goes back to stderr alone.
void CloseDebugLog();
/// The file that OpenDebugLog opened, or empty.
std::string DebugLogPath();
/// Whether the debug lines reach stderr as well as the log.
bool DebugLogEchoes();

/// Gets each line without its newline, one call at a time.
using DebugSink = std::function<void(std::string_view)>;

/// Sends the lines of both kinds to `sink` alone, or as before again when it is empty. Answers the sink that it
/// replaces.
DebugSink RedirectDebugOutput(DebugSink sink);

} // namespace platform
