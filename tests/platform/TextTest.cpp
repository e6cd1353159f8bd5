#include "platform/text/Ascii.h"
#include "platform/text/Characters.h"
#include "platform/text/CodePage.h"
#include "platform/text/Numbers.h"
#include "platform/text/Unicode.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

TEST(Ascii, CaseCoversOnlyTheLatinLetters)
{
    EXPECT_EQ(AsciiLower("Mesh\\É_Z["), "mesh\\É_z[");
    EXPECT_EQ(AsciiUpper("`az{é"), "`AZ{é");
    EXPECT_TRUE(EndsWithIgnoreCase("tree.DDS", ".dds"));
    EXPECT_FALSE(EndsWithIgnoreCase("ds", ".dds"));
    EXPECT_FALSE(StartsWithIgnoreCase("fd", "FDB"));
    EXPECT_LT(CompareIgnoreCase("a_", "AB"), 0);
    EXPECT_LT(CompareIgnoreCase("ab", "ABC"), 0);
    EXPECT_GT(CompareIgnoreCase("é", "z"), 0);
    EXPECT_EQ(Trim(" \t a b\r\n"), "a b");
    EXPECT_EQ(Trim("  "), "");
}

TEST(Unicode, ConvertsCharactersOfEveryLength)
{
    const std::string narrow = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    const std::u16string wide = {0x61, 0xE9, 0x4E2D, 0xD83D, 0xDE00};
    EXPECT_TRUE(IsValidUtf8(narrow));
    EXPECT_EQ(Utf8ToUtf16(narrow), wide);
    EXPECT_EQ(Utf16ToUtf8(wide), narrow);

    const std::size_t wholeCharacters[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 10};
    for (std::size_t limit = 0; limit < std::size(wholeCharacters); ++limit)
        EXPECT_EQ(Utf8Prefix(narrow, limit).size(), wholeCharacters[limit]) << limit;
}

TEST(Unicode, ReplacesWhatIsMalformed)
{
    for (const char* text : {"\x80", "\xC0\xAF", "\xE4\xB8", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(IsValidUtf8(text));
    EXPECT_EQ(Utf8ToUtf16("a\xE4\xB8z\xFF"), u"a\uFFFDz\uFFFD");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD83D, u'x', 0xDE00}), "\uFFFDx\uFFFD");
}

TEST(CodePage, ConvertsBothWays)
{
    const std::tuple<CodePage, std::string, std::u16string> cases[] = {
        {CodePage::Big5, "\xA5\xBC\xB9\xEA\xB0\xB5", u"未實做"},
        {CodePage::Gbk, "\xD6\xD0x", u"中x"},
        {CodePage::ShiftJis, "\x82\xA0", u"あ"},
        {CodePage::Korean, "\xB0\xA1", u"가"},
        {CodePage::Western, "\x80\xE9", u"€é"},
        {CodePage::Western, "", u""},
        {kNarrowCodePage, "é", u"é"},
    };
    for (const auto& [codePage, narrow, wide] : cases) {
        EXPECT_EQ(DecodeText(narrow, codePage), wide);
        EXPECT_EQ(EncodeText(wide, codePage), narrow);
    }
    EXPECT_EQ(EncodeText(u"a中", CodePage::Western), "a?");
}

TEST(Characters, KnowsDirectionAndCase)
{
    const std::u16string_view oneOfEachClass = u"\u0301a\u05D01+$\u0661,\n\t (";
    for (std::size_t i = 0; i < oneOfEachClass.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(DirectionClassOf(oneOfEachClass[i])), i);
    EXPECT_EQ(DirectionClassOf(u'\u0627'), DirectionClass::RightToLeft);
    EXPECT_EQ(ToUpper(u"éяß1"), u"ÉЯß1");
    EXPECT_EQ(ToLower(u"ÉЯI"), u"éяi");
}

TEST(Numbers, ReadsIntegersLeniently)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"", 0},    {"x1", 0},   {" \t+12abc", 12},         {"-7.9", -7},
        {"--1", 0}, {"010", 10}, {"2147483648", INT32_MAX}, {"-99999999999999999999999", INT32_MIN},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseInt(text), value) << text;

    std::size_t used = 0;
    EXPECT_EQ(ParseUnsigned(" 0xFFffFF00,", 16, &used), 0xFFFFFF00u);
    EXPECT_EQ(used, 11u);
    EXPECT_EQ(ParseInt(" -", 10, &used), 0);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(ParseUnsigned("-2"), 0xFFFFFFFEu);
    EXPECT_EQ(ParseUnsigned("4294967296"), 0xFFFFFFFFu);
    EXPECT_EQ(ParseInt("017", 0), 15);
    EXPECT_EQ(ParseInt64("-9223372036854775808"), INT64_MIN);
}

TEST(Numbers, ReadsDecimalFractionsOnly)
{
    const std::pair<const char*, double> cases[] = {
        {" +1.5f", 1.5}, {"-.25e2", -25},       {"3,5", 3}, {"1e", 1}, {"nan", 0}, {"-inf", 0}, {"0x10", 0},
        {"1e-999", 0},   {"-1e999", -HUGE_VAL},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseDouble(text), value) << text;
    EXPECT_EQ(ParseDouble(u"12.5 gold"), 12.5);
}
