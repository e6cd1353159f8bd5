#include "QuestFixture.h"

#include "game/packets/quests/ScriptState.h"
#include "game/packets/quests/ScriptSupport.h"
#include "support/Mutation.h"

#include <gmock/gmock.h>

using namespace quest_ids;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

/// A speak dialogue as the server writes it: its head, the text with its zero, then each option's icon, size and
/// zero-terminated text.
std::vector<std::uint8_t> SpeakDialog(std::int32_t npc, std::int32_t mode, std::string_view text,
                                      const std::vector<std::pair<std::int32_t, std::string>>& options)
{
    const auto textSize = static_cast<std::int32_t>(text.empty() ? 0 : text.size() + 1);
    std::vector<std::uint8_t> bytes = Words({566, npc, mode, static_cast<std::int32_t>(options.size()), textSize});
    if (!text.empty()) {
        Append(bytes, text);
        bytes.push_back(0);
    }
    for (const auto& [icon, option] : options) {
        const std::vector<std::uint8_t> head = Words({icon, static_cast<std::int32_t>(option.size() + 1)});
        bytes.insert(bytes.end(), head.begin(), head.end());
        Append(bytes, option);
        bytes.push_back(0);
    }
    return bytes;
}

std::string OptionText(int index)
{
    return CNetCli_Script::SpeakOptions().options[index].text;
}

class DialogueTest : public QuestFixture {
protected:
    script_state::ScriptState& State() { return script_state::State(); }
};

TEST_F(DialogueTest, ASpeakDialogueOfTwoOptionsReadsAsWorkedOutByHand)
{
    // 566, npc 0x20001, no quest list, 2 options, 6 bytes of text "Hello\0", then {0, 4, "Yes\0"} and {7, 3, "No\0"}.
    const std::vector<std::uint8_t> bytes{0x36, 0x02, 0,   0,   0x01, 0,   0x02, 0,   0, 0, 0, 0, 2,   0,   0, 0, 6,
                                          0,    0,    0,   'H', 'e',  'l', 'l',  'o', 0, 0, 0, 0, 0,   4,   0, 0, 0,
                                          'Y',  'e',  's', 0,   7,    0,   0,    0,   3, 0, 0, 0, 'N', 'o', 0};
    Deliver(bytes);
    const SpeakOptionList& list = CNetCli_Script::SpeakOptions();
    EXPECT_EQ(script->GetSpeakText(), "Hello");
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.npcGItemID, 0x20001);
    EXPECT_EQ(list.options[0].icon, CNetCli_Script_Child::kDefaultOptionIcon);
    EXPECT_EQ(OptionText(0), "Yes");
    EXPECT_EQ(list.options[1].icon, 7);
    EXPECT_EQ(OptionText(1), "No");
    EXPECT_THAT(Heard(), HasSubstr("SHOW_QUESTLIST|"));
}

TEST_F(DialogueTest, TenOptionsAreKeptAndLongTextsCut)
{
    std::vector<std::pair<std::int32_t, std::string>> options;
    for (int i = 0; i < 12; ++i)
        options.emplace_back(i + 1, i == 0 ? std::string(300, 'x') : "option " + std::to_string(i));
    Deliver(SpeakDialog(0x20001, 0, "Pick one", options));
    ASSERT_EQ(CNetCli_Script::SpeakOptions().count, 10);
    EXPECT_EQ(OptionText(0), std::string(255, 'x'));
    EXPECT_EQ(OptionText(9), "option 9");

    // No text keeps the last; the options are those of the new dialogue.
    Deliver(SpeakDialog(0x20001, 0, "", {{0, "Bye"}}));
    EXPECT_EQ(script->GetSpeakText(), "Pick one");
    EXPECT_EQ(CNetCli_Script::SpeakOptions().count, 1);
}

TEST_F(DialogueTest, DamagedDialoguesAreDroppedWhole)
{
    const std::vector<std::uint8_t> valid = SpeakDialog(0x20001, 0, "Hello there", {{0, "Yes"}, {3, "No"}});
    Deliver(SpeakDialog(0x20001, 0, "Before", {{0, "Old"}}));
    // Sizes and counts beyond the packet, at both ends.
    for (const auto& [count, textSize] :
         std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 4096}, {2, -1}, {-1, 12}, {3, 12}, {0x7fffffff, 12}}) {
        std::vector<std::uint8_t> bytes = valid;
        const std::vector<std::uint8_t> head = Words({566, 0x20001, 0, count, textSize});
        std::copy(head.begin(), head.end(), bytes.begin());
        Deliver(bytes);
        EXPECT_EQ(script->GetSpeakText(), "Before") << count << " " << textSize;
        EXPECT_EQ(OptionText(0), "Old") << count << " " << textSize;
    }
    ForEachDamagedCopy(valid, [](std::span<const std::uint8_t> copy) { Deliver(copy); });
}

TEST_F(DialogueTest, OneAnswerGoesOutPerSpeakFrame)
{
    Link();
    Deliver(Words({568}));
    EXPECT_TRUE(CNetCli_Script::SL_ChoiceOption(1));
    EXPECT_FALSE(CNetCli_Script::SL_ChoiceOption(2));
    Deliver(Words({568}));
    EXPECT_TRUE(CNetCli_Script::SL_ChoiceOption(3));
    using Bytes = std::vector<std::uint8_t>;
    EXPECT_EQ(Sent(567), (std::vector<Bytes>{{0x37, 0x02, 0, 0, 1, 0, 0, 0}, {0x37, 0x02, 0, 0, 3, 0, 0, 0}}));
    Deliver(Words({569}));
    EXPECT_THAT(Heard(), HasSubstr("CLOSE_SPEAKFRAME"));
}

TEST_F(DialogueTest, TalkingToAnNpcWithoutAScriptShowsItsQuestsAndAsksForItsAttention)
{
    Link();
    Deliver(SpeakDialog(0x20001, 0, "Before", {{0, "Old"}}));
    script->SpeakToNpc(elder.GetId());
    EXPECT_EQ(CNetCli_Script::SpeakOptions().count, 0);
    EXPECT_THAT(Heard(), HasSubstr("SHOW_QUESTLIST"));
    using Bytes = std::vector<std::uint8_t>;
    // 571 = 0x23B; 30000 = 0x7530
    EXPECT_EQ(Sent(571), (std::vector<Bytes>{{0x3B, 0x02, 0, 0, 0x01, 0, 0x02, 0, 0x30, 0x75, 0, 0}}));
    EXPECT_TRUE(Sent(565).empty());

    elder.SetStateFlag20(true);
    script->SpeakToNpc(elder.GetId());
    script->SpeakToNpc(0x7777);
    EXPECT_EQ(Sent(571).size(), 1u);
}

constexpr std::int32_t kScriptedNpc = 120020;

sample::GameDataSet ScriptedNpcData()
{
    sample::GameDataSet data = QuestData();
    GameObjDbStructEx& npc = data.Add(ObjectKind::NPC, kScriptedNpc, "Storyteller");
    npc.ImageID = data.Object(sample::id::kVillager).ImageID;
    npc.NPC.szLuaScript.Assign("Storyteller_Talk");
    return data;
}

class ScriptedNpcTest : public QuestFixture {
protected:
    ScriptedNpcTest() : QuestFixture({}, ScriptedNpcData()) {}
};

TEST_F(ScriptedNpcTest, TalkingToAnNpcWithAScriptLeavesTheDialogueToTheServer)
{
    Link();
    Deliver(SpeakDialog(0x20001, 0, "Before", {{0, "Old"}}));
    Heard();
    TestSprite teller;
    teller.SetId(0x20009);
    ASSERT_TRUE(teller.SetObject(kScriptedNpc, true));
    teller.SetInteractionKind(CNetCli_Script_Child::kInteractNpc);
    game.Register(teller);
    script->SpeakToNpc(teller.GetId());
    game.Unregister(teller);
    using Bytes = std::vector<std::uint8_t>;
    // 565 = 0x235, 571 = 0x23B; 30000 = 0x7530
    EXPECT_EQ(Sent(565), (std::vector<Bytes>{{0x35, 0x02, 0, 0, 0x09, 0, 0x02, 0}}));
    EXPECT_EQ(Sent(571), (std::vector<Bytes>{{0x3B, 0x02, 0, 0, 0x09, 0, 0x02, 0, 0x30, 0x75, 0, 0}}));
    // The options shown before stay until the server's dialogue replaces them.
    EXPECT_EQ(CNetCli_Script::SpeakOptions().count, 1);
    EXPECT_THAT(Heard(), Not(HasSubstr("SHOW_QUESTLIST")));
}

TEST_F(DialogueTest, AScriptBorderForALoggedQuestOnlySaysSo)
{
    Role().AddQuest(kThinThePack);
    std::vector<std::uint8_t> bytes = Words({573, kThinThePack});
    bytes.resize(bytes.size() + 32);
    Append(bytes, "style");
    bytes.push_back(0);
    Deliver(bytes);
    EXPECT_THAT(Heard(), HasSubstr("You are already on Thin the Pack."));
    // Without its second text the border is dropped.
    bytes.resize(40);
    Deliver(bytes);
    EXPECT_THAT(Heard(), Not(HasSubstr("SYSTEM_MESSAGE")));
}

TEST_F(DialogueTest, CountdownsByMode)
{
    std::vector<std::uint8_t> bytes = Words({584, 30, 60, 0, 5, 0});
    Append(bytes, "Run!");
    bytes.push_back(0);
    Deliver(bytes);
    EXPECT_THAT(Heard(), HasSubstr("COUNTDOWN_START|30;"));
    // The event carries the first and the third value; the field between the second and the third is not read.
    EXPECT_EQ(Call("arg1, arg2"), "30 5");
    // Without a text the countdown is dropped.
    Deliver(Words({584, 30, 60, 0, 5, 0}));
    EXPECT_EQ(Heard(), "");
}

TEST_F(DialogueTest, TheScriptedCastStartsAndEndsTheBar)
{
    std::vector<std::uint8_t> bytes = Words({580});
    std::string name = "Gathering";
    name.resize(32);
    Append(bytes, name);
    const std::vector<std::uint8_t> tail = Words({3000, 131, 87});
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    Deliver(bytes);
    EXPECT_THAT(Heard(), HasSubstr("CASTING_START|Gathering;"));
    EXPECT_EQ(State().endAction, 87);
    Deliver(Words({581, 2}));
    EXPECT_THAT(Heard(), HasSubstr("CASTING_STOP"));
}

TEST_F(DialogueTest, HeldItemsNeedARecord)
{
    Deliver(Words({583, 0x7777777, player.GetId()}));
    EXPECT_EQ(State().heldItem, 0);
    Deliver(Words({583, kHerb, player.GetId()}));
    EXPECT_EQ(State().heldItem, kHerb);
    Deliver(Words({581, 1}));
    EXPECT_EQ(State().heldItem, 0);
}

TEST_F(DialogueTest, SoundPathsStayInsideTheGamesFolders)
{
    for (const char* path : {"..\\x.wav", "/etc/x", "c:\\x.wav", "sound\\..\\..\\x.wav", ""})
        EXPECT_FALSE(script_support::IsContainedPath(path)) << path;
    for (const char* path : {"sound\\interface\\mission_done.mp3", "sound/x.wav"})
        EXPECT_TRUE(script_support::IsContainedPath(path)) << path;
}

TEST_F(DialogueTest, AContactIsReportedOnceUntilThePlayerMovesAway)
{
    Link();
    player.SetPosition({0.0f, 0.0f, 0.0f});
    script->OnContactBegin(elder.GetId());
    script->OnContactBegin(elder.GetId());
    script->OnContactEnd(0);
    player.SetPosition({10.0f, 0.0f, 0.0f});
    script->OnQuestMarkTick();
    script->OnContactBegin(elder.GetId());
    EXPECT_EQ(Sent(579).size(), 1u);
    player.SetPosition({16.0f, 0.0f, 0.0f});
    script->OnQuestMarkTick();
    script->OnContactBegin(elder.GetId());
    EXPECT_EQ(Sent(579).size(), 2u);
}

TEST_F(DialogueTest, TheRangePlotFiresWithinItsRangeAndRearmsThirtyBeyond)
{
    Link();
    player.SetPosition({0.0f, 0.0f, 0.0f});
    elder.SetInteraction(0, 0, 50);
    script->UpdateQuestMark(&elder);
    std::vector<std::size_t> sent;
    for (const float x : {50.0f, 60.0f, 70.0f, 79.0f, 80.0f, 50.9f}) {
        elder.SetPosition({x, 0.0f, 0.0f});
        script->OnQuestMarkTick();
        sent.push_back(Sent(554).size());
    }
    EXPECT_EQ(sent, (std::vector<std::size_t>{1, 1, 1, 1, 1, 2}));
    elder.SetInteraction(0, 0, 0);
    script->UpdateQuestMark(&elder);
    EXPECT_FALSE(State().rangeWatch.contains(elder.GetId()));
}

TEST_F(DialogueTest, ASpriteThatComesIntoViewIsWatchedFromTheNextTickUntilItLeaves)
{
    Link();
    player.SetPosition({0.0f, 0.0f, 0.0f});
    elder.SetPosition({30.0f, 0.0f, 0.0f});
    elder.SetInteraction(0, 0, 50);
    script->OnObjectAdded(elder.GetId());
    EXPECT_FALSE(State().rangeWatch.contains(elder.GetId()));
    script->OnQuestMarkTick();
    EXPECT_TRUE(State().pendingObjects.empty());
    EXPECT_TRUE(State().rangeWatch.contains(elder.GetId()));
    EXPECT_EQ(Sent(554).size(), 1u);

    script->OnObjectRemoved(elder.GetId());
    EXPECT_FALSE(State().rangeWatch.contains(elder.GetId()));
    // A sprite without a plot range is not watched.
    elder.SetInteraction(0, 0, 0);
    script->OnObjectAdded(elder.GetId());
    script->OnQuestMarkTick();
    EXPECT_FALSE(State().rangeWatch.contains(elder.GetId()));
    EXPECT_EQ(Sent(554).size(), 1u);
}

} // namespace
