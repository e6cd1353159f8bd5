#include "game/windows/login/AccountLogin.h"

#include "game/packets/login/Login.h"
#include "game/shell/GameMain.h"
#include "game/windows/login/LoginSecrets.h"
#include "platform/services/Programs.h"
#include "ui/lua/Arguments.h"
#include "ui/web/WebBrowser.h"

#include <lua.hpp>

#include <algorithm>
#include <numeric>

namespace {

CAccountLogin* Window()
{
    return g_pAccountLogin;
}

bool IsKorea()
{
    return g_pGameMain != nullptr && g_pGameMain->IsCountry("KR");
}

/// A number argument, or 0 for anything else.
float NumberOr0(lua_State* lua, int index)
{
    return lua_isnumber(lua, index) ? static_cast<float>(lua_tonumber(lua, index)) : 0.0f;
}

/// The scripts give a layout with the pitch before the yaw.
LoginCameraLayout LayoutArguments(lua_State* lua)
{
    LoginCameraLayout layout;
    layout.x = NumberOr0(lua, 1);
    layout.y = NumberOr0(lua, 2);
    layout.z = NumberOr0(lua, 3);
    layout.pitch = NumberOr0(lua, 4);
    layout.yaw = NumberOr0(lua, 5);
    layout.roll = NumberOr0(lua, 6);
    layout.distance = NumberOr0(lua, 7);
    layout.duration = NumberOr0(lua, 8);
    return layout;
}

int PushOptionalText(lua_State* lua, const std::optional<std::string>& text)
{
    if (text)
        lua_pushlstring(lua, text->data(), text->size());
    else
        lua_pushnil(lua);
    return 1;
}

const std::string& CountryCode()
{
    static const std::string none;
    return g_pGameMain != nullptr ? g_pGameMain->GetCountry() : none;
}

} // namespace

void CAccountLogin::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    static constexpr luaL_Reg kFunctions[] = {
        {"DefaultServerLogin", LuaDefaultServerLogin},
        {"DisconnectFromServer", LuaDisconnectFromServer},
        {"StatusDialogClick", LuaStatusDialogClick},
        {"AcceptUserAgreement", LuaAcceptUserAgreement},
        {"CancelWaitingQueue", LuaCancelWaitingQueue},
        {"GetCurrentRealm", LuaGetCurrentRealm},
        {"GetNumRealms", LuaGetNumRealms},
        {"GetRealmInfo", LuaGetRealmInfo},
        {"ChangeRealm", LuaChangeRealm},
        {"GetUserAgreementText", LuaGetUserAgreementText},
        {"IsDisplayVivoxUserAgreement", LuaIsDisplayVivoxUserAgreement},
        {"GetVivoxUserAgreementText", LuaGetVivoxUserAgreementText},
        {"AcceptVivoxUserAgreement", LuaAcceptVivoxUserAgreement},
        {"DeclineVivoxUserAgreement", LuaDeclineVivoxUserAgreement},
        {"GetAccountName", LuaGetAccountName},
        {"SetSecondPassword", LuaSetSecondPassword},
        {"SetCameraLayout", LuaSetCameraLayout},
        {"AddControlCamera", LuaAddControlCamera},
        {"GetCameraLayout", LuaGetCameraLayout},
        {"AccountLoginShow", LuaAccountLoginShow},
        {"GetCurrentParallelID", LuaGetCurrentParallelID},
        {"GetNumServerList", LuaGetNumServerList},
        {"GetServerListInfo", LuaGetServerListInfo},
        {"SortServerList", LuaSortServerList},
        {"ChangeServerList", LuaChangeServerList},
        {"RefreshServerList", LuaRefreshServerList},
        {"CloseServerList", LuaCloseServerList},
        {"GetCurrentServerList", LuaGetCurrentServerList},
        {"GetServerBoardText", LuaGetServerBoardText},
        {"LinkActivateWeb", LuaLinkActivateWeb},
        {"OpenActivateExecute", LuaOpenActivateExecute},
        {"OpenResetPasswordURL", LuaOpenResetPasswordURL},
        {"IsPortalSystem", LuaIsPortalSystem},
        {"ConfirmPassword", LuaConfirmPassword},
        {"GetAccountAge", LuaGetAccountAge},
        {"GetServerLimitAge", LuaGetServerLimitAge},
        {"GetServerName", LuaGetServerName},
        {"GetPasswordErrorCount", LuaGetPasswordErrorCount},
        {"ConfirmPassword2", LuaConfirmPassword2},
        {"ConfirmCaptcha", LuaConfirmCaptcha},
        {"RefreshCaptcha", LuaRefreshCaptcha},
    };
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

int CAccountLogin::LuaDefaultServerLogin(lua_State* lua)
{
    if (CAccountLogin* window = Window())
        window->Login(luaL_optstring(lua, 1, ""), luaL_optstring(lua, 2, ""));
    return 0;
}

int CAccountLogin::LuaDisconnectFromServer(lua_State* /*lua*/)
{
    if (CAccountLogin* window = Window())
        window->Disconnect(kLogoutByPlayer, true);
    return 0;
}

int CAccountLogin::LuaStatusDialogClick(lua_State* /*lua*/)
{
    return 0;
}

int CAccountLogin::LuaAcceptUserAgreement(lua_State* /*lua*/)
{
    CAccountLogin* window = Window();
    if (window == nullptr || g_pGameMain == nullptr)
        return 0;
    const std::string& account = g_pGameMain->GetCommandLineAccount();
    const std::string& password = g_pGameMain->GetCommandLinePassword();
    if (g_pGameMain->IsCountry("TW") || g_pGameMain->IsCountry("VN") || g_pGameMain->IsCountry("SG")) {
        if (!account.empty() && !password.empty())
            window->Login(account.c_str(), password.c_str());
    } else if (g_pGameMain->IsCountry("JP")) {
        window->Login(account.c_str(), password.c_str());
    } else if (g_pGameMain->IsWesternRegion() && (g_pGameMain->IsSteamLogin() || g_pGameMain->IsPlatformLogin())) {
        std::string ticket = window->GetTicket();
        if (!account.empty() && !ticket.empty())
            window->Login(account.c_str(), ticket.c_str());
        WipeText(ticket);
    }
    return 0;
}

int CAccountLogin::LuaCancelWaitingQueue(lua_State* /*lua*/)
{
    if (CAccountLogin* window = Window()) {
        window->Disconnect(kLogoutByPlayer, true);
        window->Relogin();
    }
    return 0;
}

int CAccountLogin::LuaGetCurrentRealm(lua_State* lua)
{
    CAccountLogin* window = Window();
    const std::string name = window ? window->GetSelectedServerName() : std::string();
    if (name.empty())
        lua_pushnil(lua);
    else
        lua_pushstring(lua, name.c_str());
    return 1;
}

int CAccountLogin::LuaGetNumRealms(lua_State* lua)
{
    CAccountLogin* window = Window();
    lua_pushnumber(lua, window ? static_cast<lua_Number>(window->Realms().size()) : 0);
    return 1;
}

int CAccountLogin::LuaGetRealmInfo(lua_State* lua)
{
    CAccountLogin* window = Window();
    if (window == nullptr)
        return 0;
    const std::vector<LoginRealmView> realms = window->Realms();
    const std::int32_t index = UiLuaZeroBased(lua, 1);
    if (index < 0 || index >= static_cast<lua_Integer>(realms.size()))
        return 0;
    const LoginRealmView& realm = realms[static_cast<std::size_t>(index)];
    // A zone above full counts as full.
    const float sum = std::accumulate(realm.zoneLoads.begin(), realm.zoneLoads.end(), 0.0f,
                                      [](float total, float load) { return total + std::min(load, 1.0f); });
    lua_pushstring(lua, realm.name.c_str());
    lua_pushnumber(lua, static_cast<lua_Number>(realm.zoneLoads.size()));
    lua_pushnumber(lua, realm.zoneLoads.empty() ? 0.0 : sum / static_cast<float>(realm.zoneLoads.size()));
    return 3;
}

int CAccountLogin::LuaChangeRealm(lua_State* lua)
{
    if (CAccountLogin* window = Window(); window != nullptr && lua_isstring(lua, 1))
        window->SelectServer(lua_tostring(lua, 1), true);
    return 0;
}

int CAccountLogin::LuaGetUserAgreementText(lua_State* lua)
{
    return PushOptionalText(lua, LoadAgreementText("Other\\%s\\UserAgreement.txt", CountryCode()));
}

int CAccountLogin::LuaIsDisplayVivoxUserAgreement(lua_State* lua)
{
    lua_pushboolean(lua, g_pGameMain != nullptr && (g_pGameMain->GetLoginFlags() & 0x04) != 0);
    return 1;
}

int CAccountLogin::LuaGetVivoxUserAgreementText(lua_State* lua)
{
    return PushOptionalText(lua, LoadAgreementText("Other\\%s\\VivoxUserAgreement.txt", CountryCode()));
}

int CAccountLogin::LuaAcceptVivoxUserAgreement(lua_State* /*lua*/)
{
    if (CAccountLogin* window = Window())
        window->AcceptVoiceAgreement();
    return 0;
}

int CAccountLogin::LuaDeclineVivoxUserAgreement(lua_State* /*lua*/)
{
    if (CAccountLogin* window = Window())
        window->DeclineVoiceAgreement();
    return 0;
}

int CAccountLogin::LuaGetAccountName(lua_State* lua)
{
    CAccountLogin* window = Window();
    lua_pushstring(lua, window ? window->GetAccountName().c_str() : "");
    return 1;
}

int CAccountLogin::LuaSetSecondPassword(lua_State* lua)
{
    CAccountLogin* window = Window();
    if (window == nullptr)
        return 0;
    lua_pushnumber(lua, window->SetSecondPassword(luaL_optstring(lua, 1, ""), luaL_optstring(lua, 2, "")));
    return 1;
}

int CAccountLogin::LuaSetCameraLayout(lua_State* lua)
{
    if (CAccountLogin* window = Window())
        window->SetLastSceneLayout(LayoutArguments(lua), false);
    return 0;
}

int CAccountLogin::LuaAddControlCamera(lua_State* lua)
{
    if (CAccountLogin* window = Window())
        window->SetLastSceneLayout(LayoutArguments(lua), true);
    return 0;
}

int CAccountLogin::LuaGetCameraLayout(lua_State* lua)
{
    CAccountLogin* window = Window();
    if (window == nullptr)
        return 0;
    // While a move plays the current layout is still the one it started from, the opening view during the first
    // flight: a script that steps the camera from what it is told, or keeps it to come back to, wants the view that
    // the moves end in.
    const LoginCameraLayout& layout = window->GetRestingLayout();
    for (const float value : {layout.x, layout.y, layout.z, layout.pitch, layout.yaw, layout.roll, layout.distance})
        lua_pushnumber(lua, value);
    return 7;
}

int CAccountLogin::LuaAccountLoginShow(lua_State* /*lua*/)
{
    return 0;
}

int CAccountLogin::LuaGetCurrentParallelID(lua_State* lua)
{
    CAccountLogin* window = Window();
    lua_pushnumber(lua, window ? window->GetCurrentParallelZone() + 1 : 1);
    return 1;
}

int CAccountLogin::LuaGetNumServerList(lua_State* lua)
{
    CAccountLogin* window = Window();
    lua_pushnumber(lua, window ? static_cast<lua_Number>(window->m_servers.size()) : 0);
    return 1;
}

int CAccountLogin::LuaGetServerListInfo(lua_State* lua)
{
    CAccountLogin* window = Window();
    if (window == nullptr)
        return 0;
    const std::int32_t index = UiLuaZeroBased(lua, 1);
    if (index < 0 || index >= static_cast<lua_Integer>(window->m_servers.size()))
        return 0;
    const LoginServerRecord& server = window->m_servers[static_cast<std::size_t>(index)];
    lua_pushstring(lua, server.location.c_str());
    lua_pushstring(lua, server.name.c_str());
    lua_pushboolean(lua, server.pvp);
    lua_pushnumber(lua, server.characters);
    lua_pushnumber(lua, server.load == LoginServerRecord::kUnknownLoad ? 0.0 : server.load);
    lua_pushboolean(lua, server.busy);
    lua_pushboolean(lua, server.online);
    lua_pushstring(lua, server.flagText.c_str());
    lua_pushboolean(lua, server.alwaysTop);
    lua_pushboolean(lua, server.isNew);
    lua_pushboolean(lua, server.closedToNewCharacters);
    lua_pushboolean(lua, server.minimumAge >= 1 && window->m_accountAge < server.minimumAge);
    return 12;
}

int CAccountLogin::LuaSortServerList(lua_State* lua)
{
    if (CAccountLogin* window = Window())
        window->SortServerList(luaL_optstring(lua, 1, ""));
    return 0;
}

int CAccountLogin::LuaChangeServerList(lua_State* lua)
{
    if (CAccountLogin* window = Window(); window != nullptr && lua_type(lua, 1) == LUA_TSTRING)
        window->SelectServer(lua_tostring(lua, 1), true);
    return 0;
}

int CAccountLogin::LuaRefreshServerList(lua_State* /*lua*/)
{
    if (CAccountLogin* window = Window())
        window->RefreshServerList();
    return 0;
}

int CAccountLogin::LuaCloseServerList(lua_State* /*lua*/)
{
    if (CAccountLogin* window = Window())
        window->CloseServerList();
    return 0;
}

int CAccountLogin::LuaGetCurrentServerList(lua_State* lua)
{
    CAccountLogin* window = Window();
    lua_pushstring(lua, window ? window->GetSelectedServerName().c_str() : "");
    return 1;
}

int CAccountLogin::LuaGetServerBoardText(lua_State* lua)
{
    CAccountLogin* window = Window();
    const std::string text = window ? window->GetServerBoardText() : std::string();
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

int CAccountLogin::LuaLinkActivateWeb(lua_State* /*lua*/)
{
    // Only web addresses leave the client: the activation program is opened by the desktop's browser.
    if (g_pGameMain != nullptr && !g_pGameMain->GetActivateUrl().empty())
        OpenUrlOutside(g_pGameMain->GetActivateUrl());
    return 0;
}

int CAccountLogin::LuaOpenActivateExecute(lua_State* /*lua*/)
{
    // A browser takes an address alone, so the activation parameters stay with the client.
    if (g_pGameMain != nullptr && !g_pGameMain->GetActivateUrl().empty())
        OpenUrlOutside(g_pGameMain->GetActivateUrl());
    return 0;
}

int CAccountLogin::LuaOpenResetPasswordURL(lua_State* /*lua*/)
{
    if (CAccountLogin* window = Window())
        window->OpenResetPasswordUrl();
    return 0;
}

int CAccountLogin::LuaIsPortalSystem(lua_State* lua)
{
    if (g_pGameMain == nullptr || !g_pGameMain->IsCountry("TW") || g_pGameMain->GetCommandLineAccount().empty() ||
        g_pGameMain->GetCommandLinePassword().empty())
        return 0;
    lua_pushboolean(lua, true);
    return 1;
}

int CAccountLogin::LuaConfirmPassword(lua_State* lua)
{
    if (CAccountLogin* window = Window())
        window->ConfirmPassword(luaL_optstring(lua, 1, ""), false);
    return 0;
}

int CAccountLogin::LuaGetAccountAge(lua_State* lua)
{
    CAccountLogin* window = Window();
    lua_pushnumber(lua, window != nullptr && IsKorea() ? window->m_accountAge : -1);
    return 1;
}

int CAccountLogin::LuaGetServerLimitAge(lua_State* lua)
{
    CAccountLogin* window = Window();
    lua_pushnumber(lua, window != nullptr && IsKorea() ? window->m_serverLimitAge : -1);
    return 1;
}

int CAccountLogin::LuaGetServerName(lua_State* lua)
{
    CAccountLogin* window = Window();
    const char* name = window ? window->GetRealmName(window->m_currentWorldId) : nullptr;
    if (name == nullptr)
        return 0;
    lua_pushstring(lua, name);
    return 1;
}

int CAccountLogin::LuaGetPasswordErrorCount(lua_State* lua)
{
    CAccountLogin* window = Window();
    lua_pushnumber(lua, window ? window->m_passwordErrorCount : 0);
    return 1;
}

int CAccountLogin::LuaConfirmPassword2(lua_State* lua)
{
    if (CAccountLogin* window = Window())
        window->ConfirmPassword(luaL_optstring(lua, 1, ""), true);
    return 0;
}

int CAccountLogin::LuaConfirmCaptcha(lua_State* lua)
{
    CNetCli_Login::SL_ConfirmCaptcha(luaL_optstring(lua, 1, ""));
    return 0;
}

int CAccountLogin::LuaRefreshCaptcha(lua_State* /*lua*/)
{
    CNetCli_Login::SL_RefreshCaptcha();
    return 0;
}
