// The party's invitations, join requests, base information and settings.

#include "game/packets/social/Party.h"

#include "game/packets/login/GSrvConnect.h"
#include "game/packets/social/Channel.h"
#include "game/packets/social/PartyModuleState.h"
#include "game/packets/social/Talk.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/items/LootFrame.h"
#include "game/windows/login/AccountLogin.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/PartyBoardFrame.h"
#include "game/windows/social/PartyFrame.h"
#include "game/windows/social/RaidTargetFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/os/Clock.h"
#include "util/Format.h"

#include <lua.hpp>

#include <cstring>

PartyModuleState& PartyModule()
{
    static PartyModuleState state = [] {
        PartyModuleState made;
        made.info = DefaultPartyBaseInfo();
        return made;
    }();
    return state;
}

namespace party {

std::string PlayerName()
{
    return g_pGameMain ? g_pGameMain->GetPlayerName() : std::string();
}

std::int32_t PlayerDBID()
{
    return g_pGameMain ? g_pGameMain->GetPlayerDBID() : 0;
}

std::int32_t PlayerMemberId()
{
    return g_pGameMain ? g_pGameMain->GetPlayerMemberId() : 0;
}

void Line(const char* key)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", GameData().GetString(key), "");
}

void LineWithName(const char* key, std::string_view name)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatFormat("CHAT_MSG_SYSTEM", "", GameData().GetString(key), name);
}

void Warning(const char* key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString(key));
}

void Refuse(const char* targetName, const char* key)
{
    NetCli_Channel::SL_CliToCliText(targetName, 0, FormatText("[%s][$SETVAR1=%s]", key, PlayerName()).c_str());
}

void RefusePlain(const char* targetName, const char* key)
{
    NetCli_Channel::SL_CliToCliText(targetName, 0, FormatText("[%s]", key).c_str());
}

bool InBattleGroundZone()
{
    return Net_GSrvConnect::GetZoneSwitches().battleGroundZone;
}

bool InNoPartyZone()
{
    return Net_GSrvConnect::GetZoneSwitches().noParty;
}

std::int32_t PlayTimeQuota()
{
    return CNetGlobal::GetPlayerRole().Store().PlayTimeQuota;
}

std::int32_t HonorValue()
{
    return CNetGlobal::GetPlayerRole().GetHonorValue();
}

void SendMemberChanged()
{
    if (CPartyFrame* frame = CPartyFrame::GetInstance())
        frame->SendMemberChanged();
}

void SendLeaderChanged()
{
    if (CPartyFrame* frame = CPartyFrame::GetInstance())
        frame->SendLeaderChanged();
}

void ClearRaidTargets()
{
    if (CRaidTargetFrame* targets = CRaidTargetFrame::GetInstance())
        targets->ClearRaidTargets();
}

void BroadcastRemoval(CRoleSprite* sprite)
{
    for (IBaseSprite* other : SpriteSystem_GetSprites())
        if (other != sprite)
            other->OnSpriteRemoved(sprite);
    if (g_pGameMain)
        g_pGameMain->OnSpriteRemoved(sprite);
}

} // namespace party

using namespace party;

namespace {

bool IsZoneRefused(const char* quotaKey, const char* battleGroundKey, const char* noPartyKey)
{
    const char* key = PlayTimeQuota() < NetCli_Party::kMinPlayTimeQuota ? quotaKey
                      : InBattleGroundZone()                            ? battleGroundKey
                      : InNoPartyZone()                                 ? noPartyKey
                                                                        : nullptr;
    if (!key)
        return false;
    Warning(key);
    Line(key);
    return true;
}

/// Sets arg1 and arg2 and raises the event through the party window.
void RaiseInvite(const std::string& name, int kind)
{
    CPartyFrame* frame = CPartyFrame::GetInstance();
    if (!frame)
        return;
    if (lua_State* lua = frame->GetLuaState()) {
        lua_pushstring(lua, name.c_str());
        lua_setglobal(lua, "arg1");
        lua_pushnumber(lua, kind);
        lua_setglobal(lua, "arg2");
    }
    frame->SendWorldEvent("PARTY_INVITE_REQUEST");
}

void SetLuaGlobal(lua_State* lua, const char* name, const char* text)
{
    lua_pushstring(lua, text);
    lua_setglobal(lua, name);
}

void SetLuaGlobal(lua_State* lua, const char* name, std::int32_t value)
{
    lua_pushnumber(lua, value);
    lua_setglobal(lua, name);
}

/// Sends the kept record with one change; the kept one changes when the server answers.
bool SendChangedInfo(const PartyBaseInfo& info)
{
    return NetCli_Party::SL_SetPartyInfo(info);
}

void DeclineWaitingInvitation()
{
    PartyModuleState& state = PartyModule();
    LineWithName("SYS_DECLINE_GROUP_S", state.PartyLeaderName);
    Refuse(state.PartyLeaderName.c_str(), "SYS_DECLINE_GROUP");
}

} // namespace

// Senders

bool NetCli_Party::SL_InviteRequest(const char* name, std::int32_t honorValue)
{
    auto packet = NewPacket<PG_Party_CtoL_Invite>();
    CopyNameField64(packet.name, name);
    packet.honorValue = honorValue;
    return SendPacket(packet, PacketTarget::Chat);
}

bool NetCli_Party::SL_JoinParty(const char* name)
{
    auto packet = NewPacket<PG_Party_CtoL_JoinParty>();
    CopyNameField64(packet.name, name);
    return SendPacket(packet, PacketTarget::Chat);
}

bool NetCli_Party::SL_KickMember(const char* name, std::int32_t partyId)
{
    auto packet = NewPacket<PG_Party_CtoL_KickMember>();
    CopyNameField64(packet.name, name);
    packet.partyId = partyId;
    return SendPacket(packet, PacketTarget::Chat);
}

bool NetCli_Party::SL_PartyBoardRaidInfoRequest(std::int32_t postKey)
{
    auto packet = NewPacket<PG_Party_CtoL_PartyBoardRaidInfoRequest>();
    packet.postKey = postKey;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Party::SL_AskJoinParty(const char* targetName)
{
    CliToCli_AskJoinParty message{};
    message.kind = kCliToCliAskJoinParty;
    CopyNameField64(message.askerName, PlayerName().c_str());
    const RoleDataEx& role = GetPlayerRole();
    message.mainClass = role.Base().Job;
    message.mainLevel = role.GetLevel();
    message.subClass = role.Base().SubJob;
    message.subLevel = role.GetSubLevel();
    return NetCli_Channel::SL_CliToCliMessage(targetName, &message, sizeof(message));
}

bool NetCli_Party::SL_AskJoinPartyResult(const char* targetName, bool accepted)
{
    CliToCli_AskJoinPartyResult message{};
    message.kind = kCliToCliAskJoinPartyResult;
    CopyNameField64(message.answererName, PlayerName().c_str());
    message.accepted = accepted ? 1 : 0;
    return NetCli_Channel::SL_CliToCliMessage(targetName, &message, sizeof(message));
}

bool NetCli_Party::SL_DeletePartyBoardPost(const char* targetName)
{
    const CliToCli_DeletePartyBoardPost message{kCliToCliDeletePartyBoardPost};
    return NetCli_Channel::SL_CliToCliMessage(targetName, &message, sizeof(message));
}

// Invitations

int NetCli_Party::InviteRequest(const char* name)
{
    if (!name || !*name) {
        Line("SYS_INVITE_ERR_NAME");
        return -1;
    }
    if (IsZoneRefused("SYS_PLAYTIME_QOUTA_INVITE", "SYS_INVITE_ERR_INBATTLEGROUND", "SYS_PARTY_INVITE_DISABLE"))
        return -1;
    const PartyModuleState& state = PartyModule();
    const int members = NetCli_PartyChild::GetRaidMemberCount();
    const char* sentKey = nullptr;
    switch (state.info.PartyType) {
    case 0:
        if (state.PartyState == kStateMember) {
            Line("SYS_ERR_PARTY_1");
            return -2;
        }
        if (members >= kMaxPartyMembers) {
            Line("SYS_ERR_PARTY_2");
            return -3;
        }
        sentKey = "SYS_PARTY_INVITE_S";
        break;
    case 1: {
        const RaidMemberEntry* own = NetCli_PartyChild::GetRaidMemberByDBID(PlayerDBID());
        if (state.PartyState == kStateMember && !(own && (own->raidFlags & kRaidAssistant))) {
            Line("SYS_ERR_PARTY_1");
            return -2;
        }
        if (members >= kMaxRaidMembers) {
            Line("SYS_ERR_PARTY_2");
            return -3;
        }
        sentKey = "SYS_RAID_INVITE_S";
        break;
    }
    default: return 0;
    }
    if (HonorValue() >= 0 && members >= 2) {
        Warning("SYS_HONOR_PARTY_ERR1");
        Line("SYS_HONOR_PARTY_ERR1");
        return -4;
    }
    // An invitation that never left is not reported as made.
    if (!SL_InviteRequest(name, HonorValue()))
        return -5;
    LineWithName(sentKey, name);
    return 0;
}

void NetCli_PartyChild::R_PartyInvite(const char* inviterName, std::int32_t honorValue)
{
    const char* key = PlayTimeQuota() < kMinPlayTimeQuota ? "SYS_PLAYTIME_QOUTA_DECLINE_PARTY"
                      : InBattleGroundZone()              ? "SYS_DECLINE_INBATTLEGROUND"
                      : InNoPartyZone()                   ? "SYS_PARTY_RECIVE_DISABLE"
                                                          : nullptr;
    const bool honorInvitation = honorValue >= 0;
    if (!key && honorInvitation && GetPlayerRole().GetHighestClassLevel() >= 30)
        key = "SYS_PARTY_OVER_HONOR_LEVEL";
    if (!key && !honorInvitation && HonorValue() >= 0)
        key = "SYS_PARTY_HAS_HONOR_STATUS";
    if (key) {
        Refuse(inviterName, key);
        return;
    }
    PartyModuleState& state = PartyModule();
    switch (state.PartyState) {
    case kStateNone:
        state.PartyState = kStateInvited;
        state.PartyLeaderName = inviterName;
        LineWithName("SYS_PARTY_INVITE", inviterName);
        RaiseInvite(state.PartyLeaderName, honorInvitation ? 2 : 1);
        return;
    case kStateInvited:
    case kStateAnswering: RefusePlain(inviterName, "SYS_PARTY_INVITE_BUSY"); return;
    default: Refuse(inviterName, "SYS_ALREADY_HAS_PARTY"); return;
    }
}

int NetCli_Party::AnswerInvite(bool accept)
{
    PartyModuleState& state = PartyModule();
    switch (state.PartyState) {
    case kStateInvited:
        state.PartyState = kStateNone;
        if (accept) {
            SL_JoinParty(state.PartyLeaderName.c_str());
        } else {
            DeclineWaitingInvitation();
        }
        return 0;
    case kStateNone: return -2;
    case kStateLeader:
    case kStateMember: return -3;
    case kStateAnswering: return -4;
    default: return -1;
    }
}

// Join requests

int NetCli_Party::AskJoinPartyRequest(const char* name)
{
    if (!name || !*name) {
        Line("SYS_INVITE_ERR_NAME");
        return -1;
    }
    if (IsZoneRefused("SYS_PLAYTIME_QOUTA_JOIN", "SYS_JOIN_ERR_INBATTLEGROUND", "SYS_PARTY_JOIN_DISABLE"))
        return -1;
    if (HonorValue() >= 0) {
        Warning("SYS_HAS_HONOR_STATUS");
        Line("SYS_HAS_HONOR_STATUS");
        return -1;
    }
    PartyModuleState& state = PartyModule();
    switch (state.PartyState) {
    case kStateNone:
    case kStateInvited:
        if (SL_AskJoinParty(name))
            state.joinRequests[name] = platform::TickMs();
        return 0;
    case kStateLeader:
    case kStateMember:
        Warning("SYS_YOU_ALREADY_HAS_PARTY");
        Line("SYS_YOU_ALREADY_HAS_PARTY");
        return 0;
    default:
        Warning("SYS_PARTY_JOIN_BUSY");
        Line("SYS_PARTY_JOIN_BUSY");
        return 0;
    }
}

void NetCli_PartyChild::R_AskJoinParty(const char* askerName, std::int32_t mainClass, std::int32_t mainLevel,
                                       std::int32_t subClass, std::int32_t subLevel)
{
    const char* key = PlayTimeQuota() < kMinPlayTimeQuota ? "SYS_PLAYTIME_QOUTA_DECLINE_JOIN"
                      : InBattleGroundZone()              ? "SYS_DECLINE_JOIN_INBATTLEGROUND"
                      : InNoPartyZone()                   ? "SYS_PARTY_ASK_JOIN_DISABLE"
                                                          : nullptr;
    const int members = GetRaidMemberCount();
    if (!key && HonorValue() >= 0 && members >= 2)
        key = "SYS_HONOR_PARTY_ERR2";
    if (key) {
        Refuse(askerName, key);
        return;
    }
    PartyModuleState& state = PartyModule();
    if (state.info.PartyType == 0 && members > kMaxPartyMembers - 1) {
        CPartyBoardFrame* board = CPartyBoardFrame::GetInstance();
        if (!(board && board->CanAutoRaid())) {
            RefusePlain(askerName, "SYS_ERR_PARTY_2");
            return;
        }
        SwitchToRaidRequest();
    } else if (state.info.PartyType == 1 && members > kMaxRaidMembers - 1) {
        RefusePlain(askerName, "SYS_ERR_PARTY_2");
        return;
    }
    switch (state.PartyState) {
    case kStateNone:
    case kStateLeader: {
        state.PartyState = kStateAnswering;
        if (CPartyBoardFrame* board = CPartyBoardFrame::GetInstance())
            board->SetAskerName(askerName);
        CPartyFrame* frame = CPartyFrame::GetInstance();
        InterfaceManager* manager = frame ? frame->GetManager() : nullptr;
        if (lua_State* lua = frame ? frame->GetLuaState() : nullptr) {
            const ObjectDataClass& data = GameData();
            SetLuaGlobal(lua, "AskerName", askerName);
            SetLuaGlobal(lua, "JobVoc", data.GetClassName(mainClass));
            SetLuaGlobal(lua, "JobVocLV", mainLevel);
            SetLuaGlobal(lua, "JobVoc_Sub", data.GetClassName(subClass));
            SetLuaGlobal(lua, "JobVoc_SubLV", subLevel);
        }
        if (manager)
            frame->SendWorldEvent("ASK_JOIN_TO_PARTY");
        return;
    }
    case kStateInvited:
    case kStateAnswering: RefusePlain(askerName, "SYS_PARTY_INVITE_BUSY"); return;
    default: Refuse(askerName, "SYS_ERR_PARTY_4"); return;
    }
}

int NetCli_Party::AnswerAskJoinParty(const char* askerName, bool accept)
{
    PartyModuleState& state = PartyModule();
    if (state.PartyState >= kStateNone && state.PartyState <= kStateMember)
        return -2;
    if (state.PartyState != kStateAnswering)
        return -1;
    state.PartyState = state.PartyLeaderName == PlayerName() ? kStateLeader : kStateNone;
    const char* asker = askerName ? askerName : "";
    if (!accept) {
        LineWithName("SYS_DECLINE_JOIN", asker);
        Refuse(asker, "SYS_DECLINE_JOIN_S");
    }
    SL_AskJoinPartyResult(asker, accept);
    return 0;
}

void NetCli_PartyChild::R_AskJoinPartyResult(const char* answererName, bool accepted)
{
    if (!accepted)
        return;
    // Only a player the player asked, and lately, can take him in: an acceptance nobody asked for would make the
    // client join a stranger's party.
    PartyModuleState& state = PartyModule();
    const auto asked = state.joinRequests.find(answererName);
    if (asked == state.joinRequests.end())
        return;
    const bool recent = platform::TickMs() - asked->second <= kAskJoinAnswerMs;
    state.joinRequests.erase(asked);
    if (!recent)
        return;
    switch (state.PartyState) {
    case kStateInvited:
        DeclineWaitingInvitation();
        if (CPartyFrame* frame = CPartyFrame::GetInstance())
            frame->SendWorldEvent("AUTO_HIDE_PARTY_INVITE");
        break;
    case kStateAnswering: {
        CPartyBoardFrame* board = CPartyBoardFrame::GetInstance();
        const std::string asker = board ? board->GetAskerName() : std::string();
        LineWithName("SYS_DECLINE_JOIN", asker);
        Refuse(asker.c_str(), "SYS_DECLINE_JOIN_S");
        if (CPartyFrame* frame = CPartyFrame::GetInstance())
            frame->SendWorldEvent("AUTO_HIDE_PARTY_JOIN");
        break;
    }
    case kStateLeader:
    case kStateMember: Refuse(answererName, "SYS_ALREADY_HAS_PARTY"); return;
    default: break;
    }
    state.PartyLeaderName = answererName;
    SL_JoinParty(answererName);
}

void NetCli_PartyChild::R_DeletePartyBoardPost()
{
    NetCli_Talk::SL_PartyBoardDelete(0);
}

bool NetCli_Party::DeletePartyBoardPostRequest(const char* name)
{
    return SL_DeletePartyBoardPost(name);
}

// Base information

void NetCli_PartyChild::R_PartyBaseInfo(const PartyBaseInfo& received)
{
    PartyModuleState& state = PartyModule();
    const PartyBaseInfo old = state.info;
    state.info = received;
    const PartyBaseInfo& info = state.info;
    const std::string leader(FieldText(info.LeaderName));
    state.PartyState = leader == PlayerName() ? kStateLeader : kStateMember;
    if (leader != FieldText(old.LeaderName)) {
        if (state.PartyState == kStateLeader && !state.PartyLeaderName.empty())
            if (CPartyBoardFrame* board = CPartyBoardFrame::GetInstance())
                board->TakeOverPost(FieldText(old.LeaderName));
        LineWithName("SYS_LEADER_CHANGE", leader);
        OnLeaderChanged();
    }
    const bool joined = old.PartyID == -1;
    if (joined || info.LootMethod != old.LootMethod ||
        (info.LootMethod == static_cast<std::int32_t>(LootMethod::Master) &&
         FieldText(info.AssignerName) != FieldText(old.AssignerName))) {
        if (CLootFrame* loot = CLootFrame::GetInstance())
            loot->SendWorldEvent("LOOT_METHOD_CHANGED");
        switch (static_cast<LootMethod>(info.LootMethod)) {
        case LootMethod::FreeForAll: Line("SYS_LOOT_FREEFORALL"); break;
        case LootMethod::Master:
            LineWithName("SYS_LOOT_MASTER_LOOTER", FieldText(info.AssignerName));
            if (CLootFrame* loot = CLootFrame::GetInstance())
                loot->SendLootAssignUpdate();
            break;
        case LootMethod::Alternate: Line("SYS_LOOT_ALTERNATE"); break;
        default: break;
        }
    }
    if (joined || info.PartyType != old.PartyType) {
        if (info.PartyType == 0)
            Line("SYS_PARTY_JOIN");
        else if (info.PartyType == 1)
            Line("SYS_RAID_JOIN");
        party::SendMemberChanged();
    }
    if (joined || info.InstanceLevel != old.InstanceLevel) {
        static constexpr const char* kLevelKeys[] = {"SYS_INSTANCE_LEVEL_EASY", "SYS_INSTANCE_LEVEL_NORMAL",
                                                     "SYS_INSTANCE_LEVEL_HARD"};
        if (info.InstanceLevel >= 0 && info.InstanceLevel <= 2)
            Line(kLevelKeys[info.InstanceLevel]);
    }
}

const std::string& NetCli_PartyChild::GetPartyLeaderName()
{
    return PartyModule().PartyLeaderName;
}

void NetCli_PartyChild::OnLeaderChanged()
{
    PartyModuleState& state = PartyModule();
    state.PartyLeaderName = std::string(FieldText(state.info.LeaderName));
    CPartyFrame* frame = CPartyFrame::GetInstance();
    if (!frame)
        return;
    frame->SendLeaderChanged();
    if (g_pAccountLogin && GetLeaderChannelID() != CurrentParallelZone())
        frame->SendWorldEvent("LEADER_CHANNEL_CONFIRM");
}

std::int32_t NetCli_PartyChild::GetLeaderChannelID()
{
    const PartyModuleState& state = PartyModule();
    for (const auto& entry : state.raid)
        if (entry->name == state.PartyLeaderName)
            return entry->channel;
    return CurrentParallelZone();
}

// Settings, by the leader

int NetCli_Party::SetLeaderRequest(const char* name)
{
    const PartyModuleState& state = PartyModule();
    if (state.PartyState != kStateLeader || !name || !*name)
        return -1;
    if (HonorValue() >= 0) {
        Warning("SYS_SELF_IN_HONOR_PARTY");
        return -1;
    }
    PartyBaseInfo info = state.info;
    CopyNameField32(info.LeaderName, name);
    SendChangedInfo(info);
    return 0;
}

bool NetCli_Party::SetInstanceLevelRequest(std::int32_t level)
{
    const PartyModuleState& state = PartyModule();
    if (state.PartyState != kStateLeader || level < 0 || level > 2 || state.info.InstanceLevel == level)
        return false;
    PartyBaseInfo info = state.info;
    info.InstanceLevel = static_cast<std::int16_t>(level);
    return SendChangedInfo(info);
}

bool NetCli_Party::SwitchToRaidRequest()
{
    const PartyModuleState& state = PartyModule();
    if (state.PartyState != kStateLeader || state.info.PartyType != 0)
        return false;
    PartyBaseInfo info = state.info;
    info.PartyType = 1;
    return SendChangedInfo(info);
}

int NetCli_Party::KickMemberRequest(const char* name)
{
    const PartyModuleState& state = PartyModule();
    if (!name || !*name)
        return -1;
    switch (state.PartyState) {
    case kStateLeader: SL_KickMember(name, state.info.PartyID); return 0;
    case kStateMember:
        if (name == PlayerName())
            SL_KickMember(name, state.info.PartyID);
        return 0;
    default: return -1;
    }
}

void NetCli_PartyChild::R_ChatServerDisconnect(std::int32_t serverId)
{
    if (serverId != GetChatServerId())
        return;
    // The chat server went: what is sent to it now reports that it was not sent, and no later server that the proxy
    // gives the same id gets it, until a chat server names itself again. The id is forgotten here, where the party
    // ends with it, so that this look at the id never finds it already gone.
    SetChatServerId(kNotConnected);
    ClearPartyInfo();
}

void NetCli_PartyChild::R_PartyBoardRaidList(std::int32_t postKey, const std::vector<PartyBoardRaidEntry>& list)
{
    if (CPartyBoardFrame* board = CPartyBoardFrame::GetInstance())
        board->SetRaidInfoList(postKey, list);
}

const std::vector<PartyBoardRaidEntry>& NetCli_PartyChild::GetPartyBoardRaidList()
{
    return PartyModule().boardRaidList;
}
