#include "platform/os/VersionStamp.h"

#include <elf.h>

#include <cstddef>
#include <cstring>

namespace platform {
namespace {

using Bytes = std::span<const std::uint8_t>;

/// What every note of the project's begins with: its header and its owner's name.
constexpr VersionNote kNoteStart;

template <class Record>
std::optional<Record> RecordAt(Bytes bytes, std::uint64_t offset)
{
    if (offset > bytes.size() || bytes.size() - offset < sizeof(Record))
        return std::nullopt;
    Record record;
    std::memcpy(&record, bytes.data() + offset, sizeof record);
    return record;
}

/// A segment may hold notes of several alignments, so every word is tried in place of a walk from note to note.
std::optional<VersionStamp> FindInSegment(Bytes executable, const Elf64_Phdr& segment)
{
    for (std::uint64_t offset = 0; offset < segment.p_filesz; offset += sizeof(Elf64_Word)) {
        const auto note = RecordAt<VersionNote>(executable, segment.p_offset + offset);
        if (!note)
            break;
        if (std::memcmp(&*note, &kNoteStart, offsetof(VersionNote, stamp)) == 0)
            return note->stamp;
    }
    return std::nullopt;
}

} // namespace

std::optional<VersionStamp> FindVersionStamp(Bytes executable)
{
    const auto header = RecordAt<Elf64_Ehdr>(executable, 0);
    if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64)
        return std::nullopt;

    for (std::uint64_t i = 0; i < header->e_phnum; ++i) {
        const auto segment = RecordAt<Elf64_Phdr>(executable, header->e_phoff + i * sizeof(Elf64_Phdr));
        if (!segment || segment->p_type != PT_NOTE)
            continue;
        if (const auto stamp = FindInSegment(executable, *segment))
            return stamp;
    }
    return std::nullopt;
}

} // namespace platform
