// The program played as a user plays it: started in a sample installation on a virtual display at 1024 x 768 with
// its own settings, the second of the graphics presets (or every detail at its highest, where a case says so),
// driven with real keys and clicks against the scripted server, which runs on a thread of its own. The frame rate is
// the driver's own figure (the software rasteriser's heads-up display, written to files and not shown); memory is the
// resident set that the system reports for the program.
//
// Each figure goes only as far as the program lets the player go; a benchmark that cannot reach its place ends with
// an error that names the step.

#include "VirtualDisplay.h"

#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/os/Clock.h"
#include "platform/os/Process.h"
#include "sample/install/Installation.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneScript.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using sample::Service;

constexpr std::uint32_t kStepMs = 30000;
constexpr int kLeft = (VirtualDisplay::kWidth - sample::install::kWindowWidth) / 2;
constexpr int kTop = (VirtualDisplay::kHeight - sample::install::kWindowHeight) / 2;
// Where the sample interface lays out the buttons that the player presses, in the window.
constexpr int kAccountX = 252 + 200 + 110;
constexpr int kAccountY = 304 + 98 + 13;
constexpr int kRealmPlayX = 322 + 30 + 70;
constexpr int kRealmPlayY = 194 + 380 - 16 - 15;
constexpr int kEnterWorldX = 512;
constexpr int kEnterWorldY = 768 - 40 - 20;
constexpr int kCharacterBackX = 1024 - 24 - 15 - 63;
constexpr int kCharacterBackY = 40 + 470 - 12 - 14;

/// The wait before the client reports its arrival, which the world's loading prescribes after the ground is in.
constexpr double kArrivalWaitSeconds = 1.0;
/// How long the frame rate is taken for, once the loading screen has gone.
constexpr std::uint32_t kFramesMs = 15000;
constexpr int kLoginCycles = 20;
/// The span of each frame rate that the driver writes.
constexpr double kRateSeconds = 0.5;

/// Which detail the program is started with.
enum class Detail {
    Installation, ///< The sample installation's settings file: the window and the second graphics preset.
    Highest,      ///< The window alone, with every detail at its fallback, which is its highest.
};

/// Kilobytes of a line of the program's status in the system's process table: VmRSS or VmHWM.
double StatusMegabytes(platform::ProcessId process, std::string_view field)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
            return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
    return 0.0;
}

/// The unit of the process table's times: the kernel's user tick, a hundred a second on Linux.
constexpr double kTicksPerSecond = 100.0;

/// The processor time that the program has used so far, in all its threads, the rasteriser's among them.
double ProcessorSeconds(platform::ProcessId process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the name, which is in brackets and may hold spaces: state is the third, utime the 14th.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0.0;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    double ticks = 0.0;
    for (int index = 3; index <= 15 && fields >> field; ++index)
        if (index >= 14)
            ticks += std::strtod(field.c_str(), nullptr);
    return ticks / kTicksPerSecond;
}

/// The frame rates that the driver wrote, one a line, each over half a second.
std::vector<double> ReadRates(const std::string& path)
{
    std::vector<double> rates;
    std::ifstream file(path);
    for (double rate = 0; file >> rate;)
        rates.push_back(rate);
    return rates;
}

class PlayRun {
public:
    explicit PlayRun(sample::ZoneOptions options, Detail detail = Detail::Installation)
        : m_display(300 + int(platform::CurrentProcessId() % 600))
    {
        m_ok = m_display.Ok();
        if (!m_ok)
            return;
        sample::install::WriteInstallation(m_folder.Path(), 0);
        if (detail == Detail::Highest)
            m_folder.Write("client.config.ini", sample::install::WindowSettingsText());
        platform::CreateFolders(m_folder.Path("hud"));
        setenv("XDG_DATA_HOME", m_folder.Path(std::string(sample::install::kUserFolder)).c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        setenv("GALLIUM_HUD", "fps", 1);
        setenv("GALLIUM_HUD_VISIBLE", "false", 1);
        setenv("GALLIUM_HUD_DUMP_DIR", m_folder.Path("hud").c_str(), 1);

        m_server.emplace();
        m_zone.emplace(*m_server, std::move(options));
        sample::install::WriteRegionArchive(m_folder.Path(), m_server->Port(Service::ServerList));
        m_serverThread = std::thread([this] {
            while (!m_stop) {
                {
                    const std::lock_guard lock(m_serverLock);
                    m_server->Poll();
                    m_zone->Step(platform::TickMs());
                }
                platform::SleepMs(5);
            }
        });
    }

    ~PlayRun()
    {
        if (m_process && platform::IsProcessRunning(*m_process))
            platform::EndProcess(*m_process);
        m_stop = true;
        if (m_serverThread.joinable())
            m_serverThread.join();
        for (const char* name : {"XDG_DATA_HOME", "GALLIUM_HUD", "GALLIUM_HUD_VISIBLE", "GALLIUM_HUD_DUMP_DIR"})
            unsetenv(name);
    }

    PlayRun(const PlayRun&) = delete;
    PlayRun& operator=(const PlayRun&) = delete;

    /// What failed, when a step did not go through.
    const std::string& Failure() const { return m_failure; }
    bool Running() const { return m_process && platform::IsProcessRunning(*m_process); }
    double ResidentMegabytes() const { return StatusMegabytes(*m_process, "VmRSS"); }
    double PeakMegabytes() const { return StatusMegabytes(*m_process, "VmHWM"); }

    /// Starts the program and waits for the login panel on the screen. The seconds to its first frame.
    std::optional<double> Start()
    {
        if (!m_ok)
            return Fail("the benchmark needs Xvfb, xdotool and xwd");
        const std::string previous = platform::CurrentFolder();
        platform::SetCurrentFolder(m_folder.Path());
        const std::uint32_t started = platform::TickMs();
        m_process = platform::StartProcess(CORTHWYNE_EXECUTABLE, {"NoCheckVersion"});
        platform::SetCurrentFolder(previous);
        if (!m_process)
            return Fail("the program did not start");
        if (!WaitFor([this] { return Log().find("The first frame has been shown.") != std::string::npos; }))
            return Fail("the program showed no first frame");
        const double firstFrame = (platform::TickMs() - started) / 1000.0;
        // Keys reach the window only once it is on the screen and under the pointer.
        if (!WaitFor([this] {
                const auto screen = m_display.Dump(m_folder.Path("screen.xwd"));
                return screen &&
                       Near(screen->At(kLeft + 300, kTop + 384), sample::install::kLoginBackdrop & 0xFFFFFF, 8);
            }))
            return Fail("the login panel did not come on the screen");
        m_display.MoveMouse(kLeft + 20, kTop + 20);
        platform::SleepMs(300);
        return firstFrame;
    }

    /// From the login panel to the character list of the realm.
    bool LogIn()
    {
        m_display.Click(kLeft + kAccountX, kTop + kAccountY);
        m_display.Key("ctrl+a");
        m_display.Key("BackSpace");
        m_display.Type("sample");
        m_display.Key("Tab");
        m_display.Type("pw");
        const std::size_t before = Count(223);
        m_display.Key("Return");
        if (!WaitFor([this] {
                return Locked(
                    [](const auto& server, const auto&) { return !server.Messages(Service::ServerList).empty(); });
            }))
            return Fail("the login did not reach the server list");
        platform::SleepMs(1000);
        m_display.Click(kLeft + kRealmPlayX, kTop + kRealmPlayY);
        if (!WaitFor([&] { return Count(223) > before; }))
            return Fail("picking the realm did not ask for the characters");
        platform::SleepMs(1000);
        return true;
    }

    /// Enters the world with the account's character; the seconds from the request to the arrival, less the
    /// prescribed wait.
    std::optional<double> EnterWorld()
    {
        const std::size_t requests = Count(215);
        const std::size_t arrivals = Count(45);
        m_display.Click(kLeft + kEnterWorldX, kTop + kEnterWorldY);
        if (!WaitFor([&] { return Count(215) > requests; }))
            return Fail("the character select did not enter the world");
        const std::uint32_t asked = platform::TickMs();
        if (!WaitFor([&] { return Count(45) > arrivals; }))
            return Fail("the loading did not end in the arrival");
        const double seconds = (platform::TickMs() - asked) / 1000.0 - kArrivalWaitSeconds;
        platform::SleepMs(2000); // the loading screen's fade
        return seconds;
    }

    /// The frame rates that the driver measured from now on for the time given.
    std::vector<double> Frames(std::uint32_t milliseconds)
    {
        const std::size_t before = ReadRates(m_folder.Path("hud/fps")).size();
        const double processorBefore = ProcessorSeconds(*m_process);
        platform::SleepMs(milliseconds);
        std::vector<double> rates = ReadRates(m_folder.Path("hud/fps"));
        m_framesProcessorSeconds = ProcessorSeconds(*m_process) - processorBefore;
        rates.erase(rates.begin(), rates.begin() + std::ptrdiff_t(std::min(before, rates.size())));
        return rates;
    }

    /// The processor time of a frame over the last call of Frames: the work of a frame, which depends much less on
    /// what else the machine is doing than the frame rate does.
    double ProcessorMsPerFrame(const std::vector<double>& rates) const
    {
        double frames = 0.0;
        for (const double rate : rates)
            frames += rate * kRateSeconds;
        return frames > 0.0 ? m_framesProcessorSeconds * 1000.0 / frames : 0.0;
    }

    /// Logs out with the chat line's command, which camps to the character screen, goes back from there and waits for
    /// the login panel.
    bool LogOut()
    {
        m_display.Key("Return");
        platform::SleepMs(300);
        m_display.Type("/logout");
        m_display.Key("Return");
        if (!WaitFor([this] { return Locked([](const auto&, const auto& zone) { return !zone.IsInWorld(); }); }))
            return Fail("the log-out did not leave the world");
        platform::SleepMs(2000);
        m_display.Click(kLeft + kCharacterBackX, kTop + kCharacterBackY);
        if (!WaitFor([this] {
                const auto screen = m_display.Dump(m_folder.Path("screen.xwd"));
                return screen &&
                       Near(screen->At(kLeft + 300, kTop + 384), sample::install::kLoginBackdrop & 0xFFFFFF, 8);
            }))
            return Fail("the log-out did not bring back the login panel");
        platform::SleepMs(500);
        return true;
    }

private:
    std::string Log() const { return m_folder.ReadText("LogList.txt"); }

    /// Keeps the first failure; converts to an empty figure and to false.
    struct Failed {
        operator bool() const { return false; }
        template <typename T>
        operator std::optional<T>() const
        {
            return std::nullopt;
        }
    };
    Failed Fail(std::string what)
    {
        if (m_failure.empty())
            m_failure = std::move(what);
        return {};
    }

    bool Locked(const std::function<bool(const sample::ScriptedServer&, const sample::ZoneScript&)>& seen)
    {
        const std::lock_guard lock(m_serverLock);
        return seen(*m_server, *m_zone);
    }

    std::size_t Count(int id)
    {
        const std::lock_guard lock(m_serverLock);
        return static_cast<std::size_t>(std::ranges::count_if(
            m_server->GamePackets(), [id](const sample::GamePacket& packet) { return packet.Id() == id; }));
    }

    bool WaitFor(const std::function<bool()>& done)
    {
        const std::uint32_t begun = platform::TickMs();
        while (!done()) {
            if (!Running() || platform::TickMs() - begun > kStepMs)
                return false;
            platform::SleepMs(50);
        }
        return true;
    }

    VirtualDisplay m_display;
    TempFolder m_folder;
    bool m_ok = false;
    std::string m_failure;
    std::optional<platform::ProcessId> m_process;
    std::optional<sample::ScriptedServer> m_server;
    std::optional<sample::ZoneScript> m_zone;
    std::mutex m_serverLock;
    std::thread m_serverThread;
    std::atomic<bool> m_stop = false;
    double m_framesProcessorSeconds = 0.0;
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::ranges::sort(values);
    return values[values.size() / 2];
}

/// The login screen as it is first shown: start-up, its frame rate and the memory it takes.
void LoginScreen(benchmark::State& state)
{
    for (auto _ : state) {
        PlayRun run({});
        const auto firstFrame = run.Start();
        if (!firstFrame) {
            state.SkipWithError(run.Failure().c_str());
            return;
        }
        const std::vector<double> rates = run.Frames(kFramesMs);
        state.SetIterationTime(*firstFrame);
        state.counters["first_frame_s"] = *firstFrame;
        state.counters["fps_median"] = Median(rates);
        state.counters["cpu_ms_per_frame"] = run.ProcessorMsPerFrame(rates);
        state.counters["fps_lowest"] = rates.empty() ? 0.0 : std::ranges::min(rates);
        state.counters["peak_MB"] = run.PeakMegabytes();
    }
}

/// In the world with the crowd round the player: the loading beyond its prescribed wait, the frame rate and the peak
/// memory. The second argument is 1 for the installation's settings (the second preset) and 0 for the highest details.
void WorldWithCrowd(benchmark::State& state)
{
    for (auto _ : state) {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        options.crowd = static_cast<int>(state.range(0));
        PlayRun run(std::move(options), state.range(1) != 0 ? Detail::Installation : Detail::Highest);
        std::optional<double> loading;
        if (run.Start() && run.LogIn())
            loading = run.EnterWorld();
        if (!loading) {
            state.SkipWithError(run.Failure().c_str());
            return;
        }
        const std::vector<double> rates = run.Frames(kFramesMs);
        state.SetIterationTime(*loading);
        state.counters["loading_s"] = *loading;
        state.counters["fps_median"] = Median(rates);
        state.counters["cpu_ms_per_frame"] = run.ProcessorMsPerFrame(rates);
        state.counters["fps_lowest"] = rates.empty() ? 0.0 : std::ranges::min(rates);
        state.counters["peak_MB"] = run.PeakMegabytes();
    }
}

/// The world's loading at the installation's settings (the second preset), as the player waits for it: from the request
/// to enter to the client's report of its arrival, the world switch's second and the arrival's second included. The
/// character enters three times in one run of the program: the first entry reads the world's and the interface's files
/// from the disk, the later ones find them in the system's cache.
void WorldLoading(benchmark::State& state)
{
    constexpr int kEntries = 3;
    for (auto _ : state) {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        PlayRun run(std::move(options));
        if (!run.Start()) {
            state.SkipWithError(run.Failure().c_str());
            return;
        }
        std::vector<double> seconds;
        for (int entry = 1; entry <= kEntries; ++entry) {
            std::optional<double> loading;
            if (run.LogIn())
                loading = run.EnterWorld();
            if (!loading || (entry < kEntries && !run.LogOut())) {
                const std::string failure = "entry " + std::to_string(entry) + ": " + run.Failure();
                state.SkipWithError(failure.c_str());
                return;
            }
            seconds.push_back(*loading + kArrivalWaitSeconds);
        }
        state.SetIterationTime(seconds.front());
        state.counters["first_s"] = seconds.front();
        state.counters["later_s"] = (seconds[1] + seconds[2]) / 2.0;
        state.counters["slowest_s"] = std::ranges::max(seconds);
    }
}

/// Twenty logins into the world and logouts in one run of the program: the resident set after the second and after
/// the last.
void LoginCycles(benchmark::State& state)
{
    for (auto _ : state) {
        PlayRun run({.password = {},
                     .cut = sample::ZoneCut::None,
                     .playCutMs = 0,
                     .characters = {"Aria"},
                     .crowd = 0,
                     .campSeconds = 1});
        if (!run.Start()) {
            state.SkipWithError(run.Failure().c_str());
            return;
        }
        double second = 0.0;
        double last = 0.0;
        for (int cycle = 1; cycle <= kLoginCycles; ++cycle) {
            if (!run.LogIn() || !run.EnterWorld() || !run.LogOut()) {
                const std::string failure = "cycle " + std::to_string(cycle) + ": " + run.Failure();
                state.SkipWithError(failure.c_str());
                return;
            }
            last = run.ResidentMegabytes();
            if (cycle == 2)
                second = last;
        }
        state.SetIterationTime(1.0);
        state.counters["second_MB"] = second;
        state.counters["last_MB"] = last;
        state.counters["growth_pct"] = second > 0.0 ? (last / second - 1.0) * 100.0 : 0.0;
        state.counters["peak_MB"] = run.PeakMegabytes();
    }
}

BENCHMARK(LoginScreen)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(WorldWithCrowd)->Args({30, 1})->Args({30, 0})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(WorldLoading)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(LoginCycles)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
