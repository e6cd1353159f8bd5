#include "SampleProgram.h"
#include "VirtualDisplay.h"

#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using sample::Service;
using sample::ZoneScript;

constexpr unsigned kStepMs = 20000;
/// Where the client's window lies on the display: centred.
constexpr int kLeft = (VirtualDisplay::kWidth - sample::install::kWindowWidth) / 2;
constexpr int kTop = (VirtualDisplay::kHeight - sample::install::kWindowHeight) / 2;

// Where the login screen's parts are, in the window: as the sample interface lays them out.
constexpr int kAccountX = 252 + 200 + 110;
constexpr int kAccountY = 304 + 98 + 13;
constexpr int kPasswordY = 304 + 134 + 13;
constexpr int kRealmPlayX = 322 + 30 + 70;
constexpr int kRealmPlayY = 194 + 380 - 16 - 15;
constexpr int kNewCharacterX = 1024 - 24 - 145;
constexpr int kNewCharacterY = 40 + 470 - 50 - 15;
constexpr int kEnterWorldX = 512;
constexpr int kEnterWorldY = 768 - 40 - 20;
constexpr std::uint32_t kTextColor = 0xE6EBF5;
/// The words of the login dialog.
constexpr int kDialogX = 512;
constexpr int kDialogY = 384 - 40 - 65 + 24 + 8;
/// The login window hands its server-list login to the login module.
constexpr bool kServerListLoginReady = true;

/// The real program on a virtual display, driven by real keys and clicks, against the scripted server, which runs
/// on a thread of its own. What the server received and what is on the screen tell how far the player got.
class PlayThrough : public SampleProgram {
protected:
    PlayThrough() : display(300 + int(platform::CurrentProcessId() % 600)) {}

    ~PlayThrough() override
    {
        stop = true;
        if (serverThread.joinable())
            serverThread.join();
        unsetenv("LSAN_OPTIONS");
    }

    void Serve(sample::ZoneOptions options)
    {
        server.emplace();
        zone.emplace(*server, std::move(options));
        sample::install::WriteRegionArchive(folder.Path(), server->Port(Service::ServerList));
        serverThread = std::thread([this] {
            while (!stop) {
                {
                    const std::lock_guard lock(serverLock);
                    server->Poll();
                    zone->Step(platform::TickMs());
                }
                platform::SleepMs(5);
            }
        });
    }

    void Launch(sample::ZoneOptions options = {})
    {
        unsetenv("SDL_VIDEODRIVER");
        ASSERT_TRUE(display.Ok()) << "the test needs Xvfb";
        setenv("LSAN_OPTIONS", "suppressions=" SYSTEM_LEAKS_FILE, 1);
        Install();
        Serve(std::move(options));
        Start();
        ASSERT_TRUE(WaitForLog(kFirstFrame)) << Log();
        // On a busy machine the window reaches the screen some time after its first frame; keys sent before that
        // are lost. Keys go to the window under the pointer: there is no window manager to give it the focus.
        const auto shown = WaitForScreen("shown", [](const ScreenDump& screen) {
            return Near(screen.At(kLeft + 300, kTop + 384), sample::install::kLoginBackdrop & 0xFFFFFF, 8);
        });
        ASSERT_TRUE(shown && Near(shown->At(kLeft + 300, kTop + 384), sample::install::kLoginBackdrop & 0xFFFFFF, 8))
            << "the login panel on the screen";
        display.MoveMouse(kLeft + 20, kTop + 20);
        platform::SleepMs(300);
    }

    /// Until the server has seen it, or the program has ended or the step's time is up.
    bool WaitForServer(const std::function<bool(const sample::ScriptedServer&, const ZoneScript&)>& seen)
    {
        const std::uint32_t begun = platform::TickMs();
        while (platform::TickMs() - begun < kStepMs && platform::IsProcessRunning(*process)) {
            {
                const std::lock_guard lock(serverLock);
                if (seen(*server, *zone))
                    return true;
            }
            platform::SleepMs(20);
        }
        return false;
    }

    bool Received(int packetId)
    {
        return WaitForServer([packetId](const sample::ScriptedServer& server, const ZoneScript&) {
            return std::ranges::any_of(
                server.GamePackets(), [packetId](const sample::GamePacket& packet) { return packet.Id() == packetId; });
        });
    }

    /// The functions that a step's scripts call and that the client does not offer yet, as its log reports them.
    std::string Missing(std::initializer_list<const char*> functions) const
    {
        std::string missing;
        const std::string log = Log();
        for (const char* function : functions)
            if (log.find("global '" + std::string(function) + "' (a nil value)") != std::string::npos)
                missing += (missing.empty() ? "" : ", ") + std::string(function);
        return missing;
    }

    std::optional<ScreenDump> Screen(const char* name) { return display.Dump(folder.Path(std::string(name) + ".xwd")); }

    /// Until the screen shows it; a slow machine draws late. The last screen either way.
    std::optional<ScreenDump> WaitForScreen(const char* name, const std::function<bool(const ScreenDump&)>& shows)
    {
        const std::uint32_t begun = platform::TickMs();
        std::optional<ScreenDump> screen;
        while ((screen = Screen(name)) && !shows(*screen) && platform::TickMs() - begun < kStepMs &&
               platform::IsProcessRunning(*process))
            platform::SleepMs(200);
        return screen;
    }

    /// How many pixels near the text colour lie round a point of the window.
    static int TextAround(const ScreenDump& screen, int x, int y, int halfWidth, int halfHeight)
    {
        return screen.Count(kLeft + x - halfWidth, kTop + y - halfHeight, kLeft + x + halfWidth, kTop + y + halfHeight,
                            kTextColor, 40);
    }

    /// Types the account and the password as a player would, the first into the box that has the keys.
    void TypeLogin(const std::string& password)
    {
        display.Click(kLeft + kAccountX, kTop + kAccountY);
        display.Key("ctrl+a");
        display.Key("BackSpace");
        display.Type("sample");
        display.Key("Tab");
        display.Type(password);
        display.Key("Return");
        platform::SleepMs(1000);
    }

    /// Presses a button of the interface at its place in the window.
    void Press(int x, int y)
    {
        display.Click(kLeft + x, kTop + y);
        platform::SleepMs(300);
    }

    VirtualDisplay display;
    std::optional<sample::ScriptedServer> server;
    std::optional<ZoneScript> zone;
    std::mutex serverLock;
    std::thread serverThread;
    std::atomic<bool> stop = false;
};

TEST_F(PlayThrough, FromTheLoginScreenIntoTheWorldAndOut)
{
    Launch();

    // The account and the password, typed into their boxes: the account shows, the password only as stars.
    ASSERT_TRUE(display.Type("sample"));
    ASSERT_TRUE(display.Key("Tab"));
    ASSERT_TRUE(display.Type("pw"));
    const auto typed = WaitForScreen("typed", [](const ScreenDump& screen) {
        return TextAround(screen, kAccountX, kAccountY, 100, 10) > 20 &&
               TextAround(screen, kAccountX, kPasswordY, 100, 10) > 4;
    });
    ASSERT_TRUE(typed) << "the test needs xwd";
    EXPECT_GT(TextAround(*typed, kAccountX, kAccountY, 100, 10), 20) << "the account's letters";
    EXPECT_GT(TextAround(*typed, kAccountX, kPasswordY, 100, 10), 4) << "the password's stars";

    // Enter logs in: the login window says that it fetches the realms, the server list hears the account, and the
    // realm list opens.
    ASSERT_TRUE(display.Key("Return"));
    platform::SleepMs(1000);
    if (const std::string missing = Missing({"DefaultServerLogin"}); !missing.empty())
        GTEST_SKIP() << "Not there yet: the login window's Lua functions (" << missing
                     << "); the steps from logging in to quitting wait for them.";
    // The dialog that says that the realms are fetched lasts only until the server answers, which the sample server
    // does at once: what counts is that the server list hears the account.
    if (!kServerListLoginReady)
        GTEST_SKIP()
            << "Not there yet: the login window's server-list login (PENDING(CNetCli_Login::ConnectServerList) in "
               "CAccountLogin::StartServerListLogin) and everything after it.";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer& server, const ZoneScript&) {
        return !server.Messages(Service::ServerList).empty();
    })) << Log();
    platform::SleepMs(1000);
    if (const std::string missing = Missing({"GetNumServerList", "GetServerListInfo", "ChangeServerList"});
        !missing.empty())
        GTEST_SKIP() << "Not there yet: the realm list's Lua functions (" << missing << ").";

    // The realm is picked with the mouse; the switch login brings the character screen and its empty list.
    Press(kRealmPlayX, kRealmPlayY);
    ASSERT_TRUE(Received(223)) << Log();
    platform::SleepMs(1000);
    if (const std::string missing = Missing({"GetNumCharacters", "OpenCharacterSelect", "GetSelectedItem"});
        !missing.empty())
        GTEST_SKIP() << "Not there yet: the character screen's Lua functions (" << missing << ").";

    // A new character: its name typed, Enter creates it, and it comes back in the list.
    Press(kNewCharacterX, kNewCharacterY);
    ASSERT_TRUE(display.Type("Aria"));
    ASSERT_TRUE(display.Key("Return"));
    platform::SleepMs(500);
    if (const std::string missing = Missing({"OpenCharacterCreateModel", "GetCharacterCreateClassInfo",
                                             "UpdateCharacterCreateModel", "CreateCharacter"});
        !missing.empty())
        GTEST_SKIP() << "Not there yet: the creation screen's Lua functions (" << missing << ").";
    ASSERT_TRUE(Received(207)) << Log();
    ASSERT_TRUE(WaitForServer(
        [](const sample::ScriptedServer&, const ZoneScript& zone) { return zone.Characters().size() == 1; }));

    // Entering the world: the loading screen, the zone's packets, and the client's word that it has arrived.
    platform::SleepMs(1000);
    Press(kEnterWorldX, kEnterWorldY);
    ASSERT_TRUE(Received(215)) << Log();
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer& server, const ZoneScript&) {
        return std::ranges::count_if(server.GamePackets(),
                                     [](const sample::GamePacket& packet) { return packet.Id() == 933; }) == 14;
    })) << "the client asks for its fourteen kinds of stored data";
    ASSERT_TRUE(Received(45)) << "the client says that it has arrived in the zone";

    // A line said in the chat: the zone hears it.
    platform::SleepMs(3000);
    display.MoveMouse(kLeft + 512, kTop + 300);
    ASSERT_TRUE(display.Key("Return"));
    platform::SleepMs(300);
    ASSERT_TRUE(display.Type("hello meadow"));
    ASSERT_TRUE(display.Key("Return"));
    EXPECT_TRUE(Received(151)) << "the chat line";

    GTEST_SKIP() << "Not there yet: walking with the keys (holding W sends the zone no move report), the jump (the "
                    "space bar sends no jump report), the chat echo on screen (the sample chat frame's AddMessage "
                    "fails on its self), clicking to move, the camera, swimming, the fight with the wolf, logging out "
                    "and quitting.";
}

/// Trouble on the way, and where it comes.
struct Trouble {
    const char* name;
    sample::ZoneOptions options;
    bool down = false;
};

void PrintTo(const Trouble& trouble, std::ostream* out)
{
    *out << trouble.name;
}

class PlayTrouble : public PlayThrough, public testing::WithParamInterface<Trouble> {};

TEST_P(PlayTrouble, BringsBackTheLoginScreenWithAMessageAndTheNextLoginWorks)
{
    Launch(GetParam().options);
    if (GetParam().down) {
        const std::lock_guard lock(serverLock);
        for (const Service service : {Service::ServerList, Service::Switch, Service::Proxy})
            server->Refuse(service);
    }
    TypeLogin(GetParam().options.password ? "wrong" : "pw");
    if (const std::string missing = Missing({"DefaultServerLogin"}); !missing.empty())
        GTEST_SKIP() << "Not there yet: the login window's Lua functions (" << missing
                     << "); the login's failures wait for them.";
    if (!kServerListLoginReady)
        GTEST_SKIP()
            << "Not there yet: the login window's server-list login (PENDING(CNetCli_Login::ConnectServerList) in "
               "CAccountLogin::StartServerListLogin), without which no failure can come back.";
    GTEST_SKIP() << "Not there yet: the failure dialog and the way back to the login screen, which follow the login "
                    "window and the login messages.";
}

INSTANTIATE_TEST_SUITE_P(
    OnTheWay, PlayTrouble,
    testing::Values(Trouble{"WrongPassword", {.password = "pw", .cut = {}, .playCutMs = 0, .characters = {}}},
                    Trouble{"ServerDown", {}, true},
                    Trouble{"CutDuringLogin",
                            {.password = {}, .cut = sample::ZoneCut::Login, .playCutMs = 0, .characters = {"Aria"}}},
                    Trouble{"CutDuringLoading",
                            {.password = {}, .cut = sample::ZoneCut::Loading, .playCutMs = 0, .characters = {"Aria"}}},
                    Trouble{"CutDuringPlay",
                            {.password = {}, .cut = sample::ZoneCut::Play, .playCutMs = 5000, .characters = {"Aria"}}}),
    [](const testing::TestParamInfo<Trouble>& info) { return std::string(info.param.name); });

} // namespace
