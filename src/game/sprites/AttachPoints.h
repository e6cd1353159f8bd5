#pragma once

// The small integers by which the game names the places on a model where effects, weapons, labels and other sprites
// hang, and their link-frame names.

#include <cstdint>

enum AttachPointId : std::int32_t {
    kPoint_None = 0,
    kPoint_Top = 1,
    kPoint_Down = 2,
    kPoint_HitPoint01 = 3,
    kPoint_HitPoint02 = 4,
    kPoint_BackStaff = 5,
    kPoint_BackShield = 6,
    kPoint_BackSword = 7,
    kPoint_NameTitle = 8,
    kPoint_HandShield = 9,
    kPoint_LeftHand = 10,
    kPoint_RightHand = 11,
    kPoint_LeftFoot = 12,
    kPoint_RightFoot = 13,
    kPoint_LeftWeapon = 14,
    kPoint_RightWeapon = 15,
    kPoint_Shoot = 16,
    kPoint_Mouth = 17,
    /// The sprite's own place on the ground, with its facing; not a link frame.
    kPoint_FreezeDown = 18,
    /// Halfway between the two hit points, the centre of the body; not a link frame.
    kPoint_FreezeHit = 19,
    kPoint_Effect01 = 20,
    kPoint_Effect02 = 21,
    kPoint_Effect03 = 22,
};

/// "" for 0 and for any id outside the table.
const char* AttachPointNameFromId(std::int32_t id);
/// Exact and case-sensitive; 0 for null, empty or unknown names.
std::int32_t AttachPointIdFromName(const char* name);
