#pragma once

// The records of the melee combat module: swings and their outcome, deaths and resurrections, the health and power
// of units and party members, targets, attack modes and the PK type. LtoC records come from the local server, CtoL
// records go to it.

#include "game/packets/PacketShapes.h"

#include <cstdint>

/// The server's verdict on one swing.
enum class AttackHitType : std::int32_t {
    Miss = 0,
    Dodge = 1,
    Half = 2,
    Normal = 3,
    Double = 4,
    Triple = 5,
    HitBack = 6,
    Immune = 7,
    Absorb = 8,
    ShieldBlock = 9,
};

/// The hand type of a swing with the second hand.
constexpr std::int32_t kSecondHandAttack = 2;

using PG_Attack_CtoL_StartAttack = PG_Object<420>; ///< the target

struct PG_Attack_LtoC_AttackResult {
    GAME_PACKET_ID(421);
    std::int32_t attackerGItemID;
    std::int32_t targetGItemID;
    std::int32_t damage;
    std::int32_t damageBeforeAbsorb;
    std::int32_t hitType;  ///< AttackHitType
    std::int32_t handType; ///< kSecondHandAttack for the second hand
};
static_assert(sizeof(PG_Attack_LtoC_AttackResult) == 28);

/// Bits of PG_Attack_LtoC_Dead::flags.
constexpr std::int32_t kDeadSelfReviveAllowed = 1 << 1;

struct PG_Attack_LtoC_Dead {
    GAME_PACKET_ID(422);
    std::int32_t deadGItemID;
    std::int32_t killerGItemID;
    std::int32_t unused1;
    float x;
    float y;
    float z;
    std::int32_t unused2;
    std::int32_t killerOwnerGItemID; ///< the player behind a pet
    std::int32_t resurrectTime;
    std::int32_t flags;
};
static_assert(sizeof(PG_Attack_LtoC_Dead) == 44);

using PG_Attack_LtoC_Resurrection = PG_Object<423>;

/// Kinds of packet 424.
enum class ResurrectKind : std::int32_t { AtRespawnPoint = 0, InPlace = 1 };

using PG_Attack_CtoL_Resurrect = PG_Value<424>; ///< the ResurrectKind

using PG_Attack_LtoC_SetHPMPSP = PG_UnitVitals<425>;

using PG_Attack_LtoC_SetMaxHPMPSP = PG_UnitVitals<426>; ///< the maxima

using PG_Attack_CtoL_EndAttack = PG_Notice<427>;

struct PG_Attack_LtoC_AttackNotify {
    GAME_PACKET_ID(428);
    std::int32_t unused;
    std::int32_t kind; ///< 0 started, 1 target not attackable, 2 no target
};
static_assert(sizeof(PG_Attack_LtoC_AttackNotify) == 12);

using PG_Attack_LtoC_PartyMemberHPMPSP = PG_UnitVitals<429>; ///< of a raid member, by DBID

using PG_Attack_LtoC_PartyMemberMaxHPMPSP = PG_UnitVitals<430>; ///< the maxima, by DBID

/// The unit and its new target (0 or an id without a sprite: no target).
using PG_Attack_LtoC_SetTarget = PG_ObjectValue<431>;

using PG_Attack_LtoC_AttackMode = PG_ObjectBits<432>; ///< 1 auto-attack on, 0 off

using PG_Attack_LtoC_SetPKType = PG_Value<433>; ///< -1, 0, 1, 2 or 3
