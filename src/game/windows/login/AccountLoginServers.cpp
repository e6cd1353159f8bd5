#include "game/windows/login/AccountLogin.h"

#include "game/packets/login/Login.h"
#include "game/shell/GameMain.h"
#include "gamedata/database/ObjectDataClass.h"
#include "platform/text/Ascii.h"
#include "platform/text/Numbers.h"
#include "util/Format.h"
#include "util/IniFile.h"

#include <lua.hpp>

#include <algorithm>

namespace {

constexpr std::int32_t kSectionCount = 32;
constexpr std::int32_t kStatusBusy = 1;
constexpr std::int32_t kStatusHidden = 2;
constexpr std::int32_t kRealmHidden = 2;
constexpr std::int32_t kYoungestAgeLimit = 15;
constexpr float kLeastKnownLoad = 0.1f;
constexpr double kRefreshSeconds = 10.0;
constexpr std::size_t kValidTimeLimit = 255;

// The order of the list outlives the window and every reconnection.
std::string g_sortKey;
bool g_sortDescending = false;

enum class SortKey { Location, Name, Type, Character, Load, Id };

std::optional<SortKey> SortKeyOf(std::string_view key)
{
    static constexpr std::pair<std::string_view, SortKey> kKeys[] = {
        {"location", SortKey::Location},   {"name", SortKey::Name}, {"type", SortKey::Type},
        {"character", SortKey::Character}, {"load", SortKey::Load}, {"id", SortKey::Id},
    };
    for (const auto& [name, value] : kKeys)
        if (name == key)
            return value;
    return std::nullopt;
}

/// Below, equal to or above zero.
int CompareBy(SortKey key, const LoginServerRecord& a, const LoginServerRecord& b)
{
    const auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (key) {
    case SortKey::Location: return a.location.compare(b.location);
    case SortKey::Name: return a.name.compare(b.name);
    case SortKey::Type: return order(a.pvp, b.pvp);
    case SortKey::Character: return order(a.characters, b.characters);
    case SortKey::Load: return order(a.load, b.load);
    case SortKey::Id: return order(a.worldId, b.worldId);
    }
    return 0;
}

bool IsTrue(const std::string& value)
{
    return platform::EqualsIgnoreCase(value, "true");
}

bool HidesCountry(std::string_view list, std::string_view country)
{
    while (!list.empty()) {
        const std::size_t end = list.find_first_of(" ,");
        const std::string_view code = list.substr(0, end);
        if (!code.empty() && platform::EqualsIgnoreCase(code, country))
            return true;
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    return false;
}

bool ShowsHiddenServers()
{
    return g_pGameMain != nullptr && g_pGameMain->IsShowHiddenServers();
}

/// "<TIME>" of the valid-time notice: a number and its unit.
std::string ValidTimeText(std::int32_t seconds)
{
    const char* unit = nullptr;
    std::int32_t amount = 0;
    if (seconds > 86400) {
        amount = seconds / 86400;
        unit = GameData().GetString("SYS_DAY");
    } else if (seconds > 3600) {
        amount = seconds / 3600;
        unit = GameData().GetString("SYS_HOUR");
    } else if (seconds < 61) {
        amount = seconds < 1 ? 0 : seconds;
        unit = GameData().GetString("SYS_SECOND");
    } else {
        amount = seconds / 60;
        unit = GameData().GetString("SYS_MINUTE");
    }
    std::string text = FormatText("%d%s", amount, unit);
    if (text.size() > kValidTimeLimit)
        text.resize(kValidTimeLimit);
    return text;
}

} // namespace

std::vector<LoginRealmView> CAccountLogin::Realms() const
{
    std::vector<LoginRealmView> realms;
    for (const RealmEntry& realm : CNetCli_Login::GetRealms())
        realms.push_back({realm.name, realm.switchHost, realm.switchPort, realm.worldId, realm.busy, realm.state,
                          realm.load, realm.zoneLoads});
    return realms;
}

void CAccountLogin::RenameRealm(std::int32_t index, const std::string& name)
{
    CNetCli_Login::RenameRealm(static_cast<std::size_t>(index), name);
}

void CAccountLogin::OnServerList(const char* text, std::int32_t length, const std::uint8_t* counts)
{
    m_servers.clear();
    if (text == nullptr || length < 0)
        return;
    IniFile list;
    list.LoadData(std::string_view(text, static_cast<std::size_t>(length)));
    const bool showHidden = ShowsHiddenServers();
    for (std::int32_t number = 1; number <= kSectionCount; ++number) {
        list.SetSection(FormatText("Server%d", number));
        const std::string worldId = list.GetStr("WorldID");
        if (worldId.empty())
            continue;
        LoginServerRecord server;
        server.worldId = platform::ParseInt(worldId);
        if (HidesCountry(list.GetStr("HideCountry"), m_accountCountry))
            continue;
        server.status = platform::ParseInt(list.GetStr("ServerStatus"));
        if (server.status == kStatusBusy)
            server.busy = true;
        if (server.status == kStatusHidden && !showHidden)
            continue;
        server.location = list.GetStr("Location");
        server.name = list.GetStr("Name");
        server.pvp = !platform::EqualsIgnoreCase(list.GetStr("PVP"), "false");
        server.alwaysTop = IsTrue(list.GetStr("AlwaysTop"));
        server.isNew = IsTrue(list.GetStr("New"));
        server.closedToNewCharacters = IsTrue(list.GetStr("LimitNewAccount"));
        server.flagText = list.GetStr("FlagText");
        server.minimumAge = platform::ParseInt(list.GetStr("Age"));
        if (server.minimumAge <= kYoungestAgeLimit)
            server.minimumAge = 0;
        m_servers.push_back(std::move(server));
    }

    const std::string defaultServer = ApplyRealms();
    if (counts != nullptr) {
        for (LoginServerRecord& server : m_servers) {
            if (server.worldId < 1 || server.worldId > static_cast<std::int32_t>(kCountedWorlds))
                continue;
            server.characters = counts[server.worldId - 1];
            if (server.characters > 0)
                server.closedToNewCharacters = false;
        }
    }
    ShowServerList(defaultServer);
}

std::string CAccountLogin::ApplyRealms()
{
    const std::vector<LoginRealmView> realms = Realms();
    const bool showHidden = ShowsHiddenServers();
    const auto realmOf = [&](std::int32_t worldId) {
        return std::ranges::find(realms, worldId, &LoginRealmView::worldId);
    };
    if (!showHidden)
        std::erase_if(m_servers, [&](const LoginServerRecord& server) {
            const auto realm = realmOf(server.worldId);
            return realm != realms.end() && realm->state == kRealmHidden;
        });

    std::string defaultServer;
    for (LoginServerRecord& server : m_servers) {
        const auto realm = realmOf(server.worldId);
        if (realm == realms.end())
            continue;
        server.load = realm->load <= 0.0f ? kLeastKnownLoad : realm->load;
        server.online = true;
        server.busy = server.busy || realm->state == 1 || realm->state == 2 || realm->busyFlag == 1;
        if (server.busy && !showHidden) {
            server.load = LoginServerRecord::kUnknownLoad;
            server.online = false;
        }
        RenameRealm(static_cast<std::int32_t>(realm - realms.begin()), server.name);
        if (server.worldId == m_preselectedWorldId)
            defaultServer = server.name;
    }
    return defaultServer;
}

void CAccountLogin::ShowServerList(const std::string& defaultServer)
{
    if (g_pGameMain != nullptr && g_pGameMain->GetSelectedRealmState() && m_selectedServer.empty())
        SelectServer(defaultServer.c_str(), true);
    m_lastRefreshTime = g_pGameMain != nullptr ? g_pGameMain->GetClock() : 0.0;

    const bool switchLoginPending = !m_gameServerAddress.empty() && m_gameServerPort != 0;
    if (switchLoginPending || m_serverListShown) {
        const std::string key = g_sortKey;
        g_sortKey.clear();
        SortServerList(key, 2);
    } else {
        ShowServerListFirstTime();
    }
    m_serverListShown = true;
}

void CAccountLogin::ShowServerListFirstTime()
{
    g_sortKey.clear();
    SortServerList("load", 2);
    if (std::ranges::any_of(m_servers, [](const LoginServerRecord& server) { return server.characters > 0; }))
        SortServerList("character", 1);
    SendLoginEvent("CLOSE_LOGIN_DIALOG");
    SendLoginEvent("OPEN_SERVER_LIST");
    if (m_accountValidSeconds > 0 && g_pGameMain != nullptr && g_pGameMain->IsCountry("KR")) {
        std::string notice = GameData().GetString("SYS_LOGIN_ACCOUNT_VALID_TIME");
        if (const std::size_t mark = notice.find("<TIME>"); mark != std::string::npos)
            notice.replace(mark, 6, ValidTimeText(m_accountValidSeconds));
        ShowDialog("OKAY", notice.c_str());
    }
}

void CAccountLogin::SortServerList(std::string_view key, std::int32_t mode)
{
    const std::optional<SortKey> sortKey = SortKeyOf(key);
    if (!sortKey)
        return;
    if (mode == 1)
        g_sortDescending = true;
    else if (mode == 2)
        g_sortDescending = false;
    else
        g_sortDescending = key == g_sortKey && !g_sortDescending;

    const bool descending = g_sortDescending;
    std::ranges::stable_sort(m_servers, [&](const LoginServerRecord& a, const LoginServerRecord& b) {
        if (a.alwaysTop != b.alwaysTop)
            return a.alwaysTop;
        const int order = CompareBy(*sortKey, a, b);
        return descending ? order > 0 : order < 0;
    });
    g_sortKey = key;
    SendLoginEvent("SERVER_LIST_UPDATE");
}

bool CAccountLogin::RefreshServerList()
{
    const double now = g_pGameMain != nullptr ? g_pGameMain->GetClock() : 0.0;
    if (m_lastRefreshTime != 0.0 && now - m_lastRefreshTime < kRefreshSeconds)
        return false;
    m_lastRefreshTime = now;
    CNetCli_Login::RefreshServerList();
    return true;
}

const char* CAccountLogin::GetRealmName(std::int32_t worldId) const
{
    const auto server = std::ranges::find(m_servers, worldId, &LoginServerRecord::worldId);
    return server == m_servers.end() ? nullptr : server->name.c_str();
}

std::int32_t CAccountLogin::GetWorldIdByName(const char* name) const
{
    if (name == nullptr)
        return -1;
    const auto server = std::ranges::find(m_servers, std::string_view(name), &LoginServerRecord::name);
    return server == m_servers.end() ? -1 : server->worldId;
}
