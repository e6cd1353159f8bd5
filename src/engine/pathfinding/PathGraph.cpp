#include "engine/pathfinding/PathGraph.h"

#include "engine/collision/CollisionQuery.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/math/Intersect.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_PathGraph_AStar, CSkPathGraph_AStar);

namespace {

constexpr std::int32_t kVersionWithoutNodes = 1;
constexpr std::int32_t kVersion = 2;

constexpr float kLinkMargin = 0.1f;

constexpr CSkVector3 kRegionHalfExtents{20.0f, 12.5f, 20.0f};
constexpr float kColumnSize = 5.0f;
constexpr float kMinNodeHalfExtent = 5.0f;
/// A triangle whose normal points up less than this, 45 degrees, may be an obstacle.
constexpr float kGentleSlope = 0.70710677f;

float Volume(const CSkAABB& box)
{
    const CSkVector3 size = SkMath_Max(box.Size(), {});
    return size.x * size.y * size.z;
}

bool ReachesAtLeast(const SkPathNode& start, std::size_t count)
{
    std::unordered_set<const SkPathNode*> reached{&start};
    for (std::vector open{&start}; !open.empty() && reached.size() < count;) {
        const SkPathNode* const node = open.back();
        open.pop_back();
        for (const SkPathLink& link : node->Links()) {
            if (reached.insert(link.target).second)
                open.push_back(link.target);
        }
    }
    return reached.size() >= count;
}

bool CanCross(ISkPathRover_Base& rover, const CSkAABB& column)
{
    CSkVector3 a{column.min.x, column.max.y, column.min.z};
    CSkVector3 b = column.max;
    return rover.ProbeSegment(a) && rover.ProbeSegment(b) && rover.CanTraverse(a, b) && rover.CanTraverse(b, a);
}

} // namespace

void CSkPathGraph_AStar::SetPathFinder(ISkPathFinder_Base* finder)
{
    if (finder)
        m_finder = finder;
}

void CSkPathGraph_AStar::AddNode(const CSkAABB& box, bool removeOverlapped)
{
    if (removeOverlapped)
        RemoveNodesMostlyInside(box);
    Append({static_cast<std::int32_t>(m_nodes.size()), box});
}

void CSkPathGraph_AStar::Append(const SkPathNodeRecord& record)
{
    m_index.Insert(*m_nodes.emplace_back(std::make_unique<SkPathNode>(record)));
}

void CSkPathGraph_AStar::RemoveNodesMostlyInside(const CSkAABB& box)
{
    SkPathNodeList candidates;
    EnumerateNodesInBox(box, candidates);
    for (const SkPathNode* const node : candidates) {
        CSkAABB shared = node->box;
        shared.Clip(box);
        if (Volume(shared) > Volume(node->box) / 2.0f)
            RemoveNode(node);
    }
}

bool CSkPathGraph_AStar::RemoveNode(const SkPathNode* node)
{
    const auto found = std::ranges::find(m_nodes, node, &std::unique_ptr<SkPathNode>::get);
    if (found == m_nodes.end())
        return false;
    m_index.Remove(*node);
    m_marks.erase(node);
    m_nodes.erase(found);
    return true;
}

void CSkPathGraph_AStar::RemoveSmallIslands(std::size_t minimumSize)
{
    SkPathNodeList stranded;
    for (const auto& node : m_nodes) {
        if (!ReachesAtLeast(*node, minimumSize))
            stranded.push_back(node.get());
    }
    for (; !stranded.empty(); stranded.pop_back())
        RemoveNode(stranded.back());
}

void CSkPathGraph_AStar::BuildNodeLinks(SkPathNode& node)
{
    SkPathNodeList neighbours;
    EnumerateNodesInBox(SkPath_Expanded(node.box, kLinkMargin), neighbours);
    node.RemoveIntraLinks();

    const SkPathNode::Validator validator = [this](const auto&... arguments) { return ValidateLink(arguments...); };
    for (SkPathNode* const neighbour : neighbours)
        node.LinkTo(*neighbour, SkPathLink::Kind::WithinGraph, kLinkMargin, validator);
}

void CSkPathGraph_AStar::BuildAllLinks()
{
    for (const auto& node : m_nodes)
        BuildNodeLinks(*node);
}

void CSkPathGraph_AStar::RemoveCrossLinks()
{
    for (const auto& node : m_nodes)
        node->RemoveCrossLinks();
}

bool CSkPathGraph_AStar::ValidateLink(const CSkSegment2& portal, const CSkVector3& from, const CSkVector3& to) const
{
    const auto canPass = [&](const CSkVector3& start, const CSkVector3& end) {
        const CSkVector3 crossing = SkPath_NearestOnPortal(portal, (start.y + end.y) / 2.0f, start);
        return m_rover->CanTraverse(start, crossing) && m_rover->CanTraverse(crossing, end);
    };
    return !m_rover || (canPass(from, to) && canPass(to, from));
}

void CSkPathGraph_AStar::BuildNodesAround(const CSkVector3& point, bool removeOverlapped)
{
    const CSkAABB region = CSkAABB::FromCenter(point, kRegionHalfExtents);
    if (removeOverlapped)
        RemoveNodesMostlyInside(region);
    Subdivide(region, FindBlockedColumns(region));
}

std::vector<CSkAABB> CSkPathGraph_AStar::FindBlockedColumns(const CSkAABB& region) const
{
    CSkCollisionQuery_OBB_TriEnum triangles(CSkOBB().SetFromAABB(region));
    triangles.excludeMask = kSkPathExclusionMask;
    SkPath_QueryCollision(m_collisionObject, triangles);

    const auto touchesSteepGeometry = [&](const CSkAABB& column) {
        for (std::size_t i = 0; i < triangles.normals.size(); ++i) {
            const CSkVector3* const corners = &triangles.vertices[3 * i];
            // The query leaves a scaled entity's normals as long as its scale: the slope is that of the direction.
            if (triangles.normals[i].NormalizedOr(CSkVector3::UnitY()).y < kGentleSlope &&
                SkIntersect_TriangleAABB(corners[0], corners[1], corners[2], column))
                return true;
        }
        return false;
    };

    constexpr int kColumnsPerSide = static_cast<int>(2 * kRegionHalfExtents.x / kColumnSize);
    std::vector<CSkAABB> blocked;
    for (int i = 0; i < kColumnsPerSide * kColumnsPerSide; ++i) {
        const CSkVector3 corner = region.min + kColumnSize * CSkVector3(i % kColumnsPerSide, 0, i / kColumnsPerSide);
        const CSkAABB column{corner, {corner.x + kColumnSize, region.max.y, corner.z + kColumnSize}};
        if (touchesSteepGeometry(column) && !(m_rover && CanCross(*m_rover, column)))
            blocked.push_back(column);
    }
    return blocked;
}

void CSkPathGraph_AStar::Subdivide(const CSkAABB& box, std::span<const CSkAABB> blockedColumns)
{
    // Boxes and columns lie on one grid, so a column's centre tells; its faces would not, far from the origin.
    if (std::ranges::none_of(blockedColumns,
                             [&](const CSkAABB& column) { return box.ContainsPoint(column.Center()); })) {
        AddNode(box, false);
        return;
    }
    const CSkVector3 half = box.HalfExtents();
    if (std::round(std::min({half.x, half.y, half.z})) < kMinNodeHalfExtent)
        return;
    for (int quadrant = 0; quadrant < 4; ++quadrant)
        Subdivide(box.GetQuadrant(quadrant), blockedColumns);
}

void CSkPathGraph_AStar::PickAndMarkNode(const CSkSegment3& segment, std::uint32_t value)
{
    if (const auto pick = PickNode(segment))
        SetNodeMark(*pick->node, value);
}

bool CSkPathGraph_AStar::HasNodeMark(std::size_t index, std::uint32_t value) const
{
    const auto mark = m_marks.find(GetNode(index));
    return mark == m_marks.end() ? value == 0 : value != 0 && mark->second == value;
}

bool CSkPathGraph_AStar::FindPath(SkPathNode& start, SkPathNode& goal, SkPathNodeList& path)
{
    if (!m_finder)
        m_finder = SkNew<CSkPathFinder_AStar>();
    return m_finder->FindPath(start, goal, path);
}

bool CSkPathGraph_AStar::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Guid();
    const auto version = in.Read<std::int32_t>();
    if (in.BaseChunk(*this) && version == kVersionWithoutNodes)
        Reset({{}, CSkVector3::All(10.0f)}, {});
    if (version != kVersion)
        return in.Ok();

    const auto id = in.Read<std::int32_t>();
    const std::vector nodes = in.Array<SkPathNodeRecord>();
    const auto bounds = in.Read<CSkAABB>();
    if (in.Ok()) {
        m_id = id;
        Reset(bounds, nodes);
    }
    return in.Ok();
}

bool CSkPathGraph_AStar::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_id).Count(m_nodes.size());
    for (const auto& node : m_nodes)
        out.Write<SkPathNodeRecord>(*node);
    return out.Write(m_bounds).Ok();
}

void CSkPathGraph_AStar::Reset(const CSkAABB& bounds, std::span<const SkPathNodeRecord> nodes)
{
    m_bounds = bounds;
    m_index = CSkPathNodeQuadtree(bounds);
    m_marks.clear();
    m_nodes.clear();
    for (const SkPathNodeRecord& node : nodes)
        Append(node);
}
