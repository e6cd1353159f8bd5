#include "gamedata/database/DataTables.h"

#include "support/gamedata/GameDataFolder.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Tables : public testing::Test {
protected:
    const DataTables& Install()
    {
        EXPECT_TRUE(folder.Install(data));
        return GameData().GetTables();
    }

    void AddMap(std::string_view name, std::int32_t mapId, std::int32_t worldId, int type)
    {
        WorldMapInfoStruct row{{}, {}, mapId, worldId, WorldMapType{type}, 0, 0, 0, 0};
        row.ZoneName.Assign(name);
        data.AddRow(TableId::WorldMap, row);
    }

    GameDataFolder folder;
    sample::GameDataSet data;
    RuleTables& rules = GetRuleTables();
};

TEST_F(Tables, FixedTablesEndAtAGapAndKeepWhatIsMissing)
{
    rules.roleKinds[0][0] = 9;
    for (const int index : {0, 1, 3})
        data.SetRow(TableId::Race, index, 1.0f + static_cast<float>(index));
    for (const float value : {1.0f, 2.0f, 3.0f})
        data.AddRow(TableId::Class, value);
    data.SetRow(TableId::RoleKind, 1, 5.0f);
    Install();

    EXPECT_EQ(rules.races[1][0], 2);
    EXPECT_EQ(rules.races[1][1], 0);
    EXPECT_EQ(rules.races[3][0], 0);
    EXPECT_EQ(rules.classes[0][1][0], 2);
    EXPECT_EQ(rules.classes[1][0][0], 3);
    EXPECT_EQ(rules.roleKinds[0][0], 9);
    EXPECT_EQ(rules.roleKinds[1][0], 5);
}

TEST_F(Tables, ExperienceIsRoundedDownByItsSize)
{
    for (const auto& [exp, rate] : {std::pair(999, 1.0f), {1234, 1.5f}, {12345, 1.0f}}) {
        LevelRow row{};
        row.BaseExp = exp;
        row.ExpRate = rate;
        data.AddRow(TableId::Level, row);
    }
    Install();
    Install();

    EXPECT_THAT(rules.levels.exp, ElementsAre(990, 1800, 12000));
    EXPECT_THAT(rules.levels.column16, ElementsAre(1, 0, 0, 0));
    EXPECT_THAT(rules.levels.column18, ElementsAre(1, 1, 1));
}

TEST_F(Tables, CreationColoursAndClassesAreSortedOut)
{
    CreateRoleInfo info{};
    info.ColorCount = INT32_MAX;
    info.Colors[0] = {{}, 1, {0x81, 0x22, 0x33}, 3};
    info.Colors[1] = {{}, 1, {}, 4};
    info.Colors[2] = {{}, 2, {}, 3};
    info.ClassCount = 3;
    info.Classes[0] = {{true}, 4, 1, 0};
    info.Classes[1] = {{false}, 5, 1, 0};
    info.Classes[2] = {{true}, 6, -1, 0};
    data.AddRow(TableId::CreateRole, info);
    const DataTables& tables = Install();

    ASSERT_EQ(GameData().GetHairColorTable(3).size(), 1u);
    EXPECT_EQ(GameData().GetHairColorTable(3)[0], 0x81223300);
    EXPECT_EQ(GameData().GetSkinColorTable(0).size(), 80u);
    EXPECT_TRUE(GameData().GetSkinColorTable(4).empty());
    EXPECT_THAT(tables.allClasses, ElementsAre(IsEmpty(), ElementsAre(4, 5)));
    EXPECT_THAT(tables.offeredClasses, ElementsAre(IsEmpty(), ElementsAre(4)));
}

TEST_F(Tables, MultiplesOfARecipeShareItsKey)
{
    data.AddRow(TableId::Combination, CombinationRow{100, 1, {5, 7}, {2, 4}});
    data.AddRow(TableId::Combination, CombinationRow{200, 1, {7, 9, 5, 7}, {1, 0, 1, 1}});
    data.AddRow(TableId::Combination, CombinationRow{300, 1, {5, 7}, {2, 3}});
    Install();

    const auto& recipes = rules.combinations.at(CombinationKey({0, 0, {5, 7}, {30, 60}}));
    ASSERT_EQ(recipes.size(), 2u);
    EXPECT_THAT(recipes[0].MaterialCount, ElementsAre(2, 4, 0, 0, 0));
    EXPECT_THAT(recipes[1].MaterialID, ElementsAre(5, 7, 0, 0, 0));
    EXPECT_THAT(recipes[1].MaterialCount, ElementsAre(1, 2, 0, 0, 0));
}

TEST_F(Tables, RowsGoWhereTheirColumnsSay)
{
    data.AddRow(TableId::ColoringShop, PlainRow<20>{0, 0, 0, 0, -1});
    data.AddRow(TableId::Motion, PlainRow<8>{3, 30});
    data.AddRow(TableId::Lottery, PlainRow<8>{1, 45});
    data.AddRow(TableId::SysKeyFunction, PlainRow<8>{190, 77});
    data.AddRow(TableId::GuildFlag, PlainRow<12>{0, 2, 'b'});
    data.AddRow(TableId::GuildFlag, PlainRow<12>{0, 3, 'x'});
    data.AddRow(TableId::RelationMagic, PlainRow<16>{10, 1, 5, 6});
    data.AddRow(TableId::RelationMagic, PlainRow<16>{10, 101, 5, 6});
    data.AddRow(TableId::RelationMagic, PlainRow<16>{11, 0, 5, 6});
    for (const int index : {2, -1, INT32_MAX})
        data.AddRow(TableId::PetBook, PlainRow<8>{index, 9});
    for (const auto& [skill, level] : {std::pair(2, 1), {1, 2}, {1, 1}})
        data.AddRow(TableId::PetSkill, PlainRow<48>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, skill, level});
    data.AddRow(TableId::ServantHire, PlainRow<32>{4, 0, -1, 0, 0, 0, 0, 8});
    data.AddRow(TableId::ProductVariant, PlainRow<16>{50, 51, 52, 53});
    data.AddRow(TableId::PhantomLevel, PlainRow<24>{3, 1, 11});
    data.AddRow(TableId::PhantomPair, PlainRow<12>{9, 8, 70});
    const DataTables& tables = Install();
    const ObjectDataClass& database = GameData();

    EXPECT_EQ(database.GetColoringShopRow(0)->column4, 100000);
    EXPECT_EQ(database.FindMotion(3)->MotionID, 30);
    EXPECT_EQ(database.GetLotteryInfo(1)->CombinationCount, 45);
    EXPECT_EQ(database.GetLotteryInfo(0), nullptr);
    EXPECT_EQ(database.GetSysKeyFunction(190), 77);
    EXPECT_STREQ(database.GetGuildFlagBannerType(0), "b");
    EXPECT_EQ(database.GetGuildFlagInsigniaType(0), nullptr);
    EXPECT_THAT(tables.relationMagic[10], ElementsAre(ElementsAre(-1, 0, 0, 0), ElementsAre(10, 1, 5, 6)));
    EXPECT_THAT(tables.petBook, ElementsAre(0, 0, 9));
    EXPECT_EQ(tables.petSkills.at(1).SkillLevel, 2);
    EXPECT_EQ(tables.petSkills.at(2).SkillID, 2);
    EXPECT_THAT(tables.servantHire[6].at(4), ElementsAre(8));
    EXPECT_THAT(tables.servantHire[1], IsEmpty());
    EXPECT_EQ(database.GetCraftTableValue(50, 3), 53);
    EXPECT_EQ(database.GetCraftTableValue(50, 0), 0);
    EXPECT_EQ(rules.phantomLevels.at(1).at(3).MaterialCount[0], 11);
    EXPECT_EQ(rules.phantomPairSkills.at(MakeIdPair(8, 9)), 70);
}

TEST_F(Tables, TheWorldMapIndexNeedsAZoneForMostMaps)
{
    Install();
    EXPECT_EQ(GameData().GetWorldCount(), 0);
    EXPECT_EQ(GameData().GetWorld(0).id, 0);
    EXPECT_EQ(GameData().GetWorldCount(), 1);

    data.Add(ObjectKind::Zone, kZoneIdBase + 2);
    AddMap("world", 100, 7, 1);
    AddMap("city", 101, 7, 3);
    AddMap("open", 2, 8, 2);
    AddMap("closed", 3, 9, 2);
    AddMap("untyped", 2, 10, 0);
    Install();

    ASSERT_EQ(GameData().GetWorldCount(), 3);
    const WorldMapWorld& first = GameData().GetWorld(-1);
    EXPECT_EQ(first.mainRow, GameData().GetWorldMapInfo(100));
    EXPECT_THAT(first.rowsByType.at(WorldMapType::City), ElementsAre(GameData().GetWorldMapRowByName("city")));
    EXPECT_EQ(GameData().GetWorld(2).id, 10);
    EXPECT_EQ(GameData().GetWorldMapInfo(2)->ZoneName.View(), "open");
    EXPECT_EQ(GameData().GetWorldMapInfo(3), nullptr);
}

} // namespace
