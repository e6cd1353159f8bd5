#include "PlayThrough.h"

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
    ASSERT_TRUE(StandBefore(ZoneScript::kFerrymanGItemId, 30.0f, -12.0f));
    const auto targetIsFerryman = [this] {
        const std::vector<ByteBuffer> targets = Sent(905);
        return !targets.empty() && WordOf(targets.back(), 4) == ZoneScript::kFerrymanGItemId;
    };
    for (int y = 300; y <= 560 && !targetIsFerryman(); y += 26)
        for (int x = 470; x <= 650 && !targetIsFerryman(); x += 30) {
            const std::size_t sent = CountOf(905);
            ClickAt(x, y);
            const std::uint32_t clicked = platform::TickMs();
            while (CountOf(905) == sent && platform::TickMs() - clicked < 600)
                platform::SleepMs(50);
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

} // namespace
