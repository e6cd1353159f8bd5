#pragma once

#include "engine/core/ByteReader.h"

#include <memory>

/// Where a record lies in a data store's file. These bytes follow its key in the index.
struct SkDataStorePlace {
    std::int32_t offset = 0;
    std::int32_t size = 0;
    std::int32_t reserved = 0; ///< What the record can grow to where it is.
};
static_assert(sizeof(SkDataStorePlace) == 12);

struct SkDataStoreIndexEntry {
    ByteBuffer key;
    SkDataStorePlace place;
};

/// The index of one table: a binary search tree over keys of one length, which is balanced only when told to.
/// Its shape is part of the store's behaviour, because records are numbered and written in pre-order.
/// It can grow as deep as it is large, so nothing here recurses.
class SkDataStoreKeyTree {
public:
    SkDataStoreKeyTree();
    ~SkDataStoreKeyTree();

    std::size_t GetCount() const { return m_count; }

    /// Valid until a key is removed.
    SkDataStoreIndexEntry* Find(ByteView key);
    /// False when the key is there already.
    bool Insert(SkDataStoreIndexEntry entry);
    bool Remove(ByteView key);
    void Clear();

    /// Replaces the content with a balanced tree. Of entries with the same key the first is kept.
    void Assign(std::vector<SkDataStoreIndexEntry> entries);
    void Balance();

    std::vector<const SkDataStoreIndexEntry*> InPreOrder() const;

private:
    struct Node;
    using Link = std::unique_ptr<Node>;

    /// The link that leads to the key, or the empty one where it would go.
    Link& FindLink(ByteView key);
    /// Turns the tree into a chain of right children, in key order.
    void Straighten();
    void RotateAlongSpine(std::size_t count);

    Link m_root;
    std::size_t m_count = 0;
};
