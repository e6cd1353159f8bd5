#include "PlayThrough.h"

#include "game/packets/character/CultivatePetPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleCompanions.h"
#include "sample/interface/SampleUi.h"

#include <string>

namespace {

using namespace e2e;
namespace pet_id = sample::pet_id;

// Where the sample's world interface lays out the pet window, in the window: at the top left, its buttons in rows.
constexpr int kPetLeft = 16;
constexpr int kPetTop = 88;
constexpr int kPetWidth = 420;
constexpr int kPetHeight = 420;
constexpr int kSummonX = kPetLeft + 14 + 40;
constexpr int kReturnX = kPetLeft + 100 + 40;
constexpr int kActionsY = kPetTop + 190 + 12;
constexpr int kFoodX = kPetLeft + 14 + 18;
constexpr int kFoodY = kPetTop + 224 + 18;
constexpr int kFeedX = kPetLeft + 150 + 35;
constexpr int kFeedY = kPetTop + 228 + 12;
constexpr int kStateY = kPetTop + 154 + 6;
constexpr std::uint32_t kPanelColor = sample::interface::ui_colors::kPanel & 0xFFFFFF;
constexpr std::uint32_t kSystemTextColor = 0xFFFF00;
/// The casting bar while it fills, beside the pet window above the chat.
constexpr std::uint32_t kCastColor = 0xFFCC33;
constexpr int kCastLeft = 440;
constexpr int kCastRight = 512 + 124;
constexpr int kCastTop = 768 - 254 - 34;
constexpr int kCastBottom = 768 - 254;
// The phantom window at the top left, its tab under the minimap; the card book at the top left.
constexpr int kPhantomTabX = 1024 - 14 - 45;
constexpr int kPhantomTabY = 210 + 11;
constexpr int kWispSummonX = kPetLeft + 14 + 35;
constexpr int kWispSummonY = kPetTop + 110 + 48 + 11;
/// The biscuit's icon.
constexpr std::uint32_t kFoodColor = 0xE07828;

int PetPanel(const ScreenDump& screen)
{
    return CountIn(screen, kPetLeft, kPetTop, kPetLeft + kPetWidth, kPetTop + kPetHeight, kPanelColor, 12);
}

int CastBar(const ScreenDump& screen)
{
    return CountIn(screen, kCastLeft, kCastTop, kCastRight, kCastBottom, kCastColor, 40);
}

int SystemText(const ScreenDump& screen)
{
    return CountIn(screen, 24, 544, 448, 712, kSystemTextColor, 60);
}

/// The pet window on P, played with real keys and clicks against the sample's cubs.
class PetsPlay : public PlayThrough {
protected:
    /// The pet events that the client sent, in order.
    std::vector<ByteBuffer> Events() { return Sent(PG_CultivatePet_CtoL_PetEvent::kPGId); }

    CultivatePet Pet(std::size_t slot)
    {
        const std::lock_guard lock(serverLock);
        return zone->State().companions.pets[slot];
    }

    /// The bag place of the cub's biscuits, as the server gave them.
    std::int32_t FoodPlace()
    {
        const std::lock_guard lock(serverLock);
        const auto& body = zone->State().items.body;
        for (std::size_t slot = 0; slot < body.size(); ++slot)
            if (body[slot].ObjID == pet_id::kPetBiscuit)
                return static_cast<std::int32_t>(slot);
        return -1;
    }
};

TEST_F(PetsPlay, TheCubIsSummonedAfterItsCountDownAndFed)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.companions = true;
    EnterWorld(std::move(options));
    if (const std::string missing = Missing({"SummonPet", "FeedPet", "GetPetFeedItem"}); !missing.empty())
        GTEST_SKIP() << "Not there yet: the pet window's Lua functions (" << missing << ").";
    const std::int32_t food = FoodPlace();
    ASSERT_GE(food, 60) << "the biscuits are in the bag";

    // P opens the pet window with the first cub chosen.
    const auto opened = [](const ScreenDump& screen) { return PetPanel(screen) > 60000; };
    for (int attempt = 0; attempt < 3; ++attempt) {
        display.Key("p");
        const auto screen = WaitForScreen("pets", opened);
        if (screen && opened(*screen))
            break;
    }
    const auto shown = Screen("pets");
    ASSERT_TRUE(shown && opened(*shown)) << "the pet window" << Log();
    EXPECT_GT(TextAround(*shown, kPetLeft + 120, kPetTop + 76, 100, 8), 30) << "the cub's name and level";
    KeepPicture("pets");

    // Summon starts the five seconds' cast; a step forward cancels it, and nothing is asked of the server.
    ClickAt(kSummonX, kActionsY);
    const auto casting = WaitForScreen("pet-summoning", [](const ScreenDump& screen) { return CastBar(screen) > 200; });
    ASSERT_TRUE(casting && CastBar(*casting) > 200) << "the summon's count-down" << Log();
    Tap("w", 600);
    platform::SleepMs(6000);
    for (const ByteBuffer& event : Events())
        EXPECT_NE(WordOf(event, 12), 2) << "a cancelled summon is not sent";

    // Standing still, the count-down runs out and the summon goes out: pet 0, value 0, kind 2.
    ClickAt(kSummonX, kActionsY);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().companions.pets[0].State == 2;
    })) << "the summon reached the server"
        << Log();
    const std::vector<ByteBuffer> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (ByteBuffer{0x2E, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0, 0, 0}));
    const auto summoned =
        WaitForScreen("pet-summoned", [](const ScreenDump& screen) { return SystemText(screen) > 60; });
    ASSERT_TRUE(summoned);
    EXPECT_GT(SystemText(*summoned), 60) << "the summon's line in the chat";
    KeepPicture("pet-summoned");

    // A pet at the player's side is not fed: Return sends it home first.
    ASSERT_TRUE(ClickUntilServer(kReturnX, kActionsY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().companions.pets[0].State == 7;
                                 }))
        << "the cub went home";
    EXPECT_EQ(Events().back(), (ByteBuffer{0x2E, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x07, 0, 0, 0}));

    // A click on the food place chooses the bag's biscuits, which then show there; Feed gives the cub one.
    ClickAt(kFoodX, kFoodY);
    const auto chosen = WaitForScreen(
        "pet-food", [](const ScreenDump& screen) { return ColorAround(screen, kFoodX, kFoodY, kFoodColor) > 30; });
    ASSERT_TRUE(chosen && ColorAround(*chosen, kFoodX, kFoodY, kFoodColor) > 30) << "the biscuits chosen" << Log();
    const CultivatePet before = Pet(0);
    const int linesBefore = SystemText(*chosen);
    ASSERT_TRUE(ClickUntilServer(kFeedX, kFeedY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().companions.pets[0].State == 3;
                                 }))
        << "the cub fed" << Log();
    const ByteBuffer fed = Events().back();
    ASSERT_EQ(fed.size(), 16u);
    EXPECT_EQ(WordOf(fed, 0), PG_CultivatePet_CtoL_PetEvent::kPGId);
    EXPECT_EQ(WordOf(fed, 4), 0) << "the first pet";
    EXPECT_EQ(WordOf(fed, 8), food) << "the biscuits' bag place";
    EXPECT_EQ(WordOf(fed, 12), 3) << "feeding";
    EXPECT_EQ(BodyItem(static_cast<std::size_t>(food)).Count, 4) << "one biscuit eaten";
    EXPECT_GT(Pet(0).Hunger, before.Hunger);
    // The feeding's line comes to the chat, and the biscuits left show at the food place.
    const auto afterFeed = WaitForScreen(
        "pet-fed", [linesBefore](const ScreenDump& screen) { return SystemText(screen) > linesBefore + 60; });
    ASSERT_TRUE(afterFeed);
    EXPECT_GT(SystemText(*afterFeed), linesBefore + 60) << "the feeding's line in the chat";
    EXPECT_GT(ColorAround(*afterFeed, kFoodX, kFoodY, kFoodColor), 30) << "biscuits are left";
    EXPECT_GT(TextAround(*afterFeed, kPetLeft + 60, kStateY, 46, 8), 20) << "the cub's state line";
    KeepPicture("pet-fed");

    // P closes the window; the phantoms' tab opens theirs, where the wisp is summoned.
    display.Key("p");
    const auto closed = WaitForScreen("pets-closed", [](const ScreenDump& screen) { return PetPanel(screen) < 20000; });
    ASSERT_TRUE(closed && PetPanel(*closed) < 20000) << "the pet window closed";
    ClickAt(kPhantomTabX, kPhantomTabY);
    const auto phantoms = WaitForScreen("phantoms", [](const ScreenDump& screen) {
        return CountIn(screen, kPetLeft, kPetTop, kPetLeft + 330, kPetTop + 220, kPanelColor, 12) > 40000;
    });
    ASSERT_TRUE(phantoms &&
                CountIn(*phantoms, kPetLeft, kPetTop, kPetLeft + 330, kPetTop + 220, kPanelColor, 12) > 40000)
        << "the phantom window from its tab" << Log();
    ASSERT_TRUE(PressUntilHeard(kWispSummonX, kWispSummonY, PG_Other_CtoL_PhantomRequest::kPGId, 0)) << Log();
    const ByteBuffer summon = Sent(PG_Other_CtoL_PhantomRequest::kPGId)[0];
    ASSERT_EQ(summon.size(), 12u);
    EXPECT_EQ(WordOf(summon, 4), pet_id::kWisp);
    EXPECT_EQ(WordOf(summon, 8), 1) << "a summon";
    KeepPicture("phantoms");

    // The tab closes the window again, and Ctrl+K opens the books with the count of the cards collected.
    ClickAt(kPhantomTabX, kPhantomTabY);
    display.MoveMouse(kLeft + 512, kTop + 200);
    const auto hidden =
        WaitForScreen("phantoms-closed", [](const ScreenDump& screen) { return PetPanel(screen) < 20000; });
    ASSERT_TRUE(hidden && PetPanel(*hidden) < 20000) << "the phantom window closed";
    const auto books = [](const ScreenDump& screen) {
        return CountIn(screen, kPetLeft, kPetTop, kPetLeft + 420, kPetTop + 280, kPanelColor, 12) > 60000;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        display.Key("ctrl+k");
        const auto screen = WaitForScreen("books", books);
        if (screen && books(*screen))
            break;
    }
    const auto bookScreen = Screen("books");
    ASSERT_TRUE(bookScreen && books(*bookScreen)) << "the card and pet books" << Log();
    EXPECT_GT(TextAround(*bookScreen, kPetLeft + 14 + 60, kPetTop + 148 + 6, 60, 7), 20) << "the cards collected";
    KeepPicture("books");
}

} // namespace
