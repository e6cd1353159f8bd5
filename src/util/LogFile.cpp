#include "util/LogFile.h"

#include "platform/files/FileSystem.h"
#include "platform/os/Clock.h"
#include "platform/text/Unicode.h"
#include "util/ClockTexts.h"
#include "util/TextUtilities.h"

#include <cstdio>
#include <mutex>

namespace {

constexpr int kUrgentLevel = 5;
constexpr std::int64_t kUnbufferedSeconds = 60;
constexpr std::int64_t kFlushIntervalSeconds = 5;
constexpr std::uint32_t kFolderCheckMs = 300'000;
constexpr std::size_t kMaxBufferedLines = 100'000;
constexpr std::size_t kMaxMessageSize = 8095;
constexpr std::size_t kMaxLineSize = 65534;

/// One for all logs, since several may share a file.
std::recursive_mutex g_logLock;
LogFile* g_processLog = nullptr;

void WriteToConsole(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace

LogFile::LogFile() : m_createdAt(platform::UnixTime()) {}

void LogFile::Write(std::string_view line)
{
    const std::scoped_lock lock(g_logLock);
    Append(FormatText("%s\t%s\n", ClockTimeText(), line));
}

void LogFile::Print(int level, std::string_view tag, std::string_view format, FormatArguments arguments)
{
    const bool toConsole = level >= m_levels.console;
    const bool toSinkA = m_sinkA && level >= m_levels.sinkA;
    const bool toSinkB = m_sinkB && level >= m_levels.sinkB;
    const bool toFile = level >= m_levels.file;
    if (!toConsole && !toSinkA && !toSinkB && !toFile)
        return;

    try {
        const std::string message(platform::Utf8Prefix(FormatTextList(format, arguments), kMaxMessageSize));
        if (toConsole)
            WriteToConsole(FormatText("(%d) %s %s\n", level, tag, message));
        if (toSinkA)
            m_sinkA(level, tag, message);
        if (toSinkB)
            m_sinkB(level, tag, message);
        if (toFile)
            Add(level, tag, message);
    } catch (const std::exception&) {
        Add(kUrgentLevel, FormatText("(Crash)%s", tag), format);
    }
}

void LogFile::Add(int level, std::string_view tag, std::string_view text)
{
    const std::string line = FormatText("(%d)%s\t%s\t%s", level, ClockTimeText(), tag, text);

    const std::scoped_lock lock(g_logLock);
    m_lines.emplace_back(platform::Utf8Prefix(line, kMaxLineSize - 1)) += '\n';
    const std::int64_t now = platform::UnixTime();
    const bool intervalOver = now < m_lastFlush || now - m_lastFlush > kFlushIntervalSeconds;
    if (intervalOver || now - m_createdAt < kUnbufferedSeconds || level >= kUrgentLevel)
        Flush();
}

void LogFile::Flush()
{
    const std::scoped_lock lock(g_logLock);
    m_lastFlush = platform::UnixTime();
    if (m_lines.size() > kMaxBufferedLines)
        m_lines.clear();
    if (m_lines.empty() || m_fileName.empty())
        return;

    std::string text;
    for (const std::string& line : m_lines)
        text += line;
    m_lines.clear();
    Append(text);
}

void LogFile::UpdateFolder()
{
    const std::scoped_lock lock(g_logLock);
    const std::uint32_t now = platform::TickMs();
    if (!m_folder.empty() && now - m_lastFolderCheck <= kFolderCheckMs)
        return;
    m_lastFolderCheck = now;
    const platform::LocalTime date = platform::ToLocalTime(platform::UnixTime());
    m_folder = JoinPath(m_rootFolder, FormatText("%04d/%02d-%02d", date.year, date.month, date.day));
    platform::CreateFolders(m_folder);
}

void LogFile::Append(std::string_view text)
{
    UpdateFolder();
    // What others said and whispered is for the player alone.
    platform::AppendToFile(JoinPath(m_folder, m_fileName), text, {.followLinks = false, .ownerOnly = true});
}

void SetProcessLog(LogFile* log)
{
    const std::scoped_lock lock(g_logLock);
    g_processLog = log;
}

void LogPrintList(int level, std::string_view tag, std::string_view format, FormatArguments arguments)
{
    const std::scoped_lock lock(g_logLock);
    try {
        if (g_processLog)
            g_processLog->Print(level, tag, format, arguments);
    } catch (...) {
        WriteToConsole("\nPrint Crash");
    }
}
