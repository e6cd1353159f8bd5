#pragma once

// Moving texels between textures, surfaces and streams, on the device or in system memory. Of a block format only
// whole blocks move. In a stream the rows follow one another, with no header.

#include "engine/core/Object.h"
#include "engine/device/DeviceTypes.h"

class cImgFile;
class CSkTexture_Proxy;
class ISkBaseTexture;
class ISkSurface;
class ISkTexture;
class ISkVolumeTexture;
struct SkDxtColorBlock;

/// The bytes of all levels, or ISkObject::kAlreadyCounted. `visited` may be null.
std::int64_t SkTexture_GetFootprint(SkVisitedSet* visited, const ISkTexture& texture);
/// 0 for anything but a flat texture.
std::int64_t SkTexture_GetObjectFootprint(const ISkObject* object, SkVisitedSet* visited);

/// Between two flat or two volume textures that agree in format, size and level count. There is nothing to do, and
/// the answer is true, for a texture and itself or a proxy and the texture that it is bound to.
bool SkTexture_Copy(ISkBaseTexture* source, ISkBaseTexture* destination);
bool SkTexture_CopyLevels(ISkTexture& source, ISkTexture& destination);
bool SkVolumeTexture_CopyLevels(ISkVolumeTexture& source, ISkVolumeTexture& destination);

/// A new proxy with the image's levels, in the image's own format. Null for an image without a picture.
SkRef<CSkTexture_Proxy> SkTexture_CreateFromImage(cImgFile& image);

/// Refills `destination` with the source's levels but the first `levelsToSkip`; the smallest one always stays. An
/// unknown format keeps the source's. Where SkSurface_Copy cannot convert, the levels stay blank.
void SkTexture_CopyWithReduction(CSkTexture_Proxy& source, CSkTexture_Proxy& destination, SkSurfaceFormat format,
                                 std::uint32_t levelsToSkip);

// False when the level cannot be locked, or the stream ends or refuses.
bool SkTexture_ReadLevel(ISkTexture& texture, std::uint32_t level, ISkStream& stream);
bool SkTexture_WriteLevel(ISkTexture& texture, std::uint32_t level, ISkStream& stream);
bool SkVolumeTexture_ReadLevel(ISkVolumeTexture& texture, std::uint32_t level, ISkStream& stream);
bool SkVolumeTexture_WriteLevel(ISkVolumeTexture& texture, std::uint32_t level, ISkStream& stream);
bool SkSurface_Read(ISkSurface& surface, ISkStream& stream);
bool SkSurface_Write(ISkSurface& surface, ISkStream& stream);

/// Into the top left corner of a surface that is at least as large: of the same format, or from DXT1 to A8R8G8B8.
bool SkSurface_Copy(ISkSurface& source, ISkSurface& destination);

enum class SkSurfaceBlendMode : std::int32_t {
    Over = 0, ///< Mixes the colours by the source's alpha, and keeps the larger alpha.
    Replace = 5,
};

/// Between two A8R8G8B8 surfaces of one size.
bool SkSurface_Blend(ISkSurface& source, ISkSurface& destination, SkSurfaceBlendMode mode);

/// Writes 4 rows of 4 A8R8G8B8 texels. Unlike the image decoder it widens channels with zeros: white is 248, 252, 248.
void SkDXT_DecodeDXT1Block(const SkDxtColorBlock& block, std::uint8_t* destination, std::size_t rowPitch);

/// The first level of exactly this size, borrowed; or null.
ISkSurface* SkTexture_FindLevel(const ISkTexture& texture, std::uint32_t width, std::uint32_t height);

/// Fills every level of a DXT1 proxy from the top level of an A8R8G8B8 or X1R5G5B5 texture of the same size. The
/// result is opaque.
bool SkTexture_CompressDXT1(ISkTexture& source, CSkTexture_Proxy& target);
