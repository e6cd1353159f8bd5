#include "engine/effects/Decal.h"

#include "engine/collision/CollisionQuery.h"
#include "engine/core/ObjectFactory.h"
#include "engine/effects/EffectMeshes.h"
#include "engine/renderer/Camera.h"
#include "engine/resources/DynamicMesh.h"
#include "engine/resources/Material.h"
#include "engine/resources/MorphTarget.h"
#include "engine/shaders/ShaderModes.h"

#include <algorithm>
#include <cmath>

SK_OBJECT_MODULE(CSkObjectModule_Entity_Decal, CSkEntity_Decal);

namespace {

constexpr std::uint32_t kVertexCapacity = 3 * CSkEntity_Decal::kMaxTriangles;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
/// Walls, cliffs and ceilings take no decal.
constexpr float kMinimumNormalY = 0.2f;
/// Water and passable sheets take none either.
constexpr std::uint32_t kExcludedSurfaces = 0xA00000;

} // namespace

CSkEntity_Decal::CSkEntity_Decal()
    : m_mesh(SkEffect_MakeDynamicMesh(SkPrimitiveKind::TriangleList, kVertexCapacity, kMaxTriangles, true)),
      m_material(SkEffect_MakeMaterial("skSHADER_FX_DECAL"))
{
    const std::span<std::uint16_t> indices = m_mesh->GetTopology()->GetIndices();
    for (std::size_t index = 0; index < indices.size(); ++index)
        indices[index] = static_cast<std::uint16_t>(index);
    std::ranges::fill(m_mesh->GetMorphTarget(0)->GetDiffuse(), kWhite);

    CSkParameterBlock& parameters = m_material->GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_TRANSLUCENT, true);
    parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_MODE, skALPHATEST_GREATER);
    parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_REFERENCE, 0);

    GetCameraEvent().RegisterHandler(GetGUID(), [this](SkCameraEventArgs& args) { OnCamera(args); });
    GetDecalEvent().RegisterHandler(GetGUID(), [this](SkDecalEventArgs& args) { RebuildMesh(args.receivers); });
}

CSkEntity_Decal::~CSkEntity_Decal() = default;

void CSkEntity_Decal::CopyTo(CSkEntity_Decal&) {}

bool CSkEntity_Decal::SerializeFrom(ISkStream& stream)
{
    return SkEffectEntity_SerializeFrom(*this, stream);
}

bool CSkEntity_Decal::SerializeTo(ISkStream& stream) const
{
    return SkEffectEntity_SerializeTo(*this, stream);
}

std::size_t CSkEntity_Decal::GetNumMeshes() const
{
    // At no size the projection squeezes the whole texture into its middle texel, which would cover every
    // gathered triangle: such a decal (its controller's way of hiding it) is not drawn.
    if (m_size * GetScale(SkSpace::World) == 0.0f)
        return 0;
    return m_material->BindTextures(true) ? 1 : 0;
}

SkMeshPair CSkEntity_Decal::GetMesh(std::size_t index)
{
    if (index != 0)
        return {};
    return {m_mesh.Get(), m_material.Get()};
}

void CSkEntity_Decal::SetProjection(const ProjectionFrame& frame, float uOffset, float vOffset)
{
    m_frame = frame;
    m_uOffset = uOffset;
    m_vOffset = vOffset;
}

void CSkEntity_Decal::OnCamera(const SkCameraEventArgs& args)
{
    if (args.camera)
        m_cameraMatrix = GetWorldTransformMatrix() * args.camera->GetView();
}

void CSkEntity_Decal::RebuildMesh(std::span<CSkEntity* const> receivers)
{
    const float radius = std::min(GetScale(SkSpace::World) * m_size, static_cast<float>(kMaxRadius));
    m_current = {GetTranslation(SkSpace::World), radius};
    if (m_current.IsInside(m_cached))
        return;

    m_cached = {m_current.center, radius + kRebuildMargin};
    m_current = m_cached;
    std::uint32_t vertexCount = 0;
    for (CSkEntity* receiver : receivers) {
        if (receiver)
            vertexCount = Gather(*receiver, vertexCount);
    }
    SkEffect_CommitMesh(*m_mesh, vertexCount, vertexCount / 3);
    SetLocalBounds({{}, m_size});
}

std::uint32_t CSkEntity_Decal::Gather(CSkEntity& receiver, std::uint32_t vertexCount)
{
    const float reach = m_cached.radius;
    CSkCollisionQuery_OBB_TriEnum query(CSkOBB{
        m_cached.center, {CSkVector3::UnitX(), CSkVector3::UnitY(), CSkVector3::UnitZ()}, {reach, reach, reach}});
    query.excludeMask = kExcludedSurfaces;
    query.force = true;
    receiver.QueryCollision(query);

    const std::span<CSkVector3> positions = m_mesh->GetMorphTarget(0)->GetPositions();
    const std::size_t room = std::min<std::size_t>(kVertexCapacity - vertexCount, query.vertices.size());
    const std::size_t triangles = std::min((room + 2) / 3, query.normals.size());
    for (std::size_t triangle = 0; triangle < triangles && vertexCount + 3 <= kVertexCapacity; ++triangle) {
        const CSkVector3* corners = &query.vertices[3 * triangle];
        // A scaled receiver's normals are as long as its scale: the steepness is that of their direction.
        if (3 * triangle + 3 > query.vertices.size() ||
            query.normals[triangle].NormalizedOr(CSkVector3::UnitY()).y <= kMinimumNormalY)
            continue;
        const float middleY = (corners[0].y + corners[1].y + corners[2].y) / 3.0f;
        if (std::fabs(middleY - m_cached.center.y) > kVerticalTolerance)
            continue;
        std::copy_n(corners, 3, positions.begin() + vertexCount);
        vertexCount += 3;
    }
    return vertexCount;
}

bool CSkEntity_Decal::Update(float seconds)
{
    Super::Update(seconds);

    const CSkMatrix4x4 orientation =
        m_orientationMode == kModeFacesCamera
            ? SkMath_RotationTowardAboutAxis(m_cameraMatrix, CSkVector3::UnitY(), CSkVector3::UnitZ()).GetInverse()
            : m_orientation;
    const float size = 2.0f * m_size * GetScale(SkSpace::World);
    m_textureMatrix =
        SkDecal_BuildProjectionMatrix(m_frame, GetTranslation(SkSpace::World), orientation, size, m_uOffset, m_vOffset);
    m_material->GetParameterBlock().SetParameter(skPARAMTYPE_UV_TRANSFORM, &m_textureMatrix);
    return true;
}

CSkMatrix4x4 SkDecal_BuildProjectionMatrix(const CSkEntity_Decal::ProjectionFrame& frame, const CSkVector3& p,
                                           const CSkMatrix4x4& orientation, float size, float uOffset, float vOffset)
{
    CSkMatrix4x4 toDecal = CSkMatrix4x4::Identity();
    toDecal.SetTranslation(-p);
    const CSkMatrix4x4 projection = SkMath_MatrixFromRows(
        {frame[0], frame[1], frame[2]}, {frame[3], frame[4], frame[5]}, {frame[6], frame[7], frame[8]});
    // A decal of no size is not drawn; its matrix is kept finite.
    const float inverseSize = size != 0.0f ? 1.0f / size : 0.0f;
    CSkMatrix4x4 matrix = toDecal * orientation * projection;
    matrix.PostScale({inverseSize, inverseSize, 1.0f});
    matrix.Translate({uOffset, vOffset, 0.0f});
    return matrix;
}
