#include "engine/effects/DecalShadow.h"

#include "engine/collision/CollisionContainer.h"
#include "engine/collision/CollisionObject.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/core/Numeric.h"
#include "engine/core/ObjectFactory.h"
#include "engine/device/Engine.h"
#include "engine/device/ShaderManager.h"
#include "engine/device/Texture.h"
#include "engine/device/TextureView.h"
#include "engine/device/Viewport.h"
#include "engine/effects/Decal.h"
#include "engine/effects/EffectMeshes.h"
#include "engine/math/Distance.h"
#include "engine/math/Intersect.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Renderer.h"
#include "engine/resources/DynamicMesh.h"
#include "engine/resources/Material.h"
#include "engine/resources/MeshTopology.h"
#include "engine/resources/MorphTarget.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TexelChain.h"
#include "engine/resources/TextureProxy.h"
#include "engine/shaders/Shader.h"

#include <algorithm>
#include <cmath>

SK_OBJECT_MODULE(CSkObjectModule_Entity_DecalShadow, CSkEntity_DecalShadow);

namespace {

constexpr std::uint32_t kVertexCapacity = 3 * CSkEntity_DecalShadow::kMaxTriangles;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kExcludedSurfaces = 0xA00000;
constexpr std::uint32_t kShadowColor = 0xFF646464;
constexpr std::int32_t kDotSize = 64;
constexpr std::size_t kReservedResults = 1024;
/// The target, depth and stencil.
constexpr std::uint32_t kClearEverything = 7;

/// u along world -x and v along +z, as for a decal.
constexpr CSkEntity_Decal::ProjectionFrame kGroundFrame = {-1, 0, 0, 0, 0, 1, 0, 1, 0};

/// From clip space to texture space: x and y from -1..1 to 0..1, with v running down.
const CSkMatrix4x4 kScaleBias = {{0.5f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.5f, 0, 1}};

/// Black, and opaque in a round spot that fades to its rim.
SkRef<ISkTexture> MakeDotTexture()
{
    const auto texture = SkNew<CSkTexture_Proxy>();
    texture->Allocate(kDotSize, kDotSize, 1, SkSurfaceFormat::A8R8G8B8);
    texture->SetTextureName(CSkEntity_DecalShadow::kDotTextureName);
    if (const SkScopedTexels texels(*texture, 0u); texels) {
        for (std::int32_t i = 0; i < kDotSize; ++i) {
            auto* row = reinterpret_cast<std::uint32_t*>(texels.bits + static_cast<std::size_t>(i) * texels.rowPitch);
            for (std::int32_t j = 0; j < kDotSize; ++j) {
                const float x = static_cast<float>(i - 32) / 31.0f;
                const float y = static_cast<float>(j - 32) / 31.0f;
                const float d = std::sqrt(x * x + y * y);
                const auto alpha = static_cast<std::uint32_t>(FloatToInt(255.0f * std::max(0.0f, 1.0f - d * d * d)));
                row[j] = alpha << 24;
            }
        }
    }
    return texture;
}

} // namespace

CSkEntity_DecalShadow::CSkEntity_DecalShadow()
    : m_lightDirection(CSkVector3(-1, -2, -1).Normalized()), m_projector(SkNew<CSkCamera>()),
      m_mesh(SkEffect_MakeDynamicMesh(SkPrimitiveKind::TriangleList, kVertexCapacity, kMaxTriangles, false)),
      m_material(SkEffect_MakeMaterial("skSHADER_FX_DECALSHADOW")),
      m_nullMaterial(SkEffect_MakeMaterial("skSHADER_NULL")), m_skinMaterial(SkEffect_MakeMaterial("skSHADER_SKIN")),
      m_silhouette(SkNew<CSkRendererNode_RenderContext>()),
      m_query(std::make_unique<CSkCollisionQuery_Sphere_TriEnum>())
{
    std::ranges::fill(m_mesh->GetMorphTarget(0)->GetDiffuse(), kWhite);
    const std::span<std::uint16_t> indices = m_mesh->GetTopology()->GetIndices();
    for (std::size_t index = 0; index < indices.size(); ++index)
        indices[index] = static_cast<std::uint16_t>(index);

    CSkParameterBlock& decal = m_material->GetParameterBlock();
    decal.SetParameter(skPARAMTYPE_ALPHA_TEST_MODE, 0);
    decal.SetParameter(skPARAMTYPE_BLEND_MODE, 0);
    decal.SetParameter(skPARAMTYPE_TRANSLUCENT, true);
    CSkParameterBlock& skin = m_skinMaterial->GetParameterBlock();
    skin.SetParameter(skPARAMTYPE_SELF_ILLUMINATION_COLOR, 0x00FFFFFFu);
    skin.SetParameter(skPARAMTYPE_SELF_ILLUMINATION, 1.0f);
    skin.SetParameter(skPARAMTYPE_FX_PARAM8, 0xFFFFFFFFu);

    GetCameraEvent().RegisterHandler(GetGUID(), [this](SkCameraEventArgs& args) { OnSubmit(args); });
    if (ISkEngine* engine = ISkEngine::GetInstance()) {
        m_view = engine->CreateTextureView();
        if (m_view) {
            // A page of the atlas holds only views of its own format, and the game makes its pages in 16 bits.
            m_view->SetSurfaceFormat(SkSurfaceFormat::X1R5G5B5);
            m_view->SetSize(kSilhouetteSize, kSilhouetteSize);
        }
    }
    LoadDotTexture();
    m_silhouette->SetObjectName("DecalShadow-Silhouette");
    m_query->vertices.reserve(kReservedResults);
    m_query->normals.reserve(kReservedResults);
    m_query->triangleFlags.reserve(kReservedResults);
}

CSkEntity_DecalShadow::~CSkEntity_DecalShadow()
{
    SetCollisionContainer(nullptr);
}

void CSkEntity_DecalShadow::LoadDotTexture()
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (resources && resources->IsTextureLoaded(kDotTextureName))
        m_dotTexture = resources->LoadTexture(kDotTextureName);
    if (m_dotTexture)
        return;
    m_dotTexture = MakeDotTexture();
    if (resources)
        resources->AddTexture(m_dotTexture.Get());
}

SkRef<ISkObject> CSkEntity_DecalShadow::Clone(ISkObject* target)
{
    if (target)
        return target;
    return SkNew<CSkEntity_DecalShadow>();
}

bool CSkEntity_DecalShadow::SerializeFrom(ISkStream& stream)
{
    return SkEffectEntity_SerializeFrom(*this, stream);
}

bool CSkEntity_DecalShadow::SerializeTo(ISkStream& stream) const
{
    return SkEffectEntity_SerializeTo(*this, stream);
}

void CSkEntity_DecalShadow::SetMode(std::int32_t mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    if (mode == kBlob)
        m_material->SetShader(CSkEngine_ShaderManager::GetShader("skSHADER_FX_DECAL"));
    else if (mode == kSilhouette)
        m_material->SetShader(CSkEngine_ShaderManager::GetShader("skSHADER_FX_DECALSHADOW"));
}

std::int32_t CSkEntity_DecalShadow::AddCaster(CSkEntity& entity, bool primary)
{
    const auto found = std::ranges::find(m_casters, &entity);
    if (found != m_casters.end())
        return static_cast<std::int32_t>(found - m_casters.begin());
    if (primary)
        m_primary = static_cast<std::int32_t>(m_casters.size());
    m_casters.push_back(&entity);
    return static_cast<std::int32_t>(m_casters.size() - 1);
}

void CSkEntity_DecalShadow::RemoveCaster(CSkEntity& entity)
{
    const auto found = std::ranges::find(m_casters, &entity);
    if (found == m_casters.end())
        return;
    const std::ptrdiff_t index = found - m_casters.begin();
    if (index == m_primary)
        m_primary = 0;
    else if (index < m_primary)
        --m_primary; // It moves down with the entries after the one removed, and stays the same caster.
    m_casters.erase(found);
}

void CSkEntity_DecalShadow::ClearCasters()
{
    m_casters.clear();
    m_primary = 0;
}

void CSkEntity_DecalShadow::SetCollisionContainer(ISkObject* container)
{
    // The sprites hand over their ground every frame; subscribing again to the same one would change nothing.
    if (container == m_container)
        return;
    m_onContainerChanged = {};
    m_onContainerDisposed = {};
    m_container = container;
    if (!container)
        return;
    if (auto* dynamic = SkCast<CSkContainer_Collision>(container)) {
        m_onContainerChanged = dynamic->GetDirtyEvent().Subscribe([this](SkCollisionDirtyArgs& args) {
            // A change in the region of the last gathering has it gathered again.
            if (SkIntersect_SphereSphere(args.sphere, m_cached))
                m_cached.radius = 0.0f;
            return true;
        });
    }
    m_onContainerDisposed = container->GetDisposeEvent().Subscribe([this] { SetCollisionContainer(nullptr); });
}

std::size_t CSkEntity_DecalShadow::GetNumMeshes() const
{
    return !m_casters.empty() && m_container && m_drawable && m_mode != kOff ? 1 : 0;
}

SkMeshPair CSkEntity_DecalShadow::GetMesh(std::size_t index)
{
    if (index != 0 || GetNumMeshes() == 0)
        return {};
    return {m_mesh.Get(), m_material.Get()};
}

bool CSkEntity_DecalShadow::Update(float seconds)
{
    Super::Update(seconds);
    GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA, 0.5f);
    GetParameterBlock().SetParameter(skPARAMTYPE_DIFFUSE_COLOR, kShadowColor);
    if (m_casters.empty() || !m_container)
        return true;

    CSkSphere casters = m_casters.front()->GetWorldBounds();
    for (std::size_t index = 1; index < m_casters.size(); ++index)
        casters.Merge(m_casters[index]->GetWorldBounds());
    if (m_primary < 0 || static_cast<std::size_t>(m_primary) >= m_casters.size())
        return true;

    const CSkVector3 anchor = m_casters[static_cast<std::size_t>(m_primary)]->GetTranslation(SkSpace::World);
    const CSkSphere candidate{anchor + m_lightDirection * m_lightOffset,
                              std::min(casters.radius + m_lightOffset, static_cast<float>(kMaxQueryRadius))};
    if (!candidate.IsInside(m_cached)) {
        m_cached = {candidate.center, candidate.radius + kQueryMargin};
        Gather(casters);
    }

    const float reach = 2.0f * casters.radius;
    m_projector->SetOrthographic(1.0f, 10000.0f, reach, reach);
    m_projector->SetPosition(casters.center - m_lightDirection * casters.radius);
    m_projector->SetTarget(casters.center);
    return true;
}

void CSkEntity_DecalShadow::Gather(const CSkSphere& casters)
{
    CSkCollisionQuery_Sphere_TriEnum& query = *m_query;
    query.sphere = m_cached;
    query.excludeMask = kExcludedSurfaces;
    query.force = true;
    query.Clear();
    if (auto* entity = SkCast<CSkEntity>(m_container))
        entity->QueryCollision(query);
    else if (auto* object = SkCast<ISkCollisionObject>(m_container))
        object->QueryCollision(query);

    // Only the ground beyond the casters as the light sees them takes the shadow.
    const std::span<CSkVector3> positions = m_mesh->GetMorphTarget(0)->GetPositions();
    const std::size_t taken = std::min<std::size_t>(query.vertices.size() / 3 * 3, kVertexCapacity);
    std::uint32_t vertexCount = 0;
    for (std::size_t first = 0; first + 3 <= taken; first += 3) {
        const CSkVector3* corners = &query.vertices[first];
        const CSkVector3 closest = SkMath_ClosestPointOnTriangle(casters.center, corners[0], corners[1], corners[2]);
        if ((closest - casters.center).Dot(m_lightDirection) <= 0.0f)
            continue;
        std::copy_n(corners, 3, positions.begin() + vertexCount);
        vertexCount += 3;
    }
    SkEffect_CommitMesh(*m_mesh, vertexCount, vertexCount / 3);
    m_mesh->SetBounds(m_cached);
    SetLocalBounds(m_cached);
    // The triangles are in world space.
    SetOption(SkEntityOption::Inheritance, skINHERIT_NONE);
}

void CSkEntity_DecalShadow::OnSubmit(const SkCameraEventArgs& args)
{
    if (m_mode == kBlob) {
        m_drawable = m_primary >= 0 && static_cast<std::size_t>(m_primary) < m_casters.size();
        if (m_drawable)
            ProjectBlob();
    } else if (m_mode == kSilhouette && !m_casters.empty() && args.context) {
        m_drawable = RenderSilhouette(*args.context);
        if (m_drawable) {
            m_projection = m_projector->GetViewProjection() * kScaleBias;
            m_adjustedProjection = m_projection * m_view->GetTextureTransform();
        } else {
            m_material->SetTexture(SkTextureChannel::kDiffuse, nullptr);
        }
    }
    CSkParameterBlock& parameters = m_material->GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_UV_TRANSFORM, &m_adjustedProjection);
    parameters.SetParameter(skPARAMTYPE_CLAMP_TRANSFORM, &m_projection);
}

void CSkEntity_DecalShadow::ProjectBlob()
{
    m_material->SetTexture(SkTextureChannel::kDiffuse, m_dotTexture.Get());
    const CSkVector3 anchor = m_casters[static_cast<std::size_t>(m_primary)]->GetTranslation(SkSpace::World);
    m_projection =
        SkDecal_BuildProjectionMatrix(kGroundFrame, anchor, CSkMatrix4x4::Identity(), m_blobSize, 0.5f, 0.5f);
    m_adjustedProjection = m_projection;
}

bool CSkEntity_DecalShadow::RenderSilhouette(CSkRendererNode_RenderContext& submitter)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    CSkRenderer* renderer = submitter.GetRenderer();
    if (!m_view || !resources || !renderer || !resources->BindToAtlas(m_view.Get()))
        return false;

    m_material->SetTexture(SkTextureChannel::kDiffuse, m_view->GetTexture());
    if (ISkViewport* viewport = m_view->GetViewport()) {
        viewport->SetClearFlags(kClearEverything);
        viewport->SetClearColor(0);
        viewport->SetClearDepth(1.0f);
        viewport->SetClearStencil(0);
    }

    CSkRendererNode_RenderContext& silhouette = *m_silhouette;
    renderer->AttachNode(silhouette);
    silhouette.SetRenderTarget(m_view.Get());
    submitter.AddDependency(silhouette, true);
    silhouette.Begin();
    silhouette.PushCamera(*m_projector);
    silhouette.PushEventlessMode();
    silhouette.PushMaterialOverride([this](ISkMaterial& material) -> ISkMaterial* {
        return material.GetSkinned() ? m_skinMaterial.Get() : m_nullMaterial.Get();
    });

    m_stack.assign(m_casters.rbegin(), m_casters.rend());
    while (!m_stack.empty()) {
        CSkEntity& entity = *m_stack.back();
        m_stack.pop_back();
        for (CSkEntity& child : entity.Children())
            m_stack.push_back(&child);
        auto* renderable = SkCast<ISkEntity_Renderable>(&entity);
        if (!renderable || entity.GetOption(SkEntityOption::CastsShadow) == 0)
            continue;
        for (std::size_t index = 0; index < renderable->GetNumMeshes(); ++index) {
            if (const SkMeshPair pair = renderable->GetMesh(index))
                silhouette.SubmitMesh(&entity, *pair.mesh, *pair.material);
        }
    }

    silhouette.PopMaterialOverride();
    silhouette.PopMode();
    return true;
}
