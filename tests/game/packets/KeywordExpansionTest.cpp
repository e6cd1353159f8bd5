#include "game/packets/quests/Script.h"

#include "game/packets/NetGlobal.h"
#include "gamedata/role/RoleDataEx.h"
#include "support/gamedata/GameDataFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr std::int32_t kWolf = 120000;
constexpr std::int32_t kSword = 200000;
constexpr std::int32_t kNamelessItem = 200001;
constexpr std::int32_t kQuest = 420005;
constexpr std::int32_t kTitle = 530003;

sample::GameDataSet Data()
{
    sample::GameDataSet data;
    data.Add(ObjectKind::NPC, kWolf, "Wolf");
    data.AddItem(ItemCategory::Weapon, kSword, "Sword");
    data.AddItem(ItemCategory::Weapon, kNamelessItem, "");
    data.Add(ObjectKind::QuestDetail, kQuest, "Hunt");
    data.Add(ObjectKind::Title, kTitle, "Hero");
    data.SetString("ZONE_12", "Meadow");
    data.SetString("GREETING", "hello [$PLAYERNAME]");
    data.SetString("SELF", "[SELF]");
    data.SetString("Sys200001_Name", "Unnamed blade");
    data.SetString("SYS_COLOR_NPC", "|cNPC");
    return data;
}

class KeywordExpansionTest : public testing::Test {
protected:
    // Owned titles and done quests change colours: whatever ran before, the role starts empty.
    KeywordExpansionTest()
    {
        CNetGlobal::GetPlayerRole().Reset();
        std::strcpy(CNetGlobal::GetPlayerRole().Base().RoleName, "Ann");
        CNetCli_Script_Child::LoadKeywordColours();
    }
    ~KeywordExpansionTest() override { CNetGlobal::GetPlayerRole().Reset(); }

    static std::string Expand(std::string_view text, int colour = 0, int link = 0, int single = 0)
    {
        return CNetCli_Script_Child::ReplaceSystemKeyword(text, colour, link, single);
    }

    GameDataFolder folder{Data()};
};

TEST_F(KeywordExpansionTest, ExpandsTokensAsTheirKindSays)
{
    struct Case {
        const char* text;
        int colour;
        int link;
        const char* expected;
    };
    const Case cases[] = {
        {"", 0, 0, ""},
        {"[$SETVAR1=Hello][$VAR1] world", 0, 0, "Hello world"},
        {"[$VAR2] stays", 0, 0, "[$VAR2] stays"},
        {"[$SETVAR3=[120000]]see [$VAR3]", 0, 0, "see Wolf"},
        {"[$PLAYERNAME] and [$playername]", 0, 0, "Ann and Ann"},
        {"[$PLAYERNAMES]", 0, 0, "[$PLAYERNAMES]"},
        {"[120000]", 0, 0, "Wolf"},
        {"[120000]", 1, 0, "|cNPCWolf|r"},
        {"[120000]", 0, 1, "|Hnpc:120000|h|cNPC[Wolf]|r|h"},
        {"[200000]", 0, 1, "|Hitem:30d40|h|offffff00[Sword]|r|h"},
        {"[200000|Blade]", 1, 0, "|offffff00Blade|r"},
        {"[<S>200001]", 0, 0, "Unnamed blade"},
        {"[123456]", 0, 0, "NullObj-123456"},
        {"[99999] x [0123456]", 0, 0, " x "},
        {"before [NO_SUCH_KEY]", 0, 0, "before "},
        {"[ZONE_12]", 0, 0, "Meadow"},
        {"[ZONE_12]", 1, 0, "|off00ff00Meadow|r"},
        {"[420005]", 0, 0, "|offff2020Hunt|r"},
        {"[530003]", 0, 0, "|offff2020Hero|r"},
        {"[GREETING]!", 0, 0, "hello Ann!"},
        {"[$OTHER] [GREETING", 0, 0, "[$OTHER] [GREETING"},
    };
    for (const Case& test : cases)
        // A link keeps its bracketed name only in a single sweep, which is how links are asked for.
        EXPECT_EQ(Expand(test.text, test.colour, test.link, test.link), test.expected) << test.text;
}

TEST_F(KeywordExpansionTest, OwnedTitlesAndDoneQuestsTakeTheirColours)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Store().Titles.SetFlag(kTitle - 530000);
    role.Store().QuestDone.SetFlag(kQuest - 420000);
    EXPECT_EQ(Expand("[530003] [420005]"), "|off20ff20Hero|r |off20ff20Hunt|r");
    role.Store().Titles.ClearFlag(kTitle - 530000);
    role.Store().QuestDone.ClearFlag(kQuest - 420000);
}

TEST_F(KeywordExpansionTest, ASingleSweepLeavesInsertedTokensAlone)
{
    EXPECT_EQ(Expand("[GREETING]", 0, 0, 1), "hello [$PLAYERNAME]");
    // A link's bracketed name is a token for a second sweep, and the quest window's single sweep keeps it.
    EXPECT_EQ(Expand("[200000]", 0, 1, 1), "|Hitem:30d40|h|offffff00[Sword]|r|h");
    EXPECT_EQ(Expand("[200000]", 0, 1, 0), "|Hitem:30d40|h|offffff00|r|h");
}

TEST_F(KeywordExpansionTest, TextsThatExpandToThemselvesEnd)
{
    // A string holding its own key, and a variable holding its own use, come back every sweep.
    EXPECT_EQ(Expand("[SELF]"), "[SELF]");
    EXPECT_EQ(Expand("[$SETVAR1=[$VAR1]x][$VAR1]"), "[$VAR1]" + std::string(CNetCli_Script_Child::kMaxSweeps, 'x'));
    // One that grows with every sweep stops growing at the size bound.
    const std::string grown = Expand("[$SETVAR1=[$VAR1][$VAR1]][$VAR1]");
    EXPECT_LE(grown.size(), 2 * CNetCli_Script_Child::kMaxTextSize);
}

TEST_F(KeywordExpansionTest, TheColourTableReplacesEveryKeyOnceEvenWhenItsTextHoldsTheKey)
{
    std::string text = "gold and more gold";
    CNetCli_Script_Child::ApplyKeywordColourTable(text, {{"", "never"}, {"gold", "|cgold|r"}, {"more", "less"}});
    EXPECT_EQ(text, "|cgold|r and less |cgold|r");
}

} // namespace
