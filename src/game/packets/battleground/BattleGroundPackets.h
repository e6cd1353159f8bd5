#pragma once

// The records of the battleground module: the queue, the invitation to enter, entering and leaving, and what a running
// battleground reports (values, points, players, teams, its end). Little-endian, fixed layout, the packet id first.
// Received records name only the fields that the client reads; the rest of a packet may be longer.

#include "game/packets/PacketModule.h"

#include <cstddef>
#include <cstdint>

/// The value record of a running battleground, kept whole; its readers take its 40 words by number.
struct StructBattleGroundValue {
    static constexpr int kWordCount = 40;
    /// The map icon of point n is word 21 + n (byte 84 + 4n), for the points that fit in the record.
    static constexpr int kFirstIconWord = 21;
    static constexpr int kIconCount = kWordCount - kFirstIconWord;

    std::int32_t words[kWordCount];

    /// Word n, or 0 outside the record.
    std::int32_t Word(int n) const { return n >= 0 && n < kWordCount ? words[n] : 0; }
    /// The icon of a map point; 0 for a point whose word would lie outside the record.
    std::int32_t PointIcon(std::int32_t point) const
    {
        return point >= 0 && point < kIconCount ? words[kFirstIconWord + point] : 0;
    }
};
static_assert(sizeof(StructBattleGroundValue) == 160);

/// A labelled point of the battle map, as received.
struct BattlePointRecord {
    char label[32];
    float x;
    float y;
    float z;
    std::uint8_t unread[4];
};
static_assert(sizeof(BattlePointRecord) == 48 && offsetof(BattlePointRecord, z) == 40);

/// Where a player of the battleground stands, as received.
struct BattlePlayerRecord {
    char name[36];
    float x;
    float y;
    float z;
    std::uint8_t unread[4];
};
static_assert(sizeof(BattlePlayerRecord) == 52 && offsetof(BattlePlayerRecord, z) == 44);

/// One row of the player score list, as received: 34 words. The status window reads it by field number.
struct BattleTeamMemberRecord {
    std::int32_t team;   ///< 1..8 for the score window; the map and the race lanes take it as it is.
    std::int32_t roleId; ///< The member id; the map compares it with the role DBID.
    std::int32_t unread2;
    std::int32_t values[4]; ///< Fields 3..6.
    char name[64];          ///< Fields 7..22.
    std::int32_t scores[4]; ///< Fields 23..26: s1..s4.
    std::int32_t unread27[4];
    std::int32_t extra[3]; ///< Fields 31..33: e1..e3.
};
static_assert(sizeof(BattleTeamMemberRecord) == 136 && offsetof(BattleTeamMemberRecord, name) == 28 &&
              offsetof(BattleTeamMemberRecord, scores) == 92 && offsetof(BattleTeamMemberRecord, extra) == 124);

/// The group list of a team join: the leader's DBID first, -1 for an empty place.
struct BattleGroundTeamBlock {
    static constexpr int kSize = 36;
    std::int32_t DBIDs[kSize];
};
static_assert(sizeof(BattleGroundTeamBlock) == 144);

struct PG_BattleGround_CtoL_Join {
    GAME_PACKET_ID(2400);
    std::int32_t targetGItemID;
    std::int32_t roomId;
    std::int32_t teamValue;
    std::int32_t zoneKey;
    std::uint8_t reserved[4];
    BattleGroundTeamBlock team;
};
static_assert(sizeof(PG_BattleGround_CtoL_Join) == 168 && offsetof(PG_BattleGround_CtoL_Join, team) == 24);

struct PG_BattleGround_LtoC_QueueResult {
    GAME_PACKET_ID(2404);
    std::int32_t zoneKey;
};
static_assert(sizeof(PG_BattleGround_LtoC_QueueResult) == 8);

struct PG_BattleGround_LtoC_EnterInvite {
    GAME_PACKET_ID(2405);
    std::int32_t zoneKey;
    std::int32_t room1;
    std::int32_t room2;
    std::int32_t offerMs;
};
static_assert(sizeof(PG_BattleGround_LtoC_EnterInvite) == 20);

struct PG_BattleGround_LtoC_QueueRoomState {
    GAME_PACKET_ID(2406);
    std::int32_t zoneKey;
    std::int32_t room1;
    std::int32_t unread;
};
static_assert(sizeof(PG_BattleGround_LtoC_QueueRoomState) == 16);

struct PG_BattleGround_LtoC_LostEnterRight {
    GAME_PACKET_ID(2407);
    std::int32_t zoneKey;
    std::int32_t unread[2];
};
static_assert(sizeof(PG_BattleGround_LtoC_LostEnterRight) == 16);

struct PG_BattleGround_LtoC_QueueRemove {
    GAME_PACKET_ID(2408);
    std::int32_t zoneKey;
    std::int32_t unread;
};
static_assert(sizeof(PG_BattleGround_LtoC_QueueRemove) == 12);

struct PG_BattleGround_CtoL_Enter {
    GAME_PACKET_ID(2409);
    std::int32_t zoneKey;
    std::int32_t room1;
    std::int32_t room2;
};
static_assert(sizeof(PG_BattleGround_CtoL_Enter) == 16);

struct PG_BattleGround_LtoC_JoinResult {
    GAME_PACKET_ID(2412);
    std::int32_t zoneKey;
    std::int32_t room1;
    std::int32_t room2;
    std::int32_t offerMs;
    std::uint8_t unread[32];
    std::int32_t result;
};
static_assert(sizeof(PG_BattleGround_LtoC_JoinResult) == 56 && offsetof(PG_BattleGround_LtoC_JoinResult, result) == 52);

struct PG_BattleGround_CtoL_Leave {
    GAME_PACKET_ID(2414);
};
static_assert(sizeof(PG_BattleGround_CtoL_Leave) == 4);

struct PG_BattleGround_LtoC_Close {
    GAME_PACKET_ID(2415);
    std::int32_t value;
};
static_assert(sizeof(PG_BattleGround_LtoC_Close) == 8);

struct PG_BattleGround_LtoC_Values {
    GAME_PACKET_ID(2416);
    StructBattleGroundValue value;
};
static_assert(sizeof(PG_BattleGround_LtoC_Values) == 164);

struct PG_BattleGround_LtoC_Point {
    GAME_PACKET_ID(2417);
    std::int32_t index;
    BattlePointRecord point;
};
static_assert(sizeof(PG_BattleGround_LtoC_Point) == 56);

struct PG_BattleGround_LtoC_CarryFlag {
    GAME_PACKET_ID(2420);
    std::int32_t flagObjectId;
    std::int32_t unread[2];
};
static_assert(sizeof(PG_BattleGround_LtoC_CarryFlag) == 16);

struct PG_BattleGround_CtoL_StatusRequest {
    GAME_PACKET_ID(2421);
    std::int32_t DBID;
};
static_assert(sizeof(PG_BattleGround_CtoL_StatusRequest) == 8);

/// The fixed part of 2422; `count` team member records follow.
struct PG_BattleGround_LtoC_TeamMembers {
    GAME_PACKET_ID(2422);
    std::int32_t count;
};
static_assert(sizeof(PG_BattleGround_LtoC_TeamMembers) == 8);

struct PG_BattleGround_CtoL_LeaveQueue {
    GAME_PACKET_ID(2423);
    std::int32_t DBID;
    std::int32_t zoneKey;
};
static_assert(sizeof(PG_BattleGround_CtoL_LeaveQueue) == 12);

struct PG_BattleGround_LtoC_QueueStatus {
    GAME_PACKET_ID(2425);
    std::int32_t zoneKey;
    std::int32_t unread;
    std::int32_t position;
    std::int32_t timeValue;
};
static_assert(sizeof(PG_BattleGround_LtoC_QueueStatus) == 20);

struct PG_BattleGround_LtoC_Points {
    GAME_PACKET_ID(2426);
    static constexpr int kCount = 10;
    BattlePointRecord points[kCount];
};
static_assert(sizeof(PG_BattleGround_LtoC_Points) == 484);

/// The fixed part of 2427; `count` player position records follow.
struct PG_BattleGround_LtoC_Players {
    GAME_PACKET_ID(2427);
    std::int32_t count;
};
static_assert(sizeof(PG_BattleGround_LtoC_Players) == 8);

struct PG_BattleGround_LtoC_TeamScore {
    GAME_PACKET_ID(2430);
    std::int32_t team;
    std::int32_t value;
    std::uint8_t record[156];
};
static_assert(sizeof(PG_BattleGround_LtoC_TeamScore) == 168);

struct PG_BattleGround_CtoL_QueueStatusAck {
    GAME_PACKET_ID(2432);
    std::int32_t serverId;
    std::int32_t DBID;
};
static_assert(sizeof(PG_BattleGround_CtoL_QueueStatusAck) == 12);

struct PG_BattleGround_CtoL_ResultTypeRequest {
    GAME_PACKET_ID(2434);
    std::int32_t DBID;
};
static_assert(sizeof(PG_BattleGround_CtoL_ResultTypeRequest) == 8);

/// Received and handed to nobody.
struct PG_BattleGround_LtoC_Reserved2447 {
    GAME_PACKET_ID(2447);
    std::int32_t values[4];
};
static_assert(sizeof(PG_BattleGround_LtoC_Reserved2447) == 20);

struct PG_BattleGround_CtoL_CancelEnter {
    GAME_PACKET_ID(2451);
    std::int32_t DBID;
    std::int32_t zoneKey;
};
static_assert(sizeof(PG_BattleGround_CtoL_CancelEnter) == 12);
