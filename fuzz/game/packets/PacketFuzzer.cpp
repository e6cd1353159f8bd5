// One packet from the server: the input chooses an id among those that the modules registered, the manager, and the
// bytes behind the id.

#include "PacketSession.h"

void FuzzSetUp()
{
    StartPacketModules();
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::string missed;
    for (const int id : IdsThatMissTheirHandler())
        missed += " " + std::to_string(id);
    FuzzCheck(missed.empty(), "the full-size seed of each id reaches its handler; these are dropped:" + missed);
    std::vector<FuzzSeed> seeds;
    const auto seed = [&](std::size_t position, std::uint8_t battle, ByteView body) {
        return ByteWriter().Write(PacketChoice{static_cast<std::uint16_t>(position), battle}).Bytes(body).Take();
    };
    for (std::size_t position = 0; position < PacketIds().size(); ++position) {
        const std::string id = std::to_string(PacketIds()[position]);
        for (const std::size_t size : {0, 8, 32, 128, 700})
            seeds.push_back({id + "-" + std::to_string(size), seed(position, 0, ByteBuffer(size))});
        seeds.push_back({id + "-battle", seed(position, 1, ByteBuffer(64))});
        seeds.push_back({id + "-full", seed(position, ChoiceOf(position).battle, FullSizeBody(PacketIds()[position]))});
    }
    int number = 0;
    for (const auto& [position, body] : SampleZonePackets())
        seeds.push_back({"zone-" + std::to_string(number++), seed(position, 0, body)});
    return seeds;
}

void FuzzInput(ByteView input)
{
    ByteReader in(input);
    const auto choice = in.Read<PacketChoice>();
    if (!in.Ok())
        return;
    DeliverPacket(choice, input.subspan(sizeof(PacketChoice)));
}
