#include "PlayThrough.h"

#include "game/packets/character/CultivatePetPackets.h"
#include "game/packets/items/ItemPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleCompanions.h"
#include "sample/interface/SampleUi.h"
#include "sample/server/ZoneItemWire.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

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
constexpr std::uint32_t kButtonTextColor = 0xF2E6C6;
/// The casting bar while it fills, beside the pet window above the chat.
constexpr std::uint32_t kCastColor = 0xFFCC33;
constexpr int kCastLeft = 440;
constexpr int kCastRight = 512 + 124;
constexpr int kCastTop = 768 - 254 - 34;
constexpr int kCastBottom = 768 - 254;
// The phantom window at the top left, its tab under the minimap; the card book at the top left.
constexpr int kPhantomTabX = 1024 - 104 - 45;
constexpr int kPhantomTabY = 206 + 11;
/// The phantom window's Close button, at its top right.
constexpr int kPhantomCloseX = kPetLeft + 540 - 6 - 11;
constexpr int kPhantomCloseY = kPetTop + 6 + 11;
constexpr int kWispSummonX = kPetLeft + 14 + 35;
constexpr int kWispSummonY = kPetTop + 110 + 48 + 11;
// The name box, the rows of the skills and of the digging, Merge, and the second pet's place.
constexpr int kNewNameX = kPetLeft + 228 + 55;
constexpr int kNewNameY = kPetTop + 228 + 12;
constexpr int kLearnX = kPetLeft + 336 + 35;
constexpr int kSkill1Y = kPetTop + 270 + 12;
constexpr int kDigX = kPetLeft + 176 + 35;
constexpr int kTakeX = kPetLeft + 328 + 39;
constexpr int kCraftY = kPetTop + 330 + 12;
constexpr int kMergeX = kPetLeft + 328 + 39;
constexpr int kMergeY = kPetTop + 362 + 12;
constexpr int kPet2X = kPetLeft + 80 + 31;
constexpr int kPetsY = kPetTop + 36 + 12;
constexpr int kShadeLevelX = kPetLeft + 90 + 30;
constexpr int kShadeLevelY = kPetTop + 88 + 11;
/// The biscuit's icon.
constexpr std::uint32_t kFoodColor = 0xE07828;

/// How many pixels of a box of the window differ between two screens.
int Changed(const ScreenDump& before, const ScreenDump& after, int left, int top, int right, int bottom)
{
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            changed += before.At(static_cast<std::uint32_t>(kLeft + x), static_cast<std::uint32_t>(kTop + y)) !=
                               after.At(static_cast<std::uint32_t>(kLeft + x), static_cast<std::uint32_t>(kTop + y))
                           ? 1
                           : 0;
    return changed;
}

int PetPanel(const ScreenDump& screen)
{
    return CountIn(screen, kPetLeft, kPetTop, kPetLeft + kPetWidth, kPetTop + kPetHeight, kPanelColor, 12);
}

int CastBar(const ScreenDump& screen)
{
    return CountIn(screen, kCastLeft, kCastTop, kCastRight, kCastBottom, kCastColor, 40);
}

/// The text on a pet's place, in the buttons' colour.
int PetLabel(const ScreenDump& screen, int x)
{
    return CountIn(screen, x - 30, kPetsY - 8, x + 30, kPetsY + 8, kButtonTextColor, 40);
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

    /// Whether the server has seen what `seen` waits for, looking until `ms` have passed (once for 0).
    [[nodiscard]] bool
    WaitForServerWithin(const std::function<bool(const sample::ScriptedServer&, const ZoneScript&)>& seen,
                        std::uint32_t ms)
    {
        const std::uint32_t begun = platform::TickMs();
        for (;;) {
            {
                const std::lock_guard lock(serverLock);
                if (seen(*server, *zone))
                    return true;
            }
            if (platform::TickMs() - begun >= ms)
                return false;
            platform::SleepMs(20);
        }
    }

    /// The screen once it shows what `shows` looks for; none when the step's time ran out first.
    [[nodiscard]] std::optional<ScreenDump>
    Showing(const char* name, const std::function<bool(const ScreenDump&)>& shows, std::uint32_t limitMs = kStepMs)
    {
        const WaitedScreen screen = WaitForScreen(name, shows, limitMs);
        if (screen.Shown())
            return *screen;
        return std::nullopt;
    }

    /// P closes the pet window, and the phantoms' tab opens their window and closes it again.
    void OpenAndClosePhantoms(const std::string& when)
    {
        const auto shows = [](const ScreenDump& screen) {
            return CountIn(screen, kPetLeft, kPetTop, kPetLeft + 330, kPetTop + 220, kPanelColor, 12) > 40000;
        };
        display.Key("p");
        const auto closed =
            WaitForScreen("pets-closed", [](const ScreenDump& screen) { return PetPanel(screen) < 20000; });
        ASSERT_TRUE(closed.has_value() && PetPanel(*closed) < 20000) << "the pet window closed, " << when;
        const auto phantoms = ClickUntilShown(kPhantomTabX, kPhantomTabY, "phantoms-again", shows);
        ASSERT_TRUE(phantoms) << "the phantom window from its tab, " << when << Log();
        const auto hidden = ClickUntilShown(kPhantomTabX, kPhantomTabY, "phantoms-hidden",
                                            [](const ScreenDump& screen) { return PetPanel(screen) < 20000; });
        ASSERT_TRUE(hidden) << "the phantom window closed, " << when;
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
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    const std::int32_t food = FoodPlace();
    ASSERT_GE(food, 60) << "the biscuits are in the bag";

    // P opens the pet window with the first cub chosen.
    const auto opened = [](const ScreenDump& screen) { return PetPanel(screen) > 60000; };
    for (int attempt = 0; attempt < 3; ++attempt) {
        display.Key("p");
        const auto screen = WaitForScreen("pets", opened);
        if (screen.has_value() && opened(*screen))
            break;
    }
    const auto shown = Screen("pets");
    ASSERT_TRUE(shown && opened(*shown)) << "the pet window" << Log();
    EXPECT_GT(TextAround(*shown, kPetLeft + 120, kPetTop + 76, 100, 8), 30) << "the cub's name and level";
    KeepPicture("pets");

    // Summon starts the five seconds' cast; a step forward cancels it, and nothing is asked of the server.
    ClickAt(kSummonX, kActionsY);
    const auto casting = WaitForScreen("pet-summoning", [](const ScreenDump& screen) { return CastBar(screen) > 200; });
    ASSERT_TRUE(casting.has_value() && CastBar(*casting) > 200) << "the summon's count-down" << Log();
    Tap("w", 600);
    const auto cancelled =
        WaitForScreen("pet-cancelled", [](const ScreenDump& screen) { return CastBar(screen) < 50; });
    ASSERT_TRUE(cancelled.has_value() && CastBar(*cancelled) < 50)
        << "the step forward ends the count-down's bar" << Log();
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
    ASSERT_TRUE(summoned.Shown());
    EXPECT_GT(SystemText(*summoned), 60) << "the summon's line in the chat";
    KeepPicture("pet-summoned");
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return std::ranges::any_of(zoneScript.Units(),
                                   [](const sample::ZoneUnit& unit) { return unit.objectId == pet_id::kWolfCub; });
    })) << "the cub stands in the world";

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
    ASSERT_TRUE(chosen.has_value() && ColorAround(*chosen, kFoodX, kFoodY, kFoodColor) > 30)
        << "the biscuits chosen" << Log();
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
    ASSERT_TRUE(afterFeed.Shown());
    EXPECT_GT(SystemText(*afterFeed), linesBefore + 60) << "the feeding's line in the chat";
    EXPECT_GT(ColorAround(*afterFeed, kFoodX, kFoodY, kFoodColor), 30) << "biscuits are left";
    EXPECT_GT(TextAround(*afterFeed, kPetLeft + 60, kStateY, 46, 8), 20) << "the cub's state line";
    KeepPicture("pet-fed");

    // A name typed into the name box goes to the server with Enter, and the window shows it.
    const int nameBefore = TextAround(*afterFeed, kPetLeft + 120, kPetTop + 76, 100, 8);
    const auto renamed = [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return std::string_view(zoneScript.State().companions.pets[0].Name) == "Fang";
    };
    for (int attempt = 0; attempt < 3 && !WaitForServerWithin(renamed, 0); ++attempt) {
        ClickAt(kNewNameX, kNewNameY);
        display.Key("ctrl+a");
        display.Key("BackSpace");
        display.Type("Fang");
        display.Key("Return");
        if (WaitForServerWithin(renamed, 4000))
            break;
        display.Key("Escape");
    }
    ASSERT_TRUE(WaitForServerWithin(renamed, 0)) << "the cub renamed" << Log();
    const ByteBuffer name = Sent(PG_CultivatePet_CtoL_PetName::kPGId).back();
    ByteBuffer expectedName(40, 0);
    expectedName[0] = 0x2C;
    expectedName[1] = 0x0A;
    for (std::size_t i = 0; i < 4; ++i)
        expectedName[8 + i] = static_cast<std::uint8_t>("Fang"[i]);
    EXPECT_EQ(name, expectedName) << "pet 0, the name and zeros after it";
    const auto named = Showing("pet-named", [nameBefore](const ScreenDump& screen) {
        return std::abs(TextAround(screen, kPetLeft + 120, kPetTop + 76, 100, 8) - nameBefore) > 10;
    });
    ASSERT_TRUE(named) << "the new name in the window";

    // Learn on the first skill's row teaches the bite at its first level, for one of the cub's three points.
    const int skillBefore = TextAround(*named, kPetLeft + 160, kSkill1Y, 146, 8);
    ASSERT_TRUE(PressUntilHeard(kLearnX, kSkill1Y, PG_CultivatePet_CtoL_LearnSkill::kPGId, 0)) << Log();
    EXPECT_EQ(Sent(PG_CultivatePet_CtoL_LearnSkill::kPGId)[0],
              (ByteBuffer{0x30, 0x0A, 0, 0, 0, 0, 0, 0, 0xFD, 0x8D, 0x07, 0, 0, 0, 0, 0}))
        << "pet 0, the bite, its level 0";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const CultivatePet& cub = zoneScript.State().companions.pets[0];
        return cub.SkillCount == 1 && cub.Skills[0].SkillID == pet_id::kBite;
    })) << "the bite learned";
    const auto taught = Showing("pet-taught", [skillBefore](const ScreenDump& screen) {
        return std::abs(TextAround(screen, kPetLeft + 160, kSkill1Y, 146, 8) - skillBefore) > 10;
    });
    ASSERT_TRUE(taught) << "the bite's row shows it known" << Log();
    KeepPicture("pet-taught");

    // Dig sets the cub to work with its pick; when the work is done, Take brings the ore into the bag.
    const int linesBeforeDig = SystemText(*taught);
    const std::size_t digs = CountOf(PG_CultivatePet_CtoL_PetCraft::kPGId);
    ASSERT_TRUE(PressUntilHeard(kDigX, kCraftY, PG_CultivatePet_CtoL_PetCraft::kPGId, digs)) << Log();
    const ByteBuffer dig = Sent(PG_CultivatePet_CtoL_PetCraft::kPGId).back();
    ASSERT_EQ(dig.size(), 20u);
    EXPECT_EQ(WordOf(dig, 4), 0) << "the first pet";
    EXPECT_GE(WordOf(dig, 8), 0) << "a start, not a stop";
    const auto digging = Showing(
        "pet-digging", [](const ScreenDump& screen) { return TextAround(screen, kPetLeft + 60, kStateY, 46, 8) > 20; });
    ASSERT_TRUE(digging);
    const auto toldDig = WaitForScreen("pet-dig-told", [linesBeforeDig](const ScreenDump& screen) {
        return SystemText(screen) > linesBeforeDig + 60;
    });
    ASSERT_TRUE(toldDig.Shown());
    EXPECT_GT(SystemText(*toldDig), linesBeforeDig + 60) << "the digging's line in the chat";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().companions.pets[0].Items[2].ObjID == pet_id::kPetOre;
    })) << "the dig is done";
    ASSERT_TRUE(PressUntilHeard(kTakeX, kCraftY, PG_CultivatePet_CtoL_Harvest::kPGId, 0)) << Log();
    EXPECT_EQ(Sent(PG_CultivatePet_CtoL_Harvest::kPGId)[0], (ByteBuffer{0x38, 0x0A, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const auto& body = zoneScript.State().items.body;
        return std::ranges::any_of(body, [](const ItemFieldStruct& item) { return item.ObjID == pet_id::kPetOre; });
    })) << "the ore in the bag";
    KeepPicture("pet-harvested");

    // Merge takes the fox cub into the chosen cub: one level more, and the fox's place is empty.
    const auto merging = Screen("pet-merging");
    ASSERT_TRUE(merging);
    const int foxLabel = PetLabel(*merging, kPet2X);
    const int linesBeforeMerge = SystemText(*merging);
    ASSERT_GT(foxLabel, 30) << "the fox cub's name on its place";
    ASSERT_TRUE(PressUntilHeard(kMergeX, kMergeY, PG_CultivatePet_CtoL_PetMix::kPGId, 0)) << Log();
    EXPECT_EQ(Sent(PG_CultivatePet_CtoL_PetMix::kPGId)[0],
              (ByteBuffer{0x3B, 0x0A, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}))
        << "two pets: the first takes in the second";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const auto& pets = zoneScript.State().companions.pets;
        return !pets[1].HasPet() && pets[0].Level == 4 && pets[2].HasPet();
    })) << "the fox merged into the wolf, the third cub kept";
    const auto merged =
        Showing("pet-merged", [foxLabel](const ScreenDump& screen) { return PetLabel(screen, kPet2X) < foxLabel / 2; });
    ASSERT_TRUE(merged) << "the fox's place shows empty" << Log();
    const auto toldMerge = WaitForScreen("pet-merge-told", [linesBeforeMerge](const ScreenDump& screen) {
        return SystemText(screen) > linesBeforeMerge + 60;
    });
    ASSERT_TRUE(toldMerge.Shown());
    EXPECT_GT(SystemText(*toldMerge), linesBeforeMerge + 60) << "the merge's line in the chat";
    KeepPicture("pet-merged");

    // P closes the window; the phantoms' tab opens theirs, where the wisp is summoned.
    display.Key("p");
    const auto closed = WaitForScreen("pets-closed", [](const ScreenDump& screen) { return PetPanel(screen) < 20000; });
    ASSERT_TRUE(closed.has_value() && PetPanel(*closed) < 20000) << "the pet window closed";
    ClickAt(kPhantomTabX, kPhantomTabY);
    const auto phantoms = WaitForScreen("phantoms", [](const ScreenDump& screen) {
        return CountIn(screen, kPetLeft, kPetTop, kPetLeft + 330, kPetTop + 220, kPanelColor, 12) > 40000;
    });
    ASSERT_TRUE(phantoms.has_value() &&
                CountIn(*phantoms, kPetLeft, kPetTop, kPetLeft + 330, kPetTop + 220, kPanelColor, 12) > 40000)
        << "the phantom window from its tab" << Log();
    ASSERT_TRUE(PressUntilHeard(kWispSummonX, kWispSummonY, PG_Other_CtoL_PhantomRequest::kPGId, 0)) << Log();
    const ByteBuffer summon = Sent(PG_Other_CtoL_PhantomRequest::kPGId)[0];
    ASSERT_EQ(summon.size(), 12u);
    EXPECT_EQ(WordOf(summon, 4), pet_id::kWisp);
    EXPECT_EQ(WordOf(summon, 8), 1) << "a summon";
    // Level on the shade's row raises it a level, which its row then shows.
    const auto beforeLevel = Screen("phantom-level");
    ASSERT_TRUE(beforeLevel);
    const int levelText = TextAround(*beforeLevel, kPetLeft + 142 + 90, kPetTop + 44 + 7, 90, 8);
    ASSERT_TRUE(PressUntilHeard(kShadeLevelX, kShadeLevelY, PG_Other_CtoL_PhantomLevelUp::kPGId, 0)) << Log();
    const ByteBuffer levelUp = Sent(PG_Other_CtoL_PhantomLevelUp::kPGId)[0];
    ASSERT_EQ(levelUp.size(), 8u);
    EXPECT_EQ(WordOf(levelUp, 0), 4219);
    EXPECT_EQ(WordOf(levelUp, 4), pet_id::kShade);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().companions.phantoms[pet_id::kShade % 1000].values[PhantomRecord::kLevel] == 2;
    })) << "the shade at level 2";
    const auto levelled = Showing("phantom-levelled", [levelText](const ScreenDump& screen) {
        return TextAround(screen, kPetLeft + 142 + 90, kPetTop + 44 + 7, 90, 8) != levelText;
    });
    ASSERT_TRUE(levelled) << "the shade's new level in its row" << Log();
    KeepPicture("phantoms");

    // The tab closes the window again, and Ctrl+K opens the books with the count of the cards collected.
    ClickAt(kPhantomTabX, kPhantomTabY);
    display.MoveMouse(kLeft + 512, kTop + 200);
    const auto hidden =
        WaitForScreen("phantoms-closed", [](const ScreenDump& screen) { return PetPanel(screen) < 20000; });
    ASSERT_TRUE(hidden.has_value() && PetPanel(*hidden) < 20000) << "the phantom window closed";
    const auto books = [](const ScreenDump& screen) {
        return CountIn(screen, kPetLeft, kPetTop, kPetLeft + 420, kPetTop + 280, kPanelColor, 12) > 60000;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        display.Key("ctrl+k");
        const auto screen = WaitForScreen("books", books);
        if (screen.has_value() && books(*screen))
            break;
    }
    const auto bookScreen = Screen("books");
    ASSERT_TRUE(bookScreen && books(*bookScreen)) << "the card and pet books" << Log();
    EXPECT_GT(TextAround(*bookScreen, kPetLeft + 14 + 60, kPetTop + 148 + 6, 60, 7), 20) << "the cards collected";
    KeepPicture("books");

    // The book lists the rarer cards first: the elder wolf's and the pack leader's, not collected, above the wolf's
    // and the villager's. A card not collected shows its silhouette with no bonus, and Take out on it sends nothing;
    // a collected one shows the bonus it gives.
    constexpr int kCardViewLeft = kPetLeft + 276;
    constexpr int kCardViewTop = kPetTop + 40;
    const auto bonusLine = [](const ScreenDump& screen) {
        return TextAround(screen, kPetLeft + 14 + 90, kPetTop + 166 + 6, 90, 7);
    };
    const auto rowAt = [](int row) { return kPetTop + 40 + (row - 1) * 26 + 11; };
    EXPECT_LT(bonusLine(*bookScreen), 5) << "no card chosen yet";
    const std::size_t takeOuts = CountOf(PG_Item_CtoL_TakeOutCard::kPGId);
    ClickAt(kPetLeft + 14 + 85, rowAt(1));
    const auto silhouette = Showing("card-not-collected", [&bookScreen](const ScreenDump& screen) {
        return Changed(*bookScreen, screen, kCardViewLeft, kCardViewTop, kCardViewLeft + 130, kCardViewTop + 110) > 200;
    });
    ASSERT_TRUE(silhouette) << "the first card's monster in the card view" << Log();
    EXPECT_LT(bonusLine(*silhouette), 5) << "a card not collected gives no bonus";
    ClickAt(kPetLeft + 276 + 65, kPetTop + 154 + 11);
    ClickAt(kPetLeft + 14 + 85, rowAt(3));
    const auto cardChosen = Showing("card-chosen", [&](const ScreenDump& screen) { return bonusLine(screen) > 20; });
    KeepPicture("card-chosen");
    ASSERT_TRUE(cardChosen) << "the third card is collected and shows its bonus" << Log();
    EXPECT_EQ(CountOf(PG_Item_CtoL_TakeOutCard::kPGId), takeOuts) << "Take out on a card not collected";

    // Take out turns the collected card back into its item: the zone puts it in the bag, the book counts one card
    // fewer, and the bonus line goes with the card.
    ClickAt(kPetLeft + 276 + 65, kPetTop + 154 + 11);
    display.MoveMouse(kLeft + 512, kTop + 600);
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return static_cast<std::size_t>(CountLocked(PG_Item_CtoL_TakeOutCard::kPGId)) > takeOuts;
    })) << "Take out on a collected card"
        << Log();
    const ByteBuffer takeOut = Sent(PG_Item_CtoL_TakeOutCard::kPGId).back();
    ASSERT_EQ(takeOut.size(), 8u);
    const std::int32_t card = WordOf(takeOut, 4);
    EXPECT_TRUE(card == pet_id::kWolfCard || card == pet_id::kVillagerCard) << card;
    ASSERT_TRUE(WaitForServer([card](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const auto& body = zoneScript.State().items.body;
        return std::ranges::any_of(body, [card](const ItemFieldStruct& item) { return item.ObjID == card; });
    })) << "the card's item in the bag";
    const auto fewer = Showing("card-taken-out", [&bookScreen](const ScreenDump& screen) {
        return Changed(*bookScreen, screen, kPetLeft + 14, kPetTop + 148, kPetLeft + 200, kPetTop + 162) > 20 &&
               SystemText(screen) > SystemText(*bookScreen) + 40;
    });
    KeepPicture("card-taken-out");
    ASSERT_TRUE(fewer) << "the book counts one card fewer, and the chat says it is back in the bag" << Log();
    const auto noBonus =
        Showing("card-bonus-gone", [&bonusLine](const ScreenDump& screen) { return bonusLine(screen) < 5; });
    EXPECT_TRUE(noBonus) << "the card taken out gives its bonus no more";
    const auto darkened = Showing("card-silhouette-again", [&cardChosen](const ScreenDump& screen) {
        return Changed(*cardChosen, screen, kCardViewLeft, kCardViewTop, kCardViewLeft + 130, kCardViewTop + 110) > 200;
    });
    EXPECT_TRUE(darkened) << "the card taken out shows as a silhouette in the card view";

    // The world interface is built again with the books open, after the phantom tab and the card view were used:
    // the pet window opens on P as before, with the cub's new name, and the phantom tab still opens its window.
    Say("/ReloadUI");
    const auto rebuilt = Showing("reloaded", [](const ScreenDump& screen) { return PetPanel(screen) < 20000; });
    ASSERT_TRUE(rebuilt && PetPanel(*rebuilt) < 20000) << "the books gone with the old interface" << Log();
    const auto reopened = [](const ScreenDump& screen) { return PetPanel(screen) > 60000; };
    std::optional<ScreenDump> again;
    for (int attempt = 0; attempt < 6 && !(again && reopened(*again)); ++attempt) {
        platform::SleepMs(1000);
        display.MoveMouse(kLeft + 512, kTop + 200);
        display.Key("p");
        again = Showing("pets-reloaded", reopened, 5000);
    }
    ASSERT_TRUE(again && reopened(*again)) << "the pet window after the interface was built again" << Log();
    EXPECT_GT(TextAround(*again, kPetLeft + 120, kPetTop + 76, 100, 8), 30) << "Fang's name and level";
    KeepPicture("pets-reloaded");
    ASSERT_NO_FATAL_FAILURE(OpenAndClosePhantoms("reloaded"));

    // Out to the character screen and back into the world: the same windows open again.
    ASSERT_NO_FATAL_FAILURE(CampToTheCharacterScreen());
    std::optional<ScreenDump> back;
    for (int attempt = 0; attempt < 6 && !(back && reopened(*back)); ++attempt) {
        platform::SleepMs(1000);
        display.MoveMouse(kLeft + 512, kTop + 200);
        display.Key("p");
        back = Showing("pets-back", reopened, 5000);
    }
    ASSERT_TRUE(back && reopened(*back)) << "the pet window after entering the world again" << Log();
    EXPECT_GT(TextAround(*back, kPetLeft + 120, kPetTop + 76, 100, 8), 30) << "Fang's name and level";
    ASSERT_NO_FATAL_FAILURE(OpenAndClosePhantoms("back"));
    QuitFromTheWorld();
}

// The care window beside the pet window, its places, and the pet window's lower row of buttons.
constexpr int kCareLeft = 444;
constexpr int kCareTop = 124;
constexpr int kCareWidth = 290;
constexpr int kCareHeight = 354;
constexpr int kCareX = kPetLeft + 14 + 39;
constexpr int kTakeOutX = kPetLeft + 100 + 39;
constexpr int kLowerRowY = kPetTop + 390 + 12;
constexpr int kToolX = kCareLeft + 14 + 18;
constexpr int kToolY = kCareTop + 140 + 18;
constexpr int kBookX = kCareLeft + 14 + 18;
constexpr int kBookY = kCareTop + 314 + 18;
constexpr int kThreeX = kCareLeft + 212 + 32;
constexpr int kMergeModeY = kCareTop + 228 + 11;
constexpr int kStopX = kPetLeft + 252 + 35;
constexpr int kPet4X = kPetLeft + 212 + 31;
constexpr int kPet5X = kPetLeft + 278 + 31;
constexpr std::uint32_t kEggColor = 0xF0E8D0;
constexpr std::uint32_t kPickColor = 0x7888A0;
constexpr std::uint32_t kBiteColor = 0xF0E0C0;
constexpr std::uint32_t kHowlColor = 0xF0D040;
constexpr int kTalentX = kCareLeft + 70 + 12;
constexpr int kTalent2X = kCareLeft + 98 + 12;
constexpr int kTalentY = kCareTop + 116 + 12;
constexpr std::uint32_t kOreColor = 0xB07040;
constexpr std::uint32_t kGemColor = 0xFF5020;
// The phantom window's pictures, the rank's material and the pair's skill.
constexpr int kShadeImageX = kPetLeft + 326 + 20;
constexpr int kShadeImageY = kPetTop + 40 + 20;
constexpr int kShardX = kPetLeft + 374 + 14;
constexpr int kShardY = kPetTop + 60 + 14;
constexpr int kComboX = kPetLeft + 494 + 14;
constexpr int kComboY = kPetTop + 182 + 14;
constexpr int kShadeRankX = kPetLeft + 156 + 30;
constexpr int kWispTakeX = kPetLeft + 222 + 45;
constexpr std::uint32_t kShadeImageColor = 0x40B070;
constexpr std::uint32_t kShardColor = 0xF06030;
constexpr std::uint32_t kVeilColor = 0x50D070;
/// The action bar's sixth slot, empty in the sample.
constexpr int kBarSlot6X = kActionBarLeft + 8 + 5 * 44 + 18;
constexpr int kBarSlotY = kActionBarTop + 8 + 18;

int CarePanel(const ScreenDump& screen)
{
    return CountIn(screen, kCareLeft, kCareTop, kCareLeft + kCareWidth, kCareTop + kCareHeight, kPanelColor, 12);
}

/// The care of the cubs: what the care window shows, the old wolf that is too strong to call, the merge of three
/// that needs its ticket, the pick taken off and given back, a fox egg hatched, put back into its egg and given to the
/// pet book, digging stopped, the food put back; then the phantoms' pictures, materials, rank and pair's skill.
TEST_F(PetsPlay, TheCubsCareHatchingAndThePhantomsMaterials)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.companions = true;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    const auto placeOf = [this](std::int32_t object) {
        const std::lock_guard lock(serverLock);
        const auto& body = zone->State().items.body;
        for (std::size_t slot = 60; slot < body.size(); ++slot)
            if (body[slot].ObjID == object)
                return static_cast<std::int32_t>(slot);
        return -1;
    };
    const auto freePlace = [this] {
        const std::lock_guard lock(serverLock);
        return sample::wire::FreeBagSlot(zone->State().items);
    };

    // P opens the pet window and Care the chosen cub's care beside it: its egg, talents, tool and what it digs up.
    const auto opened = [](const ScreenDump& screen) { return PetPanel(screen) > 60000; };
    for (int attempt = 0; attempt < 3; ++attempt) {
        display.Key("p");
        const auto screen = WaitForScreen("pets", opened);
        if (screen.has_value() && opened(*screen))
            break;
    }
    const auto care = ClickUntilShown(kCareX, kLowerRowY, "pet-care", [](const ScreenDump& screen) {
        return CarePanel(screen) > 40000 && ColorAround(screen, kToolX, kToolY, kPickColor) > 20;
    });
    ASSERT_TRUE(care) << "the care window" << Log();
    EXPECT_GT(ColorAround(*care, kCareLeft + 14 + 16, kCareTop + 30 + 16, kEggColor), 20) << "the wolf egg's icon";
    EXPECT_GT(ColorAround(*care, kTalentX, kTalentY, kBiteColor), 20) << "the bite talent";
    EXPECT_GT(ColorAround(*care, kTalent2X, kTalentY, kHowlColor), 20) << "the howl talent";
    EXPECT_GT(ColorAround(*care, kCareLeft + 96 + 11, kCareTop + 180 + 11, kOreColor), 20) << "the ore it may dig";
    EXPECT_GT(ColorAround(*care, kCareLeft + 96 + 11, kCareTop + 204 + 11, kGemColor), 20) << "the gem it may dig";
    for (const int y : {32, 68, 84, 100, 160, 254, 286, 302})
        EXPECT_GT(TextAround(*care, kCareLeft + 140, kCareTop + y + 6, 120, 7), 20) << "the care line at " << y;
    KeepPicture("pet-care");

    // The old wolf is thirty levels above the player: Summon calls nothing, and the chat says why.
    const std::size_t eventsBefore = Events().size();
    // The old wolf was born with the bite alone, and carries no tool.
    const auto oldWolf = ClickUntilShown(kPet4X, kPetsY, "old-wolf", [](const ScreenDump& screen) {
        return ColorAround(screen, kTalentX, kTalentY, kBiteColor) > 20 &&
               ColorAround(screen, kTalent2X, kTalentY, kHowlColor) < 20 &&
               ColorAround(screen, kToolX, kToolY, kPickColor) < 20;
    });
    ASSERT_TRUE(oldWolf) << "the old wolf's care" << Log();
    const int linesBefore = SystemText(*oldWolf);
    ClickAt(kSummonX, kActionsY);
    const auto refused = WaitForScreen(
        "too-strong", [linesBefore](const ScreenDump& screen) { return SystemText(screen) > linesBefore + 60; });
    ASSERT_TRUE(refused.has_value() && SystemText(*refused) > linesBefore + 60)
        << "the chat tells that it is too strong";
    EXPECT_LT(CastBar(*refused), 50) << "no summon's count-down";
    platform::SleepMs(5500);
    EXPECT_EQ(Events().size(), eventsBefore) << "no summon was asked";

    // The merge of three takes Dug-up Ore in the bag, which there is none of yet: a warning, and two it stays.
    ClickAt(kPetLeft + 14 + 31, kPetsY);
    ClickAt(kThreeX, kMergeModeY);
    const auto warned =
        WaitForScreen("three-refused", [](const ScreenDump& screen) { return WarningPixels(screen) > 100; });
    ASSERT_TRUE(warned.has_value() && WarningPixels(*warned) > 100) << "the warning of the missing ticket" << Log();

    // B opens the bag; the pick goes from the cub to a free place of the bag, and from there back to the cub.
    display.Key("b");
    const std::int32_t free = freePlace();
    ASSERT_GE(free, 60);
    ASSERT_TRUE(Showing("bag",
                        [](const ScreenDump& screen) {
                            return CountIn(screen, kBagLeft, kBagTop, kBagLeft + 266, kBagTop + 330, kPanelColor, 12) >
                                   20000;
                        }))
        << "the bag" << Log();
    // A lost click leaves the pick on the cursor, where the next click on the tool place puts it back: a few tries.
    const std::size_t swaps = CountOf(PG_CultivatePet_CtoL_SwapPetItem::kPGId);
    for (int attempt = 0; attempt < 4 && CountOf(PG_CultivatePet_CtoL_SwapPetItem::kPGId) == swaps; ++attempt) {
        ClickAt(kToolX, kToolY);
        ClickAt(PlaceX(free - 60), PlaceY(free - 60));
        (void)WaitForServerWithin(
            [swaps, this](const sample::ScriptedServer&, const ZoneScript&) {
                return CountLocked(PG_CultivatePet_CtoL_SwapPetItem::kPGId) > static_cast<std::ptrdiff_t>(swaps);
            },
            4000);
    }
    ASSERT_GT(CountOf(PG_CultivatePet_CtoL_SwapPetItem::kPGId), swaps) << "the pick put in the bag" << Log();
    ByteBuffer off(20, 0);
    off[0] = 0x34;
    off[1] = 0x0A;
    off[8] = static_cast<std::uint8_t>(free);
    EXPECT_EQ(Sent(PG_CultivatePet_CtoL_SwapPetItem::kPGId).back(), off) << "the first cub's tool to the bag place";
    ASSERT_TRUE(WaitForServer([free](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().companions.pets[0].Items[0].ObjID == 0 &&
               zoneScript.State().items.body[static_cast<std::size_t>(free)].ObjID == pet_id::kPetPick;
    })) << "the pick in the bag";
    ASSERT_TRUE(Shows(kToolX, kToolY, kPickColor, false)) << "the cub's tool place is empty" << Log();
    // The pick picked up in the bag and put on the cub's tool place.
    for (int attempt = 0; attempt < 3 && CountOf(PG_CultivatePet_CtoL_SwapPetItem::kPGId) == swaps + 1; ++attempt) {
        ClickAt(PlaceX(free - 60), PlaceY(free - 60));
        ClickAt(kToolX, kToolY);
        (void)WaitForServerWithin(
            [swaps, this](const sample::ScriptedServer&, const ZoneScript&) {
                return CountLocked(PG_CultivatePet_CtoL_SwapPetItem::kPGId) > static_cast<std::ptrdiff_t>(swaps + 1);
            },
            4000);
    }
    ASSERT_GT(CountOf(PG_CultivatePet_CtoL_SwapPetItem::kPGId), swaps + 1) << "the pick back on the cub" << Log();
    ASSERT_TRUE(Shows(kToolX, kToolY, kPickColor, true)) << "the pick on the cub's tool place" << Log();
    ByteBuffer back = off;
    back[16] = 1;
    EXPECT_EQ(Sent(PG_CultivatePet_CtoL_SwapPetItem::kPGId).back(), back) << "from the bag place to the tool";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().companions.pets[0].Items[0].ObjID == pet_id::kPetPick;
    }));
    KeepPicture("pet-tool-back");

    // A right click on the fox egg in the bag, then one on the empty fifth place: a fox cub hatches there.
    const std::int32_t egg = placeOf(pet_id::kFoxEgg);
    ASSERT_GE(egg, 60);
    const std::size_t pushes = CountOf(PG_CultivatePet_CtoL_PushPet::kPGId);
    for (int attempt = 0; attempt < 3 && CountOf(PG_CultivatePet_CtoL_PushPet::kPGId) == pushes; ++attempt) {
        display.MoveMouse(kLeft + PlaceX(egg - 60), kTop + PlaceY(egg - 60));
        platform::SleepMs(250);
        display.Click(kLeft + PlaceX(egg - 60), kTop + PlaceY(egg - 60), 3);
        platform::SleepMs(800);
        ClickAt(kPet5X, kPetsY);
        (void)WaitForServerWithin(
            [pushes, this](const sample::ScriptedServer&, const ZoneScript&) {
                return CountLocked(PG_CultivatePet_CtoL_PushPet::kPGId) > static_cast<std::ptrdiff_t>(pushes);
            },
            4000);
    }
    ASSERT_GT(CountOf(PG_CultivatePet_CtoL_PushPet::kPGId), pushes) << "the egg put in" << Log();
    ByteBuffer push(12, 0);
    push[0] = 0x28;
    push[1] = 0x0A;
    push[4] = 4;
    push[8] = static_cast<std::uint8_t>(egg);
    EXPECT_EQ(Sent(PG_CultivatePet_CtoL_PushPet::kPGId).back(), push) << "the fifth place and the egg's bag place";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().companions.pets[4].PetObjectID == pet_id::kFoxCub;
    })) << "the fox cub hatched";
    const auto hatched = Showing("pet-hatched", [](const ScreenDump& screen) { return PetLabel(screen, kPet5X) > 30; });
    ASSERT_TRUE(hatched) << "the fox cub's name on the fifth place" << Log();
    KeepPicture("pet-hatched");

    // To egg puts the chosen new cub back into its egg, which comes to the bag's first free place.
    ClickAt(kPet5X, kPetsY);
    const std::int32_t eggBack = freePlace();
    ASSERT_TRUE(PressUntilHeard(kTakeOutX, kLowerRowY, PG_CultivatePet_CtoL_TakeOutPet::kPGId, 0)) << Log();
    ByteBuffer takeOut(12, 0);
    takeOut[0] = 0x2A;
    takeOut[1] = 0x0A;
    takeOut[4] = 4;
    takeOut[8] = static_cast<std::uint8_t>(eggBack);
    EXPECT_EQ(Sent(PG_CultivatePet_CtoL_TakeOutPet::kPGId)[0], takeOut) << "the fifth place and a free bag place";
    ASSERT_TRUE(WaitForServer([eggBack](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return !zoneScript.State().companions.pets[4].HasPet() &&
               zoneScript.State().items.body[static_cast<std::size_t>(eggBack)].ObjID == pet_id::kFoxEgg;
    })) << "the egg back in the bag";
    const auto inEgg = Showing("pet-in-egg", [eggBack](const ScreenDump& screen) {
        return PetLabel(screen, kPet5X) < 30 &&
               ColorAround(screen, PlaceX(eggBack - 60), PlaceY(eggBack - 60), kEggColor) > 20;
    });
    ASSERT_TRUE(inEgg) << "the fifth place empty and the egg in the bag" << Log();

    // The egg picked up in the bag and dropped on the pet book: the fox joins the book, and the egg is gone.
    const int linesBeforeBook = SystemText(*inEgg);
    const std::size_t collects = CountOf(PG_CultivatePet_CtoL_AddPetCollection::kPGId);
    for (int attempt = 0; attempt < 3 && CountOf(PG_CultivatePet_CtoL_AddPetCollection::kPGId) == collects; ++attempt) {
        if (!Shows(PlaceX(eggBack - 60), PlaceY(eggBack - 60), kEggColor, true))
            break;
        ClickAt(PlaceX(eggBack - 60), PlaceY(eggBack - 60));
        if (!Shows(PlaceX(eggBack - 60), PlaceY(eggBack - 60), kEggColor, false))
            continue;
        ClickAt(kBookX, kBookY);
        (void)WaitForServerWithin(
            [collects, this](const sample::ScriptedServer&, const ZoneScript&) {
                return CountLocked(PG_CultivatePet_CtoL_AddPetCollection::kPGId) >
                       static_cast<std::ptrdiff_t>(collects);
            },
            4000);
    }
    ASSERT_GT(CountOf(PG_CultivatePet_CtoL_AddPetCollection::kPGId), collects) << "the egg given to the book" << Log();
    ByteBuffer collect(8, 0);
    collect[0] = 0x3D;
    collect[1] = 0x0A;
    collect[4] = static_cast<std::uint8_t>(eggBack);
    EXPECT_EQ(Sent(PG_CultivatePet_CtoL_AddPetCollection::kPGId).back(), collect) << "the egg's bag place";
    ASSERT_TRUE(WaitForServer([eggBack](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().companions.petBook.test(1) &&
               zoneScript.State().items.body[static_cast<std::size_t>(eggBack)].ObjID == 0;
    })) << "the fox in the book";
    const auto booked = WaitForScreen("pet-booked", [linesBeforeBook](const ScreenDump& screen) {
        return SystemText(screen) > linesBeforeBook + 60;
    });
    ASSERT_TRUE(booked.has_value() && SystemText(*booked) > linesBeforeBook + 60) << "the book's line in the chat";
    KeepPicture("pet-booked");

    // The first cub set to dig and stopped at once: the chat tells that it found nothing.
    ClickAt(kPetLeft + 14 + 31, kPetsY);
    const std::size_t crafts = CountOf(PG_CultivatePet_CtoL_PetCraft::kPGId);
    ASSERT_TRUE(PressUntilHeard(kDigX, kCraftY, PG_CultivatePet_CtoL_PetCraft::kPGId, crafts)) << Log();
    ASSERT_TRUE(Showing("pet-digging", [](const ScreenDump& screen) {
        return TextAround(screen, kPetLeft + 60, kStateY, 46, 8) > 20;
    }));
    const auto beforeStop = Screen("before-stop");
    ASSERT_TRUE(beforeStop);
    const int linesBeforeStop = SystemText(*beforeStop);
    ASSERT_TRUE(PressUntilHeard(kStopX, kCraftY, PG_CultivatePet_CtoL_PetCraft::kPGId, crafts + 1)) << Log();
    EXPECT_EQ(WordOf(Sent(PG_CultivatePet_CtoL_PetCraft::kPGId).back(), 8), -1) << "a stop";
    const auto stopped = WaitForScreen("pet-stopped", [linesBeforeStop](const ScreenDump& screen) {
        return SystemText(screen) > linesBeforeStop + 60;
    });
    ASSERT_TRUE(stopped.has_value() && SystemText(*stopped) > linesBeforeStop + 60)
        << "the stop's line in the chat" << Log();

    // The food chosen with a click goes back with a right click.
    ClickAt(kFoodX, kFoodY);
    ASSERT_TRUE(Shows(kFoodX, kFoodY, kFoodColor, true)) << "the biscuits chosen";
    display.MoveMouse(kLeft + kFoodX, kTop + kFoodY);
    platform::SleepMs(250);
    display.Click(kLeft + kFoodX, kTop + kFoodY, 3);
    ASSERT_TRUE(Shows(kFoodX, kFoodY, kFoodColor, false)) << "no food chosen" << Log();

    // Escape closes the window in front: the pet window, clicked after the bag opened, and its care window with it;
    // then the bag.
    const auto bagPanel = [](const ScreenDump& screen) {
        return CountIn(screen, kBagLeft, kBagTop, kBagLeft + 266, kBagTop + 330, kPanelColor, 12);
    };
    display.MoveMouse(kLeft + 512, kTop + 200);
    display.Key("Escape");
    const auto petsClosed = WaitForScreen(
        "pets-closed", [](const ScreenDump& screen) { return PetPanel(screen) < 20000 && CarePanel(screen) < 20000; });
    ASSERT_TRUE(petsClosed.has_value() && PetPanel(*petsClosed) < 20000) << "Escape closed the pet window" << Log();
    EXPECT_LT(CarePanel(*petsClosed), 20000) << "the care window went with it";
    EXPECT_GT(bagPanel(*petsClosed), 20000) << "the bag stays";
    display.Key("Escape");
    const auto bagClosed =
        WaitForScreen("bag-closed", [&bagPanel](const ScreenDump& screen) { return bagPanel(screen) < 10000; });
    ASSERT_TRUE(bagClosed.has_value() && bagPanel(*bagClosed) < 10000) << "Escape closed the bag" << Log();

    // The phantoms: the shade's picture and the shard its rank takes; a rank up spends one of the two shards.
    const auto phantoms = ClickUntilShown(kPhantomTabX, kPhantomTabY, "phantoms", [](const ScreenDump& screen) {
        return ColorAround(screen, kShardX, kShardY, kShardColor) > 20;
    });
    ASSERT_TRUE(phantoms) << "the phantom window with the shade's material" << Log();
    EXPECT_GT(ColorAround(*phantoms, kShadeImageX, kShadeImageY, kShadeImageColor), 20) << "the shade's picture";
    EXPECT_GT(TextAround(*phantoms, kPetLeft + 374 + 70, kPetTop + 42 + 6, 70, 7), 20) << "what its next level takes";
    const int costText = TextAround(*phantoms, kPetLeft + 406 + 60, kPetTop + 66 + 6, 60, 7);
    EXPECT_GT(costText, 20) << "its rank's cost and the shards in the bag";
    EXPECT_LT(ColorAround(*phantoms, kComboX, kComboY, kVeilColor), 20) << "no pair's skill with one phantom along";
    KeepPicture("phantom-materials");
    ASSERT_TRUE(PressUntilHeard(kShadeRankX, kShadeLevelY, PG_Other_CtoL_PhantomRequest::kPGId, 0)) << Log();
    const ByteBuffer rank = Sent(PG_Other_CtoL_PhantomRequest::kPGId)[0];
    ASSERT_EQ(rank.size(), 12u);
    EXPECT_EQ(WordOf(rank, 4), pet_id::kShade);
    EXPECT_EQ(WordOf(rank, 8), 0) << "a rank up";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().companions.phantoms[pet_id::kShade % 1000].values[PhantomRecord::kRank] == 2;
    })) << "the shade at rank 2";
    EXPECT_EQ(BodyItem(static_cast<std::size_t>(placeOf(pet_id::kPhantomShard))).Count, 1) << "one shard spent";
    ASSERT_TRUE(Showing("phantom-ranked",
                        [&phantoms](const ScreenDump& screen) {
                            return Changed(*phantoms, screen, kPetLeft + 406, kPetTop + 66, kPetLeft + 540,
                                           kPetTop + 80) > 20;
                        }))
        << "the next rank's cost and the shard left" << Log();

    // The wisp summoned and taken along beside the shade: the pair's skill shows, and picks up onto the cursor.
    ASSERT_TRUE(PressUntilHeard(kWispSummonX, kWispSummonY, PG_Other_CtoL_PhantomRequest::kPGId, 1)) << Log();
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().companions.phantoms[pet_id::kWisp % 1000].values[PhantomRecord::kRank] == 1;
    }));
    ASSERT_TRUE(PressUntilHeard(kWispTakeX, kWispSummonY, PG_Other_CtoL_PhantomEquip::kPGId, 0)) << Log();
    const ByteBuffer pair = Sent(PG_Other_CtoL_PhantomEquip::kPGId)[0];
    ASSERT_EQ(pair.size(), 12u);
    EXPECT_EQ(WordOf(pair, 4), pet_id::kShade);
    EXPECT_EQ(WordOf(pair, 8), pet_id::kWisp);
    const auto combo = Showing("phantom-combo", [](const ScreenDump& screen) {
        return ColorAround(screen, kComboX, kComboY, kVeilColor) > 20;
    });
    ASSERT_TRUE(combo) << "the pair's skill" << Log();
    EXPECT_GT(TextAround(*combo, kPetLeft + 326 + 80, kPetTop + 190 + 6, 80, 7), 20) << "its name";
    KeepPicture("phantom-combo");
    // A click on it takes Twin Veil onto the cursor, and one on the action bar's empty sixth slot puts it there, its
    // icon greyed as the player has not learned it.
    const auto emptyBar = Screen("bar-before");
    ASSERT_TRUE(emptyBar);
    const auto barred = [&emptyBar](const ScreenDump& screen) {
        return Changed(*emptyBar, screen, kBarSlot6X - 16, kBarSlotY - 16, kBarSlot6X + 16, kBarSlotY + 16) > 300;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        ClickAt(kComboX, kComboY);
        ClickAt(kBarSlot6X, kBarSlotY);
        display.MoveMouse(kLeft + 512, kTop + 200);
        if (Showing("combo-on-bar", barred, 4000))
            break;
    }
    ASSERT_TRUE(Showing("combo-on-bar", barred)) << "Twin Veil on the action bar" << Log();

    // The phantom window closes with its button at its top right, and again, opened from its tab, with Escape.
    const auto phantomShown = [](const ScreenDump& screen) {
        return CountIn(screen, kPetLeft, kPetTop, kPetLeft + 330, kPetTop + 220, kPanelColor, 12) > 40000;
    };
    const auto phantomGone = [](const ScreenDump& screen) { return PetPanel(screen) < 20000; };
    ASSERT_TRUE(ClickUntilShown(kPhantomCloseX, kPhantomCloseY, "phantoms-closed", phantomGone))
        << "the phantom window's Close button" << Log();
    ASSERT_TRUE(ClickUntilShown(kPhantomTabX, kPhantomTabY, "phantoms-reopened", phantomShown)) << Log();
    display.MoveMouse(kLeft + 512, kTop + 200);
    display.Key("Escape");
    ASSERT_TRUE(Showing("phantoms-escaped", phantomGone)) << "Escape closed the phantom window" << Log();
    QuitFromTheWorld();
}

} // namespace
