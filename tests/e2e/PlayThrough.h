#pragma once

#include "SampleProgram.h"
#include "VirtualDisplay.h"

#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace e2e {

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
    ~PlayThrough() override
    {
        // The program ends before its display: one whose display goes first ends from inside the window system, in
        // the middle of a frame.
        if (process && platform::IsProcessRunning(*process))
            platform::EndProcess(*process);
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

    /// How many packets of the id the server has received; the caller holds the server's lock.
    std::ptrdiff_t CountLocked(int packetId) const
    {
        return std::ranges::count_if(server->GamePackets(),
                                     [packetId](const sample::GamePacket& packet) { return packet.Id() == packetId; });
    }

    std::ptrdiff_t Count(int packetId)
    {
        const std::lock_guard lock(serverLock);
        return CountLocked(packetId);
    }

    /// The player as its last move report placed it.
    sample::ZoneUnit PlayerAsReported()
    {
        const std::lock_guard lock(serverLock);
        return zone->Player();
    }

    /// Whether the client said last that the player is in the water (481 with 1) or out of it (481 with 0), or
    /// -1 before it said either; the caller holds the lock.
    std::int32_t LastWaterStateLocked() const
    {
        std::int32_t state = -1;
        for (const sample::GamePacket& packet : server->GamePackets())
            if (packet.Id() == 481 && packet.bytes.size() >= 8)
                std::memcpy(&state, packet.bytes.data() + 4, sizeof(state));
        return state;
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

} // namespace e2e
