#include "game/packets/WorldModuleSupport.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/PacketDebug.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"

#include <lua.hpp>

namespace world_packets {

CGameMain* Game()
{
    return g_pGameMain;
}

CRoleSprite* FindSprite(std::int32_t GItemID)
{
    return g_pGameMain != nullptr ? g_pGameMain->FindSpriteByGItemID(GItemID) : nullptr;
}

CRoleSprite* PlayerSprite()
{
    return g_pGameMain != nullptr ? g_pGameMain->GetPlayerSprite() : nullptr;
}

bool IsPlayer(std::int32_t GItemID)
{
    return g_pGameMain != nullptr && g_pGameMain->GetPlayerGItemID() == GItemID;
}

std::string Text(std::string_view key)
{
    const ObjectDataClass* database = ObjectDataClass::GetInstance();
    const char* text = database != nullptr ? database->GetString(key) : nullptr;
    return text != nullptr ? text : "";
}

void DebugLineList(int level, std::string_view format, FormatArguments arguments)
{
    PacketDebugLineList(level, format, arguments);
}

void ChatLine(std::string_view channel, std::string_view text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatEvent(std::string(channel).c_str(), "", std::string(text).c_str(), -1);
}

bool HasLua()
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    return manager != nullptr && manager->GetLuaState() != nullptr;
}

void WorldEvent(std::string_view event, std::initializer_list<EventArgument> arguments)
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    lua_State* lua = manager != nullptr ? manager->GetLuaState() : nullptr;
    if (lua == nullptr)
        return;
    int index = 1;
    for (const EventArgument& argument : arguments) {
        if (const auto* number = std::get_if<std::int64_t>(&argument))
            lua_pushnumber(lua, static_cast<lua_Number>(*number));
        else if (const auto* real = std::get_if<double>(&argument))
            lua_pushnumber(lua, *real);
        else {
            const std::string_view text = std::get<std::string_view>(argument);
            lua_pushlstring(lua, text.data(), text.size());
        }
        lua_setglobal(lua, FormatText("arg%d", index++).c_str());
    }
    manager->SendWorldEvent(event);
}

} // namespace world_packets
