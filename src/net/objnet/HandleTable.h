#pragma once

#include "net/objnet/ObjNet.h"

#include <memory>
#include <vector>

/// Objects named by small numbers. The number that was freed last is used first.
///
/// The objects are shared, so that one that is being worked on survives a listener that removes it.
template <class T>
class HandleTable {
public:
    std::int32_t Add(std::shared_ptr<T> object)
    {
        if (m_free.empty()) {
            m_free.push_back(static_cast<std::int32_t>(m_slots.size()));
            m_slots.emplace_back();
        }
        const std::int32_t handle = m_free.back();
        m_free.pop_back();
        m_slots[handle] = std::move(object);
        return handle;
    }

    void Remove(std::int32_t handle)
    {
        if (!Find(handle))
            return;
        m_slots[handle].reset();
        m_free.push_back(handle);
    }

    /// Null for a handle that names nothing.
    std::shared_ptr<T> Find(std::int32_t handle) const
    {
        return static_cast<std::size_t>(handle) < m_slots.size() ? m_slots[handle] : nullptr;
    }

    /// Calls `visit(handle, object)` in the order of the handles. It may add and remove.
    void ForEach(auto visit) const
    {
        for (std::int32_t handle = 0; handle < std::ssize(m_slots); ++handle) {
            if (const std::shared_ptr<T> object = m_slots[handle])
                visit(handle, *object);
        }
    }

    std::size_t Count() const { return m_slots.size() - m_free.size(); }
    /// Free slots included.
    std::size_t Size() const { return m_slots.size(); }

private:
    std::vector<std::shared_ptr<T>> m_slots;
    std::vector<std::int32_t> m_free;
};
