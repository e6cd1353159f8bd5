#pragma once

#include "engine/device/EngineResource.h"

struct CSkMatrix4x4;
class ISkTexture;
class ISkViewport;

/// A rectangle of a texture, in texels: a place in an atlas to draw into and to sample from.
class ISkTextureView : public ISkEngineResource {
public:
    SK_CLASS(ISkTextureView, ISkEngineResource);

    /// Takes only a device texture. Given anything else, the view is left without one and answers false.
    virtual bool SetTexture(ISkTexture* texture) = 0;
    virtual void SetSurfaceFormat(SkSurfaceFormat format) = 0;
    virtual void SetOrigin(std::uint32_t x, std::uint32_t y) = 0;
    virtual void SetSize(std::uint32_t width, std::uint32_t height) = 0;

    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;
    virtual SkSurfaceFormat GetSurfaceFormat() const = 0;
    virtual ISkTexture* GetTexture() const = 0;

    /// The view's own viewport, set to its rectangle. Null without an owner.
    virtual ISkViewport* GetViewport() = 0;
    /// Maps texture coordinates from 0 to 1 onto the rectangle. Stays at one address.
    virtual const CSkMatrix4x4& GetTextureTransform() = 0;
};
