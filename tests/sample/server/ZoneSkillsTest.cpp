#include "sample/server/ZoneTestFixture.h"

#include "sample/gamedata/SampleGameData.h"
#include "support/Hex.h"
#include "util/BlockPacking.h"

#include <algorithm>
#include <cstring>

using namespace zone_test;
namespace id = sample::id;

namespace {

constexpr std::size_t kStore = 4 + 9920 + 4;
constexpr std::int32_t kPlayer = ZoneScript::kPlayerGItemId;
constexpr std::int32_t kWolf = ZoneScript::kFighterGItemId;
constexpr std::int32_t kPartner = ZoneScript::kPartnerGItemId;

/// What the skills and the duel send, heard apart from the zone's entry.
constexpr auto kQuiet = {8,   452, 602, 603, 604,  605,  606,  608,  610,  612,
                         613, 616, 617, 620, 1901, 1903, 1904, 1905, 1906, 1908};

ByteBuffer Word(std::int32_t value)
{
    ByteBuffer bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

ByteBuffer Float(float value)
{
    ByteBuffer bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

ByteBuffer Join(std::initializer_list<ByteBuffer> parts)
{
    ByteBuffer joined;
    for (const ByteBuffer& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

class ZoneSkillsTest : public ZoneScriptTest {
protected:
    void SetUp() override { Enter(); }

    void Enter()
    {
        sample::ZoneOptions options;
        options.sparring = true;
        Start(std::move(options), kQuiet);
        LogIn();
        ListCharacters();
        EnterWorld(kZoneUnits + 1);
        role = received[12].back();
        received.erase(12);
        events.clear();
    }

    void Cast(std::int32_t magic, std::int32_t target, std::initializer_list<std::pair<int, std::size_t>> awaited)
    {
        Ask(Request(600, 20, {{4, kPlayer}, {8, magic}, {12, target}, {16, 0}}), awaited);
    }

    /// Until the zone has answered everything sent before: a request for client data is always answered, in turn.
    void Settle()
    {
        const std::size_t answered = received[935].size();
        Ask(Request(933, 8, {{4, 0}}), {{935, answered + 1}});
    }

    /// What the client has heard since `from` in `order`, of these ids.
    std::vector<int> HeardSince(std::size_t from, std::initializer_list<int> ids) const
    {
        std::vector<int> heard;
        for (std::size_t i = from; i < order.size(); ++i)
            if (std::ranges::find(ids, order[i]) != ids.end())
                heard.push_back(order[i]);
        return heard;
    }

    sample::ZoneUnit& Unit(std::int32_t gItemId) { return *zone->FindUnit(gItemId); }

    ByteBuffer role;
};

TEST_F(ZoneSkillsTest, TheEntryGivesTheClassConstantsTheSkillLevelsTheTrainingPointsAndTheSparringPartner)
{
    ASSERT_EQ(received[8].size(), 1u);
    EXPECT_EQ(received[8].back(), Hex("08000000 B0000900 00000000 0000803F"));
    // The warrior's record: level 2, its Slash a quarter into its second level, Mend at its first, 500 of 2000 TP.
    const std::size_t warrior = kStore + 4 + 1060 * sample::kWarriorClass;
    EXPECT_EQ(WordAt(role, warrior + 28), 2);
    EXPECT_EQ(WordAt(role, warrior + 8), 500);
    EXPECT_EQ(WordAt(role, warrior + 4), 2000);
    EXPECT_EQ(FloatAt(role, warrior + 60 + 4 * 200), 1.25f);
    EXPECT_EQ(FloatAt(role, warrior + 60), 1.0f);
    // The partner is a player, by his own name, of the camp that the folk may fight in duels.
    const ByteBuffer& partner = received[20].back();
    EXPECT_EQ(WordAt(partner, 4), kPartner);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(partner.data() + 16)), "Sparring Partner");
    EXPECT_EQ(WordAt(partner, 88), 2);
    EXPECT_EQ(WordAt(partner, 104), sample::kWarriorClass);
    EXPECT_EQ(WordAt(partner, 216), sample::camp::kSparring);
    EXPECT_GE(WordAt(partner, 208), 0);
    EXPECT_EQ(partner[156], 0);
}

TEST_F(ZoneSkillsTest, AFireballTakesTwoSecondsHurtsTheWolfAndTheWolfBitesWithABleed)
{
    // Within the reach of blows, the wolf bites back.
    StandBy(kWolf, 29.0f);
    const sample::ZoneUnit wolf = Unit(kWolf);
    Cast(id::kFireball, kWolf, {{604, 1}, {602, 1}, {620, 1}});
    EXPECT_EQ(received[604].back(), Hex("5C020000 00000000 00000000 00000000 01 000000 00000000"));
    EXPECT_EQ(received[602].back(), Join({Hex("5A020000 89130100 71170000 127A0700"), Float(wolf.x), Float(wolf.y),
                                          Float(wolf.z), Hex("01000000 D0070000")}));
    EXPECT_EQ(received[620].back(), Hex("6C020000 127A0700 03000000 01000000"));
    EXPECT_TRUE(received[603].empty()) << "the cast takes its time";

    const std::size_t from = order.size();
    AwaitPackets(612);
    EXPECT_EQ(HeardSince(from, {603, 616, 605, 612}), (std::vector<int>{603, 616, 605, 612}));
    EXPECT_EQ(received[603].back(), Hex("5B020000 01000000"));
    EXPECT_EQ(received[616].back(), Hex("68020000 01000000 01000000 71170000"));
    EXPECT_EQ(received[605].back(),
              Hex("5D020000 22A10700 00000000 01000000 01000000 71170000 01000000 0000C8C1 0000C8C1"));
    AwaitPackets(425, 2);
    EXPECT_EQ(received[425][0], Hex("A9010000 71170000 AF000000 64000000 00000000 00000000"));
    EXPECT_EQ(Unit(kWolf).hp, wolf.hp - 25);
    EXPECT_EQ(received[612].back(), Hex("64020000 89130100 71170000 25A10700 0A000000 01000000"));

    // A second one while the first cools down is refused, and so is a Fireball at one who does not fight.
    Cast(id::kFireball, kWolf, {{604, 2}});
    EXPECT_EQ(received[604].back()[16], 0);
    zone->State().skills.readyMs.clear();
    Cast(id::kFireball, kWolf + 2, {{604, 3}});
    EXPECT_EQ(received[604].back()[16], 0);
    EXPECT_EQ(received[602].size(), 1u);
}

TEST_F(ZoneSkillsTest, AWolfStruckByAFireballFromBeyondItsReachBitesNothing)
{
    // From the place of arrival, and from just beyond the reach of blows, the Fireball hurts the wolf, and nothing
    // comes back: no bite, no bleed, the player whole.
    const sample::ZoneState& state = zone->State();
    for (const float apart : {0.0f, 31.0f}) {
        if (apart != 0.0f)
            StandBy(kWolf, apart);
        const std::int32_t hp = Unit(kWolf).hp;
        const std::size_t from = order.size();
        const std::size_t blows = received[421].size();
        const std::size_t struck = received[605].size();
        zone->State().skills.readyMs.clear();
        Cast(id::kFireball, kWolf, {{605, struck + 1}});
        Settle();
        EXPECT_EQ(Unit(kWolf).hp, hp - 25) << apart;
        EXPECT_EQ(received[421].size(), blows) << apart;
        EXPECT_EQ(HeardSince(from, {612}), std::vector<int>{}) << apart;
        EXPECT_EQ(state.player.hp, state.player.maxHp) << apart;
        EXPECT_TRUE(std::ranges::none_of(state.skills.buffs, [](const sample::ZoneBuff& buff) {
            return buff.magicId == id::kBleedBuff;
        })) << apart;
    }
}

TEST_F(ZoneSkillsTest, AWolfKilledByAFireballLiesAsLongAsOneKilledByBlows)
{
    // The corpse, and the loot window on it, last the zone's corpse time whatever the kill was made with.
    Unit(kWolf).hp = 20;
    Cast(id::kFireball, kWolf, {{604, 1}});
    AwaitPackets(605);
    const sample::ZoneState& state = zone->State();
    ASSERT_TRUE(Unit(kWolf).dead);
    const auto left = static_cast<std::int32_t>(Unit(kWolf).removeCorpseMs - state.nowMs);
    EXPECT_GT(left, static_cast<std::int32_t>(state.options.corpseMs) - 1000);
    EXPECT_LE(left, static_cast<std::int32_t>(state.options.corpseMs));
}

TEST_F(ZoneSkillsTest, ACancelledCastIsInterruptedAndNeverLands)
{
    Cast(id::kFireball, kWolf, {{602, 1}});
    Ask(Request(627, 4), {{608, 1}});
    EXPECT_EQ(received[608].back(), Hex("60020000 89130100 01000000"));
    EXPECT_FALSE(zone->State().skills.cast);
    const std::int32_t hp = Unit(kWolf).hp;
    Step(2100);
    Step(10);
    EXPECT_TRUE(received[603].empty());
    EXPECT_TRUE(received[605].empty());
    EXPECT_EQ(Unit(kWolf).hp, hp);
    // With nothing under way a cancel is not answered.
    Ask(Request(627, 4), {});
    Settle();
    EXPECT_EQ(received[608].size(), 1u);
}

TEST_F(ZoneSkillsTest, MendHealsAtOnceWithABuffThatAGiveUpOrItsTimeEnds)
{
    zone->State().player.hp = 100;
    const std::size_t from = order.size();
    // Whatever is targeted, Mend is the caster's.
    Cast(id::kMend, kWolf, {{604, 1}, {617, 1}, {605, 1}, {606, 1}});
    EXPECT_EQ(HeardSince(from, {604, 617, 605, 606, 616}), (std::vector<int>{604, 617, 605, 606}));
    const sample::ZoneUnit& player = zone->State().player;
    EXPECT_EQ(received[617].back(), Join({Hex("69020000 89130100 89130100 137A0700 01000000"), Float(player.x),
                                          Float(player.y), Float(player.z)}));
    EXPECT_EQ(received[605].back(),
              Hex("5D020000 23A10700 00000000 01000000 01000000 89130100 01000000 0000F041 0000F041"));
    EXPECT_EQ(received[606].back(), Hex("5E020000 24A10700 01000000 01000000 89130100 1E000000 00000000 01000000"));
    EXPECT_EQ(player.hp, 130);

    // A buff that is not the player's, or that does harm, is not given up.
    Ask(Request(615, 8, {{4, id::kBleedBuff}}), {});
    Ask(Request(615, 8, {{4, id::kMendingBuff}}), {{613, 1}});
    EXPECT_EQ(received[613].back(), Hex("65020000 89130100 24A10700 89130100"));
    Ask(Request(615, 8, {{4, id::kMendingBuff}}), {});
    Settle();
    EXPECT_EQ(received[613].size(), 1u);

    // Left alone, the buff ends when its thirty seconds are up.
    zone->State().skills.readyMs.clear();
    Cast(id::kMend, kPlayer, {{606, 2}});
    zone->State().skills.buffs.back().endsMs = zone->State().nowMs;
    AwaitPackets(613, 2);
    EXPECT_EQ(received[613].back(), Hex("65020000 89130100 24A10700 89130100"));
    EXPECT_TRUE(zone->State().skills.buffs.empty());

    // At its second level Mend heals five more.
    for (auto& [job, levels] : zone->State().skills.levels)
        levels[0] = 2.0f;
    zone->State().skills.readyMs.clear();
    zone->State().player.hp = 100;
    Cast(id::kMend, kPlayer, {{606, 3}});
    EXPECT_EQ(zone->State().player.hp, 135);
}

TEST_F(ZoneSkillsTest, MendingHealsFourEveryThreeSecondsWhileItLastsAndNoMore)
{
    sample::ZoneState& state = zone->State();
    state.player.hp = 100;
    Cast(id::kMend, kPlayer, {{606, 1}});
    ASSERT_EQ(state.player.hp, 130);
    // Not before its first interval is over, then 4 at each; ten ticks in its thirty seconds. The client only reports
    // a tick, so each one tells it the player's health.
    const std::size_t vitals = received[425].size();
    Step(2900);
    EXPECT_EQ(state.player.hp, 130);
    Step(100);
    EXPECT_EQ(state.player.hp, 134);
    AwaitPackets(425, vitals + 1);
    EXPECT_EQ(received[425].back(), Hex("A9010000 89130100 86000000 64000000 00000000 00000000"));
    for (int second = 4; second <= 32; ++second)
        Step(1000);
    EXPECT_EQ(state.player.hp, 170);
    EXPECT_TRUE(state.skills.buffs.empty());
    Settle();
    ASSERT_EQ(received[425].size(), vitals + 10);
    EXPECT_EQ(WordAt(received[425].back(), 8), 170);

    // A tick heals no higher than the most, and a buff given up ticks no more.
    state.skills.readyMs.clear();
    state.player.hp = state.player.maxHp - 32;
    Cast(id::kMend, kPlayer, {{606, 2}});
    Step(3000);
    EXPECT_EQ(state.player.hp, state.player.maxHp);
    state.player.hp = 100;
    Ask(Request(615, 8, {{4, id::kMendingBuff}}), {{613, 2}});
    Step(6000);
    EXPECT_EQ(state.player.hp, 100);
}

TEST_F(ZoneSkillsTest, TrainingPointsRaiseASkillUpToThePlayersLevel)
{
    const std::size_t from = order.size();
    // Slash from 1.25 to 2 costs three quarters of the 40 points of the second level: role value 9400 (0x24B8), the
    // level of the skill at place 200, and then the points left.
    Ask(Request(609, 12, {{4, id::kSlash}, {8, 200}}), {{610, 1}});
    EXPECT_EQ(HeardSince(from, {452, 610}), (std::vector<int>{452, 452, 610}));
    EXPECT_EQ(received[452][0], Hex("C4010000 B8240000 0000000000000040"));
    EXPECT_EQ(received[452][1], Hex("C4010000 1F000000 0000000000607D40"));
    EXPECT_EQ(received[610].back(), Hex("62020000 00000000 00000000 00000000"));

    // Level 3 is above the player's; a skill at a place that is not its own, or unknown, changes nothing.
    for (const auto& [magic, place] : {std::pair(id::kSlash, 200), std::pair(id::kFireball, 200),
                                       std::pair(id::kSlash, 0), std::pair(id::kMend, 7), std::pair(id::kMend, -1)})
        Ask(Request(609, 12, {{4, magic}, {8, place}}), {});
    Settle();
    EXPECT_EQ(received[610].size(), 1u);
    EXPECT_EQ(zone->State().skills.tp, 470u);

    // With fewer points than the level costs, they go part of the way.
    zone->State().skills.tp = 10;
    Ask(Request(609, 12, {{4, id::kMend}, {8, 0}}), {{610, 2}});
    EXPECT_EQ(received[452][2], Join({Hex("C4010000 F0230000"), [] {
                                          ByteBuffer bytes(8);
                                          const double level = 1.0f + 10.0f / 40.0f;
                                          std::memcpy(bytes.data(), &level, 8);
                                          return bytes;
                                      }()}));
    EXPECT_EQ(zone->State().skills.tp, 0u);
}

TEST_F(ZoneSkillsTest, ADuelWithThePartnerCountsInFightsAndEndsWhenHeIsDownToAFifth)
{
    sample::ZoneUnit& partner = Unit(kPartner);
    EXPECT_FALSE(partner.fights) << "not before the duel";
    Ask(Request(1900, 8, {{4, kPartner}}), {{1903, 1}, {1904, 1}});
    EXPECT_EQ(received[1903].back(), Hex("6F070000 8A130100 01"));
    const sample::ZoneUnit& player = zone->State().player;
    const ByteBuffer& ready = received[1904].back();
    EXPECT_EQ(ready.size(), 40u);
    EXPECT_EQ(ByteBuffer(ready.begin(), ready.begin() + 20), Hex("70070000 00000000 00000000 00000000 00000000"));
    EXPECT_EQ(WordAt(ready, 20), static_cast<std::int32_t>(std::lround(player.x)));
    EXPECT_EQ(WordAt(ready, 28), static_cast<std::int32_t>(std::lround(player.z)));
    EXPECT_EQ(WordAt(ready, 32), 150);
    // A second challenge while one stands is not answered.
    Ask(Request(1900, 8, {{4, kPartner}}), {});
    AwaitPackets(1905);
    EXPECT_EQ(received[1905].back(), Hex("71070000 00000000"));
    EXPECT_EQ(received[1903].size(), 1u);
    EXPECT_TRUE(Unit(kPartner).fights);

    // He strikes the player from afar; a Fireball brings him down to a fifth, where he yields without falling.
    AwaitPackets(421);
    EXPECT_EQ(WordAt(received[421].back(), 4), kPartner);
    Unit(kPartner).hp = 60;
    Cast(id::kFireball, kPartner, {{602, 1}});
    AwaitPackets(1906);
    EXPECT_EQ(received[1906].back(), Hex("72070000 89130100 8A130100 00"));
    EXPECT_FALSE(Unit(kPartner).dead);
    EXPECT_FALSE(Unit(kPartner).fights);
    EXPECT_EQ(Unit(kPartner).hp, 200);
    EXPECT_EQ(zone->State().duel.phase, sample::ZoneDuel::Phase::None);
}

TEST_F(ZoneSkillsTest, ThePartnerChallengesOnceAndADeclineOrAGiveUpEndsIt)
{
    EXPECT_TRUE(zone->State().duel.challengeMs);
    zone->State().duel.challengeMs = zone->State().nowMs;
    AwaitPackets(1901);
    EXPECT_EQ(received[1901].back(), Hex("6D070000 8A130100 00000000"));
    // The answer for another challenger is not his; a decline ends his challenge.
    Ask(Request(1902, 12, {{4, kWolf}, {8, 1}}), {});
    Ask(Request(1902, 12, {{4, kPartner}, {8, 0}}), {});
    Settle();
    EXPECT_TRUE(received[1904].empty());
    EXPECT_FALSE(zone->State().duel.challenged);
    Ask(Request(1902, 12, {{4, kPartner}, {8, 1}}), {});
    Settle();
    EXPECT_TRUE(received[1904].empty()) << "an answer after the decline is late";

    // Once more, accepted, then given up by the player.
    zone->State().duel.challengeMs = zone->State().nowMs;
    AwaitPackets(1901, 2);
    Ask(Request(1902, 12, {{4, kPartner}, {8, 1}}), {{1904, 1}});
    Ask(Request(1907, 4), {{1908, 1}});
    EXPECT_EQ(received[1908].back(), Hex("74070000"));
    EXPECT_EQ(zone->State().duel.phase, sample::ZoneDuel::Phase::None);
    Ask(Request(1907, 4), {});
    Step(3100);
    Step(10);
    EXPECT_TRUE(received[1905].empty());
    EXPECT_EQ(received[1908].size(), 1u);
}

TEST_F(ZoneSkillsTest, ThePartnerDoesNotChallengeAgainAtTheNextArrivalsAfterADecline)
{
    zone->State().duel.challengeMs = zone->State().nowMs;
    AwaitPackets(1901);
    Ask(Request(1902, 12, {{4, kPartner}, {8, 0}}), {});
    Settle();
    // The player arrives again, as it does after each move into another place of the zone: he stands there again
    // and asks nothing more.
    zone->State().arrivedMs.reset();
    received.erase(20);
    Ask(Request(45, 4), {{20, kZoneUnits + 1}});
    ASSERT_NE(zone->FindUnit(kPartner), nullptr);
    EXPECT_FALSE(zone->State().duel.challengeMs);
    EXPECT_EQ(received[1901].size(), 1u);
}

/// A piece of a client data upload.
ByteBuffer Upload(std::int32_t type, std::int32_t index, ByteView piece)
{
    ByteBuffer packet = Request(936, 16 + 1024, {{4, type}, {8, index}, {12, static_cast<std::int32_t>(piece.size())}});
    std::ranges::copy(piece, packet.begin() + 16);
    return packet;
}

TEST_F(ZoneSkillsTest, TheClientsDataIsStoredPieceByPieceAndGivenBackOnlyToItsCharacter)
{
    // A new account keeps the interface's data on the server: its settings say so.
    const ByteBuffer& settings = received[935][1];
    ASSERT_GE(settings.size(), 12u + 8);
    EXPECT_EQ(WordAt(settings, 4), 1);
    ASSERT_EQ(static_cast<std::size_t>(WordAt(settings, 8)), settings.size() - 12);
    EXPECT_EQ(WordAt(settings, static_cast<std::size_t>(settings.size()) - 8), 16);
    EXPECT_EQ(WordAt(settings, static_cast<std::size_t>(settings.size()) - 4), 0x1011);
    ByteBuffer record(16);
    const auto unpacked = UnpackBuffer(ByteView(settings).subspan(12, settings.size() - 20), record);
    ASSERT_EQ(unpacked, 16u);
    EXPECT_EQ(ByteBuffer(record.begin(), record.begin() + 4), Hex("D7 7C 55 04"));

    ByteBuffer blob(1124);
    for (std::size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<std::uint8_t>(i * 7);
    Ask(Upload(2, 0, ByteView(blob).first(1024)), {});
    Ask(Upload(2, 1, ByteView(blob).subspan(1024)), {});
    // A piece out of its place loses the blob it belonged to; one that claims more than it holds is dropped.
    Ask(Upload(3, 1, ByteView(blob).first(10)), {});
    ByteBuffer tooLong = Upload(8, 0, ByteView(blob).first(10));
    std::int32_t claimed = 2000;
    std::memcpy(tooLong.data() + 12, &claimed, 4);
    Ask(tooLong, {});
    Ask(Request(933, 8, {{4, 2}}), {{935, 15}});
    EXPECT_EQ(received[935].back(), Join({Hex("A7030000 02000000 64040000"), blob}));
    for (const std::int32_t type : {3, 8}) {
        Ask(Request(933, 8, {{4, type}}), {{935, received[935].size() + 1}});
        EXPECT_EQ(received[935].back(), Join({Hex("A7030000"), Word(type), Hex("00000000")})) << type;
    }
    // A new first piece starts the blob afresh.
    Ask(Upload(2, 0, ByteView(blob).first(3)), {});
    Ask(Request(933, 8, {{4, 2}}), {{935, received[935].size() + 1}});
    EXPECT_EQ(received[935].back(),
              Join({Hex("A7030000 02000000 03000000"), ByteBuffer(blob.begin(), blob.begin() + 3)}));
    EXPECT_EQ(zone->State().clientData.size(), 1u);
    EXPECT_EQ(zone->State().clientData.begin()->first, 101) << "kept for the character that entered";
}

} // namespace

namespace {

// The Quake aimed at a place: by the wolf it strikes him; beyond its reach of 300, or while it cools down, the zone
// refuses it and nothing is struck.
TEST_F(ZoneSkillsTest, TheQuakeStrikesNearItsPlaceOnlyInReachAndNotWhileItCoolsDown)
{
    const sample::ZoneUnit& player = zone->State().player;
    const sample::ZoneUnit& wolf = *zone->FindUnit(kWolf);
    const std::int32_t whole = wolf.hp;
    const auto quake = [&](float x, float z) {
        const std::size_t before = received[604].size();
        Ask(Join({Word(3206), Word(id::kQuake), Word(0), Float(x), Float(wolf.y), Float(z)}), {{604, before + 1}});
        return received[604].back()[16] == 1;
    };
    struct Case {
        const char* what;
        float x, z;
        bool accepted;
    };
    const float awayX = player.x + (player.x < wolf.x ? -1.0f : 1.0f) * 320.0f;
    const Case cases[] = {
        {"out of reach", awayX, player.z, false},
        {"by the wolf", wolf.x + 10.0f, wolf.z, true},
        {"while it cools down", wolf.x, wolf.z, false},
    };
    std::int32_t hp = whole;
    for (const Case& c : cases) {
        EXPECT_EQ(quake(c.x, c.z), c.accepted) << c.what;
        if (c.accepted)
            EXPECT_LT(wolf.hp, hp) << c.what;
        else
            EXPECT_EQ(wolf.hp, hp) << c.what;
        hp = wolf.hp;
    }
    // Once cooled down it goes off again.
    Step(3100);
    EXPECT_TRUE(quake(wolf.x, wolf.z));
    EXPECT_LT(wolf.hp, hp);
}

} // namespace
