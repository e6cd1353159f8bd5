#include "engine/core/ByteWriter.h"
#include "game/packets/quests/ScriptPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/CraftingData.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace sample {
namespace {

using namespace wire;

/// How near the player must stand to an NPC to talk to it.
constexpr float kReach = 60.0f;
/// The kinds of the server's questions: a list in the speak frame, and one that asks for a line.
constexpr std::int32_t kSpeakListDialog = 1;
constexpr std::int32_t kInputDialog = 2;

/// A speak dialogue: the NPC's words and its options, each with the default icon. Every text goes with its zero.
ByteBuffer SpeakDialog(std::int32_t npc, std::string_view text, const std::vector<std::string>& options)
{
    ByteWriter out;
    out.Write(PG_Script_LtoC_SpeakDialog::kPGId)
        .Write(npc)
        .Write(std::int32_t{0})
        .Write(static_cast<std::int32_t>(options.size()))
        .Write(static_cast<std::int32_t>(text.size() + 1))
        .TerminatedText(text);
    for (const std::string& option : options)
        out.Write(std::int32_t{0}).Write(static_cast<std::int32_t>(option.size() + 1)).TerminatedText(option);
    return out.Take();
}

/// A zero-terminated text after a packet's fixed part.
ByteBuffer WithText(ByteBuffer head, std::string_view text)
{
    head.insert(head.end(), text.begin(), text.end());
    head.push_back(0);
    return head;
}

/// The NPCs that talk through the server: the merchant, the banker, the smith and the rune exchanger, whose options
/// open their windows, and the scribe, who talks in pages and hands over a book of tales through the script border.
class NpcTalkFeature final : public ZoneFeature {
public:
    explicit NpcTalkFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Script_CtoL_SpeakToScriptNpc::kPGId, [this](const GamePacket& request) {
            return Speak(RecordOf<PG_Script_CtoL_SpeakToScriptNpc>(request.bytes).GItemID, 0);
        });
        m_zone.On(PG_Script_CtoL_ChoiceOption::kPGId, [this](const GamePacket& request) {
            return Choose(RecordOf<PG_Script_CtoL_ChoiceOption>(request.bytes).value);
        });
        m_zone.On(PG_Other_CtoL_ServerInputAnswer::kPGId,
                  [this](const GamePacket& request) { return SignGuestBook(request); });
    }

    void OnLeft() override
    {
        ZoneState& state = m_zone.State();
        state.talk = {};
        state.guestBookAsked = false;
    }

private:
    bool Near(const ZoneUnit& unit) const
    {
        const ZoneUnit& player = m_zone.State().player;
        return std::hypot(unit.x - player.x, unit.z - player.z) <= kReach;
    }

    /// The page of the NPC's talk, and the speak frame opened on it.
    std::vector<ByteBuffer> Speak(std::int32_t npc, std::int32_t page)
    {
        ZoneState& state = m_zone.State();
        const ZoneUnit* unit = m_zone.FindUnit(npc);
        if (!state.inWorld || !unit || unit->dead)
            return {};
        if (!Near(*unit))
            return {TooFarLine(unit->name)};
        ZoneTalk& talk = state.talk;
        talk = {npc, page, {}};
        std::string text;
        std::vector<std::string> options;
        const auto offer = [&](std::string option, ZoneScript::NpcService answer) {
            options.push_back(std::move(option));
            talk.options.push_back(std::move(answer));
        };
        if (npc == ZoneScript::kScribeGItemId) {
            ScribePage(page, text, offer);
        } else {
            text = unit->objectId == id::kTrader          ? "Good day! Tobin has all a traveller needs."
                   : unit->objectId == id::kBanker        ? "Your things are safe with me."
                   : unit->objectId == id::kMailbox       ? "The meadow's mailbox. Its flag is up."
                   : unit->objectId == id::kAuctioneer    ? "Buy, bid or sell: the whole meadow trades through me."
                   : unit->objectId == id::kLotteryKeeper ? "Five numbers or more, and luck. A ticket costs runestones."
                   : unit->objectId == id::kFerryman      ? "The ferry crosses the lake once the water is calm."
                   : unit->objectId == id::kSalvager      ? "Bring me what you no longer need, and I take it apart."
                   : unit->objectId == craft_id::kRecipeSeller  ? "A smith needs patterns. I sell them."
                   : unit->objectId == craft_id::kRuneExchanger ? "Lay three rare pieces of gear on my plate and I "
                                                                  "give you a rune for them. I trade fusion stones too."
                                                                : "Well met.";
            for (const ZoneScript::NpcOption& option : m_zone.NpcOptions())
                if (option.npc == npc)
                    offer(option.text, [this, answer = option.answer] { return Closing(answer()); });
        }
        offer("Farewell", [] { return std::vector<ByteBuffer>{Only(PG_Script_LtoC_CloseSpeakFrame::kPGId)}; });
        return {SpeakDialog(npc, text, options), Only(PG_Script_LtoC_OpenSpeakFrame::kPGId)};
    }

    template <class Offer>
    void ScribePage(std::int32_t page, std::string& text, const Offer& offer)
    {
        if (page == 0) {
            text = "Ah, a visitor. I keep the meadow's records, and its stories.";
            offer("Tell me of the old days", [this] { return Closing(Tales()); });
            offer("What do you write?", [this] { return Speak(ZoneScript::kScribeGItemId, 1); });
            // What the other features have the scribe do, after his own talk.
            for (const ZoneScript::NpcOption& option : m_zone.NpcOptions())
                if (option.npc == ZoneScript::kScribeGItemId)
                    offer(option.text, [this, answer = option.answer] { return Closing(answer()); });
            offer("Ask about the meadow's folk", [this] { return Closing(AskAboutFolk()); });
            offer("Sign the guest book", [this] { return Closing(AskForName()); });
            return;
        }
        text = "The names of the wolves' victims, the prices of wool, the Elder's sayings. Dull, mostly.";
        offer("Back", [this] { return Speak(ZoneScript::kScribeGItemId, 0); });
    }

    /// The scribe's tales on the script border, two pages, which offer the quest that brings his book to the Elder.
    std::vector<ByteBuffer> Tales()
    {
        auto show = NewRecord<PG_Script_LtoC_ShowScriptBorder>();
        show.questId = id::kOldTales;
        const std::string_view title = "Old Tales";
        std::ranges::copy(title, show.firstText);
        return {Only(PG_Script_LtoC_ClearScriptBorder::kPGId),
                WithText(Only(PG_Script_LtoC_AddScriptBorderPage::kPGId),
                         "Long ago the meadow was a lake, and the lake was a sea. The first folk came by boat."),
                WithText(Only(PG_Script_LtoC_AddScriptBorderPage::kPGId),
                         "It is all in this book. Take it to Elder Maren: she asked for it a season ago."),
                WithText(RecordBytes(show), "book")};
    }

    /// The scribe's words in the chat, by his name.
    ByteBuffer ScribeSays(std::string_view text)
    {
        const ZoneUnit* scribe = m_zone.FindUnit(ZoneScript::kScribeGItemId);
        return zone_packets::Say(ZoneScript::kScribeGItemId, scribe ? scribe->name : "Scribe", text);
    }

    /// A list to choose from in the speak frame: whom of the meadow the scribe tells of.
    std::vector<ByteBuffer> AskAboutFolk()
    {
        struct Person {
            const char* name;
            const char* words;
        };
        static constexpr Person kFolk[] = {
            {"Elder Maren", "Maren has kept the meadow for forty winters. Her door is open to all who help."},
            {"Tobin the Trader", "Tobin buys cheap and sells dear, but his wares are sound."},
            {"The ferryman", "He waits for calm water, and he waits a long time."},
        };
        ZoneState& state = m_zone.State();
        std::vector<std::string> names;
        for (const Person& person : kFolk)
            names.emplace_back(person.name);
        state.AskDialog(std::move(names), [this](std::int32_t choice) {
            const ZoneUnit* scribe = m_zone.FindUnit(ZoneScript::kScribeGItemId);
            std::vector<ByteBuffer> replies{Only(PG_Other_LtoC_CloseDialog::kPGId)};
            if (!scribe || !Near(*scribe))
                replies.push_back(TooFarLine(scribe ? scribe->name : "Scribe"));
            else
                replies.push_back(ScribeSays(kFolk[static_cast<std::size_t>(choice)].words));
            return replies;
        });
        return zone_packets::ServerDialog(kSpeakListDialog, "Whom would you hear of?", state.dialogOptions,
                                          "The meadow's folk");
    }

    /// A question that asks for a line: the name to write into the guest book.
    std::vector<ByteBuffer> AskForName()
    {
        ZoneState& state = m_zone.State();
        state.DropOpenQuestion();
        state.guestBookAsked = true;
        return zone_packets::ServerDialog(kInputDialog, "Write your name in the meadow's guest book.",
                                          {"Sign", "Not now"});
    }

    /// The name for the guest book: a blank line or a word that the client's filter caught is refused, and the
    /// question stays open for another try.
    std::vector<ByteBuffer> SignGuestBook(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        if (!state.guestBookAsked)
            return {};
        const auto answer = RecordOf<PG_Other_CtoL_ServerInputAnswer>(request.bytes);
        const ZoneUnit* scribe = m_zone.FindUnit(ZoneScript::kScribeGItemId);
        if (answer.choice != 0 || !scribe || !Near(*scribe)) {
            state.guestBookAsked = false;
            std::vector<ByteBuffer> replies{Only(PG_Other_LtoC_CloseDialog::kPGId)};
            if (answer.choice == 0)
                replies.push_back(TooFarLine(scribe ? scribe->name : "Scribe"));
            return replies;
        }
        const std::string name(answer.text, strnlen(answer.text, sizeof answer.text));
        if (name.find_first_not_of(' ') == std::string::npos)
            return {ScribeSays("The book takes no blank lines. Write your name.")};
        if (answer.clean != 1)
            return {ScribeSays("I will not put such words in the meadow's book.")};
        state.guestBookAsked = false;
        state.guestBook.push_back(name);
        return {Only(PG_Other_LtoC_CloseDialog::kPGId), ScribeSays(name + ", in a fine hand. The book thanks you.")};
    }

    /// The answer of an option, after the speak frame has closed.
    static std::vector<ByteBuffer> Closing(std::vector<ByteBuffer> answer)
    {
        answer.insert(answer.begin(), Only(PG_Script_LtoC_CloseSpeakFrame::kPGId));
        return answer;
    }

    std::vector<ByteBuffer> Choose(std::int32_t option)
    {
        ZoneTalk& talk = m_zone.State().talk;
        const ZoneUnit* unit = m_zone.FindUnit(talk.npc);
        if (talk.npc == 0 || !unit || option < 0 || option >= static_cast<std::int32_t>(talk.options.size()))
            return {Only(PG_Script_LtoC_CloseSpeakFrame::kPGId)};
        if (!Near(*unit))
            return {Only(PG_Script_LtoC_CloseSpeakFrame::kPGId), TooFarLine(unit->name)};
        // The answer may open the next page, which replaces the talk's options: it runs from its own copy.
        const ZoneScript::NpcService answer = talk.options[static_cast<std::size_t>(option)];
        return answer();
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeNpcTalkFeature(ZoneScript& zone)
{
    return std::make_unique<NpcTalkFeature>(zone);
}

} // namespace sample
