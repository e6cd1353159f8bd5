#include "gamedata/database/ObjectDataClass.h"

#include "gamedata/database/Countries.h"
#include "gamedata/database/ObjDbFile.h"
#include "platform/files/FileSystem.h"
#include "sample/gamedata/CraftingData.h"
#include "sample/gamedata/SampleAppearance.h"
#include "sample/gamedata/SampleCharacter.h"
#include "sample/gamedata/SampleMaps.h"
#include "support/LogCapture.h"
#include "support/Mutation.h"
#include "support/gamedata/GameDataFolder.h"

#include <gmock/gmock.h>

namespace {

namespace id = sample::id;
using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::int32_t> Ids(std::span<const GameObjDbStructEx* const> records)
{
    std::vector<std::int32_t> ids;
    for (const GameObjDbStructEx* record : records)
        ids.push_back(record->GUID);
    return ids;
}

void TrimEverything()
{
    ObjDbFile& objects = GameData().GetObjDB();
    for (int pass = 0; pass < 100; ++pass)
        objects.ReleaseUnused(3);
}

class Database : public testing::Test {
protected:
    void AddRune(std::int32_t id, int group, int level)
    {
        ItemBody& rune = data.AddItem(ItemCategory::Rune, id).Item;
        rune.RuneGroup = group;
        rune.Level = level;
    }

    static const GameObjDbStructEx* Obj(std::int32_t id) { return GameData().GetObj(id); }

    static void ExpectSampleData()
    {
        ASSERT_TRUE(IsWeapon(Obj(id::kShortSword)));
        EXPECT_EQ(Obj(id::kShortSword)->Item.Ability.EqTypeValue[0], 12);
        EXPECT_EQ(Obj(id::kWolf)->Name_Plural.View(), "Grey Wolves");
        EXPECT_EQ(Obj(id::kWolfQuest)->QuestDetail.szQuest_Accept_Detail.View(),
                  "The wolves grow bold.\nWill you help us?");
        EXPECT_EQ(GameData().GetZoneName(sample::kMeadowZone), "Quiet Meadow");
        EXPECT_STREQ(GameData().GetClassName(sample::kMageClass), "Mage");
        // The creation screen offers every class of some race: each one needs its name, or its button is blank.
        for (int classId = 1; classId <= 10; ++classId)
            EXPECT_STRNE(GameData().GetClassName(classId), "") << "class " << classId;
        EXPECT_EQ(GameData().GetMoneyObjID(MoneyKind::Account), id::kRunestones);
        EXPECT_EQ(GetRuleTables().classes[sample::kWarriorClass][1][0], 20);
        EXPECT_EQ(GameData().GetObjDB().OpenedFiles().size(), 28u);
    }

    GameDataFolder folder;
    sample::GameDataSet data = sample::MakeSampleGameData();
};

TEST_F(Database, LoadsFromLooseFiles)
{
    EXPECT_EQ(data.Build().size(), 28u + 49u + 1u);
    ASSERT_TRUE(folder.Install(data));
    ExpectSampleData();
}

TEST_F(Database, LoadsFromThePackage)
{
    sample::SaveDataPackage(data.Build(), folder.Path());
    for (const bool loadAll : {false, true}) {
        ASSERT_TRUE(folder.Load("ENUS", loadAll));
        ExpectSampleData();
        EXPECT_EQ(GameData().GetObjDB().GetOwnedCount() == 0, loadAll);
    }
}

TEST_F(Database, AMissingFileIsNamedAndLeavesTheLastDatabase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"data\\ZoneObject.DB", "ObjectDataClass [Init] LoadFile failed = data\\ZoneObject.DB"},
        {"data\\FixTable.Db", "ObjectDataClass [Init] LoadFile failed = data\\FixTable.Db"},
        {"data\\string_ENUS.db", "Open string file error"},
    };
    ASSERT_TRUE(folder.Install(data));
    for (const auto& [name, message] : cases) {
        const LogCapture log;
        ASSERT_TRUE(platform::RemoveFile(folder.Path() + "\\" + name));
        EXPECT_FALSE(folder.Load());
        EXPECT_TRUE(log.Contains(message));
        EXPECT_EQ(ObjectDataClass::GetStartUpError(), message);
        EXPECT_NE(Obj(id::kWolf), nullptr);
        ASSERT_TRUE(folder.Install(data));
    }

    EXPECT_TRUE(ObjectDataClass::Release());
    EXPECT_FALSE(ObjectDataClass::Release());
    EXPECT_EQ(Obj(id::kWolf), nullptr);
    EXPECT_STREQ(GameData().GetString("SYS_GOLD"), "");
}

TEST(CountryCodes, DifferFromLanguageCodes)
{
    EXPECT_EQ(ObjectDataClass::GetCountryId("sg"), 11);
    EXPECT_EQ(ObjectDataClass::GetCountryId("XX"), 0);
    EXPECT_EQ(ObjectDataClass::GetCountryId("TH"), 20);
    EXPECT_EQ(ObjectDataClass::GetLanguageId("TH"), 11);
    EXPECT_STREQ(ObjectDataClass::GetCountryCode(-1), "QX");
    EXPECT_STREQ(ObjectDataClass::GetLanguageCode(99), "TW");
}

TEST_F(Database, HidesObjectsByCountryAndByTag)
{
    data.Object(id::kWolf).OutputLanguage = ~(1 << country::kDE);
    data.Object(id::kShortSword).TagID = 5;
    data.Object(id::kOakStaff).TagID = 7;
    data.Object(id::kLinenRobe).TagID = -3;
    folder.Write("data/DisableTag_DE.Ini", "5 swords\r\nabc\n-3\n\n1001\n7\n");

    ASSERT_TRUE(folder.Install(data, "de"));
    EXPECT_EQ(ObjectDataClass::GetCurrentCountryId(), country::kDE);
    EXPECT_EQ(Obj(id::kWolf), nullptr);
    EXPECT_EQ(Obj(id::kShortSword), nullptr);
    EXPECT_NE(Obj(id::kOakStaff), nullptr);
    EXPECT_NE(Obj(id::kLinenRobe), nullptr);
    EXPECT_EQ(GameData().GetTagCount(), 6u);

    ASSERT_TRUE(folder.Load("QX"));
    EXPECT_NE(Obj(id::kWolf), nullptr);
    EXPECT_NE(Obj(id::kShortSword), nullptr);
}

TEST_F(Database, QuestNpcsInheritOrTakeDefaults)
{
    data.Object(id::kVillager).OutputLanguage = 0;
    data.Object(id::kVillager).NPC.X = 999;
    data.Add(ObjectKind::QuestNPC, 1);
    data.Add(ObjectKind::QuestNPC, 2).NPC.iQuestNPCRefID = 999;
    data.Add(ObjectKind::QuestNPC, 3).NPC.iQuestNPCRefID = 4;
    data.Add(ObjectKind::QuestNPC, 4).NPC.iQuestNPCRefID = 3;
    ASSERT_TRUE(folder.Install(data));

    const NpcBody& elder = Obj(id::kElder)->NPC;
    EXPECT_EQ(elder.Level, 10);
    EXPECT_EQ(elder.X, static_cast<std::int32_t>(sample::kShoreX + 200.0f)) << "its own place, not the villager's";
    EXPECT_EQ(elder.iQuestID[0], id::kWolfQuest);
    EXPECT_EQ(elder.szQuestNpcText.View(), "Welcome to the meadow, traveller.");
    EXPECT_EQ(Obj(1)->NPC.MoveSpeed, 100);
    EXPECT_EQ(Obj(2)->NPC.MoveSpeed, 0);
    EXPECT_EQ(Obj(3)->NPC.iQuestNPCRefID, 4);
}

TEST_F(Database, PatchesAndIndexesOutlastTrimming)
{
    data.Object(kCreateRoleIdBase + sample::kWarriorClass).CreateRole.EQPreview_ID[15] = id::kOakStaff;
    ASSERT_TRUE(folder.Install(data, "CN"));
    const GameObjDbStructEx* potion = Obj(id::kHealingPotion);
    for (const std::int32_t other : {id::kShortSword, id::kOakStaff, id::kLinenRobe})
        Obj(other);
    TrimEverything();
    ASSERT_EQ(potion->GUID, 0);

    EXPECT_EQ(Obj(id::kHealingPotion)->Name.View(), "Healing Potion");
    EXPECT_THAT(Ids(GameData().GetCreationHairList(0, 0)), ElementsAre(id::kShortHair, id::kStreakedHair));
    EXPECT_EQ(GameData().GetCreateRoleEquipment(0, sample::kWarriorClass, 15), id::kOakStaff);
    EXPECT_EQ(Obj(id::kRunestones)->Money.Type, 12);
    EXPECT_EQ(Obj(id::kRunestones)->Money.Kind, MoneyKind::Account);
    EXPECT_EQ(Obj(id::kFireball)->MagicCollect.OwnerJob, sample::kMageClass);
    EXPECT_TRUE(Obj(id::kFireball)->MagicCollect.IsSpecialSkill);
    EXPECT_EQ(Obj(id::kMend)->MagicCollect.OwnerJob, -1);
}

TEST_F(Database, IndexesWhatCharacterCreationOffers)
{
    CreateRoleBody& role = data.Add(ObjectKind::CreateRole, kCreateRoleIdBase + 99).CreateRole;
    role.RaceLimit = 0x0005;
    role.Job = 3;
    role.EQ_ID[3] = id::kLinenRobe;
    data.Add(ObjectKind::CreateRole, kCreateRoleIdBase + 50).CreateRole = {16, 0, 0, 0, 0, 0, {}, {}, {}, -1, {}};
    data.Object(id::kCalmFace).Body = {BodyPartBody::kFace, BodyPartBody::kOfferedInShop, 0x06, 0x01, 0};
    ASSERT_TRUE(folder.Install(data));

    std::array<std::int32_t, 2> colors{};
    EXPECT_EQ(GameData().GetCreateRoleEquipment(2, 3, 3, &colors), id::kLinenRobe);
    EXPECT_THAT(colors, ElementsAre(0x806040, 0xD0C0A0));
    EXPECT_EQ(GameData().GetCreateRoleEquipment(1, 3, 3), 0);
    EXPECT_EQ(GameData().GetCreateRoleEquipment(0, 3, 18), 0);
    EXPECT_EQ(GameData().GetCreateRoleEquipment(-1, 16, 3), 0);

    // The sample's keen face is offered at creation and in the shop to every race and sex, beside the calm face made
    // shop-only here.
    EXPECT_THAT(Ids(GameData().GetCreationFaceList(1, 0)), ElementsAre(id::kKeenFace));
    EXPECT_THAT(Ids(GameData().GetShopFaceList(1, 1)), ElementsAre(id::kKeenFace));
    EXPECT_THAT(Ids(GameData().GetShopFaceList(1, 0)), ElementsAre(id::kCalmFace, id::kKeenFace));
    EXPECT_THAT(Ids(GameData().GetShopFaceList(2, 1)), ElementsAre(id::kCalmFace, id::kKeenFace));

    colors = {0, 7};
    GetImageArmorColor(Obj(id::kLinenRobe), ArmorPosition::Head, colors);
    EXPECT_THAT(colors, ElementsAre(0, 7));
    GetImageArmorColor(Obj(id::kLinenRobe), ArmorPosition::Clothes, colors);
    EXPECT_THAT(colors, ElementsAre(0x806040, 7));
}

TEST_F(Database, EachClassMayWearWhatItStartsInTheHelmetAndTheWardrobesTunic)
{
    ASSERT_TRUE(folder.Install(data));
    constexpr int kHuman = 0, kClothesSlot = 3, kMainHandSlot = 15;
    for (const int job : {sample::kWarriorClass, sample::kMageClass}) {
        const auto learnt =
            static_cast<std::uint32_t>(GetRuleTables().jobEquipmentSkills[static_cast<std::size_t>(job)]);
        for (const std::int32_t item : {GameData().GetCreateRoleEquipment(kHuman, job, kClothesSlot),
                                        GameData().GetCreateRoleEquipment(kHuman, job, kMainHandSlot),
                                        std::int32_t{id::kWhiteHelmet}, std::int32_t{id::kBlueTunic}}) {
            ASSERT_NE(Obj(item), nullptr) << job;
            EXPECT_TRUE(IsEquipTypeAllowed(Obj(item), learnt)) << Obj(item)->Name.View() << " for class " << job;
        }
    }
    // What a class has not learnt stays barred: the warrior's vest to the mage, the mage's robe to the warrior.
    EXPECT_FALSE(IsEquipTypeAllowed(
        Obj(id::kLeatherVest), static_cast<std::uint32_t>(GetRuleTables().jobEquipmentSkills[sample::kMageClass])));
    EXPECT_FALSE(IsEquipTypeAllowed(
        Obj(id::kLinenRobe), static_cast<std::uint32_t>(GetRuleTables().jobEquipmentSkills[sample::kWarriorClass])));
}

TEST_F(Database, IndexesRunes)
{
    AddRune(11, 7, 1);
    AddRune(12, 7, 2);
    AddRune(13, 7, 2);
    AddRune(14, 8, 1);
    AddRune(15, 9, 1);
    AddRune(16, 199, 0);
    AddRune(17, 7, INT32_MAX);
    data.AddRow(TableId::RuneFusion, PairRow{8, 7, 9});
    ASSERT_TRUE(folder.Install(data));

    EXPECT_EQ(GameData().GetRuneId(7, 2), 12);
    EXPECT_EQ(GameData().GetRuneId(7, 0), 0);
    EXPECT_EQ(GameData().GetRuneId(7, 3), -1);
    EXPECT_EQ(GameData().GetRuneId(199, 0), -1);
    EXPECT_EQ(GameData().GetNextLevelRune(Obj(11)), Obj(12));
    EXPECT_EQ(GameData().GetNextLevelRune(Obj(17)), nullptr);
    EXPECT_EQ(GameData().GetRuneFusionResult(Obj(11), Obj(14)), Obj(15));
    EXPECT_EQ(GameData().GetRuneFusionResult(Obj(12), Obj(14)), nullptr);
    EXPECT_EQ(GameData().GetRuneFusionResult(Obj(11), Obj(15)), nullptr);
}

TEST_F(Database, KeyItemAndTitleListsAreMadeAnewByAReload)
{
    data.Add(ObjectKind::KeyItem, 1).KeyItem = {6, 0, 21, 0, 20};
    data.Add(ObjectKind::KeyItem, 2).KeyItem = {5, 0, 21, 0, 20};
    data.Add(ObjectKind::KeyItem, 3).KeyItem = {6, 0, 27, 0, 20};
    ASSERT_TRUE(folder.Install(data) && folder.Load());

    // The sample's own mining licence opens the same skill.
    EXPECT_THAT(Ids(GameData().GetLifeSkillKeyItems(21)),
                testing::UnorderedElementsAre(1, +sample::craft_id::kMiningLicence));
    EXPECT_THAT(Ids(GameData().GetLifeSkillKeyItems(27)), IsEmpty());
    EXPECT_THAT(Ids(GameData().GetKillGroupTitles(1)), ElementsAre(id::kWolfHunterTitle));
}

TEST_F(Database, OrdersObjectsForABag)
{
    data.AddItem(ItemCategory::Weapon, 1).Item.Level = 9;
    data.AddItem(ItemCategory::Weapon, 2).Item.Level = 3;
    data.AddItem(ItemCategory::Weapon, 3).Item.Level = 3;
    data.AddItem(ItemCategory::Weapon, 4).Rare = 1;
    data.AddItem(ItemCategory::Card, 5).Item.CardOrgObjID = id::kVillager;
    data.AddItem(ItemCategory::Card, 6).Item.CardOrgObjID = id::kWolf;
    ASSERT_TRUE(folder.Install(data));

    const std::int32_t ascending[] = {
        id::kWolf, id::kHealingPotion, id::kWolfPelt, 2, 3, 1, 4, id::kShortSword, id::kLeatherVest, id::kLinenRobe, 6,
        5,         id::kWolfQuest};
    for (std::size_t i = 1; i < std::size(ascending); ++i) {
        EXPECT_LT(GameData().CompareObjects(Obj(ascending[i - 1]), Obj(ascending[i])), 0) << i;
        EXPECT_GT(GameData().CompareObjects(Obj(ascending[i]), Obj(ascending[i - 1])), 0) << i;
    }
    EXPECT_EQ(GameData().CompareObjects(Obj(id::kWolf), Obj(id::kVillager)), 0);
    EXPECT_EQ(GameData().CompareObjects(nullptr, nullptr), 1);
    EXPECT_EQ(GameData().CompareObjects(nullptr, Obj(1)), -1);
}

TEST_F(Database, CopiesTheNamedConstants)
{
    const std::pair<const char*, std::int32_t> constants[] = {
        {"GlobalItemDrop0", 10},
        {"GlobalItemDrop1", 11},
        {"GlobalItemDrop3", 13},
        {"PK_Revive_Y", -40},
        {"Dissolution_Item_Armor_9_200", 77},
        {"Dissolution_DLv_Other", 4},
        {"SYS_QUEST_COLORID_ITEM", 0x123456},
        {"TitleSys_FamouseDesc_Day", 720},
        {"FixArmorRate_Other", 50},
        {"NotColdDown_1", 155},
        {"NotColdDown_2", 496},
        {"NotColdDown_3", -9},
        {"NotColdDown_4", 157},
        {"NotColdDown_6", 1},
        {"GamebleItemState_RareArg", 150},
        {"GamebleItemState_LvArg", 7},
        {"GamebleItemState_Discount", 75},
    };
    for (const auto& [name, value] : constants)
        data.SetConstant(name, value);
    ASSERT_TRUE(folder.Install(data));

    const SysKeyValueStruct& values = GameData().GetSysKeyValueStruct();
    EXPECT_THAT(values.GlobalItemDrop, ElementsAre(10, 11));
    EXPECT_EQ(values.PK_Revive_Y, -40.0f);
    EXPECT_EQ(values.Dissolution_Item_Armor[9][19], 77);
    EXPECT_THAT(values.Dissolution_DLv, ElementsAre(0, 4, 0, 0, 4));
    EXPECT_EQ(values.SYS_QUEST_COLORID[1], 0xFF123456);
    EXPECT_EQ(values.TitleSys_FamouseDesc_Day, 0.5f);
    EXPECT_THAT(GetRuleTables().armorRepairRates, ElementsAre(1, 1, 1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5, 0.5));

    std::vector<int> exempt;
    for (int type = -10; type < 510; ++type) {
        if (GameData().IsNotColdDown(type))
            exempt.push_back(type);
    }
    EXPECT_THAT(exempt, ElementsAre(160, 161));

    std::int32_t cost = 0, discounted = 0;
    GetGambleItemStateCost(2, 9, 10, cost, discounted);
    EXPECT_EQ(cost, 400);
    EXPECT_EQ(discounted, 300);
}

TEST_F(Database, SurvivesDamageToTheFilesThatFeedItsIndexes)
{
    AddRune(11, 7, 1);
    data.Add(ObjectKind::KeyItem, 1).KeyItem = {6, 0, 21, 0, 20};
    const sample::GameDataSet::Files files = data.Build();
    sample::SaveDataPackage(files, folder.Path());

    for (const std::string name : {"RuneObject.DB", "KeyItemObject.DB", "CreateRoleObject.DB", "LearnMagic.DB",
                                   "QuestNPCObject.DB", "CreateRole.DB", "WorldMapTable.DB"}) {
        const auto load = [&](ByteView bytes) {
            folder.Write("data/" + name, bytes);
            EXPECT_TRUE(folder.Load());
            for (const std::int32_t object : {1, 11, +id::kElder})
                GetDisplayName(Obj(object));
            GameData().GetNextLevelRune(Obj(11));
            GameData().GetWorld(0);
        };
        ForEachDamagedCopy(files.at("data\\" + name), load, 12);
    }
}

} // namespace
