#include "sample/server/ZoneTestFixture.h"

#include "game/packets/combat/PKPackets.h"
#include "game/packets/quests/InstancePackets.h"
#include "game/packets/quests/PublicEncounterPackets.h"
#include "game/packets/quests/TeleportPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/gamedata/SampleMaps.h"

#include <cmath>
#include <cstring>

using namespace zone_test;
namespace id = sample::id;

namespace {

template <class Record>
Record Read(const ByteBuffer& bytes)
{
    Record record{};
    EXPECT_EQ(bytes.size(), sizeof record);
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    return record;
}

template <class Record>
ByteBuffer Bytes(const Record& record)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return {bytes, bytes + sizeof record};
}

/// The teleport book's answers and the lakeside encounter, with the player in the world.
class ZoneMapsTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        Start({}, {2301, 2303, 2307, 2309, 3002, 3100, 3104, 3105, 3108});
        LogIn();
        ListCharacters();
        EnterWorld();
        events.clear();
    }

    void Send(const ByteBuffer& request) { manager.SendToSrv(ZoneScript::kZoneServerId, request); }

    /// The body slot that holds the item, or -1.
    std::int32_t SlotOf(std::int32_t objectId) const
    {
        const auto& body = zone->State().items.body;
        for (std::size_t slot = 0; slot < body.size(); ++slot)
            if (body[slot].ObjID == objectId)
                return static_cast<std::int32_t>(slot);
        return -1;
    }
};

/// The meadow with everyone whom its maps mark: the crafting corner, the sparring partner and the post.
class ZoneMapMarksTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        sample::ZoneOptions options;
        options.crafting = options.sparring = options.post = true;
        Start(std::move(options), {kMapMark});
        LogIn();
        ListCharacters();
        EnterWorld(kZoneUnits + 4 + 1 + 2);
    }

    static constexpr int kMapMark = 938;
};

TEST_F(ZoneMapMarksTest, EveryoneTheMapsMarkStandsWhereTheRecordAndTheMarkSay)
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    AwaitPackets(kMapMark, std::size(sample::kMeadowPlaces) + 1);
    const auto& units = zone->Units();
    const auto& marks = received[kMapMark];
    for (const sample::MeadowPlace& place : sample::kMeadowPlaces) {
        const auto unit = std::ranges::find(units, std::string(place.unit), &sample::ZoneUnit::name);
        ASSERT_NE(unit, units.end()) << place.unit;
        // The zone's mark under the unit's id, where it stands, with the label's key and its icon.
        const auto mark =
            std::ranges::find_if(marks, [&](const ByteBuffer& bytes) { return WordAt(bytes, 4) == unit->gItemId; });
        ASSERT_NE(mark, marks.end()) << place.unit;
        ASSERT_EQ(mark->size(), 280u);
        float x = 0.0f;
        float z = 0.0f;
        std::memcpy(&x, mark->data() + 8, 4);
        std::memcpy(&z, mark->data() + 16, 4);
        EXPECT_FLOAT_EQ(x, unit->x) << place.unit;
        EXPECT_FLOAT_EQ(z, unit->z) << place.unit;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(mark->data() + 20)), place.label);
        EXPECT_EQ(WordAt(*mark, 276), place.icon);
        if (place.npcId == 0)
            continue;
        // The record that the NPC search finds, on the maps where the unit stands, on the ground there.
        const NpcBody& record = data.Object(place.npcId).NPC;
        EXPECT_EQ(record.ZoneID, sample::kMeadowZone) << place.unit;
        EXPECT_NE(record.NpcMode & 4, 0) << place.unit << " is shown on the maps";
        EXPECT_NEAR(record.X, unit->x, 1.0f) << place.unit;
        EXPECT_NEAR(record.Z, unit->z, 1.0f) << place.unit;
        EXPECT_NEAR(record.Y, unit->y, 1.0f) << place.unit;
    }
    // And the village's mark, away from the place of arrival, named as its zone.
    const auto village = std::ranges::find_if(marks, [](const ByteBuffer& bytes) { return WordAt(bytes, 4) == 1; });
    ASSERT_NE(village, marks.end());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(village->data() + 20)), sample::kVillageLabel);
    EXPECT_EQ(marks.size(), std::size(sample::kMeadowPlaces) + 1) << "one mark each";
}

TEST_F(ZoneMapMarksTest, TheSmithDoesNotStandBeforeTheSparringPartner)
{
    // Seen from where the player arrives, the smith does not stand in the line of sight of the partner, whom a click
    // on the partner would then pick instead.
    const auto& units = zone->Units();
    const auto at = [&](std::string_view name) {
        const auto unit = std::ranges::find(units, std::string(name), &sample::ZoneUnit::name);
        EXPECT_NE(unit, units.end()) << name;
        return unit != units.end() ? std::pair(unit->x - sample::kShoreX, unit->z - sample::kShoreZ)
                                   : std::pair(0.0f, 0.0f);
    };
    // The camera stands some 45 units behind the player, which looks down the negative x axis.
    const auto bearing = [](std::pair<float, float> point) { return point.second / (45.0f - point.first); };
    EXPECT_GT(std::abs(bearing(at("Garin the Smith")) - bearing(at("Sparring Partner"))), 0.1f);
}

TEST_F(ZoneMapMarksTest, NoUnitStandsBetweenTheCameraAndEitherPlayerAtTheirArrival)
{
    // The first player arrives on the shore and the second some way aside; each camera stands some 45 units behind
    // its player, who looks down the negative x axis. A figure near the line between them hides the player, and the
    // pointer finds it before the player.
    constexpr float kCameraBehind = 45.0f;
    constexpr float kClear = 10.0f;
    for (const float aside : {0.0f, 40.0f}) {
        for (const sample::ZoneUnit& unit : zone->Units()) {
            const float x = unit.x - sample::kShoreX;
            const float z = unit.z - sample::kShoreZ;
            const bool between = x > 0.0f && x < kCameraBehind;
            EXPECT_FALSE(between && std::abs(z - aside) < kClear)
                << unit.name << " at " << x << "," << z << " stands before the player arriving " << aside << " aside";
        }
    }
}

TEST_F(ZoneMapsTest, TheRuneRecordsAPlaceAndTheStoneTakesThePlayerThere)
{
    const std::int32_t rune = SlotOf(id::kRecallRune);
    const std::int32_t stone = SlotOf(id::kRecallStone);
    ASSERT_GE(rune, 0);
    ASSERT_GE(stone, 0);
    EXPECT_EQ(std::string(zone->State().maps.book[0].Note), "By the Elder");

    PG_Teleport_CtoL_Add add{};
    add.PGId = PG_Teleport_CtoL_Add::kPGId;
    add.value = rune;
    add.slot = 1;
    add.point.flags = sample::kMeadowZone << 8;
    std::strcpy(add.point.name, "Quiet Meadow");
    add.point.zoneId = sample::kMeadowZone;
    add.point.x = 5100.0f;
    add.point.y = 50.0f;
    add.point.z = 3300.0f;
    Send(Bytes(add));
    AwaitPackets(2301);
    const auto added = Read<PG_Teleport_LtoC_AddResult>(received[2301].at(0));
    EXPECT_EQ(added.slot, 1);
    EXPECT_EQ(added.result, 1);
    EXPECT_STREQ(added.point.name, "Quiet Meadow");

    // Without the rune in that slot, the place is not recorded.
    add.value = stone;
    add.slot = 2;
    Send(Bytes(add));
    AwaitPackets(2301, 2);
    EXPECT_EQ(Read<PG_Teleport_LtoC_AddResult>(received[2301].at(1)).result, 0);
    EXPECT_EQ(zone->State().maps.book[2].Flags, 0u);

    PG_Teleport_CtoL_Teleport travel{};
    travel.PGId = PG_Teleport_CtoL_Teleport::kPGId;
    travel.first = 0;
    travel.second = stone;
    travel.third = 1;
    const std::size_t arrivals = received[44].size();
    Send(Bytes(travel));
    AwaitPackets(2309);
    AwaitPackets(44, arrivals + 1);
    const auto result = Read<PG_Teleport_LtoC_TeleportResult>(received[2309].at(0));
    EXPECT_EQ(result.valueA, stone);
    EXPECT_EQ(result.valueB, 1);
    EXPECT_EQ(result.valueC, 0) << "the kind comes back first for the client";
    EXPECT_EQ(result.result, 1);
    EXPECT_FLOAT_EQ(FloatAt(received[44].back(), 4), 5100.0f);
    EXPECT_FLOAT_EQ(FloatAt(received[44].back(), 12), 3300.0f);

    // A slot outside the book is refused.
    travel.third = 50;
    Send(Bytes(travel));
    AwaitPackets(2309, 2);
    EXPECT_EQ(Read<PG_Teleport_LtoC_TeleportResult>(received[2309].at(1)).result, 0);
}

TEST_F(ZoneMapsTest, TheLakesideEncounterAndTheCellarAreAnnouncedOnArrival)
{
    AwaitPackets(3105);
    ASSERT_EQ(received[3002].size(), 1u);
    EXPECT_EQ(received[3002][0].size(), 17u);
    ASSERT_EQ(received[3100].size(), 1u);
    EXPECT_EQ(received[3100][0].size(), 8u + 144 + 8 + 152 + 4 + 2 * 168);

    zone->State().units.front().dead = true;
    AwaitPackets(3108, 3);
    EXPECT_EQ(WordAt(received[3108][1], 16), 1) << "one wolf driven off";
    EXPECT_EQ(WordAt(received[3108].back(), 12), sample::ZoneMaps::kBellObjective);
    EXPECT_LE(WordAt(received[3108].back(), 16), sample::ZoneMaps::kBellMs) << "the bell's time left";
    EXPECT_GT(WordAt(received[3108].back(), 16), 0);
    AwaitPackets(3104, 2);
    EXPECT_EQ(WordAt(received[3104].front(), 8), 0) << "no score as the round begins";
    EXPECT_EQ(WordAt(received[3104].back(), 8), sample::ZoneMaps::kScorePerWolf) << "the wolf's score";

    // The same wolf back on its feet counts again when it falls again.
    zone->State().units.front().dead = false;
    Step();
    zone->State().units.front().dead = true;
    AwaitPackets(3108, 5);
    EXPECT_EQ(WordAt(received[3108][3], 16), 2) << "two wolves driven off";

    // The bell rings with a wolf still to drive off: the round begins afresh, its clock full and its count at none.
    Step(sample::ZoneMaps::kBellMs - 1000);
    EXPECT_EQ(received[3105].size(), 1u) << "the bell has not rung yet";
    Step(1000);
    AwaitPackets(3105, 2);
    ASSERT_EQ(received[3100].size(), 2u) << "the encounter is shown again with its clock at ten minutes";
    EXPECT_EQ(WordAt(received[3108].back(), 16), 0) << "no wolf driven off in the new round";
    EXPECT_EQ(WordAt(received[3104].back(), 8), 0) << "the new round's score";
    EXPECT_EQ(zone->State().maps.wolvesDriven, 0);
}

/// The cellar, entered from the meadow: none of the meadow's people, marks or encounter come with the player, and a
/// line welcomes it.
class ZoneInstanceTest : public ZoneScriptTest {};

TEST_F(ZoneInstanceTest, TheCellarHoldsNoneOfTheMeadowAndWelcomesThePlayer)
{
    constexpr int kTeleported = PG_Other_LtoC_WeekInstanceTeleport::kPGId;
    constexpr int kConfirm = PG_Instance_LtoC_Confirm::kPGId;
    constexpr int kSystemLine = 161;
    constexpr int kMapMark = 938;
    constexpr int kEncounter = 3100;
    sample::ZoneOptions options;
    options.crafting = options.sparring = options.post = true;
    Start(std::move(options), {kTeleported, kConfirm, kSystemLine, kMapMark, kEncounter});
    LogIn();
    ListCharacters();
    EnterWorld(kZoneUnits + 4 + 1 + 2);
    Ask(Request(PG_Other_CtoL_WeekInstanceTeleport::kPGId, 8, {{4, sample::kCellarZone}}),
        {{kTeleported, 1}, {kConfirm, 1}});
    ASSERT_EQ(received[kTeleported][0][4], 1);
    const std::size_t zoneChanges = received[11].size();
    Send(Request(PG_Instance_CtoL_Confirm::kPGId, 8, {{4, 1}}));
    AwaitPackets(11, zoneChanges + 1);
    received.erase(kMapMark);
    received.erase(kEncounter);
    received.erase(kSystemLine);
    Send(Request(45, 4));
    TakeTurnsUntil([&] { Step(); }, [&] { return zone->State().arrivedMs.has_value(); });
    AwaitPackets(kSystemLine);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(received[kSystemLine].back().data()) + 20),
              "Welcome to the Elder's Cellar.");
    EXPECT_TRUE(zone->State().units.empty()) << "not even those whom the arrival placed";
    EXPECT_TRUE(received[kMapMark].empty()) << "none of the meadow's marks";
    // The meadow's encounter is taken away, by a list of none, at the arrival and when the client names its area.
    const auto noEncounter = [&] {
        return received[kEncounter].size() == 1 && received[kEncounter][0].size() == 8 &&
               WordAt(received[kEncounter][0], 4) == 0;
    };
    EXPECT_TRUE(noEncounter()) << "not the meadow's encounter";
    received.erase(kEncounter);
    Ask(Request(PG_PublicEncounter_CtoL_EnterArea::kPGId, 8, {{4, 1}}), {{kEncounter, 1}});
    EXPECT_TRUE(noEncounter());
    // A while later, the sparring partner is not there to challenge the player.
    Step(60000);
    EXPECT_TRUE(received[PG_PK_LtoC_Request::kPGId].empty());

    // Leaving the world leaves the cellar: the world is entered again in the meadow, with its people.
    Send(Request(15, 4));
    TakeTurnsUntil([&] { Step(); }, [&] { return !zone->IsInWorld(); });
    EXPECT_EQ(zone->State().maps.inside, 0);
}

} // namespace
