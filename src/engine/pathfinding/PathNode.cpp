#include "engine/pathfinding/PathNode.h"

#include "engine/math/Intersect.h"

#include <algorithm>

namespace {

constexpr float kMinPortalWidth = 1.0f;

CSkAABB2 Footprint(const CSkAABB& box)
{
    return {{box.min.x, box.min.z}, {box.max.x, box.max.z}};
}

/// The part of one rectangle's edge that lies in the other.
std::optional<CSkSegment2> ClipEdge(const CSkAABB2& rectangle, int index, const CSkAABB2& other)
{
    const CSkSegment2 edge = *rectangle.GetEdge(index);
    const auto first = SkIntersect_Segment2Rect(edge, other);
    const auto last = SkIntersect_Segment2Rect({edge.End(), edge.origin - edge.End()}, other);
    if (!first || !last)
        return std::nullopt;
    return CSkSegment2{first->point, last->point - first->point};
}

bool SameEnds(const CSkSegment2& a, const CSkSegment2& b)
{
    const auto same = [](const CSkVector2& p, const CSkVector2& q) { return (p - q).Magnitude() <= kMathEpsilon; };
    return (same(a.origin, b.origin) && same(a.End(), b.End())) || (same(a.origin, b.End()) && same(a.End(), b.origin));
}

} // namespace

SkPathNode::~SkPathNode()
{
    while (!m_links.empty())
        Unlink(*m_links.back().target);
    while (!m_linkedFrom.empty())
        m_linkedFrom.back()->Unlink(*this);
}

int SkPathNode::LinkTo(SkPathNode& target, SkPathLink::Kind kind, float margin, const Validator& validator)
{
    if (const auto existing = FindLink(target); existing != m_links.end())
        return static_cast<int>(existing - m_links.begin());

    const CSkAABB own = SkPath_Expanded(box, margin);
    const CSkAABB other = SkPath_Expanded(target.box, margin);
    if (&target == this || !SkIntersect_AABBAABB(own, other))
        return -1;

    SkPathLink link{kind, &target};
    for (int edge = 0; edge < 4; ++edge) {
        auto portal = ClipEdge(Footprint(own), edge, Footprint(other));
        if (!portal)
            portal = ClipEdge(Footprint(other), edge, Footprint(own));
        if (portal && portal->direction.Magnitude() > kMinPortalWidth &&
            std::ranges::none_of(link.Portals(), [&](const CSkSegment2& known) { return SameEnds(known, *portal); }) &&
            (!validator || validator(*portal, box.Center(), target.box.Center())))
            link.portals[link.portalCount++] = *portal;
    }
    if (link.portalCount > 0) {
        m_links.push_back(link);
        target.m_linkedFrom.push_back(this);
    }
    return -1;
}

void SkPathNode::RemoveIncomingCrossLinks()
{
    for (SkPathNode* const from : SkPathNodeList(m_linkedFrom)) {
        if (from->FindLink(*this)->kind == SkPathLink::Kind::AcrossGraphs)
            from->Unlink(*this);
    }
}

std::optional<CSkVector3> SkPathNode::NearestPortalPoint(const CSkVector3& point, const SkPathNode& neighbour) const
{
    const auto link = std::ranges::find(m_links, &neighbour, &SkPathLink::target);
    if (link == m_links.end())
        return std::nullopt;

    std::optional<CSkVector3> nearest;
    for (const CSkSegment2& portal : link->Portals()) {
        const CSkVector3 candidate = SkPath_NearestOnPortal(portal, box.max.y, point);
        if (!nearest || (candidate - point).SquaredMagnitude() < (*nearest - point).SquaredMagnitude())
            nearest = candidate;
    }
    return nearest;
}

std::vector<SkPathLink>::iterator SkPathNode::FindLink(const SkPathNode& target)
{
    return std::ranges::find(m_links, &target, &SkPathLink::target);
}

void SkPathNode::RemoveLinks(SkPathLink::Kind kind)
{
    for (const SkPathLink& link : m_links) {
        if (link.kind == kind)
            std::erase(link.target->m_linkedFrom, this);
    }
    std::erase_if(m_links, [&](const SkPathLink& link) { return link.kind == kind; });
}

void SkPathNode::Unlink(SkPathNode& target)
{
    *FindLink(target) = m_links.back();
    m_links.pop_back();
    std::erase(target.m_linkedFrom, this);
}

CSkVector3 SkPath_NearestOnPortal(const CSkSegment2& portal, float height, const CSkVector3& point)
{
    return SkMath_ClosestPointOnSegment(point, {portal.origin.x, height, portal.origin.y},
                                        {portal.End().x, height, portal.End().y});
}
