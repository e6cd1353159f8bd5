#pragma once

// Records of the equipment module: equipping, set switches and the suit-skill window. Little-endian, fixed layout,
// the packet id first; every size includes the id.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstddef>
#include <cstdint>

/// Moves an item into an equipment position (set x 100 + slot).
struct PG_EQ_CtoL_SetEQ {
    static constexpr std::uint16_t kFromBody = 0;
    static constexpr std::uint16_t kFromBank = 1;
    static constexpr std::uint16_t kFromEquipment = 2;
    GAME_PACKET_ID(379);
    ItemFieldStruct item;
    std::int32_t sourcePosition;
    std::int32_t targetPosition;
    std::uint16_t sourceKind;
    std::uint8_t flag; ///< for the bag and the bank; reserved for equipment
    std::uint8_t reserved;
};
static_assert(sizeof(PG_EQ_CtoL_SetEQ) == 84 && offsetof(PG_EQ_CtoL_SetEQ, targetPosition) == 76 &&
              offsetof(PG_EQ_CtoL_SetEQ, sourceKind) == 80);

using PG_EQ_LtoC_SetEQResult = PG_Value<380>;  ///< 0 done, 1 refused
using PG_EQ_LtoC_EqItemBroken = PG_Value<392>; ///< the equipment position

struct PG_EQ_LtoC_Ignored405 {
    GAME_PACKET_ID(405);
    std::int32_t value1;
    std::int32_t value2;
};
static_assert(sizeof(PG_EQ_LtoC_Ignored405) == 12);

using PG_EQ_CtoL_SwapEquipmentSet = PG_Value<410>; ///< the stored set index

#pragma pack(push, 1)
struct PG_EQ_LtoC_SwapEquipmentResult {
    GAME_PACKET_ID(411);
    std::int32_t setIndex;
    std::uint8_t success;
};
#pragma pack(pop)
static_assert(sizeof(PG_EQ_LtoC_SwapEquipmentResult) == 9);

using PG_EQ_LtoC_SuitSkillOpen = PG_Value<3200>;
using PG_EQ_CtoL_SuitSkillClose = PG_Notice<3201>;

struct PG_EQ_CtoL_SuitSkillLearn {
    static constexpr std::size_t kMaxValues = 10;
    GAME_PACKET_ID(3202);
    std::int32_t count; ///< 1..10
    std::int32_t values[kMaxValues];
    std::int32_t value;
};
static_assert(sizeof(PG_EQ_CtoL_SuitSkillLearn) == 52);

struct PG_EQ_LtoC_SuitSkillLearnResult {
    GAME_PACKET_ID(3203);
    std::int32_t value1;
    std::int32_t value2;
};
static_assert(sizeof(PG_EQ_LtoC_SuitSkillLearnResult) == 12);

struct PG_EQ_CtoL_SuitSkillSet {
    GAME_PACKET_ID(3204);
    std::int32_t value1;
    std::int32_t value2;
};
static_assert(sizeof(PG_EQ_CtoL_SuitSkillSet) == 12);

using PG_EQ_LtoC_SuitSkillResult = PG_Value<3205>;

struct PG_EQ_CtoL_CastAtPosition {
    GAME_PACKET_ID(3206);
    std::int32_t value1;
    std::int32_t value2;
    float x;
    float y;
    float z;
};
static_assert(sizeof(PG_EQ_CtoL_CastAtPosition) == 24);

using PG_EQ_LtoC_SuitSkillCastResult = PG_Value<3207>;
