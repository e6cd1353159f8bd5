#include "QuestFixture.h"

#include "engine/math/Matrix4x4.h"
#include "game/packets/world/Other.h"
#include "game/packets/world/OtherPackets.h"
#include "game/windows/hud/GameControl.h"
#include "game/windows/quests/TutorialFrame.h"
#include "game/windows/quests/WeekInstanceFrame.h"
#include "gamedata/database/ServerTables.h"
#include "support/Hex.h"
#include "util/BlockPacking.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kLake = 5;
constexpr std::int32_t kCave = 7;
constexpr std::int32_t kTower = 9;

sample::GameDataSet WeekData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    // The sample's own instances of the week take no part: these zones make the plan.
    data.Object(sample::id::kCellarZone).Zone.MirrorInstanceType = 0;
    data.Object(sample::id::kDenZone).Zone.MirrorInstanceType = 0;
    data.Object(sample::id::kMeadow).Zone.MirrorInstanceType = 2;
    data.Object(sample::id::kMeadow).Zone.MirrorLimitLv = 10;
    for (const auto& [zone, group, level] : {std::tuple{kLake, 2, 30}, {kCave, 0, 40}, {kTower, 3, 50}}) {
        ZoneBody& body = data.Add(ObjectKind::Zone, kZoneIdBase + zone, "Zone").Zone;
        body.MapID = zone;
        body.MirrorInstanceType = group;
        body.MirrorLimitLv = level;
    }
    data.SetString("ZONE_GREENVALE", "The Meadow");
    data.SetString("SYS_ACCOUNT_ERR1_1", "Not enough.");
    data.AddItem(ItemCategory::Item, 200099, "Stone");
    return data;
}

class TutorialWeekTest : public QuestFixture {
protected:
    TutorialWeekTest()
        : QuestFixture(WeekData(), {&MakeInterfaceWindow<CTutorialFrame>, &MakeInterfaceWindow<CWeekInstanceFrame>,
                                    &MakeInterfaceWindow<CGameControl>})
    {
        tutorial = CTutorialFrame::GetInstance();
        week = CWeekInstanceFrame::GetInstance();
        ClearServerTables();
    }
    ~TutorialWeekTest() override { ClearServerTables(); }

    static void SetResetPrice(std::int32_t price, std::int32_t topup3First = 0, std::int32_t topup3Second = 0)
    {
        ExchangeMoneyRow rows[2]{};
        rows[0].Key.Assign("WeekInstReset");
        rows[0].Value[0] = price;
        rows[1].Key.Assign("WeekInstTopup3");
        rows[1].Value[0] = topup3First;
        rows[1].Value[1] = topup3Second;
        SetExhcnageMoneyKeyValue(2, PackBuffer({reinterpret_cast<const std::uint8_t*>(rows), sizeof rows}));
    }

    CTutorialFrame* tutorial = nullptr;
    CWeekInstanceFrame* week = nullptr;
};

} // namespace

TEST_F(TutorialWeekTest, TheWelcomeTipIsRaisedOnceAndEachFlagChangeSendsTheSet)
{
    Link();
    Role().Store().Flags256 = {};
    tutorial->TriggerTutorial(CTutorialFrame::kWelcomeTutorial);
    tutorial->TriggerTutorial(CTutorialFrame::kWelcomeTutorial);
    EXPECT_EQ(Call("CheckTutorialFlag(200), CheckTutorialFlag(199)"), "true false");
    Run("SetTutorialFlag(5, true) SetTutorialFlag(300, true) SetTutorialFlag('x', true)");
    EXPECT_EQ(Call("CheckTutorialFlag(5), CheckTutorialFlag(0), CheckTutorialFlag(257), CheckTutorialFlag('x')"),
              "true false false false");
    EXPECT_THAT(Received(469), ElementsAre(Hex("d5010000 00000000 00000000 00000000 00000000 00000000 00000000 "
                                               "80000000 00000000"),
                                           Hex("d5010000 10000000 00000000 00000000 00000000 00000000 00000000 "
                                               "80000000 00000000"),
                                           Hex("d5010000 10000000 00000000 00000000 00000000 00000000 00000000 "
                                               "80000000 00000000")))
        << "the trigger's flag, then flag 5, then a number that names no flag: the set is sent all the same";
}

TEST_F(TutorialWeekTest, TheNoviceGuideRemembersControlsTargetsAndQuests)
{
    Role().Store().Flags256 = {};
    Heard();
    tutorial->TriggerTutorial(CTutorialFrame::kWelcomeTutorial);
    tutorial->TriggerTutorial(CTutorialFrame::kWelcomeTutorial);
    EXPECT_EQ(Heard(), "TUTORIAL_TRIGGER|200;") << "once: the flag is kept";

    Run("MoveForwardStart() MoveForwardStop() Jump()");
    EXPECT_EQ(Call("Novice_GetState()"), "false true false false false false false false true");
    tutorial->SetControlUsed(CTutorialFrame::kMouseTurn);
    tutorial->SetControlUsed(12);
    EXPECT_EQ(Call("select(8, Novice_GetState())"), "true true");
    game.SetPlayerTarget(&other);
    EXPECT_EQ(Call("Novice_GetTouchNpc()"), std::to_string(other.GetObject()));

    Log(0, sample::id::kWolfQuest);
    Call("GetNumQuestBookButton_QuestBook()");
    EXPECT_EQ(Call("Novice_GetQuestID(420999)"), "-1") << "not in the quest book";
    EXPECT_EQ(Call("Novice_GetQuestID(420001)"), "420001");
    EXPECT_EQ(Call("Novice_GetQuestID()"), "420001");
    Run("Novice_ClearAllState()");
    EXPECT_EQ(Call("Novice_GetQuestID(), Novice_GetTouchNpc(), (Novice_GetState())"), "-1 -1 false");
}

TEST_F(TutorialWeekTest, MarkersNeedAKeyInRangeAndAModelInsideTheInstallation)
{
    EXPECT_EQ(Call("Novice_CheckObjDistance(4)"), "100000");
    EXPECT_EQ(Call("Novice_Update(1), Novice_Update(2)"), "true false");
    for (const char* refused :
         {"Novice_AddObject('..\\\\..\\\\x.ros', 0, 0, 0, 0, 4)",
          "Novice_AddObject('model\\\\a.ros', 0, 0, 0, 0, 2147483647)", "Novice_AddObject(nil, 0, 0, 0, 0, 4)"})
        Run(refused);
    EXPECT_THAT(tutorial->GetMarkerKeys(), IsEmpty());
    Run("Novice_RemoveObject(4)");
    EXPECT_THAT(tutorial->GetMarkerKeys(), IsEmpty()) << "an unknown key does nothing";
}

TEST_F(TutorialWeekTest, AMarkerStandsWhereItWasPutFacingItsTurnAndLeavesWithItsKey)
{
    player.SetPosition({0.0f, 0.0f, 0.0f});
    Run("Novice_AddObject('model\\\\marker.ros', 30, 0, 40, 90, 4)");
    Run("Novice_AddObject('model\\\\marker.ros', 1, 0, 1, 0, 6)");
    EXPECT_THAT(tutorial->GetMarkerKeys(), ElementsAre(4, 6));
    const auto id = static_cast<std::int32_t>(4 + CTutorialFrame::kMarkerIdOffset);
    CRoleSprite* marker = game.FindSpriteByWorldGUID(id);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetId(), id) << "the object id is the world id";
    EXPECT_EQ(marker->GetName(), "Client_Point");
    EXPECT_TRUE(marker->IsVisible());
    EXPECT_FALSE(marker->IsSelectable()) << "the pointer does not pick the guide's light";
    EXPECT_EQ(marker->GetStateBitsD() & CRoleSprite::kStateTargetable, 0) << "nor is it a target";
    // (0, 0, -1) turned a quarter about the vertical axis, as the engine turns things.
    const CSkVector3 turned = SkMath_AxisAngleToMatrix({0.0f, 1.0f, 0.0f}, 3.1415927f / 2).TransformVector({0, 0, -1});
    EXPECT_NEAR(marker->GetFacing().x, turned.x, 1e-5f);
    EXPECT_NEAR(marker->GetFacing().z, turned.z, 1e-5f);
    EXPECT_EQ(Call("Novice_CheckObjDistance(4)"), "50") << "from the player at the origin";
    EXPECT_EQ(Call("Novice_Update(1)"), "false") << "markers stand";

    Run("Novice_RemoveObject(4)");
    EXPECT_THAT(tutorial->GetMarkerKeys(), ElementsAre(6));
    EXPECT_TRUE(marker->IsDeletionPending()) << "its sprite is let go, to fade out";
    Run("Novice_RemoveObject(6)");
}

TEST_F(TutorialWeekTest, ThePlanListsEachGroupsInstancesForEveryDay)
{
    const WeekInstanceDay open[] = {{2, 2}, {4, 3}, {9, 2}};
    Run("arg1 = nil");
    week->SetPlan(2, 3, open);
    EXPECT_EQ(Heard(), "UPDATE_WEEK_INSTANCE_FRAME|nil;");
    EXPECT_EQ(Call("WIGetToday(), WIGetShowDay()"), "2 2");
    EXPECT_EQ(Call("WIGetGroupInstanceCount(2), WIGetGroupInstanceCount(3), WIGetGroupInstanceCount(0)"), "2 1 0")
        << "a zone of group 0 is in no list";
    EXPECT_EQ(Call("WIGetInstance(2, 1), WIGetInstanceName(2, 1), WIGetInstanceLevel(2, 2)"), "true The Meadow 30");
    EXPECT_EQ(Call("WIGetInstance(3, 1)"), "false") << "listed on a day its group is closed";
    for (const char* outside : {"WIGetInstance(2, 0)", "WIGetInstance(2, 3)", "WIGetInstance(5, 1)"})
        EXPECT_EQ(Call(outside), "false") << outside;
    EXPECT_EQ(Call("WIGetInstanceName(2, 3), WIGetInstanceLevel(2, 0)"), " 0");
    Run("WISetShowDay(4)");
    EXPECT_EQ(Call("WIGetInstance(3, 1), WIGetInstance(2, 1)"), "true false");
    EXPECT_THAT(Call("WISetShowDay('x')"), testing::StartsWith("error:")) << "its numbers are taken strictly";

    week->SetPlan(1, -5, open);
    EXPECT_EQ(Call("WIGetToday(), WIGetShowDay(), WIGetInstance(2, 1)"), "1 1 false") << "a negative count opens none";
}

TEST_F(TutorialWeekTest, AResetNeedsItsPriceForEveryResetBoughtAndOneMore)
{
    Link();
    week->SetPlan(3, 0, nullptr);
    EXPECT_EQ(Call("WICheckReset()"), "true") << "an instance state other than 3";
    for (int value = 1500; value <= 1599; ++value)
        Role().SetValue(value, 3);
    EXPECT_EQ(Call("WICheckReset()"), "false");
    Role().SetValue(1550, 1);
    EXPECT_EQ(Call("WICheckReset()"), "true");
    Run("WISetShowDay(4)");
    EXPECT_EQ(Call("WICheckReset()"), "false") << "only on today's page";

    Run("WIReset()");
    EXPECT_THAT(Received(4214), SizeIs(1)) << "no price row: free";
    SetResetPrice(100);
    Role().SetValue(85, 2);
    Role().Store().AccountMoney = 299;
    Heard();
    Run("WIReset()");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|Not enough.;");
    Role().Store().AccountMoney = 300;
    Run("WIReset()");
    EXPECT_THAT(Received(4214), ElementsAre(Hex("76100000"), Hex("76100000")));
    EXPECT_EQ(Call("WIGetResetCost(), WIGetResetCount()"), "100 2");

    Role().SetValue(1501, 12);
    Role().SetValue(87, 4.75);
    EXPECT_EQ(Call("WIGetGroupCredit(2), WIGetGroupCredit(2147483647), WIGetTickets()"), "12 0 4");
    Run("WITeleport(2, 2) WITeleport(2, 3) WITeleport(0, 1)");
    EXPECT_THAT(Received(4210), ElementsAre(Hex("72100000 05000000"))) << "the lake, the group's second zone";
    EXPECT_EQ(Call("WIGetTopup(3)"), "0 0");
    SetResetPrice(100, 250, 30);
    EXPECT_EQ(Call("WIGetTopup(3)"), "250 30") << "the row of that number, both its values";
    EXPECT_EQ(Call("WIGetTopup(4)"), "0 0");
    Role().Attr().Values.Level = 17;
    EXPECT_EQ(Call("WIGetRoleLevel()"), "17");
    EXPECT_EQ(Call("WIDisableTag()"), "true") << "without the key item the window is closed";
    Role().Base().KeyItems.SetFlag(549372 - 540000, true);
    EXPECT_EQ(Call("WIDisableTag()"), "false");
    Run("WITopup(3) WIRequest()");
    EXPECT_THAT(Received(876), ElementsAre(Hex("6c030000 0d000000 03000000")));
    EXPECT_THAT(Received(4208), ElementsAre(Hex("70100000")));
}
