// Several packets in a row, as a session brings them, so that what one packet leaves behind meets the next: each is
// its choice of id and manager, its length and its bytes.

#include "PacketSession.h"

namespace {

constexpr int kLongestSequence = 16;

struct Header {
    PacketChoice choice;
    std::uint16_t length;
};

ByteBuffer Sequence(const std::vector<std::pair<std::size_t, ByteBuffer>>& packets)
{
    ByteWriter out;
    for (const auto& [position, body] : packets) {
        const std::uint16_t length = static_cast<std::uint16_t>(std::min<std::size_t>(body.size(), UINT16_MAX));
        out.Write(Header{{static_cast<std::uint16_t>(position), 0}, length}).Bytes(ByteView(body).first(length));
    }
    return out.Take();
}

} // namespace

void FuzzSetUp()
{
    StartPacketModules();
}

std::vector<FuzzSeed> FuzzSeeds()
{
    const auto zone = SampleZonePackets();
    std::vector<FuzzSeed> seeds{{"zone", Sequence(zone)}};
    for (std::size_t first = 0; first < zone.size(); ++first)
        seeds.push_back({"zone-from-" + std::to_string(first),
                         Sequence({zone.begin() + static_cast<std::ptrdiff_t>(first), zone.end()})});
    return seeds;
}

void FuzzInput(ByteView input)
{
    ByteReader in(input);
    for (int packet = 0; packet < kLongestSequence; ++packet) {
        const auto header = in.Read<Header>();
        if (!in.Ok())
            break;
        const std::size_t length = std::min<std::size_t>(header.length, in.Remaining());
        DeliverPacket(header.choice, in.Bytes(length));
    }
    // The next sequence starts as a new session would.
    CNetGlobal::ClearDeferred();
    CNetGlobal::SetBattleServerId(CNetGlobal::kNotConnected);
    CNetGlobal::SetZoneServerId(CNetGlobal::kNotConnected);
    CNetGlobal::SetChatServerId(CNetGlobal::kNotConnected);
    CNetGlobal::SetMasterServerId(CNetGlobal::kNotConnected);
    CNetGlobal::GetZoneServers().clear();
    CNetGlobal::LogoutCountdown() = 0.0f;
}
