#include "net/transport/BridgeStatistics.h"

#include "platform/os/Clock.h"
#include "util/Format.h"

#include <algorithm>
#include <utility>

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kSecondMs = 1000;
constexpr std::uint32_t kHistogramStepMs = 100;
constexpr std::size_t kHistorySeconds = 3600;
constexpr double kKibibyte = 1024;

} // namespace

void BridgeStatistics::Extremes::Note(std::uint32_t value)
{
    if (value < minimum || minimum == 0)
        minimum = value;
    maximum = std::max(maximum, value);
}

BridgeStatistics::Extremes BridgeStatistics::Rate::Take()
{
    thisSecond = 0;
    return std::exchange(perSecond, {});
}

BridgeStatistics::BridgeStatistics()
    : m_lastRollMs(platform::TickMs()), m_historyClock(std::chrono::floor<std::chrono::seconds>(platform::Uptime()))
{}

void BridgeStatistics::CountSend(std::size_t bytes)
{
    ++m_sends.thisSecond;
    m_sentBytes.thisSecond += static_cast<std::uint32_t>(bytes);
}

void BridgeStatistics::CountReceive(std::size_t bytes)
{
    ++m_receives.thisSecond;
    m_receivedBytes.thisSecond += static_cast<std::uint32_t>(bytes);
}

void BridgeStatistics::CountResponseTime(std::uint32_t milliseconds)
{
    ++m_responseTimes[std::min<std::size_t>(milliseconds / kHistogramStepMs, m_responseTimes.size() - 1)];
}

void BridgeStatistics::CountForHistory(std::size_t counter, std::uint32_t amount)
{
    m_historyCounters.at(counter) += amount;
}

void BridgeStatistics::Roll()
{
    if (const std::uint32_t now = platform::TickMs(); now - m_lastRollMs > kSecondMs) {
        m_lastRollMs = now;
        for (Rate* rate : {&m_sends, &m_sentBytes, &m_receives, &m_receivedBytes})
            rate->Roll();
    }
    RollHistory();
}

void BridgeStatistics::RollHistory()
{
    for (const auto now = platform::Uptime(); now - m_historyClock > 1s; m_historyClock += 1s) {
        auto& second = m_history.emplace_front();
        for (std::size_t counter = 0; counter < kHistoryCounters; ++counter)
            second[counter] = m_historyCounters[counter].exchange(0);
        if (m_history.size() > kHistorySeconds)
            m_history.pop_back();
    }
}

void BridgeStatistics::NoteFlush(std::uint32_t durationMs, std::size_t messages)
{
    m_flushMs.Note(durationMs);
    m_mostMessages = std::max(m_mostMessages, static_cast<std::uint32_t>(messages));
}

std::string BridgeStatistics::TakeText()
{
    // Idle flushes count too, so the fewest messages in one flush is taken to be none.
    constexpr int kFewestMessages = 0;
    const Extremes flushMs = std::exchange(m_flushMs, {});
    const Extremes sends = m_sends.Take();
    const Extremes sentBytes = m_sentBytes.Take();
    const Extremes receives = m_receives.Take();
    const Extremes receivedBytes = m_receivedBytes.Take();

    return FormatText("MinFlushTime[ %d ], MaxFlushTime[ %d ]\n"
                      "MinEvent[ %d ], MaxEvent[ %d ]\n"
                      "minSendCountPerSec[ %d ], maxSendCountPerSec[ %d ]\n"
                      "minSendBytesPerSec[ %.2f ], maxSendBytesPerSec[ %.2f ]\n"
                      "minRecvCountPerSec[ %d ], maxRecvCountPerSec[ %d ]\n"
                      "minRecvBytesPerSec[ %.2f ], maxRecvBytesPerSec[ %.2f ]",
                      flushMs.minimum, flushMs.maximum, kFewestMessages, std::exchange(m_mostMessages, 0),
                      sends.minimum, sends.maximum, sentBytes.minimum / kKibibyte, sentBytes.maximum / kKibibyte,
                      receives.minimum, receives.maximum, receivedBytes.minimum / kKibibyte,
                      receivedBytes.maximum / kKibibyte);
}

std::string BridgeStatistics::TakeHistogramText()
{
    std::array<double, std::tuple_size_v<decltype(m_responseTimes)>> share;
    double total = 0;
    for (std::size_t i = 0; i < share.size(); ++i)
        total += share[i] = m_responseTimes[i].exchange(0);
    for (double& value : share)
        value = total == 0 ? 0 : value / total * 100;

    return FormatText("0-100[ %.2f ], 100-200[ %.2f ], 200-300[ %.2f ], 300-400[ %.2f ], 400-500[ %.2f ]\n"
                      "500-600[ %.2f ], 600-700[ %.2f ], 700-800[ %.2f ], 800-900[ %.2f ], above 900[ %.2f ]",
                      share[0], share[1], share[2], share[3], share[4], share[5], share[6], share[7], share[8],
                      share[9]);
}

std::uint32_t BridgeStatistics::HistorySum(std::size_t counter, std::size_t seconds) const
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < std::min(seconds, m_history.size()); ++i)
        sum += m_history[i].at(counter);
    return sum;
}
