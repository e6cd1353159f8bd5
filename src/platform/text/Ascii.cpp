#include "platform/text/Ascii.h"

#include <algorithm>

namespace platform {

std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = AsciiLower(c);
    return lower;
}

std::string AsciiUpper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = AsciiUpper(c);
    return upper;
}

int CompareIgnoreCase(std::string_view left, std::string_view right)
{
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int difference =
            static_cast<unsigned char>(AsciiLower(left[i])) - static_cast<unsigned char>(AsciiLower(right[i]));
        if (difference != 0)
            return difference;
    }
    return (left.size() > common) - (right.size() > common);
}

bool EqualsIgnoreCase(std::string_view left, std::string_view right)
{
    return left.size() == right.size() && CompareIgnoreCase(left, right) == 0;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix)
{
    return EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string_view TrimLeft(std::string_view text, std::string_view unwanted)
{
    return text.substr(std::min(text.find_first_not_of(unwanted), text.size()));
}

std::string_view TrimRight(std::string_view text, std::string_view unwanted)
{
    const std::size_t last = text.find_last_not_of(unwanted);
    return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string_view Trim(std::string_view text, std::string_view unwanted)
{
    return TrimRight(TrimLeft(text, unwanted), unwanted);
}

} // namespace platform
