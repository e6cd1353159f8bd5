#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/quests/FestivalPackets.h"

#include <cstdint>
#include <string_view>

/// Festivals: the server switches world events on and off, which changes what the world shows. Its child lives
/// until the program ends. Main thread only.
class CNetCli_Festival : public CNetGlobal {
public:
    static constexpr std::int32_t kEventOn = 1;
    static constexpr std::int32_t kEventOff = 2;

    static bool _Init();

    virtual void R_WorldEvent(int serverId, std::int32_t value, std::int32_t action, std::string_view name) = 0;

    virtual ~CNetCli_Festival() = default;
};

class CNetCli_FestivalChild final : public CNetCli_Festival, public PacketModuleChild<CNetCli_FestivalChild> {
public:
    using PacketModuleChild::GetInstance;

    /// Makes the child and registers the packet, once. True.
    static bool Init();

    void R_WorldEvent(int serverId, std::int32_t value, std::int32_t action, std::string_view name) override;
};
