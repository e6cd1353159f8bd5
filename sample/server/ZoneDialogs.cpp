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
#include <utility>

namespace sample {
namespace {

using namespace wire;

/// The kinds of the server's questions: two answers or one, and a question about the player's pet.
constexpr std::int32_t kRequestDialog = 0;
constexpr std::int32_t kPetDialog = 4;
constexpr const char* kElderName = "Elder Maren";

/// The server's questions, as the meadow's scripts would put them: "!dialog" has the Elder ask whether the player
/// takes the pelt, with Yes and No; "!ok" tells the player something with one button; "!pet" asks about what the
/// player's pet found, in the pet's own kind of question. The Elder says what was chosen, and the dialog closes. The
/// choices are in the requests that the server kept.
class DialogsFeature final : public ZoneFeature {
public:
    explicit DialogsFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.OnWord("!dialog", [this](std::string_view) { return Dialog("Take the pelt?", {"Yes", "No"}); });
        m_zone.OnWord("!ok", [this](std::string_view) { return Dialog("The wolves are gone for now.", {"Good"}); });
        m_zone.OnWord("!pet", [this](std::string_view) {
            return Dialog("Your pet has found a heron's feather by the water.", {"Keep it", "Leave it"}, kPetDialog);
        });
        m_zone.On(PG_Other_CtoL_DialogSelect::kPGId, [this](const GamePacket& request) {
            const std::int32_t choice = RecordOf<PG_Other_CtoL_DialogSelect>(request.bytes).value;
            ZoneState& state = m_zone.State();
            const std::vector<std::string>& options = state.dialogOptions;
            // A question closed unanswered is closed here too; one that the client dropped for the next is already
            // gone here, and a choice that was not offered answers nothing.
            if (choice < 0) {
                if (state.dialogsDropped > 0) {
                    --state.dialogsDropped;
                    return std::vector<ByteBuffer>{};
                }
                if (options.empty())
                    return std::vector<ByteBuffer>{};
                state.dialogOptions.clear();
                state.dialogAnswer = nullptr;
                return std::vector<ByteBuffer>{Only(PG_Other_LtoC_CloseDialog::kPGId)};
            }
            if (static_cast<std::size_t>(choice) >= options.size())
                return std::vector<ByteBuffer>{};
            if (state.dialogAnswer) {
                // The answer may ask the next question: it runs from its own copy.
                const auto answer = std::exchange(state.dialogAnswer, nullptr);
                state.dialogOptions.clear();
                return answer(choice);
            }
            const std::string chosen = options[static_cast<std::size_t>(choice)];
            state.dialogOptions.clear();
            return std::vector<ByteBuffer>{
                Only(PG_Other_LtoC_CloseDialog::kPGId),
                zone_packets::Say(ZoneScript::kElderGItemId, kElderName, "You chose \"" + chosen + "\".")};
        });
    }

private:
    std::vector<ByteBuffer> Dialog(std::string_view text, std::initializer_list<std::string_view> options,
                                   std::int32_t kind = kRequestDialog)
    {
        ZoneState& state = m_zone.State();
        state.AskDialog({options.begin(), options.end()});
        return zone_packets::ServerDialog(kind, text, state.dialogOptions);
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeDialogsFeature(ZoneScript& zone)
{
    return std::make_unique<DialogsFeature>(zone);
}

namespace zone_packets {

std::vector<ByteBuffer> ServerDialog(std::int32_t kind, std::string_view text, const std::vector<std::string>& options,
                                     std::string_view title)
{
    using namespace wire;
    const auto textPacket = [](std::int32_t id, std::string_view words) {
        ByteBuffer packet(sizeof id + words.size() + 1);
        WriteAt(packet, 0, id);
        std::memcpy(packet.data() + sizeof id, words.data(), words.size());
        return packet;
    };
    auto open = NewRecord<PG_Other_LtoC_OpenDialog>();
    open.kind = kind;
    ByteBuffer first = RecordBytes(open);
    first.insert(first.end(), text.begin(), text.end());
    first.push_back(0);
    std::vector<ByteBuffer> packets{std::move(first)};
    for (const std::string& option : options)
        packets.push_back(textPacket(kDialogOptionId, option));
    if (!title.empty())
        packets.push_back(textPacket(kSpeakListTitleId, title));
    packets.push_back(Only(PG_Other_LtoC_ShowDialog::kPGId));
    return packets;
}

} // namespace zone_packets

} // namespace sample
