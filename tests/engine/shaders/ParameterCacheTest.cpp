#include "engine/shaders/ParameterCache.h"

#include <gtest/gtest.h>

namespace {

SkParameterValue Merged(SkParameterType type, SkParameterValue first, SkParameterValue second)
{
    CSkParameterCache cache;
    SkRenderParameters_Merge(type, cache, first);
    SkRenderParameters_Merge(type, cache, second);
    return cache.Get(type).value();
}

TEST(ParameterCache, ReadsOnlyWhatIsPresent)
{
    CSkParameterCache cache;
    const float registers[4] = {};
    cache.Set(skPARAMTYPE_INSTANCE_DATA, registers);
    cache.Set(skPARAMTYPE_FOG_END, 80.0f);

    float start = 5.0f;
    float end = 0.0f;
    EXPECT_FALSE(cache.Read(skPARAMTYPE_FOG_START, start));
    EXPECT_TRUE(cache.Read(skPARAMTYPE_FOG_END, end));
    EXPECT_EQ(start, 5.0f);
    EXPECT_EQ(end, 80.0f);
    EXPECT_EQ(cache.GetPointer<float>(skPARAMTYPE_INSTANCE_DATA), registers);

    cache.Clear();
    EXPECT_FALSE(cache.Get(skPARAMTYPE_FOG_END));
    EXPECT_EQ(cache.GetPointer<float>(skPARAMTYPE_INSTANCE_DATA), nullptr);
}

TEST(ParameterCache, IgnoresTypesWithoutASlot)
{
    CSkParameterCache cache;
    for (const std::int32_t type : {-1, 256, 1 << 30}) {
        SkRenderParameters_Merge(SkParameterType(type), cache, 1);
        EXPECT_FALSE(cache.Has(SkParameterType(type)));
    }
}

TEST(ParameterCache, BlendModesCombine)
{
    // A row for each mode that is held, a column for each that follows.
    constexpr int kResults[6][6] = {{0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2},
                                    {3, 3, 2, 3, 4, 3}, {4, 4, 2, 4, 4, 4}, {0, 1, 2, 3, 4, 5}};
    for (int held = 0; held < 6; ++held)
        for (int next = 0; next < 6; ++next)
            EXPECT_EQ(Merged(skPARAMTYPE_BLEND_MODE, held, next).AsInt(), kResults[held][next]) << held << " " << next;
}

TEST(ParameterCache, AlphasAndColourMultiplyAndOtherTypesAreReplaced)
{
    CSkParameterBlock block;
    block.SetParameter(skPARAMTYPE_ALPHA, 0.5f);
    block.SetParameter(skPARAMTYPE_ALPHA_MODIFIER, 0.25f);
    block.SetParameter(skPARAMTYPE_FOG_END, 3.0f);

    CSkParameterCache cache;
    cache.Set(skPARAMTYPE_ALPHA, 0.0f);
    cache.Clear();
    SkRenderParameters_MergeBlock(cache, block);
    SkRenderParameters_MergeBlock(cache, block);
    EXPECT_EQ(cache.Get(skPARAMTYPE_ALPHA)->AsFloat(), 0.25f);
    EXPECT_EQ(cache.Get(skPARAMTYPE_ALPHA_MODIFIER)->AsFloat(), 0.0625f);
    EXPECT_EQ(cache.Get(skPARAMTYPE_FOG_END)->AsFloat(), 3.0f);
    EXPECT_EQ(Merged(skPARAMTYPE_DIFFUSE_COLOR, 0xFFFF0080u, 0x80FFFF80u).AsUInt(), 0x80FF0040u);
}

} // namespace
