#include "sample/models/Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace sample {
namespace {

constexpr float kHalfTurn = std::numbers::pi_v<float>;

template <class Change>
Shape WithEachVertex(Shape shape, Change change)
{
    std::ranges::for_each(shape.vertices, change);
    return shape;
}

void ReverseWinding(Shape& shape)
{
    for (std::size_t first = 0; first < shape.indices.size(); first += 3)
        std::swap(shape.indices[first + 1], shape.indices[first + 2]);
}

/// A flat round face that looks up, with the texture laid over it.
Shape Disc(float radius, std::uint32_t segments)
{
    const Shape::OutlinePoint outline[] = {{0.0f, 0.0f, {0.0f, 1.0f}}, {radius, 0.0f, {0.0f, 1.0f}}};
    return WithEachVertex(Shape::Lathe(outline, segments), [radius](Shape::Vertex& vertex) {
        vertex.texCoord = CSkVector2(radius + vertex.position.x, radius - vertex.position.z) / (2.0f * radius);
    });
}

} // namespace

Shape Shape::Quad(const CSkVector3& topLeft, const CSkVector3& topRight, const CSkVector3& bottomRight,
                  const CSkVector3& bottomLeft)
{
    const CSkVector3 normal = SkMath_CrossProduct(bottomRight - topLeft, bottomLeft - topRight).Normalized();
    return {{{topLeft, normal, {0.0f, 0.0f}},
             {topRight, normal, {1.0f, 0.0f}},
             {bottomRight, normal, {1.0f, 1.0f}},
             {bottomLeft, normal, {0.0f, 1.0f}}},
            {0, 1, 2, 0, 2, 3}};
}

Shape Shape::Quad(float width, float height)
{
    const float x = width / 2.0f;
    const float y = height / 2.0f;
    return Quad({-x, y, 0.0f}, {x, y, 0.0f}, {x, -y, 0.0f}, {-x, -y, 0.0f});
}

Shape Shape::Floor(float width, float depth)
{
    const float x = width / 2.0f;
    const float z = depth / 2.0f;
    return Quad({-x, 0.0f, z}, {x, 0.0f, z}, {x, 0.0f, -z}, {-x, 0.0f, -z});
}

Shape Shape::Box(const CSkVector3& size)
{
    const CSkVector3 half = size / 2.0f;
    const auto face = [&](const CSkVector3& normal, const CSkVector3& up) {
        const CSkVector3 right = SkMath_CrossProduct(normal, up);
        return Quad((normal + up - right) * half, (normal + up + right) * half, (normal - up + right) * half,
                    (normal - up - right) * half);
    };
    const CSkVector3 x = CSkVector3::UnitX();
    const CSkVector3 y = CSkVector3::UnitY();
    const CSkVector3 z = CSkVector3::UnitZ();
    return face(-z, y) + face(x, y) + face(z, y) + face(-x, y) + face(y, z) + face(-y, -z);
}

Shape Shape::Sphere(float radius, std::uint32_t segments)
{
    const std::uint32_t bands = std::max(segments / 2, 2u);
    std::vector<OutlinePoint> outline;
    for (std::uint32_t ring = 0; ring <= bands; ++ring) {
        const float fromPole = kHalfTurn * static_cast<float>(ring) / static_cast<float>(bands);
        const CSkVector2 normal(ring == bands ? 0.0f : std::sin(fromPole), std::cos(fromPole));
        outline.push_back({radius * normal.x, radius * normal.y, normal});
    }
    return Lathe(outline, segments);
}

Shape Shape::Cylinder(float radius, float height, std::uint32_t segments)
{
    return TaperedCylinder(radius, radius, height, segments);
}

Shape Shape::Cone(float radius, float height, std::uint32_t segments)
{
    return TaperedCylinder(radius, 0.0f, height, segments);
}

Shape Shape::TaperedCylinder(float bottomRadius, float topRadius, float height, std::uint32_t segments)
{
    const CSkVector2 outwards(height, bottomRadius - topRadius);
    const CSkVector2 normal = outwards / outwards.Magnitude();
    const OutlinePoint side[] = {{topRadius, height, normal}, {bottomRadius, 0.0f, normal}};
    Shape shape = Lathe(side, segments);
    if (topRadius > 0.0f)
        shape += Disc(topRadius, segments).Moved({0.0f, height, 0.0f});
    if (bottomRadius > 0.0f)
        shape += Disc(bottomRadius, segments).InsideOut();
    return shape;
}

Shape Shape::Lathe(std::span<const OutlinePoint> outline, std::uint32_t segments)
{
    Shape shape;
    for (std::size_t ring = 0; ring < outline.size(); ++ring) {
        const OutlinePoint& point = outline[ring];
        const float down = static_cast<float>(ring) / static_cast<float>(outline.size() - 1);
        // The seam is at the back. It has two vertices in the same place, for the two ends of the texture.
        for (std::uint32_t step = 0; step <= segments; ++step) {
            const float angle = 2.0f * kHalfTurn * static_cast<float>(step % segments) / static_cast<float>(segments);
            const CSkVector3 outwards(-std::sin(angle), 0.0f, std::cos(angle));
            shape.vertices.push_back({outwards * point.radius + CSkVector3::UnitY() * point.height,
                                      outwards * point.normal.x + CSkVector3::UnitY() * point.normal.y,
                                      {static_cast<float>(step) / static_cast<float>(segments), down}});
        }
    }
    for (std::uint32_t ring = 0; ring + 1 < outline.size(); ++ring) {
        for (std::uint32_t step = 0; step < segments; ++step) {
            const std::uint32_t above = ring * (segments + 1) + step;
            const std::uint32_t below = above + segments + 1;
            if (outline[ring].radius > 0.0f)
                shape.indices.insert(shape.indices.end(), {above, above + 1, below + 1});
            if (outline[ring + 1].radius > 0.0f)
                shape.indices.insert(shape.indices.end(), {above, below + 1, below});
        }
    }
    return shape;
}

Shape Shape::Transformed(const CSkMatrix4x4& transform) const
{
    const CSkMatrix4x4 inverse = transform.GetInverse();
    Shape shape = WithEachVertex(*this, [&](Vertex& vertex) {
        vertex.position = transform.TransformPoint(vertex.position);
        // By the transposed inverse, which keeps a normal square to a stretched surface.
        const CSkVector3 normal = vertex.normal;
        vertex.normal = {normal.Dot(inverse.Row(0)), normal.Dot(inverse.Row(1)), normal.Dot(inverse.Row(2))};
        vertex.normal.Normalize();
    });
    if (SkMath_TripleProduct(transform.Row(0), transform.Row(1), transform.Row(2)) < 0.0f)
        ReverseWinding(shape);
    return shape;
}

Shape Shape::Moved(const CSkVector3& offset) const
{
    return Transformed(CSkMatrix4x4::Translation(offset));
}

Shape Shape::Scaled(const CSkVector3& factors) const
{
    return Transformed(CSkMatrix4x4::Scaling(factors));
}

Shape Shape::Turned(const CSkVector3& unitAxis, float angle) const
{
    return Transformed(SkMath_AxisAngleToMatrix(unitAxis, angle));
}

Shape Shape::InsideOut() const
{
    Shape shape = WithEachVertex(*this, [](Vertex& vertex) { vertex.normal = -vertex.normal; });
    ReverseWinding(shape);
    return shape;
}

Shape Shape::Colored(std::uint32_t argb) const
{
    return WithEachVertex(*this, [argb](Vertex& vertex) { vertex.color = argb; });
}

Shape Shape::Mapped(const CSkVector2& scale, const CSkVector2& offset) const
{
    return WithEachVertex(*this, [&](Vertex& vertex) {
        vertex.texCoord = CSkVector2(vertex.texCoord.x * scale.x, vertex.texCoord.y * scale.y) + offset;
    });
}

Shape Shape::BoundTo(std::uint16_t bone) const
{
    return WithEachVertex(*this, [bone](Vertex& vertex) {
        vertex.bones = {bone};
        vertex.weights = {1.0f};
    });
}

Shape& Shape::operator+=(const Shape& other)
{
    if (&other == this)
        return *this += Shape(other);
    const auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (const std::uint32_t index : other.indices)
        indices.push_back(first + index);
    return *this;
}

SkRef<CSkMesh> Shape::ToMesh() const
{
    if (vertices.size() > CSkMesh::kMaxVertices)
        throw std::length_error("a shape has more vertices than a mesh can index");

    using namespace SkVertexFlags;
    const bool skinned = std::ranges::any_of(vertices, [](const Vertex& v) { return v.weights != SkBlendWeights{}; });
    auto mesh = SkNew<CSkMesh>();
    mesh->Initialize(SkPrimitiveKind::TriangleList, static_cast<std::uint32_t>(vertices.size()),
                     static_cast<std::uint32_t>(indices.size() / 3),
                     kPositions | kNormals | kDiffuse | (skinned ? kBlendWeights | kBlendIndices : 0));
    mesh->AddChannel(SkVertexChannel::kTexture0);

    CSkMorphTarget& target = *mesh->GetMorphTarget(0);
    std::ranges::transform(vertices, target.GetPositions().begin(), &Vertex::position);
    std::ranges::transform(vertices, target.GetNormals().begin(), &Vertex::normal);
    std::ranges::transform(vertices, target.GetDiffuse().begin(), &Vertex::color);
    std::ranges::transform(vertices, target.GetTexCoords().begin(), &Vertex::texCoord);
    if (skinned) {
        std::ranges::transform(vertices, target.GetBlendIndices().begin(), &Vertex::bones);
        std::ranges::transform(vertices, target.GetBlendWeights().begin(), &Vertex::weights);
    }
    std::ranges::transform(indices, mesh->GetTopology()->GetIndices().begin(),
                           [](std::uint32_t index) { return static_cast<std::uint16_t>(index); });
    mesh->UpdateBounds();
    return mesh;
}

} // namespace sample
