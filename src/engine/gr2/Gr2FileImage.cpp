#include "engine/gr2/Gr2FileImage.h"

#include "engine/gr2/Gr2Compression.h"
#include "engine/gr2/Gr2Stream.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kHeadersSize = sizeof(Gr2FileMagic) + sizeof(Gr2FileHeader);

std::size_t RoundUp(std::size_t size, std::size_t multiple)
{
    return (size + multiple - 1) / multiple * multiple;
}

template <class Record>
ByteBuffer Words(std::span<const Record> records, Gr2Platform platform)
{
    const auto* const first = reinterpret_cast<const std::uint8_t*>(records.data());
    ByteBuffer bytes(first, first + records.size_bytes());
    if (platform.bigEndian)
        Gr2ReverseUnits(bytes, 4);
    return bytes;
}

/// Bytes that follow the section table, and the field of that table which says where they are.
struct Block {
    ByteBuffer bytes;
    std::uint32_t* offset;
    int kind;
};

} // namespace

Gr2FileImage Gr2FileDraft::Flatten() const
{
    Gr2FileImage image{platform, header, {}};
    for (const Section& draft : sections) {
        Gr2FileImage::Section& section = image.sections.emplace_back();
        Gr2RegionStops stops{};
        for (int region = 0; region < kGr2RegionCount; ++region) {
            section.memory.insert(section.memory.end(), draft.regions[region].begin(), draft.regions[region].end());
            section.memory.resize(RoundUp(section.memory.size(), draft.alignment));
            stops[region] = static_cast<std::uint32_t>(section.memory.size());
        }
        section.header = {.format = draft.format,
                          .expandedSize = stops[kGr2ByteRegion],
                          .alignment = draft.alignment,
                          .first16Bit = stops[kGr2WordRegion],
                          .first8Bit = stops[kGr2HalfWordRegion]};
    }

    const auto reference = [&](Gr2Location at) {
        const Gr2RegionStops stops = image.sections[at.section].header.Stops();
        return Gr2Reference{at.section, at.offset + (at.region == kGr2WordRegion ? 0 : stops[at.region - 1])};
    };
    for (const auto& [from, to] : pointers) {
        Gr2FileImage::Section& section = image.sections[from.section];
        const std::uint32_t slot = reference(from).offset;
        if (slot + std::size_t{kGr2PointerSize} <= section.memory.size())
            std::fill_n(&section.memory[slot], kGr2PointerSize, 0);
        section.pointerFixups.push_back({slot, reference(to)});
        ++section.header.pointerFixupCount;
    }
    for (const auto& [first, type, count] : mixedObjects) {
        Gr2FileImage::Section& section = image.sections[first.section];
        section.marshallFixups.push_back({count, reference(first).offset, reference(type)});
        ++section.header.marshallFixupCount;
    }

    image.header.sectionCount = static_cast<std::uint32_t>(sections.size());
    image.header.rootType = reference(rootType);
    image.header.rootObject = reference(rootObject);
    return image;
}

bool Gr2WriteFileImage(const Gr2FileImage& image, const Gr2MagicValue& magic, Gr2BlockOrder order, Gr2Writer& writer)
{
    const Gr2Platform platform = image.platform;
    std::vector<Gr2SectionHeader> table(image.sections.size());
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Gr2FileImage::Section& section = image.sections[i];
        auto stored =
            Gr2CompressSection(section.header.format, platform.bigEndian, section.memory, section.header.Stops());
        if (!stored)
            return false;
        table[i] = section.header;
        table[i].dataSize = static_cast<std::uint32_t>(stored->size());
        blocks.push_back({Words<Gr2PointerFixup>(section.pointerFixups, platform), &table[i].pointerFixupOffset, 1});
        blocks.push_back({Words<Gr2MarshallFixup>(section.marshallFixups, platform), &table[i].marshallFixupOffset, 2});
        blocks.push_back({std::move(*stored), &table[i].dataOffset, 0});
    }
    if (order == Gr2BlockOrder::ByKind) {
        std::ranges::stable_sort(blocks, {}, &Block::kind);
        for (Block& block : blocks)
            block.bytes.resize(RoundUp(block.bytes.size(), 4));
    }

    const auto headerSize = static_cast<std::uint32_t>(kHeadersSize + table.size() * sizeof(Gr2SectionHeader));
    Gr2FileHeader header = image.header;
    header.sectionTableOffset = sizeof header;
    header.totalSize = headerSize;
    for (const Block& block : blocks) {
        *block.offset = header.totalSize;
        header.totalSize += static_cast<std::uint32_t>(block.bytes.size());
    }

    // The header holds the checksum of all that follows it, so it is written last.
    const auto start = static_cast<std::int64_t>(writer.Position());
    writer.Seek(kHeadersSize, Gr2Writer::Origin::Current);
    writer.BeginCrc();
    bool ok = writer.Write(Words<Gr2SectionHeader>(table, platform));
    for (const Block& block : blocks)
        ok = ok && writer.Write(block.bytes);
    header.crc = writer.EndCrc();

    const Gr2FileMagic magicBlock{magic, headerSize};
    writer.Seek(start, Gr2Writer::Origin::Start);
    ok = ok && writer.Write(Words<Gr2FileMagic>({&magicBlock, 1}, platform)) &&
         writer.Write(Words<Gr2FileHeader>({&header, 1}, platform));
    writer.Seek(start + header.totalSize, Gr2Writer::Origin::Start);
    return ok;
}
