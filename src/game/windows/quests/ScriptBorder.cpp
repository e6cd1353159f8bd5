#include "game/windows/quests/ScriptBorder.h"

#include "game/packets/quests/Script.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/windows/quests/QuestDetail.h"
#include "game/windows/quests/QuestWindowSupport.h"

#include <lua.hpp>

using namespace questwin;

namespace {

CUI_ScriptBorder* g_instance = nullptr;

CUI_ScriptBorder* Border()
{
    return g_instance;
}

int LuaGetBorderPage(lua_State* lua)
{
    CUI_QuestDetail* detail = CUI_QuestDetail::GetInstance();
    if (!Border() || !detail)
        return 0;
    const std::int64_t page = IntArgument(lua, 1);
    const std::vector<std::string>& pages = Border()->GetPages();
    if (page < 0 || page >= static_cast<std::int64_t>(pages.size()))
        return 0;
    return PushText(lua, detail->ExpandKeywords(pages[static_cast<std::size_t>(page)], false));
}

int LuaAcceptBorderQuest(lua_State*)
{
    if (Border() && Border()->GetQuestId() != 0)
        CNetCli_Script::SL_AcceptBorderQuest();
    return 0;
}

int LuaCloseBorder(lua_State*)
{
    CNetCli_Script::SL_CloseBorder();
    return 0;
}

int LuaClickRequestDialogButton(lua_State* lua)
{
    NetCli_Other::ClickRequestDialogButton(static_cast<std::int32_t>(IntArgument(lua, 1, 0)));
    return 0;
}

int LuaSendPetEventSelection(lua_State* lua)
{
    NetCli_Other::SendPetEventSelection(static_cast<std::int32_t>(IntArgument(lua, 1, 0)));
    return 0;
}

int LuaClickServerInputDialogButton(lua_State* lua)
{
    NetCli_Other::ClickServerInputDialogButton(static_cast<std::int32_t>(IntArgument(lua, 1, 0)),
                                               lua_isstring(lua, 2) ? lua_tostring(lua, 2) : "");
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"GetBorderPage", LuaGetBorderPage},
    {"AcceptBorderQuest", LuaAcceptBorderQuest},
    {"CloseBorder", LuaCloseBorder},
    {"ClickRequestDialogButton", LuaClickRequestDialogButton},
    {"ClickServerInputDialogButton", LuaClickServerInputDialogButton},
    {"SendPetEventSelection", LuaSendPetEventSelection},
};

} // namespace

CUI_ScriptBorder::CUI_ScriptBorder(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CUI_ScriptBorder::~CUI_ScriptBorder()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CUI_ScriptBorder* CUI_ScriptBorder::GetInstance()
{
    return g_instance;
}

void CUI_ScriptBorder::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CUI_ScriptBorder::Clear()
{
    m_pages.clear();
    m_title.clear();
    m_style.clear();
    m_questId = 0;
}

void CUI_ScriptBorder::Show()
{
    lua_State* lua = GetLuaState();
    SetArg(lua, 1, m_questId != 0 ? 1.0 : 0.0);
    SetArg(lua, 2, static_cast<double>(m_pages.size()));
    SetArg(lua, 3, m_title);
    SetArg(lua, 4, m_style);
    SendWorldEvent("SHOW_SCRIPTBORDER");
}
