#include "engine/collision/PolySoupQuadtree.h"

#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_PolySoup_Quadtree, CSkPolySoup_Quadtree);

namespace {

using Node = CSkPolySoup_Quadtree::Node;

std::size_t CountPolygons(const Node& node)
{
    std::size_t count = node.triangles.size();
    for (const Node& child : node.children)
        count += CountPolygons(child);
    return count;
}

void WritePolygons(SkChunkWriter& out, const Node& node)
{
    out.Elements(node.triangles);
    for (const Node& child : node.children)
        WritePolygons(out, child);
}

bool AllBelow(const std::vector<std::int32_t>& numbers, std::size_t limit)
{
    return std::ranges::all_of(numbers, [&](std::int32_t number) { return static_cast<std::size_t>(number) < limit; });
}

} // namespace

bool CSkPolySoup_Quadtree::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Guid();
    const auto leafSize = in.Read<std::int32_t>();
    std::vector vertices = in.Array<CSkVector3>();
    std::vector indices = in.Array<std::int32_t>();
    const std::vector polygons = in.Array<std::int32_t>();
    if (!in.Require(AllBelow(indices, vertices.size()) && AllBelow(polygons, indices.size() / 3)))
        return false;

    m_leafSize = leafSize;
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    m_root = {};
    for (const std::int32_t polygon : polygons)
        InsertPolygon(m_root, polygon, 0);
    return true;
}

bool CSkPolySoup_Quadtree::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Guid(kClassGuid).Write(m_leafSize).Array(m_vertices).Array(m_indices).Count(CountPolygons(m_root));
    WritePolygons(out, m_root);
    return out.Ok();
}

std::array<CSkVector3, 3> CSkPolySoup_Quadtree::Polygon(std::int32_t number) const
{
    const std::int32_t* const corners = &m_indices[std::size_t{3} * number];
    return {m_vertices[corners[0]], m_vertices[corners[1]], m_vertices[corners[2]]};
}

void CSkPolySoup_Quadtree::InsertPolygon(Node& node, std::int32_t number, int depth)
{
    if (node.IsLeaf()) {
        if (std::ssize(node.triangles) < std::max(m_leafSize, 1) || depth == Node::kMaxDepth) {
            AddToLeaf(node, number);
            return;
        }
        SplitNode(node, depth);
    }

    const auto [a, b, c] = Polygon(number);
    const CSkVector3 centroid = (a + b + c) / 3.0f;
    Node& nearest = *std::ranges::min_element(
        node.children, {}, [&](const Node& child) { return (child.bounds.Center() - centroid).SquaredMagnitude(); });
    InsertPolygon(nearest, number, depth + 1);
    node.bounds.Merge(nearest.bounds);
}

void CSkPolySoup_Quadtree::AddToLeaf(Node& leaf, std::int32_t number) const
{
    const CSkAABB box = CSkAABB::FromPoints(Polygon(number));
    if (leaf.triangles.empty()) {
        leaf.bounds = box;
    } else {
        // The box also grows away from the new polygon, so that its centre does not run after the latest one.
        const CSkVector3 oldCenter = leaf.bounds.Center();
        leaf.bounds.Merge(box);
        const CSkVector3 shift = leaf.bounds.Center() - oldCenter;
        leaf.bounds.min -= SkMath_Max(shift, {});
        leaf.bounds.max -= SkMath_Min(shift, {});
    }
    leaf.triangles.push_back(number);
}

void CSkPolySoup_Quadtree::SplitNode(Node& node, int depth)
{
    for (const std::int32_t number : node.Split())
        InsertPolygon(node, number, depth);
}
