#pragma once

#include "engine/device/Viewport.h"
#include "platform/gfx/Device.h"

class CSkViewportD3D final : public ISkViewport {
public:
    SK_CLASS(CSkViewportD3D, ISkViewport);
    SK_CLASS_GUID(0x34de9371, 0x7d41452f, 0x9ab53449, 0x1a6d0817);

    std::uint32_t GetWidth() const override { return m_viewport.width; }
    std::uint32_t GetHeight() const override { return m_viewport.height; }
    void SetRect(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height, float minZ = 0,
                 float maxZ = 1) override;

    std::uint32_t GetClearFlags() const override { return m_clearFlags; }
    void SetClearFlags(std::uint32_t flags) override { m_clearFlags = flags; }
    gfx::Color GetClearColor() const override { return m_clearColor; }
    void SetClearColor(gfx::Color color) override { m_clearColor = color; }
    float GetClearDepth() const override { return m_clearDepth; }
    void SetClearDepth(float depth) override { m_clearDepth = depth; }
    std::uint32_t GetClearStencil() const override { return m_clearStencil; }
    void SetClearStencil(std::uint32_t stencil) override { m_clearStencil = stencil; }

    bool Select() override;

    void Invalidate() override {}
    bool IsInvalidated() const override { return false; }
    bool Restore() override { return true; }

private:
    gfx::Viewport m_viewport;
    std::uint32_t m_clearFlags = 0;
    gfx::Color m_clearColor = 0;
    float m_clearDepth = 1;
    std::uint32_t m_clearStencil = 0;
};
