#include "TradeFixture.h"

#include "game/packets/commerce/Mail.h"
#include "game/windows/commerce/MailFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/files/FileSystem.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kPotion = sample::id::kHealingPotion;
constexpr std::int32_t kSword = sample::id::kShortSword;

sample::GameDataSet MailData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.SetString("SYS_SEND_BACK", "Returned:");
    data.SetString("SYS_SEND_MAIL_SUCCESS_LOG", "Mail sent to %s");
    data.SetString("SYS_SENDMAIL_ITEM_ERROR", "item error");
    data.SetString("SYS_CANOT_DO_IT", "busy");
    data.SetString("SYS_DELETE_MAIL_SUCCESS", "deleted");
    data.SetString("SYS_UNREAD_MAIL", "%d unread, %s");
    data.SetString("SYS_MAILITEM_DONT_RENT", "not rented");
    data.SetString("SYS_SENDMAIL_NO_GROUP", "no group");
    data.SetString("SYS_GAMEMSGEVENT_750", "bag full");
    data.SetString("SYS_MAILPAPER_DONT_RENT", "no paper");
    data.SetString("SYS_SENDMAIL_SOULBOUND", "bound");
    return data;
}

std::int32_t Int(const ByteBuffer& bytes, std::size_t offset)
{
    std::int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

std::string Text(const ByteBuffer& bytes, std::size_t offset)
{
    return reinterpret_cast<const char*>(bytes.data() + offset);
}

class MailTest : public TradeFixture {
protected:
    MailTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CChatFrame>,
                        &MakeInterfaceWindow<CBagFrame>, &MakeInterfaceWindow<CMailFrame>},
                       "MAIL_SHOW MAIL_CLOSED MAIL_INBOX_UPDATE MAIL_SEND_INFO_UPDATE MAIL_SEND_SUCCESS MAIL_FAILED "
                       "WARNING_MESSAGE CHAT_MSG_SYSTEM",
                       MailData())
    {
        NetCli_MailChild::Init();
        mail = CMailFrame::GetInstance();
        other.SetPosition({20.0f, 0.0f, 0.0f});
        for (std::int32_t& counter : CNetGlobal::GetPlayerRole().Store().TimedCounter)
            counter = -1;
    }
    ~MailTest() override { NetCli_Mail::_Release(); }

    void OpenMailbox()
    {
        auto packet = NewPacket<PG_Mail_LtoC_OpenMail>();
        packet.GItemID = other.GetId();
        DeliverRecord(packet);
    }

    static void DeliverMail(std::int32_t id, const MailRecord& record, std::string_view text, bool terminate = true)
    {
        auto packet = NewPacket<PG_Mail_LtoC_MailEntry>();
        packet.mailId = id;
        packet.mail = record;
        ByteBuffer bytes(sizeof(packet));
        std::memcpy(bytes.data(), &packet, sizeof(packet));
        bytes.insert(bytes.end(), text.begin(), text.end());
        if (terminate)
            bytes.push_back(0);
        Deliver(bytes);
    }

    /// The second count differs, so that the two cannot be taken for each other.
    static void Count(std::int32_t total)
    {
        auto packet = NewPacket<PG_Mail_LtoC_MailCount>();
        packet.secondCount = total + 5;
        packet.totalCount = total;
        DeliverRecord(packet);
    }

    CMailFrame* mail = nullptr;
};

TEST_F(MailTest, AMailGoesWithItsPackedAttachmentsAndItsTextCountedWithTheZero)
{
    Link();
    CNetGlobal::GetPlayerRole().Store().TimedCounter[CMailFrame::kMultiItemRentalCounter] = 5;
    BagItem(60) = MakeItem(kPotion, 3, 11);
    BagItem(63) = MakeItem(kSword, 1, 21);
    BagItem(67) = MakeItem(kPotion, 1, 31);
    OpenMailbox();
    EXPECT_EQ(Heard(), "MAIL_SHOW|nil;");
    EXPECT_THAT(Received(1001), SizeIs(1));
    ASSERT_TRUE(mail->SetAttachment(0, 60));
    ASSERT_TRUE(mail->SetAttachment(3, 63));
    ASSERT_TRUE(mail->SetAttachment(7, 67));
    EXPECT_EQ(BagItem(63).PendingMark, CItemClipboard::kLockHeld) << "an attachment is locked in the bag";
    Call("SetSendMailCOD(250, 7)");
    Heard();

    Call("SendMail('  Elder Maren\\t', 'Ore', 'Hello', 'pw')");
    const std::vector<ByteBuffer> sent = Received(1000);
    ASSERT_THAT(sent, SizeIs(1));
    const ByteBuffer& bytes = sent[0];
    ASSERT_EQ(bytes.size(), 892u + 6u) << "the fixed part and the text with its zero";
    EXPECT_EQ(Int(bytes, 888), 6);
    EXPECT_EQ(Text(bytes, 892), "Hello");
    EXPECT_EQ(Int(bytes, 4 + 0 * 68), kPotion) << "records in packed order";
    EXPECT_EQ(Int(bytes, 4 + 1 * 68), kSword);
    EXPECT_EQ(Int(bytes, 4 + 2 * 68), kPotion);
    EXPECT_EQ(Int(bytes, 4 + 3 * 68), 0);
    EXPECT_EQ(Int(bytes, 4 + 680), 250);
    EXPECT_EQ(bytes[4 + 692], 0) << "asked for on delivery";
    EXPECT_EQ(Text(bytes, 4 + 736), "  Elder Maren\t") << "sent as typed";
    EXPECT_EQ(Text(bytes, 4 + 768), "Ore");
    EXPECT_EQ(Int(bytes, 812), 60);
    EXPECT_EQ(Int(bytes, 816), 63);
    EXPECT_EQ(Int(bytes, 820), 67);
    EXPECT_EQ(Int(bytes, 824), -1);
    EXPECT_EQ(Text(bytes, 856), "pw");
    EXPECT_TRUE(mail->IsSendPending());

    Call("SendMail('Tam', 'x')");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|busy;");
    EXPECT_THAT(Received(1000), SizeIs(1));

    auto answer = NewPacket<PG_Mail_LtoC_SendMailResult>();
    ByteBuffer result(PacketBytes(answer).begin(), PacketBytes(answer).end());
    for (const char c : std::string_view("Elder Maren"))
        result.push_back(static_cast<std::uint8_t>(c));
    result.push_back(0);
    Deliver(result);
    EXPECT_FALSE(mail->IsSendPending());
    EXPECT_EQ(mail->GetAttachment(3), -1);
    EXPECT_EQ(BagItem(63).PendingMark, 0) << "unlocked once sent";
    EXPECT_THAT(Heard(), testing::EndsWith("MAIL_SEND_SUCCESS|busy;CHAT_MSG_SYSTEM|Mail sent to Elder Maren;"));
}

TEST_F(MailTest, SendResultsWarnByTheirKeyAndAFailedSendLeavesNothingPending)
{
    OpenMailbox();
    Heard();
    EXPECT_FALSE(mail->SendMail("Tam", "s", "t", "")) << "the zone is not linked";
    EXPECT_EQ(Heard(), "MAIL_FAILED|nil;") << "the window hears that it failed";
    EXPECT_FALSE(mail->IsSendPending());
    Link();
    EXPECT_TRUE(mail->SendMail("Tam", "s", "t", ""));
    for (const std::int32_t code : {3, 10}) {
        auto answer = NewPacket<PG_Mail_LtoC_SendMailResult>();
        answer.result = code;
        Deliver(PacketBytes(answer)); // no name at all: the text ends with the packet
    }
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|item error;MAIL_FAILED|item error;MAIL_FAILED|item error;");
    EXPECT_TRUE(mail->SendMail("Tam", "s", "t", ""));
    Call("CloseMail()");
    EXPECT_FALSE(mail->IsSendPending()) << "closing ends a send that will not be answered";
}

TEST_F(MailTest, TheInboxListsReturnedMailsAndRefusesIndexesOutsideIt)
{
    Link();
    OpenMailbox();
    Heard();
    Count(3);
    MailRecord first{};
    CopyNameField32(first.sender, "Elder Maren");
    CopyNameField32(first.subject, "Gift");
    first.money = 100;
    first.moneyWithMail = 1;
    first.items[1] = MakeItem(kPotion, 2, 5);
    first.minutesLeft = 5000;
    DeliverMail(41, first, "Take these");
    MailRecord back{};
    CopyNameField32(back.sender, "Hero");
    CopyNameField32(back.receiver, "Tam");
    CopyNameField32(back.subject, "Ore");
    back.returned = 1;
    back.moneyWithMail = 1;
    DeliverMail(42, back, "");
    EXPECT_EQ(Heard(), "") << "two of three arrived";
    MailRecord bonus{};
    bonus.bonusMoney = 9;
    bonus.moneyWithMail = 1;
    DeliverMail(43, bonus, "no zero", false);
    EXPECT_EQ(Heard(), "MAIL_INBOX_UPDATE|nil;") << "once, with the last";

    EXPECT_EQ(Call("GetInboxNumItems()"), "3");
    EXPECT_EQ(Call("select(2, GetInboxHeaderInfo(1))"),
              "Elder Maren Gift false copper 100 3.4722222222222 0 1 false false true");
    EXPECT_EQ(Call("select(2, GetInboxHeaderInfo(2))"), "Tam Returned: Ore false copper 0 0 0 0 false true true");
    EXPECT_EQ(Call("select(5, GetInboxHeaderInfo(3))"), "bonus 9 0 0 0 false false true");
    EXPECT_EQ(Call("GetInboxText(3)"), "no zero");
    EXPECT_EQ(Call("GetInboxHeaderInfo(0)"), "");
    EXPECT_EQ(Call("GetInboxHeaderInfo(4)"), "");
    EXPECT_EQ(Call("GetInboxItem(1, 0)"), "") << "attachment 0 is no attachment";
    EXPECT_EQ(Call("select(3, GetInboxItem(1))"), "2");

    EXPECT_EQ(Call("GetInboxText(1)"), "Take these");
    Call("GetInboxText(1)");
    const std::vector<ByteBuffer> reads = Received(1004);
    ASSERT_THAT(reads, SizeIs(2)) << "each read once";
    EXPECT_EQ(Int(reads[0], 4), 43);
    EXPECT_EQ(Int(reads[1], 4), 41);
    EXPECT_EQ(NetCli_Mail::GetMailEntry(0)->minutesLeft, 4319);

    EXPECT_EQ(Call("InboxItemCanDelete(1), InboxItemCanDelete(2), InboxItemCanDelete(3)"), "false true false")
        << "bonus money is money";
    Call("DeleteInboxItem(1)");
    Call("DeleteInboxItem(0)");
    Call("DeleteInboxItem(-1)");
    EXPECT_THAT(Received(1003), IsEmpty());
    Call("DeleteInboxItem(2)");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|deleted;");
    EXPECT_EQ(Call("GetInboxNumItems()"), "2");
    EXPECT_EQ(NetCli_Mail::GetTotalCount(), 2);
    EXPECT_EQ(NetCli_Mail::GetSecondCount(), 7) << "both counts go down";

    auto taken = NewPacket<PG_Mail_LtoC_TakeMailItemsResult>();
    taken.mailId = 41;
    taken.success = 1;
    Call("TakeInboxItem(1, 'pw')");
    const std::vector<ByteBuffer> takes = Received(1005);
    ASSERT_THAT(takes, SizeIs(1));
    EXPECT_EQ(Int(takes[0], 4), 41);
    EXPECT_EQ(Int(takes[0], 8), 100);
    EXPECT_EQ(Text(takes[0], 20), "pw");
    DeliverRecord(taken);
    EXPECT_EQ(Heard(), "MAIL_INBOX_UPDATE|nil;");
    EXPECT_EQ(Call("InboxItemCanDelete(1)"), "true");
}

TEST_F(MailTest, CashOnDeliveryIsPaidNegatedAndTakingNeedsARoomForEachItem)
{
    Link();
    OpenMailbox();
    Count(2);
    MailRecord cod{};
    cod.money = 300; // asked for on delivery: the money byte is 0
    cod.items[0] = MakeItem(kPotion, 1, 5);
    DeliverMail(51, cod, "pay");
    MailRecord gift{};
    gift.moneyWithMail = 1;
    gift.items[2] = MakeItem(kSword, 1, 6);
    gift.items[4] = MakeItem(kPotion, 2, 7);
    DeliverMail(52, gift, "take");
    Heard();

    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Store().Money = 299;
    Call("TakeInboxItem(1)");
    EXPECT_THAT(Received(1005), IsEmpty()) << "too little money to pay";
    role.Store().Money = 300;
    Call("TakeInboxItem(1)");
    std::vector<ByteBuffer> takes = Received(1005);
    ASSERT_THAT(takes, SizeIs(1));
    EXPECT_EQ(Int(takes[0], 4), 51);
    EXPECT_EQ(Int(takes[0], 8), -300) << "the player pays";

    // The first two pages are full but for one place; the rented pages do not count unrented.
    for (int position = 60; position < 120; ++position)
        BagItem(position) = MakeItem(kPotion, 1, 100 + position);
    BagItem(77) = {};
    Call("TakeInboxItem(2)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|bag full;") << "two items, one place";
    EXPECT_THAT(Received(1005), SizeIs(1));
    BagItem(118) = {};
    Call("TakeInboxItem(2)");
    takes = Received(1005);
    ASSERT_THAT(takes, SizeIs(2));
    EXPECT_EQ(Int(takes[1], 4), 52);
    EXPECT_EQ(Int(takes[1], 8), 0);
}

TEST_F(MailTest, ReadingAndDeletingWhileCutOffChangeNothingAndGoOutOnceReconnected)
{
    OpenMailbox();
    Count(1);
    MailRecord empty{};
    DeliverMail(7, empty, "hi");
    Heard();
    EXPECT_EQ(Call("GetInboxText(1)"), "hi");
    Call("DeleteInboxItem(1)");
    Call("ReturnInboxItem(1)");
    EXPECT_EQ(Heard(), "") << "no success line";
    EXPECT_EQ(Call("GetInboxNumItems()"), "1");
    EXPECT_EQ(NetCli_Mail::GetTotalCount(), 1);
    EXPECT_FALSE(NetCli_Mail::GetMailEntry(0)->read) << "the server never heard of the reading";

    Link();
    Call("GetInboxText(1)");
    EXPECT_THAT(Received(1004), SizeIs(1));
    Call("DeleteInboxItem(1)");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|deleted;");
    EXPECT_THAT(Received(1003), SizeIs(1));
    EXPECT_EQ(Call("GetInboxNumItems()"), "0");
}

TEST_F(MailTest, GroupMailGoesInBatchesOfTwentyAndExtraAttachmentsNeedTheRental)
{
    Link();
    OpenMailbox();
    MailGroup guild{1, "Officers", {}};
    for (int n = 0; n < 45; ++n)
        guild.members.push_back("m" + std::to_string(n));
    mail->SetGroups({guild, MailGroup{1, "Alone", {}}});
    Heard();
    Call("SendGroupMail(2, 'Hi')");
    Call("SendGroupMail(0, 'Hi')");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|no group;WARNING_MESSAGE|no group;");
    Call("SendGroupMail(1, 'Hi', 'text')");
    const std::vector<ByteBuffer> batches = Received(1028);
    ASSERT_THAT(batches, SizeIs(3));
    EXPECT_EQ(Int(batches[0], 4), 20);
    EXPECT_EQ(Int(batches[2], 4), 5);
    EXPECT_EQ(Text(batches[2], 8 + 4 * 32), "m44");
    EXPECT_EQ(Text(batches[2], 8 + 5 * 32), "") << "the unused names stay empty";
    EXPECT_EQ(Int(batches[2], 684), 4) << "the text without its zero";
    EXPECT_EQ(batches[2].size(), 688u + 4u);
    const std::string names[21];
    EXPECT_FALSE(NetCli_Mail::SL_SendGroupMail(21, names, "s", 0, "t"));
    EXPECT_FALSE(NetCli_Mail::SL_SendGroupMail(-1, names, "s", 0, "t"));
    EXPECT_THAT(Received(1028), SizeIs(3));

    BagItem(61) = MakeItem(kPotion, 1, 3);
    EXPECT_FALSE(mail->SetAttachment(1, 61));
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|not rented;");
    EXPECT_FALSE(mail->SetAttachment(-1, 61));
    EXPECT_FALSE(mail->SetAttachment(10, 61));
    Call("ClickSendMailItemButton(0)");
    EXPECT_EQ(Call("GetSendMailItem(0)"), "nil  0");
    EXPECT_EQ(Heard(), "");
}

TEST_F(MailTest, AGroupMailCountsAsSentAfterItsCountdownOfFrameTimesAndAFarMailboxCloses)
{
    Link();
    OpenMailbox();
    mail->SetGroups({MailGroup{0, "Friends", {"Tam", "Brann"}}});
    Call("SendGroupMail(1, 'Hi')");
    ASSERT_TRUE(mail->IsSendPending());
    Heard();
    // Each check, 0.2 s apart, takes off one frame's time: at 0.1 s a frame, 0.8 lasts eight checks, 16 frames.
    for (int frame = 0; frame < 14; ++frame)
        mail->Update(0.1f);
    EXPECT_TRUE(mail->IsSendPending());
    mail->Update(0.1f);
    mail->Update(0.1f);
    EXPECT_FALSE(mail->IsSendPending());
    EXPECT_EQ(Heard(), "MAIL_SEND_SUCCESS|nil;");

    Call("SetSnedMailPrevPaper()");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|no paper;") << "style 4 comes before 0, and needs the rental";
    CNetGlobal::GetPlayerRole().Store().TimedCounter[CMailFrame::kPaperRentalCounter] = 3;
    Call("SetSnedMailPrevPaper()");
    EXPECT_EQ(Call("GetSnedMailPaper()"), "4");
    Call("SetSnedMailNextPaper()");
    EXPECT_EQ(Call("GetSnedMailPaper()"), "0");

    other.SetPosition({66.0f, 0.0f, 0.0f});
    mail->Update(0.2f);
    EXPECT_THAT(Heard(), testing::StartsWith("MAIL_CLOSED|"));
    Call("CloseMail()");
    EXPECT_THAT(Received(1020), SizeIs(1));
    EXPECT_EQ(mail->GetMailbox(), 0);
}

TEST_F(MailTest, ABagItemOnTheCursorIsAttachedSwappedAndTakenBackButABoundOneIsRefused)
{
    OpenMailbox();
    CBagFrame* bag = CBagFrame::GetInstance();
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    const auto held = [&] {
        CursorItemInfo info;
        cursor->GetItemInfo(info);
        return cursor->GetKind() == CursorKind::Bag ? info.position : -1;
    };
    BagItem(60) = MakeItem(kPotion, 1, 1); // no trade flag: bound
    BagItem(61) = MakeItem(kPotion, 2, 3);
    BagItem(62) = MakeItem(kSword, 1, 5);
    BagItem(61).ItemFlags = BagItem(62).ItemFlags = ItemFieldStruct::kTradable;
    Heard();

    ASSERT_TRUE(bag->PickupItem(60));
    Call("ClickSendMailItemButton(1)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|bound;");
    EXPECT_EQ(mail->GetAttachment(0), -1);
    EXPECT_EQ(held(), 60) << "the refused item stays on the cursor";

    ASSERT_TRUE(bag->PickupItem(61));
    Call("ClickSendMailItemButton(1)");
    EXPECT_EQ(mail->GetAttachment(0), 61);
    EXPECT_TRUE(cursor->IsEmpty()) << "an empty attachment takes the item off the cursor";
    ASSERT_TRUE(bag->PickupItem(62));
    Call("ClickSendMailItemButton()");
    EXPECT_EQ(mail->GetAttachment(0), 62) << "no argument is the first attachment";
    EXPECT_EQ(held(), 61) << "the one it replaced comes onto the cursor";

    cursor->Clear();
    Call("ClickSendMailItemButton(1)");
    EXPECT_EQ(mail->GetAttachment(0), -1);
    EXPECT_EQ(held(), 62) << "an empty cursor takes the attachment back";
}

// The fixed part of 1000 as the server reads it: the record's 808 bytes from offset 4, the ten bag positions from 812,
// four spare bytes, the password in 32 bytes from 856, the text's length with its zero at 888 and the text from 892.
TEST_F(MailTest, AMailAndAGroupMailGoOutByteForByteAsTheServerReadsThem)
{
    Link();
    std::uint8_t record[kNewMailSize]{};
    record[680] = 0xFA; // money 250
    record[692] = 1;    // the money goes with the mail
    std::memcpy(record + 736, "Tam", 3);
    std::memcpy(record + 768, "Ore", 3);
    record[804] = 2; // the paper
    std::int32_t positions[kMailAttachmentCount];
    std::fill(std::begin(positions), std::end(positions), -1);
    positions[0] = 60;
    ASSERT_TRUE(NetCli_Mail::SL_SendMail(record, positions, "Hi", "pw"));

    ByteBuffer expected(895, 0);
    for (const auto& [offset, byte] : std::initializer_list<std::pair<std::size_t, std::uint8_t>>{{0, 0xE8},
                                                                                                  {1, 0x03},
                                                                                                  {684, 0xFA},
                                                                                                  {696, 1},
                                                                                                  {740, 'T'},
                                                                                                  {741, 'a'},
                                                                                                  {742, 'm'},
                                                                                                  {772, 'O'},
                                                                                                  {773, 'r'},
                                                                                                  {774, 'e'},
                                                                                                  {808, 2},
                                                                                                  {812, 60},
                                                                                                  {856, 'p'},
                                                                                                  {857, 'w'},
                                                                                                  {888, 3},
                                                                                                  {892, 'H'},
                                                                                                  {893, 'i'}})
        expected[offset] = byte;
    std::fill(expected.begin() + 816, expected.begin() + 852, 0xFF); // nine positions of -1
    const std::vector<ByteBuffer> mails = Received(1000);
    ASSERT_THAT(mails, SizeIs(1));
    EXPECT_EQ(mails[0], expected);

    // 1028: the count at 4, twenty names of 32 bytes from 8, the subject in the password's field at 648, the value at
    // 680, the text's length without its zero at 684 and the text from 688, unterminated.
    const std::string names[] = {"Ann", "Bo", "Cy"};
    ASSERT_TRUE(NetCli_Mail::SL_SendGroupMail(3, names, "Ore", 2, "Hey"));
    ByteBuffer group(691, 0);
    for (const auto& [offset, byte] : std::initializer_list<std::pair<std::size_t, std::uint8_t>>{{0, 0x04},
                                                                                                  {1, 0x04},
                                                                                                  {4, 3},
                                                                                                  {8, 'A'},
                                                                                                  {9, 'n'},
                                                                                                  {10, 'n'},
                                                                                                  {40, 'B'},
                                                                                                  {41, 'o'},
                                                                                                  {72, 'C'},
                                                                                                  {73, 'y'},
                                                                                                  {648, 'O'},
                                                                                                  {649, 'r'},
                                                                                                  {650, 'e'},
                                                                                                  {680, 2},
                                                                                                  {684, 3},
                                                                                                  {688, 'H'},
                                                                                                  {689, 'e'},
                                                                                                  {690, 'y'}})
        group[offset] = byte;
    const std::vector<ByteBuffer> groups = Received(1028);
    ASSERT_THAT(groups, SizeIs(1));
    EXPECT_EQ(groups[0], group);
}

TEST_F(MailTest, WithTheDebugSwitchOnNoLogHoldsAMailsPasswordOrText)
{
    const LogCapture log;
    ASSERT_TRUE(platform::ReplaceFile("SkalDev.ini", "[Server]\nDebugMsg=1\n"));
    game.LoadClientIni("SkalDev.ini");
    ASSERT_TRUE(game.IsDebugMsgEnabled());
    Link();
    OpenMailbox();
    Count(1);
    MailRecord gift{};
    gift.money = 100;
    gift.moneyWithMail = 1;
    DeliverMail(5, gift, "inbox-text-41");
    Call("SendMail('Tam', 'Ore', 'mail-text-17', 'mail-secret-23')");
    Call("TakeInboxItem(1, 'take-secret-59')");
    const std::vector<ByteBuffer> takes = Received(1005);
    ASSERT_THAT(takes, SizeIs(1));
    EXPECT_EQ(Text(takes[0], 20), "take-secret-59");
    ASSERT_THAT(Received(1000), SizeIs(1));
    for (const char* secret : {"mail-text-17", "mail-secret-23", "take-secret-59", "inbox-text-41"})
        EXPECT_FALSE(log.Contains(secret)) << secret;
}

TEST_F(MailTest, CutOffWhileTheMailboxIsOpenTakingAndSendingKeepEverythingAndGoOutOnceReconnected)
{
    Link();
    OpenMailbox();
    Count(1);
    MailRecord gift{};
    gift.money = 100;
    gift.moneyWithMail = 1;
    gift.items[0] = MakeItem(kPotion, 2, 5);
    DeliverMail(5, gift, "Take these");
    BagItem(61) = MakeItem(kSword, 1, 7);
    BagItem(61).ItemFlags = ItemFieldStruct::kTradable;
    ASSERT_TRUE(mail->SetAttachment(0, 61));
    Heard();

    link.reset(); // the zone connection is cut
    Call("TakeInboxItem(1)");
    EXPECT_EQ(NetCli_Mail::GetMailEntry(0)->money, 100);
    EXPECT_EQ(NetCli_Mail::GetMailEntry(0)->items[0].Count, 2) << "the attachments stay in the mail";
    EXPECT_FALSE(mail->SendMail("Tam", "Ore", "text", ""));
    EXPECT_EQ(Heard(), "MAIL_FAILED|nil;") << "the window shows that the mail did not go";
    EXPECT_FALSE(mail->IsSendPending());
    EXPECT_EQ(mail->GetAttachment(0), 61) << "kept for the next try";

    Link();
    Call("TakeInboxItem(1)");
    const std::vector<ByteBuffer> takes = Received(1005);
    ASSERT_THAT(takes, SizeIs(1));
    EXPECT_EQ(Int(takes[0], 4), 5);
    EXPECT_EQ(Int(takes[0], 8), 100);
    EXPECT_TRUE(mail->SendMail("Tam", "Ore", "text", ""));
    const std::vector<ByteBuffer> mails = Received(1000);
    ASSERT_THAT(mails, SizeIs(1));
    EXPECT_EQ(Int(mails[0], 812), 61);
    EXPECT_TRUE(mail->IsSendPending());
}

TEST_F(MailTest, AReturnedMailThatStillHoldsAnItemCannotBeDeleted)
{
    Link();
    OpenMailbox();
    Count(2);
    MailRecord back{};
    back.returned = 1;
    back.moneyWithMail = 1;
    back.items[3] = MakeItem(kSword, 1, 6);
    DeliverMail(61, back, "");
    back.items[3] = {};
    DeliverMail(62, back, "");
    EXPECT_EQ(Call("InboxItemCanDelete(1), InboxItemCanDelete(2)"), "false true");
    Call("DeleteInboxItem(1)");
    EXPECT_THAT(Received(1003), IsEmpty()) << "the item would be lost";
    EXPECT_EQ(Call("GetInboxNumItems()"), "2");
    Call("DeleteInboxItem(2)");
    const std::vector<ByteBuffer> deleted = Received(1003);
    ASSERT_THAT(deleted, SizeIs(1));
    EXPECT_EQ(Int(deleted[0], 4), 62);
}

} // namespace
