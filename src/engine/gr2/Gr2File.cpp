#include "engine/gr2/Gr2File.h"

#include "engine/gr2/Gr2Compression.h"
#include "engine/gr2/Gr2Log.h"
#include "engine/gr2/Gr2PlatformConversion.h"
#include "engine/gr2/Gr2Stream.h"

#include <algorithm>

namespace {

std::optional<ByteBuffer> ReadWords(const Gr2Reader& reader, const Gr2File& file, std::uint64_t offset,
                                    std::uint64_t size)
{
    auto bytes = reader.ReadBlock(offset, size);
    if (bytes && file.isByteReversed)
        Gr2ReverseUnits(*bytes, 4);
    return bytes;
}

template <class Record>
std::optional<std::vector<Record>> ReadRecords(const Gr2Reader& reader, const Gr2File& file, std::uint32_t offset,
                                               std::uint32_t count)
{
    const auto bytes = ReadWords(reader, file, offset, std::uint64_t{count} * sizeof(Record));
    if (!bytes)
        return std::nullopt;
    return ByteReader(*bytes).Array<Record>(count);
}

bool CheckIndex(const Gr2File& file, int index)
{
    const bool ok = index >= 0 && index < std::ssize(file.sections);
    if (!ok)
        Gr2Log("SectionIndex %d is out of range [0, %d)", index, static_cast<int>(file.sections.size()));
    return ok;
}

bool Gr2ReadFileHeader(const Gr2Reader& reader, Gr2File& file)
{
    const auto magic = reader.ReadBlock(0, sizeof(Gr2FileMagic));
    if (!magic) {
        Gr2Log("Unable to read magic value");
        return false;
    }
    file.sourceMagic = ByteReader(*magic).Read<Gr2FileMagic>();

    const auto properties = Gr2ReadMagicProperties(file.sourceMagic);
    if (!properties) {
        const auto words = ByteReader(*magic).Read<std::array<std::uint32_t, 4>>();
        Gr2Log("Magic value (0x%x, 0x%x, 0x%x, 0x%x) doesn't match any known file format", words[0], words[1], words[2],
               words[3]);
        Gr2Log("File is not a Granny file");
        return false;
    }
    if (file.sourceMagic.headerFormat != 0) {
        Gr2Log("File has an unrecognized header format (%d)", static_cast<int>(file.sourceMagic.headerFormat));
        return false;
    }
    file.isByteReversed = properties->isByteReversed;

    // The size counts the magic block, yet that many bytes must follow it.
    const ByteBuffer bytes =
        ReadWords(reader, file, sizeof(Gr2FileMagic), properties->headerSize).value_or(ByteBuffer());
    ByteReader in(bytes);
    file.header = in.Read<Gr2FileHeader>();
    in.Seek(file.header.sectionTableOffset);
    for (const Gr2SectionHeader& header : in.Array<Gr2SectionHeader>(file.header.sectionCount))
        file.sections.push_back({header});
    if (!in.Ok())
        Gr2Log("Unable to read file header");
    return in.Ok();
}

std::optional<ByteBuffer> Gr2LoadSectionData(const Gr2Reader& reader, Gr2SectionHeader& header, bool isByteReversed)
{
    if (static_cast<std::int32_t>(header.alignment) <= 0) {
        Gr2Log("Alignment > 0 was not true");
        header.alignment = 4;
    }
    auto stored = reader.ReadBlock(header.dataOffset, header.dataSize);
    if (!stored)
        return std::nullopt;
    return Gr2DecompressSection(header.format, isByteReversed, std::move(*stored), header.Stops());
}

/// Whether the file's bytes have to be turned round on their way into its tree.
bool NeedsMarshalling(const Gr2File& file)
{
    return file.isByteReversed != file.tree.Platform().bigEndian;
}

} // namespace

Gr2Ptr Gr2File::Resolve(Gr2Reference reference) const
{
    if (reference.sectionIndex >= sections.size())
        return 0;
    const Section& section = sections[reference.sectionIndex];
    return section.memory != 0 && reference.offset <= section.header.expandedSize ? section.memory + reference.offset
                                                                                  : 0;
}

std::unique_ptr<Gr2File> ReadPartialFileFromReader(const Gr2Reader& reader)
{
    auto file = std::make_unique<Gr2File>();
    if (!Gr2ReadFileHeader(reader, *file))
        return nullptr;
    if (file->header.version != kGr2FileVersion) {
        Gr2Log("File is file format revision %d (current version is %d)", static_cast<int>(file->header.version),
               static_cast<int>(kGr2FileVersion));
    }
    return file;
}

bool Gr2ReadSection(const Gr2Reader& reader, Gr2File& file, int index)
{
    if (!CheckIndex(file, index))
        return false;
    Gr2File::Section& section = file.sections[index];
    if (section.memory != 0) {
        Gr2Log("Ignored request to read already populated file section %d", index);
        return true;
    }

    section.marshalled = !NeedsMarshalling(file);
    Gr2SectionHeader& header = section.header;
    if (header.expandedSize == 0)
        return true;

    if (auto memory = Gr2LoadSectionData(reader, header, file.isByteReversed)) {
        if (!section.marshalled) {
            const auto regions = std::span(*memory).first(header.first8Bit);
            Gr2ReverseUnits(regions.first(header.first16Bit), 4);
            Gr2ReverseUnits(regions.subspan(header.first16Bit), 2);
        }
        section.memory = file.tree.Append(*memory);
    }
    if (section.memory == 0)
        Gr2Log("Unable to read file section %d", index);
    return section.memory != 0;
}

std::optional<std::vector<Gr2PointerFixup>> Gr2ReadPointerFixups(const Gr2Reader& reader, const Gr2File& file,
                                                                 int index)
{
    if (!CheckIndex(file, index))
        return std::nullopt;
    const Gr2SectionHeader& header = file.sections[index].header;
    return ReadRecords<Gr2PointerFixup>(reader, file, header.pointerFixupOffset, header.pointerFixupCount);
}

bool Gr2FixupSection(std::span<const Gr2PointerFixup> fixups, int index, Gr2File& file)
{
    if (!CheckIndex(file, index))
        return false;
    const Gr2File::Section& section = file.sections[index];
    if (fixups.size() < section.header.pointerFixupCount) {
        Gr2Log("PointerFixupArray is not allowed to be 0");
        return false;
    }

    for (const Gr2PointerFixup& fixup : fixups) {
        const bool fromInside =
            section.memory != 0 && fixup.fromOffset + std::uint64_t{4} <= section.header.expandedSize;
        const bool toInside = fixup.to.sectionIndex < file.sections.size() &&
                              (file.sections[fixup.to.sectionIndex].memory == 0 || file.Resolve(fixup.to) != 0);
        if (!fromInside || !toInside) {
            Gr2Log("A pointer fixup of file section %d lies outside the file", index);
            return false;
        }
        file.tree.Link(section.memory + fixup.fromOffset, file.Resolve(fixup.to));
    }
    return true;
}

bool Gr2MarshallSection(Gr2File& file, const Gr2Reader& reader, int index, std::span<const Gr2PointerFixup> fixups)
{
    if (!CheckIndex(file, index))
        return false;
    Gr2File::Section& section = file.sections[index];
    const Gr2SectionHeader& header = section.header;
    if (std::exchange(section.marshalled, true) || header.marshallFixupCount == 0)
        return true;

    Gr2WalkLimit limit(file.tree);
    const auto marshall = [&](const Gr2MarshallFixup& record) {
        const Gr2Type* const type = file.tree.TypeAt(file.Resolve(record.type));
        const std::uint64_t size = std::uint64_t{record.count} * Gr2TypeSize(type);
        if (!type || section.memory == 0 || record.offset + size > header.expandedSize ||
            !limit.Charge(*type, record.count))
            return false;
        Gr2MarshallObjects(type, record.count, file.tree.Edit(section.memory + record.offset, size));
        return true;
    };
    const auto records =
        ReadRecords<Gr2MarshallFixup>(reader, file, header.marshallFixupOffset, header.marshallFixupCount);
    if (!records || !std::ranges::all_of(*records, marshall)) {
        Gr2Log("Unable to marshall file section %d", index);
        return false;
    }

    // The pointer slots of those objects have just been turned round with the rest.
    return Gr2FixupSection(fixups, index, file);
}

bool Gr2FreeSection(int index, Gr2File& file)
{
    if (!CheckIndex(file, index))
        return false;
    // The space stays part of the tree, so that the other sections keep their addresses.
    Gr2File::Section& section = file.sections[index];
    std::ranges::fill(file.tree.Edit(section.memory, section.header.expandedSize), 0);
    section = {section.header};
    return true;
}

bool Gr2ReadAllSections(const Gr2Reader& reader, Gr2File& file)
{
    const int count = static_cast<int>(file.sections.size());
    for (int i = 0; i < count; ++i) {
        if (!Gr2ReadSection(reader, file, i))
            return false;
    }

    std::vector<std::vector<Gr2PointerFixup>> fixups;
    for (int i = 0; i < count; ++i) {
        fixups.push_back(Gr2ReadPointerFixups(reader, file, i).value_or(std::vector<Gr2PointerFixup>()));
        if (!Gr2FixupSection(fixups[i], i, file))
            return false;
    }

    for (int i = 0; i < count; ++i) {
        if (!Gr2MarshallSection(file, reader, i, fixups[i]))
            return false;
    }
    return true;
}

std::unique_ptr<Gr2File> Gr2ReadFileFromReader(const Gr2Reader& reader)
{
    auto file = ReadPartialFileFromReader(reader);
    if (!file)
        return nullptr;

    const Gr2Platform source = *Gr2GetMagicProperties(file->sourceMagic.magicValue);
    if (source.pointerSize != kGr2PointerSize) {
        Gr2Log("Converting pointer size from %d to %d.  This is EXTREMELY SLOW!",
               static_cast<int>(8 * source.pointerSize), static_cast<int>(8 * kGr2PointerSize));
        return ReadRestOfFileFromReaderPointerSize(std::move(file), reader);
    }
    if (source.bigEndian)
        Gr2Log("Endian mismatch between current platform and source.  File will be endian marshalled.");
    return Gr2ReadAllSections(reader, *file) ? std::move(file) : nullptr;
}

std::unique_ptr<Gr2File> Gr2ReadFileFromMemory(ByteView bytes)
{
    return Gr2ReadFileFromReader(*Gr2CreateMemoryReader(bytes));
}

Gr2Variant Gr2GetRootTree(const Gr2File& file)
{
    return {file.tree, file.tree.TypeAt(file.Resolve(file.header.rootType)), file.Resolve(file.header.rootObject)};
}

int Gr2FindSectionOfPointer(const Gr2File& file, Gr2Ptr pointer)
{
    const auto found = std::ranges::find_if(file.sections, [&](const Gr2File::Section& section) {
        return section.memory != 0 && pointer >= section.memory &&
               pointer - section.memory < section.header.expandedSize;
    });
    return found != file.sections.end() ? static_cast<int>(found - file.sections.begin()) : -1;
}
