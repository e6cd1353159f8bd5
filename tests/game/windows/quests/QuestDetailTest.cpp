#include "QuestFixture.h"

#include "support/Hex.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kThin = 420201;
constexpr std::int32_t kPelts = 420202;
constexpr std::int32_t kPlain = 420203;
constexpr std::int32_t kHerbs = 420204;
constexpr std::int32_t kSixThings = 420205;
constexpr std::int32_t kTypelessKey = 540050;
constexpr std::int32_t kCharm = 540051;
constexpr std::int32_t kHerb = 200095;
constexpr std::int32_t kShortTwoByte = 420211;
constexpr std::int32_t kShortThreeByte = 420212;
constexpr std::int32_t kShortCut = 420213;
constexpr std::int32_t kShortMarked = 420214;
constexpr int kThinSlot = 2;
constexpr int kPeltsSlot = 4;
constexpr int kHerbsSlot = 6;

sample::GameDataSet DetailData()
{
    using namespace sample::id;
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.SetText(kWolf, "name_plural", "Wolves");
    data.SetText(kWolfPelt, "name_plural", "Wolf Pelts");
    data.SetText(kHerb, "name_plural", "Herbs");
    data.Add(ObjectKind::KeyItem, kTypelessKey, "Old Key");
    data.Add(ObjectKind::KeyItem, kCharm, "Charm").KeyItem.Type = 1;
    data.AddItem(ItemCategory::Item, kHerb, "Herb");

    QuestDetailBody& thin = AddQuest(data, kThin, "Thin the Pack", 1, 12);
    data.SetText(kThin, "szquest_desc", "Wolves [110001] fear.");
    data.SetText(kThin, "szquest_accept_detail", "Will you help?");
    data.SetText(kThin, "szquest_complete_detail", "Well done.");
    thin.iRequest_KillID[0] = kWolf;
    thin.iRequest_KillVal[0] = 3;
    thin.iRequest_KillStr[0] = 1;
    thin.iRequest_KillID[1] = kVillager;
    thin.iRequest_KillVal[1] = 1;
    thin.iRequest_ItemID[0] = kTypelessKey;
    thin.iRequest_ItemVal[0] = 1;
    thin.iReward_Exp = 150;
    thin.iReward_Money = 50;
    thin.iReward_TP = 10;
    thin.iReward_ItemID[0] = kLeatherVest;
    thin.iReward_ItemVal[0] = 1;
    for (const auto& [n, id] : {std::pair<int, std::int32_t>{0, kHealingPotion}, {1, kShortSword}, {3, kWolfPelt}}) {
        thin.iReward_ChoiceID[n] = id;
        thin.iReward_ChoiceVal[n] = n + 1;
    }

    QuestDetailBody& pelts = AddQuest(data, kPelts, "Pelts", 1, 5);
    pelts.iRequest_ItemID[0] = kWolfPelt;
    pelts.iRequest_ItemVal[0] = 2;
    pelts.iRequest_ItemStr[0] = 2;
    pelts.iRequest_ItemID[1] = kCharm;
    pelts.iRequest_ItemVal[1] = 1;
    pelts.iRequest_ItemID[2] = kHerb;
    pelts.iRequest_ItemVal[2] = 3;
    // Nobody gives it, but the Elder takes it back.
    pelts.iRequest_QuestID = kElder;

    // Six items asked for: the detail lists the first five.
    QuestDetailBody& six = AddQuest(data, kSixThings, "Six Things", 1, 1);
    for (const auto& [n, id] : {std::pair<int, std::int32_t>{0, kHerb},
                                {1, kWolfPelt},
                                {2, kHealingPotion},
                                {3, kShortSword},
                                {4, kLeatherVest},
                                {5, kHerb}}) {
        six.iRequest_ItemID[n] = id;
        six.iRequest_ItemVal[n] = n + 1;
    }

    AddQuest(data, kPlain, "Plain", 1, 0).iReward_Exp = 100;
    AddQuest(data, kHerbs, "Herbs", 1, 1).iRequest_ItemID[0] = kHerb;
    data.Object(kHerbs).QuestDetail.iRequest_ItemVal[0] = 3;
    data.Object(kHerbs).QuestDetail.szScript_RequestString.Assign("HerbLine");

    data.Object(kElder).NPC.iQuestID[1] = kThin;
    std::string twoByte;
    for (int i = 0; i < 30; ++i)
        twoByte += "\xC3\xA9";
    const std::pair<std::int32_t, std::string> shortTexts[] = {
        {kShortTwoByte, twoByte},
        {kShortThreeByte, std::string(38, 'a') + "\xE2\x82\xAC" + "b"},
        {kShortCut, std::string(39, 'a') + "\xF0\x9F\x98\x80" + "b"},
        {kShortMarked, "Go and see |cff00ff00the elder|r"}};
    for (const auto& [id, text] : shortTexts) {
        AddQuest(data, id, "Short");
        data.SetText(id, "szquest_accept_detail", text);
    }
    data.SetString("Q_REQUEST_KILL_FORMAT", "<type> <monster> <count>/<max><complete> <count>");
    data.SetString("Q_REQUEST_KILLSTR_01", "Slay");
    data.SetString("Q_REQUEST_ITEM_FORMAT", "<type> <item> <count>/<max><complete>");
    data.SetString("Q_REQUEST_ITEMSTR_02", "Bring");
    data.SetString("Q_REQUEST_KEYITEM_FORMAT", "Find <item><complete>");
    data.SetString("QUEST_MSG_REQUEST_COMPLETE", " (done)");
    data.SetString("QUEST_MSG_UNCOMPLETE", "Not yet.");
    data.SetString("BTI_MSG_NOTHEALTH", "Rest first.");
    // Texts of the string table, which the server may replace, are formats only for the values they are given.
    data.SetString("QUEST_MSG_COMPLETE_LVTOOLOW", "Reach level %d. %s%n");
    data.SetString("QUEST_MSG_REQITEM_INBANK", "Take it out of the bank.");
    data.SetString("QUEST_MSG_GET_ITEM_FORMAT", "<quest>: <item> <count>/<max><complete>");
    data.SetString("QUEST_S_REQUEST_COMPLETE", "complete");
    data.SetString("QUEST_MSG_GET_KEYITEM_FORMAT", "<quest>: <type><item><complete>");
    data.SetString("QUEST_MSG_CONDITION_FINISHED", "%s is ready.%s");
    return data;
}

class QuestDetailTest : public QuestFixture {
protected:
    QuestDetailTest() : QuestFixture(DetailData())
    {
        other.SetObject(sample::id::kElder, true);
        Role().Attr().Values.Level = 12;
        Log(kThinSlot, kThin);
        Log(kPeltsSlot, kPelts);
    }

    void Kills(int wolves, int villagers)
    {
        Role().Store().QuestLog[kThinSlot].KillCount[0] = static_cast<std::uint8_t>(wolves);
        Role().Store().QuestLog[kThinSlot].KillCount[1] = static_cast<std::uint8_t>(villagers);
    }
    void GiveBag(int slot, std::int32_t id, std::int32_t count) { BagItem(slot) = MakeItem(id, count, 50 + slot); }
    /// Talks to the elder, so that the detail's requests name her.
    void TalkToElder() { list->ShowSpeakList(other.GetId()); }
    static std::string Bytes(const std::vector<ByteBuffer>& packets)
    {
        std::string text;
        for (const ByteBuffer& packet : packets) {
            for (const std::uint8_t byte : packet)
                text += "0123456789abcdef"[byte >> 4], text += "0123456789abcdef"[byte & 15];
            text += ' ';
        }
        return text;
    }
};

} // namespace

TEST_F(QuestDetailTest, AnOfferedQuestShowsItsRewardsWorkedOutFromItsLevel)
{
    Log(kThinSlot, 0);
    detail->ShowQuestDetail(false, -1, kThin);
    EXPECT_EQ(Heard(), "SHOW_QUESTDETAIL_FROM_NPC|nil;");
    EXPECT_EQ(Call("GetQuestStatus_QuestDetail(), GetChoiceItem_QuestDetail()"), "0 0");
    EXPECT_EQ(Call("GetQuestLV_QuestDetail(), GetQuestExp_QuestDetail(), GetQuestMoney_QuestDetail(), "
                   "GetQuestTP_QuestDetail()"),
              "12 900 60 90")
        << "level 12's bases are 600 and 120";
    EXPECT_EQ(Call("GetQuestItemNumByType_QuestDetail(1), GetQuestItemNumByType_QuestDetail(2), "
                   "GetQuestItemNumByType_QuestDetail(3)"),
              "0 3 1")
        << "a key item is no requested item";
    EXPECT_EQ(Call("GetQuestItemInfo_QuestDetail(2, 3)"), "Wolf Pelt interface\\icons\\pelt 4");
    for (const char* outside :
         {"GetQuestItemInfo_QuestDetail(2, 4)", "GetQuestItemInfo_QuestDetail(2, 0)",
          "GetQuestItemInfo_QuestDetail(4, 1)", "GetQuestItemNumByType_QuestDetail(0)", "QuestDetail_GetQuestNPC()"})
        EXPECT_EQ(Call(outside), "") << outside;
    EXPECT_EQ(Call("GetQuestName_QuestDetail(), GetQuestDetail_QuestDetail()"), "Thin the Pack Will you help?");

    detail->ShowQuestDetail(false, -1, kSixThings);
    EXPECT_EQ(Call("GetQuestItemNumByType_QuestDetail(1)"), "5") << "the first five requested items";
    EXPECT_EQ(Call("select(3, GetQuestItemInfo_QuestDetail(1, 5))"), "5");

    detail->ShowQuestDetail(false, -1, kPlain);
    EXPECT_EQ(Call("GetQuestExp_QuestDetail(), GetChoiceItem_QuestDetail()"), "50 -1")
        << "level 0 reads the first row, and no choices means -1";
    detail->ShowQuestDetail(false, -1, 999999);
    EXPECT_EQ(Call("GetQuestName_QuestDetail()"), "Plain") << "a quest without a record changes nothing";
}

TEST_F(QuestDetailTest, RequestLinesCountKillsAndItemsAndFillTheirTemplates)
{
    Kills(3, 0);
    Call("GetNumQuestBookButton_QuestBook()");
    EXPECT_EQ(Call("GetQuestRequest(1, -1), GetQuestRequest(1, -2), GetQuestRequest(1, -3)"), "3 Pelts 5");
    EXPECT_EQ(Call("GetQuestRequest(2, -1)"), "2") << "two kills and a key item of no type: two lines";
    EXPECT_EQ(Call("GetQuestRequest(2, 1)"), "Slay Wolves 3/3 (done) 3 1") << "every placeholder, plural name";
    EXPECT_EQ(Call("GetQuestRequest(2, 2)"), " Villager 0/1 0 0");
    for (const char* outside :
         {"GetQuestRequest(2, 3)", "GetQuestRequest(2, 0)", "GetQuestRequest(3, 1)", "GetQuestRequest(0, -1)"})
        EXPECT_EQ(Call(outside), "") << outside;

    GiveBag(kFirstBagSlot, sample::id::kWolfPelt, 1);
    Role().Store().Bank[0] = MakeItem(sample::id::kWolfPelt, 4, 90);
    EXPECT_EQ(Call("GetQuestRequest(1, 1)"), "Bring Wolf Pelts 2/2 (done) 1") << "the bank counts, held to the need";
    EXPECT_EQ(Call("GetQuestRequest(1, 2)"), "Find Charm 0");
    Role().AddKeyItem(kCharm);
    EXPECT_EQ(Call("GetQuestRequest(1, 2)"), "Find Charm (done) 1");
    EXPECT_EQ(Call("GetQuestRequest(1, 3)"), " Herbs 0/3 0") << "the plural for more than one";

    Log(kHerbsSlot, kHerbs);
    Call("GetNumQuestBookButton_QuestBook()");
    Run("function HerbLine(quest, item, have, need, done) "
        "return string.format('%d %d %d %d %d', quest, item, have, need, done) end");
    EXPECT_EQ(Call("GetQuestRequest(1, 1)"), "420204 200095 0 3 0 0") << "the quest's script writes its item lines";
    Run("HerbLine = nil");
    EXPECT_EQ(Call("GetQuestRequest(1, 1)"), " 0") << "a script that is not there writes nothing";

    Log(kThinSlot, 0);
    Log(kHerbsSlot, 0);
    Call("GetNumQuestBookButton_QuestBook()");
    EXPECT_EQ(Call("GetQuestRequest(1, 1)"), "Bring Wolf Pelts 2/2 (done) 1");
    EXPECT_EQ(detail->CountRequestLines(kThin), 2) << "counted also when it is not logged";
    QuestRequestLine line;
    EXPECT_FALSE(detail->GetRequestLine(kThin, 1, line)) << "a kill line needs the log's counter";
}

TEST_F(QuestDetailTest, CompletingChecksQuotaLevelAndBagAndSendsTheChoiceFromZero)
{
    Link();
    TalkToElder();
    Kills(3, 1);
    Role().AddKeyItem(kTypelessKey);
    detail->ShowQuestDetail(false, -1, kThin);
    EXPECT_EQ(Call("GetQuestStatus_QuestDetail(), GetQuestDetail_QuestDetail()"), "2 Well done.");
    Heard();
    EXPECT_EQ(Call("CompleteQuest()"), "");
    EXPECT_EQ(Heard(), "SELECT_REWARD_ITEM|nil;");
    Run("SetChoiceItem_QuestDetail(2) SetChoiceItem_QuestDetail(2)");
    EXPECT_EQ(Call("GetChoiceItem_QuestDetail()"), "0") << "choosing again clears the choice";
    Run("SetChoiceItem_QuestDetail(4) SetChoiceItem_QuestDetail(0) SetChoiceItem_QuestDetail(2)");
    EXPECT_EQ(Call("GetChoiceItem_QuestDetail()"), "2") << "three choices: 4 and 0 change nothing";

    Role().Store().PlayTimeQuota = 7199;
    EXPECT_EQ(Call("CompleteQuest()"), "");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Rest first.;");
    Role().Store().PlayTimeQuota = 7200;
    Role().Attr().Values.Level = 1;
    EXPECT_EQ(Call("CompleteQuest()"), "");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Reach level 2. %s%n;") << "conversions without a value stand as they are";
    Role().Attr().Values.Level = 2;
    EXPECT_EQ(Call("CompleteQuest()"), "1");
    EXPECT_THAT(Received(551), ElementsAre(Hex("27020000 03000100 69690600 01000000")));

    Log(kHerbsSlot, kHerbs);
    Role().Store().Bank[0] = MakeItem(kHerb, 3, 90);
    detail->ShowQuestDetail(false, -1, kHerbs);
    Heard();
    EXPECT_EQ(Call("CompleteQuest()"), "");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Take it out of the bank.;") << "only the bag counts for the hand-in";
    GiveBag(kFirstBagSlot, kHerb, 3);
    Role().Attr().Values.Level = 1;
    EXPECT_EQ(Call("CompleteQuest()"), "1") << "a level-1 quest is never too high";
    EXPECT_THAT(Received(551), SizeIs(2));
    EXPECT_EQ(Bytes({Received(551)[1]}), "27020000"
                                         "03000100"
                                         "6c690600"
                                         "feffffff ")
        << "no choices: -2";
}

TEST_F(QuestDetailTest, TheSingleButtonTurnsInAsCompletionDoesAndWaitsWhileIncomplete)
{
    Link();
    TalkToElder();
    Kills(3, 0);
    detail->ShowQuestDetail(false, -1, kThin);
    EXPECT_EQ(Call("GetQuestStatus_QuestDetail(), GetQuestDetail_QuestDetail()"), "1 Not yet.");
    EXPECT_EQ(Call("ProcessQuest()"), "-1") << "not complete: nothing to send";
    Kills(3, 1);
    Role().AddKeyItem(kTypelessKey);
    detail->ShowQuestDetail(false, -1, kThin);
    Call("SetChoiceItem_QuestDetail(3)");
    Call("SetQuestTrack(" + std::to_string(kThin) + ")");
    ASSERT_THAT(book->GetTrackedQuests(), SizeIs(1));
    Heard();
    EXPECT_EQ(Call("ProcessQuest()"), "1");
    EXPECT_THAT(Received(551), ElementsAre(Hex("27020000 03000100 69690600 02000000"))) << "the choice from zero";
    EXPECT_THAT(book->GetTrackedQuests(), IsEmpty()) << "a quest turned in is no longer tracked";
    EXPECT_EQ(Heard(), "RESET_QUESTTRACK|nil;");

    Log(kHerbsSlot, kHerbs);
    GiveBag(kFirstBagSlot, kHerb, 3);
    detail->ShowQuestDetail(false, -1, kHerbs);
    EXPECT_EQ(Call("ProcessQuest()"), "1") << "a quest without choices is turned in too";
    EXPECT_EQ(Bytes({Received(551).back()}), "27020000"
                                             "03000100"
                                             "6c690600"
                                             "feffffff ");

    Log(kThinSlot, 0);
    detail->ShowQuestDetail(false, -1, kThin);
    EXPECT_EQ(Call("ProcessQuest()"), "1");
    EXPECT_THAT(Received(550), ElementsAre(Hex("26020000 03000100 69690600")));

    Call("GetNumQuestBookButton_QuestBook()");
    Run("SetQuestTrack(1) ViewQuest_QuestBook(1)");
    EXPECT_EQ(Call("ProcessQuest()"), "1") << "from the book the button abandons";
    EXPECT_THAT(Received(552), ElementsAre(Hex("28020000 06000000 6c690600"))) << "Herbs, the first line";
    Call("DeleteQuest()");
    EXPECT_THAT(Received(552), SizeIs(2));
    EXPECT_THAT(book->GetTrackedQuests(), IsEmpty()) << "abandoning here untracks";
}

TEST_F(QuestDetailTest, AcceptingNeedsAnOfferAndPlayTime)
{
    TalkToElder();
    Log(kThinSlot, 0);
    detail->ShowQuestDetail(false, -1, kThin);
    EXPECT_EQ(Call("AcceptQuest()"), "") << "nothing could be sent: no success";
    Link();
    Role().Store().PlayTimeQuota = 100;
    Heard();
    EXPECT_EQ(Call("AcceptQuest()"), "");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Rest first.;");
    Role().Store().PlayTimeQuota = 7200;
    EXPECT_EQ(Call("AcceptQuest()"), "1");
    EXPECT_THAT(Received(550), ElementsAre(Hex("26020000 03000100 69690600")));
    detail->ShowQuestDetail(false, -1, kPelts);
    EXPECT_EQ(Call("AcceptQuest()"), "") << "already logged";
    EXPECT_THAT(Received(550), SizeIs(1));
}

TEST_F(QuestDetailTest, TheBookFindsTheGiverAndTheTurnIn)
{
    Call("GetNumQuestBookButton_QuestBook()");
    Call("ViewQuest_QuestBook(2)");
    EXPECT_EQ(Heard(), "SHOW_QUESTDETAIL_FROM_BOOK|2;");
    EXPECT_EQ(Call("QuestDetail_GetQuestNPC(), QuestDetail_GetRequestQuestNPC()"), "110001 110001");
    EXPECT_THAT(Call("GetQuestDesc_QuestDetail()"), testing::MatchesRegex("Wolves .*Elder Maren.* fear\\."));
    EXPECT_EQ(Call("GetQuestStatus_QuestDetail()"), "1") << "the status is worked out from the book too";
    Call("ViewQuest_QuestBook(1)");
    EXPECT_EQ(Call("QuestDetail_GetQuestNPC()"), "") << "no NPC gives Pelts";
    EXPECT_EQ(Call("QuestDetail_GetRequestQuestNPC()"), "110001") << "the quest names who takes it back";
    Run("ViewQuest_QuestBook(3) ViewQuest_QuestBook(0)");
    EXPECT_EQ(Heard(), "SHOW_QUESTDETAIL_FROM_BOOK|1;");
}

TEST_F(QuestDetailTest, TheShortDetailKeepsWholeCharactersUpToByte39)
{
    const auto shortOf = [&](std::int32_t questId) {
        detail->ShowQuestDetail(false, -1, questId);
        return Call("GetQuestDetail_QuestDetailShort()");
    };
    std::string twoByte;
    for (int i = 0; i < 20; ++i)
        twoByte += "\xC3\xA9";
    EXPECT_EQ(shortOf(kShortTwoByte), twoByte) << "30 two-byte characters: the first 20";
    EXPECT_EQ(shortOf(kShortThreeByte), std::string(38, 'a') + "\xE2\x82\xAC") << "43 bytes at most";
    EXPECT_EQ(shortOf(kShortCut), std::string(39, 'a') + "\xF0\x9F\x98\x80")
        << "a character that begins at byte 39 stays";
    EXPECT_EQ(shortOf(kShortMarked), "Go and see the elder") << "markup is dropped first";
}

TEST_F(QuestDetailTest, GainedItemsAnnounceEachQuestThatCountsThem)
{
    Log(kHerbsSlot, kHerbs);
    GiveBag(kFirstBagSlot, kHerb, 3);
    Heard();
    detail->OnQuestItem(kHerb, 3);
    EXPECT_EQ(Heard(), "CHECKGETITEMBEQUEUEITEM|420202;QUEST_REQUEST_COMPLETE|420202;"
                       "CHAT_MSG_SYSTEM|Pelts: Herb 3/3(complete);"
                       "CHECKGETITEMBEQUEUEITEM|420204;QUEST_REQUEST_COMPLETE|420204;"
                       "CHAT_MSG_SYSTEM|Herbs: Herb 3/3(complete);CHAT_MSG_SYSTEM|Herbs is ready.%s;")
        << "both quests, and the one whose needs are met says so";
    GiveBag(kFirstBagSlot + 1, kHerb, 1);
    detail->OnQuestItem(kHerb, 1);
    EXPECT_EQ(Heard(), "") << "already enough before the gain";

    Role().AddKeyItem(kCharm);
    detail->OnQuestItem(kCharm, 1);
    EXPECT_EQ(Heard(), "CHECKGETITEMBEQUEUEITEM|420202;CHAT_MSG_SYSTEM|Pelts: Charm(complete);")
        << "a key item is complete as it comes";
}

TEST_F(QuestDetailTest, TheColourScriptRegistersKeywordsThatEveryQuestTextUses)
{
    const int top = lua_gettop(lua);
    detail->RunColorInitScript();
    EXPECT_EQ(lua_gettop(lua), top) << "no colour script: nothing is called";
    Run("function LuaInit_RegColor() RegColorKeyWord('fear', 'dread') RegColorKeyWord('Wolves', 'Grey Wolves') "
        "RegColorKeyWord('fear', 'flee') end");
    detail->RunColorInitScript();
    EXPECT_EQ(lua_gettop(lua), top);
    detail->ShowQuestDetail(false, -1, kThin);
    EXPECT_THAT(Call("GetQuestDesc_QuestDetail()"), testing::MatchesRegex("Grey Wolves .*Elder Maren.* flee\\."))
        << "a keyword registered again takes its latest replacement";

    Run("function LuaInit_RegColor() error('broken') end");
    detail->RunColorInitScript();
    EXPECT_EQ(lua_gettop(lua), top) << "a failing script leaves the stack as it was";
    EXPECT_THAT(Call("GetQuestDesc_QuestDetail()"), testing::MatchesRegex("Grey Wolves .*Elder Maren.* flee\\."))
        << "and keeps what was registered";
}
