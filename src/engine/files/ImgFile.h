#pragma once

#include "engine/files/FileObj.h"
#include "engine/files/Pixels.h"

/// How a loose picture is to be loaded. DDS files keep the kind that they have.
struct SkImageOptions {
    /// None chooses R5G6B5 for a JPEG picture and A8R8G8B8 for the others. A block kind gives an image without data.
    SkPixelKind pixelKind = SkPixelKind::None;
};

/// A file object whose bytes are a mip chain, ready for a texture. Unpacked, they always cover the whole chain.
/// The sides of a packaged image are powers of two; those of a loose picture are whatever its file says.
class cImgFile : public cFileObj {
public:
    cImgFile();

    SkPixelKind GetPixelKind() const { return m_pixelKind; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    /// 0 and 1 both mean a single level.
    int GetMipCount() const { return m_mipCount; }

    /// The bytes of one level. Empty when there is no such level, or while the image is packed.
    ByteView GetLevel(int level);

    /// Gives an image that has no data room for a chain, and answers it to be filled. Empty on failure.
    std::span<std::uint8_t> Allocate(SkPixelKind kind, int mipCount, int width, int height);
    /// Removes the largest levels; at least one must stay.
    bool DropTopLevels(int count);

    /// Decodes a picture of any format, DDS included. Without options the others become A8R8G8B8.
    bool LoadImage(std::string_view path, const SkImageOptions* options = nullptr);
    bool LoadImage(std::u16string_view path, const SkImageOptions* options = nullptr);
    /// LoadImage for a file that is in memory.
    bool DecodeImage(ByteView file, const SkImageOptions* options = nullptr);
    bool LoadDDS(std::string_view path);
    bool LoadDDS(std::u16string_view path);

    void Clear() override;
    void SerializeHeader(ByteWriter& out) const override;
    bool SetCompression(SkCompression compression) override;

    /// Whether a loose file of this name is opened as an image.
    static bool IsImageName(std::string_view name);

protected:
    bool ReadHeader(ByteReader& in) override;
    bool ReadWholeFile(const platform::File& file, std::string_view path, const SkImageOptions* options) override;
    std::string SavedPath(std::string_view path) const override;
    bool WriteData(platform::File& file) override;
    std::size_t RequiredLength() const override;

private:
    void SetShape(SkPixelKind kind, int mipCount, int width, int height);
    /// Where a level starts in the chain.
    std::size_t LevelOffset(int level) const;
    bool DecodeDDS(ByteView file);
    bool UnpackWithTextureCodec();

    SkPixelKind m_pixelKind = SkPixelKind::None;
    int m_width = 0;
    int m_height = 0;
    int m_mipCount = 0;
};

/// Copies a level of an image of any kind into memory of a kind that is not a block kind, as far as both reach.
/// `pitch` is in bytes. Level -1 is the top level too.
bool SkImage_CopyLevel(cImgFile& image, std::span<std::uint8_t> destination, SkPixelKind kind, int width, int height,
                       std::size_t pitch, int level);

/// Copies a level of a block image into a grid of blocks that covers width x height pixels. `kind` is the image's own,
/// or one that SkDxtCodec_Transcode can make of it.
bool SkImage_CopyBlockLevel(cImgFile& image, std::span<std::uint8_t> destination, SkPixelKind kind, int width,
                            int height, int level);
