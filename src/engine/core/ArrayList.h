#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

/// A growable array that always keeps a slot free, for where its capacity shows. Indices are not checked.
template <class T>
class CSkArrayList {
public:
    CSkArrayList() = default;
    explicit CSkArrayList(std::size_t capacity) { m_items.reserve(capacity); }
    CSkArrayList(const CSkArrayList&) = default;
    CSkArrayList(CSkArrayList&&) noexcept = default;
    CSkArrayList& operator=(CSkArrayList&&) noexcept = default;

    /// Keeps its buffer when that is as large as the other's; else gets one that just holds the elements.
    CSkArrayList& operator=(const CSkArrayList& other)
    {
        if (GetCapacity() >= other.GetCapacity())
            m_items = other.m_items;
        else
            m_items = std::vector<T>(other.m_items);
        return *this;
    }

    std::size_t GetCount() const { return m_items.size(); }
    std::size_t GetCapacity() const { return m_items.capacity(); }
    bool IsEmpty() const { return m_items.empty(); }

    /// 0 frees everything. Any other capacity must be above the count, or nothing changes and the answer is false.
    bool SetCapacity(std::size_t capacity)
    {
        if (capacity != 0 && capacity <= GetCount())
            return false;
        std::vector<T> items;
        if (capacity != 0) {
            items.reserve(capacity);
            for (T& item : m_items)
                items.push_back(std::move(item));
        }
        m_items.swap(items);
        return true;
    }

    void Add(T item)
    {
        MakeRoom();
        m_items.push_back(std::move(item));
    }

    /// An index beyond the count appends.
    void Insert(std::size_t index, T item)
    {
        MakeRoom();
        m_items.insert(m_items.begin() + std::min(index, GetCount()), std::move(item));
    }

    /// The later elements keep their order.
    void RemoveAt(std::size_t index) { m_items.erase(m_items.begin() + index); }
    /// Keeps the buffer.
    void Clear() { m_items.clear(); }

    T& operator[](std::size_t index) { return m_items[index]; }
    const T& operator[](std::size_t index) const { return m_items[index]; }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    static constexpr std::size_t kFirstCapacity = 16;

    void MakeRoom()
    {
        if (GetCount() + 1 >= GetCapacity())
            m_items.reserve(GetCapacity() == 0 ? kFirstCapacity : 2 * GetCapacity());
    }

    std::vector<T> m_items;
};
