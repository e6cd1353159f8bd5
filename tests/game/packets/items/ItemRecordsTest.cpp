#include "game/packets/items/EQ.h"
#include "game/packets/items/Item.h"

#include "ItemModulesOnce.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/login/Login.h"
#include "game/windows/social/ChatEdit.h"
#include "gamedata/role/RoleDataEx.h"
#include "net/session/CliNetTavik.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "support/gamedata/GameDataFolder.h"
#include "support/session/LoopbackTest.h"
#include "util/Format.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr int kZone = 9;
constexpr std::int32_t kStaff = 211000;  // 38 38 03 00
constexpr std::int32_t kShield = 211001; // 39 38 03 00

sample::GameDataSet Data()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.AddItem(ItemCategory::Weapon, kStaff, "Oak Staff").Item.weaponPos = WeaponPosition::TwoHanded;
    data.AddItem(ItemCategory::Armor, kShield, "Round Shield").Item.ArmorPos = ArmorPosition::OffHand;
    return data;
}

/// An item as a bag holds it: object 200001 (41 0D 03 00), serials 7 and 8, a stack of 5, held by a window (-1).
ItemFieldStruct HeldPotion()
{
    ItemFieldStruct item{};
    item.ObjID = 200001;
    item.Serial1 = 7;
    item.Serial2 = 8;
    item.Count = 5;
    item.PendingMark = -1;
    return item;
}

/// The item's bytes as they go out: the lock word of -1 travels as 0.
constexpr std::string_view kPotionHex = "410D0300 00000000 07000000 08000000 05000000";

/// The item module's requests, as the zone server gets them. Every expected packet is written out by hand from the
/// record layouts: offsets, little-endian values and zeros between them.
class ItemRecordsTest : public LoopbackTest {
protected:
    static void SetUpTestSuite()
    {
        StartItemModulesOnce();
        static const bool counting = [] {
            CNetGlobal::GetMainManager().RegOnServerConnectFunction([](int, std::string_view) { ++s_serversUp; });
            return true;
        }();
        (void)counting;
        CNetCli_Login_Child::Init();
    }
    static void TearDownTestSuite() { CNetCli_Login::_Release(); }

    ItemRecordsTest() : folder(Data())
    {
        server.Script().gameServers = {{kZone, "Zone"}};
        const int up = s_serversUp;
        CNetCli_Login::Login({server.kHost, server.Port(sample::Service::Switch), "player", "", "MAC", true});
        RunUntil([up] { return s_serversUp == up + 1; });
        CNetGlobal::SetZoneServerId(kZone);
        CNetGlobal::GetPlayerRole().Reset();
        NetCli_EQ::ClearPendingEquips();
        // The bag positions show body slots 60 and on, as a character's client data has them.
        for (int position = 0; position < 180; ++position)
            CNetGlobal::GetPlayerRole().Store().ClientData[position] = static_cast<std::uint8_t>(60 + position);
    }
    ~ItemRecordsTest() override
    {
        CNetCli_Login::Logout(4);
        Settle();
        CNetGlobal::SetZoneServerId(CNetGlobal::kNotConnected);
        CNetGlobal::GetZoneServers().clear();
        CNetGlobal::LogoutCountdown() = 0.0f;
        CNetGlobal::GetPlayerRole().Reset();
    }

    /// The packets of that id that the zone server has had, once at least `count` are there.
    std::vector<ByteBuffer> Received(int packetId, std::size_t count = 1)
    {
        const auto of = [&] {
            std::vector<ByteBuffer> packets;
            for (const sample::GamePacket& packet : server.GamePackets())
                if (packet.Id() == packetId && packet.serverId == kZone)
                    packets.push_back(packet.bytes);
            return packets;
        };
        RunUntil([&] { return of().size() >= count; });
        return of();
    }

    template <GamePacket Record>
    static void Deliver(const Record& record)
    {
        const ByteView bytes = PacketBytes(record);
        CNetGlobal::GetMainManager().OnServerPacket(kZone, ByteBuffer(bytes.begin(), bytes.end()));
    }

    static ItemFieldStruct Item(std::int32_t objectId)
    {
        ItemFieldStruct item{};
        item.ObjID = objectId;
        item.Count = 1;
        return item;
    }

    /// The one bag slot that is held, or -1.
    static int HeldSlot()
    {
        int held = -1;
        for (int slot = 0; slot < 240; ++slot)
            if (CNetGlobal::GetPlayerRole().Store().Body[slot].PendingMark == -1)
                held = held == -1 ? slot : -2;
        return held;
    }

    static inline int s_serversUp = 0;
    RunningEngine engine;
    GameDataFolder folder;
};

TEST_F(ItemRecordsTest, BagAndBankRequestsCarryBothItemsAndTheirPlacesWithTheLockWordCleared)
{
    ItemFieldStruct target{};
    target.ObjID = 210000; // 50 34 03 00
    target.Count = 1;
    ASSERT_TRUE(NetCli_Item::SL_MoveBagToBank(HeldPotion(), 61, target, 290, 0x1234));
    ASSERT_TRUE(NetCli_Item::SL_MoveBagToBag(HeldPotion(), 60, ItemFieldStruct{}, 62));

    // 361 = 0x169: source at 4, target at 72, then the two bank flags, the two positions and the request id.
    const ByteBuffer toBank = Layout(152, {{0, "69010000"},
                                           {4, kPotionHex},
                                           {72, "50340300 00000000 00000000 00000000 01000000"},
                                           {140, "0000 0100 3D00 2201"},
                                           {148, "34120000"}});
    const ByteBuffer toBag = Layout(152, {{0, "69010000"}, {4, kPotionHex}, {140, "0000 0000 3C00 3E00"}});
    EXPECT_EQ(Received(361, 2), (std::vector<ByteBuffer>{toBank, toBag}));
}

TEST_F(ItemRecordsTest, PickupQueueDestroySplitAndCloseRequests)
{
    ASSERT_TRUE(NetCli_Item::SL_GetGroundItem(200001, -1));
    {
        // The chat command picks a ground item up by its id into any place; without an id it asks nothing.
        InterfaceManager manager(folder.Path(), nullptr, InterfaceWindowTable{});
        CChatEdit edit(&manager);
        edit.ParseCommand("/GetGroundItem");
        edit.ParseCommand("/getgrounditem 300123");
    }
    ASSERT_TRUE(NetCli_Item::SL_ItemQueueToBag(HeldPotion(), 61, 2));
    // An item that the game data does not know goes from the queue to wherever the server finds room, whole.
    auto unknown = NewPacket<PG_Item_LtoC_ItemQueueInsert>();
    unknown.item = Item(999999); // 3F 42 0F 00
    unknown.item.Count = 3;
    Deliver(unknown);
    ASSERT_TRUE(NetCli_Item::SL_DestroyBankItem(HeldPotion(), 290));
    ASSERT_TRUE(NetCli_Item::SL_DestroyEqItem(HeldPotion(), 115));
    ASSERT_TRUE(NetCli_Item::SL_SplitBodyItem(HeldPotion(), 61, 2, 64));
    ASSERT_TRUE(NetCli_Item::SL_CloseBank());

    // 354 = 0x162: the ground item, the bag position as 16 bits and two reserved bytes.
    // 300123 = 0x4945B.
    EXPECT_EQ(Received(354, 2),
              (std::vector<ByteBuffer>{Hex("62010000 410D0300 FFFF 0000"), Hex("62010000 5B940400 FFFF 0000")}));
    // 358 = 0x166: the item, then the bag position and the count at 72.
    EXPECT_EQ(Received(358, 2),
              (std::vector<ByteBuffer>{Layout(76, {{0, "66010000"}, {4, kPotionHex}, {72, "3D00 0200"}}),
                                       Layout(76, {{0, "66010000 3F420F00"}, {20, "03000000"}, {72, "FFFF 0300"}})}));
    // 359 = 0x167: the item, then the container and the position at 72.
    EXPECT_EQ(Received(359, 2),
              (std::vector<ByteBuffer>{Layout(76, {{0, "67010000"}, {4, kPotionHex}, {72, "0100 2201"}}),
                                       Layout(76, {{0, "67010000"}, {4, kPotionHex}, {72, "0200 7300"}})}));
    // 366 = 0x16E: the item, then source position, count, target position and two reserved bytes.
    EXPECT_EQ(Received(366),
              std::vector<ByteBuffer>{Layout(80, {{0, "6E010000"}, {4, kPotionHex}, {72, "3D00 0200 4000 0000"}})});
    // 373 = 0x175, the id alone.
    EXPECT_EQ(Received(373), std::vector<ByteBuffer>{Hex("75010000")});
}

TEST_F(ItemRecordsTest, UseRequestsNameThePlaceTheTargetAndThePoint)
{
    ItemFieldStruct worn = HeldPotion();
    worn.PendingMark = 4096; // a worn item in use keeps its mark
    ASSERT_TRUE(NetCli_Item::SL_UseItem(HeldPotion(), 60, -1, 1.5f, -2.0f, 0.25f));
    ASSERT_TRUE(NetCli_Item::SL_UseEqItem(worn, 11, 0));

    // 375 = 0x177: position, target id, the item at 12, mode at 80, the point at 84 (1.5 = 3FC00000,
    // -2.0 = C0000000, 0.25 = 3E800000).
    const ByteBuffer bag = Layout(
        96, {{0, "77010000 3C000000 FFFFFFFF"}, {12, kPotionHex}, {80, "0000"}, {84, "0000C03F 000000C0 0000803E"}});
    const ByteBuffer equipped =
        Layout(96, {{0, "77010000 0B000000 00000000"}, {12, kPotionHex}, {40, "00100000"}, {80, "0200"}});
    EXPECT_EQ(Received(375, 2), (std::vector<ByteBuffer>{bag, equipped}));
}

TEST_F(ItemRecordsTest, UsingAnItemOnAnItemSendsAtMostThirtyTwoBytesOfItsText)
{
    ItemFieldStruct stone{};
    stone.ObjID = 202000; // 10 15 03 00
    stone.Count = 1;
    ASSERT_TRUE(
        NetCli_Item::SL_UseItemToItemMode2(stone, 65, HeldPotion(), 15, "abcdefghijklmnopqrstuvwxyz0123456789ABCD"));
    ASSERT_TRUE(NetCli_Item::SL_UseItemToItemMode1(stone, 66, HeldPotion(), 290, nullptr));
    ASSERT_TRUE(NetCli_Item::SL_UseItemToItem(stone, 67, HeldPotion(), 61, ""));

    // 381 = 0x17D: mode, using position, the using item at 12, the target position at 80, the target item at 84,
    // the text at 152 (33 bytes) and 3 reserved.
    const auto use = [](std::string_view head, std::string_view position, std::string_view text) {
        ByteBuffer bytes = Layout(
            188, {{0, head}, {12, "10150300 00000000 00000000 00000000 01000000"}, {80, position}, {84, kPotionHex}});
        std::memcpy(bytes.data() + 152, text.data(), text.size());
        return bytes;
    };
    EXPECT_EQ(Received(381, 3), (std::vector<ByteBuffer>{
                                    use("7D010000 02000000 41000000", "0F000000", "abcdefghijklmnopqrstuvwxyz012345"),
                                    use("7D010000 01000000 42000000", "22010000", "null"),
                                    use("7D010000 00000000 43000000", "3D000000", "")}));
}

TEST_F(ItemRecordsTest, TheChatCommandsUseBagItemsAndTakeOutCardsByTheirPlaces)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    ItemFieldStruct stone{};
    stone.ObjID = 202000; // 10 15 03 00
    stone.Count = 1;
    *role.GetBodyItem(60) = HeldPotion();
    *role.GetBodyItem(65) = stone;
    *role.GetBankItem(290) = HeldPotion();
    *role.GetEqItem(15) = HeldPotion();
    {
        InterfaceManager manager(folder.Path(), nullptr, InterfaceWindowTable{});
        CChatEdit edit(&manager);
        // Empty places, missing words and unknown modes send nothing.
        for (const char* line :
             {"/UseBagItem", "/UseBagItem 61", "/UseBagItem 9999", "/UseItemToItem 65", "/UseItemToItem 65 64",
              "/UseItemToItem 64 60", "/UseItemToItem 65 60 3", "/TakeOutCard"})
            edit.ParseCommand(line);
        edit.ParseCommand("/UseBagItem 60");
        edit.ParseCommand("/useitemtoitem 65 60");
        edit.ParseCommand("/UseItemToItem 65 290 1 two  words");
        edit.ParseCommand("/UseItemToItem 65 15 2");
        edit.ParseCommand("/TakeOutCard 780123");
    }

    // 375: the bag slot, nobody as the target (-1) and no point.
    EXPECT_EQ(Received(375),
              std::vector<ByteBuffer>{Layout(96, {{0, "77010000 3C000000 FFFFFFFF"}, {12, kPotionHex}})});
    // 381: mode, the using slot 65 (0x41), the stone, the target's place and the target, then the text.
    const auto use = [](std::string_view head, std::string_view position, std::string_view text) {
        ByteBuffer bytes = Layout(
            188, {{0, head}, {12, "10150300 00000000 00000000 00000000 01000000"}, {80, position}, {84, kPotionHex}});
        std::memcpy(bytes.data() + 152, text.data(), text.size());
        return bytes;
    };
    EXPECT_EQ(Received(381, 3), (std::vector<ByteBuffer>{use("7D010000 00000000 41000000", "3C000000", ""),
                                                         use("7D010000 01000000 41000000", "22010000", "two  words"),
                                                         use("7D010000 02000000 41000000", "0F000000", "")}));
    // 389 = 0x185: the card id, 780123 = 0xBE75B.
    EXPECT_EQ(Received(389), std::vector<ByteBuffer>{Hex("85010000 5BE70B00")});
}

TEST_F(ItemRecordsTest, EquipmentRequestsAndTheSetSwitch)
{
    ASSERT_TRUE(NetCli_EQ::SL_SetEQFromBag(HeldPotion(), 63, 16, 1));
    ASSERT_TRUE(NetCli_EQ::SL_SetEQ(HeldPotion(), 2, 109, 0));
    ASSERT_TRUE(NetCli_EQ::SL_MoveEQ(HeldPotion(), 11, 12));
    ASSERT_TRUE(NetCli_EQ::SL_SwapEquipmentSet(3));

    // 379 = 0x17B: the item, source position at 72, target at 76, the source kind at 80 and the flag at 82.
    EXPECT_EQ(
        Received(379, 3),
        (std::vector<ByteBuffer>{Layout(84, {{0, "7B010000"}, {4, kPotionHex}, {72, "3F000000 10000000 0000 01"}}),
                                 Layout(84, {{0, "7B010000"}, {4, kPotionHex}, {72, "02000000 6D000000 0100 00"}}),
                                 Layout(84, {{0, "7B010000"}, {4, kPotionHex}, {72, "0B000000 0C000000 0200 00"}})}));
    // 410 = 0x19A and the stored set's index.
    EXPECT_EQ(Received(410), std::vector<ByteBuffer>{Hex("9A010000 03000000")});
}

TEST_F(ItemRecordsTest, MergeRuneAndSuitSkillRequests)
{
    ASSERT_TRUE(NetCli_Item::SL_ItemMergeApply(2, 0, 77));
    const std::array<std::int32_t, 7> plate{61, 62, 63, 64, 65, 66, 67};
    ASSERT_TRUE(NetCli_Item::SL_RuneExchange(5, std::span(plate).first(2)));
    ASSERT_TRUE(NetCli_Item::SL_RuneExchange(6, plate));
    const std::array<std::int32_t, 11> eleven{};
    EXPECT_FALSE(NetCli_EQ::SL_SuitSkillLearn(eleven, 1)) << "more than ten values send nothing";
    EXPECT_FALSE(NetCli_EQ::SL_SuitSkillLearn({}, 1));
    const std::array<std::int32_t, 3> three{4, 5, 6};
    ASSERT_TRUE(NetCli_EQ::SL_SuitSkillLearn(three, 9));
    ASSERT_TRUE(NetCli_EQ::SL_SuitSkillClose());
    ASSERT_TRUE(NetCli_EQ::SL_SuitSkillSet(5, 6));
    ASSERT_TRUE(NetCli_EQ::SL_CastAtPosition(7, 8, 1.5f, -2.0f, 0.25f));

    // 395 = 0x18B: the three fields as they are given.
    EXPECT_EQ(Received(395), std::vector<ByteBuffer>{Hex("8B010000 02000000 00000000 4D000000")});
    // 765 = 0x2FD: the value, then six positions, -1 past the list and nothing beyond the sixth.
    EXPECT_EQ(Received(765, 2), (std::vector<ByteBuffer>{
                                    Hex("FD020000 05000000 3D000000 3E000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"),
                                    Hex("FD020000 06000000 3D000000 3E000000 3F000000 40000000 41000000 42000000")}));
    // 3202 = 0x0C82: the count, ten places (the rest zero) and the last value.
    EXPECT_EQ(Received(3202), std::vector<ByteBuffer>{
                                  Layout(52, {{0, "820C0000 03000000 04000000 05000000 06000000"}, {48, "09000000"}})});
    // 3201 = 0x0C81 alone; 3204 = 0x0C84 and its two values; 3206 = 0x0C86, two values and the point (1.5 = 3FC00000,
    // -2.0 = C0000000, 0.25 = 3E800000).
    EXPECT_EQ(Received(3201), std::vector<ByteBuffer>{Hex("810C0000")});
    EXPECT_EQ(Received(3204), std::vector<ByteBuffer>{Hex("840C0000 05000000 06000000")});
    EXPECT_EQ(Received(3206), std::vector<ByteBuffer>{Hex("860C0000 07000000 08000000 0000C03F 000000C0 0000803E")});
}

TEST_F(ItemRecordsTest, ATwoHandedWeaponFirstPutsTheOtherHandAwayAndARefusalFreesItsBagSlot)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Store().BodyCount = 120;
    role.SetEqItem(Item(kShield), 16);
    ASSERT_TRUE(NetCli_EQ::EquipFromBag(Item(kStaff), 61, 15));
    const std::vector<ByteBuffer> sent = Received(379, 2);
    ASSERT_EQ(sent.size(), 2u);
    const int slot = HeldSlot();
    ASSERT_GE(slot, 0) << "the bag slot for the shield is held";
    // First the off hand (16) into the free slot, then the staff from 61 into the main hand (15).
    const std::string slotHex = FormatText("%02X000000", slot);
    EXPECT_EQ(sent[0], Layout(84, {{0, "7B010000"}, {72, slotHex + " 10000000 0000 00"}}));
    EXPECT_EQ(sent[1], Layout(84, {{0, "7B010000 38380300"}, {20, "01000000"}, {72, "3D000000 0F000000 0000 00"}}));

    auto refused = NewPacket<PG_EQ_LtoC_SetEQResult>();
    refused.value = 1;
    Deliver(refused);
    EXPECT_EQ(HeldSlot(), -1) << "the shield stays worn: its slot is free again";

    // The off hand of a two-hander puts the main hand away first, within the same set.
    role.SetEqItem(Item(kStaff), 215);
    ASSERT_TRUE(NetCli_EQ::EquipFromBag(Item(kShield), 62, 216));
    const std::vector<ByteBuffer> more = Received(379, 4);
    ASSERT_EQ(more.size(), 4u);
    EXPECT_EQ(more[2].at(76), 0xD7) << "215 = 0xD7";
    EXPECT_EQ(more[3].at(76), 0xD8) << "216 = 0xD8";

    // The answers come in order: the staff's from before, then the put-away of this one, which keeps its place held
    // until the server fills it.
    auto done = NewPacket<PG_EQ_LtoC_SetEQResult>();
    done.value = 0;
    Deliver(done);
    Deliver(done);
    EXPECT_GE(HeldSlot(), 0);
}

TEST_F(ItemRecordsTest, AFullBagTakesNoOtherHandAndNothingIsSent)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Store().BodyCount = 120;
    for (int slot = 0; slot < 240; ++slot)
        role.Store().Body[slot] = Item(kShield);
    role.SetEqItem(Item(kShield), 16);
    EXPECT_FALSE(NetCli_EQ::EquipFromBag(Item(kStaff), 61, 15));
    ASSERT_TRUE(NetCli_EQ::SL_SwapEquipmentSet(0)); // comes after whatever the equip would have sent
    Received(410);
    EXPECT_TRUE(Received(379, 0).empty());
    EXPECT_EQ(HeldSlot(), -1);
}

TEST_F(ItemRecordsTest, AnAccountBagItemTakenOutHoldsItsEntryUntilTheAnswerAndARefusalFreesBoth)
{
    auto list = NewPacket<PG_Item_LtoC_AccountBagList>();
    list.accountBagId = 5;
    list.count = 1;
    list.items[0] = Item(kShield);
    list.entryIds[0] = 11;
    Deliver(list);
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Store().BodyCount = 120;
    role.Store().Body[62].PendingMark = -1; // the window holds the bag slot
    ASSERT_TRUE(NetCli_Item::SL_AccountBagGetItem(62, 11));
    // 402 = 0x192: the bag position, the entry id.
    EXPECT_EQ(Received(402), std::vector<ByteBuffer>{Hex("92010000 3E000000 0B000000")});
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagItem(0)->item.PendingMark, -1);

    auto refused = NewPacket<PG_Item_LtoC_AccountBagGetItemResult>();
    refused.entryId = 11;
    refused.result = 3;
    Deliver(refused);
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagItem(0)->item.PendingMark, 0);
    EXPECT_EQ(role.Store().Body[62].PendingMark, 0);
    NetCli_ItemChild::ClearAccountBagList();
}

} // namespace
