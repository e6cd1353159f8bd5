#include "QuestFixture.h"

#include "engine/core/Color4.h"
#include "engine/scene/EntityContainer.h"
#include "game/shell/GameMain.h"
#include "game/windows/map/MapCoordinates.h"
#include "game/windows/map/WorldMapFrame.h"
#include "game/windows/quests/NpcTrackFrame.h"
#include "game/windows/quests/QuestTrackFrame.h"
#include "gamedata/database/TableRows.h"
#include "platform/files/FileSystem.h"
#include "sample/package/PackageWriter.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Texture.h"
#include "ui/widgets/Ui.h"

#include <gmock/gmock.h>

#include <limits>
#include <numbers>

using testing::ElementsAre;
using testing::FloatNear;

namespace {

constexpr std::int32_t kScout = 110005;
constexpr std::int32_t kHermit = 110006;
constexpr std::int32_t kGuard = 100005;
constexpr std::int32_t kDeepNpc = 110007;
constexpr std::int32_t kCellar = 30;
constexpr std::int32_t kIsland = 40;

void AddMap(sample::GameDataSet& data, std::int32_t mapId, std::string_view world, WorldMapType type)
{
    WorldMapInfoStruct row{{}, {}, mapId, 1, type, -2000, 2000, 2000, -2000};
    row.WorldName.Assign(world);
    row.ZoneName.Assign("map" + std::to_string(mapId));
    data.AddRow(TableId::WorldMap, row);
}

GameObjDbStructEx& AddNpc(sample::GameDataSet& data, ObjectKind kind, std::int32_t id, std::string_view name,
                          std::int32_t map, std::int32_t x, std::int32_t z)
{
    GameObjDbStructEx& npc = data.Add(kind, id, name);
    npc.NPC.NpcMode = 4;
    npc.NPC.ZoneID = map;
    npc.NPC.X = x;
    npc.NPC.Z = z;
    return npc;
}

sample::GameDataSet TrackData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    // The game's map id is -1 until it enters a zone: a row of that id stands for the map the player is on.
    AddMap(data, -1, "meadow", WorldMapType::World);
    AddMap(data, sample::kMeadowZone, "meadow", WorldMapType::Zone);
    AddMap(data, kCellar, "meadow", WorldMapType::Instance);
    AddMap(data, kIsland, "island", WorldMapType::Zone);
    // The game keeps the row of a zone's map only for a zone that it knows.
    for (const std::int32_t map : {kCellar, kIsland})
        data.Add(ObjectKind::Zone, kZoneIdBase + map, "Elsewhere").Zone.MapID = map;
    GameObjDbStructEx& elder = data.Object(sample::id::kElder);
    // The tests' Elder offers the wolf quest only.
    std::ranges::fill(elder.NPC.iQuestID, 0);
    elder.NPC.iQuestID[0] = sample::id::kWolfQuest;
    elder.NPC.NpcMode = 4;
    elder.NPC.X = 100;
    elder.NPC.Y = 0;
    elder.NPC.Z = 50;
    AddNpc(data, ObjectKind::QuestNPC, kScout, "Scout of the Elder", 1, -2100, 0); // just off the left edge
    AddNpc(data, ObjectKind::QuestNPC, kHermit, "Hermit", 1, 3000, 0);             // far off the map
    AddNpc(data, ObjectKind::NPC, kGuard, "Elder's Guard", 1, 0, 0);
    AddNpc(data, ObjectKind::QuestNPC, kDeepNpc, "Elder Below", kCellar, 0, 0);
    AddNpc(data, ObjectKind::QuestNPC, 110008, "Islander", kIsland, 10, 10).NPC.Y = 3;
    data.Object(sample::id::kElder).NPC.szLuaDisplayScript.Assign("HideElder");
    QuestDetailBody& hunt = AddQuest(data, 420401, "Hunt");
    hunt.iQuestGroup = 2;
    hunt.iProcess_KilltoGetItem_ObjID[0] = sample::id::kWolf;
    hunt.iProcess_KilltoGetItem_GetItem[0] = sample::id::kWolfPelt;
    hunt.iProcess_KilltoGetItem_GetItem[1] = sample::id::kHealingPotion;
    hunt.iProcess_ClickToGetItem_GetItem[1] = sample::id::kHealingPotion;
    return data;
}

class TrackingTest : public QuestFixture {
protected:
    TrackingTest()
        : QuestFixture(TrackData(), {&MakeInterfaceWindow<CNpcTrackFrame>, &MakeInterfaceWindow<CQuestTrackFrame>,
                                     &MakeInterfaceWindow<CWorldMapFrame>})
    {
        npcs = CNpcTrackFrame::GetInstance();
        quests = CQuestTrackFrame::GetInstance();
        CNpcTrackFrame::SetLimit(5);
        CUi* ui = manager->GetWorldUi();
        map = static_cast<CUiFrame*>(ui->CreateObject(UiKind::Frame, "TrackMap"));
        map->SetSize(200.0f, 100.0f);
        arrow = static_cast<CUiTexture*>(ui->CreateObject(UiKind::Texture, "TrackArrow", map));
    }

    std::string Found() { return Call("NpcTrack_GetNpc(1)"); }

    CNpcTrackFrame* npcs = nullptr;
    CQuestTrackFrame* quests = nullptr;
    CUiFrame* map = nullptr;
    CUiTexture* arrow = nullptr;
};

} // namespace

TEST_F(TrackingTest, SearchesFindWhatMapsMayShowAtTheirRatios)
{
    EXPECT_EQ(Call("NpcTrack_SearchNpc('Elder')"), "3");
    EXPECT_EQ(Found(), "100005 Elder's Guard 1 0.5 0.5") << "the lower range first";
    EXPECT_EQ(Call("NpcTrack_GetNpc(2)"), "110001 Elder Maren 1 0.52499997615814 0.48750001192093");
    EXPECT_EQ(Call("NpcTrack_GetNpc(3)"), "110005 Scout of the Elder 1 0.0099999997764826 0.5")
        << "just off the edge is pulled onto it";
    for (const char* outside : {"NpcTrack_GetNpc(0)", "NpcTrack_GetNpc(4)"})
        EXPECT_EQ(Call(outside), "") << outside;
    EXPECT_EQ(Call("NpcTrack_SearchNpc('elder')"), "0") << "case counts";
    EXPECT_EQ(Call("NpcTrack_SearchNpc('Hermit')"), "0") << "off its map";
    ASSERT_NE(GameData().GetWorldMapInfo(kCellar), nullptr);
    ASSERT_NE(GameData().GetWorldMapInfo(kIsland), nullptr);
    EXPECT_EQ(Call("NpcTrack_SearchNpc('Below')"), "0") << "an instance map is for debug messages only";
    const std::string ini = engine.Resources().GetRootPath() + "TrackDebug.ini";
    const std::string_view debug = "[Server]\nDebugMsg=1\n";
    ASSERT_TRUE(
        platform::ReplaceFile(ini, std::span(reinterpret_cast<const std::uint8_t*>(debug.data()), debug.size())));
    game.LoadClientIni(ini);
    ASSERT_TRUE(game.IsDebugMsgEnabled());
    EXPECT_EQ(Call("NpcTrack_SearchNpc('Below')"), "1") << "with debug messages on";
    const std::string_view quiet = "[Server]\nDebugMsg=0\n";
    ASSERT_TRUE(
        platform::ReplaceFile(ini, std::span(reinterpret_cast<const std::uint8_t*>(quiet.data()), quiet.size())));
    game.LoadClientIni(ini);

    Run("function HideElder() return true end");
    EXPECT_EQ(Call("NpcTrack_SearchNpc('Maren')"), "0") << "its display condition hides it";
    Run("HideElder = nil");
    EXPECT_EQ(Call("NpcTrack_SearchNpcByDBID(110001), NpcTrack_SearchNpcByDBID(109999)"), "1 0");
    EXPECT_EQ(Call("NpcTrack_SearchNpcByDBID(100000), NpcTrack_SearchNpcByDBID(199999)"), "0 0");

    Role().ActiveClass().Level = 5;
    EXPECT_EQ(Call("NpcTrack_SearchQuestNpc(true, false)"), "1") << "the elder offers the wolf quest";
    EXPECT_EQ(Found(), "110001 Elder Maren 1 0.52499997615814 0.48750001192093");
    Log(0, sample::id::kWolfQuest);
    EXPECT_EQ(Call("NpcTrack_SearchQuestNpc(true, false)"), "0") << "taken";
    Log(0, 0);
    EXPECT_EQ(Call("NpcTrack_SearchQuestNpc(true, true)"), "0") << "she is not on the map the player is on";
}

TEST_F(TrackingTest, TargetsKeepToTheirSlotsAndTheLimit)
{
    Run("NpcTrack_SetMax(0)");
    EXPECT_EQ(Call("NpcTrack_GetMax()"), "1");
    Run("NpcTrack_SetMax(25)");
    EXPECT_EQ(Call("NpcTrack_GetMax()"), "10");
    Run("NpcTrack_SetMax(5) NpcTrack_SetTarget(6, 110001) NpcTrack_SetTarget(2, 110005, 1, 0, 0.5)");
    EXPECT_EQ(npcs->GetTarget(5).npcId, 110001) << "two arguments: any slot";
    EXPECT_EQ(npcs->GetTarget(1).blue, 0.5f);
    Run("NpcTrack_SetTarget(6, 110005, 1, 0, 0)");
    EXPECT_EQ(npcs->GetTarget(5).npcId, -1) << "past the limit the coloured form clears the slot";
    for (const char* outside : {"NpcTrack_SetTarget(0, 110001, 1, 1, 1)", "NpcTrack_SetTarget(-1, 110001, 1, 1, 1)",
                                "NpcTrack_SetTarget(11, 110001)", "NpcTrack_SetTarget(-2147483648, 110001)"})
        Run(outside);
    for (std::int32_t slot = 0; slot < CNpcTrackFrame::kSlotCount; ++slot)
        EXPECT_EQ(npcs->GetTarget(slot).npcId, slot == 1 ? 110005 : -1) << slot;
}

TEST_F(TrackingTest, ReachingATargetTellsItsSlot)
{
    Run("NpcTrack_SetTarget(3, 110008) NpcTrack_SetTarget(4, 110001)");
    player.SetPosition({100.0f, 0.0f, 100.0f});
    npcs->Update(0.016f);
    EXPECT_EQ(Heard(), "NPCTRACK_CLEAR_TARGET|4;") << "exactly 50 away; the islander is in another world";
    player.SetPosition({100.0f, 0.0f, 100.5f});
    npcs->Update(0.016f);
    EXPECT_EQ(Heard(), "");
}

TEST_F(TrackingTest, TargetsInThePlayersWorldGetAMapIconAtTheirGroundPoint)
{
    const auto& icons = CWorldMapFrame::GetInstance()->GetTrackIcons();
    Run("NpcTrack_SetTarget(1, 110001, 1, 0, 0.5) NpcTrack_SetTarget(2, 110008)");
    npcs->Update(0.016f);
    ASSERT_TRUE(icons[0].valid);
    EXPECT_EQ(icons[0].name, "Elder Maren");
    EXPECT_EQ(icons[0].worldName, "meadow");
    EXPECT_EQ(std::pair(icons[0].x, icons[0].z), std::pair(100.0f, 50.0f)) << "across the ground: X and Z";
    EXPECT_EQ(icons[0].kind, CNpcTrackFrame::kTrackIconKind);
    EXPECT_EQ(std::tuple(icons[0].red, icons[0].green, icons[0].blue), std::tuple(1.0f, 0.0f, 0.5f));
    EXPECT_FALSE(icons[1].valid) << "the islander stands in another world";

    Run("NpcTrack_SetTarget(1, 110008)");
    npcs->Update(0.016f);
    EXPECT_FALSE(icons[0].valid) << "a target moved to another world loses its icon";

    npcs->TrackPlayer("Wanderer", sample::kMeadowZone, 5.0f, 1.0f, 7.0f);
    ASSERT_TRUE(icons[9].valid) << "another player follows in the tenth slot";
    EXPECT_EQ(std::tuple(icons[9].name, icons[9].x, icons[9].z), std::tuple(std::string("Wanderer"), 5.0f, 7.0f));
    EXPECT_EQ(std::tuple(icons[9].red, icons[9].green, icons[9].blue), std::tuple(1.0f, 0.0f, 0.0f)) << "in red";
    // What the other client sends may be no place at all: the player is then followed where last seen.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    for (const CSkVector3& nowhere :
         {CSkVector3{kNaN, 1.0f, 7.0f}, CSkVector3{6.0f, kInfinity, 7.0f}, CSkVector3{6.0f, 1.0f, -kInfinity}}) {
        npcs->TrackPlayer("Wanderer", sample::kMeadowZone, nowhere.x, nowhere.y, nowhere.z);
        EXPECT_EQ(std::tuple(icons[9].x, icons[9].z), std::tuple(5.0f, 7.0f));
    }
    npcs->TrackPlayer("Wanderer", kIsland, 5.0f, 1.0f, 7.0f);
    EXPECT_FALSE(icons[9].valid);
}

TEST_F(TrackingTest, TargetsInThePlayersWorldGetAPointerAtThePlayersSideInTheirColour)
{
    sample::PackageWriter package;
    package.AddObject(CNpcTrackFrame::kPointerModel, *SkNew<CSkEntity_Container_Impl>());
    package.Save(engine.Resources().GetRootPath() + "pointer.fdb");
    ASSERT_TRUE(engine.Resources().LoadPackage("pointer.fdb", true));
    const auto aimedAt = [&](std::int32_t slot) {
        const IBaseSprite::DirectionMarker* marker = player.GetDirectionMarker(slot);
        return marker ? std::tuple(marker->target.x, marker->target.y, marker->target.z) : std::tuple(0.0f, 0.0f, 0.0f);
    };
    Run("NpcTrack_SetTarget(1, 110001, 1, 0, 0.5) NpcTrack_SetTarget(2, 110008)");
    EXPECT_EQ(player.GetDirectionMarker(0), nullptr) << "pointers are made in the window's update";
    npcs->Update(0.016f);
    ASSERT_NE(player.GetDirectionMarker(0), nullptr);
    EXPECT_EQ(player.GetDirectionMarker(0)->color, (CSkColor4{1.0f, 0.0f, 0.5f, 1.0f}.GetARGB()));
    EXPECT_TRUE(player.IsDirectionMarkerShown(0));
    EXPECT_EQ(aimedAt(0), std::tuple(100.0f, 0.0f, 50.0f)) << "at the NPC's point, its height too";
    EXPECT_FALSE(player.IsDirectionMarkerShown(1)) << "the islander stands in another world";

    Run("NpcTrack_SetTarget(1, 110005, 0, 1, 0)");
    npcs->Update(0.016f);
    EXPECT_EQ(aimedAt(0), std::tuple(-2100.0f, 0.0f, 0.0f)) << "the slot's next target";
    EXPECT_EQ(player.GetDirectionMarker(0)->color, (CSkColor4{1.0f, 0.0f, 0.5f, 1.0f}.GetARGB()))
        << "a slot keeps the colour its pointer was made with";
    Run("NpcTrack_SetTarget(1, 0)");
    npcs->Update(0.016f);
    EXPECT_FALSE(player.IsDirectionMarkerShown(0)) << "a slot without an NPC hides its pointer";

    Run("NpcTrack_SetTarget(1, 110001)");
    npcs->Update(0.016f);
    ASSERT_TRUE(player.IsDirectionMarkerShown(0));
    player.HideDirectionMarker(0);
    npcs->Update(0.016f);
    EXPECT_FALSE(player.IsDirectionMarkerShown(0)) << "nothing changed: nothing is rebuilt";
    npcs->OnGameServerConnected();
    npcs->Update(0.016f);
    EXPECT_TRUE(player.IsDirectionMarkerShown(0)) << "a new game server rebuilds the pointers";

    npcs->TrackPlayer("Wanderer", sample::kMeadowZone, 5.0f, 1.0f, 7.0f);
    ASSERT_TRUE(player.IsDirectionMarkerShown(9));
    EXPECT_EQ(player.GetDirectionMarker(9)->color, 0xFFFF0000u) << "another player is followed in red";
    EXPECT_EQ(aimedAt(9), std::tuple(5.0f, 1.0f, 7.0f));
    npcs->TrackPlayer("Wanderer", kIsland, 5.0f, 1.0f, 7.0f);
    EXPECT_FALSE(player.IsDirectionMarkerShown(9));
}

TEST_F(TrackingTest, TheSearchMapShowsThePlayerOnlyWhenItShowsThePlayersWorld)
{
    Run("NpcTrack_Initialize('TrackMap', 'TrackArrow') NpcTrack_SetMapID(" + std::to_string(kIsland) + ")");
    player.SetPosition({0.0f, 0.0f, 1000.0f});
    map->Update(0.016f);
    EXPECT_FALSE(arrow->IsVisible()) << "the island is another world";
    Run("NpcTrack_SetMapID(" + std::to_string(sample::kMeadowZone) + ")");
    map->Update(0.016f);
    ASSERT_TRUE(arrow->IsVisible());
    ASSERT_EQ(arrow->GetAnchorCount(), 1u);
    EXPECT_EQ(std::pair(arrow->GetAnchor(0)->offsetX, arrow->GetAnchor(0)->offsetY), std::pair(100.0f, 25.0f));
}

TEST_F(TrackingTest, TheArrowStandsAtThePlayerOnTheMapAndTurnsWithTheFacing)
{
    EXPECT_EQ(Call("InitializeQuestTrackFrame('TrackMap')"), "");
    Run("InitializeQuestTrackFrame('TrackMap', 'TrackArrow')");
    player.SetPosition({0.0f, 0.0f, 1000.0f});
    player.SetFacing({0.0f, 0.0f, -1.0f}, true, true);
    map->Update(0.016f);
    EXPECT_TRUE(arrow->IsVisible());
    EXPECT_THAT(arrow->GetRotate(), FloatNear(std::numbers::pi_v<float>, 1e-5f)) << "facing along -z";
    ASSERT_EQ(arrow->GetAnchorCount(), 1u);
    EXPECT_EQ(arrow->GetAnchor(0)->offsetX, 100.0f);
    EXPECT_EQ(arrow->GetAnchor(0)->offsetY, 25.0f);
    EXPECT_EQ(arrow->GetAnchor(0)->point, UiPoint::Center);
    player.SetFacing({1.0f, 0.0f, 0.0f}, true, true);
    map->Update(0.016f);
    EXPECT_THAT(arrow->GetRotate(), FloatNear(std::numbers::pi_v<float> / 2, 1e-5f));

    player.SetPosition({-2000.0f, 0.0f, 0.0f});
    map->Update(0.016f);
    EXPECT_FALSE(arrow->IsVisible()) << "exactly on the left edge";
}

TEST_F(TrackingTest, ThePanelReadsDropSourcesAndTheDailyCount)
{
    Log(3, 420401);
    Call("GetNumQuestBookButton_QuestBook()");
    EXPECT_EQ(Call("GetTargetSource(1, 0, 0)"), "100001 200005 0 Grey Wolf  0");
    EXPECT_EQ(Call("GetTargetSource(1, 0, 1)"), "0 200004 200004  Healing Potion 1") << "the next entry is empty";
    EXPECT_EQ(Call("GetTargetSource(1, 0, 9)"), "0 0 0   1");
    for (const char* outside : {"GetTargetSource(1, 0, 10)", "GetTargetSource(1, 0, -1)", "GetTargetSource(2, 0, 0)",
                                "IsDailyQuest(2)", "QuestName(0)", "GetQuestId(2)"})
        EXPECT_EQ(Call(outside), "") << outside;
    EXPECT_EQ(Call("IsDailyQuest(1), QuestName(1), GetQuestId(1)"), "1 Hunt 420401");
    // The count is of the daily quests done today, whatever their groups' counters say.
    Role().Store().DailyQuestGroup[0] = 4;
    EXPECT_EQ(Call("Daily_count()"), "0 10");
    for (const std::int64_t bit : {0, 401, 8191})
        Role().Store().QuestDoneToday.SetFlag(bit);
    EXPECT_EQ(Call("Daily_count()"), "3 10");
}

TEST_F(TrackingTest, WorldPointsBecomeMapRatiosPulledOntoTheEdges)
{
    struct Case {
        float x;
        bool onMap;
        float horizontal;
    };
    for (const Case& c : {Case{-2000.0f, true, 0.01f}, Case{-2400.0f, true, 0.01f}, Case{-3000.0f, false, -0.25f},
                          Case{2400.0f, true, 0.99f}, Case{2800.0f, false, 1.2f}, Case{0.0f, true, 0.5f}}) {
        MapPoint point{sample::kMeadowZone};
        EXPECT_EQ(Func_TransformCoordinate_WorldToZone({"meadow", c.x, 0.0f}, point), c.onMap) << c.x;
        EXPECT_THAT(point.horizontal, FloatNear(c.horizontal, 1e-6f)) << c.x;
        EXPECT_EQ(point.vertical, 0.5f);
    }
    MapPoint point{sample::kMeadowZone, 7.0f, 7.0f};
    EXPECT_FALSE(Func_TransformCoordinate_WorldToZone({"Meadow", 0.0f, 0.0f}, point)) << "names compare exactly";
    EXPECT_EQ(point.horizontal, 7.0f);
    point.mapId = 12345;
    EXPECT_FALSE(Func_TransformCoordinate_WorldToZone({"meadow", 0.0f, 0.0f}, point)) << "no row";
}
