#include "net/session/CliNetTavik.h"
#include "net/transport/NetBridge.h"
#include "platform/os/Clock.h"
#include "sample/server/ScriptedServer.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

constexpr std::int32_t kPacketId = 500;
constexpr std::uint32_t kPacketCount = 1'000'000;
constexpr std::uint32_t kPatienceMs = 60'000;

struct Packet {
    std::int32_t id = kPacketId;
    std::uint32_t serial = 0;
    std::uint8_t filler[56]{};
};
static_assert(sizeof(Packet) == 64);

/// Sends the packets as fast as the connection takes them.
void Flood(std::stop_token stop, sample::ScriptedServer& server)
{
    constexpr std::uint32_t kBatchSize = 1000;
    Packet packet;
    while (!stop.stop_requested()) {
        if (server.QueuedBytes(sample::Service::Proxy) == 0) {
            for (std::uint32_t i = 0; i < kBatchSize && packet.serial < kPacketCount; ++i, ++packet.serial)
                server.SendGamePacket(1, BytesOf(packet));
        }
        server.Poll(1);
    }
}

/// From the server's socket, scrambled, through the transport's workers and the pump to a registered handler.
/// The processor time is the whole process's, the server's included.
void SmallPacketsToHandlers(benchmark::State& state)
{
    for (auto _ : state) {
        sample::ScriptedServer server;
        CliNetTavik manager;
        bool loggedIn = false;
        std::uint32_t received = 0;
        std::uint32_t outOfOrder = 0;
        manager.RegOnLoginFunction([&](std::string_view) { loggedIn = true; });
        manager.RegOnSrvPacketFunction(kPacketId, [&](int, ByteView packet) {
            outOfOrder += ByteReader(packet).Read<Packet>().serial != received++;
        });
        manager.Init();
        manager.Connect(server.kHost, server.Port(sample::Service::Switch), "bench", "", "", false);

        const auto inTime = [startMs = platform::TickMs()] { return platform::TickMs() - startMs < kPatienceMs; };
        while (!loggedIn && inTime()) {
            server.Poll();
            NetBridge_Process(1);
        }

        const auto start = platform::Uptime();
        const std::jthread sender(Flood, std::ref(server));
        while (received < kPacketCount && inTime())
            NetBridge_Process(1);
        state.SetIterationTime(std::chrono::duration<double>(platform::Uptime() - start).count());

        if (received != kPacketCount || outOfOrder > 0)
            return state.SkipWithError("packets were lost or out of order");
    }
    state.SetItemsProcessed(state.iterations() * kPacketCount);
}
BENCHMARK(SmallPacketsToHandlers)
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
