#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/commerce/MailPackets.h"

#include <cstdint>
#include <string>

/// A mail of the open mailbox, as the mail window shows it.
struct MailEntry {
    std::int32_t mailId = 0;
    std::int32_t minutesLeft = 0;
    std::int32_t money = 0;
    std::int32_t accountMoney = 0;
    std::int32_t bonusMoney = 0;
    bool cashOnDelivery = false;
    bool read = false;
    bool flagA = false;
    bool returned = false;
    bool package = false;
    std::int32_t extra = 0;
    ItemFieldStruct items[kMailAttachmentCount]{};
    std::string sender;
    std::string subject;
    std::string text;
};

/// The mailbox at a mailbox object: its list of mails while the mail window is open, reading, taking, returning,
/// deleting and sending mails, and the notices of new mail. Main thread only.
class NetCli_Mail : public CNetGlobal {
public:
    static constexpr std::int32_t kMaxMinutesWhenRead = 4319;

    static bool _Init();
    static bool _Release();

    // Senders, each to the local server; the result is the send's.
    static bool SL_SendMail(const std::uint8_t (&mail)[kNewMailSize],
                            const std::int32_t (&positions)[kMailAttachmentCount], const char* text,
                            const char* password);
    static bool SL_OpenMailbox();
    static bool SL_ReturnMail(std::int32_t mailId);
    static bool SL_DeleteMail(std::int32_t mailId);
    static bool SL_ReadMail(std::int32_t mailId);
    static bool SL_TakeMailItems(std::int32_t mailId, std::int32_t money, std::int32_t accountMoney,
                                 std::int32_t bonusMoney, const char* password);
    static bool SL_CloseMailbox();
    /// Nothing is sent for a count outside 0..20.
    static bool SL_SendGroupMail(std::int32_t count, const std::string* names, const char* subject, std::int32_t paper,
                                 const char* text);

    // The mailbox's list, for the mail window; an index outside it does nothing or gives null.
    static MailEntry* GetMailEntry(int index);
    static int GetMailCount();
    /// Index 0..9 of the first attached item, -1 for none. A record with an object but no count is cleared first.
    static int FirstAttachmentSlot(MailEntry& entry);
    /// Attached items present, after the same clearing.
    static int AttachmentCount(MailEntry& entry);
    static bool CanDeleteMail(int index);
    /// Marks the mail read once the server has been told.
    static void ReadMail(int index);
    /// The entry leaves the list only once the request went out.
    static bool DeleteMail(int index);
    static bool ReturnMail(int index);
    static bool TakeMailItems(int index, const char* password);
    static void ClearMailList();
    static std::int32_t GetTotalCount();
    static std::int32_t GetSecondCount();

    // What the child does with each packet.
    virtual void R_SendMailResult(std::int32_t result, std::string_view receiver) = 0;
    virtual void R_TakeMailItemsResult(std::int32_t mailId, bool success) = 0;
    virtual void R_OpenMail(std::int32_t mailboxId) = 0;
    virtual void R_CloseMail() = 0;
    virtual void R_MailEntry(const PG_Mail_LtoC_MailEntry& packet, std::string_view text) = 0;
    virtual void R_MailCount(std::int32_t secondCount, std::int32_t totalCount) = 0;
    virtual void R_UnreadMail(std::int32_t value1, std::int32_t value2) = 0;
    virtual void R_NewMail(bool gift) = 0;
};

class NetCli_MailChild final : public NetCli_Mail, public PacketModuleChild<NetCli_MailChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_SendMailResult(std::int32_t result, std::string_view receiver) override;
    void R_TakeMailItemsResult(std::int32_t mailId, bool success) override;
    void R_OpenMail(std::int32_t mailboxId) override;
    void R_CloseMail() override;
    void R_MailEntry(const PG_Mail_LtoC_MailEntry& packet, std::string_view text) override;
    void R_MailCount(std::int32_t secondCount, std::int32_t totalCount) override;
    void R_UnreadMail(std::int32_t value1, std::int32_t value2) override;
    void R_NewMail(bool gift) override;
};
