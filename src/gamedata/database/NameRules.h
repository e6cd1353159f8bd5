#pragma once

#include <string>
#include <string_view>

/// Scripts get these numbers.
enum class NameCheck : int {
    Accepted = 0,
    TooShort = 1,
    TooLong = 2,
    BadCharacter = 3,
    Forbidden = 4,
    BadEnding = 6, ///< It ends with a quote, or is nothing but spaces.
};

/// Checks a name that a player has chosen against the rules of a country. Only when it is accepted, `normalised`
/// receives it in that country's letter case.
NameCheck CheckRightfulName(std::string_view name, int countryId, std::u16string& normalised);

/// Changes only letters that have one partner in the other case, of the scripts in which names are written.
char16_t ToUpperChar(char16_t character);

/// Removes U+0020 from both ends.
void TrimWideSpaces(std::u16string& text);
