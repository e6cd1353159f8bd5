// Both compressed section formats, in either byte order, with the stops of the three regions from the input.

#include "Fuzzer.h"

#include "engine/core/ByteWriter.h"
#include "engine/gr2/Gr2Compression.h"
#include "engine/gr2/Gr2Encoders.h"
#include "engine/gr2/Gr2Type.h"

namespace {

/// The first byte chooses the format and the order, then come three region sizes of 16 bits.
constexpr std::size_t kHeader = 6;

ByteBuffer Seed(bool range, bool reversed, const gr2_encoders::Script& script, ByteView stored)
{
    ByteWriter out;
    const Gr2RegionStops& stops = script.stops;
    out.Write<std::uint16_t>(stops[0]).Write<std::uint16_t>(stops[1] - stops[0]);
    out.Write<std::uint16_t>(stops[2] - stops[1]).Bytes(stored);
    return FuzzChosen(range << 1 | reversed, out.View());
}

} // namespace

void FuzzSetUp() {}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    for (const int tokens : {20, 150, 600}) {
        const gr2_encoders::Script script(tokens);
        const std::string size = std::to_string(tokens);
        ByteBuffer arithmetic = gr2_encoders::ArithmeticEncoder().Run(script);
        seeds.push_back({"arithmetic-" + size, Seed(false, false, script, arithmetic)});
        const ByteBuffer range = gr2_encoders::RangeEncoder().Run(script);
        seeds.push_back({"range-" + size, Seed(true, false, script, range)});
        if (const auto packed = Gr2CompressSection(Gr2SectionFormat::RangeLz, true, script.bytes, script.stops))
            seeds.push_back({"range-reversed-" + size, Seed(true, true, script, *packed)});
        Gr2ReverseUnits(arithmetic, 4);
        seeds.push_back({"arithmetic-reversed-" + size, Seed(false, true, script, arithmetic)});
    }
    return seeds;
}

void FuzzInput(ByteView input)
{
    const FuzzChoice choice(input, 4);
    ByteReader in(choice.rest);
    Gr2RegionStops stops{};
    std::uint32_t stop = 0;
    for (std::uint32_t& region : stops)
        region = stop += in.Read<std::uint16_t>();
    if (!in.Ok())
        return;
    const ByteView stored = choice.rest.subspan(kHeader);
    const auto format = choice.choice & 2 ? Gr2SectionFormat::RangeLz : Gr2SectionFormat::ArithmeticLz;
    const auto memory =
        Gr2DecompressSection(format, choice.choice & 1, ByteBuffer(stored.begin(), stored.end()), stops);
    FuzzCheck(!memory || memory->size() == stops[2], "a decompressed section is as long as its last stop");
}
