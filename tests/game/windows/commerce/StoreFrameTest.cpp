#include "TradeFixture.h"

#include "game/packets/commerce/Shop.h"
#include "game/windows/commerce/StoreFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "support/Hex.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kPotion = sample::id::kHealingPotion;
constexpr std::int32_t kSword = sample::id::kShortSword;
constexpr std::int32_t kArrows = 200091;
constexpr std::int32_t kCrown = 200092;
constexpr std::int32_t kShop = sample::id::kElderShop;
constexpr std::int32_t kOtherShop = 600002;
constexpr std::int32_t kRecipe = 550091;

sample::GameDataSet StoreData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.Object(kPotion).MaxHeap = 20;
    data.Object(kPotion).Cost = 10;
    data.Object(kSword).MaxHeap = 1;
    data.Object(kSword).Cost = 100;
    GameObjDbStructEx& arrows = data.AddItem(ItemCategory::Item, kArrows, "Arrows");
    arrows.MaxHeap = 100;
    arrows.Cost = 2;
    arrows.BuyUnit = 10;
    data.AddItem(ItemCategory::Item, kCrown, "Crown").Cost = 1000000000;
    ShopBody& shop = data.Object(kShop).Shop;
    shop.BuyRate = 150;
    shop.WeaponRepair = 1;
    shop.SellItemID[0] = kPotion;
    shop.SellItemID[1] = kSword;
    shop.SellItemID[2] = 0;
    shop.SellItemID[4] = kArrows;
    shop.SellItemID[5] = kCrown;
    shop.SellCost[1][1] = 30;
    shop.CostType[1][0] = 4;
    shop.CostType[1][1] = 3;
    data.Object(sample::id::kLeatherVest).Cost = 100;
    data.Object(sample::id::kLeatherVest).Item.Durable = 50;
    ShopBody& otherShop = data.Add(ObjectKind::Shop, kOtherShop).Shop;
    otherShop.SellItemID[0] = kPotion;
    otherShop.SellItemID[1] = kRecipe;
    data.Add(ObjectKind::Recipe, kRecipe).Recipe.Item1_Normal = kSword;
    data.SetString("SYS_RECIPE_TITLE", "Recipe: ");
    data.SetString("Sys" + std::to_string(kSword) + "_name", "Short Sword");
    data.SetString("SYS_STORE_ITEMSTOCKS_EMPTY", "sold out");
    data.SetString("SYS_STORE_ITEM_NOT_EXIST", "no such item");
    data.SetString("SYS_PAY_MONEY_1", "You pay <MONEY>.");
    data.SetString("SYS_MONEY_TYPE_3", "Tokens");
    data.SetString("SYS_ACCOUNT_ERR_2", "account error");
    data.SetString("SYS_REPAIR_ALLEQ_FAILED", "nothing to repair");
    data.SetString("SYS_REPAIR_ALERT_MONEY", "too dear");
    data.SetString("SYS_REPAIR_EQ_SUCCESS", "%s repaired");
    return data;
}

class StoreFrameTest : public TradeFixture {
protected:
    StoreFrameTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CChatFrame>,
                        &MakeInterfaceWindow<CBagFrame>, &MakeInterfaceWindow<CStoreFrame>},
                       "STORE_OPEN STORE_CLOSE UPDATE_STORE_SELL_ITEMS UPDATE_STORE_BUYBACK_ITEMS WARNING_MESSAGE "
                       "CHAT_MSG_SYSTEM_GET CHAT_MSG_SYSTEM BUY_ACCOUNTSHOP_FAILED",
                       StoreData())
    {
        NetCli_ShopChild::Init();
        CStoreFrame::ResetFloodCounter();
        store = CStoreFrame::GetInstance();
        other.SetPosition({20.0f, 0.0f, 0.0f});
        game.SetClock(100.0);
    }
    ~StoreFrameTest() override { NetCli_Shop::_Release(); }

    void OpenShop(std::int32_t shop = kShop)
    {
        auto packet = NewPacket<PG_Shop_LtoC_Open>();
        packet.npcId = other.GetId();
        packet.shopId = shop;
        for (int slot = 0; slot < kShopSlotCount; ++slot)
            packet.stock[slot] = 10 * (slot + 1);
        DeliverRecord(packet);
    }

    /// Each purchase request's count and entry.
    std::vector<std::pair<std::int32_t, std::int32_t>> Purchases()
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> purchases;
        for (const ByteBuffer& bytes : Received(703)) {
            const auto packet = ReadPacket<PG_Shop_CtoL_BuyItem>(bytes);
            purchases.emplace_back(packet->count, packet->shopPosition);
        }
        return purchases;
    }

    void AddBuyback(std::int32_t objectId, std::int32_t price)
    {
        auto packet = NewPacket<PG_Shop_LtoC_AddBuyback>();
        packet.entry = {MakeItem(objectId, 1, objectId), price};
        DeliverRecord(packet);
    }

    CStoreFrame* store = nullptr;
};

} // namespace

TEST_F(StoreFrameTest, AShopListsItsGoodsWithPricesByItsRate)
{
    OpenShop();
    EXPECT_EQ(Heard(), "STORE_OPEN|nil;");
    EXPECT_EQ(Call("GetStoreSellItems()"), "4") << "the empty slot is left out";
    EXPECT_EQ(Call("select(2, GetStoreSellItemInfo(1))"), "Healing Potion 15 0 10 0 20 0 0");
    EXPECT_EQ(Call("select(3, GetStoreSellItemInfo(2))"), "45 3 20 0 1 0 4")
        << "the second price of the slot, with the first type as the second";
    EXPECT_EQ(Call("select(3, GetStoreSellItemInfo(3))"), "30 0 50 10 100 0 0") << "ten arrows a unit";
    EXPECT_EQ(Call("select(3, GetStoreSellItemInfo(4))"), "1500000000 0 60 0 1 0 0") << "worked out in 64 bits";
    EXPECT_EQ(Call("GetStoreSellItemInfo(5)"), "nil nil 0 0 0 0 0 0 0");
    EXPECT_EQ(Call("IsStoreCanFix()"), "true");

    OpenShop(kOtherShop);
    EXPECT_EQ(Heard(), "STORE_CLOSE|nil;STORE_OPEN|nil;");
    EXPECT_EQ(Call("(select(2, GetStoreSellItemInfo(2)))"), "Recipe: Short Sword") << "the name the player knows it by";
    Call("CloseStore()");
    EXPECT_EQ(Call("GetStoreSellItemInfo(1)"), "") << "closed";
}

TEST_F(StoreFrameTest, QuickClicksOnAStackingItemGoAsOnePurchaseAndAnExplicitCountGoesAtOnce)
{
    Link();
    OpenShop();
    Heard();
    Call("StoreBuyItem(1, 1)");
    game.SetClock(100.1);
    for (int click = 0; click < 3; ++click)
        Call("StoreBuyItem(1)");
    store->Update(0.016f);
    EXPECT_THAT(Purchases(), ElementsAre(std::pair{1, 0})) << "still gathering within half a second of a purchase";
    game.SetClock(100.6);
    store->Update(0.016f);
    EXPECT_THAT(Purchases(), ElementsAre(std::pair{1, 0}, std::pair{3, 0}));

    Call("StoreBuyItem(3)");
    Call("StoreBuyItem(1, 5)");
    EXPECT_THAT(Purchases(), ElementsAre(std::pair{1, 0}, std::pair{3, 0}, std::pair{10, 2}, std::pair{5, 0}))
        << "the explicit purchase sends the gathering one first, and units count for clicks only";

    Call("StoreBuyItem(1, 11)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|sold out;");
    Call("StoreBuyItem(9)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|no such item;");

    Call("StoreBuyItem(1)");
    Call("CloseStore()");
    EXPECT_THAT(Purchases(), SizeIs(5)) << "closing sends what was clicked";
    EXPECT_THAT(Received(702), SizeIs(1));
}

TEST_F(StoreFrameTest, QuickPurchasesOfSingleItemsAreHeldToAPace)
{
    Link();
    OpenShop();
    for (int click = 0; click < 7; ++click)
        Call("StoreBuyItem(2)");
    EXPECT_THAT(Purchases(), SizeIs(6)) << "the first and five more within a second of the last";
    EXPECT_EQ(CStoreFrame::GetFloodCounter(), 5);
    game.SetClock(101.5);
    Call("StoreBuyItem(2)");
    EXPECT_EQ(CStoreFrame::GetFloodCounter(), 4) << "a second later the pace eases";
    EXPECT_THAT(Purchases(), SizeIs(7));
}

TEST_F(StoreFrameTest, TheBuybackListKeepsTenAndIgnoresIndexesOutsideIt)
{
    OpenShop();
    Heard();
    for (std::int32_t n = 0; n < 11; ++n)
        AddBuyback(kPotion, 100 + n);
    EXPECT_EQ(Call("GetStoreBuyBackItems()"), "10");
    EXPECT_EQ(Call("select(3, GetStoreBuyBackItemInfo(10))"), "109 1 0");
    EXPECT_EQ(Call("GetStoreBuyBackItemInfo(11)"), "");
    std::string events;
    for (int n = 0; n < 11; ++n)
        events += "UPDATE_STORE_BUYBACK_ITEMS|nil;";
    EXPECT_EQ(Heard(), events) << "the eleventh too";

    for (const std::int32_t index : {-1, 10, 0x7FFFFFFF}) {
        auto packet = NewPacket<PG_Shop_LtoC_DelBuyback>();
        packet.value = index;
        DeliverRecord(packet);
    }
    EXPECT_EQ(Call("GetStoreBuyBackItems()"), "10");
    auto first = NewPacket<PG_Shop_LtoC_DelBuyback>();
    DeliverRecord(first);
    EXPECT_EQ(Call("GetStoreBuyBackItems(), select(3, GetStoreBuyBackItemInfo(1))"), "9 101 1 0") << "the rest move up";

    auto list = NewPacket<PG_Shop_LtoC_BuybackList>();
    list.list.entries[0] = {MakeItem(kSword, 1, 7), 55};
    for (const std::int32_t count : {11, -1}) {
        list.list.count = count;
        DeliverRecord(list);
    }
    EXPECT_EQ(Call("GetStoreBuyBackItems()"), "9") << "a count beyond the list is no list";
    list.list.count = 1;
    DeliverRecord(list);
    EXPECT_EQ(Call("GetStoreBuyBackItems(), select(3, GetStoreBuyBackItemInfo(1))"), "1 55 1 0");
}

TEST_F(StoreFrameTest, ABagItemDroppedOnTheStoreIsSoldLockedAndABoughtBackOneGoesAsItWasListed)
{
    OpenShop();
    BagItem(kFirstBagSlot + 1) = MakeItem(kPotion, 3, 0x32);
    store->SellItem(kFirstBagSlot + 1);
    EXPECT_EQ(BagItem(kFirstBagSlot + 1).PendingMark, 0) << "a sale that could not be sent locks nothing";

    Link();
    BagItem(kFirstBagSlot) = MakeItem(kSword, 1, 0x31);
    ASSERT_TRUE(CBagFrame::GetInstance()->PickupItem(kFirstBagSlot));
    Call("PickupStoreBuyBackItem(1)");
    EXPECT_TRUE(CItemClipboard::GetInstance()->IsEmpty());
    CBagFrame::GetInstance()->Update(0.016f);
    EXPECT_EQ(BagItem(kFirstBagSlot).PendingMark, -1) << "locked until the merchant answers, not freed with the cursor";
    const std::vector<ByteBuffer> sold = Received(705);
    ASSERT_THAT(sold, SizeIs(1));
    const auto packet = ReadPacket<PG_Shop_CtoL_SellItem>(sold[0]);
    EXPECT_EQ(packet->bagPosition, kFirstBagSlot);
    EXPECT_EQ(packet->item.Serial1, 0x31);

    AddBuyback(kSword, 55);
    Call("StoreBuyBackItem(1)");
    Call("StoreBuyBackItem(2)");
    const std::vector<ByteBuffer> bought = Received(711);
    ASSERT_THAT(bought, SizeIs(1)) << "only an entry that exists";
    EXPECT_EQ(ReadPacket<PG_Shop_CtoL_BuyBackItem>(bought[0])->entry.Price, 55);
}

TEST_F(StoreFrameTest, RepairingEverythingSumsTheCostsAndChecksTheMoney)
{
    Link();
    OpenShop();
    Heard();
    Call("ClickRepairAllButton()");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|nothing to repair;");
    ItemFieldStruct& vest = *CNetGlobal::GetPlayerRole().GetEqItem(3);
    vest = MakeItem(sample::id::kLeatherVest, 1, 0x41);
    vest.DurableRate = 100;
    vest.Durability = 0;
    const std::string cost = Call("GetEquipmentRepairAllMoney()");
    EXPECT_NE(cost, "0");
    EXPECT_EQ(Call("GetEquipmentRepairMoney(3)"), "-" + cost);
    EXPECT_EQ(Call("GetEquipmentRepairMoney(103)"), "0") << "a stored set is not worn";
    CNetGlobal::GetPlayerRole().Store().Money = 0;
    Call("ClickRepairAllButton()");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|too dear;");
    CNetGlobal::GetPlayerRole().Store().Money = 1000000;
    Call("ClickRepairAllButton()");
    EXPECT_THAT(Received(707), ElementsAre(Hex("C3020000 FFFFFFFF 01000000")));

    Call("ClickRepairButton()");
    EXPECT_TRUE(store->IsRepairMode());
    Call("CloseStore()");
    EXPECT_FALSE(store->IsRepairMode());
}

TEST_F(StoreFrameTest, PurchaseResultsNameOtherMoneyAndAccountShopResultsRaiseTheirEvents)
{
    auto paid = NewPacket<PG_Shop_LtoC_BuyItemResult>();
    paid.result = 1;
    paid.moneyType[0] = 3;
    paid.amount[0] = 150;
    paid.moneyType[1] = 4;
    paid.amount[1] = 0;
    DeliverRecord(paid);
    paid.moneyType[0] = 0;
    DeliverRecord(paid);
    paid.result = 0;
    paid.moneyType[0] = 3;
    DeliverRecord(paid);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM_GET|You pay 150 Tokens.;") << "gold and failures say nothing";

    for (const std::int32_t result : {2, 3, 9}) {
        auto packet = NewPacket<PG_Shop_LtoC_BuyAccountShopResult>();
        packet.value = result;
        DeliverRecord(packet);
    }
    const std::string heard = Heard();
    const auto times = [&heard](std::string_view text) {
        std::size_t count = 0;
        for (std::size_t at = heard.find(text); at != std::string::npos; at = heard.find(text, at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(times("BUY_ACCOUNTSHOP_FAILED|"), 2u) << heard;
    EXPECT_EQ(times("WARNING_MESSAGE|account error;"), 2u) << "2 and 3 alike, 9 nothing";
}

TEST_F(StoreFrameTest, TheStockFollowsTheServerAndTheStoreClosesWhenTheMerchantIsFar)
{
    OpenShop();
    Heard();
    auto stock = NewPacket<PG_Shop_LtoC_StockChanged>();
    stock.shopPosition = 4;
    stock.count = 3;
    DeliverRecord(stock);
    stock.shopPosition = 2; // an empty slot, not listed
    DeliverRecord(stock);
    EXPECT_EQ(Heard(), "UPDATE_STORE_SELL_ITEMS|nil;");
    EXPECT_EQ(Call("select(5, GetStoreSellItemInfo(3))"), "3 10 100 0 0");

    store->Update(0.016f);
    EXPECT_EQ(Heard(), "");
    other.SetPosition({500.0f, 0.0f, 0.0f});
    store->Update(0.016f);
    EXPECT_EQ(Heard(), "STORE_CLOSE|nil;");
}

TEST_F(StoreFrameTest, ARepairAnswerNamesTheBagItemThatWasAskedFor)
{
    Link();
    BagItem(kFirstBagSlot) = MakeItem(kSword, 1, 0x51);
    ASSERT_TRUE(NetCli_Shop::SL_RepairItem(kFirstBagSlot, kRepairBagItem));
    auto answer = NewPacket<PG_Shop_LtoC_RepairResult>();
    answer.result = 1;
    answer.position = kFirstBagSlot;
    DeliverRecord(answer);
    const std::string heard = Heard();
    EXPECT_THAT(heard, testing::HasSubstr("CHAT_MSG_SYSTEM|"));
    EXPECT_THAT(heard, testing::HasSubstr("Short Sword"));
    EXPECT_THAT(heard, testing::HasSubstr(" repaired;"));
}
