#include "engine/collision/TriangleSearch.h"

#include "engine/math/Intersect.h"
#include "engine/math/Matrix4x4.h"

using enum SkQueryType;

namespace {

/// Triangles whose normal's squared length is no more than this are too thin to be listed with one.
constexpr float kThinTriangle = 0.00001f;

CSkVector3 NormalOf(const SkTriangle& triangle)
{
    return SkMath_CrossProduct(triangle[1] - triangle[0], triangle[2] - triangle[0]);
}

std::uint32_t Changed(std::uint32_t flags, const SkFlagChange& change)
{
    return (flags & ~change.flagMask) | (change.flagValues & change.flagMask);
}

SkNearestSegmentHit* AsNearestSegment(CSkCollisionQuery& query)
{
    if (auto* const nearest = query.As<CSkCollisionQuery_Segment_Nearest>())
        return nearest;
    return query.As<CSkCollisionQuery_Segment_Flag_Nearest>();
}

} // namespace

SkTriangleSearch::SkTriangleSearch(CSkCollisionQuery& query, ISkObject& answerer, const SkTriangleSource& triangles,
                                   std::span<std::uint32_t> flags, const Rules& rules)
    : m_query(query), m_answerer(answerer), m_triangles(triangles), m_flags(flags), m_rules(rules),
      m_toWorld(rules.inObjectSpace ? query.worldTransform : nullptr),
      m_cull(query.CullsBackFaces() && query.type != RayUserFlagSet)
{
    const CSkMatrix4x4* const toObject = rules.inObjectSpace ? query.inverseWorldTransform : nullptr;
    if (const CSkRay3* const ray = query.GetRay()) {
        m_shape = Shape::Ray;
        const CSkRay3 local = toObject ? CSkRay3(*ray).Transform(*toObject) : *ray;
        m_line = {local.origin, local.direction};
    } else if (const CSkSegment3* const segment = query.GetSegment()) {
        m_shape = Shape::Segment;
        m_line = toObject ? CSkSegment3(*segment).Transform(*toObject) : *segment;
    } else if (const CSkOBB* const box = query.GetOBB()) {
        m_shape = Shape::Box;
        m_box = toObject ? CSkOBB(*box).Transform(*toObject) : *box;
    } else if (const CSkSphere* const sphere = query.GetSphere()) {
        m_shape = Shape::Sphere;
        m_sphere = *sphere;
        if (toObject) {
            // An estimate of the scale, which a rotation makes generous.
            const CSkVector3 scale = SkMath_Abs(toObject->TransformVector(CSkVector3::All(1.0f)));
            m_sphere = {toObject->TransformPoint(sphere->center),
                        sphere->radius * std::max({scale.x, scale.y, scale.z})};
        }
    }

    if (const auto* const nearest = query.As<CSkCollisionQuery_Ray_Nearest>())
        m_reach = nearest->distance;
    if (const auto* const nearest = AsNearestSegment(query))
        m_reach = nearest->parameter;
}

bool SkTriangleSearch::Meets(const CSkAABB& bounds) const
{
    switch (m_shape) {
    case Shape::Ray: return SkIntersect_RayAABB({m_line.origin, m_line.direction}, bounds);
    case Shape::Segment: return SkIntersect_SegmentAABB(m_line, bounds);
    case Shape::Sphere: return SkIntersect_SphereAABB(m_sphere, bounds);
    case Shape::Box: return SkIntersect_OBBAABB(m_box, bounds);
    default: return true;
    }
}

bool SkTriangleSearch::Meets(const CSkSphere& bounds) const
{
    switch (m_shape) {
    case Shape::Ray: return SkIntersect_RaySphere({m_line.origin, m_line.direction}, bounds);
    case Shape::Segment: return SkIntersect_SegmentSphere(m_line, bounds);
    case Shape::Sphere: return SkIntersect_SphereSphere(m_sphere, bounds);
    case Shape::Box: return m_box.Distance(bounds.center) <= bounds.radius;
    default: return true;
    }
}

bool SkTriangleSearch::AnswerPick(const CSkAABB& bounds)
{
    auto* const pick = m_query.As<CSkCollisionQuery_Ray_Pick>();
    if (const auto entry = pick ? SkIntersect_RayAABBPoint({m_line.origin, m_line.direction}, bounds) : std::nullopt) {
        pick->hit = true;
        pick->distance = entry->t;
    }
    return pick != nullptr;
}

bool SkTriangleSearch::AnswerPick(const CSkSphere& bounds)
{
    auto* const pick = m_query.As<CSkCollisionQuery_Ray_Pick>();
    if (const auto entry = pick ? SkGeom_RaySphereDistance({m_line.origin, m_line.direction}, bounds) : std::nullopt) {
        pick->hit = true;
        pick->distance = *entry;
    }
    return pick != nullptr;
}

bool SkTriangleSearch::AnswerFlagSet()
{
    auto* const change = m_query.As<CSkCollisionQuery_User_Flag_Set>();
    if (!change)
        return false;
    for (std::uint32_t& flags : m_flags)
        flags = Changed(flags, *change);
    change->touched.push_back(&m_answerer);
    return true;
}

void SkTriangleSearch::TestAll(std::size_t count)
{
    for (std::uint32_t number = 0; number < count && !m_done; ++number)
        Test(number);
}

void SkTriangleSearch::Test(std::uint32_t number)
{
    const std::uint32_t flags = number < m_flags.size() ? m_flags[number] : 0;
    SkTriangle triangle;
    if (!PassesMasks(flags) || !m_triangles.Fetch(number, triangle))
        return;

    const auto& [a, b, c] = triangle;
    if (m_shape == Shape::Ray || m_shape == Shape::Segment)
        TestLine(number, triangle, flags);
    else if (m_shape == Shape::None ||
             (m_shape == Shape::Box
                  ? SkIntersect_TriangleOBB(a, b, c, m_box)
                  : SkMath_DistanceSquaredPointTriangle(m_sphere.center, a, b, c) < m_sphere.radius * m_sphere.radius))
        RecordTouch(number, triangle, flags);
}

bool SkTriangleSearch::PassesMasks(std::uint32_t flags) const
{
    if (!m_rules.applyMasks || m_query.type == SegmentFlagNearest)
        return true;
    return m_query.type == TriEnumFlags ? !(flags & m_query.excludeMask) : m_query.Accepts(flags);
}

void SkTriangleSearch::TestLine(std::uint32_t number, const SkTriangle& triangle, std::uint32_t flags)
{
    const auto& [a, b, c] = triangle;
    const auto hit = m_shape == Shape::Ray ? SkIntersect_RayTriangle({m_line.origin, m_line.direction}, a, b, c)
                                           : SkIntersect_SegmentTriangle(m_line, a, b, c);
    if (hit && hit->t < m_reach && (!m_cull || m_line.direction.Dot(NormalOf(triangle)) < 0.0f))
        RecordLineHit(number, triangle, flags, hit->t, ToWorld(hit->point));
}

void SkTriangleSearch::RecordLineHit(std::uint32_t number, const SkTriangle& triangle, std::uint32_t flags, float t,
                                     const CSkVector3& point)
{
    if (auto* const nearest = AsNearestSegment(m_query)) {
        const CSkVector3 normal = m_query.type == SegmentNearest ? NormalToWorld(NormalOf(triangle)) : CSkVector3();
        *nearest = {true, t, point, normal, flags};
        m_reach = t;
    } else if (SkNearestRayHit* const nearestOnRay = m_query.As<CSkCollisionQuery_Ray_Nearest>()) {
        *nearestOnRay = {true, t, point, flags};
        m_reach = t;
    } else if (auto* const test = m_query.As<CSkCollisionQuery_Segment_HitTest>()) {
        test->hit = m_done = true;
    } else if (auto* const rayHits = m_query.As<CSkCollisionQuery_Ray>()) {
        rayHits->points.push_back(point);
        rayHits->distances.push_back(t);
    } else if (auto* const segmentHits = m_query.As<CSkCollisionQuery_Segment>()) {
        segmentHits->points.push_back(point);
        segmentHits->parameters.push_back(t);
    } else if (auto* const picks = m_query.As<CSkCollisionQuery_Ray_TriPick>()) {
        picks->meshes.push_back(m_rules.mesh);
        picks->triangles.push_back(static_cast<std::int32_t>(number));
        picks->distances.push_back(t);
    } else if (auto* const change = m_query.As<CSkCollisionQuery_Ray_User_Flag_Set>()) {
        ChangeFlags(*change, number);
    }
}

void SkTriangleSearch::RecordTouch(std::uint32_t number, const SkTriangle& triangle, std::uint32_t flags)
{
    if (auto* const inSphere = m_query.As<CSkCollisionQuery_Sphere_TriEnum>()) {
        Enumerate(*inSphere, triangle, flags);
    } else if (auto* const inBox = m_query.As<CSkCollisionQuery_OBB_TriEnum>()) {
        Enumerate(*inBox, triangle, flags);
    } else if (auto* const sphereTest = m_query.As<CSkCollisionQuery_Sphere_HitTest>()) {
        sphereTest->hit = m_done = true;
    } else if (auto* const boxTest = m_query.As<CSkCollisionQuery_OBB_HitTest>()) {
        boxTest->hit = m_done = true;
    } else if (auto* const all = m_query.As<CSkCollisionQuery_TriEnum>()) {
        all->vertices.insert(all->vertices.end(), triangle.begin(), triangle.end());
    } else if (auto* const allWithFlags = m_query.As<CSkCollisionQuery_TriEnum_Flags>()) {
        allWithFlags->vertices.insert(allWithFlags->vertices.end(), triangle.begin(), triangle.end());
        allWithFlags->triangleFlags.push_back(flags);
    } else if (auto* const change = m_query.As<CSkCollisionQuery_Sphere_User_Flag_Set>()) {
        ChangeFlags(*change, number);
    }
}

void SkTriangleSearch::Enumerate(SkTriangleList& list, const SkTriangle& triangle, std::uint32_t flags) const
{
    const CSkVector3 normal = NormalOf(triangle);
    if (normal.SquaredMagnitude() <= kThinTriangle)
        return;
    for (const CSkVector3& vertex : triangle)
        list.vertices.push_back(ToWorld(vertex));
    list.normals.push_back(NormalToWorld(normal));
    list.triangleFlags.push_back(flags);
}

void SkTriangleSearch::ChangeFlags(SkFlagChange& change, std::uint32_t number)
{
    if (number >= m_flags.size())
        return;
    m_flags[number] = Changed(m_flags[number], change);
    if (std::ranges::find(change.touched, &m_answerer) == change.touched.end())
        change.touched.push_back(&m_answerer);
}

CSkVector3 SkTriangleSearch::ToWorld(const CSkVector3& point) const
{
    return m_toWorld ? m_toWorld->TransformPoint(point) : point;
}

CSkVector3 SkTriangleSearch::NormalToWorld(const CSkVector3& normal) const
{
    return m_toWorld ? m_toWorld->TransformVector(normal.Normalized()) : normal.Normalized();
}
