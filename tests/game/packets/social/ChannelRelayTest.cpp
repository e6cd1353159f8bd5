#include "WorldFixture.h"

#include "../StartManagers.h"
#include "game/packets/login/Login.h"
#include "game/packets/login/LoginPackets.h"
#include "game/packets/social/Channel.h"
#include "game/packets/social/Party.h"
#include "game/windows/hud/GameControl.h"
#include "game/windows/items/LootFrame.h"
#include "game/windows/map/WorldMapFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/GuildFrame.h"
#include "game/windows/social/SocialFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/os/Clock.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/Hex.h"
#include "support/interface/ScriptProbe.h"
#include "support/session/ZoneLink.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr std::int32_t kRing = 720100;

/// The bytes of several parts, one after another.
ByteBuffer Cat(std::initializer_list<ByteBuffer> parts)
{
    ByteBuffer all;
    for (const ByteBuffer& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

/// A 64-byte name field.
ByteBuffer Name64(std::string_view name)
{
    ByteBuffer field(name.begin(), name.end());
    field.resize(64, 0);
    return field;
}

sample::GameDataSet RelayData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    const std::pair<const char*, const char*> texts[] = {
        {"SYS_MOUNT_TARGET_DECLINE", "%s declines the ride."},
        {"SYS_MOUNT_TARGET_BUSY", "%s is busy."},
        {"SYS_PARTY_INVITE_S", "[$VAR1] asks you to join."},
        {"SYS_ASK_PLAYER_INFO_NOT_FIND", "Nobody of that name."},
        {"SYS_ASK_PLAYER_INFO_FORMAT", "<player><guild>: <voc><subvoc> in <map>, <race> <sex>"},
        {"SYS_ASK_PLAYER_INFO_GUILD_FORMAT", " of <guild>"},
        {"SYS_ASK_PLAYER_INFO_VOC_FORMAT", " <voc> <lv>"},
        {"SYS_RACE_1", "human"},
        {"SYS_SEX_BOY", "man"},
        {"SYS_SEX_GIRL", "woman"},
    };
    for (const auto& [key, text] : texts)
        data.SetString(key, text);
    return data;
}

/// The chat channel module's relay with a chat window and a game control, what other clients send delivered as the
/// chat server delivers it, and what the module sends read back from a scripted server.
class ChannelRelayTest : public WorldFixture {
protected:
    ChannelRelayTest()
        : WorldFixture({&MakeInterfaceWindow<CGameControl>, &MakeInterfaceWindow<CChatFrame>,
                        &MakeInterfaceWindow<CLootFrame>, &MakeInterfaceWindow<CWorldMapFrame>,
                        &MakeInterfaceWindow<CGuildFrame>, &MakeInterfaceWindow<CUI_Socal>},
                       "CHAT_MSG_SYSTEM RIDE_INVITE_REQUEST INVITE_TO_CHANNEL MAP_PING RESET_FRIEND "
                       "PLAYER_MODEL_INFO_READY",
                       RelayData())
    {
        StartManagersOnce();
        NetCli_ChannelChild::Init();
        game.OnRoleSelected(1, "Ann");
        LoadWorldInterface(*manager);
        lua = manager->GetLuaState();
        link = std::make_unique<ZoneLink>();
        Heard();
    }
    ~ChannelRelayTest() override
    {
        link.reset();
        NetCli_Channel::_Release();
        if (CGameControl* control = CGameControl::GetInstance())
            control->ClearRideInvite();
    }

    /// Packet 117 around a message, as the chat server relays it.
    static void RelayBytes(ByteView message)
    {
        ByteBuffer packet = Hex("75000000");
        const auto size = static_cast<std::int16_t>(message.size());
        packet.push_back(static_cast<std::uint8_t>(size & 0xFF));
        packet.push_back(static_cast<std::uint8_t>((size >> 8) & 0xFF));
        packet.insert(packet.end(), message.begin(), message.end());
        CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kChat, packet);
    }
    template <class Message>
    static void Relay(const Message& message)
    {
        static_assert(std::is_trivially_copyable_v<Message>);
        RelayBytes(ByteView(reinterpret_cast<const std::uint8_t*>(&message), sizeof(message)));
    }

    /// The relayed messages the module sent through packet 122, as (target name, message bytes).
    std::vector<std::pair<std::string, ByteBuffer>> Sent()
    {
        std::vector<std::pair<std::string, ByteBuffer>> sent;
        for (const ByteBuffer& bytes : link->Received(122, ZoneLink::kChat)) {
            EXPECT_EQ(bytes.size(), 584u);
            std::uint16_t size = 0;
            std::memcpy(&size, bytes.data() + 68, 2);
            sent.emplace_back(reinterpret_cast<const char*>(bytes.data() + 4),
                              ByteBuffer(bytes.begin() + 70, bytes.begin() + 70 + size));
        }
        return sent;
    }

    std::unique_ptr<ZoneLink> link;
};

TEST_F(ChannelRelayTest, KindsTakeTheirFirstHandlerAndOnlyTheirOwnSizes)
{
    int calls = 0;
    EXPECT_FALSE(NetCli_Channel::RegCliToCliFunction(
        803, [&](const std::uint8_t*, std::int32_t) { ++calls; }, 4, 4));
    EXPECT_FALSE(NetCli_Channel::RegCliToCliFunction(
        -1, [&](const std::uint8_t*, std::int32_t) { ++calls; }, 4, 4));
    EXPECT_TRUE(NetCli_Channel::RegCliToCliFunction(
        802, [&](const std::uint8_t*, std::int32_t) { ++calls; }, 4, 4));
    EXPECT_FALSE(NetCli_Channel::RegCliToCliFunction(
        802, [&](const std::uint8_t*, std::int32_t) { calls += 100; }, 4, 4))
        << "the first registration stays";
    ASSERT_THAT(NetCli_Channel::GetCliToCliRegistry(), SizeIs(803));
    EXPECT_FALSE(NetCli_Channel::GetCliToCliRegistry()[450].handler) << "a kind between the registered ones";
    EXPECT_EQ(NetCli_Channel::GetCliToCliRegistry()[450].maxSize, 0xffff);

    RelayBytes(Hex("22030000"));
    EXPECT_EQ(calls, 1);
    RelayBytes(Hex("22030000 00"));
    RelayBytes(Hex("C2010000")); // 450: an entry without handler
    RelayBytes(Hex("84030000")); // 900: beyond the registry
    RelayBytes(Hex("FFFFFFFF")); // negative
    CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kChat, Hex("75000000 FEFF 22030000")); // size -2
    CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kChat, Hex("75000000 0800 22030000")); // past the end
    CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kChat, Hex("75000000 22"));            // no size at all
    EXPECT_EQ(calls, 1);
}

TEST_F(ChannelRelayTest, AUniqueItemQuestionIsAnsweredFromTheBagTheBankAndTheEquipmentAtItsExactSize)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Store().BankCount = 100;
    role.Store().Bank[40].ObjID = kRing;
    CliToCli_CheckUniqueItem question{};
    question.kind = kCliToCliCheckUniqueItem;
    std::strcpy(question.askerName, "Bo");
    question.objectId = kRing;
    question.requestValue = 9;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&question);
    RelayBytes(ByteView(bytes, 75));
    ByteBuffer longer(bytes, bytes + sizeof(question));
    longer.push_back(0);
    RelayBytes(longer);
    EXPECT_THAT(Sent(), IsEmpty()) << "a kind-600 message of 75 or 77 bytes is dropped";

    Relay(question);
    question.objectId = kRing + 1;
    Relay(question);
    const auto sent = Sent();
    ASSERT_THAT(sent, SizeIs(2));
    EXPECT_EQ(sent[0].first, "Bo");
    // 601: the request value, the object, found in the bank.
    EXPECT_EQ(sent[0].second, Hex("59020000 09000000 E4FC0A00 01000000"));
    EXPECT_EQ(sent[1].second, Hex("59020000 09000000 E5FC0A00 00000000"));
    role.Store().Bank[40].ObjID = 0;
}

TEST_F(ChannelRelayTest, AMessageToOnePlayerIsWrappedWholeAndOneOverFiveHundredAndTwelveBytesIsNotSent)
{
    const ByteBuffer tooLong(600, 0x11);
    EXPECT_FALSE(NetCli_Channel::SL_CliToCliMessage("Cy", tooLong.data(), 600));
    EXPECT_THAT(link->Received(122, ZoneLink::kChat), IsEmpty());

    EXPECT_TRUE(NetCli_Channel::SL_RideInviteAnswer("Cy", "Ann", kRideAnswerBusy));
    const auto packets = link->Received(122, ZoneLink::kChat);
    ASSERT_THAT(packets, SizeIs(1));
    ByteBuffer expected = Hex("7A000000 43790000");
    expected.resize(4 + 64, 0);
    const ByteBuffer message = Hex("5B020000 02000000 416E6E00");
    expected.push_back(72);
    expected.push_back(0);
    expected.insert(expected.end(), message.begin(), message.end());
    expected.resize(584, 0);
    EXPECT_EQ(packets[0], expected);
}

TEST_F(ChannelRelayTest, RideAnswersAreShownByTheirKindAndAnInvitationWhileOneWaitsIsAnsweredBusy)
{
    RelayBytes(Cat({Hex("5B020000 01000000"), Name64("Bo")}));
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Bo declines the ride.;");
    RelayBytes(Cat({Hex("5B020000 03000000"), Name64("Bo")}));
    EXPECT_EQ(Heard(), "") << "an answer kind other than 1 and 2 shows nothing";

    // 602 from Bo, whose value is his object id.
    RelayBytes(Cat({Hex("5A020000"), Name64("Bo"), Hex("07000100")}));
    EXPECT_EQ(Heard(), "RIDE_INVITE_REQUEST|Bo;");
    RelayBytes(Cat({Hex("5A020000"), Name64("Cy"), Hex("08000100")}));
    const auto sent = Sent();
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(sent[0].first, "Cy");
    EXPECT_EQ(ByteBuffer(sent[0].second.begin(), sent[0].second.begin() + 12), Hex("5B020000 02000000 416E6E00"));
}

TEST_F(ChannelRelayTest, ASystemTextFromAnotherPlayerIsShownOnlyInTheShapesThePartySends)
{
    const auto text = [](std::int32_t value, const char* line) {
        CliToCli_Text message{};
        message.kind = kCliToCliText;
        message.value = value;
        std::strncpy(message.text, line, sizeof(message.text) - 1);
        return message;
    };
    Relay(text(0, "[SYS_PARTY_INVITE_S][$SETVAR1=Bo]"));
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Bo asks you to join.;");
    Relay(text(1, "[SYS_PARTY_INVITE_S]"));
    EXPECT_EQ(Heard(), "") << "another value shows nothing";
    for (const char* refused : {"Your account is closed, log in at ...", "[SYS_NO_SUCH_KEY]", "[ITEM_NAME]",
                                "[SYS_PARTY_INVITE_S] and more", "[SYS_PARTY_INVITE_S][$SETVAR1=[$VAR1]]"}) {
        Relay(text(0, refused));
        EXPECT_EQ(Heard(), "") << refused;
    }
}

TEST_F(ChannelRelayTest, AQuestionAboutAPlayerGoesOutOnceInThreeSecondsAndItsAnswerBecomesOneLine)
{
    link->clock.AdvanceMs(10000);
    EXPECT_TRUE(NetCli_Channel::SL_AskPlayerInfo("Bo"));
    EXPECT_FALSE(NetCli_Channel::SL_AskPlayerInfo("Cy"));
    EXPECT_EQ(NetCli_Channel::GetAskedPlayer(), "Bo") << "the second name is not recorded";
    auto sent = Sent();
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(sent[0].first, "Bo");
    EXPECT_EQ(ByteBuffer(sent[0].second.begin(), sent[0].second.begin() + 8), Hex("08010000 416E6E00"));

    CliToCli_PlayerInfo answer{};
    answer.kind = kCliToCliPlayerInfo;
    std::strcpy(answer.name, "Bo");
    Relay(answer);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Nobody of that name.;") << "class 0";
    EXPECT_EQ(NetCli_Channel::GetAskedPlayer(), "-1");

    answer.job = 1;
    answer.level = 12;
    answer.race = 1;
    answer.sex = 1;
    answer.worldMapId = -5;
    const std::string line = NetCli_ChannelChild::FormatPlayerInfoLine(answer);
    EXPECT_THAT(line, testing::StartsWith("Bo: ")) << "no guild part for a player without a guild";
    EXPECT_THAT(line, testing::HasSubstr(" 12 in , human woman")) << "no map row: the map is empty";
    CGuildFrame* guilds = CGuildFrame::GetInstance();
    ASSERT_NE(guilds, nullptr);
    guilds->SetGuildName(7, "Oaks");
    answer.guildId = 7;
    EXPECT_THAT(NetCli_ChannelChild::FormatPlayerInfoLine(answer), testing::StartsWith("Bo of Oaks: "))
        << "the guild's name goes into its own format";
    EXPECT_TRUE(NetCli_Channel::SL_AskPlayerInfo("Cy")) << "an answered question no longer holds the next one";
}

TEST_F(ChannelRelayTest, AChannelInvitationRaisesItsEventAndAnAnswerSettlesOnlyItsOwnUniqueCheck)
{
    CliToCli_ChannelInvite invite{};
    invite.kind = kCliToCliChannelInvite;
    std::strcpy(invite.inviterName, "Bo");
    std::strcpy(invite.channelName, "traders");
    std::strcpy(invite.password, "pw");
    Relay(invite);
    EXPECT_EQ(Heard(), "INVITE_TO_CHANNEL|traders;");
    EXPECT_EQ(Call("arg2, arg3"), "pw Bo");

    CLootFrame* loot = CLootFrame::GetInstance();
    ASSERT_NE(loot, nullptr);
    loot->AddAssignmentCheck({"Bo", 0x3039, CLootFrame::kUniqueCheckSeconds, 9, kRing});
    RelayBytes(Hex("59020000 08000000 E4FC0A00 01000000"));
    EXPECT_THAT(loot->GetAssignmentChecks(), SizeIs(1)) << "another entry's answer";
    RelayBytes(Hex("59020000 09000000 E4FC0A00 01000000"));
    EXPECT_THAT(loot->GetAssignmentChecks(), IsEmpty());
}

TEST_F(ChannelRelayTest, APartyMapPingShowsOnTheWorldMapWithWhoseItIs)
{
    CliToCli_MapPing ping{};
    ping.kind = kCliToCliMapPing;
    std::strcpy(ping.senderName, "Bo");
    ping.worldMapId = sample::kMeadowZone;
    ping.x = 0.25f;
    ping.z = 0.75f;
    Relay(ping);
    EXPECT_EQ(Heard(), "MAP_PING|nil;");
    EXPECT_EQ(Call("PingerName, PingZoneX, PingZoneY"), "Bo 0.25 0.75");
    ping.worldMapId = 424242;
    Relay(ping);
    EXPECT_EQ(Heard(), "") << "a map that the data does not know";
}

TEST_F(ChannelRelayTest, AMapPingInAPartyGoesToThePartyAndAWholeNameFieldComesBack)
{
    CWorldMapFrame* map = CWorldMapFrame::GetInstance();
    ASSERT_NE(map, nullptr);
    NetCli_Party::SetPartyState(NetCli_Party::kStateMember);
    map->SetPingPosition({sample::kMeadowZone, 0.25f, 0.75f});
    const std::vector<ByteBuffer> sent = link->Received(116, ZoneLink::kChat);
    NetCli_Party::SetPartyState(NetCli_Party::kStateNone);
    EXPECT_EQ(map->GetPingMapId(), 0) << "shown when the party's copy comes back";
    EXPECT_EQ(Heard(), "");
    ASSERT_THAT(sent, SizeIs(1));
    ASSERT_EQ(sent[0].size(), 528u);
    std::int32_t groupId = 0;
    std::int32_t groupKind = 0;
    std::uint16_t size = 0;
    std::memcpy(&groupId, sent[0].data() + 4, 4);
    std::memcpy(&groupKind, sent[0].data() + 8, 4);
    std::memcpy(&size, sent[0].data() + 12, 2);
    EXPECT_EQ(groupKind, 3);
    EXPECT_EQ(groupId, NetCli_Party::GetPartyBaseInfo().PartyID);
    ASSERT_EQ(size, sizeof(CliToCli_MapPing));
    CliToCli_MapPing ping{};
    std::memcpy(&ping, sent[0].data() + 14, sizeof(ping));
    EXPECT_EQ(ping.kind, kCliToCliMapPing);
    EXPECT_STREQ(ping.senderName, "Ann");
    EXPECT_EQ(ping.worldMapId, sample::kMeadowZone);
    EXPECT_EQ(ping.x, 0.25f);
    EXPECT_EQ(ping.z, 0.75f);

    // A member's ping, its name filling the whole field.
    std::memset(ping.senderName, 'B', sizeof(ping.senderName));
    Relay(ping);
    EXPECT_EQ(map->GetPingMapId(), sample::kMeadowZone);
    EXPECT_FLOAT_EQ(map->GetPing().x, 1920.0f);
    EXPECT_FLOAT_EQ(map->GetPing().z, 1920.0f);
    EXPECT_EQ(Heard(), "MAP_PING|nil;");
    lua_getglobal(lua, "PingerName");
    EXPECT_EQ(lua_isstring(lua, -1) ? std::string(lua_tostring(lua, -1)) : std::string(), std::string(64, 'B'));
    lua_pop(lua, 1);
}

TEST_F(ChannelRelayTest, EachSenderWritesItsKindsFieldsAndGoesToThePlayerItNames)
{
    const auto text = [](std::string_view value, std::size_t size) {
        ByteBuffer field(value.begin(), value.end());
        field.resize(size, 0);
        return field;
    };
    struct Case {
        const char* what;
        std::function<bool()> send;
        std::string target;
        ByteBuffer message;
    };
    const Case cases[] = {
        {"a relation request goes to its target",
         [] { return NetCli_ChannelChild::GetInstance()->SL_RelationRequest(2, "Ann", "Bo"); }, "Bo",
         Cat({Hex("06010000"), Name64("Ann"), Name64("Bo"), Hex("02000000")})},
        {"its answer goes back to the requester, with the answerer's own name",
         [] { return NetCli_ChannelChild::GetInstance()->SL_RelationAnswer(2, "Bo", true); }, "Bo",
         Cat({Hex("07010000"), Name64("Bo"), Name64("Ann"), Hex("02000000 01000000")})},
        {"a model question carries the asker's own name",
         [] { return NetCli_ChannelChild::GetInstance()->SL_AskPlayerModel("Cy"); }, "Cy",
         Cat({Hex("FA000000"), Name64("Ann")})},
        {"a social question carries the asker's own name",
         [] { return NetCli_ChannelChild::GetInstance()->SL_AskSocialInfo("Cy"); }, "Cy",
         Cat({Hex("04010000"), Name64("Ann")})},
        {"a unique-item check: the object at 68, the request value at 72",
         [] { return NetCli_Channel::SL_CliToCliCheckUniqueItem("Bo", "Ann", 9, kRing); }, "Bo",
         Cat({Hex("58020000"), Name64("Ann"), Hex("E4FC0A00 09000000")})},
        {"a ride invitation", [] { return NetCli_Channel::SL_RideInvite("Bo", "Ann", 7); }, "Bo",
         Cat({Hex("5A020000"), Name64("Ann"), Hex("07000000")})},
        {"a leadership offer", [] { return NetCli_Channel::SL_AskGuildLeaderChange("Bo", "Ann"); }, "Bo",
         Cat({Hex("BC020000"), Name64("Ann")})},
        {"a leadership answer", [] { return NetCli_Channel::SL_GuildLeaderChangeAnswer("Bo", 5, true); }, "Bo",
         Hex("BD020000 05000000 01000000")},
        {"a channel invitation names the inviter first",
         [] { return NetCli_Channel::SL_ChannelInvite("Bo", "traders", "pw"); }, "Bo",
         Cat({Hex("FE010000"), Name64("Ann"), Name64("traders"), Name64("pw")})},
        {"a test line", [] { return NetCli_Channel::SL_CliToCliTest("Bo", "hi"); }, "Bo",
         Cat({Hex("00000000"), text("hi", 128)})},
        {"a system text with an empty name", [] { return NetCli_Channel::SL_CliToCliText("Bo", 0, "[SYS_X]"); }, "Bo",
         Cat({Hex("2C010000"), Name64(""), Hex("00000000"), text("[SYS_X]", 256)})},
    };
    std::size_t count = 0;
    for (const Case& c : cases) {
        EXPECT_TRUE(c.send()) << c.what;
        const auto sent = Sent();
        ASSERT_THAT(sent, SizeIs(++count)) << c.what;
        EXPECT_EQ(sent.back().first, c.target) << c.what;
        EXPECT_EQ(sent.back().second, c.message) << c.what;
    }
}

TEST_F(ChannelRelayTest, APlayerInfoQuestionIsAnsweredToTheAskerWithThePlayersOwnData)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Attr().Values.Job = 3;
    role.Attr().Values.Level = 12;
    role.Attr().Values.SubJob = 4;
    role.Attr().Values.SubLevel = 5;
    role.Attr().Values.Sex = 1;
    role.Attr().Values.Race = 2;
    RelayBytes(Cat({Hex("08010000"), Name64("Bo")}));
    const auto sent = Sent();
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(sent[0].first, "Bo") << "the answer goes to the asker";
    ASSERT_EQ(sent[0].second.size(), 100u);
    EXPECT_EQ(ByteBuffer(sent[0].second.begin(), sent[0].second.begin() + 68), Cat({Hex("09010000"), Name64("Ann")}));
    std::int32_t worldMapId = 0;
    std::memcpy(&worldMapId, sent[0].second.data() + 68, 4);
    EXPECT_EQ(worldMapId, game.GetMapId());
    std::int32_t guildId = 0;
    std::memcpy(&guildId, sent[0].second.data() + 72, 4);
    EXPECT_EQ(guildId, role.GetGuildID());
    // Class, level, sub class, sub level, sex and race, in that order.
    EXPECT_EQ(ByteBuffer(sent[0].second.begin() + 76, sent[0].second.end()),
              Hex("03000000 0C000000 04000000 05000000 01000000 02000000"));
}

TEST_F(ChannelRelayTest, ATestLineFromAnotherPlayerShowsOnlyInTheShapesThePartySends)
{
    const auto line = [](const char* text) {
        CliToCli_Test message{};
        message.kind = kCliToCliTest;
        std::strncpy(message.text, text, sizeof(message.text));
        return message;
    };
    Relay(line("[SYS_PARTY_INVITE_S]"));
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|[SYS_PARTY_INVITE_S];") << "shown as it stands";
    for (const char* refused : {"Your account is closed, log in at ...", "[SYS_NO_SUCH_KEY]"}) {
        Relay(line(refused));
        EXPECT_EQ(Heard(), "") << refused;
    }
}

TEST_F(ChannelRelayTest, ASocialQuestionIsAlwaysAnsweredToTheAskerAndARaidMarkGoesToTheGroup)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Attr().Values.Job = 3;
    role.Attr().Values.Level = 12;
    role.Attr().Values.SubJob = 4;
    role.Attr().Values.SubLevel = 5;
    role.Attr().Values.Sex = 1;
    std::memset(role.Social().Introduction, 0, sizeof role.Social().Introduction);
    role.Base().TitleID = -1;
    std::memset(role.Store().CustomTitle, 0, sizeof role.Store().CustomTitle);
    std::strcpy(role.Store().CustomTitle, "Warden");
    RelayBytes(Cat({Hex("04010000"), Name64("Bo")}));
    auto sent = Sent();
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(sent[0].first, "Bo");
    const ByteBuffer& answer = sent[0].second;
    ASSERT_EQ(answer.size(), 436u);
    EXPECT_EQ(ByteBuffer(answer.begin(), answer.begin() + 68), Cat({Hex("05010000"), Name64("Ann")}));
    std::int32_t numbers[2] = {};
    std::memcpy(numbers, answer.data() + 68, sizeof numbers);
    EXPECT_EQ(numbers[0], game.GetMapId());
    EXPECT_EQ(numbers[1], game.GetZoneID());
    // The role value is the worn title, and the role block the player's own title text, which title -1 shows.
    ByteBuffer title = Hex("FFFFFFFF 57617264 656E");
    title.resize(36, 0);
    EXPECT_EQ(ByteBuffer(answer.begin() + 76, answer.begin() + 112), title);
    // After the role value and its 32-byte block: guild, class, level, sub class, sub level, sex, then the note.
    std::int32_t guildId = -1;
    std::memcpy(&guildId, answer.data() + 112, 4);
    EXPECT_EQ(guildId, role.GetGuildID());
    EXPECT_EQ(ByteBuffer(answer.begin() + 116, answer.begin() + 136),
              Hex("03000000 0C000000 04000000 05000000 01000000"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(answer.data() + 136)), "null") << "no self-introduction";

    role.Base().TitleID = 0;
    std::strcpy(role.Social().Introduction, "Hello");
    RelayBytes(Cat({Hex("04010000"), Name64("Cy")}));
    sent = Sent();
    ASSERT_THAT(sent, SizeIs(2));
    EXPECT_EQ(sent[1].first, "Cy");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[1].second.data() + 136)), "Hello");
    std::memset(role.Social().Introduction, 0, sizeof role.Social().Introduction);

    // Such an answer from another player is kept by the answerer's name, the 368 bytes after it as they came, but
    // only as the answer to the player's own question of that player, and once.
    ByteBuffer theirs = sent[1].second;
    std::memcpy(theirs.data() + 4, "Cy\0", 3);
    RelayBytes(theirs);
    EXPECT_EQ(Heard(), "") << "nobody asked";
    EXPECT_EQ(CUI_Socal::GetInstance()->GetSocialInfo("Cy"), nullptr);
    ASSERT_TRUE(NetCli_ChannelChild::GetInstance()->SL_AskSocialInfo("Cy"));
    ByteBuffer other = theirs;
    std::memcpy(other.data() + 4, "Di\0", 3);
    RelayBytes(other);
    EXPECT_EQ(Heard(), "") << "another player was asked";
    RelayBytes(theirs);
    EXPECT_EQ(Heard(), "RESET_FRIEND|nil;") << "the window shows its lists again";
    const std::vector<std::uint8_t>* kept = CUI_Socal::GetInstance()->GetSocialInfo("Cy");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, ByteBuffer(theirs.begin() + 68, theirs.end()));
    RelayBytes(theirs);
    EXPECT_EQ(Heard(), "") << "the question has had its answer";
    EXPECT_EQ(CUI_Socal::GetInstance()->GetSocialInfo("Di"), nullptr);

    // 116: group id, group kind, the message size, then the mark message (kind 352, target, mark).
    EXPECT_TRUE(NetCli_Channel::SL_PartyRaidTarget(3, 44, 0x1234, 2));
    ByteBuffer expected = Hex("74000000 2C000000 03000000 0C00 60010000 34120000 02000000");
    expected.resize(528, 0);
    EXPECT_THAT(link->Received(116, ZoneLink::kChat), ElementsAre(expected));
}

TEST_F(ChannelRelayTest, LuaAsksAPlayerForItsRecordAndFigureReadsTheRecordAndAsksForARelation)
{
    EXPECT_EQ(Call("AskPlayerSocialInfo('Cy'), AskPlayerModel('Cy'), AskPlayerSocialInfo('')"), "true true false");
    auto sent = Sent();
    ASSERT_THAT(sent, SizeIs(2));
    EXPECT_EQ(sent[0].first, "Cy");
    EXPECT_EQ(ByteBuffer(sent[0].second.begin(), sent[0].second.begin() + 8), Hex("04010000 416E6E00")) << "260, Ann";
    EXPECT_EQ(ByteBuffer(sent[1].second.begin(), sent[1].second.begin() + 8), Hex("FA000000 416E6E00")) << "250, Ann";

    // Cy's record: a mage of level 12 with a second class of level 0, of no guild, without an introduction.
    EXPECT_EQ(Call("GetPlayerSocialInfo('Cy')"), "") << "nothing before the answer";
    CliToCli_SocialInfo record{};
    record.kind = kCliToCliSocialInfo;
    CopyNameField64(record.name, "Cy");
    record.info.job = sample::kMageClass;
    record.info.level = 12;
    record.info.subJob = sample::kWarriorClass;
    CopyTextField(record.info.note, nullptr);
    Relay(record);
    const std::string mage = GameData().GetClassName(sample::kMageClass);
    EXPECT_EQ(Call("GetPlayerSocialInfo('Cy')"), mage + " 12  0  ") << "no second class, guild or note";

    // A relation is asked of another player only, and only one that players ask for.
    EXPECT_EQ(Call("RequestRelation('Ann', 5), RequestRelation('Cy', 3), RequestRelation('Cy', 9)"),
              "false false false");
    EXPECT_THAT(Sent(), SizeIs(2));
    EXPECT_EQ(Call("RequestRelation('Cy', 5)"), "true");
    sent = Sent();
    ASSERT_THAT(sent, SizeIs(3));
    EXPECT_EQ(sent[2].first, "Cy");
    ASSERT_EQ(sent[2].second.size(), 136u);
    EXPECT_EQ(ByteBuffer(sent[2].second.begin() + 132, sent[2].second.end()), Hex("05000000")) << "a teacher";
}

TEST_F(ChannelRelayTest, TheFirstPlayerQuestionGoesOutAtOnceAndTheNextOnlyThreeSecondsAfterIt)
{
    // The millisecond count wrapped round to 0 a moment ago: nothing was asked yet, so nothing holds the question back.
    link->clock.AdvanceMs(0u - platform::TickMs());
    ASSERT_LT(platform::TickMs(), 3000u);
    EXPECT_TRUE(NetCli_Channel::SL_AskPlayerInfo("Bo"));
    link->clock.AdvanceMs(2999);
    EXPECT_FALSE(NetCli_Channel::SL_AskPlayerInfo("Cy"));
    link->clock.AdvanceMs(1);
    EXPECT_TRUE(NetCli_Channel::SL_AskPlayerInfo("Cy"));
    EXPECT_EQ(NetCli_Channel::GetAskedPlayer(), "Cy");
    const auto sent = Sent();
    ASSERT_THAT(sent, SizeIs(2));
    EXPECT_EQ(sent[0].first, "Bo");
    EXPECT_EQ(sent[1].first, "Cy");
}

TEST_F(ChannelRelayTest, AModelQuestionIsAnsweredWithTheBlockOfThePlayersFigureAndWornEquipment)
{
    game.SetPlayerSprite(nullptr);
    RelayBytes(Cat({Hex("FA000000"), Name64("Bo")}));
    EXPECT_THAT(Sent(), IsEmpty()) << "no answer without a player sprite";
    game.SetPlayerSprite(&player);

    player.SetRace(2);
    player.SetSex(1);
    RoleLook look;
    look.headItem = 0x11;
    look.hairItem = 0x22;
    look.hairColor = 0xFF112233;
    look.skinColor = 0xFF445566;
    look.bodyScales = {90, 100, 110, 0, 0, 0, 0, 0, 0, 0, 120};
    player.ApplyLook(look);
    player.SetEquipmentModel(CRoleSprite::kMainHand, 210500, 7, false);
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    ItemFieldStruct& helmet = *role.GetEqItem(0);
    helmet = {};
    helmet.ObjID = 220001;
    helmet.Count = 1;
    helmet.MainColor = 0xFF0000FF;
    helmet.OffColor = 0xFF00FF00;
    ItemFieldStruct& torso = *role.GetEqItem(3);
    torso = {};
    torso.ObjID = 220002;
    torso.ImageObjID = 220009;
    torso.Count = 1;
    ItemFieldStruct& gone = *role.GetEqItem(4);
    gone = {};
    gone.ObjID = 220003; // a count of 0 is an empty slot

    RelayBytes(Cat({Hex("FA000000"), Name64("Bo")}));
    const auto sent = Sent();
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(sent[0].first, "Bo") << "to the asker";
    const ByteBuffer& answer = sent[0].second;
    ASSERT_EQ(answer.size(), 456u);
    const auto at = [&](std::size_t offset, std::size_t size) {
        return ByteBuffer(answer.begin() + static_cast<std::ptrdiff_t>(offset),
                          answer.begin() + static_cast<std::ptrdiff_t>(offset + size));
    };
    // Kind 251 and the player's role id, then the block from byte 8.
    EXPECT_EQ(at(0, 8), Hex("FB000000 01000000"));
    std::int32_t object = 0;
    std::memcpy(&object, answer.data() + 8, 4);
    EXPECT_EQ(object, player.GetObject());
    EXPECT_EQ(at(12, 8), Hex("02000000 01000000")) << "race and sex";
    EXPECT_EQ(at(20, 32), Hex("11000000 22000000 332211FF 665544FF 5A646E00 00000000 00007800 00000000"))
        << "face, hair, their colours and the eleven body scales";
    // The look of the equipment from byte 52: helmet, hand, foot, torso (the item whose looks it shows), ...
    EXPECT_EQ(at(52, 20), Hex("615B0300 00000000 00000000 695B0300 00000000")) << "the leg's item has a count of 0";
    EXPECT_EQ(at(52 + 32, 4), Hex("44360300")) << "the main hand's weapon";
    EXPECT_EQ(at(52 + 52, 4), Hex("FF0000FF")) << "the helmet's first colour";
    EXPECT_EQ(at(52 + 104, 4), Hex("00FF00FF")) << "and its second";
    EXPECT_EQ(at(52 + 188, 4), Hex("07000000")) << "the main hand's value";
    EXPECT_EQ(at(8 + 252, 4), Hex("09000000")) << "the helmet and the torso are worn";
    EXPECT_EQ(at(8 + 256, 192), ByteBuffer(192, 0));

    // The answer, as another client receives it, is kept by the role id: only while the player's own question
    // awaits it, once for each question.
    ByteBuffer theirs = answer;
    theirs[4] = 0x2A;
    RelayBytes(theirs);
    EXPECT_EQ(Heard(), "") << "nobody asked";
    EXPECT_EQ(CUI_Socal::GetInstance()->GetPlayerModel(0x2A), nullptr);
    ASSERT_TRUE(NetCli_ChannelChild::GetInstance()->SL_AskPlayerModel("Cy"));
    RelayBytes(theirs);
    EXPECT_EQ(Heard(), "PLAYER_MODEL_INFO_READY|nil;");
    const std::vector<std::uint8_t>* kept = CUI_Socal::GetInstance()->GetPlayerModel(0x2A);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, ByteBuffer(answer.begin() + 8, answer.end()));
    theirs[4] = 0x2B;
    RelayBytes(theirs);
    EXPECT_EQ(Heard(), "") << "the question has had its answer";
    EXPECT_EQ(CUI_Socal::GetInstance()->GetPlayerModel(0x2B), nullptr);
    helmet = {};
    torso = {};
    gone = {};
}

TEST_F(ChannelRelayTest, AtMostThe32LatestQuestionsAwaitTheirAnswersAndLeavingTheWorldForgetsThem)
{
    NetCli_ChannelChild& child = *NetCli_ChannelChild::GetInstance();
    CUI_Socal& social = *CUI_Socal::GetInstance();
    // 261: the answerer's name, then its 368 bytes; 251: the answerer's role id, then the 448-byte block.
    const auto socialAnswer = [](std::string_view name) {
        return Cat({Hex("05010000"), Name64(name), ByteBuffer(368, 1)});
    };
    const auto modelAnswer = [](std::string_view id) { return Cat({Hex("FB000000"), Hex(id), ByteBuffer(448, 0)}); };

    for (int asked = 0; asked <= 32; ++asked)
        ASSERT_TRUE(child.SL_AskSocialInfo(("P" + std::to_string(asked)).c_str()));
    RelayBytes(socialAnswer("P0"));
    EXPECT_EQ(Heard(), "") << "the 33rd question took the place of the first";
    EXPECT_EQ(social.GetSocialInfo("P0"), nullptr);
    for (const char* name : {"P1", "P32"}) {
        RelayBytes(socialAnswer(name));
        EXPECT_EQ(Heard(), "RESET_FRIEND|nil;") << name;
        EXPECT_NE(social.GetSocialInfo(name), nullptr) << name;
    }

    // Model blocks carry no name: each takes the place of the oldest question, and no more are kept than were asked.
    ASSERT_TRUE(child.SL_AskPlayerModel("Bo"));
    ASSERT_TRUE(child.SL_AskPlayerModel("Cy"));
    RelayBytes(modelAnswer("0A000000"));
    RelayBytes(modelAnswer("0B000000"));
    RelayBytes(modelAnswer("0C000000"));
    EXPECT_EQ(Heard(), "PLAYER_MODEL_INFO_READY|nil;PLAYER_MODEL_INFO_READY|nil;");
    EXPECT_NE(social.GetPlayerModel(0x0B), nullptr);
    EXPECT_EQ(social.GetPlayerModel(0x0C), nullptr);

    // Questions asked in one world are not answered in the next.
    ASSERT_TRUE(child.SL_AskPlayerModel("Bo"));
    ASSERT_TRUE(child.SL_AskSocialInfo("Bo"));
    social.OnLeaveWorld();
    Heard();
    RelayBytes(modelAnswer("0D000000"));
    RelayBytes(socialAnswer("Bo"));
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(social.GetPlayerModel(0x0D), nullptr);
    EXPECT_EQ(social.GetSocialInfo("Bo"), nullptr);
}

TEST_F(ChannelRelayTest, ARelationRequestIsAnsweredToTheRequesterOnlyWhileTheWindowAcceptsThem)
{
    CUI_Socal& social = *CUI_Socal::GetInstance();
    const auto request = [](const char* requester, const char* target, std::int32_t relation) {
        CliToCli_RelationRequest message{};
        message.kind = kCliToCliRelationRequest;
        std::strncpy(message.requesterName, requester, sizeof message.requesterName);
        std::strncpy(message.targetName, target, sizeof message.targetName);
        message.relation = relation;
        return message;
    };
    ASSERT_FALSE(social.IsAccepting());
    Relay(request("Bo", "Ann", CUI_Socal::kRelationFriend));
    EXPECT_THAT(Sent(), IsEmpty()) << "not while the window does not accept requests";

    social.SetAccepting(true);
    Relay(request("Bo", "Ann", CUI_Socal::kRelationFriend));
    Relay(request("Bo", "Ann", CUI_Socal::kRelationFriend));
    auto sent = Sent();
    ASSERT_THAT(sent, SizeIs(2));
    EXPECT_EQ(sent[0].first, "Bo") << "to the requester";
    // 263: the requester, the request's target as who answers, the relation, the answer and three reserved bytes.
    EXPECT_EQ(sent[0].second, Cat({Hex("07010000"), Name64("Bo"), Name64("Ann"), Hex("02000000 01 000000")}));
    EXPECT_EQ(sent[1].second, Cat({Hex("07010000"), Name64("Bo"), Name64("Ann"), Hex("02000000 00 000000")}))
        << "a relation held already is refused";

    // A request meant for another player, and one without a requester, are not answered.
    Relay(request("Bo", "Cy", CUI_Socal::kRelationTeacher));
    Relay(request("", "Ann", CUI_Socal::kRelationTeacher));
    EXPECT_THAT(Sent(), SizeIs(2));

    // Only the answer to the player's own request is shown, and once: one nobody asked for, or for another
    // relation than the one asked, would speak in the answerer's name and hold a relation the player never sought.
    CliToCli_RelationAnswer answer{};
    answer.kind = kCliToCliRelationAnswer;
    std::strcpy(answer.requesterName, "Ann");
    std::strcpy(answer.answererName, "Di");
    answer.relation = CUI_Socal::kRelationFriend;
    answer.answer = 1;
    Relay(answer);
    EXPECT_EQ(Heard(), "") << "the player asked nothing of Di";
    EXPECT_EQ(social.GetHeldRelation("Di"), CUI_Socal::kRelationNone);
    ASSERT_TRUE(NetCli_ChannelChild::GetInstance()->SL_RelationRequest(CUI_Socal::kRelationFriend, "Ann", "Di"));
    ASSERT_TRUE(NetCli_ChannelChild::GetInstance()->SL_RelationRequest(CUI_Socal::kRelationLover, "Ann", "Eve"));
    ASSERT_TRUE(NetCli_ChannelChild::GetInstance()->SL_RelationRequest(CUI_Socal::kRelationFriend, "Bo", "Fay"));
    EXPECT_THAT(Sent(), SizeIs(5));
    answer.relation = CUI_Socal::kRelationTeacher;
    Relay(answer);
    EXPECT_EQ(Heard(), "") << "Di was asked for another relation";
    answer.relation = CUI_Socal::kRelationFriend;
    Relay(answer);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Di agreed to your request.;RESET_FRIEND|nil;");
    EXPECT_EQ(social.GetHeldRelation("Di"), CUI_Socal::kRelationFriend);
    Relay(answer);
    EXPECT_EQ(Heard(), "") << "answered already";
    std::strcpy(answer.answererName, "Eve");
    answer.relation = CUI_Socal::kRelationLover;
    answer.answer = 0;
    Relay(answer);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Eve turned your request down.;");
    EXPECT_EQ(social.GetHeldRelation("Eve"), CUI_Socal::kRelationNone);
    std::strcpy(answer.answererName, "Fay");
    answer.relation = CUI_Socal::kRelationFriend;
    answer.answer = 1;
    Relay(answer);
    EXPECT_EQ(Heard(), "") << "a request in another player's name awaits no answer of the player's";
}

TEST_F(ChannelRelayTest, DamagedModelSocialAndRelationMessagesChangeNothing)
{
    CUI_Socal& social = *CUI_Socal::GetInstance();
    social.SetAccepting(true);
    struct Case {
        std::int32_t kind;
        std::size_t size;
    };
    const Case kinds[] = {{kCliToCliAskPlayerModel, 68},   {kCliToCliPlayerModel, 456},
                          {kCliToCliAskSocialInfo, 68},    {kCliToCliSocialInfo, 436},
                          {kCliToCliRelationRequest, 136}, {kCliToCliRelationAnswer, 140}};
    for (const Case& c : kinds) {
        for (const std::size_t size : {std::size_t{4}, c.size - 1, c.size + 1}) {
            // Names that fill their fields, and the answer "accepted", from a requester that is the player.
            ByteBuffer message(size, 'A');
            std::memcpy(message.data(), &c.kind, 4);
            if (size > 72)
                std::memcpy(message.data() + 4, "Ann", 4);
            RelayBytes(message);
        }
    }
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(social.GetPlayerModel(0x41414141), nullptr);
    EXPECT_EQ(social.GetSocialInfo("Ann"), nullptr);

    // At their own sizes, names without an end are read within their fields.
    ByteBuffer request(136, 'B');
    std::memcpy(request.data(), "\x06\x01\x00\x00", 4);
    std::memcpy(request.data() + 68, "Ann", 4);
    std::memcpy(request.data() + 132, "\x02\x00\x00\x00", 4);
    RelayBytes(request);
    const auto sent = Sent();
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(sent[0].first, std::string(63, 'B')) << "to the requester, as far as a name field takes";
    // The player's request to a name as long as a field takes, and an answer whose name runs through its field.
    const std::string longName(63, 'C');
    ASSERT_TRUE(
        NetCli_ChannelChild::GetInstance()->SL_RelationRequest(CUI_Socal::kRelationFriend, "Ann", longName.c_str()));
    ByteBuffer answer(140, 'C');
    std::memcpy(answer.data(), "\x07\x01\x00\x00", 4);
    std::memcpy(answer.data() + 4, "Ann", 4);
    std::memcpy(answer.data() + 132, "\x02\x00\x00\x00\x01", 5);
    RelayBytes(answer);
    EXPECT_EQ(Heard(), "") << "a name of 64 characters is no name the player asked";
    EXPECT_EQ(social.GetHeldRelation(std::string(64, 'C')), CUI_Socal::kRelationNone);
    answer[4 + 64 + 63] = 0;
    RelayBytes(answer);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|" + longName + " agreed to your request.;RESET_FRIEND|nil;");
}

/// The chat rooms: joined password channels in ten rooms, and whom the player may invite into one.
class ChatRoomsTest : public ChannelRelayTest {
protected:
    ChatRoomsTest()
    {
        chat = CChatFrame::GetInstance();
        CChatFrame::RegisterRoomFunctions(lua);
        EXPECT_EQ(CallLua(lua, "Listener:RegisterEvent('CRG_UPDATE_LIST')"), "");
        ClearSocial();
    }
    ~ChatRoomsTest() override
    {
        ClearSocial();
        CNetGlobal::GetPlayerRole().Base().GuildID = 0;
    }
    static void ClearSocial() { std::memset(&CNetGlobal::GetPlayerRole().Social(), 0, sizeof(SocialBlock)); }

    /// The player joins the channel with the password, and the chat server agrees.
    static void Join(const char* name, const char* password, std::int32_t id, std::string_view owner)
    {
        NetCli_Channel::SL_JoinChannel(name, password, 0);
        auto packet = NewPacket<PG_Channel_LtoC_JoinChannelResult>();
        packet.result = 1;
        packet.channelId = id;
        std::strcpy(packet.name, name);
        const ByteView head = PacketBytes(packet);
        ByteBuffer bytes(head.begin(), head.end());
        bytes.insert(bytes.end(), owner.begin(), owner.end());
        bytes.push_back(0);
        CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kChat, bytes);
    }
    static void Leave(std::int32_t id)
    {
        auto packet = NewPacket<PG_Channel_LtoC_LeaveChannelResult>();
        packet.result = 1;
        packet.channelId = id;
        CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kChat, PacketBytes(packet));
    }
    static void Friend(FriendEntry& entry, std::int32_t DBID, const char* name, bool online)
    {
        entry.DBID = DBID;
        std::strcpy(entry.Name, name);
        entry.OnlineTime = online ? 1 : 0;
    }
    std::string Lua(const std::string& expression) { return CallLua(lua, expression); }
    void Do(const std::string& code) { ASSERT_EQ(luaL_dostring(lua, code.c_str()), 0) << lua_tostring(lua, -1); }

    CChatFrame* chat = nullptr;
};

TEST_F(ChatRoomsTest, TheRoomFunctionsGiveTheirDefaultsOutsideTheRoomsAndForFreeOnes)
{
    ASSERT_NE(chat, nullptr);
    Join("den", "pw", 40, "Bo");
    chat->SetChannelMembers(40, {"Ann", "Bo"});
    const std::pair<const char*, const char*> cases[] = {
        {"CRG_GetChannelName(1)", "den"},   {"CRG_GetChannelName(0)", "nil"},        {"CRG_GetChannelName(2)", "nil"},
        {"CRG_GetChannelName(11)", "nil"},  {"CRG_GetChannelPass(1)", "pw"},         {"CRG_GetChannelPass(2)", ""},
        {"CRG_GetChannelPass(0)", ""},      {"CRG_GetChannelOwner(1)", "Bo"},        {"CRG_GetChannelOwner(2)", ""},
        {"CRG_GetChannelOwner(-3)", ""},    {"CRG_MemberGetCount(1)", "2"},          {"CRG_MemberGetCount(2)", "0"},
        {"CRG_MemberGetCount(11)", "0"},    {"CRG_MemberGetName(1, 2)", "Bo"},       {"CRG_MemberGetName(1, 3)", "nil"},
        {"CRG_MemberGetName(1, 0)", "nil"}, {"CRG_MemberGetName(2, 1)", "nil"},      {"CRG_GetMsnFontSize(1)", "10"},
        {"CRG_GetMsnFontSize(10)", "10"},   {"CRG_GetMsnFontSize(0)", "0"},          {"CRG_GetMsnFontSize(11)", "0"},
        {"CRG_ListGetCount()", "0"},        {"CRG_ListGetInfo(1)", "-1 0  false 0"}, {"CRG_GetChannelName('x')", "nil"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(Lua(expression), expected) << expression;

    Do("CRG_SetMsnFontSize(1, 14) CRG_SetMsnFontSize(2, 16) CRG_SetMsnFontSize(0, 18)");
    EXPECT_EQ(Lua("CRG_GetMsnFontSize(1), CRG_GetMsnFontSize(2)"), "14 10") << "a free room keeps no size";
    // Options outside 1 to 6 are no options.
    Do("CRG_SetAutoCheck(6, true) CRG_SetAutoCheck(7, true) CRG_SetAutoCheck(0, true)");
    EXPECT_TRUE(chat->GetRoomOption(6));
    EXPECT_FALSE(chat->GetRoomOption(7));
    EXPECT_FALSE(chat->GetRoomOption(0));
    chat->SetRoomOption(6, false);
}

TEST_F(ChatRoomsTest, AJoinedPasswordChannelTakesTheFirstFreeRoomUntilItIsLeft)
{
    ASSERT_NE(chat, nullptr);
    Join("trade", "", 41, "Cy");
    EXPECT_EQ(Lua("CRG_GetChannelName(1)"), "nil") << "a channel without a password is no room";
    Join("den", "pw", 40, "Bo");
    Join("attic", "key", 42, "Ann");
    EXPECT_EQ(Lua("CRG_GetChannelName(1), CRG_GetChannelName(2)"), "den attic");
    EXPECT_EQ(chat->FindRoom("attic"), 1);
    chat->OnChannelOwnerChanged("den", 40, "Cy");
    EXPECT_EQ(Lua("CRG_GetChannelOwner(1)"), "Cy") << "the room's owner is its channel's";

    Leave(40);
    EXPECT_EQ(Lua("CRG_GetChannelName(1), CRG_GetChannelPass(1)"), "nil ");
    EXPECT_EQ(NetCli_Channel::GetChannelPassword("den"), "") << "a channel left forgets its password";
    Join("cellar", "sesame", 43, "Ann");
    EXPECT_EQ(Lua("CRG_GetChannelName(1), CRG_GetChannelPass(1)"), "cellar sesame");

    // Ten rooms at most: the eleventh password channel is a channel only.
    for (int i = 0; i < 9; ++i)
        Join(("room" + std::to_string(i)).c_str(), "pw", 50 + i, "Ann");
    EXPECT_EQ(Lua("CRG_GetChannelName(10)"), "room7");
    EXPECT_EQ(chat->FindRoom("room8"), -1);
    EXPECT_NE(chat->FindChannel("room8"), nullptr);
}

TEST_F(ChatRoomsTest, TheInvitationListNamesWhoIsNotInTheRoomAndInvitesThoseTicked)
{
    ASSERT_NE(chat, nullptr);
    SocialBlock& social = CNetGlobal::GetPlayerRole().Social();
    Friend(social.Friends[0], 501, "Cy", true);
    Friend(social.Friends[1], 502, "Di", false);
    Friend(social.Friends[2], 500, "Ann", true); // the player
    Friend(social.Family[0], 503, "Bo", true);   // in the room already
    CNetGlobal::GetPlayerRole().Base().GuildID = 30;
    std::vector<GuildMemberListEntry> members(2);
    std::strcpy(members[0].MemberName, "Ed");
    members[0].MemberDBID = 601;
    std::strcpy(members[1].MemberName, "Cy"); // a friend, listed once
    members[1].MemberDBID = 501;
    CGuildFrame* guild = CGuildFrame::GetInstance();
    ASSERT_NE(guild, nullptr);
    guild->SetMemberList(members, 30);
    guild->SetMemberOnline(601, true);
    guild->SetMemberOnline(501, true);

    Join("den", "pw", 40, "Bo");
    chat->SetChannelMembers(40, {"Ann", "Bo"});
    Heard();
    Do("CRG_ListReflash(11) CRG_ListReflash(0)");
    EXPECT_EQ(Heard(), "") << "no room outside";
    Do("CRG_ListReflash(1)");
    EXPECT_EQ(Heard(), "CRG_UPDATE_LIST|nil;");
    EXPECT_EQ(Lua("CRG_ListGetCount()"), "2");
    EXPECT_EQ(Lua("CRG_ListGetInfo(1)"), "1 501 Cy false 1");
    EXPECT_EQ(Lua("CRG_ListGetInfo(2)"), "3 601 Ed false 1");

    // Those off line are listed when the option says so; the friends' option ticks the friends.
    chat->SetRoomOption(CChatFrame::kListOffline, true);
    chat->SetRoomOption(CChatFrame::kTickFriends, true);
    Do("CRG_ListReflash(1)");
    EXPECT_EQ(Lua("CRG_ListGetCount()"), "3");
    EXPECT_EQ(Lua("CRG_ListGetInfo(2)"), "1 502 Di true 0");
    Do("CRG_ListSetToggle(1) CRG_ListSetToggle(2) CRG_ListSetToggle(3) CRG_ListSetToggle(9)");
    EXPECT_EQ(Lua("(select(4, CRG_ListGetInfo(1))), (select(4, CRG_ListGetInfo(2))), (select(4, CRG_ListGetInfo(3)))"),
              "false false true");
    // Ticks go with a rebuild, unless the option keeps them.
    chat->SetRoomOption(CChatFrame::kTickFriends, false);
    Do("CRG_ListReflash(1)");
    EXPECT_EQ(Lua("(select(4, CRG_ListGetInfo(3)))"), "false");
    chat->SetRoomOption(CChatFrame::kKeepTicks, true);
    Do("CRG_ListSetToggle(3) CRG_ListReflash(1)");
    EXPECT_EQ(Lua("(select(4, CRG_ListGetInfo(3)))"), "true");

    // The ticked are invited with the room's password, as the channel module invites, and are unticked.
    Do("CRG_InviteListOK()");
    auto sent = Sent();
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(sent[0].first, "Ed");
    EXPECT_EQ(sent[0].second, Cat({Hex("FE010000"), Name64("Ann"), Name64("den"), Name64("pw")}));
    EXPECT_EQ(Lua("(select(4, CRG_ListGetInfo(3)))"), "false");
    Do("CRG_InviteListOK()");
    EXPECT_THAT(Sent(), SizeIs(1)) << "nobody is ticked any more";

    Do("CRG_InviteChannel(1, 'Fay') CRG_InviteChannel(2, 'Fay') CRG_InviteChannel(1, '')");
    sent = Sent();
    ASSERT_THAT(sent, SizeIs(2)) << "only the room that is there invites, and only a name";
    EXPECT_EQ(sent[1].first, "Fay");

    // A free room's list is empty: the ticks of the room before invite nobody into it.
    Do("CRG_ListReflash(1) CRG_ListSetToggle(1)");
    Heard();
    Do("CRG_ListReflash(2)");
    EXPECT_EQ(Heard(), "CRG_UPDATE_LIST|nil;");
    EXPECT_EQ(Lua("CRG_ListGetCount(), CRG_ListGetInfo(1)"), "0 -1 0  false 0");
    Do("CRG_InviteListOK()");
    EXPECT_THAT(Sent(), SizeIs(2));

    // Leaving the room empties its list.
    Do("CRG_ListReflash(1)");
    Leave(40);
    EXPECT_EQ(Lua("CRG_ListGetCount()"), "0");
    chat->SetRoomOption(CChatFrame::kListOffline, false);
    chat->SetRoomOption(CChatFrame::kKeepTicks, false);
}

TEST_F(ChatRoomsTest, NothingOfTheOldCharactersChannelsRoomsOrPasswordsOutlastsALogout)
{
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(CNetCli_Login_Child::Init());
    CNetCli_Login_Child& login = *CNetCli_Login_Child::GetInstance();
    EXPECT_EQ(CallLua(lua, "Listener:RegisterEvent('VOICE_CHANNEL_UPDATE')"), "");
    const struct {
        const char* name;
        std::function<void()> end;
    } ends[] = {
        {"back to the character screen",
         [] {
             CNetGlobal::GetMainManager().OnServerPacket(
                 ZoneLink::kZone, PacketBytes(NewPacket<PG_Login_LtoC_ReturnToCharacterSelect>()));
         }},
        {"logged out",
         [&login] {
             login.R_LoginOK();
             login.R_Logout();
         }},
    };
    for (const auto& end : ends) {
        // A room joined with its password, with members, talked in by voice and with its invitation list open; a
        // room of the player's own making; a whisper waiting for the interface; a question about a player.
        Join("den", "pw", 40, "Bo");
        chat->SetChannelMembers(40, {"Ann", "Bo"});
        chat->JoinVoiceChannel(1, "den");
        NetCli_Channel::SL_CreateChannel("attic", "key");
        auto created = NewPacket<PG_Channel_LtoC_CreateChannelResult>();
        created.result = 1;
        created.channelId = 42;
        std::strcpy(created.name, "attic");
        CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kChat, PacketBytes(created));
        chat->AddOfflineWhisper("Cy", "are you there?");
        NetCli_Channel::SL_AskPlayerInfo("Cy");
        Do("CRG_ListReflash(1)");
        chat->GetTalkWindows().Open(CTalkFrame::kChannel, 1, "");
        chat->GetTalkWindows().Open(CTalkFrame::kWhisper, 0, "Cy");
        ASSERT_THAT(chat->GetTalkWindows().GetWindows(), SizeIs(2)) << end.name;
        ASSERT_EQ(Lua("CRG_GetChannelName(1), CRG_GetChannelName(2), CRG_MemberGetCount(1)"), "den attic 2")
            << end.name;
        ASSERT_EQ(chat->GetVoiceChannelId(), 40) << end.name;
        Heard();
        Do("arg1 = nil"); // what the join left there

        // The chat server's connection is not the game server's and says nothing of it: the client forgets it all.
        g_pGameMain = nullptr;
        end.end();
        g_pGameMain = &game;
        EXPECT_EQ(Heard(), "VOICE_CHANNEL_UPDATE|nil;CRG_UPDATE_LIST|nil;") << end.name;
        EXPECT_THAT(NetCli_Channel::GetJoinedChannels(), IsEmpty()) << end.name;
        EXPECT_EQ(NetCli_Channel::GetChannelOwner(40), nullptr) << end.name;
        EXPECT_EQ(NetCli_Channel::GetChannelPassword("den"), "") << end.name;
        EXPECT_EQ(NetCli_Channel::GetChannelPassword("attic"), "") << end.name;
        EXPECT_EQ(NetCli_Channel::GetAskedPlayer(), "-1") << end.name;
        EXPECT_THAT(chat->GetChannels(), IsEmpty()) << end.name;
        EXPECT_EQ(chat->GetChannelNumber("den"), 0) << end.name;
        EXPECT_EQ(chat->FindRoom("den"), -1) << end.name;
        EXPECT_EQ(Lua("CRG_GetChannelName(1), CRG_GetChannelPass(1), CRG_MemberGetCount(1), CRG_GetChannelOwner(1)"),
                  "nil  0 ")
            << end.name;
        EXPECT_EQ(Lua("CRG_GetChannelName(2), CRG_GetChannelPass(2)"), "nil ") << end.name;
        EXPECT_EQ(Lua("CRG_ListGetCount()"), "0") << end.name;
        EXPECT_EQ(chat->GetVoiceChannelId(), 0) << end.name;
        EXPECT_THAT(chat->GetVoiceMembers(), IsEmpty()) << end.name;
        EXPECT_EQ(chat->GetOfflineWhisperCount(), 0u) << end.name;
        EXPECT_THAT(chat->GetTalkWindows().GetWindows(), IsEmpty()) << end.name;

        // The next character joins a channel of the same name without a password: a channel, and no room.
        Join("den", "", 45, "Di");
        EXPECT_EQ(chat->GetChannelNumber("den"), 1) << end.name;
        EXPECT_EQ(Lua("CRG_GetChannelName(1)"), "nil") << end.name;
        Leave(45);
        Heard();
    }
    CNetCli_Login::_Release();
}

TEST(ChatRoomsAloneTest, WithoutTheChatWindowTheRoomFunctionsGiveTheirDefaults)
{
    ASSERT_EQ(CChatFrame::GetInstance(), nullptr);
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    CChatFrame::RegisterRoomFunctions(lua);
    EXPECT_EQ(CallLua(lua, "CRG_GetMsnFontSize(1), CRG_GetMsnFontSize(0), CRG_GetChannelOwner(1)"), "10 10 ");
    EXPECT_EQ(CallLua(lua, "CRG_GetChannelName(1), CRG_GetChannelPass(1), CRG_MemberGetCount(1)"), "nil  0");
    EXPECT_EQ(CallLua(lua, "CRG_ListGetCount(), CRG_ListGetInfo(1)"), "0 -1 0  false 0");
    EXPECT_EQ(luaL_dostring(lua, "CRG_InviteListOK() CRG_ListReflash(1) CRG_InviteChannel(1, 'Bo') "
                                 "CRG_SetAutoCheck(1, true) CRG_SetMsnFontSize(1, 3) CRG_ListSetToggle(1)"),
              0);
    lua_close(lua);
}

} // namespace
