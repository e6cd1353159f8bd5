#pragma once

// Records of the mail service. Little-endian, fixed layout, the packet id first; every size includes the id.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kMailAttachmentCount = 10;
/// The mail text's field: at most 2047 characters and the zero.
inline constexpr std::size_t kMailTextField = 2048;
inline constexpr int kMaxGroupMailReceivers = 20;

/// A mail as the server stores it. A new mail is the first 808 bytes, filled by the mail window.
struct MailRecord {
    ItemFieldStruct items[kMailAttachmentCount]; ///< an empty slot has object id 0
    std::int32_t money;
    std::int32_t accountMoney;
    std::int32_t bonusMoney;
    std::uint8_t moneyWithMail; ///< 1: the money is sent with the mail; 0: it is asked for on delivery
    std::uint8_t read;
    std::uint8_t flagA;
    std::uint8_t returned; ///< 1: the mail came back to its sender
    std::uint8_t package;
    std::uint8_t reserved[7];
    char sender[32];
    char receiver[32];
    char subject[32];
    std::int32_t minutesLeft;
    std::int32_t paper; ///< the paper style, and the extra number the inbox shows
    std::uint8_t reserved2[4];
};
static_assert(sizeof(MailRecord) == 812 && offsetof(MailRecord, money) == 680 &&
              offsetof(MailRecord, moneyWithMail) == 692 && offsetof(MailRecord, sender) == 704 &&
              offsetof(MailRecord, minutesLeft) == 800 && offsetof(MailRecord, paper) == 804);

/// The part of a mail record that a new mail carries.
inline constexpr std::size_t kNewMailSize = 808;

/// Sent with the used part of its text only: the fixed part and textLength bytes, the zero included.
struct PG_Mail_CtoL_SendMail {
    GAME_PACKET_ID(1000);
    std::uint8_t mail[kNewMailSize];
    std::int32_t positions[kMailAttachmentCount]; ///< bag positions, -1 for none
    std::uint8_t reserved[4];
    char password[32];
    std::int32_t textLength; ///< characters + 1
    char text[kMailTextField];

    static constexpr std::size_t kFixedSize = 892;
};
static_assert(offsetof(PG_Mail_CtoL_SendMail, text) == PG_Mail_CtoL_SendMail::kFixedSize &&
              offsetof(PG_Mail_CtoL_SendMail, textLength) == 888 && offsetof(PG_Mail_CtoL_SendMail, positions) == 812);

using PG_Mail_CtoL_OpenMailbox = PG_Notice<1001>;
using PG_Mail_CtoL_ReturnMail = PG_Value<1002>;
using PG_Mail_CtoL_DeleteMail = PG_Value<1003>;
using PG_Mail_CtoL_ReadMail = PG_Value<1004>;
using PG_Mail_CtoL_CloseMailbox = PG_Notice<1020>;
static_assert(sizeof(PG_Mail_CtoL_OpenMailbox) == 4 && sizeof(PG_Mail_CtoL_ReadMail) == 8);

struct PG_Mail_CtoL_TakeMailItems {
    GAME_PACKET_ID(1005);
    std::int32_t mailId;
    std::int32_t money; ///< negative: the player pays on delivery
    std::int32_t accountMoney;
    std::int32_t bonusMoney;
    char password[32];
};
static_assert(sizeof(PG_Mail_CtoL_TakeMailItems) == 52);

/// Followed by the receiver's name, zero-terminated.
struct PG_Mail_LtoC_SendMailResult {
    GAME_PACKET_ID(1006);
    std::int32_t result;
};
static_assert(sizeof(PG_Mail_LtoC_SendMailResult) == 8);

#pragma pack(push, 1)
/// 9 bytes on the wire.
struct PG_Mail_LtoC_TakeMailItemsResult {
    GAME_PACKET_ID(1007);
    std::int32_t mailId;
    std::uint8_t success;
};
/// 5 bytes on the wire.
struct PG_Mail_LtoC_NewMail {
    GAME_PACKET_ID(1023);
    std::uint8_t gift;
};
#pragma pack(pop)
static_assert(sizeof(PG_Mail_LtoC_TakeMailItemsResult) == 9 && sizeof(PG_Mail_LtoC_NewMail) == 5);

/// Followed by the mail text, zero-terminated.
struct PG_Mail_LtoC_MailEntry {
    GAME_PACKET_ID(1016);
    std::int32_t mailId;
    std::int32_t unused;
    MailRecord mail;
};
static_assert(sizeof(PG_Mail_LtoC_MailEntry) == 824 && offsetof(PG_Mail_LtoC_MailEntry, mail) == 12);

struct PG_Mail_LtoC_MailCount {
    GAME_PACKET_ID(1017);
    std::int32_t secondCount;
    std::int32_t totalCount;
};
static_assert(sizeof(PG_Mail_LtoC_MailCount) == 12);

using PG_Mail_LtoC_OpenMail = PG_Object<1018>;
using PG_Mail_LtoC_CloseMail = PG_Notice<1019>;

struct PG_Mail_LtoC_UnreadMail {
    GAME_PACKET_ID(1022);
    std::int32_t value1;
    std::int32_t value2;
};
static_assert(sizeof(PG_Mail_LtoC_UnreadMail) == 12);

/// Sent with the used part of its text only; the text goes without its zero.
struct PG_Mail_CtoL_SendGroupMail {
    GAME_PACKET_ID(1028);
    std::int32_t count;
    char names[kMaxGroupMailReceivers][32];
    char subject[32];
    std::int32_t paper;
    std::int32_t textLength; ///< characters, without the zero
    char text[kMailTextField];

    static constexpr std::size_t kFixedSize = 688;
};
static_assert(offsetof(PG_Mail_CtoL_SendGroupMail, text) == PG_Mail_CtoL_SendGroupMail::kFixedSize &&
              offsetof(PG_Mail_CtoL_SendGroupMail, subject) == 648 &&
              offsetof(PG_Mail_CtoL_SendGroupMail, paper) == 680);
