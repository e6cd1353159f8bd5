#include "engine/world/terrain/TerrainPacking.h"

#include "engine/core/Numeric.h"

#include <algorithm>

namespace {

std::uint16_t GridIndex(float position, float spacing)
{
    if (!(spacing > 0.0f))
        return 0;
    return static_cast<std::uint16_t>(FloatToInt(position / spacing) & 0xFF);
}

} // namespace

SkBlendIndices SkTerrain_PackVertex(float x, float y, float z, float spacing, float base, float step)
{
    std::int32_t steps = 0;
    if (step > 0.0f)
        steps = std::clamp(FloatToInt((y - base) / step), 0, 0xFFFF);
    return {GridIndex(x, spacing), GridIndex(z, spacing), static_cast<std::uint16_t>(steps / 255),
            static_cast<std::uint16_t>(steps % 255)};
}
