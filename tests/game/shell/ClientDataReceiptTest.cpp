#include "GameMainFixture.h"

#include "game/packets/world/Other.h"
#include "support/Mutation.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

ByteBuffer Blob(const GameSettingsRecord& record)
{
    return PackClientDataBlob({reinterpret_cast<const std::uint8_t*>(&record), sizeof(record)});
}

} // namespace

TEST(ClientDataReceiptTest, KeysAreRequestedOncePerWorldEntry)
{
    TestGameMain game;
    game.RequestClientData();
    for (std::int32_t key = 0; key < 14; ++key)
        EXPECT_TRUE(game.IsClientDataRequested(key)) << key;
    EXPECT_FALSE(game.IsClientDataRequested(14));
    game.ReceiveClientData(3, {});
    EXPECT_FALSE(game.IsClientDataRequested(3)) << "an empty answer still ends the wait";
    game.RequestClientData();
    EXPECT_FALSE(game.IsClientDataRequested(3)) << "a second greeting requests nothing";
    game.LeaveWorld();
    game.RequestClientData();
    EXPECT_TRUE(game.IsClientDataRequested(3));
}

TEST(ClientDataReceiptTest, LeavingTheWorldEndsTheWaitForARemoteService)
{
    TestGameMain game;
    NetCli_Other::RemoteServicePending() = true; // asked for, and the answer was lost
    game.LeaveWorld();
    EXPECT_FALSE(NetCli_Other::RemoteServicePending()) << "the bank, auction and mail are not blocked at the next stay";
}

TEST(ClientDataReceiptTest, LeavingTheWorldLeavesTheBattleGround)
{
    TestGameMain game;
    game.SetInBattleground(true);
    game.LeaveWorld();
    EXPECT_FALSE(game.IsInBattleground()) << "the next character arrives in no battleground";
}

TEST(ClientDataReceiptTest, SettingsFromTheServerKeepTheLocalRealmBits)
{
    TestGameMain game;
    game.SetSelectedRealmState(true);
    game.SetLastAccountState(false);
    game.SetServerSaveClientData(false);

    GameSettingsRecord offered;
    offered.flags = {0x00, 0xFE, 0x11, 0x22};
    game.ReceiveClientData(1, Blob(offered));
    EXPECT_FALSE(game.GetServerSaveClientData());
    EXPECT_NE(game.GetGameSettings().flags[2], 0x11) << "without the server's save bit only that bit is taken";

    offered.flags = {0x01, 0xFE, 0x11, 0x22};
    game.ReceiveClientData(1, Blob(offered));
    EXPECT_EQ(game.GetGameSettings().flags[0], 0x01);
    EXPECT_EQ(game.GetGameSettings().flags[1], 0xFD) << "bit 1.0 stays on, bit 1.1 off, the rest as received";
    EXPECT_EQ(game.GetGameSettings().flags[2], 0x11);
    EXPECT_EQ(game.GetSentGameSettings(), game.GetGameSettings());
}

TEST(ClientDataReceiptTest, DamagedBlobsChangeNothing)
{
    TestGameMain game;
    const GameSettingsRecord before = game.GetGameSettings();
    GameSettingsRecord offered;
    offered.flags = {0x01, 0, 0x77, 0};
    ByteBuffer blob = Blob(offered);
    ByteBuffer wrongTag = blob;
    wrongTag.back() ^= 0x01;
    ByteBuffer zeroSize = blob;
    std::memset(zeroSize.data() + zeroSize.size() - 8, 0, 4);
    const ByteBuffer cases[] = {wrongTag, zeroSize, ByteBuffer(blob.begin(), blob.begin() + 5),
                                ByteBuffer(blob.end() - 8, blob.end())};
    for (const ByteBuffer& damaged : cases) {
        game.RequestClientData();
        game.ReceiveClientData(1, damaged);
        EXPECT_FALSE(game.IsClientDataRequested(1));
        EXPECT_EQ(game.GetGameSettings(), before);
    }
    game.SetServerSaveClientData(true);
    ForEachDamagedCopy(Blob(offered), [&](ByteView copy) {
        game.ReceiveClientData(1, copy);
        game.ReceiveClientData(4, copy);
    });
}

TEST(ClientDataReceiptTest, ItemRequestSerialsStayPositive)
{
    TestGameMain game;
    std::array<std::uint8_t, 40> request{};
    const std::int32_t first = game.AddItemRequest(request);
    const std::int32_t second = game.AddItemRequest(request);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    game.DropItemRequest(first);
    EXPECT_FALSE(game.HasItemRequest(first));
    request[0] = 1; // a bag item use: its bag slot is empty, so the retry only drops it
    const std::int32_t third = game.AddItemRequest(request);
    game.RetryItemRequest(third);
    EXPECT_FALSE(game.HasItemRequest(third));
    game.RetryItemRequest(99);
    EXPECT_TRUE(game.HasItemRequest(second));
}

TEST(ClientDataReceiptTest, ZoneChannelsAndServerKeys)
{
    TestGameMain game;
    game.SetZoneChannelOnline(1002, true);
    game.SetZoneChannelOnline(2, true);
    game.SetZoneChannelOnline(2, false);
    EXPECT_EQ(game.GetOnlineZoneChannels(), std::set<std::int32_t>{1002});
    EXPECT_EQ(game.GetSessionKeyValue(), 0);
    ServerKeyValues()[1] = 4242;
    ServerKeyValues()[7] = 9;
    EXPECT_EQ(game.GetSessionKeyValue(), 4242);
    EXPECT_EQ(game.GetServerKeyValue(7), 9);
    EXPECT_EQ(game.GetServerKeyValue(8), 0);
    ServerKeyValues().clear();
}

TEST(ClientDataReceiptTest, PetsOfSlotZeroAreTracked)
{
    TestGameMain game;
    game.OnPetSummoned(1, 50, 0, 0);
    EXPECT_EQ(game.GetPetGItemID(), 0);
    game.OnPetSummoned(0, 50, 3, 700);
    EXPECT_EQ(game.GetPetGItemID(), 50);
    game.OnPetDismissed(0, 51);
    EXPECT_EQ(game.GetPetGItemID(), 50);
    game.OnPetDismissed(0, 50);
    EXPECT_EQ(game.GetPetGItemID(), 0);
}
