#include "game/packets/social/TalkPackets.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cstring>

namespace sample {
namespace {

using namespace wire;

/// The say channel and the channels of channel talk: every line is echoed to the player, and reaches the other
/// player when it may hear it: a said, yelled or zone line while it is in the world, a party line while the two share
/// a party, a guild line while both are of the guild. A line whose first word a feature knows is answered by that
/// feature after the echo. "!banner" sends the shop's banner.
class TalkFeature final : public ZoneFeature {
public:
    explicit TalkFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Talk_RangeTalk::kPGId, [this](const GamePacket& request) {
            ZoneState& state = m_zone.State();
            const std::string text =
                TextAt(request.bytes, offsetof(PG_Talk_RangeTalk, text), sizeof(PG_Talk_RangeTalk::text));
            state.said.push_back(text);
            const ByteBuffer said = zone_packets::Say(state.player.gItemId, state.player.name, text);
            if (ZoneScript* peer = m_zone.PeerInWorld(); peer && peer->FindUnit(state.player.gItemId))
                peer->SendZone(said);
            std::vector<ByteBuffer> replies{said};
            for (ByteBuffer& answer : m_zone.AnswerWord(text))
                replies.push_back(std::move(answer));
            return replies;
        });
        m_zone.On(PG_Talk_ChannelTalk::kPGId, [this](const GamePacket& request) { return OnChannel(request.bytes); });
        // "!banner": the item mall's announcement runs across the top of the view, as the shop's banners come.
        m_zone.OnWord("!banner", [](std::string_view) {
            constexpr std::string_view kText = "The item mall has new mounts today!";
            auto head = NewRecord<PG_Talk_LtoC_ScrollBannerEx>();
            head.sourceKind = 2;
            const ByteBuffer record = RecordBytes(head);
            ByteBuffer banner(record.size() + kText.size() + 1, 0);
            std::memcpy(banner.data(), record.data(), record.size());
            std::memcpy(banner.data() + record.size(), kText.data(), kText.size());
            return std::vector<ByteBuffer>{banner};
        });
    }

private:
    std::vector<ByteBuffer> OnChannel(ByteView bytes)
    {
        const ZoneState& state = m_zone.State();
        if (!state.inWorld || bytes.size() < sizeof(PG_Talk_ChannelTalk))
            return {};
        auto line = RecordOf<PG_Talk_ChannelTalk>(bytes);
        const std::string text = TextAt(bytes, offsetof(PG_Talk_ChannelTalk, text), sizeof line.text);
        if (text.empty())
            return {};
        std::memset(line.text, 0, sizeof line.text);
        std::memcpy(line.text, text.data(), text.size());
        line.textLength = static_cast<std::int32_t>(text.size() + 1);
        std::memset(line.senderName, 0, sizeof line.senderName);
        std::memcpy(line.senderName, state.player.name.data(),
                    std::min(state.player.name.size(), sizeof line.senderName - 1));
        line.classIndex = state.player.job;
        line.unused = 0;
        ZoneScript* peer = m_zone.PeerInWorld();
        bool heard = false;
        switch (line.talkKind) {
        case kTalkYell:
        case kTalkZone: heard = peer != nullptr; break;
        case kTalkChannel: {
            // A chat room's line reaches its members; the other real player hears it when it is one of them.
            const auto& rooms = state.chatRooms;
            const auto room = std::ranges::find(rooms, line.channelId, &ZoneChatRoom::id);
            if (room == rooms.end())
                break;
            const auto member = [&](const std::string& name) {
                return std::ranges::find(room->members, name) != room->members.end();
            };
            if (!member(state.player.name))
                return {zone_packets::SystemText("You are not in that room.")};
            heard = peer != nullptr && member(peer->State().player.name);
            break;
        }
        case kTalkParty:
            if (state.social.partyId == 0)
                return {zone_packets::SystemText("You are not in a party.")};
            heard = peer != nullptr && state.social.partner == peer->State().player.name;
            break;
        case kTalkGuild:
            if (!IsGuildMember(state) && !InFoundedGuild(state))
                return {zone_packets::SystemText("You are not in a guild.")};
            heard = peer != nullptr && ((IsGuildMember(state) && IsGuildMember(peer->State())) ||
                                        (InFoundedGuild(state) && InFoundedGuild(peer->State()) &&
                                         FoundedGuildOf(state) == FoundedGuildOf(peer->State())));
            break;
        default: return {};
        }
        const ByteBuffer packet = RecordBytes(line);
        if (heard) {
            // Party lines come by the chat server, as the client sends them; the others by the zone.
            if (line.talkKind == kTalkParty)
                peer->SendChat(packet);
            else
                peer->SendZone(packet);
        }
        return {packet};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeTalkFeature(ZoneScript& zone)
{
    return std::make_unique<TalkFeature>(zone);
}

} // namespace sample
