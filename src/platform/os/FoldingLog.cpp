#include "platform/os/FoldingLog.h"

#include "platform/os/Clock.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

/// How many different lines the log remembers for counting their repeats. A frame that complains of more than this
/// many things at once still writes each of them only every so often, though not with a count.
constexpr std::size_t kRememberedLines = 256;

/// Empties or makes the file for the user alone. A link in its place could send the lines, or the emptying, to a
/// file of somebody's choice.
std::FILE* OpenPrivate(const std::string& path)
{
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        return nullptr;
    struct stat status {};
    // A log that an earlier version made readable by all is closed to the others from now on.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmod(descriptor, S_IRUSR | S_IWUSR) != 0)) {
        ::close(descriptor);
        return nullptr;
    }
    std::FILE* file = ::fdopen(descriptor, "w");
    if (!file)
        ::close(descriptor);
    return file;
}

std::string WithCount(std::string_view line, std::uint64_t times)
{
    std::string counted(line);
    counted += " (repeated " + std::to_string(times) + (times == 1 ? " more time)" : " more times)");
    return counted;
}

} // namespace

bool FoldingLog::Open(const std::string& path, std::size_t limitBytes, std::string newline, Stamp stamp)
{
    Close();
    m_file = OpenPrivate(path);
    if (!m_file)
        return false;
    m_path = path;
    m_limit = limitBytes;
    m_bytes = 0;
    m_newline = std::move(newline);
    m_stamp = std::move(stamp);
    return true;
}

void FoldingLog::Close(const Echo& echo)
{
    if (m_file) {
        WriteCounts(echo);
        std::fclose(m_file);
    }
    m_file = nullptr;
    m_path.clear();
    m_remembered.clear();
}

bool FoldingLog::Write(std::string_view line, const Echo& echo)
{
    if (!m_file)
        return false;
    const std::uint32_t now = TickMs();
    const std::string key(line);
    if (const auto found = m_remembered.find(key); found != m_remembered.end()) {
        Remembered& seen = found->second;
        seen.lastSeen = ++m_serial;
        ++seen.unwritten;
        if (now - seen.writtenTick < kRepeatMs)
            return true;
        const std::uint64_t unwritten = std::exchange(seen.unwritten, 0);
        seen.writtenTick = now;
        Emit(WithCount(line, unwritten), echo);
        return IsOpen();
    }
    if (m_remembered.size() >= kRememberedLines)
        ForgetOldest(echo);
    m_remembered.emplace(key, Remembered{now, 0, ++m_serial});
    Emit(line, echo);
    return IsOpen();
}

void FoldingLog::Emit(std::string_view line, const Echo& echo)
{
    const std::string text = (m_stamp ? m_stamp() : std::string()) + std::string(line) + m_newline;
    if (m_bytes + text.size() > m_limit && m_bytes > 0)
        StartAfresh();
    if (!m_file)
        return;
    std::fwrite(text.data(), 1, text.size(), m_file);
    m_bytes += text.size();
    // A crash or a kill keeps what came before it.
    std::fflush(m_file);
    if (echo)
        echo(line);
}

/// Moves what the log holds to the old log's place and goes on in an empty file, so that the newest lines are kept.
void FoldingLog::StartAfresh()
{
    std::fclose(m_file);
    m_bytes = 0;
    const std::string old = m_path + ".old";
    ::unlink(old.c_str());
    const bool moved = ::rename(m_path.c_str(), old.c_str()) == 0;
    m_file = OpenPrivate(m_path);
    if (!m_file) {
        m_path.clear();
        m_remembered.clear();
        return;
    }
    if (moved) {
        const std::string note = "The earlier lines are in " + old + m_newline;
        std::fwrite(note.data(), 1, note.size(), m_file);
        m_bytes = note.size();
    }
}

/// Forgets the line seen longest ago, writing its count first when it has repeats not written.
void FoldingLog::ForgetOldest(const Echo& echo)
{
    auto oldest = m_remembered.begin();
    for (auto it = m_remembered.begin(); it != m_remembered.end(); ++it)
        if (it->second.lastSeen < oldest->second.lastSeen)
            oldest = it;
    const std::string line = oldest->first;
    const std::uint64_t unwritten = oldest->second.unwritten;
    m_remembered.erase(oldest);
    if (unwritten > 0)
        Emit(WithCount(line, unwritten), echo);
}

/// The counts not written yet, in the order their lines last came.
void FoldingLog::WriteCounts(const Echo& echo)
{
    std::vector<std::pair<std::uint64_t, std::string>> pending;
    for (const auto& [line, seen] : m_remembered)
        if (seen.unwritten > 0)
            pending.emplace_back(seen.lastSeen, WithCount(line, seen.unwritten));
    std::sort(pending.begin(), pending.end());
    m_remembered.clear();
    for (const auto& [lastSeen, line] : pending)
        Emit(line, echo);
}

} // namespace platform
