#include "game/windows/social/ChatFrame.h"

#include "game/packets/social/Channel.h"
#include "game/shell/GameMain.h"
#include "game/voice/VivoxClient.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/DisplayTexts.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>

namespace {

CChatFrame* g_chatFrame = nullptr;

constexpr std::string_view kMuteMark = "[$MUTE]";
constexpr std::string_view kChannelEventPrefix = "CHAT_MSG_CHANNEL";
constexpr char kNotAPlayer = '\x01';
constexpr int kClearedArguments = 10;

void SetText(lua_State* lua, const char* name, std::string_view text)
{
    lua_pushlstring(lua, text.data(), text.size());
    lua_setglobal(lua, name);
}

void SetNumber(lua_State* lua, const char* name, double value)
{
    lua_pushnumber(lua, value);
    lua_setglobal(lua, name);
}

void ClearArguments(lua_State* lua)
{
    for (int i = 0; i < kClearedArguments; ++i) {
        const std::string name = "arg" + std::to_string(i);
        lua_pushnil(lua);
        lua_setglobal(lua, name.c_str());
    }
}

std::string_view OrEmpty(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

} // namespace

CChatFrame::CChatFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_chatFrame = this;
}

CChatFrame::~CChatFrame()
{
    if (g_chatFrame == this)
        g_chatFrame = nullptr;
}

CChatFrame* CChatFrame::GetInstance()
{
    return g_chatFrame;
}

void CChatFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    lua_register(lua, "ParseHyperlink", &CChatFrame::LuaParseHyperlink);
    lua_register(lua, "AskPlayerInfo", &CChatFrame::LuaAskPlayerInfo);
    lua_register(lua, "ChannelInvite", &CChatFrame::LuaChannelInvite);
    lua_register(lua, "OpenTalkWindow", &CChatFrame::LuaOpenTalkWindow);
    lua_register(lua, "CloseTalkWindow", &CChatFrame::LuaCloseTalkWindow);
    lua_register(lua, "GetTalkWindowLineCount", &CChatFrame::LuaGetTalkWindowLineCount);
    lua_register(lua, "GetTalkWindowLine", &CChatFrame::LuaGetTalkWindowLine);
}

void CChatFrame::OnLeaveWorld()
{
    m_talk.CloseAll();
}

// Chat lines

void CChatFrame::SendChatEvent(const char* event, const char* sender, const char* text, std::int32_t classIndex)
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr || event == nullptr)
        return;

    // What another event left in the arguments must not pass for this line's channel or class.
    ClearArguments(lua);
    std::string_view line = OrEmpty(text);
    if (line.starts_with(kMuteMark))
        line.remove_prefix(kMuteMark.size());
    SetText(lua, "arg1", line);

    std::string_view name = OrEmpty(sender);
    std::string link;
    BuildPlayerLink(sender, link);
    SetText(lua, "arg2", link);
    if (!name.empty() && name.front() == kNotAPlayer)
        name.remove_prefix(1);
    SetText(lua, "arg4", name);

    if (classIndex >= 0) {
        if (const char* token = GetClassToken(classIndex); token != nullptr && *token != '\0')
            SetText(lua, "arg5", token);
    }

    std::string_view raised = event;
    if (raised.starts_with(kChannelEventPrefix)) {
        SetNumber(lua, "arg3", GetChannelNumber(raised.substr(kChannelEventPrefix.size())));
        raised = kChannelEventPrefix;
    }
    SendWorldEvent(raised);
    ClearArguments(lua);
}

void CChatFrame::SendChatText(const char* event, const char* text, const char* sender)
{
    SendChatEvent(event, sender, text, -1);
}

void CChatFrame::SendSystemMessage(const char* text)
{
    SendChatEvent("CHAT_MSG_SYSTEM", "", text, -1);
}

// Channels

std::int32_t CChatFrame::GetChannelNumber(std::string_view name) const
{
    const Channel* channel = FindChannel(name);
    return channel != nullptr ? channel->number : 0;
}

const CChatFrame::Channel* CChatFrame::FindChannel(std::string_view name) const
{
    const auto found = std::find_if(m_channels.begin(), m_channels.end(),
                                    [name](const Channel& channel) { return channel.name == name; });
    return found != m_channels.end() ? &*found : nullptr;
}

const CChatFrame::Channel* CChatFrame::FindChannelById(std::int32_t id) const
{
    const auto found =
        std::find_if(m_channels.begin(), m_channels.end(), [id](const Channel& channel) { return channel.id == id; });
    return found != m_channels.end() ? &*found : nullptr;
}

CChatFrame::Channel* CChatFrame::FindChannelMutable(std::string_view name)
{
    return const_cast<Channel*>(FindChannel(name));
}

CChatFrame::Channel* CChatFrame::FindChannelByIdMutable(std::int32_t id)
{
    return const_cast<Channel*>(FindChannelById(id));
}

std::int32_t CChatFrame::FreeChannelNumber() const
{
    std::int32_t number = 1;
    while (std::any_of(m_channels.begin(), m_channels.end(),
                       [number](const Channel& channel) { return channel.number == number; }))
        ++number;
    return number;
}

CChatFrame::Channel& CChatFrame::AddChannel(std::string_view name, std::int32_t id)
{
    if (Channel* existing = FindChannelMutable(name)) {
        existing->id = id;
        return *existing;
    }
    Channel channel;
    channel.number = FreeChannelNumber();
    channel.id = id;
    channel.name = name;
    m_channels.push_back(std::move(channel));
    return m_channels.back();
}

void CChatFrame::OnChannelCreated(const char* name, std::int32_t id)
{
    if (name == nullptr)
        return;
    const Channel& channel = AddChannel(name, id);
    TakeRoom(channel);
    if (lua_State* lua = GetLuaState())
        SetNumber(lua, "arg1", channel.number);
    SendWorldEvent("CHAT_MSG_CHANNEL_CREATE");
}

void CChatFrame::OnChannelJoined(const char* name)
{
    if (name == nullptr)
        return;
    Channel& channel = AddChannel(name, NetCli_Channel::GetChannelID(name));
    const char* owner = NetCli_Channel::GetChannelOwner(channel.id);
    channel.owner = OrEmpty(owner);
    TakeRoom(channel);
    if (lua_State* lua = GetLuaState()) {
        SetNumber(lua, "arg1", channel.number);
        SetText(lua, "arg2", channel.name);
    }
    SendWorldEvent("CHAT_MSG_CHANNEL_JOIN");
}

void CChatFrame::RemoveChannel(const char* name, bool /*flag*/)
{
    if (name == nullptr)
        return;
    const auto found = std::find_if(m_channels.begin(), m_channels.end(),
                                    [name](const Channel& channel) { return channel.name == name; });
    if (found == m_channels.end())
        return;
    if (m_voice.id != 0 && m_voice.id == found->id)
        ClearVoiceChannel();
    if (const int room = FindRoom(found->name); room >= 0) {
        m_rooms[static_cast<std::size_t>(room)] = Room{};
        if (m_candidateRoom == room) {
            // The invitation list of the room goes with it; the interface shows it empty.
            m_candidates.clear();
            m_candidateRoom = -1;
            SendWorldEvent("CRG_UPDATE_LIST");
        }
    }
    m_channels.erase(found);
}

void CChatFrame::ClearChannels()
{
    // One by one as the server would remove them, so the voice channel and the rooms' lists go the same way.
    while (!m_channels.empty()) {
        const std::string name = m_channels.front().name;
        RemoveChannel(name.c_str(), true);
    }
    m_rooms.fill(Room{});
    if (m_candidateRoom >= 0 || !m_candidates.empty()) {
        m_candidates.clear();
        m_candidateRoom = -1;
        SendWorldEvent("CRG_UPDATE_LIST");
    }
    m_offlineWhispers.clear();
    // The private talk windows follow the old character's channels and partners.
    m_talk.CloseAll();
}

void CChatFrame::RefreshVoiceMembers(const Channel& channel)
{
    if (m_voice.id == 0 || m_voice.id != channel.id)
        return;
    m_voice.members = channel.members;
    if (lua_State* lua = GetLuaState()) {
        SetText(lua, "arg1", "user");
        SetText(lua, "arg2", channel.name);
    }
    SendWorldEvent("VOICE_CHANNEL_MEMBER_UPDATE");
}

void CChatFrame::SetChannelMembers(std::int32_t id, const std::vector<std::string>& names)
{
    Channel* channel = FindChannelByIdMutable(id);
    if (channel == nullptr)
        return;
    channel->members = names;
    RefreshVoiceMembers(*channel);
}

void CChatFrame::OnChannelMemberJoined(const char* name, std::int32_t id, const char* player)
{
    Channel* channel = FindChannelByIdMutable(id);
    if (channel == nullptr && name != nullptr)
        channel = FindChannelMutable(name);
    if (channel == nullptr || player == nullptr)
        return;
    if (std::find(channel->members.begin(), channel->members.end(), player) == channel->members.end())
        channel->members.emplace_back(player);
    RefreshVoiceMembers(*channel);
}

void CChatFrame::OnChannelMemberLeft(const char* name, std::int32_t id, const char* player)
{
    Channel* channel = FindChannelByIdMutable(id);
    if (channel == nullptr && name != nullptr)
        channel = FindChannelMutable(name);
    if (channel == nullptr || player == nullptr)
        return;
    std::erase(channel->members, std::string(player));
    RefreshVoiceMembers(*channel);
}

void CChatFrame::OnChannelOwnerChanged(const char* name, std::int32_t id, const char* owner)
{
    Channel* channel = FindChannelByIdMutable(id);
    if (channel == nullptr && name != nullptr)
        channel = FindChannelMutable(name);
    if (channel != nullptr)
        channel->owner = OrEmpty(owner);
}

void CChatFrame::OnChannelInvite(const char* inviter, const char* channel, const char* password)
{
    if (lua_State* lua = GetLuaState()) {
        SetText(lua, "arg1", OrEmpty(channel));
        SetText(lua, "arg2", OrEmpty(password));
        SetText(lua, "arg3", OrEmpty(inviter));
    }
    SendWorldEvent("INVITE_TO_CHANNEL");
}

void CChatFrame::RebuildChannelTables()
{
    std::int32_t number = 1;
    for (Channel& channel : m_channels)
        channel.number = number++;
}

// Voice

void CChatFrame::JoinVoiceChannel(std::int32_t type, const char* name)
{
    m_voice.type = type;
    m_voice.name = OrEmpty(name);
    const Channel* channel = type == kPartyVoiceChannel ? nullptr : FindChannel(m_voice.name);
    m_voice.id = channel != nullptr ? channel->id : type;
    m_voice.members = channel != nullptr ? channel->members : std::vector<std::string>();
    VivoxClient::GetInstance().JoinChannel(type, m_voice.name);
    SendWorldEvent("VOICE_CHANNEL_UPDATE");
}

void CChatFrame::ClearVoiceChannel()
{
    const bool wasIn = m_voice.id != 0 || m_voice.type != 0;
    m_voice = Voice{};
    if (wasIn && VivoxClient::HasInstance())
        VivoxClient::GetInstance().LeaveChannel();
    SendWorldEvent("VOICE_CHANNEL_UPDATE");
}

// Whispers and talk windows

void CChatFrame::AddOfflineWhisper(const char* sender, const char* text)
{
    m_offlineWhispers.emplace_back(OrEmpty(sender), OrEmpty(text));
}

void CChatFrame::ReplayOfflineWhispers()
{
    // Taken out first: a handler of the event may queue another whisper.
    auto whispers = std::move(m_offlineWhispers);
    m_offlineWhispers.clear();
    for (const auto& [sender, text] : whispers)
        SendChatEvent("CHAT_MSG_WHISPER_OFFLINE", sender.c_str(), text.c_str(), -1);
}

std::int32_t CChatFrame::TalkWindowKind(std::int32_t talkKind)
{
    static constexpr std::int32_t kKinds[] = {1, 2, 5, 3, 4};
    return talkKind >= 0 && talkKind < 5 ? kKinds[talkKind] : 0;
}

void CChatFrame::AddTalkWindowLine(std::int32_t talkKind, std::int32_t channelId, const char* sender, const char* text,
                                   bool own)
{
    const std::int32_t kind = TalkWindowKind(talkKind);
    std::int32_t number = 0;
    // A channel's line goes to the window of the chat frame's number for the channel of that name, as the
    // channel's chat line does: nowhere while the player has not joined it.
    if (talkKind == 2) {
        if (const char* name = NetCli_ChannelChild::GetChannelName(channelId))
            number = GetChannelNumber(name);
    }
    for (const std::int32_t id : m_talk.AddLine(kind, number, OrEmpty(sender), OrEmpty(text), own))
        SendTalkWindowUpdate(id);
}

void CChatFrame::AddWhisperTalkLine(const char* name, const char* text, bool outgoing)
{
    const std::string self = g_pGameMain != nullptr ? g_pGameMain->GetPlayerName() : std::string();
    if (const std::int32_t id = m_talk.AddWhisperLine(OrEmpty(name), OrEmpty(text), outgoing, self); id != 0)
        SendTalkWindowUpdate(id);
}

void CChatFrame::SendTalkWindowUpdate(std::int32_t id)
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    ClearArguments(lua);
    SetNumber(lua, "arg1", id);
    SendWorldEvent("TALK_WINDOW_UPDATE");
    ClearArguments(lua);
}

// Lua

/// AskPlayerInfo(name): asks the named player for his class, level, guild and place; the answer is a chat line.
int CChatFrame::LuaAskPlayerInfo(lua_State* lua)
{
    NetCli_Channel::SL_AskPlayerInfo(luaL_checkstring(lua, 1));
    return 0;
}

/// ChannelInvite(name, channel[, password]): invites the named player into a channel.
int CChatFrame::LuaChannelInvite(lua_State* lua)
{
    const char* target = luaL_checkstring(lua, 1);
    const char* channel = luaL_checkstring(lua, 2);
    NetCli_Channel::SL_ChannelInvite(target, channel, luaL_optstring(lua, 3, ""));
    return 0;
}

int CChatFrame::LuaParseHyperlink(lua_State* lua)
{
    std::size_t length = 0;
    const char* link = luaL_checklstring(lua, 1, &length);
    std::string type;
    std::string data;
    std::string display;
    if (!ParseHyperlink(std::string_view(link, length), type, data, display))
        return 0;
    lua_pushlstring(lua, type.data(), type.size());
    lua_pushlstring(lua, data.data(), data.size());
    lua_pushlstring(lua, display.data(), display.size());
    return 3;
}

/// OpenTalkWindow(kind[, number or name]): the id of the talk window of that kind (1 yell, 2 zone, 3 party, 4 guild,
/// 5 a channel by its number, 0 a whisper partner by name), opened when it was not; nil when it cannot be.
int CChatFrame::LuaOpenTalkWindow(lua_State* lua)
{
    const std::int32_t kind = UiLuaCheckInteger(lua, 1, -1);
    CChatFrame* chat = GetInstance();
    std::int32_t id = 0;
    if (chat != nullptr) {
        if (kind == CTalkFrame::kWhisper) {
            id = chat->m_talk.Open(kind, 0, luaL_optstring(lua, 2, ""));
        } else {
            const std::int32_t number = UiLuaIntegerOr(lua, 2, 0);
            id = chat->m_talk.Open(kind, number > 0 ? number : 0, {});
        }
    }
    if (id == 0)
        lua_pushnil(lua);
    else
        lua_pushinteger(lua, id);
    return 1;
}

namespace {

const CTalkFrame::Window* TalkWindowArgument(lua_State* lua)
{
    const std::int32_t id = UiLuaCheckInteger(lua, 1);
    CChatFrame* chat = CChatFrame::GetInstance();
    if (chat == nullptr || id <= 0)
        return nullptr;
    return chat->GetTalkWindows().Find(id);
}

} // namespace

/// CloseTalkWindow(id): the window and its lines go.
int CChatFrame::LuaCloseTalkWindow(lua_State* lua)
{
    if (const CTalkFrame::Window* window = TalkWindowArgument(lua))
        GetInstance()->m_talk.Close(window->id);
    return 0;
}

/// GetTalkWindowLineCount(id): how many lines the window keeps, 0 for one that is not open.
int CChatFrame::LuaGetTalkWindowLineCount(lua_State* lua)
{
    const CTalkFrame::Window* window = TalkWindowArgument(lua);
    lua_pushinteger(lua, window != nullptr ? static_cast<lua_Integer>(window->lines.size()) : 0);
    return 1;
}

/// GetTalkWindowLine(id, index): sender, text and whether the player said it, of the line at 1 (the oldest) and up.
int CChatFrame::LuaGetTalkWindowLine(lua_State* lua)
{
    const CTalkFrame::Window* window = TalkWindowArgument(lua);
    const std::int32_t index = UiLuaCheckInteger(lua, 2);
    if (window == nullptr || index < 1 || static_cast<std::size_t>(index) > window->lines.size())
        return 0;
    const CTalkFrame::Line& line = window->lines[static_cast<std::size_t>(index - 1)];
    lua_pushlstring(lua, line.sender.data(), line.sender.size());
    lua_pushlstring(lua, line.text.data(), line.text.size());
    lua_pushboolean(lua, line.own ? 1 : 0);
    return 3;
}
