// The party and raid that exist only inside a battleground, kept by the battleground's local server.

#include "game/packets/social/Party.h"

#include "game/packets/social/PartyModuleState.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/PartyFrame.h"

#include <lua.hpp>

#include <algorithm>

using namespace party;

namespace {

std::string MemberSpriteName(std::int32_t DBID)
{
    const CRoleSprite* sprite = g_pGameMain ? g_pGameMain->FindPartyMemberSpriteByDBID(DBID) : nullptr;
    return sprite ? sprite->GetName() : std::string();
}

bool MayLeadBGParty()
{
    return InBattleGroundZone() && !InNoPartyZone() && PartyModule().BGPartyState == NetCli_Party::kStateLeader;
}

} // namespace

// Senders

bool NetCli_Party::SL_BGInvite(std::int32_t DBID)
{
    auto packet = NewPacket<PG_Party_CtoL_BGInvite>();
    packet.DBID = DBID;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Party::SL_BGAcceptInvite(std::int32_t inviterDBID)
{
    auto packet = NewPacket<PG_Party_CtoL_BGAcceptInvite>();
    packet.inviterDBID = inviterDBID;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Party::SL_BGKickMember(std::int32_t DBID)
{
    auto packet = NewPacket<PG_Party_CtoL_BGKickMember>();
    packet.DBID = DBID;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Party::SL_BGMoveRaidMember(std::int32_t movedDBID, std::int32_t targetDBID, std::int32_t targetPosition,
                                       std::int32_t sourcePosition)
{
    auto packet = NewPacket<PG_Party_CtoL_BGMoveRaidMember>();
    packet.movedDBID = movedDBID;
    packet.targetDBID = targetDBID;
    packet.targetPosition = targetPosition;
    packet.sourcePosition = sourcePosition;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Party::SL_BGSetLeader(std::int32_t DBID)
{
    auto packet = NewPacket<PG_Party_CtoL_BGSetLeader>();
    packet.leaderDBID = DBID;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Party::SL_BGPartyTalk(const char* text)
{
    auto packet = NewPacket<PG_Party_CtoL_BGPartyTalk>();
    CopyTextField(packet.text, text);
    return SendPacket(packet, PacketTarget::Local);
}

// Requests

void NetCli_Party::BGInviteRequest(std::int32_t DBID)
{
    if (InNoPartyZone()) {
        Warning("SYS_PARTY_INVITE_DISABLE");
        Line("SYS_PARTY_INVITE_DISABLE");
    } else if (!InBattleGroundZone()) {
        Line("SYS_ERR_PARTY_3");
    } else if (PartyModule().BGPartyState == kStateMember) {
        Line("SYS_ERR_PARTY_1");
    } else if (NetCli_PartyChild::GetBGRaidMemberCount() >= kMaxRaidMembers) {
        Line("SYS_ERR_PARTY_2");
    } else if (DBID != -1) {
        SL_BGInvite(DBID);
    }
}

void NetCli_PartyChild::R_BGPartyInvite(std::int32_t inviterDBID)
{
    const std::string inviter = MemberSpriteName(inviterDBID);
    if (InNoPartyZone()) {
        Refuse(inviter.c_str(), "SYS_PARTY_RECIVE_DISABLE");
        return;
    }
    PartyModuleState& state = PartyModule();
    switch (state.BGPartyState) {
    case kStateNone: {
        state.BGPartyState = kStateInvited;
        state.bgLeaderName = inviter;
        state.bgLeaderId = inviterDBID;
        LineWithName("SYS_PARTY_INVITE", inviter);
        CPartyFrame* frame = CPartyFrame::GetInstance();
        if (lua_State* lua = frame ? frame->GetLuaState() : nullptr) {
            lua_pushstring(lua, state.bgLeaderName.c_str());
            lua_setglobal(lua, "arg1");
            lua_pushnumber(lua, 3);
            lua_setglobal(lua, "arg2");
        }
        if (frame)
            frame->SendWorldEvent("PARTY_INVITE_REQUEST");
        return;
    }
    case kStateInvited: RefusePlain(inviter.c_str(), "SYS_PARTY_INVITE_BUSY"); return;
    default: Refuse(inviter.c_str(), "SYS_ALREADY_HAS_PARTY"); return;
    }
}

void NetCli_Party::AcceptBGInvite()
{
    PartyModuleState& state = PartyModule();
    if (state.BGPartyState != kStateInvited)
        return;
    if (InNoPartyZone()) {
        Warning("SYS_PARTY_INVITE_DISABLE");
        Line("SYS_PARTY_INVITE_DISABLE");
        return;
    }
    state.BGPartyState = kStateNone;
    SL_BGAcceptInvite(state.bgLeaderId);
}

void NetCli_Party::DeclineBGInvite()
{
    PartyModuleState& state = PartyModule();
    if (state.BGPartyState != kStateInvited)
        return;
    if (InNoPartyZone()) {
        Warning("SYS_PARTY_INVITE_DISABLE");
        Line("SYS_PARTY_INVITE_DISABLE");
        return;
    }
    state.BGPartyState = kStateNone;
    LineWithName("SYS_DECLINE_GROUP_S", state.bgLeaderName);
    Refuse(state.bgLeaderName.c_str(), "SYS_DECLINE_GROUP");
}

void NetCli_Party::BGKickMemberRequest(std::int32_t DBID, bool byLeader)
{
    if (!InBattleGroundZone() || InNoPartyZone() || (byLeader && PartyModule().BGPartyState != kStateLeader)) {
        Line("SYS_ERR_PARTY_1");
        return;
    }
    if (NetCli_PartyChild::IsBGRaidMember(DBID))
        SL_BGKickMember(DBID);
}

void NetCli_Party::BGSetLeaderRequest(std::int32_t DBID)
{
    if (MayLeadBGParty())
        SL_BGSetLeader(DBID);
    else
        Line("SYS_ERR_PARTY_1");
}

void NetCli_Party::BGMoveRaidMemberRequest(std::int32_t sourcePosition, std::int32_t targetPosition)
{
    if (sourcePosition == targetPosition)
        return;
    if (!MayLeadBGParty()) {
        Line("SYS_ERR_PARTY_1");
        return;
    }
    const BGRaidMemberEntry* source = NetCli_PartyChild::GetBGRaidMemberByPos(sourcePosition);
    const BGRaidMemberEntry* target = NetCli_PartyChild::GetBGRaidMemberByPos(targetPosition);
    SL_BGMoveRaidMember(source ? source->DBID : -1, target ? target->DBID : -1, targetPosition, sourcePosition);
}

// Handlers

void NetCli_PartyChild::R_BGPartyInfo(std::int32_t valueA, std::int32_t leaderDBID)
{
    PartyModuleState& state = PartyModule();
    state.bgInfoValueA = valueA;
    state.bgInfoLeaderId = leaderDBID;
    state.BGPartyState = leaderDBID == PlayerMemberId() ? kStateLeader : kStateMember;
    if (leaderDBID == state.bgLeaderId)
        return;
    state.bgLeaderName = MemberSpriteName(leaderDBID);
    state.bgLeaderId = leaderDBID;
    LineWithName("SYS_LEADER_CHANGE", state.bgLeaderName);
    party::SendLeaderChanged();
}

void NetCli_PartyChild::R_BGAddMember(std::int32_t valueA, std::int32_t DBID, std::int32_t position,
                                      std::int32_t valueB)
{
    PartyModuleState& state = PartyModule();
    if (state.bgRaid.size() >= static_cast<std::size_t>(kMaxRaidMembers))
        return;
    auto entry = std::make_unique<BGRaidMemberEntry>();
    entry->valueA = valueA;
    entry->DBID = DBID;
    entry->raidPosition = position;
    entry->valueB = valueB;
    entry->spriteKnown = g_pGameMain && g_pGameMain->FindPartyMemberSpriteByDBID(DBID) != nullptr;
    state.bgRaid.push_back(std::move(entry));
    RebuildBGPartyList();
}

void NetCli_PartyChild::R_BGFixMember(std::int32_t valueA, std::int32_t DBID, std::int32_t position,
                                      std::int32_t valueB)
{
    BGRaidMemberEntry* entry = GetBGRaidMemberByDBID(DBID);
    if (!entry)
        return;
    entry->valueA = valueA;
    entry->raidPosition = position;
    entry->valueB = valueB;
    RebuildBGPartyList();
}

void NetCli_PartyChild::R_BGDelMember(std::int32_t DBID)
{
    if (DBID == PlayerMemberId()) {
        Line("SYS_PARTY_LEAVE");
        ClearBGRaidList();
        return;
    }
    auto& raid = PartyModule().bgRaid;
    const auto found = std::ranges::find_if(raid, [&](const auto& entry) { return entry->DBID == DBID; });
    if (found == raid.end())
        return;
    std::unique_ptr<BGRaidMemberEntry> removed = std::move(*found);
    raid.erase(found);
    RebuildBGPartyList();
    if (g_pGameMain && g_pGameMain->FindPartyMemberSpriteByDBID(DBID))
        LineWithName("SYS_PARTY_UNINVITE", MemberSpriteName(DBID));
    if (raid.empty())
        Line("SYS_PARTY_DISBAND");
}

void NetCli_PartyChild::R_BGPartyTalk(std::int32_t senderGItemID, std::string_view text)
{
    const CRoleSprite* sender = g_pGameMain ? g_pGameMain->FindPartyMemberSprite(senderGItemID) : nullptr;
    CChatFrame* chat = CChatFrame::GetInstance();
    if (!sender || !chat)
        return;
    chat->SendChatEvent("CHAT_MSG_BG", sender->GetName().c_str(), std::string(text).c_str(), -1);
}

void NetCli_PartyChild::RebuildBGPartyList()
{
    PartyModuleState& state = PartyModule();
    state.bgParty.clear();
    state.bgPosition = -1;
    const std::int32_t self = PlayerMemberId();
    for (const auto& entry : state.bgRaid)
        if (entry->DBID == self) {
            state.bgPosition = entry->raidPosition;
            break;
        }
    for (const auto& entry : state.bgRaid)
        if (entry->DBID != self && entry->raidPosition / 6 == state.bgPosition / 6 &&
            state.bgParty.size() < static_cast<std::size_t>(kMaxPartyMembers - 1))
            state.bgParty.push_back(entry.get());
    party::SendMemberChanged();
}

void NetCli_PartyChild::ClearBGRaidList()
{
    PartyModuleState& state = PartyModule();
    // Everything goes once anything is left, not only after the player's own entry arrived: an invitation or other
    // members' entries kept over a zone change would have every later invitation refused as busy.
    if (state.bgPosition == -1 && state.bgRaid.empty() && state.BGPartyState == kStateNone && state.bgLeaderId == -1)
        return;
    state.bgLeaderName.clear();
    state.bgLeaderId = -1;
    state.bgPosition = -1;
    state.BGPartyState = kStateNone;
    state.bgRaid.clear();
    state.bgParty.clear();
    party::SendMemberChanged();
    party::SendLeaderChanged();
    ClearRaidTargets();
}

void NetCli_PartyChild::RefreshMemberByDBID(std::int32_t DBID)
{
    for (const auto& entry : PartyModule().bgRaid) {
        if (entry->DBID != DBID || entry->spriteKnown)
            continue;
        entry->spriteKnown = true;
        if (CPartyFrame* frame = CPartyFrame::GetInstance()) {
            frame->SendMemberChanged();
            if (DBID == PartyModule().bgLeaderId)
                frame->SendLeaderChanged();
        }
        return;
    }
}

// Queries

std::int32_t NetCli_PartyChild::GetBGPartyState()
{
    return PartyModule().BGPartyState;
}

std::int32_t NetCli_PartyChild::GetBGLeaderID()
{
    return PartyModule().bgLeaderId;
}

const std::string& NetCli_PartyChild::GetBGLeaderName()
{
    return PartyModule().bgLeaderName;
}

BGRaidMemberEntry* NetCli_PartyChild::GetBGPartyMember(int index)
{
    const auto& list = PartyModule().bgParty;
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
}

BGRaidMemberEntry* NetCli_PartyChild::GetBGRaidMemberByPos(std::int32_t position)
{
    for (const auto& entry : PartyModule().bgRaid)
        if (entry->raidPosition == position)
            return entry.get();
    return nullptr;
}

BGRaidMemberEntry* NetCli_PartyChild::GetBGRaidMemberByDBID(std::int32_t DBID)
{
    for (const auto& entry : PartyModule().bgRaid)
        if (entry->DBID == DBID)
            return entry.get();
    return nullptr;
}

int NetCli_PartyChild::GetBGPartyMemberCount()
{
    return static_cast<int>(PartyModule().bgParty.size());
}

int NetCli_PartyChild::GetBGRaidMemberCount()
{
    return static_cast<int>(PartyModule().bgRaid.size());
}

int NetCli_PartyChild::GetBGPartyLeaderIndex()
{
    const auto& list = PartyModule().bgParty;
    const std::int32_t leader = PartyModule().bgLeaderId;
    return static_cast<int>(std::ranges::find_if(list, [&](const auto* e) { return e->DBID == leader; }) -
                            list.begin());
}

int NetCli_PartyChild::GetBGRaidLeaderIndex()
{
    const auto& list = PartyModule().bgRaid;
    const std::int32_t leader = PartyModule().bgLeaderId;
    return static_cast<int>(std::ranges::find_if(list, [&](const auto& e) { return e->DBID == leader; }) -
                            list.begin());
}

bool NetCli_PartyChild::IsBGPartyMember(std::int32_t DBID)
{
    return std::ranges::any_of(PartyModule().bgParty, [&](const auto* e) { return e->DBID == DBID; });
}

bool NetCli_PartyChild::IsBGRaidMember(std::int32_t DBID)
{
    return std::ranges::any_of(PartyModule().bgRaid, [&](const auto& e) { return e->DBID == DBID; });
}

std::int32_t NetCli_PartyChild::GetPlayerBGRaidPosition()
{
    return PartyModule().bgPosition;
}
