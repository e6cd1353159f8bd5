#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What Unicode says of single UTF-16 units. Nothing here depends on the locale.

namespace platform {

/// How a character takes part in bidirectional text.
enum class DirectionClass : std::uint8_t {
    NotApplicable = 0, ///< Control characters, combining marks and embedding codes.
    LeftToRight = 1,
    RightToLeft = 2, ///< Hebrew and Arabic letters alike.
    EuropeanNumber = 3,
    EuropeanSeparator = 4,
    EuropeanTerminator = 5,
    ArabicNumber = 6,
    CommonSeparator = 7,
    BlockSeparator = 8,
    SegmentSeparator = 9,
    WhiteSpace = 10,
    OtherNeutral = 11,
};

DirectionClass DirectionClassOf(char16_t character);

bool IsLetter(char16_t character);
bool IsDigit(char16_t character);
bool IsSpace(char16_t character);

/// One character for one, so that positions in a text keep their meaning.
char16_t ToLower(char16_t character);
char16_t ToUpper(char16_t character);
std::u16string ToLower(std::u16string_view text);
std::u16string ToUpper(std::u16string_view text);

} // namespace platform
