// The item mall's web shop as the player uses it: the program in a sample installation on a virtual display at
// 1024 x 768 with the installation's settings (the second graphics preset), against the scripted server and its web
// shop. In one run of the program the world's frame rate is taken with the mall open and the web shop closed, then
// with the web shop's page open over the world, three times in turn; each open figure is set against the closed one
// just before it. Then a click on a Buy button of the page is timed until the item is in the bag, which the client's
// polling of the web bag brings.
//
// The frame rate is the client's own figure, which it reports when the zone asks for its state. A run that cannot
// reach its place ends with an error that names the step.

#include "VirtualDisplay.h"

#include "game/packets/commerce/DepartmentStorePackets.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/os/Clock.h"
#include "platform/os/Process.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/install/Installation.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/WebShopService.h"
#include "sample/server/ZoneScript.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using sample::Service;

constexpr std::uint32_t kStepMs = 45000;
constexpr int kLeft = (VirtualDisplay::kWidth - sample::install::kWindowWidth) / 2;
constexpr int kTop = (VirtualDisplay::kHeight - sample::install::kWindowHeight) / 2;
// Where the sample interface lays out what the player presses, in the window.
constexpr int kAccountX = 252 + 200 + 110;
constexpr int kAccountY = 304 + 98 + 13;
constexpr int kRealmPlayX = 322 + 30 + 70;
constexpr int kRealmPlayY = 194 + 380 - 16 - 15;
constexpr int kEnterWorldX = 512;
constexpr int kEnterWorldY = 768 - 40 - 20;
constexpr int kWebShopX = 372 + 14 + 50;
constexpr int kWebShopY = 60 + 334 + 11;
// The web frame's page, and the sword's row of the sample's shop: its picture and its Buy button.
constexpr int kPageLeft = 104 + 4;
constexpr int kPageTop = 34 + 36;
constexpr int kSwordRowY = kPageTop + 112 + 3 * 72 + 32;
constexpr int kSwordPictureX = kPageLeft + 24 + 8 + 24;
constexpr int kBuyX = kPageLeft + 24 + 640 + 52;
constexpr std::uint32_t kPageColor = 0x1B2030;
constexpr std::uint32_t kSwordColor = 0xC8D0DC;
constexpr std::uint32_t kButtonText = 0xFFF2D1;
constexpr int kSessionRequest = 4200;

/// How long each frame rate is taken for, and how often the zone asks for the client's state, whose answer tells the
/// frame rate.
constexpr std::uint32_t kFramesMs = 8000;
/// The turns of the web shop closed and then open.
constexpr int kRounds = 3;
constexpr std::uint32_t kAskEveryMs = 500;
constexpr int kStateRequest = 477;
constexpr int kStateReport = 478;
/// The swords bought, one after another, for the time to the bag.
constexpr int kPurchases = 5;

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::ranges::sort(values);
    return values[values.size() / 2];
}

/// The fields of a process's line in /proc that follow its name: state first.
std::vector<std::string> StatFields(platform::ProcessId process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::vector<std::string> fields;
    const std::size_t name = line.rfind(')');
    if (name == std::string::npos)
        return fields;
    std::istringstream rest(line.substr(name + 1));
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

/// The processor time that a process has used in user and system mode, all its threads together.
std::int64_t ProcessorMs(platform::ProcessId process)
{
    // Counted from the state: user time is the 12th field after it, system time the 13th.
    const std::vector<std::string> fields = StatFields(process);
    if (fields.size() < 13)
        return 0;
    const long ticks = sysconf(_SC_CLK_TCK);
    return (std::stoll(fields[11]) + std::stoll(fields[12])) * 1000 / (ticks > 0 ? ticks : 100);
}

/// The processor time of the processes that run below this one.
std::int64_t DescendantsMs(platform::ProcessId process)
{
    std::int64_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const auto child = static_cast<platform::ProcessId>(std::stoi(name));
        const std::vector<std::string> fields = StatFields(child);
        if (fields.size() >= 2 && fields[1] == std::to_string(process))
            total += ProcessorMs(child) + DescendantsMs(child);
    }
    return total;
}

class WebShopRun {
public:
    WebShopRun() : m_display(300 + int(platform::CurrentProcessId() % 600))
    {
        m_ok = m_display.Ok();
        if (!m_ok)
            return;
        sample::install::WriteInstallation(m_folder.Path(), 0);
        setenv("XDG_DATA_HOME", m_folder.Path(std::string(sample::install::kUserFolder)).c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        m_server.emplace();
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        options.guideSeen = true;
        m_zone.emplace(*m_server, std::move(options));
        sample::install::WriteRegionArchive(m_folder.Path(), m_server->Port(Service::ServerList),
                                            m_shop.BootSettings());
        m_serverThread = std::thread([this] {
            while (!m_stop) {
                {
                    const std::lock_guard lock(m_serverLock);
                    m_server->Poll();
                    m_zone->Step(platform::TickMs());
                    m_shop.Poll(*m_zone);
                }
                platform::SleepMs(5);
            }
        });
    }

    ~WebShopRun()
    {
        if (m_process && platform::IsProcessRunning(*m_process))
            platform::EndProcess(*m_process);
        m_stop = true;
        if (m_serverThread.joinable())
            m_serverThread.join();
        unsetenv("XDG_DATA_HOME");
    }

    WebShopRun(const WebShopRun&) = delete;
    WebShopRun& operator=(const WebShopRun&) = delete;

    const std::string& Failure() const { return m_failure; }

    /// From the start of the program into the world, and the item mall open with its web shop's button.
    bool IntoTheMall()
    {
        if (!m_ok)
            return Fail("the benchmark needs Xvfb, xdotool and xwd");
        const std::string previous = platform::CurrentFolder();
        platform::SetCurrentFolder(m_folder.Path());
        m_process = platform::StartProcess(CORTHWYNE_EXECUTABLE, {"NoCheckVersion"});
        platform::SetCurrentFolder(previous);
        if (!m_process)
            return Fail("the program did not start");
        if (!WaitFor([this] {
                return m_folder.ReadText("LogList.txt").find("The first frame has been shown.") != std::string::npos;
            }))
            return Fail("the program showed no first frame");
        if (!WaitForScreen([](const ScreenDump& screen) {
                return Near(screen.At(kLeft + 300, kTop + 384), sample::install::kLoginBackdrop & 0xFFFFFF, 8);
            }))
            return Fail("the login panel did not come on the screen");
        m_display.MoveMouse(kLeft + 20, kTop + 20);
        platform::SleepMs(300);
        m_display.Click(kLeft + kAccountX, kTop + kAccountY);
        m_display.Type("sample");
        m_display.Key("Tab");
        m_display.Type("pw");
        m_display.Key("Return");
        if (!ClickUntil(kRealmPlayX, kRealmPlayY, [this] { return Count(223) > 0; }))
            return Fail("picking the realm did not ask for the characters");
        platform::SleepMs(1000);
        if (!ClickUntil(kEnterWorldX, kEnterWorldY, [this] { return Count(215) > 0; }))
            return Fail("the character select did not enter the world");
        if (!WaitFor([this] { return Count(45) > 0; }))
            return Fail("the loading did not end in the arrival");
        platform::SleepMs(3000);
        m_display.MoveMouse(kLeft + 512, kTop + 200);
        m_display.Key("slash");
        if (!WaitForScreen([](const ScreenDump& screen) {
                return screen.Count(kLeft + kWebShopX - 40, kTop + kWebShopY - 8, kLeft + kWebShopX + 40,
                                    kTop + kWebShopY + 8, kButtonText, 40) > 20;
            }))
            return Fail("the item mall did not show its web shop's button");
        return true;
    }

    /// The web shop's page from the mall's button.
    bool OpenWebShop()
    {
        const std::size_t asked = Count(kSessionRequest);
        if (!ClickUntil(kWebShopX, kWebShopY, [&] { return Count(kSessionRequest) > asked; }))
            return Fail("the web shop's button asked for no session");
        m_display.MoveMouse(kLeft + kPageLeft + 400, kTop + kPageTop + 30);
        if (!WaitForScreen([](const ScreenDump& screen) {
                return screen.Count(kLeft + kPageLeft, kTop + kPageTop, kLeft + kPageLeft + 808, kTop + kPageTop + 660,
                                    kPageColor, 6) > 200000 &&
                       screen.Count(kLeft + kSwordPictureX - 20, kTop + kSwordRowY - 20, kLeft + kSwordPictureX + 20,
                                    kTop + kSwordRowY + 20, kSwordColor, 30) > 900;
            }))
            return Fail("the web shop's page did not show");
        return true;
    }

    /// Escape closes the web shop's window, and the mall is there again.
    bool CloseWebShop()
    {
        m_display.MoveMouse(kLeft + 512, kTop + 20);
        platform::SleepMs(300);
        m_display.Key("Escape");
        if (!WaitForScreen([](const ScreenDump& screen) {
                return screen.Count(kLeft + kPageLeft, kTop + kPageTop, kLeft + kPageLeft + 808, kTop + kPageTop + 660,
                                    kPageColor, 6) < 200000 &&
                       screen.Count(kLeft + kWebShopX - 40, kTop + kWebShopY - 8, kLeft + kWebShopX + 40,
                                    kTop + kWebShopY + 8, kButtonText, 40) > 20;
            }))
            return Fail("Escape did not close the web shop");
        return true;
    }

    /// The seconds from the click on the sword's Buy button to one more sword in the bag.
    std::optional<double> BuyTheSword()
    {
        const auto swords = [this] {
            const std::lock_guard lock(m_serverLock);
            return std::ranges::count_if(m_zone->State().items.body, [](const ItemFieldStruct& item) {
                return item.ObjID == sample::id::kShortSword;
            });
        };
        const std::ptrdiff_t before = swords();
        const std::uint32_t clicked = platform::TickMs();
        m_display.Click(kLeft + kBuyX, kTop + kSwordRowY);
        if (!WaitFor([&] { return swords() > before; }))
            return Fail("the sword did not come into the bag");
        const double seconds = (platform::TickMs() - clicked) / 1000.0;
        // Off the button, and the page back from the purchase.
        m_display.MoveMouse(kLeft + kPageLeft + 400, kTop + kPageTop + 30);
        platform::SleepMs(1000);
        return seconds;
    }

    /// What a stretch of time cost: the frame rates that the client reported, the processor time of the client (its
    /// rasteriser's threads among it) for each frame, and the cores that its page renderer and the web engine's
    /// processes kept busy.
    struct Phase {
        std::vector<double> rates;
        double clientMsPerFrame = 0.0;
        double rendererCores = 0.0;
    };

    /// The frame rates that the client reports over the time given, when the zone asks for its state twice a second.
    Phase Frames(std::uint32_t milliseconds)
    {
        const std::size_t before = Reports().size();
        const std::int64_t clientBefore = ProcessorMs(*m_process);
        const std::int64_t othersBefore = DescendantsMs(*m_process);
        const std::uint32_t begun = platform::TickMs();
        for (std::uint32_t waited = 0; waited < milliseconds; waited += kAskEveryMs) {
            {
                const std::lock_guard lock(m_serverLock);
                const std::int32_t ask = kStateRequest;
                m_zone->SendZone({reinterpret_cast<const std::uint8_t*>(&ask), sizeof ask});
            }
            platform::SleepMs(kAskEveryMs);
        }
        Phase phase;
        phase.rates = Reports();
        phase.rates.erase(phase.rates.begin(),
                          phase.rates.begin() + std::ptrdiff_t(std::min(before, phase.rates.size())));
        if (phase.rates.empty()) {
            Fail("the client reported no frame rate");
            return phase;
        }
        const double elapsedMs = platform::TickMs() - begun;
        double meanRate = 0.0;
        for (const double rate : phase.rates)
            meanRate += rate / double(phase.rates.size());
        const double frames = meanRate * elapsedMs / 1000.0;
        phase.clientMsPerFrame = frames > 0.0 ? double(ProcessorMs(*m_process) - clientBefore) / frames : 0.0;
        phase.rendererCores = elapsedMs > 0.0 ? double(DescendantsMs(*m_process) - othersBefore) / elapsedMs : 0.0;
        return phase;
    }

private:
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

    bool Running() const { return m_process && platform::IsProcessRunning(*m_process); }

    /// The frame rates of the client's state reports so far.
    std::vector<double> Reports()
    {
        const std::lock_guard lock(m_serverLock);
        std::vector<double> rates;
        for (const sample::GamePacket& packet : m_server->GamePackets())
            if (packet.Id() == kStateReport && packet.bytes.size() >= 8) {
                std::int32_t rate = 0;
                std::memcpy(&rate, packet.bytes.data() + 4, sizeof rate);
                rates.push_back(rate);
            }
        return rates;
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
            platform::SleepMs(20);
        }
        return true;
    }

    bool WaitForScreen(const std::function<bool(const ScreenDump&)>& shows)
    {
        return WaitFor([&] {
            const auto screen = m_display.Dump(m_folder.Path("screen.xwd"));
            return screen && shows(*screen);
        });
    }

    /// Clicks until the server sees what the click does; a busy machine may lose a click.
    bool ClickUntil(int x, int y, const std::function<bool()>& done)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_display.Click(kLeft + x, kTop + y);
            const std::uint32_t clicked = platform::TickMs();
            while (platform::TickMs() - clicked < 5000 && Running())
                if (done())
                    return true;
                else
                    platform::SleepMs(20);
        }
        return false;
    }

    VirtualDisplay m_display;
    TempFolder m_folder;
    bool m_ok = false;
    std::string m_failure;
    std::optional<platform::ProcessId> m_process;
    std::optional<sample::ScriptedServer> m_server;
    std::optional<sample::ZoneScript> m_zone;
    sample::WebShopService m_shop;
    std::mutex m_serverLock;
    std::thread m_serverThread;
    std::atomic<bool> m_stop = false;
};

/// The world's frame rate with the web shop closed and open, their ratio, and the time from Buy to the bag.
void WebShopOpenAndClosed(benchmark::State& state)
{
    for (auto _ : state) {
        WebShopRun run;
        if (!run.IntoTheMall()) {
            state.SkipWithError(run.Failure().c_str());
            return;
        }
        // Closed and open take turns, so that the rest of the machine's load weighs on both alike.
        std::vector<double> closedRates;
        std::vector<double> openRates;
        std::vector<double> ratios;
        std::vector<double> closedCost;
        std::vector<double> openCost;
        std::vector<double> rendererCores;
        for (int round = 0; round < kRounds && run.Failure().empty(); ++round) {
            const WebShopRun::Phase closed = run.Frames(kFramesMs);
            if (!run.Failure().empty() || !run.OpenWebShop())
                break;
            const WebShopRun::Phase open = run.Frames(kFramesMs);
            if (!run.Failure().empty() || (round + 1 < kRounds && !run.CloseWebShop()))
                break;
            closedRates.push_back(Median(closed.rates));
            openRates.push_back(Median(open.rates));
            ratios.push_back(closedRates.back() > 0.0 ? openRates.back() / closedRates.back() : 0.0);
            closedCost.push_back(closed.clientMsPerFrame);
            openCost.push_back(open.clientMsPerFrame);
            rendererCores.push_back(open.rendererCores);
        }
        if (!run.Failure().empty()) {
            state.SkipWithError(run.Failure().c_str());
            return;
        }
        // The web bag is polled every three seconds: a purchase waits from nothing to a whole period.
        std::vector<double> buys;
        for (int purchase = 0; purchase < kPurchases && run.Failure().empty(); ++purchase)
            if (const std::optional<double> seconds = run.BuyTheSword())
                buys.push_back(*seconds);
        if (!run.Failure().empty()) {
            state.SkipWithError(run.Failure().c_str());
            return;
        }
        state.SetIterationTime(Median(buys));
        state.counters["fps_closed"] = Median(closedRates);
        state.counters["fps_open"] = Median(openRates);
        state.counters["open_to_closed"] = Median(ratios);
        state.counters["open_to_closed_lowest"] = std::ranges::min(ratios);
        state.counters["client_ms_per_frame_closed"] = Median(closedCost);
        state.counters["client_ms_per_frame_open"] = Median(openCost);
        state.counters["renderer_cores_open"] = Median(rendererCores);
        state.counters["buy_to_bag_s"] = Median(buys);
        state.counters["buy_to_bag_slowest_s"] = std::ranges::max(buys);
    }
}

BENCHMARK(WebShopOpenAndClosed)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
