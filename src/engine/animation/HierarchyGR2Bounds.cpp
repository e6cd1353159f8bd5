// The bounds of the hierarchy's bones, and picking by them.

#include "engine/animation/HierarchyGR2State.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/math/AABB.h"
#include "engine/math/Distance.h"
#include "engine/math/Intersect.h"
#include "engine/resources/Mesh.h"

#include <algorithm>

namespace {

constexpr float kLeastWeight = 0.00001f;
constexpr float kLeastHalfExtent = 0.00001f;

std::vector<std::vector<CSkVector3>> PointsOfEachBone(const ISkMorphTarget& vertices, std::size_t boneCount)
{
    const auto positions = vertices.GetPositions();
    const auto indices = vertices.GetBlendIndices();
    const auto weights = vertices.GetBlendWeights();

    std::vector<std::vector<CSkVector3>> points(boneCount);
    for (std::size_t vertex = 0; vertex < positions.size(); ++vertex) {
        for (std::size_t slot = 0; slot < indices[vertex].size(); ++slot) {
            if (weights[vertex][slot] > kLeastWeight && indices[vertex][slot] < boneCount)
                points[indices[vertex][slot]].push_back(positions[vertex]);
        }
    }
    return points;
}

void Widen(CSkSphere& sphere, std::span<const CSkVector3> points)
{
    const CSkSphere added = SkMath_ComputeBoundingSphere(points).value_or(CSkSphere());
    if (sphere == CSkSphere())
        sphere = added;
    else
        sphere.Merge(added);
}

void Widen(CSkOBB& box, std::span<const CSkVector3> points)
{
    CSkAABB bounds = CSkAABB::FromPoints(points);
    if (std::min({box.halfExtents.x, box.halfExtents.y, box.halfExtents.z}) > kLeastHalfExtent)
        bounds.Merge(CSkAABB::FromCenter(box.center, box.halfExtents));
    box.SetFromAABB(bounds);
}

void RecordHit(SkPick& pick, float distance)
{
    pick.distance = pick.hit ? std::min(pick.distance, distance) : distance;
    pick.hit = true;
}

} // namespace

bool CSkHierarchy_GR2::ComputeBoneBounds(const ISkMesh& mesh, bool replace)
{
    const ISkMorphTarget* vertices = mesh.GetMorphTarget(0);
    if (!vertices || vertices->GetPositions().empty() || vertices->GetBlendIndices().empty() ||
        vertices->GetBlendWeights().empty())
        return false;

    const auto points = PointsOfEachBone(*vertices, m_state->boneBounds.size());
    for (std::size_t bone = 0; bone < points.size(); ++bone) {
        State::BoneBounds& bounds = m_state->boneBounds[bone];
        if (replace)
            bounds = {};
        if (!points[bone].empty()) {
            Widen(bounds.sphere, points[bone]);
            Widen(bounds.box, points[bone]);
        }
    }
    if (replace) {
        m_state->skinSphere = {};
        m_state->skinBox.reset();
    }
    Widen(m_state->skinSphere, vertices->GetPositions());
    const CSkAABB skin = CSkAABB::FromPoints(vertices->GetPositions());
    if (m_state->skinBox)
        m_state->skinBox->Merge(skin);
    else
        m_state->skinBox = skin;
    m_state->hasBounds = true;
    return true;
}

CSkSphere CSkHierarchy_GR2::GetBoneWorldSphere(int bone) const
{
    if (!m_state->model->CheckBone(bone))
        return {};
    const CSkSphere& sphere = m_state->boneBounds[bone].sphere;
    return {m_state->worldPose.skinning[bone].TransformPoint(sphere.center), sphere.radius};
}

bool CSkHierarchy_GR2::QueryCollision(CSkCollisionQuery& query)
{
    auto* pick = query.As<CSkCollisionQuery_Ray_Pick>();
    if (!pick || !m_state->hasBounds)
        return Super::QueryCollision(query);

    const CSkRay3 ray = CSkRay3(pick->ray).Transform(GetInverseWorldTransform());
    const CSkSphere& outer = GetLocalBounds();
    if (SkMath_DistanceSquaredPointRay(outer.center, ray) > outer.radius * outer.radius)
        return true;

    // The coarse pick forgives a pointer that slips past the bones, but only as far as the box round the figure:
    // the sphere round a standing figure reaches far past its sides and its feet, where the pointer is plainly on
    // the ground.
    if (pick->boundingSphereOnly) {
        if (const auto hit = m_state->skinBox ? SkIntersect_RayAABBPoint(ray, *m_state->skinBox) : std::nullopt)
            RecordHit(*pick, hit->t);
        return true;
    }
    for (std::size_t bone = 0; bone < m_state->boneBounds.size(); ++bone) {
        CSkOBB box = m_state->boneBounds[bone].box;
        if (box.halfExtents == CSkVector3())
            continue;
        if (const auto hit = SkIntersect_RayOBBPoint(ray, box.Transform(m_state->worldPose.skinning[bone])))
            RecordHit(*pick, hit->t);
    }
    return true;
}
