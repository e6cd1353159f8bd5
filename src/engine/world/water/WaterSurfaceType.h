#pragma once

#include <cstdint>

/// What the surfaces of a body of water are. Files may hold other numbers.
enum class SkWaterSurfaceType : std::int32_t {
    Water = 0,     ///< Its triangles carry SkCollisionFlags::kWater.
    Plain = 1,     ///< Not drawn by the terrain. Its triangles carry SkCollisionFlags::kPlainSurface.
    Unflagged = 2, ///< Looks like water, and its triangles carry no flag.
};
