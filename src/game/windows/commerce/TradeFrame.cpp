#include "game/windows/commerce/TradeFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/commerce/Trade.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/ItemQueries.h"
#include "gamedata/role/RoleDataEx.h"
#include "ui/lua/Arguments.h"
#include "util/Format.h"

#include <lua.hpp>

#include <string>

namespace {

CTradeFrame* g_instance = nullptr;

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

std::string Text(std::string_view key)
{
    return GameData().GetString(key);
}

void ChatSystemLine(const std::string& text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", text.c_str(), "");
}

CRoleSprite* FindSprite(std::int32_t id)
{
    return g_pGameMain ? g_pGameMain->FindSpriteByGItemID(id) : nullptr;
}

std::string SpriteName(std::int32_t id)
{
    CRoleSprite* sprite = FindSprite(id);
    return sprite ? sprite->GetName() : std::string();
}

float DistanceTo(std::int32_t id)
{
    return g_pGameMain ? g_pGameMain->GetDistanceToSprite(id) : 0.0f;
}

bool IsTradeLock(std::int32_t lock)
{
    return lock >= kTradePositionBase && lock < kTradePositionBase + kTradeSlotCount;
}

int LuaRequestTrade(lua_State* lua)
{
    const char* token = lua_tostring(lua, 1);
    if (g_instance && g_pGameMain && token)
        g_instance->RequestTrade(g_pGameMain->GetUnitSprite(token));
    return 0;
}

int LuaAgreeTrade(lua_State*)
{
    if (g_instance)
        g_instance->AgreeTrade();
    return 0;
}

int LuaDisagreeTrade(lua_State*)
{
    if (g_instance)
        g_instance->DisagreeTrade();
    return 0;
}

int LuaAcceptTrade(lua_State* lua)
{
    if (g_instance) {
        const char* text = lua_tostring(lua, 1);
        g_instance->AcceptTrade(text ? text : "");
    }
    return 0;
}

int LuaSetTradeMoney(lua_State* lua)
{
    const char* kind = lua_tostring(lua, 1);
    if (g_instance && kind)
        g_instance->SetTradeMoney(std::string_view(kind) == "account", UiLuaIntegerOr(lua, 2, 0));
    return 0;
}

int LuaCloseTrade(lua_State*)
{
    if (g_instance)
        g_instance->CancelTrade();
    return 0;
}

int LuaClickTradeItem(lua_State* lua)
{
    if (g_instance && lua_isnumber(lua, 1))
        g_instance->ClickTradeItem(UiLuaZeroBased(lua, 1));
    return 0;
}

/// An offered item's name, icon and count for the trade window's places; nothing for an empty place.
int PushOffered(lua_State* lua, ItemFieldStruct* item)
{
    if (!item || ItemFieldIsEmpty(*item))
        return 0;
    char name[256] = {};
    GetItemName(item, name, sizeof(name));
    lua_pushstring(lua, name);
    const std::optional<std::string> icon = GetItemIconFile(item);
    lua_pushstring(lua, icon ? icon->c_str() : "");
    lua_pushnumber(lua, item->Count);
    return 3;
}

/// The slot of a 1-based place argument, or -1.
std::int32_t SlotArgument(lua_State* lua)
{
    return UiLuaZeroBased(lua, 1);
}

int LuaGetTradePlayerItemInfo(lua_State* lua)
{
    const CTradeFrame::TradeSlot* slot = g_instance ? g_instance->GetTradeSlot(SlotArgument(lua)) : nullptr;
    return PushOffered(lua, slot ? Role().GetBodyItem(slot->bagPosition) : nullptr);
}

int LuaGetTradeTargetItemInfo(lua_State* lua)
{
    const std::int32_t slot = SlotArgument(lua);
    return PushOffered(lua, slot >= 0 ? NetCli_Trade::GetTargetItem(slot) : nullptr);
}

constexpr luaL_Reg kFunctions[] = {
    {"RequestTrade", LuaRequestTrade},
    {"AgreeTrade", LuaAgreeTrade},
    {"DisagreeTrade", LuaDisagreeTrade},
    {"AcceptTrade", LuaAcceptTrade},
    {"SetTradeMoney", LuaSetTradeMoney},
    {"CloseTrade", LuaCloseTrade},
    {"ClickTradeItem", LuaClickTradeItem},
    {"GetTradePlayerItemInfo", LuaGetTradePlayerItemInfo},
    {"GetTradeTargetItemInfo", LuaGetTradeTargetItemInfo},
};

} // namespace

CTradeFrame::CTradeFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CTradeFrame::~CTradeFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CTradeFrame* CTradeFrame::GetInstance()
{
    return g_instance;
}

void CTradeFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CTradeFrame::OnLeaveWorld()
{
    CloseTrade();
}

void CTradeFrame::Update(float seconds)
{
    switch (m_state) {
    case TradeState::Requested:
    case TradeState::Invited:
        m_timer += seconds;
        if (m_timer < kRequestSeconds && DistanceTo(m_partner) <= kKeepReach)
            return;
        if (m_state == TradeState::Requested) {
            ChatSystemLine(Text("SYS_TRADE_REQUEST_CANCEL"));
            NetCli_Trade::SL_CancelTradeRequest(m_partner);
        } else {
            ChatSystemLine(Text("SYS_TRADE_REQUEST_DISAGREE"));
            NetCli_Trade::SL_TradeRequestReply(m_partner, false, false);
        }
        SetTradeState(TradeState::Idle, 0);
        return;
    case TradeState::Trading:
        if (DistanceTo(m_partner) > kKeepReach) {
            NetCli_Trade::SL_CloseTrade(m_partner);
            CloseTrade();
        }
        return;
    default: return;
    }
}

void CTradeFrame::SetTradeState(TradeState state, std::int32_t partnerId)
{
    if (state == TradeState::Invited) {
        if (m_state != TradeState::Idle) {
            // Another trade is going on: the new one is told so, and the first stays.
            NetCli_Trade::SL_TradeRequestReply(partnerId, false, true);
            return;
        }
        m_state = state;
        m_partner = partnerId;
        m_timer = 0.0f;
        const std::string name = SpriteName(partnerId);
        ChatSystemLine(FormatText(Text("SYS_TRADE_INVITE"), name));
        if (lua_State* lua = GetLuaState()) {
            lua_pushstring(lua, name.c_str());
            lua_setglobal(lua, "arg1");
        }
        SendWorldEvent("TRADE_REQUEST");
        return;
    }
    m_state = state;
    m_partner = partnerId;
    m_timer = 0.0f;
    if (state == TradeState::Trading) {
        m_playerAccept = m_partnerAccept = kOpen;
        SendWorldEvent("TRADE_SHOW");
    }
}

void CTradeFrame::CloseTrade()
{
    if (m_state == TradeState::Idle)
        return;
    m_state = TradeState::Idle;
    m_partner = 0;
    m_timer = 0.0f;
    m_playerAccept = m_partnerAccept = kOpen;
    m_money = 0;
    m_moneyIsAccount = false;
    UnlockTradeItems();
    NetCli_Trade::ClearTargetItems();
    RaiseMoney("PLAYER_TRADE_MONEY", 0, 0);
    SendWorldEvent("TRADE_CLOSED");
}

void CTradeFrame::UnlockTradeItems()
{
    m_slots.fill({});
    for (int position = 0; position < CBagFrame::kPositionCount; ++position)
        if (ItemFieldStruct* item = Role().GetBodyItem(position); item && IsTradeLock(item->PendingMark))
            item->PendingMark = 0;
}

const CTradeFrame::TradeSlot* CTradeFrame::GetTradeSlot(std::int32_t slot) const
{
    if (slot < 0 || slot >= kTradeSlotCount || m_slots[static_cast<std::size_t>(slot)].type != 1)
        return nullptr;
    return &m_slots[static_cast<std::size_t>(slot)];
}

void CTradeFrame::UpdateAccept(std::int32_t player, std::int32_t partner)
{
    if (player == m_playerAccept && partner == m_partnerAccept)
        return;
    m_playerAccept = player;
    m_partnerAccept = partner;
    if (lua_State* lua = GetLuaState()) {
        lua_pushnumber(lua, player);
        lua_setglobal(lua, "arg1");
        lua_pushnumber(lua, partner);
        lua_setglobal(lua, "arg2");
    }
    SendWorldEvent("TRADE_ACCEPT_UPDATE");
}

void CTradeFrame::RaiseMoney(const char* event, std::int32_t money, std::int32_t accountMoney)
{
    if (lua_State* lua = GetLuaState()) {
        lua_pushnumber(lua, accountMoney != 0 ? accountMoney : money);
        lua_setglobal(lua, "arg1");
        lua_pushstring(lua, accountMoney != 0 ? "account" : "copper");
        lua_setglobal(lua, "arg2");
    }
    SendWorldEvent(event);
}

void CTradeFrame::OnTradeMoney(std::int32_t money, std::int32_t accountMoney)
{
    const bool account = accountMoney != 0;
    const std::int32_t amount = account ? accountMoney : money;
    if (amount == m_money && account == m_moneyIsAccount)
        return;
    m_money = amount;
    m_moneyIsAccount = account;
    RaiseMoney("PLAYER_TRADE_MONEY", money, accountMoney);
}

void CTradeFrame::OnTargetMoney(std::int32_t money, std::int32_t accountMoney)
{
    RaiseMoney("TRADE_MONEY_CHANGED", money, accountMoney);
}

void CTradeFrame::Refuse(const char* key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString(key));
}

bool CTradeFrame::RequestTrade(CRoleSprite* partner)
{
    if (m_state != TradeState::Idle && m_state != TradeState::Requested)
        return false;
    if (!partner || !g_pGameMain || partner == g_pGameMain->GetPlayerSprite())
        return false;
    if (Net_GSrvConnect::IsInBattleGround()) {
        Refuse("SYS_TRADE_ERR_INBATTLEGROUND");
        return false;
    }
    if (partner->IsEnemy()) {
        Refuse("SYS_TRADE_ERR_ENEMY");
        return false;
    }
    if (DistanceTo(partner->GetId()) > kRequestReach) {
        Refuse("SYS_TRADE_DISTANCE_ERROR");
        return false;
    }
    if (!NetCli_Trade::SL_TradeRequest(partner->GetId()))
        return false;
    ChatSystemLine(FormatText(Text("SYS_TRADE_REQUESR"), partner->GetName()));
    SetTradeState(TradeState::Requested, partner->GetId());
    return true;
}

void CTradeFrame::AgreeTrade()
{
    // An answer that did not go out leaves the invitation open; an agreed trade has no time-out to end its wait.
    if (m_state != TradeState::Invited || !NetCli_Trade::SL_TradeRequestReply(m_partner, true, false))
        return;
    ChatSystemLine(Text("SYS_TRADE_INVITE_AGREE"));
    SetTradeState(TradeState::Agreed, m_partner);
}

void CTradeFrame::DisagreeTrade()
{
    if (m_state != TradeState::Invited)
        return;
    ChatSystemLine(Text("SYS_TRADE_INVITE_DISAGREE"));
    NetCli_Trade::SL_TradeRequestReply(m_partner, false, false);
    SetTradeState(TradeState::Idle, 0);
}

void CTradeFrame::AcceptTrade(const char* text)
{
    if (m_state != TradeState::Trading)
        return;
    if (m_playerAccept == kOpen)
        NetCli_Trade::SL_TradeReady();
    else if (m_playerAccept == kReady && m_partnerAccept >= kReady)
        NetCli_Trade::SL_TradeAccept(text);
}

void CTradeFrame::SetTradeMoney(bool account, std::int32_t amount)
{
    if (m_state != TradeState::Trading || m_playerAccept != kOpen || amount < 0)
        return;
    NetCli_Trade::SL_TradeMoney(account ? 0 : amount, account ? amount : 0);
}

void CTradeFrame::ClickTradeItem(std::int32_t slot)
{
    if (m_state != TradeState::Trading || m_playerAccept != kOpen || slot < 0 || slot >= kTradeSlotCount)
        return;
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!cursor)
        return;
    TradeSlot& own = m_slots[static_cast<std::size_t>(slot)];
    const std::int32_t tradePosition = kTradePositionBase + slot;
    if (cursor->GetKind() == CursorKind::Bag) {
        CursorItemInfo info;
        cursor->GetItemInfo(info);
        ItemFieldStruct* item = Role().GetBodyItem(info.position);
        if (!item || ItemFieldIsEmpty(*item) || own.type == 1)
            return;
        if (!NetCli_Trade::SL_TradeItem(tradePosition, info.position, *item))
            return;
        item->PendingMark = tradePosition;
        own = {1, info.position};
        cursor->Clear();
        return;
    }
    if (cursor->IsEmpty() && own.type == 1) {
        ItemFieldStruct* item = Role().GetBodyItem(own.bagPosition);
        if (!item || !NetCli_Trade::SL_TradeItem(0, own.bagPosition, *item))
            return;
        item->PendingMark = 0;
        own = {};
    }
}

void CTradeFrame::CancelTrade()
{
    switch (m_state) {
    case TradeState::Requested:
        NetCli_Trade::SL_CancelTradeRequest(m_partner);
        SetTradeState(TradeState::Idle, 0);
        return;
    case TradeState::Invited: DisagreeTrade(); return;
    case TradeState::Agreed:
    case TradeState::Trading:
        NetCli_Trade::SL_CloseTrade(m_partner);
        CloseTrade();
        return;
    default: return;
    }
}
