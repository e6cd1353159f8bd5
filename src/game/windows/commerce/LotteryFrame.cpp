#include "game/windows/commerce/LotteryFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/commerce/Lottery.h"
#include "game/packets/items/Item.h"
#include "game/shell/GameMain.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/role/RoleDataEx.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace {

CLotteryFrame* g_instance = nullptr;
/// One clock for the distance checks, whichever instance runs them.
float g_checkTimer = 0.0f;

std::int32_t NumberArgument(lua_State* lua, int argument)
{
    std::int32_t value = 0;
    return item_window::IntArgument(lua, argument, value) ? value : 0;
}

void SortNumbers(LotteryDraw& draw)
{
    std::sort(std::begin(draw.Number), std::end(draw.Number));
}

int LuaGetCurrentVersion(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? g_instance->GetVersion() : 0);
    return 1;
}

int LuaGetMaxPrizeMoney(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? g_instance->GetMaxPrizeMoney() : 0);
    return 1;
}

int LuaGetLastInfo(lua_State* lua)
{
    const std::int32_t number = NumberArgument(lua, 1);
    if (!g_instance || number < 1 || number > kLotteryHistoryRows)
        return 0;
    const std::int32_t row = number - 1;
    const LotteryDraw& draw = g_instance->GetDraw(row);
    if (draw.Version == -1)
        return 0;
    lua_pushnumber(lua, draw.Version);
    for (const std::int32_t number : draw.Number)
        lua_pushnumber(lua, number);
    for (int value = 0; value < 6; ++value)
        lua_pushnumber(lua, draw.Values[value]);
    return 12;
}

int LuaCloseExchangePrize(lua_State*)
{
    NetCli_Lottery::SL_CloseExchangePrize();
    return 0;
}

int LuaCloseBuyLottery(lua_State*)
{
    NetCli_Lottery::SL_CloseBuyLottery();
    return 0;
}

int LuaNumberClear(lua_State*)
{
    if (g_instance)
        g_instance->ClearNumbers();
    return 0;
}

int LuaNumberSelect(lua_State* lua)
{
    if (g_instance)
        g_instance->SelectNumber(NumberArgument(lua, 1), true);
    return 0;
}

int LuaNumberCancel(lua_State* lua)
{
    if (g_instance)
        g_instance->SelectNumber(NumberArgument(lua, 1), false);
    return 0;
}

int LuaNumberCount(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? g_instance->SelectedCount() : 0);
    return 1;
}

int LuaGetCombinationCount(lua_State* lua)
{
    const LotteryInfoRow* row = g_instance ? GameData().GetLotteryInfo(g_instance->SelectedCount()) : nullptr;
    lua_pushnumber(lua, row ? row->CombinationCount : 0);
    return 1;
}

int LuaGetCost(lua_State* lua)
{
    lua_pushnumber(lua, CLotteryFrame::kCombinationCost);
    return 1;
}

int LuaBuyLottery(lua_State*)
{
    if (g_instance)
        g_instance->BuyLottery();
    return 0;
}

int LuaExchangeLottery(lua_State*)
{
    if (g_instance)
        g_instance->PlaceTicket();
    return 0;
}

int LuaConfirmExchange(lua_State*)
{
    if (g_instance)
        g_instance->ConfirmExchange();
    return 0;
}

int LuaCancelExchange(lua_State*)
{
    if (g_instance)
        g_instance->ClearTicket();
    return 0;
}

int LuaDeleteLottery(lua_State*)
{
    if (g_instance)
        g_instance->DeleteTicket();
    return 0;
}

int LuaGetExchangeSlotInfo(lua_State* lua)
{
    if (!g_instance || g_instance->GetTicketPosition() < 0)
        return 0;
    const ItemFieldStruct& ticket = g_instance->GetTicket();
    const GameObjDbStructEx* record = item_window::RecordOf(&ticket);
    if (!record)
        return 0;
    const std::int32_t version = CLotteryFrame::TicketVersion(ticket);
    lua_pushnumber(lua, g_instance->GetTicketPosition() + 1);
    lua_pushnumber(lua, version);
    const std::string_view icon = item_window::IconFileOf(ticket, record);
    if (icon.empty())
        lua_pushnil(lua);
    else
        item_window::PushView(lua, icon);

    const std::int64_t age = std::int64_t{g_instance->GetDraw(0).Version} - version;
    if (age < 0) {
        lua_pushstring(lua, "NOT_RUN_LOTTERY");
        return 4;
    }
    if (age >= kLotteryHistoryRows) {
        lua_pushstring(lua, "OVERDUE");
        return 4;
    }
    std::array<std::int32_t, kLotteryNumberCount> chosen{};
    const int count = CLotteryFrame::TicketNumbers(ticket, chosen);
    const LotteryDraw& draw = g_instance->GetDraw(static_cast<int>(age));
    int matches = 0;
    for (const std::int32_t number : draw.Number)
        if (std::find(chosen.begin(), chosen.begin() + count, number) != chosen.begin() + count)
            ++matches;
    // A ticket whose count names no lottery row has won nothing.
    const LotteryInfoRow* row = GameData().GetLotteryInfo(count);
    const std::int32_t* prizes = row ? row->Prizes[matches] : nullptr;
    if (!prizes || (prizes[0] == 0 && prizes[1] == 0 && prizes[2] == 0)) {
        lua_pushstring(lua, "NOT_WIN_LOTTER");
        return 4;
    }
    lua_pushstring(lua, "WIN_LOTTER");
    for (int tier = 0; tier < 3; ++tier)
        lua_pushnumber(lua, prizes[tier]);
    for (int value = 0; value < 3; ++value)
        lua_pushnumber(lua, draw.Values[value]);
    return 10;
}

constexpr luaL_Reg kFunctions[] = {
    {"Lottery_GetCurrentVersion", LuaGetCurrentVersion},
    {"Lottery_GetMaxPrizeMoney", LuaGetMaxPrizeMoney},
    {"Lottery_GetLastInfo", LuaGetLastInfo},
    {"Lottery_CloseExchangePrize", LuaCloseExchangePrize},
    {"Lottery_CloseBuyLottery", LuaCloseBuyLottery},
    {"Lottery_NumberClear", LuaNumberClear},
    {"Lottery_NumberSelect", LuaNumberSelect},
    {"Lottery_NumberCancel", LuaNumberCancel},
    {"Lottery_NumberCount", LuaNumberCount},
    {"Lottery_GetCombinationCount", LuaGetCombinationCount},
    {"Lottery_GetCost", LuaGetCost},
    {"Lottery_BuyLottery", LuaBuyLottery},
    {"Lottery_ExchangeLottery", LuaExchangeLottery},
    {"Lottery_ConfirmExchange", LuaConfirmExchange},
    {"Lottery_CancelExchange", LuaCancelExchange},
    {"Lottery_DeleteLottery", LuaDeleteLottery},
    {"Lottery_GetExchangeSlotInfo", LuaGetExchangeSlotInfo},
};

} // namespace

CLotteryFrame::CLotteryFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CLotteryFrame::~CLotteryFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CLotteryFrame* CLotteryFrame::GetInstance()
{
    return g_instance;
}

void CLotteryFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CLotteryFrame::OnLeaveWorld()
{
    m_buyState = m_exchangeState = DialogState::Closed;
    m_buyNpc = m_exchangeNpc = 0;
    m_ticket = {};
    m_ticketPosition = -1;
}

void CLotteryFrame::Update(float seconds)
{
    if (m_exchangeState == DialogState::Open && m_ticketPosition >= 0) {
        ItemFieldStruct* item = CNetGlobal::GetPlayerRole().GetBodyItem(m_ticketPosition);
        if (!item || item->PendingMark != 0 || item->DiffersFrom(m_ticket))
            ClearTicket();
    }
    g_checkTimer += seconds;
    if (g_checkTimer < kCheckSeconds)
        return;
    g_checkTimer = 0.0f;
    CheckDistance();
}

void CLotteryFrame::CheckDistance()
{
    if (!g_pGameMain)
        return;
    if (m_exchangeState != DialogState::Closed && g_pGameMain->GetDistanceToSprite(m_exchangeNpc) > kReach) {
        if (m_exchangeState == DialogState::Open)
            SendWorldEvent("CloseExchangePrize");
        NetCli_Lottery::SL_CloseExchangePrize();
        m_exchangeState = DialogState::Closed;
    }
    if (m_buyState != DialogState::Closed && g_pGameMain->GetDistanceToSprite(m_buyNpc) > kReach) {
        if (m_buyState == DialogState::Open)
            SendWorldEvent("CloseBuyLottery");
        NetCli_Lottery::SL_CloseBuyLottery();
        m_buyState = DialogState::Closed;
    }
}

void CLotteryFrame::RequestExchangePrize(std::int32_t npc)
{
    NetCli_Lottery::SL_LotteryHistoryRequest();
    m_exchangeNpc = npc;
    m_exchangeState = DialogState::Requested;
}

void CLotteryFrame::CloseExchangePrize()
{
    SendWorldEvent("CloseExchangePrize");
    NetCli_Lottery::SL_CloseExchangePrize();
    // The server ended the dialog: walking away later sends no second close.
    m_exchangeState = DialogState::Closed;
}

void CLotteryFrame::RequestBuyLottery(std::int32_t npc)
{
    NetCli_Lottery::SL_LotteryInfoRequest();
    m_buyNpc = npc;
    m_buyState = DialogState::Requested;
}

void CLotteryFrame::CloseBuyLottery()
{
    SendWorldEvent("CloseBuyLottery");
    NetCli_Lottery::SL_CloseBuyLottery();
    m_buyState = DialogState::Closed;
}

void CLotteryFrame::OpenBuyLottery(std::int32_t version, std::int32_t maxPrizeMoney)
{
    m_version = version;
    m_maxPrizeMoney = maxPrizeMoney;
    if (m_buyState != DialogState::Requested)
        return;
    SendWorldEvent("OpenBuyLottery");
    m_buyState = DialogState::Open;
}

void CLotteryFrame::OpenExchangePrize(const LotteryDraw (&draws)[kLotteryHistoryRows])
{
    std::copy(std::begin(draws), std::end(draws), m_draws.begin());
    for (LotteryDraw& draw : m_draws)
        SortNumbers(draw);
    if (m_exchangeState != DialogState::Requested)
        return;
    SendWorldEvent("OpenExchangePrize");
    m_exchangeState = DialogState::Open;
}

void CLotteryFrame::RunLottery(const LotteryDraw& draw)
{
    LotteryDraw sorted = draw;
    SortNumbers(sorted);
    if (!g_pGameMain)
        return;
    const std::string text = FormatText(GameData().GetString("SYS_LOTTERY_RUN"), sorted.Version, sorted.Number[0],
                                        sorted.Number[1], sorted.Number[2], sorted.Number[3], sorted.Number[4]);
    g_pGameMain->SendScrollBanner(text.c_str());
}

bool CLotteryFrame::IsTicket(const ItemFieldStruct* item)
{
    const GameObjDbStructEx* record = item_window::RecordOf(item);
    return IsItem(record) && record->Item.ItemClass == ItemCategory::Item &&
           record->Item.ItemType == ItemKind::LotteryTicket;
}

std::int32_t CLotteryFrame::TicketVersion(const ItemFieldStruct& ticket)
{
    std::int32_t version;
    std::memcpy(&version, reinterpret_cast<const std::uint8_t*>(&ticket) + kTicketVersionOffset, sizeof version);
    return version;
}

int CLotteryFrame::TicketNumbers(const ItemFieldStruct& ticket, std::array<std::int32_t, kLotteryNumberCount>& numbers)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&ticket);
    // The count is a byte of the item: more than 20 numbers would be read from beyond the ticket.
    const int count = std::min<int>(bytes[kTicketCountOffset], kLotteryNumberCount);
    for (int i = 0; i < count; ++i)
        numbers[static_cast<std::size_t>(i)] = bytes[kTicketCountOffset + 1 + static_cast<std::size_t>(i)];
    return count;
}

void CLotteryFrame::PlaceTicket()
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!cursor || cursor->GetKind() != CursorKind::Bag)
        return;
    CursorItemInfo held;
    cursor->GetItemInfo(held);
    cursor->Clear();
    // The bag held the item for the cursor; the slot only copies a ticket, and refuses anything else.
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->UnlockItem(held.position);
    ItemFieldStruct* item = CNetGlobal::GetPlayerRole().GetBodyItem(held.position);
    if (!item || !IsTicket(item))
        return;
    m_ticket = *item;
    m_ticketPosition = held.position;
    SendSlotChanged();
}

void CLotteryFrame::ConfirmExchange()
{
    // A ticket whose exchange did not go out stays in the slot, so that the exchange can be asked for again.
    if (m_ticketPosition < 0 || !NetCli_Lottery::SL_ExchangePrize(&m_ticket, m_ticketPosition))
        return;
    ClearTicket();
}

void CLotteryFrame::ClearTicket()
{
    m_ticket = {};
    m_ticketPosition = -1;
    SendSlotChanged();
}

void CLotteryFrame::SendSlotChanged()
{
    SendWorldEvent("Lottery_Exchange_SLOT_CHANGED");
}

void CLotteryFrame::SelectNumber(std::int32_t number, bool selected)
{
    if (number >= 1 && number <= kLotteryNumberCount)
        m_selected[static_cast<std::size_t>(number - 1)] = selected;
}

std::int32_t CLotteryFrame::SelectedCount() const
{
    return static_cast<std::int32_t>(std::count(m_selected.begin(), m_selected.end(), true));
}

bool CLotteryFrame::BuyLottery()
{
    std::int32_t numbers[kLotteryNumberCount] = {};
    std::int32_t count = 0;
    for (std::int32_t number = 1; number <= kLotteryNumberCount; ++number)
        if (m_selected[static_cast<std::size_t>(number - 1)])
            numbers[count++] = number;
    const LotteryInfoRow* row = GameData().GetLotteryInfo(count);
    if (!row)
        return false;
    return NetCli_Lottery::SL_BuyLottery(row->CombinationCount * kCombinationCost, count, numbers);
}

void CLotteryFrame::DeleteTicket()
{
    // The ticket is said to be thrown away only once the request went out.
    if (m_ticketPosition >= 0 && IsTicket(&m_ticket) && NetCli_Item::SL_DestroyBodyItem(m_ticket, m_ticketPosition)) {
        if (g_pGameMain)
            g_pGameMain->SendSystemMessage(GameData().GetString("SYS_LOTTERY_DELETE"));
    }
    ClearTicket();
}
