#pragma once

#include "engine/device/Surface.h"

/// A depth-stencil buffer, or a level of a CSkTextureD3D.
class CSkSurfaceD3D final : public ISkSurface {
public:
    SK_CLASS(CSkSurfaceD3D, ISkSurface);
    SK_CLASS_GUID(0xfd8c5893, 0xf4384506, 0xa0bf500c, 0xfb76b226);

    explicit CSkSurfaceD3D(std::shared_ptr<gfx::Surface> surface);

    /// Null while invalidated.
    gfx::Surface* GetDeviceSurface() const { return m_surface.get(); }

    SkResourcePool GetPool() const override { return m_description.pool; }
    SkSurfaceFormat GetSurfaceFormat() const override { return m_description.format; }
    std::uint32_t GetWidth() const override { return m_description.width; }
    std::uint32_t GetHeight() const override { return m_description.height; }

    SkLockedLevel Lock() override;
    bool Unlock() override;
    bool SelectAsRenderTarget(std::uint32_t index) override;
    bool SelectAsDepthStencil() override;

    void Invalidate() override { m_surface.reset(); }
    bool IsInvalidated() const override { return !m_surface; }
    /// Only a depth-stencil buffer comes back: a restored texture has new levels.
    bool Restore() override;

private:
    std::shared_ptr<gfx::Surface> m_surface;
    gfx::TextureDesc m_description;
};
