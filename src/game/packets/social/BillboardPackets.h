#pragma once
// The records of the ranking board module: the billboard's pages and the sort score boards.
#include "game/packets/PacketModule.h"

#include <cstddef>
#include <cstdint>

/// One ranked player of a billboard page.
struct BillboardRankRecord {
    std::int32_t first;
    std::int32_t second;
    std::uint8_t reserved;
    char name[39];
    std::int32_t mainClass;
    std::int32_t subClass; ///< 0 or less: none.
    std::int32_t mainLevel;
    std::int32_t subLevel;
    std::int32_t third;
    std::int32_t fourth;
    std::int32_t fifth;
};
static_assert(sizeof(BillboardRankRecord) == 76 && offsetof(BillboardRankRecord, mainClass) == 48);

/// One row of a sort score board.
struct SortScoreRecord {
    std::int32_t rank; ///< 1-based.
    std::int32_t score;
    char name[36];
    std::int32_t guildId;
    std::uint8_t reserved[16];
    std::int32_t value;
    char note[64];
};
static_assert(sizeof(SortScoreRecord) == 132 && offsetof(SortScoreRecord, value) == 64 &&
              offsetof(SortScoreRecord, note) == 68);

struct PG_Billboard_LtoC_Open {
    GAME_PACKET_ID(1800);
    std::int32_t objectId;
};
static_assert(sizeof(PG_Billboard_LtoC_Open) == 8);

struct PG_Billboard_LtoC_Close {
    GAME_PACKET_ID(1801);
};

struct PG_Billboard_CtoL_Close {
    GAME_PACKET_ID(1802);
};

struct PG_Billboard_CtoL_RankList {
    GAME_PACKET_ID(1803);
    std::int32_t kind;
    std::int32_t firstRank; ///< 1-based; -1 for none.
};
static_assert(sizeof(PG_Billboard_CtoL_RankList) == 12);

/// The fixed part of 1805: its flag lies at offset 20, so the record is read at its packed size.
struct PG_Billboard_LtoC_RankInfo {
    GAME_PACKET_ID(1805);
    std::int32_t kind;
    std::int32_t firstRank;
    std::int32_t lastRank;
    std::int32_t total;
    std::uint8_t answer;
    std::uint8_t pad[3];
};
static_assert(sizeof(PG_Billboard_LtoC_RankInfo) == 24);
inline constexpr std::size_t kRankInfoSize = 21;

struct PG_Billboard_LtoC_RankItem {
    GAME_PACKET_ID(1806);
    BillboardRankRecord record;
};
static_assert(sizeof(PG_Billboard_LtoC_RankItem) == 80);

struct PG_Billboard_CtoL_Anonymous {
    GAME_PACKET_ID(1807);
    std::uint8_t anonymous;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Billboard_CtoL_Anonymous) == 8);

struct PG_Billboard_CtoL_SortScoreList {
    GAME_PACKET_ID(1809);
    std::int32_t sortType; ///< 0-based.
    std::int32_t start;
    std::int32_t limit;
};
static_assert(sizeof(PG_Billboard_CtoL_SortScoreList) == 16);

struct PG_Billboard_LtoC_SortScoreItem {
    GAME_PACKET_ID(1811);
    std::int32_t sortType;
    std::int32_t listSize;
    std::int32_t position; ///< 0-based.
    SortScoreRecord record;
};
static_assert(sizeof(PG_Billboard_LtoC_SortScoreItem) == 148);

struct PG_Billboard_CtoL_SortScoreMyInfo {
    GAME_PACKET_ID(1812);
    std::int32_t sortType;
};
static_assert(sizeof(PG_Billboard_CtoL_SortScoreMyInfo) == 8);

struct PG_Billboard_LtoC_SortScoreMyInfo {
    GAME_PACKET_ID(1814);
    std::int32_t sortType;
    std::int32_t rank; ///< 1-based.
    std::int32_t value;
    std::int32_t score;
    char note[64];
};
static_assert(sizeof(PG_Billboard_LtoC_SortScoreMyInfo) == 84);

struct PG_Billboard_CtoL_SortScoreSetNote {
    GAME_PACKET_ID(1816);
    std::int32_t sortType;
    char note[64];
};
static_assert(sizeof(PG_Billboard_CtoL_SortScoreSetNote) == 72);
