#include "GameMainFixture.h"

#include "gamedata/database/WordTokens.h"

#include <gtest/gtest.h>

namespace {

/// A game main object whose interface language comes from its client ini.
class WordFilterTest : public ::testing::Test {
protected:
    void UseLanguage(std::string_view language)
    {
        here.Folder().Write("SkalDev.ini", "[Locale]\nIgonerLocalization=1\nLanguage=" + std::string(language) + "\n");
        game.LoadClientIni("SkalDev.ini");
        ASSERT_EQ(game.GetLanguage(), language);
    }

    std::string Filtered(std::string text)
    {
        game.FilterSpecialWords(text);
        return text;
    }

    InTempFolder here;
    TestGameMain game;
};

} // namespace

TEST(WordTokensTest, TokensAreRunsOfWordCharactersOrOfOthers)
{
    EXPECT_EQ(NextWordToken(""), 0u);
    EXPECT_EQ(NextWordToken("Bad words"), 3u);
    EXPECT_EQ(NextWordToken(" ,!words"), 3u);
    EXPECT_EQ(NextWordToken("12ab"), 2u);
    // The two-byte letters count two, and a lone lead byte at the end is no letter.
    EXPECT_EQ(WordCharWidth("\xE3\x81"), 2u);
    EXPECT_EQ(WordCharWidth("\xE3\x97"), 0u);
    EXPECT_EQ(WordCharWidth("\xE5\xB8"), 2u);
    EXPECT_EQ(NextWordToken("ab\xE3\x81\x82"), 4u);
    EXPECT_EQ(NextWordToken("\xE3"), 1u);
}

TEST_F(WordFilterTest, WordModeCoversWholeTokensByTheirBytes)
{
    UseLanguage("ENUS");
    game.AddSpecialWord("bad");
    // B is 66, a 97 and d 100: the cover characters 6, 7 and 0; b is 98, A 65 and D 68: 8, 5 and 8.
    EXPECT_EQ(Filtered("Bad words"), "&*! words");
    EXPECT_EQ(Filtered("badminton"), "badminton");
    EXPECT_EQ(Filtered("so BAD, bad."), "so &^(, (*!.");
    EXPECT_TRUE(game.IsTextClean("badminton"));
    EXPECT_FALSE(game.IsTextClean("bad"));
}

TEST_F(WordFilterTest, SubstringModeCoversEveryOccurrence)
{
    UseLanguage("TW");
    game.AddSpecialWord("bad");
    EXPECT_EQ(Filtered("badminton"), "(*!minton");
    EXPECT_EQ(Filtered("xBADbad"), "x&^((*!");
    UseLanguage("JP");
    EXPECT_EQ(Filtered("a bad"), "a ***");
}

TEST_F(WordFilterTest, VietnameseCoversWithStars)
{
    UseLanguage("VN");
    game.AddSpecialWord("bad");
    EXPECT_EQ(Filtered("Bad"), "***");
}

TEST_F(WordFilterTest, LongReceivedTextIsCoveredWholeWithoutOverflow)
{
    UseLanguage("ENUS");
    game.AddSpecialWord("bad");
    std::string text(5000, ' ');
    text.replace(4990, 3, "bad");
    const std::string filtered = Filtered(text);
    EXPECT_EQ(filtered.size(), 5000u);
    EXPECT_EQ(filtered.substr(4990, 3), "(*!");
    EXPECT_FALSE(game.IsTextClean(text));
}

TEST_F(WordFilterTest, CleanAndAbsentTests)
{
    game.AddSpecialWord("bad");
    EXPECT_TRUE(game.IsTextClean(""));
    EXPECT_TRUE(game.IsTextClean("all good"));
    EXPECT_TRUE(game.IsSpecialWordAbsent(""));
    EXPECT_TRUE(game.IsSpecialWordAbsent("ba"));
    EXPECT_FALSE(game.IsSpecialWordAbsent("bad"));
}

TEST_F(WordFilterTest, RemovingKeepsTheOrderOfTheOthers)
{
    game.RemoveSpecialWord("bad", 0); // an empty list
    game.AddSpecialWord("bad");
    game.RemoveSpecialWord("other", 0);
    EXPECT_EQ(game.GetSpecialWordCount(), 1u);
    game.RemoveSpecialWord("bad", 0);
    EXPECT_EQ(game.GetSpecialWordCount(), 0u);

    for (const char* word : {"one", "two", "three"})
        game.AddSpecialWord(word);
    game.RemoveSpecialWord("two", 2);
    EXPECT_EQ(game.GetSpecialWordCount(), 2u);
    EXPECT_FALSE(game.IsSpecialWordAbsent("one"));
    EXPECT_TRUE(game.IsSpecialWordAbsent("two"));
    EXPECT_FALSE(game.IsSpecialWordAbsent("three"));
}
