#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

/// Last in, first out. Top and Pop need an item.
template <class T>
class CSkStack {
public:
    explicit CSkStack(std::size_t capacity = 0) { m_items.reserve(std::max(capacity, kSmallestCapacity)); }

    std::size_t GetCount() const { return m_items.size(); }
    std::size_t GetCapacity() const { return m_items.capacity(); }
    bool IsEmpty() const { return m_items.empty(); }

    void Push(T item)
    {
        if (GetCount() == GetCapacity())
            m_items.reserve(2 * GetCapacity());
        m_items.push_back(std::move(item));
    }

    T& Top() { return m_items.back(); }

    T Pop()
    {
        T item = std::move(m_items.back());
        m_items.pop_back();
        return item;
    }

    void Clear() { m_items.clear(); }

private:
    static constexpr std::size_t kSmallestCapacity = 10;

    std::vector<T> m_items;
};
