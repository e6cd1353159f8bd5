#pragma once

#include "engine/core/CriticalSection.h"
#include "engine/core/Object.h"

#include <deque>
#include <optional>
#include <unordered_set>

/// Carries the keys of world records to the worker, and the objects that it has made of them back. Any thread.
///
/// A key is underway from Request until its result is collected, it is marked missing, or its request is cancelled.
template <class Key, class Object = ISkObject>
class CSkWorld_LoadQueue {
public:
    struct Result {
        Key key;
        SkRef<Object> object;
    };

    /// False when the key is underway or missing.
    bool Request(const Key& key)
    {
        const std::scoped_lock lock(m_lock);
        if (m_missing.contains(key) || !m_underway.insert(key).second)
            return false;
        m_pending.push_back(key);
        return true;
    }

    /// Drops the requests that the worker has not taken yet.
    void CancelRequests()
    {
        const std::scoped_lock lock(m_lock);
        for (const Key& key : m_pending)
            m_underway.erase(key);
        m_pending.clear();
    }

    /// The oldest request. Whoever takes it owes a PostResult or a MarkMissing.
    std::optional<Key> Dequeue()
    {
        const std::scoped_lock lock(m_lock);
        if (m_pending.empty())
            return std::nullopt;
        const Key key = m_pending.front();
        m_pending.pop_front();
        return key;
    }

    /// Move the object in: a reference that the worker keeps could turn out to be the last one.
    void PostResult(const Key& key, SkRef<Object> object)
    {
        const std::scoped_lock lock(m_lock);
        m_results.push_back({key, std::move(object)});
    }

    /// For a record that is absent or unreadable.
    void MarkMissing(const Key& key)
    {
        const std::scoped_lock lock(m_lock);
        m_missing.insert(key);
        m_underway.erase(key);
    }

    /// Serves the oldest request, if there is one, with `load(key)`. A null answer marks the key missing.
    template <class Loader>
    void ServeOne(Loader load)
    {
        const std::optional<Key> key = Dequeue();
        if (!key)
            return;
        if (SkRef<Object> object = load(*key))
            PostResult(*key, std::move(object));
        else
            MarkMissing(*key);
    }

    /// The oldest result. Never waits: there is nothing, too, while another thread is using the queue.
    std::optional<Result> TryCollectResult()
    {
        const std::unique_lock lock(m_lock, std::try_to_lock);
        if (!lock || m_results.empty())
            return std::nullopt;
        Result result = std::move(m_results.front());
        m_results.pop_front();
        m_underway.erase(result.key);
        return result;
    }

    bool IsMissing(const Key& key) const
    {
        const std::scoped_lock lock(m_lock);
        return m_missing.contains(key);
    }

    /// As IsMissing, but true only once: the key can then be requested again.
    bool TakeMissing(const Key& key)
    {
        const std::scoped_lock lock(m_lock);
        return m_missing.erase(key) > 0;
    }

private:
    mutable CSkThread_CriticalSection m_lock;
    std::deque<Key> m_pending;
    std::deque<Result> m_results;
    std::unordered_set<Key> m_underway;
    std::unordered_set<Key> m_missing;
};
