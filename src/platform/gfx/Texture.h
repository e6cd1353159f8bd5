#pragma once

#include "platform/gfx/Format.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <memory>

namespace platform::gfx {

/// Where a resource lives. The numbers are stored in files.
enum class Pool : std::uint32_t {
    Default = 0,      ///< On the device. Its owner replaces it when the device is reset.
    Managed = 1,      ///< In system memory, and copied to the device whenever a draw needs it. Survives a reset.
    SystemMemory = 2, ///< Never drawn with: a source for Device::UpdateTexture.
    Scratch = 3,      ///< Never drawn with.
};

enum class Usage : std::uint32_t { Plain = 0, RenderTarget = 1, DepthStencil = 2 };

struct TextureDesc {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t depth = 0;  ///< Slices of a volume texture; 0 for a 2D texture.
    std::uint32_t levels = 1; ///< The chain may stop early. 0 asks for all levels down to 1 x 1.
    Format format = Format::A8R8G8B8;
    Pool pool = Pool::Managed;
    Usage usage = Usage::Plain; ///< Anything else needs a 2D texture in the default pool.
};

/// The memory of a locked level in the texture's own format, top row first; false when the lock was refused.
/// A DXT level smaller than 4 x 4 has one whole block.
struct LockedLevel {
    std::uint8_t* bits = nullptr;
    std::uint32_t rowPitch = 0;
    std::uint32_t slicePitch = 0;

    explicit operator bool() const { return bits != nullptr; }
};

/// One level of a 2D texture, a back buffer or a depth-stencil buffer. It keeps its address for as long as it lives,
/// so pointers to surfaces can be compared. Main thread only.
class Surface {
public:
    /// Describes this surface alone: its own size, and one level.
    virtual TextureDesc Desc() const = 0;

    /// As Texture::Lock. Depth surfaces cannot be locked.
    virtual LockedLevel Lock() = 0;
    virtual bool Unlock() = 0;

    /// What the surface holds now, with everything drawn so far. Empty for a depth surface.
    virtual Image Read() = 0;

protected:
    ~Surface() = default;
};

/// A 2D or volume texture with its mip levels, all zero at first. Main thread only, but the last reference to this or
/// to any other resource may be dropped on any thread, and after the device has gone.
class Texture {
public:
    virtual ~Texture() = default;

    /// `levels` is the real number of levels.
    virtual const TextureDesc& Desc() const = 0;

    /// Null for a volume texture and past the last level. The pointer keeps the whole texture alive.
    virtual std::shared_ptr<Surface> LevelSurface(std::uint32_t level) = 0;

    /// Gives a level's present contents for reading and writing, in every pool. Refused past the last level and
    /// while the level is locked. Only render targets make this wait for the device.
    virtual LockedLevel Lock(std::uint32_t level) = 0;
    virtual bool Unlock(std::uint32_t level) = 0;

    /// The most detailed level that draws use.
    virtual std::uint32_t Lod() const = 0;

    /// Limited to the last level, and ignored outside the managed pool. Answers the value before.
    virtual std::uint32_t SetLod(std::uint32_t level) = 0;

    /// Fills every lower level from level 0.
    virtual bool GenerateMips() = 0;
};

/// The width, height or depth of a mip level, given that of level 0.
constexpr std::uint32_t LevelExtent(std::uint32_t topExtent, std::uint32_t level)
{
    return level < 32 && topExtent >> level != 0 ? topExtent >> level : 1;
}

} // namespace platform::gfx
