#pragma once

// The records of the movement module: objects entering and leaving view, their moves, actions, looks, mounts and
// implements, and the client's reports of its own movement. LtoC records come from the local server, CtoL records go
// to it. Sizes and offsets are the wire's.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstddef>
#include <cstdint>

/// Mode bits of a spawned object, also carried by the role value module's sprite mode packet.
namespace SpawnMode {
constexpr std::uint32_t kVisible = 1u << 0;
constexpr std::uint32_t kTargetable = 1u << 1;
constexpr std::uint32_t kFlagA02B04 = 1u << 2;
constexpr std::uint32_t kGravity = 1u << 3;
constexpr std::uint32_t kHorizontal = 1u << 5;
constexpr std::uint32_t kInstantTurn = 1u << 8;
constexpr std::uint32_t kDisplayFlag10 = 1u << 13;
constexpr std::uint32_t kDisplayFlag40 = 1u << 14;
constexpr std::uint32_t kStayInPlace = 1u << 15;
constexpr std::uint32_t kClientFlag16 = 1u << 16;
constexpr std::uint32_t kClientFlag17 = 1u << 17; ///< also the sprite's flag B20
constexpr std::uint32_t kModeFlag20 = 1u << 20;
constexpr std::uint32_t kNameTitleHidden = 1u << 24;
constexpr std::uint32_t kPlayerFlag = 1u << 26;
constexpr std::uint32_t kFlagA04 = 1u << 27;
constexpr std::uint32_t kMarkFlag04 = 1u << 30;
} // namespace SpawnMode

/// Action bits of packets 25 and 31 and of the spawn record.
namespace ActionBits {
constexpr std::uint32_t kWeaponsDrawn = 1u << 0;
constexpr std::uint32_t kWalking = 1u << 1;
constexpr std::uint32_t kAttacking = 1u << 2;
constexpr std::uint32_t kSitting = 1u << 5;
constexpr std::uint32_t kFloating = 1u << 9;
} // namespace ActionBits

/// State bits of packet 33 and of the spawn record.
namespace StateBits {
constexpr int kTouchStateShift = 16;
constexpr std::uint32_t kTouchStateMask = 0x1Fu << kTouchStateShift;
constexpr std::uint32_t kDead = 1u << 22;
constexpr std::uint32_t kWalking = 1u << 23;
constexpr std::uint32_t kCombat = 1u << 24;
constexpr std::uint32_t kPlaysAction6 = 1u << 25;
constexpr std::uint32_t kNotSelectable = 1u << 26;
constexpr std::uint32_t kStateFlag20 = 1u << 27;
constexpr std::uint32_t kAttacking = 1u << 29;
constexpr std::uint32_t kWeaponsDrawn = 1u << 30;
} // namespace StateBits

/// What an object is and how it shows itself when it enters view. Offsets within this record; it begins at byte 12
/// of packet 20.
struct SpawnRecord {
    std::int32_t objectId;
    char name[32]; ///< empty for objects that show their database name
    std::uint32_t modeBits;
    std::int32_t maxHP;
    std::int32_t maxMP;
    std::int32_t maxSP;    ///< of the main class
    std::int32_t maxSPSub; ///< of the sub class
    std::int32_t hp;
    std::int32_t mp;
    std::int32_t sp;
    std::int32_t spSub;
    float moveSpeed;
    std::int32_t level;
    std::int32_t questId; ///< of a touchable tomb or quest object
    std::int16_t touchRange;
    std::int16_t touchPlotRange;
    std::uint32_t stateBits;
    std::int32_t mainClass;
    std::int32_t subClass;
    std::int32_t race; ///< 0 human, 1 elf
    std::int32_t subLevel;
    std::int32_t titleId; ///< 0 none, -1 custom text
    std::int32_t guildId;
    std::int32_t touchAction; ///< 0 keeps the sprite's
    std::int32_t touchActionArg;
    float up[3]; ///< the model's up vector; all near zero for the default
    std::int32_t idleAction;
    std::uint32_t actionBits;
    std::uint8_t relationBits; ///< bits 0 to 2 are shown
    std::uint8_t reserved1[3];
    std::uint8_t titleShown;
    std::uint8_t reserved2[11];
    std::int32_t sex; ///< 0 male, 1 female
    std::int32_t goodEvil;
    std::int32_t carriedFlagId; ///< 0 none
    std::int32_t displayValue;
    std::uint8_t reserved3;
    std::uint8_t masterLinkBits; ///< bit 0: the master link is a summon link
    std::uint8_t reserved4[2];
};
static_assert(sizeof(SpawnRecord) == 180);
static_assert(offsetof(SpawnRecord, modeBits) == 48 - 12);
static_assert(offsetof(SpawnRecord, touchRange) == 96 - 12);
static_assert(offsetof(SpawnRecord, up) == 136 - 12);
static_assert(offsetof(SpawnRecord, relationBits) == 156 - 12);
static_assert(offsetof(SpawnRecord, titleShown) == 160 - 12);
static_assert(offsetof(SpawnRecord, sex) == 172 - 12);
static_assert(offsetof(SpawnRecord, masterLinkBits) == 189 - 12);

/// A position with a direction in degrees.
struct PositionBlock {
    float x;
    float y;
    float z;
    float direction;
};
static_assert(sizeof(PositionBlock) == 16);

struct PG_Move_LtoC_AddToPartition {
    GAME_PACKET_ID(20);
    std::int32_t GItemID;
    std::int32_t WorldGUID;
    SpawnRecord spawn;
    PositionBlock position;
    std::int32_t DBID;
    std::int32_t ownerGItemID;
    std::int32_t campId;
    std::int32_t realmId;
};
static_assert(sizeof(PG_Move_LtoC_AddToPartition) == 224);
static_assert(offsetof(PG_Move_LtoC_AddToPartition, spawn) == 12);
static_assert(offsetof(PG_Move_LtoC_AddToPartition, position) == 192);
static_assert(offsetof(PG_Move_LtoC_AddToPartition, realmId) == 220);

struct PG_Move_LtoC_DelFromPartition {
    GAME_PACKET_ID(21);
    std::int32_t unused;
    std::int32_t WorldGUID;
};
static_assert(sizeof(PG_Move_LtoC_DelFromPartition) == 12);

struct PG_Move_LtoC_SetPos {
    GAME_PACKET_ID(22);
    std::int32_t GItemID;
    PositionBlock position;
};
static_assert(sizeof(PG_Move_LtoC_SetPos) == 24);

/// Move types of packets 23 and 76.
enum class MoveType : std::int32_t { Move = 0, Turn = 1, SetPosition = 2, MoveOnCarrier = 3 };

struct PG_Move_LtoC_ObjectMove {
    GAME_PACKET_ID(23);
    std::int32_t GItemID;
    PositionBlock position;
    float vx; ///< for a move, the object's current position on the server; for a placing, where it goes
    float vy;
    float vz;
    std::int32_t moveType;
};
static_assert(sizeof(PG_Move_LtoC_ObjectMove) == 40);

/// Packet 23 in 24 bytes: the direction, two velocity components and the move type packed in one word.
struct PG_Move_LtoC_ObjectMovePacked {
    GAME_PACKET_ID(76);
    std::int32_t GItemID;
    float x;
    float y;
    float z;
    /// bits 0-9 the direction in degrees, 10-18 vx, 19-27 vz, 28-31 the move type, each signed
    std::uint32_t packed;
};
static_assert(sizeof(PG_Move_LtoC_ObjectMovePacked) == 24);

struct PG_Move_CtoL_MoveReport {
    GAME_PACKET_ID(24);
    std::int32_t GItemID;
    float x;
    float y;
    float z;
    float direction;        ///< degrees
    std::int32_t moveFlags; ///< the object that the player stands on, or 0
    float vx;
    float vy;
    float vz;
    std::int32_t moveKind; ///< 6 for an ordinary step
};
static_assert(sizeof(PG_Move_CtoL_MoveReport) == 44);
static_assert(offsetof(PG_Move_CtoL_MoveReport, moveFlags) == 24);
static_assert(offsetof(PG_Move_CtoL_MoveReport, moveKind) == 40);

struct PG_Move_LtoC_DoAction {
    GAME_PACKET_ID(25);
    std::int32_t GItemID;
    std::uint32_t actionBits;
    std::uint32_t actionIds; ///< bits 0-7 the action on channel 1, bits 16-23 the action on channel 3
};
static_assert(sizeof(PG_Move_LtoC_DoAction) == 16);

using PG_Move_LtoC_MoveSpeed = PG_ObjectValue<26, float>; ///< the move speed

using PG_Move_LtoC_SetScaleFactor = PG_ObjectValue<27, float>; ///< the scale factor

/// How a character is dressed, as other clients see it. Offsets within this record; it begins at byte 8 of packet 28.
struct EquipmentLook {
    std::int32_t helmet;
    std::int32_t hand;
    std::int32_t foot;
    std::int32_t torso;
    std::int32_t leg;
    std::int32_t back;
    std::int32_t belt;
    std::int32_t shoulder;
    std::int32_t mainHand;
    std::int32_t offHand;
    std::int32_t ranged;
    std::int32_t reserved1;
    std::int32_t guildFlag;
    /// In the order helmet, hand, foot, torso, leg, back, belt, shoulder.
    std::int32_t mainColors[8];
    std::int32_t reserved2[5];
    std::int32_t secondColors[8];
    std::int32_t reserved3[13];
    std::int32_t mainHandValue;
    std::int32_t offHandValue;
    std::int32_t rangedValue;
    std::int32_t reserved4[2];
};
static_assert(sizeof(EquipmentLook) == 208);
static_assert(offsetof(EquipmentLook, guildFlag) == 48);
static_assert(offsetof(EquipmentLook, mainColors) == 52);
static_assert(offsetof(EquipmentLook, secondColors) == 104);
static_assert(offsetof(EquipmentLook, mainHandValue) == 188);

/// Parts of packet 28 that are shown.
namespace LookParts {
constexpr std::uint32_t kHelmet = 0x1;
constexpr std::uint32_t kHand = 0x2;
constexpr std::uint32_t kFoot = 0x4;
constexpr std::uint32_t kTorso = 0x8;
constexpr std::uint32_t kLeg = 0x10;
constexpr std::uint32_t kBack = 0x20;
constexpr std::uint32_t kBelt = 0x40;
constexpr std::uint32_t kShoulder = 0x80;
constexpr std::uint32_t kGuildFlag = 0x200000;
} // namespace LookParts

struct PG_Move_LtoC_EQInfo {
    GAME_PACKET_ID(28);
    std::int32_t GItemID;
    EquipmentLook look;
    std::uint32_t partBits;
};
static_assert(sizeof(PG_Move_LtoC_EQInfo) == 220);

struct PG_Move_LtoC_Unused29 {
    GAME_PACKET_ID(29);
    std::int32_t values[3];
};
static_assert(sizeof(PG_Move_LtoC_Unused29) == 16);

struct PG_Move_LtoC_LookFace {
    GAME_PACKET_ID(30);
    std::int32_t GItemID;
    std::uint8_t look[32]; ///< the face and hair record that the sprite applies
};
static_assert(sizeof(PG_Move_LtoC_LookFace) == 40);

struct PG_Move_CtoL_DoAction {
    GAME_PACKET_ID(31);
    std::int32_t GItemID;
    std::uint32_t actionBits;
    std::uint32_t actionIds;
};
static_assert(sizeof(PG_Move_CtoL_DoAction) == 16);

using PG_Move_LtoC_Unused32 = PG_Value<32>;

using PG_Move_LtoC_SetStateFlags = PG_ObjectValue<33, std::uint32_t>; ///< the StateBits

struct PG_Move_CtoL_JumpReport {
    GAME_PACKET_ID(34);
    std::int32_t value;
    float values[7];
};
static_assert(sizeof(PG_Move_CtoL_JumpReport) == 36);

struct PG_Move_LtoC_JumpTo {
    GAME_PACKET_ID(35);
    std::int32_t GItemID;
    PositionBlock position;
    float vx;
    float vy;
    float vz;
};
static_assert(sizeof(PG_Move_LtoC_JumpTo) == 36);

using PG_Move_LtoC_SetRelationFlags = PG_ObjectBits<38>;

struct PG_Move_LtoC_SetRaidMemberPos {
    GAME_PACKET_ID(39);
    std::int32_t DBID;
    std::int32_t id;
    float x;
    float y;
    float z;
};
static_assert(sizeof(PG_Move_LtoC_SetRaidMemberPos) == 24);

using PG_Move_LtoC_PlayAction = PG_ObjectValue<40>; ///< the action id

/// Kinds of packet 41.
enum class SpecialMoveKind : std::int32_t { DashToObject = 0, KnockBack = 1, DieInPlace = 3 };

struct PG_Move_LtoC_SpecialMove {
    GAME_PACKET_ID(41);
    std::int32_t kind;
    std::int32_t GItemID;
    std::int32_t otherGItemID;
    PositionBlock position;
    std::int32_t reserved;
};
static_assert(sizeof(PG_Move_LtoC_SpecialMove) == 36);

using PG_Move_CtoL_Ping = PG_Value<42>;

using PG_Move_LtoC_ZoneNotify = PG_Value<43>;

using PG_Move_LtoC_SetClientPosMark = PG_Point<44>;

using PG_Move_CtoL_LoadingDone = PG_Notice<45>;

using PG_Move_LtoC_SetTouchAction = PG_ObjectValue<46>; ///< the touch action

using PG_Move_LtoC_TransferEffect = PG_ObjectValue<47>; ///< 0 shows the effect

using PG_Move_LtoC_SetDir = PG_ObjectValue<48, float>; ///< the direction in degrees

using PG_Move_LtoC_SetSpriteValue = PG_ObjectValue<49>; ///< the display value

using PG_Move_LtoC_SetGuild = PG_ObjectValue<50>; ///< the guild id

/// Packet 51 is read by hand: its custom title runs to the end of the packet.
struct PG_Move_LtoC_SetTitle {
    GAME_PACKET_ID(51);
    std::int32_t GItemID;
    std::int32_t titleId; ///< 0 none, -1 custom
    std::uint8_t shown;
    char customTitle[32]; ///< zero-terminated; at most 31 characters are kept
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Move_LtoC_SetTitle) == 48);
static_assert(offsetof(PG_Move_LtoC_SetTitle, customTitle) == 13);

struct PG_Move_LtoC_CombatTextNotify {
    GAME_PACKET_ID(52);
    std::int32_t value;
    std::int32_t unused;
};
static_assert(sizeof(PG_Move_LtoC_CombatTextNotify) == 12);

struct PG_Move_LtoC_GuildHouseValue {
    GAME_PACKET_ID(53);
    std::int32_t value;
    std::int32_t unused1;
    std::int32_t key;
    std::int32_t unused2;
    std::int32_t reserved;
};
static_assert(sizeof(PG_Move_LtoC_GuildHouseValue) == 24);

struct PG_Move_LtoC_SetSpriteValue2 {
    GAME_PACKET_ID(54);
    std::int32_t GItemID;
    std::int32_t appearance[4];
};
static_assert(sizeof(PG_Move_LtoC_SetSpriteValue2) == 24);

struct PG_Move_LtoC_GuildHouseNotify {
    GAME_PACKET_ID(55);
    std::int32_t value;
    std::int32_t key;
};
static_assert(sizeof(PG_Move_LtoC_GuildHouseNotify) == 12);

struct PG_Move_LtoC_SetJumpFactors {
    GAME_PACKET_ID(56);
    std::int32_t GItemID;
    float gravityFactor;
    float jumpFactor;
};
static_assert(sizeof(PG_Move_LtoC_SetJumpFactors) == 16);

using PG_Move_LtoC_ZoneValue = PG_Value<57>;

struct PG_Move_LtoC_PingRequest {
    GAME_PACKET_ID(58);
    std::int32_t a;
    std::int32_t b;
};
static_assert(sizeof(PG_Move_LtoC_PingRequest) == 12);

struct PG_Move_CtoL_PingAnswer {
    GAME_PACKET_ID(59);
    std::int32_t a;
    std::int32_t b;
    std::uint32_t milliseconds;
};
static_assert(sizeof(PG_Move_CtoL_PingAnswer) == 16);

struct PG_Move_LtoC_DeadZoneWarning {
    GAME_PACKET_ID(60);
    std::int32_t kind; ///< 0 stop, 1 start
    std::int32_t value;
};
static_assert(sizeof(PG_Move_LtoC_DeadZoneWarning) == 12);

/// Kinds of packet 61.
enum class AttachKind : std::int32_t { Link = 0, AttachPoint = 1, Ride = 2, Implement = 3, AttachPointFlagged = 4 };

struct PG_Move_LtoC_AttachObj {
    GAME_PACKET_ID(61);
    std::int32_t GItemID;
    std::int32_t otherGItemID;
    std::int32_t kind;
    char pointName[32];
    char secondName[32];
    std::int32_t value;
};
static_assert(sizeof(PG_Move_LtoC_AttachObj) == 84);

using PG_Move_LtoC_ResetSprite = PG_Object<62>;

/// A party member out of view. Offsets from the start of packet 63.
struct PG_Move_LtoC_AddPartyMemberSprite {
    GAME_PACKET_ID(63);
    std::int32_t GItemID;
    std::int32_t DBID;
    std::int32_t realmId;
    char name[32];
    float x;
    float y;
    float z;
    float hp;
    float mp;
    float sp;
    float spSub;
    std::int32_t maxHP;
    std::int32_t maxMP;
    std::int32_t reserved[2];
    std::int32_t race;
    std::int32_t mainClass;
    std::int32_t subClass;
};
static_assert(sizeof(PG_Move_LtoC_AddPartyMemberSprite) == 104);
static_assert(offsetof(PG_Move_LtoC_AddPartyMemberSprite, x) == 48);
static_assert(offsetof(PG_Move_LtoC_AddPartyMemberSprite, maxHP) == 76);
static_assert(offsetof(PG_Move_LtoC_AddPartyMemberSprite, race) == 92);

using PG_Move_LtoC_DelPartyMemberSprite = PG_Object<64>;

struct PG_Move_LtoC_PartyMemberPos {
    GAME_PACKET_ID(65);
    std::int32_t GItemID;
    float x;
    float y;
    float z;
};
static_assert(sizeof(PG_Move_LtoC_PartyMemberPos) == 20);

struct PG_Move_LtoC_PartyMemberValues {
    GAME_PACKET_ID(66);
    std::int32_t GItemID;
    float hp;
    float mp;
    float sp;
    float spSub;
    float maxHP;
    float maxMP;
};
static_assert(sizeof(PG_Move_LtoC_PartyMemberValues) == 32);

struct PG_Move_CtoL_ClickPosition {
    GAME_PACKET_ID(67);
    float x;
    float y;
    float z;
    std::uint8_t flag;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Move_CtoL_ClickPosition) == 20);

struct PG_Move_LtoC_GameControlNotify {
    GAME_PACKET_ID(68);
    std::uint8_t value;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Move_LtoC_GameControlNotify) == 8);

/// Modes of packet 69.
enum class AttachRequestMode : std::int32_t { Attach = 0, Detach = 1 };

struct PG_Move_CtoL_AttachObjRequest {
    GAME_PACKET_ID(69);
    std::int32_t GItemID;
    std::int32_t otherGItemID;
    std::int32_t mode;
    char pointName[32];
    char secondPointName[32];
    std::int32_t value;
};
static_assert(sizeof(PG_Move_CtoL_AttachObjRequest) == 84);

struct PG_Move_LtoC_Unused70 {
    GAME_PACKET_ID(70);
    std::int32_t kind; ///< 0 or 1
    std::uint8_t flag;
    std::uint8_t reserved[3];
    std::int32_t value;
};
static_assert(sizeof(PG_Move_LtoC_Unused70) == 16);

struct PG_Move_LtoC_GuildHouseFrameNotify {
    GAME_PACKET_ID(71);
    std::int32_t key;
    ItemFieldStruct item;
};
static_assert(sizeof(PG_Move_LtoC_GuildHouseFrameNotify) == 76);

using PG_Move_LtoC_WedgeDialog = PG_Value<72>;

/// The cooldowns of one implement's actions, in tenths of a second.
struct ImplementCooldownRecord {
    /// Indexes 0 to 595: the last cooldown index of class 3 names 595, so the counters take the first four of the
    /// reserved bytes that follow 595 of them, and the record keeps its size.
    static constexpr int kCounters = 596;
    static constexpr int kSharedIndex = 0;
    /// Where each cooldown class begins; a spell's counter is its class's base plus its cooldown index.
    static constexpr int kClassBase[4] = {0, 1, 501, 516};

    std::int32_t counters[kCounters];
    std::uint8_t reserved[1196];
};
static_assert(sizeof(ImplementCooldownRecord) == 3580);

struct PG_Move_LtoC_ImplementCooldown {
    GAME_PACKET_ID(73);
    std::int32_t GItemID;
    ImplementCooldownRecord cooldowns;
};
static_assert(sizeof(PG_Move_LtoC_ImplementCooldown) == 3588);

/// One icon of packet 74; 20 bytes.
struct GuildWarMapIconRecord {
    std::int32_t id;
    float x;
    std::int32_t unused;
    float z;
    std::uint8_t flag;
    std::uint8_t reserved[3];
};
static_assert(sizeof(GuildWarMapIconRecord) == 20);

/// Followed by `count` GuildWarMapIconRecord.
using PG_Move_LtoC_GuildWarMapIcons = PG_ListHead<74>;

using PG_Move_CtoL_ClientPosReport = PG_Point<75>;

/// One corrected position of packet 78; 20 bytes, all whole numbers.
struct FixPositionRecord {
    std::int32_t GItemID;
    std::int32_t x;
    std::int32_t y;
    std::int32_t z;
    std::int32_t direction; ///< degrees
};
static_assert(sizeof(FixPositionRecord) == 20);

/// Followed by `count` FixPositionRecord.
using PG_Move_LtoC_FixPositions = PG_ListHead<78>;
