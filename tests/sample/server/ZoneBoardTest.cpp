#include "sample/server/ZoneTestFixture.h"

#include "game/packets/quests/ImportBoardPackets.h"
#include "sample/gamedata/SampleBoard.h"
#include "util/BlockPacking.h"

#include <cstring>
#include <vector>

using namespace zone_test;

namespace {

class ZoneBoardTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        Start({}, {PG_ImportBoard_LtoC_List::kPGId, PG_ImportBoard_LtoC_Version::kPGId});
        LogIn();
        ListCharacters();
        EnterWorld();
    }
};

TEST_F(ZoneBoardTest, TheVersionComesOnArrivalAndTheNoticesWhenAskedFor)
{
    AwaitPackets(PG_ImportBoard_LtoC_Version::kPGId);
    const ByteBuffer& announced = received[PG_ImportBoard_LtoC_Version::kPGId][0];
    ASSERT_EQ(announced.size(), 8u);
    float version = 0.0f;
    std::memcpy(&version, announced.data() + 4, 4);
    EXPECT_EQ(version, sample::kBoardVersion);

    manager.SendToSrv(ZoneScript::kZoneServerId, Request(PG_ImportBoard_CtoL_Request::kPGId, 8));
    AwaitPackets(PG_ImportBoard_LtoC_List::kPGId);
    const ByteBuffer& list = received[PG_ImportBoard_LtoC_List::kPGId][0];
    ASSERT_GE(list.size(), 16u);
    const std::int32_t count = WordAt(list, 8);
    ASSERT_EQ(count, static_cast<std::int32_t>(sample::kBoardNotices.size()));
    EXPECT_EQ(static_cast<std::size_t>(WordAt(list, 12)), list.size() - 16) << "the packed size is what follows";
    std::vector<BulletinBoardRecord> records(static_cast<std::size_t>(count));
    const auto unpacked = UnpackBuffer(ByteView(list).subspan(16), {reinterpret_cast<std::uint8_t*>(records.data()),
                                                                    records.size() * sizeof(BulletinBoardRecord)});
    ASSERT_EQ(unpacked, records.size() * sizeof(BulletinBoardRecord));
    EXPECT_STREQ(records[0].title, "The wolves are back");
    EXPECT_EQ(records[0].firstFlag, 1);
    EXPECT_EQ(records[0].secondFlag, 1);
    EXPECT_EQ(std::pair(records[0].rewardIds[0], records[0].rewardCounts[0]),
              std::pair(std::int32_t{sample::id::kHealingPotion}, 3));
    EXPECT_EQ(records[0].rewardIds[2], 0) << "two rewards";
    EXPECT_EQ(records[0].firstMoney, 150);
    EXPECT_EQ(records[2].firstFlag, 0);
}

} // namespace
