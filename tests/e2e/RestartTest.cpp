#include "PlayThrough.h"

#include "sample/gamedata/CraftingData.h"
#include "sample/gamedata/SampleCharacter.h"
#include "sample/gamedata/SampleGameData.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

using namespace e2e;
namespace id = sample::id;

// The skill book at the top right, with its first row's icon; the main action bar at the bottom right.
constexpr int kBookLeft = 1024 - 20 - 342;
constexpr int kBookTop = 90;
constexpr int kBookIconX = kBookLeft + 12 + 2 + 18;
constexpr int kBookIconY = kBookTop + 64 + 2 + 18;
constexpr int kBookTabY = kBookTop + 32 + 12;
constexpr int SlotX(int slot)
{
    return 1024 - 20 - 532 + 8 + (slot - 1) * 44 + 18;
}
constexpr int kSlotY = 768 - 14 - 52 + 8 + 18;
constexpr std::uint32_t kFireballColor = 0xF07020;

/// A play over the account file that the sample server keeps in the installation: the server and the program are
/// both started anew between its two halves, as a player does who ends `scripts/play` and starts it again.
class RestartPlay : public PlayThrough {
protected:
    sample::ZoneOptions Options() const
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        options.characterClass = sample::kMageClass;
        options.crafting = true;
        options.character = true;
        options.accountFile = folder.Path("ServerAccount.dat");
        return options;
    }

    /// The server ends and a new one starts over the same installation, as the program does after it.
    void RestartTheServer()
    {
        stop = true;
        serverThread.join();
        stop = false;
        zone.reset();
        server.reset();
        Serve(Options());
    }

    /// The uploads of the action bar that the server has read.
    [[nodiscard]] std::size_t BarUploads()
    {
        constexpr int kClientDataUpload = 936;
        constexpr std::int32_t kBarData = 2;
        const std::lock_guard lock(serverLock);
        return static_cast<std::size_t>(
            std::ranges::count_if(server->GamePackets(), [](const sample::GamePacket& packet) {
                std::int32_t type = -1;
                if (packet.bytes.size() >= 8)
                    std::memcpy(&type, packet.bytes.data() + 4, sizeof type);
                return packet.Id() == kClientDataUpload && type == kBarData;
            }));
    }

    void OpenTheBook(int page)
    {
        const auto isOpen = [](const ScreenDump& screen) {
            return CountIn(screen, kBookLeft, kBookTop, kBookLeft + 342, kBookTop + 448, kPanelColor, 12) > 60000;
        };
        display.MoveMouse(kLeft + 512, kTop + 200);
        ASSERT_TRUE(display.Key("k"));
        ASSERT_TRUE(ComesToShow("book", isOpen)) << "the skill book on K";
        Press(kBookLeft + 12 + (page - 1) * 66 + 31, kBookTabY);
        ASSERT_TRUE(ComesToShow("page", [](const ScreenDump& screen) {
            return ColorAround(screen, kBookIconX, kBookIconY, kFireballColor) > 40;
        })) << "Fireball on the book's page";
    }

    /// From the login screen into the world, in the program started anew.
    void LogInAgain()
    {
        Start();
        ASSERT_TRUE(WaitForLog(kFirstFrame)) << Log();
        ASSERT_TRUE(ComesToShow("shown", [](const ScreenDump& screen) {
            return Near(screen.At(kLeft + 300, kTop + 384), sample::install::kLoginBackdrop & 0xFFFFFF, 8);
        }));
        display.MoveMouse(kLeft + 20, kTop + 20);
        platform::SleepMs(300);
        ASSERT_TRUE(display.Key("ctrl+a"));
        ASSERT_TRUE(display.Type("sample"));
        ASSERT_TRUE(display.Key("Tab"));
        ASSERT_TRUE(display.Type("pw"));
        ASSERT_TRUE(display.Key("Return"));
        ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 0)) << Log();
        ASSERT_TRUE(PressUntilHeard(kEnterWorldX, kEnterWorldY, 215, 0)) << Log();
        ASSERT_TRUE(ComesToShow("arrived", [](const ScreenDump& screen) {
            return CountIn(screen, 16, 16, 252, 40, 0xFFD94D, 40) > 15;
        })) << Log();
        display.MoveMouse(kLeft + 512, kTop + 200);
        platform::SleepMs(500);
    }
};

TEST_F(RestartPlay, ACtrlCThatEndsTheProgramInTheWorldKeepsTheBar)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld(Options()));
    ASSERT_NO_FATAL_FAILURE(OpenTheBook(4));
    Drag(kBookIconX, kBookIconY, SlotX(5), kSlotY);
    ASSERT_TRUE(ComesToShow("placed", [](const ScreenDump& screen) {
        return ColorAround(screen, SlotX(5), kSlotY, kFireballColor) > 40;
    })) << "Fireball in slot 5";
    ASSERT_TRUE(display.Key("k"));
    platform::SleepMs(500);

    // A terminal's Ctrl+C reaches the program and the sample server at once: the program leaves the world as a quit
    // does, and ends, while the server, asked to stop, serves as the sample program does after that.
    stop = true;
    serverThread.join();
    stop = false;
    serverThread = std::thread([this] {
        while (!stop) {
            {
                const std::lock_guard lock(serverLock);
                server->Poll();
                zone->Step(platform::TickMs());
            }
            platform::SleepMs(5);
        }
        const std::lock_guard lock(serverLock);
        server->PollUntilClientsLeave(10000, [this] { zone->Step(platform::TickMs()); });
    });
    platform::SleepMs(200);
    const std::size_t barsBefore = BarUploads();
    ASSERT_EQ(kill(static_cast<pid_t>(*process), SIGINT), 0);
    stop = true;
    const auto code = platform::WaitForProcess(*process, kStepMs);
    ASSERT_TRUE(code) << "the program ends";
    EXPECT_EQ(*code, 0);
    EXPECT_GT(BarUploads(), barsBefore) << "the bar reached the server on the program's way out";
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path(), error))
        if (entry.is_regular_file() && entry.path().filename() == "Action.bsd")
            std::filesystem::remove(entry.path());

    ASSERT_NO_FATAL_FAILURE(RestartTheServer());
    ASSERT_NO_FATAL_FAILURE(LogInAgain());
    const auto back = WaitForScreen(
        "back", [](const ScreenDump& screen) { return ColorAround(screen, SlotX(5), kSlotY, kFireballColor) > 40; });
    KeepPicture("interrupt-bar");
    EXPECT_TRUE(back.Shown()) << "Fireball in slot 5 again";
}

TEST_F(RestartPlay, TheCharactersQuestRecipeTitleAndBarOutliveTheServerAndTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld(Options()));

    // Fireball from the skill book onto slot 5, and the program ends at once, before its bar's own time to send it.
    ASSERT_NO_FATAL_FAILURE(OpenTheBook(4));
    Drag(kBookIconX, kBookIconY, SlotX(5), kSlotY);
    ASSERT_TRUE(ComesToShow("placed", [](const ScreenDump& screen) {
        return ColorAround(screen, SlotX(5), kSlotY, kFireballColor) > 40;
    })) << "Fireball in slot 5";
    ASSERT_TRUE(display.Key("k"));

    // What the player reached besides: "Thin the Pack" under way, the forge's recipe learned and the Wanderer's
    // title worn, as the zone holds them.
    {
        const std::lock_guard lock(serverLock);
        sample::ZoneState& state = zone->State();
        state.quests.log[0] = {id::kThinThePack, {1, 0, 0, 0, 0}};
        state.craft.knownKeys.insert(sample::craft_id::kForgeKey);
        state.looks.title = id::kWandererTitle;
    }
    platform::SleepMs(500);
    ASSERT_NO_FATAL_FAILURE(QuitFromTheWorld());
    // Only what the server kept may bring the bar back: the program's own copy of it goes.
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path(), error))
        if (entry.is_regular_file() && entry.path().filename() == "Action.bsd")
            std::filesystem::remove(entry.path());

    ASSERT_NO_FATAL_FAILURE(RestartTheServer());
    ASSERT_NO_FATAL_FAILURE(LogInAgain());

    const auto back = WaitForScreen(
        "back", [](const ScreenDump& screen) { return ColorAround(screen, SlotX(5), kSlotY, kFireballColor) > 40; });
    KeepPicture("restart-bar");
    EXPECT_TRUE(back.Shown()) << "Fireball in slot 5 again";
    {
        const std::lock_guard lock(serverLock);
        const sample::ZoneState& state = zone->State();
        EXPECT_EQ(state.quests.log[0].questId, id::kThinThePack);
        EXPECT_EQ(state.quests.log[0].kills[0], 1);
        EXPECT_TRUE(state.craft.knownKeys.contains(sample::craft_id::kForgeKey));
        EXPECT_EQ(state.looks.title, id::kWandererTitle);
        EXPECT_EQ(state.player.title, id::kWandererTitle) << "the role's title, which the client wears";
    }
    ASSERT_TRUE(display.Key("l"));
    platform::SleepMs(1500);
    KeepPicture("restart-quest-log");
    ASSERT_TRUE(display.Key("l"));
    ASSERT_TRUE(display.Key("j"));
    platform::SleepMs(1500);
    KeepPicture("restart-crafting");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace
