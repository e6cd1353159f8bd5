#include "engine/renderer/plugins/SubmergeFX.h"

#include "engine/device/Texture.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/RenderTarget.h"
#include "engine/resources/ResourceManager.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <utility>

namespace {

/// A stall must not make the ripples jump.
constexpr std::uint32_t kMaxStepMs = 100;

} // namespace

void CSkRendererPlugin_SubmergeFX::SetRenderContext(CSkRendererNode_RenderContext& context)
{
    m_subscriptions.Clear();
    m_subscriptions.Add(context.GetBeginEvent().Subscribe([this, &context] { m_effect.Attach(context); }));
    m_subscriptions.Add(context.GetPrepareEvent().Subscribe([this, &context] { OnContextPrepare(context); }));
}

void CSkRendererPlugin_SubmergeFX::OnContextPrepare(CSkRendererNode_RenderContext& context)
{
    CSkRendererNode_UI* renderer = CSkRendererNode_UI::GetInstance();
    ISkEngineResource* screen = context.GetRenderTarget();
    const std::optional<SkTargetSize> size = SkRenderTarget_GetSize(screen);
    ISkTexture* scene = renderer && size ? SkPlugin_TakeTarget(size->width, size->height) : nullptr;
    if (!scene)
        return;

    SkScreenEffect::Recording recording(m_effect, *renderer, *screen, *scene);
    renderer->SetTexture(NextBumpTexture().Get(), false, SkTextureChannel::kDistortion);
    recording.Pass(*screen, sk2DFXTYPE_DISTORTION, *scene, 0xFFFFFFFF, SkParameter{skPARAMTYPE_FX_PARAM4, m_strength});
    renderer->SetTexture(nullptr, false, SkTextureChannel::kDistortion);
}

SkRef<ISkTexture> CSkRendererPlugin_SubmergeFX::NextBumpTexture()
{
    const std::uint32_t now = platform::TickMs();
    const std::uint32_t stepMs = std::min(now - std::exchange(m_lastTick, now), kMaxStepMs);
    const float duration = m_bumpFrames.GetDuration();
    m_time = duration > 0.0f ? std::fmod(m_time + float(stepMs) * 0.001f, duration) : 0.0f;

    const std::string& name = m_bumpFrames.GetValueAt(m_time);
    return name.empty() ? nullptr : ISkEngine_ResourceManager::GetInstance()->LoadTexture(name);
}
