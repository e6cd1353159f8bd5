#include "game/packets/items/Treasure.h"

#include "game/shell/GameMain.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/LootFrame.h"
#include "game/windows/quests/QuestDetail.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "util/Format.h"
#include "util/TextUtilities.h"

#include <string>
#include <vector>

namespace {

/// The items of the treasure that was opened last, in the order received, and whose they are.
struct TreasureList {
    std::int32_t treasureId = 0;
    std::vector<ItemFieldStruct> items;
};

TreasureList& List()
{
    static TreasureList list;
    return list;
}

NetCli_TreasureChild* Child()
{
    return NetCli_TreasureChild::GetInstance();
}

/// An item whose top flag bit is set counts as one piece whatever its count.
constexpr std::uint8_t kCountsAsOne = 0x80;
constexpr const char* kLootSound = "sound\\interface\\ui_backpack_loot01.mp3";
constexpr const char* kRareLootSound = "sound\\interface\\ui_backpack_loot02.mp3";

bool IsMoney(std::int32_t objectId)
{
    const ObjectDataClass& data = GameData();
    return objectId == data.GetMoneyObjID(MoneyKind::Gold) || objectId == data.GetMoneyObjID(MoneyKind::Account);
}

/// The place that the loot window locked for a pick-up goes back to the bag.
void ReleaseBagPosition(std::int32_t bagPosition)
{
    ItemFieldStruct* slot = CNetGlobal::GetPlayerRole().GetBodyItem(bagPosition);
    if (slot && slot->PendingMark == CItemClipboard::kLockHeld)
        slot->PendingMark = 0;
}

void Warn(std::string_view key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString(key));
}

/// The chat line and sound of an item that reached the bag.
void AnnounceItem(ItemFieldStruct& item)
{
    const GameObjDbStructEx* record = RoleDataEx::GetObj(item.ObjID);
    std::string text;
    if (!BuildItemLink(&item, text, false))
        text = GameData().GetItemLinkName(&item, record);
    const int quality = GameData().GetItemQuality(record, &item);
    if (CSkGlobalEventManager* events = CSkGlobalEventManager::GetInstance())
        events->PlaySound(quality < 2 ? kLootSound : kRareLootSound, false, 0.0f, kChannel_Interface, 0);
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->RaiseGiveNewItem();
    const bool countsAsOne = (item.ItemFlags & kCountsAsOne) != 0;
    const std::string line =
        item.Count >= 2 && !countsAsOne ? FormatText("%s x %d", text, item.Count) : FormatText("%s", text);
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM_GET",
                           StringReplaceAll(GameData().GetString("SYS_GIVE_ITEM"), "<ITEM>", line).c_str(), "");
    if (CUI_QuestDetail* quests = CUI_QuestDetail::GetInstance())
        quests->OnQuestItem(item.ObjID, item.Count);
}

} // namespace

bool NetCli_Treasure::_Init()
{
    RegisterPacket<PG_Treasure_LtoC_State>([](int, const auto& packet) {
        if (NetCli_TreasureChild* child = Child())
            child->R_TreasureState(packet.treasureId, packet.closed == 1);
    });
    RegisterPacket<PG_Treasure_LtoC_Close>([](int, const auto&) {
        if (NetCli_TreasureChild* child = Child())
            child->R_TreasureClose();
    });
    RegisterRawPacket(PG_Treasure_LtoC_Items::kPGId, [](int, ByteView bytes) {
        using Head = PG_Treasure_LtoC_Items;
        const std::optional<Head> head = ReadPacket<Head>(bytes);
        if (!head)
            return;
        const auto items = ReadPacketTail<ItemFieldStruct>(bytes, sizeof(Head), head->count, Head::kMaxItems);
        if (!items)
            return;
        if (NetCli_TreasureChild* child = Child())
            child->R_TreasureItems(head->treasureId, *items);
    });
    RegisterPacket<PG_Treasure_LtoC_PickupResult>([](int, const auto& packet) {
        if (NetCli_TreasureChild* child = Child())
            child->R_PickupResult(packet.serial, packet.bagPosition, packet.result);
    });
    return true;
}

bool NetCli_Treasure::_Release()
{
    ClearTreasureItems();
    return NetCli_TreasureChild::Release();
}

bool NetCli_Treasure::SL_OpenTreasure(std::int32_t treasureId)
{
    auto packet = NewPacket<PG_Treasure_CtoL_Open>();
    packet.GItemID = treasureId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Treasure::SL_PickupItem(std::int32_t treasureId, std::int32_t serial, std::int32_t bagPosition)
{
    auto packet = NewPacket<PG_Treasure_CtoL_Pickup>();
    packet.treasureId = treasureId;
    packet.serial = serial;
    packet.bagPosition = bagPosition;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Treasure::SL_CloseTreasure(std::int32_t treasureId)
{
    auto packet = NewPacket<PG_Treasure_CtoL_CloseTreasure>();
    packet.GItemID = treasureId;
    return SendPacket(packet, PacketTarget::Local);
}

ItemFieldStruct* NetCli_Treasure::GetTreasureItem(int index)
{
    std::vector<ItemFieldStruct>& items = List().items;
    return index >= 0 && index < static_cast<int>(items.size()) ? &items[static_cast<std::size_t>(index)] : nullptr;
}

int NetCli_Treasure::GetTreasureItemCount()
{
    return static_cast<int>(List().items.size());
}

void NetCli_Treasure::ClearTreasureItems()
{
    List() = {};
}

// Answers

void NetCli_TreasureChild::R_TreasureState(std::int32_t treasureId, bool closed)
{
    CRoleSprite* sprite = g_pGameMain ? g_pGameMain->FindSpriteByGItemID(treasureId) : nullptr;
    if (!sprite)
        return;
    if (!closed) {
        sprite->SetLootable(true);
        sprite->ShowPickupEffect();
        return;
    }
    // Another corpse that can no longer be looted leaves the open one alone.
    if (List().treasureId == treasureId)
        ClearTreasureItems();
    if (CLootFrame* loot = CLootFrame::GetInstance(); loot && loot->GetBooty() == treasureId)
        loot->CloseBooty(false);
    sprite->SetLootable(false);
    sprite->HidePickupEffect();
}

void NetCli_TreasureChild::R_TreasureClose()
{
    if (CLootFrame* loot = CLootFrame::GetInstance())
        loot->OnBootyOpened(false, 0);
}

void NetCli_TreasureChild::R_TreasureItems(std::int32_t treasureId, std::span<const ItemFieldStruct> items)
{
    TreasureList& list = List();
    list.treasureId = treasureId;
    list.items.assign(items.begin(), items.end());
    for (ItemFieldStruct& item : list.items) {
        item.PendingMark = 0;
        // The list keeps the serial that the server gave, which a pick-up names; the known-item register may have
        // to make one up for a copy.
        ItemFieldStruct known = item;
        RegisterKnownItem(&known);
    }
    if (CLootFrame* loot = CLootFrame::GetInstance())
        loot->OnBootyOpened(true, treasureId);
}

void NetCli_TreasureChild::R_PickupResult(std::int32_t serial, std::int32_t bagPosition, std::int32_t result)
{
    // Items without serial all share 0, as do the records of items already taken: the answer belongs to an item
    // still in the list, the one whose pick-up is under way when there is one.
    ItemFieldStruct* item = nullptr;
    for (ItemFieldStruct& entry : List().items) {
        if (entry.Serial1 != serial || ItemFieldIsEmpty(entry))
            continue;
        if (entry.PendingMark == CItemClipboard::kLockHeld) {
            item = &entry;
            break;
        }
        if (!item)
            item = &entry;
    }
    if (item)
        item->PendingMark = 0;
    switch (static_cast<TreasurePickupResult>(result)) {
    case TreasurePickupResult::Failed:
    case TreasurePickupResult::FailedReleased:
        // Whatever the server says of the place, nothing came into it.
        ReleaseBagPosition(bagPosition);
        Warn("SYS_BOOTY_PICKUP_FAILED");
        return;
    case TreasurePickupResult::Nothing: ReleaseBagPosition(bagPosition); return;
    case TreasurePickupResult::Taken:
    case TreasurePickupResult::TakenSilently: break;
    default: return;
    }
    if (!item)
        return;
    if (result == static_cast<std::int32_t>(TreasurePickupResult::Taken) && !IsMoney(item->ObjID))
        AnnounceItem(*item);
    *item = {};
    if (CLootFrame* loot = CLootFrame::GetInstance())
        loot->RaiseBootyUpdate();
}
