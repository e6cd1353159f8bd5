#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

/// A bridge's flush times, traffic and response times. Any thread may call the Count operations; the rest belongs
/// to the flushing thread.
class BridgeStatistics {
public:
    static constexpr std::size_t kHistoryCounters = 4;

    BridgeStatistics();

    void CountSend(std::size_t bytes);
    void CountReceive(std::size_t bytes);
    void CountResponseTime(std::uint32_t milliseconds);
    /// Adds to one of the per-second counters that have a history. The transport itself has no use for them.
    void CountForHistory(std::size_t counter, std::uint32_t amount);

    /// Closes the seconds that have passed.
    void Roll();
    void NoteFlush(std::uint32_t durationMs, std::size_t messages);

    std::string TakeText();
    std::string TakeHistogramText();
    std::uint32_t HistorySum(std::size_t counter, std::size_t seconds) const;

private:
    /// The least and greatest of some values. A minimum of 0 counts as not set.
    struct Extremes {
        std::uint32_t minimum = 0;
        std::uint32_t maximum = 0;

        void Note(std::uint32_t value);
    };

    struct Rate {
        std::atomic<std::uint32_t> thisSecond = 0;
        Extremes perSecond;

        void Roll() { perSecond.Note(thisSecond.exchange(0)); }
        Extremes Take();
    };

    void RollHistory();

    std::uint32_t m_lastRollMs;
    Extremes m_flushMs;
    std::uint32_t m_mostMessages = 0;
    Rate m_sends;
    Rate m_sentBytes;
    Rate m_receives;
    Rate m_receivedBytes;

    /// In steps of 100 ms.
    std::array<std::atomic<std::uint32_t>, 10> m_responseTimes{};

    std::array<std::atomic<std::uint32_t>, kHistoryCounters> m_historyCounters{};
    /// Newest first.
    std::deque<std::array<std::uint32_t, kHistoryCounters>> m_history;
    /// The uptime that the history reaches to.
    std::chrono::seconds m_historyClock;
};
