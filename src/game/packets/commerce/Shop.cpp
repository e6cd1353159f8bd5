#include "game/packets/commerce/Shop.h"

#include "engine/sound/Audio.h"
#include "engine/sound/Symphony.h"
#include "game/shell/GameMain.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/windows/commerce/StoreFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "util/Format.h"
#include "util/TextUtilities.h"

#include <cstring>
#include <string>

namespace {

NetCli_ShopChild* Child()
{
    return NetCli_ShopChild::GetInstance();
}

/// The repair that was asked for last, for its answer: the answer names a position but not whether it was a bag
/// item's or a worn one's.
struct LastRepair {
    std::int32_t position = kRepairAll;
    std::int32_t mode = kRepairEquipment;
};
LastRepair g_lastRepair;

std::string Text(std::string_view key)
{
    return GameData().GetString(key);
}

void ChatLine(const char* event, const std::string& text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText(event, text.c_str(), "");
}

void Warn(const std::string& text)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(text.c_str());
}

void RaiseStoreEvent(const char* event)
{
    if (CStoreFrame* store = CStoreFrame::GetInstance())
        store->SendWorldEvent(event);
}

/// The role data's table of buy-back entries holds one more than the wire's list; the list fills the first ten.
SpecialListEntry* BuybackTable()
{
    return CNetGlobal::GetPlayerRole().GetSpecialList(0);
}

void SetBuybackCount(std::int32_t count)
{
    CNetGlobal::GetPlayerRole().Scratch().SpecialValue = count;
}

} // namespace

bool NetCli_Shop::_Init()
{
    RegisterPacket<PG_Shop_LtoC_Open>([](int, const auto& packet) {
        if (NetCli_ShopChild* child = Child())
            child->R_OpenShop(packet.npcId, packet.shopId, packet.stock);
    });
    RegisterPacket<PG_Shop_LtoC_Close>([](int, const auto&) {
        if (NetCli_ShopChild* child = Child())
            child->R_CloseShop();
    });
    RegisterPacket<PG_Shop_LtoC_BuyItemResult>([](int, const auto& packet) {
        if (NetCli_ShopChild* child = Child())
            child->R_BuyItemResult(packet);
    });
    RegisterPacket<PG_Shop_LtoC_SellItemResult>([](int, const auto& packet) {
        if (NetCli_ShopChild* child = Child())
            child->R_SellItemResult(packet.result != 0);
    });
    RegisterPacket<PG_Shop_LtoC_RepairResult>([](int, const auto& packet) {
        if (NetCli_ShopChild* child = Child())
            child->R_RepairResult(packet.position, packet.result != 0);
    });
    RegisterPacket<PG_Shop_LtoC_AddBuyback>([](int, const auto& packet) {
        if (NetCli_ShopChild* child = Child())
            child->R_AddBuybackItem(packet.entry);
    });
    RegisterPacket<PG_Shop_LtoC_DelBuyback>([](int, const auto& packet) {
        if (NetCli_ShopChild* child = Child())
            child->R_DelBuybackItem(packet.value);
    });
    RegisterPacket<PG_Shop_LtoC_StockChanged>([](int, const auto& packet) {
        if (NetCli_ShopChild* child = Child())
            child->R_ShopStockChanged(packet.shopPosition, packet.count);
    });
    RegisterPacket<PG_Shop_LtoC_BuyAccountShopResult>([](int, const auto& packet) {
        if (NetCli_ShopChild* child = Child())
            child->R_BuyAccountShopResult(packet.value);
    });
    RegisterPacket<PG_Shop_LtoC_BuybackList>([](int, const auto& packet) {
        if (NetCli_ShopChild* child = Child())
            child->R_BuybackList(packet.list);
    });
    return true;
}

bool NetCli_Shop::_Release()
{
    return NetCli_ShopChild::Release();
}

// Senders

bool NetCli_Shop::SL_CloseShop()
{
    return SendPacket(NewPacket<PG_Shop_CtoL_Close>(), PacketTarget::Local);
}

bool NetCli_Shop::SL_BuyItem(std::int32_t objectId, std::int32_t count, std::int32_t shopPosition)
{
    auto packet = NewPacket<PG_Shop_CtoL_BuyItem>();
    packet.objectId = objectId;
    packet.count = count;
    packet.shopPosition = shopPosition;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Shop::SL_SellItem(std::int32_t bagPosition, const ItemFieldStruct& item)
{
    auto packet = NewPacket<PG_Shop_CtoL_SellItem>();
    packet.bagPosition = bagPosition;
    packet.item = item;
    packet.item.PendingMark = -1;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Shop::SL_RepairItem(std::int32_t position, std::int32_t mode)
{
    auto packet = NewPacket<PG_Shop_CtoL_RepairItem>();
    packet.position = position;
    packet.mode = mode;
    const bool sent = SendPacket(packet, PacketTarget::Local);
    if (sent)
        g_lastRepair = {position, mode};
    return sent;
}

bool NetCli_Shop::SL_BuyBackItem(const BuybackEntry& entry)
{
    auto packet = NewPacket<PG_Shop_CtoL_BuyBackItem>();
    packet.entry = entry;
    if (packet.entry.Item.PendingMark == CItemClipboard::kLockHeld)
        packet.entry.Item.PendingMark = 0;
    return SendPacket(packet, PacketTarget::Local);
}

BuybackEntry* NetCli_Shop::GetBuybackItem(int index)
{
    if (index < 0 || index >= GetBuybackCount())
        return nullptr;
    return CNetGlobal::GetPlayerRole().GetSpecialList(index);
}

int NetCli_Shop::GetBuybackCount()
{
    const std::int32_t count = CNetGlobal::GetPlayerRole().GetSpecialValue();
    return count < 0 ? 0 : std::min<std::int32_t>(count, BuybackList::kMaxEntries);
}

// Answers

void NetCli_ShopChild::R_OpenShop(std::int32_t npcId, std::int32_t shopId, const std::int32_t (&stock)[kShopSlotCount])
{
    if (CStoreFrame* store = CStoreFrame::GetInstance())
        store->Open(npcId, shopId, stock);
}

void NetCli_ShopChild::R_CloseShop()
{
    if (CStoreFrame* store = CStoreFrame::GetInstance())
        store->Close();
}

void NetCli_ShopChild::R_BuyItemResult(const PG_Shop_LtoC_BuyItemResult& packet)
{
    if (packet.result == 0)
        return;
    // Gold and the other built-in kinds are reported by the money packet.
    for (int i = 0; i < 2; ++i) {
        const std::int32_t type = packet.moneyType[i];
        if (type <= 2 || packet.amount[i] <= 0)
            continue;
        const std::string money = FormatText("%d %s", packet.amount[i], Text(FormatText("SYS_MONEY_TYPE_%d", type)));
        ChatLine("CHAT_MSG_SYSTEM_GET", StringReplaceAll(Text("SYS_PAY_MONEY_1"), "<MONEY>", money));
    }
}

void NetCli_ShopChild::R_SellItemResult(bool ok)
{
    if (!ok)
        return;
    if (CSkGlobalEventManager* events = CSkGlobalEventManager::GetInstance())
        events->PlaySound(kSellSound, false, 0.0f, kChannel_Interface, 0);
}

void NetCli_ShopChild::R_RepairResult(std::int32_t position, bool ok)
{
    const auto playRepairSound = [] {
        if (CSkSymphony* symphony = SkFusion_GetSymphony())
            symphony->PlaySound(kRepairSound, false, kRepairVolume, 0);
    };
    if (position == kRepairAll) {
        if (ok) {
            playRepairSound();
            ChatLine("CHAT_MSG_SYSTEM", Text("SYS_REPAIR_ALLEQ_OK"));
        } else {
            Warn(Text("SYS_REPAIR_ALLEQ_FAILED"));
        }
        return;
    }
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    const bool bagItem = g_lastRepair.mode == kRepairBagItem && g_lastRepair.position == position;
    ItemFieldStruct* item = bagItem ? role.GetBodyItem(position) : role.GetEqItem(position);
    if (!item || ItemFieldIsEmpty(*item))
        return;
    const std::string name = GameData().GetItemLinkName(item, RoleDataEx::GetObj(item->ObjID));
    if (ok) {
        playRepairSound();
        ChatLine("CHAT_MSG_SYSTEM", FormatText(Text("SYS_REPAIR_EQ_SUCCESS"), name));
    } else if (g_pGameMain) {
        g_pGameMain->SendWarningMessageF(Text("SYS_REPAIR_EQ_FAILED"), name);
    }
}

void NetCli_ShopChild::R_AddBuybackItem(const BuybackEntry& entry)
{
    const int count = GetBuybackCount();
    if (count < BuybackList::kMaxEntries) {
        BuybackTable()[count] = entry;
        SetBuybackCount(count + 1);
    }
    if (CStoreFrame* store = CStoreFrame::GetInstance())
        store->UpdateBuybackItems();
}

void NetCli_ShopChild::R_DelBuybackItem(std::int32_t index)
{
    const int count = GetBuybackCount();
    if (index >= 0 && index < count) {
        SpecialListEntry* table = BuybackTable();
        std::memmove(table + index, table + index + 1, sizeof(SpecialListEntry) * (count - index - 1));
        table[count - 1] = {};
        SetBuybackCount(count - 1);
    }
    if (CStoreFrame* store = CStoreFrame::GetInstance())
        store->UpdateBuybackItems();
}

void NetCli_ShopChild::R_ShopStockChanged(std::int32_t shopPosition, std::int32_t count)
{
    if (CStoreFrame* store = CStoreFrame::GetInstance())
        store->UpdateSellItems(shopPosition, count);
}

void NetCli_ShopChild::R_BuyAccountShopResult(std::int32_t result)
{
    switch (result) {
    case 0:
        RaiseStoreEvent("BUY_ACCOUNTSHOP_SUCCEEDED");
        ChatLine("CHAT_MSG_SYSTEM", Text("SYS_ACCOUNT_BUY_SUCCEEDED"));
        return;
    case 1:
        RaiseStoreEvent("BUY_ACCOUNTSHOP_FAILED");
        Warn(Text("SYS_ACCOUNT_ERR_1"));
        return;
    case 2:
    case 3:
        RaiseStoreEvent("BUY_ACCOUNTSHOP_FAILED");
        Warn(Text("SYS_ACCOUNT_ERR_2"));
        return;
    case 4:
        RaiseStoreEvent("BUY_ACCOUNTSHOP_FAILED");
        Warn(Text("SYS_ACCOUNT_ERR_3"));
        return;
    default: return;
    }
}

void NetCli_ShopChild::R_BuybackList(const BuybackList& list)
{
    // The record's check has held the count to the list.
    SpecialListEntry* table = BuybackTable();
    std::memcpy(table, list.entries, sizeof(list.entries));
    SetBuybackCount(list.count);
}
