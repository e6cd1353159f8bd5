#include "WorldFixture.h"

#include "../StartManagers.h"
#include "game/packets/social/Channel.h"
#include "game/packets/social/Guild.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/GuildFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "support/Hex.h"
#include "support/session/ZoneLink.h"

#include <gmock/gmock.h>

#include <cstring>
#include <ctime>
#include <memory>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr std::int32_t kPlayerDBID = 1;
constexpr std::int32_t kOwnGuild = 10;
constexpr std::int32_t kOtherGuild = 20;
constexpr std::int32_t kThirdGuild = 40;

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

ByteBuffer Int(std::int32_t value)
{
    ByteBuffer bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

sample::GameDataSet GuildData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    const std::pair<const char*, const char*> texts[] = {
        {"GUILD_NEWGUILD", "Guild"},
        {"SUCCEEDED", "founded"},
        {"FAIL", "failed"},
        {"SYS_CREATEROLE_ERROR_STRING", "bad letters"},
        {"SYS_GUILD_RENAME_FLAGERR", "cannot rename now"},
        {"SYS_GUILDWAR_DECLARE", "War with %s in %s."},
        {"SYS_GUILDWAR_REMOVE_DECLARE", "No war with %s."},
        {"SYS_GUILDWAR_RESULT", "%s beat %s %d:%d (%d/%d)"},
        {"SYS_GUILDWAR_RESULT_DRAW", "%s drew %s %d:%d (%d/%d)"},
        {"GUILD_MSG_GUILDFIGHT_BEGINNOTIFY", "fight soon"},
        {"GUILD_MSG_GUILDFIGHT_BEGINNOTIFY_1", "fight in a minute"},
        {"GUILD_MSG_RANK_CHANGE", "%s is now %s"},
        {"MSG_GUILDUPGRADE_LV3", "level three"},
        {"GUILD_MSG_ADDMEMBER", "%s joins"},
        {"SYS_GUILDDECLARE_SUCCESS", "Declared on %s, ready in %s."},
        {"SYS_GUILDDECLARE_DATA_ERROR", "declare: bad data"},
        {"SYS_GUILDDECLARE_TIME_ERROR", "declare: bad time"},
        {"SYS_GUILDDECLARE_PREPAREERR", "declare: preparing"},
        {"SYS_GUILDWAR_NOT_ENOUGH_POINT", "declare: no points"},
        {"SYS_GUILDWAR_NOT_ENOUGH_MONEY", "declare: no money"},
        {"SYS_GUILDWAR_NOT_LEADER", "declare: not leader"},
        {"SYS_GUILDDECLARE_LEVEL_ERROR", "declare: bad level"},
        {"SYS_GUILDDECLARE_TARGET_NOT_EXIST", "declare: no target"},
        {"SYS_GUILDDECLARE_TARGET_LEVEL_ERROR", "declare: target level"},
        {"SYS_GUILDWAR_DECLARE_READY", "War on %s ready in %s."},
        {"CRYSTAL_NAME_07", "Red Crystal"},
        {"GUILD_MSG_GUILDFIGHT_AUCTIONEND", "%s goes to %s over %s"},
        {"GUILD_MSG_MEMBERFULLORFAIL", "%s: full"},
        {"GUILD_MSG_NOTFIND", "%s: not found"},
        {"GUILD_MSG_PLAYERHAVEGUILD", "%s: has a guild"},
        {"GUILD_MSG_PLAYER_SAYNO", "%s: said no"},
        {"SYS_SETGUILDFLAG_OK", "flag set"},
        {"GUILD_MSG_LEDADER_CHANGE", "%s leads instead of %s"},
        {"SYS_GUILD_RENAME_OK", "renamed"},
        {"MSG_GUILDUPGRADE_SUCCESS", "upgraded to %d"},
        {"SYS_GUILDWAR_NO_GUILD", "no guild to declare with"},
        {"SYS_GUILDWAR_NOT_EXIST", "no such guild"},
        {"SYS_GUILD_RENAME_USED", "name taken"},
        {"SYS_GUILD_RENAME_NOTLEADER", "only the leader renames"},
        {"SYS_CREATEROLE_UNKNOW", "unknown error"},
        {"GUILD_STR_LEADERCHANGE", "%s hands over"},
        {"SYS_SETGUILDFLAG_GUILDERROR", "flag: no guild"},
        {"SYS_SETGUILDFLAG_LEADERERROR", "flag: not leader"},
        {"SYS_SETGUILDFLAG_SCOREERROR", "flag: no score"},
    };
    for (const auto& [key, text] : texts)
        data.SetString(key, text);
    data.SetConstant("GuildPK_Time2", 30);
    data.SetConstant("GuildPK_Money2", 500);
    return data;
}

/// The guild module with the guild window and a chat window; what the zone sends is delivered as it arrives, and
/// what the module sends is read back from a scripted server.
class GuildTest : public WorldFixture {
protected:
    GuildTest()
        : WorldFixture({&MakeInterfaceWindow<CChatFrame>, &MakeInterfaceWindow<CGuildFrame>},
                       "CHAT_MSG_SYSTEM CHAT_MSG_GUILD GUILD_INVITE_REQUEST GUILDWAR_DECLARELIST_UPDATE "
                       "UPDATE_GUILD_INFO GUILD_ASK_LEADERCHANGE_RESULT GRF_UPDATELOG GUILD_COMMAND_CLOSE "
                       "SYSTEM_MESSAGE GUILD_BBS_MESSAGEUPDATE WARNING_MESSAGE GRF_UPDATERESOURCE",
                       GuildData())
    {
        StartManagersOnce();
        NetCli_ChannelChild::Init();
        NetCli_GuildChild::Init();
        game.OnRoleSelected(kPlayerDBID, "Ann");
        LoadWorldInterface(*manager);
        lua = manager->GetLuaState();
        link = std::make_unique<ZoneLink>();
        CNetGlobal::GetPlayerRole().Base().GuildID = kOwnGuild;
        player.SetGuildId(kOwnGuild);
        Heard();
    }
    ~GuildTest() override
    {
        link.reset();
        NetCli_Guild::_Release();
        NetCli_Channel::_Release();
        CNetGlobal::GetPlayerRole().Base().GuildID = 0;
    }

    static CGuildFrame& Frame() { return *CGuildFrame::GetInstance(); }
    static void Deliver(const ByteBuffer& packet)
    {
        CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kZone, packet);
    }
    template <class Record>
    static void DeliverRecord(const Record& record)
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
        Deliver(ByteBuffer(bytes, bytes + sizeof(record)));
    }
    static void ListEntry(const char* name, std::int32_t DBID, std::int32_t rank)
    {
        Deliver(Cat({Int(1430), Name(name, 32), Int(DBID), Int(rank), ByteBuffer(32, 0)}));
    }
    static void KnownGuild(std::int32_t id, const char* name)
    {
        Deliver(Cat({Int(1469), Int(id), Name(name, 64), ByteBuffer(24, 0), ByteBuffer{1}}));
    }
    static void Declare(bool declared, std::int32_t a, std::int32_t b, std::int32_t seconds)
    {
        Deliver(Cat({Int(1512), ByteBuffer{static_cast<std::uint8_t>(declared), 0, 0, 0}, Int(a), Int(b), Int(seconds),
                     Int(0)}));
    }
    std::vector<std::string> MemberNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < Frame().GetMemberCount(); ++i)
            names.emplace_back(FieldText(Frame().GetMember(i)->entry.MemberName));
        return names;
    }

    std::unique_ptr<ZoneLink> link;
};

TEST_F(GuildTest, TheMemberListIsDeliveredOnceWhenItsCountIsReached)
{
    Deliver(Cat({Int(1429), Int(3), Int(kOwnGuild)}));
    ListEntry("Ann", kPlayerDBID, 0);
    ListEntry("Bo", 2, 3);
    EXPECT_THAT(MemberNames(), IsEmpty()) << "two of three";
    ListEntry("Cy", 3, 9);
    EXPECT_THAT(MemberNames(), ElementsAre("Ann", "Bo", "Cy"));
    EXPECT_EQ(NetCli_Guild::GetMemberListGuildID(), kOwnGuild);

    // A list announced empty is delivered with its first entry; another guild's list does not replace the roster.
    Deliver(Cat({Int(1429), Int(0), Int(kOwnGuild)}));
    ListEntry("Di", 4, 1);
    EXPECT_THAT(MemberNames(), ElementsAre("Di"));
    Deliver(Cat({Int(1429), Int(1), Int(kOtherGuild)}));
    ListEntry("Ed", 5, 1);
    EXPECT_THAT(MemberNames(), ElementsAre("Di"));
}

TEST_F(GuildTest, TheRequestsSendTheirRecordsByteForByte)
{
    EXPECT_TRUE(NetCli_Guild::SL_GuildInviteResult(kOtherGuild, 203, false));
    EXPECT_TRUE(NetCli_Guild::SL_BoardPost("Hello", nullptr));
    EXPECT_TRUE(NetCli_Guild::SL_DeclareWar(2, kOtherGuild));
    EXPECT_TRUE(NetCli_Guild::SL_GuildFightAuctionBid(1501, 7));

    // 1439: inviter DBID, guild id, the answer and three reserved bytes.
    EXPECT_THAT(link->Received(1439), ElementsAre(Hex("9F050000 CB000000 14000000 00 000000")));
    // 1453: a zeroed post with the title and "null" for no text.
    ByteBuffer post = Cat({Int(1453), ByteBuffer(12, 0), Name("Hello", 128), Name("null", 512), ByteBuffer(36, 0)});
    EXPECT_THAT(link->Received(1453), ElementsAre(post));
    EXPECT_THAT(link->Received(1507), ElementsAre(Hex("E3050000 02000000 14000000")));
    // 1490: the crystal first, then the bid.
    EXPECT_THAT(link->Received(1490), ElementsAre(Hex("D2050000 07000000 DD050000")));
}

TEST_F(GuildTest, CreationAndRenameResultsShowTheirTexts)
{
    struct Case {
        std::int32_t result;
        const char* line;
    };
    for (const Case& c : {Case{7, "Guild Wardens bad letters"}, Case{12, "Guild Wardens failed"}}) {
        Deliver(Cat({Int(1403), Name("Wardens", 64), Int(c.result), Int(30)}));
        const std::string heard = Heard();
        EXPECT_THAT(heard, HasSubstr(c.line)) << c.result;
        EXPECT_THAT(heard, HasSubstr("GUILD_COMMAND_CLOSE"));
    }
    EXPECT_EQ(CNetGlobal::GetPlayerRole().GetGuildID(), kOwnGuild);
    EXPECT_THAT(link->Received(1426), IsEmpty());
    EXPECT_THAT(link->Received(1473), SizeIs(2)) << "the creation window closes either way";

    Deliver(Cat({Int(1403), Name("Wardens", 64), Int(0), Int(30)}));
    EXPECT_THAT(Heard(), HasSubstr("Guild Wardens founded"));
    EXPECT_EQ(CNetGlobal::GetPlayerRole().GetGuildID(), 30);
    EXPECT_THAT(link->Received(1426), ElementsAre(Cat({Int(1426), Int(30)})));
    EXPECT_THAT(link->Received(1428), ElementsAre(Cat({Int(1428), Int(30)})));

    Deliver(Cat({Int(1521), Int(11)}));
    EXPECT_THAT(Heard(), HasSubstr("cannot rename now"));
}

TEST_F(GuildTest, ThePlayerWhoJoinsAGuildTakesItAndAsksForItsRoster)
{
    const auto joins = [](const char* name, std::int32_t guild) {
        Deliver(Cat({Int(1443), Name(name, 64), Int(guild)}));
    };
    CNetGlobal::GetPlayerRole().Base().GuildID = 0;

    // Someone else joining, or a join to no guild, leaves the player of no guild.
    joins("Bo", kOwnGuild);
    joins("Ann", 0);
    EXPECT_EQ(CNetGlobal::GetPlayerRole().GetGuildID(), 0);
    EXPECT_THAT(link->Received(1426), IsEmpty());
    EXPECT_THAT(link->Received(1428), IsEmpty());

    // The player's own join: the guild is his, its record and roster are asked for, and the roster is taken.
    joins("Ann", kOwnGuild);
    EXPECT_THAT(Heard(), HasSubstr("Ann joins"));
    EXPECT_EQ(CNetGlobal::GetPlayerRole().GetGuildID(), kOwnGuild);
    EXPECT_THAT(link->Received(1426), ElementsAre(Hex("92050000 0A000000")));
    EXPECT_THAT(link->Received(1428), ElementsAre(Hex("94050000 0A000000")));
    Deliver(Cat({Int(1429), Int(2), Int(kOwnGuild)}));
    ListEntry("Cy", 3, 0);
    ListEntry("Ann", kPlayerDBID, 9);
    EXPECT_THAT(MemberNames(), ElementsAre("Cy", "Ann"));

    // The next member who joins brings the roster again, and the guild's record is not asked for twice.
    joins("Bo", kOwnGuild);
    EXPECT_THAT(link->Received(1426), SizeIs(1));
    EXPECT_THAT(link->Received(1428), SizeIs(2));
}

TEST_F(GuildTest, ThePlayersOwnSignatureMakesThePetitionGuildHis)
{
    const auto signs = [](const char* name, std::int32_t guild) {
        Deliver(Cat({Int(1410), Name(name, 64), Int(guild)}));
    };
    CNetGlobal::GetPlayerRole().Base().GuildID = 0;

    // Another's signature leaves the player of no guild.
    signs("Bo", 30);
    EXPECT_EQ(CNetGlobal::GetPlayerRole().GetGuildID(), 0);
    EXPECT_THAT(link->Received(1426), IsEmpty());

    // His own: the petition guild is his, and its record and roster are asked for, once.
    signs("Ann", 30);
    EXPECT_EQ(CNetGlobal::GetPlayerRole().GetGuildID(), 30);
    EXPECT_THAT(link->Received(1426), ElementsAre(Hex("92050000 1E000000")));
    EXPECT_THAT(link->Received(1428), ElementsAre(Hex("94050000 1E000000")));
    signs("Ann", 30);
    EXPECT_THAT(link->Received(1426), SizeIs(1));
}

TEST_F(GuildTest, ADeclaredWarTurnsTheOtherGuildHostileUntilItIsWithdrawn)
{
    KnownGuild(kOtherGuild, "Raiders");
    other.SetGuildId(kOtherGuild);
    // The world's number rides in the high byte of the ids.
    Declare(true, (3 << 24) | kOwnGuild, kOtherGuild, 600);
    EXPECT_THAT(Heard(), HasSubstr("War with Raiders in"));
    ASSERT_THAT(NetCli_Guild::GetGuildWarList(), SizeIs(1));
    EXPECT_EQ(NetCli_Guild::GetGuildWarList()[0].GuildA, kOwnGuild);
    EXPECT_NE(other.GetRelationBitsA() & CRoleSprite::kRelPkMark80, 0);

    // The same pair again only updates its time.
    Declare(true, kOwnGuild, kOtherGuild, 300);
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("GUILDWAR_DECLARELIST_UPDATE"));
    EXPECT_THAT(heard, Not(HasSubstr("War with")));
    ASSERT_THAT(NetCli_Guild::GetGuildWarList(), SizeIs(1));
    EXPECT_EQ(NetCli_Guild::GetGuildWarList()[0].Seconds, 300.0f);

    Declare(false, kOwnGuild, kOtherGuild, 0);
    EXPECT_THAT(Heard(), HasSubstr("No war with Raiders."));
    EXPECT_THAT(NetCli_Guild::GetGuildWarList(), IsEmpty());
    EXPECT_EQ(other.GetRelationBitsA() & CRoleSprite::kRelPkMark80, 0);

    // Withdrawing a pair that was never listed still tells the guilds concerned.
    Declare(false, kOtherGuild, kOwnGuild, 0);
    EXPECT_THAT(Heard(), HasSubstr("No war with Raiders."));
}

TEST_F(GuildTest, WarsToldOnArrivalAreMaskedAndEndWithTheSession)
{
    // 1513 with the world's byte set is the same war as 1512's masked ids, so the withdrawal removes it.
    Deliver(Cat({Int(1513), Int((5 << 24) | kOwnGuild), Int((5 << 24) | kOtherGuild), Int(60), Int(0)}));
    Deliver(Cat({Int(1513), Int(kOwnGuild), Int(kOtherGuild), Int(60), Int(0)}));
    ASSERT_THAT(NetCli_Guild::GetGuildWarList(), SizeIs(1));
    EXPECT_TRUE(NetCli_Guild::IsAtWar(kOtherGuild, kOwnGuild));
    Declare(false, kOwnGuild, kOtherGuild, 0);
    EXPECT_THAT(NetCli_Guild::GetGuildWarList(), IsEmpty());

    Deliver(Cat({Int(1513), Int(kOwnGuild), Int(kOtherGuild), Int(60), Int(0)}));
    NetCli_Guild::ClearGuildWarList();
    EXPECT_FALSE(NetCli_Guild::IsAtWar(kOwnGuild, kOtherGuild));
}

TEST_F(GuildTest, AWarResultNamesTheWinnerFirstAndCountsForThePlayersGuild)
{
    KnownGuild(kOwnGuild, "Wardens");
    KnownGuild(kOtherGuild, "Raiders");
    Deliver(Cat({Int(1515), Int(kOwnGuild), Int(kOtherGuild), Int(3), Int(5), Int(30), Int(50)}));
    EXPECT_THAT(Heard(), HasSubstr("Raiders beat Wardens 5:3 (50/30)"));
    EXPECT_EQ(Frame().GetLosses(), 1);
    EXPECT_EQ(Frame().GetWins(), 0);

    Deliver(Cat({Int(1515), Int(kOwnGuild), Int(99), Int(4), Int(4), Int(1), Int(2)}));
    EXPECT_THAT(Heard(), HasSubstr("unknown drew Wardens 4:4 (2/1)")) << "guild B first on a draw";
    EXPECT_EQ(Frame().GetDraws(), 1);

    Deliver(Cat({Int(1515), Int(30), Int(40), Int(9), Int(1), Int(0), Int(0)}));
    EXPECT_EQ(Frame().GetWins() + Frame().GetLosses() + Frame().GetDraws(), 2) << "not the player's war";
}

TEST_F(GuildTest, TheAuctionBidsHalfAgainAndIgnoresAnOlderDialog)
{
    const auto bid = [](std::int32_t crystal, std::int32_t running, std::int32_t leader, std::int32_t price) {
        Deliver(Cat({Int(1486), Int(crystal), Int(0), Int(running), Int(leader), Int(price), ByteBuffer(16, 0)}));
    };
    bid(7, 1, kOtherGuild, 1001);
    EXPECT_EQ(NetCli_Guild::GetAuctionState(), NetCli_Guild::kAuctionOutbid);
    const std::int32_t first = NetCli_Guild::GetAuctionDialogContext();
    NetCli_Guild::OnAuctionDialogChoice(0, first);
    EXPECT_THAT(link->Received(1490), ElementsAre(Cat({Int(1490), Int(7), Int(1501)})));

    // A new auction's dialog replaces the old one: the old one's answer spends nothing on the new crystal.
    bid(8, 1, kOtherGuild, 1);
    NetCli_Guild::OnAuctionDialogChoice(0, first);
    EXPECT_THAT(link->Received(1490), SizeIs(1));
    NetCli_Guild::OnAuctionDialogChoice(0, NetCli_Guild::GetAuctionDialogContext());
    EXPECT_THAT(link->Received(1490),
                ElementsAre(Cat({Int(1490), Int(7), Int(1501)}), Cat({Int(1490), Int(8), Int(1)})));
    // Half again of the highest price is more than a bid holds: the bid stops at the highest.
    bid(9, 1, kOtherGuild, INT32_MAX);
    NetCli_Guild::OnAuctionDialogChoice(0, NetCli_Guild::GetAuctionDialogContext());
    ASSERT_THAT(link->Received(1490), SizeIs(3));
    EXPECT_EQ(link->Received(1490)[2], Cat({Int(1490), Int(9), Int(INT32_MAX)}));

    // While the player's guild leads, or once the auction is over, the dialog only closes.
    bid(8, 1, kOwnGuild, 50);
    EXPECT_EQ(NetCli_Guild::GetAuctionState(), NetCli_Guild::kAuctionLeading);
    NetCli_Guild::OnAuctionDialogChoice(0, NetCli_Guild::GetAuctionDialogContext());
    bid(8, 0, kOtherGuild, 50);
    EXPECT_EQ(NetCli_Guild::GetAuctionState(), NetCli_Guild::kAuctionOver);
    NetCli_Guild::OnAuctionDialogChoice(0, NetCli_Guild::GetAuctionDialogContext());
    EXPECT_THAT(link->Received(1490), SizeIs(3));
}

TEST_F(GuildTest, TheFightInvitationIsAcceptedOnlyTowardsAKnownServer)
{
    CNetGlobal::GetPlayerRole().Head().DBID = kPlayerDBID;
    Deliver(Cat({Int(1504), Int(999), Int(4), Int(5)}));
    EXPECT_THAT(link->Received(1505), IsEmpty());
    Deliver(Cat({Int(1504), Int(ZoneLink::kZone), Int(4), Int(5)}));
    // value 1, value 2, accept, three reserved bytes, the role's DBID, the guild.
    EXPECT_THAT(link->Received(1505), ElementsAre(Hex("E1050000 04000000 05000000 01 000000 01000000 0A000000")));
}

TEST_F(GuildTest, ADeclarationResultListsTheOwnWarOrShowsWhyNot)
{
    KnownGuild(kOtherGuild, "Raiders");
    Heard();
    struct Case {
        std::int32_t result;
        const char* line;
    };
    const Case refusals[] = {{1, "declare: bad data"},     {2, "declare: bad time"},  {3, "declare: bad data"},
                             {4, "declare: preparing"},    {5, "declare: no points"}, {6, "declare: no money"},
                             {7, "declare: not leader"},   {8, "declare: bad level"}, {9, "declare: no target"},
                             {10, "declare: target level"}};
    for (const Case& c : refusals) {
        Deliver(Cat({Int(1510), Int(2), Int(kOtherGuild), Int(c.result)}));
        const std::string heard = Heard();
        EXPECT_THAT(heard, HasSubstr(c.line)) << c.result;
        EXPECT_THAT(heard, Not(HasSubstr("GUILDWAR_DECLARELIST_UPDATE"))) << c.result;
    }
    for (const std::int32_t silent : {11, -1}) {
        Deliver(Cat({Int(1510), Int(2), Int(kOtherGuild), Int(silent)}));
        EXPECT_THAT(Heard(), IsEmpty()) << silent;
    }
    EXPECT_THAT(NetCli_Guild::GetGuildWarList(), IsEmpty());

    // Accepted: the player sprite's guild against the target (world byte dropped), confirmed five minutes on.
    const auto before = static_cast<std::int32_t>(std::time(nullptr));
    Deliver(Cat({Int(1510), Int(2), Int((4 << 24) | kOtherGuild), Int(0)}));
    const auto after = static_cast<std::int32_t>(std::time(nullptr));
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("GUILDWAR_DECLARELIST_UPDATE"));
    EXPECT_THAT(heard, HasSubstr("Declared on Raiders, ready in 30 minutes.")) << "the level's minutes";
    ASSERT_THAT(NetCli_Guild::GetGuildWarList(), SizeIs(1));
    const GuildWarDeclaration& war = NetCli_Guild::GetGuildWarList()[0];
    EXPECT_EQ(war.GuildA, kOwnGuild);
    EXPECT_EQ(war.GuildB, kOtherGuild);
    EXPECT_EQ(war.Seconds, -1.0f);
    EXPECT_GE(war.Value, before + 300);
    EXPECT_LE(war.Value, after + 300);

    // Before the player's sprite is there, the guild is the role data's.
    game.SetPlayerSprite(nullptr);
    Deliver(Cat({Int(1510), Int(2), Int(kThirdGuild), Int(0)}));
    game.SetPlayerSprite(&player);
    ASSERT_THAT(NetCli_Guild::GetGuildWarList(), SizeIs(2));
    EXPECT_EQ(NetCli_Guild::GetGuildWarList()[1].GuildA, kOwnGuild);
}

TEST_F(GuildTest, WarAndFightNoticesNameTheirGuilds)
{
    KnownGuild(kOwnGuild, "Wardens");
    KnownGuild(kOtherGuild, "Raiders");
    Heard();
    // 1523: the guild's world byte is dropped before its name is looked up.
    Deliver(Cat({Int(1523), Int((2 << 24) | kOtherGuild), Int(90)}));
    EXPECT_THAT(Heard(), HasSubstr("War on Raiders ready in "));
    // 1499: the crystal, then the second guild before the first.
    Deliver(Cat({Int(1499), Int(7), Int(kOwnGuild), Int(kOtherGuild), Int(0), Int(0)}));
    EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_SYSTEM|Red Crystal goes to Raiders over Wardens"));
    Deliver(Int(1502));
    EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_SYSTEM|[TEMP]收到公會戰會長開始邀請通知"));
    Deliver(Cat({Int(1504), Int(999), Int(4), Int(5)}));
    EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_SYSTEM|[TEMP]收到邀請通知"));

    // A war told on arrival changes the list quietly; a second telling of it changes nothing.
    Deliver(Cat({Int(1513), Int(kOwnGuild), Int(kOtherGuild), Int(60), Int(5)}));
    Deliver(Cat({Int(1513), Int(kOwnGuild), Int(kOtherGuild), Int(120), Int(6)}));
    EXPECT_THAT(Heard(), IsEmpty());
    ASSERT_THAT(NetCli_Guild::GetGuildWarList(), SizeIs(1));
    EXPECT_EQ(NetCli_Guild::GetGuildWarList()[0].Seconds, 60.0f);
    EXPECT_EQ(NetCli_Guild::GetGuildWarList()[0].Value, 5);
}

TEST_F(GuildTest, TheFightInvitationLeavesOutItsFourthArgument)
{
    EXPECT_TRUE(NetCli_Guild::SL_GuildFightInvite(ZoneLink::kZone, 4, 5, 6, 7));
    EXPECT_TRUE(NetCli_Guild::SL_GuildFightAuctionClose());
    EXPECT_TRUE(NetCli_Guild::SL_GuildWarReportRequest());
    // 1503: value 1, value 2, value 3 and four reserved bytes.
    EXPECT_THAT(link->Received(1503), ElementsAre(Hex("DF050000 04000000 05000000 07000000 00000000")));
    EXPECT_THAT(link->Received(1488), ElementsAre(Hex("D0050000")));
    EXPECT_THAT(link->Received(1537), ElementsAre(Hex("01060000")));
}

TEST_F(GuildTest, PetitionAndFlagResultsShowTheirTexts)
{
    struct Case {
        std::int32_t result;
        const char* line;
    };
    // 1407: the petition invitation's answer names the player; an unknown result reads as full or failed.
    for (const Case& c : {Case{0, "Bo joins"}, Case{1, "Bo: full"}, Case{2, "Bo: not found"},
                          Case{3, "Bo: has a guild"}, Case{4, "Bo: said no"}, Case{7, "Bo: full"}}) {
        Deliver(Cat({Int(1407), Name("Bo", 64), Int(c.result)}));
        EXPECT_THAT(Heard(), HasSubstr(std::string("CHAT_MSG_SYSTEM|") + c.line)) << c.result;
    }
    // 1518: four results have a text, any other shows nothing.
    for (const Case& c :
         {Case{0, "flag set"}, Case{1, "flag: no guild"}, Case{2, "flag: not leader"}, Case{3, "flag: no score"}}) {
        Deliver(Cat({Int(1518), Int(c.result)}));
        EXPECT_THAT(Heard(), HasSubstr(c.line)) << c.result;
    }
    Deliver(Cat({Int(1518), Int(4)}));
    EXPECT_THAT(Heard(), IsEmpty());

    // 1422: only a deleted petition guild ends the player's guild.
    Deliver(Cat({Int(1422), ByteBuffer{0}}));
    EXPECT_EQ(CNetGlobal::GetPlayerRole().GetGuildID(), kOwnGuild);
    Deliver(Cat({Int(1422), ByteBuffer{1}}));
    EXPECT_EQ(CNetGlobal::GetPlayerRole().GetGuildID(), 0);
}

TEST_F(GuildTest, ADeletedGuildLeavesTheTable)
{
    KnownGuild(kOwnGuild, "Wardens");
    KnownGuild(kOtherGuild, "Raiders");
    Deliver(Cat({Int(1470), Int(kOtherGuild)}));
    Deliver(Cat({Int(1470), Int(99)}));
    EXPECT_EQ(NetCli_GuildChild::GetGuildName(kOtherGuild), nullptr);
    ASSERT_NE(NetCli_GuildChild::GetGuildName(kOwnGuild), nullptr);
    EXPECT_STREQ(NetCli_GuildChild::GetGuildName(kOwnGuild), "Wardens");
}

TEST_F(GuildTest, ALeaderChangeNamesTheNewLeaderFirstAndAsksForBothRecords)
{
    Deliver(Cat({Int(1429), Int(2), Int(kOwnGuild)}));
    ListEntry("Ann", kPlayerDBID, 0);
    ListEntry("Bo", 2, 3);
    Heard();
    Deliver(Cat({Int(1496), Int(kPlayerDBID), Int(2)}));
    EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_GUILD|Bo leads instead of Ann"));
    // A new leader outside the list: only the old leader is named.
    Deliver(Cat({Int(1496), Int(2), Int(77)}));
    EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_GUILD|Bo hands over"));
    EXPECT_THAT(link->Received(1431), ElementsAre(Cat({Int(1431), Int(kPlayerDBID)}), Cat({Int(1431), Int(2)}),
                                                  Cat({Int(1431), Int(2)}), Cat({Int(1431), Int(77)})));
}

TEST_F(GuildTest, ANewPostAsksForTheFirstPageUnlessItWasJustFetched)
{
    Deliver(Cat({Int(1455), ByteBuffer{1}}));
    EXPECT_THAT(link->Received(1456), ElementsAre(Cat({Int(1456), Int(0)}))) << "page 0 never asked";
    Deliver(Cat({Int(1455), ByteBuffer{1}}));
    Deliver(Cat({Int(1455), ByteBuffer{0}}));
    EXPECT_THAT(link->Received(1456), SizeIs(1)) << "asked just now, and a failed post asks nothing";

    // Changed messages forget the pages' times, so the next post asks again; other flags change nothing.
    Heard();
    Deliver(Cat({Int(1535), ByteBuffer{2}}));
    EXPECT_THAT(Heard(), Not(HasSubstr("GUILD_BBS_MESSAGEUPDATE")));
    Deliver(Cat({Int(1455), ByteBuffer{1}}));
    EXPECT_THAT(link->Received(1456), SizeIs(1));
    Deliver(Cat({Int(1535), ByteBuffer{1}}));
    EXPECT_THAT(Heard(), HasSubstr("GUILD_BBS_MESSAGEUPDATE"));
    Deliver(Cat({Int(1455), ByteBuffer{1}}));
    EXPECT_THAT(link->Received(1456), SizeIs(2));
}

TEST_F(GuildTest, TheBoardReadForOneGuildIsForgottenWhenThePlayersGuildChanges)
{
    Frame().SetBoardListInfo(1, 1, 0);
    Frame().SetBoardListEntry(7, 0, "Alda", 1772355600, "Welcome", 0);
    ASSERT_TRUE(Frame().RequestBoardPage(0));
    ASSERT_GE(Frame().GetBoardPageTime(0), 0);

    // Another player's guild changes nothing of it.
    game.SetSpriteGuild(&other, kThirdGuild);
    EXPECT_THAT(Frame().GetBoardList(), SizeIs(1));

    EXPECT_GE(Frame().GetBoardPageTime(0), 0);

    // The player's new guild shows none of the old one's posts, and the board's pages count as never fetched, so
    // that the window asks for them again.
    game.SetSpriteGuild(&player, kOtherGuild);
    EXPECT_THAT(Frame().GetBoardList(), IsEmpty());
    EXPECT_EQ(Frame().GetBoardTotal(), 0);
    EXPECT_FALSE(Frame().GetShownPost());
    EXPECT_EQ(Frame().GetBoardPageTime(0), -1);
}

TEST_F(GuildTest, ARenameShowsItsResultAndTheNewNameReachesTheTable)
{
    struct Case {
        std::int32_t result;
        const char* line;
    };
    for (const Case& c :
         {Case{0, "renamed"}, Case{1, "name taken"}, Case{2, "cannot rename now"}, Case{3, "only the leader renames"},
          Case{7, "bad letters"}, Case{10, "unknown error"}, Case{-1, "cannot rename now"}}) {
        Deliver(Cat({Int(1521), Int(c.result)}));
        EXPECT_THAT(Heard(), HasSubstr(c.line)) << c.result;
    }
    KnownGuild(kOtherGuild, "Raiders");
    ByteBuffer renamed = Cat({Int(1522), Int(kOtherGuild)});
    for (const char letter : std::string_view("Reavers"))
        renamed.push_back(static_cast<std::uint8_t>(letter));
    renamed.push_back(0);
    Deliver(renamed);
    ASSERT_NE(NetCli_GuildChild::GetGuildName(kOtherGuild), nullptr);
    EXPECT_STREQ(NetCli_GuildChild::GetGuildName(kOtherGuild), "Reavers");
}

TEST_F(GuildTest, AWarIsDeclaredOnlyByALeaderWithTheMoneyOnAKnownGuild)
{
    KnownGuild(kOwnGuild, "Wardens");
    KnownGuild(kOtherGuild, "Raiders");
    PG_Guild_LtoC_GuildInfo info = NewPacket<PG_Guild_LtoC_GuildInfo>();
    info.Guild.GuildID = kOwnGuild;
    info.Guild.Money = 499;
    DeliverRecord(info);
    Deliver(Cat({Int(1429), Int(1), Int(kOwnGuild)}));
    ListEntry("Ann", kPlayerDBID, 3);
    Heard();

    CNetGlobal::GetPlayerRole().Base().GuildID = 0;
    EXPECT_EQ(Call("DeclareGuildWar(2, 'Raiders')"), "");
    EXPECT_THAT(Heard(), HasSubstr("WARNING_MESSAGE|no guild to declare with"));
    CNetGlobal::GetPlayerRole().Base().GuildID = kOwnGuild;
    Call("DeclareGuildWar(2, 'Raiders')");
    EXPECT_THAT(Heard(), HasSubstr("WARNING_MESSAGE|declare: not leader")) << "rank 3 is no leader";

    Deliver(Cat({Int(1429), Int(1), Int(kOwnGuild)}));
    ListEntry("Ann", kPlayerDBID, 0);
    Heard();
    Call("DeclareGuildWar(2, 'Nobody')");
    EXPECT_THAT(Heard(), HasSubstr("WARNING_MESSAGE|no such guild"));
    Call("DeclareGuildWar(2, 'Raiders')");
    EXPECT_THAT(Heard(), HasSubstr("WARNING_MESSAGE|declare: no money")) << "499 of the level's 500";
    EXPECT_THAT(link->Received(1507), IsEmpty());

    info.Guild.Money = 500;
    DeliverRecord(info);
    Heard();
    Call("DeclareGuildWar(2, 'Raiders')");
    EXPECT_THAT(Heard(), Not(HasSubstr("WARNING_MESSAGE")));
    EXPECT_THAT(link->Received(1507), ElementsAre(Cat({Int(1507), Int(2), Int(kOtherGuild)})));
}

TEST_F(GuildTest, TheRosterKeepsItsMembersWhateverTheModuleDoesWithItsList)
{
    Deliver(Cat({Int(1429), Int(2), Int(kOwnGuild)}));
    ListEntry("Ann", kPlayerDBID, 0);
    ListEntry("Bo", 2, 12);
    EXPECT_EQ(Frame().FindMember(2)->entry.Rank, 9) << "a rank past the ten shows as the last";

    // The window's own changes stay its own: an entry past the delivered list brings the module's list again.
    Deliver(Cat({Int(1497), Int(2), Int(4)}));
    Deliver(Cat({Int(1472), Int(0), Int(2)}));
    EXPECT_THAT(MemberNames(), ElementsAre("Ann"));
    ListEntry("Cy", 3, 1);
    EXPECT_THAT(MemberNames(), ElementsAre("Ann", "Bo", "Cy"));
    EXPECT_EQ(Frame().FindMember(2)->entry.Rank, 9);

    // The module starting over, then another guild's list: the roster is the window's from then on.
    NetCli_Guild::_Release();
    NetCli_GuildChild::Init();
    Deliver(Cat({Int(1429), Int(1), Int(kOtherGuild)}));
    ListEntry("Ed", 5, 1);
    EXPECT_THAT(MemberNames(), ElementsAre("Ann", "Bo", "Cy"));
    Deliver(Cat({Int(1497), Int(3), Int(5)}));
    EXPECT_EQ(Frame().FindMember(3)->entry.Rank, 5);

    // And the next list of the player's guild replaces it.
    Deliver(Cat({Int(1429), Int(1), Int(kOwnGuild)}));
    ListEntry("Di", 4, 2);
    EXPECT_THAT(MemberNames(), ElementsAre("Di"));
}

TEST_F(GuildTest, WhoIsOnLineStaysWithTheMemberAcrossListsEditsAndTheLogout)
{
    const auto online = [](std::int32_t DBID, bool isOn) {
        Deliver(Cat({Int(1495), Int(DBID), ByteBuffer{static_cast<std::uint8_t>(isOn)}}));
    };
    const auto joins = [](const char* name, std::int32_t DBID) {
        Deliver(Cat({Int(1471), Int(0), Int(0), Name(name, 32), Int(DBID), ByteBuffer(552, 0)}));
    };
    const auto shownOnline = [](std::int32_t DBID) { return Frame().FindMember(DBID).value().online; };

    Deliver(Cat({Int(1429), Int(2), Int(kOwnGuild)}));
    ListEntry("Ann", kPlayerDBID, 0);
    ListEntry("Bo", 2, 3);
    EXPECT_THAT(Heard(), HasSubstr("UPDATE_GUILD_INFO"));
    online(2, true);
    EXPECT_THAT(Heard(), HasSubstr("UPDATE_GUILD_INFO"));
    EXPECT_TRUE(shownOnline(2));
    EXPECT_FALSE(shownOnline(kPlayerDBID));

    // The next list keeps who is on line; a member new to it is off line until told.
    Deliver(Cat({Int(1429), Int(3), Int(kOwnGuild)}));
    ListEntry("Ann", kPlayerDBID, 0);
    ListEntry("Bo", 2, 3);
    ListEntry("Cy", 3, 4);
    EXPECT_TRUE(shownOnline(2));
    EXPECT_FALSE(shownOnline(3));
    online(3, true);
    online(2, false);
    EXPECT_FALSE(shownOnline(2));
    EXPECT_TRUE(shownOnline(3));

    // A member told on line before joining shows on line at once, as the next list would show it; one that leaves
    // and comes back is off line until told again.
    online(4, true);
    joins("Di", 4);
    EXPECT_THAT(MemberNames(), ElementsAre("Ann", "Bo", "Cy", "Di"));
    EXPECT_TRUE(shownOnline(4));
    Deliver(Cat({Int(1472), Int(0), Int(3)}));
    joins("Cy", 3);
    EXPECT_FALSE(shownOnline(3));

    // Another guild's list changes nothing and raises nothing.
    Heard();
    Deliver(Cat({Int(1429), Int(1), Int(kOtherGuild)}));
    ListEntry("Ed", 5, 1);
    EXPECT_THAT(Heard(), Not(HasSubstr("UPDATE_GUILD_INFO")));
    EXPECT_THAT(MemberNames(), ElementsAre("Ann", "Bo", "Di", "Cy"));

    // The logout's clearing while the window reads the module's list: nothing is left, and the next list is shown.
    Deliver(Cat({Int(1429), Int(2), Int(kOwnGuild)}));
    ListEntry("Ann", kPlayerDBID, 0);
    ListEntry("Di", 4, 2);
    Frame().ClearGuildData();
    EXPECT_EQ(Frame().GetMemberCount(), 0);
    EXPECT_FALSE(Frame().GetMember(0));
    EXPECT_FALSE(Frame().FindMember(4));
    Deliver(Cat({Int(1429), Int(1), Int(kOwnGuild)}));
    ListEntry("Di", 4, 2);
    EXPECT_THAT(MemberNames(), ElementsAre("Di"));
    EXPECT_FALSE(shownOnline(4)) << "the logout forgot who was on line";
}

TEST_F(GuildTest, RankChangesOutsideTheTenRanksAreIgnored)
{
    Deliver(Cat({Int(1429), Int(1), Int(kOwnGuild)}));
    ListEntry("Bo", 2, 3);
    Heard();
    for (const std::int32_t rank : {-1, 10, INT32_MIN}) {
        Deliver(Cat({Int(1497), Int(2), Int(rank)}));
        EXPECT_EQ(Frame().FindMember(2)->entry.Rank, 3) << rank;
    }
    EXPECT_THAT(Heard(), Not(HasSubstr("is now")));
    Deliver(Cat({Int(1497), Int(2), Int(4)}));
    EXPECT_EQ(Frame().FindMember(2)->entry.Rank, 4);
    EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_GUILD|Bo is now"));
}

TEST_F(GuildTest, CountedListsHoldNoMoreThanThePacket)
{
    // 1530: a count past the entries, or a negative one, is dropped; a whole list is kept for the day asked.
    EXPECT_TRUE(Frame().RequestResourceLog(2));
    Heard();
    Deliver(Cat({Int(1530), Int(2), ByteBuffer(36, 1)}));
    Deliver(Cat({Int(1530), Int(-2), ByteBuffer(36, 1)}));
    Deliver(Cat({Int(1530), Int(INT32_MAX), ByteBuffer(36, 1)}));
    EXPECT_THAT(Heard(), IsEmpty());
    Deliver(Cat({Int(1530), Int(2), ByteBuffer(72, 1)}));
    EXPECT_THAT(Heard(), HasSubstr("GRF_UPDATELOG|3;"));
    EXPECT_THAT(Frame().GetResourceLog(2), SizeIs(2));
    EXPECT_FALSE(Frame().RequestResourceLog(2)) << "asked within five seconds";
}

TEST_F(GuildTest, OnlyTheAnswerToAnOfferThatWaitsCounts)
{
    CliToCli_GuildLeaderAnswer answer{};
    answer.kind = 701;
    answer.value = 2;
    answer.accepted = 1;
    // Nobody was offered the leadership: another player's "accepted" changes nothing.
    EXPECT_FALSE(Frame().OnLeaderChangeAnswer(answer.value, true));
    EXPECT_THAT(Heard(), Not(HasSubstr("GUILD_ASK_LEADERCHANGE_RESULT")));

    EXPECT_TRUE(Frame().OfferLeaderChange("Bo"));
    EXPECT_TRUE(Frame().OnLeaderChangeAnswer(answer.value, true));
    EXPECT_THAT(Heard(), HasSubstr("GUILD_ASK_LEADERCHANGE_RESULT|2;"));
    EXPECT_FALSE(Frame().OnLeaderChangeAnswer(answer.value, true)) << "one answer per offer";
}

TEST_F(GuildTest, NoticesAndUpgradesShowTheirTexts)
{
    Deliver(Cat({Int(1500), Int(0), Int(60)}));
    EXPECT_THAT(Heard(), HasSubstr("fight in a minute"));
    Deliver(Cat({Int(1500), Int(0), Int(61)}));
    EXPECT_THAT(Heard(), HasSubstr("fight soon"));

    Deliver(Cat({Int(1533), Int(0), Int(3)}));
    const std::string upgraded = Heard();
    EXPECT_THAT(upgraded, HasSubstr("level three"));
    EXPECT_THAT(upgraded, HasSubstr("WARNING_MESSAGE|upgraded to 3"));
    EXPECT_THAT(upgraded, HasSubstr("GRF_UPDATERESOURCE"));
    EXPECT_EQ(Frame().GetGuildLevel(), 3);
    EXPECT_EQ(RoleDataEx::Hooks().guildLevel(), 3);
    EXPECT_THAT(link->Received(1426), ElementsAre(Cat({Int(1426), Int(kOwnGuild)})));
    EXPECT_THAT(link->Received(1428), ElementsAre(Cat({Int(1428), Int(kOwnGuild)})));
}

TEST_F(GuildTest, TheBoardShowsARecentRecordAndKeepsItsFlagForTheNextOne)
{
    PG_Guild_LtoC_GuildInfo info = NewPacket<PG_Guild_LtoC_GuildInfo>();
    info.Guild.GuildID = kOtherGuild;
    CopyNameField32(info.Guild.GuildName, "Raiders");
    DeliverRecord(info);
    EXPECT_FALSE(NetCli_Guild::GetBoardRequestFlag());
    Heard();

    NetCli_Guild::GuildBoardRequest(kOtherGuild);
    EXPECT_THAT(Heard(), HasSubstr("UPDATE_GUILD_INFO|20;")) << "the kept record is shown";
    EXPECT_THAT(link->Received(1426), IsEmpty());
    EXPECT_TRUE(NetCli_Guild::GetBoardRequestFlag());
    NetCli_Guild::GuildBoardRequest(99);
    EXPECT_THAT(link->Received(1426), ElementsAre(Cat({Int(1426), Int(99)})));
    DeliverRecord(info);
    EXPECT_FALSE(NetCli_Guild::GetBoardRequestFlag());
}

TEST_F(GuildTest, RankNamesAreFilledWithoutTouchingTheTexts)
{
    PG_Guild_LtoC_GuildInfo info = NewPacket<PG_Guild_LtoC_GuildInfo>();
    info.Guild.GuildID = kOwnGuild;
    for (int text = 0; text < GuildRecord::kRankCount; ++text)
        CopyNameField32(info.Guild.RankTexts[text], "text");
    CopyNameField32(*reinterpret_cast<char(*)[32]>(info.Guild.RankName(9)), "Last");
    DeliverRecord(info);
    const GuildRecord& kept = Frame().GetGuildRecord(kOwnGuild)->record;
    EXPECT_EQ(kept.RankNameText(9), "Last");
    for (int text = 0; text < GuildRecord::kRankCount; ++text)
        EXPECT_EQ(FieldText(kept.RankTexts[text]), "text") << text;
}

TEST_F(GuildTest, LuaReadsThePlayersGuildAndItsRoster)
{
    EXPECT_EQ(Call("GetGuildInfo()"), "") << "before the guild's name came";
    KnownGuild(kOwnGuild, "Wardens");
    PG_Guild_LtoC_GuildInfo info = NewPacket<PG_Guild_LtoC_GuildInfo>();
    info.Guild.GuildID = kOwnGuild;
    CopyNameField32(*reinterpret_cast<char(*)[32]>(info.Guild.RankName(0)), "Chief");
    DeliverRecord(info);
    Deliver(Cat({Int(1429), Int(2), Int(kOwnGuild)}));
    ListEntry("Ann", kPlayerDBID, 0);
    ListEntry("Bo", 2, 3);
    auto online = NewPacket<PG_Guild_LtoC_GuildPlayerOnline>();
    online.MemberDBID = 2;
    online.IsOnline = 1;
    DeliverRecord(online);

    EXPECT_EQ(Call("GetGuildInfo()"), "Wardens 0 2 true 10") << "a formal guild, and its id";
    EXPECT_EQ(Call("GetGuildMemberInfo(1)"), "Ann false 0 Chief");
    EXPECT_THAT(Call("GetGuildMemberInfo(2)"), testing::StartsWith("Bo true 3 ")) << "a default rank name";
    for (const char* outside : {"GetGuildMemberInfo(0)", "GetGuildMemberInfo(3)", "GetGuildMemberInfo()"})
        EXPECT_EQ(Call(outside), "") << outside;

    // Outside a guild there is nothing to read.
    CNetGlobal::GetPlayerRole().Base().GuildID = 0;
    EXPECT_EQ(Call("GetGuildInfo()"), "");
}

TEST_F(GuildTest, LuaReadsTheBoardsPageThePostReadAndTheWarsDeclared)
{
    KnownGuild(kOwnGuild, "Wardens");
    KnownGuild(kOtherGuild, "Raiders");
    EXPECT_EQ(Call("GF_GetPostInfo(1)"), "") << "before a page came";
    Deliver(Cat({Int(1458), Int(3), Int(2), Int(0)}));
    const auto post = [](std::int32_t index, std::int32_t id, const char* poster, std::int32_t flags,
                         const char* title) {
        Deliver(Cat({Int(1459), Int(index), Int(id), Name(poster, 32), Int(flags), Int(1772366400), Name(title, 128)}));
    };
    post(0, 7, "Ann", 1, "Moot");
    post(1, 5, "Bo", 0, "Hunt");
    EXPECT_EQ(Call("GF_GetBoardInfo()"), "2 3 1");
    EXPECT_THAT(Call("GF_GetPostInfo(1)"), testing::MatchesRegex("7 Ann Moot [0-9/]+ [0-9:]+ true 1"));
    EXPECT_THAT(Call("GF_GetPostInfo(2)"), testing::StartsWith("5 Bo Hunt "));
    for (const char* outside : {"GF_GetPostInfo(0)", "GF_GetPostInfo(3)", "GF_GetPostInfo()"})
        EXPECT_EQ(Call(outside), "") << outside;

    EXPECT_EQ(Call("GF_GetPost()"), "");
    GuildBoardPost shown{};
    shown.PostID = 7;
    CopyNameField128(shown.Title, "Moot");
    std::memcpy(shown.Message, "At the lake", 11);
    CopyNameField32(shown.PlayerName, "Ann");
    Deliver(Cat({Int(1462), ByteBuffer(reinterpret_cast<const std::uint8_t*>(&shown),
                                       reinterpret_cast<const std::uint8_t*>(&shown) + sizeof shown)}));
    EXPECT_THAT(Call("GF_GetPost()"), testing::StartsWith("7 Moot At the lake Ann "));

    // The wars name both guilds, and whether the player's declared it.
    EXPECT_EQ(Call("GetGuildWarDeclareCount()"), "0");
    Declare(true, kOtherGuild, kOwnGuild, 600);
    EXPECT_EQ(Call("GetGuildWarDeclareCount()"), "1");
    EXPECT_EQ(Call("GetGuildWarDeclareInfo(1)"), "Raiders Wardens false");
    EXPECT_EQ(Call("GetGuildWarDeclareInfo(2)"), "");
}

} // namespace
