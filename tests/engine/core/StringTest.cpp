#include "engine/core/String.h"
#include "engine/core/Hash.h"

#include <gtest/gtest.h>

TEST(String, TellsNoTextFromAnEmptyOne)
{
    EXPECT_EQ(CSkString().GetText(), nullptr);
    EXPECT_STREQ(CSkString(nullptr).GetText(), "");
    EXPECT_EQ(CSkString(nullptr).GetHash(), 0u);
    EXPECT_EQ(CSkString("").GetHash(), SkHash_HashData(""));
    EXPECT_TRUE(CSkString("").Equals(""));
    EXPECT_FALSE(CSkString().Equals(""));
    EXPECT_FALSE(CSkString("").EqualsString(""));

    CSkString kept = "kept";
    kept.AssignString(CSkString());
    EXPECT_TRUE(kept.EqualsString("kept"));
}

TEST(String, EveryChangeKeepsTheHashCurrent)
{
    CSkString text;
    const auto holds = [&](std::string_view expected) {
        return text.View() == expected && text.GetHash() == SkHash_HashData(expected);
    };
    text.Append("Map\xC3\x89.WDB");
    text.Append(text.GetText());
    text.ToLower();
    EXPECT_TRUE(holds("map\xC3\x89.wdbmap\xC3\x89.wdb"));
    text.TrimLeft(5);
    EXPECT_EQ(SkString_FindWdb(text), 0);
    EXPECT_EQ(text.LastIndexOf(".wdb"), 9);
    SkString_StripWdb(text);
    EXPECT_TRUE(holds("map\xC3\x89.wdb"));
    text.Truncate(3);
    for (const int outside : {-1, 3, 4}) {
        text.Truncate(outside);
        text.TrimLeft(outside);
    }
    SkString_StripWdb(text);
    EXPECT_TRUE(holds("map"));
    EXPECT_EQ(text.LastIndexOf("maps"), -1);
    text = CSkString::FromRange("abcde", 1, 3);
    EXPECT_TRUE(holds("bcd"));
}

TEST(String, TokensAreNeverEmpty)
{
    const char* const cases[][3] = {
        {",a,,b,", ",", "a|b|"}, {"a b;c", " ;", "a|b|c|"}, {"a b", "", "a b|"}, {",,", ",", ""}, {"", "", ""}};
    CSkStringTokenizer tokenizer;
    for (const auto& [text, delimiters, expected] : cases) {
        tokenizer.Tokenize(text, delimiters);
        std::string joined;
        for (std::size_t index = 0; index < tokenizer.GetCount(); ++index)
            joined.append(tokenizer.GetToken(index).View()) += '|';
        EXPECT_EQ(joined, expected);
    }
}
