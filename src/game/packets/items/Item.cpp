#include "game/packets/items/Item.h"

#include "game/packets/WorldModuleSupport.h"
#include "game/packets/items/ItemModuleSupport.h"
#include "game/shell/GameMain.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "net/session/RequestTags.h"

#include <algorithm>
#include <cstring>

using namespace world_packets;

namespace item_packets {

namespace {

constexpr std::int32_t kHeldLock = -1;
constexpr float kEffectScale = 1.0f;
constexpr std::int32_t kEffectPhase = 4;

} // namespace

ItemModuleState& State()
{
    static ItemModuleState state;
    return state;
}

ItemFieldStruct SentItem(const ItemFieldStruct& item)
{
    ItemFieldStruct sent = item;
    if (sent.PendingMark == kHeldLock)
        sent.PendingMark = 0;
    return sent;
}

std::string ItemLinkText(const ItemFieldStruct& item)
{
    ItemFieldStruct copy = item;
    std::string text;
    if (BuildItemLink(&copy, text, false))
        return text;
    const GameObjDbStructEx* record = CNetGlobal::GetObj(item.ObjID);
    return record != nullptr ? GameData().GetItemLinkName(&item, record) : std::string();
}

void PlayInterfaceSound(const char* name)
{
    if (CSkGlobalEventManager* events = CSkGlobalEventManager::GetInstance())
        events->PlaySound(name, false, 0.0f, kChannel_Interface, 0);
}

void PlayPlayerEffect(const char* effectKey, std::int32_t attachPoint)
{
    CRoleSprite* player = PlayerSprite();
    if (player == nullptr || effectKey == nullptr)
        return;
    auto* effect = new CEffectSprite(true);
    if (!effect->LoadModel(Text(effectKey).c_str(), false, kEffectScale)) {
        delete effect;
        return;
    }
    effect->AttachTo(player, attachPoint);
    effect->PlayPhase(kEffectPhase);
}

std::string FormatKey(std::string_view key, std::string_view argument)
{
    return FormatText(Text(key), argument);
}

void Warning(const std::string& text)
{
    if (CGameMain* game = Game())
        game->SendWarningMessage(text.c_str());
}

} // namespace item_packets

using namespace item_packets;

namespace {

NetCli_ItemChild* Child()
{
    return NetCli_ItemChild::GetInstance();
}

template <GamePacket Record, class Handler>
void On(Handler handler)
{
    RegisterPacket<Record>([handler](int, const Record& packet) {
        if (NetCli_ItemChild* child = Child())
            handler(*child, packet);
    });
}

template <GamePacket Record>
bool Send(const Record& record)
{
    return SendPacket(record, PacketTarget::Local);
}

template <GamePacket Record>
bool SendNotice()
{
    return Send(NewPacket<Record>());
}

bool SendDestroy(const ItemFieldStruct& item, ItemContainer container, std::int32_t position)
{
    auto packet = NewPacket<PG_Item_CtoL_DestroyItem>();
    packet.item = SentItem(item);
    packet.container = static_cast<std::int16_t>(container);
    packet.position = static_cast<std::int16_t>(position);
    return Send(packet);
}

bool SendMove(const ItemFieldStruct& source, std::int32_t sourcePosition, bool sourceInBank,
              const ItemFieldStruct& target, std::int32_t targetPosition, bool targetInBank, std::int32_t requestId)
{
    auto packet = NewPacket<PG_Item_CtoL_MoveItem>();
    packet.source = SentItem(source);
    packet.target = SentItem(target);
    packet.sourceInBank = sourceInBank ? 1 : 0;
    packet.targetInBank = targetInBank ? 1 : 0;
    packet.sourcePosition = static_cast<std::int16_t>(sourcePosition);
    packet.targetPosition = static_cast<std::int16_t>(targetPosition);
    packet.requestId = requestId;
    return Send(packet);
}

bool SendUseItemToItem(std::int32_t mode, const ItemFieldStruct& useItem, std::int32_t usePosition,
                       const ItemFieldStruct& targetItem, std::int32_t targetPosition, const char* text)
{
    auto packet = NewPacket<PG_Item_CtoL_UseItemToItem>();
    packet.mode = mode;
    packet.usePosition = usePosition;
    packet.useItem = SentItem(useItem);
    packet.targetPosition = targetPosition;
    packet.targetItem = SentItem(targetItem);
    if (text == nullptr || *text != '\0')
        CopyTextField33(packet.text, text);
    if (!Send(packet))
        return false;
    std::deque<ItemModuleState::UseOnItem>& awaited = State().awaitedUses;
    if (awaited.size() >= ItemModuleState::kMaxAwaitedUses)
        awaited.pop_front();
    awaited.push_back({useItem, targetItem});
    return true;
}

/// The 367 of one container.
void OnSetItem(NetCli_ItemChild& child, const PG_Item_LtoC_SetItem& packet)
{
    switch (static_cast<ItemContainer>(packet.container)) {
    case ItemContainer::Body: child.R_SetBodyItem(packet.item, packet.position); break;
    case ItemContainer::Bank: child.R_SetBankItem(packet.item, packet.position); break;
    case ItemContainer::Equipment: child.R_SetEqItem(packet.item, packet.position); break;
    default: break;
    }
}

void OnMoveResult(NetCli_ItemChild& child, const PG_Item_LtoC_MoveItemResult& packet)
{
    const bool sourceBank = packet.sourceInBank != 0;
    const bool targetBank = packet.targetInBank != 0;
    const bool done = packet.result == PG_Item_LtoC_MoveItemResult::kDone;
    if (!done && packet.result != PG_Item_LtoC_MoveItemResult::kRefused)
        return;
    if (packet.sourceInBank > 1 || packet.targetInBank > 1)
        return;
    if (!sourceBank && !targetBank)
        done ? child.R_MoveItemBagDone(packet.requestId) : child.R_MoveItemBagFailed(packet.requestId);
    else if (sourceBank && targetBank)
        done ? child.R_MoveItemBankToBankDone(packet.requestId) : child.R_MoveItemBankToBankFailed(packet.requestId);
    else
        done ? child.R_MoveItemBankDone(packet.requestId) : child.R_MoveItemBankFailed(packet.requestId);
}

void RegisterBagPackets()
{
    On<PG_Item_LtoC_ItemQueue>([](NetCli_ItemChild& child, const PG_Item_LtoC_ItemQueue& packet) {
        switch (packet.kind) {
        case -1: child.R_ItemQueueToBag(packet.itemId, packet.count); break;
        case -2: child.R_ItemQueueReduce(packet.itemId, packet.count); break;
        case 0: child.R_ItemQueueKind0(packet.itemId, packet.count); break;
        case 1: child.R_ItemQueueKind1(packet.itemId, packet.count); break;
        case 3: child.R_ItemQueueKind3(packet.itemId, packet.count); break;
        default: break;
        }
    });
    On<PG_Item_LtoC_ItemQueueClear>([](NetCli_ItemChild& child, const auto&) { child.R_ItemQueueClear(); });
    On<PG_Item_LtoC_ItemQueueInsert>([](NetCli_ItemChild& child, const PG_Item_LtoC_ItemQueueInsert& packet) {
        child.R_ItemQueueInsert(packet.item);
    });
    On<PG_Item_LtoC_DestroyItemResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_DestroyItemResult& packet) {
        if (packet.result == 2) {
            child.R_DestroyItemResult2();
            return;
        }
        if (packet.result != 0)
            return;
        switch (static_cast<ItemContainer>(packet.container)) {
        case ItemContainer::Body: child.R_DestroyBodyItem(packet.item); break;
        case ItemContainer::Bank: child.R_DestroyBankItem(packet.item); break;
        case ItemContainer::Equipment: child.R_DestroyEqItem(packet.item); break;
        default: break;
        }
    });
    On<PG_Item_LtoC_MoveItemResult>(OnMoveResult);
    On<PG_Item_LtoC_ItemNotice>([](NetCli_ItemChild& child, const PG_Item_LtoC_ItemNotice& packet) {
        packet.value == 0 ? child.R_ItemNotice0() : child.R_ItemNotice1();
    });
    On<PG_Item_LtoC_SetItem>(OnSetItem);
    On<PG_Item_LtoC_AllItemInfo>([](NetCli_ItemChild& child, const PG_Item_LtoC_AllItemInfo& packet) {
        child.R_AllItemInfo(packet.body, packet.bank, packet.worn);
    });
    On<PG_Item_LtoC_MoneyInfo>([](NetCli_ItemChild& child, const PG_Item_LtoC_MoneyInfo& packet) {
        child.R_MoneyInfo(packet.money, packet.bankValue, packet.accountMoney, packet.ruby);
    });
    On<PG_Item_LtoC_BagCapacity>([](NetCli_ItemChild& child, const PG_Item_LtoC_BagCapacity& packet) {
        child.R_BagCapacity(packet.bodyCapacity, packet.bankCapacity);
    });
    On<PG_Item_LtoC_OpenBank>(
        [](NetCli_ItemChild& child, const PG_Item_LtoC_OpenBank& packet) { child.R_OpenBank(packet.value); });
    On<PG_Item_LtoC_CloseBank>([](NetCli_ItemChild& child, const auto&) { child.R_CloseBank(); });
}

void RegisterUsePackets()
{
    On<PG_Item_LtoC_UseItemResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_UseItemResult& packet) {
        if (packet.result != 0)
            child.R_UseItemOK(packet.container, packet.position);
        else
            child.R_UseItemFailed(packet.container, packet.position);
    });
    On<PG_Item_LtoC_ApartItemResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_ApartItemResult& packet) {
        child.R_ApartItemResult(packet.result, packet.value1, packet.value2);
    });
    On<PG_Item_LtoC_UseItemToItemResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_UseItemToItemResult& packet) {
        child.R_UseItemToItemResult(packet.result != 0);
        if (std::deque<ItemModuleState::UseOnItem>& awaited = State().awaitedUses; !awaited.empty())
            awaited.pop_front();
    });
    On<PG_Item_LtoC_UseItemEffect>([](NetCli_ItemChild& child, const PG_Item_LtoC_UseItemEffect& packet) {
        child.R_UseItemEffect(packet.sourceId, packet.targetId);
    });
    On<PG_Item_LtoC_RefineResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_RefineResult& packet) {
        child.R_RefineResult(packet.item, packet.result);
    });
    On<PG_Item_LtoC_DissolutionResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_DissolutionResult& packet) {
        child.R_DissolutionResult(packet.item, packet.result);
    });
    On<PG_Item_LtoC_DigHoleResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_DigHoleResult& packet) {
        child.R_DigHoleResult(packet.result != 0);
    });
    On<PG_Item_LtoC_OpenItemMerge>([](NetCli_ItemChild& child, const PG_Item_LtoC_OpenItemMerge& packet) {
        child.R_OpenItemMerge(packet.value1, packet.value2, packet.value3);
    });
    On<PG_Item_LtoC_ItemMergeResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_ItemMergeResult& packet) {
        child.R_ItemMergeResult(packet.result != 0);
    });
    On<PG_Item_LtoC_CloseItemMerge>([](NetCli_ItemChild& child, const auto&) { child.R_CloseItemMerge(); });
    On<PG_Item_LtoC_ItemTimeout>([](NetCli_ItemChild& child, const PG_Item_LtoC_ItemTimeout& packet) {
        child.R_ItemTimeout(packet.kind, packet.item);
    });
    On<PG_Item_LtoC_MagicBoxResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_MagicBoxResult& packet) {
        const ItemFieldStruct item = packet.item; // a packed field binds to no reference
        child.R_MagicBoxResult(item, packet.result);
    });
    On<PG_Item_LtoC_ItemExplode>([](NetCli_ItemChild& child, const PG_Item_LtoC_ItemExplode& packet) {
        child.R_ItemExplode(packet.GItemID, packet.itemId);
    });
    On<PG_Item_LtoC_GambleItemStateResult>(
        [](NetCli_ItemChild& child, const PG_Item_LtoC_GambleItemStateResult& packet) {
            child.R_GamebleItemStateResult(packet.tableId, packet.statePosition, packet.stateId, packet.result);
        });
    On<PG_Item_LtoC_GambleItemExchanged>([](NetCli_ItemChild& child, const PG_Item_LtoC_GambleItemExchanged& packet) {
        child.R_GambleItemExchanged(packet.result);
    });
    On<PG_Item_LtoC_OpenGamble>(
        [](NetCli_ItemChild& child, const PG_Item_LtoC_OpenGamble& packet) { child.R_OpenGamble(packet.value); });
    On<PG_Item_LtoC_CloseGamble>([](NetCli_ItemChild& child, const auto&) { child.R_CloseGamble(); });
    On<PG_Item_LtoC_OpenFusionStoneTrade>([](NetCli_ItemChild& child, const PG_Item_LtoC_OpenFusionStoneTrade& packet) {
        const std::int32_t values[2] = {packet.values[0], packet.values[1]};
        child.R_OpenFusionStoneTrade(packet.value1, packet.value2, values);
    });
    On<PG_Item_LtoC_FusionStoneTradeResult>(
        [](NetCli_ItemChild& child, const PG_Item_LtoC_FusionStoneTradeResult& packet) {
            child.R_FusionStoneTradeResult(packet.result, packet.amount1, packet.amount2);
        });
    On<PG_Item_LtoC_DrawRuneResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_DrawRuneResult& packet) {
        child.R_DrawRuneResult(packet.value);
    });
    On<PG_Item_LtoC_OpenRuneExchange>([](NetCli_ItemChild& child, const PG_Item_LtoC_OpenRuneExchange& packet) {
        child.R_OpenRuneExchange(packet.value);
    });
    On<PG_Item_LtoC_RuneExchangeResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_RuneExchangeResult& packet) {
        child.R_RuneExchangeResult(packet.value);
    });
    On<PG_Item_LtoC_ClearAttribStoneResult>(
        [](NetCli_ItemChild& child, const PG_Item_LtoC_ClearAttribStoneResult& packet) {
            child.R_ClearAttribStoneResult(packet.result);
        });
    On<PG_Item_LtoC_MagicBoxDrawStoneResult>(
        [](NetCli_ItemChild& child, const PG_Item_LtoC_MagicBoxDrawStoneResult& packet) {
            child.R_MagicBoxDrawStoneResult(packet.result);
        });
}

void RegisterAccountPackets()
{
    On<PG_Item_LtoC_KeyItem>([](NetCli_ItemChild& child, const PG_Item_LtoC_KeyItem& packet) {
        child.R_KeyItem(packet.id, packet.flag == 1);
    });
    On<PG_Item_LtoC_Title>(
        [](NetCli_ItemChild& child, const PG_Item_LtoC_Title& packet) { child.R_Title(packet.id, packet.flag == 1); });
    On<PG_Item_LtoC_Card>(
        [](NetCli_ItemChild& child, const PG_Item_LtoC_Card& packet) { child.R_Card(packet.id, packet.flag == 1); });
    On<PG_Item_LtoC_TakeOutCardResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_TakeOutCardResult& packet) {
        child.R_TakeOutCardResult(packet.id, packet.flag != 0);
    });
    On<PG_Item_LtoC_AccountBagList>([](NetCli_ItemChild& child, const PG_Item_LtoC_AccountBagList& packet) {
        child.R_AccountBagList(packet.accountBagId, packet.count, packet.entryIds, packet.items);
    });
    On<PG_Item_LtoC_AccountBagGetItemResult>(
        [](NetCli_ItemChild& child, const PG_Item_LtoC_AccountBagGetItemResult& packet) {
            child.R_AccountBagGetItemResult(packet.entryId, packet.value, packet.result);
        });
    On<PG_Item_LtoC_CoolClothBagPutResult>(
        [](NetCli_ItemChild& child, const PG_Item_LtoC_CoolClothBagPutResult& packet) {
            child.R_CoolClothBagPutResult(packet.value);
        });
    On<PG_Item_LtoC_CoolClothBagDeleteResult>(
        [](NetCli_ItemChild& child, const PG_Item_LtoC_CoolClothBagDeleteResult& packet) {
            child.R_CoolClothBagDeleteResult(packet.result);
        });
    On<PG_Item_LtoC_CoolSuitSetResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_CoolSuitSetResult& packet) {
        child.R_CoolSuitSetResult(packet.result);
    });
    On<PG_Item_LtoC_CoolSuitChooseResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_CoolSuitChooseResult& packet) {
        child.R_CoolSuitChooseResult(packet.result);
    });
    On<PG_Item_LtoC_CoolClothBagSwapResult>(
        [](NetCli_ItemChild& child, const PG_Item_LtoC_CoolClothBagSwapResult& packet) {
            child.R_CoolClothBagSwapResult(packet.result);
        });
    On<PG_Item_LtoC_AddPartnerResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_AddPartnerResult& packet) {
        child.R_AddPartnerResult(packet.value);
    });
    On<PG_Item_LtoC_RemovePartnerResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_RemovePartnerResult& packet) {
        child.R_RemovePartnerResult(packet.value);
    });
    On<PG_Item_LtoC_CallPartnerResult>([](NetCli_ItemChild& child, const PG_Item_LtoC_CallPartnerResult& packet) {
        child.R_CallPartnerResult(packet.result);
    });
}

/// Whether the byte begins a character of UTF-8 text.
bool StartsCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

} // namespace

void CopyTextField33(char (&field)[33], const char* text)
{
    std::memset(field, 0, sizeof field);
    if (text == nullptr) {
        std::memcpy(field, "null", 4);
        return;
    }
    std::size_t length = std::strlen(text);
    if (length > sizeof field - 1) {
        length = sizeof field - 1;
        // A character that does not fit whole is left out.
        while (length > 0 && !StartsCharacter(text[length]))
            --length;
    }
    std::memcpy(field, text, length);
}

// ---- the module

void NetCli_Item::_Init()
{
    RegisterBagPackets();
    RegisterUsePackets();
    RegisterAccountPackets();
}

bool NetCli_Item::_Release()
{
    NetCli_ItemChild::ClearAccountBagList();
    NetCli_ItemChild::ClearPendingUses();
    return NetCli_ItemChild::Release();
}

void NetCli_ItemChild::ClearPendingUses()
{
    State().awaitedUses.clear();
    State().accountBagTakeOuts.clear();
}

bool NetCli_ItemChild::Init()
{
    if (GetInstance() != nullptr)
        return false;
    ClearAccountBagList();
    return PacketModuleChild::Init();
}

// ---- senders of the bag, the bank, the equipment and the item queue

bool NetCli_Item::SL_GetGroundItem(std::int32_t itemId, std::int32_t bagPosition)
{
    auto packet = NewPacket<PG_Item_CtoL_GetGroundItem>();
    packet.itemId = itemId;
    packet.bagPosition = static_cast<std::int16_t>(bagPosition);
    return Send(packet);
}

bool NetCli_Item::SL_ItemQueueToBag(const ItemFieldStruct& item, std::int32_t bagPosition, std::int32_t count)
{
    auto packet = NewPacket<PG_Item_CtoL_ItemQueueToBag>();
    packet.item = SentItem(item);
    packet.bagPosition = static_cast<std::int16_t>(bagPosition);
    packet.count = static_cast<std::int16_t>(count);
    return Send(packet);
}

bool NetCli_Item::SL_ItemQueueToBagNoPos(const ItemFieldStruct& item)
{
    return SL_ItemQueueToBag(item, -1, item.Count);
}

bool NetCli_Item::SL_DestroyBodyItem(const ItemFieldStruct& item, std::int32_t position)
{
    return SendDestroy(item, ItemContainer::Body, position);
}

bool NetCli_Item::SL_DestroyBankItem(const ItemFieldStruct& item, std::int32_t position)
{
    return SendDestroy(item, ItemContainer::Bank, position);
}

bool NetCli_Item::SL_DestroyEqItem(const ItemFieldStruct& item, std::int32_t position)
{
    return SendDestroy(item, ItemContainer::Equipment, position);
}

bool NetCli_Item::SL_MoveBankToBank(const ItemFieldStruct& source, std::int32_t sourcePosition,
                                    const ItemFieldStruct& target, std::int32_t targetPosition, std::int32_t requestId)
{
    return SendMove(source, sourcePosition, true, target, targetPosition, true, requestId);
}

bool NetCli_Item::SL_MoveBankToBag(const ItemFieldStruct& source, std::int32_t sourcePosition,
                                   const ItemFieldStruct& target, std::int32_t targetPosition, std::int32_t requestId)
{
    return SendMove(source, sourcePosition, true, target, targetPosition, false, requestId);
}

bool NetCli_Item::SL_MoveBagToBank(const ItemFieldStruct& source, std::int32_t sourcePosition,
                                   const ItemFieldStruct& target, std::int32_t targetPosition, std::int32_t requestId)
{
    return SendMove(source, sourcePosition, false, target, targetPosition, true, requestId);
}

bool NetCli_Item::SL_MoveBagToBag(const ItemFieldStruct& source, std::int32_t sourcePosition,
                                  const ItemFieldStruct& target, std::int32_t targetPosition)
{
    return SendMove(source, sourcePosition, false, target, targetPosition, false, 0);
}

bool NetCli_Item::SL_SplitBodyItem(const ItemFieldStruct& item, std::int32_t sourcePosition, std::int32_t count,
                                   std::int32_t targetPosition)
{
    auto packet = NewPacket<PG_Item_CtoL_SplitItem>();
    packet.item = SentItem(item);
    packet.sourcePosition = static_cast<std::int16_t>(sourcePosition);
    packet.count = static_cast<std::int16_t>(count);
    packet.targetPosition = static_cast<std::int16_t>(targetPosition);
    return Send(packet);
}

bool NetCli_Item::SL_CloseBank()
{
    return SendNotice<PG_Item_CtoL_CloseBank>();
}

// ---- senders of item use and upgrades

bool NetCli_Item::SL_UseItem(const ItemFieldStruct& item, std::int32_t position, std::int32_t targetId, float x,
                             float y, float z)
{
    auto packet = NewPacket<PG_Item_CtoL_UseItem>();
    packet.position = position;
    packet.targetId = targetId;
    packet.item = SentItem(item);
    packet.mode = PG_Item_CtoL_UseItem::kModeBody;
    packet.x = x;
    packet.y = y;
    packet.z = z;
    return Send(packet);
}

bool NetCli_Item::SL_UseEqItem(const ItemFieldStruct& item, std::int32_t position, std::int32_t targetId)
{
    auto packet = NewPacket<PG_Item_CtoL_UseItem>();
    packet.position = position;
    packet.targetId = targetId;
    packet.item = SentItem(item);
    packet.mode = PG_Item_CtoL_UseItem::kModeEquipment;
    return Send(packet);
}

bool NetCli_Item::SL_UseItemToItem(const ItemFieldStruct& useItem, std::int32_t usePosition,
                                   const ItemFieldStruct& targetItem, std::int32_t targetPosition, const char* text)
{
    return SendUseItemToItem(PG_Item_CtoL_UseItemToItem::kModeBody, useItem, usePosition, targetItem, targetPosition,
                             text);
}

bool NetCli_Item::SL_UseItemToItemMode1(const ItemFieldStruct& useItem, std::int32_t usePosition,
                                        const ItemFieldStruct& targetItem, std::int32_t targetPosition,
                                        const char* text)
{
    return SendUseItemToItem(PG_Item_CtoL_UseItemToItem::kModeBank, useItem, usePosition, targetItem, targetPosition,
                             text);
}

bool NetCli_Item::SL_UseItemToItemMode2(const ItemFieldStruct& useItem, std::int32_t usePosition,
                                        const ItemFieldStruct& targetItem, std::int32_t targetPosition,
                                        const char* text)
{
    return SendUseItemToItem(PG_Item_CtoL_UseItemToItem::kModeEquipment, useItem, usePosition, targetItem,
                             targetPosition, text);
}

bool NetCli_Item::SL_DissolveItem(const ItemFieldStruct& item, std::int32_t bagPosition)
{
    auto packet = NewPacket<PG_Item_CtoL_DissolveItem>();
    packet.item = SentItem(item);
    packet.bagPosition = bagPosition;
    return Send(packet);
}

bool NetCli_Item::SL_ItemMergeApply(std::int32_t value1, std::int32_t value2, std::int32_t pendingPosition)
{
    auto packet = NewPacket<PG_Item_CtoL_ItemMergeApply>();
    packet.value1 = value1;
    packet.value2 = value2;
    packet.pendingPosition = pendingPosition;
    return Send(packet);
}

bool NetCli_Item::SL_ItemMergeClose()
{
    return SendNotice<PG_Item_CtoL_ItemMergeClose>();
}

bool NetCli_Item::SL_MagicBoxRequest()
{
    return SendNotice<PG_Item_CtoL_MagicBoxRequest>();
}

bool NetCli_Item::SL_MagicBoxDrawStone()
{
    return SendNotice<PG_Item_CtoL_MagicBoxDrawStone>();
}

bool NetCli_Item::SL_GambleItemStateRequest(std::int32_t value, std::int32_t bagPosition, const ItemFieldStruct& item,
                                            std::int32_t lockMask)
{
    auto packet = NewPacket<PG_Item_CtoL_GambleItemState>();
    packet.value = value;
    packet.bagPosition = bagPosition;
    packet.item = SentItem(item);
    packet.lockMask = lockMask;
    return Send(packet);
}

bool NetCli_Item::SL_GambleExchange(bool giveUp)
{
    auto packet = NewPacket<PG_Item_CtoL_GambleExchange>();
    packet.giveUp = giveUp ? 1 : 0;
    return Send(packet);
}

bool NetCli_Item::SL_GambleClose()
{
    return SendNotice<PG_Item_CtoL_GambleClose>();
}

bool NetCli_Item::SL_FusionStoneTradeResult(std::int32_t value1, std::int32_t value2, std::int32_t value3, bool accept)
{
    auto packet = NewPacket<PG_Item_CtoL_FusionStoneTradeResult>();
    packet.value1 = value1;
    packet.value2 = value2;
    packet.value3 = value3;
    packet.accept = accept ? 1 : 0;
    return Send(packet);
}

bool NetCli_Item::SL_DrawRune(std::int32_t bagPosition, std::int32_t rune)
{
    auto packet = NewPacket<PG_Item_CtoL_DrawRune>();
    packet.bagPosition = bagPosition;
    packet.rune = rune;
    return Send(packet);
}

bool NetCli_Item::SL_ClearAttribStone(std::int32_t value, std::int32_t bagPosition, std::int32_t ability)
{
    auto packet = NewPacket<PG_Item_CtoL_ClearAttribStone>();
    packet.value = value;
    packet.bagPosition = bagPosition;
    packet.ability = ability;
    return Send(packet);
}

bool NetCli_Item::SL_RuneExchange(std::int32_t value, std::span<const std::int32_t> bagPositions)
{
    auto packet = NewPacket<PG_Item_CtoL_RuneExchange>();
    packet.value = value;
    std::fill(std::begin(packet.bagPositions), std::end(packet.bagPositions), -1);
    const std::size_t count = std::min(bagPositions.size(), PG_Item_CtoL_RuneExchange::kPlateCount);
    std::copy_n(bagPositions.begin(), count, packet.bagPositions);
    return Send(packet);
}

bool NetCli_Item::SL_CloseRuneExchange()
{
    return SendNotice<PG_Item_CtoL_CloseRuneExchange>();
}

// ---- senders of the account bag, collections, the wardrobe and partners

bool NetCli_Item::SL_TakeOutCard(std::int32_t cardId)
{
    auto packet = NewPacket<PG_Item_CtoL_TakeOutCard>();
    packet.value = cardId;
    return Send(packet);
}

bool NetCli_Item::SL_AccountBagGetItem(std::int32_t bagPosition, std::int32_t entryId)
{
    auto packet = NewPacket<PG_Item_CtoL_AccountBagGetItem>();
    packet.bagPosition = bagPosition;
    packet.entryId = entryId;
    RoleDataEx& role = GetPlayerRole();
    ItemFieldStruct* slot = role.GetBodyItem(bagPosition);
    if (!Send(packet)) {
        if (slot != nullptr && slot->PendingMark == -1)
            slot->PendingMark = 0;
        return false;
    }
    ItemModuleState& state = State();
    for (AccountBagEntry& entry : state.accountBag) {
        if (entry.entryId == entryId) {
            entry.item.PendingMark = -1;
            break;
        }
    }
    state.accountBagTakeOuts[entryId] = bagPosition;
    return true;
}

bool NetCli_Item::SL_CloseAccountBag()
{
    return SendNotice<PG_Item_CtoL_CloseAccountBag>();
}

bool NetCli_Item::SL_CoolClothBagPut(std::int32_t bagPosition, std::int32_t wardrobePosition)
{
    auto packet = NewPacket<PG_Item_CtoL_CoolClothBagPut>();
    packet.bagPosition = bagPosition;
    packet.wardrobePosition = wardrobePosition;
    return Send(packet);
}

bool NetCli_Item::SL_CoolClothBagPutRequest(std::int32_t bagPosition, std::int32_t wardrobePosition,
                                            std::int32_t itemId)
{
    NetSetRequestData("ClothPos", wardrobePosition);
    NetSetRequestData("ObjID", itemId);
    return SL_CoolClothBagPut(bagPosition, wardrobePosition);
}

bool NetCli_Item::SL_CoolClothBagDelete(std::int32_t wardrobePosition, std::int32_t value)
{
    auto packet = NewPacket<PG_Item_CtoL_CoolClothBagDelete>();
    packet.wardrobePosition = wardrobePosition;
    packet.value = value;
    return Send(packet);
}

bool NetCli_Item::DeleteItemRequest(std::int32_t wardrobePosition, std::int32_t value)
{
    NetSetRequestData("Pos", wardrobePosition);
    return SL_CoolClothBagDelete(wardrobePosition, value);
}

bool NetCli_Item::SL_SetCoolSuit(std::int32_t suitIndex, const CoolSuitRecord& suit)
{
    auto packet = NewPacket<PG_Item_CtoL_SetCoolSuit>();
    packet.suitIndex = suitIndex;
    packet.suit = suit;
    return Send(packet);
}

bool NetCli_Item::SL_SetCoolSuitRequest(std::int32_t suitIndex, const CoolSuitRecord& suit)
{
    NetSetRequestData("SuitIndexID", suitIndex);
    NetSetRequestData("Info", suit);
    return SL_SetCoolSuit(suitIndex, suit);
}

bool NetCli_Item::SL_ChooseCoolSuit(std::int32_t suitIndex)
{
    auto packet = NewPacket<PG_Item_CtoL_ChooseCoolSuit>();
    packet.value = suitIndex;
    return Send(packet);
}

bool NetCli_Item::SL_ChooseCoolSuitRequest(std::int32_t suitIndex)
{
    NetSetRequestData("CoolSuitIndexID", suitIndex);
    return SL_ChooseCoolSuit(suitIndex);
}

bool NetCli_Item::SL_SwapCoolClothBag(std::int32_t position1, std::int32_t position2)
{
    auto packet = NewPacket<PG_Item_CtoL_SwapCoolClothBag>();
    packet.position1 = position1;
    packet.position2 = position2;
    return Send(packet);
}

bool NetCli_Item::SL_SwapCoolClothBagRequest(std::int32_t position1, std::int32_t position2)
{
    NetSetRequestData("Pos1", position1);
    NetSetRequestData("Pos2", position2);
    return SL_SwapCoolClothBag(position1, position2);
}

bool NetCli_Item::SL_AddPartner(std::int32_t list, std::int32_t itemId, std::int32_t bagPosition)
{
    auto packet = NewPacket<PG_Item_CtoL_AddPartner>();
    packet.list = list;
    packet.itemId = itemId;
    packet.bagPosition = bagPosition;
    return Send(packet);
}

bool NetCli_Item::SL_CallPartner(std::int32_t list, std::int32_t index)
{
    auto packet = NewPacket<PG_Item_CtoL_CallPartner>();
    packet.list = list;
    packet.index = index;
    return Send(packet);
}

bool NetCli_Item::SL_RemovePartner(std::int32_t list, std::int32_t index, std::int32_t bagPosition)
{
    auto packet = NewPacket<PG_Item_CtoL_RemovePartner>();
    packet.list = list;
    packet.index = index;
    packet.bagPosition = bagPosition;
    return Send(packet);
}
