#include "game/windows/battleground/BattleGroundStatusFrame.h"

#include "game/packets/PacketModule.h"
#include "game/packets/battleground/BattleGround.h"
#include "game/shell/GameMain.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

using namespace questwin;

namespace {

CBattleGroundStatusFrame* g_instance = nullptr;

using Row = const BattleTeamMemberRecord*;
using Less = bool (*)(Row, Row);

int CompareNames(Row a, Row b)
{
    return std::strncmp(a->name, b->name, sizeof a->name);
}

template <int Score, bool Descending>
bool ByScore(Row a, Row b)
{
    return Descending ? a->scores[Score] > b->scores[Score] : a->scores[Score] < b->scores[Score];
}

/// The order of each sort key: name, then s1 to s4, each ascending and descending.
constexpr Less kOrders[CBattleGroundStatusFrame::kSortKeyCount] = {
    [](Row a, Row b) { return CompareNames(a, b) < 0; },
    [](Row a, Row b) { return CompareNames(a, b) > 0; },
    ByScore<0, false>,
    ByScore<0, true>,
    ByScore<1, false>,
    ByScore<1, true>,
    ByScore<2, false>,
    ByScore<2, true>,
    ByScore<3, false>,
    ByScore<3, true>,
};

std::int32_t IntegerArgument(lua_State* lua)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(IntArgument(lua, 1, 0), INT32_MIN, INT32_MAX));
}

int LuaOnShow(lua_State*)
{
    if (g_instance)
        g_instance->OnShow();
    return 0;
}

int LuaOnHide(lua_State*)
{
    if (g_instance)
        g_instance->OnHide();
    return 0;
}

int LuaTabChange(lua_State* lua)
{
    if (g_instance)
        g_instance->SetTeamFilter(IntegerArgument(lua));
    return 0;
}

int LuaSortChange(lua_State* lua)
{
    if (g_instance)
        g_instance->SetSortKey(IntegerArgument(lua));
    return 0;
}

int LuaGetTeamPlayerNum(lua_State* lua)
{
    if (!g_instance)
        return 0;
    for (std::int32_t team = 1; team <= CBattleGroundStatusFrame::kTeamCount; ++team)
        lua_pushnumber(lua, g_instance->GetTeamPlayerCount(team));
    return CBattleGroundStatusFrame::kTeamCount;
}

int LuaGetPlayerClassName(lua_State* lua)
{
    const char* name = GameData().GetClassName(IntegerArgument(lua));
    return PushText(lua, name ? name : "");
}

int LuaGetScoreInfoNum(lua_State* lua)
{
    return PushNumbers(lua, {g_instance ? double(g_instance->GetScoreCount()) : 0.0});
}

int LuaGetScoreInfo(lua_State* lua)
{
    const BattleTeamMemberRecord* row = g_instance ? g_instance->GetScore(IntArgument(lua, 1, -1)) : nullptr;
    if (!row)
        return 0;
    const bool self = g_pGameMain && row->roleId == g_pGameMain->GetPlayerMemberId();
    PushNumbers(lua, {self ? 1.0 : 0.0, double(row->team), double(row->values[0]), double(row->values[1]),
                      double(row->values[2]), double(row->values[3])});
    PushText(lua, FieldText(row->name));
    PushNumbers(lua, {double(row->scores[2]), double(row->scores[1]), double(row->scores[3]), double(row->scores[0]),
                      double(row->extra[0]), double(row->extra[1]), double(row->extra[2])});
    return 14;
}

int LuaGetWinnerTeam(lua_State* lua)
{
    return PushNumbers(lua, {g_instance ? double(g_instance->GetWinnerTeam()) : 0.0});
}

int LuaOpenScoreFrame(lua_State*)
{
    if (g_instance)
        g_instance->SendWorldEvent("OPEN_BATTLEGROUND_PLAYER_SCORE_FRAME");
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"BattleGroundStatusFrameOnShow", LuaOnShow},
    {"BattleGroundStatusFrameOnHide", LuaOnHide},
    {"BattleGroundStatusFrameTabChange", LuaTabChange},
    {"BattleGroundStatusFrameSortChange", LuaSortChange},
    {"GetBattleGroundTeamPlayerNum", LuaGetTeamPlayerNum},
    {"GetBattleGroundPlayerClassName", LuaGetPlayerClassName},
    {"GetBattleGroundPlayerScoreInfoNum", LuaGetScoreInfoNum},
    {"GetBattleGroundPlayerScoreInfo", LuaGetScoreInfo},
    {"GetBattleGroundWinnerTeam", LuaGetWinnerTeam},
    {"OpenBattleGroundPlayerScoreFrame", LuaOpenScoreFrame},
};

} // namespace

CBattleGroundStatusFrame::CBattleGroundStatusFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CBattleGroundStatusFrame::~CBattleGroundStatusFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CBattleGroundStatusFrame* CBattleGroundStatusFrame::GetInstance()
{
    return g_instance;
}

void CBattleGroundStatusFrame::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState())
        for (const luaL_Reg& function : kFunctions)
            lua_register(lua, function.name, function.func);
}

void CBattleGroundStatusFrame::Update(float seconds)
{
    if (!g_pGameMain || g_pGameMain->GetBattleGroundZoneID() == 0)
        return;
    m_timer += seconds;
    if (m_timer < kRefreshSeconds)
        return;
    m_timer = 0.0f;
    CNetCli_BattleGround::SL_BattleStatusRequest();
}

void CBattleGroundStatusFrame::OnShow()
{
    CNetCli_BattleGround::SL_BattleStatusRequest();
}

void CBattleGroundStatusFrame::OnHide()
{
    m_timer = 0.0f;
}

void CBattleGroundStatusFrame::SetScores(std::int32_t, std::int32_t count, const BattleTeamMemberRecord* rows)
{
    const std::size_t delivered = rows && count > 0 ? static_cast<std::size_t>(count) : 0;
    m_rows.assign(rows, rows + delivered);
    m_shownCurrent = false;
    m_teamSizes.fill(0);
    for (const BattleTeamMemberRecord& row : m_rows)
        if (row.team >= 1 && row.team <= kTeamCount)
            ++m_teamSizes[static_cast<std::size_t>(row.team - 1)];
    SetTeamFilter(m_teamFilter);
}

void CBattleGroundStatusFrame::SetTeamFilter(std::int32_t team)
{
    // The same filter over the same rows shows what is shown already, in the same order.
    if (m_shownCurrent && team == m_teamFilter) {
        SendWorldEvent("UPDATE_BATTLEGROUND_PLAYER_SCORE");
        return;
    }
    m_teamFilter = team;
    m_shownCurrent = true;
    m_shown.clear();
    for (const BattleTeamMemberRecord& row : m_rows)
        if (team == 0 || row.team == team)
            m_shown.push_back(&row);
    SortShown();
    SendWorldEvent("UPDATE_BATTLEGROUND_PLAYER_SCORE");
}

void CBattleGroundStatusFrame::SetSortKey(std::int32_t key)
{
    // A key from a script indexes the table of orders: only its ten keys do.
    if (key < 0 || key >= kSortKeyCount || key == m_sortKey)
        return;
    m_sortKey = key;
    SortShown();
    SendWorldEvent("UPDATE_BATTLEGROUND_PLAYER_SCORE");
}

void CBattleGroundStatusFrame::SortShown()
{
    std::sort(m_shown.begin(), m_shown.end(), kOrders[m_sortKey]);
}

void CBattleGroundStatusFrame::OnClose(std::int32_t winnerTeam)
{
    m_winner = winnerTeam;
    SendWorldEvent("ON_BATTLEGROUND_CLOSE");
}

std::int32_t CBattleGroundStatusFrame::GetTeamPlayerCount(std::int32_t team) const
{
    return team >= 1 && team <= kTeamCount ? m_teamSizes[static_cast<std::size_t>(team - 1)] : 0;
}

std::int32_t CBattleGroundStatusFrame::GetScoreCount() const
{
    return static_cast<std::int32_t>(m_shown.size());
}

std::int32_t CBattleGroundStatusFrame::GetWinnerTeam() const
{
    return m_winner;
}

const BattleTeamMemberRecord* CBattleGroundStatusFrame::GetScore(std::int64_t index) const
{
    return index >= 0 && static_cast<std::uint64_t>(index) < m_shown.size() ? m_shown[static_cast<std::size_t>(index)]
                                                                            : nullptr;
}
