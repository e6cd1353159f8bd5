#include "engine/core/ByteWriter.h"
#include "game/packets/commerce/MailPackets.h"
#include "gamedata/database/ServerTables.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace sample {
namespace {

using namespace wire;

/// How near the player must stand to the mailbox for its requests; the mail window closes itself beyond 65.
constexpr float kReach = 65.0f;
/// A mail stays thirty days, and once read, less than three: the client counts a read mail so.
constexpr std::int32_t kMailMinutes = 30 * 24 * 60;
constexpr std::int32_t kReadMailMinutes = 3 * 24 * 60 - 1;
/// The Elder's present: gold and two potions.
constexpr std::int32_t kPresentMoney = 100;
constexpr std::int32_t kPresentPotions = 2;
/// Those whom a mail can reach besides the realm's characters: the meadow's people.
constexpr const char* kReceivers[] = {"Elder Maren", "Tam", "Tobin the Trader", "Banker Ilse"};

/// The runestones that each mail of a group mail costs.
constexpr std::int32_t kGroupMailUnit = 10;
/// The servers' table of exchange rows and the role's timed counters of the stationery and parcel rentals: the player
/// has rented the stationery for thirty days, and no parcel, so that only the first place of a mail takes an item.
constexpr std::size_t kPaperRental = 27;
constexpr std::size_t kParcelRental = 28;
constexpr std::int32_t kRentalMinutes = 30 * 24 * 60;

/// The send results of the mail service.
enum SendResult : std::int32_t { kSent = 0, kNoMoney = 2, kBadItem = 3, kNobody = 4 };

void CopyName(char (&field)[32], std::string_view text)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

std::string FieldText(const char (&field)[32])
{
    return {field, std::find(field, field + sizeof field, '\0')};
}

/// The mailbox of the account's character of that key, whether it is in the world or not.
ZoneMailbox& MailboxOf(ZoneState& state, std::int32_t key)
{
    return key == state.mailboxKey ? state.mailbox : state.otherMailboxes[key];
}

/// A character of the realm as a mail reaches it: the zone of its account, and its key there.
struct Receiver {
    ZoneScript* zone = nullptr;
    std::int32_t key = 0;
};

bool HoldsSomething(const MailRecord& record)
{
    return record.money != 0 || record.accountMoney != 0 || record.bonusMoney != 0 ||
           std::ranges::any_of(record.items, [](const ItemFieldStruct& item) { return item.ObjID != 0; });
}

/// The mailbox by the place of arrival, opened through its speak frame: the inbox with the Elder's present of gold
/// and potions and a mail that came back, reading, taking what a mail holds, deleting and returning, and sending a
/// mail with gold and items to one of the meadow's people, who writes back, or to a character of the realm, of
/// either account. Each character has a mailbox of its own, which keeps what comes while it is out of the world.
class MailFeature final : public ZoneFeature {
public:
    explicit MailFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.OfferAtNpc(ZoneScript::kMailboxGItemId, "Look in the mailbox", [this] { return OnTalk(); });
        m_zone.On(PG_Mail_CtoL_OpenMailbox::kPGId, [this](const GamePacket&) { return OnOpen(); });
        m_zone.On(PG_Mail_CtoL_CloseMailbox::kPGId, [this](const GamePacket&) {
            m_zone.State().mailbox.open = false;
            return std::vector<ByteBuffer>{};
        });
        m_zone.On(PG_Mail_CtoL_ReadMail::kPGId, [this](const GamePacket& request) {
            if (ZoneMail* mail = Find(RecordOf<PG_Mail_CtoL_ReadMail>(request.bytes).value)) {
                mail->record.read = 1;
                mail->record.minutesLeft = std::min(mail->record.minutesLeft, kReadMailMinutes);
            }
            return std::vector<ByteBuffer>{};
        });
        m_zone.On(PG_Mail_CtoL_TakeMailItems::kPGId, [this](const GamePacket& request) { return OnTake(request); });
        m_zone.On(PG_Mail_CtoL_DeleteMail::kPGId, [this](const GamePacket& request) {
            Remove(RecordOf<PG_Mail_CtoL_DeleteMail>(request.bytes).value, false);
            return std::vector<ByteBuffer>{};
        });
        m_zone.On(PG_Mail_CtoL_ReturnMail::kPGId, [this](const GamePacket& request) {
            Remove(RecordOf<PG_Mail_CtoL_ReturnMail>(request.bytes).value, true);
            return std::vector<ByteBuffer>{};
        });
        m_zone.On(PG_Mail_CtoL_SendMail::kPGId, [this](const GamePacket& request) { return OnSend(request); });
        m_zone.On(PG_Mail_CtoL_SendGroupMail::kPGId,
                  [this](const GamePacket& request) { return OnSendGroup(request); });
    }

    void FillRole(RoleBaseBlock& /*base*/, PlayerStore& store) override
    {
        ZoneState& state = m_zone.State();
        if (!state.options.post)
            return;
        store.TimedCounter[kPaperRental] = kRentalMinutes;
        store.TimedCounter[kParcelRental] = -1;
        if (state.mailbox.given)
            return;
        state.mailbox.given = true;
        ZoneMail present = NewMail("Elder Maren", state.player.name, "For the road",
                                   "Take these, and come and see me when you have settled in. - Maren");
        present.record.money = kPresentMoney;
        present.record.moneyWithMail = 1;
        present.record.items[0] = NewItem(state.items, id::kHealingPotion, kPresentPotions);
        state.mailbox.mails.push_back(present);
        // A mail of the player's own that Tam did not take in.
        ZoneMail returned = NewMail(state.player.name, "Tam", "Wool prices", "Tam, the wool is cheaper by the lake.");
        returned.record.returned = 1;
        state.mailbox.mails.push_back(returned);
    }

    /// The exchange row that the mail window reads: what a mail of a group mail costs.
    void AddExchangeRows(std::vector<ExchangeMoneyRow>& rows) override
    {
        if (!m_zone.State().options.post)
            return;
        ExchangeMoneyRow& row = rows.emplace_back();
        row.Key.Assign("MailUnit");
        row.Value[0] = kGroupMailUnit;
    }

    void OnArrived() override
    {
        ZoneState& state = m_zone.State();
        if (!state.options.post)
            return;
        // Ahead and to the left of the place of arrival, apart from the merchant and the crafting corner.
        ZoneUnit mailbox;
        PlaceFromShore(mailbox, -10.0f, -50.0f, 90.0f);
        mailbox.gItemId = ZoneScript::kMailboxGItemId;
        mailbox.worldGuid = 8000 + ZoneScript::kMailboxGItemId - ZoneScript::kFighterGItemId;
        mailbox.objectId = id::kMailbox;
        mailbox.name = "Mailbox";
        mailbox.maxHp = mailbox.hp = 100;
        state.units.push_back(mailbox);
        // What came while the character was away is told as a mail that comes now.
        if (state.mailbox.cameWhileAway) {
            state.mailbox.cameWhileAway = false;
            m_zone.SendZone(RecordBytes(NewRecord<PG_Mail_LtoC_NewMail>()));
        }
    }

    /// The character that enters takes its own mailbox; that of the one before waits under its key.
    void OnEntering() override
    {
        ZoneState& state = m_zone.State();
        state.mailbox.open = false;
        if (state.mailboxKey == state.currentKey)
            return;
        if (state.mailboxKey != 0)
            state.otherMailboxes[state.mailboxKey] = std::move(state.mailbox);
        const auto waiting = state.otherMailboxes.find(state.currentKey);
        state.mailbox = waiting != state.otherMailboxes.end() ? std::move(waiting->second) : ZoneMailbox{};
        if (waiting != state.otherMailboxes.end())
            state.otherMailboxes.erase(waiting);
        state.mailboxKey = state.currentKey;
    }

    void OnLeft() override { m_zone.State().mailbox.open = false; }

private:
    ZoneMail NewMail(std::string_view sender, std::string_view receiver, std::string_view subject,
                     std::string_view text)
    {
        ZoneMail mail;
        mail.id = m_zone.State().mailbox.nextId++;
        CopyName(mail.record.sender, sender);
        CopyName(mail.record.receiver, receiver);
        CopyName(mail.record.subject, subject);
        mail.record.minutesLeft = kMailMinutes;
        mail.text = text;
        return mail;
    }

    bool Near() const
    {
        const ZoneState& state = m_zone.State();
        const auto found = std::ranges::find(state.units, ZoneScript::kMailboxGItemId, &ZoneUnit::gItemId);
        return state.inWorld && found != state.units.end() &&
               std::hypot(found->x - state.player.x, found->z - state.player.z) <= kReach;
    }

    ZoneMail* Find(std::int32_t mailId)
    {
        auto& mails = m_zone.State().mailbox.mails;
        const auto found = std::ranges::find(mails, mailId, &ZoneMail::id);
        return found != mails.end() ? &*found : nullptr;
    }

    /// The character of the realm of that name, of the player's account or of the other's, in the world or not;
    /// none for the player itself and for a name that no character has.
    std::optional<Receiver> CharacterNamed(std::string_view name)
    {
        if (name.empty())
            return std::nullopt;
        for (ZoneScript* zone : {&m_zone, m_zone.Peer()}) {
            if (!zone)
                continue;
            for (const ZoneCharacter& character : zone->Characters())
                if (character.Name() == name && (zone != &m_zone || character.key != m_zone.State().currentKey))
                    return Receiver{zone, character.key};
        }
        return std::nullopt;
    }

    std::vector<ByteBuffer> OnTalk()
    {
        if (!Near())
            return {};
        auto open = NewRecord<PG_Mail_LtoC_OpenMail>();
        open.GItemID = ZoneScript::kMailboxGItemId;
        return {RecordBytes(open)};
    }

    /// The count, then each mail with its text.
    std::vector<ByteBuffer> OnOpen()
    {
        ZoneMailbox& mailbox = m_zone.State().mailbox;
        if (!Near())
            return {};
        mailbox.open = true;
        std::vector<ByteBuffer> replies{CountOf(mailbox)};
        for (const ZoneMail& mail : mailbox.mails)
            replies.push_back(EntryOf(mail));
        return replies;
    }

    static ByteBuffer CountOf(const ZoneMailbox& mailbox)
    {
        auto count = NewRecord<PG_Mail_LtoC_MailCount>();
        count.totalCount = count.secondCount = static_cast<std::int32_t>(mailbox.mails.size());
        return RecordBytes(count);
    }

    static ByteBuffer EntryOf(const ZoneMail& mail)
    {
        auto entry = NewRecord<PG_Mail_LtoC_MailEntry>();
        entry.mailId = mail.id;
        entry.mail = mail.record;
        return ByteWriter().Bytes(RecordBytes(entry)).TerminatedText(mail.text).Take();
    }

    /// The gold and the items of a mail go to the player, each item to a free place of the bag.
    std::vector<ByteBuffer> OnTake(const GamePacket& request)
    {
        const auto take = RecordOf<PG_Mail_CtoL_TakeMailItems>(request.bytes);
        auto result = NewRecord<PG_Mail_LtoC_TakeMailItemsResult>();
        result.mailId = take.mailId;
        ZoneState& state = m_zone.State();
        ZoneMail* mail = Find(take.mailId);
        const auto attached = mail ? std::ranges::count_if(mail->record.items,
                                                           [](const ItemFieldStruct& item) { return item.ObjID != 0; })
                                   : 0;
        std::int32_t freePlaces = 0;
        for (std::size_t slot = ZoneItems::kBagFirst; slot < ZoneItems::kBodyCount; ++slot)
            freePlaces += state.items.body[slot].ObjID == 0 ? 1 : 0;
        // A mail that asks for gold on delivery gives its items for that gold, which the client offers as a
        // negative sum.
        const bool onDelivery = mail && mail->record.moneyWithMail == 0 && mail->record.money > 0;
        const std::int32_t asked = onDelivery ? -mail->record.money : (mail ? mail->record.money : 0);
        if (!state.mailbox.open || !mail || take.money != asked || freePlaces < attached ||
            (onDelivery && (attached == 0 || state.items.money < mail->record.money)))
            return {RecordBytes(result)};
        result.success = 1;
        std::vector<ByteBuffer> replies{RecordBytes(result)};
        for (ItemFieldStruct& item : mail->record.items) {
            if (item.ObjID == 0)
                continue;
            // The bag gives it a serial of its own: the sender's zone's, or one kept from before a restart, may be
            // one that the bag already holds, and the client tells its items apart by it.
            item.Serial1 = state.items.nextSerial++;
            item.Serial2 = ZoneScript::kZoneServerId;
            const std::int32_t place = FreeBagSlot(state.items);
            state.items.body[static_cast<std::size_t>(place)] = item;
            replies.push_back(SetItem(item, ItemContainer::Body, place));
            item = {};
        }
        if (onDelivery) {
            state.items.money -= mail->record.money;
            SendPayment(*mail, mail->record.money);
        } else {
            state.items.money += mail->record.money;
            state.items.accountMoney += mail->record.accountMoney;
        }
        mail->record.money = mail->record.accountMoney = mail->record.bonusMoney = 0;
        mail->record.moneyWithMail = 1;
        replies.push_back(MoneyInfo(state.items));
        return replies;
    }

    /// A mail leaves the box; one that is returned goes back to its sender. A mail that still holds something is
    /// only returned, never thrown away.
    void Remove(std::int32_t mailId, bool returning)
    {
        auto& mails = m_zone.State().mailbox.mails;
        const auto found = std::ranges::find(mails, mailId, &ZoneMail::id);
        if (!m_zone.State().mailbox.open || found == mails.end() || (!returning && HoldsSomething(found->record)))
            return;
        if (returning)
            SendBack(*found);
        mails.erase(found);
    }

    /// A mail of a character of the realm goes back into its mailbox with what it holds, marked as come back, and
    /// asks nothing more on delivery. What the meadow's people get back stays with them.
    void SendBack(const ZoneMail& mail)
    {
        const std::optional<Receiver> sender = CharacterNamed(FieldText(mail.record.sender));
        if (!sender || mail.record.returned != 0)
            return;
        ZoneMail back = mail;
        back.record.returned = 1;
        back.record.read = 0;
        back.record.minutesLeft = kMailMinutes;
        if (back.record.moneyWithMail == 0) {
            back.record.money = 0;
            back.record.moneyWithMail = 1;
        }
        Deliver(*sender, std::move(back));
    }

    static ByteBuffer SendResultOf(SendResult result, std::string_view receiver)
    {
        return ByteWriter().Write(PG_Mail_LtoC_SendMailResult::kPGId).Write(result).TerminatedText(receiver).Take();
    }

    /// The items at the mail's bag places and its gold leave the player for the receiver, who writes back.
    std::vector<ByteBuffer> OnSend(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        MailRecord record{};
        if (request.bytes.size() > 4)
            std::memcpy(&record, request.bytes.data() + 4, std::min(kNewMailSize, request.bytes.size() - 4));
        const std::string receiver = FieldText(record.receiver);
        const std::int32_t textLength =
            ReadAt<std::int32_t>(request.bytes, offsetof(PG_Mail_CtoL_SendMail, textLength));
        const std::string text =
            TextAt(request.bytes, PG_Mail_CtoL_SendMail::kFixedSize, static_cast<std::size_t>(std::max(textLength, 0)));
        const std::optional<Receiver> character = CharacterNamed(receiver);
        if (!state.mailbox.open || (!character && std::ranges::find(kReceivers, receiver) == std::end(kReceivers)))
            return {SendResultOf(kNobody, receiver)};
        const bool paid = record.moneyWithMail != 0;
        if (record.money < 0 || (paid && record.money > state.items.money))
            return {SendResultOf(kNoMoney, receiver)};
        // What the mail carries is what lies at its places in the bag, as the zone holds it: the client's copy of an
        // item carries the lock that its mail window put on it, and a record without a place came from no bag.
        std::vector<std::int32_t> places;
        for (int index = 0; index < kMailAttachmentCount; ++index) {
            ItemFieldStruct& carried = record.items[index];
            const std::int32_t place = ReadAt<std::int32_t>(request.bytes, offsetof(PG_Mail_CtoL_SendMail, positions) +
                                                                               4 * static_cast<std::size_t>(index));
            if (place < 0) {
                carried = {};
                continue;
            }
            const ItemFieldStruct* held = Slot(state.items, false, place);
            if (!held || held->ObjID == 0 || !SameItem(*held, carried) || std::ranges::count(places, place) > 0)
                return {SendResultOf(kBadItem, receiver)};
            carried = *held;
            places.push_back(place);
        }

        std::vector<ByteBuffer> replies;
        for (const std::int32_t place : places) {
            state.items.body[static_cast<std::size_t>(place)] = {};
            replies.push_back(SetItem({}, ItemContainer::Body, place));
        }
        if (paid)
            state.items.money -= record.money;
        replies.push_back(MoneyInfo(state.items));
        replies.push_back(SendResultOf(kSent, receiver));
        // The sender is who sends it, whatever the request says.
        CopyName(record.sender, state.player.name);
        record.read = record.returned = 0;
        record.minutesLeft = kMailMinutes;
        ZoneMail sent{0, record, text};
        state.mailbox.sent.push_back(sent);
        if (character) {
            Deliver(*character, std::move(sent));
            return replies;
        }
        // The receiver writes back at once, and pays what was asked for on delivery with the answer. The open mailbox
        // lists the answer straight away: the new count, then the mail itself, which makes the client's list whole
        // again.
        const bool onDelivery = !paid && record.money > 0;
        ZoneMail answer = NewMail(receiver, state.player.name, "Thank you",
                                  onDelivery ? "Your mail came, and here is what you asked for it. Thank you."
                                             : "Your mail came; thank you. We shall talk by the lake.");
        if (onDelivery) {
            answer.record.money = record.money;
            answer.record.moneyWithMail = 1;
        }
        state.mailbox.mails.push_back(std::move(answer));
        auto notice = NewRecord<PG_Mail_LtoC_NewMail>();
        replies.push_back(RecordBytes(notice));
        replies.push_back(CountOf(state.mailbox));
        replies.push_back(EntryOf(state.mailbox.mails.back()));
        return replies;
    }

    /// A mail into the mailbox of a character of the realm. One in the world is told of it and, with the mailbox
    /// open, sees it listed; one out of it finds it when it comes back.
    static void Deliver(const Receiver& to, ZoneMail mail)
    {
        ZoneState& theirs = to.zone->State();
        ZoneMailbox& mailbox = MailboxOf(theirs, to.key);
        mail.id = mailbox.nextId++;
        mailbox.mails.push_back(std::move(mail));
        if (!theirs.inWorld || !theirs.arrivedMs || theirs.currentKey != to.key) {
            mailbox.cameWhileAway = true;
            return;
        }
        to.zone->SendZone(RecordBytes(NewRecord<PG_Mail_LtoC_NewMail>()));
        if (mailbox.open) {
            to.zone->SendZone(CountOf(mailbox));
            to.zone->SendZone(EntryOf(mailbox.mails.back()));
        }
    }

    /// What was asked for on delivery goes to the sender once the receiver has paid it: to the mailbox of the
    /// character of the realm, or to nobody's when the sender was one of the meadow's people.
    void SendPayment(const ZoneMail& paidFor, std::int32_t amount)
    {
        const std::string sender = FieldText(paidFor.record.sender);
        const std::optional<Receiver> to = CharacterNamed(sender);
        if (!to)
            return;
        ZoneMail payment;
        CopyName(payment.record.sender, m_zone.State().player.name);
        CopyName(payment.record.receiver, sender);
        CopyName(payment.record.subject, "Paid: " + FieldText(paidFor.record.subject));
        payment.record.minutesLeft = kMailMinutes;
        payment.record.money = amount;
        payment.record.moneyWithMail = 1;
        payment.text = m_zone.State().player.name + " paid " + std::to_string(amount) + " gold for your mail.";
        Deliver(*to, std::move(payment));
    }

    /// One mail to each name of the request, each for runestones, which reaches the mailbox of the character of the
    /// realm that it names; a request that the runestones do not cover, that names the player or nobody, sends none.
    std::vector<ByteBuffer> OnSendGroup(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        if (request.bytes.size() < PG_Mail_CtoL_SendGroupMail::kFixedSize || !state.mailbox.open)
            return {};
        const auto count = ReadAt<std::int32_t>(request.bytes, offsetof(PG_Mail_CtoL_SendGroupMail, count));
        if (count <= 0 || count > kMaxGroupMailReceivers)
            return {};
        const auto textLength = ReadAt<std::int32_t>(request.bytes, offsetof(PG_Mail_CtoL_SendGroupMail, textLength));
        const std::string text = TextAt(request.bytes, PG_Mail_CtoL_SendGroupMail::kFixedSize,
                                        static_cast<std::size_t>(std::max(textLength, 0)));
        const std::string subject = TextAt(request.bytes, offsetof(PG_Mail_CtoL_SendGroupMail, subject), 32);
        std::vector<std::string> names;
        for (std::int32_t n = 0; n < count; ++n) {
            std::string name = TextAt(
                request.bytes, offsetof(PG_Mail_CtoL_SendGroupMail, names) + 32 * static_cast<std::size_t>(n), 32);
            if (name.empty() || name == state.player.name)
                return {SendResultOf(kNobody, name)};
            names.push_back(std::move(name));
        }
        const std::int32_t cost = kGroupMailUnit * count;
        if (state.items.accountMoney < cost)
            return {SendResultOf(kNoMoney, names.front())};
        state.items.accountMoney -= cost;
        std::vector<ByteBuffer> replies{MoneyInfo(state.items)};
        for (const std::string& name : names) {
            ZoneMail sent = NewMail(state.player.name, name, subject, text);
            sent.record.paper = ReadAt<std::int32_t>(request.bytes, offsetof(PG_Mail_CtoL_SendGroupMail, paper));
            state.mailbox.sent.push_back(sent);
            if (const std::optional<Receiver> character = CharacterNamed(name))
                Deliver(*character, std::move(sent));
            replies.push_back(SendResultOf(kSent, name));
        }
        return replies;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeMailFeature(ZoneScript& zone)
{
    return std::make_unique<MailFeature>(zone);
}

} // namespace sample
