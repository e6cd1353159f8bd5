#include "support/device/OffscreenEngine.h"

#include <cstring>
#include <stdexcept>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(what);
}

template <class Buffer>
SkRef<Buffer> Filled(SkRef<Buffer> buffer, std::span<const std::byte> bytes)
{
    void* memory = buffer ? buffer->Lock() : nullptr;
    Require(memory, "cannot fill a buffer");
    std::memcpy(memory, bytes.data(), bytes.size());
    buffer->Unlock();
    return buffer;
}

} // namespace

OffscreenEngine::OffscreenEngine(std::uint32_t width, std::uint32_t height) : m_engine(SkNew<CSkEngineD3D>())
{
    platform::Window* const noWindow = nullptr;
    if (m_engine->Initialize(noWindow) && m_engine->Enumerate() && m_engine->ChooseInitialSettings())
        m_swapChain = m_engine->CreateSwapChain(width, height, noWindow);
    Require(m_swapChain.Get(), "cannot start the graphics device");
    Clear();
}

void OffscreenEngine::Clear(gfx::Color color)
{
    EXPECT_TRUE(m_engine->Clear(gfx::kClearTarget | gfx::kClearDepth | gfx::kClearStencil, color, 1, 0));
}

Picture OffscreenEngine::Read() const
{
    return Picture(Device());
}

Picture OffscreenEngine::Read(ISkTexture& texture, std::uint32_t level)
{
    const SkLockedLevel locked = texture.Lock(level);
    Require(locked.bits, "cannot read a texture");
    Picture picture(gfx::DecodePixels(texture.GetSurfaceFormat(), locked.bits, locked.rowPitch,
                                      texture.GetLevelWidth(level), texture.GetLevelHeight(level)));
    texture.Unlock(level);
    return picture;
}

SkRef<ISkTexture> OffscreenEngine::MakeTexture(const gfx::Image& image)
{
    SkRef<ISkTexture> texture =
        m_engine->CreateTexture(image.width, image.height, 1, SkSurfaceFormat::A8R8G8B8, SkResourcePool::Managed);
    const SkLockedLevel locked = texture ? texture->Lock(0) : SkLockedLevel{};
    Require(locked.bits, "cannot fill a texture");
    gfx::EncodePixels(image, SkSurfaceFormat::A8R8G8B8, locked.bits, locked.rowPitch);
    texture->Unlock(0);
    return texture;
}

SkRef<ISkIndexBuffer> OffscreenEngine::MakeIndexBuffer(std::span<const std::uint16_t> indices)
{
    return Filled(m_engine->CreateStaticIndexBuffer(static_cast<std::uint32_t>(indices.size_bytes())),
                  std::as_bytes(indices));
}

SkRef<ISkVertexBuffer> OffscreenEngine::MakeVertexBufferOfBytes(std::span<const std::byte> bytes)
{
    return Filled(m_engine->CreateStaticVertexBuffer(static_cast<std::uint32_t>(bytes.size())), bytes);
}
