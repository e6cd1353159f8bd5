#include "game/windows/social/PartyFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/packets/quests/Instance.h"
#include "game/packets/social/Party.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "ui/lua/Arguments.h"
#include "util/Format.h"

#include <lua.hpp>

#include <cstring>
#include <string>

namespace {

CPartyFrame* g_instance = nullptr;

bool InBattleGround()
{
    return Net_GSrvConnect::GetZoneSwitches().battleGroundZone;
}

/// The sprite of the unit token at the argument, or null.
CRoleSprite* UnitArgument(lua_State* lua, int index)
{
    const char* token = lua_tostring(lua, index);
    return token && g_pGameMain ? g_pGameMain->GetUnitSprite(token) : nullptr;
}

/// A 1-based Lua index from 0; -1 when missing.
int IndexArgument(lua_State* lua, int index)
{
    return UiLuaZeroBased(lua, index);
}

std::string PlayerName()
{
    return g_pGameMain ? g_pGameMain->GetPlayerName() : std::string();
}

std::string MemberSpriteName(std::int32_t DBID)
{
    const CRoleSprite* sprite = g_pGameMain ? g_pGameMain->FindPartyMemberSpriteByDBID(DBID) : nullptr;
    return sprite ? sprite->GetName() : std::string();
}

int LuaInviteToParty(lua_State* lua)
{
    CRoleSprite* sprite = UnitArgument(lua, 1);
    if (!sprite)
        return 0;
    if (InBattleGround()) {
        if (sprite->IsEnemy()) {
            if (g_pGameMain)
                g_pGameMain->SendChatSystemMessage(GameData().GetString("SYS_INVITE_ERR_ENEMY"));
            return 0;
        }
        NetCli_Party::BGInviteRequest(sprite->GetDatabaseId());
        return 0;
    }
    NetCli_Party::InviteRequest(sprite->GetName().c_str());
    return 0;
}

int LuaInviteByName(lua_State* lua)
{
    const char* name = lua_tostring(lua, 1);
    if (InBattleGround()) {
        const CRoleSprite* sprite = name && g_pGameMain ? g_pGameMain->FindPartyMemberSpriteByName(name) : nullptr;
        NetCli_Party::BGInviteRequest(sprite ? sprite->GetDatabaseId() : -1);
        return 0;
    }
    NetCli_Party::InviteRequest(name);
    return 0;
}

int LuaAcceptGroup(lua_State*)
{
    NetCli_Party::AnswerInvite(true);
    return 0;
}

int LuaDeclineGroup(lua_State*)
{
    NetCli_Party::AnswerInvite(false);
    return 0;
}

int LuaAcceptBattleGroup(lua_State*)
{
    NetCli_Party::AcceptBGInvite();
    return 0;
}

int LuaDeclineBattleGroup(lua_State*)
{
    NetCli_Party::DeclineBGInvite();
    return 0;
}

void Uninvite(const CRoleSprite* sprite, const char* name)
{
    if (InBattleGround()) {
        if (sprite)
            NetCli_Party::BGKickMemberRequest(sprite->GetDatabaseId(), true);
        return;
    }
    NetCli_Party::KickMemberRequest(name);
}

int LuaUninviteFromParty(lua_State* lua)
{
    const CRoleSprite* sprite = UnitArgument(lua, 1);
    if (sprite)
        Uninvite(sprite, sprite->GetName().c_str());
    return 0;
}

int LuaUninviteByName(lua_State* lua)
{
    const char* name = lua_tostring(lua, 1);
    const CRoleSprite* sprite = name && g_pGameMain ? g_pGameMain->FindPartyMemberSpriteByName(name) : nullptr;
    Uninvite(sprite, name);
    return 0;
}

int LuaLeaveParty(lua_State*)
{
    if (InBattleGround()) {
        if (g_pGameMain)
            NetCli_Party::BGKickMemberRequest(g_pGameMain->GetPlayerMemberId(), false);
        return 0;
    }
    NetCli_Party::KickMemberRequest(PlayerName().c_str());
    return 0;
}

int LuaPromoteToPartyLeader(lua_State* lua)
{
    const CRoleSprite* sprite = UnitArgument(lua, 1);
    if (!sprite)
        return 0;
    if (InBattleGround()) {
        if (sprite->GetDatabaseId() > 0)
            NetCli_Party::BGSetLeaderRequest(sprite->GetDatabaseId());
        return 0;
    }
    NetCli_Party::SetLeaderRequest(sprite->GetName().c_str());
    return 0;
}

int LuaSetLootMethod(lua_State* lua)
{
    const char* method = lua_tostring(lua, 1);
    const char* name = lua_tostring(lua, 2);
    if (!method)
        return 0;
    if (std::strcmp(method, "freeforall") == 0)
        NetCli_Party::SetLootMethodRequest(LootMethod::FreeForAll, nullptr);
    else if (std::strcmp(method, "master") == 0)
        NetCli_Party::SetLootMethodRequest(LootMethod::Master, name);
    else if (std::strcmp(method, "alternate") == 0)
        NetCli_Party::SetLootMethodRequest(LootMethod::Alternate, nullptr);
    return 0;
}

int LuaSetLootAssignMember(lua_State* lua)
{
    const char* name = lua_tostring(lua, 1);
    if (name && NetCli_Party::GetPartyBaseInfo().LootMethod == static_cast<std::int32_t>(LootMethod::Master))
        NetCli_Party::SetLootMethodRequest(LootMethod::Master, name);
    return 0;
}

int LuaSetLootThreshold(lua_State* lua)
{
    if (lua_isnumber(lua, 1))
        NetCli_Party::SetLootThresholdRequest(UiLuaIntegerOr(lua, 1, 0));
    return 0;
}

constexpr const char* kInstanceLevels[] = {"easy", "normal", "hard"};
/// The setting under which the server keeps the level of a player outside a party.
constexpr std::int32_t kOwnInstanceLevelKey = 950;

bool InParty()
{
    const std::int32_t state = NetCli_Party::GetPartyState();
    return state >= NetCli_Party::kStateLeader && state <= NetCli_Party::kStateAnswering;
}

int LuaSetInstanceLevel(lua_State* lua)
{
    const char* text = lua_tostring(lua, 1);
    if (!text)
        return 0;
    for (std::int32_t level = 0; level < 3; ++level) {
        if (std::strcmp(text, kInstanceLevels[level]) != 0)
            continue;
        if (InParty()) {
            NetCli_Party::SetInstanceLevelRequest(level);
        } else {
            NetCli_Other::SL_SetInstanceLevel(kOwnInstanceLevelKey, level);
        }
        return 0;
    }
    return 0;
}

int LuaGetInstanceLevel(lua_State* lua)
{
    // Outside a party the player's own level answers, as the server keeps it in the role's values.
    const std::int32_t level = InParty() ? NetCli_Party::GetPartyBaseInfo().InstanceLevel
                                         : CNetGlobal::GetPlayerRole().GetValueInt(kOwnInstanceLevelKey);
    lua_pushstring(lua, level >= 0 && level < 3 ? kInstanceLevels[level] : "unknow");
    return 1;
}

int LuaSwitchToRaid(lua_State* lua)
{
    lua_pushboolean(lua, NetCli_Party::SwitchToRaidRequest());
    return 1;
}

int LuaGetLeaderChannelID(lua_State* lua)
{
    lua_pushnumber(lua, NetCli_PartyChild::GetLeaderChannelID() + 1);
    return 1;
}

int LuaIsPartyLeader(lua_State* lua)
{
    const bool leader = InBattleGround() ? NetCli_PartyChild::GetBGPartyState() == NetCli_Party::kStateLeader
                                         : NetCli_Party::GetPartyState() == NetCli_Party::kStateLeader;
    lua_pushboolean(lua, leader);
    return 1;
}

int LuaGetNumPartyMembers(lua_State* lua)
{
    const int count =
        InBattleGround() ? NetCli_PartyChild::GetBGPartyMemberCount() : NetCli_PartyChild::GetPartyMemberCount();
    lua_pushnumber(lua, count > 0 ? count + 1 : 0);
    return 1;
}

int LuaGetNumRaidMembers(lua_State* lua)
{
    int count = 0;
    if (InBattleGround())
        count = NetCli_PartyChild::GetBGRaidMemberCount();
    else if (NetCli_Party::GetPartyBaseInfo().PartyType == 1)
        count = NetCli_PartyChild::GetRaidMemberCount();
    lua_pushnumber(lua, count);
    return 1;
}

int LuaGetPartyMember(lua_State* lua)
{
    const int index = IndexArgument(lua, 1);
    if (InBattleGround()) {
        const BGRaidMemberEntry* entry = NetCli_PartyChild::GetBGPartyMember(index);
        if (!entry)
            return 0;
        lua_pushstring(lua, MemberSpriteName(entry->DBID).c_str());
        lua_pushboolean(lua, true);
        return 2;
    }
    const RaidMemberEntry* entry = NetCli_PartyChild::GetPartyMember(index);
    if (!entry)
        return 0;
    lua_pushstring(lua, entry->name.c_str());
    lua_pushboolean(lua, entry->GItemID != -1);
    return 2;
}

int LuaGetRaidMember(lua_State* lua)
{
    const int position = IndexArgument(lua, 1);
    if (InBattleGround()) {
        const BGRaidMemberEntry* entry = NetCli_PartyChild::GetBGRaidMemberByPos(position);
        if (!entry)
            return 0;
        lua_pushstring(lua, MemberSpriteName(entry->DBID).c_str());
        lua_pushboolean(lua, true);
        lua_pushboolean(lua, false);
        return 3;
    }
    const RaidMemberEntry* entry = NetCli_PartyChild::GetRaidMemberByPos(position);
    if (!entry)
        return 0;
    lua_pushstring(lua, entry->name.c_str());
    lua_pushboolean(lua, entry->GItemID != -1);
    lua_pushboolean(lua, (entry->raidFlags & kRaidAssistant) != 0);
    return 3;
}

template <bool (*Request)(std::int32_t, bool)>
int LuaRaidFlag(lua_State* lua)
{
    if (!InBattleGround())
        Request(IndexArgument(lua, 1), lua_toboolean(lua, 2) != 0);
    return 0;
}

int LuaRaidDegrade(lua_State* lua)
{
    if (!InBattleGround())
        NetCli_Party::RaidDegradeRequest(IndexArgument(lua, 1));
    return 0;
}

int LuaMoveRaidMember(lua_State* lua)
{
    const int source = IndexArgument(lua, 1);
    const int target = IndexArgument(lua, 2);
    if (InBattleGround())
        NetCli_Party::BGMoveRaidMemberRequest(source, target);
    else
        NetCli_Party::MoveRaidMemberRequest(source, target);
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"InviteToParty", LuaInviteToParty},
    {"InviteByName", LuaInviteByName},
    {"AcceptGroup", LuaAcceptGroup},
    {"DeclineGroup", LuaDeclineGroup},
    {"AcceptBattleGroup", LuaAcceptBattleGroup},
    {"DeclineBattleGroup", LuaDeclineBattleGroup},
    {"UninviteFromParty", LuaUninviteFromParty},
    {"UninviteByName", LuaUninviteByName},
    {"LeaveParty", LuaLeaveParty},
    {"PromoteToPartyLeader", LuaPromoteToPartyLeader},
    {"SetLootMethod", LuaSetLootMethod},
    {"SetLootAssignMember", LuaSetLootAssignMember},
    {"SetLootThreshold", LuaSetLootThreshold},
    {"SetInstanceLevel", LuaSetInstanceLevel},
    {"GetInstanceLevel", LuaGetInstanceLevel},
    {"SwitchToRaid", LuaSwitchToRaid},
    {"GetLeaderChannelID", LuaGetLeaderChannelID},
    {"IsPartyLeader", LuaIsPartyLeader},
    {"GetNumPartyMembers", LuaGetNumPartyMembers},
    {"GetNumRaidMembers", LuaGetNumRaidMembers},
    {"GetPartyMember", LuaGetPartyMember},
    {"GetRaidMember", LuaGetRaidMember},
    {"SwithRaidAssistant", LuaRaidFlag<&NetCli_Party::SetRaidAssistantRequest>},
    {"SwithRaidMainTank", LuaRaidFlag<&NetCli_Party::SetRaidMainTankRequest>},
    {"SwithRaidMainAttacker", LuaRaidFlag<&NetCli_Party::SetRaidMainAttackerRequest>},
    {"RaidDegrade", LuaRaidDegrade},
    {"MoveRaidMember", LuaMoveRaidMember},
};

} // namespace

CPartyFrame::CPartyFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CPartyFrame::~CPartyFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CPartyFrame* CPartyFrame::GetInstance()
{
    return g_instance;
}

void CPartyFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CPartyFrame::OnLeaveWorld()
{
    m_instanceEntries.clear();
}

void CPartyFrame::SendMemberChanged() const
{
    SendWorldEvent("PARTY_MEMBER_CHANGED");
}

void CPartyFrame::SendLeaderChanged() const
{
    SendWorldEvent("PARTY_LEADER_CHANGED");
}

void CPartyFrame::ClearInstanceKeys()
{
    m_instanceKeys.fill(0);
    m_instanceKeysBuilt = false;
}

void CPartyFrame::BuildInstanceKeys(bool force)
{
    if (m_instanceKeysBuilt && !force)
        return;
    const ObjectDataClass& data = GameData();
    for (int index = 0; index < kInstanceKeyCount; ++index)
        m_instanceKeys[static_cast<std::size_t>(index)] = data.GetSysKeyValue(FormatText("InstanceKey%02d", index));
    m_instanceKeysBuilt = true;
}

std::int32_t CPartyFrame::GetInstanceKey(int index) const
{
    return index >= 0 && index < kInstanceKeyCount ? m_instanceKeys[static_cast<std::size_t>(index)] : 0;
}

int CPartyFrame::FindInstanceIndex(std::int32_t mapId) const
{
    for (int index = 0; index < kInstanceKeyCount; ++index)
        if (m_instanceKeys[static_cast<std::size_t>(index)] == mapId)
            return index;
    return -1;
}

void CPartyFrame::OnInstanceInfo(std::int32_t key, std::int32_t savedValue, std::int32_t expiry, std::int32_t extended)
{
    BuildInstanceKeys(false);
    const int index = key != 0 ? FindInstanceIndex(key) : -1;
    if (index < 0)
        return;
    InstanceEntry& entry = m_instanceEntries[key];
    entry.savedValue = savedValue;
    entry.expiry = expiry;
    entry.extended = extended;
    const std::int32_t roleValue =
        CNetGlobal::GetPlayerRole().Store().InstanceSaveValue[static_cast<std::size_t>(index)];
    if (savedValue == roleValue) {
        entry.asked = false;
        return;
    }
    // The same difference again is the server's last word: asking once more would only repeat it.
    if (entry.asked && entry.askedRoleValue == roleValue)
        return;
    entry.asked = true;
    entry.askedRoleValue = roleValue;
    Net_Instance::SL_InstanceInfoRequest(key, roleValue, index);
}

void CPartyFrame::OnInstanceExtend(std::int32_t key, std::int32_t index, std::int32_t result, std::int32_t expiry)
{
    if (result == 0) {
        if (g_pGameMain)
            g_pGameMain->SendChatSystemMessage(GameData().GetString("SYS_INSTANCE_EXTEND_FAILED"));
        return;
    }
    BuildInstanceKeys(false);
    if (key == 0 || index < 0 || index >= kInstanceKeyCount || GetInstanceKey(index) != key)
        return;
    CNetGlobal::GetPlayerRole().Store().InstanceSaveExpiry[static_cast<std::size_t>(index)] = expiry;
    InstanceEntry& entry = m_instanceEntries[key];
    entry.expiry = expiry;
    entry.extended = 1;
    SendWorldEvent("INSTANCE_RESET");
}

bool CPartyFrame::SwitchInstanceExtend(int index)
{
    BuildInstanceKeys(false);
    const std::int32_t key = GetInstanceKey(index);
    if (key == 0)
        return false;
    return Net_Instance::SL_InstanceExtendRequest(key, index);
}

const CPartyFrame::InstanceEntry* CPartyFrame::GetInstanceEntry(std::int32_t key) const
{
    const auto found = m_instanceEntries.find(key);
    return found != m_instanceEntries.end() ? &found->second : nullptr;
}

void CPartyFrame::ClearBGRaidList()
{
    NetCli_PartyChild::ClearBGRaidList();
}
