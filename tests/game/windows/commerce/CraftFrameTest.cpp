#include "TradeFixture.h"

#include "game/packets/commerce/Recipe.h"
#include "game/windows/commerce/CraftFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <gmock/gmock.h>

#include <cstring>
#include <span>

using testing::HasSubstr;
using testing::Not;
using testing::SizeIs;

namespace {

constexpr std::int32_t kOre = 200901;
constexpr std::int32_t kIngot = 200902;
constexpr std::int32_t kHerb = 200903;
constexpr std::int32_t kBlade = 210901;
constexpr std::int32_t kAnvil = 119001;
/// Furniture of a house that serves as an anvil: one with a model, one without.
constexpr std::int32_t kHouseAnvil = 119002;
constexpr std::int32_t kBareAnvil = 119003;

constexpr std::int32_t kSmelt = 550001;  // blacksmith, level 1, category 3, ore x2 -> ingot, fee 10
constexpr std::int32_t kForge = 550002;  // blacksmith, level 2, category 1, ingot x3 + ore -> blade, anvil, cooldown
constexpr std::int32_t kHidden = 550003; // key item not owned
constexpr std::int32_t kOdd = 550004;    // skill 24: not a craft skill of the window
constexpr std::int32_t kStew = 550005;   // cooking, level 2, herb -> potion
constexpr std::int32_t kBend = 550007;   // blacksmith, level 1, category 1, ore -> ingot

/// Recipes that nobody knows, with the rune-hole rates of kHoleRates.
constexpr std::int32_t kFirstHoleRecipe = 550100;
constexpr std::int32_t kHoleRates[][4] = {{0, 0, 0, 0}, {0, 0, 5, 0}, {1, 1, 0, 0}, {0, 1, 1, 1},
                                          {1, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 1, 1}};

constexpr std::int32_t KeyOf(std::int32_t recipe)
{
    return 540100 + recipe - 550000;
}

sample::GameDataSet CraftData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.AddItem(ItemCategory::Item, kOre, "Copper Ore").MaxHeap = 20;
    data.AddItem(ItemCategory::Item, kIngot, "Copper Ingot").MaxHeap = 20;
    data.AddItem(ItemCategory::Item, kHerb, "Herb").Rare = 2;
    GameObjDbStructEx& blade = data.AddItem(ItemCategory::Weapon, kBlade, "Copper Blade");
    blade.Rare = 1;
    blade.ImageID = data.Object(sample::id::kShortSword).ImageID;
    GameObjDbStructEx& anvil = data.Add(ObjectKind::NPC, kAnvil, "Anvil");
    anvil.NPC.QuestObjCraftMode = 1;
    anvil.ImageID = data.Object(sample::id::kElder).ImageID;
    data.AddItem(ItemCategory::Item, kHouseAnvil, "Iron Block").Item.iCraftObjType = 1;
    sample::AddIcon(data, data.Object(kHouseAnvil), "stone").ActWorld.Assign("model\\house\\anvil.ros");
    data.AddItem(ItemCategory::Item, kBareAnvil, "Bare Block").Item.iCraftObjType = 1;
    const auto recipe = [&](std::int32_t id, std::int32_t skill, std::int32_t level, std::int32_t type,
                            std::int32_t product) -> RecipeBody& {
        RecipeBody& body = data.Add(ObjectKind::Recipe, id, "Recipe").Recipe;
        body.RequestSkill = skill;
        body.RequestSkillLV = level;
        body.RequestKeyItemID = KeyOf(id);
        body.Type = type;
        body.Item1_Normal = product;
        data.Add(ObjectKind::KeyItem, KeyOf(id), "Recipe key");
        return body;
    };
    RecipeBody& smelt = recipe(kSmelt, 15, 1, 3, kIngot);
    smelt.Sources[0] = {kOre, 2, 0};
    smelt.CraftFee = 10;
    smelt.Item1_Slot1Rate = 50;
    smelt.Item1_Slot2Rate = 20;
    smelt.Item1_Slot4Rate = 1;
    RecipeBody& forge = recipe(kForge, 15, 2, 1, kBlade);
    forge.Sources[0] = {kIngot, 3, 0};
    forge.Sources[1] = {kOre, 1, 0};
    forge.Coldown = 60;
    forge.RequestCraftObjType = 1;
    recipe(kHidden, 15, 1, 1, kIngot).Sources[0] = {kOre, 1, 0};
    recipe(kOdd, 24, 1, 1, kIngot).Sources[0] = {kOre, 1, 0};
    recipe(kStew, 19, 2, 1, sample::id::kHealingPotion).Sources[0] = {kHerb, 1, 0};
    recipe(kBend, 15, 1, 1, kIngot).Sources[0] = {kOre, 1, 0};
    for (std::size_t i = 0; i < std::size(kHoleRates); ++i) {
        RecipeBody& body = recipe(kFirstHoleRecipe + static_cast<std::int32_t>(i), 15, 1, 1, kIngot);
        body.Item1_Slot1Rate = kHoleRates[i][0];
        body.Item1_Slot2Rate = kHoleRates[i][1];
        body.Item1_Slot3Rate = kHoleRates[i][2];
        body.Item1_Slot4Rate = kHoleRates[i][3];
    }
    for (const auto& [key, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"SYS_SKILLNAME_BLACKSMITH", "Blacksmithing"},
             {"SYS_SKILLNAME_COOK", "Cooking"},
             {"CRAFT_TYPELIST_ALL", "All"},
             {"CRAFT_TYPELIST_02", "Tools"},
             {"CRAFT_TYPELIST_04", "Bars"},
             {"CRAFT_STRING_REQTOOLS", "Needs %s"},
             {"CRAFT_TOOLS_01", "an anvil"},
             {"CRAFT_STRING_NOMONEY", "no money"},
             {"CRAFT_STRING_NOREQITEM", "missing materials"},
             {"BTI_MSG_NOTHEALTH", "rest first"},
             {"SYS_BAG_ENOUGH_CAPACITY", "bag full"},
             {"SYS_NOTLEARN_SKILL", "not learned"},
             {"CRAFT_RUNEHOLES", "Holes: "},
             {"CRAFT_SWUNG_DASH", "~"},
             {"CRAFT_COMMA", ","},
             {"FX_NAME_CRAFT_HAND", "model\\fx\\craft_hand.ros"},
         })
        data.SetString(key, text);
    return data;
}

class CraftFrameTest : public TradeFixture {
protected:
    CraftFrameTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CChatFrame>,
                        &MakeInterfaceWindow<CBagFrame>, &MakeInterfaceWindow<CCastingBarFrame>,
                        &MakeInterfaceWindow<CUI_CraftFrame>, &MakeInterfaceWindow<CHousesFrame>},
                       "CRAFT_NUMBER_CHANGED CRAFT_STOP_CREATE CRAFTQUEUE_NUMBER_CHANGED CRAFTQUEUE_DELETE_CREATE "
                       "CRAFTQUEUE_NEXT_CREATE CRAFTQUEUE_STOP_CREATE USE_CRAFTFRAME_SKILL CASTING_START "
                       "CASTING_STOP CASTING_FAILED SYSTEM_MESSAGE WARNING_MESSAGE CHAT_MSG_SYSTEM",
                       CraftData())
    {
        NetCli_RecipeChild::Init();
        craft = CUI_CraftFrame::GetInstance();
        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Store().PlayTimeQuota = 7200;
        role.Store().Money = 1000;
        role.SkillValues()[15] = 5.0f;
        role.SkillValues()[19] = 1.0f;
        for (const std::int32_t recipe : {kSmelt, kForge, kOdd, kStew, kBend})
            role.AddKeyItem(KeyOf(recipe));
        BagItem(60) = MakeItem(kOre, 7, 1);
        BagItem(61) = MakeItem(kIngot, 3, 3);
        craft->RebuildRecipeLists();
        Heard();
    }
    ~CraftFrameTest() override { NetCli_Recipe::_Release(); }

    /// Runs the loop for that many seconds in frames of a tenth, the player in its crafting motion.
    void Craft(float seconds, std::int32_t action = CUI_CraftFrame::kCraftLoopAction)
    {
        for (int frame = 0; frame < static_cast<int>(seconds * 10.0f + 0.5f); ++frame)
            craft->AdvanceCraft(0.1f, action);
    }

    static void Answer()
    {
        auto result = NewPacket<PG_Recipe_LtoC_CraftResult>();
        result.recipeId = kSmelt;
        DeliverRecord(result);
    }

    CUI_CraftFrame* craft = nullptr;
};

TEST_F(CraftFrameTest, TheListsHoldTheKnownRecipesOfEachCraftSkillByLevel)
{
    const std::vector<CraftSkillRecord>& skills = craft->GetCraftSkills();
    ASSERT_THAT(skills, SizeIs(2)) << "an unowned key item and skill 24 add nothing";
    EXPECT_EQ(skills[0].type, 15);
    EXPECT_EQ(skills[0].recipes, (std::vector<std::int32_t>{kSmelt, kBend, kForge}));
    EXPECT_EQ(skills[0].categories, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(skills[1].type, 19);
    EXPECT_FALSE(craft->IsKnownRecipe(kHidden));
    EXPECT_FALSE(craft->IsKnownRecipe(kOdd));

    EXPECT_EQ(Call("GetCraftItemList(), GetCraftItemType(1)"), "2 15 Blacksmithing");
    for (const char* nothing :
         {"GetCraftItemType(0)", "GetCraftItemType(3)", "GetCraftSubType(1, 4)", "GetCraftSubType(1, 0)",
          "GetCraftItem(1, 1, 0)", "GetCraftItem(1, 1, 4)", "GetCraftItem(0, 1, 1)"})
        EXPECT_EQ(Call(nothing), "") << nothing;
    EXPECT_EQ(Call("GetCraftSubType(1, -1), GetCraftSubType(1, 1), GetCraftSubType(1, 2), GetCraftSubType(1, 3)"),
              "3 All Tools Bars");
    EXPECT_EQ(Call("GetCraftItem(1, 1, -1), GetCraftItem(1, 2, -1), GetCraftItem(1, 3, -1), GetCraftItem(1, 4, -1)"),
              "3 2 1 0");
    EXPECT_EQ(Call("GetCraftItem(1, 2, 2)"), "2 Copper Blade interface\\icons\\sword 550002 1 2 true -1 60")
        << "category number, product, icon, recipe, quality, level, can make, cooldown, cooldown time";
    EXPECT_EQ(Call("select(7, GetCraftItem(2, 1, 1))"), "false -1 0") << "cooking 1 is below level 2";
    EXPECT_EQ(Call("GetCraftCatalogInfo(1, 1)"), "尚未分類");

    EXPECT_TRUE(craft->IsCraftMaterial(kIngot));
    EXPECT_FALSE(craft->IsCraftMaterial(kBlade));
    EXPECT_EQ(craft->FindRecipeForProduct(kIngot), kSmelt);
    EXPECT_EQ(craft->GetMaterialId(kForge, 2), kOre);
    EXPECT_EQ(craft->GetMaterialId(kForge, 3), 0);
    EXPECT_EQ(craft->GetMaterialId(kHidden, 1), 0) << "an unknown recipe tells nothing";
    EXPECT_EQ(craft->GetProductId(kForge), kBlade);

    CNetGlobal::GetPlayerRole().Store().Countdown[0] = {kForge, 40};
    CNetGlobal::GetPlayerRole().Store().Countdown[1] = {kForge, 25};
    CNetGlobal::GetPlayerRole().Store().CountdownCount = 2;
    EXPECT_EQ(Call("select(8, GetCraftItem(1, 1, 3))"), "25 60") << "the last entry of the recipe counts";
}

TEST_F(CraftFrameTest, TheCountsFollowTheBagTheMoneyAndTheCooldown)
{
    EXPECT_EQ(craft->GetMaxCraftCount(kSmelt), 3) << "7 ore / 2";
    EXPECT_EQ(craft->GetMaxCraftCount(kForge), 1) << "a recipe with a cooldown makes one at a time";
    EXPECT_EQ(craft->GetMaxCraftCount(kHerb), 0) << "not a recipe";
    EXPECT_EQ(craft->GetMaxCraftItem(1, 0, 0), 3);
    CNetGlobal::GetPlayerRole().Store().Money = 25;
    EXPECT_EQ(craft->GetMaxCraftItem(1, 0, 0), 2) << "the fee of 10 allows two";
    EXPECT_EQ(craft->GetMaxCraftItem(1, 0, 3), -1);
    EXPECT_EQ(Call("GetMaxCraftItem(1, 1, 3), GetMaxCraftItem(2, 1, 1)"), "1 0");

    EXPECT_EQ(Call("GetCraftRequestItem(550001, -1)"), "1  10 true");
    EXPECT_EQ(Call("GetCraftRequestItem(550002, -1)"), "2 Needs an anvil 0 false") << "no anvil in sight";
    EXPECT_EQ(Call("GetCraftRequestItem(550002, 1)"), "200902 Copper Ingot nil 3 3 7 2 550001")
        << "an ingot is made from ore by a one-material recipe";
    EXPECT_EQ(Call("GetCraftRequestItem(550002, 2)"), "200901 Copper Ore nil 7 1");
    EXPECT_EQ(Call("GetCraftRequestItem(550002, 3)"), "");
    EXPECT_EQ(Call("GetCraftRequestItem(550003, 1)"), "") << "an unknown recipe";
    EXPECT_EQ(Call("GetCraftItemInfo(550001)"), "Copper Ingot nil 3 0 false");
    EXPECT_EQ(Call("GetResourceQuality(550005, 1), GetResourceQuality(550005, 2)"), "2");
    EXPECT_EQ(Call("GetCountInBagByName('Copper Ore'), GetCountInBagByName('Herb'), GetQualityByGUID(210901)"),
              "7 0 1");

    BagItem(60).Count = 0;
    EXPECT_EQ(craft->GetMaxCraftCount(kSmelt), 0);
    EXPECT_EQ(craft->GetMaxCraftCount(kForge), 0);
}

TEST_F(CraftFrameTest, TheTimePerItemAndTheRuneHoleTextsFollowTheirTables)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    const GameObjDbStructEx& smelt = *GameData().GetObj(kSmelt);
    const struct {
        double speed;
        float seconds;
    } times[] = {{0, 5.0f}, {100, 2.5f}, {300, 1.25f}, {-100, 1.0f}, {-150, 1.0f}};
    for (const auto& [speed, seconds] : times) {
        role.SetValue(CUI_CraftFrame::kCraftSpeedValue, speed);
        EXPECT_FLOAT_EQ(CUI_CraftFrame::GetCraftTime(role, smelt), seconds) << speed;
    }

    std::string text;
    craft->GetRuneHoleText(text, kSmelt);
    EXPECT_EQ(text, "Holes: 1,2,4");
    const char* const expected[] = {"",           "Holes: 3",     "Holes: 1~2", "Holes: 2~4",
                                    "Holes: 1,3", "Holes: 1,3,4", "Holes: 1~4"};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        craft->GetRuneHoleText(text, kFirstHoleRecipe + static_cast<std::int32_t>(i));
        EXPECT_EQ(text, expected[i]) << i;
    }
}

TEST_F(CraftFrameTest, ThePreviewAndTheLinkCarryTheQualityAsTheTooltipReadsIt)
{
    craft->SetPreviewItem(true, kBlade, 3);
    const ItemFieldStruct* preview = craft->GetPreviewItem();
    ASSERT_NE(preview, nullptr);
    std::uint8_t bytes[sizeof(ItemFieldStruct)];
    std::memcpy(bytes, preview, sizeof bytes);
    const std::uint8_t expected[28] = {0xD5, 0x37, 0x03, 0, 0xD5, 0x37, 0x03, 0,   0,    0, 0,    0,    0, 0,
                                       0,    0,    0,    0, 0,    0,    100,  100, 0x4A, 0, 0x10, 0x27, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 28), std::vector<std::uint8_t>(expected, expected + 28))
        << "quality 3 - 1 in the top three bits of byte 22, bits 1 and 3 below; 10000 at 24";
    craft->SetPreviewItem(false, 0, 0);
    EXPECT_EQ(craft->GetPreviewItem(), nullptr);

    EXPECT_THAT(Call("GetCraftItemLink(550002, 2)"), HasSubstr("Copper Blade"));
    EXPECT_THAT(Call("GetCraftRecipeLink(550001)"), Not(""));
    EXPECT_EQ(Call("GetCraftItemLink(550003, 2)"), "") << "an unknown recipe";
    EXPECT_EQ(Call("GetCraftRecipeLink(550003)"), "");
}

TEST_F(CraftFrameTest, ACraftOfThreeAsksForEachItemAndCountsDown)
{
    Link();
    EXPECT_EQ(Call("CreateCraftItem(550001, 3, 0)"), "true");
    EXPECT_EQ(Heard(), "CASTING_START|Copper Ingot 1 / 3;");
    EXPECT_EQ(player.GetAttachedEffects().size(), 0u) << "the test sprite has no hands to hold the effect";

    Craft(4.9f);
    EXPECT_THAT(Received(1300), SizeIs(0));
    Craft(0.2f);
    const std::vector<ByteBuffer> first = Received(1300);
    ASSERT_THAT(first, SizeIs(1));
    EXPECT_EQ(first[0], (ByteBuffer{0x14, 0x05, 0, 0, 0x71, 0x64, 0x08, 0}));
    EXPECT_EQ(Heard(), "CASTING_STOP|Copper Ingot 1 / 3;CASTING_START|Copper Ingot 2 / 3;CRAFT_NUMBER_CHANGED|2;");
    EXPECT_EQ(craft->GetMade(), 2);

    // Each answer frees the materials that its request held.
    Answer();
    Craft(5.1f);
    EXPECT_THAT(Received(1300), SizeIs(2));
    Answer();
    Craft(5.1f);
    EXPECT_THAT(Received(1300), SizeIs(3));
    // The answers name no crafted item, which the recipe module reports.
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|The craft went wrong.;CASTING_STOP|nil;CASTING_START|Copper Ingot 3 / 3;"
                       "CRAFT_NUMBER_CHANGED|1;CHAT_MSG_SYSTEM|The craft went wrong.;CASTING_STOP|nil;"
                       "CRAFT_STOP_CREATE|nil;");
    EXPECT_EQ(craft->GetCurrentRecipe(), 0);
    Craft(10.0f);
    EXPECT_THAT(Received(1300), SizeIs(3)) << "nothing after the last";
}

TEST_F(CraftFrameTest, AnInterruptedMotionOrAShortageEndsTheLoopWithItsQueueEvent)
{
    Link();
    ASSERT_TRUE(craft->BeginCraft(kSmelt, 2, 1));
    Heard();
    Craft(1.0f, 0);
    EXPECT_EQ(Heard(), "CASTING_FAILED|Copper Ingot 1 / 2;CRAFTQUEUE_STOP_CREATE|Copper Ingot 1 / 2;");
    EXPECT_EQ(craft->GetCurrentRecipe(), 0);

    ASSERT_TRUE(craft->BeginCraft(kSmelt, 2, 1));
    CNetGlobal::GetPlayerRole().Store().Money = 5;
    Heard();
    Craft(0.1f);
    EXPECT_EQ(Heard(),
              "SYSTEM_MESSAGE|no money;CHAT_MSG_SYSTEM|no money;CASTING_FAILED|nil;CRAFTQUEUE_NEXT_CREATE|nil;");
    EXPECT_THAT(Received(1300), SizeIs(0));

    CNetGlobal::GetPlayerRole().Store().Money = 1000;
    ASSERT_TRUE(craft->BeginCraft(kSmelt, 3, 0));
    BagItem(60).Count = 1; // too little ore for the request
    Heard();
    Craft(5.1f);
    EXPECT_THAT(Received(1300), SizeIs(0));
    EXPECT_EQ(Heard(), "SYSTEM_MESSAGE|missing materials;CHAT_MSG_SYSTEM|missing materials;CASTING_FAILED|nil;"
                       "CRAFT_STOP_CREATE|nil;")
        << "the recipe module stops the craft, and no next item is counted";
    EXPECT_EQ(craft->GetCurrentRecipe(), 0);

    // No room left in the bag for what would be made.
    BagItem(60).Count = 7;
    for (int position = 0; position < static_cast<int>(PlayerStore::kBodyCount); ++position)
        if (ItemFieldIsEmpty(BagItem(position)))
            BagItem(position) = MakeItem(kIngot, 1, 1000 + position);
    ASSERT_TRUE(craft->BeginCraft(kSmelt, 2, 1));
    Heard();
    Craft(0.1f);
    EXPECT_EQ(Heard(),
              "SYSTEM_MESSAGE|bag full;CHAT_MSG_SYSTEM|bag full;CASTING_FAILED|nil;CRAFTQUEUE_NEXT_CREATE|nil;");
    EXPECT_THAT(Received(1300), SizeIs(0));
    EXPECT_EQ(craft->GetCurrentRecipe(), 0);
}

TEST_F(CraftFrameTest, ARequestThatCannotGoOutStopsTheLoopAndTheNextOneAfterReconnectingGoes)
{
    ASSERT_TRUE(craft->BeginCraft(kSmelt, 3, 0));
    Heard();
    Craft(5.1f);
    EXPECT_EQ(Heard(), "CASTING_FAILED|Copper Ingot 1 / 3;CRAFT_STOP_CREATE|Copper Ingot 1 / 3;")
        << "no bar for a next item, and no count";
    EXPECT_EQ(craft->GetCurrentRecipe(), 0);
    EXPECT_EQ(BagItem(60).PendingMark, 0) << "the materials are free again";

    Link();
    EXPECT_EQ(Call("CreateCraftItem(550001, 1, 0)"), "true");
    Craft(5.1f);
    EXPECT_THAT(Received(1300), SizeIs(1));
    EXPECT_EQ(BagItem(60).PendingMark, NetCli_Recipe::kMaterialLock);
}

TEST_F(CraftFrameTest, TheStartIsRefusedWithoutHealthyPlayMoneySkillOrTool)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Store().PlayTimeQuota = 7199;
    EXPECT_EQ(Call("CreateCraftItem(550001, 1, 0)"), "false");
    EXPECT_EQ(Heard(), "SYSTEM_MESSAGE|rest first;CHAT_MSG_SYSTEM|rest first;");
    role.Store().PlayTimeQuota = 7200;

    role.Store().Money = 9;
    EXPECT_EQ(Call("CreateCraftItem(550001, 1, 0)"), "false");
    EXPECT_EQ(Heard(), "SYSTEM_MESSAGE|no money;CHAT_MSG_SYSTEM|no money;");
    role.Store().Money = 1000;

    role.SkillValues()[15] = 1.0f;
    EXPECT_EQ(Call("CreateCraftItem(550002, 1, 0)"), "false");
    EXPECT_EQ(Heard(), "") << "too low a skill says nothing";
    role.SkillValues()[15] = 5.0f;

    EXPECT_EQ(Call("CreateCraftItem(550002, 1, 0)"), "false");
    EXPECT_EQ(Heard(), "SYSTEM_MESSAGE|Needs an anvil;") << "the missing tool is no chat line";
    other.SetObject(kAnvil, true);
    other.SetPosition({70.0f, 0.0f, 0.0f});
    EXPECT_EQ(Call("CreateCraftItem(550002, 1, 0)"), "false") << "too far";
    EXPECT_EQ(Call("select(4, GetCraftRequestItem(550002, -1))"), "false") << "the anvil too far";
    other.SetPosition({65.5f, 0.0f, 0.0f});
    EXPECT_EQ(Call("select(4, GetCraftRequestItem(550002, -1))"), "true") << "the anvil at hand";
    EXPECT_EQ(Call("CreateCraftItem(550002, 1, 0)"), "true") << "65.5 counts as 65";
    EXPECT_EQ(Call("CreateCraftItem(550001, 0, 0), CreateCraftItem(550003, 1, 0)"), "false false");
}

TEST_F(CraftFrameTest, APieceOfTheHouseIsAToolWhileItStandsThere)
{
    const auto piece = [](std::int32_t dbid, std::int32_t pos, std::int32_t objectId) {
        HouseItem item{};
        item.ItemDBID = dbid;
        item.ParentItemDBID = kHouseFurnitureContainer;
        item.Pos = pos;
        item.Item.ObjID = objectId;
        item.Item.Count = 1;
        item.Layout.Flags = HouseItemLayout::kPlaced;
        return item;
    };
    CHousesFrame& house = *CHousesFrame::GetInstance();
    HouseBaseInfo info{};
    info.HouseDBID = 1;
    info.Space = 2;
    house.OnHouseInfoLoading();
    house.EnterHouse(info);
    const HouseItem bare = piece(601, 0, kBareAnvil);
    const HouseItem beyond = piece(602, 2, kHouseAnvil);
    const HouseItem standing = piece(603, 1, kHouseAnvil);
    const HouseItem pieces[] = {bare, beyond, standing};
    house.OnHouseItems(kHouseFurnitureContainer, std::span(pieces, 2));
    house.OnHouseInfoLoaded();
    house.Show();
    ASSERT_EQ(house.GetState(), CHousesFrame::State::InHouse);
    ASSERT_EQ(house.GetFigure(601), nullptr);
    EXPECT_EQ(Call("CreateCraftItem(550002, 1, 0)"), "false")
        << "a piece with no model does not stand, nor one beyond the house's space";
    house.OnHouseItems(kHouseFurnitureContainer, pieces);
    ASSERT_NE(house.GetFigure(603), nullptr);
    EXPECT_EQ(Call("CreateCraftItem(550002, 1, 0)"), "true");
    house.Hide();
}

TEST_F(CraftFrameTest, ACraftSkillOpensItsPanelFromTheServerOrTheSkillBook)
{
    craft->OpenCraftSkill(540019);
    EXPECT_EQ(Heard(), "USE_CRAFTFRAME_SKILL|2;");
    craft->OpenCraftSkill(540016);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|not learned;");
    EXPECT_EQ(Call("GetCraftTypeIndexBySkillIDName('BLACKSMITH')"), "1");
}

} // namespace
