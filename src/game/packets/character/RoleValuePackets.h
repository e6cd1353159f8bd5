#pragma once

// The records of the role value module: the player's numbered role values, gains, level-ups, titles, class exchange,
// camping, parallel zones, sprite modes and the client's status reports. LtoC records come from the local server,
// CtoL records go to it.

#include "game/packets/PacketShapes.h"

#include <cstddef>
#include <cstdint>

using PG_RoleValue_LtoC_Unused451 = PG_Notice<451>;

using PG_RoleValue_LtoC_SetRoleValue = PG_RoleNumber<452>;

struct PG_RoleValue_LtoC_Unused454 {
    GAME_PACKET_ID(454);
    std::uint8_t flag;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_RoleValue_LtoC_Unused454) == 8);

using PG_RoleValue_LtoC_LevelUp = PG_ObjectValue<455>; ///< the new level

/// The title (an offset from the first title object), gained (1) or lost (0).
using PG_RoleValue_LtoC_TitleFlag = PG_ValueFlag<456>;

using PG_RoleValue_LtoC_Unused457 = PG_ValueFlag<457>;

struct PG_RoleValue_CtoL_SetTitleRequest {
    GAME_PACKET_ID(458);
    std::int32_t titleId;
    std::int32_t value;
};
static_assert(sizeof(PG_RoleValue_CtoL_SetTitleRequest) == 12);

/// The title id; a flag of 1: the current title changed, else the list.
using PG_RoleValue_LtoC_TitleChanged = PG_ValueFlag<459>;

struct PG_RoleValue_LtoC_SetSpriteLevelClass {
    GAME_PACKET_ID(460);
    std::int32_t GItemID;
    std::int32_t level;
    std::int32_t subLevel;
    std::int32_t mainClass;
    std::int32_t subClass;
};
static_assert(sizeof(PG_RoleValue_LtoC_SetSpriteLevelClass) == 24);

using PG_RoleValue_LtoC_ExchangeClassOpen = PG_Value<461>;

using PG_RoleValue_CtoL_CloseExchangeClass = PG_Notice<462>;

struct PG_RoleValue_CtoL_ExchangeClassRequest {
    GAME_PACKET_ID(463);
    std::int32_t mainClass;
    std::int32_t subClass;
};
static_assert(sizeof(PG_RoleValue_CtoL_ExchangeClassRequest) == 12);

using PG_RoleValue_LtoC_ExchangeClassResult = PG_Value<464>; ///< 0 success

using PG_RoleValue_LtoC_ExchangeClassClose = PG_Notice<465>;

using PG_RoleValue_CtoL_CampStart = PG_Notice<466>;

using PG_RoleValue_CtoL_FindPartyRequest = PG_Value<467>; ///< the state

using PG_RoleValue_LtoC_SetRelationDisplay = PG_ObjectBits<468>;

struct PG_RoleValue_CtoL_SaveClientRecord {
    GAME_PACKET_ID(469);
    std::uint8_t record[32];
};
static_assert(sizeof(PG_RoleValue_CtoL_SaveClientRecord) == 36);

using PG_RoleValue_LtoC_ValueGain = PG_RoleNumber<470>; ///< the value is the change

using PG_RoleValue_LtoC_CampDialog = PG_Value<471>;

using PG_RoleValue_LtoC_CampEnd = PG_Notice<472>;

using PG_RoleValue_CtoL_CampEnd = PG_Notice<473>;

using PG_RoleValue_CtoL_ParallelZoneRequest = PG_Value<474>; ///< the zone choice

using PG_RoleValue_CtoL_ParallelZoneCancel = PG_Notice<475>;

using PG_RoleValue_LtoC_ParallelZoneResult = PG_ValueFlag<476>; ///< the flag: success

using PG_RoleValue_LtoC_ClientMemoryRequest = PG_Notice<477>;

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

using PG_RoleValue_LtoC_SetSpriteMode = PG_ObjectValue<480, std::uint32_t>; ///< the SpawnMode bits

using PG_RoleValue_CtoL_StatusValue = PG_Value<481>;

struct PG_RoleValue_LtoC_Unused483 {
    GAME_PACKET_ID(483);
    std::int32_t a;
    std::int32_t b;
    std::int32_t reserved;
    double value;
};
static_assert(sizeof(PG_RoleValue_LtoC_Unused483) == 24);
static_assert(offsetof(PG_RoleValue_LtoC_Unused483, value) == 16);
