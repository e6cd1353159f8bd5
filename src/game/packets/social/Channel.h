#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/social/ChannelPackets.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

/// One kind's entry of the client-to-client relay: its handler, empty for a kind nobody registered, and the sizes of
/// message it takes.
struct CliToCliHandlerEntry {
    std::function<void(const std::uint8_t* message, std::int32_t size)> handler;
    std::int32_t maxSize = 0xffff;
    std::int32_t minSize = 0;
};

/// The chat server's channels: which server it is, the player-made channels the player is in with their owners, the
/// zone channels, members that come and go, member lists, the owner's powers and the server time. Main thread only.
class NetCli_Channel : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();
    /// Forgets the channels that the player is in, with their owners and passwords, and the question about a player,
    /// and empties the chat windows' channels and rooms: nothing of them is the next character's. The zone channels
    /// are the realm's and stay.
    static void ClearChannelList();

    // Senders.
    static bool SL_CreateChannel(const char* name, const char* password);
    static bool SL_JoinChannel(const char* name, const char* password, std::uint8_t joinFlag);
    static bool SL_LeaveChannel(std::int32_t channelType, std::int32_t channelId);
    static bool SL_ChannelPlayerList(std::int32_t channelType, std::int32_t channelId);
    static bool SL_SetChannelJoinDisabled(std::int32_t channelType, std::int32_t channelId, std::uint8_t flag);
    static bool SL_KickChannelPlayer(std::int32_t channelType, std::int32_t channelId, const char* playerName);
    static bool SL_SetChannelManager(std::int32_t channelType, std::int32_t channelId, const char* playerName);
    static bool SL_ZoneChannelJoin(std::int32_t zoneId);

    // Queries.
    /// -1 when no joined channel has that name.
    static std::int32_t GetChannelID(std::string_view name);
    /// Null when no owner is known for the channel.
    static const char* GetChannelOwner(std::int32_t channelId);
    /// The password that the player created or joined the channel with, "" for none; kept until it is left.
    static const std::string& GetChannelPassword(std::string_view name);
    /// 0 when sent; -1 channel not joined or owner unknown; -2 the player is not its owner.
    static int KickChannelPlayer(std::string_view channel, const char* player);
    /// As KickChannelPlayer, and -3 when the named player is the player.
    static int SetChannelManager(std::string_view channel, const char* player);
    static const std::map<std::string, std::int32_t>& GetJoinedChannels();
    static const std::map<std::string, std::int32_t>& GetZoneChannels();

    // The client-to-client relay. Modules register their kinds at start-up; a kind keeps its first handler.
    /// False for a kind outside 0 to 802 or one that has a handler already.
    static bool RegCliToCliFunction(std::int32_t kind, std::function<void(const std::uint8_t*, std::int32_t)> handler,
                                    std::int32_t minSize, std::int32_t maxSize);
    static const std::vector<CliToCliHandlerEntry>& GetCliToCliRegistry();
    /// A message of at most 512 bytes to one player, through the chat server; false, sending nothing, when larger.
    static bool SL_CliToCliMessage(const char* targetName, const void* message, std::int32_t size);

    // Senders of the module's relay kinds; each result is the send's.
    static bool SL_CliToCliTest(const char* targetName, const char* text);
    /// To the party (group kind 3, the party's id).
    static bool SL_PartyMapPing(std::int32_t groupKind, std::int32_t groupId, const char* senderName,
                                std::int32_t worldMapId, float x, float z);
    /// Asks at most once in three seconds; a question in between sends nothing and is not recorded.
    static bool SL_AskPlayerInfo(const char* targetName);
    static bool SL_CliToCliText(const char* targetName, std::int32_t value, const char* text);
    static bool SL_PartyRaidTarget(std::int32_t groupKind, std::int32_t groupId, std::int32_t targetId,
                                   std::int32_t mark);
    static bool SL_ChannelInvite(const char* targetName, const char* channelName, const char* password);
    static bool SL_CliToCliCheckUniqueItem(const char* targetName, const char* askerName, std::int32_t requestValue,
                                           std::int32_t objectId);
    static bool SL_RideInvite(const char* targetName, const char* inviterName, std::int32_t value);
    static bool SL_RideInviteAnswer(const char* targetName, const char* answererName, std::int32_t answer);
    static bool SL_AskGuildLeaderChange(const char* targetName, const char* name);
    static bool SL_GuildLeaderChangeAnswer(const char* targetName, std::int32_t value, bool accepted);

    // The player whose information was asked for last.
    static void SetAskedPlayer(std::string_view name, std::int64_t timeMs);
    static const std::string& GetAskedPlayer();
    /// When the question was asked, in milliseconds of the system clock; -1 for none.
    static std::int64_t GetAskedTime();

    // What the child does with each packet.
    /// A relayed message, from packet 117 or from the players around: to the handler of its kind when its size is
    /// one that kind takes.
    virtual void OnCliToCliMessage(const std::uint8_t* message, std::int32_t size) = 0;
    virtual void RChat_ChatServerID(std::int32_t serverId) = 0;
    virtual void RChat_CreateChannelOK(std::string_view name, std::int32_t channelId) = 0;
    virtual void RChat_CreateChannelFailed(std::string_view name) = 0;
    virtual void RChat_JoinChannelOK(std::string_view name, std::int32_t channelId, std::int32_t value,
                                     std::string_view owner) = 0;
    virtual void RChat_JoinChannelFailed(std::string_view name) = 0;
    virtual void RChat_LeaveChannelOK(std::int32_t channelId) = 0;
    virtual void RChat_LeaveChannelFailed(std::int32_t channelId) = 0;
    virtual void RChat_ChannelPlayerList(std::int32_t channelId, const std::vector<std::string>& names) = 0;
    virtual void RChat_ChannelJoinDisabled(std::int32_t value, bool isPublic) = 0;
    virtual void RChat_ChannelInfo(std::int32_t channelId, std::int32_t kind, std::string_view name) = 0;
    virtual void RChat_ServerTime(std::int32_t serverTime, std::int32_t value) = 0;
    virtual void RChat_PlayerNotFound(std::string_view name) = 0;

    // Members and owners, announced alike for others and for the player.
    void RChat_AddUserNotify(std::int32_t type, std::int32_t channelId, std::string_view player);
    void RChat_DelUserNotify(std::int32_t type, std::int32_t channelId, std::string_view player);
    void RChat_ChannelOwner(std::int32_t type, std::int32_t channelId, std::int32_t value, std::string_view owner);
};

/// Registers the chat channel module's own relay kinds with their sizes; part of the module's start-up.
void RegisterChannelRelayKinds();

class NetCli_ChannelChild final : public NetCli_Channel, public PacketModuleChild<NetCli_ChannelChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Release;

    /// Also empties the module's lists.
    static bool Init();

    /// The name of the joined channel of that id, null when none.
    static const char* GetChannelName(std::int32_t channelId);
    /// Forgets a joined channel.
    static void LeaveChannelLocal(std::int32_t channelId);

    void OnCliToCliMessage(const std::uint8_t* message, std::int32_t size) override;
    void RChat_ChatServerID(std::int32_t serverId) override;

    // The module's relay kinds, as the dispatcher hands them over with their sizes checked.
    void R_CliToCliTest(const CliToCli_Test& message);
    void R_AskPlayerModel(const CliToCli_Ask& message);
    void R_PlayerModel(const CliToCli_PlayerModel& message);
    void R_PartyMapPing(const CliToCli_MapPing& message);
    void R_AskSocialInfo(const CliToCli_Ask& message);
    void R_SocialInfo(const CliToCli_SocialInfo& message);
    void R_RelationRequest(const CliToCli_RelationRequest& message);
    void R_RelationAnswer(const CliToCli_RelationAnswer& message);
    void R_AskPlayerInfo(const CliToCli_Ask& message);
    void R_PlayerInfo(const CliToCli_PlayerInfo& message);
    void R_CliToCliText(const CliToCli_Text& message);
    void R_CheckUniqueItem(const CliToCli_CheckUniqueItem& message);
    void R_AskGuildLeaderChange(const CliToCli_Ask& message);
    void R_GuildLeaderChangeAnswer(const CliToCli_GuildLeaderAnswer& message);
    void R_CheckUniqueItemResult(const CliToCli_UniqueItemResult& message);
    void R_PartyRaidTarget(const CliToCli_RaidTarget& message);
    void R_AskPosition(const CliToCli_Ask& message);
    void R_Position(const CliToCli_Position& message);
    void R_RideInvite(const CliToCli_RideInvite& message);
    void R_RideInviteAnswer(const CliToCli_RideInviteAnswer& message);
    void R_ChannelInvite(const CliToCli_ChannelInvite& message);

    // Senders that the social window calls.
    bool SL_AskPlayerModel(const char* targetName);
    bool SL_AskSocialInfo(const char* targetName);
    bool SL_RelationRequest(std::int32_t relation, const char* requesterName, const char* targetName);
    bool SL_RelationAnswer(std::int32_t relation, const char* requesterName, bool answer);

    /// The line that answers a question about a player, from the string table's formats; empty when the class is 0
    /// or less.
    static std::string FormatPlayerInfoLine(const CliToCli_PlayerInfo& info);
    /// Whether a system text from another player has one of the two shapes that the party module sends: "[KEY]" or
    /// "[KEY][$SETVAR1=name]", with KEY a string of the table that starts "SYS_" and a name without brackets.
    static bool IsRelayedSystemText(std::string_view text);
    void RChat_CreateChannelOK(std::string_view name, std::int32_t channelId) override;
    void RChat_CreateChannelFailed(std::string_view name) override;
    void RChat_JoinChannelOK(std::string_view name, std::int32_t channelId, std::int32_t value,
                             std::string_view owner) override;
    void RChat_JoinChannelFailed(std::string_view name) override;
    void RChat_LeaveChannelOK(std::int32_t channelId) override;
    void RChat_LeaveChannelFailed(std::int32_t channelId) override;
    void RChat_ChannelPlayerList(std::int32_t channelId, const std::vector<std::string>& names) override;
    void RChat_ChannelJoinDisabled(std::int32_t value, bool isPublic) override;
    void RChat_ChannelInfo(std::int32_t channelId, std::int32_t kind, std::string_view name) override;
    void RChat_ServerTime(std::int32_t serverTime, std::int32_t value) override;
    void RChat_PlayerNotFound(std::string_view name) override;
};
