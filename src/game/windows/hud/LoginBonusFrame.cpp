#include "game/windows/hud/LoginBonusFrame.h"

#include "game/packets/login/Login.h"
#include "game/packets/quests/Script.h"
#include "game/shell/GameMain.h"
#include "gamedata/database/ObjectDataClass.h"
#include "platform/os/Clock.h"
#include "platform/text/Unicode.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

CLoginBonusFrame* g_instance = nullptr;

constexpr std::int64_t kSecondsPerDay = 86400;
/// A wait in seconds is shown this much longer than the server says, so the claim never arrives early.
constexpr std::int64_t kSecondsMargin = 3;
/// The minimap button shows only where the game's data switch this feature's tag on.
constexpr std::int32_t kFeatureTag = 670;

constexpr const char* kUpdateEvent = "UPDATE_LOGIN_BONUS_FRAME";

/// The keys of the server's refusals, by result 1 to 6.
constexpr const char* kRefusals[] = {
    "SYS_REQUEST_LOGIN_BONUS_NOT_EXIST",
    "SYS_REQUEST_LOGIN_BONUS_REQUESTED",
    "SYS_GAMEMSGEVENT_405",
    "SC_111491_DIALOG3",
    "SYS_REQUEST_LOGIN_BONUS_EXPIRED",
    "SYS_REQUEST_LOGIN_BONUS_CONSTRAINED",
};

std::chrono::nanoseconds Now()
{
    return platform::Uptime();
}

/// The script's "which": 0 the current page, 1 the one after it; nothing else names a page.
const CLoginBonusFrame::Page* WhichPage(lua_State* lua)
{
    if (!g_instance || !lua_isnumber(lua, 1))
        return nullptr;
    const std::int32_t which = UiLuaIntegerOr(lua, 1, -1);
    if (which != 0 && which != 1)
        return nullptr;
    return g_instance->GetPage(g_instance->GetCurrentPage() + static_cast<std::int32_t>(which));
}

void SetField(lua_State* lua, const char* name, double value)
{
    lua_pushnumber(lua, value);
    lua_setfield(lua, -2, name);
}

void PushReward(lua_State* lua, const CLoginBonusFrame::Entry& entry, const CLoginBonusFrame::Reward& reward)
{
    lua_newtable(lua);
    SetField(lua, "Type", reward.type);
    SetField(lua, "Status", static_cast<double>(entry.status));
    SetField(lua, "Duration", entry.duration);
    SetField(lua, "Remaining", CLoginBonusFrame::RemainingSeconds(entry));
    if (reward.type == CLoginBonusFrame::Reward::kItem) {
        SetField(lua, "OrgObjID", reward.id);
        SetField(lua, "Count", reward.count);
    } else if (reward.type == CLoginBonusFrame::Reward::kMagic) {
        SetField(lua, "MagicID", reward.id);
        SetField(lua, "MagicLv", reward.count);
        SetField(lua, "EffectTime", reward.effectTime);
    }
}

int LuaGetPage(lua_State* lua)
{
    const CLoginBonusFrame::Page* page = WhichPage(lua);
    lua_newtable(lua);
    if (!page)
        return 1;
    int row = 0;
    for (const CLoginBonusFrame::Entry& entry : page->entries) {
        for (const CLoginBonusFrame::Reward& reward : entry.rewards) {
            PushReward(lua, entry, reward);
            lua_rawseti(lua, -2, ++row);
        }
        if (entry.money > 0) {
            PushReward(lua, entry, {CLoginBonusFrame::Reward::kItem, CLoginBonusFrame::kMoneyObject, entry.money});
            lua_rawseti(lua, -2, ++row);
        }
    }
    return 1;
}

int LuaGetDate(lua_State* lua)
{
    const CLoginBonusFrame::Page* page = WhichPage(lua);
    for (int n = 0; n < 3; ++n)
        lua_pushnumber(lua, page ? page->dates[n] : 0);
    return 3;
}

int LuaGetDescription(lua_State* lua)
{
    const CLoginBonusFrame::Page* page = WhichPage(lua);
    const std::string text = page ? CNetCli_Script_Child::ReplaceSystemKeyword(page->description) : std::string();
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

int LuaRequest(lua_State*)
{
    if (g_instance)
        g_instance->RequestAll();
    return 0;
}

int LuaPrePage(lua_State*)
{
    if (g_instance)
        g_instance->PreviousPage();
    return 0;
}

int LuaNextPage(lua_State*)
{
    if (g_instance)
        g_instance->NextPage();
    return 0;
}

int LuaClearPages(lua_State*)
{
    if (g_instance)
        g_instance->ClearPages();
    return 0;
}

int LuaFrameVisible(lua_State* lua)
{
    if (g_instance)
        g_instance->SetFrameVisible(lua_isnumber(lua, 1) && lua_tonumber(lua, 1) == 1.0);
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"LoginBonusGetPage", LuaGetPage},
    {"LoginBonusGetDate", LuaGetDate},
    {"LoginBonusGetDescription", LuaGetDescription},
    {"LoginBonusRequest", LuaRequest},
    {"LoginBonusPrePage", LuaPrePage},
    {"LoginBonusNextPage", LuaNextPage},
    {"LoginBonusClearPages", LuaClearPages},
    {"LoginBonusFrameVisible", LuaFrameVisible},
};

/// How long a received entry waits: the longest of its timers, as whole seconds.
std::int64_t WaitSeconds(const LoginBonusEntry& received, std::int32_t& duration)
{
    std::int64_t remaining = 0;
    for (const LoginBonusSecondItem& bytes : received.secondItems) {
        CLoginBonusFrame::Timer timer;
        std::memcpy(&timer, bytes.bytes, sizeof(timer));
        if (timer.amount <= 0)
            continue;
        if (timer.kind == CLoginBonusFrame::Timer::kSeconds && timer.amount > remaining) {
            remaining = std::int64_t{timer.amount} + kSecondsMargin;
            duration =
                static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{timer.time} + kSecondsMargin, INT32_MAX));
        } else if (timer.kind == CLoginBonusFrame::Timer::kDays && timer.amount * kSecondsPerDay > remaining) {
            remaining = timer.amount * kSecondsPerDay;
            duration = static_cast<std::int32_t>(std::min<std::int64_t>(remaining, INT32_MAX));
        }
    }
    return remaining;
}

CLoginBonusFrame::Entry MakeEntry(const LoginBonusEntry& received, std::chrono::nanoseconds now)
{
    CLoginBonusFrame::Entry entry;
    entry.id = received.values[0];
    entry.values[0] = received.values[1];
    entry.values[1] = received.values[2];
    entry.values[2] = received.amountValue;
    entry.money = received.lastValues[0];
    entry.status = static_cast<CLoginBonusFrame::Status>(received.lastValues[1]);
    for (const LoginBonusFirstItem& bytes : received.firstItems) {
        CLoginBonusFrame::Reward& reward = entry.rewards.emplace_back();
        std::memcpy(&reward, bytes.bytes, sizeof(reward));
    }
    if (entry.status == CLoginBonusFrame::Status::Waiting) {
        const std::int64_t remaining = WaitSeconds(received, entry.duration);
        entry.deadline = now + std::chrono::seconds(remaining);
    }
    return entry;
}

} // namespace

CLoginBonusFrame::CLoginBonusFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CLoginBonusFrame::~CLoginBonusFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CLoginBonusFrame* CLoginBonusFrame::GetInstance()
{
    return g_instance;
}

void CLoginBonusFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

std::int32_t CLoginBonusFrame::RemainingSeconds(const Entry& entry)
{
    if (entry.duration <= 0 || entry.status != Status::Waiting)
        return 0;
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(entry.deadline - Now()).count();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, INT32_MAX));
}

void CLoginBonusFrame::SetPage(std::span<const LoginBonusEntry> entries, const std::int32_t (&dates)[3],
                               std::int32_t number, std::u16string_view description)
{
    Page& page = m_pages[number];
    std::copy(std::begin(dates), std::end(dates), page.dates);
    page.description = platform::Utf16ToUtf8(description);
    page.entries.clear();
    const std::chrono::nanoseconds now = Now();
    for (const LoginBonusEntry& received : entries)
        page.entries.push_back(MakeEntry(received, now));
    SendWorldEvent(kUpdateEvent);
}

void CLoginBonusFrame::OnRequestResult(std::int32_t id, std::int32_t result)
{
    if (result == 0) {
        if (auto today = m_pages.find(0); today != m_pages.end())
            for (Entry& entry : today->second.entries)
                if (entry.id == id)
                    entry.status = Status::Claimed;
        if (g_pGameMain)
            g_pGameMain->SendChatSystemMessage(GameData().GetString("SYS_REQUEST_LOGIN_BONUS_OK"));
    } else if (result >= 1 && result <= static_cast<std::int32_t>(std::size(kRefusals))) {
        if (g_pGameMain)
            g_pGameMain->SendWarningMessage(GameData().GetString(kRefusals[result - 1]));
    }
    SendWorldEvent(kUpdateEvent);
}

void CLoginBonusFrame::SetPageRange(std::int32_t last, std::int32_t first)
{
    m_lastPage = last;
    m_firstPage = first;
}

const CLoginBonusFrame::Page* CLoginBonusFrame::GetPage(std::int32_t number)
{
    if (const auto held = m_pages.find(number); held != m_pages.end())
        return &held->second;
    m_pages.emplace(number, Page{});
    CNetCli_Login::SL_LoginBonusPageRequest(number);
    return nullptr;
}

void CLoginBonusFrame::RequestAll()
{
    const auto today = m_pages.find(0);
    if (today == m_pages.end())
        return;
    EndWaits();
    for (const Entry& entry : today->second.entries)
        if (entry.status == Status::Claimable)
            CNetCli_Login::SL_LoginBonusRequest(entry.id);
}

void CLoginBonusFrame::PreviousPage()
{
    if (m_firstPage >= m_currentPage)
        return;
    --m_currentPage;
    SendWorldEvent(kUpdateEvent);
}

void CLoginBonusFrame::NextPage()
{
    if (m_currentPage >= m_lastPage)
        return;
    ++m_currentPage;
    SendWorldEvent(kUpdateEvent);
}

void CLoginBonusFrame::ClearPages()
{
    m_currentPage = 0;
    m_pages.clear();
}

void CLoginBonusFrame::EndWaits()
{
    const std::chrono::nanoseconds now = Now();
    for (auto& [number, page] : m_pages)
        for (Entry& entry : page.entries)
            if (entry.status == Status::Waiting && entry.duration > 0 && entry.deadline <= now)
                entry.status = Status::Claimable;
}

void CLoginBonusFrame::Update(float)
{
    bool requestWanted = false;
    bool flashWanted = false;
    if (m_pages.empty()) {
        GetPage(0);
    } else {
        EndWaits();
        if (const auto today = m_pages.find(0); today != m_pages.end()) {
            const bool anyClaimable = std::ranges::any_of(today->second.entries,
                                                          [](const Entry& e) { return e.status == Status::Claimable; });
            requestWanted = anyClaimable && m_currentPage == 0;
            flashWanted = anyClaimable && !m_frameVisible;
        }
    }
    RaiseButtonEvents(requestWanted, flashWanted);
}

void CLoginBonusFrame::RaiseButtonEvents(bool requestWanted, bool flashWanted) const
{
    SendWorldEvent("HIDE_LOGIN_BONUS_MINIMAP_BUTTON");
    const ObjectDataClass& data = GameData();
    if (m_firstPage <= 0 && m_lastPage >= 0 && data.GetTagCount() > static_cast<std::size_t>(kFeatureTag) &&
        !data.IsTagDisabled(kFeatureTag))
        SendWorldEvent("SHOW_LOGIN_BONUS_MINIMAP_BUTTON");
    SendWorldEvent(requestWanted ? "SHOW_LOGIN_BONUS_FRAME_REQUEST_BUTTON" : "HIDE_LOGIN_BONUS_FRAME_REQUEST_BUTTON");
    SendWorldEvent(flashWanted ? "SHOW_LOGIN_BONUS_MINIMAP_BUTTON_FLASH" : "HIDE_LOGIN_BONUS_MINIMAP_BUTTON_FLASH");
    SendWorldEvent(m_firstPage < m_currentPage ? "SHOW_LOGIN_BONUS_PRE_PAGE_BUTTON"
                                               : "HIDE_LOGIN_BONUS_PRE_PAGE_BUTTON");
    SendWorldEvent(m_currentPage < m_lastPage ? "SHOW_LOGIN_BONUS_NEXT_PAGE_BUTTON"
                                              : "HIDE_LOGIN_BONUS_NEXT_PAGE_BUTTON");
}
