#include "engine/gr2/Gr2Compression.h"

#include "engine/gr2/Gr2Log.h"
#include "engine/gr2/Gr2Lz.h"

#include <algorithm>

std::optional<ByteBuffer> Gr2DecompressSection(Gr2SectionFormat format, bool isByteReversed, ByteBuffer stored,
                                               const Gr2RegionStops& stops)
{
    if (!std::ranges::is_sorted(stops) || stops.back() > Gr2Tree::kMaxSize)
        return std::nullopt;

    switch (format) {
    case Gr2SectionFormat::Stored:
        if (stored.size() != stops.back())
            return std::nullopt;
        return stored;
    case Gr2SectionFormat::ArithmeticLz:
        if (isByteReversed)
            Gr2ReverseUnits(stored, 4);
        return gr2lz::DecodeArithmetic(stored, stops);
    case Gr2SectionFormat::RangeLz:
        if (isByteReversed)
            Gr2ReverseUnits(std::span(stored).first(std::min(stored.size(), sizeof(gr2lz::Header))), 4);
        return gr2lz::DecodeRange(stored, stops);
    }
    Gr2Log("Unrecognized compression type %d", static_cast<int>(format));
    return std::nullopt;
}

std::optional<ByteBuffer> Gr2CompressSection(Gr2SectionFormat format, bool isByteReversed, ByteView memory,
                                             const Gr2RegionStops& stops)
{
    if (format == Gr2SectionFormat::Stored || memory.empty())
        return ByteBuffer(memory.begin(), memory.end());
    if (format != Gr2SectionFormat::RangeLz) {
        Gr2Log("Unrecognized compression type %d", static_cast<int>(format));
        return std::nullopt;
    }

    ByteBuffer stored = gr2lz::EncodeRange(memory, stops);
    if (isByteReversed)
        Gr2ReverseUnits(std::span(stored).first(sizeof(gr2lz::Header)), 4);
    return stored;
}
