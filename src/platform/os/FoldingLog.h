#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

/// A log file that a long game, or a fault that repeats every frame, cannot grow without bound: at its limit it starts
/// afresh, its earlier lines moved to a file of the same name with ".old" added, and a line that came in the last
/// kRepeatMs milliseconds is counted instead of written again. The count is written with the line when it comes after
/// that, when it drops out of the lines remembered, and at close. The file is for its owner alone, and a link in its
/// place is refused. Not locked: its owner locks.
class FoldingLog {
public:
    static constexpr std::uint32_t kRepeatMs = 30000;

    /// Gets each line that reaches the file, without its stamp and line end.
    using Echo = std::function<void(std::string_view line)>;
    /// The text that each line written starts with, such as the time; it is no part of what makes two lines the same.
    using Stamp = std::function<std::string()>;

    FoldingLog() = default;
    FoldingLog(const FoldingLog&) = delete;
    FoldingLog& operator=(const FoldingLog&) = delete;
    ~FoldingLog() { Close(); }

    /// Empties the file, or makes it, after writing the counts of a file open before. False when it cannot be written,
    /// and the log is then closed.
    bool Open(const std::string& path, std::size_t limitBytes, std::string newline = "\n", Stamp stamp = {});
    /// Writes the counts of the repeats not written yet.
    void Close(const Echo& echo = {});

    bool IsOpen() const { return m_file != nullptr; }
    /// Empty while closed.
    const std::string& Path() const { return m_path; }

    /// Writes the line, or counts it. Answers whether the log is still open.
    bool Write(std::string_view line, const Echo& echo = {});

private:
    /// A line written lately, and the times it came again without being written.
    struct Remembered {
        std::uint32_t writtenTick = 0;
        std::uint64_t unwritten = 0;
        std::uint64_t lastSeen = 0;
    };

    void Emit(std::string_view line, const Echo& echo);
    void StartAfresh();
    void ForgetOldest(const Echo& echo);
    void WriteCounts(const Echo& echo);

    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_newline = "\n";
    Stamp m_stamp;
    std::size_t m_limit = 0;
    std::size_t m_bytes = 0;
    std::unordered_map<std::string, Remembered> m_remembered;
    std::uint64_t m_serial = 0;
};

} // namespace platform
