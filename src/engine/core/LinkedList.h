#pragma once

#include <cstddef>
#include <iterator>
#include <list>
#include <optional>
#include <utility>

/// A doubly linked list that reuses its nodes and remembers the last place asked for, so that going through it by
/// index costs one step for each element.
template <class T>
class CSkLinkedList {
public:
    /// Stays valid until its element is removed.
    using Node = typename std::list<T>::iterator;

    CSkLinkedList() = default;
    CSkLinkedList(const CSkLinkedList&) = delete;
    CSkLinkedList& operator=(const CSkLinkedList&) = delete;

    std::size_t GetCount() const { return m_nodes.size(); }
    bool IsEmpty() const { return m_nodes.empty(); }

    Node Append(T value)
    {
        if (m_freeNodes.empty())
            return m_nodes.insert(m_nodes.end(), std::move(value));
        const Node node = m_freeNodes.begin();
        *node = std::move(value);
        m_nodes.splice(m_nodes.end(), m_freeNodes, node);
        return node;
    }

    void MoveToEnd(Node node)
    {
        m_nodes.splice(m_nodes.end(), m_nodes, node);
        m_cursor.reset();
    }

    /// Answers the value.
    T Remove(Node node)
    {
        m_freeNodes.splice(m_freeNodes.begin(), m_nodes, node);
        m_cursor.reset();
        return std::move(*node);
    }

    /// Null beyond the end.
    T* GetAt(std::size_t index)
    {
        if (index >= GetCount())
            return nullptr;
        const auto wanted = static_cast<std::ptrdiff_t>(index);
        if (!m_cursor || m_cursor->index - wanted >= wanted)
            m_cursor = Cursor{0, m_nodes.begin()};
        m_cursor = Cursor{wanted, std::next(m_cursor->node, wanted - m_cursor->index)};
        return &*m_cursor->node;
    }

    /// Frees the spare nodes too.
    void Clear()
    {
        m_cursor.reset();
        m_nodes.clear();
        m_freeNodes.clear();
    }

    Node begin() { return m_nodes.begin(); }
    Node end() { return m_nodes.end(); }
    auto begin() const { return m_nodes.begin(); }
    auto end() const { return m_nodes.end(); }

private:
    struct Cursor {
        std::ptrdiff_t index;
        Node node;
    };

    std::list<T> m_nodes;
    std::list<T> m_freeNodes;
    std::optional<Cursor> m_cursor;
};
