#pragma once
// The records of the friend list module: the social data, friends going on and off line, relation messages, player
// searches, and the social window's edits.
#include "game/packets/PacketModule.h"
#include "gamedata/role/SocialBlock.h"

#include <cstdint>

/// One found player, as the server describes it; the social window reads it.
struct FriendSearchRecord {
    std::uint8_t bytes[124];
};
static_assert(sizeof(FriendSearchRecord) == 124);

struct PG_FriendList_CtoL_SetFriendEntry {
    GAME_PACKET_ID(950);
    std::int32_t kind;
    std::int32_t index;
    FriendEntry entry;
};
static_assert(sizeof(PG_FriendList_CtoL_SetFriendEntry) == 120);

struct PG_FriendList_LtoC_FriendOnline {
    GAME_PACKET_ID(953);
    std::int32_t DBID;
    char name[32];
    std::int32_t valueC;
    std::int32_t valueD;
    std::int32_t valueE;
    std::int32_t valueB;
    std::int32_t valueF;
    std::int32_t valueG;
    std::int32_t valueH;
    std::int32_t valueI;
};
static_assert(sizeof(PG_FriendList_LtoC_FriendOnline) == 72 && offsetof(PG_FriendList_LtoC_FriendOnline, valueB) == 52);

struct PG_FriendList_LtoC_FriendOffline {
    GAME_PACKET_ID(954);
    std::int32_t DBID;
};
static_assert(sizeof(PG_FriendList_LtoC_FriendOffline) == 8);

struct PG_FriendList_CtoL_DeleteFriendEntry {
    GAME_PACKET_ID(955);
    std::int32_t kind;
    std::int32_t DBID;
};
static_assert(sizeof(PG_FriendList_CtoL_DeleteFriendEntry) == 12);

struct PG_FriendList_CtoL_UpdateFriendEntry {
    GAME_PACKET_ID(957);
    std::int32_t kind;
    FriendEntry entry;
};
static_assert(sizeof(PG_FriendList_CtoL_UpdateFriendEntry) == 116);

/// The fixed part of 959; the packed block follows.
struct PG_FriendList_LtoC_SocialData {
    GAME_PACKET_ID(959);
    std::int32_t packedSize;
};
static_assert(sizeof(PG_FriendList_LtoC_SocialData) == 8);

struct PG_FriendList_CtoL_SetIntroduction {
    GAME_PACKET_ID(960);
    char text[300];
};
static_assert(sizeof(PG_FriendList_CtoL_SetIntroduction) == 304);

struct PG_FriendList_CtoL_SetSocialDataField {
    GAME_PACKET_ID(961);
    std::int32_t index;
    std::uint8_t bytes[300];
};
static_assert(sizeof(PG_FriendList_CtoL_SetSocialDataField) == 308);

struct PG_FriendList_CtoL_SetSocialGroupInfo {
    GAME_PACKET_ID(962);
    std::uint8_t info[SocialBlock::kGroupInfoSize];
    std::uint8_t reserved[2];
};
static_assert(sizeof(PG_FriendList_CtoL_SetSocialGroupInfo) == 16);

/// The fixed part of 963; the text follows, ended by a zero.
struct PG_FriendList_LtoC_RelationMessage {
    GAME_PACKET_ID(963);
    std::int32_t value;
    std::int32_t relation;
};
static_assert(sizeof(PG_FriendList_LtoC_RelationMessage) == 12);

struct PG_FriendList_CtoL_SearchPlayers {
    GAME_PACKET_ID(964);
    std::int32_t values[6];
};
static_assert(sizeof(PG_FriendList_CtoL_SearchPlayers) == 28);

struct PG_FriendList_LtoC_SearchResult {
    GAME_PACKET_ID(965);
    std::int32_t total;
    std::int32_t continuation;
    FriendSearchRecord record;
};
static_assert(sizeof(PG_FriendList_LtoC_SearchResult) == 136);
