#pragma once

#include "engine/core/Callback.h"
#include "engine/core/Exception.h"
#include "engine/core/Hash.h"

#include <bit>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// How a key is hashed, and what it is looked up by. A key that keeps its own hash has a GetHash; any other is hashed
/// by its bytes, so it must have no padding. Specialise this for anything else.
template <class Key>
struct SkHashKey {
    using Lookup = const Key&;

    static std::uint32_t Hash(const Key& key)
    {
        if constexpr (requires { key.GetHash(); }) {
            return key.GetHash();
        } else if constexpr (std::is_pointer_v<Key>) {
            return SkHash_HashPointer(key);
        } else {
            static_assert(std::has_unique_object_representations_v<Key>);
            return SkHash_HashData(&key, sizeof key);
        }
    }
};

template <>
struct SkHashKey<std::string> {
    using Lookup = std::string_view;
    static std::uint32_t Hash(std::string_view key) { return SkHash_HashData(key); }
};

/// A hash map that never rehashes, so its order is fixed: by bucket, and within one by age.
/// Adding or removing an entry may move the others of its bucket.
template <class Key, class Value>
class CSkHashMap {
public:
    using Lookup = typename SkHashKey<Key>::Lookup;

    /// The count is rounded up to a power of two.
    explicit CSkHashMap(std::size_t bucketCount) : m_buckets(std::bit_ceil(bucketCount)) {}

    std::size_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    std::size_t GetBucketCount() const { return m_buckets.size(); }

    /// False, and nothing changes, when the key is there.
    bool Add(Lookup key, Value value)
    {
        std::unique_ptr<Bucket>& bucket = m_buckets[BucketIndex(key)];
        if (FindEntry(bucket.get(), key))
            return false;
        if (!bucket)
            bucket = TakeBucket();
        bucket->push_back({Key(key), std::move(value)});
        ++m_count;
        return true;
    }

    /// Adds the entry or overwrites its value.
    void Set(Lookup key, Value value)
    {
        if (Value* existing = Find(key))
            *existing = std::move(value);
        else
            Add(key, std::move(value));
    }

    /// Null when absent.
    const Value* Find(Lookup key) const
    {
        const Entry* entry = FindEntry(m_buckets[BucketIndex(key)].get(), key);
        return entry ? &entry->value : nullptr;
    }
    Value* Find(Lookup key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }
    bool Contains(Lookup key) const { return Find(key) != nullptr; }

    /// Throws CSkArgumentOutOfRangeException when absent.
    const Value& Get(Lookup key) const
    {
        if (const Value* value = Find(key))
            return *value;
        throw CSkArgumentOutOfRangeException();
    }
    Value& Get(Lookup key) { return const_cast<Value&>(std::as_const(*this).Get(key)); }

    /// Answers the value. Throws CSkArgumentOutOfRangeException when absent.
    Value Remove(Lookup key)
    {
        std::unique_ptr<Bucket>& bucket = m_buckets[BucketIndex(key)];
        Entry* entry = FindEntry(bucket.get(), key);
        if (!entry)
            throw CSkArgumentOutOfRangeException();
        Value value = std::move(entry->value);
        bucket->erase(bucket->begin() + (entry - bucket->data()));
        --m_count;
        if (bucket->empty())
            m_freeBuckets.push_back(std::move(bucket));
        return value;
    }

    /// Empties the map and keeps the memory of its buckets.
    void ClearAndRecycle()
    {
        for (auto slot = m_buckets.begin(); m_count > 0 && slot != m_buckets.end(); ++slot) {
            if (std::unique_ptr<Bucket> bucket = std::move(*slot)) {
                m_count -= bucket->size();
                bucket->clear();
                m_freeBuckets.push_back(std::move(bucket));
            }
        }
    }

    void ClearAndFree()
    {
        ClearAndRecycle();
        m_freeBuckets.clear();
    }

    /// Calls `visit(key, value)` until it answers false, and answers whether it never did. It must not add or remove.
    template <class Visitor>
    bool ForAllElements(Visitor visit)
    {
        for (const auto& bucket : m_buckets) {
            if (!bucket)
                continue;
            for (Entry& entry : *bucket) {
                if (!SkCallAndContinue(visit, std::as_const(entry.key), entry.value))
                    return false;
            }
        }
        return true;
    }

    template <class Visitor>
    bool ForAllElements(Visitor visit) const
    {
        return const_cast<CSkHashMap*>(this)->ForAllElements(
            [&](const Key& key, const Value& value) { return SkCallAndContinue(visit, key, value); });
    }

private:
    struct Entry {
        Key key;
        [[no_unique_address]] Value value;
    };
    using Bucket = std::vector<Entry>;

    static constexpr std::size_t kBucketRoom = 4;

    std::size_t BucketIndex(Lookup key) const { return SkHashKey<Key>::Hash(key) & (m_buckets.size() - 1); }

    static Entry* FindEntry(Bucket* bucket, Lookup key)
    {
        if (!bucket)
            return nullptr;
        for (Entry& entry : *bucket) {
            if (entry.key == key)
                return &entry;
        }
        return nullptr;
    }

    std::unique_ptr<Bucket> TakeBucket()
    {
        if (m_freeBuckets.empty()) {
            auto bucket = std::make_unique<Bucket>();
            bucket->reserve(kBucketRoom);
            return bucket;
        }
        auto bucket = std::move(m_freeBuckets.back());
        m_freeBuckets.pop_back();
        return bucket;
    }

    std::vector<std::unique_ptr<Bucket>> m_buckets; ///< Null while empty.
    std::vector<std::unique_ptr<Bucket>> m_freeBuckets;
    std::size_t m_count = 0;
};

/// A CSkHashMap of keys alone.
template <class Key>
class CSkHashSet {
public:
    using Lookup = typename SkHashKey<Key>::Lookup;

    explicit CSkHashSet(std::size_t bucketCount = 256) : m_map(bucketCount) {}

    std::size_t GetCount() const { return m_map.GetCount(); }
    bool IsEmpty() const { return m_map.IsEmpty(); }

    /// False when it was there.
    bool Add(Lookup key) { return m_map.Add(key, {}); }
    bool Contains(Lookup key) const { return m_map.Contains(key); }
    /// Throws CSkArgumentOutOfRangeException when absent.
    void Remove(Lookup key) { m_map.Remove(key); }
    void ClearAndRecycle() { m_map.ClearAndRecycle(); }
    void ClearAndFree() { m_map.ClearAndFree(); }

    template <class Visitor>
    bool ForAllElements(Visitor visit) const
    {
        return m_map.ForAllElements([&](const Key& key, Nothing) { return SkCallAndContinue(visit, key); });
    }

private:
    struct Nothing {};

    CSkHashMap<Key, Nothing> m_map;
};
