#include "QuestFixture.h"

#include "game/packets/quests/ImportBoard.h"
#include "game/windows/quests/BulletinBoard.h"
#include "platform/files/FileSystem.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "util/BlockPacking.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::ElementsAre;
using testing::SizeIs;

namespace {

class BulletinBoardTest : public QuestFixture {
protected:
    BulletinBoardTest() : QuestFixture(sample::MakeSampleGameData(), {&MakeInterfaceWindow<CBulletinBoard>})
    {
        if (!NetCli_ImportBoardChild::GetInstance())
            NetCli_ImportBoardChild::Init();
        board = CBulletinBoard::GetInstance();
        NetCli_ImportBoardChild::GetInstance()->R_BulletinBoardList(0.0f, 0, {});
        NetCli_ImportBoardChild::GetInstance()->R_BulletinBoardVersion(0.0f);
        char path[4096];
        EXPECT_TRUE(board->GetUserFilePath(CBulletinBoard::kFileName, path, sizeof path));
        file = path;
        Heard();
    }

    static BulletinBoardRecord Entry(const char* title, const char* body, std::int32_t firstReward,
                                     std::int32_t secondReward)
    {
        BulletinBoardRecord entry{};
        std::strcpy(entry.title, title);
        std::strcpy(entry.body, body);
        entry.firstFlag = 1;
        entry.rewardIds[0] = firstReward;
        entry.rewardCounts[0] = 2;
        entry.rewardIds[1] = secondReward;
        entry.rewardCounts[1] = 1;
        entry.firstMoney = 100;
        entry.secondMoney = 5;
        return entry;
    }

    static void DeliverBoard(float version)
    {
        const BulletinBoardRecord entries[] = {
            Entry("Harvest fair", "Bring [200004] to the square.", sample::id::kHealingPotion, sample::id::kShortSword),
            Entry("Notice", "Nothing to win.", 0, sample::id::kShortSword)};
        const ByteBuffer packed = PackBuffer({reinterpret_cast<const std::uint8_t*>(entries), sizeof entries});
        auto head = NewPacket<PG_ImportBoard_LtoC_List>();
        head.version = version;
        head.count = 2;
        head.packedSize = static_cast<std::int32_t>(packed.size());
        const ByteView headBytes = PacketBytes(head);
        ByteBuffer packet(headBytes.begin(), headBytes.end());
        packet.insert(packet.end(), packed.begin(), packed.end());
        Deliver(packet);
    }

    CBulletinBoard* board = nullptr;
    std::string file;
};

} // namespace

TEST_F(BulletinBoardTest, TheBoardIsAskedForOnceAndThenServedFromWhatIsHeld)
{
    Link();
    Run("NotifyBulletinBoard()");
    EXPECT_THAT(Received(2250), ElementsAre(Hex("ca080000 00000000"))) << "the first time even at version 0";
    EXPECT_EQ(Heard(), "");

    Deliver(Hex("cd080000 0000803f"));
    EXPECT_EQ(Call("HasNewBulletinBoard()"), "true");
    DeliverBoard(1.0f);
    EXPECT_EQ(Heard(), "BULLETINBOARD_UPDATE|nil;");
    EXPECT_EQ(Call("HasNewBulletinBoard()"), "false") << "a board that arrives is seen";
    EXPECT_EQ(Call("GetBulletinBoardNumItems()"), "2");
    EXPECT_THAT(Call("GetBulletinBoardHeaderInfo(1)"), "Harvest fair true false");
    EXPECT_THAT(Call("GetBulletinBoardContent(1)"), testing::MatchesRegex("Bring .*Healing Potion.* to the square\\."));
    EXPECT_EQ(Call("GetBulletinBoardRewardMoney(2)"), "100 5");
    EXPECT_EQ(Call("GetBulletinBoardNumRewards(1), GetBulletinBoardNumRewards(2), GetBulletinBoardNumRewards(3)"),
              "2 0 0")
        << "the rewards end at the first id below 1";
    EXPECT_EQ(Call("GetBulletinBoardRewardInfo(1, 1)"), "interface\\icons\\potion Healing Potion 2");
    for (const char* outside :
         {"GetBulletinBoardRewardInfo(1, 6)", "GetBulletinBoardRewardInfo(1, 0)", "GetBulletinBoardRewardInfo(2, 1)",
          "GetBulletinBoardRewardInfo(3, 1)", "GetBulletinBoardHeaderInfo(0)", "GetBulletinBoardContent(3)",
          "GetBulletinBoardRewardMoney(-1)"})
        EXPECT_EQ(Call(outside), "") << outside;

    Run("NotifyBulletinBoard()");
    EXPECT_EQ(Heard(), "BULLETINBOARD_UPDATE|nil;") << "the held board is current";
    EXPECT_THAT(Received(2250), SizeIs(1));
    Deliver(Hex("cd080000 00000040"));
    EXPECT_EQ(Call("HasNewBulletinBoard()"), "true") << "version 2 is announced";
    Run("NotifyBulletinBoard()");
    EXPECT_THAT(Received(2250), ElementsAre(Hex("ca080000 00000000"), Hex("ca080000 0000803f")));
}

TEST_F(BulletinBoardTest, TheSeenVersionIsKeptInFourBytes)
{
    DeliverBoard(1.0f);
    board->SaveLocalSettings();
    EXPECT_EQ(platform::ReadWholeFile(file), Hex("0000803f"));

    NetCli_ImportBoard::SetSeenVersion(7.0f);
    ASSERT_TRUE(platform::ReplaceFile(file, std::span<const std::uint8_t>(Hex("000080"))));
    board->LoadLocalSettings();
    EXPECT_EQ(NetCli_ImportBoard::GetSeenVersion(), 7.0f) << "a short file changes nothing";
    ForEachDamagedCopy(Hex("00004040"), [&](std::span<const std::uint8_t> copy) {
        platform::ReplaceFile(file, copy);
        board->LoadLocalSettings();
    });
    ASSERT_TRUE(platform::ReplaceFile(file, std::span<const std::uint8_t>(Hex("00004040 ffff"))));
    board->LoadLocalSettings();
    EXPECT_EQ(NetCli_ImportBoard::GetSeenVersion(), 3.0f);
    platform::RemoveFile(file);
    board->LoadLocalSettings();
    EXPECT_EQ(NetCli_ImportBoard::GetSeenVersion(), 3.0f) << "no file changes nothing";
}
