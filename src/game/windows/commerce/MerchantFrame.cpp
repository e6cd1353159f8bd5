#include "game/windows/commerce/MerchantFrame.h"

#include "engine/core/ByteWriter.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/commerce/DepartmentStore.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/windows/commerce/ItemMallData.h"
#include "game/windows/login/AccountLogin.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/os/Clock.h"
#include "platform/services/Programs.h"
#include "platform/services/TicketPlatform.h"
#include "ui/lua/Arguments.h"
#include "util/ClockTexts.h"
#include "util/TextUtilities.h"

#include <lua.hpp>

#include <cstring>
#include <optional>

namespace {

CMerchantFrame* g_instance = nullptr;

constexpr const char* kPurchaseCountsTable = "g_IM2_History";

/// Whether a tick has reached a due tick, across the clock's wrap.
bool IsDue(std::uint32_t now, std::uint32_t due)
{
    return static_cast<std::int32_t>(now - due) >= 0;
}

std::string AccountKey()
{
    return g_pGameMain ? g_pGameMain->GetAccountName() : std::string();
}

/// Leaves the account's table of the purchase counts on the stack, made where missing.
void PushAccountTable(lua_State* lua)
{
    lua_getglobal(lua, kPurchaseCountsTable);
    if (!lua_istable(lua, -1)) {
        lua_pop(lua, 1);
        lua_newtable(lua);
        lua_pushvalue(lua, -1);
        lua_setglobal(lua, kPurchaseCountsTable);
    }
    const std::string account = AccountKey();
    lua_getfield(lua, -1, account.c_str());
    if (!lua_istable(lua, -1)) {
        lua_pop(lua, 1);
        lua_newtable(lua);
        lua_pushvalue(lua, -1);
        lua_setfield(lua, -3, account.c_str());
    }
    lua_remove(lua, -2);
}

} // namespace

CMerchantFrame::CMerchantFrame(InterfaceManager* manager)
    : CInterfaceBase(manager), m_data(std::make_unique<ItemMallData>())
{
    g_instance = this;
}

CMerchantFrame::~CMerchantFrame()
{
    m_data.reset();
    if (g_instance == this)
        g_instance = nullptr;
}

CMerchantFrame* CMerchantFrame::GetInstance()
{
    return g_instance;
}

void CMerchantFrame::OnLoadWorldUi()
{
    m_data->Reset();
}

void CMerchantFrame::OnLeaveWorld()
{
    m_data->ResetOnLeaveWorld();
}

void CMerchantFrame::OnGameServerConnected()
{
    SendWorldEvent("GAMEBAR_CHANGEZONE");
}

void CMerchantFrame::SetFilterType(std::int32_t code)
{
    m_filterType = code;
    m_data->SetCurrentType(code);
    m_data->SelectShopType();
}

void CMerchantFrame::SetMall2Enabled(bool enabled)
{
    m_data->SetMall2Enabled(enabled);
}

void CMerchantFrame::OnShopItems(std::int32_t count, const ItemMallItem* records)
{
    std::vector<ItemMallItem> copies(records, records + std::max(count, 0));
    for (ItemMallItem& record : copies) {
        record.item.Serial1 = 0;
        record.item.Serial2 = 0;
        RegisterKnownItem(&record.item);
    }
    m_data->AddShopItems(static_cast<std::int32_t>(copies.size()), copies.data());
}

const std::vector<ItemMallItem*>* CMerchantFrame::GetCurrentShopItems() const
{
    return m_data->GetCurrentTypeItems();
}

const ItemMallItem* CMerchantFrame::GetMall2Item(std::int32_t position, std::int32_t saleId) const
{
    return m_data->GetListItem(position, saleId);
}

void CMerchantFrame::OnBuyResult(std::int32_t code)
{
    m_data->OnBuyResult(code);
    if (code == 0)
        ScheduleClientDataSave(kPurchaseSaveSeconds);
}

void CMerchantFrame::OnRuneInResult(std::int32_t amount)
{
    m_data->OnRuneInResult(amount);
}

void CMerchantFrame::SendItemResult(bool success, std::int32_t objectId)
{
    if (lua_State* lua = GetLuaState()) {
        lua_pushboolean(lua, success);
        lua_setglobal(lua, "arg1");
        lua_pushnumber(lua, objectId);
        lua_setglobal(lua, "arg2");
    }
    SendWorldEvent("ITEMMALL_ITEM_OK");
}

// The slot machine

std::int32_t CMerchantFrame::GetSlotMachineCost()
{
    return GetExchangeMoneyKeyValue("SlotMachineCost", 0);
}

void CMerchantFrame::StartSpin()
{
    m_spinCost = CNetGlobal::GetPlayerRole().GetValueInt(kFreeSpinValue) > 0 ? 0 : GetSlotMachineCost();
    // A spin that did not go out gets no answer: the window hears at once that the bar did not turn.
    if (!NetCli_DepartmentStore::SL_GameBarStart())
        SendWorldEvent("GAMEBAR_RESULT_FAILED");
}

void CMerchantFrame::OnSlotMachineResult(std::int32_t failed, std::int32_t itemId, std::int32_t count)
{
    if (failed != 0) {
        SendWorldEvent("GAMEBAR_RESULT_FAILED");
        return;
    }
    m_data->SetLastWonItem(itemId);
    const std::int32_t time = g_pGameMain ? static_cast<std::int32_t>(g_pGameMain->GetServerTime()) : UnixTime32();
    const int index = m_data->AddSlotMachineRecord(itemId, count, time, m_spinCost);
    if (lua_State* lua = GetLuaState()) {
        lua_pushnumber(lua, index);
        lua_setglobal(lua, "arg1");
    }
    NetCli_DepartmentStore::SL_GameBarInfoRequest();
    SendWorldEvent("GAMEBAR_RESULT_OK");
}

void CMerchantFrame::SaveSlotMachineHistory()
{
    if (!m_historyChanged)
        return;
    ByteWriter out;
    for (const SlotMachineRecord& record : m_data->GetHistory())
        out.Write(record.itemId).Write(record.count).Write(record.time).Write(record.cost);
    const ByteBuffer blob = out.Take();
    SaveClientDataToServer(static_cast<std::int32_t>(kSlotMachineData), blob);
    m_historyChanged = false;
}

void CMerchantFrame::ClearSlotMachineHistory()
{
    m_data->ClearHistoryRecords();
    m_historyChanged = false;
}

void CMerchantFrame::SaveClientData()
{
    SavePurchaseCounts();
    SaveSlotMachineHistory();
    ScheduleClientDataSave(0.0f);
}

void CMerchantFrame::SavePurchaseCounts()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    PushAccountTable(lua);
    ByteWriter out;
    lua_pushnil(lua);
    while (lua_next(lua, -2) != 0) {
        if (lua_type(lua, -2) == LUA_TNUMBER && lua_istable(lua, -1)) {
            // A script may have stored any number here: a key or count that no 32-bit pair holds is left out, as
            // an entry without a count is.
            lua_getfield(lua, -1, "count");
            const std::int32_t count = UiLuaIntegerOr(lua, -1, -1);
            lua_pop(lua, 1);
            if (const std::optional<std::int32_t> key = UiLuaInteger(lua, -2); key && count != -1)
                out.Write(*key).Write(count);
        }
        lua_pop(lua, 1);
    }
    lua_pop(lua, 1);
    const ByteBuffer blob = out.Take();
    SaveClientDataToServer(static_cast<std::int32_t>(kPurchaseCountsData), blob);
}

void CMerchantFrame::LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data)
{
    if (!data)
        return;
    if (type == kPurchaseCountsData) {
        LoadPurchaseCounts(size, data);
    } else if (type == kSlotMachineData) {
        // Whole entries only, and no more than the history keeps.
        m_data->ClearHistoryRecords();
        ByteReader in(ByteView(data, size));
        const std::size_t entries = std::min<std::size_t>(size / kHistoryEntryBytes, ItemMallData::kMaxHistory);
        for (std::size_t i = 0; i < entries; ++i) {
            SlotMachineRecord record;
            record.itemId = in.Read<std::int32_t>();
            record.count = in.Read<std::int32_t>();
            record.time = in.Read<std::int32_t>();
            record.cost = in.Read<std::int32_t>();
            m_data->AppendHistoryRecord(record);
        }
    }
}

void CMerchantFrame::LoadPurchaseCounts(std::uint32_t size, const std::uint8_t* data)
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    PushAccountTable(lua);
    ByteReader in(ByteView(data, size));
    for (std::size_t i = 0; i < size / kPurchaseCountBytes; ++i) {
        const std::int32_t key = in.Read<std::int32_t>();
        const std::int32_t count = in.Read<std::int32_t>();
        lua_rawgeti(lua, -1, key);
        if (!lua_istable(lua, -1)) {
            lua_pop(lua, 1);
            lua_newtable(lua);
            lua_pushvalue(lua, -1);
            lua_rawseti(lua, -3, key);
        }
        lua_pushnumber(lua, count);
        lua_setfield(lua, -2, "count");
        lua_pop(lua, 1);
    }
    lua_pop(lua, 1);
}

// The web pages

void CMerchantFrame::Update(float /*seconds*/)
{
    const std::uint32_t now = platform::TickMs();
    if (m_topupState != PageState::Idle && IsDue(now, m_topupDue)) {
        // Waiting that long means the session never came.
        if (m_topupState == PageState::Answered)
            ShowTopupPage();
        m_topupState = PageState::Idle;
        m_topupDue = 0;
        m_topupTemplate.clear();
    }
    if (m_webShopState != PageState::Idle && IsDue(now, m_webShopDue)) {
        if (m_webShopState == PageState::Answered)
            ShowWebShop();
        m_webShopState = PageState::Idle;
        m_webShopDue = 0;
    }
}

std::int32_t CMerchantFrame::WebShopSessionType()
{
    if (g_pGameMain && g_pGameMain->IsSteamLogin())
        return kStoreWebShopSession;
    if (g_pGameMain && g_pGameMain->IsPlatformLogin())
        return kPublisherWebShopSession;
    return kWebShopSession;
}

void CMerchantFrame::RequestWebSession(std::int32_t sessionType)
{
    // The server answers the session's value under the type as its key; the window asks the value again when it
    // needs it, so the answer only tells that it has come.
    NetCli_Other::SL_GetServerKeyValue(sessionType, [sessionType](std::int32_t, std::int32_t) {
        if (CMerchantFrame* frame = CMerchantFrame::GetInstance())
            frame->OnWebSessionAnswered(sessionType);
    });
}

void CMerchantFrame::RequestTopupPage(std::string_view addressTemplate)
{
    m_topupTemplate = addressTemplate;
    RequestWebSession(kTopupSession);
    m_topupDue = platform::TickMs() + kSessionWaitMs;
    m_topupState = PageState::Waiting;
}

void CMerchantFrame::RequestWebShop()
{
    RequestWebSession(WebShopSessionType());
    m_webShopDue = platform::TickMs() + kSessionWaitMs;
    m_webShopState = PageState::Waiting;
}

void CMerchantFrame::OnWebSessionAnswered(std::int32_t sessionType)
{
    const std::uint32_t due = platform::TickMs() + kOpenDelayMs;
    if (sessionType == kTopupSession && m_topupState == PageState::Waiting) {
        m_topupDue = due;
        m_topupState = PageState::Answered;
    } else if (sessionType == WebShopSessionType() && m_webShopState == PageState::Waiting) {
        m_webShopDue = due;
        m_webShopState = PageState::Answered;
    }
}

std::string CMerchantFrame::FillWebAddress(std::string_view addressTemplate, std::int32_t sessionType)
{
    std::string address(addressTemplate);
    if (g_pGameMain)
        address = StringReplaceInt(address, "[$ROLEDBID]", g_pGameMain->GetPlayerDBID());
    if (g_pAccountLogin)
        address = StringReplaceInt(address, "[$WORLDID]", g_pAccountLogin->GetCurrentWorldId());
    address = StringReplaceInt(address, "[$SESSIONTYPE]", sessionType);
    if (g_pGameMain) {
        address = StringReplaceInt(address, "[$SESSIONID]", g_pGameMain->GetServerKeyValue(sessionType));
        address = StringReplaceAll(address, "[$LANGUAGE]", g_pGameMain->GetLanguage());
    }
    return address;
}

bool CMerchantFrame::OpenPage(const std::string& address, std::int32_t frameTag, const std::string* loadingAddress)
{
    platform::TicketPlatform& store = platform::GetTicketPlatform(platform::TicketPlatformKind::Store);
    if (g_pGameMain && g_pGameMain->IsSteamLogin() && store.IsOverlayEnabled()) {
        store.OpenOverlayWebPage(address);
        return true;
    }
    const ObjectDataClass& data = GameData();
    if (data.GetTagCount() > static_cast<std::size_t>(frameTag) && !data.IsTagDisabled(frameTag)) {
        lua_State* lua = GetLuaState();
        const auto withArgument = [this, lua](const std::string& text, const char* event) {
            if (lua) {
                lua_pushstring(lua, text.c_str());
                lua_setglobal(lua, "arg1");
            }
            SendWorldEvent(event);
        };
        withArgument(address, "WEBFRAM_URL");
        if (loadingAddress)
            withArgument(*loadingAddress, "WEBFRAME_SET_LOADINGURL");
        SendWorldEvent("WEBFRAM_SHOW");
        return true;
    }
    // Only an http or https address reaches the browser, and never through a shell.
    platform::OpenWebAddress(address);
    return false;
}

void CMerchantFrame::ShowTopupPage()
{
    OpenPage(FillWebAddress(m_topupTemplate, kTopupSession), kTopupFrameTag, nullptr);
}

void CMerchantFrame::ShowWebShop()
{
    if (!g_pGameMain)
        return;
    const BootConfig& boot = *g_pGameMain->GetBootConfig();
    const std::string address = FillWebAddress(boot.zShopUrl, WebShopSessionType());
    // The browser is outside the game: what is bought there is fetched by polling.
    if (!OpenPage(address, kWebShopFrameTag, &boot.zShopLoadingUrl))
        NetCli_DepartmentStore::SetWebBagPolling(true);
}
