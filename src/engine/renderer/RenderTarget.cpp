#include "engine/renderer/RenderTarget.h"

#include "engine/device/Engine.h"
#include "engine/device/SwapChain.h"
#include "engine/device/Texture.h"
#include "engine/device/Viewport.h"

std::optional<SkTargetSize> SkRenderTarget_GetSize(const ISkEngineResource* target)
{
    if (const auto* swapChain = SkCast<ISkSwapChain>(target))
        return SkTargetSize{swapChain->GetWidth(), swapChain->GetHeight()};
    if (const auto* texture = SkCast<ISkTexture>(target))
        return SkTargetSize{texture->GetLevelWidth(0), texture->GetLevelHeight(0)};
    if (const auto* surface = SkCast<ISkSurface>(target))
        return SkTargetSize{surface->GetWidth(), surface->GetHeight()};
    return std::nullopt;
}

void SkViewport_SelectAndClear(ISkEngine& engine, ISkViewport& viewport)
{
    viewport.Select();
    if (const std::uint32_t flags = viewport.GetClearFlags())
        engine.Clear(flags, viewport.GetClearColor(), viewport.GetClearDepth(), viewport.GetClearStencil());
}
