#include "sample/server/FramedPeer.h"
#include "sample/server/BoardService.h"

#include "platform/os/Clock.h"
#include "support/Hex.h"
#include "support/sockets/PlainPeer.h"

#include <gmock/gmock.h>

namespace {

TEST(FramedPeer, AClientThatAnnouncesAPacketLongerThanAnyIsDroppedAtOnce)
{
    const Turn wait = [] { platform::SleepMs(1); };
    PlainListener listener;
    PlainPeer client = PlainPeer::Connect(listener.Address().port, wait);
    sample::FramedPeer peer(std::move(listener.Accept(wait).Socket()), false);
    std::vector<std::string> heard;
    const auto read = [&] { peer.Read([&](ByteView message) { heard.emplace_back(AsText(message)); }); };

    client.Write(Hex("0F000000 00 02 12 00 0100 0000 'hi!'"));
    TakeTurnsUntil(read, [&] { return !heard.empty(); });
    EXPECT_THAT(heard, testing::ElementsAre("hi!"));
    EXPECT_TRUE(peer.IsOpen());

    // One byte past the longest packet: waiting for the rest would keep it, and all that comes meanwhile.
    client.Write(Hex("C0270A00 00 00 F1 00 0000 0000"));
    TakeTurnsUntil(read, [&] { return !peer.IsOpen(); });
}

TEST(BoardService, RemembersOnlyTheNewestRequests)
{
    sample::BoardService board("news");
    const Turn poll = [&] {
        board.Poll();
        platform::SleepMs(1);
    };
    const std::size_t asked = sample::BoardService::kRememberedRequests + 6;
    for (std::size_t request = 0; request < asked; ++request) {
        PlainPeer client = PlainPeer::Connect(static_cast<std::uint16_t>(board.Port()), poll);
        client.Write(AsBytes("GET /" + std::to_string(request) + " HTTP/1.0\r\n\r\n"));
        EXPECT_THAT(AsText(client.ReadToEnd()), testing::EndsWith("\r\n\r\nnews"));
    }
    ASSERT_EQ(board.Requests().size(), sample::BoardService::kRememberedRequests);
    EXPECT_EQ(board.Requests().front(), "GET /6 HTTP/1.0");
    EXPECT_EQ(board.Requests().back(), "GET /" + std::to_string(asked - 1) + " HTTP/1.0");
}

} // namespace
