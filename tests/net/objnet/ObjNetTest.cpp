#include "net/objnet/ObjNet.h"

#include "platform/os/Clock.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/sockets/PlainPeer.h"

#include <gmock/gmock.h>

using platform::kLoopbackAddress;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// Writes down what a manager tells it: "accept", "connect", "fail", "disconnect", or a message's own bytes.
struct Recorder : IObjNetListener, IObjNetAcceptListener {
    void OnReceived(ObjNetId connection, ObjNetBufferHandle buffer) override
    {
        lastBuffer = buffer;
        if (keepsBuffers)
            ObjNetBufferAddRef(buffer);
        Note(connection, std::string(AsText(ObjNetGetBuffer(buffer))));
    }
    void OnConnectFailed(ObjNetId pendingConnect) override { Note(pendingConnect, "fail"); }
    void OnConnected(ObjNetId connection) override { Note(connection, "connect"); }
    void OnDisconnected(ObjNetId connection) override { Note(connection, "disconnect"); }
    IObjNetListener* OnAccepted(ObjNetId connection) override
    {
        Note(connection, "accept");
        return this;
    }

    void Note(ObjNetId id, std::string event)
    {
        lastId = id;
        events.push_back(std::move(event));
    }

    std::vector<std::string> events;
    ObjNetId lastId = kObjNetNone;
    ObjNetBufferHandle lastBuffer = kObjNetNone;
    bool keepsBuffers = false;
};

const std::string kKey1235 = "0500 FFFF 3512 00";
/// "abc" under the key 0x1235: the check byte is 55, the table gives 92 6B E4 19, and bytes 1 and 3 change places.
const std::string kScrambledAbc = "0400 F3 4C 87 09";
const std::string kPing = "0500 FFFF 0000 00";
const std::string kStartPinging = "0500 FFFF 0100 00";

class ObjNet : public testing::Test {
protected:
    using Manager = std::unique_ptr<IObjNet, decltype(&DestroyObjNet)>;

    void AwaitEvents(const Recorder& recorder, std::size_t count)
    {
        TakeTurnsUntil(m_turn, [&] { return recorder.events.size() >= count; });
    }

    /// Connects the manager to a bare socket and clears the events.
    PlainPeer Dial()
    {
        EXPECT_TRUE(m_net->Connect(m_server.Address(), &m_heard));
        m_heard.events.clear();
        return m_server.Accept(m_turn);
    }

    platform::SocketAddress Listen()
    {
        // Borrowed for a moment, to learn which port the system picked.
        platform::Socket socket(m_listening = m_net->Listen({kLoopbackAddress, 0}, &m_heard));
        const platform::SocketAddress address = socket.LocalAddress().value();
        socket.Release();
        return address;
    }

    platform::ManualClock m_clock{UINT32_MAX - 2500};
    Recorder m_heard;
    Recorder m_otherHeard;
    PlainListener m_server;
    platform::SocketHandle m_listening = platform::kInvalidSocket;
    Manager m_net{CreateObjNet(), DestroyObjNet};
    const Turn m_turn = [this] { m_net->Process(1); };
};

TEST_F(ObjNet, PlainMessagesBothWaysAndTheLifeOfTheirBuffers)
{
    PlainPeer peer = Dial();
    m_net->Send(0, AsBytes("abc"));
    m_net->Send(0, ByteBuffer(65535));
    m_net->Send(7, AsBytes("nobody"));
    m_net->ProcessReceives(0);
    EXPECT_EQ(m_net->GetSendQueueCount(0), 1u);
    EXPECT_FALSE(m_net->AreAllSendsDone());
    TakeTurnsUntil([&] { m_net->ProcessSends(1); }, [&] { return m_net->AreAllSendsDone(); });
    EXPECT_EQ(peer.Read(6), Hex("0400 'abc' 00"));
    EXPECT_EQ(m_net->GetSentBytes(), 5u);

    peer.WriteByteByByte(Hex("0200 FFFF" + kPing + "0300 'hi' 77"));
    AwaitEvents(m_heard, 1);
    EXPECT_EQ(m_net->GetReceivedBytes(), 16u);
    EXPECT_EQ(ObjNetBufferAddRef(m_heard.lastBuffer), kObjNetNone);

    m_heard.keepsBuffers = true;
    peer.Write(Hex("0500 'kept' 00"));
    AwaitEvents(m_heard, 2);
    EXPECT_THAT(m_heard.events, ElementsAre("hi", "kept"));
    EXPECT_EQ(AsText(ObjNetGetBuffer(m_heard.lastBuffer)), "kept");
    EXPECT_EQ(ObjNetBufferRelease(m_heard.lastBuffer), 0);
    EXPECT_EQ(ObjNetBufferRelease(m_heard.lastBuffer), kObjNetNone);
    EXPECT_THAT(ObjNetGetBuffer(m_heard.lastBuffer), IsEmpty());
}

TEST_F(ObjNet, SendsWaitForTheKeyAndASharedMessageIsScrambledForEachConnection)
{
    m_net->EnableKey();
    PlainPeer first = Dial();
    PlainPeer second = Dial();
    m_net->SendToList(std::vector{0, 5, 1}, AsBytes("abc"));
    m_net->Process(0);
    EXPECT_EQ(m_net->GetSendQueueCount(0), 1u);

    first.Write(Hex(kKey1235 + kScrambledAbc));
    second.Write(Hex("0500 FFFF 0300 00"));
    EXPECT_EQ(first.Read(6), Hex(kScrambledAbc));
    EXPECT_EQ(second.Read(6), Hex("0400 B6 6C F1 08"));
    AwaitEvents(m_heard, 1);
    EXPECT_THAT(m_heard.events, ElementsAre("abc"));
}

TEST_F(ObjNet, ABadMessageRemovesTheConnection)
{
    m_net->EnableKey();
    for (const std::string& bad : {std::string("0400 'abc' 00"), std::string("0600 FFFF 3512 0000"),
                                   kKey1235 + "0400 F3 4C 87 08", kKey1235 + "0100 00"}) {
        PlainPeer peer = Dial();
        peer.Write(Hex(bad + kScrambledAbc));
        AwaitEvents(m_heard, 1);
        EXPECT_THAT(m_heard.events, ElementsAre("disconnect")) << bad;
        EXPECT_EQ(m_net->GetConnectionCount(), 0u);
    }
}

TEST_F(ObjNet, AMessageOfNoBytesIsReceivedAndNotDelivered)
{
    PlainPeer plain = Dial();
    plain.Write(Hex("0100 00  0400 'abc' 00"));
    AwaitEvents(m_heard, 1);
    EXPECT_THAT(m_heard.events, ElementsAre("abc"));
    EXPECT_EQ(m_net->GetConnectionCount(), 1u);

    // Under the key 0x1235 the check byte of no bytes is 35, which the table turns into A7; an empty Send says so too.
    m_net->EnableKey();
    PlainPeer keyed = Dial();
    keyed.Write(Hex(kKey1235 + "0100 A7" + kScrambledAbc));
    AwaitEvents(m_heard, 1);
    EXPECT_THAT(m_heard.events, ElementsAre("abc"));
    EXPECT_EQ(m_net->GetConnectionCount(), 2u);
    m_net->Send(m_heard.lastId, ByteView());
    TakeTurnsUntil([&] { m_net->ProcessSends(1); }, [&] { return m_net->AreAllSendsDone(); });
    EXPECT_EQ(keyed.Read(3), Hex("0100 A7"));
}

TEST_F(ObjNet, AnEmptyMessagePausesTheConnectionUntilItIsDisconnected)
{
    PlainPeer peer = Dial();
    peer.Write(Hex("0000  0200 'x' 00"));
    TakeTurnsUntil(m_turn, [&] { return m_net->GetReceivedBytes() == 2; });
    m_net->Send(0, AsBytes("abc"));
    m_net->Process(0);
    EXPECT_EQ(m_net->GetSendQueueCount(0), 1u);

    m_net->Disconnect(0);
    EXPECT_THAT(peer.ReadToEnd(), IsEmpty());
    EXPECT_THAT(m_heard.events, ElementsAre("disconnect"));
}

TEST_F(ObjNet, AKeyedPairExchangesABacklogAndPartsAfterIt)
{
    m_net->EnableKey();
    const platform::SocketAddress address = Listen();
    EXPECT_EQ(m_net->Listen(address, &m_heard), platform::kInvalidSocket);
    EXPECT_EQ(m_net->ConnectNonBlock(address, &m_otherHeard), 0);
    AwaitEvents(m_otherHeard, 1);
    AwaitEvents(m_heard, 2);
    const ObjNetId client = m_otherHeard.lastId;
    EXPECT_EQ(m_net->GetPeerName(client), address);
    EXPECT_EQ(m_net->GetUserValue(1), 1);
    m_net->SetUserValue(1, 42);
    EXPECT_EQ(m_net->GetUserValue(1), 42);
    int peers = 0;
    m_net->ForEachPeer([&](ObjNetId, platform::SocketAddress peer) { peers += peer.address == kLoopbackAddress; });
    EXPECT_EQ(peers, 2);

    // More than the system's buffers hold. The table turns no two letters into the mark of a control message.
    std::vector<std::string> expected = {"accept", "connect"};
    for (int i = 0; i < 100; ++i)
        m_net->Send(client, AsBytes(expected.emplace_back(IObjNet::kMaxPayload - i, 'a' + i % 26)));
    m_net->DisconnectAfterSend(client);
    expected.push_back("disconnect");
    AwaitEvents(m_otherHeard, 2);
    EXPECT_TRUE(m_heard.events == expected);
    EXPECT_THROW(m_net->GetPeerName(client), LSockException);

    m_net->CloseListen(m_listening);
    EXPECT_EQ(m_net->ForEachConnection([](ObjNetId) { ADD_FAILURE(); }), 2u);
    EXPECT_FALSE(m_net->Connect(address, &m_heard));
}

TEST_F(ObjNet, TheConnectingSidePingsInPairsOnceItIsAsked)
{
    PlainPeer peer = Dial();
    peer.Write(Hex(kStartPinging));
    TakeTurnsUntil(m_turn, [&] { return m_net->GetReceivedBytes() == 7; });
    m_clock.AdvanceMs(10001);
    m_net->Process(0);
    m_net->SendToAll(AsBytes("!"));
    EXPECT_EQ(peer.Read(32), Hex(kPing + kPing + kPing + kPing + "0200 '!' 00"));

    m_net.reset();
    EXPECT_THAT(m_heard.events, ElementsAre("disconnect"));
}

TEST_F(ObjNet, TheAcceptingSideDropsAPeerWhosePingsFallAMinuteBehind)
{
    m_net->EnableKeepAlive();
    PlainPeer peer = PlainPeer::Connect(Listen().port, m_turn);
    EXPECT_EQ(peer.Read(7), Hex(kStartPinging));
    peer.Write(Hex(kPing));
    TakeTurnsUntil(m_turn, [&] { return m_net->GetReceivedBytes() == 7; });

    m_clock.AdvanceMs(70000);
    m_net->Process(0);
    EXPECT_TRUE(m_net->IsConnection(0));
    m_clock.AdvanceMs(2001);
    m_net->Process(0);
    EXPECT_THAT(m_heard.events, ElementsAre("accept", "connect", "disconnect"));
}

TEST_F(ObjNet, RefusedConnects)
{
    EXPECT_FALSE(m_net->Connect(kNobodyListens, &m_heard));
    EXPECT_STREQ(GetSockErrString(), "WSAECONNREFUSED: Connection refused");
    try {
        TCPConnect({platform::kAnyAddress, m_server.Address().port});
        ADD_FAILURE();
    } catch (const LSockException& failure) {
        EXPECT_EQ(static_cast<int>(failure.Error()), 10049);
        EXPECT_STREQ(failure.Text(), "WSAEADDRNOTAVAIL: Can't assign requested address");
    }

    m_net->CloseConnecting(m_net->ConnectNonBlock(m_server.Address(), &m_otherHeard));
    EXPECT_EQ(m_net->ConnectNonBlock(kNobodyListens, &m_heard), 0);
    AwaitEvents(m_heard, 1);
    EXPECT_THAT(m_heard.events, ElementsAre("fail"));
    EXPECT_THAT(m_otherHeard.events, IsEmpty());
}

TEST_F(ObjNet, DamagedStreamsAreSurvived)
{
    m_net->EnableKey();
    ForEachDamagedCopy(
        Hex(kKey1235 + kScrambledAbc + kStartPinging + kScrambledAbc),
        [&](ByteView bytes) {
            PlainPeer peer = Dial();
            const std::uint64_t before = m_net->GetReceivedBytes();
            peer.Write(bytes);
            TakeTurnsUntil(m_turn, [&] { return bytes.empty() || m_net->GetReceivedBytes() != before; });
            m_net->Disconnect(0);
            m_net->Process(0);
            EXPECT_EQ(m_heard.events.back(), "disconnect");
        },
        100);
}

TEST(SocketFunctions, PlainSocketsAndHosts)
{
    EXPECT_TRUE(IsTCP_IPAvailable());
    EXPECT_EQ(GetHostIDByName("localhost"), kLoopbackAddress);

    platform::Socket server = CreateServerSocket({kLoopbackAddress, 0});
    ASSERT_TRUE(SetSocketNonBlock(server, true));
    EXPECT_FALSE(GetNewSocket(server, nullptr).IsOpen());
    EXPECT_STREQ(GetSockErrString(), "WSAEWOULDBLOCK: Operation would block");

    ASSERT_TRUE(SetSocketNonBlock(server, false));
    platform::Socket client = TCPConnect(server.LocalAddress().value());
    platform::SocketAddress peer;
    EXPECT_TRUE(GetNewSocket(server, &peer).IsOpen());
    EXPECT_EQ(peer, client.LocalAddress());
    EXPECT_STREQ(GetSockErrString(client), "[0] No Error");
}

} // namespace
