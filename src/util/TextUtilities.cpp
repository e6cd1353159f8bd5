#include "util/TextUtilities.h"

#include "engine/core/Numeric.h"
#include "platform/text/Ascii.h"

#include <algorithm>
#include <cstdint>

std::string JoinPath(std::string_view folder, std::string_view name)
{
    std::string path(platform::TrimRight(folder, " \t"));
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    return path += name;
}

std::string EscapeForAddress(std::string_view text)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : text) {
        if (platform::IsAsciiLetter(c) || platform::IsAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            escaped += c;
            continue;
        }
        const auto byte = static_cast<std::uint8_t>(c);
        escaped += {'%', kDigits[byte >> 4], kDigits[byte & 0xF]};
    }
    return escaped;
}

std::string IntToString(int value)
{
    return std::to_string(value);
}

void CopyTextBounded(std::span<char> field, std::string_view text)
{
    if (field.empty())
        return;
    text = text.substr(0, std::min(text.find('\0'), field.size() - 1));
    std::fill(std::copy(text.begin(), text.end(), field.begin()), field.end(), '\0');
}

int DayCountToUnixTime(float days)
{
    constexpr double kDaysFrom1900To1970 = 25567;
    constexpr double kSecondsPerDay = 86400;
    return days < kDaysFrom1900To1970 ? 0 : FloatToInt((days - kDaysFrom1900To1970) * kSecondsPerDay);
}

std::string StringReplaceAll(std::string_view text, std::string_view token, std::string_view replacement)
{
    std::string result(text);
    const bool shrinks = replacement.size() < token.size();
    for (std::size_t at = 0; !token.empty() && (at = result.find(token, at)) != std::string::npos;) {
        result.replace(at, token.size(), replacement);
        at = shrinks ? at - std::min(at, token.size() - 1) : at + replacement.size();
    }
    return result;
}

std::string StringReplaceInt(std::string_view text, std::string_view token, int value)
{
    return StringReplaceAll(text, token, IntToString(value));
}

int LetterUnitLength(std::string_view text)
{
    if (!text.empty() && platform::IsAsciiLetter(text[0]))
        return 1;
    if (text.size() < 2)
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    const auto trail = static_cast<unsigned char>(text[1]);
    const bool isLetter = (lead == 0xE3 && trail >= 0x80 && trail <= 0xBF && trail != 0x97 && trail != 0xB7) ||
                          (lead == 0xE5 && trail == 0xB8);
    return isLetter ? 2 : 0;
}

int NextTokenLength(std::string_view text, int count)
{
    const int limit = static_cast<int>(std::min<std::ptrdiff_t>(count, std::ssize(text)));
    const bool inLetters = LetterUnitLength(text) > 0;
    int length = 0;
    while (length < limit) {
        const int unit = LetterUnitLength(text.substr(length));
        if ((unit > 0) != inLetters)
            break;
        length += std::max(unit, 1);
    }
    return length;
}
