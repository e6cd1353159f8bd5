#pragma once

// Records of the pets' cultivation. Little-endian, fixed layout, the packet id first; every size includes the id.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/RoleBlocks.h"

#include <cstddef>
#include <cstdint>

/// Kinds of a pet event.
enum class PetEventKind : std::int32_t {
    Summon = 2,
    Feed = 3,
    Travel = 4,
    Release = 5,
    Train = 6,
    Return = 7,
};

/// A request that names a pet and a bag place: putting an egg in, taking the pet out.
template <std::int32_t Id>
struct PG_PetBodyPos {
    GAME_PACKET_ID(Id);
    std::int32_t PetIndex;
    std::int32_t BodyPos;
};

using PG_CultivatePet_CtoL_PushPet = PG_PetBodyPos<2600>;
using PG_CultivatePet_CtoL_TakeOutPet = PG_PetBodyPos<2602>;
static_assert(sizeof(PG_CultivatePet_CtoL_PushPet) == 12);

#pragma pack(push, 1)
/// 849 bytes on the wire.
struct PG_CultivatePet_LtoC_PushPetResult {
    GAME_PACKET_ID(2601);
    std::int32_t PetIndex;
    CultivatePet Pet;
    std::uint8_t Result; ///< 1 done
};
/// 9 bytes on the wire.
struct PG_CultivatePet_LtoC_TakeOutPetResult {
    GAME_PACKET_ID(2603);
    std::int32_t reserved;
    std::uint8_t Result; ///< not 0: done
};
/// 37 bytes on the wire.
struct PG_CultivatePet_LtoC_PetNameResult {
    GAME_PACKET_ID(2605);
    char Name[32];
    std::uint8_t Result; ///< not 0: done
};
/// 17 bytes on the wire.
struct PG_CultivatePet_LtoC_LearnSkillResult {
    GAME_PACKET_ID(2609);
    std::int32_t PetIndex;
    std::int32_t SkillID;
    std::int32_t Value;
    std::uint8_t Result;
};
/// 17 bytes on the wire.
struct PG_CultivatePet_LtoC_PetCraftResult {
    GAME_PACKET_ID(2611);
    std::int32_t Mode; ///< -1 crafting ended, 0..2 started
    std::int32_t Value;
    std::int32_t PetIndex;
    std::uint8_t Result;
};
/// 5 bytes on the wire: the swap of a pet item, the harvest and the addition to the pet collection.
template <std::int32_t Id>
struct PG_PetResultByte {
    GAME_PACKET_ID(Id);
    std::uint8_t Result;
};
#pragma pack(pop)
static_assert(sizeof(PG_CultivatePet_LtoC_PushPetResult) == 849 && sizeof(PG_CultivatePet_LtoC_TakeOutPetResult) == 9 &&
              sizeof(PG_CultivatePet_LtoC_PetNameResult) == 37 && sizeof(PG_CultivatePet_LtoC_LearnSkillResult) == 17 &&
              sizeof(PG_CultivatePet_LtoC_PetCraftResult) == 17);

using PG_CultivatePet_LtoC_SwapPetItemResult = PG_PetResultByte<2613>;
using PG_CultivatePet_LtoC_HarvestResult = PG_PetResultByte<2617>;
using PG_CultivatePet_LtoC_AddPetCollectionResult = PG_PetResultByte<2622>;
static_assert(sizeof(PG_CultivatePet_LtoC_SwapPetItemResult) == 5);

struct PG_CultivatePet_CtoL_PetName {
    GAME_PACKET_ID(2604);
    std::int32_t PetIndex;
    char Name[32];
};
static_assert(sizeof(PG_CultivatePet_CtoL_PetName) == 40);

struct PG_CultivatePet_CtoL_PetEvent {
    GAME_PACKET_ID(2606);
    std::int32_t PetIndex;
    std::int32_t Value;
    std::int32_t Kind; ///< a PetEventKind
};
static_assert(sizeof(PG_CultivatePet_CtoL_PetEvent) == 16);

struct PG_CultivatePet_LtoC_PetEventResult {
    GAME_PACKET_ID(2607);
    std::uint8_t Result; ///< not 0: done
    std::uint8_t reserved1[3];
    std::int32_t PetIndex;
    std::int32_t reserved2;
    std::int32_t Kind;
    std::int32_t Value;
};
static_assert(sizeof(PG_CultivatePet_LtoC_PetEventResult) == 24 &&
              offsetof(PG_CultivatePet_LtoC_PetEventResult, PetIndex) == 8 &&
              offsetof(PG_CultivatePet_LtoC_PetEventResult, Kind) == 16);

struct PG_CultivatePet_CtoL_LearnSkill {
    GAME_PACKET_ID(2608);
    std::int32_t PetIndex;
    std::int32_t SkillID;
    std::int32_t Value;
};
static_assert(sizeof(PG_CultivatePet_CtoL_LearnSkill) == 16);

struct PG_CultivatePet_CtoL_PetCraft {
    GAME_PACKET_ID(2610);
    std::int32_t PetIndex;
    std::int32_t Value1; ///< -1 stops the crafting
    std::int32_t Value2;
    std::int32_t Value3;
};
static_assert(sizeof(PG_CultivatePet_CtoL_PetCraft) == 20);

struct PG_CultivatePet_CtoL_SwapPetItem {
    GAME_PACKET_ID(2612);
    std::int32_t PetIndex;
    std::int32_t BodyPos;
    std::int32_t PetItemSlot; ///< 0..8
    std::uint8_t Value;       ///< 1 from the bag to the pet, 0 back
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_CultivatePet_CtoL_SwapPetItem) == 20);

struct PG_CultivatePet_LtoC_PetItemChanged {
    GAME_PACKET_ID(2614);
    std::int32_t PetIndex;
    std::int32_t PetItemSlot;
    ItemFieldStruct Item;
};
static_assert(sizeof(PG_CultivatePet_LtoC_PetItemChanged) == 80);

using PG_CultivatePet_CtoL_Harvest = PG_Value<2616>;

struct PG_CultivatePet_LtoC_UnhandledNotice {
    GAME_PACKET_ID(2618);
    std::int32_t Value1;
    std::int32_t Value2;
};
static_assert(sizeof(PG_CultivatePet_LtoC_UnhandledNotice) == 12);

struct PG_CultivatePet_CtoL_PetMix {
    GAME_PACKET_ID(2619);
    std::int32_t Mode; ///< 2 with two pets, 3 with three
    std::int32_t PetIndex[3];
};
static_assert(sizeof(PG_CultivatePet_CtoL_PetMix) == 20);

struct PG_CultivatePet_LtoC_PetMixResult {
    GAME_PACKET_ID(2620);
    std::int32_t Mode;
    std::int32_t PetIndex[3];
    CultivatePet Pet;    ///< the merged main pet
    std::int32_t Result; ///< 0 done, 1..5 failures
};
static_assert(sizeof(PG_CultivatePet_LtoC_PetMixResult) == 864);

using PG_CultivatePet_CtoL_AddPetCollection = PG_Value<2621>;
