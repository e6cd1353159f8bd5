#include "sample/humanoid/Surface.h"

#include <algorithm>
#include <numeric>

namespace sample::humanoid {

namespace {

/// The share of the texture's height that keeps a piece's colours from bleeding into the next one's.
constexpr float kGutter = 1.0f / 64;

/// The rows of the texture that a piece has, from 0 at the top to 1.
struct Band {
    float TextureV(float v) const { return SkMath_Lerp(top + kGutter, bottom - kGutter, v); }
    float SurfaceV(float textureV) const
    {
        return std::clamp((textureV - top - kGutter) / (bottom - top - 2 * kGutter), 0.0f, 1.0f);
    }

    float top;
    float bottom;
};

Band BandOf(std::span<const Piece> pieces, const Piece& piece)
{
    const auto sharesBefore = [&](const Piece* end) {
        return std::accumulate(pieces.data(), end, 0.0f,
                               [](float sum, const Piece& p) { return sum + p.textureShare; });
    };
    const float total = sharesBefore(pieces.data() + pieces.size());
    return {sharesBefore(&piece) / total, sharesBefore(&piece + 1) / total};
}

template <class T>
T CatmullRom(const T& before, const T& from, const T& to, const T& after, float t)
{
    return from +
           ((to - before) +
            ((before * 2.0f - from * 5.0f + to * 4.0f - after) + ((from - to) * 3.0f + after - before) * t) * t) *
               (t / 2);
}

CSkVector3 NormalAt(const Surface& surface, float u, float v)
{
    // Just short of the ends, where a closed surface is a single point.
    constexpr float kStep = 0.004f;
    v = std::clamp(v, 2 * kStep, 1 - 2 * kStep);
    const CSkVector3 round = (surface(u + kStep, v) - surface(u - kStep, v)) / kStep;
    const CSkVector3 down = (surface(u, v + kStep) - surface(u, v - kStep)) / kStep;
    return SkMath_CrossProduct(round, down).NormalizedOr(CSkVector3::UnitY());
}

Shape Tessellate(const Piece& piece, const Band& band)
{
    // A lathe has the grid and the winding. Only its places change.
    const std::vector<Shape::OutlinePoint> outline(piece.rows + 1, {1, 0, {}});
    Shape shape = Shape::Lathe(outline, piece.segments);
    for (Shape::Vertex& vertex : shape.vertices) {
        const auto [u, v] = vertex.texCoord;
        vertex.position = piece.surface(u, v);
        vertex.normal = NormalAt(piece.surface, u, v);
        vertex.texCoord.y = band.TextureV(v);
        piece.skin(vertex.position).Apply(vertex);
    }
    return shape;
}

Shape Mirrored(const Shape& left)
{
    Shape right = left.Scaled({-1, 1, 1});
    for (Shape::Vertex& vertex : right.vertices) {
        for (std::uint16_t& bone : vertex.bones)
            bone = Opposite(Bone(bone));
    }
    return right;
}

} // namespace

Surface Loft(std::vector<Ring> rings)
{
    return [rings = std::move(rings)](float u, float v) {
        const int last = static_cast<int>(rings.size()) - 1;
        const int span = std::min(static_cast<int>(v * last), last - 1);
        const auto point = [&](int index) {
            const Ring& ring = rings[std::clamp(index, 0, last)];
            return ring.center +
                   CSkVector3(-std::sin(u * kTwoPi) * ring.halfWidth, 0, std::cos(u * kTwoPi) * ring.halfDepth);
        };
        return CatmullRom(point(span - 1), point(span), point(span + 1), point(span + 2), v * last - span);
    };
}

Surface Ellipsoid(const CSkVector3& center, const CSkVector3& radii)
{
    return [=](float u, float v) {
        const float girth = std::sin(v * kPi);
        return center +
               radii * CSkVector3(-std::sin(u * kTwoPi) * girth, std::cos(v * kPi), std::cos(u * kTwoPi) * girth);
    };
}

Surface Transformed(Surface surface, const CSkMatrix4x4& transform)
{
    return
        [surface = std::move(surface), transform](float u, float v) { return transform.TransformPoint(surface(u, v)); };
}

float SmoothStep(float from, float to, float value)
{
    const float t = std::clamp((value - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Influence Influence::Towards(Bone bone, float share) const
{
    Influence result = *this;
    for (float& weight : result.m_weights)
        weight *= 1 - share;
    result.m_weights[bone] += share;
    return result;
}

void Influence::Apply(Shape::Vertex& vertex) const
{
    auto left = m_weights;
    for (std::size_t slot = 0; slot < vertex.bones.size(); ++slot) {
        const auto strongest = std::ranges::max_element(left);
        vertex.bones[slot] = static_cast<std::uint16_t>(strongest - left.begin());
        vertex.weights[slot] = std::exchange(*strongest, 0.0f);
    }
    const float total = std::accumulate(vertex.weights.begin(), vertex.weights.end(), 0.0f);
    for (float& weight : vertex.weights)
        weight /= total;
}

Shape BuildShape(std::span<const Piece> pieces)
{
    Shape whole;
    for (const Piece& piece : pieces) {
        const Shape shape = Tessellate(piece, BandOf(pieces, piece));
        whole += piece.isPaired ? shape + Mirrored(shape) : shape;
    }
    return whole;
}

platform::gfx::Image PaintTexture(std::span<const Piece> pieces, std::uint32_t size)
{
    platform::gfx::Image texture(size, size);
    const auto centreOf = [size](std::uint32_t texel) { return (static_cast<float>(texel) + 0.5f) / size; };
    for (const Piece& piece : pieces) {
        const Band band = BandOf(pieces, piece);
        for (auto y = static_cast<std::uint32_t>(band.top * size); y < size && centreOf(y) <= band.bottom; ++y) {
            for (std::uint32_t x = 0; x < size; ++x)
                texture.At(x, y) =
                    piece.paint(piece.surface(centreOf(x), band.SurfaceV(centreOf(y)))).GetARGB() | 0xFF000000;
        }
    }
    return texture;
}

} // namespace sample::humanoid
