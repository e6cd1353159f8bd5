#pragma once

// The records of the guild house war: registration for a zone group, the war's state, entering and leaving its
// battleground, scores, participants and the ladder. Little-endian, fixed layout, the packet id first. Received records
// name only the fields that the client reads.

#include "game/packets/PacketModule.h"

#include <cstddef>
#include <cstdint>

/// A guild registered for the war in a zone group. A guild key is the world number times 2^24 plus the guild id.
struct GuildWarRegistration {
    std::int32_t value0;
    std::int32_t guildKey; ///< 0 marks an empty entry.
    std::int32_t listedValue;
    std::int32_t enemyGuildKey; ///< 0 or less: no opponent yet.
    std::int32_t value4;
    std::uint8_t flag;
    std::uint8_t reserved[3];
    std::int32_t state;
    char guildName[32];
};
static_assert(sizeof(GuildWarRegistration) == 60 && offsetof(GuildWarRegistration, guildName) == 28);

/// The two sides' scores; their Scores decide the war.
struct GuildWarScore {
    std::int32_t GuildKey1;
    std::int32_t Score1;
    std::int32_t Value1; ///< The side's second value.
    std::int32_t GuildKey2;
    std::int32_t Score2;
    std::int32_t Value2;
    std::int32_t Value7; ///< Not shown.
};
static_assert(sizeof(GuildWarScore) == 28);

/// One participant of the war.
struct GuildWarPlayer {
    std::int32_t MemberID;
    std::int32_t GuildKey; ///< The side: side 1 when it is the score's first guild.
    char Name[32];         ///< May lack its zero.
    std::int32_t Values[8];
};
static_assert(sizeof(GuildWarPlayer) == 72);

struct GuildWarLadderEntry {
    char guildName[32];
    std::int32_t guildKey;
    std::int32_t values[4];
};
static_assert(sizeof(GuildWarLadderEntry) == 52);

struct GuildWarLadderHistoryEntry {
    std::int32_t guildKey; ///< Positive for a valid entry.
    std::int32_t enemyGuildKey;
    float date; ///< Days from 1 January 1900.
    std::int32_t result;
    std::int32_t value;
    std::int32_t enemyValue;
    char enemyGuildName[32];
};
static_assert(sizeof(GuildWarLadderHistoryEntry) == 56);

struct PG_BG_GuildWar_LtoC_Notice {
    GAME_PACKET_ID(2903);
    std::int32_t value;
};
static_assert(sizeof(PG_BG_GuildWar_LtoC_Notice) == 8);

struct PG_BG_GuildWar_CtoL_WarInfoRequest {
    GAME_PACKET_ID(2904);
};
static_assert(sizeof(PG_BG_GuildWar_CtoL_WarInfoRequest) == 4);

/// The fixed part of 2907; `count` registrations follow.
struct PG_BG_GuildWar_LtoC_WarInfo {
    GAME_PACKET_ID(2907);
    static constexpr std::int32_t kMaxCount = 1000;
    std::int32_t unread;
    std::int32_t zoneGroupKey;
    std::int32_t warStatus;
    std::int32_t time;
    std::int32_t count;
};
static_assert(sizeof(PG_BG_GuildWar_LtoC_WarInfo) == 24);

/// The mode comes before the zone group, although the sender takes them the other way round.
struct PG_BG_GuildWar_CtoL_Register {
    GAME_PACKET_ID(2908);
    std::int32_t mode;
    std::int32_t zoneGroupId;
    std::int32_t count;
    std::uint8_t acceptAssignment;
    std::uint8_t reserved[3];
    std::int32_t targetId;
};
static_assert(sizeof(PG_BG_GuildWar_CtoL_Register) == 24 && offsetof(PG_BG_GuildWar_CtoL_Register, targetId) == 20);

struct PG_BG_GuildWar_LtoC_RegisterResult {
    GAME_PACKET_ID(2911);
    GuildWarRegistration entry;
    std::int32_t result;
    std::uint8_t unread[4];
};
static_assert(sizeof(PG_BG_GuildWar_LtoC_RegisterResult) == 72);

struct PG_BG_GuildWar_LtoC_WarState {
    GAME_PACKET_ID(2913);
    std::int32_t warState;
    std::int32_t time;
};
static_assert(sizeof(PG_BG_GuildWar_LtoC_WarState) == 12);

struct PG_BG_GuildWar_CtoL_EnterWar {
    GAME_PACKET_ID(2919);
    std::int32_t zoneGroupId;
};
static_assert(sizeof(PG_BG_GuildWar_CtoL_EnterWar) == 8);

// The two answers of one byte are five bytes long.
#pragma pack(push, 1)
struct PG_BG_GuildWar_LtoC_EnterWarResult {
    GAME_PACKET_ID(2922);
    std::uint8_t result;
};
#pragma pack(pop)
static_assert(sizeof(PG_BG_GuildWar_LtoC_EnterWarResult) == 5);

struct PG_BG_GuildWar_CtoL_LeaveWar {
    GAME_PACKET_ID(2923);
};
static_assert(sizeof(PG_BG_GuildWar_CtoL_LeaveWar) == 4);

#pragma pack(push, 1)
struct PG_BG_GuildWar_LtoC_LeaveWarResult {
    GAME_PACKET_ID(2924);
    std::uint8_t value;
};
#pragma pack(pop)
static_assert(sizeof(PG_BG_GuildWar_LtoC_LeaveWarResult) == 5);

struct PG_BG_GuildWar_LtoC_WarScore {
    GAME_PACKET_ID(2925);
    std::int32_t value;
    GuildWarScore score;
};
static_assert(sizeof(PG_BG_GuildWar_LtoC_WarScore) == 36);

struct PG_BG_GuildWar_LtoC_WarBegin {
    GAME_PACKET_ID(2926);
};

struct PG_BG_GuildWar_LtoC_WarEnd {
    GAME_PACKET_ID(2927);
};

struct PG_BG_GuildWar_LtoC_WarPlayerInfo {
    GAME_PACKET_ID(2930);
    std::int32_t count;
    std::int32_t index;
    GuildWarPlayer player;
};
static_assert(sizeof(PG_BG_GuildWar_LtoC_WarPlayerInfo) == 84);

struct PG_BG_GuildWar_LtoC_WarPlayerScore {
    GAME_PACKET_ID(2931);
    std::int32_t memberId;
    std::int32_t values[7];
};
static_assert(sizeof(PG_BG_GuildWar_LtoC_WarPlayerScore) == 36);

/// The fixed part of 2936; `packedSize` bytes of a packed participant list follow.
struct PG_BG_GuildWar_LtoC_WarPlayerList {
    GAME_PACKET_ID(2936);
    std::int32_t packedSize;
};
static_assert(sizeof(PG_BG_GuildWar_LtoC_WarPlayerList) == 8);

/// What the packed list of 2936 unpacks to.
struct GuildWarPlayerList {
    static constexpr std::int32_t kMaxCount = 500;
    std::int32_t count;
    GuildWarPlayer players[kMaxCount];
};
static_assert(sizeof(GuildWarPlayerList) == 36004);

struct PG_BG_GuildWar_CtoL_LadderRequest {
    GAME_PACKET_ID(2938);
    std::int32_t kind;
    std::int32_t guildKey;
};
static_assert(sizeof(PG_BG_GuildWar_CtoL_LadderRequest) == 12);

/// 2941 is a run of history entries after the id, ended by an entry whose key is 0 or less, or after 50.
struct PG_BG_GuildWar_LtoC_LadderHistory {
    GAME_PACKET_ID(2941);
    static constexpr std::size_t kMaxEntries = 50;
};

struct PG_BG_GuildWar_LtoC_LadderInfo {
    GAME_PACKET_ID(2943);
    GuildWarLadderEntry entry;
};
static_assert(sizeof(PG_BG_GuildWar_LtoC_LadderInfo) == 56);
