#pragma once

#include "engine/core/CriticalSection.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

/// Carries names to the worker, and what it has made of them back. Any thread.
///
/// A name is underway from Enqueue until Poll hands out its result or Fail ends it, and is not queued twice meanwhile.
template <class Result>
class SkResourceRequestQueue {
public:
    using Completed = std::pair<std::string, Result>;

    /// False when the name is underway or has ever failed.
    bool Enqueue(std::string_view name)
    {
        const std::scoped_lock lock(m_lock);
        if (m_failed.contains(name) || m_underway.contains(name))
            return false;
        m_underway.emplace(name);
        m_queued.emplace_back(name);
        return true;
    }

    /// The name that has waited longest. Whoever takes it owes a Post or a Fail.
    std::optional<std::string> Dequeue()
    {
        const std::scoped_lock lock(m_lock);
        return TakeFirst(m_queued);
    }

    void Post(std::string name, Result result)
    {
        const std::scoped_lock lock(m_lock);
        m_completed.emplace_back(std::move(name), std::move(result));
    }

    /// False when it had failed before.
    bool Fail(const std::string& name)
    {
        const std::scoped_lock lock(m_lock);
        m_underway.erase(name);
        return m_failed.insert(name).second;
    }

    bool IsFailed(std::string_view name) const
    {
        const std::scoped_lock lock(m_lock);
        return m_failed.contains(name);
    }

    /// The oldest result. Never waits: there is nothing, too, while another thread is using the queue.
    std::optional<Completed> Poll()
    {
        const std::unique_lock lock(m_lock, std::try_to_lock);
        std::optional<Completed> completed = lock ? TakeFirst(m_completed) : std::nullopt;
        if (completed)
            m_underway.erase(completed->first);
        return completed;
    }

    /// A name that has been taken but not finished does not count.
    bool IsIdle() const
    {
        const std::scoped_lock lock(m_lock);
        return m_queued.empty() && m_completed.empty();
    }

private:
    /// Lets a set of strings be searched without making one: callers ask every frame.
    struct NameHash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;

    template <class T>
    static std::optional<T> TakeFirst(std::deque<T>& queue)
    {
        if (queue.empty())
            return std::nullopt;
        std::optional<T> first = std::move(queue.front());
        queue.pop_front();
        return first;
    }

    mutable CSkThread_CriticalSection m_lock;
    std::deque<std::string> m_queued;
    std::deque<Completed> m_completed;
    NameSet m_underway;
    NameSet m_failed;
};
