#include "QuestFixture.h"

#include "game/shell/GameMain.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Unicode.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "ui/lua/Scripts.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::ElementsAre;
using testing::SizeIs;

namespace {

constexpr std::int32_t kBeta = 420102;
constexpr std::int32_t kGamma = 420103;
constexpr std::int32_t kAlpha = 420101;
constexpr std::int32_t kDelta = 420104;
constexpr std::int32_t kUnlogged = 420123;

sample::GameDataSet BookData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    // Kept off the maps, as the debug lines read it.
    data.Object(sample::id::kElder).NPC.NpcMode = 0;
    // The tests' Elder offers the wolf quest only.
    std::ranges::fill(data.Object(sample::id::kElder).NPC.iQuestID, 0);
    data.Object(sample::id::kElder).NPC.iQuestID[0] = sample::id::kWolfQuest;
    QuestDetailBody& alpha = AddQuest(data, kAlpha, "Alpha", 1, 5);
    alpha.iRequest_KillID[0] = sample::id::kWolf;
    alpha.iRequest_KillVal[0] = 3;
    alpha.iQuestLinkNPC[1] = sample::id::kElder;
    alpha.iQuestLinkNPC[3] = 110099;
    QuestDetailBody& beta = AddQuest(data, kBeta, "Beta", 2, 10);
    beta.iQuest_Type = 1;
    beta.iQuestGroup = 3;
    AddQuest(data, kGamma, "Gamma", 1, 50);
    AddQuest(data, kDelta, "Delta", 1, 5);
    AddQuest(data, kUnlogged, "Elsewhere");
    data.SetString("QUEST_TYPE_3", "Daily");
    data.SetString("QUEST_DIR_005", "");
    data.SetString("QUEST_DIR_05", "QUEST_DIR_05");
    data.SetString("QUEST_DIR_5", "Hunting");
    data.SetString("QUEST_DIR_07", "Gathering");
    return data;
}

class QuestBookTest : public QuestFixture {
protected:
    QuestBookTest() : QuestFixture(BookData())
    {
        Log(0, kBeta);
        Log(1, kGamma);
        Log(2, 0);
        Log(3, kAlpha);
        Log(4, 999999); // no record
        Log(5, kDelta);
    }
};

} // namespace

TEST_F(QuestBookTest, TheListPlacesEachQuestBeforeTheFirstOfNoSmallerCatalogueAndHigherLevel)
{
    EXPECT_EQ(Call("GetNumQuestBookButton_QuestBook()"), "4");
    EXPECT_THAT(book->GetDisplayList(), ElementsAre(kAlpha, kDelta, kBeta, kGamma))
        << "equal levels keep slot order, and the catalogue-1 level-50 quest stays behind the catalogue-2 one";
    EXPECT_EQ(Call("GetQuestInfo(3)"), "3 2 Beta (Daily) 0 10 true 1 1 420102 true 3")
        << "a quest without request lines cannot be tracked, and asks for nothing to be complete";
    EXPECT_EQ(Call("select(3, GetQuestInfo(1))"), "Alpha 2 5 false 0 0 420101 false 0");
    for (const char* outside : {"GetQuestInfo(0)", "GetQuestInfo(5)", "GetQuestInfo(-1)", "GetQuestInfo('x')",
                                "QuestBook_GetQuestHyperLink(5)"})
        EXPECT_EQ(Call(outside), "") << outside;
    EXPECT_EQ(book->GetQuestIdByIndex(-1), -1);
    EXPECT_EQ(book->GetQuestIdByIndex(4), -1);
    EXPECT_EQ(Call("QuestBook_GetQuestHyperLink(3)"), "|Hquest:66906|h|cffa0a020[Beta]|r|h");

    for (int slot = 0; slot < 30; ++slot)
        Log(slot, 0);
    EXPECT_EQ(Call("GetNumQuestBookButton_QuestBook()"), "0");
    EXPECT_EQ(Call("GetQuestInfo(1)"), "");
}

TEST_F(QuestBookTest, ScriptConditionsReadTheResultByItsType)
{
    Run("function Yes() return true end function No() return false end function One() return 1 end "
        "function Zero() return 0 end function Text0() return '0' end function Text5() return '5 wolves' end "
        "function Nothing() end function Fails() error('broken') end Plain = 1");
    std::vector<std::string> errors;
    const UiScriptErrorReporter previous = SetUiScriptErrorReporter([&](std::string_view message) {
        errors.emplace_back(message);
        return true;
    });
    for (const auto& [name, expected] : std::initializer_list<std::pair<const char*, bool>>{{"Yes", true},
                                                                                            {"No", false},
                                                                                            {"One", true},
                                                                                            {"Zero", false},
                                                                                            {"Text0", false},
                                                                                            {"Text5", true},
                                                                                            {"Nothing", false},
                                                                                            {"Fails", false},
                                                                                            {"Plain", false},
                                                                                            {"Missing", false},
                                                                                            {"", false}}) {
        const int top = lua_gettop(lua);
        EXPECT_EQ(book->CheckScriptCondition(name), expected) << name;
        EXPECT_EQ(lua_gettop(lua), top) << name;
    }
    SetUiScriptErrorReporter(previous);
    ASSERT_THAT(errors, testing::SizeIs(2)) << "the failing function and the global that is no function";
    EXPECT_THAT(errors[0], testing::HasSubstr("broken"));
    EXPECT_EQ(book->GetScriptFlagText("Text5"), std::string(1, '\x01'));
    EXPECT_EQ(book->GetScriptFlagText("Text0"), std::string(1, '\0'));
    EXPECT_EQ(book->GetScriptFlagText("One"), "") << "only a string gives a flag";
}

TEST_F(QuestBookTest, ClassLevelsAndCataloguesAnswerOnlyForWhatExists)
{
    Role().Store().Classes[0].Header.Level = 7;
    Role().Store().Classes[15].Header.Level = 3;
    EXPECT_EQ(Call("GetVocLV(0)"), "7");
    EXPECT_EQ(Call("GetVocLV(15)"), "3");
    for (const char* outside : {"GetVocLV(-1)", "GetVocLV(16)", "GetVocLV(-2147483649)", "GetVocLV()"})
        EXPECT_EQ(Call(outside), "") << outside;

    EXPECT_EQ(Call("GetQuestCatalogInfo(5)"), "Hunting") << "the empty and the self-naming forms are passed over";
    EXPECT_EQ(Call("GetQuestCatalogInfo(7)"), "Gathering");
    EXPECT_EQ(Call("GetQuestCatalogInfo(8)"), "") << "no form defined";

    Role().Store().QuestDone.SetFlag(kUnlogged - 420000, true);
    EXPECT_EQ(Call("CheckQuest(420123), CheckQuest(420101), CheckQuest(420199)"), "2 1 0");
    Role().Base().KeyItems.SetFlag(12, true);
    EXPECT_EQ(Call("CheckFlag(540012), CheckFlag(540013), CheckFlag(-5)"), "1 0 0");
}

TEST_F(QuestBookTest, TrackingTogglesByIdOrLineAndSchedulesTheSave)
{
    Call("GetNumQuestBookButton_QuestBook()");
    EXPECT_EQ(Call("GetQuestTrack(-1)"), "0");
    EXPECT_EQ(Call("SetQuestTrack(420123)"), "1");
    EXPECT_EQ(Heard(), "RESET_QUESTTRACK|nil;");
    EXPECT_EQ(book->GetClientDataSaveDelay(), 30.0f);
    EXPECT_EQ(Call("SetQuestTrack(420123)"), "0");
    EXPECT_EQ(Heard(), "RESET_QUESTTRACK|nil;");

    EXPECT_EQ(Call("SetQuestTrack(3)"), "1") << "the third line";
    EXPECT_EQ(Call("SetQuestTrack(1)"), "1");
    EXPECT_THAT(book->GetTrackedQuests(), ElementsAre(kAlpha, kBeta));
    EXPECT_EQ(Call("GetQuestTrack(-1), GetQuestTrack(1), GetQuestTrack(2)"), "2 1 3") << "in ascending id order";
    EXPECT_EQ(Call("GetQuestTrack(0)"), "");
    EXPECT_EQ(Call("GetQuestTrack(3)"), "");
    Heard();
    EXPECT_EQ(Call("SetQuestTrack(5)"), "") << "no fifth line";
    EXPECT_EQ(Call("SetQuestTrack(0)"), "");
    EXPECT_EQ(Heard(), "");

    book->SaveClientData();
    ASSERT_EQ(book->GetClientDataSaveDelay(), 0.0f);
    book->UntrackQuest(kAlpha);
    EXPECT_THAT(book->GetTrackedQuests(), ElementsAre(kBeta));
    EXPECT_EQ(Heard(), "") << "the module's untrack raises nothing";
    EXPECT_EQ(book->GetClientDataSaveDelay(), 30.0f) << "but its change is saved too";
}

TEST_F(QuestBookTest, TheTrackFileKeepsLoggedQuestsOnlyAndSurvivesDamage)
{
    const std::string path = platform::Utf16ToUtf8(book->GetCharacterFilePathW(u"QuestTrack.bsd"));
    ASSERT_FALSE(path.empty());
    platform::CreateFolders(path.substr(0, path.find_last_of('/')));
    const ByteBuffer file = Hex("03000000 1b690600 05690600 e6680600");
    ASSERT_TRUE(platform::ReplaceFile(path, std::span<const std::uint8_t>(file)));
    book->LoadLocalSettings();
    EXPECT_THAT(book->GetTrackedQuests(), ElementsAre(kAlpha)) << "420123 and 420070 are not logged";
    EXPECT_EQ(Heard(), "RESET_QUESTTRACK|nil;");
    EXPECT_EQ(book->GetClientDataSaveDelay(), 30.0f);

    book->ToggleTrack(kBeta);
    book->SaveLocalSettings();
    EXPECT_EQ(platform::ReadWholeFile(path), Hex("02000000 05690600 06690600"));

    book->OnLeaveWorld();
    EXPECT_TRUE(book->GetTrackedQuests().empty());
    const ByteBuffer valid = Hex("04000000 05690600 06690600 07690600 08690600");
    ForEachDamagedCopy(valid, [&](std::span<const std::uint8_t> copy) {
        book->OnLeaveWorld();
        book->LoadClientData(CUI_QuestBook::kTrackClientDataType, static_cast<std::uint32_t>(copy.size()), copy.data());
        for (const std::int32_t questId : book->GetTrackedQuests())
            EXPECT_GE(Role().FindQuestSlot(questId), 0);
        book->AddTrackedQuests(copy);
    });
    book->OnLeaveWorld();
    book->LoadClientData(7, static_cast<std::uint32_t>(valid.size()), valid.data());
    EXPECT_TRUE(book->GetTrackedQuests().empty()) << "another window's type";
    book->LoadClientData(CUI_QuestBook::kTrackClientDataType, static_cast<std::uint32_t>(valid.size()), valid.data());
    EXPECT_THAT(book->GetTrackedQuests(), ElementsAre(kAlpha, kBeta, kGamma, kDelta));
}

TEST_F(QuestBookTest, TheTrackedSetGoesToTheServerAsItsTypeAndTheSaveIsNoLongerDue)
{
    Link();
    Call("GetNumQuestBookButton_QuestBook()");
    Run("SetQuestTrack(" + std::to_string(kBeta) + ") SetQuestTrack(" + std::to_string(kAlpha) + ")");
    ASSERT_EQ(book->GetClientDataSaveDelay(), 30.0f);
    book->SaveClientData();
    const std::vector<ByteBuffer> uploads = Received(936);
    ASSERT_THAT(uploads, SizeIs(1));
    std::uint32_t type = 0;
    std::uint32_t length = 0;
    std::memcpy(&type, uploads[0].data() + 4, sizeof type);
    std::memcpy(&length, uploads[0].data() + 12, sizeof length);
    EXPECT_EQ(type, CUI_QuestBook::kTrackClientDataType);
    const std::optional<ByteBuffer> blob = UnpackClientDataBlob(ByteView(uploads[0].data() + 16, length));
    ASSERT_TRUE(blob);
    EXPECT_EQ(*blob, Hex("02000000 05690600 06690600")) << "the count, then the ids in ascending order";
    EXPECT_EQ(book->GetClientDataSaveDelay(), 0.0f) << "the pending save is done";
}

TEST_F(QuestBookTest, AbandoningByIdSendsTheLogEntry)
{
    Link();
    Call("DeleteQuestByID(420101)");
    Call("DeleteQuestByID(420199)");
    EXPECT_THAT(Received(552), ElementsAre(Hex("28020000 03000000 05690600")));
}

TEST_F(QuestBookTest, DebugLinesNeedDebugMessages)
{
    Run("QuestDebug(420101) QuestNpcDebug(110001)");
    EXPECT_EQ(Heard(), "");

    const std::string ini = engine.Resources().GetRootPath() + "QuestDebug.ini";
    const std::string_view text = "[Server]\nDebugMsg=1\n";
    ASSERT_TRUE(platform::ReplaceFile(ini, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
    game.LoadClientIni(ini);
    ASSERT_TRUE(game.IsDebugMsgEnabled());
    Role().Store().QuestDone.SetFlag(1, true);
    Run("QuestDebug(420101) QuestDebug(420199) QuestNpcDebug(110001) QuestNpcDebug(110099)");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Quest(420101) Debug:;CHAT_MSG_SYSTEM|IsComplete(NO);"
                       "CHAT_MSG_SYSTEM|CheckQuest_IsAvailable(Yes);CHAT_MSG_SYSTEM|CheckQuestBeginLua(Yes);"
                       "CHAT_MSG_SYSTEM|Quest Provider 2 = 110001, invisible!!;"
                       "CHAT_MSG_SYSTEM|iQuestProvider 4 = 110099, Not Exist!!;"
                       "CHAT_MSG_SYSTEM|Quest(420199) Debug:;"
                       "CHAT_MSG_SYSTEM|QuestNpc(110001) Debug:;CHAT_MSG_SYSTEM|invisible!!;"
                       "CHAT_MSG_SYSTEM|IsShowNpcPos(0);CHAT_MSG_SYSTEM|ZoneID(1);"
                       "CHAT_MSG_SYSTEM|   1 Quest(420001) , completed;"
                       "CHAT_MSG_SYSTEM|QuestNpc(110099) Debug:;CHAT_MSG_SYSTEM|Not Exist!!;")
        << "empty providers are passed over; a quest without a record stops after its first line";
}
