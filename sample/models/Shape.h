#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/resources/Mesh.h"

#include <span>
#include <vector>

namespace sample {

/// Triangles to build models from. Every operation answers a new shape, so that a model reads as one expression:
///
///     Shape tree = Shape::Cylinder(2, 10) + Shape::Cone(8, 20).Moved({0, 8, 0}).Colored(0xFF30A040);
///     model->AddMesh(tree.ToMesh().Get(), MakeMaterial("texture\\bark").Get());
///
/// Fronts are wound clockwise and face outwards. A texture covers each face once, or goes once around.
class Shape {
public:
    struct Vertex {
        CSkVector3 position;
        CSkVector3 normal;
        CSkVector2 texCoord;
        std::uint32_t color = 0xFFFFFFFF;
        SkBlendIndices bones{};
        SkBlendWeights weights{}; ///< All zero in a vertex that no bone moves.
    };

    /// A point of the outline that Lathe turns. The normal's x points away from the axis, and its y up.
    struct OutlinePoint {
        float radius;
        float height;
        CSkVector2 normal;
    };

    static constexpr std::uint32_t kDefaultSegments = 16;

    /// One face, with the corners as they are seen from its front.
    static Shape Quad(const CSkVector3& topLeft, const CSkVector3& topRight, const CSkVector3& bottomRight,
                      const CSkVector3& bottomLeft);
    /// Centred on the origin and facing -z, towards a camera that looks along +z.
    static Shape Quad(float width, float height);
    /// Centred on the origin and facing up.
    static Shape Floor(float width, float depth);
    /// Centred on the origin.
    static Shape Box(const CSkVector3& size);
    /// Centred on the origin.
    static Shape Sphere(float radius, std::uint32_t segments = kDefaultSegments);
    /// Closed, and standing on the origin.
    static Shape Cylinder(float radius, float height, std::uint32_t segments = kDefaultSegments);
    static Shape Cone(float radius, float height, std::uint32_t segments = kDefaultSegments);
    static Shape TaperedCylinder(float bottomRadius, float topRadius, float height,
                                 std::uint32_t segments = kDefaultSegments);
    /// An outline, given from the top down, turned about the y axis.
    static Shape Lathe(std::span<const OutlinePoint> outline, std::uint32_t segments = kDefaultSegments);

    /// The transform may stretch and mirror, but must be invertible.
    [[nodiscard]] Shape Transformed(const CSkMatrix4x4& transform) const;
    [[nodiscard]] Shape Moved(const CSkVector3& offset) const;
    [[nodiscard]] Shape Scaled(const CSkVector3& factors) const;
    [[nodiscard]] Shape Turned(const CSkVector3& unitAxis, float angle) const;
    /// With fronts and backs exchanged, as for a room that is seen from within.
    [[nodiscard]] Shape InsideOut() const;

    [[nodiscard]] Shape Colored(std::uint32_t argb) const;
    /// Multiplies and then shifts the texture coordinates: to repeat a texture, or to use a part of one.
    [[nodiscard]] Shape Mapped(const CSkVector2& scale, const CSkVector2& offset = {}) const;
    /// Moved by this bone alone.
    [[nodiscard]] Shape BoundTo(std::uint16_t bone) const;

    Shape& operator+=(const Shape& other);
    Shape operator+(const Shape& other) const { return Shape(*this) += other; }

    /// A triangle list with normals, colours, texture coordinates and bounds, and with blend data when a vertex has a
    /// bone. Throws std::length_error for more vertices than a mesh can index.
    SkRef<CSkMesh> ToMesh() const;

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices; ///< Three for each triangle.
};

} // namespace sample
