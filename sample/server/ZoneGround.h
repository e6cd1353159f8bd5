#pragma once

namespace sample {

class SampleZone;

/// How fast NPCs walk, in units a second.
inline constexpr float kZoneWalkSpeed = 20.0f;
struct ZoneUnit;

/// The zone's ground, made once: the server puts its units on it.
const SampleZone& ZoneGround();

/// Puts a unit where a character arrives: on the lake's shore, looking at the water.
void PlaceAtShore(ZoneUnit& unit);

/// Puts a unit on the ground where it stands.
void PlaceOnGround(ZoneUnit& unit);

/// Puts a unit where a character arrives, moved by (dx, dz) on the ground and turned to a direction, and makes that
/// place its home.
void PlaceFromShore(ZoneUnit& unit, float dx, float dz, float direction);

} // namespace sample
