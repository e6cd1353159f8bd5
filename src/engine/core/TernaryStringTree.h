#pragma once

#include "engine/core/Callback.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The nodes of a CSkTernaryStringTree: maps each key to the number of a slot.
class SkTernaryIndex {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    /// The key's slot, or kNone.
    std::uint32_t Find(std::string_view key) const;
    /// Where the key's slot is kept, made when missing. Valid until the next call.
    std::uint32_t& Reach(std::string_view key);
    std::vector<std::uint32_t> SlotsInDescendingOrder() const;
    void Clear() { m_nodes.clear(); }

private:
    struct Node {
        std::uint32_t low = kNone;
        std::uint32_t equal = kNone; ///< The slot, in the node of a key's final zero.
        std::uint32_t high = kNone;
        signed char split = 0;
    };

    std::vector<Node> m_nodes; ///< The first is the root.
};

/// A map from case-sensitive texts to values. A key ends at its first zero. Adding an entry may move the others.
template <class Value>
class CSkTernaryStringTree {
public:
    std::size_t GetCount() const { return m_slots.size() - m_freeSlots.size(); }
    bool IsEmpty() const { return GetCount() == 0; }

    /// Null when absent.
    const Value* Find(std::string_view key) const
    {
        const std::uint32_t slot = m_index.Find(key);
        return slot != SkTernaryIndex::kNone ? &m_slots[slot]->value : nullptr;
    }
    Value* Find(std::string_view key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    /// False, and nothing changes, when the key is there.
    bool Add(std::string_view key, Value value)
    {
        std::uint32_t& slot = m_index.Reach(key);
        if (slot != SkTernaryIndex::kNone)
            return false;
        Entry entry{std::string(key.substr(0, key.find('\0'))), std::move(value)};
        slot = TakeSlot();
        m_slots[slot].emplace(std::move(entry));
        return true;
    }

    /// Adds the entry or overwrites its value. The old value is destroyed once the tree is whole again.
    void Set(std::string_view key, Value value)
    {
        if (Value* existing = Find(key))
            std::swap(*existing, value);
        else
            Add(key, std::move(value));
    }

    /// False when absent. The key's nodes stay, ready for its return, until Clear.
    bool Remove(std::string_view key)
    {
        if (!Contains(key))
            return false;
        const std::uint32_t slot = std::exchange(m_index.Reach(key), SkTernaryIndex::kNone);
        m_freeSlots.push_back(slot);
        [[maybe_unused]] const auto removed = std::exchange(m_slots[slot], std::nullopt);
        return true;
    }

    /// Keeps the memory of the nodes.
    void Clear()
    {
        m_index.Clear();
        m_freeSlots.clear();
        m_slots.clear();
    }

    /// Calls `visit(key, value)` until it answers false, and answers whether it never did. Keys come in descending
    /// order of their signed bytes, the end of a key counting as zero. The visitor may remove entries but not add any.
    template <class Visitor>
    bool ForAllElements(Visitor visit)
    {
        for (const std::uint32_t slot : m_index.SlotsInDescendingOrder()) {
            auto& entry = m_slots[slot];
            if (entry && !SkCallAndContinue(visit, std::as_const(entry->key), entry->value))
                return false;
        }
        return true;
    }

    template <class Visitor>
    bool ForAllElements(Visitor visit) const
    {
        return const_cast<CSkTernaryStringTree*>(this)->ForAllElements(
            [&](const std::string& key, const Value& value) { return SkCallAndContinue(visit, key, value); });
    }

    /// In the order of ForAllElements.
    std::vector<std::string> GetKeys() const
    {
        std::vector<std::string> keys;
        ForAllElements([&](const std::string& key, const Value&) { keys.push_back(key); });
        return keys;
    }

private:
    struct Entry {
        std::string key;
        Value value;
    };

    std::uint32_t TakeSlot()
    {
        if (m_freeSlots.empty()) {
            m_slots.emplace_back();
            return static_cast<std::uint32_t>(m_slots.size() - 1);
        }
        const std::uint32_t slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        return slot;
    }

    SkTernaryIndex m_index;
    std::vector<std::optional<Entry>> m_slots;
    std::vector<std::uint32_t> m_freeSlots;
};
