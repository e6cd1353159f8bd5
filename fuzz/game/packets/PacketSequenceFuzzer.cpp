// Several packets in a row, as a session brings them, so that what one packet leaves behind meets the next: each is
// its choice of id and manager, its length and its bytes.

#include "PacketSession.h"

void FuzzSetUp()
{
    StartPacketModules();
}

std::vector<FuzzSeed> FuzzSeeds()
{
    const auto zone = SampleZonePackets();
    std::vector<FuzzSeed> seeds{{"zone", PacketSequence(zone)}};
    for (std::size_t first = 0; first < zone.size(); ++first)
        seeds.push_back({"zone-from-" + std::to_string(first),
                         PacketSequence({zone.begin() + static_cast<std::ptrdiff_t>(first), zone.end()})});
    for (auto& [id, sequence] : ZoneThenEachPacket())
        seeds.push_back({"zone-then-" + std::to_string(id), std::move(sequence)});
    return seeds;
}

void FuzzInput(ByteView input)
{
    ForEachSequencePacket(input, DeliverPacket);
    EndPacketSession();
}
