#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// One call that waits in a Schedular.
struct SchedularInfo {
    /// The result is not used.
    using Callback = std::function<int(SchedularInfo* entry, void* userData)>;

    int handle = -1;
    std::uint32_t due = 0; ///< On the clock of platform::TickMs.
    Callback callback;
    std::map<std::string, std::string, std::less<>> args;
    void* userData = nullptr;
};

/// Runs each callback once, after its delay. A periodic job schedules itself again. Main thread only.
class Schedular {
public:
    /// A named argument. Every value is kept as text.
    struct Argument {
        Argument(std::string_view name, double value);
        Argument(std::string_view name, int value);
        Argument(std::string_view name, std::string_view value);

        std::string name;
        std::string text;
    };

    /// Answers the entry's handle, which is used again once the entry has run.
    int Schedule(SchedularInfo::Callback callback, int delayMs, void* userData = nullptr,
                 std::initializer_list<Argument> arguments = {});

    /// Runs what is due, earliest first, including what falls due meanwhile. Entries that are due at the same time
    /// come out in the heap's order, not in the order of scheduling.
    void RunDue();

    /// Drops every waiting entry. A callback may call it.
    void Clear();

    /// 0 when the entry has no such argument.
    static int GetArgInt(const SchedularInfo* entry, std::string_view name);

private:
    using Entry = std::unique_ptr<SchedularInfo>;

    int TakeHandle();
    void MoveUp(std::size_t hole, Entry entry);
    Entry PopEarliest();

    std::vector<Entry> m_queue; ///< A binary heap, the earliest in front.
    std::vector<int> m_freeIds;
    int m_handleCount = 0;
    unsigned m_timesCleared = 0;
};
