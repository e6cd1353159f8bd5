#pragma once

#include "engine/controllers/AnimTrack.h"
#include "engine/renderer/plugins/PluginSubscriptions.h"
#include "engine/renderer/plugins/ScreenEffect.h"

/// The view under water: ripples the finished scene by an animated bump texture, for as long as it and its render
/// context both live. Main thread only.
class CSkRendererPlugin_SubmergeFX final : public ISkObject {
public:
    SK_CLASS(CSkRendererPlugin_SubmergeFX, ISkObject);
    SK_CLASS_GUID("EEB5DC55-4382-29FC-E94D-90BC0F9A1EF5");

    /// Leaves any earlier context, and takes effect with this one's next frame.
    void SetRenderContext(CSkRendererNode_RenderContext& context);
    /// Copies the names of the bump textures, which are shown in a loop.
    void SetTextureTrack(const CSkAnimTrack_String& track) { m_bumpFrames.CopyFrom(track); }
    /// From the darkest bump texel to the brightest, the picture moves by this part of its size.
    void SetStrength(float strength) { m_strength = strength; }

private:
    void OnContextPrepare(CSkRendererNode_RenderContext& context);
    /// Advances the animation. Null without frames, and when the file is missing.
    SkRef<ISkTexture> NextBumpTexture();

    CSkAnimTrack_String m_bumpFrames;
    float m_strength = 0.05f;
    std::uint32_t m_lastTick = 0;
    float m_time = 0.0f;
    SkScreenEffect m_effect;
    SkPluginSubscriptions m_subscriptions;
};
