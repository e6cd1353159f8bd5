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

/// The character screen's Back button.
constexpr int kBackX = 1024 - 24 - 15 - 63;
constexpr int kBackY = 40 + 470 - 12 - 14;

/// How much of the scene two screens share, in the parts of the window where the ground shows on the login and the
/// character screens alike: left of and below the login panel, and right of it below the character list, where
/// neither the sky's clouds, a dialog nor a button lie. The login screen's own view of the scene comes back pixel for
/// pixel; the character's view, closer to the ground, shares about half.
constexpr Box kGroundParts[] = {{0, 300, 250, 768}, {780, 520, 1024, 700}, {250, 550, 780, 680}};

double SameView(const ScreenDump& one, const ScreenDump& other)
{
    int all = 0, same = 0;
    for (const Box& part : kGroundParts)
        for (int y = part.top; y < part.bottom; y += 4)
            for (int x = part.left; x < part.right; x += 4) {
                const auto at = [x, y](const ScreenDump& screen) {
                    return screen.At(std::uint32_t(kLeft + x), std::uint32_t(kTop + y));
                };
                ++all;
                same += Near(at(one), at(other), 8) ? 1 : 0;
            }
    return double(same) / all;
}
constexpr double kLoginView = 0.95;
/// Below this the camera has flown most of the way to the character's view.
constexpr double kCharacterView = 0.65;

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

    /// The login screen's view of the scene once the scene has come: on a busy machine its ground and models arrive
    /// some time after the login panel shows, so the view is taken when two screens in a row agree and the ground's
    /// parts of the window are no longer empty.
    WaitedScreen LoginView()
    {
        std::optional<ScreenDump> last;
        return WaitForScreen("login-view", [&last](const ScreenDump& screen) {
            const bool steady = last && SameView(*last, screen) >= 0.99 && GroundShows(screen);
            last = screen;
            return steady;
        });
    }

    /// Most of the ground's parts of the window hold something other than black.
    static bool GroundShows(const ScreenDump& screen)
    {
        int all = 0, lit = 0;
        for (const Box& part : kGroundParts)
            for (int y = part.top; y < part.bottom; y += 8)
                for (int x = part.left; x < part.right; x += 8) {
                    ++all;
                    lit += Near(screen.At(std::uint32_t(kLeft + x), std::uint32_t(kTop + y)), 0, 12) ? 0 : 1;
                }
        return lit * 2 > all;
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

    /// How many messages the server list has had: each login sends some.
    std::size_t ServerListMessages()
    {
        const std::lock_guard lock(serverLock);
        return server->Messages(Service::ServerList).size();
    }

    /// While a dialog is up the keys are its own: letters reach no box behind it, and Enter closes it without
    /// logging in.
    void CloseTheDialogWithEnter()
    {
        const std::size_t messages = ServerListMessages();
        ASSERT_TRUE(display.Type("xyz"));
        ASSERT_TRUE(display.Key("Return"));
        const auto closed = WaitForScreen("closed", [](const ScreenDump& screen) { return MessageWidth(screen) == 0; });
        ASSERT_TRUE(closed.Shown());
        EXPECT_EQ(MessageWidth(*closed), 0) << "Enter closes the dialog";
        EXPECT_TRUE(ShowsLoginPanel(*closed));
        platform::SleepMs(1500);
        EXPECT_EQ(ServerListMessages(), messages) << "and logs in with nothing typed behind it";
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
    const auto loginView = LoginView();
    ASSERT_TRUE(loginView.Shown()) << "the login screen's view of the scene, steady";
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
    const auto shown = WaitForScreen("trouble", [&](const ScreenDump& screen) {
        return ShowsLoginPanel(screen) &&
               std::abs(MessageWidth(screen) - trouble.messageWidth) * 10 <= trouble.messageWidth &&
               SameView(*loginView, screen) >= kLoginView;
    });
    ASSERT_TRUE(shown.Shown()) << "the login screen with the dialog's message\n" << Log();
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
    EXPECT_GE(SameView(*loginView, *shown), kLoginView) << "the login screen's own view of the scene";

    // The server is back; the dialog is closed and the next login goes through.
    if (trouble.down) {
        const std::lock_guard lock(serverLock);
        for (const Service service : kServices)
            server->Reopen(service);
    }
    ASSERT_NO_FATAL_FAILURE(CloseTheDialogWithEnter());
    const int listsBefore = Count(223);
    // The account stays in its box; the password is typed again.
    Press(kAccountX, kPasswordY);
    ASSERT_TRUE(display.Type("pw"));
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_NO_FATAL_FAILURE(PickRealm(listsBefore + 1));
    const auto characters =
        WaitForScreen("characters", [](const ScreenDump& screen) { return !ShowsLoginPanel(screen); });
    ASSERT_TRUE(characters.Shown());
    EXPECT_FALSE(ShowsLoginPanel(*characters)) << "the character screen in place of the login panel";
    if (cut == sample::ZoneCut::None)
        return;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(Count(45) + 1));
}

/// The character screen of an account without characters, and the way back to the login screen.
class CharacterScreen : public PlayTrouble {};

TEST_F(CharacterScreen, EnterWorldWithoutACharacterSaysSoAndBackShowsTheLoginScreensOwnView)
{
    Launch();
    const auto loginView = LoginView();
    ASSERT_TRUE(loginView.Shown()) << "the login screen's view of the scene, steady";
    TypeLogin("pw");
    ASSERT_NO_FATAL_FAILURE(PickRealm(1));

    // Enter World says that there is no character yet, and asks nothing of the server. The character screen is
    // there once the dialog that says that the characters are loading has gone.
    const auto characters = WaitForScreen(
        "characters", [](const ScreenDump& screen) { return !ShowsLoginPanel(screen) && MessageWidth(screen) == 0; });
    ASSERT_TRUE(characters.Shown());
    constexpr int kNoCharacterWidth = 333;
    const auto saysSo = [](const ScreenDump& screen) {
        return std::abs(MessageWidth(screen) - kNoCharacterWidth) * 10 <= kNoCharacterWidth;
    };
    WaitedScreen told;
    const std::uint32_t begun = platform::TickMs();
    while (!(told.has_value() && saysSo(*told)) && platform::TickMs() - begun < kStepMs &&
           platform::IsProcessRunning(*process)) {
        Press(kEnterWorldX, kEnterWorldY);
        told = WaitForScreen("told", saysSo);
    }
    ASSERT_TRUE(told.Shown());
    EXPECT_NEAR(MessageWidth(*told), kNoCharacterWidth, kNoCharacterWidth / 10) << "the dialog's message\n" << Log();
    EXPECT_EQ(Count(215), 0) << "no character to enter with";
    ASSERT_TRUE(display.Key("Return"));
    const auto closed = WaitForScreen("closed", [](const ScreenDump& screen) { return MessageWidth(screen) == 0; });
    ASSERT_TRUE(closed.Shown());
    EXPECT_EQ(MessageWidth(*closed), 0) << "Enter closes the dialog";

    // Once the camera has flown towards the character's view, Back brings the login screen with its own view again.
    const auto flown = WaitForScreen(
        "character-view", [&](const ScreenDump& screen) { return SameView(*loginView, screen) < kCharacterView; });
    ASSERT_TRUE(flown.Shown());
    ASSERT_LT(SameView(*loginView, *flown), kCharacterView) << "the character screen looks at the figure's place";
    Press(kBackX, kBackY);
    const auto back = WaitForScreen("back", [&](const ScreenDump& screen) {
        return ShowsLoginPanel(screen) && SameView(*loginView, screen) >= kLoginView;
    });
    ASSERT_TRUE(back.Shown());
    EXPECT_TRUE(ShowsLoginPanel(*back)) << "the login panel";
    EXPECT_GE(SameView(*loginView, *back), kLoginView) << "the login screen's own view of the scene";

    // And the next login goes through.
    Press(kAccountX, kPasswordY);
    ASSERT_TRUE(display.Type("pw"));
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_NO_FATAL_FAILURE(PickRealm(2));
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
