#include "game/packets/PacketModule.h"

#include "StartManagers.h"
#include "net/session/CliNetTavik.h"
#include "support/LogCapture.h"
#include "support/gamedata/GameDataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

/// Whatever a server sends, the client survives it: every id that a module registered, cut off at many lengths and
/// filled with random bytes behind its id. A module joins by being in the module table.
TEST(PacketFuzzTest, EveryRegisteredIdSurvivesCutAndRandomPackets)
{
    GameDataFolder folder{sample::GameDataSet()};
    LogCapture log;
    const PacketRegistryScope registry;
    // From no handler and no module, so that every module is made here and registers each of its ids once.
    CNetGlobal::GetMainManager().RestoreRegistry({});
    CNetGlobal::GetBattleManager().RestoreRegistry({});
    const auto modules = std::count_if(PacketModules().begin(), PacketModules().end(),
                                       [](const PacketModuleEntry& module) { return module.init != nullptr; });
    EXPECT_EQ(InitPacketModules(), modules) << "a module that an earlier test made is still there";
    EXPECT_FALSE(log.Contains("Register Error"));
    CNetGlobal::SetUIReady(true);

    const std::vector<int> ids = CNetGlobal::GetMainManager().GetRegisteredIds();
    ASSERT_FALSE(ids.empty());
    std::mt19937 random(20261228);
    const std::size_t lengths[] = {4,   5,   7,   8,   9,   12,  13,  16,   20,   28,   36,   52,     72,    84,
                                   124, 141, 244, 524, 604, 608, 664, 1032, 1644, 1672, 4100, 100356, 100360};
    for (const int id : ids) {
        for (const std::size_t length : lengths) {
            for (int round = 0; round < 3; ++round) {
                ByteBuffer packet(length);
                for (std::uint8_t& byte : packet)
                    byte = static_cast<std::uint8_t>(random());
                // Now and then the text fields end, as a well-behaved server's do.
                if (round == 1)
                    for (std::size_t at = 4; at < length; at += 16)
                        packet[at] = 0;
                std::memcpy(packet.data(), &id, sizeof(id));
                CNetGlobal::GetMainManager().OnServerPacket(3, packet);
                CNetGlobal::GetBattleManager().OnServerPacket(4, packet);
            }
        }
    }
    CNetGlobal::SetUIReady(false);
    CNetGlobal::ClearDeferred();
    ReleasePacketModules();
    CNetGlobal::SetBattleServerId(CNetGlobal::kNotConnected);
    CNetGlobal::SetZoneServerId(CNetGlobal::kNotConnected);
    CNetGlobal::SetChatServerId(CNetGlobal::kNotConnected);
    CNetGlobal::SetMasterServerId(CNetGlobal::kNotConnected);
    CNetGlobal::GetZoneServers().clear();
    CNetGlobal::LogoutCountdown() = 0.0f;
}

} // namespace
