#pragma once

#include "util/Format.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

// The plain log of the client: one file that the program opens at its start and that any part appends time-stamped
// lines to. Lines written while no file is open are dropped. It is bounded and folds repeats as the debug log does, so
// that a fault that repeats every frame cannot fill the disk, and only its owner can read it. Any thread.

/// The file that the program opens at its start.
inline constexpr const char* kLogListFile = "LogList.txt";

/// The size at which the log starts afresh, its earlier lines moved to a file of the same name with ".old" added.
inline constexpr std::size_t kLogFileLimitBytes = 16u << 20;

/// Creates or empties the file. False when it cannot be made; lines are then dropped.
bool OpenLogFile(std::string_view path, std::size_t limitBytes = kLogFileLimitBytes);
void CloseLogFile();
bool IsLogFileOpen();

/// "[hh:mm:ss] " with each number padded with blanks to two places, in local time.
std::string LogTimeStamp(std::time_t time);

/// The stamp, the message, a carriage return and a line feed, written at once. Formats as FormatText does.
void LogFilePrintList(std::string_view format, FormatArguments arguments);

template <class... Values>
void LogFilePrintf(std::string_view format, const Values&... values)
{
    LogFilePrintList(format, std::initializer_list<FormatArgument>{FormatArgument(values)...});
}
