#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

/// The project's version, which every program that links this library carries in an ELF note.
struct VersionStamp {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t build = 0;
    std::uint16_t revision = 0;
};

/// The ELF note that holds the stamp: a note header, its owner's name padded to a word, and the stamp.
struct VersionNote {
    std::uint32_t nameSize = sizeof "Corthwyne";
    std::uint32_t stampSize = sizeof(VersionStamp);
    std::uint32_t type = 1; // NT_VERSION
    char owner[12] = "Corthwyne";
    VersionStamp stamp;
};

/// Looks for the note in the bytes of an executable file.
std::optional<VersionStamp> FindVersionStamp(std::span<const std::uint8_t> executable);

} // namespace platform
