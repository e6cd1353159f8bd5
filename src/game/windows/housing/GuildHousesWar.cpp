// The guild house war as the guild house window keeps it: registrations by zone group, the war's state, its
// scores through the war status window, the ladder and its history, and the scripts' war functions.

#include "game/windows/housing/GuildHousesFrame.h"

#include "engine/core/Numeric.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/battleground/BGGuildWar.h"
#include "game/shell/GameMain.h"
#include "game/windows/housing/GuildHouseWarStatus.h"
#include "game/windows/housing/HousingText.h"
#include "game/windows/login/AccountLogin.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/os/Clock.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr std::int32_t kRegistrationMode = 0;
constexpr std::int32_t kCancelMode = 1;
constexpr std::int32_t kDefaultZoneGroupMax = 40;
constexpr std::int32_t kDefaultZoneGroupLowest = 20;
constexpr std::int32_t kUnopposedState = 4;
constexpr std::int32_t kWaitingState = 3;
constexpr std::size_t kMaxHistory = 50;
constexpr float kLadderRepeatSeconds = 300.0f;
constexpr std::int32_t kRegisterNoGroup = 2;
constexpr std::int32_t kRegisterRefused = 3;
constexpr std::int32_t kRegisterFull = 6;

void SystemMessageAndLine(std::string_view key)
{
    if (!g_pGameMain)
        return;
    const char* text = GameData().GetString(key);
    g_pGameMain->SendSystemMessage(text);
    g_pGameMain->SendChatSystemMessage(text);
}

std::int32_t Constant(std::string_view name, std::int32_t fallback)
{
    const std::int32_t value = GameData().GetSysKeyValue(name);
    return value > 0 ? value : fallback;
}

} // namespace

std::int32_t CGuildHousesFrame::OwnGuildKey()
{
    const CAccountLogin* login = g_pAccountLogin;
    const std::int64_t world = login ? login->GetCurrentWorldId() : 0;
    return static_cast<std::int32_t>((world << 24) | CNetGlobal::GetPlayerRole().GetGuildID());
}

void CGuildHousesFrame::UpdateWarTimers(float seconds)
{
    if (std::isfinite(seconds) && seconds > 0.0f) {
        m_ladderTimer += seconds;
        m_historyTimer += seconds;
    }
}

void CGuildHousesFrame::OnWarMessage(std::int32_t, std::int32_t zoneGroupKey, std::int32_t warStatus, std::int32_t time,
                                     std::span<const GuildWarRegistration> entries)
{
    if (entries.size() > static_cast<std::size_t>(PG_BG_GuildWar_LtoC_WarInfo::kMaxCount))
        return;
    if (warStatus == 0 || warStatus == 1)
        m_warStatus = 3;
    else if (warStatus == 2 || warStatus == 3)
        m_warStatus = 0;
    else if (warStatus == 4)
        m_warStatus = 1;
    else if (warStatus >= 5 && warStatus <= 8)
        m_warStatus = 2;
    m_warInfoStatus = warStatus;
    m_warTime = time;
    m_warCounts[zoneGroupKey] = static_cast<std::int32_t>(entries.size());
    // The packet lists the whole group: a guild that left it is no longer listed.
    auto& group = m_registrations[zoneGroupKey];
    group.clear();
    for (const GuildWarRegistration& entry : entries)
        KeepRegistration(group, entry);
    if (!m_registrationPending)
        return;
    if (RegisteredGroup()) {
        SystemMessageAndLine("C_GHW_MESSAGE_01");
        m_registrationPending = false;
    } else {
        SystemMessageAndLine("C_GHW_MESSAGE_02");
        RegisterForWar(m_registerAccept, m_registerTarget);
    }
}

void CGuildHousesFrame::KeepRegistration(std::map<std::int32_t, GuildWarRegistration>& group,
                                         GuildWarRegistration entry)
{
    if (entry.state == kUnopposedState && entry.enemyGuildKey < 1)
        entry.state = kWaitingState;
    group[entry.guildKey] = entry;
}

std::optional<std::int32_t> CGuildHousesFrame::RegisteredGroup() const
{
    const std::int32_t key = OwnGuildKey();
    for (const auto& [group, guilds] : m_registrations)
        if (guilds.contains(key))
            return group;
    return std::nullopt;
}

std::size_t CGuildHousesFrame::GetRegistrationCount() const
{
    std::size_t count = 0;
    for (const auto& [group, guilds] : m_registrations)
        count += guilds.size() - (guilds.contains(0) ? 1 : 0);
    return count;
}

const GuildWarRegistration* CGuildHousesFrame::GetRegistration(std::size_t index, std::int32_t& zoneGroup) const
{
    for (const auto& [group, guilds] : m_registrations)
        for (const auto& [key, entry] : guilds) {
            if (key == 0)
                continue;
            if (index-- == 0) {
                zoneGroup = group;
                return &entry;
            }
        }
    return nullptr;
}

const GuildWarRegistration* CGuildHousesFrame::FindRegistration(std::int32_t zoneGroup, std::int32_t guildKey) const
{
    if (guildKey == 0)
        return nullptr;
    if (const auto group = m_registrations.find(zoneGroup); group != m_registrations.end())
        if (const auto entry = group->second.find(guildKey); entry != group->second.end())
            return &entry->second;
    for (const auto& [group, guilds] : m_registrations)
        if (const auto entry = guilds.find(guildKey); entry != guilds.end())
            return &entry->second;
    return nullptr;
}

std::string CGuildHousesFrame::GuildNameOf(std::int32_t guildKey) const
{
    if (const auto entry = m_ladder.find(guildKey); entry != m_ladder.end())
        return housing_text::Plain(FieldText(entry->second.guildName));
    // The zone group does not matter: a key names one guild.
    if (const GuildWarRegistration* entry = FindRegistration(0, guildKey))
        return housing_text::Plain(FieldText(entry->guildName));
    return {};
}

std::string CGuildHousesFrame::WorldNameOf(std::int32_t guildKey)
{
    const char* name = g_pAccountLogin ? g_pAccountLogin->GetRealmName(guildKey / (1 << 24)) : nullptr;
    return name ? name : "";
}

bool CGuildHousesFrame::RegisterForWar(std::uint8_t acceptAssignment, std::int32_t target)
{
    if (RegisteredGroup() || m_warCounts.empty())
        return false;
    const std::int32_t max = Constant("GuildHousesWarZoneGroupMax", kDefaultZoneGroupMax);
    const std::int32_t lowest = Constant("GuildHousesWarZoneGroupLowest", kDefaultZoneGroupLowest);
    const auto smallest = [this, max](bool oddOnly) -> std::optional<std::int32_t> {
        std::optional<std::int32_t> chosen;
        for (const auto& [group, count] : m_warCounts)
            if (count < max && (!oddOnly || count % 2 != 0) && (!chosen || count < m_warCounts.at(*chosen)))
                chosen = group;
        return chosen;
    };
    std::optional<std::int32_t> group = smallest(true);
    if (!group)
        for (const auto& [key, count] : m_warCounts)
            if (count < lowest) {
                group = key;
                break;
            }
    if (!group)
        group = smallest(false);
    if (!group) {
        SystemMessageAndLine("GUILDWAR_REGISTER_FAIL1");
        return false;
    }
    m_registerAccept = acceptAssignment;
    m_registerTarget = target;
    m_registerGroup = *group;
    if (!NetCli_BG_GuildWar::SL_RegisterRequest(*group, kRegistrationMode, m_warCounts.at(*group), acceptAssignment,
                                                target))
        return false;
    m_registrationPending = true;
    return true;
}

bool CGuildHousesFrame::CancelWarRegistration()
{
    const std::optional<std::int32_t> group = RegisteredGroup();
    if (m_registrationPending || !group)
        return false;
    m_cancelPending = true;
    // A cancel carries no count: the server drops the registration whatever the group holds.
    return NetCli_BG_GuildWar::SL_RegisterRequest(*group, kCancelMode, 0, 0, 0);
}

void CGuildHousesFrame::OnWarRegisterResult(std::int32_t result, const GuildWarRegistration& entry)
{
    if (result == kRegisterRefused && entry.flag == 0) {
        SystemMessageAndLine("GUILDWAR_REGISTER_FAIL4");
        RefreshWarInfo();
        return;
    }
    const bool registering = std::exchange(m_registrationPending, false);
    const bool cancelling = std::exchange(m_cancelPending, false);
    if (result == kRegisterNoGroup && !cancelling)
        SystemMessageAndLine("GUILDWAR_REGISTER_FAIL1");
    else if (result == kRegisterFull)
        SystemMessageAndLine("GUILDWAR_REGISTER_FAIL3");
    else if (result == 0) {
        // The answer stands in the lists at once: the refresh may be held back by its interval, and the lists decide
        // whether the guild can cancel or register again.
        if (cancelling) {
            const std::int32_t own = OwnGuildKey();
            for (auto& [group, guilds] : m_registrations)
                guilds.erase(own);
        } else if (registering && entry.guildKey != 0)
            KeepRegistration(m_registrations[m_registerGroup], entry);
        RefreshWarInfo();
    }
}

void CGuildHousesFrame::OnWarStateChange(std::int32_t state, std::int32_t time)
{
    m_warTime = time;
    if (state == m_warState)
        return;
    m_warState = state;
    if (g_pGameMain && (state == 0 || state == 1))
        g_pGameMain->SendScrollBanner(
            GameData().GetString(state == 0 ? "SYS_GUILDWARSTATUS_PREPARE" : "SYS_GUILDWARSTATUS_BEGIN"));
    if (lua_State* lua = GetLuaState()) {
        lua_pushnumber(lua, time);
        lua_setglobal(lua, "arg1");
    }
    RaiseEvent("GUILDHOUSEWAR_STATE_CHANGE");
}

void CGuildHousesFrame::OnWarEnterResult(std::uint8_t result)
{
    if (result != 0)
        RaiseEvent("GUILDHOUSEWARENTERRESULT");
}

void CGuildHousesFrame::OnWarEnd(std::uint8_t)
{
    RaiseEvent("GUILDHOUSEWARENDWAR");
}

void CGuildHousesFrame::UpdateWarScore(const GuildWarScore& score)
{
    if (CGuildHouseWarStatus* status = CGuildHouseWarStatus::GetInstance())
        status->SetScore(score);
    RaiseEvent("GUILDHOUSEWARSCORE");
}

void CGuildHousesFrame::OnWarBegin()
{
    RaiseEvent("GUILDHOUSEWARBEGINWAR");
}

void CGuildHousesFrame::OnWarFinished()
{
    if (CGuildHouseWarStatus* status = CGuildHouseWarStatus::GetInstance())
        status->ShowResult();
    RaiseEvent("GUILDHOUSEWARENDWAR");
}

void CGuildHousesFrame::OnLadderHistory(std::span<const GuildWarLadderHistoryEntry> entries)
{
    m_ladderHistory.clear();
    for (const GuildWarLadderHistoryEntry& entry : entries) {
        if (entry.guildKey <= 0 || m_ladderHistory.size() >= kMaxHistory)
            break;
        m_ladderHistory.push_back(entry);
    }
    RaiseEvent("GUILDHOUSEWAR_LADDERHISTORY_UPDATE");
}

void CGuildHousesFrame::OnLadderInfo(const GuildWarLadderEntry& entry)
{
    m_ladder[entry.guildKey] = entry;
    m_ladderLoaded = true;
}

void CGuildHousesFrame::ResetWar()
{
    // A registration whose answer never came would refuse the next character's cancel; the lists are another guild's.
    m_warStatus = 0;
    m_warInfoStatus = 0;
    m_warState = -1;
    m_warTime = 0;
    m_warCounts.clear();
    m_registrations.clear();
    m_registrationPending = false;
    m_cancelPending = false;
    m_registerAccept = 0;
    m_registerTarget = 0;
    m_registerGroup = 0;
    m_warInfoAsked = false;
    m_lastWarInfoMs = 0;
    m_ladderHistory.clear();
    m_ladder.clear();
    m_ladderLoaded = false;
    m_ladderTimer = kLadderTimerStart;
    m_historyTimer = kLadderTimerStart;
    m_lastHistoryKey = 0;
}

bool CGuildHousesFrame::RefreshWarInfo()
{
    const std::uint32_t now = platform::TickMs();
    if (m_warInfoAsked && now - m_lastWarInfoMs < kWarInfoIntervalMs)
        return false;
    m_warInfoAsked = true;
    m_lastWarInfoMs = now;
    m_registrations.clear();
    m_warCounts.clear();
    return NetCli_BG_GuildWar::SL_WarInfoRequest();
}

bool CGuildHousesFrame::OpenLadder()
{
    if (m_ladderTimer <= kLadderRepeatSeconds)
        return false;
    m_ladderTimer = 0.0f;
    return NetCli_BG_GuildWar::SL_LadderRequest(0, 0);
}

bool CGuildHousesFrame::OpenLadderHistory(std::int32_t guildKey)
{
    if (guildKey == -1)
        guildKey = OwnGuildKey();
    if (guildKey == m_lastHistoryKey && m_historyTimer <= kLadderRepeatSeconds)
        return false;
    m_lastHistoryKey = guildKey;
    m_historyTimer = 0.0f;
    return NetCli_BG_GuildWar::SL_LadderRequest(1, guildKey);
}

bool CGuildHousesFrame::EnterWar()
{
    const std::optional<std::int32_t> group = RegisteredGroup();
    return group && NetCli_BG_GuildWar::EnterWarRequest(*group);
}
