#include "platform/os/Clock.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/TempFolder.h"
#include "util/BlockPacking.h"
#include "util/CpuUsageMeter.h"
#include "util/FileVersionInfo.h"
#include "util/RequestSlotTable.h"
#include "util/TrueTypeFontName.h"

#include <gmock/gmock.h>

#include <random>

TEST(BlockPacking, HasNoFramingOfItsOwn)
{
    ByteBuffer out(16);
    EXPECT_EQ(PackBuffer({}), Hex("110000"));
    EXPECT_EQ(UnpackBuffer(Hex("110000"), out), 0u);
    // Four literals, a match of four at distance four, the end marker, and a caller's trailer.
    ASSERT_EQ(UnpackBuffer(Hex("15 'abcd' 6C00 110000 1110"), out), 8u);
    EXPECT_EQ(AsText(ByteView(out).first(8)), "abcdabcd");
}

TEST(BlockPacking, NeverWritesBeyondTheDestination)
{
    std::mt19937 random(1);
    ByteBuffer plain(3000, 'a');
    std::generate_n(plain.begin(), 2000, std::ref(random));
    const ByteBuffer packed = PackBuffer(plain);
    EXPECT_LT(packed.size(), plain.size());

    ByteBuffer out(plain.size());
    EXPECT_EQ(UnpackBuffer(packed, out), plain.size());
    EXPECT_EQ(out, plain);
    EXPECT_FALSE(UnpackBuffer(packed, std::span(out).subspan(1)));
    EXPECT_FALSE(UnpackBuffer(ByteView(packed).first(packed.size() - 1), out));
    ForEachDamagedCopy(packed, [&](ByteView bytes) { EXPECT_LE(UnpackBuffer(bytes, out).value_or(0), out.size()); });
}

TEST(RequestSlotTable, GivesAReleasedSlotOutOnce)
{
    RequestSlotTable table;
    const RequestSlotTable::RequestMap request = {{"ObjID", {1, 2}}};
    EXPECT_EQ(table.Store({}), -1);
    EXPECT_EQ(table.Store(request), 0);
    EXPECT_EQ(table.Store(request), 1);
    EXPECT_EQ(*table.Get(1), request);
    EXPECT_EQ(table.Get(-1), nullptr);
    EXPECT_FALSE(table.Release(2));

    EXPECT_TRUE(table.Release(0));
    EXPECT_TRUE(table.Release(0));
    EXPECT_TRUE(table.Get(0)->empty());
    EXPECT_EQ(table.Store(request), 0);
    EXPECT_EQ(table.Store(request), 2);
}

TEST(TrueTypeFontName, TakesTheFirstFullNameThatIsNotEmpty)
{
    ByteBuffer font = Hex("00010000 0002 000000000000"
                          "'head' 00000000 00000000 00000000"
                          "'NAME' 00000000 0000002C 00000036"
                          "0000 0003 002A"
                          "0003 0001 0409 0001 0002 0000"
                          "0003 0001 0409 0004 0000 0000"
                          "0003 0001 0409 0004 000A 0002"
                          "00'F' 00'S' 00'e' 00'r' 00'i' 00'f'");
    TempFolder folder;
    EXPECT_EQ(ReadTrueTypeFontName(folder.Write("a.ttf", font)), "Serif");
    EXPECT_EQ(ReadTrueTypeFontName(folder.Path("missing.ttf")), "");
    ForEachDamagedCopy(font, [](ByteView bytes) { ParseTrueTypeFontName(bytes); });

    std::ranges::copy(AsBytes("OTTO"), font.begin());
    EXPECT_EQ(ParseTrueTypeFontName(font), "");
}

TEST(FileVersionInfo, FindsTheStampOfThisProgram)
{
    CFileVersionInfo info;
    ASSERT_TRUE(info.Create());
    EXPECT_EQ(info.GetFileVersionHigh(), VERSION_MAJOR * 0x10000u + VERSION_MINOR);

    EXPECT_FALSE(info.Create("/bin/sh"));
    EXPECT_FALSE(info.IsValid());
    EXPECT_EQ(info.GetFileVersionHigh(), 0u);
}

TEST(CpuUsageMeter, NeedsTwoSamplesSomeTimeApart)
{
    platform::ManualClock clock;
    CpuUsageMeter meter;
    EXPECT_EQ(meter.GetUsage(), -1);
    clock.AdvanceMs(250);
    EXPECT_EQ(meter.GetUsage(), -1);
    clock.AdvanceMs(1);
    EXPECT_THAT(meter.GetUsage(), testing::AllOf(testing::Ge(0), testing::Le(100)));
}
