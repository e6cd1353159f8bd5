#include "game/packets/world/OtherPackets.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace sample {
namespace {

using namespace wire;

constexpr std::int32_t kRequestDialog = 0;
constexpr const char* kElderName = "Elder Maren";

/// A packet of an id and a text with its zero.
ByteBuffer TextPacket(std::int32_t id, std::string_view text)
{
    ByteBuffer packet(sizeof id + text.size() + 1);
    WriteAt(packet, 0, id);
    std::memcpy(packet.data() + sizeof id, text.data(), text.size());
    return packet;
}

/// The server's questions, as the meadow's scripts would put them: "!dialog" has the Elder ask whether the player
/// takes the pelt, with Yes and No; "!ok" tells the player something with one button. The Elder says what was
/// chosen, and the dialog closes. The choices are in the requests that the server kept.
class DialogsFeature final : public ZoneFeature {
public:
    explicit DialogsFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.OnWord("!dialog", [this](std::string_view) { return Dialog("Take the pelt?", {"Yes", "No"}); });
        m_zone.OnWord("!ok", [this](std::string_view) { return Dialog("The wolves are gone for now.", {"Good"}); });
        m_zone.On(PG_Other_CtoL_DialogSelect::kPGId, [this](const GamePacket& request) {
            const std::int32_t choice = RecordOf<PG_Other_CtoL_DialogSelect>(request.bytes).value;
            const std::vector<std::string>& options = m_zone.State().dialogOptions;
            // A dialog that the client dropped for another, or closed itself, needs no answer.
            if (choice < 0 || static_cast<std::size_t>(choice) >= options.size())
                return std::vector<ByteBuffer>{};
            return std::vector<ByteBuffer>{
                Only(PG_Other_LtoC_CloseDialog::kPGId),
                zone_packets::Say(ZoneScript::kElderGItemId, kElderName,
                                  "You chose \"" + options[static_cast<std::size_t>(choice)] + "\".")};
        });
    }

private:
    std::vector<ByteBuffer> Dialog(std::string_view text, std::initializer_list<std::string_view> options)
    {
        m_zone.State().dialogOptions.assign(options.begin(), options.end());
        auto open = NewRecord<PG_Other_LtoC_OpenDialog>();
        open.kind = kRequestDialog;
        ByteBuffer first = RecordBytes(open);
        first.insert(first.end(), text.begin(), text.end());
        first.push_back(0);
        std::vector<ByteBuffer> packets{std::move(first)};
        for (const std::string_view option : options)
            packets.push_back(TextPacket(kDialogOptionId, option));
        packets.push_back(Only(PG_Other_LtoC_ShowDialog::kPGId));
        return packets;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeDialogsFeature(ZoneScript& zone)
{
    return std::make_unique<DialogsFeature>(zone);
}

} // namespace sample
