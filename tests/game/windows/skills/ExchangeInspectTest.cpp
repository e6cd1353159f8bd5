#include "game/windows/character/InspectFrame.h"
#include "game/windows/skills/ExchangeClassFrame.h"

#include "TradeFixture.h"

#include "engine/files/DataStoreDisk.h"
#include "game/packets/character/RoleValue.h"
#include "game/packets/world/Other.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/files/FileSystem.h"
#include "support/Hex.h"
#include "support/session/LoopbackTest.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

sample::GameDataSet Data()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.SetString("SYS_ERROR_NOTEXIST", "no such unit");
    data.SetString("SYS_INSPECT_OVER_DISTANCE", "too far");
    data.SetString("SYS_EXCHANGE_CLASS_RESULT", "Now:");
    data.SetString("SYS_CLASSNAME_MAGE", "Mage");
    return data;
}

class ExchangeInspectTest : public TradeFixture {
protected:
    ExchangeInspectTest()
        : TradeFixture({&MakeInterfaceWindow<CExchangeClassFrame>, &MakeInterfaceWindow<CInspectFrame>},
                       "WARNING_MESSAGE SYSTEM_MESSAGE UNIT_INVENTORY_CHANGED INSPECT_INTRODUCE_UPDATE "
                       "EXCHANGECLASS_SUCCESS",
                       Data())
    {
        exchange = CExchangeClassFrame::GetInstance();
        inspect = CInspectFrame::GetInstance();
        PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
        store.Classes[sample::kWarriorClass].Header.Level = 12;
        store.Classes[sample::kWarriorClass].Header.Exp = 345;
        store.Classes[sample::kWarriorClass].Header.ExpDebt = -7;
        store.Classes[sample::kMageClass].Header.Level = 3;
        store.Classes[9].Header.Level = 500; // beyond the experience table
        store.Value45 = 4;
        player.SetPosition({0.0f, 0.0f, 0.0f});
        monster.SetPosition({30.0f, 0.0f, 0.0f});
    }

    CExchangeClassFrame* exchange = nullptr;
    CInspectFrame* inspect = nullptr;
};

} // namespace

TEST_F(ExchangeInspectTest, ClassesAreCountedAndListedByNumberOrAmongTheOwned)
{
    EXPECT_EQ(Call("GetNumClasses()"), "16");
    EXPECT_EQ(Call("GetPlayerNumClasses()"), "3 4");
    // Level 12 needs the sample table's entry 11: 100 x 12 x 12, to whole thousands.
    EXPECT_EQ(Call("GetPlayerClassInfo(2, false)"), "Warrior WARRIOR 12 345 14000 -7");
    EXPECT_EQ(Call("GetPlayerClassInfo(2, true)"), "Mage MAGE 3 0 900 0");
    EXPECT_EQ(Call("select(5, GetPlayerClassInfo(3, true))"), "0 0") << "a level beyond the table needs nothing";
    for (const char* call :
         {"GetPlayerClassInfo(1, false)", "GetPlayerClassInfo(4, true)", "GetPlayerClassInfo(0, true)",
          "GetPlayerClassInfo(17, false)", "GetPlayerClassInfo(-1, false)", "GetPlayerClassInfo(1/0, false)",
          "GetPlayerClassInfo(0/0, true)", "GetPlayerClassInfo('x')"})
        EXPECT_EQ(Call(call), "") << call;
}

TEST_F(ExchangeInspectTest, OneExchangeRequestAtATimeAndMinusTwoWithoutASecondary)
{
    Link();
    Call("ExchangeClass(5)");
    Call("ExchangeClass(2, 5)");
    EXPECT_THAT(Received(463), ElementsAre(Hex("cf010000 04000000 feffffff"))) << "the second waits for the answer";
    NetCli_RoleValueChild values;
    values.R_ExchangeClassResult(0);
    EXPECT_FALSE(exchange->IsPending());
    EXPECT_EQ(Heard(), "EXCHANGECLASS_SUCCESS|nil;SYSTEM_MESSAGE|Now: Mage Lv3;");
    values.R_ExchangeClassResult(0);
    EXPECT_THAT(Heard(), testing::EndsWith(";SYSTEM_MESSAGE|Now:;")) << "an answer to no request names no class";
    Call("ExchangeClass(2, 5)");
    EXPECT_THAT(Received(463), ElementsAre(Hex("cf010000 04000000 feffffff"), Hex("cf010000 01000000 04000000")));
    values.R_ExchangeClassResult(1);
    for (const char* call : {"ExchangeClass()", "ExchangeClass('x')", "ExchangeClass(-2147483648)",
                             "ExchangeClass(1, -2147483648)", "ExchangeClass(0/0)"})
        Call(call);
    EXPECT_THAT(Received(463), SizeIs(2));

    Call("ExchangeClass(3, 1)");
    Call("CloseExchangeClass()");
    EXPECT_FALSE(exchange->IsPending()) << "closing forgets the request in flight";
    Call("ExchangeClass(3, 1)");
    EXPECT_THAT(Received(463), SizeIs(4));
    EXPECT_THAT(Received(462), IsEmpty()) << "nothing to close while no character opened it";
}

TEST_F(ExchangeInspectTest, TheExchangeClosesOnceWhenThePlayerWalksAway)
{
    Link();
    NetCli_RoleValueChild values;
    values.R_ExchangeClassOpen(monster.GetId());
    EXPECT_EQ(exchange->GetNpc(), monster.GetId());
    exchange->Update(0.1f);
    EXPECT_THAT(Received(462), IsEmpty()) << "30 units away";
    monster.SetPosition({66.0f, 0.0f, 0.0f});
    exchange->Update(0.1f);
    exchange->Update(0.1f);
    Call("CloseExchangeClass()");
    EXPECT_THAT(Received(462), ElementsAre(Hex("ce010000")));
    EXPECT_EQ(exchange->GetNpc(), 0);
}

TEST_F(ExchangeInspectTest, InspectionNeedsAUnitThatTheClientHolds)
{
    EXPECT_EQ(Call("NotifyInspect('target')"), "false");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|no such unit;");
    EXPECT_EQ(Call("Inspect()"), "false");
    Target(&monster);
    EXPECT_EQ(Call("NotifyInspect('target')"), "true");
    EXPECT_EQ(Call("GetInspectedUnit()"), "target");
    Call("(function() arg1 = nil end)()");
    inspect->OnIntroduce();
    inspect->OnInventory();
    EXPECT_EQ(Heard(), "INSPECT_INTRODUCE_UPDATE|nil;UNIT_INVENTORY_CHANGED|target;");

    game.Unregister(monster);
    EXPECT_EQ(Call("Inspect('target')"), "false");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|too far;");
    game.Register(monster);
    inspect->OnLeaveWorld();
    EXPECT_EQ(Call("GetInspectedUnit()"), "");
}

TEST_F(ExchangeInspectTest, AnInspectionAnswerShowsTheEquipmentAndAFailureSaysSo)
{
    struct OtherModule {
        OtherModule() { NetCli_OtherChild::Init(); }
        ~OtherModule() { NetCli_Other::_Release(); }
    } const module;
    Target(&other);
    ASSERT_EQ(Call("NotifyInspect('target')"), "true");
    Heard();
    // 869 = 0x365: success, then 22 items of 68 bytes from 12, the first the short sword, and the name at 1508.
    ByteBuffer answer = Layout(1508 + 6, {{0, "65030000 01"}, {1508, "'Other'"}});
    const std::int32_t sword = sample::id::kShortSword;
    std::memcpy(answer.data() + 12, &sword, sizeof sword);
    Deliver(answer);
    EXPECT_EQ(Heard(), "INSPECT_INTRODUCE_UPDATE|nil;UNIT_INVENTORY_CHANGED|target;");
    ASSERT_NE(NetCli_OtherChild::GetInstance()->GetInspectEqItem(0), nullptr);
    EXPECT_EQ(NetCli_OtherChild::GetInstance()->GetInspectEqItem(0)->ObjID, sword);
    EXPECT_EQ(NetCli_OtherChild::GetInstance()->GetInspectName(), "Other");

    answer[4] = 0;
    Deliver(answer);
    EXPECT_EQ(Heard(), std::string("WARNING_MESSAGE|") + GameData().GetString("SYS_INSPECT_FAILED") +
                           ";UNIT_INVENTORY_CHANGED|target;");
    EXPECT_EQ(NetCli_OtherChild::GetInstance()->GetInspectEqItem(0)->ObjID, 0);
    EXPECT_EQ(NetCli_OtherChild::GetInstance()->GetInspectName(), "");
}

TEST_F(ExchangeInspectTest, AWorldJournalIsANewFileOfTheUserFolder)
{
    platform::ReplaceFile("taken.wdb", "keep");
    for (const char* name : {"", ".", "..", "../up.wdb", "a/b.wdb", "a\\b.wdb", "c:x.wdb", "bell\a.wdb", "taken.wdb"})
        EXPECT_FALSE(CInspectFrame::BeginWorldJournal(name)) << name;
    EXPECT_FALSE(CInspectFrame::BeginWorldJournal("journal.wdb")) << "no world";
    EXPECT_FALSE(platform::FileExists("journal.wdb"));
    EXPECT_FALSE(platform::FileExists("../up.wdb"));
    EXPECT_EQ(platform::ReadWholeFile("taken.wdb").value_or(std::vector<std::uint8_t>{}).size(), 4u);
}

TEST_F(ExchangeInspectTest, AWorldJournalStartsWithCopiesOfTheWorldsTables)
{
    SkRef<CSkDataStore_Disk> world = SkNew<CSkDataStore_Disk>();
    ASSERT_TRUE(world->Create("world.wdb"));
    const std::int32_t key = 7;
    for (const char* table : {"Header", "texture_list", "unrelated"}) {
        const int index = world->CreateTable(table, sizeof key);
        CSkMemoryStream record(BytesOf(std::string_view(table)));
        ASSERT_TRUE(world->Store(index, BytesOf(key), record));
    }
    ASSERT_TRUE(CInspectFrame::BeginWorldJournal("journal.wdb", *world));
    EXPECT_FALSE(CInspectFrame::BeginWorldJournal("journal.wdb", *world)) << "an existing file is kept";

    SkRef<CSkDataStore_Disk> journal = SkNew<CSkDataStore_Disk>();
    ASSERT_TRUE(journal->Open("journal.wdb", true));
    EXPECT_EQ(journal->GetRecordCount(journal->FindTable("header")), 1) << "names are compared without case";
    EXPECT_EQ(journal->GetRecordCount(journal->FindTable("texture_list")), 1);
    EXPECT_EQ(journal->GetRecordCount(journal->FindTable("unrelated")), 0) << "its other tables start empty";
    // The world keeps each of its three records in a whole block; the journal's two copies take just their size.
    ASSERT_TRUE(world->Flush());
    const auto sizeOf = [](const char* file) {
        return platform::ReadWholeFile(file).value_or(std::vector<std::uint8_t>{}).size();
    };
    EXPECT_GT(sizeOf("world.wdb"), sizeOf("journal.wdb") + 2 * 4096);
}
