#include "game/packets/NetGlobal.h"
#include "game/packets/PacketModule.h"

#include "net/session/CliNetTavik.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

/// Past the highest id that a module of the table registers.
constexpr int kHighestId = 20000;
/// Every length up to this is tried, zero-filled but for the id.
constexpr std::size_t kEveryLengthUpTo = 300;
/// Beyond it, every fourth length up to this.
constexpr std::size_t kLongestCut = 2048;
constexpr int kRandomPackets = 40;
/// Records longer than the longest cut, tried up to a little past their size.
constexpr std::pair<int, std::size_t> kLongRecords[] = {{2114, 5152}};
/// The battleground hand-over connects to the address that the packet names: a test sends it no random address.
constexpr int kConnectsElsewhere = 1265;

ByteBuffer WithId(int id, std::size_t size)
{
    ByteBuffer packet(std::max<std::size_t>(size, 4));
    std::memcpy(packet.data(), &id, 4);
    packet.resize(size);
    return packet;
}

/// The ids that have a handler on the main manager, found by handing it the bare id; that much is a packet too.
std::vector<int> RegisteredIds()
{
    std::vector<int> ids;
    for (int id = 0; id < kHighestId; ++id)
        if (id != kConnectsElsewhere && CNetGlobal::GetMainManager().OnServerPacket(1, WithId(id, 4)))
            ids.push_back(id);
    return ids;
}

/// Makes the modules, sends them everything and ends the process: 0 when it got through, 1 without enough ids.
[[noreturn]] void SendEveryPacket()
{
    const LogCapture quiet; // each dropped packet writes a line
    CNetGlobal::GetMainManager().Init();
    CNetGlobal::GetBattleManager().Init();
    InitPacketModules();
    const std::vector<int> ids = RegisteredIds();
    // The modules of the table have registered their ids.
    if (ids.size() < 40)
        std::exit(1);

    std::mt19937 random(20250101);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> length(4, 4 * kLongestCut);
    for (CliNetTavik* manager : {&CNetGlobal::GetMainManager(), &CNetGlobal::GetBattleManager()}) {
        for (const int id : ids) {
            std::size_t longest = kLongestCut;
            for (const auto& [longId, size] : kLongRecords)
                if (id == longId)
                    longest = size + 16;
            for (std::size_t size = 0; size <= longest; size += size < kEveryLengthUpTo ? 1 : 4)
                manager->OnServerPacket(1, WithId(id, size));
            for (int round = 0; round < kRandomPackets; ++round) {
                ByteBuffer packet = WithId(id, length(random));
                for (std::size_t at = 4; at < packet.size(); ++at)
                    packet[at] = static_cast<std::uint8_t>(byte(random));
                manager->OnServerPacket(1, packet);
            }
        }
    }
    ReleasePacketModules();
    std::exit(0);
}

} // namespace

// A broken or hostile server may send any packet short or filled with anything. Every id that a module of the table
// registers is sent cut off at every length and with random contents, on both managers; nothing may crash, and the
// checked build sees nothing read or written out of bounds. A new module joins by being registered in the table.
// It runs in a process of its own, since the modules and the managers live for the whole process.
TEST(EveryPacketDeathTest, SurvivesBeingCutOffOrFilledWithRandomBytes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SendEveryPacket(), testing::ExitedWithCode(0), "");
}
