#include "game/packets/PacketDebug.h"

#include "game/interface/ErrorList.h"
#include "game/interface/InterfaceManager.h"
#include "game/windows/system/DebugMessage.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

void PacketDebugLineList(int level, std::string_view format, FormatArguments arguments)
{
    if (CErrorList* errors = CErrorList::GetInstance())
        errors->PrintList(format, arguments);
    // The world interface's debug message window shows the line too, in the colour of its level.
    if (CDebugMessage* messages = CDebugMessage::GetInstance())
        messages->PrintText(level, FormatTextList(format, arguments));
}

namespace {

void SetGlobalText(lua_State* lua, const char* name, const char* text)
{
    if (text)
        lua_pushstring(lua, text);
    else
        lua_pushnil(lua);
    lua_setglobal(lua, name);
}

} // namespace

void SendLoginDialogEvent(std::string_view event, const char* arg1, const char* arg2)
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    CUi* login = manager ? manager->GetLoginUi() : nullptr;
    lua_State* lua = manager ? manager->GetLuaState() : nullptr;
    if (!login || !lua)
        return;
    SetGlobalText(lua, "arg1", arg1);
    SetGlobalText(lua, "arg2", arg2);
    login->SendEvent(event);
}

void RaisePacketWorldEvent(std::string_view event)
{
    if (const InterfaceManager* manager = InterfaceManager::GetInstance())
        manager->SendWorldEvent(event);
}

void SendLoginEvent(std::string_view event)
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    if (CUi* login = manager ? manager->GetLoginUi() : nullptr)
        login->SendEvent(event);
}
