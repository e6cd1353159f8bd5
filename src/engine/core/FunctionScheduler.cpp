#include "engine/core/FunctionScheduler.h"

#include "platform/os/Clock.h"

#include <algorithm>
#include <utility>

CSkUtility_FunctionScheduler::CSkUtility_FunctionScheduler() : m_lastTick(platform::TickMs())
{
    s_instance = this;
}

CSkUtility_FunctionScheduler::~CSkUtility_FunctionScheduler()
{
    if (s_instance == this)
        s_instance = nullptr;
}

bool CSkUtility_FunctionScheduler::ScheduleFunction(const CSkGUID& key, std::uint32_t intervalMs, void* userValue,
                                                    Callback callback)
{
    if (!s_instance)
        return false;
    std::list<Entry>& entries = s_instance->m_entries;
    auto entry = std::find_if(entries.begin(), entries.end(), [&key](const Entry& other) { return other.key == key; });
    if (entry == entries.end())
        entry = entries.insert(entry, {key, intervalMs, intervalMs});
    entry->userValue = userValue;
    entry->callback = callback ? std::make_shared<const Callback>(std::move(callback)) : nullptr;
    return true;
}

void CSkUtility_FunctionScheduler::Update()
{
    const std::uint32_t now = platform::TickMs();
    const std::uint32_t elapsed = now - std::exchange(m_lastTick, now);
    for (auto next = m_entries.begin(); next != m_entries.end();) {
        Entry& entry = *next++;
        if (entry.leftMs > elapsed) {
            entry.leftMs -= elapsed;
            continue;
        }
        entry.leftMs = entry.intervalMs;
        if (const auto callback = entry.callback)
            (*callback)(entry.userValue);
    }
}
