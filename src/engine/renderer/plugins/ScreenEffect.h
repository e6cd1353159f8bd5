#pragma once

#include "engine/math/Rect.h"
#include "engine/renderer/ui/RendererNodeUI.h"

class CSkRendererNode_TextureCopy;

/// The nodes of an effect that reworks a finished scene: it copies the scene into a texture, and draws passes over
/// whole targets through the interface renderer. It runs after the scene and before the interface. Main thread only.
class SkScreenEffect {
public:
    /// Whatever the interface renderer draws while one of these lives becomes the effect's, and is in pixels.
    class Recording {
    public:
        Recording(SkScreenEffect& effect, CSkRendererNode_UI& renderer, ISkEngineResource& scene, ISkTexture& copy);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

        /// Stretches all of the source over all of the target.
        void Pass(ISkEngineResource& target, Sk2DEffectType type, ISkTexture& source, std::uint32_t color = 0xFFFFFFFF,
                  std::optional<SkParameter> parameter = std::nullopt);

    private:
        CSkRendererNode_UI& m_renderer;
    };

    SkScreenEffect();
    ~SkScreenEffect();

    /// Joins the graph for this frame. Effects run in the order in which they do so.
    void Attach(CSkRendererNode_RenderContext& scene);

private:
    SkRef<CSkRendererNode> m_node;
    SkRef<CSkRendererNode_TextureCopy> m_copyNode;
};

/// A render target that is good for this frame; null for an impossible size, and when the device refuses.
ISkTexture* SkPlugin_TakeTarget(std::int64_t width, std::int64_t height);
