#include "game/windows/system/DebugMessage.h"

#include "game/interface/InterfaceManager.h"
#include "platform/text/Unicode.h"
#include "ui/lua/Bindings.h"
#include "ui/lua/Scripts.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/MessageFrame.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

#include <cmath>

namespace {

CDebugMessage* g_debugMessage = nullptr;

/// Debug(text or widget): a text is reported as a script error; a widget is only checked.
int LuaDebug(lua_State* lua)
{
    if (lua_type(lua, 1) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* text = lua_tolstring(lua, 1, &length);
        UiReportScriptError(std::string_view(text, length));
        return 0;
    }
    UiLuaCheckObject(lua, 1);
    return 0;
}

/// DebugGetButton(widget) and DebugGetFont(widget): the argument must be a widget, tried as that kind.
int LuaDebugGetButton(lua_State* lua)
{
    (void)dynamic_cast<CUiButton*>(UiLuaCheckObject(lua, 1));
    return 0;
}

int LuaDebugGetFont(lua_State* lua)
{
    (void)dynamic_cast<CUiFontString*>(UiLuaCheckObject(lua, 1));
    return 0;
}

int LuaDebugGetString(lua_State* lua)
{
    luaL_checkstring(lua, 1);
    return 0;
}

/// The script's numbers are doubles: a whole one is the integer asked for.
int LuaDebugGetNumber(lua_State* lua)
{
    const lua_Number number = luaL_checknumber(lua, 1);
    if (number != std::floor(number))
        luaL_argerror(lua, 1, "integer expected");
    return 0;
}

} // namespace

CDebugMessage::CDebugMessage(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_debugMessage = this;
}

CDebugMessage::~CDebugMessage()
{
    if (g_debugMessage == this)
        g_debugMessage = nullptr;
}

CDebugMessage* CDebugMessage::GetInstance()
{
    return g_debugMessage;
}

std::uint32_t CDebugMessage::KindColor(int kind)
{
    switch (kind) {
    case 0: return 0xFFFF1010;
    case 1: return 0xFFFFFF20;
    case 2: return 0xFF10FF08;
    case 3: return 0xFF1010F0;
    case 4: return 0xFF10EFF0;
    case 5: return 0xFFDF20FE;
    default: return 0xFFEFF0F1;
    }
}

void CDebugMessage::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    lua_register(lua, "Debug", LuaDebug);
    lua_register(lua, "DebugGetButton", LuaDebugGetButton);
    lua_register(lua, "DebugGetFont", LuaDebugGetFont);
    lua_register(lua, "DebugGetString", LuaDebugGetString);
    lua_register(lua, "DebugGetNumber", LuaDebugGetNumber);
}

void CDebugMessage::PrintText(int kind, std::string_view text)
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    CUi* ui = manager ? manager->GetActiveUi() : nullptr;
    auto* frame = ui ? dynamic_cast<CUiMessageFrame*>(ui->FindObject(kFrameName)) : nullptr;
    if (frame == nullptr)
        return;
    frame->AddMessage(platform::Utf8Prefix(text, kLineBufferSize - 1), KindColor(kind));
}
