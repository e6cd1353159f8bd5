#include "PlayThrough.h"
#include "ScreenText.h"
#include "game/packets/social/ChannelPackets.h"
#include "game/packets/world/MovePackets.h"
#include "sample/interface/SampleUi.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace e2e;

// Where the sample's world interface lays out the unit frames and the threat list, in the window.
constexpr int kPlayerFrameX = 16;
constexpr int kTargetFrameX = 268;
constexpr int kUnitFrameY = 16;
constexpr int kUnitFrameWidth = 236;
constexpr int kUnitFrameHeight = 66;
/// The height of the text on the unit frames' bars.
constexpr int kBarFontHeight = 11;
constexpr int kThreatLeft = 512;
constexpr int kThreatTop = 130;
constexpr int kThreatWidth = 236;
constexpr int kThreatRowsTop = kThreatTop + 26;
constexpr std::uint32_t kTitleColor = 0xFFD94D;
constexpr std::uint32_t kHostileColor = 0xFF5940;
constexpr std::uint32_t kOwnRowColor = 0x80FF80;
constexpr std::uint32_t kServiceColor = 0x80E0FF;
/// The light blue of the tooltip's line that names the player's world.
constexpr std::uint32_t kWorldLineColor = 0x99BFFF;
/// The tooltip of a frame opens below its right corner.
constexpr int kTooltipLeft = kPlayerFrameX + kUnitFrameWidth;
constexpr int kTooltipTop = kUnitFrameY + kUnitFrameHeight;

/// The green names over the heads of the folk in the world's view, outside the windows, each as its box: letters in
/// rows close enough to be one name.
std::vector<Box> NpcNames(const ScreenDump& screen)
{
    const auto green = [](std::uint32_t rgb) {
        const std::uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
        return g > 180 && r < 90 && b < 90;
    };
    std::vector<Box> names;
    for (int y = 100; y < kChatTop; ++y)
        for (int x = 0; x < sample::install::kWindowWidth; ++x) {
            if (!green(screen.At(static_cast<std::uint32_t>(kLeft + x), static_cast<std::uint32_t>(kTop + y))))
                continue;
            const auto near = std::ranges::find_if(names, [x, y](const Box& name) {
                return x >= name.left - 10 && x <= name.right + 10 && y <= name.bottom + 4;
            });
            if (near == names.end()) {
                names.push_back({x, y, x, y});
                continue;
            }
            near->left = std::min(near->left, x);
            near->right = std::max(near->right, x);
            near->bottom = std::max(near->bottom, y);
        }
    // Letters met before the rest of their name's first row start boxes of their own: boxes that touch are one name.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < names.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < names.size() && !merged; ++j) {
                Box& a = names[i];
                const Box& b = names[j];
                if (b.left > a.right + 10 || a.left > b.right + 10 || b.top > a.bottom + 4 || a.top > b.bottom + 4)
                    continue;
                a = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
                names.erase(names.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
    }
    // A name is a line of letters: wider than a few of them and not much taller than one.
    std::erase_if(names, [](const Box& name) {
        return name.right - name.left < 20 || name.bottom - name.top > 20 || name.bottom - name.top < 5;
    });
    return names;
}

int HostileNamePixels(const ScreenDump& screen)
{
    return CountIn(screen, kTargetFrameX, kUnitFrameY, kTargetFrameX + 150, kUnitFrameY + 24, kHostileColor, 40);
}

int ThreatTitlePixels(const ScreenDump& screen)
{
    return CountIn(screen, kThreatLeft, kThreatTop, kThreatLeft + kThreatWidth, kThreatTop + 24, kTitleColor, 40);
}

int OwnThreatRowPixels(const ScreenDump& screen)
{
    return CountIn(screen, kThreatLeft, kThreatRowsTop, kThreatLeft + kThreatWidth, kThreatRowsTop + 20, kOwnRowColor,
                   40);
}

/// The light letters of the tooltip's lines below the player's frame.
int TooltipTextPixels(const ScreenDump& screen)
{
    return CountIn(screen, kTooltipLeft, kTooltipTop, kTooltipLeft + 260, kTooltipTop + 120, 0xFFFFFF, 50);
}

// The menu of the player's own frame, beside it: its Seek button. The question that is asked before an
// answer, over the middle: its Yes at the left, Cancel at the right.
constexpr int kMenuLeft = 228;
constexpr int kMenuTop = 92;
constexpr int kMenuButtonX = kMenuLeft + 75;
constexpr int kMenuSeekY = kMenuTop + 212 + 13;
// Get off, right of the action bar's options button while the player rides, and the colour of its word.
constexpr int kGetOffLeft = kActionBarLeft + 40 + 6;
constexpr int kGetOffX = kGetOffLeft + 32;
constexpr int kGetOffY = kActionBarTop - 2 - 10;
constexpr std::uint32_t kButtonTextColor = 0xFFF2D1;
constexpr int kQuestionTop = 384 - 60 - 55;
constexpr int kQuestionYesX = 512 - 66;
constexpr int kQuestionNoX = 512 + 66;
constexpr int kQuestionButtonY = kQuestionTop + 110 - 14 - 14;
constexpr std::uint32_t kSeekingColor = 0x80FF80;
constexpr std::uint32_t kWhisperColor = 0xFF80FF;
/// The picture of Alda's wolf's guise among the player's buffs.
constexpr std::uint32_t kGuiseIconColor = 0x507040;

int SeekingPixels(const ScreenDump& screen)
{
    return CountIn(screen, kPlayerFrameX, kUnitFrameY, kPlayerFrameX + kUnitFrameWidth, kUnitFrameY + 26, kSeekingColor,
                   40);
}

int GetOffPixels(const ScreenDump& screen)
{
    return CountIn(screen, kGetOffLeft, kGetOffY - 10, kGetOffLeft + 64, kGetOffY + 10, kButtonTextColor, 40);
}

int QuestionPixels(const ScreenDump& screen)
{
    return CountIn(screen, 512 - 170, kQuestionTop + 8, 512 + 170, kQuestionTop + 60, 0xFFFFFF, 60);
}

/// The highest row of the middle of the window that shows the player's red-brown hair, or none: how high the
/// player's figure stands in the view that follows it.
std::optional<int> HairTop(const ScreenDump& screen)
{
    const auto hair = [](std::uint32_t rgb) {
        const std::uint32_t r = rgb >> 16 & 0xFF;
        const std::uint32_t g = rgb >> 8 & 0xFF;
        const std::uint32_t b = rgb & 0xFF;
        return r >= 0x50 && r <= 0xA8 && g * 100 < r * 55 && b * 100 < r * 35;
    };
    for (int y = 120; y < 600; ++y) {
        int row = 0;
        for (int x = 420; x < 620; ++x)
            row += hair(screen.At(static_cast<std::uint32_t>(kLeft + x), static_cast<std::uint32_t>(kTop + y))) ? 1 : 0;
        if (row >= 12)
            return y;
    }
    return std::nullopt;
}

class HudPlay : public PlayThrough {
protected:
    /// A right click on the player's frame until its menu shows, then a click on one of its buttons until the client
    /// sent a request of the id.
    [[nodiscard]] bool FromOwnMenu(int y, int packetId)
    {
        const std::size_t before = CountOf(packetId);
        const auto menuShown = [](const ScreenDump& screen) {
            return CountIn(screen, kMenuLeft, kMenuTop, kMenuLeft + 150, kMenuTop + 316, kPanelColor, 12) > 4000;
        };
        for (int attempt = 0; attempt < 3; ++attempt) {
            display.MoveMouse(kLeft + kPlayerFrameX + 120, kTop + kUnitFrameY + 40);
            platform::SleepMs(250);
            display.Click(kLeft + kPlayerFrameX + 120, kTop + kUnitFrameY + 40, 3);
            if (!ComesToShow("own-menu", menuShown))
                continue;
            KeepPicture("own-menu");
            ClickAt(kMenuButtonX, y);
            display.MoveMouse(kLeft + 600, kTop + 200);
            if (WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
                    return static_cast<std::size_t>(CountLocked(packetId)) > before;
                }))
                return true;
        }
        return false;
    }

    /// Says the word ("!ride" and its kin) once more than before, until the zone hears it.
    void AskForARide(const std::string& word = "!ride")
    {
        const auto said = [&] {
            const std::lock_guard lock(serverLock);
            return std::ranges::count(zone->SaidLines(), word);
        };
        const auto before = said();
        for (int attempt = 0; attempt < 3 && said() == before; ++attempt) {
            Say(word);
            (void)WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                return std::ranges::count(zoneScript.SaidLines(), word) > before;
            });
        }
        ASSERT_GT(said(), before) << "the zone hears " << word;
    }

    /// Takes Alda's offer when the client must refuse it: the question goes, a warning says why, and no request to
    /// be seated leaves.
    void RideAlongRefused(const char* picture, std::optional<ScreenDump>& warned)
    {
        const auto asked =
            WaitForScreen("refused-asked", [](const ScreenDump& screen) { return QuestionPixels(screen) > 200; });
        ASSERT_TRUE(asked.has_value() && QuestionPixels(*asked) > 200) << "Alda's invitation is asked about" << Log();
        const auto quiet =
            WaitForScreen("no-warning", [](const ScreenDump& screen) { return WarningPixels(screen) < 20; });
        ASSERT_TRUE(quiet.has_value() && WarningPixels(*quiet) < 20) << "no warning before the answer";
        const std::size_t seats = CountOf(PG_Move_CtoL_AttachObjRequest::kPGId);
        ClickAt(kQuestionYesX, kQuestionButtonY);
        display.MoveMouse(kLeft + 600, kTop + 200);
        const auto refused = WaitForScreen(picture, [](const ScreenDump& screen) {
            return QuestionPixels(screen) < 50 && WarningPixels(screen) > 100;
        });
        KeepPicture(picture);
        ASSERT_TRUE(refused.has_value() && QuestionPixels(*refused) < 50 && WarningPixels(*refused) > 100)
            << "the question goes and a warning says why" << Log();
        EXPECT_EQ(CountOf(PG_Move_CtoL_AttachObjRequest::kPGId), seats) << "no seat asked for";
        warned = *refused;
    }

    /// How many words the warning's line has: the gaps between its letters that are as wide as a space part them.
    static int WarningWords(const ScreenDump& screen)
    {
        int words = 0;
        int blank = 0;
        for (int x = kWarningLeft; x < kWarningRight; ++x) {
            bool inked = false;
            for (int y = kWarningTop; y < kWarningBottom && !inked; ++y)
                inked = Near(screen.At(kLeft + x, kTop + y), kWarningColor, 24);
            if (!inked) {
                ++blank;
                continue;
            }
            if (words == 0 || blank >= 6)
                ++words;
            blank = 0;
        }
        return words;
    }

    /// Clicks a button of the question until the client sent a request of the id.
    [[nodiscard]] bool AnswerUntilSent(int x, int packetId)
    {
        const std::size_t before = CountOf(packetId);
        return ClickUntilServer(x, kQuestionButtonY, 1, [&](const sample::ScriptedServer&, const ZoneScript&) {
            return static_cast<std::size_t>(CountLocked(packetId)) > before;
        });
    }
};

TEST_F(HudPlay, TheUnitFramesTooltipsAndTheTargetsThreatList)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));

    // The pointer on the player's frame names the player in the tooltip below it: its level, race, sex and class.
    const int before = Screen("no tooltip") ? TooltipTextPixels(*Screen("no tooltip")) : 0;
    Hover(kPlayerFrameX + 120, kUnitFrameY + 30);
    const auto tooltip = WaitForScreen(
        "player tooltip", [before](const ScreenDump& screen) { return TooltipTextPixels(screen) > before + 30; });
    KeepPicture("player tooltip");
    ASSERT_TRUE(tooltip.has_value() && TooltipTextPixels(*tooltip) > before + 30) << "the player's tooltip";
    EXPECT_GT(CountIn(*tooltip, kTooltipLeft, kTooltipTop, kTooltipLeft + 260, kTooltipTop + 120, kWorldLineColor, 40),
              15)
        << "the line of the player's world";
    display.MoveMouse(kLeft + 512, kTop + 200);
    const auto gone = WaitForScreen(
        "tooltip gone", [before](const ScreenDump& screen) { return TooltipTextPixels(screen) <= before + 20; });
    EXPECT_TRUE(gone.has_value() && TooltipTextPixels(*gone) <= before + 20) << "the tooltip goes with the pointer";

    // The wolf, a foe, is named in red in the target's frame.
    ASSERT_NO_FATAL_FAILURE(TargetTheWolf());
    const auto hostile =
        WaitForScreen("hostile name", [](const ScreenDump& screen) { return HostileNamePixels(screen) > 15; });
    EXPECT_TRUE(hostile.has_value() && HostileNamePixels(*hostile) > 15) << "the wolf's name in red";

    // Once the player has struck it, a left click on the target's frame lists whom the wolf hates: the client asks
    // the zone for the wolf's list, and the player's own line shows first, in green.
    ASSERT_NO_FATAL_FAILURE(AttackTheWolf());
    ASSERT_TRUE(WalkUpTo(ZoneScript::kFighterGItemId)) << "up to the wolf, to strike it";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const sample::ZoneUnit* wolf = nullptr;
        for (const sample::ZoneUnit& unit : zoneScript.Units())
            if (unit.gItemId == ZoneScript::kFighterGItemId)
                wolf = &unit;
        return wolf && wolf->hp < wolf->maxHp;
    })) << "the wolf is struck";
    // The wolf's health shows as its share, a percent of its 200 points, not as points out of 100 beside the damage
    // that the chat tells in points.
    {
        const ScreenText text(folder.Path(std::string(sample::install::kFontFile)), kBarFontHeight, kLeft, kTop);
        ASSERT_TRUE(text.Ok());
        const auto wolfShare = [this] {
            const std::lock_guard lock(serverLock);
            for (const sample::ZoneUnit& unit : zone->Units())
                if (unit.gItemId == ZoneScript::kFighterGItemId)
                    return std::max(unit.hp > 0 ? 1 : 0, unit.hp * 100 / unit.maxHp);
            return -1;
        };
        TextReading reading;
        std::vector<std::string> texts;
        for (int tries = 0; tries < 20 && !reading.ReadsFirst(); ++tries) {
            const int share = wolfShare();
            const auto screen = Screen("wolf-health");
            ASSERT_TRUE(screen);
            if (share != wolfShare())
                continue;
            texts = {std::to_string(share) + "%", std::to_string(share) + " / 100"};
            reading = text.Read(*screen, kTargetFrameX + 10, kUnitFrameY + 28, kTargetFrameX + 226, kUnitFrameY + 42,
                                0xFFFFFF, texts);
        }
        KeepPicture("wolf-health");
        EXPECT_TRUE(reading.ReadsFirst()) << reading.Describe(texts);
    }
    ASSERT_TRUE(ClickUntilServer(kTargetFrameX + 120, kUnitFrameY + 12, 1,
                                 [](const sample::ScriptedServer& server, const ZoneScript&) {
                                     for (const sample::GamePacket& packet : server.GamePackets())
                                         if (packet.Id() == 878)
                                             return true;
                                     return false;
                                 }))
        << "the click on the target's frame asks for the hate list";
    EXPECT_EQ(WordOf(Sent(878).front(), 4), ZoneScript::kFighterGItemId) << "the list of the wolf";
    const auto threat = WaitForScreen("threat list", [](const ScreenDump& screen) {
        return ThreatTitlePixels(screen) > 30 && OwnThreatRowPixels(screen) > 20;
    });
    KeepPicture("threat list");
    ASSERT_TRUE(threat.has_value() && ThreatTitlePixels(*threat) > 30) << "the threat list's title";
    EXPECT_GT(OwnThreatRowPixels(*threat), 20) << "the player's own line in the list";

    // Escape lets go of the wolf, and the list goes with it.
    ASSERT_TRUE(display.Key("Escape"));
    const auto closed =
        WaitForScreen("threat closed", [](const ScreenDump& screen) { return ThreatTitlePixels(screen) < 10; });
    KeepPicture("threat closed");
    EXPECT_TRUE(closed.has_value() && ThreatTitlePixels(*closed) < 10) << "the list goes with the target";

    // The ferryman, once the player has walked up and clicked him, is named a teleporter in the target's frame.
    const auto targetIsFerryman = [this] {
        const std::vector<ByteBuffer> targets = Sent(905);
        return !targets.empty() && WordOf(targets.back(), 4) == ZoneScript::kFerrymanGItemId;
    };
    // Where the player comes to stand decides what the view shows: one that stopped with him behind its figure or
    // beside the auctioneer walks up again from further to the side. The folk of the place each have a name over
    // their heads; a click goes below a name, the nearest to where the ferryman stands first, and never on the bare
    // ground.
    for (const float aside : {-12.0f, -20.0f, -6.0f}) {
        if (targetIsFerryman() || !StandBefore(ZoneScript::kFerrymanGItemId, 30.0f, aside))
            continue;
        display.MoveMouse(kLeft + 512, kTop + 200);
        const auto shown = WaitForScreen("names", [](const ScreenDump& screen) { return !NpcNames(screen).empty(); });
        std::vector<Box> names = shown.has_value() ? NpcNames(*shown) : std::vector<Box>{};
        // He stands to the player's right when the player stands to his left, the farther the more to the side;
        // the auctioneer, whose window would cover the view, stands further off and nearly straight ahead.
        const int expectedX = 512 - static_cast<int>(16.0f * aside);
        std::ranges::sort(names, {}, [expectedX](const Box& name) { return std::abs(name.CentreX() - expectedX); });
        // A click that reaches someone else may open his window over the view: Escape closes it before the next.
        const auto windows = [](const ScreenDump& screen) {
            return CountIn(screen, 0, 90, sample::install::kWindowWidth, kChatTop, kPanelColor, 12);
        };
        for (const Box& name : names)
            for (const int below : {40, 90})
                if (!targetIsFerryman()) {
                    const std::size_t sent = CountOf(905);
                    const auto before = Screen("before-click");
                    ClickAt(name.CentreX(), name.bottom + below);
                    const std::uint32_t clicked = platform::TickMs();
                    while (CountOf(905) == sent && platform::TickMs() - clicked < 1500)
                        platform::SleepMs(50);
                    if (!before || CountOf(905) == sent || targetIsFerryman())
                        continue;
                    const int bare = windows(*before);
                    const auto opened = WaitForScreen(
                        "other-window", [&](const ScreenDump& screen) { return windows(screen) > bare + 40000; }, 1500);
                    if (!opened.has_value() || windows(*opened) <= bare + 40000)
                        continue;
                    ASSERT_TRUE(display.Key("Escape"));
                    ASSERT_TRUE(ComesToShow("other-window-closed", [&](const ScreenDump& screen) {
                        return windows(screen) < bare + 40000;
                    })) << "Escape closes the window that the click opened";
                }
        if (!targetIsFerryman())
            KeepPicture("ferryman-missed");
    }
    KeepPicture("ferryman");
    ASSERT_TRUE(targetIsFerryman()) << "a click on the ferryman makes him the target";
    const auto service = WaitForScreen("service", [](const ScreenDump& screen) {
        return CountIn(screen, kTargetFrameX, kUnitFrameY, kTargetFrameX + kUnitFrameWidth, kUnitFrameY + 24,
                       kServiceColor, 40) > 15;
    });
    EXPECT_TRUE(service.has_value() && CountIn(*service, kTargetFrameX, kUnitFrameY, kTargetFrameX + kUnitFrameWidth,
                                               kUnitFrameY + 24, kServiceColor, 40) > 15)
        << "the target's frame names the ferryman's service";
}

TEST_F(HudPlay, TheKeysWindowBindsAKeyPutsTheKeysBackAndKeepsThem)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    // The game menu in the middle with its Options button; the options window in the middle, 320 by 400, with Keys
    // at its top right; the keys window beside it, 300 by 400, its first row 40 below its top.
    constexpr int kMenuOptionsY = 384 - 328 / 2 + 122 + 15;
    constexpr int kOptionsTop = 384 - 400 / 2;
    constexpr int kKeysButtonX = 512 + 320 / 2 - 12 - 30;
    constexpr int kKeysButtonY = kOptionsTop + 10 + 12;
    constexpr int kKeysLeft = 680;
    constexpr int kKeysTop = 184;
    constexpr Box kFirstRowKeys{kKeysLeft + 200, kKeysTop + 40, kKeysLeft + 290, kKeysTop + 60};
    const auto keysShown = [](const ScreenDump& screen) {
        return CountIn(screen, kKeysLeft + 110, kKeysTop + 8, kKeysLeft + 190, kKeysTop + 32, kTitleColor, 40) > 20;
    };
    const auto rowKeys = [&kFirstRowKeys](const ScreenDump& screen) {
        return CountIn(screen, kFirstRowKeys.left, kFirstRowKeys.top, kFirstRowKeys.right, kFirstRowKeys.bottom,
                       kTitleColor, 40);
    };
    WaitedScreen keys;
    for (int attempt = 0; attempt < 3 && !(keys.has_value() && keysShown(*keys)); ++attempt) {
        ASSERT_TRUE(display.Key("Escape"));
        platform::SleepMs(500);
        ClickAt(512, kMenuOptionsY);
        platform::SleepMs(500);
        ClickAt(kKeysButtonX, kKeysButtonY);
        display.MoveMouse(kLeft + 600, kTop + 700);
        keys = WaitForScreen("keys", keysShown, 10000);
    }
    KeepPicture("keys");
    ASSERT_TRUE(keys.has_value() && keysShown(*keys)) << "the keys window";
    const int before = rowKeys(*keys);
    ASSERT_GT(before, 10) << "the first action's keys";

    // A click on the first action, walking forward, and "F7" typed with Enter bind it: its keys read "F7" alone.
    ClickAt(kKeysLeft + 60, kKeysTop + 50);
    ASSERT_TRUE(display.Type("F7"));
    ASSERT_TRUE(display.Key("Return"));
    display.MoveMouse(kLeft + 600, kTop + 700);
    const auto bound =
        WaitForScreen("key bound", [&](const ScreenDump& screen) { return std::abs(rowKeys(screen) - before) > 10; });
    KeepPicture("key bound");
    ASSERT_TRUE(bound.has_value() && std::abs(rowKeys(*bound) - before) > 10) << "the action's keys change";

    // Save keeps the keys in the bindings file, F7 among them; Defaults puts W back.
    ClickAt(kKeysLeft + 150, kKeysTop + 400 - 12 - 13);
    const auto file = [this] {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
            if (entry.path().filename() == "bindings.txt")
                text = folder.ReadText(std::filesystem::relative(entry.path(), folder.Path()).string());
        return text;
    };
    const std::uint32_t saved = platform::TickMs();
    while (file().find("MOVEFORWARD F7") == std::string::npos && platform::TickMs() - saved < kStepMs)
        platform::SleepMs(200);
    EXPECT_NE(file().find("MOVEFORWARD F7"), std::string::npos) << file();
    ClickAt(kKeysLeft + 14 + 42, kKeysTop + 400 - 12 - 13);
    display.MoveMouse(kLeft + 600, kTop + 700);
    const auto reset =
        WaitForScreen("keys reset", [&](const ScreenDump& screen) { return std::abs(rowKeys(screen) - before) <= 5; });
    EXPECT_TRUE(reset.has_value() && std::abs(rowKeys(*reset) - before) <= 5)
        << "Defaults puts the first action's keys back";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace

namespace {

/// The player seeks a party from the menu of its own frame, which then says so beside the player's name; Alda, on her
/// horse with its second seat, asks the player to ride behind her: declined, she whispers that another time will do;
/// asked twice, the client answers the second offer busy; taken, the player rides on her horse's second seat until
/// getting off from the same menu. Taken when the traveller got the seat first, or in a wolf's shape, it is refused.
TEST_F(HudPlay, SeekingAPartyAndRidingBehindAlda)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.social = true;
    // With the traveller by the place of arrival.
    options.appearance = true;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));

    ASSERT_TRUE(FromOwnMenu(kMenuSeekY, 467)) << "Seek a party" << Log();
    ByteBuffer seek = Sent(467).back();
    ASSERT_EQ(seek.size(), 8u);
    EXPECT_EQ(WordOf(seek, 4), 1) << "the player seeks a party";
    const auto seeking = WaitForScreen("seeking", [](const ScreenDump& screen) { return SeekingPixels(screen) > 30; });
    KeepPicture("seeking");
    ASSERT_TRUE(seeking.has_value() && SeekingPixels(*seeking) > 30) << "the player's frame says so";

    // The player walks up to Alda, who gets on her horse and asks; Cancel declines: the client tells her so and says
    // it in the chat, and she whispers back.
    ASSERT_TRUE(StandBefore(ZoneScript::kAldaGItemId, 24.0f)) << "beside Alda";
    ASSERT_NO_FATAL_FAILURE(AskForARide());
    const auto asked =
        WaitForScreen("ride-asked", [](const ScreenDump& screen) { return QuestionPixels(screen) > 200; });
    KeepPicture("ride-asked");
    ASSERT_TRUE(asked.has_value() && QuestionPixels(*asked) > 200) << "Alda's invitation is asked about" << Log();
    const int whisperBefore =
        CountIn(*asked, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kWhisperColor, 60);
    ASSERT_TRUE(AnswerUntilSent(kQuestionNoX, PG_Channel_CtoL_CliToCliMessage::kPGId)) << Log();
    const ByteBuffer decline = Sent(PG_Channel_CtoL_CliToCliMessage::kPGId).back();
    constexpr std::size_t kMessage = offsetof(PG_Channel_CtoL_CliToCliMessage, message);
    ASSERT_GE(decline.size(), kMessage + sizeof(CliToCli_RideInviteAnswer));
    EXPECT_EQ(NameAt(decline, offsetof(PG_Channel_CtoL_CliToCliMessage, targetName)), "Alda");
    EXPECT_EQ(WordOf(decline, kMessage), kCliToCliRideInviteAnswer);
    EXPECT_EQ(WordOf(decline, kMessage + offsetof(CliToCli_RideInviteAnswer, answer)), kRideAnswerDeclined);
    EXPECT_EQ(NameAt(decline, kMessage + offsetof(CliToCli_RideInviteAnswer, answererName)), "Aria");
    const auto declined = WaitForScreen("ride-declined", [&](const ScreenDump& screen) {
        return QuestionPixels(screen) < 50 && CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight,
                                                      kChatTextBottom, kWhisperColor, 60) > whisperBefore + 40;
    });
    KeepPicture("ride-declined");
    ASSERT_TRUE(declined.Shown()) << "the question goes and Alda whispers back" << Log();
    EXPECT_GT(CountIn(*declined, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kSystemTextColor, 60),
              40)
        << "the chat says that the player declined";

    // Asked again, and once more while the question stands: the client answers the second offer busy, and the first
    // question stays. Then Ride along asks the zone to seat the player behind her, and the player rides her horse
    // there, higher in the view than on foot.
    const std::optional<int> onFoot = HairTop(*declined);
    ASSERT_TRUE(onFoot) << "the player's figure in the view";
    ASSERT_NO_FATAL_FAILURE(AskForARide());
    const auto again =
        WaitForScreen("ride-again", [](const ScreenDump& screen) { return QuestionPixels(screen) > 200; });
    ASSERT_TRUE(again.has_value() && QuestionPixels(*again) > 200) << Log();
    const std::size_t answers = CountOf(PG_Channel_CtoL_CliToCliMessage::kPGId);
    ASSERT_NO_FATAL_FAILURE(AskForARide());
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return static_cast<std::size_t>(CountLocked(PG_Channel_CtoL_CliToCliMessage::kPGId)) > answers;
    })) << "the second offer answered"
        << Log();
    const ByteBuffer busy = Sent(PG_Channel_CtoL_CliToCliMessage::kPGId).back();
    ASSERT_GE(busy.size(), kMessage + sizeof(CliToCli_RideInviteAnswer));
    EXPECT_EQ(NameAt(busy, offsetof(PG_Channel_CtoL_CliToCliMessage, targetName)), "Alda");
    EXPECT_EQ(WordOf(busy, kMessage), kCliToCliRideInviteAnswer);
    EXPECT_EQ(WordOf(busy, kMessage + offsetof(CliToCli_RideInviteAnswer, answer)), kRideAnswerBusy);
    EXPECT_EQ(NameAt(busy, kMessage + offsetof(CliToCli_RideInviteAnswer, answererName)), "Aria");
    {
        const std::lock_guard lock(serverLock);
        EXPECT_TRUE(zone->State().social.aldaOffersRide) << "a busy answer leaves her first offer standing";
    }
    const auto stillAsked = Screen("ride-still-asked");
    EXPECT_TRUE(stillAsked && QuestionPixels(*stillAsked) > 200) << "the first question stays";
    ASSERT_TRUE(AnswerUntilSent(kQuestionYesX, PG_Move_CtoL_AttachObjRequest::kPGId)) << Log();
    const ByteBuffer seat = Sent(PG_Move_CtoL_AttachObjRequest::kPGId).back();
    ASSERT_EQ(seat.size(), sizeof(PG_Move_CtoL_AttachObjRequest));
    EXPECT_EQ(WordOf(seat, 4), ZoneScript::kPlayerGItemId);
    EXPECT_EQ(WordOf(seat, 8), ZoneScript::kAldaGItemId);
    EXPECT_EQ(WordOf(seat, 12), 0) << "to be seated";
    EXPECT_EQ(NameAt(seat, offsetof(PG_Move_CtoL_AttachObjRequest, pointName)), "p_mount01");
    EXPECT_EQ(NameAt(seat, offsetof(PG_Move_CtoL_AttachObjRequest, secondPointName)), "p_mount02");
    EXPECT_EQ(WordOf(seat, offsetof(PG_Move_CtoL_AttachObjRequest, value)), 2);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().social.ridesWithAlda;
    }));
    const auto mounted = [&onFoot](const ScreenDump& screen) {
        const std::optional<int> top = HairTop(screen);
        return QuestionPixels(screen) < 50 && top && *top < *onFoot - 80;
    };
    const auto riding = WaitForScreen("riding", mounted);
    KeepPicture("riding");
    ASSERT_TRUE(riding.has_value() && mounted(*riding)) << "the player sits up on Alda's horse" << Log();

    // While riding, "Get off" stands beside the action bar's options; a click on it gets off, and it goes.
    const auto getOffShown = [](const ScreenDump& screen) { return GetOffPixels(screen) > 30; };
    const auto offered = WaitForScreen("get-off-button", getOffShown);
    KeepPicture("riding-get-off");
    ASSERT_TRUE(offered.has_value() && getOffShown(*offered)) << "the Get off button while riding" << Log();
    ASSERT_TRUE(PressUntilHeard(kGetOffX, kGetOffY, PG_Move_CtoL_AttachObjRequest::kPGId,
                                CountOf(PG_Move_CtoL_AttachObjRequest::kPGId)))
        << "Get off" << Log();
    const ByteBuffer off = Sent(PG_Move_CtoL_AttachObjRequest::kPGId).back();
    EXPECT_EQ(WordOf(off, 8), ZoneScript::kAldaGItemId);
    EXPECT_EQ(WordOf(off, 12), 1) << "to get off";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return !zoneScript.State().social.ridesWithAlda;
    }));
    const auto walking = WaitForScreen("no-get-off", [](const ScreenDump& screen) { return GetOffPixels(screen) < 5; });
    EXPECT_TRUE(walking.has_value() && GetOffPixels(*walking) < 5) << "the Get off button goes once on foot";
    // The seeking ends from the menu of the player's frame.
    ASSERT_TRUE(FromOwnMenu(kMenuSeekY, 467)) << "Stop seeking" << Log();
    seek = Sent(467).back();
    EXPECT_EQ(WordOf(seek, 4), 0);
    const auto stopped =
        WaitForScreen("not-seeking", [](const ScreenDump& screen) { return SeekingPixels(screen) < 5; });
    EXPECT_TRUE(stopped.has_value() && SeekingPixels(*stopped) < 5) << "the player's frame no longer says so";
    const auto down = WaitForScreen("off-the-horse", [&onFoot](const ScreenDump& screen) {
        const std::optional<int> top = HairTop(screen);
        return top && *top > *onFoot - 40;
    });
    ASSERT_TRUE(down.has_value() && HairTop(*down) && *HairTop(*down) > *onFoot - 40)
        << "the player on foot again" << Log();

    // Alda offers the seat to the traveller as well, who takes it first: Ride along finds no free seat on her horse.
    ASSERT_NO_FATAL_FAILURE(AskForARide("!rideboth"));
    {
        const std::lock_guard lock(serverLock);
        ASSERT_TRUE(zone->State().social.travellerRidesWithAlda) << "the traveller behind Alda";
    }
    std::optional<ScreenDump> seatTaken;
    ASSERT_NO_FATAL_FAILURE(RideAlongRefused("ride-seat-taken", seatTaken));

    // Alda's trick gives the player a wolf's shape, in which nobody rides: the traveller gets off for her next offer,
    // and Ride along is refused again.
    const auto guiseAsked = Screen("before-guise");
    ASSERT_TRUE(guiseAsked);
    const int whispers =
        CountIn(*guiseAsked, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kWhisperColor, 60);
    ASSERT_NO_FATAL_FAILURE(AskForARide("!guise"));
    // The guise's picture in the first place of the player's buffs, under the player's frame.
    const auto guiseShown = [&whispers](const ScreenDump& screen) {
        return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kWhisperColor, 60) >
                   whispers + 40 &&
               ColorAround(screen, 16 + 15, 86 + 15, kGuiseIconColor) > 20;
    };
    const auto guised = WaitForScreen("guised", guiseShown);
    KeepPicture("guised");
    ASSERT_TRUE(guised.has_value() && guiseShown(*guised)) << "Alda whispers, and the player wears her guise" << Log();
    ASSERT_NO_FATAL_FAILURE(AskForARide());
    {
        const std::lock_guard lock(serverLock);
        EXPECT_FALSE(zone->State().social.travellerRidesWithAlda) << "the traveller got off";
    }
    std::optional<ScreenDump> inGuise;
    ASSERT_NO_FATAL_FAILURE(RideAlongRefused("ride-in-guise", inGuise));
    // Each refusal says its own reason, told apart by its words: "There is no free seat on that mount." has eight,
    // "You cannot ride while transformed." five.
    EXPECT_EQ(WarningWords(*seatTaken), 8) << "the seat's warning";
    EXPECT_EQ(WarningWords(*inGuise), 5) << "the guise's warning";
}

} // namespace
