#pragma once

// Records of a trade between two players. Little-endian, fixed layout, the packet id first; every size includes the
// id.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kTradeSlotCount = 8;
/// Trade slot n is position kTradePositionBase + n on the wire, and the lock word of the bag item offered in it.
inline constexpr std::int32_t kTradePositionBase = 12288;
/// The lock words that an offer given away (packet 515) clears: wider than the eight slots.
inline constexpr std::int32_t kTradeGivenLockEnd = 12312;

using PG_Trade_CtoL_TradeRequest = PG_Object<500>;
using PG_Trade_LtoC_TradeRequest = PG_Object<501>;

struct PG_Trade_CtoL_TradeRequestReply {
    GAME_PACKET_ID(502);
    std::int32_t requesterId;
    std::int32_t agree;
    std::int32_t busy;
};
static_assert(sizeof(PG_Trade_CtoL_TradeRequestReply) == 16);

using PG_Trade_LtoC_TradeOpen = PG_Object<503>;

struct PG_Trade_CtoL_TradeItem {
    GAME_PACKET_ID(504);
    std::int32_t tradePosition; ///< kTradePositionBase + slot; 0 takes the item back
    std::int32_t bagPosition;
    ItemFieldStruct item;
};
static_assert(sizeof(PG_Trade_CtoL_TradeItem) == 80);

struct PG_Trade_LtoC_TargetItem {
    GAME_PACKET_ID(505);
    std::int32_t tradePosition;
    ItemFieldStruct item;
};
static_assert(sizeof(PG_Trade_LtoC_TargetItem) == 76);

/// One of the two amounts is 0.
struct PG_Trade_CtoL_TradeMoney {
    GAME_PACKET_ID(506);
    std::int32_t money;
    std::int32_t accountMoney;
};
static_assert(sizeof(PG_Trade_CtoL_TradeMoney) == 12);

struct PG_Trade_LtoC_TargetMoney {
    GAME_PACKET_ID(507);
    std::int32_t money;
    std::int32_t accountMoney;
};
struct PG_Trade_LtoC_PlayerMoney {
    GAME_PACKET_ID(508);
    std::int32_t money;
    std::int32_t accountMoney;
};
static_assert(sizeof(PG_Trade_LtoC_TargetMoney) == 12 && sizeof(PG_Trade_LtoC_PlayerMoney) == 12);

using PG_Trade_CtoL_TradeReady = PG_Notice<509>;

struct PG_Trade_CtoL_TradeAccept {
    GAME_PACKET_ID(513);
    char text[32];
};
static_assert(sizeof(PG_Trade_CtoL_TradeAccept) == 36);

using PG_Trade_LtoC_TradeItemsGiven = PG_Notice<515>;

#pragma pack(push, 1)
/// 5 bytes on the wire.
struct PG_Trade_LtoC_TradeFinished {
    GAME_PACKET_ID(516);
    std::uint8_t result; ///< 0 cancelled
};
/// 5 bytes on the wire.
struct PG_Trade_LtoC_TradeResult {
    GAME_PACKET_ID(518);
    std::uint8_t value;
};
#pragma pack(pop)
static_assert(sizeof(PG_Trade_LtoC_TradeFinished) == 5 && sizeof(PG_Trade_LtoC_TradeResult) == 5);

using PG_Trade_CtoL_CloseTrade = PG_Object<517>;
using PG_Trade_LtoC_TradeRequestError = PG_Notice<519>;
using PG_Trade_LtoC_TradeRequestResult = PG_Value<520>;
using PG_Trade_LtoC_TradeCancel = PG_Value<521>;

struct PG_Trade_LtoC_TradeAcceptState {
    GAME_PACKET_ID(522);
    std::uint8_t partnerReady;
    std::uint8_t playerReady;
    std::uint8_t partnerAccepted;
    std::uint8_t playerAccepted;
};
static_assert(sizeof(PG_Trade_LtoC_TradeAcceptState) == 8);

using PG_Trade_LtoC_CancelTradeRequest = PG_Object<523>;
using PG_Trade_CtoL_CancelTradeRequest = PG_Object<524>;
using PG_Trade_LtoC_TradeResultNotice = PG_Value<525>;
