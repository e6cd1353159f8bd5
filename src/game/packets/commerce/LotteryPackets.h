#pragma once

// Records of the lottery. Little-endian, fixed layout, the packet id first; every size includes the id.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kLotteryNumberCount = 20;
inline constexpr int kLotteryDrawnCount = 5;
inline constexpr int kLotteryHistoryRows = 5;

/// One draw of the lottery.
struct LotteryDraw {
    std::int32_t Version; ///< -1 marks an empty history row
    std::int32_t Number[kLotteryDrawnCount];
    std::int32_t Values[8]; ///< the first three are the prizes of the three winning tiers
};
static_assert(sizeof(LotteryDraw) == 56);

using PG_Lottery_LtoC_OpenExchangePrize = PG_Object<2000>;

struct PG_Lottery_CtoL_ExchangePrize {
    GAME_PACKET_ID(2001);
    ItemFieldStruct Ticket;
    std::int32_t BodyPos;
};
static_assert(sizeof(PG_Lottery_CtoL_ExchangePrize) == 76);

#pragma pack(push, 1)
/// 21 bytes on the wire.
struct PG_Lottery_LtoC_ExchangePrizeResult {
    GAME_PACKET_ID(2004);
    std::int32_t PrizeCount[3];
    std::int32_t Money;
    std::uint8_t Result; ///< 1 done
};
/// 5 bytes on the wire.
struct PG_Lottery_LtoC_BuyLotteryResult {
    GAME_PACKET_ID(2011);
    std::uint8_t Result;
};
#pragma pack(pop)
static_assert(sizeof(PG_Lottery_LtoC_ExchangePrizeResult) == 21 && sizeof(PG_Lottery_LtoC_BuyLotteryResult) == 5);

using PG_Lottery_CtoL_CloseExchangePrize = PG_Notice<2005>;
using PG_Lottery_LtoC_CloseExchangePrize = PG_Notice<2006>;
using PG_Lottery_LtoC_OpenBuyLottery = PG_Object<2007>;

struct PG_Lottery_CtoL_BuyLottery {
    GAME_PACKET_ID(2008);
    std::int32_t Cost;
    std::int32_t Count;                       ///< numbers chosen
    std::int32_t Number[kLotteryNumberCount]; ///< ascending, then zeros
};
static_assert(sizeof(PG_Lottery_CtoL_BuyLottery) == 92);

using PG_Lottery_CtoL_CloseBuyLottery = PG_Notice<2012>;
using PG_Lottery_LtoC_CloseBuyLottery = PG_Notice<2013>;
using PG_Lottery_CtoL_LotteryInfoRequest = PG_Notice<2014>;

struct PG_Lottery_LtoC_LotteryInfo {
    GAME_PACKET_ID(2015);
    std::int32_t MaxPrizeMoney;
    std::int32_t Version;
};
static_assert(sizeof(PG_Lottery_LtoC_LotteryInfo) == 12);

struct PG_Lottery_LtoC_RunLottery {
    GAME_PACKET_ID(2017);
    LotteryDraw Draw;
};
static_assert(sizeof(PG_Lottery_LtoC_RunLottery) == 60);

using PG_Lottery_CtoL_LotteryHistoryRequest = PG_Notice<2018>;

struct PG_Lottery_LtoC_LotteryHistoryInfo {
    GAME_PACKET_ID(2020);
    LotteryDraw Draws[kLotteryHistoryRows]; ///< the newest first
};
static_assert(sizeof(PG_Lottery_LtoC_LotteryHistoryInfo) == 284);
