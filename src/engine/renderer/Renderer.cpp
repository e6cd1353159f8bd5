#include "engine/renderer/Renderer.h"

#include "engine/core/FunctionScheduler.h"
#include "engine/renderer/SceneLights.h"
#include "engine/renderer/SkinCache.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextureProxy.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderModes.h"

#include <cstring>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kGrey = 0xFF999999;
constexpr std::uint32_t kTransparent = 0;
constexpr std::uint32_t kPatternSize = 128;

constexpr SkParameter kDefaultParameters[] = {
    {skPARAMTYPE_ALPHA, 1.0f},
    {skPARAMTYPE_DIFFUSE_COLOR, kWhite},
    {skPARAMTYPE_SELF_ILLUMINATION, 0.0f},
    {skPARAMTYPE_TWO_SIDED, 0},
    {skPARAMTYPE_RESERVED_SWITCH, 0},
    {skPARAMTYPE_WIREFRAME, 0},
    {skPARAMTYPE_ALPHA_TEST_MODE, skALPHATEST_GREATER},
    {skPARAMTYPE_ALPHA_TEST_REFERENCE, 150},
    {skPARAMTYPE_BLEND_MODE, skBLENDMODE_DEFAULT},
    {skPARAMTYPE_FOG_START, 100.0f},
    {skPARAMTYPE_FOG_END, 1500.0f},
    {skPARAMTYPE_CULL_CLOCKWISE, 0},
};

/// A square with a border of one texel, which the resource manager keeps for good.
SkRef<ISkTexture> MakeSystemTexture(std::string_view name, std::uint32_t size, std::uint32_t border,
                                    std::uint32_t inside)
{
    const auto texture = SkNew<CSkTexture_Proxy>();
    texture->Allocate(size, size, 1, SkSurfaceFormat::A8R8G8B8);
    texture->SetTextureName(name);

    const SkLockedLevel level = texture->Lock(0);
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            const bool onBorder = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            std::memcpy(level.bits + y * level.rowPitch + x * sizeof border, onBorder ? &border : &inside,
                        sizeof border);
        }
    }
    texture->Unlock(0);

    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (resources && resources->AddTexture(texture.Get())) {
        resources->SetTextureEvictable(texture.Get(), false);
        resources->SetTexturePersistent(texture.Get(), true);
    }
    return texture;
}

} // namespace

CSkRenderer::CSkRenderer()
    : m_nullTexture(MakeSystemTexture(SkSystemTexture::kNull, 1, kWhite, kWhite)),
      m_blackTexture(MakeSystemTexture(SkSystemTexture::kBlack, 1, kTransparent, kTransparent)),
      m_clampTexture(MakeSystemTexture(SkSystemTexture::kClamp, kPatternSize, kTransparent, kWhite)),
      m_gridTexture(MakeSystemTexture(SkSystemTexture::kGrid, kPatternSize, kWhite, kGrey)),
      m_root(SkNew<CSkRendererNode>()), m_skinCache(SkNew<CSkSkinCache>()), m_lights(std::make_unique<SkSceneLights>())
{
    s_instance = this;
    m_root->SetObjectName("Root Renderer Node");
    for (const auto& [type, value] : kDefaultParameters)
        m_parameters.SetParameter(type, value);
    CSkUtility_FunctionScheduler::ScheduleFunction(GetGUID(), 0, nullptr, [this](void*) { EvictLighting(); });
}

CSkRenderer::~CSkRenderer()
{
    CSkUtility_FunctionScheduler::ScheduleFunction(GetGUID(), 0, nullptr, nullptr);
    if (s_instance == this)
        s_instance = nullptr;
}

void CSkRenderer::BeginFrame()
{
    if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance()) {
        resources->RecycleTemporaryRenderTargets();
        resources->AdvanceAtlasFrame();
    }
    m_skinCache->Purge();
    m_root->Begin();
    ++m_frameCounter;
}

void CSkRenderer::EndFrame()
{
    m_root->ExecuteFrame();
    m_root->End();
    m_root->RemoveTransientNodes();
}

void CSkRenderer::AttachNode(CSkRendererNode& node)
{
    node.SetRenderer(this);
    m_root->AddChild(node);
}

ISkTexture& CSkRenderer::GetFallbackTexture(std::int32_t channel) const
{
    switch (channel) {
    case SkTextureChannel::kGloss:
    case SkTextureChannel::kGlow: return *m_blackTexture;
    case SkTextureChannel::kClampMask: return *m_clampTexture;
    default: return *m_nullTexture;
    }
}

void CSkRenderer::CollectLights(CSkEntity& root)
{
    m_lights->Collect(root);
}

const SkEntityLighting& CSkRenderer::GetEntityLighting(const CSkGUID& entity, const CSkMatrix4x4& worldToEntity,
                                                       const CSkVector3& position)
{
    SkEntityLighting& lighting = m_lights->Touch(entity, m_frameCounter);
    if (std::exchange(lighting.computedFrame, m_frameCounter) != m_frameCounter) {
        lighting.sunColor = sunColor;
        lighting.sunDirection = worldToEntity.TransformVector(sunDirection);
        m_lights->Compute(lighting, worldToEntity, position);
    }
    return lighting;
}

void CSkRenderer::EvictLighting()
{
    m_lights->Evict();
}
