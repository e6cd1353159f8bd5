#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/character/RoleValuePackets.h"

#include <cstdint>

/// The role value module: the player's numbered role values with the events and chat lines that their changes call
/// for, gains, level-ups, titles, class exchange, camping, parallel zones, the mode bits of sprites and the client's
/// status reports. Main thread only.
class NetCli_RoleValue : public CNetGlobal {
public:
    static void _Init();
    static bool _Release();

    // Senders; each goes to the local server and answers whether it could be sent.
    static bool SL_SetTitleRequest(std::int32_t titleId, std::int32_t value);
    static bool SL_CloseExchangeClass();
    static bool SL_ExchangeClassRequest(std::int32_t mainClass, std::int32_t subClass);
    /// Camping before a logout begins and ends.
    static bool SL_CampStart();
    static bool SL_CampEnd();
    static bool SL_FindPartyRequest(std::int32_t state);
    static bool SL_ParallelZoneRequest(std::int32_t zoneChoice);
    static bool SL_ParallelZoneCancel();
    static bool SL_ClientMemoryReport(const ClientMemoryRecord& memory);
    static bool SL_SetClientData(const std::uint8_t (&data)[256]);
    static bool SL_StatusValue(std::int32_t value);
    static bool SL_SaveClientRecord(const std::uint8_t (&record)[32]);

    virtual void R_SetRoleValue(std::int32_t valueId, double value) = 0;
    virtual void R_ValueGainMessage(std::int32_t valueId, float change) = 0;
    virtual void R_LevelUp(std::int32_t GItemID, std::int32_t level) = 0;
    virtual void R_TitleFlag(std::int32_t title, bool gained) = 0;
    virtual void R_TitleIdChanged(std::int32_t titleId) = 0;
    virtual void R_TitleListChanged() = 0;
    virtual void R_SetSpriteLevelClass(const PG_RoleValue_LtoC_SetSpriteLevelClass& packet) = 0;
    virtual void R_ExchangeClassOpen(std::int32_t value) = 0;
    virtual void R_ExchangeClassResult(std::int32_t result) = 0;
    virtual void R_ExchangeClassClose() = 0;
    virtual void R_CampDialog(std::int32_t value) = 0;
    virtual void R_CampEnd() = 0;
    virtual void R_ParallelZoneResult(std::int32_t value, bool success) = 0;
    virtual void R_ClientMemoryRequest() = 0;
    virtual void R_SetSpriteMode(std::int32_t GItemID, std::uint32_t modeBits) = 0;
    virtual void R_SetRelationDisplay(std::int32_t GItemID, std::uint8_t relationBits) = 0;
    virtual void R_RoleDataBlock(ByteView block) = 0;

    virtual ~NetCli_RoleValue() = default;
};

/// The role value module's receiver. One instance, made by Init.
class NetCli_RoleValueChild : public NetCli_RoleValue, public PacketModuleChild<NetCli_RoleValueChild> {
public:
    using PacketModuleChild<NetCli_RoleValueChild>::Init;
    using PacketModuleChild<NetCli_RoleValueChild>::Release;

    void R_SetRoleValue(std::int32_t valueId, double value) override;
    void R_ValueGainMessage(std::int32_t valueId, float change) override;
    void R_LevelUp(std::int32_t GItemID, std::int32_t level) override;
    void R_TitleFlag(std::int32_t title, bool gained) override;
    void R_TitleIdChanged(std::int32_t titleId) override;
    void R_TitleListChanged() override;
    void R_SetSpriteLevelClass(const PG_RoleValue_LtoC_SetSpriteLevelClass& packet) override;
    void R_ExchangeClassOpen(std::int32_t value) override;
    void R_ExchangeClassResult(std::int32_t result) override;
    void R_ExchangeClassClose() override;
    void R_CampDialog(std::int32_t value) override;
    void R_CampEnd() override;
    void R_ParallelZoneResult(std::int32_t value, bool success) override;
    void R_ClientMemoryRequest() override;
    void R_SetSpriteMode(std::int32_t GItemID, std::uint32_t modeBits) override;
    void R_SetRelationDisplay(std::int32_t GItemID, std::uint8_t relationBits) override;
    void R_RoleDataBlock(ByteView block) override;
};
