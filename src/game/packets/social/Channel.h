#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/social/ChannelPackets.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

/// The chat server's channels: which server it is, the player-made channels the player is in with their owners, the
/// zone channels, members that come and go, member lists, the owner's powers and the server time. Main thread only.
class NetCli_Channel : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();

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
    /// 0 when sent; -1 channel not joined or owner unknown; -2 the player is not its owner.
    static int KickChannelPlayer(std::string_view channel, const char* player);
    /// As KickChannelPlayer, and -3 when the named player is the player.
    static int SetChannelManager(std::string_view channel, const char* player);
    static const std::map<std::string, std::int32_t>& GetJoinedChannels();
    static const std::map<std::string, std::int32_t>& GetZoneChannels();

    // The player whose information was asked for last.
    static void SetAskedPlayer(std::string_view name, std::int64_t timeMs);
    static const std::string& GetAskedPlayer();

    // What the child does with each packet.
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

    void RChat_ChatServerID(std::int32_t serverId) override;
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
