#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/quests/TeleportPackets.h"

#include <cstdint>

/// The teleport book's requests and their answers, which go to the book window. The module holds no state. Main
/// thread only.
class NetCli_Teleport : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();

    // Senders, each to the local server; the result is the send's.
    static bool SL_AddTeleport(std::int32_t value, std::int32_t slot, const TeleportPoint& point);
    static bool SL_DeleteTeleport(std::int32_t slot);
    static bool SL_SwapTeleport(std::int32_t slot, std::int32_t otherSlot);
    static bool SL_ModifyTeleport(std::int32_t slot, const TeleportPoint& point);
    static bool SL_Teleport(std::int32_t first, std::int32_t second, std::int32_t third);

    virtual void R_AddTeleportResult(std::int32_t slot, const TeleportPoint& point, bool success) = 0;
    virtual void R_DeleteTeleportResult(std::int32_t slot, bool success) = 0;
    virtual void R_SwapTeleportResult(std::int32_t slot, std::int32_t otherSlot, bool success) = 0;
    virtual void R_ModifyTeleportResult(std::int32_t slot, const TeleportPoint& point, bool success) = 0;
    /// The packet's third value comes first.
    virtual void R_TeleportResult(std::int32_t valueC, std::int32_t valueA, std::int32_t valueB, bool success) = 0;

    virtual ~NetCli_Teleport() = default;
};

class NetCli_TeleportChild final : public NetCli_Teleport, public PacketModuleChild<NetCli_TeleportChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_AddTeleportResult(std::int32_t slot, const TeleportPoint& point, bool success) override;
    void R_DeleteTeleportResult(std::int32_t slot, bool success) override;
    void R_SwapTeleportResult(std::int32_t slot, std::int32_t otherSlot, bool success) override;
    void R_ModifyTeleportResult(std::int32_t slot, const TeleportPoint& point, bool success) override;
    void R_TeleportResult(std::int32_t valueC, std::int32_t valueA, std::int32_t valueB, bool success) override;
};
