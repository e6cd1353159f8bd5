#include "DeviceFixture.h"

#include "support/Hex.h"

#include <cstring>

namespace platform::gfx {
namespace {

class TextureTest : public DeviceFixture {
protected:
    /// 16 x 16 down to 4 x 4: red, green, blue.
    std::shared_ptr<Texture> ShortChain(Format format)
    {
        auto texture = TextureOf(Image(16, 16, kRed), format, 3);
        Fill(*texture, 1, Image(8, 8, kGreen));
        Fill(*texture, 2, Image(4, 4, kBlue));
        return texture;
    }

    Pixel Sampled(float repeats = 1)
    {
        DrawAll(kWhite, 0.5f, repeats);
        return Shown().Centre();
    }
};

TEST_F(TextureTest, EveryFormatIsSampledAsItsBytesSay)
{
    const std::tuple<Format, const char*, Color> cases[] = {
        {Format::A8R8G8B8, "10 20 30 40", 0x40302010},
        {Format::X8R8G8B8, "10 20 30 40", 0xFF302010},
        {Format::A8B8G8R8, "10 20 30 40", 0x40102030},
        {Format::R8G8B8, "10 20 30", 0xFF302010},
        {Format::R5G6B5, "01 FC", 0xFFFF8208},
        {Format::A1R5G5B5, "01 7E", 0x00FF8408},
        {Format::X1R5G5B5, "01 7E", 0xFFFF8408},
        {Format::A4R4G4B4, "21 43", 0x44332211},
        {Format::L8, "5A", 0xFF5A5A5A},
        {Format::A8, "5A", 0x5A000000},
        {Format::A8L8, "5A 20", 0x205A5A5A},
        {Format::DXT1, "00F8 1F00 02000000", 0xFFAA0055},
        {Format::DXT1, "1F00 00F8 03000000", 0x00000000},
        {Format::DXT3, "0700000000000000 00F8 1F00 01000000", 0x770000FF},
        {Format::DXT5, "FF 00 020000000000 E007 0000 00000000", 0xDA00FF00},
    };
    for (const auto& [format, hex, expected] : cases) {
        SCOPED_TRACE(hex);
        const std::vector<std::uint8_t> bytes = Hex(hex);
        const auto texture = m_device->CreateTexture({.format = format});
        const LockedLevel locked = texture->Lock(0);
        ASSERT_EQ(locked.slicePitch, bytes.size());
        std::memcpy(locked.bits, bytes.data(), bytes.size());
        texture->Unlock(0);

        m_device->SetTexture(0, texture.get());
        EXPECT_THAT(Sampled(), IsNearColor(expected, IsBlockCompressed(format)));
        EXPECT_EQ(std::memcmp(texture->Lock(0).bits, bytes.data(), bytes.size()), 0) << "read back exactly";
    }
}

TEST_F(TextureTest, AChangeShowsInTheNextDrawButNotInTheLast)
{
    const auto texture = TextureOf(Image(3, 5, kRed), Format::R8G8B8);
    m_device->SetTexture(0, texture.get());
    DrawAll();
    Fill(*texture, 0, Image(3, 5, kBlue));
    Fill(*texture, 0, Image(3, 5, kGreen));
    DrawBox({0, 0, 4, 4});

    EXPECT_EQ(Shown().Bounds(kGreen), (Box{0, 0, 4, 4}));
    EXPECT_EQ(Shown().Centre(), kRed);
    EXPECT_EQ(m_device->Counters().textureUploads, 2u);
}

TEST_F(TextureTest, MipLevelsFollowDistanceBiasAndLod)
{
    for (const Format format : {Format::A8R8G8B8, Format::DXT1}) {
        const auto texture = ShortChain(format);
        m_device->SetTexture(0, texture.get());
        m_device->SetSamplerState(0, SamplerState::MipFilter, Filter::None);
        EXPECT_EQ(Sampled(4), kRed);

        EXPECT_EQ(texture->SetLod(1), 0u);
        m_device->SetSamplerState(0, SamplerState::MipFilter, Filter::Point);
        EXPECT_EQ(Sampled(), kGreen);
        texture->SetLod(9);
        EXPECT_EQ(texture->SetLod(0), 2u);

        EXPECT_EQ(Sampled(), kRed);
        EXPECT_EQ(Sampled(2), kGreen);
        EXPECT_EQ(Sampled(64), kBlue) << "the chain stops early";

        m_device->SetSamplerState(0, SamplerState::MipFilter, Filter::Linear);
        m_device->SetSamplerState(0, SamplerState::MipLodBias, -0.5f);
        EXPECT_THAT(Sampled(2), IsNearColor(0xFF808000, 24));
        m_device->SetSamplerState(0, SamplerState::MipLodBias, 0.0f);
    }
}

TEST_F(TextureTest, LevelsThatLodSkippedAreUploadedWhenTheyAreWanted)
{
    const auto texture = ShortChain(Format::A8R8G8B8);
    texture->SetLod(2);
    m_device->SetTexture(0, texture.get());
    EXPECT_EQ(Sampled(), kBlue);
    EXPECT_EQ(m_device->Counters().textureUploads, 1u);
    texture->SetLod(0);
    EXPECT_EQ(Sampled(), kRed);
}

TEST_F(TextureTest, AnisotropyKeepsASlantedSurfaceSharp)
{
    m_device->SetTexture(0, ShortChain(Format::A8R8G8B8).get());
    UsePixelProgram("outColor = texture(sampler0, inTexCoord0.xy * vec2(4, 1));");
    m_device->SetSamplerState(0, SamplerState::MinFilter, Filter::Anisotropic);
    m_device->SetSamplerState(0, SamplerState::MagFilter, Filter::Linear);
    m_device->SetSamplerState(0, SamplerState::MipFilter, Filter::Linear);
    m_device->SetSamplerState(0, SamplerState::MaxAnisotropy, 4);

    m_device->LimitAnisotropy(1);
    EXPECT_THAT(Sampled(), IsNearColor(kBlue, 24));
    m_device->LimitAnisotropy(16);
    EXPECT_THAT(Sampled(), IsNearColor(kRed, 24));
}

TEST_F(TextureTest, AddressModesApplyToEachAxis)
{
    Image image(2, 2, kBlack);
    image.At(0, 0) = kRed;
    m_device->SetTexture(0, TextureOf(image).get());
    m_device->SetSamplerState(0, SamplerState::AddressV, Address::Clamp);
    DrawAll(kWhite, 0.5f, 2);
    EXPECT_EQ(Shown().Bounds(kRed), (Box{0, 0, 12, 4}));
}

TEST_F(TextureTest, AVolumeHasSlicesAndMips)
{
    const auto volume = m_device->CreateTexture({.width = 2, .height = 2, .depth = 4, .levels = 0});
    ASSERT_EQ(volume->Desc().levels, 3u);
    EXPECT_FALSE(volume->LevelSurface(0));
    const LockedLevel locked = volume->Lock(0);
    const Color slices[] = {kRed, kGreen, kBlue, kWhite};
    for (int slice = 0; slice < 4; ++slice)
        EncodePixels(Image(2, 2, slices[slice]), Format::A8R8G8B8, locked.bits + slice * locked.slicePitch,
                     locked.rowPitch);
    volume->Unlock(0);

    UsePixelProgram("outColor = texture(volume2, vec3(0.5, 0.5, 0.625));");
    m_device->SetTexture(2, volume.get());
    EXPECT_EQ(Sampled(), kBlue);
    ASSERT_TRUE(volume->GenerateMips());
    volume->SetLod(1);
    EXPECT_THAT(Sampled(), IsNearColor(0xFF8080FF));

    m_device->SetTexture(2, TextureOf(Image(1, 1, kRed)).get());
    EXPECT_EQ(Sampled(), kBlack) << "a texture of the other kind is none";
}

TEST_F(TextureTest, MipsAreGeneratedDownToOneTexel)
{
    Image halves(8, 4, kBlue);
    std::fill_n(halves.pixels.begin(), 16, kRed);
    const TextureDesc descs[] = {
        {.width = 8, .height = 4, .levels = 0, .format = Format::DXT5},
        {.width = 8, .height = 4, .levels = 0, .pool = Pool::SystemMemory},
        {.width = 8, .height = 4, .levels = 0, .pool = Pool::Default, .usage = Usage::RenderTarget},
    };
    for (const TextureDesc& desc : descs) {
        const auto texture = m_device->CreateTexture(desc);
        Fill(*texture, 0, halves);
        ASSERT_TRUE(texture->GenerateMips());
        EXPECT_EQ(Picture(*texture->LevelSurface(1)).Bounds(kRed), (Box{0, 0, 4, 1}));
        EXPECT_THAT(Picture(*texture->LevelSurface(3)).At(0, 0), IsNearColor(0xFF800080, 4));
    }
}

TEST_F(TextureTest, ARenderTargetIsLockedInItsOwnFormat)
{
    const auto target = TargetOf(4, 2, Format::R5G6B5);
    m_device->SetRenderTarget(0, target->LevelSurface(0).get());
    DrawBox({1, 1, 2, 2}, 0x00FF0000);

    const LockedLevel locked = target->Lock(0);
    EXPECT_EQ(std::vector(locked.bits, locked.bits + locked.slicePitch),
              Hex("0000 0000 0000 0000 0000 00F8 0000 0000"));
    EXPECT_FALSE(target->Lock(0));
    locked.bits[0] = 0x1F;
    EXPECT_TRUE(target->Unlock(0));
    EXPECT_FALSE(target->Unlock(0));
    EXPECT_EQ(Shown().At(0, 0), kBlue);
    EXPECT_EQ(Shown().At(1, 1), kRed);
}

TEST_F(TextureTest, StretchCopiesEverythingUprightWhateverTheStates)
{
    DrawBox({0, 0, 8, 4}, kRed);
    m_device->SetScissorRect({0, 0, 1, 1});
    m_device->SetRenderState(RenderState::ScissorEnable, true);
    m_device->SetRenderState(RenderState::ColorWriteMask, 0);
    DrawAll();

    const auto target = TargetOf(8, 8)->LevelSurface(0);
    ASSERT_TRUE(m_device->Stretch(*m_device->RenderTarget(), *target, Filter::Linear));
    EXPECT_EQ(Picture(*target).Bounds(kRed), (Box{0, 0, 4, 2}));

    const auto plain = TextureOf(Image(4, 4, kGreen), Format::DXT1)->LevelSurface(0);
    ASSERT_TRUE(m_device->Stretch(*plain, *target, Filter::Point));
    EXPECT_EQ(Picture(*target).Count(kGreen), 64u);

    EXPECT_FALSE(m_device->Stretch(*target, *plain, Filter::Linear));
    EXPECT_FALSE(m_device->Stretch(*target, *target, Filter::Linear));
    EXPECT_FALSE(m_device->Stretch(*m_device->DefaultDepthStencil(), *target, Filter::Linear));
}

TEST_F(TextureTest, AFilteredCopyConvertsAndResizes)
{
    ClearTo(kGreen);
    const auto compressed = TextureOf(Image(4, 4), Format::DXT1);
    ASSERT_TRUE(m_device->CopyFiltered(*m_device->RenderTarget(), *compressed->LevelSurface(0)));
    EXPECT_EQ(Picture(*compressed->LevelSurface(0)).Count(kGreen), 16u);

    const Image pattern = Pattern(kSize, kSize);
    ASSERT_TRUE(m_device->CopyFiltered(*TextureOf(pattern)->LevelSurface(0), *m_device->RenderTarget()));
    EXPECT_EQ(m_device->RenderTarget()->Read().pixels, pattern.pixels);
    EXPECT_FALSE(m_device->CopyFiltered(*m_device->DefaultDepthStencil(), *m_device->RenderTarget()));
}

TEST_F(TextureTest, AnUpdateMatchesLevelsBySize)
{
    const auto source = ShortChain(Format::DXT1);
    TextureDesc desc{.width = 8, .height = 8, .levels = 2, .format = Format::DXT1, .pool = Pool::Default};
    const auto destination = m_device->CreateTexture(desc);
    m_device->SetTexture(0, destination.get());
    EXPECT_EQ(Sampled(), kBlack);
    ASSERT_TRUE(m_device->UpdateTexture(*source, *destination));
    EXPECT_EQ(Sampled(), kGreen);
    EXPECT_EQ(Picture(*destination->LevelSurface(1)).Centre(), kBlue);

    desc.levels = 3;
    EXPECT_FALSE(m_device->UpdateTexture(*source, *m_device->CreateTexture(desc)));
    EXPECT_FALSE(m_device->UpdateTexture(*source, *TextureOf(Image(16, 16))));
}

TEST_F(TextureTest, ImpossibleTexturesAndUsesAreRefused)
{
    const TextureDesc descs[] = {
        {.width = 0},
        {.height = 1u << 30},
        {.width = 2048, .height = 2048, .depth = 2048},
        {.width = 4, .height = 4, .levels = 4},
        {.format = Format::P8},
        {.format = Format::D24S8},
        {.pool = Pool(4)},
        {.pool = Pool::Managed, .usage = Usage::RenderTarget},
        {.format = Format::DXT1, .pool = Pool::Default, .usage = Usage::RenderTarget},
    };
    for (const TextureDesc& desc : descs)
        EXPECT_FALSE(m_device->CreateTexture(desc)) << &desc - descs;

    const auto texture = m_device->CreateTexture({.pool = Pool::SystemMemory});
    EXPECT_FALSE(texture->Lock(1));
    EXPECT_FALSE(m_device->SetTexture(0, texture.get()));
    EXPECT_FALSE(m_device->SetRenderTarget(0, texture->LevelSurface(0).get()));
    EXPECT_FALSE(m_device->SetRenderTarget(0, nullptr));
    EXPECT_FALSE(m_device->SetDepthStencil(m_device->RenderTarget()));
    EXPECT_FALSE(m_device->DefaultDepthStencil()->Lock());
}

} // namespace
} // namespace platform::gfx
