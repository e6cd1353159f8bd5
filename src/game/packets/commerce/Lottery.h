#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/commerce/LotteryPackets.h"

#include <cstdint>

/// The lottery that an NPC runs: its ticket purchase and prize exchange dialogs, the current lottery, the last draws
/// and the announcement of a new draw. The lottery window keeps the state and sends the requests. Main thread only.
class NetCli_Lottery : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();

    // Senders, each to the zone server; the result is the send's.
    static bool SL_ExchangePrize(const ItemFieldStruct* ticket, std::int32_t bodyPos);
    static bool SL_CloseExchangePrize();
    /// Up to 20 numbers; fewer than `count` are sent as zeros.
    static bool SL_BuyLottery(std::int32_t cost, std::int32_t count, const std::int32_t* numbers);
    static bool SL_CloseBuyLottery();
    static bool SL_LotteryInfoRequest();
    static bool SL_LotteryHistoryRequest();

    // What the child does with each packet; each tells the window first and writes its debug line after.
    virtual void RC_OpenExchangePrize(std::int32_t targetNpc) = 0;
    virtual void RC_ExchangePrizeResult(std::uint8_t result, std::int32_t money,
                                        const std::int32_t (&prizeCount)[3]) = 0;
    virtual void RC_CloseExchangePrize() = 0;
    virtual void RC_OpenBuyLottery(std::int32_t targetNpc) = 0;
    virtual void RC_BuyLotteryResult(std::uint8_t result) = 0;
    virtual void RC_CloseBuyLottery() = 0;
    virtual void RD_LotteryInfo(std::int32_t version, std::int32_t maxPrizeMoney) = 0;
    virtual void RD_LotteryHistoryInfo(const LotteryDraw (&draws)[kLotteryHistoryRows]) = 0;
    virtual void RD_RunLottery(const LotteryDraw& draw) = 0;
};

class NetCli_LotteryChild final : public NetCli_Lottery, public PacketModuleChild<NetCli_LotteryChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void RC_OpenExchangePrize(std::int32_t targetNpc) override;
    void RC_ExchangePrizeResult(std::uint8_t result, std::int32_t money, const std::int32_t (&prizeCount)[3]) override;
    void RC_CloseExchangePrize() override;
    void RC_OpenBuyLottery(std::int32_t targetNpc) override;
    void RC_BuyLotteryResult(std::uint8_t result) override;
    void RC_CloseBuyLottery() override;
    void RD_LotteryInfo(std::int32_t version, std::int32_t maxPrizeMoney) override;
    void RD_LotteryHistoryInfo(const LotteryDraw (&draws)[kLotteryHistoryRows]) override;
    void RD_RunLottery(const LotteryDraw& draw) override;
};
