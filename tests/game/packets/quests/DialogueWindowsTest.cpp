#include "QuestFixture.h"

#include "game/windows/quests/QuestBook.h"
#include "game/windows/quests/QuestDetail.h"
#include "game/windows/quests/QuestList.h"
#include "game/windows/quests/ScriptBorder.h"

#include <gmock/gmock.h>

using namespace quest_ids;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

/// The dialogue with the quest windows that it fills.
class DialogueWindowsTest : public QuestFixture {
protected:
    DialogueWindowsTest()
        : QuestFixture({&MakeInterfaceWindow<CUI_QuestBook>, &MakeInterfaceWindow<CUI_QuestDetail>,
                        &MakeInterfaceWindow<CUI_QuestList>, &MakeInterfaceWindow<CUI_ScriptBorder>})
    {}
};

TEST_F(DialogueWindowsTest, AnNpcWithOneOfferOpensItsDetailAndOneWithTwoItsList)
{
    script->SpeakToNpc(elder.GetId());
    EXPECT_EQ(CUI_QuestList::GetInstance()->CountQuests(), 2u);
    EXPECT_EQ(CUI_QuestList::GetInstance()->GetSpeakNpcId(), elder.GetId());
    EXPECT_THAT(Heard(), HasSubstr("SHOW_QUESTLIST|"));

    Role().Store().QuestDone.SetFlag(sample::id::kWolfQuest - 420000);
    script->SpeakToNpc(elder.GetId());
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("SHOW_QUESTDETAIL_FROM_NPC|1;"));
    EXPECT_THAT(heard, Not(HasSubstr("SHOW_QUESTLIST")));

    // One quest in progress and nothing else: the list.
    Role().AddQuest(kThinThePack);
    script->SpeakToNpc(elder.GetId());
    EXPECT_THAT(Heard(), HasSubstr("SHOW_QUESTLIST|"));
}

TEST_F(DialogueWindowsTest, AHandedInQuestOffersItsFollowUpOnlyAtAnNpcInViewThatOffersIt)
{
    // Quest, slot, result, NPC.
    Role().AddQuest(sample::id::kWolfQuest);
    Deliver(Words({557, sample::id::kWolfQuest, 0, 0, elder.GetId()}));
    EXPECT_THAT(Heard(), HasSubstr("SHOW_QUESTDETAIL_FROM_NPC|1;"));

    // The same hand-in at an NPC out of view offers nothing.
    Role().Store().QuestDone = {};
    Role().AddQuest(sample::id::kWolfQuest);
    Deliver(Words({557, sample::id::kWolfQuest, 0, 0, 0x2FFFF}));
    EXPECT_THAT(Heard(), Not(HasSubstr("SHOW_QUESTDETAIL_FROM_NPC")));

    // The follow-up's upper level bound does not hold it back.
    Role().Store().QuestDone = {};
    Role().AddQuest(sample::id::kWolfQuest);
    Role().ActiveClass().Level = 61;
    Deliver(Words({557, sample::id::kWolfQuest, 0, 0, elder.GetId()}));
    EXPECT_THAT(Heard(), HasSubstr("SHOW_QUESTDETAIL_FROM_NPC|1;"));

    // A follow-up that the player may not take yet is not offered.
    Role().Store().QuestDone = {};
    Role().AddQuest(sample::id::kWolfQuest);
    Role().ActiveClass().Level = 0;
    Deliver(Words({557, sample::id::kWolfQuest, 0, 0, elder.GetId()}));
    EXPECT_THAT(Heard(), Not(HasSubstr("SHOW_QUESTDETAIL_FROM_NPC")));
}

TEST_F(DialogueWindowsTest, ADialogueWithAQuestListTakesTheNpcsOwnText)
{
    std::vector<std::uint8_t> bytes = Words({566, elder.GetId(), 1, 0, 4});
    Append(bytes, std::string_view("Hi!\0", 4));
    Deliver(bytes);
    EXPECT_EQ(script->GetSpeakText(), "Welcome to the meadow, traveller.");
    EXPECT_EQ(CUI_QuestList::GetInstance()->GetSpeakNpcId(), elder.GetId());
    bytes = Words({566, elder.GetId(), 0, 0, 4});
    Append(bytes, std::string_view("Hi!\0", 4));
    Deliver(bytes);
    EXPECT_EQ(script->GetSpeakText(), "Hi!");
    EXPECT_EQ(CUI_QuestList::GetInstance()->GetSpeakNpcId(), 0);
}

TEST_F(DialogueWindowsTest, TheScriptBorderCollectsPagesAndOffersItsQuest)
{
    Deliver(Words({575}));
    for (const char* page : {"First page", "Second page"}) {
        std::vector<std::uint8_t> bytes = Words({574});
        Append(bytes, page);
        bytes.push_back(0);
        Deliver(bytes);
    }
    std::vector<std::uint8_t> bytes = Words({573, kThinThePack});
    std::string title = "Old Tales";
    title.resize(32);
    Append(bytes, title);
    Append(bytes, "book");
    bytes.push_back(0);
    Deliver(bytes);
    const CUI_ScriptBorder* border = CUI_ScriptBorder::GetInstance();
    EXPECT_EQ(border->GetPages(), (std::vector<std::string>{"First page", "Second page"}));
    EXPECT_EQ(border->GetTitle(), "Old Tales");
    EXPECT_EQ(border->GetStyle(), "book");
    EXPECT_EQ(border->GetQuestId(), kThinThePack);
    EXPECT_THAT(Heard(), HasSubstr("SHOW_SCRIPTBORDER|1;"));
    // The page count and both texts go with the event.
    EXPECT_EQ(Call("arg2, arg3, arg4"), "2 Old Tales book");
    Deliver(Words({575}));
    EXPECT_TRUE(border->GetPages().empty());
    EXPECT_EQ(border->GetQuestId(), 0);
}

} // namespace

namespace {

TEST_F(DialogueWindowsTest, AQuestNpcHidesWhileItsDisplayConditionHolds)
{
    ASSERT_EQ(luaL_dostring(lua, "away = true; function ElderAway() return away end"), 0);
    script->OnQuestMarkTick();
    EXPECT_TRUE(elder.IsHiddenByCondition());
    EXPECT_FALSE(elder.IsCollidable());
    ASSERT_EQ(luaL_dostring(lua, "away = false"), 0);
    script->OnQuestMarkTick();
    EXPECT_FALSE(elder.IsHiddenByCondition());
}

} // namespace
