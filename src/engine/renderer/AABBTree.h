#pragma once

#include "engine/core/HashMap.h"
#include "engine/math/AABB.h"
#include "engine/math/RadixSort.h"
#include "engine/scene/EntityContainer.h"

#include <deque>

/// A tree of boxes round the world spheres of entities, which finds those near a place. It becomes their parent but
/// lists none of them. The boxes do not follow an entity that moves: insert it again. Main thread only.
class CSkAABBTree final : public ISkEntity_Container {
public:
    SK_CLASS(CSkAABBTree, ISkEntity_Container);

    /// A leaf with more entities is split, if their centres allow.
    static constexpr std::size_t kLeafCapacity = 64;

    struct Entry {
        SkRef<CSkEntity> entity;
        CSkSphere sphere; ///< As it was inserted.
    };

    /// Has either entries or two children.
    struct Node {
        CSkAABB box;
        std::vector<Entry> entries;
        Node* parent = nullptr;
        std::array<Node*, 2> children{}; ///< The low side of the split, and the high one.

        bool IsLeaf() const { return children[0] == nullptr; }
    };

    // It is neither cloned nor stored.
    SkRef<ISkObject> Clone(ISkObject* = nullptr) override { return nullptr; }
    bool SerializeFrom(ISkStream&) override { return true; }
    bool SerializeTo(ISkStream&) const override { return true; }

    /// Updates the entities, and nothing of its own.
    bool Update(float seconds) override;

    /// An entity that is in the tree already is put in its new place.
    void Insert(CSkEntity& entity);
    /// False when the entity is not in the tree.
    bool Remove(CSkEntity& entity);
    void Clear();

    /// Appends the entities whose present spheres touch this one; of each leaf the newest first. Answers how many nodes
    /// it looked at.
    std::size_t QuerySphere(const CSkSphere& sphere, std::vector<CSkEntity*>& found);

    const Node& GetRoot() const { return m_root; }

private:
    Node& ChooseLeaf(const CSkSphere& sphere);
    void SplitLeaf(Node& leaf);
    float MedianCenter(const Node& leaf, std::size_t axis);
    void CollapseNode(Node& node);
    void AbsorbChildren(Node& node, Node& into);
    Node& AllocateNode(Node& parent);
    void Disown(CSkEntity& entity);
    void CollectEntities(const Node& node);
    static void RefitLeaf(Node& leaf);
    static void RefitAncestors(const Node& node);

    Node m_root;
    CSkHashMap<const CSkEntity*, Node*> m_leaves{8192};
    std::deque<Node> m_nodePool;
    std::vector<Node*> m_freeNodes;
    std::vector<CSkEntity*> m_updateList;
    bool m_updateListDirty = true;

    // Scratch, kept for its capacity.
    std::vector<const Node*> m_stack;
    std::vector<float> m_centers;
    CSkRadixSort m_sorter;
};
