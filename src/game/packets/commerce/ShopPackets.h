#pragma once

// Records of the trade with a merchant. Little-endian, fixed layout, the packet id first; every size includes the id.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/RoleBlocks.h"

#include <cstddef>
#include <cstdint>

/// An item sold to a merchant, and what it costs to buy it back. The role data keeps the player's list of them.
using BuybackEntry = SpecialListEntry;
static_assert(sizeof(BuybackEntry) == 72);

/// The buy-back list as the server sends it: the valid entries first, oldest first.
struct BuybackList {
    static constexpr std::int32_t kMaxEntries = 10;
    BuybackEntry entries[kMaxEntries];
    std::int32_t count;
};
static_assert(sizeof(BuybackList) == 724 && offsetof(BuybackList, count) == 720);

inline constexpr int kShopSlotCount = 30;

struct PG_Shop_LtoC_Open {
    GAME_PACKET_ID(700);
    std::int32_t npcId; ///< the merchant, kept by the store window
    std::int32_t shopId;
    std::int32_t stock[kShopSlotCount];
};
static_assert(sizeof(PG_Shop_LtoC_Open) == 132);

using PG_Shop_LtoC_Close = PG_Notice<701>;
using PG_Shop_CtoL_Close = PG_Notice<702>;
static_assert(sizeof(PG_Shop_LtoC_Close) == 4 && sizeof(PG_Shop_CtoL_Close) == 4);

struct PG_Shop_CtoL_BuyItem {
    GAME_PACKET_ID(703);
    std::int32_t objectId;
    std::int32_t count;
    std::int32_t shopPosition; ///< the entry of the store window's sale list
};
static_assert(sizeof(PG_Shop_CtoL_BuyItem) == 16);

struct PG_Shop_LtoC_BuyItemResult {
    GAME_PACKET_ID(704);
    std::int32_t value[3];
    std::uint8_t result; ///< 0 failed
    std::uint8_t reserved[3];
    std::int32_t moneyType[2];
    std::int32_t amount[2];
};
static_assert(sizeof(PG_Shop_LtoC_BuyItemResult) == 36 && offsetof(PG_Shop_LtoC_BuyItemResult, moneyType) == 20);

/// The item goes with its lock word -1, unlike the other requests that carry an item record.
struct PG_Shop_CtoL_SellItem {
    GAME_PACKET_ID(705);
    std::int32_t bagPosition;
    ItemFieldStruct item;
};
static_assert(sizeof(PG_Shop_CtoL_SellItem) == 76 && offsetof(PG_Shop_CtoL_SellItem, item) == 8);

struct PG_Shop_LtoC_SellItemResult {
    GAME_PACKET_ID(706);
    std::uint8_t result; ///< 0 failed
    std::uint8_t reserved[3];
    std::int32_t value[2];
};
static_assert(sizeof(PG_Shop_LtoC_SellItemResult) == 16);

/// Repair modes.
inline constexpr std::int32_t kRepairBagItem = 0;
inline constexpr std::int32_t kRepairEquipment = 1;
/// The position of a repair of all worn equipment.
inline constexpr std::int32_t kRepairAll = -1;

struct PG_Shop_CtoL_RepairItem {
    GAME_PACKET_ID(707);
    std::int32_t position;
    std::int32_t mode;
};
static_assert(sizeof(PG_Shop_CtoL_RepairItem) == 12);

#pragma pack(push, 1)
/// 17 bytes on the wire.
struct PG_Shop_LtoC_RepairResult {
    GAME_PACKET_ID(708);
    std::uint8_t result; ///< 0 failed
    std::uint8_t reserved[3];
    std::int32_t value;
    std::int32_t position; ///< kRepairAll for all worn equipment
    std::uint8_t value2;
};
#pragma pack(pop)
static_assert(sizeof(PG_Shop_LtoC_RepairResult) == 17);

struct PG_Shop_LtoC_AddBuyback {
    GAME_PACKET_ID(709);
    BuybackEntry entry;
};
static_assert(sizeof(PG_Shop_LtoC_AddBuyback) == 76);

using PG_Shop_LtoC_DelBuyback = PG_Value<710>;
static_assert(sizeof(PG_Shop_LtoC_DelBuyback) == 8);

struct PG_Shop_CtoL_BuyBackItem {
    GAME_PACKET_ID(711);
    BuybackEntry entry;
};
static_assert(sizeof(PG_Shop_CtoL_BuyBackItem) == 76);

struct PG_Shop_LtoC_StockChanged {
    GAME_PACKET_ID(712);
    std::int32_t value[2];
    std::int32_t shopPosition;
    std::int32_t count;
};
static_assert(sizeof(PG_Shop_LtoC_StockChanged) == 20);

using PG_Shop_LtoC_BuyAccountShopResult = PG_Value<716>;
static_assert(sizeof(PG_Shop_LtoC_BuyAccountShopResult) == 8);

struct PG_Shop_LtoC_BuybackList {
    GAME_PACKET_ID(717);
    BuybackList list;
    /// The count says how many entries the role data's table holds, and the window reads that many.
    bool Check() const { return list.count >= 0 && list.count <= BuybackList::kMaxEntries; }
};
static_assert(sizeof(PG_Shop_LtoC_BuybackList) == 728);
