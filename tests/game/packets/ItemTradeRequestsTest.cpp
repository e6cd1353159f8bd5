#include "StartManagers.h"

#include "game/packets/commerce/Shop.h"
#include "game/packets/items/Treasure.h"
#include "game/packets/social/Party.h"
#include "game/packets/world/Other.h"
#include "support/Hex.h"
#include "support/session/LoopbackTest.h"
#include "support/session/ZoneLink.h"

#include <gmock/gmock.h>

#include <array>

using testing::ElementsAre;

namespace {

/// The requests of the shop, the loot and the give-item window as they reach the servers, each worked out by hand
/// from its layout.
class ItemTradeRequestsTest : public ::testing::Test {
protected:
    ItemTradeRequestsTest()
    {
        StartManagersOnce();
        link = std::make_unique<ZoneLink>();
    }

    static ItemFieldStruct Sword()
    {
        ItemFieldStruct item{};
        item.ObjID = 210001;
        item.Serial1 = 0x11;
        item.Serial2 = 0x22;
        item.Count = 1;
        item.Durability = 5000;
        return item;
    }

    std::unique_ptr<ZoneLink> link;
};

} // namespace

TEST_F(ItemTradeRequestsTest, ShopRequestsCarryTheirFieldsAndASoldItemGoesLocked)
{
    ASSERT_TRUE(NetCli_Shop::SL_BuyItem(210001, 3, 2));
    EXPECT_THAT(link->Received(703), ElementsAre(Hex("BF020000 51340300 03000000 02000000")));

    ItemFieldStruct sword = Sword();
    ASSERT_TRUE(NetCli_Shop::SL_SellItem(62, sword));
    EXPECT_THAT(link->Received(705), ElementsAre(Layout(76, {{0, "C1020000 3E000000"},
                                                             {8, "51340300 00000000 11000000 22000000 01000000"},
                                                             {32, "88130000 FFFFFFFF"}})))
        << "the lock word at 36 goes as -1";

    ASSERT_TRUE(NetCli_Shop::SL_RepairItem(kRepairAll, kRepairEquipment));
    ASSERT_TRUE(NetCli_Shop::SL_CloseShop());
    EXPECT_THAT(link->Received(707), ElementsAre(Hex("C3020000 FFFFFFFF 01000000")));
    EXPECT_THAT(link->Received(702), ElementsAre(Hex("BE020000")));

    BuybackEntry entry{Sword(), 75};
    entry.Item.PendingMark = -1;
    ASSERT_TRUE(NetCli_Shop::SL_BuyBackItem(entry));
    EXPECT_THAT(link->Received(711), ElementsAre(Layout(76, {{0, "C7020000 51340300 00000000 11000000 22000000"},
                                                             {20, "01000000"},
                                                             {28, "88130000 00000000"},
                                                             {72, "4B000000"}})))
        << "a lock word of -1 goes as 0 here";
}

TEST_F(ItemTradeRequestsTest, LootRequestsNameTheTreasureTheSerialAndThePlace)
{
    ASSERT_TRUE(NetCli_Treasure::SL_OpenTreasure(0x10002));
    ASSERT_TRUE(NetCli_Treasure::SL_PickupItem(0x10002, 0x11, 64));
    ASSERT_TRUE(NetCli_Treasure::SL_CloseTreasure(0x10002));
    EXPECT_THAT(link->Received(2351), ElementsAre(Hex("2F090000 02000100")));
    EXPECT_THAT(link->Received(2354), ElementsAre(Hex("32090000 02000100 11000000 40000000")));
    EXPECT_THAT(link->Received(2356), ElementsAre(Hex("34090000 02000100")));

    ASSERT_TRUE(NetCli_Party::SL_RollItem(9));
    ASSERT_TRUE(NetCli_Party::SL_PassItem(9));
    ASSERT_TRUE(NetCli_Party::SL_AssignItem(9, 0x3039));
    ASSERT_TRUE(NetCli_Party::SL_GreedItem(9));
    EXPECT_THAT(link->Received(818, ZoneLink::kChat),
                ElementsAre(Hex("32030000 09000000 00000000 FFFFFFFF"), Hex("32030000 09000000 01000000 FFFFFFFF"),
                            Hex("32030000 09000000 02000000 39300000"), Hex("32030000 09000000 03000000 FFFFFFFF")));
}

TEST_F(ItemTradeRequestsTest, AGiveItemAnswerCarriesTheScriptsValueAndFourPlaces)
{
    ASSERT_TRUE(NetCli_Other::SL_GiveItemRunPlot(7, std::array<std::int32_t, 4>{62, -1, 65, -1}));
    EXPECT_THAT(link->Received(883), ElementsAre(Hex("73030000 07000000 3E000000 FFFFFFFF 41000000 FFFFFFFF")));
}
