#pragma once

// Records of player houses. Little-endian, fixed layout, the packet id first; every size includes the id. Where the
// server may send a record short, its handler takes it from the size named beside it and reads the rest as zeros.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kHouseServantPlaces = 6;
inline constexpr int kHouseItemLogEntries = 100;
inline constexpr std::size_t kFriendRegardSize = 2048;
inline constexpr std::size_t kFriendRegardTextSize = 256;
inline constexpr int kFriendRegardTexts = 3;
/// Containers of the house itself.
inline constexpr std::int32_t kHouseFurnitureContainer = -1;
inline constexpr std::int32_t kHouseServantContainer = -2;

/// Where and how a house item stands in the house.
struct HouseItemLayout {
    static constexpr std::uint32_t kPlaced = 1 << 0;
    /// What the house's friends may do with the piece when it holds items: put items in, take them out, look inside.
    static constexpr std::uint32_t kFriendPut = 1 << 1;
    static constexpr std::uint32_t kFriendGet = 1 << 2;
    static constexpr std::uint32_t kFriendView = 1 << 3;
    static constexpr std::uint32_t kOpen = 1 << 4;

    std::uint32_t Flags;
    float Position[3];
    float Up[3];
    float Angle; ///< about the vertical axis, in radians
};
static_assert(sizeof(HouseItemLayout) == 32);

/// One item of the house: furniture, a servant, or what lies in a storage.
struct HouseItem {
    std::int32_t Reserved0;
    std::int32_t ItemDBID;
    std::int32_t ParentItemDBID; ///< the container; kHouseFurnitureContainer or kHouseServantContainer for the house
    std::int32_t Pos;
    ItemFieldStruct Item; ///< an object id of 0 empties the place
    HouseItemLayout Layout;
};
static_assert(sizeof(HouseItem) == 116 && offsetof(HouseItem, Item) == 16 && offsetof(HouseItem, Layout) == 84);

struct HouseItemLogEntry {
    std::uint32_t Time; ///< server time in seconds
    std::int32_t PlayerDBID;
    std::int32_t ItemObjectID;
    std::int32_t Count;
};
static_assert(sizeof(HouseItemLogEntry) == 16);

/// One servant: a hire-list entry, a hired servant or one of the house's six places.
struct HouseServant {
    std::uint8_t Flags[4];
    char Name[32]; ///< may lack its zero; an empty name is made up from Seed
    std::int32_t Seed;
    std::int32_t NpcObjectID;   ///< 0 marks an empty place
    std::int32_t ValuesHigh[8]; ///< value kinds 12 to 19
    std::int32_t ValuesLow[8];  ///< value kinds 4 to 11
    std::int32_t Value20;
    std::int32_t Value21;
    std::int32_t Value1;
    std::int32_t Sex; ///< value kind 2: 0 male, 1 female
    std::int32_t ListedValue;
    std::int32_t Value3;        ///< listed against a maximum of 100
    std::uint8_t StateBits[32]; ///< value kinds 1000 to 1255
    std::int32_t HeadObjectID;
    std::int32_t HairObjectID;
    std::uint32_t HairColor; ///< RGB in the low 24 bits
    std::uint32_t SkinColor;
    std::uint8_t BodyShape[11]; ///< percent, for "Head", "Breasts", "Body", ... "Foot"
    std::uint8_t Reserved191[5];
    std::uint8_t PresenceFlags; ///< bit 0 is cleared when the servant is dismissed
    std::uint8_t Reserved197[31];
};
static_assert(sizeof(HouseServant) == 228 && offsetof(HouseServant, ValuesHigh) == 44 &&
              offsetof(HouseServant, ValuesLow) == 76 && offsetof(HouseServant, Value20) == 108 &&
              offsetof(HouseServant, Value1) == 116 && offsetof(HouseServant, Value3) == 128 &&
              offsetof(HouseServant, StateBits) == 132 && offsetof(HouseServant, HeadObjectID) == 164 &&
              offsetof(HouseServant, BodyShape) == 180 && offsetof(HouseServant, PresenceFlags) == 196);

/// The house's record, as the house window keeps a copy of it.
struct HouseBaseInfo {
    std::int32_t HouseDBID;
    std::int32_t Space;
    std::int32_t Value8;
    std::int32_t HouseType;
    std::uint8_t Reserved16[40];
    std::uint8_t Functions[32]; ///< bit (i mod 8) of byte i / 8: function i is bought
    char HouseName[32];         ///< may lack its zero
    std::uint8_t FriendRegard[kFriendRegardSize];
    std::int32_t ItemLogWriteIndex; ///< 0..99
    std::int32_t ItemLogCount;
    HouseItemLogEntry ItemLog[kHouseItemLogEntries];
    std::uint8_t Reserved3776[4];
    HouseServant Servants[kHouseServantPlaces];
};
static_assert(sizeof(HouseBaseInfo) == 5148 && offsetof(HouseBaseInfo, HouseName) == 88 &&
              offsetof(HouseBaseInfo, FriendRegard) == 120 && offsetof(HouseBaseInfo, ItemLogWriteIndex) == 2168 &&
              offsetof(HouseBaseInfo, ItemLog) == 2176 && offsetof(HouseBaseInfo, Servants) == 3780);

// Received

using PG_Houses_LtoC_BuildHouseResult = PG_ValueFlag<2102>; ///< HouseDBID, Result; from 9 bytes
using PG_Houses_LtoC_OpenVisitHouse = PG_ValueFlag<2103>;   ///< TargetNpcID, VisitOwnHouse; from 9 bytes
using PG_Houses_LtoC_FindHouseResult = PG_Value<2107>;      ///< 1 wrong password, 2 no such house
using PG_Houses_LtoC_CloseVisitHouse = PG_Notice<2108>;
using PG_Houses_LtoC_HouseInfoLoading = PG_Notice<2110>;

struct PG_Houses_LtoC_HouseBaseInfo {
    GAME_PACKET_ID(2114);
    HouseBaseInfo House;
};
static_assert(sizeof(PG_Houses_LtoC_HouseBaseInfo) == 5152);

/// The head of 2115; HouseItem[ItemCount] follows it.
struct PG_Houses_LtoC_ItemInfo {
    GAME_PACKET_ID(2115);
    std::int32_t ContainerDBID;
    std::int32_t ItemCount;
};
static_assert(sizeof(PG_Houses_LtoC_ItemInfo) == 12);

using PG_Houses_LtoC_HouseInfoLoadOK = PG_Notice<2117>;

/// From 17 bytes.
struct PG_Houses_LtoC_SwapBodyHouseItemResult {
    GAME_PACKET_ID(2119);
    std::int32_t BodyPos;
    std::int32_t HousePos;
    std::int32_t HouseParentItemDBID;
    std::uint8_t Result;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Houses_LtoC_SwapBodyHouseItemResult) == 20);

struct PG_Houses_LtoC_FixHouseItem {
    GAME_PACKET_ID(2120);
    HouseItem Item;
};
static_assert(sizeof(PG_Houses_LtoC_FixHouseItem) == 120);

/// From 21 bytes.
struct PG_Houses_LtoC_SwapHouseItemResult {
    GAME_PACKET_ID(2122);
    std::int32_t HousePos[2];
    std::int32_t HouseParentItemDBID[2];
    std::uint8_t Result;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Houses_LtoC_SwapHouseItemResult) == 24);

using PG_Houses_LtoC_HouseItemLayoutResult = PG_ValueFlag<2124>; ///< HouseItemDBID, Result; from 9
using PG_Houses_LtoC_ChangeHouseResult = PG_ValueFlag<2126>;     ///< HouseType, Result; from 9
using PG_Houses_LtoC_BuyFunctionResult = PG_ValueFlag<2128>;     ///< FunctionID, Result; from 9

/// From 13 bytes.
struct PG_Houses_LtoC_FunctionSettingResult {
    GAME_PACKET_ID(2130);
    std::int32_t FunctionID;
    std::int32_t Mode;
    std::uint8_t Result;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Houses_LtoC_FunctionSettingResult) == 16);

struct PG_Houses_LtoC_BuyEnergyResult {
    GAME_PACKET_ID(2132);
    std::int32_t Money_Account;
    std::int32_t Energy;
};
static_assert(sizeof(PG_Houses_LtoC_BuyEnergyResult) == 12);

/// A byte of result, from 5 bytes.
template <std::int32_t Id>
struct PG_Houses_Result {
    GAME_PACKET_ID(Id);
    std::uint8_t Result;
    std::uint8_t reserved[3];
};
using PG_Houses_LtoC_ItemInfoRequestResult = PG_Houses_Result<2137>;
using PG_Houses_LtoC_ExchangeEqResult = PG_Notice<2139>;
using PG_Houses_LtoC_SetHousePasswordResult = PG_Houses_Result<2141>;
using PG_Houses_LtoC_DeleteItemResult = PG_Houses_Result<2143>;
using PG_Houses_LtoC_SetHouseNameResult = PG_Value<2145>; ///< 0 done, 1 and 2 and others refusals

/// A pot and what became of a request on it.
template <std::int32_t Id>
struct PG_Houses_PotResult {
    GAME_PACKET_ID(Id);
    std::int32_t PotDBID;
    std::int32_t Failed; ///< 0 done
};
using PG_Houses_LtoC_PlantClearResult = PG_Houses_PotResult<2147>;
using PG_Houses_LtoC_PlantLockResult = PG_Houses_PotResult<2151>;
using PG_Houses_LtoC_PlantGetProductResult = PG_Houses_PotResult<2153>;

struct PG_Houses_LtoC_PlantItemResult {
    GAME_PACKET_ID(2149);
    std::int32_t Kind; ///< 0 seed, 1 water, 2 topdress, 3 magic water
    std::int32_t PotDBID;
    std::int32_t Unread;
    std::int32_t Failed;
};
static_assert(sizeof(PG_Houses_LtoC_PlantItemResult) == 20);

struct PG_Houses_LtoC_FriendInfo {
    GAME_PACKET_ID(2155);
    std::int32_t HouseDBID;
    std::int32_t FriendDBID;
};
static_assert(sizeof(PG_Houses_LtoC_FriendInfo) == 12);

/// A friend added or deleted, asked for and answered alike.
template <std::int32_t Id>
struct PG_Houses_Friend {
    static constexpr std::uint8_t kAdd = 0;
    static constexpr std::uint8_t kDelete = 1;

    GAME_PACKET_ID(Id);
    std::uint8_t Mode;
    std::uint8_t reserved[3];
    std::int32_t FriendDBID;
};
using PG_Houses_CtoL_Friend = PG_Houses_Friend<2156>;
using PG_Houses_LtoC_FriendResult = PG_Houses_Friend<2157>;
static_assert(sizeof(PG_Houses_CtoL_Friend) == 12);

struct PG_Houses_LtoC_FriendItemLog {
    GAME_PACKET_ID(2159);
    HouseItemLogEntry Entry;
};
static_assert(sizeof(PG_Houses_LtoC_FriendItemLog) == 20);

using PG_Houses_LtoC_UnhandledNotice = PG_Houses_Result<2163>;

struct PG_Houses_LtoC_ServantHireList {
    GAME_PACKET_ID(2165);
    std::int32_t HireServantID;
    std::uint8_t Show; ///< the list is complete: show it now
    std::uint8_t reserved[3];
    HouseServant Servant;
};
static_assert(sizeof(PG_Houses_LtoC_ServantHireList) == 240);

/// From 241 bytes.
struct PG_Houses_LtoC_ServantHireResult {
    GAME_PACKET_ID(2167);
    std::int32_t ServantIndex;
    std::int32_t Unread;
    HouseServant Servant;
    std::uint8_t Result;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Houses_LtoC_ServantHireResult) == 244 &&
              offsetof(PG_Houses_LtoC_ServantHireResult, Result) == 240);

using PG_Houses_LtoC_DismissServantResult = PG_ValueFlag<2169>; ///< ServantIndex, Result; from 9

struct PG_Houses_LtoC_ServantTalk {
    GAME_PACKET_ID(2171);
    std::int32_t ServantIndex;
    std::int32_t TalkID;
};
static_assert(sizeof(PG_Houses_LtoC_ServantTalk) == 12);

/// From 37 bytes.
struct PG_Houses_LtoC_UnhandledBlockNotice {
    GAME_PACKET_ID(2174);
    std::uint8_t Block[32];
    std::uint8_t Value;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Houses_LtoC_UnhandledBlockNotice) == 40);

struct PG_Houses_LtoC_ServantValue {
    GAME_PACKET_ID(2175);
    std::int32_t ServantIndex;
    std::int32_t ValueKind;
    std::int32_t Value;
};
static_assert(sizeof(PG_Houses_LtoC_ServantValue) == 16);

// Sent

struct PG_Houses_CtoL_VisitHouseRequest {
    GAME_PACKET_ID(2104);
    std::int32_t HouseDBID;
    char Password[32];
};
static_assert(sizeof(PG_Houses_CtoL_VisitHouseRequest) == 40);

using PG_Houses_CtoL_CloseVisitHouse = PG_Notice<2109>;

struct PG_Houses_CtoL_SwapBodyHouseItem {
    GAME_PACKET_ID(2118);
    std::int32_t BodyPos;
    std::int32_t HouseParentItemDBID;
    std::int32_t HousePos;
    std::uint8_t Flag;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Houses_CtoL_SwapBodyHouseItem) == 20);

struct PG_Houses_CtoL_SwapHouseItem {
    GAME_PACKET_ID(2121);
    std::int32_t HousePos[2];
    std::int32_t HouseParentItemDBID[2];
};
static_assert(sizeof(PG_Houses_CtoL_SwapHouseItem) == 20);

struct PG_Houses_CtoL_HouseItemLayoutRequest {
    GAME_PACKET_ID(2123);
    std::int32_t HouseItemDBID;
    HouseItemLayout Layout;
};
static_assert(sizeof(PG_Houses_CtoL_HouseItemLayoutRequest) == 40);

using PG_Houses_CtoL_ChangeHouseRequest = PG_Value<2125>;
using PG_Houses_CtoL_BuyFunctionRequest = PG_Value<2127>;

struct PG_Houses_CtoL_FunctionSettingRequest {
    GAME_PACKET_ID(2129);
    std::int32_t FunctionID;
    std::int32_t Mode;
};
static_assert(sizeof(PG_Houses_CtoL_FunctionSettingRequest) == 12);

struct PG_Houses_CtoL_BuyEnergyRequest {
    GAME_PACKET_ID(2131);
    std::int32_t Amount;
    char Password[32];
};
static_assert(sizeof(PG_Houses_CtoL_BuyEnergyRequest) == 40);

using PG_Houses_CtoL_LeaveHouse = PG_Value<2135>;
using PG_Houses_CtoL_ItemInfoRequest = PG_Value<2136>;

struct PG_Houses_CtoL_ExchangeEq {
    GAME_PACKET_ID(2138);
    std::int32_t HangerDBID;
    std::int32_t HousePos;
    std::int32_t EqPos;
};
static_assert(sizeof(PG_Houses_CtoL_ExchangeEq) == 16);

/// One 32-byte text.
template <std::int32_t Id>
struct PG_Houses_Text {
    GAME_PACKET_ID(Id);
    char Text[32];
};
using PG_Houses_CtoL_SetHousePassword = PG_Houses_Text<2140>;
using PG_Houses_CtoL_SetHouseName = PG_Houses_Text<2144>;
static_assert(sizeof(PG_Houses_CtoL_SetHousePassword) == 36);

using PG_Houses_CtoL_DeleteItemRequest = PG_Value<2142>;
using PG_Houses_CtoL_PlantClearRequest = PG_Value<2146>;

struct PG_Houses_CtoL_PlantItemRequest {
    GAME_PACKET_ID(2148);
    std::int32_t Kind;
    std::int32_t PotDBID;
    std::int32_t BodyPos;
};
static_assert(sizeof(PG_Houses_CtoL_PlantItemRequest) == 16);

using PG_Houses_CtoL_PlantLockRequest = PG_Value<2150>;
using PG_Houses_CtoL_PlantGetProductRequest = PG_Value<2152>;

struct PG_Houses_CtoL_SetFriendRegard {
    GAME_PACKET_ID(2158);
    std::uint8_t Regard[kFriendRegardSize];
};
static_assert(sizeof(PG_Houses_CtoL_SetFriendRegard) == 2052);

struct PG_Houses_CtoL_VisitHouseByNameRequest {
    GAME_PACKET_ID(2160);
    char OwnerName[32];
    char Password[32];
};
static_assert(sizeof(PG_Houses_CtoL_VisitHouseByNameRequest) == 68);

using PG_Houses_CtoL_ServantHireListRequest = PG_Notice<2164>;

struct PG_Houses_CtoL_ServantHireRequest {
    GAME_PACKET_ID(2166);
    std::int32_t HireServantID;
    std::int32_t ServantIndex;
};
static_assert(sizeof(PG_Houses_CtoL_ServantHireRequest) == 12);

using PG_Houses_CtoL_DismissServant = PG_Value<2168>;

struct PG_Houses_CtoL_ServantEventRequest {
    GAME_PACKET_ID(2170);
    std::int32_t ServantDBID;
    std::int32_t Kind;
    std::int32_t EventID;
};
static_assert(sizeof(PG_Houses_CtoL_ServantEventRequest) == 16);
