#include "PlayThrough.h"

#include "game/packets/commerce/DepartmentStorePackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"

#include <cstdlib>
#include <string>

namespace {

using namespace e2e;
namespace id = sample::id;

// Where the sample's world interface lays out the item mall, in the window: its panel right of the middle, its tabs
// 100 apart along its top, six rows of entries 40 apart with their Buy buttons, and the game bar's Spin button.
constexpr int kMallLeft = 372;
constexpr int kMallTop = 60;
constexpr int kMallWidth = 440;
constexpr int kMallHeight = 470;
constexpr int kTabY = kMallTop + 36 + 11;
constexpr int kRowsTop = kMallTop + 92;
constexpr int kBuyX = kMallLeft + 14 + 300 + 26;
constexpr int kGiftX = kMallLeft + 14 + 356 + 26;
constexpr int kFilterY = kMallTop + 64 + 10;
constexpr int kNameX = kMallLeft + 184 + 70;
constexpr int kNameY = kMallTop + 385 + 12;
constexpr int kSpinX = kMallLeft + kMallWidth / 2;
constexpr int kSpinY = kMallTop + 200 + 14;
constexpr int kCloseX = kMallLeft + kMallWidth - 14 - 40;
constexpr int kCloseY = kMallTop + kMallHeight - 10 - 12;

int TabX(int tab)
{
    return kMallLeft + 14 + tab * 100 + 48;
}
int RowY(int row)
{
    return kRowsTop + row * 40 + 19;
}
int IconX()
{
    return kMallLeft + 14 + 19;
}
/// The middle of a reel of the game bar, counted from 0.
int ReelX(int reel)
{
    return kMallLeft + 14 + reel * 40 + 19;
}
constexpr int kReelY = kMallTop + 92 + 19;

int MallPanel(const ScreenDump& screen)
{
    return CountIn(screen, kMallLeft, kMallTop, kMallLeft + kMallWidth, kMallTop + kMallHeight, kPanelColor, 12);
}

class ItemMallPlay : public PlayThrough {
protected:
    /// Shift and a click on an entry's name until the chat's box that it opens, said with Return, has said the
    /// object's link; whether it has.
    bool LinkSaid(int row, std::int32_t objectId)
    {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(objectId));
        const std::string link = std::string("|Hitem:") + hex;
        const auto said = [&] {
            const std::lock_guard lock(serverLock);
            return std::ranges::any_of(zone->SaidLines(),
                                       [&](const std::string& line) { return line.find(link) != std::string::npos; });
        };
        const int x = kMallLeft + 14 + 120;
        for (int attempt = 0; attempt < 3 && !said(); ++attempt) {
            display.MoveMouse(kLeft + x, kTop + RowY(row));
            platform::SleepMs(250);
            display.KeyDown("Shift_L");
            platform::SleepMs(150);
            display.Click(kLeft + x, kTop + RowY(row));
            platform::SleepMs(150);
            display.KeyUp("Shift_L");
            platform::SleepMs(500);
            display.Key("Return");
            for (int waited = 0; waited < 50 && !said(); ++waited)
                platform::SleepMs(100);
        }
        return said();
    }
};

// The mall's key opens it over the world; a click buys from the classic shop, the game bar spins for a prize, and
// the window closes on its button.
TEST_F(ItemMallPlay, TheItemMallSellsAnItemAndTheGameBarSpins)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    EnterWorld(std::move(options));
    if (const std::string missing = Missing({"CIMF_OpenMall2", "GetMerchantItemInfo"}); !missing.empty())
        GTEST_SKIP() << "Not there yet: the item mall's Lua functions (" << missing << ").";

    const std::ptrdiff_t typeRequests = Count(PG_DepartmentStore_CtoL_SellTypeRequest::kPGId);
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("slash"));
    // Every type is asked for as the mall loads them all: the packed list of arms too.
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_DepartmentStore_CtoL_SellTypeRequest::kPGId) > typeRequests &&
               CountLocked(PG_DepartmentStore_CtoL_ShopInfoRequest::kPGId) >= 3;
    })) << "the mall asks for its types and their goods"
        << Log();
    const auto open = WaitForScreen("itemmall", [](const ScreenDump& screen) {
        return MallPanel(screen) > 60000 && ColorAround(screen, IconX(), RowY(0), kPotionColor) > 60;
    });
    ASSERT_TRUE(open) << Log();
    EXPECT_GT(MallPanel(*open), 60000) << "the mall's panel";
    EXPECT_GT(ColorAround(*open, IconX(), RowY(0), kPotionColor), 60) << "the potions first in the shop";
    KeepPicture("itemmall");

    // Shift and a click on the potions say their link in the chat.
    EXPECT_TRUE(LinkSaid(0, id::kHealingPotion)) << "the shop's potions linked" << Log();

    // Buy: one request with the sale id, the five potions of one purchase and a place of the goods area.
    ASSERT_TRUE(display.Click(kLeft + kBuyX, kTop + RowY(0)));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.accountMoney < 1000;
    })) << "the purchase is paid"
        << Log();
    const std::vector<ByteBuffer> buys = Sent(PG_DepartmentStore_CtoL_BuyItem::kPGId);
    ASSERT_EQ(buys.size(), 1u);
    ASSERT_EQ(buys[0].size(), 48u);
    EXPECT_EQ(WordOf(buys[0], 4), 101);
    EXPECT_EQ(WordOf(buys[0], 8), 5);
    EXPECT_GE(WordOf(buys[0], 12), 0);
    EXPECT_LT(WordOf(buys[0], 12), 50);
    EXPECT_EQ(BodyItem(WordOf(buys[0], 12)).ObjID, id::kHealingPotion);

    // While the mall is open the web bag is asked for every few seconds: its one delivery comes, and then an empty
    // bag says nothing, so no warning shows.
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_DepartmentStore_CtoL_WebBagRequest::kPGId) >= 3;
    })) << "the web bag is polled"
        << Log();
    platform::SleepMs(500);
    const auto polled = Screen("itemmall-polled");
    KeepPicture("itemmall-polled");
    ASSERT_TRUE(polled);
    EXPECT_LT(WarningPixels(*polled), 10) << "an empty web bag shows no warning";

    // The second mall: its Goods filter lists the potions, and a gift of them goes by mail to Tam.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Click(kLeft + TabX(1), kTop + kTabY));
    platform::SleepMs(500);
    ASSERT_TRUE(display.Click(kLeft + TabX(0), kTop + kFilterY));
    const auto mall = WaitForScreen("itemmall-mall", [](const ScreenDump& screen) {
        return ColorAround(screen, IconX(), RowY(0), kPotionColor) > 60;
    });
    ASSERT_TRUE(mall) << Log();
    KeepPicture("itemmall-mall");
    EXPECT_TRUE(LinkSaid(0, id::kHealingPotion)) << "the second mall's potions linked" << Log();
    ASSERT_TRUE(display.Click(kLeft + kNameX, kTop + kNameY));
    platform::SleepMs(300);
    display.Type("Tam");
    platform::SleepMs(300);
    ASSERT_TRUE(display.Click(kLeft + kGiftX, kTop + RowY(0)));
    ASSERT_TRUE(Received(PG_DepartmentStore_CtoL_MailGift::kPGId)) << "the gift" << Log();
    const std::vector<ByteBuffer> gifts = Sent(PG_DepartmentStore_CtoL_MailGift::kPGId);
    ASSERT_EQ(gifts.size(), 1u);
    ASSERT_EQ(gifts[0].size(), 2160u);
    EXPECT_EQ(WordOf(gifts[0], 4), 101);
    EXPECT_EQ(WordOf(gifts[0], 8), 5) << "a gift of the five potions of one purchase";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gifts[0].data() + 48)), "Tam");

    // The game bar: its reels, and a spin that wins the pelt.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Click(kLeft + TabX(3), kTop + kTabY));
    const auto bar = WaitForScreen(
        "gamebar", [](const ScreenDump& screen) { return ColorAround(screen, ReelX(1), kReelY, kPeltColor) > 40; });
    ASSERT_TRUE(bar) << Log();
    EXPECT_GT(ColorAround(*bar, ReelX(1), kReelY, kPeltColor), 40) << "the pelt on its reel";
    ASSERT_TRUE(display.Click(kLeft + kSpinX, kTop + kSpinY));
    ASSERT_TRUE(Received(PG_DepartmentStore_CtoL_GameBarStart::kPGId)) << "the spin";
    ASSERT_TRUE(Received(PG_DepartmentStore_CtoL_GameBarStop::kPGId)) << "the reels stop once the prize was shown";
    KeepPicture("itemmall-gamebar");

    ASSERT_TRUE(display.Click(kLeft + kCloseX, kTop + kCloseY));
    const auto closed = WaitForScreen("closed", [](const ScreenDump& screen) { return MallPanel(screen) < 20000; });
    ASSERT_TRUE(closed);
    EXPECT_LT(MallPanel(*closed), 20000) << "the mall closes";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace
