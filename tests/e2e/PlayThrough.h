#pragma once

#include "SampleProgram.h"
#include "VirtualDisplay.h"

#include "sample/interface/SampleUi.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace e2e {

using sample::Service;
using sample::ZoneScript;

/// How long a step may take before it counts as failed: a loaded machine draws and answers late, and a sanitizer
/// build runs several times slower still. A step that succeeds costs only the time it takes.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr unsigned kStepMs = 90000;
#else
constexpr unsigned kStepMs = 45000;
#endif
/// Where the client's window lies on the display: centred.
constexpr int kLeft = (VirtualDisplay::kWidth - sample::install::kWindowWidth) / 2;
constexpr int kTop = (VirtualDisplay::kHeight - sample::install::kWindowHeight) / 2;
/// The red of the sample character's tunic.
constexpr std::uint32_t kFigureTunicColor = 0x9C2A26;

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

// The target frame's health bar, in the window, and the chat log, which the world's own pixels are not looked for in.
constexpr int kTargetHealthLeft = 268 + 10;
constexpr int kTargetHealthRight = kTargetHealthLeft + 216;
constexpr int kTargetHealthY = 16 + 28 + 3;
constexpr int kChatLeft = 16;
constexpr int kChatRight = 456;
constexpr int kChatTop = 536;
/// The action bar at the bottom right, whose icons are not looked in either.
constexpr int kActionBarLeft = 1024 - 20 - 532;
constexpr int kActionBarTop = 768 - 14 - 52;
/// The first party member's health bar, below the player's frame, 180 pixels wide.
constexpr int kPartyBarLeft = 16 + 10;
constexpr int kPartyBarTop = 92 + 24;
constexpr int kPartyBarWidth = 180;
/// The same bar while a house's panel shows: its frame, the lowest of the party's, stands above the action bar's
/// left end, clear of the bar's options button, in a window of the width given.
constexpr int HousePartyBarLeft(int width)
{
    return width - 20 - 532 + 10;
}
constexpr int kHousePartyBarTop = kActionBarTop - 26 - 42 + 24;
/// The bag's window at the bottom right, where the world interface opens it.
constexpr int kBagLeft = 1024 - 20 - 266;
constexpr int kBagTop = 768 - 80 - 330;
/// The middle of a place of the bag's page, counted from 0.
constexpr int PlaceX(int place)
{
    return kBagLeft + 14 + place % 6 * 40 + 18;
}
constexpr int PlaceY(int place)
{
    return kBagTop + 64 + place / 6 * 40 + 18;
}
/// Where the chat writes its lines of text, inside the chat log.
constexpr int kChatTextLeft = 24;
constexpr int kChatTextTop = 544;
constexpr int kChatTextRight = 448;
constexpr int kChatTextBottom = 712;
/// The windows' background, as it shows on the screen.
constexpr std::uint32_t kPanelColor = sample::interface::ui_colors::kPanel & 0xFFFFFF;
/// The macro window (from "/macro"): its first macro, its name and lines, its third icon and its Save button.
constexpr int kMacroLeft = 290;
constexpr int kMacroTop = 90;
constexpr int kMacroFirstX = kMacroLeft + 14 + 18;
constexpr int kMacroFirstY = kMacroTop + 36 + 18;
constexpr int kMacroNameX = kMacroLeft + 70 + 135;
constexpr int kMacroNameY = kMacroTop + 84 + 13;
constexpr int kMacroTextX = kMacroLeft + 70 + 135;
constexpr int kMacroTextY = kMacroTop + 116 + 20;
constexpr int kMacroIconX = kMacroLeft + 14 + 2 * 42 + 18;
constexpr int kMacroIconY = kMacroTop + 212 + 18;
constexpr int kMacroSaveX = kMacroLeft + 356 - 14 - 50;
constexpr int kMacroSaveY = kMacroTop + 300 - 14 - 14;
/// The yellow of the system's lines in the chat.
constexpr std::uint32_t kSystemTextColor = 0xFFFF00;
/// The lines of warnings, centred below the top of the window, and their red.
constexpr int kWarningLeft = 202;
constexpr int kWarningTop = 150;
constexpr int kWarningRight = 822;
constexpr int kWarningBottom = 210;
constexpr std::uint32_t kWarningColor = 0xFF4033;
/// The icons of the sample's red potion, its sword and its pelt.
constexpr std::uint32_t kPotionColor = 0xD03030;
constexpr std::uint32_t kSwordColor = 0xC8D0DC;
constexpr std::uint32_t kPeltColor = 0x8A6038;

/// The speak frame at the top left, its rows of quests and options 28 apart.
constexpr int kSpeakRowX = 16 + 14 + 136;
constexpr int SpeakRowY(int row)
{
    return 88 + 126 + (row - 1) * 28 + 13;
}

/// Where the camp's dialog stands, in the window: over the sky when it is not shown.
constexpr int kCampX = 512;
constexpr int kCampY = 384 - 120 - 30;

/// A part of the window.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int CentreX() const { return (left + right) / 2; }
};

/// Grows a box, none at first, until it holds a point.
inline void Enclose(std::optional<Box>& box, int x, int y)
{
    if (!box)
        box = Box{x, y, x, y};
    box->left = std::min(box->left, x);
    box->right = std::max(box->right, x);
    box->top = std::min(box->top, y);
    box->bottom = std::max(box->bottom, y);
}

/// How many pixels near a colour lie in a part of the window.
inline int CountIn(const ScreenDump& screen, int left, int top, int right, int bottom, std::uint32_t rgb, int tolerance)
{
    return screen.Count(kLeft + left, kTop + top, kLeft + right, kTop + bottom, rgb, tolerance);
}

/// The character window's own pixels where it opens in the row, `left` from the screen's edge: its gold title and
/// the lines of its values below, which another window over it would hide where the panel's colour alone would not
/// tell.
inline bool CharacterShown(const ScreenDump& screen, int left = 16)
{
    constexpr std::uint32_t kGoldTitle = 0xFFD94D;
    return CountIn(screen, left + 154, 94, left + 196, 116, kGoldTitle, 40) > 25 &&
           CountIn(screen, left + 62, 200, left + 224, 412, kTextColor, 40) > 500;
}

// The raid window (U) in the middle of the view: its groups in three columns of two rows, six places of 18 pixels to a
// group, its buttons below them ("To raid" the first), its marks below those.
constexpr int kRaidLeft = 272;
constexpr int kRaidTop = 126;
constexpr int kRaidButtonsY = kRaidTop + 308 + 13;
constexpr int kRaidMarksY = kRaidTop + 343 + 12;
/// The grey of a raid's empty place, and the name of a mage.
constexpr std::uint32_t kEmptyPlaceColor = 0x737373;
constexpr std::uint32_t kMageNameColor = 0x73B3FF;

struct Place {
    int left, top;
};

/// The raid's place 1..36 on the screen.
constexpr Place RaidPlace(int place)
{
    const int group = (place - 1) / 6;
    return {kRaidLeft + 12 + (group % 3) * 150, kRaidTop + 36 + (group / 3) * 134 + 18 + ((place - 1) % 6) * 18};
}

/// The pixels of a colour in a raid's place, over its width or only its left part, where the name stands.
inline int PlacePixels(const ScreenDump& screen, int place, std::uint32_t rgb, int tolerance = 40, int width = 144)
{
    const Place at = RaidPlace(place);
    return CountIn(screen, at.left, at.top, at.left + width, at.top + 18, rgb, tolerance);
}

inline bool RaidWindowOpen(const ScreenDump& screen)
{
    return CountIn(screen, kRaidLeft, kRaidTop, kRaidLeft + 470, kRaidTop + 404, kPanelColor, 12) > 60000;
}

/// How many pixels of a warning's red letters show in the warnings' lines.
inline int WarningPixels(const ScreenDump& screen)
{
    return CountIn(screen, kWarningLeft, kWarningTop, kWarningRight, kWarningBottom, kWarningColor, 24);
}

/// How many pixels near a colour lie round a point of the window, as over a button.
inline int ColorAround(const ScreenDump& screen, int x, int y, std::uint32_t rgb)
{
    return CountIn(screen, x - 16, y - 16, x + 16, y + 16, rgb, 40);
}

/// The little-endian word at a place of a packet, or 0 past its end.
/// A request of the words in their order: its id and the words after it.
inline ByteBuffer Words(std::initializer_list<std::int32_t> words)
{
    ByteBuffer bytes(words.size() * 4, 0);
    std::size_t at = 0;
    for (const std::int32_t word : words) {
        std::memcpy(bytes.data() + at, &word, 4);
        at += 4;
    }
    return bytes;
}

inline std::int32_t WordOf(const ByteBuffer& bytes, std::size_t offset)
{
    std::int32_t word = 0;
    if (offset + 4 <= bytes.size())
        std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

/// The text at a place of a packet, up to its first zero or the packet's end.
inline std::string NameAt(const ByteBuffer& bytes, std::size_t offset)
{
    std::string name;
    for (std::size_t i = offset; i < bytes.size() && bytes[i] != 0; ++i)
        name.push_back(static_cast<char>(bytes[i]));
    return name;
}

/// The last screen of a wait on the screen, and whether it came to show what was waited for. It has no truth value:
/// a check says which of the two it means, `Shown()` for what was waited for or `has_value()` for a screen at all, so
/// that no check passes on a screen that never showed it.
class WaitedScreen {
public:
    WaitedScreen() = default;
    WaitedScreen(std::optional<ScreenDump> screen, bool shown) : screen_(std::move(screen)), shown_(shown && screen_) {}

    explicit operator bool() const = delete;

    bool Shown() const { return shown_; }
    bool has_value() const { return screen_.has_value(); }
    const ScreenDump& operator*() const { return *screen_; }
    const ScreenDump* operator->() const { return &*screen_; }

private:
    std::optional<ScreenDump> screen_;
    bool shown_ = false;
};

/// The real program on a virtual display, driven by real keys and clicks, against the scripted server, which runs
/// on a thread of its own. What the server received and what is on the screen tell how far the player got.
class PlayThrough : public SampleProgram {
protected:
    static constexpr const char* kMissingCall = "attempt to call global '";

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

    /// A script that calls a function the client lacks fails the play wherever it happened, even in a step whose
    /// own checks the rest of the window still passed.
    void TearDown() override
    {
        const std::string log = Log();
        std::string calls;
        for (std::size_t at = log.find(kMissingCall); at != std::string::npos; at = log.find(kMissingCall, at + 1)) {
            const std::size_t end = log.find('\n', at);
            const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (line.find("(a nil value)") != std::string::npos && calls.find(line) == std::string::npos)
                calls += line + "\n";
        }
        EXPECT_EQ(calls, "") << "calls of functions that the client lacks";
    }

    void Serve(sample::ZoneOptions options)
    {
        // The newcomer's guide stands over the world's view: only the play of the guide has it.
        if (!showsGuide)
            options.guideSeen = true;
        server.emplace();
        zone.emplace(*server, std::move(options));
        sample::install::WriteRegionArchive(folder.Path(), server->Port(Service::ServerList), bootSettings, country,
                                            disabledTags);
        serverThread = std::thread([this] {
            while (!stop) {
                {
                    const std::lock_guard lock(serverLock);
                    server->Poll();
                    zone->Step(platform::TickMs());
                    if (alsoServe)
                        alsoServe();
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
        Start(commandLine);
        ASSERT_TRUE(WaitForLog(kFirstFrame)) << Log();
        // On a busy machine the window reaches the screen some time after its first frame; keys sent before that
        // are lost. Keys go to the window under the pointer: there is no window manager to give it the focus.
        const auto shown = WaitForScreen("shown", [](const ScreenDump& screen) {
            return Near(screen.At(kLeft + 300, kTop + 384), sample::install::kLoginBackdrop & 0xFFFFFF, 8);
        });
        ASSERT_TRUE(shown.has_value() &&
                    Near(shown->At(kLeft + 300, kTop + 384), sample::install::kLoginBackdrop & 0xFFFFFF, 8))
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
        std::fprintf(stderr, "[play] the server did not see what was waited for within %u ms\n", kStepMs);
        return false;
    }

    [[nodiscard]] bool Received(int packetId)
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

    [[nodiscard]] std::ptrdiff_t Count(int packetId)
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

    /// The functions that a step's scripts call and that the client lacks, as its log reports them.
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

    /// Until the screen shows it; a slow machine draws late. The last screen either way, and whether it showed it.
    WaitedScreen WaitForScreen(const char* name, const std::function<bool(const ScreenDump&)>& shows,
                               std::uint32_t limitMs = kStepMs)
    {
        const std::uint32_t begun = platform::TickMs();
        std::optional<ScreenDump> screen;
        bool shown = false;
        while ((screen = Screen(name)) && !(shown = shows(*screen)) && platform::TickMs() - begun < limitMs &&
               platform::IsProcessRunning(*process))
            platform::SleepMs(200);
        if (screen && !shown)
            std::fprintf(stderr, "[play] the screen did not show \"%s\" within %u ms\n", name, limitMs);
        return {std::move(screen), shown};
    }

    /// Whether the screen comes to show what the test looks for within the time.
    [[nodiscard]] bool ComesToShow(const char* name, const std::function<bool(const ScreenDump&)>& shows,
                                   std::uint32_t limitMs = kStepMs)
    {
        return WaitForScreen(name, shows, limitMs).Shown();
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

    /// The red of a health bar's fill, in the frames and over the units.
    static bool IsHealthRed(std::uint32_t rgb)
    {
        const std::uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
        return r > 180 && g < 80 && b < 80;
    }

    /// How much of the target frame's health bar is filled, in pixels.
    static int TargetHealth(const ScreenDump& screen)
    {
        int filled = 0;
        for (int x = kTargetHealthLeft; x < kTargetHealthRight; ++x)
            filled += IsHealthRed(screen.At(kLeft + x, kTop + kTargetHealthY)) ? 1 : 0;
        return filled;
    }

    /// The longest unbroken row of health red in the first party member's bar, where it stands in the world or
    /// where it is put.
    static int PartyHealthWidth(const ScreenDump& screen, int left = kPartyBarLeft, int top = kPartyBarTop)
    {
        int widest = 0;
        for (int y = top; y < top + 12; ++y) {
            int run = 0;
            for (int x = left - 2; x < left + kPartyBarWidth + 2; ++x) {
                run =
                    IsHealthRed(screen.At(static_cast<std::uint32_t>(kLeft + x), static_cast<std::uint32_t>(kTop + y)))
                        ? run + 1
                        : 0;
                widest = std::max(widest, run);
            }
        }
        return widest;
    }

    /// Whether the lowest party frame stands where a house's panel puts it, in a window of the width given: its panel,
    /// with the member's name and level in it.
    static bool PartyFrameAside(const ScreenDump& screen, int width)
    {
        const int left = HousePartyBarLeft(width) - 10;
        const int top = kHousePartyBarTop - 24;
        return CountIn(screen, left, top, left + 200, top + 42, kPanelColor, 12) > 4500 &&
               CountIn(screen, left, top, left + 200, top + 22, kTextColor, 60) > 20;
    }

    /// The lines of text in a colour, a player's name's over its bar, from the lowest up to 60 pixels above it:
    /// each line's width as its box.
    static std::vector<Box> NamePlate(const ScreenDump& screen, const Box& bar, std::uint32_t rgb)
    {
        std::vector<Box> lines;
        std::optional<Box> line;
        int empty = 0;
        for (int y = bar.top - 2; y > bar.top - 60 && y > 0; --y) {
            std::optional<Box> row;
            for (int x = std::max(0, bar.left - 80); x < std::min(1024, bar.right + 80); ++x)
                if (Near(screen.At(kLeft + x, kTop + y), rgb, 40))
                    Enclose(row, x, y);
            if (row) {
                if (line) {
                    line->left = std::min(line->left, row->left);
                    line->right = std::max(line->right, row->right);
                    line->top = y;
                } else {
                    line = Box{row->left, y, row->right, y};
                }
                empty = 0;
            } else if (line && ++empty >= 2) {
                lines.push_back(*line);
                line.reset();
            }
        }
        if (line)
            lines.push_back(*line);
        // The lowest line first: the upper comes second.
        std::ranges::reverse(lines);
        return lines;
    }

    /// Whether a point of the window lies in the chat log or the action bar, where the world does not show.
    static bool OutsideTheWorld(int x, int y)
    {
        return (x >= kChatLeft && x < kChatRight && y >= kChatTop) || (x >= kActionBarLeft && y >= kActionBarTop);
    }

    /// Where a health bar stands over a unit in the world, below the frames and outside the chat log and the action
    /// bar; none when no bar is shown there.
    static std::optional<Box> UnitHealthBar(const ScreenDump& screen)
    {
        std::optional<Box> box;
        for (int y = 100; y < sample::install::kWindowHeight; ++y)
            for (int x = 0; x < sample::install::kWindowWidth; ++x) {
                if (OutsideTheWorld(x, y) || !IsHealthRed(screen.At(kLeft + x, kTop + y)))
                    continue;
                Enclose(box, x, y);
            }
        return box;
    }

    /// The longest run of health red in the world away from the party's frames, one row high: the fullest bar over a
    /// unit. A member's bar in those frames is as red, and so is the level over another player's own bar.
    static std::optional<Box> LongestUnitHealthBar(const ScreenDump& screen)
    {
        std::optional<Box> longest;
        for (int y = 100; y < sample::install::kWindowHeight; ++y)
            for (int x = 0, run = 0; x <= sample::install::kWindowWidth; ++x) {
                const bool red = x < sample::install::kWindowWidth && !OutsideTheWorld(x, y) && !(x < 240 && y < 290) &&
                                 IsHealthRed(screen.At(kLeft + x, kTop + y));
                if (red) {
                    ++run;
                    continue;
                }
                if (run > 20 && (!longest || run > longest->right - longest->left))
                    longest = Box{x - run, y, x, y + 1};
                run = 0;
            }
        return longest;
    }

    /// The width of the longest unbroken row of red fill in a box of the window, below the frames and outside the
    /// chat log: the filled part of the health bar over a unit in it. Letters make only short rows.
    static int UnitHealthWidth(const ScreenDump& screen, const Box& box)
    {
        int longest = 0;
        for (int y = std::max(box.top, 100); y <= std::min(box.bottom, sample::install::kWindowHeight - 1); ++y) {
            int run = 0;
            for (int x = std::max(box.left, 0); x <= std::min(box.right, sample::install::kWindowWidth - 1); ++x) {
                const bool red = !OutsideTheWorld(x, y) && IsHealthRed(screen.At(kLeft + x, kTop + y));
                run = red ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    }

    /// How many pixels of a box of the window are nearly white, as the numbers of combat text are.
    static int WhiteIn(const ScreenDump& screen, const Box& box)
    {
        return screen.Count(kLeft + box.left, kTop + box.top, kLeft + box.right, kTop + box.bottom, 0xFFFFFF, 30);
    }

    [[nodiscard]] std::size_t CountOf(int packetId)
    {
        const std::lock_guard lock(serverLock);
        return static_cast<std::size_t>(std::ranges::count_if(
            server->GamePackets(), [packetId](const sample::GamePacket& packet) { return packet.Id() == packetId; }));
    }

    const sample::ZoneUnit* Fighter(const ZoneScript& zoneScript)
    {
        const auto& units = zoneScript.Units();
        const auto found = std::ranges::find(units, ZoneScript::kFighterGItemId, &sample::ZoneUnit::gItemId);
        return found != units.end() ? &*found : nullptr;
    }

    /// The wolf by the shore shows its health bar; Tab picks the nearest foe in front, the wolf, and the target frame
    /// shows it whole. Back from the character screen the view looks the way the player faces, and the wolf stands
    /// well within the reach and the cone ahead of the view in which Tab looks for foes.
    void TargetTheWolf()
    {
        display.MoveMouse(kLeft + 512, kTop + 200);
        const auto shown =
            WaitForScreen("wolf", [](const ScreenDump& screen) { return UnitHealthBar(screen).has_value(); });
        ASSERT_TRUE(shown.has_value() && UnitHealthBar(*shown)) << "the health bar over the wolf";
        // With room round it, as the bar moves a little with the wolf.
        const Box bar = *UnitHealthBar(*shown);
        wolfBar = {bar.left - 30, bar.top - 30, bar.right + 30, bar.bottom + 30};
        wolfBarWidth = UnitHealthWidth(*shown, wolfBar);
        wolfBarTop = bar.top;
        wolfBarBottom = bar.bottom;
        ASSERT_TRUE(display.Key("Tab"));
        const std::uint32_t pressed = platform::TickMs();
        std::optional<ScreenDump> targeted;
        while ((targeted = Screen("targeted")) && TargetHealth(*targeted) <= 150 &&
               platform::TickMs() - pressed < kStepMs && platform::IsProcessRunning(*process))
            platform::SleepMs(200);
        EXPECT_TRUE(targeted && TargetHealth(*targeted) > 150) << "Tab targets the wolf";
    }

    /// Walks up to a foe to stand within a blow's reach of it, to its side so that the player's own figure does not
    /// hide it: a blow from further off does not land.
    [[nodiscard]] bool WalkUpTo(std::int32_t gItemId) { return StandBefore(gItemId, 14.0f, -8.0f); }

    /// A right click on the wolf, under its health bar, starts the attack: the zone hears it.
    void AttackTheWolf()
    {
        const std::size_t before = CountOf(420);
        for (const int y : {wolfBarBottom + 40, wolfBarBottom + 20, wolfBarBottom + 60, wolfBarTop - 30}) {
            display.MoveMouse(kLeft + wolfBar.CentreX(), kTop + y);
            platform::SleepMs(400);
            display.Click(kLeft + wolfBar.CentreX(), kTop + y, 3);
            if (WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
                    return static_cast<std::size_t>(std::ranges::count_if(
                               server->GamePackets(), [](const auto& p) { return p.Id() == 420; })) > before;
                }))
                break;
        }
        ASSERT_GT(CountOf(420), before) << "the attack on the wolf";
        const auto targeted =
            WaitForScreen("attacking", [](const ScreenDump& screen) { return TargetHealth(screen) > 0; });
        ASSERT_TRUE(targeted.Shown());
        targetFull = TargetHealth(*targeted);
        EXPECT_GT(targetFull, 150) << "the wolf in the target frame";
        EXPECT_TRUE(WaitForServer([this](const sample::ScriptedServer& received, const ZoneScript&) {
            const auto attack =
                std::ranges::find_if(received.GamePackets(), [](const auto& p) { return p.Id() == 420; });
            std::int32_t target = 0;
            if (attack != received.GamePackets().end() && attack->bytes.size() >= 8)
                std::memcpy(&target, attack->bytes.data() + 4, 4);
            return target == ZoneScript::kFighterGItemId;
        })) << "the attack names the wolf";
    }

    /// With Alda by, Tab targets the wolf, whose health bar is the longest run of health red in the world away from
    /// the party's frames: a member's bar there is as red, and so is the level over Alda's own bar. A right click
    /// under it attacks.
    void TargetAndAttackTheWolfInParty()
    {
        display.MoveMouse(kLeft + 512, kTop + 200);
        const auto shown =
            WaitForScreen("wolf", [&](const ScreenDump& screen) { return LongestUnitHealthBar(screen).has_value(); });
        ASSERT_TRUE(shown.has_value() && LongestUnitHealthBar(*shown)) << "the health bar over the wolf";
        const Box bar = *LongestUnitHealthBar(*shown);
        wolfBar = {bar.left - 30, bar.top - 30, bar.right + 30, bar.bottom + 30};
        wolfBarTop = bar.top;
        wolfBarBottom = bar.top + 12;
        ASSERT_TRUE(display.Key("Tab"));
        ASSERT_TRUE(ComesToShow("targeted", [](const ScreenDump& screen) { return TargetHealth(screen) > 150; }))
            << "Tab targets the wolf";
        ASSERT_NO_FATAL_FAILURE(AttackTheWolf());
    }

    /// While the blows go both ways, the numbers float up by the wolf and both of its health bars fall. Each is looked
    /// for on the screens of the fight as they come, since a slow machine takes few of them. The bar over the wolf is
    /// measured wherever it stands, as the player closes in and the view moves with it.
    void WatchTheFight()
    {
        const Box around{wolfBar.left - 60, wolfBar.top - 140, wolfBar.right + 60, wolfBar.bottom + 40};
        // Wide round the bar, as it moves on the screen with the player's steps towards the wolf.
        const Box moved{wolfBar.left - 150, wolfBar.top - 100, wolfBar.right + 150, wolfBar.bottom + 100};
        bool targetFell = false, barFell = false, text = false;
        int lowestTarget = targetFull;
        const std::uint32_t begun = platform::TickMs();
        while (!(targetFell && barFell && text) && platform::TickMs() - begun < 2 * kStepMs &&
               platform::IsProcessRunning(*process)) {
            const auto screen = Screen("fighting");
            if (!screen)
                break;
            const int health = TargetHealth(*screen);
            const int bar = UnitHealthWidth(*screen, moved);
            if (health > 0)
                lowestTarget = std::min(lowestTarget, health);
            targetFell = targetFell || (health > 0 && health < targetFull - 15);
            barFell = barFell || (bar > wolfBarWidth / 10 && bar < wolfBarWidth * 9 / 10);
            text = text || WhiteIn(*screen, around) > 20;
        }
        EXPECT_TRUE(targetFell) << "the target frame's health bar falls: from " << targetFull << " to " << lowestTarget;
        EXPECT_TRUE(barFell) << "the health bar over the wolf falls from " << wolfBarWidth;
        EXPECT_TRUE(text) << "the combat text by the wolf";
        EXPECT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
            return zoneScript.Player().hp < zoneScript.Player().maxHp;
        })) << "the wolf bites back";
    }

    /// The wolf falls: the zone has it dead, and the target frame's bar is empty.
    void SeeTheWolfDie()
    {
        ASSERT_TRUE(WaitForServer([this](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
            const sample::ZoneUnit* wolf = Fighter(zoneScript);
            return wolf != nullptr && wolf->dead;
        })) << "the wolf dies";
        const auto dead = WaitForScreen("dead", [](const ScreenDump& screen) { return TargetHealth(screen) == 0; });
        ASSERT_TRUE(dead.Shown());
        EXPECT_EQ(TargetHealth(*dead), 0) << "the dead wolf's health bar in the target frame";
    }

    /// A line typed into the chat in the world, as the player types it.
    void Say(const std::string& line)
    {
        display.MoveMouse(kLeft + 512, kTop + 200);
        display.Key("Return");
        platform::SleepMs(300);
        display.Type(line);
        display.Key("Return");
    }

    /// A chat line, said again until the client sent a request of the id: a line typed before the box opened is lost.
    [[nodiscard]] bool SayUntilSent(const std::string& line, int packetId)
    {
        const std::size_t before = CountOf(packetId);
        for (int attempt = 0; attempt < 3; ++attempt) {
            Say(line);
            if (WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
                    return static_cast<std::size_t>(CountLocked(packetId)) > before;
                }))
                return true;
        }
        return false;
    }

    /// "/logout" asks the zone for the camp; its dialog counts down, and when the camp is over the character screen
    /// is back, from which the character enters the world again.
    void CampToTheCharacterScreen()
    {
        const std::size_t entries = CountOf(215);
        const std::size_t arrivals = CountOf(45);
        const std::size_t camps = CountOf(466);
        Say("/logout");
        ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
            return static_cast<std::size_t>(CountLocked(466)) > camps;
        })) << "the camp asked for";
        const auto isPanel = [](std::uint32_t rgb) {
            return (rgb >> 16 & 0xFF) < 60 && (rgb >> 8 & 0xFF) < 60 && (rgb & 0xFF) < 80;
        };
        const auto camping = WaitForScreen(
            "camping", [&](const ScreenDump& screen) { return isPanel(screen.At(kLeft + kCampX, kTop + kCampY)); });
        ASSERT_TRUE(camping.Shown());
        EXPECT_TRUE(isPanel(camping->At(kLeft + kCampX, kTop + kCampY))) << "the camp's dialog";
        ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
            return !zoneScript.IsInWorld();
        })) << "the camp ends and the player leaves the zone";
        // The character screen again, with the character standing in its scene: the red of the tunic.
        const auto figure = [&](const ScreenDump& screen) {
            return isPanel(screen.At(kLeft + kCampX, kTop + kCampY))
                       ? 0
                       : screen.Count(kLeft, kTop, kLeft + sample::install::kWindowWidth,
                                      kTop + sample::install::kWindowHeight, kFigureTunicColor, 40);
        };
        const auto back = WaitForScreen("back", [&](const ScreenDump& screen) { return figure(screen) > 100; });
        ASSERT_TRUE(back.Shown());
        EXPECT_GT(figure(*back), 100) << "the figure stands on the character screen again";
        ASSERT_TRUE(PressUntilHeard(kEnterWorldX, kEnterWorldY, 215, entries))
            << "the character screen enters the world again";
        ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
            return static_cast<std::size_t>(std::ranges::count_if(
                       server->GamePackets(), [](const auto& p) { return p.Id() == 45; })) > arrivals;
        })) << "and arrives";
    }

    /// "/quit" in the world ends the program, with the code of a good end.
    void QuitFromTheWorld()
    {
        // Said again while the program runs on: a line typed before the chat box has opened is lost.
        std::optional<int> code;
        const std::uint32_t begun = platform::TickMs();
        while (!code && platform::TickMs() - begun < kStepMs) {
            Say("/quit");
            code = platform::WaitForProcess(*process, 5000);
        }
        ASSERT_TRUE(code) << "the program ends";
        EXPECT_EQ(*code, 0);
    }

    /// A click that comes after the mouse has rested on its place for a moment, so that a machine that draws few
    /// frames a second sees it over what it clicks.
    void ClickAt(int x, int y)
    {
        display.MoveMouse(kLeft + x, kTop + y);
        platform::SleepMs(250);
        ASSERT_TRUE(display.Click(kLeft + x, kTop + y));
        platform::SleepMs(250);
    }

    /// Clicks a box of the interface and types into it.
    void TypeInto(int x, int y, const std::string& text)
    {
        ClickAt(x, y);
        ASSERT_TRUE(display.Type(text));
        platform::SleepMs(200);
    }

    /// Clicks a place of the interface until the screen shows what the click does: a busy machine may draw the place
    /// late, or lose a click that comes within one of its frames. After each click the pointer leaves the place, so
    /// that its own highlight is not taken for what the click did, and each try waits long enough that a late drawing
    /// is not taken for a lost click. The screen that shows it; none when the step's time ran out first.
    [[nodiscard]] std::optional<ScreenDump> ClickUntilShown(int x, int y, const char* name,
                                                            const std::function<bool(const ScreenDump&)>& shows)
    {
        constexpr std::uint32_t kTryMs = 5000;
        const std::uint32_t begun = platform::TickMs();
        while (platform::TickMs() - begun < kStepMs && platform::IsProcessRunning(*process)) {
            display.MoveMouse(kLeft + x, kTop + y);
            platform::SleepMs(250);
            display.Click(kLeft + x, kTop + y);
            platform::SleepMs(250);
            display.MoveMouse(kLeft + 512, kTop + 200);
            const std::uint32_t clicked = platform::TickMs();
            while (platform::TickMs() - clicked < kTryMs) {
                auto screen = Screen(name);
                if (!screen)
                    break;
                if (shows(*screen))
                    return screen;
                platform::SleepMs(200);
            }
        }
        std::fprintf(stderr, "[play] a click at %d, %d did not show \"%s\" within %u ms\n", x, y, name, kStepMs);
        return std::nullopt;
    }

    /// Until the screen shows a place of the window with an item of that colour in full, or no longer in full (as a
    /// bag item is dimmed while it is held on the cursor or offered); whether it does as asked.
    [[nodiscard]] bool Shows(int x, int y, std::uint32_t color, bool full)
    {
        const auto shows = [&](const ScreenDump& screen) { return (ColorAround(screen, x, y, color) > 20) == full; };
        const auto screen = WaitForScreen("place", shows);
        return screen.has_value() && shows(*screen);
    }

    /// Picks the item of a place of the bag's page up onto the cursor and puts it down on a place of a window, where
    /// it then shows. A busy machine may lose either click: each is tried again, three times at most, until the
    /// screen shows what it did. An item already held (dimmed in the bag) is not clicked again, which would put it
    /// back.
    [[nodiscard]] bool MoveFromBag(int place, int toX, int toY, std::uint32_t color)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const auto now = Screen("bag");
            if (now && ColorAround(*now, PlaceX(place), PlaceY(place), color) > 20) {
                ClickAt(PlaceX(place), PlaceY(place));
                if (!Shows(PlaceX(place), PlaceY(place), color, false))
                    continue;
            }
            ClickAt(toX, toY);
            display.MoveMouse(kLeft + 512, kTop + 200);
            if (Shows(toX, toY, color, true))
                return true;
        }
        return false;
    }

    /// Types into an empty text box of the interface, once a click on it has given it the keys: its caret, in pure
    /// white, shows. Keys typed before that go elsewhere, to another box or to the world. Until the typed text shows in
    /// the box; whether it does.
    [[nodiscard]] bool TypeIntoEmpty(const Box& field, const std::string& text)
    {
        const auto caret = [&field](const ScreenDump& screen) {
            return CountIn(screen, field.left, field.top, field.right, field.bottom, 0xFFFFFF, 3) >= 10;
        };
        if (!ClickUntilShown(field.CentreX(), (field.top + field.bottom) / 2, "field", caret))
            return false;
        if (!display.Type(text))
            return false;
        const auto typed = [&field](const ScreenDump& screen) {
            // Near enough to the text's colour, but not the caret's pure white.
            return CountIn(screen, field.left, field.top, field.right, field.bottom, kTextColor, 20) >= 8;
        };
        const auto screen = WaitForScreen("typed", typed);
        return screen.has_value() && typed(*screen);
    }

    /// Presses a button of the interface at its place in the window.
    void Press(int x, int y)
    {
        display.Click(kLeft + x, kTop + y);
        platform::SleepMs(300);
    }

    /// Holds a mouse button over the world's view and drags sideways in ten steps of `step` pixels. The program holds
    /// the cursor still while a button turns the camera, so the moves are relative, and the drag begins after a pause:
    /// what the pointer does in the first frame after the press is no part of a drag.
    void Drag(int button, int step)
    {
        display.MoveMouse(kLeft + 512, kTop + 200);
        ASSERT_TRUE(display.ButtonDown(button));
        platform::SleepMs(500);
        for (int moved = 0; moved < 10; ++moved) {
            display.MoveMouseBy(step, 0);
            platform::SleepMs(100);
        }
        ASSERT_TRUE(display.ButtonUp(button));
    }

    /// A drag with the left button from one point of the window to another, slowly, as a slow machine sees the press
    /// and each step in frames of its own.
    void Drag(int fromX, int fromY, int toX, int toY)
    {
        display.MoveMouse(kLeft + fromX, kTop + fromY);
        platform::SleepMs(400);
        display.ButtonDown(1);
        platform::SleepMs(600);
        display.MoveMouse(kLeft + fromX + 12, kTop + fromY + 12);
        platform::SleepMs(500);
        for (int step = 1; step <= 8; ++step) {
            display.MoveMouse(kLeft + fromX + (toX - fromX) * step / 8, kTop + fromY + (toY - fromY) * step / 8);
            platform::SleepMs(150);
        }
        platform::SleepMs(600);
        display.ButtonUp(1);
        platform::SleepMs(500);
    }

    /// "/macro" opens the macro window; its first macro is given `name`, the line `text` and the third icon, and is
    /// saved. The caller waits for the saved macro as its play needs.
    void WriteFirstMacro(const char* name, const char* text)
    {
        Say("/macro");
        const auto macros = WaitForScreen("macros", [](const ScreenDump& screen) {
            return CountIn(screen, kMacroLeft, kMacroTop, kMacroLeft + 356, kMacroTop + 300, kPanelColor, 12) > 40000;
        });
        ASSERT_TRUE(macros.Shown()) << "the macro window";
        Press(kMacroFirstX, kMacroFirstY);
        Press(kMacroNameX, kMacroNameY);
        ASSERT_TRUE(display.Type(name));
        Press(kMacroTextX, kMacroTextY);
        ASSERT_TRUE(display.Type(text));
        Press(kMacroIconX, kMacroIconY);
        Press(kMacroSaveX, kMacroSaveY);
    }

    /// A click with `modifier` held on an entry at (x, y) until the chat's box that it opens, said with Return, has
    /// said the object's item link; whether it has.
    [[nodiscard]] bool LinkSaidWith(const char* modifier, int x, int y, std::int32_t objectId)
    {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(objectId));
        const std::string link = std::string("|Hitem:") + hex;
        const auto said = [&] {
            const std::lock_guard lock(serverLock);
            return std::ranges::any_of(zone->SaidLines(),
                                       [&](const std::string& line) { return line.find(link) != std::string::npos; });
        };
        for (int attempt = 0; attempt < 3 && !said(); ++attempt) {
            display.MoveMouse(kLeft + x, kTop + y);
            platform::SleepMs(250);
            display.KeyDown(modifier);
            platform::SleepMs(150);
            display.Click(kLeft + x, kTop + y);
            platform::SleepMs(150);
            display.KeyUp(modifier);
            platform::SleepMs(500);
            display.Key("Return");
            for (int waited = 0; waited < 50 && !said(); ++waited)
                platform::SleepMs(100);
        }
        return said();
    }

    /// The chat's system lines: a new one changes how much of the log is in their colour.
    static int SystemLines(const ScreenDump& screen)
    {
        return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kSystemTextColor, 60);
    }

    /// Presses a button until the server has the request, then waits for a new system line in the chat; whether
    /// one came.
    [[nodiscard]] bool PressForSystemLine(int x, int y, int packetId, std::size_t before)
    {
        const auto now = Screen("chat before");
        const int was = now ? SystemLines(*now) : -1;
        if (!PressUntilHeard(x, y, packetId, before))
            return false;
        const auto changed = [was](const ScreenDump& screen) { return SystemLines(screen) != was; };
        const auto screen = WaitForScreen("system line", changed);
        return screen.has_value() && changed(*screen);
    }

    /// Presses a button of the interface until the server has had more than `before` packets of the id. A busy
    /// machine may show the button late, and a press on the place where it is not yet does nothing.
    [[nodiscard]] bool PressUntilHeard(int x, int y, int packetId, std::size_t before)
    {
        constexpr std::uint32_t kTryMs = 5000;
        const std::uint32_t begun = platform::TickMs();
        while (platform::TickMs() - begun < kStepMs && platform::IsProcessRunning(*process)) {
            Press(x, y);
            const std::uint32_t pressed = platform::TickMs();
            while (platform::TickMs() - pressed < kTryMs) {
                if (CountOf(packetId) > before)
                    return true;
                platform::SleepMs(50);
            }
        }
        if (CountOf(packetId) > before)
            return true;
        std::fprintf(stderr, "[play] a press at %d, %d did not send packet %d within %u ms\n", x, y, packetId, kStepMs);
        return false;
    }

    /// Until the player has stood still for a moment: no move or jump report has come for a second. A moving player
    /// is reported at least every half second or so, so a quiet second means that it has stopped.
    bool WaitForQuiet()
    {
        constexpr std::uint32_t kQuietMs = 1000;
        const std::uint32_t begun = platform::TickMs();
        std::size_t reports = CountOf(24) + CountOf(34);
        std::uint32_t since = platform::TickMs();
        while (platform::TickMs() - begun < kStepMs && platform::IsProcessRunning(*process)) {
            platform::SleepMs(50);
            const std::size_t now = CountOf(24) + CountOf(34);
            if (now != reports) {
                reports = now;
                since = platform::TickMs();
            } else if (platform::TickMs() - since >= kQuietMs) {
                return true;
            }
        }
        return false;
    }

    /// A unit of the zone as the server has it now; an empty one when there is none.
    sample::ZoneUnit UnitOf(std::int32_t gItemId)
    {
        const std::lock_guard lock(serverLock);
        const sample::ZoneUnit* unit = zone->FindUnit(gItemId);
        return unit ? *unit : sample::ZoneUnit{};
    }

    /// Holds a key until the player, as its reports place it, is where `arrived` wants it, or `limitMs` is up; then
    /// lets go and waits until it stands. The key stays down until the reports show the player there: a press
    /// shorter than one of the client's frames is seen and let go in the same frame and moves nothing, which a
    /// loaded machine's slow frames make of a short timed tap.
    [[nodiscard]] bool HoldUntil(const char* key, const std::function<bool(const sample::ZoneUnit&)>& arrived,
                                 std::uint32_t limitMs = kStepMs)
    {
        if (arrived(PlayerAsReported()))
            return true;
        display.KeyDown(key);
        const std::uint32_t begun = platform::TickMs();
        bool reached = false;
        while (!reached && platform::TickMs() - begun < limitMs && platform::IsProcessRunning(*process)) {
            reached = arrived(PlayerAsReported());
            if (!reached)
                platform::SleepMs(20);
        }
        display.KeyUp(key);
        // A client whose frames last longer than the quiet may not have seen the key let go yet: its last step
        // still goes, and the quiet is waited for again. Reports that never fall quiet end the wait, so that the walk
        // can say where it stopped before the play runs out of time.
        for (int wait = 0; wait < 3; ++wait)
            if (!WaitForQuiet() || Stands())
                break;
        return reached;
    }

    /// Whether the player's last step that said how fast it goes said that it stands.
    [[nodiscard]] bool Stands()
    {
        const std::lock_guard lock(serverLock);
        const sample::ZoneMove& going = zone->State().going;
        return going.vx == 0.0f && going.vy == 0.0f && going.vz == 0.0f;
    }

    /// Presses a key for a moment and waits until the player stands again.
    void Tap(const char* key, std::uint32_t ms)
    {
        display.KeyDown(key);
        platform::SleepMs(ms);
        display.KeyUp(key);
        WaitForQuiet();
    }

    /// Walks, without turning, to the place `distance` along the world's x axis from the unit and `aside` along z,
    /// which the view shows the unit ahead of when the player faces it from there; the walk is StandAt's, along the
    /// player's own axes. Near the end it goes in short steps, as a moving player is reported only every so often.
    [[nodiscard]] bool StandBefore(std::int32_t gItemId, float distance, float aside = 0.0f)
    {
        const sample::ZoneUnit unit = UnitOf(gItemId);
        return StandAt(unit.x + distance, unit.z + aside);
    }

    /// How far a place lies behind the player and to its right, along the way it faces as its last report gave it:
    /// the ways that the backward and the right sideways keys walk. The report's facing counts from positive x, and
    /// grows towards negative z.
    static std::pair<float, float> BehindAndRight(const sample::ZoneUnit& player, float x, float z)
    {
        const float facing = player.direction * std::numbers::pi_v<float> / 180.0f;
        const float forwardX = std::cos(facing);
        const float forwardZ = -std::sin(facing);
        const float dx = x - player.x;
        const float dz = z - player.z;
        return {-(dx * forwardX + dz * forwardZ), dx * forwardZ - dz * forwardX};
    }

    /// Whether the client said last that the player walks rather than runs: the stance of its last action report
    /// (31) has 0x02.
    [[nodiscard]] bool Walks()
    {
        constexpr int kActionReport = 31;
        constexpr std::uint32_t kWalking = 0x02;
        const std::lock_guard lock(serverLock);
        std::uint32_t stance = 0;
        for (const sample::GamePacket& packet : server->GamePackets())
            if (packet.Id() == kActionReport && packet.bytes.size() >= 12)
                std::memcpy(&stance, packet.bytes.data() + 8, sizeof stance);
        return (stance & kWalking) != 0;
    }

    /// Has the player walk or run, by the key that switches between them, until the client reports it so.
    [[nodiscard]] bool SetWalking(bool on)
    {
        for (int press = 0; press < 2 && Walks() != on; ++press) {
            if (!display.Key("KP_Multiply"))
                return false;
            const std::uint32_t pressed = platform::TickMs();
            while (Walks() != on && platform::TickMs() - pressed < 5000 && platform::IsProcessRunning(*process))
                platform::SleepMs(50);
        }
        return Walks() == on;
    }

    /// Walks with the keys to a place on the ground, without turning. The keys walk along the way the player faces,
    /// which after a fight or a click on the world need not be negative x: each move goes along the player's own
    /// axes, the one with the farther way to go first, so that neither undoes the other. Each move holds its key
    /// until the reports place the player near the place along that axis, or past it, and the next one aims again
    /// from where the player stands then. A client that draws its frames slowly moves a long way in each: once a
    /// short move has gone well past the place, the rest of the walk goes at a walk, and the player runs again at
    /// its end.
    /// A move that leaves the player where it stood has met a wall, and the next goes along the other axis.
    /// When the walk gives up it says where each move left the player.
    [[nodiscard]] bool StandAt(float goalX, float goalZ)
    {
        constexpr float kClose = 9.0f;
        // The key is let go when the reports place the player this near along the axis: a moving player is
        // reported every few units, and the client sees the key let go a frame later. A long way is walked until
        // the reports come near, and the rest in a short move that is less far behind the reports.
        constexpr float kLongWay = 40.0f;
        constexpr float kNear = 25.0f;
        constexpr float kLead = 4.0f;
        // Slower than the player walks backwards at a run, and at a walk, so that a loaded machine still gets there
        // before the move's limit.
        constexpr float kSlowestRunUnitsPerMs = 0.015f;
        constexpr float kSlowestWalkUnitsPerMs = 0.005f;
        constexpr std::uint32_t kMoveSlackMs = 3000;
        constexpr int kMoves = 16;
        const auto there = [&](const sample::ZoneUnit& p) {
            return std::abs(goalX - p.x) <= kClose && std::abs(goalZ - p.z) <= kClose;
        };
        // Whether the right sideways key walks to the player's right, as its first move that went anywhere showed.
        bool rightKeyGoesRight = true;
        bool sidewaysKnown = false;
        bool walking = false;
        // A move that got nowhere met a wall: the next one goes along the other axis, round it.
        bool blocked = false;
        bool blockedAlong = false;
        std::string walked;
        bool arrived = false;
        for (int move = 0; move < kMoves && !arrived; ++move) {
            const sample::ZoneUnit player = PlayerAsReported();
            char at[64];
            std::snprintf(at, sizeof at, " (%.1f, %.1f facing %.0f)", player.x, player.z, player.direction);
            walked += at;
            arrived = there(player);
            if (arrived)
                break;
            const auto [behind, right] = BehindAndRight(player, goalX, goalZ);
            const bool farther = std::abs(behind) >= std::abs(right);
            const bool along = blocked && std::abs(blockedAlong ? right : behind) > kClose ? !blockedAlong : farther;
            const char* key = along ? (behind > 0 ? "s" : "w") : (right > 0) == rightKeyGoesRight ? "d" : "a";
            // The way left along the axis, counted towards the place from this side of it: below 0 is past it.
            const float sign = (along ? behind : right) > 0 ? 1.0f : -1.0f;
            const auto left = [&, along, sign](const sample::ZoneUnit& p) {
                const auto [b, r] = BehindAndRight(p, goalX, goalZ);
                return sign * (along ? b : r);
            };
            const float away = left(player);
            walked += " ";
            walked += key;
            const float slowest = walking ? kSlowestWalkUnitsPerMs : kSlowestRunUnitsPerMs;
            const auto limit = static_cast<std::uint32_t>(away / slowest) + kMoveSlackMs;
            const float lead = away > kLongWay ? kNear : kLead;
            // A sideways key that walks the other way is known once the player is well off from where it stood.
            (void)HoldUntil(
                key,
                [&](const sample::ZoneUnit& p) {
                    return left(p) < lead || (!along && !sidewaysKnown && left(p) > away + kClose);
                },
                limit);
            const sample::ZoneUnit moved = PlayerAsReported();
            blocked = std::hypot(moved.x - player.x, moved.z - player.z) < 1.0f;
            blockedAlong = along;
            if (blocked)
                walked += " (blocked)";
            if (!walking && away <= kLongWay && left(moved) < -kClose) {
                walking = SetWalking(true);
                walked += walking ? " walking" : " (no walk)";
            }
            if (along || sidewaysKnown)
                continue;
            const float sideways = BehindAndRight(player, moved.x, moved.z).second;
            if (std::abs(sideways) > 1.0f) {
                sidewaysKnown = true;
                if ((sideways > 0) != (right > 0))
                    rightKeyGoesRight = !rightKeyGoesRight;
            }
        }
        if (walking && !SetWalking(false))
            std::fprintf(stderr, "[play] the player did not run again after its walk\n");
        const sample::ZoneUnit player = PlayerAsReported();
        if (there(player))
            return true;
        std::fprintf(stderr, "[play] the walk to %.1f, %.1f stopped at %.1f, %.1f, by%s\n", goalX, goalZ, player.x,
                     player.z, walked.c_str());
        KeepPicture("walk-stopped");
        return false;
    }

    /// Right clicks over the middle of the view, where a unit straight ahead stands, until the server has had more
    /// than `before` packets of the id: the talk that the click on the NPC starts.
    bool RightClickAheadUntil(int packetId, std::size_t before)
    {
        // The client finds what lies under the pointer once a frame, and a right click acts on what it found: the
        // pointer rests long enough for a loaded machine to draw a frame or two.
        for (const int y : {330, 300, 360, 270, 390, 240, 420, 450, 480, 510})
            for (const int x : {512, 482, 542, 452, 572, 422, 602}) {
                display.MoveMouse(kLeft + x, kTop + y);
                platform::SleepMs(500);
                display.Click(kLeft + x, kTop + y, 3);
                const std::uint32_t clicked = platform::TickMs();
                while (platform::TickMs() - clicked < 800) {
                    if (CountOf(packetId) > before) {
                        display.MoveMouse(kLeft + 700, kTop + 150);
                        return true;
                    }
                    platform::SleepMs(50);
                }
            }
        std::fprintf(stderr, "[play] no right click ahead sent packet %d\n", packetId);
        KeepPicture("nothing-ahead");
        return CountOf(packetId) > before;
    }

    /// The middle of the pixels of the world's view near a colour, when there are enough of them to be a thing seen.
    static std::optional<std::pair<int, int>> MiddleOf(const ScreenDump& screen, std::uint32_t rgb, int tolerance)
    {
        constexpr int kEnough = 40;
        long sumX = 0;
        long sumY = 0;
        int count = 0;
        for (int y = 0; y < sample::install::kWindowHeight; y += 2)
            for (int x = 0; x < sample::install::kWindowWidth; x += 2)
                if (Near(screen.At(static_cast<std::uint32_t>(kLeft + x), static_cast<std::uint32_t>(kTop + y)), rgb,
                         tolerance)) {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
        if (count < kEnough)
            return std::nullopt;
        return std::pair{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
    }

    /// Right clicks the middle of what the view shows in a colour until the server has had more than `before` packets
    /// of the id. The client finds what lies under the pointer once a frame, and a right click acts on what it found,
    /// so the pointer rests before the click, and longer at each try, as a slow machine draws few frames.
    [[nodiscard]] bool RightClickOnColourUntil(std::uint32_t rgb, int packetId, std::size_t before,
                                               std::uint32_t limitMs = kStepMs)
    {
        constexpr int kTolerance = 12;
        for (std::uint32_t restMs = 250; restMs <= 2000; restMs *= 2) {
            // The thing under the pointer is drawn lit, in another colour: the pointer leaves it before each look.
            display.MoveMouse(kLeft + 700, kTop + 150);
            const auto screen = WaitForScreen(
                "colour", [rgb](const ScreenDump& shown) { return MiddleOf(shown, rgb, kTolerance).has_value(); },
                limitMs);
            const auto middle = screen.has_value() ? MiddleOf(*screen, rgb, kTolerance) : std::nullopt;
            if (!middle)
                break;
            display.MoveMouse(kLeft + middle->first, kTop + middle->second);
            platform::SleepMs(restMs);
            display.Click(kLeft + middle->first, kTop + middle->second, 3);
            const std::uint32_t clicked = platform::TickMs();
            while (platform::TickMs() - clicked < 1500) {
                if (CountOf(packetId) > before) {
                    display.MoveMouse(kLeft + 700, kTop + 150);
                    return true;
                }
                platform::SleepMs(50);
            }
        }
        display.MoveMouse(kLeft + 700, kTop + 150);
        std::fprintf(stderr, "[play] no right click on colour %06X sent packet %d\n", rgb, packetId);
        return CountOf(packetId) > before;
    }

    /// Stands `distance` before a unit that is found by its colour, to its side so that the player's own figure
    /// does not hide it, and right clicks it until the server has had more than `before` packets of the id. Where
    /// the player came to stand decides what the view shows: one that stopped a few steps off, with the unit behind
    /// its figure or under a frame, walks up again from further to the side.
    [[nodiscard]] bool RightClickBeside(std::int32_t gItemId, std::uint32_t rgb, int packetId, std::size_t before,
                                        const char* picture = nullptr)
    {
        constexpr std::uint32_t kLookMs = 15000;
        for (const float aside : {-12.0f, -20.0f, -6.0f, -16.0f}) {
            if (!StandBefore(gItemId, 30.0f, aside))
                continue;
            if (picture)
                KeepPicture(picture);
            if (RightClickOnColourUntil(rgb, packetId, before, kLookMs))
                return true;
        }
        std::fprintf(stderr, "[play] no place beside unit %d let a right click on %06X send packet %d\n", gItemId, rgb,
                     packetId);
        return CountOf(packetId) > before;
    }

    /// Walks up to the NPC and right clicks it: its speak frame opens, as the packet that the talk sends shows.
    [[nodiscard]] bool TalkTo(std::int32_t gItemId, int packetId)
    {
        constexpr float kAhead = 22.0f;
        const std::size_t before = CountOf(packetId);
        return StandBefore(gItemId, kAhead) && RightClickAheadUntil(packetId, before);
    }

    /// Walks up to an NPC whose talk the server leads, and chooses the option of that row of its speak frame.
    [[nodiscard]] bool ChooseInTalk(std::int32_t gItemId, int row)
    {
        constexpr int kSpeakToScriptNpc = 565;
        constexpr int kChoiceOption = 567;
        return TalkTo(gItemId, kSpeakToScriptNpc) &&
               PressUntilHeard(kSpeakRowX, SpeakRowY(row), kChoiceOption, CountOf(kChoiceOption));
    }

    /// From the login screen into the world with the account's first character, where the player frame shows.
    void EnterWorld(sample::ZoneOptions options)
    {
        Launch(std::move(options));
        ASSERT_TRUE(display.Type("sample"));
        ASSERT_TRUE(display.Key("Tab"));
        ASSERT_TRUE(display.Type("pw"));
        ASSERT_TRUE(display.Key("Return"));
        ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 0)) << Log();
        ASSERT_TRUE(PressUntilHeard(kEnterWorldX, kEnterWorldY, 215, 0)) << Log();
        ASSERT_TRUE(Received(45)) << "arrived";
        // The player frame shows the character's name once the loading screen has gone and the player's sprite is
        // there: a world that the zone hears of but that has no player in it is no arrival.
        const auto named = [](const ScreenDump& screen) { return CountIn(screen, 16, 16, 252, 40, 0xFFD94D, 40) > 15; };
        const auto arrived = WaitForScreen("arrived", named);
        if (!(arrived.has_value() && named(*arrived)))
            KeepPicture("not arrived");
        ASSERT_TRUE(arrived.has_value() && named(*arrived)) << "the player frame with the character's name\n" << Log();
        display.MoveMouse(kLeft + 512, kTop + 200);
        platform::SleepMs(500);
    }

    /// The mouse comes onto a point from the open view, as it would to rest on an item.
    void Hover(int x, int y)
    {
        display.MoveMouse(kLeft + 600, kTop + 200);
        platform::SleepMs(200);
        display.MoveMouse(kLeft + x, kTop + y);
        platform::SleepMs(100);
        display.MoveMouse(kLeft + x + 1, kTop + y + 1);
    }

    /// Clicks until the zone shows what the click does: a busy machine that draws few frames a second may lose a click
    /// that comes together with another. Each try waits long enough that a late answer is not taken for a lost click.
    [[nodiscard]] bool
    ClickUntilServer(int x, int y, int button,
                     const std::function<bool(const sample::ScriptedServer&, const ZoneScript&)>& done)
    {
        constexpr std::uint32_t kTryMs = 5000;
        for (int attempt = 0; attempt < 3; ++attempt) {
            display.Click(kLeft + x, kTop + y, button);
            const std::uint32_t clicked = platform::TickMs();
            while (platform::TickMs() - clicked < kTryMs && platform::IsProcessRunning(*process)) {
                bool seen = false;
                {
                    const std::lock_guard lock(serverLock);
                    seen = done(*server, *zone);
                }
                if (seen) {
                    // Off the button, whose lit frame would hide what it shows.
                    display.MoveMouse(kLeft + 512, kTop + 200);
                    return true;
                }
                platform::SleepMs(20);
            }
        }
        return false;
    }

    /// Says a word, until the zone has heard it: a line typed before the chat box has opened is lost.
    void SayUntilHeard(const std::string& word)
    {
        const auto heard = [&] {
            const std::lock_guard lock(serverLock);
            return std::ranges::count(zone->SaidLines(), word) > 0;
        };
        for (int attempt = 0; attempt < 3 && !heard(); ++attempt) {
            Say(word);
            WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                return std::ranges::count(zoneScript.SaidLines(), word) > 0;
            });
        }
        ASSERT_TRUE(heard()) << "the zone hears \"" << word << "\"";
    }

    /// The requests of an id that the client sent, in order.
    std::vector<ByteBuffer> Sent(int packetId)
    {
        const std::lock_guard lock(serverLock);
        std::vector<ByteBuffer> found;
        for (const sample::GamePacket& packet : server->GamePackets())
            if (packet.Id() == packetId)
                found.push_back(packet.bytes);
        return found;
    }

    /// What the server holds at a place of the player's bag.
    ItemFieldStruct BodyItem(std::size_t slot)
    {
        const std::lock_guard lock(serverLock);
        return zone->State().items.body[slot];
    }

    /// Keeps a screen in the folder that CORTHWYNE_PICTURES names, when it names one, as the display dumps it.
    void KeepPicture(const char* name)
    {
        if (const char* pictures = std::getenv("CORTHWYNE_PICTURES"))
            display.Dump(std::string(pictures) + "/" + name + ".xwd");
    }

    VirtualDisplay display;
    std::optional<sample::ScriptedServer> server;
    std::optional<ZoneScript> zone;
    /// The characters' first entry starts the newcomer's guide.
    bool showsGuide = false;
    /// Lines of the region's boot settings beyond the installation's own.
    std::string bootSettings;
    /// The country that the installation's region gives, and the features that its realm turns off.
    std::string country{sample::install::kCountry};
    std::string disabledTags{sample::install::kDisabledTags};
    /// The words that the program is started with.
    std::vector<std::string> commandLine{"NoCheckVersion"};
    std::mutex serverLock;
    std::thread serverThread;
    std::atomic<bool> stop = false;
    /// What the server's thread does as well on each of its rounds, under the lock; set before the launch.
    std::function<void()> alsoServe;
    /// Round the health bar over the wolf before the fight, how wide its fill was, and the bar's own top and bottom.
    Box wolfBar;
    int wolfBarWidth = 0;
    int wolfBarTop = 0;
    int wolfBarBottom = 0;
    /// How much of the target frame's bar the wolf filled when the fight began.
    int targetFull = 0;
};

} // namespace e2e
