#include "game/windows/login/LoginParent.h"

#include "game/shell/GameMain.h"
#include "game/windows/login/AccountLogin.h"
#include "platform/os/Clock.h"

#include <lua.hpp>

#include <cstdlib>

CLoginParent* g_pLoginParent = nullptr;

CLoginParent::CLoginParent(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_pLoginParent = this;
    // Character creation draws its random looks from the C generator.
    std::srand(platform::TickMs());
}

CLoginParent::~CLoginParent()
{
    if (g_pLoginParent == this)
        g_pLoginParent = nullptr;
}

void CLoginParent::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    lua_register(lua, "QuitGame", LuaQuitGame);
    lua_register(lua, "SetCurrentScreen", LuaSetCurrentScreen);
    lua_register(lua, "GetVersion", LuaGetVersion);
}

void CLoginParent::SetScreenName(const char* name)
{
    m_screenName = name ? name : "";
}

std::string CLoginParent::GetScreenName() const
{
    return m_screenName;
}

void CLoginParent::ShowScreen(const char* name)
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    lua_pushstring(lua, name ? name : "");
    lua_setglobal(lua, "arg1");
    SendLoginEvent("SET_LOGIN_SCREEN");
}

void CLoginParent::SetCurrentScreen(const char* name)
{
    const std::string_view screen = name ? name : "";
    const bool returning = m_screenSet;
    m_screenSet = true;
    // In a region whose launcher hands over the account, coming back to the login screen logs in again at once.
    if (screen == "login" && returning && g_pGameMain != nullptr && g_pGameMain->IsCountry("TW") &&
        !g_pGameMain->GetCommandLineAccount().empty() && !g_pGameMain->GetCommandLinePassword().empty() &&
        g_pAccountLogin != nullptr)
        g_pAccountLogin->Login(g_pGameMain->GetCommandLineAccount().c_str(),
                               g_pGameMain->GetCommandLinePassword().c_str());
    // The login screen has its own view of the scene, the opening one, also when it comes back from the character
    // screen or after a lost connection, which leave the camera at the character's view.
    if (screen == "login" && returning && g_pAccountLogin != nullptr)
        g_pAccountLogin->SetCamera(g_pAccountLogin->GetFirstSceneLayout());
    SetScreenName(name);
}

int CLoginParent::LuaQuitGame(lua_State* /*lua*/)
{
    if (g_pGameMain != nullptr)
        g_pGameMain->RequestQuit();
    return 0;
}

int CLoginParent::LuaSetCurrentScreen(lua_State* lua)
{
    if (g_pLoginParent != nullptr)
        g_pLoginParent->SetCurrentScreen(luaL_optstring(lua, 1, ""));
    return 0;
}

int CLoginParent::LuaGetVersion(lua_State* lua)
{
    if (g_pGameMain == nullptr) {
        lua_pushnil(lua);
        return 1;
    }
    lua_pushstring(lua, g_pGameMain->GetServerVersion().c_str());
    return 1;
}
