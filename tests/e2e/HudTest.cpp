#include "PlayThrough.h"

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
constexpr int kThreatLeft = 512;
constexpr int kThreatTop = 130;
constexpr int kThreatWidth = 236;
constexpr int kThreatRowsTop = kThreatTop + 26;
constexpr std::uint32_t kTitleColor = 0xFFD94D;
constexpr std::uint32_t kHostileColor = 0xFF5940;
constexpr std::uint32_t kOwnRowColor = 0x80FF80;
constexpr std::uint32_t kServiceColor = 0x80E0FF;
/// The tooltip of a frame opens below its right corner.
constexpr int kTooltipLeft = kPlayerFrameX + kUnitFrameWidth;
constexpr int kTooltipTop = kUnitFrameY + kUnitFrameHeight;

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

class HudPlay : public PlayThrough {};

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
    ASSERT_TRUE(tooltip && TooltipTextPixels(*tooltip) > before + 30) << "the player's tooltip";
    display.MoveMouse(kLeft + 512, kTop + 200);
    const auto gone = WaitForScreen(
        "tooltip gone", [before](const ScreenDump& screen) { return TooltipTextPixels(screen) <= before + 20; });
    EXPECT_TRUE(gone && TooltipTextPixels(*gone) <= before + 20) << "the tooltip goes with the pointer";

    // The wolf, a foe, is named in red in the target's frame.
    ASSERT_NO_FATAL_FAILURE(TargetTheWolf());
    const auto hostile =
        WaitForScreen("hostile name", [](const ScreenDump& screen) { return HostileNamePixels(screen) > 15; });
    EXPECT_TRUE(hostile && HostileNamePixels(*hostile) > 15) << "the wolf's name in red";

    // Once the player has struck it, a left click on the target's frame lists whom the wolf hates: the client asks
    // the zone for the wolf's list, and the player's own line shows first, in green.
    ASSERT_NO_FATAL_FAILURE(AttackTheWolf());
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const sample::ZoneUnit* wolf = nullptr;
        for (const sample::ZoneUnit& unit : zoneScript.Units())
            if (unit.gItemId == ZoneScript::kFighterGItemId)
                wolf = &unit;
        return wolf && wolf->hp < wolf->maxHp;
    })) << "the wolf is struck";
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
    ASSERT_TRUE(threat && ThreatTitlePixels(*threat) > 30) << "the threat list's title";
    EXPECT_GT(OwnThreatRowPixels(*threat), 20) << "the player's own line in the list";

    // Escape lets go of the wolf, and the list goes with it.
    ASSERT_TRUE(display.Key("Escape"));
    const auto closed =
        WaitForScreen("threat closed", [](const ScreenDump& screen) { return ThreatTitlePixels(screen) < 10; });
    KeepPicture("threat closed");
    EXPECT_TRUE(closed && ThreatTitlePixels(*closed) < 10) << "the list goes with the target";

    // The ferryman, once the player has walked up and clicked him, is named a teleporter in the target's frame.
    const auto targetIsFerryman = [this] {
        const std::vector<ByteBuffer> targets = Sent(905);
        return !targets.empty() && WordOf(targets.back(), 4) == ZoneScript::kFerrymanGItemId;
    };
    // Where the player comes to stand decides what the view shows: one that stopped with him behind its figure or
    // beside the auctioneer walks up again from further to the side.
    for (const float aside : {-12.0f, -20.0f, -6.0f}) {
        if (targetIsFerryman() || !StandBefore(ZoneScript::kFerrymanGItemId, 30.0f, aside))
            continue;
        for (int y = 300; y <= 560 && !targetIsFerryman(); y += 26)
            for (int x = 470; x <= 650 && !targetIsFerryman(); x += 30) {
                const std::size_t sent = CountOf(905);
                ClickAt(x, y);
                const std::uint32_t clicked = platform::TickMs();
                while (CountOf(905) == sent && platform::TickMs() - clicked < 600)
                    platform::SleepMs(50);
            }
    }
    KeepPicture("ferryman");
    ASSERT_TRUE(targetIsFerryman()) << "a click on the ferryman makes him the target";
    const auto service = WaitForScreen("service", [](const ScreenDump& screen) {
        return CountIn(screen, kTargetFrameX, kUnitFrameY, kTargetFrameX + kUnitFrameWidth, kUnitFrameY + 24,
                       kServiceColor, 40) > 15;
    });
    EXPECT_TRUE(service && CountIn(*service, kTargetFrameX, kUnitFrameY, kTargetFrameX + kUnitFrameWidth,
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
    std::optional<ScreenDump> keys;
    for (int attempt = 0; attempt < 3 && !(keys && keysShown(*keys)); ++attempt) {
        ASSERT_TRUE(display.Key("Escape"));
        platform::SleepMs(500);
        ClickAt(512, kMenuOptionsY);
        platform::SleepMs(500);
        ClickAt(kKeysButtonX, kKeysButtonY);
        display.MoveMouse(kLeft + 600, kTop + 700);
        keys = WaitForScreen("keys", keysShown, 10000);
    }
    KeepPicture("keys");
    ASSERT_TRUE(keys && keysShown(*keys)) << "the keys window";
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
    ASSERT_TRUE(bound && std::abs(rowKeys(*bound) - before) > 10) << "the action's keys change";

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
    EXPECT_TRUE(reset && std::abs(rowKeys(*reset) - before) <= 5) << "Defaults puts the first action's keys back";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace
