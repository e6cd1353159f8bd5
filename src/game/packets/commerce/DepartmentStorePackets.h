#pragma once

// Records of the item mall. Little-endian, fixed layout, the packet id first; every size includes the id.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstddef>
#include <cstdint>

/// One sale entry of the item mall, exactly as the server sends it.
struct ItemMallItem {
    static constexpr std::int32_t kUnused = -1;

    std::int32_t saleId;     ///< sent back in purchases; kUnused in an empty entry
    std::int32_t infoNumber; ///< shown with "ITEMMALL_TEXT_3" when at least 1
    std::int32_t mainType;   ///< low byte
    std::int32_t subType;    ///< low byte; -1 counts as 0
    std::int32_t subSubType; ///< low byte; -1 counts as 0
    std::int32_t sortOrder;  ///< ascending
    ItemFieldStruct item;    ///< its count is the number of items that one purchase gives
    char16_t name[32];       ///< replaces the object's name when not empty
    char16_t note[256];      ///< replaces the object's description when not empty
    float saleStart;         ///< days since 1 January 1900; 0 with saleEnd 0: no sale period
    float saleEnd;
    std::int32_t soldToPlayer; ///< this client's purchases, +1 for each; the top sellers' key
    std::int32_t sold;         ///< the server's count
    std::int32_t limit;        ///< 0 for none; sold out once sold + soldToPlayer reach it
    std::int32_t accountPrice;
    std::int32_t bonusPrice;
    std::int32_t tokenPrice;
    std::int32_t bonus; ///< points given with a purchase
    std::int32_t mark;  ///< the server may send 1 (featured); the client sets ItemMallMark
    std::uint8_t reserved[20];
};
static_assert(sizeof(ItemMallItem) == 728 && offsetof(ItemMallItem, item) == 24 && offsetof(ItemMallItem, name) == 92 &&
              offsetof(ItemMallItem, note) == 156 && offsetof(ItemMallItem, saleStart) == 668 &&
              offsetof(ItemMallItem, soldToPlayer) == 676 && offsetof(ItemMallItem, accountPrice) == 688 &&
              offsetof(ItemMallItem, bonus) == 700 && offsetof(ItemMallItem, mark) == 704);

/// The most entries that one list of sale entries holds.
inline constexpr std::int32_t kMaxMallItems = 1000;
/// What the packed message list unpacks into.
inline constexpr std::size_t kMallMessageBytes = 65536;
inline constexpr std::size_t kMallExchangeTextField = 50;

using PG_DepartmentStore_CtoL_Function = PG_Value<2200>;
static_assert(sizeof(PG_DepartmentStore_CtoL_Function) == 8);

#pragma pack(push, 1)
/// 9 bytes on the wire; nothing of it is read.
struct PG_DepartmentStore_LtoC_StoreNotice {
    GAME_PACKET_ID(2201);
    std::int32_t value;
    std::uint8_t flag;
};
#pragma pack(pop)
static_assert(sizeof(PG_DepartmentStore_LtoC_StoreNotice) == 9);

using PG_DepartmentStore_CtoL_SellTypeRequest = PG_Notice<2202>;

/// Followed by `count` 32-bit sale types, of which only the low byte is the type number.
struct PG_DepartmentStore_LtoC_SellType {
    GAME_PACKET_ID(2204);
    std::int32_t count;
};
static_assert(sizeof(PG_DepartmentStore_LtoC_SellType) == 8);

using PG_DepartmentStore_CtoL_ShopInfoRequest = PG_Value<2205>;

/// Followed by `count` ItemMallItem.
struct PG_DepartmentStore_LtoC_ShopInfo {
    GAME_PACKET_ID(2207);
    std::int32_t count;
};
static_assert(sizeof(PG_DepartmentStore_LtoC_ShopInfo) == 8);

/// The password goes in the clear, as the server checks it.
struct PG_DepartmentStore_CtoL_BuyItem {
    GAME_PACKET_ID(2208);
    std::int32_t saleId;
    std::int32_t count;
    std::int32_t bagPosition; ///< the body-bag place prepared for the item
    char password[32];
};
static_assert(sizeof(PG_DepartmentStore_CtoL_BuyItem) == 48 &&
              offsetof(PG_DepartmentStore_CtoL_BuyItem, password) == 16);

using PG_DepartmentStore_LtoC_BuyItemResult = PG_Value<2212>;
using PG_DepartmentStore_CtoL_BalanceReloadRequest = PG_Notice<2213>;

struct PG_DepartmentStore_LtoC_DepositResult {
    GAME_PACKET_ID(2217);
    std::int32_t amount; ///< above 0: deposited
    std::int32_t value;
};
static_assert(sizeof(PG_DepartmentStore_LtoC_DepositResult) == 12);

/// Two plain bounded copies of 50 characters: zero-padded, unterminated when the text fills them. The second text
/// goes first.
struct PG_DepartmentStore_CtoL_ItemExchange {
    GAME_PACKET_ID(2218);
    char text2[kMallExchangeTextField];
    char text1[kMallExchangeTextField];
};
static_assert(sizeof(PG_DepartmentStore_CtoL_ItemExchange) == 104 &&
              offsetof(PG_DepartmentStore_CtoL_ItemExchange, text1) == 54);

struct PG_DepartmentStore_LtoC_ItemExchangeResult {
    GAME_PACKET_ID(2222);
    ItemFieldStruct item;
    std::int32_t value[2];
    std::int32_t result;
};
static_assert(sizeof(PG_DepartmentStore_LtoC_ItemExchangeResult) == 84);

using PG_DepartmentStore_CtoL_MessageListRequest = PG_Notice<2223>;

/// The head of 2225 and 2230: followed by `packedSize` bytes of a packed block.
template <std::int32_t Id>
struct PG_PackedList {
    GAME_PACKET_ID(Id);
    std::int32_t count;
    std::int32_t packedSize;
};
/// `count` zero-terminated texts, packed.
using PG_DepartmentStore_LtoC_MessageList = PG_PackedList<2225>;
/// `count` ItemMallItem, packed.
using PG_DepartmentStore_LtoC_PackedShopInfo = PG_PackedList<2230>;
static_assert(sizeof(PG_DepartmentStore_LtoC_MessageList) == 12);

/// The password goes in the clear, as the server checks it.
struct PG_DepartmentStore_CtoL_MailGift {
    GAME_PACKET_ID(2226);
    std::int32_t saleId;
    std::int32_t count;
    char password[32];
    std::int32_t value;
    char recipient[32];
    char title[32];
    char text[2048];
};
static_assert(sizeof(PG_DepartmentStore_CtoL_MailGift) == 2160 &&
              offsetof(PG_DepartmentStore_CtoL_MailGift, value) == 44 &&
              offsetof(PG_DepartmentStore_CtoL_MailGift, recipient) == 48 &&
              offsetof(PG_DepartmentStore_CtoL_MailGift, text) == 112);

using PG_DepartmentStore_LtoC_MailGiftResult = PG_Value<2229>;
using PG_DepartmentStore_CtoL_WebBagRequest = PG_Notice<2231>;
using PG_DepartmentStore_LtoC_GameBarNotify = PG_Notice<2235>;
using PG_DepartmentStore_CtoL_GameBarInfoRequest = PG_Notice<2236>;

inline constexpr int kGameBarPrizes = 10;

struct PG_DepartmentStore_LtoC_GameBarInfo {
    GAME_PACKET_ID(2237);
    std::int32_t itemId[kGameBarPrizes];
    std::int32_t value[kGameBarPrizes];
};
static_assert(sizeof(PG_DepartmentStore_LtoC_GameBarInfo) == 84);

using PG_DepartmentStore_CtoL_GameBarStart = PG_Notice<2238>;

struct PG_DepartmentStore_LtoC_GameBarResult {
    GAME_PACKET_ID(2239);
    std::int32_t failed; ///< 0: the game ran
    std::int32_t itemId;
    std::int32_t value;
};
static_assert(sizeof(PG_DepartmentStore_LtoC_GameBarResult) == 16);

using PG_DepartmentStore_CtoL_GameBarStop = PG_Notice<2240>;

struct PG_DepartmentStore_LtoC_WebBagItem {
    GAME_PACKET_ID(2241);
    std::int32_t itemObjectId; ///< or a refusal, -1 to -4
    std::int32_t count;
};
static_assert(sizeof(PG_DepartmentStore_LtoC_WebBagItem) == 12);
