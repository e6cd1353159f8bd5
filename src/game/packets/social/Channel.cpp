#include "game/packets/social/Channel.h"

#include "game/packets/PacketDebug.h"
#include "game/shell/GameMain.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "platform/text/Unicode.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int64_t kMaxMembers = 100000;
constexpr std::size_t kOwnerLineLimit = 511;

struct ChannelState {
    std::map<std::string, std::int32_t> joined; ///< by name
    std::map<std::string, std::int32_t> zone;   ///< by name
    std::map<std::int32_t, std::string> owners; ///< by channel id
    /// The password that the player gave when creating or joining, by channel name, until the channel is left.
    std::map<std::string, std::string, std::less<>> passwords;
    std::string askedPlayer = "-1";
    std::int64_t askedAt = -1;
};

ChannelState& State()
{
    static ChannelState state;
    return state;
}

/// Indexed by kind; it grows by registration only and lasts until the module is released at exit.
std::vector<CliToCliHandlerEntry>& CliToCliRegistry()
{
    static std::vector<CliToCliHandlerEntry> registry;
    return registry;
}

NetCli_ChannelChild* Child()
{
    return NetCli_ChannelChild::GetInstance();
}

std::string PlayerName()
{
    return g_pGameMain ? g_pGameMain->GetPlayerName() : std::string();
}

const std::string* JoinedName(std::int32_t channelId)
{
    for (const auto& [name, id] : State().joined)
        if (id == channelId)
            return &name;
    return nullptr;
}

void ChannelChatEvent(const std::string& channel, const std::string& text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatEvent(("CHAT_MSG_CHANNEL" + channel).c_str(), "", text.c_str(), -1);
}

/// Shows the failure text on the system channel and drops the channel from the chat windows.
void ReportChannelFailure(const char* key, const char* line, std::string_view name)
{
    const std::string format = GameData().GetString(key);
    CChatFrame* chat = CChatFrame::GetInstance();
    if (!format.empty() && chat != nullptr)
        chat->SendChatFormat("CHAT_MSG_SYSTEM", "", format, name);
    PacketDebugLine(0, line, name);
    if (const auto found = State().passwords.find(name); found != State().passwords.end())
        State().passwords.erase(found);
    if (chat != nullptr)
        chat->RemoveChannel(std::string(name).c_str(), true);
}

/// What the server is told, as the fields carry it: the chat rooms hand the password on in their invitations.
void RememberPassword(const char (&name)[64], const char (&password)[64])
{
    const auto text = [](const char(&field)[64]) { return std::string(field, ::strnlen(field, sizeof field)); };
    State().passwords[text(name)] = text(password);
}

} // namespace

// ---- start-up and release

bool NetCli_ChannelChild::Init()
{
    if (GetInstance())
        return false;
    State() = ChannelState();
    return PacketModuleChild::Init();
}

bool NetCli_Channel::_Init()
{
    RegisterPacket<PG_Channel_LtoC_CreateChannelResult>([](int, const auto& packet) {
        if (NetCli_ChannelChild* child = Child()) {
            if (packet.result == 1)
                child->RChat_CreateChannelOK(packet.name, packet.channelId);
            else
                child->RChat_CreateChannelFailed(packet.name);
        }
    });
    RegisterRawPacket(PG_Channel_LtoC_JoinChannelResult::kPGId, [](int, ByteView bytes) {
        const auto packet = ReadPacket<PG_Channel_LtoC_JoinChannelResult>(bytes);
        NetCli_ChannelChild* child = Child();
        if (!packet || !child)
            return;
        if (packet->result == 1)
            child->RChat_JoinChannelOK(packet->name, packet->channelId, packet->value,
                                       TailText(bytes, sizeof(*packet)));
        else
            child->RChat_JoinChannelFailed(packet->name);
    });
    RegisterPacket<PG_Channel_LtoC_LeaveChannelResult>([](int, const auto& packet) {
        if (NetCli_ChannelChild* child = Child()) {
            if (packet.result == 1)
                child->RChat_LeaveChannelOK(packet.channelId);
            else
                child->RChat_LeaveChannelFailed(packet.channelId);
        }
    });
    RegisterPacket<PG_Channel_LtoC_ChatServerID>([](int serverId, const auto&) {
        if (NetCli_ChannelChild* child = Child())
            child->RChat_ChatServerID(serverId);
    });
    RegisterRawPacket(kCliToCliRelayPGId, [](int, ByteView bytes) {
        // The size comes from the sender: the message must lie whole inside the packet and hold at least its kind.
        if (bytes.size() < kCliToCliRelayHeaderSize) {
            ReportDroppedPacket(bytes, "shorter than its record");
            return;
        }
        std::int16_t size = 0;
        std::memcpy(&size, bytes.data() + 4, sizeof(size));
        if (size < 4 || kCliToCliRelayHeaderSize + static_cast<std::size_t>(size) > bytes.size()) {
            ReportDroppedPacket(bytes, "its message does not fit");
            return;
        }
        // The message starts at an odd place; the handlers read an aligned copy.
        std::vector<std::uint8_t> message(bytes.begin() + kCliToCliRelayHeaderSize,
                                          bytes.begin() + kCliToCliRelayHeaderSize + size);
        if (NetCli_ChannelChild* child = Child())
            child->OnCliToCliMessage(message.data(), size);
    });
    RegisterRawPacket(PG_Channel_LtoC_ChannelPlayerList::kPGId, [](int, ByteView bytes) {
        const auto packet = ReadPacket<PG_Channel_LtoC_ChannelPlayerList>(bytes);
        if (!packet)
            return;
        struct Name {
            char text[64];
        };
        const auto names = ReadPacketTail<Name>(bytes, sizeof(*packet), packet->nameCount, kMaxMembers);
        if (!names)
            return;
        std::vector<std::string> members;
        for (const Name& name : *names)
            members.emplace_back(name.text, std::find(name.text, name.text + sizeof(name.text), '\0'));
        if (NetCli_ChannelChild* child = Child())
            child->RChat_ChannelPlayerList(packet->channelId, members);
    });
    RegisterRawPacket(PG_Channel_LtoC_ChannelJoinDisabled::kPGId, [](int, ByteView bytes) {
        if (bytes.size() < kChannelJoinDisabledMinSize) {
            ReportDroppedPacket(bytes, "shorter than its record");
            return;
        }
        PG_Channel_LtoC_ChannelJoinDisabled packet{};
        std::memcpy(&packet, bytes.data(), std::min(bytes.size(), sizeof(packet)));
        if (NetCli_ChannelChild* child = Child())
            child->RChat_ChannelJoinDisabled(packet.value, packet.publicFlag != 0);
    });
    RegisterRawPacket(PG_Channel_LtoC_ChannelInfo::kPGId, [](int, ByteView bytes) {
        if (const auto packet = ReadPacket<PG_Channel_LtoC_ChannelInfo>(bytes))
            if (NetCli_ChannelChild* child = Child())
                child->RChat_ChannelInfo(packet->channelId, packet->kind, TailText(bytes, sizeof(*packet)));
    });
    RegisterPacket<PG_Channel_LtoC_ServerTime>([](int, const auto& packet) {
        if (NetCli_ChannelChild* child = Child())
            child->RChat_ServerTime(packet.serverTime, packet.value);
    });
    RegisterRawPacket(PG_Channel_LtoC_AddUserNotify::kPGId, [](int, ByteView bytes) {
        if (const auto packet = ReadPacket<PG_Channel_LtoC_AddUserNotify>(bytes))
            if (NetCli_ChannelChild* child = Child())
                child->RChat_AddUserNotify(packet->channelType, packet->channelId, TailText(bytes, sizeof(*packet)));
    });
    RegisterRawPacket(PG_Channel_LtoC_DelUserNotify::kPGId, [](int, ByteView bytes) {
        if (const auto packet = ReadPacket<PG_Channel_LtoC_DelUserNotify>(bytes))
            if (NetCli_ChannelChild* child = Child())
                child->RChat_DelUserNotify(packet->channelType, packet->channelId, TailText(bytes, sizeof(*packet)));
    });
    RegisterRawPacket(PG_Channel_LtoC_Ignored135::kPGId, [](int, ByteView) {});
    RegisterPacket<PG_Channel_LtoC_ChannelOwner>([](int, const auto& packet) {
        if (NetCli_ChannelChild* child = Child())
            child->RChat_ChannelOwner(packet.channelType, packet.channelId, packet.value, packet.ownerName);
    });
    RegisterRawPacket(PG_Channel_LtoC_PlayerNotFound::kPGId, [](int, ByteView bytes) {
        if (ReadPacket<PG_Channel_LtoC_PlayerNotFound>(bytes))
            if (NetCli_ChannelChild* child = Child())
                child->RChat_PlayerNotFound(TailText(bytes, sizeof(PG_Channel_LtoC_PlayerNotFound)));
    });
    RegisterChannelRelayKinds();
    return true;
}

bool NetCli_Channel::_Release()
{
    const bool released = NetCli_ChannelChild::Release();
    ChannelState& state = State();
    state.joined.clear();
    state.zone.clear();
    state.owners.clear();
    state.passwords.clear();
    CliToCliRegistry().clear();
    return released;
}

void NetCli_Channel::ClearChannelList()
{
    ChannelState& state = State();
    state.joined.clear();
    state.owners.clear();
    state.passwords.clear();
    state.askedPlayer = "-1";
    state.askedAt = -1;
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->ClearChannels();
}

// ---- the client-to-client relay

bool NetCli_Channel::RegCliToCliFunction(std::int32_t kind,
                                         std::function<void(const std::uint8_t*, std::int32_t)> handler,
                                         std::int32_t minSize, std::int32_t maxSize)
{
    if (kind < 0 || kind >= kCliToCliKindLimit)
        return false;
    std::vector<CliToCliHandlerEntry>& registry = CliToCliRegistry();
    if (static_cast<std::size_t>(kind) >= registry.size())
        registry.resize(static_cast<std::size_t>(kind) + 1);
    CliToCliHandlerEntry& entry = registry[static_cast<std::size_t>(kind)];
    if (entry.handler)
        return false;
    entry.handler = std::move(handler);
    entry.maxSize = maxSize;
    entry.minSize = minSize;
    return true;
}

const std::vector<CliToCliHandlerEntry>& NetCli_Channel::GetCliToCliRegistry()
{
    return CliToCliRegistry();
}

void NetCli_ChannelChild::OnCliToCliMessage(const std::uint8_t* message, std::int32_t size)
{
    if (message == nullptr || size < static_cast<std::int32_t>(sizeof(std::int32_t)))
        return;
    std::int32_t kind = 0;
    std::memcpy(&kind, message, sizeof(kind));
    const std::vector<CliToCliHandlerEntry>& registry = CliToCliRegistry();
    if (kind < 0 || static_cast<std::size_t>(kind) >= registry.size())
        return;
    const CliToCliHandlerEntry& entry = registry[static_cast<std::size_t>(kind)];
    if (!entry.handler || size < entry.minSize || size > entry.maxSize)
        return;
    entry.handler(message, size);
}

bool NetCli_Channel::SL_CliToCliMessage(const char* targetName, const void* message, std::int32_t size)
{
    if (message == nullptr || size < 0 || static_cast<std::size_t>(size) > kCliToCliPayloadSize)
        return false;
    auto packet = NewPacket<PG_Channel_CtoL_CliToCliMessage>();
    CopyNameField64(packet.targetName, targetName);
    packet.messageSize = static_cast<std::uint16_t>(size);
    std::memcpy(packet.message, message, static_cast<std::size_t>(size));
    // The send's own result: a relay that could not go out is not reported as sent.
    return SendPacket(packet, PacketTarget::Chat);
}

// ---- senders

bool NetCli_Channel::SL_CreateChannel(const char* name, const char* password)
{
    auto packet = NewPacket<PG_Channel_CtoL_CreateChannel>();
    CopyNameField64(packet.name, name);
    CopyNameField64(packet.password, password);
    RememberPassword(packet.name, packet.password);
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Channel::SL_JoinChannel(const char* name, const char* password, std::uint8_t joinFlag)
{
    auto packet = NewPacket<PG_Channel_CtoL_JoinChannel>();
    CopyNameField64(packet.name, name);
    CopyNameField64(packet.password, password);
    RememberPassword(packet.name, packet.password);
    packet.joinFlag = joinFlag;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Channel::SL_LeaveChannel(std::int32_t channelType, std::int32_t channelId)
{
    auto packet = NewPacket<PG_Channel_CtoL_LeaveChannel>();
    packet.channelId = channelId;
    packet.channelType = channelType;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Channel::SL_ChannelPlayerList(std::int32_t channelType, std::int32_t channelId)
{
    auto packet = NewPacket<PG_Channel_CtoL_ChannelPlayerList>();
    packet.channelType = channelType;
    packet.channelId = channelId;
    return SendPacket(packet, PacketTarget::Chat);
}

bool NetCli_Channel::SL_SetChannelJoinDisabled(std::int32_t channelType, std::int32_t channelId, std::uint8_t flag)
{
    auto packet = NewPacket<PG_Channel_CtoL_SetChannelJoinDisabled>();
    packet.channelType = channelType;
    packet.channelId = channelId;
    packet.flag = flag;
    return SendPacket(packet, PacketTarget::Chat);
}

bool NetCli_Channel::SL_KickChannelPlayer(std::int32_t channelType, std::int32_t channelId, const char* playerName)
{
    auto packet = NewPacket<PG_Channel_CtoL_KickChannelPlayer>();
    packet.channelType = channelType;
    packet.channelId = channelId;
    CopyNameField64(packet.playerName, playerName);
    return SendPacket(packet, PacketTarget::Chat);
}

bool NetCli_Channel::SL_SetChannelManager(std::int32_t channelType, std::int32_t channelId, const char* playerName)
{
    auto packet = NewPacket<PG_Channel_CtoL_SetChannelManager>();
    packet.channelType = channelType;
    packet.channelId = channelId;
    CopyNameField64(packet.playerName, playerName);
    return SendPacket(packet, PacketTarget::Chat);
}

bool NetCli_Channel::SL_ZoneChannelJoin(std::int32_t zoneId)
{
    auto packet = NewPacket<PG_Channel_CtoL_ZoneChannelJoin>();
    packet.value = zoneId;
    return SendPacket(packet, PacketTarget::Chat);
}

// ---- queries

const char* NetCli_ChannelChild::GetChannelName(std::int32_t channelId)
{
    const std::string* name = JoinedName(channelId);
    return name ? name->c_str() : nullptr;
}

std::int32_t NetCli_Channel::GetChannelID(std::string_view name)
{
    const auto& joined = State().joined;
    const auto found = joined.find(std::string(name));
    return found != joined.end() ? found->second : -1;
}

const char* NetCli_Channel::GetChannelOwner(std::int32_t channelId)
{
    const auto& owners = State().owners;
    const auto found = owners.find(channelId);
    return found != owners.end() ? found->second.c_str() : nullptr;
}

const std::string& NetCli_Channel::GetChannelPassword(std::string_view name)
{
    static const std::string none;
    const auto& passwords = State().passwords;
    const auto found = passwords.find(name);
    return found != passwords.end() ? found->second : none;
}

int NetCli_Channel::KickChannelPlayer(std::string_view channel, const char* player)
{
    const std::int32_t id = GetChannelID(channel);
    const char* owner = id == -1 ? nullptr : GetChannelOwner(id);
    if (!owner)
        return -1;
    if (owner != PlayerName())
        return -2;
    SL_KickChannelPlayer(kPlayerChannelType, id, player);
    return 0;
}

int NetCli_Channel::SetChannelManager(std::string_view channel, const char* player)
{
    const std::int32_t id = GetChannelID(channel);
    const char* owner = id == -1 ? nullptr : GetChannelOwner(id);
    if (!owner)
        return -1;
    if (owner != PlayerName())
        return -2;
    if (player && PlayerName() == player)
        return -3;
    SL_SetChannelManager(kPlayerChannelType, id, player);
    return 0;
}

const std::map<std::string, std::int32_t>& NetCli_Channel::GetJoinedChannels()
{
    return State().joined;
}

const std::map<std::string, std::int32_t>& NetCli_Channel::GetZoneChannels()
{
    return State().zone;
}

void NetCli_Channel::SetAskedPlayer(std::string_view name, std::int64_t timeMs)
{
    State().askedPlayer = name;
    State().askedAt = timeMs;
}

const std::string& NetCli_Channel::GetAskedPlayer()
{
    return State().askedPlayer;
}

std::int64_t NetCli_Channel::GetAskedTime()
{
    return State().askedAt;
}

void NetCli_ChannelChild::LeaveChannelLocal(std::int32_t channelId)
{
    const std::string* name = JoinedName(channelId);
    if (!name) {
        PacketDebugLine(0, "[ERROR!!]Leave Channel %d, Not Exist", channelId);
        return;
    }
    const std::string channel = *name;
    PacketDebugLine(0, "Leave Channel %d.%s", channelId, channel);
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->RemoveChannel(channel.c_str(), true);
    State().joined.erase(channel);
    State().owners.erase(channelId);
    State().passwords.erase(channel);
}

// ---- members and owners

void NetCli_Channel::RChat_AddUserNotify(std::int32_t type, std::int32_t channelId, std::string_view player)
{
    PacketDebugLine(0, "RChat_AddUserNotify Type=%d ChannelID=%d Name=%s", type, channelId, player);
    const std::string* channel = JoinedName(channelId);
    if (type != kPlayerChannelType || !channel)
        return;
    ChannelChatEvent(*channel, FormatText("%s %s", player, GameData().GetString("SYS_JOIN_CHANNEL")));
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->OnChannelMemberJoined(channel->c_str(), channelId, std::string(player).c_str());
}

void NetCli_Channel::RChat_DelUserNotify(std::int32_t type, std::int32_t channelId, std::string_view player)
{
    PacketDebugLine(0, "RChat_DelUserNotify Type=%d ChannelID=%d Name=%s", type, channelId, player);
    const std::string* channel = JoinedName(channelId);
    if (type != kPlayerChannelType || !channel)
        return;
    ChannelChatEvent(*channel, FormatText("%s %s", player, GameData().GetString("SYS_LEAVE_CHANNEL")));
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->OnChannelMemberLeft(channel->c_str(), channelId, std::string(player).c_str());
}

void NetCli_Channel::RChat_ChannelOwner(std::int32_t type, std::int32_t channelId, std::int32_t value,
                                        std::string_view owner)
{
    (void)value;
    PacketDebugLine(0, "RChat_ChannelOwner Type=%d ChannelID=%d OwnerName=%s", type, channelId, owner);
    if (type != kPlayerChannelType)
        return;
    if (const std::string* channel = JoinedName(channelId)) {
        // The leader line's format is the string table's: the checked formatter fills it.
        const std::string line(
            platform::Utf8Prefix(FormatText(GameData().GetString("SYS_CHANNEL_LEADER"), owner), kOwnerLineLimit));
        ChannelChatEvent(*channel, line);
        if (CChatFrame* chat = CChatFrame::GetInstance())
            chat->OnChannelOwnerChanged(channel->c_str(), channelId, std::string(owner).c_str());
    }
    State().owners[channelId] = owner;
}

// ---- the child

void NetCli_ChannelChild::RChat_ChatServerID(std::int32_t serverId)
{
    SetChatServerId(serverId);
}

void NetCli_ChannelChild::RChat_CreateChannelOK(std::string_view name, std::int32_t channelId)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->OnChannelCreated(std::string(name).c_str(), channelId);
    PacketDebugLine(0, "Create Channel %s(%d)", name, channelId);
}

void NetCli_ChannelChild::RChat_CreateChannelFailed(std::string_view name)
{
    ReportChannelFailure("SYS_CREATE_CHANNEL_FAILED", "Create Channel Failed!! %s", name);
}

void NetCli_ChannelChild::RChat_JoinChannelOK(std::string_view name, std::int32_t channelId, std::int32_t value,
                                              std::string_view owner)
{
    PacketDebugLine(0, "Join Channel %s(%d)", name, channelId);
    State().joined[std::string(name)] = channelId;
    State().owners[channelId] = owner;
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->OnChannelJoined(std::string(name).c_str());
    RChat_AddUserNotify(kPlayerChannelType, channelId, PlayerName());
    RChat_ChannelOwner(kPlayerChannelType, channelId, value, owner);
}

void NetCli_ChannelChild::RChat_JoinChannelFailed(std::string_view name)
{
    ReportChannelFailure("SYS_JOIN_CHANNEL_FAILED", "Join Channel Failed!! %s", name);
}

void NetCli_ChannelChild::RChat_LeaveChannelOK(std::int32_t channelId)
{
    RChat_DelUserNotify(kPlayerChannelType, channelId, PlayerName());
    LeaveChannelLocal(channelId);
}

void NetCli_ChannelChild::RChat_LeaveChannelFailed(std::int32_t channelId)
{
    PacketDebugLine(0, "Leave %d Failed", channelId);
}

void NetCli_ChannelChild::RChat_ChannelPlayerList(std::int32_t channelId, const std::vector<std::string>& names)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SetChannelMembers(channelId, names);
}

void NetCli_ChannelChild::RChat_ChannelJoinDisabled(std::int32_t value, bool isPublic)
{
    const std::string line = FormatText(isPublic ? "Public'sChannel %d" : "Private's Channel %d", value);
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendSystemMessage(line.c_str());
}

void NetCli_ChannelChild::RChat_ChannelInfo(std::int32_t channelId, std::int32_t kind, std::string_view name)
{
    if (kind == kZoneChannel)
        State().zone.emplace(std::string(name), channelId);
}

void NetCli_ChannelChild::RChat_ServerTime(std::int32_t serverTime, std::int32_t value)
{
    if (g_pGameMain)
        g_pGameMain->SetServerTime(serverTime, value);
}

void NetCli_ChannelChild::RChat_PlayerNotFound(std::string_view name)
{
    if (name != State().askedPlayer)
        return;
    if (g_pGameMain)
        g_pGameMain->SendChatSystemMessage(GameData().GetString("SYS_ASK_PLAYER_INFO_NOT_FIND"));
    SetAskedPlayer("-1", -1);
}
