#include "PlayThrough.h"

#include "game/packets/login/LoginPackets.h"
#include "sample/interface/SampleUi.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using namespace e2e;

// Where the sample's world interface lays out the login rewards, in the window: the button under the minimap and
// the window under it.
constexpr int kBonusButtonX = 1024 - 14 - 42;
constexpr int kBonusButtonY = 206 + 12;
constexpr int kFrameLeft = 1024 - 14 - 330;
constexpr int kFrameTop = 236;
constexpr int kFrameRight = kFrameLeft + 330;
constexpr int kFrameBottom = kFrameTop + 214;
constexpr int kClaimX = kFrameLeft + 165 - 56;
constexpr int kArrowsY = kFrameBottom - 12 - 13;
constexpr int kNextX = kFrameRight - 14 - 18;
constexpr int kPrevX = kFrameLeft + 14 + 18;
constexpr int kFirstRowY = kFrameTop + 54 + 9;
constexpr int kSecondRowY = kFrameTop + 76 + 9;
constexpr int kThirdRowY = kFrameTop + 98 + 9;
constexpr int kStatusY = kFrameTop + 146 + 8;
constexpr std::uint32_t kRefusalColor = 0xFF594C;
constexpr std::uint32_t kButtonColor = sample::interface::ui_colors::kButton & 0xFFFFFF;
constexpr std::uint32_t kButtonLitColor = sample::interface::ui_colors::kButtonLit & 0xFFFFFF;
constexpr std::uint32_t kButtonTextColor = 0xFFF2D1;
/// A reward that can be claimed, one that has been, and the system's line in the chat.
constexpr std::uint32_t kReadyColor = 0x66FF66;
constexpr std::uint32_t kClaimedColor = 0x999999;

int Panel(const ScreenDump& screen)
{
    return CountIn(screen, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, kPanelColor, 12);
}

int RowIn(const ScreenDump& screen, int y, std::uint32_t rgb)
{
    return CountIn(screen, kFrameLeft + 10, y - 8, kFrameRight - 10, y + 8, rgb, 40);
}

int BonusButton(const ScreenDump& screen, std::uint32_t rgb)
{
    return CountIn(screen, kBonusButtonX - 40, kBonusButtonY - 10, kBonusButtonX + 40, kBonusButtonY + 10, rgb, 30);
}

int SystemText(const ScreenDump& screen)
{
    return CountIn(screen, 24, 544, 448, 712, kSystemTextColor, 60);
}

/// The request of a page or of a claim: its id and its one value.
ByteBuffer ValuePacket(std::int32_t id, std::int32_t value)
{
    ByteBuffer packet(8);
    std::memcpy(packet.data(), &id, 4);
    std::memcpy(packet.data() + 4, &value, 4);
    return packet;
}

class LoginBonusPlay : public PlayThrough {};

TEST_F(LoginBonusPlay, TheRewardButtonShowsInTheWorldAndTodaysRewardIsClaimedOnce)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.loginBonus = true;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    constexpr std::int32_t kPageRequest = PG_Login_CtoL_LoginBonusPageRequest::kPGId;
    constexpr std::int32_t kClaim = PG_Login_CtoL_LoginBonusRequest::kPGId;

    // In the world the client asks for today's page by itself, and the button under the minimap shows, lit since a
    // reward waits to be claimed.
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript&) { return true; }));
    ASSERT_TRUE(Received(kPageRequest)) << "today's page asked for" << Log();
    EXPECT_EQ(Sent(kPageRequest).front(), ValuePacket(kPageRequest, 0));
    const auto lit = WaitForScreen("bonus-button",
                                   [](const ScreenDump& screen) { return BonusButton(screen, kButtonLitColor) > 300; });
    ASSERT_TRUE(lit.has_value() && BonusButton(*lit, kButtonLitColor) > 300) << "the lit reward button" << Log();
    EXPECT_GT(BonusButton(*lit, kButtonTextColor), 20) << "the button's word";

    // F9 opens the window: the gold and its coins are ready, the potions wait for their minute.
    const auto opened = [](const ScreenDump& screen) { return Panel(screen) > 30000; };
    for (int attempt = 0; attempt < 3; ++attempt) {
        display.Key("F9");
        const auto screen = WaitForScreen("bonus", opened);
        if (screen.has_value() && opened(*screen))
            break;
    }
    const auto shown = WaitForScreen("bonus", [](const ScreenDump& screen) {
        return Panel(screen) > 30000 && RowIn(screen, kFirstRowY, kReadyColor) > 40;
    });
    ASSERT_TRUE(shown.has_value() && Panel(*shown) > 30000) << "the rewards window" << Log();
    EXPECT_GT(RowIn(*shown, kFirstRowY, kReadyColor), 40) << "the gold, ready";
    EXPECT_GT(RowIn(*shown, kSecondRowY, kReadyColor), 40) << "the coins, ready";
    EXPECT_EQ(RowIn(*shown, kThirdRowY, kReadyColor), 0) << "the potions wait";
    EXPECT_GT(TextAround(*shown, kFrameLeft + 165, kThirdRowY, 150, 8), 20) << "the potions' count-down";
    KeepPicture("bonus");

    // The arrow asks for tomorrow's page, and the other one comes back to today.
    ASSERT_TRUE(ClickUntilServer(kNextX, kArrowsY, 1,
                                 [](const sample::ScriptedServer& server, const ZoneScript&) {
                                     return std::ranges::count_if(server.GamePackets(),
                                                                  [](const sample::GamePacket& packet) {
                                                                      return packet.Id() == kPageRequest;
                                                                  }) >= 2;
                                 }))
        << "tomorrow's page asked for" << Log();
    EXPECT_EQ(Sent(kPageRequest).back(), ValuePacket(kPageRequest, 1));
    const auto tomorrow = WaitForScreen("bonus-tomorrow", [](const ScreenDump& screen) {
        return RowIn(screen, kFirstRowY, kReadyColor) == 0 &&
               TextAround(screen, kFrameLeft + 165, kFirstRowY, 150, 8) > 20;
    });
    ASSERT_TRUE(tomorrow.Shown());
    EXPECT_EQ(RowIn(*tomorrow, kFirstRowY, kReadyColor), 0) << "tomorrow's gold is to come";
    ClickAt(kPrevX, kArrowsY);
    const auto today = WaitForScreen(
        "bonus-today", [](const ScreenDump& screen) { return RowIn(screen, kFirstRowY, kReadyColor) > 40; });
    ASSERT_TRUE(today.has_value() && RowIn(*today, kFirstRowY, kReadyColor) > 40) << "back on today's page" << Log();

    // Claim sends today's ready reward, only it; the zone takes it, and the chat says so.
    const int linesBefore = SystemText(*today);
    ASSERT_TRUE(ClickUntilServer(kClaimX, kArrowsY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zone) {
                                     return zone.State().loginBonus.claimed.contains(1);
                                 }))
        << "the claim reached the zone" << Log();
    const auto claimed = WaitForScreen("bonus-claimed", [linesBefore](const ScreenDump& screen) {
        return RowIn(screen, kFirstRowY, kClaimedColor) > 40 && SystemText(screen) > linesBefore + 40;
    });
    ASSERT_TRUE(claimed.Shown());
    EXPECT_GT(RowIn(*claimed, kFirstRowY, kClaimedColor), 40) << "the gold, claimed";
    EXPECT_EQ(RowIn(*claimed, kFirstRowY, kReadyColor), 0);
    EXPECT_GT(SystemText(*claimed), linesBefore + 40) << "the claim's line in the chat";
    EXPECT_LT(CountIn(*claimed, kClaimX - 50, kArrowsY - 13, kClaimX + 50, kArrowsY + 13, kButtonColor, 12), 100)
        << "nothing left to claim: Claim is gone";
    KeepPicture("bonus-claimed");

    // A second click where Claim was sends nothing: the reward is claimed once.
    ClickAt(kClaimX, kArrowsY);
    platform::SleepMs(2000);
    const std::vector<ByteBuffer> claims = Sent(kClaim);
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0], (ByteBuffer{0x31, 0x11, 0, 0, 1, 0, 0, 0}));
    {
        const std::lock_guard lock(serverLock);
        EXPECT_FALSE(zone->State().loginBonus.claimed.contains(2)) << "the potions wait for their minute";
        // The potions are taken meanwhile elsewhere, as by another session of the account.
        zone->State().loginBonus.claimed.insert(2);
    }

    // Their minute over, the window shows them ready; Claim is refused, the window says why and asks for today's
    // page again, which shows them taken.
    const auto potionsReady = [](const ScreenDump& screen) {
        return RowIn(screen, kThirdRowY, kReadyColor) > 40 &&
               CountIn(screen, kClaimX - 50, kArrowsY - 13, kClaimX + 50, kArrowsY + 13, kButtonColor, 12) > 500;
    };
    const auto ready = WaitForScreen("potions-ready", potionsReady, 80000);
    ASSERT_TRUE(ready.has_value() && potionsReady(*ready)) << "the potions ready after their minute" << Log();
    const std::size_t pagesBefore = CountOf(kPageRequest);
    ASSERT_TRUE(PressUntilHeard(kClaimX, kArrowsY, kClaim, 1)) << "the potions' claim" << Log();
    EXPECT_EQ(Sent(kClaim).back(), (ByteBuffer{0x31, 0x11, 0, 0, 2, 0, 0, 0}));
    const auto refused = [pagesBefore, this](const ScreenDump& screen) {
        return CountOf(kPageRequest) > pagesBefore && RowIn(screen, kThirdRowY, kClaimedColor) > 40 &&
               CountIn(screen, kFrameLeft, kStatusY - 8, kFrameRight, kStatusY + 8, kRefusalColor, 40) > 20;
    };
    const auto told = WaitForScreen("bonus-refused", refused);
    ASSERT_TRUE(told.has_value() && refused(*told)) << "the refusal said and the potions shown taken" << Log();
    EXPECT_EQ(RowIn(*told, kThirdRowY, kReadyColor), 0) << "no longer shown ready";
    EXPECT_EQ(Sent(kPageRequest).back(), ValuePacket(kPageRequest, 0)) << "today's page asked for again";
    KeepPicture("bonus-refused");
}

} // namespace
