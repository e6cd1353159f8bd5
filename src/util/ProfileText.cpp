#include "util/ProfileText.h"

#include "engine/core/ByteReader.h"
#include "platform/text/Ascii.h"
#include "platform/text/Unicode.h"

using platform::EqualsIgnoreCase;
using platform::Trim;

namespace {

constexpr std::string_view kUtf16ByteOrderMark = "\xFF\xFE";

std::string NarrowFromUtf16Bytes(std::string_view bytes)
{
    const auto units = ByteReader(AsBytes(bytes)).Array<char16_t>(std::ssize(bytes) / 2);
    return platform::Utf16ToUtf8({units.data(), units.size()});
}

std::optional<std::string_view> SectionOf(std::string_view line)
{
    line = Trim(line);
    if (!line.starts_with('['))
        return std::nullopt;
    line.remove_prefix(1);
    return Trim(line.substr(0, line.find(']')));
}

std::optional<std::string_view> KeyOf(std::string_view line)
{
    line = Trim(line);
    const std::size_t equals = line.find('=');
    if (line.starts_with(';') || equals == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(0, equals));
}

std::string_view ValueOf(std::string_view line)
{
    const std::string_view value = Trim(line.substr(line.find('=') + 1));
    const bool quoted = value.size() >= 2 && value.front() == value.back() && (value[0] == '"' || value[0] == '\'');
    return quoted ? value.substr(1, value.size() - 2) : value;
}

std::string FirstLine(std::string_view text)
{
    return std::string(text.substr(0, text.find_first_of("\r\n")));
}

} // namespace

ProfileText::ProfileText(std::string_view fileBytes)
{
    for (const std::string_view mark : {kUtf16ByteOrderMark, platform::kUtf8ByteOrderMark}) {
        if (fileBytes.starts_with(mark))
            m_byteOrderMark = mark;
    }
    fileBytes.remove_prefix(m_byteOrderMark.size());
    const std::string narrow =
        m_byteOrderMark == kUtf16ByteOrderMark ? NarrowFromUtf16Bytes(fileBytes) : std::string(fileBytes);

    if (narrow.find('\n') != std::string::npos && narrow.find('\r') == std::string::npos)
        m_lineEnd = "\n";
    for (std::string_view rest = narrow; !rest.empty();) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        m_lines.emplace_back(platform::TrimRight(line, "\r"));
        rest.remove_prefix(std::min(line.size() + 1, rest.size()));
    }
}

std::optional<std::string> ProfileText::GetValue(std::string_view section, std::string_view key) const
{
    const Place place = Find(section, key);
    if (!place.hasKey)
        return std::nullopt;
    return std::string(ValueOf(m_lines[place.line]));
}

void ProfileText::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    const Place place = Find(section, key);
    if (place.hasKey) {
        std::string& line = m_lines[place.line];
        line = line.substr(0, line.find('=') + 1) + FirstLine(value);
        return;
    }
    const auto inserted = m_lines.insert(m_lines.begin() + place.line, FirstLine(Trim(key)) + '=' + FirstLine(value));
    if (!place.hasSection)
        m_lines.insert(inserted, '[' + FirstLine(Trim(section)) + ']');
}

std::vector<std::string> ProfileText::GetSectionNames() const
{
    std::vector<std::string> names;
    for (const std::string& line : m_lines) {
        if (const auto name = SectionOf(line))
            names.emplace_back(*name);
    }
    return names;
}

std::string ProfileText::ToFileBytes() const
{
    std::string narrow;
    for (const std::string& line : m_lines)
        narrow.append(line).append(m_lineEnd);

    std::string bytes(m_byteOrderMark);
    if (m_byteOrderMark != kUtf16ByteOrderMark)
        return bytes += narrow;
    for (const char16_t unit : platform::Utf8ToUtf16(narrow))
        bytes += AsText(BytesOf(unit));
    return bytes;
}

ProfileText::Place ProfileText::Find(std::string_view section, std::string_view key) const
{
    Place place{.line = m_lines.size()};
    for (std::size_t line = 0; line < m_lines.size(); ++line) {
        if (const auto name = SectionOf(m_lines[line])) {
            if (place.hasSection)
                break;
            if (EqualsIgnoreCase(*name, Trim(section)))
                place = {.line = line + 1, .hasSection = true};
        } else if (const auto lineKey = KeyOf(m_lines[line]); lineKey && place.hasSection) {
            if (EqualsIgnoreCase(*lineKey, Trim(key)))
                return {.line = line, .hasSection = true, .hasKey = true};
            place.line = line + 1;
        }
    }
    return place;
}
