// Every picture format: through one reader or the probe of them all, or as a texture file, which also reads DDS.

#include "Fuzzer.h"

#include "engine/files/Image.h"
#include "engine/files/ImgFile.h"
#include "engine/files/PictureFiles.h"
#include "platform/gfx/Image.h"
#include "sample/package/MipChain.h"

#include <array>
#include <cctype>

namespace {

/// The readers of cImage::Probe, then cImgFile.
constexpr unsigned kTextureFile = 6;

std::string SeedName(std::string name, unsigned choice)
{
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name + "-" + std::to_string(choice);
}

} // namespace

void FuzzSetUp() {}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    for (const PictureFile& file : AllPictureFiles())
        for (const unsigned choice : {0u, kTextureFile})
            seeds.push_back({SeedName(file.name, choice), FuzzChosen(choice, file.file)});

    platform::gfx::Image picture(6, 5);
    for (std::uint32_t y = 0; y < picture.height; ++y)
        for (std::uint32_t x = 0; x < picture.width; ++x)
            picture.At(x, y) = 0x80000000u | (x * 40) << 16 | (y * 50) << 8 | (x ^ y) * 30;
    using platform::gfx::ImageFileFormat;
    const std::array<std::pair<const char*, ImageFileFormat>, 4> formats = {{{"bmp", ImageFileFormat::Bmp},
                                                                             {"jpeg", ImageFileFormat::Jpeg},
                                                                             {"tga", ImageFileFormat::Tga},
                                                                             {"png", ImageFileFormat::Png}}};
    for (const auto& [name, format] : formats)
        seeds.push_back({SeedName(std::string("written ") + name, 0), FuzzChosen(0, EncodeImageFile(picture, format))});
    platform::gfx::Image square(8, 8, 0xFF336699u);
    for (const SkPixelKind kind : {SkPixelKind::A8R8G8B8, SkPixelKind::Dxt1, SkPixelKind::Dxt5})
        seeds.push_back({SeedName("dds " + std::to_string(static_cast<int>(kind)), kTextureFile),
                         FuzzChosen(kTextureFile, sample::DdsFile(sample::MakeMipChain(square, kind)))});
    return seeds;
}

void FuzzInput(ByteView input)
{
    const FuzzChoice choice(input, kTextureFile + 1);
    if (choice.choice == kTextureFile) {
        cImgFile texture;
        if (!texture.DecodeImage(choice.rest))
            return;
        std::array<std::uint8_t, 8 * 8 * 4> pixels{};
        for (int level = 0; level < texture.GetMipCount(); ++level)
            SkImage_CopyLevel(texture, pixels, SkPixelKind::A8R8G8B8, 8, 8, 32, level);
        return;
    }
    cImage picture;
    if (!picture.Probe(choice.rest, static_cast<SkImageSource>(choice.choice)))
        return;
    const std::size_t bits = static_cast<std::size_t>(picture.GetBitsPerPixel());
    const std::size_t size = static_cast<std::size_t>(picture.GetWidth()) * picture.GetHeight();
    FuzzCheck(picture.GetPixels().size() >= size * bits / 8, "a decoded picture has all of its pixels");
    picture.ConvertTo32();
    FuzzCheck(picture.GetPixels().size() == size * 4, "a picture in 32 bits has four bytes a pixel");
    picture.MirrorRows();
}
