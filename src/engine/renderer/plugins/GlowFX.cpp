#include "engine/renderer/plugins/GlowFX.h"

#include "engine/device/Texture.h"
#include "engine/renderer/RenderContext.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kSoftLayerColor = 0x40FFFFFF;
constexpr std::uint32_t kHighlightColor = 0x80FFFFFF;
constexpr SkParameter kAcross{skPARAMTYPE_FX_PARAM8, 0};
constexpr SkParameter kDown{skPARAMTYPE_FX_PARAM8, 1};

} // namespace

CSkRendererPlugin_GlowFX::CSkRendererPlugin_GlowFX()
{
    m_subscriptions.FollowSetting("glowFX:enable", m_enabled);
    m_subscriptions.FollowSetting("glowFX:texture size", m_textureSize);
    m_subscriptions.FollowSetting("glowFX:blur iterations", m_blurIterations);
}

void CSkRendererPlugin_GlowFX::RegisterHandlers(CSkRendererNode_RenderContext& context)
{
    m_subscriptions.Add(context.GetBeginEvent().Subscribe([this, &context] { m_effect.Attach(context); }));
    m_subscriptions.Add(context.GetPrepareEvent().Subscribe([this, &context] { OnContextPrepare(context); }));
}

void CSkRendererPlugin_GlowFX::OnContextPrepare(CSkRendererNode_RenderContext& context)
{
    CSkRendererNode_UI* renderer = CSkRendererNode_UI::GetInstance();
    ISkEngineResource* screen = context.GetRenderTarget();
    if (!m_enabled || !renderer || !screen)
        return;

    ISkTexture* scene = SkPlugin_TakeTarget(m_textureSize, m_textureSize);
    ISkTexture* work = SkPlugin_TakeTarget(m_textureSize, m_textureSize);
    ISkTexture* scratch = SkPlugin_TakeTarget(m_textureSize, m_textureSize);
    if (!scene || !work || !scratch)
        return;

    SkScreenEffect::Recording recording(m_effect, *renderer, *screen, *scene);
    recording.Pass(*screen, sk2DFXTYPE_BLIT_FILTER, Blur(recording, *scene, *scratch, *work), kSoftLayerColor);
    recording.Pass(*work, sk2DFXTYPE_EXPONENTIATE, *scene);
    recording.Pass(*screen, sk2DFXTYPE_BLIT_ADD, Blur(recording, *work, *scratch, *work), kHighlightColor);
}

ISkTexture& CSkRendererPlugin_GlowFX::Blur(SkScreenEffect::Recording& recording, ISkTexture& source,
                                           ISkTexture& scratch, ISkTexture& result) const
{
    ISkTexture* picture = &source;
    for (std::int32_t iteration = 0; iteration < m_blurIterations; ++iteration) {
        recording.Pass(scratch, sk2DFXTYPE_GAUSSIAN, *picture, kWhite, kAcross);
        recording.Pass(result, sk2DFXTYPE_GAUSSIAN, scratch, kWhite, kDown);
        picture = &result;
    }
    return *picture;
}
