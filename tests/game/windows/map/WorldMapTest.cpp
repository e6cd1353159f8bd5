#include "QuestFixture.h"

#include "game/windows/map/WorldMapFrame.h"
#include "platform/os/Clock.h"
#include "platform/text/Unicode.h"
#include "sample/gamedata/SampleGameData.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Texture.h"
#include "ui/widgets/Tooltip.h"
#include "ui/widgets/Ui.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr const char* kWorld = "wdb\\field.wdb";
constexpr std::int32_t kFieldMap = 501;
constexpr std::int32_t kTownMap = 502;
constexpr std::int32_t kElsewhereMap = 503;
constexpr std::int32_t kSage = 110500;
constexpr std::int32_t kHermit = 110501;
constexpr std::int32_t kOffered = 420601;
constexpr std::int32_t kOfferedToo = 420602;
constexpr std::int32_t kReturned = 420603;
constexpr std::int32_t kHermitQuest = 420604;

void AddMap(sample::GameDataSet& data, std::int32_t mapId, std::string_view world, std::string_view zone,
            WorldMapType type, std::int32_t extent)
{
    WorldMapInfoStruct row{{}, {}, mapId, 7, type, -extent, extent, extent, -extent};
    row.WorldName.Assign(world);
    // A zone's map is known only while its zone is.
    if (type == WorldMapType::Zone)
        data.Add(ObjectKind::Zone, kZoneIdBase + mapId, zone).Zone.MapFile.Assign(world);
    row.ZoneName.Assign(zone);
    data.AddRow(TableId::WorldMap, row);
}

GameObjDbStructEx& AddQuestNpc(sample::GameDataSet& data, std::int32_t id, std::string_view name, float x, float z)
{
    GameObjDbStructEx& npc = data.Add(ObjectKind::QuestNPC, id, name);
    npc.NPC.NpcMode = 4;
    npc.NPC.ZoneID = kFieldMap;
    npc.NPC.X = static_cast<std::int32_t>(x);
    npc.NPC.Z = static_cast<std::int32_t>(z);
    return npc;
}

sample::GameDataSet MapData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    // The game's map id is -1 until it enters a zone: that row stands for the map the player is on.
    AddMap(data, -1, kWorld, "field", WorldMapType::World, 1000);
    AddMap(data, kFieldMap, kWorld, "field", WorldMapType::Zone, 1000);
    AddMap(data, kTownMap, kWorld, "town", WorldMapType::City, 500);
    AddMap(data, kElsewhereMap, "wdb\\isle.wdb", "isle", WorldMapType::Zone, 1000);
    data.SetString("ZONE_FIELD", "Open Field");

    GameObjDbStructEx& sage = AddQuestNpc(data, kSage, "Sage", 100.0f, -200.0f);
    sage.NPC.iQuestID[0] = kOffered;
    sage.NPC.iQuestID[1] = kOfferedToo;
    sage.NPC.iQuestID[2] = kReturned;
    AddQuestNpc(data, kHermit, "Hermit", -300.0f, 400.0f).NPC.iQuestID[0] = kHermitQuest;
    AddQuest(data, kOffered, "Offered");
    AddQuest(data, kOfferedToo, "Offered Too").iQuestGroup = 1;
    AddQuest(data, kReturned, "Returned").iRequest_QuestID = kSage;
    QuestDetailBody& hunt = AddQuest(data, kHermitQuest, "Hunt for the Hermit");
    hunt.iRequest_KillID[0] = sample::id::kWolf;
    hunt.iRequest_KillVal[0] = 2;
    return data;
}

class WorldMapTest : public TradeFixture {
protected:
    WorldMapTest()
        : TradeFixture({&MakeInterfaceWindow<CUI_QuestBook>, &MakeInterfaceWindow<CWorldMapFrame>},
                       "WORLDMAP_ICONCLICK MAP_PING", MapData())
    {
        map = CWorldMapFrame::GetInstance();
        CUi* ui = manager->GetWorldUi();
        for (const char* name : {"WorldMapFrame", "AreaMapFrame"}) {
            auto* frame = static_cast<CUiFrame*>(ui->CreateObject(UiKind::Frame, name));
            frame->SetSize(400.0f, 300.0f);
            ui->CreateObject(UiKind::Texture, std::string(name) + "Arrow", frame);
        }
        tooltip = static_cast<CUiTooltip*>(ui->CreateObject(UiKind::Tooltip, "GameTooltip"));
        ui->CreateObject(UiKind::FontString, "GameTooltipTextLeft1", tooltip);
        player.SetPosition({0.0f, 0.0f, 0.0f});
    }

    void Run(const std::string& text)
    {
        if (luaL_dostring(lua, text.c_str()) != 0) {
            ADD_FAILURE() << lua_tostring(lua, -1);
            lua_pop(lua, 1);
        }
    }

    void ShowWorldView(std::int32_t mapId = kFieldMap)
    {
        Run(R"(InitializeWorldMap("WorldMapFrame", "WorldMapFrameArrow"))");
        Run("SetWorldMapID(" + std::to_string(mapId) + ")");
        map->UpdateView(CWorldMapFrame::kWorldView);
    }

    static void Log(int slot, std::int32_t questId)
    {
        CNetGlobal::GetPlayerRole().Store().QuestLog[slot].QuestID = questId;
    }

    CUiFrame& Icon(int view, std::size_t entry) const { return *map->GetView(view).pool[entry].frame.Get(); }

    std::string TooltipLine() const
    {
        const auto* text = static_cast<const CUiFontString*>(manager->GetWorldUi()->FindObject("GameTooltipTextLeft1"));
        return text && text->GetText() ? platform::Utf16ToUtf8(text->GetText()) : std::string();
    }

    std::string Global(const char* name)
    {
        lua_getglobal(lua, name);
        std::string value = lua_isnil(lua, -1) ? "nil" : lua_tostring(lua, -1);
        lua_pop(lua, 1);
        return value;
    }

    CWorldMapFrame* map = nullptr;
    CUiTooltip* tooltip = nullptr;
};

TEST_F(WorldMapTest, KeyedIconsAreUpdatedByIdAndVolatileListsGoOnConnecting)
{
    ASSERT_NE(map, nullptr);
    map->SetMapIcon(5, kFieldMap, 10.0f, 20.0f, "Camp", 9, 1.0f, 0.5f, 0.5f, true, 77);
    map->SetMapIcon(5, 1000 + kFieldMap, 30.0f, 40.0f, {}, 11, 1.0f, 1.0f, 1.0f, false, 77);
    map->SetMapIcon(5, kFieldMap, 50.0f, 60.0f, "Other", 12, 1.0f, 1.0f, 1.0f, false, -1);
    map->SetMapIcon(5, 999, 50.0f, 60.0f, "Nowhere", 12, 1.0f, 1.0f, 1.0f, false, -1);
    const std::vector<MapIconRecord>* list = map->FindKeyedIcons(5);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u) << "one icon of id 77, one new, none on a map without a row";
    EXPECT_EQ((*list)[0].id, 77);
    EXPECT_EQ((*list)[0].x, 30.0f) << "map ids count modulo 1000";
    EXPECT_EQ((*list)[0].name, "");
    EXPECT_EQ((*list)[0].worldName, kWorld);
    EXPECT_FALSE((*list)[0].showAtRim);

    map->RemoveMapIcon(5, 77);
    ASSERT_EQ(map->FindKeyedIcons(5)->size(), 1u);
    EXPECT_EQ(map->FindKeyedIcons(5)->front().name, "Other");
    map->RemoveMapIcon(5, -1);
    EXPECT_EQ(map->FindKeyedIcons(5), nullptr);

    // Marks of the current zone are volatile; the tomb's list is not.
    map->SetMapIcon(CWorldMapFrame::kTombKey, kFieldMap, 0.0f, 0.0f, "Tomb", 60, 1.0f, 1.0f, 1.0f, false, -1);
    map->AddIconAt(3, 1.0f, 2.0f, "Mark", 8);
    map->OnGameServerConnected();
    EXPECT_EQ(map->FindKeyedIcons(CWorldMapFrame::kMarkKey), nullptr);
    EXPECT_NE(map->FindKeyedIcons(CWorldMapFrame::kTombKey), nullptr);

    map->SetTrackNpcIcon(11, kWorld, 0.0f, 0.0f, "Past the end", 52, 1.0f, 1.0f, 1.0f);
    map->SetTrackNpcIcon(-1, kWorld, 0.0f, 0.0f, "Before", 52, 1.0f, 1.0f, 1.0f);
    for (const MapIconRecord& icon : map->GetTrackIcons())
        EXPECT_FALSE(icon.valid);
}

TEST_F(WorldMapTest, AViewDrawsTheIconsOfItsWorldInsideItsRectangle)
{
    for (int i = 0; i < 10; ++i)
        map->AddCustomIcon(kWorld, -900.0f + 100.0f * static_cast<float>(i), 250.0f, 1.0f, 1.0f, 1.0f, 1, 16.0f, "Icon",
                           i);
    map->AddCustomIcon(kWorld, -1000.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1, 16.0f, "On the left edge", 20);
    map->AddCustomIcon("wdb\\isle.wdb", 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1, 16.0f, "Another world", 21);
    map->AddCustomIcon(kWorld, 0.0f, 1000.0f, 1.0f, 1.0f, 1.0f, 1, 16.0f, "On the top edge", 22);
    ShowWorldView();

    const CWorldMapFrame::MapView& view = map->GetView(CWorldMapFrame::kWorldView);
    ASSERT_EQ(view.used, 10u);
    ASSERT_EQ(view.pool.size(), 10u);
    CUiFrame& first = Icon(CWorldMapFrame::kWorldView, 0);
    EXPECT_TRUE(first.IsVisible());
    EXPECT_FLOAT_EQ(first.GetWidth(), (16.0f + 32.0f * 300.0f / 768.0f) / 3.0f);
    ASSERT_EQ(first.GetAnchorCount(), 1u);
    EXPECT_FLOAT_EQ(first.GetAnchor(0)->offsetX, 0.05f * 400.0f);
    EXPECT_FLOAT_EQ(first.GetAnchor(0)->offsetY, 0.375f * 300.0f) << "north lies at the top";
    EXPECT_EQ(view.pool[0].shown.name, "Icon");
    const CUiTexture* texture = view.pool[0].texture.Get();
    ASSERT_EQ(texture->GetAnchorCount(), 1u);
    EXPECT_EQ(texture->GetAnchor(0)->relativeTo, &first) << "the icon's picture goes where its frame goes";
    EXPECT_EQ(texture->GetImage().GetFileName(), CWorldMapFrame::kIconStrip);

    CUiLayout* arrow = manager->GetWorldUi()->FindObject("WorldMapFrameArrow");
    EXPECT_TRUE(arrow->IsVisible());
    EXPECT_FLOAT_EQ(arrow->GetWidth(), (32.0f + 64.0f * 300.0f / 768.0f) / 3.0f);

    // A resize places the icons again in the same widgets; fewer icons hide the rest.
    manager->GetWorldUi()->FindObject("WorldMapFrame")->SetSize(800.0f, 600.0f);
    map->UpdateView(CWorldMapFrame::kWorldView);
    EXPECT_EQ(view.pool.size(), 10u);
    EXPECT_EQ(&Icon(CWorldMapFrame::kWorldView, 0), &first);
    EXPECT_FLOAT_EQ(first.GetAnchor(0)->offsetX, 0.05f * 800.0f);
    map->ClearCustomIcons();
    map->UpdateView(CWorldMapFrame::kWorldView);
    EXPECT_EQ(view.used, 0u);
    EXPECT_FALSE(first.IsVisible());

    // Off the view's map the player has no arrow.
    player.SetPosition({5000.0f, 0.0f, 0.0f});
    map->UpdateView(CWorldMapFrame::kWorldView);
    EXPECT_FALSE(arrow->IsVisible());
}

TEST_F(WorldMapTest, HoverAndClickReadTheIconAsItWasDrawn)
{
    map->AddCustomIcon(kWorld, 0.0f, 498.0f, 1.0f, 1.0f, 1.0f, 1, 16.0f, "Well", 42);
    map->AddCustomIcon(kWorld, 200.0f, -250.0f, 1.0f, 1.0f, 1.0f, 1, 16.0f, "", -1);
    ShowWorldView();
    Run(R"(InitializeAreaMap("AreaMapFrame", "AreaMapFrameArrow"))");
    Run("SetAreaMapID(" + std::to_string(kTownMap) + ")");
    map->UpdateView(CWorldMapFrame::kAreaView);

    map->OnIconEnter(Icon(CWorldMapFrame::kWorldView, 0));
    EXPECT_EQ(TooltipLine(), "Well ( 50.0 , 25.1 )");
    EXPECT_TRUE(tooltip->IsVisible());
    map->OnIconEnter(Icon(CWorldMapFrame::kAreaView, 0));
    EXPECT_EQ(TooltipLine(), "Well ( 50.0 , 1.0 )") << "the area map's rectangle, its edge pulled in";
    map->OnIconEnter(Icon(CWorldMapFrame::kWorldView, 1));
    EXPECT_EQ(TooltipLine(), "( 60.0 , 62.5 )");
    map->OnIconLeave();
    EXPECT_FALSE(tooltip->IsVisible());

    // The lists change and grow before the views are rebuilt: what was drawn is what a hover and a click read.
    map->ClearCustomIcons();
    for (int i = 0; i < 64; ++i)
        map->AddCustomIcon(kWorld, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 2, 16.0f, "Newer icon with a longer name", 100 + i);
    map->OnIconEnter(Icon(CWorldMapFrame::kWorldView, 0));
    EXPECT_EQ(TooltipLine(), "Well ( 50.0 , 25.1 )");
    map->OnIconClick(Icon(CWorldMapFrame::kWorldView, 0));
    EXPECT_EQ(Heard(), "WORLDMAP_ICONCLICK|nil;");
    EXPECT_EQ(Global("NpcID"), "42");
    EXPECT_EQ(Global("NpcName"), "Well");
    map->OnIconClick(Icon(CWorldMapFrame::kWorldView, 1));
    EXPECT_EQ(Heard(), "") << "an icon without an id";

    map->RemoveMapIcon(CWorldMapFrame::kTombKey, -1);
    map->OnLeaveWorld();
    EXPECT_TRUE(map->GetView(CWorldMapFrame::kWorldView).pool.empty());
    map->UpdateView(CWorldMapFrame::kWorldView);
}

TEST_F(WorldMapTest, QuestMarksKeepTheLowestPriority)
{
    CWorldMapFrame::QuestNpcMarks marks;
    map->MergeQuestNpcMark(marks, 7, 3, 4, 2);
    map->MergeQuestNpcMark(marks, 7, 3, 70, 2);
    EXPECT_EQ(marks[7].kind, 4) << "an equal priority keeps the first";
    map->MergeQuestNpcMark(marks, 7, 0, 3, 0);
    EXPECT_EQ(marks[7].kind, 3);
    EXPECT_EQ(marks[7].category, 0);
    map->MergeQuestNpcMark(marks, 7, 4, 2, 3);
    EXPECT_EQ(marks[7].kind, 3);
}

TEST_F(WorldMapTest, TheQuestSearchRunsOnceASecondAfterTheFirstRequest)
{
    platform::ManualClock clock;
    Run("WorldMap_SearchQuestNpc(true, true, true, true, true)");
    clock.AdvanceMs(500);
    Run("WorldMap_SearchQuestNpc(true, true, true, true, false)");
    map->Update(0.0f);
    clock.AdvanceMs(500);
    map->Update(0.0f);
    EXPECT_TRUE(map->IsQuestNpcSearchPending()) << "not more than a second yet";
    EXPECT_TRUE(map->GetQuestNpcIcons().empty());
    clock.AdvanceMs(1);
    map->Update(0.0f);
    EXPECT_FALSE(map->IsQuestNpcSearchPending());

    // Offered quests at the sage, of which the first keeps its icon; the hermit's quest waits for its kills, and
    // category 3 is not shown by the second request.
    Log(0, kHermitQuest);
    map->SearchQuestNpcs();
    ASSERT_EQ(map->GetQuestNpcIcons().size(), 1u);
    const MapIconRecord& sage = map->GetQuestNpcIcons()[0];
    EXPECT_EQ(sage.id, kSage);
    EXPECT_EQ(sage.kind, 1);
    EXPECT_EQ(sage.name, "Sage");
    EXPECT_EQ(sage.worldName, kWorld);
    EXPECT_EQ(sage.x, 100.0f);
    EXPECT_EQ(sage.z, -200.0f);
    EXPECT_TRUE(sage.showAtRim);

    // A quest ready to be handed in at the sage outranks what it offers.
    Log(1, kReturned);
    map->RequestQuestNpcSearch(true, {true, true, true, true});
    map->SearchQuestNpcs();
    ASSERT_EQ(map->GetQuestNpcIcons().size(), 2u);
    EXPECT_EQ(map->GetQuestNpcIcons()[0].id, kSage);
    EXPECT_EQ(map->GetQuestNpcIcons()[0].kind, 3);
    EXPECT_EQ(map->GetQuestNpcIcons()[1].id, kHermit);
    EXPECT_EQ(map->GetQuestNpcIcons()[1].kind, 2);
    Run("WorldMap_ClearQuestNpc()");
    EXPECT_TRUE(map->GetQuestNpcIcons().empty());
}

TEST_F(WorldMapTest, PingsTellWhoseTheyAre)
{
    EXPECT_FALSE(map->ShowPing("Friend", 999, 0.5f, 0.5f));
    EXPECT_EQ(Heard(), "");

    ASSERT_TRUE(map->ShowPing("Friend", kFieldMap, 0.25f, 0.75f));
    EXPECT_EQ(Heard(), "MAP_PING|nil;");
    EXPECT_EQ(Global("PingerName"), "Friend");
    EXPECT_EQ(Global("PingZone"), "Open Field");
    EXPECT_EQ(Global("PingZoneX"), "0.25");
    EXPECT_EQ(Call("GetWorldMapPingMapID()"), std::to_string(kFieldMap));
    EXPECT_EQ(Call("GetWorldMapPingPosition(" + std::to_string(kFieldMap) + ")"), "0.25 0.75");
    EXPECT_EQ(Call("GetWorldMapPingPosition(" + std::to_string(kElsewhereMap) + ")"), "") << "another world";
    for (const float nowhere : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(map->ShowPing("Friend", kFieldMap, nowhere, 0.5f)) << "a member's client sent no place";
        EXPECT_FALSE(map->ShowPing("Friend", kFieldMap, 0.5f, -nowhere));
    }
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(Call("GetWorldMapPingPosition(" + std::to_string(kFieldMap) + ")"), "0.25 0.75");

    Run("SetWorldMapPingPosition(" + std::to_string(kFieldMap) + ", 0.5, 0.5)");
    EXPECT_EQ(Heard(), "MAP_PING|nil;");
    EXPECT_EQ(Global("PingerName"), "nil") << "the player's own ping";
    EXPECT_EQ(Global("PingZoneY"), "nil");
    EXPECT_FLOAT_EQ(map->GetPing().x, 0.0f);
}

TEST_F(WorldMapTest, ScriptArgumentsOutOfRangeAnswerNothing)
{
    struct Case {
        const char* call;
        const char* result;
    };
    for (const Case& c : {
             Case{"GetIconTextureRect(1)", "Interface\\Minimap\\MinimapIcon 0.20751953125 0 0.21533203125 1"},
             Case{"GetIconTextureRect(-1)", " 0 0 0 0"},
             Case{"GetIconTextureRect(72)", " 0 0 0 0"},
             Case{"GetIconTextureRect(35)", " 0 0 0 0"},
             Case{"GetZoneEnglishName(502)", "town"},
             Case{"GetZoneLocalName(501)", "Open Field"},
             Case{"GetZoneEnglishName(999)", ""},
             Case{"WorldMap_GetMapCount(1, 'nowhere')", ""},
             Case{"WorldMap_GetMap(1, 'zone', 0)", ""},
             Case{"WorldMap_GetMap(1, 'zone', 1000)", ""},
             Case{"GetPlayerWorldMapPos(999)", ""},
             Case{"GetPlayerWorldMapPos(501)", "0.5 0.5"},
         })
        EXPECT_EQ(Call(c.call), c.result) << c.call;

    // The area view is any name but the world map's; showing options mark the view for a rebuild.
    map->AddCustomIcon(kWorld, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1, 16.0f, "Centre", 1);
    ShowWorldView();
    Run("WorldMap_SetShowQuestNpc('WORLDMAP', false) WorldMap_SetShowParty('area', false)");
    EXPECT_FALSE(map->GetView(CWorldMapFrame::kWorldView).showQuestNpcs);
    EXPECT_TRUE(map->GetView(CWorldMapFrame::kWorldView).dirty);
    EXPECT_TRUE(map->GetView(CWorldMapFrame::kWorldView).placed.empty());
    EXPECT_FALSE(map->GetView(CWorldMapFrame::kAreaView).showParty);
}

} // namespace
