#include "game/windows/login/AccountLogin.h"

#include "game/packets/login/Login.h"
#include "game/shell/GameMain.h"
#include "game/windows/character/CharacterCreate.h"
#include "game/windows/login/LoginSecrets.h"
#include "game/windows/login/VersionCheck.h"
#include "game/windows/social/PartyBoardFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "net/http/MyHttpFile.h"
#include "net/session/PasswordDigests.h"
#include "platform/files/FileSystem.h"
#include "platform/services/TicketPlatform.h"
#include "util/BlockPacking.h"
#include "util/Format.h"
#include "util/Ini.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

CAccountLogin* g_pAccountLogin = nullptr;

namespace {

constexpr std::size_t kAccountLimit = 63;
constexpr std::size_t kPasswordLimit = 511;
/// What the stored password unpacks into.
constexpr std::size_t kPasswordBuffer = 1024;
constexpr std::size_t kMessageLimit = 2047;
constexpr float kSwitchLoginDelay = 2.0f;
constexpr std::size_t kTicketBuffer = 1024;

constexpr const char* kDialogOkay = "OKAY";
constexpr const char* kDialogCancel = "CANCEL";
constexpr const char* kDialogWaitingQueue = "WAITING_QUEUE";

/// The text up to its first blank, at most `limit` bytes of it.
std::string CleanInput(const char* text, std::size_t limit)
{
    const std::string_view whole = text ? std::string_view(text) : std::string_view();
    std::string_view cut = whole.substr(0, std::min(whole.size(), limit));
    if (const std::size_t blank = cut.find_first_of(" \t"); blank != std::string_view::npos)
        cut = cut.substr(0, blank);
    return std::string(cut);
}

std::string CutMessage(std::string text)
{
    if (text.size() > kMessageLimit)
        text.resize(kMessageLimit);
    return text;
}

/// The parts of a version text: at most four, the last ending at the next dot.
std::array<std::string_view, 4> VersionParts(std::string_view text)
{
    std::array<std::string_view, 4> parts{};
    for (std::size_t part = 0; part < parts.size() && !text.empty(); ++part) {
        const std::size_t dot = text.find('.');
        parts[part] = text.substr(0, dot);
        text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    }
    return parts;
}

const char* LoginResultKey(std::int32_t code)
{
    switch (code) {
    case 1: return "SYS_LOGIN_PASSWORLD_FAIL";
    case 2:
    case 3: return "SYS_LOGIN_CONNECT_FAIL";
    case 4: return "SYS_LOGIN_ACCOUNT_FAIL";
    case 5: return "SYS_LOGIN_PROXY_FAIL";
    case 6: return "SYS_LOGIN_SWITCH_DISCONNECT";
    case 7: return "SYS_LOGIN_PROXY_LOGIN_FAILED";
    case 8: return "SYS_LOGIN_ACCOUNT_EXIST";
    case 10: return "SYS_LOGFAILED_LOGINTWICE";
    case 11: return "SYS_LOGFAILED_LOGINBYOTHERSRV";
    case 12: return "NetLogFailed_SrvDisconnect";
    case 13: return "NetLogFailed_NotEnoughPoint";
    case 14: return "NetLogFailed_NotCorrectChargType";
    case 15: return "SYS_LOGFAILED_SUSPENDED";
    case 16:
    case 22: return "SYS_LOGFAILED_BANNED";
    case 17: return "SYS_LOGFAILED_ACCOUNTSTRERROR";
    case 18: return "SYS_LOGFAILED_SWITCHERROR";
    case 23: return "SYS_LOGFAILED_COMMLOCK";
    default: return "SYS_LOGIN_UNKNOW_ERROR";
    }
}

const char* ServerListResultKey(std::int32_t code)
{
    switch (code) {
    case 0: return "SYS_SERVERLIST_FAIL_PLAYER_EXIST";
    case 2: return "SYS_SERVERLIST_FAIL_NOWORLD";
    case 4: return "SYS_SERVERLIST_FAIL_IPBLOCK";
    case 201: return "SYS_SERVERLIST_FAIL_WRONG_OTP";
    case 202: return "SYS_SERVERLIST_FAIL_WRONG_EVENTOTP";
    case 203: return "SYS_SERVERLIST_FAIL_VN_WRONG_USERSTATE";
    case 204: return "SYS_SERVERLIST_FAIL_GATE_TIMEOUT";
    case 205: return "SYS_SERVERLIST_FAIL_NO_ACCOUNT";
    case 206: return "SYS_SERVERLIST_FAIL_KR_AGE_RESTRICTION";
    case CAccountLogin::kServerListConnectFailed: return "SYS_SERVERLIST_FAIL_CONNECTFAILED";
    default: return "SYS_SERVERLIST_FAIL_UNKNOW";
    }
}

void SetArgument(lua_State* lua, const char* name, const char* text)
{
    if (text)
        lua_pushstring(lua, text);
    else
        lua_pushnil(lua);
    lua_setglobal(lua, name);
}

} // namespace

CAccountLogin::CAccountLogin(InterfaceManager* manager)
    : CInterfaceBase(manager), m_boardDownloader(std::make_unique<MyHttpFile>()),
      m_versionCheck(std::make_unique<VersionCheck>())
{
    g_pAccountLogin = this;
}

CAccountLogin::~CAccountLogin()
{
    CancelTicket();
    WipeBytes(m_password.bytes);
    if (g_pAccountLogin == this)
        g_pAccountLogin = nullptr;
}

void CAccountLogin::ShowDialog(const char* kind, const char* text)
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    SetArgument(lua, "arg1", kind);
    SetArgument(lua, "arg2", text);
    SendLoginEvent("OPEN_LOGIN_DIALOG");
}

// ---- the password ------------------------------------------------------------------------------------------------

void CAccountLogin::SetPassword(const char* text)
{
    WipeBytes(m_password.bytes);
    m_password = {};
    if (text == nullptr)
        return;
    const std::string_view plain(text, std::strlen(text) + 1);
    m_password.bytes = PackBuffer(ByteView(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()));
    m_password.plainSize = plain.size();
}

std::string CAccountLogin::GetPassword() const
{
    if (m_password.bytes.empty())
        return {};
    std::array<std::uint8_t, kPasswordBuffer> buffer{};
    const std::optional<std::size_t> size = UnpackBuffer(m_password.bytes, buffer);
    std::string text;
    if (size && *size == m_password.plainSize && *size > 0)
        text.assign(reinterpret_cast<const char*>(buffer.data()),
                    strnlen(reinterpret_cast<const char*>(buffer.data()), *size));
    WipeBytes(buffer);
    return text;
}

std::optional<LoginCredential> CAccountLogin::MakeCredential(const std::string& password) const
{
    if (g_pGameMain == nullptr)
        return LoginCredential{password, false};
    return MakeLoginCredential(password, g_pGameMain->GetPasswordSettings());
}

// ---- the login road ----------------------------------------------------------------------------------------------

void CAccountLogin::Login(const char* account, const char* password)
{
    const std::string cleanAccount = CleanInput(account, kAccountLimit);
    std::string cleanPassword = CleanInput(password, kPasswordLimit);
    const bool direct = g_pGameMain != nullptr && !g_pGameMain->GetPassGameServerAddress().empty() &&
                        g_pGameMain->GetPassGameServerPort() != 0;
    if (direct) {
        m_accountName = cleanAccount;
        SetPassword(cleanPassword.c_str());
        if (g_pCharacterCreate != nullptr)
            g_pCharacterCreate->ClearReserved();
        std::optional<LoginCredential> credential = MakeCredential(cleanPassword);
        WipeText(cleanPassword);
        if (!credential)
            return;
        CNetCli_Login::Login({g_pGameMain->GetPassGameServerAddress(), g_pGameMain->GetPassGameServerPort(),
                              m_accountName, credential->text, g_pGameMain->GetMacAddress(), credential->isMd5});
        WipeText(credential->text);
        return;
    }

    if (m_serverListState != ServerListState::Closed || m_loginState != LoginState::Idle) {
        WipeText(cleanPassword);
        ShowDialog(kDialogCancel, GameData().GetString("SYS_LOGIN_WAIT_DISCONNECT"));
        Disconnect(kLogoutByPlayer, true);
        return;
    }
    ShowDialog(kDialogCancel, GameData().GetString("SYS_LOGIN_GET_SERVER_LIST"));
    SetPassword(cleanPassword.c_str());
    if (VerifyClientVersion()) {
        // The login goes on once the server's version file is in (PollVersionCheck).
        m_pendingAccount = cleanAccount;
        WipeText(cleanPassword);
        return;
    }
    ContinueServerListLogin(cleanAccount, cleanPassword);
}

void CAccountLogin::ContinueServerListLogin(const std::string& account, std::string& password)
{
    m_rememberedAccount = account;
    m_voiceAgreementState = 0;
    StartServerListLogin(m_rememberedAccount, password);
    WipeText(password);
    m_accountName = account;
}

bool CAccountLogin::IsCheckingVersion() const
{
    return m_versionCheck->IsRunning();
}

void CAccountLogin::PollVersionCheck()
{
    const std::optional<bool> matches = m_versionCheck->TakeResult();
    if (!matches)
        return;
    const std::string account = std::exchange(m_pendingAccount, {});
    if (!*matches) {
        ShowDialog(kDialogOkay, GameData().GetString("SYS_LOGIN_VERSION_INCORRECT"));
        return;
    }
    std::string password = GetPassword();
    ContinueServerListLogin(account, password);
}

void CAccountLogin::StartServerListLogin(const std::string& account, const std::string& password)
{
    std::optional<LoginCredential> credential = MakeCredential(password);
    // A hash that cannot be made sends nothing: the password never goes out as it was typed.
    if (!credential)
        return;
    const std::string host = g_pGameMain != nullptr ? g_pGameMain->GetLoginServerAddress() : std::string();
    const std::int32_t port = g_pGameMain != nullptr ? g_pGameMain->GetLoginServerPort() : 0;
    CNetCli_Login::ConnectServerList(host, port, account, credential->text, credential->isMd5);
    WipeText(credential->text);
    m_serverListState = ServerListState::LoginSent;
}

void CAccountLogin::Relogin()
{
    std::string password = GetPassword();
    const std::string account = m_rememberedAccount;
    Login(account.c_str(), password.c_str());
    WipeText(password);
}

bool CAccountLogin::VersionsMatch(std::string_view client, std::string_view server)
{
    return VersionParts(client) == VersionParts(server);
}

bool CAccountLogin::VerifyClientVersion()
{
    if (g_pGameMain == nullptr)
        return false;
    const std::string& client = g_pGameMain->GetClientVersion();
    const std::string& url = g_pGameMain->GetVersionUrl();
    if (client.empty() || url.empty() || g_pGameMain->IsCountry("TW"))
        return false;
    m_versionCheck->Start(url, g_pGameMain->GetDownloadPort(), client);
    return true;
}

std::string CAccountLogin::FreezeMessage(const char* key, const char* withTimeKey) const
{
    const char* withTime = GameData().GetString(withTimeKey);
    if (m_freezeSeconds > 0 && withTime[0] != '\0')
        return CutMessage(FormatText(withTime, (m_freezeSeconds + 59) / 60));
    return GameData().GetString(key);
}

std::string CAccountLogin::ErrorCountMessage(const char* key) const
{
    const char* withCount = GameData().GetString("SYS_LOGIN_PASSWORLD_FAIL_WITH_ERROR_COUNT");
    if (m_loginFailureData[0] >= 1 && m_loginFailureData[1] >= 1 && withCount[0] != '\0')
        return CutMessage(
            FormatText(withCount, m_loginFailureData[0], m_loginFailureData[1], m_loginFailureData[2] / 60));
    return GameData().GetString(key);
}

void CAccountLogin::ShowLoginResult(std::int32_t code)
{
    if (code == 0) {
        SendLoginEvent("CLOSE_LOGIN_DIALOG");
        m_loginState = LoginState::LoggedIn;
        if (lua_State* lua = GetLuaState()) {
            SetArgument(lua, "arg1", "charselect");
            SendLoginEvent("SET_LOGIN_SCREEN");
        }
        return;
    }
    std::string message;
    switch (code) {
    case 1: message = ErrorCountMessage(LoginResultKey(code)); break;
    case 19: message = FreezeMessage("SYS_LOGFAILED_FREEZE_SELF", "SYS_LOGFAILED_FREEZE_SELF_WITH_TIME"); break;
    case 20: message = FreezeMessage("SYS_LOGFAILED_FREEZE_OFFICIAL", "SYS_LOGFAILED_FREEZE_OFFICIAL_WITH_TIME"); break;
    case 21: message = FreezeMessage("SYS_LOGFAILED_FREEZE_OTHER", "SYS_LOGFAILED_FREEZE_OTHER_WITH_TIME"); break;
    default: message = GameData().GetString(LoginResultKey(code)); break;
    }
    ForgetFailureData();
    m_selectedServer.clear();
    m_loginState = LoginState::Idle;
    ShowDialog(kDialogOkay, message.c_str());
}

void CAccountLogin::SetLoginFailureData(std::int32_t code, const std::int32_t* values)
{
    if (values == nullptr)
        return;
    if (code == 1)
        std::copy_n(values, m_loginFailureData.size(), m_loginFailureData.begin());
    else if (code >= 19 && code <= 21)
        m_freezeSeconds = values[0];
}

void CAccountLogin::SetServerListFailureData(std::int32_t code, const std::int32_t* values)
{
    if (values == nullptr)
        return;
    if (code == 1)
        std::copy_n(values, m_loginFailureData.size(), m_loginFailureData.begin());
    else if (code >= 100 && code <= 108)
        m_freezeSeconds = values[0];
}

void CAccountLogin::ForgetFailureData()
{
    // What came with one failure says nothing of the next, which may come without data of its own.
    m_loginFailureData = {};
    m_freezeSeconds = 0;
}

void CAccountLogin::ShowServerListResult(std::int32_t code)
{
    m_serverListState = ServerListState::Closed;
    // Also where only an event stands for the result.
    struct SpendFailureData {
        CAccountLogin& window;
        ~SpendFailureData() { window.ForgetFailureData(); }
    } spend{*this};
    const bool japan = g_pGameMain != nullptr && g_pGameMain->IsCountry("JP");
    std::string message;
    switch (code) {
    case 1:
        if (japan) {
            SendLoginEvent("LOGIN_PASSWORD_FAILED");
            return;
        }
        message = ErrorCountMessage("SYS_SERVERLIST_FAIL_ACCOUNT");
        break;
    case 3:
        if (japan) {
            SendLoginEvent("LOGIN_PASSWORD_FAILED");
            return;
        }
        if (g_pGameMain != nullptr && !g_pGameMain->GetActivateUrl().empty()) {
            g_pGameMain->SetActivateUrlArg("3");
            SendLoginEvent("VALID_TIME_ERROR");
            return;
        }
        message = GameData().GetString("SYS_SERVERLIST_INVALIDTIME");
        break;
    case 5:
        if (m_loginState != LoginState::Idle)
            return;
        message = GameData().GetString("SYS_SERVERLIST_FAIL_COMMLOCK");
        break;
    case 100:
        message = FreezeMessage("SYS_SERVERLIST_FAIL_FREEZE_SELF", "SYS_SERVERLIST_FAIL_FREEZE_SELF_WITH_TIME");
        break;
    case 101:
        message = FreezeMessage("SYS_SERVERLIST_FAIL_FREEZE_OFFIC", "SYS_SERVERLIST_FAIL_FREEZE_OFFIC_WITH_TIME");
        break;
    case 200: SendLoginEvent("LINK_ACTIVATE_WEB"); return;
    default:
        if (code >= 102 && code <= 108) {
            const std::string key = FormatText("SYS_SERVERLIST_FAIL_FREEZE_OTHER%d", code - 99);
            message = FreezeMessage(key.c_str(), (key + "_WITH_TIME").c_str());
        } else {
            message = GameData().GetString(ServerListResultKey(code));
        }
        break;
    }
    ShowDialog(kDialogOkay, message.c_str());
}

void CAccountLogin::OnServerListConnected()
{
    m_serverListState = ServerListState::Open;
}

void CAccountLogin::OnServerListClosed()
{
    m_serverListState = ServerListState::Closed;
}

void CAccountLogin::Disconnect(std::int32_t code, bool reset)
{
    m_versionCheck->Cancel();
    m_pendingAccount.clear();
    m_suppressLoginScreen = reset;
    CNetCli_Login::Logout(code);
    if (reset) {
        // Only a reset from the character screen keeps the login screen of the logout that follows away.
        if (m_loginState != LoginState::LoggedIn)
            m_suppressLoginScreen = false;
        CNetCli_Login::ClearEnterWorldPending();
        m_loginState = LoginState::Idle;
        m_serverListState = ServerListState::Closed;
        m_gameServerAddress.clear();
        m_gameServerPort = 0;
        m_serverListShown = false;
        m_lastRefreshTime = 0.0;
        m_selectedServer.clear();
    }
    m_serverAccountName.clear();
}

void CAccountLogin::ShowLoginScreen()
{
    if (m_suppressLoginScreen) {
        m_suppressLoginScreen = false;
        return;
    }
    m_loginState = LoginState::Idle;
    m_serverListState = ServerListState::Closed;
    CNetCli_Login::ClearEnterWorldPending();
    const bool switchLoginPending = !m_gameServerAddress.empty() && m_gameServerPort != 0;
    if (switchLoginPending)
        return;
    // The next login starts at the server list again: a list connection that outlived the session is closed, and
    // the list that comes then is shown as new.
    CloseServerList();
    if (lua_State* lua = GetLuaState()) {
        SetArgument(lua, "arg1", "login");
        SendLoginEvent("SET_LOGIN_SCREEN");
    }
    m_selectedServer.clear();
}

void CAccountLogin::CloseServerList()
{
    CNetCli_Login::CloseServerList();
    m_serverListShown = false;
    m_serverListState = ServerListState::Closed;
    m_lastRefreshTime = 0.0;
}

// ---- choosing a server -------------------------------------------------------------------------------------------

void CAccountLogin::SelectServer(const char* name, bool connect)
{
    const std::string_view chosen = name ? name : "";
    for (const LoginServerRecord& server : m_servers) {
        if (server.name != chosen)
            continue;
        const bool tooYoung = m_accountAge > 0 && m_accountAge < server.minimumAge;
        if (tooYoung || !server.online || server.closedToNewCharacters)
            return;
        m_serverLimitAge = server.minimumAge;
    }
    if (chosen == m_selectedServer)
        return;
    m_selectedServer = chosen;
    if (connect)
        ConnectSelectedServer(kSwitchLoginDelay);
}

void CAccountLogin::ConnectSelectedServer(float delaySeconds)
{
    m_connectDelay = delaySeconds;
    const std::vector<LoginRealmView> realms = Realms();
    const auto realm = std::ranges::find(realms, m_selectedServer, &LoginRealmView::name);
    if (realm == realms.end())
        return;

    m_suggestedParallelZone = 0;
    if (!realm->zoneLoads.empty()) {
        const float lowest = *std::ranges::min_element(realm->zoneLoads);
        std::vector<std::int32_t> quietest;
        for (std::size_t zone = 0; zone < realm->zoneLoads.size(); ++zone)
            if (realm->zoneLoads[zone] == lowest)
                quietest.push_back(static_cast<std::int32_t>(zone));
        m_suggestedParallelZone = quietest[static_cast<std::size_t>(std::rand()) % quietest.size()];
    }
    m_gameServerAddress = realm->switchAddress;
    m_gameServerPort = realm->switchPort;
    m_currentWorldId = realm->worldId;
    ShowDialog(kDialogWaitingQueue, GameData().GetString("SYS_CONNECT_GAMESERVER"));
    if (m_loginState == LoginState::Idle)
        return;

    // Already on a game server: leave it and go through the server list again; the switch login waits for Update.
    CNetCli_Login::Logout(kLogoutSwitchServer);
    std::string password = GetPassword();
    StartServerListLogin(m_rememberedAccount, password);
    WipeText(password);
    if (CPartyBoardFrame* board = CPartyBoardFrame::GetInstance())
        board->ClearBoard();
}

void CAccountLogin::SendSwitchLogin()
{
    m_loginState = LoginState::SwitchLoginSent;
    const std::string account = m_serverAccountName.empty() ? m_accountName : m_serverAccountName;
    if (g_pCharacterCreate != nullptr)
        g_pCharacterCreate->ClearReserved();
    std::string password = GetPassword();
    std::optional<LoginCredential> credential = MakeCredential(password);
    WipeText(password);
    if (credential) {
        const std::string mac = g_pGameMain != nullptr ? g_pGameMain->GetMacAddress() : std::string();
        CNetCli_Login::Login(
            {m_gameServerAddress, m_gameServerPort, account, credential->text, mac, credential->isMd5});
        WipeText(credential->text);
    }
    m_gameServerAddress.clear();
    m_gameServerPort = 0;
    m_connectDelay = kSwitchLoginDelay;
}

void CAccountLogin::Update(float seconds)
{
    const bool activeLogin = CNetCli_Login::GetLoginCount() > 0;
    if (m_gameServerPort != 0 && !m_gameServerAddress.empty() && m_loginState == LoginState::Idle && !activeLogin) {
        if (m_connectDelay > 0.0f)
            m_connectDelay -= seconds;
        if (m_connectDelay <= 0.0f)
            SendSwitchLogin();
    }
    if (g_pGameMain != nullptr && g_pGameMain->IsInWorld())
        return;
    UpdateCamera(seconds);
    PollBoardText();
    PollVersionCheck();
}

// ---- small accessors ---------------------------------------------------------------------------------------------

std::string CAccountLogin::GetSelectedServerName() const
{
    return m_selectedServer;
}

std::int32_t CAccountLogin::GetSuggestedParallelZone() const
{
    return m_suggestedParallelZone;
}

void CAccountLogin::SetAccountName(const char* name)
{
    m_accountName = name ? name : "";
}

std::string CAccountLogin::GetAccountName() const
{
    return m_accountName;
}

void CAccountLogin::SetLastRoleName(const char* name)
{
    m_lastRoleName = name ? name : "";
}

std::string CAccountLogin::GetLastRoleName() const
{
    return m_lastRoleName;
}

void CAccountLogin::SetServerAccountName(const char* name)
{
    m_serverAccountName = name ? name : "";
    m_rememberedAccount = m_serverAccountName;
}

void CAccountLogin::ShowPassword()
{
    SendLoginEvent("PASSWORD_SHOW");
}

// ---- platform tickets --------------------------------------------------------------------------------------------

namespace {

std::optional<platform::TicketPlatformKind> TicketKindOf(std::int32_t loginMode)
{
    if (loginMode == 1)
        return platform::TicketPlatformKind::Store;
    if (loginMode == 2)
        return platform::TicketPlatformKind::Publisher;
    return std::nullopt;
}

} // namespace

std::string CAccountLogin::GetTicket()
{
    CancelTicket();
    const std::optional<platform::TicketPlatformKind> kind =
        TicketKindOf(g_pGameMain ? g_pGameMain->GetLoginMode() : 0);
    if (!kind)
        return {};
    std::array<std::uint8_t, kTicketBuffer> ticket{};
    std::size_t length = 0;
    m_ticketHandle = static_cast<std::int32_t>(platform::GetTicketPlatform(*kind).RequestTicket(ticket, length));
    if (m_ticketHandle != 0) {
        m_ticketText = *kind == platform::TicketPlatformKind::Store ? "$Steam_Ticket_" : "$Nimo_Ticket_";
        for (std::size_t i = 0; i < std::min(length, ticket.size()); ++i)
            m_ticketText += FormatText("%02X", ticket[i]);
    }
    WipeBytes(ticket);
    return m_ticketText;
}

void CAccountLogin::CancelTicket()
{
    if (m_ticketHandle == 0)
        return;
    if (const auto kind = TicketKindOf(g_pGameMain ? g_pGameMain->GetLoginMode() : 0))
        platform::GetTicketPlatform(*kind).CancelTicket(static_cast<std::uint32_t>(m_ticketHandle));
    m_ticketHandle = 0;
    WipeText(m_ticketText);
}
