#pragma once

// Shapes that many game packets share. A packet of such a shape is the shape with its own id, given its name where
// its module lists its records; the shape names the fields, and the module's record says what they hold.

#include "game/packets/PacketModule.h"

#include <cstddef>
#include <cstdint>

/// A request or a notice that carries nothing but its id.
template <std::int32_t Id>
struct PG_Notice {
    GAME_PACKET_ID(Id);
};

/// One number.
template <std::int32_t Id, class Value = std::int32_t>
struct PG_Value {
    GAME_PACKET_ID(Id);
    Value value;
};

/// An object in view, by its GItemID.
template <std::int32_t Id>
struct PG_Object {
    GAME_PACKET_ID(Id);
    std::int32_t GItemID;
};

/// An object in view and one number for it.
template <std::int32_t Id, class Value = std::int32_t>
struct PG_ObjectValue {
    GAME_PACKET_ID(Id);
    std::int32_t GItemID;
    Value value;
};

/// An object in view and a byte of bits for it.
template <std::int32_t Id>
struct PG_ObjectBits {
    GAME_PACKET_ID(Id);
    std::int32_t GItemID;
    std::uint8_t bits;
    std::uint8_t reserved[3];
};

/// A number and a byte that says what became of it.
template <std::int32_t Id>
struct PG_ValueFlag {
    GAME_PACKET_ID(Id);
    std::int32_t value;
    std::uint8_t flag;
    std::uint8_t reserved[3];
};

/// A point of the world.
template <std::int32_t Id>
struct PG_Point {
    GAME_PACKET_ID(Id);
    float x;
    float y;
    float z;
};

/// A unit's health, mana and the powers of its main and sub class, or the maxima of them.
template <std::int32_t Id>
struct PG_UnitVitals {
    GAME_PACKET_ID(Id);
    std::int32_t unitId; ///< a GItemID, or the DBID of a raid member
    std::int32_t hp;
    std::int32_t mp;
    std::int32_t sp;    ///< of the main class
    std::int32_t spSub; ///< of the sub class
};

/// The head of a list: how many records follow it.
template <std::int32_t Id>
struct PG_ListHead {
    GAME_PACKET_ID(Id);
    std::int32_t count;
};

/// One of the player's numbered role values with a new value or a change of it.
template <std::int32_t Id>
struct PG_RoleNumber {
    GAME_PACKET_ID(Id);
    std::int32_t valueId;
    double value;
};

// Every packet of a shape has the shape's size.
static_assert(sizeof(PG_Notice<0>) == 4);
static_assert(sizeof(PG_Value<0>) == 8 && sizeof(PG_Value<0, float>) == 8);
static_assert(sizeof(PG_Object<0>) == 8);
static_assert(sizeof(PG_ObjectValue<0>) == 12 && sizeof(PG_ObjectValue<0, float>) == 12);
static_assert(sizeof(PG_ObjectBits<0>) == 12 && offsetof(PG_ObjectBits<0>, bits) == 8);
static_assert(sizeof(PG_ValueFlag<0>) == 12 && offsetof(PG_ValueFlag<0>, flag) == 8);
static_assert(sizeof(PG_Point<0>) == 16);
static_assert(sizeof(PG_UnitVitals<0>) == 24);
static_assert(sizeof(PG_ListHead<0>) == 8);
static_assert(sizeof(PG_RoleNumber<0>) == 16 && offsetof(PG_RoleNumber<0>, value) == 8);
