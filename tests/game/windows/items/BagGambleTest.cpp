#include "WorldFixture.h"

#include "../../packets/StartManagers.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/items/Item.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/role/RoleDataEx.h"
#include "support/Hex.h"
#include "support/session/ZoneLink.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kBlade = 240001;
constexpr std::int32_t kLockStone = 240002;
constexpr std::int32_t kPrizes = 240003;     // the gamble table's treasure
constexpr std::int32_t kMorePrizes = 240004; // a treasure inside it
constexpr std::int32_t kLoop = 240005;       // a treasure that holds itself, and one that holds it back
constexpr std::int32_t kLoopBack = 240006;
/// Abilities 510001.. at levels 10, 8, 6, 4, 5, ...; the inherent ids count from 500000.
constexpr std::int32_t kFirstAbility = 510001;
constexpr int kAbilityCount = 30;

std::int16_t Inherent(int ability)
{
    return static_cast<std::int16_t>(kFirstAbility + ability - kAbilityIdBase);
}

sample::GameDataSet GambleData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    GameObjDbStructEx& blade = data.AddItem(ItemCategory::Weapon, kBlade, "Old Blade");
    blade.Rare = 2;
    blade.LimitLv = 20;
    data.AddItem(ItemCategory::Item, kLockStone, "Lock Stone").MaxHeap = 10;
    constexpr std::int32_t kLevels[] = {10, 8, 6, 4};
    for (int i = 0; i < kAbilityCount; ++i) {
        GameObjDbStructEx& ability =
            data.Add(ObjectKind::AddPower, kFirstAbility + i, i == 1 ? "Strength IV" : "Might");
        ability.AddPower.StandardAbility_Lv = i < 4 ? kLevels[i] : 5;
        // Every ability but the last has a picture.
        if (i + 1 < kAbilityCount) {
            ability.ImageID = 660000 + i;
            data.Add(ObjectKind::Image, ability.ImageID).Image.ActField.Assign("interface\\icons\\rune");
        }
    }
    // Twenty abilities in the table's treasure, then a treasure of ten more: 24 reach the wheel.
    GameObjDbStructEx& prizes = data.Add(ObjectKind::Treasure, kPrizes);
    for (int i = 0; i < 20; ++i)
        prizes.Treasure.Items[i].TreasureItem = kFirstAbility + i;
    prizes.Treasure.Items[20].TreasureItem = kMorePrizes;
    prizes.Treasure.ItemCount = 21;
    GameObjDbStructEx& more = data.Add(ObjectKind::Treasure, kMorePrizes);
    for (int i = 0; i < 10; ++i)
        more.Treasure.Items[i].TreasureItem = kFirstAbility + 20 + i;
    more.Treasure.ItemCount = 10;
    data.SetRow(TableId::Gamble, 0, GambleRow{kPrizes, {}});
    // Table 1: an ability, then itself 98 times, then a treasure that names it again before its own ability.
    GameObjDbStructEx& loop = data.Add(ObjectKind::Treasure, kLoop);
    loop.Treasure.Items[0].TreasureItem = kFirstAbility;
    for (int i = 1; i < 99; ++i)
        loop.Treasure.Items[i].TreasureItem = kLoop;
    loop.Treasure.Items[99].TreasureItem = kLoopBack;
    loop.Treasure.ItemCount = 100;
    GameObjDbStructEx& back = data.Add(ObjectKind::Treasure, kLoopBack);
    back.Treasure.Items[0].TreasureItem = kLoop;
    back.Treasure.Items[1].TreasureItem = kFirstAbility + 1;
    back.Treasure.ItemCount = 2;
    data.SetRow(TableId::Gamble, 1, GambleRow{kLoop, {}});
    // cost = (rarity 2 x 300 + level 20 x 50 + attribute level x 100 + 99) / 100 x 100; 80 % with the discount.
    data.SetConstant("GamebleItemState_RareArg", 300);
    data.SetConstant("GamebleItemState_LvArg", 50);
    data.SetConstant("GamebleItemState_AbilityLvArg", 100);
    data.SetConstant("GamebleItemState_Discount", 80);
    data.SetConstant("GamebleItemState_LockItemID", kLockStone);
    for (const char* key :
         {"SYS_GAMBLE_FAIL1", "SYS_GAMBLE_FAIL2", "SYS_GAMBLE_FAIL3", "SYS_GAMBLE_FAIL4", "SYS_GAMBLE_FAIL5"})
        data.SetString(key, key);
    return data;
}

ItemFieldStruct Blade(std::initializer_list<int> abilities)
{
    ItemFieldStruct item{};
    item.ObjID = kBlade;
    item.Count = 1;
    int i = 0;
    for (const int ability : abilities)
        item.Inherent[i++] = Inherent(ability);
    return item;
}

/// The bag window's gamble at an NPC, with a zone server behind it that records what the client sends.
class BagGamble : public WorldFixture {
protected:
    BagGamble()
        : WorldFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CBagFrame>},
                       "WARNING_MESSAGE GAMBLE_OPEN GAMBLE_CLOSE GAMBLE_ITEM_CHANGED GAMBLE_ITEM_EXCHANGED "
                       "GAMBLE_RESULT_OK GAMBLE_RESULT_FAILED",
                       GambleData())
    {
        StartManagersOnce();
        link = std::make_unique<ZoneLink>();
        bag = CBagFrame::GetInstance();
        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Reset();
        role.Store().BodyCount = CBagFrame::kPositionCount;
        for (std::int32_t i = 0; i < 180; ++i)
            role.Store().ClientData[i] = static_cast<std::uint8_t>(60 + i);
        Heard();
    }
    ~BagGamble() override
    {
        link.reset();
        CNetGlobal::GetPlayerRole().Reset();
    }

    /// The events heard since the last call, each as its name; a warning with its text.
    std::string Events()
    {
        std::string events;
        const std::string heard = Heard();
        for (std::size_t at = 0; at < heard.size();) {
            const std::size_t end = heard.find(';', at);
            const std::string entry = heard.substr(at, end - at);
            events += (entry.starts_with("WARNING_MESSAGE|") ? entry : entry.substr(0, entry.find('|'))) + ";";
            at = end == std::string::npos ? heard.size() : end + 1;
        }
        return events;
    }

    ItemFieldStruct& Body(std::int32_t position) { return *CNetGlobal::GetPlayerRole().GetBodyItem(position); }

    /// Picks the bag item up and places it, as the gamble window's slot does.
    void Place(std::int32_t position)
    {
        Call("PickupBagItem(" + std::to_string(position + 1) + ")");
        Call("Gamble_PickupItem()");
        bag->Update(0.1f);
    }

    /// Places the blade with the given abilities at bag position 60, with money and lock stones.
    void PlaceBlade(std::initializer_list<int> abilities, std::int32_t money, std::int32_t stones)
    {
        Body(60) = Blade(abilities);
        if (stones > 0) {
            Body(61).ObjID = kLockStone;
            Body(61).Count = stones;
        }
        CNetGlobal::GetPlayerRole().Store().Money = money;
        Place(60);
    }

    std::unique_ptr<ZoneLink> link;
    CBagFrame* bag = nullptr;
};

TEST_F(BagGamble, APlacedItemNeedsFourAbilitiesAndItsLevelLeavesOutTheTwoHighest)
{
    struct Case {
        std::vector<int> abilities;
        const char* heard;
        std::int32_t level, cost;
    };
    // Levels 10, 8, 6, 4: (28 - 18) / 4 = 2; six of 5: (30 - 10) / 4 = 5. Costs: (600 + 1000 + 100 x level + 99)
    // / 100 x 100.
    const Case cases[] = {
        {{0, 1, 2, 3}, "GAMBLE_ITEM_CHANGED;GAMBLE_ITEM_CHANGED;", 2, 1800},
        {{4, 5, 6, 7, 8, 9}, "GAMBLE_ITEM_CHANGED;GAMBLE_ITEM_CHANGED;", 5, 2100},
        {{0, 1, 2}, "GAMBLE_ITEM_CHANGED;WARNING_MESSAGE|SYS_GAMBLE_FAIL2;", -1, 0},
    };
    for (const Case& c : cases) {
        ItemFieldStruct blade{};
        blade.ObjID = kBlade;
        blade.Count = 1;
        for (std::size_t i = 0; i < c.abilities.size(); ++i)
            blade.Inherent[i] = Inherent(c.abilities[i]);
        Body(60) = blade;
        Place(60);
        EXPECT_EQ(Events(), c.heard);
        if (c.level < 0) {
            EXPECT_EQ(Call("Gamble_GetStep()"), "NoItem");
            EXPECT_EQ(Body(60).PendingMark, 0) << "a refused item is not held";
            continue;
        }
        EXPECT_EQ(Call("Gamble_GetStep()"), "Ready");
        EXPECT_EQ(bag->GetGambleLevel(), c.level);
        EXPECT_EQ(Call("Gamble_GetItemInfo()"),
                  " Old Blade 61 " + std::to_string(c.cost) + " " + std::to_string(c.cost * 80 / 100));
        EXPECT_EQ(Body(60).PendingMark, -1) << "the placed item stays held";
        Call("Gamble_ClearItem()");
        EXPECT_EQ(Body(60).PendingMark, 0);
        Heard();
    }
    // A potion is no weapon or armor; what is not a bag item is refused too.
    Body(62).ObjID = sample::id::kHealingPotion;
    Body(62).Count = 1;
    Place(62);
    EXPECT_THAT(Events(), testing::HasSubstr("WARNING_MESSAGE|SYS_GAMBLE_FAIL2;"));
    CItemClipboard::GetInstance()->PickupTeleport(0);
    Call("Gamble_PickupItem()");
    EXPECT_THAT(Events(), testing::HasSubstr("WARNING_MESSAGE|SYS_GAMBLE_FAIL1;"));
    EXPECT_TRUE(CItemClipboard::GetInstance()->IsEmpty());
}

TEST_F(BagGamble, TheAbilitiesOfThePlacedItemShowWithTheirNumerals)
{
    PlaceBlade({0, 1, 2, 3}, 0, 0);
    EXPECT_EQ(Call("Gamble_GetAttributeInfo(2)"), "interface\\icons\\rune Strength IV IV 510002 8");
    EXPECT_EQ(Call("Gamble_GetAttributeInfo(1)"), "interface\\icons\\rune Might  510001 10");
    EXPECT_EQ(Call("Gamble_GetAttributeInfo(5)"), "") << "an empty position";
    EXPECT_EQ(Call("Gamble_GetAttributeInfo(7)"), "");
}

TEST_F(BagGamble, LocksStonesAndMoneyDecideWhetherARollGoes)
{
    PlaceBlade({0, 1, 2, 3}, 1799, 2);
    for (int position : {1, 2, 3})
        Call("Gamble_SetLockFlag(" + std::to_string(position) + ", true)");
    Heard();
    Call("Gamble_SetLockFlag(4, true)");
    EXPECT_EQ(Events(), "WARNING_MESSAGE|SYS_GAMBLE_FAIL3;") << "a fourth lock";
    EXPECT_EQ(Call("Gamble_GetLockFlag(4)"), "false");
    Call("Gamble_SetLockFlag(3, false)");
    Heard();
    Call("Gamble_SetLockFlag(7, true)");
    EXPECT_EQ(Call("Gamble_GetLockFlag(7)"), "true");
    EXPECT_EQ(bag->GambleLockedCount(), 2) << "position 7 is no lock";
    Call("Gamble_SetLockFlag(3, true)");
    Heard();

    Call("Gamble_Roll()");
    EXPECT_EQ(Events(), "WARNING_MESSAGE|SYS_GAMBLE_FAIL4;GAMBLE_ITEM_CHANGED;") << "two stones, three locks";
    Call("Gamble_SetLockFlag(3, false)");
    Heard();
    Call("Gamble_Roll()");
    EXPECT_EQ(Events(), "WARNING_MESSAGE|SYS_GAMBLE_FAIL5;GAMBLE_ITEM_CHANGED;") << "1799 of 1800";
    EXPECT_EQ(Call("Gamble_GetStep()"), "Ready");
    CNetGlobal::GetPlayerRole().Store().Money = 1800;
    Call("Gamble_Roll()");
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(Call("Gamble_GetStep()"), "Roll");

    // 412 = 0x19C: -1, the bag position 60, the blade (240001 = 0x3A981) and the locks 1, 2 and 7 (0x43).
    const std::vector<ByteBuffer> sent = link->Received(412);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 84u);
    EXPECT_EQ(ByteBuffer(sent[0].begin(), sent[0].begin() + 16), Hex("9C010000 FFFFFFFF 3C000000 81A90300"));
    EXPECT_EQ(ByteBuffer(sent[0].end() - 4, sent[0].end()), Hex("43000000"));
}

TEST_F(BagGamble, TheWheelStopsOnTheWonAbilityAndAResultIsTakenOrGivenUp)
{
    PlaceBlade({0, 1, 2, 3}, 1800, 0);
    Call("Gamble_Roll()");
    Heard();

    // The answer names ability 510026, past the 24 that reach the wheel; position 2 changes.
    bag->OnGambleStateResult(0, 2, kFirstAbility + 25, 0);
    EXPECT_EQ(Events(), "GAMBLE_ITEM_CHANGED;");
    EXPECT_EQ(Call("Gamble_GetStep()"), "Rolling");
    const std::vector<std::int32_t>& prizes = bag->GetGamblePrizes();
    ASSERT_EQ(prizes.size(), 24u);
    EXPECT_EQ(prizes[0], kFirstAbility);
    EXPECT_EQ(prizes[12], kFirstAbility + 1);
    EXPECT_EQ(prizes[6], kFirstAbility + 2);
    EXPECT_EQ(prizes[23], kFirstAbility + 23) << "the 24th collected ends the wheel; the treasure's rest is left";
    EXPECT_EQ(prizes[22], kFirstAbility + 11);
    EXPECT_EQ(Call("Gamble_GetPrizeInfo(13)"), "interface\\icons\\rune Strength IV IV 510002 8");
    EXPECT_EQ(Call("Gamble_GetPrizeInfo(25)"), "");

    Call("Gamble_Stop()");
    EXPECT_EQ(Events(), "GAMBLE_RESULT_OK;");
    EXPECT_EQ(Call("Gamble_GetResult()"), "3 1") << "a won ability that is not on the wheel stops on its first place";
    Call("Gamble_Stoped()");
    EXPECT_EQ(Call("Gamble_GetStep()"), "Result");

    // From the result a roll costs the discounted 1440.
    CNetGlobal::GetPlayerRole().Store().Money = 1440;
    Call("Gamble_Roll()");
    EXPECT_EQ(Call("Gamble_GetStep()"), "Roll");
    bag->OnGambleStateResult(0, 4, kFirstAbility + 1, 0);
    Call("Gamble_Stop()");
    EXPECT_EQ(Call("Gamble_GetResult()"), "5 13");
    Call("Gamble_Stoped()");
    Heard();

    // Giving it up goes back to Ready at once, and the server's answer to that changes nothing more.
    Call("Gamble_GiveUp()");
    EXPECT_EQ(Events(), "GAMBLE_ITEM_CHANGED;");
    EXPECT_EQ(Call("Gamble_GetStep()"), "Ready");
    bag->OnGambleExchanged(false);
    EXPECT_EQ(Events(), "");

    // Taking a result waits for the answer, which checks the item again.
    bag->OnGambleStateResult(0, 0, kFirstAbility, 0);
    bag->GambleStop();
    bag->GambleStopped();
    Heard();
    Call("Gamble_Exchange()");
    EXPECT_EQ(Call("Gamble_GetStep()"), "Exchange");
    bag->OnGambleExchanged(true);
    EXPECT_EQ(Events(), "GAMBLE_ITEM_EXCHANGED;");
    EXPECT_EQ(Call("Gamble_GetStep()"), "Ready");
    // 414 = 0x19E: give up (1), then take (0).
    EXPECT_THAT(link->Received(414), testing::ElementsAre(Hex("9E010000 01000000"), Hex("9E010000 00000000")));

    // A failed roll goes back to Ready with its event.
    bag->OnGambleStateResult(0, 0, kFirstAbility, 6);
    Heard();
    Call("Gamble_Stop()");
    EXPECT_EQ(Events(), "GAMBLE_RESULT_FAILED;GAMBLE_ITEM_CHANGED;");
    EXPECT_EQ(Call("Gamble_GetStep()"), "Ready");
    EXPECT_TRUE(bag->GetGamblePrizes().empty());
}

TEST_F(BagGamble, TheNpcOpensAndClosesTheGambleAndATableOutsideLeavesTheWheelEmpty)
{
    bag->CloseGamble();
    EXPECT_EQ(Events(), "") << "nothing open";
    bag->OpenGamble(7001);
    EXPECT_EQ(Events(), "GAMBLE_OPEN;");
    EXPECT_EQ(bag->GetGambleNpc(), 7001);
    Call("Gamble_Close()");
    EXPECT_EQ(bag->GetGambleNpc(), -1);
    Call("Gamble_Close()");
    EXPECT_THAT(link->Received(418), testing::ElementsAre(Hex("A2010000"))) << "sent once, for the open gamble";
    bag->OpenGamble(7001);
    bag->CloseGamble();
    EXPECT_EQ(Events(), "GAMBLE_OPEN;GAMBLE_CLOSE;");

    bag->BuildGamblePrizeList(2);
    bag->BuildGamblePrizeList(-1);
    EXPECT_TRUE(bag->GetGamblePrizes().empty());
    EXPECT_EQ(Events(), "");

    // Treasures that hold themselves are opened once each: the wheel gets their two abilities, and the rest stays
    // empty.
    bag->BuildGamblePrizeList(1);
    EXPECT_EQ(Events(), "GAMBLE_ITEM_CHANGED;");
    std::vector<std::int32_t> wheel(CBagFrame::kGamblePrizeCount, 0);
    wheel[0] = kFirstAbility;
    wheel[12] = kFirstAbility + 1;
    EXPECT_EQ(bag->GetGamblePrizes(), wheel);
}

TEST_F(BagGamble, AnItemAtBagPositionZeroIsPlacedTakenBackAndCleared)
{
    Body(0) = Blade({0, 1, 2, 3});
    ASSERT_TRUE(bag->PickupItem(0));
    Call("Gamble_PickupItem()");
    bag->Update(0.1f);
    EXPECT_EQ(Call("Gamble_GetStep()"), "Ready");
    EXPECT_EQ(Call("select(3, Gamble_GetItemInfo())"), "1 1800 1440");
    EXPECT_EQ(Body(0).PendingMark, -1) << "held while placed";

    // An empty cursor takes it back: it leaves the gamble and comes onto the cursor.
    Call("Gamble_PickupItem()");
    EXPECT_EQ(Call("Gamble_GetStep()"), "NoItem");
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    ASSERT_EQ(cursor->GetKind(), CursorKind::Bag);
    CursorItemInfo held;
    cursor->GetItemInfo(held);
    EXPECT_EQ(held.position, 0);

    Call("Gamble_PickupItem()");
    bag->Update(0.1f);
    ASSERT_EQ(Call("Gamble_GetStep()"), "Ready");
    Call("Gamble_ClearItem()");
    EXPECT_EQ(Body(0).PendingMark, 0) << "cleared, it is free in the bag again";
    EXPECT_TRUE(cursor->IsEmpty());
}

TEST_F(BagGamble, ARollOrAnExchangeThatDoesNotGoOutLeavesTheStep)
{
    PlaceBlade({0, 1, 2, 3}, 1800, 0);
    Heard();
    CNetGlobal::SetZoneServerId(CNetGlobal::kNotConnected);
    Call("Gamble_Roll()");
    EXPECT_EQ(Call("Gamble_GetStep()"), "Ready");
    EXPECT_EQ(Events(), "GAMBLE_ITEM_CHANGED;");

    CNetGlobal::SetZoneServerId(ZoneLink::kZone);
    Call("Gamble_Roll()");
    EXPECT_EQ(Call("Gamble_GetStep()"), "Roll") << "the next try goes out";
    bag->OnGambleStateResult(0, 0, kFirstAbility, 0);
    bag->GambleStop();
    bag->GambleStopped();
    CNetGlobal::SetZoneServerId(CNetGlobal::kNotConnected);
    Call("Gamble_Exchange()");
    EXPECT_EQ(Call("Gamble_GetStep()"), "Result") << "the result is still there to take";
    CNetGlobal::SetZoneServerId(ZoneLink::kZone);
    Call("Gamble_Exchange()");
    EXPECT_EQ(Call("Gamble_GetStep()"), "Exchange");
    EXPECT_THAT(link->Received(412), testing::SizeIs(1));
    EXPECT_THAT(link->Received(414), testing::ElementsAre(Hex("9E010000 00000000")));
}

} // namespace
