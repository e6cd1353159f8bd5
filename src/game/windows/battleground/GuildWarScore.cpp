#include "game/windows/battleground/GuildWarScore.h"

#include "game/windows/housing/GuildHousesFrame.h"

#include <lua.hpp>

namespace {

CGuildWarScore* g_instance = nullptr;

/// Both sides of the running war, each as its guild's name, its Score and its second value, and then the war's value.
/// A guild is named by its registration, or by the ladder; nothing before the first score came.
int LuaGetInfo(lua_State* lua)
{
    if (!g_instance || (g_instance->GetGuildKey(0) == 0 && g_instance->GetGuildKey(1) == 0))
        return 0;
    const CGuildHousesFrame* guildHouse = CGuildHousesFrame::GetInstance();
    for (int side = 0; side < 2; ++side) {
        const std::int32_t key = g_instance->GetGuildKey(side);
        lua_pushstring(lua, guildHouse ? guildHouse->GuildNameOf(key).c_str() : "");
        lua_pushnumber(lua, g_instance->GetSideScore(side));
        lua_pushnumber(lua, g_instance->GetSecondValue(side));
    }
    lua_pushnumber(lua, g_instance->GetValue());
    return 7;
}

} // namespace

CGuildWarScore::CGuildWarScore(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CGuildWarScore::~CGuildWarScore()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CGuildWarScore* CGuildWarScore::GetInstance()
{
    return g_instance;
}

void CGuildWarScore::Update(const GuildWarScore* score, std::int32_t value)
{
    if (!score)
        return;
    m_score = *score;
    m_value = static_cast<float>(value);
    m_seconds[0] = score->Value1;
    m_seconds[1] = score->Value2;
    m_scores[0] = score->Score1;
    m_scores[1] = score->Score2;
    m_keys[0] = score->GuildKey1;
    m_keys[1] = score->GuildKey2;
    SendWorldEvent("GUILDWARSCORE");
}

void CGuildWarScore::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState())
        lua_register(lua, "GuildWarScore_GetInfo", LuaGetInfo);
}
