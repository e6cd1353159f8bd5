#include "game/packets/commerce/Lottery.h"

#include "game/packets/PacketDebug.h"
#include "game/packets/items/ItemModuleSupport.h"
#include "game/windows/commerce/LotteryFrame.h"

#include <algorithm>

namespace {

constexpr int kDebugLevel = 2;

NetCli_LotteryChild* Child()
{
    return NetCli_LotteryChild::GetInstance();
}

CLotteryFrame* Frame()
{
    return CLotteryFrame::GetInstance();
}

} // namespace

bool NetCli_Lottery::_Init()
{
    RegisterPacket<PG_Lottery_LtoC_OpenExchangePrize>([](int, const auto& packet) {
        if (Child())
            Child()->RC_OpenExchangePrize(packet.GItemID);
    });
    RegisterPacket<PG_Lottery_LtoC_ExchangePrizeResult>([](int, const auto& packet) {
        if (Child())
            Child()->RC_ExchangePrizeResult(packet.Result, packet.Money, packet.PrizeCount);
    });
    RegisterPacket<PG_Lottery_LtoC_CloseExchangePrize>([](int, const auto&) {
        if (Child())
            Child()->RC_CloseExchangePrize();
    });
    RegisterPacket<PG_Lottery_LtoC_OpenBuyLottery>([](int, const auto& packet) {
        if (Child())
            Child()->RC_OpenBuyLottery(packet.GItemID);
    });
    RegisterPacket<PG_Lottery_LtoC_BuyLotteryResult>([](int, const auto& packet) {
        if (Child())
            Child()->RC_BuyLotteryResult(packet.Result);
    });
    RegisterPacket<PG_Lottery_LtoC_CloseBuyLottery>([](int, const auto&) {
        if (Child())
            Child()->RC_CloseBuyLottery();
    });
    RegisterPacket<PG_Lottery_LtoC_LotteryInfo>([](int, const auto& packet) {
        if (Child())
            Child()->RD_LotteryInfo(packet.Version, packet.MaxPrizeMoney);
    });
    RegisterPacket<PG_Lottery_LtoC_LotteryHistoryInfo>([](int, const auto& packet) {
        if (Child())
            Child()->RD_LotteryHistoryInfo(packet.Draws);
    });
    RegisterPacket<PG_Lottery_LtoC_RunLottery>([](int, const auto& packet) {
        if (Child())
            Child()->RD_RunLottery(packet.Draw);
    });
    return true;
}

bool NetCli_Lottery::_Release()
{
    return NetCli_LotteryChild::Release();
}

// Senders

bool NetCli_Lottery::SL_ExchangePrize(const ItemFieldStruct* ticket, std::int32_t bodyPos)
{
    if (!ticket)
        return false;
    auto packet = NewPacket<PG_Lottery_CtoL_ExchangePrize>();
    packet.Ticket = item_packets::SentItem(*ticket);
    packet.BodyPos = bodyPos;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Lottery::SL_CloseExchangePrize()
{
    return SendPacket(NewPacket<PG_Lottery_CtoL_CloseExchangePrize>(), PacketTarget::Zone);
}

bool NetCli_Lottery::SL_BuyLottery(std::int32_t cost, std::int32_t count, const std::int32_t* numbers)
{
    auto packet = NewPacket<PG_Lottery_CtoL_BuyLottery>();
    packet.Cost = cost;
    packet.Count = count;
    if (numbers)
        std::copy_n(numbers, std::clamp(count, 0, kLotteryNumberCount), packet.Number);
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Lottery::SL_CloseBuyLottery()
{
    return SendPacket(NewPacket<PG_Lottery_CtoL_CloseBuyLottery>(), PacketTarget::Zone);
}

bool NetCli_Lottery::SL_LotteryInfoRequest()
{
    return SendPacket(NewPacket<PG_Lottery_CtoL_LotteryInfoRequest>(), PacketTarget::Zone);
}

bool NetCli_Lottery::SL_LotteryHistoryRequest()
{
    return SendPacket(NewPacket<PG_Lottery_CtoL_LotteryHistoryRequest>(), PacketTarget::Zone);
}

// Answers

void NetCli_LotteryChild::RC_OpenExchangePrize(std::int32_t targetNpc)
{
    if (CLotteryFrame* frame = Frame())
        frame->RequestExchangePrize(targetNpc);
    PacketDebugLine(kDebugLevel, "RC_OpenExchangePrize TargetNPCID = %d", targetNpc);
}

void NetCli_LotteryChild::RC_ExchangePrizeResult(std::uint8_t result, std::int32_t money,
                                                 const std::int32_t (&prizeCount)[3])
{
    if (CLotteryFrame* frame = Frame())
        frame->OnExchangePrizeResult(result, money, prizeCount);
    if (result == 1)
        PacketDebugLine(kDebugLevel, "RC_ExchangePrizeResultOK Money = %d PrizeCount = %d,%d,%d", money, prizeCount[0],
                        prizeCount[1], prizeCount[2]);
    else
        PacketDebugLine(kDebugLevel, "RC_ExchangePrizeResultFailed");
}

void NetCli_LotteryChild::RC_CloseExchangePrize()
{
    if (CLotteryFrame* frame = Frame())
        frame->CloseExchangePrize();
    PacketDebugLine(kDebugLevel, "RC_CloseExchangePrize");
}

void NetCli_LotteryChild::RC_OpenBuyLottery(std::int32_t targetNpc)
{
    if (CLotteryFrame* frame = Frame())
        frame->RequestBuyLottery(targetNpc);
    PacketDebugLine(kDebugLevel, "RC_OpenBuyLottery TargetNPCID = %d", targetNpc);
}

void NetCli_LotteryChild::RC_BuyLotteryResult(std::uint8_t result)
{
    if (CLotteryFrame* frame = Frame())
        frame->OnBuyLotteryResult(result);
    PacketDebugLine(kDebugLevel, "RC_BuyLotteryResult Result = %d", result);
}

void NetCli_LotteryChild::RC_CloseBuyLottery()
{
    if (CLotteryFrame* frame = Frame())
        frame->CloseBuyLottery();
    PacketDebugLine(kDebugLevel, "RC_CloseBuyLottery");
}

void NetCli_LotteryChild::RD_LotteryInfo(std::int32_t version, std::int32_t maxPrizeMoney)
{
    if (CLotteryFrame* frame = Frame())
        frame->OpenBuyLottery(version, maxPrizeMoney);
    PacketDebugLine(kDebugLevel, "RD_LotteryInfo Version=%d MaxPrizeMoney=%d", version, maxPrizeMoney);
}

void NetCli_LotteryChild::RD_LotteryHistoryInfo(const LotteryDraw (&draws)[kLotteryHistoryRows])
{
    if (CLotteryFrame* frame = Frame())
        frame->OpenExchangePrize(draws);
    PacketDebugLine(kDebugLevel, "RD_LotteryInfo ");
}

void NetCli_LotteryChild::RD_RunLottery(const LotteryDraw& draw)
{
    if (CLotteryFrame* frame = Frame())
        frame->RunLottery(draw);
    PacketDebugLine(kDebugLevel, "RD_RunLottery Version=%d Num = %d,%d,%d,%d,%d", draw.Version, draw.Number[0],
                    draw.Number[1], draw.Number[2], draw.Number[3], draw.Number[4]);
}
