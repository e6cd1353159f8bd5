#include "QuestFixture.h"

#include "engine/world/maps/Minimap.h"
#include "game/windows/map/MapCoordinates.h"
#include "game/windows/map/MinimapFrame.h"
#include "game/windows/map/WorldMapFrame.h"
#include "sample/gamedata/SampleGameData.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Texture.h"
#include "ui/widgets/Ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr std::int32_t kHunt = 420501;

sample::GameDataSet MinimapData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    QuestDetailBody& hunt = AddQuest(data, kHunt, "Wolf Hunt");
    hunt.iRequest_KillID[0] = sample::id::kWolf;
    hunt.iRequest_KillVal[0] = 3;
    hunt.iProcess_KilltoGetItem_ObjID[0] = sample::id::kWolf;
    hunt.iProcess_KilltoGetItem_GetItem[0] = sample::id::kWolfPelt;
    hunt.iRequest_ItemID[0] = sample::id::kWolfPelt;
    hunt.iRequest_ItemVal[0] = 2;
    return data;
}

class MinimapTest : public QuestFixture {
protected:
    MinimapTest()
        : QuestFixture(MinimapData(), {&MakeInterfaceWindow<CMinimapFrame>, &MakeInterfaceWindow<CWorldMapFrame>})
    {
        minimap = CMinimapFrame::GetInstance();
        game.InstallMinimap();
        CUi* ui = manager->GetWorldUi();
        frame = static_cast<CUiFrame*>(ui->CreateObject(UiKind::Frame, "Mini"));
        frame->SetSize(100.0f, 100.0f);
        ui->CreateObject(UiKind::Texture, "MiniArrow", frame);
        ui->CreateObject(UiKind::Texture, "MiniCircle", frame);
        for (int i = 1; i <= 3; ++i) {
            auto* icon = static_cast<CUiFrame*>(ui->CreateObject(UiKind::Frame, "MiniIcon" + std::to_string(i), frame));
            icon->SetID(100 + i);
            ui->CreateObject(UiKind::Texture, "MiniIcon" + std::to_string(i) + "_Texture", icon);
        }
        // Only icon 1 of this set has a texture.
        ui->CreateObject(UiKind::Frame, "Half1", frame);
        ui->CreateObject(UiKind::Texture, "Half1_Texture", frame);
        ui->CreateObject(UiKind::Frame, "Half2", frame);
    }

    /// At a zoom of 1 the 50-pixel rim reaches 750 world units.
    void Place(CRoleSprite& sprite, float x, std::int32_t mark, std::int32_t objectId = 0)
    {
        sprite.SetPosition({x, 0.0f, 0.0f});
        sprite.SetHighlightKind(mark);
        sprite.SetMaxHP(100);
        sprite.SetHP(100);
        if (objectId != 0)
            sprite.SetId(objectId);
    }

    std::string Tooltip(std::size_t index) const { return minimap->GetEntry(index).tooltip; }

    CMinimapFrame* minimap = nullptr;
    CUiFrame* frame = nullptr;
};

TEST_F(MinimapTest, SetUpNeedsSixArgumentsAndEveryWidget)
{
    ASSERT_NE(minimap, nullptr);
    Run(R"(InitializeMiniMap("Mini", "mask", "MiniArrow", "MiniCircle", "MiniIcon"))");
    EXPECT_FALSE(minimap->IsInitialized()) << "five arguments";
    for (const char* count : {"-1", "0"}) {
        Run(std::string(R"(InitializeMiniMap("Mini", "mask", "MiniArrow", "MiniCircle", "MiniIcon", )") + count + ")");
        EXPECT_FALSE(minimap->IsInitialized()) << count;
    }
    Run(R"(InitializeMiniMap("Mini", "mask", "NoArrow", "MiniCircle", "MiniIcon", 2))");
    EXPECT_FALSE(minimap->IsInitialized());

    Run(R"(InitializeMiniMap("Mini", "mask", "MiniArrow", "MiniCircle", "MiniIcon", 3))");
    ASSERT_TRUE(minimap->IsInitialized());
    EXPECT_EQ(minimap->GetPoolSize(), 3u);
    EXPECT_EQ(minimap->GetEntry(0).texture->GetImage().GetFileName(), CMinimapFrame::kIconStrip);

    // A set-up that fails halfway, at its second icon or with too few, keeps the pool it had.
    Run(R"(InitializeMiniMap("Mini", "mask", "MiniArrow", "MiniCircle", "Half", 2))");
    Run(R"(InitializeMiniMap("Mini", "mask", "MiniArrow", "MiniCircle", "MiniIcon", 4))");
    EXPECT_TRUE(minimap->IsInitialized());
    ASSERT_EQ(minimap->GetPoolSize(), 3u);
    EXPECT_EQ(minimap->GetEntry(2).frame.Get()->GetName(), "MiniIcon3");
}

TEST_F(MinimapTest, ShowOptionsKeepToTheirKinds)
{
    EXPECT_EQ(Call("GetMinimapShowOption(0)"), "") << "off at start";
    EXPECT_EQ(Call("GetMinimapShowOption(1)"), "1");
    EXPECT_EQ(Call("GetMinimapShowOption(71)"), "1");
    for (const char* kind : {"72", "-1", "1e9"})
        EXPECT_EQ(Call(std::string("GetMinimapShowOption(") + kind + ")"), "") << kind;
    Run("SetMinimapShowOption(5, 0) SetMinimapShowOption(0, 1) SetMinimapShowOption(72, 1) "
        "SetMinimapShowOption(-1, 1)");
    EXPECT_EQ(Call("GetMinimapShowOption(5)"), "");
    EXPECT_EQ(Call("GetMinimapShowOption(0)"), "1");
    Run("SetMinimapShowOption(0, 2)");
    EXPECT_EQ(Call("GetMinimapShowOption(0)"), "") << "only 1 turns an option on";
}

TEST_F(MinimapTest, TheGameTimeIsTheWholeSecondsOfTheClientsClock)
{
    game.SetClock(754.9);
    EXPECT_EQ(Call("GetCurrentGameTime()"), "754");
    game.SetClock(755.0);
    EXPECT_EQ(Call("GetCurrentGameTime()"), "755");
}

TEST_F(MinimapTest, TheEngineMinimapShowsTheLayerWhereThePlayerIs)
{
    Run(R"(InitializeMiniMap("Mini", "mask", "MiniArrow", "MiniCircle", "MiniIcon", 3))");
    CSkFusion_Minimap* engine = game.GetMinimap();
    ASSERT_NE(engine, nullptr);
    game.SetMinimapLayer(1);
    minimap->UpdateMinimap();
    EXPECT_THAT(engine->GetTileName(2, 3), testing::HasSubstr("\\1\\minimap_2_3"));
    game.SetMinimapLayer(0);
    minimap->UpdateMinimap();
    EXPECT_THAT(engine->GetTileName(2, 3), testing::HasSubstr("\\0\\minimap_2_3"));
}

TEST_F(MinimapTest, TheGroundIsDrawnWhenTheFrameIsDrawn)
{
    Run(R"(InitializeMiniMap("Mini", "mask", "MiniArrow", "MiniCircle", "MiniIcon", 3))");
    CSkFusion_Minimap* engine = game.GetMinimap();
    ASSERT_NE(engine, nullptr);
    game.SetMinimapLayer(1);
    frame->OnUpdate(0.04f);
    EXPECT_THAT(engine->GetTileName(2, 3), testing::HasSubstr("\\0\\minimap_2_3")) << "nothing while it updates";
    frame->OnRender(1.0f);
    EXPECT_THAT(engine->GetTileName(2, 3), testing::HasSubstr("\\1\\minimap_2_3")) << "fed and drawn as it draws";
}

TEST_F(MinimapTest, TheNearestSpritesFillThePool)
{
    Run(R"(InitializeMiniMap("Mini", "mask", "MiniArrow", "MiniCircle", "MiniIcon", 2))");
    player.SetPosition({0.0f, 0.0f, 0.0f});
    Place(monster, 300.0f, 1);
    Place(other, 100.0f, 2);
    TestSprite far;
    far.SetName("Far");
    Place(far, 700.0f, 3);
    TestSprite outside;
    outside.SetName("Outside");
    Place(outside, 800.0f, 1);

    minimap->RefreshIcons(true);
    ASSERT_EQ(minimap->GetPlacedCount(), 2u);
    EXPECT_EQ(Tooltip(0), "Other");
    EXPECT_EQ(Tooltip(1), "Wolf");
    EXPECT_TRUE(minimap->GetEntry(0).frame->IsVisible());
    EXPECT_EQ(Call("GetMinimapIconText(101)"), "Other");
    EXPECT_EQ(Call("GetMinimapIconText(999)"), "");

    // A kind whose option is off gives no icon, and the next one moves up.
    Run("SetMinimapShowOption(2, 0)");
    minimap->RefreshIcons(true);
    ASSERT_EQ(minimap->GetPlacedCount(), 2u);
    EXPECT_EQ(Tooltip(0), "Wolf");
    EXPECT_EQ(Tooltip(1), "Far");

    minimap->RefreshIcons(false);
    EXPECT_EQ(minimap->GetPlacedCount(), 0u);
    EXPECT_FALSE(minimap->GetEntry(0).frame->IsVisible());
}

TEST_F(MinimapTest, QuestTargetsShowWhileTheirQuestIsOpen)
{
    Run(R"(InitializeMiniMap("Mini", "mask", "MiniArrow", "MiniCircle", "MiniIcon", 3))");
    player.SetPosition({0.0f, 0.0f, 0.0f});
    Place(monster, 100.0f, 49, sample::id::kWolf);
    other.SetPosition({5000.0f, 0.0f, 0.0f});

    minimap->RefreshIcons(true);
    EXPECT_EQ(minimap->GetPlacedCount(), 0u) << "no open quest names the wolf";

    Log(0, kHunt);
    Role().Store().QuestLog[0].KillCount[0] = 1;
    minimap->RefreshIcons(true);
    ASSERT_EQ(minimap->GetPlacedCount(), 1u);
    EXPECT_EQ(Tooltip(0), "Wolf\nWolf Hunt ( 1 / 3 ) Wolf Pelt ( 0 / 2 )");

    monster.SetHP(0);
    minimap->RefreshIcons(true);
    EXPECT_EQ(minimap->GetPlacedCount(), 0u) << "a dead target";
}

TEST_F(MinimapTest, TheDuelCircleNeedsASetUp)
{
    CUiLayout* circle = manager->GetWorldUi()->FindObject("MiniCircle");
    circle->SetVisible(false);
    minimap->ShowDuelCircle(10.0f, 20.0f, 150.0f);
    EXPECT_FALSE(circle->IsVisible()) << "not bound yet";

    Run(R"(InitializeMiniMap("Mini", "mask", "MiniArrow", "MiniCircle", "MiniIcon", 1))");
    EXPECT_FALSE(circle->IsVisible());
    player.SetPosition({0.0f, 0.0f, 0.0f});
    minimap->ShowDuelCircle(0.0f, 0.0f, 150.0f);
    EXPECT_TRUE(circle->IsVisible());
    minimap->RefreshIcons(true);
    EXPECT_FLOAT_EQ(circle->GetWidth(), 20.0f) << "150 units at 15 units a pixel, both ways";
    minimap->HideDuelCircle();
    EXPECT_FALSE(circle->IsVisible());

    minimap->OnLeaveWorld();
    EXPECT_FALSE(minimap->IsInitialized());
    EXPECT_EQ(Call("GetMinimapIconText(101)"), "");
}

TEST_F(MinimapTest, TheArrowTurnsWithThePlayersFacing)
{
    Run(R"(InitializeMiniMap("Mini", "mask", "MiniArrow", "MiniCircle", "MiniIcon", 3))");
    player.SetPosition({0.0f, 0.0f, 0.0f});
    player.SetFacing({1.0f, 0.0f, 1.0f}, true, true);
    minimap->RefreshIcons(true);
    const auto* arrow = static_cast<const CUiTexture*>(manager->GetWorldUi()->FindObject("MiniArrow"));
    EXPECT_NEAR(arrow->GetRotate(), std::numbers::pi_v<float> / 4.0f, 1e-5f);
    player.SetFacing({1.0f, 0.0f, -1.0f}, true, true);
    minimap->RefreshIcons(true);
    EXPECT_NEAR(arrow->GetRotate(), 3.0f * std::numbers::pi_v<float> / 4.0f, 1e-5f) << "facing away from +z";
}

TEST_F(MinimapTest, FarStaticIconsStandAtTheRimOnlyWhenTheyAskForIt)
{
    Run(R"(InitializeMiniMap("Mini", "mask", "MiniArrow", "MiniCircle", "MiniIcon", 3))");
    game.SetZoneID(sample::kMeadowZone);
    player.SetPosition({0.0f, 0.0f, 0.0f});
    monster.SetPosition({5000.0f, 0.0f, 0.0f});
    other.SetPosition({5000.0f, 0.0f, 0.0f});
    CWorldMapFrame* map = CWorldMapFrame::GetInstance();
    ASSERT_NE(map, nullptr);
    // At a zoom of 1 a pixel is 15 world units and the rim lies 50 pixels out; north (+z) is up the screen.
    map->SetTrackNpcIcon(0, "wdb\\meadow.wdb", 0.0f, -1500.0f, "Elder", 52, 1.0f, 0.0f, 0.0f);
    map->SetMapIcon(7, sample::kMeadowZone, 300.0f, 150.0f, "Near", 7, 0.5f, 0.25f, 0.0f, false, -1);
    map->SetMapIcon(7, sample::kMeadowZone, -1500.0f, 0.0f, "Hidden", 7, 1.0f, 1.0f, 1.0f, false, -1);
    map->SetMapIcon(8, sample::kMeadowZone, 1500.0f, 0.0f, "East", 7, 0.0f, 1.0f, 0.0f, true, -1);
    map->SetMapIcon(9, sample::kMeadowZone, 0.0f, 300.0f, "Elsewhere", 7, 1.0f, 1.0f, 1.0f, false, -1);
    map->SetTrackNpcIcon(1, "wdb\\cave.wdb", 0.0f, 0.0f, "Other world", 52, 1.0f, 1.0f, 1.0f);

    minimap->RefreshIcons(true);
    ASSERT_EQ(minimap->GetPlacedCount(), 3u) << "the far icon without the rim and the pool's end drop the rest";
    struct Expected {
        const char* name;
        std::int32_t kind;
        float x;
        float y;
        float rotation;
        float red;
    };
    const float pi = std::numbers::pi_v<float>;
    for (std::size_t i = 0; const Expected& e : {Expected{"Elder", 51, 0.0f, 32.0f, pi, 1.0f},
                                                 Expected{"Near", 7, 20.0f, -10.0f, 0.0f, 0.5f},
                                                 Expected{"East", 45, 32.0f, 0.0f, pi / 2.0f, 1.0f}}) {
        const CMinimapFrame::IconEntry& entry = minimap->GetEntry(i++);
        EXPECT_EQ(entry.tooltip, e.name);
        const UiAnchor* anchor = entry.frame->GetAnchor(0);
        ASSERT_NE(anchor, nullptr) << e.name;
        EXPECT_NEAR(anchor->offsetX, e.x, 1e-4f) << e.name;
        EXPECT_NEAR(anchor->offsetY, e.y, 1e-4f) << e.name;
        EXPECT_NEAR(entry.texture->GetRotate(), e.rotation, 1e-5f) << e.name;
        EXPECT_EQ(entry.texture->GetColor().red, e.red) << e.name;
        IconTexRect cell;
        ASSERT_TRUE(GetMapIconTexRect(e.kind, cell));
        EXPECT_EQ(entry.texture->GetTexCoord(0).left, cell.left) << e.name;
    }
    EXPECT_EQ(minimap->GetEntry(2).texture->GetColor().green, 1.0f) << "the plain rim arrow is white";
    EXPECT_EQ(minimap->GetEntry(2).texture->GetColor().red, 1.0f);
}

} // namespace
