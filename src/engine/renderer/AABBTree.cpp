#include "engine/renderer/AABBTree.h"

#include "engine/math/Intersect.h"

#include <algorithm>

namespace {

float Volume(const CSkAABB& box)
{
    const CSkVector3 size = box.Size();
    return size.x * size.y * size.z;
}

float Growth(const CSkAABB& box, const CSkSphere& sphere)
{
    CSkAABB grown = box;
    grown.MergeSphere(sphere);
    return Volume(grown) - Volume(box);
}

/// The axis along which the entries' centres lie furthest apart; the first of equals.
std::size_t WidestAxis(const std::vector<CSkAABBTree::Entry>& entries)
{
    CSkAABB centers = CSkAABB::FromCenter(entries.front().entity->GetWorldBounds().center, {});
    for (const CSkAABBTree::Entry& entry : entries)
        centers.MergePoint(entry.entity->GetWorldBounds().center);

    std::size_t widest = 0;
    for (std::size_t axis = 1; axis < 3; ++axis) {
        if (centers.Size()[axis] > centers.Size()[widest])
            widest = axis;
    }
    return widest;
}

} // namespace

bool CSkAABBTree::Update(float seconds)
{
    if (std::exchange(m_updateListDirty, false)) {
        m_updateList.clear();
        CollectEntities(m_root);
    }
    for (CSkEntity* entity : m_updateList) {
        // The update of one entity may have removed another.
        if (m_leaves.Contains(entity))
            SkRef(entity)->Update(seconds);
    }
    return true;
}

void CSkAABBTree::CollectEntities(const Node& node)
{
    for (const Entry& entry : node.entries)
        m_updateList.push_back(entry.entity.Get());
    if (!node.IsLeaf()) {
        for (const Node* child : node.children)
            CollectEntities(*child);
    }
}

void CSkAABBTree::Insert(CSkEntity& entity)
{
    SkRef<CSkEntity> reference = &entity;
    Remove(entity);
    AddChild(entity);

    const CSkSphere sphere = entity.GetWorldBounds();
    Node& leaf = ChooseLeaf(sphere);
    leaf.entries.push_back({std::move(reference), sphere});
    leaf.box.MergeSphere(sphere);
    m_leaves.Add(&entity, &leaf);

    if (leaf.entries.size() > kLeafCapacity)
        SplitLeaf(leaf);
    RefitAncestors(leaf.IsLeaf() ? leaf : *leaf.children[0]);
    m_updateListDirty = true;
}

CSkAABBTree::Node& CSkAABBTree::ChooseLeaf(const CSkSphere& sphere)
{
    Node* node = &m_root;
    while (!node->IsLeaf()) {
        const auto [low, high] = node->children;
        node = Growth(high->box, sphere) < Growth(low->box, sphere) ? high : low;
    }
    return *node;
}

float CSkAABBTree::MedianCenter(const Node& leaf, std::size_t axis)
{
    m_centers.clear();
    for (const Entry& entry : leaf.entries)
        m_centers.push_back(entry.entity->GetWorldBounds().center[axis]);
    return m_centers[m_sorter.SortFloat(m_centers)[m_centers.size() / 2]];
}

void CSkAABBTree::SplitLeaf(Node& leaf)
{
    const std::size_t axis = WidestAxis(leaf.entries);
    const float split = MedianCenter(leaf, axis);

    Node& low = AllocateNode(leaf);
    Node& high = AllocateNode(leaf);
    leaf.children = {&low, &high};
    low.box.max[axis] = split;
    high.box.min[axis] = split;

    for (Entry& entry : leaf.entries) {
        const CSkSphere sphere = entry.entity->GetWorldBounds();
        Node& side = sphere.center[axis] > split ? high : low;
        side.box.MergeSphere(sphere);
        *m_leaves.Find(entry.entity.Get()) = &side;
        side.entries.push_back(std::move(entry));
    }
    leaf.entries.clear();

    if (low.entries.empty() || high.entries.empty())
        CollapseNode(leaf);
}

bool CSkAABBTree::Remove(CSkEntity& entity)
{
    Node* const* found = m_leaves.Find(&entity);
    if (!found)
        return false;
    Node& leaf = **found;
    m_leaves.Remove(&entity);
    m_updateListDirty = true;

    const SkRef<CSkEntity> keepAlive = &entity;
    Disown(entity);
    std::erase_if(leaf.entries, [&](const Entry& entry) { return entry.entity == &entity; });
    if (leaf.entries.empty() && leaf.parent)
        CollapseNode(*leaf.parent);
    else
        RefitLeaf(leaf);
    return true;
}

void CSkAABBTree::Clear()
{
    CollapseNode(m_root);
    m_leaves.ClearAndRecycle();
    for (const Entry& entry : m_root.entries)
        Disown(*entry.entity);
    m_root.entries.clear();
    m_root.box = {};
    m_updateListDirty = true;
}

/// It may have been given another parent since it was inserted.
void CSkAABBTree::Disown(CSkEntity& entity)
{
    if (entity.GetParent() == this)
        entity.DetachFromParent();
}

/// Makes the node a leaf with all the entries that were below it.
void CSkAABBTree::CollapseNode(Node& node)
{
    AbsorbChildren(node, node);
    RefitLeaf(node);
}

void CSkAABBTree::AbsorbChildren(Node& node, Node& into)
{
    if (node.IsLeaf())
        return;
    for (Node* child : std::exchange(node.children, {})) {
        AbsorbChildren(*child, into);
        for (Entry& entry : child->entries) {
            *m_leaves.Find(entry.entity.Get()) = &into;
            into.entries.push_back(std::move(entry));
        }
        child->entries.clear();
        m_freeNodes.push_back(child);
    }
}

/// An empty leaf with its parent's box.
CSkAABBTree::Node& CSkAABBTree::AllocateNode(Node& parent)
{
    if (m_freeNodes.empty())
        m_freeNodes.push_back(&m_nodePool.emplace_back());
    Node& node = *m_freeNodes.back();
    m_freeNodes.pop_back();
    node.parent = &parent;
    node.box = parent.box;
    return node;
}

void CSkAABBTree::RefitLeaf(Node& leaf)
{
    leaf.box = CSkAABB::FromCenter(leaf.entries.empty() ? leaf.box.Center() : leaf.entries.front().sphere.center, {});
    for (const Entry& entry : leaf.entries)
        leaf.box.MergeSphere(entry.sphere);
}

void CSkAABBTree::RefitAncestors(const Node& node)
{
    for (Node* ancestor = node.parent; ancestor; ancestor = ancestor->parent) {
        ancestor->box = ancestor->children[0]->box;
        ancestor->box.Merge(ancestor->children[1]->box);
    }
}

std::size_t CSkAABBTree::QuerySphere(const CSkSphere& sphere, std::vector<CSkEntity*>& found)
{
    std::size_t visited = 0;
    for (m_stack.assign(1, &m_root); !m_stack.empty(); ++visited) {
        const Node& node = *m_stack.back();
        m_stack.pop_back();
        if (!SkIntersect_SphereAABB(sphere, node.box))
            continue;

        for (auto entry = node.entries.rbegin(); entry != node.entries.rend(); ++entry) {
            if (SkIntersect_SphereSphere(entry->entity->GetWorldBounds(), sphere))
                found.push_back(entry->entity.Get());
        }
        if (!node.IsLeaf())
            m_stack.insert(m_stack.end(), node.children.begin(), node.children.end());
    }
    return visited;
}
