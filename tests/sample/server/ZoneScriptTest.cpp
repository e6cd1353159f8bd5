#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneTestFixture.h"

#include "engine/core/ByteWriter.h"
#include "game/packets/combat/AttackPackets.h"
#include "game/packets/login/GSrvConnectPackets.h"
#include "game/packets/login/LoginPackets.h"
#include "game/packets/social/TalkPackets.h"
#include "game/packets/world/MovePackets.h"
#include "game/sprites/RoleSprite.h"
#include "gamedata/role/RoleBlocks.h"
#include "net/session/CliNetTavik.h"
#include "sample/gamedata/CraftingData.h"
#include "sample/gamedata/SampleAppearance.h"
#include "sample/gamedata/SampleCharacter.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ZoneWire.h"
#include "sample/world/SampleZone.h"
#include "support/TempFolder.h"
#include "support/session/LoopbackTest.h"
#include "util/Format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <ranges>
#include <set>

using sample::ZoneCut;
using sample::ZoneScript;
using testing::ElementsAre;
using testing::IsEmpty;

using namespace zone_test;

namespace {

TEST_F(ZoneScriptTest, LogsInListsTheCharactersAndBringsOneIntoTheZone)
{
    Start();
    LogIn();
    EXPECT_EQ(received[222].back(), Hex("DE000000 00000000"));
    ListCharacters();
    const ByteBuffer& character = received[205].back();
    ASSERT_EQ(character.size(), 1644u);
    EXPECT_EQ(WordAt(character, 4), 101);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(character.data() + 8 + 4)), "Aria");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(character.data() + 8 + 36)), "1");
    EXPECT_EQ(WordAt(character, 8 + 68), 1000); // the model of the first race's men
    EXPECT_EQ(WordAt(character, 8 + 72), ZoneScript::kStartingLevel) << "the list shows the level the world shows";

    EnterWorld();
    EXPECT_EQ(received[218].back(), Hex("DA000000 00000000 65000000"));
    // The player's GItemID, WorldGUID and member id.
    EXPECT_EQ(received[10].back(), Hex("0A000000 89130100 591B0000 65000000"));
    EXPECT_EQ(received[935].front(), Hex("A7030000 00000000 00000000"));
    // The snapshot: the base block, four bytes, the player block and the client block.
    const ByteBuffer& role = received[12].back();
    ASSERT_EQ(role.size(), 4u + 9920 + 4 + 90192 + 240);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(role.data() + 4 + 1072)), "Aria");
    const std::size_t store = 4 + 9920 + 4;
    EXPECT_GE(WordAt(role, store + 69584), 7200); // the play time that is left
    EXPECT_EQ(role[store + 61808], 60);           // the bag's order table starts at body slot 60
    EXPECT_EQ(role[store + 61808 + 179], 239);
    // The zone's relation mode names its table of camps.
    EXPECT_EQ(received[11].back(), Hex("0B000000 0100 0000 D1BF0B00 00000000 00000000 00000000 00000000"));
    // Loading starts where the player will stand, and its own spawn ends it.
    const ByteBuffer& spawn = received[20].front();
    ASSERT_EQ(spawn.size(), 224u);
    EXPECT_EQ(WordAt(spawn, 4), ZoneScript::kPlayerGItemId);
    EXPECT_EQ(WordAt(spawn, 8), ZoneScript::kPlayerWorldGuid);
    EXPECT_EQ(WordAt(spawn, 12), 1000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(spawn.data() + 16)), "Aria");
    EXPECT_EQ(WordAt(spawn, 208), 101);
    EXPECT_EQ(WordAt(spawn, 216), sample::camp::kFolk);
    EXPECT_EQ(spawn[156], 0) << "no foe";
    const ByteBuffer& mark = received[44].back();
    EXPECT_EQ(FloatAt(mark, 4), FloatAt(spawn, 192));
    EXPECT_EQ(FloatAt(mark, 12), FloatAt(spawn, 200));
    // The client keeps the player's unit across its world load: once arrived, only the zone's own units follow.
    ASSERT_EQ(received[20].size(), kZoneUnits + 1);
    for (std::size_t i = 1; i < received[20].size(); ++i)
        EXPECT_NE(WordAt(received[20][i], 4), WordAt(spawn, 4)) << "the player is not shown twice";
    // The NPCs go by the names of their records, and have no DBID.
    const ByteBuffer& wolf = received[20][1];
    EXPECT_EQ(WordAt(wolf, 4), ZoneScript::kFighterGItemId);
    EXPECT_EQ(wolf[16], 0);
    EXPECT_EQ(WordAt(wolf, 208), -1);
    // The wolf that fights back is of the beasts' camp, and shows itself hostile and open to attack.
    EXPECT_EQ(WordAt(wolf, 216), sample::camp::kBeasts);
    EXPECT_EQ(wolf[156], 0x06);
    // The villager, who does not fight, is neither.
    EXPECT_EQ(WordAt(received[20][3], 4), ZoneScript::kFighterGItemId + 2);
    EXPECT_EQ(WordAt(received[20][3], 216), sample::camp::kNone);
    EXPECT_EQ(received[20][3][156], 0);
    EXPECT_TRUE(zone->IsInWorld());
    EXPECT_THAT(server.UnexpectedPackets(), IsEmpty());
}

TEST_F(ZoneScriptTest, NpcsWanderAndTheWolfFightsBackAndDies)
{
    // The server's words on a swing that cannot land.
    constexpr int kGameMessageEvent = 662;
    Start({}, {kGameMessageEvent});
    LogIn();
    ListCharacters();
    EnterWorld();
    received.clear();

    // Attacking the villager is refused; the wolf takes up the fight.
    manager.SendToSrv(ZoneScript::kZoneServerId, Request(420, 8, {{4, ZoneScript::kFighterGItemId + 2}}));
    AwaitPackets(428);
    EXPECT_EQ(WordAt(received[428].back(), 8), 1);
    manager.SendToSrv(ZoneScript::kZoneServerId, Request(420, 8, {{4, ZoneScript::kFighterGItemId}}));
    AwaitPackets(432);
    EXPECT_EQ(WordAt(received[428].back(), 8), 0);
    EXPECT_EQ(WordAt(received[431].back(), 8), ZoneScript::kPlayerGItemId);

    // From where the player arrives, and just beyond the reach of bare hands past the wolf's body, each swing only
    // tells that the wolf is too far away: no blow falls either way.
    const sample::ZoneUnit& wolf = *zone->FindUnit(ZoneScript::kFighterGItemId);
    for (const float apart : {0.0f, 31.0f}) {
        if (apart != 0.0f)
            StandBy(ZoneScript::kFighterGItemId, apart);
        const std::size_t told = received[kGameMessageEvent].size();
        TakeTurnsUntil([&] { Step(100); }, [&] { return received[kGameMessageEvent].size() >= told + 2; });
        EXPECT_EQ(WordAt(received[kGameMessageEvent].back(), 4), 50) << apart;
    }
    EXPECT_TRUE(received[421].empty());
    EXPECT_EQ(wolf.hp, wolf.maxHp);
    EXPECT_EQ(zone->Player().hp, zone->Player().maxHp);

    // Within it, the blows go both ways.
    StandBy(ZoneScript::kFighterGItemId, 29.0f);
    TakeTurnsUntil([&] { Step(100); }, [&] { return !received[422].empty(); });
    ASSERT_GE(received[421].size(), 4u);
    // Swing and answer: the player hits the wolf, the wolf bites the player.
    EXPECT_EQ(WordAt(received[421][0], 4), ZoneScript::kPlayerGItemId);
    EXPECT_EQ(WordAt(received[421][0], 8), ZoneScript::kFighterGItemId);
    EXPECT_EQ(WordAt(received[421][1], 4), ZoneScript::kFighterGItemId);
    EXPECT_EQ(WordAt(received[421][1], 8), ZoneScript::kPlayerGItemId);
    const ByteBuffer& death = received[422].back();
    EXPECT_EQ(WordAt(death, 4), ZoneScript::kFighterGItemId);
    EXPECT_EQ(WordAt(death, 8), ZoneScript::kPlayerGItemId);
    // The last HP of the wolf is 0; the player is hurt but alive.
    const auto lastOf = [&](std::int32_t unit) {
        std::int32_t hp = -1;
        for (const ByteBuffer& vitals : received[425])
            if (WordAt(vitals, 4) == unit)
                hp = WordAt(vitals, 8);
        return hp;
    };
    EXPECT_EQ(lastOf(ZoneScript::kFighterGItemId), 0);
    EXPECT_GT(lastOf(ZoneScript::kPlayerGItemId), 0);
    EXPECT_LT(lastOf(ZoneScript::kPlayerGItemId), 200);

    // The others walk about, and the corpse goes in the end.
    TakeTurnsUntil([&] { Step(100); }, [&] { return !received[21].empty(); });
    EXPECT_GE(received[23].size(), 2u);
    EXPECT_EQ(WordAt(received[21].back(), 8), 8001);
}

TEST_F(ZoneScriptTest, TwoWolvesKilledOneAfterTheOtherEachLeaveTheirCorpseAndComeBack)
{
    Start();
    LogIn();
    ListCharacters();
    EnterWorld();
    received.clear();

    // Both wolves fall one right after the other, each at a single blow.
    const std::int32_t wolves[] = {ZoneScript::kFighterGItemId, ZoneScript::kFighterGItemId + 1};
    for (const std::int32_t id : wolves) {
        zone->FindUnit(id)->hp = 1;
        manager.SendToSrv(ZoneScript::kZoneServerId, Request(420, 8, {{4, id}}));
        AwaitPackets(428);
        StandBy(id, 20.0f);
        TakeTurnsUntil([&] { Step(100); }, [&] { return zone->FindUnit(id)->dead; });
    }
    AwaitPackets(422, 2);
    ASSERT_EQ(received[422].size(), 2u);

    // Each corpse goes, and then each wolf is back, whole, at its home.
    const auto removed = [&](std::int32_t id) {
        const std::int32_t guid = zone->FindUnit(id)->worldGuid;
        return std::ranges::count_if(received[21], [&](const ByteBuffer& b) { return WordAt(b, 8) == guid; });
    };
    const auto spawned = [&](std::int32_t id) {
        return std::ranges::count_if(received[20], [&](const ByteBuffer& b) { return WordAt(b, 4) == id; });
    };
    TakeTurnsUntil([&] { Step(100); }, [&] { return spawned(wolves[0]) > 0 && spawned(wolves[1]) > 0; });
    for (const std::int32_t id : wolves) {
        const sample::ZoneUnit& wolf = *zone->FindUnit(id);
        EXPECT_EQ(removed(id), 1) << id;
        EXPECT_EQ(spawned(id), 1) << id;
        EXPECT_FALSE(wolf.dead) << id;
        EXPECT_EQ(wolf.hp, wolf.maxHp) << id;
    }
}

TEST_F(ZoneScriptTest, EveryGreyWolfComesAsAFoeAndTheRoamingOneStandsOnceStruck)
{
    Start();
    LogIn();
    ListCharacters();
    EnterWorld();
    // Each grey wolf comes into view as a foe of the beasts' camp, which the client's nearest-enemy key picks.
    constexpr std::int32_t kRoamer = ZoneScript::kFighterGItemId + 1;
    for (const std::int32_t wolf : {ZoneScript::kFighterGItemId, kRoamer}) {
        const auto spawn =
            std::ranges::find_if(received[20], [&](const ByteBuffer& b) { return WordAt(b, 4) == wolf; });
        ASSERT_NE(spawn, received[20].end()) << wolf;
        EXPECT_EQ((*spawn)[156], 0x06) << wolf;
        EXPECT_EQ(WordAt(*spawn, 216), sample::camp::kBeasts) << wolf;
    }
    received.clear();

    // The roaming wolf takes up the fight, and once struck it walks no more.
    manager.SendToSrv(ZoneScript::kZoneServerId, Request(420, 8, {{4, kRoamer}}));
    AwaitPackets(428);
    EXPECT_EQ(WordAt(received[428].back(), 8), 0);
    StandBy(kRoamer, 20.0f);
    TakeTurnsUntil([&] { Step(100); }, [&] { return !received[421].empty(); });
    const auto movesOf = [&] {
        return std::ranges::count_if(received[23], [&](const ByteBuffer& b) { return WordAt(b, 4) == kRoamer; });
    };
    manager.SendToSrv(ZoneScript::kZoneServerId, Request(427, 4));
    Step(100);
    const auto before = movesOf();
    for (int i = 0; i < 100; ++i)
        Step(100);
    const sample::ZoneUnit& roamer = *zone->FindUnit(kRoamer);
    ASSERT_FALSE(roamer.dead);
    EXPECT_LT(roamer.hp, roamer.maxHp);
    EXPECT_EQ(movesOf(), before);
}

TEST_F(ZoneScriptTest, TheWolfHatesThePlayerByTheBlowsItTookUntilItFalls)
{
    Start({}, {879});
    LogIn();
    ListCharacters();
    EnterWorld();
    received.clear();
    const auto hateList = [&](std::int32_t unit) {
        manager.SendToSrv(ZoneScript::kZoneServerId, Request(878, 8, {{4, unit}}));
        const std::size_t before = received[879].size();
        AwaitPackets(879, before + 1);
        return received[879].back();
    };
    constexpr std::size_t kCountAt = 8 + 50 * 24;

    // Whole, it hates no one; the villager, who does not fight, neither.
    ByteBuffer list = hateList(ZoneScript::kFighterGItemId);
    ASSERT_EQ(list.size(), 1228u);
    EXPECT_EQ(WordAt(list, 4), ZoneScript::kFighterGItemId);
    EXPECT_EQ(WordAt(list, kCountAt), 0);

    StandBy(ZoneScript::kFighterGItemId);
    manager.SendToSrv(ZoneScript::kZoneServerId, Request(420, 8, {{4, ZoneScript::kFighterGItemId}}));
    TakeTurnsUntil([&] { Step(100); }, [&] { return received[421].size() >= 2; });
    const sample::ZoneUnit* wolf = zone->FindUnit(ZoneScript::kFighterGItemId);
    ASSERT_TRUE(wolf);
    const std::int32_t taken = wolf->maxHp - wolf->hp;
    ASSERT_GT(taken, 0);
    list = hateList(ZoneScript::kFighterGItemId);
    EXPECT_EQ(WordAt(list, kCountAt), 1);
    EXPECT_EQ(WordAt(list, 8), zone->State().currentKey) << "the player, by its character's key";
    EXPECT_EQ(FloatAt(list, 8 + 8), static_cast<float>(taken));
    EXPECT_EQ(FloatAt(list, 8 + 12) + FloatAt(list, 8 + 16), static_cast<float>(taken));
    EXPECT_EQ(WordAt(hateList(ZoneScript::kFighterGItemId + 2), kCountAt), 0) << "the villager";

    TakeTurnsUntil([&] { Step(100); }, [&] { return !received[422].empty(); });
    EXPECT_EQ(WordAt(hateList(ZoneScript::kFighterGItemId), kCountAt), 0) << "the fallen wolf";
}

TEST_F(ZoneScriptTest, ACrowdStandsInViewBeforeThePlayer)
{
    Start({.password = {}, .cut = ZoneCut::None, .playCutMs = 0, .characters = {"Aria"}, .crowd = 30});
    LogIn();
    ListCharacters();
    EnterWorld(kZoneUnits + 30);
    ASSERT_EQ(received[20].size(), kZoneUnits + 31);
    const ByteBuffer& player = received[20].front();
    const float px = FloatAt(player, 192);
    const float pz = FloatAt(player, 200);
    const sample::SampleZone shore;
    std::set<std::int32_t> ids;
    for (std::size_t i = kZoneUnits + 1; i < received[20].size(); ++i) {
        const ByteBuffer& villager = received[20][i];
        ids.insert(WordAt(villager, 4));
        ids.insert(WordAt(villager, 8));
        // Ahead of the player, who looks down the negative x axis, no further than the third row, and on dry land.
        const float dx = FloatAt(villager, 192) - px;
        const float dz = FloatAt(villager, 200) - pz;
        EXPECT_LT(dx, -20.0f) << i;
        EXPECT_LT(std::abs(dz), -dx) << i;
        EXPECT_LE(std::hypot(dx, dz), 131.0f) << i;
        EXPECT_FALSE(shore.IsUnderWater(FloatAt(villager, 192), FloatAt(villager, 200))) << i;
    }
    // Every one is a unit of its own, apart from the zone's own NPCs.
    EXPECT_EQ(ids.size(), 60u);
    EXPECT_EQ(zone->Units().size(), kZoneUnits + 30);
    EXPECT_TRUE(std::ranges::all_of(zone->Units() | std::views::drop(kZoneUnits), &sample::ZoneUnit::wanders));
}

TEST_F(ZoneScriptTest, ThePeopleOfTheMeadowComeAtTheLevelsOfTheirRecords)
{
    Start({.password = {}, .cut = ZoneCut::None, .playCutMs = 0, .characters = {"Aria"}});
    LogIn();
    ListCharacters();
    EnterWorld(kZoneUnits);
    // The records give the trader, the banker and the elder level 10, a grey wolf level 2 and Greymaw 6. Each of
    // them must come: a count of units alone would be met by the two wolves where one of the others were missing.
    const std::map<std::string, std::int32_t> levels = {
        {"Tobin the Trader", 10}, {"Banker Ilse", 10}, {"Elder Maren", 10}, {"Grey Wolf", 2}, {"Greymaw", 6}};
    std::set<std::string> seen;
    for (const sample::ZoneUnit& unit : zone->Units()) {
        const auto level = levels.find(unit.name);
        if (level == levels.end())
            continue;
        seen.insert(unit.name);
        EXPECT_EQ(unit.level, level->second) << unit.name;
    }
    EXPECT_EQ(seen.size(), levels.size()) << "each of them comes";
}

TEST_F(ZoneScriptTest, ACampThatIsNotCalledOffEndsInTheCharacterScreen)
{
    Start({.password = {}, .cut = ZoneCut::None, .playCutMs = 0, .characters = {"Aria"}, .crowd = 0, .campSeconds = 3});
    LogIn();
    ListCharacters();
    EnterWorld();
    received.clear();
    events.clear();

    // The camp's seconds come at once; called off, it ends nothing, however long one waits.
    manager.SendToSrv(ZoneScript::kZoneServerId, Request(466, 4));
    AwaitPackets(471);
    EXPECT_EQ(received[471].back(), Hex("D7010000 03000000"));
    manager.SendToSrv(ZoneScript::kZoneServerId, Request(473, 4));
    for (int turn = 0; turn < 50; ++turn)
        Step(100);
    EXPECT_TRUE(received[472].empty());
    EXPECT_TRUE(zone->IsInWorld());

    // Asked again and left alone, it ends after its seconds: the camp's end and the way back to the characters. The
    // zone's server stays, as a lost one would end the game.
    events.clear();
    manager.SendToSrv(ZoneScript::kZoneServerId, Request(466, 4));
    AwaitPackets(471);
    const std::uint32_t asked = platform::TickMs();
    TakeTurnsUntil([&] { Step(100); }, [&] { return !received[220].empty(); });
    EXPECT_GE(platform::TickMs() - asked, 3000u);
    EXPECT_EQ(received[472].back(), Hex("D8010000"));
    Settle();
    EXPECT_EQ(std::ranges::count(events, std::string("down 2")), 0);
    EXPECT_FALSE(zone->IsInWorld());
    // The client's own word that the camp is over comes after it, and is no new camp.
    manager.SendToSrv(ZoneScript::kZoneServerId, Request(473, 4));
    EXPECT_THAT(server.UnexpectedPackets(), IsEmpty());
}

TEST_F(ZoneScriptTest, AChannelMoveIntoOneWithRoomIsMadeWhenItsCountRunsOutAndEveryOtherIsRefused)
{
    Start({.password = {}, .cut = ZoneCut::None, .playCutMs = 0, .characters = {"Aria"}, .crowd = 0},
          {476, 1261, 1277});
    LogIn();
    ListCharacters();
    EnterWorld();
    // The meadow's three channels are on line: each key is the channel's index in thousands and the zone.
    EXPECT_THAT(received[1277], ElementsAre(Hex("FD040000 01000000 01000000"), Hex("FD040000 E9030000 01000000"),
                                            Hex("FD040000 D1070000 01000000")));
    received.clear();
    events.clear();

    // The full second channel, the one the player stands in, and channels that are not there: each refused, the
    // asked channel given back.
    const auto ask = [&](std::int32_t channel) {
        const std::size_t answers = received[476].size();
        Ask(Request(474, 8, {{4, channel}}), {{476, answers + 1}});
        return received[476].back();
    };
    for (const auto& [channel, refusal] :
         {std::pair{1, "DC010000 01000000 00000000"}, std::pair{0, "DC010000 00000000 00000000"},
          std::pair{3, "DC010000 03000000 00000000"}, std::pair{-1, "DC010000 FFFFFFFF 00000000"}})
        EXPECT_EQ(ask(channel), Hex(refusal)) << channel;
    // Inside a house, a guild's house or a battleground even the one with room is refused.
    sample::ZoneState& state = zone->State();
    for (bool* inside : {&state.house.inside, &state.guildHouse.inside, &state.battle.inside}) {
        *inside = true;
        EXPECT_EQ(ask(2), Hex("DC010000 02000000 00000000"));
        *inside = false;
    }

    // The third has room: granted with the zone's wait of one second, which the client counts with five more. A
    // second ask while it waits is refused and leaves it waiting; called off, it moves nobody however long one waits.
    EXPECT_EQ(ask(2), Hex("DC010000 01000000 01000000"));
    EXPECT_EQ(ask(0), Hex("DC010000 00000000 00000000"));
    Send(Request(475, 4));
    for (int turn = 0; turn < 70; ++turn)
        Step(100);
    EXPECT_TRUE(received[1261].empty());

    // Asked again, a second ask while it waits is refused, and once the six seconds are over the player arrives in the
    // meadow afresh and hears that it stands in the third channel.
    EXPECT_EQ(ask(2), Hex("DC010000 01000000 01000000"));
    const std::uint32_t asked = platform::TickMs();
    EXPECT_EQ(ask(0), Hex("DC010000 00000000 00000000"));
    events.clear();
    TakeTurnsUntil([&] { Step(100); }, [&] { return !received[1261].empty(); });
    EXPECT_GE(platform::TickMs() - asked, 6000u);
    EXPECT_EQ(received[1261].back(), Hex("ED040000 02000000"));
    std::vector<std::string> arrival;
    std::ranges::copy_if(events, std::back_inserter(arrival),
                         [](const std::string& event) { return event != "23 from 2"; });
    EXPECT_THAT(arrival, ElementsAre("11 from 2", "14 from 2", "44 from 2", "20 from 2")) << "between the NPCs' walks";
    Send(Request(45, 4));
    AwaitPackets(1277, 3);
    EXPECT_EQ(zone->Units().size(), kZoneUnits) << "the zone's units come into view again";

    // From there the third is where the player stands, and the first has room.
    EXPECT_EQ(ask(2), Hex("DC010000 02000000 00000000"));
    EXPECT_EQ(ask(0), Hex("DC010000 01000000 01000000"));
}

TEST_F(ZoneScriptTest, ACharacterIsSeenInTheWorldWithTheLookChosenAtItsCreation)
{
    // The look comes to the client as the figure's face and hair record.
    Start({}, {PG_Move_LtoC_LookFace::kPGId});
    LogIn();
    ListCharacters();
    ByteBuffer create = Request(207, 1708, {{4, 1}});
    std::memcpy(create.data() + 8 + 4, "Greyla", 6);
    sample::wire::WriteAt(create, 8 + 112, std::uint32_t{0xFFB4B4B4});
    sample::wire::WriteAt(create, 8 + 116, std::uint32_t{0xFFC89070});
    sample::wire::WriteAt(create, 8 + 120, std::int32_t{sample::id::kKeenFace});
    sample::wire::WriteAt(create, 8 + 124, std::int32_t{sample::id::kStreakedHair});
    std::memset(create.data() + 8 + 96, 90, 11);
    manager.SendToSrv(ZoneScript::kMasterServerId, create);
    EXPECT_THAT(Await(1), ElementsAre("208 from 1"));

    EnterWorld(kZoneUnits, 102);
    AwaitPackets(PG_Move_LtoC_LookFace::kPGId);
    const auto shown = Read<PG_Move_LtoC_LookFace>(received[PG_Move_LtoC_LookFace::kPGId].back());
    EXPECT_EQ(shown.GItemID, zone->Player().gItemId);
    RoleLook look;
    std::memcpy(&look, shown.look, sizeof look);
    EXPECT_EQ(look.headItem, sample::id::kKeenFace);
    EXPECT_EQ(look.hairItem, sample::id::kStreakedHair);
    EXPECT_EQ(look.hairColor, 0xFFB4B4B4u);
    EXPECT_EQ(look.skinColor, 0xFFC89070u);
    EXPECT_EQ(look.bodyScales[0], 90);
}

TEST_F(ZoneScriptTest, EchoesWhatThePlayerSaysAndCreatesCharacters)
{
    Start();
    LogIn();
    ListCharacters();

    ByteBuffer create = Request(207, 1708, {{4, 1}});
    std::memcpy(create.data() + 8 + 4, "Brannoc", 7);
    manager.SendToSrv(ZoneScript::kMasterServerId, create);
    EXPECT_THAT(Await(1), ElementsAre("208 from 1"));
    const ByteBuffer& created = received[208].back();
    ASSERT_EQ(created.size(), 1672u);
    EXPECT_EQ(WordAt(created, 4), 102);
    EXPECT_EQ(WordAt(created, 8), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(created.data() + 12 + 4)), "Brannoc");
    EXPECT_EQ(WordAt(created, 12 + 72), ZoneScript::kStartingLevel) << "a new character at the level it enters with";
    ASSERT_EQ(zone->Characters().size(), 2u);

    EnterWorld();
    EXPECT_EQ(zone->Player().level, ZoneScript::kStartingLevel);
    ByteBuffer say = Request(151, 604, {{88, 6}});
    std::memcpy(say.data() + 92, "hello", 5);
    manager.SendToSrv(ZoneScript::kZoneServerId, say);
    AwaitPackets(151);
    const ByteBuffer& echo = received[151].back();
    ASSERT_EQ(echo.size(), 604u);
    EXPECT_EQ(WordAt(echo, 4), ZoneScript::kPlayerGItemId);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(echo.data() + 12)), "Aria");
    EXPECT_EQ(WordAt(echo, 88), 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(echo.data() + 92)), "hello");
    EXPECT_THAT(zone->SaidLines(), ElementsAre("hello"));

    // Logging out of the world goes back to the character list. The zone's server stays connected, as after a
    // camp: a zone lost at the character screen would end in the client's logout from the realm.
    events.clear();
    manager.SendToSrv(ZoneScript::kZoneServerId, Request(15, 4));
    AwaitPackets(220);
    TakeTurnsUntil([&] { Step(); }, [&] { return !zone->IsInWorld(); });
    for (int turn = 0; turn < 20; ++turn)
        Step();
    EXPECT_EQ(std::ranges::count(events, "down 2"), 0);
}

TEST_F(ZoneScriptTest, TheAccountFileKeepsTheCharactersTheirLevelAndTheirSettingsForTheNextServer)
{
    const TempFolder folder;
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.accountFile = folder.Path("ServerAccount.dat");
    Start(options);
    LogIn();
    ListCharacters();
    ByteBuffer create = Request(207, 1708, {{4, 1}});
    std::memcpy(create.data() + 8 + 4, "Brannoc", 7);
    manager.SendToSrv(ZoneScript::kMasterServerId, create);
    EXPECT_THAT(Await(1), ElementsAre("208 from 1"));
    EnterWorld();
    const std::int32_t level = zone->Player().level;
    EXPECT_GT(level, 1) << "the zone raises the player on its way in";
    // The client uploads its settings record in one piece.
    const ByteBuffer settings = Hex("0102030405060708");
    ByteBuffer upload = Request(936, 16 + settings.size(), {{4, 1}, {8, 0}, {12, 8}});
    std::ranges::copy(settings, upload.begin() + 16);
    manager.SendToSrv(ZoneScript::kZoneServerId, upload);
    TakeTurnsUntil([&] { Step(); },
                   [&] {
                       const auto& stored = zone->State().clientData;
                       return stored.contains(101) && stored.at(101).contains(1);
                   });

    // The next server over the same file knows both characters, Aria at the level that the world showed, and
    // gives back the stored settings; a new character takes a key of its own.
    sample::ScriptedServer nextServer;
    const ZoneScript next(nextServer, options);
    ASSERT_EQ(next.Characters().size(), 2u);
    EXPECT_EQ(next.Characters()[0].key, 101);
    EXPECT_EQ(WordAt(next.Characters()[0].record, 72), level);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(next.Characters()[1].record.data() + 4)), "Brannoc");
    EXPECT_EQ(next.State().nextKey, 103);
    EXPECT_EQ(next.State().clientData.at(101).at(1), settings);

    // A file that is cut short is not read: the account starts afresh with the characters it is given.
    std::vector<std::uint8_t> damaged = folder.Read("ServerAccount.dat");
    damaged.resize(damaged.size() - 3);
    folder.Write("ServerAccount.dat", damaged);
    sample::ScriptedServer freshServer;
    const ZoneScript fresh(freshServer, options);
    ASSERT_EQ(fresh.Characters().size(), 1u);
    EXPECT_EQ(WordAt(fresh.Characters()[0].record, 72), ZoneScript::kStartingLevel);
}

TEST_F(ZoneScriptTest, TheNextServerGivesTheCharacterBackItsQuestsGuideRecipesAndTitle)
{
    const TempFolder folder;
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.crafting = true;
    options.character = true;
    options.accountFile = folder.Path("ServerAccount.dat");
    Start(options);
    LogIn();
    ListCharacters();
    EnterWorld(kZoneUnits + 4);

    // What the player reached: a quest under way with a kill, one handed in, a tip of the guide seen, a recipe
    // learned beyond the first, and a title worn.
    constexpr std::int32_t kTitle = sample::id::kWandererTitle;
    {
        sample::ZoneState& state = zone->State();
        state.quests.log[2] = {sample::id::kThinThePack, {1, 0, 0, 0, 0}};
        state.quests.done = {sample::id::kWolfQuest};
        state.quests.tutorialFlags[3] = 0x24;
        state.craft.knownKeys.insert(sample::craft_id::kForgeKey);
        state.looks.title = kTitle;
    }
    Step();
    ASSERT_FALSE(folder.Read("ServerAccount.dat").empty());

    // The next server over the same file, which has given nothing yet, gives it all back on the character's entry,
    // beside what every character starts with.
    received.clear();
    zone.reset();
    zone.emplace(server, options);
    manager.SendToSrv(ZoneScript::kMasterServerId, Request(215, 76, {{4, 101}}));
    AwaitPackets(10);
    for (std::int32_t type = 0; type < 14; ++type)
        manager.SendToSrv(ZoneScript::kZoneServerId, Request(933, 8, {{4, type}}));
    AwaitPackets(12);
    const sample::ZoneState& state = zone->State();
    EXPECT_EQ(state.quests.log[2].questId, sample::id::kThinThePack);
    EXPECT_EQ(state.quests.log[2].kills[0], 1);
    EXPECT_EQ(state.quests.done, std::vector<std::int32_t>{sample::id::kWolfQuest});
    EXPECT_EQ(state.quests.tutorialFlags[3], 0x24);
    EXPECT_TRUE(state.craft.knownKeys.contains(sample::craft_id::kForgeKey));
    EXPECT_TRUE(state.craft.knownKeys.contains(sample::craft_id::kSmeltKey));
    EXPECT_EQ(state.looks.title, kTitle);
    EXPECT_TRUE(state.looks.titles.contains(kTitle));
    // The role data carries them to the client: the log's quest and the title worn.
    const ByteBuffer& role = received[12].back();
    ASSERT_EQ(role.size(), 4 + sizeof(RoleBaseBlock) + 4 + sizeof(PlayerStore) + 240);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(role.data() + 4 + 1072)), "Aria");
    RoleBaseBlock base{};
    std::memcpy(&base, role.data() + 4, sizeof base);
    EXPECT_EQ(base.TitleID, kTitle);
    PlayerStore store{};
    std::memcpy(&store, role.data() + 4 + sizeof base + 4, sizeof store);
    EXPECT_EQ(store.QuestLog[2].QuestID, sample::id::kThinThePack);
    EXPECT_EQ(store.Flags256.bytes[3], 0x24);
}

TEST_F(ZoneScriptTest, TheChoicesCharactersJoinTheKeptOnesAtEveryStartAndAreNotKept)
{
    const TempFolder folder;
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.accountFile = folder.Path("ServerAccount.dat");
    const auto names = [](const ZoneScript& zoneScript) {
        std::vector<std::string> found;
        for (const sample::ZoneCharacter& character : zoneScript.Characters())
            found.emplace_back(reinterpret_cast<const char*>(character.record.data() + 4));
        return found;
    };
    options.loginChoices = true;
    Start(options);
    LogIn();
    // Creating a character keeps the account in the file.
    ByteBuffer create = Request(207, 1708, {{4, 1}});
    std::memcpy(create.data() + 8 + 4, "Brannoc", 7);
    manager.SendToSrv(ZoneScript::kMasterServerId, create);
    EXPECT_THAT(Await(1), ElementsAre("208 from 1"));
    EXPECT_THAT(names(*zone), ElementsAre("Aria", "Aldric", "Brenna", "Corin", "Dagny", "Edda", "Brannoc"));

    // The next start with the choices finds the kept characters and the five choices again, each once; without
    // them, only the kept ones.
    sample::ScriptedServer nextServer;
    const ZoneScript next(nextServer, options);
    EXPECT_THAT(names(next), ElementsAre("Aria", "Brannoc", "Aldric", "Brenna", "Corin", "Dagny", "Edda"));
    EXPECT_EQ(next.State().nextKey, 103);
    options.loginChoices = false;
    sample::ScriptedServer plainServer;
    const ZoneScript plain(plainServer, options);
    EXPECT_THAT(names(plain), ElementsAre("Aria", "Brannoc"));
}

TEST(ZonePacketsTest, APlayersSpawnTellsItsSexByItsFigure)
{
    sample::ZoneUnit woman;
    woman.objectId = sample::id::kWomanModel;
    sample::ZoneUnit man;
    man.objectId = sample::id::kManModel;
    EXPECT_EQ(WordAt(sample::zone_packets::Spawn(woman, true, 202), 172), 1)
        << "a woman, as Alda and the traveller are";
    EXPECT_EQ(WordAt(sample::zone_packets::Spawn(man, true, 101), 172), 0);
}

TEST_F(ZoneScriptTest, SendsNoPacketShorterThanTheClientsRecordOfIt)
{
    // The client drops a packet that is shorter than its record; the server writes its bytes on its own.
    Start();
    LogIn();
    ListCharacters();
    EnterWorld();
    StandBy(ZoneScript::kFighterGItemId);
    manager.SendToSrv(ZoneScript::kZoneServerId, Request(420, 8, {{4, ZoneScript::kFighterGItemId}}));
    TakeTurnsUntil([&] { Step(100); }, [&] { return !received[21].empty(); });
    manager.SendToSrv(ZoneScript::kZoneServerId, Request(151, 604, {{88, 1}}));
    manager.SendToSrv(ZoneScript::kZoneServerId, Request(15, 4));
    AwaitPackets(151);
    AwaitPackets(220);

    const std::map<int, std::size_t> records = {
        {10, sizeof(PG_GSrvConnect_LtoC_ZoneConnected)},
        {11, sizeof(PG_GSrvConnect_LtoC_ZoneInfo)},
        {12, sizeof(PG_GSrvConnect_LtoC_RoleData)},
        {14, sizeof(PG_GSrvConnect_LtoC_ZoneReady)},
        {20, sizeof(PG_Move_LtoC_AddToPartition)},
        {21, sizeof(PG_Move_LtoC_DelFromPartition)},
        {23, sizeof(PG_Move_LtoC_ObjectMove)},
        {44, sizeof(PG_Move_LtoC_SetClientPosMark)},
        {151, sizeof(PG_Talk_RangeTalk)},
        {200, sizeof(PG_Login_LtoC_MasterHello)},
        {205, sizeof(PG_Login_LtoC_CharacterData)},
        {206, sizeof(PG_Login_LtoC_CharacterListEnd)},
        {218, sizeof(PG_Login_LtoC_SelectCharacterResult)},
        {220, sizeof(PG_Login_LtoC_ReturnToCharacterSelect)},
        {222, sizeof(PG_Login_LtoC_LoginResult)},
        {421, sizeof(PG_Attack_LtoC_AttackResult)},
        {422, sizeof(PG_Attack_LtoC_Dead)},
        {425, sizeof(PG_Attack_LtoC_SetHPMPSP)},
        {428, sizeof(PG_Attack_LtoC_AttackNotify)},
        {431, sizeof(PG_Attack_LtoC_SetTarget)},
        {432, sizeof(PG_Attack_LtoC_AttackMode)},
    };
    for (const auto& [id, size] : records) {
        ASSERT_FALSE(received[id].empty()) << "nothing of packet " << id;
        for (const ByteBuffer& packet : received[id])
            EXPECT_GE(packet.size(), size) << "packet " << id;
    }
}

TEST_F(ZoneScriptTest, RefusesAnotherPassword)
{
    Start({.password = "secret", .characters = {}});
    manager.Connect(server.kHost, server.Port(sample::Service::Switch), "sample", "wrong", "MAC", false);
    const std::vector<std::string> seen = Await(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rfind("failed", 0), 0u) << seen[0];
}

TEST_F(ZoneScriptTest, TheMasterHandsTheVoiceAccountOnlyToTheAccountThatLoggedIn)
{
    Start({}, {257});
    LogIn();
    ByteBuffer request = Request(258, 68);
    const auto askFor = [&request](std::string_view name) {
        std::fill(request.begin() + 4, request.end(), 0);
        std::ranges::copy(name, request.begin() + 4);
        return request;
    };
    // Another account's name is not answered: the character list asked for after it comes with nothing before it.
    manager.SendToSrv(ZoneScript::kMasterServerId, askFor("someone"));
    ListCharacters();
    EXPECT_TRUE(received[257].empty());
    manager.SendToSrv(ZoneScript::kMasterServerId, askFor("sample"));
    AwaitPackets(257);
    ASSERT_EQ(received[257].size(), 1u);

    // 257 = 0x0101: the voice account in 64 bytes from 4, its password in 33 from 68, the keep flag 0 at 101 (take
    // it), and two bytes to the record's 104.
    ByteBuffer expected(104, 0);
    expected[0] = 0x01;
    expected[1] = 0x01;
    std::ranges::copy(std::string_view("voice.sample"), expected.begin() + 4);
    std::ranges::copy(std::string_view("Harp4Wren"), expected.begin() + 68);
    EXPECT_EQ(received[257].front(), expected);
}

/// The session ends, and the next login goes through to the world.
class ZoneCutTest : public ZoneScriptTest, public testing::WithParamInterface<ZoneCut> {
protected:
    void AwaitLogout()
    {
        TakeTurnsUntil([&] { Step(100); }, [&] { return std::ranges::count(events, "logout") > 0; });
        events.clear();
    }
};

TEST_P(ZoneCutTest, CutsTheConnectionOnceWhereItIsAskedTo)
{
    Start({.password = {}, .cut = GetParam(), .playCutMs = 5000, .characters = {}});
    LogIn();
    if (GetParam() == ZoneCut::Login) {
        manager.SendToSrv(ZoneScript::kMasterServerId, Request(223, 72));
    } else {
        ListCharacters();
        manager.SendToSrv(ZoneScript::kMasterServerId, Request(215, 76, {{4, 101}}));
        ASSERT_THAT(Await(3), ElementsAre("218 from 1", "up 2 Zone", "10 from 2"));
        for (std::int32_t type = 0; type < 14; ++type)
            manager.SendToSrv(ZoneScript::kZoneServerId, Request(933, 8, {{4, type}}));
        if (GetParam() == ZoneCut::Play) {
            Await(19);
            manager.SendToSrv(ZoneScript::kZoneServerId, Request(45, 4));
        }
    }
    AwaitLogout();
    EXPECT_TRUE(received[12].empty() == (GetParam() != ZoneCut::Play));
    EXPECT_FALSE(zone->IsInWorld());

    received.clear();
    LogIn();
    ListCharacters();
    EnterWorld();
    for (int i = 0; i < 80; ++i)
        Step(100);
    EXPECT_TRUE(zone->IsInWorld());
    EXPECT_EQ(std::ranges::count(events, "logout"), 0);
}

INSTANTIATE_TEST_SUITE_P(AtEachPoint, ZoneCutTest, testing::Values(ZoneCut::Login, ZoneCut::Loading, ZoneCut::Play));

} // namespace
