#pragma once

// The records of the spell module: casts and their results, buffs, cooldowns, skill points and pets. LtoC records
// come from the local server, CtoL records go to it.

#include "game/packets/PacketShapes.h"

#include <cstddef>
#include <cstdint>

/// What a spell did to one target.
enum class MagicResultKind : std::int32_t {
    Miss = 0,
    Normal = 1,
    Critical = 2,
    NoEffect = 3,
    Absorb = 4,
    ShownOnly = 5,
    Skipped = 6,
    ShownOnly2 = 7,
    Parry = 8,
    ShieldBlock = 9,
    ResistOrDodge = 10,
};

struct PG_Magic_CtoL_BeginSpell {
    GAME_PACKET_ID(600);
    std::int32_t casterGItemID;
    std::int32_t magicId;
    std::int32_t targetGItemID;
    std::int32_t skillIndex; ///< where the spell stands in the player's skill list
};
static_assert(sizeof(PG_Magic_CtoL_BeginSpell) == 20);

struct PG_Magic_LtoC_BeginSpell {
    GAME_PACKET_ID(602);
    std::int32_t casterGItemID;
    std::int32_t targetGItemID;
    std::int32_t magicId;
    float x;
    float y;
    float z;
    std::int32_t serial;
    std::int32_t castTimeMs;
};
static_assert(sizeof(PG_Magic_LtoC_BeginSpell) == 36);

using PG_Magic_LtoC_EndSpell = PG_Value<603>; ///< the serial

struct PG_Magic_LtoC_BeginSpellResult {
    GAME_PACKET_ID(604);
    std::int32_t unused[3];
    std::uint8_t result; ///< 1 accepted
    std::uint8_t reserved[3];
    std::int32_t unused2;
};
static_assert(sizeof(PG_Magic_LtoC_BeginSpellResult) == 24 && offsetof(PG_Magic_LtoC_BeginSpellResult, result) == 16);

/// The fixed part of 605; `count` MagicAttackRecord follow it.
struct PG_Magic_LtoC_MagicAttack {
    GAME_PACKET_ID(605);
    std::int32_t magicBaseId;
    std::int32_t resourceKind; ///< 0 HP, 1 MP, 2 fury, 3 concentration, 4 vigor
    std::int32_t serial;
    std::int32_t count;
};
static_assert(sizeof(PG_Magic_LtoC_MagicAttack) == 20);

struct MagicAttackRecord {
    std::int32_t targetGItemID;
    std::int32_t kind; ///< MagicResultKind
    float value;       ///< below 0 damage, above 0 a heal
    float valueBeforeAbsorb;
};
static_assert(sizeof(MagicAttackRecord) == 16);

/// The fixed part of 606; `count` MagicAssistRecord follow it.
struct PG_Magic_LtoC_MagicAssist {
    GAME_PACKET_ID(606);
    std::int32_t magicBaseId;
    std::int32_t serial;
    std::int32_t count;
};
static_assert(sizeof(PG_Magic_LtoC_MagicAssist) == 16);

struct MagicAssistRecord {
    std::int32_t targetGItemID;
    std::int32_t buffTime; ///< seconds, 0 for no buff
    std::int32_t buffPower;
    std::int32_t kind; ///< MagicResultKind
};
static_assert(sizeof(MagicAssistRecord) == 16);

struct PG_Magic_LtoC_SetBuffTime {
    GAME_PACKET_ID(607);
    std::int32_t magicId;
    std::int32_t seconds;
    std::int32_t ownerGItemID;
};
static_assert(sizeof(PG_Magic_LtoC_SetBuffTime) == 16);

struct PG_Magic_LtoC_SpellInterrupted {
    GAME_PACKET_ID(608);
    std::int32_t casterGItemID;
    std::int32_t serial;
};
static_assert(sizeof(PG_Magic_LtoC_SpellInterrupted) == 12);

struct PG_Magic_CtoL_SetTP {
    GAME_PACKET_ID(609);
    std::int32_t magicId;
    std::int32_t skillIndex;
};
static_assert(sizeof(PG_Magic_CtoL_SetTP) == 12);

struct PG_Magic_LtoC_SkillListChanged {
    GAME_PACKET_ID(610);
    std::int32_t unused[3];
};
static_assert(sizeof(PG_Magic_LtoC_SkillListChanged) == 16);

struct PG_Magic_CtoL_BeginSpellAtPos {
    GAME_PACKET_ID(611);
    std::int32_t casterGItemID;
    std::int32_t magicId;
    std::int32_t skillIndex;
    float x;
    float y;
    float z;
};
static_assert(sizeof(PG_Magic_CtoL_BeginSpellAtPos) == 28);

/// A buff put on a unit (612), or refreshed (632).
template <std::int32_t Id>
struct PG_Magic_BuffOnUnit {
    GAME_PACKET_ID(Id);
    std::int32_t targetGItemID;
    std::int32_t ownerGItemID;
    std::int32_t magicId;
    std::int32_t seconds;
    std::int32_t power;
};
using PG_Magic_LtoC_AddBuff = PG_Magic_BuffOnUnit<612>;
using PG_Magic_LtoC_UpdateBuff = PG_Magic_BuffOnUnit<632>;
static_assert(sizeof(PG_Magic_LtoC_AddBuff) == 24);

struct PG_Magic_LtoC_RemoveBuff {
    GAME_PACKET_ID(613);
    std::int32_t targetGItemID;
    std::int32_t magicId; ///< -1 for every buff
    std::int32_t ownerGItemID;
};
static_assert(sizeof(PG_Magic_LtoC_RemoveBuff) == 16);

using PG_Magic_LtoC_ResetCooldown = PG_Value<614>; ///< the reset kind, 0..5

using PG_Magic_CtoL_CancelBuff = PG_Value<615>; ///< the buff's magic id

/// The fixed part of 616; `count` target GItemIDs follow it.
struct PG_Magic_LtoC_SpellTargets {
    GAME_PACKET_ID(616);
    std::int32_t serial;
    std::int32_t count;
};
static_assert(sizeof(PG_Magic_LtoC_SpellTargets) == 12);

struct PG_Magic_LtoC_InstantSpell {
    GAME_PACKET_ID(617);
    std::int32_t casterGItemID;
    std::int32_t targetGItemID;
    std::int32_t magicId;
    std::int32_t serial;
    float x;
    float y;
    float z;
};
static_assert(sizeof(PG_Magic_LtoC_InstantSpell) == 32);

using PG_Magic_LtoC_CountSpellHit = PG_Value<618>; ///< the serial

struct PG_Magic_LtoC_MagicShieldInfo {
    GAME_PACKET_ID(619);
    std::int32_t unused[2];
    std::int32_t attackerGItemID;
    std::int32_t targetGItemID;
    std::int32_t absorbed;
};
static_assert(sizeof(PG_Magic_LtoC_MagicShieldInfo) == 24);

struct PG_Magic_LtoC_SetCooldown {
    GAME_PACKET_ID(620);
    std::int32_t magicId;
    std::int32_t cooldown;       ///< seconds
    std::int32_t globalCooldown; ///< seconds
};
static_assert(sizeof(PG_Magic_LtoC_SetCooldown) == 16);

struct PG_Magic_LtoC_PetCreated {
    GAME_PACKET_ID(621);
    std::int32_t petGItemID;
    std::int32_t unused;
    std::int32_t petValue; ///< handed to the game main object as it is
    std::int32_t petObjectId;
    std::int32_t slot; ///< 0 or 1
};
static_assert(sizeof(PG_Magic_LtoC_PetCreated) == 24);

struct PG_Magic_CtoL_PetCommand {
    GAME_PACKET_ID(622);
    std::int32_t command;
    std::int32_t targetGItemID;
    std::int32_t magicId;
    std::int32_t petGItemID;
};
static_assert(sizeof(PG_Magic_CtoL_PetCommand) == 20);

struct PG_Magic_CtoL_SetPetSkillAuto {
    GAME_PACKET_ID(623);
    std::int32_t petGItemID;
    std::int32_t magicId;
    std::uint8_t on;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Magic_CtoL_SetPetSkillAuto) == 16 && offsetof(PG_Magic_CtoL_SetPetSkillAuto, on) == 12);

#pragma pack(push, 1)
struct PG_Magic_LtoC_PetSkillEnabled {
    GAME_PACKET_ID(624);
    std::int32_t unused;
    std::int32_t slot;
    std::int32_t magicId;
    std::uint8_t on;
};
#pragma pack(pop)
static_assert(sizeof(PG_Magic_LtoC_PetSkillEnabled) == 17);

struct PG_Magic_LtoC_PetDeleted {
    GAME_PACKET_ID(625);
    std::int32_t petGItemID;
    std::int32_t slot;
};
static_assert(sizeof(PG_Magic_LtoC_PetDeleted) == 12);

struct PG_Magic_LtoC_ResurrectRequest {
    GAME_PACKET_ID(626);
    std::int32_t unused;
    std::int32_t GItemID; ///< the unit that offers it
};
static_assert(sizeof(PG_Magic_LtoC_ResurrectRequest) == 12);

using PG_Magic_CtoL_CancelSpell = PG_Notice<627>;

using PG_Magic_LtoC_ReleaseSpellUse = PG_Value<628>; ///< the serial

struct PG_Magic_CtoL_ImplementAction {
    GAME_PACKET_ID(630);
    std::int32_t targetGItemID;
    float x;
    float y;
    float z;
    std::int32_t firstValue; ///< the action entry's own
    std::int32_t magicId;
};
static_assert(sizeof(PG_Magic_CtoL_ImplementAction) == 28);

#pragma pack(push, 1)
struct PG_Magic_LtoC_IgnoredNotice {
    GAME_PACKET_ID(631);
    std::uint8_t unused;
};
#pragma pack(pop)
static_assert(sizeof(PG_Magic_LtoC_IgnoredNotice) == 5);

/// The fixed part of 633; `count` PartyBuffRecord follow it.
struct PG_Magic_LtoC_PartyMemberBuffs {
    GAME_PACKET_ID(633);
    std::int32_t memberDBID;
    std::int32_t count;
};
static_assert(sizeof(PG_Magic_LtoC_PartyMemberBuffs) == 12);

struct PartyBuffRecord {
    std::int32_t magicId;
    std::int32_t seconds;
    float power;
};
static_assert(sizeof(PartyBuffRecord) == 12);

using PG_Magic_LtoC_PlaySpecialAction = PG_Object<634>;
