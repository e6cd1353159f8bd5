#include "engine/gr2/Gr2Compression.h"

#include "Gr2Encoders.h"
#include "support/Hex.h"
#include "support/Mutation.h"

#include <gtest/gtest.h>

using namespace gr2_encoders;

TEST(Gr2Compression, DecodesLongStreamsOfBothFormatsInBothByteOrders)
{
    const Script script(25000);
    ByteBuffer arithmetic = ArithmeticEncoder().Run(script);
    ByteBuffer range = RangeEncoder().Run(script);
    for (const bool reversed : {false, true}) {
        EXPECT_TRUE(Gr2DecompressSection(Gr2SectionFormat::ArithmeticLz, reversed, arithmetic, script.stops) ==
                    script.bytes);
        EXPECT_TRUE(Gr2DecompressSection(Gr2SectionFormat::RangeLz, reversed, range, script.stops) == script.bytes);
        Gr2ReverseUnits(arithmetic, 4);
        Gr2ReverseUnits(std::span(range).first(36), 4);
    }
}

TEST(Gr2Compression, DecodesASingleLiteralWorkedOutByHand)
{
    // Both models start as a certain escape, so the stream is the fraction (0 + 65.5 / 256) / 65, about 0x0101F8 /
    // 2^24.
    const std::string header = "00010000 00010000 41414141  000000000000000000000000 000000000000000000000000";
    EXPECT_EQ(Gr2DecompressSection(Gr2SectionFormat::RangeLz, false, Hex(header + "0101F800"), {1, 1, 1}), Hex("'A'"));
    EXPECT_EQ(Gr2DecompressSection(Gr2SectionFormat::ArithmeticLz, false, Hex(header + "80801F00"), {1, 1, 1}),
              Hex("'A'"));
}

TEST(Gr2Compression, CompressesWhatTheDecoderReadsBack)
{
    const Script script(40000);
    const auto stored = Gr2CompressSection(Gr2SectionFormat::RangeLz, true, script.bytes, script.stops);
    EXPECT_LT(stored->size(), script.bytes.size() / 2);
    EXPECT_TRUE(Gr2DecompressSection(Gr2SectionFormat::RangeLz, true, *stored, script.stops) == script.bytes);
    EXPECT_FALSE(Gr2CompressSection(Gr2SectionFormat::ArithmeticLz, false, script.bytes, script.stops));
}

TEST(Gr2Compression, SurvivesDamage)
{
    const Script script(150);
    for (const auto& [format, valid] : {std::pair{Gr2SectionFormat::ArithmeticLz, ArithmeticEncoder().Run(script)},
                                        {Gr2SectionFormat::RangeLz, RangeEncoder().Run(script)}}) {
        EXPECT_FALSE(Gr2DecompressSection(format, false, {valid.begin(), valid.begin() + 60}, script.stops));
        ForEachDamagedCopy(valid, [&, format = format](ByteView bytes) {
            const auto memory = Gr2DecompressSection(format, false, {bytes.begin(), bytes.end()}, script.stops);
            EXPECT_TRUE(!memory || memory->size() == script.bytes.size());
        });
    }
}
