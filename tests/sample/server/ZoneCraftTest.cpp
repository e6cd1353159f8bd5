#include "sample/server/ZoneTestFixture.h"

#include "game/packets/commerce/Gather.h"
#include "game/packets/commerce/RecipePackets.h"
#include "game/packets/items/ItemPackets.h"
#include "sample/gamedata/CraftingData.h"
#include "sample/gamedata/SampleGameData.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace zone_test;
namespace craft = sample::craft_id;

namespace {

/// What the crafting corner sends, heard apart from the zone's entry.
constexpr auto kQuiet = {161, 377, 420, 441, 443, 764, 766, 771, 1301, 1302, 1303, 1305, 1601, 1602};
constexpr std::int32_t kVein = ZoneScript::kFighterGItemId + 100;
constexpr std::int32_t kSeller = ZoneScript::kFighterGItemId + 102;
constexpr std::int32_t kExchanger = ZoneScript::kFighterGItemId + 103;

class ZoneCraftTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        sample::ZoneOptions options;
        options.crafting = true;
        Start(std::move(options), kQuiet);
        LogIn();
        ListCharacters();
        EnterWorld(kZoneUnits + 4);
        role = received[12].back();
        received.clear();
        events.clear();
    }

    ByteBuffer role;

    const sample::ZoneItems& Items() const { return zone->State().items; }

    std::int32_t Count(std::int32_t objectId) const
    {
        std::int32_t count = 0;
        for (const ItemFieldStruct& item : Items().body)
            count += item.ObjID == objectId ? item.Count : 0;
        return count;
    }

    std::int32_t PositionOf(std::int32_t objectId, int nth = 0) const
    {
        for (std::size_t slot = 0; slot < Items().body.size(); ++slot)
            if (Items().body[slot].ObjID == objectId && nth-- == 0)
                return static_cast<std::int32_t>(slot);
        return -1;
    }
};

TEST_F(ZoneCraftTest, OreIsMinedAndThreeIngotsAreMadeAllAlikeIntoOneStack)
{
    // The blacksmith's and the miner's skills at 5, from the role block's 30 skill values at 2784.
    EXPECT_EQ(FloatAt(role, 4 + 2784 + 15 * 4), 5.0f);
    EXPECT_EQ(FloatAt(role, 4 + 2784 + 21 * 4), 5.0f);
    ASSERT_EQ(Count(craft::kCopperOre), 4);
    Ask(Request(1600, 8, {{4, kVein}}), {{1602, 1}});
    EXPECT_EQ(WordAt(received[1602][0], 4), ZoneScript::kPlayerGItemId);
    EXPECT_EQ(WordAt(received[1602][0], 8), 131);
    TakeTurnsUntil([&] { Step(100); }, [&] { return !received[1601].empty(); });
    EXPECT_EQ(WordAt(received[1601][0], 4), 2);
    EXPECT_EQ(Count(craft::kCopperOre), 6);

    const std::int32_t money = Items().money;
    for (std::size_t made = 1; made <= 3; ++made) {
        Ask(Request(1300, 8, {{4, craft::kSmeltRecipe}}), {{1301, made}});
        EXPECT_EQ(WordAt(received[1301].back(), 8), 0) << made;
        ASSERT_EQ(received[1302].size(), made);
        ItemFieldStruct item;
        std::memcpy(&item, received[1302].back().data() + 4, sizeof item);
        EXPECT_EQ(item.ObjID, craft::kCopperIngot);
        EXPECT_EQ(item.ItemFlags & 0x02, 0) << made;
        ASSERT_EQ(received[161].size(), made);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(received[161].back().data()) + 20),
                  "You made a Copper Ingot.");
    }
    EXPECT_EQ(Count(craft::kCopperOre), 0);
    EXPECT_EQ(Count(craft::kCopperIngot), 3);
    EXPECT_EQ(std::ranges::count_if(Items().body,
                                    [](const ItemFieldStruct& item) { return item.ObjID == craft::kCopperIngot; }),
              1)
        << "the ingots share one place";
    EXPECT_EQ(Items().money, money - 30);
    Ask(Request(1300, 8, {{4, craft::kSmeltRecipe}}), {{1301, 4}});
    EXPECT_EQ(WordAt(received[1301].back(), 8), 2) << "no ore left";
    Ask(Request(1300, 8, {{4, craft::kForgeRecipe}}), {{1301, 5}});
    EXPECT_EQ(WordAt(received[1301].back(), 8), 2) << "a recipe that the player does not know";
}

TEST_F(ZoneCraftTest, TheSmithOffersBothRecipesAndTeachesTheOneNotKnown)
{
    Say("recipes", {{1303, 1}});
    ASSERT_EQ(received[1303][0].size(), 516u);
    EXPECT_EQ(received[1303][0][4], 0x06) << "recipes 550001 and 550002";
    Ask(Request(1304, 8, {{4, craft::kForgeRecipe}}), {{377, 1}, {1305, 1}});
    EXPECT_EQ(WordAt(received[377][0], 4), craft::kForgeKey);
    EXPECT_EQ(WordAt(received[1305][0], 8), 0);
    Ask(Request(1304, 8, {{4, craft::kForgeRecipe}}), {{1305, 2}});
    EXPECT_EQ(WordAt(received[1305][1], 8), 1) << "already known";
}

TEST_F(ZoneCraftTest, TheSmithAndTheRuneExchangerSayWhatTheyDoAndTheirOptionsOpenTheirWindows)
{
    // Without a talk in their records the client opens an empty speak frame of its own and asks the server nothing.
    const sample::GameDataSet data = sample::MakeSampleGameData();
    for (const std::int32_t npc : {+craft::kRecipeSeller, +craft::kRuneExchanger})
        EXPECT_FALSE(data.Object(npc).NPC.szLuaScript.View().empty()) << npc;
    // Their target frames show the level that their records give, not the spawn's default of 1.
    EXPECT_EQ(zone->FindUnit(kSeller)->level, data.Object(craft::kRecipeSeller).NPC.Level);
    EXPECT_EQ(zone->FindUnit(kExchanger)->level, data.Object(craft::kRuneExchanger).NPC.Level);

    struct Case {
        std::int32_t npc;
        std::int32_t option;
        int opens;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {kSeller, 0, PG_Recipe_LtoC_RecipeStoreList::kPGId, {"Show me your recipes", "Farewell"}},
        {kExchanger,
         0,
         PG_Item_LtoC_OpenRuneExchange::kPGId,
         {"I would exchange gear for a rune", "I would trade for fusion stones", "Farewell"}},
        {kExchanger,
         1,
         PG_Item_LtoC_OpenFusionStoneTrade::kPGId,
         {"I would exchange gear for a rune", "I would trade for fusion stones", "Farewell"}},
    };
    for (const Case& talk : cases)
        TalkOpens(talk.npc, talk.options, talk.option, talk.opens);
}

TEST_F(ZoneCraftTest, TheRuneWindowsExchangeFuseClearAndDraw)
{
    Say("runes", {{764, 1}});
    EXPECT_EQ(WordAt(received[764][0], 4), kExchanger);
    ByteBuffer exchange = Request(765, 32, {{4, 0}});
    for (int i = 0; i < 6; ++i) {
        const std::int32_t position = i < 3 ? PositionOf(craft::kScaleMail + i) : -1;
        std::memcpy(exchange.data() + 8 + 4 * i, &position, 4);
    }
    // The three mails of level 35 cost (3 x 3 + 5) x 1000 each, as the window shows: with less, the plate stays.
    constexpr std::int32_t kPlateCost = 3 * 14000;
    const std::int32_t money = Items().money;
    zone->State().items.money = kPlateCost - 1;
    Ask(exchange, {{766, 1}});
    EXPECT_EQ(WordAt(received[766][0], 4), 2) << "not enough money";
    EXPECT_NE(PositionOf(craft::kScaleMail), -1);
    EXPECT_EQ(Items().money, kPlateCost - 1);
    zone->State().items.money = money;
    Ask(exchange, {{766, 2}});
    EXPECT_EQ(WordAt(received[766][1], 4), 0);
    EXPECT_EQ(PositionOf(craft::kScaleMail), -1);
    EXPECT_EQ(Count(craft::kEmberRune), 1);
    EXPECT_EQ(Items().money, money - kPlateCost) << "the plate is paid for";

    Say("fusion", {{420, 1}});
    EXPECT_EQ(WordAt(received[420][0], 4), craft::kFusionStone);
    ByteBuffer fuse = Request(440, 20, {{4, craft::kFirstFusionAttribute}});
    fuse[16] = 1;
    Ask(fuse, {{441, 1}});
    EXPECT_EQ(WordAt(received[441][0], 72), 0);
    EXPECT_EQ(Count(craft::kFusionStone), 1);

    const std::int32_t sword = PositionOf(craft::kEtchedSword);
    Ask(Request(770, 16, {{8, sword}, {12, sample::id::kStrengthAbility}}), {{771, 1}});
    EXPECT_EQ(received[771][0][4], 1);
    EXPECT_EQ(Items().body[static_cast<std::size_t>(sword)].Inherent[0], 0);
    EXPECT_EQ(Count(craft::kClearingStone), 1);

    Ask(Request(442, 12, {{4, sword}, {8, craft::kFrostRune}}), {{443, 1}});
    EXPECT_EQ(WordAt(received[443][0], 4), 0);
    EXPECT_EQ(Items().body[static_cast<std::size_t>(sword)].Rune[0], 0);
    EXPECT_EQ(Count(craft::kFrostRune), 1);
    Ask(Request(442, 12, {{4, sword}, {8, craft::kFrostRune}}), {{443, 2}});
    EXPECT_EQ(WordAt(received[443][1], 4), 3) << "no such rune is left in it";
}

} // namespace
