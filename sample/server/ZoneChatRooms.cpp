#include "sample/server/ZoneChatRooms.h"
#include "game/packets/social/ChannelPackets.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace sample {
namespace {

using namespace wire;

/// Alda's room by the lake, which "!room" has her invite the player into.
constexpr std::int32_t kLakesideId = 50;
constexpr const char* kLakesideName = "Lakeside";
constexpr const char* kLakesidePassword = "fish";
constexpr const char* kAldaName = "Alda";
/// The rooms that players make are numbered from here on.
constexpr std::int32_t kFirstRoomId = 100;
/// A room's name and password fit the channel's 64-byte fields; the sample keeps names short.
constexpr std::size_t kMostNameLength = 24;

template <std::size_t N>
void WriteName(char (&field)[N], std::string_view name)
{
    std::memset(field, 0, N);
    std::copy_n(name.begin(), std::min(name.size(), N - 1), field);
}

bool IsMember(const ZoneChatRoom& room, std::string_view name)
{
    return std::ranges::find(room.members, name) != room.members.end();
}

/// The packet with a zero-terminated text after it.
ByteBuffer WithText(ByteBuffer packet, std::string_view text)
{
    const std::size_t at = packet.size();
    packet.resize(at + text.size() + 1, 0);
    std::ranges::copy(text, packet.begin() + static_cast<std::ptrdiff_t>(at));
    return packet;
}

/// A channel notice followed by a zero-terminated name: 133 someone came, 134 someone went.
template <class Notice>
ByteBuffer MemberNotice(std::int32_t id, std::string_view name)
{
    auto notice = NewRecord<Notice>();
    notice.channelType = kPlayerChannelType;
    notice.channelId = id;
    return WithText(RecordBytes(notice), name);
}

ByteBuffer OwnerNotice(const ZoneChatRoom& room)
{
    auto owner = NewRecord<PG_Channel_LtoC_ChannelOwner>();
    owner.channelType = kPlayerChannelType;
    owner.channelId = room.id;
    WriteName(owner.ownerName, room.owner);
    return RecordBytes(owner);
}

/// The player has joined: the room's record with its owner after it.
ByteBuffer Joined(const ZoneChatRoom& room)
{
    auto joined = NewRecord<PG_Channel_LtoC_JoinChannelResult>();
    joined.result = 1;
    joined.channelId = room.id;
    WriteName(joined.name, room.name);
    return WithText(RecordBytes(joined), room.owner);
}

ByteBuffer JoinRefused(std::string_view name)
{
    auto refused = NewRecord<PG_Channel_LtoC_JoinChannelResult>();
    WriteName(refused.name, name);
    return WithText(RecordBytes(refused), {});
}

/// The chat rooms: "Lakeside" of Alda and Tam, behind the password "fish", and the rooms that the player makes. The
/// player makes a room with a name and a password and is its owner; joins one with the right password unless its
/// owner locked it; leaves it, the next member taking it over when the owner goes and the room going with its last
/// member; asks who is in it; and, as owner, locks it. "!room" has Alda invite the player into hers, and an invitation
/// that the player sends her into another room she takes. The other real player shares the rooms and hears who comes
/// and goes in the ones it is in.
class ChatRoomsFeature final : public ZoneFeature {
public:
    explicit ChatRoomsFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Channel_CtoL_CreateChannel::kPGId,
                  [this](const GamePacket& request) { return OnCreate(request.bytes); });
        m_zone.On(PG_Channel_CtoL_JoinChannel::kPGId,
                  [this](const GamePacket& request) { return OnJoin(request.bytes); });
        m_zone.On(PG_Channel_CtoL_LeaveChannel::kPGId, [this](const GamePacket& request) {
            return OnLeave(RecordOf<PG_Channel_CtoL_LeaveChannel>(request.bytes).channelId);
        });
        m_zone.On(PG_Channel_CtoL_ChannelPlayerList::kPGId, [this](const GamePacket& request) {
            return OnMembers(RecordOf<PG_Channel_CtoL_ChannelPlayerList>(request.bytes).channelId);
        });
        m_zone.On(PG_Channel_CtoL_SetChannelJoinDisabled::kPGId, [this](const GamePacket& request) {
            return OnLock(RecordOf<PG_Channel_CtoL_SetChannelJoinDisabled>(request.bytes));
        });
        m_zone.On(PG_Channel_CtoL_SetChannelManager::kPGId, [this](const GamePacket& request) {
            return OnHandOver(RecordOf<PG_Channel_CtoL_SetChannelManager>(request.bytes));
        });
        m_zone.OnWord("!room", [this](std::string_view) {
            if (Active())
                m_zone.Defer([this] { m_zone.SendChat(AldaInvites()); });
            return std::vector<ByteBuffer>{};
        });
    }

    void OnEntering() override
    {
        ZoneState& state = m_zone.State();
        state.chatRooms.clear();
        // The other player's zone keeps the rooms that are made; a player coming in finds them there.
        if (ZoneScript* peer = m_zone.Peer(); peer && !peer->State().chatRooms.empty()) {
            state.chatRooms = peer->State().chatRooms;
            return;
        }
        ZoneChatRoom lakeside;
        lakeside.id = kLakesideId;
        lakeside.name = kLakesideName;
        lakeside.password = kLakesidePassword;
        lakeside.owner = kAldaName;
        lakeside.members = {kAldaName, "Tam"};
        state.chatRooms.push_back(std::move(lakeside));
    }

    void OnLeft() override
    {
        // The player's rooms go on without it.
        const std::string name = m_zone.State().player.name;
        for (const ZoneChatRoom& room : std::vector<ZoneChatRoom>(m_zone.State().chatRooms))
            if (IsMember(room, name))
                Leave(room.id, name);
    }

private:
    bool Active() const
    {
        const ZoneState& state = m_zone.State();
        return state.options.social && state.inWorld;
    }

    ZoneChatRoom* Find(std::int32_t id)
    {
        auto& rooms = m_zone.State().chatRooms;
        const auto found = std::ranges::find(rooms, id, &ZoneChatRoom::id);
        return found != rooms.end() ? &*found : nullptr;
    }

    /// The room of that id as both zones keep it, changed alike; and what the other real player hears of it.
    void Change(std::int32_t id, const std::function<void(ZoneChatRoom&)>& change)
    {
        for (ZoneScript* zone : {&m_zone, m_zone.Peer()}) {
            if (!zone)
                continue;
            auto& rooms = zone->State().chatRooms;
            if (const auto found = std::ranges::find(rooms, id, &ZoneChatRoom::id); found != rooms.end())
                change(*found);
        }
    }

    /// Tells the other real player, when it is in the room, what came of it.
    void TellPeer(const ZoneChatRoom& room, const ByteBuffer& packet)
    {
        ZoneScript* peer = m_zone.PeerInWorld();
        if (peer && IsMember(room, peer->State().player.name))
            peer->SendChat(packet);
    }

    std::vector<ByteBuffer> OnCreate(ByteView bytes)
    {
        if (!Active())
            return {};
        const std::string name = TextAt(bytes, offsetof(PG_Channel_CtoL_CreateChannel, name), 64);
        const std::string password = TextAt(bytes, offsetof(PG_Channel_CtoL_CreateChannel, password), 64);
        auto& rooms = m_zone.State().chatRooms;
        const bool taken = std::ranges::any_of(rooms, [&](const ZoneChatRoom& room) { return room.name == name; });
        if (name.empty() || name.size() > kMostNameLength || password.empty() || taken) {
            auto refused = NewRecord<PG_Channel_LtoC_CreateChannelResult>();
            WriteName(refused.name, name);
            return {RecordBytes(refused)};
        }
        ZoneChatRoom room;
        room.id = kFirstRoomId;
        for (const ZoneChatRoom& other : rooms)
            room.id = std::max(room.id, other.id + 1);
        room.name = name;
        room.password = password;
        room.owner = m_zone.State().player.name;
        room.members = {room.owner};
        rooms.push_back(room);
        if (ZoneScript* peer = m_zone.Peer())
            peer->State().chatRooms.push_back(room);
        auto created = NewRecord<PG_Channel_LtoC_CreateChannelResult>();
        created.result = 1;
        created.channelId = room.id;
        WriteName(created.name, room.name);
        return {RecordBytes(created), Joined(room)};
    }

    std::vector<ByteBuffer> OnJoin(ByteView bytes)
    {
        if (!Active())
            return {};
        const std::string name = TextAt(bytes, offsetof(PG_Channel_CtoL_JoinChannel, name), 64);
        const std::string password = TextAt(bytes, offsetof(PG_Channel_CtoL_JoinChannel, password), 64);
        const std::string& player = m_zone.State().player.name;
        auto& rooms = m_zone.State().chatRooms;
        const auto room = std::ranges::find(rooms, name, &ZoneChatRoom::name);
        if (room == rooms.end() || room->password != password || IsMember(*room, player) ||
            (room->locked && room->owner != player))
            return {JoinRefused(name)};
        Change(room->id, [&](ZoneChatRoom& kept) { kept.members.push_back(player); });
        TellPeer(*room, MemberNotice<PG_Channel_LtoC_AddUserNotify>(room->id, player));
        return {Joined(*room)};
    }

    /// The member goes; the next member takes the room over from an owner who goes, and a room with nobody left goes.
    /// What the other real player hears of it, it is sent.
    void Leave(std::int32_t id, const std::string& name)
    {
        Change(id, [&](ZoneChatRoom& room) {
            std::erase(room.members, name);
            if (room.owner == name)
                room.owner = room.members.empty() ? std::string() : room.members.front();
        });
        const ZoneChatRoom* room = Find(id);
        if (!room)
            return;
        TellPeer(*room, MemberNotice<PG_Channel_LtoC_DelUserNotify>(id, name));
        if (room->owner != name && !room->members.empty() && room->owner == room->members.front())
            TellPeer(*room, OwnerNotice(*room));
        if (room->members.empty())
            for (ZoneScript* zone : {&m_zone, m_zone.Peer()})
                if (zone)
                    std::erase_if(zone->State().chatRooms, [id](const ZoneChatRoom& kept) { return kept.id == id; });
    }

    std::vector<ByteBuffer> OnLeave(std::int32_t id)
    {
        const ZoneChatRoom* room = Active() ? Find(id) : nullptr;
        auto left = NewRecord<PG_Channel_LtoC_LeaveChannelResult>();
        left.channelId = id;
        if (!room || !IsMember(*room, m_zone.State().player.name))
            return {RecordBytes(left)};
        Leave(id, m_zone.State().player.name);
        left.result = 1;
        return {RecordBytes(left)};
    }

    std::vector<ByteBuffer> OnMembers(std::int32_t id)
    {
        const ZoneChatRoom* room = Active() ? Find(id) : nullptr;
        if (!room || !IsMember(*room, m_zone.State().player.name))
            return {};
        auto list = NewRecord<PG_Channel_LtoC_ChannelPlayerList>();
        list.channelId = id;
        list.nameCount = static_cast<std::int32_t>(room->members.size());
        ByteBuffer packet = RecordBytes(list);
        for (const std::string& member : room->members) {
            const std::size_t at = packet.size();
            packet.resize(at + 64, 0);
            std::memcpy(packet.data() + at, member.data(), std::min<std::size_t>(member.size(), 63));
        }
        return {packet};
    }

    /// Only the owner locks the room or opens it again; the answer says whether it is open to others.
    std::vector<ByteBuffer> OnLock(const PG_Channel_CtoL_SetChannelJoinDisabled& request)
    {
        const ZoneChatRoom* room = Active() ? Find(request.channelId) : nullptr;
        if (!room || !IsMember(*room, m_zone.State().player.name))
            return {};
        if (room->owner != m_zone.State().player.name)
            return {zone_packets::SystemText("Only the owner of the room may lock it.")};
        const bool locked = request.flag != 0;
        Change(room->id, [locked](ZoneChatRoom& kept) { kept.locked = locked; });
        auto answer = NewRecord<PG_Channel_LtoC_ChannelJoinDisabled>();
        answer.value = room->id;
        answer.publicFlag = locked ? 0 : 1;
        return {RecordBytes(answer)};
    }

    /// The owner hands the room over to another of its members, and every member hears who owns it now.
    std::vector<ByteBuffer> OnHandOver(const PG_Channel_CtoL_SetChannelManager& request)
    {
        const ZoneChatRoom* room = Active() ? Find(request.channelId) : nullptr;
        const std::string& player = m_zone.State().player.name;
        if (!room || !IsMember(*room, player))
            return {};
        const std::string name =
            TextAt(ByteView(reinterpret_cast<const std::uint8_t*>(request.playerName), sizeof request.playerName), 0,
                   sizeof request.playerName);
        if (room->owner != player)
            return {zone_packets::SystemText("Only the owner of the room may hand it over.")};
        if (!IsMember(*room, name))
            return {zone_packets::SystemText(name + " is not in the room.")};
        Change(room->id, [&name](ZoneChatRoom& kept) { kept.owner = name; });
        const ByteBuffer notice = OwnerNotice(*Find(request.channelId));
        TellPeer(*room, notice);
        return {notice};
    }

    /// Alda invites the player into her room, as another player's client does through the chat server.
    ByteBuffer AldaInvites() const
    {
        CliToCli_ChannelInvite invite;
        std::memset(&invite, 0, sizeof invite);
        invite.kind = kCliToCliChannelInvite;
        WriteName(invite.inviterName, kAldaName);
        WriteName(invite.channelName, kLakesideName);
        WriteName(invite.password, kLakesidePassword);
        ByteBuffer packet(kCliToCliRelayHeaderSize + sizeof invite);
        WriteAt(packet, 0, kCliToCliRelayPGId);
        WriteAt(packet, 4, static_cast<std::int16_t>(sizeof invite));
        std::memcpy(packet.data() + kCliToCliRelayHeaderSize, &invite, sizeof invite);
        return packet;
    }
};

} // namespace

std::vector<ByteBuffer> AldaTakesRoomInvitation(ZoneScript& zone, const CliToCli_ChannelInvite& invite)
{
    const std::string channel(invite.channelName, strnlen(invite.channelName, sizeof invite.channelName));
    const std::string password(invite.password, strnlen(invite.password, sizeof invite.password));
    const std::string& player = zone.State().player.name;
    auto& rooms = zone.State().chatRooms;
    const auto room = std::ranges::find(rooms, channel, &ZoneChatRoom::name);
    // She comes only into a room that the player is in, with its right password, and only once.
    if (room == rooms.end() || !IsMember(*room, player) || room->password != password || IsMember(*room, kAldaName))
        return {};
    const std::int32_t id = room->id;
    for (ZoneScript* kept : {&zone, zone.Peer()}) {
        if (!kept)
            continue;
        auto& theirs = kept->State().chatRooms;
        if (const auto found = std::ranges::find(theirs, id, &ZoneChatRoom::id); found != theirs.end())
            found->members.push_back(kAldaName);
    }
    const ByteBuffer came = MemberNotice<PG_Channel_LtoC_AddUserNotify>(id, kAldaName);
    if (ZoneScript* peer = zone.PeerInWorld(); peer && IsMember(*room, peer->State().player.name))
        peer->SendChat(came);
    return {came};
}

std::unique_ptr<ZoneFeature> MakeChatRoomsFeature(ZoneScript& zone)
{
    return std::make_unique<ChatRoomsFeature>(zone);
}

} // namespace sample
