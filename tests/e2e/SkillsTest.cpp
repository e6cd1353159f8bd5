#include "PlayThrough.h"

#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/combat/AttackPackets.h"
#include "game/packets/combat/PKPackets.h"
#include "game/packets/items/EQPackets.h"
#include "game/packets/skills/MagicPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"
#include "util/BlockPacking.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

using namespace e2e;
namespace id = sample::id;

// Where the sample's world interface lays out the spell windows, in the window: the skill book at the top right, its
// rows 44 apart with the icon at their left; the casting bar above the bottom's middle; the player's buffs below the
// player frame.
constexpr int kBookLeft = 1024 - 20 - 342;
constexpr int kBookTop = 90;
constexpr int kBookIconX = kBookLeft + 12 + 2 + 18;
constexpr int kBookIconY = kBookTop + 64 + 2 + 18;
constexpr int kBookTabY = kBookTop + 32 + 12;
constexpr int kCastLeft = 512 - 130 + 8;
constexpr int kCastTop = 768 - 254 - 34 + 8;
constexpr int kBuffX = 16 + 14;
constexpr int kBuffY = 86 + 14;
/// The target's first buff, below the target frame.
constexpr int kTargetBuffX = 268 + 14;
constexpr int kTargetBuffY = 86 + 14;
/// The duel challenge's Decline button.
constexpr int kDeclineX = 512 - 160 + 320 - 20 - 65;
constexpr int kDeclineY = 384 - 160 - 54 + 58 + 15;
/// The sign above the middle that a duel is being fought, its word at the left, and its colour.
constexpr int kDuelSignX = 512;
constexpr int kDuelSignY = 160 + 15;
constexpr std::uint32_t kDuelSignColor = 0xFF8C40;
/// The "+" at the right of the skill book's first row.
constexpr int kBookLearnX = kBookLeft + 12 + 318 - 7 - 13;
constexpr int kBookLearnY = kBookTop + 64 + 20;
constexpr std::uint32_t kButtonColor = 0x3A5680;
/// The main action bar at the bottom right: the middle of slot n, counted from 1.
constexpr int SlotX(int slot)
{
    return 1024 - 20 - 532 + 8 + (slot - 1) * 44 + 18;
}
constexpr int kSlotY = 768 - 14 - 52 + 8 + 18;
constexpr std::uint32_t kFireballColor = 0xF07020;
constexpr std::uint32_t kMendingColor = 0x60E080;
constexpr std::uint32_t kCastingColor = 0xFFCC33;
constexpr std::uint32_t kFailedColor = 0xD92626;
/// The colour of the chat's combat lines.
constexpr std::uint32_t kCombatLineColor = 0xF2D9B3;
/// The seconds of a cooldown over an action button.
constexpr std::uint32_t kCooldownTimeColor = 0xFFF299;

/// The action bar's options: the button above the bar's left end that opens them, and in them the two boxes, the
/// buttons that show fewer and more buttons, and Reset.
constexpr int kBarLeft = 1024 - 20 - 532;
constexpr int kBarTop = 768 - 14 - 52;
constexpr int kBarOptionsX = kBarLeft + 20;
constexpr int kBarOptionsY = kBarTop - 2 - 10;
constexpr Box kOptionsBox{kBarLeft, kBarTop - 116 - 176, kBarLeft + 240, kBarTop - 116};
constexpr int kLockX = kBarLeft + 16 + 8;
constexpr int kLockY = kOptionsBox.top + 40 + 8;
constexpr int kHideEmptyY = kOptionsBox.top + 66 + 8;
constexpr int kFewerX = kOptionsBox.right - 48 - 13;
constexpr int kCountY = kOptionsBox.top + 90 + 11;
constexpr int kResetX = kBarLeft + 120;
constexpr int kResetY = kOptionsBox.bottom - 12 - 13;
/// Where the bar's settings lie in what the program keeps of them: the locked and hide-empty bytes, and the first
/// bar's count of buttons.
constexpr int kBarSettingsData = 8;

/// The Emotes button above the chat's right end, the emotes' window above it: its first emote's icon and its close
/// button.
constexpr int kEmotesX = 16 + 440 - 32;
constexpr int kEmotesY = 768 - 52 - 180 - 2 - 10;
constexpr int kEmoteIconX = 16 + 440 - 220 + 10 + 2 + 16;
constexpr int kEmoteIconY = 768 - 52 - 180 - 26 - 160 + 34 + 18;
constexpr int kEmoteCloseX = 16 + 440 - 6 - 11;
constexpr int kEmoteCloseY = 768 - 52 - 180 - 26 - 160 + 6 + 11;
constexpr std::uint32_t kWaveColor = 0xE0C070;
constexpr Box kEmoteBox{16 + 440 - 220, 768 - 52 - 180 - 26 - 160, 16 + 440, 768 - 52 - 180 - 26};

/// The pet window's Summon button, and the pet's bar above the right of the action bar: the middle of its button n,
/// counted from 1; the extra bar above the action bar's left, and its first button.
constexpr int kSummonX = 16 + 14 + 40;
constexpr int kSummonY = 88 + 190 + 12;
/// The pet's bar is as wide as its five buttons, at the right.
constexpr Box kPetBarBox{1024 - 20 - 212, kBarTop - 4 - 52, 1024 - 20, kBarTop - 4};
constexpr int PetButtonX(int button)
{
    return kPetBarBox.left + 8 + (button - 1) * 40 + 18;
}
constexpr int kPetButtonY = kPetBarBox.top + 8 + 18;
constexpr Box kExtraBarBox{kBarLeft + 48, kBarTop - 60 - 52, kBarLeft + 48 + 52, kBarTop - 60};
constexpr int kExtraButtonX = kExtraBarBox.left + 8 + 18;
constexpr int kExtraButtonY = kExtraBarBox.top + 8 + 18;
constexpr std::uint32_t kPounceColor = 0xC08040;
constexpr std::uint32_t kStopColor = 0xB04040;
constexpr std::uint32_t kLakeBoltColor = 0x30A0F0;
constexpr std::uint32_t kBlessingColor = 0x40C0E0;
/// The green word on a pet's skill that it casts by itself.
constexpr std::uint32_t kAutoCastColor = 0x80FF80;

/// The implement's bar above the left of the action bar: its leave button first, then the middle of its action n,
/// counted from 1; the colours of the ballista, of its bolt's icon and of the leave button's.
constexpr Box kImplementBarBox{kBarLeft, kBarTop - 4 - 52, kBarLeft + 12 + 3 * 40, kBarTop - 4};
constexpr int kImplementLeaveX = kImplementBarBox.left + 8 + 18;
constexpr int ImplementButtonX(int button)
{
    return kImplementLeaveX + button * 40;
}
constexpr int kImplementButtonY = kImplementBarBox.top + 8 + 18;
constexpr std::uint32_t kBallistaColor = 0x7A3E24;
constexpr std::uint32_t kBallistaBoltColor = 0xE0E040;
constexpr std::uint32_t kFirePotColor = 0xFF6010;
constexpr std::uint32_t kLeaveColor = 0x40E0A0;

/// The class window left of the middle: its learned classes' rows, by their order, its line of the classes played
/// now, and its Change button.
constexpr Box kClassBox{290, 90, 290 + 320, 90 + 380};
constexpr int kClassRowX = kClassBox.left + 12 + 148;
constexpr int ClassRowY(int row)
{
    return kClassBox.top + 76 + (row - 1) * 40 + 18;
}
constexpr Box kClassNowBox{kClassBox.left + 14, kClassBox.top + 32, kClassBox.right - 14, kClassBox.top + 50};
constexpr int kChangeX = kClassBox.right - 14 - 45;
constexpr int kAsMainX = kClassBox.left + 14 + 45;
constexpr int kAsSecondX = kClassBox.left + 108 + 45;
constexpr int kChangeY = kClassBox.bottom - 12 - 14;

/// The suit's runes at the top left: its pieces' places (head and hands first), its skills' rows and Learn; the skill
/// plate beside it, its places and its first learned skill's icon.
constexpr Box kSuitBox{16, 88, 16 + 330, 88 + 360};
constexpr int SuitPieceX(int place)
{
    return kSuitBox.left + 20 + place * 76 + 18;
}
constexpr int kSuitPieceY = kSuitBox.top + 40 + 18;
constexpr int kSuitRowX = kSuitBox.left + 14 + 150;
constexpr int SuitRowY(int row)
{
    return kSuitBox.top + 132 + (row - 1) * 42 + 19;
}
constexpr int kLearnX = kSuitBox.right - 14 - 50;
constexpr int kLearnY = kSuitBox.bottom - 12 - 14;
/// The scribe's row that reads a suit's runes, after his class records and the guilds' two.
constexpr int kScribeRunesRow = 7;
constexpr int kPlateLeft = 354;
constexpr int kPlateTop = 90;
constexpr int PlateSlotX(int slot)
{
    return kPlateLeft + 20 + (slot - 1) % 5 * 52 + 18;
}
constexpr int kPlateSlotY = kPlateTop + 56 + 18;
constexpr int kPlateRowIconX = kPlateLeft + 14 + 2 + 16;
constexpr int kPlateRowIconY = kPlateTop + 174 + 18;
constexpr std::uint32_t kHoodColor = 0x507040;
constexpr std::uint32_t kGlovesColor = 0x608050;
constexpr std::uint32_t kWardensMendColor = 0x90E050;

/// The green of the chat's healing lines.
constexpr std::uint32_t kHealLineColor = 0x05FF0F;

int ChatPixels(const ScreenDump& screen, std::uint32_t rgb)
{
    return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, rgb, 40);
}

int CastBar(const ScreenDump& screen, std::uint32_t rgb)
{
    return CountIn(screen, kCastLeft, kCastTop, kCastLeft + 244, kCastTop + 18, rgb, 60);
}

int CombatLines(const ScreenDump& screen)
{
    return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kCombatLineColor, 40);
}

/// The seconds that a cooldown has left, as they show over a slot of the main action bar.
int CooldownTime(const ScreenDump& screen, int slot)
{
    return CountIn(screen, SlotX(slot) - 18, kSlotY - 18, SlotX(slot) + 18, kSlotY + 18, kCooldownTimeColor, 40);
}

int DuelSign(const ScreenDump& screen)
{
    return CountIn(screen, kDuelSignX - 110, kDuelSignY - 14, kDuelSignX, kDuelSignY + 14, kDuelSignColor, 40);
}

/// How many pixels of a part of the window differ between two screens.
int Differing(const ScreenDump& before, const ScreenDump& after, int left, int top, int right, int bottom)
{
    int differing = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            differing += before.At(kLeft + x, kTop + y) != after.At(kLeft + x, kTop + y) ? 1 : 0;
    return differing;
}

class SkillsPlay : public PlayThrough {
protected:
    /// With a mage of the account, from the login screen into the world, where the player frame shows; with the
    /// sparring partner by the shore or without him.
    void IntoTheWorld(bool sparring)
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        options.characterClass = sample::kMageClass;
        options.sparring = sparring;
        EnterWorld(std::move(options));
    }

    /// Opens the skill book on K at a page, with its first row's icon shown in the colour of the skill.
    void OpenTheBook(int page, std::uint32_t iconColor)
    {
        const auto isOpen = [](const ScreenDump& screen) {
            return CountIn(screen, kBookLeft, kBookTop, kBookLeft + 342, kBookTop + 448, kPanelColor, 12) > 60000;
        };
        display.MoveMouse(kLeft + 512, kTop + 200);
        if (const auto now = Screen("book?"); !now || !isOpen(*now)) {
            ASSERT_TRUE(display.Key("k"));
        }
        const auto open = WaitForScreen("book", isOpen);
        ASSERT_TRUE(open.Shown()) << "the skill book on K";
        Press(kBookLeft + 12 + (page - 1) * 66 + 31, kBookTabY);
        const auto shown = WaitForScreen("page", [&](const ScreenDump& screen) {
            return ColorAround(screen, kBookIconX, kBookIconY, iconColor) > 40;
        });
        ASSERT_TRUE(shown.Shown());
        EXPECT_GT(ColorAround(*shown, kBookIconX, kBookIconY, iconColor), 40) << "the skill's icon on page " << page;
    }

    /// Clicks the icon of the skill book's first row until the zone hears one more cast.
    void CastFromTheBook(std::size_t before)
    {
        ASSERT_TRUE(PressUntilHeard(kBookIconX, kBookIconY, PG_Magic_CtoL_BeginSpell::kPGId, before)) << Log();
        display.MoveMouse(kLeft + 512, kTop + 200);
    }

    /// Presses a key, with the mouse over the world, until the zone hears one more packet of the id.
    bool KeyUntilHeard(const char* key, int packetId, std::size_t before)
    {
        constexpr std::uint32_t kTryMs = 5000;
        const std::uint32_t begun = platform::TickMs();
        display.MoveMouse(kLeft + 512, kTop + 200);
        while (platform::TickMs() - begun < kStepMs && platform::IsProcessRunning(*process)) {
            display.Key(key);
            const std::uint32_t pressed = platform::TickMs();
            while (platform::TickMs() - pressed < kTryMs) {
                if (CountOf(packetId) > before)
                    return true;
                platform::SleepMs(50);
            }
        }
        if (CountOf(packetId) > before)
            return true;
        KeepPicture(("failed-key-" + std::string(key)).c_str());
        return false;
    }

    /// The mouse on a point of the window shows a tooltip's panel in a part of it, at least `more` pixels more of it
    /// than without, and off it the panel goes.
    void SeeTheTooltip(const char* name, int x, int y, Box where, int more = 2500)
    {
        const auto panel = [where](const ScreenDump& screen) {
            return CountIn(screen, where.left, where.top, where.right, where.bottom, kPanelColor, 12);
        };
        display.MoveMouse(kLeft + 512, kTop + 200);
        platform::SleepMs(400);
        const auto before = Screen("no-tooltip");
        ASSERT_TRUE(before);
        const int without = panel(*before);
        display.MoveMouse(kLeft + x, kTop + y);
        const auto shown =
            WaitForScreen(name, [&](const ScreenDump& screen) { return panel(screen) > without + more; });
        ASSERT_TRUE(shown.Shown());
        EXPECT_GT(panel(*shown), without + more) << "the tooltip's panel: " << name;
        KeepPicture(name);
        display.MoveMouse(kLeft + 512, kTop + 200);
        const auto gone =
            WaitForScreen("tooltip-gone", [&](const ScreenDump& screen) { return panel(screen) < without + 500; });
        ASSERT_TRUE(gone.Shown());
        EXPECT_LT(panel(*gone), without + 500) << "the tooltip goes with the mouse: " << name;
    }

    /// The files of the interface's own that the program keeps for its characters, by name, under the user folder.
    std::vector<std::filesystem::path> StoredFiles(const char* name)
    {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path(), error))
            if (entry.is_regular_file() && entry.path().filename() == name)
                found.push_back(entry.path());
        return found;
    }

    /// From the login screen into the world again, in the program started anew.
    void LogInAgain(std::size_t entries)
    {
        Start();
        ASSERT_TRUE(WaitForLog(kFirstFrame)) << Log();
        const auto shown = WaitForScreen("shown", [](const ScreenDump& screen) {
            return Near(screen.At(kLeft + 300, kTop + 384), sample::install::kLoginBackdrop & 0xFFFFFF, 8);
        });
        ASSERT_TRUE(shown.Shown());
        display.MoveMouse(kLeft + 20, kTop + 20);
        platform::SleepMs(300);
        ASSERT_TRUE(display.Key("ctrl+a"));
        ASSERT_TRUE(display.Type("sample"));
        ASSERT_TRUE(display.Key("Tab"));
        ASSERT_TRUE(display.Type("pw"));
        ASSERT_TRUE(display.Key("Return"));
        ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, CountOf(223))) << Log();
        ASSERT_TRUE(PressUntilHeard(kEnterWorldX, kEnterWorldY, 215, entries)) << Log();
        const auto arrived = WaitForScreen(
            "arrived", [](const ScreenDump& screen) { return CountIn(screen, 16, 16, 252, 40, 0xFFD94D, 40) > 15; });
        ASSERT_TRUE(arrived.Shown());
        display.MoveMouse(kLeft + 512, kTop + 200);
        platform::SleepMs(500);
    }

    /// Where the red bar over the partner stands: he is the foe to the left of the player, who faces the water, while
    /// the wolf stands to the right; the combat meter and the chat are left out. None when it is not seen.
    static std::optional<Box> PartnerBar(const ScreenDump& screen)
    {
        std::optional<Box> box;
        for (int y = 100; y < kChatTextTop; ++y)
            for (int x = 232; x < 500; ++x) {
                if (!IsHealthRed(screen.At(kLeft + x, kTop + y)))
                    continue;
                Enclose(box, x, y);
            }
        return box;
    }

    /// How much of the player frame's health bar is filled, in pixels, along its top row, which the numbers leave
    /// clear.
    static int PlayerHealth(const ScreenDump& screen)
    {
        constexpr int kPlayerHealthLeft = 16 + 10;
        constexpr int kPlayerHealthY = 16 + 28;
        int filled = 0;
        for (int x = kPlayerHealthLeft; x < kPlayerHealthLeft + 216; ++x)
            filled += IsHealthRed(screen.At(kLeft + x, kTop + kPlayerHealthY)) ? 1 : 0;
        return filled;
    }

    /// Where the red bar over the wolf stands, right of the player, below the minimap. None when it is not seen.
    static std::optional<Box> WolfBar(const ScreenDump& screen)
    {
        std::optional<Box> box;
        for (int y = 200; y < kChatTextTop; ++y)
            for (int x = 560; x < 1000; ++x)
                if (IsHealthRed(screen.At(kLeft + x, kTop + y)))
                    Enclose(box, x, y);
        return box;
    }

    /// A click on the partner, below his bar, until the target frame shows him: the zone hears no request for it, so
    /// the frame's bar, full and red, tells. The mouse leaves the bar first, as it hides the bar's own red.
    void TargetThePartner()
    {
        display.MoveMouse(kLeft + 512, kTop + 200);
        ASSERT_TRUE(display.Key("Escape")) << "the wolf is let go";
        ASSERT_TRUE(ComesToShow("no-target", [](const ScreenDump& screen) { return TargetHealth(screen) == 0; }));
        const auto seen =
            WaitForScreen("partner-bar", [](const ScreenDump& screen) { return PartnerBar(screen).has_value(); });
        ASSERT_TRUE(seen.has_value() && PartnerBar(*seen)) << "the partner's bar";
        const Box bar = *PartnerBar(*seen);
        for (const int below : {30, 45, 20, 60}) {
            display.Click(kLeft + bar.CentreX(), kTop + bar.bottom + below);
            platform::SleepMs(500);
            if (const auto screen = Screen("partner-target"); screen && TargetHealth(*screen) > 150)
                return;
        }
        FAIL() << "the partner in the target frame";
    }

    /// The screen once it shows what is waited for; none when it does not within a step's time.
    std::optional<ScreenDump> ShownScreen(const char* name, const std::function<bool(const ScreenDump&)>& shows)
    {
        const WaitedScreen screen = WaitForScreen(name, shows);
        if (!screen.Shown())
            return std::nullopt;
        return *screen;
    }

    /// The place in the bag's first page of the first item of an object, as the zone keeps the bag; -1 for none.
    int BagPlaceOf(std::int32_t objectId)
    {
        const std::lock_guard lock(serverLock);
        const auto& body = zone->State().items.body;
        for (std::size_t slot = sample::ZoneItems::kBagFirst; slot < body.size(); ++slot)
            if (body[slot].ObjID == objectId)
                return static_cast<int>(slot - sample::ZoneItems::kBagFirst);
        return -1;
    }

    /// Until the zone's cooldowns are over, so that the next cast is accepted.
    void WaitForCooldowns()
    {
        ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
            const auto& state = zoneScript.State();
            return !state.skills.cast && std::ranges::all_of(state.skills.readyMs, [&](const auto& ready) {
                return static_cast<std::int32_t>(state.nowMs - ready.second) >= 0;
            });
        }));
    }
};

TEST_F(SkillsPlay, FireballMendAndADuel)
{
    IntoTheWorld(true);

    // Tab targets the wolf; the skill book's special page shows Fireball, with its tooltip beside the book when the
    // mouse is on it.
    TargetTheWolf();
    if (const auto targeted = Screen("targeted"))
        targetFull = TargetHealth(*targeted);
    OpenTheBook(4, kFireballColor);
    KeepPicture("skill-book");
    SeeTheTooltip("skill-tooltip", kBookIconX, kBookIconY,
                  {kBookLeft - 220, kBookTop + 180, kBookLeft, kBookTop + 260});
    ASSERT_TRUE(display.Key("k"));

    // 2, where the mage's bar holds Fireball, casts it at the wolf.
    ASSERT_TRUE(KeyUntilHeard("2", PG_Magic_CtoL_BeginSpell::kPGId, 0)) << Log();
    const std::vector<ByteBuffer> casts = Sent(PG_Magic_CtoL_BeginSpell::kPGId);
    ASSERT_EQ(casts[0].size(), 20u);
    EXPECT_EQ(WordOf(casts[0], 4), ZoneScript::kPlayerGItemId);
    EXPECT_EQ(WordOf(casts[0], 8), id::kFireball);
    EXPECT_EQ(WordOf(casts[0], 12), ZoneScript::kFighterGItemId);

    // The casting bar fills, and the button counts down the cooldown that the zone gave the spell; two seconds later
    // the wolf's health falls and the chat tells of the hit.
    const auto casting = WaitForScreen("casting", [](const ScreenDump& screen) {
        return CastBar(screen, kCastingColor) > 200 && CooldownTime(screen, 2) > 8;
    });
    ASSERT_TRUE(casting.Shown());
    EXPECT_GT(CastBar(*casting, kCastingColor), 200) << "the casting bar";
    EXPECT_GT(CooldownTime(*casting, 2), 8) << "the cooldown's seconds over the button";
    KeepPicture("casting");
    const int linesBefore = CombatLines(*casting);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const sample::ZoneUnit* wolf = nullptr;
        for (const auto& unit : zoneScript.Units())
            if (unit.gItemId == ZoneScript::kFighterGItemId)
                wolf = &unit;
        return wolf && wolf->hp < wolf->maxHp;
    })) << "the Fireball hits the wolf";
    const auto hit = WaitForScreen("hit", [&](const ScreenDump& screen) {
        return CombatLines(screen) > linesBefore + 20 && TargetHealth(screen) < targetFull;
    });
    ASSERT_TRUE(hit.Shown());
    EXPECT_GT(CombatLines(*hit), linesBefore + 20) << "the combat line in the chat";
    KeepPicture("hit");

    // Once the cooldown is over, its seconds go from the button, and the action's tooltip shows over the bar.
    WaitForCooldowns();
    const auto ready = WaitForScreen("ready", [](const ScreenDump& screen) { return CooldownTime(screen, 2) == 0; });
    ASSERT_TRUE(ready.Shown());
    EXPECT_EQ(CooldownTime(*ready, 2), 0) << "no cooldown left over the button";
    SeeTheTooltip("action-tooltip", SlotX(2), kSlotY, {SlotX(2) - 100, kSlotY - 120, SlotX(2) + 100, kSlotY - 30});

    // A second Fireball, and Escape while it is cast: the zone hears the cancel, and the bar ends as failed.
    ASSERT_TRUE(KeyUntilHeard("2", PG_Magic_CtoL_BeginSpell::kPGId, 1)) << Log();
    ASSERT_TRUE(
        ComesToShow("recasting", [](const ScreenDump& screen) { return CastBar(screen, kCastingColor) > 100; }));
    ASSERT_TRUE(display.Key("Escape"));
    ASSERT_TRUE(Received(PG_Magic_CtoL_CancelSpell::kPGId)) << Log();
    EXPECT_EQ(Sent(PG_Magic_CtoL_CancelSpell::kPGId)[0].size(), 4u);
    const auto failed =
        WaitForScreen("failed", [](const ScreenDump& screen) { return CastBar(screen, kFailedColor) > 200; });
    ASSERT_TRUE(failed.Shown());
    EXPECT_GT(CastBar(*failed, kFailedColor), 200) << "the casting bar ends as failed";

    // Mend from the class page heals the player and shows its buff; a right click on the buff gives it up.
    WaitForCooldowns();
    OpenTheBook(2, 0x50D070);
    CastFromTheBook(2);
    EXPECT_EQ(WordOf(Sent(PG_Magic_CtoL_BeginSpell::kPGId)[2], 8), id::kMend);
    const auto mending = WaitForScreen(
        "mending", [](const ScreenDump& screen) { return ColorAround(screen, kBuffX, kBuffY, kMendingColor) > 30; });
    ASSERT_TRUE(mending.Shown());
    EXPECT_GT(ColorAround(*mending, kBuffX, kBuffY, kMendingColor), 30) << "the Mending buff below the player frame";
    KeepPicture("mending");
    SeeTheTooltip("buff-tooltip", kBuffX, kBuffY, {kBuffX + 14, kBuffY + 14, kBuffX + 300, kBuffY + 200});
    // F1 targets the player: the target's buffs below the target frame show Mending too, with its tooltip.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("F1"));
    const auto onTarget = WaitForScreen("target-buff", [](const ScreenDump& screen) {
        return ColorAround(screen, kTargetBuffX, kTargetBuffY, kMendingColor) > 30;
    });
    ASSERT_TRUE(onTarget.Shown());
    EXPECT_GT(ColorAround(*onTarget, kTargetBuffX, kTargetBuffY, kMendingColor), 30)
        << "Mending among the target's buffs";
    SeeTheTooltip("target-buff-tooltip", kTargetBuffX, kTargetBuffY,
                  {kTargetBuffX + 14, kTargetBuffY + 14, kTargetBuffX + 70, kTargetBuffY + 70}, 1500);
    display.MoveMouse(kLeft + kBuffX, kTop + kBuffY);
    platform::SleepMs(300);
    ASSERT_TRUE(display.Click(kLeft + kBuffX, kTop + kBuffY, 3));
    ASSERT_TRUE(Received(PG_Magic_CtoL_CancelBuff::kPGId)) << Log();
    const ByteBuffer cancel = Sent(PG_Magic_CtoL_CancelBuff::kPGId)[0];
    ASSERT_EQ(cancel.size(), 8u);
    EXPECT_EQ(WordOf(cancel, 4), id::kMendingBuff);
    const auto gone = WaitForScreen(
        "given-up", [](const ScreenDump& screen) { return ColorAround(screen, kBuffX, kBuffY, kMendingColor) < 5; });
    ASSERT_TRUE(gone.Shown());
    EXPECT_LT(ColorAround(*gone, kBuffX, kBuffY, kMendingColor), 5) << "the buff is gone";

    // Twenty seconds after the arrival the partner challenges the player, who declines with Escape, as with the
    // dialog's Decline.
    const auto declineShown = [](const ScreenDump& screen) {
        return CountIn(screen, kDeclineX - 60, kDeclineY - 14, kDeclineX + 60, kDeclineY + 14, 0x3A5680, 20) > 1500;
    };
    const auto challenged = WaitForScreen("challenged", declineShown);
    ASSERT_TRUE(challenged.Shown()) << "the partner's challenge";
    KeepPicture("challenge");
    ASSERT_TRUE(KeyUntilHeard("Escape", PG_PK_CtoL_Accept::kPGId, 0)) << "Escape declines the challenge";
    const auto dismissed = WaitForScreen("dismissed", [&](const ScreenDump& screen) { return !declineShown(screen); });
    EXPECT_TRUE(dismissed.has_value() && !declineShown(*dismissed)) << "and takes its dialog away";
    const ByteBuffer answer = Sent(PG_PK_CtoL_Accept::kPGId)[0];
    ASSERT_EQ(answer.size(), 12u);
    EXPECT_EQ(WordOf(answer, 4), ZoneScript::kPartnerGItemId);
    EXPECT_EQ(answer[8], 0) << "declined";
    platform::SleepMs(600);
    const auto noDuel = Screen("no-duel");
    ASSERT_TRUE(noDuel);
    EXPECT_LT(DuelSign(*noDuel), 5) << "no duel is fought after the decline";

    // A click on the partner targets him: "/duel" challenges him, he accepts, and the duel is fought with Fireballs
    // until he yields.
    ASSERT_TRUE(display.Key("k"));
    TargetThePartner();
    KeepPicture("partner");
    Say("/duel");
    ASSERT_TRUE(Received(PG_PK_CtoL_Invite::kPGId)) << Log();
    const ByteBuffer invite = Sent(PG_PK_CtoL_Invite::kPGId)[0];
    ASSERT_EQ(invite.size(), 8u);
    EXPECT_EQ(WordOf(invite, 4), ZoneScript::kPartnerGItemId);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().duel.phase == sample::ZoneDuel::Phase::Fighting;
    }));
    const auto dueling = WaitForScreen("dueling", [](const ScreenDump& screen) { return DuelSign(screen) > 30; });
    ASSERT_TRUE(dueling.Shown());
    EXPECT_GT(DuelSign(*dueling), 30) << "the sign that a duel is fought";
    KeepPicture("dueling");
    // With the skill book open and the mouse resting on it, the bar's keys act all the same: 1 walks up to the
    // partner and strikes, 2 casts Fireball at him. Each key is pressed once.
    OpenTheBook(4, kFireballColor);
    WaitForCooldowns();
    platform::SleepMs(500);
    display.MoveMouse(kLeft + kBookLeft + 170, kTop + kBookTop + 16);
    platform::SleepMs(300);
    const auto heardWithin = [this](int packetId, std::size_t before, std::uint32_t ms) {
        const std::uint32_t pressed = platform::TickMs();
        while (CountOf(packetId) <= before && platform::TickMs() - pressed < ms)
            platform::SleepMs(50);
        return CountOf(packetId) > before;
    };
    const std::size_t attacks = CountOf(PG_Attack_CtoL_StartAttack::kPGId);
    ASSERT_TRUE(display.Key("1"));
    ASSERT_TRUE(heardWithin(PG_Attack_CtoL_StartAttack::kPGId, attacks, 10000)) << "1 strikes the partner" << Log();
    const ByteBuffer strike = Sent(PG_Attack_CtoL_StartAttack::kPGId).back();
    ASSERT_EQ(strike.size(), 8u);
    EXPECT_EQ(WordOf(strike, 4), ZoneScript::kPartnerGItemId);
    const std::size_t spells = Sent(PG_Magic_CtoL_BeginSpell::kPGId).size();
    ASSERT_TRUE(display.Key("2"));
    ASSERT_TRUE(heardWithin(PG_Magic_CtoL_BeginSpell::kPGId, spells, 5000)) << "2 casts Fireball" << Log();
    const ByteBuffer fireball = Sent(PG_Magic_CtoL_BeginSpell::kPGId).back();
    EXPECT_EQ(WordOf(fireball, 8), id::kFireball);
    EXPECT_EQ(WordOf(fireball, 12), ZoneScript::kPartnerGItemId) << "at the partner";
    KeepPicture("bar-in-duel");
    // The book's Fireball too, until he yields. He may yield while the cooldown runs out or while a press waits for
    // its cast, and a press after that has nobody to cast at ("That is not a target for this."), so each press waits
    // for its cast only while the duel is fought.
    const auto fought = [this] {
        const std::lock_guard lock(serverLock);
        return zone->State().duel.phase != sample::ZoneDuel::Phase::None;
    };
    const std::uint32_t begun = platform::TickMs();
    while (platform::TickMs() - begun < 3 * kStepMs && platform::IsProcessRunning(*process) && fought()) {
        WaitForCooldowns();
        const std::size_t before = CountOf(PG_Magic_CtoL_BeginSpell::kPGId);
        Press(kBookIconX, kBookIconY);
        const std::uint32_t pressed = platform::TickMs();
        while (CountOf(PG_Magic_CtoL_BeginSpell::kPGId) <= before && fought() && platform::TickMs() - pressed < 5000)
            platform::SleepMs(50);
        display.MoveMouse(kLeft + 512, kTop + 200);
    }
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().duel.phase == sample::ZoneDuel::Phase::None;
    })) << "the partner yields";
    // The chat's last line, in the system's yellow, tells who won.
    const auto won = WaitForScreen("won", [](const ScreenDump& screen) {
        return CountIn(screen, kChatTextLeft, kChatTextBottom - 20, kChatTextRight, kChatTextBottom, 0xFFFF00, 40) > 60;
    });
    ASSERT_TRUE(won.Shown());
    EXPECT_GT(CountIn(*won, kChatTextLeft, kChatTextBottom - 20, kChatTextRight, kChatTextBottom, 0xFFFF00, 40), 60)
        << "the duel's result in the chat";
    KeepPicture("duel-won");
    const auto over = WaitForScreen("duel-over", [](const ScreenDump& screen) { return DuelSign(screen) < 5; });
    ASSERT_TRUE(over.Shown());
    EXPECT_LT(DuelSign(*over), 5) << "the sign goes once the duel is over";

    // Mend once more, hurt from the duel: after its heal at once, its buff closes wounds by 4 every 3 seconds on
    // the server, and each tick writes a green healing line in the chat.
    const auto playerHp = [this] {
        const std::lock_guard lock(serverLock);
        return zone->State().player.hp;
    };
    ASSERT_LT(playerHp(), 200 - 30 - 8) << "hurt enough to see the ticks";
    WaitForCooldowns();
    OpenTheBook(2, 0x50D070);
    const int hurt = playerHp();
    const auto unhealed = Screen("hurt");
    ASSERT_TRUE(unhealed);
    const int hurtBar = PlayerHealth(*unhealed);
    CastFromTheBook(Sent(PG_Magic_CtoL_BeginSpell::kPGId).size());
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().player.hp >= hurt + 30;
    })) << "Mend's heal at once";
    display.MoveMouse(kLeft + 512, kTop + 200);
    platform::SleepMs(800);
    const auto healed =
        WaitForScreen("healed", [&](const ScreenDump& screen) { return PlayerHealth(screen) >= hurtBar + 30; });
    KeepPicture("healed");
    ASSERT_TRUE(healed.Shown()) << "Mend's 30 in the player frame";
    const int healLines = ChatPixels(*healed, kHealLineColor);
    const int afterCast = playerHp();
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().player.hp >= afterCast + 8;
    })) << "two ticks of Mending";
    EXPECT_EQ((playerHp() - afterCast) % 4, 0) << "4 at each tick";
    // The client writes a line for each tick that it counts, and its player frame shows the health that the zone
    // gives: two ticks' 8 are more than 7 of the bar's pixels, one tick's 4 fewer.
    const int healedBar = PlayerHealth(*healed);
    const auto ticked = WaitForScreen("ticked", [&](const ScreenDump& screen) {
        return ChatPixels(screen, kHealLineColor) > healLines + 60 && PlayerHealth(screen) >= healedBar + 7;
    });
    KeepPicture("mending-ticks");
    ASSERT_TRUE(ticked.Shown());
    EXPECT_GT(ChatPixels(*ticked, kHealLineColor), healLines + 60) << "the ticks' lines in the chat";
    EXPECT_GE(PlayerHealth(*ticked), healedBar + 7) << "the ticks' health in the player frame";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(SkillsPlay, ASkillAndAMacroOnTheBarComeBackFromTheServerAfterANewStart)
{
    IntoTheWorld(false);

    // Fireball from the skill book onto slot 5.
    OpenTheBook(4, kFireballColor);
    Drag(kBookIconX, kBookIconY, SlotX(5), kSlotY);
    const auto placed = WaitForScreen(
        "placed", [](const ScreenDump& screen) { return ColorAround(screen, SlotX(5), kSlotY, kFireballColor) > 40; });
    ASSERT_TRUE(placed.Shown());
    EXPECT_GT(ColorAround(*placed, SlotX(5), kSlotY, kFireballColor), 40) << "Fireball in slot 5";

    // "+" spends training points on Fireball: the zone hears the skill and its place in the list, the row's level
    // and the points left change, and at the player's own level the "+" is gone.
    const auto learnShown = [](const ScreenDump& screen) {
        return CountIn(screen, kBookLearnX - 13, kBookLearnY - 13, kBookLearnX + 13, kBookLearnY + 13, kButtonColor,
                       20);
    };
    const auto beforeLearning =
        WaitForScreen("learn", [&](const ScreenDump& screen) { return learnShown(screen) > 150; });
    ASSERT_TRUE(beforeLearning.Shown());
    ASSERT_GT(learnShown(*beforeLearning), 150) << "the + of Fireball's row";
    ASSERT_TRUE(PressUntilHeard(kBookLearnX, kBookLearnY, PG_Magic_CtoL_SetTP::kPGId, 0)) << Log();
    const std::vector<ByteBuffer> points = Sent(PG_Magic_CtoL_SetTP::kPGId);
    ASSERT_EQ(points[0].size(), 12u);
    EXPECT_EQ(WordOf(points[0], 4), id::kFireball);
    EXPECT_EQ(WordOf(points[0], 8), 200) << "the class skill's place";
    const auto learned = WaitForScreen("learned", [&](const ScreenDump& screen) { return learnShown(screen) < 20; });
    ASSERT_TRUE(learned.Shown());
    EXPECT_LT(learnShown(*learned), 20) << "no + at the player's level";
    EXPECT_GT(Differing(*beforeLearning, *learned, kBookLeft + 58, kBookTop + 64 + 20, kBookLeft + 200, kBookTop + 104),
              20)
        << "the row's level";
    EXPECT_GT(
        Differing(*beforeLearning, *learned, kBookLeft + 14, kBookTop + 448 - 30, kBookLeft + 250, kBookTop + 448 - 8),
        20)
        << "the training points left";
    KeepPicture("learned");
    ASSERT_TRUE(display.Key("k"));

    // "/macro" opens the macro window; the first macro becomes "/cast Fireball" with the third icon, and goes onto
    // slot 6.
    WriteFirstMacro("Fire", "/cast Fireball");
    if (HasFatalFailure())
        return;
    const auto saved = WaitForScreen("saved", [](const ScreenDump& screen) {
        return ColorAround(screen, kMacroFirstX, kMacroFirstY, kFireballColor) > 40;
    });
    ASSERT_TRUE(saved.Shown());
    EXPECT_GT(ColorAround(*saved, kMacroFirstX, kMacroFirstY, kFireballColor), 40) << "the macro's icon";
    KeepPicture("macro");
    Drag(kMacroFirstX, kMacroFirstY, SlotX(6), kSlotY);
    const auto onBar = WaitForScreen("macro-on-bar", [](const ScreenDump& screen) {
        return ColorAround(screen, SlotX(6), kSlotY, kFireballColor) > 40;
    });
    ASSERT_TRUE(onBar.Shown());
    EXPECT_GT(ColorAround(*onBar, SlotX(6), kSlotY, kFireballColor), 40) << "the macro in slot 6";
    Say("/macro");

    // The bars and the macros reach the server some thirty seconds after the change: up to three steps' time.
    const auto stored = [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const auto& data = zoneScript.State().clientData;
        const auto character = data.find(zoneScript.State().currentKey);
        return character != data.end() && character->second.contains(2) && character->second.contains(3);
    };
    bool uploaded = false;
    for (int step = 0; step < 3 && !uploaded; ++step)
        uploaded = WaitForServer(stored);
    ASSERT_TRUE(uploaded) << "the action bar and the macros stored at the server";

    // Out of the world and out of the program; the program's own copies go, so that only the server's remain.
    const std::size_t entries = CountOf(215);
    QuitFromTheWorld();
    for (const char* name : {"Action.bsd", "Macro.bsd"})
        for (const std::filesystem::path& file : StoredFiles(name))
            std::filesystem::remove(file);
    LogInAgain(entries);

    // Both slots come back.
    const auto back = WaitForScreen("back", [](const ScreenDump& screen) {
        return ColorAround(screen, SlotX(5), kSlotY, kFireballColor) > 40 &&
               ColorAround(screen, SlotX(6), kSlotY, kFireballColor) > 40;
    });
    ASSERT_TRUE(back.Shown());
    EXPECT_GT(ColorAround(*back, SlotX(5), kSlotY, kFireballColor), 40) << "Fireball in slot 5 again";
    EXPECT_GT(ColorAround(*back, SlotX(6), kSlotY, kFireballColor), 40) << "the macro in slot 6 again";
    KeepPicture("restored");

    // 6 runs the macro: "/cast Fireball" at the wolf.
    TargetTheWolf();
    ASSERT_TRUE(KeyUntilHeard("6", PG_Magic_CtoL_BeginSpell::kPGId, 0)) << Log();
    const ByteBuffer cast = Sent(PG_Magic_CtoL_BeginSpell::kPGId)[0];
    ASSERT_EQ(cast.size(), 20u);
    EXPECT_EQ(WordOf(cast, 8), id::kFireball);
    EXPECT_EQ(WordOf(cast, 12), ZoneScript::kFighterGItemId);
    ASSERT_TRUE(
        ComesToShow("macro-cast", [](const ScreenDump& screen) { return CastBar(screen, kCastingColor) > 200; }));
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(SkillsPlay, TheBarsOptionsTheBooksCooldownsAndASkillLink)
{
    IntoTheWorld(false);

    // With the chat's line open, a shift-click on Fireball in the skill book puts its link there, and Enter says
    // it; nothing is cast.
    TargetTheWolf();
    OpenTheBook(4, kFireballColor);
    KeepPicture("book-with-classes");
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("Return"));
    platform::SleepMs(400);
    ASSERT_TRUE(display.KeyDown("shift"));
    platform::SleepMs(300);
    display.Click(kLeft + kBookIconX, kTop + kBookIconY);
    platform::SleepMs(300);
    ASSERT_TRUE(display.KeyUp("shift"));
    platform::SleepMs(300);
    ASSERT_TRUE(display.Key("Return"));
    const std::string link = "|Hskill:" + std::to_string(id::kFireball) + " ";
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return std::ranges::any_of(zoneScript.SaidLines(), [&](const std::string& line) {
            return line.find(link) != std::string::npos && line.find("[Fireball") != std::string::npos;
        });
    })) << "Fireball's link is said"
        << Log();
    EXPECT_EQ(CountOf(PG_Magic_CtoL_BeginSpell::kPGId), 0u) << "the shift-click cast nothing";

    // 2 casts Fireball at the wolf: the book counts down its cooldown over the skill's icon too.
    ASSERT_TRUE(KeyUntilHeard("2", PG_Magic_CtoL_BeginSpell::kPGId, 0)) << Log();
    const auto waiting = ShownScreen("book-cooldown", [](const ScreenDump& screen) {
        return CountIn(screen, kBookIconX - 18, kBookIconY - 18, kBookIconX + 18, kBookIconY + 18, kCooldownTimeColor,
                       40) > 8;
    });
    ASSERT_TRUE(waiting) << "the cooldown's seconds over the book's icon";
    KeepPicture("book-cooldown");
    WaitForCooldowns();
    ASSERT_TRUE(ShownScreen("book-ready", [](const ScreenDump& screen) {
        return CountIn(screen, kBookIconX - 18, kBookIconY - 18, kBookIconX + 18, kBookIconY + 18, kCooldownTimeColor,
                       40) == 0;
    })) << "no seconds once the cooldown is over";
    ASSERT_TRUE(display.Key("k"));

    // "Bar" opens the bar's options.
    const auto optionsPanel = [](const ScreenDump& screen) {
        return CountIn(screen, kOptionsBox.left, kOptionsBox.top, kOptionsBox.right, kOptionsBox.bottom, kPanelColor,
                       12);
    };
    Press(kBarOptionsX, kBarOptionsY);
    const auto options =
        ShownScreen("bar-options", [&](const ScreenDump& screen) { return optionsPanel(screen) > 25000; });
    ASSERT_TRUE(options) << "the bar's options";
    KeepPicture("bar-options");

    // Locked, the bar keeps Fireball in slot 2 when it is dragged off to slot 9.
    Press(kLockX, kLockY);
    platform::SleepMs(400);
    display.MoveMouse(kLeft + 512, kTop + 200);
    Drag(SlotX(2), kSlotY, SlotX(9), kSlotY);
    const auto kept = Screen("kept");
    ASSERT_TRUE(kept);
    EXPECT_GT(ColorAround(*kept, SlotX(2), kSlotY, kFireballColor), 40) << "Fireball stays in slot 2";
    EXPECT_LT(ColorAround(*kept, SlotX(9), kSlotY, kFireballColor), 5) << "nothing came to slot 9";

    // "-" shows one button fewer: the last slot goes. Hiding the empty buttons takes the empty slots away.
    Press(kFewerX, kCountY);
    const auto fewer = ShownScreen("fewer", [&](const ScreenDump& screen) {
        return Differing(*kept, screen, SlotX(12) - 18, kSlotY - 18, SlotX(12) + 18, kSlotY + 18) > 300;
    });
    ASSERT_TRUE(fewer) << "slot 12 goes";
    EXPECT_LT(Differing(*kept, *fewer, SlotX(10) - 18, kSlotY - 18, SlotX(10) + 18, kSlotY + 18), 50)
        << "slot 10 stays";
    display.MoveMouse(kLeft + 512, kTop + 200);
    Press(kLockX, kHideEmptyY);
    const auto hidden = ShownScreen("hidden", [&](const ScreenDump& screen) {
        return Differing(*kept, screen, SlotX(10) - 18, kSlotY - 18, SlotX(10) + 18, kSlotY + 18) > 300;
    });
    ASSERT_TRUE(hidden) << "empty slot 10 goes";
    EXPECT_GT(ColorAround(*hidden, SlotX(2), kSlotY, kFireballColor), 40) << "Fireball's slot stays";
    KeepPicture("bar-hidden");

    // The settings reach the server a few seconds later.
    const auto settings = [](const ZoneScript& zoneScript) -> std::optional<ByteBuffer> {
        const auto& data = zoneScript.State().clientData;
        const auto character = data.find(zoneScript.State().currentKey);
        if (character == data.end() || !character->second.contains(kBarSettingsData))
            return std::nullopt;
        // The program packs what it keeps at the server, with the unpacked size and a tag behind the block.
        const ByteBuffer& blob = character->second.at(kBarSettingsData);
        if (blob.size() < 8)
            return std::nullopt;
        ByteBuffer bytes(static_cast<std::size_t>(WordOf(blob, blob.size() - 8)));
        if (bytes.size() > 4096 || !UnpackBuffer(ByteView(blob).first(blob.size() - 8), bytes))
            return std::nullopt;
        return bytes;
    };
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const auto stored = settings(zoneScript);
        return stored && stored->size() == 52 && (*stored)[0] == 1 && (*stored)[1] == 1 && WordOf(*stored, 8) == 11;
    })) << "locked, empty buttons hidden and eleven buttons, at the server";

    // Reset brings every button back and frees the bar, at the server too; Escape closes the options.
    Press(kResetX, kResetY);
    const auto reset = ShownScreen("reset", [&](const ScreenDump& screen) {
        return Differing(*kept, screen, SlotX(10) - 18, kSlotY - 18, SlotX(12) + 18, kSlotY + 18) < 50;
    });
    ASSERT_TRUE(reset) << "slots 10 to 12 are back";
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const auto stored = settings(zoneScript);
        return stored && stored->size() == 52 && (*stored)[0] == 0 && (*stored)[1] == 0 && WordOf(*stored, 8) == 12;
    })) << "the settings as they were, at the server";
    // Escape lets go of the wolf first, then closes the options.
    display.MoveMouse(kLeft + 512, kTop + 200);
    const auto optionsClosed = [&](const ScreenDump& screen) { return optionsPanel(screen) < 5000; };
    for (int press = 0; press < 3; ++press) {
        if (const auto now = Screen("options-open?"); now && optionsClosed(*now))
            break;
        ASSERT_TRUE(display.Key("Escape"));
        platform::SleepMs(800);
    }
    ASSERT_TRUE(ShownScreen("options-closed", optionsClosed)) << "Escape closes the options";

    // "Emotes" above the chat lists the emotes; the wave dragged onto slot 9 waves with 9.
    Press(kEmotesX, kEmotesY);
    const auto emotes = ShownScreen("emotes", [](const ScreenDump& screen) {
        return ColorAround(screen, kEmoteIconX, kEmoteIconY, kWaveColor) > 20;
    });
    ASSERT_TRUE(emotes) << "the emotes' window";
    KeepPicture("emotes");
    Drag(kEmoteIconX, kEmoteIconY, SlotX(9), kSlotY);
    ASSERT_TRUE(ShownScreen("wave-on-bar", [](const ScreenDump& screen) {
        return ColorAround(screen, SlotX(9), kSlotY, kWaveColor) > 20;
    })) << "the wave in slot 9";
    const std::size_t relays = CountOf(PG_Other_CtoL_ZoneRelay::kPGId);
    ASSERT_TRUE(KeyUntilHeard("9", PG_Other_CtoL_ZoneRelay::kPGId, relays)) << Log();
    const ByteBuffer wave = Sent(PG_Other_CtoL_ZoneRelay::kPGId).back();
    EXPECT_EQ(WordOf(wave, 12 + offsetof(RelayEmoteRecord, emoteId)), 1) << "the wave";
    Press(kEmoteCloseX, kEmoteCloseY);
    ASSERT_TRUE(ShownScreen("emotes-closed", [](const ScreenDump& screen) {
        return CountIn(screen, kEmoteBox.left, kEmoteBox.top, kEmoteBox.right, kEmoteBox.bottom, kPanelColor, 12) <
               3000;
    })) << "the emotes' window closes with its button";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(SkillsPlay, ThePetsBarAndTheLakesBlessing)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.characterClass = sample::kMageClass;
    options.companions = true;
    EnterWorld(std::move(options));
    TargetTheWolf();
    const sample::ZoneUnit start = PlayerAsReported();
    const sample::ZoneUnit wolf = UnitOf(ZoneScript::kFighterGItemId);

    // The cub summoned from the pet window comes with its bar: its four commands and its pounce.
    const auto petBar = [](const ScreenDump& screen) {
        return ColorAround(screen, PetButtonX(1), kPetButtonY, kStopColor) > 30 &&
               ColorAround(screen, PetButtonX(5), kPetButtonY, kPounceColor) > 30;
    };
    ASSERT_TRUE(display.Key("p"));
    ASSERT_TRUE(ShownScreen("pets", [](const ScreenDump& screen) {
        return CountIn(screen, 16, 88, 16 + 420, 88 + 420, kPanelColor, 12) > 60000;
    })) << "the pet window";
    ClickAt(kSummonX, kSummonY);
    const auto barShown = ShownScreen("pet-bar", petBar);
    ASSERT_TRUE(barShown) << "the pet's bar with the cub's pounce" << Log();
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("p"));
    KeepPicture("pet-bar");

    // Its fifth button: the cub pounces on the wolf, and the button counts down the pounce's cooldown.
    const std::size_t commands = CountOf(PG_Magic_CtoL_PetCommand::kPGId);
    ASSERT_TRUE(PressUntilHeard(PetButtonX(5), kPetButtonY, PG_Magic_CtoL_PetCommand::kPGId, commands)) << Log();
    const ByteBuffer pounce = Sent(PG_Magic_CtoL_PetCommand::kPGId).back();
    ASSERT_EQ(pounce.size(), 20u);
    EXPECT_EQ(WordOf(pounce, 4), 8) << "a skill of the pet";
    EXPECT_EQ(WordOf(pounce, 8), ZoneScript::kFighterGItemId);
    EXPECT_EQ(WordOf(pounce, 12), id::kPounce);
    EXPECT_EQ(WordOf(pounce, 16), ZoneScript::kCubGItemId);
    const auto cooling = ShownScreen("pounce-cooldown", [](const ScreenDump& screen) {
        return CountIn(screen, PetButtonX(5) - 18, kPetButtonY - 18, PetButtonX(5) + 18, kPetButtonY + 18,
                       kCooldownTimeColor, 40) > 8;
    });
    ASSERT_TRUE(cooling) << "the pounce's seconds over its button";
    KeepPicture("pounce-cooldown");

    // A right click lets the cub pounce by itself: the server agrees, and the button says "auto".
    display.MoveMouse(kLeft + PetButtonX(5), kTop + kPetButtonY);
    platform::SleepMs(300);
    ASSERT_TRUE(display.Click(kLeft + PetButtonX(5), kTop + kPetButtonY, 3));
    ASSERT_TRUE(Received(PG_Magic_CtoL_SetPetSkillAuto::kPGId)) << Log();
    const ByteBuffer autoCast = Sent(PG_Magic_CtoL_SetPetSkillAuto::kPGId)[0];
    ASSERT_EQ(autoCast.size(), 16u);
    EXPECT_EQ(WordOf(autoCast, 4), ZoneScript::kCubGItemId);
    EXPECT_EQ(WordOf(autoCast, 8), id::kPounce);
    EXPECT_EQ(autoCast[12], 1) << "on";
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(ShownScreen("auto-cast", [](const ScreenDump& screen) {
        return CountIn(screen, PetButtonX(5) - 18, kPetButtonY + 4, PetButtonX(5) + 18, kPetButtonY + 18,
                       kAutoCastColor, 40) > 6;
    })) << "\"auto\" on the pounce";
    // Ctrl+1 tells the cub to stay.
    const std::size_t beforeStay = CountOf(PG_Magic_CtoL_PetCommand::kPGId);
    ASSERT_TRUE(KeyUntilHeard("ctrl+1", PG_Magic_CtoL_PetCommand::kPGId, beforeStay)) << Log();
    EXPECT_EQ(WordOf(Sent(PG_Magic_CtoL_PetCommand::kPGId).back(), 4), 1) << "stay";

    // The lake's blessing, which the scribe reads, brings the extra bar with the lake bolt.
    ASSERT_TRUE(ChooseInTalk(ZoneScript::kScribeGItemId, 3)) << "the scribe's speak frame" << Log();
    const auto extraBar = ShownScreen("extra-bar", [](const ScreenDump& screen) {
        return ColorAround(screen, kExtraButtonX, kExtraButtonY, kLakeBoltColor) > 30;
    });
    ASSERT_TRUE(extraBar) << "the extra bar with the lake bolt" << Log();
    KeepPicture("extra-bar");

    // Back where the player stood, Alt+1 hurls the bolt at the wolf, and its button counts down its cooldown.
    ASSERT_TRUE(StandBefore(ZoneScript::kFighterGItemId, start.x - wolf.x, start.z - wolf.z));
    TargetTheWolf();
    ASSERT_TRUE(KeyUntilHeard("alt+1", PG_Magic_CtoL_ImplementAction::kPGId, 0)) << Log();
    const ByteBuffer bolt = Sent(PG_Magic_CtoL_ImplementAction::kPGId)[0];
    ASSERT_EQ(bolt.size(), 28u);
    EXPECT_EQ(WordOf(bolt, 4), ZoneScript::kFighterGItemId);
    EXPECT_EQ(WordOf(bolt, 20), id::kLakeBlessing) << "the blessing that grants it";
    EXPECT_EQ(WordOf(bolt, 24), id::kLakeBolt);
    ASSERT_TRUE(ShownScreen("bolt-cooldown", [](const ScreenDump& screen) {
        return CountIn(screen, kExtraButtonX - 18, kExtraButtonY - 18, kExtraButtonX + 18, kExtraButtonY + 18,
                       kCooldownTimeColor, 40) > 8;
    })) << "the bolt's seconds over its button";
    KeepPicture("bolt-cooldown");

    // Given up from the buffs, the blessing takes the extra bar with it.
    const auto blessed = ShownScreen(
        "blessing", [](const ScreenDump& screen) { return ColorAround(screen, kBuffX, kBuffY, kBlessingColor) > 30; });
    ASSERT_TRUE(blessed) << "the blessing among the player's buffs";
    display.MoveMouse(kLeft + kBuffX, kTop + kBuffY);
    platform::SleepMs(300);
    ASSERT_TRUE(display.Click(kLeft + kBuffX, kTop + kBuffY, 3));
    ASSERT_TRUE(Received(PG_Magic_CtoL_CancelBuff::kPGId)) << Log();
    EXPECT_EQ(WordOf(Sent(PG_Magic_CtoL_CancelBuff::kPGId)[0], 4), id::kLakeBlessing);
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(ShownScreen("extra-gone", [](const ScreenDump& screen) {
        return CountIn(screen, kExtraBarBox.left, kExtraBarBox.top, kExtraBarBox.right, kExtraBarBox.bottom,
                       kPanelColor, 12) < 2000;
    })) << "the extra bar goes with the blessing";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(SkillsPlay, TheBallistaIsMannedAndShootsAtTheWolfFromItsBar)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.characterClass = sample::kMageClass;
    options.ballista = true;
    EnterWorld(std::move(options));
    constexpr int kAttachRequest = 69;
    constexpr int kImplementUse = 982;

    // From too far off, a right click on the ballista does not man it: the client says that it is too far away and
    // asks nothing of the server. The pointer rests on it longer at each try, as a slow machine draws few frames.
    ASSERT_TRUE(StandBefore(ZoneScript::kBallistaGItemId, 90.0f, -12.0f));
    WaitedScreen tooFar;
    for (std::uint32_t restMs = 300; restMs <= 1200 && !tooFar.has_value(); restMs *= 2) {
        display.MoveMouse(kLeft + 700, kTop + 150);
        const auto seen = WaitForScreen(
            "ballista-far", [](const ScreenDump& screen) { return MiddleOf(screen, kBallistaColor, 12).has_value(); });
        const auto middle = seen.has_value() ? MiddleOf(*seen, kBallistaColor, 12) : std::nullopt;
        ASSERT_TRUE(middle) << "the ballista in view from afar";
        display.MoveMouse(kLeft + middle->first, kTop + middle->second);
        platform::SleepMs(restMs);
        display.Click(kLeft + middle->first, kTop + middle->second, 3);
        const auto warned = WaitForScreen(
            "ballista-too-far", [](const ScreenDump& screen) { return WarningPixels(screen) > 30; }, 4000);
        if (warned.has_value() && WarningPixels(*warned) > 30)
            tooFar = warned;
    }
    EXPECT_TRUE(tooFar.Shown()) << "the warning that the ballista is too far away" << Log();
    KeepPicture("ballista-too-far");
    EXPECT_EQ(CountOf(kAttachRequest), 0u) << "no request to get on";

    // A right click on the ballista beside the place of arrival mans it: the player asks to get on it.
    ASSERT_TRUE(RightClickBeside(ZoneScript::kBallistaGItemId, kBallistaColor, kAttachRequest, 0, "ballista")) << Log();
    const ByteBuffer board = Sent(kAttachRequest)[0];
    ASSERT_EQ(board.size(), 84u);
    EXPECT_EQ(WordOf(board, 4), ZoneScript::kPlayerGItemId);
    EXPECT_EQ(WordOf(board, 8), ZoneScript::kBallistaGItemId);
    EXPECT_EQ(WordOf(board, 12), 0) << "to get on";
    EXPECT_EQ(WordOf(board, 80), 3) << "an implement";

    // Its bar shows its two shots after the button that leaves it.
    const auto bar = ShownScreen("implement-bar", [](const ScreenDump& screen) {
        return ColorAround(screen, kImplementLeaveX, kImplementButtonY, kLeaveColor) > 30 &&
               ColorAround(screen, ImplementButtonX(1), kImplementButtonY, kBallistaBoltColor) > 30 &&
               ColorAround(screen, ImplementButtonX(2), kImplementButtonY, kFirePotColor) > 30;
    });
    ASSERT_TRUE(bar) << "the ballista's bar with its bolt and its fire pot" << Log();
    KeepPicture("implement-bar");

    // The right click that manned the ballista chose it as the target, which is no foe: the key 1 asks the bolt of it,
    // and the client refuses with its warning at the top and asks nothing of the server. A loaded machine may lose a
    // key, so it is pressed again until the warning shows.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(ShownScreen("too-far-faded", [](const ScreenDump& screen) { return WarningPixels(screen) < 5; }))
        << "the warning of the first right click fades";
    std::optional<ScreenDump> noFoe;
    for (int press = 0; press < 3 && !noFoe; ++press) {
        ASSERT_TRUE(display.Key("1"));
        noFoe = ShownScreen("implement-no-foe", [](const ScreenDump& screen) { return WarningPixels(screen) > 30; });
    }
    EXPECT_TRUE(noFoe) << "the warning that the ballista is no foe" << Log();
    KeepPicture("implement-no-foe");
    platform::SleepMs(500);
    EXPECT_EQ(CountOf(kImplementUse), 0u) << "no shot asked for";

    // From its platform, with the wolf below clicked, the key 1 looses the bolt at it: the wolf is hurt, and the
    // bolt's button counts down its wait. The wolf stands under the bar over its head.
    const auto wolfInView =
        WaitForScreen("wolf-below", [](const ScreenDump& screen) { return UnitHealthBar(screen).has_value(); });
    ASSERT_TRUE(wolfInView.has_value() && UnitHealthBar(*wolfInView)) << "the wolf's health bar below the platform";
    const Box wolfBar = *UnitHealthBar(*wolfInView);
    bool loosed = false;
    for (const int below : {22, 36, 12, 50}) {
        display.MoveMouse(kLeft + wolfBar.CentreX(), kTop + wolfBar.bottom + below);
        platform::SleepMs(400);
        display.Click(kLeft + wolfBar.CentreX(), kTop + wolfBar.bottom + below, 1);
        platform::SleepMs(400);
        display.MoveMouse(kLeft + 512, kTop + 200);
        display.Key("1");
        const std::uint32_t pressed = platform::TickMs();
        while (!(loosed = CountOf(kImplementUse) > 0) && platform::TickMs() - pressed < 2500)
            platform::SleepMs(50);
        if (loosed)
            break;
    }
    if (!loosed)
        KeepPicture("no-bolt");
    ASSERT_TRUE(loosed) << "the bolt at the clicked wolf" << Log();
    const ByteBuffer bolt = Sent(kImplementUse)[0];
    ASSERT_EQ(bolt.size(), 40u);
    EXPECT_EQ(WordOf(bolt, 4), ZoneScript::kFighterGItemId);
    EXPECT_EQ(WordOf(bolt, 20), ZoneScript::kBallistaGItemId);
    EXPECT_EQ(WordOf(bolt, 24), id::kBallistaBolt);
    const auto wolfHurt = [this] {
        const std::lock_guard lock(serverLock);
        const auto wolf = std::ranges::find(zone->Units(), ZoneScript::kFighterGItemId, &sample::ZoneUnit::gItemId);
        return wolf != zone->Units().end() ? wolf->maxHp - wolf->hp : -1;
    };
    EXPECT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zone) {
        const auto wolf = std::ranges::find(zone.Units(), ZoneScript::kFighterGItemId, &sample::ZoneUnit::gItemId);
        return wolf != zone.Units().end() && wolf->hp < wolf->maxHp;
    })) << "the bolt hurts the wolf";
    ASSERT_TRUE(ShownScreen("implement-cooldown", [](const ScreenDump& screen) {
        return CountIn(screen, ImplementButtonX(1) - 18, kImplementButtonY - 18, ImplementButtonX(1) + 18,
                       kImplementButtonY + 18, kCooldownTimeColor, 40) > 8;
    })) << "the bolt's seconds over its button";
    KeepPicture("implement-cooldown");
    // The fire pot, on its own button, does not wait for the bolt.
    const std::size_t shots = CountOf(kImplementUse);
    ASSERT_TRUE(PressUntilHeard(ImplementButtonX(2), kImplementButtonY, kImplementUse, shots)) << Log();
    EXPECT_EQ(WordOf(Sent(kImplementUse).back(), 24), id::kFirePot);

    // Asked for again within its long wait, the fire pot is refused by the server: the chat's last line, which told
    // of the pot's blow, gives way to the line that the ballista is not wound yet, and the wolf takes no second pot.
    const auto potLine = [](const ScreenDump& screen) {
        return CountIn(screen, kChatTextLeft, kChatTextBottom - 20, kChatTextRight, kChatTextBottom, kSystemTextColor,
                       40) > 40;
    };
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zone) {
        const auto wolf = std::ranges::find(zone.Units(), ZoneScript::kFighterGItemId, &sample::ZoneUnit::gItemId);
        return wolf != zone.Units().end() && wolf->maxHp - wolf->hp >= 30 + 45;
    })) << "the pot hurts the wolf";
    const int hurt = wolfHurt();
    ASSERT_TRUE(ShownScreen("pot-line", potLine)) << "the line of the pot's blow";
    platform::SleepMs(500);
    const auto beforeRefusal = Screen("before-refusal");
    ASSERT_TRUE(beforeRefusal);
    const std::size_t pots = CountOf(kImplementUse);
    ASSERT_TRUE(PressUntilHeard(ImplementButtonX(2), kImplementButtonY, kImplementUse, pots)) << Log();
    EXPECT_EQ(WordOf(Sent(kImplementUse).back(), 24), id::kFirePot);
    const auto notWound = ShownScreen("implement-not-wound", [&](const ScreenDump& screen) {
        return potLine(screen) && Differing(*beforeRefusal, screen, kChatTextLeft, kChatTextBottom - 20, kChatTextRight,
                                            kChatTextBottom) > 100;
    });
    EXPECT_TRUE(notWound) << "the refusal in the chat";
    KeepPicture("implement-not-wound");
    EXPECT_EQ(wolfHurt(), hurt) << "no second pot";

    // The leave button takes the player off, and the bar goes.
    const std::size_t requests = CountOf(kAttachRequest);
    ASSERT_TRUE(PressUntilHeard(kImplementLeaveX, kImplementButtonY, kAttachRequest, requests)) << Log();
    const ByteBuffer leave = Sent(kAttachRequest).back();
    EXPECT_EQ(WordOf(leave, 8), ZoneScript::kBallistaGItemId);
    EXPECT_EQ(WordOf(leave, 12), 1) << "to get off";
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(ShownScreen("implement-gone",
                            [](const ScreenDump& screen) {
                                return CountIn(screen, kImplementBarBox.left, kImplementBarBox.top,
                                               kImplementBarBox.right, kImplementBarBox.bottom, kPanelColor, 12) < 2000;
                            }))
        << "the bar goes with the ballista" << Log();
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(SkillsPlay, TheScribeWritesDownTheClasses)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.characterClass = sample::kMageClass;
    EnterWorld(std::move(options));

    // The scribe keeps the classes: his class window lists the warrior and the mage, both learned.
    const auto classPanel = [](const ScreenDump& screen) {
        return CountIn(screen, kClassBox.left, kClassBox.top, kClassBox.right, kClassBox.bottom, kPanelColor, 12);
    };
    ASSERT_TRUE(ChooseInTalk(ZoneScript::kScribeGItemId, 4)) << "the scribe's speak frame" << Log();
    const auto classes = ShownScreen("classes", [&](const ScreenDump& screen) { return classPanel(screen) > 60000; });
    ASSERT_TRUE(classes) << "the class window" << Log();
    KeepPicture("classes");
    // The mage alone, as now, changes nothing: the scribe refuses.
    Press(kClassRowX, ClassRowY(2));
    Press(kAsMainX, kChangeY);
    const auto beforeRefusal = Screen("before-refusal");
    ASSERT_TRUE(beforeRefusal);
    ASSERT_TRUE(PressUntilHeard(kChangeX, kChangeY, PG_RoleValue_CtoL_ExchangeClassRequest::kPGId, 0)) << Log();
    const ByteBuffer same = Sent(PG_RoleValue_CtoL_ExchangeClassRequest::kPGId)[0];
    ASSERT_EQ(same.size(), 12u);
    EXPECT_EQ(WordOf(same, 4), sample::kMageClass);
    EXPECT_EQ(WordOf(same, 8), -2) << "no second class";
    const auto refused = ShownScreen("class-refused", [&](const ScreenDump& screen) {
        return CountIn(screen, kChatTextLeft, kChatTextBottom - 20, kChatTextRight, kChatTextBottom, kSystemTextColor,
                       40) > 60 &&
               Differing(*beforeRefusal, screen, kChatTextLeft, kChatTextBottom - 20, kChatTextRight, kChatTextBottom) >
                   100;
    });
    ASSERT_TRUE(refused) << "the refusal in the chat";
    // The warrior as the main class, the mage as the second: the scribe writes them down, and the window says so.
    Press(kClassRowX, ClassRowY(1));
    Press(kAsMainX, kChangeY);
    Press(kClassRowX, ClassRowY(2));
    Press(kAsSecondX, kChangeY);
    ASSERT_TRUE(PressUntilHeard(kChangeX, kChangeY, PG_RoleValue_CtoL_ExchangeClassRequest::kPGId, 1)) << Log();
    const ByteBuffer change = Sent(PG_RoleValue_CtoL_ExchangeClassRequest::kPGId)[1];
    EXPECT_EQ(WordOf(change, 4), sample::kWarriorClass);
    EXPECT_EQ(WordOf(change, 8), sample::kMageClass);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().player.job == sample::kWarriorClass &&
               zoneScript.State().skills.subJob == sample::kMageClass;
    }));
    const auto changed = ShownScreen("class-changed", [&](const ScreenDump& screen) {
        return Differing(*classes, screen, kClassNowBox.left, kClassNowBox.top, kClassNowBox.right,
                         kClassNowBox.bottom) > 200;
    });
    ASSERT_TRUE(changed) << "the classes played now, in the window";
    KeepPicture("class-changed");
    // Escape lets go of the scribe, then closes the window, and the scribe hears that it closed.
    display.MoveMouse(kLeft + 700, kTop + 150);
    for (int press = 0; press < 3 && CountOf(PG_RoleValue_CtoL_CloseExchangeClass::kPGId) == 0; ++press) {
        ASSERT_TRUE(display.Key("Escape"));
        platform::SleepMs(800);
    }
    ASSERT_TRUE(Received(PG_RoleValue_CtoL_CloseExchangeClass::kPGId)) << Log();
    ASSERT_TRUE(ShownScreen("classes-closed", [&](const ScreenDump& screen) { return classPanel(screen) < 5000; }));

    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(SkillsPlay, TheScribeReadsASuitsRunesAndTheSkillPlateKeepsItsSkill)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.characterClass = sample::kMageClass;
    options.suits = true;
    EnterWorld(std::move(options));

    // The scribe reads a suit's runes: his window takes the hood and the gloves with a right click in the bag.
    const auto suitPanel = [](const ScreenDump& screen) {
        return CountIn(screen, kSuitBox.left, kSuitBox.top, kSuitBox.right, kSuitBox.bottom, kPanelColor, 12);
    };
    ASSERT_TRUE(ChooseInTalk(ZoneScript::kScribeGItemId, kScribeRunesRow)) << "the scribe's speak frame" << Log();
    ASSERT_TRUE(ShownScreen("suit-runes", [&](const ScreenDump& screen) { return suitPanel(screen) > 60000; }))
        << "the suit's runes" << Log();
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("b"));
    const auto layPieces = [&] {
        for (const auto& [piece, color, place] :
             {std::tuple{+id::kWardenHood, kHoodColor, 0}, std::tuple{+id::kWardenGloves, kGlovesColor, 1}}) {
            const int bagPlace = BagPlaceOf(piece);
            ASSERT_GE(bagPlace, 0) << "the piece in the bag";
            const auto bagShown = ShownScreen("bag-piece", [&](const ScreenDump& screen) {
                return ColorAround(screen, PlaceX(bagPlace), PlaceY(bagPlace), color) > 20;
            });
            ASSERT_TRUE(bagShown) << "the piece in the bag's window";
            display.MoveMouse(kLeft + PlaceX(bagPlace), kTop + PlaceY(bagPlace));
            platform::SleepMs(300);
            ASSERT_TRUE(display.Click(kLeft + PlaceX(bagPlace), kTop + PlaceY(bagPlace), 3));
            ASSERT_TRUE(ShownScreen("laid", [&](const ScreenDump& screen) {
                return ColorAround(screen, SuitPieceX(place), kSuitPieceY, color) > 20;
            })) << "the piece laid in its place";
        }
    };
    layPieces();
    KeepPicture("suit-laid");
    // Learn without a chosen skill says what is missing and asks nothing of the scribe.
    Press(kLearnX, kLearnY);
    platform::SleepMs(500);
    EXPECT_EQ(CountOf(PG_EQ_CtoL_SuitSkillLearn::kPGId), 0u) << "nothing asked without a chosen skill";
    // The suit's second skill, Warden's Mend, for its fee: the scribe teaches it, and the plate opens with it.
    Press(kSuitRowX, SuitRowY(2));
    ASSERT_TRUE(PressUntilHeard(kLearnX, kLearnY, PG_EQ_CtoL_SuitSkillLearn::kPGId, 0)) << Log();
    const ByteBuffer learn = Sent(PG_EQ_CtoL_SuitSkillLearn::kPGId)[0];
    ASSERT_EQ(learn.size(), 52u);
    EXPECT_EQ(WordOf(learn, 4), 2) << "two pieces";
    EXPECT_EQ(WordOf(learn, 8) >> 16, 0) << "from the bag";
    EXPECT_EQ(WordOf(learn, 48), id::kWardensMend);
    const auto plate = ShownScreen("plate", [](const ScreenDump& screen) {
        return ColorAround(screen, kPlateRowIconX, kPlateRowIconY, kWardensMendColor) > 20;
    });
    ASSERT_TRUE(plate) << "the learned skill in the plate's list" << Log();
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().suits.learned == std::vector<std::int32_t>{id::kQuake, id::kWardensMend};
    })) << "learned at the server";
    KeepPicture("plate");
    // The same skill again: the scribe refuses, as it is known already.
    layPieces();
    const auto beforeAgain = Screen("before-again");
    ASSERT_TRUE(beforeAgain);
    Press(kSuitRowX, SuitRowY(2));
    ASSERT_TRUE(PressUntilHeard(kLearnX, kLearnY, PG_EQ_CtoL_SuitSkillLearn::kPGId, 1)) << Log();
    ASSERT_TRUE(ShownScreen("known-already", [&](const ScreenDump& screen) {
        return Differing(*beforeAgain, screen, kChatTextLeft, kChatTextBottom - 20, kChatTextRight, kChatTextBottom) >
               100;
    })) << "the refusal in the chat";

    // A click on the learned skill puts it in the plate's first free place, which the server confirms.
    Press(kPlateRowIconX, kPlateRowIconY);
    ASSERT_TRUE(Received(PG_EQ_CtoL_SuitSkillSet::kPGId)) << Log();
    const ByteBuffer placed = Sent(PG_EQ_CtoL_SuitSkillSet::kPGId)[0];
    ASSERT_EQ(placed.size(), 12u);
    EXPECT_EQ(WordOf(placed, 4), id::kWardensMend);
    EXPECT_EQ(WordOf(placed, 8), 1) << "the first free place, after the Quake's";
    ASSERT_TRUE(ShownScreen("on-plate", [](const ScreenDump& screen) {
        return ColorAround(screen, PlateSlotX(2), kPlateSlotY, kWardensMendColor) > 20;
    })) << "the skill in the plate's first free place";
    // From the plate onto the action bar's slot 8, whose key casts it: the zone takes the plate's skill.
    display.MoveMouse(kLeft + 512, kTop + 200);
    platform::SleepMs(400);
    const auto beforeBar = Screen("before-bar");
    ASSERT_TRUE(beforeBar);
    Drag(PlateSlotX(2), kPlateSlotY, SlotX(8), kSlotY);
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(ShownScreen("plate-on-bar", [&](const ScreenDump& screen) {
        return Differing(*beforeBar, screen, SlotX(8) - 14, kSlotY - 14, SlotX(8) + 14, kSlotY + 14) > 200;
    })) << "the plate's skill on the action bar";
    KeepPicture("plate-on-bar");
    ASSERT_TRUE(KeyUntilHeard("8", PG_EQ_CtoL_CastAtPosition::kPGId, 0)) << Log();
    EXPECT_EQ(WordOf(Sent(PG_EQ_CtoL_CastAtPosition::kPGId)[0], 4), id::kWardensMend);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().skills.readyMs.contains(id::kWardensMend);
    })) << "the zone casts the plate's skill"
        << Log();
    ASSERT_TRUE(ShownScreen("plate-cooling", [](const ScreenDump& screen) { return CooldownTime(screen, 8) > 0; }))
        << "the slot cools down after the cast" << Log();
    KeepPicture("plate-cast");
    // A right click empties the place, at the server too.
    display.MoveMouse(kLeft + PlateSlotX(2), kTop + kPlateSlotY);
    platform::SleepMs(300);
    ASSERT_TRUE(display.Click(kLeft + PlateSlotX(2), kTop + kPlateSlotY, 3));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().suits.plate[1] == 0;
    })) << "the place emptied at the server";
    EXPECT_EQ(WordOf(Sent(PG_EQ_CtoL_SuitSkillSet::kPGId).back(), 4), 0);
    ASSERT_TRUE(ShownScreen("plate-emptied", [](const ScreenDump& screen) {
        return ColorAround(screen, PlateSlotX(2), kPlateSlotY, kWardensMendColor) < 5;
    }));

    // The suit's window closes with its button, and the scribe hears it.
    Press(kSuitBox.right - 6 - 11, kSuitBox.top + 6 + 11);
    ASSERT_TRUE(Received(PG_EQ_CtoL_SuitSkillClose::kPGId)) << Log();
    ASSERT_TRUE(ShownScreen("suit-closed", [&](const ScreenDump& screen) { return suitPanel(screen) < 20000; }));
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

/// The Quake's aim on the ground in reach, and out of it.
constexpr std::uint32_t kAimColor = 0xE0A040;
constexpr std::uint32_t kOutOfReachColor = 0xD03020;
/// A place on the lake far beyond the Quake's reach, left of the player.
constexpr int kFarX = 300;
constexpr int kFarY = 500;

// The Traveller's Garb gives the Quake, on the skill plate: "/cast Quake" in the chat turns the pointer into its aim on
// the ground, a gold disc, and a click by the wolf casts it there; the zone shakes the ground and the wolf is struck.
// Aimed out on the lake the disc is red, out of reach: a click there walks the player into reach before it goes off.
TEST_F(SkillsPlay, TheQuakeIsAimedAtTheGroundByTheWolf)
{
    IntoTheWorld(false);
    const auto seen = WaitForScreen("wolf-bar", [](const ScreenDump& screen) { return WolfBar(screen).has_value(); });
    ASSERT_TRUE(seen.has_value() && WolfBar(*seen)) << "the wolf's bar";
    const Box bar = *WolfBar(*seen);
    const int linesBefore = CombatLines(*seen);

    const auto aim = [&] {
        ASSERT_TRUE(display.Key("Return"));
        platform::SleepMs(300);
        ASSERT_TRUE(display.Type("/cast Quake"));
        platform::SleepMs(200);
        ASSERT_TRUE(display.Key("Return"));
        platform::SleepMs(500);
    };
    const auto disc = [](const ScreenDump& screen, int x, int y, std::uint32_t rgb) {
        return CountIn(screen, x - 60, y - 30, x + 60, y + 30, rgb, 40);
    };
    const int nearX = bar.CentreX();
    const int nearY = bar.bottom + 110;
    const int amberBefore = disc(*seen, nearX, nearY, kAimColor);
    const int redBefore = disc(*seen, kFarX, kFarY, kOutOfReachColor);
    ASSERT_NO_FATAL_FAILURE(aim());
    display.MoveMouse(kLeft + nearX, kTop + nearY);
    const auto aimed = WaitForScreen("quake-aim", [&](const ScreenDump& screen) {
        return disc(screen, nearX, nearY, kAimColor) > amberBefore + 100;
    });
    KeepPicture("quake-aim");
    ASSERT_TRUE(aimed.has_value() && disc(*aimed, nearX, nearY, kAimColor) > amberBefore + 100)
        << "the gold disc by the wolf";
    EXPECT_LT(disc(*aimed, nearX, nearY, kOutOfReachColor), 20) << "in reach, not red";
    ASSERT_TRUE(display.Click(kLeft + nearX, kTop + nearY));
    ASSERT_TRUE(Received(PG_EQ_CtoL_CastAtPosition::kPGId)) << Log();
    const std::vector<ByteBuffer> casts = Sent(PG_EQ_CtoL_CastAtPosition::kPGId);
    ASSERT_EQ(casts[0].size(), 24u);
    EXPECT_EQ(WordOf(casts[0], 4), id::kQuake);
    EXPECT_EQ(WordOf(casts[0], 8), 0) << "a place, not a unit";
    EXPECT_EQ(Count(PG_Magic_CtoL_BeginSpell::kPGId), 0) << "the equipment's skill is not asked for as a spell";

    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        for (const auto& unit : zoneScript.Units())
            if (unit.gItemId == ZoneScript::kFighterGItemId)
                return unit.hp < unit.maxHp;
        return false;
    })) << "the Quake strikes the wolf";
    const auto hit =
        WaitForScreen("quake-hit", [&](const ScreenDump& screen) { return CombatLines(screen) > linesBefore + 20; });
    KeepPicture("quake-hit");
    EXPECT_TRUE(hit.Shown()) << "the combat line in the chat";

    // Cooled down, the Quake aimed out on the lake: the disc is red. The click does not ask the zone from out of
    // reach: the player walks toward the place, and the Quake goes off from within reach.
    platform::SleepMs(3500);
    ASSERT_NO_FATAL_FAILURE(aim());
    display.MoveMouse(kLeft + kFarX, kTop + kFarY);
    const auto tooFar = WaitForScreen("quake-far", [&](const ScreenDump& screen) {
        return disc(screen, kFarX, kFarY, kOutOfReachColor) > redBefore + 100;
    });
    KeepPicture("quake-far");
    ASSERT_TRUE(tooFar.has_value() && disc(*tooFar, kFarX, kFarY, kOutOfReachColor) > redBefore + 100)
        << "the red disc out of reach" << Log();
    EXPECT_LT(disc(*tooFar, kFarX, kFarY, kAimColor), 20) << "out of reach, not gold";
    const sample::ZoneUnit stood = PlayerAsReported();
    ASSERT_TRUE(display.Click(kLeft + kFarX, kTop + kFarY));
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_EQ_CtoL_CastAtPosition::kPGId) >= 2;
    })) << "the Quake from within reach"
        << Log();
    const ByteBuffer far = Sent(PG_EQ_CtoL_CastAtPosition::kPGId)[1];
    const sample::ZoneUnit walked = PlayerAsReported();
    float x = 0.0f;
    float z = 0.0f;
    std::memcpy(&x, far.data() + 12, 4);
    std::memcpy(&z, far.data() + 20, 4);
    EXPECT_GT(std::hypot(walked.x - stood.x, walked.z - stood.z), 20.0f) << "the player walked toward the place";
    EXPECT_LE(std::hypot(x - walked.x, z - walked.z), 300.0f) << "the place within reach when the Quake goes";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace
