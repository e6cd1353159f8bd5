#include "game/interface/ErrorList.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "util/TextLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>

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

} // namespace
