#include "TradeFixture.h"

#include "game/packets/items/Treasure.h"
#include "game/packets/social/Party.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/LootFrame.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "support/Hex.h"
#include "support/session/LoopbackTest.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kPelt = sample::id::kWolfPelt;
constexpr std::int32_t kGold = sample::id::kGold;
constexpr std::int32_t kAmulet = 200090;
constexpr std::int32_t kPeltSerial = 0x51;
constexpr std::int32_t kRecipe = 550092;
constexpr std::int32_t kRide = 500301;

sample::GameDataSet LootData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    GameObjDbStructEx& amulet = data.AddItem(ItemCategory::Item, kAmulet, "Amulet");
    amulet.Mode |= GameObjDbStructEx::kModeUnique;
    amulet.MaxHeap = 1;
    data.Add(ObjectKind::Recipe, kRecipe).Recipe.Item1_Normal = kAmulet;
    MagicBody& ride = data.Add(ObjectKind::Magic, kRide).Magic;
    ride.MagicFunc = 1;
    ride.RideID = 100501;
    data.SetString("SYS_RECIPE_TITLE", "Recipe: ");
    data.SetString("Sys" + std::to_string(kAmulet) + "_name", "Amulet");
    data.SetString("SYS_GIVE_ITEM", "You get <ITEM>.");
    data.SetString("SYS_BOOTY_PICKUP_FAILED", "pickup failed");
    data.SetString("SYS_BOOTY_OPEN_FAILED", "open failed");
    data.SetString("SYS_ITEM_UNIQUE", "unique");
    data.SetString("SYS_HAS_UNIQUE_ITEM", "%s has one");
    data.SetString("SYS_BAG_ENOUGH_CAPACITY", "bag full");
    data.SetString("SYS_NEED", "need");
    data.SetString("SYS_GREED", "greed");
    data.SetString("SYS_GIVE_UP", "pass");
    return data;
}

ByteBuffer Items(std::int32_t treasure, std::int32_t count, std::initializer_list<ItemFieldStruct> items)
{
    ByteBuffer bytes(12);
    const std::int32_t head[] = {PG_Treasure_LtoC_Items::kPGId, treasure, count};
    std::memcpy(bytes.data(), head, sizeof(head));
    for (const ItemFieldStruct& item : items) {
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&item);
        bytes.insert(bytes.end(), raw, raw + sizeof(item));
    }
    return bytes;
}

PG_Treasure_LtoC_PickupResult Result(std::int32_t serial, std::int32_t position, std::int32_t result)
{
    auto packet = NewPacket<PG_Treasure_LtoC_PickupResult>();
    packet.serial = serial;
    packet.bagPosition = position;
    packet.result = result;
    return packet;
}

PG_Treasure_LtoC_State State(std::int32_t treasure, bool closed)
{
    auto packet = NewPacket<PG_Treasure_LtoC_State>();
    packet.treasureId = treasure;
    packet.closed = closed ? 1 : 0;
    return packet;
}

class LootFrameTest : public TradeFixture {
protected:
    LootFrameTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CChatFrame>,
                        &MakeInterfaceWindow<CChatEdit>, &MakeInterfaceWindow<CBagFrame>,
                        &MakeInterfaceWindow<CLootFrame>},
                       "BOOTY_SHOW BOOTY_HIDE BOOTY_UPDATE WARNING_MESSAGE CHAT_MSG_SYSTEM_GET CHAT_MSG_SYSTEM "
                       "LOOT_ITEM_SHOW CANCEL_LOOT_ROLL UPDATE_LOOT_ASSIGN GIVE_NEW_ITEM",
                       LootData())
    {
        NetCli_TreasureChild::Init();
        NetCli_PartyChild::Init();
        loot = CLootFrame::GetInstance();
        corpse = monster.GetId();
        monster.SetPosition({10.0f, 0.0f, 0.0f});
        pelt = MakeItem(kPelt, 5, kPeltSerial);
        gold = MakeItem(kGold, 1, 0x61);
        const std::int32_t amount = 35;
        std::memcpy(gold.Inherent, &amount, sizeof amount);
    }
    ~LootFrameTest() override
    {
        NetCli_Treasure::_Release();
        NetCli_Party::_Release();
    }

    /// Opens the corpse's loot with the pelt and the gold in it.
    void OpenCorpse()
    {
        loot->RequestOpenBooty(corpse);
        Deliver(Items(corpse, 2, {pelt, gold}));
        EXPECT_EQ(loot->GetBooty(), corpse);
        Heard();
    }

    CLootFrame* loot = nullptr;
    std::int32_t corpse = 0;
    ItemFieldStruct pelt;
    ItemFieldStruct gold;
};

} // namespace

TEST_F(LootFrameTest, ACorpseOpensItsItemsAreTakenIntoTheBagAndItClosesWhenThePlayerWalksAway)
{
    Link();
    loot->RequestOpenBooty(corpse);
    loot->RequestOpenBooty(corpse);
    EXPECT_THAT(Received(2351), SizeIs(1)) << "a second click waits for the answer";
    Deliver(Items(corpse, 2, {pelt, gold}));
    EXPECT_EQ(Heard(), "BOOTY_HIDE|nil;BOOTY_SHOW|nil;") << "a request closes what was open, with its event";
    EXPECT_EQ(Call("GetBootyNumItems()"), "2");
    EXPECT_EQ(Call("select(2, GetBootyItemInfo(1))"), "Wolf Pelt 5 0");
    EXPECT_EQ(Call("(select(2, GetBootyItemInfo(2)))"), "35 Gold") << "money is named by its amount";
    EXPECT_EQ(Call("GetBootyItemInfo(3)"), "");

    Call("ClickBootyItem(1)");
    const std::vector<ByteBuffer> takes = Received(2354);
    ASSERT_THAT(takes, SizeIs(1));
    std::int32_t fields[3];
    std::memcpy(fields, takes[0].data() + 4, sizeof(fields));
    EXPECT_EQ(fields[0], corpse);
    EXPECT_EQ(fields[1], kPeltSerial) << "the serial that the server gave";
    EXPECT_EQ(fields[2], kFirstBagSlot);
    EXPECT_EQ(BagItem(kFirstBagSlot).PendingMark, -1);
    Call("ClickBootyItem(1)");
    EXPECT_THAT(Received(2354), SizeIs(1)) << "an item on its way is not taken twice";

    DeliverRecord(Result(kPeltSerial, kFirstBagSlot, 1));
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("CHAT_MSG_SYSTEM_GET|You get ")) << heard;
    EXPECT_THAT(heard, HasSubstr(" x 5.;"));
    EXPECT_THAT(heard, HasSubstr("GIVE_NEW_ITEM|")) << "the bag window hears of it";
    EXPECT_THAT(heard, HasSubstr("BOOTY_UPDATE|nil;"));
    EXPECT_EQ(Call("GetBootyItemInfo(1)"), "") << "the taken item stays as an empty record";
    EXPECT_EQ(Call("GetBootyNumItems()"), "2");

    DeliverRecord(Result(0x61, kFirstBagSlot + 1, 1));
    EXPECT_THAT(Heard(), testing::Not(HasSubstr("CHAT_MSG_SYSTEM_GET"))) << "money has no line";

    monster.SetPosition({10.0f, 0.0f, 0.0f});
    NetCli_Treasure::GetTreasureItem(1)->ObjID = kPelt;
    NetCli_Treasure::GetTreasureItem(1)->Count = 1;
    loot->Update(0.1f);
    EXPECT_EQ(loot->GetBooty(), corpse) << "ten away, standing";
    monster.SetPosition({41.0f, 0.0f, 0.0f});
    loot->Update(0.1f);
    EXPECT_EQ(loot->GetBooty(), 0);
    EXPECT_EQ(Heard(), "BOOTY_HIDE|nil;");
    EXPECT_THAT(Received(2356), SizeIs(1));
}

TEST_F(LootFrameTest, OpeningACorpseWhileRidingAsksOnceForTheRideToEnd)
{
    Link();
    player.AddBuff(player.GetId(), kRide, 60.0f, 1, "ride", 0, 1.0f);
    ASSERT_TRUE(player.IsMounted());
    loot->RequestOpenBooty(corpse);
    Deliver(Items(corpse, 2, {pelt, gold}));
    EXPECT_THAT(Received(615), ElementsAre(Hex("67020000 4DA20700")));
    EXPECT_THAT(Heard(), HasSubstr("BOOTY_SHOW|nil;"));
    loot->RequestOpenBooty(corpse);
    Deliver(Items(corpse, 2, {pelt, gold}));
    EXPECT_THAT(Received(615), SizeIs(1)) << "the ride is asked to end once";
}

TEST_F(LootFrameTest, AFailedOrEmptyPickupReleasesThePlaceThatWasReserved)
{
    Link();
    OpenCorpse();
    for (const std::int32_t result : {0, 3, 4}) {
        Call("ClickBootyItem(1)");
        ASSERT_EQ(BagItem(kFirstBagSlot).PendingMark, -1) << result;
        DeliverRecord(Result(kPeltSerial, kFirstBagSlot, result));
        EXPECT_EQ(BagItem(kFirstBagSlot).PendingMark, 0) << "result " << result;
        EXPECT_EQ(NetCli_Treasure::GetTreasureItem(0)->PendingMark, 0) << result;
        EXPECT_EQ(NetCli_Treasure::GetTreasureItem(0)->ObjID, kPelt) << "nothing was taken";
        EXPECT_EQ(Heard(), result == 3 ? "" : "WARNING_MESSAGE|pickup failed;") << result;
    }
    EXPECT_THAT(Received(2354), SizeIs(3)) << "the item can be tried again";

    // A place outside the bag touches nothing.
    DeliverRecord(Result(kPeltSerial, 300, 0));
    DeliverRecord(Result(kPeltSerial, -2, 4));
    EXPECT_EQ(NetCli_Treasure::GetTreasureItem(0)->ObjID, kPelt);
}

TEST_F(LootFrameTest, AnOpenRequestThatCouldNotBeSentLeavesNoneWaiting)
{
    loot->RequestOpenBooty(corpse);
    EXPECT_FALSE(loot->IsOpenPending()) << "not connected";
    Link();
    loot->RequestOpenBooty(corpse);
    EXPECT_TRUE(loot->IsOpenPending());
    loot->Update(CLootFrame::kOpenPendingSeconds + 0.5f);
    EXPECT_FALSE(loot->IsOpenPending()) << "a request without an answer is given up";
    loot->RequestOpenBooty(corpse);
    EXPECT_THAT(Received(2351), SizeIs(2));
    Heard();
    DeliverRecord(NewPacket<PG_Treasure_LtoC_Close>());
    EXPECT_FALSE(loot->IsOpenPending());
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|open failed;");
}

TEST_F(LootFrameTest, OnlyTheOpenCorpsesEndClosesTheLootWindow)
{
    Link();
    OpenCorpse();
    DeliverRecord(State(other.GetId(), true));
    EXPECT_EQ(loot->GetBooty(), corpse) << "another object's end";
    EXPECT_EQ(NetCli_Treasure::GetTreasureItemCount(), 2);
    EXPECT_EQ(Heard(), "");

    DeliverRecord(State(corpse, false));
    EXPECT_TRUE(monster.IsLootable());
    DeliverRecord(State(corpse, true));
    EXPECT_EQ(loot->GetBooty(), 0);
    EXPECT_FALSE(monster.IsLootable());
    EXPECT_EQ(NetCli_Treasure::GetTreasureItemCount(), 0);
    EXPECT_EQ(Heard(), "BOOTY_HIDE|nil;");
    EXPECT_THAT(Received(2356), SizeIs(1));
}

TEST_F(LootFrameTest, AnItemListThatClaimsMoreThanItHoldsIsDropped)
{
    OpenCorpse();
    for (const std::int32_t count : {3, -1, 0x7FFFFFFF, PG_Treasure_LtoC_Items::kMaxItems + 1})
        Deliver(Items(corpse, count, {pelt, gold}));
    EXPECT_EQ(NetCli_Treasure::GetTreasureItemCount(), 2) << "the list stays as it was";
    EXPECT_EQ(NetCli_Treasure::GetTreasureItem(0)->ObjID, kPelt);
    EXPECT_EQ(NetCli_Treasure::GetTreasureItem(-1), nullptr);
    EXPECT_EQ(NetCli_Treasure::GetTreasureItem(2), nullptr);
    Deliver(Items(corpse, 1, {MakeItem(kRecipe, 1, 0x62)}));
    EXPECT_EQ(NetCli_Treasure::GetTreasureItemCount(), 1) << "a second list replaces the first";
    EXPECT_EQ(Call("(select(2, GetBootyItemInfo(1)))"), "Recipe: Amulet") << "the name the player knows it by";
}

TEST_F(LootFrameTest, AUniqueItemThePlayerHoldsIsRefusedOutsideAPartyAndAFullBagSaysSo)
{
    Link();
    BagItem(kFirstBagSlot + 5) = MakeItem(kAmulet, 1, 0x71);
    loot->RequestOpenBooty(corpse);
    Deliver(Items(corpse, 1, {MakeItem(kAmulet, 1, 0x72)}));
    Heard();
    Call("ClickBootyItem(1)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|unique;");

    PartyBaseInfo party = NetCli_Party::GetPartyBaseInfo();
    party.LootMethod = static_cast<std::int32_t>(LootMethod::FreeForAll);
    party.LootThreshold = 0;
    NetCli_Party::SetPartyBaseInfo(party);
    NetCli_Party::SetPartyState(NetCli_Party::kStateMember);
    Call("ClickBootyItem(1)");
    EXPECT_EQ(Heard(), "") << "the party's rule decides";
    EXPECT_THAT(Received(2354), SizeIs(1));
    DeliverRecord(Result(0x72, kFirstBagSlot, 3));

    for (int slot = kFirstBagSlot; slot < 240; ++slot)
        BagItem(slot) = MakeItem(sample::id::kShortSword, 1, slot);
    Call("ClickBootyItem(1)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|bag full;");
}

TEST_F(LootFrameTest, RollsShowSixAtATimeAndAMembersRollReadsAsNeedGreedOrPass)
{
    Link();
    auto announce = NewPacket<PG_Party_LtoC_LootItem>();
    announce.item = MakeItem(kPelt, 1, 0x81);
    announce.candidates[0] = game.GetPlayerDBID();
    announce.candidateCount = 1;
    announce.kind = static_cast<std::int32_t>(LootKind::Roll);
    for (std::int32_t lootId = 1; lootId <= 7; ++lootId) {
        announce.lootId = lootId;
        DeliverRecord(announce);
    }
    Heard();
    loot->Update(0.016f);
    EXPECT_EQ(loot->GetShownRolls().size(), 6u);
    loot->Update(0.016f);
    EXPECT_EQ(loot->GetShownRolls().size(), 6u) << "the seventh waits";
    loot->CancelLootRoll(2);
    loot->Update(0.016f);
    EXPECT_TRUE(loot->GetShownRolls().contains(7));
    EXPECT_EQ(Call("select(5, GetLootRollItemInfo(7))"), "18000");

    Call("RollOnLoot(3, 'greed')");
    Call("RollOnLoot(3)");
    Call("RollOnLoot(3, 'roll')");
    CChatEdit::GetInstance()->ParseCommand("/partypass 4");
    CChatEdit::GetInstance()->ParseCommand("/partyassist 4 12345");
    EXPECT_THAT(Received(818, ZoneLink::kChat),
                ElementsAre(Hex("32030000 03000000 03000000 FFFFFFFF"), Hex("32030000 03000000 01000000 FFFFFFFF"),
                            Hex("32030000 03000000 00000000 FFFFFFFF"), Hex("32030000 04000000 01000000 FFFFFFFF"),
                            Hex("32030000 04000000 02000000 39300000")));

    const std::pair<std::int32_t, const char*> lines[] = {{100, "[Ann] : need[x] 1"},
                                                          {199, "[Ann] : need[x] 100"},
                                                          {0, "[Ann] : greed[x] 1"},
                                                          {99, "[Ann] : greed[x] 100"},
                                                          {-1, "[Ann] : pass[x]"}};
    for (const auto& [value, line] : lines)
        EXPECT_EQ(NetCli_PartyChild::FormatLootRollLine("Ann", "[x]", value), line) << value;

    auto given = NewPacket<PG_Party_LtoC_GetItem>();
    given.lootId = 7;
    DeliverRecord(given);
    EXPECT_EQ(NetCli_PartyChild::FindLootRoll(7)->state, 3);
    NetCli_PartyChild::UpdateLootRolls(0.5f);
    EXPECT_NE(NetCli_PartyChild::FindLootRoll(7), nullptr);
    NetCli_PartyChild::UpdateLootRolls(0.6f);
    EXPECT_EQ(NetCli_PartyChild::FindLootRoll(7), nullptr) << "about a second after it was given";
}

TEST_F(LootFrameTest, AnnouncementsWithACandidateCountOutsideTheTableAreDropped)
{
    auto announce = NewPacket<PG_Party_LtoC_LootItem>();
    announce.lootId = 4;
    announce.item = MakeItem(kPelt, 1, 0x81);
    announce.kind = static_cast<std::int32_t>(LootKind::Assign);
    for (const std::int32_t count : {37, -1, 0x7FFFFFFF}) {
        announce.candidateCount = count;
        DeliverRecord(announce);
    }
    EXPECT_THAT(NetCli_PartyChild::GetLootAssigns(), IsEmpty());
    EXPECT_EQ(Heard(), "") << "not even the announcement's line";
    announce.candidateCount = 36;
    DeliverRecord(announce);
    ASSERT_THAT(NetCli_PartyChild::GetLootAssigns(), SizeIs(1));
    EXPECT_THAT(NetCli_PartyChild::GetLootAssigns()[0].candidates, SizeIs(36));
}

TEST_F(LootFrameTest, AUniqueItemsAnswerSettlesOnlyTheCheckOfItsEntryAndItem)
{
    Link();
    auto announce = NewPacket<PG_Party_LtoC_LootItem>();
    announce.lootId = 9;
    announce.item = MakeItem(kAmulet, 1, 0x91);
    announce.candidates[0] = 0x3039;
    announce.candidateCount = 1;
    announce.kind = static_cast<std::int32_t>(LootKind::Assign);
    DeliverRecord(announce);
    EXPECT_THAT(Heard(), HasSubstr("UPDATE_LOOT_ASSIGN|nil;"));

    loot->AddAssignmentCheck({"Ann", 0x3039, CLootFrame::kUniqueCheckSeconds, 9, kAmulet});
    loot->AddAssignmentCheck({"Ann", 0x3039, CLootFrame::kUniqueCheckSeconds, 9, kAmulet});
    EXPECT_THAT(loot->GetAssignmentChecks(), SizeIs(1)) << "one question for one item";
    loot->OnUniqueCheckAnswer(8, kAmulet, false);
    loot->OnUniqueCheckAnswer(9, kAmulet + 1, false);
    EXPECT_THAT(Received(818, ZoneLink::kChat), IsEmpty());
    EXPECT_THAT(loot->GetAssignmentChecks(), SizeIs(1));
    loot->OnUniqueCheckAnswer(9, kAmulet, false);
    EXPECT_THAT(Received(818, ZoneLink::kChat), ElementsAre(Hex("32030000 09000000 02000000 39300000")));
    EXPECT_THAT(loot->GetAssignmentChecks(), IsEmpty());

    loot->AddAssignmentCheck({"Ann", 0x3039, CLootFrame::kUniqueCheckSeconds, 9, kAmulet});
    loot->OnUniqueCheckAnswer(9, kAmulet, true);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|Ann has one;");
    loot->AddAssignmentCheck({"Ann", 0x3039, CLootFrame::kUniqueCheckSeconds, 9, kAmulet});
    loot->Update(CLootFrame::kUniqueCheckSeconds + 0.1f);
    EXPECT_THAT(loot->GetAssignmentChecks(), IsEmpty()) << "no answer in ten seconds";
    EXPECT_THAT(Received(818, ZoneLink::kChat), SizeIs(1));
}

TEST_F(LootFrameTest, AnItemWithoutSerialIsTakenByTheSerialThatTheServerGave)
{
    Link();
    ItemFieldStruct plain = MakeItem(kPelt, 2, 0);
    plain.Serial2 = 0;
    loot->RequestOpenBooty(corpse);
    Deliver(Items(corpse, 1, {plain}));
    EXPECT_EQ(NetCli_Treasure::GetTreasureItem(0)->Serial1, 0) << "the list keeps what came";
    Call("ClickBootyItem(1)");
    const std::vector<ByteBuffer> takes = Received(2354);
    ASSERT_THAT(takes, SizeIs(1));
    std::int32_t serial = -1;
    std::memcpy(&serial, takes[0].data() + 8, sizeof(serial));
    EXPECT_EQ(serial, 0);
}

TEST_F(LootFrameTest, AnswersForItemsWithoutSerialFindTheItemBeingTaken)
{
    Link();
    ItemFieldStruct first = MakeItem(kPelt, 1, 0);
    first.Serial2 = 0;
    ItemFieldStruct second = MakeItem(kPelt, 2, 0);
    second.Serial2 = 0;
    loot->RequestOpenBooty(corpse);
    Deliver(Items(corpse, 2, {first, second}));
    Call("ClickBootyItem(2)");
    DeliverRecord(Result(0, kFirstBagSlot, 2));
    EXPECT_EQ(NetCli_Treasure::GetTreasureItem(0)->Count, 1) << "the item that was not asked for stays";
    EXPECT_TRUE(ItemFieldIsEmpty(*NetCli_Treasure::GetTreasureItem(1)));

    Call("ClickBootyItem(1)");
    DeliverRecord(Result(0, kFirstBagSlot, 0));
    EXPECT_EQ(NetCli_Treasure::GetTreasureItem(0)->PendingMark, 0) << "not the taken record's, this one's";
    Call("ClickBootyItem(1)");
    EXPECT_THAT(Received(2354), SizeIs(3)) << "and it can be tried again";
    DeliverRecord(Result(0, kFirstBagSlot, 2));
    EXPECT_TRUE(ItemFieldIsEmpty(*NetCli_Treasure::GetTreasureItem(0)));
}

TEST_F(LootFrameTest, AUniqueItemThePlayerKeepsInTheBankIsPassedAndOnlyCandidatesRoll)
{
    Link();
    *CNetGlobal::GetPlayerRole().GetBankItem(7) = MakeItem(kAmulet, 1, 0xA1);
    auto announce = NewPacket<PG_Party_LtoC_LootItem>();
    announce.lootId = 5;
    announce.item = MakeItem(kAmulet, 1, 0xA2);
    announce.candidates[0] = game.GetPlayerDBID();
    announce.candidateCount = 1;
    announce.kind = static_cast<std::int32_t>(LootKind::Roll);
    DeliverRecord(announce);
    EXPECT_THAT(Received(818, ZoneLink::kChat), ElementsAre(Hex("32030000 05000000 01000000 FFFFFFFF")));
    EXPECT_EQ(NetCli_PartyChild::FindLootRoll(5), nullptr) << "no roll window for it";

    announce.lootId = 6;
    announce.item = MakeItem(kPelt, 1, 0xA3);
    announce.candidates[1] = game.GetPlayerDBID();
    announce.candidates[0] = game.GetPlayerDBID() + 1;
    DeliverRecord(announce);
    EXPECT_EQ(NetCli_PartyChild::FindLootRoll(6), nullptr) << "the player is past the count of candidates";
    announce.candidateCount = 2;
    DeliverRecord(announce);
    ASSERT_NE(NetCli_PartyChild::FindLootRoll(6), nullptr);
    EXPECT_EQ(NetCli_PartyChild::FindLootRoll(6)->state, 0);
    EXPECT_THAT(Received(818, ZoneLink::kChat), SizeIs(1));
}
