#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/login/GSrvConnectPackets.h"

#include <cstdint>
#include <string_view>
#include <vector>

/// What the zone's flags word switches on, as the zone info last set them.
struct ZoneSwitchFlags {
    bool battleGroundZone = false;
    bool noTrade = false;
    bool noDuel = false;
    bool pkZone = false;
    bool noParty = false;
    bool reserved = false; ///< kept, read nowhere
    bool positionCheck = false;
    bool friendsZone = false;
    bool itemMallZone = false;
    bool worldBattleGround = false;
};

/// The zone server's side of arriving in a zone and staying there: the player's ids, the zone's rules, the role
/// data, the zone-ready signal, the zone channel, the time of day, the tomb, the class constants, the hand-over to a
/// battleground server and the GM's path and flag editing. Main thread only.
class Net_GSrvConnect : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();

    // Senders.
    static bool SL_Logout();
    static bool SL_SaveGmObject(const GmObjectRecord& record);
    static bool SL_ObjPathRequest(std::int32_t objectId);
    /// One packet per point; one with no point and index -1 for an empty path.
    static bool SL_SaveObjPath(std::int32_t objectId, const std::vector<ObjPathPoint>& points);
    static bool SL_FlagListRequest();
    static bool SL_EditFlag(std::int32_t group, std::int32_t index, float x, float y, float z, float direction,
                            std::int32_t extra);
    static bool SL_DelFlag(std::int32_t group, std::int32_t index);
    static bool SL_DelFlagGroup(std::int32_t group);
    static bool SL_BattleGroundLoginOK(std::int32_t sessionId);
    static bool SL_BattleGroundLogout();

    // Module state.
    static std::int32_t GetClassBaseId() { return s_classBaseId; }
    static std::int32_t GetSecondClassValue() { return s_secondClassValue; }
    static float GetBuffTimeFactor() { return s_buffTimeFactor; }
    static std::int32_t GetZoneFlags() { return s_zoneFlags; }
    static std::int32_t GetLastZoneId() { return s_zoneId; }
    static const ZoneSwitchFlags& GetZoneSwitches() { return s_switches; }
    static bool IsInBattleGround() { return s_inBattleGround; }
    static void SetInBattleGround(bool on) { s_inBattleGround = on; }
    static std::int32_t GetBattleGroundLoginCount() { return s_battleGroundLogins; }
    /// The day phase mode the zone set: 0 follows the clock, 1 to 4 are phases 0 to 3.
    static std::int32_t GetTimeOfDayMode() { return s_timeOfDayMode; }

    // What the child does with each packet.
    virtual void R_ZoneConnected(std::int32_t gitemId, std::int32_t worldGuid, std::int32_t memberId) = 0;
    virtual void R_ZoneInfo(std::int32_t zoneId, std::int32_t relationMode, std::int32_t flags) = 0;
    /// `player` is null when the snapshot brought no player block.
    virtual void R_RoleData(const std::uint8_t* base, const std::uint8_t* player, const std::uint8_t* client) = 0;
    virtual void R_Ignored13() {}
    virtual void R_ZoneReady() = 0;
    virtual void R_GmObjectData(const GmObjectRecord& record) = 0;
    virtual void R_ClassConstants(std::int32_t baseId, std::int32_t value, float factor) = 0;
    virtual void R_ObjPath(std::int32_t objectId, const std::vector<ObjPathPoint>& points) = 0;
    virtual void R_FlagList(const std::vector<std::vector<MapMarkerFlag>>& groups) = 0;
    virtual void R_EditFlagResult() {}
    virtual void R_DelFlagResult() {}
    virtual void R_DelFlagGroupResult() {}
    virtual void R_LeaveAndReconnect(std::uint8_t flag) = 0;
    virtual void R_ZoneChannelID(std::int32_t index) = 0;
    virtual void R_TimeOfDay(std::int32_t kind) = 0;
    virtual void R_TouchTomb() = 0;
    virtual void R_TombInfo(const PG_GSrvConnect_LtoC_TombInfo& tomb) = 0;
    virtual void R_BattleGroundConnect(std::string_view host, std::int32_t port) = 0;
    virtual void OnLoginBattleGround() = 0;
    virtual void OnLogoutBattleGround() = 0;
    virtual void R_BattleGroundLeave(std::int32_t zoneId) = 0;
    virtual void R_ZoneChannelState(std::int32_t key, bool online) = 0;

protected:
    static inline std::int32_t s_classBaseId = 0;
    static inline std::int32_t s_secondClassValue = 0;
    static inline float s_buffTimeFactor = 0.0f;
    static inline std::int32_t s_zoneFlags = 0;
    static inline std::int32_t s_zoneId = 0;
    static inline ZoneSwitchFlags s_switches;
    static inline std::int32_t s_battleGroundLogins = 0;
    static inline bool s_inBattleGround = false;
    static inline std::int32_t s_timeOfDayMode = 0;

private:
    static void OnPackedRoleData(ByteView packet);
    static void OnObjPathPoint(const PG_GSrvConnect_LtoC_ObjPath& packet);
    static void OnFlagList(ByteView packet);
};

class Net_GSrvConnectChild final : public Net_GSrvConnect, public PacketModuleChild<Net_GSrvConnectChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_ZoneConnected(std::int32_t gitemId, std::int32_t worldGuid, std::int32_t memberId) override;
    void R_ZoneInfo(std::int32_t zoneId, std::int32_t relationMode, std::int32_t flags) override;
    void R_RoleData(const std::uint8_t* base, const std::uint8_t* player, const std::uint8_t* client) override;
    void R_ZoneReady() override;
    void R_GmObjectData(const GmObjectRecord& record) override;
    void R_ClassConstants(std::int32_t baseId, std::int32_t value, float factor) override;
    void R_ObjPath(std::int32_t objectId, const std::vector<ObjPathPoint>& points) override;
    void R_FlagList(const std::vector<std::vector<MapMarkerFlag>>& groups) override;
    void R_LeaveAndReconnect(std::uint8_t flag) override;
    void R_ZoneChannelID(std::int32_t index) override;
    void R_TimeOfDay(std::int32_t kind) override;
    void R_TouchTomb() override;
    void R_TombInfo(const PG_GSrvConnect_LtoC_TombInfo& tomb) override;
    void R_BattleGroundConnect(std::string_view host, std::int32_t port) override;
    void OnLoginBattleGround() override;
    void OnLogoutBattleGround() override;
    void R_BattleGroundLeave(std::int32_t zoneId) override;
    void R_ZoneChannelState(std::int32_t key, bool online) override;
};
