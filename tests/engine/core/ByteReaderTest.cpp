#include "engine/core/ByteReader.h"
#include "engine/core/ByteWriter.h"
#include "engine/core/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ByteReader, ReadsWhatTheWriterLaysOut)
{
    const ByteBuffer bytes = {0x34, 0x12, 'a', 'b', 0, 'c', 0, 7, 0, 0, 0};
    ByteWriter out;
    out.Write<std::uint16_t>(0).FixedText("abcdef", 3).TerminatedText("c").Write(7).Patch<std::uint16_t>(0, 0x1234);
    EXPECT_EQ(out.Take(), bytes);

    ByteReader in(bytes);
    EXPECT_EQ(in.Read<std::uint16_t>(), 0x1234);
    EXPECT_EQ(in.FixedText(3), "ab");
    EXPECT_EQ(in.TerminatedText(), "c");
    EXPECT_EQ(in.Array<std::int32_t>(1), std::vector{7});
    EXPECT_TRUE(in.Ok());
}

TEST(ByteReader, FailureIsStickyAndCountsAreChecked)
{
    const ByteBuffer bytes = {1, 2, 3};
    ByteReader in(bytes);
    EXPECT_EQ(in.Read<std::int32_t>(), 0);
    EXPECT_EQ(in.Read<std::uint8_t>(), 0);
    EXPECT_FALSE(in.Ok());

    for (const std::int64_t count : {-1L, 2L, 1L << 62}) {
        ByteReader counted(bytes);
        EXPECT_TRUE(counted.Array<std::uint16_t>(count).empty());
        EXPECT_FALSE(counted.Ok()) << count;
    }

    ByteReader unterminated(bytes);
    EXPECT_EQ(unterminated.TerminatedText(), "");
    EXPECT_FALSE(unterminated.Ok());
}

TEST(FloatToInt, IsDefinedEverywhere)
{
    EXPECT_EQ(FloatToInt(-2.9f), -2);
    EXPECT_EQ(FloatToInt(NAN), 0);
    EXPECT_EQ(FloatToInt(2147483648.0f), INT32_MAX);
    EXPECT_EQ(FloatToInt(-INFINITY), INT32_MIN);
    EXPECT_EQ(FloatToInt<std::uint8_t>(-3.0), 0);
    EXPECT_EQ(FloatToInt<std::uint8_t>(300.0), 255);
}
