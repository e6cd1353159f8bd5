#include "engine/core/ByteReader.h"
#include "support/Mutation.h"
#include "util/Format.h"
#include "util/TextConversion.h"
#include "util/TextUtilities.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

template <class Value>
void ExpectLikePrintf(std::initializer_list<const char*> formats, std::initializer_list<Value> values)
{
    for (const char* format : formats) {
        for (const Value value : values) {
            char expected[512];
            std::snprintf(expected, sizeof expected, format, value);
            EXPECT_EQ(FormatText(format, value), expected) << format;
        }
    }
}

} // namespace

TEST(FormatText, AgreesWithPrintfWhereTheTypesMatch)
{
    ExpectLikePrintf(
        {"%d", "%5i|", "%-5d|", "%05d", "%+d", "%.3d", "%08.3d", "%.0d", "%u", "%x", "%#06X", "%#o", "%%%d%%"},
        {0, 7, -42, INT32_MAX, INT32_MIN});
    ExpectLikePrintf({"%lld", "%llu", "%llx"}, {-1LL, 1LL << 40, static_cast<long long>(INT64_MIN)});
    ExpectLikePrintf({"%f", "%.0f", "%3.1f", "%+08.2f", "%-9.2f|", "%e", "%.2E", "%g", "%.3G"},
                     {0.0, -0.0, 2.5, -1234.5678, 1e-7, 1.7e308});
    ExpectLikePrintf({"%s", "%6s|", "%-6s|", "%.2s"}, {"", "abcd"});
    ExpectLikePrintf({"%c", "%3c"}, {'x'});
    EXPECT_EQ(FormatText("%*d|%.*f|%I64d", -4, 1, 1, 0.25f, std::int64_t{1} << 32), "1   |0.2|4294967296");
}

TEST(FormatText, MakesSenseOfAFormatThatDoesNotFit)
{
    EXPECT_EQ(FormatText("%s %s %s", 12, 2.5, 4000000000u), "12 2.5 4000000000");
    EXPECT_EQ(FormatText("%d %.1f %d", "name", 3, -2.9), "name 3.0 -2");
    EXPECT_EQ(FormatText("%s and %s, %*d", "one"), "one and %s, %*d");
    EXPECT_EQ(FormatText("%n %p 10% faster %s%", "ok"), "%n %p 10% faster ok%");
    EXPECT_EQ(FormatText("[%s]", static_cast<const char*>(nullptr)), "[]");
    EXPECT_EQ(FormatText("%.4s", "中文"), "中");
    EXPECT_EQ(FormatText("%2000000000d", 1).size(), 1024u);

    ForEachDamagedCopy(AsBytes("%s %-5d %999.999f %*x %c%%"), [](ByteView format) {
        EXPECT_LT(FormatText(AsText(format), "a", -1, 1e308, INT32_MIN, 5, 'c').size(), 10000u);
        EXPECT_LT(SimpleFormat(AsText(format), "a", -1, 1e308, INT32_MIN, 5, 'c').size(), 10000u);
    });
}

TEST(SimpleFormat, HasItsOwnRules)
{
    EXPECT_EQ(SimpleFormat("%5d|%-3d|%s", 42, 7, static_cast<const char*>(nullptr)), "   42|7  |");
    EXPECT_EQ(SimpleFormat("%05D|%.3d|%d", -42, 7, INT32_MIN), "  -42|7|-2147483648");
    EXPECT_EQ(SimpleFormat("%.2f %04X %C %9S", 1.005f, 0xAB, 0x141, "t"), "1.00 00AB A t");
    EXPECT_EQ(SimpleFormat("%u %s|%d%% %", 5, 6), "%u |6% %");
    EXPECT_EQ(SimpleFormat("%s", std::string(2000, 'x')).size(), 1024u);
}

TEST(FormatTemp, KeepsTenResultsAndRefusesLongOnes)
{
    const char* first = FormatTemp("%d", 0);
    EXPECT_EQ(FormatTemp("%260d", 1), nullptr);
    for (int i = 1; i < 10; ++i)
        EXPECT_NE(FormatTemp("%259d", i), nullptr);
    EXPECT_STREQ(first, "0");
    EXPECT_EQ(FormatTemp("again"), first);
}

TEST(TextUtilities, JoinsCopiesAndReplaces)
{
    EXPECT_EQ(JoinPath("C:\\Data\\ \t", "a.txt"), "C:\\Data\\a.txt");
    EXPECT_EQ(JoinPath("Log", "x"), "Log\\x");
    EXPECT_EQ(JoinPath(" ", "x"), "x");

    char field[4] = {'?', '?', '?', '?'};
    CopyTextBounded(field, "abcdef");
    EXPECT_STREQ(field, "abc");
    CopyTextBounded(field, "z");
    EXPECT_EQ(std::string_view(field, 4), std::string_view("z\0\0\0", 4));

    EXPECT_EQ(StringReplaceAll("xAyA", "A", "BB"), "xBByBB");
    EXPECT_EQ(StringReplaceAll("[$N] hi", "[$N]", "a[$N]"), "a[$N] hi");
    EXPECT_EQ(StringReplaceAll("aaabbb-", "ab", ""), "-");
    EXPECT_EQ(StringReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(StringReplaceInt("<N> of <N>", "<N>", -3), "-3 of -3");

    EXPECT_EQ(DayCountToUnixTime(100), 0);
    EXPECT_EQ(DayCountToUnixTime(25568.5f), 129600);
}

TEST(TextUtilities, SplitsRunsOfLetters)
{
    const std::tuple<const char*, int, int> cases[] = {
        {"ab, c", 5, 2},         {", c", 3, 2}, {"abc", 2, 2}, {"a\xE3\x80z", 2, 3}, {"\xE3\x97\xE5\xB8", 4, 2},
        {"\xE5\xB8q\xE3", 9, 3}, {"abc", 0, 0}, {"", 4, 0},
    };
    for (const auto& [text, count, length] : cases)
        EXPECT_EQ(NextTokenLength(text, count), length) << text;
}

TEST(TextConversion, KeepsCharactersWhole)
{
    char out[4];
    EXPECT_EQ(WideToUtf8(u"a中", out), 2);
    EXPECT_STREQ(out, "a");

    TextTriple text;
    text.SetUtf8("中");
    EXPECT_TRUE(text.valid);
    EXPECT_EQ(text.wide, u"中");
    text.SetWide(nullptr);
    EXPECT_FALSE(text.valid);
    EXPECT_EQ(text.ansi, "中");
}
