#include "GameMainFixture.h"

#include "game/windows/social/CoverStringFrame.h"
#include "gamedata/database/WordTokens.h"
#include "platform/files/FileSystem.h"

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

namespace {

/// The word filter with the text filter window beside it, as the client has it once the world interface is made.
class CoverStringTest : public WordFilterTest {
protected:
    CoverStringTest() { g_pGameMain = &game; }
    ~CoverStringTest() override { g_pGameMain = nullptr; }

    CCoverStringFrame window{nullptr};
};

} // namespace

TEST_F(CoverStringTest, ExceptionsCountOnlyAtWholeThreeByteCharacters)
{
    ASSERT_TRUE(window.AddException("DEF"));
    EXPECT_FALSE(window.AddException("def")) << "listed already, in small letters";
    EXPECT_FALSE(window.AddException(""));
    const std::string_view text = "abcDefabc";
    struct Case {
        std::size_t position;
        bool allowed;
    };
    // "def" begins at 3, a whole character: bytes 3 to 5 are kept; 2, 6 and a place past the end are not its.
    for (const Case& c : {Case{2, true}, Case{3, false}, Case{4, false}, Case{5, false}, Case{6, true}, Case{9, true}})
        EXPECT_EQ(window.IsCoverAllowed(text, c.position), c.allowed) << "byte " << c.position;
    // Begun inside a character, the same bytes are no exception.
    for (std::size_t position = 0; position < 8; ++position)
        EXPECT_TRUE(window.IsCoverAllowed("xxdefxxx", position)) << "byte " << position;
    // The last character of a text, where the exception ends at the text's end.
    EXPECT_FALSE(window.IsCoverAllowed("xyzdef", 5));
    EXPECT_TRUE(window.RemoveException("Def"));
    EXPECT_TRUE(window.IsCoverAllowed(text, 4));
}

TEST_F(CoverStringTest, TheFilterKeepsTheExceptionsAndCoversTheRest)
{
    UseLanguage("TW");
    game.AddSpecialWord("bad");
    game.AddSpecialWord("ge");
    ASSERT_TRUE(window.AddException("badge"));
    // "badge" at 0 keeps both words inside it; the "bad" at 6 is covered, and so are both in the "badge" at 11, which
    // begins inside a character.
    EXPECT_EQ(Filtered("badge bad xbadge"), "badge (*! x(*!$@");
    UseLanguage("ENUS");
    EXPECT_EQ(Filtered("badge bad"), "badge (*!") << "whole words are covered as before";
}

TEST_F(CoverStringTest, ThePlayersWordsJoinTheSpecialWords)
{
    UseLanguage("TW");
    game.AddSpecialWord("bad");
    EXPECT_TRUE(window.AddCoverWord("Wolf"));
    EXPECT_FALSE(game.IsSpecialWordAbsent("wolf")) << "in small letters, as texts are matched";
    EXPECT_EQ(Filtered("a WOLF"), "a *)&!");
    EXPECT_FALSE(window.AddCoverWord("wolf")) << "listed already";
    EXPECT_FALSE(window.AddCoverWord("bad")) << "a special word already";
    EXPECT_FALSE(window.AddCoverWord(""));
    EXPECT_FALSE(window.AddCoverWord(std::string(CCoverStringFrame::kMaxWordLength + 1, 'a')));
    EXPECT_EQ(window.GetCoverWords(), (std::vector<std::string>{"wolf"}));

    EXPECT_FALSE(window.RemoveCoverWord("bad")) << "not the player's";
    EXPECT_FALSE(game.IsSpecialWordAbsent("bad"));
    EXPECT_TRUE(window.RemoveCoverWord("WOLF"));
    EXPECT_TRUE(game.IsSpecialWordAbsent("wolf"));
    EXPECT_EQ(Filtered("a wolf"), "a wolf");
    EXPECT_TRUE(window.GetCoverWords().empty());

    for (std::size_t i = 0; i < CCoverStringFrame::kMaxWords; ++i)
        ASSERT_TRUE(window.AddCoverWord("w" + std::to_string(i)));
    EXPECT_FALSE(window.AddCoverWord("onetoomany"));
    EXPECT_TRUE(game.IsSpecialWordAbsent("onetoomany"));
}

TEST_F(CoverStringTest, TheListsAreKeptInTheUsersFile)
{
    ASSERT_TRUE(window.AddCoverWord("Wolf"));
    ASSERT_TRUE(window.AddException("wolfsbane"));
    window.SaveLocalSettings();
    const auto saved = platform::ReadWholeFile("CoverStrings.txt");
    ASSERT_TRUE(saved);
    EXPECT_EQ(std::string(saved->begin(), saved->end()), "W wolf\nE wolfsbane\n");
    game.RemoveSpecialWord("wolf", 0);
    ASSERT_TRUE(game.IsSpecialWordAbsent("wolf"));

    // Lines of another shape, and a word too long, are passed over.
    here.Folder().Write("CoverStrings.txt", "W wolf\r\nE wolfsbane\nX odd\nW\nE " +
                                                std::string(CCoverStringFrame::kMaxWordLength + 1, 'a') + "\nW Bear");
    CCoverStringFrame again(nullptr);
    again.LoadLocalSettings();
    EXPECT_EQ(again.GetCoverWords(), (std::vector<std::string>{"wolf", "bear"}));
    EXPECT_EQ(again.GetExceptions(), (std::vector<std::string>{"wolfsbane"}));
    EXPECT_FALSE(game.IsSpecialWordAbsent("wolf")) << "the player's words are covered again";
    EXPECT_FALSE(game.IsSpecialWordAbsent("bear"));
}

TEST_F(CoverStringTest, AWordOfTheGamesOwnListInTheFileStaysTheGames)
{
    game.AddSpecialWord("bad");
    here.Folder().Write("CoverStrings.txt", "W Bad\nW wolf\n");
    window.LoadLocalSettings();
    EXPECT_EQ(window.GetCoverWords(), (std::vector<std::string>{"wolf"}));
    EXPECT_FALSE(window.RemoveCoverWord("bad")) << "not the player's";
    EXPECT_FALSE(game.IsSpecialWordAbsent("bad")) << "still covered";

    // Read again, as on the next entry into the world: the player's own words are his still.
    ASSERT_TRUE(window.AddCoverWord("bear"));
    window.SaveLocalSettings();
    window.LoadLocalSettings();
    EXPECT_EQ(window.GetCoverWords(), (std::vector<std::string>{"wolf", "bear"}));
    EXPECT_TRUE(window.RemoveCoverWord("wolf"));
    EXPECT_TRUE(game.IsSpecialWordAbsent("wolf"));
    EXPECT_FALSE(game.IsSpecialWordAbsent("bear"));
    EXPECT_FALSE(game.IsSpecialWordAbsent("bad"));
}
