#pragma once

#include "engine/device/EngineResource.h"

/// One picture: a level of a texture, or a depth-stencil buffer.
class ISkSurface : public ISkEngineResource {
public:
    SK_CLASS(ISkSurface, ISkEngineResource);

    virtual SkResourcePool GetPool() const = 0;
    virtual SkSurfaceFormat GetSurfaceFormat() const = 0;
    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;

    virtual SkLockedLevel Lock() = 0;
    virtual bool Unlock() = 0;

    /// Both need an owner, which a texture's levels do not have: see ISkTexture::SelectLevelAsRenderTarget.
    virtual bool SelectAsRenderTarget(std::uint32_t index) = 0;
    virtual bool SelectAsDepthStencil() = 0;
};
