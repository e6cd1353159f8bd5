#pragma once

// Smooth, painted, skinned surfaces to model a figure from.

#include "engine/core/Color4.h"
#include "platform/gfx/Image.h"
#include "sample/humanoid/Skeleton.h"
#include "sample/models/Shape.h"

#include <functional>

namespace sample::humanoid {

/// A point for each (u, v) of the unit square. u goes once round from the back, and v from the top down.
using Surface = std::function<CSkVector3(float u, float v)>;

/// A level ellipse. One without a size closes the surface.
struct Ring {
    CSkVector3 center;
    float halfWidth = 0;
    float halfDepth = 0;
};

/// Passes smoothly through the rings, which are given from the top down.
Surface Loft(std::vector<Ring> rings);
Surface Ellipsoid(const CSkVector3& center, const CSkVector3& radii);
Surface Transformed(Surface surface, const CSkMatrix4x4& transform);

/// From 0 at `from` to 1 at `to`, without a kink at either.
float SmoothStep(float from, float to, float value);

/// Which bones move a point of the skin, and how much.
class Influence {
public:
    Influence(Bone bone) { m_weights[bone] = 1; }

    /// With this share of the whole handed to another bone.
    [[nodiscard]] Influence Towards(Bone bone, float share) const;
    /// Gives the vertex the four strongest.
    void Apply(Shape::Vertex& vertex) const;

private:
    std::array<float, kBoneCount> m_weights{};
};

/// A surface with its colours and its bones, both as functions of a point in the bind pose.
struct Piece {
    Surface surface;
    std::function<CSkColor4(const CSkVector3&)> paint;
    std::function<Influence(const CSkVector3&)> skin;
    int segments = 12;     ///< Round it.
    int rows = 8;          ///< Down it.
    int textureShare = 1;  ///< Of the texture's height, against the other pieces.
    bool isPaired = false; ///< It is on the left, and has a mirror image on the right.
};

// The pieces lie one below the other on one texture.

Shape BuildShape(std::span<const Piece> pieces);
platform::gfx::Image PaintTexture(std::span<const Piece> pieces, std::uint32_t size);

} // namespace sample::humanoid
