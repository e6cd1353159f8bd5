#include "platform/text/Characters.h"

#include <unicode/uchar.h>

namespace platform {

DirectionClass DirectionClassOf(char16_t character)
{
    switch (u_charDirection(character)) {
    case U_LEFT_TO_RIGHT: return DirectionClass::LeftToRight;
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC: return DirectionClass::RightToLeft;
    case U_EUROPEAN_NUMBER: return DirectionClass::EuropeanNumber;
    case U_EUROPEAN_NUMBER_SEPARATOR: return DirectionClass::EuropeanSeparator;
    case U_EUROPEAN_NUMBER_TERMINATOR: return DirectionClass::EuropeanTerminator;
    case U_ARABIC_NUMBER: return DirectionClass::ArabicNumber;
    case U_COMMON_NUMBER_SEPARATOR: return DirectionClass::CommonSeparator;
    case U_BLOCK_SEPARATOR: return DirectionClass::BlockSeparator;
    case U_SEGMENT_SEPARATOR: return DirectionClass::SegmentSeparator;
    case U_WHITE_SPACE_NEUTRAL: return DirectionClass::WhiteSpace;
    case U_OTHER_NEUTRAL: return DirectionClass::OtherNeutral;
    default: return DirectionClass::NotApplicable;
    }
}

bool IsLetter(char16_t character)
{
    return u_isalpha(character);
}

bool IsDigit(char16_t character)
{
    return u_isdigit(character);
}

bool IsSpace(char16_t character)
{
    return u_isUWhiteSpace(character);
}

char16_t ToLower(char16_t character)
{
    return static_cast<char16_t>(u_tolower(character));
}

char16_t ToUpper(char16_t character)
{
    return static_cast<char16_t>(u_toupper(character));
}

std::u16string ToLower(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& character : lower)
        character = ToLower(character);
    return lower;
}

std::u16string ToUpper(std::u16string_view text)
{
    std::u16string upper(text);
    for (char16_t& character : upper)
        character = ToUpper(character);
    return upper;
}

} // namespace platform
