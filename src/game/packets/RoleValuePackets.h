#pragma once

// The records of the role value module: the player's numbered role values, gains, level-ups, titles, class exchange,
// camping, parallel zones, sprite modes and the client's status reports. LtoC records come from the local server,
// CtoL records go to it.

#include "game/packets/PacketModule.h"

#include <cstddef>
#include <cstdint>

struct PG_RoleValue_LtoC_Unused451 {
    GAME_PACKET_ID(451);
};
static_assert(sizeof(PG_RoleValue_LtoC_Unused451) == 4);

struct PG_RoleValue_LtoC_SetRoleValue {
    GAME_PACKET_ID(452);
    std::int32_t valueId;
    double value;
};
static_assert(sizeof(PG_RoleValue_LtoC_SetRoleValue) == 16);
static_assert(offsetof(PG_RoleValue_LtoC_SetRoleValue, value) == 8);

struct PG_RoleValue_LtoC_Unused454 {
    GAME_PACKET_ID(454);
    std::uint8_t flag;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_RoleValue_LtoC_Unused454) == 8);

struct PG_RoleValue_LtoC_LevelUp {
    GAME_PACKET_ID(455);
    std::int32_t GItemID;
    std::int32_t level;
};
static_assert(sizeof(PG_RoleValue_LtoC_LevelUp) == 12);

struct PG_RoleValue_LtoC_TitleFlag {
    GAME_PACKET_ID(456);
    std::int32_t title;  ///< offset from the first title object
    std::uint8_t gained; ///< 1 gained, 0 lost
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_RoleValue_LtoC_TitleFlag) == 12);

struct PG_RoleValue_LtoC_Unused457 {
    GAME_PACKET_ID(457);
    std::int32_t value;
    std::uint8_t flag;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_RoleValue_LtoC_Unused457) == 12);

struct PG_RoleValue_CtoL_SetTitleRequest {
    GAME_PACKET_ID(458);
    std::int32_t titleId;
    std::int32_t value;
};
static_assert(sizeof(PG_RoleValue_CtoL_SetTitleRequest) == 12);

struct PG_RoleValue_LtoC_TitleChanged {
    GAME_PACKET_ID(459);
    std::int32_t titleId;
    std::uint8_t flag; ///< 1 the current title changed, else the list
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_RoleValue_LtoC_TitleChanged) == 12);

struct PG_RoleValue_LtoC_SetSpriteLevelClass {
    GAME_PACKET_ID(460);
    std::int32_t GItemID;
    std::int32_t level;
    std::int32_t subLevel;
    std::int32_t mainClass;
    std::int32_t subClass;
};
static_assert(sizeof(PG_RoleValue_LtoC_SetSpriteLevelClass) == 24);

struct PG_RoleValue_LtoC_ExchangeClassOpen {
    GAME_PACKET_ID(461);
    std::int32_t value;
};
static_assert(sizeof(PG_RoleValue_LtoC_ExchangeClassOpen) == 8);

struct PG_RoleValue_CtoL_CloseExchangeClass {
    GAME_PACKET_ID(462);
};
static_assert(sizeof(PG_RoleValue_CtoL_CloseExchangeClass) == 4);

struct PG_RoleValue_CtoL_ExchangeClassRequest {
    GAME_PACKET_ID(463);
    std::int32_t mainClass;
    std::int32_t subClass;
};
static_assert(sizeof(PG_RoleValue_CtoL_ExchangeClassRequest) == 12);

struct PG_RoleValue_LtoC_ExchangeClassResult {
    GAME_PACKET_ID(464);
    std::int32_t result; ///< 0 success
};
static_assert(sizeof(PG_RoleValue_LtoC_ExchangeClassResult) == 8);

struct PG_RoleValue_LtoC_ExchangeClassClose {
    GAME_PACKET_ID(465);
};
static_assert(sizeof(PG_RoleValue_LtoC_ExchangeClassClose) == 4);

struct PG_RoleValue_CtoL_CampStart {
    GAME_PACKET_ID(466);
};
static_assert(sizeof(PG_RoleValue_CtoL_CampStart) == 4);

struct PG_RoleValue_CtoL_FindPartyRequest {
    GAME_PACKET_ID(467);
    std::int32_t state;
};
static_assert(sizeof(PG_RoleValue_CtoL_FindPartyRequest) == 8);

struct PG_RoleValue_LtoC_SetRelationDisplay {
    GAME_PACKET_ID(468);
    std::int32_t GItemID;
    std::uint8_t relationBits;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_RoleValue_LtoC_SetRelationDisplay) == 12);

struct PG_RoleValue_CtoL_SaveClientRecord {
    GAME_PACKET_ID(469);
    std::uint8_t record[32];
};
static_assert(sizeof(PG_RoleValue_CtoL_SaveClientRecord) == 36);

struct PG_RoleValue_LtoC_ValueGain {
    GAME_PACKET_ID(470);
    std::int32_t valueId;
    double change;
};
static_assert(sizeof(PG_RoleValue_LtoC_ValueGain) == 16);

struct PG_RoleValue_LtoC_CampDialog {
    GAME_PACKET_ID(471);
    std::int32_t value;
};
static_assert(sizeof(PG_RoleValue_LtoC_CampDialog) == 8);

struct PG_RoleValue_LtoC_CampEnd {
    GAME_PACKET_ID(472);
};
static_assert(sizeof(PG_RoleValue_LtoC_CampEnd) == 4);

struct PG_RoleValue_CtoL_CampEnd {
    GAME_PACKET_ID(473);
};
static_assert(sizeof(PG_RoleValue_CtoL_CampEnd) == 4);

struct PG_RoleValue_CtoL_ParallelZoneRequest {
    GAME_PACKET_ID(474);
    std::int32_t zoneChoice;
};
static_assert(sizeof(PG_RoleValue_CtoL_ParallelZoneRequest) == 8);

struct PG_RoleValue_CtoL_ParallelZoneCancel {
    GAME_PACKET_ID(475);
};
static_assert(sizeof(PG_RoleValue_CtoL_ParallelZoneCancel) == 4);

struct PG_RoleValue_LtoC_ParallelZoneResult {
    GAME_PACKET_ID(476);
    std::int32_t value;
    std::uint8_t success;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_RoleValue_LtoC_ParallelZoneResult) == 12);

struct PG_RoleValue_LtoC_ClientMemoryRequest {
    GAME_PACKET_ID(477);
};
static_assert(sizeof(PG_RoleValue_LtoC_ClientMemoryRequest) == 4);

/// How the client is doing, in megabytes where it is memory.
struct ClientMemoryRecord {
    std::int32_t frameRate;
    std::uint32_t totalPhysicalMB;
    std::uint32_t availablePhysicalMB;
    std::uint32_t workingSetMB;
    std::int32_t secondFigure;
    std::int32_t counter;
    std::int32_t zoneId;
    std::int32_t thirdFigure;
};
static_assert(sizeof(ClientMemoryRecord) == 32);

struct PG_RoleValue_CtoL_ClientMemoryReport {
    GAME_PACKET_ID(478);
    ClientMemoryRecord memory;
};
static_assert(sizeof(PG_RoleValue_CtoL_ClientMemoryReport) == 36);

struct PG_RoleValue_CtoL_SetClientData {
    GAME_PACKET_ID(479);
    std::uint8_t data[256];
};
static_assert(sizeof(PG_RoleValue_CtoL_SetClientData) == 260);

struct PG_RoleValue_LtoC_SetSpriteMode {
    GAME_PACKET_ID(480);
    std::int32_t GItemID;
    std::uint32_t modeBits; ///< the SpawnMode bits of the spawn record
};
static_assert(sizeof(PG_RoleValue_LtoC_SetSpriteMode) == 12);

struct PG_RoleValue_CtoL_StatusValue {
    GAME_PACKET_ID(481);
    std::int32_t value;
};
static_assert(sizeof(PG_RoleValue_CtoL_StatusValue) == 8);

struct PG_RoleValue_LtoC_Unused483 {
    GAME_PACKET_ID(483);
    std::int32_t a;
    std::int32_t b;
    std::int32_t reserved;
    double value;
};
static_assert(sizeof(PG_RoleValue_LtoC_Unused483) == 24);
static_assert(offsetof(PG_RoleValue_LtoC_Unused483, value) == 16);
