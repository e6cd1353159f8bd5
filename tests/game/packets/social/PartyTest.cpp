#include "WorldFixture.h"

#include "../StartManagers.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/packets/social/Channel.h"
#include "game/packets/social/Party.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/LootFrame.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/PartyBoardFrame.h"
#include "game/windows/social/PartyBoardPost.h"
#include "game/windows/social/PartyFrame.h"
#include "game/windows/social/RaidTargetFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "support/AllocationCount.h"
#include "support/Hex.h"
#include "support/session/ZoneLink.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr std::int32_t kPlayerDBID = 1;

ByteBuffer Cat(std::initializer_list<ByteBuffer> parts)
{
    ByteBuffer all;
    for (const ByteBuffer& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

ByteBuffer Name(std::string_view name, std::size_t size)
{
    ByteBuffer field(name.begin(), name.end());
    field.resize(size, 0);
    return field;
}

sample::GameDataSet PartyData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    const std::pair<const char*, const char*> texts[] = {
        {"SYS_PARTY_INVITE_S", "You invite %s."},
        {"SYS_RAID_INVITE_S", "You invite %s to the raid."},
        {"SYS_PARTY_INVITE", "%s invites you."},
        {"SYS_ADD_PARTY", "%s joins."},
        {"SYS_PARTY_UNINVITE", "%s leaves."},
        {"SYS_PARTY_LEAVE", "You leave the party."},
        {"SYS_PARTY_DISBAND", "The party is gone."},
        {"SYS_DECLINE_GROUP_S", "You decline %s."},
        {"SYS_LEADER_CHANGE", "%s leads."},
        {"SYS_PARTY_INVITE_DISABLE", "No parties here."},
        {"SYS_ERR_PARTY_1", "Not the leader."},
        {"SYS_ERR_PARTY_2", "The raid is full."},
        {"SYS_ERR_PARTY_3", "Not in a battleground."},
        {"SYS_LOOT_FREEFORALL", "Loot: free for all."},
        {"SYS_LOOT_MASTER_LOOTER", "Loot: %s gives it out."},
        {"SYS_LOOT_ALTERNATE", "Loot: by turns."},
        {"SYS_PARTY_JOIN", "You are in a party."},
        {"SYS_RAID_JOIN", "You are in a raid."},
        {"SYS_INSTANCE_LEVEL_EASY", "Instances: easy."},
        {"SYS_INSTANCE_LEVEL_HARD", "Instances: hard."},
    };
    for (const auto& [key, text] : texts)
        data.SetString(key, text);
    return data;
}

/// The party module with its windows and a chat window; what the chat server sends is delivered as it arrives, and
/// what the module sends is read back from a scripted server.
class PartyTest : public WorldFixture {
protected:
    explicit PartyTest(const sample::GameDataSet& data = PartyData())
        : WorldFixture({&MakeInterfaceWindow<CChatFrame>, &MakeInterfaceWindow<CChatEdit>,
                        &MakeInterfaceWindow<CLootFrame>, &MakeInterfaceWindow<CPartyFrame>,
                        &MakeInterfaceWindow<CPartyBoardFrame>, &MakeInterfaceWindow<CRaidTargetFrame>},
                       "CHAT_MSG_SYSTEM CHAT_MSG_BG PARTY_INVITE_REQUEST ASK_JOIN_TO_PARTY PARTY_MEMBER_CHANGED "
                       "PB_RAIDINFO_REFRESH",
                       data)
    {
        StartManagersOnce();
        NetCli_ChannelChild::Init();
        NetCli_PartyChild::Init();
        game.OnRoleSelected(kPlayerDBID, "Ann");
        LoadWorldInterface(*manager);
        lua = manager->GetLuaState();
        link = std::make_unique<ZoneLink>();
        Heard();
    }
    ~PartyTest() override
    {
        link.reset();
        NetCli_Party::_Release();
        NetCli_Channel::_Release();
    }

    static void Deliver(const ByteBuffer& packet)
    {
        CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kChat, packet);
    }
    template <class Record>
    static void DeliverRecord(const Record& record)
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
        Deliver(ByteBuffer(bytes, bytes + sizeof(record)));
    }
    /// Packet 117 around a relayed message.
    template <class Message>
    static void Relay(const Message& message)
    {
        ByteBuffer packet = Hex("75000000");
        const auto size = static_cast<std::uint16_t>(sizeof(message));
        packet.push_back(static_cast<std::uint8_t>(size & 0xFF));
        packet.push_back(static_cast<std::uint8_t>(size >> 8));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&message);
        packet.insert(packet.end(), bytes, bytes + sizeof(message));
        Deliver(packet);
    }
    /// The relayed messages sent through packet 122, as (target name, message bytes).
    std::vector<std::pair<std::string, ByteBuffer>> Relayed()
    {
        std::vector<std::pair<std::string, ByteBuffer>> sent;
        for (const ByteBuffer& bytes : link->Received(122, ZoneLink::kChat)) {
            std::uint16_t size = 0;
            std::memcpy(&size, bytes.data() + 68, 2);
            sent.emplace_back(reinterpret_cast<const char*>(bytes.data() + 4),
                              ByteBuffer(bytes.begin() + 70, bytes.begin() + 70 + size));
        }
        return sent;
    }

    static void Invited(const char* inviter) { Deliver(Cat({Hex("21030000"), Name(inviter, 64), Hex("FFFFFFFF")})); }
    static void BaseInfo(std::int32_t partyId, std::int32_t type, const char* leader)
    {
        auto packet = NewPacket<PG_Party_LtoC_PartyBaseInfo>();
        packet.info = NetCli_Party::GetPartyBaseInfo();
        packet.info.PartyID = partyId;
        packet.info.PartyType = type;
        CopyNameField32(packet.info.LeaderName, leader);
        DeliverRecord(packet);
    }
    static void Member(std::int32_t id, std::int32_t DBID, std::int32_t position, const char* name,
                       std::int32_t GItemID = 100)
    {
        PG_Party_LtoC_AddMember packet{};
        packet.PGId = id;
        packet.info.DBID = DBID;
        packet.info.raidPosition = position;
        CopyNameField32(packet.info.name, name);
        packet.info.GItemID = GItemID;
        DeliverRecord(packet);
    }
    static std::vector<std::string> PartyNames()
    {
        std::vector<std::string> names;
        for (int i = 0; const RaidMemberEntry* entry = NetCli_PartyChild::GetPartyMember(i); ++i)
            names.push_back(entry->name);
        return names;
    }

    std::unique_ptr<ZoneLink> link;
};

TEST_F(PartyTest, TheRequestsSendTheirRecordsByteForByte)
{
    EXPECT_EQ(NetCli_Party::InviteRequest("Bo"), 0);
    EXPECT_THAT(Heard(), HasSubstr("You invite Bo."));

    Invited("Cy");
    EXPECT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateInvited);
    EXPECT_THAT(Heard(), HasSubstr("PARTY_INVITE_REQUEST|Cy;"));
    EXPECT_EQ(NetCli_Party::AnswerInvite(true), 0);
    EXPECT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateNone) << "the server's 806 sets the state";

    BaseInfo(7, 0, "Ann");
    EXPECT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateLeader);
    EXPECT_EQ(NetCli_Party::KickMemberRequest("Cy"), 0);
    EXPECT_TRUE(NetCli_Party::SwitchToRaidRequest());

    // 800: the invitee and the player's honor value, -1 for none.
    EXPECT_THAT(link->Received(800, ZoneLink::kChat),
                ElementsAre(Cat({Hex("20030000"), Name("Bo", 64), Hex("FFFFFFFF")})));
    // 802: the inviter whose party is joined.
    EXPECT_THAT(link->Received(802, ZoneLink::kChat), ElementsAre(Cat({Hex("22030000"), Name("Cy", 64)})));
    // 810: the member and the party id.
    EXPECT_THAT(link->Received(810, ZoneLink::kChat),
                ElementsAre(Cat({Hex("2A030000"), Name("Cy", 64), Hex("07000000")})));
    // 811: the kept record with the type set to raid; the loot defaults are method 2, threshold 1.
    EXPECT_THAT(link->Received(811, ZoneLink::kChat),
                ElementsAre(Cat({Hex("2B030000 07000000 01000000"), Name("Ann", 32), Name("", 64),
                                 Hex("02000000 01000000 0000 0000")})));
    EXPECT_EQ(NetCli_Party::GetPartyBaseInfo().PartyType, 0) << "the kept record waits for the server";
}

TEST_F(PartyTest, TheInstanceLevelIsThePlayersOwnOutsideAPartyAndThePartysInOne)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.SetValue(950, 2);
    EXPECT_EQ(Call("GetInstanceLevel()"), "hard");
    Call("SetInstanceLevel('normal')");
    EXPECT_THAT(link->Received(989), ElementsAre(Hex("DD030000 B6030000 00000000 0000F03F")));

    auto packet = NewPacket<PG_Party_LtoC_PartyBaseInfo>();
    packet.info = NetCli_Party::GetPartyBaseInfo();
    packet.info.PartyID = 7;
    packet.info.InstanceLevel = 0;
    CopyNameField32(packet.info.LeaderName, "Ann");
    DeliverRecord(packet);
    ASSERT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateLeader);
    EXPECT_EQ(Call("GetInstanceLevel()"), "easy");
    role.SetValue(950, 0);
}

TEST_F(PartyTest, RefusedRequestsSendNothingAndSayWhy)
{
    EXPECT_EQ(NetCli_Party::InviteRequest(""), -1);
    CNetGlobal::GetPlayerRole().Store().PlayTimeQuota = 7199;
    EXPECT_EQ(NetCli_Party::InviteRequest("Bo"), -1);
    EXPECT_EQ(NetCli_Party::AskJoinPartyRequest("Bo"), -1);
    CNetGlobal::GetPlayerRole().Store().PlayTimeQuota = 7200;
    EXPECT_EQ(NetCli_Party::AnswerInvite(true), -2) << "nobody invited the player";
    EXPECT_EQ(NetCli_Party::KickMemberRequest("Bo"), -1);
    EXPECT_FALSE(NetCli_Party::SwitchToRaidRequest()) << "only the leader";
    EXPECT_THAT(link->Received(800, ZoneLink::kChat), IsEmpty());
    EXPECT_THAT(Relayed(), IsEmpty());
}

TEST_F(PartyTest, AnInvitationWhileOneWaitsIsAnsweredBusyAndTheFirstStays)
{
    Invited("Cy");
    Invited("Dee");
    EXPECT_EQ(NetCli_PartyChild::GetPartyLeaderName(), "Cy");
    NetCli_Party::AnswerInvite(false);
    const auto sent = Relayed();
    ASSERT_THAT(sent, SizeIs(2));
    EXPECT_EQ(sent[0].first, "Dee");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].second.data() + 72)), "[SYS_PARTY_INVITE_BUSY]");
    EXPECT_EQ(sent[1].first, "Cy");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[1].second.data() + 72)),
              "[SYS_DECLINE_GROUP][$SETVAR1=Ann]");
    EXPECT_THAT(Heard(), HasSubstr("You decline Cy."));
}

TEST_F(PartyTest, AJoinRequestTravelsAsRelayKind800AndIsAnsweredByTheAskedPlayer)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Base().Job = 2;
    role.Base().SubJob = 5;
    role.Attr().Values.Level = 12;
    role.Attr().Values.SubLevel = 7;
    EXPECT_EQ(NetCli_Party::AskJoinPartyRequest("Bo"), 0);
    auto sent = Relayed();
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(sent[0].first, "Bo");
    // The asker's name, main class, its level, sub class, its level.
    EXPECT_EQ(sent[0].second, Cat({Hex("20030000"), Name("Ann", 64), Hex("02000000 0C000000 05000000 07000000")}));

    // The receiving side: state 4, the asker's globals and the event.
    CliToCli_AskJoinParty ask{};
    ask.kind = kCliToCliAskJoinParty;
    std::strcpy(ask.askerName, "Dee");
    ask.mainLevel = 30;
    Relay(ask);
    EXPECT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateAnswering);
    EXPECT_THAT(Heard(), HasSubstr("ASK_JOIN_TO_PARTY"));
    EXPECT_EQ(Call("AskerName, JobVocLV"), "Dee 30");
    ASSERT_NE(CPartyBoardFrame::GetInstance(), nullptr);
    EXPECT_EQ(CPartyBoardFrame::GetInstance()->GetAskerName(), "Dee");
    EXPECT_EQ(NetCli_Party::AnswerAskJoinParty("Dee", true), 0);
    EXPECT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateNone);
    sent = Relayed();
    ASSERT_THAT(sent, SizeIs(2));
    EXPECT_EQ(sent[1].first, "Dee");
    EXPECT_EQ(sent[1].second, Cat({Hex("21030000"), Name("Ann", 64), Hex("01 000000")}));
}

TEST_F(PartyTest, AnAcceptanceNobodyAskedForJoinsNoPartyAndDeclinesNothing)
{
    Invited("Cy");
    CliToCli_AskJoinPartyResult answer{};
    answer.kind = kCliToCliAskJoinPartyResult;
    std::strcpy(answer.answererName, "Eve");
    answer.accepted = 1;
    Relay(answer);
    EXPECT_THAT(link->Received(802, ZoneLink::kChat), IsEmpty());
    EXPECT_THAT(Relayed(), IsEmpty()) << "the waiting invitation is not declined";
    EXPECT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateInvited);

    // Asked, but answered after the minute is up.
    NetCli_Party::AskJoinPartyRequest("Eve");
    link->clock.AdvanceMs(NetCli_Party::kAskJoinAnswerMs + 1);
    Relay(answer);
    EXPECT_THAT(link->Received(802, ZoneLink::kChat), IsEmpty());

    // Asked lately: the waiting invitation is declined and the answerer's party joined.
    NetCli_Party::AskJoinPartyRequest("Eve");
    Relay(answer);
    EXPECT_THAT(link->Received(802, ZoneLink::kChat), ElementsAre(Cat({Hex("22030000"), Name("Eve", 64)})));
    const auto sent = Relayed();
    ASSERT_THAT(sent, SizeIs(3)); // the two requests, then the decline to Cy
    EXPECT_EQ(sent[2].first, "Cy");
    Relay(answer);
    EXPECT_THAT(link->Received(802, ZoneLink::kChat), SizeIs(1)) << "one answer per request";
}

TEST_F(PartyTest, ThePartyListIsThePlayersGroupInArrivalOrderAndAMemberIsListedOnce)
{
    BaseInfo(7, 1, "Ann");
    Member(807, 20, 9, "Cy");
    Member(807, 21, 6, "Dee");
    Member(807, kPlayerDBID, 8, "Ann");
    Member(807, 22, 12, "Eve"); // another group
    Member(807, 23, 11, "Fay");
    Member(807, 23, 7, "Fay"); // again: updates the entry
    EXPECT_THAT(PartyNames(), ElementsAre("Cy", "Dee", "Fay"));
    EXPECT_EQ(NetCli_PartyChild::GetRaidMemberCount(), 5);
    EXPECT_EQ(NetCli_PartyChild::GetPlayerRaidPosition(), 8);
    EXPECT_EQ(NetCli_PartyChild::GetRaidMemberByPos(7)->name, "Fay");
    EXPECT_EQ(NetCli_PartyChild::GetPartyLeaderIndex(), 3) << "the player leads";
    EXPECT_TRUE(NetCli_PartyChild::IsPartyMemberName("Dee"));
    EXPECT_FALSE(NetCli_PartyChild::IsPartyMemberName("Eve"));
    EXPECT_TRUE(NetCli_PartyChild::IsRaidMemberName("Eve"));
    EXPECT_EQ(Call("GetNumPartyMembers(), GetNumRaidMembers()"), "4 5");
    EXPECT_STREQ(NetCli_PartyChild::GetRaidMemberNameByDBID(21), "Dee");

    Member(808, 23, 7, "Fay");
    EXPECT_THAT(PartyNames(), ElementsAre("Cy", "Dee"));
    EXPECT_EQ(NetCli_PartyChild::GetRaidMemberByDBID(23), nullptr) << "no ghost entry stays";
    EXPECT_THAT(Heard(), HasSubstr("Fay leaves."));

    Deliver(Hex("38030000 14000000")); // 824: Cy goes offline
    EXPECT_EQ(Call("GetPartyMember(1)"), "Cy false");

    Member(808, kPlayerDBID, 8, "Ann");
    EXPECT_EQ(NetCli_PartyChild::GetRaidMemberCount(), 0);
    EXPECT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateNone);
    EXPECT_THAT(Heard(), HasSubstr("You leave the party."));
}

/// The party module with the sample's own texts, as a player reads them in the chat.
class PartyWithSampleTextsTest : public PartyTest {
protected:
    PartyWithSampleTextsTest() : PartyTest(sample::MakeSampleGameData()) {}
};

// A party of two ends when its other member leaves the world: the server removes that member and then the player
// himself. The chat names the one who went, and the player's own removal does not say that he left.
TEST_F(PartyWithSampleTextsTest, WhenTheOtherOfTwoGoesTheChatNamesItAndDoesNotSayThePlayerLeft)
{
    BaseInfo(2, 0, "Wren");
    Member(807, 501, 0, "Wren");
    Member(807, kPlayerDBID, 1, "Ann");
    ASSERT_THAT(PartyNames(), ElementsAre("Wren"));
    Heard();

    Member(808, 501, 0, "Wren");
    Member(808, kPlayerDBID, 1, "Ann");
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("Wren leaves the party."));
    EXPECT_THAT(heard, HasSubstr("You are no longer in a party."));
    EXPECT_THAT(heard, Not(HasSubstr("You left")));
    EXPECT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateNone);
}

TEST_F(PartyTest, ValuesThatArriveBeforeTheMemberAreShownOnHisSprite)
{
    NetCli_PartyChild::StorePendingMemberMaxValues(30, 800, 0, 0, 0);
    NetCli_PartyChild::StorePendingMemberValues(30, 500, 0, 0, 0);
    Member(807, 30, 0, "Gus");
    const RaidMemberEntry* entry = NetCli_PartyChild::GetRaidMemberByDBID(30);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->sprite->GetHP(), 500);
    EXPECT_EQ(entry->sprite->GetMaxHP(), 800);
    EXPECT_EQ(NetCli_PartyChild::GetPendingMemberValues(30), nullptr);
}

TEST_F(PartyTest, TheBattlegroundPartyIsThePlayersGroupAndAZoneChangeEndsAWaitingInvitation)
{
    game.SetPlayerMemberId(50);
    Deliver(Hex("3D030000 09000000 33000000")); // 829: invited by member 51
    EXPECT_EQ(NetCli_PartyChild::GetBGPartyState(), NetCli_Party::kStateInvited);
    NetCli_PartyChild::ClearBGRaidList(); // the zone-ready signal, before the player's own entry came
    EXPECT_EQ(NetCli_PartyChild::GetBGPartyState(), NetCli_Party::kStateNone);
    EXPECT_EQ(NetCli_PartyChild::GetBGLeaderID(), -1);

    const std::pair<std::int32_t, std::int32_t> members[] = {{60, 13}, {50, 14}, {61, 18}, {62, 12}, {63, 17}};
    for (const auto& [id, position] : members) {
        PG_Party_LtoC_BGAddMember packet{};
        packet.PGId = 831;
        packet.DBID = id;
        packet.raidPosition = position;
        DeliverRecord(packet);
    }
    std::vector<std::int32_t> party;
    for (int i = 0; const BGRaidMemberEntry* entry = NetCli_PartyChild::GetBGPartyMember(i); ++i)
        party.push_back(entry->DBID);
    EXPECT_THAT(party, ElementsAre(60, 62, 63));
    EXPECT_EQ(NetCli_PartyChild::GetPlayerBGRaidPosition(), 14);

    Deliver(Hex("45030000 00000000 32000000")); // 837: the player leads
    EXPECT_EQ(NetCli_PartyChild::GetBGPartyState(), NetCli_Party::kStateLeader);
    Deliver(Hex("40030000 32000000")); // 832: the player leaves
    EXPECT_EQ(NetCli_PartyChild::GetBGRaidMemberCount(), 0);
    EXPECT_EQ(NetCli_PartyChild::GetBGPartyState(), NetCli_Party::kStateNone);
    game.SetPlayerMemberId(0);
}

/// The battleground party with the zone's switches that it asks for; its requests read back from the zone link.
class BGPartyTest : public PartyTest {
protected:
    BGPartyTest()
    {
        game.SetPlayerMemberId(50);
        for (const auto& [DBID, name] : {std::pair{51, "Cy"}, std::pair{60, "Bo"}}) {
            auto sprite = std::make_unique<CRoleSprite>();
            sprite->SetDatabaseId(DBID);
            sprite->SetName(name);
            game.AddPartyMemberSprite(9000 + DBID, std::move(sprite));
        }
        ZoneFlags(kBattleGroundZone);
        Heard();
    }
    ~BGPartyTest() override
    {
        ZoneFlags(0);
        NetCli_PartyChild::ClearBGRaidList();
        game.ClearPartyMemberSprites();
        game.SetPlayerMemberId(0);
    }

    static constexpr std::int32_t kBattleGroundZone = 0x0002;
    /// A battleground zone without parties; a zone that leaves the battleground ends its party altogether.
    static constexpr std::int32_t kNoPartyZone = 0x0202;

    /// The zone's switches as a zone info with these flags sets them.
    static void ZoneFlags(std::int32_t flags)
    {
        const PacketRegistryScope registry;
        Net_GSrvConnectChild::Init();
        auto packet = NewPacket<PG_GSrvConnect_LtoC_ZoneInfo>();
        packet.zoneId = 1003;
        packet.flags = flags;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&packet);
        CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kZone, ByteBuffer(bytes, bytes + sizeof packet));
        Net_GSrvConnect::_Release();
    }
    static void AddBGMember(std::int32_t DBID, std::int32_t position)
    {
        PG_Party_LtoC_BGAddMember packet{};
        packet.PGId = 831;
        packet.DBID = DBID;
        packet.raidPosition = position;
        DeliverRecord(packet);
    }
    static void Leader(std::int32_t DBID) { Deliver(Cat({Hex("45030000 00000000"), Int(DBID)})); }
    static ByteBuffer Int(std::int32_t value)
    {
        ByteBuffer bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    }
    /// The text of the last relayed message to `name`.
    std::string LastRelayTo(const std::string& name)
    {
        std::string text;
        for (const auto& [target, message] : Relayed())
            if (target == name)
                text = reinterpret_cast<const char*>(message.data() + 72);
        return text;
    }
};

TEST_F(BGPartyTest, AnInvitationIsRefusedOutsideABattlegroundAsAMemberAndWithAFullRaid)
{
    const auto invite = [this](std::int32_t DBID) {
        const std::size_t before = link->Received(828).size();
        NetCli_Party::BGInviteRequest(DBID);
        return link->Received(828).size() - before;
    };
    ZoneFlags(kNoPartyZone);
    EXPECT_EQ(invite(51), 0u);
    EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_SYSTEM|No parties here.;"));
    ZoneFlags(0);
    EXPECT_EQ(invite(51), 0u);
    EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_SYSTEM|Not in a battleground.;"));

    ZoneFlags(kBattleGroundZone);
    AddBGMember(50, 0);
    Leader(60);
    ASSERT_EQ(NetCli_PartyChild::GetBGPartyState(), NetCli_Party::kStateMember);
    Heard();
    EXPECT_EQ(invite(51), 0u);
    EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_SYSTEM|Not the leader.;"));

    NetCli_PartyChild::ClearBGRaidList();
    for (std::int32_t position = 0; position < NetCli_Party::kMaxRaidMembers; ++position)
        AddBGMember(100 + position, position);
    Heard();
    EXPECT_EQ(invite(51), 0u);
    EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_SYSTEM|The raid is full.;"));
    NetCli_PartyChild::ClearBGRaidList();

    EXPECT_EQ(invite(-1), 0u) << "a name without a sprite";
    EXPECT_EQ(invite(51), 1u);
    EXPECT_EQ(link->Received(828).back(), Hex("3C030000 33000000 00000000"));
}

TEST_F(BGPartyTest, AnInvitationIsAskedOnceAndAnsweredOnlyWherePartiesAreAllowed)
{
    Deliver(Hex("3D030000 33000000 00000000"));
    EXPECT_EQ(NetCli_PartyChild::GetBGPartyState(), NetCli_Party::kStateInvited);
    EXPECT_EQ(NetCli_PartyChild::GetBGLeaderID(), 51);
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("Cy invites you."));
    EXPECT_THAT(heard, HasSubstr("PARTY_INVITE_REQUEST|Cy;"));
    EXPECT_EQ(Call("arg2"), "3");
    Deliver(Hex("3D030000 33000000 00000000"));
    EXPECT_EQ(LastRelayTo("Cy"), "[SYS_PARTY_INVITE_BUSY]");

    ZoneFlags(kNoPartyZone);
    Call("AcceptBattleGroup()");
    EXPECT_EQ(NetCli_PartyChild::GetBGPartyState(), NetCli_Party::kStateInvited) << "the invitation waits";
    EXPECT_THAT(link->Received(830), IsEmpty());
    EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_SYSTEM|No parties here.;"));
    ZoneFlags(kBattleGroundZone);
    Call("AcceptBattleGroup()");
    EXPECT_EQ(NetCli_PartyChild::GetBGPartyState(), NetCli_Party::kStateNone);
    EXPECT_THAT(link->Received(830), ElementsAre(Hex("3E030000 33000000")));

    Deliver(Hex("3D030000 33000000 00000000"));
    Heard();
    Call("DeclineBattleGroup()");
    EXPECT_EQ(NetCli_PartyChild::GetBGPartyState(), NetCli_Party::kStateNone);
    EXPECT_THAT(Heard(), HasSubstr("You decline Cy."));
    EXPECT_EQ(LastRelayTo("Cy"), "[SYS_DECLINE_GROUP][$SETVAR1=Ann]");
    Call("AcceptBattleGroup(), DeclineBattleGroup()");
    EXPECT_THAT(link->Received(830), SizeIs(1)) << "nothing to answer";

    Leader(50);
    Deliver(Hex("3D030000 33000000 00000000"));
    EXPECT_EQ(LastRelayTo("Cy"), "[SYS_ALREADY_HAS_PARTY][$SETVAR1=Ann]");
    NetCli_PartyChild::ClearBGRaidList();
    ZoneFlags(kNoPartyZone);
    Deliver(Hex("3D030000 33000000 00000000"));
    EXPECT_EQ(LastRelayTo("Cy"), "[SYS_PARTY_RECIVE_DISABLE][$SETVAR1=Ann]");
    EXPECT_EQ(NetCli_PartyChild::GetBGPartyState(), NetCli_Party::kStateNone);
}

TEST_F(BGPartyTest, TheLeaderChangeIsToldOnceAndMembersComeMoveAndGo)
{
    AddBGMember(50, 14);
    AddBGMember(60, 13);
    AddBGMember(52, 20);
    Heard();
    Leader(60);
    Leader(60);
    const std::string told = Heard();
    EXPECT_EQ(told.find("Bo leads."), told.rfind("Bo leads.")) << told;
    EXPECT_THAT(told, HasSubstr("Bo leads."));
    EXPECT_EQ(NetCli_PartyChild::GetBGPartyLeaderIndex(), 0);
    EXPECT_EQ(NetCli_PartyChild::GetBGRaidLeaderIndex(), 1);
    EXPECT_FALSE(NetCli_PartyChild::IsBGPartyMember(52));
    EXPECT_TRUE(NetCli_PartyChild::IsBGRaidMember(52));

    // 833 moves 52 into the player's group of six; one for a stranger changes nothing.
    Deliver(Hex("41030000 00000000 34000000 10000000 00000000"));
    Deliver(Hex("41030000 00000000 63000000 0F000000 00000000"));
    EXPECT_TRUE(NetCli_PartyChild::IsBGPartyMember(52));
    EXPECT_EQ(NetCli_PartyChild::GetBGRaidMemberCount(), 3);

    // A member who arrived before his sprite is made known once.
    Heard();
    NetCli_PartyChild::RefreshMemberByDBID(52);
    NetCli_PartyChild::RefreshMemberByDBID(52);
    const std::string refreshed = Heard();
    EXPECT_EQ(refreshed.find("PARTY_MEMBER_CHANGED"), refreshed.rfind("PARTY_MEMBER_CHANGED")) << refreshed;
    EXPECT_THAT(refreshed, HasSubstr("PARTY_MEMBER_CHANGED"));

    // 841 from a member's sprite is a battleground party line; from anyone else nothing.
    Deliver(Cat({Hex("49030000 64230000 00000000"), Name("hello", 6)}));
    Deliver(Cat({Hex("49030000 01000000 00000000"), Name("forged", 7)}));
    const std::string talk = Heard();
    EXPECT_THAT(talk, HasSubstr("CHAT_MSG_BG|hello;"));
    EXPECT_THAT(talk, Not(HasSubstr("forged")));

    Deliver(Hex("40030000 3C000000")); // 832: Bo goes
    EXPECT_THAT(Heard(), HasSubstr("Bo leaves."));
    Deliver(Hex("40030000 34000000"));
    EXPECT_THAT(Heard(), Not(HasSubstr("The party is gone."))) << "the player is still in the list";
    Deliver(Hex("40030000 32000000"));
    EXPECT_THAT(Heard(), HasSubstr("You leave the party."));
    EXPECT_EQ(NetCli_PartyChild::GetBGRaidMemberCount(), 0);
}

TEST_F(BGPartyTest, OnlyTheLeaderInABattlegroundKicksPromotesAndMovesAndOneLeavesByItself)
{
    AddBGMember(50, 0);
    AddBGMember(60, 13);
    Leader(60);
    Heard();
    NetCli_Party::BGKickMemberRequest(60, true);
    NetCli_Party::BGSetLeaderRequest(60);
    NetCli_Party::BGMoveRaidMemberRequest(13, 20);
    EXPECT_THAT(link->Received(834), IsEmpty());
    EXPECT_THAT(link->Received(838), IsEmpty());
    EXPECT_THAT(link->Received(835), IsEmpty());
    EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_SYSTEM|Not the leader.;"));
    NetCli_Party::BGKickMemberRequest(50, false);
    EXPECT_THAT(link->Received(834), ElementsAre(Hex("42030000 32000000"))) << "a member leaves by itself";

    Leader(50);
    NetCli_Party::BGKickMemberRequest(99, true);
    EXPECT_THAT(link->Received(834), SizeIs(1)) << "not in the raid: nothing";
    NetCli_Party::BGKickMemberRequest(60, true);
    NetCli_Party::BGSetLeaderRequest(60);
    NetCli_Party::BGMoveRaidMemberRequest(13, 13);
    NetCli_Party::BGMoveRaidMemberRequest(13, 20);
    NetCli_Party::BGMoveRaidMemberRequest(20, 0);
    EXPECT_THAT(link->Received(834), ElementsAre(Hex("42030000 32000000"), Hex("42030000 3C000000")));
    EXPECT_THAT(link->Received(838), ElementsAre(Hex("46030000 3C000000")));
    // The moved member's id, the one at the target (-1 for none), the target, the source.
    EXPECT_THAT(link->Received(835), ElementsAre(Hex("43030000 3C000000 FFFFFFFF 14000000 0D000000"),
                                                 Hex("43030000 FFFFFFFF 32000000 00000000 14000000")));

    ZoneFlags(kNoPartyZone);
    Leader(50);
    AddBGMember(60, 13);
    ASSERT_EQ(NetCli_PartyChild::GetBGPartyState(), NetCli_Party::kStateLeader);
    Heard();
    NetCli_Party::BGKickMemberRequest(60, true);
    NetCli_Party::BGSetLeaderRequest(60);
    NetCli_Party::BGMoveRaidMemberRequest(13, 20);
    EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_SYSTEM|Not the leader.;"));
    EXPECT_THAT(link->Received(834), SizeIs(2)) << "where parties are not allowed";
    EXPECT_THAT(link->Received(838), SizeIs(1));
    EXPECT_THAT(link->Received(835), SizeIs(2));
}

TEST_F(PartyTest, LuaPostsReadsTheBoardsPostsTakesTheOwnDownAndNamesARaidsMembers)
{
    EXPECT_EQ(Call("PB_Post(3, 'no such kind'), PB_Post(1, 'Need a healer', true)"), "false true");
    const std::vector<ByteBuffer> posts = link->Received(671, ZoneLink::kChat);
    ASSERT_THAT(posts, SizeIs(1));
    ASSERT_EQ(posts[0].size(), 1032u);
    PartyBoardPostText post{};
    std::memcpy(&post, posts[0].data() + 8, sizeof post);
    EXPECT_EQ(posts[0][4] | posts[0][5] << 8, 660) << "a party post's kind and body";
    EXPECT_EQ(post.head.kind, 1);
    EXPECT_STREQ(post.head.posterName, "Ann");
    EXPECT_EQ(post.head.autoRaid, 1);
    EXPECT_EQ(post.members, 1) << "the player alone";
    EXPECT_STREQ(post.text, "Need a healer");
    EXPECT_TRUE(std::all_of(posts[0].begin() + 8 + sizeof post, posts[0].begin() + 8 + 660,
                            [](std::uint8_t byte) { return byte == 0; }));

    // The board hands the post back with the player's key, beside another player's raid post.
    CPartyBoardFrame& board = *CPartyBoardFrame::GetInstance();
    board.OnPostUpdate(kPlayerDBID, 0, ByteView(posts[0].data() + 8, 660));
    ByteBuffer raid(808, 0);
    PartyBoardPostText theirs{};
    theirs.head.kind = 2;
    std::strcpy(theirs.head.posterName, "Bo");
    theirs.members = 4;
    std::strcpy(theirs.text, "Raid tonight");
    std::memcpy(raid.data(), &theirs, sizeof theirs);
    board.OnPostUpdate(9, 0, raid);
    EXPECT_EQ(Call("PB_GetPostCount(1), PB_GetPostCount(2), PB_GetPostCount(0)"), "1 1 0");
    const char* read = "(function(kind) local p, t, _, _, m, r, k, o = PB_GetPostInfo(kind, 1) return p, t, m, r, k, o "
                       "end)";
    EXPECT_EQ(Call(std::string(read) + "(1)"), "Ann Need a healer 1 true " + std::to_string(kPlayerDBID) + " true");
    EXPECT_EQ(Call(std::string(read) + "(2)"), "Bo Raid tonight 4 false 9 false");
    EXPECT_EQ(Call("PB_GetPostInfo(2, 2)"), "") << "past the end";

    Call("DeleteMyPBPost()");
    EXPECT_THAT(link->Received(673, ZoneLink::kChat), ElementsAre(Hex("A1020000 00000000")));

    // The raid's members: the name in the entry's values, the place in its value, class and level after it.
    auto member = NewPacket<PG_Party_LtoC_PartyBoardRaidInfo>();
    member.postKey = 9;
    member.totalCount = 2;
    for (const auto& [index, name, place] : {std::tuple{0, "Cy", 3}, std::tuple{1, "Dee", -1}}) {
        member.entryIndex = index;
        std::memset(member.entry.values, 0, sizeof member.entry.values);
        std::memcpy(member.entry.values, name, std::strlen(name));
        member.entry.value = place;
        member.entry.moreValues[1] = 7 + index;
        DeliverRecord(member);
    }
    EXPECT_EQ(Call("PB_GetRaidInfoCount()"), "2 9");
    EXPECT_EQ(Call("(function() local n, _, l, p = PB_GetRaidInfo(1) return n, l, p end)()"), "Cy 7 4");
    EXPECT_EQ(Call("(function() local n, _, l, p = PB_GetRaidInfo(2) return n, l, p == nil end)()"), "Dee 8 true");
    EXPECT_EQ(Call("PB_GetRaidInfo(3)"), "");
}

TEST_F(PartyTest, APostsRaidListReachesTheBoardOnceItIsWholeAndDamagedPacketsChangeNothing)
{
    auto packet = NewPacket<PG_Party_LtoC_PartyBoardRaidInfo>();
    packet.postKey = 5;
    packet.totalCount = 3;
    for (std::int32_t index : {0, 1, 0, 1, 2}) {
        packet.entryIndex = index;
        packet.entry.entryKey = index;
        DeliverRecord(packet);
    }
    EXPECT_EQ(Heard(), "PB_RAIDINFO_REFRESH|nil;") << "a repeated index 0 starts over";
    ASSERT_THAT(CPartyBoardFrame::GetInstance()->GetRaidInfoList(), SizeIs(3));
    EXPECT_EQ(CPartyBoardFrame::GetInstance()->GetRaidInfoKey(), 5);
    packet.totalCount = 0;
    DeliverRecord(packet);
    EXPECT_THAT(CPartyBoardFrame::GetInstance()->GetRaidInfoList(), IsEmpty()) << "0 delivers an empty list at once";

    Deliver(Hex("3A030000"));                        // 826 without its byte
    Deliver(Hex("49030000 01000000 00000000"));      // 841 without a text
    Deliver(Cat({Hex("21030000"), Name("Cy", 40)})); // 801 cut off
    EXPECT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateNone);
    EXPECT_THAT(Heard(), Not(HasSubstr("CHAT_MSG_BG")));
}

TEST_F(PartyTest, RaidMarksMoveWithTheirObjectAndEndWithTheParty)
{
    CRaidTargetFrame* marks = CRaidTargetFrame::GetInstance();
    ASSERT_NE(marks, nullptr);
    marks->SetRaidTarget(900, 2);
    marks->SetRaidTarget(900, 5);
    marks->SetRaidTarget(901, 9); // outside: only takes 901 off
    EXPECT_EQ(marks->GetTargetMark(900), 5);
    EXPECT_EQ(marks->GetMarkTarget(2), -1);
    EXPECT_EQ(marks->GetTargetMark(901), -1);
    Member(807, kPlayerDBID, 0, "Ann");
    Member(808, kPlayerDBID, 0, "Ann");
    EXPECT_EQ(marks->GetTargetMark(900), -1);
}

} // namespace

namespace {

TEST_F(PartyTest, PartyTokensReachMembersOutOfViewAndOnlyMembersLearnWhereThePlayerIs)
{
    Member(807, kPlayerDBID, 0, "Ann");
    Member(807, 20, 1, "Cy", 300);
    CRoleSprite* unit = game.GetUnitSprite("party1");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetName(), "Cy") << "the kept sprite stands in while Cy is out of view";
    EXPECT_EQ(game.GetUnitSprite("raid2"), unit) << "raid tokens go by position, in a party too";
    EXPECT_EQ(game.GetUnitSprite("party2"), nullptr);

    CliToCli_Ask ask{};
    ask.kind = kCliToCliAskPosition;
    std::strcpy(ask.name, "Eve");
    Relay(ask);
    EXPECT_THAT(Relayed(), IsEmpty()) << "a stranger is not told";
    std::strcpy(ask.name, "Cy");
    Relay(ask);
    const auto sent = Relayed();
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(sent[0].first, "Cy");
    EXPECT_EQ(sent[0].second.size(), sizeof(CliToCli_Position));
}

} // namespace

namespace {

TEST_F(PartyTest, TheChatCommandsInviteJoinAndLeave)
{
    CChatEdit* edit = CChatEdit::GetInstance();
    ASSERT_NE(edit, nullptr);
    edit->ParseCommand("/partyinvite Bo");
    Invited("Cy");
    edit->ParseCommand("/partyjoin");
    BaseInfo(7, 0, "Cy");
    edit->ParseCommand("/partykickMember Ann");
    EXPECT_THAT(link->Received(800, ZoneLink::kChat), SizeIs(1));
    EXPECT_THAT(link->Received(802, ZoneLink::kChat), ElementsAre(Cat({Hex("22030000"), Name("Cy", 64)})));
    EXPECT_THAT(link->Received(810, ZoneLink::kChat),
                ElementsAre(Cat({Hex("2A030000"), Name("Ann", 64), Hex("07000000")})))
        << "a member leaves by his own name";
}

} // namespace

namespace {

TEST_F(PartyTest, AnInvitationThatCannotGoOutIsNotReportedAsMade)
{
    link.reset(); // the chat server is gone
    Heard();
    EXPECT_EQ(NetCli_Party::InviteRequest("Bo"), -5);
    EXPECT_THAT(Heard(), Not(HasSubstr("You invite Bo.")));
}

} // namespace

namespace {

TEST_F(PartyTest, AFullPartysUpdateAllocatesNothingOnceWarm)
{
    const char* names[] = {"Ann", "Bo", "Cy", "Dee", "Eve", "Fay"};
    std::vector<PG_Party_LtoC_FixMember> updates;
    for (std::int32_t i = 0; i < 6; ++i) {
        Member(807, i == 0 ? kPlayerDBID : 20 + i, i, names[i]);
        PG_Party_LtoC_FixMember update{};
        update.PGId = 809;
        update.info.DBID = i == 0 ? kPlayerDBID : 20 + i;
        update.info.raidPosition = i;
        CopyNameField32(update.info.name, names[i]);
        update.info.GItemID = 100 + i;
        update.info.mainLevel = 10;
        updates.push_back(update);
    }
    ASSERT_EQ(NetCli_PartyChild::GetPartyMemberCount(), 5);
    NetCli_PartyChild* party = NetCli_PartyChild::GetInstance();
    ASSERT_NE(party, nullptr);
    const auto update = [&] {
        for (const PG_Party_LtoC_FixMember& packet : updates)
            party->R_FixPartyMember(packet.info);
    };
    update();
    // Each update raises "PARTY_MEMBER_CHANGED" once, and what the test's Lua listener does with it is the
    // interface's; the module itself allocates nothing.
    const std::uint64_t event = CountAllocations([] { CPartyFrame::GetInstance()->SendMemberChanged(); }).value_or(0);
    EXPECT_EQ(CountAllocations(update).value_or(0), updates.size() * event);
    EXPECT_EQ(NetCli_PartyChild::GetPartyMember(4)->GItemID, 105);
}

} // namespace

TEST_F(PartyTest, RaidRolesAndMovesSendTheMembersNewFlagsAndOnlyTheLeaderOrAnAssistantMayAsk)
{
    // The server's 809 sets a member's raid role flags.
    const auto flags = [](std::int32_t DBID, std::int32_t position, const char* name, std::uint8_t value) {
        PG_Party_LtoC_FixMember packet{};
        packet.PGId = 809;
        packet.info.DBID = DBID;
        packet.info.raidPosition = position;
        CopyNameField32(packet.info.name, name);
        packet.info.GItemID = 100;
        packet.info.raidFlags = value;
        DeliverRecord(packet);
    };
    using Request = bool (*)();
    struct Case {
        const char* what;
        std::uint8_t before;
        Request request;
        const char* sent; // 827 after the id: Bo's DBID 20 and the flags; null when nothing may go
    };

    BaseInfo(7, 1, "Ann");
    Member(807, kPlayerDBID, 0, "Ann");
    Member(807, 20, 1, "Bo");
    const Case asLeader[] = {
        {"assistant on", 2, [] { return NetCli_Party::SetRaidAssistantRequest(1, true); }, "14000000 03000000"},
        {"assistant off", 3, [] { return NetCli_Party::SetRaidAssistantRequest(1, false); }, "14000000 02000000"},
        {"tank on clears attacker", 5, [] { return NetCli_Party::SetRaidMainTankRequest(1, true); },
         "14000000 03000000"},
        {"tank off", 3, [] { return NetCli_Party::SetRaidMainTankRequest(1, false); }, "14000000 01000000"},
        {"attacker on clears tank", 3, [] { return NetCli_Party::SetRaidMainAttackerRequest(1, true); },
         "14000000 05000000"},
        {"attacker off", 5, [] { return NetCli_Party::SetRaidMainAttackerRequest(1, false); }, "14000000 01000000"},
        {"a leader's degrade clears all three", 7, [] { return NetCli_Party::RaidDegradeRequest(1); },
         "14000000 00000000"},
        {"nobody at the position", 0, [] { return NetCli_Party::SetRaidMainTankRequest(4, true); }, nullptr},
    };
    std::vector<ByteBuffer> expected;
    for (const Case& c : asLeader) {
        flags(20, 1, "Bo", c.before);
        EXPECT_EQ(c.request(), c.sent != nullptr) << c.what;
        if (c.sent)
            expected.push_back(Cat({Hex("3B030000"), Hex(c.sent)}));
    }
    // 825: the moved member, the one at the target or -1, the target position and the source position.
    EXPECT_TRUE(NetCli_Party::MoveRaidMemberRequest(1, 3));
    EXPECT_TRUE(NetCli_Party::MoveRaidMemberRequest(1, 0));
    EXPECT_FALSE(NetCli_Party::MoveRaidMemberRequest(5, 0)) << "nobody at the source";

    // Bo leads now; the player may manage the raid only while his own entry is an assistant.
    BaseInfo(7, 1, "Bo");
    ASSERT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateMember);
    const Case asMember[] = {
        {"no assistant: no tank", 0, [] { return NetCli_Party::SetRaidMainTankRequest(1, true); }, nullptr},
        {"no assistant: no move", 0, [] { return NetCli_Party::MoveRaidMemberRequest(1, 2); }, nullptr},
    };
    const Case asAssistant[] = {
        {"assistant: tank", 0, [] { return NetCli_Party::SetRaidMainTankRequest(1, true); }, "14000000 02000000"},
        {"assigning assistants is the leader's", 0, [] { return NetCli_Party::SetRaidAssistantRequest(1, true); },
         nullptr},
        {"an assistant's degrade keeps the assistant", 7, [] { return NetCli_Party::RaidDegradeRequest(1); },
         "14000000 01000000"},
    };
    for (const Case& c : asMember) {
        flags(20, 1, "Bo", c.before);
        EXPECT_EQ(c.request(), c.sent != nullptr) << c.what;
    }
    flags(kPlayerDBID, 0, "Ann", kRaidAssistant);
    for (const Case& c : asAssistant) {
        flags(20, 1, "Bo", c.before);
        EXPECT_EQ(c.request(), c.sent != nullptr) << c.what;
        if (c.sent)
            expected.push_back(Cat({Hex("3B030000"), Hex(c.sent)}));
    }
    // A party is no raid: its members have no raid roles.
    BaseInfo(7, 0, "Ann");
    EXPECT_FALSE(NetCli_Party::SetRaidMainTankRequest(1, true));
    EXPECT_FALSE(NetCli_Party::MoveRaidMemberRequest(1, 2));

    EXPECT_THAT(link->Received(827, ZoneLink::kChat), testing::ElementsAreArray(expected));
    EXPECT_THAT(link->Received(825, ZoneLink::kChat), ElementsAre(Hex("39030000 14000000 FFFFFFFF 03000000 01000000"),
                                                                  Hex("39030000 14000000 01000000 00000000 01000000")));
}

TEST_F(PartyTest, TheFirstBaseInfoTellsEverySettingAndTheLeadersLootSettingsSendTheKeptRecordChanged)
{
    // The server answers 811 with 806 carrying what was asked.
    const auto echo = [this] {
        const std::vector<ByteBuffer> sent = link->Received(811, ZoneLink::kChat);
        ASSERT_FALSE(sent.empty());
        ByteBuffer answer = sent.back();
        answer[0] = 0x26; // 806
        Deliver(answer);
    };
    BaseInfo(7, 0, "Ann");
    // The first after joining tells the defaults too.
    const std::string first = Heard();
    EXPECT_THAT(first, HasSubstr("Ann leads."));
    EXPECT_THAT(first, HasSubstr("Loot: by turns."));
    EXPECT_THAT(first, HasSubstr("You are in a party."));
    EXPECT_THAT(first, HasSubstr("Instances: easy."));
    BaseInfo(7, 0, "Ann");
    EXPECT_THAT(Heard(), Not(HasSubstr("Loot:"))) << "nothing changed";

    // "master" without a name makes the leader the assigner, threshold 1; the same again sends nothing.
    EXPECT_EQ(NetCli_Party::SetLootMethodRequest(LootMethod::Master, nullptr), 0);
    EXPECT_EQ(NetCli_Party::GetPartyBaseInfo().LootMethod, 2) << "the kept record waits for the server";
    echo();
    EXPECT_THAT(Heard(), HasSubstr("Loot: Ann gives it out."));
    EXPECT_EQ(NetCli_Party::SetLootMethodRequest(LootMethod::Master, "Ann"), 0);
    // The threshold changes at once under a master looter; the same threshold again sends nothing.
    EXPECT_EQ(NetCli_Party::SetLootThresholdRequest(3), 0);
    EXPECT_EQ(NetCli_Party::GetPartyBaseInfo().LootThreshold, 3);
    EXPECT_EQ(NetCli_Party::SetLootThresholdRequest(3), 0);
    // A new assigner is a change of its own.
    EXPECT_EQ(NetCli_Party::SetLootMethodRequest(LootMethod::Master, "Bo"), 0);
    echo();
    EXPECT_THAT(Heard(), HasSubstr("Loot: Bo gives it out."));
    // Free for all sets threshold 99; under it a threshold is neither kept nor sent, nor is free for all again.
    EXPECT_EQ(NetCli_Party::SetLootMethodRequest(LootMethod::FreeForAll, nullptr), 0);
    echo();
    EXPECT_THAT(Heard(), HasSubstr("Loot: free for all."));
    EXPECT_EQ(NetCli_Party::SetLootThresholdRequest(4), 0);
    EXPECT_EQ(NetCli_Party::GetPartyBaseInfo().LootThreshold, 99);
    EXPECT_EQ(NetCli_Party::SetLootMethodRequest(LootMethod::FreeForAll, nullptr), -1);
    EXPECT_EQ(NetCli_Party::SetLootMethodRequest(LootMethod::Alternate, nullptr), 0);
    EXPECT_EQ(NetCli_Party::SetLootMethodRequest(static_cast<LootMethod>(3), nullptr), -1);
    // The instance level: the same is not sent; a change is, and its 806 names it.
    EXPECT_FALSE(NetCli_Party::SetInstanceLevelRequest(0));
    EXPECT_TRUE(NetCli_Party::SetInstanceLevelRequest(2));
    echo();
    EXPECT_THAT(Heard(), HasSubstr("Instances: hard."));

    // 811: party id 7, type 0, leader, attack name, assigner, method, threshold, reserved, instance level.
    const auto record = [](const char* assigner, const char* rest) {
        return Cat({Hex("2B030000 07000000 00000000"), Name("Ann", 32), Name("", 32), Name(assigner, 32), Hex(rest)});
    };
    EXPECT_THAT(link->Received(811, ZoneLink::kChat),
                ElementsAre(record("Ann", "01000000 01000000 0000 0000"), record("Ann", "01000000 03000000 0000 0000"),
                            record("Bo", "01000000 01000000 0000 0000"), record("Bo", "00000000 63000000 0000 0000"),
                            record("Bo", "02000000 01000000 0000 0000"), record("Bo", "00000000 63000000 0000 0200")));

    // Only the leader changes settings.
    BaseInfo(7, 0, "Bo");
    EXPECT_EQ(NetCli_Party::SetLootMethodRequest(LootMethod::Alternate, nullptr), -1);
    EXPECT_EQ(NetCli_Party::SetLootThresholdRequest(2), -1);
    EXPECT_FALSE(NetCli_Party::SetInstanceLevelRequest(1));
    EXPECT_EQ(NetCli_Party::SetLeaderRequest("Ann"), -1);
}

TEST_F(PartyTest, RefusedInvitationsAndJoinRequestsNameTheirReasonToTheOtherPlayer)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    const auto fullParty = [] {
        BaseInfo(7, 0, "Ann");
        Member(807, kPlayerDBID, 0, "Ann");
        for (std::int32_t i = 1; i < 6; ++i)
            Member(807, 20 + i, i, ("M" + std::to_string(i)).c_str());
    };
    const auto ask = [] {
        CliToCli_AskJoinParty message{};
        message.kind = kCliToCliAskJoinParty;
        std::strcpy(message.askerName, "Dee");
        Relay(message);
    };
    const auto invite = [] { Invited("Dee"); };
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::function<void()> arrives;
        const char* text; // the relay text to Dee
        std::int32_t stateAfter;
    };
    const Case cases[] = {
        {"a member is asked to take someone in", [] { BaseInfo(7, 0, "Bo"); }, ask, "[SYS_ERR_PARTY_4][$SETVAR1=Ann]",
         NetCli_Party::kStateMember},
        {"a join request while an invitation waits", [] { Invited("Cy"); }, ask, "[SYS_PARTY_INVITE_BUSY]",
         NetCli_Party::kStateInvited},
        {"a full party without a raid ad", fullParty, ask, "[SYS_ERR_PARTY_2]", NetCli_Party::kStateLeader},
        {"an honor party of two",
         [&] {
             BaseInfo(7, 0, "Ann");
             Member(807, kPlayerDBID, 0, "Ann");
             Member(807, 21, 1, "Bo");
             role.SetHonorValue(0);
         },
         ask, "[SYS_HONOR_PARTY_ERR2][$SETVAR1=Ann]", NetCli_Party::kStateLeader},
        {"an invitation to a leader", [] { BaseInfo(7, 0, "Ann"); }, invite, "[SYS_ALREADY_HAS_PARTY][$SETVAR1=Ann]",
         NetCli_Party::kStateLeader},
        {"an invitation to a member", [] { BaseInfo(7, 0, "Bo"); }, invite, "[SYS_ALREADY_HAS_PARTY][$SETVAR1=Ann]",
         NetCli_Party::kStateMember},
        {"a normal invitation to an honor party's leader", [&] { role.SetHonorValue(0); }, invite,
         "[SYS_PARTY_HAS_HONOR_STATUS][$SETVAR1=Ann]", NetCli_Party::kStateNone},
    };
    for (const Case& c : cases) {
        NetCli_PartyChild::ClearPartyInfo();
        role.SetHonorValue(-1);
        c.setup();
        const std::size_t before = Relayed().size();
        c.arrives();
        const auto sent = Relayed();
        ASSERT_EQ(sent.size(), before + 1) << c.what;
        EXPECT_EQ(sent.back().first, "Dee") << c.what;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.back().second.data() + 72)), c.text) << c.what;
        EXPECT_EQ(NetCli_Party::GetPartyState(), c.stateAfter) << c.what;
    }
    role.SetHonorValue(-1);
}

TEST_F(PartyTest, InvitationsKeepToTheLimitsOfAPartyOrARaid)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    // A member of a party may not invite.
    BaseInfo(7, 0, "Bo");
    EXPECT_EQ(NetCli_Party::InviteRequest("Cy"), -2);
    // A leader of six may not either.
    BaseInfo(7, 0, "Ann");
    Member(807, kPlayerDBID, 0, "Ann");
    for (std::int32_t i = 1; i < 6; ++i)
        Member(807, 20 + i, i, ("M" + std::to_string(i)).c_str());
    Heard();
    EXPECT_EQ(NetCli_Party::InviteRequest("Cy"), -3);
    EXPECT_THAT(Heard(), HasSubstr("The raid is full."));
    // An honor party is two at most.
    Member(808, 25, 5, "M5");
    Member(808, 24, 4, "M4");
    Member(808, 23, 3, "M3");
    Member(808, 22, 2, "M2");
    role.SetHonorValue(0);
    EXPECT_EQ(NetCli_Party::InviteRequest("Cy"), -4);
    role.SetHonorValue(-1);
    // In a raid a member invites only as an assistant.
    BaseInfo(7, 1, "M1");
    EXPECT_EQ(NetCli_Party::InviteRequest("Cy"), -2);
    PG_Party_LtoC_FixMember fix{};
    fix.PGId = 809;
    fix.info.DBID = kPlayerDBID;
    CopyNameField32(fix.info.name, "Ann");
    fix.info.raidFlags = kRaidAssistant;
    DeliverRecord(fix);
    Heard();
    EXPECT_EQ(NetCli_Party::InviteRequest("Cy"), 0);
    EXPECT_THAT(Heard(), HasSubstr("You invite Cy to the raid."));
    // Having left the raid, the player is held to the raid's limits until the next base information.
    Member(808, kPlayerDBID, 0, "Ann");
    ASSERT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateNone);
    EXPECT_EQ(NetCli_Party::InviteRequest("Eve"), 0);
    EXPECT_THAT(Heard(), HasSubstr("You invite Eve to the raid."));
    EXPECT_THAT(link->Received(800, ZoneLink::kChat),
                ElementsAre(Cat({Hex("20030000"), Name("Cy", 64), Hex("FFFFFFFF")}),
                            Cat({Hex("20030000"), Name("Eve", 64), Hex("FFFFFFFF")})));
}

TEST_F(PartyTest, ThePartyEndsWhenTheChatServerGoesAndIsGoneOnlyWhenNobodyIsLeft)
{
    CChatFrame* chat = CChatFrame::GetInstance();
    ASSERT_NE(chat, nullptr);
    BaseInfo(7, 0, "Ann");
    Member(807, kPlayerDBID, 0, "Ann");
    EXPECT_EQ(chat->GetVoiceChannelType(), 2) << "the player's own entry takes him into the party's voice channel";
    Member(807, 21, 1, "Bo");
    Heard();
    // The other of two leaves: the player's own entry is left, so the party is not gone.
    Member(808, 21, 1, "Bo");
    std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("Bo leaves."));
    EXPECT_THAT(heard, Not(HasSubstr("The party is gone.")));
    EXPECT_EQ(NetCli_PartyChild::GetRaidMemberCount(), 1);

    // Another server going changes nothing; the chat server going ends the party.
    Member(807, 21, 1, "Bo");
    const std::int32_t chatServer = CNetGlobal::GetChatServerId();
    NetCli_Party::OnEvent_ServerDisConnect(chatServer + 1);
    EXPECT_EQ(NetCli_PartyChild::GetRaidMemberCount(), 2);
    NetCli_Party::OnEvent_ServerDisConnect(chatServer);
    EXPECT_EQ(NetCli_PartyChild::GetRaidMemberCount(), 0);
    EXPECT_EQ(NetCli_PartyChild::GetPartyMember(0), nullptr);
    EXPECT_EQ(NetCli_PartyChild::GetPlayerRaidPosition(), -1);
    EXPECT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateNone);
    EXPECT_EQ(NetCli_PartyChild::GetPartyLeaderName(), "");
    EXPECT_EQ(chat->GetVoiceChannelType(), 0);
    EXPECT_EQ(NetCli_Party::GetPartyBaseInfo().PartyID, 7) << "the record stays until the next one";

    // A list without the player: the last one leaving leaves nobody.
    Member(807, 21, 1, "Bo");
    Heard();
    Member(808, 21, 1, "Bo");
    heard = Heard();
    EXPECT_THAT(heard, HasSubstr("Bo leaves."));
    EXPECT_THAT(heard, HasSubstr("The party is gone."));
}

TEST_F(PartyTest, ThePartyBoardAsksAtMostOnceInFiveSecondsAndAnswersTheAskerItKeptOnce)
{
    Call("SendPartyJoinMsg('Bo')");
    Call("SendPartyJoinMsg('Cy')");
    link->clock.AdvanceMs(4999);
    Call("SendPartyJoinMsg('Dee')");
    link->clock.AdvanceMs(1);
    Call("SendPartyJoinMsg('Eve')");
    auto sent = Relayed();
    ASSERT_THAT(sent, SizeIs(2));
    EXPECT_EQ(sent[0].first, "Bo");
    EXPECT_EQ(sent[1].first, "Eve");

    CliToCli_AskJoinParty ask{};
    ask.kind = kCliToCliAskJoinParty;
    std::strcpy(ask.askerName, "Fay");
    Relay(ask);
    ASSERT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateAnswering);
    Call("PartyJoinResult(false)");
    EXPECT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateNone);
    EXPECT_EQ(CPartyBoardFrame::GetInstance()->GetAskerName(), "") << "the asker is forgotten";
    // The reason as a text, then the answer itself: kind 801, the answerer, declined.
    sent = Relayed();
    ASSERT_THAT(sent, SizeIs(4));
    EXPECT_EQ(sent[2].first, "Fay");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[2].second.data() + 72)),
              "[SYS_DECLINE_JOIN_S][$SETVAR1=Ann]");
    EXPECT_EQ(sent[3].first, "Fay");
    EXPECT_EQ(sent[3].second, Cat({Hex("21030000"), Name("Ann", 64), Hex("00 000000")}));
    Call("PartyJoinResult(true)");
    EXPECT_THAT(Relayed(), SizeIs(4)) << "nobody is waiting for an answer";
}

TEST_F(PartyTest, AnAcceptanceWhileAJoinRequestWaitsDeclinesThatRequestFirst)
{
    EXPECT_EQ(NetCli_Party::AskJoinPartyRequest("Eve"), 0);
    CliToCli_AskJoinParty ask{};
    ask.kind = kCliToCliAskJoinParty;
    std::strcpy(ask.askerName, "Dee");
    Relay(ask);
    ASSERT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateAnswering);

    CliToCli_AskJoinPartyResult answer{};
    answer.kind = kCliToCliAskJoinPartyResult;
    std::strcpy(answer.answererName, "Eve");
    answer.accepted = 1;
    Relay(answer);
    const auto sent = Relayed();
    ASSERT_THAT(sent, SizeIs(2));
    EXPECT_EQ(sent[1].first, "Dee");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[1].second.data() + 72)),
              "[SYS_DECLINE_JOIN_S][$SETVAR1=Ann]");
    EXPECT_THAT(link->Received(802, ZoneLink::kChat), ElementsAre(Cat({Hex("22030000"), Name("Eve", 64)})));
    EXPECT_EQ(NetCli_PartyChild::GetPartyLeaderName(), "Eve");
    EXPECT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateAnswering) << "the server's 806 sets the state";
}
