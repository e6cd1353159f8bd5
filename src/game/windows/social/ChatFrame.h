#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/windows/social/TalkFrame.h"
#include "util/Format.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The chat window: it raises every chat line as an interface event, numbers the chat channels that the player is in,
/// keeps their owners and members, the voice channel and the whispers that arrived while the interface could not show
/// them. The chat log itself is the interface's. One instance, reached through `GetInstance`. Main thread only.
class CChatFrame : public CInterfaceBase {
public:
    /// The voice channel of the player's party.
    static constexpr std::int32_t kPartyVoiceChannel = 2;

    /// A channel that the player joined.
    struct Channel {
        std::int32_t number = 0; ///< 1 and up, the smallest that was free when it was joined
        std::int32_t id = 0;     ///< the chat server's
        std::string name;
        std::string owner;
        std::vector<std::string> members;
    };

    explicit CChatFrame(InterfaceManager* manager);
    ~CChatFrame() override;

    /// Null while there is none.
    static CChatFrame* GetInstance();

    void RegisterFunctions() override;
    /// The private talk windows close with the world.
    void OnLeaveWorld() override;

    // ---- chat lines ----------------------------------------------------------------------------------------------
    /// Raises `event` with `arg1` the text (a leading "[$MUTE]" left out), `arg2` the sender as a player link, `arg4`
    /// the sender, `arg5` the class token for a class index of 0 or more, and `arg3` the channel's number for an event
    /// that begins with "CHAT_MSG_CHANNEL" (raised then as "CHAT_MSG_CHANNEL"). A sender that begins with the byte 1 is
    /// no player: it is shown as "[name]" without that byte. Afterwards `arg0` to `arg9` are nil again.
    void SendChatEvent(const char* event, const char* sender, const char* text, std::int32_t classIndex);
    /// SendChatEvent without a class.
    void SendChatText(const char* event, const char* text, const char* sender);
    /// "CHAT_MSG_SYSTEM" with no sender.
    void SendSystemMessage(const char* text);
    /// The format may come from data or a server: it goes through the checked formatter.
    template <class... Values>
    void SendChatFormat(const char* event, const char* sender, std::string_view format, const Values&... values)
    {
        const std::string text = FormatText(format, values...);
        SendChatEvent(event, sender, text.c_str(), -1);
    }

    // ---- channels ------------------------------------------------------------------------------------------------
    /// The number under which the chat windows show the channel, 0 when the player is not in it.
    std::int32_t GetChannelNumber(std::string_view name) const;
    /// Null when the player is not in it.
    const Channel* FindChannel(std::string_view name) const;
    const Channel* FindChannelById(std::int32_t id) const;
    const std::vector<Channel>& GetChannels() const { return m_channels; }
    /// `arg1` the channel's number, "CHAT_MSG_CHANNEL_CREATE".
    void OnChannelCreated(const char* name, std::int32_t id);
    /// Records the channel with its id and owner as the channel module knows them, then `arg1` its number, `arg2` its
    /// name and "CHAT_MSG_CHANNEL_JOIN".
    void OnChannelJoined(const char* name);
    /// Leaves the voice channel when it is this one and forgets the channel with its members. `flag` is not used.
    void RemoveChannel(const char* name, bool flag);
    /// Removes every channel as RemoveChannel does, frees the rooms, drops the queued offline whispers and closes the
    /// private talk windows: what the character that leaves was in and was sent.
    void ClearChannels();
    void SetChannelMembers(std::int32_t id, const std::vector<std::string>& names);
    void OnChannelMemberJoined(const char* name, std::int32_t id, const char* player);
    void OnChannelMemberLeft(const char* name, std::int32_t id, const char* player);
    void OnChannelOwnerChanged(const char* name, std::int32_t id, const char* owner);
    /// `arg1` the channel, `arg2` the password, `arg3` the inviter, "INVITE_TO_CHANNEL".
    void OnChannelInvite(const char* inviter, const char* channel, const char* password);
    /// Numbers the channels again from 1, in the order in which they were joined.
    void RebuildChannelTables();

    // ---- chat rooms ----------------------------------------------------------------------------------------------
    /// A chat room is a joined channel that has a password: it takes the first free room of ten when it is joined
    /// and frees it when it is left. Its owner and members are the channel's.
    static constexpr int kRoomCount = 10;
    static constexpr std::int32_t kDefaultRoomFontSize = 10;
    struct Room {
        std::string channel; ///< empty for a free room
        std::string password;
        std::int32_t fontSize = kDefaultRoomFontSize;
    };
    /// The people who may be invited into a room, as the invitation list shows them.
    enum class CandidateKind : std::int32_t { Friend = 1, Family = 2, GuildMember = 3, PartyMember = 4 };
    struct Candidate {
        CandidateKind kind = CandidateKind::Friend;
        std::int32_t DBID = 0;
        std::string name;
        bool toggled = false;
        bool online = false;
    };
    /// The automatic options of the invitation list, 1 to 6.
    enum RoomOption : int {
        kTickFriends = 1, ///< friends are ticked when the list is rebuilt
        kTickFamily = 2,  ///< so is the family
        kTickGuild = 3,   ///< and the guild's members
        kTickParty = 4,   ///< and the party's
        kListOffline = 5, ///< friends, family and guild members who are off line are listed too
        kKeepTicks = 6,   ///< a rebuild for the same room keeps the names that were ticked
    };
    static constexpr int kRoomOptionCount = 6;

    /// Room 0..9; null outside and for a free room.
    const Room* GetRoom(int room) const;
    /// The room of a channel, -1 for none.
    int FindRoom(std::string_view channel) const;
    /// Null for a free room or one outside.
    const Channel* GetRoomChannel(int room) const;
    void SetRoomFontSize(int room, std::int32_t size);
    /// Option 1..6.
    void SetRoomOption(int option, bool on);
    bool GetRoomOption(int option) const;
    /// Lists the friends, family, guild members and party members who are not in the room yet, nor the player, each
    /// name once; ticks them as the options say; raises "CRG_UPDATE_LIST". A free room empties the list; nothing for
    /// a room outside.
    void RebuildCandidates(int room);
    const std::vector<Candidate>& GetCandidates() const { return m_candidates; }
    /// Index 0 and up; nothing outside.
    void ToggleCandidate(int index);
    /// Invites each ticked candidate into the room the list was built for, then unticks them. The number sent.
    int InviteCandidates();
    /// Sends the channel's invitation with the room's password; false for a free room or no name.
    bool InviteToRoom(int room, const char* player);
    /// Registers the chat rooms' Lua functions (the teleport book does, at its registration).
    static void RegisterRoomFunctions(lua_State* lua);

    // ---- voice ---------------------------------------------------------------------------------------------------
    /// Type 2 is the party's channel. "VOICE_CHANNEL_UPDATE".
    void JoinVoiceChannel(std::int32_t type, const char* name);
    /// Back to no voice channel: id 0, no name; "VOICE_CHANNEL_UPDATE".
    void ClearVoiceChannel();
    std::int32_t GetVoiceChannelType() const { return m_voice.type; }
    std::int32_t GetVoiceChannelId() const { return m_voice.id; }
    const std::string& GetVoiceChannelName() const { return m_voice.name; }
    const std::vector<std::string>& GetVoiceMembers() const { return m_voice.members; }

    // ---- whispers and talk windows -------------------------------------------------------------------------------
    void AddOfflineWhisper(const char* sender, const char* text);
    /// Each queued whisper as "CHAT_MSG_WHISPER_OFFLINE", in the order of arrival; the queue is empty afterwards.
    void ReplayOfflineWhispers();
    std::size_t GetOfflineWhisperCount() const { return m_offlineWhispers.size(); }
    /// A yell (0), zone (1), channel (2), party (3) or guild (4) line for the private talk windows. Each window that
    /// takes it raises "TALK_WINDOW_UPDATE" with `arg1` its id.
    void AddTalkWindowLine(std::int32_t talkKind, std::int32_t channelId, const char* sender, const char* text,
                           bool own);
    /// The partner's talk window, when one is open, takes the whisper and raises "TALK_WINDOW_UPDATE".
    void AddWhisperTalkLine(const char* name, const char* text, bool outgoing);
    CTalkFrame& GetTalkWindows() { return m_talk; }
    const CTalkFrame& GetTalkWindows() const { return m_talk; }
    /// The kind of talk window that a talk kind goes to: 1, 2, 5, 3, 4 for 0 to 4, else 0.
    static std::int32_t TalkWindowKind(std::int32_t talkKind);

private:
    Channel* FindChannelMutable(std::string_view name);
    Channel* FindChannelByIdMutable(std::int32_t id);
    Channel& AddChannel(std::string_view name, std::int32_t id);
    /// A joined channel with a password takes the first free room.
    void TakeRoom(const Channel& channel);
    std::int32_t FreeChannelNumber() const;
    /// The members of the voice channel follow those of its chat channel.
    void RefreshVoiceMembers(const Channel& channel);

    static int LuaParseHyperlink(lua_State* lua);
    static int LuaAskPlayerInfo(lua_State* lua);
    static int LuaChannelInvite(lua_State* lua);
    static int LuaOpenTalkWindow(lua_State* lua);
    static int LuaCloseTalkWindow(lua_State* lua);
    static int LuaGetTalkWindowLineCount(lua_State* lua);
    static int LuaGetTalkWindowLine(lua_State* lua);
    /// The window's id as `arg1`, "TALK_WINDOW_UPDATE".
    void SendTalkWindowUpdate(std::int32_t id);

    struct Voice {
        std::int32_t type = 0;
        std::int32_t id = 0;
        std::string name;
        std::vector<std::string> members;
    };

    std::vector<Channel> m_channels;
    Voice m_voice;
    std::vector<std::pair<std::string, std::string>> m_offlineWhispers;
    std::array<Room, kRoomCount> m_rooms;
    std::vector<Candidate> m_candidates;
    int m_candidateRoom = -1; ///< the room the candidate list was built for
    std::array<bool, kRoomOptionCount> m_roomOptions{};
    CTalkFrame m_talk;
};
