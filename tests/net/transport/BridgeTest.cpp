#include "BridgeFixture.h"

#include <thread>

using platform::kLoopbackAddress;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

using Bridge = BridgeTest;

std::string Pattern(std::size_t size)
{
    std::string text(size, '\0');
    char* bytes = text.data();
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251 + size);
    return text;
}

/// Two plain packets, "1" and "2".
ByteBuffer TwoPackets()
{
    return Hex("0D000000 00 00 0D 00 0000 0000 '1'  0D000000 00 00 0D 00 0000 0000 '2'");
}

TEST_F(Bridge, TwoBridgesExchangePacketsOfEverySize)
{
    int serverData = 0;
    int clientData = 0;
    const std::uint16_t port = Listen({.keyed = true, .userData = &serverData});
    const NetBridgePtr client = NetBridge_Create();
    ASSERT_TRUE(client->Connect(NetBridge_ResolveHost("127.0.0.1"), port, &m_otherHeard, &clientData));
    AwaitEvents(m_otherHeard, 1);
    const NetId clientId = m_otherHeard.lastId;
    const NetId serverId = m_heard.lastId;

    EXPECT_THAT(std::exchange(m_heard.events, {}), ElementsAre("accept", "connect"));
    EXPECT_EQ(m_bridge->GetUserData(serverId), &serverData);
    EXPECT_EQ(client->GetUserData(clientId), &clientData);
    EXPECT_EQ(m_bridge->GetPeerAddress(serverId),
              (platform::SocketAddress{kLoopbackAddress, client->GetLocalPort(clientId)}));
    EXPECT_EQ(m_bridge->GetNumOfConnections(), 1u);
    EXPECT_FALSE(m_bridge->CheckNetID(m_id));

    std::vector<std::string> packets;
    for (const std::size_t size : {0, 1, 15, 16, 17, 996, 997, 2000, 8180, 8181, 70000, 665535 - 12, 3})
        packets.push_back(Pattern(size));
    m_otherHeard.events.clear();
    m_heard.then = [&] { m_bridge->Send(serverId, AsBytes(m_heard.events.back())); };
    for (const std::string& packet : packets)
        client->Send(clientId, AsBytes(packet));
    AwaitEvents(m_otherHeard, packets.size());
    m_heard.then = {};
    EXPECT_TRUE(m_otherHeard.events == packets);
}

TEST_F(Bridge, PacketsFromSeveralThreadsArriveWholeAndInEachThreadsOrder)
{
    constexpr int kThreads = 3;
    constexpr int kPackets = 2000;
    m_bridge->Connect(kLoopbackAddress, Listen({.keyed = true}), &m_otherHeard);
    AwaitEvents(m_otherHeard, 1);
    m_heard.events.clear();

    std::vector<std::jthread> senders;
    for (char name = 'a'; name < 'a' + kThreads; ++name) {
        senders.emplace_back([this, name, id = m_otherHeard.lastId] {
            for (int i = 0; i < kPackets; ++i)
                m_bridge->SendWithBuff(id, BytesOf(name), AsBytes(std::to_string(i)));
        });
    }
    AwaitEvents(m_heard, kThreads * kPackets);

    int next[kThreads] = {};
    for (const std::string& packet : m_heard.events)
        ASSERT_EQ(packet.substr(1), std::to_string(next[packet[0] - 'a']++));
}

TEST_F(Bridge, ABacklogLargerThanTheSystemTakesIsWrittenWhole)
{
    const std::string backlog = Pattern(12 << 20);
    m_bridge->ConnectNoKey(kLoopbackAddress, m_server.Address().port, &m_heard);
    PlainPeer peer = m_server.Accept(Pump);
    AwaitEvents(m_heard, 1);

    m_bridge->Send(m_heard.lastId, AsBytes(backlog));
    m_bridge->Close(m_heard.lastId);
    EXPECT_TRUE(AsText(peer.Read(backlog.size())) == backlog);
}

TEST_F(Bridge, RawConnectionsHaveNoKeyHeadersOrAliveRequests)
{
    PlainPeer peer = PlainPeer::Connect(Listen({.raw = true}), Pump);
    peer.Write(AsBytes("?"));
    AwaitEvents(m_heard, 3);
    EXPECT_THAT(m_heard.events, ElementsAre("accept", "connect", "?"));

    PassTime(10000);
    m_bridge->SendWithBuff(m_heard.lastId, AsBytes("a"), AsBytes("b"));
    EXPECT_EQ(peer.Read(2), Hex("'ab'"));
}

TEST_F(Bridge, AFailedConnectIsReportedOnceAndNeverAsADisconnect)
{
    EXPECT_FALSE(m_bridge->Connect(kLoopbackAddress, m_server.Address().port, nullptr));

    // The address of a failed lookup must not reach a server on this machine.
    for (const platform::SocketAddress address :
         {kNobodyListens, {NetBridge_ResolveHost(""), m_server.Address().port}}) {
        m_heard.events.clear();
        EXPECT_TRUE(m_bridge->Connect(address.address, address.port, &m_heard));
        AwaitEvents(m_heard, 1);
        AwaitRemoval(m_heard.lastId);
        EXPECT_THAT(m_heard.events, ElementsAre("fail -1"));
    }
}

TEST_F(Bridge, CloseWritesWhatIsQueuedAndReportsThreeSecondsLater)
{
    PlainPeer peer = Open();
    m_bridge->Send(m_id, AsBytes("bye"));
    m_bridge->Close(m_id);
    m_bridge->Close(m_id);
    m_bridge->Send(m_id, AsBytes("too late"));
    EXPECT_EQ(m_bridge->GetSendQueueBytes(m_id), 15u);
    peer.Read(15);

    PassTime(2000);
    EXPECT_NE(m_bridge->GetLocalPort(m_id), 0);
    PassTime(1);
    EXPECT_THAT(peer.ReadToEnd(), IsEmpty());
    PassTime(1000);
    EXPECT_THAT(m_heard.events, IsEmpty());
    PassTime(1);
    EXPECT_THAT(m_heard.events, ElementsAre("disconnect"));

    AwaitRemoval(m_id);
    EXPECT_THAT(m_heard.events, ElementsAre("disconnect"));
    EXPECT_EQ(m_bridge->GetLatency(m_id), 0u);
    EXPECT_EQ(m_bridge->GetRespondTime(m_id), 10000u);
    m_bridge->Close(kNoNetId);
}

TEST_F(Bridge, ThePeersLastPacketsAreDeliveredButNoneAfterOurOwnClose)
{
    PlainPeer leaving = Open();
    leaving.Write(TwoPackets());
    leaving.Socket().Close();
    TakeTurnsUntil(std::this_thread::yield, [&] { return !m_bridge->CheckNetID(m_id); });
    AwaitRemoval(m_id);
    EXPECT_THAT(m_heard.events, ElementsAre("1", "2", "disconnect"));

    PlainPeer staying = Open();
    m_heard.then = [&] { m_bridge->Close(m_id); };
    staying.Write(TwoPackets());
    AwaitRemoval(m_id);
    EXPECT_THAT(m_heard.events, ElementsAre("1", "disconnect"));
}

TEST_F(Bridge, AListenerMayRunThePumpAndDeleteAnotherBridge)
{
    NetBridgePtr other = NetBridge_Create();
    PlainPeer peer = Open();
    m_heard.then = [&] {
        other.reset();
        m_bridge->Flush();
    };
    peer.Write(TwoPackets());
    peer.Socket().Close();
    AwaitRemoval(m_id);
    EXPECT_THAT(m_heard.events, ElementsAre("1", "2", "disconnect"));
}

TEST_F(Bridge, WithoutAutoDispatchMessagesWaitInTheQueues)
{
    PlainPeer peer = Open();
    m_bridge->SetAutoDispatch(false);
    peer.Write(TwoPackets());
    TakeTurnsUntil(std::this_thread::yield, [&] { return m_bridge->GetPostQueueCount() == 2; });
    TakeTurnsUntil([&] { m_bridge->WaitAndFlush(1); }, [&] { return m_bridge->GetPostQueueCount() == 0; });
    EXPECT_EQ(m_bridge->GetDispatchQueueCount(), 2u);
    EXPECT_THAT(m_heard.events, IsEmpty());

    m_bridge->DispatchMsgs();
    EXPECT_THAT(m_heard.events, ElementsAre("1", "2"));
}

TEST_F(Bridge, ThePumpFlushesAnIdleBridgeEveryTwentyMilliseconds)
{
    m_bridge->Listen(kLoopbackAddress, 0, &m_heard);
    NetBridge_Process(0);
    m_bridge->Close(0);

    m_clock.AdvanceMs(19);
    EXPECT_EQ(NetBridge_Process(0), NetWaitResult::TimedOut);
    EXPECT_NE(m_bridge->GetLocalPort(0), 0);
    m_clock.AdvanceMs(1);
    EXPECT_EQ(NetBridge_Process(0), NetWaitResult::TimedOut);
    EXPECT_EQ(m_bridge->GetLocalPort(0), 0);
}

TEST_F(Bridge, ListeningTakesMorePeersThanItHasAcceptsAndCanBeClosed)
{
    const std::uint16_t port = Listen({});
    EXPECT_EQ(m_bridge->Listen(kLoopbackAddress, port, &m_heard), kNoNetId);

    m_heard.acceptAnswer = &m_otherHeard;
    std::vector<PlainPeer> peers;
    for (int i = 0; i < 30; ++i)
        peers.emplace_back(PlainPeer::Connect(port, Pump)).Read(22);
    EXPECT_EQ(m_otherHeard.events, std::vector<std::string>(30, "connect"));

    m_heard.acceptAnswer = nullptr;
    PlainPeer refused = PlainPeer::Connect(port, Pump);
    AwaitEvents(m_heard, 31);
    AwaitRemoval(m_heard.lastId);
    EXPECT_EQ(refused.ReadToEnd(), Hex(kNoKeyPacket));

    m_bridge->Close(m_id);
    AwaitRemoval(m_id);
    EXPECT_THAT(m_heard.events, Each("accept"));
    EXPECT_EQ(m_bridge->GetNumOfConnections(), 30u);
    EXPECT_FALSE(Iocp().GetSocket(m_heard.lastId + 1));
}

TEST_F(Bridge, AliveRequestsMeasureTheRoundTripAndReportASilentPeer)
{
    PlainPeer peer = Open();
    PassTime(9999);
    PassTime(1);
    EXPECT_EQ(peer.Read(16), Hex("10000000 04 13 26 FF 0000 0000 00000000"));
    m_clock.AdvanceMs(250);
    peer.Write(Hex("10000000 08 17 2E FF 0000 0000 00000000"));
    TakeTurnsUntil(Pump, [&] { return m_bridge->GetLatency(m_id) == 250; });
    PassTime(9750);
    EXPECT_EQ(peer.Read(16), Hex("10000000 04 0D 20 FF 0000 0000 FA000000"));

    m_bridge->SetRespondLimit(true, 1999);
    PassTime(10000);
    EXPECT_EQ(m_bridge->GetRespondTime(m_id), 250u + 5000);
    EXPECT_THAT(TakeLog(), IsEmpty());
    PassTime(10000);
    EXPECT_THAT(
        TakeLog(),
        ElementsAre("5 [NetBridge] [ 0 ] pSocket->m_dwRespondTime is reach limit! [ 15250 ]/[ 1999 ], IP[ 0.0.0.0 ]"));
    EXPECT_TRUE(m_bridge->CheckNetID(m_id));

    m_bridge->SetCloseOnRespondLimit(true);
    PassTime(10000);
    EXPECT_THAT(TakeLog(), ElementsAre(HasSubstr("[ 30250 ]/[ 1999 ], IP[ 0.0.0.0 ], and it would be closed!")));
    EXPECT_FALSE(m_bridge->CheckNetID(m_id));
}

TEST_F(Bridge, ALongSendQueueIsReportedAndClosedOnRequest)
{
    PlainPeer peer = PlainPeer::Connect(Listen({}), Pump);
    peer.Read(22);
    const NetId id = m_heard.lastId;
    const auto superviseWithBacklog = [&] {
        // A write in progress would take the backlog along when it ends.
        TakeTurnsUntil(Pump, [connection = Iocp().GetSocket(id)] {
            const NamedLock::Guard guard(connection->lock);
            return !connection->frames.IsWriting();
        });
        m_bridge->Send(id, ByteBuffer(100));
        PassTime(10000);
        return TakeLog();
    };

    m_bridge->SetSendQueueLimit(true, 100);
    EXPECT_THAT(superviseWithBacklog(), IsEmpty());
    m_bridge->SetSendQueueLimitExact(false, 100);
    EXPECT_THAT(
        superviseWithBacklog(),
        ElementsAre("5 [NetBridge] [ 1 ] pSocket->m_iSendQueueBytes is reach limit [ 128 ]/[ 100 ], IP[ 127.0.0.1 ]"));
    EXPECT_TRUE(m_bridge->CheckNetID(id));
    m_bridge->SetSendQueueLimitExact(true, 100);
    EXPECT_THAT(superviseWithBacklog(), ElementsAre(HasSubstr("and it would be closed!")));
    EXPECT_FALSE(m_bridge->CheckNetID(id));
}

TEST_F(Bridge, DeletingABridgeWithOperationsPendingEndsItsConnections)
{
    PlainPeer peer = Open();
    Listen({});
    m_bridge->SendToAll(AsBytes("last"));
    m_bridge.reset();
    EXPECT_EQ(peer.ReadToEnd().size(), 16u);
    EXPECT_THAT(m_heard.events, IsEmpty());
}

TEST_F(Bridge, DeletingABridgeCallsNoListenerOfItsOwnOrOfAnother)
{
    PlainPeer peer = Open();
    peer.Write(TwoPackets());
    TakeTurnsUntil(std::this_thread::yield, [&] { return m_bridge->GetPostQueueCount() == 2; });

    // Deleting a bridge happens in destructors, also while the program ends: the packets wait for the next pump.
    NetBridgePtr other = NetBridge_Create();
    other.reset();
    EXPECT_THAT(m_heard.events, IsEmpty());
    EXPECT_EQ(m_bridge->GetPostQueueCount(), 2u);

    m_bridge.reset();
    EXPECT_THAT(m_heard.events, IsEmpty());
}

TEST(BridgeAddresses, HostNamesAndDottedForms)
{
    EXPECT_EQ(NetBridge_ResolveHost("10.1.2.200"), 0xC802010Au);
    EXPECT_EQ(NetBridge_ResolveHost("localhost"), kLoopbackAddress);
    EXPECT_EQ(NetBridge_FormatAddress(0xC802010A), "10.1.2.200");
}

} // namespace
