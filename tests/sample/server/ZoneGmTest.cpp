#include "sample/server/ZoneTestFixture.h"

#include "game/packets/login/GSrvConnectPackets.h"
#include "sample/gamedata/SampleGameData.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace zone_test;
namespace id = sample::id;

namespace {

/// The object editor's traffic with the player in the world.
class ZoneGmTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        Start({}, {kRecord, kPath, kFlags, kFlagEdited, kFlagDeleted, kGroupDeleted});
        LogIn();
        ListCharacters();
        EnterWorld();
    }

    static ByteBuffer PathPoint(std::int32_t count, std::int32_t index, float range)
    {
        auto packet = New<PG_GSrvConnect_CtoL_SaveObjPath>();
        packet.pointCount = count;
        packet.objectId = ZoneScript::kFighterGItemId;
        packet.pointIndex = index;
        packet.point = ObjPathPoint::Default();
        packet.point.value = range;
        return Bytes(packet);
    }

    /// The ranges of the path that the zone sends for the fighter, point by point, with the count each packet gives.
    std::vector<std::pair<std::int32_t, float>> AskPath()
    {
        received[kPath].clear();
        Send(Request(1250, 8, {{4, ZoneScript::kFighterGItemId}}));
        AwaitPackets(kPath);
        Step(50);
        std::vector<std::pair<std::int32_t, float>> points;
        for (const ByteBuffer& packet : received[kPath]) {
            EXPECT_EQ(packet.size(), 124u);
            EXPECT_EQ(WordAt(packet, 8), ZoneScript::kFighterGItemId);
            points.emplace_back(WordAt(packet, 4), WordAt(packet, 12) < 0 ? -1.0f : FloatAt(packet, 32));
        }
        return points;
    }

    std::int32_t Answer(const ByteBuffer& request, int answer)
    {
        received[answer].clear();
        Send(request);
        AwaitPackets(answer);
        return WordAt(received[answer].front(), 4);
    }

    /// A GM command as the chat's channel 7 carries it.
    static ByteBuffer Command(const std::string& line)
    {
        ByteBuffer command = Request(154, 12 + line.size(), {{8, static_cast<std::int32_t>(line.size())}});
        std::memcpy(command.data() + 12, line.data(), line.size());
        return command;
    }

    /// The record that "modify" answers for the unit.
    ByteBuffer Modify(std::int32_t gItemId)
    {
        received[kRecord].clear();
        Ask(Command("? modify " + std::to_string(gItemId)), {{kRecord, 1}});
        return received[kRecord].front();
    }

    static constexpr int kRecord = 17;
    static constexpr int kPath = 1251;
    static constexpr int kFlags = 1254;
    static constexpr int kFlagEdited = 1256;
    static constexpr int kFlagDeleted = 1258;
    static constexpr int kGroupDeleted = 1260;
};

TEST_F(ZoneGmTest, TheZoneKeepsThePathAsItWasLastWrittenWhole)
{
    using Points = std::vector<std::pair<std::int32_t, float>>;
    EXPECT_EQ(AskPath(), (Points{{0, -1.0f}})) << "no path at first: one packet with none";

    Send(PathPoint(2, 0, 5.0f));
    Send(PathPoint(2, 1, 7.5f));
    EXPECT_EQ(AskPath(), (Points{{2, 5.0f}, {2, 7.5f}}));

    // A point out of its order drops what came before it; the path kept stays.
    Send(PathPoint(2, 0, 1.0f));
    Send(PathPoint(2, 2, 2.0f));
    EXPECT_EQ(AskPath(), (Points{{2, 5.0f}, {2, 7.5f}}));

    Send(PathPoint(0, -1, 0.0f));
    EXPECT_EQ(AskPath(), (Points{{0, -1.0f}})) << "an empty path clears it";
}

TEST_F(ZoneGmTest, TheFlagListHoldsEachGroupWithItsFlagsAndTheEditsChangeIt)
{
    Send(Request(1253, 4));
    AwaitPackets(kFlags);
    const ByteBuffer list = received[kFlags].front();
    // The id and two groups; the trail's count and its three flags of 28 bytes; the gate's count and its one flag.
    ASSERT_EQ(list.size(), 8u + 4 + 3 * 28 + 4 + 28);
    EXPECT_EQ(WordAt(list, 4), 2);
    EXPECT_EQ(WordAt(list, 8), 3);
    EXPECT_EQ(WordAt(list, 12), id::kWolfTrailFlags);
    EXPECT_EQ(WordAt(list, 16), 0);
    EXPECT_EQ(WordAt(list, 12 + 2 * 28 + 4), 2) << "the trail's third flag";
    EXPECT_EQ(WordAt(list, 96), 1);
    EXPECT_EQ(WordAt(list, 100), id::kGatePostFlags);
    EXPECT_FLOAT_EQ(FloatAt(list, 100 + 20), 180.0f) << "its direction";

    const auto edit = [](std::int32_t group, std::int32_t index) {
        auto packet = New<PG_GSrvConnect_CtoL_EditFlag>();
        packet.flag = {group, index, 1.0f, 2.0f, 3.0f, 90.0f, 0};
        return Bytes(packet);
    };
    EXPECT_EQ(Answer(edit(779999, 0), kFlagEdited), 0) << "not a group of flags";
    EXPECT_EQ(Answer(edit(id::kWolfTrailFlags, -1), kFlagEdited), 0);
    EXPECT_EQ(Answer(edit(id::kWolfTrailFlags, 7), kFlagEdited), 1);
    EXPECT_EQ(zone->State().gm.flags->size(), 5u);
    EXPECT_EQ(Answer(edit(id::kWolfTrailFlags, 7), kFlagEdited), 1) << "moved, not added";
    EXPECT_EQ(zone->State().gm.flags->size(), 5u);

    const ByteBuffer deleteGate = Request(1257, 12, {{4, id::kGatePostFlags}, {8, 0}});
    EXPECT_EQ(Answer(deleteGate, kFlagDeleted), 1);
    EXPECT_EQ(Answer(deleteGate, kFlagDeleted), 0) << "nothing left to delete";
    EXPECT_EQ(Answer(Request(1259, 8, {{4, id::kWolfTrailFlags}}), kGroupDeleted), 1);
    EXPECT_TRUE(zone->State().gm.flags->empty());
}

TEST_F(ZoneGmTest, TheEditorsCommandPlacesTheUnitByThePlayerAndTheZoneKeepsWhatItsRecordSets)
{
    // The object editor writes no place: 0, 0, 0 stands for the player's. The comma in the quoted name is the name's.
    const std::size_t spawns = received[20].size();
    Ask(Command("? CreateObj " + std::to_string(id::kWolf) +
                ",\"Grey, the old\",0,0,0,0,1,\"howl\",\"-\",42,0x41f012b,7"),
        {{20, spawns + 1}});
    const std::int32_t placed = WordAt(received[20].back(), 4);
    const sample::ZoneUnit* unit = zone->FindUnit(placed);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->name, "Grey, the old");
    ASSERT_GT(std::hypot(zone->State().player.x, zone->State().player.z), 100.0f) << "the player is far from 0, 0";
    EXPECT_NEAR(unit->x, zone->State().player.x, 0.01f);
    EXPECT_NEAR(unit->z, zone->State().player.z, 0.01f);

    // The record: id, unit, x, y, z, facing, quest at 28, mode at 32, PID at 36, name at 40, plot at 104, plot type
    // at 168 and the axis at 232.
    ByteBuffer record = Modify(placed);
    ASSERT_EQ(record.size(), 244u);
    EXPECT_EQ(WordAt(record, 4), placed);
    EXPECT_EQ(WordAt(record, 8), id::kWolf);
    EXPECT_EQ(WordAt(record, 28), 42);
    EXPECT_EQ(WordAt(record, 32), 0x41f012b);
    EXPECT_EQ(WordAt(record, 36), 7);
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 40), "Grey, the old");
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 104), "howl");
    EXPECT_EQ(record[168], 0) << "no plot type";
    EXPECT_FLOAT_EQ(FloatAt(record, 236), 1.0f) << "upright";

    // Saved with other mode bits and a tilted axis, the next "modify" answers with them at the new place.
    ByteBuffer saved = record;
    std::memcpy(saved.data(), "\x12\0\0\0", 4);
    const std::int32_t mode = 0x5;
    const float tilted[3] = {0.6f, 0.8f, 0.0f};
    const float x = unit->x + 3.0f;
    std::memcpy(saved.data() + 32, &mode, 4);
    std::memcpy(saved.data() + 232, tilted, sizeof tilted);
    std::memcpy(saved.data() + 12, &x, 4);
    Send(saved);
    Step(50);
    record = Modify(placed);
    EXPECT_EQ(WordAt(record, 32), 0x5);
    EXPECT_FLOAT_EQ(FloatAt(record, 232), 0.6f);
    EXPECT_FLOAT_EQ(FloatAt(record, 236), 0.8f);
    EXPECT_FLOAT_EQ(FloatAt(record, 12), x);
    EXPECT_EQ(WordAt(record, 28), 42) << "the quest as saved";

    // Deleted, the unit leaves the player's sight and the zone forgets what it kept of it.
    const std::size_t gone = received[21].size();
    Ask(Command("? delobj " + std::to_string(placed)), {{21, gone + 1}});
    EXPECT_EQ(zone->FindUnit(placed), nullptr);
    EXPECT_FALSE(zone->State().gm.records.contains(placed));
}

TEST_F(ZoneGmTest, ACreateTypedAtZeroPlacesTheUnitAtTheMapsCorner)
{
    // As the maintenance window sends it through the chat's "?": no "? " in front, the texts unquoted.
    const std::size_t spawns = received[20].size();
    Ask(Command("CreateObj " + std::to_string(id::kWolf) + ",Corner,0,0,0,0,1,-,-,0,0x0,0"), {{20, spawns + 1}});
    const sample::ZoneUnit* corner = zone->FindUnit(WordAt(received[20].back(), 4));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->name, "Corner");
    EXPECT_FLOAT_EQ(corner->x, 0.0f);
    EXPECT_FLOAT_EQ(corner->z, 0.0f);

    // With the place left empty it stands where the player does.
    Ask(Command("CreateObj " + std::to_string(id::kWolf) + ",Near,,,,0,1,-,-,0,0x0,0"), {{20, spawns + 2}});
    const sample::ZoneUnit* near = zone->FindUnit(WordAt(received[20].back(), 4));
    ASSERT_NE(near, nullptr);
    EXPECT_NEAR(near->x, zone->State().player.x, 0.01f);
    EXPECT_NEAR(near->z, zone->State().player.z, 0.01f);
}

TEST_F(ZoneGmTest, AQuoteQuotesAFieldOnlyWhenItOpensItAndIsALetterElsewhere)
{
    // The editor quotes every text; the maintenance window quotes none, so a quote typed into its name is a letter.
    // Either way the fields after the name keep their places: quest 42, mode 5 and PID 7.
    const std::string wolf = std::to_string(id::kWolf);
    const struct {
        std::string line;
        const char* name;
    } cases[] = {
        {"? CreateObj " + wolf + ",\"Grey, the old\",0,0,0,0,1,\"-\",\"-\",42,0x5,7", "Grey, the old"},
        {"? CreateObj " + wolf + ",\"Grey \"Big\" Wolf\",0,0,0,0,1,\"-\",\"-\",42,0x5,7", "Grey \"Big\" Wolf"},
        {"? CreateObj " + wolf + ",\"Big\"\",0,0,0,0,1,\"-\",\"-\",42,0x5,7", "Big\""},
        {"? CreateObj " + wolf + ",\"\",0,0,0,0,1,\"-\",\"-\",42,0x5,7", ""},
        {"CreateObj " + wolf + ",Grey\"s pup,,,,0,1,-,-,42,0x5,7", "Grey\"s pup"},
        {"CreateObj " + wolf + ",\"Grey,,,,0,1,-,-,42,0x5,7", "\"Grey"},
        {"CreateObj " + wolf + ",Grey\",,,,0,1,-,-,42,0x5,7", "Grey\""},
        {"CreateObj " + wolf + ",\"Grey,,,,0,1,x\",-,42,0x5,7", "\"Grey"},
    };
    for (const auto& [line, name] : cases) {
        SCOPED_TRACE(line);
        const std::size_t spawns = received[20].size();
        Ask(Command(line), {{20, spawns + 1}});
        ASSERT_EQ(received[20].size(), spawns + 1) << "the zone places the unit";
        const std::int32_t placed = WordAt(received[20].back(), 4);
        const sample::ZoneUnit* unit = zone->FindUnit(placed);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->name, name);
        const ByteBuffer record = Modify(placed);
        EXPECT_EQ(WordAt(record, 28), 42);
        EXPECT_EQ(WordAt(record, 32), 0x5);
        EXPECT_EQ(WordAt(record, 36), 7);
        EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 40), name);
    }
}

} // namespace
