#include "game/windows/map/MapCoordinates.h"

#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/TableRows.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/gamedata/GameDataFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::FloatEq;

constexpr std::int32_t kCave = 77; // a map whose zone name has no text

sample::GameDataSet MapData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    WorldMapInfoStruct cave{{}, {}, kCave, 1, WorldMapType::City, 100, 900, 500, 100};
    cave.WorldName.Assign("wdb\\cave.wdb");
    cave.ZoneName.Assign("DeepCave");
    data.AddRow(TableId::WorldMap, cave);
    // The meadow's map as these tests measure it: 4000 units across, round the origin.
    WorldMapInfoStruct meadow{{}, {}, sample::kMeadowZone, 1, WorldMapType::Zone, -2000, 2000, 2000, -2000};
    meadow.WorldName.Assign("wdb\\meadow.wdb");
    meadow.ZoneName.Assign("meadow");
    data.AddRow(TableId::WorldMap, meadow);
    data.SetString("ZONE_MEADOW", "Green Meadow");
    data.SetString("ZONE_DEFAULT", "Wilds");
    return data;
}

class MapCoordinates : public ::testing::Test {
protected:
    GameDataFolder folder{MapData()};
};

TEST_F(MapCoordinates, NamesComeFromTheStringTableOrStandAsTheyAre)
{
    EXPECT_EQ(GetLocalZoneName("meadow"), "Green Meadow");
    EXPECT_EQ(GetLocalZoneName("MeAdOw"), "Green Meadow");
    EXPECT_EQ(GetLocalZoneName("DeepCave"), "DeepCave");
    EXPECT_EQ(GetLocalZoneName(""), "");
    EXPECT_EQ(Func_GetLocalMapName(sample::kMeadowZone), "Green Meadow");
    EXPECT_EQ(Func_GetLocalMapName(kCave), "DeepCave");
    EXPECT_EQ(Func_GetLocalMapName(400), "Wilds") << "no row needed";
    EXPECT_EQ(Func_GetLocalMapName(12345), "");
}

TEST(MapCoordinatesDefault, TheDefaultMapHasANameWithoutText)
{
    // The sample names its houses' map; without that text the default map still has a name.
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.RemoveString("ZONE_DEFAULT");
    GameDataFolder folder{std::move(data)};
    EXPECT_EQ(Func_GetLocalMapName(400), "default");
}

TEST_F(MapCoordinates, MapRatiosGiveWorldPointsOfTheRowsWorld)
{
    WorldPoint world;
    ASSERT_TRUE(Func_TransformCoordinate_MapToWorld({kCave, 0.25f, 0.25f}, world));
    EXPECT_EQ(world.worldName, "wdb\\cave.wdb");
    EXPECT_THAT(world.x, FloatEq(200.0f));
    EXPECT_THAT(world.z, FloatEq(700.0f)) << "the vertical ratio runs from the top edge down";

    WorldPoint untouched{"kept", 1.0f, 2.0f};
    EXPECT_FALSE(Func_TransformCoordinate_MapToWorld({12345, 0.5f, 0.5f}, untouched));
    EXPECT_EQ(untouched.worldName, "kept");
    EXPECT_EQ(untouched.x, 1.0f);

    // And back again.
    MapPoint map{kCave};
    ASSERT_TRUE(Func_TransformCoordinate_WorldToZone(world, map));
    EXPECT_THAT(map.horizontal, FloatEq(0.25f));
    EXPECT_THAT(map.vertical, FloatEq(0.25f));
}

TEST(MapIcons, KindsFindTheirCellsInTheStrip)
{
    const std::int32_t* cells = MapIconCellTable();
    EXPECT_EQ(cells[1], 26);
    EXPECT_EQ(cells[45], 24);
    EXPECT_EQ(cells[52], 40);
    EXPECT_EQ(cells[71], 58);
    for (int kind = 0; kind < kMapIconKindCount; ++kind)
        EXPECT_NE(cells[kind], 32) << "cell 32 serves no kind";

    IconTexRect rect;
    ASSERT_TRUE(GetMapIconTexRect(45, rect));
    EXPECT_THAT(rect.left, FloatEq(23.0f * 17.0f / 2048.0f));
    EXPECT_THAT(rect.right, FloatEq((23.0f * 17.0f + 16.0f) / 2048.0f));
    EXPECT_EQ(rect.top, 0.0f);
    EXPECT_EQ(rect.bottom, 1.0f);
    ASSERT_TRUE(GetMapIconTexRect(5, rect));
    EXPECT_EQ(rect.left, 0.0f) << "cell 1 starts the strip";

    for (int kind : {0, 35, 36, 37, 38, 39, 40, 41, 48, 72, -1, -1000000}) {
        IconTexRect none{1.0f, 1.0f, 1.0f, 1.0f};
        EXPECT_FALSE(GetMapIconTexRect(kind, none)) << kind;
        EXPECT_EQ(none.left, 0.0f) << kind;
        EXPECT_EQ(none.right, 0.0f) << kind;
        EXPECT_EQ(none.bottom, 0.0f) << kind;
    }
}

TEST_F(MapCoordinates, MapPositionsNameTheZoneAndItsPercentages)
{
    // The meadow's map spans -2000..2000 both ways; whole world units count.
    std::string text = "unchanged";
    MapPositionRecord record{true, sample::kMeadowZone, 0.9f, 1000.7f};
    ASSERT_TRUE(FormatMapPosition(&record, text));
    EXPECT_EQ(text, "Green Meadow(50.0,25.0)");

    record.zoneId = sample::kMeadowZone + 2000; // a copy of the zone
    ASSERT_TRUE(FormatMapPosition(&record, text));
    EXPECT_EQ(text, "Green Meadow(50.0,25.0)");

    text = "unchanged";
    MapPositionRecord offMap{true, sample::kMeadowZone, 5000.0f, 0.0f};
    EXPECT_FALSE(FormatMapPosition(&offMap, text));
    EXPECT_EQ(text, "unchanged");
}

} // namespace
