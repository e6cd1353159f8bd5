#include "game/packets/social/PartyPackets.h"
#include "game/packets/social/TalkPackets.h"
#include "game/windows/social/PartyBoardPost.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace sample {
namespace {

using namespace wire;

/// Brann, who looks for a party, by his character's key.
constexpr std::int32_t kBrannDbid = 203;

template <std::size_t N>
void WriteName(char (&field)[N], std::string_view name)
{
    std::memset(field, 0, N);
    std::memcpy(field, name.data(), std::min(name.size(), N - 1));
}

/// A post as the chat server hands it on: the poster's key, then the post whole.
ByteBuffer PostPacket(std::int32_t posterKey, const ByteBuffer& post)
{
    ByteBuffer packet(offsetof(PG_Talk_LtoC_PartyBoardPost, postKind) + post.size());
    WriteAt(packet, 0, PG_Talk_LtoC_PartyBoardPost::kPGId);
    WriteAt(packet, offsetof(PG_Talk_LtoC_PartyBoardPost, posterKey), posterKey);
    std::memcpy(packet.data() + offsetof(PG_Talk_LtoC_PartyBoardPost, postKind), post.data(), post.size());
    return packet;
}

ByteBuffer NewPost(std::int32_t kind, std::string_view poster, std::int32_t job, std::int32_t level,
                   std::int32_t members, bool autoRaid, std::string_view text)
{
    ByteBuffer bytes(sizeof(std::int32_t) + (kind == 1 ? kPartyPostBody : kRaidPostBody), 0);
    PartyBoardPostText post{};
    post.head.kind = kind;
    WriteName(post.head.posterName, poster);
    post.head.autoRaid = autoRaid ? 1 : 0;
    post.job = job;
    post.level = level;
    post.members = members;
    WriteName(post.text, text);
    std::memcpy(bytes.data(), &post, sizeof post);
    return bytes;
}

/// One member of Alda's raid as the board's list names it.
struct RaidMember {
    const char* name;
    std::int32_t job;
    std::int32_t level;
};
constexpr RaidMember kAldaRaid[] = {{"Alda", kMageClass, 10}, {"Tam", kWarriorClass, 6}, {"Oswin", kMageClass, 9}};

/// The party board of the chat server: at the arrival it holds Alda's post for a raid on Greymaw, which lets her
/// party grow into a raid, and Brann's for a party; the player may post one of each kind, which the board hands
/// back, and take it down again. The list of the members of Alda's raid answers the question about her post; other
/// posts have no raid. A request to join Alda is taken, one to join Brann turned down; Alda takes her post down when
/// the player's client, whose party she joined, tells her that it took the post over.
class PartyBoardFeature final : public ZoneFeature {
public:
    explicit PartyBoardFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Talk_CtoL_PartyBoardPost::kPGId, [this](const GamePacket& request) { return OnPost(request); });
        m_zone.On(PG_Talk_CtoL_PartyBoardDelete::kPGId, [this](const GamePacket& request) {
            ZoneState& state = m_zone.State();
            if (!Active() || request.bytes.size() != sizeof(PG_Talk_CtoL_PartyBoardDelete) || !m_posted)
                return std::vector<ByteBuffer>{};
            m_posted = false;
            auto gone = NewRecord<PG_Talk_LtoC_PartyBoardPostDeleted>();
            gone.posterKey = state.currentKey;
            m_zone.Defer([this, packet = RecordBytes(gone)] { m_zone.SendChat(packet); });
            return std::vector<ByteBuffer>{};
        });
        m_zone.On(PG_Party_CtoL_PartyBoardRaidInfoRequest::kPGId,
                  [this](const GamePacket& request) { return OnRaidInfo(request); });
    }

    void OnArrived() override
    {
        m_posted = false;
        if (!Active())
            return;
        m_zone.State().social.aldaPosted = true;
        m_zone.SendChat(PostPacket(ZoneScript::kAldaDbid, NewPost(2, "Alda", kMageClass, 10, 3, true,
                                                                  "Greymaw by the shore: a raid, all welcome")));
        m_zone.SendChat(
            PostPacket(kBrannDbid, NewPost(1, "Brann", kWarriorClass, 8, 2, false, "Two more for the lake's wolves")));
    }

private:
    bool Active() const
    {
        const ZoneState& state = m_zone.State();
        return state.options.social && state.inWorld;
    }

    std::vector<ByteBuffer> OnPost(const GamePacket& request)
    {
        if (!Active() || request.bytes.size() != sizeof(PG_Talk_CtoL_PartyBoardPost))
            return {};
        const auto length = ReadAt<std::int32_t>(request.bytes, offsetof(PG_Talk_CtoL_PartyBoardPost, postLength));
        const auto kind = ReadAt<std::int32_t>(request.bytes, offsetof(PG_Talk_CtoL_PartyBoardPost, post));
        const std::size_t expected = sizeof(std::int32_t) + (kind == 1 ? kPartyPostBody : kRaidPostBody);
        if ((kind != 1 && kind != 2) || length != static_cast<std::int32_t>(expected))
            return {};
        m_posted = true;
        const auto* at = request.bytes.data() + offsetof(PG_Talk_CtoL_PartyBoardPost, post);
        const ByteBuffer post(at, at + expected);
        m_zone.Defer([this, packet = PostPacket(m_zone.State().currentKey, post)] { m_zone.SendChat(packet); });
        return {};
    }

    /// The members of the post's raid, one packet each; a post without a raid answers with an empty list.
    std::vector<ByteBuffer> OnRaidInfo(const GamePacket& request)
    {
        if (!Active() || request.bytes.size() != sizeof(PG_Party_CtoL_PartyBoardRaidInfoRequest))
            return {};
        const auto key = ReadAt<std::int32_t>(request.bytes, 4);
        std::vector<ByteBuffer> replies;
        const bool hers = key == ZoneScript::kAldaDbid;
        const std::uint32_t total = hers ? static_cast<std::uint32_t>(std::size(kAldaRaid)) : 0u;
        for (std::uint32_t index = 0; index < std::max(total, 1u); ++index) {
            auto info = NewRecord<PG_Party_LtoC_PartyBoardRaidInfo>();
            info.postKey = key;
            info.totalCount = total;
            info.entryIndex = static_cast<std::int32_t>(index);
            if (hers) {
                const RaidMember& member = kAldaRaid[index];
                info.entry.entryKey = static_cast<std::int32_t>(index) + 1;
                char name[sizeof info.entry.values] = {};
                WriteName(name, member.name);
                std::memcpy(info.entry.values, name, sizeof name);
                info.entry.value = static_cast<std::int32_t>(index);
                info.entry.ownerKey = key;
                info.entry.moreValues[0] = member.job;
                info.entry.moreValues[1] = member.level;
            }
            replies.push_back(RecordBytes(info));
        }
        return replies;
    }

    /// The player has a post on the board.
    bool m_posted = false;
};

} // namespace

std::unique_ptr<ZoneFeature> MakePartyBoardFeature(ZoneScript& zone)
{
    return std::make_unique<PartyBoardFeature>(zone);
}

} // namespace sample
