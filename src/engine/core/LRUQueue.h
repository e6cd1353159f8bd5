#pragma once

#include "engine/core/HashMap.h"
#include "engine/core/LinkedList.h"

/// A bounded map that remembers the order of use. It never evicts by itself: the owner makes room.
/// A value stays where it is until its entry goes.
template <class Key, class Value>
class CSkLRUQueue {
public:
    using Lookup = typename SkHashKey<Key>::Lookup;

    CSkLRUQueue(std::size_t bucketCount, std::size_t capacity) : m_nodes(bucketCount), m_capacity(capacity) {}

    std::size_t GetCount() const { return m_entries.GetCount(); }
    std::size_t GetCapacity() const { return m_capacity; }
    bool IsFull() const { return GetCount() >= m_capacity; }
    bool Contains(Lookup key) const { return m_nodes.Contains(key); }

    /// Adds the newest entry. False, and nothing changes, when the queue is full or has the key.
    bool Add(Lookup key, Value value)
    {
        if (IsFull() || Contains(key))
            return false;
        const Node node = m_entries.Append({Key(key), std::move(value)});
        return m_nodes.Add(node->key, node);
    }

    /// Makes the entry the newest. Null when absent.
    Value* Find(Lookup key)
    {
        const Node* node = m_nodes.Find(key);
        return node ? &Touch(*node) : nullptr;
    }

    /// Makes the entry the newest. Throws CSkArgumentOutOfRangeException when absent.
    Value& Get(Lookup key) { return Touch(m_nodes.Get(key)); }

    /// Removes the oldest entry and answers its value; nothing when empty.
    std::optional<Value> Evict() { return m_entries.IsEmpty() ? std::nullopt : Remove(m_entries.begin()->key); }

    /// Answers the value; nothing when absent.
    std::optional<Value> Remove(Lookup key)
    {
        if (!Contains(key))
            return std::nullopt;
        return m_entries.Remove(m_nodes.Remove(key)).value;
    }

    void Clear()
    {
        m_nodes.ClearAndFree();
        m_entries.Clear();
    }

    /// Calls `visit(key, value)`, oldest first, until it answers false, and answers whether it never did.
    /// It must not use the queue.
    template <class Visitor>
    bool ForAllElements(Visitor visit)
    {
        for (Entry& entry : m_entries) {
            if (!SkCallAndContinue(visit, std::as_const(entry.key), entry.value))
                return false;
        }
        return true;
    }

    template <class Visitor>
    bool ForAllElements(Visitor visit) const
    {
        return const_cast<CSkLRUQueue*>(this)->ForAllElements(
            [&](const Key& key, const Value& value) { return SkCallAndContinue(visit, key, value); });
    }

private:
    struct Entry {
        Key key;
        Value value;
    };
    using Node = typename CSkLinkedList<Entry>::Node;

    Value& Touch(Node node)
    {
        m_entries.MoveToEnd(node);
        return node->value;
    }

    CSkLinkedList<Entry> m_entries;
    CSkHashMap<Key, Node> m_nodes;
    std::size_t m_capacity;
};
