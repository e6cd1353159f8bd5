#include "engine/world/maps/Minimap.h"
#include "support/MathMatchers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Minimap, NamesItsWorldByTheFile)
{
    auto minimap = SkNew<CSkFusion_Minimap>();
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"wdb\\login\\login_ch7.wdb", "login_ch7"}, {"wdb/a\\b/zone.wdb", "zone"}, {"plain", "plain"}};
    for (const auto& [path, name] : cases) {
        minimap->SetWorld(path, {});
        EXPECT_EQ(minimap->GetWorldName(), name);
    }
    minimap->SetLayer(2);
    EXPECT_EQ(minimap->GetTileName(1, -1), "texture\\minimap\\plain\\2\\minimap_1_-1");
}

TEST(Minimap, ShowsTheTilesAroundThePosition)
{
    auto minimap = SkNew<CSkFusion_Minimap>();
    minimap->SetWorld("zone.wdb", {{0, -100, 0}, {7680, 100, 7680}});
    minimap->SetViewRect(0, 0, 256, 256);
    minimap->SetCentreOffset(128, 128);
    minimap->SetPosition({1920, 5, 1920});
    const std::vector<CSkFusion_Minimap::Tile> tiles = minimap->GetVisibleTiles();
    ASSERT_EQ(tiles.size(), 4u) << "the upper ends are included";
    EXPECT_EQ(tiles[0].column, 0);
    EXPECT_EQ(tiles[0].row, 0);
    EXPECT_EQ(tiles[0].destination, (SkRect{0, 0, 257, 257}));
    EXPECT_EQ(tiles[1].column, 1);
    EXPECT_EQ(tiles[1].destination, (SkRect{256, 0, 513, 257}));
    EXPECT_EQ(tiles[2].row, 1);
    EXPECT_EQ(tiles[2].destination, (SkRect{0, -256, 257, 1}));

    minimap->SetPosition({100, 0, 100});
    EXPECT_EQ(minimap->GetVisibleTiles().front().column, -1) << "past the world's edge the tiles have no file";
    for (const float zoom : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        minimap->SetZoom(zoom);
        EXPECT_TRUE(minimap->GetVisibleTiles().empty()) << zoom;
    }
}

TEST(Minimap, ConvertsBetweenTheWorldAndItsPixels)
{
    auto minimap = SkNew<CSkFusion_Minimap>();
    minimap->SetPosition({1000, 50, 2000});
    minimap->SetZoom(2);
    const CSkVector3 pixels = minimap->WorldToMap({1150, 80, 1700});
    EXPECT_THAT(pixels, IsNear(CSkVector3(20, 40, 0))) << "south is down";
    EXPECT_THAT(minimap->MapToWorld(pixels), IsNear(CSkVector3(1150, 0, 1700)));
    EXPECT_FLOAT_EQ(minimap->MapToWorldDistance(20), 150);
}

} // namespace
