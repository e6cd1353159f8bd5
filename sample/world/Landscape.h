#pragma once

#include "engine/core/GUID.h"

#include <array>
#include <functional>
#include <vector>

namespace sample {

/// A value at each point of the world's x and z.
template <class T>
using Field = std::function<T(float x, float z)>;

/// How much of each texture covers a point, by the ids that WorldWriter::AddTexture answers. Only the ratios count.
/// A chunk keeps the six textures that cover most of it.
using SplatWeights = std::array<float, 12>;

/// Level water, wherever the ground lies below it.
struct Lake {
    CSkGUID body = CSkGUID::Null(); ///< That of a descriptor given to WorldWriter::AddWaterBody.
    float level = 0.0f;
    std::uint32_t color = 0x3F7F9F;
    float opacity = 0.85f;
    float fadeDepth = 12.0f; ///< It is clear at the shore, and has its full opacity from this depth on.
    Field<bool> area{};      ///< Where it may be; everywhere when empty.
};

/// Doodads of one template, strewn over the ground at random and turned at random about the vertical.
struct DoodadScatter {
    CSkGUID templateId = CSkGUID::Null();
    int triesPerChunk = 400;
    Field<float> density{}; ///< The chance, 0 to 1, that a try becomes a doodad; 1 when empty.
    float minScale = 1.0f;
    float maxScale = 1.0f;
    int frameCount = 1; ///< Each takes one of the first so many cells of the atlas.
};

/// The ground of a world, as functions. Only `height` is needed.
struct Landscape {
    Field<float> height{};
    Field<SplatWeights> splat{}; ///< Texture 0 alone when empty.
    Field<bool> hole{};          ///< A cell is left out when this holds at all four of its corners.
    std::vector<Lake> lakes{};
    std::vector<DoodadScatter> doodads{};
    std::uint32_t seed = 1; ///< Of the doodads.
};

} // namespace sample
