#include "engine/collision/CollisionShapes.h"

#include "engine/collision/TriangleSearch.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

#include <numeric>
#include <stdexcept>

SK_OBJECT_MODULE(CSkObjectModule_Collision_Simple, CSkCollision_Simple);
SK_OBJECT_MODULE(CSkObjectModule_Collision_kdTree, CSkCollision_kdTree);
SK_OBJECT_MODULE(CSkObjectModule_Collision_kdTree_16, CSkCollision_kdTree_16);

using enum SkQueryType;

namespace {

constexpr std::int32_t kVersion = 1;

struct GeometryCounts {
    std::int32_t vertices = 0;
    std::int32_t triangles = 0;
};

GeometryCounts CountsOf(const SkCollisionGeometry& geometry)
{
    return {static_cast<std::int32_t>(geometry.vertices.size()), static_cast<std::int32_t>(geometry.flags.size())};
}

SkCollisionGeometry ReadGeometry(SkChunkReader& in, GeometryCounts counts)
{
    SkCollisionGeometry geometry;
    geometry.vertices = in.Array<CSkVector3>(counts.vertices);
    geometry.flags = in.Array<std::uint32_t>(counts.triangles);
    geometry.indices = in.Array<std::uint16_t>(std::int64_t{3} * counts.triangles);
    in.Require(std::ranges::all_of(geometry.indices, [&](std::uint16_t index) { return index < counts.vertices; }));
    return geometry;
}

void WriteGeometry(SkChunkWriter& out, const SkCollisionGeometry& geometry)
{
    out.Elements(geometry.vertices).Elements(geometry.flags).Elements(geometry.indices);
}

SkKdTree TreeOverAll(const SkTriangleSource& triangles, std::size_t count)
{
    std::vector<std::uint32_t> numbers(count);
    std::iota(numbers.begin(), numbers.end(), 0);
    return {triangles, std::move(numbers)};
}

} // namespace

SkCollisionGeometry SkCollisionGeometry::From(std::vector<CSkVector3> vertices, std::vector<std::uint16_t> indices)
{
    const std::size_t triangles = indices.size() / 3;
    indices.resize(3 * triangles);
    return {std::move(vertices), std::move(indices), std::vector<std::uint32_t>(triangles)};
}

CSkCollision_Simple::CSkCollision_Simple(SkCollisionGeometry geometry)
    : m_bounds(CSkAABB::FromPoints(geometry.vertices)), m_geometry(std::move(geometry))
{}

bool CSkCollision_Simple::QueryCollision(CSkCollisionQuery& query)
{
    static constexpr SkQueryType kAnswered[] = {Ray, Segment, RayPick, SegmentNearest};
    if (!SkQuery_IsOneOf(query, kAnswered))
        return true;

    SkTriangleSearch search(query, *this, {m_geometry.vertices, m_geometry.indices}, m_geometry.flags,
                            {.applyMasks = false});
    if (!search.AnswerPick(m_bounds) && search.Meets(m_bounds))
        search.TestAll(m_geometry.flags.size());
    return true;
}

bool CSkCollision_Simple::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Guid();
    if (in.Read<std::int32_t>() != kVersion)
        return in.Ok();

    const auto bounds = in.Read<CSkAABB>();
    SkCollisionGeometry geometry = ReadGeometry(in, in.Read<GeometryCounts>());
    if (in.Ok()) {
        m_bounds = bounds;
        m_geometry = std::move(geometry);
    }
    return in.Ok();
}

bool CSkCollision_Simple::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    WriteGeometry(out.Header(kClassGuid, kVersion).Write(m_bounds).Write(CountsOf(m_geometry)), m_geometry);
    return out.Ok();
}

CSkCollision_kdTree::CSkCollision_kdTree(std::vector<CSkVector3> vertices)
    : m_vertices(std::move(vertices)), m_flags(m_vertices.size() / 3),
      m_tree(TreeOverAll(SkTriangleSource(m_vertices), m_flags.size()))
{}

bool CSkCollision_kdTree::QueryCollision(CSkCollisionQuery& query)
{
    static constexpr SkQueryType kAnswered[] = {Segment,     RayNearest,     SegmentHitTest,    SegmentNearest,
                                                TriEnum,     RayUserFlagSet, SphereUserFlagSet, SegmentFlagNearest,
                                                TriEnumFlags};
    if (!SkQuery_IsOneOf(query, kAnswered))
        return true;

    SkTriangleSearch search(query, *this, SkTriangleSource(m_vertices), m_flags,
                            {.inObjectSpace = false, .applyMasks = query.type != TriEnum});
    m_tree.Answer(query, search, m_flags.size(), SkKdTree::Marks::Ignored);
    return true;
}

bool CSkCollision_kdTree::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Skip(sizeof(SkGuidBytes) + sizeof kVersion);
    const auto bounds = in.Read<CSkAABB>();
    const auto vertexCount = in.Read<std::int32_t>();
    const auto treeCounts = in.Read<SkKdTree::Counts>();
    std::vector vertices = in.Array<CSkVector3>(vertexCount);
    std::vector flags = in.Array<std::uint32_t>(vertexCount / 3);
    SkKdTree tree = SkKdTree::Read<std::uint32_t>(in, bounds, treeCounts);
    if (in.Ok()) {
        m_vertices = std::move(vertices);
        m_flags = std::move(flags);
        m_tree = std::move(tree);
    }
    return in.Ok();
}

bool CSkCollision_kdTree::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).Write(GetBounds()).Count(m_vertices.size()).Write(m_tree.GetCounts());
    m_tree.Write<std::uint32_t>(out.Elements(m_vertices).Elements(m_flags));
    return out.Ok();
}

CSkCollision_kdTree_16::CSkCollision_kdTree_16(SkCollisionGeometry geometry) : m_geometry(std::move(geometry))
{
    if (m_geometry.flags.size() > UINT16_MAX + 1)
        throw std::length_error("too many triangles for 16-bit numbers");
    m_tree = TreeOverAll({m_geometry.vertices, m_geometry.indices}, m_geometry.flags.size());
}

bool CSkCollision_kdTree_16::QueryCollision(CSkCollisionQuery& query)
{
    if (query.type == RayTriPick || query.type == UserFlagSet)
        return true;

    SkTriangleSearch search(query, *this, {m_geometry.vertices, m_geometry.indices}, m_geometry.flags, {});
    m_tree.Answer(query, search, m_geometry.flags.size(), SkKdTree::Marks::Used);
    return true;
}

bool CSkCollision_kdTree_16::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Skip(sizeof(SkGuidBytes) + sizeof kVersion);
    const auto bounds = in.Read<CSkAABB>();
    const auto geometryCounts = in.Read<GeometryCounts>();
    const auto treeCounts = in.Read<SkKdTree::Counts>();
    SkCollisionGeometry geometry = ReadGeometry(in, geometryCounts);
    SkKdTree tree = SkKdTree::Read<std::uint16_t>(in, bounds, treeCounts);
    if (in.Ok()) {
        m_geometry = std::move(geometry);
        m_tree = std::move(tree);
    }
    return in.Ok();
}

bool CSkCollision_kdTree_16::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).Write(GetBounds()).Write(CountsOf(m_geometry)).Write(m_tree.GetCounts());
    WriteGeometry(out, m_geometry);
    m_tree.Write<std::uint16_t>(out);
    return out.Ok();
}

std::int64_t CSkCollision_kdTree_16::GetMemoryFootprint(SkVisitedSet* visited) const
{
    const std::int64_t base = Super::GetMemoryFootprint(visited);
    if (base == kAlreadyCounted)
        return base;
    return base + 180 + 12 * std::ssize(m_geometry.vertices) + 10 * std::ssize(m_geometry.flags) +
           m_tree.GetMemoryFootprint();
}
