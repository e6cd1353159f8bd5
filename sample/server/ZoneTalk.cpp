#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

namespace sample {
namespace {

using namespace wire;

enum FromClient : std::int32_t {
    kRangeTalk = 151,
};

/// The say channel: every line is echoed to the player, and a line whose first word a feature knows is answered
/// by that feature after the echo.
class TalkFeature final : public ZoneFeature {
public:
    explicit TalkFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(kRangeTalk, [this](const GamePacket& request) {
            ZoneState& state = m_zone.State();
            const std::string text = TextAt(request.bytes, 92, 512);
            state.said.push_back(text);
            std::vector<ByteBuffer> replies{zone_packets::Say(state.player.gItemId, state.player.name, text)};
            for (ByteBuffer& answer : m_zone.AnswerWord(text))
                replies.push_back(std::move(answer));
            return replies;
        });
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeTalkFeature(ZoneScript& zone)
{
    return std::make_unique<TalkFeature>(zone);
}

} // namespace sample
