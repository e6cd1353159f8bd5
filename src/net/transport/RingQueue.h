#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

/// A first-in-first-out queue that doubles when it is full and never shrinks, so that steady use allocates nothing.
template <class T>
class RingQueue {
public:
    bool IsEmpty() const { return m_count == 0; }
    std::size_t Count() const { return m_count; }

    /// Counted from the oldest item.
    T& operator[](std::size_t index) { return m_items[(m_head + index) & (m_items.size() - 1)]; }
    T& Newest() { return (*this)[m_count - 1]; }

    void Push(T item)
    {
        if (m_count == m_items.size())
            Grow();
        (*this)[m_count++] = std::move(item);
    }

    T Pop()
    {
        T item = std::move((*this)[0]);
        ++m_head;
        --m_count;
        return item;
    }

private:
    /// A power of two, which indexing relies on.
    static constexpr std::size_t kFirstCapacity = 128;

    void Grow()
    {
        std::vector<T> items(std::max(kFirstCapacity, m_items.size() * 2));
        for (std::size_t i = 0; i < m_count; ++i)
            items[i] = std::move((*this)[i]);
        m_items = std::move(items);
        m_head = 0;
    }

    std::vector<T> m_items;
    std::size_t m_head = 0;
    std::size_t m_count = 0;
};
