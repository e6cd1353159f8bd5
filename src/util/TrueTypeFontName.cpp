#include "util/TrueTypeFontName.h"

#include "platform/files/File.h"
#include "platform/text/Ascii.h"

#include <optional>

namespace {

constexpr std::uint32_t kTrueTypeVersion = 0x00010000;
constexpr std::uint16_t kFullNameId = 4;

std::uint16_t ReadBig16(ByteReader& in)
{
    return __builtin_bswap16(in.Read<std::uint16_t>());
}

std::uint32_t ReadBig32(ByteReader& in)
{
    return __builtin_bswap32(in.Read<std::uint32_t>());
}

std::optional<std::size_t> FindNameTable(ByteReader in)
{
    if (ReadBig32(in) != kTrueTypeVersion)
        return std::nullopt;
    const std::uint16_t tableCount = ReadBig16(in);
    in.Skip(3 * sizeof(std::uint16_t)); // hints for a binary search
    for (int i = 0; i < tableCount; ++i) {
        const std::string_view tag = in.FixedText(4);
        in.Skip(sizeof(std::uint32_t)); // checksum
        const std::uint32_t offset = ReadBig32(in);
        in.Skip(sizeof(std::uint32_t)); // length
        if (in.Ok() && platform::EqualsIgnoreCase(tag, "name"))
            return offset;
    }
    return std::nullopt;
}

/// A text that starts with a zero is taken for big-endian UTF-16 of Latin letters.
std::string NameFromRecord(std::string_view text)
{
    if (!text.starts_with('\0'))
        return std::string(text.substr(0, text.find('\0')));
    std::string name(text);
    std::erase(name, '\0');
    return name;
}

} // namespace

std::string ReadTrueTypeFontName(std::string_view path)
{
    return ParseTrueTypeFontName(platform::File(path, platform::OpenMode::Read).Map().Bytes());
}

std::string ParseTrueTypeFontName(ByteView file)
{
    ByteReader in(file);
    const auto table = FindNameTable(in);
    if (!table || !in.Seek(*table))
        return {};

    in.Skip(sizeof(std::uint16_t)); // format
    const std::uint16_t recordCount = ReadBig16(in);
    const std::size_t texts = *table + ReadBig16(in);
    for (int i = 0; i < recordCount; ++i) {
        in.Skip(3 * sizeof(std::uint16_t)); // platform, encoding and language
        const std::uint16_t nameId = ReadBig16(in);
        const std::uint16_t length = ReadBig16(in);
        const std::uint16_t offset = ReadBig16(in);
        ByteReader text(file);
        if (!in.Ok() || nameId != kFullNameId || !text.Seek(texts + offset))
            continue;
        if (std::string name = NameFromRecord(AsText(text.Bytes(length))); !name.empty())
            return name;
    }
    return {};
}
