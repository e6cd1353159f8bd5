#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/quests/InstancePackets.h"

#include <cstdint>
#include <string>
#include <string_view>

/// Instances, the private copies of a dungeon zone: their saves, remaining time and resets, a raid member inside one,
/// the confirmation before entering, the party window's instance list and the world event window's query. It keeps
/// no state but the role data's instance save slots. Main thread only.
class Net_Instance : public CNetGlobal {
public:
    /// Instances are numbered 0..99.
    static constexpr std::int32_t kInstanceCount = 100;

    static bool _Init();
    static bool _Release();

    // Senders, each to the local server; the result is the send's.
    static bool SL_InstanceConfirm(bool enter);
    static bool SL_InstanceInfoRequest(std::int32_t first, std::int32_t second, std::int32_t index);
    static bool SL_InstanceExtendRequest(std::int32_t first, std::int32_t second);
    static bool SL_WorldEventInfoRequest(const char* name);

    /// The localised name of a map.
    static std::string GetMapName(std::int32_t mapId);
    /// The localised name of an instance, through the map of its constant "InstanceKey%02d".
    static std::string GetInstanceName(std::int32_t index);
    /// The remaining time as "%d %s %d %s %d %s" of days, hours and minutes, each part shown from the first that is
    /// not 0 on.
    static std::string FormatRemainingTime(std::int64_t seconds);

    virtual void R_InstanceSave(std::int32_t expiry, std::int32_t index, std::int32_t value, bool timeOnly) = 0;
    virtual void R_InstanceConfirm() = 0;
    virtual void R_InstanceReset(std::int32_t index) = 0;
    virtual void R_RaidMemberInInstance(std::int32_t memberDBID, std::int32_t mapId, std::int32_t instanceId) = 0;
    virtual void R_InstanceExtendResult(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) = 0;
    /// The packet's fourth value comes second.
    virtual void R_InstanceInfo(std::int32_t key, std::int32_t d, std::int32_t c, std::int32_t b) = 0;
    virtual void R_WorldEventInfo(std::string_view name, std::int32_t value) = 0;

    virtual ~Net_Instance() = default;
};

class NetCli_InstanceChild final : public Net_Instance, public PacketModuleChild<NetCli_InstanceChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_InstanceSave(std::int32_t expiry, std::int32_t index, std::int32_t value, bool timeOnly) override;
    void R_InstanceConfirm() override;
    void R_InstanceReset(std::int32_t index) override;
    void R_RaidMemberInInstance(std::int32_t memberDBID, std::int32_t mapId, std::int32_t instanceId) override;
    void R_InstanceExtendResult(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) override;
    void R_InstanceInfo(std::int32_t key, std::int32_t d, std::int32_t c, std::int32_t b) override;
    void R_WorldEventInfo(std::string_view name, std::int32_t value) override;
};
