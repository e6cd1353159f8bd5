#pragma once

#include "PlayThrough.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace e2e {

// Where the sample's world interface lays out the mailbox's window, in the game window: at the top left, the bag at
// the bottom right.
constexpr int kMailLeft = 16;
constexpr int kMailTop = 88;
constexpr int kMailWidth = 420;
constexpr std::uint32_t kButtonColor = 0x3A5680;
constexpr std::uint32_t kGoldTextColor = 0xFFD94D;
/// The grey blue of a mail's subject in the inbox.
constexpr std::uint32_t kSubjectColor = 0xBFCCE0;
constexpr std::uint32_t kRingColor = 0xE0B040;
/// The mailbox's purple in the meadow's light.
constexpr std::uint32_t kMailboxColor = 0x6C2484;
/// The player's gold, at the right of the tabs.
constexpr Box kMailGold{kMailLeft + 330, kMailTop + 38, kMailLeft + 406, kMailTop + 54};

// The inbox: five rows of 36 pixels from 64 below the window's top, the mail read below them with its items from
// 356, and the buttons at 404.
constexpr int kRowIconX = kMailLeft + 14 + 3 + 14;
constexpr int kRowX = kMailLeft + 14 + 200;
constexpr int RowY(int row)
{
    return kMailTop + 64 + (row - 1) * 36 + 17;
}
/// A row's sender, its subject below, and its gold at the right.
constexpr Box RowSender(int row)
{
    return {kMailLeft + 14 + 38, RowY(row) - 17 + 2, kMailLeft + 14 + 258, RowY(row) - 17 + 18};
}
constexpr Box RowSubject(int row)
{
    return {kMailLeft + 14 + 38, RowY(row) - 17 + 17, kMailLeft + 14 + 258, RowY(row) - 17 + 33};
}
constexpr Box RowGold(int row)
{
    return {kMailLeft + 14 + 266, RowY(row) - 17 + 2, kMailLeft + 14 + 386, RowY(row) - 17 + 18};
}
constexpr int InboxItemX(int item)
{
    return kMailLeft + 14 + (item - 1) * 42 + 18;
}
constexpr int kInboxItemY = kMailTop + 356 + 18;
constexpr int kButtonsY = kMailTop + 404 + 12;
constexpr int kTakeX = kMailLeft + 14 + 48;
constexpr int kDeleteX = kMailLeft + 114 + 48;

// The tabs, and the Send tab's boxes, its first place for an item, the box that asks for the gold on delivery and
// its button.
constexpr int kTabY = kMailTop + 34 + 12;
constexpr int kInboxTabX = kMailLeft + 14 + 50;
constexpr int kSendTabX = kMailLeft + 120 + 50;
constexpr int kSendItemX = kMailLeft + 80 + 18;
constexpr int kSendItemY = kMailTop + 232 + 18;
constexpr int kSendX = kMailLeft + 80 + 50;
constexpr int kSendY = kMailTop + 332 + 13;
constexpr Box kToField{kMailLeft + 80, kMailTop + 66, kMailLeft + 280, kMailTop + 90};
constexpr Box kSubjectField{kMailLeft + 80, kMailTop + 98, kMailLeft + 400, kMailTop + 122};
constexpr Box kTextField{kMailLeft + 80, kMailTop + 130, kMailLeft + 400, kMailTop + 220};
constexpr Box kGoldField{kMailLeft + 80, kMailTop + 286, kMailLeft + 180, kMailTop + 310};
constexpr int kCashOnDeliveryX = kMailLeft + 196 + 8;
constexpr int kCashOnDeliveryY = kMailTop + 290 + 8;
constexpr std::uint32_t kCheckedColor = sample::interface::ui_colors::kEdge & 0xFFFFFF;
constexpr int kCloseX = kMailLeft + kMailWidth - 14 - 40;
constexpr int kCloseY = kMailTop + 440 - 12 - 12;

// The Groups tab: its first row, with the next ones 28 lower, the row's count of members at its right, the cost, the
// boxes and the button.
constexpr int kGroupTabX = kMailLeft + 226 + 50;
constexpr int kGroupRowX = kMailLeft + 14 + 130;
constexpr int kGroupRowY = kMailTop + 88 + 13;
constexpr int kGroupRowStep = 28;
constexpr Box GroupMembers(int row)
{
    return {kMailLeft + 14 + 274, kGroupRowY - 13 + (row - 1) * kGroupRowStep + 5, kMailLeft + 14 + 392 - 8,
            kGroupRowY - 13 + (row - 1) * kGroupRowStep + 21};
}
constexpr Box kGroupCost{kMailLeft + 14, kMailTop + 258, kMailLeft + 406, kMailTop + 276};
constexpr Box kGroupSubjectField{kMailLeft + 80, kMailTop + 282, kMailLeft + 400, kMailTop + 306};
constexpr Box kGroupTextField{kMailLeft + 80, kMailTop + 312, kMailLeft + 400, kMailTop + 368};
constexpr int kGroupSendX = kMailLeft + 80 + 75;
constexpr int kGroupSendY = kMailTop + 374 + 13;

// Where the fields of a mail sent lie in its request, after the packet's id: the record's first item, its gold,
// whether the gold goes with it, the names and the subject, the paper, then the bag places of its items and the
// text's length.
constexpr std::size_t kSentItem = 4;
constexpr std::size_t kSentGold = 4 + 680;
constexpr std::size_t kSentGoldWithMail = 4 + 692;
constexpr std::size_t kSentSender = 4 + 704;
constexpr std::size_t kSentReceiver = 4 + 736;
constexpr std::size_t kSentSubject = 4 + 768;
constexpr std::size_t kSentPaper = 4 + 804;
constexpr std::size_t kSentPlaces = 812;
constexpr std::size_t kSentTextLength = 888;

inline int MailPanel(const ScreenDump& screen)
{
    return CountIn(screen, kMailLeft, kMailTop, kMailLeft + kMailWidth, kChatTop, kPanelColor, 12);
}

/// Whether a row of the inbox is lit as the chosen one: the gap between its subject and its gold, where no word is, in
/// the light of the row's highlight.
inline bool RowLit(const ScreenDump& screen, int row)
{
    constexpr std::uint32_t kRowLitColor = 0x455C7F;
    const int top = RowY(row) - 17;
    return CountIn(screen, kMailLeft + 14 + 259, top + 2, kMailLeft + 14 + 265, top + 32, kRowLitColor, 20) > 100;
}

/// The text of a fixed field of a packet.
inline std::string FieldAt(const ByteBuffer& bytes, std::size_t offset, std::size_t size)
{
    if (offset >= bytes.size())
        return {};
    const auto* begin = reinterpret_cast<const char*>(bytes.data() + offset);
    return {begin, strnlen(begin, std::min(size, bytes.size() - offset))};
}

} // namespace e2e
