#include "WorldFixture.h"

#include "../../packets/StartManagers.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/items/Item.h"
#include "game/packets/world/Other.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/commerce/StoreFrame.h"
#include "game/windows/items/AccountBagFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/BankFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/DataFileWriters.h"
#include "support/Hex.h"
#include "support/session/LoopbackTest.h"
#include "support/session/ZoneLink.h"
#include "ui/widgets/Ui.h"
#include "util/BlockPacking.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kZone = 9;
constexpr std::int32_t kShareable = 230001;
constexpr std::int32_t kRune = 230002;
constexpr std::int32_t kPetEgg = 230003;
constexpr std::int32_t kUnlockTool = 230004;
constexpr std::int32_t kHighLevelPotion = 230005;
constexpr std::int32_t kRingId = 230006;
constexpr std::int32_t kDye = 230007;
/// A tool of two seconds' cast whose use on an item the client leaves to the server to check.
constexpr std::int32_t kWhetstone = 230031;
constexpr std::int32_t kFlare = 230008;
constexpr std::int32_t kFlareSpell = 490901;
constexpr std::int32_t kTalismanId = 230009;
constexpr std::int32_t kOffHandId = 230010;
constexpr std::int32_t kArrowsId = 230011;

/// Every message key the windows show is its own text, so that the warnings name their keys.
constexpr const char* kMessageKeys[] = {
    "SYS_CANNOT_MOVE_TO_ACCOUNTBAG",
    "SYS_CANNOT_MOVE_TO_ACCOUNTBANK",
    "SYS_SPLITBAG_DATA_ERROR",
    "SYS_BAG_RENT_ERROR",
    "SYS_BANK_RENT_ERROR",
    "SYS_LIMIT_LEVEL",
    "SYS_GARBAGE_FULL",
    "SYS_GARBAGE_ERROR_QUESTITEM",
    "SYS_USEITEM_TARGET_ERROR",
    "SYS_USEITEM_ERROR_TARGET",
    "SYS_ACCOUNTBAG_ENOUGH_CAPACITY",
    "SYS_BANKITEM_FULL",
    "SYS_COLORING_ITEM_ERROR",
};

sample::GameDataSet BagData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.AddItem(ItemCategory::Item, kShareable, "Shared Charm").Mode = GameObjDbStructEx::kModeAccountShareable;
    data.Object(kShareable).MaxHeap = 10;
    data.AddItem(ItemCategory::Rune, kRune, "Rune");
    GameObjDbStructEx& egg = data.AddItem(ItemCategory::Item, kPetEgg, "Egg");
    egg.Item.ItemType = ItemKind::PetEgg;
    data.AddItem(ItemCategory::Item, kUnlockTool, "Key").Item.UseType = ItemUse::Unlock;
    GameObjDbStructEx& strong = data.AddItem(ItemCategory::Item, kHighLevelPotion, "Strong Potion");
    strong.LimitLv = 30;
    strong.Item.UseType = ItemUse::Bundle;
    GameObjDbStructEx& ring = data.AddItem(ItemCategory::Armor, kRingId, "Ring");
    ring.Item.ArmorPos = ArmorPosition::Ring;
    data.AddItem(ItemCategory::Item, kDye, "Dye").Item.UseType = ItemUse::Dye;
    ItemBody& whetstone = data.AddItem(ItemCategory::Item, kWhetstone, "Whetstone").Item;
    whetstone.UseType = static_cast<ItemUse>(25);
    whetstone.CastingTime = 2;
    data.AddItem(ItemCategory::Armor, kTalismanId, "Talisman").Item.ArmorPos = ArmorPosition::MagicTool;
    data.AddItem(ItemCategory::Weapon, kOffHandId, "Dagger").Item.weaponPos = WeaponPosition::OffHand;
    data.AddItem(ItemCategory::Weapon, kArrowsId, "Arrows").Item.weaponPos = WeaponPosition::Ammunition;
    GameObjDbStructEx& flare = data.AddItem(ItemCategory::Item, kFlare, "Flare");
    flare.Item.UseType = ItemUse::Cast;
    flare.Item.IncMagic_Onuse = kFlareSpell;
    MagicCollectBody& spell = data.Add(ObjectKind::MagicCollect, kFlareSpell, "Flare").MagicCollect;
    spell.TargetType = 16;
    spell.AttackDistance = 100;
    spell.EffectRange = 50;
    data.SetConstant("SYS_PRICETYPE_ICONID_03", sample::id::kTokens);
    for (const char* key : kMessageKeys)
        data.SetString(key, key);
    return data;
}

ItemFieldStruct Item(std::int32_t objectId, std::int32_t count = 1)
{
    ItemFieldStruct item{};
    item.ObjID = objectId;
    item.Count = count;
    item.Serial1 = objectId + 1;
    item.Serial2 = objectId + 2;
    return item;
}

/// The bag, bank and account-bag windows in a world interface, over a player whose bag has its two free pages and
/// rented pages 3 and 5, and whose requests leave for a zone server as far as the client can tell.
class BagWindows : public WorldFixture {
protected:
    BagWindows()
        : WorldFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CBagFrame>,
                        &MakeInterfaceWindow<CBankFrame>, &MakeInterfaceWindow<CAccountBagFrame>,
                        &MakeInterfaceWindow<CStoreFrame>, &MakeInterfaceWindow<CCharacterFrame>},
                       "BAG_ITEM_UPDATE WARNING_MESSAGE GARBAGE_UPDATE PLAYER_MONEY UNLOCKED_ITEM_CONFIRM "
                       "OPEN_PET_FRAME ITEMQUEUE_UPDATE BANK_OPEN BANKFRAME_CLOSEED ACCOUNTBAG_UPDATE "
                       "TALISMAN_BIND_CONFIRM",
                       BagData())
    {
        StartManagersOnce();
        Connect(true);
        bag = CBagFrame::GetInstance();
        bank = CBankFrame::GetInstance();
        cursor = CItemClipboard::GetInstance();
        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Reset();
        role.Store().BodyCount = CBagFrame::kPositionCount;
        role.Store().BankCount = CBankFrame::kPositionCount;
        role.Attr().Values.Level = 10;
        // Bag pages 3 and 5 are rented, 4 and 6 are not; of the bank only page 4 (120..159).
        const std::array<std::int32_t, 4> bagRents{60, -1, 60, -1};
        std::copy(bagRents.begin(), bagRents.end(), role.Store().TimedCounter);
        const std::array<std::int32_t, 4> bankRents{-1, -1, 60, -1};
        std::copy(bankRents.begin(), bankRents.end(), role.Store().TimedCounter + 10);
        for (std::int32_t i = 0; i < 180; ++i)
            role.Store().ClientData[i] = static_cast<std::uint8_t>(60 + i);
        Heard();
    }
    ~BagWindows() override
    {
        Connect(false);
        CNetGlobal::GetPlayerRole().Reset();
    }

    static void Connect(bool on)
    {
        CNetGlobal::SetZoneServerId(on ? kZone : CNetGlobal::kNotConnected);
        if (!on)
            CNetGlobal::GetZoneServers().clear();
    }

    /// Runs script statements.
    void Run(const std::string& text) { ASSERT_EQ(luaL_dostring(lua, text.c_str()), 0) << lua_tostring(lua, -1); }

    ItemFieldStruct& Body(std::int32_t position) { return *CNetGlobal::GetPlayerRole().GetBodyItem(position); }
    ItemFieldStruct& Bank(std::int32_t position) { return *CNetGlobal::GetPlayerRole().GetBankItem(position); }
    ItemFieldStruct& Put(std::int32_t position, const ItemFieldStruct& item) { return Body(position) = item; }

    /// Only the warnings that the listener heard since the last call.
    std::string Warnings()
    {
        std::string found;
        const std::string heard = Heard();
        for (std::size_t at = heard.find("WARNING_MESSAGE|"); at != std::string::npos;
             at = heard.find("WARNING_MESSAGE|", at + 1))
            found += heard.substr(at + 16, heard.find(';', at) - at - 16) + ";";
        return found;
    }

    CBagFrame* bag = nullptr;
    CBankFrame* bank = nullptr;
    CItemClipboard* cursor = nullptr;
};

TEST_F(BagWindows, AClickPicksUpPutsBackAndSwapsHoldingBothUntilTheServerAnswers)
{
    ASSERT_NE(bag, nullptr);
    Put(70, Item(sample::id::kHealingPotion, 5));
    Call("PickupBagItem(71)");
    EXPECT_EQ(Body(70).PendingMark, -1);
    EXPECT_EQ(cursor->GetKind(), CursorKind::Bag);
    Call("PickupBagItem(71)");
    EXPECT_EQ(Body(70).PendingMark, 0) << "clicking the slot it came from puts it back";
    EXPECT_TRUE(cursor->IsEmpty());

    Call("PickupBagItem(71)");
    Call("PickupBagItem(81)");
    EXPECT_EQ(Body(70).PendingMark, -1);
    EXPECT_EQ(Body(80).PendingMark, -1) << "both places wait for the server's answer";
    EXPECT_TRUE(cursor->IsEmpty());
    EXPECT_EQ(bag->GetPickedPosition(), -1);

    Body(70).PendingMark = Body(80).PendingMark = 0;
    Connect(false);
    Call("PickupBagItem(71)");
    Call("PickupBagItem(81)");
    EXPECT_EQ(Body(70).PendingMark, 0) << "a request that could not go holds nothing";
    EXPECT_EQ(Body(80).PendingMark, 0);
}

TEST_F(BagWindows, OnlyAccountShareableItemsEnterTheGoodsAreaAndRentedPagesMustBeRented)
{
    Put(70, Item(sample::id::kHealingPotion));
    Put(71, Item(kShareable));
    Put(10, Item(sample::id::kWolfPelt));
    Run("PickupBagItem(71) PickupBagItem(11)");
    EXPECT_EQ(Warnings(), "SYS_CANNOT_MOVE_TO_ACCOUNTBAG;");
    EXPECT_EQ(Body(70).PendingMark, -1) << "a refusal leaves the held item on the cursor";
    EXPECT_EQ(cursor->GetKind(), CursorKind::Bag);
    Call("PickupBagItem(71)");

    Run("PickupBagItem(72) PickupBagItem(12)");
    EXPECT_EQ(Warnings(), "") << "a shareable item may enter";
    EXPECT_EQ(Body(11).PendingMark, -1);

    Run("PickupBagItem(11) PickupBagItem(100)");
    EXPECT_EQ(Warnings(), "") << "an item from the goods area onto an empty page slot is always allowed";
    EXPECT_EQ(Body(99).PendingMark, -1);

    Put(160, Item(sample::id::kGold));
    Call("PickupBagItem(161)");
    EXPECT_EQ(Warnings(), "SYS_BAG_RENT_ERROR;") << "page 4 is not rented";
    EXPECT_TRUE(cursor->IsEmpty());
}

TEST_F(BagWindows, AFullRefreshRaisesOneEventForEachPositionAndOneMoreWhilePlacesOutsideRaiseNone)
{
    Put(5, Item(sample::id::kGold));
    Body(5).PendingMark = 4096;
    bag->SendBagItemUpdate(300);
    bag->SendBagItemUpdate(-2);
    EXPECT_EQ(Heard(), "");
    bag->SendBagItemUpdate(-1);
    const std::string heard = Heard();
    std::size_t events = 0;
    for (std::size_t at = heard.find("BAG_ITEM_UPDATE"); at != std::string::npos;
         at = heard.find("BAG_ITEM_UPDATE", at + 1))
        ++events;
    EXPECT_EQ(events, 241u);
    EXPECT_THAT(heard, testing::StartsWith("BAG_ITEM_UPDATE|1;BAG_ITEM_UPDATE|2;"));
    EXPECT_THAT(heard, testing::EndsWith("BAG_ITEM_UPDATE|240;BAG_ITEM_UPDATE|0;"));
    bag->Update(0.016f);
    EXPECT_EQ(Heard(), "") << "the lock words reported are remembered";
    Body(5).PendingMark = 0;
    bag->Update(0.016f);
    EXPECT_EQ(Heard(), "BAG_ITEM_UPDATE|6;") << "a lock word that changed is reported at the next frame";
}

TEST_F(BagWindows, SplittingTakesFewerThanTheStackOnceAndTheSlotShowsWhatIsLeft)
{
    Put(60, Item(sample::id::kHealingPotion, 5));
    ItemFieldStruct single = Item(sample::id::kHealingPotion, 5);
    single.ItemFlags = 0x80;
    Put(61, single);
    Run("SplitBagItem(61, 5) SplitBagItem(62, 2) SplitBagItem('x', 1)");
    EXPECT_EQ(Warnings(), "SYS_SPLITBAG_DATA_ERROR;SYS_SPLITBAG_DATA_ERROR;")
        << "the whole stack, and an item that counts as one piece, cannot be split; a bad argument does nothing";
    EXPECT_EQ(Call("select(4, GetBagItemInfo(2))"), "1 false 0");

    Call("SplitBagItem(61, 2)");
    EXPECT_EQ(Heard(), "BAG_ITEM_UPDATE|60;") << "a split names its place from 0";
    EXPECT_EQ(cursor->GetKind(), CursorKind::BagSplit);
    EXPECT_EQ(Call("GetBagItemInfo(1)"), "61 interface\\icons\\potion Healing Potion 3 true 0");
    Call("SplitBagItem(61, 1)");
    EXPECT_EQ(Warnings(), "SYS_SPLITBAG_DATA_ERROR;") << "one split at a time";

    cursor->Clear();
    bag->Update(0.016f);
    EXPECT_EQ(Body(60).PendingMark, 0) << "the split ends with the cursor";
    EXPECT_EQ(bag->GetSplitCount(), 0);
}

TEST_F(BagWindows, TheScriptsSeeTheUsablePagesTheirRentsAndTheOrderOfEachPage)
{
    Put(60, Item(sample::id::kGold));
    Put(125, Item(sample::id::kGold));
    Put(155, Item(sample::id::kGold)); // page 4, not rented
    Put(185, Item(sample::id::kGold));
    EXPECT_EQ(Call("GetBagCount()"), "3 120 180");
    EXPECT_EQ(Call("GetBagPageLetTime(2)"), "false nil");
    EXPECT_EQ(Call("GetBagPageLetTime(3)"), "true 60");
    EXPECT_EQ(Call("GetBagItemInfo(0)"), "-1   0 false 0");
    EXPECT_EQ(Call("GetBagItemInfo(181)"), "-1   0 false 0") << "past the order table";
    EXPECT_EQ(Call("(GetBagItemInfo(180))"), "240");

    Put(150, Item(sample::id::kHealingPotion));
    bag->SortPage(3);
    bag->Update(0.016f);
    EXPECT_EQ(Heard(), "") << "a page that is not rented is not sorted";

    Put(61, Item(sample::id::kHealingPotion));
    Put(62, Item(sample::id::kOakStaff));
    Call("RefreshBag(1)");
    const std::uint8_t* order = CNetGlobal::GetPlayerRole().Store().ClientData;
    EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{62, 61, 60, 63}))
        << "weapons before plain items, higher ids first, empty places last";
    bag->Update(0.016f);
    EXPECT_THAT(Heard(), testing::EndsWith("BAG_ITEM_UPDATE|0;"));
}

TEST_F(BagWindows, UsingAnItemUsesItAtOnceOrMakesItWaitForOneTarget)
{
    Put(60, Item(sample::id::kHealingPotion, 3));
    Put(61, Item(kRune));
    Put(62, Item(kPetEgg));
    Put(63, Item(kHighLevelPotion));
    Call("UseBagItem(64)");
    EXPECT_EQ(Warnings(), "SYS_LIMIT_LEVEL;");
    EXPECT_EQ(Body(63).PendingMark, 0);

    Call("UseBagItem(61)");
    EXPECT_EQ(Body(60).PendingMark, 4096) << "the potion's use was sent";

    EXPECT_TRUE(bag->UseItem(61, true));
    EXPECT_EQ(bag->GetUseItemPosition(), 61);
    EXPECT_EQ(Body(61).PendingMark, 4096);
    EXPECT_FALSE(bag->UseItem(62, true)) << "one item waits for a target at a time";
    EXPECT_EQ(Body(62).PendingMark, 0);
    EXPECT_EQ(Call("CursorItemType()"), "");
    bag->CancelUseOnItem();
    EXPECT_EQ(Body(61).PendingMark, 0);

    Call("UseItemByName('Egg')");
    EXPECT_THAT(Heard(), testing::StartsWith("OPEN_PET_FRAME|"));
    EXPECT_EQ(Call("CursorItemType()"), "petegg");
}

TEST_F(BagWindows, AnInterfaceHoldingTheInputKeepsItemsUnusedExceptByItsOwnHandlers)
{
    Put(60, Item(sample::id::kHealingPotion, 3));
    CUi& ui = *manager->GetWorldUi();
    CUiFrame& typing = *CUiFrame::From(ui.CreateObject(UiKind::Frame, "Typing", nullptr));
    typing.SetKeyboardEnable(true);
    typing.SetScript(UiScript::OnKeyDown, "UseBagItem(61)");
    typing.SetFocus();
    ASSERT_TRUE(game.IsInputTakenByUI());

    Call("UseBagItem(61)");
    Call("UseItemByName('Healing Potion')");
    EXPECT_FALSE(bag->UseItem(60, false));
    EXPECT_EQ(Body(60).PendingMark, 0) << "the keyboard belongs to the interface";

    // A frame's own script acting on the key it was handed uses the item.
    ui.HandleMessage(platform::MessageId::KeyDown, 'X', 0);
    EXPECT_EQ(Body(60).PendingMark, 4096);
    EXPECT_TRUE(game.IsInputTakenByUI());
    delete &typing;
}

TEST_F(BagWindows, AnItemForAGroundPointWaitsForItsPointOnce)
{
    Put(60, Item(kFlare));
    Put(61, Item(kFlare));
    ASSERT_TRUE(bag->UseItem(60, true));
    EXPECT_EQ(bag->GetGroundTargetPosition(), 60);
    EXPECT_EQ(Body(60).PendingMark, 4096);
    EXPECT_FALSE(bag->UseItem(61, true)) << "one item waits for a ground point at a time";
    EXPECT_TRUE(g_pGameMain->CancelCursorAction()) << "the cancel key ends the wait";
    EXPECT_EQ(Body(60).PendingMark, 0);
    EXPECT_EQ(bag->GetGroundTargetPosition(), -1);

    ASSERT_TRUE(bag->UseItem(60, true));
    EXPECT_TRUE(g_pGameMain->UseItem(60, 0.0f, 0.0f, 0.0f)) << "the point is chosen";
    EXPECT_EQ(bag->GetGroundTargetPosition(), -1);
    EXPECT_EQ(Body(60).PendingMark, 4096) << "held until the server answers";

    Body(60).PendingMark = 0;
    ASSERT_TRUE(bag->UseItem(60, true));
    Connect(false);
    EXPECT_FALSE(g_pGameMain->UseItem(60, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Body(60).PendingMark, 0) << "a use that could not be sent holds nothing";
}

TEST_F(BagWindows, AToolThatFailsItsCheckOnTheClickedSlotStopsWaitingAndSendsNothing)
{
    Put(60, Item(kDye));
    Put(61, Item(sample::id::kShortSword));
    ASSERT_TRUE(bag->UseItem(60, true));
    Call("PickupBagItem(62)");
    EXPECT_EQ(Warnings(), "SYS_COLORING_ITEM_ERROR;");
    EXPECT_EQ(bag->GetUseItemPosition(), -1);
    EXPECT_EQ(Body(60).PendingMark, 0) << "the failed target click releases the waiting item";
    EXPECT_EQ(Body(61).PendingMark, 0);
}

// While another item's cast runs, the game refuses a second: the tool keeps waiting for a target, and the next click
// once the first cast has ended starts its own.
TEST_F(BagWindows, AToolWhoseCastIsRefusedKeepsWaitingForItsTarget)
{
    Put(60, Item(kWhetstone));
    Put(61, Item(sample::id::kShortSword));
    Put(62, Item(kWhetstone));
    Put(63, Item(sample::id::kShortSword));
    ASSERT_TRUE(g_pGameMain->BeginItemUse(1, 62, 0, 63));
    ASSERT_TRUE(bag->UseItem(60, true));
    Call("PickupBagItem(62)");
    EXPECT_EQ(bag->GetUseItemPosition(), 60) << "the refused cast leaves the wait";
    EXPECT_EQ(Body(60).PendingMark, 4096);
    EXPECT_EQ(Body(61).PendingMark, 0);

    g_pGameMain->CancelItemUse();
    Call("PickupBagItem(62)");
    EXPECT_EQ(bag->GetUseItemPosition(), -1);
    EXPECT_TRUE(g_pGameMain->HasPendingItemUse()) << "its own cast runs";
    EXPECT_EQ(Body(61).PendingMark, -1);
}

TEST_F(BagWindows, AnUnlockAsksForThePasswordThenSendsItOnceAndForgetsIt)
{
    Put(60, Item(kUnlockTool));
    ItemFieldStruct locked = Item(sample::id::kShortSword);
    locked.ItemFlags = ItemFieldStruct::kLocked;
    Put(70, locked);
    ASSERT_TRUE(bag->UseItem(60, true));
    Call("PickupBagItem(71)");
    EXPECT_EQ(Heard(), "UNLOCKED_ITEM_CONFIRM|60;");
    EXPECT_EQ(bag->GetUnlockSource(), 60);
    EXPECT_EQ(Body(70).PendingMark, -1);

    Call("UnlockPendingItem('secret')");
    EXPECT_EQ(bag->GetUnlockSource(), -1);
    EXPECT_EQ(bag->GetPendingText(), "") << "the password goes with the one request and is not kept";
    EXPECT_EQ(Body(70).PendingMark, -1) << "the request went";

    // Cancelling a pending unlock on a bank item frees the bank item, not the bag item at the same number.
    Body(60).PendingMark = Body(70).PendingMark = 0;
    Bank(70) = locked;
    Put(70, Item(sample::id::kGold));
    ASSERT_TRUE(bag->UseItem(60, true));
    EXPECT_TRUE(bag->UseOnTargetItem(CBagFrame::TargetKind::Bank, 70));
    Body(70).PendingMark = 4096;
    Call("CancelUnlockItem()");
    EXPECT_EQ(Bank(70).PendingMark, 0);
    EXPECT_EQ(Body(60).PendingMark, 0);
    EXPECT_EQ(Body(70).PendingMark, 4096);
}

TEST_F(BagWindows, APasswordIsWipedWhenTheUnlockIsRefused)
{
    Put(60, Item(kUnlockTool));
    ItemFieldStruct locked = Item(sample::id::kShortSword);
    locked.ItemFlags = ItemFieldStruct::kLocked;
    Put(70, locked);
    ASSERT_TRUE(bag->UseItem(60, true));
    ASSERT_TRUE(bag->UseOnTargetItem(CBagFrame::TargetKind::Bag, 70));
    Body(70).ItemFlags = 0; // unlocked meanwhile: the check now refuses
    EXPECT_FALSE(bag->UnlockPendingItem("secret"));
    EXPECT_EQ(Warnings(), "SYS_USEITEM_ERROR_TARGET;");
    EXPECT_EQ(bag->GetPendingText(), "");
    EXPECT_EQ(bag->GetUnlockSource(), -1);
    EXPECT_EQ(Body(60).PendingMark, 0);
    EXPECT_EQ(Body(70).PendingMark, 0);
}

TEST_F(BagWindows, TheJunkListHoldsTwentyDistinctItemsAndALockedOneOnlyFromTheCursor)
{
    for (std::int32_t i = 0; i < 21; ++i)
        Put(60 + i, Item(sample::id::kGold));
    for (std::int32_t i = 1; i <= 20; ++i)
        Call("InsertGarbageItem(" + std::to_string(60 + i) + ")");
    Call("InsertGarbageItem(61)");
    EXPECT_EQ(Call("GetGarbageMaxItems()"), "20") << "a listed position is not listed again";
    Call("InsertGarbageItem(81)");
    EXPECT_EQ(Warnings(), "SYS_GARBAGE_FULL;");
    EXPECT_EQ(Call("GetGarbageItemInfo(1)"), "61 interface\\icons\\coins 1 0 Gold");
    Call("RemoveGarbageItem(61)");
    EXPECT_EQ(Body(60).PendingMark, 0);

    Put(90, Item(sample::id::kWolfPelt));
    Call("InsertGarbageItem(91)");
    EXPECT_EQ(Warnings(), "SYS_GARBAGE_ERROR_QUESTITEM;");

    Call("PickupBagItem(81)");
    Call("InsertGarbageItem(81, false)");
    EXPECT_EQ(Call("GetGarbageMaxItems()"), "19") << "a held item needs the cursor argument";
    Call("InsertGarbageItem(81, true)");
    EXPECT_EQ(Call("GetGarbageMaxItems()"), "20");
    EXPECT_TRUE(cursor->IsEmpty());

    Body(80) = {};
    bag->Update(0.016f);
    EXPECT_EQ(Call("GetGarbageMaxItems()"), "19") << "an emptied place leaves the list";
    Call("DeleteGarbageItems()");
    EXPECT_EQ(Call("GetGarbageMaxItems()"), "0");
    EXPECT_EQ(Body(61).PendingMark, -1) << "destroyed items stay held until the server removes them";
}

TEST_F(BagWindows, TheQueueWaitsTenSecondsForItsAnswerThenFreesThePlace)
{
    EXPECT_EQ(Call("ItemQueueAssignToBag()"), "empty");
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Store().Queue[0] = Item(sample::id::kHealingPotion, 4);
    role.Store().QueueCount = 1;
    Put(60, Item(sample::id::kHealingPotion, 50));
    EXPECT_EQ(Call("ItemQueueAssignToBag()"), "empty");
    EXPECT_EQ(Body(60).PendingMark, -1) << "the stack with room is reserved";
    EXPECT_EQ(Call("ItemQueueAssignToBag()"), "wait");
    EXPECT_EQ(Call("GetItemQueueInfo(1)"), "Healing Potion interface\\icons\\potion 4 0");
    EXPECT_EQ(Call("GetItemQueueInfo(2)"), "");
    bag->Update(9.9f);
    EXPECT_EQ(Body(60).PendingMark, -1);
    bag->Update(0.2f);
    EXPECT_EQ(Body(60).PendingMark, 0);
    EXPECT_FALSE(bag->IsQueueWaiting());

    EXPECT_EQ(Call("ItemQueueAssignToBag()"), "empty");
    bag->OnItemQueueUpdate(sample::id::kHealingPotion);
    EXPECT_FALSE(bag->IsQueueWaiting()) << "the server's answer ends the wait";
    EXPECT_THAT(Heard(), testing::HasSubstr("ITEMQUEUE_UPDATE|"));
}

TEST_F(BagWindows, AReconnectFreesEveryBagLockButThoseOfThePendingPlaces)
{
    Put(60, Item(kRune));
    Put(61, Item(sample::id::kGold));
    Put(62, Item(sample::id::kGold));
    Put(63, Item(sample::id::kGold));
    ASSERT_TRUE(bag->UseItem(60, true));
    Call("InsertGarbageItem(62)");
    Body(63).PendingMark = 4096;
    bag->ClearPendingAll();
    EXPECT_EQ(Body(60).PendingMark, 4096);
    EXPECT_EQ(Body(61).PendingMark, -1);
    EXPECT_EQ(Body(63).PendingMark, 0);
}

TEST_F(BagWindows, TheCurrencyCountRaisesTheMoneyEventOnlyWhenItChanges)
{
    Put(60, Item(sample::id::kTokens, 7));
    Put(5, Item(sample::id::kTokens, 3));
    bag->UpdateCurrencyCount();
    EXPECT_EQ(Heard(), "PLAYER_MONEY|nil;");
    EXPECT_EQ(bag->GetCurrencyCount(), 10);
    bag->UpdateCurrencyCount();
    EXPECT_EQ(Heard(), "");
}

TEST_F(BagWindows, TheAccountBankTakesOnlyShareableItemsAndRentedPagesTakeAny)
{
    ASSERT_NE(bank, nullptr);
    Put(70, Item(sample::id::kHealingPotion));
    EXPECT_FALSE(bank->MoveItem(250, CBankFrame::Source::Bag, 70, false, 0));
    EXPECT_EQ(Warnings(), "SYS_CANNOT_MOVE_TO_ACCOUNTBANK;");
    EXPECT_EQ(Body(70).PendingMark, 0);
    EXPECT_TRUE(bank->MoveItem(150, CBankFrame::Source::Bag, 70, false, 0));
    EXPECT_EQ(Body(70).PendingMark, -1);
    EXPECT_EQ(Bank(150).PendingMark, -1);

    Bank(10) = Item(sample::id::kGold);
    Bank(210) = Item(kShareable);
    EXPECT_FALSE(bank->MoveItem(210, CBankFrame::Source::Bank, 10, false, 0))
        << "the ordinary item would enter the account bank";
    EXPECT_EQ(Warnings(), "SYS_CANNOT_MOVE_TO_ACCOUNTBANK;");

    Bank(11) = Item(sample::id::kGold);
    EXPECT_FALSE(bank->MoveItem(11, CBankFrame::Source::Bag, 20, true, 0));
    EXPECT_EQ(Warnings(), "SYS_CANNOT_MOVE_TO_ACCOUNTBAG;") << "the bank item would enter the goods area";
    EXPECT_TRUE(bank->MoveItem(11, CBankFrame::Source::Bag, 71, true, 0));

    Bank(45) = Item(sample::id::kGold);
    bank->Open(777);
    Call("PickupBankItem(46)");
    EXPECT_EQ(Warnings(), "SYS_BANK_RENT_ERROR;") << "bank page 2 is not rented";
}

TEST_F(BagWindows, ARightClickWithTheBankOpenStacksAShareableItemInTheAccountBankFirst)
{
    bank->Open(777);
    EXPECT_THAT(Heard(), testing::HasSubstr("BANK_OPEN"));
    Bank(3) = {};
    Bank(230) = Item(kShareable, 9);
    Put(70, Item(kShareable, 1));
    Call("UseBagItem(71)");
    EXPECT_EQ(Bank(230).PendingMark, -1);
    EXPECT_EQ(Body(70).PendingMark, -1);
    EXPECT_EQ(Bank(0).PendingMark, 0);
}

TEST_F(BagWindows, TheBankRefreshesOnceASecondHoldingEveryItemUntilTheBankComes)
{
    Bank(0) = Item(sample::id::kGold);
    Bank(299) = Item(kShareable);
    Call("RefreshBank()");
    EXPECT_EQ(Bank(0).PendingMark, 0) << "a closed bank is not refreshed";
    bank->Open(777);
    Call("RefreshBank()");
    EXPECT_EQ(Bank(0).PendingMark, -1);
    EXPECT_EQ(Bank(299).PendingMark, -1);
    bank->ClearBankLocks();
    Call("RefreshBank()");
    EXPECT_EQ(Bank(0).PendingMark, 0) << "within the second a refresh asks nothing";
    bank->Update(0.6f);
    bank->Update(0.6f);
    Call("RefreshBank()");
    EXPECT_EQ(Bank(0).PendingMark, -1);
}

TEST_F(BagWindows, RentalsAreKnownByNameAndTheirOptionsByNumber)
{
    CNetGlobal::GetPlayerRole().Store().TimedCounter[24] = 1234;
    EXPECT_EQ(Call("TimeLet_GetLetTime('BankLet')"), "1234");
    EXPECT_EQ(Call("TimeLet_GetLetTime('BagLet2')"), "");
    EXPECT_EQ(Call("TimeLet_GetLetInfo('BagLet3', 0)"), "");
    EXPECT_EQ(Call("TimeLet_GetLetInfo('BagLet3', 21)"), "");
    EXPECT_EQ(Call("TimeLet_GetLetInfo('BagLet3', 1)"), "") << "no price row";
}

TEST_F(BagWindows, TakingAnAccountBagItemReservesAnEmptyPlaceAndHoldsTheEntry)
{
    ASSERT_TRUE(NetCli_ItemChild::Init());
    const std::array<std::int32_t, 2> ids{11, 12};
    const std::array<ItemFieldStruct, 2> items{Item(sample::id::kHealingPotion), Item(sample::id::kGold)};
    NetCli_ItemChild::GetInstance()->R_AccountBagList(777, 2, ids, items);
    Heard();
    Put(60, Item(sample::id::kHealingPotion, 2));
    for (std::int32_t position = 0; position < 60; ++position)
        Put(position, Item(sample::id::kGold));
    EXPECT_EQ(Call("GetAccountBagNumItems()"), "2");
    EXPECT_EQ(Call("GetAccountBagItemInfo(1)"), "interface\\icons\\potion Healing Potion 1 false");
    EXPECT_EQ(Call("GetAccountBagItemInfo(3)"), "");

    Call("ClickAccountBagItem(1)");
    EXPECT_EQ(Body(61).PendingMark, -1) << "never stacked onto the potions at 60";
    EXPECT_EQ(Body(60).PendingMark, 0);
    EXPECT_EQ(Heard(), "ACCOUNTBAG_UPDATE|nil;");
    Call("ClickAccountBagItem(1)");
    EXPECT_EQ(Body(62).PendingMark, 0) << "a held entry is not taken twice";

    Connect(false);
    Call("ClickAccountBagItem(2)");
    EXPECT_EQ(Body(62).PendingMark, 0) << "a request that could not go reserves nothing";
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagItem(1)->item.PendingMark, 0);

    Call("CloseAccountBag()");
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagObjectId(), 0);
    NetCli_Item::_Release();
}

/// The same windows with a zone server behind them that records what they send.
class BagWindowsOnline : public BagWindows {
protected:
    BagWindowsOnline() : link(std::make_unique<ZoneLink>()) {}

    std::unique_ptr<ZoneLink> link;
};

TEST_F(BagWindowsOnline, ASwapNamesBothItemsAndTheirPlaces)
{
    Put(70, Item(sample::id::kHealingPotion, 5));
    Put(80, Item(sample::id::kGold, 2));
    Run("PickupBagItem(71) PickupBagItem(81)");
    // 361 = 0x169; the held potion (200004 = 0x30D44) first with its place 70, then the gold (200001) and 80; both
    // go with the lock word 0, though both are held.
    EXPECT_THAT(link->Received(361),
                testing::ElementsAre(Layout(152, {{0, "69010000 440D0300 00000000 450D0300 460D0300 05000000"},
                                                  {72, "410D0300 00000000 420D0300 430D0300 02000000"},
                                                  {140, "0000 0000 4600 5000"}})));
}

TEST_F(BagWindowsOnline, UsingWhatIsWornPicksTheSlotByItsPlaceAndByWhatIsWornAlready)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    // The slot that a use from bag place 60 wears the item in: 379 names it after the bag place.
    std::size_t requests = 0;
    const auto equippedSlot = [&](std::int32_t objectId) -> std::int32_t {
        Put(60, Item(objectId));
        bag->UseItem(60, true);
        const std::vector<ByteBuffer> sent = link->Received(379);
        if (sent.size() != ++requests)
            return -1;
        std::int32_t slot = 0;
        std::memcpy(&slot, sent.back().data() + 76, sizeof slot);
        return slot;
    };
    EXPECT_EQ(equippedSlot(kOffHandId), 16);
    EXPECT_EQ(equippedSlot(kArrowsId), 9);
    EXPECT_EQ(equippedSlot(kRingId), 11);
    *role.GetEqItem(11) = Item(kRingId);
    EXPECT_EQ(equippedSlot(kRingId), 12) << "the first ring slot is taken";

    // A talisman takes the first free slot of 18 to 20, where it asks first, else replaces the one in 18.
    const std::pair<std::vector<int>, std::string> talismans[] = {
        {{}, "TALISMAN_BIND_CONFIRM|18;"},
        {{18}, "TALISMAN_BIND_CONFIRM|19;"},
        {{18, 19}, "TALISMAN_BIND_CONFIRM|20;"},
    };
    for (const auto& [worn, heard] : talismans) {
        for (const int slot : {18, 19, 20})
            *role.GetEqItem(slot) =
                std::find(worn.begin(), worn.end(), slot) != worn.end() ? Item(kTalismanId) : ItemFieldStruct{};
        Put(60, Item(kTalismanId));
        Heard();
        bag->UseItem(60, true);
        EXPECT_EQ(Heard(), heard) << worn.size() << " worn";
    }
    *role.GetEqItem(20) = Item(kTalismanId);
    EXPECT_EQ(equippedSlot(kTalismanId), 18) << "all three are worn";
}

TEST_F(BagWindowsOnline, TheUnlockRequestCarriesThePasswordTypedForIt)
{
    Put(60, Item(kUnlockTool));
    ItemFieldStruct locked = Item(sample::id::kShortSword);
    locked.ItemFlags = ItemFieldStruct::kLocked;
    Put(70, locked);
    ASSERT_TRUE(bag->UseItem(60, true));
    Run("PickupBagItem(71)");
    EXPECT_TRUE(link->Received(381).empty()) << "nothing goes before the password";
    Run("UnlockPendingItem('secret')");
    const std::vector<ByteBuffer> sent = link->Received(381);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ByteBuffer(sent[0].begin(), sent[0].begin() + 12), Hex("7D010000 00000000 3C000000"))
        << "mode 0 (the bag) and the tool's place";
    EXPECT_EQ(ByteBuffer(sent[0].begin() + 80, sent[0].begin() + 84), Hex("46000000"));
    EXPECT_EQ(ByteBuffer(sent[0].begin() + 152, sent[0].begin() + 160), Hex("73656372 65740000"));
}

TEST_F(BagWindowsOnline, ThePasswordGoesWithItsUnlockItemEvenWhenAnotherItemWaitsMeanwhile)
{
    Put(60, Item(kUnlockTool));
    Put(61, Item(kDye));
    ItemFieldStruct locked = Item(sample::id::kShortSword);
    locked.ItemFlags = ItemFieldStruct::kLocked;
    Put(70, locked);
    ASSERT_TRUE(bag->UseItem(60, true));
    Call("PickupBagItem(71)");
    ASSERT_EQ(bag->GetUnlockSource(), 60);
    Put(72, Item(sample::id::kShortSword));
    ASSERT_TRUE(bag->UseItem(61, true));
    Run("PickupBagItem(73)");
    EXPECT_EQ(Warnings(), "SYS_COLORING_ITEM_ERROR;");
    EXPECT_EQ(bag->GetUnlockSource(), 60) << "the dye's refusal leaves the unlock waiting for its password";
    ASSERT_TRUE(bag->UseItem(61, true));
    Run("UnlockPendingItem('secret')");
    const std::vector<ByteBuffer> sent = link->Received(381);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ByteBuffer(sent[0].begin() + 8, sent[0].begin() + 12), Hex("3C000000")) << "the unlock item's place";
    EXPECT_EQ(ByteBuffer(sent[0].begin() + 152, sent[0].begin() + 160), Hex("73656372 65740000"));
    EXPECT_EQ(bag->GetUseItemPosition(), 61) << "the dye still waits for its own target";
    EXPECT_EQ(Body(61).PendingMark, 4096);

    Body(70).PendingMark = 0;
    Run("PickupBagItem(71)");
    ASSERT_EQ(link->Received(381).size(), 1u) << "the dye may not colour the sword";
    EXPECT_EQ(bag->GetPendingText(), "");
}

TEST_F(BagWindowsOnline, TheBankRefreshAndTheRemoteServicesAskOnceUntilAnswered)
{
    bank->Open(777);
    Call("RefreshBank()");
    Call("RefreshBank()");
    EXPECT_THAT(link->Received(931), testing::ElementsAre(Hex("A3030000")));
    Call("CloseBank()");
    EXPECT_THAT(link->Received(373), testing::ElementsAre(Hex("75010000")));

    NetCli_Other::RemoteServicePending() = false;
    Call("OpenBank()");
    Call("OpenMail()");
    EXPECT_THAT(link->Received(876), testing::ElementsAre(Hex("6C030000 03000000 01000000")));
    NetCli_Other::RemoteServicePending() = false; // as the server's answer does
    Call("OpenMail()");
    EXPECT_EQ(link->Received(876).size(), 2u);
    NetCli_Other::RemoteServicePending() = false;
}

TEST_F(BagWindowsOnline, ABankItemDroppedOnTheBagEntersTheGoodsAreaOnlyWhenShareable)
{
    bank->Open(777);
    Bank(5) = Item(sample::id::kGold);
    Call("PickupBankItem(6)");
    EXPECT_EQ(cursor->GetKind(), CursorKind::Bank);
    Call("PickupBagItem(21)");
    EXPECT_EQ(Warnings(), "SYS_CANNOT_MOVE_TO_ACCOUNTBAG;");
    EXPECT_EQ(cursor->GetKind(), CursorKind::Bank) << "the refused item stays on the cursor";
    Call("PickupBagItem(71)");
    EXPECT_TRUE(cursor->IsEmpty());
    EXPECT_EQ(Bank(5).PendingMark, -1);
    const std::vector<ByteBuffer> sent = link->Received(361);
    ASSERT_EQ(sent.size(), 1u);
    // The bank item goes first, from bank place 5 to bag place 70: the bank flags 1 and 0, then the places.
    EXPECT_EQ(ByteBuffer(sent[0].begin() + 140, sent[0].begin() + 148), Hex("0100 0000 0500 4600"));
}

TEST_F(BagWindowsOnline, ARightClickSellsToAnOpenStoreOnlyFromTheBagPages)
{
    const std::int32_t stock[CStoreFrame::kMaxEntries] = {};
    CStoreFrame::GetInstance()->Open(777, sample::id::kElderShop, stock);
    Put(60, Item(sample::id::kShortSword));
    Put(10, Item(sample::id::kHealingPotion));
    Call("UseBagItem(61)");
    Call("UseBagItem(11)");
    const std::vector<ByteBuffer> sold = link->Received(705);
    ASSERT_EQ(sold.size(), 1u) << "the goods area is not sold from";
    EXPECT_EQ(ByteBuffer(sold[0].begin(), sold[0].begin() + 8), Hex("C1020000 3C000000"));
    EXPECT_EQ(link->Received(375).size(), 1u) << "the potion of the goods area is used instead";
}

TEST_F(BagWindowsOnline, LeavingTheWorldClosesAnOpenAccountBag)
{
    ASSERT_TRUE(NetCli_ItemChild::Init());
    CAccountBagFrame* accountBag = CAccountBagFrame::GetInstance();
    accountBag->OnLeaveWorld();
    EXPECT_TRUE(link->Received(404).empty()) << "a closed account bag sends nothing";
    const std::array<std::int32_t, 1> ids{11};
    const std::array<ItemFieldStruct, 1> items{Item(sample::id::kGold)};
    NetCli_ItemChild::GetInstance()->R_AccountBagList(777, 1, ids, items);
    accountBag->OnLeaveWorld();
    EXPECT_THAT(link->Received(404), testing::ElementsAre(Hex("94010000")));
    EXPECT_FALSE(CAccountBagFrame::IsOpen());
    NetCli_Item::_Release();
}

TEST_F(BagWindowsOnline, ARentalIsPaidFromTheAccountMoneyByItsPriceRow)
{
    ByteWriter out;
    out.FixedText("BankBagLet01", 32).Write(std::array{30, 500, 0, 0});
    ASSERT_TRUE(SetExhcnageMoneyKeyValue(1, PackBuffer(out.View())));
    EXPECT_EQ(Call("TimeLet_GetLetInfo('BankBag3', 2)"), "30 500");
    CNetGlobal::GetPlayerRole().Store().AccountMoney = 499;
    Call("TimeLet_StoreUp('BankBag3', 2)");
    EXPECT_TRUE(link->Received(876).empty()) << "too little account money";
    CNetGlobal::GetPlayerRole().Store().AccountMoney = 500;
    Call("TimeLet_StoreUp('BankBag3', 2)");
    Call("TimeLet_StoreUp('BankBag3', 0)");
    // Entry 11, option 2: 11 x 100 + 1 = 1101 (0x44D).
    EXPECT_THAT(link->Received(876), testing::ElementsAre(Hex("6C030000 04000000 4D040000")));
}

} // namespace
