#pragma once

#include "engine/core/Object.h"
#include "engine/math/AABB.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane4.h"
#include "engine/math/Quaternion.h"
#include "engine/shaders/Viewpoint.h"

class CSkIntegrator_RK4;

/// The top is the short edge, at the viewer's near plane.
struct SkShadowTrapezoid {
    CSkVector3 bottomLeft;
    CSkVector3 bottomRight;
    CSkVector3 topRight;
    CSkVector3 topLeft;
    CSkVector3 center; ///< Of the projection: where the two sides meet.
};

/// A projection and a view, with the matrices, frustums and bounds that follow from them, worked out when they are
/// asked for. It can shake, soften vertical moves and glide to a point. Not an entity. Main thread only.
///
/// View space is left-handed and looks down +z; clip depth runs from 0 at the near plane to 1 at the far one. Frustum
/// planes stand in the order left, right, top, bottom, near, far.
///
/// Beside the main depth range there can be an extended one, for the backdrop behind it. The full range spans both.
class CSkCamera final : public ISkObject, public ISkViewpoint {
public:
    SK_CLASS(CSkCamera, ISkObject);
    SK_CLASS_GUID("CE24B22D-406B-8F55-CECE-AA809F07FCEB");

    /// It has no basis until its position, target or up has been set.
    CSkCamera();
    ~CSkCamera() override;

    /// Takes the other's main projection (without its skew) and its view. The extended range and whatever is in motion
    /// stay this camera's own.
    CSkCamera& CopyFrom(const CSkCamera& other);

    /// Advances the timed move, the shake and the vertical smoothing.
    void Update(float seconds);
    /// Glides the eye to the point. The basis is left as it is, so the camera does not turn on the way.
    void MoveTo(const CSkVector3& point, float seconds);
    /// Kicks a vertical spring that displaces the view.
    void StartShake(float velocity, float stiffness, float damping);
    /// While on, the vertical part of a Move in world axes is held back, and released by Update.
    void SetSmoothVerticalMotion(bool on) { m_smoothVerticalMotion = on; }

    void SetOrthographic(float nearPlane, float farPlane, float width, float height);
    /// The depth gains x * cos(skewAngle) + y * sin(skewAngle), unless the angle is 0.
    void SetOrthographicSkewed(float nearPlane, float farPlane, float width, float height, float skewAngle);
    /// The width and the height are those at the near plane.
    void SetPerspective(float nearPlane, float farPlane, float width, float height);
    /// The height is 2 * near * SINE of half the angle, so the view is narrower than the angle says. The game's angles
    /// are tuned to that.
    void SetPerspectiveFov(float nearPlane, float farPlane, float verticalAngle, float aspect);
    /// Also makes the projection a perspective.
    void SetFarPlane(float farPlane);
    void SetExtendedRange(float nearPlane, float farPlane);

    bool IsOrthographic() const { return m_lens.orthographic; }
    float GetNearPlane() const { return m_lens.nearPlane; }
    float GetFarPlane() const { return m_lens.farPlane; }
    float GetViewWidth() const { return m_lens.width; }
    float GetViewHeight() const { return m_lens.height; }
    /// Width over height; 1 without a height.
    float GetAspect() const;
    bool IsExtendedRangeEnabled() const { return m_hasExtendedRange; }
    float GetExtendedNear() const { return m_extendedNear; }
    float GetExtendedFar() const { return m_extendedFar; }

    // Each of these rebuilds the basis. When the eye is at the target the basis stays, and the answer is false.
    bool SetPosition(const CSkVector3& position);
    bool SetTarget(const CSkVector3& target);
    /// A hint: GetUp answers it at right angles to the view.
    bool SetUp(const CSkVector3& up);
    /// Moves the eye and the target.
    bool Move(const CSkVector3& delta, bool inViewAxes);
    /// Moves the eye alone.
    bool MovePosition(const CSkVector3& delta, bool inViewAxes);
    /// Swings the eye about the target, in the sense of CSkQuaternion::FromAngleAxis.
    bool OrbitTarget(float angle, const CSkVector3& axis);
    /// Swings the target about the eye.
    bool TurnAroundPosition(float angle, const CSkVector3& axis);

    const CSkVector3& GetPosition() const override { return m_pose.position; }
    const CSkVector3& GetTarget() const { return m_pose.target; }
    const CSkVector3& GetRight() const { return m_pose.right; }
    const CSkVector3& GetUp() const { return m_pose.up; }
    const CSkVector3& GetForward() const { return m_pose.forward; }

    /// While on, the world is turned before it is viewed, and the shake does not show.
    void SetWorldRotation(bool on, const CSkQuaternion& rotation);
    bool IsWorldRotationEnabled() const { return m_pose.rotatesWorld; }
    /// While on, the world is mirrored in the normalised plane before it is viewed. That turns every winding round.
    void SetReflection(bool on, const CSkPlane4& plane);

    // The matrices keep their addresses for the camera's life.
    const CSkMatrix4x4& GetProjection() const { return Main().projection; }
    const CSkMatrix4x4& GetInverseProjection() const { return Main().inverseProjection; }
    const CSkMatrix4x4& GetView() const { return Main().view; }
    const CSkMatrix4x4& GetInverseView() const { return Main().inverseView; }
    const CSkMatrix4x4& GetViewProjection() const { return Main().viewProjection; }
    const CSkMatrix4x4& GetInverseViewProjection() const { return Main().inverseViewProjection; }
    const SkFrustum& GetFrustumPlanes() const { return Main().planes; }
    /// How far from the eye the frustum reaches, and the cube of that reach.
    float GetFrustumRadius() const { return Main().reach.radius; }
    const CSkAABB& GetFrustumBounds() const { return Main().reach.bounds; }

    // These mean nothing before SetExtendedRange.
    const CSkMatrix4x4& GetExtendedProjection() const { return Wide().extended.projection; }
    const CSkMatrix4x4& GetExtendedViewProjection() const { return Wide().extended.viewProjection; }
    const SkFrustum& GetExtendedFrustumPlanes() const { return Wide().extended.planes; }
    float GetExtendedFarRadius() const { return Wide().farReach.radius; }
    float GetExtendedNearRadius() const { return Wide().nearReach.radius; }
    const CSkAABB& GetExtendedFarBounds() const { return Wide().farReach.bounds; }
    const CSkAABB& GetExtendedNearBounds() const { return Wide().nearReach.bounds; }

    // Without an extended range the two matrices are the main ones. The planes are a perspective's even then.
    const CSkMatrix4x4& GetFullRangeProjection() const;
    const CSkMatrix4x4& GetFullRangeViewProjection() const;
    const SkFrustum& GetFullRangeFrustumPlanes() const { return Wide().full.planes; }

    // From a pixel to the world, for picking: the last answers a point that the ray from the eye passes through.
    static CSkVector3 ScreenToClip(int x, int y, int width, int height);
    CSkVector3 ClipToViewDirection(const CSkVector3& clip) const;
    CSkVector3 ViewToWorld(const CSkVector3& point) const;

    /// How long one world unit across the view is at this point, in clip space.
    float GetPixelScale(const CSkVector3& point) const;
    /// The rotation that turns `front` to the viewer and `up` to the camera's up. The two must be orthonormal.
    CSkMatrix4x4 BuildFacingMatrix(const CSkVector3& front, const CSkVector3& up) const;

    using FrustumFace = std::array<CSkVector3, 4>;
    /// In world space: the near face's and then the far face's, each anticlockwise from the bottom left.
    std::array<CSkVector3, 8> GetFrustumCorners() const;
    /// Near, far, left, right, bottom and top.
    std::array<FrustumFace, 6> GetFrustumFaces() const;
    /// The corners of those faces, in one list.
    std::array<CSkVector3, 24> GetFrustumHullPoints() const;

    // These make this camera a light's view of all that `viewer` sees, for a shadow map. They overwrite the main
    // range's matrices, but not its frustum, and that lasts until the camera is next changed.

    /// The fit goes into the view, and the projection is the identity.
    void FitOrthographicShadow(const CSkCamera& viewer, const CSkVector3& lightDirection);
    /// Gives more of the map to what is near the viewer. With a light along the view it is the orthographic fit.
    void FitPerspectiveShadow(const CSkCamera& viewer, const CSkVector3& lightDirection);
    /// The trapezoid round the viewer's frustum as this camera sees it, in this camera's clip space or in the world.
    SkShadowTrapezoid ComputeShadowTrapezoid(const CSkCamera& viewer, bool toWorld) const;
    /// Adds the warp that stretches that trapezoid over the whole map, unless it is degenerate.
    void ApplyShadowTrapezoid(const CSkCamera& viewer);

private:
    struct Lens {
        bool orthographic = false;
        float nearPlane = 1.0f;
        float farPlane = 1000.0f;
        float width = 2.0f;
        float height = 2.0f;
    };

    struct Pose {
        CSkVector3 position;
        CSkVector3 target = CSkVector3::UnitZ();
        CSkVector3 right;
        CSkVector3 up = CSkVector3::UnitY();
        CSkVector3 forward;
        bool rotatesWorld = false;
        CSkQuaternion worldRotation;
        std::optional<CSkPlane4> mirror;
    };

    struct Reach {
        float radius = 0.0f;
        CSkAABB bounds;
    };

    struct MainRange {
        CSkMatrix4x4 projection = CSkMatrix4x4::Identity();
        CSkMatrix4x4 inverseProjection = CSkMatrix4x4::Identity();
        CSkMatrix4x4 view = CSkMatrix4x4::Identity();
        CSkMatrix4x4 inverseView = CSkMatrix4x4::Identity();
        CSkMatrix4x4 viewProjection = CSkMatrix4x4::Identity();
        CSkMatrix4x4 inverseViewProjection = CSkMatrix4x4::Identity();
        SkFrustum planes;
        Reach reach;
    };

    struct DepthRange {
        CSkMatrix4x4 projection = CSkMatrix4x4::Identity();
        CSkMatrix4x4 viewProjection = CSkMatrix4x4::Identity();
        SkFrustum planes;

        void SetView(const CSkMatrix4x4& view);
    };

    struct WideRanges {
        DepthRange extended;
        DepthRange full;
        Reach nearReach;
        Reach farReach;
    };

    struct TimedMove {
        CSkVector3 start;
        CSkVector3 end;
        float duration = 0.0f;
        float remaining = 0.0f;
    };

    /// A spring of unit mass that rests at 0.
    struct Shake {
        CSkVector3 direction;
        CSkVector3 offset; ///< In view space.
        float stiffness = 300.0f;
        float damping = 10.0f;
    };

    const MainRange& Main() const
    {
        if (m_dirty)
            UpdateMatrices();
        return m_main;
    }

    const WideRanges& Wide() const
    {
        Main();
        return m_wide;
    }

    bool UpdateBasis();
    void UpdateMatrices() const;
    void UpdateWideRanges() const;
    CSkMatrix4x4 BuildView() const;
    CSkMatrix4x4 BuildProjection(float depthNear, float depthFar) const;
    CSkMatrix4x4 BuildPerspective(float depthNear, float depthFar) const;
    Reach ReachAt(float distance) const;
    CSkVector3 FromViewAxes(const CSkVector3& v) const;
    bool Swing(CSkVector3& point, const CSkVector3& pivot, float angle, const CSkVector3& axis);
    void AdvanceTimedMove(float seconds);
    void AdvanceShake(float seconds);
    void ReleaseVerticalOffset(float seconds);
    void LookAlongLight(const CSkVector3& position, const CSkVector3& lightDirection, const CSkVector3& up);
    void OverwriteProjection(const CSkMatrix4x4& projection);

    Lens m_lens;
    float m_skewAngle = 0.0f;
    bool m_hasExtendedRange = false;
    float m_extendedNear = 0.0f;
    float m_extendedFar = 0.0f;
    Pose m_pose;

    bool m_smoothVerticalMotion = false;
    float m_pendingVerticalOffset = 0.0f;
    std::optional<TimedMove> m_timedMove;
    Shake m_shake;
    std::unique_ptr<CSkIntegrator_RK4> m_spring;

    mutable bool m_dirty = true;
    mutable MainRange m_main;
    mutable WideRanges m_wide;
};
