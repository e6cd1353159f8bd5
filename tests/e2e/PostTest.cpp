#include "MailWindow.h"
#include "PlayThrough.h"

#include "game/packets/commerce/MailPackets.h"
#include "game/packets/commerce/TradePackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"

#include <cstring>
#include <string>

namespace {

using namespace e2e;
namespace id = sample::id;

// Where the sample's world interface lays out the trade window, in the window: at the top left, as the mailbox; the
// trade question above the middle.
constexpr int kTradeLeft = 16;
constexpr int kTradeTop = 88;
constexpr int kTradeWidth = 392;
constexpr int kTradeHeight = 280;

// The question asked before a letter goes, above the middle of the window, and its first button.
constexpr int kConfirmLeft = 512 - 180;
constexpr int kConfirmTop = 384 - 60 - 55;
constexpr int kConfirmYesX = 512 - 66;
constexpr int kConfirmYesY = kConfirmTop + 110 - 14 - 14;
constexpr std::uint32_t kButtonLitColor = sample::interface::ui_colors::kButtonLit & 0xFFFFFF;
// The Send tab's papers and its arrows; the second place for an item.
constexpr int PaperX(int paper)
{
    return kMailLeft + 260 + (paper - 1) * 24 + 11;
}
constexpr int kPaperY = kMailTop + 334 + 11;
constexpr int kPaperPrevX = kMailLeft + 236 + 10;
constexpr int kPaperNextX = kMailLeft + 382 + 10;
constexpr int kSecondItemX = kMailLeft + 122 + 18;

// The trade window's places of both sides, its gold box and its buttons; the question's Accept.
constexpr int TradePlaceX(bool partner, int place)
{
    return kTradeLeft + (partner ? 206 : 14) + (place - 1) % 4 * 42 + 18;
}
constexpr int TradePlaceY(int place)
{
    return kTradeTop + 60 + (place - 1) / 4 * 42 + 18;
}
constexpr int kTradeGoldX = kTradeLeft + 56 + 50;
constexpr int kTradeGoldY = kTradeTop + 152 + 12;
constexpr int kTradeAcceptX = kTradeLeft + 14 + 55;
constexpr int kTradeAcceptY = kTradeTop + kTradeHeight - 12 - 13;
constexpr int kQuestionAcceptX = 512 - 160 + 20 + 65;
constexpr int kQuestionAcceptY = 384 - 160 - 54 + 58 + 15;

int TradePanel(const ScreenDump& screen)
{
    return CountIn(screen, kTradeLeft, kTradeTop, kTradeLeft + kTradeWidth, kTradeTop + kTradeHeight, kPanelColor, 12);
}

int SystemTextPixels(const ScreenDump& screen)
{
    return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kSystemTextColor, 60);
}

/// The mailbox and Tam by the place of arrival, played with real keys and clicks.
class PostPlay : public PlayThrough {
protected:
    void IntoTheWorld()
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        options.post = true;
        ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    }

    /// Walks up to the mailbox and chooses its speak frame's option, once the frame shows it, until the window asks
    /// for the mails: a click that comes before the frame does walks the player away from the box.
    [[nodiscard]] bool OpenTheMailbox()
    {
        constexpr int kSpeakToScriptNpc = 565;
        constexpr int kChoiceOption = 567;
        constexpr std::uint32_t kButtonTextColor = 0xF8EBCB;
        const auto optionShown = [](const ScreenDump& screen) {
            return CountIn(screen, kSpeakRowX - 130, SpeakRowY(1) - 10, kSpeakRowX + 130, SpeakRowY(1) + 10,
                           kButtonTextColor, 30) > 20;
        };
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!RightClickBeside(ZoneScript::kMailboxGItemId, kMailboxColor, kSpeakToScriptNpc,
                                  CountOf(kSpeakToScriptNpc), "mailbox"))
                continue;
            const auto frame = WaitForScreen("mailbox-talk", optionShown);
            if (!frame.has_value() || !optionShown(*frame))
                continue;
            if (PressUntilHeard(kSpeakRowX, SpeakRowY(1), kChoiceOption, CountOf(kChoiceOption)) &&
                Received(PG_Mail_CtoL_OpenMailbox::kPGId))
                return true;
        }
        return false;
    }

    std::int32_t Money()
    {
        const std::lock_guard lock(serverLock);
        return zone->State().items.money;
    }

    std::int32_t Runestones()
    {
        const std::lock_guard lock(serverLock);
        return zone->State().items.accountMoney;
    }

    /// Whether a paper of the Send tab is lit as the one the mail is written on.
    static bool PaperLit(const ScreenDump& screen, int paper)
    {
        return CountIn(screen, PaperX(paper) - 9, kPaperY - 9, PaperX(paper) + 9, kPaperY + 9, kButtonLitColor, 30) >
               180;
    }

    /// Clicks until that paper alone is lit, and stays lit once the pointer has left it: the light of the pointer over
    /// a paper looks the same.
    [[nodiscard]] bool ChoosePaper(int x, int paper, const char* name)
    {
        const auto alone = [paper](const ScreenDump& screen) {
            for (int other = 1; other <= 5; ++other)
                if (PaperLit(screen, other) != (other == paper))
                    return false;
            return true;
        };
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!ClickUntilShown(x, kPaperY, name, alone))
                return false;
            platform::SleepMs(500);
            if (const auto screen = Screen(name); screen && alone(*screen))
                return true;
        }
        return false;
    }
};

TEST_F(PostPlay, MailIsReadTakenDeletedAndSent)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheWorld());

    // The mailbox's speak frame opens the box: the window asks for the mails, and the inbox lists the Elder's present
    // with its potions and the mail that came back, the bag beside it.
    ASSERT_TRUE(OpenTheMailbox()) << "the mailbox opened through its speak frame" << Log();
    EXPECT_EQ(Sent(PG_Mail_CtoL_OpenMailbox::kPGId)[0].size(), 4u);
    const auto inbox = WaitForScreen("mail-inbox", [](const ScreenDump& screen) {
        return MailPanel(screen) > 60000 && ColorAround(screen, kRowIconX, RowY(1), kPotionColor) > 30;
    });
    ASSERT_TRUE(inbox.Shown());
    EXPECT_GT(MailPanel(*inbox), 60000) << "the mailbox's window" << Log();
    EXPECT_GT(ColorAround(*inbox, kRowIconX, RowY(1), kPotionColor), 30) << "the present's potions";
    EXPECT_GT(TextAround(*inbox, kRowX - 120, RowY(2), 60, 14), 20) << "the returned mail's sender and subject";
    EXPECT_GT(CountIn(*inbox, kMailLeft + 266, RowY(1) - 16, kMailLeft + 406, RowY(1), kGoldTextColor, 60), 20)
        << "the present's gold";
    KeepPicture("mail-inbox");

    // A click reads the present: the read request names it, and its items show below the list.
    ASSERT_TRUE(ClickUntilServer(kRowX, RowY(1), 1, [](const sample::ScriptedServer& server, const ZoneScript&) {
        return std::ranges::any_of(server.GamePackets(),
                                   [](const auto& packet) { return packet.Id() == PG_Mail_CtoL_ReadMail::kPGId; });
    })) << "the mail read";
    const std::vector<ByteBuffer> reads = Sent(PG_Mail_CtoL_ReadMail::kPGId);
    ASSERT_EQ(reads[0].size(), 8u);
    EXPECT_EQ(WordOf(reads[0], 4), 1) << "the present's id";
    const auto read = WaitForScreen("mail-read", [](const ScreenDump& screen) {
        return ColorAround(screen, InboxItemX(1), kInboxItemY, kPotionColor) > 30;
    });
    ASSERT_TRUE(read.Shown());
    EXPECT_GT(ColorAround(*read, InboxItemX(1), kInboxItemY, kPotionColor), 30) << "the potions attached";
    EXPECT_GT(TextAround(*read, kMailLeft + 200, kMailTop + 300, 180, 12), 40) << "the mail's text";
    KeepPicture("mail-read");

    // Take asks for its gold and items as they are; the gold and the potions reach the bag.
    ASSERT_TRUE(ClickUntilServer(kTakeX, kButtonsY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.money == 350;
                                 }))
        << "the present taken" << Log();
    const std::vector<ByteBuffer> takes = Sent(PG_Mail_CtoL_TakeMailItems::kPGId);
    ASSERT_EQ(takes.size(), 1u);
    ASSERT_EQ(takes[0].size(), 52u);
    EXPECT_EQ(WordOf(takes[0], 4), 1);
    EXPECT_EQ(WordOf(takes[0], 8), 100) << "the gold";
    EXPECT_EQ(WordOf(takes[0], 12), 0);
    EXPECT_EQ(WordOf(takes[0], 16), 0);
    EXPECT_EQ(BodyItem(68).ObjID, id::kHealingPotion);
    EXPECT_EQ(BodyItem(68).Count, 2);
    const auto taken = WaitForScreen("mail-taken", [](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(8), PlaceY(8), kPotionColor) > 30 &&
               ColorAround(screen, InboxItemX(1), kInboxItemY, kPotionColor) < 5;
    });
    ASSERT_TRUE(taken.Shown());
    EXPECT_GT(ColorAround(*taken, PlaceX(8), PlaceY(8), kPotionColor), 30) << "the potions in the bag";
    EXPECT_LT(ColorAround(*taken, InboxItemX(1), kInboxItemY, kPotionColor), 5) << "and no longer in the mail";

    // The mail that came back holds nothing: once it shows as the chosen one, Delete throws it away.
    const auto chosen = ClickUntilShown(kRowX, RowY(2), "mail-chosen", [](const ScreenDump& screen) {
        return RowLit(screen, 2) && !RowLit(screen, 1);
    });
    ASSERT_TRUE(chosen) << "the returned mail chosen";
    // Delete asks first: its question stands in the middle, and nothing is deleted until it is answered.
    const auto asked = ClickUntilShown(kDeleteX, kButtonsY, "mail-delete-asked", [](const ScreenDump& screen) {
        return ColorAround(screen, kConfirmYesX, kConfirmYesY, kButtonColor) > 300 &&
               CountIn(screen, kConfirmLeft + 110, kConfirmTop, kConfirmLeft + 360, kConfirmTop + 110, kPanelColor,
                       12) > 15000;
    });
    ASSERT_TRUE(asked) << "the question before the mail is deleted";
    EXPECT_EQ(Sent(PG_Mail_CtoL_DeleteMail::kPGId).size(), 0u) << "nothing deleted before the answer";
    ASSERT_TRUE(ClickUntilServer(kConfirmYesX, kConfirmYesY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().mailbox.mails.size() == 1;
                                 }))
        << "the returned mail deleted" << Log();
    const std::vector<ByteBuffer> deletes = Sent(PG_Mail_CtoL_DeleteMail::kPGId);
    ASSERT_EQ(deletes.size(), 1u);
    ASSERT_EQ(deletes[0].size(), 8u);
    EXPECT_EQ(WordOf(deletes[0], 4), 2);
    const auto deleted = WaitForScreen(
        "mail-deleted", [](const ScreenDump& screen) { return TextAround(screen, kRowX - 120, RowY(2), 60, 14) < 5; });
    ASSERT_TRUE(deleted.Shown());
    EXPECT_LT(TextAround(*deleted, kRowX - 120, RowY(2), 60, 14), 5) << "one mail left in the list";

    // A mail to the Elder with the copper ring from the bag and twenty gold.
    // Each box is typed into once it has the keys, and the words show in it before the next.
    ASSERT_TRUE(ClickUntilShown(kSendTabX, kTabY, "mail-send-tab", [](const ScreenDump& screen) {
        return ColorAround(screen, kSendX, kSendY, kButtonColor) > 300;
    })) << "the Send tab";
    ASSERT_TRUE(TypeIntoEmpty(kToField, "Elder Maren")) << "the name typed";
    ASSERT_TRUE(TypeIntoEmpty(kSubjectField, "A ring")) << "the subject typed";
    const std::string text = "I found this by the lake.";
    ASSERT_TRUE(TypeIntoEmpty(kTextField, text)) << "the text typed";
    ASSERT_TRUE(MoveFromBag(4, kSendItemX, kSendItemY, kRingColor)) << "the ring attached";
    ASSERT_TRUE(TypeIntoEmpty(kGoldField, "20")) << "the gold typed";
    const auto writing = WaitForScreen("mail-send", [](const ScreenDump& screen) {
        return ColorAround(screen, kSendItemX, kSendItemY, kRingColor) > 20;
    });
    ASSERT_TRUE(writing.Shown());
    EXPECT_GT(ColorAround(*writing, kSendItemX, kSendItemY, kRingColor), 20) << "the ring attached";
    KeepPicture("mail-send");
    ASSERT_TRUE(ClickUntilServer(kSendX, kSendY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return !zoneScript.State().mailbox.sent.empty();
                                 }))
        << "the mail sent" << Log();
    const std::vector<ByteBuffer> sends = Sent(PG_Mail_CtoL_SendMail::kPGId);
    ASSERT_EQ(sends.size(), 1u);
    const ByteBuffer& send = sends[0];
    const std::int32_t textLength = WordOf(send, 888);
    EXPECT_EQ(textLength, static_cast<std::int32_t>(text.size()) + 1) << "the text's length counts its zero";
    EXPECT_EQ(send.size(), PG_Mail_CtoL_SendMail::kFixedSize + static_cast<std::size_t>(textLength));
    EXPECT_EQ(FieldAt(send, PG_Mail_CtoL_SendMail::kFixedSize, send.size()), text);
    EXPECT_EQ(WordOf(send, 4), id::kCopperRing) << "the ring's record first";
    EXPECT_EQ(WordOf(send, 4 + 68), 0) << "and no second";
    EXPECT_EQ(WordOf(send, 4 + 680), 20) << "the gold";
    EXPECT_EQ(send[4 + 692], 1) << "sent with the mail, not asked for";
    EXPECT_EQ(FieldAt(send, 4 + 704, 32), "Aria");
    EXPECT_EQ(FieldAt(send, 4 + 736, 32), "Elder Maren");
    EXPECT_EQ(FieldAt(send, 4 + 768, 32), "A ring");
    EXPECT_EQ(WordOf(send, 812), 64) << "the ring's bag place";
    for (int place = 1; place < kMailAttachmentCount; ++place)
        EXPECT_EQ(WordOf(send, 812 + 4 * static_cast<std::size_t>(place)), -1) << "place " << place;
    EXPECT_EQ(BodyItem(64).ObjID, 0) << "the ring left the bag";
    EXPECT_EQ(Money(), 330);
    const auto sent = WaitForScreen("mail-sent", [](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(4), PlaceY(4), kRingColor) < 5 &&
               ColorAround(screen, kSendItemX, kSendItemY, kRingColor) < 5 && SystemTextPixels(screen) > 40;
    });
    ASSERT_TRUE(sent.Shown());
    EXPECT_LT(ColorAround(*sent, PlaceX(4), PlaceY(4), kRingColor), 5) << "the ring gone from the bag";
    EXPECT_LT(ColorAround(*sent, kSendItemX, kSendItemY, kRingColor), 5) << "the mail written anew";
    EXPECT_GT(SystemTextPixels(*sent), 40) << "the lines of the mail sent and of the new mail";

    // The Elder's answer is in the inbox at once, below the present, while the box stays open.
    ASSERT_TRUE(ClickUntilShown(kInboxTabX, kTabY, "mail-answer", [](const ScreenDump& screen) {
        return TextAround(screen, kRowX - 120, RowY(2), 60, 14) > 20;
    })) << "the answer listed without closing the box";
    KeepPicture("mail-answer");

    // Close shuts the box.
    ASSERT_TRUE(PressUntilHeard(kCloseX, kCloseY, PG_Mail_CtoL_CloseMailbox::kPGId, 0)) << "the mailbox closed";
    const auto closed =
        WaitForScreen("mail-closed", [](const ScreenDump& screen) { return MailPanel(screen) < 20000; });
    ASSERT_TRUE(closed.Shown());
    EXPECT_LT(MailPanel(*closed), 20000) << "the window gone";
}

TEST_F(PostPlay, PapersCashOnDeliveryAndGroupMail)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.post = true;
    options.social = true;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    ASSERT_TRUE(OpenTheMailbox()) << "the mailbox opened through its speak frame" << Log();

    // The Groups tab lists Alda's friends' group with its one member. Sending before a group is chosen says so and
    // sends nothing.
    const auto groups = ClickUntilShown(kGroupTabX, kTabY, "mail-groups", [](const ScreenDump& screen) {
        return TextAround(screen, kGroupRowX, kGroupRowY, 120, 8) > 30;
    });
    ASSERT_TRUE(groups) << "the groups listed" << Log();
    ASSERT_TRUE(ClickUntilShown(kGroupSendX, kGroupSendY, "mail-group-refused", [](const ScreenDump& screen) {
        return WarningPixels(screen) > 30;
    })) << "the warning that no group is chosen";
    EXPECT_EQ(Count(PG_Mail_CtoL_SendGroupMail::kPGId), 0) << "nothing sent without a group";

    // Once the group is chosen its cost shows; the mail goes to Alda for ten runestones, and each name sent is told.
    ASSERT_TRUE(ClickUntilShown(kGroupRowX, kGroupRowY, "mail-group-chosen", [](const ScreenDump& screen) {
        return CountIn(screen, kGroupCost.left, kGroupCost.top, kGroupCost.right, kGroupCost.bottom, kGoldTextColor,
                       60) > 150;
    })) << "the group's cost";
    ASSERT_TRUE(TypeIntoEmpty(kGroupSubjectField, "Fair day")) << "the subject typed";
    const std::string invitation = "Come to the fair by the lake.";
    ASSERT_TRUE(TypeIntoEmpty(kGroupTextField, invitation)) << "the text typed";
    KeepPicture("mail-group");
    ASSERT_TRUE(PressUntilHeard(kGroupSendX, kGroupSendY, PG_Mail_CtoL_SendGroupMail::kPGId, 0))
        << "the group mail sent" << Log();
    const ByteBuffer group = Sent(PG_Mail_CtoL_SendGroupMail::kPGId)[0];
    ASSERT_EQ(group.size(), PG_Mail_CtoL_SendGroupMail::kFixedSize + invitation.size());
    EXPECT_EQ(WordOf(group, 4), 1) << "one receiver";
    EXPECT_EQ(FieldAt(group, 8, 32), "Alda");
    EXPECT_EQ(FieldAt(group, 8 + 32, 32), "") << "the other names empty";
    EXPECT_EQ(FieldAt(group, 648, 32), "Fair day");
    EXPECT_EQ(WordOf(group, 680), 0) << "the plain paper";
    EXPECT_EQ(WordOf(group, 684), static_cast<std::int32_t>(invitation.size()));
    EXPECT_EQ(FieldAt(group, 688, invitation.size()), invitation);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.accountMoney == 990;
    })) << "ten runestones paid";
    const auto groupSent = WaitForScreen("mail-group-sent", [](const ScreenDump& screen) {
        return SystemTextPixels(screen) > 40 &&
               CountIn(screen, kGroupTextField.left, kGroupTextField.top, kGroupTextField.right, kGroupTextField.bottom,
                       kTextColor, 20) < 8;
    });
    ASSERT_TRUE(groupSent.Shown());
    EXPECT_GT(SystemTextPixels(*groupSent), 40) << "the line that the mail went to Alda";
    EXPECT_LT(CountIn(*groupSent, kGroupTextField.left, kGroupTextField.top, kGroupTextField.right,
                      kGroupTextField.bottom, kTextColor, 20),
              8)
        << "the group mail written anew";

    // The Send tab: the plain paper is lit. The fourth is chosen by a click, the arrows step back to the third and
    // round from the first to the fifth.
    ASSERT_TRUE(ClickUntilShown(kSendTabX, kTabY, "mail-papers",
                                [](const ScreenDump& screen) { return PaperLit(screen, 1) && !PaperLit(screen, 2); }))
        << "the plain paper lit" << Log();
    ASSERT_TRUE(ChoosePaper(PaperX(4), 4, "mail-paper-4")) << "the fourth paper";
    ASSERT_TRUE(ChoosePaper(kPaperPrevX, 3, "mail-paper-3")) << "a step back";
    ASSERT_TRUE(ChoosePaper(PaperX(1), 1, "mail-paper-1")) << "the plain paper again";
    ASSERT_TRUE(ChoosePaper(kPaperPrevX, 5, "mail-paper-5")) << "back round to the last";
    ASSERT_TRUE(ChoosePaper(kPaperNextX, 1, "mail-paper-next")) << "and forward round to the first";
    ASSERT_TRUE(ChoosePaper(kPaperNextX, 2, "mail-paper-2")) << "the second paper";

    // Without the parcel rental only the first place takes an item: the ring held over the second stays on the cursor
    // with a warning, and goes into the first.
    ClickAt(PlaceX(4), PlaceY(4));
    ASSERT_TRUE(Shows(PlaceX(4), PlaceY(4), kRingColor, false)) << "the ring picked up";
    ASSERT_TRUE(ClickUntilShown(kSecondItemX, kSendItemY, "mail-second-place", [](const ScreenDump& screen) {
        return WarningPixels(screen) > 30;
    })) << "the second place refused";
    EXPECT_LT(ColorAround(*Screen("mail-second-place"), kSecondItemX, kSendItemY, kRingColor), 5);
    ClickAt(kSendItemX, kSendItemY);
    ASSERT_TRUE(Shows(kSendItemX, kSendItemY, kRingColor, true)) << "the ring in the first place";

    // Fifteen gold asked for on delivery from Tam: the mail carries the paper and the asked gold, and none leaves
    // the player.
    ASSERT_TRUE(TypeIntoEmpty(kToField, "Tam")) << "the name typed";
    ASSERT_TRUE(TypeIntoEmpty(kSubjectField, "Wool")) << "the subject typed";
    ASSERT_TRUE(TypeIntoEmpty(kGoldField, "15")) << "the gold typed";
    ASSERT_TRUE(ClickUntilShown(kCashOnDeliveryX, kCashOnDeliveryY, "mail-cod", [](const ScreenDump& screen) {
        return CountIn(screen, kCashOnDeliveryX - 8, kCashOnDeliveryY - 8, kCashOnDeliveryX + 8, kCashOnDeliveryY + 8,
                       kCheckedColor, 30) > 60;
    })) << "asked for on delivery";
    KeepPicture("mail-cod");
    ASSERT_TRUE(PressUntilHeard(kSendX, kSendY, PG_Mail_CtoL_SendMail::kPGId, 0)) << "the mail sent" << Log();
    const ByteBuffer send = Sent(PG_Mail_CtoL_SendMail::kPGId)[0];
    EXPECT_EQ(FieldAt(send, 4 + 736, 32), "Tam");
    EXPECT_EQ(WordOf(send, 4 + 680), 15) << "the gold";
    EXPECT_EQ(send[4 + 692], 0) << "asked for on delivery";
    EXPECT_EQ(WordOf(send, 4 + 804), 1) << "the second paper";
    EXPECT_EQ(WordOf(send, 4), id::kCopperRing);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().mailbox.sent.size() == 2;
    })) << "the mail went";
    EXPECT_EQ(Money(), 250) << "no gold goes with a mail that asks for it";
    EXPECT_EQ(Runestones(), 990);

    // Tam pays on delivery: his answer, the third letter of the inbox, carries the fifteen gold, which Take puts into
    // the player's purse.
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const auto& mails = zoneScript.State().mailbox.mails;
        return mails.size() == 3 && mails.back().record.money == 15 && mails.back().record.moneyWithMail == 1;
    })) << "Tam's answer holds the gold he paid";
    ASSERT_TRUE(
        ClickUntilShown(kInboxTabX, kTabY, "mail-inbox-again",
                        [](const ScreenDump& screen) { return TextAround(screen, kRowX - 120, RowY(3), 60, 14) > 20; }))
        << "Tam's answer listed" << Log();
    ASSERT_TRUE(ClickUntilShown(kRowX, RowY(3), "mail-paid-chosen", [](const ScreenDump& screen) {
        return RowLit(screen, 3);
    })) << "Tam's answer chosen";
    KeepPicture("mail-cod-paid");
    ASSERT_TRUE(PressUntilHeard(kTakeX, kButtonsY, PG_Mail_CtoL_TakeMailItems::kPGId, 0)) << "taken" << Log();
    EXPECT_EQ(WordOf(Sent(PG_Mail_CtoL_TakeMailItems::kPGId).back(), 8), 15) << "the fifteen gold taken";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.money == 265;
    })) << "the gold Tam paid in the purse";
}

TEST_F(PostPlay, TamAndThePlayerAgreeToATrade)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheWorld());

    // "trade" near Tam: he asks the player, whose answer opens the trade with his two pelts and fifty gold in it.
    // A machine so busy that the world is not yet all in view when he asks declines for the player, as Tam is not
    // there to trade with: he is asked again.
    const auto question = [](const ScreenDump& screen) {
        return ColorAround(screen, kQuestionAcceptX, kQuestionAcceptY, kButtonColor) > 200;
    };
    const auto replies = [this] { return Sent(PG_Trade_CtoL_TradeRequestReply::kPGId); };
    for (int attempt = 0; attempt < 3 && (replies().empty() || WordOf(replies().back(), 8) != 1); ++attempt) {
        if (attempt == 0)
            ASSERT_NO_FATAL_FAILURE(SayUntilHeard("trade"));
        else
            Say("trade");
        const auto asked = WaitForScreen("trade-question", question);
        if (!asked.has_value() || !question(*asked))
            continue;
        KeepPicture("trade-question");
        (void)PressUntilHeard(kQuestionAcceptX, kQuestionAcceptY, PG_Trade_CtoL_TradeRequestReply::kPGId,
                              replies().size());
    }
    ASSERT_FALSE(replies().empty()) << "Tam's question answered" << Log();
    const ByteBuffer reply = replies().back();
    ASSERT_EQ(reply.size(), 16u);
    EXPECT_EQ(WordOf(reply, 4), ZoneScript::kTamGItemId);
    EXPECT_EQ(WordOf(reply, 8), 1) << "agreed";
    EXPECT_EQ(WordOf(reply, 12), 0) << "not busy";
    const auto open = WaitForScreen("trade-open", [](const ScreenDump& screen) {
        return TradePanel(screen) > 50000 && ColorAround(screen, TradePlaceX(true, 1), TradePlaceY(1), kPeltColor) > 30;
    });
    ASSERT_TRUE(open.Shown());
    EXPECT_GT(TradePanel(*open), 50000) << "the trade window" << Log();
    EXPECT_GT(ColorAround(*open, TradePlaceX(true, 1), TradePlaceY(1), kPeltColor), 30) << "Tam's pelts";
    EXPECT_GT(CountIn(*open, kTradeLeft + 206, kTradeTop + 154, kTradeLeft + 380, kTradeTop + 174, kGoldTextColor, 60),
              20)
        << "Tam's gold";

    // The sword from the bag into the first place, and thirty gold.
    ASSERT_TRUE(MoveFromBag(2, TradePlaceX(false, 1), TradePlaceY(1), kSwordColor)) << "the sword offered" << Log();
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().playerTrade.offered[0] == 62;
    })) << "the server has the sword in the first place";
    const ByteBuffer offer = Sent(PG_Trade_CtoL_TradeItem::kPGId)[0];
    ASSERT_EQ(offer.size(), 80u);
    EXPECT_EQ(WordOf(offer, 4), kTradePositionBase);
    EXPECT_EQ(WordOf(offer, 8), 62) << "the sword's bag place";
    EXPECT_EQ(WordOf(offer, 12), id::kShortSword);
    TypeInto(kTradeGoldX, kTradeGoldY, "30");
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().playerTrade.money == 30;
    })) << "the gold offered";
    const ByteBuffer money = Sent(PG_Trade_CtoL_TradeMoney::kPGId).back();
    ASSERT_EQ(money.size(), 12u);
    EXPECT_EQ(WordOf(money, 4), 30);
    EXPECT_EQ(WordOf(money, 8), 0) << "no runestones";
    const auto offered = WaitForScreen("trade-offers", [](const ScreenDump& screen) {
        return ColorAround(screen, TradePlaceX(false, 1), TradePlaceY(1), kSwordColor) > 20;
    });
    ASSERT_TRUE(offered.Shown());
    EXPECT_GT(ColorAround(*offered, TradePlaceX(false, 1), TradePlaceY(1), kSwordColor), 20) << "the sword offered";
    KeepPicture("trade-offers");

    // Ready, and once Tam is ready too, Trade: both accept, and the things change hands.
    ASSERT_TRUE(PressUntilHeard(kTradeAcceptX, kTradeAcceptY, PG_Trade_CtoL_TradeReady::kPGId, 0)) << "ready";
    EXPECT_EQ(Sent(PG_Trade_CtoL_TradeReady::kPGId)[0].size(), 4u);
    ASSERT_TRUE(PressUntilHeard(kTradeAcceptX, kTradeAcceptY, PG_Trade_CtoL_TradeAccept::kPGId, 0)) << "accepted";
    EXPECT_EQ(Sent(PG_Trade_CtoL_TradeAccept::kPGId)[0].size(), 36u);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().playerTrade.done == 1;
    })) << "the trade made";
    // The pelts take the first free place of the bag, where the sword was.
    EXPECT_EQ(BodyItem(62).ObjID, id::kWolfPelt) << "the sword went to Tam, his pelts came";
    EXPECT_EQ(BodyItem(62).Count, 2);
    EXPECT_EQ(Money(), 250 - 30 + 50);
    {
        const std::lock_guard lock(serverLock);
        const sample::ZonePlayerTrade& trade = zone->State().playerTrade;
        ASSERT_EQ(trade.partnerItems.size(), 2u);
        EXPECT_EQ(trade.partnerItems[0].Count, 4) << "Tam keeps four pelts";
        EXPECT_EQ(trade.partnerItems[1].ObjID, id::kShortSword);
        EXPECT_EQ(trade.partnerMoney, 500 - 50 + 30);
    }
    const auto done = WaitForScreen("trade-done", [](const ScreenDump& screen) {
        return TradePanel(screen) < 20000 && ColorAround(screen, PlaceX(2), PlaceY(2), kPeltColor) > 30;
    });
    ASSERT_TRUE(done.Shown());
    EXPECT_LT(TradePanel(*done), 20000) << "the trade window closed";
    EXPECT_GT(ColorAround(*done, PlaceX(2), PlaceY(2), kPeltColor), 30) << "the pelts in the sword's place";
    EXPECT_GT(SystemTextPixels(*done), 40) << "the trade's line in the chat";
    KeepPicture("trade-done");
}

} // namespace
