#include "net/http/MyHttpFile.h"

#include "engine/core/ByteReader.h"
#include "platform/os/Clock.h"
#include "support/TempFolder.h"
#include "support/sockets/PlainPeer.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <future>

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
