#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/commerce/MailPackets.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// Recipients of a group mail: a friend group or a guild rank.
struct MailGroup {
    std::int32_t kind = 0; ///< 0 friend group, 1 guild rank
    std::string name;
    std::vector<std::string> members;
};

/// The 808 bytes of a new mail, as the mail request carries them.
using MailComposeBlock = MailRecord;

/// The mail window at a mailbox: composing a mail (recipient, subject, text, up to ten bag items, money sent with it
/// or asked for on delivery, a paper), sending it to one player or to a group, and the inbox that the mail module
/// keeps, for the scripts. Main thread only.
class CMailFrame : public CInterfaceBase {
public:
    static constexpr float kReach = 65.0f;
    static constexpr float kCheckSeconds = 0.2f;
    /// A group mail counts as sent this long after its last batch.
    static constexpr float kGroupSendSeconds = 0.8f;
    static constexpr std::int32_t kPaperCount = 5;
    /// The role's timed counters that say whether mail paper and extra attachments are rented; negative is not.
    static constexpr int kPaperRentalCounter = 27;
    static constexpr int kMultiItemRentalCounter = 28;

    explicit CMailFrame(InterfaceManager* manager);
    ~CMailFrame() override;

    /// Null while there is none.
    static CMailFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnLeaveWorld() override;

    virtual void Show(std::int32_t mailbox);
    virtual void Close();
    virtual void SendInboxUpdate();
    virtual void ResetCompose();
    virtual void SetComposeMoney(bool cashOnDelivery, std::int32_t amount, std::int32_t secondAmount);
    virtual void SetPaper(std::int32_t style);
    virtual std::int32_t GetPaper() const { return m_paper; }
    virtual void ClickAttachment(std::int32_t index);
    virtual void Reserved() {}
    /// False when refused, or when the request did not go out, which raises "MAIL_FAILED" as the server's refusals
    /// do.
    virtual bool SendMail(const char* recipient, const char* subject, const char* text, const char* password);
    virtual bool SendGroupMail(std::int32_t group, const char* subject, const char* text);
    virtual std::int32_t GetSelectedItem() const { return m_selectedItem; }
    virtual void ClearSendPending() { m_sendPending = false; }
    virtual void ClearAttachments();
    /// -1 for an index outside 0..9.
    virtual std::int32_t GetAttachment(std::int32_t index) const;
    virtual const std::vector<MailGroup>& GetGroups() const { return m_groups; }
    virtual void SetSelectedItem(std::int32_t position);
    /// False when refused.
    virtual bool SetAttachment(std::int32_t index, std::int32_t position);
    virtual void BuildGroups();

    bool IsOpen() const { return m_open; }
    bool IsSendPending() const { return m_sendPending; }
    std::int32_t GetMailbox() const { return m_mailbox; }
    bool IsCashOnDelivery() const { return m_cashOnDelivery; }
    std::int32_t GetAmount() const { return m_amount; }
    float GetGroupCountdown() const { return m_groupCountdown; }
    /// Tests may set the groups while no friend list or guild window exists.
    void SetGroups(std::vector<MailGroup> groups) { m_groups = std::move(groups); }

    static bool IsPaperRented();
    static bool IsMultiItemRented();

private:
    bool m_open = false;
    bool m_sendPending = false;
    bool m_cashOnDelivery = false;
    float m_groupCountdown = 0.0f;
    float m_timer = 0.0f;
    std::int32_t m_amount = 0;
    std::int32_t m_secondAmount = 0;
    std::int32_t m_selectedItem = -1;
    std::int32_t m_mailbox = 0;
    std::int32_t m_paper = 0;
    std::array<std::int32_t, kMailAttachmentCount> m_attachments{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<MailGroup> m_groups;
};
