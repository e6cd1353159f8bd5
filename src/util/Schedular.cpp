#include "util/Schedular.h"

#include "platform/os/Clock.h"
#include "platform/text/Numbers.h"
#include "util/Format.h"

namespace {

bool IsBefore(std::uint32_t tick, std::uint32_t other)
{
    return static_cast<std::int32_t>(tick - other) < 0;
}

} // namespace

Schedular::Argument::Argument(std::string_view name, double value) : name(name), text(FormatText("%f", value)) {}
Schedular::Argument::Argument(std::string_view name, int value) : name(name), text(std::to_string(value)) {}
Schedular::Argument::Argument(std::string_view name, std::string_view value) : name(name), text(value) {}

int Schedular::Schedule(SchedularInfo::Callback callback, int delayMs, void* userData,
                        std::initializer_list<Argument> arguments)
{
    auto entry = std::make_unique<SchedularInfo>();
    for (const Argument& argument : arguments)
        entry->args[argument.name] = argument.text;
    const int handle = TakeHandle();
    entry->handle = handle;
    entry->due = platform::TickMs() + static_cast<std::uint32_t>(delayMs);
    entry->callback = std::move(callback);
    entry->userData = userData;

    m_queue.emplace_back();
    MoveUp(m_queue.size() - 1, std::move(entry));
    return handle;
}

void Schedular::RunDue()
{
    while (!m_queue.empty() && !IsBefore(platform::TickMs(), m_queue.front()->due)) {
        const Entry entry = PopEarliest();
        if (!entry->callback)
            continue;
        const unsigned timesCleared = m_timesCleared;
        entry->callback(entry.get(), entry->userData);
        if (timesCleared == m_timesCleared)
            m_freeIds.push_back(entry->handle);
    }
}

void Schedular::Clear()
{
    m_queue.clear();
    m_freeIds.clear();
    m_handleCount = 0;
    ++m_timesCleared;
}

int Schedular::GetArgInt(const SchedularInfo* entry, std::string_view name)
{
    const auto found = entry->args.find(name);
    return found == entry->args.end() ? 0 : platform::ParseInt(found->second);
}

int Schedular::TakeHandle()
{
    if (m_freeIds.empty())
        return m_handleCount++;
    const int handle = m_freeIds.back();
    m_freeIds.pop_back();
    return handle;
}

// The heap is written out because its order for equal times shows in the game, and the standard library promises none.

void Schedular::MoveUp(std::size_t hole, Entry entry)
{
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        if (!IsBefore(entry->due, m_queue[parent]->due))
            break;
        m_queue[hole] = std::move(m_queue[parent]);
        hole = parent;
    }
    m_queue[hole] = std::move(entry);
}

Schedular::Entry Schedular::PopEarliest()
{
    Entry last = std::move(m_queue.back());
    m_queue.pop_back();
    if (m_queue.empty())
        return last;

    Entry earliest = std::move(m_queue.front());
    std::size_t hole = 0;
    for (std::size_t left = 1; left < m_queue.size(); left = 2 * hole + 1) {
        const std::size_t right = left + 1;
        const bool takeLeft = right == m_queue.size() || IsBefore(m_queue[left]->due, m_queue[right]->due);
        const std::size_t child = takeLeft ? left : right;
        m_queue[hole] = std::move(m_queue[child]);
        hole = child;
    }
    MoveUp(hole, std::move(last));
    return earliest;
}
