#include "game/packets/commerce/Trade.h"

#include "game/shell/GameMain.h"
#include "game/windows/commerce/TradeFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"

#include <cstring>

namespace {

ItemFieldStruct g_targetItems[kTradeSlotCount];

NetCli_TradeChild* Child()
{
    return NetCli_TradeChild::GetInstance();
}

void ChatSystemKey(std::string_view key)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", GameData().GetString(key), "");
}

CTradeFrame* Frame()
{
    return CTradeFrame::GetInstance();
}

} // namespace

bool NetCli_TradeChild::Init()
{
    NetCli_Trade::ClearTargetItems();
    return PacketModuleChild::Init();
}

bool NetCli_Trade::_Init()
{
    RegisterPacket<PG_Trade_LtoC_TradeRequest>([](int, const auto& packet) {
        if (Child())
            Child()->R_TradeRequest(packet.GItemID);
    });
    RegisterPacket<PG_Trade_LtoC_TradeOpen>([](int, const auto& packet) {
        if (Child())
            Child()->R_TradeOpen(packet.GItemID);
    });
    RegisterPacket<PG_Trade_LtoC_TargetItem>([](int, const auto& packet) {
        if (Child())
            Child()->R_TargetItem(packet.tradePosition, packet.item);
    });
    RegisterPacket<PG_Trade_LtoC_TargetMoney>([](int, const auto& packet) {
        if (Child())
            Child()->R_TargetMoney(packet.money, packet.accountMoney);
    });
    RegisterPacket<PG_Trade_LtoC_PlayerMoney>([](int, const auto& packet) {
        if (Child())
            Child()->R_PlayerMoney(packet.money, packet.accountMoney);
    });
    RegisterPacket<PG_Trade_LtoC_TradeItemsGiven>([](int, const auto&) {
        if (Child())
            Child()->R_TradeItemsGiven();
    });
    RegisterPacket<PG_Trade_LtoC_TradeFinished>([](int, const auto& packet) {
        if (!Child())
            return;
        if (packet.result != 0)
            Child()->R_TradeSuccess();
        else
            Child()->R_TradeFailed();
    });
    RegisterPacket<PG_Trade_LtoC_TradeResult>([](int, const auto& packet) {
        if (!Child())
            return;
        if (packet.value == 1)
            Child()->R_TradeResult1();
        else
            Child()->R_TradeResult0();
    });
    RegisterPacket<PG_Trade_LtoC_TradeRequestError>([](int, const auto&) {
        if (Child())
            Child()->R_TradeRequestError();
    });
    RegisterPacket<PG_Trade_LtoC_TradeRequestResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_TradeRequestResult(packet.value);
    });
    RegisterPacket<PG_Trade_LtoC_TradeCancel>([](int, const auto& packet) {
        if (Child())
            Child()->R_TradeCancel(packet.value);
    });
    RegisterPacket<PG_Trade_LtoC_TradeAcceptState>([](int, const auto& packet) {
        if (Child())
            Child()->R_TradeAcceptState(packet.playerReady != 0, packet.playerAccepted != 0, packet.partnerReady != 0,
                                        packet.partnerAccepted != 0);
    });
    RegisterPacket<PG_Trade_LtoC_CancelTradeRequest>([](int, const auto& packet) {
        if (Child())
            Child()->R_CancelTardeRequest(packet.GItemID);
    });
    RegisterPacket<PG_Trade_LtoC_TradeResultNotice>([](int, const auto& packet) {
        if (Child())
            Child()->R_TradeResultNotice(packet.value);
    });
    return true;
}

bool NetCli_Trade::_Release()
{
    ClearTargetItems();
    return NetCli_TradeChild::Release();
}

// Senders

bool NetCli_Trade::SL_TradeRequest(std::int32_t partnerId)
{
    auto packet = NewPacket<PG_Trade_CtoL_TradeRequest>();
    packet.GItemID = partnerId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Trade::SL_TradeRequestReply(std::int32_t requesterId, bool agree, bool busy)
{
    auto packet = NewPacket<PG_Trade_CtoL_TradeRequestReply>();
    packet.requesterId = requesterId;
    packet.agree = agree ? 1 : 0;
    packet.busy = busy ? 1 : 0;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Trade::SL_TradeItem(std::int32_t tradePosition, std::int32_t bagPosition, const ItemFieldStruct& item)
{
    auto packet = NewPacket<PG_Trade_CtoL_TradeItem>();
    packet.tradePosition = tradePosition;
    packet.bagPosition = bagPosition;
    packet.item = item;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Trade::SL_TradeMoney(std::int32_t money, std::int32_t accountMoney)
{
    auto packet = NewPacket<PG_Trade_CtoL_TradeMoney>();
    packet.money = money;
    packet.accountMoney = accountMoney;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Trade::SL_TradeReady()
{
    return SendPacket(NewPacket<PG_Trade_CtoL_TradeReady>(), PacketTarget::Local);
}

bool NetCli_Trade::SL_TradeAccept(const char* text)
{
    auto packet = NewPacket<PG_Trade_CtoL_TradeAccept>();
    CopyNameField32(packet.text, text);
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Trade::SL_CloseTrade(std::int32_t partnerId)
{
    auto packet = NewPacket<PG_Trade_CtoL_CloseTrade>();
    packet.GItemID = partnerId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Trade::SL_CancelTradeRequest(std::int32_t partnerId)
{
    auto packet = NewPacket<PG_Trade_CtoL_CancelTradeRequest>();
    packet.GItemID = partnerId;
    return SendPacket(packet, PacketTarget::Local);
}

ItemFieldStruct* NetCli_Trade::GetTargetItem(int slot)
{
    if (slot < 0 || slot >= kTradeSlotCount)
        return nullptr;
    return &g_targetItems[slot];
}

void NetCli_Trade::ClearTargetItems()
{
    std::memset(g_targetItems, 0, sizeof(g_targetItems));
}

// Answers

void NetCli_TradeChild::R_TradeRequest(std::int32_t requesterId)
{
    if (CTradeFrame* frame = Frame())
        frame->SetTradeState(CTradeFrame::TradeState::Invited, requesterId);
}

void NetCli_TradeChild::R_TradeOpen(std::int32_t partnerId)
{
    // The server's trade is the one that counts, whichever partner the window waited for.
    CTradeFrame* frame = Frame();
    if (frame && g_pGameMain && g_pGameMain->FindSpriteByGItemID(partnerId))
        frame->SetTradeState(CTradeFrame::TradeState::Trading, partnerId);
}

void NetCli_TradeChild::R_TargetItem(std::int32_t tradePosition, const ItemFieldStruct& item)
{
    if (tradePosition < kTradePositionBase || tradePosition >= kTradePositionBase + kTradeSlotCount)
        return;
    g_targetItems[tradePosition - kTradePositionBase] = item;
}

void NetCli_TradeChild::R_TargetMoney(std::int32_t money, std::int32_t accountMoney)
{
    if (CTradeFrame* frame = Frame())
        frame->OnTargetMoney(money, accountMoney);
}

void NetCli_TradeChild::R_PlayerMoney(std::int32_t money, std::int32_t accountMoney)
{
    if (CTradeFrame* frame = Frame())
        frame->OnTradeMoney(money, accountMoney);
}

void NetCli_TradeChild::R_TradeItemsGiven()
{
    RoleDataEx& role = GetPlayerRole();
    bool changed = false;
    for (int position = 0; position < CBagFrame::kPositionCount; ++position) {
        ItemFieldStruct* item = role.GetBodyItem(position);
        if (item && item->PendingMark >= kTradePositionBase && item->PendingMark <= kTradeGivenLockEnd) {
            *item = {};
            changed = true;
        }
    }
    if (changed)
        role.SetChanged(RoleUpdateEvent::kBag);
}

void NetCli_TradeChild::R_TradeSuccess()
{
    ChatSystemKey("SYS_TRADE_SUCCESS");
    if (CTradeFrame* frame = Frame())
        frame->CloseTrade();
}

void NetCli_TradeChild::R_TradeFailed()
{
    ChatSystemKey("SYS_TRADE_CANCEL");
    if (CTradeFrame* frame = Frame())
        frame->CloseTrade();
}

void NetCli_TradeChild::R_TradeRequestError()
{
    ChatSystemKey("SYS_TRADE_REQUEST_ERROR");
}

void NetCli_TradeChild::R_TradeRequestResult(std::int32_t reason)
{
    if (reason == 0)
        ChatSystemKey("SYS_TRADE_TARGET_DISAGREE");
    else if (reason == 1)
        ChatSystemKey("SYS_TRADE_TARGET_BUSY");
    if (CTradeFrame* frame = Frame())
        frame->SetTradeState(CTradeFrame::TradeState::Idle, 0);
}

void NetCli_TradeChild::R_TradeCancel(std::int32_t /*value*/)
{
    ChatSystemKey("SYS_TRADE_CANCEL");
    if (CTradeFrame* frame = Frame())
        frame->CloseTrade();
}

void NetCli_TradeChild::R_TradeAcceptState(bool playerReady, bool playerAccepted, bool partnerReady,
                                           bool partnerAccepted)
{
    const auto state = [](bool ready, bool accepted) {
        return accepted ? CTradeFrame::kAccepted : ready ? CTradeFrame::kReady : CTradeFrame::kOpen;
    };
    if (CTradeFrame* frame = Frame())
        frame->UpdateAccept(state(playerReady, playerAccepted), state(partnerReady, partnerAccepted));
}

void NetCli_Trade::R_CancelTardeRequest(std::int32_t requesterId)
{
    CTradeFrame* frame = Frame();
    if (frame && frame->GetState() != CTradeFrame::TradeState::Idle && frame->GetPartner() == requesterId) {
        ChatSystemKey("SYS_TRADE_UNINVITE");
        frame->SetTradeState(CTradeFrame::TradeState::Idle, 0);
        frame->SendWorldEvent("TRADE_REQUEST_CANCEL");
        return;
    }
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", "[R_CancelTardeRequest] ID 錯誤!!", "");
}

void NetCli_TradeChild::R_TradeResultNotice(std::int32_t result)
{
    if (result == 0 && g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString("SYS_GAMEMSGEVENT_014"));
}
