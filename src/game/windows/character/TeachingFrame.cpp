#include "game/windows/character/TeachingFrame.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/shell/ScriptAddresses.h"
#include "game/windows/hud/ObjectBloodBar.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/login/AccountLogin.h"
#include "gamedata/database/ObjectDataClass.h"
#include "ui/web/WebBrowser.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

namespace {

CUI_TeachingFrame* g_teaching = nullptr;

constexpr std::int32_t kMinBarDistance = 80;
constexpr std::int32_t kMaxBarDistance = 200;
constexpr std::int32_t kMissingBarDistance = 120;
constexpr std::size_t kPathLength = 260;

using item_window::PushView;

// ---- game-control options --------------------------------------------------------------------------------------

struct GameOption {
    const char* getter;
    const char* setter;
    bool (CGameMain::*get)() const;
    void (CGameMain::*set)(bool);
};

constexpr GameOption kGameOptions[] = {
    {"GC_GetMouseMoveEnable", "GC_SetMouseMoveEnable", &CGameMain::GetMouseMoveEnable, &CGameMain::SetMouseMoveEnable},
    {"GC_GetLButtonCancelTarget", "GC_SetLButtonCancelTarget", &CGameMain::GetLButtonCancelTarget,
     &CGameMain::SetLButtonCancelTarget},
    {"GC_GetRButtonCancelTarget", "GC_SetRButtonCancelTarget", &CGameMain::GetRButtonCancelTarget,
     &CGameMain::SetRButtonCancelTarget},
    {"GC_GetLButtonCameraRotateEnable", "GC_SetLButtonCameraRotateEnable", &CGameMain::GetLButtonCameraRotateEnable,
     &CGameMain::SetLButtonCameraRotateEnable},
    {"GC_GetCameraFollowEnable", "GC_SetCameraFollowEnable", &CGameMain::GetCameraFollowEnable,
     &CGameMain::SetCameraFollowEnable},
    {"GC_GetDisableDisplayNPCTalk", "GC_SetDisableDisplayNPCTalk", &CGameMain::GetDisableDisplayNPCTalk,
     &CGameMain::SetDisableDisplayNPCTalk},
    {"GC_GetCameraSelectTarget", "GC_SetCameraSelectTarget", &CGameMain::GetCameraSelectTarget,
     &CGameMain::SetCameraSelectTarget},
    {"GC_GetCameraReverseEnable", "GC_SetCameraReverseEnable", &CGameMain::GetCameraReverseEnable,
     &CGameMain::SetCameraReverseEnable},
    {"GC_GetAllSCTVisible", "GC_SetAllSCTVisible", &CGameMain::GetAllSCTVisible, &CGameMain::SetAllSCTVisible},
    {"GC_GetShowGemePromrt", "GC_SetShowGemePromrt", &CGameMain::GetShowGemePromrt, &CGameMain::SetShowGemePromrt},
    {"GC_GetPlayerTitleVisible", "GC_SetPlayerTitleVisible", &CGameMain::GetPlayerTitleVisible,
     &CGameMain::SetPlayerTitleVisible},
    {"GC_GetNPCTitleVisible", "GC_SetNPCTitleVisible", &CGameMain::GetNPCTitleVisible, &CGameMain::SetNPCTitleVisible},
    {"GC_GetSelfTitleVisible", "GC_SetSelfTitleVisible", &CGameMain::GetSelfTitleVisible,
     &CGameMain::SetSelfTitleVisible},
    {"GC_GetTitleVisible", "GC_SetTitleVisible", &CGameMain::GetTitleVisible, &CGameMain::SetTitleVisible},
    {"GC_GetGuildVisible", "GC_SetGuildVisible", &CGameMain::GetGuildVisible, &CGameMain::SetGuildVisible},
    {"GC_GetTitleIconVisible", "GC_SetTitleIconVisible", &CGameMain::GetTitleIconVisible,
     &CGameMain::SetTitleIconVisible},
    {"GC_GetSelfCastEnable", "GC_SetSelfCastEnable", &CGameMain::GetSelfCastEnable, &CGameMain::SetSelfCastEnable},
    {"GC_GetServerSaveClientData", "GC_SetServerSaveClientData", &CGameMain::GetServerSaveClientData,
     &CGameMain::SetServerSaveClientData},
};

template <std::size_t Index>
int LuaGetOption(lua_State* lua)
{
    const GameOption& option = kGameOptions[Index];
    lua_pushboolean(lua, g_pGameMain && (g_pGameMain->*option.get)());
    return 1;
}

template <std::size_t Index>
int LuaSetOption(lua_State* lua)
{
    const GameOption& option = kGameOptions[Index];
    if (g_pGameMain)
        (g_pGameMain->*option.set)(lua_toboolean(lua, 1) != 0);
    return 0;
}

template <std::size_t... Index>
void RegisterOptions(lua_State* lua, std::index_sequence<Index...>)
{
    ((lua_register(lua, kGameOptions[Index].getter, LuaGetOption<Index>),
      lua_register(lua, kGameOptions[Index].setter, LuaSetOption<Index>)),
     ...);
}

// ---- health-bar options ----------------------------------------------------------------------------------------

struct BarOption {
    const char* getter;
    const char* setter;
    std::int32_t bit; ///< of the bars' filter; 0 for the switch of all bars
};

constexpr BarOption kBarOptions[] = {
    {"GC_GetBloodBar", "GC_SetBloodBar", 0},
    {"GC_GetPCBloodBar", "GC_SetPCBloodBar", ObjectBloodBar::kFilterPlayers},
    {"GC_GetNpcBloodBar", "GC_SetNpcBloodBar", ObjectBloodBar::kFilterFriendlyNpcs},
    {"GC_GetMOBBloodBar", "GC_SetMOBBloodBar", ObjectBloodBar::kFilterHostileNpcs},
    {"GC_GetSelfBloodBar", "GC_SetSelfBloodBar", ObjectBloodBar::kFilterSelf},
    {"GC_GetOBTitleVisible", "GC_SetOBTitleVisible", ObjectBloodBar::kFilterTitles},
};

template <std::size_t Index>
int LuaGetBarOption(lua_State* lua)
{
    const ObjectBloodBar* bars = ObjectBloodBar::GetInstance();
    const std::int32_t bit = kBarOptions[Index].bit;
    lua_pushboolean(lua, bars && (bit == 0 ? bars->IsEnabled() : (bars->GetFilter() & bit) != 0));
    return 1;
}

template <std::size_t Index>
int LuaSetBarOption(lua_State* lua)
{
    ObjectBloodBar* bars = ObjectBloodBar::GetInstance();
    if (!bars)
        return 0;
    const bool on = lua_toboolean(lua, 1) != 0;
    const std::int32_t bit = kBarOptions[Index].bit;
    if (bit == 0)
        bars->SetEnabled(on);
    else
        bars->SetFilter(on ? bars->GetFilter() | bit : bars->GetFilter() & ~bit);
    return 0;
}

template <std::size_t... Index>
void RegisterBarOptions(lua_State* lua, std::index_sequence<Index...>)
{
    ((lua_register(lua, kBarOptions[Index].getter, LuaGetBarOption<Index>),
      lua_register(lua, kBarOptions[Index].setter, LuaSetBarOption<Index>)),
     ...);
}

int LuaGetBloodBarDistance(lua_State* lua)
{
    const ObjectBloodBar* bars = ObjectBloodBar::GetInstance();
    const std::int32_t distance =
        bars ? std::clamp(bars->GetMaxDistance(), kMinBarDistance, kMaxBarDistance) : kMissingBarDistance;
    lua_pushnumber(lua, distance);
    return 1;
}

int LuaSetBloodBarDistance(lua_State* lua)
{
    ObjectBloodBar* bars = ObjectBloodBar::GetInstance();
    std::int32_t distance = 0;
    if (bars && item_window::IntArgument(lua, 1, distance))
        bars->SetMaxDistance(std::clamp(distance, kMinBarDistance, kMaxBarDistance));
    return 0;
}

// ---- teaching tips and small services --------------------------------------------------------------------------

int LuaGetTeachCount(lua_State* lua)
{
    if (!g_teaching)
        return 0;
    lua_pushnumber(lua, static_cast<lua_Number>(GameData().GetTeachTable().size()));
    return 1;
}

int LuaGetTeachInfo(lua_State* lua)
{
    const std::vector<TeachRow>& rows = GameData().GetTeachTable();
    const std::int32_t index = item_window::ZeroBasedArgument(lua, 1);
    if (!g_teaching || index < 0 || static_cast<std::size_t>(index) >= rows.size())
        return 0;
    const TeachRow& row = rows[static_cast<std::size_t>(index)];
    lua_pushnumber(lua, row.Numbers[0]);
    lua_pushnumber(lua, row.Numbers[2]);
    lua_pushnumber(lua, row.Numbers[1]);
    // The row's texts need not hold their zero.
    PushView(lua, row.ShortText.View());
    PushView(lua, row.LongText.View());
    return 5;
}

int LuaGetTextureUV(lua_State* lua)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    item_window::IntArgument(lua, 1, width);
    item_window::IntArgument(lua, 2, height);
    const std::int32_t sideW = CUI_TeachingFrame::TextureSide(width);
    const std::int32_t sideH = CUI_TeachingFrame::TextureSide(height);
    lua_pushnumber(lua, static_cast<lua_Number>(width) / sideW);
    lua_pushnumber(lua, static_cast<lua_Number>(height) / sideH);
    lua_pushnumber(lua, sideW);
    lua_pushnumber(lua, sideH);
    return 4;
}

// The game's options are written to the settings file, or read back from it, as the window's own hook runs.
int LuaSave(lua_State*)
{
    if (g_teaching)
        g_teaching->SaveLocalSettings();
    if (g_pGameMain)
        g_pGameMain->SaveGameSettings();
    return 0;
}

int LuaLoad(lua_State*)
{
    if (g_teaching)
        g_teaching->LoadLocalSettings();
    if (g_pGameMain)
        g_pGameMain->LoadGameSettings();
    return 0;
}

int PushPath(lua_State* lua, bool character)
{
    if (!g_teaching || lua_type(lua, 1) != LUA_TSTRING)
        return 0;
    char path[kPathLength] = {};
    const char* name = lua_tostring(lua, 1);
    const bool made = character ? g_teaching->GetCharacterFilePath(name, path, sizeof path)
                                : g_teaching->GetUserFilePath(name, path, sizeof path);
    if (!made)
        return 0;
    lua_pushstring(lua, path);
    return 1;
}

int LuaGetGlobalPath(lua_State* lua)
{
    return PushPath(lua, false);
}

int LuaGetLocalPath(lua_State* lua)
{
    return PushPath(lua, true);
}

int LuaGetAddOnsPath(lua_State* lua)
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    if (!g_teaching || !manager || lua_type(lua, 1) != LUA_TSTRING)
        return 0;
    std::string path = manager->GetRootPath().substr(0, kPathLength);
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    path += lua_tostring(lua, 1);
    PushView(lua, path);
    return 1;
}

int LuaOpenWebRadio(lua_State* lua)
{
    if (lua_type(lua, 1) != LUA_TSTRING)
        return 0;
    const std::string address = CUI_TeachingFrame::FillWebAddress(lua_tostring(lua, 1));
    // A script's address leaves the client only as a web address on a host of the client's own pages.
    if (g_pGameMain && CheckScriptAddress("GC_OpenWebRadio", address))
        OpenUrlOutside(address);
    return 0;
}

int LuaRunGlobalePlot(lua_State* lua)
{
    std::int32_t plot = 0;
    if (g_teaching && item_window::IntArgument(lua, 1, plot))
        g_teaching->RunPlot(plot);
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"GC_GetBloodBarDistance", LuaGetBloodBarDistance},
    {"GC_SetBloodBarDistance", LuaSetBloodBarDistance},
    {"TeachingFrame_GetTeachCount", LuaGetTeachCount},
    {"GetTeachInfo", LuaGetTeachInfo},
    {"GetTextureUV", LuaGetTextureUV},
    {"GC_Save", LuaSave},
    {"GC_Load", LuaLoad},
    {"GC_GetGlobalPath", LuaGetGlobalPath},
    {"GC_GetLocalPath", LuaGetLocalPath},
    {"GC_GetAddOnsPath", LuaGetAddOnsPath},
    {"GC_OpenWebRadio", LuaOpenWebRadio},
    {"RunGlobalePlot", LuaRunGlobalePlot},
};

void ReplaceAll(std::string& text, std::string_view placeholder, std::string_view value)
{
    // One pass: a value that holds a placeholder is not read again.
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
        text.replace(at, placeholder.size(), value);
        at += value.size();
    }
}

} // namespace

CUI_TeachingFrame::CUI_TeachingFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_teaching = this;
    ResetPending();
    m_boneScales.fill(100);
}

CUI_TeachingFrame::~CUI_TeachingFrame()
{
    if (g_teaching == this)
        g_teaching = nullptr;
}

CUI_TeachingFrame* CUI_TeachingFrame::GetInstance()
{
    return g_teaching;
}

void CUI_TeachingFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    RegisterOptions(lua, std::make_index_sequence<std::size(kGameOptions)>());
    RegisterBarOptions(lua, std::make_index_sequence<std::size(kBarOptions)>());
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
    RegisterAppearanceFunctions(lua);
}

void CUI_TeachingFrame::OnLeaveWorld()
{
    // The item belongs to this role's bag: a role that logs in next has another item in that place.
    RemoveVehicleItem();
    m_playerModel = nullptr;
    m_vehicleModel = nullptr;
    m_plotPending = false;
}

void CUI_TeachingFrame::OnGameServerConnected()
{
    m_plotPending = false;
}

bool CUI_TeachingFrame::RunPlot(std::int32_t plot)
{
    if (m_plotPending)
        return false;
    // The wait begins only with a request that went: one that could not go would never be answered.
    m_plotPending = NetCli_Other::SL_ClientActionRequest(plot, 0);
    return m_plotPending;
}

std::int32_t CUI_TeachingFrame::TextureSide(std::int32_t size)
{
    if (size > 1024)
        return 256;
    std::int32_t side = 1;
    while (side < size)
        side *= 2;
    return side;
}

std::string CUI_TeachingFrame::FillWebAddress(std::string_view address)
{
    std::string text(address);
    if (g_pGameMain)
        ReplaceAll(text, "[$ROLEDBID]", FormatText("%d", g_pGameMain->GetPlayerDBID()));
    if (g_pAccountLogin)
        ReplaceAll(text, "[$WORLDID]", FormatText("%d", g_pAccountLogin->GetCurrentWorldId()));
    ReplaceAll(text, "[$SESSIONTYPE]", "1");
    if (g_pGameMain) {
        ReplaceAll(text, "[$SESSIONID]", FormatText("%d", g_pGameMain->GetServerKeyValue(1)));
        ReplaceAll(text, "[$LANGUAGE]", g_pGameMain->GetLanguage());
    }
    return text;
}
