#pragma once

// Link test_device. It brings support/picture along, so any complaint of the driver fails the running test.

#include "engine/device/DeviceBuffer.h"
#include "engine/device/EngineD3D.h"
#include "engine/device/SwapChain.h"
#include "engine/device/Texture.h"
#include "support/picture/Picture.h"

#include <cstddef>
#include <span>

/// A started CSkEngineD3D that draws unseen. One at a time. Declare it before the
/// resources and shaders that are made with it. Throws when the machine cannot give one.
class OffscreenEngine {
public:
    /// The back buffer starts black, with depth 1 and stencil 0.
    explicit OffscreenEngine(std::uint32_t width = 64, std::uint32_t height = 64);

    OffscreenEngine(const OffscreenEngine&) = delete;
    OffscreenEngine& operator=(const OffscreenEngine&) = delete;

    CSkEngineD3D* Get() const { return m_engine.Get(); }
    CSkEngineD3D& operator*() const { return *m_engine; }
    CSkEngineD3D* operator->() const { return m_engine.Get(); }
    ISkSwapChain& SwapChain() const { return *m_swapChain; }
    gfx::Device& Device() const { return *m_engine->GetDevice(); }

    /// Fills the viewport with a colour, depth 1 and stencil 0.
    void Clear(gfx::Color color = 0xFF000000);

    /// What the present render target holds.
    Picture Read() const;
    /// A level of a device texture.
    static Picture Read(ISkTexture& texture, std::uint32_t level = 0);

    /// Managed A8R8G8B8 textures of one level.
    SkRef<ISkTexture> MakeTexture(const gfx::Image& image);
    SkRef<ISkTexture> MakeTexture(gfx::Color color) { return MakeTexture(gfx::Image(1, 1, color)); }

    /// Static buffers, filled from an array or a vector.
    template <class Vertices>
    SkRef<ISkVertexBuffer> MakeVertexBuffer(const Vertices& vertices)
    {
        return MakeVertexBufferOfBytes(std::as_bytes(std::span(vertices)));
    }
    SkRef<ISkIndexBuffer> MakeIndexBuffer(std::span<const std::uint16_t> indices);

private:
    SkRef<ISkVertexBuffer> MakeVertexBufferOfBytes(std::span<const std::byte> bytes);

    SkRef<CSkEngineD3D> m_engine;
    SkRef<ISkSwapChain> m_swapChain;
};
