#pragma once

// Records of public encounters: the full description of an area's encounters and the small updates that follow it.
// Little-endian, fixed layout, the packet id first; every size includes the id. The encounter, phase and objective
// records are kept whole, as the window reads fields that the module does not.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"

#include <cstddef>
#include <cstdint>

struct PublicEncounterRecord {
    char nameKey[64];
    char descriptionKey[64];
    std::int32_t encounterId;
    std::int32_t currentPhaseId;
    std::int32_t state; ///< 0 resets the progress.
    std::int32_t flags; ///< Bits 0 and 1 are the window's.
};
static_assert(sizeof(PublicEncounterRecord) == 144 && offsetof(PublicEncounterRecord, encounterId) == 128);

/// One of an encounter's extra entries, carried for the window.
struct PublicEncounterEntry {
    std::int32_t first;
    std::int32_t second;
};
static_assert(sizeof(PublicEncounterEntry) == 8);

struct PublicEncounterPhaseRecord {
    char textKey[128];
    std::int32_t encounterId;
    std::int32_t phaseId;
    std::uint8_t reserved[12];
    std::int32_t value; ///< Reset to 0.
};
static_assert(sizeof(PublicEncounterPhaseRecord) == 152 && offsetof(PublicEncounterPhaseRecord, phaseId) == 132 &&
              offsetof(PublicEncounterPhaseRecord, value) == 148);

struct PublicEncounterObjectiveRecord {
    char textKey[136]; ///< Ends within these bytes.
    std::int32_t startValue;
    std::int32_t currentValue; ///< Reset to the start value.
    std::int32_t windowValue;
    std::uint8_t reserved[4];
    std::int32_t phaseId;
    std::int32_t objectiveId;
    std::int32_t flags;       ///< Bit 0: shown by the window.
    std::int32_t secondValue; ///< Reset to 0.
};
static_assert(sizeof(PublicEncounterObjectiveRecord) == 168 &&
              offsetof(PublicEncounterObjectiveRecord, startValue) == 136 &&
              offsetof(PublicEncounterObjectiveRecord, phaseId) == 152 &&
              offsetof(PublicEncounterObjectiveRecord, secondValue) == 164);

/// The head of the area's encounters; each follows as its record, its entry and phase counts, its entries and its
/// phases, each phase as its record, its objective count and its objectives.
using PG_PublicEncounter_LtoC_List = PG_ListHead<3100>;

struct PG_PublicEncounter_LtoC_State {
    GAME_PACKET_ID(3101);
    std::int32_t encounterId;
    std::int32_t state;
};

struct PG_PublicEncounter_LtoC_PhaseValue {
    GAME_PACKET_ID(3102);
    std::int32_t encounterId;
    std::int32_t phaseId;
    std::int32_t value;
};

/// An encounter and one value: 3104 its value, 3116 its flags; 3109 and 3110 end it with a value nobody reads.
template <std::int32_t Id>
struct PG_PublicEncounter_LtoC_EncounterValue {
    GAME_PACKET_ID(Id);
    std::int32_t encounterId;
    std::int32_t value;
};
using PG_PublicEncounter_LtoC_Value = PG_PublicEncounter_LtoC_EncounterValue<3104>;
using PG_PublicEncounter_LtoC_End2 = PG_PublicEncounter_LtoC_EncounterValue<3109>;
using PG_PublicEncounter_LtoC_End3 = PG_PublicEncounter_LtoC_EncounterValue<3110>;
using PG_PublicEncounter_LtoC_Flags = PG_PublicEncounter_LtoC_EncounterValue<3116>;

/// An encounter and one of its phases: 3105 starts it, 3107 sets it.
template <std::int32_t Id>
struct PG_PublicEncounter_LtoC_Phase {
    GAME_PACKET_ID(Id);
    std::int32_t encounterId;
    std::int32_t phaseId;
};
using PG_PublicEncounter_LtoC_PhaseStart = PG_PublicEncounter_LtoC_Phase<3105>;
using PG_PublicEncounter_LtoC_PhaseSet = PG_PublicEncounter_LtoC_Phase<3107>;

using PG_PublicEncounter_LtoC_End = PG_Value<3106>;

/// An objective and its value: 3108 its progress, 3115 its flags.
template <std::int32_t Id>
struct PG_PublicEncounter_LtoC_ObjectiveValue {
    GAME_PACKET_ID(Id);
    std::int32_t encounterId;
    std::int32_t phaseId;
    std::int32_t objectiveId;
    std::int32_t value;
};
using PG_PublicEncounter_LtoC_Progress = PG_PublicEncounter_LtoC_ObjectiveValue<3108>;
using PG_PublicEncounter_LtoC_ObjectiveFlags = PG_PublicEncounter_LtoC_ObjectiveValue<3115>;

/// Phase events 7, 8 and 9, with a value nobody reads.
template <std::int32_t Id>
struct PG_PublicEncounter_LtoC_PhaseEvent {
    GAME_PACKET_ID(Id);
    std::int32_t encounterId;
    std::int32_t phaseId;
    std::int32_t unused;
};
using PG_PublicEncounter_LtoC_PhaseEvent7 = PG_PublicEncounter_LtoC_PhaseEvent<3111>;
using PG_PublicEncounter_LtoC_PhaseEvent8 = PG_PublicEncounter_LtoC_PhaseEvent<3112>;
using PG_PublicEncounter_LtoC_PhaseEvent9 = PG_PublicEncounter_LtoC_PhaseEvent<3113>;

/// The player entered this area.
using PG_PublicEncounter_CtoL_EnterArea = PG_Value<3114>;

static_assert(sizeof(PG_PublicEncounter_LtoC_State) == 12 && sizeof(PG_PublicEncounter_LtoC_PhaseValue) == 16 &&
              sizeof(PG_PublicEncounter_LtoC_Value) == 12 && sizeof(PG_PublicEncounter_LtoC_PhaseStart) == 12 &&
              sizeof(PG_PublicEncounter_LtoC_End) == 8 && sizeof(PG_PublicEncounter_LtoC_Progress) == 20 &&
              sizeof(PG_PublicEncounter_LtoC_PhaseEvent7) == 16 && sizeof(PG_PublicEncounter_CtoL_EnterArea) == 8 &&
              sizeof(PG_PublicEncounter_LtoC_ObjectiveFlags) == 20 && sizeof(PG_PublicEncounter_LtoC_Flags) == 12);
