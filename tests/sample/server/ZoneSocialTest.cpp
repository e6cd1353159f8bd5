#include "sample/server/ZoneTestFixture.h"

#include "game/packets/battleground/BGGuildWarPackets.h"
#include "game/packets/battleground/BattleGroundPackets.h"
#include "game/packets/combat/AttackPackets.h"
#include "game/packets/combat/PKPackets.h"
#include "game/packets/commerce/TradePackets.h"
#include "game/packets/housing/GuildHousesPackets.h"
#include "game/packets/social/BillboardPackets.h"
#include "game/packets/social/ChannelPackets.h"
#include "game/packets/social/FriendListPackets.h"
#include "game/packets/social/GuildPackets.h"
#include "game/packets/social/PartyPackets.h"
#include "game/packets/social/TalkPackets.h"
#include "game/packets/world/MovePackets.h"
#include "game/packets/world/OtherPackets.h"
#include "gamedata/role/SocialBlock.h"
#include "sample/gamedata/SampleAppearance.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ZoneGround.h"
#include "sample/world/SampleZone.h"
#include "util/BlockPacking.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <tuple>

using namespace zone_test;

namespace {

std::string NameIn(const char* field, std::size_t size)
{
    return {field, strnlen(field, size)};
}

/// Alda, the chat server and the guild, with the player in the world at the place of arrival.
class ZoneSocialTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        sample::ZoneOptions options;
        options.social = true;
        options.awayWhisper = true;
        Start(std::move(options), {50,   60,   63,   64,   111,  113,  115,  117,  119,  124,  126,  133,  134,  150,
                                   161,  669,  801,  806,  807,  808,  809,  815,  817,  819,  829,  831,  832,  837,
                                   888,  953,  954,  959,  1403, 1405, 1407, 1410, 1418, 1422, 1425, 1427, 1486, 1498,
                                   1499, 1429, 1430, 1438, 1440, 1443, 1447, 1451, 1469, 1470, 1472, 1480, 1495, 1510,
                                   1512, 1521, 1522, 1532, 1533, 1811, 1814, 2404, 2405, 2406, 2415, 2422, 2430});
        LogIn();
        ListCharacters();
        // The social data comes with the arrival, the guilds after it.
        EnterWorldWithTheChatServer();
        AwaitPackets(119);
        AwaitPackets(959);
        AwaitPackets(50, 3);
        events.clear();
    }

    /// The guilds that the zone says the units of the view wear, by their GItemIDs, after the player arrives again,
    /// as it does after each move into another place.
    std::map<std::int32_t, std::int32_t> GuildsWornOnArrival(std::size_t count)
    {
        zone->State().arrivedMs.reset();
        received.erase(50);
        Ask(Request(45, 4), {{50, count}});
        std::map<std::int32_t, std::int32_t> worn;
        for (const ByteBuffer& packet : received[50])
            worn[WordAt(packet, 4)] = WordAt(packet, 8);
        return worn;
    }

    void SendChat(const ByteBuffer& request, std::initializer_list<std::pair<int, std::size_t>> awaited)
    {
        manager.SendToSrv(ZoneScript::kChatServerId, request);
        for (const auto& [packetId, count] : awaited)
            AwaitPackets(packetId, count);
    }

    template <class Record>
    static ByteBuffer Named(const char* name, std::size_t offset = 4)
    {
        auto record = New<Record>();
        ByteBuffer bytes = Bytes(record);
        std::memcpy(bytes.data() + offset, name, std::strlen(name));
        return bytes;
    }

    static ByteBuffer Kick(const char* name, std::int32_t partyId)
    {
        ByteBuffer kick = Named<PG_Party_CtoL_KickMember>(name);
        std::memcpy(kick.data() + 68, &partyId, 4);
        return kick;
    }

    static ByteBuffer Relay(const char* target, std::int32_t kind, std::uint16_t size)
    {
        ByteBuffer relay = Named<PG_Channel_CtoL_CliToCliMessage>(target);
        std::memcpy(relay.data() + 68, &size, 2);
        std::memcpy(relay.data() + 70, &kind, 4);
        return relay;
    }

    sample::ZoneSocial& Social() { return zone->State().social; }

    /// The text of the zone's system line of that number, counted from 0.
    std::string SystemText(std::size_t index)
    {
        const ByteBuffer& packet = received[PG_Talk_LtoC_SystemMessage::kPGId].at(index);
        return {reinterpret_cast<const char*>(packet.data()) + sizeof(PG_Talk_LtoC_SystemMessage)};
    }
};

/// The party's rule as the leader asks for it.
ByteBuffer LootRule(std::int32_t method, const char* assigner, std::int32_t threshold)
{
    auto request = New<PG_Party_CtoL_SetPartyInfo>();
    request.info.PartyID = 1;
    // The client sends the party's whole record back, the leader in it.
    std::memcpy(request.info.LeaderName, "Aria", 4);
    std::memcpy(request.info.AssignerName, assigner, std::strlen(assigner));
    request.info.LootMethod = method;
    request.info.LootThreshold = threshold;
    return Bytes(request);
}

ByteBuffer LootChoice(std::int32_t lootId, LootChoice choice, std::int32_t value)
{
    auto request = New<PG_Party_CtoL_LootChoice>();
    request.lootId = lootId;
    request.choice = static_cast<std::int32_t>(choice);
    request.value = value;
    return Bytes(request);
}

TEST_F(ZoneSocialTest, ThePartysLootIsRolledForOrHandedOutByTheMasterOnly)
{
    SendChat(Named<PG_Party_CtoL_Invite>("Alda"), {{806, 1}, {807, 2}});

    // A looter outside the party or a rule that is none leaves the rule as it stood, and says so.
    SendChat(LootRule(1, "Nobody", 2), {{806, 2}});
    SendChat(LootRule(7, "", 1), {{806, 3}});
    for (std::size_t answer : {1u, 2u}) {
        EXPECT_EQ(Read<PG_Party_LtoC_PartyBaseInfo>(received[806][answer]).info.LootMethod, 2);
        EXPECT_EQ(Read<PG_Party_LtoC_PartyBaseInfo>(received[806][answer]).info.LootThreshold, 1);
    }
    SendChat(LootRule(1, "Aria", 2), {{806, 4}});
    const auto rule = Read<PG_Party_LtoC_PartyBaseInfo>(received[806][3]);
    EXPECT_EQ(rule.info.LootMethod, 1);
    EXPECT_EQ(rule.info.LootThreshold, 2);
    EXPECT_EQ(NameIn(rule.info.AssignerName, 32), "Aria");
    EXPECT_EQ(NameIn(rule.info.LeaderName, 32), "Aria");

    // The wolf falls: the common fang is rolled for, the rare charm waits for the master; both may go to either.
    zone->Killed(*zone->FindUnit(ZoneScript::kFighterGItemId));
    AwaitPackets(815, 2);
    const auto fang = Read<PG_Party_LtoC_LootItem>(received[815][0]);
    const auto charm = Read<PG_Party_LtoC_LootItem>(received[815][1]);
    EXPECT_EQ(fang.item.ObjID, sample::id::kWolfFang);
    EXPECT_EQ(fang.kind, 0);
    EXPECT_EQ(charm.item.ObjID, sample::id::kMoonCharm);
    EXPECT_EQ(charm.kind, 1);
    EXPECT_EQ(charm.candidateCount, 2);
    EXPECT_EQ(charm.candidates[0], 101);
    EXPECT_EQ(charm.candidates[1], ZoneScript::kAldaDbid);

    // Handing out what is rolled for, rolling for what the master hands out, handing out to a stranger or naming
    // no item is not answered.
    SendChat(LootChoice(fang.lootId, LootChoice::Assign, 101), {});
    SendChat(LootChoice(charm.lootId, LootChoice::Roll, -1), {});
    SendChat(LootChoice(charm.lootId, LootChoice::Assign, 999), {});
    SendChat(LootChoice(77, LootChoice::Greed, -1), {});

    // The player's need beats Alda's greed, whatever the dice: both rolls are told, and the fang goes into the bag's
    // first free place.
    SendChat(LootChoice(fang.lootId, LootChoice::Roll, -1), {{819, 1}});
    ASSERT_EQ(received[817].size(), 2u);
    EXPECT_EQ(Read<PG_Party_LtoC_LootRoll>(received[817][0]).DBID, 101);
    EXPECT_GE(Read<PG_Party_LtoC_LootRoll>(received[817][0]).value, 100) << "a need";
    EXPECT_LE(Read<PG_Party_LtoC_LootRoll>(received[817][0]).value, 199);
    EXPECT_EQ(Read<PG_Party_LtoC_LootRoll>(received[817][1]).DBID, ZoneScript::kAldaDbid);
    EXPECT_GE(Read<PG_Party_LtoC_LootRoll>(received[817][1]).value, 0) << "Alda's greed";
    EXPECT_LE(Read<PG_Party_LtoC_LootRoll>(received[817][1]).value, 99);
    const auto won = Read<PG_Party_LtoC_GetItem>(received[819][0]);
    EXPECT_EQ(won.DBID, 101);
    EXPECT_EQ(won.lootId, fang.lootId);
    EXPECT_EQ(zone->State().items.body[68].ObjID, sample::id::kWolfFang);
    EXPECT_TRUE(std::ranges::any_of(received[161], [](const ByteBuffer& line) {
        return line.size() > 20 && std::string(reinterpret_cast<const char*>(line.data()) + 20) == "You get Wolf Fang.";
    })) << "the winner is told what it got";

    // The master gives the charm to Alda; it is nobody's to roll for or give again.
    SendChat(LootChoice(charm.lootId, LootChoice::Assign, ZoneScript::kAldaDbid), {{819, 2}});
    EXPECT_EQ(Read<PG_Party_LtoC_GetItem>(received[819][1]).DBID, ZoneScript::kAldaDbid);
    EXPECT_EQ(Read<PG_Party_LtoC_GetItem>(received[819][1]).item.ObjID, sample::id::kMoonCharm);
    EXPECT_TRUE(zone->State().partyLoot.shares.empty());
    SendChat(LootChoice(charm.lootId, LootChoice::Assign, 101), {});
    SendChat(LootRule(2, "", 1), {{806, 5}});
    EXPECT_EQ(received[819].size(), 2u);
    EXPECT_EQ(received[817].size(), 2u);
}

/// The party's record as the leader sends it back with a change: the kind, the leader and the instances' level.
ByteBuffer PartyRecord(std::int32_t type, const char* leader, std::int16_t level)
{
    auto request = New<PG_Party_CtoL_SetPartyInfo>();
    request.info.PartyID = 1;
    request.info.PartyType = type;
    std::memcpy(request.info.LeaderName, leader, std::strlen(leader));
    request.info.LootMethod = static_cast<std::int32_t>(LootMethod::Alternate);
    request.info.LootThreshold = 1;
    request.info.InstanceLevel = level;
    return Bytes(request);
}

TEST_F(ZoneSocialTest, TheLeaderRunsTheRaidAndHandsTheLeadToAlda)
{
    const std::int32_t player = zone->State().currentKey;
    SendChat(Named<PG_Party_CtoL_Invite>("Alda"), {{806, 1}, {807, 2}});
    const auto base = [&](std::size_t index) {
        return Read<PG_Party_LtoC_PartyBaseInfo>(received[806].at(index)).info;
    };
    // The two places and roles that the last 809s gave, the player's first.
    const auto places = [&] {
        const auto& fixed = received[809];
        const auto first = Read<PG_Party_LtoC_FixMember>(fixed.at(fixed.size() - 2)).info;
        const auto second = Read<PG_Party_LtoC_FixMember>(fixed.back()).info;
        EXPECT_EQ(first.DBID, player);
        EXPECT_EQ(second.DBID, ZoneScript::kAldaDbid);
        return std::tuple{first.raidPosition, second.raidPosition, int{second.raidFlags}};
    };
    const auto roles = [](std::int32_t dbid, std::int32_t flags) {
        auto request = New<PG_Party_CtoL_SetRaidMemberFlags>();
        request.DBID = dbid;
        request.flags = flags;
        return Bytes(request);
    };
    const auto move = [](std::int32_t moved, std::int32_t target, std::int32_t to, std::int32_t from) {
        auto request = New<PG_Party_CtoL_MoveRaidMember>();
        request.movedDBID = moved;
        request.targetDBID = target;
        request.targetPosition = to;
        request.sourcePosition = from;
        return Bytes(request);
    };

    // A raid, which does not become a party again; a level beyond hard is refused.
    SendChat(PartyRecord(1, "Aria", 0), {{806, 2}});
    EXPECT_EQ(base(1).PartyType, 1);
    SendChat(PartyRecord(0, "Aria", 0), {{806, 3}});
    EXPECT_EQ(base(2).PartyType, 1);
    SendChat(PartyRecord(1, "Aria", 3), {{806, 4}});
    EXPECT_EQ(base(3).InstanceLevel, 0);
    SendChat(PartyRecord(1, "Aria", 2), {{806, 5}});
    EXPECT_EQ(base(4).InstanceLevel, 2);

    // Roles: a main tank who attacks too, or a flag that is none, is refused; then Alda tanks.
    SendChat(roles(ZoneScript::kAldaDbid, kRaidMainTank | kRaidMainAttacker), {{809, 2}});
    EXPECT_EQ(places(), std::tuple(0, 1, 0));
    SendChat(roles(ZoneScript::kAldaDbid, 0x40), {{809, 4}});
    EXPECT_EQ(places(), std::tuple(0, 1, 0));
    SendChat(roles(ZoneScript::kAldaDbid, kRaidMainTank), {{809, 6}});
    EXPECT_EQ(places(), std::tuple(0, 1, int{kRaidMainTank}));

    // Moves: to an empty place; one that names the places wrong or a place beyond the raid changes nothing; to the
    // player's place they change places.
    SendChat(move(ZoneScript::kAldaDbid, -1, 6, 1), {{809, 8}});
    EXPECT_EQ(places(), std::tuple(0, 6, int{kRaidMainTank}));
    SendChat(move(ZoneScript::kAldaDbid, -1, 0, 6), {{809, 10}});
    EXPECT_EQ(places(), std::tuple(0, 6, int{kRaidMainTank}));
    SendChat(move(ZoneScript::kAldaDbid, -1, 36, 6), {{809, 12}});
    EXPECT_EQ(places(), std::tuple(0, 6, int{kRaidMainTank}));
    SendChat(move(ZoneScript::kAldaDbid, player, 0, 6), {{809, 14}});
    EXPECT_EQ(places(), std::tuple(6, 0, int{kRaidMainTank}));

    // The lead goes to Alda, who is the only other who may have it; after that the player runs nothing.
    SendChat(PartyRecord(1, "Brann", 2), {{806, 6}});
    EXPECT_EQ(NameIn(base(5).LeaderName, 32), "Aria");
    SendChat(PartyRecord(1, "Alda", 2), {{806, 7}});
    EXPECT_EQ(NameIn(base(6).LeaderName, 32), "Alda");
    EXPECT_EQ(base(6).InstanceLevel, 2);
    SendChat(PartyRecord(1, "Aria", 0), {{806, 8}});
    EXPECT_EQ(NameIn(base(7).LeaderName, 32), "Alda") << "a member takes no lead back";
    EXPECT_EQ(base(7).InstanceLevel, 2);

    // A new party starts as a party again.
    SendChat(Kick("Aria", 1), {{808, 1}});
    SendChat(Named<PG_Party_CtoL_Invite>("Alda"), {{806, 9}, {807, 4}});
    EXPECT_EQ(base(8).PartyType, 0);
    EXPECT_EQ(base(8).InstanceLevel, 0);
    EXPECT_EQ(Read<PG_Party_LtoC_AddMember>(received[807].back()).info.raidPosition, 1);
}

/// A chat room's request: its name and password in two 64-byte fields after the id.
template <class Record>
ByteBuffer RoomRequest(const char* name, const char* password)
{
    auto request = New<Record>();
    std::memcpy(request.name, name, std::strlen(name));
    std::memcpy(request.password, password, std::strlen(password));
    return Bytes(request);
}

/// A record that a text follows.
template <class Record>
Record Head(const ByteBuffer& bytes)
{
    Record record{};
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    return record;
}

TEST_F(ZoneSocialTest, ChatRoomsTakeTheRightPasswordAndEndWithTheirLastMember)
{
    const auto result = [&](int id, std::size_t index) { return received[id].at(index)[4]; };
    // Alda's room with a wrong password, and a room without a password, are refused.
    Send(RoomRequest<PG_Channel_CtoL_JoinChannel>("Lakeside", "trout"));
    AwaitPackets(113);
    EXPECT_EQ(result(113, 0), 0);
    Send(RoomRequest<PG_Channel_CtoL_CreateChannel>("Anglers", ""));
    AwaitPackets(111);
    EXPECT_EQ(result(111, 0), 0);

    // The player makes a room and owns it; only the owner locks it.
    Send(RoomRequest<PG_Channel_CtoL_CreateChannel>("Anglers", "rod"));
    AwaitPackets(111, 2);
    AwaitPackets(113, 2);
    EXPECT_EQ(result(111, 1), 1);
    const auto made = Head<PG_Channel_LtoC_JoinChannelResult>(received[113][1]);
    EXPECT_EQ(made.result, 1);
    EXPECT_EQ(NameIn(reinterpret_cast<const char*>(received[113][1].data()) + sizeof made, 64), "Aria") << "its owner";
    auto lock = New<PG_Channel_CtoL_SetChannelJoinDisabled>();
    lock.channelType = kPlayerChannelType;
    lock.channelId = made.channelId;
    lock.flag = 1;
    Send(Bytes(lock));
    AwaitPackets(126);
    EXPECT_EQ(received[126][0][12], 0) << "no longer open to others";

    // In Alda's room with the right password the player is not its owner and locks nothing; its members are listed.
    Send(RoomRequest<PG_Channel_CtoL_JoinChannel>("Lakeside", "fish"));
    AwaitPackets(113, 3);
    const auto lakeside = Head<PG_Channel_LtoC_JoinChannelResult>(received[113][2]);
    EXPECT_EQ(lakeside.result, 1);
    lock.channelId = lakeside.channelId;
    Send(Bytes(lock));
    AwaitPackets(PG_Talk_LtoC_SystemMessage::kPGId);
    EXPECT_EQ(SystemText(0), "Only the owner of the room may lock it.");
    auto list = New<PG_Channel_CtoL_ChannelPlayerList>();
    list.channelType = kPlayerChannelType;
    list.channelId = lakeside.channelId;
    Send(Bytes(list));
    AwaitPackets(124);
    const ByteBuffer& members = received[124][0];
    ASSERT_EQ(members.size(), 16u + 3 * 64);
    EXPECT_EQ(NameIn(reinterpret_cast<const char*>(members.data()) + 16 + 2 * 64, 64), "Aria");

    // Leaving the room that the player made with nobody else in it ends it: its name is free again.
    auto leave = New<PG_Channel_CtoL_LeaveChannel>();
    leave.channelId = made.channelId;
    leave.channelType = kPlayerChannelType;
    Send(Bytes(leave));
    AwaitPackets(115);
    EXPECT_EQ(result(115, 0), 1);
    EXPECT_TRUE(std::ranges::none_of(zone->State().chatRooms, [](const auto& room) { return room.name == "Anglers"; }));
    Send(RoomRequest<PG_Channel_CtoL_CreateChannel>("Anglers", "net"));
    AwaitPackets(111, 3);
    EXPECT_EQ(result(111, 2), 1);
}

TEST_F(ZoneSocialTest, GreymawKillsThePlayerWhomAldaOffersToRaiseAndTheVillageTakesBack)
{
    for (const int id : {PG_Move_LtoC_SetPos::kPGId, PG_Attack_LtoC_Resurrection::kPGId, 626})
        manager.RegOnSrvPacketFunction(
            id, [this, id](int, ByteView packet) { received[id].emplace_back(packet.begin(), packet.end()); });
    SendChat(Named<PG_Party_CtoL_Invite>("Alda"), {{806, 1}, {807, 2}});
    sample::ZoneUnit& player = zone->State().player;
    const sample::ZoneUnit* greymaw = zone->FindUnit(ZoneScript::kGreymawGItemId);
    ASSERT_NE(greymaw, nullptr);
    EXPECT_EQ(greymaw->bite, 45);

    // One bite of 45 takes the last 40 points: the death names Greymaw and gives the 90 seconds that the player may
    // lie, with no rise of its own allowed.
    player.hp = 40;
    StandBy(ZoneScript::kGreymawGItemId);
    Ask(Request(420, 8, {{4, ZoneScript::kGreymawGItemId}}), {{422, 1}});
    const ByteBuffer& dead = received[422].back();
    ASSERT_EQ(dead.size(), 44u);
    EXPECT_EQ(WordAt(dead, 0), 422);
    EXPECT_EQ(WordAt(dead, 4), ZoneScript::kPlayerGItemId);
    EXPECT_EQ(WordAt(dead, 8), ZoneScript::kGreymawGItemId);
    EXPECT_EQ(WordAt(dead, 32), ZoneScript::kGreymawGItemId);
    EXPECT_EQ(WordAt(dead, 36), 90);
    EXPECT_EQ(WordAt(dead, 40), 0);
    EXPECT_EQ(player.hp, 0);
    EXPECT_EQ(zone->State().attackTarget, 0) << "the fight is over";
    EXPECT_EQ(greymaw->hp, greymaw->maxHp) << "the winner is whole again";

    // Rising where it fell is refused until Alda, in the party, offers it three seconds later.
    const std::size_t lines = received[PG_Talk_LtoC_SystemMessage::kPGId].size();
    Ask(Request(424, 8, {{4, 1}}), {{PG_Talk_LtoC_SystemMessage::kPGId, lines + 1}});
    EXPECT_EQ(SystemText(lines), "No one has offered to raise you here.");
    EXPECT_TRUE(zone->State().death.dead);
    EXPECT_TRUE(received[626].empty());
    AwaitPackets(626);
    EXPECT_EQ(WordAt(received[626][0], 8), ZoneScript::kAldaGItemId);
    Ask(Request(424, 8, {{4, 1}}), {{PG_Attack_LtoC_Resurrection::kPGId, 1}});
    EXPECT_EQ(WordAt(received[PG_Attack_LtoC_Resurrection::kPGId][0], 4), ZoneScript::kPlayerGItemId);
    EXPECT_TRUE(received[PG_Move_LtoC_SetPos::kPGId].empty()) << "where it fell";
    EXPECT_EQ(player.hp, 100) << "with half of its health";
    EXPECT_FALSE(zone->State().death.dead);

    // Killed again and taken back to the village: put at the place of arrival, whole by half.
    player.hp = 10;
    StandBy(ZoneScript::kGreymawGItemId);
    Ask(Request(420, 8, {{4, ZoneScript::kGreymawGItemId}}), {{422, 2}});
    Ask(Request(424, 8, {{4, 0}}), {{PG_Move_LtoC_SetPos::kPGId, 1}, {PG_Attack_LtoC_Resurrection::kPGId, 2}});
    sample::ZoneUnit arrival;
    sample::PlaceAtShore(arrival);
    const ByteBuffer& place = received[PG_Move_LtoC_SetPos::kPGId][0];
    EXPECT_EQ(WordAt(place, 4), ZoneScript::kPlayerGItemId);
    EXPECT_FLOAT_EQ(FloatAt(place, 8), arrival.x);
    EXPECT_FLOAT_EQ(FloatAt(place, 16), arrival.z);
    EXPECT_EQ(player.hp, 100);
    // A request while alive changes nothing.
    Send(Request(424, 8, {{4, 0}}));
    const std::size_t answered = received[935].size();
    Ask(Request(933, 8, {{4, 0}}), {{935, answered + 1}});
    EXPECT_EQ(received[PG_Attack_LtoC_Resurrection::kPGId].size(), 2u);
}

TEST_F(ZoneSocialTest, AnInvitedAldaJoinsAtOnceAndThePlayerLeaves)
{
    SendChat(Named<PG_Party_CtoL_Invite>("Alda"), {{806, 1}, {807, 2}});
    const auto base = Read<PG_Party_LtoC_PartyBaseInfo>(received[806][0]);
    EXPECT_EQ(base.info.PartyID, 1);
    EXPECT_EQ(NameIn(base.info.LeaderName, 32), "Aria");
    EXPECT_EQ(base.info.LootMethod, 2);
    EXPECT_EQ(base.info.LootThreshold, 1);
    const auto player = Read<PG_Party_LtoC_AddMember>(received[807][0]);
    const auto alda = Read<PG_Party_LtoC_AddMember>(received[807][1]);
    EXPECT_EQ(player.info.DBID, 101);
    EXPECT_EQ(player.info.raidPosition, 0);
    EXPECT_EQ(alda.info.DBID, ZoneScript::kAldaDbid);
    EXPECT_EQ(alda.info.GItemID, ZoneScript::kAldaGItemId);
    EXPECT_EQ(alda.info.raidPosition, 1);
    EXPECT_TRUE(Social().playerLeads);

    // Another invitation while in the party says why it went nowhere, as does one to somebody who is not on line;
    // a leave with the wrong party is not answered, and the player's own name with the party's id ends it.
    SendChat(Named<PG_Party_CtoL_Invite>("Alda"), {{161, 1}});
    SendChat(Named<PG_Party_CtoL_Invite>("Nobody"), {{161, 2}});
    EXPECT_EQ(SystemText(0), "You are in a party already.");
    EXPECT_EQ(SystemText(1), "Nobody is not on line.");
    SendChat(Kick("Aria", 2), {});
    SendChat(Kick("Aria", 1), {{808, 1}});
    ASSERT_EQ(received[806].size(), 1u);
    EXPECT_EQ(Read<PG_Party_LtoC_DelMember>(received[808][0]).info.DBID, 101);
    EXPECT_EQ(received[808].size(), 1u);
    EXPECT_EQ(Social().partyId, 0);
}

TEST_F(ZoneSocialTest, AldaInvitesOrAsksAndTheAnswerFormsTheParty)
{
    Say("!invite", {{801, 1}});
    const auto invite = Read<PG_Party_LtoC_Invite>(received[801][0]);
    EXPECT_EQ(NameIn(invite.inviterName, 64), "Alda");
    EXPECT_EQ(invite.honorValue, -1);
    // Joining anyone else's party is not answered; hers takes the player in, led by her.
    SendChat(Named<PG_Party_CtoL_JoinParty>("Bob"), {});
    SendChat(Named<PG_Party_CtoL_JoinParty>("Alda"), {{806, 1}, {807, 2}});
    EXPECT_EQ(NameIn(Read<PG_Party_LtoC_PartyBaseInfo>(received[806][0]).info.LeaderName, 32), "Alda");
    SendChat(Kick("Aria", 1), {{808, 1}});

    // "!ask": her request to join comes relayed, kind 800 with her name and class; the acceptance takes her in.
    Say("!ask", {{117, 1}});
    const ByteBuffer& ask = received[117][0];
    ASSERT_EQ(ask.size(), 6 + sizeof(CliToCli_AskJoinParty));
    std::int16_t size = 0;
    std::memcpy(&size, ask.data() + 4, 2);
    EXPECT_EQ(size, 84);
    EXPECT_EQ(WordAt(ask, 6), kCliToCliAskJoinParty);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ask.data()) + 10), "Alda");
    ByteBuffer accepted = Relay("Alda", kCliToCliAskJoinPartyResult, 72);
    accepted[70 + 68] = 1;
    SendChat(accepted, {{806, 2}, {807, 4}});
    EXPECT_EQ(NameIn(Read<PG_Party_LtoC_PartyBaseInfo>(received[806][1]).info.LeaderName, 32), "Aria");
    // A second acceptance that nobody asked for does nothing.
    SendChat(Kick("Aria", 1), {{808, 2}});
    SendChat(accepted, {});
    Say("!nothing", {{151, received[151].size() + 1}});
    EXPECT_EQ(received[806].size(), 2u);
}

TEST_F(ZoneSocialTest, AldaAnswersWhoSheIsAndIsAFriendOnLine)
{
    // Questions to anybody else, or of a wrong size, go unanswered.
    SendChat(Relay("Bob", kCliToCliAskPlayerInfo, 68), {});
    SendChat(Relay("Alda", kCliToCliAskPlayerInfo, 60), {});
    SendChat(Relay("Alda", kCliToCliAskPlayerInfo, 68), {{117, 1}});
    ASSERT_EQ(received[117].size(), 1u);
    const ByteBuffer& answer = received[117][0];
    ASSERT_EQ(answer.size(), 106u);
    EXPECT_EQ(WordAt(answer, 6), kCliToCliPlayerInfo);
    CliToCli_PlayerInfo info{};
    std::memcpy(&info, answer.data() + 6, sizeof info);
    EXPECT_EQ(NameIn(info.name, 64), "Alda");
    EXPECT_EQ(info.job, 4);
    EXPECT_EQ(info.level, 10);
    EXPECT_EQ(info.sex, 1);
    EXPECT_EQ(info.race, 1);

    // The social data unpacks whole, with her as the first friend; her note that she is on line follows.
    const ByteBuffer& social = received[959][0];
    const std::int32_t packed = WordAt(social, 4);
    ASSERT_EQ(static_cast<std::size_t>(packed) + 8, social.size());
    auto block = std::make_unique<SocialBlock>();
    const auto unpacked =
        UnpackBuffer(ByteView(social).subspan(8), {reinterpret_cast<std::uint8_t*>(block.get()), sizeof(SocialBlock)});
    ASSERT_EQ(unpacked, std::optional<std::size_t>(SocialBlock::kSize));
    EXPECT_EQ(block->Friends[0].DBID, ZoneScript::kAldaDbid);
    EXPECT_EQ(NameIn(block->Friends[0].Name, 32), "Alda");
    EXPECT_EQ(block->Friends[1].DBID, 0);
    AwaitPackets(953);
    const auto online = Read<PG_FriendList_LtoC_FriendOnline>(received[953][0]);
    EXPECT_EQ(online.DBID, ZoneScript::kAldaDbid);
    EXPECT_EQ(NameIn(online.name, 32), "Alda");
}

TEST_F(ZoneSocialTest, AldasWhisperWaitsAtTheLoginAndSheIsToldOnLineOnceALogin)
{
    // What Alda whispered while the player was away came at the entry: 669, Alda's name at 12, the text after the
    // 140 bytes of the record.
    ASSERT_EQ(received[669].size(), 1u);
    const ByteBuffer& away = received[669][0];
    constexpr std::string_view kText = "I went ahead to the lake. Come when you can!";
    ASSERT_EQ(away.size(), 140 + kText.size() + 1);
    EXPECT_EQ(ByteBuffer(away.begin(), away.begin() + 4), ByteBuffer({0x9D, 0x02, 0, 0}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(away.data()) + 12), "Alda");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(away.data()) + 140), kText);

    // Her note that she is on line comes after the first arrival; a later one, as back from a house, sends the
    // social data with her on line, and no second note.
    AwaitPackets(953);
    zone->State().arrivedMs.reset();
    Send(Request(45, 4));
    AwaitPackets(959, 2);
    const std::uint32_t until = platform::TickMs() + 2500;
    TakeTurnsUntil([&] { Step(); }, [&] { return static_cast<std::int32_t>(platform::TickMs() - until) >= 0; });
    EXPECT_EQ(received[953].size(), 1u) << "one note a login";
    const ByteBuffer& social = received[959][1];
    auto block = std::make_unique<SocialBlock>();
    ASSERT_EQ(
        UnpackBuffer(ByteView(social).subspan(8), {reinterpret_cast<std::uint8_t*>(block.get()), sizeof(SocialBlock)}),
        std::optional<std::size_t>(SocialBlock::kSize));
    EXPECT_EQ(block->Friends[0].DBID, ZoneScript::kAldaDbid);
    EXPECT_NE(block->Friends[0].OnlineTime, 0u) << "Alda stays on line";
    const auto first = std::make_unique<SocialBlock>();
    ASSERT_TRUE(UnpackBuffer(ByteView(received[959][0]).subspan(8),
                             {reinterpret_cast<std::uint8_t*>(first.get()), sizeof(SocialBlock)}));
    EXPECT_EQ(first->Friends[0].OnlineTime, 0u) << "nobody is on line before the notes";
}

TEST_F(ZoneSocialTest, AnEmoteComesBackToThePlayerAsTheChatServerRelaysItAndATargetDoesNot)
{
    const auto relay = [](std::int32_t scope, const auto& record) {
        PG_Other_CtoL_ZoneRelay packet{};
        packet.PGId = PG_Other_CtoL_ZoneRelay::kPGId;
        packet.scope = scope;
        packet.payloadSize = static_cast<std::int32_t>(sizeof record);
        std::memcpy(packet.payload, &record, sizeof record);
        return Bytes(packet);
    };
    Send(relay(kRelayScopeTarget, RelayTargetRecord{RelayTargetRecord::kKind, 1, 2}));
    RelayEmoteRecord wave{};
    wave.kind = RelayEmoteRecord::kKind;
    wave.GItemID = 5;
    wave.emoteId = 1;
    Send(relay(kRelayScopeEmote, wave));
    AwaitPackets(117);
    ASSERT_EQ(received[117].size(), 1u) << "whom the player targets is for the others alone";
    const ByteBuffer& answer = received[117][0];
    ASSERT_EQ(answer.size(), 6u + sizeof wave);
    EXPECT_EQ(WordAt(answer, 6), RelayEmoteRecord::kKind);
    EXPECT_EQ(WordAt(answer, 6 + offsetof(RelayEmoteRecord, emoteId)), 1);
}

TEST_F(ZoneSocialTest, TheGuildAnswersForItselfAndItsMembers)
{
    // The player and Alda wear the guild, whose name the client was told first, as every client is, member or not:
    // without it a client that sees another wear the guild cannot name it. Brann wears his own.
    ASSERT_EQ(received[50].size(), 3u);
    EXPECT_EQ(WordAt(received[50][0], 4), ZoneScript::kPlayerGItemId);
    EXPECT_EQ(WordAt(received[50][0], 8), 10);
    EXPECT_EQ(WordAt(received[50][1], 4), ZoneScript::kAldaGItemId);
    EXPECT_EQ(WordAt(received[50][2], 4), ZoneScript::kBrannGItemId);
    EXPECT_EQ(WordAt(received[50][2], 8), 20);
    ASSERT_EQ(received[1469].size(), 3u);
    const auto listed = Read<PG_Guild_LtoC_GuildListInfo>(received[1469][0]);
    EXPECT_EQ(listed.GuildID, 10);
    EXPECT_EQ(NameIn(listed.GuildName, sizeof listed.GuildName), "Meadow Wardens");
    EXPECT_EQ(Read<PG_Guild_LtoC_GuildListInfo>(received[1469][1]).GuildID, 20) << "the Oakshield, to declare war on";
    const auto open = Read<PG_Guild_LtoC_GuildListInfo>(received[1469][2]);
    EXPECT_EQ(open.GuildID, 50) << "the Riverwatch, whose house takes visitors";
    EXPECT_EQ(NameIn(open.GuildName, sizeof open.GuildName), "Riverwatch");

    Ask(Request(1426, 8, {{4, 11}}), {});
    Ask(Request(1426, 8, {{4, 10}}), {{1469, 4}, {1427, 1}});
    EXPECT_EQ(received[1427].size(), 1u) << "another guild's question is not answered";
    auto guild = Read<PG_Guild_LtoC_GuildInfo>(received[1427][0]);
    EXPECT_EQ(guild.Guild.GuildID, 10);
    EXPECT_EQ(NameIn(guild.Guild.GuildName, 32), "Meadow Wardens");
    EXPECT_EQ(guild.Guild.RankNameText(0), "Warden");
    EXPECT_EQ(guild.Guild.RankNameText(1), "Ranger");

    Ask(Request(1428, 8, {{4, 10}}), {{1429, 1}, {1430, 2}, {1495, 2}});
    const auto count = Read<PG_Guild_LtoC_GuildMemberCount>(received[1429][0]);
    EXPECT_EQ(count.Count, 2);
    EXPECT_EQ(count.GuildID, 10);
    const auto leader = Read<PG_Guild_LtoC_GuildMemberBaseInfo>(received[1430][0]);
    const auto member = Read<PG_Guild_LtoC_GuildMemberBaseInfo>(received[1430][1]);
    EXPECT_EQ(NameIn(leader.Member.MemberName, 32), "Aria");
    EXPECT_EQ(leader.Member.Rank, 0);
    EXPECT_EQ(member.Member.MemberDBID, ZoneScript::kAldaDbid);
    EXPECT_EQ(member.Member.Rank, 1);

    // "!war": Brann comes wearing the other guild, which declares war on the player's.
    Say("!war", {{1512, 1}});
    const auto war = Read<PG_Guild_LtoC_GuildWarDeclare>(received[1512][0]);
    EXPECT_EQ(war.IsDeclared, 1);
    EXPECT_EQ(war.GuildA, 10);
    EXPECT_EQ(war.GuildB, 20);
    EXPECT_EQ(war.Seconds, 600);
    EXPECT_EQ(WordAt(received[50].back(), 8), 20);
    EXPECT_EQ(zone->FindUnit(ZoneScript::kBrannGItemId)->name, "Brann");

    // "!guildnews": Alda writes the guild's words anew, and the zone says only that the guild changed (1532 and
    // nothing more).
    Say("!guildnews", {{1532, 1}});
    EXPECT_EQ(received[1532][0], ByteBuffer({0xFC, 0x05, 0, 0}));
    const std::size_t records = received[1427].size();
    Ask(Request(1426, 8, {{4, 10}}), {{1427, records + 1}});
    EXPECT_EQ(NameIn(Read<PG_Guild_LtoC_GuildInfo>(received[1427].back()).Guild.Introduce, 32), "At dusk.");
}

/// What the leader asks of the guild, and what it refuses: a name another guild bears, a second war on the same
/// guild, a war on a guild that is not there, a level the coffers cannot pay, and leaving or disbanding a guild that
/// has other members.
TEST_F(ZoneSocialTest, TheGuildDoesWhatItsLeaderAsksUnlessItCannot)
{
    const auto named = [](std::int32_t id, std::size_t size, const char* name) {
        ByteBuffer request = Request(id, size);
        std::memcpy(request.data() + 4, name, std::strlen(name));
        return request;
    };
    Ask(named(1519, 68, "Oakshield"), {{1521, 1}});
    EXPECT_EQ(WordAt(received[1521][0], 4), 1) << "the name is used";
    Ask(named(1519, 68, "Lake Wardens"), {{1521, 2}, {1522, 1}});
    EXPECT_EQ(WordAt(received[1521][1], 4), 0);
    EXPECT_EQ(WordAt(received[1522][0], 4), 10);
    EXPECT_EQ(NameIn(reinterpret_cast<const char*>(received[1522][0].data() + 8), 64), "Lake Wardens");

    for (const auto& [target, result] : {std::pair{99, 9}, std::pair{20, 0}, std::pair{20, 4}}) {
        const std::size_t before = received[1510].size();
        Ask(Request(1507, 12, {{4, 1}, {8, target}}), {{1510, before + 1}});
        EXPECT_EQ(WordAt(received[1510].back(), 12), result) << "war on " << target;
    }
    EXPECT_EQ(zone->State().guild.money, 4000) << "one war paid for";

    Ask(Request(1524, 8, {{4, 2}}), {{1533, 1}});
    EXPECT_EQ(WordAt(received[1533][0], 8), 2);
    EXPECT_EQ(zone->State().guild.money, 2000);
    const std::size_t lines = received[161].size();
    Ask(Request(1524, 8, {{4, 3}}), {{161, lines + 1}});
    EXPECT_EQ(zone->State().guild.level, 2) << "level 3 costs 4000";

    // The crystal's auction: a bid must beat the Oakshield's; the guild that leads it when it closes challenges.
    Say("!auction", {{1486, 1}});
    EXPECT_EQ(WordAt(received[1486][0], 16), 20);
    EXPECT_EQ(WordAt(received[1486][0], 20), 1001);
    Ask(Request(1490, 12, {{4, 1}, {8, 1001}}), {{1486, 2}});
    EXPECT_EQ(WordAt(received[1486][1], 16), 20) << "not above the last bid";
    Ask(Request(1490, 12, {{4, 1}, {8, 1501}}), {{1486, 3}});
    EXPECT_EQ(WordAt(received[1486][2], 16), 10);
    Ask(Request(1488, 4), {{1499, 1}});
    EXPECT_EQ(WordAt(received[1499][0], 8), 20);
    EXPECT_EQ(WordAt(received[1499][0], 12), 10);

    Ask(named(1444, 68, "Aria"), {{1447, 1}});
    EXPECT_EQ(received[1447][0][68], 0) << "a leader with members stays";
    Ask(Request(1448, 4), {{1451, 1}});
    EXPECT_EQ(received[1451][0][4], 0) << "a guild with members stays";
    Ask(named(1444, 68, "Alda"), {{1447, 2}, {1472, 1}});
    EXPECT_EQ(received[1447][1][68], 1);
    EXPECT_EQ(WordAt(received[1472][0], 8), ZoneScript::kAldaDbid);
    Ask(Request(1448, 4), {{1451, 2}, {1470, 1}, {1472, 2}});
    EXPECT_EQ(received[1451][1][4], 1);
    EXPECT_EQ(WordAt(received[1472][1], 8), 101) << "the player is out of it";
    EXPECT_FALSE(IsGuildMember(zone->State()));
}

/// A player of no guild founds a petition guild of a free name, which Alda signs and is struck off, and withdraws it.
namespace {

/// A request that names a guild or a player in its first 64 bytes.
ByteBuffer GuildNamed(std::int32_t id, const char* name)
{
    ByteBuffer request = Request(id, 68);
    std::memcpy(request.data() + 4, name, std::strlen(name));
    return request;
}

} // namespace

TEST_F(ZoneSocialTest, APetitionGuildIsFoundedSignedAndWithdrawn)
{
    zone->State().options.guildless = true;
    zone->State().options.petitionSignatures = 2;
    const auto named = GuildNamed;
    Ask(named(1400, "Oakshield"), {{1403, 1}});
    EXPECT_EQ(WordAt(received[1403][0], 68), 2) << "the name is taken";
    Ask(named(1400, "Riverguard"), {{1403, 2}});
    EXPECT_EQ(WordAt(received[1403][1], 68), 0);
    EXPECT_EQ(WordAt(received[1403][1], 72), 30);
    Ask(named(1400, "Second"), {{1403, 3}});
    EXPECT_EQ(WordAt(received[1403][2], 68), 1) << "one guild at a time";

    Ask(named(1404, "Bob"), {{1407, 1}});
    EXPECT_EQ(WordAt(received[1407][0], 68), 2) << "nobody of that name";
    // The answer to the founder's request is the one news of the signature that he hears; the petition wants one
    // more, and stays a petition.
    Ask(named(1404, "Alda"), {{1407, 2}, {1429, 1}, {PG_Talk_LtoC_SystemMessage::kPGId, 1}});
    EXPECT_EQ(WordAt(received[1407][1], 68), 0);
    EXPECT_TRUE(received[1410].empty()) << "told once that Alda signed";
    EXPECT_EQ(WordAt(received[1429].back(), 4), 2) << "the founder and Alda";
    EXPECT_EQ(SystemText(0), "One more signature and the Riverguard is a guild.");
    EXPECT_TRUE(received[1498].empty());
    EXPECT_FALSE(zone->State().guild.founded);

    Ask(named(1415, "Aria"), {{1418, 1}});
    EXPECT_EQ(received[1418][0][68], 0) << "the founder withdraws it instead";
    Ask(named(1415, "Alda"), {{1418, 2}});
    EXPECT_EQ(received[1418][1][68], 1);
    Ask(Request(1419, 4), {{1422, 1}});
    EXPECT_EQ(received[1422][0][4], 1);
    EXPECT_EQ(zone->State().guild.petitionId, 0);
}

TEST_F(ZoneSocialTest, APetitionWithTheSignaturesItNeedsBecomesAGuildUnlessItsNameIsTakenMeanwhile)
{
    sample::ZoneState& state = zone->State();
    state.options.guildless = true;
    state.options.petitionSignatures = 1;

    // The Meadow Wardens take the petition's name before it is signed: the founder hears that it is no guild.
    Ask(GuildNamed(1400, "Lakeguard"), {{1403, 1}});
    state.guild.name = "Lakeguard";
    Ask(GuildNamed(1404, "Alda"), {{1407, 1}, {1498, 1}, {PG_Talk_LtoC_SystemMessage::kPGId, 1}});
    EXPECT_EQ(received[1498][0], ByteBuffer({0xDA, 0x05, 0, 0, 0}));
    EXPECT_EQ(SystemText(0),
              "Another guild is named Lakeguard now: withdraw the petition and found one of another name.");
    EXPECT_FALSE(state.guild.founded);
    Ask(Request(1419, 4), {{1422, 1}});
    EXPECT_EQ(received[1422][0][4], 1) << "still a petition, which may be withdrawn";

    // A free name: Alda's signature is the one it needs, and it is a guild, formal in the realm's list.
    const std::size_t listed = received[1469].size();
    Ask(GuildNamed(1400, "Riverguard"), {{1403, 2}});
    Ask(GuildNamed(1404, "Alda"), {{1407, 2}, {1498, 2}, {1469, listed + 2}, {1427, 1}, {1429, 1}});
    EXPECT_TRUE(received[1410].empty());
    EXPECT_EQ(received[1498][1], ByteBuffer({0xDA, 0x05, 0, 0, 1}));
    const auto formal = Read<PG_Guild_LtoC_GuildListInfo>(received[1469].back());
    EXPECT_EQ(formal.GuildID, 30);
    EXPECT_EQ(NameIn(formal.GuildName, 64), "Riverguard");
    EXPECT_EQ(formal.IsFormal, 1);
    EXPECT_TRUE(state.guild.founded);
    // A guild now: no more signatures, and the petition's withdrawal is refused.
    Ask(GuildNamed(1404, "Bob"), {});
    Ask(Request(1419, 4), {{1422, 2}});
    EXPECT_EQ(received[1422][1][4], 0);
    EXPECT_EQ(received[1407].size(), 2u) << "no request to sign answered";
    Ask(Request(1426, 8, {{4, 30}}), {{1427, 2}});
    EXPECT_EQ(Read<PG_Guild_LtoC_GuildListInfo>(received[1469].back()).IsFormal, 1);

    // Its founder disbands it once Alda, removed, is gone from it; he himself leaves only an empty guild.
    Ask(Request(1448, 4), {{1451, 1}});
    EXPECT_EQ(received[1451][0][4], 0) << "Alda is in it";
    Ask(GuildNamed(1444, "Aria"), {{1447, 1}});
    EXPECT_EQ(received[1447][0][68], 0);
    Ask(GuildNamed(1444, "Alda"), {{1447, 2}, {1472, 1}});
    EXPECT_EQ(received[1447][1][68], 1);
    EXPECT_EQ(WordAt(received[1472][0], 8), ZoneScript::kAldaDbid);
    Ask(Request(1448, 4), {{1451, 2}, {1470, 1}});
    EXPECT_EQ(received[1451][1][4], 1);
    EXPECT_EQ(WordAt(received[1470][0], 4), 30);
    EXPECT_EQ(state.guild.petitionId, 0);
    EXPECT_FALSE(state.guild.founded);
}

TEST_F(ZoneSocialTest, AldaThanksThePlayerForItsModelAndItsAnswerAsATeacher)
{
    SendChat(Relay("Alda", kCliToCliPlayerModel, 456), {{150, 1}});
    ByteBuffer relation = Relay("Alda", kCliToCliRelationAnswer, sizeof(CliToCli_RelationAnswer));
    relation[offsetof(PG_Channel_CtoL_CliToCliMessage, message) + offsetof(CliToCli_RelationAnswer, answer)] = 1;
    SendChat(relation, {{150, 2}});
    const auto text = [&](std::size_t index) {
        const ByteBuffer& whisper = received[150][index];
        EXPECT_EQ(whisper.size(), sizeof(PG_Talk_Whisper));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(whisper.data() + 4)), "Alda");
        return std::string(reinterpret_cast<const char*>(whisper.data() + offsetof(PG_Talk_Whisper, text)));
    };
    EXPECT_EQ(text(0), "Thank you! Now I know what your gear looks like.");
    EXPECT_EQ(text(1), "Thank you for taking me on as your student!");
}

TEST_F(ZoneSocialTest, BrannSaysWhatComesOfTheAnswerToHisInvitation)
{
    const auto answer = [&](std::int32_t accept) {
        const std::size_t said = received[151].size();
        Ask(Request(1439, 16, {{4, 203}, {8, 20}, {12, accept}}), {{151, said + 1}});
        const ByteBuffer& line = received[151].back();
        EXPECT_EQ(WordAt(line, 4), ZoneScript::kBrannGItemId) << "Brann says it";
        return std::string(reinterpret_cast<const char*>(line.data() + 92));
    };
    // A decline is taken once; a leader of the Meadow Wardens cannot join the Oakshield.
    Say("!guild", {{1438, 1}});
    EXPECT_EQ(answer(0), "A pity. The Oakshield's door stays open to you.");
    EXPECT_EQ(zone->State().guildInviteAnswer, std::optional<bool>(false));
    Say("!guild", {{1438, 2}});
    EXPECT_EQ(answer(1), "Leave the Meadow Wardens first; then the Oakshield will take you in.");
    EXPECT_EQ(zone->State().guildInviteAnswer, std::optional<bool>(true));
    Ask(Request(1426, 8, {{4, 20}}), {});
    Ask(Request(1426, 8, {{4, 10}}), {{1427, 1}});
    EXPECT_EQ(Read<PG_Guild_LtoC_GuildInfo>(received[1427][0]).Guild.GuildID, 10) << "no word of the Oakshield";

    // A player of no guild joins, and the client's questions for its new guild's record and roster are answered at
    // once, as they are after the next entry.
    zone->State().options.guildless = true;
    Say("!guild", {{1438, 3}});
    EXPECT_EQ(answer(1), "Welcome to the Oakshield!");
    AwaitPackets(1443);
    EXPECT_EQ(WordAt(received[1443].back(), 68), 20) << "the player joined the Oakshield";
    Ask(Request(1426, 8, {{4, 20}}), {{1427, 2}});
    const auto oakshield = Read<PG_Guild_LtoC_GuildInfo>(received[1427][1]);
    EXPECT_EQ(oakshield.Guild.GuildID, 20);
    EXPECT_EQ(NameIn(oakshield.Guild.GuildName, 32), "Oakshield");
    EXPECT_EQ(NameIn(oakshield.Guild.LeaderName, 32), "Brann");
    const std::size_t listed = received[1430].size();
    Ask(Request(1428, 8, {{4, 20}}), {{1429, 1}, {1430, listed + 2}});
    EXPECT_EQ(Read<PG_Guild_LtoC_GuildMemberCount>(received[1429].back()).Count, 2);
    EXPECT_EQ(NameIn(Read<PG_Guild_LtoC_GuildMemberBaseInfo>(received[1430][listed + 1]).Member.MemberName, 32),
              "Aria");
    EXPECT_EQ(zone->State().joinedOakshield.count(101), 1u);
}

TEST_F(ZoneSocialTest, AfterAnArrivalTheFoundedGuildIsWornOverThePlayersHead)
{
    sample::ZoneState& state = zone->State();
    state.options.guildless = true;
    state.options.petitionSignatures = 1;
    Ask(GuildNamed(1400, "Riverguard"), {{1403, 1}});
    Ask(GuildNamed(1404, "Alda"), {{1407, 1}, {1498, 1}});
    ASSERT_TRUE(state.guild.founded);
    const std::size_t listed = received[1469].size();
    std::map<std::int32_t, std::int32_t> worn = GuildsWornOnArrival(3);
    EXPECT_EQ(worn[ZoneScript::kPlayerGItemId], 30) << "the founded guild over the player's head";
    EXPECT_GT(received[1469].size(), listed) << "and its name in the realm's list";
    EXPECT_EQ(worn[ZoneScript::kAldaGItemId], 10);
}

TEST_F(ZoneSocialTest, AfterAnArrivalAldaRemovedFromTheDisbandedGuildWearsNone)
{
    sample::ZoneState& state = zone->State();
    Ask(GuildNamed(1444, "Alda"), {{1447, 1}, {1472, 1}});
    Ask(Request(1448, 4), {{1451, 1}, {1470, 1}});
    ASSERT_TRUE(state.guild.gone);
    const std::map<std::int32_t, std::int32_t> worn = GuildsWornOnArrival(1);
    EXPECT_FALSE(worn.contains(ZoneScript::kAldaGItemId)) << "Alda wears the disbanded guild no more";
    EXPECT_FALSE(worn.contains(ZoneScript::kPlayerGItemId));
}

TEST_F(ZoneSocialTest, SigningBrannsPetitionIsThankedForAndJoinsTheSignerToNoGuild)
{
    zone->State().options.guildless = true;
    Say("!petition", {{1405, 1}});
    const std::size_t said = received[151].size();
    Ask(Request(1406, 16, {{4, 203}, {8, 40}, {12, 1}}), {{151, said + 1}});
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(received[151].back().data() + 92)),
              "My thanks! Two more names and the Young Oaks are a guild.");
    EXPECT_TRUE(received[1410].empty()) << "a signature on a petition that is no guild yet joins the signer to none";
    EXPECT_EQ(zone->State().guild.signedFor, 0);
}

TEST_F(ZoneSocialTest, BrannStandsInTheMeadowInHisGuildAndAsksAPlayerWhoComesUpToHimOnce)
{
    const sample::ZoneUnit* brann = zone->FindUnit(ZoneScript::kBrannGItemId);
    ASSERT_NE(brann, nullptr) << "there from the arrival";
    const float brannX = brann->x;
    const float brannZ = brann->z;

    const auto walkTo = [&](float x, float z) {
        auto step = New<PG_Move_CtoL_MoveReport>();
        step.GItemID = ZoneScript::kPlayerGItemId;
        step.x = x;
        step.z = z;
        Send(Bytes(step));
        Say("!nothing", {{151, received[151].size() + 1}});
    };
    // From afar he asks nothing; 45 units off he speaks up and invites the player; no more after that.
    walkTo(brannX + 60.0f, brannZ);
    EXPECT_TRUE(received[1438].empty()) << "too far to be asked";
    walkTo(brannX + 45.0f, brannZ);
    // His own line is a said line too, and may be the one the walk's echo waited for: the invitation after it may
    // still be on its way.
    AwaitPackets(1438, 1);
    ASSERT_EQ(received[1438].size(), 1u) << "asked as it came up";
    const auto invite = Read<PG_Guild_LtoC_GuildInvite>(received[1438][0]);
    EXPECT_EQ(NameIn(invite.InviterName, 32), "Brann");
    EXPECT_EQ(invite.InviterDBID, 203);
    EXPECT_EQ(invite.GuildID, 20);
    EXPECT_TRUE(std::ranges::any_of(received[151], [](const ByteBuffer& line) {
        return WordAt(line, 4) == ZoneScript::kBrannGItemId &&
               std::string(reinterpret_cast<const char*>(line.data() + 92)) ==
                   "Well met! The Oakshield could use one like you.";
    })) << "he says why";
    walkTo(brannX + 10.0f, brannZ);
    EXPECT_EQ(received[1438].size(), 1u) << "asked once";

    // Called by "!guild", he leaves his place and shows by the player, and asks again.
    Say("!guild", {{1438, 2}});
    ASSERT_EQ(received[21].size(), 1u);
    EXPECT_EQ(Read<PG_Move_LtoC_DelFromPartition>(received[21][0]).WorldGUID, 7005);
    brann = zone->FindUnit(ZoneScript::kBrannGItemId);
    ASSERT_NE(brann, nullptr);
    EXPECT_GT(std::hypot(brann->x - brannX, brann->z - brannZ), 100.0f) << "by the player now";
    EXPECT_EQ(std::ranges::count(zone->Units(), ZoneScript::kBrannGItemId, &sample::ZoneUnit::gItemId), 1);
}

TEST_F(ZoneSocialTest, TheScoreBoardListsItsRowsFromTheOneAskedForAndThePlayersOwnLine)
{
    Ask(Request(1809, 16, {{4, 2}, {8, 1}, {12, 100}}), {{1811, 2}});
    ASSERT_EQ(received[1811].size(), 2u) << "from the second row";
    const auto player = Read<PG_Billboard_LtoC_SortScoreItem>(received[1811][0]);
    const auto brann = Read<PG_Billboard_LtoC_SortScoreItem>(received[1811][1]);
    EXPECT_EQ(player.sortType, 2);
    EXPECT_EQ(player.listSize, 3);
    EXPECT_EQ(player.position, 1);
    EXPECT_EQ(player.record.rank, 2);
    EXPECT_EQ(NameIn(player.record.name, 36), "Aria");
    EXPECT_EQ(player.record.guildId, 10);
    EXPECT_EQ(player.record.value, 1850);
    EXPECT_EQ(NameIn(brann.record.name, 36), "Brann");
    EXPECT_EQ(brann.record.guildId, 20);

    // The note that the player sets is the player's own from then on.
    auto note = New<PG_Billboard_CtoL_SortScoreSetNote>();
    std::memcpy(note.note, "again", 5);
    Send(Bytes(note));
    Ask(Request(1812, 8, {{4, 0}}), {{1814, 1}});
    const auto own = Read<PG_Billboard_LtoC_SortScoreMyInfo>(received[1814][0]);
    EXPECT_EQ(own.rank, 2);
    EXPECT_EQ(own.value, 1850);
    EXPECT_EQ(NameIn(own.note, 64), "again");
    Ask(Request(1809, 16, {{4, 0}, {8, 0}, {12, 1}}), {{1811, 3}});
    EXPECT_EQ(NameIn(Read<PG_Billboard_LtoC_SortScoreItem>(received[1811][2]).record.name, 36), "Alda") << "one row";
    EXPECT_EQ(received[1811].size(), 3u);
}

/// A second account's player in the world beside the player, as the zone of a second client keeps it; what that zone
/// sends goes to no client here, and its state tells what it was told.
class ZoneTwoPlayersTest : public ZoneSocialTest {
protected:
    void SetUp() override
    {
        ZoneSocialTest::SetUp();
        sample::ZoneOptions options;
        options.social = true;
        options.characters = {"Wren"};
        peer.emplace(peerServer, std::move(options));
        ZoneScript::Pair(*zone, *peer);
        sample::ZoneState& theirs = peer->State();
        theirs.inWorld = true;
        theirs.arrivedMs = 0;
        theirs.currentKey = 501;
        theirs.player.name = "Wren";
        theirs.player.gItemId = 5101;
        theirs.player.job = 4;
        theirs.player.level = 3;
        manager.RegOnSrvPacketFunction(PG_Talk_Whisper::kPGId, [this](int, ByteView packet) {
            received[PG_Talk_Whisper::kPGId].emplace_back(packet.begin(), packet.end());
        });
    }

    void RunUntil(const std::function<bool()>& done)
    {
        TakeTurnsUntil([&] { Step(); }, done);
    }

    sample::ZoneSocial& Theirs() { return peer->State().social; }

    /// The other player steps to `x`: the steps of its that the player's client has been told of so far.
    std::ptrdiff_t OtherWalksTo(float x)
    {
        sample::ZoneMove move;
        move.x = x;
        move.vx = 50.0f;
        peer->Moved(move);
        Settle();
        return std::ranges::count_if(received[23], [](const ByteBuffer& packet) { return WordAt(packet, 4) == 5101; });
    }

    /// The other player, whose world id is 7101, goes off into a place (`inside` of its state) and loads there: the
    /// player's client is told at once that it is gone.
    void OtherGoesOffInto(bool& inside)
    {
        const std::size_t gone = received[21].size();
        inside = true;
        peer->State().arrivedMs.reset();
        RunUntil([&] { return received[21].size() > gone; });
        EXPECT_EQ(WordAt(received[21].back(), 8), 7101);
    }

    static ByteBuffer Whisper(const char* target, std::string_view text)
    {
        auto record = New<PG_Talk_Whisper>();
        std::memcpy(record.targetName, target, std::strlen(target));
        std::memcpy(record.text, text.data(), text.size());
        record.textLength = static_cast<std::int32_t>(text.size() + 1);
        return Bytes(record);
    }

    /// Until the zone has answered all that was sent before: a said line's echo follows them.
    void Settle() { Say("!nothing", {{151, received[151].size() + 1}}); }

    static ByteBuffer Answer(const char* target, bool accepted)
    {
        ByteBuffer answer = Relay(target, kCliToCliAskJoinPartyResult, sizeof(CliToCli_AskJoinPartyResult));
        answer[offsetof(PG_Channel_CtoL_CliToCliMessage, message) + offsetof(CliToCli_AskJoinPartyResult, accepted)] =
            accepted ? 1 : 0;
        return answer;
    }

    static ByteBuffer FriendEntryFor(std::int32_t index, std::int32_t DBID, const char* name)
    {
        auto set = New<PG_FriendList_CtoL_SetFriendEntry>();
        set.kind = SocialBlock::kFriends;
        set.index = index;
        set.entry.DBID = DBID;
        std::memcpy(set.entry.Name, name, std::strlen(name));
        set.entry.OnlineTime = 1234;
        return Bytes(set);
    }

    sample::ScriptedServer peerServer;
    std::optional<ZoneScript> peer;
};

TEST_F(ZoneTwoPlayersTest, TheLeaderInvitesTheOtherPlayerOfNoGuildWhoJoinsOnceItAccepts)
{
    const auto invite = [](const char* name) {
        auto record = New<PG_Guild_CtoL_GuildInvite>();
        std::memcpy(record.Name, name, std::strlen(name));
        return Bytes(record);
    };
    const auto answer = [](std::int32_t inviter, bool accept) {
        auto record = New<PG_Guild_CtoL_GuildInviteResult>();
        record.InviterDBID = inviter;
        record.GuildID = 10;
        record.Accept = accept ? 1 : 0;
        return Bytes(record);
    };
    // Nobody of that name is here, and the other player is in a guild already: the leader hears so.
    Ask(invite("Nobody"), {{1440, 1}});
    Ask(invite("Wren"), {{1440, 2}});
    for (const auto& [packet, name, result] : {std::tuple{0, "Nobody", 2}, std::tuple{1, "Wren", 3}}) {
        const auto told = Read<PG_Guild_LtoC_GuildInviteResult>(received[1440][static_cast<std::size_t>(packet)]);
        EXPECT_EQ(NameIn(told.Name, 64), name);
        EXPECT_EQ(told.Value, result);
    }
    // Of no guild, it is asked.
    peer->State().options.guildless = true;
    Send(invite("Wren"));
    RunUntil([&] { return peer->State().guildInvitedBy == "Aria"; });

    // The player itself of no guild, invited by the other: an answer to another inviter does nothing; the
    // acceptance makes it a Ranger, told to it with the guild over its head, under the other as the leader.
    peer->State().options.guildless = false;
    sample::ZoneState& mine = zone->State();
    mine.options.guildless = true;
    mine.guildInvitedBy = "Wren";
    Send(answer(999, true));
    Ask(Request(1428, 8, {{4, 10}}), {});
    Settle();
    EXPECT_TRUE(received[1443].empty());
    EXPECT_TRUE(received[1429].empty()) << "no member of the guild yet";
    // A decline ends the invitation and joins nothing.
    Send(answer(501, false));
    RunUntil([&] { return mine.guildInvitedBy.empty(); });
    EXPECT_TRUE(mine.joinedGuild.empty());
    mine.guildInvitedBy = "Wren";
    const std::size_t guildsWorn = received[50].size();
    Ask(answer(501, true), {{1443, 1}, {50, guildsWorn + 1}});
    const auto joined = Read<PG_Guild_LtoC_GuildJoin>(received[1443][0]);
    EXPECT_EQ(NameIn(joined.Name, 64), "Aria");
    EXPECT_EQ(joined.Value, 10);
    EXPECT_EQ(WordAt(received[50].back(), 4), ZoneScript::kPlayerGItemId);
    EXPECT_EQ(WordAt(received[50].back(), 8), 10);
    EXPECT_TRUE(mine.joinedGuild.contains(101));
    EXPECT_TRUE(mine.guildInvitedBy.empty());
    Ask(Request(1428, 8, {{4, 10}}), {{1429, 1}, {1430, 3}, {1495, 3}});
    EXPECT_EQ(Read<PG_Guild_LtoC_GuildMemberCount>(received[1429][0]).Count, 3);
    const auto leader = Read<PG_Guild_LtoC_GuildMemberBaseInfo>(received[1430][0]);
    EXPECT_EQ(NameIn(leader.Member.MemberName, 32), "Wren");
    EXPECT_EQ(leader.Member.Rank, 0);
    const auto player = Read<PG_Guild_LtoC_GuildMemberBaseInfo>(received[1430][1]);
    EXPECT_EQ(player.Member.MemberDBID, 101);
    EXPECT_EQ(player.Member.Rank, 1);
}

TEST_F(ZoneTwoPlayersTest, ThePlayersSignatureOnTheOthersPetitionMakesItTheirGuildWithItsGuildChannel)
{
    for (const int id : {PG_Talk_ChannelTalk::kPGId})
        manager.RegOnSrvPacketFunction(
            id, [this, id](int, ByteView packet) { received[id].emplace_back(packet.begin(), packet.end()); });
    sample::ZoneState& mine = zone->State();
    sample::ZoneState& theirs = peer->State();
    mine.options.guildless = true;
    theirs.options.guildless = true;
    theirs.guild.petitionId = 30;
    theirs.guild.petitionName = "Wrenfold";

    // The name of the other's petition is taken.
    Ask(GuildNamed(1400, "Wrenfold"), {{1403, 1}});
    EXPECT_EQ(WordAt(received[1403][0], 68), 2);

    // Asked by Wren, the player signs: it hears that it signed, and at once that the guild is ready, which both
    // wear from then on.
    mine.guild.petitionAskedBy = 501;
    auto sign = New<PG_Guild_CtoL_NewGuildInviteResult>();
    sign.InviterDBID = 501;
    sign.GuildID = 30;
    sign.Accept = 1;
    const std::size_t worn = received[50].size();
    Ask(Bytes(sign), {{1410, 1}, {1425, 1}, {50, worn + 2}});
    EXPECT_EQ(NameIn(Read<PG_Guild_LtoC_NewGuildMemberJoin>(received[1410][0]).Name, 64), "Aria");
    EXPECT_EQ(received[1425][0], ByteBuffer({0x91, 0x05, 0, 0, 30, 0, 0, 0}));
    EXPECT_EQ(Read<PG_Guild_LtoC_GuildListInfo>(received[1469].back()).IsFormal, 1);
    EXPECT_EQ(WordAt(received[50][worn], 4), 5101);
    EXPECT_EQ(WordAt(received[50][worn + 1], 4), ZoneScript::kPlayerGItemId);
    EXPECT_EQ(WordAt(received[50][worn + 1], 8), 30);
    EXPECT_EQ(theirs.guild.signers, std::vector<std::string>{"Aria"});
    EXPECT_TRUE(theirs.guild.founded);
    EXPECT_TRUE(mine.guild.inFoundedGuild);
    EXPECT_TRUE(received[1498].empty()) << "the founder's result is his";

    // The guild's record and roster come from the founder's: Wren leads, the player is its member.
    const std::size_t records = received[1427].size();
    Ask(Request(1426, 8, {{4, 30}}), {{1427, records + 1}});
    EXPECT_EQ(NameIn(Read<PG_Guild_LtoC_GuildInfo>(received[1427].back()).Guild.LeaderName, 32), "Wren");
    const std::size_t counted = received[1429].size();
    const std::size_t rows = received[1430].size();
    Ask(Request(1428, 8, {{4, 30}}), {{1429, counted + 1}, {1430, rows + 2}});
    EXPECT_EQ(Read<PG_Guild_LtoC_GuildMemberBaseInfo>(received[1430][rows]).Member.MemberDBID, 501);
    EXPECT_EQ(Read<PG_Guild_LtoC_GuildMemberBaseInfo>(received[1430][rows + 1]).Member.MemberDBID, 101);

    // Its guild line comes back to the speaker, and a guild of its own is one too many.
    auto line = New<PG_Talk_ChannelTalk>();
    line.talkKind = kTalkGuild;
    std::memcpy(line.text, "hello", 5);
    line.textLength = 6;
    Ask(Bytes(line), {{PG_Talk_ChannelTalk::kPGId, 1}});
    EXPECT_EQ(NameIn(Read<PG_Talk_ChannelTalk>(received[PG_Talk_ChannelTalk::kPGId][0]).text, 512), "hello");
    Ask(GuildNamed(1400, "Another"), {{1403, 2}});
    EXPECT_EQ(WordAt(received[1403][1], 68), 1);

    // A member removes nobody; it leaves the guild itself, which is then Wren's alone.
    Ask(GuildNamed(1444, "Wren"), {{1447, 1}});
    EXPECT_EQ(received[1447][0][68], 0);
    Ask(GuildNamed(1444, "Aria"), {{1447, 2}, {1472, 1}});
    EXPECT_EQ(received[1447][1][68], 1);
    EXPECT_EQ(WordAt(received[1472][0], 8), 101);
    EXPECT_TRUE(theirs.guild.signers.empty());
    EXPECT_FALSE(mine.guild.inFoundedGuild);
    EXPECT_EQ(mine.guild.signedFor, 0);
}

TEST_F(ZoneTwoPlayersTest, AMemberWhoJoinedLeavesTheGuildItselfAndIsShownOutOfItsHouse)
{
    constexpr int kLoaded = PG_GuildHouses_LtoC_HouseInfoLoadOK::kPGId;
    constexpr int kClosed = PG_GuildHouses_LtoC_CloseVisitHouse::kPGId;
    constexpr int kVisited = PG_GuildHouses_LtoC_VisitHouseResult::kPGId;
    for (const int id : {kLoaded, kClosed, kVisited})
        manager.RegOnSrvPacketFunction(
            id, [this, id](int, ByteView packet) { received[id].emplace_back(packet.begin(), packet.end()); });
    // The player joined Wren's guild, and stands in its house.
    sample::ZoneState& mine = zone->State();
    mine.options.guildless = true;
    mine.joinedGuild.insert(mine.currentKey);
    Ask(Request(PG_GuildHouses_CtoL_VisitHouseRequest::kPGId, 8, {{4, 10}}), {{kLoaded, 1}});
    const sample::ZoneUnit outside = mine.guildHouse.outside;
    const std::size_t zoneChanges = received[11].size();

    // A member removes nobody else.
    Ask(GuildNamed(1444, "Wren"), {{1447, 1}});
    EXPECT_EQ(received[1447][0][68], 0);
    EXPECT_TRUE(sample::IsGuildMember(mine));

    // Its own leave is answered: its guild ends with its own DBID, the guild goes from over its head, and it is
    // shown out of the house to where it stood.
    const std::size_t worn = received[50].size();
    Ask(GuildNamed(1444, "Aria"), {{1447, 2}, {1472, 1}, {50, worn + 1}, {kClosed, 1}});
    AwaitPackets(11, zoneChanges + 1);
    EXPECT_EQ(received[1447][1][68], 1);
    EXPECT_EQ(WordAt(received[1472][0], 8), 101);
    EXPECT_EQ(WordAt(received[50].back(), 4), ZoneScript::kPlayerGItemId);
    EXPECT_EQ(WordAt(received[50].back(), 8), 0);
    EXPECT_FALSE(sample::IsGuildMember(mine));
    EXPECT_FALSE(mine.guildHouse.inside);
    EXPECT_EQ(static_cast<std::int16_t>(WordAt(received[11].back(), 4)), sample::kMeadowZone);
    EXPECT_EQ(mine.player.x, outside.x);
    EXPECT_EQ(mine.player.z, outside.z);
    // The guild's roster no longer has it, and its house is closed to it.
    Ask(Request(1428, 8, {{4, 10}}), {});
    const std::size_t visits = received[kVisited].size();
    Ask(Request(PG_GuildHouses_CtoL_VisitHouseRequest::kPGId, 8, {{4, 10}}), {{kVisited, visits + 1}});
    EXPECT_EQ(Read<PG_GuildHouses_LtoC_VisitHouseResult>(received[kVisited].back()).Result, 0) << "closed to it";
    EXPECT_TRUE(received[1429].empty());
}

/// The leader leaves or disbands the guild that the other player joined, once Alda is removed: the guild ends for
/// the other as well, all its account's characters are out of it, and it is shown out of the guild's house.
class ZoneTwoPlayersGuildEndTest : public ZoneTwoPlayersTest, public testing::WithParamInterface<bool> {};

TEST_P(ZoneTwoPlayersGuildEndTest, EndsTheOthersMembershipAndShowsItOutOfTheHouse)
{
    const bool disbands = GetParam();
    sample::ZoneState& theirs = peer->State();
    theirs.options.guildless = true;
    theirs.joinedGuild = {501, 502};
    theirs.guildHouse.inside = true;
    theirs.guildHouse.guildId = 10;
    theirs.guildHouse.outside = theirs.player;
    theirs.guildHouse.outside.x = 40.0f;
    theirs.player.x = -300.0f;
    ASSERT_TRUE(sample::IsGuildMember(theirs));

    // Alda's guild goes from over her head as well: that comes after the answer, and is waited for so that it is
    // not taken for what the leave sends.
    Ask(GuildNamed(1444, "Alda"), {{1447, 1}, {50, received[50].size() + 1}});
    EXPECT_EQ(WordAt(received[50].back(), 4), ZoneScript::kAldaGItemId);
    EXPECT_TRUE(sample::IsGuildMember(theirs)) << "only Alda is removed";
    const std::size_t worn = received[50].size();
    if (disbands)
        Ask(Request(1448, 4), {{1451, 1}, {50, worn + 2}});
    else
        Ask(GuildNamed(1444, "Aria"), {{1447, 2}, {50, worn + 2}});
    // The player sees the guild go from over its own head and over the other's.
    EXPECT_EQ(WordAt(received[50][worn], 4), ZoneScript::kPlayerGItemId);
    EXPECT_EQ(WordAt(received[50][worn + 1], 4), 5101);
    EXPECT_EQ(WordAt(received[50][worn + 1], 8), 0);
    EXPECT_FALSE(sample::IsGuildMember(theirs));
    EXPECT_TRUE(theirs.joinedGuild.empty());
    EXPECT_FALSE(theirs.guildHouse.inside);
    EXPECT_EQ(theirs.player.x, 40.0f);
    EXPECT_FALSE(theirs.arrivedMs) << "it loads into the meadow";
}

INSTANTIATE_TEST_SUITE_P(LeavesOrDisbands, ZoneTwoPlayersGuildEndTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Disbands" : "Leaves"; });

TEST_F(ZoneTwoPlayersTest, TwoPetitionsSignedByAldaBecomeTwoGuildsOfTheirOwnIdsThatTalkApart)
{
    sample::ZoneState& mine = zone->State();
    sample::ZoneState& theirs = peer->State();
    mine.options.guildless = true;
    mine.options.petitionSignatures = 1;
    theirs.options.guildless = true;
    theirs.guild.petitionId = 30;
    theirs.guild.petitionName = "Wrenfold";
    theirs.guild.signers = {"Alda"};
    theirs.guild.founded = true;

    // Wren's guild holds 30: the player's petition takes the next id, and Alda's signature makes it that guild.
    Ask(GuildNamed(1400, "Riverguard"), {{1403, 1}});
    EXPECT_EQ(WordAt(received[1403][0], 68), 0);
    EXPECT_EQ(WordAt(received[1403][0], 72), 31);
    const std::size_t listed = received[1469].size();
    const std::size_t records = received[1427].size();
    Ask(GuildNamed(1404, "Alda"), {{1498, received[1498].size() + 1}, {1469, listed + 1}, {1427, records + 1}});
    EXPECT_TRUE(mine.guild.founded);
    EXPECT_EQ(Read<PG_Guild_LtoC_GuildListInfo>(received[1469].back()).GuildID, 31);
    EXPECT_EQ(Read<PG_Guild_LtoC_GuildInfo>(received[1427].back()).Guild.GuildID, 31);
    Ask(Request(1426, 8, {{4, 31}}), {{1427, records + 2}});
    EXPECT_EQ(NameIn(Read<PG_Guild_LtoC_GuildInfo>(received[1427].back()).Guild.LeaderName, 32), "Aria");

    // Each is in a guild of its own, so a guild line of one is not the other's.
    EXPECT_TRUE(sample::InFoundedGuild(mine) && sample::InFoundedGuild(theirs));
    EXPECT_NE(sample::FoundedGuildOf(mine), sample::FoundedGuildOf(theirs));
}

TEST_F(ZoneTwoPlayersTest, ARequestToJoinLetsInOnlyTheOneWhomTheOtherTookIn)
{
    // The player asks to join the other's party: the other is asked. Joining it before the answer does nothing.
    SendChat(Relay("Wren", kCliToCliAskJoinParty, sizeof(CliToCli_AskJoinParty)), {});
    RunUntil([&] { return Theirs().askedBy == "Aria"; });
    SendChat(Named<PG_Party_CtoL_JoinParty>("Wren"), {});
    Settle();
    EXPECT_TRUE(received[806].empty());

    // The other asks the player. An answer to anyone else, a decline, or an answer that nobody asked for lets nobody
    // in; the acceptance lets the other join the player's party, which the player then leads.
    Social().askedBy = "Wren";
    SendChat(Answer("Wren", false), {});
    RunUntil([&] { return Social().askedBy.empty(); });
    EXPECT_TRUE(Theirs().joinTakenBy.empty()) << "declined";
    SendChat(Answer("Wren", true), {});
    Settle();
    EXPECT_TRUE(Theirs().joinTakenBy.empty()) << "accepted, but not asked";
    Social().askedBy = "Wren";
    SendChat(Answer("Wren", true), {});
    RunUntil([&] { return Theirs().joinTakenBy == "Aria"; });
    EXPECT_TRUE(Social().askedBy.empty());

    // The player's own request, taken by the other: the player joins the other's party, led by the other.
    Theirs().joinTakenBy.clear();
    Social().joinTakenBy = "Wren";
    SendChat(Named<PG_Party_CtoL_JoinParty>("Wren"), {{806, 1}, {807, 2}});
    EXPECT_EQ(NameIn(Read<PG_Party_LtoC_PartyBaseInfo>(received[806][0]).info.LeaderName, 32), "Wren");
    EXPECT_EQ(Social().partner, "Wren");
    EXPECT_FALSE(Social().playerLeads);
    EXPECT_TRUE(Theirs().playerLeads);
    EXPECT_TRUE(Social().joinTakenBy.empty());
    EXPECT_TRUE(Theirs().askedBy.empty());

    // What waits between the two goes with the player who leaves.
    Theirs().askedBy = "Aria";
    Theirs().joinTakenBy = "Aria";
    zone->LeaveZone(false);
    EXPECT_TRUE(Theirs().askedBy.empty());
    EXPECT_TRUE(Theirs().joinTakenBy.empty());
}

TEST_F(ZoneTwoPlayersTest, TheOtherPlayerOnTheFriendsListIsOnLineWhileItIsInTheWorld)
{
    // The zone knows the other's present character by its name, and the player's client puts it on the friends list
    // after Alda: the zone says that it is on line. Somebody else listed hears nothing.
    Ask(Request(886, 40, {{4, -1}}), {{888, 1}});
    EXPECT_EQ(received[888][0][40], 0) << "no name is nobody";
    ByteBuffer byName = Request(886, 40, {{4, -1}});
    std::memcpy(byName.data() + 8, "Wren", 4);
    Ask(byName, {{888, 2}});
    EXPECT_EQ(WordAt(received[888][1], 4), 501);
    EXPECT_EQ(NameIn(reinterpret_cast<const char*>(received[888][1].data()) + 8, 32), "Wren");
    EXPECT_EQ(received[888][1][40], 1) << "exists";
    // Alda's own note comes a moment after the arrival, whenever that falls.
    const auto notesOf = [&](std::int32_t DBID) {
        std::vector<PG_FriendList_LtoC_FriendOnline> notes;
        for (const ByteBuffer& packet : received[953])
            if (const auto note = Read<PG_FriendList_LtoC_FriendOnline>(packet); note.DBID == DBID)
                notes.push_back(note);
        return notes;
    };
    Send(FriendEntryFor(2, 777, "Nobody"));
    Send(FriendEntryFor(1, 501, "Wren"));
    RunUntil([&] { return !notesOf(501).empty(); });
    const auto online = notesOf(501).front();
    EXPECT_EQ(NameIn(online.name, 32), "Wren");
    EXPECT_EQ(online.valueB, 4) << "its class";
    EXPECT_EQ(online.valueC, 3) << "its level";
    Settle();
    EXPECT_EQ(notesOf(501).size(), 1u);
    EXPECT_TRUE(notesOf(777).empty());

    // The other leaves: the player hears that it went off line. Back in the world, it is on line again.
    peer->LeaveZone(false);
    AwaitPackets(954);
    EXPECT_EQ(Read<PG_FriendList_LtoC_FriendOffline>(received[954][0]).DBID, 501);
    sample::ZoneState& theirs = peer->State();
    theirs.inWorld = true;
    theirs.arrivedMs = 0;
    peer->Arrived();
    RunUntil([&] { return notesOf(501).size() == 2; });

    // The list is kept for the character, for its next entry, as the client set it, with nobody on line; a deleted
    // entry stays out.
    const SocialBlock& kept = *zone->State().friends.blocks.at(101);
    EXPECT_EQ(kept.Friends[0].DBID, ZoneScript::kAldaDbid);
    EXPECT_EQ(kept.Friends[1].DBID, 501);
    EXPECT_EQ(NameIn(kept.Friends[1].Name, 32), "Wren");
    EXPECT_EQ(kept.Friends[1].OnlineTime, 0u);
    EXPECT_EQ(kept.Friends[2].DBID, 777);
    auto gone = New<PG_FriendList_CtoL_DeleteFriendEntry>();
    gone.kind = SocialBlock::kFriends;
    gone.DBID = 777;
    Send(Bytes(gone));
    Settle();
    EXPECT_EQ(kept.Friends[2].DBID, 0);
}

TEST_F(ZoneTwoPlayersTest, TheOtherPlayerIsInvitedTakesThePlayerInWhispersAndThePartyEnds)
{
    // In a party already, the other cannot be invited, and the player hears why.
    Theirs().partyId = 5;
    SendChat(Named<PG_Party_CtoL_Invite>("Wren"), {{161, 1}});
    EXPECT_EQ(SystemText(0), "Wren is in a party already.");
    EXPECT_TRUE(Theirs().invitedBy.empty());
    Theirs().partyId = 0;

    // The invitation goes to the other player, who is asked; no party comes of it until the answer.
    SendChat(Named<PG_Party_CtoL_Invite>("Wren"), {});
    RunUntil([&] { return Theirs().invitedBy == "Aria"; });
    EXPECT_EQ(Social().partyId, 0);

    // Joining the other's party without its invitation is not answered; with it, the other leads the party of two.
    SendChat(Named<PG_Party_CtoL_JoinParty>("Wren"), {});
    Social().invitedBy = "Wren";
    SendChat(Named<PG_Party_CtoL_JoinParty>("Wren"), {{806, 1}, {807, 2}});
    ASSERT_EQ(received[806].size(), 1u);
    const auto base = Read<PG_Party_LtoC_PartyBaseInfo>(received[806][0]);
    EXPECT_EQ(NameIn(base.info.LeaderName, 32), "Wren");
    const auto leader = Read<PG_Party_LtoC_AddMember>(received[807][0]);
    EXPECT_EQ(NameIn(leader.info.name, 32), "Wren");
    EXPECT_EQ(leader.info.raidPosition, 0);
    EXPECT_EQ(leader.info.GItemID, 5101);
    EXPECT_EQ(leader.info.DBID, 501);
    EXPECT_EQ(leader.info.mainClass, 4);
    const auto player = Read<PG_Party_LtoC_AddMember>(received[807][1]);
    EXPECT_EQ(player.info.DBID, 101);
    EXPECT_EQ(player.info.raidPosition, 1);
    EXPECT_EQ(Social().partner, "Wren");
    EXPECT_FALSE(Social().playerLeads);
    EXPECT_EQ(Theirs().partner, "Aria");
    EXPECT_TRUE(Theirs().playerLeads);
    EXPECT_EQ(Theirs().partyId, base.info.PartyID);

    // A whisper to the other comes back as what the player said; one to a name that nobody has goes nowhere.
    Send(Whisper("Nobody", "lost"));
    Ask(Whisper("Wren", "by the lake"), {{PG_Talk_Whisper::kPGId, 1}});
    ASSERT_EQ(received[PG_Talk_Whisper::kPGId].size(), 1u);
    const auto echo = Read<PG_Talk_Whisper>(received[PG_Talk_Whisper::kPGId][0]);
    EXPECT_EQ(NameIn(echo.senderName, 64), "Aria");
    EXPECT_EQ(NameIn(echo.targetName, 64), "Wren");
    EXPECT_EQ(NameIn(echo.text, 512), "by the lake");
    EXPECT_EQ(echo.textLength, 12);
    EXPECT_EQ(echo.speakerKind, kSpeakerPlayer);

    // Only the leader may put the other out; the player's own name ends the party of two on both sides.
    SendChat(Kick("Wren", base.info.PartyID), {});
    SendChat(Kick("Aria", base.info.PartyID), {{808, 1}});
    EXPECT_EQ(received[808].size(), 1u);
    EXPECT_EQ(Read<PG_Party_LtoC_DelMember>(received[808][0]).info.DBID, 101);
    EXPECT_EQ(Social().partyId, 0);
    EXPECT_EQ(Theirs().partyId, 0);
    EXPECT_TRUE(Theirs().partner.empty());
}

TEST_F(ZoneTwoPlayersTest, ThePlayerLeavingTheZoneEndsTheOthersParty)
{
    Social().invitedBy = "Wren";
    SendChat(Named<PG_Party_CtoL_JoinParty>("Wren"), {{806, 1}, {807, 2}});
    ASSERT_EQ(Theirs().partner, "Aria");
    zone->LeaveZone(false);
    EXPECT_EQ(Theirs().partyId, 0);
    EXPECT_TRUE(Theirs().partner.empty());
    EXPECT_EQ(Social().partyId, 0);
}

// The other going out of the world ends the party of two for the player too: its client is told first who went, then
// that the player himself is out of the party.
TEST_F(ZoneTwoPlayersTest, TheOtherLeavingTheWorldRemovesItAndThenThePlayerFromTheParty)
{
    Social().invitedBy = "Wren";
    SendChat(Named<PG_Party_CtoL_JoinParty>("Wren"), {{806, 1}, {807, 2}});
    ASSERT_EQ(Theirs().partner, "Aria");
    peer->LeaveWorld();
    AwaitPackets(808, 2);
    ASSERT_EQ(received[808].size(), 2u);
    const auto gone = Read<PG_Party_LtoC_DelMember>(received[808][0]).info;
    EXPECT_EQ(gone.DBID, 501);
    EXPECT_EQ(NameIn(gone.name, 32), "Wren");
    EXPECT_EQ(Read<PG_Party_LtoC_DelMember>(received[808][1]).info.DBID, 101);
    EXPECT_EQ(Social().partyId, 0);
    EXPECT_TRUE(Social().partner.empty());
}

TEST_F(ZoneTwoPlayersTest, EachSeesTheOtherWalkStopAndJumpAsItsClientReportsIt)
{
    for (const int id : {PG_Move_LtoC_SetTitle::kPGId, PG_Move_LtoC_EQInfo::kPGId})
        manager.RegOnSrvPacketFunction(
            id, [this, id](int, ByteView packet) { received[id].emplace_back(packet.begin(), packet.end()); });
    // The other arrives in the guild, wearing a title and a cap: the player's client sees it come with both over its
    // head, and the cap on it.
    sample::ZoneState& theirs = peer->State();
    theirs.looks.title = 530001;
    theirs.items.worn[0].ObjID = sample::id::kWhiteHelmet;
    theirs.items.worn[0].MainColor = 0xFF2040C0u;
    theirs.player.x = 100.0f;
    theirs.player.z = 200.0f;
    const std::size_t spawns = received[20].size();
    peer->Arrived();
    AwaitPackets(PG_Move_LtoC_SetTitle::kPGId);
    ASSERT_GT(received[20].size(), spawns);
    EXPECT_EQ(WordAt(received[20].back(), 4), 5101);
    EXPECT_EQ(NameIn(reinterpret_cast<const char*>(received[20].back().data()) + 16, 32), "Wren");
    const auto guilds = std::ranges::count_if(
        received[50], [](const ByteBuffer& packet) { return WordAt(packet, 4) == 5101 && WordAt(packet, 8) == 10; });
    EXPECT_EQ(guilds, 1) << "the Meadow Wardens over Wren's head";
    EXPECT_EQ(WordAt(received[PG_Move_LtoC_SetTitle::kPGId][0], 8), 530001);
    AwaitPackets(PG_Move_LtoC_EQInfo::kPGId);
    const auto gear = Read<PG_Move_LtoC_EQInfo>(received[PG_Move_LtoC_EQInfo::kPGId].back());
    EXPECT_EQ(gear.GItemID, 5101);
    EXPECT_EQ(gear.look.helmet, sample::id::kWhiteHelmet);
    EXPECT_EQ(static_cast<std::uint32_t>(gear.look.mainColors[0]), 0xFF2040C0u) << "the cap's blue";

    // Its client's steps, facing down the negative x axis as at the arrival: a move with its speed in its own frame
    // (ahead +z, to its side +x), a report of its place alone that goes on at that speed, a stop, a step to its side
    // and a jump, whose speed it tells in the world's axes. The other's client is told each speed in the world's.
    const auto moved = [&](float x, float vx, float vz, std::int32_t kind) {
        sample::ZoneMove move;
        move.x = x;
        move.z = 200.0f;
        move.direction = 180.0f;
        move.vx = vx;
        move.vz = vz;
        move.kind = kind;
        const std::size_t before = received[23].size();
        peer->Moved(move);
        TakeTurnsUntil([&] { Step(); },
                       [&] {
                           return std::ranges::any_of(
                               received[23].begin() + static_cast<std::ptrdiff_t>(before), received[23].end(),
                               [](const ByteBuffer& packet) { return WordAt(packet, 4) == 5101; });
                       });
        const auto found = std::find_if(received[23].begin() + static_cast<std::ptrdiff_t>(before), received[23].end(),
                                        [](const ByteBuffer& packet) { return WordAt(packet, 4) == 5101; });
        return Read<PG_Move_LtoC_ObjectMove>(*found);
    };
    const struct {
        float x, vx, vz;
        std::int32_t kind;
        float shownVx, shownVz;
    } steps[] = {
        {110.0f, 0.0f, 50.0f, 0, -50.0f, 0.0f},    {120.0f, 1.0f, 0.0f, 6, -50.0f, 0.0f},
        {125.0f, 0.0f, 0.0f, 2, 0.0f, 0.0f},       {125.0f, 3.0f, 0.0f, 6, 0.0f, 0.0f},
        {130.0f, 50.0f, 0.0f, 0, 0.0f, 50.0f},     {135.0f, 0.0f, 0.0f, 6, 0.0f, 50.0f},
        {140.0f, 20.0f, -30.0f, 1, 20.0f, -30.0f},
    };
    for (const auto& step : steps) {
        const auto move = moved(step.x, step.vx, step.vz, step.kind);
        EXPECT_EQ(move.position.x, step.x) << "kind " << step.kind;
        EXPECT_EQ(move.position.z, 200.0f);
        EXPECT_EQ(move.position.direction, 180.0f);
        EXPECT_NEAR(move.vx, step.shownVx, 1e-3f) << "kind " << step.kind << " at " << step.x;
        EXPECT_NEAR(move.vz, step.shownVz, 1e-3f) << "kind " << step.kind << " at " << step.x;
        EXPECT_EQ(move.moveType, 0);
    }

    // The player's own reports move the player as the other's zone shows it: a step, and a jump.
    ASSERT_NE(peer->FindUnit(ZoneScript::kPlayerGItemId), nullptr);
    auto step = New<PG_Move_CtoL_MoveReport>();
    step.GItemID = ZoneScript::kPlayerGItemId;
    step.x = 300.0f;
    step.z = 40.0f;
    step.vx = 50.0f;
    Send(Bytes(step));
    RunUntil([&] { return peer->FindUnit(ZoneScript::kPlayerGItemId)->x == 300.0f; });
    EXPECT_EQ(zone->State().going.vx, 50.0f);
    auto jump = New<PG_Move_CtoL_JumpReport>();
    jump.value = ZoneScript::kPlayerGItemId;
    jump.values[0] = 310.0f;
    jump.values[2] = 45.0f;
    Send(Bytes(jump));
    RunUntil([&] { return peer->FindUnit(ZoneScript::kPlayerGItemId)->x == 310.0f; });
    EXPECT_EQ(peer->FindUnit(ZoneScript::kPlayerGItemId)->z, 45.0f);
    EXPECT_EQ(zone->State().player.x, 310.0f);
}

TEST_F(ZoneTwoPlayersTest, TheOtherGoesOutOfViewIndoorsAndComesBackOnItsArrivalOutside)
{
    sample::ZoneState& theirs = peer->State();
    theirs.player.worldGuid = 7101;
    peer->Arrived();
    RunUntil([&] { return zone->FindUnit(5101) != nullptr; });
    ASSERT_EQ(OtherWalksTo(110.0f), 1);

    // Into its house: the zone change takes it out of the player's view at once, and its steps inside go nowhere.
    OtherGoesOffInto(theirs.house.inside);
    EXPECT_EQ(zone->FindUnit(5101), nullptr);
    theirs.arrivedMs = theirs.nowMs;
    peer->Arrived();
    EXPECT_EQ(OtherWalksTo(120.0f), 1) << "no step from the house";
    EXPECT_EQ(zone->FindUnit(5101), nullptr) << "nor its arrival there";

    // Out again, it comes into view with its arrival, and walks there.
    theirs.house.inside = false;
    const std::size_t spawns = received[20].size();
    peer->Arrived();
    RunUntil([&] {
        return std::any_of(received[20].begin() + static_cast<std::ptrdiff_t>(spawns), received[20].end(),
                           [](const ByteBuffer& packet) { return WordAt(packet, 4) == 5101; });
    });
    EXPECT_NE(zone->FindUnit(5101), nullptr);
    EXPECT_EQ(OtherWalksTo(130.0f), 2);
}

/// The war's hall is a place of its own: while one player is in it and the other in the meadow neither sees the
/// other, whichever of the two is in the hall, and both see each other again once both are back in the meadow.
TEST_F(ZoneTwoPlayersTest, NeitherSeesTheOtherBetweenTheWarsHallAndTheMeadowUntilBothAreInTheMeadow)
{
    for (const int id : {PG_BG_GuildWar_LtoC_RegisterResult::kPGId, PG_BG_GuildWar_LtoC_WarBegin::kPGId,
                         PG_BG_GuildWar_LtoC_EnterWarResult::kPGId, PG_BG_GuildWar_LtoC_LeaveWarResult::kPGId})
        manager.RegOnSrvPacketFunction(
            id, [this, id](int, ByteView packet) { received[id].emplace_back(packet.begin(), packet.end()); });
    sample::ZoneState& mine = zone->State();
    sample::ZoneState& theirs = peer->State();
    theirs.player.worldGuid = 7101;
    const auto stepBoth = [&](const std::function<bool()>& done) {
        TakeTurnsUntil(
            [&] {
                Step();
                peer->Step(platform::TickMs());
            },
            done);
    };
    const auto playerSeen = [&] { return peer->FindUnit(ZoneScript::kPlayerGItemId) != nullptr; };
    const auto otherSeen = [&] { return zone->FindUnit(5101) != nullptr; };
    const auto otherSpawned = [&](std::size_t since) {
        return std::any_of(received[20].begin() + static_cast<std::ptrdiff_t>(since), received[20].end(),
                           [](const ByteBuffer& packet) { return WordAt(packet, 4) == 5101; });
    };
    const auto arrive = [&] {
        Send(Request(45, 4));
        stepBoth([&] { return mine.arrivedMs.has_value(); });
        Settle();
    };
    peer->Arrived();
    stepBoth([&] { return otherSeen() && playerSeen(); });
    ASSERT_EQ(OtherWalksTo(110.0f), 1);

    // The player enters the war once it has begun, and is taken into the hall.
    Ask(Request(PG_BG_GuildWar_CtoL_Register::kPGId, 24, {{4, 0}, {8, 1}, {12, 1}, {16, 1}, {20, -1}}),
        {{PG_BG_GuildWar_LtoC_RegisterResult::kPGId, 1}});
    Say("!housewar", {});
    TakeTurnsUntil([&] { Step(500); }, [&] { return !received[PG_BG_GuildWar_LtoC_WarBegin::kPGId].empty(); });
    const std::size_t zoneChanges = received[11].size();
    const std::size_t spawns = received[20].size();
    Ask(Request(PG_BG_GuildWar_CtoL_EnterWar::kPGId, 8, {{4, 1}}), {{PG_BG_GuildWar_LtoC_EnterWarResult::kPGId, 1}});
    AwaitPackets(11, zoneChanges + 1);
    stepBoth([&] { return !playerSeen(); });
    arrive();
    ASSERT_TRUE(mine.houseWar.inside);
    EXPECT_FALSE(otherSeen()) << "the player in the hall";
    EXPECT_FALSE(playerSeen());
    EXPECT_FALSE(otherSpawned(spawns));
    EXPECT_EQ(OtherWalksTo(120.0f), 1) << "no step of the other reaches the hall";

    // Out of the war and back in the meadow, each sees the other again.
    Ask(Request(PG_BG_GuildWar_CtoL_LeaveWar::kPGId, 4), {{PG_BG_GuildWar_LtoC_LeaveWarResult::kPGId, 1}});
    AwaitPackets(11, zoneChanges + 2);
    arrive();
    stepBoth([&] { return otherSeen() && playerSeen(); });
    EXPECT_TRUE(otherSpawned(spawns));
    EXPECT_EQ(OtherWalksTo(130.0f), 2);

    // Now the other in the hall, the player in the meadow: it is gone from the player's view, and the player from its.
    OtherGoesOffInto(theirs.houseWar.inside);
    const std::size_t respawns = received[20].size();
    theirs.arrivedMs = theirs.nowMs;
    peer->Arrived();
    stepBoth([&] { return !playerSeen(); });
    Settle();
    EXPECT_FALSE(otherSeen());
    EXPECT_FALSE(otherSpawned(respawns)) << "nor on its arrival in the hall";
    EXPECT_EQ(OtherWalksTo(140.0f), 2);

    // Back in the meadow, it comes into view with its arrival, and sees the player.
    theirs.houseWar.inside = false;
    peer->Arrived();
    stepBoth([&] { return otherSeen() && playerSeen() && otherSpawned(respawns); });
    EXPECT_EQ(OtherWalksTo(150.0f), 3);
}

TEST_F(ZoneTwoPlayersTest, TheTwoFightTheWolfTogetherAndRollForItsLootInTheirParty)
{
    Social().invitedBy = "Wren";
    SendChat(Named<PG_Party_CtoL_JoinParty>("Wren"), {{806, 1}, {807, 2}});
    ASSERT_EQ(Theirs().partner, "Aria");
    peer->Arrived();
    RunUntil([&] { return zone->FindUnit(5101) != nullptr; });
    // The other's zone has the same wolf where the player's has it.
    sample::ZoneState& theirs = peer->State();
    theirs.units.push_back(*zone->FindUnit(ZoneScript::kFighterGItemId));

    // The player's blows at the wolf show in the other's view as they fall, and so does its death.
    StandBy(ZoneScript::kFighterGItemId);
    Send(Request(420, 8, {{4, ZoneScript::kFighterGItemId}}));
    RunUntil([&] { return zone->FindUnit(ZoneScript::kFighterGItemId)->dead; });
    const sample::ZoneUnit& theirWolf = *peer->FindUnit(ZoneScript::kFighterGItemId);
    EXPECT_TRUE(theirWolf.dead);
    EXPECT_EQ(theirWolf.hp, 0);
    EXPECT_NE(theirWolf.removeCorpseMs, 0u);

    // Its fang and charm go to both members to roll for, under the rule that the party was formed with.
    AwaitPackets(815, 2);
    const auto fang = Read<PG_Party_LtoC_LootItem>(received[815][0]);
    const auto charm = Read<PG_Party_LtoC_LootItem>(received[815][1]);
    EXPECT_EQ(fang.kind, 0);
    EXPECT_EQ(charm.kind, 0);
    EXPECT_EQ(fang.candidates[0], 101);
    EXPECT_EQ(fang.candidates[1], 501);
    ASSERT_EQ(theirs.partyLoot.shares.size(), 2u);
    EXPECT_EQ(theirs.partyLoot.shares[0].lootId, fang.lootId);

    // The charm: the player's pass alone decides nothing; the other's zone holds it with the charm, and a second
    // roll of the player is not taken.
    SendChat(LootChoice(charm.lootId, LootChoice::Pass, -1), {{817, 1}});
    EXPECT_EQ(Read<PG_Party_LtoC_LootRoll>(received[817][0]).DBID, 101);
    EXPECT_EQ(Read<PG_Party_LtoC_LootRoll>(received[817][0]).value, -1);
    SendChat(LootChoice(charm.lootId, LootChoice::Greed, -1), {});
    Settle();
    EXPECT_TRUE(received[819].empty());
    EXPECT_EQ(received[817].size(), 1u);
    ASSERT_EQ(theirs.partyLoot.shares.size(), 2u);
    EXPECT_EQ(theirs.partyLoot.shares[1].rolls, (std::vector<std::pair<std::int32_t, std::int32_t>>{{101, -1}}));

    // The fang: the other needed first; the player's greed loses to it once both have rolled, the fang goes into
    // the other's bag, and both zones forget it.
    for (sample::ZoneState* state : {&zone->State(), &theirs})
        state->partyLoot.shares[0].rolls = {{501, 150}};
    SendChat(LootChoice(fang.lootId, LootChoice::Greed, -1), {{817, 2}, {819, 1}});
    EXPECT_LT(Read<PG_Party_LtoC_LootRoll>(received[817][1]).value, 100);
    EXPECT_EQ(Read<PG_Party_LtoC_GetItem>(received[819][0]).DBID, 501);
    EXPECT_EQ(Read<PG_Party_LtoC_GetItem>(received[819][0]).item.ObjID, sample::id::kWolfFang);
    EXPECT_TRUE(std::ranges::any_of(theirs.items.body,
                                    [](const ItemFieldStruct& item) { return item.ObjID == sample::id::kWolfFang; }));
    EXPECT_NE(zone->State().items.body[68].ObjID, sample::id::kWolfFang);
    EXPECT_EQ(zone->State().partyLoot.shares.size(), 1u);
    EXPECT_EQ(theirs.partyLoot.shares.size(), 1u);
}

TEST_F(ZoneTwoPlayersTest, ChannelLinesComeBackToTheSpeakerOrSayWhyNot)
{
    for (const int id : {PG_Talk_ChannelTalk::kPGId})
        manager.RegOnSrvPacketFunction(
            id, [this, id](int, ByteView packet) { received[id].emplace_back(packet.begin(), packet.end()); });
    const auto line = [](std::int32_t kind, std::string_view text) {
        auto record = New<PG_Talk_ChannelTalk>();
        record.talkKind = kind;
        std::memcpy(record.text, text.data(), text.size());
        record.textLength = static_cast<std::int32_t>(text.size() + 1);
        return Bytes(record);
    };
    // A yell and a guild line of the Meadow Wardens' leader come back named by the speaker; a party line out of a
    // party says why it went nowhere.
    Ask(line(kTalkYell, "Wolves!"), {{PG_Talk_ChannelTalk::kPGId, 1}});
    Ask(line(kTalkGuild, "Wardens, to me"), {{PG_Talk_ChannelTalk::kPGId, 2}});
    SendChat(line(kTalkParty, "lost"), {{PG_Talk_LtoC_SystemMessage::kPGId, 1}});
    EXPECT_EQ(SystemText(0), "You are not in a party.");
    for (const auto& [index, kind, text] :
         {std::tuple{0, kTalkYell, "Wolves!"}, std::tuple{1, kTalkGuild, "Wardens, to me"}}) {
        const auto echo =
            Read<PG_Talk_ChannelTalk>(received[PG_Talk_ChannelTalk::kPGId][static_cast<std::size_t>(index)]);
        EXPECT_EQ(echo.talkKind, kind);
        EXPECT_EQ(NameIn(echo.senderName, 64), "Aria");
        EXPECT_EQ(NameIn(echo.text, 512), text);
        EXPECT_EQ(echo.textLength, static_cast<std::int32_t>(std::strlen(text) + 1));
    }

    // In a party with the other player, the party line comes back by the chat server; out of the guild, a guild
    // line says why.
    Social().invitedBy = "Wren";
    SendChat(Named<PG_Party_CtoL_JoinParty>("Wren"), {{806, 1}, {807, 2}});
    SendChat(line(kTalkParty, "this way"), {{PG_Talk_ChannelTalk::kPGId, 3}});
    EXPECT_EQ(NameIn(Read<PG_Talk_ChannelTalk>(received[PG_Talk_ChannelTalk::kPGId][2]).text, 512), "this way");
    zone->State().options.guildless = true;
    Ask(line(kTalkGuild, "anyone?"), {{PG_Talk_LtoC_SystemMessage::kPGId, 2}});
    EXPECT_EQ(SystemText(1), "You are not in a guild.");
    EXPECT_EQ(received[PG_Talk_ChannelTalk::kPGId].size(), 3u);
}

TEST_F(ZoneTwoPlayersTest, TheTwoTradeWhenNearAndEachGetsTheOthersOfferOnceBothAccept)
{
    for (const int id : {501, 503, 505, 507, 508, 515, 516, 519, 520, 522, 523})
        manager.RegOnSrvPacketFunction(
            id, [this, id](int, ByteView packet) { received[id].emplace_back(packet.begin(), packet.end()); });
    sample::ZoneState& mine = zone->State();
    sample::ZoneState& theirs = peer->State();
    const auto ask = [] {
        auto request = New<PG_Trade_CtoL_TradeRequest>();
        request.GItemID = 5101;
        return Bytes(request);
    };
    // Out of view, the request cannot go; far off, neither.
    Ask(ask(), {{519, 1}});
    theirs.player.x = mine.player.x + 200.0f;
    theirs.player.z = mine.player.z;
    peer->Arrived();
    Ask(ask(), {{519, 2}});
    EXPECT_EQ(SystemText(0), "Wren is too far away to trade.") << "the player hears why";
    EXPECT_EQ(theirs.playerTrade.phase, sample::ZonePlayerTrade::Phase::None);

    // Near, the other is asked; busy in a trade of its own, the player hears so.
    theirs.player.x = mine.player.x + 30.0f;
    zone->FindUnit(5101)->x = theirs.player.x;
    theirs.playerTrade.phase = sample::ZonePlayerTrade::Phase::Open;
    Ask(ask(), {{520, 1}});
    EXPECT_EQ(Read<PG_Trade_LtoC_TradeRequestResult>(received[520][0]).value, 1) << "busy";
    theirs.playerTrade.phase = sample::ZonePlayerTrade::Phase::None;
    Send(ask());
    RunUntil([&] { return theirs.playerTrade.phase == sample::ZonePlayerTrade::Phase::Invited; });
    EXPECT_EQ(mine.playerTrade.phase, sample::ZonePlayerTrade::Phase::Asking);
    // Withdrawn, the other's invitation ends too.
    Send(Bytes(New<PG_Trade_CtoL_CancelTradeRequest>()));
    RunUntil([&] { return theirs.playerTrade.phase == sample::ZonePlayerTrade::Phase::None; });

    // The other asks, and the player agrees: the trade opens with the other as the partner.
    theirs.playerTrade.phase = sample::ZonePlayerTrade::Phase::Asking;
    theirs.playerTrade.withPeer = mine.playerTrade.withPeer = true;
    mine.playerTrade.phase = sample::ZonePlayerTrade::Phase::Invited;
    auto agree = New<PG_Trade_CtoL_TradeRequestReply>();
    agree.requesterId = 5101;
    agree.agree = 1;
    Ask(Bytes(agree), {{503, 1}});
    EXPECT_EQ(Read<PG_Trade_LtoC_TradeOpen>(received[503][0]).GItemID, 5101);
    ASSERT_EQ(theirs.playerTrade.phase, sample::ZonePlayerTrade::Phase::Open);

    // The player offers a pelt and 30 gold of its 100; the other offers its sword and 20 gold, and is ready.
    constexpr std::int32_t kPelt = 60;
    constexpr std::int32_t kSword = 61;
    mine.items.body[kPelt] = {};
    mine.items.body[kPelt].ObjID = sample::id::kWolfPelt;
    mine.items.body[kPelt].Count = 1;
    mine.items.body[kPelt].Serial1 = 4242;
    mine.items.money = 100;
    theirs.items.body[kSword] = {};
    theirs.items.body[kSword].ObjID = sample::id::kWolfPelt + 1;
    theirs.items.body[kSword].Count = 1;
    theirs.items.body[kSword].Serial1 = 5353;
    theirs.items.money = 80;
    auto offer = New<PG_Trade_CtoL_TradeItem>();
    offer.tradePosition = kTradePositionBase + 2;
    offer.bagPosition = kPelt;
    offer.item = mine.items.body[kPelt];
    Send(Bytes(offer));
    auto money = New<PG_Trade_CtoL_TradeMoney>();
    money.money = 30;
    Ask(Bytes(money), {{508, 1}});
    EXPECT_EQ(Read<PG_Trade_LtoC_PlayerMoney>(received[508][0]).money, 30);
    EXPECT_EQ(mine.playerTrade.offered[2], kPelt);
    theirs.playerTrade.offered[0] = kSword;
    theirs.playerTrade.money = 20;
    theirs.playerTrade.ready = true;

    // The player gets ready and accepts: with the other accepted too, the goods and the gold change hands.
    Ask(Bytes(New<PG_Trade_CtoL_TradeReady>()), {{522, 1}});
    const auto ready = Read<PG_Trade_LtoC_TradeAcceptState>(received[522][0]);
    EXPECT_EQ(ready.playerReady, 1);
    EXPECT_EQ(ready.partnerReady, 1);
    EXPECT_EQ(ready.playerAccepted, 0);
    theirs.playerTrade.accepted = true;
    Ask(Bytes(New<PG_Trade_CtoL_TradeAccept>()), {{516, 1}});
    EXPECT_EQ(Read<PG_Trade_LtoC_TradeFinished>(received[516][0]).result, 1);
    EXPECT_EQ(received[515].size(), 1u);
    EXPECT_EQ(mine.items.money, 90);
    EXPECT_EQ(theirs.items.money, 90);
    EXPECT_EQ(mine.items.body[kPelt].ObjID, sample::id::kWolfPelt + 1) << "the sword in the place that the pelt left";
    EXPECT_EQ(theirs.items.body[kSword].ObjID, 0) << "the sword gone";
    EXPECT_EQ(theirs.items.body[sample::ZoneItems::kBagFirst].ObjID, sample::id::kWolfPelt)
        << "the pelt in the first free place";
    // Each received item takes a serial of the receiver's zone: the giver's may already be one of the receiver's own,
    // and the client tells the bag's items apart by it.
    for (const sample::ZoneState* state : {&mine, &theirs}) {
        std::set<std::pair<std::int32_t, std::int32_t>> serials;
        for (const ItemFieldStruct& item : state->items.body)
            if (item.ObjID != 0) {
                EXPECT_TRUE(serials.insert({item.Serial1, item.Serial2}).second)
                    << "item " << item.ObjID << " shares its serial " << item.Serial1;
            }
    }
    EXPECT_NE(mine.items.body[kPelt].Serial1, 5353);
    EXPECT_NE(theirs.items.body[sample::ZoneItems::kBagFirst].Serial1, 4242);
    EXPECT_EQ(mine.playerTrade.phase, sample::ZonePlayerTrade::Phase::None);
    EXPECT_EQ(theirs.playerTrade.phase, sample::ZonePlayerTrade::Phase::None);
    EXPECT_EQ(theirs.playerTrade.done, 1);
}

TEST_F(ZoneTwoPlayersTest, TheTwoDuelOnceTheChallengeIsTakenAndTheOneBeatenLoses)
{
    for (const int id : {1903, 1904, 1905, 1906, 1908})
        manager.RegOnSrvPacketFunction(
            id, [this, id](int, ByteView packet) { received[id].emplace_back(packet.begin(), packet.end()); });
    sample::ZoneState& mine = zone->State();
    sample::ZoneState& theirs = peer->State();
    theirs.player.maxHp = theirs.player.hp = 200;
    theirs.player.x = mine.player.x + 400.0f;
    theirs.player.z = mine.player.z;
    peer->Arrived();
    const auto challenge = [] {
        auto invite = New<PG_PK_CtoL_Invite>();
        invite.GItemID = 5101;
        return Bytes(invite);
    };
    // Too far, or in a duel already, the other cannot be challenged, and the player hears why.
    Ask(challenge(), {{161, 1}});
    EXPECT_EQ(SystemText(0), "Wren is too far away for a duel.");
    theirs.player.x = zone->FindUnit(5101)->x = mine.player.x + 30.0f;
    theirs.duel.opponent = 77;
    Ask(challenge(), {{161, 2}});
    EXPECT_EQ(SystemText(1), "Wren is in a duel already.");
    theirs.duel.opponent = 0;
    Send(challenge());
    RunUntil([&] { return theirs.duel.challengedBy == ZoneScript::kPlayerGItemId; });
    theirs.duel.challengedBy = 0;

    // The other challenges the player, who accepts: both count down in the area round the challenger, then fight.
    mine.duel.challengedBy = 5101;
    auto accept = New<PG_PK_CtoL_Accept>();
    accept.inviterGItemID = 5101;
    accept.accepted = 1;
    Ask(Bytes(accept), {{1904, 1}});
    const auto ready = Read<PG_PK_LtoC_Ready>(received[1904][0]);
    EXPECT_EQ(ready.x, static_cast<std::int32_t>(std::lround(theirs.player.x)));
    EXPECT_EQ(mine.duel.opponent, 5101);
    EXPECT_EQ(theirs.duel.opponent, ZoneScript::kPlayerGItemId);
    const auto both = [&](std::uint32_t ms) {
        Step(ms);
        peer->Step(platform::TickMs());
    };
    TakeTurnsUntil([&] { both(50); }, [&] { return !received[1905].empty(); });
    ASSERT_EQ(theirs.duel.phase, sample::ZoneDuel::Phase::Fighting);

    // The player's blows fall on the other itself; beaten to a fifth, it loses, and both are whole enough again.
    StandBy(5101);
    Send(Request(420, 8, {{4, 5101}}));
    TakeTurnsUntil([&] { both(50); }, [&] { return !received[1906].empty(); });
    const auto result = Read<PG_PK_LtoC_Result>(received[1906][0]);
    EXPECT_EQ(result.winnerGItemID, ZoneScript::kPlayerGItemId);
    EXPECT_EQ(result.loserGItemID, 5101);
    EXPECT_EQ(mine.duel.phase, sample::ZoneDuel::Phase::None);
    EXPECT_EQ(theirs.duel.phase, sample::ZoneDuel::Phase::None);
    EXPECT_GE(theirs.player.hp, 100);
    EXPECT_EQ(mine.attackTarget, 0);
    EXPECT_FALSE(zone->FindUnit(5101)->fights) << "no longer to be struck";
}

TEST_F(ZoneTwoPlayersTest, AConnectionLostWithoutALogoutLeavesTheWorldAsALogoutWould)
{
    Social().invitedBy = "Wren";
    SendChat(Named<PG_Party_CtoL_JoinParty>("Wren"), {{806, 1}, {807, 2}});
    ASSERT_EQ(Theirs().partner, "Aria");
    const sample::ZoneUnit shown = zone->State().player;
    peer->State().units.push_back(shown);

    // The client goes without the zone's logout: the session ends, and the proxy's connection with it.
    manager.Logout(0);
    RunUntil([&] { return !zone->State().inWorld; });
    EXPECT_EQ(peer->FindUnit(shown.gItemId), nullptr) << "the other player no longer sees the player";
    EXPECT_EQ(Theirs().partyId, 0);
    EXPECT_TRUE(Theirs().partner.empty());
    EXPECT_EQ(Social().partyId, 0);
    EXPECT_EQ(server.ClientCount(sample::Service::Proxy), 0u);
}

TEST_F(ZoneTwoPlayersTest, AConnectionThatTheZoneCutsInPlayLeavesTheWorldToo)
{
    Social().invitedBy = "Wren";
    SendChat(Named<PG_Party_CtoL_JoinParty>("Wren"), {{806, 1}, {807, 2}});
    ASSERT_EQ(Theirs().partner, "Aria");
    const sample::ZoneUnit shown = zone->State().player;
    peer->State().units.push_back(shown);

    zone->State().options.cut = sample::ZoneCut::Play;
    zone->State().options.playCutMs = 0;
    RunUntil([&] { return server.ClientCount(sample::Service::Proxy) == 0; });
    EXPECT_FALSE(zone->IsInWorld());
    EXPECT_EQ(peer->FindUnit(shown.gItemId), nullptr) << "the other player no longer sees the player";
    EXPECT_EQ(Theirs().partyId, 0);
    EXPECT_TRUE(Theirs().partner.empty());
    EXPECT_EQ(Social().partyId, 0);
}

TEST_F(ZoneSocialTest, TheArenasPartyNamesItsMembersByTheirSpritesOutOfViewThatGoWithIt)
{
    auto join = New<PG_BattleGround_CtoL_Join>();
    join.zoneKey = sample::kArenaZone;
    Send(Bytes(join));
    // The invitation comes a few seconds later.
    TakeTurnsUntil([&] { Step(20); }, [&] { return !received[PG_BattleGround_LtoC_EnterInvite::kPGId].empty(); });
    auto enter = New<PG_BattleGround_CtoL_Enter>();
    enter.zoneKey = sample::kArenaZone;
    enter.room1 = 1;
    enter.room2 = 2;
    Send(Bytes(enter));
    Await(4);
    Send(Request(45, 4));
    // Alda asks the player into the arena's party; turned down, she asks again, and taken, she leads it.
    TakeTurnsUntil([&] { Step(5); }, [&] { return received[PG_Party_LtoC_BGInvite::kPGId].size() >= 1; });
    EXPECT_EQ(Read<PG_Party_LtoC_BGInvite>(received[PG_Party_LtoC_BGInvite::kPGId][0]).inviterDBID,
              ZoneScript::kAldaDbid);
    ByteBuffer declined = Relay("Alda", kCliToCliText, sizeof(CliToCli_Text));
    const std::string_view refusal = "[SYS_DECLINE_GROUP][$SETVAR1=Aria]";
    std::memcpy(declined.data() + 70 + offsetof(CliToCli_Text, text), refusal.data(), refusal.size());
    SendChat(declined, {});
    TakeTurnsUntil([&] { Step(50); }, [&] { return received[PG_Party_LtoC_BGInvite::kPGId].size() >= 2; });
    EXPECT_TRUE(received[PG_Party_LtoC_BGAddMember::kPGId].empty()) << "no party before the player takes it";
    auto accept = New<PG_Party_CtoL_BGAcceptInvite>();
    accept.inviterDBID = ZoneScript::kAldaDbid;
    Send(Bytes(accept));
    TakeTurnsUntil([&] { Step(5); }, [&] { return received[PG_Party_LtoC_BGAddMember::kPGId].size() >= 2; });
    AwaitPackets(PG_Party_LtoC_BGPartyInfo::kPGId);
    EXPECT_EQ(Read<PG_Party_LtoC_BGPartyInfo>(received[PG_Party_LtoC_BGPartyInfo::kPGId][0]).leaderDBID,
              ZoneScript::kAldaDbid);

    // The members' sprites come before the party that names them only by their keys: Alda's with her name and
    // health, and the player's.
    ASSERT_EQ(received[PG_Move_LtoC_AddPartyMemberSprite::kPGId].size(), 2u);
    const auto own = Read<PG_Move_LtoC_AddPartyMemberSprite>(received[PG_Move_LtoC_AddPartyMemberSprite::kPGId][1]);
    EXPECT_EQ(own.DBID, 101);
    EXPECT_EQ(own.GItemID, zone->State().player.gItemId);
    EXPECT_EQ(NameIn(own.name, sizeof own.name), "Aria");
    const auto alda = Read<PG_Move_LtoC_AddPartyMemberSprite>(received[PG_Move_LtoC_AddPartyMemberSprite::kPGId][0]);
    EXPECT_EQ(alda.GItemID, ZoneScript::kAldaGItemId);
    EXPECT_EQ(alda.DBID, ZoneScript::kAldaDbid);
    EXPECT_EQ(NameIn(alda.name, sizeof alda.name), "Alda");
    EXPECT_EQ(alda.maxHP, 240);
    EXPECT_EQ(alda.hp, 180.0f);
    const auto first = std::ranges::find(order, PG_Party_LtoC_BGAddMember::kPGId);
    EXPECT_LT(std::ranges::find(order, PG_Move_LtoC_AddPartyMemberSprite::kPGId), first);
    EXPECT_EQ(Read<PG_Party_LtoC_BGAddMember>(received[PG_Party_LtoC_BGAddMember::kPGId][0]).DBID,
              ZoneScript::kAldaDbid);
    EXPECT_EQ(Read<PG_Party_LtoC_BGAddMember>(received[PG_Party_LtoC_BGAddMember::kPGId][1]).DBID, 101);

    // The lake beside the arena is out of the battle: wading in warns with ten seconds, and coming out ends it.
    const CSkVector3 lake = sample::ZoneGround().GetLakeCenter();
    const auto wade = [&](float x) {
        auto step = New<PG_Move_CtoL_MoveReport>();
        step.GItemID = zone->State().player.gItemId;
        step.x = x;
        step.z = lake.z;
        Send(Bytes(step));
    };
    wade(lake.x);
    AwaitPackets(PG_Move_LtoC_DeadZoneWarning::kPGId);
    const auto warned = Read<PG_Move_LtoC_DeadZoneWarning>(received[PG_Move_LtoC_DeadZoneWarning::kPGId][0]);
    EXPECT_EQ(warned.kind, 1);
    EXPECT_EQ(warned.value, 10);
    wade(lake.x + 5.0f);
    wade(lake.x - sample::ZoneGround().GetLakeRadius() - 60.0f);
    AwaitPackets(PG_Move_LtoC_DeadZoneWarning::kPGId, 2);
    EXPECT_EQ(Read<PG_Move_LtoC_DeadZoneWarning>(received[PG_Move_LtoC_DeadZoneWarning::kPGId][1]).kind, 0)
        << "once out, and once only while in";

    // Leaving takes the player out of the arena's party, and both sprites go with it.
    Send(Bytes(New<PG_BattleGround_CtoL_Leave>()));
    TakeTurnsUntil([&] { Step(5); }, [&] { return received[PG_Move_LtoC_DelPartyMemberSprite::kPGId].size() >= 2; });
    std::set<std::int32_t> gone;
    for (const ByteBuffer& packet : received[PG_Move_LtoC_DelPartyMemberSprite::kPGId])
        gone.insert(Read<PG_Move_LtoC_DelPartyMemberSprite>(packet).GItemID);
    EXPECT_EQ(gone, (std::set<std::int32_t>{zone->State().player.gItemId, ZoneScript::kAldaGItemId}));
    EXPECT_EQ(received[PG_Party_LtoC_BGDelMember::kPGId].size(), 1u);
}

TEST_F(ZoneSocialTest, TheArenasOutcomeCountsOnceInThePairsRecordWithItsTeam)
{
    // Asked before any battle, the zone has no record to tell.
    auto asked = New<PG_BattleGround_CtoL_ResultTypeRequest>();
    asked.DBID = 101;
    Send(Bytes(asked));
    for (int turn = 0; turn < 50; ++turn)
        Step(5);
    EXPECT_TRUE(received[PG_BattleGround_LtoC_TeamScore::kPGId].empty());

    auto join = New<PG_BattleGround_CtoL_Join>();
    join.zoneKey = sample::kArenaZone;
    Send(Bytes(join));
    TakeTurnsUntil([&] { Step(20); }, [&] { return !received[PG_BattleGround_LtoC_EnterInvite::kPGId].empty(); });
    // The invitation is told again while the player has not entered.
    TakeTurnsUntil([&] { Step(100); }, [&] { return !received[PG_BattleGround_LtoC_QueueRoomState::kPGId].empty(); });
    const auto standing =
        Read<PG_BattleGround_LtoC_QueueRoomState>(received[PG_BattleGround_LtoC_QueueRoomState::kPGId][0]);
    EXPECT_EQ(standing.zoneKey, sample::kArenaZone);
    EXPECT_EQ(standing.room1, 1);
    auto enter = New<PG_BattleGround_CtoL_Enter>();
    enter.zoneKey = sample::kArenaZone;
    enter.room1 = 1;
    enter.room2 = 2;
    Send(Bytes(enter));
    Await(4);
    Send(Request(45, 4));
    Say("!bg end", {{PG_BattleGround_LtoC_Close::kPGId, 1}});

    // Asked twice, the won battle counts once: one match, one win, in the pairs' record with the player and Alda.
    Send(Bytes(asked));
    Send(Bytes(asked));
    TakeTurnsUntil([&] { Step(5); }, [&] { return received[PG_BattleGround_LtoC_TeamScore::kPGId].size() >= 2; });
    const auto record = Read<PG_BattleGround_LtoC_TeamScore>(received[PG_BattleGround_LtoC_TeamScore::kPGId][1]);
    std::int32_t words[39];
    std::memcpy(words, record.record, sizeof words);
    EXPECT_EQ(record.team, 1) << "the pairs' arena";
    EXPECT_EQ(record.value, 1510);
    EXPECT_EQ(words[0], 1) << "matches";
    EXPECT_EQ(words[2], 1) << "wins";
    EXPECT_EQ(words[3], 0) << "losses";
    EXPECT_EQ(words[6], 1) << "career wins";
    EXPECT_EQ(words[8], 2) << "members";
    EXPECT_EQ(words[9], 101);
    EXPECT_EQ(words[12], ZoneScript::kAldaDbid);
    EXPECT_EQ(words[13], 1);
}

} // namespace
