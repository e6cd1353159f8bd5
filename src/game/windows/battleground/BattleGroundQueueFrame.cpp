#include "game/windows/battleground/BattleGroundQueueFrame.h"

#include "game/packets/battleground/BattleGround.h"
#include "game/packets/social/Party.h"
#include "game/shell/GameMain.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"

#include <lua.hpp>

#include <algorithm>

using namespace questwin;

namespace {

CBattleGroundQueueFrame* g_instance = nullptr;
/// The pacing of the update, shared by every instance.
float s_elapsed = 0.0f;

std::int32_t ZoneArgument(lua_State* lua)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(IntArgument(lua, 1, 0), INT32_MIN, INT32_MAX));
}

int LuaUpdateQueueFrameInfo(lua_State* lua)
{
    const CBattleGroundQueueFrame* frame = g_instance;
    if (!frame)
        return 0;
    const CBattleGroundQueueFrame::CurrentEntry& entry = frame->GetCurrent();
    return PushNumbers(lua, {double(entry.zoneKey), double(entry.state), double(entry.estimatedWait),
                             double(entry.secondsLeft), frame->IsLeader() ? 1.0 : 0.0});
}

int LuaJoinBattleGround(lua_State* lua)
{
    CNetCli_BattleGround::SL_JoinBattleGround(0, 0, -1, ZoneArgument(lua), nullptr);
    return 0;
}

int LuaJoinBattleGroundWithTeam(lua_State* lua)
{
    if (g_instance)
        g_instance->JoinWithTeam(ZoneArgument(lua));
    return 0;
}

int LuaReturnBattleGroundType(lua_State* lua)
{
    const CBattleGroundQueueFrame* frame = g_instance;
    if (!frame)
        return 0;
    return PushNumbers(
        lua, {double(frame->GetResultZone()), frame->IsTeamJoinAllowed() ? 1.0 : 0.0, frame->IsLeader() ? 1.0 : 0.0});
}

int LuaGetBattleGroundResultType(lua_State*)
{
    if (g_instance)
        g_instance->RequestResultType();
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"UpdateQueueFrameInfo", LuaUpdateQueueFrameInfo},           {"JoinBattleGround", LuaJoinBattleGround},
    {"JoinBattleGroundWithTeam", LuaJoinBattleGroundWithTeam},   {"ReturnBattleGroundType", LuaReturnBattleGroundType},
    {"GetBattleGroundResultType", LuaGetBattleGroundResultType},
};

} // namespace

bool IsInGroup()
{
    const std::int32_t state = NetCli_Party::GetPartyState();
    return state == NetCli_Party::kStateLeader || state == NetCli_Party::kStateMember;
}

bool IsPlayerGroupLeader()
{
    const std::string& leader = NetCli_PartyChild::GetPartyLeaderName();
    for (std::int32_t position = 0; position < NetCli_Party::kMaxRaidMembers; ++position) {
        const RaidMemberEntry* member = NetCli_PartyChild::GetRaidMemberByPos(position);
        if (member && member->name == leader)
            return g_pGameMain && member->DBID == g_pGameMain->GetPlayerDBID();
    }
    return false;
}

void LeaveGroupOnEventZone(std::int32_t zoneId)
{
    if (zoneId % 1000 == CNetCli_BattleGround::kEventZone && g_pGameMain)
        NetCli_Party::KickMemberRequest(g_pGameMain->GetPlayerName().c_str());
}

CBattleGroundQueueFrame::CBattleGroundQueueFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
    std::fill(std::begin(m_group.DBIDs), std::end(m_group.DBIDs), -1);
}

CBattleGroundQueueFrame::~CBattleGroundQueueFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CBattleGroundQueueFrame* CBattleGroundQueueFrame::GetInstance()
{
    return g_instance;
}

void CBattleGroundQueueFrame::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState())
        for (const luaL_Reg& function : kFunctions)
            lua_register(lua, function.name, function.func);
}

void CBattleGroundQueueFrame::OnQueueResult(std::int32_t zoneKey)
{
    m_teamJoinAllowed = 0;
    const GameObjDbStructEx* zone = GameData().GetObj(CNetCli_BattleGround::kZoneRecordBase + zoneKey % 1000);
    if (!IsZone(zone))
        return;
    m_teamJoinAllowed = zone->Zone.IsAllowTeamJoin;
    m_resultZone = zoneKey;
    RebuildGroupList();
    SendWorldEvent("GOT_BATTLE_GROUND_QUEUE_RESULT");
}

void CBattleGroundQueueFrame::RebuildGroupList()
{
    std::fill(std::begin(m_group.DBIDs), std::end(m_group.DBIDs), -1);
    m_leaderDBID = -1;
    m_groupCount = 0;
    m_isLeader = false;
    if (!IsInGroup())
        return;
    const std::string& leader = NetCli_PartyChild::GetPartyLeaderName();
    // The leader's place is entry 0; without a leader among the members (as between a leader change and its
    // confirmation) the other 35 places still end with the list.
    int next = 1;
    for (std::int32_t position = 0; position < NetCli_Party::kMaxRaidMembers; ++position) {
        const RaidMemberEntry* member = NetCli_PartyChild::GetRaidMemberByPos(position);
        if (!member)
            continue;
        if (member->name == leader && m_leaderDBID == -1) {
            m_group.DBIDs[0] = m_leaderDBID = member->DBID;
            m_isLeader = g_pGameMain && member->DBID == g_pGameMain->GetPlayerDBID();
            ++m_groupCount;
        } else if (next < BattleGroundTeamBlock::kSize) {
            m_group.DBIDs[next++] = member->DBID;
            ++m_groupCount;
        }
    }
}

bool CBattleGroundQueueFrame::JoinWithTeam(std::int32_t zoneKey)
{
    RebuildGroupList();
    if (!m_isLeader)
        return false;
    return CNetCli_BattleGround::SL_JoinBattleGround(0, 0, m_groupCount, zoneKey, &m_group);
}

bool CBattleGroundQueueFrame::RequestResultType()
{
    m_resultTypeRequested = true;
    return CNetCli_BattleGround::SL_ResultTypeRequest();
}

void CBattleGroundQueueFrame::Update(float seconds)
{
    s_elapsed += seconds;
    if (s_elapsed < kUpdateSeconds)
        return;
    s_elapsed = 0.0f;
    m_entryCount = 0;
    RebuildGroupList();
    const std::uint32_t now = platform::TickMs();
    for (const auto& [key, entry] : CNetCli_BattleGround::GetQueueEntries()) {
        ++m_entryCount;
        // Signed, so that the seconds turn negative once the deadline has passed.
        const auto left = static_cast<std::int32_t>(entry.offerEndMs - now);
        m_current = {key, entry.state, entry.estimatedWait, left / 1000};
        SendWorldEvent("UPDATE_QUEUE_FRAME_INFO");
    }
    if (m_entryCount == 0)
        SendWorldEvent("CLEAR_ALL_QUEUE_STATUS");
}
