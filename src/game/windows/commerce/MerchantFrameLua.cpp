// The item mall's script functions: the catalogue, the slot machine, the web pages, purchases and gifts.

#include "game/windows/commerce/MerchantFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/commerce/DepartmentStore.h"
#include "game/shell/GameMain.h"
#include "game/shell/ScriptAddresses.h"
#include "game/windows/commerce/ItemMallData.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/skills/SkillDescription.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"
#include "platform/text/Unicode.h"
#include "util/ClockTexts.h"
#include "util/Format.h"
#include "util/TextUtilities.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace {

using item_window::IntArgument;
using item_window::PushView;

constexpr std::size_t kMaxDescription = 2047;
constexpr std::int32_t kMaxShoppingQuantity = 100;

ItemMallData* Data()
{
    return CMerchantFrame::GetInstance() ? &CMerchantFrame::GetInstance()->Data() : nullptr;
}

std::string Text(std::string_view key)
{
    return GameData().GetString(key);
}

std::int32_t Int(lua_State* lua, int index, std::int32_t fallback = 0)
{
    std::int32_t value = fallback;
    return IntArgument(lua, index, value) ? value : fallback;
}

const char* TextArgument(lua_State* lua, int index)
{
    return lua_isstring(lua, index) ? lua_tostring(lua, index) : "";
}

int PushNumbers(lua_State* lua, std::initializer_list<double> numbers)
{
    for (const double number : numbers)
        lua_pushnumber(lua, number);
    return static_cast<int>(numbers.size());
}

template <std::size_t N>
std::string WideField(const char16_t (&field)[N])
{
    const auto end = std::find(std::begin(field), std::end(field), u'\0');
    return platform::Utf16ToUtf8(std::u16string_view(field, static_cast<std::size_t>(end - std::begin(field))));
}

const GameObjDbStructEx* ObjectOf(const ItemMallItem& record)
{
    return GameData().GetObj(record.item.ObjID);
}

/// The entry's display object when it names one, else its own.
std::string IconOf(const ItemMallItem& record)
{
    const ObjectDataClass& data = GameData();
    const GameObjDbStructEx* look = record.item.ImageObjID > 0 ? data.GetObj(record.item.ImageObjID) : nullptr;
    return GetObjectIconFile(look ? look : ObjectOf(record), true).value_or(std::string());
}

std::string NameOf(const ItemMallItem& record)
{
    std::string name = WideField(record.name);
    return name.empty() ? GetDisplayName(ObjectOf(record)) : name;
}

std::int32_t PurchaseCount(const ItemMallItem& record)
{
    return std::max(record.item.Count, 1);
}

std::int32_t Remaining(const ItemMallItem& record)
{
    return std::max(record.limit - record.soldToPlayer - record.sold, 0);
}

struct SaleTimes {
    std::int64_t now = 0;
    std::int64_t start = 0; ///< shifted by the server's zone
    std::int64_t end = 0;
};

SaleTimes TimesOf(const ItemMallItem& record)
{
    const std::int64_t zone = (g_pGameMain ? g_pGameMain->GetServerTimeZone() : 0) * 3600;
    return {g_pGameMain ? g_pGameMain->GetServerTime() : platform::UnixTime(),
            DayCountToUnixTime(record.saleStart) - zone, DayCountToUnixTime(record.saleEnd) - zone};
}

int YearOf(std::int64_t seconds)
{
    return platform::ToLocalTime(seconds).year;
}

std::string DateText(std::int64_t seconds)
{
    return FormatTime32(static_cast<std::int32_t>(seconds));
}

/// The sale period as CIMF_GetItemInfo shows it: the start, and the end with the time left.
std::string PeriodText(const ItemMallItem& record)
{
    if (record.saleEnd == 0.0f)
        return {};
    const SaleTimes times = TimesOf(record);
    std::string text;
    if (YearOf(times.start) >= 2000)
        text = FormatText(Text("ITEMMALL_TEXT_1"), DateText(times.start));
    if (YearOf(times.end) <= 2030) {
        const std::int64_t left = std::max<std::int64_t>(times.end - times.now, 0);
        const std::string countdown =
            FormatText("%02d:%02d:%02d:%02d", static_cast<int>(left / 86400), static_cast<int>(left / 3600 % 24),
                       static_cast<int>(left / 60 % 60), static_cast<int>(left % 60));
        text += "\n" + FormatText(Text("ITEMMALL_TEXT_6"), DateText(times.end) + "\n", countdown);
    }
    return text;
}

/// Fewer than one whole hour left, or less than a tenth of the stock. An end of 0 lies in 1970, so counts as over.
bool IsHot(const ItemMallItem& record)
{
    const SaleTimes times = TimesOf(record);
    const double stock = record.limit > 0 ? static_cast<double>(Remaining(record)) / record.limit : 100.0;
    return (times.end - times.now) / 3600 < 1 || stock < 0.1;
}

std::string DescriptionOf(const ItemMallItem& record)
{
    std::string text = WideField(record.note);
    if (text.empty())
        text = ExpandItemDescription(ObjectOf(record));
    if (text.size() > kMaxDescription)
        text.resize(kMaxDescription);
    return text;
}

/// Item i (0-based) of the current classic type.
ItemMallItem* ShopItem(std::int32_t index)
{
    ItemMallData* data = Data();
    const std::vector<ItemMallItem*>* items = data ? data->GetCurrentTypeItems() : nullptr;
    if (!items || index < 0 || static_cast<std::size_t>(index) >= items->size())
        return nullptr;
    return (*items)[static_cast<std::size_t>(index)];
}

// The catalogue

int LuaIsEnableMerchant(lua_State* lua)
{
    lua_pushboolean(lua, g_pGameMain && g_pGameMain->IsItemMallEnabled());
    return 1;
}

int LuaItemMallHelpContent(lua_State* lua)
{
    if (!g_pGameMain || g_pGameMain->GetBootConfig()->itemMallHelpContent == 0)
        return 0;
    lua_pushstring(lua, Text("ITEMMALL_QA").c_str());
    return 1;
}

int LuaItemMallFrameOpen(lua_State*)
{
    if (ItemMallData* data = Data())
        data->Open(false);
    return 0;
}

int LuaOpenMall2(lua_State* lua)
{
    ItemMallData* data = Data();
    if (!data)
        return 0;
    lua_pushboolean(lua, data->Open(true));
    return 1;
}

int LuaCloseMall2(lua_State*)
{
    return 0;
}

int LuaSetMerchantFilterType(lua_State* lua)
{
    if (CMerchantFrame* frame = CMerchantFrame::GetInstance())
        frame->SetFilterType(Int(lua, 1, -1));
    return 0;
}

int LuaGetMerchantFilterType(lua_State* lua)
{
    ItemMallData* data = Data();
    if (!data)
        return 0;
    lua_pushnumber(lua, data->GetCurrentType());
    return 1;
}

int LuaGetFilterNums(lua_State* lua)
{
    ItemMallData* data = Data();
    lua_pushnumber(lua, data ? static_cast<double>(data->GetVisibleFilters().size()) : 0.0);
    return 1;
}

/// Code, name, count, the three bytes and whether it has children; the empty answer for a filter outside.
int PushFilter(lua_State* lua, std::int32_t code, std::int32_t count, bool children)
{
    if (code == -1) {
        lua_pushnumber(lua, -1);
        lua_pushstring(lua, "");
        PushNumbers(lua, {0, 255, 255, 255});
        lua_pushboolean(lua, false);
        return 7;
    }
    lua_pushnumber(lua, code);
    lua_pushstring(lua, mall_code::Name(code).c_str());
    PushNumbers(lua, {static_cast<double>(count), static_cast<double>(mall_code::Main(code)),
                      static_cast<double>(mall_code::Sub(code)), static_cast<double>(mall_code::SubSub(code))});
    lua_pushboolean(lua, children);
    return 7;
}

std::int32_t VisibleFilter(ItemMallData* data, std::int32_t index)
{
    if (!data || index < 0 || static_cast<std::size_t>(index) >= data->GetVisibleFilters().size())
        return -1;
    return data->GetVisibleFilters()[static_cast<std::size_t>(index)];
}

int LuaGetMerchantFilterInfo(lua_State* lua)
{
    ItemMallData* data = Data();
    const std::int32_t code = VisibleFilter(data, item_window::ZeroBasedArgument(lua, 1));
    const MallShopType* type = code != -1 ? data->FindShopType(code) : nullptr;
    return PushFilter(lua, code, type ? type->itemCount : 0, type && !type->children.empty());
}

int LuaCIMFGetFilterInfo(lua_State* lua)
{
    ItemMallData* data = Data();
    const std::int32_t code = VisibleFilter(data, item_window::ZeroBasedArgument(lua, 1));
    const MallItemList* list = data ? data->GetCurrentList() : nullptr;
    const SellType2* node = list && code != -1 ? list->Find(code) : nullptr;
    return PushFilter(lua, code, node ? static_cast<std::int32_t>(node->items.size()) : 0,
                      node && !node->children.empty());
}

int LuaSelectType(lua_State* lua)
{
    if (ItemMallData* data = Data()) {
        data->SetCurrentListIndex(item_window::ZeroBasedArgument(lua, 1));
        data->RebuildFilters();
    }
    return 0;
}

int LuaSelectFilterIndex(lua_State* lua)
{
    if (ItemMallData* data = Data()) {
        const std::int32_t code = Int(lua, 1, -1);
        data->SelectFilter(code == -1 ? mall_code::kNewItems : code, Int(lua, 2, -1));
    }
    return 0;
}

int LuaGetNums(lua_State* lua)
{
    ItemMallData* data = Data();
    const SellType2* node = data ? data->GetCurrentFilterNode() : nullptr;
    lua_pushnumber(lua, node ? static_cast<double>(node->items.size()) : 0.0);
    return 1;
}

int LuaGetItemInfo(lua_State* lua)
{
    ItemMallData* data = Data();
    const std::int32_t position = item_window::ZeroBasedArgument(lua, 1);
    const std::int32_t saleId = Int(lua, 2);
    const ItemMallItem* record = data ? data->GetListItem(position, saleId) : nullptr;
    if (!record) {
        lua_pushnumber(lua, saleId);
        for (int i = 0; i < 3; ++i)
            lua_pushstring(lua, "");
        PushNumbers(lua, {0, 0, 0, 0});
        lua_pushstring(lua, "");
        PushNumbers(lua, {0, 1});
        lua_pushstring(lua, "");
        lua_pushstring(lua, "");
        lua_pushstring(lua, "");
        PushNumbers(lua, {0, 0});
        return 16;
    }
    const std::int32_t count = PurchaseCount(*record);
    lua_pushnumber(lua, record->saleId);
    lua_pushstring(lua, NameOf(*record).c_str());
    lua_pushstring(lua, IconOf(*record).c_str());
    lua_pushstring(lua, Text("IMF_STR_AMOUNT").c_str());
    PushNumbers(lua, {static_cast<double>(record->mark), static_cast<double>(record->accountPrice),
                      static_cast<double>(record->bonusPrice), static_cast<double>(record->tokenPrice)});
    lua_pushstring(lua, record->bonus > 0 ? FormatText(Text("IMF_STR_BONUS"), record->bonus).c_str() : "");
    PushNumbers(lua, {IsHot(*record) ? 1.0 : 0.0, static_cast<double>(count)});
    lua_pushstring(lua,
                   record->limit > 0
                       ? FormatText(Text("ITEMMALL_TEXT_7"), record->limit / count, Remaining(*record) / count).c_str()
                       : "");
    lua_pushstring(lua, PeriodText(*record).c_str());
    lua_pushstring(lua, DescriptionOf(*record).c_str());
    PushNumbers(lua, {static_cast<double>(Remaining(*record) / count), static_cast<double>(record->bonus)});
    return 16;
}

int LuaGetTopItem(lua_State* lua)
{
    ItemMallData* data = Data();
    const std::int32_t index = item_window::ZeroBasedArgument(lua, 1);
    const bool inside = data && index >= 0 && static_cast<std::size_t>(index) < data->GetTopSellers().size();
    lua_pushnumber(lua, inside ? data->GetTopSellers()[static_cast<std::size_t>(index)]->saleId : 0);
    return 1;
}

int LuaSearchItem(lua_State* lua)
{
    if (ItemMallData* data = Data())
        data->Search(TextArgument(lua, 1));
    return 0;
}

int LuaClearHistory(lua_State*)
{
    if (ItemMallData* data = Data())
        data->ClearHistory();
    return 0;
}

int LuaSetHistory(lua_State* lua)
{
    if (ItemMallData* data = Data())
        data->AddHistoryItem(Int(lua, 1));
    return 0;
}

int LuaGetMerchantItemNums(lua_State* lua)
{
    ItemMallData* data = Data();
    const std::vector<ItemMallItem*>* items = data ? data->GetCurrentTypeItems() : nullptr;
    lua_pushnumber(lua, items ? static_cast<double>(items->size()) : 0.0);
    return 1;
}

int LuaGetMerchantItemInfo(lua_State* lua)
{
    const ItemMallItem* record = ShopItem(item_window::ZeroBasedArgument(lua, 1));
    if (!record)
        return 0;
    lua_pushstring(lua, IconOf(*record).c_str());
    lua_pushnumber(lua, record->accountPrice);
    lua_pushnumber(lua, PurchaseCount(*record));
    lua_pushstring(lua, GetDisplayName(ObjectOf(*record)).c_str());
    lua_pushboolean(lua, record->limit > 0 && record->soldToPlayer + record->sold >= record->limit);
    return 5 + PushNumbers(lua, {static_cast<double>(record->bonusPrice), static_cast<double>(record->mark),
                                 static_cast<double>(record->sold)});
}

int LuaGetMerchantItemDetail(lua_State* lua)
{
    const ItemMallItem* record = ShopItem(item_window::ZeroBasedArgument(lua, 1));
    if (!record)
        return 0;
    const GameObjDbStructEx* object = ObjectOf(*record);
    std::string text;
    switch (Int(lua, 2)) {
    case 1:
        if (object && object->LiveTimeType == 1 && object->LiveTime != -1)
            text = FormatText(Text("MERCHANT_ITEM_TIMER"),
                              GameData().FormatDuration(static_cast<float>(object->LiveTime)));
        break;
    case 2:
        if (record->limit >= 1)
            text = FormatText(Text("ITEMMALL_TEXT_2"), Remaining(*record), record->soldToPlayer + record->sold,
                              record->limit);
        break;
    case 3:
        if (record->saleStart != 0.0f || record->saleEnd != 0.0f) {
            const SaleTimes times = TimesOf(*record);
            if (YearOf(times.start) >= 2000)
                text = FormatText(Text("ITEMMALL_TEXT_1"), DateText(times.start));
            if (YearOf(times.end) <= 2030)
                text += "\n" + FormatText(Text("ITEMMALL_TEXT_5"), DateText(times.end));
        }
        break;
    case 4:
        if (record->bonus >= 1)
            text = FormatText(Text("ITEMMALL_TEXT_4"), record->bonus);
        break;
    case 5: text = FormatText("\n%s%s", Text("MERCHANT_ITEM_FUNCTION"), object ? object->ShortNote.View() : ""); break;
    case 6:
        if (record->infoNumber >= 1)
            text = FormatText(Text("ITEMMALL_TEXT_3"), record->infoNumber);
        break;
    default: break;
    }
    lua_pushboolean(lua, !text.empty());
    lua_pushstring(lua, text.c_str());
    return 2;
}

int PushItemLink(lua_State* lua, const ItemMallItem* record)
{
    if (!record)
        return 0;
    ItemFieldStruct item = record->item;
    std::string link;
    if (!BuildItemLink(&item, link, true))
        return 0;
    lua_pushstring(lua, link.c_str());
    return 1;
}

int LuaGetMerchantItemLink(lua_State* lua)
{
    return PushItemLink(lua, ShopItem(item_window::ZeroBasedArgument(lua, 1)));
}

int LuaGetItemMallLink(lua_State* lua)
{
    ItemMallData* data = Data();
    const std::int32_t saleId = Int(lua, 1);
    if (!data || !data->GetCurrentList() || saleId <= 0)
        return 0;
    return PushItemLink(lua, data->FindItem(saleId));
}

int LuaGetItemLink(lua_State* lua)
{
    std::string link;
    if (!BuildItemIdLink(Int(lua, 1), link))
        return 0;
    lua_pushstring(lua, link.c_str());
    return 1;
}

// The slot machine

std::string ReelIcon(const GameObjDbStructEx* object)
{
    return GetObjectIconFile(object, true).value_or(std::string());
}

int LuaIsEnableGameBar(lua_State* lua)
{
    lua_pushboolean(lua, CMerchantFrame::GetSlotMachineCost() > 0);
    return 1;
}

int LuaGetGameBarPlayCost(lua_State* lua)
{
    lua_pushnumber(lua, CMerchantFrame::GetSlotMachineCost());
    return 1;
}

int LuaGetGameBarFreeCount(lua_State* lua)
{
    lua_pushnumber(lua, CNetGlobal::GetPlayerRole().GetValueInt(CMerchantFrame::kFreeSpinValue));
    return 1;
}

int LuaGetGameBarItemInfo(lua_State* lua)
{
    ItemMallData* data = Data();
    const std::int32_t reel = item_window::ZeroBasedArgument(lua, 1);
    if (!data || reel < 0 || reel >= kGameBarPrizes) {
        lua_pushnil(lua);
        return 1 + PushNumbers(lua, {-1, 0});
    }
    const std::int32_t id = data->GetReelIds()[static_cast<std::size_t>(reel)];
    if (const GameObjDbStructEx* object = GameData().GetObj(id))
        lua_pushstring(lua, ReelIcon(object).c_str());
    else
        lua_pushnil(lua);
    return 1 + PushNumbers(lua, {static_cast<double>(id),
                                 static_cast<double>(data->GetReelCounts()[static_cast<std::size_t>(reel)])});
}

int LuaGameBarCanPlay(lua_State* lua)
{
    const bool room = CNetGlobal::GetPlayerRole().FindBodyBagSlot(nullptr, false, 1) != -1;
    if (!room && g_pGameMain)
        g_pGameMain->SendWarningMessage(Text("DRAWRUNE_STR_ITEMQUEUEERROR").c_str());
    lua_pushboolean(lua, room);
    return 1;
}

int LuaGetGameBarStart(lua_State*)
{
    if (CMerchantFrame* frame = CMerchantFrame::GetInstance())
        frame->StartSpin();
    return 0;
}

int LuaGameBarStoped(lua_State*)
{
    if (ItemMallData* data = Data())
        data->StopReels();
    NetCli_DepartmentStore::SL_GameBarStop();
    return 0;
}

int LuaGameBarClose(lua_State*)
{
    if (CMerchantFrame* frame = CMerchantFrame::GetInstance())
        frame->SaveSlotMachineHistory();
    return 0;
}

int LuaGameBarGetHistorys(lua_State* lua)
{
    ItemMallData* data = Data();
    lua_pushnumber(lua, data ? static_cast<double>(data->GetHistory().size()) : 0.0);
    return 1;
}

int LuaGameBarGetHistory(lua_State* lua)
{
    ItemMallData* data = Data();
    const std::int32_t index = Int(lua, 1, -1);
    if (!data || index < 0 || static_cast<std::size_t>(index) >= data->GetHistory().size())
        return 0;
    const SlotMachineRecord& record = data->GetHistory()[static_cast<std::size_t>(index)];
    if (const GameObjDbStructEx* object = GameData().GetObj(record.itemId)) {
        lua_pushstring(lua, ReelIcon(object).c_str());
        lua_pushstring(lua, GetRawName(object).data());
    } else {
        lua_pushnil(lua);
        lua_pushnil(lua);
    }
    lua_pushnumber(lua, record.count);
    lua_pushstring(lua, FormatTime32(record.time).c_str());
    return 4 + PushNumbers(lua, {static_cast<double>(record.cost), static_cast<double>(record.itemId)});
}

// The web pages

int LuaOpenTopupPage(lua_State* lua)
{
    CMerchantFrame* frame = CMerchantFrame::GetInstance();
    // The template comes from a script and gets the session number: only a host of the client's own pages takes it.
    const std::string address = TextArgument(lua, 1);
    if (frame && frame->GetTopupState() == CMerchantFrame::PageState::Idle &&
        CheckScriptAddress("OpenTopupPage", address))
        frame->RequestTopupPage(address);
    return 0;
}

int LuaOpenZShop(lua_State*)
{
    CMerchantFrame* frame = CMerchantFrame::GetInstance();
    if (frame && frame->GetWebShopState() == CMerchantFrame::PageState::Idle)
        frame->RequestWebShop();
    return 0;
}

int LuaIsEnableZShop(lua_State* lua)
{
    lua_pushboolean(lua, g_pGameMain && g_pGameMain->GetBootConfig()->enableZShop != 0);
    return 1;
}

int LuaSetOnTimeWebBagRequest(lua_State* lua)
{
    NetCli_DepartmentStore::SetWebBagPolling(Int(lua, 1) > 0);
    return 0;
}

// Purchases and gifts

const std::string& SecondPassword()
{
    static const std::string none;
    return g_pGameMain ? g_pGameMain->GetSecondPassword() : none;
}

int LuaShoppingBuy(lua_State* lua)
{
    if (ItemMallData* data = Data())
        data->BuyShopItem(item_window::ZeroBasedArgument(lua, 1), SecondPassword());
    return 0;
}

int LuaCIMFShoppingBuy(lua_State* lua)
{
    if (ItemMallData* data = Data())
        data->Buy(Int(lua, 1), std::clamp(Int(lua, 2), 1, kMaxShoppingQuantity), SecondPassword());
    return 0;
}

int LuaMailGift(lua_State* lua)
{
    if (ItemMallData* data = Data())
        data->SendGift(Int(lua, 1), SecondPassword(), 0, TextArgument(lua, 2), TextArgument(lua, 3),
                       TextArgument(lua, 4));
    return 0;
}

int LuaGetListCount(lua_State* lua)
{
    ItemMallData* data = Data();
    lua_pushnumber(lua, data ? static_cast<double>(data->GetRecipients().size()) : 0.0);
    return 1;
}

/// Entry `index` of the texts; nil outside, "NULL" without the mall's data.
int PushListText(lua_State* lua, const std::vector<std::string>* texts, std::int32_t index)
{
    if (!texts)
        lua_pushstring(lua, "NULL");
    else if (index < 0 || static_cast<std::size_t>(index) >= texts->size())
        lua_pushnil(lua);
    else
        lua_pushstring(lua, (*texts)[static_cast<std::size_t>(index)].c_str());
    return 1;
}

int LuaGetListName(lua_State* lua)
{
    ItemMallData* data = Data();
    return PushListText(lua, data ? &data->GetRecipients() : nullptr, item_window::ZeroBasedArgument(lua, 1));
}

int LuaGetMessageCount(lua_State* lua)
{
    ItemMallData* data = Data();
    lua_pushnumber(lua, data ? static_cast<double>(data->GetMessages().size()) : 0.0);
    return 1;
}

int LuaGetMessage(lua_State* lua)
{
    ItemMallData* data = Data();
    return PushListText(lua, data ? &data->GetMessages() : nullptr, Int(lua, 1, -1));
}

int LuaItemExchangeRequest(lua_State* lua)
{
    NetCli_DepartmentStore::SL_ItemExchangeRequest(TextArgument(lua, 1), TextArgument(lua, 2));
    return 0;
}

int LuaRuneReload(lua_State* lua)
{
    ItemMallData* data = Data();
    if (!data || !g_pGameMain || !g_pGameMain->IsItemMallEnabled())
        return 0;
    data->SetRuneReloadPending(lua_toboolean(lua, 1) != 0);
    NetCli_DepartmentStore::SL_BalanceReloadRequest();
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"IsEnableMerchant", LuaIsEnableMerchant},
    {"ItemMallHelpContent", LuaItemMallHelpContent},
    {"ItemMallFrame_Open", LuaItemMallFrameOpen},
    {"CIMF_OpenMall2", LuaOpenMall2},
    {"CIMF_CloseMall2", LuaCloseMall2},
    {"SetMerchantFilterType", LuaSetMerchantFilterType},
    {"GetMerchantFilterType", LuaGetMerchantFilterType},
    {"GetMerchantFilterNums", LuaGetFilterNums},
    {"CIMF_GetFilterNums", LuaGetFilterNums},
    {"GetMerchantFilterInfo", LuaGetMerchantFilterInfo},
    {"CIMF_GetFilterInfo", LuaCIMFGetFilterInfo},
    {"CIMF_SelectType", LuaSelectType},
    {"CIMF_SelectFilterIndex", LuaSelectFilterIndex},
    {"CIMF_GetNums", LuaGetNums},
    {"CIMF_GetItemInfo", LuaGetItemInfo},
    {"CIMF_GetTopItem", LuaGetTopItem},
    {"CIMF_SearchItem", LuaSearchItem},
    {"CIMF_ClearHistory", LuaClearHistory},
    {"CIMF_SetHistory", LuaSetHistory},
    {"GetMerchantItemNums", LuaGetMerchantItemNums},
    {"GetMerchantItemInfo", LuaGetMerchantItemInfo},
    {"GetMerchantItemDetail", LuaGetMerchantItemDetail},
    {"GetMerchantItemLink", LuaGetMerchantItemLink},
    {"GetItemMallLink", LuaGetItemMallLink},
    {"GetItemLink", LuaGetItemLink},
    {"IsEnableGameBar", LuaIsEnableGameBar},
    {"GetGameBarPlayCost", LuaGetGameBarPlayCost},
    {"GetGameBarFreeCount", LuaGetGameBarFreeCount},
    {"GetGameBarItemInfo", LuaGetGameBarItemInfo},
    {"GameBar_CanPlay", LuaGameBarCanPlay},
    {"GetGameBarStart", LuaGetGameBarStart},
    {"GameBar_Stoped", LuaGameBarStoped},
    {"GameBarClose", LuaGameBarClose},
    {"GameBar_GetHistorys", LuaGameBarGetHistorys},
    {"GameBar_GetHistory", LuaGameBarGetHistory},
    {"OpenTopupPage", LuaOpenTopupPage},
    {"OpenZShop", LuaOpenZShop},
    {"IsEnableZShop", LuaIsEnableZShop},
    {"SetOnTimeWebBagRequest", LuaSetOnTimeWebBagRequest},
    {"MF_ShoppingBuy", LuaShoppingBuy},
    {"CIMF_ShoppingBuy", LuaCIMFShoppingBuy},
    {"CIMF_MailGift", LuaMailGift},
    {"CIMF_GetListCount", LuaGetListCount},
    {"CIMF_GetListName", LuaGetListName},
    {"CIMF_GetMessageCount", LuaGetMessageCount},
    {"CIMF_GetMessage", LuaGetMessage},
    {"ItemExchangeRequest", LuaItemExchangeRequest},
    {"GC_RuneReload", LuaRuneReload},
};

} // namespace

void CMerchantFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}
