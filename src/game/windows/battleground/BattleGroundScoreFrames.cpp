#include "game/windows/battleground/BattleGroundScoreFrames.h"

#include "game/packets/WorldModuleSupport.h"
#include "game/packets/battleground/BattleGroundPackets.h"
#include "game/shell/GameMain.h"

#include <lua.hpp>

namespace {

CBattleGroundScoreFrame* g_score = nullptr;
CBattleGroundBloodStatusFrame* g_tower = nullptr;

/// Raises the event with arg1..arg4 set to four words of the record.
void RaiseWords(std::string_view event, const StructBattleGroundValue& value, int a, int b, int c, int d)
{
    world_packets::WorldEvent(event, {std::int64_t{value.Word(a)}, std::int64_t{value.Word(b)},
                                      std::int64_t{value.Word(c)}, std::int64_t{value.Word(d)}});
}

int LuaGetBattleGroundType(lua_State* lua)
{
    if (!g_pGameMain)
        return 0;
    lua_pushnumber(lua, g_pGameMain->GetBattleGroundZoneID());
    return 1;
}

} // namespace

CBattleGroundScoreFrame::CBattleGroundScoreFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_score = this;
}

CBattleGroundScoreFrame::~CBattleGroundScoreFrame()
{
    if (g_score == this)
        g_score = nullptr;
}

CBattleGroundScoreFrame* CBattleGroundScoreFrame::GetInstance()
{
    return g_score;
}

void CBattleGroundScoreFrame::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState())
        lua_register(lua, "GetBattleGroundType", LuaGetBattleGroundType);
}

void CBattleGroundScoreFrame::UpdateCampScore(const StructBattleGroundValue* value)
{
    if (value)
        RaiseWords("UPDATE_BATTLEGROUND_CAMP_SCORE", *value, 31, 32, 33, 34);
}

CBattleGroundBloodStatusFrame::CBattleGroundBloodStatusFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_tower = this;
}

CBattleGroundBloodStatusFrame::~CBattleGroundBloodStatusFrame()
{
    if (g_tower == this)
        g_tower = nullptr;
}

CBattleGroundBloodStatusFrame* CBattleGroundBloodStatusFrame::GetInstance()
{
    return g_tower;
}

void CBattleGroundBloodStatusFrame::UpdateTower(const StructBattleGroundValue* value)
{
    if (value)
        RaiseWords("UPDATE_BATTLEGROUND_TOWER_IVAR", *value, 2, 3, 31, 32);
}
