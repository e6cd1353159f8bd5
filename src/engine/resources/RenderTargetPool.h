#pragma once

#include "engine/device/Texture.h"

#include <vector>

/// Render targets of one size and format that are lent for a frame. Main thread only.
class SkRenderTargetPool {
public:
    SkRenderTargetPool(std::uint32_t width, std::uint32_t height, SkSurfaceFormat format)
        : m_width(width), m_height(height), m_format(format)
    {}

    bool Matches(std::uint32_t width, std::uint32_t height, SkSurfaceFormat format) const
    {
        return width == m_width && height == m_height && format == m_format;
    }

    /// The one that was taken back last, or else a new one. Null when the engine cannot make it.
    ISkTexture* Lend(ISkEngine& engine);
    /// Takes back all that are lent.
    void Recycle();

private:
    std::uint32_t m_width;
    std::uint32_t m_height;
    SkSurfaceFormat m_format;
    std::vector<SkRef<ISkTexture>> m_free;
    std::vector<SkRef<ISkTexture>> m_inUse;
};
