#include "game/windows/commerce/MailFrame.h"

#include "engine/core/LuaChunk.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/commerce/Mail.h"
#include "game/packets/social/FriendList.h"
#include "game/shell/GameMain.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/GuildFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/role/ItemQueries.h"
#include "gamedata/role/RoleDataEx.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

namespace {

CMailFrame* g_instance = nullptr;

constexpr const char* kPackageIcon = "interface\\Icons\\shop_use_backpack_013.dds";

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

void Warn(std::string_view key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString(key));
}

std::string PlayerName()
{
    return g_pGameMain ? g_pGameMain->GetPlayerName() : std::string();
}

/// The recipient as compared with the player's name: no leading blanks, no trailing blanks or line ends.
std::string_view Trimmed(std::string_view text)
{
    text = text.substr(0, std::min(text.size(), kNewMailSize));
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::int32_t MailUnitCost()
{
    return GetExchangeMoneyKeyValue("MailUnit", 0);
}

/// A 1-based script argument as an index from 0; `absent` when it is missing.
std::int32_t IndexArgument(lua_State* lua, int argument, std::int32_t absent)
{
    return lua_isnumber(lua, argument) ? UiLuaZeroBased(lua, argument) : absent;
}

const char* TextArgument(lua_State* lua, int argument)
{
    const char* text = lua_tostring(lua, argument);
    return text ? text : "";
}

int PushItem(lua_State* lua, const ItemFieldStruct* item, std::int32_t count)
{
    char name[256] = {};
    GetItemName(item, name, sizeof(name));
    lua_pushstring(lua, name);
    const std::optional<std::string> icon = GetItemIconFile(item);
    lua_pushstring(lua, icon ? icon->c_str() : "");
    lua_pushnumber(lua, count);
    return 3;
}

int LuaCloseMail(lua_State*)
{
    if (g_instance)
        g_instance->Close();
    return 0;
}

int LuaClickSendMailItemButton(lua_State* lua)
{
    if (g_instance)
        g_instance->ClickAttachment(IndexArgument(lua, 1, 0));
    return 0;
}

int LuaSendMail(lua_State* lua)
{
    if (g_instance)
        g_instance->SendMail(TextArgument(lua, 1), TextArgument(lua, 2), TextArgument(lua, 3), TextArgument(lua, 4));
    return 0;
}

std::int32_t IntArgument(lua_State* lua, int argument)
{
    return UiLuaIntegerOr(lua, argument, 0);
}

int LuaSetSendMailMoney(lua_State* lua)
{
    if (g_instance)
        g_instance->SetComposeMoney(false, IntArgument(lua, 1), IntArgument(lua, 2));
    return 0;
}

int LuaSetSendMailCOD(lua_State* lua)
{
    if (g_instance)
        g_instance->SetComposeMoney(true, IntArgument(lua, 1), IntArgument(lua, 2));
    return 0;
}

int LuaSetSnedMailPaper(lua_State* lua)
{
    if (g_instance)
        g_instance->SetPaper(IndexArgument(lua, 1, 0));
    return 0;
}

int LuaSetSnedMailNextPaper(lua_State*)
{
    if (g_instance) {
        const std::int32_t paper = g_instance->GetPaper();
        g_instance->SetPaper(paper >= CMailFrame::kPaperCount - 1 ? 0 : paper + 1);
    }
    return 0;
}

int LuaSetSnedMailPrevPaper(lua_State*)
{
    if (g_instance) {
        const std::int32_t paper = g_instance->GetPaper();
        g_instance->SetPaper(paper <= 0 ? CMailFrame::kPaperCount - 1 : paper - 1);
    }
    return 0;
}

int LuaGetSnedMailPaper(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? g_instance->GetPaper() : 0);
    return 1;
}

int LuaGetSnedMailNumPapers(lua_State* lua)
{
    lua_pushnumber(lua, CMailFrame::kPaperCount);
    return 1;
}

int LuaGetSendMailPaperEnable(lua_State* lua)
{
    lua_pushboolean(lua, CMailFrame::IsPaperRented());
    return 1;
}

int LuaGetSendMailMultiItemEnable(lua_State* lua)
{
    lua_pushboolean(lua, CMailFrame::IsMultiItemRented());
    return 1;
}

int LuaGetSendMailItem(lua_State* lua)
{
    const std::int32_t position = g_instance ? g_instance->GetAttachment(IndexArgument(lua, 1, 0)) : -1;
    ItemFieldStruct* item = position >= 0 ? Role().GetBodyItem(position) : nullptr;
    if (!item || ItemFieldIsEmpty(*item)) {
        lua_pushnil(lua);
        lua_pushstring(lua, "");
        lua_pushnumber(lua, 0);
        return 3;
    }
    return PushItem(lua, item, item->Count);
}

int LuaUpdateSendMailGroup(lua_State*)
{
    return 0;
}

int LuaGetSendMailNumGroups(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? static_cast<double>(g_instance->GetGroups().size()) : 0);
    return 1;
}

int LuaGetSendMailGroupInfo(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const std::int32_t index = IndexArgument(lua, 1, -1);
    const std::vector<MailGroup>& groups = g_instance->GetGroups();
    if (index < 0 || index >= static_cast<std::int32_t>(groups.size()))
        return 0;
    const MailGroup& group = groups[static_cast<std::size_t>(index)];
    lua_pushstring(lua, group.name.c_str());
    lua_pushnumber(lua, static_cast<double>(group.members.size()));
    return 2;
}

int LuaSendGroupMail(lua_State* lua)
{
    if (g_instance)
        g_instance->SendGroupMail(IndexArgument(lua, 1, -1), TextArgument(lua, 2), TextArgument(lua, 3));
    return 0;
}

int LuaGetSendGroupMailMoney(lua_State* lua)
{
    lua_pushnumber(lua, MailUnitCost());
    return 1;
}

int LuaGetInboxNumItems(lua_State* lua)
{
    lua_pushnumber(lua, NetCli_Mail::GetMailCount());
    return 1;
}

MailEntry* InboxArgument(lua_State* lua)
{
    return NetCli_Mail::GetMailEntry(IndexArgument(lua, 1, -1));
}

int LuaGetInboxHeaderInfo(lua_State* lua)
{
    MailEntry* entry = InboxArgument(lua);
    if (!entry)
        return 0;
    const int first = NetCli_Mail::FirstAttachmentSlot(*entry);
    if (first < 0)
        lua_pushnil(lua);
    else if (entry->package)
        lua_pushstring(lua, kPackageIcon);
    else if (const std::optional<std::string> icon = GetItemIconFile(&entry->items[first]))
        lua_pushstring(lua, icon->c_str());
    else
        lua_pushnil(lua);
    lua_pushstring(lua, entry->sender.c_str());
    lua_pushstring(lua, entry->subject.c_str());
    lua_pushboolean(lua, entry->cashOnDelivery);
    if (entry->bonusMoney > 0) {
        lua_pushstring(lua, "bonus");
        lua_pushnumber(lua, entry->bonusMoney);
    } else if (entry->accountMoney > 0) {
        lua_pushstring(lua, "account");
        lua_pushnumber(lua, entry->accountMoney);
    } else {
        lua_pushstring(lua, "copper");
        lua_pushnumber(lua, entry->money);
    }
    lua_pushnumber(lua, entry->minutesLeft / 1440.0);
    lua_pushnumber(lua, entry->extra);
    lua_pushnumber(lua, NetCli_Mail::AttachmentCount(*entry));
    lua_pushboolean(lua, entry->read);
    lua_pushboolean(lua, entry->returned);
    lua_pushboolean(lua, !entry->flagA);
    return 12;
}

int LuaInboxItemCanDelete(lua_State* lua)
{
    lua_pushboolean(lua, NetCli_Mail::CanDeleteMail(IndexArgument(lua, 1, -1)));
    return 1;
}

int LuaDeleteInboxItem(lua_State* lua)
{
    NetCli_Mail::DeleteMail(IndexArgument(lua, 1, -1));
    return 0;
}

int LuaReturnInboxItem(lua_State* lua)
{
    NetCli_Mail::ReturnMail(IndexArgument(lua, 1, -1));
    return 0;
}

int LuaGetInboxText(lua_State* lua)
{
    const std::int32_t index = IndexArgument(lua, 1, -1);
    MailEntry* entry = NetCli_Mail::GetMailEntry(index);
    if (!entry)
        return 0;
    NetCli_Mail::ReadMail(index);
    lua_pushstring(lua, entry->text.c_str());
    return 1;
}

int LuaGetInboxItem(lua_State* lua)
{
    const std::int32_t index = IndexArgument(lua, 1, -1);
    MailEntry* entry = NetCli_Mail::GetMailEntry(index);
    if (!entry)
        return 0;
    const std::int32_t slot =
        lua_isnumber(lua, 2) ? IndexArgument(lua, 2, -1) : NetCli_Mail::FirstAttachmentSlot(*entry);
    NetCli_Mail::ReadMail(index);
    if (slot < 0 || slot >= kMailAttachmentCount || ItemFieldIsEmpty(entry->items[slot]))
        return 0;
    const ItemFieldStruct& item = entry->items[slot];
    return PushItem(lua, &item, (item.ItemFlags & 0x80) != 0 ? 1 : item.Count);
}

int LuaTakeInboxItem(lua_State* lua)
{
    NetCli_Mail::TakeMailItems(IndexArgument(lua, 1, -1), TextArgument(lua, 2));
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"CloseMail", LuaCloseMail},
    {"ClickSendMailItemButton", LuaClickSendMailItemButton},
    {"SendMail", LuaSendMail},
    {"SetSendMailMoney", LuaSetSendMailMoney},
    {"SetSendMailCOD", LuaSetSendMailCOD},
    {"SetSnedMailPaper", LuaSetSnedMailPaper},
    {"SetSnedMailNextPaper", LuaSetSnedMailNextPaper},
    {"SetSnedMailPrevPaper", LuaSetSnedMailPrevPaper},
    {"GetSnedMailPaper", LuaGetSnedMailPaper},
    {"GetSnedMailNumPapers", LuaGetSnedMailNumPapers},
    {"GetSendMailPaperEnable", LuaGetSendMailPaperEnable},
    {"GetSendMailMultiItemEnable", LuaGetSendMailMultiItemEnable},
    {"GetSendMailItem", LuaGetSendMailItem},
    {"UpdateSendMailGroup", LuaUpdateSendMailGroup},
    {"GetSendMailNumGroups", LuaGetSendMailNumGroups},
    {"GetSendMailGroupInfo", LuaGetSendMailGroupInfo},
    {"SendGroupMail", LuaSendGroupMail},
    {"GetSendGroupMailMoney", LuaGetSendGroupMailMoney},
    {"GetInboxNumItems", LuaGetInboxNumItems},
    {"GetInboxHeaderInfo", LuaGetInboxHeaderInfo},
    {"InboxItemCanDelete", LuaInboxItemCanDelete},
    {"DeleteInboxItem", LuaDeleteInboxItem},
    {"ReturnInboxItem", LuaReturnInboxItem},
    {"GetInboxText", LuaGetInboxText},
    {"GetInboxItem", LuaGetInboxItem},
    {"TakeInboxItem", LuaTakeInboxItem},
};

} // namespace

CMailFrame::CMailFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CMailFrame::~CMailFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CMailFrame* CMailFrame::GetInstance()
{
    return g_instance;
}

void CMailFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

bool CMailFrame::IsPaperRented()
{
    return Role().Store().TimedCounter[kPaperRentalCounter] >= 0;
}

bool CMailFrame::IsMultiItemRented()
{
    return Role().Store().TimedCounter[kMultiItemRentalCounter] >= 0;
}

void CMailFrame::Update(float seconds)
{
    m_timer += seconds;
    if (m_timer < kCheckSeconds || m_mailbox == 0)
        return;
    m_timer = 0.0f;
    if (g_pGameMain && g_pGameMain->GetDistanceToSprite(m_mailbox) > kReach)
        SendWorldEvent("MAIL_CLOSED");
    if (m_groupCountdown > 0.001f) {
        // One frame's time per check, as the scripts expect the group mail's pause to last.
        m_groupCountdown -= seconds;
        if (m_groupCountdown < 0.001f) {
            ResetCompose();
            ClearSendPending();
            SendWorldEvent("MAIL_SEND_SUCCESS");
        }
    }
}

void CMailFrame::OnLeaveWorld()
{
    Close();
    m_sendPending = false;
}

void CMailFrame::Show(std::int32_t mailbox)
{
    if (mailbox == m_mailbox)
        return;
    m_mailbox = mailbox;
    m_paper = 0;
    m_groupCountdown = 0.0f;
    if (m_open)
        return;
    m_open = true;
    NetCli_Mail::SL_OpenMailbox();
    BuildGroups();
    SendWorldEvent("MAIL_SHOW");
}

void CMailFrame::Close()
{
    ClearAttachments();
    if (CItemClipboard* cursor = CItemClipboard::GetInstance(); cursor && cursor->GetKind() == CursorKind::Bag)
        cursor->Clear();
    m_mailbox = 0;
    m_paper = 0;
    m_groupCountdown = 0.0f;
    // No answer comes to a mailbox that is closed: a send still waiting would block every later one.
    m_sendPending = false;
    if (!m_open)
        return;
    m_open = false;
    m_selectedItem = -1;
    NetCli_Mail::ClearMailList();
    NetCli_Mail::SL_CloseMailbox();
}

void CMailFrame::SendInboxUpdate()
{
    SendWorldEvent("MAIL_INBOX_UPDATE");
}

void CMailFrame::ResetCompose()
{
    m_groupCountdown = 0.0f;
    m_cashOnDelivery = false;
    m_amount = 0;
    m_secondAmount = 0;
    m_attachments.fill(-1);
}

void CMailFrame::SetComposeMoney(bool cashOnDelivery, std::int32_t amount, std::int32_t secondAmount)
{
    m_cashOnDelivery = cashOnDelivery;
    m_amount = amount;
    m_secondAmount = secondAmount;
}

void CMailFrame::SetPaper(std::int32_t style)
{
    if (style < 0 || style >= kPaperCount)
        style = 0;
    if (style > 0 && !IsPaperRented()) {
        Warn("SYS_MAILPAPER_DONT_RENT");
        return;
    }
    m_paper = style;
}

void CMailFrame::ClickAttachment(std::int32_t index)
{
    if (index < 0 || index >= kMailAttachmentCount)
        return;
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    CBagFrame* bag = CBagFrame::GetInstance();
    if (!cursor)
        return;
    const std::int32_t previous = m_attachments[static_cast<std::size_t>(index)];
    if (cursor->GetKind() == CursorKind::Bag) {
        CursorItemInfo info;
        cursor->GetItemInfo(info);
        if (!GameData().IsItemFlagSet(Role().GetBodyItem(info.position))) {
            Warn("SYS_SENDMAIL_SOULBOUND");
            return;
        }
        if (!SetAttachment(index, info.position))
            return;
        cursor->Clear();
        if (previous != -1 && bag)
            bag->PickupItem(previous);
        return;
    }
    if (cursor->IsEmpty() && previous != -1) {
        SetAttachment(index, -1);
        if (bag)
            bag->PickupItem(previous);
    }
}

bool CMailFrame::SendMail(const char* recipient, const char* subject, const char* text, const char* password)
{
    const std::string name = PlayerName();
    if (!name.empty() && Trimmed(recipient ? recipient : "") == name) {
        Warn("SYSTEM_MAIL_ERROR1");
        return false;
    }
    if (m_sendPending) {
        Warn("SYS_CANOT_DO_IT");
        return false;
    }
    MailComposeBlock mail{};
    CopyNameField32(mail.sender, name.c_str());
    CopyNameField32(mail.receiver, recipient);
    CopyNameField32(mail.subject, subject);
    mail.paper = m_paper;
    mail.money = m_amount;
    mail.moneyWithMail = m_cashOnDelivery ? 0 : 1;
    std::int32_t positions[kMailAttachmentCount];
    std::fill(std::begin(positions), std::end(positions), -1);
    int packed = 0;
    for (const std::int32_t position : m_attachments) {
        if (position == -1)
            continue;
        if (const ItemFieldStruct* item = Role().GetBodyItem(position))
            mail.items[packed] = *item;
        positions[packed++] = position;
    }
    std::uint8_t block[kNewMailSize];
    std::memcpy(block, &mail, kNewMailSize);
    if (!NetCli_Mail::SL_SendMail(block, positions, text, password)) {
        SendWorldEvent("MAIL_FAILED");
        return false;
    }
    m_sendPending = true;
    return true;
}

bool CMailFrame::SendGroupMail(std::int32_t group, const char* subject, const char* text)
{
    if (group < 0 || group >= static_cast<std::int32_t>(m_groups.size()) ||
        m_groups[static_cast<std::size_t>(group)].members.empty()) {
        Warn("SYS_SENDMAIL_NO_GROUP");
        return false;
    }
    if (m_sendPending) {
        Warn("SYS_CANOT_DO_IT");
        return false;
    }
    const std::vector<std::string>& members = m_groups[static_cast<std::size_t>(group)].members;
    if (static_cast<std::int64_t>(Role().GetAccountMoney()) <
        static_cast<std::int64_t>(members.size()) * MailUnitCost()) {
        Warn("SYS_MAIL_NOT_ENOUGH_RUNEMONEY");
        return false;
    }
    bool sent = false;
    for (std::size_t first = 0; first < members.size(); first += kMaxGroupMailReceivers) {
        const auto count =
            static_cast<std::int32_t>(std::min<std::size_t>(kMaxGroupMailReceivers, members.size() - first));
        sent = NetCli_Mail::SL_SendGroupMail(count, &members[first], subject, m_paper, text) || sent;
    }
    if (!sent) {
        SendWorldEvent("MAIL_FAILED");
        return false;
    }
    m_groupCountdown = kGroupSendSeconds;
    m_sendPending = true;
    return true;
}

void CMailFrame::ClearAttachments()
{
    for (std::int32_t index = 0; index < kMailAttachmentCount; ++index)
        SetAttachment(index, -1);
}

std::int32_t CMailFrame::GetAttachment(std::int32_t index) const
{
    if (index < 0 || index >= kMailAttachmentCount)
        return -1;
    return m_attachments[static_cast<std::size_t>(index)];
}

void CMailFrame::SetSelectedItem(std::int32_t position)
{
    if (position == m_selectedItem)
        return;
    if (CBagFrame* bag = CBagFrame::GetInstance(); bag && m_selectedItem != -1)
        bag->UnlockItem(m_selectedItem);
    m_selectedItem = position;
    SendWorldEvent("MAIL_SEND_INFO_UPDATE");
}

bool CMailFrame::SetAttachment(std::int32_t index, std::int32_t position)
{
    if (index < 0 || index >= kMailAttachmentCount)
        return false;
    std::int32_t& slot = m_attachments[static_cast<std::size_t>(index)];
    if (slot == position)
        return true;
    if (index > 0 && position != -1 && !IsMultiItemRented()) {
        Warn("SYS_MAILITEM_DONT_RENT");
        return false;
    }
    const std::int32_t old = slot;
    slot = position;
    if (CBagFrame* bag = CBagFrame::GetInstance()) {
        if (old != -1)
            bag->UnlockItem(old);
        if (position != -1)
            bag->LockItem(position);
    }
    SendWorldEvent("MAIL_SEND_INFO_UPDATE");
    return true;
}

void CMailFrame::BuildGroups()
{
    m_groups.clear();
    // A group of kind 0 for each group number of the used friend entries, ascending, named by its group name.
    std::map<std::int32_t, MailGroup> friendGroups;
    const SocialBlock& social = CNetGlobal::GetPlayerRole().Social();
    for (const FriendEntry& entry : NetCli_FriendList::GetFriendList(SocialBlock::kFriends)) {
        if (entry.DBID <= 0)
            continue;
        MailGroup& group = friendGroups[entry.Group];
        if (group.members.empty() && entry.Group >= 0 &&
            entry.Group < static_cast<std::int32_t>(SocialBlock::kGroupCount))
            group.name = std::string(SocialBlock::NameText(social.GroupNames[entry.Group]));
        group.members.emplace_back(FieldText(entry.Name));
    }
    for (auto& [number, group] : friendGroups)
        m_groups.push_back(std::move(group));
    const CGuildFrame* guild = CGuildFrame::GetInstance();
    if (!guild)
        return;
    const std::string own = g_pGameMain ? g_pGameMain->GetPlayerName() : std::string();
    std::map<std::int32_t, std::vector<std::string>> ranks;
    for (int i = 0; i < guild->GetMemberCount(); ++i) {
        const GuildMember member = *guild->GetMember(i);
        if (std::string name(FieldText(member.entry.MemberName)); name != own)
            ranks[member.entry.Rank].push_back(std::move(name));
    }
    lua_State* lua = GetLuaState();
    for (auto& [rank, names] : ranks) {
        MailGroup group;
        group.kind = 1;
        // The interface names the ranks.
        if (lua) {
            lua_getglobal(lua, "GF_GetRankStr");
            lua_pushinteger(lua, rank + 1);
            if (SkLua_ProtectedCall(lua, 1, 1) == 0 && lua_isstring(lua, -1))
                group.name = lua_tostring(lua, -1);
            lua_pop(lua, 1);
        }
        group.members = std::move(names);
        m_groups.push_back(std::move(group));
    }
}
