// The chat rooms of the chat window: the joined password channels in ten rooms, the invitation list and the room
// functions of the interface.
#include "game/windows/social/ChatFrame.h"

#include "engine/core/Numeric.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/social/Channel.h"
#include "game/packets/social/ChannelPackets.h"
#include "game/packets/social/Party.h"
#include "game/shell/GameMain.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/GuildFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <algorithm>
#include <optional>
#include <string>

namespace {

bool InRange(int room)
{
    return room >= 0 && room < CChatFrame::kRoomCount;
}

std::string PlayerName()
{
    return g_pGameMain != nullptr ? g_pGameMain->GetPlayerName() : std::string();
}

/// A number counted from 1 at the argument, as an index from 0; -1 when it is missing.
int IndexArgument(lua_State* lua, int index)
{
    return UiLuaZeroBased(lua, index);
}

CChatFrame* Chat()
{
    return CChatFrame::GetInstance();
}

} // namespace

// The rooms

const CChatFrame::Room* CChatFrame::GetRoom(int room) const
{
    if (!InRange(room))
        return nullptr;
    const Room& entry = m_rooms[static_cast<std::size_t>(room)];
    return entry.channel.empty() ? nullptr : &entry;
}

int CChatFrame::FindRoom(std::string_view channel) const
{
    if (channel.empty())
        return -1;
    const auto found = std::ranges::find_if(m_rooms, [channel](const Room& room) { return room.channel == channel; });
    return found != m_rooms.end() ? static_cast<int>(found - m_rooms.begin()) : -1;
}

const CChatFrame::Channel* CChatFrame::GetRoomChannel(int room) const
{
    const Room* entry = GetRoom(room);
    return entry != nullptr ? FindChannel(entry->channel) : nullptr;
}

void CChatFrame::TakeRoom(const Channel& channel)
{
    const std::string& password = NetCli_Channel::GetChannelPassword(channel.name);
    if (password.empty() || FindRoom(channel.name) >= 0)
        return;
    const auto free = std::ranges::find_if(m_rooms, [](const Room& room) { return room.channel.empty(); });
    if (free == m_rooms.end())
        return;
    *free = Room{channel.name, password, kDefaultRoomFontSize};
}

void CChatFrame::SetRoomFontSize(int room, std::int32_t size)
{
    if (GetRoom(room) != nullptr)
        m_rooms[static_cast<std::size_t>(room)].fontSize = size;
}

void CChatFrame::SetRoomOption(int option, bool on)
{
    if (option >= 1 && option <= kRoomOptionCount)
        m_roomOptions[static_cast<std::size_t>(option - 1)] = on;
}

bool CChatFrame::GetRoomOption(int option) const
{
    return option >= 1 && option <= kRoomOptionCount && m_roomOptions[static_cast<std::size_t>(option - 1)];
}

// The invitation list

void CChatFrame::RebuildCandidates(int room)
{
    if (!InRange(room))
        return;
    const Channel* channel = GetRoomChannel(room);
    if (channel == nullptr) {
        // A free room has nobody to invite: the list of another room must not stay behind and invite into that.
        m_candidates.clear();
        m_candidateRoom = -1;
        SendWorldEvent("CRG_UPDATE_LIST");
        return;
    }

    std::vector<std::string> kept;
    if (GetRoomOption(kKeepTicks) && m_candidateRoom == room)
        for (const Candidate& candidate : m_candidates)
            if (candidate.toggled)
                kept.push_back(candidate.name);

    const std::string self = PlayerName();
    const bool listOffline = GetRoomOption(kListOffline);
    std::vector<Candidate> candidates;
    const auto add = [&](CandidateKind kind, std::int32_t DBID, std::string_view name, bool online) {
        if (name.empty() || name == self || (!online && !listOffline))
            return;
        if (std::ranges::find(channel->members, name) != channel->members.end())
            return;
        if (std::ranges::any_of(candidates, [name](const Candidate& other) { return other.name == name; }))
            return;
        static constexpr RoomOption kTicks[] = {kTickFriends, kTickFamily, kTickGuild, kTickParty};
        const bool ticked =
            GetRoomOption(kTicks[static_cast<int>(kind) - 1]) || std::ranges::find(kept, name) != kept.end();
        candidates.push_back(Candidate{kind, DBID, std::string(name), ticked, online});
    };

    const SocialBlock& social = CNetGlobal::GetPlayerRole().Social();
    for (const auto& [kind, list] : {std::pair{CandidateKind::Friend, social.List(SocialBlock::kFriends)},
                                     std::pair{CandidateKind::Family, social.List(SocialBlock::kFamily)}})
        for (const FriendEntry& entry : list)
            if (entry.DBID > 0)
                add(kind, entry.DBID, SocialBlock::NameText(entry.Name), entry.OnlineTime != 0);
    if (const CGuildFrame* guild = CGuildFrame::GetInstance())
        for (int index = 0; index < guild->GetMemberCount(); ++index)
            if (const std::optional<GuildMember> member = guild->GetMember(index))
                add(CandidateKind::GuildMember, member->entry.MemberDBID,
                    SocialBlock::NameText(member->entry.MemberName), member->online);
    for (int index = 0; const RaidMemberEntry* member = NetCli_PartyChild::GetRaidMemberByIndex(index); ++index)
        add(CandidateKind::PartyMember, member->DBID, member->name, true);

    m_candidates = std::move(candidates);
    m_candidateRoom = room;
    SendWorldEvent("CRG_UPDATE_LIST");
}

void CChatFrame::ToggleCandidate(int index)
{
    if (index >= 0 && index < static_cast<int>(m_candidates.size())) {
        Candidate& candidate = m_candidates[static_cast<std::size_t>(index)];
        candidate.toggled = !candidate.toggled;
    }
}

int CChatFrame::InviteCandidates()
{
    int sent = 0;
    for (Candidate& candidate : m_candidates) {
        if (!candidate.toggled)
            continue;
        if (InviteToRoom(m_candidateRoom, candidate.name.c_str()))
            ++sent;
        candidate.toggled = false;
    }
    return sent;
}

bool CChatFrame::InviteToRoom(int room, const char* player)
{
    const Room* entry = GetRoom(room);
    if (entry == nullptr || player == nullptr || *player == '\0')
        return false;
    return NetCli_Channel::SL_ChannelInvite(player, entry->channel.c_str(), entry->password.c_str());
}

// Lua

namespace {

/// CRG_InviteListOK(): invites the ticked names of the list into its room.
int LuaInviteListOK(lua_State*)
{
    if (CChatFrame* chat = Chat())
        chat->InviteCandidates();
    return 0;
}

/// CRG_ListSetToggle(index from 1): ticks or unticks that name of the list.
int LuaListSetToggle(lua_State* lua)
{
    if (CChatFrame* chat = Chat())
        chat->ToggleCandidate(IndexArgument(lua, 1));
    return 0;
}

/// CRG_ListGetInfo(index from 1): kind (1 friend, 2 family, 3 guild member, 4 party member), role id, name, ticked,
/// on line (1 or 0); -1, 0, "", false, 0 for none.
int LuaListGetInfo(lua_State* lua)
{
    const int index = IndexArgument(lua, 1);
    const CChatFrame* chat = Chat();
    if (chat == nullptr || index < 0 || index >= static_cast<int>(chat->GetCandidates().size())) {
        lua_pushnumber(lua, -1);
        lua_pushnumber(lua, 0);
        lua_pushstring(lua, "");
        lua_pushboolean(lua, 0);
        lua_pushnumber(lua, 0);
        return 5;
    }
    const CChatFrame::Candidate& candidate = chat->GetCandidates()[static_cast<std::size_t>(index)];
    lua_pushnumber(lua, static_cast<int>(candidate.kind));
    lua_pushnumber(lua, candidate.DBID);
    lua_pushlstring(lua, candidate.name.data(), candidate.name.size());
    lua_pushboolean(lua, candidate.toggled ? 1 : 0);
    lua_pushnumber(lua, candidate.online ? 1 : 0);
    return 5;
}

int LuaListGetCount(lua_State* lua)
{
    const CChatFrame* chat = Chat();
    lua_pushnumber(lua, chat != nullptr ? static_cast<double>(chat->GetCandidates().size()) : 0.0);
    return 1;
}

/// CRG_ListReflash(room 1 to 10): lists anew who may be invited into that room.
int LuaListReflash(lua_State* lua)
{
    if (CChatFrame* chat = Chat())
        chat->RebuildCandidates(IndexArgument(lua, 1));
    return 0;
}

int LuaMemberGetCount(lua_State* lua)
{
    const CChatFrame* chat = Chat();
    const CChatFrame::Channel* channel = chat != nullptr ? chat->GetRoomChannel(IndexArgument(lua, 1)) : nullptr;
    lua_pushnumber(lua, channel != nullptr ? static_cast<double>(channel->members.size()) : 0.0);
    return 1;
}

/// CRG_MemberGetName(room 1 to 10, member from 1): the name, nil for none.
int LuaMemberGetName(lua_State* lua)
{
    const CChatFrame* chat = Chat();
    const CChatFrame::Channel* channel = chat != nullptr ? chat->GetRoomChannel(IndexArgument(lua, 1)) : nullptr;
    const int member = IndexArgument(lua, 2);
    if (channel == nullptr || member < 0 || member >= static_cast<int>(channel->members.size())) {
        lua_pushnil(lua);
        return 1;
    }
    const std::string& name = channel->members[static_cast<std::size_t>(member)];
    lua_pushlstring(lua, name.data(), name.size());
    return 1;
}

int LuaGetChannelOwner(lua_State* lua)
{
    const CChatFrame* chat = Chat();
    const CChatFrame::Channel* channel = chat != nullptr ? chat->GetRoomChannel(IndexArgument(lua, 1)) : nullptr;
    const std::string owner = channel != nullptr ? channel->owner : std::string();
    lua_pushlstring(lua, owner.data(), owner.size());
    return 1;
}

/// CRG_GetChannelName(room 1 to 10): the channel's name, nil for a free room.
int LuaGetChannelName(lua_State* lua)
{
    const CChatFrame* chat = Chat();
    const CChatFrame::Room* room = chat != nullptr ? chat->GetRoom(IndexArgument(lua, 1)) : nullptr;
    if (room == nullptr)
        lua_pushnil(lua);
    else
        lua_pushlstring(lua, room->channel.data(), room->channel.size());
    return 1;
}

int LuaGetChannelPass(lua_State* lua)
{
    const CChatFrame* chat = Chat();
    const CChatFrame::Room* room = chat != nullptr ? chat->GetRoom(IndexArgument(lua, 1)) : nullptr;
    const std::string password = room != nullptr ? room->password : std::string();
    lua_pushlstring(lua, password.data(), password.size());
    return 1;
}

/// CRG_InviteChannel(room from 1, player name): invites the player into the room.
int LuaInviteChannel(lua_State* lua)
{
    if (CChatFrame* chat = Chat())
        chat->InviteToRoom(IndexArgument(lua, 1), lua_tostring(lua, 2));
    return 0;
}

/// CRG_SetChannelManager(room 1 to 10, name): hands the room over to the member named. 0 once asked; -1 for a free
/// room or one without an owner, -2 when the player doesn't own it, -3 for the player's own name.
int LuaSetChannelManager(lua_State* lua)
{
    const CChatFrame* chat = Chat();
    const CChatFrame::Room* room = chat != nullptr ? chat->GetRoom(IndexArgument(lua, 1)) : nullptr;
    const char* name = lua_tostring(lua, 2);
    const int result = room != nullptr && !room->channel.empty() && name != nullptr && *name != '\0'
                           ? NetCli_Channel::SetChannelManager(room->channel, name)
                           : -1;
    lua_pushnumber(lua, result);
    return 1;
}

int LuaSetMsnFontSize(lua_State* lua)
{
    CChatFrame* chat = Chat();
    if (chat != nullptr && lua_isnumber(lua, 2))
        chat->SetRoomFontSize(IndexArgument(lua, 1), UiLuaIntegerOr(lua, 2, 0));
    return 0;
}

/// CRG_GetMsnFontSize(room 1 to 10): the room's font size; 0 for a room outside, 10 without the chat window.
int LuaGetMsnFontSize(lua_State* lua)
{
    const CChatFrame* chat = Chat();
    const int index = IndexArgument(lua, 1);
    std::int32_t size = CChatFrame::kDefaultRoomFontSize;
    if (chat != nullptr) {
        const CChatFrame::Room* room = chat->GetRoom(index);
        size = room != nullptr ? room->fontSize : (InRange(index) ? CChatFrame::kDefaultRoomFontSize : 0);
    }
    lua_pushnumber(lua, size);
    return 1;
}

/// CRG_SetAutoCheck(option 1 to 6, on): one of the invitation list's automatic options.
int LuaSetAutoCheck(lua_State* lua)
{
    if (CChatFrame* chat = Chat(); chat != nullptr && lua_isnumber(lua, 1))
        chat->SetRoomOption(UiLuaIntegerOr(lua, 1, 0), lua_toboolean(lua, 2) != 0);
    return 0;
}

/// A text argument that is there and not empty.
const char* TextArgument(lua_State* lua, int index)
{
    const char* text = lua_tostring(lua, index);
    return text != nullptr && *text != '\0' ? text : nullptr;
}

/// CreateChatRoom(name, password) and JoinChatRoom(name, password): a room is a channel behind a password, so both
/// are asked for; true when the request went out.
int LuaCreateChatRoom(lua_State* lua)
{
    const char* name = TextArgument(lua, 1);
    const char* password = TextArgument(lua, 2);
    lua_pushboolean(lua, name != nullptr && password != nullptr && NetCli_Channel::SL_CreateChannel(name, password));
    return 1;
}

int LuaJoinChatRoom(lua_State* lua)
{
    const char* name = TextArgument(lua, 1);
    const char* password = TextArgument(lua, 2);
    lua_pushboolean(lua, name != nullptr && password != nullptr && NetCli_Channel::SL_JoinChannel(name, password, 0));
    return 1;
}

/// The channel of the room at the argument (1 to 10), null for a free room.
const CChatFrame::Channel* RoomChannelArgument(lua_State* lua, int index)
{
    const CChatFrame* chat = Chat();
    return chat != nullptr ? chat->GetRoomChannel(IndexArgument(lua, index)) : nullptr;
}

/// LeaveChatRoom(room 1 to 10).
int LuaLeaveChatRoom(lua_State* lua)
{
    if (const CChatFrame::Channel* channel = RoomChannelArgument(lua, 1))
        NetCli_Channel::SL_LeaveChannel(kPlayerChannelType, channel->id);
    return 0;
}

/// ListChatRoomMembers(room 1 to 10): asks the chat server who is in the room.
int LuaListChatRoomMembers(lua_State* lua)
{
    if (const CChatFrame::Channel* channel = RoomChannelArgument(lua, 1))
        NetCli_Channel::SL_ChannelPlayerList(kPlayerChannelType, channel->id);
    return 0;
}

/// LockChatRoom(room 1 to 10, locked): the owner lets nobody more join, or lets them again.
int LuaLockChatRoom(lua_State* lua)
{
    if (const CChatFrame::Channel* channel = RoomChannelArgument(lua, 1))
        NetCli_Channel::SL_SetChannelJoinDisabled(kPlayerChannelType, channel->id, lua_toboolean(lua, 2) ? 1 : 0);
    return 0;
}

/// SayInChatRoom(room 1 to 10, text): a line to the room's members, as a line typed into its channel.
int LuaSayInChatRoom(lua_State* lua)
{
    const CChatFrame::Channel* channel = RoomChannelArgument(lua, 1);
    const char* text = TextArgument(lua, 2);
    CChatEdit* edit = CChatEdit::GetInstance();
    if (channel != nullptr && text != nullptr && edit != nullptr)
        edit->SendChannelText(CChatEdit::TalkKind::Channel, text, std::to_string(channel->number).c_str(), "");
    return 0;
}

/// GetChatRoomNumber(room 1 to 10): the number of the room's channel, which its lines in the chat carry; nil for a
/// free room.
int LuaGetChatRoomNumber(lua_State* lua)
{
    const CChatFrame::Channel* channel = RoomChannelArgument(lua, 1);
    if (channel == nullptr)
        return 0;
    lua_pushnumber(lua, channel->number);
    return 1;
}

constexpr luaL_Reg kRoomFunctions[] = {
    {"GetChatRoomNumber", LuaGetChatRoomNumber},
    {"CreateChatRoom", LuaCreateChatRoom},
    {"JoinChatRoom", LuaJoinChatRoom},
    {"LeaveChatRoom", LuaLeaveChatRoom},
    {"ListChatRoomMembers", LuaListChatRoomMembers},
    {"LockChatRoom", LuaLockChatRoom},
    {"SayInChatRoom", LuaSayInChatRoom},
    {"CRG_InviteListOK", LuaInviteListOK},
    {"CRG_ListSetToggle", LuaListSetToggle},
    {"CRG_ListGetInfo", LuaListGetInfo},
    {"CRG_ListGetCount", LuaListGetCount},
    {"CRG_ListReflash", LuaListReflash},
    {"CRG_MemberGetCount", LuaMemberGetCount},
    {"CRG_MemberGetName", LuaMemberGetName},
    {"CRG_GetChannelOwner", LuaGetChannelOwner},
    {"CRG_GetChannelName", LuaGetChannelName},
    {"CRG_GetChannelPass", LuaGetChannelPass},
    {"CRG_InviteChannel", LuaInviteChannel},
    {"CRG_SetChannelManager", LuaSetChannelManager},
    {"CRG_SetMsnFontSize", LuaSetMsnFontSize},
    {"CRG_GetMsnFontSize", LuaGetMsnFontSize},
    {"CRG_SetAutoCheck", LuaSetAutoCheck},
};

} // namespace

void CChatFrame::RegisterRoomFunctions(lua_State* lua)
{
    if (lua == nullptr)
        return;
    for (const luaL_Reg& function : kRoomFunctions)
        lua_register(lua, function.name, function.func);
}
