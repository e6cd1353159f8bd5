// The item module's handlers of the bag, the bank, the worn equipment, money and the item queue.

#include "game/packets/items/Item.h"

#include "game/packets/WorldModuleSupport.h"
#include "game/packets/items/ItemModuleSupport.h"
#include "game/shell/GameMain.h"
#include "game/windows/character/PhantomFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/BankFrame.h"
#include "game/windows/quests/QuestDetail.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "util/TextUtilities.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace world_packets;
using namespace item_packets;

namespace {

constexpr const char* kChatGet = "CHAT_MSG_SYSTEM_GET";
constexpr std::uint8_t kNoStackCount = 0x80; ///< an ItemFlags bit: the count is not shown as a stack
constexpr double kBrokenWarningRatio = 0.3;

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

/// The record of an item that a chat line may name: known, and no key item.
const GameObjDbStructEx* NamedRecord(std::int32_t itemId)
{
    const GameObjDbStructEx* record = CNetGlobal::GetObj(itemId);
    return record != nullptr && !IsKeyItem(record) ? record : nullptr;
}

/// A change of a money counter as a chat line: "<MONEY>" of the gain or the payment becomes the amount and its unit.
void ReportMoney(std::int64_t change, std::string_view unitKey)
{
    if (change == 0)
        return;
    const std::string amount = FormatText("%d %s", static_cast<std::int64_t>(std::llabs(change)), Text(unitKey));
    const std::string line = Text(change > 0 ? "SYS_GIVE_MONEY_1" : "SYS_PAY_MONEY_1");
    ChatLine(kChatGet, StringReplaceAll(line, "<MONEY>", amount));
}

/// The durability that an item has of its most, 0..1; below 0 when it has no most.
double DurabilityRatio(const ItemFieldStruct& item, const GameObjDbStructEx& record)
{
    const double most = static_cast<double>(item.DurableRate) * record.Item.Durable;
    return most > 0.0 ? item.Durability / most : -1.0;
}

} // namespace

// ---- the item queue

void NetCli_ItemChild::R_ItemQueueKind0(std::int32_t, std::int32_t) {}
void NetCli_ItemChild::R_ItemQueueKind1(std::int32_t, std::int32_t) {}
void NetCli_ItemChild::R_ItemQueueKind3(std::int32_t, std::int32_t) {}

void NetCli_ItemChild::R_ItemQueueToBag(std::int32_t itemId, std::int32_t count)
{
    PlayerStore& store = Role().Store();
    // An empty queue or a count of none has nothing to move up; a negative count would grow the front.
    if (store.QueueCount <= 0 || count <= 0)
        return;
    ItemFieldStruct& front = store.Queue[0];
    if (NamedRecord(front.ObjID) != nullptr) {
        const std::string link = ItemLinkText(front);
        std::string line;
        if (count > 1 && (front.ItemFlags & kNoStackCount) == 0 && front.Count > 1)
            line = StringReplaceAll(StringReplaceAll(Text("SYS_GIVE_ITEMS"), "<ITEMCOUNT>", std::to_string(count)),
                                    "<ITEM>", link);
        else
            line = StringReplaceAll(Text("SYS_GIVE_ITEM"), "<ITEM>", link);
        ChatLine(kChatGet, line);
    }
    R_ItemQueueReduce(itemId, count);
    if (CUI_QuestDetail* quests = CUI_QuestDetail::GetInstance())
        quests->OnQuestItem(itemId, count);
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->OnItemQueueUpdate(itemId);
    else
        WorldEvent("ITEMQUEUE_UPDATE", {std::int64_t{itemId}});
}

void NetCli_ItemChild::R_ItemQueueReduce(std::int32_t, std::int32_t count)
{
    PlayerStore& store = Role().Store();
    if (store.QueueCount <= 0 || count <= 0)
        return;
    const std::int32_t queued = std::min<std::int32_t>(store.QueueCount, PlayerStore::kQueueCount);
    ItemFieldStruct& front = store.Queue[0];
    ItemFieldIsEmpty(front);
    if (static_cast<std::int64_t>(front.Count) - count > 0) {
        front.Count -= count;
        return;
    }
    std::memmove(&store.Queue[0], &store.Queue[1], sizeof(ItemFieldStruct) * static_cast<std::size_t>(queued - 1));
    store.Queue[queued - 1] = {};
    store.QueueCount = queued - 1;
}

void NetCli_ItemChild::R_ItemQueueClear()
{
    Role().Store().QueueCount = 0;
    WorldEvent("ITEMQUEUE_CLEAR");
}

void NetCli_ItemChild::R_ItemQueueInsert(const ItemFieldStruct& item)
{
    const bool stored = Role().GiveItem(item);
    const GameObjDbStructEx* record = CNetGlobal::GetObj(item.ObjID);
    if (record == nullptr) {
        SL_ItemQueueToBagNoPos(item);
        return;
    }
    // A full queue keeps nothing, and nothing is announced.
    if (!stored)
        return;
    PlayInterfaceSound(GameData().GetItemQuality(record, &item) > 1 ? "sound\\interface\\ui_backpack_loot02.mp3"
                                                                    : "sound\\interface\\ui_backpack_loot01.mp3");
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->RaiseItemQueueInsert();
    else
        WorldEvent("ITEMQUEUE_INSERT");
}

// ---- destroyed items

void NetCli_ItemChild::R_DestroyBodyItem(const ItemFieldStruct& item)
{
    R_ItemDestroyed(item);
}

void NetCli_ItemChild::R_DestroyBankItem(const ItemFieldStruct& item)
{
    R_ItemDestroyed(item);
}

void NetCli_ItemChild::R_DestroyEqItem(const ItemFieldStruct& item)
{
    R_ItemDestroyed(item);
}

void NetCli_ItemChild::R_DestroyItemOther(const ItemFieldStruct& item)
{
    R_ItemDestroyed(item);
}

void NetCli_ItemChild::R_DestroyItemResult2() {}

void NetCli_ItemChild::R_ItemDestroyed(const ItemFieldStruct& item)
{
    PlayInterfaceSound("sound\\interface\\ui_icon_delete.mp3");
    const std::string link = ItemLinkText(item);
    const std::string name =
        (item.ItemFlags & kNoStackCount) == 0 && item.Count > 1 ? FormatText("%s x %d", link, item.Count) : link;
    ChatLine(kChatGet, StringReplaceAll(Text("SYS_DESTROY_ITEM"), "<ITEM>", name));
}

// ---- moves

void NetCli_ItemChild::R_MoveItemBagDone(std::int32_t) {}
void NetCli_ItemChild::R_MoveItemBankToBankDone(std::int32_t) {}
void NetCli_ItemChild::R_MoveItemBagFailed(std::int32_t) {}
void NetCli_ItemChild::R_MoveItemBankToBankFailed(std::int32_t) {}

void NetCli_ItemChild::R_MoveItemBankDone(std::int32_t requestId)
{
    if (CGameMain* game = Game())
        game->RetryItemRequest(requestId);
}

void NetCli_ItemChild::R_MoveItemBankFailed(std::int32_t requestId)
{
    if (CGameMain* game = Game())
        game->DropItemRequest(requestId);
}

void NetCli_ItemChild::R_ItemNotice0() {}
void NetCli_ItemChild::R_ItemNotice1() {}

// ---- single items

void NetCli_ItemChild::R_SetBodyItem(const ItemFieldStruct& item, std::int32_t position)
{
    ItemFieldStruct copy = item;
    RegisterKnownItem(&copy);
    Role().SetBodyItem(copy, position);
    // A position outside the bag is no bag slot: no window may be told of it.
    if (position < 0 || position >= static_cast<std::int32_t>(PlayerStore::kBodyCount))
        return;
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->SendBagItemUpdate(position);
    WorldEvent("PLAYER_BAG_CHANGED");
    if (CPhantomFrame* phantoms = CPhantomFrame::GetInstance())
        phantoms->SendUpdateEvents();
}

void NetCli_ItemChild::R_SetBankItem(const ItemFieldStruct& item, std::int32_t position)
{
    ItemFieldStruct copy = item;
    RegisterKnownItem(&copy);
    Role().SetBankItem(copy, position);
}

void NetCli_ItemChild::R_SetEqItem(const ItemFieldStruct& item, std::int32_t position)
{
    ItemFieldStruct copy = item;
    RegisterKnownItem(&copy);
    RoleDataEx& role = Role();
    if (const ItemFieldStruct* old = role.GetEqItem(position); old != nullptr && old->ObjID == copy.ObjID) {
        if (const GameObjDbStructEx* record = CNetGlobal::GetObj(copy.ObjID)) {
            const double before = DurabilityRatio(*old, *record);
            const double after = DurabilityRatio(copy, *record);
            if (before > kBrokenWarningRatio && after >= 0.0 && after < kBrokenWarningRatio)
                if (CGameMain* game = Game())
                    game->SendWarningMessageF(Text("SYS_ITEM_BROKEN_WARNING"), ItemLinkText(copy));
        }
    }
    role.SetEqItem(copy, position);
    WorldEvent("PLAYER_INVENTORY_CHANGED", {std::int64_t{position}});
}

// ---- whole containers, money and capacities

void NetCli_ItemChild::R_AllItemInfo(const ItemBodyBlock& body, const ItemBankBlock& bank,
                                     std::span<const ItemFieldStruct> worn)
{
    RoleDataEx& role = Role();
    PlayerStore& store = role.Store();
    static_assert(offsetof(PlayerStore, AccountMoney) + sizeof(std::int32_t) - offsetof(PlayerStore, Body) ==
                  sizeof(ItemBodyBlock));
    static_assert(offsetof(PlayerStore, EQSets) - offsetof(PlayerStore, Bank) == sizeof(ItemBankBlock));
    std::memcpy(store.Body, &body, sizeof body);
    std::memcpy(store.Bank, &bank, sizeof bank);
    // Every loop over the bag and the bank trusts the capacities.
    store.BodyCount = std::clamp<std::int32_t>(store.BodyCount, 0, PlayerStore::kBodyCount);
    store.BankCount = std::clamp<std::int32_t>(store.BankCount, 0, PlayerStore::kBankCount);
    for (std::size_t slot = 0; slot < worn.size(); ++slot)
        if (ItemFieldStruct* place = role.GetEqItem(static_cast<int>(slot)))
            *place = worn[slot];
    role.SetChanged(RoleUpdateEvent::kBank | RoleUpdateEvent::kBag | RoleUpdateEvent::kEquipment);
}

void NetCli_ItemChild::R_MoneyInfo(std::int32_t money, std::int32_t bankValue, std::int32_t accountMoney,
                                   std::int32_t ruby)
{
    PlayerStore& store = Role().Store();
    const std::int64_t rubyChange = std::int64_t{ruby} - store.Points;
    const std::int64_t moneyChange = std::int64_t{money} - store.Money;
    store.Points = ruby;
    store.Money = money;
    std::memcpy(store.reserved2, &bankValue, sizeof bankValue);
    ReportMoney(moneyChange, "SYS_GOLD");
    if (accountMoney != PG_Item_LtoC_MoneyInfo::kUnchanged) {
        const std::int64_t accountChange = std::int64_t{accountMoney} - store.AccountMoney;
        store.AccountMoney = accountMoney;
        ReportMoney(accountChange, "SYS_MONEY_RUNE");
    }
    ReportMoney(rubyChange, "SYS_RUBY");
    WorldEvent("PLAYER_MONEY");
}

void NetCli_ItemChild::R_BagCapacity(std::int32_t bodyCapacity, std::int32_t bankCapacity)
{
    PlayerStore& store = Role().Store();
    store.BodyCount = std::clamp<std::int32_t>(bodyCapacity, 0, PlayerStore::kBodyCount);
    store.BankCount = std::clamp<std::int32_t>(bankCapacity, 0, PlayerStore::kBankCount);
}

// ---- the bank window

void NetCli_ItemChild::R_OpenBank(std::int32_t value)
{
    if (CBankFrame* bank = CBankFrame::GetInstance())
        bank->Open(value);
}

void NetCli_ItemChild::R_CloseBank()
{
    if (CBankFrame* bank = CBankFrame::GetInstance())
        bank->OnClosedByServer();
    else
        WorldEvent("BANKFRAME_CLOSEED");
}
