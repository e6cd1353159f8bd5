#include "engine/core/BitField.h"

#include <gmock/gmock.h>

TEST(BitField, GrowsByWholeWordsAndNeverForgets)
{
    CSkBitField bits;
    bits.SetNumBits(33);
    for (const std::size_t bit : {0, 5, 31, 32})
        bits.Set(bit);
    bits.Clear(5);
    bits.SetNumBits(10);
    EXPECT_EQ(bits.GetNumBits(), 10u);
    EXPECT_EQ(bits.GetCapacity(), 64u);

    bits.SetNumBits(65);
    EXPECT_THAT(bits.GetWords(), testing::ElementsAre(0x80000001, 1, 0));
    EXPECT_TRUE(bits.Test(32));
    EXPECT_FALSE(bits.Test(33));
}
