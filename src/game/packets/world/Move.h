#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/world/MovePackets.h"

#include <cstdint>
#include <map>
#include <string_view>

class CRoleSprite;
struct CSkVector3;

/// The movement module: objects of the zone coming into and going out of view, their positions, moves, actions,
/// looks, mounts and implements, the hidden sprites of party members out of view, and the client's reports of the
/// player's own movement. Its one table of its own is the implement cooldown table. Main thread only.
class Net_Move : public CNetGlobal {
public:
    /// Registers every received id on both connection managers.
    static void _Init();
    static bool _Release();

    // Senders; each goes to the local server and answers whether it could be sent.

    /// The player's own movement: where it is, its facing in degrees, the object it stands on (0 for none), its
    /// velocity, and the kind of step (6 for an ordinary one).
    static bool SL_MoveReport(std::int32_t GItemID, float x, float y, float z, float direction, std::int32_t moveFlags,
                              float vx, float vy, float vz, std::int32_t moveKind);
    static bool SL_DoAction(std::int32_t GItemID, std::uint32_t actionBits, std::uint32_t actionIds);
    static bool SL_JumpReport(std::int32_t value, const float (&values)[7]);
    static bool SL_Ping(std::int32_t value);
    static bool SL_LoadingDone();
    static bool SL_PingAnswer(std::int32_t a, std::int32_t b, std::uint32_t milliseconds);
    static bool SL_ClickPosition(float x, float y, float z, std::uint8_t flag);
    static bool SL_ClientPosReport(float x, float y, float z);
    static bool SL_DetachObjRequest(std::int32_t GItemID, std::int32_t otherGItemID);
    /// Null names travel as "null".
    static bool SL_AttachObjRequest(std::int32_t GItemID, std::int32_t otherGItemID, const char* pointName,
                                    const char* secondPointName, std::int32_t value);

    // What each received packet becomes; the child implements them.

    virtual void AddToPartition(const PG_Move_LtoC_AddToPartition& packet) = 0;
    virtual void R_DelFromPartition(std::int32_t WorldGUID) = 0;
    virtual void SetPos(std::int32_t GItemID, const PositionBlock& position) = 0;
    virtual void ObjectMove(std::int32_t GItemID, const PositionBlock& position, float vx, float vy, float vz,
                            std::int32_t moveType) = 0;
    virtual void DoAction(std::int32_t GItemID, std::uint32_t actionBits, std::uint32_t actionIds) = 0;
    virtual void MoveSpeed(std::int32_t GItemID, float speed) = 0;
    virtual void R_SetJumpFactors(std::int32_t GItemID, float gravityFactor, float jumpFactor) = 0;
    virtual void R_SetScaleFactor(std::int32_t GItemID, float factor) = 0;
    virtual void EQInfo(std::int32_t GItemID, const EquipmentLook& look, std::uint32_t partBits) = 0;
    virtual void LookFace(std::int32_t GItemID, const PG_Move_LtoC_LookFace& packet) = 0;
    virtual void R_SetStateFlags(std::int32_t GItemID, std::uint32_t stateBits) = 0;
    virtual void R_JumpTo(std::int32_t GItemID, const PositionBlock& position, float vx, float vy, float vz) = 0;
    virtual void R_SetRelationFlags(std::int32_t GItemID, std::uint8_t relationBits) = 0;
    virtual void R_SetRaidMemberPos(std::int32_t DBID, std::int32_t id, float x, float y, float z) = 0;
    virtual void R_PlayAction(std::int32_t GItemID, std::int32_t actionId) = 0;
    virtual void R_SpecialMove(const PG_Move_LtoC_SpecialMove& packet) = 0;
    virtual void R_ZoneNotify(std::int32_t value) = 0;
    virtual void R_SetClientPosMark(float x, float y, float z) = 0;
    virtual void R_TransferEffect(std::int32_t GItemID, std::int32_t flag) = 0;
    virtual void R_SetTouchAction(std::int32_t GItemID, std::int32_t touchAction) = 0;
    virtual void R_SetDir(std::int32_t GItemID, float direction) = 0;
    virtual void R_SetSpriteValue(std::int32_t GItemID, std::int32_t value) = 0;
    virtual void R_SetGuild(std::int32_t GItemID, std::int32_t guildId) = 0;
    virtual void R_SetTitle(std::int32_t GItemID, std::int32_t titleId, bool shown, std::string_view customTitle) = 0;
    virtual void R_CombatTextNotify(std::int32_t value) = 0;
    virtual void R_GuildHouseValue(std::int32_t key, std::int32_t value) = 0;
    virtual void R_GuildHouseNotify(std::int32_t key, std::int32_t value) = 0;
    virtual void R_SetSpriteValue2(std::int32_t GItemID, const std::int32_t (&appearance)[4]) = 0;
    virtual void R_ZoneValue(std::int32_t value) = 0;
    virtual void R_PingRequest(std::int32_t a, std::int32_t b) = 0;
    virtual void R_DeadZoneWarning(std::int32_t kind, std::int32_t value) = 0;
    virtual void R_AttachObj(const PG_Move_LtoC_AttachObj& packet) = 0;
    virtual void R_ResetSprite(std::int32_t GItemID) = 0;
    virtual void R_AddPartyMemberSprite(const PG_Move_LtoC_AddPartyMemberSprite& packet) = 0;
    virtual void R_DelPartyMemberSprite(std::int32_t GItemID) = 0;
    virtual void R_PartyMemberPos(std::int32_t GItemID, float x, float y, float z) = 0;
    virtual void R_PartyMemberValues(const PG_Move_LtoC_PartyMemberValues& packet) = 0;
    virtual void R_GameControlNotify(std::uint8_t value) = 0;
    virtual void R_WedgeDialog(std::int32_t value) = 0;
    virtual void R_ImplementCooldown(std::int32_t GItemID, const ImplementCooldownRecord& cooldowns) = 0;
    virtual void R_GuildHouseFrameNotify(std::int32_t key, const ItemFieldStruct& item) = 0;
    virtual void R_GuildWarMapIcons(const std::vector<GuildWarMapIconRecord>& icons) = 0;
    virtual void R_FixPositions(const std::vector<FixPositionRecord>& positions) = 0;

    virtual ~Net_Move() = default;
};

/// The movement module's receiver: every handler, the shared placing, look and title steps, and the implement
/// cooldown table. One instance, made by Init.
class NetCli_MoveChild : public Net_Move, public PacketModuleChild<NetCli_MoveChild> {
public:
    using PacketModuleChild<NetCli_MoveChild>::Init;
    using PacketModuleChild<NetCli_MoveChild>::Release;

    /// The facing that this module gives a direction in radians: (cos a, 0, -sin a).
    static CSkVector3 FacingOf(float radians);

    /// Places the sprite's carrier at the position, on the ground where the sprite follows it, facing the direction.
    /// Null, after a debug line, when no sprite has the id.
    CRoleSprite* PlaceAt(std::int32_t GItemID, const PositionBlock& position);
    static void ApplyEquipmentLook(CRoleSprite& sprite, const EquipmentLook& look, std::uint32_t partBits);
    void ApplyTitle(std::int32_t GItemID, bool shown, std::int32_t titleId, std::string_view customText);

    /// The player cast a spell through an implement: its counters start.
    static void StartImplementCooldown(std::int32_t implementGItemID, std::int32_t spellObjectId);
    /// Null when the implement has no record.
    static const ImplementCooldownRecord* GetImplementCooldowns(std::int32_t implementGItemID);
    /// A tenth of a second has passed: every running counter goes down by one.
    static void TickImplementCooldowns();
    static void ClearImplementCooldowns();

    void AddToPartition(const PG_Move_LtoC_AddToPartition& packet) override;
    void R_DelFromPartition(std::int32_t WorldGUID) override;
    void SetPos(std::int32_t GItemID, const PositionBlock& position) override;
    void ObjectMove(std::int32_t GItemID, const PositionBlock& position, float vx, float vy, float vz,
                    std::int32_t moveType) override;
    void DoAction(std::int32_t GItemID, std::uint32_t actionBits, std::uint32_t actionIds) override;
    void MoveSpeed(std::int32_t GItemID, float speed) override;
    void R_SetJumpFactors(std::int32_t GItemID, float gravityFactor, float jumpFactor) override;
    void R_SetScaleFactor(std::int32_t GItemID, float factor) override;
    void EQInfo(std::int32_t GItemID, const EquipmentLook& look, std::uint32_t partBits) override;
    void LookFace(std::int32_t GItemID, const PG_Move_LtoC_LookFace& packet) override;
    void R_SetStateFlags(std::int32_t GItemID, std::uint32_t stateBits) override;
    void R_JumpTo(std::int32_t GItemID, const PositionBlock& position, float vx, float vy, float vz) override;
    void R_SetRelationFlags(std::int32_t GItemID, std::uint8_t relationBits) override;
    void R_SetRaidMemberPos(std::int32_t DBID, std::int32_t id, float x, float y, float z) override;
    void R_PlayAction(std::int32_t GItemID, std::int32_t actionId) override;
    void R_SpecialMove(const PG_Move_LtoC_SpecialMove& packet) override;
    void R_ZoneNotify(std::int32_t value) override;
    void R_SetClientPosMark(float x, float y, float z) override;
    void R_TransferEffect(std::int32_t GItemID, std::int32_t flag) override;
    void R_SetTouchAction(std::int32_t GItemID, std::int32_t touchAction) override;
    void R_SetDir(std::int32_t GItemID, float direction) override;
    void R_SetSpriteValue(std::int32_t GItemID, std::int32_t value) override;
    void R_SetGuild(std::int32_t GItemID, std::int32_t guildId) override;
    void R_SetTitle(std::int32_t GItemID, std::int32_t titleId, bool shown, std::string_view customTitle) override;
    void R_CombatTextNotify(std::int32_t value) override;
    void R_GuildHouseValue(std::int32_t key, std::int32_t value) override;
    void R_GuildHouseNotify(std::int32_t key, std::int32_t value) override;
    void R_SetSpriteValue2(std::int32_t GItemID, const std::int32_t (&appearance)[4]) override;
    void R_ZoneValue(std::int32_t value) override;
    void R_PingRequest(std::int32_t a, std::int32_t b) override;
    void R_DeadZoneWarning(std::int32_t kind, std::int32_t value) override;
    void R_AttachObj(const PG_Move_LtoC_AttachObj& packet) override;
    void R_ResetSprite(std::int32_t GItemID) override;
    void R_AddPartyMemberSprite(const PG_Move_LtoC_AddPartyMemberSprite& packet) override;
    void R_DelPartyMemberSprite(std::int32_t GItemID) override;
    void R_PartyMemberPos(std::int32_t GItemID, float x, float y, float z) override;
    void R_PartyMemberValues(const PG_Move_LtoC_PartyMemberValues& packet) override;
    void R_GameControlNotify(std::uint8_t value) override;
    void R_WedgeDialog(std::int32_t value) override;
    void R_ImplementCooldown(std::int32_t GItemID, const ImplementCooldownRecord& cooldowns) override;
    void R_GuildHouseFrameNotify(std::int32_t key, const ItemFieldStruct& item) override;
    void R_GuildWarMapIcons(const std::vector<GuildWarMapIconRecord>& icons) override;
    void R_FixPositions(const std::vector<FixPositionRecord>& positions) override;
};

/// The relation display bits 0 to 2 of a spawn or of the role value module's packet 468.
void SetRelationDisplay(CRoleSprite& sprite, std::uint8_t bits);

/// The fields of packet 76's packed word, as packet 23 carries them.
struct UnpackedMove {
    float direction;
    float vx;
    float vz;
    std::int32_t moveType;
};
UnpackedMove UnpackMoveWord(std::uint32_t packed);
