#include "game/windows/battleground/BattleGroundRoomListFrame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRooms = 1000;
constexpr std::int32_t kZoneKey = 405;

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

/// A battleground's 1,000 rooms, every fourth without a name of its own.
std::vector<BattleGroundRoom> Rooms()
{
    std::vector<BattleGroundRoom> rooms(kRooms);
    for (int i = 0; i < kRooms; ++i) {
        BattleGroundRoom& room = rooms[static_cast<std::size_t>(i)];
        std::memset(&room, 0, sizeof room);
        room.number = i + 1;
        if (i % 4 != 0) {
            const std::string name = "Room " + std::to_string(i + 1);
            std::memcpy(room.name, name.c_str(), name.size());
        }
    }
    return rooms;
}

/// The lengths of the names of a list, as a window that shows them reads each.
std::size_t NameLengths(const std::vector<BattleGroundRoom>& rooms)
{
    std::size_t total = 0;
    for (const BattleGroundRoom& room : rooms)
        total += strnlen(room.name, sizeof room.name);
    return total;
}

/// The room list window takes the rooms (the automatic choice first, an unnamed room named after the zone) and every
/// name is read; against a bare copy of the same rooms behind a first entry, with the unnamed ones given a fixed
/// name, read the same way. The two take turns.
void BM_RoomListFilledAndRead(benchmark::State& state)
{
    CBattleGroundRoomListFrame frame(nullptr);
    const std::vector<BattleGroundRoom> rooms = Rooms();
    std::vector<BattleGroundRoom> copy;
    double windowUs = 0;
    double bareUs = 0;
    std::size_t windowLengths = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frame.SetRoomList(kZoneKey, rooms);
        windowLengths = NameLengths(frame.GetRooms());
        benchmark::DoNotOptimize(windowLengths);
        windowUs += Microseconds(std::chrono::steady_clock::now() - start);

        start = std::chrono::steady_clock::now();
        copy.clear();
        copy.push_back(BattleGroundRoom{});
        for (BattleGroundRoom room : rooms) {
            if (room.name[0] == '\0')
                std::memcpy(room.name, "Arena ", 7);
            copy.push_back(room);
        }
        std::size_t bareLengths = NameLengths(copy);
        benchmark::DoNotOptimize(bareLengths);
        bareUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    if (frame.GetRooms().size() != kRooms + 1 || frame.GetRooms()[2].number != 2)
        state.SkipWithError("the rooms were not listed behind the automatic choice");
    state.counters["window_us"] = {windowUs, benchmark::Counter::kAvgIterations};
    state.counters["bare_us"] = {bareUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = windowUs / bareUs;
}
BENCHMARK(BM_RoomListFilledAndRead)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
