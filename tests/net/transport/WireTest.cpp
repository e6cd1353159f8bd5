// The bridge against a bare socket. The bytes in this file were worked out by hand.

#include "BridgeFixture.h"

#include "engine/core/ByteWriter.h"
#include "support/Mutation.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

using Wire = BridgeTest;

const std::string kPlainHi = "0F000000 00 02 12 00 0100 0000 'hi!'";
const std::string kPlainAbc = "0F000000 00 38 4A 01 0200 0000 'abc'";
/// The key 01 02 ... 0A under the mask 5A.
const std::string kKeyPacket = "16000000 03 A9 C1 FF 0000 0000  01 FE FF 04 05 02 03 F8 F9 F6";
const std::string kScrambledHi = "0F000000 02 05 17 00 0100 0000 68 67 1F";
const std::string kScrambledAbc = "0F000000 02 3C 50 01 0200 0000 61 5E 5F";
const std::string kAliveRequest250 = "10000000 04 0D 20 FF 0000 0000 FA000000";
const std::string kAliveAnswer250 = "10000000 08 11 28 FF 0000 0000 FA000000";

/// Stands in for a codec: the compressed bytes are the bytes themselves.
bool CopyCodec(ByteView source, std::span<std::uint8_t> destination)
{
    if (source.size() != destination.size())
        return false;
    std::copy(source.begin(), source.end(), destination.begin());
    return true;
}

ByteBuffer Bundle(ByteView packets, std::optional<std::uint32_t> announcedSize = {})
{
    ByteWriter payload;
    payload.Write<std::uint32_t>(announcedSize.value_or(packets.size())).Bytes(packets);
    Struct_PacketHeader header{.type = PacketType::Bundle};
    header.Seal(0, payload.View());
    return ByteWriter().Write(header).Bytes(payload.View()).Take();
}

ByteBuffer Joined(std::initializer_list<ByteBuffer> pieces)
{
    ByteWriter all;
    for (const ByteBuffer& piece : pieces)
        all.Bytes(piece);
    return all.Take();
}

TEST_F(Wire, PlainPacketsBothWays)
{
    PlainPeer peer = Open();
    m_bridge->Send(m_id, AsBytes("hi!"));
    m_bridge->SendWithBuff(m_id, AsBytes("ab"), AsBytes("c"));
    EXPECT_EQ(m_bridge->GetSendQueueBytes(m_id), 30u);
    EXPECT_EQ(peer.Read(30), Hex(kPlainHi + kPlainAbc));

    // A plain payload is not checked, and may be empty.
    peer.Write(Hex(kPlainHi + "0D000000 00 00 0D 00 0000 0000 'x'  0C000000 00 00 0C 00 0000 0000"));
    AwaitEvents(m_heard, 3);
    EXPECT_THAT(m_heard.events, ElementsAre("hi!", "x", ""));
}

TEST_F(Wire, ScrambledPacketsBothWaysOneByteAtATime)
{
    PlainPeer peer = Dial();
    peer.WriteByteByByte(Hex(kKeyPacket + kScrambledHi + kAliveRequest250 + kScrambledAbc));
    AwaitEvents(m_heard, 3);
    EXPECT_THAT(m_heard.events, ElementsAre("connect", "hi!", "abc"));

    m_bridge->SendToAll(AsBytes("hi!"));
    m_bridge->SendToAllWithBuff(AsBytes("a"), AsBytes("bc"));
    EXPECT_EQ(peer.Read(46), Hex(kAliveAnswer250 + kScrambledHi + kScrambledAbc));
    EXPECT_THAT(m_bridge->GetResponseHistogramText(), StartsWith("0-100[ 0.00 ], 100-200[ 0.00 ], 200-300[ 100.00 ]"));
}

TEST_F(Wire, TheEleventhPacketUsesTheFirstKeyByteAgain)
{
    PlainPeer peer = Open(kKeyPacket.c_str());
    for (int i = 0; i < 11; ++i)
        m_bridge->Send(m_id, AsBytes("hi!"));
    peer.Read(10 * 15);
    EXPECT_EQ(peer.Read(15), Hex("0F000000 02 0F 2B 00 0B00 0000 68 67 1F"));
}

TEST_F(Wire, AnAcceptedConnectionOpensWithAKeyPacket)
{
    PlainPeer plain = PlainPeer::Connect(Listen({}), Pump);
    EXPECT_EQ(plain.Read(22), Hex(kNoKeyPacket));

    PlainPeer keyed = PlainPeer::Connect(Listen({.keyed = true, .optionValue = 0x0708}), Pump);
    const ByteBuffer packet = keyed.Read(22);
    unsigned sum = 0x5A + 0x18;
    for (std::size_t i = 12; i < 22; ++i) {
        const auto keyByte = static_cast<std::uint8_t>((packet[i] + 0x5A) ^ 0x5A);
        EXPECT_TRUE(keyByte >= 1 && keyByte <= 254);
        sum += keyByte;
    }
    ByteBuffer header = Hex("16000000 03 00 00 FF 0000 0000");
    header[5] = static_cast<std::uint8_t>(sum);
    header[6] = static_cast<std::uint8_t>(sum + 0x18);
    EXPECT_THAT(ByteBuffer(packet.begin(), packet.begin() + 12), ElementsAreArray(header));

    const NetConnectionPtr connection = Iocp().GetSocket(m_heard.lastId);
    Iocp().SendChecksumError(*connection, 0x0201, 3, 4);
    Iocp().SendKeyInfo(*connection, *connection);
    EXPECT_EQ(keyed.Read(32), Hex("10000000 10 29 48 FF 0000 0000 0102 03 04   10000080 00000000 01000000 08070000"));
}

TEST_F(Wire, OddPacketsThatLeaveTheConnectionOpen)
{
    PlainPeer peer = Open();
    peer.Write(Hex("0C000000 20 00 77 00 0000 0000"    // exempt from the header test, and unknown
                   "0C000000 10 00 1C 00 0000 0000"    // an error report
                   "0D000000 08 00 15 00 0000 0000 00" // an alive answer of the wrong size
                   "0C000000 05 00 11 00 0000 0000" +  // another key packet without a key
                   kPlainHi));
    AwaitEvents(m_heard, 2);
    EXPECT_THAT(m_heard.events, ElementsAre("connect", "hi!"));
    EXPECT_EQ(TakeLog(), std::vector<std::string>(2, "5 [NET] -1 - UNIDENTIFY PACKET - SystemPacket()"));
    EXPECT_TRUE(m_bridge->CheckNetID(m_id));
}

TEST_F(Wire, ABundleMayHoldPlainScrambledAndBundledPackets)
{
    m_bridge->SetDecompressFunc(CopyCodec);
    PlainPeer peer = Open(kKeyPacket.c_str());
    peer.Write(Hex("1F000000 12 00 31 00 0000 0000  0F000000  0F000000 00 EE EE 00 0000 0000 'one'"));
    peer.Write(Bundle(Joined({Hex(kScrambledHi), Bundle(Hex(kScrambledAbc)), Bundle({})})));
    AwaitEvents(m_heard, 3);
    EXPECT_THAT(m_heard.events, ElementsAre("one", "hi!", "abc"));
}

TEST_F(Wire, ABadPacketClosesTheConnectionAndNothingBehindItIsDelivered)
{
    struct Case {
        ByteBuffer bytes;
        const char* log;
        bool keyed = false;
        CNetBridge::CodecFunction codec = CopyCodec;
    };
    const Case cases[] = {
        {Hex("0F000000 00 02 13 00 0100 0000 'hi!'"), "5 [NetBridge] Packet header checksum mismatch"},
        {Hex("C0270A00 00 00 F1 00 0000 0000"), "bigger than DF_NB_MAXPACKETSIZE [ 665536 ]/[ 665535 ]"},
        {Hex("01000000 00 00 01 00 0000 0000"), "smaller than its header [ 1 ]"},
        {Hex("0B000000 00 00 0B 00 0000 0000"), "smaller than its header [ 11 ]"},
        {Hex(kPlainHi), "5 [NET] 1 - RECV A NON-ENCRYPTION PACKET - ProcessBuffer()", true},
        {Hex("0F000000 02 05 17 00 0100 0000 68 67 20"), nullptr, true},
        {Hex("0D000000 03 00 10 00 0000 0000 00"), "5 [NET] 1 - WRONG_ENCRYPTION SystemPacket()"},
        {Hex("16000000 03 A9 C1 FF 0000 0000  01 FE FF 04 05 02 03 F8 F9 F7"), "WRONG_ENCRYPTION"},
        {Hex("0D000000 04 00 11 00 0000 0000 00"), "5 [NET] REQEUEST ALIVE PACKET SIZE WRONG - SystemPacket()"},
        {Bundle(Hex(kPlainHi)), "BUNDLE CANNOT BE EXPANDED", false, nullptr},
        {Hex("0E000000 12 00 20 00 0000 0000 0000"), "BUNDLE CANNOT BE EXPANDED"},
        {Bundle(Hex(kPlainHi), 16), "BUNDLE CANNOT BE EXPANDED"},
        {Bundle(Hex(kPlainHi), 0xFFFFFFFF), "BUNDLE CANNOT BE EXPANDED"},
        {Bundle(Bundle(Bundle(Bundle(Bundle(Hex(kPlainHi)))))), "BUNDLE CANNOT BE EXPANDED"},
        {Bundle(Hex("00000000 00 00 00 00 0000 0000")), "WRONG PACKET SIZE IN BUNDLE"},
        {Bundle(Hex("0D000000 00 00 00 00 0000 0000")), "WRONG PACKET SIZE IN BUNDLE"},
        {Bundle(Hex("0C000000 00")), "WRONG PACKET SIZE IN BUNDLE"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(&bad - cases);
        m_bridge->SetDecompressFunc(bad.codec);
        PlainPeer peer = Open(bad.keyed ? kKeyPacket.c_str() : kNoKeyPacket);
        peer.Write(Joined({bad.bytes, Hex(bad.keyed ? kScrambledAbc : kPlainAbc)}));
        AwaitRemoval(m_id);
        EXPECT_THAT(m_heard.events, ElementsAre("disconnect"));
        if (bad.log)
            EXPECT_THAT(TakeLog(), ElementsAre(HasSubstr(bad.log)));
        else
            EXPECT_THAT(TakeLog(), IsEmpty());
    }
}

TEST_F(Wire, APeerThatSendsFasterThanItIsReadIsDropped)
{
    const std::string kPlainEmpty = "0C000000 00 00 0C 00 0000 0000";
    struct Case {
        const char* what;
        std::vector<std::string> packets;
        std::size_t limit;
        std::vector<std::string> delivered;
        std::size_t queued;
    };
    const std::size_t hi = CNetBridge_Base::QueuedCharge(3);
    const std::size_t empty = CNetBridge_Base::QueuedCharge(0);
    // Each packet counts with what its buffer and message take, so that empty ones fill the queue as well.
    const Case cases[] = {
        {"bytes", {kPlainHi, kPlainAbc, kPlainHi}, hi + 2, {"hi!", "disconnect"}, 2 * hi},
        {"empty packets", {kPlainEmpty, kPlainEmpty, kPlainEmpty}, 2 * empty, {"", "", "disconnect"}, 3 * empty},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        m_heard.events.clear();
        Iocp().SetReceiveQueueLimit(test.limit);
        PlainPeer peer = Open();
        m_bridge->SetAutoDispatch(false);
        std::vector<std::uint8_t> bytes;
        for (const std::string& packet : test.packets) {
            const std::vector<std::uint8_t> one = Hex(packet);
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
        peer.Write(bytes);
        TakeTurnsUntil(std::this_thread::yield, [&] {
            const std::scoped_lock lock(m_logLock);
            return !m_log.empty();
        });
        m_bridge->SetAutoDispatch(true);
        AwaitRemoval(m_id);
        EXPECT_THAT(m_heard.events, ElementsAreArray(test.delivered))
            << "what came within the limit is still delivered";
        EXPECT_THAT(TakeLog(), ElementsAre(HasSubstr("sends faster than it is read: " + std::to_string(test.queued) +
                                                     " bytes wait [ " + std::to_string(test.limit) + " ]")));
    }
}

TEST_F(Wire, DamagedStreamsEndInADisconnect)
{
    m_bridge->SetDecompressFunc(CopyCodec);
    const ByteBuffer stream = Joined({Bundle(Joined({Hex(kPlainHi), Bundle(Hex(kPlainAbc + kAliveRequest250))})),
                                      Hex(kKeyPacket + kScrambledHi + kAliveAnswer250 + kScrambledAbc)});
    const auto play = [&](ByteView bytes) {
        PlainPeer peer = Open();
        peer.Write(bytes);
        peer.Socket().ShutDownSending();
        AwaitRemoval(m_id);
        EXPECT_EQ(m_heard.events.back(), "disconnect");
    };

    play(stream);
    EXPECT_THAT(m_heard.events, ElementsAre("hi!", "abc", "connect", "hi!", "abc", "disconnect"));
    ForEachDamagedCopy(stream, play, 150);
}

} // namespace
