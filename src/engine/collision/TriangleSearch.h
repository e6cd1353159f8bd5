#pragma once

#include "engine/collision/CollisionQuery.h"
#include "engine/collision/TriangleSource.h"

#include <algorithm>

/// Whether the query is of one of these types.
inline bool SkQuery_IsOneOf(const CSkCollisionQuery& query, std::span<const SkQueryType> types)
{
    return std::ranges::find(types, query.type) != types.end();
}

/// One query being answered by one answerer: what counts as a hit, and what a hit does, for every type of query.
/// The answerer only decides which triangles are worth testing.
class SkTriangleSearch {
public:
    struct Rules {
        bool inObjectSpace = true; ///< Else the query's transforms are ignored.
        bool applyMasks = true;
        ISkMesh* mesh = nullptr; ///< For queries that report it.
    };

    /// A triangle without a flag word counts as having none set.
    SkTriangleSearch(CSkCollisionQuery& query, ISkObject& answerer, const SkTriangleSource& triangles,
                     std::span<std::uint32_t> flags, const Rules& rules);

    enum class Shape { None, Ray, Segment, Sphere, Box };
    Shape GetShape() const { return m_shape; }
    /// The shape in the answerer's space. A ray is given like a segment.
    const CSkSegment3& Line() const { return m_line; }
    const CSkSphere& Sphere() const { return m_sphere; }

    /// Whether the shape meets those bounds. A query without a shape meets everything.
    bool Meets(const CSkAABB& bounds) const;
    bool Meets(const CSkSphere& bounds) const;

    /// Whether no further triangle can change the answer.
    bool IsDone() const { return m_done; }
    /// Hits further along the line than this cannot change the answer.
    float Reach() const { return m_reach; }

    /// Tests the triangle, and records it in the query when it is hit.
    void Test(std::uint32_t number);
    /// Tests triangles 0 to count - 1.
    void TestAll(std::size_t count);

    /// These answer the types that need no search, and say whether the query was of such a type.
    bool AnswerPick(const CSkAABB& bounds);
    bool AnswerPick(const CSkSphere& bounds);
    bool AnswerFlagSet();

private:
    bool PassesMasks(std::uint32_t flags) const;
    void TestLine(std::uint32_t number, const SkTriangle& triangle, std::uint32_t flags);
    void RecordLineHit(std::uint32_t number, const SkTriangle& triangle, std::uint32_t flags, float t,
                       const CSkVector3& point);
    void RecordTouch(std::uint32_t number, const SkTriangle& triangle, std::uint32_t flags);
    void Enumerate(SkTriangleList& list, const SkTriangle& triangle, std::uint32_t flags) const;
    void ChangeFlags(SkFlagChange& change, std::uint32_t number);
    CSkVector3 ToWorld(const CSkVector3& point) const;
    CSkVector3 NormalToWorld(const CSkVector3& normal) const;

    CSkCollisionQuery& m_query;
    ISkObject& m_answerer;
    const SkTriangleSource m_triangles;
    const std::span<std::uint32_t> m_flags;
    const Rules m_rules;
    const CSkMatrix4x4* const m_toWorld;
    const bool m_cull;

    Shape m_shape = Shape::None;
    CSkSegment3 m_line;
    CSkSphere m_sphere;
    CSkOBB m_box;
    float m_reach = FLT_MAX;
    bool m_done = false;
};
