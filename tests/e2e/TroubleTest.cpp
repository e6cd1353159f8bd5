#include "PlayThrough.h"

#include <algorithm>

namespace {

using namespace e2e;

/// Trouble on the way, and where it comes.
struct Trouble {
    const char* name;
    sample::ZoneOptions options;
    bool down = false;
    /// How wide the dialog's message is on the screen, in pixels, within a tenth.
    int messageWidth = 0;
};

void PrintTo(const Trouble& trouble, std::ostream* out)
{
    *out << trouble.name;
}

constexpr Service kServices[] = {Service::ServerList, Service::Switch, Service::Proxy};
/// The dialog's line of text, and its OK button.
constexpr int kDialogHalfWidth = 190;
constexpr int kDialogButtonY = 384 - 40 + 65 - 16 - 15;
constexpr std::uint32_t kButtonTextColor = 0xFFF2D1;

/// Where the text of the dialog's line begins and ends on the screen; 0 when the line is empty.
int MessageWidth(const ScreenDump& screen)
{
    int left = VirtualDisplay::kWidth;
    int right = -1;
    for (int y = kTop + kDialogY - 9; y < kTop + kDialogY + 9; ++y)
        for (int x = kLeft + kDialogX - kDialogHalfWidth; x < kLeft + kDialogX + kDialogHalfWidth; ++x)
            if (Near(screen.At(std::uint32_t(x), std::uint32_t(y)), kTextColor, 40)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

class PlayTrouble : public PlayThrough, public testing::WithParamInterface<Trouble> {
protected:
    /// The login panel stands behind the dialog, in place of the world or the character screen, with the account
    /// typed before.
    static bool ShowsLoginPanel(const ScreenDump& screen)
    {
        return Near(screen.At(kLeft + 300, kTop + 384), sample::install::kLoginBackdrop & 0xFFFFFF, 8) &&
               TextAround(screen, kAccountX, kAccountY, 100, 10) > 20;
    }

    int Count(int packetId)
    {
        const std::lock_guard lock(serverLock);
        return int(std::ranges::count_if(
            server->GamePackets(), [packetId](const sample::GamePacket& packet) { return packet.Id() == packetId; }));
    }

    /// Until the server has had `count` packets of the id.
    bool ReceivedCount(int packetId, int count)
    {
        return WaitForServer([packetId, count](const sample::ScriptedServer& server, const ZoneScript&) {
            return std::ranges::count_if(server.GamePackets(), [packetId](const sample::GamePacket& packet) {
                       return packet.Id() == packetId;
                   }) >= count;
        });
    }

    /// Presses a button of the interface until the server has had `count` packets of the id. A busy machine may
    /// show the button late, and a press on the place where it is not yet does nothing.
    bool PressUntilReceived(int x, int y, int packetId, int count)
    {
        constexpr std::uint32_t kTryMs = 5000;
        const std::uint32_t begun = platform::TickMs();
        while (platform::TickMs() - begun < kStepMs && platform::IsProcessRunning(*process)) {
            Press(x, y);
            const std::uint32_t pressed = platform::TickMs();
            while (platform::TickMs() - pressed < kTryMs) {
                if (Count(packetId) >= count)
                    return true;
                platform::SleepMs(50);
            }
        }
        return Count(packetId) >= count;
    }

    /// From the realm list to the character screen: the `n`-th character list asked for.
    void PickRealm(int n) { ASSERT_TRUE(PressUntilReceived(kRealmPlayX, kRealmPlayY, 223, n)) << Log(); }

    /// From the character screen into the world: the `n`-th arrival.
    void EnterWorld(int n)
    {
        ASSERT_TRUE(PressUntilReceived(kEnterWorldX, kEnterWorldY, 215, n)) << Log();
        ASSERT_TRUE(ReceivedCount(45, n)) << "the client says that it has arrived in the zone\n" << Log();
    }
};

TEST_P(PlayTrouble, BringsBackTheLoginScreenWithAMessageAndTheNextLoginWorks)
{
    const Trouble& trouble = GetParam();
    const sample::ZoneCut cut = trouble.options.cut;
    Launch(trouble.options);
    if (trouble.down) {
        const std::lock_guard lock(serverLock);
        for (const Service service : kServices)
            server->Refuse(service);
    }

    // The first try, as far as the trouble lets it go.
    TypeLogin(trouble.options.password ? "wrong" : "pw");
    if (cut != sample::ZoneCut::None) {
        ASSERT_NO_FATAL_FAILURE(PickRealm(1));
    }
    if (cut == sample::ZoneCut::Loading) {
        ASSERT_TRUE(PressUntilReceived(kEnterWorldX, kEnterWorldY, 215, 1)) << Log();
    }
    if (cut == sample::ZoneCut::Play) {
        ASSERT_NO_FATAL_FAILURE(EnterWorld(1));
    }

    // The login screen comes back, and its dialog says what went wrong.
    const auto shown = WaitForScreen("trouble", [&trouble](const ScreenDump& screen) {
        return ShowsLoginPanel(screen) &&
               std::abs(MessageWidth(screen) - trouble.messageWidth) * 10 <= trouble.messageWidth;
    });
    ASSERT_TRUE(shown) << "the test needs xwd";
    EXPECT_TRUE(ShowsLoginPanel(*shown)) << "the login panel, with the account typed before\n" << Log();
    EXPECT_NEAR(MessageWidth(*shown), trouble.messageWidth, trouble.messageWidth / 10) << "the dialog's message\n"
                                                                                       << Log();
    EXPECT_GT(shown->Count(kLeft + kDialogX - 60, kTop + kDialogButtonY - 10, kLeft + kDialogX + 60,
                           kTop + kDialogButtonY + 10, kButtonTextColor, 40),
              10)
        << "the word on the dialog's button";
    if (cut == sample::ZoneCut::None) {
        EXPECT_EQ(Count(223), 0) << "the first login went no further than the login server";
    }

    // The server is back; the dialog is closed and the next login goes through.
    if (trouble.down) {
        const std::lock_guard lock(serverLock);
        for (const Service service : kServices)
            server->Reopen(service);
    }
    Press(kDialogX, kDialogButtonY);
    const int listsBefore = Count(223);
    // The account stays in its box; the password is typed again.
    Press(kAccountX, kPasswordY);
    ASSERT_TRUE(display.Type("pw"));
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_NO_FATAL_FAILURE(PickRealm(listsBefore + 1));
    const auto characters =
        WaitForScreen("characters", [](const ScreenDump& screen) { return !ShowsLoginPanel(screen); });
    ASSERT_TRUE(characters);
    EXPECT_FALSE(ShowsLoginPanel(*characters)) << "the character screen in place of the login panel";
    if (cut == sample::ZoneCut::None)
        return;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(Count(45) + 1));
}

INSTANTIATE_TEST_SUITE_P(
    OnTheWay, PlayTrouble,
    testing::Values(
        Trouble{"WrongPassword", {.password = "pw", .cut = {}, .playCutMs = 0, .characters = {}}, false, 282},
        Trouble{"ServerDown", {}, true, 227},
        Trouble{"CutDuringLogin",
                {.password = {}, .cut = sample::ZoneCut::Login, .playCutMs = 0, .characters = {"Aria"}},
                false,
                236},
        Trouble{"CutDuringLoading",
                {.password = {}, .cut = sample::ZoneCut::Loading, .playCutMs = 0, .characters = {"Aria"}},
                false,
                236},
        Trouble{"CutDuringPlay",
                {.password = {}, .cut = sample::ZoneCut::Play, .playCutMs = 3000, .characters = {"Aria"}},
                false,
                236}),
    [](const testing::TestParamInfo<Trouble>& info) { return std::string(info.param.name); });

} // namespace
