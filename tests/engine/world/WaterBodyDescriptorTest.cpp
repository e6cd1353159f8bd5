#include "engine/world/water/WaterBodyDescriptor.h"
#include "engine/core/Settings.h"
#include "engine/resources/Material.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/Streaming.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest.h>

namespace {

std::optional<SkParameterValue> Parameter(const CSkWorld_WaterBodyDescriptor& body, SkParameterType type)
{
    return body.GetMaterial().GetParameterBlock().GetParameter(type);
}

class WaterBodyDescriptorTest : public testing::Test {
protected:
    RunningEngine m_engine;
};

TEST_F(WaterBodyDescriptorTest, StartsAsMinimalWater)
{
    const auto body = SkNew<CSkWorld_WaterBodyDescriptor>();
    EXPECT_STREQ(body->GetMaterial().GetShaderName(), "skSHADER_WATER_MINIMAL");
    EXPECT_EQ(Parameter(*body, skPARAMTYPE_TWO_SIDED)->AsInt(), 1);
    EXPECT_EQ(Parameter(*body, skPARAMTYPE_SELF_ILLUMINATION_COLOR)->AsUInt(), 0xFFFFFFu);
    EXPECT_EQ(Parameter(*body, skPARAMTYPE_SELF_ILLUMINATION)->AsFloat(), 0.0f);
    EXPECT_EQ(Parameter(*body, skPARAMTYPE_WATER_WAVE_COLOR)->AsUInt(), 0xFFFFFFFFu);
    EXPECT_EQ(Parameter(*body, skPARAMTYPE_WATER_BUMP_FACTOR)->AsFloat(), 0.85f);

    // Both settings on are not enough without the body's own switch; lava ignores them all.
    CSkEngine_Settings& settings = *SkEngine_GetSettings();
    settings.SetSetting("gfx:water reflection", std::int32_t{1});
    settings.SetSetting("gfx:water refraction", std::int32_t{1});
    body->BuildMaterial();
    EXPECT_STREQ(body->GetMaterial().GetShaderName(), "skSHADER_WATER_MINIMAL");
    body->SetProperty(SkWaterProperty::kFullShader, std::int32_t{1});
    body->BuildMaterial();
    EXPECT_STREQ(body->GetMaterial().GetShaderName(), "skSHADER_WATER_FULL");
    body->SetWaterKind(SkWaterKind::Lava);
    body->BuildMaterial();
    EXPECT_STREQ(body->GetMaterial().GetShaderName(), "skSHADER_WATER_LAVA");
}

TEST_F(WaterBodyDescriptorTest, MovesTheWavesAndPacksTheWeights)
{
    const auto body = SkNew<CSkWorld_WaterBodyDescriptor>();
    body->SetProperty(SkWaterProperty::kBumpScrollX[2], 0.5f);
    body->Update(0.5f);
    body->Update(0.5f);
    EXPECT_EQ(Parameter(*body, skPARAMTYPE_FX_PARAM0)->AsFloat(), 1.0f);
    EXPECT_EQ(Parameter(*body, skPARAMTYPE_FX_PARAM5)->AsUInt(), 0x7F3F2619u) << "127, 63, 38 and 25";
    const float* layer = Parameter(*body, skPARAMTYPE_FX_PARAM3)->AsPointer<const float>();
    EXPECT_EQ((std::array{layer[0], layer[1], layer[2], layer[3]}), (std::array{0.5f, 0.0f, 0.02f, 0.0f}));

    // A property of the wrong kind counts as absent rather than stopping the frame.
    body->SetProperty(SkWaterProperty::kBumpWeight[0], std::int32_t{1});
    body->Update(0.1f);
    EXPECT_EQ(Parameter(*body, skPARAMTYPE_FX_PARAM5)->AsUInt(), 0x003F2619u);
}

TEST_F(WaterBodyDescriptorTest, NamesTheSubmergedBumpFrames)
{
    const auto body = SkNew<CSkWorld_WaterBodyDescriptor>();
    body->SetProperty(SkWaterProperty::kSubmergedBumpName, "ripple");
    body->SetProperty(SkWaterProperty::kSubmergedBumpFrameCount, std::int32_t{3});
    body->SetProperty(SkWaterProperty::kSubmergedBumpFrameRate, 4.0f);
    body->BuildMaterial();
    const CSkAnimTrack_String& track = body->GetSubmergedBumpTrack();
    ASSERT_EQ(track.GetNumKeys(), 3);
    EXPECT_FLOAT_EQ(*track.GetKeyTime(2), 2.0f / 30.0f) << "a rate of another kind counts as the default";
    EXPECT_EQ(*track.GetKeyValue(0), "ripple_0");
    EXPECT_EQ(*track.GetKeyValue(2), "ripple_2");

    // A count from a damaged record names a bounded number of frames instead of running the frame for ever.
    body->SetProperty(SkWaterProperty::kSubmergedBumpFrameCount, std::int32_t{0x7FFFFFFF});
    body->BuildMaterial();
    EXPECT_EQ(body->GetSubmergedBumpTrack().GetNumKeys(), 1024);
}

TEST_F(WaterBodyDescriptorTest, ReadsEveryVersion)
{
    const std::string head = "9246BBF7 A8435421 46AFD2AA 3BF0D620";
    const std::string object = "B3825990 8A49 48FF 0A4D3393394AB23C 02000000 01000000 00 00000000";
    const std::string id = "00112233 44556677 8899AABB CCDDEEFF";
    const std::string tenWords =
        "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000";
    const std::string blocks = "02000000 AAAA 00000000 01000000 BB";

    const auto v1 = SkNew<CSkWorld_WaterBodyDescriptor>();
    ASSERT_TRUE(ReadInto(*v1, Hex(head + "01000000" + id + "02000000" + tenWords + blocks)));
    EXPECT_EQ(v1->GetGUID(), CSkGUID(0x33221100, 0x77665544, 0xBBAA9988, 0xFFEEDDCC));
    EXPECT_EQ(v1->GetWaterKind(), SkWaterKind::Lava);
    EXPECT_EQ(v1->GetSurfaceType(), SkWaterSurfaceType::Water);
    EXPECT_EQ(v1->GetUnderwaterFog(), SkUnderwaterFog{});
    EXPECT_STREQ(v1->GetMaterial().GetShaderName(), "skSHADER_WATER_LAVA");

    const auto v4 = SkNew<CSkWorld_WaterBodyDescriptor>();
    ASSERT_TRUE(ReadInto(*v4, Hex(head + "04000000" + object + id + "01000000 01000000" + tenWords + blocks +
                                  "FF102030 0000003F 0000803E 0000403F")));
    EXPECT_EQ(v4->GetSurfaceType(), SkWaterSurfaceType::Plain);
    EXPECT_EQ(v4->GetUnderwaterFog(), (SkUnderwaterFog{0x302010FF, 0.5f, 0.25f, 0.75f}));
    EXPECT_EQ(v4->FindProperty<float>(SkWaterProperty::kBumpScale[3]), 0.04f) << "the defaults stay";

    const auto v9 = SkNew<CSkWorld_WaterBodyDescriptor>();
    ASSERT_TRUE(ReadInto(*v9, Hex(head + "09000000" + object + id)));
    EXPECT_EQ(v9->GetWaterKind(), SkWaterKind::Water);

    const auto copy = ObjectFrom<CSkWorld_WaterBodyDescriptor>(BytesOf(*v4));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetGUID(), v4->GetGUID());
    EXPECT_EQ(copy->GetUnderwaterFog(), v4->GetUnderwaterFog());
    EXPECT_FALSE(ReadInto(*copy, Hex("00000000 00000000 00000000 00000000 05000000")));

    ForEachDamagedCopy(BytesOf(*v4), [](std::span<const std::uint8_t> bytes) {
        auto body = SkNew<CSkWorld_WaterBodyDescriptor>();
        ReadInto(*body, bytes);
    });
}

} // namespace
