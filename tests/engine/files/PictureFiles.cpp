#include "PictureFiles.h"

#include "TestBytes.h"
#include "engine/core/ByteWriter.h"
#include "support/Hex.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace {

/// Pixels by letter: red, green, blue, white, black, and `h` for a half-transparent red.
ByteBuffer Pixels(std::string_view letters)
{
    const ByteBuffer colors = Hex("0000FFFF 00FF00FF FF0000FF FFFFFFFF 000000FF 0000FF80");
    ByteWriter out;
    for (const char letter : letters)
        out.Bytes(ByteView(colors).subspan(4 * std::string_view("rgbwkh").find(letter), 4));
    return out.Take();
}

ByteBuffer Repeated(const ByteBuffer& bytes, int count)
{
    ByteWriter out;
    for (int i = 0; i < count; ++i)
        out.Bytes(bytes);
    return out.Take();
}

ByteBuffer BmpFile(int width, int height, std::uint16_t bits, int colorCount, int dataOffset, const char* rest)
{
    ByteWriter out;
    out.Bytes(Hex("'BM' 00000000 00000000")).Write(dataOffset).Write(40).Write(width).Write(height);
    out.Bytes(Hex("0100")).Write(bits).Zeros(16).Write(colorCount).Zeros(4);
    return out.Bytes(Hex(rest)).Take();
}

/// Three pixels by two, in lines of four bytes.
ByteBuffer PcxFile(std::uint8_t planes, const char* runs)
{
    return Hex("0A 05 01 08 0500 0100 0700 0200") + ByteBuffer(53) + ByteBuffer{planes, 4, 0} + ByteBuffer(60) +
           Hex(runs);
}

struct PngOptions {
    int colorType;
    int depth;
    ByteBuffer palette = {};
    ByteBuffer alphas = {};
    int interlace = PNG_INTERLACE_NONE;
};

/// Two rows.
ByteBuffer PngFile(int width, const PngOptions& options, ByteBuffer samples)
{
    ByteWriter out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const auto write = [](png_structp state, png_bytep data, std::size_t size) {
        static_cast<ByteWriter*>(png_get_io_ptr(state))->Bytes({data, size});
    };
    png_set_write_fn(png, &out, write, [](png_structp) {});
    png_set_IHDR(png, info, width, 2, options.depth, options.colorType, options.interlace, 0, 0);
    if (!options.palette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(options.palette.data()), options.palette.size() / 3);
    if (!options.alphas.empty())
        png_set_tRNS(png, info, options.alphas.data(), options.alphas.size(), nullptr);
    png_bytep rows[] = {samples.data(), samples.data() + samples.size() / 2};
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out.Take();
}

} // namespace

ByteBuffer JpegFile(int width, int height, int components, const ByteBuffer& samples)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &bytes, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        auto row = const_cast<JSAMPROW>(&samples[y * width * components]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const ByteBuffer file(bytes, bytes + size);
    std::free(bytes);
    return file;
}

ByteBuffer DdsHeaderBytes(int width, int height, int mipCount, std::string_view fourCC)
{
    ByteWriter out;
    out.Bytes(Hex("'DDS ' 7C000000 07100A00")).Write(height).Write(width).Zeros(8).Write(mipCount).Zeros(44).Write(32);
    if (fourCC.empty())
        out.Bytes(Hex("41000000 00000000 20000000 0000FF00 00FF0000 FF000000 000000FF"));
    else
        out.Write(4).Bytes(AsBytes(fourCC)).Zeros(20);
    return out.Zeros(20).Take();
}

std::vector<PictureFile> AllPictureFiles()
{
    const ByteBuffer sixColors = Pixels("rgbwkr");
    const ByteBuffer rgb = Hex("FF0000 00FF00 0000FF  FFFFFF 000000 FF0000");
    const ByteBuffer greys = Hex("000000FF 555555FF AAAAAAFF FFFFFFFF");
    return {
        {"BMP of 24 bits", BmpFile(3, 2, 24, 0, 56, "EEEE  FFFFFF 000000 0000FF EEEEEE  0000FF 00FF00 FF0000 EEEEEE"),
         3, sixColors},
        {"BMP from the top", BmpFile(1, -2, 24, 0, 0, "0000FF EE  00FF00"), 1, Pixels("rg")},
        {"BMP of 8 bits", BmpFile(3, 1, 8, 2, 0, "0000FF00 00FF0000  01 00 C8 EE"), 3, Pixels("grk")},
        {"BMP of 4 bits", BmpFile(3, 2, 4, 3, 0, "0000FF00 00FF0000 FF000000  2100EEEE 0120EEEE"), 3, Pixels("rgbbgr")},
        {"BMP of 1 bit", BmpFile(10, 1, 1, 0, 0, "00000000 FFFFFF00  A040EEEE"), 10, Pixels("wkwkkkkkkw")},

        {"JPEG in colour", JpegFile(3, 2, 3, rgb), 3, sixColors, 4},
        {"JPEG in grey", JpegFile(2, 2, 1, Hex("00 55 AA FF")), 2, greys, 2},

        {"PCX of three planes", PcxFile(3, "C1FF C400 C1FF C400 C1FF 00  C1FF 00 C1FF 00 C1FF C300 C1FF C300"), 3,
         sixColors},
        {"PCX of one plane",
         PcxFile(1, "C0 00 C401 00 00 0C") + Hex("FF0000 00FF00") + ByteBuffer(190 * 3) + Hex("0000FF") +
             ByteBuffer(63 * 3),
         3, Pixels("brgggr")},

        {"PNG in RGB", PngFile(3, {PNG_COLOR_TYPE_RGB, 8}, rgb), 3, sixColors},
        {"PNG interlaced", PngFile(3, {PNG_COLOR_TYPE_RGB, 8, {}, {}, PNG_INTERLACE_ADAM7}, rgb), 3, sixColors},
        {"PNG in 16-bit RGBA", PngFile(1, {PNG_COLOR_TYPE_RGBA, 16}, Hex("FF11 0022 0033 8044  0000 0000 FFFF FFFF")),
         1, Pixels("hb")},
        {"PNG with a palette",
         PngFile(3, {PNG_COLOR_TYPE_PALETTE, 2, Hex("FF0000 FF0000 0000FF"), Hex("80")}, Hex("18 90")), 3,
         Pixels("hrbbrh")},
        {"PNG in 1-bit grey", PngFile(2, {PNG_COLOR_TYPE_GRAY, 1}, Hex("80 40")), 2, Pixels("wkkw")},
        {"PNG in 2-bit grey", PngFile(2, {PNG_COLOR_TYPE_GRAY, 2}, Hex("10 B0")), 2, greys},
        {"PNG in 16-bit grey", PngFile(2, {PNG_COLOR_TYPE_GRAY, 16}, Hex("0001 5502 AA03 FF04")), 2, greys},
        {"PNG in grey and alpha", PngFile(1, {PNG_COLOR_TYPE_GA, 8}, Hex("10 20 30 40")), 1, Hex("10101020 30303040")},

        {"TGA from the bottom",
         Hex("02 00 02 0000 0000 00 0000 0000 0300 0200 18 00 'id'  FFFFFF 000000 0000FF  0000FF 00FF00 FF0000"), 3,
         sixColors},
        {"TGA in runs from the top",
         Hex("00 00 0A 0000 0000 00 0000 0000 0300 0200 20 28  83 0000FF80  01 00FF00FF FF0000FF"), 3,
         Pixels("hhhhgb")},
        {"TGA of 16 bits from the right", Hex("00 00 02 0000 0000 00 0000 0000 0300 0100 10 10  1F00 E003 1042"), 3,
         Hex("838383FF") + Pixels("gb")},
        {"TGA with 24-bit colours", Hex("00 01 01 0000 0200 18 0000 0000 0200 0100 08 00  0000FF FF0000  01 00"), 2,
         Pixels("br")},
        {"TGA with 32-bit colours", Hex("00 01 09 0000 0100 20 0000 0000 0200 0100 08 00  0000FF80  81 00"), 2,
         Pixels("hh")},
        {"TGA in grey", Hex("00 00 03 0000 0000 00 0000 0000 0200 0200 08 20  00 55 AA FF"), 2, greys},

        {"DDS of 32 bits", DdsHeaderBytes(3, 2, 0, "") + sixColors, 3, sixColors},
        {"DDS in DXT1", DdsHeaderBytes(5, 4, 1, "DXT1") + Hex("00F8 1F00 44444444  E007 0000 00000000"), 5,
         Repeated(Pixels("rbrbg"), 4)},
        {"DDS in DXT3", DdsHeaderBytes(2, 1, 1, "DXT3") + Hex("F800 0000 0000 0000  00F8 1F00 04000000"), 2,
         Hex("0000FF88 FF0000FF")},
        {"DDS in DXT5", DdsHeaderBytes(2, 1, 1, "DXT5") + Hex("80FF 080000 000000  00F8 1F00 04000000"), 2,
         Pixels("hb")},
    };
}
