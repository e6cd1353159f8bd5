#pragma once

#include "engine/device/EngineResource.h"

/// A rectangle of the render target to draw in, and what to hand ISkEngine::Clear for it.
class ISkViewport : public ISkEngineResource {
public:
    SK_CLASS(ISkViewport, ISkEngineResource);

    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;
    virtual void SetRect(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height, float minZ = 0,
                         float maxZ = 1) = 0;

    virtual std::uint32_t GetClearFlags() const = 0;
    virtual void SetClearFlags(std::uint32_t flags) = 0;
    virtual gfx::Color GetClearColor() const = 0;
    virtual void SetClearColor(gfx::Color color) = 0;
    virtual float GetClearDepth() const = 0;
    virtual void SetClearDepth(float depth) = 0;
    virtual std::uint32_t GetClearStencil() const = 0;
    virtual void SetClearStencil(std::uint32_t stencil) = 0;

    /// Comes after choosing the render target, which resets the device's viewport.
    virtual bool Select() = 0;
};
