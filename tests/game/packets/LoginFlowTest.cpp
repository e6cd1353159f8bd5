#include "StartManagers.h"
#include "engine/core/ByteWriter.h"
#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/packets/login/Login.h"
#include "game/packets/social/Channel.h"
#include "game/packets/social/Guild.h"
#include "game/packets/social/Party.h"
#include "game/packets/social/Talk.h"
#include "game/packets/world/Move.h"
#include "game/packets/world/MovePackets.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/voice/VivoxClient.h"
#include "gamedata/role/RoleBlocks.h"
#include "net/session/CliNetTavik.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/session/LoopbackTest.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace {

using sample::Service;

constexpr int kMaster = 2;
constexpr int kZone = 9;
constexpr int kChat = 5;

template <class Record>
ByteBuffer Bytes(const Record& record)
{
    const ByteView view = PacketBytes(record);
    return {view.begin(), view.end()};
}

ByteBuffer CharacterData(std::int32_t key, const char* name)
{
    auto packet = NewPacket<PG_Login_LtoC_CharacterData>();
    packet.key = key;
    std::strcpy(packet.record.Name, name);
    return Bytes(packet);
}

ByteBuffer SelectResult(std::int32_t result, std::int32_t key)
{
    auto packet = NewPacket<PG_Login_LtoC_SelectCharacterResult>();
    packet.result = result;
    packet.key = key;
    return Bytes(packet);
}

/// The client's packet modules against the scripted server, through the real session.
class LoginFlowTest : public LoopbackTest {
protected:
    static void SetUpTestSuite()
    {
        s_registry.emplace();
        static const bool counting = [] {
            CNetGlobal::GetMainManager().RegOnServerConnectFunction([](int, std::string_view) { ++s_serversUp; });
            return true;
        }();
        (void)counting;
        Net_GSrvConnectChild::Init();
        CNetCli_Login_Child::Init();
        NetCli_TalkChild::Init();
        NetCli_PartyChild::Init();
        NetCli_ChannelChild::Init();
        NetCli_OtherChild::Init();
    }

    static void TearDownTestSuite()
    {
        NetCli_Other::_Release();
        NetCli_Channel::_Release();
        NetCli_Party::_Release();
        NetCli_Talk::_Release();
        CNetCli_Login::_Release();
        Net_GSrvConnect::_Release();
        s_registry.reset();
    }
    static inline std::optional<PacketRegistryScope> s_registry;

    LoginFlowTest() { server.Script().gameServers = {{kMaster, "Master"}, {kZone, "Zone"}, {kChat, "Chat"}}; }

    ~LoginFlowTest() override
    {
        CNetCli_Login::Logout(4);
        Settle();
        CNetGlobal::SetMasterServerId(CNetGlobal::kNotConnected);
        CNetGlobal::SetZoneServerId(CNetGlobal::kNotConnected);
        CNetGlobal::SetChatServerId(CNetGlobal::kNotConnected);
        CNetGlobal::GetZoneServers().clear();
        CNetGlobal::LogoutCountdown() = 0.0f;
        CNetCli_Login::SetRetrySelect(false);
        CNetCli_Login::SetAutoEnter(false, 0);
    }

    /// The game packets of that id that the server has had, in order.
    std::vector<ByteBuffer> Received(int packetId) const
    {
        std::vector<ByteBuffer> packets;
        for (const sample::GamePacket& packet : server.GamePackets())
            if (packet.Id() == packetId)
                packets.push_back(packet.bytes);
        return packets;
    }

    void AwaitPackets(int packetId, std::size_t count)
    {
        RunUntil([&] { return Received(packetId).size() >= count; });
    }

    void Send(int serverId, const ByteBuffer& packet) { server.SendGamePacket(serverId, packet); }

    /// Logs in through the switch until the game servers are up, before the master server says hello.
    void ConnectAs(const char* account)
    {
        const int up = s_serversUp;
        CNetCli_Login::Login({server.kHost, server.Port(Service::Switch), account, "", "MAC", true});
        const int servers = static_cast<int>(server.Script().gameServers.size());
        RunUntil([up, servers] { return s_serversUp == up + servers; });
    }

    /// Logs in and lists two characters: key 3 "Bee" and key 7 "Ann".
    void LogInWithCharacters()
    {
        ConnectAs("player");
        Send(kMaster, Bytes(NewPacket<PG_Login_LtoC_MasterHello>()));
        auto accepted = NewPacket<PG_Login_LtoC_LoginResult>();
        accepted.result = kLoginAccepted;
        Send(kMaster, Bytes(accepted));
        AwaitPackets(PG_Login_CtoL_CharacterListRequest::kPGId, 1);
        Send(kMaster, CharacterData(7, "Ann"));
        Send(kMaster, CharacterData(3, "Bee"));
        auto end = NewPacket<PG_Login_LtoC_CharacterListEnd>();
        end.value = 1;
        Send(kMaster, Bytes(end));
        RunUntil([] { return CNetCli_Login::GetCharacterCount() == 2 && CNetCli_Login::GetCharacterValue() == 1; });
    }

    static inline int s_serversUp = 0;
};

TEST_F(LoginFlowTest, LogsInListsCharactersAndEntersTheWorldOnce)
{
    LogInWithCharacters();
    EXPECT_EQ(CNetGlobal::GetMasterServerId(), kMaster);
    EXPECT_TRUE(CNetCli_Login::IsLoggedIn());
    EXPECT_EQ(CNetCli_Login::GetLoginCount(), 1);

    // The request names the account, and then the session's login id.
    const ByteBuffer request = Received(PG_Login_CtoL_CharacterListRequest::kPGId).front();
    ASSERT_EQ(request.size(), 72u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data()) + 4), "player");
    std::uint32_t loginId = 0;
    std::memcpy(&loginId, request.data() + 68, 4);
    EXPECT_EQ(loginId, CNetGlobal::GetMainManager().GetClient().GetSessionKey());

    ASSERT_EQ(CNetCli_Login::GetCharacterCount(), 2);
    EXPECT_STREQ(CNetCli_Login::GetCharacter(1)->Name, "Bee") << "in key order";
    EXPECT_STREQ(CNetCli_Login::GetCharacter(2)->Name, "Ann");
    EXPECT_EQ(CNetCli_Login::GetCharacter(3), nullptr);

    EXPECT_TRUE(CNetCli_Login::SL_EnterWorld(2, 0));
    EXPECT_FALSE(CNetCli_Login::SL_EnterWorld(2, 0)) << "one request waits for its answer";
    AwaitPackets(PG_Login_CtoL_SelectCharacter::kPGId, 1);
    auto expected = NewPacket<PG_Login_CtoL_SelectCharacter>();
    expected.key = 7;
    CopyNameField64(expected.account, "player");
    EXPECT_EQ(Received(PG_Login_CtoL_SelectCharacter::kPGId), std::vector<ByteBuffer>{Bytes(expected)});

    Send(kMaster, SelectResult(0, 7));
    RunUntil([] { return CNetCli_Login::GetCharacterCount() == 0; });
    EXPECT_FALSE(CNetCli_Login::IsEnterWorldPending());
    EXPECT_THAT(CNetCli_Login::GetCharacterNames(), testing::ElementsAre("Bee", "Ann"));

    // The zone server announces itself and becomes the local server.
    auto connected = NewPacket<PG_GSrvConnect_LtoC_ZoneConnected>();
    connected.GItemID = 55;
    Send(kZone, Bytes(connected));
    RunUntil([] { return CNetGlobal::GetZoneServerId() == kZone; });
    EXPECT_TRUE(CNetGlobal::GetZoneServers().contains(kZone));
}

TEST_F(LoginFlowTest, APacketForAServerWithoutALinkIsReportedUnsentAndReachesNoServer)
{
    constexpr int kUnnamed = 12;
    enum class To { Master, Chat, Unnamed };
    const auto nameTheChatServer = [this] {
        Send(kChat, Bytes(NewPacket<PG_Channel_LtoC_ChatServerID>()));
        RunUntil([] { return CNetGlobal::GetChatServerId() == kChat; });
    };
    LogInWithCharacters();
    nameTheChatServer();
    CGameMain game;
    const std::unique_ptr<CGameMain*, void (*)(CGameMain**)> installed(&(g_pGameMain = &game),
                                                                       [](CGameMain** at) { *at = nullptr; });

    // In order; each row's packet has an id of its own, so that what arrived tells which row sent it.
    struct Row {
        const char* what;
        std::function<void()> before;
        To to;
        bool sent;
    };
    const Row rows[] = {
        {"master, linked", nullptr, To::Master, true},
        {"chat, linked", nullptr, To::Chat, true},
        {"a server that the proxy never named", nullptr, To::Unnamed, false},
        {"chat, gone and its id given to another server",
         [this] {
             const int up = s_serversUp;
             server.DisconnectGameServer(kChat);
             server.ConnectGameServer(kChat, "Auction");
             RunUntil([up] { return s_serversUp == up + 1; });
         },
         To::Chat, false},
        {"chat, named again", nameTheChatServer, To::Chat, true},
        {"chat, once the master's end has logged out at the character screen",
         [this] {
             server.DisconnectGameServer(kMaster);
             RunUntil([] { return !CNetCli_Login::IsLoggedIn(); });
         },
         To::Chat, false},
        {"master, at the next login before its hello",
         [this] {
             CNetCli_Login::Logout(4);
             Settle();
             ConnectAs("player");
         },
         To::Master, false},
        {"chat, at the next login before it names itself", nullptr, To::Chat, false},
    };
    constexpr std::int32_t kFirstId = 60000;
    std::int32_t id = kFirstId;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.before)
            row.before();
        const ByteBuffer packet = ByteWriter().Write(id++).Take();
        switch (row.to) {
        case To::Master: EXPECT_EQ(CNetGlobal::SendToMaster(packet), row.sent); break;
        case To::Chat: EXPECT_EQ(CNetGlobal::SendToChat(packet), row.sent); break;
        case To::Unnamed: EXPECT_EQ(CNetGlobal::SendToServer(kUnnamed, packet), row.sent); break;
        }
    }

    // Whatever went out before this packet on the same connection has arrived once it has.
    EXPECT_TRUE(CNetGlobal::SendToServer(kZone, ByteWriter().Write(id).Take()));
    AwaitPackets(id, 1);
    id = kFirstId;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<int> servers;
        for (const sample::GamePacket& packet : server.GamePackets())
            if (packet.Id() == id)
                servers.push_back(packet.serverId);
        ++id;
        if (!row.sent)
            EXPECT_THAT(servers, testing::IsEmpty());
        else
            EXPECT_THAT(servers, testing::ElementsAre(row.to == To::Master ? kMaster : kChat));
    }
}

TEST_F(LoginFlowTest, AZoneNotFoundRetriesOnceWithTheOtherId)
{
    LogInWithCharacters();
    CNetCli_Login::SL_EnterWorld(1, 0);
    Send(kMaster, SelectResult(-2, 3));
    RunUntil([] { return CNetCli_Login::IsRetrySelect(); });
    CNetCli_Login::SL_EnterWorld(1, 0);
    AwaitPackets(PG_Login_CtoL_SelectCharacterRetry::kPGId, 1);
    Send(kMaster, SelectResult(-1, 3));
    RunUntil([] { return !CNetCli_Login::IsEnterWorldPending(); });
    CNetCli_Login::SL_EnterWorld(1, 0);
    AwaitPackets(PG_Login_CtoL_SelectCharacter::kPGId, 2);
    EXPECT_EQ(Received(PG_Login_CtoL_SelectCharacterRetry::kPGId).size(), 1u);
}

TEST_F(LoginFlowTest, DeletionAndRecoveryMoveTheCountdown)
{
    LogInWithCharacters();
    auto deleted = NewPacket<PG_Login_LtoC_DeleteCharacterResult>();
    deleted.key = 3;
    Send(kMaster, Bytes(deleted));
    RunUntil([] { return CNetCli_Login::FindCharacter(3)->DeleteCountdown != 0; });
    EXPECT_EQ(CNetCli_Login::FindCharacter(3)->DeleteCountdown, 86400);

    EXPECT_TRUE(CNetCli_Login::SL_RecoverCharacter(1));
    EXPECT_FALSE(CNetCli_Login::SL_RecoverCharacter(1)) << "while the first waits for its answer";
    AwaitPackets(PG_Login_CtoL_RecoverCharacter::kPGId, 1);
    // Nine bytes are a whole answer.
    ByteBuffer restored = Bytes(NewPacket<PG_Login_LtoC_RecoverCharacterResult>());
    restored.resize(9);
    restored[4] = 3;
    restored[8] = 1;
    Send(kMaster, restored);
    RunUntil([] { return !CNetCli_Login::IsRecoverPending(); });
    EXPECT_EQ(CNetCli_Login::FindCharacter(3)->DeleteCountdown, 0);
}

TEST_F(LoginFlowTest, TheEndOfTheListEntersTheWorldByItselfWithAutomaticLogin)
{
    CNetCli_Login::SetAutoEnter(true, 3);
    LogInWithCharacters();
    AwaitPackets(PG_Login_CtoL_SelectCharacter::kPGId, 1);
    const ByteBuffer select = Received(PG_Login_CtoL_SelectCharacter::kPGId).front();
    EXPECT_EQ(select[4], 3);
}

/// The bytes given, then zeros up to the packet's size.
ByteBuffer Padded(std::initializer_list<std::uint8_t> head, std::size_t size)
{
    ByteBuffer bytes(head);
    bytes.resize(size, 0);
    return bytes;
}

ByteBuffer WithText(ByteBuffer bytes, std::size_t at, std::string_view text)
{
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

TEST_F(LoginFlowTest, TheAccountsConfirmationsGoToTheMasterAndTheLoginBonusToTheZone)
{
    LogInWithCharacters();
    Send(kZone, Bytes(NewPacket<PG_GSrvConnect_LtoC_ZoneConnected>()));
    RunUntil([] { return CNetGlobal::GetZoneServerId() == kZone; });

    const std::string digest = "0123456789ABCDEF0123456789ABCDEF";
    const std::string longPassword = "Secret12Secret12Secret12Secret12ABCDEFGH"; // 40 characters
    EXPECT_TRUE(CNetCli_Login::SL_SetPassword(longPassword.c_str()));
    EXPECT_TRUE(CNetCli_Login::SL_SecondPassword((digest + "XY").c_str()));
    EXPECT_TRUE(CNetCli_Login::SL_Password2(digest.c_str()));
    EXPECT_TRUE(CNetCli_Login::SL_RefreshCaptcha());
    EXPECT_TRUE(CNetCli_Login::SL_ConfirmCaptcha("ABCDEFGHIJ"));
    EXPECT_TRUE(CNetCli_Login::SL_VoiceAccountRequest("Ann"));
    EXPECT_TRUE(CNetCli_Login::SL_LoginBonusPageRequest(2));
    EXPECT_TRUE(CNetCli_Login::SL_LoginBonusRequest(123457));
    AwaitPackets(4401, 1);

    // 229 = 0xE5, 251 = 0xFB, 3301 = 0x0CE5: the text, cut at 33 bytes with no zero, then zeros to 40.
    EXPECT_EQ(Received(229).front(), WithText(Padded({0xE5, 0x00, 0x00, 0x00}, 40), 4, longPassword.substr(0, 33)));
    EXPECT_EQ(Received(229).front()[36], 'A') << "the 33rd character fills the field";
    EXPECT_EQ(Received(251).front(), WithText(Padded({0xFB, 0x00, 0x00, 0x00}, 40), 4, digest + "X"));
    EXPECT_EQ(Received(3301).front(), WithText(Padded({0xE5, 0x0C, 0x00, 0x00}, 40), 4, digest));
    // 3304 = 0x0CE8 is the id alone; 3305 = 0x0CE9 keeps eight characters of the captcha and a zero.
    EXPECT_EQ(Received(3304).front(), (ByteBuffer{0xE8, 0x0C, 0x00, 0x00}));
    EXPECT_EQ(Received(3305).front(), WithText(Padded({0xE9, 0x0C, 0x00, 0x00}, 16), 4, "ABCDEFGH"));
    // 258 = 0x0102 with a 64-byte name.
    EXPECT_EQ(Received(258).front(), WithText(Padded({0x02, 0x01, 0x00, 0x00}, 68), 4, "Ann"));
    // 4400 = 0x1130 page 2; 4401 = 0x1131 item 123457 = 0x0001E241; both to the zone server.
    EXPECT_EQ(Received(4400).front(), (ByteBuffer{0x30, 0x11, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Received(4401).front(), (ByteBuffer{0x31, 0x11, 0x00, 0x00, 0x41, 0xE2, 0x01, 0x00}));
    const std::set<int> sent{229, 251, 3301, 3304, 3305, 258, 4400, 4401};
    for (const sample::GamePacket& packet : server.GamePackets()) {
        if (sent.contains(packet.Id())) {
            EXPECT_EQ(packet.serverId, packet.Id() >= 4400 ? kZone : kMaster) << packet.Id();
        }
    }
}

TEST_F(LoginFlowTest, VoiceChatTurnedOnAsksTheMasterForItsAccountOnceUnderTheLoginsName)
{
    LogInWithCharacters();
    VivoxClient& voice = VivoxClient::GetInstance();
    voice.ResetAccount();
    // Every request before a marker that goes the same way has arrived by the time the marker has.
    std::size_t markers = 0;
    const auto requests = [&] {
        EXPECT_TRUE(CNetCli_Login::SL_RefreshCaptcha());
        AwaitPackets(PG_Login_CtoL_RefreshCaptcha::kPGId, ++markers);
        return Received(PG_Login_CtoL_VoiceAccountRequest::kPGId).size();
    };

    // Off, nothing is asked however many frames go by; switched off for the run (a declined agreement), nothing
    // either when the player turns it on.
    voice.Update(0.1f);
    CGameMain game;
    game.SetVoiceDisabled(true);
    g_pGameMain = &game;
    voice.Enable(0, true);
    voice.Update(0.1f);
    g_pGameMain = nullptr;
    voice.Disable(true);
    EXPECT_EQ(requests(), 0u);

    // On: one request, whether it is turned on again or frames go by before the answer.
    voice.Enable(0, true);
    EXPECT_EQ(voice.GetCase(), VivoxClient::Case::AccountRequest);
    voice.Update(0.1f);
    voice.Disable(true);
    voice.Enable(0, true);
    voice.Update(0.1f);
    ASSERT_EQ(requests(), 1u);
    // 258 = 0x0102, then the account that logged in, "player", zero-filled to 64 bytes.
    ByteBuffer expected = Hex("02010000 706C6179 6572");
    expected.resize(68, 0);
    EXPECT_EQ(Received(PG_Login_CtoL_VoiceAccountRequest::kPGId).front(), expected);

    // The answer: the voice client holds the account, checks it, and the password goes into no log line. With an
    // account held, turning voice on again asks nothing.
    LogCapture log;
    auto answer = NewPacket<PG_Login_LtoC_VoiceAccount>();
    std::strcpy(answer.account, "voice.player");
    std::strcpy(answer.password, "Harp4Wren");
    Send(kMaster, Bytes(answer));
    RunUntil([&voice] { return voice.GetAccountName() == "voice.player"; });
    EXPECT_EQ(voice.GetCase(), VivoxClient::Case::AccountCheck);
    voice.Disable(true);
    voice.Enable(0, true);
    voice.Update(0.1f);
    EXPECT_EQ(requests(), 1u);
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("Harp4Wren"), std::string::npos) << line;
    VivoxClient::DeleteInstance();
}

TEST_F(LoginFlowTest, VoiceLeftOnAsksOnceEachLoginsMasterHasSaidHelloUnderThatLoginsName)
{
    VivoxClient& voice = VivoxClient::GetInstance();
    voice.ResetAccount();
    std::size_t markers = 0;
    const auto requests = [&] {
        EXPECT_TRUE(CNetCli_Login::SL_RefreshCaptcha());
        AwaitPackets(PG_Login_CtoL_RefreshCaptcha::kPGId, ++markers);
        return Received(PG_Login_CtoL_VoiceAccountRequest::kPGId);
    };
    const auto nameIn = [](const ByteBuffer& request) {
        return std::string(reinterpret_cast<const char*>(request.data()) + 4);
    };
    const auto hello = [&] {
        Send(kMaster, Bytes(NewPacket<PG_Login_LtoC_MasterHello>()));
        RunUntil([] { return CNetGlobal::GetMasterServerId() == kMaster; });
    };

    // Voice was on when the game started: there is no login to name yet, and until the master server says hello a
    // request cannot go out, so none is counted and the frame after the hello asks.
    voice.Enable(0, true);
    ConnectAs("player");
    voice.Update(0.1f);
    voice.Update(0.1f);
    EXPECT_EQ(voice.GetCase(), VivoxClient::Case::Idle);
    hello();
    voice.Update(0.1f);
    voice.Update(0.1f);
    std::vector<ByteBuffer> sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(nameIn(sent[0]), "player");
    auto answer = NewPacket<PG_Login_LtoC_VoiceAccount>();
    std::strcpy(answer.account, "voice.player");
    std::strcpy(answer.password, "Harp4Wren");
    Send(kMaster, Bytes(answer));
    RunUntil([&voice] { return voice.GetAccountName() == "voice.player"; });

    // Logged out, the next realm list puts the placeholders back before the next login's master is there: nothing
    // can carry a request then, and the one after that login's hello names the account that logged in anew.
    CNetCli_Login::Logout(4);
    RunUntil([] { return CNetGlobal::GetMasterServerId() == CNetGlobal::kNotConnected; });
    ServerListAccount listed;
    listed.name = "wren";
    CNetCli_Login_Child::GetInstance()->OnServerList(listed, {});
    EXPECT_EQ(voice.GetState(), VivoxClient::State::Disconnected);
    voice.Update(0.1f);
    EXPECT_EQ(voice.GetState(), VivoxClient::State::Unavailable) << "without a voice service";
    ConnectAs("wren");
    voice.Update(0.1f);
    hello();
    voice.Update(0.1f);
    voice.Update(0.1f);
    sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(nameIn(sent[1]), "wren");
    VivoxClient::DeleteInstance();
}

TEST_F(LoginFlowTest, ARoleWhoseBagOrderIsDamagedIsStoredBackInOrderOnce)
{
    LogInWithCharacters();
    Send(kZone, Bytes(NewPacket<PG_GSrvConnect_LtoC_ZoneConnected>()));
    RunUntil([] { return CNetGlobal::GetZoneServerId() == kZone; });

    // A sound order first, then one whose first position names slot 59.
    for (const std::uint8_t first : {std::uint8_t{60}, std::uint8_t{59}}) {
        auto role = std::make_unique<PG_GSrvConnect_LtoC_RoleData>(NewPacket<PG_GSrvConnect_LtoC_RoleData>());
        std::uint8_t* order = role->playerBlock + offsetof(PlayerStore, ClientData);
        for (std::size_t i = 0; i < 180; ++i)
            order[i] = static_cast<std::uint8_t>(60 + i);
        order[0] = first;
        order[200] = 0x5A; // beyond the order: stored back as it came
        Send(kZone, Bytes(*role));
    }
    AwaitPackets(PG_RoleValue_CtoL_SetClientData::kPGId, 1);
    Settle();
    const std::vector<ByteBuffer> uploads = Received(PG_RoleValue_CtoL_SetClientData::kPGId);
    ASSERT_EQ(uploads.size(), 1u) << "the sound order is not sent";
    // 479 = 0x01DF, then the 256-byte block: 60, 61, ..., 239, and the rest of the block.
    ByteBuffer expected{0xDF, 0x01, 0x00, 0x00};
    for (int slot = 60; slot < 240; ++slot)
        expected.push_back(static_cast<std::uint8_t>(slot));
    expected.resize(260, 0);
    expected[4 + 200] = 0x5A;
    EXPECT_EQ(uploads[0], expected);
    EXPECT_EQ(uploads[0].size(), 260u);
}

TEST_F(LoginFlowTest, LosingTheOnlyZoneServerLogsOutTenSecondsLater)
{
    LogInWithCharacters();
    Send(kZone, Bytes(NewPacket<PG_GSrvConnect_LtoC_ZoneConnected>()));
    RunUntil([] { return CNetGlobal::GetZoneServerId() == kZone; });

    server.DisconnectGameServer(kZone);
    RunUntil([] { return CNetGlobal::LogoutCountdown() > 0.0f; });
    EXPECT_EQ(CNetGlobal::GetZoneServerId(), CNetGlobal::kNotConnected);
    EXPECT_FLOAT_EQ(CNetGlobal::LogoutCountdown(), 10.0f);
    for (int tick = 0; tick < 99; ++tick)
        CNetCli_Login::Tick();
    EXPECT_TRUE(CNetCli_Login::IsLoggedIn());
    CNetCli_Login::Tick();
    CNetCli_Login::Tick();
    EXPECT_FALSE(CNetCli_Login::IsLoggedIn());
    EXPECT_EQ(CNetGlobal::LogoutCountdown(), 0.0f);
}

TEST_F(LoginFlowTest, TheGuildWarsOfTheSessionEndWithItsLogout)
{
    const PacketRegistryScope registry;
    NetCli_GuildChild::Init();
    LogInWithCharacters();
    auto war = NewPacket<PG_Guild_LtoC_GuildWarDeclareInfo>();
    war.GuildA = 10;
    war.GuildB = 20;
    CNetGlobal::GetMainManager().OnServerPacket(kZone, Bytes(war));
    ASSERT_TRUE(NetCli_Guild::IsAtWar(10, 20));

    Send(kZone, Bytes(NewPacket<PG_GSrvConnect_LtoC_ZoneConnected>()));
    RunUntil([] { return CNetGlobal::GetZoneServerId() == kZone; });
    server.DisconnectGameServer(kZone);
    RunUntil([] { return CNetGlobal::LogoutCountdown() > 0.0f; });
    for (int tick = 0; tick < 101; ++tick)
        CNetCli_Login::Tick();
    ASSERT_FALSE(CNetCli_Login::IsLoggedIn());
    EXPECT_FALSE(NetCli_Guild::IsAtWar(10, 20)) << "the next character's world starts without the old wars";
    NetCli_Guild::_Release();
}

TEST_F(LoginFlowTest, LosingOneOfTwoKnownZoneServersStartsNoCountdown)
{
    constexpr int kOtherZone = 11;
    server.Script().gameServers[kOtherZone] = "Other zone";
    LogInWithCharacters();
    Send(kZone, Bytes(NewPacket<PG_GSrvConnect_LtoC_ZoneConnected>()));
    RunUntil([] { return CNetGlobal::GetZoneServerId() == kZone; });
    Send(kOtherZone, Bytes(NewPacket<PG_GSrvConnect_LtoC_ZoneConnected>()));
    RunUntil([] { return CNetGlobal::GetZoneServerId() == kOtherZone; });

    server.DisconnectGameServer(kZone);
    RunUntil([] { return !CNetGlobal::GetZoneServers().contains(kZone); });
    EXPECT_EQ(CNetGlobal::LogoutCountdown(), 0.0f) << "the other zone server is still there";
    EXPECT_EQ(CNetGlobal::GetZoneServerId(), kOtherZone);
    server.DisconnectGameServer(kOtherZone);
    RunUntil([] { return CNetGlobal::LogoutCountdown() > 0.0f; });
    EXPECT_FLOAT_EQ(CNetGlobal::LogoutCountdown(), 10.0f);
}

TEST_F(LoginFlowTest, ObjectPathPointsAreCollectedToTheirCountAndAnEmptyPathIsSavedAsOnePacket)
{
    LogInWithCharacters();
    Send(kZone, Bytes(NewPacket<PG_GSrvConnect_LtoC_ZoneConnected>()));
    RunUntil([] { return CNetGlobal::GetZoneServerId() == kZone; });

    // Without the GM object editor, a path comes back as a GM command per point that places a marker there.
    auto point = [](std::int32_t count, std::int32_t index) {
        auto packet = NewPacket<PG_GSrvConnect_LtoC_ObjPath>();
        packet.pointCount = count;
        packet.objectId = 100123;
        packet.pointIndex = index;
        packet.point = ObjPathPoint::Default();
        packet.point.x = static_cast<float>(index);
        packet.point.z = 2.5f;
        return Bytes(packet);
    };
    Send(kZone, point(3, 0));
    Send(kZone, point(3, 1));
    Send(kZone, point(0, 0)); // now, with the two collected so far, which stay
    Send(kZone, point(3, 2));
    AwaitPackets(PG_Talk_CtoL_GmCommand::kPGId, 5);
    Settle();
    std::vector<std::string> commands;
    for (const ByteBuffer& command : Received(PG_Talk_CtoL_GmCommand::kPGId))
        commands.emplace_back(reinterpret_cast<const char*>(command.data()) + 12);
    EXPECT_THAT(commands, testing::ElementsAre("createobj 580000 P-0 0.000000 0.000000 2.500000 0.000000",
                                               "createobj 580000 P-1 1.000000 0.000000 2.500000 0.000000",
                                               "createobj 580000 P-0 0.000000 0.000000 2.500000 0.000000",
                                               "createobj 580000 P-1 1.000000 0.000000 2.500000 0.000000",
                                               "createobj 580000 P-2 2.000000 0.000000 2.500000 0.000000"));

    // 1252 = 0x04E4: count 0, the object 100123 = 0x0001871B, index -1, and a default point (-1 at its byte 32, 1 at
    // its byte 104).
    EXPECT_TRUE(Net_GSrvConnect::SL_SaveObjPath(100123, {}));
    AwaitPackets(1252, 1);
    ByteBuffer expected =
        Padded({0xE4, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1B, 0x87, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, 124);
    std::fill_n(expected.begin() + 16 + 32, 4, 0xFF);
    expected[16 + 104] = 1;
    EXPECT_EQ(Received(1252), std::vector<ByteBuffer>{expected});
}

TEST_F(LoginFlowTest, APathPointWithANegativeCountIsDroppedAndAPathCutShortGivesWayToTheNext)
{
    LogInWithCharacters();
    Send(kZone, Bytes(NewPacket<PG_GSrvConnect_LtoC_ZoneConnected>()));
    RunUntil([] { return CNetGlobal::GetZoneServerId() == kZone; });

    auto point = [](std::int32_t count, float x) {
        auto packet = NewPacket<PG_GSrvConnect_LtoC_ObjPath>();
        packet.pointCount = count;
        packet.objectId = 100123;
        packet.point = ObjPathPoint::Default();
        packet.point.x = x;
        return Bytes(packet);
    };
    // Points that no count can ever complete are not kept.
    Send(kZone, point(-1, 7));
    Send(kZone, point(INT32_MIN, 8));
    // The path of three stops after two; a path of two begins, and a count of 0 shows what is held.
    Send(kZone, point(3, 1));
    Send(kZone, point(3, 2));
    Send(kZone, point(2, 5));
    Send(kZone, point(0, 0));
    Send(kZone, point(2, 6));
    AwaitPackets(PG_Talk_CtoL_GmCommand::kPGId, 3);
    Settle();
    std::vector<std::string> commands;
    for (const ByteBuffer& command : Received(PG_Talk_CtoL_GmCommand::kPGId))
        commands.emplace_back(reinterpret_cast<const char*>(command.data()) + 12);
    EXPECT_THAT(commands, testing::ElementsAre("createobj 580000 P-0 5.000000 0.000000 0.000000 0.000000",
                                               "createobj 580000 P-0 5.000000 0.000000 0.000000 0.000000",
                                               "createobj 580000 P-1 6.000000 0.000000 0.000000 0.000000"));
}

TEST_F(LoginFlowTest, TheZoneBeingReadyIsAnsweredWithTheClientsLanguage)
{
    InTempFolder folder;
    CGameMain game;
    game.LoadClientIni(folder.Write("SkalDev.ini", "[Locale]\nLanguage=ENUS\nIgonerLocalization=1\n"));
    ASSERT_EQ(game.GetLanguage(), "ENUS");
    // The game main object is the test's, and goes with it whatever happens.
    const std::unique_ptr<CGameMain*, void (*)(CGameMain**)> installed(&(g_pGameMain = &game),
                                                                       [](CGameMain** at) { *at = nullptr; });
    LogInWithCharacters();
    Send(kZone, Bytes(NewPacket<PG_GSrvConnect_LtoC_ZoneConnected>()));
    RunUntil([] { return CNetGlobal::GetZoneServerId() == kZone; });
    Send(kZone, Bytes(NewPacket<PG_GSrvConnect_LtoC_ZoneReady>()));
    AwaitPackets(992, 1);
    // 992 = 0x03E0 with the language id of "ENUS", 2.
    EXPECT_EQ(Received(992).front(), (ByteBuffer{0xE0, 0x03, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}));
}

TEST_F(LoginFlowTest, TheChatServerJoinsChannelsAndNamesTheirOwners)
{
    LogInWithCharacters();
    Send(kChat, Bytes(NewPacket<PG_Channel_LtoC_ChatServerID>()));
    RunUntil([] { return CNetGlobal::GetChatServerId() == kChat; });

    auto joined = NewPacket<PG_Channel_LtoC_JoinChannelResult>();
    joined.result = 1;
    joined.channelId = 40;
    std::strcpy(joined.name, "traders");
    ByteBuffer join = Bytes(joined);
    for (const char c : std::string_view("Cy\0", 3))
        join.push_back(static_cast<std::uint8_t>(c));
    Send(kChat, join);
    RunUntil([] { return NetCli_Channel::GetChannelID("traders") == 40; });
    EXPECT_STREQ(NetCli_ChannelChild::GetChannelName(40), "traders");
    EXPECT_EQ(NetCli_ChannelChild::GetChannelName(41), nullptr);
    EXPECT_STREQ(NetCli_Channel::GetChannelOwner(40), "Cy");
    EXPECT_EQ(NetCli_Channel::KickChannelPlayer("traders", "Dee"), -2) << "only the owner kicks";
    EXPECT_EQ(NetCli_Channel::SetChannelManager("elsewhere", "Dee"), -1);

    auto left = NewPacket<PG_Channel_LtoC_LeaveChannelResult>();
    left.result = 1;
    left.channelId = 40;
    Send(kChat, Bytes(left));
    RunUntil([] { return NetCli_Channel::GetChannelID("traders") == -1; });
    EXPECT_EQ(NetCli_Channel::GetChannelOwner(40), nullptr);

    // A zone channel keeps the first id it was given.
    for (const std::int32_t id : {70, 71}) {
        auto info = NewPacket<PG_Channel_LtoC_ChannelInfo>();
        info.channelId = id;
        info.kind = kZoneChannel;
        ByteBuffer bytes = Bytes(info);
        for (const char c : std::string_view("Zone1\0", 6))
            bytes.push_back(static_cast<std::uint8_t>(c));
        Send(kChat, bytes);
    }
    RunUntil([] { return NetCli_Channel::GetZoneChannels().contains("Zone1"); });
    Settle();
    EXPECT_EQ(NetCli_Channel::GetZoneChannels().at("Zone1"), 70);
}

TEST_F(LoginFlowTest, TalkSendersFillTheirFieldsAndPickTheirServers)
{
    LogInWithCharacters();
    Send(kZone, Bytes(NewPacket<PG_GSrvConnect_LtoC_ZoneConnected>()));
    RunUntil([] { return CNetGlobal::GetZoneServerId() == kZone; });

    const TalkSenderInfo sender{3, 1, 20, 5, {}};
    EXPECT_TRUE(NetCli_Talk::SL_Whisper("Cy", "hi", sender));
    EXPECT_TRUE(NetCli_Talk::SL_ChannelTalk(kTalkZone, 12, "Ann", std::string(600, 'a').c_str(), sender));
    EXPECT_FALSE(NetCli_Talk::SL_ChannelTalk(kTalkParty, 0, "Ann", "x", sender)) << "no chat server yet";
    EXPECT_FALSE(NetCli_Talk::SL_ChannelTalk(5, 0, "Ann", "x", sender));
    AwaitPackets(PG_Talk_ChannelTalk::kPGId, 1);

    const ByteBuffer whisper = Received(PG_Talk_Whisper::kPGId).front();
    ASSERT_EQ(whisper.size(), 664u);
    EXPECT_EQ(whisper[4], 0) << "the sender's name is the server's to fill";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(whisper.data()) + 68), "Cy");
    EXPECT_EQ(whisper[132], 3);
    EXPECT_EQ(whisper[148], 3) << "two bytes and the zero";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(whisper.data()) + 152), "hi");

    const ByteBuffer zone = Received(PG_Talk_ChannelTalk::kPGId).front();
    ASSERT_EQ(zone.size(), 608u);
    EXPECT_EQ(zone[4], 1);
    EXPECT_EQ(zone[8], 12);
    std::int32_t length = 0;
    std::memcpy(&length, zone.data() + 92, 4);
    EXPECT_EQ(length, 512) << "a long line keeps 511 bytes and its zero";
    EXPECT_EQ(zone[96 + 510], 'a');
    EXPECT_EQ(zone[96 + 511], 0);
}

TEST_F(LoginFlowTest, MiscellaneousSendersGoToTheZoneWithTheirFieldsInPlace)
{
    LogInWithCharacters();
    EXPECT_FALSE(NetCli_Other::SL_TargetChanged(7)) << "no zone server yet";
    Send(kZone, Bytes(NewPacket<PG_GSrvConnect_LtoC_ZoneConnected>()));
    RunUntil([] { return CNetGlobal::GetZoneServerId() == kZone; });

    EXPECT_TRUE(NetCli_Other::SL_PasswordCheck("a-second-password-of-forty-letters!!"));
    EXPECT_TRUE(NetCli_Other::SL_RelayTarget(0x10001, 0x20002));
    EXPECT_TRUE(NetCli_Other::SL_TargetChanged(0x20002));
    EXPECT_TRUE(NetCli_Other::SL_HateListRequest(0x20002));
    EXPECT_TRUE(NetCli_Other::SL_ClientMode(490100, 3));
    EXPECT_TRUE(NetCli_Other::SL_ClientFlags(7));
    EXPECT_TRUE(NetCli_Other::SL_Roll(0));
    const ByteBuffer base(9920, 0xB1);
    const ByteBuffer data(90192, 0xD2);
    EXPECT_FALSE(NetCli_Other::SL_UploadRoleSnapshot(ByteView(base).first(9919), data));
    EXPECT_FALSE(NetCli_Other::SL_UploadRoleSnapshot(base, ByteBuffer(90193)));
    EXPECT_TRUE(NetCli_Other::SL_UploadRoleSnapshot(base, data));
    AwaitPackets(920, 1);

    ByteBuffer password = Layout(36, {{0, "74030000"}});
    const std::string_view kept = "a-second-password-of-forty-lett";
    std::ranges::copy(kept, password.begin() + 4);
    EXPECT_EQ(Received(884), std::vector<ByteBuffer>{password}) << "31 letters and a zero";
    // 864 = 0x360, scope 600 = 0x258, 12 bytes of payload: kind 351 = 0x15F, the player, its target.
    EXPECT_EQ(Received(864),
              std::vector<ByteBuffer>{Layout(140, {{0, "60030000 58020000 0C000000 5F010000 01000100 02000200"}})});
    EXPECT_EQ(Received(905), std::vector<ByteBuffer>{Layout(8, {{0, "89030000 02000200"}})});
    EXPECT_EQ(Received(878), std::vector<ByteBuffer>{Layout(8, {{0, "6E030000 02000200"}})});
    EXPECT_EQ(Received(906), std::vector<ByteBuffer>{Layout(12, {{0, "8A030000 747A0700 03000000"}})});
    EXPECT_EQ(Received(915), std::vector<ByteBuffer>{Layout(8, {{0, "93030000 07000000"}})});
    EXPECT_EQ(Received(921), std::vector<ByteBuffer>{Layout(8, {{0, "99030000"}})});

    const std::vector<ByteBuffer> uploads = Received(920);
    ASSERT_EQ(uploads.size(), 1u) << "the refused sizes send nothing";
    const ByteBuffer& upload = uploads.front();
    ASSERT_EQ(upload.size(), 100128u);
    // 920 = 0x398, then 9920 = 0x26C0 and 90192 = 0x16050; the role block follows four bytes of nothing.
    EXPECT_EQ(ByteBuffer(upload.begin(), upload.begin() + 12), Hex("98030000 C0260000 50600100"));
    EXPECT_EQ(upload[12], 0xB1);
    EXPECT_EQ(upload[12 + 9919], 0xB1);
    EXPECT_EQ(ByteBuffer(upload.begin() + 9932, upload.begin() + 9936), ByteBuffer(4, 0));
    EXPECT_EQ(upload[9936], 0xD2);
    EXPECT_EQ(upload.back(), 0xD2);
}

} // namespace

namespace {

/// A game main object whose frame began at a chosen moment.
class FrameGameMain : public CGameMain {
public:
    void BeginFrameAt(std::uint32_t tickMs) { m_frame.clock = tickMs / 1000.0; }
};

} // namespace

TEST_F(LoginFlowTest, APingIsAnsweredWithTheClientsClockNotTheTimeIntoTheFrame)
{
    LogInWithCharacters();
    Send(kZone, Bytes(NewPacket<PG_GSrvConnect_LtoC_ZoneConnected>()));
    RunUntil([] { return CNetGlobal::GetZoneServerId() == kZone; });
    const PacketRegistryScope registry;
    ASSERT_TRUE(NetCli_MoveChild::Init());
    FrameGameMain game;
    g_pGameMain = &game;

    clock.AdvanceMs(100000);
    const std::uint32_t before = platform::TickMs();
    game.BeginFrameAt(before);
    auto ping = NewPacket<PG_Move_LtoC_PingRequest>();
    ping.a = 7;
    ping.b = -9;
    Send(kZone, Bytes(ping));
    AwaitPackets(PG_Move_CtoL_PingAnswer::kPGId, 1);
    const std::uint32_t after = platform::TickMs();
    g_pGameMain = nullptr;
    Net_Move::_Release();

    const ByteBuffer answer = Received(PG_Move_CtoL_PingAnswer::kPGId).front();
    ASSERT_EQ(answer.size(), sizeof(PG_Move_CtoL_PingAnswer));
    PG_Move_CtoL_PingAnswer fields{};
    std::memcpy(&fields, answer.data(), sizeof(fields));
    EXPECT_EQ(fields.a, 7);
    EXPECT_EQ(fields.b, -9);
    EXPECT_GE(fields.milliseconds, before);
    EXPECT_LE(fields.milliseconds, after);
}
