#include "game/interface/ErrorList.h"
#include "engine/renderer/text/Fonts.h"
#include "game/shell/GameMain.h"
#include "platform/os/Clock.h"
#include "platform/os/FoldingLog.h"
#include "platform/window/Message.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/picture/Picture.h"
#include "support/scene/TestScene.h"
#include "util/TextLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include <sys/stat.h>

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::StartsWith;

TEST(TextLog, StampsPadTheirNumbersWithBlanks)
{
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 3;
    local.tm_isdst = -1;
    EXPECT_EQ(LogTimeStamp(std::mktime(&local)), "[ 9: 5: 3] ");
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 10;
    EXPECT_EQ(LogTimeStamp(std::mktime(&local)), "[23:59:10] ");
}

TEST(TextLog, WritesLinesOnlyWhileOpen)
{
    TempFolder folder;
    LogFilePrintf("before %d", 1);
    ASSERT_TRUE(OpenLogFile(folder.Path("LogList.txt")));
    LogFilePrintf("value %d of %s", 2, "%s%n");
    CloseLogFile();
    LogFilePrintf("after");
    const std::string text = folder.ReadText("LogList.txt");
    EXPECT_THAT(text, StartsWith("["));
    EXPECT_THAT(text, EndsWith("] value 2 of %s%n\r\n"));
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
}

TEST(TextLog, AFaultOfEveryFrameIsWrittenOnceWithItsCountAndTheFileStaysUnderItsLimit)
{
    platform::ManualClock clock;
    TempFolder folder;
    ASSERT_TRUE(OpenLogFile(folder.Path("LogList.txt")));
    for (int frame = 0; frame < 1000; ++frame) {
        LogFilePrintf("[lua] %s", "attempt to call a nil value");
        clock.AdvanceMs(16);
    }
    clock.AdvanceMs(platform::FoldingLog::kRepeatMs);
    LogFilePrintf("[lua] %s", "attempt to call a nil value");
    CloseLogFile();
    std::string text = folder.ReadText("LogList.txt");
    EXPECT_THAT(text, EndsWith("] [lua] attempt to call a nil value (repeated 1000 more times)\r\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;

    constexpr std::size_t kLimit = 2000;
    ASSERT_TRUE(OpenLogFile(folder.Path("LogList.txt"), kLimit));
    for (int spawn = 0; spawn < 1000; ++spawn)
        LogFilePrintf("tomb %d spawned", spawn);
    CloseLogFile();
    text = folder.ReadText("LogList.txt");
    EXPECT_LE(text.size(), kLimit);
    EXPECT_LE(folder.ReadText("LogList.txt.old").size(), kLimit);
    EXPECT_THAT(text, EndsWith("] tomb 999 spawned\r\n"));
    struct stat status {};
    ASSERT_EQ(::stat(folder.Path("LogList.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "only the player reads the log";
}

TEST(ErrorList, ListsNewestFirstOnlyWithDebugMessagesButAlwaysLogs)
{
    LogCapture output;
    CErrorList& list = CErrorList::Create();
    EXPECT_EQ(&CErrorList::Create(), &list);
    EXPECT_FALSE(list.IsVisible());
    EXPECT_FALSE(list.Print("quiet %s", "line"));
    EXPECT_TRUE(list.GetLines().empty());
    EXPECT_TRUE(output.Contains("quiet line"));

    list.SetDebugMessages(true);
    EXPECT_TRUE(list.Print("one"));
    list.Print("two");
    list.Print("%s", "three %d");
    ASSERT_EQ(list.GetLines().size(), 3u);
    EXPECT_THAT(list.GetLines()[0], EndsWith("] three %d"));
    EXPECT_THAT(list.GetLines()[2], EndsWith("] one"));
    EXPECT_EQ(list.GetLines()[2].size(), std::string("[ 0: 0: 0] one").size());

    const std::string longText(5000, 'x');
    list.Print("%s", longText);
    EXPECT_EQ(list.GetLines()[0].size(), 11u + 4095u);

    list.Show();
    list.MoveTo(0, 0);
    EXPECT_TRUE(list.IsVisible());
    list.Hide();
    EXPECT_FALSE(list.IsVisible());
    CErrorList::Destroy();
    EXPECT_EQ(CErrorList::GetInstance(), nullptr);
}

/// Pixels of the box near the colour.
int CountIn(const Picture& picture, const SkRect& box, platform::gfx::Color color, int tolerance = 6)
{
    int count = 0;
    const testing::Matcher<Pixel> near = IsNearRgb(color, tolerance);
    for (int y = int(box.top); y < int(box.bottom); ++y)
        for (int x = int(box.left); x < int(box.right); ++x)
            count += near.Matches(picture.At(x, y)) ? 1 : 0;
    return count;
}

int Rows(const Picture& picture, const SkRect& box, platform::gfx::Color color)
{
    int rows = 0;
    for (int y = int(box.top); y < int(box.bottom); ++y) {
        bool dark = false;
        for (int x = int(box.left) + 2; x < int(box.right) - 2 && !dark; ++x)
            dark = IsNearRgb(color, 60).Matches(picture.At(x, y));
        rows += dark ? 1 : 0;
    }
    return rows;
}

TEST(ErrorList, TakesItsSwitchFromTheGameMainObjectWhileThereIsOne)
{
    TempFolder folder;
    {
        // As the program keeps it. Its device's end takes the error list along.
        CGameMain game;
        g_pGameMain = &game;
        CErrorList& list = CErrorList::Create();
        list.SetDebugMessages(true);
        EXPECT_FALSE(list.IsDebugMessages()) << "the game's switch is off";
        EXPECT_FALSE(list.Print("dropped"));
        folder.Write("SkalDev.ini", "[Server]\nDebugMsg=1\n");
        game.LoadClientIni(folder.Path("SkalDev.ini"));
        EXPECT_TRUE(list.Print("kept"));
        ASSERT_EQ(list.GetLines().size(), 1u);
        EXPECT_THAT(list.GetLines()[0], EndsWith("] kept"));
    }
    CErrorList& own = CErrorList::Create();
    own.SetDebugMessages(true);
    EXPECT_TRUE(own.IsDebugMessages()) << "its own switch without a game main object";
    CErrorList::Destroy();
}

TEST(ErrorList, DrawsItsWindowOnlyWhileShownWithDebugMessages)
{
    TestScene scene(320, 240);
    SkFont_Initialize();
    CErrorList& list = CErrorList::Create();
    list.MoveTo(20, 10);
    list.Resize(280, 220);
    const auto draw = [&] { return scene.Render([&] { list.Render(); }); };
    const platform::gfx::Color empty = draw().At(160, 120).argb;

    list.Show();
    EXPECT_EQ(draw().At(160, 200).argb, empty) << "debug messages are off";
    list.SetDebugMessages(true);
    list.Print("first line");
    list.Print("second, and newer");
    const Picture picture = draw();
    picture.Save();

    const CErrorList::Layout layout = list.GetLayout();
    EXPECT_EQ(layout.frame.left, 20.0f);
    EXPECT_EQ(layout.frame.bottom, 230.0f);
    EXPECT_EQ(layout.treeView.right, layout.listView.left);
    EXPECT_EQ(layout.treeView.bottom, layout.listBox.top);
    EXPECT_EQ(layout.listBox.top, 30.0f + 100.0f) << "the lower half of what lies below the title";
    EXPECT_GT(CountIn(picture, layout.title, 0xFFFFFFFF, 60), 15) << "its title";
    EXPECT_GT(CountIn(picture, layout.closeBox, 0xFFC0392B), 100);
    for (const SkRect& view : {layout.treeView, layout.listView}) {
        const SkRect inside{view.left + 2, view.top + 2, view.right - 2, view.bottom - 2};
        EXPECT_EQ(CountIn(picture, inside, 0xFFFFFFFF), int(inside.Width() * inside.Height())) << "empty";
    }
    // Two lines of black letters at the top of the list, and white below them.
    const int lineRows = Rows(picture, layout.listBox, 0xFF000000);
    EXPECT_GT(lineRows, 12);
    EXPECT_LT(lineRows, 2 * 20);
    const SkRect below{layout.listBox.left + 2, layout.listBox.top + 50, layout.listBox.right - 2,
                       layout.listBox.bottom - 2};
    EXPECT_EQ(CountIn(picture, below, 0xFFFFFFFF), int(below.Width() * below.Height()));

    // A line as long as the list keeps to it.
    list.Print("%s", std::string(400, 'W'));
    const Picture full = draw();
    EXPECT_THAT(full.At(310, int(layout.listBox.top) + 8), IsNearRgb(empty, 6)) << "nothing beyond the window";

    list.Hide();
    EXPECT_EQ(draw().At(160, 200).argb, empty);
    CErrorList::Destroy();
    SkFont_Shutdown();
}

TEST(ErrorList, TheMouseMovesItByItsTitleAndItsCloseBoxHidesIt)
{
    using platform::MessageId;
    using platform::PackPoint;
    CErrorList& list = CErrorList::Create();
    list.MoveTo(100, 100);
    list.Resize(200, 150);
    const auto send = [&](MessageId id, int x, int y) { return list.HandleMessage(id, 0, PackPoint({x, y})); };
    list.Show();
    EXPECT_FALSE(send(MessageId::LeftButtonDown, 150, 110)) << "not drawn without debug messages";

    list.SetDebugMessages(true);
    EXPECT_FALSE(send(MessageId::LeftButtonDown, 50, 50)) << "outside the window";
    EXPECT_TRUE(send(MessageId::RightButtonDown, 150, 200)) << "inside it";
    EXPECT_TRUE(send(MessageId::LeftButtonDown, 150, 110));
    EXPECT_TRUE(send(MessageId::MouseMove, 20, 15));
    EXPECT_TRUE(send(MessageId::LeftButtonUp, 20, 15));
    EXPECT_EQ(list.GetX(), -30);
    EXPECT_EQ(list.GetY(), 5);
    EXPECT_EQ(list.GetWidth(), 200) << "moving keeps the size";
    EXPECT_FALSE(send(MessageId::MouseMove, 400, 400));

    const SkRect close = list.GetLayout().closeBox;
    EXPECT_TRUE(send(MessageId::LeftButtonDown, int(close.left) + 2, int(close.top) + 2));
    EXPECT_FALSE(list.IsVisible());
    EXPECT_FALSE(send(MessageId::LeftButtonDown, 0, 10)) << "hidden";
    list.Show();
    list.MoveTo(0, 0);
    EXPECT_TRUE(list.IsDrawn());
    CErrorList::Destroy();
}

} // namespace
