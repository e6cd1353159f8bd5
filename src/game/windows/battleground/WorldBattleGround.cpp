#include "game/windows/battleground/WorldBattleGround.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/WorldModuleSupport.h"
#include "game/packets/quests/Instance.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"

#include <lua.hpp>

using namespace questwin;

namespace {

constexpr int kOwnPointsValue = 7054;

CWorldBattleGround* g_instance = nullptr;

/// The world event values of the window, in the order asked for, with the event each raises.
struct Watched {
    const char* name;
    const char* event;
    std::int32_t CWorldBattleGround::*stored;
};

int LuaGetScore(lua_State* lua)
{
    return PushNumbers(lua, {CNetGlobal::GetPlayerRole().GetValue(kOwnPointsValue),
                             double(GameData().GetSysKeyValue("IncursivePoint"))});
}

int LuaGetRate(lua_State* lua)
{
    return PushNumbers(
        lua, {g_instance ? double(g_instance->GetInfluence()) : double(CWorldBattleGround::kInitialInfluence)});
}

int LuaOpen(lua_State*)
{
    if (g_instance)
        g_instance->Open();
    return 0;
}

int LuaClose(lua_State*)
{
    if (g_instance)
        g_instance->Close();
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"WBG_GetScore", LuaGetScore},
    {"WBG_GetRate", LuaGetRate},
    {"WBG_Open", LuaOpen},
    {"WBG_Close", LuaClose},
};

constexpr const char* kEndTime = "SYS_WORLD_EVENT_END_TIME";
constexpr const char* kInfluence = "SYS_WORLD_EVENT_INFLUENCE_SCORE";
constexpr const char* kPrizeTime = "SYS_WORLD_EVENT_PRIZE_TIME";

} // namespace

CWorldBattleGround::CWorldBattleGround(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CWorldBattleGround::~CWorldBattleGround()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CWorldBattleGround* CWorldBattleGround::GetInstance()
{
    return g_instance;
}

void CWorldBattleGround::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState())
        for (const luaL_Reg& function : kFunctions)
            lua_register(lua, function.name, function.func);
}

void CWorldBattleGround::Open()
{
    for (const char* name : {kEndTime, kInfluence, kPrizeTime})
        Net_Instance::SL_WorldEventInfoRequest(name);
}

void CWorldBattleGround::ResetTimer()
{
    m_timer = kRefreshSeconds;
}

void CWorldBattleGround::Update(float seconds)
{
    m_timer -= seconds;
    if (m_timer > 0.0f)
        return;
    Open();
    ResetTimer();
}

void CWorldBattleGround::OnWorldEventInfo(std::string_view name, std::int32_t value)
{
    static const Watched kWatched[] = {
        {kEndTime, "WBG_FRAME_END_TIMEUPDATE", &CWorldBattleGround::m_endTime},
        {kInfluence, "WBG_FRAME_INFLUENCE_SCOREUPDATE", &CWorldBattleGround::m_influence},
        {kPrizeTime, "WBG_FRAME__PRIZE_TIMEUPDATE", &CWorldBattleGround::m_prizeTime},
    };
    for (const Watched& watched : kWatched)
        if (name == watched.name) {
            this->*watched.stored = value;
            world_packets::WorldEvent(watched.event, {std::int64_t{value}});
            return;
        }
}
