#pragma once

#include <string>
#include <string_view>

// Letter case and blanks for names, keys and paths. Only A to Z have a case here, whatever the locale, and the
// bytes of other characters pass unchanged.

namespace platform {

constexpr bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

/// Below, equal to or above zero, comparing the lower-case forms as unsigned bytes.
int CompareIgnoreCase(std::string_view left, std::string_view right);
bool EqualsIgnoreCase(std::string_view left, std::string_view right);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);

/// The order of a map whose keys ignore case.
struct LessIgnoreCase {
    using is_transparent = void;
    bool operator()(std::string_view left, std::string_view right) const { return CompareIgnoreCase(left, right) < 0; }
};

inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string_view TrimLeft(std::string_view text, std::string_view unwanted = kWhiteSpace);
std::string_view TrimRight(std::string_view text, std::string_view unwanted = kWhiteSpace);
std::string_view Trim(std::string_view text, std::string_view unwanted = kWhiteSpace);

} // namespace platform
