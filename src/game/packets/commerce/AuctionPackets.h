#pragma once

// Records of the auction house. Little-endian, fixed layout, the packet id first; every size includes the id.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstddef>
#include <cstdint>

/// Prices and buyouts this high mean "no buyout".
inline constexpr std::int32_t kAuctionNoBuyout = 999999999;
/// Buyouts of this much and more are shown as none.
inline constexpr std::int32_t kAuctionShownNoBuyout = 1000000000;

/// One auction, as every list of the house keeps it.
struct AuctionRecord {
    std::int32_t auctionId;
    std::int32_t price; ///< the highest bid, else the start price
    std::int32_t buyoutPrice;
    std::int32_t timeValue; ///< the server's, shown as it stands
    ItemFieldStruct item;
    std::int32_t moneyKind; ///< 0 copper, 1 account money, 2 bonus money
};
static_assert(sizeof(AuctionRecord) == 88 && offsetof(AuctionRecord, item) == 16 &&
              offsetof(AuctionRecord, moneyKind) == 84);

/// What a search asks for; -1 in a field means any.
struct AuctionSearchFilter {
    char name[32];
    std::int32_t type[3];         ///< first, second and third level
    std::uint32_t equipmentSkill; ///< the weapon and armour kinds the player may use
    std::int32_t upperLevel;      ///< the larger of the two level bounds
    std::int32_t lowerLevel;      ///< the smaller
    std::int32_t choiceA;
    std::int32_t choiceB;
    std::uint32_t sexMask;
    std::uint32_t raceMask;
    std::uint32_t classMask;
    std::int32_t moneyKind;
    std::int32_t language;
};
static_assert(sizeof(AuctionSearchFilter) == 84 && offsetof(AuctionSearchFilter, equipmentSkill) == 44 &&
              offsetof(AuctionSearchFilter, upperLevel) == 48 && offsetof(AuctionSearchFilter, sexMask) == 64 &&
              offsetof(AuctionSearchFilter, language) == 80);

/// A price-history row as the server sends it.
struct AuctionHistoryWireEntry {
    std::int32_t unused0;
    char firstName[32];
    char secondName[32];
    std::int32_t time; ///< seconds since 1970, UTC
    std::int32_t price;
    std::int32_t unused76;
    std::int32_t unused80;
    std::int32_t moneyKind;
    ItemFieldStruct item;
};
static_assert(sizeof(AuctionHistoryWireEntry) == 156 && offsetof(AuctionHistoryWireEntry, time) == 68 &&
              offsetof(AuctionHistoryWireEntry, item) == 88);

// Requests

struct PG_AC_CtoL_SearchItem {
    GAME_PACKET_ID(1100);
    AuctionSearchFilter filter;
};
static_assert(sizeof(PG_AC_CtoL_SearchItem) == 88);

using PG_AC_CtoL_SearchItemNext = PG_Notice<1101>;

/// The text goes as the caller typed it; the server decides what it is for.
struct PG_AC_CtoL_BuyItem {
    GAME_PACKET_ID(1103);
    std::int32_t auctionId;
    std::int32_t amount; ///< a bid, or the buyout price to buy out
    std::int32_t moneyKind;
    char text[32];
};
static_assert(sizeof(PG_AC_CtoL_BuyItem) == 48);

struct PG_AC_CtoL_SellItem {
    GAME_PACKET_ID(1104);
    std::int32_t bagPosition;
    ItemFieldStruct item;
    std::int32_t startPrice;
    std::int32_t buyoutPrice; ///< kAuctionNoBuyout for none
    std::int32_t minutes;
    std::int32_t priceMoney; ///< 0 copper, 1 account money
};
static_assert(sizeof(PG_AC_CtoL_SellItem) == 92 && offsetof(PG_AC_CtoL_SellItem, startPrice) == 76);

using PG_AC_CtoL_CancelSellItem = PG_Value<1105>;
using PG_AC_CtoL_CloseAC = PG_Notice<1106>;

struct PG_AC_CtoL_ItemHistoryRequest {
    GAME_PACKET_ID(1107);
    std::int32_t objectId;
    std::uint8_t reserved[4];
};
static_assert(sizeof(PG_AC_CtoL_ItemHistoryRequest) == 12);

/// The password travels in the clear, as the server reads it.
struct PG_AC_CtoL_SellMoney {
    GAME_PACKET_ID(1135);
    std::int32_t moneyKind; ///< 0 copper, 1 account money
    std::int32_t amount;
    std::int32_t startPrice;
    std::int32_t buyoutPrice;
    std::int32_t minutes;
    std::int32_t priceMoney;
    char password[32];
};
static_assert(sizeof(PG_AC_CtoL_SellMoney) == 60);

// Answers and notices

struct PG_AC_LtoC_SearchResult {
    GAME_PACKET_ID(1117);
    std::int32_t total;
    std::int32_t count; ///< entries of this batch
    std::int32_t startIndex;
};
static_assert(sizeof(PG_AC_LtoC_SearchResult) == 16);

struct PG_AC_LtoC_SearchResultItem {
    GAME_PACKET_ID(1118);
    std::int32_t index;
    AuctionRecord record;
    char seller[32];
    std::int32_t bidderDBID; ///< the highest bidder
};
static_assert(sizeof(PG_AC_LtoC_SearchResultItem) == 132);

/// A new price (kind 0) or an auction gone (1 or 2), of the browse list (1119) or the bid list (1126).
template <std::int32_t Id>
struct PG_AC_LtoC_ItemUpdate {
    GAME_PACKET_ID(Id);
    std::int32_t auctionId;
    std::int32_t kind;
    std::int32_t price;
    std::int32_t bidderDBID;
    std::int32_t value;
};
using PG_AC_LtoC_BrowseItemUpdate = PG_AC_LtoC_ItemUpdate<1119>;
using PG_AC_LtoC_BidItemUpdate = PG_AC_LtoC_ItemUpdate<1126>;
static_assert(sizeof(PG_AC_LtoC_BrowseItemUpdate) == 24);

struct PG_AC_LtoC_BidItem {
    GAME_PACKET_ID(1120);
    AuctionRecord record;
    char seller[32];
    std::int32_t bidderDBID;
};
static_assert(sizeof(PG_AC_LtoC_BidItem) == 128);

struct PG_AC_LtoC_SellItem {
    GAME_PACKET_ID(1121);
    AuctionRecord record;
    char name[32];
};
static_assert(sizeof(PG_AC_LtoC_SellItem) == 124);

using PG_AC_LtoC_SellCancelled = PG_Value<1122>;
using PG_AC_LtoC_CloseAC = PG_Notice<1123>;

struct PG_AC_LtoC_OpenAC {
    GAME_PACKET_ID(1124);
    std::uint8_t flags; ///< bit 6: money may be sold for account money; bit 7: items may
    std::uint8_t reserved[3];
    std::int32_t openValue; ///< 0: not open
};
static_assert(sizeof(PG_AC_LtoC_OpenAC) == 12);

struct PG_AC_LtoC_ExceedNotice {
    GAME_PACKET_ID(1125);
    std::int32_t value;
    ItemFieldStruct item;
};
static_assert(sizeof(PG_AC_LtoC_ExceedNotice) == 76);

/// Followed by `count` history rows.
struct PG_AC_LtoC_ItemHistory {
    GAME_PACKET_ID(1127);
    std::int32_t count;
};
static_assert(sizeof(PG_AC_LtoC_ItemHistory) == 8);

struct PG_AC_LtoC_BuyItemResult {
    GAME_PACKET_ID(1130);
    std::uint8_t result; ///< 0 failed
    std::uint8_t reserved[3];
    std::int32_t auctionId;
    std::int32_t price;
    std::int32_t kind; ///< 0 bid, 1 buyout
    std::int32_t value;
};
static_assert(sizeof(PG_AC_LtoC_BuyItemResult) == 24);

struct PG_AC_LtoC_SellItemResult {
    GAME_PACKET_ID(1131);
    AuctionRecord record;
    std::int32_t result;
};
static_assert(sizeof(PG_AC_LtoC_SellItemResult) == 96);

using PG_AC_LtoC_Ignored = PG_Notice<1132>;

struct PG_AC_LtoC_SellItemUpdate {
    GAME_PACKET_ID(1133);
    std::int32_t auctionId;
    std::int32_t kind;
    std::int32_t price;
    char name[32];
    std::int32_t value;
};
static_assert(sizeof(PG_AC_LtoC_SellItemUpdate) == 52);

using PG_AC_LtoC_OpenACFrame = PG_Value<1134>;

struct PG_AC_LtoC_SellMoneyResult {
    GAME_PACKET_ID(1136);
    std::int32_t result;
    AuctionRecord record;
};
static_assert(sizeof(PG_AC_LtoC_SellMoneyResult) == 96);

struct PG_AC_LtoC_AuctionEnded {
    GAME_PACKET_ID(1137);
    char name[32];
    char seller[32];
    std::int32_t values[3];
    ItemFieldStruct item;
};
static_assert(sizeof(PG_AC_LtoC_AuctionEnded) == 148);
