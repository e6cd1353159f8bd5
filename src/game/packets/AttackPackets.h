#pragma once

// The records of the melee combat module: swings and their outcome, deaths and resurrections, the health and power
// of units and party members, targets, attack modes and the PK type. LtoC records come from the local server, CtoL
// records go to it.

#include "game/packets/PacketModule.h"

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

struct PG_Attack_CtoL_StartAttack {
    GAME_PACKET_ID(420);
    std::int32_t targetGItemID;
};
static_assert(sizeof(PG_Attack_CtoL_StartAttack) == 8);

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

struct PG_Attack_LtoC_Resurrection {
    GAME_PACKET_ID(423);
    std::int32_t GItemID;
};
static_assert(sizeof(PG_Attack_LtoC_Resurrection) == 8);

/// Kinds of packet 424.
enum class ResurrectKind : std::int32_t { AtRespawnPoint = 0, InPlace = 1 };

struct PG_Attack_CtoL_Resurrect {
    GAME_PACKET_ID(424);
    std::int32_t kind;
};
static_assert(sizeof(PG_Attack_CtoL_Resurrect) == 8);

struct PG_Attack_LtoC_SetHPMPSP {
    GAME_PACKET_ID(425);
    std::int32_t GItemID;
    std::int32_t hp;
    std::int32_t mp;
    std::int32_t sp;    ///< of the main class
    std::int32_t spSub; ///< of the sub class
};
static_assert(sizeof(PG_Attack_LtoC_SetHPMPSP) == 24);

struct PG_Attack_LtoC_SetMaxHPMPSP {
    GAME_PACKET_ID(426);
    std::int32_t GItemID;
    std::int32_t maxHP;
    std::int32_t maxMP;
    std::int32_t maxSP;
    std::int32_t maxSPSub;
};
static_assert(sizeof(PG_Attack_LtoC_SetMaxHPMPSP) == 24);

struct PG_Attack_CtoL_EndAttack {
    GAME_PACKET_ID(427);
};
static_assert(sizeof(PG_Attack_CtoL_EndAttack) == 4);

struct PG_Attack_LtoC_AttackNotify {
    GAME_PACKET_ID(428);
    std::int32_t unused;
    std::int32_t kind; ///< 0 started, 1 target not attackable, 2 no target
};
static_assert(sizeof(PG_Attack_LtoC_AttackNotify) == 12);

struct PG_Attack_LtoC_PartyMemberHPMPSP {
    GAME_PACKET_ID(429);
    std::int32_t DBID;
    std::int32_t hp;
    std::int32_t mp;
    std::int32_t sp;
    std::int32_t spSub;
};
static_assert(sizeof(PG_Attack_LtoC_PartyMemberHPMPSP) == 24);

struct PG_Attack_LtoC_PartyMemberMaxHPMPSP {
    GAME_PACKET_ID(430);
    std::int32_t DBID;
    std::int32_t maxHP;
    std::int32_t maxMP;
    std::int32_t maxSP;
    std::int32_t maxSPSub;
};
static_assert(sizeof(PG_Attack_LtoC_PartyMemberMaxHPMPSP) == 24);

struct PG_Attack_LtoC_SetTarget {
    GAME_PACKET_ID(431);
    std::int32_t GItemID;
    std::int32_t targetGItemID; ///< 0 or an id without a sprite: no target
};
static_assert(sizeof(PG_Attack_LtoC_SetTarget) == 12);

struct PG_Attack_LtoC_AttackMode {
    GAME_PACKET_ID(432);
    std::int32_t GItemID;
    std::uint8_t on;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Attack_LtoC_AttackMode) == 12);

struct PG_Attack_LtoC_SetPKType {
    GAME_PACKET_ID(433);
    std::int32_t type; ///< -1, 0, 1, 2 or 3
};
static_assert(sizeof(PG_Attack_LtoC_SetPKType) == 8);
