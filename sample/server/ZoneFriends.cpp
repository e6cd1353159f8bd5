#include "game/packets/social/FriendListPackets.h"
#include "gamedata/role/SocialBlock.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"
#include "util/BlockPacking.h"

#include <cstring>
#include <memory>

namespace sample {
namespace {

using namespace wire;

constexpr const char* kAldaName = "Alda";
constexpr std::int32_t kAldaLevel = 10;
constexpr const char* kFriendsGroupName = "Lakeside friends";
/// A second group, empty at first, into which the player may move a friend.
constexpr const char* kSecondGroupName = "Old companions";
/// How long after the player's arrival Alda's friend note says that she is on line.
constexpr std::uint32_t kOnlineNoteMs = 2000;

template <std::size_t N>
void WriteName(char (&field)[N], std::string_view name)
{
    std::memset(field, 0, N);
    std::memcpy(field, name.data(), std::min(name.size(), N - 1));
}

/// The player's friends lists, which the zone keeps for each character as the client edits them and gives back, packed,
/// at every entry. Alda is on a new character's friends list, and her note that she is on line comes a moment after
/// the arrival. The other real player, when two are served, is on line while it is in the world: a player who lists
/// it hears so when it arrives, when the player arrives and when the player adds it, and hears that it went off line
/// when it leaves.
class FriendsFeature final : public ZoneFeature {
public:
    explicit FriendsFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_FriendList_CtoL_SetFriendEntry::kPGId, [this](const GamePacket& request) {
            if (request.bytes.size() != sizeof(PG_FriendList_CtoL_SetFriendEntry))
                return std::vector<ByteBuffer>{};
            const auto set = RecordOf<PG_FriendList_CtoL_SetFriendEntry>(request.bytes);
            return OnSetEntry(set.kind, set.index, set.entry);
        });
        m_zone.On(PG_FriendList_CtoL_UpdateFriendEntry::kPGId, [this](const GamePacket& request) {
            if (request.bytes.size() == sizeof(PG_FriendList_CtoL_UpdateFriendEntry)) {
                const auto update = RecordOf<PG_FriendList_CtoL_UpdateFriendEntry>(request.bytes);
                if (FriendEntry* entry = Find(update.kind, update.entry.DBID))
                    *entry = update.entry;
            }
            return std::vector<ByteBuffer>{};
        });
        // The group settings, which the next entry's social data carries back.
        m_zone.On(PG_FriendList_CtoL_SetSocialGroupInfo::kPGId, [this](const GamePacket& request) {
            if (m_zone.State().inWorld && request.bytes.size() == sizeof(PG_FriendList_CtoL_SetSocialGroupInfo)) {
                const auto set = RecordOf<PG_FriendList_CtoL_SetSocialGroupInfo>(request.bytes);
                std::memcpy(BlockOf(m_zone).GroupInfo, set.info, sizeof set.info);
            }
            return std::vector<ByteBuffer>{};
        });
        m_zone.On(PG_FriendList_CtoL_DeleteFriendEntry::kPGId, [this](const GamePacket& request) {
            if (request.bytes.size() == sizeof(PG_FriendList_CtoL_DeleteFriendEntry)) {
                const auto gone = RecordOf<PG_FriendList_CtoL_DeleteFriendEntry>(request.bytes);
                if (FriendEntry* entry = Find(gone.kind, gone.DBID))
                    std::memset(entry, 0, sizeof *entry);
            }
            return std::vector<ByteBuffer>{};
        });
    }

    void OnArrived() override
    {
        ZoneState& state = m_zone.State();
        if (!state.options.social)
            return;
        m_zone.SendZone(SocialData());
        // Friends are told on line once a login: a later arrival, in a house or a battleground, finds them so.
        if (state.social.arrivedOnce)
            return;
        state.social.arrivedOnce = true;
        state.social.onlineNoteMs = state.nowMs + kOnlineNoteMs;
        // The other player, when it is in the world already, hears that this one came, and this one hears of it.
        if (ZoneScript* peer = m_zone.PeerInWorld()) {
            TellOnline(*peer, m_zone);
            TellOnline(m_zone, *peer);
        }
    }

    void Step(std::uint32_t nowMs) override
    {
        ZoneSocial& social = m_zone.State().social;
        if (!social.onlineNoteMs || static_cast<std::int32_t>(nowMs - *social.onlineNoteMs) < 0)
            return;
        social.onlineNoteMs.reset();
        auto online = NewRecord<PG_FriendList_LtoC_FriendOnline>();
        online.DBID = ZoneScript::kAldaDbid;
        WriteName(online.name, kAldaName);
        online.valueB = kMageClass;
        online.valueC = kAldaLevel;
        online.valueD = kMeadowZone;
        m_zone.SendZone(RecordBytes(online));
    }

    void OnLeft() override
    {
        ZoneScript* peer = m_zone.PeerInWorld();
        const std::int32_t key = m_zone.State().currentKey;
        if (!peer || !Lists(*peer, key))
            return;
        auto offline = NewRecord<PG_FriendList_LtoC_FriendOffline>();
        offline.DBID = key;
        peer->SendZone(RecordBytes(offline));
    }

private:
    /// The social data of the zone's present character, made when it first enters: with Alda on its friends list.
    static SocialBlock& BlockOf(ZoneScript& zone)
    {
        ZoneState& state = zone.State();
        std::unique_ptr<SocialBlock>& block = state.friends.blocks[state.currentKey];
        if (!block) {
            block = std::make_unique<SocialBlock>();
            std::memset(block.get(), 0, sizeof(SocialBlock));
            FriendEntry& alda = block->Friends[0];
            alda.DBID = ZoneScript::kAldaDbid;
            WriteName(alda.Name, kAldaName);
            // Her group's name, which the mail's groups show.
            WriteName(block->GroupNames[alda.Group], kFriendsGroupName);
            WriteName(block->GroupNames[alda.Group + 1], kSecondGroupName);
        }
        return *block;
    }

    /// Whether a list of the zone's present character holds the role.
    static bool Lists(ZoneScript& zone, std::int32_t DBID)
    {
        for (const std::int32_t kind : {SocialBlock::kFriends, SocialBlock::kHate, SocialBlock::kFamily})
            for (const FriendEntry& entry : BlockOf(zone).List(kind))
                if (entry.DBID > 0 && entry.DBID == DBID)
                    return true;
        return false;
    }

    /// The listed entry of the role in a list, or none.
    FriendEntry* Find(std::int32_t kind, std::int32_t DBID)
    {
        if (!m_zone.State().inWorld || DBID <= 0)
            return nullptr;
        for (FriendEntry& entry : BlockOf(m_zone).List(kind))
            if (entry.DBID == DBID)
                return &entry;
        return nullptr;
    }

    /// The player of `whose` is on line: the player of `to` hears so when it lists that role.
    static void TellOnline(ZoneScript& to, ZoneScript& whose)
    {
        const ZoneState& state = whose.State();
        if (!Lists(to, state.currentKey))
            return;
        auto online = NewRecord<PG_FriendList_LtoC_FriendOnline>();
        online.DBID = state.currentKey;
        WriteName(online.name, state.player.name);
        online.valueB = state.player.job;
        online.valueC = state.player.level;
        online.valueD = kMeadowZone;
        to.SendZone(RecordBytes(online));
    }

    /// The client put a role into a place of a list; when that is the other player while it is in the world, the
    /// note that it is on line follows.
    std::vector<ByteBuffer> OnSetEntry(std::int32_t kind, std::int32_t index, const FriendEntry& entry)
    {
        if (!m_zone.State().inWorld)
            return {};
        const std::span<FriendEntry> list = BlockOf(m_zone).List(kind);
        if (index < 0 || static_cast<std::size_t>(index) >= list.size())
            return {};
        FriendEntry& place = list[static_cast<std::size_t>(index)];
        place = entry;
        place.OnlineTime = 0;
        if (ZoneScript* peer = m_zone.PeerInWorld(); peer && entry.DBID > 0 && entry.DBID == peer->State().currentKey)
            TellOnline(m_zone, *peer);
        return {};
    }

    /// The social data of the player's arrival, packed. At the login's first arrival nobody is on line yet: the
    /// notes that say so come after it. Later, Alda once her note went out and the other player in the world are.
    ByteBuffer SocialData()
    {
        const ZoneState& state = m_zone.State();
        const ZoneScript* peer = m_zone.PeerInWorld();
        const auto online = [&](std::int32_t DBID) {
            if (!state.social.arrivedOnce || DBID <= 0)
                return false;
            return (DBID == ZoneScript::kAldaDbid && !state.social.onlineNoteMs) ||
                   (peer != nullptr && DBID == peer->State().currentKey);
        };
        auto block = std::make_unique<SocialBlock>(BlockOf(m_zone));
        for (const std::int32_t kind : {SocialBlock::kFriends, SocialBlock::kHate, SocialBlock::kFamily})
            for (FriendEntry& entry : block->List(kind))
                entry.OnlineTime = online(entry.DBID) ? 1 : 0;
        const ByteBuffer packed = PackBuffer({reinterpret_cast<const std::uint8_t*>(block.get()), sizeof(SocialBlock)});
        ByteBuffer packet(sizeof(PG_FriendList_LtoC_SocialData) + packed.size());
        WriteAt(packet, 0, PG_FriendList_LtoC_SocialData::kPGId);
        WriteAt(packet, 4, static_cast<std::int32_t>(packed.size()));
        std::memcpy(packet.data() + sizeof(PG_FriendList_LtoC_SocialData), packed.data(), packed.size());
        return packet;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeFriendsFeature(ZoneScript& zone)
{
    return std::make_unique<FriendsFeature>(zone);
}

} // namespace sample
