#pragma once

#include "engine/math/AABB.h"
#include "engine/math/Ray.h"

#include <cstdint>
#include <functional>
#include <vector>

class SkPathNode;

/// A way from one node into another that touches it.
struct SkPathLink {
    enum class Kind { WithinGraph, AcrossGraphs };

    std::span<const CSkSegment2> Portals() const { return std::span(portals).first(portalCount); }

    Kind kind = Kind::WithinGraph;
    SkPathNode* target = nullptr;
    float weight = 1.0f;
    std::size_t portalCount = 0;
    std::array<CSkSegment2, 4> portals{}; ///< Where a walker can cross, in x and z.
};

/// What a stream holds of a node. Links are worked out from the boxes.
struct SkPathNodeRecord {
    std::int32_t id = 0;
    CSkAABB box;
};
static_assert(sizeof(SkPathNodeRecord) == 28);

/// A box of space in which one can walk. As it dies it takes with it every link that leads to it, from any graph.
class SkPathNode : public SkPathNodeRecord {
public:
    /// Whether a walker gets through a portal, between the centres of the two nodes.
    using Validator = std::function<bool(const CSkSegment2& portal, const CSkVector3& from, const CSkVector3& to)>;

    explicit SkPathNode(const SkPathNodeRecord& record) : SkPathNodeRecord(record) {}
    ~SkPathNode();

    SkPathNode(const SkPathNode&) = delete;
    SkPathNode& operator=(const SkPathNode&) = delete;

    std::span<const SkPathLink> Links() const { return m_links; }

    /// Links this node to the target when their boxes, grown by the margin, share more than 1 of border.
    /// Answers the position of a link that was there already, else -1.
    int LinkTo(SkPathNode& target, SkPathLink::Kind kind, float margin, const Validator& validator = nullptr);

    void RemoveIntraLinks() { RemoveLinks(SkPathLink::Kind::WithinGraph); }
    void RemoveCrossLinks() { RemoveLinks(SkPathLink::Kind::AcrossGraphs); }
    /// Removes the links that nodes of other graphs have to this one.
    void RemoveIncomingCrossLinks();

    /// The point of the portals into `neighbour`, at the height of this node's top, that is nearest to `point`.
    std::optional<CSkVector3> NearestPortalPoint(const CSkVector3& point, const SkPathNode& neighbour) const;

private:
    std::vector<SkPathLink>::iterator FindLink(const SkPathNode& target);
    void RemoveLinks(SkPathLink::Kind kind);
    void Unlink(SkPathNode& target);

    std::vector<SkPathLink> m_links;
    std::vector<SkPathNode*> m_linkedFrom;
};

using SkPathNodeList = std::vector<SkPathNode*>;

/// The point of a portal, lifted to a height, that is nearest to `point`.
CSkVector3 SkPath_NearestOnPortal(const CSkSegment2& portal, float height, const CSkVector3& point);

inline CSkAABB SkPath_Expanded(const CSkAABB& box, float margin)
{
    return {box.min - CSkVector3::All(margin), box.max + CSkVector3::All(margin)};
}

/// The same area with any height.
inline CSkAABB SkPath_Column(const CSkAABB& box)
{
    constexpr float kHeight = 100000.0f;
    return {{box.min.x, -kHeight, box.min.z}, {box.max.x, kHeight, box.max.z}};
}
