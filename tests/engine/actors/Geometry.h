#pragma once

#include "engine/collision/CollisionContainer.h"
#include "engine/collision/CollisionShapes.h"

#include <array>
#include <initializer_list>

/// Quads for walking on, each from a corner along two sides; its triangles face along u x v.
struct Quad {
    CSkVector3 corner, u, v;
    std::uint32_t flags = 0;
};

inline SkRef<CSkCollision_kdTree_16> Quads(std::initializer_list<Quad> quads)
{
    std::vector<CSkVector3> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<std::uint32_t> flags;
    for (const Quad& quad : quads) {
        for (const int index : {0, 1, 2, 2, 1, 3})
            indices.push_back(static_cast<std::uint16_t>(vertices.size() + index));
        vertices.insert(vertices.end(),
                        {quad.corner, quad.corner + quad.u, quad.corner + quad.v, quad.corner + quad.u + quad.v});
        flags.insert(flags.end(), {quad.flags, quad.flags});
    }
    SkCollisionGeometry geometry = SkCollisionGeometry::From(vertices, indices);
    geometry.flags = flags;
    return SkNew<CSkCollision_kdTree_16>(std::move(geometry));
}

/// A floor at height y facing up, over [x0, x1] x [z0, z1].
inline Quad Floor(float x0, float z0, float x1, float z1, float y = 0.0f, std::uint32_t flags = 0)
{
    return {{x0, y, z0}, {0, 0, z1 - z0}, {x1 - x0, 0, 0}, flags};
}

/// A wall in the plane x = `x` that faces towards -x, from z0 to z1 and y0 to y1.
inline Quad WallFacingMinusX(float x, float z0, float z1, float y0, float y1)
{
    return {{x, y0, z0}, {0, 0, z1 - z0}, {0, y1 - y0, 0}};
}

/// A box of walls with a roof, facing out: a building.
inline std::vector<Quad> Building(const CSkVector3& min, const CSkVector3& max)
{
    const CSkVector3 size = max - min;
    return {
        {{min.x, min.y, min.z}, {0, 0, size.z}, {0, size.y, 0}}, // -x side
        {{max.x, min.y, min.z}, {0, size.y, 0}, {0, 0, size.z}}, // +x side
        {{min.x, min.y, min.z}, {0, size.y, 0}, {size.x, 0, 0}}, // -z side
        {{min.x, min.y, max.z}, {size.x, 0, 0}, {0, size.y, 0}}, // +z side
        {{min.x, max.y, min.z}, {0, 0, size.z}, {size.x, 0, 0}}, // roof
    };
}

/// A container that holds the geometry, as the scene's moving things are held.
inline SkRef<CSkContainer_Collision> Holding(const SkRef<CSkCollision_kdTree_16>& geometry)
{
    const auto container = SkNew<CSkContainer_Collision>();
    container->InsertEntity(geometry.Get(), {{}, 10000.0f}, false);
    return container;
}
