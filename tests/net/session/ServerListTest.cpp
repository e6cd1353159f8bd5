#include "support/session/LoopbackTest.h"

#include "net/session/ServerListCliClass.h"
#include "sample/server/ServerMessages.h"
#include "support/Mutation.h"
#include "util/Format.h"

using sample::Fault;
using sample::Service;
using sample::Stage;
using testing::ElementsAre;

class ServerListTest : public LoopbackTest, public ServerListSCliListener {
protected:
    ServerListTest()
    {
        server.Script().credential = "secret";
        client.Init([] { return ClientMachine{"MAC", 1024, 768, ""}; });
    }

    void Connect(std::string_view password = "secret")
    {
        client.Connect(server.kHost, server.Port(Service::ServerList), "player", password, true, this);
    }

    /// The script has no realms, so that the test can send its own.
    void ConnectToEmptyList()
    {
        Connect();
        ASSERT_THAT(AwaitEvents(2), ElementsAre("connected", "values 0 0 "));
    }

    void Send(ByteView message) { server.SendMessage(Service::ServerList, message); }
    const std::vector<ByteBuffer>& AwaitMessages(std::size_t count)
    {
        RunUntil([&] { return server.Messages(Service::ServerList).size() >= count; });
        return server.Messages(Service::ServerList);
    }

    void OnServerList(const ServerListAccount& listedAccount, const std::vector<RealmEntry>& listedRealms) override
    {
        account = listedAccount;
        realms = listedRealms;
        events.push_back(FormatText("list %d", realms.size()));
    }
    void OnConnectFailed() override { events.emplace_back("connect failed"); }
    void OnConnected() override { events.emplace_back("connected"); }
    void OnDisconnected() override { events.emplace_back("disconnected"); }
    void OnLoginFailed(int reason) override { events.push_back(FormatText("failed %d", reason)); }
    void OnFailureDetail(int reason, ByteView detail) override
    {
        events.push_back(FormatText("detail %d %s", reason, AsText(detail)));
    }
    void OnRealmValues(ByteView characterCounts, int textLength, std::string_view text) override
    {
        events.push_back(FormatText("values %d %d %s", characterCounts.back(), textLength, text));
    }
    void OnResetPassword() override { events.emplace_back("reset"); }

    ServerListAccount account;
    std::vector<RealmEntry> realms;
    ServerListCliClass client;
};

TEST_F(ServerListTest, ReadsAndWritesTheLayoutsThatWereWorkedOutByHand)
{
    ConnectToEmptyList();
    Send(Layout(656, {{0, "03000000 01000000"},
                      {12, "'Dawn'"},
                      {76, "'10.0.0.1'"},
                      {140, "0A520000 02000000 0000003F 0000803F"},
                      {548, "02000000 03000000 04000000 'Player'"},
                      {624, "05000000 'ENUS' 06000000 07000000 00000040 08000000 09000000 0A000000"}}));
    Send(Layout(43, {{0, "06000000"}, {33, "04"}, {36, "03000000 '[a]'"}}));
    Send(Hex("0C000000 65000000 'twelve bytes'"));
    Send(Hex("09000000"));
    EXPECT_THAT(AwaitEvents(4), ElementsAre("list 1", "values 4 3 [a]", "detail 101 twelve bytes", "reset"));
    EXPECT_THAT(realms, ElementsAre(RealmEntry{"Dawn", "10.0.0.1", 21002, 2, 3, {0.5f, 1}, 7, 6, 2}));
    EXPECT_EQ(account, (ServerListAccount{4, "Player", "ENUS", 5, 8, 9, 10}));

    client.AcceptVoiceAgreement();
    client.RequestList();
    EXPECT_THAT(
        AwaitMessages(4),
        ElementsAre(Layout(584, {{0, "02000000 'player'"}, {68, "'secret'"}, {580, "01 01"}}),
                    Layout(588, {{0, "0D000000 'Player'"}, {68, "'MAC'"}, {324, "00040000 00030000 'Unknown OS'"}}),
                    Hex("08000000"), Layout(584, {{0, "02000000 'Player'"}, {68, "'secret'"}, {580, "00 01"}})));
}

TEST_F(ServerListTest, HandsTheListOverWhenItIsCompleteEvenByteByByte)
{
    for (const char* name : {"One", "Two", "Three"})
        server.Script().realms.push_back({name, "host", 1, 2, 3, std::vector<float>(100, 0.25f), 4, 5, 6});
    server.Script().bytesPerPoll = 1;
    Connect();
    EXPECT_THAT(AwaitEvents(3), ElementsAre("connected", "list 3", "values 0 0 "));
    EXPECT_EQ(realms, server.Script().realms);
    EXPECT_EQ(AwaitMessages(4).size(), 4u);

    server.Script().bytesPerPoll = SIZE_MAX;
    client.RequestList();
    EXPECT_THAT(AwaitEvents(2), ElementsAre("list 3", "values 0 0 "));
    client.Close();
    EXPECT_THAT(AwaitEvents(1, kLongTurnMs), ElementsAre("disconnected"));
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(ServerListTest, TheSampleAccountsTroublesAnswerOneLoginEachAndOnlyARightPassword)
{
    server.Script().listTroubles = {{3}, {std::nullopt}};
    Connect("wrong");
    EXPECT_THAT(AwaitEvents(2), ElementsAre("connected", "failed 1")) << "a wrong password is refused first";
    EXPECT_THAT(AwaitEvents(1, kLongTurnMs), ElementsAre("disconnected"));
    Connect();
    EXPECT_THAT(AwaitEvents(2), ElementsAre("connected", "failed 3"));
    EXPECT_THAT(AwaitEvents(1, kLongTurnMs), ElementsAre("disconnected"));
    client.Close();
    Connect();
    EXPECT_THAT(AwaitEvents(2), ElementsAre("connected", "reset"));
    client.Close();
    Connect();
    EXPECT_THAT(AwaitEvents(2), ElementsAre("connected", "values 0 0 "));
}

TEST_F(ServerListTest, ReportsRefusalSilenceAndCuts)
{
    Connect("wrong");
    EXPECT_THAT(AwaitEvents(2), ElementsAre("connected", "failed 1"));
    EXPECT_THAT(AwaitEvents(1, kLongTurnMs), ElementsAre("disconnected"));

    for (const Fault fault : {Fault::Cut, Fault::Silence}) {
        server.Script().faults = {{Stage::ServerListKey, fault}};
        Connect();
        EXPECT_THAT(AwaitEvents(1, 5 * kLongTurnMs), ElementsAre("disconnected"));

        server.Script().faults = {{Stage::RealmList, fault}};
        Connect();
        EXPECT_THAT(AwaitEvents(1), ElementsAre("connected"));
        EXPECT_THAT(AwaitEvents(1, 5 * kLongTurnMs), ElementsAre("disconnected"));
    }

    server.Refuse(Service::ServerList);
    Connect();
    EXPECT_THAT(AwaitEvents(1), ElementsAre("connect failed"));
}

TEST_F(ServerListTest, DropsMessagesThatAreShortOrOverCounted)
{
    ConnectToEmptyList();
    Send(Layout(655, {{0, "03000000 01000000"}}));
    Send(Layout(656, {{0, "03000000 01000000"}, {144, "65000000"}}));
    Send(Layout(656, {{0, "03000000 01000000"}, {144, "FFFFFFFF"}}));
    Send(Layout(43, {{0, "06000000"}, {36, "04000000 '[a]'"}}));
    for (const char* message : {"04000000 01", "0C000000 01000000 'short'", "0E000000", "09", "09000000"})
        Send(Hex(message));
    EXPECT_THAT(AwaitEvents(1), ElementsAre("reset"));
}

TEST_F(ServerListTest, AListOfMoreRealmsThanAnyServiceRunsDropsTheConnection)
{
    const RealmEntry realm{"Dawn", "host", 1, 2, 3, {0.5f}, 4, 5, 6};
    // The first entry claims more than will ever come, and each after it a count that the list has passed.
    for (const std::size_t claimed : {std::size_t{1} << 31, std::size_t{4000}}) {
        ConnectToEmptyList();
        Send(sample::RealmEntryMessage(claimed, realm, {}));
        for (int entry = 0; entry < 4200; ++entry)
            Send(sample::RealmEntryMessage(1, realm, {}));
        EXPECT_THAT(AwaitEvents(1, kLongTurnMs), ElementsAre("disconnected")) << claimed;
    }
}

TEST_F(ServerListTest, SurvivesDamagedMessages)
{
    ConnectToEmptyList();
    const RealmEntry realm{"Dawn", "host", 1, 2, 3, {0.5f}, 4, 5, 6};
    for (const ByteBuffer& valid : {sample::RealmEntryMessage(1, realm, {}), sample::RealmValuesMessage({}, "[a]")}) {
        ForEachDamagedCopy(valid, [&](ByteView message) {
            if (ByteReader(message).Read<ServerListMessage>() != ServerListMessage::LoginFailed)
                Send(message);
        });
    }
    Send(Hex("0C000000 01000000 'that was all'"));
    RunUntil([&] { return !events.empty() && events.back() == "detail 1 that was all"; });
}
