#include "engine/resources/TextureData.h"

#include "engine/core/HashMap.h"
#include "engine/files/DxtCodec.h"
#include "engine/files/ImgFile.h"
#include "engine/resources/TextureProxy.h"
#include "platform/gfx/Image.h"
#include "platform/os/DebugOutput.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr std::uint32_t kBlockSide = 4;
constexpr gfx::Color kOpaque = 0xFF000000;

SkLevelShape ShapeOf(const ISkTexture& texture, std::uint32_t level)
{
    return {texture.GetLevelWidth(level), texture.GetLevelHeight(level), 1, texture.GetSurfaceFormat()};
}

SkLevelShape ShapeOf(const ISkVolumeTexture& texture, std::uint32_t level)
{
    // A volume texture on the device answers the sizes of its top level for every level.
    return {gfx::LevelExtent(texture.GetWidth(0), level), gfx::LevelExtent(texture.GetHeight(0), level),
            gfx::LevelExtent(texture.GetDepth(0), level), texture.GetSurfaceFormat()};
}

SkLevelShape ShapeOf(const ISkSurface& surface)
{
    return {surface.GetWidth(), surface.GetHeight(), 1, surface.GetSurfaceFormat()};
}

/// Whether one is a proxy that is bound to the other.
template <class Proxy, class Texture>
bool ShareTexels(Texture& first, Texture& second)
{
    const auto holderOf = [](Texture& texture) {
        const Proxy* proxy = SkCast<Proxy>(&texture);
        return proxy && proxy->GetBoundTexture() ? proxy->GetBoundTexture() : &texture;
    };
    return holderOf(first) == holderOf(second);
}

template <class Texture>
bool HaveSameLevels(const Texture& first, const Texture& second)
{
    return ShapeOf(first, 0) == ShapeOf(second, 0) && first.GetLevelCount() == second.GetLevelCount();
}

template <class Texture>
bool CopyEveryLevel(Texture& source, Texture& destination)
{
    for (std::uint32_t level = 0; level < source.GetLevelCount(); ++level) {
        const SkScopedTexels from(source, level);
        const SkScopedTexels to(destination, level);
        if (!from || !to)
            return false;
        SkLevel_Copy(ShapeOf(source, level), from, to);
    }
    return true;
}

/// Calls `transfer(bytes, count)` for every row until it answers false.
template <class Transfer>
bool TransferRows(const SkLevelShape& shape, const SkLockedLevel& texels, Transfer transfer)
{
    if (!texels)
        return false;
    const std::size_t rowBytes = shape.GetRowBytes();
    const std::size_t rowCount = rowBytes != 0 ? shape.GetRowCount() : 0;
    for (std::size_t slice = 0; slice < shape.depth; ++slice) {
        for (std::size_t row = 0; row < rowCount; ++row) {
            if (!transfer(texels.bits + slice * texels.slicePitch + row * texels.rowPitch, rowBytes))
                return false;
        }
    }
    return true;
}

bool ReadRows(const SkLevelShape& shape, const SkLockedLevel& texels, ISkStream& stream)
{
    return TransferRows(shape, texels, [&](void* row, std::size_t count) { return stream.Read(row, count) == count; });
}

bool WriteRows(const SkLevelShape& shape, const SkLockedLevel& texels, ISkStream& stream)
{
    return TransferRows(shape, texels, [&](const void* row, std::size_t count) {
        return stream.Write(row, count) == SkStreamResult::Ok;
    });
}

/// Copies from tightly packed rows in which a partial block counts as a whole one, as files and the encoder have them.
bool FillLevel(ISkTexture& texture, std::uint32_t level, ByteView rows)
{
    const SkLevelShape shape = ShapeOf(texture, level);
    const std::size_t pitch = gfx::RowBytes(shape.format, shape.width);
    const SkScopedTexels texels(texture, level);
    if (!texels || rows.size() < pitch * gfx::RowCount(shape.format, shape.height))
        return false;
    SkLevel_Copy(shape, {const_cast<std::uint8_t*>(rows.data()), static_cast<std::uint32_t>(pitch)}, texels);
    return true;
}

SkSurfaceFormat FormatOf(SkPixelKind kind)
{
    switch (kind) {
    case SkPixelKind::R5G6B5: return SkSurfaceFormat::R5G6B5;
    case SkPixelKind::A1R5G5B5: return SkSurfaceFormat::A1R5G5B5;
    case SkPixelKind::R8G8B8: return SkSurfaceFormat::R8G8B8;
    case SkPixelKind::A8R8G8B8: return SkSurfaceFormat::A8R8G8B8;
    case SkPixelKind::Dxt1:
    case SkPixelKind::Dxt1Alpha: return SkSurfaceFormat::DXT1;
    case SkPixelKind::Dxt3: return SkSurfaceFormat::DXT3;
    case SkPixelKind::Dxt5: return SkSurfaceFormat::DXT5;
    case SkPixelKind::None: break;
    }
    return SkSurfaceFormat::Unknown;
}

/// The low `bits` bits of a value at the top of a byte.
std::uint8_t Widen(unsigned value, unsigned bits)
{
    return static_cast<std::uint8_t>(value << (8 - bits));
}

SkPixel WidenR5G6B5(std::uint16_t value)
{
    return {Widen(value, 5), Widen(value >> 5, 6), Widen(value >> 11, 5), 255};
}

gfx::Color WidenX1R5G5B5(std::uint16_t value)
{
    return std::bit_cast<gfx::Color>(SkPixel{Widen(value, 5), Widen(value >> 5, 5), Widen(value >> 10, 5), 255});
}

/// The weighted mean of two colours, rounded down, and opaque.
SkPixel Mix(SkPixel first, unsigned firstWeight, SkPixel second, unsigned secondWeight)
{
    const auto mean = [=](unsigned a, unsigned b) {
        return static_cast<std::uint8_t>((a * firstWeight + b * secondWeight) / (firstWeight + secondWeight));
    };
    return {mean(first.blue, second.blue), mean(first.green, second.green), mean(first.red, second.red), 255};
}

template <class T>
T Load(const std::uint8_t* row, std::size_t index)
{
    T value;
    std::memcpy(&value, row + index * sizeof(T), sizeof(T));
    return value;
}

void Store(std::uint8_t* row, std::size_t index, SkPixel pixel)
{
    std::memcpy(row + index * sizeof pixel, &pixel, sizeof pixel);
}

void DecodeDXT1(const SkLevelShape& shape, const SkLockedLevel& blocks, const SkLockedLevel& texels)
{
    for (std::size_t row = 0; row < shape.height / kBlockSide; ++row) {
        const std::uint8_t* from = blocks.bits + row * blocks.rowPitch;
        std::uint8_t* to = texels.bits + row * kBlockSide * texels.rowPitch;
        for (std::size_t column = 0; column < shape.width / kBlockSide; ++column) {
            SkDXT_DecodeDXT1Block(Load<SkDxtColorBlock>(from, column), to + column * kBlockSide * sizeof(SkPixel),
                                  texels.rowPitch);
        }
    }
}

void BlendOver(const SkLevelShape& shape, const SkLockedLevel& source, const SkLockedLevel& destination)
{
    for (std::size_t y = 0; y < shape.height; ++y) {
        std::uint8_t* row = destination.bits + y * destination.rowPitch;
        for (std::size_t x = 0; x < shape.width; ++x) {
            const auto over = Load<SkPixel>(source.bits + y * source.rowPitch, x);
            const auto under = Load<SkPixel>(row, x);
            SkPixel result = Mix(over, over.alpha, under, 255 - over.alpha);
            result.alpha = std::max(over.alpha, under.alpha);
            Store(row, x, result);
        }
    }
}

/// Empty unless the texture is A8R8G8B8 or X1R5G5B5 and can be locked.
gfx::Image ReadOpaqueTopLevel(ISkTexture& texture)
{
    const SkLevelShape shape = ShapeOf(texture, 0);
    const bool isWide = shape.format == SkSurfaceFormat::A8R8G8B8;
    if (!isWide && shape.format != SkSurfaceFormat::X1R5G5B5)
        return {};
    const SkScopedTexels texels(texture, 0u);
    if (!texels)
        return {};

    gfx::Image image(shape.width, shape.height);
    for (std::uint32_t y = 0; y < shape.height; ++y) {
        const std::uint8_t* row = texels.bits + std::size_t{y} * texels.rowPitch;
        for (std::uint32_t x = 0; x < shape.width; ++x)
            image.At(x, y) = isWide ? Load<gfx::Color>(row, x) | kOpaque : WidenX1R5G5B5(Load<std::uint16_t>(row, x));
    }
    return image;
}

} // namespace

std::int64_t SkTexture_GetFootprint(SkVisitedSet* visited, const ISkTexture& texture)
{
    if (visited && !visited->Add(static_cast<const ISkObject*>(&texture)))
        return ISkObject::kAlreadyCounted;
    std::size_t bytes = 0;
    for (std::uint32_t level = 0; level < texture.GetLevelCount(); ++level)
        bytes += ShapeOf(texture, level).GetPackedBytes();
    return static_cast<std::int64_t>(bytes);
}

std::int64_t SkTexture_GetObjectFootprint(const ISkObject* object, SkVisitedSet* visited)
{
    const auto* texture = SkCast<ISkTexture>(object);
    return texture ? SkTexture_GetFootprint(visited, *texture) : 0;
}

bool SkTexture_Copy(ISkBaseTexture* source, ISkBaseTexture* destination)
{
    if (SkIsKindOf<ISkTexture>(source) && SkIsKindOf<ISkTexture>(destination))
        return SkTexture_CopyLevels(*SkCast<ISkTexture>(source), *SkCast<ISkTexture>(destination));
    if (SkIsKindOf<ISkVolumeTexture>(source) && SkIsKindOf<ISkVolumeTexture>(destination))
        return SkVolumeTexture_CopyLevels(*SkCast<ISkVolumeTexture>(source), *SkCast<ISkVolumeTexture>(destination));
    return false;
}

bool SkTexture_CopyLevels(ISkTexture& source, ISkTexture& destination)
{
    if (ShareTexels<CSkTexture_Proxy>(source, destination))
        return true;
    if (!HaveSameLevels(source, destination)) {
        platform::DebugOutput("What\n");
        return false;
    }
    return CopyEveryLevel(source, destination);
}

bool SkVolumeTexture_CopyLevels(ISkVolumeTexture& source, ISkVolumeTexture& destination)
{
    if (ShareTexels<CSkVolumeTexture_Proxy>(source, destination))
        return true;
    return HaveSameLevels(source, destination) && CopyEveryLevel(source, destination);
}

SkRef<CSkTexture_Proxy> SkTexture_CreateFromImage(cImgFile& image)
{
    const SkSurfaceFormat format = FormatOf(image.GetPixelKind());
    if (format == SkSurfaceFormat::Unknown || image.GetWidth() < 1 || image.GetHeight() < 1)
        return nullptr;
    const auto texture = SkNew<CSkTexture_Proxy>();
    texture->Allocate(static_cast<std::uint32_t>(image.GetWidth()), static_cast<std::uint32_t>(image.GetHeight()),
                      static_cast<std::uint32_t>(std::max(image.GetMipCount(), 1)), format);
    for (std::uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
        if (!FillLevel(*texture, level, image.GetLevel(static_cast<int>(level))))
            return nullptr;
    }
    return texture;
}

void SkTexture_CopyWithReduction(CSkTexture_Proxy& source, CSkTexture_Proxy& destination, SkSurfaceFormat format,
                                 std::uint32_t levelsToSkip)
{
    const std::uint32_t levelCount = source.GetLevelCount();
    if (levelsToSkip >= levelCount) {
        platform::DebugPrint("Insufficient mip levels for reduction: %s\n", source.GetTextureName());
        levelsToSkip = std::max(levelCount, 1u) - 1;
    }
    if (format == SkSurfaceFormat::Unknown)
        format = source.GetSurfaceFormat();

    destination.Allocate(source.GetLevelWidth(levelsToSkip), source.GetLevelHeight(levelsToSkip),
                         levelCount - levelsToSkip, format);
    destination.Restore();
    for (std::uint32_t level = 0; level < destination.GetLevelCount(); ++level) {
        if (ISkSurface* from = source.GetLevelSurface(levelsToSkip + level))
            SkSurface_Copy(*from, *destination.GetLevelSurface(level));
    }
}

bool SkTexture_ReadLevel(ISkTexture& texture, std::uint32_t level, ISkStream& stream)
{
    return ReadRows(ShapeOf(texture, level), SkScopedTexels(texture, level), stream);
}

bool SkTexture_WriteLevel(ISkTexture& texture, std::uint32_t level, ISkStream& stream)
{
    return WriteRows(ShapeOf(texture, level), SkScopedTexels(texture, level), stream);
}

bool SkVolumeTexture_ReadLevel(ISkVolumeTexture& texture, std::uint32_t level, ISkStream& stream)
{
    const SkScopedTexels texels(texture, level);
    return texels && ReadRows(ShapeOf(texture, level), texels, stream);
}

bool SkVolumeTexture_WriteLevel(ISkVolumeTexture& texture, std::uint32_t level, ISkStream& stream)
{
    const SkScopedTexels texels(texture, level);
    return texels && WriteRows(ShapeOf(texture, level), texels, stream);
}

bool SkSurface_Read(ISkSurface& surface, ISkStream& stream)
{
    return ReadRows(ShapeOf(surface), SkScopedTexels(surface), stream);
}

bool SkSurface_Write(ISkSurface& surface, ISkStream& stream)
{
    return WriteRows(ShapeOf(surface), SkScopedTexels(surface), stream);
}

bool SkSurface_Copy(ISkSurface& source, ISkSurface& destination)
{
    const SkLevelShape shape = ShapeOf(source);
    const SkLevelShape room = ShapeOf(destination);
    const bool decodes = shape.format == SkSurfaceFormat::DXT1 && room.format == SkSurfaceFormat::A8R8G8B8;
    if ((shape.format != room.format && !decodes) || shape.width > room.width || shape.height > room.height)
        return false;

    const SkScopedTexels from(source);
    const SkScopedTexels to(destination);
    if (!from || !to)
        return false;
    if (decodes)
        DecodeDXT1(shape, from, to);
    else
        SkLevel_Copy(shape, from, to);
    return true;
}

bool SkSurface_Blend(ISkSurface& source, ISkSurface& destination, SkSurfaceBlendMode mode)
{
    const SkLevelShape shape = ShapeOf(source);
    if (shape.format != SkSurfaceFormat::A8R8G8B8 || shape != ShapeOf(destination))
        return false;
    if (mode != SkSurfaceBlendMode::Over)
        return mode == SkSurfaceBlendMode::Replace && SkSurface_Copy(source, destination);

    const SkScopedTexels from(source);
    const SkScopedTexels to(destination);
    if (!from || !to)
        return false;
    BlendOver(shape, from, to);
    return true;
}

void SkDXT_DecodeDXT1Block(const SkDxtColorBlock& block, std::uint8_t* destination, std::size_t rowPitch)
{
    const SkPixel first = WidenR5G6B5(block.color0);
    const SkPixel second = WidenR5G6B5(block.color1);
    const std::array palette = block.HasFourColors()
                                   ? std::array{first, second, Mix(first, 2, second, 1), Mix(first, 1, second, 2)}
                                   : std::array{first, second, Mix(first, 1, second, 1), SkPixel{0, 0, 0, 0}};
    std::uint32_t indices = block.indices;
    for (std::size_t y = 0; y < kBlockSide; ++y) {
        for (std::size_t x = 0; x < kBlockSide; ++x, indices >>= 2)
            Store(destination + y * rowPitch, x, palette[indices & 3]);
    }
}

ISkSurface* SkTexture_FindLevel(const ISkTexture& texture, std::uint32_t width, std::uint32_t height)
{
    for (std::uint32_t level = 0; level < texture.GetLevelCount(); ++level) {
        if (texture.GetLevelWidth(level) == width && texture.GetLevelHeight(level) == height)
            return texture.GetLevelSurface(level);
    }
    return nullptr;
}

bool SkTexture_CompressDXT1(ISkTexture& source, CSkTexture_Proxy& target)
{
    constexpr SkSurfaceFormat kFormat = SkSurfaceFormat::DXT1;
    gfx::Image image = ReadOpaqueTopLevel(source);
    if (image.Empty() || ShapeOf(target, 0) != SkLevelShape{image.width, image.height, 1, kFormat})
        return false;

    for (std::uint32_t level = 0; level < target.GetLevelCount(); ++level) {
        if (level > 0)
            image =
                gfx::Resize(image, target.GetLevelWidth(level), target.GetLevelHeight(level), gfx::ResizeFilter::Box);
        const std::size_t pitch = gfx::RowBytes(kFormat, image.width);
        ByteBuffer blocks(pitch * gfx::RowCount(kFormat, image.height));
        if (!gfx::EncodePixels(image, kFormat, blocks.data(), pitch) || !FillLevel(target, level, blocks))
            return false;
    }
    return true;
}
