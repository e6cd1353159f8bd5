#pragma once

#include "platform/gfx/gl/Context.h"

#include <vector>

namespace platform::gfx {

class GlTexture;

/// A view of one level. It lives inside its texture.
class GlSurface final : public Surface {
public:
    GlSurface(GlTexture& texture, std::uint32_t level) : m_texture(texture), m_level(level) {}

    TextureDesc Desc() const override;
    LockedLevel Lock() override;
    bool Unlock() override;
    Image Read() override;

    /// Replaces the contents by an image of the same size.
    bool Write(const Image& image);

    GlTexture& Owner() const { return m_texture; }
    std::uint32_t Level() const { return m_level; }
    std::shared_ptr<GlSurface> Share();

    /// Render targets only: a framebuffer with this surface for its colour.
    Handle Framebuffer();

    /// Gives that framebuffer a depth-stencil surface, or none.
    void AttachDepthStencil(GlSurface* surface);

private:
    GlTexture& m_texture;
    std::uint32_t m_level;
    Object m_framebuffer;
    Handle m_attachedDepthStencil;
};

/// Plain textures of every pool keep their levels in system memory, in their own format, so a lock is exact and never
/// waits; the driver gets the changed levels when a draw first needs them. Render targets and depth surfaces exist
/// only in the driver, and a lock works on a copy.
class GlTexture final : public Texture, public Resource<GlTexture> {
public:
    /// As Device::CreateTexture.
    static std::shared_ptr<GlTexture> Create(std::shared_ptr<Context> context, TextureDesc desc);

    GlTexture(std::shared_ptr<Context> context, const TextureDesc& desc);

    const TextureDesc& Desc() const override { return m_desc; }
    std::shared_ptr<Surface> LevelSurface(std::uint32_t level) override;
    LockedLevel Lock(std::uint32_t level) override;
    bool Unlock(std::uint32_t level) override;
    std::uint32_t Lod() const override { return m_lod; }
    std::uint32_t SetLod(std::uint32_t level) override;
    bool GenerateMips() override;

    bool IsVolume() const { return m_desc.depth != 0; }
    bool IsDrawable() const { return m_desc.pool == Pool::Default || m_desc.pool == Pool::Managed; }
    TextureDesc LevelDesc(std::uint32_t level) const;
    GlSurface& SurfaceAt(std::uint32_t level) { return m_levels[level].surface; }

    Image ReadSlice(std::uint32_t level, std::uint32_t slice);
    bool WriteSlice(std::uint32_t level, std::uint32_t slice, const Image& image);

    /// Takes a level of the same size and format as it is.
    bool CopyLevel(std::uint32_t level, GlTexture& source, std::uint32_t sourceLevel);

    /// The driver's texture, brought up to date.
    Handle Resident()
    {
        if (m_stale)
            Refresh();
        return m_object.Get();
    }

private:
    struct Level {
        GlSurface surface;
        std::uint32_t width, height, slices;
        std::uint32_t rowPitch, slicePitch;
        std::vector<std::uint8_t> bytes = {};
        bool locked = false;
        bool changed = true; ///< since the driver got it

        std::size_t Size() const { return std::size_t(slicePitch) * slices; }
    };

    bool InSystemMemory() const { return m_desc.usage == Usage::Plain; }
    bool StaysCompressed() const;
    GLenum InternalFormat() const;

    void CreateObject();
    void Refresh();
    void Upload(std::uint32_t level);
    void SendPixels(std::uint32_t level, std::uint32_t slice, const void* colors);
    void NoteChange(std::uint32_t level);
    void FilterMips();

    const TextureDesc m_desc;
    Object m_object;
    std::vector<Level> m_levels;
    std::uint32_t m_lod = 0;
    std::uint32_t m_residentLod = 0;
    bool m_stale;
};

} // namespace platform::gfx
