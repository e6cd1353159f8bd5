// A package file as the client finds it in its folder: the index, then each entry opened at once or when read.

#include "Fuzzer.h"

#include "engine/core/MemoryStream.h"
#include "engine/files/FilePackage.h"
#include "engine/files/ImgFile.h"
#include "sample/humanoid/Humanoid.h"
#include "sample/package/MipChain.h"
#include "sample/package/PackageWriter.h"

#include <array>
#include <fstream>

namespace {

constexpr std::array<const char*, 6> kNames = {"a", "b", "c", "d", "e", "f"};

ByteBuffer Sword()
{
    CSkMemoryStream stream;
    sample::humanoid::MakeSword()->SerializeTo(stream);
    return {stream.View().begin(), stream.View().end()};
}

} // namespace

void FuzzSetUp() {}

std::vector<FuzzSeed> FuzzSeeds()
{
    const std::string text = "some text, some text, " + std::string(40, 'x');
    platform::gfx::Image picture(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.At(x, y) = 0xFF000000u | static_cast<std::uint32_t>(x * 32 << 8 | y * 32);
    const sample::MipChain chain = sample::MakeMipChain(picture);
    const sample::MipChain blocks = sample::MakeMipChain(picture, SkPixelKind::Dxt1);

    std::vector<FuzzSeed> seeds;
    sample::PackageWriter texts;
    texts.AddFile("a", text).AddFile("b", text, SkCompression::Rle).AddFile("c", text, SkCompression::Lzo);
    texts.AddFile("d", text, SkCompression::Zlib);
    seeds.push_back({"texts", texts.Build()});
    sample::PackageWriter images;
    images.AddImage("a", chain).AddImage("b", chain, SkCompression::Lzo).AddImage("c", blocks);
    images.AddImage("d", blocks, SkCompression::Zlib);
    seeds.push_back({"images", images.Build()});
    sample::PackageWriter objects;
    objects.AddObject("e", *sample::humanoid::MakeSword()).AddFile("f", Sword(), SkCompression::Lzo);
    seeds.push_back({"objects", objects.Build()});
    return seeds;
}

void FuzzInput(ByteView input)
{
    const std::string path = FuzzFolder() + "/input.fdb";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));

    cFilePackage package;
    package.SetRoot(FuzzFolder() + "/root");
    if (!package.LoadIndex(path, input.size() % 2 == 0))
        return;
    for (const char* name : kNames) {
        const auto file = package.OpenFile(name, input.size() % 3 == 0);
        if (!file)
            continue;
        const std::size_t size = file->GetStreamSize();
        ByteBuffer bytes(size);
        FuzzCheck(file->Read(bytes.data(), size) == size, "an opened entry gives all of its bytes");
        if (file->GetKind() == SkFileKind::Image) {
            std::array<std::uint8_t, 4 * 4 * 4> pixels{};
            SkImage_CopyLevel(static_cast<cImgFile&>(*file), pixels, SkPixelKind::A8R8G8B8, 4, 4, 16, 0);
        }
    }
}
