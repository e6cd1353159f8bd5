#include "engine/effects/Gizmos.h"

#include "engine/collision/CollisionObject.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/effects/BuiltInModels.h"
#include "engine/effects/EffectMeshes.h"
#include "engine/math/Intersect.h"
#include "engine/renderer/Camera.h"
#include "engine/resources/DynamicMesh.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/MeshTopology.h"
#include "engine/resources/MorphTarget.h"
#include "engine/scene/Model.h"

#include <algorithm>
#include <cmath>

SK_OBJECT_MODULE(CSkObjectModule_Gizmo_Plane, CSkGizmo_Plane);
SK_OBJECT_MODULE(CSkObjectModule_Gizmo_Mover, CSkGizmo_Mover);

namespace {

constexpr std::int32_t kVersion = 1;
/// A ray that runs this close to level drags nothing.
constexpr float kLevelRay = 0.05f;
constexpr std::uint32_t kTranslucentWhite = 0x7FFFFFFF;

/// Lit by nothing but itself, blended, drawn over what is in front of it and without writing depth.
SkRef<CSkMaterial> EditorMaterial()
{
    const auto material = SkNew<CSkMaterial>();
    material->SetProperty("material:materialType", SkPropertyValue("Standard Material"));
    CSkParameterBlock& parameters = material->GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_TWO_SIDED, true);
    parameters.SetParameter(skPARAMTYPE_TRANSLUCENT, true);
    parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_MODE, 0);
    parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_REFERENCE, 0);
    parameters.SetParameter(skPARAMTYPE_SELF_ILLUMINATION_COLOR, 0xFFFFFFu);
    parameters.SetParameter(skPARAMTYPE_SELF_ILLUMINATION, 1.0f);
    parameters.SetParameter(skPARAMTYPE_DEPTH_TEST_MODE, 1);
    parameters.SetParameter(skPARAMTYPE_DEPTH_WRITE_MODE, 1);
    return material;
}

const CSkPlane4 kLevelPlane(CSkVector3::UnitY(), 0.0f);

std::optional<CSkVector3> HitPlane(const CSkRay3& ray, const CSkPlane4& plane)
{
    const std::optional<SkHit> hit = SkIntersect_RayPlane(ray, plane);
    return hit ? std::optional(hit->point) : std::nullopt;
}

/// Writes a hit in the entity's space into a nearest-hit query of the world, where it is nearer than what it has.
template <class Query>
void RecordNearest(Query& query, const CSkMatrix4x4& world, const CSkVector3& localPoint, float parameter)
{
    if (parameter >= query.distance && query.hit)
        return;
    query.hit = true;
    query.distance = parameter;
    query.point = world.TransformPoint(localPoint);
}

void RecordNearestSegment(CSkCollisionQuery_Segment_Nearest& query, const CSkMatrix4x4& world,
                          const CSkVector3& localPoint, float parameter)
{
    if (query.hit && parameter >= query.parameter)
        return;
    query.hit = true;
    query.parameter = parameter;
    query.point = world.TransformPoint(localPoint);
}

} // namespace

// ---- Plane

CSkGizmo_Plane::CSkGizmo_Plane()
    : m_mesh(SkEffect_MakeMesh(SkPrimitiveKind::TriangleList, 4, 2, false)), m_material(EditorMaterial())
{
    const std::array<std::uint16_t, 6> indices = {0, 3, 1, 0, 2, 3};
    std::ranges::copy(indices, m_mesh->GetTopology()->GetIndices().begin());
    std::ranges::fill(m_mesh->GetMorphTarget(0)->GetDiffuse(), kTranslucentWhite);
    Rebuild();
}

SkMeshPair CSkGizmo_Plane::GetMesh(std::size_t index)
{
    if (index != 0)
        return {};
    return {m_mesh.Get(), m_material.Get()};
}

void CSkGizmo_Plane::SetRectangle(const CSkVector3& minimum, const CSkVector3& maximum)
{
    m_rectangle = {minimum, maximum};
    Rebuild();
}

void CSkGizmo_Plane::Rebuild()
{
    CSkVector3& low = m_rectangle.min;
    CSkVector3& high = m_rectangle.max;
    for (int axis = 0; axis < 3; ++axis) {
        float& a = axis == 0 ? low.x : axis == 1 ? low.y : low.z;
        float& b = axis == 0 ? high.x : axis == 1 ? high.y : high.z;
        if (a > b)
            std::swap(a, b);
    }
    const std::span<CSkVector3> corners = m_mesh->GetMorphTarget(0)->GetPositions();
    corners[0] = {low.x, 0, low.z};
    corners[1] = {high.x, 0, low.z};
    corners[2] = {low.x, 0, high.z};
    corners[3] = {high.x, 0, high.z};
    m_mesh->UpdateBounds();
    m_mesh->IncrementRevision();

    const float s = m_handleSize;
    const auto flat = [](float x0, float z0, float x1, float z1) { return CSkAABB{{x0, 0, z0}, {x1, 0, z1}}; };
    m_handles = {flat(low.x, low.z, low.x + s, low.z + s),   flat(high.x - s, low.z, high.x, low.z + s),
                 flat(low.x, high.z - s, low.x + s, high.z), flat(high.x - s, high.z - s, high.x, high.z),
                 flat(low.x, low.z, low.x + s, high.z),      flat(high.x - s, low.z, high.x, high.z),
                 flat(low.x, low.z, high.x, low.z + s),      flat(low.x, high.z - s, high.x, high.z)};
    InvalidateBounds();
}

void CSkGizmo_Plane::CalculateEntityBounds()
{
    SetLocalBounds(m_mesh->GetBounds());
}

bool CSkGizmo_Plane::PickHandle(const CSkRay3& ray)
{
    CSkRay3 local = ray;
    local.Transform(GetInverseWorldTransform());
    std::optional<float> nearest;
    for (std::size_t handle = 0; handle < kHandleCount; ++handle) {
        if (const std::optional<SkHit> hit = SkIntersect_RayAABBPoint(local, m_handles[handle]);
            hit && (!nearest || hit->t < *nearest)) {
            nearest = hit->t;
            m_picked = static_cast<std::int32_t>(handle);
        }
    }
    if (!nearest)
        return false;
    m_lastRay = ray;
    return true;
}

std::optional<CSkVector3> CSkGizmo_Plane::GetDragDelta(const CSkRay3& ray) const
{
    CSkRay3 before = m_lastRay;
    CSkRay3 after = ray;
    before.Transform(GetInverseWorldTransform());
    after.Transform(GetInverseWorldTransform());
    if (std::fabs(after.direction.y) <= kLevelRay)
        return std::nullopt;
    const std::optional<CSkVector3> from = HitPlane(before, kLevelPlane);
    const std::optional<CSkVector3> to = HitPlane(after, kLevelPlane);
    if (!from || !to)
        return CSkVector3();
    return CSkVector3(to->x - from->x, 0, to->z - from->z);
}

bool CSkGizmo_Plane::DragHandle(const CSkRay3& ray)
{
    const std::optional<CSkVector3> delta = GetDragDelta(ray);
    if (!delta || m_picked < 0)
        return false;
    m_lastRay = ray;
    CSkVector3& low = m_rectangle.min;
    CSkVector3& high = m_rectangle.max;
    const bool movesLowX = m_picked == 0 || m_picked == 2 || m_picked == 4;
    const bool movesHighX = m_picked == 1 || m_picked == 3 || m_picked == 5;
    const bool movesLowZ = m_picked == 0 || m_picked == 1 || m_picked == 6;
    const bool movesHighZ = m_picked == 2 || m_picked == 3 || m_picked == 7;
    if (movesLowX)
        low.x += delta->x;
    if (movesHighX)
        high.x += delta->x;
    if (movesLowZ)
        low.z += delta->z;
    if (movesHighZ)
        high.z += delta->z;
    Rebuild();
    return true;
}

bool CSkGizmo_Plane::QueryCollision(CSkCollisionQuery& query)
{
    const std::span<const CSkVector3> corners = m_mesh->GetMorphTarget(0)->GetPositions();
    const std::span<const std::uint16_t> indices = m_mesh->GetTopology()->GetIndices();
    const CSkMatrix4x4& world = GetWorldTransformMatrix();
    if (auto* nearest = query.As<CSkCollisionQuery_Ray_Nearest>()) {
        CSkRay3 local = nearest->ray;
        local.Transform(GetInverseWorldTransform());
        for (std::size_t triangle = 0; triangle < 2; ++triangle) {
            const CSkVector3& a = corners[indices[3 * triangle]];
            const CSkVector3& b = corners[indices[3 * triangle + 1]];
            const CSkVector3& c = corners[indices[3 * triangle + 2]];
            if (nearest->cullBackFaces && SkMath_CrossProduct(b - a, c - a).Dot(local.direction) >= 0.0f)
                continue;
            if (const std::optional<SkHit> hit = SkIntersect_RayTriangle(local, a, b, c)) {
                const CSkVector3 point = world.TransformPoint(hit->point);
                RecordNearest(*nearest, world, hit->point, (point - nearest->ray.origin).Magnitude());
            }
        }
    } else if (auto* segment = query.As<CSkCollisionQuery_Segment_Nearest>()) {
        CSkSegment3 local = segment->segment;
        local.Transform(GetInverseWorldTransform());
        for (std::size_t triangle = 0; triangle < 2; ++triangle) {
            const CSkVector3& a = corners[indices[3 * triangle]];
            const CSkVector3& b = corners[indices[3 * triangle + 1]];
            const CSkVector3& c = corners[indices[3 * triangle + 2]];
            if (segment->cullBackFaces && SkMath_CrossProduct(b - a, c - a).Dot(local.direction) >= 0.0f)
                continue;
            if (const std::optional<SkHit> hit = SkIntersect_SegmentTriangle(local, a, b, c))
                RecordNearestSegment(*segment, world, hit->point, hit->t);
        }
    }
    return true;
}

bool CSkGizmo_Plane::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.AnyHeader();
    in.BaseChunk(*this);
    const auto rectangle = in.Read<CSkAABB>();
    if (!in.Ok())
        return false;
    SetRectangle(rectangle.min, rectangle.max);
    return true;
}

bool CSkGizmo_Plane::SerializeTo(ISkStream& stream) const
{
    static_assert(sizeof(CSkAABB) == 24);
    return SkChunkWriter(stream).Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_rectangle).Ok();
}

// ---- Mover

CSkGizmo_Mover::CSkGizmo_Mover()
    : m_selector(SkBuiltInModel_Get(SkBuiltInModel::kSelector)),
      m_modeModels{SkBuiltInModel_Get(SkBuiltInModel::kMoveXZ), SkBuiltInModel_Get(SkBuiltInModel::kMoveY),
                   SkBuiltInModel_Get(SkBuiltInModel::kRotateY), SkBuiltInModel_Get(SkBuiltInModel::kScale)}
{
    const auto lookOnTop = [](CSkModel* model) {
        if (!model)
            return;
        if (ISkMaterial* material = model->GetMesh(0).material) {
            CSkParameterBlock& parameters = material->GetParameterBlock();
            parameters.SetParameter(skPARAMTYPE_ALPHA, 0.5f);
            parameters.SetParameter(skPARAMTYPE_TRANSLUCENT, true);
            parameters.SetParameter(skPARAMTYPE_DEPTH_TEST_MODE, 1);
        }
    };
    lookOnTop(m_selector.Get());
    for (const SkRef<CSkModel>& model : m_modeModels)
        lookOnTop(model.Get());
    if (m_selector)
        AddChild(*m_selector);
    if (m_modeModels[m_mode])
        AddChild(*m_modeModels[m_mode]);
}

bool CSkGizmo_Mover::SetMode(std::int32_t mode)
{
    if (mode < 0 || mode >= static_cast<std::int32_t>(kModeCount))
        return false;
    m_mode = mode;
    return true;
}

void CSkGizmo_Mover::SetCollisionObject(ISkObject* object)
{
    if (object)
        m_collisionObject = object;
}

bool CSkGizmo_Mover::Update(float seconds)
{
    CSkModel* current = m_modeModels[static_cast<std::size_t>(m_mode)].Get();
    if (current && current->GetParent() != this) {
        for (const SkRef<CSkModel>& model : m_modeModels) {
            if (model)
                model->DetachFromParent();
        }
        AddChild(*current);
    }
    for (CSkModel* model : {m_selector.Get(), current}) {
        if (model)
            model->SetLocalTransform(10.0f, {}, {});
    }
    return Super::Update(seconds);
}

CSkGizmo_Mover::Hits CSkGizmo_Mover::Cast(const CSkRay3& ray) const
{
    const auto distanceTo = [&](CSkModel* model) -> std::optional<float> {
        if (!model)
            return std::nullopt;
        CSkCollisionQuery_Ray_Nearest query(ray);
        query.force = true;
        model->QueryCollision(query);
        return query.hit ? std::optional(query.distance) : std::nullopt;
    };
    return {distanceTo(m_selector.Get()), distanceTo(m_modeModels[static_cast<std::size_t>(m_mode)].Get())};
}

bool CSkGizmo_Mover::HitTest(const CSkRay3& ray)
{
    const Hits hits = Cast(ray);
    return hits.SelectorWins() || (hits.ModeHit() && m_mode != kScale);
}

bool CSkGizmo_Mover::Click(const CSkRay3& ray)
{
    const Hits hits = Cast(ray);
    if (hits.SelectorWins()) {
        m_mode = m_nextMode[static_cast<std::size_t>(m_mode)];
        return false;
    }
    if (!hits.ModeHit() || m_mode == kScale)
        return false;
    m_dragRay = ray;
    return true;
}

bool CSkGizmo_Mover::DropOntoGround(CSkEntity& parent, const CSkRay3& ray)
{
    CSkCollisionQuery_Segment_Nearest query(CSkSegment3{ray.origin, ray.direction * kGroundReach});
    if (auto* entity = SkCast<CSkEntity>(m_collisionObject.Get()))
        entity->QueryCollision(query);
    else if (auto* hierarchy = SkCast<ISkCollisionHierarchy>(m_collisionObject.Get()))
        hierarchy->QueryCollision(query);
    if (query.hit)
        parent.SetTranslation(query.point);
    return true;
}

bool CSkGizmo_Mover::Drag(const CSkRay3& ray)
{
    CSkEntity* parent = GetParent();
    if (!parent)
        return false;
    if (m_mode == kMoveXZ && m_groundSnapping && m_collisionObject)
        return DropOntoGround(*parent, ray);
    if (m_mode == kScale)
        return false;

    CSkRay3 before = m_dragRay;
    CSkRay3 after = ray;
    before.Transform(GetInverseWorldTransform());
    after.Transform(GetInverseWorldTransform());
    const CSkPlane4 plane(m_mode == kMoveY ? CSkVector3::UnitZ() : CSkVector3::UnitY(), 0.0f);
    const std::optional<CSkVector3> from = HitPlane(before, plane);
    const std::optional<CSkVector3> to = HitPlane(after, plane);
    m_dragRay = ray;
    if (from && to) {
        const CSkMatrix4x4& placement = parent->GetLocalTransformMatrix();
        if (m_mode == kRotateY) {
            CSkQuaternion turn;
            turn.SetRotationArc(to->NormalizedOr({}), from->NormalizedOr({}));
            CSkVector3 axis;
            float angle = 0.0f;
            turn.GetAngleAxis(axis, angle);
            axis = placement.TransformVector(axis).NormalizedOr(CSkVector3::UnitY());
            const CSkVector3 translation = parent->GetTranslation(SkSpace::Local);
            parent->SetLocalTransform(parent->GetScale(SkSpace::Local),
                                      parent->GetRotation(SkSpace::Local) * CSkQuaternion::FromAngleAxis(axis, angle),
                                      translation);
        } else {
            const CSkVector3 moved =
                m_mode == kMoveY ? CSkVector3(0, to->y - from->y, 0) : CSkVector3(to->x - from->x, 0, to->z - from->z);
            parent->SetTranslation(parent->GetTranslation(SkSpace::Local) + placement.TransformVector(moved));
        }
    }
    return m_mode == kMoveXZ;
}
