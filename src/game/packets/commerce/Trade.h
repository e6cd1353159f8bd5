#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/commerce/TradePackets.h"

#include <cstdint>

/// A trade between two players: the request and its answer, the items and money each side offers, the two-step
/// acceptance and the end of the trade. The trade window holds the trade's state and sends the requests; this module
/// keeps the partner's offered items. Main thread only.
class NetCli_Trade : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();

    // Senders, each to the local server; the result is the send's.
    static bool SL_TradeRequest(std::int32_t partnerId);
    static bool SL_TradeRequestReply(std::int32_t requesterId, bool agree, bool busy);
    static bool SL_TradeItem(std::int32_t tradePosition, std::int32_t bagPosition, const ItemFieldStruct& item);
    static bool SL_TradeMoney(std::int32_t money, std::int32_t accountMoney);
    static bool SL_TradeReady();
    static bool SL_TradeAccept(const char* text);
    static bool SL_CloseTrade(std::int32_t partnerId);
    static bool SL_CancelTradeRequest(std::int32_t partnerId);

    /// The partner's offered item in slot 0..7; null outside.
    static ItemFieldStruct* GetTargetItem(int slot);
    static void ClearTargetItems();

    // What the child does with each packet.
    virtual void R_TradeRequest(std::int32_t requesterId) = 0;
    virtual void R_TradeOpen(std::int32_t partnerId) = 0;
    virtual void R_TargetItem(std::int32_t tradePosition, const ItemFieldStruct& item) = 0;
    virtual void R_TargetMoney(std::int32_t money, std::int32_t accountMoney) = 0;
    virtual void R_PlayerMoney(std::int32_t money, std::int32_t accountMoney) = 0;
    virtual void R_TradeItemsGiven() = 0;
    virtual void R_TradeSuccess() = 0;
    virtual void R_TradeFailed() = 0;
    virtual void R_TradeResult1() = 0;
    virtual void R_TradeResult0() = 0;
    virtual void R_TradeRequestError() = 0;
    virtual void R_TradeRequestResult(std::int32_t reason) = 0;
    virtual void R_TradeCancel(std::int32_t value) = 0;
    virtual void R_TradeAcceptState(bool playerReady, bool playerAccepted, bool partnerReady, bool partnerAccepted) = 0;
    /// The request of the player who withdrew it.
    void R_CancelTardeRequest(std::int32_t requesterId);
    virtual void R_TradeResultNotice(std::int32_t result) = 0;
};

class NetCli_TradeChild final : public NetCli_Trade, public PacketModuleChild<NetCli_TradeChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Release;

    /// Also empties the partner's offer.
    static bool Init();

    void R_TradeRequest(std::int32_t requesterId) override;
    void R_TradeOpen(std::int32_t partnerId) override;
    void R_TargetItem(std::int32_t tradePosition, const ItemFieldStruct& item) override;
    void R_TargetMoney(std::int32_t money, std::int32_t accountMoney) override;
    void R_PlayerMoney(std::int32_t money, std::int32_t accountMoney) override;
    void R_TradeItemsGiven() override;
    void R_TradeSuccess() override;
    void R_TradeFailed() override;
    void R_TradeResult1() override {}
    void R_TradeResult0() override {}
    void R_TradeRequestError() override;
    void R_TradeRequestResult(std::int32_t reason) override;
    void R_TradeCancel(std::int32_t value) override;
    void R_TradeAcceptState(bool playerReady, bool playerAccepted, bool partnerReady, bool partnerAccepted) override;
    void R_TradeResultNotice(std::int32_t result) override;
};
