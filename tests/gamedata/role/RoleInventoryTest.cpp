#include "gamedata/role/RoleDataEx.h"

#include "RoleFixture.h"

#include <gmock/gmock.h>

namespace {

constexpr std::int32_t kHerb = 200101;
constexpr std::int32_t kSword = 210101;
constexpr std::int32_t kKey = 540020;
constexpr std::int32_t kSkillKey = 540021;

class RoleInventory : public RoleFixture {
protected:
    RoleInventory()
    {
        AddItem(ItemCategory::Item, kHerb, 20);
        AddItem(ItemCategory::Weapon, kSword);
        Add(ObjectKind::KeyItem, kKey);
        Add(ObjectKind::KeyItem, kSkillKey).KeyItem.Type = 4;
        for (std::int32_t& counter : role->Store().TimedCounter)
            counter = -1;
    }

    /// The body slot that a bag position shows.
    ItemFieldStruct& AtPosition(int position) { return role->Store().Body[role->GetBagOrder(position)]; }
};

TEST_F(RoleInventory, FindsABagSlotOnTheOpenPagesInTheOrderTheyShow)
{
    for (int p = 0; p < 60; ++p)
        AtPosition(p) = Item(kSword);
    role->Store().TimedCounter[1] = 5; // page 3 is rented, page 2 is not
    EXPECT_EQ(role->FindBodyBagSlot(nullptr, false, 1), role->GetBagOrder(90));

    std::swap(role->Store().ClientData[90], role->Store().ClientData[100]);
    EXPECT_EQ(role->FindBodyBagSlot(nullptr, false, 1), 160) << "the slot shown first, whatever its number";

    for (int p = 90; p < 120; ++p)
        AtPosition(p) = Item(kSword);
    EXPECT_EQ(role->FindBodyBagSlot(nullptr, false, 1), -1);
}

TEST_F(RoleInventory, StacksOnlyWhatFitsAndNeverASingleItem)
{
    AtPosition(3) = Item(kHerb, 18);
    const ItemFieldStruct herbs = Item(kHerb, 2);
    EXPECT_EQ(role->FindBodyBagSlot(&herbs, true, 2), role->GetBagOrder(3));
    EXPECT_EQ(role->FindBodyBagSlot(&herbs, true, 3), role->GetBagOrder(0)) << "no room for three: the first empty";
    EXPECT_EQ(role->FindBodyBagSlot(&herbs, false, 2), role->GetBagOrder(0));

    ItemFieldStruct single = herbs;
    single.ItemFlags = 0x80;
    EXPECT_EQ(role->FindBodyBagSlot(&single, true, 1), role->GetBagOrder(0));
    const ItemFieldStruct none = Item(kHerb, 0);
    EXPECT_EQ(role->FindBodyBagSlot(&none, true, 1), -1);

    AtPosition(0) = Item(kSword, 0); // counts as empty, and is cleared
    EXPECT_EQ(role->FindBodyBagSlot(nullptr, false, 1), role->GetBagOrder(0));
    EXPECT_EQ(AtPosition(0).ObjID, 0);
}

TEST_F(RoleInventory, TheBankSkipsThePagesThatAreNotRented)
{
    for (int slot = 0; slot < 40; ++slot)
        role->Store().Bank[slot] = Item(kSword);
    role->Store().TimedCounter[10 + 5] = -1; // page 6: slots 240..279
    role->Store().TimedCounter[10 + 6] = 0;
    EXPECT_TRUE(role->IsBankSlotOpen(250));
    EXPECT_FALSE(role->IsBankSlotOpen(45));
    EXPECT_EQ(role->FindBankSlot(nullptr, false, 1), 280);
    role->Store().TimedCounter[10 + 5] = 3;
    EXPECT_EQ(role->FindBankSlot(nullptr, false, 1), 240);
}

TEST_F(RoleInventory, OpensRentedBagPagesByTheirCounters)
{
    role->Store().TimedCounter[0] = 0;
    struct Case {
        int slot;
        bool open;
        bool usable;
    };
    const Case cases[] = {{-1, false, false},  {0, true, true},     {119, true, true},  {120, true, true},
                          {150, false, false}, {239, false, false}, {240, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(role->IsBodySlotOpen(c.slot), c.open) << c.slot;
        EXPECT_EQ(role->IsBagSlotUsable(c.slot), c.usable) << c.slot;
    }
}

TEST_F(RoleInventory, KeepsTheStoredSetsAwayFromTheWornTools)
{
    EXPECT_EQ(role->SetEqItem(Item(kSword), 119), 1);
    EXPECT_EQ(role->Store().EQSets[0][19].ObjID, 0);
    EXPECT_EQ(role->SetEqItem(Item(kSword), 219), 0);
    EXPECT_EQ(role->Store().EQSets[1][19].ObjID, kSword);
    EXPECT_EQ(role->SetEqItem(Item(kSword), 622), 1);
    EXPECT_EQ(role->GetEqItem(22), nullptr);

    role->Base().EQ[15] = Item(kSword);
    role->Base().EQ[19] = Item(kHerb);
    role->Store().EQSets[2][15] = Item(kHerb);
    role->SwapEquipmentSet(2);
    EXPECT_EQ(role->Base().EQ[15].ObjID, kHerb);
    EXPECT_EQ(role->Store().EQSets[2][15].ObjID, kSword);
    EXPECT_EQ(role->Base().EQ[19].ObjID, kHerb) << "the tools stay worn";
    EXPECT_TRUE(role->Attr().Changes.Has(RoleUpdateEvent::kEquipment));
}

TEST_F(RoleInventory, CountsNeitherLockedNorPendingStacks)
{
    role->Store().Body[61] = Item(kHerb, 5);
    role->Store().Body[62] = Item(kHerb, 4);
    role->Store().Body[62].ItemFlags = ItemFieldStruct::kLocked;
    role->Store().Body[63] = Item(kHerb, 3);
    role->Store().Body[63].PendingMark = -1;
    role->Store().Bank[0] = Item(kHerb, 7);
    EXPECT_EQ(role->CountBodyItem(kHerb), 5);
    EXPECT_EQ(role->CountBodyItem(kHerb, true), 8);
    EXPECT_EQ(role->GetItemCount(kHerb), 12);
    EXPECT_TRUE(role->HasItemTotal(kHerb, 12));
    EXPECT_FALSE(role->HasItemCount(kHerb, 6));
    EXPECT_EQ(role->CountBodyItemMin1(kHerb), 12);
    role->Store().BodyCount = 62;
    EXPECT_EQ(role->CountBodyItem(kHerb), 5) << "slot 61 is the last of the size";
    role->Store().BodyCount = 61;
    EXPECT_EQ(role->CountBodyItem(kHerb), 0);
}

TEST_F(RoleInventory, NumbersKeyItemBitsInThreeRanges)
{
    const std::pair<std::int32_t, std::int64_t> cases[] = {
        {100, 100},   {540005, 5}, {639999, 99999 < 16000 ? 99999 : -1}, {640001, 10001}, {645999, 15999},
        {646000, -1}, {-3, -1}};
    for (const auto& [id, bit] : cases)
        EXPECT_EQ(RoleDataEx::KeyItemBit(id), bit) << id;
}

TEST_F(RoleInventory, GainsAndLosesKeyItemsWithTheirSideEffects)
{
    EXPECT_FALSE(role->AddKeyItem(kHerb)) << "not a key item";
    EXPECT_TRUE(role->AddKeyItem(kKey));
    EXPECT_FALSE(role->AddKeyItem(kKey)) << "held already";
    EXPECT_TRUE(role->HasKeyItem(kKey));
    EXPECT_EQ(role->GetItemCount(kKey), 1);
    EXPECT_EQ(role->Attr().Changes.Flags, 0u);
    EXPECT_TRUE(role->AddKeyItem(kSkillKey));
    EXPECT_TRUE(role->Attr().Changes.Has(RoleUpdateEvent::kSkillKeyItem));
    EXPECT_TRUE(role->RemoveKeyItem(kKey));
    EXPECT_FALSE(role->HasKeyItem(kKey));
}

TEST_F(RoleInventory, QueuesGivenItemsButNoSecondUniqueOne)
{
    AddItem(ItemCategory::Item, 200102).Mode = GameObjDbStructEx::kModeUnique;
    EXPECT_TRUE(role->GiveItem(Item(kKey)));
    EXPECT_TRUE(role->HasKeyItem(kKey));
    EXPECT_TRUE(role->GiveItem(Item(200102)));
    role->Base().EQ[3] = Item(200102);
    EXPECT_FALSE(role->GiveItem(Item(200102)));
    for (int i = 0; i < 19; ++i)
        EXPECT_TRUE(role->GiveItem(Item(kHerb)));
    EXPECT_FALSE(role->GiveItem(Item(kHerb))) << "the queue holds twenty";
    EXPECT_EQ(role->CountQueuedItem(kHerb), 19);
}

TEST_F(RoleInventory, RefusesMoneyOutsideItsRange)
{
    role->Store().Money = 999999990;
    EXPECT_FALSE(role->AddMoney(10));
    EXPECT_EQ(role->GetMoney(), 999999990);
    EXPECT_TRUE(role->AddMoney(9));
    EXPECT_FALSE(role->AddMoney(-1000000000));
    role->SetValue(32, 5);
    EXPECT_EQ(role->GetMoney(), 5);
    role->SetValue(32, 2e9);
    EXPECT_EQ(role->GetMoney(), 5);
}

TEST_F(RoleInventory, ConsumesTheLedgerFromTheNewestDay)
{
    PlayerStore& store = role->Store();
    store.AccountMoney = 100;
    store.LedgerCurrent = 5;
    store.Ledger[0] = 20;
    store.Ledger[28] = 10;
    store.Ledger[29] = 10;
    EXPECT_TRUE(role->AddAccountMoney(-12, true, true));
    EXPECT_EQ(store.AccountMoney, 88);
    EXPECT_EQ(store.LedgerCurrent, 0);
    EXPECT_EQ(store.Ledger[29], 3);
    EXPECT_EQ(store.Ledger[28], 10);
    EXPECT_EQ(role->GetValueInt(63), 33);
    EXPECT_TRUE(role->Attr().Changes.Has(RoleUpdateEvent::kLedger));
}

TEST_F(RoleInventory, EarnsTitlesOfClassAndLevel)
{
    struct Case {
        std::int32_t mainJob, mainLevel, subJob, subLevel;
        bool earned;
    };
    // The role: class 1 at level 10, secondary class 2 at level 6.
    const Case cases[] = {
        {1, 10, 0, 0, true}, {1, 11, 0, 0, false}, {3, 5, 1, 0, true},  {1, 0, 0, 0, false},
        {1, 10, 2, 6, true}, {1, 10, 2, 7, false}, {2, 6, 1, 10, true}, {2, 7, 1, 10, false},
    };
    role->Base().SubJob = 2;
    role->Attr().Values.SubLevel = 6;
    for (const Case& c : cases) {
        GameObjDbStructEx& title = Add(ObjectKind::Title, 530001);
        title.Title = {};
        title.Title.Type = 1;
        title.Title.MainJob = c.mainJob;
        title.Title.MainJobLV = c.mainLevel;
        title.Title.SubJob = c.subJob;
        title.Title.SubJobLV = c.subLevel;
        EXPECT_EQ(role->CanEarnTitle(530001), c.earned)
            << c.mainJob << " " << c.mainLevel << " " << c.subJob << " " << c.subLevel;
    }
    Add(ObjectKind::Title, 530000).Title.Type = 2;
    EXPECT_TRUE(role->CanEarnTitle(530000));
    role->RebuildLevelTitles();
    EXPECT_FALSE(role->Store().Titles.GetFlag(0)) << "only titles of levels are earned here";
    EXPECT_FALSE(role->Store().Titles.GetFlag(1));
}

TEST_F(RoleInventory, OwnsTitlesAndTheShownOneGoesWithIt)
{
    Add(ObjectKind::Title, 530003);
    EXPECT_TRUE(role->AddTitle(530003));
    EXPECT_FALSE(role->AddTitle(530003));
    EXPECT_EQ(role->Store().TitleCount, 1);
    EXPECT_EQ(role->CountBodyItem(530003), 1);
    role->Base().TitleID = 530003;
    EXPECT_TRUE(role->RemoveTitle(530003));
    EXPECT_EQ(role->Base().TitleID, 0);
    EXPECT_EQ(role->Store().TitleCount, 0);
}

} // namespace
