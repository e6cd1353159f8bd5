#include "engine/core/ParameterBlock.h"

#include <gtest/gtest.h>

TEST(ParameterBlock, WorksOnTheFirstPairOfAType)
{
    CSkParameterBlock block(1);
    block.AddParameter(skPARAMTYPE_ALPHA, 0.25f);
    block.SetParameter(skPARAMTYPE_BLEND_MODE, -1);
    block.AddParameter(skPARAMTYPE_ALPHA, 0.5f);
    block.SetParameter(skPARAMTYPE_ALPHA, 1.0f);
    EXPECT_EQ(block.GetCount(), 3u);
    EXPECT_EQ(block.GetParameter(skPARAMTYPE_ALPHA)->AsUInt(), 0x3F800000u);
    EXPECT_EQ(block.GetParameter(skPARAMTYPE_BLEND_MODE), SkParameterValue(0xFFFFFFFFu));

    EXPECT_TRUE(block.RemoveParameter(skPARAMTYPE_ALPHA));
    EXPECT_EQ(block[0].type, skPARAMTYPE_BLEND_MODE);
    EXPECT_EQ(block.GetParameter(skPARAMTYPE_ALPHA)->AsFloat(), 0.5f);
    EXPECT_FALSE(block.RemoveParameter(skPARAMTYPE_FOG_END));
    EXPECT_FALSE(block.GetParameter(skPARAMTYPE_FOG_END));
}

TEST(ParameterBlock, OwnsItsVectorsAndBorrowsEveryOtherAddress)
{
    const auto floats = [](const CSkParameterBlock& block, SkParameterType type) {
        return block.GetParameter(type)->AsPointer<const float>();
    };
    float plane[4] = {1, 2, 3, 4};
    const float direction[3] = {5, 6, 7};
    CSkParameterBlock block;
    block.SetParameter(skPARAMTYPE_WATER_PLANE, plane);
    block.SetParameter(skPARAMTYPE_SPECULAR_DIRECTION, direction);
    block.SetParameter(skPARAMTYPE_AMBIENT_COLOR, plane);
    block.ShareParameter(skPARAMTYPE_SPLAT_UV_MODIFIER, plane);
    const CSkParameterBlock copy = block;

    const float* owned = floats(block, skPARAMTYPE_WATER_PLANE);
    plane[3] = 9;
    EXPECT_EQ(owned[3], 4);
    block.SetParameter(skPARAMTYPE_WATER_PLANE, plane);
    EXPECT_EQ(owned[3], 9);
    block.Clear();

    EXPECT_EQ(floats(copy, skPARAMTYPE_WATER_PLANE)[3], 4);
    EXPECT_EQ(floats(copy, skPARAMTYPE_SPECULAR_DIRECTION)[2], 7);
    EXPECT_EQ(floats(copy, skPARAMTYPE_AMBIENT_COLOR), plane);
    EXPECT_EQ(floats(copy, skPARAMTYPE_SPLAT_UV_MODIFIER), plane);
}
