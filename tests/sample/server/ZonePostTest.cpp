#include "sample/server/ZoneTestFixture.h"

#include "game/packets/commerce/MailPackets.h"
#include "game/packets/commerce/TradePackets.h"
#include "game/packets/items/ItemPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/Hex.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace zone_test;
namespace id = sample::id;

namespace {

/// The fixed part of a packet that a text follows.
template <class Record>
Record Head(const ByteBuffer& bytes)
{
    Record record{};
    EXPECT_GE(bytes.size(), sizeof record);
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    return record;
}

/// The mailbox's and Tam's answers, with the player in the world at the place of arrival.
class ZonePostTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        sample::ZoneOptions options;
        options.post = true;
        Start(std::move(options),
              {367, 370, 501, 503, 505, 507, 508, 515, 516, 519, 522, 1006, 1007, 1016, 1017, 1018, 1023});
        LogIn();
        ListCharacters();
        // The mailbox and Tam stand beside the zone's own units.
        EnterWorld(kZoneUnits + 2);
        received.clear();
        events.clear();
    }

    sample::ZoneState& State() { return zone->State(); }

    /// Opens the mailbox through its speak frame: the window asks for the mails, which come after their count.
    void OpenMailbox()
    {
        Ask(Request(565, 8, {{4, ZoneScript::kMailboxGItemId}}), {{568, 1}});
        Ask(Request(567, 8, {{4, 0}}), {{1018, 1}});
        ASSERT_EQ(Read<PG_Mail_LtoC_OpenMail>(received[1018].back()).GItemID, ZoneScript::kMailboxGItemId);
        Ask(Bytes(New<PG_Mail_CtoL_OpenMailbox>()), {{1017, 1}, {1016, 2}});
    }

    static ByteBuffer Take(std::int32_t mailId, std::int32_t money)
    {
        auto take = New<PG_Mail_CtoL_TakeMailItems>();
        take.mailId = mailId;
        take.money = money;
        return Bytes(take);
    }

    /// A mail to `receiver` with `gold` and the bag item at `place` (none for -1), as the mail window writes it.
    ByteBuffer Mail(std::string_view receiver, std::int32_t gold, std::int32_t place, std::string_view text)
    {
        auto send = New<PG_Mail_CtoL_SendMail>();
        MailRecord record{};
        std::memcpy(record.receiver, receiver.data(), receiver.size());
        std::memcpy(record.sender, "Aria", 4);
        record.money = gold;
        record.moneyWithMail = 1;
        std::fill(std::begin(send.positions), std::end(send.positions), -1);
        if (place >= 0) {
            record.items[0] = State().items.body[static_cast<std::size_t>(place)];
            send.positions[0] = place;
        }
        std::memcpy(send.mail, &record, kNewMailSize);
        send.textLength = static_cast<std::int32_t>(text.size() + 1);
        std::memcpy(send.text, text.data(), text.size());
        ByteBuffer bytes = Bytes(send);
        bytes.resize(PG_Mail_CtoL_SendMail::kFixedSize + text.size() + 1);
        return bytes;
    }

    static std::int32_t SendResult(const ByteBuffer& packet)
    {
        return Head<PG_Mail_LtoC_SendMailResult>(packet).result;
    }
};

TEST_F(ZonePostTest, TheInboxIsReadTakenAndCleanedAndAMailGoesToTheElderWhoWritesBack)
{
    OpenMailbox();
    EXPECT_EQ(Read<PG_Mail_LtoC_MailCount>(received[1017].back()).totalCount, 2);
    const ByteBuffer& present = received[1016][0];
    const auto entry = Head<PG_Mail_LtoC_MailEntry>(present);
    EXPECT_EQ(entry.mailId, 1);
    EXPECT_EQ(entry.mail.money, 100);
    EXPECT_EQ(entry.mail.items[0].ObjID, id::kHealingPotion);
    EXPECT_EQ(entry.mail.items[0].Count, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(present.data()) + sizeof entry).substr(0, 10), "Take these");
    EXPECT_EQ(present.back(), 0) << "the text ends with its zero";
    EXPECT_EQ(Head<PG_Mail_LtoC_MailEntry>(received[1016][1]).mail.returned, 1);

    // The present holds gold and potions: it is not thrown away, and a take that asks for other gold is refused.
    // Read, it has less than three days left, as the client counts it from then on.
    Send(Bytes([] {
        auto read = New<PG_Mail_CtoL_ReadMail>();
        read.value = 1;
        return read;
    }()));
    Send(Bytes([] {
        auto erase = New<PG_Mail_CtoL_DeleteMail>();
        erase.value = 1;
        return erase;
    }()));
    Ask(Take(1, 50), {{1007, 1}});
    EXPECT_EQ(received[1007].back()[8], 0);
    EXPECT_EQ(State().mailbox.mails.size(), 2u);
    EXPECT_EQ(State().mailbox.mails[0].record.read, 1);
    EXPECT_EQ(State().mailbox.mails[0].record.minutesLeft, 3 * 24 * 60 - 1);
    EXPECT_EQ(State().mailbox.mails[1].record.minutesLeft, 30 * 24 * 60) << "the unread one keeps its thirty days";

    Ask(Take(1, 100), {{1007, 2}, {367, 1}, {370, 1}});
    EXPECT_EQ(received[1007].back()[8], 1);
    EXPECT_EQ(State().items.money, 350);
    EXPECT_EQ(State().items.body[68].ObjID, id::kHealingPotion);
    EXPECT_EQ(State().items.body[68].Count, 2);

    // The returned mail holds nothing: it goes.
    Send(Bytes([] {
        auto erase = New<PG_Mail_CtoL_DeleteMail>();
        erase.value = 2;
        return erase;
    }()));
    Ask(Mail("Nobody", 0, -1, "hello"), {{1006, 1}});
    EXPECT_EQ(SendResult(received[1006].back()), 4) << "no such receiver";
    EXPECT_EQ(State().mailbox.mails.size(), 1u);

    // An item that is not the one at its place, or more gold than the player has, is refused.
    ByteBuffer wrong = Mail("Elder Maren", 0, 64, "a ring");
    wrong[4] ^= 1;
    Ask(wrong, {{1006, 2}});
    EXPECT_EQ(SendResult(received[1006].back()), 3);
    Ask(Mail("Elder Maren", 1000, -1, "gold"), {{1006, 3}});
    EXPECT_EQ(SendResult(received[1006].back()), 2);

    Ask(Mail("Elder Maren", 20, 64, "A ring from the lake."), {{1006, 4}, {1023, 1}, {1017, 2}, {1016, 3}});
    const ByteBuffer& sent = received[1006].back();
    EXPECT_EQ(SendResult(sent), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.data()) + 8), "Elder Maren");
    EXPECT_EQ(State().items.body[64].ObjID, 0);
    EXPECT_EQ(State().items.money, 330);
    ASSERT_EQ(State().mailbox.sent.size(), 1u);
    EXPECT_EQ(State().mailbox.sent[0].record.items[0].ObjID, id::kCopperRing);
    EXPECT_EQ(State().mailbox.sent[0].text, "A ring from the lake.");
    ASSERT_EQ(State().mailbox.mails.size(), 2u) << "the Elder's answer";
    EXPECT_EQ(std::string(State().mailbox.mails[1].record.sender), "Elder Maren");
    // The open mailbox lists the answer at once: the box's new count, then the answer alone.
    EXPECT_EQ(Read<PG_Mail_LtoC_MailCount>(received[1017].back()).totalCount, 2);
    const auto answer = Head<PG_Mail_LtoC_MailEntry>(received[1016].back());
    EXPECT_EQ(answer.mailId, State().mailbox.mails[1].id);
    EXPECT_EQ(std::string(answer.mail.sender), "Elder Maren");
}

/// The other real player, Wren, in the world beside the player, with a mailbox of his own; what his zone sends goes
/// to no client here.
class ZonePostTwoPlayersTest : public ZonePostTest {
protected:
    void SetUp() override
    {
        ZonePostTest::SetUp();
        sample::ZoneOptions options;
        options.post = true;
        options.characters = {"Wren"};
        peer.emplace(peerServer, std::move(options));
        ZoneScript::Pair(*zone, *peer);
        sample::ZoneState& theirs = peer->State();
        theirs.inWorld = true;
        theirs.arrivedMs = 0;
        theirs.player.name = "Wren";
        theirs.items.money = 100;
        // He entered as his account's one character, whose mailbox his zone holds.
        theirs.currentKey = theirs.mailboxKey = peer->Characters().front().key;
    }

    sample::ScriptedServer peerServer;
    std::optional<ZoneScript> peer;
};

TEST_F(ZonePostTwoPlayersTest, AMailToTheOtherPlayerReachesHimAndWhatItAsksOnDeliveryIsPaidBackByMail)
{
    OpenMailbox();
    const std::size_t his = peer->State().mailbox.mails.size();

    // Twenty gold asked for the ring on delivery: the mail goes to Wren's mailbox as it was written, and nobody
    // writes back for him; the ring leaves the player, and no gold does. The ring comes as it lay in the bag, without
    // the lock that the player's mail window put on its copy, and a record without a bag place comes with nothing.
    ByteBuffer mail = Mail("Wren", 20, 64, "Twenty for the ring.");
    mail[4 + offsetof(MailRecord, moneyWithMail)] = 0;
    constexpr std::int32_t kWindowLock = -1;
    std::memcpy(mail.data() + 4 + offsetof(ItemFieldStruct, PendingMark), &kWindowLock, sizeof kWindowLock);
    ItemFieldStruct unplaced = State().items.body[62];
    std::memcpy(mail.data() + 4 + sizeof(ItemFieldStruct), &unplaced, sizeof unplaced);
    Ask(mail, {{1006, 1}});
    EXPECT_EQ(SendResult(received[1006].back()), 0) << "Wren is somebody of that name";
    EXPECT_EQ(State().items.body[64].ObjID, 0);
    EXPECT_EQ(State().items.money, 250);
    EXPECT_EQ(State().mailbox.mails.size(), 2u) << "no answer for the other player";
    ASSERT_EQ(peer->State().mailbox.mails.size(), his + 1) << "the player's mail in his box";
    const sample::ZoneMail& got = peer->State().mailbox.mails.back();
    EXPECT_EQ(std::string(got.record.sender), "Aria");
    EXPECT_EQ(got.record.money, 20);
    EXPECT_EQ(got.record.moneyWithMail, 0);
    EXPECT_EQ(got.record.items[0].ObjID, id::kCopperRing);
    EXPECT_EQ(got.record.items[0].PendingMark, 0) << "unlocked";
    EXPECT_EQ(got.record.items[1].ObjID, 0) << "nothing that was in no bag";
    EXPECT_EQ(got.text, "Twenty for the ring.");

    // Wren's mail to the player asks thirty gold for a potion. A take that does not pay, or pays another sum, is
    // refused; one that pays gives the potion for the gold, and the gold goes to Wren by mail.
    sample::ZoneMail asking = got;
    asking.id = 50;
    std::strcpy(asking.record.sender, "Wren");
    std::strcpy(asking.record.receiver, "Aria");
    std::strcpy(asking.record.subject, "Potion");
    asking.record.money = 30;
    asking.record.items[0] = {};
    asking.record.items[0].ObjID = id::kHealingPotion;
    asking.record.items[0].Count = 1;
    State().mailbox.mails.push_back(asking);
    for (const std::int32_t wrong : {30, -20, 0}) {
        Ask(Take(50, wrong), {{1007, received[1007].size() + 1}});
        EXPECT_EQ(received[1007].back()[8], 0) << wrong;
    }
    EXPECT_EQ(State().items.money, 250);
    Ask(Take(50, -30), {{1007, received[1007].size() + 1}});
    EXPECT_EQ(received[1007].back()[8], 1);
    EXPECT_EQ(State().items.money, 220);
    EXPECT_TRUE(std::ranges::any_of(State().items.body, [](const ItemFieldStruct& item) {
        return item.ObjID == id::kHealingPotion && item.Count == 1;
    }));
    EXPECT_EQ(State().mailbox.mails.back().record.money, 0) << "paid, nothing more is asked";
    ASSERT_EQ(peer->State().mailbox.mails.size(), his + 2) << "the payment in his box";
    const sample::ZoneMail& payment = peer->State().mailbox.mails.back();
    EXPECT_EQ(std::string(payment.record.sender), "Aria");
    EXPECT_EQ(std::string(payment.record.subject), "Paid: Potion");
    EXPECT_EQ(payment.record.money, 30);
    EXPECT_EQ(payment.record.moneyWithMail, 1) << "the gold comes with the mail";
    EXPECT_EQ(peer->State().items.money, 100) << "until Wren takes it";
}

TEST_F(ZonePostTwoPlayersTest, AMailOfTheOtherPlayersThatIsSentBackReachesHimWithWhatItHoldsAndAsksNothing)
{
    OpenMailbox();
    const std::size_t his = peer->State().mailbox.mails.size();
    sample::ZoneMail asking;
    asking.id = 50;
    std::strcpy(asking.record.sender, "Wren");
    std::strcpy(asking.record.receiver, "Aria");
    std::strcpy(asking.record.subject, "Potion");
    asking.record.money = 30;
    asking.record.read = 1;
    asking.record.items[0].ObjID = id::kHealingPotion;
    asking.record.items[0].Count = 1;
    asking.text = "Thirty for it.";
    State().mailbox.mails.push_back(asking);

    Send(Bytes([] {
        auto back = New<PG_Mail_CtoL_ReturnMail>();
        back.value = 50;
        return back;
    }()));
    // A refused take, to know that the return was dealt with.
    Ask(Take(1, 0), {{1007, 1}});
    EXPECT_EQ(State().mailbox.mails.size(), 2u) << "gone from the player's box";
    ASSERT_EQ(peer->State().mailbox.mails.size(), his + 1) << "back in Wren's";
    const sample::ZoneMail& back = peer->State().mailbox.mails.back();
    EXPECT_EQ(back.record.returned, 1);
    EXPECT_EQ(back.record.read, 0);
    EXPECT_EQ(std::string(back.record.sender), "Wren");
    EXPECT_EQ(std::string(back.record.subject), "Potion");
    EXPECT_EQ(back.record.items[0].ObjID, id::kHealingPotion) << "with its potion";
    EXPECT_EQ(back.record.money, 0) << "asking nothing of its own sender";
    EXPECT_EQ(back.text, "Thirty for it.");
}

TEST_F(ZonePostTwoPlayersTest, AGroupMailThatNamesTheOtherPlayerReachesHisMailbox)
{
    OpenMailbox();
    const std::size_t his = peer->State().mailbox.mails.size();
    const std::int32_t runestones = State().items.accountMoney;
    auto group = New<PG_Mail_CtoL_SendGroupMail>();
    group.count = 2;
    std::strcpy(group.names[0], "Alda");
    std::strcpy(group.names[1], "Wren");
    std::strcpy(group.subject, "Fair day");
    const std::string text = "Come to the fair by the lake.";
    group.textLength = static_cast<std::int32_t>(text.size());
    std::memcpy(group.text, text.data(), text.size());
    ByteBuffer bytes = Bytes(group);
    bytes.resize(PG_Mail_CtoL_SendGroupMail::kFixedSize + text.size());
    Ask(bytes, {{1006, 2}});
    EXPECT_EQ(SendResult(received[1006][0]), 0);
    EXPECT_EQ(SendResult(received[1006][1]), 0);
    EXPECT_EQ(State().items.accountMoney, runestones - 20);
    ASSERT_EQ(peer->State().mailbox.mails.size(), his + 1) << "the one to Wren in his box";
    const sample::ZoneMail& got = peer->State().mailbox.mails.back();
    EXPECT_EQ(std::string(got.record.sender), "Aria");
    EXPECT_EQ(std::string(got.record.subject), "Fair day");
    EXPECT_EQ(got.text, text);
}

TEST_F(ZonePostTwoPlayersTest, AMailOrAGroupMailToTheOtherPlayerOutOfTheWorldWaitsInHisMailboxForHisArrival)
{
    OpenMailbox();
    sample::ZoneState& theirs = peer->State();
    theirs.inWorld = false;
    theirs.arrivedMs.reset();
    const std::size_t his = theirs.mailbox.mails.size();

    Ask(Mail("Wren", 10, 64, "For when you are back."), {{1006, 1}});
    EXPECT_EQ(SendResult(received[1006].back()), 0) << "Wren is somebody of that name, in the world or not";
    EXPECT_EQ(State().items.body[64].ObjID, 0);
    EXPECT_EQ(State().items.money, 240);
    auto group = New<PG_Mail_CtoL_SendGroupMail>();
    group.count = 1;
    std::strcpy(group.names[0], "Wren");
    std::strcpy(group.subject, "Fair day");
    ByteBuffer bytes = Bytes(group);
    bytes.resize(PG_Mail_CtoL_SendGroupMail::kFixedSize);
    Ask(bytes, {{1006, 2}});
    EXPECT_EQ(SendResult(received[1006].back()), 0);
    ASSERT_EQ(theirs.mailbox.mails.size(), his + 2) << "both in his mailbox";
    EXPECT_EQ(theirs.mailbox.mails[his].record.items[0].ObjID, id::kCopperRing);
    EXPECT_EQ(theirs.mailbox.mails[his].record.money, 10);
    EXPECT_EQ(std::string(theirs.mailbox.mails[his + 1].record.subject), "Fair day");
    EXPECT_TRUE(theirs.mailbox.cameWhileAway) << "to be told at his arrival";
    EXPECT_EQ(State().mailbox.mails.size(), 2u) << "and nobody answers for him";
}

/// An account of two characters whose server keeps it in a file: Aria in the world by the mailbox, and Bryn.
class ZonePostOfTwoCharactersTest : public ZonePostTest {
protected:
    void SetUp() override
    {
        options.post = true;
        options.characters = {"Aria", "Bryn"};
        options.accountFile = folder.Path("ServerAccount.dat");
        Start(options, {367, 370, 501, 503, 505, 507, 508, 515, 516, 519, 522, 1006, 1007, 1016, 1017, 1018, 1023});
        LogIn();
        manager.SendToSrv(ZoneScript::kMasterServerId, Request(223, 72));
        ASSERT_THAT(Await(3), ElementsAre("205 from 1", "205 from 1", "206 from 1"));
        EnterWorld(kZoneUnits + 2, 101);
        received.clear();
        events.clear();
    }

    /// The character of the key comes into the world by the mailbox, which it opens.
    void EnterAndOpen(std::int32_t key)
    {
        received.clear();
        manager.SendToSrv(ZoneScript::kMasterServerId, Request(215, 76, {{4, key}}));
        AwaitPackets(10);
        for (std::int32_t type = 0; type < 14; ++type)
            Send(Request(933, 8, {{4, type}}));
        AwaitPackets(12);
        Send(Request(45, 4));
        TakeTurnsUntil([&] { Step(); }, [&] { return zone->FindUnit(ZoneScript::kMailboxGItemId) != nullptr; });
        Ask(Request(565, 8, {{4, ZoneScript::kMailboxGItemId}}), {{568, 1}});
        Ask(Request(567, 8, {{4, 0}}), {{1018, 1}});
        Send(Bytes(New<PG_Mail_CtoL_OpenMailbox>()));
        AwaitPackets(1017);
        AwaitPackets(1016, static_cast<std::size_t>(Read<PG_Mail_LtoC_MailCount>(received[1017].back()).totalCount));
    }

    const TempFolder folder;
    sample::ZoneOptions options;
};

TEST_F(ZonePostOfTwoCharactersTest, AMailToACharacterOutOfTheWorldOutlivesTheServerAndIsFoundAtItsArrival)
{
    OpenMailbox();
    received.clear();
    // A name that no character has is still nobody's; Bryn, at the character screen, is somebody.
    Ask(Mail("Brynn", 0, -1, "hello"), {{1006, 1}});
    EXPECT_EQ(SendResult(received[1006].back()), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(received[1006].back().data()) + 8), "Brynn");
    Ask(Mail("Bryn", 20, 64, "A ring for you."), {{1006, 2}});
    EXPECT_EQ(SendResult(received[1006].back()), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(received[1006].back().data()) + 8), "Bryn");
    EXPECT_EQ(State().items.body[64].ObjID, 0);
    EXPECT_EQ(State().items.money, 230);
    EXPECT_TRUE(received[1023].empty()) << "Aria is not told of a mail to Bryn";
    Send(Request(15, 4));
    AwaitPackets(220);

    // The next server over the same file: Bryn comes into the world, is told of her mail, and finds it in her
    // mailbox before the mails that every character starts with; she takes its ring and its gold.
    zone.reset();
    zone.emplace(server, options);
    EnterAndOpen(102);
    EXPECT_EQ(received[1023].size(), 1u) << "the news of the mail that came while she was away";
    ASSERT_EQ(Read<PG_Mail_LtoC_MailCount>(received[1017].back()).totalCount, 3);
    const ByteBuffer& entry = received[1016][0];
    const auto ariasMail = Head<PG_Mail_LtoC_MailEntry>(entry);
    EXPECT_EQ(std::string(ariasMail.mail.sender), "Aria");
    EXPECT_EQ(std::string(ariasMail.mail.receiver), "Bryn");
    EXPECT_EQ(ariasMail.mail.items[0].ObjID, id::kCopperRing);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.data()) + sizeof ariasMail), "A ring for you.");
    EXPECT_EQ(std::string(Head<PG_Mail_LtoC_MailEntry>(received[1016][1]).mail.sender), "Elder Maren");
    const std::int32_t gold = State().items.money;
    Ask(Take(ariasMail.mailId, 20), {{1007, 1}});
    EXPECT_EQ(received[1007].back()[8], 1);
    EXPECT_EQ(State().items.money, gold + 20);
    // Her own ring, from the bag that every character starts with, and Aria's, under a serial of its own.
    std::vector<std::int32_t> rings;
    for (const ItemFieldStruct& item : State().items.body)
        if (item.ObjID == id::kCopperRing)
            rings.push_back(item.Serial1);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_NE(rings[0], rings[1]);

    // Back as Aria: her own mailbox, as she left it, with nothing of Bryn's.
    Send(Request(15, 4));
    AwaitPackets(220);
    EnterAndOpen(101);
    EXPECT_TRUE(received[1023].empty());
    ASSERT_EQ(Read<PG_Mail_LtoC_MailCount>(received[1017].back()).totalCount, 2);
    EXPECT_EQ(std::string(Head<PG_Mail_LtoC_MailEntry>(received[1016][0]).mail.sender), "Elder Maren");
}

/// A mail record as laid out in the account file: zeros but for the fields named, each as its offset (two bytes, the
/// low one first), its length (one byte) and its bytes.
ByteBuffer LaidOutMail(std::string_view fields)
{
    ByteBuffer record(812);
    const ByteBuffer bytes = Hex(fields);
    for (std::size_t i = 0; i + 1 < bytes.size();) {
        const std::size_t offset = bytes[i] | static_cast<std::size_t>(bytes[i + 1]) << 8;
        const std::size_t length = bytes[i + 2];
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i + 3), length,
                    record.begin() + static_cast<std::ptrdiff_t>(offset));
        i += 3 + length;
    }
    return record;
}

TEST_F(ZonePostOfTwoCharactersTest, AMailForBrynOutOfTheWorldIsKeptAsTheLastMailboxOfTheAccountFile)
{
    OpenMailbox();
    Ask(Mail("Bryn", 0, -1, "hi"), {{1006, 1}});
    ASSERT_EQ(SendResult(received[1006].back()), 0);
    Step();
    const std::vector<std::uint8_t> file = folder.Read("ServerAccount.dat");
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(ByteBuffer(file.begin(), file.begin() + 8), Hex("41415343 03000000")) << "the third version";
    // Bryn's mailbox follows Aria's: key 102, next id 2, the mails of the start not yet put in, mail came while she
    // was away, one mail of id 1: sent with its gold (692), from Aria (704) to Bryn (736), for thirty days (800),
    // then the text without its zero.
    ByteBuffer bryn = Hex("66000000 02000000 00 01 01000000 01000000");
    const ByteBuffer record = LaidOutMail("B402 01 01  C002 04 'Aria'  E002 04 'Bryn'  2003 04 C0A80000");
    bryn.insert(bryn.end(), record.begin(), record.end());
    const ByteBuffer text = Hex("02000000 'hi'");
    bryn.insert(bryn.end(), text.begin(), text.end());
    ASSERT_GT(file.size(), bryn.size());
    EXPECT_EQ(ByteBuffer(file.end() - static_cast<std::ptrdiff_t>(bryn.size()), file.end()), bryn);
}

/// An account file of each version, written as a server of that version wrote it: two characters whose records hold
/// only their names, no interface data, no progress records, and in the third version one mailbox.
TEST(ZoneAccountFileTest, FilesOfTheFirstTwoVersionsStillLoadAndTheThirdBringsBackTheMailboxes)
{
    const auto character = [](std::string_view key, std::string_view name) {
        ByteBuffer bytes = Hex(key);
        ByteBuffer record(1636);
        std::copy(name.begin(), name.end(), record.begin() + 4);
        bytes.insert(bytes.end(), record.begin(), record.end());
        return bytes;
    };
    const auto file = [&](std::string_view version, const ByteBuffer& afterInterfaceData) {
        ByteBuffer bytes = Hex("41415343");
        for (const ByteBuffer& part : {Hex(version), Hex("67000000 02000000"), character("65000000", "Aria"),
                                       character("66000000", "Bryn"), Hex("00000000"), afterInterfaceData})
            bytes.insert(bytes.end(), part.begin(), part.end());
        return bytes;
    };
    // Bryn's mailbox: key 102, next id 3, the mails of the start put in, no mail since she was last told, one mail of
    // id 2, 20 gold from Aria, and its text; after no progress records.
    ByteBuffer withMailbox = Hex("00000000 01000000 66000000 03000000 01 00 01000000 02000000");
    const ByteBuffer record = LaidOutMail("A802 01 14  B402 01 01  C002 04 'Aria'  E002 04 'Bryn'  0003 04 'Away'");
    withMailbox.insert(withMailbox.end(), record.begin(), record.end());
    const ByteBuffer text = Hex("0B000000 'Write back.'");
    withMailbox.insert(withMailbox.end(), text.begin(), text.end());
    const ByteBuffer cutShort(withMailbox.begin(), withMailbox.end() - 1);

    const struct {
        const char* what;
        ByteBuffer bytes;
        bool loads;
        bool mailbox;
    } cases[] = {
        {"the first version", file("01000000", {}), true, false},
        {"the second, with its progress records", file("02000000", Hex("00000000")), true, false},
        {"the third, with its mailboxes", file("03000000", withMailbox), true, true},
        {"the third without its mailboxes", file("03000000", Hex("00000000")), false, false},
        {"the third cut short in its mail's text", file("03000000", cutShort), false, false},
        {"the second with mailboxes after it", file("02000000", withMailbox), false, false},
        {"a fourth", file("04000000", withMailbox), false, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const TempFolder folder;
        sample::ZoneOptions options;
        options.post = true;
        options.characters = {"Corin"};
        options.accountFile = folder.Write("ServerAccount.dat", each.bytes);
        sample::ScriptedServer server;
        const ZoneScript zone(server, options);
        std::vector<std::string> names;
        for (const sample::ZoneCharacter& kept : zone.Characters())
            names.push_back(kept.Name());
        if (!each.loads) {
            EXPECT_EQ(names, std::vector<std::string>{"Corin"}) << "refused, and the account starts anew";
            continue;
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Aria", "Bryn"}));
        EXPECT_EQ(zone.Characters()[1].key, 102);
        EXPECT_EQ(zone.State().nextKey, 103);
        const auto& boxes = zone.State().otherMailboxes;
        if (!each.mailbox) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        ASSERT_TRUE(boxes.contains(102));
        const sample::ZoneMailbox& brynsBox = boxes.at(102);
        EXPECT_EQ(brynsBox.nextId, 3);
        EXPECT_TRUE(brynsBox.given);
        EXPECT_FALSE(brynsBox.cameWhileAway);
        ASSERT_EQ(brynsBox.mails.size(), 1u);
        const sample::ZoneMail& mail = brynsBox.mails[0];
        EXPECT_EQ(mail.id, 2);
        EXPECT_EQ(mail.record.money, 20);
        EXPECT_EQ(mail.record.moneyWithMail, 1);
        EXPECT_EQ(std::string(mail.record.sender), "Aria");
        EXPECT_EQ(std::string(mail.record.receiver), "Bryn");
        EXPECT_EQ(std::string(mail.record.subject), "Away");
        EXPECT_EQ(mail.text, "Write back.");
    }
}

TEST_F(ZonePostTest, TamTradesHisPeltsAndGoldForTheSwordAndGoldOnceBothAccept)
{
    Say("trade", {{501, 1}});
    EXPECT_EQ(Read<PG_Trade_LtoC_TradeRequest>(received[501].back()).GItemID, ZoneScript::kTamGItemId);
    auto reply = New<PG_Trade_CtoL_TradeRequestReply>();
    reply.requesterId = ZoneScript::kTamGItemId;
    reply.agree = 1;
    Ask(Bytes(reply), {{503, 1}, {505, 1}, {507, 1}});
    const auto offered = Read<PG_Trade_LtoC_TargetItem>(received[505].back());
    EXPECT_EQ(offered.tradePosition, kTradePositionBase);
    EXPECT_EQ(offered.item.ObjID, id::kWolfPelt);
    EXPECT_EQ(offered.item.Count, 2);
    EXPECT_EQ(Read<PG_Trade_LtoC_TargetMoney>(received[507].back()).money, 50);

    auto item = New<PG_Trade_CtoL_TradeItem>();
    item.tradePosition = kTradePositionBase;
    item.bagPosition = 62;
    item.item = State().items.body[62];
    Send(Bytes(item));
    auto money = New<PG_Trade_CtoL_TradeMoney>();
    money.money = 30;
    Ask(Bytes(money), {{508, 1}});
    EXPECT_EQ(Read<PG_Trade_LtoC_PlayerMoney>(received[508].back()).money, 30);

    // An acceptance before Ready does nothing; Ready makes both sides ready, and then both accept.
    Send(Bytes(New<PG_Trade_CtoL_TradeAccept>()));
    Ask(Bytes(New<PG_Trade_CtoL_TradeReady>()), {{522, 1}});
    const auto ready = Read<PG_Trade_LtoC_TradeAcceptState>(received[522].back());
    EXPECT_EQ(ready.partnerReady + ready.playerReady, 2);
    EXPECT_EQ(ready.partnerAccepted + ready.playerAccepted, 0);
    EXPECT_EQ(State().playerTrade.done, 0);
    Ask(Bytes(New<PG_Trade_CtoL_TradeAccept>()), {{522, 2}, {515, 1}, {516, 1}});
    EXPECT_EQ(Read<PG_Trade_LtoC_TradeAcceptState>(received[522].back()).playerAccepted, 1);
    EXPECT_EQ(received[516].back()[4], 1);
    EXPECT_EQ(State().items.body[62].ObjID, id::kWolfPelt);
    EXPECT_EQ(State().items.money, 250 - 30 + 50);
    const sample::ZonePlayerTrade& trade = State().playerTrade;
    EXPECT_EQ(trade.done, 1);
    ASSERT_EQ(trade.partnerItems.size(), 2u);
    EXPECT_EQ(trade.partnerItems[0].Count, 4);
    EXPECT_EQ(trade.partnerItems[1].ObjID, id::kShortSword);
    EXPECT_EQ(trade.partnerMoney, 500 - 50 + 30);

    // The player's own request is taken at once; one to someone else is refused.
    Ask(Bytes([] {
            auto ask = New<PG_Trade_CtoL_TradeRequest>();
            ask.GItemID = ZoneScript::kTamGItemId;
            return ask;
        }()),
        {{503, 2}});
    Ask(Bytes([] {
            auto ask = New<PG_Trade_CtoL_TradeRequest>();
            ask.GItemID = ZoneScript::kTraderGItemId;
            return ask;
        }()),
        {{519, 1}});
}

} // namespace
