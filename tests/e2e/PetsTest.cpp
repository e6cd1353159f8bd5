#include "PlayThrough.h"

#include "game/packets/character/CultivatePetPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleCompanions.h"
#include "sample/interface/SampleUi.h"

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
    bool WaitForServerWithin(const std::function<bool(const sample::ScriptedServer&, const ZoneScript&)>& seen,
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
    std::optional<ScreenDump> Showing(const char* name, const std::function<bool(const ScreenDump&)>& shows,
                                      std::uint32_t limitMs = kStepMs)
    {
        auto screen = WaitForScreen(name, shows, limitMs);
        if (screen && shows(*screen))
            return screen;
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
        ASSERT_TRUE(closed && PetPanel(*closed) < 20000) << "the pet window closed, " << when;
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
    const auto cancelled =
        WaitForScreen("pet-cancelled", [](const ScreenDump& screen) { return CastBar(screen) < 50; });
    ASSERT_TRUE(cancelled && CastBar(*cancelled) < 50) << "the step forward ends the count-down's bar" << Log();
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
    ASSERT_TRUE(toldDig);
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
    ASSERT_TRUE(toldMerge);
    EXPECT_GT(SystemText(*toldMerge), linesBeforeMerge + 60) << "the merge's line in the chat";
    KeepPicture("pet-merged");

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
    OpenAndClosePhantoms("reloaded");

    // Out to the character screen and back into the world: the same windows open again.
    CampToTheCharacterScreen();
    std::optional<ScreenDump> back;
    for (int attempt = 0; attempt < 6 && !(back && reopened(*back)); ++attempt) {
        platform::SleepMs(1000);
        display.MoveMouse(kLeft + 512, kTop + 200);
        display.Key("p");
        back = Showing("pets-back", reopened, 5000);
    }
    ASSERT_TRUE(back && reopened(*back)) << "the pet window after entering the world again" << Log();
    EXPECT_GT(TextAround(*back, kPetLeft + 120, kPetTop + 76, 100, 8), 30) << "Fang's name and level";
    OpenAndClosePhantoms("back");
    QuitFromTheWorld();
}

} // namespace
