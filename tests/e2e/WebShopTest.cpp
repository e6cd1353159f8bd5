#include "PlayThrough.h"

#include "game/packets/commerce/DepartmentStorePackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/WebShopService.h"
#include "util/Format.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace e2e;
namespace id = sample::id;

// The item mall as the sample's world interface lays it out, and its buttons of the web pages.
constexpr int kMallLeft = 372;
constexpr int kMallTop = 60;
constexpr int kWebShopX = kMallLeft + 14 + 50;
constexpr int kTopupX = kMallLeft + 326 + 50;
constexpr int kWebButtonsY = kMallTop + 334 + 11;
constexpr std::uint32_t kButtonText = 0xFFF2D1;
/// The request of a web session, which the client sends before a web page opens.
constexpr int kSessionRequest = 4200;
constexpr int kBalanceLeft = kMallLeft + 440 - 14 - 160;
constexpr int kBalanceTop = kMallTop + 12;

// The web frame: its page below the title bar, and the parts of the sample's shop page on it.
constexpr int kPageLeft = 104 + 4;
constexpr int kPageTop = 34 + 36;
constexpr int kPageWidth = 808;
constexpr int kPageHeight = 660;
constexpr std::uint32_t kPageColor = 0x1B2030;
constexpr std::uint32_t kStatusColor = 0x60E060;
constexpr std::uint32_t kStoneColor = 0x6C8CC8;
constexpr std::uint32_t kTalismanColor = 0xE0B040;
constexpr int kSearchX = kPageLeft + 24 + 150;
constexpr int kToolsY = kPageTop + 68 + 14;
constexpr int kKindX = kPageLeft + 24 + 330 + 90;
/// The window's words behind the page, which show while it has none.
constexpr int kNoticeY = 34 + 330 + 9;
constexpr std::uint32_t kNoticeColor = 0xCCD6E6;
constexpr int kKindLeft = kPageLeft + 24 + 330;
constexpr int kKindBottom = kPageTop + 68 + 32;

/// The middle of a row's picture and of its Buy button, counted from 0.
constexpr int PictureX()
{
    return kPageLeft + 24 + 8 + 24;
}
constexpr int RowY(int row)
{
    return kPageTop + 112 + row * 72 + 32;
}
constexpr int BuyX()
{
    return kPageLeft + 24 + 640 + 52;
}

/// How many pixels of a colour fill a row's picture.
int PictureOf(const ScreenDump& screen, int row, std::uint32_t rgb)
{
    return CountIn(screen, PictureX() - 20, RowY(row) - 20, PictureX() + 20, RowY(row) + 20, rgb, 30);
}

bool PageShown(const ScreenDump& screen)
{
    return CountIn(screen, kPageLeft, kPageTop, kPageLeft + kPageWidth, kPageTop + kPageHeight, kPageColor, 6) > 200000;
}

/// The pixels that differ between two screens in a part of the window.
int Changed(const ScreenDump& before, const ScreenDump& after, int left, int top, int right, int bottom)
{
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            changed += before.At(kLeft + x, kTop + y) != after.At(kLeft + x, kTop + y) ? 1 : 0;
    return changed;
}

class WebShopPlay : public PlayThrough {
protected:
    WebShopPlay()
    {
        bootSettings = shop->BootSettings();
        alsoServe = [this, shop = shop] { shop->Poll(*zone); };
    }

    void TearDown() override
    {
        PlayThrough::TearDown();
        if (HasFailure())
            std::fprintf(stderr, "%s\n", folder.ReadText("DebugLog.txt").c_str());
    }

    std::int32_t Runestones()
    {
        const std::lock_guard lock(serverLock);
        return zone->State().items.accountMoney;
    }

    /// How many places of the bag hold the object; the caller holds the server's lock.
    static std::ptrdiff_t PlacesOf(const ZoneScript& zoneScript, std::int32_t objectId)
    {
        return std::ranges::count_if(zoneScript.State().items.body,
                                     [objectId](const ItemFieldStruct& item) { return item.ObjID == objectId; });
    }

    std::vector<std::string> ShopRequests()
    {
        const std::lock_guard lock(serverLock);
        return shop->Requests();
    }

    /// The renderer programs that the client started, by their process ids.
    std::vector<int> Renderers() const
    {
        std::vector<int> found;
        const std::filesystem::path program = std::filesystem::path(folder.Path("thirdparty/wbp.exe"));
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::error_code error;
            const auto exe = std::filesystem::read_symlink(entry.path() / "exe", error);
            if (!error && std::filesystem::equivalent(exe, program, error) && !error)
                found.push_back(std::stoi(entry.path().filename().string()));
        }
        return found;
    }

    void OpenMall()
    {
        display.MoveMouse(kLeft + 512, kTop + 200);
        ASSERT_TRUE(display.Key("slash"));
        const auto open = WaitForScreen("mall", [](const ScreenDump& screen) {
            return CountIn(screen, kWebShopX - 40, kWebButtonsY - 8, kWebShopX + 40, kWebButtonsY + 8, kButtonText,
                           40) > 20 &&
                   ColorAround(screen, kMallLeft + 14 + 19, kMallTop + 92 + 19, kPotionColor) > 60;
        });
        ASSERT_TRUE(open.Shown()) << "the mall with its web shop's button" << Log();
        KeepPicture("webshop-mall");
    }

    /// The web shop from the mall's button, until its page shows with the potions first.
    WaitedScreen OpenWebShop(const char* name)
    {
        const std::ptrdiff_t asked = Count(kSessionRequest);
        if (!ClickUntilServer(kWebShopX, kWebButtonsY, 1, [&](const sample::ScriptedServer&, const ZoneScript&) {
                return CountLocked(kSessionRequest) > asked;
            }))
            return {};
        display.MoveMouse(kLeft + kPageLeft + 400, kTop + kPageTop + 30);
        return WaitForScreen(name, [](const ScreenDump& screen) {
            return PageShown(screen) && PictureOf(screen, 0, kPotionColor) > 900;
        });
    }

    /// The mouse on an item's row shows the item's tooltip over the page; off the rows it goes.
    bool ShowsTooltipOf(int row, const char* name)
    {
        Hover(kPageLeft + 300, RowY(row));
        display.MoveMouse(kLeft + kPageLeft + 300, kTop + kPageTop + 30);
        platform::SleepMs(800);
        const auto noTooltip = Screen("webshop-notooltip");
        if (!noTooltip)
            return false;
        Hover(kPageLeft + 300, RowY(row));
        const bool shown = ComesToShow(name, [&](const ScreenDump& screen) {
            return Changed(*noTooltip, screen, kPageLeft + 200, kPageTop + 150, kPageLeft + 700, kPageTop + 500) > 3000;
        });
        KeepPicture(name);
        return shown;
    }

    /// The drop-down opens below the page's list of kinds, its four choices 22 apart.
    static constexpr int ChoiceY(int choice) { return kKindBottom + 6 + choice * 22 + 11; }

    /// A click on the page's list of kinds opens it as the game's own drop-down over the page.
    bool OpensKinds(const char* name)
    {
        display.Click(kLeft + kKindX, kTop + kToolsY);
        const bool listed = ComesToShow(name, [](const ScreenDump& screen) {
            return CountIn(screen, kKindLeft + 10, ChoiceY(0) - 8, kKindLeft + 180, ChoiceY(3) + 8, kButtonText, 40) >
                   80;
        });
        KeepPicture(name);
        return listed;
    }

    const std::shared_ptr<sample::WebShopService> shop = std::make_shared<sample::WebShopService>();
};

// The item mall's web shop opens in the game: its loading page first and then the shop, whose goods are bought with
// a click on the page and come into the bag; the page's search box and its list of kinds filter the goods, the list
// opening as the game's own drop-down; the mouse on an item shows its tooltip, before a purchase and on the page that
// it comes back to; the top-up page adds runestones to the mall's; Escape closes the window; and a renderer that is
// killed leaves the client playing and the next page comes up.
TEST_F(WebShopPlay, ThePlayerBuysOnTheWebShopInsideTheGame)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    EnterWorld(std::move(options));
    OpenMall();

    // The page is asked for with the player's web session, after the loading page.
    const auto page = OpenWebShop("webshop");
    KeepPicture("webshop");
    ASSERT_TRUE(page.has_value() && PageShown(*page))
        << "the shop's page in the frame, after " << Count(kSessionRequest) << " session requests and "
        << ShopRequests().size() << " page requests\n"
        << Log();
    EXPECT_GT(PictureOf(*page, 0, kPotionColor), 900) << "the potions' picture first";
    EXPECT_GT(PictureOf(*page, 1, kPeltColor), 900) << "the pelts' second";
    EXPECT_GT(PictureOf(*page, 3, kSwordColor), 900) << "the sword's fourth";
    const std::vector<ByteBuffer> sessions = Sent(kSessionRequest);
    ASSERT_FALSE(sessions.empty());
    EXPECT_EQ(WordOf(sessions.back(), 4), 2) << "the web shop's session type";
    {
        const std::vector<std::string> requests = ShopRequests();
        const auto loading = std::ranges::find(requests, "GET /loading HTTP/1.1");
        const auto shopPage =
            std::ranges::find_if(requests, [](const std::string& line) { return line.starts_with("GET /shop?role="); });
        EXPECT_TRUE(loading != requests.end() && shopPage != requests.end() && loading < shopPage)
            << "the loading page before the shop";
    }

    // The mouse on the talisman's row shows its tooltip over the page; off the rows it goes.
    EXPECT_TRUE(ShowsTooltipOf(4, "webshop-tooltip")) << "the talisman's tooltip" << Log();

    // A word typed into the page's search box leaves only what it names.
    ASSERT_TRUE(display.Click(kLeft + kSearchX, kTop + kToolsY));
    platform::SleepMs(800);
    display.Type("pelt");
    const auto found = WaitForScreen("webshop-search", [](const ScreenDump& screen) {
        return PictureOf(screen, 0, kPeltColor) > 900 && PictureOf(screen, 1, kStoneColor) < 50 &&
               PictureOf(screen, 0, kPotionColor) < 50;
    });
    KeepPicture("webshop-search");
    ASSERT_TRUE(found.has_value() && PictureOf(*found, 0, kPeltColor) > 900 && PictureOf(*found, 1, kStoneColor) < 50)
        << "only the pelts" << Log();
    for (int i = 0; i < 4; ++i)
        display.Key("BackSpace");
    const auto all =
        WaitForScreen("webshop-all", [](const ScreenDump& screen) { return PictureOf(screen, 0, kPotionColor) > 900; });
    KeepPicture("webshop-all");
    ASSERT_TRUE(all.has_value() && PictureOf(*all, 0, kPotionColor) > 900)
        << "Backspace empties the box again" << Log();

    // The list of kinds opens as the game's own drop-down over the page; its choice reaches the page.
    ASSERT_TRUE(OpensKinds("webshop-dropdown")) << "the drop-down of the four kinds" << Log();
    // The fourth choice: the arms.
    display.Click(kLeft + kKindLeft + 100, kTop + ChoiceY(3));
    const auto arms = WaitForScreen("webshop-arms", [](const ScreenDump& screen) {
        return PictureOf(screen, 0, kSwordColor) > 900 && PictureOf(screen, 1, kTalismanColor) > 900 &&
               PictureOf(screen, 2, kStoneColor) < 50;
    });
    KeepPicture("webshop-arms");
    ASSERT_TRUE(arms.has_value() && PictureOf(*arms, 0, kSwordColor) > 900) << "the arms alone" << Log();

    // Buy on the sword's row, the first of the arms: paid on the web, and the web bag's polling brings it into the
    // bag.
    const std::int32_t before = Runestones();
    const std::ptrdiff_t swords = [&] {
        const std::lock_guard lock(serverLock);
        return PlacesOf(*zone, id::kShortSword);
    }();
    ASSERT_TRUE(display.Click(kLeft + BuyX(), kTop + RowY(0)));
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.accountMoney == before - 120;
    })) << "the sword is paid"
        << Log();
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return PlacesOf(zoneScript, id::kShortSword) > swords;
    })) << "the sword comes into the bag"
        << Log();
    const auto bought = WaitForScreen("webshop-bought", [](const ScreenDump& screen) {
        return CountIn(screen, kPageLeft + 24, kPageTop + 600, kPageLeft + 784, kPageTop + 636, kStatusColor, 30) > 200;
    });
    KeepPicture("webshop-bought");
    EXPECT_TRUE(bought.has_value() && PageShown(*bought)) << "the page says that it was bought";

    // The page that the purchase came back to still shows an item's tooltip, and its list still opens as the game's
    // drop-down, whose choice reaches the page: the third, the materials.
    EXPECT_TRUE(ShowsTooltipOf(4, "webshop-tooltip-bought")) << "the talisman's tooltip after the purchase" << Log();
    ASSERT_TRUE(OpensKinds("webshop-dropdown-bought")) << "the drop-down after the purchase" << Log();
    display.Click(kLeft + kKindLeft + 100, kTop + ChoiceY(2));
    const auto materials = WaitForScreen("webshop-materials", [](const ScreenDump& screen) {
        return PictureOf(screen, 0, kPeltColor) > 900 && PictureOf(screen, 1, kStoneColor) > 900 &&
               PictureOf(screen, 2, kSwordColor) < 50;
    });
    KeepPicture("webshop-materials");
    ASSERT_TRUE(materials.has_value() && PictureOf(*materials, 0, kPeltColor) > 900 &&
                PictureOf(*materials, 2, kSwordColor) < 50)
        << "the materials alone after the purchase" << Log();

    // Escape closes the frame, and the mall is there again.
    display.MoveMouse(kLeft + 512, kTop + 20);
    platform::SleepMs(300);
    display.Key("Escape");
    const auto closed = WaitForScreen("webshop-closed", [](const ScreenDump& screen) { return !PageShown(screen); });
    ASSERT_TRUE(closed.has_value() && !PageShown(*closed)) << "Escape closes the web frame" << Log();

    // The top-up page adds runestones, and the mall shows them.
    const auto balance = Screen("webshop-balance");
    ASSERT_TRUE(balance);
    const std::int32_t beforeTopup = Runestones();
    display.Click(kLeft + kTopupX, kTop + kWebButtonsY);
    const auto topup = WaitForScreen("webshop-topup", [](const ScreenDump& screen) {
        return PageShown(screen) && PictureOf(screen, 0, kPotionColor) < 50;
    });
    KeepPicture("webshop-topup");
    ASSERT_TRUE(topup.has_value() && PageShown(*topup)) << "the top-up page" << Log();
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer& server, const ZoneScript&) {
        return std::ranges::any_of(server.GamePackets(), [](const sample::GamePacket& packet) {
            return packet.Id() == kSessionRequest && WordOf(packet.bytes, 4) == 1;
        });
    })) << "the top-up page's session";
    ASSERT_TRUE(ClickUntilServer(kPageLeft + 24 + 100, kPageTop + 140 + 28, 1,
                                 [&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.accountMoney == beforeTopup + 100;
                                 }))
        << "a hundred runestones added" << Log();
    display.MoveMouse(kLeft + 512, kTop + 20);
    display.Key("Escape");
    const auto raised = WaitForScreen("webshop-raised", [&](const ScreenDump& screen) {
        return !PageShown(screen) &&
               Changed(*balance, screen, kBalanceLeft, kBalanceTop, kBalanceLeft + 160, kBalanceTop + 14) > 10;
    });
    KeepPicture("webshop-raised");
    EXPECT_TRUE(raised.has_value() &&
                Changed(*balance, *raised, kBalanceLeft, kBalanceTop, kBalanceLeft + 160, kBalanceTop + 14) > 10)
        << "the mall's runestones change";

    // The renderer is killed while the page is open: the client plays on, and the window says that the page is
    // not available.
    ASSERT_TRUE(OpenWebShop("webshop-again").Shown()) << Log();
    const std::vector<int> renderers = Renderers();
    ASSERT_EQ(renderers.size(), 1u) << "one renderer";
    ASSERT_EQ(kill(renderers[0], SIGKILL), 0);
    const auto lost = WaitForScreen("webshop-lost", [](const ScreenDump& screen) {
        return !PageShown(screen) &&
               CountIn(screen, kPageLeft + 200, kNoticeY - 10, kPageLeft + 600, kNoticeY + 10, kNoticeColor, 40) > 100;
    });
    KeepPicture("webshop-lost");
    EXPECT_TRUE(lost.has_value() &&
                CountIn(*lost, kPageLeft + 200, kNoticeY - 10, kPageLeft + 600, kNoticeY + 10, kNoticeColor, 40) > 100)
        << "the page is not available" << Log();
    ASSERT_TRUE(platform::IsProcessRunning(*process)) << "the client goes on" << Log();
    const std::ptrdiff_t polls = Count(PG_DepartmentStore_CtoL_WebBagRequest::kPGId);
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_DepartmentStore_CtoL_WebBagRequest::kPGId) > polls;
    })) << "the client still asks for the web bag";

    // Escape closes the window that says so, and the mall is there again; the shop opened from it once more comes
    // up in a new renderer, at the size the page has now.
    display.MoveMouse(kLeft + 512, kTop + 20);
    platform::SleepMs(300);
    display.Key("Escape");
    const auto mallAgain = WaitForScreen("webshop-lost-closed", [](const ScreenDump& screen) {
        return ColorAround(screen, kMallLeft + 14 + 19, kMallTop + 92 + 19, kPotionColor) > 60;
    });
    ASSERT_TRUE(mallAgain.has_value() &&
                ColorAround(*mallAgain, kMallLeft + 14 + 19, kMallTop + 92 + 19, kPotionColor) > 60)
        << "Escape closes the window that says the page is not available" << Log();
    const auto restarted = OpenWebShop("webshop-restarted");
    KeepPicture("webshop-restarted");
    ASSERT_TRUE(restarted.has_value() && PageShown(*restarted)) << "the next page in a new renderer" << Log();
    EXPECT_GT(PictureOf(*restarted, 1, kPeltColor), 900) << "the pelts' picture on the new page";
    const std::vector<int> newRenderers = Renderers();
    ASSERT_EQ(newRenderers.size(), 1u) << "one new renderer";
    EXPECT_NE(newRenderers[0], renderers[0]) << "the killed renderer is not the one that shows the page";
}

// With the realm's web frame turned off (tag 676), the web shop goes to the desktop's browser: it is handed the
// shop's address with the player's session, which the shop takes, and the web bag is asked for also after the mall
// has closed, so that what is bought there comes into the bag.
TEST_F(WebShopPlay, WithoutTheWebFrameTheWebShopOpensInTheDesktopsBrowser)
{
    disabledTags = "676\n1000\n";
    // The desktop's handler of web addresses, which notes what it was given.
    const std::string handlers = folder.Path("handlers");
    platform::CreateFolders(handlers);
    const std::string opened = folder.Path("opened.txt");
    const std::string handler =
        folder.Write("handlers/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
    ASSERT_EQ(chmod(handler.c_str(), 0755), 0);
    const char* path = std::getenv("PATH");
    setenv("PATH", (handlers + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    EnterWorld(std::move(options));
    OpenMall();

    const std::ptrdiff_t asked = Count(kSessionRequest);
    ASSERT_TRUE(ClickUntilServer(kWebShopX, kWebButtonsY, 1, [&](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(kSessionRequest) > asked;
    })) << Log();
    std::string address;
    for (std::uint32_t waited = 0; waited < kStepMs && address.empty(); waited += 100) {
        platform::SleepMs(100);
        const std::string text = folder.ReadText("opened.txt");
        address = text.substr(0, text.find('\n'));
    }
    ASSERT_FALSE(address.empty()) << "the desktop's browser is given the shop" << Log();
    const std::string origin = shop->Origin();
    ASSERT_TRUE(address.starts_with(origin + "/shop?role=")) << address;
    {
        const std::lock_guard lock(serverLock);
        EXPECT_NE(address.find(FormatText("&type=2&session=%d&", zone->State().trade.webSessions.at(2))),
                  std::string::npos)
            << address;
        EXPECT_EQ(sample::WebShopService::Answer(*zone, "GET", address.substr(origin.size()), "").status, 200)
            << "the shop takes the address's session";
    }
    const auto screen = Screen("webshop-outside");
    ASSERT_TRUE(screen);
    EXPECT_FALSE(PageShown(*screen)) << "no page in the game";

    // The mall closes, and the web bag is still asked for.
    display.MoveMouse(kLeft + 512, kTop + 20);
    display.Key("Escape");
    platform::SleepMs(1000);
    const std::ptrdiff_t polls = Count(PG_DepartmentStore_CtoL_WebBagRequest::kPGId);
    EXPECT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_DepartmentStore_CtoL_WebBagRequest::kPGId) >= polls + 2;
    })) << "the web bag is polled while the shop is in the browser";
}

} // namespace
