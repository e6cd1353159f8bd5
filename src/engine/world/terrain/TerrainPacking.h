#pragma once

// How the ground's vertices pack their positions into four 16-bit values for the packed terrain shaders.

#include "engine/resources/MorphTarget.h"

/// The height's steps between the lowest and the highest point: the high part counts 255 of them, not 256.
inline constexpr float kSkTerrainHeightSteps = 65025.0f;

/// Column, row, and the height above `base` in units of `step` as two digits to the base 255. A height outside the
/// range is held at its nearer end, and a range of no height packs everything as 0.
SkBlendIndices SkTerrain_PackVertex(float x, float y, float z, float spacing, float base, float step);
