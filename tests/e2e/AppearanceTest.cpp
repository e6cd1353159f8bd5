#include "PlayThrough.h"
#include "ScreenText.h"

#include "sample/gamedata/SampleAppearance.h"

#include <cmath>
#include <string>

namespace {

using namespace e2e;

// Where the sample's world interface lays out the game menu and the appearance shop, in the window: each in the
// middle. The menu's Appearance button stands 160 below its top; the shop is 400 by 420.
constexpr int kMenuTop = 384 - 328 / 2;
constexpr int kMenuAppearanceY = kMenuTop + 160 + 15;
constexpr int kShopLeft = 512 - 400 / 2;
constexpr int kShopTop = 384 - 420 / 2;
/// The helmet's dye line, the red swatch and the dye's buy button.
constexpr int kDyeLeft = kShopLeft + 150;
constexpr int kDyeTop = kShopTop + 44;
constexpr int kRedX = kShopLeft + 150 + 28;
constexpr int kSwatchY = kShopTop + 68 + 12;
constexpr int kBuyLookX = kShopLeft + 150 + 60;
constexpr int kBuyLookY = kShopTop + 100 + 14;
/// The blue swatch, the button that turns the swatches to the trim, and the one that undoes the dye.
constexpr int kBlueX = kShopLeft + 210 + 28;
constexpr int kDyePartX = kShopLeft + 298 + 45;
constexpr int kDyePartY = kShopTop + 40 + 11;
constexpr int kUndoDyeX = kShopLeft + 278 + 55;
constexpr int kUndoDyeY = kShopTop + 100 + 14;
/// The button that leads to the horse's colours, and that window at the left, 400 by 320: its place for the horse,
/// the coat's colour and the first of the shop's colours beside it, Paint, and the line of the shop's answer.
constexpr int kHorseButtonX = kShopLeft + 16 + 60;
constexpr int kHorseButtonY = kShopTop + 80 + 14;
constexpr int kHorseLeft = 16;
constexpr int kHorseTop = 210;
constexpr int kHorseSlotX = kHorseLeft + 16 + 22;
constexpr int kHorseSlotY = kHorseTop + 44 + 22;
constexpr Box kCoatColor{kHorseLeft + 84, kHorseTop + 104, kHorseLeft + 102, kHorseTop + 122};
constexpr int kCoatRedX = kHorseLeft + 120 + 13;
constexpr int kCoatRedY = kHorseTop + 100 + 13;
constexpr int kPaintX = kHorseLeft + 16 + 55;
constexpr int kPaintY = kHorseTop + 268 + 13;
constexpr int kHorseStatusTop = kHorseTop + 296;
/// The horse's brown coat.
constexpr std::uint32_t kHorseCoat = 0x8B5A2B;
/// The pelvis, the eighth row of the body, its "-" button, and the shape's buy button.
constexpr int kPelvisRowY = kShopTop + 140 + 7 * 20;
constexpr int kPelvisLessX = kShopLeft + 200 + 12;
constexpr int kBuyShapeX = kShopLeft + 268 + 60;
constexpr int kBuyShapeY = kShopTop + 300 + 14;
constexpr int kCloseX = kShopLeft + 268 + 60;
constexpr int kCloseY = kShopTop + 340 + 14;
/// A bare part of the shop at its bottom left, below the body's rows and left of its buttons, over the ground.
constexpr int kBareX = kShopLeft + 30;
constexpr int kBareY = kShopTop + 410;
/// The line under the shop that tells of the shop's answer, in green.
constexpr int kStatusTop = kShopTop + 386;
constexpr std::uint32_t kStatusColor = 0x80FF80;
constexpr std::uint32_t kTitleColor = 0xFFD94D;
/// The Inspect button under the target's frame, and the inspect window below it with the name at its top and the
/// icons of the worn gear down its left.
constexpr int kInspectButtonX = 268 + 55;
constexpr int kInspectButtonY = 88 + 13;
constexpr int kInspectLeft = 268;
constexpr int kInspectTop = 124;

/// The body shop, at the right of the window, 460 by 440: its style buttons 90 apart, its swatches 30 apart, the
/// figure at its right, and the line that tells of the shop's answer.
constexpr int kBodyLeft = 556;
constexpr int kBodyTop = 212;
constexpr int kBodyHairY = kBodyTop + 64 + 12;
constexpr int kBodyFaceY = kBodyTop + 144 + 12;
constexpr int kBodyHairColorY = kBodyTop + 224 + 13;
constexpr int kBodySkinY = kBodyTop + 296 + 13;
constexpr int BodyStyleX(int index)
{
    return kBodyLeft + 16 + (index - 1) * 90 + 42;
}
constexpr int BodySwatchX(int index)
{
    return kBodyLeft + 16 + (index - 1) * 30 + 13;
}
constexpr int kBodyBuyX = kBodyLeft + 16 + 50;
constexpr int kBodyBuyY = kBodyTop + 388 + 12;
constexpr int kBodyCloseX = kBodyLeft + 304 + 70;
constexpr int kBodyCloseY = kBodyTop + 388 + 13;
constexpr Box kBodyFigure{kBodyLeft + 304, kBodyTop + 44, kBodyLeft + 444, kBodyTop + 244};
constexpr int kBodyStatusTop = kBodyTop + 412;
/// The streaks of the shop's second hair, and the paint of its second face.
constexpr std::uint32_t kStreakColor = 0xF2D27A;
constexpr std::uint32_t kFacePaintColor = 0x2A4FD0;
/// The shop's first hair colour, as the figures show it.
constexpr std::uint32_t kRedHairColor = 0xFF3020;

int StatusPixels(const ScreenDump& screen)
{
    return CountIn(screen, kShopLeft + 16, kStatusTop, kShopLeft + 300, kStatusTop + 20, kStatusColor, 50);
}

int RedDyePixels(const ScreenDump& screen)
{
    return CountIn(screen, kDyeLeft, kDyeTop, kShopLeft + 390, kDyeTop + 20, 0xFF0000, 60);
}

class AppearanceTest : public PlayThrough {
protected:
    /// Escape opens the game menu, and its Appearance button the shop, whose title shows.
    void OpenTheShop()
    {
        const auto shopShown = [](const ScreenDump& screen) {
            return CountIn(screen, 512 - 60, kShopTop + 8, 512 + 60, kShopTop + 34, kTitleColor, 40) > 30;
        };
        const std::uint32_t begun = platform::TickMs();
        WaitedScreen shop;
        do {
            ASSERT_TRUE(display.Key("Escape"));
            const auto menu = WaitForScreen("game menu", [](const ScreenDump& screen) {
                return ColorAround(screen, 512, kMenuAppearanceY, 0x3A5680) > 200;
            });
            if (!menu.has_value() || ColorAround(*menu, 512, kMenuAppearanceY, 0x3A5680) <= 200)
                continue;
            ClickAt(512, kMenuAppearanceY);
            shop = WaitForScreen("appearance shop", shopShown);
        } while ((!shop.has_value() || !shopShown(*shop)) && platform::TickMs() - begun < kStepMs);
        KeepPicture("appearance shop");
        ASSERT_TRUE(shop.has_value() && shopShown(*shop)) << Log();
    }

    /// Presses a button of the shop until the server has had one more packet of the id, then waits for the line
    /// that tells of the shop's answer.
    ByteBuffer BuyWith(int x, int y, int packetId)
    {
        const std::size_t before = CountOf(packetId);
        EXPECT_TRUE(PressUntilHeard(x, y, packetId, before)) << Log();
        const auto answered =
            WaitForScreen("answered", [](const ScreenDump& screen) { return StatusPixels(screen) > 20; });
        EXPECT_TRUE(answered.has_value() && StatusPixels(*answered) > 20) << "the shop tells of its answer";
        const std::vector<ByteBuffer> sent = Sent(packetId);
        return sent.empty() ? ByteBuffer() : sent.back();
    }
};

TEST_F(AppearanceTest, TheShopDyesTheHelmetReshapesTheBodyAndPaintsTheHorse)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.appearance = true;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    std::int32_t money = 0;
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zone) {
        money = zone.State().items.money;
        return money > 0;
    }));
    ASSERT_NO_FATAL_FAILURE(OpenTheShop());

    // A click on a bare part of the shop is the shop's: it sends no move and the player stays where it stands.
    EXPECT_TRUE(WaitForQuiet());
    const sample::ZoneUnit beforeClick = PlayerAsReported();
    const std::ptrdiff_t movesBefore = Count(24);
    display.Click(kLeft + kBareX, kTop + kBareY);
    EXPECT_TRUE(WaitForQuiet());
    EXPECT_EQ(Count(24), movesBefore) << "no move report after a click on the shop";
    const sample::ZoneUnit afterClick = PlayerAsReported();
    EXPECT_LT(std::hypot(afterClick.x - beforeClick.x, afterClick.z - beforeClick.z), 1.0f) << "the player stays";

    // The shop's first colour is red: the helmet's line takes it, and the dye is bought.
    const auto red = [](const ScreenDump& screen) { return RedDyePixels(screen) > 20; };
    ClickAt(kRedX, kSwatchY);
    auto dyed = WaitForScreen("red dye", red);
    if (!dyed.has_value() || !red(*dyed)) {
        ClickAt(kRedX, kSwatchY);
        dyed = WaitForScreen("red dye again", red);
    }
    KeepPicture("red dye");
    ASSERT_TRUE(dyed.has_value() && red(*dyed)) << "the helmet's line shows the red dye";
    // Undone, the line is the worn white again; red once more, and a blue trim.
    ClickAt(kUndoDyeX, kUndoDyeY);
    const auto undone = WaitForScreen("dye undone", [&](const ScreenDump& screen) { return !red(screen); });
    EXPECT_TRUE(undone.has_value() && !red(*undone)) << "the dye is undone";
    ClickAt(kRedX, kSwatchY);
    ASSERT_TRUE(ComesToShow("red dye once more", red));
    ClickAt(kDyePartX, kDyePartY);
    platform::SleepMs(300);
    ClickAt(kBlueX, kSwatchY);
    platform::SleepMs(300);
    const ByteBuffer look = BuyWith(kBuyLookX, kBuyLookY, 866);
    KeepPicture("dye bought");
    // The 116-byte record after the id, then the 64-byte second password: the helmet's entry changed its main
    // colour to ffff0000, written low byte first.
    ASSERT_EQ(look.size(), 184u);
    EXPECT_EQ(look[4], 1) << "the main colour of the first entry changed";
    EXPECT_EQ(WordOf(look, 8), static_cast<std::int32_t>(0xFFFF0000u));
    EXPECT_EQ(look[5], 1) << "the trim of the first entry changed";
    EXPECT_EQ(WordOf(look, 12), static_cast<std::int32_t>(sample::kShopColors[1].color));
    EXPECT_EQ(WordOf(look, 112), -1) << "the hair stays";
    EXPECT_EQ(WordOf(look, 116), -1) << "the face stays";
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zone) {
        return zone.State().appearance.looksBought == 1 && zone.State().items.money == money - 20;
    })) << "the dye costs twenty gold";

    // One step down of the pelvis is 90 percent; the shape goes in the wire's order, the pelvis fifth.
    ClickAt(kPelvisLessX, kPelvisRowY + 9);
    const ByteBuffer shape = BuyWith(kBuyShapeX, kBuyShapeY, 923);
    KeepPicture("shape bought");
    ASSERT_EQ(shape.size(), 20u);
    EXPECT_EQ(shape[8], 90) << "the pelvis";
    for (const std::size_t other : {4u, 5u, 6u, 7u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u})
        EXPECT_EQ(shape[other], 100) << other;
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zone) {
        return zone.State().items.money == money - 20 - 50;
    })) << "the shape costs fifty gold";

    // Closed, the shop no longer hides the player's figure in the world, whose helmet wears the red dye.
    constexpr Box kHelmet{440, 310, 590, 410};
    const auto redHelmet = [&](const ScreenDump& screen) {
        return CountIn(screen, kHelmet.left, kHelmet.top, kHelmet.right, kHelmet.bottom, 0xD02020, 45);
    };
    ClickAt(kCloseX, kCloseY);
    display.MoveMouse(kLeft + 900, kTop + 700);
    const auto worn = WaitForScreen("red helmet", [&](const ScreenDump& screen) { return redHelmet(screen) > 80; });
    KeepPicture("red helmet");
    EXPECT_TRUE(worn.has_value() && redHelmet(*worn) > 80) << "the figure's helmet in the world is red";

    // The shop's other button opens the horse's colours beside the bag. Its place refuses an empty hand.
    ASSERT_NO_FATAL_FAILURE(OpenTheShop());
    const auto horseShown = [](const ScreenDump& screen) {
        return CountIn(screen, kHorseLeft + 140, kHorseTop + 8, kHorseLeft + 260, kHorseTop + 34, kTitleColor, 40) > 30;
    };
    const auto opened = ClickUntilShown(kHorseButtonX, kHorseButtonY, "horse colours", horseShown);
    ASSERT_TRUE(opened && horseShown(*opened)) << Log();
    ClickAt(kHorseSlotX, kHorseSlotY);
    const auto refused =
        WaitForScreen("no horse held", [](const ScreenDump& screen) { return WarningPixels(screen) > 30; });
    KeepPicture("no horse held");
    EXPECT_TRUE(refused.has_value() && WarningPixels(*refused) > 30) << "only a horse goes there";

    // The horse, picked up from the bag, goes in its place, and its brown coat shows; the shop's red takes its place.
    const auto coat = [](const ScreenDump& screen, std::uint32_t color) {
        return CountIn(screen, kCoatColor.left, kCoatColor.top, kCoatColor.right, kCoatColor.bottom, color, 30);
    };
    std::size_t horsePlace = 0;
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zone) {
        horsePlace = zone.State().appearance.horsePlace;
        return horsePlace != 0;
    }));
    const int bagPlace = static_cast<int>(horsePlace - sample::ZoneItems::kBagFirst);
    ClickAt(PlaceX(bagPlace), PlaceY(bagPlace));
    platform::SleepMs(400);
    ClickAt(kHorseSlotX, kHorseSlotY);
    const auto placed =
        WaitForScreen("horse placed", [&](const ScreenDump& screen) { return coat(screen, kHorseCoat) > 200; });
    KeepPicture("horse placed");
    ASSERT_TRUE(placed.has_value() && coat(*placed, kHorseCoat) > 200) << "the horse's coat shows";
    ClickAt(kCoatRedX, kCoatRedY);
    const auto chosen =
        WaitForScreen("red coat", [&](const ScreenDump& screen) { return coat(screen, 0xFF0000) > 200; });
    EXPECT_TRUE(chosen.has_value() && coat(*chosen, 0xFF0000) > 200) << "the coat takes the red";

    // Painted, the coat is red, the other three colours as they were, for the horse's place in the bag.
    ASSERT_TRUE(PressUntilHeard(kPaintX, kPaintY, 895, 0)) << Log();
    const ByteBuffer paint = Sent(895).back();
    ASSERT_EQ(paint.size(), 88u);
    EXPECT_EQ(WordOf(paint, 4), static_cast<std::int32_t>(0xFFFF0000u)) << "the coat";
    EXPECT_EQ(WordOf(paint, 8), static_cast<std::int32_t>(0xFF302010u)) << "the mane as it was";
    EXPECT_EQ(WordOf(paint, 16), static_cast<std::int32_t>(0xFF808080u)) << "the hooves as they were";
    EXPECT_EQ(WordOf(paint, 84), static_cast<std::int32_t>(horsePlace));
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zone) {
        return zone.State().appearance.horsesPainted == 1 && zone.State().items.money == money - 20 - 50 - 40;
    })) << "the horse's colours cost forty gold";
    const auto painted = WaitForScreen("horse painted", [&](const ScreenDump& screen) {
        return CountIn(screen, kHorseLeft + 16, kHorseStatusTop, kHorseLeft + 300, kHorseStatusTop + 20, kStatusColor,
                       50) > 20 &&
               coat(screen, 0xFF0000) > 200;
    });
    KeepPicture("horse painted");
    EXPECT_TRUE(painted.Shown()) << "the shop's answer, and the painted coat";
    // Escape closes the windows in front, the bag and the horse's colours, one after the other.
    WaitedScreen closed;
    for (int press = 0; press < 2 && !(closed.has_value() && !horseShown(*closed)); ++press) {
        ASSERT_TRUE(display.Key("Escape"));
        closed = WaitForScreen(
            "horse colours closed", [&](const ScreenDump& screen) { return !horseShown(screen); }, 3000);
    }
    EXPECT_TRUE(closed.has_value() && !horseShown(*closed)) << "Escape closes the horse's colours";
}

TEST_F(AppearanceTest, TheBodyShopGivesANewHairFaceAndColours)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.appearance = true;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    std::int32_t money = 0;
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zone) {
        money = zone.State().items.money;
        return money > 0;
    }));

    // The full stop opens the body shop, whose title shows over the player's figure, the styles and the prices.
    const auto shopShown = [](const ScreenDump& screen) {
        return CountIn(screen, kBodyLeft + 170, kBodyTop + 8, kBodyLeft + 290, kBodyTop + 34, kTitleColor, 40) > 30;
    };
    ASSERT_TRUE(display.Key("period"));
    auto shop = WaitForScreen("body shop", shopShown);
    if (!shop.has_value() || !shopShown(*shop)) {
        ASSERT_TRUE(display.Key("period"));
        shop = WaitForScreen("body shop again", shopShown);
    }
    KeepPicture("body shop");
    ASSERT_TRUE(shop.has_value() && shopShown(*shop)) << Log();
    EXPECT_GT(TextAround(*shop, kBodyLeft + 150, kBodyTop + 356, 130, 8), 60) << "the line of prices";

    // Bought with nothing new, the shop refuses, and a warning says so.
    const std::size_t asked = CountOf(866);
    ASSERT_TRUE(PressUntilHeard(kBodyBuyX, kBodyBuyY, 866, asked)) << Log();
    const ByteBuffer nothing = Sent(866).back();
    ASSERT_EQ(nothing.size(), 184u);
    EXPECT_EQ(nothing[100], 0) << "no hair colour";
    EXPECT_EQ(WordOf(nothing, 112), -1) << "no hair style";
    const auto warned =
        WaitForScreen("nothing to buy", [](const ScreenDump& screen) { return WarningPixels(screen) > 30; });
    KeepPicture("nothing to buy");
    EXPECT_TRUE(warned.has_value() && WarningPixels(*warned) > 30) << "the shop's refusal is shown";

    // The second hair and face are tried on at once: streaks through the hair, paint under the eyes.
    const auto streaks = [](const ScreenDump& screen) {
        return CountIn(screen, kBodyFigure.left, kBodyFigure.top, kBodyFigure.right, kBodyFigure.bottom, kStreakColor,
                       40);
    };
    const int streaksBefore = streaks(*shop);
    ClickAt(BodyStyleX(2), kBodyHairY);
    const auto streaked =
        WaitForScreen("streaked hair", [&](const ScreenDump& screen) { return streaks(screen) > streaksBefore + 10; });
    KeepPicture("streaked hair");
    EXPECT_TRUE(streaked.has_value() && streaks(*streaked) > streaksBefore + 10)
        << "the figure's hair takes the streaks";
    ClickAt(BodyStyleX(2), kBodyFaceY);
    ClickAt(BodySwatchX(1), kBodyHairColorY);
    ClickAt(BodySwatchX(2), kBodySkinY);
    platform::SleepMs(500);
    KeepPicture("tried on");

    // Bought, the hair and the face are the shop's second, the hair red and the skin tanned, for ninety gold.
    ASSERT_TRUE(PressUntilHeard(kBodyBuyX, kBodyBuyY, 866, CountOf(866))) << Log();
    const ByteBuffer look = Sent(866).back();
    ASSERT_EQ(look.size(), 184u);
    EXPECT_EQ(look[100], 1) << "the hair colour changed";
    EXPECT_EQ(look[101], 1) << "the skin colour changed";
    EXPECT_EQ(WordOf(look, 104), static_cast<std::int32_t>(sample::kShopColors[4].color));
    EXPECT_EQ(WordOf(look, 108), static_cast<std::int32_t>(sample::kShopColors[9].color));
    EXPECT_EQ(WordOf(look, 112), sample::id::kStreakedHair);
    EXPECT_EQ(WordOf(look, 116), sample::id::kKeenFace);
    EXPECT_EQ(look[4], 0) << "no dye of gear";
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zone) {
        return zone.State().appearance.hairStyle == sample::id::kStreakedHair && zone.State().items.money == money - 90;
    })) << "the look costs its prices";
    // The shop's answer is told, and the figures in the shop and in the world, beside it, wear the red hair; the
    // one in the shop also the painted face.
    const auto answered = [](const ScreenDump& screen) {
        return CountIn(screen, kBodyLeft + 16, kBodyStatusTop, kBodyLeft + 300, kBodyStatusTop + 20, kStatusColor, 50) >
               20;
    };
    const auto red = [](const ScreenDump& screen, const Box& box) {
        return CountIn(screen, box.left, box.top, box.right, box.bottom, kRedHairColor, 40);
    };
    constexpr Box kFigure{440, 300, 552, 430};
    const auto bought = WaitForScreen("bought", [&](const ScreenDump& screen) {
        return answered(screen) && red(screen, kBodyFigure) > 60 && red(screen, kFigure) > 150 &&
               CountIn(screen, kBodyFigure.left, kBodyFigure.top, kBodyFigure.right, kBodyFigure.bottom,
                       kFacePaintColor, 40) > 3;
    });
    KeepPicture("bought");
    ASSERT_TRUE(bought.Shown());
    EXPECT_TRUE(answered(*bought)) << "the shop tells of its answer";
    EXPECT_GT(red(*bought, kBodyFigure), 60) << "the shop's figure has red hair";
    EXPECT_GT(red(*bought, kFigure), 150) << "the player's figure in the world has red hair";
    EXPECT_GT(
        CountIn(*bought, kBodyFigure.left, kBodyFigure.top, kBodyFigure.right, kBodyFigure.bottom, kFacePaintColor, 40),
        3)
        << "the shop's figure has the painted face";
    // The player's own hair colour is named by the shop's swatch that shows it.
    {
        const ScreenText text(folder.Path(std::string(sample::install::kFontFile)), 13, kLeft, kTop);
        ASSERT_TRUE(text.Ok());
        const std::vector<std::string> lines = {"yours: swatch 1", "yours: 100/19/13"};
        TextReading reading;
        for (int tries = 0; tries < 15 && !reading.ReadsFirst(); ++tries) {
            platform::SleepMs(200);
            if (const auto screen = Screen("hair-colour-line"))
                reading = text.Read(*screen, kBodyLeft + 116, kBodyTop + 202, kBodyLeft + 292, kBodyTop + 222, 0xBFBFBF,
                                    lines);
        }
        EXPECT_TRUE(reading.ReadsFirst()) << reading.Describe(lines);
    }

    // Escape closes the shop.
    ASSERT_TRUE(display.Key("Escape"));
    const auto closed = WaitForScreen("body shop closed", [&](const ScreenDump& screen) { return !shopShown(screen); });
    EXPECT_TRUE(closed.has_value() && !shopShown(*closed)) << "Escape closes the body shop";
}

TEST_F(AppearanceTest, TheTravellerIsInspectedWithItsNameAndGear)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.appearance = true;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    platform::SleepMs(1500);

    // The traveller stands ahead, a little to the right of the player, on this side of the wolf: a click on her
    // makes her the target, and the zone hears of the new target.
    const auto targetIsTraveller = [this] {
        const std::vector<ByteBuffer> targets = Sent(905);
        return !targets.empty() && WordOf(targets.back(), 4) == ZoneScript::kTravellerGItemId;
    };
    constexpr std::pair<int, int> kOnHer[] = {{645, 541}, {645, 520}, {645, 565}, {632, 541}, {658, 541}, {645, 500}};
    for (const auto& [x, y] : kOnHer) {
        if (targetIsTraveller())
            break;
        const std::size_t before = CountOf(905);
        ClickAt(x, y);
        const std::uint32_t clicked = platform::TickMs();
        while (CountOf(905) == before && platform::TickMs() - clicked < 2000)
            platform::SleepMs(100);
    }
    ASSERT_TRUE(targetIsTraveller()) << "a click on the traveller makes her the target";

    KeepPicture("the traveller targeted");

    // The button under the target's frame asks for the traveller's gear.
    ASSERT_TRUE(PressUntilHeard(kInspectButtonX, kInspectButtonY, 868, 0)) << Log();
    EXPECT_EQ(WordOf(Sent(868).front(), 4), ZoneScript::kTravellerGItemId);
    const auto shown = [](const ScreenDump& screen) {
        return CountIn(screen, kInspectLeft + 80, kInspectTop + 8, kInspectLeft + 220, kInspectTop + 34, kTitleColor,
                       40) > 30;
    };
    const auto window = WaitForScreen("inspect window", shown);
    KeepPicture("inspect window");
    ASSERT_TRUE(window.has_value() && shown(*window)) << "the window shows the traveller's name";
    // The robe and the staff: two rows of the window hold an icon, the third none.
    const auto iconPixels = [](const ScreenDump& screen, int row) {
        const int top = kInspectTop + 44 + 34 * row;
        // The panel's own colour, from an empty place of it.
        const std::uint32_t panel = screen.At(kLeft + kInspectLeft + 250, kTop + kInspectTop + 130) & 0xFFFFFF;
        return 900 - CountIn(screen, kInspectLeft + 20, top, kInspectLeft + 50, top + 30, panel, 12);
    };
    EXPECT_GT(iconPixels(*window, 0), 100) << "the clothes' icon";
    EXPECT_GT(iconPixels(*window, 1), 100) << "the staff's icon";
    EXPECT_LT(iconPixels(*window, 2), 50) << "nothing more is worn";

    // The pointer on the staff's row shows the staff's tooltip beside the window.
    const auto tooltipPanel = [](const ScreenDump& screen) {
        return CountIn(screen, kInspectLeft + 302, kInspectTop - 40, kInspectLeft + 600, kInspectTop + 260, kPanelColor,
                       12);
    };
    const int before = tooltipPanel(*window);
    Hover(kInspectLeft + 150, kInspectTop + 44 + 34 + 15);
    const auto tooltip = WaitForScreen("inspect tooltip",
                                       [&](const ScreenDump& screen) { return tooltipPanel(screen) > before + 3000; });
    KeepPicture("inspect tooltip");
    ASSERT_TRUE(tooltip.Shown());
    EXPECT_GT(tooltipPanel(*tooltip), before + 3000) << "the staff's tooltip";
}

} // namespace
