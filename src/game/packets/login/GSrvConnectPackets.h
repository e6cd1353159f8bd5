#pragma once

// Records of what a zone server tells the client on arrival and during its stay, and of the client's requests back.
// Little-endian, fixed layout, the packet id first; every size includes the id.

#include "game/packets/PacketModule.h"

#include <cstddef>
#include <cstdint>

/// One point of an NPC patrol path, as a GM edits it.
struct ObjPathPoint {
    float x;
    float y;
    float z;
    float direction;
    float value;
    std::int32_t values[3];
    std::int32_t mark; ///< -1 by default
    char text[64];
    std::int32_t extra;
    std::uint8_t enabled; ///< 1 by default
    std::uint8_t reserved[3];

    static ObjPathPoint Default()
    {
        ObjPathPoint point{};
        point.mark = -1;
        point.enabled = 1;
        return point;
    }
};
static_assert(sizeof(ObjPathPoint) == 108 && offsetof(ObjPathPoint, mark) == 32 && offsetof(ObjPathPoint, text) == 36 &&
              offsetof(ObjPathPoint, enabled) == 104);

/// A marker flag on the map, in its group.
struct MapMarkerFlag {
    std::int32_t group;
    std::int32_t index;
    float x;
    float y;
    float z;
    float direction;
    std::int32_t extra;
};
static_assert(sizeof(MapMarkerFlag) == 28);

/// What the GM object editor shows and saves of one object.
struct GmObjectRecord {
    std::int32_t GItemID;
    std::int32_t objectId; ///< of the game database
    float x;
    float y;
    float z;
    float direction; ///< degrees
    std::int32_t questId;
    std::uint32_t mode; ///< one check box per bit
    std::int32_t PID;
    char name[64]; ///< zero-terminated, at most 63 characters
    char plotName[64];
    char plotType[64];
    float axis[3]; ///< the orienting axis; the maintenance window writes 0
};
static_assert(sizeof(GmObjectRecord) == 240 && offsetof(GmObjectRecord, x) == 8 &&
              offsetof(GmObjectRecord, mode) == 28 && offsetof(GmObjectRecord, name) == 36 &&
              offsetof(GmObjectRecord, plotType) == 164 && offsetof(GmObjectRecord, axis) == 228);

struct PG_GSrvConnect_LtoC_ClassConstants {
    GAME_PACKET_ID(8);
    std::int32_t classBaseId;
    std::int32_t secondValue;
    float buffTimeFactor;
};
static_assert(sizeof(PG_GSrvConnect_LtoC_ClassConstants) == 16);

struct PG_GSrvConnect_LtoC_LeaveAndReconnect {
    GAME_PACKET_ID(9);
    std::uint8_t flag;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_GSrvConnect_LtoC_LeaveAndReconnect) == 8);

struct PG_GSrvConnect_LtoC_ZoneConnected {
    GAME_PACKET_ID(10);
    std::int32_t GItemID;
    std::int32_t WorldGUID;
    std::int32_t memberId;
};
static_assert(sizeof(PG_GSrvConnect_LtoC_ZoneConnected) == 16);

struct PG_GSrvConnect_LtoC_ZoneInfo {
    GAME_PACKET_ID(11);
    std::int16_t zoneId;
    std::int16_t unused1;
    std::int32_t relationMode;
    std::int32_t unused2;
    std::int32_t flags; ///< bits 0-7 and 8-15: the zone's switches
    std::uint8_t reserved[4];
    std::int32_t unused3;
};
static_assert(sizeof(PG_GSrvConnect_LtoC_ZoneInfo) == 28 && offsetof(PG_GSrvConnect_LtoC_ZoneInfo, flags) == 16);

/// The role snapshot: sizes of its three blocks.
inline constexpr std::size_t kRoleBaseBlockSize = 9920;
inline constexpr std::size_t kRolePlayerBlockSize = 90192;
inline constexpr std::size_t kRoleClientBlockSize = 240;
/// Of the client block only this much is the role's header.
inline constexpr std::size_t kRoleClientBlockUsed = 236;
/// The three blocks back to back, as a packed snapshot unpacks.
inline constexpr std::size_t kPackedRoleSnapshotSize = kRoleBaseBlockSize + kRolePlayerBlockSize + kRoleClientBlockSize;
static_assert(kPackedRoleSnapshotSize == 100352);

/// The whole role data. The last four bytes of the client block are never read, so they need not be sent.
struct PG_GSrvConnect_LtoC_RoleData {
    GAME_PACKET_ID(12);
    std::uint8_t baseBlock[kRoleBaseBlockSize];
    std::uint8_t reserved[4]; ///< the player block lies on a multiple of 8
    std::uint8_t playerBlock[kRolePlayerBlockSize];
    std::uint8_t clientBlock[kRoleClientBlockUsed];
};
static_assert(sizeof(PG_GSrvConnect_LtoC_RoleData) == 100356 &&
              offsetof(PG_GSrvConnect_LtoC_RoleData, playerBlock) == 9928);

struct PG_GSrvConnect_LtoC_Ignored13 {
    GAME_PACKET_ID(13);
};
struct PG_GSrvConnect_LtoC_ZoneReady {
    GAME_PACKET_ID(14);
};
struct PG_GSrvConnect_CtoL_Logout {
    GAME_PACKET_ID(15);
};
static_assert(sizeof(PG_GSrvConnect_LtoC_ZoneReady) == 4 && sizeof(PG_GSrvConnect_CtoL_Logout) == 4);

struct PG_GSrvConnect_LtoC_GmObjectData {
    GAME_PACKET_ID(17);
    GmObjectRecord record;
};
struct PG_GSrvConnect_CtoL_SaveGmObject {
    GAME_PACKET_ID(18);
    GmObjectRecord record;
};
static_assert(sizeof(PG_GSrvConnect_LtoC_GmObjectData) == 244 && sizeof(PG_GSrvConnect_CtoL_SaveGmObject) == 244);

struct PG_GSrvConnect_CtoL_ObjPathRequest {
    GAME_PACKET_ID(1250);
    std::int32_t objectId;
};
static_assert(sizeof(PG_GSrvConnect_CtoL_ObjPathRequest) == 8);

struct PG_GSrvConnect_LtoC_ObjPath {
    GAME_PACKET_ID(1251);
    std::int32_t pointCount;
    std::int32_t objectId;
    std::int32_t pointIndex;
    ObjPathPoint point;

    bool Check() const { return pointCount >= 0; }
};
struct PG_GSrvConnect_CtoL_SaveObjPath {
    GAME_PACKET_ID(1252);
    std::int32_t pointCount;
    std::int32_t objectId;
    std::int32_t pointIndex; ///< -1 when the path is empty
    ObjPathPoint point;
};
static_assert(sizeof(PG_GSrvConnect_LtoC_ObjPath) == 124 && sizeof(PG_GSrvConnect_CtoL_SaveObjPath) == 124);

struct PG_GSrvConnect_CtoL_FlagListRequest {
    GAME_PACKET_ID(1253);
};

/// Followed by the groups: each an i32 count n and n marker flags.
struct PG_GSrvConnect_LtoC_FlagList {
    GAME_PACKET_ID(1254);
    std::int32_t groupCount;
};
static_assert(sizeof(PG_GSrvConnect_LtoC_FlagList) == 8);

struct PG_GSrvConnect_CtoL_EditFlag {
    GAME_PACKET_ID(1255);
    MapMarkerFlag flag;
};
static_assert(sizeof(PG_GSrvConnect_CtoL_EditFlag) == 32);

struct PG_GSrvConnect_LtoC_EditFlagResult {
    GAME_PACKET_ID(1256);
    std::int32_t value;
};
struct PG_GSrvConnect_CtoL_DelFlag {
    GAME_PACKET_ID(1257);
    std::int32_t group;
    std::int32_t index;
};
struct PG_GSrvConnect_LtoC_DelFlagResult {
    GAME_PACKET_ID(1258);
    std::int32_t value;
};
struct PG_GSrvConnect_CtoL_DelFlagGroup {
    GAME_PACKET_ID(1259);
    std::int32_t group;
};
struct PG_GSrvConnect_LtoC_DelFlagGroupResult {
    GAME_PACKET_ID(1260);
    std::int32_t value;
};
static_assert(sizeof(PG_GSrvConnect_CtoL_DelFlag) == 12 && sizeof(PG_GSrvConnect_CtoL_DelFlagGroup) == 8);

struct PG_GSrvConnect_LtoC_ZoneChannelID {
    GAME_PACKET_ID(1261);
    std::int32_t channelIndex; ///< from 0
};
static_assert(sizeof(PG_GSrvConnect_LtoC_ZoneChannelID) == 8);

/// Followed by `packedSize` bytes of the role snapshot, packed with the block coder.
struct PG_GSrvConnect_LtoC_PackedRoleData {
    GAME_PACKET_ID(1262);
    std::int32_t packedSize;
};
static_assert(sizeof(PG_GSrvConnect_LtoC_PackedRoleData) == 8);

struct PG_GSrvConnect_LtoC_BattleGroundConnect {
    GAME_PACKET_ID(1265);
    char host[64];
    std::int32_t port;
    bool Check() const { return TextEnds(host); }
};
static_assert(sizeof(PG_GSrvConnect_LtoC_BattleGroundConnect) == 72);

struct PG_GSrvConnect_CtoL_BattleGroundLoginOK {
    GAME_PACKET_ID(1266);
    std::int32_t sessionId;
};
static_assert(sizeof(PG_GSrvConnect_CtoL_BattleGroundLoginOK) == 8);

struct PG_GSrvConnect_LtoC_TimeOfDay {
    GAME_PACKET_ID(1270);
    std::int32_t kind;
};
struct PG_GSrvConnect_LtoC_TouchTomb {
    GAME_PACKET_ID(1271);
};
static_assert(sizeof(PG_GSrvConnect_LtoC_TimeOfDay) == 8);

struct PG_GSrvConnect_LtoC_TombInfo {
    GAME_PACKET_ID(1272);
    std::int32_t value; ///< kept as a float
    std::int32_t zoneId;
    float x;
    float y;
    float z;
    std::int32_t values[3];
};
static_assert(sizeof(PG_GSrvConnect_LtoC_TombInfo) == 36);

struct PG_GSrvConnect_LtoC_BattleGroundLeave {
    GAME_PACKET_ID(1273);
    std::int32_t zoneId; ///< -1: whatever the zone
};
struct PG_GSrvConnect_CtoL_BattleGroundLogout {
    GAME_PACKET_ID(1274);
};
static_assert(sizeof(PG_GSrvConnect_LtoC_BattleGroundLeave) == 8);

struct PG_GSrvConnect_LtoC_ZoneChannelState {
    GAME_PACKET_ID(1277);
    std::int32_t channelKey; ///< channel index x 1000 + zone id
    std::uint8_t online;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_GSrvConnect_LtoC_ZoneChannelState) == 12);
