#include "gamedata/database/NameRules.h"

#include "gamedata/database/Countries.h"
#include "platform/text/Characters.h"
#include "util/TextConversion.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

using namespace country;

constexpr std::size_t kMaxConvertedLength = 511;
constexpr int kRefused = 0;

/// In lower case. There are none at present.
constexpr std::array<std::u16string_view, 0> kReservedNames{};

struct Range {
    constexpr Range(char16_t only) : first(only), last(only) {}
    constexpr Range(char16_t from, char16_t to) : first(from), last(to) {}

    char16_t first;
    char16_t last;
};

constexpr Range kDigits{u'0', u'9'};
constexpr Range kSmallLetters{u'a', u'z'};
constexpr Range kLatin1Letters{0x00C0, 0x00FF};
constexpr Range kCapitalYWithDiaeresis{0x0178};

bool IsIn(char16_t character, std::initializer_list<Range> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const Range& range) { return character >= range.first && character <= range.last; });
}

bool IsOneOf(int countryId, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), countryId) != ids.end();
}

/// Whether two characters are one letter in its two cases, and of a script whose case we change.
bool IsCasePair(char16_t lower, char16_t upper)
{
    const auto hasCase = [](char16_t character) {
        return IsIn(character, {{0x0000, 0x024F},   // Latin
                                {0x0370, 0x058F},   // Greek, Cyrillic, Armenian
                                {0x10A0, 0x10FF},   // Georgian
                                {0x1E00, 0x1FFF},   // more Latin and Greek
                                {0x24B6, 0x24E9},   // circled
                                {0x2D00, 0x2D2F},   // small Georgian
                                {0xFF21, 0xFF5A}}); // full-width
    };
    return hasCase(lower) && hasCase(upper) && platform::ToUpper(lower) == upper && platform::ToLower(upper) == lower;
}

std::u16string Lowered(std::u16string text)
{
    for (char16_t& character : text) {
        if (const char16_t lower = platform::ToLower(character); IsCasePair(lower, character))
            character = lower;
    }
    return text;
}

int JapaneseWeight(char16_t character)
{
    const bool allowed = IsIn(character, {{0x0800, 0x9FA5},
                                          {0xFF66, 0xFF9F},
                                          {0xFF11, 0xFF5E},
                                          {0xFF08, 0xFF0B},
                                          {0xFF03, 0xFF06},
                                          0xFFE5,
                                          0xFF0D,
                                          0xFF01,
                                          0x03C6});
    return allowed && !IsIn(character, {0x3000, {0xFF3B, 0xFF3D}, 0xFF40}) ? 2 : kRefused;
}

/// What a character of a lower-case name adds to its length, or kRefused.
int WeightOf(char16_t character, bool isFirst, int countryId)
{
    const auto narrowIf = [&](std::initializer_list<Range> ranges) { return IsIn(character, ranges) ? 1 : kRefused; };
    const auto wideIf = [&](Range range) { return IsIn(character, {range}) ? 2 : kRefused; };

    if (IsIn(character, {kSmallLetters}))
        return 1;
    if (IsIn(character, {kDigits}))
        return IsOneOf(countryId, {kTW, kCN}) || (!isFirst && IsOneOf(countryId, {kJP, kKR, kTH})) ? 1 : kRefused;
    switch (countryId) {
    case kTW:
    case kCN: return wideIf({0x4E00, 0x9FA5});
    case kJP: return JapaneseWeight(character);
    case kKR: return wideIf({0xAC00, 0xD7AF});
    case kTH: return wideIf({0x0E00, 0x0E7F});
    case kAE: return wideIf({0x0600, 0x06FF});
    case kTR:
    case kSA: return narrowIf({kLatin1Letters, {0x011E, 0x011F}, {0x0130, 0x0131}, {0x015E, 0x015F}});
    case kVN: return narrowIf({0x00E2, 0x00EA, 0x00F4, 0x0103, 0x0111, 0x01A1, 0x01B0});
    case kSG:
    case kPH: return kRefused;
    default:
        if (character == u'\'')
            return isFirst ? kRefused : 1;
        return IsIn(character, {u'×', u'÷'}) ? kRefused : narrowIf({kLatin1Letters, kCapitalYWithDiaeresis});
    }
}

NameCheck CheckLength(std::size_t length, std::size_t least, std::size_t most)
{
    return length < least ? NameCheck::TooShort : length > most ? NameCheck::TooLong : NameCheck::Accepted;
}

bool IsLatinCountry(int countryId)
{
    return IsOneOf(countryId, {kENUS, kDE, kENEU, kFR, kID, kES, kNL, kRO, kAUS, kIT});
}

bool IsKnownCountry(int countryId)
{
    return countryId >= kTW && countryId <= kIT;
}

bool KeepsEnteredCase(int countryId)
{
    return IsOneOf(countryId, {kTW, kCN, kJP, kKR, kTH});
}

NameCheck CheckLatinName(std::u16string_view name)
{
    if (const NameCheck length = CheckLength(name.size(), 4, 24); length != NameCheck::Accepted)
        return length;
    for (const char16_t character : name) {
        if (!IsIn(character, {kSmallLetters, u' ', kLatin1Letters, kCapitalYWithDiaeresis}))
            return NameCheck::BadCharacter;
    }
    return NameCheck::Accepted;
}

NameCheck CheckOtherName(std::u16string_view name, int countryId)
{
    for (const char16_t character : name) {
        if (character < 0x80 && !IsIn(character, {kDigits, kSmallLetters, u'\'', u'`', u'^'}))
            return NameCheck::BadCharacter;
    }
    if (countryId == kRU || !IsKnownCountry(countryId))
        return NameCheck::Accepted;

    std::size_t length = 0;
    for (const char16_t character : name) {
        const int weight = WeightOf(character, length == 0, countryId);
        if (weight == kRefused)
            return NameCheck::BadCharacter;
        length += weight;
    }
    return CheckLength(length, IsOneOf(countryId, {kJP, kKR}) ? 1 : 4, countryId == kTH ? 20 : 16);
}

bool IsForbidden(std::u16string_view name, int countryId)
{
    const auto contains = [&](std::u16string_view part) { return name.find(part) != name.npos; };
    if (countryId == kAE || !IsKnownCountry(countryId))
        return false;
    if (countryId == kTR && (contains(u"q7") || contains(u"z4") || contains(u"gm")))
        return true;
    return std::any_of(kReservedNames.begin(), kReservedNames.end(), [&](std::u16string_view reserved) {
        return KeepsEnteredCase(countryId) ? contains(reserved) : name == reserved;
    });
}

} // namespace

NameCheck CheckRightfulName(std::string_view name, int countryId, std::u16string& normalised)
{
    if (name.empty())
        return NameCheck::TooShort;
    std::u16string entered = Utf8ToWideString(name);
    if (entered.size() > kMaxConvertedLength)
        return NameCheck::TooLong;
    if (IsLatinCountry(countryId))
        TrimWideSpaces(entered);
    if (entered.empty() || IsIn(entered.back(), {u'"', u'\''}))
        return NameCheck::BadEnding;

    const std::u16string lowered = Lowered(entered);
    const NameCheck result = IsLatinCountry(countryId) ? CheckLatinName(lowered) : CheckOtherName(lowered, countryId);
    if (result != NameCheck::Accepted)
        return result;
    if (IsForbidden(lowered, countryId))
        return NameCheck::Forbidden;

    normalised = KeepsEnteredCase(countryId) ? entered : lowered;
    if (IsKnownCountry(countryId) && !KeepsEnteredCase(countryId) && countryId != kRU)
        normalised.front() = ToUpperChar(normalised.front());
    return NameCheck::Accepted;
}

char16_t ToUpperChar(char16_t character)
{
    const char16_t upper = platform::ToUpper(character);
    return IsCasePair(character, upper) ? upper : character;
}

void TrimWideSpaces(std::u16string& text)
{
    text.erase(text.find_last_not_of(u' ') + 1);
    text.erase(0, text.find_first_not_of(u' '));
}
