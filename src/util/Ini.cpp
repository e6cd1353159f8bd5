#include "util/Ini.h"

#include "engine/core/ByteReader.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Ascii.h"
#include "platform/text/Numbers.h"
#include "platform/text/Unicode.h"
#include "util/Format.h"
#include "util/ProfileText.h"
#include "util/TextUtilities.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

constexpr std::size_t kMaxNumberSize = 64;

ProfileText ReadOrEmpty(std::string_view path)
{
    return ProfileText(AsText(platform::ReadWholeFile(path).value_or(ByteBuffer{})));
}

int SupportedBase(int base)
{
    return base == 2 || base == 8 || base == 16 ? base : 10;
}

} // namespace

std::string CIni::GetString(std::string_view section, std::string_view key, std::string_view defaultText) const
{
    return ReadOrEmpty(m_pathName).GetValue(section, key).value_or(std::string(defaultText));
}

int CIni::GetString(std::string_view section, std::string_view key, std::span<char> destination,
                    std::string_view defaultText) const
{
    const std::string value = GetString(section, key, defaultText);
    if (destination.empty())
        return static_cast<int>(value.size());
    const std::string_view fitting = platform::Utf8Prefix(value, destination.size() - 1);
    CopyTextBounded(destination, fitting);
    return static_cast<int>(fitting.size());
}

std::uint32_t CIni::GetUInt(std::string_view section, std::string_view key, std::uint32_t defaultValue, int base) const
{
    const std::string text = GetNumberText(section, key);
    return text.empty() ? defaultValue : platform::ParseUnsigned(text, SupportedBase(base));
}

std::int32_t CIni::GetInt(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    return static_cast<std::int32_t>(GetUInt(section, key, static_cast<std::uint32_t>(defaultValue)));
}

double CIni::GetDouble(std::string_view section, std::string_view key, double defaultValue) const
{
    const std::string text = GetNumberText(section, key);
    return text.empty() ? defaultValue : platform::ParseDouble(text);
}

bool CIni::GetBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    const std::string text = GetNumberText(section, key);
    if (text.empty())
        return defaultValue;
    return platform::EqualsIgnoreCase(text, "true") || platform::EqualsIgnoreCase(text, "yes") ||
           platform::ParseInt(text) != 0;
}

bool CIni::WriteString(std::string_view section, std::string_view key, std::string_view value) const
{
    if (m_pathName.empty() || section.empty() || key.empty())
        return false;
    const auto bytes = platform::ReadWholeFile(m_pathName);
    if (!bytes && platform::FileExists(m_pathName))
        return false;

    const std::string_view before = bytes ? AsText(*bytes) : std::string_view();
    ProfileText profile(before);
    profile.SetValue(section, key, value);
    const std::string after = profile.ToFileBytes();
    // Settings are saved key by key, and most of them have not changed.
    return after == before || platform::ReplaceFile(m_pathName, after);
}

bool CIni::WriteUInt(std::string_view section, std::string_view key, std::uint32_t value, int base) const
{
    if (SupportedBase(base) == 10)
        return WriteString(section, key, IntToString(static_cast<std::int32_t>(value)));
    std::array<char, kMaxNumberSize> digits;
    const char* end = std::to_chars(digits.begin(), digits.end(), value, base).ptr;
    return WriteString(section, key, platform::AsciiUpper({digits.data(), end}));
}

bool CIni::WriteDouble(std::string_view section, std::string_view key, double value, int precision) const
{
    const std::string text = precision > 0 ? FormatText("%.*f", precision, value) : FormatText("%f", value);
    return WriteString(section, key, text.substr(0, kMaxNumberSize));
}

bool CIni::WriteBool(std::string_view section, std::string_view key, bool value) const
{
    return WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> CIni::GetSectionNames() const
{
    return ReadOrEmpty(m_pathName).GetSectionNames();
}

bool CIni::IsSectionExist(std::string_view name) const
{
    return std::ranges::any_of(
        GetSectionNames(), [name](const std::string& section) { return platform::EqualsIgnoreCase(section, name); });
}

std::string CIni::GetNumberText(std::string_view section, std::string_view key) const
{
    return GetString(section, key).substr(0, kMaxNumberSize);
}
