#include "game/shell/ClientEntry.h"

#include <gtest/gtest.h>

namespace {

TEST(ClientEntryTest, TheLauncherUpdateNeedsTheWholeKeywordAtTheStart)
{
    EXPECT_TRUE(IsLauncherUpdate("UpdateLauncher"));
    EXPECT_TRUE(IsLauncherUpdate("updatelauncher now"));
    EXPECT_FALSE(IsLauncherUpdate("UpdateLaunch"));
    EXPECT_FALSE(IsLauncherUpdate(" UpdateLauncher"));
    EXPECT_FALSE(IsLauncherUpdate(""));
}

TEST(ClientEntryTest, TheVersionCheckIsSkippedOnlyWithTheKeywordAndTheNormalShowCommand)
{
    EXPECT_TRUE(SkipsVersionCheck("NoCheckVersion", kShowNormal));
    EXPECT_TRUE(SkipsVersionCheck("nocheckversion a b", kShowNormal));
    EXPECT_FALSE(SkipsVersionCheck("NoCheckVersion", 3));
    EXPECT_FALSE(SkipsVersionCheck("NoCheck", kShowNormal));
}

TEST(ClientEntryTest, SplitsAtRunsOfSpacesAndALeadingSpaceMakesAnEmptyFirstWord)
{
    using Words = std::vector<std::string>;
    EXPECT_EQ(SplitCommandLine("a  b c"), (Words{"a", "b", "c"}));
    EXPECT_EQ(SplitCommandLine(" a b"), (Words{"", "a", "b"}));
    EXPECT_EQ(SplitCommandLine("a "), (Words{"a"}));
    EXPECT_EQ(SplitCommandLine(""), Words{});
}

TEST(ClientEntryTest, TheAccountWordsFollowTheKeywordOrStartTheLine)
{
    struct Case {
        const char* line;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"NoCheckVersion -steam_enabled 1", "-steam_enabled", "1"},
        {"NoCheckVersion player secret", "player", "secret"},
        {"NoCheckVersion player", "player", ""},
        {"player secret more", "player", "secret"},
        {"", "", ""},
    };
    for (const Case& test : cases) {
        const CommandLineWords words = CommandLineArguments(test.line);
        EXPECT_EQ(words.first, test.first) << test.line;
        EXPECT_EQ(words.second, test.second) << test.line;
    }
}

TEST(ClientEntryTest, PacksTheBootSwitchesIntoOneByte)
{
    BootConfig config;
    EXPECT_EQ(BootSwitches(config), 0x03);
    config.disableGuildBattleGround = 1;
    config.enableVoiceUserAgreement = 7;
    config.loginEpisode = 0x25; // only the low five bits count
    EXPECT_EQ(BootSwitches(config), 0x02 | 0x04 | (0x05 << 3));
    config.disableCh3Login = 1;
    config.disableGuildBattleGround = 2; // anything but 1 allows it
    EXPECT_EQ(BootSwitches(config), 0x01 | 0x04 | (0x05 << 3));
}

TEST(ClientEntryTest, TheVersionTextHasFourNumbers)
{
    const std::string text = ProgramVersionText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '.'), 3) << text;
}

} // namespace
