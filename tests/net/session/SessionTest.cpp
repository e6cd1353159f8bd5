#include "support/session/LoopbackTest.h"

#include "engine/core/ByteWriter.h"
#include "net/session/CliNetTavik.h"
#include "net/session/RequestTags.h"
#include "net/session/SessionLog.h"
#include "sample/server/ServerMessages.h"
#include "support/LogCapture.h"
#include "support/Mutation.h"
#include "util/Format.h"

#include <functional>

using sample::Fault;
using sample::Service;
using sample::Stage;
using testing::ElementsAre;
using testing::IsEmpty;

class SessionTest : public LoopbackTest {
protected:
    /// A game packet of this id is noted as an event, with the text behind the id.
    static constexpr int kNotedPacket = 7;

    SessionTest()
    {
        server.Script().credential = "secret";
        server.Script().gameServers = {{9, "Zone"}, {2, "Master"}};

        manager.RegOnLoginFunction([this](std::string_view) { Note("login"); });
        manager.RegOnLogoutFunction([this] { Note("logout"); });
        manager.RegOnLoginFailedFunction([this](SYSLogFailedENUM reason) { Note("failed %d", reason); });
        manager.RegOnLoginFailedDataFunction(
            [this](SYSLogFailedENUM reason, ByteView detail) { Note("detail %d %s", reason, AsText(detail)); });
        manager.RegOnServerConnectFunction([this](int id, std::string_view name) { Note("up %d %s", id, name); });
        manager.RegOnServerDisconnectFunction([this](int id) { Note("down %d", id); });
        manager.RegOnSrvPacketFunction(
            kNotedPacket, [this](int id, ByteView packet) { Note("packet %d %s", id, AsText(packet.subspan(4))); });
        manager.Init();
    }

    void Note(std::string_view format, const auto&... values) { events.push_back(FormatText(format, values...)); }

    static ByteBuffer Noted(std::string_view text)
    {
        return ByteWriter().Write(kNotedPacket).Bytes(AsBytes(text)).Take();
    }

    void Connect(std::string_view credential = "secret")
    {
        manager.Connect(server.kHost, server.Port(Service::Switch), "player", credential, "0011223344AA", true);
    }

    void LogIn()
    {
        Connect();
        ASSERT_THAT(AwaitEvents(3), ElementsAre("login", "up 2 Master", "up 9 Zone"));
    }

    CliNetTavik manager;
};

TEST_F(SessionTest, SpeaksTheBytesThatWereWorkedOutByHand)
{
    constexpr const char* kNoKey = "16000000 01 16 2C FF 0000 0000  00000000 00000000 0000";
    std::uint32_t turnMs = 1;
    const Turn turn = [&] { TakeTurn(turnMs); };
    PlainListener switchPort;
    PlainListener proxyPort;

    manager.Connect("127.0.0.1", switchPort.Address().port, std::string(70, 'a'), "pw", "MAC", true);
    PlainPeer loginSwitch = switchPort.Accept(turn);
    loginSwitch.Write(Hex(kNoKey));
    loginSwitch.Write(Hex("14000000 00 00 14 00 0000 0000  76000000 01020304"));
    EXPECT_THAT(ByteView(loginSwitch.Read(12)).first(5), testing::ElementsAreArray(Hex("8C090000 00")));
    const std::string fullAccount = "'" + std::string(64, 'a') + "'";
    EXPECT_EQ(loginSwitch.Read(2432),
              Layout(2432, {{0, "77000000 01020304"}, {8, fullAccount}, {72, "'pw'"}, {2172, "'MAC'"}, {2428, "01"}}));

    const std::string port = FormatText("%02X%02X", proxyPort.Address().port & 0xFF, proxyPort.Address().port >> 8);
    loginSwitch.Write(Hex("75000000 00 00 75 00 0000 0000"));
    loginSwitch.Write(Layout(105, {{0, "78000000 00000000 0A000000 '127.0.0.1'"}, {44, port}, {48, "0B000000"}}));

    PlainPeer proxy = proxyPort.Accept(turn);
    proxy.Write(Hex(kNoKey));
    proxy.Write(Hex("10000000 00 00 10 00 0000 0000  79000000"));
    EXPECT_EQ(proxy.Read(20), Hex("14000000 00 99 AE 00 0100 0000  7A000000 01020304"));
    proxy.WriteByteByByte(Hex("10000000 00 00 10 00 0000 0000  9D000000"
                              "16000000 00 00 16 00 0000 0000  7F000000 03000000 'Z' 00"
                              "1E000000 00 00 1E 00 0000 0000  87000000 FEFF FFFF 06000000 07000000 'hi'"));
    EXPECT_THAT(AwaitEvents(3), ElementsAre("login", "up 3 Z", "packet -2 hi"));
    EXPECT_EQ(manager.GetClient().GetSessionKey(), 0x04030201u);
    EXPECT_EQ(manager.GetClient().GetWorldValue(), 11u);

    manager.SendToSrv(3, Hex("10000000"));
    EXPECT_EQ(proxy.Read(28), Hex("1C000000 00 B6 D5 01 0200 0000  82000000 0300 FFFF 04000000 10000000"));
    manager.Logout(4);
    EXPECT_EQ(proxy.Read(20), Hex("14000000 00 BB D4 02 0300 0000  9E000000 04000000"));
    turnMs = kLongTurnMs;
    EXPECT_THAT(proxy.ReadToEnd(), IsEmpty());
}

TEST_F(SessionTest, LogsInExchangesPacketsAndLogsOut)
{
    std::vector<std::string> log;
    SetSessionLog([&](std::string_view line) { log.emplace_back(line); });
    LogIn();

    server.Expect(20, {Noted("one"), Noted("two")});
    server.On(21, [](const sample::GamePacket& request) {
        return std::vector<ByteBuffer>{Noted(std::to_string(request.bytes.size()))};
    });
    ByteBuffer largest = Layout(131072, {{0, "15000000"}});
    EXPECT_TRUE(manager.SendToSrv(9, Hex("14000000")));
    EXPECT_TRUE(manager.SendToSrv(2, largest));
    largest.push_back(0);
    EXPECT_FALSE(manager.SendToSrv(2, largest));
    EXPECT_THAT(AwaitEvents(3), ElementsAre("packet 9 one", "packet 9 two", "packet 2 131072"));
    EXPECT_THAT(server.UnmetExpectations(), IsEmpty());
    EXPECT_THAT(server.UnexpectedPackets(), IsEmpty());

    manager.Logout(5);
    Settle();
    EXPECT_THAT(events, ElementsAre("down 2", "down 9", "logout"));
    EXPECT_EQ(server.Messages(Service::Proxy).back(), Hex("9E000000 05000000"));
    EXPECT_THAT(log, ElementsAre(FormatText("Connecting to switch 127.0.0.1:%d", server.Port(Service::Switch)),
                                 FormatText("Connecting to Proxy 127.0.0.1:%d", server.Port(Service::Proxy)),
                                 "CliNetTavik::Logout[5]"));
    SetSessionLog({});
}

TEST_F(SessionTest, WorksWhenTheStreamArrivesByteByByte)
{
    server.Script().bytesPerPoll = 1;
    LogIn();
    server.SendGamePacket(9, Noted("slow"));
    EXPECT_THAT(AwaitEvents(1), ElementsAre("packet 9 slow"));
}

TEST_F(SessionTest, ReportsRefusals)
{
    server.Script().refusalReason = 19;
    Connect("wrong");
    EXPECT_THAT(AwaitEvents(1), ElementsAre("failed 19"));
    RunUntil([&] { return server.ClientCount(Service::Switch) == 0; }, kLongTurnMs);

    server.Refuse(Service::Proxy);
    Connect();
    EXPECT_THAT(AwaitEvents(1), ElementsAre("failed 7"));
    server.SendMessage(Service::Switch, Hex("A1000000 14000000 'twelve bytes'"));
    EXPECT_THAT(AwaitEvents(1), ElementsAre("detail 20 twelve bytes"));

    server.Refuse(Service::Switch);
    Connect();
    EXPECT_THAT(AwaitEvents(1), ElementsAre("failed 2"));
    manager.Connect(server.kHost, 0x10000 + server.Port(Service::ServerList), "", "", "", false);
    Settle();
    EXPECT_THAT(events, ElementsAre("failed 2"));
}

TEST_F(SessionTest, SilenceOrACutAtAnyStageEndsTheLogin)
{
    const std::pair<Stage, const char*> cases[] = {
        {Stage::SwitchKey, "failed 6"}, {Stage::SwitchHello, "failed 6"}, {Stage::LoginResult, "failed 6"},
        {Stage::ProxyKey, "failed 6"},  {Stage::ProxyHello, "logout"},    {Stage::LoginDone, "logout"},
    };
    for (const auto& [stage, event] : cases) {
        for (const Fault fault : {Fault::Cut, Fault::Silence}) {
            SCOPED_TRACE(FormatText("stage %d, fault %d", stage, fault));
            server.Script().faults = {{stage, fault}};
            Connect();
            RunUntil([&] { return server.Script().faults.empty(); });
            if (stage > Stage::ProxyKey)
                RunUntil([&] { return manager.GetClient().GetProxyNetId() != kNoNetId; });
            EXPECT_THAT(AwaitEvents(1, 5 * kLongTurnMs), ElementsAre(event));
        }
    }
    LogIn();
}

TEST_F(SessionTest, OnlyTheProxysEndEndsASession)
{
    LogIn();
    server.Cut(Service::Switch);
    server.Silence(Service::Proxy);
    RunUntil([&] { return manager.GetClient().GetSwitchNetId() == kNoNetId; }, kLongTurnMs);
    for (int i = 0; i < 20; ++i)
        TakeTurn(10'000);
    EXPECT_THAT(events, IsEmpty());

    server.Cut(Service::Proxy);
    EXPECT_THAT(AwaitEvents(3, kLongTurnMs), ElementsAre("down 2", "down 9", "logout"));
    EXPECT_FALSE(manager.SendToSrv(2, Noted("lost")));
}

TEST_F(SessionTest, APacketForAServerWithoutALinkIsReportedUnsentAndNeverLeaves)
{
    // Each case logs in anew and takes away the link to the server that it answers.
    const std::pair<const char*, std::function<int()>> cases[] = {
        {"never named", [] { return 5; }},
        {"gone from the proxy",
         [this] {
             server.DisconnectGameServer(9);
             EXPECT_THAT(AwaitEvents(1), ElementsAre("down 9"));
             return 9;
         }},
        {"logging out",
         [this] {
             manager.Logout(5);
             return 2;
         }},
        {"logged out",
         [this] {
             manager.Logout(5);
             Settle();
             return 2;
         }},
    };
    for (const auto& [name, unlink] : cases) {
        SCOPED_TRACE(name);
        LogIn();
        const int serverId = unlink();
        EXPECT_FALSE(manager.SendToSrv(serverId, Noted(name)));
        manager.Logout(5);
        Settle();
        events.clear();
    }

    LogIn();
    EXPECT_TRUE(manager.SendToSrv(9, Noted("linked")));
    RunUntil([&] { return !server.GamePackets().empty(); });
    Settle();
    std::vector<int> arrived;
    for (const sample::GamePacket& packet : server.GamePackets())
        arrived.push_back(packet.serverId);
    EXPECT_THAT(arrived, ElementsAre(9)) << "only the linked server's packet reached the proxy";
    EXPECT_EQ(server.GamePackets().front().bytes, Noted("linked"));
}

TEST_F(SessionTest, TheLateEndOfAnOldSessionLeavesTheNewOneAlone)
{
    LogIn();
    Connect("abandoned before it connects");
    EXPECT_THAT(std::exchange(events, {}), ElementsAre("down 2", "down 9", "logout"));
    LogIn();
    Settle();

    server.Expect(20, {Noted("alive")});
    manager.SendToSrv(9, Hex("14000000"));
    EXPECT_THAT(AwaitEvents(1), ElementsAre("packet 9 alive"));
    EXPECT_EQ(server.Messages(Service::Switch).size(), 2u);
}

TEST_F(SessionTest, ALoginThatIsCalledOffDoesNotGoOn)
{
    Connect();
    manager.Logout(1);
    Settle();
    EXPECT_THAT(events, IsEmpty());
    EXPECT_THAT(server.Messages(Service::Switch), IsEmpty());
}

TEST_F(SessionTest, DropsMessagesThatAreMisplacedRepeatedOrShort)
{
    LogIn();
    for (const char* message : {"87000000 0200 FFFF 05000000 07000000 'x'", "9D000000", "76000000 01",
                                "A1000000 01000000 'short'", "78000000 00000000 00000000 '127.0.0.1'"})
        server.SendMessage(Service::Switch, Hex(message));
    server.SendMessage(Service::Switch, Hex("A1000000 01000000 'switch done.'"));
    EXPECT_THAT(AwaitEvents(1), ElementsAre("detail 1 switch done."));

    for (const char* message : {"", "A2000000", "78000000 01000000", "7F000000 04000000 'unended'", "81000000 02",
                                "87000000 0200 FFFF 06000000 07000000 'x'", "87000000 0200 FFFF 01000000 07000000"})
        server.SendMessage(Service::Proxy, Hex(message));
    server.ConnectGameServer(2, "Again");
    server.DisconnectGameServer(5);
    server.DisconnectGameServer(9);
    EXPECT_THAT(AwaitEvents(1), ElementsAre("down 9"));
}

TEST_F(SessionTest, SurvivesDamagedMessages)
{
    LogIn();
    const auto awaitEvent = [this](std::string_view event) {
        RunUntil([&] { return std::ranges::count(events, event) > 0; });
    };
    for (const char* valid : {"7F000000 04000000 'Chat' 00", "81000000 02000000", "8E000000 01000000",
                              "87000000 0200 0000 00000000", "87000000 0200 FFFF 08000000 07000000 'text'"})
        ForEachDamagedCopy(Hex(valid), [&](ByteView message) { server.SendMessage(Service::Proxy, message); });
    server.SendGamePacket(1, Noted("proxy done"));
    awaitEvent("packet 1 proxy done");

    // A refusal would close the connection, and a damaged address could lead anywhere: those fields stay as they are.
    const ByteBuffer result = sample::LoginResultMessage({.proxyHost = server.kHost, .proxyPort = kNobodyListens.port});
    constexpr std::size_t kUndamagedSize = 48;
    ForEachDamagedCopy(
        ByteView(result).subspan(kUndamagedSize),
        [&](ByteView tail) {
            server.SendMessage(Service::Switch,
                               ByteWriter().Bytes(ByteView(result).first(kUndamagedSize)).Bytes(tail).View());
        },
        40);
    server.SendMessage(Service::Switch, Hex("A1000000 01000000 'switch done.'"));
    awaitEvent("detail 1 switch done.");
}

TEST_F(SessionTest, AnAnswerSeesTheValuesOfItsRequest)
{
    manager.RegOnSrvPacketFunction(31, [this](int, ByteView) {
        int position = 0;
        std::int64_t wrongSize = 0;
        const bool found = NetGetRequestData("ClothPos", position);
        Note("%d %d %d", found, position, NetGetRequestData("ClothPos", wrongSize));
    });
    server.On(30, [](const sample::GamePacket&) { return std::vector<ByteBuffer>{Hex("1F000000")}; });
    const auto request = [this](std::optional<int> position) {
        if (position) {
            NetSetRequestData("ClothPos", -1);
            NetSetRequestData("ClothPos", *position);
        }
        manager.SendToSrv(9, Hex("1E000000"));
    };

    LogIn();
    request(11);
    request(std::nullopt);
    request(22);
    server.Expect(20, {Noted("end")});
    manager.SendToSrv(9, Hex("14000000"));
    EXPECT_THAT(AwaitEvents(4), ElementsAre("1 11 0", "0 0 0", "1 22 0", "packet 9 end"));
    EXPECT_FALSE(NetGetRequestData("Missing", nullptr, 0));

    request(33);
    EXPECT_THAT(AwaitEvents(1), ElementsAre("1 33 0"));
    const std::vector<sample::GamePacket>& sent = server.GamePackets();
    EXPECT_EQ(sent[1].requestTag, -1);
    EXPECT_NE(sent[2].requestTag, sent[0].requestTag);
    EXPECT_EQ(sent[4].requestTag, sent[2].requestTag);
}

TEST_F(SessionTest, ARefusedSendTakesItsValuesWithItAndGivesBackItsTag)
{
    // More refusals than there are tags: each must give its tag back, and none may leave its values to the next
    // packet, whose answer would read them.
    manager.RegOnSrvPacketFunction(31, [this](int, ByteView) {
        int position = 0;
        const bool found = NetGetRequestData("ClothPos", position);
        Note("%d %d", found, position);
    });
    server.On(30, [](const sample::GamePacket&) { return std::vector<ByteBuffer>{Hex("1F000000")}; });
    LogIn();
    int sentAnyway = 0;
    for (int i = 1; i <= 40'000; ++i) {
        NetSetRequestData("ClothPos", i);
        sentAnyway += manager.SendToSrv(5, Hex("1E000000"));
    }
    EXPECT_EQ(sentAnyway, 0) << "server 5 was never named";
    NetSetRequestData("ClothPos", 3);
    EXPECT_FALSE(manager.SendToSrv(9, Layout(131073, {{0, "1E000000"}})));

    manager.SendToSrv(9, Hex("1E000000"));
    NetSetRequestData("ClothPos", 7);
    manager.SendToSrv(9, Hex("1E000000"));
    EXPECT_THAT(AwaitEvents(2), ElementsAre("0 0", "1 7"));
    const std::vector<sample::GamePacket>& sent = server.GamePackets();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].requestTag, kNoRequestTag) << "a packet sent without values carries none";
    EXPECT_NE(sent[1].requestTag, kNoRequestTag);
}

TEST_F(SessionTest, ADelayedPacketGoesToTheHandlerOfThatTime)
{
    EXPECT_FALSE(manager.RegOnSrvPacketFunction(-1, [](int, ByteView) {}));
    EXPECT_TRUE(manager.RegOnSrvPacketFunction(
        953, [this](int, ByteView) { Note("replaced"); }, 10'000));
    EXPECT_FALSE(manager.OnServerPacket(1, Hex("B8030000")));
    EXPECT_FALSE(manager.OnServerPacket(1, Hex("BA030000")));
    EXPECT_TRUE(manager.OnServerPacket(4, Hex("B9030000 'late'")));

    LogCapture log;
    manager.RegOnSrvPacketFunction(953,
                                   [this](int id, ByteView packet) { Note("%d %s", id, AsText(packet.subspan(4))); });
    EXPECT_TRUE(log.Contains("Register Error: RegOnSrvPacketFunction PGId=953"));
    clock.AdvanceMs(9999);
    manager.Process();
    EXPECT_THAT(events, IsEmpty());
    clock.AdvanceMs(1);
    manager.Process();
    manager.Process();
    EXPECT_THAT(events, ElementsAre("4 late"));
}

TEST_F(SessionTest, AHandlerMayReplaceItselfWhileItRuns)
{
    // Its captures must outlive its replacement, and a registration past the end must not move it.
    const std::string own = "the first handler's own text, too long to be kept inside the string";
    manager.RegOnSrvPacketFunction(700, [this, own](int, ByteView) {
        const LogCapture log;
        manager.RegOnSrvPacketFunction(700, [this](int, ByteView) { Note("second"); });
        manager.RegOnSrvPacketFunction(5000, [](int, ByteView) {});
        Note("%s", own);
    });
    EXPECT_TRUE(manager.OnServerPacket(1, Hex("BC020000")));
    EXPECT_TRUE(manager.OnServerPacket(1, Hex("BC020000")));
    EXPECT_THAT(events, ElementsAre(own, "second"));
}

/// What the plain-function handlers below were given.
std::vector<std::string>& PlainCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

TEST_F(SessionTest, APlainFunctionHandlerIsCalledAsAnyOther)
{
    PlainCalls().clear();
    static CliNetTavik* running = nullptr;
    running = &manager;
    const LogCapture log;
    // A plain function that puts a function object in its own place while it runs, and one that is delayed.
    manager.RegOnSrvPacketFunction(
        701, +[](int id, ByteView packet) {
            PlainCalls().push_back(FormatText("plain %d %s", id, AsText(packet.subspan(4))));
            running->RegOnSrvPacketFunction(701, [](int, ByteView) { PlainCalls().push_back("object"); });
            running->RegOnSrvPacketFunction(6000, [](int, ByteView) {});
        });
    const CliNetTavik::PlainPacketHandler delayed = [](int id, ByteView) {
        PlainCalls().push_back(FormatText("delayed %d", id));
    };
    manager.RegOnSrvPacketFunction(702, delayed, 5);
    EXPECT_NE(manager.SaveRegistry()[701].plain, nullptr);
    EXPECT_EQ(manager.SaveRegistry()[702].plain, delayed);
    EXPECT_TRUE(manager.OnServerPacket(3, Hex("BD020000 'one'")));
    EXPECT_TRUE(manager.OnServerPacket(3, Hex("BD020000 'two'")));
    EXPECT_TRUE(manager.OnServerPacket(4, Hex("BE020000")));
    EXPECT_THAT(PlainCalls(), ElementsAre("plain 3 one", "object"));
    EXPECT_EQ(manager.SaveRegistry()[701].plain, nullptr);
    clock.AdvanceMs(5);
    manager.Process();
    EXPECT_THAT(PlainCalls(), ElementsAre("plain 3 one", "object", "delayed 4"));

    // A function object replaced by a plain function is not called again.
    manager.RegOnSrvPacketFunction(
        701, +[](int, ByteView) { PlainCalls().push_back("plain again"); });
    EXPECT_TRUE(manager.OnServerPacket(3, Hex("BD020000")));
    EXPECT_EQ(PlainCalls().back(), "plain again");
}

TEST_F(SessionTest, AHandlerRemovedWhileItRunsEndsItsCallAndIsNotCalledAgain)
{
    PlainCalls().clear();
    static CliNetTavik* running = nullptr;
    running = &manager;
    const LogCapture log;
    const std::string own = "the removed handler's own text, too long to be kept inside the string";
    manager.RegOnSrvPacketFunction(703, [this, own](int, ByteView) {
        manager.RegOnSrvPacketFunction(703, nullptr);
        Note("%s", own);
    });
    manager.RegOnSrvPacketFunction(
        704, +[](int, ByteView) {
            running->RegOnSrvPacketFunction(704, nullptr);
            PlainCalls().push_back("plain removed");
        });
    // One inside another: the inner one replaces the outer, which must live on until it returns.
    manager.RegOnSrvPacketFunction(705, [this, own](int, ByteView) {
        manager.OnServerPacket(2, Hex("C2020000"));
        Note("outer %s", own);
    });
    manager.RegOnSrvPacketFunction(
        706, +[](int, ByteView) {
            running->RegOnSrvPacketFunction(705, [](int, ByteView) { PlainCalls().push_back("outer replaced"); });
            PlainCalls().push_back("inner");
        });
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(manager.OnServerPacket(1, Hex("BF020000")), twice == 0);
        EXPECT_EQ(manager.OnServerPacket(1, Hex("C0020000")), twice == 0);
    }
    EXPECT_TRUE(manager.OnServerPacket(1, Hex("C1020000")));
    EXPECT_TRUE(manager.OnServerPacket(1, Hex("C1020000")));
    EXPECT_THAT(events, ElementsAre(own, "outer " + own));
    EXPECT_THAT(PlainCalls(), ElementsAre("plain removed", "inner", "outer replaced"));
    EXPECT_THAT(manager.GetRegisteredIds(), ElementsAre(kNotedPacket, 705, 706));

    // A delayed packet whose handler is gone by its time is dropped.
    manager.RegOnSrvPacketFunction(
        707, [this](int, ByteView) { Note("delayed"); }, 5);
    EXPECT_TRUE(manager.OnServerPacket(1, Hex("C3020000")));
    manager.RegOnSrvPacketFunction(707, nullptr);
    clock.AdvanceMs(5);
    manager.Process();

    // Packets too short for their id, and ids that have no handler or lie past the last registered, find none.
    for (const char* unknown : {"", "C3", "C30200", "C3020000", "C4020000", "00000000", "FFFFFFFF", "FFFFFF7F"})
        EXPECT_FALSE(manager.OnServerPacket(1, Hex(unknown))) << unknown;
    EXPECT_THAT(events, ElementsAre(own, "outer " + own));
}

TEST_F(SessionTest, ACallbackMayRegisterAnotherOrLogInAgain)
{
    manager.RegOnLoginFailedFunction([this](SYSLogFailedENUM) {
        manager.RegOnLoginFailedFunction([this](SYSLogFailedENUM) { Note("newcomer"); });
        Connect();
    });
    Connect("wrong");
    EXPECT_THAT(AwaitEvents(5), ElementsAre("failed 1", "newcomer", "login", "up 2 Master", "up 9 Zone"));
}
