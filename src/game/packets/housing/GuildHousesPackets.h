#pragma once

// Records of guild houses and the guild bank. Little-endian, fixed layout, the packet id first; every size includes
// the id. Where the server may send a record short, its handler takes it from the size named beside it.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "game/packets/housing/HousesPackets.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kGuildBankPages = 10;
inline constexpr int kGuildBankPlaces = 100;
inline constexpr int kGuildRanks = 10;

struct GuildBuilding {
    std::int32_t Value0; ///< replaced by an upgrade's first field
    std::int32_t Value1;
    std::int32_t BuildingDBID;
    std::int32_t BuildingID; ///< the kind of building, whose definition names it
    std::int32_t Value4;
    char PointName[32]; ///< the build point; may lack its zero
};
static_assert(sizeof(GuildBuilding) == 52 && offsetof(GuildBuilding, PointName) == 20);

struct GuildHouseItem {
    std::int32_t Value0;
    std::int32_t PlayerDBID;   ///< the member who put it in
    std::int32_t BuildingDBID; ///< the building it belongs to
    std::int32_t FurniturePos; ///< below 100 it can be placed
    ItemFieldStruct Item;
    HouseItemLayout Layout;
    std::int32_t Value116;
};
static_assert(sizeof(GuildHouseItem) == 120 && offsetof(GuildHouseItem, Item) == 16 &&
              offsetof(GuildHouseItem, Layout) == 84);

struct GuildBankItem {
    std::int32_t Value0;
    std::int32_t Value1;
    std::int32_t Page; ///< 0..9
    std::int32_t Pos;  ///< 0..99
    std::int32_t Value4;
    ItemFieldStruct Item;
};
static_assert(sizeof(GuildBankItem) == 88 && offsetof(GuildBankItem, Item) == 20);

/// What each guild rank may do with a page of the bank.
struct GuildBankStoreConfig {
    struct Rank {
        static constexpr std::uint8_t kRight1 = 1 << 0;
        static constexpr std::uint8_t kRight2 = 1 << 1;
        static constexpr std::uint8_t kLimited = 1 << 2;

        std::uint8_t Flags;
        std::uint8_t reserved[3];
        std::int32_t Limit; ///< 0..99
    };
    std::int32_t Value0;
    std::int32_t Page;
    Rank Ranks[kGuildRanks]; ///< ranks 1 to 10
};
static_assert(sizeof(GuildBankStoreConfig) == 88);

struct GuildBankLogEntry {
    enum : std::int32_t { kPut = 0, kGet = 1, kMove = 2 };

    std::int32_t Value0;
    std::int32_t Page;
    std::int32_t Time; ///< server seconds; the log is kept in its order
    std::int32_t Kind;
    std::int32_t PlayerDBID;
    std::int32_t ItemObjectID;
    std::int32_t Count;
    std::int32_t From; ///< for a move, the two places
    std::int32_t To;
};
static_assert(sizeof(GuildBankLogEntry) == 36);

// Received

using PG_GuildHouses_LtoC_BuildHouseResult = PG_ValueFlag<2502>; ///< unread, Result; from 9
using PG_GuildHouses_LtoC_OpenVisitHouse = PG_ValueFlag<2503>;   ///< TargetNpcID, VisitOwnHouse; from 9
using PG_GuildHouses_LtoC_VisitHouseResult = PG_Houses_Result<2507>;
using PG_GuildHouses_LtoC_CloseVisitHouse = PG_Notice<2509>;
using PG_GuildHouses_LtoC_HouseInfoLoading = PG_Value<2510>; ///< GuildID
using PG_GuildHouses_LtoC_HouseInfoLoadOK = PG_Notice<2516>;

/// From 49 bytes.
struct PG_GuildHouses_LtoC_CreateBuildingResult {
    GAME_PACKET_ID(2519);
    char PointName[32];
    std::int32_t BuildingID;
    std::int32_t Value;
    std::int32_t AngleField;
    std::uint8_t Result;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_GuildHouses_LtoC_CreateBuildingResult) == 52);

/// From 17 bytes.
struct PG_GuildHouses_LtoC_BuildingUpgradeResult {
    GAME_PACKET_ID(2521);
    std::int32_t Value0;
    std::int32_t BuildingDBID;
    std::int32_t BuildingID;
    std::uint8_t Result;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_GuildHouses_LtoC_BuildingUpgradeResult) == 20);

using PG_GuildHouses_LtoC_DeleteBuildingResult = PG_ValueFlag<2523>; ///< BuildingDBID, Result; from 9

/// The head of 2525; GuildBankItem[ItemCount] follows it.
struct PG_GuildHouses_LtoC_GuildBankPage {
    GAME_PACKET_ID(2525);
    std::int32_t Page;
    std::int32_t PageCount;
    std::int32_t Unread;
    std::int32_t ItemCount;
};
static_assert(sizeof(PG_GuildHouses_LtoC_GuildBankPage) == 20);

/// From 21 bytes.
struct PG_GuildHouses_LtoC_SwapGuildBankItemResult {
    GAME_PACKET_ID(2527);
    std::int32_t BodyPos;
    std::int32_t Page;
    std::int32_t Pos;
    std::int32_t Unread;
    std::uint8_t Result;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_GuildHouses_LtoC_SwapGuildBankItemResult) == 24);

struct PG_GuildHouses_LtoC_FixGuildBankItem {
    GAME_PACKET_ID(2528);
    GuildBankItem Item;
};
static_assert(sizeof(PG_GuildHouses_LtoC_FixGuildBankItem) == 92);

/// From 21 bytes.
struct PG_GuildHouses_LtoC_MoveGuildBankItemResult {
    GAME_PACKET_ID(2530);
    std::int32_t Pos[2];
    std::int32_t Page[2];
    std::uint8_t Result;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_GuildHouses_LtoC_MoveGuildBankItemResult) == 24);

/// The head of 2532; GuildBuilding[Count] follows it.
struct PG_GuildHouses_LtoC_BuildingInfo {
    GAME_PACKET_ID(2532);
    std::int32_t GuildID;
    std::int32_t Count;
};
static_assert(sizeof(PG_GuildHouses_LtoC_BuildingInfo) == 12);

struct PG_GuildHouses_LtoC_FixBuilding {
    GAME_PACKET_ID(2533);
    GuildBuilding Building;
};
static_assert(sizeof(PG_GuildHouses_LtoC_FixBuilding) == 56);

using PG_GuildHouses_LtoC_DelBuilding = PG_Value<2534>; ///< BuildingDBID

template <std::int32_t Id>
struct PG_GuildHouses_Furniture {
    GAME_PACKET_ID(Id);
    GuildHouseItem Item;
};
using PG_GuildHouses_LtoC_FurnitureInfo = PG_GuildHouses_Furniture<2536>;
using PG_GuildHouses_LtoC_FixFurniture = PG_GuildHouses_Furniture<2539>;
static_assert(sizeof(PG_GuildHouses_LtoC_FurnitureInfo) == 124);

/// Two fields and a result, from 13 bytes.
template <std::int32_t Id>
struct PG_GuildHouses_PairResult {
    GAME_PACKET_ID(Id);
    std::int32_t Values[2];
    std::uint8_t Result;
    std::uint8_t reserved[3];
};
using PG_GuildHouses_LtoC_PlaceBagItemResult = PG_GuildHouses_PairResult<2538>;
using PG_GuildHouses_LtoC_MoveFurnitureResult = PG_GuildHouses_PairResult<2541>;
using PG_GuildHouses_LtoC_FurnitureLayoutResult = PG_ValueFlag<2543>; ///< from 9

template <std::int32_t Id>
struct PG_GuildHouses_StoreConfig {
    GAME_PACKET_ID(Id);
    GuildBankStoreConfig Config;
};
using PG_GuildHouses_LtoC_StoreConfig = PG_GuildHouses_StoreConfig<2545>;
using PG_GuildHouses_CtoL_SetStoreConfig = PG_GuildHouses_StoreConfig<2546>;
static_assert(sizeof(PG_GuildHouses_LtoC_StoreConfig) == 92);

using PG_GuildHouses_LtoC_SetStoreConfigResult = PG_Houses_Result<2547>;

/// The head of 2550; GuildBankLogEntry[Count] follows it.
struct PG_GuildHouses_LtoC_GuildBankLog {
    GAME_PACKET_ID(2550);
    std::int32_t Count;
};
static_assert(sizeof(PG_GuildHouses_LtoC_GuildBankLog) == 8);

/// From 10 bytes.
struct PG_GuildHouses_LtoC_SetBuildingActiveResult {
    GAME_PACKET_ID(2552);
    std::int32_t BuildingDBID;
    std::uint8_t Active;
    std::uint8_t Result;
    std::uint8_t reserved[2];
};
static_assert(sizeof(PG_GuildHouses_LtoC_SetBuildingActiveResult) == 12);

using PG_GuildHouses_LtoC_BuyGuildBankPageResult = PG_ValueFlag<2554>; ///< Page, Result; from 9

struct PG_GuildHouses_LtoC_GuildBankLogAdd {
    GAME_PACKET_ID(2555);
    GuildBankLogEntry Entry;
};
static_assert(sizeof(PG_GuildHouses_LtoC_GuildBankLogAdd) == 40);

using PG_GuildHouses_LtoC_BuildingActive = PG_ValueFlag<2556>;          ///< BuildingDBID, Active; from 9
using PG_GuildHouses_LtoC_FurnitureSendBackResult = PG_ValueFlag<2558>; ///< from 9
using PG_GuildHouses_LtoC_ApplyStyleResult = PG_ValueFlag<2560>;        ///< StyleID, Result; from 9
using PG_GuildHouses_LtoC_HouseStyle = PG_Value<2564>;                  ///< StyleID

// Sent

using PG_GuildHouses_CtoL_VisitHouseRequest = PG_Value<2504>; ///< GuildID
using PG_GuildHouses_CtoL_CloseVisitHouse = PG_Notice<2508>;

struct PG_GuildHouses_CtoL_CreateBuilding {
    GAME_PACKET_ID(2518);
    char PointName[32]; ///< a plain copy: 32 characters leave no zero
    std::int32_t BuildingID;
    std::int32_t Value;
    float Angle;
};
static_assert(sizeof(PG_GuildHouses_CtoL_CreateBuilding) == 48);

struct PG_GuildHouses_CtoL_BuildingUpgrade {
    GAME_PACKET_ID(2520);
    std::int32_t BuildingDBID;
    std::int32_t BuildingID;
};
static_assert(sizeof(PG_GuildHouses_CtoL_BuildingUpgrade) == 12);

using PG_GuildHouses_CtoL_DeleteBuilding = PG_Value<2522>;
using PG_GuildHouses_CtoL_GuildBankPageRequest = PG_Value<2524>;

struct PG_GuildHouses_CtoL_SwapGuildBankItem {
    static constexpr std::uint8_t kBankToBag = 0;
    static constexpr std::uint8_t kBagToBank = 1;

    GAME_PACKET_ID(2526);
    std::int32_t BodyPos;
    std::int32_t Page;
    std::int32_t Pos;
    std::uint8_t Direction;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_GuildHouses_CtoL_SwapGuildBankItem) == 20);

struct PG_GuildHouses_CtoL_MoveGuildBankItem {
    GAME_PACKET_ID(2529);
    std::int32_t Pos[2];
    std::int32_t Page[2];
};
static_assert(sizeof(PG_GuildHouses_CtoL_MoveGuildBankItem) == 20);

using PG_GuildHouses_CtoL_BuildingInfoRequest = PG_Value<2531>;

struct PG_GuildHouses_CtoL_PlaceBagItem {
    GAME_PACKET_ID(2537);
    std::int32_t BodyPos;
    std::int32_t FurniturePos;
};
static_assert(sizeof(PG_GuildHouses_CtoL_PlaceBagItem) == 12);

struct PG_GuildHouses_CtoL_MoveFurniture {
    GAME_PACKET_ID(2540);
    std::int32_t FurniturePos;
    std::int32_t TargetPos;
};
static_assert(sizeof(PG_GuildHouses_CtoL_MoveFurniture) == 12);

struct PG_GuildHouses_CtoL_FurnitureLayoutRequest {
    GAME_PACKET_ID(2542);
    std::int32_t BuildingIndex;
    std::int32_t FurniturePos;
    HouseItemLayout Layout;
};
static_assert(sizeof(PG_GuildHouses_CtoL_FurnitureLayoutRequest) == 44);

struct PG_GuildHouses_CtoL_GuildBankLogRequest {
    GAME_PACKET_ID(2549);
    std::int32_t Kind;
    std::int32_t Page;
};
static_assert(sizeof(PG_GuildHouses_CtoL_GuildBankLogRequest) == 12);

using PG_GuildHouses_CtoL_SetBuildingActive = PG_ValueFlag<2551>; ///< BuildingDBID, Active (1 on)
using PG_GuildHouses_CtoL_BuyGuildBankPage = PG_Value<2553>;
using PG_GuildHouses_CtoL_FurnitureSendBack = PG_Value<2557>;
using PG_GuildHouses_CtoL_ApplyStyle = PG_Value<2559>;
using PG_GuildHouses_CtoL_HouseStyleRequest = PG_Notice<2563>;
