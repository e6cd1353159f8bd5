#include "game/windows/battleground/HorseRacingRankingFrame.h"

#include "game/packets/PacketModule.h"
#include "game/packets/WorldModuleSupport.h"
#include "game/packets/battleground/BattleGround.h"
#include "game/windows/quests/QuestWindowSupport.h"

#include <lua.hpp>

#include <algorithm>

using namespace questwin;

namespace {

using Row = CHorseRacingRankingFrame::Row;

constexpr int kFirstRankWord = 31;
constexpr int kFirstTimeWord = 2;

CHorseRacingRankingFrame* g_instance = nullptr;

/// Pushes one value of each of the first n rows, n capped at the eight lanes and the rows there are.
template <class Push>
int PushRows(lua_State* lua, Push push)
{
    if (!g_instance)
        return 0;
    const std::vector<Row>& rows = g_instance->GetRows();
    const std::int64_t n = std::min<std::int64_t>(
        {IntArgument(lua, 1, 0), CHorseRacingRankingFrame::kLaneCount, static_cast<std::int64_t>(rows.size())});
    for (std::int64_t i = 0; i < n; ++i)
        push(rows[static_cast<std::size_t>(i)]);
    return static_cast<int>(std::max<std::int64_t>(n, 0));
}

int LuaRanking(lua_State* lua)
{
    return PushRows(lua, [lua](const Row& row) { PushText(lua, FieldText(row.name)); });
}

int LuaRankingTime(lua_State* lua)
{
    return PushRows(lua, [lua](const Row& row) { lua_pushnumber(lua, row.time); });
}

int LuaRankingScore(lua_State* lua)
{
    return PushRows(lua, [lua](const Row& row) { lua_pushnumber(lua, row.rank); });
}

int LuaIsPlayerInGame(lua_State* lua)
{
    return PushRows(lua, [lua](const Row& row) { lua_pushnumber(lua, row.inRace); });
}

int LuaClearPlayersName(lua_State*)
{
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"GetHorseRacingRanking", LuaRanking},
    {"GetHorseRacingRankingTime", LuaRankingTime},
    {"GetHorseRacingRankingScore", LuaRankingScore},
    {"GetHorseRacingIsPlayerInGame", LuaIsPlayerInGame},
    {"ClearHorseRacingPlayersName", LuaClearPlayersName},
};

} // namespace

CHorseRacingRankingFrame::CHorseRacingRankingFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CHorseRacingRankingFrame::~CHorseRacingRankingFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CHorseRacingRankingFrame* CHorseRacingRankingFrame::GetInstance()
{
    return g_instance;
}

void CHorseRacingRankingFrame::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState())
        for (const luaL_Reg& function : kFunctions)
            lua_register(lua, function.name, function.func);
}

void CHorseRacingRankingFrame::UpdateRanking(const StructBattleGroundValue* value)
{
    if (!value)
        return;
    m_rows.clear();
    for (int lane = 0; lane < kLaneCount; ++lane) {
        Row& row = m_rows.emplace_back();
        row.lane = lane;
        const std::int32_t rank = value->Word(kFirstRankWord + lane);
        row.rank = rank < 1 ? kUnranked : rank;
        row.time = value->Word(kFirstTimeWord + lane);
        for (const auto& [name, member] : CNetCli_BattleGround::GetTeamMembers())
            if (member.team == lane) {
                CopyTextField(row.name, name.c_str());
                break;
            }
    }
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) { return a.rank < b.rank; });
    SendWorldEvent("UPDATE_HORSE_RACING_RANKING");
}

void CHorseRacingRankingFrame::FinalRanking(std::int32_t value)
{
    world_packets::WorldEvent("HORSE_RACING_FINAL_RANKING", {std::int64_t{value}});
}
