#pragma once

#include "engine/core/WeakRef.h"
#include "engine/math/MersenneTwister.h"
#include "engine/scene/Renderable.h"

class CSkDynamicMesh;
class CSkFrame;
class CSkMaterial;

/// A jagged, flickering ribbon from its own position to another entity's: lightning, a chain or a beam. It follows its
/// parent's position but not its rotation, and faces whichever camera draws it.
class CSkEntity_PolyLine : public ISkEntity_Renderable {
public:
    SK_STREAMED_CLASS(CSkEntity_PolyLine, ISkEntity_Renderable);
    /// A clone has the same target. Neither it nor a stream gets the arch, the scroll speed or the material.
    SK_CLONEABLE();

    /// A line that needs more stops short of its target.
    static constexpr std::size_t kMaxPoints = 1024;

    CSkEntity_PolyLine();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Lays the line anew.
    bool Update(float seconds) override;

    std::size_t GetNumMeshes() const override { return 1; }
    SkMeshPair GetMesh(std::size_t index) override;

    CSkEntity* GetTarget() const { return m_target.Get(); }
    /// Without a target the line ends at the world's origin.
    void SetTarget(CSkEntity* target);

    // Lengths are world units.
    void SetSegmentLength(float length) { m_shape.segmentLength = length; }
    void SetWidth(float width) { m_shape.width = width; }
    /// How far each segment strays sideways, as a share of its length.
    void SetJitter(float jitter) { m_shape.jitter = jitter; }
    /// How much of the line one repetition of the texture covers.
    void SetTextureLength(float length) { m_shape.textureLength = length; }
    /// How far the middle of the line is lifted.
    void SetArchHeight(float height) { m_archHeight = height; }
    /// In repetitions of the texture a second.
    void SetScrollSpeed(float speed) { m_scrollSpeed = speed; }

protected:
    ~CSkEntity_PolyLine() override;

private:
    /// As files hold it.
    struct Shape {
        float segmentLength = 5.0f;
        float width = 1.0f;
        float jitter = 0.05f;
        float textureLength = 10.0f;
    };

    struct Point {
        CSkVector3 position; ///< Relative to the line's own.
        CSkVector3 step;     ///< Towards the next point, in segment lengths.
    };

    void WalkTo(const CSkVector3& end);
    CSkVector3 RandomPerpendicular(const CSkVector3& direction);
    void LiftIntoArch();
    void BuildRibbon(const CSkVector3& eye);

    Shape m_shape;
    float m_archHeight = 0.0f;
    float m_scrollSpeed = 0.0f;
    SkWeakRef<CSkEntity> m_target;
    SkRef<CSkFrame> m_linkFrame; ///< Hangs under the target, since a skeleton moves only what carries something.
    std::vector<Point> m_points;
    float m_scrollOffset = 0.0f;
    CSkMersenneTwister m_random{0};
    SkRef<CSkDynamicMesh> m_mesh;
    SkRef<CSkMaterial> m_material;
};
