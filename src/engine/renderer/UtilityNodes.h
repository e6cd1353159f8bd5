#pragma once

// Nodes that do one thing to the device after their children have run.

#include "engine/device/Texture.h"
#include "engine/device/Viewport.h"
#include "engine/renderer/RendererNode.h"
#include "engine/renderer/ScissorRect.h"

/// Selects a viewport and clears it as that viewport says. End drops the viewport.
class CSkRendererNode_ViewportClear final : public CSkRendererNode {
public:
    SK_STREAMED_CLASS(CSkRendererNode_ViewportClear, CSkRendererNode);

    void SetViewport(ISkViewport* viewport) { m_viewport = viewport; }

    void Execute(SkExecutedNodes& executed) override;
    void End() override;

private:
    SkRef<ISkViewport> m_viewport;
};

/// Sets the scissor rectangle or, as it starts, switches scissoring off.
class CSkRendererNode_SetScissor final : public CSkRendererNode {
public:
    SK_STREAMED_CLASS(CSkRendererNode_SetScissor, CSkRendererNode);

    void SetScissorRect(const SkScissorRect& rectangle) { m_rectangle = rectangle; }

    void Execute(SkExecutedNodes& executed) override;

private:
    SkScissorRect m_rectangle;
};

/// Stretches a texture or a swap chain's back buffer over a render target, with filtering. End drops both.
class CSkRendererNode_TextureCopy final : public CSkRendererNode {
public:
    SK_STREAMED_CLASS(CSkRendererNode_TextureCopy, CSkRendererNode);

    void SetSource(ISkEngineResource* source) { m_source = source; }
    void SetDestination(ISkTexture* destination) { m_destination = destination; }

    void Execute(SkExecutedNodes& executed) override;
    void End() override;

private:
    SkRef<ISkEngineResource> m_source;
    SkRef<ISkTexture> m_destination;
};
