#include "engine/resources/Primitives.h"

#include "engine/core/Numeric.h"
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <initializer_list>

namespace {

void AppendIndices(std::span<std::uint16_t> indices, std::uint32_t& counter, std::uint32_t firstVertex,
                   std::initializer_list<std::uint32_t> offsets)
{
    for (const std::uint32_t offset : offsets)
        indices[counter++] = static_cast<std::uint16_t>(firstVertex + offset);
}

std::uint32_t DomeColor(float around, float down)
{
    const auto byte = [](float fraction) -> std::uint32_t { return FloatToInt<std::uint8_t>(fraction * 255.0f); };
    return byte(around) << 16 | byte(down) << 8;
}

void BuildDomeVertices(const SkSkyDomeShape& shape, std::span<CSkVector3> positions, std::span<std::uint32_t> colors)
{
    const auto rings = static_cast<float>(shape.rings);
    const auto segments = static_cast<float>(shape.segments);
    positions[0] = {0.0f, shape.radius * shape.heightScale, 0.0f};
    colors[0] = 0;

    std::size_t vertex = 1;
    for (std::uint32_t ring = 0; ring < shape.rings; ++ring) {
        const float aboveLastRing = static_cast<float>(shape.rings - ring - 1) / rings;
        const float fromZenith = shape.extent - shape.extent * std::pow(aboveLastRing, shape.ringExponent);
        CSkVector3 start =
            SkMath_AxisAngleToMatrix(CSkVector3::UnitZ(), fromZenith).TransformVector({0.0f, shape.radius, 0.0f});
        start.y *= shape.heightScale;

        for (std::uint32_t step = 0; step <= shape.segments; ++step, ++vertex) {
            const float turn = static_cast<float>(step + 1) * shape.sweep / segments;
            positions[vertex] = SkMath_AxisAngleToMatrix(CSkVector3::UnitY(), turn).TransformVector(start);
            colors[vertex] = DomeColor(static_cast<float>(step) / segments, (shape.radius - start.y) / shape.radius);
        }
    }

    for (std::size_t above = vertex - (shape.segments + 1); vertex < shape.GetNumVertices(); ++vertex, ++above) {
        positions[vertex] = positions[above] - CSkVector3(0.0f, shape.skirtDepth, 0.0f);
        colors[vertex] = colors[above];
    }
}

void BuildDomeIndices(const SkSkyDomeShape& shape, std::span<std::uint16_t> indices)
{
    std::uint32_t counter = 0;
    for (std::uint32_t step = 1; step <= shape.segments; ++step)
        AppendIndices(indices, counter, 0, {0, step + 1, step});

    const std::uint32_t below = shape.segments + 1;
    for (std::uint32_t ring = 0; ring < shape.rings; ++ring) {
        for (std::uint32_t step = 0; step < shape.segments; ++step)
            AppendIndices(indices, counter, 1 + ring * below + step, {0, below + 1, below, 0, 1, below + 1});
    }
}

} // namespace

void SkPrimitive_BuildGridLines(const CSkVector3& axisA, const CSkVector3& axisB, std::int32_t halfCount, float spacing,
                                std::uint32_t& vertexCounter, std::uint32_t& indexCounter,
                                std::span<CSkVector3> positions, std::span<std::uint16_t> indices)
{
    const float halfLength = static_cast<float>(halfCount) * spacing;
    const auto addLines = [&](const CSkVector3& along, const CSkVector3& across) {
        for (std::int32_t line = -halfCount; line <= halfCount; ++line) {
            const CSkVector3 middle = across * (static_cast<float>(line) * spacing);
            AppendIndices(indices, indexCounter, vertexCounter, {0, 1});
            positions[vertexCounter++] = middle - along * halfLength;
            positions[vertexCounter++] = middle + along * halfLength;
        }
    };
    addLines(axisA, axisB);
    addLines(axisB, axisA);
}

void SkPrimitive_BuildPlaneQuad(float size, std::uint32_t& vertexCounter, std::uint32_t& indexCounter,
                                std::span<CSkVector3> positions, std::span<std::uint16_t> indices)
{
    AppendIndices(indices, indexCounter, vertexCounter, {0, 1, 2, 1, 3, 2});
    const float half = size / 2.0f;
    for (const float z : {half, -half}) {
        for (const float x : {-half, half})
            positions[vertexCounter++] = {x, 0.0f, z};
    }
}

void SkPrimitive_BuildSkyDome(const SkSkyDomeShape& shape, std::span<CSkVector3> positions,
                              std::span<std::uint16_t> indices, std::span<std::uint32_t> colors)
{
    BuildDomeVertices(shape, positions, colors);
    BuildDomeIndices(shape, indices);
}
