#pragma once

// Records of the miscellaneous module's traffic with the zone server. Little-endian, fixed layout, the packet id
// first.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "gamedata/role/RoleBlocks.h"

#include <cstddef>
#include <cstdint>

/// Asks the zone server for one type of the client data that it keeps for the character.
struct PG_Other_CtoL_ClientDataRequest {
    GAME_PACKET_ID(933);
    std::int32_t type; ///< 0 to 13
};
static_assert(sizeof(PG_Other_CtoL_ClientDataRequest) == 8);

/// Followed by `size` bytes of the stored blob.
struct PG_Other_LtoC_ClientData {
    GAME_PACKET_ID(935);
    std::int32_t type;
    std::int32_t size;
};
static_assert(sizeof(PG_Other_LtoC_ClientData) == 12);

/// Carries a message for the players near the sender; the zone passes its payload on as it is.
struct PG_Other_CtoL_ZoneRelay {
    GAME_PACKET_ID(864);
    std::int32_t scope;       ///< kRelayScopeEmote or kRelayScopeTarget
    std::int32_t payloadSize; ///< the bytes of `payload` in use
    std::uint8_t payload[128];
};
static_assert(sizeof(PG_Other_CtoL_ZoneRelay) == 140);

inline constexpr std::int32_t kRelayScopeEmote = 200;
inline constexpr std::int32_t kRelayScopeTarget = 600;

/// The relayed record that tells nearby players whom a player now targets.
struct RelayTargetRecord {
    static constexpr std::int32_t kKind = 351;
    std::int32_t kind;
    std::int32_t GItemID;
    std::int32_t targetGItemID;
};
static_assert(sizeof(RelayTargetRecord) == 12);

/// The target whose hate list is asked for.
using PG_Other_CtoL_HateListRequest = PG_Object<878>;
static_assert(sizeof(PG_Other_CtoL_HateListRequest) == 8);

/// One attacker of a target, and how much the target hates it.
struct HateListEntry {
    std::int32_t DBID;
    std::int32_t reserved;
    float value;
    float hatePart1;
    float hatePart2;
    std::int32_t reserved2;
};
static_assert(sizeof(HateListEntry) == 24);

struct HateListData {
    static constexpr std::int32_t kMaxEntries = 50;
    HateListEntry entries[kMaxEntries];
    std::int32_t count;
    std::uint8_t reserved[16];
};
static_assert(sizeof(HateListData) == 1220 && offsetof(HateListData, count) == 1200);

struct PG_Other_LtoC_TargetHateList {
    GAME_PACKET_ID(879);
    std::int32_t targetGItemID;
    HateListData list;
    /// A count beyond the table would read past it.
    bool Check() const { return list.count >= 0 && list.count <= HateListData::kMaxEntries; }
};
static_assert(sizeof(PG_Other_LtoC_TargetHateList) == 1228);

struct PG_Other_CtoL_PasswordCheck {
    GAME_PACKET_ID(884);
    char password[32];
};
static_assert(sizeof(PG_Other_CtoL_PasswordCheck) == 36);

/// The answer to the password check: at least 37 bytes, so it is read field by field.
struct PG_Other_LtoC_PasswordResult {
    static constexpr std::int32_t kPGId = 885;
    static constexpr std::size_t kPasswordAt = 4;
    static constexpr std::size_t kResultAt = 36;
    static constexpr std::size_t kSize = 37;
};

/// The player's new target; 0 for none.
using PG_Other_CtoL_TargetChanged = PG_Object<905>;
static_assert(sizeof(PG_Other_CtoL_TargetChanged) == 8);

struct PG_Other_CtoL_ClientMode {
    GAME_PACKET_ID(906);
    std::int32_t a;
    std::int32_t b;
};
static_assert(sizeof(PG_Other_CtoL_ClientMode) == 12);

/// The client's mode bits.
using PG_Other_CtoL_ClientFlags = PG_Value<915>;
static_assert(sizeof(PG_Other_CtoL_ClientFlags) == 8);

/// The two blocks of the player's role data, as a saved role file holds them; 100128 bytes, built on the heap.
struct PG_Other_CtoL_UploadRoleSnapshot {
    static constexpr std::int32_t kPGId = 920;
    static constexpr std::int32_t kBaseSize = 9920;
    static constexpr std::int32_t kDataSize = 90192;
    static constexpr std::size_t kBaseAt = 12;
    static constexpr std::size_t kDataAt = kBaseAt + kBaseSize + 4;
    static constexpr std::size_t kSize = kDataAt + kDataSize;
};
static_assert(PG_Other_CtoL_UploadRoleSnapshot::kSize == 100128);

using PG_Other_CtoL_Roll = PG_Value<921>;
static_assert(sizeof(PG_Other_CtoL_Roll) == 8);

/// The language id of the client's language.
using PG_Other_CtoL_SetLanguage = PG_Value<992>;
static_assert(sizeof(PG_Other_CtoL_SetLanguage) == 8);

#pragma pack(push, 1)
/// An NPC's script asks for up to four bag items; 13 bytes on the wire.
struct PG_Other_LtoC_GiveItemOpen {
    static constexpr std::int32_t kMaxItems = 4;
    GAME_PACKET_ID(882);
    std::int32_t count;
    std::int32_t npcId;
    std::uint8_t flag; ///< the script's value, sent back with the answer
    /// The give-item window has four places.
    bool Check() const { return count >= 0 && count <= kMaxItems; }
};
#pragma pack(pop)
static_assert(sizeof(PG_Other_LtoC_GiveItemOpen) == 13);

/// The answer to 882: the bag positions of the given items, -1 for an empty place.
struct PG_Other_CtoL_GiveItemRunPlot {
    GAME_PACKET_ID(883);
    std::int32_t flag;
    std::int32_t positions[4];
};
static_assert(sizeof(PG_Other_CtoL_GiveItemRunPlot) == 24);

/// A client action: kind 3 opens a service from afar (value 1 bank, 2 auction, 3 mail), kind 4 rents (entry x 100 +
/// option); other kinds belong to other windows.
struct PG_Other_CtoL_ClientActionRequest {
    GAME_PACKET_ID(876);
    std::int32_t kind;
    std::int32_t value;
};
static_assert(sizeof(PG_Other_CtoL_ClientActionRequest) == 12);

#pragma pack(push, 1)
/// The server has done a client action; its byte means nothing to the client.
struct PG_Other_LtoC_ClientActionDone {
    GAME_PACKET_ID(877);
    std::uint8_t unused;
};
#pragma pack(pop)
static_assert(sizeof(PG_Other_LtoC_ClientActionDone) == 5);

/// Asks for the bank again; the answer is the bank's items, then 932.
using PG_Other_CtoL_RefreshBankRequest = PG_Notice<931>;
/// The refreshed bank has come: the items held for the refresh are free.
using PG_Other_LtoC_BankUnlock = PG_Notice<932>;

/// An action of the vehicle or implement that the player uses, aimed at a target or a point.
struct PG_Other_CtoL_ImplementUse {
    GAME_PACKET_ID(982);
    std::int32_t targetGItemID;
    float x;
    float y;
    float z;
    std::int32_t implementId; ///< the three values of the implement action, as the server sent them
    std::int32_t actionId;
    std::int32_t actionValue;
    std::int32_t aimValue;
    std::int32_t flightTimeMs;
};
static_assert(sizeof(PG_Other_CtoL_ImplementUse) == 40 && offsetof(PG_Other_CtoL_ImplementUse, aimValue) == 32);

/// The relayed record that shows a player's emote to the players near it.
struct RelayEmoteRecord {
    static constexpr std::int32_t kKind = 200;
    std::int32_t kind;
    std::int32_t GItemID;
    char targetName[32]; ///< all zero when there is no target
    std::int32_t emoteId;
};
static_assert(sizeof(RelayEmoteRecord) == 44 && offsetof(RelayEmoteRecord, emoteId) == 40);

// Item-use casting, colouring, the account book, class records, titles, wardrobe flags, week instances, phantoms,
// implement actions and combination recipes.

struct PG_Other_CtoL_ItemCastingRequest {
    GAME_PACKET_ID(859);
    std::int32_t dissolution;   ///< 1 for dissolving an item
    std::int32_t objectId;      ///< 0 when dissolving
    std::int32_t targetGItemID; ///< -1 for none
};
static_assert(sizeof(PG_Other_CtoL_ItemCastingRequest) == 16);

#pragma pack(push, 1)
struct PG_Other_LtoC_ItemCastingStart {
    GAME_PACKET_ID(860);
    std::int32_t kind; ///< 0 named by the object, 1 dissolution
    std::int32_t durationMs;
    std::int32_t objectId;
    std::uint8_t start;
};
static_assert(sizeof(PG_Other_LtoC_ItemCastingStart) == 17);

/// A result byte.
template <std::int32_t Id>
struct PG_Success {
    GAME_PACKET_ID(Id);
    std::uint8_t success;
};
static_assert(sizeof(PG_Success<0>) == 5);

struct PG_Other_LtoC_PhantomSummonResult {
    GAME_PACKET_ID(4218);
    std::uint8_t kind; ///< 1 summon, else rank up
    std::uint8_t success;
};
static_assert(sizeof(PG_Other_LtoC_PhantomSummonResult) == 6);
#pragma pack(pop)

using PG_Other_CtoL_ItemCastingCancel = PG_Notice<861>;
using PG_Other_LtoC_ItemCastingInterrupted = PG_Value<862>;
using PG_Other_LtoC_ItemCastingFinished = PG_Value<863>;
using PG_Other_LtoC_ColoringResult = PG_Value<867>;
using PG_Other_LtoC_ColoringAnswer = PG_Value<896>;

struct PG_Other_CtoL_ImplementAction {
    GAME_PACKET_ID(870);
    std::int32_t number;
    std::int32_t value;
};
static_assert(sizeof(PG_Other_CtoL_ImplementAction) == 12);

struct PG_Other_CtoL_ColoringRequest {
    GAME_PACKET_ID(895);
    std::int32_t colors[4];
    char password[64]; ///< the second password, as the player typed it
    std::int32_t value;
};
static_assert(sizeof(PG_Other_CtoL_ColoringRequest) == 88 && offsetof(PG_Other_CtoL_ColoringRequest, value) == 84);

struct PG_Other_LtoC_AccountBook {
    GAME_PACKET_ID(903);
    std::int32_t entries[30];
    std::int32_t value;
};
static_assert(sizeof(PG_Other_LtoC_AccountBook) == 128);

using PG_Other_LtoC_AccountMoneyTransferError = PG_Notice<904>;
using PG_Other_LtoC_ClearClassRecord = PG_Value<911>;

struct PG_Other_CtoL_BodyScaleRequest {
    GAME_PACKET_ID(923);
    std::uint8_t scales[15]; ///< percent
    std::uint8_t reserved;
};
static_assert(sizeof(PG_Other_CtoL_BodyScaleRequest) == 20);

using PG_Other_LtoC_BodyScaleResult = PG_Success<924>;

struct ImplementActionRecord {
    std::int32_t implementId;
    std::int32_t actionId;
    std::int32_t value;
};

struct PG_Other_LtoC_ImplementAdd {
    GAME_PACKET_ID(980);
    ImplementActionRecord action;
};
static_assert(sizeof(PG_Other_LtoC_ImplementAdd) == 16);

struct PG_Other_LtoC_ImplementRemove {
    GAME_PACKET_ID(981);
    ImplementActionRecord action;
};
static_assert(sizeof(PG_Other_LtoC_ImplementRemove) == 16);

struct PG_Other_CtoL_TitleRequest {
    GAME_PACKET_ID(994);
    std::int32_t slot;    ///< 0 to 3
    std::int32_t titleId; ///< 0 empties the slot
};
static_assert(sizeof(PG_Other_CtoL_TitleRequest) == 12);

using PG_Other_LtoC_TitleUpdate = PG_Success<995>;

struct PG_Other_CtoL_TitleItemUse {
    GAME_PACKET_ID(996);
    std::int32_t zero;
    std::int32_t bagPosition; ///< Of the title item that is used.
};
static_assert(sizeof(PG_Other_CtoL_TitleItemUse) == 12);

using PG_Other_LtoC_TitleItemResult = PG_Value<997>;

struct PG_Other_LtoC_WardrobeFlags {
    GAME_PACKET_ID(4205);
    std::uint8_t flags[128];
};
static_assert(sizeof(PG_Other_LtoC_WardrobeFlags) == 132);

using PG_Other_CtoL_WeekInstanceRequest = PG_Notice<4208>;

/// Followed by `count` entries.
struct PG_Other_LtoC_WeekInstanceList {
    GAME_PACKET_ID(4209);
    std::int32_t value;
    std::int32_t count;
};
static_assert(sizeof(PG_Other_LtoC_WeekInstanceList) == 12);

/// A group of mirror instances that the weekly plan opens on a day.
struct WeekInstanceDay {
    std::int32_t day;            ///< 0 to 6
    std::int32_t weekInstanceId; ///< The instance group, a zone's MirrorInstanceType.
};
static_assert(sizeof(WeekInstanceDay) == 8);

using PG_Other_CtoL_WeekInstanceTeleport = PG_Value<4210>;
using PG_Other_LtoC_WeekInstanceTeleport = PG_Success<4211>;
using PG_Other_CtoL_WeekInstanceReset = PG_Notice<4214>;
using PG_Other_LtoC_WeekInstanceReset = PG_Success<4215>;

struct PG_Other_CtoL_PhantomRequest {
    GAME_PACKET_ID(4217);
    std::uint32_t phantomId;
    std::int32_t kind; ///< 0 rank up, 1 summon
};
static_assert(sizeof(PG_Other_CtoL_PhantomRequest) == 12);

using PG_Other_CtoL_PhantomLevelUp = PG_Value<4219>;
using PG_Other_LtoC_PhantomLevelUpResult = PG_Success<4220>;

struct PG_Other_CtoL_PhantomEquip {
    GAME_PACKET_ID(4221);
    std::int32_t phantoms[2];
};
static_assert(sizeof(PG_Other_CtoL_PhantomEquip) == 12);

using PG_Other_LtoC_PhantomEquipResult = PG_Success<4222>;

struct PG_Other_LtoC_PhantomSummoned {
    GAME_PACKET_ID(4223);
    std::int32_t phantoms[2];
};
static_assert(sizeof(PG_Other_LtoC_PhantomSummoned) == 12);

struct PG_Other_LtoC_PhantomRecord {
    GAME_PACKET_ID(4224);
    std::int32_t phantomId;
    PhantomRecord record;
};
static_assert(sizeof(PG_Other_LtoC_PhantomRecord) == 32);

using PG_Other_LtoC_PhantomRefresh = PG_Notice<4225>;
using PG_Other_LtoC_WeekInstanceOpen = PG_Notice<4226>;
using PG_Other_LtoC_CombineGroup = PG_Value<4228>;

/// What a combination makes of which materials.
struct CombineRecipe {
    std::int32_t resultId;
    std::int32_t resultCount;
    std::int32_t materialIds[5];
    std::int32_t materialCounts[5];
};
static_assert(sizeof(CombineRecipe) == 48);

struct PG_Other_LtoC_CombineRecipe {
    GAME_PACKET_ID(4230);
    std::int32_t group;
    CombineRecipe recipe;
};
static_assert(sizeof(PG_Other_LtoC_CombineRecipe) == 56);

// Server dialogs, the speak frame, window panels and the timekeeper.

/// Followed by the dialog's text, zero-terminated; at least 9 bytes.
struct PG_Other_LtoC_OpenDialog {
    GAME_PACKET_ID(853);
    std::int32_t kind;
};
/// The texts of 854 (an option), 858 (the speak text) and 875 (the speak list's title) follow the id alone.
inline constexpr std::int32_t kDialogOptionId = 854;
inline constexpr std::int32_t kSpeakTextId = 858;
inline constexpr std::int32_t kSpeakListTitleId = 875;
using PG_Other_LtoC_CloseDialog = PG_Notice<855>;
using PG_Other_LtoC_ShowDialog = PG_Notice<856>;

/// The player's choice; -1 cancels.
using PG_Other_CtoL_DialogSelect = PG_Value<857>;
static_assert(sizeof(PG_Other_CtoL_DialogSelect) == 8);

using PG_Other_LtoC_ShowUIPanel = PG_Value<874>;

struct PG_Other_CtoL_ServerInputAnswer {
    GAME_PACKET_ID(891);
    std::int32_t choice;
    char text[256];
    std::int32_t clean; ///< 1 when the text passes the special-word filter
};
static_assert(sizeof(PG_Other_CtoL_ServerInputAnswer) == 268);

struct PG_Other_LtoC_TimeKeeper {
    GAME_PACKET_ID(902);
    std::int32_t a;
    std::int32_t b;
    std::int32_t c;
    std::int32_t kind; ///< 0 close, 1 start, 2 pause
};
static_assert(sizeof(PG_Other_LtoC_TimeKeeper) == 20);

// Server values, key strings and the service traffic.

using PG_Other_CtoL_NpcPositionRequest = PG_Notice<872>;
using PG_Other_CtoL_ManageKey = PG_Notice<880>;

struct PG_Other_CtoL_ApplySettings {
    GAME_PACKET_ID(866);
    std::uint8_t settings[116]; ///< the appearance window's choices, as it keeps them
    char password[64];          ///< the second password, as the player typed it
};
static_assert(sizeof(PG_Other_CtoL_ApplySettings) == 184 && offsetof(PG_Other_CtoL_ApplySettings, password) == 120);

struct PG_Other_CtoL_ManagePassword {
    GAME_PACKET_ID(881);
    char text[64];
};
static_assert(sizeof(PG_Other_CtoL_ManagePassword) == 68);

struct PG_Other_CtoL_GmReport {
    GAME_PACKET_ID(894);
    char first[128];
    char second[512];
    char third[128];
};
static_assert(sizeof(PG_Other_CtoL_GmReport) == 772);

struct PG_Other_CtoL_DisableLogin {
    GAME_PACKET_ID(909);
    char text[36]; ///< at most 33 characters, zero-filled
};
static_assert(sizeof(PG_Other_CtoL_DisableLogin) == 40);

using PG_Other_CtoL_InstanceReset = PG_Value<916>;

struct PG_Other_CtoL_ReportSpam {
    GAME_PACKET_ID(925);
    char name[64];
    char text[256];
};
static_assert(sizeof(PG_Other_CtoL_ReportSpam) == 324);

/// The object that the player stands on, and where it is from the player.
struct PG_Other_CtoL_PositionCheck {
    GAME_PACKET_ID(986);
    std::int32_t objectId; ///< 0 for none
    float dx;
    float dy;
    float dz;
    std::uint8_t reserved[4];
};
static_assert(sizeof(PG_Other_CtoL_PositionCheck) == 24);

struct PG_Other_CtoL_SetInstanceLevel {
    GAME_PACKET_ID(989);
    std::int32_t key;
    double value;
};
static_assert(sizeof(PG_Other_CtoL_SetInstanceLevel) == 16 && offsetof(PG_Other_CtoL_SetInstanceLevel, value) == 8);

struct PG_Other_CtoL_GetServerKeyValue {
    GAME_PACKET_ID(4200);
    std::int32_t key;
    std::int32_t serial;
};
static_assert(sizeof(PG_Other_CtoL_GetServerKeyValue) == 12);

struct PG_Other_CtoL_KeyStringRequest {
    GAME_PACKET_ID(4231);
    std::int32_t value;
    char key[64];
};
static_assert(sizeof(PG_Other_CtoL_KeyStringRequest) == 72);
