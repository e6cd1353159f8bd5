#include "QuestFixture.h"

#include "support/Hex.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kOffer = 420301;
constexpr std::int32_t kOnce = 420302;
constexpr std::int32_t kRepeat = 420303;
constexpr std::int32_t kReady = 420304;
constexpr std::int32_t kElsewhere = 420305;
constexpr std::int32_t kBring = 420306;
constexpr std::int32_t kLocked = 420307;
constexpr std::int32_t kDaily = 420308;

sample::GameDataSet ListData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    AddQuest(data, kOffer, "Offered [110001]");
    AddQuest(data, kOnce, "Once");
    AddQuest(data, kRepeat, "Again").iCheck_Loop = 1;
    AddQuest(data, kReady, "Ready").iRequest_QuestID = sample::id::kElder;
    AddQuest(data, kElsewhere, "Elsewhere").iRequest_QuestID = 110099;
    QuestDetailBody& bring = AddQuest(data, kBring, "Bring");
    bring.iRequest_QuestID = sample::id::kElder;
    bring.iRequest_KillID[0] = sample::id::kWolf;
    bring.iRequest_KillVal[0] = 2;
    AddQuest(data, kLocked, "Locked").szScript_OnBegin.Assign("MayBegin");
    QuestDetailBody& daily = AddQuest(data, kDaily, "Daily");
    daily.iQuestGroup = 4;
    NpcBody& elder = data.Object(sample::id::kElder).NPC;
    const std::int32_t quests[] = {kOffer, kOnce, 0, kRepeat, kReady, kElsewhere, 999999, kLocked, kDaily};
    std::fill(std::begin(elder.iQuestID), std::end(elder.iQuestID), 0);
    std::copy(std::begin(quests), std::end(quests), elder.iQuestID);
    data.SetText(sample::id::kElder, "szquestdoingtext", "You are back!");
    return data;
}

class QuestListTest : public QuestFixture {
protected:
    QuestListTest() : QuestFixture(ListData())
    {
        other.SetObject(sample::id::kElder, true);
        Role().Store().QuestDone.SetFlag(kOnce - 420000, true);
        Role().Store().QuestDone.SetFlag(kRepeat - 420000, true);
        Log(0, kReady);
        Log(1, kElsewhere);
        Log(2, kBring);
    }

    void AddOption(std::int32_t icon, const char* text)
    {
        SpeakOptionList& options = CNetCli_Script::SpeakOptions();
        SpeakOptionRecord& option = options.options[options.count++];
        option.icon = icon;
        std::strncpy(option.text, text, sizeof option.text - 1);
    }
};

} // namespace

TEST_F(QuestListTest, TheElderListsWhatSheOffersWhatRunsAndWhatIsReady)
{
    Run("function MayBegin() return false end");
    list->ShowSpeakList(other.GetId());
    EXPECT_THAT(*list->GetList(1), ElementsAre(kOffer, kRepeat, kDaily))
        << "a gap in her list is passed over, a done one-time quest is not offered, a done repeatable one is";
    EXPECT_THAT(*list->GetList(2), ElementsAre(kBring)) << "hers to take back though she does not give it";
    EXPECT_THAT(*list->GetList(3), ElementsAre(kReady)) << "given and taken back by her: once";
    EXPECT_EQ(list->GetSpeakNpcId(), other.GetId());
    EXPECT_EQ(CNetCli_Script::SpeakOptions().npcGItemID, other.GetId());
    EXPECT_EQ(Call("GetSpeakDetail()"), "You are back!") << "something to hand in";
    EXPECT_EQ(Call("GetNumQuest(1), GetNumQuest(2), GetNumQuest(3)"), "3 1 1");
    EXPECT_EQ(Call("GetNumQuest(0)"), "");
    EXPECT_EQ(Call("GetNumQuest(4)"), "");
    EXPECT_EQ(Call("GetQuestNameByIndex(1, 1)"), "Offered Elder Maren false 0") << "plain names, no colour";
    EXPECT_EQ(Call("GetQuestNameByIndex(1, 3)"), "Daily true 4");
    EXPECT_EQ(Call("GetQuestNameByIndex(1, 4)"), "");
    EXPECT_EQ(Call("GetQuestNameByIndex(1, 0)"), "");
    EXPECT_EQ(Call("GetSpeakObjName()"), other.GetName());

    Run("function MayBegin() return 1 end");
    list->ShowSpeakList(other.GetId());
    EXPECT_THAT(*list->GetList(1), ElementsAre(kOffer, kRepeat, kLocked, kDaily)) << "its start condition holds now";

    Run("OnClick_QuestListButton(3, 1)");
    EXPECT_EQ(Heard(), "SHOW_QUESTDETAIL_FROM_NPC|nil;");
    EXPECT_EQ(detail->GetQuestId(), kReady);
    Run("OnClick_QuestListButton(3, 2) OnClick_QuestListButton(0, 1)");
    EXPECT_EQ(Heard(), "");

    list->ShowSpeakList(0x7777);
    EXPECT_EQ(list->GetSpeakNpcId(), other.GetId()) << "an NPC out of sight changes nothing";
    EXPECT_THAT(*list->GetList(1), SizeIs(4));
}

TEST_F(QuestListTest, TalkingOpensTheListOrTheOneQuestThereIs)
{
    CNetCli_Script_Child* module = CNetCli_Script_Child::GetInstance();
    module->SpeakToNpc(other.GetId());
    EXPECT_EQ(Heard(), "SHOW_QUESTLIST|nil;");
    EXPECT_EQ(list->CountQuests(), 5u);

    for (const std::int32_t done : {kOffer, kDaily, kReady, kElsewhere, kBring})
        Role().Store().QuestDone.SetFlag(done - 420000, true);
    for (int slot = 0; slot < 3; ++slot)
        Log(slot, 0);
    module->SpeakToNpc(other.GetId());
    EXPECT_EQ(Heard(), "SHOW_QUESTDETAIL_FROM_NPC|1;") << "only the repeatable quest is left: it opens at once";
    EXPECT_EQ(detail->GetQuestId(), kRepeat);
}

TEST_F(QuestListTest, WalkingPastReachClosesTheDialogue)
{
    list->ShowSpeakList(other.GetId());
    Heard();
    other.SetPosition({45.0f, 0.0f, 0.0f});
    list->Update(0.016f);
    EXPECT_EQ(Heard(), "") << "40 units of reach and 5 more";
    other.SetPosition({46.0f, 0.0f, 0.0f});
    list->Update(0.016f);
    EXPECT_EQ(Heard(), "CLOSE_SPEAKFRAME|nil;");
    EXPECT_EQ(CNetCli_Script::SpeakOptions().npcGItemID, 0);
    list->Update(0.016f);
    EXPECT_EQ(Heard(), "") << "closed once";
}

TEST_F(QuestListTest, SpeakOptionsAreReadInRangeAndOneAnswerGoesPerFrame)
{
    AddOption(56, "Tell me of the old days");
    AddOption(3, "Farewell");
    EXPECT_EQ(Call("GetNumSpeakOption()"), "2");
    EXPECT_EQ(Call("GetSpeakOption(2)"), "Farewell 3");
    for (const char* outside : {"GetSpeakOption(0)", "GetSpeakOption(3)", "GetSpeakOption(-1)"})
        EXPECT_EQ(Call(outside), "") << outside;
    CNetCli_Script::SpeakOptions().count = 99;
    EXPECT_EQ(Call("GetNumSpeakOption()"), "10") << "a damaged count is held to the ten records";
    CNetCli_Script::SpeakOptions().count = 2;

    AddInterfaceFile("worldxml.toc", "Listener.xml\nSpeak.xml\n");
    AddInterfaceFile("Speak.xml", R"(<Ui><Frame name="SpeakFrame"/></Ui>)");
    LoadWorldInterface(*manager);
    Heard();
    EXPECT_EQ(Call("SpeakFrame:IsEnable()"), "true");
    Link();
    CNetCli_Script_Child::GetInstance()->R_OpenSpeakFrame();
    Run("ChoiceListDialogOption(-1)");
    EXPECT_EQ(Call("SpeakFrame:IsEnable()"), "true") << "-1 leaves the dialogue as it is";
    Run("ChoiceOption(1) ChoiceOption(0)");
    EXPECT_EQ(Call("SpeakFrame:IsEnable()"), "false") << "an answer disables the dialogue until the next one";
    EXPECT_THAT(Received(567), ElementsAre(Hex("37020000 01000000")));
    CNetCli_Script_Child::GetInstance()->R_OpenSpeakFrame();
    Run("ChoiceOption(0)");
    EXPECT_THAT(Received(567), SizeIs(2));
}

TEST_F(QuestListTest, TheBookPagesAndOffersItsQuest)
{
    border->AddPage("First page of [110001]");
    border->AddPage("Second");
    border->SetTitle("Old Tales");
    border->SetStyle("book");
    border->Show();
    EXPECT_EQ(Heard(), "SHOW_SCRIPTBORDER|0;");
    EXPECT_EQ(Call("arg2, arg3, arg4"), "2 Old Tales book");
    EXPECT_THAT(Call("GetBorderPage(0)"), testing::MatchesRegex("First page of .*Elder Maren.*"));
    EXPECT_EQ(Call("GetBorderPage(1)"), "Second");
    for (const char* outside : {"GetBorderPage(-1)", "GetBorderPage(2)", "GetBorderPage()"})
        EXPECT_EQ(Call(outside), "") << outside;

    Link();
    Run("AcceptBorderQuest()");
    EXPECT_THAT(Received(576), IsEmpty()) << "the book offers no quest";
    border->SetQuestId(kOffer);
    border->Show();
    EXPECT_EQ(Heard(), "SHOW_SCRIPTBORDER|1;");
    Run("AcceptBorderQuest() CloseBorder()");
    EXPECT_THAT(Received(576), ElementsAre(Hex("40020000")));
    EXPECT_THAT(Received(577), ElementsAre(Hex("41020000")));

    border->Clear();
    EXPECT_EQ(Call("GetBorderPage(0)"), "");
    EXPECT_EQ(border->GetQuestId(), 0);
}
