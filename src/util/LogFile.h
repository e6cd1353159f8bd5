#pragma once

#include "util/Format.h"

#include <functional>
#include <vector>

/// A log in a folder per day: <root>/<yyyy>/<mm-dd>/<file name>, which only its owner can read and which is never
/// written through a link. Set it up first; then any thread may write.
class LogFile {
public:
    using Sink = std::function<void(int level, std::string_view tag, std::string_view message)>;

    /// The lowest level that each output of Print takes.
    struct Levels {
        int console = 0;
        int sinkA = 2;
        int sinkB = 2;
        int file = 5;
    };

    LogFile();

    void SetFileName(std::string_view name) { m_fileName = name; }
    /// "Log" unless set.
    void SetRootFolder(std::string_view folder) { m_rootFolder = folder; }
    void SetLevels(const Levels& levels) { m_levels = levels; }
    void SetSinkA(Sink sink) { m_sinkA = std::move(sink); }
    void SetSinkB(Sink sink) { m_sinkB = std::move(sink); }

    /// Appends one time-stamped line to the file at once.
    void Write(std::string_view line);

    /// Formats a message as FormatText does and hands it to every output that takes its level. When an output
    /// throws, the format goes to the file instead, marked as a crash.
    void Print(int level, std::string_view tag, std::string_view format, FormatArguments arguments = {});

    /// Buffers one line for the file. The buffer is written for a level above 4, when it was last written more than
    /// five seconds ago, and for every line of the log's first minute. No timer and no destructor writes it.
    void Add(int level, std::string_view tag, std::string_view text);

    /// Writes the buffer. It stays as it is while there is no file name, and is dropped beyond 100,000 lines.
    void Flush();

    /// Moves on to today's folder, looking at the date at most every five minutes.
    void UpdateFolder();

private:
    void Append(std::string_view text);

    Levels m_levels;
    Sink m_sinkA;
    Sink m_sinkB;
    std::string m_fileName;
    std::string m_rootFolder = "Log";
    std::string m_folder;
    std::uint32_t m_lastFolderCheck = 0;
    std::vector<std::string> m_lines;
    std::int64_t m_createdAt;
    std::int64_t m_lastFlush = 0;
};

/// Chooses the log behind LogPrint. There is none at first.
void SetProcessLog(LogFile* log);

/// LogPrint for arguments that were collected beforehand.
void LogPrintList(int level, std::string_view tag, std::string_view format, FormatArguments arguments);

/// LogFile::Print on the process's log, if it has one. Any thread.
template <class... Values>
void LogPrint(int level, std::string_view tag, std::string_view format, const Values&... values)
{
    LogPrintList(level, tag, format, std::initializer_list<FormatArgument>{FormatArgument(values)...});
}
