#pragma once

// The tables of a world store that hold the ground, and its two headers.

#include "engine/math/AABB.h"

#include <cstdint>
#include <string_view>

namespace SkTerrainTable {
inline constexpr std::string_view kHeader = "header";                  ///< An SkChunkGridHeader under the key 0.
inline constexpr std::string_view kChunks = "chunks";                  ///< Deflated chunks under their grid keys.
inline constexpr std::string_view kBackdropHeader = "backdrop_header"; ///< An SkBackdropGridHeader under the key 0.
inline constexpr std::string_view kBackdrops = "backdrop";             ///< Deflated backdrops under their grid keys.
inline constexpr std::string_view kTextureList = "texture_list";       ///< Entries under their indices.
inline constexpr std::string_view kWaterBodies = "water_descriptor";   ///< Read by position, whatever their keys.
inline constexpr std::string_view kDoodadTemplates = "worldDoodadContainer_DoodadTemplate"; ///< Under their GUIDs.
} // namespace SkTerrainTable

struct SkChunkGridHeader {
    CSkVector3 origin;          ///< Of chunk (0, 0). Its y is not used.
    std::int32_t dimension = 0; ///< Cells along a chunk's side.
    std::int32_t countX = 0;
    std::int32_t countZ = 0;
    std::int32_t reserved = 0;
    float spacing = 0.0f; ///< Between neighbouring grid points.
    std::uint32_t unused = 0;
};
static_assert(sizeof(SkChunkGridHeader) == 36);

struct SkBackdropGridHeader {
    CSkVector3 origin;
    std::int32_t dimension = 0;
    float spacing = 0.0f;
    std::int32_t countX = 0;
    std::int32_t countZ = 0;
};
static_assert(sizeof(SkBackdropGridHeader) == 28);
