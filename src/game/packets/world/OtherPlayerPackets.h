#pragma once

// Records of the miscellaneous module's traffic about other characters and the world around the player: inspection,
// the role-name cache, relayed messages of nearby players, good and evil, camps, sprite properties, music and zone
// overrides, and the appearance change. Little-endian, fixed layout, the packet id first.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstddef>
#include <cstdint>

/// What the zone passes on from a nearby player: `payloadSize` bytes of a relayed record follow.
struct PG_Other_LtoC_ZoneRelay {
    GAME_PACKET_ID(865);
    std::int32_t payloadSize;
};
static_assert(sizeof(PG_Other_LtoC_ZoneRelay) == 8);

/// The look that the player asks to buy, previewed in the appearance shop and sent as it stands.
struct AppearanceChange {
    struct Dye {
        std::uint8_t mainChanged;
        std::uint8_t subChanged;
        std::uint8_t reserved[2];
        std::uint32_t mainColor; ///< ARGB
        std::uint32_t subColor;
    };
    static constexpr std::int32_t kDyeCount = 8;
    static constexpr std::int32_t kUnchanged = -1;

    Dye dyes[kDyeCount];
    std::uint8_t hairColorChanged;
    std::uint8_t skinColorChanged;
    std::uint8_t reserved[2];
    std::uint32_t hairColor;
    std::uint32_t skinColor;
    std::int32_t hairStyle; ///< an object id, or kUnchanged
    std::int32_t faceStyle;
};
static_assert(sizeof(AppearanceChange) == 116 && offsetof(AppearanceChange, hairColorChanged) == 96 &&
              offsetof(AppearanceChange, hairStyle) == 108);

struct PG_Other_CtoL_AppearanceRequest {
    GAME_PACKET_ID(866);
    AppearanceChange change;
    char password[64]; ///< the second password, as the player typed it
};
static_assert(sizeof(PG_Other_CtoL_AppearanceRequest) == 184);

/// The player to inspect, by GItemID.
using PG_Other_CtoL_InspectRequest = PG_Object<868>;

/// The answer to an inspection; the inspected player's name follows, zero-terminated.
struct PG_Other_LtoC_InspectResult {
    static constexpr std::int32_t kSlots = 22;
    static constexpr std::size_t kMinSize = 1509;
    GAME_PACKET_ID(869);
    std::uint8_t result; ///< 1 for success
    std::uint8_t reserved[3];
    std::int32_t unused;
    ItemFieldStruct equipment[kSlots];
};
static_assert(sizeof(PG_Other_LtoC_InspectResult) == 1508);

/// Asks the zone server for a role's name by its DBID, or for its DBID by its name.
struct PG_Other_CtoL_RoleNameRequest {
    GAME_PACKET_ID(886);
    std::int32_t DBID; ///< -1 when asking by name
    char name[32];     ///< "null" when asking by DBID
};
static_assert(sizeof(PG_Other_CtoL_RoleNameRequest) == 40);

#pragma pack(push, 1)
struct PG_Other_LtoC_RoleNameResult {
    GAME_PACKET_ID(888);
    std::int32_t DBID;
    char name[32];
    std::uint8_t exists; ///< 0: no such role
};
#pragma pack(pop)
static_assert(sizeof(PG_Other_LtoC_RoleNameResult) == 41);

struct PG_Other_LtoC_GoodEvil {
    GAME_PACKET_ID(889);
    std::int32_t GItemID;
    float value;
    std::int32_t level; ///< -4 to 4
};
static_assert(sizeof(PG_Other_LtoC_GoodEvil) == 16);

/// An object's camp, whose row of the zone's camp table decides whom it is hostile to.
using PG_Other_LtoC_SetCamp = PG_ObjectValue<890>;

/// An item that the player lost on dying.
struct PG_Other_LtoC_DeadDropItem {
    GAME_PACKET_ID(900);
    ItemFieldStruct item;
};
static_assert(sizeof(PG_Other_LtoC_DeadDropItem) == 72);

/// 0 when the time of feebleness after death has begun.
using PG_Other_LtoC_FeebleTime = PG_Value<901>;

/// An override of the zone's environment: 0 a world event, 1 the music, 2 the colour.
struct PG_Other_LtoC_ZoneEnvSet {
    GAME_PACKET_ID(941);
    std::int32_t type;
    std::int32_t value;
};
static_assert(sizeof(PG_Other_LtoC_ZoneEnvSet) == 12);

/// The type whose override ends; -1 for all.
using PG_Other_LtoC_ZoneEnvClear = PG_Value<942>;

struct PG_Other_LtoC_SpriteProperty {
    GAME_PACKET_ID(985);
    std::int32_t GItemID;
    std::int32_t kind; ///< 0 plot range, 1 touch range, 3 touch trigger, 4 the server's value
    char text[64];
    std::int32_t value;
};
static_assert(sizeof(PG_Other_LtoC_SpriteProperty) == 80);

struct PG_Other_LtoC_SpriteAim {
    GAME_PACKET_ID(987);
    std::int32_t GItemID;
    std::int32_t targetGItemID; ///< 0 for none
    float x;
    float y;
    float z;
    std::int32_t unused;
};
static_assert(sizeof(PG_Other_LtoC_SpriteAim) == 28);

/// Music for the player; a zero-terminated text follows.
struct PG_Other_LtoC_PlayMusic {
    static constexpr std::size_t kMinSize = 17;
    GAME_PACKET_ID(988);
    std::int32_t GItemID;
    std::int32_t kind; ///< 0 a command, 1 a music path, 99 a servant's line
    std::int32_t reserved;
};
static_assert(sizeof(PG_Other_LtoC_PlayMusic) == 16);
