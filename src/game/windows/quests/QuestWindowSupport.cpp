#include "game/windows/quests/QuestWindowSupport.h"

#include "engine/core/LuaChunk.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Arguments.h"
#include "ui/lua/Scripts.h"

#include <lua.hpp>

#include <string>

namespace questwin {

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

const GameObjDbStructEx* QuestRecord(std::int32_t questId)
{
    const GameObjDbStructEx* record = GameData().GetObj(questId);
    return IsQuestDetail(record) ? record : nullptr;
}

const GameObjDbStructEx* NpcRecord(std::int32_t npcId)
{
    const GameObjDbStructEx* record = GameData().GetObj(npcId);
    return IsKind(record, ObjectKind::NPC) || IsKind(record, ObjectKind::QuestNPC) ? record : nullptr;
}

int QuestSlot(std::int32_t questId)
{
    return questId == 0 ? -1 : Role().FindQuestSlot(questId);
}

std::string Text(std::string_view key)
{
    return GameData().GetString(key);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string ObjectIcon(const GameObjDbStructEx* record)
{
    if (!record)
        return {};
    const GameObjDbStructEx* image = GameData().GetObj(record->ImageID);
    return IsKind(image, ObjectKind::Image) ? std::string(image->Image.ActField.View()) : std::string();
}

std::int64_t IntArgument(lua_State* lua, int argument, std::int64_t fallback)
{
    return UiLuaIntegerOr(lua, argument, static_cast<std::int32_t>(fallback));
}

void SetArg(lua_State* lua, int n, double value)
{
    if (!lua)
        return;
    lua_pushnumber(lua, value);
    lua_setglobal(lua, ("arg" + std::to_string(n)).c_str());
}

void SetArg(lua_State* lua, int n, std::string_view text)
{
    if (!lua)
        return;
    lua_pushlstring(lua, text.data(), text.size());
    lua_setglobal(lua, ("arg" + std::to_string(n)).c_str());
}

int PushNumbers(lua_State* lua, std::initializer_list<double> numbers)
{
    for (const double number : numbers)
        lua_pushnumber(lua, number);
    return static_cast<int>(numbers.size());
}

int PushText(lua_State* lua, std::string_view text)
{
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

bool CallGlobal(lua_State* lua, std::string_view name, std::initializer_list<double> arguments)
{
    if (!lua || name.empty())
        return false;
    lua_getglobal(lua, std::string(name).c_str());
    // Only a missing global is passed over: one that cannot be called fails below and is reported.
    if (lua_isnil(lua, -1)) {
        lua_pop(lua, 1);
        return false;
    }
    for (const double argument : arguments)
        lua_pushnumber(lua, argument);
    if (SkLua_ProtectedCall(lua, static_cast<int>(arguments.size()), 1) != 0) {
        UiReportScriptError(UiLuaPopError(lua));
        return false;
    }
    return true;
}

void ShowSystemText(const std::string& text)
{
    if (g_pGameMain)
        g_pGameMain->SendSystemMessage(text.c_str());
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatEvent("CHAT_MSG_SYSTEM", "", text.c_str(), -1);
}

} // namespace questwin
