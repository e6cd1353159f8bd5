#include "game/packets/commerce/Mail.h"

#include "game/packets/quests/Script.h"
#include "game/shell/GameMain.h"
#include "game/windows/commerce/MailFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "util/Format.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Mailbox {
    std::vector<MailEntry> entries;
    std::int32_t totalCount = 0;
    std::int32_t secondCount = 0;
};
Mailbox g_mailbox;

NetCli_MailChild* Child()
{
    return NetCli_MailChild::GetInstance();
}

std::string Text(std::string_view key)
{
    return GameData().GetString(key);
}

void ChatSystemLine(const std::string& text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", text.c_str(), "");
}

void Warn(std::string_view key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString(key));
}

void RaiseMailEvent(const char* event)
{
    if (CMailFrame* frame = CMailFrame::GetInstance())
        frame->SendWorldEvent(event);
}

/// Copies `text` into the field, at most the field less its zero; "null" stands for no text. Answers the characters
/// copied.
std::size_t CopyMailText(char (&field)[kMailTextField], const char* text)
{
    CopyTextField(field, text);
    return std::strlen(field);
}

void RemoveEntry(int index)
{
    g_mailbox.entries.erase(g_mailbox.entries.begin() + index);
    --g_mailbox.totalCount;
    --g_mailbox.secondCount;
}

bool HasMoney(const MailEntry& entry)
{
    return entry.money > 0 || entry.accountMoney > 0 || entry.bonusMoney > 0;
}

/// A free bag position for each attached item, searched upwards; the rented pages count only while rented.
bool BagHasRoomFor(int items)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    const int firstRented = CBagFrame::kFirstPagePosition + CBagFrame::kFirstRentedPage * CBagFrame::kPageSize;
    for (int position = CBagFrame::kFirstPagePosition; position < CBagFrame::kPositionCount && items > 0; ++position) {
        if (position >= firstRented && !role.IsBodySlotOpen(position))
            continue;
        ItemFieldStruct* item = role.GetBodyItem(position);
        if (item && ItemFieldIsEmpty(*item))
            --items;
    }
    return items <= 0;
}

} // namespace

bool NetCli_Mail::_Init()
{
    RegisterRawPacket(PG_Mail_LtoC_SendMailResult::kPGId, [](int, ByteView bytes) {
        const auto packet = ReadPacket<PG_Mail_LtoC_SendMailResult>(bytes);
        if (packet && Child())
            Child()->R_SendMailResult(packet->result, TailText(bytes, sizeof(*packet), 32));
    });
    RegisterPacket<PG_Mail_LtoC_TakeMailItemsResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_TakeMailItemsResult(packet.mailId, packet.success != 0);
    });
    RegisterPacket<PG_Mail_LtoC_OpenMail>([](int, const auto& packet) {
        if (Child())
            Child()->R_OpenMail(packet.GItemID);
    });
    RegisterPacket<PG_Mail_LtoC_CloseMail>([](int, const auto&) {
        if (Child())
            Child()->R_CloseMail();
    });
    RegisterRawPacket(PG_Mail_LtoC_MailEntry::kPGId,
                      [](int, ByteView bytes) {
                          const auto packet = ReadPacket<PG_Mail_LtoC_MailEntry>(bytes);
                          if (packet && Child())
                              Child()->R_MailEntry(*packet, TailText(bytes, sizeof(*packet), kMailTextField));
                      },
                      {.recordSize = sizeof(PG_Mail_LtoC_MailEntry) + kMailTextField});
    RegisterPacket<PG_Mail_LtoC_MailCount>([](int, const auto& packet) {
        if (Child())
            Child()->R_MailCount(packet.secondCount, packet.totalCount);
    });
    RegisterPacket<PG_Mail_LtoC_UnreadMail>([](int, const auto& packet) {
        if (Child())
            Child()->R_UnreadMail(packet.value1, packet.value2);
    });
    RegisterPacket<PG_Mail_LtoC_NewMail>([](int, const auto& packet) {
        if (Child())
            Child()->R_NewMail(packet.gift != 0);
    });
    return true;
}

bool NetCli_Mail::_Release()
{
    ClearMailList();
    return NetCli_MailChild::Release();
}

// Senders

bool NetCli_Mail::SL_SendMail(const std::uint8_t (&mail)[kNewMailSize],
                              const std::int32_t (&positions)[kMailAttachmentCount], const char* text,
                              const char* password)
{
    auto packet = NewPacket<PG_Mail_CtoL_SendMail>();
    std::memcpy(packet.mail, mail, kNewMailSize);
    std::memcpy(packet.positions, positions, sizeof(packet.positions));
    CopyNameField32(packet.password, password);
    packet.textLength = static_cast<std::int32_t>(CopyMailText(packet.text, text) + 1);
    const bool sent = SendPacketBytes({reinterpret_cast<const std::uint8_t*>(&packet),
                                       PG_Mail_CtoL_SendMail::kFixedSize + static_cast<std::size_t>(packet.textLength)},
                                      PacketTarget::Local);
    // The password was in the clear; it leaves no copy behind.
    volatile char* secret = packet.password;
    for (std::size_t i = 0; i < sizeof(packet.password); ++i)
        secret[i] = 0;
    return sent;
}

bool NetCli_Mail::SL_OpenMailbox()
{
    return SendPacket(NewPacket<PG_Mail_CtoL_OpenMailbox>(), PacketTarget::Local);
}

bool NetCli_Mail::SL_ReturnMail(std::int32_t mailId)
{
    auto packet = NewPacket<PG_Mail_CtoL_ReturnMail>();
    packet.value = mailId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Mail::SL_DeleteMail(std::int32_t mailId)
{
    auto packet = NewPacket<PG_Mail_CtoL_DeleteMail>();
    packet.value = mailId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Mail::SL_ReadMail(std::int32_t mailId)
{
    auto packet = NewPacket<PG_Mail_CtoL_ReadMail>();
    packet.value = mailId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Mail::SL_TakeMailItems(std::int32_t mailId, std::int32_t money, std::int32_t accountMoney,
                                   std::int32_t bonusMoney, const char* password)
{
    auto packet = NewPacket<PG_Mail_CtoL_TakeMailItems>();
    packet.mailId = mailId;
    packet.money = money;
    packet.accountMoney = accountMoney;
    packet.bonusMoney = bonusMoney;
    CopyNameField32(packet.password, password);
    const bool sent = SendPacket(packet, PacketTarget::Local);
    volatile char* secret = packet.password;
    for (std::size_t i = 0; i < sizeof(packet.password); ++i)
        secret[i] = 0;
    return sent;
}

bool NetCli_Mail::SL_CloseMailbox()
{
    return SendPacket(NewPacket<PG_Mail_CtoL_CloseMailbox>(), PacketTarget::Local);
}

bool NetCli_Mail::SL_SendGroupMail(std::int32_t count, const std::string* names, const char* subject,
                                   std::int32_t paper, const char* text)
{
    if (count < 0 || count > kMaxGroupMailReceivers || (count > 0 && !names))
        return false;
    auto packet = NewPacket<PG_Mail_CtoL_SendGroupMail>();
    packet.count = count;
    for (std::int32_t i = 0; i < count; ++i)
        CopyNameField32(packet.names[i], names[i].c_str());
    CopyNameField32(packet.subject, subject);
    packet.paper = paper;
    packet.textLength = static_cast<std::int32_t>(CopyMailText(packet.text, text));
    return SendPacketBytes({reinterpret_cast<const std::uint8_t*>(&packet),
                            PG_Mail_CtoL_SendGroupMail::kFixedSize + static_cast<std::size_t>(packet.textLength)},
                           PacketTarget::Local);
}

// The list

MailEntry* NetCli_Mail::GetMailEntry(int index)
{
    if (index < 0 || index >= GetMailCount())
        return nullptr;
    return &g_mailbox.entries[static_cast<std::size_t>(index)];
}

int NetCli_Mail::GetMailCount()
{
    return static_cast<int>(g_mailbox.entries.size());
}

int NetCli_Mail::FirstAttachmentSlot(MailEntry& entry)
{
    for (int slot = 0; slot < kMailAttachmentCount; ++slot)
        if (!ItemFieldIsEmpty(entry.items[slot]))
            return slot;
    return -1;
}

int NetCli_Mail::AttachmentCount(MailEntry& entry)
{
    int count = 0;
    for (ItemFieldStruct& item : entry.items)
        if (!ItemFieldIsEmpty(item))
            ++count;
    return count;
}

bool NetCli_Mail::CanDeleteMail(int index)
{
    MailEntry* entry = GetMailEntry(index);
    if (!entry)
        return false;
    // The bonus money counts too: a mail that holds only that is not empty.
    return entry->flagA || (!HasMoney(*entry) && FirstAttachmentSlot(*entry) < 0);
}

void NetCli_Mail::ReadMail(int index)
{
    MailEntry* entry = GetMailEntry(index);
    // Unsent, the mail stays unread so that the next look at it tells the server.
    if (!entry || entry->read || !SL_ReadMail(entry->mailId))
        return;
    entry->read = true;
    entry->minutesLeft = std::min(entry->minutesLeft, kMaxMinutesWhenRead);
}

bool NetCli_Mail::DeleteMail(int index)
{
    if (!CanDeleteMail(index) || !SL_DeleteMail(GetMailEntry(index)->mailId))
        return false;
    ChatSystemLine(Text("SYS_DELETE_MAIL_SUCCESS"));
    RemoveEntry(index);
    return true;
}

bool NetCli_Mail::ReturnMail(int index)
{
    MailEntry* entry = GetMailEntry(index);
    if (!entry || !SL_ReturnMail(entry->mailId))
        return false;
    RemoveEntry(index);
    return true;
}

bool NetCli_Mail::TakeMailItems(int index, const char* password)
{
    MailEntry* entry = GetMailEntry(index);
    if (!entry)
        return false;
    const int items = AttachmentCount(*entry);
    std::int32_t money = entry->money;
    std::int32_t accountMoney = entry->accountMoney;
    std::int32_t bonusMoney = entry->bonusMoney;
    if (entry->cashOnDelivery) {
        RoleDataEx& role = GetPlayerRole();
        if (role.GetMoney() < money || role.GetAccountMoney() < accountMoney || role.Store().Points < bonusMoney ||
            items == 0)
            return false;
        money = -money;
        accountMoney = -accountMoney;
        bonusMoney = -bonusMoney;
    } else if (!HasMoney(*entry) && items == 0) {
        return false;
    }
    if (items > 0 && !BagHasRoomFor(items)) {
        Warn("SYS_GAMEMSGEVENT_750");
        return false;
    }
    return SL_TakeMailItems(entry->mailId, money, accountMoney, bonusMoney, password);
}

void NetCli_Mail::ClearMailList()
{
    g_mailbox = {};
}

std::int32_t NetCli_Mail::GetTotalCount()
{
    return g_mailbox.totalCount;
}

std::int32_t NetCli_Mail::GetSecondCount()
{
    return g_mailbox.secondCount;
}

// Answers

void NetCli_MailChild::R_SendMailResult(std::int32_t result, std::string_view receiver)
{
    static constexpr const char* kWarnings[] = {
        "SYS_SENDMAIL_ERROR",
        "SYS_SENDMAIL_MONEY_ERROR",
        "SYS_SENDMAIL_ITEM_ERROR",
        "SYS_SENDMAIL_TARGET_ERROR",
        "SYS_SENDMAIL_TARGET_MAILFULL",
        "SYS_SENDMAIL_OWNER_ERROR",
        "SYS_SENDMAIL_ACCOUNTMONEY_ERROR",
        "SYS_SENDMAIL_ITEMLOCK",
        "SYS_MAIL_PASSWORD_ERROR",
    };
    CMailFrame* frame = CMailFrame::GetInstance();
    if (frame)
        frame->ClearSendPending();
    if (result == 0) {
        if (frame) {
            frame->ClearAttachments();
            frame->ResetCompose();
        }
        RaiseMailEvent("MAIL_SEND_SUCCESS");
        const std::string name(receiver);
        ChatSystemLine(FormatText(Text("SYS_SEND_MAIL_SUCCESS_LOG"), name));
        return;
    }
    if (result >= 1 && result <= static_cast<std::int32_t>(std::size(kWarnings)))
        Warn(kWarnings[result - 1]);
    RaiseMailEvent("MAIL_FAILED");
}

void NetCli_MailChild::R_TakeMailItemsResult(std::int32_t mailId, bool success)
{
    if (!success)
        return;
    for (MailEntry& entry : g_mailbox.entries) {
        if (entry.mailId != mailId)
            continue;
        entry.money = entry.accountMoney = entry.bonusMoney = 0;
        entry.cashOnDelivery = false;
        for (ItemFieldStruct& item : entry.items)
            item = {};
        if (CMailFrame* frame = CMailFrame::GetInstance())
            frame->SendInboxUpdate();
        return;
    }
}

void NetCli_MailChild::R_OpenMail(std::int32_t mailboxId)
{
    if (CMailFrame* frame = CMailFrame::GetInstance())
        frame->Show(mailboxId);
}

void NetCli_MailChild::R_CloseMail()
{
    if (CMailFrame* frame = CMailFrame::GetInstance()) {
        frame->ClearSendPending();
        frame->SendWorldEvent("MAIL_CLOSED");
    }
}

void NetCli_MailChild::R_MailEntry(const PG_Mail_LtoC_MailEntry& packet, std::string_view text)
{
    const MailRecord& mail = packet.mail;
    MailEntry entry;
    entry.mailId = packet.mailId;
    if (mail.returned) {
        entry.sender = std::string(FieldText(mail.receiver));
        const std::string subject = CNetCli_Script_Child::ReplaceSystemKeyword(FieldText(mail.subject));
        entry.subject = FormatText("%s %s", Text("SYS_SEND_BACK"), subject).substr(0, 511);
    } else {
        entry.sender = CNetCli_Script_Child::ReplaceSystemKeyword(FieldText(mail.sender));
        entry.subject = CNetCli_Script_Child::ReplaceSystemKeyword(FieldText(mail.subject));
    }
    entry.text = text.empty() ? std::string() : CNetCli_Script_Child::ReplaceSystemKeyword(text);
    entry.money = mail.money;
    entry.accountMoney = mail.accountMoney;
    entry.bonusMoney = mail.bonusMoney;
    entry.cashOnDelivery = mail.moneyWithMail == 0;
    entry.read = mail.read != 0;
    entry.flagA = mail.flagA != 0;
    entry.returned = mail.returned != 0;
    entry.package = mail.package != 0;
    entry.minutesLeft = mail.minutesLeft;
    entry.extra = mail.paper;
    std::copy(std::begin(mail.items), std::end(mail.items), entry.items);
    g_mailbox.entries.push_back(std::move(entry));
    if (GetMailCount() == g_mailbox.totalCount)
        if (CMailFrame* frame = CMailFrame::GetInstance())
            frame->SendInboxUpdate();
}

void NetCli_MailChild::R_MailCount(std::int32_t secondCount, std::int32_t totalCount)
{
    g_mailbox.secondCount = secondCount;
    g_mailbox.totalCount = totalCount;
}

void NetCli_MailChild::R_UnreadMail(std::int32_t value1, std::int32_t value2)
{
    ChatSystemLine(FormatText(Text("SYS_UNREAD_MAIL"), value1, value2).substr(0, 255));
}

void NetCli_MailChild::R_NewMail(bool gift)
{
    ChatSystemLine(Text(gift ? "SYS_GOT_GIFT" : "SYS_NEW_MAIL"));
}
