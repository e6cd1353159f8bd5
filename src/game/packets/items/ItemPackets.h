#pragma once

// Records of the item module: the bag, the bank, the worn equipment, money, the item queue, item use and upgrades,
// the account bag, collections, the wardrobe and partners. Little-endian, fixed layout, the packet id first; every
// size includes the id. A record whose wire size is not a multiple of four is packed, so that a packet of exactly
// that size is read.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/RoleBlocks.h"

#include <cstddef>
#include <cstdint>

/// The containers that item packets name.
enum class ItemContainer : std::int16_t { Body = 0, Bank = 1, Equipment = 2 };

// ---- bag, bank, equipment, money and the item queue

/// Picks a ground item up into a bag position (-1: any).
struct PG_Item_CtoL_GetGroundItem {
    GAME_PACKET_ID(354);
    std::int32_t itemId;
    std::int16_t bagPosition;
    std::uint8_t reserved[2];
};
static_assert(sizeof(PG_Item_CtoL_GetGroundItem) == 12);

/// What became of the queue front: kinds -1 (placed into the bag), -2 (reduced), 0, 1 and 3.
struct PG_Item_LtoC_ItemQueue {
    GAME_PACKET_ID(355);
    std::int32_t kind;
    std::int32_t count;
    std::int32_t itemId;
};
static_assert(sizeof(PG_Item_LtoC_ItemQueue) == 16);

using PG_Item_LtoC_ItemQueueClear = PG_Notice<356>;

struct PG_Item_LtoC_ItemQueueInsert {
    GAME_PACKET_ID(357);
    ItemFieldStruct item;
};
static_assert(sizeof(PG_Item_LtoC_ItemQueueInsert) == 72);

/// Places the queue front into the bag.
struct PG_Item_CtoL_ItemQueueToBag {
    GAME_PACKET_ID(358);
    ItemFieldStruct item;
    std::int16_t bagPosition; ///< -1: wherever the server finds room
    std::int16_t count;
};
static_assert(sizeof(PG_Item_CtoL_ItemQueueToBag) == 76);

struct PG_Item_CtoL_DestroyItem {
    GAME_PACKET_ID(359);
    ItemFieldStruct item;
    std::int16_t container; ///< an ItemContainer
    std::int16_t position;
};
static_assert(sizeof(PG_Item_CtoL_DestroyItem) == 76);

struct PG_Item_LtoC_DestroyItemResult {
    GAME_PACKET_ID(360);
    ItemFieldStruct item;
    std::int16_t container;
    std::uint8_t reserved[2];
    std::int32_t result; ///< 0 destroyed, 2 refused quietly
};
static_assert(sizeof(PG_Item_LtoC_DestroyItemResult) == 80);

/// Moves an item between bag and bank positions; both items travel as the client last saw them.
struct PG_Item_CtoL_MoveItem {
    GAME_PACKET_ID(361);
    ItemFieldStruct source;
    ItemFieldStruct target;
    std::int16_t sourceInBank;
    std::int16_t targetInBank;
    std::int16_t sourcePosition;
    std::int16_t targetPosition;
    std::int32_t requestId; ///< 0 for none
};
static_assert(sizeof(PG_Item_CtoL_MoveItem) == 152 && offsetof(PG_Item_CtoL_MoveItem, sourceInBank) == 140 &&
              offsetof(PG_Item_CtoL_MoveItem, requestId) == 148);

struct PG_Item_LtoC_MoveItemResult {
    static constexpr std::int32_t kDone = 0;
    static constexpr std::int32_t kRefused = 4;
    GAME_PACKET_ID(362);
    std::uint16_t sourceInBank;
    std::uint16_t targetInBank;
    std::int32_t result;
    std::int32_t requestId;
};
static_assert(sizeof(PG_Item_LtoC_MoveItemResult) == 16);

using PG_Item_LtoC_ItemNotice = PG_Value<364>;

/// Splits part of a bag stack onto another bag position.
struct PG_Item_CtoL_SplitItem {
    GAME_PACKET_ID(366);
    ItemFieldStruct item;
    std::int16_t sourcePosition;
    std::int16_t count;
    std::int16_t targetPosition;
    std::uint8_t reserved[2];
};
static_assert(sizeof(PG_Item_CtoL_SplitItem) == 80);

struct PG_Item_LtoC_SetItem {
    GAME_PACKET_ID(367);
    ItemFieldStruct item;
    std::int16_t container;
    std::int16_t position;
};
static_assert(sizeof(PG_Item_LtoC_SetItem) == 76);

/// The body bag as the role data keeps it: items, capacity, money and account money.
struct ItemBodyBlock {
    ItemFieldStruct items[PlayerStore::kBodyCount];
    std::int32_t capacity;
    std::int32_t money;
    std::int32_t accountMoney;
};
static_assert(sizeof(ItemBodyBlock) == 16332);

/// The bank as the role data keeps it: items, capacity, the bank value and one more word.
struct ItemBankBlock {
    ItemFieldStruct items[PlayerStore::kBankCount];
    std::int32_t capacity;
    std::int32_t bankValue;
    std::int32_t further; ///< kept, never read
};
static_assert(sizeof(ItemBankBlock) == 20412);

struct PG_Item_LtoC_AllItemInfo {
    static constexpr std::size_t kWornCount = 22;
    GAME_PACKET_ID(369);
    ItemBodyBlock body;
    ItemBankBlock bank;
    ItemFieldStruct worn[kWornCount];
};
static_assert(sizeof(PG_Item_LtoC_AllItemInfo) == 38244 && offsetof(PG_Item_LtoC_AllItemInfo, bank) == 16336 &&
              offsetof(PG_Item_LtoC_AllItemInfo, worn) == 36748);

struct PG_Item_LtoC_MoneyInfo {
    static constexpr std::int32_t kUnchanged = -1;
    GAME_PACKET_ID(370);
    std::int32_t money;
    std::int32_t bankValue;
    std::int32_t accountMoney; ///< kUnchanged leaves it
    std::int32_t ruby;
};
static_assert(sizeof(PG_Item_LtoC_MoneyInfo) == 20);

struct PG_Item_LtoC_BagCapacity {
    GAME_PACKET_ID(371);
    std::int32_t bodyCapacity;
    std::int32_t bankCapacity;
};
static_assert(sizeof(PG_Item_LtoC_BagCapacity) == 12);

using PG_Item_LtoC_OpenBank = PG_Value<372>; ///< kept by the bank window; -1 is closed
using PG_Item_CtoL_CloseBank = PG_Notice<373>;
using PG_Item_LtoC_CloseBank = PG_Notice<374>;

// ---- item use and upgrades

struct PG_Item_CtoL_UseItem {
    static constexpr std::int16_t kModeBody = 0;
    static constexpr std::int16_t kModeEquipment = 2;
    GAME_PACKET_ID(375);
    std::int32_t position;
    std::int32_t targetId; ///< -1 for none from the bag
    ItemFieldStruct item;
    std::int16_t mode;
    std::uint8_t reserved[2];
    float x;
    float y;
    float z;
};
static_assert(sizeof(PG_Item_CtoL_UseItem) == 96 && offsetof(PG_Item_CtoL_UseItem, mode) == 80 &&
              offsetof(PG_Item_CtoL_UseItem, x) == 84);

#pragma pack(push, 1)
struct PG_Item_LtoC_UseItemResult {
    GAME_PACKET_ID(376);
    std::uint8_t result; ///< 0 refused
    std::uint8_t reserved;
    std::int16_t position;
    std::int16_t container;
};

struct PG_Item_LtoC_ApartItemResult {
    GAME_PACKET_ID(378);
    std::uint8_t result;
    std::uint8_t reserved;
    std::uint16_t value1;
    std::uint16_t value2;
};
#pragma pack(pop)
static_assert(sizeof(PG_Item_LtoC_UseItemResult) == 10 && sizeof(PG_Item_LtoC_ApartItemResult) == 10);

/// Uses an item on another item; the mode says where the target lies.
struct PG_Item_CtoL_UseItemToItem {
    static constexpr std::int32_t kModeBody = 0;
    static constexpr std::int32_t kModeBank = 1;
    static constexpr std::int32_t kModeEquipment = 2;
    GAME_PACKET_ID(381);
    std::int32_t mode;
    std::int32_t usePosition;
    ItemFieldStruct useItem;
    std::int32_t targetPosition;
    ItemFieldStruct targetItem;
    char text[33]; ///< see CopyTextField33
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Item_CtoL_UseItemToItem) == 188 && offsetof(PG_Item_CtoL_UseItemToItem, targetPosition) == 80 &&
              offsetof(PG_Item_CtoL_UseItemToItem, text) == 152);

/// A one-byte result: 0 is failed unless the handler says otherwise.
template <std::int32_t Id>
struct PG_ItemByteResult {
    GAME_PACKET_ID(Id);
    std::uint8_t result;
} __attribute__((packed));

using PG_Item_LtoC_UseItemToItemResult = PG_ItemByteResult<382>;
static_assert(sizeof(PG_Item_LtoC_UseItemToItemResult) == 5);

struct PG_Item_LtoC_UseItemEffect {
    GAME_PACKET_ID(383);
    std::int32_t targetId;
    std::int32_t sourceId;
};
static_assert(sizeof(PG_Item_LtoC_UseItemEffect) == 12);

/// An item and what became of it.
template <std::int32_t Id>
struct PG_ItemResult {
    GAME_PACKET_ID(Id);
    ItemFieldStruct item;
    std::int32_t result;
};

using PG_Item_LtoC_RefineResult = PG_ItemResult<384>;      ///< 0..4
using PG_Item_LtoC_DissolutionResult = PG_ItemResult<387>; ///< 0..2
static_assert(sizeof(PG_Item_LtoC_RefineResult) == 76);

struct PG_Item_CtoL_DissolveItem {
    GAME_PACKET_ID(386);
    ItemFieldStruct item;
    std::int32_t bagPosition;
};
static_assert(sizeof(PG_Item_CtoL_DissolveItem) == 76);

using PG_Item_LtoC_DigHoleResult = PG_ItemByteResult<393>;

struct PG_Item_LtoC_OpenItemMerge {
    GAME_PACKET_ID(394);
    std::int32_t value1; ///< the bag position of the merge
    std::int32_t value2;
    std::int32_t value3;
};
static_assert(sizeof(PG_Item_LtoC_OpenItemMerge) == 16);

struct PG_Item_CtoL_ItemMergeApply {
    GAME_PACKET_ID(395);
    std::int32_t value1; ///< the script's second argument less one
    std::int32_t value2; ///< its first argument less one
    std::int32_t pendingPosition;
};
static_assert(sizeof(PG_Item_CtoL_ItemMergeApply) == 16);

using PG_Item_LtoC_ItemMergeResult = PG_ItemByteResult<396>;
using PG_Item_LtoC_CloseItemMerge = PG_Notice<397>;
using PG_Item_CtoL_ItemMergeClose = PG_Notice<398>;

struct PG_Item_LtoC_ItemTimeout {
    GAME_PACKET_ID(406);
    std::int32_t kind;
    ItemFieldStruct item;
};
static_assert(sizeof(PG_Item_LtoC_ItemTimeout) == 76);

using PG_Item_CtoL_MagicBoxRequest = PG_Notice<407>;

#pragma pack(push, 1)
struct PG_Item_LtoC_MagicBoxResult {
    GAME_PACKET_ID(408);
    ItemFieldStruct item;
    std::uint8_t result;
};
#pragma pack(pop)
static_assert(sizeof(PG_Item_LtoC_MagicBoxResult) == 73);

struct PG_Item_LtoC_ItemExplode {
    GAME_PACKET_ID(409);
    std::int32_t GItemID;
    std::int32_t itemId;
};
static_assert(sizeof(PG_Item_LtoC_ItemExplode) == 12);

struct PG_Item_CtoL_GambleItemState {
    GAME_PACKET_ID(412);
    std::int32_t value; ///< always -1
    std::int32_t bagPosition;
    ItemFieldStruct item;
    std::int32_t lockMask; ///< the attributes that are kept
};
static_assert(sizeof(PG_Item_CtoL_GambleItemState) == 84);

struct PG_Item_LtoC_GambleItemStateResult {
    GAME_PACKET_ID(413);
    std::int32_t tableId;
    std::int32_t statePosition;
    std::int32_t stateId;
    std::int32_t result; ///< 0..8
};
static_assert(sizeof(PG_Item_LtoC_GambleItemStateResult) == 20);

struct PG_Item_CtoL_GambleExchange {
    GAME_PACKET_ID(414);
    std::uint8_t giveUp; ///< 1 gives the rolled result up
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Item_CtoL_GambleExchange) == 8);

using PG_Item_LtoC_GambleItemExchanged = PG_ItemByteResult<415>;
using PG_Item_LtoC_OpenGamble = PG_Value<417>;
using PG_Item_CtoL_GambleClose = PG_Notice<418>;
using PG_Item_LtoC_CloseGamble = PG_Notice<419>;

struct PG_Item_LtoC_OpenFusionStoneTrade {
    GAME_PACKET_ID(420);
    std::int32_t value1;
    std::int32_t value2;
    std::int32_t values[2];
};
static_assert(sizeof(PG_Item_LtoC_OpenFusionStoneTrade) == 20);

struct PG_Item_CtoL_FusionStoneTradeResult {
    GAME_PACKET_ID(440);
    std::int32_t value1;
    std::int32_t value2;
    std::int32_t value3;
    std::uint8_t accept;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Item_CtoL_FusionStoneTradeResult) == 20);

struct PG_Item_LtoC_FusionStoneTradeResult {
    GAME_PACKET_ID(441);
    std::uint8_t item[68]; ///< an item record that the client does not read
    std::int32_t result;   ///< 0..4
    std::int32_t amount1;
    std::int32_t amount2;
};
static_assert(sizeof(PG_Item_LtoC_FusionStoneTradeResult) == 84);

struct PG_Item_CtoL_DrawRune {
    GAME_PACKET_ID(442);
    std::int32_t bagPosition;
    std::int32_t rune;
};
static_assert(sizeof(PG_Item_CtoL_DrawRune) == 12);

using PG_Item_LtoC_DrawRuneResult = PG_Value<443>;
using PG_Item_LtoC_OpenRuneExchange = PG_Value<764>;

struct PG_Item_CtoL_RuneExchange {
    static constexpr std::size_t kPlateCount = 6;
    GAME_PACKET_ID(765);
    std::int32_t value;
    std::int32_t bagPositions[kPlateCount]; ///< -1 for an empty place
};
static_assert(sizeof(PG_Item_CtoL_RuneExchange) == 32);

using PG_Item_LtoC_RuneExchangeResult = PG_Value<766>; ///< 0..3
using PG_Item_CtoL_CloseRuneExchange = PG_Notice<767>;

struct PG_Item_CtoL_ClearAttribStone {
    GAME_PACKET_ID(770);
    std::int32_t value; ///< always 0
    std::int32_t bagPosition;
    std::int32_t ability; ///< the object of the attribute to remove
};
static_assert(sizeof(PG_Item_CtoL_ClearAttribStone) == 16);

using PG_Item_LtoC_ClearAttribStoneResult = PG_ItemByteResult<771>;
using PG_Item_CtoL_MagicBoxDrawStone = PG_Notice<772>;
using PG_Item_LtoC_MagicBoxDrawStoneResult = PG_ItemByteResult<773>;

// ---- account bag, collections, wardrobe and partners

/// An id that was added (flag 1) or removed (any other flag); 9 bytes on the wire.
template <std::int32_t Id>
struct PG_ItemIdFlag {
    GAME_PACKET_ID(Id);
    std::int32_t id;
    std::uint8_t flag;
} __attribute__((packed));

using PG_Item_LtoC_KeyItem = PG_ItemIdFlag<377>;
using PG_Item_LtoC_Title = PG_ItemIdFlag<385>;
using PG_Item_LtoC_Card = PG_ItemIdFlag<388>;
using PG_Item_LtoC_TakeOutCardResult = PG_ItemIdFlag<390>; ///< the flag is the result, 0 failed
static_assert(sizeof(PG_Item_LtoC_KeyItem) == 9);

using PG_Item_CtoL_TakeOutCard = PG_Value<389>;

struct PG_Item_LtoC_AccountBagList {
    static constexpr std::size_t kMaxItems = 20;
    GAME_PACKET_ID(401);
    std::int32_t accountBagId; ///< the object through which the account bag is open
    std::int32_t count;
    ItemFieldStruct items[kMaxItems];
    std::int32_t entryIds[kMaxItems];
};
static_assert(sizeof(PG_Item_LtoC_AccountBagList) == 1452 && offsetof(PG_Item_LtoC_AccountBagList, entryIds) == 1372);

struct PG_Item_CtoL_AccountBagGetItem {
    GAME_PACKET_ID(402);
    std::int32_t bagPosition;
    std::int32_t entryId;
};
static_assert(sizeof(PG_Item_CtoL_AccountBagGetItem) == 12);

struct PG_Item_LtoC_AccountBagGetItemResult {
    GAME_PACKET_ID(403);
    std::int32_t value;
    std::int32_t entryId;
    std::int32_t result; ///< 0 taken out
};
static_assert(sizeof(PG_Item_LtoC_AccountBagGetItemResult) == 16);

using PG_Item_CtoL_CloseAccountBag = PG_Notice<404>;

struct PG_Item_CtoL_CoolClothBagPut {
    GAME_PACKET_ID(750);
    std::int32_t bagPosition;
    std::int32_t wardrobePosition;
};
static_assert(sizeof(PG_Item_CtoL_CoolClothBagPut) == 12);

using PG_Item_LtoC_CoolClothBagPutResult = PG_Value<751>; ///< 0 done

struct PG_Item_CtoL_CoolClothBagDelete {
    GAME_PACKET_ID(752);
    std::int32_t wardrobePosition;
    std::int32_t value;
};
static_assert(sizeof(PG_Item_CtoL_CoolClothBagDelete) == 12);

using PG_Item_LtoC_CoolClothBagDeleteResult = PG_ItemByteResult<753>;

struct PG_Item_CtoL_SetCoolSuit {
    GAME_PACKET_ID(754);
    std::int32_t suitIndex;
    CoolSuitRecord suit;
};
static_assert(sizeof(PG_Item_CtoL_SetCoolSuit) == 120);

using PG_Item_LtoC_CoolSuitSetResult = PG_ItemByteResult<755>;
using PG_Item_CtoL_ChooseCoolSuit = PG_Value<756>;
using PG_Item_LtoC_CoolSuitChooseResult = PG_ItemByteResult<757>;

struct PG_Item_CtoL_AddPartner {
    GAME_PACKET_ID(758);
    std::int32_t list; ///< 1 or 2, the record's partner type
    std::int32_t itemId;
    std::int32_t bagPosition;
};
static_assert(sizeof(PG_Item_CtoL_AddPartner) == 16);

using PG_Item_LtoC_AddPartnerResult = PG_Value<759>; ///< 0..3

/// Calls a partner of a list out.
struct PG_Item_CtoL_CallPartner {
    GAME_PACKET_ID(760);
    std::int32_t list;
    std::int32_t index;
};
static_assert(sizeof(PG_Item_CtoL_CallPartner) == 12);

using PG_Item_LtoC_CallPartnerResult = PG_ItemByteResult<761>;

struct PG_Item_CtoL_SwapCoolClothBag {
    GAME_PACKET_ID(762);
    std::int32_t position1;
    std::int32_t position2;
};
static_assert(sizeof(PG_Item_CtoL_SwapCoolClothBag) == 12);

using PG_Item_LtoC_CoolClothBagSwapResult = PG_ItemByteResult<763>;

/// Takes a partner off a list back into a free bag position.
struct PG_Item_CtoL_RemovePartner {
    GAME_PACKET_ID(768);
    std::int32_t list;
    std::int32_t index;
    std::int32_t bagPosition;
};
static_assert(sizeof(PG_Item_CtoL_RemovePartner) == 16);

using PG_Item_LtoC_RemovePartnerResult = PG_Value<769>; ///< 0 removed, 1 failed
