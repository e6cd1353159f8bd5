#include "sample/server/ZoneTestFixture.h"

#include "game/packets/commerce/ShopPackets.h"
#include "game/packets/items/ItemPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ZoneItemWire.h"
#include "support/Hex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace zone_test;
namespace id = sample::id;

namespace {

/// The merchant's and the banker's answers, with the player in the world.
class ZoneTradeTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        // The system's lines in the chat, which say why something is refused.
        Start({}, {161});
        LogIn();
        ListCharacters();
        EnterWorld();
        received.clear();
        events.clear();
    }

    /// Talks to the NPC and chooses the option of its speak frame: the frame opens, and closes again on the choice.
    void Choose(std::int32_t npc, std::int32_t option, std::initializer_list<std::pair<int, std::size_t>> awaited)
    {
        const std::size_t opened = received[568].size();
        Ask(Request(565, 8, {{4, npc}}), {{566, opened + 1}, {568, opened + 1}});
        Ask(Request(567, 8, {{4, option}}), awaited);
    }

    /// Waits a while for what the zone still sends, so that a test can tell that nothing more came.
    void Settle()
    {
        for (int turn = 0; turn < 20; ++turn)
            Step();
    }

    sample::ZoneItems& Items() { return zone->State().items; }
    sample::ZoneTrade& Trade() { return zone->State().trade; }

    /// The text of a system line in the chat, which follows the line's 20-byte head.
    static std::string ChatText(const ByteBuffer& line)
    {
        return line.size() > 20 ? std::string(reinterpret_cast<const char*>(line.data()) + 20) : std::string();
    }

    ByteBuffer Sell(std::int32_t position)
    {
        auto sell = New<PG_Shop_CtoL_SellItem>();
        sell.bagPosition = position;
        sell.item = Items().body[static_cast<std::size_t>(position)];
        sell.item.PendingMark = -1;
        return Bytes(sell);
    }

    static ByteBuffer Buy(std::int32_t objectId, std::int32_t count, std::int32_t entry)
    {
        auto buy = New<PG_Shop_CtoL_BuyItem>();
        buy.objectId = objectId;
        buy.count = count;
        buy.shopPosition = entry;
        return Bytes(buy);
    }

    static ByteBuffer Repair(std::int32_t position, std::int32_t mode)
    {
        auto repair = New<PG_Shop_CtoL_RepairItem>();
        repair.position = position;
        repair.mode = mode;
        return Bytes(repair);
    }
};

TEST_F(ZoneTradeTest, TheMerchantsSpeakFrameOpensHisGoodsWithTheirStock)
{
    Choose(ZoneScript::kTraderGItemId, 0, {{700, 1}});
    // 700, the trader 6005, shop 600001, fifty potions and three swords, the other slots empty.
    EXPECT_EQ(received[700].back(), Hex("BC020000 75170000 C1270900 32000000 03000000" + std::string(28 * 8, '0')));
    EXPECT_TRUE(Trade().shopOpen);
    Send(Bytes(New<PG_Shop_CtoL_Close>()));
    Settle();
    EXPECT_FALSE(Trade().shopOpen);
}

TEST_F(ZoneTradeTest, BuyingPaysTheShopsPriceFillsTheStackAndLowersTheStock)
{
    // Before the shop is open, nothing is sold.
    Ask(Buy(id::kHealingPotion, 3, 0), {{704, 1}});
    EXPECT_EQ(received[704].back()[16], 0);
    Choose(ZoneScript::kTraderGItemId, 0, {{700, 1}});

    // Three potions at 10 and a rate of 150 cost 45, and go onto the five in the bag's first place.
    Ask(Buy(id::kHealingPotion, 3, 0), {{704, 2}, {367, 1}, {370, 1}, {712, 1}});
    // 704: the object 200004, the count, the entry; result 1; money types 0 and 0; 45 paid.
    EXPECT_EQ(received[704].back(),
              Hex("C0020000 440D0300 03000000 00000000 01000000 00000000 00000000 2D000000 00000000"));
    const auto set = Read<PG_Item_LtoC_SetItem>(received[367].back());
    EXPECT_EQ(set.position, 60);
    EXPECT_EQ(set.item.Count, 8);
    EXPECT_EQ(Read<PG_Item_LtoC_MoneyInfo>(received[370].back()).money, 205);
    // 712: the shop slot 0 has 47 left.
    EXPECT_EQ(received[712].back(), Hex("C8020000 00000000 00000000 00000000 2F000000"));

    // More than the stock, another slot's object, a count of none, or more than the money pays are refused alike.
    struct Case {
        std::int32_t objectId, count, entry;
    };
    for (const Case c : {Case{id::kShortSword, 4, 1}, Case{id::kHealingPotion, 1, 1}, Case{id::kShortSword, 0, 1},
                         Case{id::kShortSword, 2, 1}, Case{id::kShortSword, 1, 7}}) {
        const std::size_t before = received[704].size();
        Ask(Buy(c.objectId, c.count, c.entry), {{704, before + 1}});
        EXPECT_EQ(received[704].back()[16], 0) << c.objectId << " x" << c.count << " at " << c.entry;
    }
    EXPECT_EQ(Items().money, 205);
    EXPECT_EQ(Trade().stock[1], 3);
    EXPECT_EQ(received[367].size(), 1u);

    // One sword for 150 goes into the first empty place.
    Ask(Buy(id::kShortSword, 1, 1), {{704, 7}, {367, 2}});
    EXPECT_EQ(received[704].back()[16], 1);
    EXPECT_EQ(Read<PG_Item_LtoC_SetItem>(received[367].back()).position, 68);
    EXPECT_EQ(Items().body[68].ObjID, id::kShortSword);
    EXPECT_EQ(Items().money, 55);
}

TEST_F(ZoneTradeTest, SellingPutsTheItemOnTheBuyBackListAndBuyingItBackRestoresIt)
{
    Choose(ZoneScript::kTraderGItemId, 0, {{700, 1}});
    const ItemFieldStruct sword = Items().body[62];
    Ask(Sell(62), {{706, 1}, {709, 1}, {367, 1}, {370, 1}});
    // 706: done, for bag place 62 and a tenth of the sword's 100.
    EXPECT_EQ(received[706].back(), Hex("C2020000 01000000 3E000000 0A000000"));
    const auto entry = Read<PG_Shop_LtoC_AddBuyback>(received[709].back()).entry;
    EXPECT_EQ(entry.Item.Serial1, sword.Serial1);
    EXPECT_EQ(entry.Item.PendingMark, 0);
    EXPECT_EQ(entry.Price, 10);
    EXPECT_EQ(Read<PG_Item_LtoC_SetItem>(received[367].back()).item.ObjID, 0);
    EXPECT_EQ(Read<PG_Item_LtoC_MoneyInfo>(received[370].back()).money, 260);

    // What the merchant does not buy, and a copy that is not the bag's item, come back as they are; the player is
    // told that the merchant will not buy the first.
    for (const bool stranger : {false, true}) {
        ByteBuffer request = Sell(stranger ? 60 : 67);
        if (stranger)
            request[8 + offsetof(ItemFieldStruct, Serial1)] ^= 0x55;
        const std::size_t before = received[706].size();
        const std::size_t lines = received[161].size();
        Ask(request, {{706, before + 1}, {367, before + 1}});
        EXPECT_EQ(received[706].back()[4], 0);
        EXPECT_NE(Read<PG_Item_LtoC_SetItem>(received[367].back()).item.ObjID, 0) << stranger;
        if (!stranger) {
            ASSERT_EQ(received[161].size(), lines + 1);
            EXPECT_EQ(ChatText(received[161].back()),
                      "Tobin the Trader will not buy the " + sample::wire::ObjectName(id::kOathRing) + ".");
        }
    }
    EXPECT_EQ(Items().body[67].ObjID, id::kOathRing);

    // Buying back: the entry leaves the list, and the sword is in the first empty place again, for what it fetched.
    auto buyBack = New<PG_Shop_CtoL_BuyBackItem>();
    buyBack.entry = entry;
    Ask(Bytes(buyBack), {{710, 1}, {367, 4}, {370, 2}});
    EXPECT_EQ(received[710].back(), Hex("C6020000 00000000"));
    EXPECT_TRUE(sample::wire::SameItem(Items().body[62], sword));
    EXPECT_EQ(Items().money, 250);
    EXPECT_TRUE(Trade().buyback.empty());
    // Twice is refused quietly.
    Send(Bytes(buyBack));
    Settle();
    EXPECT_EQ(received[710].size(), 1u);
}

TEST_F(ZoneTradeTest, AFullBuyBackListLetsItsOldestGo)
{
    Choose(ZoneScript::kTraderGItemId, 0, {{700, 1}});
    for (std::int32_t position = 70; position < 81; ++position)
        Items().body[static_cast<std::size_t>(position)] = sample::wire::NewItem(Items(), id::kCopperRing, 1);
    for (std::size_t sold = 0; sold < 11; ++sold)
        Ask(Sell(70 + static_cast<std::int32_t>(sold)), {{706, sold + 1}, {709, sold + 1}});
    AwaitPackets(710);
    EXPECT_EQ(received[710].size(), 1u);
    EXPECT_EQ(received[710].back(), Hex("C6020000 00000000"));
    ASSERT_EQ(Trade().buyback.size(), 10u);
    EXPECT_TRUE(sample::wire::SameItem(Trade().buyback.back().item,
                                       Read<PG_Shop_LtoC_AddBuyback>(received[709].back()).entry.Item));
}

TEST_F(ZoneTradeTest, RepairingMendsWhatIsWornDownForItsPrice)
{
    Choose(ZoneScript::kTraderGItemId, 0, {{700, 1}});
    // The vest is worn at half its 50 points: mending the 25 missing costs 25/50 of its 100 at three quarters.
    Ask(Repair(kRepairAll, kRepairEquipment), {{708, 1}, {367, 1}, {370, 1}});
    EXPECT_EQ(received[708].back(), Hex("C4020000 01000000 25000000 FFFFFFFF 00"));
    const auto set = Read<PG_Item_LtoC_SetItem>(received[367].back());
    EXPECT_EQ(set.container, static_cast<std::int16_t>(ItemContainer::Equipment));
    EXPECT_EQ(set.position, 3);
    EXPECT_EQ(set.item.Durability, 5000);
    EXPECT_EQ(Items().money, 250 - 37);

    // Nothing left to mend, a bag item that is whole, and a place outside are refused.
    for (const auto& [position, mode] : {std::pair(kRepairAll, kRepairEquipment), std::pair(62, kRepairBagItem),
                                         std::pair(22, kRepairEquipment), std::pair(-5, kRepairBagItem)}) {
        const std::size_t before = received[708].size();
        Ask(Repair(position, mode), {{708, before + 1}});
        EXPECT_EQ(received[708].back()[4], 0) << position;
    }
    // A worn-down bag item is mended on its own.
    Items().body[62].Durability = 1000;
    Ask(Repair(62, kRepairBagItem), {{708, 6}, {367, 2}});
    EXPECT_EQ(received[708].back()[4], 1);
    EXPECT_EQ(Items().body[62].Durability, 5000);
    EXPECT_EQ(Items().money, 250 - 37 - 60);
}

TEST_F(ZoneTradeTest, TheBankerOpensTheBankRefreshesItAndClosesIt)
{
    Choose(ZoneScript::kBankerGItemId, 0, {{372, 1}});
    // 372 with the banker 6006.
    EXPECT_EQ(received[372].back(), Hex("74010000 76170000"));
    EXPECT_TRUE(Trade().bankOpen);

    // The sword from the bag into the bank's second place is the items feature's move; the refresh sends both bank
    // items again and then its end.
    auto move = New<PG_Item_CtoL_MoveItem>();
    move.source = Items().body[62];
    move.sourcePosition = 62;
    move.targetInBank = 1;
    move.targetPosition = 1;
    Ask(Bytes(move), {{362, 1}});
    EXPECT_EQ(Items().bank[1].ObjID, id::kShortSword);
    // Taking the pelts out: the bank's window names an empty bag place first and the bank item second.
    auto draw = New<PG_Item_CtoL_MoveItem>();
    draw.sourcePosition = 70;
    draw.target = Items().bank[0];
    draw.targetInBank = 1;
    draw.targetPosition = 0;
    Ask(Bytes(draw), {{362, 2}});
    EXPECT_EQ(Read<PG_Item_LtoC_MoveItemResult>(received[362].back()).result, PG_Item_LtoC_MoveItemResult::kDone);
    EXPECT_EQ(Items().body[70].ObjID, id::kWolfPelt);
    EXPECT_EQ(Items().bank[0].ObjID, 0);
    // From an empty place onto an empty one, or naming another item, nothing moves.
    draw.sourcePosition = 71;
    Ask(Bytes(draw), {{362, 3}});
    draw.target = Items().body[70];
    draw.targetInBank = 0;
    draw.targetPosition = 70;
    draw.target.Serial1 += 1;
    Ask(Bytes(draw), {{362, 4}});
    EXPECT_EQ(Read<PG_Item_LtoC_MoveItemResult>(received[362][2]).result, PG_Item_LtoC_MoveItemResult::kRefused);
    EXPECT_EQ(Read<PG_Item_LtoC_MoveItemResult>(received[362][3]).result, PG_Item_LtoC_MoveItemResult::kRefused);
    EXPECT_EQ(Items().body[70].ObjID, id::kWolfPelt);
    // Back into the bank's first place, for the refresh.
    move.source = Items().body[70];
    move.sourcePosition = 70;
    move.targetPosition = 0;
    Ask(Bytes(move), {{362, 5}});
    received.clear();
    Ask(Bytes(New<PG_Other_CtoL_RefreshBankRequest>()), {{932, 1}});
    EXPECT_EQ(received[932].back(), Hex("A4030000"));
    ASSERT_EQ(received[367].size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto set = Read<PG_Item_LtoC_SetItem>(received[367][i]);
        EXPECT_EQ(set.container, static_cast<std::int16_t>(ItemContainer::Bank));
        EXPECT_EQ(set.position, static_cast<std::int16_t>(i));
    }

    // Closed, the bank is not refreshed.
    Send(Bytes(New<PG_Item_CtoL_CloseBank>()));
    Send(Bytes(New<PG_Other_CtoL_RefreshBankRequest>()));
    Settle();
    EXPECT_FALSE(Trade().bankOpen);
    EXPECT_EQ(received[932].size(), 1u);
}

TEST_F(ZoneTradeTest, TheAccountBagListsItsEntriesAndGivesEachOutOnce)
{
    Say("accountbag", {{401, 1}});
    const auto list = Read<PG_Item_LtoC_AccountBagList>(received[401].back());
    EXPECT_EQ(list.accountBagId, ZoneScript::kBankerGItemId);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.entryIds[0], 11);
    EXPECT_EQ(list.entryIds[1], 12);
    EXPECT_EQ(list.items[0].ObjID, id::kTalisman);
    EXPECT_EQ(list.items[1].Count, 2);

    const auto take = [&](std::int32_t position, std::int32_t entry) {
        auto request = New<PG_Item_CtoL_AccountBagGetItem>();
        request.bagPosition = position;
        request.entryId = entry;
        const std::size_t before = received[403].size();
        Ask(Bytes(request), {{403, before + 1}});
        return received[403].back();
    };
    // 403: value 0, entry 11, taken; the talisman is at bag place 68.
    EXPECT_EQ(take(68, 11), Hex("93010000 00000000 0B000000 00000000"));
    AwaitPackets(367);
    EXPECT_EQ(Read<PG_Item_LtoC_SetItem>(received[367].back()).position, 68);
    EXPECT_EQ(Items().body[68].ObjID, id::kTalisman);
    // Taken already, then an occupied place and one outside the bag: nothing moves.
    EXPECT_EQ(WordAt(take(69, 11), 12), 1);
    EXPECT_EQ(WordAt(take(60, 12), 12), 2);
    EXPECT_EQ(WordAt(take(300, 12), 12), 2);
    EXPECT_EQ(Trade().accountBag.size(), 1u);
    EXPECT_EQ(received[367].size(), 1u);
}

TEST_F(ZoneTradeTest, AGiftWaitsInTheQueueUntilItIsTakenIntoTheBag)
{
    Say("gift", {{357, 1}});
    const ItemFieldStruct gift = Read<PG_Item_LtoC_ItemQueueInsert>(received[357].back()).item;
    EXPECT_EQ(gift.ObjID, id::kRefineStone);
    EXPECT_EQ(gift.Count, 2);

    auto toBag = New<PG_Item_CtoL_ItemQueueToBag>();
    toBag.item = gift;
    toBag.item.Serial1 += 1;
    toBag.bagPosition = -1;
    toBag.count = 2;
    Send(Bytes(toBag));
    Settle();
    EXPECT_TRUE(received[355].empty()) << "another item than the queue's front";

    toBag.item = gift;
    Ask(Bytes(toBag), {{355, 1}, {367, 1}});
    // 355: placed into the bag (-1), two, the refine stone 200006.
    EXPECT_EQ(received[355].back(), Hex("63010000 FFFFFFFF 02000000 460D0300"));
    EXPECT_EQ(Read<PG_Item_LtoC_SetItem>(received[367].back()).position, 68);
    EXPECT_TRUE(Trade().queue.empty());

    // The next goes onto the stones at 65 when the client names them, and not onto the potions.
    Say("gift", {{357, 2}});
    toBag.item = Read<PG_Item_LtoC_ItemQueueInsert>(received[357].back()).item;
    toBag.bagPosition = 60;
    Send(Bytes(toBag));
    Settle();
    EXPECT_EQ(received[355].size(), 1u);
    toBag.bagPosition = 65;
    Ask(Bytes(toBag), {{355, 2}, {367, 2}});
    EXPECT_EQ(Items().body[65].Count, 5);
    EXPECT_EQ(Read<PG_Item_LtoC_SetItem>(received[367].back()).item.Count, 5);
}

TEST_F(ZoneTradeTest, TheMerchantsScriptAsksForItemsAndTakesWhatIsGiven)
{
    Say("turnin", {{882, 1}});
    // 882: two places, the trader 6005, the script's value 7.
    EXPECT_EQ(received[882].back(), Hex("72030000 02000000 75170000 07"));

    auto given = New<PG_Other_CtoL_GiveItemRunPlot>();
    given.flag = 6;
    std::ranges::fill(given.positions, -1);
    given.positions[0] = given.positions[1] = 61;
    Send(Bytes(given));
    Settle();
    EXPECT_FALSE(Trade().given) << "another script's value";

    // The merchant takes only runes: the staff stays where it was, and the chat says why.
    given.flag = 7;
    Ask(Bytes(given), {{161, 1}});
    Settle();
    EXPECT_TRUE(received[367].empty());
    EXPECT_EQ(Items().body[61].ObjID, id::kOakStaff);
    EXPECT_NE(ChatText(received[161].back()).find("takes only runes: the Oak Staff stays"), std::string::npos)
        << ChatText(received[161].back());
    EXPECT_FALSE(Trade().giveOpen);

    // The same place twice is given once, and an empty place is none.
    Say("turnin", {{882, 2}});
    given.positions[0] = given.positions[1] = 66;
    given.positions[2] = 100;
    Ask(Bytes(given), {{367, 1}, {161, 2}});
    Settle();
    EXPECT_EQ(received[367].size(), 1u);
    EXPECT_EQ(Read<PG_Item_LtoC_SetItem>(received[367].back()).position, 66);
    EXPECT_EQ(Items().body[66].ObjID, 0);
    EXPECT_NE(ChatText(received[161].back()).find("takes the Rune of Might"), std::string::npos);
    ASSERT_TRUE(Trade().given);
    EXPECT_EQ((*Trade().given)[0], 66);
}

TEST_F(ZoneTradeTest, TheMerchantIsWithinTalkOfThePlaceOfArrival)
{
    // The client talks to a figure from no further than its reach of interaction, and never less than 40, measured
    // from the middle of one figure to that of the other: a player who arrives beside the merchant talks to him from
    // there.
    constexpr float kLeastTalkReach = 40.0f;
    const sample::ZoneUnit& player = zone->Player();
    const sample::ZoneUnit* merchant = zone->FindUnit(ZoneScript::kTraderGItemId);
    ASSERT_NE(merchant, nullptr);
    const GameObjDbStructEx* record = sample::wire::ObjectRecord(merchant->objectId);
    ASSERT_NE(record, nullptr);
    const GameObjDbStructEx* image = sample::wire::ObjectRecord(record->ImageID);
    ASSERT_NE(image, nullptr);
    const float reach = std::max(static_cast<float>(image->Image.BoundRadiusX), kLeastTalkReach);
    EXPECT_LT(std::hypot(merchant->x - player.x, merchant->y - player.y, merchant->z - player.z), reach);
    EXPECT_EQ(image->Image.BoundRadiusY, 10) << "his figure's size is a villager's";
}

} // namespace
