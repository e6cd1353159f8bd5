#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/os/Clock.h"
#include "platform/os/Process.h"
#include "support/TempFolder.h"
#include "support/pipe/PipeServer.h"
#include "ui/web/WebBrowser.h"
#include "ui/web/WebBrowserNetProc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <sstream>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// A browser that writes down what the renderer tells it.
class RecordingBrowser : public ISkWebBrowser {
public:
    void OnTitleChanged(std::int32_t view, std::u16string_view title) override
    {
        seen.push_back("title " + std::to_string(view) + " " + std::string(title.begin(), title.end()));
    }
    void OnTextureChanged(ByteView pixels, std::int32_t width, std::int32_t height, bool) override
    {
        seen.push_back("texture " + std::to_string(width) + "x" + std::to_string(height));
        firstPixel.assign(pixels.begin(), pixels.begin() + 4);
    }
    void OnDisconnect() override { seen.push_back("disconnect"); }
    void OnCursorChanged(std::int32_t status) override { seen.push_back("cursor " + std::to_string(status)); }
    void OnItemList(const web::ItemList& list) override
    {
        seen.push_back("items " + std::to_string(list.view) + " " + std::to_string(list.items.size()));
    }
    void OnHoverItem(const web::HoverItem& hover) override
    {
        seen.push_back("hover " + std::to_string(hover.view) + " " + std::to_string(hover.value.integer));
    }
    void OnPing() override
    {
        ISkWebBrowser::OnPing();
        ++pings;
    }

    bool PumpUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 5000 && !done(); ++i) {
            Update();
            platform::SleepMs(1);
        }
        return done();
    }

    std::vector<std::string> seen;
    ByteBuffer firstPixel;
    int pings = 0;
};

/// A folder that holds the renderer where the client looks for it, and is the current folder while it lives.
class RendererFolder {
public:
    explicit RendererFolder(bool withProgram = true) : m_previous(platform::CurrentFolder())
    {
        if (withProgram) {
            platform::CreateFolders(m_folder.Path("thirdparty"));
            EXPECT_EQ(symlink(FAKE_RENDERER, m_folder.Path("thirdparty/wbp.exe").c_str()), 0);
        }
        platform::SetCurrentFolder(m_folder.Path());
        setenv("CORTHWYNE_RENDERER_LOG", m_folder.Path("received.txt").c_str(), 1);
    }
    ~RendererFolder()
    {
        platform::SetCurrentFolder(m_previous);
        unsetenv("CORTHWYNE_RENDERER_LOG");
    }

    /// The messages that the renderer got, as hexadecimal lines.
    std::vector<std::string> Received() const
    {
        std::vector<std::string> lines;
        std::istringstream text(m_folder.ReadText("received.txt"));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

private:
    TempFolder m_folder;
    std::string m_previous;
};

TEST(WebHost, StartsTheRendererAndTalksToItOverThePipe)
{
    RendererFolder folder;
    RecordingBrowser browser;
    browser.SetPageSize(4, 2);
    ASSERT_TRUE(browser.Init(ISkWebBrowser::kInitStart | ISkWebBrowser::kInitWaitForPing));
    EXPECT_GE(browser.pings, 1);
    std::ostringstream name;
    name << "ZANT_WEBBROWSER_PIPE_" << getpid() << "_" << std::hex << reinterpret_cast<std::uintptr_t>(&browser)
         << "_1";
    EXPECT_EQ(browser.GetPipeName(), name.str()) << "the process in decimal, the browser and the start in hexadecimal";
    browser.LoadURL("about:blank");
    ASSERT_TRUE(browser.PumpUntil([&] { return browser.seen.size() >= 2; }));
    EXPECT_THAT(browser.seen, ElementsAre("title 1 about:blank", "texture 4x2"));
    EXPECT_THAT(browser.firstPixel, ElementsAre(0xFF, 0x20, 0x00, 0xFF));
    EXPECT_EQ(browser.GetCurrentURL(), "about:blank");
    browser.ResetPage();
    ASSERT_TRUE(browser.PumpUntil([&] { return folder.Received().size() >= 5; }));
    EXPECT_THAT(folder.Received(), testing::Contains("030000000061626f75743a626c616e6b00000000"));
    EXPECT_THAT(folder.Received(), testing::Contains("05000000")) << "the picture was acknowledged";
    EXPECT_THAT(folder.Received(), testing::Contains("0c0000000000000000000000"));

    // A second start ends the first renderer and takes a new pipe.
    ASSERT_TRUE(browser.Init(ISkWebBrowser::kInitStart | ISkWebBrowser::kInitWaitForPing));
    EXPECT_THAT(browser.GetPipeName(), testing::EndsWith("_2"));
    browser.Close();
    EXPECT_FALSE(browser.HasProcessor());
}

TEST(WebHost, ALooseRendererInTheWorkingFolderIsNotStarted)
{
    RendererFolder folder(false);
    if (!ISkWebBrowser::FindRendererProgram().empty())
        GTEST_SKIP() << "a renderer lies beside the test program";
    ASSERT_EQ(symlink(FAKE_RENDERER, (platform::CurrentFolder() + "/wbp.exe").c_str()), 0);
    EXPECT_EQ(ISkWebBrowser::FindRendererProgram(), "");
    RecordingBrowser browser;
    EXPECT_FALSE(browser.Init(ISkWebBrowser::kInitStart));
}

TEST(WebHost, WithoutTheProgramNothingIsSentAndTheKeepAliveReportsOncePerPeriod)
{
    RendererFolder folder(false);
    if (!ISkWebBrowser::FindRendererProgram().empty())
        GTEST_SKIP() << "a renderer lies beside the test program";
    platform::ManualClock clock;
    RecordingBrowser browser;
    EXPECT_FALSE(browser.Init(ISkWebBrowser::kInitStart));
    EXPECT_FALSE(browser.HasProcessor());
    browser.LoadURL("https://example.test/");
    EXPECT_EQ(browser.GetCurrentURL(), "https://example.test/");
    browser.Update();
    clock.AdvanceMs(ISkWebBrowser::kKeepAlivePeriodMs);
    browser.Update();
    EXPECT_TRUE(browser.seen.empty()) << "not before a whole period has passed";
    clock.AdvanceMs(1);
    for (int frame = 0; frame < 10; ++frame)
        browser.Update();
    EXPECT_THAT(browser.seen, ElementsAre("disconnect"));
    clock.AdvanceMs(ISkWebBrowser::kKeepAlivePeriodMs + 1);
    browser.Update();
    EXPECT_THAT(browser.seen, ElementsAre("disconnect", "disconnect"));
    EXPECT_TRUE(browser.Init(0)) << "without a start there is nothing to fail";
}

TEST(WebHost, MessagesWithoutAHandlerOrTooShortAreIgnored)
{
    const std::string name = PipeServer::UniqueName();
    PipeServer server(name);
    RecordingBrowser browser;
    CSkWebBrowserNetProc processor;
    ASSERT_TRUE(processor.Connect(name));
    processor.SetListener(&browser);
    processor.Pump();
    ASSERT_TRUE(server.Accept());
    server.Send(std::string("\x11\0\0\0\x01\0\0\0", 8));
    server.Send(std::string("\x17\0\0\0", 4));
    server.Send(std::string("\x04\0\0", 3));
    server.Send(std::string("\x05\0\0\0\x01\0\0\0\x01\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0\1\2\3", 27));
    server.Send(std::string("\x04\0\0\0", 4));
    server.Send(std::string("\x01\0\0\0\x02\0", 6));
    server.Send(std::string("\x04\0\0\0\0\0\0\0", 8));
    // An item list without items, then one cut before its count; a hover of an integer, then one cut in its blocks.
    std::string list("\x14\0\0\0\x02\0\0\0", 8);
    list.resize(52, '\0');
    server.Send(list);
    server.Send(list.substr(0, 48));
    const std::string hover("\x16\0\0\0\x03\0\0\0\0\0\0\0\0\0\0\0\x0c\0\0\0"
                            "\x02\0\0\0\x04\0\0\0\x07\0\0\0",
                            32);
    server.Send(hover);
    server.Send(hover.substr(0, 28));
    server.Send(std::string("\x0a\0\0\0", 4));
    for (int i = 0; i < 5000 && browser.pings == 0; ++i) {
        processor.Pump();
        platform::SleepMs(1);
    }
    EXPECT_EQ(browser.pings, 1);
    EXPECT_THAT(browser.seen, ElementsAre("cursor 0", "items 2 0", "hover 3 7"))
        << "a short texture, cursor, title, item list and hover are dropped";
    processor.Pump();
    EXPECT_FALSE(server.HasMessage()) << "no acknowledgement for a dropped picture";
}

TEST(WebHost, ARendererThatCrashesIsADisconnectAtOnceAndTheNextStartTakesANewPipe)
{
    RendererFolder folder;
    RecordingBrowser browser;
    browser.SetPageSize(4, 2);
    ASSERT_TRUE(browser.Init(ISkWebBrowser::kInitStart | ISkWebBrowser::kInitWaitForPing));
    browser.LoadURL("about:crash");
    ASSERT_TRUE(browser.PumpUntil([&] { return !browser.seen.empty(); })) << "long before a keep-alive period";
    EXPECT_THAT(browser.seen, ElementsAre("disconnect"));
    EXPECT_FALSE(browser.HasProcessor());
    for (int frame = 0; frame < 20; ++frame)
        browser.Update();
    EXPECT_THAT(browser.seen, ElementsAre("disconnect")) << "told once";

    ASSERT_TRUE(browser.Init(ISkWebBrowser::kInitStart | ISkWebBrowser::kInitWaitForPing));
    EXPECT_THAT(browser.GetPipeName(), testing::EndsWith("_2"));
    browser.LoadURL("about:blank");
    ASSERT_TRUE(browser.PumpUntil([&] { return browser.seen.size() >= 3; }));
    EXPECT_THAT(browser.seen, ElementsAre("disconnect", "title 1 about:blank", "texture 4x2"));
}

TEST(WebHost, ARendererThatHangsIsEndedAfterAKeepAlivePeriodWithoutItsPing)
{
    RendererFolder folder;
    RecordingBrowser browser;
    browser.SetPageSize(4, 2);
    ASSERT_TRUE(browser.Init(ISkWebBrowser::kInitStart | ISkWebBrowser::kInitWaitForPing));
    browser.LoadURL("about:hang");
    ASSERT_TRUE(browser.PumpUntil([&] { return folder.Received().size() >= 2; }));
    platform::ManualClock clock;
    clock.AdvanceMs(ISkWebBrowser::kKeepAlivePeriodMs + 1);
    browser.Update();
    EXPECT_TRUE(browser.seen.empty()) << "the first ping was there: it is answered";
    EXPECT_TRUE(browser.HasProcessor());
    clock.AdvanceMs(ISkWebBrowser::kKeepAlivePeriodMs + 1);
    browser.Update();
    EXPECT_THAT(browser.seen, ElementsAre("disconnect"));
    EXPECT_FALSE(browser.HasProcessor()) << "the hung renderer is ended, so that a new start replaces it";
}

TEST(WebHost, OnlyWebAddressesLeaveTheClient)
{
    std::vector<std::string> opened;
    SkOpenUrlHandler previous = SetOpenUrlHandler([&](std::string_view url) {
        opened.emplace_back(url);
        return true;
    });
    EXPECT_TRUE(OpenUrlOutside("https://example.test/page"));
    EXPECT_TRUE(OpenUrlOutside("HTTP://example.test/"));
    EXPECT_FALSE(OpenUrlOutside("file:///etc/passwd"));
    EXPECT_FALSE(OpenUrlOutside("javascript:alert(1)"));
    EXPECT_FALSE(OpenUrlOutside("--help"));
    EXPECT_FALSE(OpenUrlOutside("https://a\nb"));
    EXPECT_THAT(opened, ElementsAre("https://example.test/page", "HTTP://example.test/"));
    SetOpenUrlHandler(std::move(previous));
}

} // namespace
