#include "engine/math/MersenneTwister.h"

#include <random>

#include <gtest/gtest.h>

TEST(MersenneTwister, GivesTheStandardSequenceAcrossReloadsAndReseeding)
{
    CSkMersenneTwister generator;
    std::mt19937 standard(57154);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(generator.GenerateUInt32(), standard()) << i;

    generator.Seed(5489);
    EXPECT_EQ(generator.GenerateUInt32(), 3499211612u);
    EXPECT_EQ(generator.GenerateFloat(), static_cast<float>(581869302 / 4294967296.0));

    EXPECT_EQ(SkRandom_GetGlobalGenerator().GenerateUInt32(), std::mt19937(0x71C4812B)());
}
