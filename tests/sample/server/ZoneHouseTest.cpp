#include "sample/server/ZoneTestFixture.h"

#include "game/packets/housing/GuildHousesPackets.h"
#include "game/packets/housing/HousesPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleGameData.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

using namespace zone_test;

namespace {

constexpr int kOpen = PG_Houses_LtoC_OpenVisitHouse::kPGId;
constexpr int kOwnHouse = PG_Houses_LtoC_BuildHouseResult::kPGId;
constexpr int kRefused = PG_Houses_LtoC_FindHouseResult::kPGId;
constexpr int kClosed = PG_Houses_LtoC_CloseVisitHouse::kPGId;
constexpr int kLoading = PG_Houses_LtoC_HouseInfoLoading::kPGId;
constexpr int kHouse = PG_Houses_LtoC_HouseBaseInfo::kPGId;
constexpr int kItems = PG_Houses_LtoC_ItemInfo::kPGId;
constexpr int kLoaded = PG_Houses_LtoC_HouseInfoLoadOK::kPGId;
constexpr int kNamed = PG_Houses_LtoC_SetHouseNameResult::kPGId;
constexpr int kHireList = PG_Houses_LtoC_ServantHireList::kPGId;
constexpr int kHired = PG_Houses_LtoC_ServantHireResult::kPGId;
constexpr int kLaidOut = PG_Houses_LtoC_HouseItemLayoutResult::kPGId;
constexpr int kFixed = PG_Houses_LtoC_FixHouseItem::kPGId;
constexpr int kSwapped = PG_Houses_LtoC_SwapBodyHouseItemResult::kPGId;
constexpr int kMoved = PG_Houses_LtoC_SwapHouseItemResult::kPGId;
constexpr int kExchanged = PG_Houses_LtoC_ExchangeEqResult::kPGId;
constexpr int kSetItem = 367;

ByteBuffer Visit(std::int32_t house, std::string_view password)
{
    ByteBuffer request = Request(PG_Houses_CtoL_VisitHouseRequest::kPGId, 40, {{4, house}});
    std::memcpy(request.data() + 8, password.data(), password.size());
    return request;
}

ByteBuffer VisitByName(std::string_view owner, std::string_view password)
{
    ByteBuffer request = Request(PG_Houses_CtoL_VisitHouseByNameRequest::kPGId, 68);
    std::memcpy(request.data() + 4, owner.data(), owner.size());
    std::memcpy(request.data() + 36, password.data(), password.size());
    return request;
}

ByteBuffer Text(std::int32_t id, std::string_view text)
{
    ByteBuffer request = Request(id, 36);
    std::memcpy(request.data() + 4, text.data(), text.size());
    return request;
}

std::string NameOf(const ByteBuffer& house)
{
    const auto* name = reinterpret_cast<const char*>(house.data() + 4 + offsetof(HouseBaseInfo, HouseName));
    return {name, strnlen(name, 32)};
}

class ZoneHouseTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        Start(Options(), {kOpen, kRefused, kClosed, kLoading, kHouse, kItems, kLoaded, kNamed, kHireList, kHired,
                          kLaidOut, kFixed, kOwnHouse, kSwapped, kMoved, kExchanged});
        LogIn();
        ListCharacters();
        EnterWorld(kZoneUnits + 1);
    }

    /// With the traveller, whom the arrival places in the meadow beside its own units.
    static sample::ZoneOptions Options()
    {
        sample::ZoneOptions options;
        options.appearance = true;
        return options;
    }

    void GoIn()
    {
        Say("!house", {{kOpen, 1}});
        Ask(Visit(1, "1234"), {{kLoaded, 1}});
    }
};

TEST_F(ZoneHouseTest, TheArrivalTellsTheClientWhichHouseIsThePlayersOwn)
{
    // The client knows the visitor of house 1 as its owner, who alone may name it.
    AwaitPackets(kOwnHouse);
    EXPECT_EQ(WordAt(received[kOwnHouse][0], 4), 1);
    EXPECT_EQ(received[kOwnHouse][0][8], 1) << "a house of its own";
}

TEST_F(ZoneHouseTest, TheVisitGoesInOnlyWithHouseOneAndItsPasswordAndLoadsTheHouseBeforeItsEnd)
{
    Say("!house", {{kOpen, 1}});
    EXPECT_EQ(received[kOpen][0], Request(kOpen, 12)) << "a keeper's dialog, not the player's own house";
    Ask(Visit(2, "1234"), {{kRefused, 1}});
    Ask(Visit(1, "12"), {{kRefused, 2}});
    EXPECT_EQ(WordAt(received[kRefused][0], 4), 2) << "no such house";
    EXPECT_EQ(WordAt(received[kRefused][1], 4), 1) << "a wrong password";
    EXPECT_FALSE(zone->State().house.inside);

    Ask(Visit(1, "1234"), {{kLoaded, 1}});
    EXPECT_TRUE(zone->State().house.inside);
    std::vector<int> load;
    for (const int id : order)
        if (id != kOpen && id != kRefused && id != kOwnHouse)
            load.push_back(id);
    EXPECT_EQ(load, (std::vector<int>{kLoading, kHouse, kItems, kItems, kItems, kLoaded}));
    ASSERT_EQ(received[kHouse][0].size(), sizeof(PG_Houses_LtoC_HouseBaseInfo));
    EXPECT_EQ(WordAt(received[kHouse][0], 4), 1);
    EXPECT_EQ(NameOf(received[kHouse][0]), "Lakeside Cottage");
    const ByteBuffer& furniture = received[kItems][0];
    ASSERT_EQ(furniture.size(), 12 + 5 * sizeof(HouseItem));
    EXPECT_EQ(WordAt(furniture, 4), kHouseFurnitureContainer);
    EXPECT_EQ(WordAt(furniture, 12 + 4), sample::ZoneHouse::kChestDbid);
    EXPECT_EQ(WordAt(furniture, 12 + 16), sample::id::kHouseChest);
    EXPECT_EQ(WordAt(furniture, 12 + 84) & HouseItemLayout::kPlaced, 1) << "placed";
    EXPECT_EQ(WordAt(furniture, 12 + 3 * 116 + 16), sample::id::kHousePot);
    EXPECT_EQ(WordAt(furniture, 12 + 4 * 116 + 4), sample::ZoneHouse::kHangerDbid);
    EXPECT_EQ(WordAt(furniture, 12 + 4 * 116 + 16), sample::id::kHouseHanger);
    const ByteBuffer& pot = received[kItems][1];
    ASSERT_EQ(pot.size(), 12 + sizeof(HouseItem));
    EXPECT_EQ(WordAt(pot, 4), WordAt(furniture, 12 + 3 * 116 + 4)) << "what lies in the pot";
    EXPECT_EQ(WordAt(pot, 12 + 16), sample::id::kHouseSeed);
    EXPECT_EQ(received[kItems][2], Request(kItems, 12, {{4, kHouseServantContainer}})) << "no servants yet";
}

TEST_F(ZoneHouseTest, TheVisitByTheOwnersNameGoesInOnlyWithThePlayersOwnNameAndThePassword)
{
    Say("!house", {{kOpen, 1}});
    Ask(VisitByName("Alda", "1234"), {{kRefused, 1}});
    Ask(VisitByName("", "1234"), {{kRefused, 2}});
    Ask(VisitByName("Aria", "12"), {{kRefused, 3}});
    EXPECT_EQ(WordAt(received[kRefused][0], 4), 2) << "no house of Alda's";
    EXPECT_EQ(WordAt(received[kRefused][1], 4), 2) << "no owner named";
    EXPECT_EQ(WordAt(received[kRefused][2], 4), 1) << "a wrong password";
    EXPECT_FALSE(zone->State().house.inside);
    Ask(VisitByName("aria", "1234"), {{kLoaded, 1}});
    EXPECT_TRUE(zone->State().house.inside) << "her own house, in any letter case";
}

TEST_F(ZoneHouseTest, TheHangersOutfitChangesPlacesWithTheWornSetOnlyByItsOwnPairsOfPlaceAndSlot)
{
    const auto exchange = [](std::int32_t hanger, std::int32_t place, std::int32_t slot) {
        return Request(PG_Houses_CtoL_ExchangeEq::kPGId, 16, {{4, hanger}, {8, place}, {12, slot}});
    };
    // Outside the house nothing changes places.
    Ask(exchange(sample::ZoneHouse::kHangerDbid, 3, 3), {{kExchanged, 1}});
    GoIn();
    Ask(Request(PG_Houses_CtoL_ItemInfoRequest::kPGId, 8, {{4, sample::ZoneHouse::kHangerDbid}}), {{kItems, 4}});
    const ByteBuffer& kept = received[kItems][3];
    ASSERT_EQ(kept.size(), 12 + sizeof(HouseItem));
    EXPECT_EQ(WordAt(kept, 4), sample::ZoneHouse::kHangerDbid);
    EXPECT_EQ(WordAt(kept, 12 + 12), 3) << "in the place of the clothes";
    EXPECT_EQ(WordAt(kept, 12 + 16), sample::id::kLinenRobe);

    // A place with another slot than its own, the chest, and two empty ones are answered and change nothing.
    const std::size_t items = received[kItems].size();
    Ask(exchange(sample::ZoneHouse::kHangerDbid, 3, 4), {{kExchanged, 2}});
    Ask(exchange(sample::ZoneHouse::kChestDbid, 3, 3), {{kExchanged, 3}});
    Ask(exchange(sample::ZoneHouse::kHangerDbid, 13, 21), {{kExchanged, 4}});
    EXPECT_EQ(received[kItems].size(), items);
    EXPECT_EQ(zone->State().items.worn[3].ObjID, sample::id::kLeatherVest);

    // The clothes' place: the robe is worn, the vest hangs in its place.
    Ask(exchange(sample::ZoneHouse::kHangerDbid, 3, 3), {{kExchanged, 5}, {kItems, items + 1}});
    EXPECT_EQ(zone->State().items.worn[3].ObjID, sample::id::kLinenRobe);
    const ByteBuffer& swapped = received[kItems].back();
    ASSERT_EQ(swapped.size(), 12 + sizeof(HouseItem));
    EXPECT_EQ(WordAt(swapped, 12 + 16), sample::id::kLeatherVest);
    ASSERT_FALSE(received[kSetItem].empty());
    EXPECT_EQ(WordAt(received[kSetItem].back(), 4), sample::id::kLinenRobe) << "the worn robe";
}

TEST_F(ZoneHouseTest, InsideTheChestIsAnsweredTheHouseRenamedAServantHiredOnceAndLeavingGoesBack)
{
    GoIn();
    Ask(Request(PG_Houses_CtoL_ItemInfoRequest::kPGId, 8, {{4, sample::ZoneHouse::kChestDbid}}), {{kItems, 4}});
    const ByteBuffer& chest = received[kItems][3];
    ASSERT_EQ(chest.size(), 12 + 2 * sizeof(HouseItem));
    EXPECT_EQ(WordAt(chest, 4), sample::ZoneHouse::kChestDbid);
    EXPECT_EQ(WordAt(chest, 12 + 16), sample::id::kWolfPelt);
    EXPECT_EQ(WordAt(chest, 12 + 116 + 16), sample::id::kHealingPotion);

    Ask(Text(PG_Houses_CtoL_SetHouseName::kPGId, "Cosy Nook"), {{kNamed, 1}, {kHouse, 2}});
    EXPECT_EQ(received[kNamed][0], Request(kNamed, 8));
    EXPECT_EQ(NameOf(received[kHouse][1]), "Cosy Nook");
    Ask(Text(PG_Houses_CtoL_SetHouseName::kPGId, ""), {{kNamed, 2}});
    EXPECT_EQ(WordAt(received[kNamed][1], 4), 2) << "no empty name";

    Ask(Request(PG_Houses_CtoL_ServantHireListRequest::kPGId, 4), {{kHireList, 2}});
    EXPECT_EQ(received[kHireList][0][8], 0);
    EXPECT_EQ(received[kHireList][1][8], 1) << "the last entry shows the list";
    const ByteBuffer hire = Request(PG_Houses_CtoL_ServantHireRequest::kPGId, 12, {{4, 1}, {8, 0}});
    Ask(hire, {{kHired, 1}, {kFixed, 1}});
    Ask(hire, {{kHired, 2}});
    const ByteBuffer& placed = received[kFixed][0];
    EXPECT_EQ(WordAt(placed, 4 + 8), kHouseServantContainer) << "the servant's own item places her";
    EXPECT_EQ(WordAt(placed, 4 + 12), 0) << "in the first place";
    EXPECT_EQ(WordAt(placed, 4 + 84) & HouseItemLayout::kPlaced, 1);
    EXPECT_EQ(received[kFixed].size(), 1u) << "a refused hire places nobody";
    EXPECT_EQ(received[kHired][0][240], 1) << "hired";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(received[kHired][0].data()) + 16), "Mira");
    EXPECT_EQ(received[kHired][1][240], 0) << "the place is taken";

    Ask(Request(PG_Houses_CtoL_CloseVisitHouse::kPGId, 4), {{kClosed, 1}});
    AwaitPackets(11, 3);
    EXPECT_FALSE(zone->State().house.inside);
    EXPECT_EQ(zone->State().house.servants[0], 1) << "kept while the player is in the zone";
}

/// (bag position, chest place, flag): the swap between the bag and the chest.
ByteBuffer BagSwap(std::int32_t bodyPos, std::int32_t place, std::int32_t flag = 0,
                   std::int32_t container = sample::ZoneHouse::kChestDbid)
{
    return Request(PG_Houses_CtoL_SwapBodyHouseItem::kPGId, 20,
                   {{4, bodyPos}, {8, container}, {12, place}, {16, flag}});
}

TEST_F(ZoneHouseTest, TheChestAndTheBagChangeWhatTheyHoldAndRefuseWhatCannotBeDone)
{
    GoIn();
    Ask(Request(PG_Houses_CtoL_ItemInfoRequest::kPGId, 8, {{4, sample::ZoneHouse::kChestDbid}}), {{kItems, 4}});
    const auto body = [this](std::size_t position) { return zone->State().items.body[position].ObjID; };
    const auto chest = [this](std::int32_t place) {
        const auto& held = zone->State().house.chest;
        return held.contains(place) ? held.at(place).item.ObjID : 0;
    };
    ASSERT_EQ(body(70), 0);
    const std::int32_t potions = body(60);
    const std::int32_t staff = body(61);

    // The pelts out into an empty bag place, a potion into an empty chest place, the staff for the potions.
    Ask(BagSwap(70, 0), {{kSwapped, 1}, {kFixed, 1}});
    Ask(BagSwap(60, 5), {{kSwapped, 2}, {kFixed, 2}});
    Ask(BagSwap(61, 1, 1), {{kSwapped, 3}, {kFixed, 3}});
    for (std::size_t answer = 0; answer < 3; ++answer)
        EXPECT_EQ(received[kSwapped][answer][16], 1) << answer;
    EXPECT_EQ(WordAt(received[kFixed][0], 4 + 16), 0) << "the pelts' place is emptied";
    EXPECT_EQ(WordAt(received[kFixed][1], 4 + 12), 5) << "the potion's new place";
    EXPECT_EQ(body(70), sample::id::kWolfPelt);
    EXPECT_EQ(body(60), 0);
    EXPECT_EQ(chest(5), potions);
    EXPECT_EQ(body(61), sample::id::kHealingPotion);
    EXPECT_EQ(chest(1), staff);

    // Refused: onto a taken bag place without the swap's flag, two empty places, a place beyond the chest's twenty,
    // another container, and a place outside the bag.
    for (const ByteBuffer& refused :
         {BagSwap(62, 5), BagSwap(75, 9), BagSwap(75, 20), BagSwap(75, 1, 0, 9002), BagSwap(10, 1)})
        Ask(refused, {{kSwapped, received[kSwapped].size() + 1}});
    for (std::size_t answer = 3; answer < 8; ++answer)
        EXPECT_EQ(received[kSwapped][answer][16], 0) << answer;
    EXPECT_EQ(chest(1), staff);
    EXPECT_EQ(body(75), 0);

    // Inside the chest: the staff moves to an empty place, and the potion changes places with it.
    const auto move = [](std::int32_t from, std::int32_t to) {
        return Request(PG_Houses_CtoL_SwapHouseItem::kPGId, 20,
                       {{4, from}, {8, to}, {12, sample::ZoneHouse::kChestDbid}, {16, sample::ZoneHouse::kChestDbid}});
    };
    Ask(move(1, 7), {{kMoved, 1}});
    Ask(move(5, 7), {{kMoved, 2}});
    Ask(move(2, 3), {{kMoved, 3}});
    EXPECT_EQ(received[kMoved][0][20], 1);
    EXPECT_EQ(received[kMoved][2][20], 0) << "nothing lies there";
    EXPECT_EQ(chest(1), 0);
    EXPECT_EQ(chest(5), staff);
    EXPECT_EQ(chest(7), potions);

    // The chest's contents, asked for again, are what it holds now.
    Ask(Request(PG_Houses_CtoL_ItemInfoRequest::kPGId, 8, {{4, sample::ZoneHouse::kChestDbid}}), {{kItems, 5}});
    EXPECT_EQ(WordAt(received[kItems][4], 8), 2);
}

TEST_F(ZoneHouseTest, NoneOfTheMeadowsPeopleStandsInTheHouse)
{
    GoIn();
    Send(Request(45, 4));
    TakeTurnsUntil([&] { Step(); }, [&] { return zone->State().arrivedMs.has_value(); });
    EXPECT_TRUE(zone->State().units.empty()) << "not even those whom the arrival placed";
}

TEST_F(ZoneHouseTest, APiecesLayoutKeepsTheFriendsRightsAndComesBackWithThem)
{
    GoIn();
    // The chest, its flags placed, put, view and a bit that is no right, then its place as the client holds it.
    ByteBuffer layout = Request(PG_Houses_CtoL_HouseItemLayoutRequest::kPGId, 40,
                                {{4, sample::ZoneHouse::kChestDbid}, {8, 0x8B}, {12, 7}});
    Ask(layout, {{kLaidOut, 1}, {kFixed, 1}});
    EXPECT_EQ(received[kLaidOut][0], Request(kLaidOut, 12, {{4, sample::ZoneHouse::kChestDbid}, {8, 1}}));
    const ByteBuffer& chest = received[kFixed][0];
    ASSERT_EQ(chest.size(), 120u);
    EXPECT_EQ(WordAt(chest, 4 + 4), sample::ZoneHouse::kChestDbid);
    EXPECT_EQ(WordAt(chest, 4 + 8), kHouseFurnitureContainer);
    EXPECT_EQ(WordAt(chest, 4 + 84), 0x0B) << "placed, and the friends may put in and look";
    EXPECT_EQ(WordAt(chest, 4 + 88), 7) << "where the client put it";
    Ask(Request(PG_Houses_CtoL_HouseItemLayoutRequest::kPGId, 40, {{4, 4242}}), {{kLaidOut, 2}});
    EXPECT_EQ(received[kLaidOut][1], Request(kLaidOut, 12, {{4, 4242}})) << "no such piece";

    Ask(Request(PG_Houses_CtoL_CloseVisitHouse::kPGId, 4), {{kClosed, 1}});
    AwaitPackets(11, 3);
    Say("!house", {{kOpen, 2}});
    Ask(Visit(1, "1234"), {{kLoaded, 2}});
    const ByteBuffer& furniture = received[kItems][3];
    EXPECT_EQ(WordAt(furniture, 12 + 84), 0x0B) << "the rights stay while the player is in the zone";
    EXPECT_EQ(WordAt(furniture, 12 + 116 + 84), 0x01) << "the table has none";
}

TEST_F(ZoneHouseTest, TheOwnerSetsDownTurnsTakesUpAndSendsBackTheTable)
{
    GoIn();
    constexpr std::int32_t kTable = sample::ZoneHouse::kChestDbid + 1;
    constexpr std::int32_t kChest = sample::ZoneHouse::kChestDbid;
    const auto layout = [](std::int32_t dbid, std::int32_t flags, std::int32_t x) {
        // Upright (1.0f is 0x3F800000), at x, 5, 7, turned by 0.5 (0x3F000000).
        return Request(
            PG_Houses_CtoL_HouseItemLayoutRequest::kPGId, 40,
            {{4, dbid}, {8, flags}, {12, x}, {16, 0x40A00000}, {20, 0x40E00000}, {28, 0x3F800000}, {36, 0x3F000000}});
    };
    // Set down where the client says, then taken up: the table comes back each time as the zone now keeps it.
    Ask(layout(kTable, 1, 0x41200000), {{kLaidOut, 1}, {kFixed, 1}});
    const ByteBuffer& set = received[kFixed][0];
    EXPECT_EQ(WordAt(set, 4 + 12), 1) << "the table's place in the house";
    EXPECT_EQ(WordAt(set, 4 + 84), 1) << "placed";
    EXPECT_FLOAT_EQ(FloatAt(set, 4 + 88), 10.0f);
    EXPECT_FLOAT_EQ(FloatAt(set, 4 + 112), 0.5f);
    Ask(layout(kTable, 0, 0x41200000), {{kLaidOut, 2}, {kFixed, 2}});
    EXPECT_EQ(received[kLaidOut][1][8], 1);
    EXPECT_EQ(WordAt(received[kFixed][1], 4 + 84), 0) << "taken up";
    // A layout that is no place in the world is refused (0x7FC00000 is a NaN).
    Ask(layout(kTable, 1, 0x7FC00000), {{kLaidOut, 3}});
    EXPECT_EQ(received[kLaidOut][2][8], 0);

    // Sent back: refused for the chest, the pot and the hanger, which hold things, for a taken place of the chest, one
    // that it lacks, another container and a place of the house that holds no piece; then the table goes into the
    // chest's third place, the house's second place emptied.
    const auto sendBack = [](std::int32_t from, std::int32_t to, std::int32_t container) {
        return Request(PG_Houses_CtoL_SwapHouseItem::kPGId, 20,
                       {{4, from}, {8, to}, {12, kHouseFurnitureContainer}, {16, container}});
    };
    std::size_t answers = 0;
    for (const ByteBuffer& refused :
         {sendBack(0, 2, kChest), sendBack(3, 2, kChest), sendBack(4, 2, kChest), sendBack(1, 0, kChest),
          sendBack(1, 20, kChest), sendBack(1, 2, kTable + 1), sendBack(7, 2, kChest)}) {
        Ask(refused, {{kMoved, ++answers}});
        EXPECT_EQ(received[kMoved].back()[20], 0) << answers;
    }
    const std::size_t fixed = received[kFixed].size();
    Ask(sendBack(1, 2, kChest), {{kMoved, ++answers}, {kFixed, fixed + 2}});
    EXPECT_EQ(received[kMoved].back(),
              Request(kMoved, 24, {{4, 1}, {8, 2}, {12, kHouseFurnitureContainer}, {16, kChest}, {20, 1}}));
    const ByteBuffer& emptied = received[kFixed][fixed];
    EXPECT_EQ(WordAt(emptied, 4 + 4), kTable);
    EXPECT_EQ(WordAt(emptied, 4 + 8), kHouseFurnitureContainer);
    EXPECT_EQ(WordAt(emptied, 4 + 12), 1);
    EXPECT_EQ(WordAt(emptied, 4 + 16), 0) << "no object: the place is empty";
    const ByteBuffer& stored = received[kFixed][fixed + 1];
    EXPECT_EQ(WordAt(stored, 4 + 4), kTable) << "it keeps its DBID";
    EXPECT_EQ(WordAt(stored, 4 + 8), kChest);
    EXPECT_EQ(WordAt(stored, 4 + 12), 2);
    EXPECT_EQ(WordAt(stored, 4 + 16), sample::id::kHouseTable);
    // In the chest it is laid out no more, nor sent back a second time.
    Ask(layout(kTable, 1, 0x41200000), {{kLaidOut, 4}});
    EXPECT_EQ(received[kLaidOut][3][8], 0);
    Ask(sendBack(1, 3, kChest), {{kMoved, ++answers}});
    EXPECT_EQ(received[kMoved].back()[20], 0);

    // Back in the house, the furniture is four pieces, the table among the chest's things.
    Ask(Request(PG_Houses_CtoL_CloseVisitHouse::kPGId, 4), {{kClosed, 1}});
    AwaitPackets(11, 3);
    Say("!house", {{kOpen, 2}});
    Ask(Visit(1, "1234"), {{kLoaded, 2}});
    const std::size_t loads = received[kItems].size();
    const ByteBuffer& furniture = received[kItems][loads - 3];
    EXPECT_EQ(WordAt(furniture, 4), kHouseFurnitureContainer);
    EXPECT_EQ(WordAt(furniture, 8), 4);
    EXPECT_EQ(WordAt(furniture, 12 + 116 + 4), kTable + 1) << "the bed follows the chest";
    EXPECT_EQ(WordAt(furniture, 12 + 116 + 12), 2) << "in its own place";
    Ask(Request(PG_Houses_CtoL_ItemInfoRequest::kPGId, 8, {{4, kChest}}), {{kItems, loads + 1}});
    EXPECT_EQ(WordAt(received[kItems].back(), 8), 3);
}

constexpr int kTypeChanged = PG_Houses_LtoC_ChangeHouseResult::kPGId;
constexpr int kActionDone = PG_Other_LtoC_ClientActionDone::kPGId;
constexpr int kChatLine = 161;
constexpr int kFriendListed = PG_Houses_LtoC_FriendInfo::kPGId;
constexpr int kFriendChanged = PG_Houses_LtoC_FriendResult::kPGId;
constexpr int kHarvested = PG_Houses_LtoC_PlantGetProductResult::kPGId;

class ZoneHouseTypeTest : public ZoneHouseTest {
protected:
    void SetUp() override
    {
        Start(Options(), {kOpen, kLoading, kHouse, kItems, kLoaded, kClosed, kTypeChanged, kActionDone, kChatLine,
                          kFriendListed, kFriendChanged, kHireList, kHired, kHarvested});
        LogIn();
        ListCharacters();
        EnterWorld(kZoneUnits + 1);
    }

    /// The client action that chooses the house's type, and its answer up to the end of the action.
    void Choose(std::int32_t type)
    {
        const std::size_t done = received[kActionDone].size();
        order.clear();
        Ask(Request(PG_Other_CtoL_ClientActionRequest::kPGId, 12, {{4, 6}, {8, type}}), {{kActionDone, done + 1}});
    }

    std::string LastLine() const
    {
        const ByteBuffer& line = received.at(kChatLine).back();
        const auto* text = reinterpret_cast<const char*>(line.data()) + 20;
        return {text, strnlen(text, line.size() - 20)};
    }
};

TEST_F(ZoneHouseTypeTest, TheOwnerChangesTheTypeAndTheHouseLoadsAgainWhatCannotBeChosenIsRefusedWithItsReason)
{
    GoIn();
    Choose(2);
    ASSERT_EQ(received[kTypeChanged].size(), 1u);
    EXPECT_EQ(received[kTypeChanged][0], Request(kTypeChanged, 12, {{4, 2}, {8, 1}})) << "changed to type 2";
    EXPECT_EQ(order, (std::vector<int>{kTypeChanged, kLoading, kHouse, kItems, kItems, kItems, kLoaded, kChatLine,
                                       kActionDone}));
    EXPECT_EQ(WordAt(received[kHouse].back(), 4 + offsetof(HouseBaseInfo, HouseType)), 2);
    EXPECT_EQ(NameOf(received[kHouse].back()), "Lakeside Cottage") << "the house keeps its name";
    EXPECT_EQ(WordAt(received[kItems][received[kItems].size() - 3], 8), 5) << "and its furniture";
    EXPECT_EQ(LastLine(), "The house is now a Timber Lodge.");

    struct Case {
        const char* what;
        std::int32_t visited;
        bool leaveFirst;
        std::int32_t type;
        const char* line;
    };
    constexpr Case kRefusals[] = {
        {"the type it has", 1, false, 2, "The house is a Timber Lodge already."},
        {"a type the sample lacks", 1, false, 4, "There is no such house type."},
        {"no type at all", 1, false, 0, "There is no such house type."},
        {"a guest", 7, false, 3, "Only the house's owner chooses its type."},
        {"outside the house", 1, true, 3, "A house's type is chosen inside the house."},
    };
    for (const Case& refusal : kRefusals) {
        SCOPED_TRACE(refusal.what);
        zone->State().house.visitedDbid = refusal.visited;
        if (refusal.leaveFirst)
            Ask(Request(PG_Houses_CtoL_CloseVisitHouse::kPGId, 4), {{kClosed, 1}});
        Choose(refusal.type);
        EXPECT_EQ(received[kTypeChanged].back(), Request(kTypeChanged, 12, {{4, refusal.type}}));
        EXPECT_EQ(order, (std::vector<int>{kTypeChanged, kChatLine, kActionDone})) << "no load";
        EXPECT_EQ(LastLine(), refusal.line);
        EXPECT_EQ(zone->State().house.type, 2);
    }
}

TEST_F(ZoneHouseTypeTest, TheReloadAfterAChangeKeepsTheFriendsTheHiredServantAndTheHarvestedPotsEmptiness)
{
    GoIn();
    // The traveller (DBID 303) becomes a friend, Mira is hired into the first place, and the pot is harvested.
    Ask(Request(PG_Houses_CtoL_Friend::kPGId, 12, {{8, 303}}), {{kFriendChanged, 1}});
    Ask(Request(PG_Houses_CtoL_ServantHireListRequest::kPGId, 4), {{kHireList, 2}});
    Ask(Request(PG_Houses_CtoL_ServantHireRequest::kPGId, 12, {{4, 1}, {8, 0}}), {{kHired, 1}});
    constexpr std::int32_t kPot = sample::ZoneHouse::kChestDbid + 3; // 9004
    Ask(Request(PG_Houses_CtoL_PlantGetProductRequest::kPGId, 8, {{4, kPot}}), {{kHarvested, 1}});
    ASSERT_EQ(received[kHarvested][0], Request(kHarvested, 12, {{4, kPot}})) << "harvested";

    Choose(2);
    EXPECT_EQ(order, (std::vector<int>{kTypeChanged, kLoading, kHouse, kFriendListed, kItems, kItems, kItems, kLoaded,
                                       kChatLine, kActionDone}));
    ASSERT_EQ(received[kFriendListed].size(), 1u);
    EXPECT_EQ(received[kFriendListed][0], Request(kFriendListed, 12, {{4, 1}, {8, 303}})) << "house 1, friend 303";
    const std::size_t loads = received[kItems].size();
    EXPECT_EQ(received[kItems][loads - 2], Request(kItems, 12, {{4, kPot}})) << "nothing in the harvested pot";
    const ByteBuffer& servants = received[kItems][loads - 1];
    ASSERT_EQ(servants.size(), 12 + sizeof(HouseItem));
    EXPECT_EQ(WordAt(servants, 4), kHouseServantContainer);
    EXPECT_EQ(WordAt(servants, 8), 1) << "one servant";
    EXPECT_EQ(WordAt(servants, 12 + 4), 9011) << "the first servant place's item, the chest's DBID plus 10";
    EXPECT_EQ(WordAt(servants, 12 + 8), kHouseServantContainer);
    EXPECT_EQ(WordAt(servants, 12 + 12), 0) << "in the first place";
    EXPECT_EQ(WordAt(servants, 12 + 16), sample::id::kVillager);
}

constexpr int kGuildOpen = PG_GuildHouses_LtoC_OpenVisitHouse::kPGId;
constexpr int kGuildRefused = PG_GuildHouses_LtoC_VisitHouseResult::kPGId;
constexpr int kGuildLoading = PG_GuildHouses_LtoC_HouseInfoLoading::kPGId;
constexpr int kGuildFurniture = PG_GuildHouses_LtoC_FurnitureInfo::kPGId;
constexpr int kGuildLoaded = PG_GuildHouses_LtoC_HouseInfoLoadOK::kPGId;
constexpr int kGuildClosed = PG_GuildHouses_LtoC_CloseVisitHouse::kPGId;
constexpr int kBuildings = PG_GuildHouses_LtoC_BuildingInfo::kPGId;
constexpr int kBankPage = PG_GuildHouses_LtoC_GuildBankPage::kPGId;
constexpr int kBankLog = PG_GuildHouses_LtoC_GuildBankLog::kPGId;
constexpr int kBought = PG_GuildHouses_LtoC_BuyGuildBankPageResult::kPGId;
constexpr int kBankMoved = PG_GuildHouses_LtoC_MoveGuildBankItemResult::kPGId;
constexpr int kBankFixed = PG_GuildHouses_LtoC_FixGuildBankItem::kPGId;
constexpr int kLogAdded = PG_GuildHouses_LtoC_GuildBankLogAdd::kPGId;
constexpr int kBankSwapped = PG_GuildHouses_LtoC_SwapGuildBankItemResult::kPGId;
constexpr int kCreated = PG_GuildHouses_LtoC_CreateBuildingResult::kPGId;
constexpr int kUpgraded = PG_GuildHouses_LtoC_BuildingUpgradeResult::kPGId;
constexpr int kFurnitureMoved = PG_GuildHouses_LtoC_MoveFurnitureResult::kPGId;
constexpr int kBagPlaced = PG_GuildHouses_LtoC_PlaceBagItemResult::kPGId;
constexpr int kTornDown = PG_GuildHouses_LtoC_DeleteBuildingResult::kPGId;
constexpr int kSwitched = PG_GuildHouses_LtoC_SetBuildingActiveResult::kPGId;
constexpr int kRestyled = PG_GuildHouses_LtoC_ApplyStyleResult::kPGId;
constexpr int kPieceLaidOut = PG_GuildHouses_LtoC_FurnitureLayoutResult::kPGId;
constexpr int kSentBack = PG_GuildHouses_LtoC_FurnitureSendBackResult::kPGId;
constexpr int kStoreConfigSet = PG_GuildHouses_LtoC_SetStoreConfigResult::kPGId;

class ZoneGuildHouseTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        Start({}, {kGuildOpen,   kGuildRefused, kGuildLoading,   kGuildLoaded,    kGuildClosed,    kBuildings,
                   kBankPage,    kBankLog,      kBought,         kGuildFurniture, kBankMoved,      kLogAdded,
                   kBankSwapped, kCreated,      kFurnitureMoved, kBagPlaced,      kUpgraded,       kTornDown,
                   kSwitched,    kRestyled,     kPieceLaidOut,   kSentBack,       kStoreConfigSet, kBankFixed});
        LogIn();
        ListCharacters();
        EnterWorld();
    }
};

TEST_F(ZoneGuildHouseTest, TheOakshieldsHouseIsClosedAndTheOwnGuildsBankSendsEachOfItsTwoPages)
{
    Say("!guildhouse", {{kGuildOpen, 1}});
    EXPECT_EQ(received[kGuildOpen][0], Request(kGuildOpen, 12, {{4, -1}, {8, 1}})) << "the player's own guild's house";
    constexpr int kVisit = PG_GuildHouses_CtoL_VisitHouseRequest::kPGId;
    Ask(Request(kVisit, 8, {{4, 20}}), {{kGuildRefused, 1}});
    EXPECT_EQ(received[kGuildRefused][0], Request(kGuildRefused, 8)) << "another guild's house";
    constexpr int kAskPage = PG_GuildHouses_CtoL_GuildBankPageRequest::kPGId;
    Ask(Request(kAskPage, 8), {});
    EXPECT_TRUE(received[kBankPage].empty()) << "no bank outside the house";

    Ask(Request(kVisit, 8, {{4, 10}}), {{kGuildLoaded, 1}});
    EXPECT_TRUE(zone->State().guildHouse.inside);
    EXPECT_EQ(received[kGuildLoading][0], Request(kGuildLoading, 8, {{4, 10}}));
    ASSERT_EQ(received[kGuildFurniture].size(), 2u) << "the guild's chest and its stored table, in the load";
    EXPECT_EQ(WordAt(received[kGuildFurniture][0], 4 + 16), sample::id::kHouseChest);
    EXPECT_EQ(WordAt(received[kGuildFurniture][0], 4 + 84) & HouseItemLayout::kPlaced, 1) << "placed";
    Ask(Request(PG_GuildHouses_CtoL_BuildingInfoRequest::kPGId, 8, {{4, 10}}), {{kBuildings, 1}});
    EXPECT_EQ(received[kBuildings][0], Request(kBuildings, 12, {{4, 10}})) << "no buildings yet";

    // A negative page and one past the last are not answered; each of the two is, with its own items.
    Ask(Request(kAskPage, 8, {{4, -1}}), {});
    Ask(Request(kAskPage, 8, {{4, 2}}), {});
    Ask(Request(kAskPage, 8, {{4, 0}}), {{kBankPage, 1}});
    Ask(Request(kAskPage, 8, {{4, 1}}), {{kBankPage, 2}});
    ASSERT_EQ(received[kBankPage].size(), 2u) << "only the two pages";
    const ByteBuffer& first = received[kBankPage][0];
    ASSERT_EQ(first.size(), 20 + 3 * sizeof(GuildBankItem));
    EXPECT_EQ(WordAt(first, 4), 0);
    EXPECT_EQ(WordAt(first, 8), 2) << "two pages";
    EXPECT_EQ(WordAt(first, 16), 3);
    for (const auto& [place, objectId, count] :
         {std::tuple{0, sample::id::kWolfPelt, 12}, {1, sample::id::kHealingPotion, 5}, {2, sample::id::kHerb, 20}}) {
        const std::size_t item = 20 + static_cast<std::size_t>(place) * sizeof(GuildBankItem);
        EXPECT_EQ(WordAt(first, item + 8), 0) << place;
        EXPECT_EQ(WordAt(first, item + 12), place);
        EXPECT_EQ(WordAt(first, item + 20 + offsetof(ItemFieldStruct, ObjID)), objectId);
        EXPECT_EQ(WordAt(first, item + 20 + offsetof(ItemFieldStruct, Count)), count);
    }
    const ByteBuffer& second = received[kBankPage][1];
    // The second page holds six items, one more than the bank's window has rows: the last is the ring in place 5.
    ASSERT_EQ(second.size(), 20 + 6 * sizeof(GuildBankItem));
    EXPECT_EQ(WordAt(second, 4), 1);
    EXPECT_EQ(WordAt(second, 16), 6);
    EXPECT_EQ(WordAt(second, 20 + 8), 1);
    EXPECT_EQ(WordAt(second, 20 + 20 + offsetof(ItemFieldStruct, ObjID)), sample::id::kShortSword);
    const std::size_t sixth = 20 + 5 * sizeof(GuildBankItem);
    EXPECT_EQ(WordAt(second, sixth + 12), 5);
    EXPECT_EQ(WordAt(second, sixth + 20 + offsetof(ItemFieldStruct, ObjID)), sample::id::kCopperRing);

    Ask(Request(PG_GuildHouses_CtoL_CloseVisitHouse::kPGId, 4), {{kGuildClosed, 1}});
    AwaitPackets(11, 2);
    EXPECT_FALSE(zone->State().guildHouse.inside);
}

TEST_F(ZoneGuildHouseTest, TheBankTellsItsFirstPagesLogByKindAndSellsTheNextPage)
{
    Say("!guildhouse", {{kGuildOpen, 1}});
    Ask(Request(PG_GuildHouses_CtoL_VisitHouseRequest::kPGId, 8, {{4, 10}}), {{kGuildLoaded, 1}});
    // (kind, page): two entries put in, one taken out, one move; the second page has none, a third is not there.
    constexpr int kAskLog = PG_GuildHouses_CtoL_GuildBankLogRequest::kPGId;
    for (const std::int32_t kind : {0, 1, 2})
        Ask(Request(kAskLog, 12, {{4, kind}}), {{kBankLog, static_cast<std::size_t>(kind) + 1}});
    Ask(Request(kAskLog, 12, {{4, 0}, {8, 1}}), {{kBankLog, 4}});
    Ask(Request(kAskLog, 12, {{4, 0}, {8, 2}}), {});
    Ask(Request(kAskLog, 12, {{4, 0}, {8, -1}}), {});
    ASSERT_EQ(received[kBankLog].size(), 4u);
    const ByteBuffer& put = received[kBankLog][0];
    ASSERT_EQ(put.size(), 8 + 2 * sizeof(GuildBankLogEntry));
    EXPECT_EQ(WordAt(put, 4), 2);
    EXPECT_EQ(WordAt(put, 8 + offsetof(GuildBankLogEntry, PlayerDBID)), sample::ZoneScript::kAldaDbid);
    EXPECT_EQ(WordAt(put, 8 + offsetof(GuildBankLogEntry, ItemObjectID)), sample::id::kWolfPelt);
    EXPECT_EQ(WordAt(put, 8 + offsetof(GuildBankLogEntry, Count)), 12);
    EXPECT_LT(WordAt(put, 8 + offsetof(GuildBankLogEntry, Time)),
              WordAt(put, 8 + sizeof(GuildBankLogEntry) + offsetof(GuildBankLogEntry, Time)))
        << "the older first";
    EXPECT_EQ(WordAt(received[kBankLog][1], 4), 1);
    EXPECT_EQ(WordAt(received[kBankLog][1], 8 + offsetof(GuildBankLogEntry, Kind)), 1);
    const ByteBuffer& move = received[kBankLog][2];
    ASSERT_EQ(move.size(), 8 + sizeof(GuildBankLogEntry));
    EXPECT_EQ(WordAt(move, 8 + offsetof(GuildBankLogEntry, From)), 3);
    EXPECT_EQ(WordAt(move, 8 + offsetof(GuildBankLogEntry, To)), 2);
    EXPECT_EQ(received[kBankLog][3], Request(kBankLog, 8)) << "the second page's log is empty";

    // Only the page after the last is for sale; once bought, it is answered, empty, with the new count.
    constexpr int kBuy = PG_GuildHouses_CtoL_BuyGuildBankPage::kPGId;
    Ask(Request(kBuy, 8, {{4, 1}}), {{kBought, 1}});
    Ask(Request(kBuy, 8, {{4, 2}}), {{kBought, 2}});
    EXPECT_EQ(received[kBought][0], Request(kBought, 12, {{4, 1}})) << "a page that the guild has";
    EXPECT_EQ(received[kBought][1], Request(kBought, 12, {{4, 2}, {8, 1}}));
    Ask(Request(PG_GuildHouses_CtoL_GuildBankPageRequest::kPGId, 8, {{4, 2}}), {{kBankPage, 1}});
    EXPECT_EQ(received[kBankPage][0], Request(kBankPage, 20, {{4, 2}, {8, 3}}));
}

TEST_F(ZoneGuildHouseTest, EachMoveGoesIntoItsPagesLogWhichAClientThatHasTheLogIsTold)
{
    Say("!guildhouse", {{kGuildOpen, 1}});
    Ask(Request(PG_GuildHouses_CtoL_VisitHouseRequest::kPGId, 8, {{4, 10}}), {{kGuildLoaded, 1}});
    // (pos1, pos2, page1, page2): the pelts from the first place to the fourth, before the log is asked for.
    constexpr int kMove = PG_GuildHouses_CtoL_MoveGuildBankItem::kPGId;
    Ask(Request(kMove, 20, {{4, 0}, {8, 3}}), {{kBankMoved, 1}});
    Ask(Request(PG_GuildHouses_CtoL_GuildBankLogRequest::kPGId, 12, {{4, 2}}), {{kBankLog, 1}});
    const ByteBuffer& moves = received[kBankLog][0];
    ASSERT_EQ(moves.size(), 8 + 2 * sizeof(GuildBankLogEntry));
    EXPECT_EQ(WordAt(moves, 4), 2) << "the move from before, then the player's own";
    const auto field = [](const ByteBuffer& bytes, std::size_t at, std::size_t offset) {
        return WordAt(bytes, static_cast<int>(at + offset));
    };
    constexpr std::size_t kOwn = 8 + sizeof(GuildBankLogEntry);
    const std::int32_t key = zone->State().currentKey;
    EXPECT_EQ(field(moves, kOwn, offsetof(GuildBankLogEntry, PlayerDBID)), key);
    EXPECT_EQ(field(moves, kOwn, offsetof(GuildBankLogEntry, ItemObjectID)), sample::id::kWolfPelt);
    EXPECT_EQ(field(moves, kOwn, offsetof(GuildBankLogEntry, Count)), 12);
    EXPECT_EQ(field(moves, kOwn, offsetof(GuildBankLogEntry, From)), 0);
    EXPECT_EQ(field(moves, kOwn, offsetof(GuildBankLogEntry, To)), 3);
    EXPECT_TRUE(received[kLogAdded].empty()) << "nothing was told before the log was loaded";

    // With the first page's log loaded, the next move is told as it is made; a refused one is not.
    Ask(Request(kMove, 20, {{4, 3}, {8, 4}}), {{kBankMoved, 2}, {kLogAdded, 1}});
    const ByteBuffer& added = received[kLogAdded][0];
    ASSERT_EQ(added.size(), 40u);
    const std::int32_t time = WordAt(added, 12);
    EXPECT_EQ(
        added,
        Request(kLogAdded, 40,
                {{8, 0}, {12, time}, {16, 2}, {20, key}, {24, sample::id::kWolfPelt}, {28, 12}, {32, 3}, {36, 4}}));
    EXPECT_GE(time, field(moves, kOwn, offsetof(GuildBankLogEntry, Time)));
    order.clear();
    const std::size_t fixed = received[kBankFixed].size();
    Ask(Request(kMove, 20, {{4, 1}, {8, 0}, {12, 0}, {16, 1}}), {{kBankMoved, 3}, {kBankFixed, fixed + 2}});
    EXPECT_EQ(received[kLogAdded].size(), 1u) << "the potions may not go onto the sword";
    std::vector<int> answered;
    std::ranges::copy_if(order, std::back_inserter(answered),
                         [](int id) { return id == kBankMoved || id == kBankFixed; });
    EXPECT_EQ(answered, (std::vector<int>{kBankMoved, kBankFixed, kBankFixed})) << "the answer, then both places";
    // The answer's Result: 1 for each move made, 0 for the one refused.
    ASSERT_EQ(received[kBankMoved].size(), 3u);
    EXPECT_EQ(received[kBankMoved][0][20], 1);
    EXPECT_EQ(received[kBankMoved][1][20], 1);
    EXPECT_EQ(received[kBankMoved][2][20], 0);
}

TEST_F(ZoneGuildHouseTest, ABagItemGoesIntoAnEmptyBankPlaceAndComesOutIntoAnEmptyBagPlace)
{
    Say("!guildhouse", {{kGuildOpen, 1}});
    Ask(Request(PG_GuildHouses_CtoL_VisitHouseRequest::kPGId, 8, {{4, 10}}), {{kGuildLoaded, 1}});
    constexpr int kSwap = PG_GuildHouses_CtoL_SwapGuildBankItem::kPGId;
    constexpr std::int32_t kBagPos = sample::ZoneItems::kBagFirst;
    const std::int32_t held = zone->State().items.body[kBagPos].ObjID;
    ASSERT_NE(held, 0) << "the bag's first place holds something";
    // (bag position, page, place, direction): onto the first page's fourth place, then onto its taken first place.
    Ask(Request(kSwap, 20, {{4, kBagPos}, {8, 0}, {12, 3}, {16, 1}}), {{kBankSwapped, 1}});
    Ask(Request(kSwap, 20, {{4, kBagPos}, {8, 0}, {12, 0}, {16, 1}}), {{kBankSwapped, 2}});
    EXPECT_EQ(received[kBankSwapped][0], Request(kBankSwapped, 24, {{4, kBagPos}, {12, 3}, {20, 1}}));
    EXPECT_EQ(received[kBankSwapped][1], Request(kBankSwapped, 24, {{4, kBagPos}})) << "the bag's place is empty now";
    EXPECT_EQ(zone->State().guildHouse.bank.at(3).Item.ObjID, held);
    EXPECT_EQ(zone->State().items.body[kBagPos].ObjID, 0);
    // Out of the bank: the pelts onto a full bag place are refused, the deposit into its emptied place is taken.
    Ask(Request(kSwap, 20, {{4, kBagPos + 1}, {8, 0}, {12, 0}, {16, 0}}), {{kBankSwapped, 3}});
    Ask(Request(kSwap, 20, {{4, kBagPos}, {8, 0}, {12, 3}, {16, 0}}), {{kBankSwapped, 4}});
    EXPECT_EQ(received[kBankSwapped][2][20], 0) << "the bag's second place is taken";
    EXPECT_EQ(received[kBankSwapped][3][20], 1);
    EXPECT_EQ(zone->State().items.body[kBagPos].ObjID, held);
    EXPECT_FALSE(zone->State().guildHouse.bank.contains(3));
    EXPECT_TRUE(zone->State().guildHouse.bank.contains(0)) << "the pelts stay";
}

/// The Riverwatch's house takes a visitor, whose client learns its buildings with its load, before the house is
/// loaded, and again when it asks by its own guild's id; the visitor opens no bank and changes nothing there. A number
/// that no guild's house bears is refused.
TEST_F(ZoneGuildHouseTest, AVisitorOfTheRiverwatchsHouseSeesItsBuildingsAndChangesNothing)
{
    constexpr int kVisit = PG_GuildHouses_CtoL_VisitHouseRequest::kPGId;
    Ask(Request(kVisit, 8, {{4, 77}}), {{kGuildRefused, 1}});
    EXPECT_EQ(received[kGuildRefused][0], Request(kGuildRefused, 8)) << "no guild's house bears 77";
    EXPECT_FALSE(zone->State().guildHouse.inside);

    order.clear();
    Ask(Request(kVisit, 8, {{4, 50}}), {{kGuildLoaded, 1}});
    const sample::ZoneGuildHouse& house = zone->State().guildHouse;
    ASSERT_TRUE(house.inside);
    EXPECT_FALSE(house.Owned());
    EXPECT_EQ(received[kGuildRefused][1], Request(kGuildRefused, 8, {{4, 1}})) << "let in";
    EXPECT_EQ(received[kGuildLoading][0], Request(kGuildLoading, 8, {{4, 50}}));
    const auto at = [this](int id) { return std::ranges::find(order, id) - order.begin(); };
    EXPECT_LT(at(kGuildLoading), at(kBuildings));
    EXPECT_LT(at(kBuildings), at(kGuildLoaded)) << "the buildings come before the load's end";
    ASSERT_EQ(received[kGuildFurniture].size(), 1u) << "the Riverwatch's table";
    EXPECT_EQ(WordAt(received[kGuildFurniture][0], 4 + 16), sample::id::kHouseTable);

    // The client asks for its own guild's buildings: the answer is the house's, under the Riverwatch's id.
    Ask(Request(PG_GuildHouses_CtoL_BuildingInfoRequest::kPGId, 8, {{4, 10}}), {{kBuildings, 2}});
    for (const ByteBuffer& list : received[kBuildings]) {
        ASSERT_EQ(list.size(), 12 + 2 * sizeof(GuildBuilding));
        EXPECT_EQ(WordAt(list, 4), 50);
        EXPECT_EQ(WordAt(list, 8), 2);
        EXPECT_EQ(WordAt(list, 12 + offsetof(GuildBuilding, BuildingID)), sample::id::kSmithy);
        EXPECT_EQ(WordAt(list, 12 + sizeof(GuildBuilding) + offsetof(GuildBuilding, BuildingID)),
                  sample::id::kStorehouse);
    }

    // No bank, no building raised, no piece moved.
    Ask(Request(PG_GuildHouses_CtoL_GuildBankPageRequest::kPGId, 8), {});
    // Both build points are taken, so the guest's rule is what refuses the Smithy's upgrade.
    Ask(Request(PG_GuildHouses_CtoL_BuildingUpgrade::kPGId, 12,
                {{4, house.buildings.begin()->first}, {8, sample::id::kGreatSmithy}}),
        {{kUpgraded, 1}});
    Ask(Request(PG_GuildHouses_CtoL_MoveFurniture::kPGId, 12, {{4, 0}, {8, 1}}), {{kFurnitureMoved, 1}});
    // The table into an empty bag place, as a member of the Meadow Wardens would take a piece of its own house.
    zone->State().options.social = true;
    const auto& body = zone->State().items.body;
    const auto empty = std::find_if(body.begin() + sample::ZoneItems::kBagFirst, body.end(),
                                    [](const ItemFieldStruct& item) { return item.ObjID == 0; });
    ASSERT_NE(empty, body.end());
    const auto emptyPos = static_cast<std::int32_t>(empty - body.begin());
    Ask(Request(PG_GuildHouses_CtoL_PlaceBagItem::kPGId, 12, {{4, emptyPos}, {8, 0}}), {{kBagPlaced, 1}});
    EXPECT_EQ(received[kBagPlaced][0][12], 0) << "the table stays in the house";
    EXPECT_EQ(body[static_cast<std::size_t>(emptyPos)].ObjID, 0);
    EXPECT_TRUE(received[kBankPage].empty()) << "the bank is the Riverwatch's";
    EXPECT_EQ(received[kUpgraded][0][16], 0) << "nothing is upgraded";
    EXPECT_EQ(house.buildings.begin()->second.BuildingID, sample::id::kSmithy);
    EXPECT_EQ(received[kFurnitureMoved][0][12], 0) << "the table stays";
    EXPECT_EQ(house.buildings.size(), 2u);
    EXPECT_TRUE(house.furniture.contains(0));

    // Nor is a building torn down or switched, the house restyled, its table laid out or sent back, a bed put in
    // from the bag, or its bank used: its log, a bag item put in, its pelts moved, a page bought or its rights set.
    // Each answer says no, where it has a result.
    sample::ZoneState& state = zone->State();
    GuildBankItem pelts{};
    pelts.Item.ObjID = sample::id::kWolfPelt;
    pelts.Item.Count = 3;
    state.guildHouse.bank[0] = pelts;
    const std::int32_t banked = body[sample::ZoneItems::kBagFirst].ObjID;
    ASSERT_NE(banked, 0) << "the bag's first place holds something";
    state.items.body[static_cast<std::size_t>(emptyPos)].ObjID = sample::id::kHouseBed;
    const std::int32_t smithy = house.buildings.begin()->first;
    const std::int32_t style = house.style;
    const auto activeBefore = house.active;
    const HouseItemLayout tableBefore = house.furniture.at(0).Layout;
    using Layout = PG_GuildHouses_CtoL_FurnitureLayoutRequest;
    ByteBuffer layout = Request(Layout::kPGId, sizeof(Layout), {{offsetof(Layout, FurniturePos), 0}});
    HouseItemLayout moved = tableBefore;
    moved.Flags |= HouseItemLayout::kPlaced;
    moved.Position[0] += 40.0f;
    std::memcpy(layout.data() + offsetof(Layout, Layout), &moved, sizeof moved);
    constexpr int kNoAnswer = 0;
    constexpr std::size_t kNoResult = 0;
    const struct {
        const char* what;
        ByteBuffer request;
        int answer;
        std::size_t resultAt;
    } refused[] = {
        {"tear down", Request(PG_GuildHouses_CtoL_DeleteBuilding::kPGId, 8, {{4, smithy}}), kTornDown, 8},
        {"switch", Request(PG_GuildHouses_CtoL_SetBuildingActive::kPGId, 12, {{4, smithy}, {8, 0}}), kSwitched, 9},
        {"restyle", Request(PG_GuildHouses_CtoL_ApplyStyle::kPGId, 8, {{4, sample::id::kFieldstoneStyle}}), kRestyled,
         8},
        {"lay out", layout, kPieceLaidOut, 8},
        {"send back", Request(PG_GuildHouses_CtoL_FurnitureSendBack::kPGId, 8, {{4, 0}}), kSentBack, kNoResult},
        {"bed from the bag", Request(PG_GuildHouses_CtoL_PlaceBagItem::kPGId, 12, {{4, emptyPos}, {8, 1}}), kBagPlaced,
         12},
        // (kind, page): the put entries of the first page.
        {"bank log", Request(PG_GuildHouses_CtoL_GuildBankLogRequest::kPGId, 12), kNoAnswer, kNoResult},
        // (bag position, page, place, direction): the bag's first item onto the first page's fourth place.
        {"bag into the bank",
         Request(PG_GuildHouses_CtoL_SwapGuildBankItem::kPGId, 20,
                 {{4, sample::ZoneItems::kBagFirst}, {8, 0}, {12, 3}, {16, 1}}),
         kBankSwapped, 20},
        // (pos1, pos2, page1, page2): the pelts from the first place to the fourth.
        {"bank move", Request(PG_GuildHouses_CtoL_MoveGuildBankItem::kPGId, 20, {{4, 0}, {8, 3}}), kBankMoved, 20},
        {"bank page bought", Request(PG_GuildHouses_CtoL_BuyGuildBankPage::kPGId, 8, {{4, 2}}), kBought, 8},
        {"bank rights", Request(PG_GuildHouses_CtoL_SetStoreConfig::kPGId, sizeof(PG_GuildHouses_CtoL_SetStoreConfig)),
         kStoreConfigSet, 4},
    };
    for (const auto& [what, request, answer, resultAt] : refused) {
        SCOPED_TRACE(what);
        if (answer == kNoAnswer) {
            // What comes of it comes before the echo of a line said after it.
            Send(request);
            Say("!nothing", {{151, received[151].size() + 1}});
        } else {
            Ask(request, {{answer, received[answer].size() + 1}});
            if (resultAt != kNoResult) {
                ASSERT_GT(received[answer].back().size(), resultAt);
                EXPECT_EQ(received[answer].back()[resultAt], 0) << "refused";
            }
        }
        EXPECT_TRUE(received[kBankLog].empty());
        EXPECT_TRUE(house.logsAsked.empty());
        ASSERT_EQ(house.bank.size(), 1u);
        EXPECT_EQ(house.bank.begin()->first, 0) << "the pelts stay in their place";
        EXPECT_EQ(body[sample::ZoneItems::kBagFirst].ObjID, banked) << "the bag's item stays in the bag";
        EXPECT_EQ(body[static_cast<std::size_t>(emptyPos)].ObjID, sample::id::kHouseBed) << "and the bed too";
        EXPECT_EQ(house.pages, sample::ZoneGuildHouse::kBankPages);
        EXPECT_TRUE(house.storeConfigs.empty());
        EXPECT_EQ(house.furniture.size(), 1u);
        EXPECT_EQ(house.buildings.size(), 2u) << what;
        EXPECT_EQ(house.active, activeBefore) << what;
        EXPECT_EQ(house.style, style) << what;
        ASSERT_TRUE(house.furniture.contains(0)) << what;
        EXPECT_EQ(house.furniture.at(0).Layout.Flags, tableBefore.Flags) << what;
        EXPECT_EQ(house.furniture.at(0).Layout.Position[0], tableBefore.Position[0]) << what;
    }

    Ask(Request(PG_GuildHouses_CtoL_CloseVisitHouse::kPGId, 4), {{kGuildClosed, 1}});
    AwaitPackets(11, 2);
    EXPECT_FALSE(zone->State().guildHouse.inside);
}

/// Each guild's house shows its own buildings and furniture, whichever was visited before and however often.
TEST_F(ZoneGuildHouseTest, EachHouseVisitedInTurnShowsOnlyItsOwnBuildingsAndFurniture)
{
    constexpr int kVisit = PG_GuildHouses_CtoL_VisitHouseRequest::kPGId;
    int loads = 0;
    int closes = 0;
    std::size_t pieces = 0;
    const std::size_t zoneChanges = received[11].size();
    // The furniture objects that the load sent, and the buildings' kinds and points of the house's list.
    const auto visit = [&](std::int32_t guild) {
        Ask(Request(kVisit, 8, {{4, guild}}), {{kGuildLoaded, ++loads}});
        std::vector<std::int32_t> furniture;
        for (std::size_t i = pieces; i < received[kGuildFurniture].size(); ++i)
            furniture.push_back(WordAt(received[kGuildFurniture][i], 4 + 16));
        pieces = received[kGuildFurniture].size();
        return furniture;
    };
    const auto buildings = [&] {
        const std::size_t lists = received[kBuildings].size();
        Ask(Request(PG_GuildHouses_CtoL_BuildingInfoRequest::kPGId, 8, {{4, 10}}),
            {{kBuildings, static_cast<int>(lists) + 1}});
        const ByteBuffer& list = received[kBuildings].back();
        std::vector<std::pair<std::int32_t, std::string>> kinds;
        for (std::size_t at = 12; at + sizeof(GuildBuilding) <= list.size(); at += sizeof(GuildBuilding)) {
            const auto* point = reinterpret_cast<const char*>(list.data() + at + offsetof(GuildBuilding, PointName));
            kinds.emplace_back(WordAt(list, static_cast<int>(at + offsetof(GuildBuilding, BuildingID))),
                               std::string(point, strnlen(point, sizeof GuildBuilding{}.PointName)));
        }
        EXPECT_EQ(WordAt(list, 8), static_cast<std::int32_t>(kinds.size()));
        return kinds;
    };
    const auto leave = [&] {
        Ask(Request(PG_GuildHouses_CtoL_CloseVisitHouse::kPGId, 4), {{kGuildClosed, ++closes}});
        AwaitPackets(11, zoneChanges + 2 * static_cast<std::size_t>(closes));
    };
    using Kinds = std::vector<std::pair<std::int32_t, std::string>>;
    const Kinds riverwatch{{sample::id::kSmithy, "North Yard"}, {sample::id::kStorehouse, "South Yard"}};
    const Kinds ownSmithy{{sample::id::kSmithy, "South Yard"}};
    const std::vector<std::int32_t> ownFurniture{sample::id::kHouseChest, sample::id::kHouseTable};
    const std::vector<std::int32_t> riverwatchFurniture{sample::id::kHouseTable};

    // The own house first, where the guild raises a Smithy on the south yard.
    EXPECT_EQ(visit(10), ownFurniture);
    ByteBuffer create = Request(PG_GuildHouses_CtoL_CreateBuilding::kPGId, 48, {{36, sample::id::kSmithy}});
    std::memcpy(create.data() + 4, "South Yard", 10);
    Ask(create, {{kCreated, 1}});
    ASSERT_EQ(received[kCreated][0][48], 1);
    EXPECT_EQ(buildings(), ownSmithy);
    // The guild takes a stack out of its bank and gives the house another style, which its next entry keeps.
    sample::ZoneGuildHouse& own = zone->State().guildHouse;
    ASSERT_FALSE(own.bank.empty());
    own.bank.erase(own.bank.begin());
    const std::size_t banked = own.bank.size();
    own.style = sample::id::kTimberStyle;
    leave();
    // Then the Riverwatch's, twice: its two buildings only, once each, and its own table.
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(visit(50), riverwatchFurniture) << time;
        EXPECT_EQ(buildings(), riverwatch) << time;
        EXPECT_EQ(zone->State().guildHouse.furniture.size(), 1u) << time;
        leave();
    }
    // Back in the own house: its Smithy, not the Riverwatch's buildings, and its own chest and table.
    EXPECT_EQ(visit(10), ownFurniture);
    EXPECT_EQ(buildings(), ownSmithy);
    EXPECT_EQ(zone->State().guildHouse.bank.size(), banked) << "the stack taken out stays out";
    EXPECT_EQ(zone->State().guildHouse.style, sample::id::kTimberStyle) << "the style stays as the guild chose it";
    leave();
    EXPECT_EQ(visit(10), ownFurniture) << "entered again from the meadow";
    EXPECT_EQ(zone->State().guildHouse.bank.size(), banked);
    leave();
    EXPECT_EQ(visit(50), riverwatchFurniture);
    EXPECT_EQ(buildings(), riverwatch) << "the own Smithy stays in the own house";
}

/// The Meadow Wardens' house is its members' own: a player in no guild is refused at its door, as a member is not.
TEST_F(ZoneGuildHouseTest, APlayerInNoGuildIsRefusedTheMeadowWardensHouse)
{
    constexpr int kVisit = PG_GuildHouses_CtoL_VisitHouseRequest::kPGId;
    sample::ZoneState& state = zone->State();
    state.options.social = true;
    state.options.guildless = true;
    Ask(Request(kVisit, 8, {{4, 10}}), {{kGuildRefused, 1}});
    EXPECT_EQ(received[kGuildRefused][0], Request(kGuildRefused, 8)) << "refused";
    EXPECT_FALSE(state.guildHouse.inside);
    EXPECT_TRUE(received[kBankPage].empty());

    // Once it has joined, the house is its own.
    state.joinedGuild.insert(state.currentKey);
    Ask(Request(kVisit, 8, {{4, 10}}), {{kGuildRefused, 2}, {kGuildLoaded, 1}});
    EXPECT_EQ(received[kGuildRefused][1], Request(kGuildRefused, 8, {{4, 1}})) << "let in";
    EXPECT_TRUE(state.guildHouse.Owned());
}

} // namespace

/// With the sample's other gifts in the bag, the pot's water, food and magic water still come, where the bag has room.
class ZoneHouseFullBagTest : public ZoneScriptTest {};

TEST_F(ZoneHouseFullBagTest, ThePotsTendingsComeEvenWhereOtherGiftsTookTheirPlaces)
{
    // All that the sample's own server gives.
    sample::ZoneOptions options;
    options.sparring = options.crafting = options.post = options.social = options.guildFurniture = true;
    options.character = options.companions = options.loginBonus = options.appearance = true;
    options.ballista = options.suits = true;
    Start(std::move(options), {kOwnHouse});
    LogIn();
    ListCharacters();
    zone->RoleSnapshot();
    const auto& bag = zone->State().items.body;
    for (const std::int32_t tending : {+sample::id::kSpringWater, +sample::id::kPlantFood, +sample::id::kMagicWater})
        EXPECT_EQ(std::ranges::count_if(bag, [&](const ItemFieldStruct& item) { return item.ObjID == tending; }), 1)
            << tending;
}
