#include "sample/server/ZoneTestFixture.h"

#include "game/packets/housing/GuildHousesPackets.h"
#include "game/packets/items/ItemPackets.h"
#include "game/packets/social/GuildPackets.h"
#include "sample/gamedata/SampleGameData.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace zone_test;

namespace {

constexpr int kLoaded = PG_GuildHouses_LtoC_HouseInfoLoadOK::kPGId;
constexpr int kFurniture = PG_GuildHouses_LtoC_FurnitureInfo::kPGId;
constexpr int kFixed = PG_GuildHouses_LtoC_FixFurniture::kPGId;
constexpr int kMoved = PG_GuildHouses_LtoC_MoveFurnitureResult::kPGId;
constexpr int kLaidOut = PG_GuildHouses_LtoC_FurnitureLayoutResult::kPGId;
constexpr int kSentBack = PG_GuildHouses_LtoC_FurnitureSendBackResult::kPGId;
constexpr int kStyled = PG_GuildHouses_LtoC_ApplyStyleResult::kPGId;
constexpr int kStyle = PG_GuildHouses_LtoC_HouseStyle::kPGId;
constexpr int kConfig = PG_GuildHouses_LtoC_StoreConfig::kPGId;
constexpr int kConfigSet = PG_GuildHouses_LtoC_SetStoreConfigResult::kPGId;
constexpr int kBankPage = PG_GuildHouses_LtoC_GuildBankPage::kPGId;
constexpr int kChat = 161;
constexpr int kCoffers = PG_Guild_LtoC_GuildResourceUpdate::kPGId;
constexpr int kPlaced = PG_GuildHouses_LtoC_PlaceBagItemResult::kPGId;
constexpr int kBagItem = PG_Item_LtoC_SetItem::kPGId;
constexpr int kClosed = PG_GuildHouses_LtoC_CloseVisitHouse::kPGId;

/// The text of a chat line that the zone sent.
std::string LineOf(const ByteBuffer& packet)
{
    return std::string(reinterpret_cast<const char*>(packet.data()) + 20);
}

ByteBuffer Layout(std::int32_t pos, float x, float z, float angle)
{
    PG_GuildHouses_CtoL_FurnitureLayoutRequest request{};
    request.PGId = PG_GuildHouses_CtoL_FurnitureLayoutRequest::kPGId;
    request.BuildingIndex = -1;
    request.FurniturePos = pos;
    request.Layout.Flags = HouseItemLayout::kPlaced;
    request.Layout.Position[0] = x;
    request.Layout.Position[2] = z;
    request.Layout.Up[1] = 1.0f;
    request.Layout.Angle = angle;
    ByteBuffer bytes(sizeof request);
    std::memcpy(bytes.data(), &request, sizeof request);
    return bytes;
}

class ZoneGuildFurnishingTest : public ZoneScriptTest {
protected:
    void Enter(bool leads)
    {
        sample::ZoneOptions options;
        options.social = true;
        options.guildless = !leads;
        options.guildFurniture = true;
        // The chat server and the guild's traffic come with the entry, as the guild needs them.
        Start(std::move(options),
              {kLoaded,   kFurniture, kFixed, kMoved,  kLaidOut, kSentBack, kStyled, kStyle, kConfig, kConfigSet,
               kBankPage, kCoffers,   50,     63,      64,       111,       113,     115,    117,     119,
               124,       126,        133,    134,     150,      kChat,     801,     806,    807,     808,
               809,       815,        817,    819,     831,      832,       888,     953,    954,     959,
               1403,      1407,       1410,   1418,    1422,     1427,      1486,    1499,   1429,    1430,
               1438,      1440,       1443,   1447,    1451,     1469,      1470,    1472,   1480,    1495,
               1510,      1512,       1521,   1522,    1533,     1811,      1814,    2404,   2405,    2406,
               2415,      2422,       2430,   kPlaced, kBagItem, kClosed});
        LogIn();
        ListCharacters();
        EnterWorldWithTheChatServer();
        received.clear();
        // A member who joined the other account's player's guild, but does not lead it.
        if (!leads)
            zone->State().joinedGuild.insert(zone->State().currentKey);
        Ask(Request(PG_GuildHouses_CtoL_VisitHouseRequest::kPGId, 8, {{4, 10}}), {{kLoaded, 1}});
    }

    /// Whether the zone said the line in the chat, waiting for it a while: it may come after the answer awaited.
    bool Said(const std::string& text)
    {
        const auto said = [&] {
            return std::ranges::any_of(received[kChat], [&](const ByteBuffer& line) { return LineOf(line) == text; });
        };
        TakeTurnsUntil([&] { Step(); }, said);
        return said();
    }
};

TEST_F(ZoneGuildFurnishingTest, PiecesMoveOnlyToFreePlacesStandApartAndGoBackToTheStorage)
{
    Enter(true);
    ASSERT_EQ(received[kFurniture].size(), 2u) << "the chest in the house and the table in its storage";
    EXPECT_EQ(WordAt(received[kFurniture][1], 4 + 12), 100);
    EXPECT_EQ(WordAt(received[kFurniture][1], 4 + 16), sample::id::kHouseTable);

    constexpr int kMove = PG_GuildHouses_CtoL_MoveFurniture::kPGId;
    Ask(Request(kMove, 12, {{4, 100}, {8, 0}}), {{kMoved, 1}});
    EXPECT_EQ(received[kMoved][0], Request(kMoved, 16, {{4, 100}, {8, 0}})) << "the chest's place is taken";
    EXPECT_TRUE(Said("That place is taken."));
    Ask(Request(kMove, 12, {{4, 100}, {8, 50}}), {{kMoved, 2}});
    Ask(Request(kMove, 12, {{4, 7}, {8, 1}}), {{kMoved, 3}});
    EXPECT_EQ(received[kMoved][1], Request(kMoved, 16, {{4, 100}, {8, 50}})) << "no such place";
    EXPECT_EQ(received[kMoved][2], Request(kMoved, 16, {{4, 7}, {8, 1}})) << "no such piece";
    EXPECT_TRUE(received[kFixed].empty());
    Ask(Request(kMove, 12, {{4, 100}, {8, 1}}), {{kMoved, 4}});
    EXPECT_EQ(received[kMoved][3], Request(kMoved, 16, {{4, 100}, {8, 1}, {12, 1}}));
    ASSERT_EQ(received[kFixed].size(), 2u) << "the place left, then the place taken";
    EXPECT_EQ(received[kFixed][0], Request(kFixed, 124, {{4 + 12, 100}})) << "empty";
    EXPECT_EQ(WordAt(received[kFixed][1], 4 + 12), 1);
    EXPECT_EQ(WordAt(received[kFixed][1], 4 + 16), sample::id::kHouseTable);

    // The chest stands 80 behind and 26 aside of the player's arrival: the table is set down well away from it, and
    // not on top of it.
    const GuildHouseItem chest = zone->State().guildHouse.furniture.at(0);
    const float chestX = chest.Layout.Position[0];
    const float chestZ = chest.Layout.Position[2];
    Ask(Layout(1, chestX + 10.0f, chestZ, 0.5f), {{kLaidOut, 1}});
    EXPECT_EQ(received[kLaidOut][0], Request(kLaidOut, 12, {{4, 1}})) << "another piece stands there";
    EXPECT_TRUE(Said("Another piece stands there."));
    Ask(Layout(100, chestX + 60.0f, chestZ, 0.5f), {{kLaidOut, 2}});
    EXPECT_EQ(received[kLaidOut][1], Request(kLaidOut, 12, {{4, 100}})) << "nothing in the storage's place";
    Ask(Layout(1, chestX + 60.0f, chestZ, 0.5f), {{kLaidOut, 3}});
    EXPECT_EQ(received[kLaidOut][2], Request(kLaidOut, 12, {{4, 1}, {8, 1}}));
    const HouseItemLayout& set = zone->State().guildHouse.furniture.at(1).Layout;
    EXPECT_EQ(set.Flags & HouseItemLayout::kPlaced, HouseItemLayout::kPlaced);
    EXPECT_FLOAT_EQ(set.Position[0], chestX + 60.0f);
    EXPECT_FLOAT_EQ(set.Angle, 0.5f);

    // Sent back, the table leaves the floor for the storage's first place; what lies in the storage is not sent
    // back again.
    constexpr int kSendBack = PG_GuildHouses_CtoL_FurnitureSendBack::kPGId;
    Ask(Request(kSendBack, 8, {{4, 1}}), {{kSentBack, 1}});
    EXPECT_EQ(received[kSentBack][0], Request(kSentBack, 12, {{4, 1}, {8, 1}}));
    const auto& pieces = zone->State().guildHouse.furniture;
    ASSERT_TRUE(pieces.contains(100) && !pieces.contains(1));
    EXPECT_EQ(pieces.at(100).Layout.Flags & HouseItemLayout::kPlaced, 0u) << "no longer standing";
    Ask(Request(kSendBack, 8, {{4, 100}}), {{kSentBack, 2}});
    EXPECT_EQ(received[kSentBack][1], Request(kSentBack, 12, {{4, 100}}));
    EXPECT_TRUE(pieces.contains(100));
}

TEST_F(ZoneGuildFurnishingTest, FurnitureFromTheBagGoesIntoAFreePlaceAndAPieceComesOutIntoAnEmptyBagPlace)
{
    Enter(true);
    const auto& body = zone->State().items.body;
    const auto bunkAt = std::ranges::find(body, sample::id::kGuildBunk, &ItemFieldStruct::ObjID);
    ASSERT_NE(bunkAt, body.end()) << "the member carries the guild's bunk";
    const std::int32_t bunk = static_cast<std::int32_t>(bunkAt - body.begin());
    const std::int32_t potion = sample::ZoneItems::kBagFirst;
    ASSERT_EQ(body[potion].ObjID, sample::id::kHealingPotion);
    const auto emptyAt =
        std::find_if(bunkAt + 1, body.end(), [](const ItemFieldStruct& item) { return item.ObjID == 0; });
    ASSERT_NE(emptyAt, body.end());
    const std::int32_t empty = static_cast<std::int32_t>(emptyAt - body.begin());

    // Refused, each answer has a result of 0 and tells the bag place again as it is, so the client lets it go.
    constexpr int kPlace = PG_GuildHouses_CtoL_PlaceBagItem::kPGId;
    struct Refused {
        std::int32_t bodyPos, furniturePos;
        const char* line;
    };
    const Refused refusals[] = {{bunk, 0, "That place is taken."},
                                {potion, 1, "Only furniture goes into the guild house."},
                                {bunk, 50, "There is no such place."},
                                {20, 1, "There is no such place."},
                                {empty, 3, "No piece stands in that place."}};
    const auto toldAgain = [&](std::size_t at, std::int32_t bodyPos) {
        ASSERT_GT(received[kBagItem].size(), at);
        const ByteBuffer& told = received[kBagItem][at];
        ASSERT_EQ(told.size(), 76u);
        EXPECT_EQ(told[74] | told[75] << 8, bodyPos);
        EXPECT_EQ(WordAt(told, 4), body[static_cast<std::size_t>(bodyPos)].ObjID) << "as it still is";
    };
    std::size_t tellings = 0;
    for (std::size_t i = 0; i < std::size(refusals); ++i) {
        const Refused& refused = refusals[i];
        // A place before the bag's own is no bag place to tell.
        const bool inBag = refused.bodyPos >= static_cast<std::int32_t>(sample::ZoneItems::kBagFirst);
        tellings += inBag ? 1 : 0;
        Ask(Request(kPlace, 12, {{4, refused.bodyPos}, {8, refused.furniturePos}}),
            {{kPlaced, i + 1}, {kBagItem, tellings}});
        EXPECT_EQ(received[kPlaced][i], Request(kPlaced, 16, {{4, refused.bodyPos}, {8, refused.furniturePos}}))
            << refused.line;
        EXPECT_TRUE(Said(refused.line)) << refused.line;
        if (inBag)
            toldAgain(tellings - 1, refused.bodyPos);
    }
    EXPECT_EQ(received[kBagItem].size(), tellings);
    EXPECT_EQ(body[bunk].ObjID, sample::id::kGuildBunk);
    EXPECT_EQ(zone->State().guildHouse.furniture.size(), 2u);

    // Into the house's second place, where it does not stand yet: the answer, then the place with the bunk put in by
    // the player, then the bag place emptied.
    received.clear();
    Ask(Request(kPlace, 12, {{4, bunk}, {8, 1}}), {{kPlaced, 1}, {kFixed, 1}, {kBagItem, 1}});
    EXPECT_EQ(received[kPlaced][0], Request(kPlaced, 16, {{4, bunk}, {8, 1}, {12, 1}}));
    EXPECT_EQ(WordAt(received[kFixed][0], 4 + 4), zone->State().currentKey);
    EXPECT_EQ(WordAt(received[kFixed][0], 4 + 12), 1);
    EXPECT_EQ(WordAt(received[kFixed][0], 4 + 16), sample::id::kGuildBunk);
    EXPECT_EQ(WordAt(received[kFixed][0], 4 + 84), 0) << "not standing";
    EXPECT_EQ(WordAt(received[kBagItem][0], 4), 0);
    EXPECT_EQ(received[kBagItem][0].size(), 76u);
    EXPECT_EQ(received[kBagItem][0][74] | received[kBagItem][0][75] << 8, bunk);
    EXPECT_EQ(body[bunk].ObjID, 0);
    ASSERT_TRUE(zone->State().guildHouse.furniture.contains(1));

    // Dropped on the empty bag place, it comes back out of the house.
    Ask(Request(kPlace, 12, {{4, bunk}, {8, 1}}), {{kPlaced, 2}, {kFixed, 2}, {kBagItem, 2}});
    EXPECT_EQ(received[kPlaced][1], Request(kPlaced, 16, {{4, bunk}, {8, 1}, {12, 1}}));
    EXPECT_EQ(received[kFixed][1], Request(kFixed, 124, {{4 + 12, 1}})) << "empty";
    EXPECT_EQ(WordAt(received[kBagItem][1], 4), sample::id::kGuildBunk);
    EXPECT_EQ(body[bunk].ObjID, sample::id::kGuildBunk);
    EXPECT_FALSE(zone->State().guildHouse.furniture.contains(1));

    // One who left the guild furnishes its house no more, nor does anyone outside it.
    zone->State().guild.gone = true;
    Ask(Request(kPlace, 12, {{4, bunk}, {8, 1}}), {{kPlaced, 3}, {kBagItem, 3}});
    EXPECT_TRUE(Said("Only the guild's members furnish its house."));
    toldAgain(2, bunk);
    zone->State().guild.gone = false;
    Ask(Request(PG_GuildHouses_CtoL_CloseVisitHouse::kPGId, 4), {{kClosed, 1}});
    Ask(Request(kPlace, 12, {{4, bunk}, {8, 1}}), {{kPlaced, 4}, {kBagItem, 4}});
    EXPECT_TRUE(Said("Furniture goes in and out only inside the guild house."));
    toldAgain(3, bunk);
    EXPECT_EQ(WordAt(received[kPlaced][3], 12), 0);
    EXPECT_EQ(body[bunk].ObjID, sample::id::kGuildBunk);
}

TEST_F(ZoneGuildFurnishingTest, TheLeaderBuysAStyleThatTheCoffersHoldAndSetsTheBanksRights)
{
    Enter(true);
    Ask(Request(PG_GuildHouses_CtoL_HouseStyleRequest::kPGId, 4), {{kStyle, 1}});
    EXPECT_EQ(received[kStyle][0], Request(kStyle, 8, {{4, sample::id::kFieldstoneStyle}}));

    constexpr int kApply = PG_GuildHouses_CtoL_ApplyStyle::kPGId;
    Ask(Request(kApply, 8, {{4, sample::id::kMarbleStyle}}), {{kStyled, 1}});
    EXPECT_EQ(received[kStyled][0], Request(kStyled, 12, {{4, sample::id::kMarbleStyle}}));
    EXPECT_TRUE(Said("The guild's coffers hold too little for the Marble Hall."));
    Ask(Request(kApply, 8, {{4, sample::id::kFieldstoneStyle}}), {{kStyled, 2}});
    EXPECT_EQ(WordAt(received[kStyled][1], 8), 0) << "the house has it already";
    Ask(Request(kApply, 8, {{4, 12345}}), {{kStyled, 3}});
    EXPECT_EQ(WordAt(received[kStyled][2], 8), 0) << "no such style";
    EXPECT_EQ(zone->State().guild.money, 5000);
    Ask(Request(kApply, 8, {{4, sample::id::kTimberStyle}}), {{kStyled, 4}, {kCoffers, 1}});
    EXPECT_EQ(WordAt(received[kCoffers][0], 4), 3500) << "the guild hears what its coffers hold now";
    EXPECT_EQ(received[kStyled][3], Request(kStyled, 12, {{4, sample::id::kTimberStyle}, {8, 1}}));
    EXPECT_EQ(zone->State().guild.money, 3500);
    EXPECT_EQ(zone->State().guildHouse.style, sample::id::kTimberStyle);

    // A page comes with its rights: every rank puts in and takes out until the leader says otherwise. The leader's
    // limits are kept within 0..99, and the page's rights come again.
    constexpr int kAskPage = PG_GuildHouses_CtoL_GuildBankPageRequest::kPGId;
    Ask(Request(kAskPage, 8, {{4, 1}}), {{kConfig, 1}});
    ASSERT_EQ(received[kConfig][0].size(), 92u);
    EXPECT_EQ(WordAt(received[kConfig][0], 8), 1) << "the second page";
    for (int rank = 0; rank < kGuildRanks; ++rank)
        EXPECT_EQ(WordAt(received[kConfig][0], 12 + 8 * rank), 3) << rank;
    constexpr int kSet = PG_GuildHouses_CtoL_SetStoreConfig::kPGId;
    ByteBuffer config = Request(kSet, 92, {{8, 1}, {12, 5}, {16, 150}, {20, 1}, {24, -4}});
    Ask(config, {{kConfigSet, 1}, {kConfig, 2}});
    EXPECT_EQ(received[kConfigSet][0], Request(kConfigSet, 8, {{4, 1}}));
    EXPECT_EQ(received[kConfig][1], Request(kConfig, 92, {{8, 1}, {12, 5}, {16, 99}, {20, 1}, {24, 0}}));
    Ask(Request(kSet, 92, {{8, 2}}), {{kConfigSet, 2}});
    EXPECT_EQ(received[kConfigSet][1], Request(kConfigSet, 8)) << "a page the guild does not have";
}

TEST_F(ZoneGuildFurnishingTest, AMemberWhoDoesNotLeadTheGuildChoosesNoStyleAndSetsNoRights)
{
    Enter(false);
    Ask(Request(PG_GuildHouses_CtoL_ApplyStyle::kPGId, 8, {{4, sample::id::kTimberStyle}}), {{kStyled, 1}});
    EXPECT_EQ(WordAt(received[kStyled][0], 8), 0);
    EXPECT_TRUE(Said("Only the guild's leader chooses the house's style."));
    Ask(Request(PG_GuildHouses_CtoL_SetStoreConfig::kPGId, 92), {{kConfigSet, 1}});
    EXPECT_EQ(received[kConfigSet][0], Request(kConfigSet, 8));
    EXPECT_TRUE(Said("Only the guild's leader sets the bank's rights."));
    EXPECT_EQ(zone->State().guild.money, 5000);
    EXPECT_TRUE(zone->State().guildHouse.storeConfigs.empty());
}

/// A member who leaves the guild while standing in its house, or disbands it there, is shown out to the meadow at
/// once, where it stood before it went in: the house's rights go with the membership. The member removed before that
/// is another, and the leader stays inside.
class ZoneGuildHouseLeaverTest : public ZoneGuildFurnishingTest, public testing::WithParamInterface<bool> {};

TEST_P(ZoneGuildHouseLeaverTest, IsShownOutOfTheHouseAsItsMembershipEnds)
{
    const bool disbands = GetParam();
    Enter(true);
    sample::ZoneState& state = zone->State();
    const sample::ZoneUnit outside = state.guildHouse.outside;
    const std::size_t zoneChanges = received[11].size();
    const auto leave = [](std::string_view name) {
        ByteBuffer request = Request(PG_Guild_CtoL_GuildLeave::kPGId, sizeof(PG_Guild_CtoL_GuildLeave));
        std::memcpy(request.data() + offsetof(PG_Guild_CtoL_GuildLeave, Name), name.data(), name.size());
        return request;
    };
    constexpr int kLeft = PG_Guild_LtoC_GuildLeaveResult::kPGId;
    Ask(leave("Alda"), {{kLeft, 1}});
    EXPECT_EQ(received[kLeft][0].back(), 1) << "Alda is removed";
    EXPECT_TRUE(state.guildHouse.inside) << "the leader stays in";

    if (disbands)
        Ask(Request(PG_Guild_CtoL_DelGuild::kPGId, 4), {{PG_Guild_LtoC_DelGuildResult::kPGId, 1}, {kClosed, 1}});
    else
        Ask(leave(state.player.name), {{kLeft, 2}, {kClosed, 1}});
    AwaitPackets(11, zoneChanges + 1);
    EXPECT_EQ(received[kClosed].size(), 1u) << "shown out once";
    EXPECT_FALSE(sample::IsGuildMember(state));
    EXPECT_FALSE(state.guildHouse.inside);
    EXPECT_EQ(static_cast<std::int16_t>(WordAt(received[11].back(), 4)), sample::kMeadowZone);
    EXPECT_EQ(state.player.x, outside.x);
    EXPECT_EQ(state.player.z, outside.z);
    EXPECT_TRUE(Said("You are no longer of the Meadow Wardens, and are shown out of their house."));

    // Nothing of the house answers it any more.
    Ask(Request(PG_GuildHouses_CtoL_GuildBankPageRequest::kPGId, 8), {});
    Ask(Request(PG_GuildHouses_CtoL_ApplyStyle::kPGId, 8, {{4, sample::id::kTimberStyle}}), {{kStyled, 1}});
    EXPECT_EQ(received[kStyled][0][8], 0);
    EXPECT_TRUE(received[kBankPage].empty());
}

INSTANTIATE_TEST_SUITE_P(LeavesOrDisbands, ZoneGuildHouseLeaverTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Disbands" : "Leaves"; });

} // namespace
