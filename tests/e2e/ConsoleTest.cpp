#include "PlayThrough.h"

#include "sample/interface/SampleUi.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using namespace e2e;

// Where the sample's world interface lays out the game menu and the console, in the window. The menu's buttons stand
// 38 apart from 46 below its top, its Console button seventh; the console's eleven output lines 16 apart from 78 below
// its top.
constexpr int kMenuTop = 384 - 328 / 2;
constexpr int kMenuConsoleY = kMenuTop + 274 + 15;
constexpr int kConsoleLeft = 512 - 520 / 2;
constexpr int kConsoleTop = 384 - 60 - 300 / 2;
constexpr int kInputX = kConsoleLeft + 16 + 120;
constexpr int kInputY = kConsoleTop + 40 + 12;
constexpr int kButtonsY = kConsoleTop + 300 - 12 - 13;
constexpr int kLookX = kConsoleLeft + 140 + 55;
constexpr int kCloseX = kConsoleLeft + 520 - 16 - 55;
constexpr std::uint32_t kTitleColor = 0xFFD94D;
constexpr std::uint32_t kTypedColor = 0xFFFFFF;
constexpr std::uint32_t kErrorColor = 0xFF5A4A;
constexpr std::uint32_t kAnswerColor = 0x8CC8FF;
// The console's Packet lines button at its top left, and the pane of packet lines under the console.
constexpr int kLinesX = kConsoleLeft + 16 + 55;
constexpr int kLinesY = kConsoleTop + 8 + 11;
constexpr int kPaneTop = kConsoleTop + 300 + 4;
constexpr int kPaneBottom = kPaneTop + 110;
/// The colour of the client's lines of the first kind, which the chat rooms' answers write.
constexpr std::uint32_t kFirstKindColor = 0xFF1010;
constexpr std::uint32_t kPanelColor = sample::interface::ui_colors::kPanel & 0xFFFFFF;

/// The pixels of a colour in an output line of the console, counted from 1.
int LineColor(const ScreenDump& screen, int line, std::uint32_t color)
{
    const int top = kConsoleTop + 78 + (line - 1) * 16;
    return CountIn(screen, kConsoleLeft + 12, top - 2, kConsoleLeft + 508, top + 14, color, 40);
}

int ConsoleTitle(const ScreenDump& screen)
{
    return CountIn(screen, kConsoleLeft + 200, kConsoleTop + 6, kConsoleLeft + 320, kConsoleTop + 32, kTitleColor, 40);
}

class ConsolePlay : public PlayThrough {
protected:
    /// Escape opens the game menu, whose Console button opens the console.
    void OpenTheConsole(const char* name)
    {
        const auto menu = [](const ScreenDump& screen) {
            return ColorAround(screen, 512, kMenuConsoleY, 0x3A5680) > 200;
        };
        WaitedScreen shown;
        // A first Escape may close a window that the world opened with the player's arrival.
        for (int tries = 0; tries < 4 && !(shown.has_value() && menu(*shown)); ++tries) {
            ASSERT_TRUE(display.Key("Escape"));
            shown = WaitForScreen("game menu", menu, kStepMs / 4);
        }
        ASSERT_TRUE(shown.has_value() && menu(*shown)) << "the game menu" << Log();
        const auto console = ClickUntilShown(512, kMenuConsoleY, name,
                                             [](const ScreenDump& screen) { return ConsoleTitle(screen) > 40; });
        ASSERT_TRUE(console) << "the console" << Log();
    }

    /// Empties the console's box of a text typed into it.
    void ClearTheBox(const std::string& typed)
    {
        ClickAt(kInputX, kInputY);
        for (std::size_t key = 0; key < typed.size(); ++key)
            ASSERT_TRUE(display.Key("BackSpace"));
    }

    /// Types a line into the console's box, which has the keys while the console is open, and runs it with Return.
    void RunLine(const std::string& line)
    {
        ClickAt(kInputX, kInputY);
        ASSERT_TRUE(display.Type(line));
        platform::SleepMs(200);
        ASSERT_TRUE(display.Key("Return"));
    }
};

TEST_F(ConsolePlay, TheConsoleRunsALineAndShowsScriptErrorsAndWhatANameHolds)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));

    ASSERT_NO_FATAL_FAILURE(OpenTheConsole("console"));

    // A line that runs: the zone hears the roll that it asks for, and the console shows the line in white.
    const std::size_t rolls = CountOf(921);
    ASSERT_NO_FATAL_FAILURE(RunLine("Roll(100)"));
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer& heard, const ZoneScript&) {
        return static_cast<std::size_t>(
                   std::ranges::count_if(heard.GamePackets(), [](const auto& p) { return p.Id() == 921; })) > rolls;
    })) << "the line ran"
        << Log();
    const auto ran =
        WaitForScreen("console-ran", [](const ScreenDump& screen) { return LineColor(screen, 1, kTypedColor) > 40; });
    ASSERT_TRUE(ran.has_value() && LineColor(*ran, 1, kTypedColor) > 40) << "the line shows" << Log();

    // A line that does not compile: its error comes back in red below it.
    ASSERT_NO_FATAL_FAILURE(RunLine("Roll("));
    const auto failed = WaitForScreen("console-error", [](const ScreenDump& screen) {
        return LineColor(screen, 2, kTypedColor) > 20 && LineColor(screen, 3, kErrorColor) > 40;
    });
    KeepPicture("console-error");
    ASSERT_TRUE(failed.has_value() && LineColor(*failed, 3, kErrorColor) > 40) << "the error shows in red" << Log();

    // Look says what a name holds: a widget and whether it shows; a name that holds nothing is an error.
    ClickAt(kInputX, kInputY);
    ASSERT_TRUE(display.Type("GameMenuFrame"));
    ClickAt(kLookX, kButtonsY);
    const auto looked =
        WaitForScreen("console-look", [](const ScreenDump& screen) { return LineColor(screen, 4, kAnswerColor) > 40; });
    ASSERT_TRUE(looked.has_value() && LineColor(*looked, 4, kAnswerColor) > 40) << "the widget's answer" << Log();
    ASSERT_NO_FATAL_FAILURE(ClearTheBox("GameMenuFrame"));
    ASSERT_TRUE(display.Type("NoSuchName"));
    ClickAt(kLookX, kButtonsY);
    const auto missing = WaitForScreen("console-missing",
                                       [](const ScreenDump& screen) { return LineColor(screen, 5, kErrorColor) > 40; });
    KeepPicture("console-missing");
    ASSERT_TRUE(missing.has_value() && LineColor(*missing, 5, kErrorColor) > 40) << "the missing name's error" << Log();

    // More lines than the console holds: the newest show, the last at the bottom.
    ASSERT_NO_FATAL_FAILURE(ClearTheBox("NoSuchName"));
    ASSERT_NO_FATAL_FAILURE(RunLine("for i = 1, 20 do err_output('Line ' .. i) end"));
    const auto full = [](const ScreenDump& screen) {
        for (int line = 1; line <= 11; ++line)
            if (LineColor(screen, line, kErrorColor) < 15)
                return false;
        return true;
    };
    const auto scrolled = WaitForScreen("console-scrolled", full);
    KeepPicture("console-scrolled");
    ASSERT_TRUE(scrolled.has_value() && full(*scrolled)) << "eleven red lines, the newest at the bottom" << Log();

    // The window made larger and back: the console says how large the screen is now, in its last line.
    const std::string window = display.WindowOf(*process, folder.Path("windows.txt"));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(display.ResizeWindow(window, 1152, 864));
    ASSERT_TRUE(WaitForLog("The device is now 1152 x 864.")) << Log();
    ASSERT_TRUE(display.ResizeWindow(window, 1024, 768));
    ASSERT_TRUE(WaitForLog("The device is now 1024 x 768.")) << Log();
    const auto resized = WaitForScreen("console-resized", [](const ScreenDump& screen) {
        return LineColor(screen, 11, kAnswerColor) > 40 && LineColor(screen, 10, kAnswerColor) > 40;
    });
    ASSERT_TRUE(resized.has_value() && LineColor(*resized, 11, kAnswerColor) > 40) << "the screen's size" << Log();

    // Close closes it.
    ClickAt(kCloseX, kButtonsY);
    const auto closed =
        WaitForScreen("console-closed", [](const ScreenDump& screen) { return ConsoleTitle(screen) == 0; });
    ASSERT_TRUE(closed.has_value() && ConsoleTitle(*closed) == 0) << "Close closes the console";

    // The lines run are kept when the player leaves the world, and the console says so when it opens again; Escape
    // closes it.
    ASSERT_NO_FATAL_FAILURE(CampToTheCharacterScreen());
    // They went into the player's saved variables as a Lua table, a line each, each line ending in a carriage return
    // and a line feed; Look added none.
    const std::string saved = folder.ReadText(std::string(sample::install::kUserFolder) + "/" +
                                              std::string(sample::install::kSaveFolderName) + "/SaveVariables.lua");
    EXPECT_NE(saved.find("DevConsole_History = {\r\n"
                         "\t[1] = \"Roll(100)\",\r\n"
                         "\t[2] = \"Roll(\",\r\n"
                         "\t[3] = \"for i = 1, 20 do err_output('Line ' .. i) end\",\r\n"
                         "}\r\n"),
              std::string::npos)
        << saved;
    ASSERT_NO_FATAL_FAILURE(OpenTheConsole("console-again"));
    const auto kept = WaitForScreen("console-kept", [](const ScreenDump& screen) {
        return LineColor(screen, 1, kAnswerColor) > 40 && LineColor(screen, 2, kTypedColor) < 10;
    });
    KeepPicture("console-kept");
    ASSERT_TRUE(kept.has_value() && LineColor(*kept, 1, kAnswerColor) > 40) << "the kept lines" << Log();
    ASSERT_TRUE(display.Key("Escape"));
    const auto escaped =
        WaitForScreen("console-escaped", [](const ScreenDump& screen) { return ConsoleTitle(screen) == 0; });
    EXPECT_TRUE(escaped.has_value() && ConsoleTitle(*escaped) == 0) << "Escape closes the console";
}

int PaneColor(const ScreenDump& screen, std::uint32_t color, int tolerance)
{
    return CountIn(screen, kConsoleLeft + 4, kPaneTop + 4, kConsoleLeft + 516, kPaneBottom - 4, color, tolerance);
}

TEST_F(ConsolePlay, ThePacketLinesPaneShowsWhatTheClientMakesOfTheChatRoomsAnswers)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.social = true;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    ASSERT_NO_FATAL_FAILURE(OpenTheConsole("console"));
    const auto before = Screen("no pane");
    ASSERT_TRUE(before);

    // Packet lines opens the pane under the console; a room joined from the console's line brings the client's line
    // about it, in the red of its kind.
    const auto pane = ClickUntilShown(kLinesX, kLinesY, "pane", [&before](const ScreenDump& screen) {
        return PaneColor(screen, kFirstKindColor, 40) == 0 &&
               std::abs(PaneColor(screen, kPanelColor, 12) - PaneColor(*before, kPanelColor, 12)) > 2000;
    });
    ASSERT_TRUE(pane) << "the pane" << Log();
    const std::size_t joins = CountOf(112);
    ASSERT_NO_FATAL_FAILURE(RunLine("JoinChatRoom('Lakeside', 'fish')"));
    ASSERT_TRUE(WaitForServer([joins](const sample::ScriptedServer& seen, const ZoneScript&) {
        return std::ranges::count_if(seen.GamePackets(), [](const auto& packet) { return packet.Id() == 112; }) >
               static_cast<std::ptrdiff_t>(joins);
    })) << Log();
    {
        const std::lock_guard lock(serverLock);
        const auto join =
            std::ranges::find_if(server->GamePackets(), [](const auto& packet) { return packet.Id() == 112; });
        ASSERT_NE(join, server->GamePackets().end());
        EXPECT_EQ(NameAt(join->bytes, 4), "Lakeside");
        EXPECT_EQ(NameAt(join->bytes, 68), "fish");
    }
    const auto line = WaitForScreen(
        "packet line", [](const ScreenDump& screen) { return PaneColor(screen, kFirstKindColor, 40) > 40; });
    KeepPicture("packet line");
    ASSERT_TRUE(line.has_value() && PaneColor(*line, kFirstKindColor, 40) > 40) << "the join's line in red" << Log();

    // The pane closes with the console.
    ClickAt(kCloseX, kButtonsY);
    const auto paneGone = [&before](const ScreenDump& screen) {
        return ConsoleTitle(screen) == 0 &&
               std::abs(PaneColor(screen, kPanelColor, 12) - PaneColor(*before, kPanelColor, 12)) < 2000;
    };
    const auto closed = WaitForScreen("console closed", paneGone);
    EXPECT_TRUE(closed.has_value() && paneGone(*closed)) << "the pane went with the console";
}

} // namespace
