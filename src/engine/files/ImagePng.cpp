#include "engine/files/ImageReaders.h"

#include <png.h>

/// The library's state. It reports an error by a long jump, so nothing with a destructor may be alive in a function
/// between the place that it jumps to and the library.
struct cImagePNG::Decoder {
    ByteReader in;
    png_structp png = nullptr;
    png_infop info = nullptr;

    explicit Decoder(ByteView file) : in(file)
    {
        const auto fail = [](png_structp state, png_const_charp) { png_longjmp(state, 1); };
        const auto ignoreWarning = [](png_structp, png_const_charp) {};
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, ignoreWarning);
        info = png_create_info_struct(png);
        png_set_read_fn(png, &in, Read);
    }
    ~Decoder() { png_destroy_read_struct(&png, &info, nullptr); }

    static void Read(png_structp state, png_bytep destination, std::size_t size)
    {
        const ByteView bytes = static_cast<ByteReader*>(png_get_io_ptr(state))->Bytes(size);
        if (bytes.size() != size)
            png_error(state, "cut off");
        std::copy(bytes.begin(), bytes.end(), destination);
    }
};

bool cImagePNG::Decode(ByteView file)
{
    if (!AsText(file).starts_with("\x89PNG\r\n\x1A\n"))
        return false;
    Decoder decoder(file);
    if (!decoder.info)
        return false;
    if (setjmp(png_jmpbuf(decoder.png)))
        return false;
    return ReadPicture(decoder);
}

bool cImagePNG::ReadPicture(Decoder& decoder)
{
    constexpr std::size_t kMaxDeflateExpansion = 1032;

    png_structp png = decoder.png;
    png_infop info = decoder.info;
    png_set_user_limits(png, kMaxSide, kMaxSide);
    // Skips every chunk that says nothing about the pixels, and with it whatever size it claims.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    const auto width = static_cast<int>(png_get_image_width(png, info));
    const auto height = static_cast<int>(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) * height > decoder.in.Remaining() * kMaxDeflateExpansion)
        return false;

    const int colorType = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_bgr(png);
    if (colorType == PNG_COLOR_TYPE_GRAY)
        png_set_expand_gray_1_2_4_to_8(png);
    if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    if (!Create(8 * png_get_channels(png, info), width, height, SkImageSource::Png) ||
        Row(0).size() != png_get_rowbytes(png, info))
        return false;
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        ReadPalette(decoder);
    else
        SetGreyPalette();

    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y)
            png_read_row(png, Row(y).data(), nullptr);
    }
    return true;
}

void cImagePNG::ReadPalette(Decoder& decoder)
{
    png_colorp colors = nullptr;
    int count = 0;
    static_assert(sizeof *colors == 3);
    if (png_get_PLTE(decoder.png, decoder.info, &colors, &count))
        SetPaletteColors({reinterpret_cast<const std::uint8_t*>(colors), count * sizeof *colors});

    png_bytep alphas = nullptr;
    if (png_get_tRNS(decoder.png, decoder.info, &alphas, &count, nullptr))
        SetPaletteAlphas({alphas, static_cast<std::size_t>(count)});
}
