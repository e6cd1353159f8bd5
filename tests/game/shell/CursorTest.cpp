#include "GameMainFixture.h"

#include "game/packets/NetGlobal.h"
#include "game/sprites/RoleSprite.h"
#include "gamedata/role/RoleBlocks.h"
#include "gamedata/role/RoleDataEx.h"
#include "support/gamedata/GameDataFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::int32_t kGroundSpell = 490301;
constexpr std::int32_t kMagicSpell = 490302;
constexpr std::int32_t kPotion = 210001;
constexpr std::int32_t kStone = 210002;
constexpr std::int32_t kArmor = 210003;
constexpr std::int32_t kRecipe = 550001;
constexpr std::int32_t kRecipeKey = 540501;

/// A role sprite whose interaction values the test sets without an object record.
class TouchSprite : public CRoleSprite {
public:
    TouchSprite() : CRoleSprite(true) {}
};

class CursorTest : public testing::Test {
protected:
    static sample::GameDataSet Data()
    {
        sample::GameDataSet data = sample::MakeSampleGameData();
        MagicCollectBody& ground = data.Add(ObjectKind::MagicCollect, kGroundSpell, "Rain").MagicCollect;
        ground.TargetType = 16;
        ground.AttackDistance = 200;
        ground.EffectRange = 50;
        data.Add(ObjectKind::MagicCollect, kMagicSpell, "Heal").MagicCollect.TargetType = 4;
        data.AddItem(ItemCategory::Item, kPotion, "Potion");
        data.AddItem(ItemCategory::Item, kStone, "Stone").Item.CastingTime = 2;
        data.AddItem(ItemCategory::Armor, kArmor, "Coat");
        data.Add(ObjectKind::Recipe, kRecipe, "Plan").Recipe.RequestKeyItemID = kRecipeKey;
        data.Add(ObjectKind::KeyItem, kRecipeKey, "Known plan");
        return data;
    }

    CursorTest()
    {
        player.SetId(100);
        game.SetPlayerSprite(&player);
    }
    ~CursorTest() override
    {
        game.SetMouseOverUnit(nullptr);
        game.SetPlayerSprite(nullptr);
        CNetGlobal::GetPlayerRole().Reset();
    }

    ItemFieldStruct& PutInBag(std::int32_t slot, std::int32_t objectId)
    {
        ItemFieldStruct& item = *CNetGlobal::GetPlayerRole().GetBodyItem(slot);
        item = {};
        item.ObjID = objectId;
        item.Count = 1;
        return item;
    }

    std::uint32_t CursorOver(CRoleSprite* sprite)
    {
        game.SetMouseOverUnit(sprite);
        game.UpdateCursor();
        return game.GetCursorKind();
    }

    GameDataFolder folder{Data()};
    TestGameMain game;
    CRoleSprite player{true};
};

TEST_F(CursorTest, ThePointerWithNothingUnderTheMouse)
{
    EXPECT_EQ(CursorOver(nullptr), 2u);
    game.SetHyperlinkCursor(true);
    game.UpdateCursor();
    EXPECT_EQ(game.GetCursorKind(), 35u);
}

TEST_F(CursorTest, ObjectsShowWhatAClickDoesAndWhetherItReaches)
{
    TouchSprite node;
    node.SetInteractionKind(6);
    const struct {
        std::int32_t kind;
        float distance;
        std::uint32_t cursor;
    } cases[] = {{6, 10.0f, 17},  {6, 50.0f, 18}, {7, 39.0f, 19}, {7, 41.0f, 20},  {8, 1.0f, 21},
                 {10, 90.0f, 26}, {2, 5.0f, 15},  {4, 45.0f, 16}, {15, 90.0f, 15}, {17, 90.0f, 13},
                 {5, 5.0f, 2},    {14, 5.0f, 42}, {9, 5.0f, 2}};
    for (const auto& c : cases) {
        node.SetInteractionKind(c.kind);
        node.SetPosition({c.distance, 0.0f, 0.0f});
        EXPECT_EQ(CursorOver(&node), c.cursor) << "kind " << c.kind << " at " << c.distance;
    }
}

TEST_F(CursorTest, LootAttacksAndTheirOwnCursor)
{
    TouchSprite object;
    object.SetPosition({30.0f, 0.0f, 0.0f});
    object.SetAttackable(true);
    object.SetHostileToAttack(true);
    EXPECT_EQ(CursorOver(&object), 12u);
    object.SetLootable(true);
    EXPECT_EQ(CursorOver(&object), 34u) << "loot comes first";
    object.SetLootable(false);
    object.SetAttackable(false);

    object.SetInteraction(0, 20, 0); // a touch range of 20
    object.SetCursorKind(11);
    EXPECT_EQ(CursorOver(&object), 36u) << "the mail cursor out of reach";
    object.SetPosition({20.0f, 0.0f, 0.0f});
    EXPECT_EQ(CursorOver(&object), 11u);
    object.SetCursorKind(30);
    object.SetPosition({500.0f, 0.0f, 0.0f});
    EXPECT_EQ(CursorOver(&object), 30u) << "shown as it is";
    object.SetCursorKind(3);
    EXPECT_EQ(CursorOver(&object), 14u) << "others interact by reach";
    object.SetCursorKind(0);
    EXPECT_EQ(CursorOver(&object), 16u) << "a touch range alone speaks";
}

TEST_F(CursorTest, WaitingSpellsShowTheirCastCursor)
{
    auto& list = CNetGlobal::GetPlayerRole().Scratch().SkillList;
    list[0] = kGroundSpell;
    list[1] = kMagicSpell;
    game.SetSelfCastEnable(false);
    TouchSprite object;
    game.SetMouseOverUnit(&object);
    const struct {
        std::int32_t spell, action;
        std::uint32_t cursor;
    } cases[] = {{kGroundSpell, 1, 9}, {kMagicSpell, 2, 10}};
    for (const auto& c : cases) {
        game.SetCursorAction(0, true);
        ASSERT_TRUE(game.CastSpell(c.spell, nullptr));
        EXPECT_EQ(game.GetPendingActionKind(), c.action) << c.spell;
        game.UpdateCursor();
        EXPECT_EQ(game.GetCursorKind(), c.cursor) << c.spell;
    }
    game.SetCursorAction(0, true);
    EXPECT_EQ(CursorOver(&object), 2u);
}

TEST_F(CursorTest, ItemsWithoutATargetAreUsedAtOnce)
{
    // The use goes out at once, without waiting for a target; with no zone server to take it, nothing is held.
    ItemFieldStruct& potion = PutInBag(3, kPotion);
    EXPECT_FALSE(game.UseItem(3, 0.0f, 0.0f, 0.0f)) << "no zone server";
    EXPECT_EQ(potion.PendingMark, 0);
    EXPECT_FALSE(game.HasPendingItemUse());

    EXPECT_FALSE(game.UseItem(4, 0.0f, 0.0f, 0.0f)) << "an empty slot";
}

TEST_F(CursorTest, ItemsForATargetWaitForIt)
{
    ItemFieldStruct& stone = PutInBag(5, kStone);
    EXPECT_TRUE(game.UseItem(5, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(stone.PendingMark, 4096);
    EXPECT_TRUE(game.HasPendingItemUse());
    EXPECT_EQ(game.GetItemUse()[1], 5);
    EXPECT_EQ(game.GetItemUse()[2], 3) << "the target is a sprite";
    PutInBag(6, kStone);
    EXPECT_FALSE(game.UseItem(6, 0.0f, 0.0f, 0.0f)) << "one use waits at a time";

    game.CancelItemUse();
    EXPECT_EQ(stone.PendingMark, 0);
    EXPECT_FALSE(game.HasPendingItemUse());
}

TEST_F(CursorTest, KnownRecipesAreNotLearnedAgain)
{
    ItemFieldStruct& plan = PutInBag(7, kRecipe);
    ASSERT_TRUE(CNetGlobal::GetPlayerRole().AddKeyItem(kRecipeKey));
    EXPECT_FALSE(game.UseItem(7, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(plan.PendingMark, 0);
    CNetGlobal::GetPlayerRole().RemoveKeyItem(kRecipeKey);
    EXPECT_TRUE(game.UseItem(7, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(plan.PendingMark, 4096);
}

TEST_F(CursorTest, OnlyRefinableItemsAreDissolved)
{
    ItemFieldStruct& potion = PutInBag(8, kPotion);
    EXPECT_FALSE(game.BeginItemUse(2, 0, 0, 8));
    EXPECT_EQ(potion.PendingMark, 0);
    EXPECT_FALSE(game.HasPendingItemUse());
    ItemFieldStruct& coat = PutInBag(9, kArmor);
    EXPECT_TRUE(game.BeginItemUse(2, 0, 0, 9));
    EXPECT_EQ(coat.PendingMark, 4096);
    game.CancelItemUse();
    EXPECT_EQ(coat.PendingMark, 0);
}

} // namespace
