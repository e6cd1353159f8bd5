#pragma once

#include "net/transport/NetBridge.h"
#include "platform/os/Clock.h"
#include "sample/server/ScriptedServer.h"
#include "support/Hex.h"
#include "support/sockets/PlainPeer.h"

#include <gmock/gmock.h>

/// A scripted server and the client's pump taking turns on one thread, under a clock that moves only with the turns.
class LoopbackTest : public testing::Test {
protected:
    /// For waits that take seconds on the client's clock.
    static constexpr std::uint32_t kLongTurnMs = 100;

    void TakeTurn(std::uint32_t milliseconds = 1)
    {
        server.Poll();
        clock.AdvanceMs(milliseconds);
        NetBridge_Process(1);
    }

    void RunUntil(const std::function<bool()>& done, std::uint32_t turnMs = 1)
    {
        TakeTurnsUntil([&] { TakeTurn(turnMs); }, done);
    }

    /// Runs until that many events have happened, and answers and forgets all that have.
    std::vector<std::string> AwaitEvents(std::size_t count, std::uint32_t turnMs = 1)
    {
        RunUntil([&] { return events.size() >= count; }, turnMs);
        return std::exchange(events, {});
    }

    /// Long enough for every closed connection to be reported.
    void Settle()
    {
        for (int i = 0; i < 80; ++i)
            TakeTurn(kLongTurnMs);
    }

    platform::ManualClock clock;
    sample::ScriptedServer server;
    std::vector<std::string> events;
};

/// Bytes written by hand at their offsets, with zeros between them.
inline ByteBuffer Layout(std::size_t size, std::initializer_list<std::pair<std::size_t, std::string_view>> fields)
{
    ByteBuffer bytes(size);
    for (const auto& [offset, hex] : fields)
        std::ranges::copy(Hex(hex), bytes.begin() + offset);
    return bytes;
}
