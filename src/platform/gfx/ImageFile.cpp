#include "platform/gfx/Image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace platform::gfx {

namespace {

using Bytes = std::vector<std::uint8_t>;

/// What the most modest of the formats can hold. It also keeps libjpeg, whose errors end the program, from having any.
constexpr std::uint32_t kMaxSide = JPEG_MAX_DIMENSION;
constexpr std::uint32_t kBitsPerPixel = 24;

struct Field {
    std::size_t value;
    int bytes;
};

Bytes Header(std::initializer_list<Field> fields)
{
    Bytes header;
    for (const Field& field : fields) {
        for (int byte = 0; byte < field.bytes; ++byte)
            header.push_back(std::uint8_t(field.value >> 8 * byte));
    }
    return header;
}

/// Adds the rows as blue, green, red.
void AppendRows(Bytes& file, const Image& image, std::size_t pitch)
{
    const std::size_t start = file.size();
    file.resize(start + pitch * image.height);
    EncodePixels(image, Format::R8G8B8, &file[start], pitch);
}

Image UpsideDown(Image image)
{
    for (std::uint32_t y = 0; y < image.height / 2; ++y)
        std::swap_ranges(&image.At(0, y), &image.At(0, y) + image.width, &image.At(0, image.height - 1 - y));
    return image;
}

Bytes EncodeBmp(const Image& image)
{
    constexpr std::size_t kInfoSize = 40;
    constexpr std::size_t kPixelOffset = 14 + kInfoSize;
    constexpr std::size_t kPlanes = 1;
    constexpr std::size_t kUncompressed = 0;
    constexpr std::size_t kPixelsPerMetre = 3780;
    constexpr Field kReserved{0, 4};
    constexpr Field kNoPalette{0, 8};

    const std::size_t pitch = (RowBytes(Format::R8G8B8, image.width) + 3) / 4 * 4;
    const std::size_t pixelBytes = pitch * image.height;
    // clang-format off
    Bytes file = Header({{'B', 1}, {'M', 1}, {kPixelOffset + pixelBytes, 4}, kReserved, {kPixelOffset, 4},
                         {kInfoSize, 4}, {image.width, 4}, {image.height, 4}, {kPlanes, 2}, {kBitsPerPixel, 2},
                         {kUncompressed, 4}, {pixelBytes, 4}, {kPixelsPerMetre, 4}, {kPixelsPerMetre, 4}, kNoPalette});
    // clang-format on
    AppendRows(file, UpsideDown(image), pitch);
    return file;
}

Bytes EncodeTga(const Image& image)
{
    constexpr Field kNoIdOrPalette{0, 2};
    constexpr Field kTrueColor{2, 1};
    constexpr Field kEmptyPalette{0, 5};
    constexpr Field kOrigin{0, 4};
    constexpr Field kTopRowFirst{0x20, 1};

    // clang-format off
    Bytes file = Header({kNoIdOrPalette, kTrueColor, kEmptyPalette, kOrigin, {image.width, 2}, {image.height, 2},
                         {kBitsPerPixel, 1}, kTopRowFirst});
    // clang-format on
    AppendRows(file, image, RowBytes(Format::R8G8B8, image.width));
    return file;
}

Bytes EncodePng(const Image& image)
{
    Bytes rows;
    AppendRows(rows, image, RowBytes(Format::R8G8B8, image.width));

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_BGR;

    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    Bytes file(size);
    if (!png_image_write_to_memory(&png, file.data(), &size, 0, rows.data(), 0, nullptr))
        return {};
    file.resize(size);
    return file;
}

Bytes EncodeJpeg(const Image& image)
{
    constexpr int kQuality = 90;

    jpeg_error_mgr errors;
    jpeg_compress_struct jpeg;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);

    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &memory, &size);
    jpeg.image_width = image.width;
    jpeg.image_height = image.height;
    jpeg.input_components = sizeof(Color);
    jpeg.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, kQuality, TRUE);

    jpeg_start_compress(&jpeg, TRUE);
    for (std::size_t y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<JSAMPROW>(const_cast<Color*>(&image.pixels[y * image.width]));
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);

    Bytes file(memory, memory + size);
    std::free(memory);
    return file;
}

} // namespace

std::vector<std::uint8_t> EncodeImageFile(const Image& image, ImageFileFormat format)
{
    if (image.Empty() || image.width > kMaxSide || image.height > kMaxSide)
        return {};

    switch (format) {
    case ImageFileFormat::Bmp: return EncodeBmp(image);
    case ImageFileFormat::Jpeg: return EncodeJpeg(image);
    case ImageFileFormat::Tga: return EncodeTga(image);
    case ImageFileFormat::Png: return EncodePng(image);
    }
    return {};
}

} // namespace platform::gfx
