#pragma once

// Records of the bulletin board: the request for its entries, the packed entries and the announced version.
// Little-endian, fixed layout, the packet id first; every size includes the id.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"

#include <cstddef>
#include <cstdint>

/// One entry of the board. A title or body that the server wrote as a key holds the byte 1, then the key.
struct BulletinBoardRecord {
    static constexpr std::size_t kRewardCount = 5;
    static constexpr char kKeyMarker = 1;

    std::uint8_t reserved1[8];
    char title[256];
    char body[2048];
    std::uint8_t firstFlag;
    std::uint8_t secondFlag;
    std::uint8_t reserved2[10];
    std::int32_t rewardIds[kRewardCount]; ///< The first of 0 or less ends the rewards.
    std::int32_t rewardCounts[kRewardCount];
    std::int32_t firstMoney;
    std::int32_t secondMoney;
};
static_assert(sizeof(BulletinBoardRecord) == 2372 && offsetof(BulletinBoardRecord, title) == 8 &&
              offsetof(BulletinBoardRecord, body) == 264 && offsetof(BulletinBoardRecord, firstFlag) == 2312 &&
              offsetof(BulletinBoardRecord, rewardIds) == 2324 && offsetof(BulletinBoardRecord, rewardCounts) == 2344 &&
              offsetof(BulletinBoardRecord, firstMoney) == 2364);

/// Asks for the entries, with the version that is held.
using PG_ImportBoard_CtoL_Request = PG_Value<2250, float>;
static_assert(sizeof(PG_ImportBoard_CtoL_Request) == 8);

/// The head of the entries; `packedSize` bytes follow, `count` records once unpacked.
struct PG_ImportBoard_LtoC_List {
    GAME_PACKET_ID(2252);
    float version;
    std::int32_t count;
    std::int32_t packedSize;
};
static_assert(sizeof(PG_ImportBoard_LtoC_List) == 16);

using PG_ImportBoard_LtoC_Version = PG_Value<2253, float>;
static_assert(sizeof(PG_ImportBoard_LtoC_Version) == 8);
