#include "game/packets/quests/ScriptSupport.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/files/Paths.h"

#include <lua.hpp>

namespace script_support {

PlayerRoleObject& Role()
{
    return CNetGlobal::GetPlayerRole();
}

const GameObjDbStructEx* Record(std::int32_t id)
{
    return GameData().GetObj(id);
}

const GameObjDbStructEx* QuestRecord(std::int32_t id)
{
    const GameObjDbStructEx* record = Record(id);
    return IsQuestDetail(record) ? record : nullptr;
}

std::string QuestName(const GameObjDbStructEx* quest)
{
    return GetDisplayName(quest);
}

void ScreenAndChat(const std::string& text)
{
    if (g_pGameMain != nullptr)
        g_pGameMain->SendSystemMessage(text.c_str());
    ChatOnly(text);
}

void ChatOnly(const std::string& text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendSystemMessage(text.c_str());
}

void SetArg(int index, EventArgument value)
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    lua_State* lua = manager != nullptr ? manager->GetLuaState() : nullptr;
    if (lua == nullptr)
        return;
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        lua_pushnumber(lua, static_cast<lua_Number>(*number));
    } else if (const auto* real = std::get_if<double>(&value)) {
        lua_pushnumber(lua, *real);
    } else {
        const std::string_view text = std::get<std::string_view>(value);
        lua_pushlstring(lua, text.data(), text.size());
    }
    lua_setglobal(lua, FormatText("arg%d", index).c_str());
}

void Raise(std::string_view event)
{
    if (const InterfaceManager* manager = InterfaceManager::GetInstance())
        manager->SendWorldEvent(event);
}

void PlayInterfaceSound(const char* path)
{
    if (CSkGlobalEventManager* sounds = CSkGlobalEventManager::GetInstance())
        sounds->PlaySound(path, false, 0.0f, kChannel_Interface, 0);
}

bool IsContainedPath(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\')
        return false;
    if (path.size() >= 2 && path[1] == ':')
        return false;
    return platform::PathInside("", path).has_value();
}

} // namespace script_support
