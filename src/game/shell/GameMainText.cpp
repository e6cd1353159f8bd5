#include "game/shell/GameMain.h"

#include "game/interface/InterfaceManager.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

namespace {

/// Puts the text in `arg1` of that Lua state and raises the event on the world interface.
void RaiseTextEvent(const InterfaceManager& manager, lua_State* lua, const char* text, std::string_view event)
{
    lua_pushstring(lua, text);
    lua_setglobal(lua, "arg1");
    manager.SendWorldEvent(event);
}

/// The world interface's Lua state: warnings and system lines are dropped until it exists.
lua_State* WorldLua(const InterfaceManager* manager)
{
    if (manager == nullptr || manager->GetWorldUi() == nullptr)
        return nullptr;
    return manager->GetWorldUi()->GetLuaState();
}

/// The manager's own Lua state, for what the login screen may show too.
lua_State* ManagerLua(const InterfaceManager* manager)
{
    return manager != nullptr ? manager->GetLuaState() : nullptr;
}

} // namespace

void CGameMain::SendWarningMessage(const char* text)
{
    const InterfaceManager* manager = GetInterfaceManager();
    if (lua_State* lua = WorldLua(manager); text != nullptr && lua != nullptr)
        RaiseTextEvent(*manager, lua, text, "WARNING_MESSAGE");
}

void CGameMain::SendSystemMessage(const char* text)
{
    const InterfaceManager* manager = GetInterfaceManager();
    if (lua_State* lua = WorldLua(manager); text != nullptr && lua != nullptr)
        RaiseTextEvent(*manager, lua, text, "SYSTEM_MESSAGE");
}

void CGameMain::SendChatSystemMessage(const char* text)
{
    if (text == nullptr)
        return;
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatEvent("CHAT_MSG_SYSTEM", "", text, -1);
}

void CGameMain::SendScrollBanner(const char* text)
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    if (lua_State* lua = ManagerLua(manager); text != nullptr && lua != nullptr)
        RaiseTextEvent(*manager, lua, text, "ScrollBannerMessage");
    SendChatSystemMessage(text);
}

void CGameMain::ShowMessageDialog(const char* text)
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    if (lua_State* lua = ManagerLua(manager); text != nullptr && lua != nullptr)
        RaiseTextEvent(*manager, lua, text, "ShowMessageDialog");
}

void CGameMain::SendPlaytimeQuotaNotify(const char* text)
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    if (lua_State* lua = ManagerLua(manager); text != nullptr && lua != nullptr)
        RaiseTextEvent(*manager, lua, text, "PLAYTIME_QOUTA_NOTIFY");
}

void CGameMain::SetZonePKFlag(bool flag)
{
    if (flag == m_text.zonePKFlag)
        return;
    if (flag)
        SendSystemMessageF("%s%s%s", "|cff00ff00", GameData().GetString("SYS_PK_TYPE1"), "|r");
    else
        SendSystemMessageF("%s%s%s", "|cffff0000", GameData().GetString("SYS_PK_TYPE2"), "|r");
    m_text.zonePKFlag = flag;
}
