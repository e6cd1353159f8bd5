#pragma once

#include <cstddef>
#include <utility>
#include <vector>

/// First in, first out, in a ring that doubles when it is full. Front and Dequeue need an item.
template <class T>
class CSkQueue {
public:
    CSkQueue() : m_items(kFirstCapacity) {}
    CSkQueue(const CSkQueue&) = delete;
    CSkQueue& operator=(const CSkQueue&) = delete;

    std::size_t GetCount() const { return m_count; }
    std::size_t GetCapacity() const { return m_items.size(); }
    bool IsEmpty() const { return m_count == 0; }

    void Enqueue(T item)
    {
        if (m_count == GetCapacity())
            Grow();
        m_items[SlotOf(m_count++)] = std::move(item);
    }

    T& Front() { return m_items[m_head]; }

    T Dequeue()
    {
        T item = std::exchange(m_items[m_head], T{});
        m_head = SlotOf(1);
        --m_count;
        return item;
    }

    void Clear()
    {
        while (!IsEmpty())
            Dequeue();
    }

private:
    static constexpr std::size_t kFirstCapacity = 100;

    std::size_t SlotOf(std::size_t index) const
    {
        const std::size_t slot = m_head + index;
        return slot < GetCapacity() ? slot : slot - GetCapacity();
    }

    void Grow()
    {
        std::vector<T> items(2 * GetCapacity());
        for (std::size_t index = 0; index < m_count; ++index)
            items[index] = std::move(m_items[SlotOf(index)]);
        m_items.swap(items);
        m_head = 0;
    }

    std::vector<T> m_items;
    std::size_t m_head = 0;
    std::size_t m_count = 0;
};
