// The item module's handlers of item use, refining, dissolving, merging, gambling, the magic box and rune work.

#include "game/packets/items/Item.h"

#include "game/packets/WorldModuleSupport.h"
#include "game/packets/items/ItemModuleSupport.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/commerce/ClearAttribStoneFrame.h"
#include "game/windows/commerce/DrawRuneFrame.h"
#include "game/windows/commerce/FusionStoneTradeFrame.h"
#include "game/windows/commerce/RuneExchangeFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "util/TextUtilities.h"

#include <array>
#include <cstring>

using namespace world_packets;
using namespace item_packets;

namespace {

constexpr const char* kChat = "CHAT_MSG_SYSTEM";
constexpr const char* kChatGet = "CHAT_MSG_SYSTEM_GET";
constexpr std::int32_t kUseLock = 4096;
constexpr std::int32_t kHeldLock = -1;
constexpr std::int32_t kCarriedArmorPos = 13; ///< an armour that explodes where it stands

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

/// The item at a container's position; null for another container or a position outside it.
ItemFieldStruct* ContainerItem(std::int32_t container, std::int32_t position)
{
    switch (static_cast<ItemContainer>(container)) {
    case ItemContainer::Body: return Role().GetBodyItem(position);
    case ItemContainer::Bank: return Role().GetBankItem(position);
    case ItemContainer::Equipment: return Role().GetEqItem(position);
    default: return nullptr;
    }
}

std::uint32_t ChangeFlagOf(std::int32_t container)
{
    switch (static_cast<ItemContainer>(container)) {
    case ItemContainer::Bank: return RoleUpdateEvent::kBank;
    case ItemContainer::Equipment: return RoleUpdateEvent::kEquipment;
    default: return RoleUpdateEvent::kBag;
    }
}

void ChatKey(const char* channel, std::string_view key, std::string_view link)
{
    ChatLine(channel, FormatKey(key, link));
}

/// The motion of the spell that using the item casts, played by the player.
void PlayUseMotion(const GameObjDbStructEx& record)
{
    const GameObjDbStructEx* magic = CNetGlobal::GetObj(record.Item.IncMagic_Onuse);
    CRoleSprite* player = PlayerSprite();
    if (magic == nullptr || player == nullptr)
        return;
    if (const GameObjDbStructEx* image = CNetGlobal::GetObj(magic->ImageID); IsImage(image))
        player->PlayMotionByName(image->Image.GatherMotion.View());
}

void AnnounceItemUse(const GameObjDbStructEx& record, const std::string& link)
{
    PlayUseMotion(record);
    switch (record.Item.ItemClass) {
    case ItemCategory::Weapon:
    case ItemCategory::Armor: ChatKey(kChatGet, "SYS_USE_ITEM", link); return;
    case ItemCategory::Rune:
        PlayInterfaceSound("sound\\interface\\add_rune.mp3");
        ChatKey(kChatGet, "SYS_ADDRUNES_SUCCESS", link);
        return;
    default: break;
    }
    switch (static_cast<std::int32_t>(record.Item.UseType)) {
    case 5: PlayInterfaceSound("sound\\interface\\ui_player_repair.mp3"); break;
    case 8:
    case 12:
    case 23:
        PlayInterfaceSound("sound\\interface\\sc_poweritem.mp3");
        ChatKey(kChatGet, "SYS_USE_ITEM", link);
        PlayPlayerEffect("FX_NAME_DESOULBOUND_SUCCESS", 2);
        return;
    case 11: PlayInterfaceSound("sound\\interface\\add_runehole.mp3"); break;
    default: break;
    }
    ChatKey(kChatGet, "SYS_USE_ITEM", link);
}

/// The lines of the three uses of an item on an item that say what became of the target.
struct LockUseTexts {
    std::int32_t useType;
    const char* success;
    const char* failure;
};
constexpr LockUseTexts kLockUses[] = {
    {13, "SYS_LOCKITEM_SUCCESS", "SYS_LOCKITEM_FAILED"},
    {14, "SYS_UNLOCKITEM_SUCCESS", "SYS_UNLOCKITEM_FAILED"},
    {15, "SYS_PROTECTITEM_SUCCESS", "SYS_PROTECTITEM_FAILED"},
};

struct RefineOutcome {
    const char* sound;
    const char* line;
    const char* effect;
    std::int32_t attachPoint;
};
constexpr RefineOutcome kRefineOutcomes[] = {
    {"sound\\interface\\refine_fail.mp3", "SYS_REFINE_FAILED", nullptr, 0},
    {"sound\\interface\\refine_success.mp3", "SYS_REFINE_SUCCEEDED", "FX_NAME_RUSHLEVEL_SUCCESS", 2},
    {"sound\\interface\\refine_back.mp3", "SYS_REFINE_DESCEND", "FX_NAME_RUSHLEVEL_REDUCE", 3},
    {"sound\\interface\\refine_breakdown.mp3", "SYS_REFINE_BROKEN", "FX_NAME_RUSHLEVEL_DESTROY", 3},
    {nullptr, "SYS_REFINE_PROTECT", "FX_NAME_RUSHLEVEL_REDUCE", 3},
};
constexpr std::int32_t kRefineBroken = 3;

constexpr std::array<const char*, 9> kGambleResultNames = {
    "OK",           "Failed",     "DataError",      "LockCountError", "AttributeCountError",
    "TableIDError", "MoneyError", "TableDataError", "LockItemError",
};

} // namespace

// ---- use

void NetCli_ItemChild::R_UseItemOK(std::int32_t container, std::int32_t position)
{
    ItemFieldStruct* item = ContainerItem(container, position);
    if (item == nullptr || ItemFieldIsEmpty(*item))
        return;
    const GameObjDbStructEx* record = CNetGlobal::GetObj(item->ObjID);
    if (record == nullptr)
        return;
    const std::string link = ItemLinkText(*item);
    switch (record->Kind) {
    case ObjectKind::Item: AnnounceItemUse(*record, link); return;
    case ObjectKind::AddPower:
        PlayInterfaceSound("sound\\interface\\skill_learn.mp3");
        ChatKey(kChatGet, "SYS_ITEM_CARD_ADD", link);
        return;
    case ObjectKind::Recipe: return;
    default: ChatKey(kChatGet, "SYS_USE_ITEM", link); return;
    }
}

void NetCli_ItemChild::R_UseItemFailed(std::int32_t container, std::int32_t position)
{
    ItemFieldStruct* item = ContainerItem(container, position);
    if (item == nullptr || ItemFieldIsEmpty(*item))
        return;
    if (item->PendingMark == kUseLock || item->PendingMark == kHeldLock) {
        item->PendingMark = 0;
        Role().SetChanged(ChangeFlagOf(container));
    }
    PlayInterfaceSound("sound\\interface\\sys_menu_false.mp3");
}

void NetCli_ItemChild::R_UseItemToItemResult(bool success)
{
    const std::deque<ItemModuleState::UseOnItem>& awaited = State().awaitedUses;
    if (awaited.empty())
        return;
    const ItemModuleState::UseOnItem& use = awaited.front();
    const GameObjDbStructEx* record = CNetGlobal::GetObj(use.usingItem.ObjID);
    if (record == nullptr || record->Item.ItemClass == ItemCategory::Rune)
        return;
    for (const LockUseTexts& texts : kLockUses) {
        if (static_cast<std::int32_t>(record->Item.UseType) != texts.useType)
            continue;
        const std::string link = ItemLinkText(use.targetItem);
        if (success)
            ChatKey(kChatGet, texts.success, link);
        else if (CGameMain* game = Game())
            game->SendWarningMessageF(Text(texts.failure), link);
        return;
    }
}

void NetCli_ItemChild::R_UseItemEffect(std::int32_t sourceId, std::int32_t targetId)
{
    CRoleSprite* source = FindSprite(sourceId);
    if (source == nullptr)
        return;
    const CRoleSprite* target = FindSprite(targetId);
    source->ShowActiveItemEffect((target != nullptr ? target : source)->GetPosition());
}

void NetCli_ItemChild::R_ItemExplode(std::int32_t GItemID, std::int32_t itemId)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    const GameObjDbStructEx* record = CNetGlobal::GetObj(itemId);
    if (sprite != nullptr && IsArmor(record) && static_cast<std::int32_t>(record->Item.ArmorPos) == kCarriedArmorPos)
        sprite->PlayCarriedMotion("explode");
}

// ---- refining, dissolving, splitting and rune holes

void NetCli_ItemChild::R_RefineResult(const ItemFieldStruct& item, std::int32_t result)
{
    if (result < 0 || result >= static_cast<std::int32_t>(std::size(kRefineOutcomes)))
        return;
    const RefineOutcome& outcome = kRefineOutcomes[result];
    if (outcome.sound != nullptr)
        PlayInterfaceSound(outcome.sound);
    const std::string link = ItemLinkText(item);
    const std::string line =
        result == kRefineBroken ? FormatText(Text(outcome.line), link, link) : FormatKey(outcome.line, link);
    ChatLine(kChatGet, line);
    if (outcome.effect != nullptr)
        PlayPlayerEffect(outcome.effect, outcome.attachPoint);
}

void NetCli_ItemChild::R_DissolutionResult(const ItemFieldStruct&, std::int32_t result)
{
    switch (result) {
    case 0: ChatLine(kChat, Text("SYS_DISSOLUTION_SUCCESS")); break;
    case 1:
        ChatLine(kChat, Text("SYS_DISSOLUTION_ITEM_EMPTY"));
        PlayInterfaceSound("sound\\interface\\dissolution_fail.mp3");
        break;
    case 2: ChatLine(kChat, Text("SYS_DISSOLUTION_ITEM_FAILED")); break;
    default: break;
    }
}

void NetCli_ItemChild::R_ApartItemResult(std::int32_t result, std::int32_t, std::int32_t)
{
    if (result == 0) {
        ChatLine(kChatGet, Text("SYS_APARTITEM_FAILED"));
        return;
    }
    ChatLine(kChatGet, Text("SYS_APARTITEM_SUCCESS"));
    if (CItemClipboard* clipboard = CItemClipboard::GetInstance();
        clipboard != nullptr && clipboard->GetKind() != CursorKind::Empty) {
        clipboard->UnlockSource();
        clipboard->Clear();
    }
}

void NetCli_ItemChild::R_DigHoleResult(bool success)
{
    if (!success) {
        ChatLine(kChat, Text("SYS_DIGHOLE_FAILED"));
        return;
    }
    PlayPlayerEffect("FX_NAME_ADDRUNEHOLE_SUCCESS", 2);
    ChatLine(kChat, Text("SYS_DIGHOLE_SUCCESS"));
}

// ---- merging

void NetCli_ItemChild::R_OpenItemMerge(std::int32_t value1, std::int32_t value2, std::int32_t value3)
{
    // The first value is the bag position, the second goes to the scripts; the third means nothing to the window.
    static_cast<void>(value3);
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->OpenItemMerge(value1, value2);
}

void NetCli_ItemChild::R_CloseItemMerge()
{
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->CloseItemMerge();
}

void NetCli_ItemChild::R_ItemMergeResult(bool success)
{
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->OnItemMergeResult(success);
}

void NetCli_ItemChild::R_ItemTimeout(std::int32_t kind, const ItemFieldStruct& item)
{
    if (kind >= 0 && kind <= 2)
        ChatKey(kChatGet, "SYS_ITEM_TIMEOUT", ItemLinkText(item));
}

// ---- the magic box

void NetCli_ItemChild::R_MagicBoxResult(const ItemFieldStruct& item, std::int32_t result)
{
    if (result == 0)
        return;
    PlayerStore& store = Role().Store();
    constexpr std::size_t kResultSlot = 50;
    constexpr std::size_t kLastInput = 59;
    for (std::size_t slot = kResultSlot + 1; slot <= kLastInput; ++slot)
        store.Body[slot] = {};
    store.Body[kResultSlot] = item;
    WorldEvent("MAGICBOX_CHANGED");
}

void NetCli_ItemChild::R_MagicBoxDrawStoneResult(std::int32_t result)
{
    if (result != 0)
        WorldEvent("MAGICBOX_CHANGED");
    else
        Warning(Text("SYS_MAGICBOX_ERROR"));
}

// ---- gambling

void NetCli_ItemChild::R_GamebleItemStateResult(std::int32_t tableId, std::int32_t statePosition, std::int32_t stateId,
                                                std::int32_t result)
{
    const bool named = result >= 0 && result < static_cast<std::int32_t>(kGambleResultNames.size());
    DebugLine(2, "R_GamebleItemStateResult TableID=%d StatePos=%d StateID=%d Result=%s", tableId, statePosition,
              stateId, named ? kGambleResultNames[static_cast<std::size_t>(result)] : "");
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->OnGambleStateResult(tableId, statePosition, stateId, result);
}

void NetCli_ItemChild::R_GambleItemExchanged(std::int32_t value)
{
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->OnGambleExchanged(value != 0);
}

void NetCli_ItemChild::R_OpenGamble(std::int32_t value)
{
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->OpenGamble(value);
}

void NetCli_ItemChild::R_CloseGamble()
{
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->CloseGamble();
}

// ---- fusion stones and runes

void NetCli_ItemChild::R_OpenFusionStoneTrade(std::int32_t value1, std::int32_t value2,
                                              std::span<const std::int32_t, 2> values)
{
    CFusionStoneTradeFrame* window = CFusionStoneTradeFrame::GetInstance();
    if (!window)
        return;
    window->SetOpenInfo(value1, value2, {values[0], values[1]});
    window->SendWorldEvent("OPEN_FUSION_STONE_TRADE_FARME");
}

void NetCli_ItemChild::R_FusionStoneTradeResult(std::int32_t result, std::int32_t amount1, std::int32_t amount2)
{
    switch (result) {
    case 0: {
        const ObjectDataClass& data = GameData();
        const std::int32_t types[2] = {data.GetSysKeyValue("MagicStoneExchange_MoneyType1"),
                                       data.GetSysKeyValue("MagicStoneExchange_MoneyType2")};
        const std::int32_t amounts[2] = {amount1, amount2};
        for (int i = 0; i < 2; ++i) {
            if (types[i] <= 2 || amounts[i] <= 0)
                continue;
            const std::string amount = FormatText("%d %s", amounts[i], Text(FormatText("SYS_MONEY_TYPE_%d", types[i])));
            ChatLine(kChatGet, StringReplaceAll(Text("SYS_PAY_MONEY_1"), "<MONEY>", amount));
        }
        WorldEvent("FUSION_STONE_TRADE_CLOSE");
        return;
    }
    case 2: WorldEvent("FUSION_STONE_TRADE_NO_MONEY"); return;
    case 3: WorldEvent("FUSION_STONE_TRADE_CLOSE"); return;
    case 4: WorldEvent("FUSION_STONE_TRADE_DATA_ERR"); return;
    default: return;
    }
}

void NetCli_ItemChild::R_DrawRuneResult(std::int32_t result)
{
    if (CUI_DrawRuneFrame* window = CUI_DrawRuneFrame::GetInstance())
        window->OnDrawResult(result);
}

void NetCli_ItemChild::R_ClearAttribStoneResult(std::int32_t result)
{
    if (CUI_ClearAttribStoneFrame* window = CUI_ClearAttribStoneFrame::GetInstance())
        window->OnClearResult(result != 0);
}

void NetCli_ItemChild::R_OpenRuneExchange(std::int32_t value)
{
    if (CRuneExchangeFrame* window = CRuneExchangeFrame::GetInstance())
        window->Open(value);
}

void NetCli_ItemChild::R_RuneExchangeResult(std::int32_t result)
{
    switch (result) {
    case 0:
        if (CRuneExchangeFrame* window = CRuneExchangeFrame::GetInstance())
            window->UpdatePlate();
        Warning(Text("RUNE_EXCHANGE_SUCCES_01"));
        return;
    case 1: Warning(Text("RUNE_EXCHANGE_FAILED_04")); return;
    case 2: Warning(Text("RUNE_EXCHANGE_FAILED_05")); return;
    case 3: Warning(Text("RUNE_EXCHANGE_FAILED_09")); return;
    default: return;
    }
}
