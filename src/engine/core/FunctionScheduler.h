#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <list>

/// Calls functions at intervals from the frame loop. They stay scheduled for as long as it lives. Main thread only.
class CSkUtility_FunctionScheduler : public ISkObject {
public:
    SK_CLASS(CSkUtility_FunctionScheduler, ISkObject);
    SK_CLASS_GUID("F3613075-4835-39E8-34FF-658DF181EDFA");

    using Callback = std::function<void(void* userValue)>;

    /// Becomes the program's scheduler for as long as it lives.
    CSkUtility_FunctionScheduler();

    /// Null before the engine has started and after it has shut down.
    static CSkUtility_FunctionScheduler* GetInstance() { return s_instance; }

    /// Schedules on the program's scheduler; false when there is none. An interval of 0 means every update. A key that
    /// is scheduled already keeps its interval and its time left, and takes the new value and callback. An empty
    /// callback does nothing, which is how an owner that goes before the scheduler silences its entry.
    static bool ScheduleFunction(const CSkGUID& key, std::uint32_t intervalMs, void* userValue, Callback callback);

    /// Calls what is due, in the order of scheduling, once however late it is, and starts its interval afresh.
    void Update();

protected:
    ~CSkUtility_FunctionScheduler() override;

private:
    struct Entry {
        CSkGUID key;
        std::uint32_t intervalMs = 0;
        std::uint32_t leftMs = 0;
        void* userValue = nullptr;
        std::shared_ptr<const Callback> callback = nullptr; ///< Shared, so that a running one can be replaced.
    };

    static inline CSkUtility_FunctionScheduler* s_instance = nullptr;

    std::list<Entry> m_entries;
    std::uint32_t m_lastTick;
};
