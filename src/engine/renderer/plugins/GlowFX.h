#pragma once

#include "engine/renderer/plugins/PluginSubscriptions.h"
#include "engine/renderer/plugins/ScreenEffect.h"

/// Bloom: lays a blurred copy of the scene faintly over it, and adds its blurred highlights. Follows the settings
/// "glowFX:enable", "glowFX:texture size" and "glowFX:blur iterations". Main thread only.
class CSkRendererPlugin_GlowFX final : public ISkObject {
public:
    SK_CLASS(CSkRendererPlugin_GlowFX, ISkObject);

    CSkRendererPlugin_GlowFX();

    void RegisterHandlers(CSkRendererNode_RenderContext& context);

private:
    void OnContextPrepare(CSkRendererNode_RenderContext& context);
    /// Answers where the outcome is: in `result`, or without any iterations still in `source`.
    ISkTexture& Blur(SkScreenEffect::Recording& recording, ISkTexture& source, ISkTexture& scratch,
                     ISkTexture& result) const;

    std::int32_t m_enabled = 0;
    std::int32_t m_textureSize = 512;
    std::int32_t m_blurIterations = 4;
    SkScreenEffect m_effect;
    SkPluginSubscriptions m_subscriptions;
};
