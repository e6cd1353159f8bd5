#pragma once

#include "engine/math/OBB.h"
#include "engine/math/Ray.h"
#include "engine/math/Sphere.h"

#include <cfloat>
#include <cstdint>
#include <vector>

class ISkMesh;
class ISkObject;
struct CSkMatrix4x4;

enum class SkQueryType : std::int32_t {
    Ray = 1,
    Segment = 2,
    RayNearest = 12,
    RayPick = 13,
    RayTriPick = 14,
    SegmentHitTest = 21,
    SegmentNearest = 22,
    OBBHitTest = 35,
    OBBTriEnum = 36,
    SphereHitTest = 51,
    SphereTriEnum = 54,
    TriEnum = 61,
    UserFlagSet = 71,
    RayUserFlagSet = 72,
    SphereUserFlagSet = 74,
    SegmentFlagNearest = 75,
    TriEnumFlags = 76,
};

/// Bits of a triangle's user flags that the whole engine knows.
namespace SkCollisionFlags {
inline constexpr std::uint32_t kWater = 0x200000;
inline constexpr std::uint32_t kPassable = 0x800000;      ///< Nothing stands on it or is stopped by it.
inline constexpr std::uint32_t kPlainSurface = 0x1000000; ///< An invisible sheet that is placed like water.
} // namespace SkCollisionFlags

/// One question about geometry, and its answer. The caller fills in the shape in world space and hands the query to any
/// number of answerers in turn: lists are appended to, a nearest hit gives way only to a nearer one, and `hit` never
/// goes back to false. An answerer ignores the types that it does not know, and never changes the shape.
class CSkCollisionQuery {
public:
    virtual ~CSkCollisionQuery() = default;

    /// This query as that class, or null when it is of another type.
    template <class Query>
    Query* As()
    {
        return type == Query::kType ? static_cast<Query*>(this) : nullptr;
    }

    /// The query's shape; null when it has one of another kind, or none.
    virtual const CSkRay3* GetRay() const { return nullptr; }
    virtual const CSkSegment3* GetSegment() const { return nullptr; }
    virtual const CSkSphere* GetSphere() const { return nullptr; }
    virtual const CSkOBB* GetOBB() const { return nullptr; }
    virtual bool CullsBackFaces() const { return false; }

    /// Whether the masks let a triangle with these user flags through.
    bool Accepts(std::uint32_t flags) const
    {
        return !(flags & excludeMask) && (!includeMask || (flags & includeMask));
    }

    const SkQueryType type;
    /// Those of the answerer, set by the entity that passes the query on. Null is the identity.
    const CSkMatrix4x4* worldTransform = nullptr;
    const CSkMatrix4x4* inverseWorldTransform = nullptr;
    std::uint32_t excludeMask = 0;
    std::uint32_t includeMask = 0; ///< 0 includes everything.
    bool force = false;            ///< Entities answer even when their collision option is off.
    bool childrenOnly = false;     ///< An entity asks its children in place of its collision object.
    bool clearMarks = true;        ///< Without this a k-d tree skips the triangles that its last query examined.

protected:
    explicit CSkCollisionQuery(SkQueryType queryType) : type(queryType) {}
};

class CSkCollisionQuery_Segment_Base : public CSkCollisionQuery {
public:
    const CSkSegment3* GetSegment() const override { return &segment; }
    bool CullsBackFaces() const override { return cullBackFaces; }

    CSkSegment3 segment;
    bool cullBackFaces = true;

protected:
    explicit CSkCollisionQuery_Segment_Base(SkQueryType queryType, const CSkSegment3& shape = {})
        : CSkCollisionQuery(queryType), segment(shape)
    {}
};

/// Distances along a ray are measured in the space of the answerer.
class CSkCollisionQuery_Ray_Base : public CSkCollisionQuery {
public:
    const CSkRay3* GetRay() const override { return &ray; }
    bool CullsBackFaces() const override { return cullBackFaces; }

    CSkRay3 ray;
    bool cullBackFaces = true;

protected:
    explicit CSkCollisionQuery_Ray_Base(SkQueryType queryType, const CSkRay3& shape = {})
        : CSkCollisionQuery(queryType), ray(shape)
    {}
};

class CSkCollisionQuery_Sphere_Base : public CSkCollisionQuery {
public:
    const CSkSphere* GetSphere() const override { return &sphere; }

    CSkSphere sphere;

protected:
    explicit CSkCollisionQuery_Sphere_Base(SkQueryType queryType, const CSkSphere& shape = {})
        : CSkCollisionQuery(queryType), sphere(shape)
    {}
};

class CSkCollisionQuery_OBB_Base : public CSkCollisionQuery {
public:
    const CSkOBB* GetOBB() const override { return &box; }

    CSkOBB box{{}, {CSkVector3::UnitX(), CSkVector3::UnitY(), CSkVector3::UnitZ()}, {}};

protected:
    explicit CSkCollisionQuery_OBB_Base(SkQueryType queryType) : CSkCollisionQuery(queryType) {}
    CSkCollisionQuery_OBB_Base(SkQueryType queryType, const CSkOBB& shape) : CSkCollisionQuery(queryType), box(shape) {}
};

/// Joins a type, the base that holds its shape, and its fields. A query is made empty or from its shape.
template <SkQueryType Type, class Base, class Fields>
class SkQueryOf : public Base, public Fields {
public:
    static constexpr SkQueryType kType = Type;

    SkQueryOf() : Base(Type) {}
    explicit SkQueryOf(const CSkRay3& shape) : Base(Type, shape) {}
    explicit SkQueryOf(const CSkSegment3& shape) : Base(Type, shape) {}
    explicit SkQueryOf(const CSkSphere& shape) : Base(Type, shape) {}
    explicit SkQueryOf(const CSkOBB& shape) : Base(Type, shape) {}
};

struct SkHitFlag {
    bool hit = false;
};

struct SkRayHits {
    std::vector<CSkVector3> points;
    std::vector<float> distances;
};

struct SkSegmentHits {
    std::vector<CSkVector3> points;
    std::vector<float> parameters;
};

struct SkNearestRayHit {
    bool hit = false;
    float distance = FLT_MAX;
    CSkVector3 point;
    std::uint32_t triangleFlags = 0;
};

struct SkNearestSegmentHit {
    bool hit = false;
    float parameter = FLT_MAX; ///< 0 at the segment's origin, 1 at its end.
    CSkVector3 point;
    CSkVector3 normal; ///< Carries the answerer's scale.
    std::uint32_t triangleFlags = 0;
};

struct SkPick {
    bool boundingSphereOnly = false; ///< Asked for by the caller.
    bool hit = false;
    float distance = FLT_MAX;
};

struct SkTrianglePicks {
    std::vector<ISkMesh*> meshes;
    std::vector<std::int32_t> triangles;
    std::vector<float> distances;
};

/// Three vertices for each triangle; its normal and flags where the query's type gives them.
struct SkTriangleList {
    void Clear()
    {
        vertices.clear();
        normals.clear();
        triangleFlags.clear();
    }

    std::vector<CSkVector3> vertices;
    std::vector<CSkVector3> normals;
    std::vector<std::uint32_t> triangleFlags;
};

/// The bits of `flagMask` take the values in `flagValues`.
struct SkFlagChange {
    std::uint32_t flagValues = 0;
    std::uint32_t flagMask = 0;
    std::vector<ISkObject*> touched; ///< The collision objects and structures that were changed; borrowed.
};

#define SK_COLLISION_QUERY(Class, type, Base, Fields)                                                                  \
    class Class final : public SkQueryOf<SkQueryType::type, Base, Fields> {                                            \
    public:                                                                                                            \
        using SkQueryOf::SkQueryOf;                                                                                    \
    }

/// Every hit, in no order.
SK_COLLISION_QUERY(CSkCollisionQuery_Ray, Ray, CSkCollisionQuery_Ray_Base, SkRayHits);
SK_COLLISION_QUERY(CSkCollisionQuery_Segment, Segment, CSkCollisionQuery_Segment_Base, SkSegmentHits);
SK_COLLISION_QUERY(CSkCollisionQuery_Ray_TriPick, RayTriPick, CSkCollisionQuery_Ray_Base, SkTrianglePicks);

SK_COLLISION_QUERY(CSkCollisionQuery_Ray_Nearest, RayNearest, CSkCollisionQuery_Ray_Base, SkNearestRayHit);
SK_COLLISION_QUERY(CSkCollisionQuery_Segment_Nearest, SegmentNearest, CSkCollisionQuery_Segment_Base,
                   SkNearestSegmentHit);
/// Ignores the masks and gives no normal.
SK_COLLISION_QUERY(CSkCollisionQuery_Segment_Flag_Nearest, SegmentFlagNearest, CSkCollisionQuery_Segment_Base,
                   SkNearestSegmentHit);

/// Against bounds, not triangles. The distance is that of the last answerer to be hit.
SK_COLLISION_QUERY(CSkCollisionQuery_Ray_Pick, RayPick, CSkCollisionQuery_Ray_Base, SkPick);

SK_COLLISION_QUERY(CSkCollisionQuery_Segment_HitTest, SegmentHitTest, CSkCollisionQuery_Segment_Base, SkHitFlag);
SK_COLLISION_QUERY(CSkCollisionQuery_OBB_HitTest, OBBHitTest, CSkCollisionQuery_OBB_Base, SkHitFlag);
SK_COLLISION_QUERY(CSkCollisionQuery_Sphere_HitTest, SphereHitTest, CSkCollisionQuery_Sphere_Base, SkHitFlag);

/// The triangles that the shape touches, in world space, with normals and flags.
SK_COLLISION_QUERY(CSkCollisionQuery_OBB_TriEnum, OBBTriEnum, CSkCollisionQuery_OBB_Base, SkTriangleList);
SK_COLLISION_QUERY(CSkCollisionQuery_Sphere_TriEnum, SphereTriEnum, CSkCollisionQuery_Sphere_Base, SkTriangleList);
/// All triangles, in the answerer's own space. The second gives their flags too, and ignores the include mask.
SK_COLLISION_QUERY(CSkCollisionQuery_TriEnum, TriEnum, CSkCollisionQuery, SkTriangleList);
SK_COLLISION_QUERY(CSkCollisionQuery_TriEnum_Flags, TriEnumFlags, CSkCollisionQuery, SkTriangleList);

/// Change the flags of all triangles, or of those that the shape meets from either side.
SK_COLLISION_QUERY(CSkCollisionQuery_User_Flag_Set, UserFlagSet, CSkCollisionQuery, SkFlagChange);
SK_COLLISION_QUERY(CSkCollisionQuery_Ray_User_Flag_Set, RayUserFlagSet, CSkCollisionQuery_Ray_Base, SkFlagChange);
SK_COLLISION_QUERY(CSkCollisionQuery_Sphere_User_Flag_Set, SphereUserFlagSet, CSkCollisionQuery_Sphere_Base,
                   SkFlagChange);

#undef SK_COLLISION_QUERY
