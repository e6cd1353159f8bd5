#include "engine/effects/GizmoBox.h"

#include "engine/collision/CollisionQuery.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/math/Intersect.h"
#include "engine/math/Matrix4x4.h"
#include "engine/renderer/Camera.h"
#include "engine/resources/DynamicMesh.h"
#include "engine/resources/Material.h"
#include "engine/resources/MeshTopology.h"
#include "engine/resources/MorphTarget.h"

SK_OBJECT_MODULE(CSkObjectModule_Gizmo_Box, CSkGizmo_Box);

namespace {

constexpr std::int32_t kVersion = 1;
constexpr std::uint32_t kEdgeColor = 0xFF808080;
constexpr std::uint32_t kHighlightColor = 0xFFFFFFFF;
constexpr std::uint32_t kFaceColor = 0x80808080;
constexpr float kFlatRay = 0.05f;
constexpr float kCapsuleShare = 0.25f;
constexpr float kScreenSize = 0.05f;

using Signs = std::array<CSkVector3, CSkGizmo_Box::kEdges>;

/// The ends of each edge, in half-extents.
constexpr std::array<std::array<CSkVector3, 2>, CSkGizmo_Box::kEdges> kEdgeEnds = {{
    {{{-1, -1, -1}, {1, -1, -1}}},
    {{{1, -1, -1}, {1, 1, -1}}},
    {{{-1, 1, -1}, {1, 1, -1}}},
    {{{-1, -1, -1}, {-1, 1, -1}}},
    {{{-1, -1, 1}, {1, -1, 1}}},
    {{{1, -1, 1}, {1, 1, 1}}},
    {{{-1, 1, 1}, {1, 1, 1}}},
    {{{-1, -1, 1}, {-1, 1, 1}}},
    {{{-1, -1, -1}, {-1, -1, 1}}},
    {{{1, -1, -1}, {1, -1, 1}}},
    {{{1, 1, -1}, {1, 1, 1}}},
    {{{-1, 1, -1}, {-1, 1, 1}}},
}};

/// Which half-extents a dragged edge changes, and which way, by drag mode. Modes 0 and 3 drag nothing.
constexpr Signs kVerticalSigns = {{{0, -1, 0},
                                   {0, 0, 0},
                                   {0, 1, 0},
                                   {0, 0, 0},
                                   {0, -1, 0},
                                   {0, 0, 0},
                                   {0, 1, 0},
                                   {0, 0, 0},
                                   {0, -1, 0},
                                   {0, -1, 0},
                                   {0, 1, 0},
                                   {0, 1, 0}}};
constexpr Signs kHorizontalSigns = {{{0, -1, -1},
                                     {1, 0, -1},
                                     {0, 1, -1},
                                     {-1, 0, -1},
                                     {0, -1, 1},
                                     {1, 0, 1},
                                     {0, 1, 1},
                                     {-1, 0, 1},
                                     {-1, -1, 0},
                                     {1, -1, 0},
                                     {1, 1, 0},
                                     {-1, 1, 0}}};

constexpr std::array<CSkVector3, 8> kCorners = {
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}};
constexpr std::array<std::uint16_t, 36> kFaceIndices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                                        2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7, 1, 2, 6, 1, 6, 5};

CSkVector3 Times(const CSkVector3& a, const CSkVector3& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

SkRef<CSkMaterial> MakeMaterial()
{
    auto material = SkNew<CSkMaterial>();
    material->SetProperty(SkMaterialProperty::kMaterialType, SkPropertyValue("Standard Material"));
    CSkParameterBlock& parameters = material->GetParameterBlock();
    parameters.SetParameter(static_cast<SkParameterType>(72), std::int32_t{1});
    parameters.SetParameter(static_cast<SkParameterType>(64), std::int32_t{0});
    parameters.SetParameter(static_cast<SkParameterType>(65), std::int32_t{0});
    parameters.SetParameter(static_cast<SkParameterType>(79), std::uint32_t{0xFFFFFF});
    parameters.SetParameter(static_cast<SkParameterType>(60), 1.0f);
    parameters.SetParameter(static_cast<SkParameterType>(73), std::int32_t{1});
    return material;
}

SkRef<CSkDynamicMesh> MakeMesh(SkPrimitiveKind kind, std::uint32_t vertices, std::uint32_t primitives)
{
    auto mesh = SkNew<CSkDynamicMesh>();
    mesh->Initialize(kind, vertices, primitives, SkVertexFlags::kPositions | SkVertexFlags::kDiffuse);
    return mesh;
}

/// Where a ray comes nearest a segment, as the distance along the ray, when it passes within the radius.
std::optional<float> RayCapsuleDistance(const CSkRay3& ray, const CSkVector3& start, const CSkVector3& direction,
                                        float radius)
{
    const CSkVector3 offset = ray.origin - start;
    const float a = ray.direction.Dot(ray.direction);
    const float b = ray.direction.Dot(direction);
    const float c = direction.Dot(direction);
    const float d = ray.direction.Dot(offset);
    const float e = direction.Dot(offset);
    const float denominator = a * c - b * b;
    float along = denominator > 1e-12f ? std::clamp((a * e - b * d) / denominator, 0.0f, 1.0f) : 0.0f;
    float t = a > 1e-12f ? std::max((b * along - d) / a, 0.0f) : 0.0f;
    if (c > 1e-12f)
        along = std::clamp((direction.Dot(ray.PointAt(t) - start)) / c, 0.0f, 1.0f);
    const CSkVector3 gap = ray.PointAt(t) - (start + direction * along);
    if (gap.Dot(gap) > radius * radius)
        return std::nullopt;
    return t;
}

} // namespace

CSkGizmo_Box::CSkGizmo_Box()
    : m_edgeMesh(MakeMesh(SkPrimitiveKind::LineList, 2 * kEdges, kEdges)), m_edgeMaterial(MakeMaterial()),
      m_faceMesh(MakeMesh(SkPrimitiveKind::TriangleList, 8, 12)), m_faceMaterial(MakeMaterial())
{
    m_box.SetFromAABB({{-1, -1, -1}, {1, 1, 1}});
    GetCameraEvent().RegisterHandler(GetGUID(), [this](const SkCameraEventArgs& args) {
        OnCamera(args);
        return true;
    });
    RebuildMeshes();
}

CSkGizmo_Box::~CSkGizmo_Box()
{
    GetCameraEvent().UnregisterHandler(GetGUID());
}

bool CSkGizmo_Box::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.AnyHeader();
    in.BaseChunk(*this);
    const CSkOBB box = in.Read<CSkOBB>();
    if (!in.Ok())
        return false;
    m_box = box;
    BakeBoxTransform();
    RebuildMeshes();
    return true;
}

bool CSkGizmo_Box::SerializeTo(ISkStream& stream) const
{
    return SkChunkWriter(stream).Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_box).Ok();
}

void CSkGizmo_Box::SetBox(const CSkOBB& box)
{
    m_box = box;
    BakeBoxTransform();
    RebuildMeshes();
}

void CSkGizmo_Box::BakeBoxTransform()
{
    CSkMatrix4x4 placement = CSkMatrix4x4::Identity();
    for (std::size_t axis = 0; axis < 3; ++axis)
        placement.SetRow(axis, m_box.axes[axis]);
    placement.SetTranslation(m_box.center);
    Transform(placement, SkTransformMode::OwnAxes);
    m_box.axes = {CSkVector3(1, 0, 0), CSkVector3(0, 1, 0), CSkVector3(0, 0, 1)};
    m_box.center = {};
}

std::array<CSkVector3, 2> CSkGizmo_Box::EdgeEnds(std::size_t edge) const
{
    return {Times(kEdgeEnds[edge][0], m_box.halfExtents), Times(kEdgeEnds[edge][1], m_box.halfExtents)};
}

void CSkGizmo_Box::RebuildMeshes()
{
    ISkMorphTarget& edges = *m_edgeMesh->GetMorphTarget(0);
    for (std::size_t edge = 0; edge < kEdges; ++edge) {
        const std::array<CSkVector3, 2> ends = EdgeEnds(edge);
        const std::uint32_t color = static_cast<std::int32_t>(edge) == m_highlighted ? kHighlightColor : kEdgeColor;
        for (std::size_t end = 0; end < 2; ++end) {
            edges.GetPositions()[2 * edge + end] = ends[end];
            edges.GetDiffuse()[2 * edge + end] = color;
            m_edgeMesh->GetTopology()->GetIndices()[2 * edge + end] = static_cast<std::uint16_t>(2 * edge + end);
        }
    }
    m_edgeMesh->GetTopology()->IncrementRevision();
    m_edgeMesh->IncrementRevision();
    m_edgeMesh->UpdateBounds();
    SetLocalBounds(m_edgeMesh->GetBounds());

    ISkMorphTarget& faces = *m_faceMesh->GetMorphTarget(0);
    for (std::size_t corner = 0; corner < kCorners.size(); ++corner) {
        faces.GetPositions()[corner] = Times(kCorners[corner], m_box.halfExtents);
        faces.GetDiffuse()[corner] = kFaceColor;
    }
    std::ranges::copy(kFaceIndices, m_faceMesh->GetTopology()->GetIndices().begin());
    m_faceMesh->GetTopology()->IncrementRevision();
    m_faceMesh->IncrementRevision();
    m_faceMesh->UpdateBounds();
}

bool CSkGizmo_Box::Update(float seconds)
{
    CSkEntity::Update(seconds);
    return true;
}

SkMeshPair CSkGizmo_Box::GetMesh(std::size_t index)
{
    if (index == 0)
        return {m_edgeMesh.Get(), m_edgeMaterial.Get()};
    if (index == 1)
        return {m_faceMesh.Get(), m_faceMaterial.Get()};
    return {};
}

bool CSkGizmo_Box::QueryCollision(CSkCollisionQuery& query)
{
    if (!AcceptsQuery(query))
        return true;
    const CSkMatrix4x4& world = GetWorldTransformMatrix();
    const CSkMatrix4x4& inverse = GetInverseWorldTransform();
    const CSkAABB box{-m_box.halfExtents, m_box.halfExtents};
    if (auto* nearest = query.As<CSkCollisionQuery_Ray_Nearest>()) {
        CSkRay3 local = nearest->ray;
        if (const std::optional<SkHit> hit = SkIntersect_RayAABBPoint(local.Transform(inverse), box)) {
            const CSkVector3 point = world.TransformPoint(hit->point);
            const float distance = (point - nearest->ray.origin).Magnitude();
            if (distance < nearest->distance) {
                nearest->hit = true;
                nearest->distance = distance;
                nearest->point = point;
            }
        }
    } else if (auto* test = query.As<CSkCollisionQuery_Segment_HitTest>()) {
        CSkSegment3 local = test->segment;
        if (SkIntersect_SegmentAABBPoint(local.Transform(inverse), box))
            test->hit = true;
    } else if (auto* segment = query.As<CSkCollisionQuery_Segment_Nearest>()) {
        CSkSegment3 local = segment->segment;
        if (const std::optional<SkHit> hit = SkIntersect_SegmentAABBPoint(local.Transform(inverse), box);
            hit && hit->t < segment->parameter) {
            segment->hit = true;
            segment->parameter = hit->t;
            segment->point = world.TransformPoint(hit->point);
        }
    }
    return true;
}

bool CSkGizmo_Box::SetMode(std::int32_t mode)
{
    m_mode = mode;
    return true;
}

void CSkGizmo_Box::OnCamera(const SkCameraEventArgs& args)
{
    if (!args.camera)
        return;
    const CSkVector3 offset = GetTranslation(SkSpace::World);
    const CSkMatrix4x4& view = args.camera->GetView();
    const CSkMatrix4x4& projection = args.camera->GetProjection();
    for (std::size_t edge = 0; edge < kEdges; ++edge) {
        const Capsule& capsule = m_capsules[edge];
        float smallest = FLT_MAX;
        for (const CSkVector3& end : {capsule.start, capsule.start + capsule.direction}) {
            const CSkVector3 inView = view.TransformPoint(end + offset);
            const CSkVector3 a = projection.TransformPointProjective(inView);
            const CSkVector3 b = projection.TransformPointProjective(inView + CSkVector3(1, 0, 0));
            smallest = std::min(smallest, (b - a).Magnitude());
        }
        m_pickRadii[edge] = smallest > 0.00001f ? kScreenSize / smallest : 0.0f;
    }
}

void CSkGizmo_Box::BuildCapsules()
{
    for (std::size_t edge = 0; edge < kEdges; ++edge) {
        const std::array<CSkVector3, 2> ends = EdgeEnds(edge);
        m_capsules[edge] = {ends[0], ends[1] - ends[0], m_pickRadii[edge] * kCapsuleShare};
    }
}

std::int32_t CSkGizmo_Box::PickEdge(const CSkRay3& ray) const
{
    CSkRay3 local = ray;
    local.Transform(GetInverseWorldTransform());
    std::int32_t best = kNoEdge;
    float nearest = FLT_MAX;
    for (std::size_t edge = 0; edge < kEdges; ++edge) {
        const Capsule& capsule = m_capsules[edge];
        const std::optional<float> t = RayCapsuleDistance(local, capsule.start, capsule.direction, capsule.radius);
        if (t && *t < nearest) {
            nearest = *t;
            best = static_cast<std::int32_t>(edge);
        }
    }
    return best;
}

bool CSkGizmo_Box::Hover(const CSkRay3& ray)
{
    BuildCapsules();
    const std::int32_t edge = PickEdge(ray);
    if (edge != m_highlighted) {
        m_highlighted = edge;
        RebuildMeshes();
    }
    return true;
}

bool CSkGizmo_Box::BeginDrag(const CSkRay3& ray)
{
    BuildCapsules();
    m_picked = PickEdge(ray);
    m_lastRay = ray;
    return m_picked != kNoEdge;
}

void CSkGizmo_Box::EndHover()
{
    if (m_highlighted == kNoEdge)
        return;
    m_highlighted = kNoEdge;
    RebuildMeshes();
}

std::optional<CSkVector3> CSkGizmo_Box::GetDragDelta(const CSkRay3& ray) const
{
    const Signs* signs = m_mode == kVerticalDrag     ? &kVerticalSigns
                         : m_mode == kHorizontalDrag ? &kHorizontalSigns
                                                     : nullptr;
    if (!signs || m_picked == kNoEdge)
        return std::nullopt;
    const CSkVector3 normal = m_mode == kVerticalDrag ? CSkVector3(0, 0, 1) : CSkVector3(0, 1, 0);
    const CSkPlane4 plane(normal, 0.0f);
    CSkRay3 last = m_lastRay;
    CSkRay3 next = ray;
    last.Transform(GetInverseWorldTransform());
    next.Transform(GetInverseWorldTransform());
    if (std::abs(next.direction.Normalized().y) <= kFlatRay)
        return std::nullopt;
    const std::optional<SkHit> from = SkIntersect_RayPlane(last, plane);
    const std::optional<SkHit> to = SkIntersect_RayPlane(next, plane);
    if (!from || !to)
        return std::nullopt;
    return Times(to->point - from->point, (*signs)[static_cast<std::size_t>(m_picked)]);
}

bool CSkGizmo_Box::Drag(const CSkRay3& ray)
{
    const std::optional<CSkVector3> delta = GetDragDelta(ray);
    if (!delta)
        return false;
    m_dragDelta = *delta;
    const CSkVector3 half = *delta * 0.5f;
    m_lastRay = ray;
    const CSkVector3 sign =
        (m_mode == kVerticalDrag ? kVerticalSigns : kHorizontalSigns)[static_cast<std::size_t>(m_picked)];
    const CSkVector3 move = Times(sign, half);
    m_box.center += m_box.axes[0] * move.x + m_box.axes[1] * move.y + m_box.axes[2] * move.z;
    const CSkVector3 grown = m_box.halfExtents + half;
    m_box.halfExtents = {std::abs(grown.x), std::abs(grown.y), std::abs(grown.z)};
    BakeBoxTransform();
    RebuildMeshes();
    return true;
}
