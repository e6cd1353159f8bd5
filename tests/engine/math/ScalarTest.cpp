#include "engine/core/Color4.h"
#include "engine/math/Spline.h"
#include "support/MathMatchers.h"

TEST(Scalar, ApproachKeepsAMinimumSpeedAndStopsAtTheTarget)
{
    EXPECT_EQ(SkMath_Approach(0, 100, 2, 10, 0.25f), 50.0f);
    EXPECT_EQ(SkMath_Approach(4, 0, 0.5f, 10, 0.25f), 1.5f);
    EXPECT_EQ(SkMath_Approach(0, 1, 2, 10, 0.25f), 1.0f);
    EXPECT_EQ(SkMath_Approach(1, 0, 2, 10, 0.25f), 0.0f);
}

TEST(Scalar, PowersAndFalloff)
{
    EXPECT_EQ(SkMath_PowInt(-2, 5), -32.0f);
    EXPECT_EQ(SkMath_PowInt(2, -3), 0.125f);
    EXPECT_EQ(SkMath_PowInt(0, 0), 1.0f);
    EXPECT_EQ(SkMath_LinearFalloff(60, 240), 0.75f);
    EXPECT_EQ(SkMath_LinearFalloff(300, 240), 0.0f);
}

TEST(Spline, PassesThroughItsSamplesAndExtrapolates)
{
    EXPECT_EQ(SkSpline_CatmullRom(9, 0.1f, 0.7f, -3, 0), 0.1f);
    EXPECT_EQ(SkSpline_CatmullRom(9, 0.1f, 0.7f, -3, 1), 0.7f);
    EXPECT_EQ(SkSpline_CatmullRom(0, 1, 2, 3, 2), 3.0f);
    EXPECT_EQ(SkSpline_Hermite(0, 1, 0, 0, 0.25f), 0.15625f);
    EXPECT_EQ(SkSpline_Hermite(0, 0, 1, 2, 0.25f), 0.046875f);
    EXPECT_EQ(SkSpline_CatmullRomPoint({0, 0, 5}, {1, 1, 5}, {2, 4, 5}, {3, 9, 5}, 0.25f),
              CSkVector3(1.25f, 1.5625f, 5));
}

TEST(Color, PacksByTruncationAndEveryByteSurvivesTheRoundTrip)
{
    EXPECT_EQ(CSkColor4(1, 0.5f, 0, 0.25f).GetARGB(), 0x3FFF7F00u);
    EXPECT_EQ(CSkColor4(2, -1, NAN, 0).GetARGB(), 0x00FE0100u);
    EXPECT_EQ(CSkColor4::FromARGB(0x33FF0066), CSkColor4(1, 0, 0.4f, 0.2f));
    for (std::uint32_t byte = 0; byte < 256; ++byte)
        EXPECT_EQ(CSkColor4::FromARGB(byte * 0x01010101).GetARGB(), byte * 0x01010101);
}
