#include "net/http/MyHttpFile.h"

#include "engine/core/ByteReader.h"
#include "platform/os/Clock.h"
#include "support/TempFolder.h"
#include "support/sockets/PlainPeer.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <future>

#include <sys/stat.h>
#include <unistd.h>

using State = MyHttpFile::State;
using testing::HasSubstr;
using testing::Not;
using testing::SizeIs;

/// The test plays the web server, and every turn that it waits is a quarter of a second for the download.
class HttpFileTest : public testing::Test {
protected:
    HttpFileTest()
    {
        setenv("no_proxy", "*", 1);
        HttpGlobalInit();
        Aim(download);
    }

    ~HttpFileTest() override
    {
        download.Reset();
        HttpGlobalCleanup();
    }

    void Aim(MyHttpFile& file) const
    {
        file.SetUrl("http://127.0.0.1/patch");
        file.SetPort(server.Address().port);
    }

    static std::string ReadRequest(PlainPeer& peer)
    {
        std::string request;
        while (!request.ends_with("\r\n\r\n"))
            request += AsText(peer.Read(1));
        return request;
    }

    /// Answers the next request, closes its connection and hands it back.
    std::string Serve(std::string_view response)
    {
        PlainPeer peer = server.Accept(turn);
        const std::string request = ReadRequest(peer);
        peer.Write(AsBytes(response));
        return request;
    }

    static std::string Response(std::string_view status, int length, std::string_view body,
                                std::string_view headers = "")
    {
        return "HTTP/1.1 " + std::string(status) +
               "\r\nConnection: close\r\nContent-Length: " + std::to_string(length) + "\r\n" + std::string(headers) +
               "\r\n" + std::string(body);
    }

    State AwaitEnd(const MyHttpFile& file)
    {
        TakeTurnsUntil(turn, [&] { return !file.IsRunning(); });
        return file.GetState();
    }

    platform::ManualClock clock;
    const Turn turn = [this] {
        clock.AdvanceMs(250);
        platform::SleepMs(1);
    };
    TempFolder folder;
    PlainListener server;
    MyHttpFile download;
};

TEST_F(HttpFileTest, ResumesWhereTheFileEnds)
{
    folder.Write("notice.tmp", "what an earlier download left");
    ASSERT_TRUE(download.Start(folder.Path(), "notice.txt", "notice.tmp"));
    EXPECT_FALSE(download.Start(folder.Path(), "other.txt", "other.tmp"));

    EXPECT_THAT(Serve(Response("200 OK", 10, "0123")),
                testing::AllOf(testing::StartsWith("GET /patch/notice.txt "), Not(HasSubstr("Range"))));
    EXPECT_THAT(Serve(Response("503 Busy", 4, "busy")), HasSubstr("Range: bytes=4-"));
    EXPECT_THAT(Serve(Response("206 Partial Content", 6, "456789", "Content-Range: bytes 4-9/10\r\n")),
                HasSubstr("Range: bytes=4-"));

    EXPECT_EQ(AwaitEnd(download), State::Finished);
    EXPECT_EQ(folder.ReadText("notice.tmp"), "0123456789");
    EXPECT_EQ(download.GetTotalSize(), 10);
    EXPECT_THAT(download.GetErrors(), SizeIs(2));
}

TEST_F(HttpFileTest, StartsOverWhenTheServerCannotResume)
{
    download.Start(folder.Path(), "a", "a");
    Serve(Response("200 OK", 6, "abc"));
    Serve(Response("200 OK", 6, "abcdef"));
    EXPECT_THAT(Serve(Response("200 OK", 6, "abcdef")), Not(HasSubstr("Range")));
    EXPECT_EQ(AwaitEnd(download), State::Finished);
    EXPECT_EQ(folder.ReadText("a"), "abcdef");
}

TEST_F(HttpFileTest, AnErrorPageIsNotTheFile)
{
    auto result = std::async([&] { return download.DownloadWithRetries(folder.Path(), "a", "a", 2); });
    Serve(Response("404 Not Found", 7, "missing"));
    Serve(Response("404 Not Found", 7, "missing"));
    EXPECT_FALSE(result.get());
    EXPECT_EQ(download.GetState(), State::Failed);
    EXPECT_EQ(folder.ReadText("a"), "");
}

TEST_F(HttpFileTest, AServerThatSendsNothingIsNotAskedAgain)
{
    auto result = std::async([&] { return download.DownloadWithRetries(folder.Path(), "a", "a", 5); });
    Serve("");
    EXPECT_FALSE(result.get());
    EXPECT_TRUE(download.GotNothing());

    result = std::async([&] { return download.DownloadWithRetries(folder.Path(), "a", "a", 5); });
    Serve(Response("302 Found", 0, "", "Location: /moved\r\n"));
    EXPECT_THAT(Serve(Response("200 OK", 2, "ok")), testing::StartsWith("GET /moved "));
    EXPECT_TRUE(result.get());
}

TEST_F(HttpFileTest, GivesUpAfterElevenTransfersAndReadsNoLocalFiles)
{
    folder.Write("private", "private");
    download.SetUrl("file://" + folder.Path());
    download.Start(folder.Path(), "private", "copy");
    EXPECT_EQ(AwaitEnd(download), State::Failed);
    EXPECT_THAT(download.GetErrors(), SizeIs(11));
    EXPECT_EQ(folder.ReadText("copy"), "");

    EXPECT_FALSE(download.DownloadAndWait(folder.Path("no/folder"), "a", "a"));
}

TEST_F(HttpFileTest, OneDownloadCanBeCancelledBesideAnother)
{
    download.Start(folder.Path(), "stalled", "stalled");
    PlainPeer stalled = server.Accept(turn);
    ReadRequest(stalled);
    stalled.Write(AsBytes(Response("200 OK", 100, "abc")));
    TakeTurnsUntil(turn, [&] { return download.GetDownloadedSize() == 3; });

    MyHttpFile other;
    Aim(other);
    other.Start(folder.Path(), "b", "b");
    EXPECT_THAT(Serve(Response("200 OK", 2, "ok")), Not(HasSubstr("Range")));
    EXPECT_EQ(AwaitEnd(other), State::Finished);
    EXPECT_EQ(folder.ReadText("b"), "ok");

    download.Reset();
    EXPECT_FALSE(download.IsRunning());
    EXPECT_EQ(download.GetState(), State::Idle);
}

TEST_F(HttpFileTest, AFilePastItsSizeFailsAtOnceAndLeavesNothing)
{
    download.SetLimits(8, 0);
    struct Case {
        const char* what;
        std::string response;
    };
    const Case cases[] = {
        {"announced", Response("200 OK", 64, std::string(64, 'a'))},
        {"unannounced", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(64, 'b')},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const std::size_t errors = download.GetErrors().size();
        download.Start(folder.Path(), "board.txt", "board.tmp");
        Serve(test.response);
        EXPECT_EQ(AwaitEnd(download), State::Failed);
        EXPECT_THAT(download.GetErrors(), SizeIs(errors + 1)) << "a file past its size is not asked for again";
        EXPECT_EQ(folder.ReadText("board.tmp"), "");
        download.Reset();
        Aim(download);
    }

    download.Start(folder.Path(), "board.txt", "board.tmp");
    Serve(Response("200 OK", 8, "12345678"));
    EXPECT_EQ(AwaitEnd(download), State::Finished);
    EXPECT_EQ(folder.ReadText("board.tmp"), "12345678");
}

TEST_F(HttpFileTest, AServerThatTricklesIsNotWaitedForPastTheTimeLimit)
{
    download.SetLimits(0, 5000);
    const std::uint32_t startMs = platform::TickMs();
    download.Start(folder.Path(), "board.txt", "board.tmp");
    PlainPeer trickle = server.Accept(turn);
    ReadRequest(trickle);
    trickle.Write(AsBytes(Response("200 OK", 1000, "a")));
    try {
        // A byte every quarter of a second keeps any stall timer quiet.
        for (int sent = 2; download.IsRunning() && sent < 100; ++sent) {
            turn();
            trickle.Write(AsBytes("b"));
            TakeTurnsUntil([] { platform::SleepMs(1); },
                           [&] { return !download.IsRunning() || download.GetDownloadedSize() >= sent; });
        }
    } catch (const std::exception&) {
        // The client hung up in the middle of a write.
    }
    EXPECT_EQ(AwaitEnd(download), State::Failed);
    const std::uint32_t elapsedMs = platform::TickMs() - startMs;
    EXPECT_GE(elapsedMs, 5000u);
    // The clock moves a quarter of a second a turn while the download's thread looks at it between turns, which a
    // slow build lets pass a few times over; a hundred bytes at a turn each would have taken 25 s.
    EXPECT_LE(elapsedMs, 10000u);
    EXPECT_EQ(folder.ReadText("board.tmp"), "");
}

TEST_F(HttpFileTest, ALinkInTheLocalFilesPlaceIsNotWrittenThrough)
{
    folder.Write("players-file", "precious");
    ::chmod(folder.Path("players-file").c_str(), 0400);
    ASSERT_EQ(::symlink(folder.Path("players-file").c_str(), folder.Path("board.tmp").c_str()), 0);
    EXPECT_FALSE(download.DownloadAndWait(folder.Path(), "board.txt", "board.tmp"));
    EXPECT_EQ(download.GetState(), State::Failed);
    EXPECT_EQ(folder.ReadText("players-file"), "precious");
    struct stat status {};
    ASSERT_EQ(::stat(folder.Path("players-file").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0400u) << "nor is its target made writable";
}

TEST_F(HttpFileTest, ARedirectIsFollowedButNeverFromHttpsToHttp)
{
    struct Case {
        const char* url;
        std::string_view allowed;
    };
    const Case cases[] = {
        {"https://patch.example/files", "https"},
        {"HTTPS://patch.example/files", "https"},
        {"http://patch.example/files", "http,https"},
        {"http://patch.example/https://", "http,https"},
        {"", "http,https"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(MyHttpFile::RedirectProtocols(test.url), test.allowed) << test.url;

    // A plain address goes where the server sends it.
    download.Start(folder.Path(), "board.txt", "board.tmp");
    const std::string first = Serve(Response("302 Found", 0, "", "Location: /patch/moved.txt\r\n"));
    EXPECT_THAT(first, testing::StartsWith("GET /patch/board.txt "));
    const std::string second = Serve(Response("200 OK", 5, "moved"));
    EXPECT_THAT(second, testing::StartsWith("GET /patch/moved.txt "));
    EXPECT_EQ(AwaitEnd(download), State::Finished);
    EXPECT_EQ(folder.ReadText("board.tmp"), "moved");
}
