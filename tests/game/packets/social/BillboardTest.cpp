#include "WorldFixture.h"

#include "../StartManagers.h"
#include "game/packets/social/Billboard.h"
#include "game/packets/world/Other.h"
#include "game/windows/social/BillboardFrame.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/SortScoreBoard.h"
#include "gamedata/role/RoleDataEx.h"
#include "support/Hex.h"
#include "support/session/ZoneLink.h"

#include <gmock/gmock.h>

#include <cstring>
#include <memory>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

ByteBuffer Cat(std::initializer_list<ByteBuffer> parts)
{
    ByteBuffer all;
    for (const ByteBuffer& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

/// A zero-padded text field.
ByteBuffer Name(std::string_view name, std::size_t size)
{
    ByteBuffer field(name.begin(), name.end());
    field.resize(size, 0);
    return field;
}

template <class Record>
ByteBuffer RecordBytes(const Record& record)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return ByteBuffer(bytes, bytes + sizeof record);
}

SortScoreRecord Row(std::int32_t rank, const char* name)
{
    SortScoreRecord row{};
    row.rank = rank;
    row.score = rank * 10;
    std::strncpy(row.name, name, sizeof row.name - 1);
    row.value = rank * 100;
    return row;
}

/// The ranking board module with the billboard and score board windows.
class BillboardTest : public WorldFixture {
protected:
    BillboardTest()
        : WorldFixture({&MakeInterfaceWindow<CChatFrame>, &MakeInterfaceWindow<CChatEdit>,
                        &MakeInterfaceWindow<CBillboardFrame>, &MakeInterfaceWindow<CUISortScoreBoard>,
                        &MakeInterfaceWindow<CUI_scoreBoard>},
                       "BILLBOARD_OPEN BILLBOARD_CLOSE BILLBOARD_UPDATE SSB_SORTTYPE_UPDATE GSF_INFO_UPDATE")
    {
        StartManagersOnce();
        NetCli_BillboardChild::Init();
        link = std::make_unique<ZoneLink>();
        link->clock.AdvanceMs(100000);
        game.OnRoleSelected(1, "Ann");
        LoadWorldInterface(*manager);
        lua = manager->GetLuaState();
        link->clock.AdvanceMs(CUISortScoreBoard::kRequestIntervalMs + 1);
        Heard();
    }
    ~BillboardTest() override
    {
        link.reset();
        NetCli_Billboard::_Release();
        CNetGlobal::GetPlayerRole().Reset();
    }

    static void Deliver(const ByteBuffer& packet)
    {
        CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kZone, packet);
    }

    static void Page(std::int32_t first, std::int32_t last, std::int32_t total, std::uint8_t answer = 1)
    {
        auto info = NewPacket<PG_Billboard_LtoC_RankInfo>();
        info.kind = 2;
        info.firstRank = first;
        info.lastRank = last;
        info.total = total;
        info.answer = answer;
        ByteBuffer packet = RecordBytes(info);
        packet.resize(kRankInfoSize);
        Deliver(packet);
    }
    static void Rank(const char* name)
    {
        auto item = NewPacket<PG_Billboard_LtoC_RankItem>();
        CopyTextField(item.record.name, name);
        item.record.mainClass = 1;
        Deliver(RecordBytes(item));
    }
    static void ScoreItem(std::int32_t type, std::int32_t size, std::int32_t position, const SortScoreRecord& row)
    {
        auto item = NewPacket<PG_Billboard_LtoC_SortScoreItem>();
        item.sortType = type;
        item.listSize = size;
        item.position = position;
        item.record = row;
        Deliver(RecordBytes(item));
    }
    static void MyInfo(std::int32_t type, std::int32_t rank, const char* note = "")
    {
        auto info = NewPacket<PG_Billboard_LtoC_SortScoreMyInfo>();
        info.sortType = type;
        info.rank = rank;
        info.value = 7;
        info.score = 8;
        CopyNameField64(info.note, note);
        Deliver(RecordBytes(info));
    }
    static SortScoreBoard* Board(std::int32_t id) { return CUISortScoreBoard::GetInstance()->GetStore().Find(id); }

    /// Runs statements of Lua.
    std::string Run(const std::string& text) { return Call("(function() " + text + " end)()"); }

    std::unique_ptr<ZoneLink> link;
};

TEST_F(BillboardTest, APageIsCompleteAtItsLastRecordAndTakesNoMore)
{
    auto open = NewPacket<PG_Billboard_LtoC_Open>();
    open.objectId = 55;
    Deliver(RecordBytes(open));
    EXPECT_EQ(CBillboardFrame::GetInstance()->GetObjectId(), 55);
    EXPECT_EQ(Heard(), "BILLBOARD_OPEN|nil;");

    Page(21, 40, 45);
    for (int i = 0; i < 19; ++i)
        Rank("Bo");
    EXPECT_EQ(Heard(), "") << "no update before the twentieth record";
    Rank("Ann");
    EXPECT_EQ(Heard(), "BILLBOARD_UPDATE|nil;");
    for (int i = 0; i < 5; ++i)
        Rank("Cy");
    EXPECT_THAT(NetCli_Billboard::GetPage().records, SizeIs(20)) << "bounded by the page";
    EXPECT_EQ(Heard(), "");

    EXPECT_EQ(Call("LuaFunc_BillboardReadBaseInfo()"), "true 2 21 40 3");
    EXPECT_EQ(Call("LuaFunc_BillboardReadItemList(20)"), "true Ann 0 0 Warrior  0 0 0 0 0");
    EXPECT_EQ(Call("select('#', LuaFunc_BillboardReadItemList(21))"), "0");

    // A refused answer updates the window and keeps the page.
    Page(1, 20, 0, 0);
    EXPECT_EQ(Heard(), "BILLBOARD_UPDATE|nil;");
    EXPECT_THAT(NetCli_Billboard::GetPage().records, SizeIs(20));

    // A range that ends before it begins takes no record and raises nothing.
    Page(10, 5, 3);
    Rank("Bo");
    EXPECT_THAT(NetCli_Billboard::GetPage().records, IsEmpty());
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(Call("select(5, LuaFunc_BillboardReadBaseInfo())"), "1");
}

TEST_F(BillboardTest, TheOpenBoardClosesItselfOnlyAtAFifthOfASecondsCheckWhenFarAway)
{
    CBillboardFrame* frame = CBillboardFrame::GetInstance();
    frame->Update(1.0f);
    EXPECT_EQ(Heard(), "") << "a closed board checks nothing";
    // An object that the world does not hold lies out of every reach.
    frame->Open(1234);
    Heard();
    frame->Update(0.1f);
    EXPECT_EQ(frame->GetObjectId(), 1234) << "not checked before 0.2 s";
    EXPECT_EQ(Heard(), "");
    frame->Update(0.1f);
    EXPECT_EQ(frame->GetObjectId(), -1);
    EXPECT_EQ(Heard(), "BILLBOARD_CLOSE|nil;");
}

TEST_F(BillboardTest, TheLuaFunctionsSendTheirRequests)
{
    Run("LuaFunc_BillboardFrameOnShow() LuaFunc_BillboardFrameSearch(3, 0) LuaFunc_BillboardFrameSearch(3, 2)");
    Run("LuaFunc_BillboardFrameOnClose()");
    Run("LuaFunc_BillboardFrameAnonymous(false) LuaFunc_BillboardFrameAnonymous(true)");
    EXPECT_EQ(Call("LuaFunc_BillboardIsAnonymous()"), "true");
    EXPECT_THAT(link->Received(1803), ElementsAre(Hex("0B070000 00000000 01000000"), Hex("0B070000 03000000 FFFFFFFF"),
                                                  Hex("0B070000 03000000 15000000")));
    EXPECT_THAT(link->Received(1802), ElementsAre(Hex("0A070000")));
    EXPECT_THAT(link->Received(1807), ElementsAre(Hex("0F070000 01000000"))) << "only a change is sent";
}

TEST_F(BillboardTest, ScoreRowsGrowTheBoardWithinTheAskedLimit)
{
    ScoreItem(0, 3, 5, Row(1, "Bo"));
    ASSERT_NE(Board(0), nullptr);
    EXPECT_THAT(Board(0)->rows, SizeIs(3)) << "grown, nothing stored";
    EXPECT_EQ(Board(0)->rows[2].rank, 0);

    for (const std::int32_t size : {0, -1, 101, INT32_MIN, INT32_MAX})
        ScoreItem(1, size, 0, Row(1, "Bo"));
    EXPECT_EQ(Board(1), nullptr) << "a size outside 1..100 is dropped";

    for (int i = 0; i < 100; ++i)
        ScoreItem(2, 100, i, Row(i + 1, "Bo"));
    for (int i = 0; i < 50; ++i)
        ScoreItem(2, 50, i, Row(500 + i, "Cy"));
    ASSERT_THAT(Board(2)->rows, SizeIs(100));
    EXPECT_EQ(Board(2)->rows[49].rank, 549);
    EXPECT_EQ(Board(2)->rows[50].rank, 51) << "the last 50 keep their contents";
    EXPECT_EQ(Heard(), "") << "rows raise no event";

    EXPECT_EQ(Call("SSB_GetBoardCount(3)"), "100");
    EXPECT_EQ(Call("SSB_GetScoreItemInfo(3, 51)"), "51 510 Bo  5100 ");
    EXPECT_EQ(Call("SSB_GetScoreItemInfo(3, 0)"), "-1 -1   0 ");
    EXPECT_EQ(Call("SSB_GetScoreMyInfo(9)"), "-1 -1 0 ");
}

TEST_F(BillboardTest, BoardsAreAskedForAtMostEveryThreeSecondsAndServedFreshForADay)
{
    Run("SSB_GetScoreItemBoard(4) SSB_GetScoreItemBoard(4)");
    EXPECT_THAT(link->Received(1809), ElementsAre(Hex("11070000 03000000 00000000 64000000")));
    EXPECT_THAT(link->Received(1812), ElementsAre(Hex("14070000 03000000")));

    // The player's own line alone makes a board without rows: it is asked for again, not served for a day.
    MyInfo(3, 2);
    EXPECT_EQ(Heard(), "SSB_SORTTYPE_UPDATE|4;");
    link->clock.AdvanceMs(3001);
    Run("SSB_GetScoreItemBoard(4)");
    EXPECT_THAT(link->Received(1809), SizeIs(2));
    EXPECT_EQ(Heard(), "");

    ScoreItem(3, 2, 0, Row(1, "Bo"));
    link->clock.AdvanceMs(3001);
    Run("SSB_GetScoreItemBoard(4)");
    EXPECT_EQ(Heard(), "SSB_SORTTYPE_UPDATE|4;");
    EXPECT_THAT(link->Received(1809), SizeIs(2)) << "a fresh board is served from the store";
    link->clock.AdvanceMs(CUISortScoreBoard::kFreshMs);
    Run("SSB_GetScoreItemBoard(4)");
    EXPECT_THAT(link->Received(1809), SizeIs(3));
}

TEST_F(BillboardTest, TheOwnNoteIsSetLocallyAndSentAtMostEverySixSeconds)
{
    ScoreItem(0, 3, 0, Row(1, "Bo"));
    ScoreItem(0, 3, 1, Row(2, "Ann"));
    MyInfo(0, 2, "old");
    EXPECT_EQ(Board(0)->ownIndex, 1);
    EXPECT_EQ(Call("SSB_GetScoreMyInfo(1)"), "2 20 200 old");
    Heard();

    Run("SSB_SetMyNote(1, 'first')");
    Run("SSB_SetMyNote(1, 'second')");
    EXPECT_EQ(Heard(), "SSB_SORTTYPE_UPDATE|1;SSB_SORTTYPE_UPDATE|1;");
    EXPECT_EQ(Call("select(6, SSB_GetScoreItemInfo(1, 2))"), "second") << "both changes show locally";
    ByteBuffer sent = Hex("18070000 00000000");
    const char first[] = "first";
    sent.insert(sent.end(), first, first + 5);
    sent.resize(72, 0);
    EXPECT_THAT(link->Received(1816), ElementsAre(sent));

    // A note cut at 63 bytes drops a character that it would split.
    const std::string long_note = std::string(62, 'a') + "\xC3\xA9";
    Run("SSB_SetMyNote(1, '" + long_note + "')");
    EXPECT_EQ(std::string(Board(0)->ownNote), std::string(62, 'a'));

    // Without a row of the player's, and with own rank 0, no note can be set.
    ScoreItem(1, 2, 0, Row(1, "Bo"));
    MyInfo(1, 0);
    Heard();
    Run("SSB_SetMyNote(2, 'x')");
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(Call("select(4, SSB_GetScoreMyInfo(2))"), "x") << "the own note changes all the same";

    // Without a row of the player's name, the own rank points at the row.
    ScoreItem(2, 2, 0, Row(1, "Bo"));
    ScoreItem(2, 2, 1, Row(2, "Cy"));
    MyInfo(2, 2);
    Heard();
    Run("SSB_SetMyNote(3, 'by rank')");
    EXPECT_EQ(Heard(), "SSB_SORTTYPE_UPDATE|3;");
    EXPECT_EQ(Call("select(6, SSB_GetScoreItemInfo(3, 2))"), "by rank");
    EXPECT_EQ(Call("select(6, SSB_GetScoreItemInfo(3, 1))"), "");
}

TEST_F(BillboardTest, GuildScoreNoticesBecomeEvents)
{
    CUI_scoreBoard::GetInstance()->UpdateInfo(1, 2, 30);
    EXPECT_EQ(Heard(), "GSF_INFO_UPDATE|1;");
    EXPECT_EQ(Call("arg2, arg3"), "2 30");
    CUI_scoreBoard::GetInstance()->UpdateInfoText(1, 2, "plain");
    EXPECT_EQ(Call("arg3"), "plain");
    CUI_scoreBoard::GetInstance()->UpdateInfoText(1, 2, "[$SETVAR1=7][$VAR1] leads");
    EXPECT_EQ(Call("arg3"), "7 leads") << "the keywords are expanded";

    // The same from the server: 912 = 0x390 carries b before a, 913 = 0x391 a number, 914 = 0x392 a text after four
    // reserved bytes.
    static const bool made = NetCli_OtherChild::Init();
    (void)made;
    Heard();
    Deliver(Hex("90030000 05000000 04000000"));
    EXPECT_EQ(Call("arg1, arg2"), "4 5");
    Deliver(Hex("91030000 03000000 06000000 FFFFFFFF"));
    EXPECT_EQ(Heard(), "GSF_INFO_UPDATE|3;");
    EXPECT_EQ(Call("arg2, arg3"), "6 -1");
    Deliver(Hex("92030000 07000000 08000000 00000000 'flag' 00"));
    EXPECT_EQ(Heard(), "GSF_INFO_UPDATE|7;");
    EXPECT_EQ(Call("arg2, arg3"), "8 flag");
}

TEST_F(BillboardTest, ReceivedRecordsAreReadAtTheirOffsets)
{
    // 1805 = 0x70D: kind 2, ranks 1 to 1, 45 entries, a page follows; 21 bytes.
    const ByteBuffer info = Hex("0D070000 02000000 01000000 01000000 2D000000 01");
    ASSERT_EQ(info.size(), 21u);
    Deliver(info);
    EXPECT_EQ(Heard(), "") << "a page answer alone raises nothing";
    // 1806 = 0x70E: numbers 3 and 4, a reserved byte, the name in 39 bytes, class 1 at level 30, sub class 2 at
    // level 0, then 5, 6 and 7.
    const ByteBuffer item = Cat({Hex("0E070000 03000000 04000000 00"), Name("Ann", 39),
                                 Hex("01000000 02000000 1E000000 00000000 05000000 06000000 07000000")});
    ASSERT_EQ(item.size(), 80u);
    Deliver(item);
    EXPECT_EQ(Heard(), "BILLBOARD_UPDATE|nil;");
    EXPECT_EQ(Call("LuaFunc_BillboardReadBaseInfo()"), "true 2 1 1 3");
    EXPECT_EQ(Call("LuaFunc_BillboardReadItemList(1)"), "true Ann 3 4 Warrior  30 0 5 6 7")
        << "a sub class at level 0 shows no name";

    // 1811 = 0x713: type 1, list of 2, position 1; rank 2, score 9, the name in 36 bytes, guild 0, 16 reserved
    // bytes, the value 77 and the note in 64 bytes.
    const ByteBuffer row = Cat({Hex("13070000 01000000 02000000 01000000 02000000 09000000"), Name("Ann", 36),
                                Hex("00000000"), Name("", 16), Hex("4D000000"), Name("hi", 64)});
    ASSERT_EQ(row.size(), 148u);
    Deliver(row);
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(Call("SSB_GetScoreItemInfo(2, 2)"), "2 9 Ann  77 hi");

    // 1814 = 0x716: type, own rank 3, own third value 11, own score 12, the note in 64 bytes.
    const auto myInfo = [](const char* type) {
        return Cat({Hex(std::string(type) + " 03000000 0B000000 0C000000"), Name("mine", 64)});
    };
    ASSERT_EQ(myInfo("16070000 01000000").size(), 84u);
    Deliver(myInfo("16070000 01000000"));
    EXPECT_EQ(Heard(), "SSB_SORTTYPE_UPDATE|2;");
    EXPECT_EQ(Board(1)->ownIndex, 1) << "the row bearing the player's name";
    EXPECT_EQ(Call("SSB_GetScoreMyInfo(2)"), "2 9 77 mine") << "from the own row";
    // Without rows the own line answers: rank, second number (the score), value (the third value), note.
    Deliver(myInfo("16070000 00000000"));
    EXPECT_EQ(Heard(), "SSB_SORTTYPE_UPDATE|1;");
    EXPECT_EQ(Board(0)->ownIndex, -1);
    EXPECT_EQ(Call("SSB_GetScoreMyInfo(1)"), "3 12 11 mine");
}

TEST_F(BillboardTest, TheChatCommandsSendTheirRequests)
{
    CChatEdit* edit = CChatEdit::GetInstance();
    ASSERT_NE(edit, nullptr);
    edit->ParseCommand("/BillboardRankList 3 41");
    edit->ParseCommand("/BillboardClose");
    // Any number but 0 asks to be anonymous, and the command sends even when nothing changes.
    edit->ParseCommand("/BillboardIsAnonymous 5");
    edit->ParseCommand("/BillboardIsAnonymous 5");
    EXPECT_EQ(Call("LuaFunc_BillboardIsAnonymous()"), "true");
    edit->ParseCommand("/BillboardIsAnonymous 0");
    EXPECT_EQ(Call("LuaFunc_BillboardIsAnonymous()"), "false");
    EXPECT_THAT(link->Received(1803), ElementsAre(Hex("0B070000 03000000 29000000")));
    EXPECT_THAT(link->Received(1802), ElementsAre(Hex("0A070000")));
    EXPECT_THAT(link->Received(1807),
                ElementsAre(Hex("0F070000 01000000"), Hex("0F070000 01000000"), Hex("0F070000 00000000")));
}

TEST_F(BillboardTest, BoardsEndWithTheWorldAndAFreshLoadWaitsBeforeAsking)
{
    ScoreItem(0, 2, 0, Row(1, "Bo"));
    CUISortScoreBoard* window = CUISortScoreBoard::GetInstance();
    window->OnLeaveWorld();
    EXPECT_EQ(Board(0), nullptr);

    ScoreItem(0, 2, 0, Row(1, "Bo"));
    window->OnLoadWorldUi();
    EXPECT_EQ(Board(0), nullptr);
    // Reading what arrived takes turns of the clock, so it is read only once both asks were made.
    Run("SSB_GetScoreItemBoard(1)");
    link->clock.AdvanceMs(CUISortScoreBoard::kRequestIntervalMs);
    Run("SSB_GetScoreItemBoard(1)");
    EXPECT_THAT(link->Received(1809), IsEmpty()) << "within 3 s of the load, and at 3 s exactly";
    Run("SSB_GetScoreItemBoard(1)");
    EXPECT_THAT(link->Received(1809), SizeIs(1));
}

} // namespace
