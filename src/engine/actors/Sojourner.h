#pragma once

#include "engine/collision/CollisionQuery.h"
#include "engine/core/Object.h"
#include "engine/math/Plane4.h"

#include <vector>

struct SkCollisionDirtyArgs;

/// Moves a character's collision ellipsoid through the geometry of a collision container or a collision object:
/// collide and slide, or walk in short steps that each drop onto the ground. The triangles near the body are cached
/// until it leaves them or the container reports a change there. Main thread only.
class CSkFusion_Sojourner : public ISkObject {
public:
    SK_CLASS(CSkFusion_Sojourner, ISkObject);
    SK_CLASS_GUID(0x73F25A4E, 0x6FC94FB5, 0xAAFA0019, 0x9553B2C7);

    enum SweepMode : std::int32_t { kCollideAndSlide = 0, kGroundStepper = 1 };

    /// How a contact of the last slide was made.
    enum class ContactKind : std::int32_t { Face = 1, Edge = 2, Vertex = 3, Embedded = 4 };

    struct Contact {
        CSkPlane4 plane;
        float distance = 0.0f; ///< Along the motion, or the (negative) depth of an embedded contact.
        CSkVector3 point;
        ContactKind kind = ContactKind::Face;
        std::size_t triangle = 0;
    };

    /// A CSkContainer_Collision or another entity, an ISkCollisionObject, or null. It is not referenced: the sojourner
    /// lets go when it is disposed.
    explicit CSkFusion_Sojourner(ISkObject* source = nullptr);
    ~CSkFusion_Sojourner() override;

    void SetCollisionContainer(ISkObject* source);
    ISkObject* GetCollisionContainer() const { return m_source; }
    /// Triangles whose flags share a bit with it neither stop nor carry the body.
    void SetExclusionMask(std::uint32_t mask) { m_exclusionMask = mask; }
    std::uint32_t GetExclusionMask() const { return m_exclusionMask; }
    void SetStepLimits(float stepDown, float stepUp)
    {
        m_stepDown = stepDown;
        m_stepUp = stepUp;
    }
    void InvalidateCaches();

    /// Collide and slide from the ellipsoid's centre. False without a collision source.
    bool Sweep(const CSkVector3& start, const CSkVector3& move, const CSkVector3& radii, CSkVector3& end);
    /// Walks the feet along the move in steps of 2.5, each dropped onto the ground or raised onto a step; walls do not
    /// stop it. A move of 125 or more is refused and leaves the body where it is. False without a collision source.
    bool Step(const CSkVector3& move, const CSkVector3& radii, const CSkVector3& start, CSkVector3& end);

    /// Whether the nearest water surface or sheet above the point is water.
    bool IsUnderWater(const CSkVector3& point);
    /// The same, for the nearest one up to 50 below.
    bool IsOverWater(const CSkVector3& point);

    bool OnContainerChanged(const SkCollisionDirtyArgs& args);
    bool OnSourceDisposed();

    // Written by the owner before a move.
    std::int32_t sweepMode = kCollideAndSlide;
    bool gravity = true;         ///< The stepper hangs in the air without it.
    CSkVector3 upVector;         ///< The owner sets (0, 1, 0).
    float floorThreshold = 0.0f; ///< Contacts whose normal has this much along the up vector are floors.
    float friction = 0.0f;       ///< The share of the remaining motion lost on a floor.
    float climbLimit = 50.0f;    ///< Degrees: no slide rises while the ground is steeper.

    // Read by the owner after a move.
    bool contact = false;
    float travelled = 0.0f;                         ///< After a sweep, the share of the move that was made.
    CSkVector3 contactNormal = CSkVector3::UnitY(); ///< Of the last contact, in the ellipsoid's space.
    CSkVector3 contactPoint;
    CSkVector3 groundPoint;
    CSkVector3 groundNormal = CSkVector3::UnitY();
    /// The centre after each sub-step of the last move.
    const std::vector<CSkVector3>& GetVisitedPositions() const { return m_visited; }
    std::vector<CSkVector3>& GetVisitedPositions() { return m_visited; }

private:
    struct Triangles {
        void Clear()
        {
            vertices.clear();
            normals.clear();
            flags.clear();
        }
        std::size_t Count() const { return flags.size(); }

        std::vector<CSkVector3> vertices;
        std::vector<CSkVector3> normals;
        std::vector<std::uint32_t> flags;
    };

    void GatherAround(const CSkSphere& body, float step);
    void QuerySource(CSkCollisionQuery& query);
    void ToScaledSpace(const CSkVector3& origin, const CSkVector3& scale);
    CSkVector3 Slide(CSkVector3 position, CSkVector3 velocity);
    bool FindEarliestContacts(const CSkVector3& position, const CSkVector3& direction, float length);
    void ProbeGround(const CSkVector3& position);
    bool SnapToGround(CSkVector3& point);
    bool ProbeWater(const CSkVector3& point, const CSkVector3& offset);

    ISkObject* m_source = nullptr;
    SkSubscription m_onChange;
    SkSubscription m_onDispose;
    std::uint32_t m_exclusionMask = SkCollisionFlags::kPassable;
    float m_stepDown = 15.0f;
    float m_stepUp = 7.0f;
    float m_subStepLimit = 0.0f;
    std::vector<CSkVector3> m_visited;

    CSkSphere m_sweepCache;
    Triangles m_gathered;
    CSkOBB m_probeCache{{}, {CSkVector3::UnitX(), CSkVector3::UnitY(), CSkVector3::UnitZ()}, {}};
    Triangles m_probe;
    CSkCollisionQuery_Sphere_TriEnum m_sphereQuery;
    CSkCollisionQuery_OBB_TriEnum m_boxQuery;

    CSkVector3 m_origin;
    CSkVector3 m_scale = CSkVector3::All(1.0f);
    std::vector<CSkVector3> m_scaledVertices;
    std::vector<CSkPlane4> m_scaledPlanes;
    std::vector<Contact> m_contacts;
    std::vector<std::size_t> m_excluded;
};
