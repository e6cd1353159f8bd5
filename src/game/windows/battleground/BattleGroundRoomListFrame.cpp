#include "game/windows/battleground/BattleGroundRoomListFrame.h"

#include "game/packets/PacketModule.h"
#include "game/packets/battleground/BattleGround.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "util/Format.h"

#include <lua.hpp>

#include <string>

using namespace questwin;

namespace {

CBattleGroundRoomListFrame* g_instance = nullptr;

int LuaSelectBattleGroundRoom(lua_State* lua)
{
    if (g_instance)
        g_instance->SelectRoom(IntArgument(lua, 1, -1));
    return 0;
}

int LuaGetBattleGroundRoomNum(lua_State* lua)
{
    return PushNumbers(lua, {g_instance ? double(g_instance->GetRooms().size()) : 0.0});
}

int LuaGetBattleGroundRoomName(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const std::int64_t index = IntArgument(lua, 1, -2);
    if (index == -1)
        return PushText(lua, CNetCli_BattleGround::GetZoneName(g_instance->GetZoneKey()));
    const std::vector<BattleGroundRoom>& rooms = g_instance->GetRooms();
    if (index < 0 || static_cast<std::uint64_t>(index) >= rooms.size())
        return 0;
    return PushText(lua, FieldText(rooms[static_cast<std::size_t>(index)].name));
}

constexpr luaL_Reg kFunctions[] = {
    {"SelectBattleGroundRoom", LuaSelectBattleGroundRoom},
    {"GetBattleGroundRoomNum", LuaGetBattleGroundRoomNum},
    {"GetBattleGroundRoomName", LuaGetBattleGroundRoomName},
};

} // namespace

CBattleGroundRoomListFrame::CBattleGroundRoomListFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CBattleGroundRoomListFrame::~CBattleGroundRoomListFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CBattleGroundRoomListFrame* CBattleGroundRoomListFrame::GetInstance()
{
    return g_instance;
}

void CBattleGroundRoomListFrame::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState())
        for (const luaL_Reg& function : kFunctions)
            lua_register(lua, function.name, function.func);
}

void CBattleGroundRoomListFrame::Open()
{
    SendWorldEvent("OPEN_BATTLEGROUND_ROOM_LIST_FRAME");
}

void CBattleGroundRoomListFrame::Close()
{
    SendWorldEvent("CLOSE_BATTLEGROUND_ROOM_LIST_FRAME");
}

void CBattleGroundRoomListFrame::SetRoomList(std::int32_t zoneKey, std::span<const BattleGroundRoom> rooms)
{
    m_rooms.clear();
    m_rooms.reserve(rooms.size() + 1);
    BattleGroundRoom automatic{};
    CopyTextField(automatic.name, Text("BG_ROOM_LIST_FRAME_AUTO_SELECT").c_str());
    m_rooms.push_back(automatic);
    // Every unnamed room of the list takes the same name, the zone's: it is looked up once.
    std::string unnamed;
    bool named = false;
    for (BattleGroundRoom room : rooms) {
        if (FieldText(room.name).empty()) {
            if (!named) {
                unnamed = FormatText("%s ", GameData().GetZoneName(zoneKey));
                named = true;
            }
            CopyTextField(room.name, unnamed.c_str());
        }
        m_rooms.push_back(room);
    }
    m_zoneKey = zoneKey;
    SendWorldEvent("UPDATE_BATTLEGROUND_ROOM_LIST_FRAME");
}

bool CBattleGroundRoomListFrame::SelectRoom(std::int64_t index)
{
    const CRoleSprite* target = g_pGameMain ? g_pGameMain->GetPlayerTarget() : nullptr;
    if (!target || index < 0 || static_cast<std::uint64_t>(index) >= m_rooms.size())
        return false;
    return CNetCli_BattleGround::SL_JoinBattleGround(target->GetId(), m_rooms[static_cast<std::size_t>(index)].number,
                                                     CNetGlobal::GetPlayerRole().GetPvPGroupID(), m_zoneKey, nullptr);
}
