#include "gamedata/database/NameRules.h"

#include "gamedata/database/Countries.h"
#include "util/TextConversion.h"

#include <gtest/gtest.h>

namespace {

using namespace country;

TEST(NameRules, GoByCountry)
{
    using enum NameCheck;
    const struct {
        int country;
        std::string name;
        NameCheck result;
        std::string normalised = "untouched";
    } cases[] = {
        {kENUS, "  anna  ", Accepted, "Anna"},
        {kDE, "ÖRJAN SMITH", Accepted, "Örjan smith"},
        {kFR, "ŸVES", Accepted, "Ÿves"},
        {kENUS, "", TooShort},
        {kENUS, "an1", TooShort},
        {kENUS, std::string(24, 'a'), Accepted, "A" + std::string(23, 'a')},
        {kENUS, std::string(25, 'a'), TooLong},
        {kENUS, "anna" + std::string(508, ' '), TooLong},
        {kENUS, "anna1", BadCharacter},
        {kENUS, "anna' ", BadEnding},
        {kENUS, "   ", BadEnding},
        {kTW, "小明", Accepted, "小明"},
        {kCN, "1aBC", Accepted, "1aBC"},
        {kTW, "明1", TooShort},
        {kTW, "一二三四五六七八九", TooLong},
        {kTW, "a^bc", BadCharacter},
        {kJP, "A", Accepted, "A"},
        {kJP, "さくらＺ", Accepted, "さくらＺ"},
        {kJP, "さ［", BadCharacter},
        {kKR, "1가", BadCharacter},
        {kKR, "가1", Accepted, "가1"},
        {kTR, "GMtest", Forbidden},
        {kTR, "ışık", Accepted, "ışık"},
        {kSA, "gmtest", Accepted, "Gmtest"},
        {kVN, "đươc", Accepted, "Đươc"},
        {kVN, "café", BadCharacter},
        {kSG, " anna", BadCharacter},
        {kTH, "กกกกกกกกกก", Accepted, "กกกกกกกกกก"},
        {kTH, "กกกกกกกกกกก", TooLong},
        {kAE, "عل", Accepted, "عل"},
        {kRU, "ИВАН", Accepted, "иван"},
        {kPL, "o'hara", Accepted, "O'hara"},
        {kBR, "'hara", BadCharacter},
        {kPT, "ab×cd", BadCharacter},
        {kUnrestricted, "X", Accepted, "x"},
        {kUnrestricted, "a b", BadCharacter},
    };
    for (const auto& c : cases) {
        std::u16string normalised = u"untouched";
        EXPECT_EQ(CheckRightfulName(c.name, c.country, normalised), c.result) << c.name;
        EXPECT_EQ(WideToUtf8String(normalised), c.normalised);
    }
}

} // namespace
