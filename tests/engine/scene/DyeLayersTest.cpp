#include "engine/scene/DyeLayers.h"

#include "engine/resources/Material.h"
#include "engine/shaders/Shader.h"
#include "support/LogCapture.h"
#include "support/engine/RunningEngine.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

template <class Texel>
Texel TexelAt(const SkLockedLevel& level, std::size_t x, std::size_t y, std::size_t z = 0)
{
    Texel texel;
    std::memcpy(&texel, level.bits + z * level.slicePitch + y * level.rowPitch + x * sizeof texel, sizeof texel);
    return texel;
}

class DyeLayers : public testing::Test {
protected:
    DyeLayers() { engine.AddTexture("arms.v2/weapon.dds", gfx::Image(8, 8, 0xFF808080)); }

    SkRef<CSkMaterial> MakeMaterial()
    {
        auto material = SkNew<CSkMaterial>();
        material->SetTextureByName(SkTextureChannel::kDiffuse, "arms.v2\\weapon.dds");
        material->BindTextures(false);
        return material;
    }

    /// Null when the layers never settle.
    ISkTexture* SetUpMask(ISkMaterial& material)
    {
        EXPECT_TRUE(engine.PumpUntil([&] { return SkMaterial_SetupDyeLayers(material); }));
        return SkCast<ISkTexture>(material.GetTexture(SkTextureChannel::kDyeMask));
    }

    LogCapture missingLayers;
    RunningEngine engine;
};

TEST_F(DyeLayers, PacksTheLayersThatExistIntoOneSharedMask)
{
    engine.AddTexture("arms.v2/weapon_layer1.dds", gfx::Image(16, 16, 0xFF1FEEEE));
    engine.AddTexture("arms.v2/weapon_layer3.dds", gfx::Image(8, 8, 0xFF3FEEEE));
    engine.AddTexture("arms.v2/weapon_layer4.dds", gfx::Image(16, 16, 0xFF4FEEEE));
    const auto material = MakeMaterial();
    EXPECT_FALSE(SkMaterial_SetupDyeLayers(*material)) << "the layers are still on their way";

    ISkTexture* mask = SetUpMask(*material);
    ASSERT_TRUE(mask);
    EXPECT_STREQ(mask->GetTextureName(), "arms.v2\\weapon_compmask");
    ASSERT_EQ(mask->GetLevelWidth(0), 16u);
    EXPECT_EQ(TexelAt<std::uint16_t>(mask->Lock(0), 7, 7), 0x4103);
    EXPECT_EQ(TexelAt<std::uint16_t>(mask->Lock(0), 8, 7), 0x4100) << "beyond the smaller layer";
    EXPECT_EQ(TexelAt<std::uint16_t>(mask->Lock(1), 3, 3), 0x4103);
    for (int layer = 0; layer <= 5; ++layer)
        EXPECT_EQ(SkMaterial_GetDyeLayerExists(material.Get(), layer), layer == 1 || layer == 3 || layer == 4) << layer;
    EXPECT_FALSE(material->HasTextureChannel(36));

    EXPECT_EQ(SetUpMask(*MakeMaterial()), mask);
}

TEST_F(DyeLayers, AMaskSizedByTheFirstLayerLinesTheOthersUpByTheirLevels)
{
    // Layer 2 is the first and sets 8 by 8; layer 4, twice as wide, joins at its second level. Red and blue stay 0.
    engine.AddTexture("arms.v2/weapon_layer2.dds", gfx::Image(8, 8, 0xFF2FEEEE));
    engine.AddTexture("arms.v2/weapon_layer4.dds", gfx::Image(16, 16, 0xFF4FEEEE));
    const auto narrow = MakeMaterial();
    EXPECT_TRUE(engine.PumpUntil([&] { return SkMaterial_SetupDyeLayers(*narrow, SkDyeMaskSizing::FirstLayer); }));
    auto* mask = SkCast<ISkTexture>(narrow->GetTexture(SkTextureChannel::kDyeMask));
    ASSERT_TRUE(mask);
    ASSERT_EQ(mask->GetLevelWidth(0), 8u);
    EXPECT_EQ(TexelAt<std::uint16_t>(mask->Lock(0), 7, 7), 0x4020);
    EXPECT_EQ(TexelAt<std::uint16_t>(mask->Lock(1), 3, 3), 0x4020);
}

TEST_F(DyeLayers, AFirstLayerWiderThanTheOthersLeavesThemItsLowerLevels)
{
    engine.AddTexture("arms.v2/weapon_layer1.dds", gfx::Image(16, 16, 0xFF1FEEEE));
    engine.AddTexture("arms.v2/weapon_layer3.dds", gfx::Image(8, 8, 0xFF3FEEEE));
    const auto wide = MakeMaterial();
    EXPECT_TRUE(engine.PumpUntil([&] { return SkMaterial_SetupDyeLayers(*wide, SkDyeMaskSizing::FirstLayer); }));
    auto* mask = SkCast<ISkTexture>(wide->GetTexture(SkTextureChannel::kDyeMask));
    ASSERT_TRUE(mask);
    ASSERT_EQ(mask->GetLevelWidth(0), 16u);
    EXPECT_EQ(TexelAt<std::uint16_t>(mask->Lock(0), 7, 7), 0x0100) << "layer 3 has no level as wide";
    EXPECT_EQ(TexelAt<std::uint16_t>(mask->Lock(1), 7, 7), 0x0103);
}

TEST_F(DyeLayers, WithoutLayersTheMaskIsOneBlankTexel)
{
    EXPECT_FALSE(SkMaterial_SetupDyeLayers(*SkNew<CSkMaterial>()));
    const auto material = MakeMaterial();
    ISkTexture* mask = SetUpMask(*material);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->GetLevelWidth(0), 1u);
    EXPECT_EQ(TexelAt<std::uint16_t>(mask->Lock(0), 0, 0), 0);
    EXPECT_FALSE(SkMaterial_GetDyeLayerExists(material.Get(), 1));
}

TEST_F(DyeLayers, ActiveColorsAreOpaqueAndTheOthersBlank)
{
    const auto material = MakeMaterial();
    SkMaterial_SetDyeColors(*material, {true, true, true, true}, {1, 2, 3, 4});
    SkMaterial_SetDyeColors(*material, {true, false, false, true}, {0x00112233, 0x80445566, 0, 0x10778899});

    auto* colors = SkCast<ISkVolumeTexture>(material->GetTexture(SkTextureChannel::kDyeColors));
    ASSERT_TRUE(colors);
    const std::uint32_t expected[] = {0xFF112233, 0, 0, 0xFF778899};
    for (std::size_t slice = 0; slice < std::size(expected); ++slice)
        EXPECT_EQ(TexelAt<std::uint32_t>(colors->Lock(0), 0, 0, slice), expected[slice]) << slice;
    EXPECT_EQ(material->FindProperty<std::int32_t>("material:dyeFX layer 2 active"), 0);
    EXPECT_EQ(material->FindProperty<std::uint32_t>("material:dyeFX layer 2 color"), 0x80445566);
}

} // namespace
