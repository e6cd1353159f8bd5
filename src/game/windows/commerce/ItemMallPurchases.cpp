#include "game/windows/commerce/ItemMallData.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/commerce/DepartmentStore.h"
#include "game/packets/social/FriendList.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/commerce/MerchantFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/login/LoginSecrets.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/GuildFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/text/Ascii.h"
#include "util/Format.h"

#include <algorithm>
#include <cstring>

namespace {

/// Role values of the mall's currencies.
constexpr int kBonusMoneyValue = 44;
/// An item marked so is never stacked onto another.
constexpr std::uint8_t kUnstackedFlag = 0x80;

std::string Text(std::string_view key)
{
    return GameData().GetString(key);
}

void Warn(std::string_view key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(Text(key).c_str());
}

void ChatLine(const std::string& text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", text.c_str(), "");
}

void SendItemResult(bool success, std::int32_t objectId)
{
    if (CMerchantFrame* frame = CMerchantFrame::GetInstance())
        frame->SendItemResult(success, objectId);
}

struct Balances {
    std::int64_t account = 0;
    std::int64_t bonus = 0;
    std::int64_t tokens = 0;
};

Balances PlayerBalances()
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    const CBagFrame* bag = CBagFrame::GetInstance();
    return {role.GetAccountMoney(), role.GetValueInt(kBonusMoneyValue), bag ? bag->GetCurrencyCount() : 0};
}

std::int32_t PurchaseCount(const ItemMallItem& record)
{
    return std::max(record.item.Count, 1);
}

std::string OwnName()
{
    const CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    return player ? player->GetName() : std::string("None");
}

} // namespace

std::int32_t ItemMallData::FindMallBagSlot(const ItemMallItem& record)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    if ((record.item.ItemFlags & kUnstackedFlag) == 0) {
        const GameObjDbStructEx* object = GameData().GetObj(record.item.ObjID);
        if (record.item.Count == 0 || !object)
            return -1;
        const std::int32_t room = std::max(object->MaxHeap, 1);
        for (int position = 0; position < kMallBagPositions; ++position) {
            const ItemFieldStruct* item = role.GetBodyItem(position);
            if (item && item->ObjID == record.item.ObjID && item->PendingMark == 0 &&
                room >= std::max(record.item.Count, 1) + item->Count)
                return position;
        }
    }
    for (int position = 0; position < kMallBagPositions; ++position) {
        ItemFieldStruct* item = role.GetBodyItem(position);
        if (item && item->PendingMark == 0 && ItemFieldIsEmpty(*item))
            return position;
    }
    return -1;
}

void ItemMallData::SendPurchase(ItemMallItem& record, std::int32_t position, std::int32_t count,
                                const std::string& password)
{
    m_reservedPosition = position;
    CBagFrame* bag = CBagFrame::GetInstance();
    if (bag)
        bag->LockItem(position);
    m_lastRecord = &record;
    m_purchasePending = NetCli_DepartmentStore::SL_BuyItemRequest(record.saleId, position, count, password.c_str());
    if (m_purchasePending)
        return;
    // Not sent: nothing waits for an answer, and the script hears of the failure.
    if (bag)
        bag->UnlockItem(position);
    m_reservedPosition = -1;
    EndSeries();
    SendItemResult(false, -1);
}

void ItemMallData::EndSeries()
{
    m_seriesTotal = 0;
    m_seriesDone = 0;
    WipeText(m_password);
}

void ItemMallData::RememberFilter()
{
    m_rememberedFilter = m_currentFilter;
    const MallItemList* list = GetCurrentList();
    const SellType2* node = list ? list->Find(m_currentFilter) : nullptr;
    m_rememberedExpanded = node && node->expanded;
}

void ItemMallData::BuyShopItem(std::int32_t index, const std::string& password)
{
    const std::vector<ItemMallItem*>* items = GetCurrentTypeItems();
    if (!items || index < 0 || static_cast<std::size_t>(index) >= items->size())
        return;
    ItemMallItem& record = *(*items)[static_cast<std::size_t>(index)];
    const std::int32_t position = FindMallBagSlot(record);
    if (position == -1) {
        SendItemResult(false, -1);
        Warn("SYS_ITEMMALL_BAGFULL");
        return;
    }
    const Balances money = PlayerBalances();
    if (money.account < record.accountPrice && money.bonus < record.bonusPrice) {
        Warn("SYS_ACCOUNT_ERR_1");
        return;
    }
    SendPurchase(record, position, PurchaseCount(record), password);
}

void ItemMallData::Buy(std::int32_t saleId, std::int32_t quantity, std::string_view password)
{
    WipeText(m_password);
    m_password.assign(password.substr(0, std::min(password.size(), kMaxPasswordCopy)));
    m_seriesTotal = std::clamp(quantity, 1, kMaxSeries);
    m_seriesDone = 0;
    m_buyingSaleId = saleId;
    BuyNext();
}

void ItemMallData::BuyNext()
{
    ItemMallItem* record = GetCurrentList() && m_buyingSaleId >= 1 ? FindItem(m_buyingSaleId) : nullptr;
    if (!record) {
        EndSeries();
        return;
    }
    const std::int32_t position = FindMallBagSlot(*record);
    if (position == -1) {
        SendItemResult(false, -1);
        Warn("SYS_ITEMMALL_BAGFULL");
        ChatLine(FormatText(Text("IMF_BAGFULL_ITEMFAIL"), m_seriesTotal - m_seriesDone));
        EndSeries();
        return;
    }
    const GameObjDbStructEx* object = GameData().GetObj(record->item.ObjID);
    const Balances money = PlayerBalances();
    const bool accountShort = money.account < record->accountPrice;
    const bool bonusShort = money.bonus < record->bonusPrice;
    const bool tokensShort = money.tokens < record->tokenPrice;
    if (accountShort || bonusShort || tokensShort || !object) {
        if (accountShort)
            Warn("SYS_ACCOUNT_ERR1_1");
        if (bonusShort)
            Warn("SYS_ACCOUNT_ERR1_2");
        if (tokensShort)
            Warn("SYS_ACCOUNT_ERR1_3");
        EndSeries();
        return;
    }
    RememberFilter();
    SendPurchase(*record, position, std::min(object->MaxHeap, PurchaseCount(*record)), m_password);
}

void ItemMallData::OnBuyResult(std::int32_t code)
{
    // An answer to no request has no record to count.
    if (!m_purchasePending)
        return;
    m_purchasePending = false;
    if (CBagFrame* bag = CBagFrame::GetInstance(); bag && m_reservedPosition != -1)
        bag->UnlockItem(m_reservedPosition);
    m_reservedPosition = -1;
    std::int32_t objectId = -1;
    switch (code) {
    case 0:
        objectId = m_lastRecord && GameData().GetObj(m_lastRecord->item.ObjID) ? m_lastRecord->item.ObjID : -1;
        if (m_lastRecord)
            ++m_lastRecord->soldToPlayer;
        OnBuySucceeded();
        break;
    case 1:
        if (m_lastRecord) {
            m_lastRecord->soldToPlayer = 0;
            m_lastRecord->sold = m_lastRecord->limit;
        }
        Warn("SYS_ACCOUNT_ERR_5");
        break;
    case 2: Warn("SYS_ACCOUNT_ERR_1"); break;
    case 3: Warn("SYS_ACCOUNT_ERR_2"); break;
    case 4: Warn("SYS_ACCOUNT_ERR_3"); break;
    case 5:
        Warn("SYS_LOGIN_PASSWORLD_FAIL");
        ChatLine(Text("SYS_LOGIN_PASSWORLD_FAIL"));
        break;
    case 6: Warn("SYS_ACCOUNT_ERR_6"); break;
    default: break;
    }
    const bool success = code == 0;
    // Only a confirmation carries a series on.
    if (!success)
        EndSeries();
    SendItemResult(success, objectId);
    if (!success)
        StartFullReload();
}

void ItemMallData::OnBuySucceeded()
{
    ++m_seriesDone;
    const GameObjDbStructEx* object = m_lastRecord ? GameData().GetObj(m_lastRecord->item.ObjID) : nullptr;
    if (object)
        ChatLine(FormatText("%d: %s (%s)", m_seriesDone, Text("SYS_ACCOUNT_BUY_SUCCEEDED"), GetDisplayName(object)));
    if (m_seriesDone < m_seriesTotal)
        BuyNext();
    else
        EndSeries();
}

void ItemMallData::StartFullReload()
{
    m_typeListTime.reset();
    m_fullReload = true;
    RebuildLists();
    m_reloadIndex = 0;
    if (!m_shopTypes.empty()) {
        m_currentType = m_shopTypes.front().code;
        NetCli_DepartmentStore::SL_ShopInfoRequest(mall_code::Main(m_currentType));
    }
    if (CMerchantFrame* frame = CMerchantFrame::GetInstance())
        frame->SendWorldEvent("ITEMMALL_LOADING");
}

void ItemMallData::SendGift(std::int32_t saleId, const std::string& password, std::int32_t value, const char* recipient,
                            const char* title, const char* text)
{
    const std::string own = OwnName();
    if (recipient && platform::AsciiLower(recipient) == platform::AsciiLower(own)) {
        if (CMerchantFrame* frame = CMerchantFrame::GetInstance())
            frame->SendWorldEvent("ITEMMALL_MAILNAME_ERROR");
        Warn("ITEMMALL_MAILNAME_ERROR");
        if (CChatFrame* chat = CChatFrame::GetInstance())
            chat->SendSystemMessage(Text("ITEMMALL_MAILNAME_ERROR").c_str());
        return;
    }
    ItemMallItem* record = GetCurrentList() && saleId >= 1 ? FindItem(saleId) : nullptr;
    if (!record || !GameData().GetObj(record->item.ObjID))
        return;
    // The eight words after the item's first 32 bytes: its abilities and runes.
    std::uint32_t words[8];
    std::memcpy(words, reinterpret_cast<const std::uint8_t*>(&record->item) + 32, sizeof words);
    const bool carriesWords = std::any_of(std::begin(words), std::end(words), [](std::uint32_t w) { return w != 0; });
    const std::int32_t count = carriesWords ? 1 : PurchaseCount(*record);
    RememberFilter();
    m_lastRecord = record;
    const bool sent =
        NetCli_DepartmentStore::SL_MailGiftRequest(saleId, count, password.c_str(), value, recipient, title, text);
    if (!sent)
        SendItemResult(false, -1);
}

void ItemMallData::RebuildRecipients()
{
    m_recipients.clear();
    if (const CGuildFrame* guild = CGuildFrame::GetInstance()) {
        const std::string own = OwnName();
        for (int i = 0; i < guild->GetMemberCount(); ++i)
            if (const std::string name(FieldText(guild->GetMember(i)->entry.MemberName)); name != own)
                AddRecipient(name);
    }
    // Then the used entries of the family list (20 entries) and of the friend list (100 entries).
    for (const std::int32_t kind : {SocialBlock::kFamily, SocialBlock::kFriends})
        for (const FriendEntry& entry : NetCli_FriendList::GetFriendList(kind))
            if (entry.DBID > 0)
                AddRecipient(std::string(FieldText(entry.Name)));
}

std::size_t ItemMallData::AddRecipient(const std::string& name)
{
    const auto found = std::find(m_recipients.begin(), m_recipients.end(), name);
    if (found != m_recipients.end())
        return static_cast<std::size_t>(found - m_recipients.begin());
    m_recipients.push_back(name);
    return m_recipients.size() - 1;
}

void ItemMallData::SetMessages(std::vector<std::string> texts)
{
    m_messages = std::move(texts);
    if (CMerchantFrame* frame = CMerchantFrame::GetInstance())
        frame->SendWorldEvent("ITEMMALL_MESSAGELIST_UPDATE");
}

void ItemMallData::OnRuneInResult(std::int32_t amount)
{
    if (!m_runeReloadPending)
        return;
    const std::string text = amount > 0 ? FormatText(Text("SYS_RUNE_IN_OK"), amount) : Text("SYS_RUNE_IN_NO");
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendSystemMessage(text.c_str());
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(text.c_str());
    m_runeReloadPending = false;
}

// The slot machine

void ItemMallData::SetReels(const std::int32_t (&ids)[kGameBarPrizes], const std::int32_t (&counts)[kGameBarPrizes])
{
    auto& targetIds = m_lastWonItem != 0 ? m_nextReelIds : m_reelIds;
    auto& targetCounts = m_lastWonItem != 0 ? m_nextReelCounts : m_reelCounts;
    std::copy(std::begin(ids), std::end(ids), targetIds.begin());
    std::copy(std::begin(counts), std::end(counts), targetCounts.begin());
    if (CMerchantFrame* frame = CMerchantFrame::GetInstance())
        frame->SendWorldEvent("GAMEBAR_ITEM_CHANGED");
}

void ItemMallData::StopReels()
{
    if (m_lastWonItem != 0) {
        m_reelIds = m_nextReelIds;
        m_reelCounts = m_nextReelCounts;
    }
    m_lastWonItem = 0;
}

int ItemMallData::AddSlotMachineRecord(std::int32_t itemId, std::int32_t count, std::int32_t time, std::int32_t cost)
{
    const auto reel = std::find(m_reelIds.begin(), m_reelIds.end(), itemId);
    const int index = reel != m_reelIds.end() ? static_cast<int>(reel - m_reelIds.begin()) : 0;
    m_lastSpin = {cost, time, count, itemId};
    CMerchantFrame* frame = CMerchantFrame::GetInstance();
    if (frame)
        frame->SetHistoryChanged();
    if (m_history.size() >= kMaxHistory)
        m_history.resize(kMaxHistory - 1);
    m_history.insert(m_history.begin(), m_lastSpin);
    if (frame)
        frame->SaveSlotMachineHistory();
    return index;
}

void ItemMallData::AppendHistoryRecord(const SlotMachineRecord& record)
{
    if (m_history.size() < kMaxHistory)
        m_history.push_back(record);
}
