#include "PlayThrough.h"

#include "sample/gamedata/CraftingData.h"
#include "sample/interface/SampleUi.h"

#include <cstring>

namespace {

std::string FormatHex(std::int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

using namespace e2e;
namespace craft = sample::craft_id;

// Where the sample's world interface lays out the crafting window, in the window: its recipes in a column of rows 34
// apart, what the chosen one needs to their right, and the count and the buttons below that.
constexpr int kCraftLeft = 380;
constexpr int kCraftTop = 88;
constexpr int kCraftWidth = 400;
constexpr int kCraftHeight = 340;
constexpr int kFirstRecipeX = kCraftLeft + 14 + 86;
constexpr int kFirstRecipeY = kCraftTop + 62 + 16;
constexpr int kMoreX = kCraftLeft + 262 + 14;
constexpr int kMoreY = kCraftTop + 244 + 11;
constexpr int kCreateX = kCraftLeft + 196 + 37;
constexpr int kCreateY = kCraftTop + 276 + 12;
constexpr int kProductIconX = kCraftLeft + 196 + 18;
constexpr int kProductIconY = kCraftTop + 64 + 18;
constexpr std::uint32_t kIngotColor = 0xE08850;
// Below the recipes, the category shown and its arrow; under the materials, what the first one is and where it is.
constexpr int kCategoryNextX = kCraftLeft + 162 + 12;
constexpr int kCategoryNextY = kCraftTop + 270 + 11;
constexpr Box kCategory{kCraftLeft + 40, kCraftTop + 273, kCraftLeft + 160, kCraftTop + 291};
constexpr Box kMaterialNote{kCraftLeft + 196, kCraftTop + 228, kCraftLeft + 392, kCraftTop + 244};
constexpr std::uint32_t kGoldTextColor = 0xFFD94D;
constexpr std::uint32_t kNoteColor = 0xCCD6E6;
/// The words on the speak frame's rows, which are buttons.
constexpr std::uint32_t kButtonTextColor = 0xF8EBCB;
/// Where the player's figure ends on the right, as it stands at its arrival.
constexpr int kRightOfPlayer = 610;
/// The copper that shows in the vein's rocks.
constexpr std::uint32_t kVeinOreColor = 0xC07838;

int CraftPanel(const ScreenDump& screen)
{
    return CountIn(screen, kCraftLeft, kCraftTop, kCraftLeft + kCraftWidth, kCraftTop + kCraftHeight, kPanelColor, 12);
}

/// The crafting corner by the place of arrival, played with real keys and clicks.
class CraftPlay : public PlayThrough {
protected:
    void IntoTheWorld()
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        options.crafting = true;
        EnterWorld(std::move(options));
    }

    /// Where the copper of the vein shows on the ground right of the player and below the horizon, where neither the
    /// figures' hair nor the player's belt come; if it shows.
    static std::optional<Box> VeinOnScreen(const ScreenDump& screen)
    {
        std::optional<Box> box;
        for (int y = kChatTop; y < kActionBarTop; y += 2)
            for (int x = kRightOfPlayer; x < sample::install::kWindowWidth; x += 2) {
                if (!Near(screen.At(kLeft + x, kTop + y), kVeinOreColor, 24))
                    continue;
                Enclose(box, x, y);
            }
        return box;
    }

    std::int32_t Held(std::int32_t objectId)
    {
        const std::lock_guard lock(serverLock);
        std::int32_t count = 0;
        for (const ItemFieldStruct& item : zone->State().items.body)
            count += item.ObjID == objectId ? item.Count : 0;
        return count;
    }

    /// Clicks on a unit until the server has received one more packet of the id than before. The mouse rests on it
    /// first, so that the frames under it have found the unit before the click comes.
    bool ClickUnitUntilSent(int x, int y, int packetId)
    {
        const std::ptrdiff_t before = Count(packetId);
        display.MoveMouse(kLeft + x, kTop + y);
        platform::SleepMs(300);
        return ClickUntilServer(
            x, y, 1, [&](const sample::ScriptedServer&, const ZoneScript&) { return CountLocked(packetId) > before; });
    }
};

TEST_F(CraftPlay, OreIsMinedAndThreeIngotsAreCrafted)
{
    IntoTheWorld();

    // The crafting key opens the window at the blacksmith's recipes; the first makes ingots.
    // A click on the copper vein chooses it, and the next mines it: two more ore each time the bar has run, and the
    // player goes on mining until the crafting begins.
    const auto vein = WaitForScreen("vein", [](const ScreenDump& screen) { return VeinOnScreen(screen).has_value(); });
    ASSERT_TRUE(vein.has_value() && VeinOnScreen(*vein)) << "the vein stands in view";
    KeepPicture("craft-vein");
    const Box at = *VeinOnScreen(*vein);
    ASSERT_TRUE(ClickUnitUntilSent(at.CentreX(), (at.top + at.bottom) / 2, 1600)) << "the vein is asked for" << Log();
    EXPECT_EQ(WordOf(Sent(1600).back(), 4), ZoneScript::kFighterGItemId + 100);
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return std::ranges::any_of(zone->State().items.body, [](const ItemFieldStruct& item) {
            return item.ObjID == craft::kCopperOre && item.Count >= 6;
        });
    })) << "the vein gives its ore";

    KeepPicture("craft-arrived");
    display.MoveMouse(kLeft + 512, kTop + 200);
    display.Key("j");
    const auto open = WaitForScreen("craft", [](const ScreenDump& screen) { return CraftPanel(screen) > 40000; });
    ASSERT_TRUE(open.Shown());
    EXPECT_GT(CraftPanel(*open), 40000) << "the crafting window" << Log();
    display.Click(kLeft + kFirstRecipeX, kTop + kFirstRecipeY);
    const auto chosen = WaitForScreen("craft-chosen", [](const ScreenDump& screen) {
        return ColorAround(screen, kProductIconX, kProductIconY, kIngotColor) > 60;
    });
    ASSERT_TRUE(chosen.Shown());
    EXPECT_GT(ColorAround(*chosen, kProductIconX, kProductIconY, kIngotColor), 60) << "the ingot to make";
    KeepPicture("craft-chosen");

    // Three of them, each asked for when its bar has run.
    for (int more = 0; more < 2; ++more) {
        display.Click(kLeft + kMoreX, kTop + kMoreY);
        platform::SleepMs(300);
    }
    display.Click(kLeft + kCreateX, kTop + kCreateY);
    ASSERT_TRUE(Received(1300)) << "the first ingot is asked for" << Log();
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) { return CountLocked(1300) >= 3; }))
        << "three requests";
    for (const ByteBuffer& request : Sent(1300)) {
        EXPECT_EQ(request.size(), 8u);
        EXPECT_EQ(WordOf(request, 4), craft::kSmeltRecipe);
    }
    ASSERT_TRUE(WaitForServer(
        [&](const sample::ScriptedServer&, const ZoneScript&) { return zone->State().craft.crafted == 3; }));
    EXPECT_EQ(Held(craft::kCopperIngot), 3);
    platform::SleepMs(6000);
    EXPECT_EQ(Count(1300), 3) << "nothing after the third";
    KeepPicture("craft-made");
}

TEST_F(CraftPlay, ACategoryOfRecipesWhatItsMaterialIsAndLinksToTheChat)
{
    IntoTheWorld();
    display.MoveMouse(kLeft + 512, kTop + 200);
    display.Key("j");
    const auto open = WaitForScreen("craft", [](const ScreenDump& screen) {
        return CraftPanel(screen) > 40000 && CountIn(screen, kCategory.left, kCategory.top, kCategory.right,
                                                     kCategory.bottom, kGoldTextColor, 60) > 10;
    });
    ASSERT_TRUE(open.has_value() && CraftPanel(*open) > 40000) << "the crafting window" << Log();
    const int all =
        CountIn(*open, kCategory.left, kCategory.top, kCategory.right, kCategory.bottom, kGoldTextColor, 60);
    EXPECT_GT(all, 10) << "all recipes shown";

    // The arrow shows the recipes of the next category, the bars, where the ingots stand: a shorter name than "All
    // recipes".
    const auto bars = ClickUntilShown(kCategoryNextX, kCategoryNextY, "craft-bars", [all](const ScreenDump& screen) {
        const int now =
            CountIn(screen, kCategory.left, kCategory.top, kCategory.right, kCategory.bottom, kGoldTextColor, 60);
        return now > 10 && now < all - 30;
    });
    KeepPicture("craft-bars");
    ASSERT_TRUE(bars) << "the bars' category";
    EXPECT_GT(ColorAround(*bars, kCraftLeft + 14 + 16, kFirstRecipeY, kIngotColor), 30) << "the ingots among them";

    // The ingots' recipe: what its ore is, four in the bag and none in the bank.
    const auto chosen = ClickUntilShown(kFirstRecipeX, kFirstRecipeY, "craft-material", [](const ScreenDump& screen) {
        return ColorAround(screen, kProductIconX, kProductIconY, kIngotColor) > 60 &&
               CountIn(screen, kMaterialNote.left, kMaterialNote.top, kMaterialNote.right, kMaterialNote.bottom,
                       kNoteColor, 30) > 60;
    });
    ASSERT_TRUE(chosen) << "the recipe chosen, with its material's note" << Log();
    KeepPicture("craft-material");

    // Shift and a click on the product, then on the recipe, each open the chat's box with its link, which Return says.
    const auto said = [this](const std::string& link) {
        const std::lock_guard lock(serverLock);
        return std::ranges::any_of(zone->SaidLines(),
                                   [&](const std::string& line) { return line.find(link) != std::string::npos; });
    };
    const std::pair<std::pair<int, int>, std::string> links[] = {
        {{kProductIconX, kProductIconY}, FormatHex(craft::kCopperIngot)},
        {{kFirstRecipeX, kFirstRecipeY}, FormatHex(craft::kSmeltRecipe)}};
    for (const auto& [place, id] : links) {
        const std::string link = "|Hitem:" + id;
        for (int attempt = 0; attempt < 3 && !said(link); ++attempt) {
            display.MoveMouse(kLeft + place.first, kTop + place.second);
            platform::SleepMs(250);
            ASSERT_TRUE(display.KeyDown("Shift_L"));
            platform::SleepMs(150);
            display.Click(kLeft + place.first, kTop + place.second);
            platform::SleepMs(150);
            ASSERT_TRUE(display.KeyUp("Shift_L"));
            platform::SleepMs(500);
            KeepPicture("craft-link");
            display.Key("Return");
            WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                return std::ranges::any_of(zoneScript.SaidLines(), [&](const std::string& line) {
                    return line.find(link) != std::string::npos;
                });
            });
        }
        EXPECT_TRUE(said(link)) << "the link said: " << link << Log();
    }
}

// The recipe seller's list stands at the top left; its first row teaches the recipe it shows.
constexpr int kStoreLeft = 16;
constexpr int kStoreTop = 88;
constexpr int kFirstOfferX = kStoreLeft + 14 + 126;
constexpr int kFirstOfferY = kStoreTop + 40 + 18;

/// Panel pixels where the crafting window's second recipe row stands: few when a recipe is listed there.
int SecondRecipeRow(const ScreenDump& screen)
{
    const int top = kCraftTop + 62 + 34;
    return CountIn(screen, kCraftLeft + 14, top, kCraftLeft + 14 + 172, top + 32, kPanelColor, 12);
}

TEST_F(CraftPlay, TheSmithTeachesARecipeThatTheCraftingWindowThenLists)
{
    IntoTheWorld();

    // Before: the crafting window lists the one recipe the player knows.
    display.MoveMouse(kLeft + 512, kTop + 200);
    display.Key("j");
    const auto before =
        WaitForScreen("craft-one-recipe", [](const ScreenDump& screen) { return CraftPanel(screen) > 40000; });
    ASSERT_TRUE(before.Shown());
    const int emptyRow = SecondRecipeRow(*before);
    display.Key("j");
    ASSERT_TRUE(ComesToShow("craft-closed", [](const ScreenDump& screen) { return CraftPanel(screen) < 20000; }))
        << "J closes the craft window";

    // "recipes" by the smith lists what he teaches; a click on the first row learns it.
    SayUntilHeard("recipes");
    const auto store = WaitForScreen("recipe-store", [](const ScreenDump& screen) {
        return CountIn(screen, kStoreLeft, kStoreTop, kStoreLeft + 280, kStoreTop + 250, kPanelColor, 12) > 30000;
    });
    ASSERT_TRUE(store.Shown()) << "the recipe seller's list" << Log();
    KeepPicture("recipe-store");
    ASSERT_TRUE(
        ClickUntilServer(kFirstOfferX, kFirstOfferY, 1,
                         [&](const sample::ScriptedServer&, const ZoneScript&) { return CountLocked(1304) > 0; }))
        << "the recipe is asked for" << Log();
    const std::vector<ByteBuffer> learn = Sent(1304);
    ASSERT_EQ(learn.front().size(), 8u);
    EXPECT_EQ(WordOf(learn.front(), 4), craft::kForgeRecipe);

    // Learned, it shows in the crafting window below the first.
    display.MoveMouse(kLeft + 512, kTop + 200);
    display.Key("j");
    const auto after = WaitForScreen("craft-two-recipes", [emptyRow](const ScreenDump& screen) {
        return CraftPanel(screen) > 30000 && SecondRecipeRow(screen) < emptyRow / 2;
    });
    ASSERT_TRUE(after.Shown());
    EXPECT_LT(SecondRecipeRow(*after), emptyRow / 2) << "the learned recipe is listed" << Log();
    KeepPicture("craft-learned");
}

} // namespace

namespace {

// The rune exchanger's windows stand at the top left, the draw-rune window beside them.
constexpr int kRuneLeft = 16;
constexpr int kRuneTop = 88;
constexpr int kPlateX = kRuneLeft + 20 + 18;
constexpr int kPlateY = kRuneTop + 70 + 18;
constexpr int kExchangeX = kRuneLeft + 14 + 45;
constexpr int kExchangeY = kRuneTop + 260 - 44 - 12;
constexpr int kDrawLeft = 300;
constexpr int kFusionLeft = 740;
constexpr int kFusionTop = 60;

int PanelIn(const ScreenDump& screen, int left, int top, int width, int height)
{
    return CountIn(screen, left, top, left + width, top + height, kPanelColor, 12);
}

TEST_F(CraftPlay, TheRuneExchangerTakesThreePiecesAndTheRuneWindowsOpen)
{
    IntoTheWorld();

    // A right click on Isolde opens her speak frame, with her words and an option for each of her windows; the first
    // opens the plate with the bag beside it. The three scale mails go onto it from the bag's first page.
    constexpr int kSpeakToScriptNpc = 565;
    constexpr int kChoiceOption = 567;
    constexpr std::int32_t kIsolde = ZoneScript::kFighterGItemId + 103;
    ASSERT_TRUE(TalkTo(kIsolde, kSpeakToScriptNpc)) << "the talk with Isolde" << Log();
    EXPECT_EQ(WordOf(Sent(kSpeakToScriptNpc).back(), 4), kIsolde);
    const auto speaks = [](const ScreenDump& screen) {
        return CountIn(screen, 32, 128, 300, 208, kTextColor, 40) > 150 &&
               CountIn(screen, 30, SpeakRowY(1) - 10, 302, SpeakRowY(1) + 10, kButtonTextColor, 30) > 20 &&
               CountIn(screen, 30, SpeakRowY(2) - 10, 302, SpeakRowY(2) + 10, kButtonTextColor, 30) > 20;
    };
    ASSERT_TRUE(ComesToShow("isolde-speaks", speaks)) << "her words and her windows in the speak frame";
    KeepPicture("isolde-speaks");
    ASSERT_TRUE(PressUntilHeard(kSpeakRowX, SpeakRowY(1), kChoiceOption, CountOf(kChoiceOption)));
    const auto plate = WaitForScreen(
        "plate", [](const ScreenDump& screen) { return PanelIn(screen, kRuneLeft, kRuneTop, 210, 260) > 30000; });
    ASSERT_TRUE(plate.Shown());
    EXPECT_GT(PanelIn(*plate, kRuneLeft, kRuneTop, 210, 260), 30000) << "the exchange plate" << Log();
    // The meadow's own starting things come first in the bag, then the ore and the stones of clearing, then the
    // three mails.
    constexpr int kFirstMail = 10;
    for (int i = 0; i < 3; ++i) {
        const int place = kFirstMail + i;
        display.Click(kLeft + kBagLeft + 14 + place % 6 * 40 + 18, kTop + kBagTop + 64 + place / 6 * 40 + 18);
        platform::SleepMs(400);
        display.Click(kLeft + kPlateX + i * 56, kTop + kPlateY);
        platform::SleepMs(400);
    }
    KeepPicture("rune-plate");
    const std::int32_t money = [this] {
        const std::lock_guard lock(serverLock);
        return zone->State().items.money;
    }();
    ASSERT_TRUE(ClickUntilServer(kExchangeX, kExchangeY, 1, [&](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(765) > 0;
    })) << "the exchange is asked for";
    const std::vector<ByteBuffer> exchange = Sent(765);
    ASSERT_EQ(exchange.front().size(), 32u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WordOf(exchange.front(), 8 + 4 * static_cast<std::size_t>(i)), 60 + kFirstMail + i)
            << "bag position " << i;
    EXPECT_EQ(WordOf(exchange.front(), 20), -1);
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return std::ranges::none_of(zone->State().items.body,
                                    [](const ItemFieldStruct& item) { return item.ObjID == craft::kScaleMail; });
    })) << "the mails are exchanged";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().items.money, money - 3 * 14000) << "the plate's cost is paid";
    }

    // "fusion" opens the fusion-stone trade; Shift+J the draw-rune window.
    SayUntilHeard("fusion");
    const auto fusion = WaitForScreen(
        "fusion", [](const ScreenDump& screen) { return PanelIn(screen, kFusionLeft, kFusionTop, 260, 290) > 30000; });
    ASSERT_TRUE(fusion.Shown());
    EXPECT_GT(PanelIn(*fusion, kFusionLeft, kFusionTop, 260, 290), 30000) << "the fusion-stone trade";
    KeepPicture("rune-fusion");
    display.MoveMouse(kLeft + 512, kTop + 200);
    display.Key("shift+j");
    const auto draw = WaitForScreen(
        "draw", [](const ScreenDump& screen) { return PanelIn(screen, kDrawLeft, kRuneTop, 280, 280) > 40000; });
    ASSERT_TRUE(draw.Shown());
    EXPECT_GT(PanelIn(*draw, kDrawLeft, kRuneTop, 280, 280), 40000) << "the draw-rune window";
    KeepPicture("rune-draw");
}

} // namespace
