#pragma once

#include "engine/pathfinding/PathFinder.h"
#include "engine/pathfinding/PathNodeQuadtree.h"
#include "engine/pathfinding/PathRover.h"

#include <unordered_map>

/// Where one can walk in a rectangular piece of the world. Links are not stored: whoever loads or edits a graph builds
/// them. Main thread only.
class ISkPathGraph_Base : public ISkObject {
public:
    SK_CLASS(ISkPathGraph_Base, ISkObject);
    SK_CLASS_GUID(0xAE828545, 0x82A54C5A, 0xA86C0184, 0x2C2160DB);

    /// The entity or collision object that BuildNodesAround looks at. Borrowed.
    virtual void SetCollisionObject(ISkObject* object) = 0;
    /// Null is ignored.
    virtual void SetPathFinder(ISkPathFinder_Base* finder) = 0;
    /// With a rover, a link is made only where it gets through.
    virtual void SetPathRover(ISkPathRover_Base* rover) = 0;
    virtual void SetGraphID(std::int32_t id) = 0;
    virtual std::int32_t GetGraphID() const = 0;
    virtual const CSkAABB& GetBounds() const = 0;

    virtual std::size_t GetNodeCount() const = 0;
    /// Null past the last one.
    virtual SkPathNode* GetNode(std::size_t index) const = 0;
    /// `removeOverlapped` first removes the nodes that lie more than half inside the new one.
    virtual void AddNode(const CSkAABB& box, bool removeOverlapped) = 0;
    /// Fills a region of 40 x 25 x 40 with nodes, leaving out what steep geometry blocks for the rover.
    virtual void BuildNodesAround(const CSkVector3& point, bool removeOverlapped) = 0;
    virtual bool RemoveNode(const SkPathNode* node) = 0;
    /// Removes the nodes from which fewer than that many can be reached, themselves included.
    virtual void RemoveSmallIslands(std::size_t minimumSize) = 0;

    /// The node's own links within this graph; those that lead to it stay as they are.
    virtual void BuildNodeLinks(SkPathNode& node) = 0;
    virtual void BuildAllLinks() = 0;
    virtual void RemoveCrossLinks() = 0;

    virtual SkPathNode* FindNodeAt(const CSkVector3& point) const = 0;
    virtual SkPathNode* FindNearestNode(const CSkVector3& point, float radius) const = 0;
    virtual std::optional<SkPathNodePick> PickNode(const CSkSegment3& segment) const = 0;

    /// A node that has a mark keeps it.
    virtual void SetNodeMark(const SkPathNode& node, std::uint32_t value) = 0;
    virtual void PickAndMarkNode(const CSkSegment3& segment, std::uint32_t value) = 0;
    virtual void ClearNodeMarks() = 0;
    /// The value 0 asks whether the node has no mark.
    virtual bool HasNodeMark(std::size_t index, std::uint32_t value) const = 0;

    // These append.
    virtual void EnumerateNodesInSphere(const CSkSphere& sphere, SkPathNodeList& nodes) const = 0;
    virtual void EnumerateNodesOnSegment(const CSkSegment3& segment, SkPathNodeList& nodes) const = 0;
    virtual void EnumerateNodesInBox(const CSkAABB& box, SkPathNodeList& nodes) const = 0;
    virtual void EnumerateNodeCentresInSphere(const CSkSphere& sphere, SkPathNodeList& nodes) const = 0;
    virtual bool FindPath(SkPathNode& start, SkPathNode& goal, SkPathNodeList& path) = 0;
};

class CSkPathGraph_AStar : public ISkPathGraph_Base {
public:
    SK_STREAMED_CLASS(CSkPathGraph_AStar, ISkPathGraph_Base);

    /// A node whose centre lies outside the bounds is not found by any query.
    explicit CSkPathGraph_AStar(const CSkAABB& bounds = {}) : m_bounds(bounds), m_index(bounds) {}

    void SetCollisionObject(ISkObject* object) override { m_collisionObject = object; }
    void SetPathFinder(ISkPathFinder_Base* finder) override;
    void SetPathRover(ISkPathRover_Base* rover) override { m_rover = rover; }
    void SetGraphID(std::int32_t id) override { m_id = id; }
    std::int32_t GetGraphID() const override { return m_id; }
    const CSkAABB& GetBounds() const override { return m_bounds; }

    std::size_t GetNodeCount() const override { return m_nodes.size(); }
    SkPathNode* GetNode(std::size_t index) const override
    {
        return index < m_nodes.size() ? m_nodes[index].get() : nullptr;
    }
    void AddNode(const CSkAABB& box, bool removeOverlapped) override;
    void BuildNodesAround(const CSkVector3& point, bool removeOverlapped) override;
    bool RemoveNode(const SkPathNode* node) override;
    void RemoveSmallIslands(std::size_t minimumSize) override;

    void BuildNodeLinks(SkPathNode& node) override;
    void BuildAllLinks() override;
    void RemoveCrossLinks() override;

    SkPathNode* FindNodeAt(const CSkVector3& point) const override { return m_index.FindContaining(point); }
    SkPathNode* FindNearestNode(const CSkVector3& point, float radius) const override
    {
        return m_index.FindNearest(point, radius);
    }
    std::optional<SkPathNodePick> PickNode(const CSkSegment3& segment) const override
    {
        return m_index.PickBySegment(segment);
    }

    void SetNodeMark(const SkPathNode& node, std::uint32_t value) override { m_marks.emplace(&node, value); }
    void PickAndMarkNode(const CSkSegment3& segment, std::uint32_t value) override;
    void ClearNodeMarks() override { m_marks.clear(); }
    bool HasNodeMark(std::size_t index, std::uint32_t value) const override;

    void EnumerateNodesInSphere(const CSkSphere& sphere, SkPathNodeList& nodes) const override
    {
        m_index.EnumerateInSphere(sphere, nodes);
    }
    void EnumerateNodesOnSegment(const CSkSegment3& segment, SkPathNodeList& nodes) const override
    {
        m_index.EnumerateOnSegment(segment, nodes);
    }
    void EnumerateNodesInBox(const CSkAABB& box, SkPathNodeList& nodes) const override
    {
        m_index.EnumerateOverlappingBox(box, nodes);
    }
    void EnumerateNodeCentresInSphere(const CSkSphere& sphere, SkPathNodeList& nodes) const override
    {
        m_index.EnumerateCentresInSphere(sphere, nodes);
    }
    bool FindPath(SkPathNode& start, SkPathNode& goal, SkPathNodeList& path) override;

    /// An unknown version loads no nodes and is not an error.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

private:
    void Reset(const CSkAABB& bounds, std::span<const SkPathNodeRecord> nodes);
    void Append(const SkPathNodeRecord& record);
    void RemoveNodesMostlyInside(const CSkAABB& box);
    bool ValidateLink(const CSkSegment2& portal, const CSkVector3& from, const CSkVector3& to) const;
    std::vector<CSkAABB> FindBlockedColumns(const CSkAABB& region) const;
    void Subdivide(const CSkAABB& box, std::span<const CSkAABB> blockedColumns);

    std::int32_t m_id = 0;
    CSkAABB m_bounds;
    std::vector<std::unique_ptr<SkPathNode>> m_nodes;
    CSkPathNodeQuadtree m_index;
    SkRef<ISkPathFinder_Base> m_finder;
    SkRef<ISkPathRover_Base> m_rover;
    ISkObject* m_collisionObject = nullptr;
    std::unordered_map<const SkPathNode*, std::uint32_t> m_marks;
};
