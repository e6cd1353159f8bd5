#include "engine/collision/MeshStructures.h"

#include "engine/collision/TriangleSearch.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/resources/Mesh.h"

SK_OBJECT_MODULE(CSkObjectModule_MeshCollision_Simple, CSkCollisionStructure_Simple);
SK_OBJECT_MODULE(CSkObjectModule_MeshCollision_Quadtree, CSkCollisionStructure_Quadtree);
SK_OBJECT_MODULE(CSkObjectModule_MeshCollision_kdTree, CSkCollisionStructure_kdTree);

using enum SkQueryType;

namespace {

using Node = SkQuadtreeNode<std::uint16_t>;

constexpr std::int32_t kVersion = 1;

constexpr SkQueryType kAnsweredByQuadtrees[] = {
    Ray,        Segment,       RayNearest,    SegmentHitTest, SegmentNearest, OBBHitTest,
    OBBTriEnum, SphereHitTest, SphereTriEnum, TriEnum,        UserFlagSet,    SegmentFlagNearest};

template <class Number>
void Search(const SkQuadtreeNode<Number>& node, SkTriangleSearch& search)
{
    if (search.IsDone() || !search.Meets(node.bounds))
        return;
    for (const SkQuadtreeNode<Number>& child : node.children)
        Search(child, search);
    for (auto number = node.triangles.begin(); node.IsLeaf() && number != node.triangles.end() && !search.IsDone();
         ++number)
        search.Test(*number);
}

Node ReadNode(SkChunkReader& in)
{
    const SkNestingGuard nesting;
    Node node;
    node.bounds = in.Read<CSkAABB>();
    node.triangles = in.Array<std::uint16_t>();
    const bool hasChildren = in.Flag();
    for (int quadrant = 0; hasChildren && quadrant < 4 && in.Require(!nesting.IsTooDeep()); ++quadrant)
        node.children.push_back(ReadNode(in));
    return node;
}

void WriteNode(SkChunkWriter& out, const Node& node)
{
    out.Write(node.bounds).Array(node.triangles).Flag(!node.IsLeaf());
    for (const Node& child : node.children)
        WriteNode(out, child);
}

/// Fills a packed grid's tree from its dimensions.
struct GridSplitter {
    using Node = CSkCollisionStructure_PackedGrid::Node;

    /// Columns or rows from `first` up to `end`.
    struct Range {
        Range Half(bool high) const { return high ? Range{(first + end) / 2, end} : Range{first, (first + end) / 2}; }
        std::int32_t Count() const { return end - first; }

        std::int32_t first, end;
    };

    Node Build(Range x, Range z) const
    {
        const auto corner = [&](std::int32_t column, float y, std::int32_t row) {
            return CSkVector3(
                std::lerp(bounds.min.x, bounds.max.x, static_cast<float>(column) / static_cast<float>(columns)), y,
                std::lerp(bounds.min.z, bounds.max.z, static_cast<float>(row) / static_cast<float>(rows)));
        };
        Node node{{corner(x.first, bounds.min.y, z.first), corner(x.end, bounds.max.y, z.end)}, {}, {}};

        if (2 * x.Count() * z.Count() > std::max(leafSize, 2)) {
            for (const auto& [highX, highZ] : {std::pair{false, false}, {true, false}, {true, true}, {false, true}})
                node.children.push_back(Build(x.Half(highX), z.Half(highZ)));
            return node;
        }
        for (std::int32_t row = z.first; row < z.end; ++row) {
            for (std::int32_t number = 2 * (row * columns + x.first); number < 2 * (row * columns + x.end); ++number)
                node.triangles.push_back(static_cast<std::uint32_t>(number));
        }
        return node;
    }

    CSkAABB bounds;
    std::int32_t columns, rows, leafSize;
};

} // namespace

bool CSkCollisionStructure_Simple::SetMesh(ISkMesh* mesh)
{
    if (!mesh || mesh->GetNumMorphTargets() == 0)
        return false;
    m_mesh = mesh;
    return true;
}

bool CSkCollisionStructure_Simple::BuildFromMesh(ISkMesh* mesh, std::span<const std::int32_t> batches)
{
    if (!SetMesh(mesh))
        return false;

    m_bounds = mesh->GetBounds();
    m_indices.clear();
    for (const std::uint32_t number : SkCollision_ListTriangles(*mesh, batches)) {
        const auto corners = mesh->GetIndices().subspan(std::size_t{3} * number, 3);
        m_indices.insert(m_indices.end(), corners.begin(), corners.end());
    }
    m_flags.assign(m_indices.size() / 3, 0);
    return true;
}

bool CSkCollisionStructure_Simple::QueryCollision(CSkCollisionQuery& query)
{
    static constexpr SkQueryType kAnswered[] = {Ray, Segment, RayPick, RayTriPick, SegmentNearest};
    if (!SkQuery_IsOneOf(query, kAnswered))
        return true;

    const SkTriangleSource triangles(SkTriangleSource(m_mesh).Vertices(), m_indices);
    SkTriangleSearch search(query, *this, triangles, m_flags, {.applyMasks = false, .mesh = m_mesh});
    if (!search.AnswerPick(m_bounds) && search.Meets(m_bounds))
        search.TestAll(m_flags.size());
    return true;
}

bool CSkCollisionStructure_Simple::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Guid();
    if (in.Read<std::int32_t>() != kVersion)
        return in.Ok();

    const auto bounds = in.Read<CSkSphere>();
    std::vector flags = in.Array<std::uint32_t>();
    std::vector indices = in.Array<std::uint16_t>(3 * std::ssize(flags));
    if (in.Ok()) {
        m_bounds = bounds;
        m_flags = std::move(flags);
        m_indices = std::move(indices);
    }
    return in.Ok();
}

bool CSkCollisionStructure_Simple::SerializeTo(ISkStream& stream) const
{
    return SkChunkWriter(stream).Header(kClassGuid, kVersion).Write(m_bounds).Array(m_flags).Elements(m_indices).Ok();
}

bool CSkCollisionStructure_Quadtree::SetMesh(ISkMesh* mesh)
{
    m_mesh = mesh;
    return true;
}

bool CSkCollisionStructure_Quadtree::BuildFromMesh(ISkMesh* mesh, std::span<const std::int32_t> batches)
{
    const auto numbers = SkCollision_ListIndexableTriangles(mesh, batches);
    if (!numbers)
        return false;

    m_mesh = mesh;
    m_flags = SkCollision_FlagsFor(*numbers);
    const SkTriangleSource triangles(mesh);
    m_root = {triangles.BoundsOf(*numbers), {}, {}};
    m_root.bounds.min.y -= 1.0f;
    m_root.bounds.max.y += 1.0f;

    for (const std::uint32_t number : *numbers) {
        const auto corners = mesh->GetIndices().subspan(std::size_t{3} * number, 3);
        if (corners[0] != corners[1] && corners[1] != corners[2] && corners[2] != corners[0])
            InsertTriangle(m_root, static_cast<std::uint16_t>(number), triangles, 0);
    }
    UpdateBounds(m_root, triangles);
    return true;
}

bool CSkCollisionStructure_Quadtree::InsertTriangle(Node& node, std::uint16_t number, const SkTriangleSource& triangles,
                                                    int depth)
{
    SkTriangle triangle;
    if (!triangles.Fetch(number, triangle))
        return false;
    // Rounding can put the mean just outside the root, and the triangle would be lost.
    const CSkVector3 mean = (triangle[0] + triangle[1] + triangle[2]) / 3.0f;
    if (!node.bounds.ContainsPoint(SkMath_Min(SkMath_Max(mean, m_root.bounds.min), m_root.bounds.max)))
        return false;

    if (node.IsLeaf()) {
        if (std::ssize(node.triangles) < m_leafSize || depth == Node::kMaxDepth) {
            node.triangles.push_back(number);
            return true;
        }
        SplitNode(node, triangles, depth);
    }
    return std::ranges::any_of(node.children,
                               [&](Node& child) { return InsertTriangle(child, number, triangles, depth + 1); });
}

void CSkCollisionStructure_Quadtree::SplitNode(Node& node, const SkTriangleSource& triangles, int depth)
{
    for (const std::uint16_t number : node.Split())
        InsertTriangle(node, number, triangles, depth);
}

void CSkCollisionStructure_Quadtree::UpdateBounds(Node& node, const SkTriangleSource& triangles)
{
    for (SkTriangle triangle; const std::uint16_t number : node.triangles) {
        if (triangles.Fetch(number, triangle))
            node.bounds.Merge(CSkAABB::FromPoints(triangle));
    }
    for (Node& child : node.children) {
        UpdateBounds(child, triangles);
        node.bounds.Merge(child.bounds);
    }
}

bool CSkCollisionStructure_Quadtree::QueryCollision(CSkCollisionQuery& query)
{
    if (!SkQuery_IsOneOf(query, kAnsweredByQuadtrees))
        return true;

    SkTriangleSearch search(query, *this, SkTriangleSource(m_mesh), m_flags, {});
    if (!search.AnswerFlagSet())
        Search(m_root, search);
    return true;
}

bool CSkCollisionStructure_Quadtree::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Guid();
    const auto leafSize = in.Read<std::int32_t>();
    std::vector flags = in.Array<std::uint32_t>();
    Node root = ReadNode(in);
    if (in.Ok()) {
        m_leafSize = leafSize;
        m_flags = std::move(flags);
        m_root = std::move(root);
    }
    return in.Ok();
}

bool CSkCollisionStructure_Quadtree::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    WriteNode(out.Guid(kClassGuid).Write(m_leafSize).Array(m_flags), m_root);
    return out.Ok();
}

bool CSkCollisionStructure_PackedGrid::BuildGrid(const CSkAABB& bounds, std::int32_t columns, std::int32_t rows)
{
    const std::int64_t triangles = std::int64_t{2} * columns * rows;
    if (columns <= 0 || rows <= 0 || triangles > kMaxTriangles)
        return false;
    m_flags.assign(triangles, 0);
    m_root = GridSplitter{bounds, columns, rows, m_leafSize}.Build({0, columns}, {0, rows});
    return true;
}

bool CSkCollisionStructure_PackedGrid::SetMesh(ISkMesh* mesh)
{
    m_mesh = mesh;
    return true;
}

bool CSkCollisionStructure_PackedGrid::QueryCollision(CSkCollisionQuery& query)
{
    if (!SkQuery_IsOneOf(query, kAnsweredByQuadtrees))
        return true;

    SkTriangleSearch search(query, *this, {m_mesh, m_packing}, m_flags, {.applyMasks = query.type != TriEnum});
    if (!search.AnswerFlagSet())
        Search(m_root, search);
    return true;
}

bool CSkCollisionStructure_kdTree::SetMesh(ISkMesh* mesh)
{
    m_mesh = mesh;
    return true;
}

bool CSkCollisionStructure_kdTree::BuildFromMesh(ISkMesh* mesh, std::span<const std::int32_t> batches)
{
    auto numbers = SkCollision_ListIndexableTriangles(mesh, batches);
    if (!numbers)
        return false;
    m_mesh = mesh;
    m_flags = SkCollision_FlagsFor(*numbers);
    m_tree = SkKdTree(SkTriangleSource(mesh), std::move(*numbers));
    return true;
}

bool CSkCollisionStructure_kdTree::QueryCollision(CSkCollisionQuery& query)
{
    if (query.type == RayTriPick)
        return true;

    SkTriangleSearch search(query, *this, SkTriangleSource(m_mesh), m_flags, {});
    m_tree.Answer(query, search, m_flags.size(),
                  query.type == SphereUserFlagSet ? SkKdTree::Marks::Reset : SkKdTree::Marks::Used);
    return true;
}

bool CSkCollisionStructure_kdTree::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Skip(sizeof(SkGuidBytes) + sizeof kVersion);
    const auto bounds = in.Read<CSkAABB>();
    const auto triangleCount = in.Read<std::int32_t>();
    const auto treeCounts = in.Read<SkKdTree::Counts>();
    std::vector flags = in.Array<std::uint32_t>(triangleCount);
    SkKdTree tree = SkKdTree::Read<std::uint16_t>(in, bounds, treeCounts);
    if (in.Ok()) {
        m_flags = std::move(flags);
        m_tree = std::move(tree);
    }
    return in.Ok();
}

bool CSkCollisionStructure_kdTree::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).Write(GetBounds()).Count(m_flags.size()).Write(m_tree.GetCounts());
    m_tree.Write<std::uint16_t>(out.Elements(m_flags));
    return out.Ok();
}

std::int64_t CSkCollisionStructure_kdTree::GetMemoryFootprint(SkVisitedSet* visited) const
{
    const std::int64_t base = Super::GetMemoryFootprint(visited);
    return base == kAlreadyCounted ? base : base + 44 + m_tree.GetMemoryFootprint();
}
