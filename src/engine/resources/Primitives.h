#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <span>

// Builders that fill the arrays of a mesh which the caller has sized. Those with counters start writing at the vertex
// and the index that the counters name, and advance them.

/// A line list: 2 * halfCount + 1 lines along `axisA`, then as many along `axisB`, centred on the origin.
void SkPrimitive_BuildGridLines(const CSkVector3& axisA, const CSkVector3& axisB, std::int32_t halfCount, float spacing,
                                std::uint32_t& vertexCounter, std::uint32_t& indexCounter,
                                std::span<CSkVector3> positions, std::span<std::uint16_t> indices);

/// Four vertices and two triangles: a square in the XZ plane, centred on the origin and facing up.
void SkPrimitive_BuildPlaneQuad(float size, std::uint32_t& vertexCounter, std::uint32_t& indexCounter,
                                std::span<CSkVector3> positions, std::span<std::uint16_t> indices);

/// An apex, rings around it, and a skirt that hangs from the last ring.
struct SkSkyDomeShape {
    std::uint32_t segments = 1; ///< At least 1.
    std::uint32_t rings = 1;    ///< At least 1.
    float extent = 0.0f;        ///< The angle from the zenith to the last ring.
    float sweep = 0.0f;         ///< The angle that a ring covers.
    float radius = 1.0f;
    float heightScale = 1.0f;
    float ringExponent = 1.0f; ///< Above 1 the rings crowd towards the horizon.
    float skirtDepth = 0.0f;

    std::uint32_t GetNumVertices() const { return 1 + (rings + 1) * (segments + 1); }
    std::uint32_t GetNumTriangles() const { return segments * (2 * rings + 1); }
};

/// A triangle list. The colours are texture coordinates for the dome's shader: red goes around and green down.
void SkPrimitive_BuildSkyDome(const SkSkyDomeShape& shape, std::span<CSkVector3> positions,
                              std::span<std::uint16_t> indices, std::span<std::uint32_t> colors);
