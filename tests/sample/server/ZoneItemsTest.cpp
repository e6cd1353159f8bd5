#include "sample/server/ZoneTestFixture.h"

#include "game/packets/items/EQPackets.h"
#include "game/packets/items/ItemPackets.h"
#include "game/packets/items/TreasurePackets.h"
#include "gamedata/role/ItemQueries.h"
#include "sample/gamedata/SampleAppearance.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ZoneItemWire.h"
#include "support/Hex.h"

#include <cstring>
#include <string>

using namespace zone_test;
namespace id = sample::id;

namespace {

constexpr std::size_t kStore = 4 + 9920 + 4;

class ZoneItemsTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        // The system's lines in the chat, which say why something is refused.
        Start({}, {161});
        LogIn();
        ListCharacters();
        EnterWorld();
        const ByteBuffer& role = received[12].back();
        std::memcpy(&base, role.data() + 4, sizeof base);
        std::memcpy(store.get(), role.data() + kStore, sizeof *store);
        received.clear();
        events.clear();
    }

    const ItemFieldStruct& Body(std::size_t slot) const { return zone->State().items.body[slot]; }
    const ItemFieldStruct& Worn(std::size_t slot) const { return zone->State().items.worn[slot]; }

    PG_EQ_CtoL_SetEQ SetEq(std::int32_t from, std::int32_t to)
    {
        PG_EQ_CtoL_SetEQ request{};
        request.PGId = PG_EQ_CtoL_SetEQ::kPGId;
        request.item = Body(static_cast<std::size_t>(from));
        request.sourcePosition = from;
        request.targetPosition = to;
        request.sourceKind = PG_EQ_CtoL_SetEQ::kFromBody;
        return request;
    }

    RoleBaseBlock base{};
    std::unique_ptr<PlayerStore> store = std::make_unique<PlayerStore>();
};

TEST_F(ZoneScriptTest, EveryPieceANewCharacterWearsHasItsFullPowerSaveTheClothesWornDownForMending)
{
    // With the appearance shop, which puts the white helmet on every character, and its traveller.
    sample::ZoneOptions options;
    options.appearance = true;
    Start(options, {161});
    LogIn();
    ListCharacters();
    EnterWorld(kZoneUnits + 1);
    const sample::GameDataSet data = sample::MakeSampleGameData();
    const auto& worn = zone->State().items.worn;
    ASSERT_EQ(worn[0].ObjID, id::kWhiteHelmet);
    int pieces = 0;
    for (std::size_t slot = 0; slot < worn.size(); ++slot) {
        if (worn[slot].ObjID == 0)
            continue;
        const GameObjDbStructEx& record = data.Object(worn[slot].ObjID);
        ++pieces;
        EXPECT_GT(record.Item.Durable, 0) << record.Name.View() << " has durability to show";
        // The clothes are worn down to half so that the merchant has something to mend, which shows as less power.
        EXPECT_EQ(GetDurabilityFactor(worn[slot], record), slot == 3 ? 0.8f : 1.0f) << record.Name.View();
    }
    EXPECT_GE(pieces, 3);
}

TEST_F(ZoneItemsTest, TheRoleCarriesAFullBagTheWornGearAndASecondClass)
{
    EXPECT_EQ(store->BodyCount, 240);
    EXPECT_EQ(store->BankCount, 300);
    EXPECT_EQ(store->Money, 250);
    EXPECT_EQ(store->AccountMoney, 1000);
    EXPECT_EQ(store->Body[60].ObjID, id::kHealingPotion);
    EXPECT_EQ(store->Body[60].Count, 5);
    const std::int32_t bag[] = {id::kOakStaff,    id::kShortSword, id::kRoundShield, id::kCopperRing,
                                id::kRefineStone, id::kPowerRune,  id::kOathRing};
    for (std::size_t i = 0; i < std::size(bag); ++i)
        EXPECT_EQ(store->Body[61 + i].ObjID, bag[i]) << "at " << 61 + i;
    EXPECT_EQ(store->Body[62].Inherent[0], id::kStrengthAbility - kAbilityIdBase);
    EXPECT_EQ(store->Body[67].ItemFlags & 0x03, 0x03) << "bound once worn";
    EXPECT_EQ(store->Body[61].Durability, 5000);
    EXPECT_EQ(base.EQ[3].ObjID, id::kLeatherVest);
    EXPECT_EQ(base.EQ[11].ObjID, id::kCopperRing);
    EXPECT_EQ(store->EQSets[0][3].ObjID, id::kLinenRobe);
    EXPECT_EQ(std::ranges::count_if(store->Classes, [](const ClassBlock& c) { return c.Header.Level > 0; }), 2);
    EXPECT_EQ(store->ClientData[PlayerStore::kWornSetNumber], 0);
    // Of the bag's four pages that may be rented, only the third is, for a while: the others are shut, so that the
    // bag's places count as two pages and one, and stay so.
    EXPECT_EQ(store->TimedCounter[0], 90);
    for (const std::size_t entry : {1u, 2u, 3u})
        EXPECT_EQ(store->TimedCounter[entry], -1) << "bag page " << entry + 3;
    // Every item has a serial of its own.
    EXPECT_NE(store->Body[60].Serial1, store->Body[61].Serial1);
}

TEST_F(ZoneItemsTest, DrinkingAPotionTakesOneAndAStrangerIsRefused)
{
    PG_Item_CtoL_UseItem use{};
    use.PGId = PG_Item_CtoL_UseItem::kPGId;
    use.position = 60;
    use.targetId = -1;
    use.item = Body(60);
    Ask(Bytes(use), {{376, 1}, {367, 1}});
    EXPECT_EQ(received[376].back(), Hex("78010000 01 00 3C00 0000"));
    const auto set = Read<PG_Item_LtoC_SetItem>(received[367].back());
    EXPECT_EQ(set.position, 60);
    EXPECT_EQ(set.item.Count, 4);
    EXPECT_EQ(Body(60).Count, 4);

    // The bag's copy of another item, or a place with no potion, is refused and changes nothing.
    use.item.Serial2 += 100;
    Ask(Bytes(use), {{376, 2}});
    EXPECT_EQ(received[376].back()[4], 0);
    use.item = Body(61);
    use.position = 61;
    Ask(Bytes(use), {{376, 3}});
    EXPECT_EQ(received[376].back()[4], 0);
    EXPECT_EQ(Body(60).Count, 4);
    EXPECT_EQ(Body(61).ObjID, id::kOakStaff);
    EXPECT_EQ(received[367].size(), 1u);
}

TEST_F(ZoneItemsTest, MovesSwapAndStackAndRefuseAPlaceOutsideTheBag)
{
    struct Case {
        std::int16_t from, to;
        std::int32_t result;
    };
    const auto move = [&](std::int16_t from, std::int16_t to, std::int16_t toBank = 0) {
        PG_Item_CtoL_MoveItem request{};
        request.PGId = PG_Item_CtoL_MoveItem::kPGId;
        request.source = Body(static_cast<std::size_t>(from));
        request.sourcePosition = from;
        request.targetPosition = to;
        request.targetInBank = toBank;
        request.requestId = 7;
        const std::size_t before = received[362].size();
        Ask(Bytes(request), {{362, before + 1}});
        return Read<PG_Item_LtoC_MoveItemResult>(received[362].back());
    };
    const ItemFieldStruct staff = Body(61);
    EXPECT_EQ(move(61, 100).result, PG_Item_LtoC_MoveItemResult::kDone);
    EXPECT_EQ(move(61, 100).result, PG_Item_LtoC_MoveItemResult::kRefused) << "nothing is at 61 now";
    EXPECT_EQ(Body(100).Serial2, staff.Serial2);
    ASSERT_EQ(received[367].size(), 2u);
    EXPECT_EQ(Read<PG_Item_LtoC_SetItem>(received[367][0]).item.ObjID, 0);
    EXPECT_EQ(Read<PG_Item_LtoC_SetItem>(received[367][1]).position, 100);
    EXPECT_EQ(WordAt(received[362].front(), 12), 7) << "the request's id comes back";

    for (const std::int16_t outside : {std::int16_t{240}, std::int16_t{300}, std::int16_t{-2}})
        EXPECT_EQ(move(100, outside).result, PG_Item_LtoC_MoveItemResult::kRefused) << outside;
    EXPECT_EQ(move(100, 300, 1).result, PG_Item_LtoC_MoveItemResult::kRefused) << "the bank ends at 299";
    EXPECT_EQ(received[367].size(), 2u) << "a refusal changes no slot";
    EXPECT_EQ(Body(100).ObjID, id::kOakStaff);

    // Into the bank, where the pelts stack.
    EXPECT_EQ(move(100, 5, 1).result, PG_Item_LtoC_MoveItemResult::kDone);
    EXPECT_EQ(zone->State().items.bank[5].ObjID, id::kOakStaff);

    // A stack dropped on a stack of the same item joins it, as far as the item's record lets one stack grow: the
    // wolf's fangs stack by twenty.
    auto& body = zone->State().items.body;
    body[101] = sample::wire::NewItem(zone->State().items, id::kWolfFang, 3);
    body[102] = sample::wire::NewItem(zone->State().items, id::kWolfFang, 18);
    EXPECT_EQ(move(101, 102).result, PG_Item_LtoC_MoveItemResult::kDone);
    EXPECT_EQ(Body(102).Count, 20);
    EXPECT_EQ(Body(101).ObjID, id::kWolfFang);
    EXPECT_EQ(Body(101).Count, 1) << "what does not fit stays behind";
}

TEST_F(ZoneItemsTest, ATwoHandedStaffWaitsForTheShieldToBePutAway)
{
    Ask(Bytes(SetEq(63, 16)), {{380, 1}});
    EXPECT_EQ(WordAt(received[380].back(), 4), 0);
    ASSERT_EQ(received[367].size(), 2u);
    EXPECT_EQ(Read<PG_Item_LtoC_SetItem>(received[367][0]).container, 2);
    EXPECT_EQ(Read<PG_Item_LtoC_SetItem>(received[367][0]).position, 16);
    EXPECT_EQ(Read<PG_Item_LtoC_SetItem>(received[367][1]).container, 0);
    EXPECT_EQ(Worn(16).ObjID, id::kRoundShield);

    Ask(Bytes(SetEq(61, 15)), {{380, 2}});
    EXPECT_EQ(WordAt(received[380].back(), 4), 1) << "refused while the shield is worn";
    EXPECT_EQ(Body(61).ObjID, id::kOakStaff);

    // As the client does it: an empty bag slot takes the shield, then the staff goes on.
    Ask(Bytes(SetEq(63, 16)), {{380, 3}});
    Ask(Bytes(SetEq(61, 15)), {{380, 4}});
    EXPECT_EQ(WordAt(received[380].back(), 4), 0);
    EXPECT_EQ(Worn(15).ObjID, id::kOakStaff);
    EXPECT_EQ(Worn(16).ObjID, 0);
    EXPECT_EQ(Body(63).ObjID, id::kRoundShield);
    // A ring does not go on a hand, nor anything beyond the worn set.
    Ask(Bytes(SetEq(64, 15)), {{380, 5}});
    Ask(Bytes(SetEq(64, 22)), {{380, 6}});
    EXPECT_EQ(WordAt(received[380][4], 4), 1);
    EXPECT_EQ(WordAt(received[380][5], 4), 1);
}

TEST_F(ZoneItemsTest, GearThatCannotBeWornIsRefusedWithItsReasonInTheChat)
{
    const auto chatText = [&] {
        const ByteBuffer& line = received[161].back();
        return std::string(reinterpret_cast<const char*>(line.data()) + 20);
    };
    // Scale mail asks for level 35 of a player of level 2; a ring does not go on a hand.
    zone->State().items.body[101] = sample::wire::NewItem(zone->State().items, sample::craft_id::kScaleMail, 1);
    Ask(Bytes(SetEq(101, 3)), {{380, 1}, {161, 1}});
    EXPECT_EQ(WordAt(received[380].back(), 4), 1);
    EXPECT_EQ(chatText(), "You must be level 35 to wear the Scale Mail.");
    EXPECT_EQ(Body(101).ObjID, sample::craft_id::kScaleMail);
    Ask(Bytes(SetEq(64, 15)), {{380, 2}, {161, 2}});
    EXPECT_EQ(WordAt(received[380].back(), 4), 1);
    EXPECT_EQ(chatText(), "The Copper Ring is not worn there.");
}

TEST_F(ZoneItemsTest, SwappingSetsWearsTheStoredOne)
{
    Ask(Request(410, 8, {{4, 0}}), {{411, 1}, {369, 1}});
    EXPECT_EQ(received[411].back(), Hex("9B010000 00000000 01"));
    const ByteBuffer& all = received[369].back();
    ASSERT_EQ(all.size(), sizeof(PG_Item_LtoC_AllItemInfo));
    ItemFieldStruct worn{};
    std::memcpy(&worn, all.data() + offsetof(PG_Item_LtoC_AllItemInfo, worn) + 3 * sizeof worn, sizeof worn);
    EXPECT_EQ(worn.ObjID, id::kLinenRobe);
    EXPECT_EQ(zone->State().items.sets[0][3].ObjID, id::kLeatherVest);
    EXPECT_EQ(WordAt(all, 4 + 240 * 68), 240) << "the bag's capacity";

    for (const std::int32_t outside : {-1, 5})
        Ask(Request(410, 8, {{4, outside}}), {{411, received[411].size() + 1}});
    EXPECT_EQ(received[411].back()[8], 0);
    EXPECT_EQ(received[369].size(), 1u);
}

TEST_F(ZoneItemsTest, TheFallenWolfIsLootedForItsPeltsAndGold)
{
    const auto open = [&](std::int32_t treasure) {
        manager.SendToSrv(ZoneScript::kZoneServerId, Request(2351, 8, {{4, treasure}}));
    };
    open(ZoneScript::kFighterGItemId);
    AwaitPackets(2352);
    EXPECT_TRUE(received[2353].empty()) << "a living wolf has no loot";

    zone->State().units[0].dead = true;
    ASSERT_EQ(zone->State().units[0].gItemId, ZoneScript::kFighterGItemId);
    AwaitPackets(2350);
    EXPECT_EQ(received[2350].back(), Hex("2E090000 71170000 00"));
    open(ZoneScript::kFighterGItemId);
    AwaitPackets(2353);
    const ByteBuffer& items = received[2353].back();
    ASSERT_EQ(items.size(), 12u + 2 * 68);
    EXPECT_EQ(WordAt(items, 8), 2);
    ItemFieldStruct pelt{}, gold{};
    std::memcpy(&pelt, items.data() + 12, sizeof pelt);
    std::memcpy(&gold, items.data() + 12 + 68, sizeof gold);
    EXPECT_EQ(pelt.ObjID, id::kWolfPelt);
    EXPECT_EQ(pelt.Count, 2);
    EXPECT_EQ(gold.ObjID, id::kGold);
    EXPECT_EQ(gold.GetMoneyAmount(), 35);

    const auto pickup = [&](std::int32_t serial, std::int32_t position) {
        PG_Treasure_CtoL_Pickup request{};
        request.PGId = PG_Treasure_CtoL_Pickup::kPGId;
        request.treasureId = ZoneScript::kFighterGItemId;
        request.serial = serial;
        request.bagPosition = position;
        const std::size_t before = received[2355].size();
        Ask(Bytes(request), {{2355, before + 1}});
        return Read<PG_Treasure_LtoC_PickupResult>(received[2355].back()).result;
    };
    EXPECT_EQ(pickup(pelt.Serial1 + 1000, 70), 3) << "nothing with that serial";
    EXPECT_EQ(pickup(pelt.Serial1, 61), 0) << "the staff lies at 61";
    EXPECT_EQ(pickup(pelt.Serial1, 239 + 1), 0) << "outside the bag";
    const std::size_t setItems = received[367].size();
    EXPECT_EQ(pickup(pelt.Serial1, 70), 1);
    AwaitPackets(367, setItems + 1); // it follows the result, and may come in a later read
    EXPECT_EQ(Body(70).ObjID, id::kWolfPelt);
    EXPECT_EQ(Body(70).Count, 2);
    EXPECT_EQ(Read<PG_Item_LtoC_SetItem>(received[367].back()).position, 70);
    EXPECT_TRUE(received[2350].size() == 1) << "the gold is still there";
    const std::size_t moneys = received[370].size();
    EXPECT_EQ(pickup(gold.Serial1, 71), 1);
    AwaitPackets(370, moneys + 1);
    EXPECT_EQ(WordAt(received[370].back(), 4), 250 + 35);
    AwaitPackets(2350, 2);
    EXPECT_EQ(received[2350].back()[8], 1) << "emptied, it can no longer be looted";
    EXPECT_EQ(Body(71).ObjID, 0);
}

TEST_F(ZoneItemsTest, TheCorpseStaysWhileItsLootWindowIsOpen)
{
    sample::ZoneState& state = zone->State();
    sample::ZoneUnit& wolf = state.units[0];
    wolf.dead = true;
    AwaitPackets(2350);
    Ask(Request(2351, 8, {{4, ZoneScript::kFighterGItemId}}), {{2353, 1}});
    wolf.removeCorpseMs = state.nowMs + 10;
    for (int turn = 0; turn < 20; ++turn)
        Step(5);
    EXPECT_TRUE(wolf.dead);
    EXPECT_EQ(wolf.respawnMs, 0u) << "the corpse lies on while it is being looted";

    Send(Request(2356, 8, {{4, ZoneScript::kFighterGItemId}}));
    TakeTurnsUntil([&] { Step(5); }, [&] { return wolf.respawnMs != 0; });
    EXPECT_NE(wolf.respawnMs, 0u) << "closed, the corpse goes when its time is up";
}

/// A mage, who may not wear leather, starts in the robe and keeps the vest in the second set.
class ZoneMageItemsTest : public ZoneScriptTest {};

TEST_F(ZoneMageItemsTest, AMageStartsInTheRobe)
{
    sample::ZoneOptions options;
    options.characterClass = sample::kMageClass;
    Start(std::move(options));
    LogIn();
    ListCharacters();
    EnterWorld();
    EXPECT_EQ(zone->State().items.worn[3].ObjID, id::kLinenRobe);
    EXPECT_EQ(zone->State().items.sets[0][3].ObjID, id::kLeatherVest);
}

} // namespace
