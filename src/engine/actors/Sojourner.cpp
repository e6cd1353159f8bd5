#include "engine/actors/Sojourner.h"

#include "engine/collision/CollisionContainer.h"
#include "engine/collision/CollisionObject.h"
#include "engine/math/Distance.h"
#include "engine/math/Intersect.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTiny = 0.00001f;
constexpr float kParallel = 0.99999f;
constexpr float kFinished = 0.001f;

constexpr int kSweepSubSteps = 5;
constexpr float kSweepSubStep = 10.0f;
constexpr float kCacheSlack = 10.0f;
constexpr int kSlideIterations = 30;
/// Moving all the way to a contact would leave the sphere touching, and the next search would find it embedded.
constexpr float kStandOff = 0.99999f;
/// In the ellipsoid's space: a contact point higher than this below the centre is a wall or a step's edge.
constexpr float kWallContact = 0.4f;
constexpr float kGroundProbeStart = 2.0f;
constexpr float kGroundMiss = 10.0f;

constexpr float kStepLength = 2.5f;
constexpr float kStepperSubSteps = 50.0f;
constexpr float kSnapStart = 1.0f;

constexpr float kProbeHalfWidth = 20.0f;
constexpr float kProbeHalfHeight = 5000.0f;
constexpr float kBelowReach = 50.0f;
constexpr float kAboveReach = 10000.0f;

constexpr std::uint32_t kProbeFlags = SkCollisionFlags::kWater | SkCollisionFlags::kPlainSurface;

bool IsWater(std::uint32_t flags)
{
    return (flags & SkCollisionFlags::kWater) != 0;
}

/// When a unit sphere moving by t along its path comes into touch with a feature, from the smaller root of
/// a t^2 + b t + c, at most `high`. The larger root is where it leaves again: a sphere that is in touch and moving away
/// has no contact, or it could never leave the ground.
std::optional<float> EnteringTime(float a, float b, float c, float high)
{
    const float determinant = b * b - 4.0f * a * c;
    if (determinant < 0.0f || std::abs(a) < 1e-12f)
        return std::nullopt;
    const float root = std::sqrt(determinant);
    const float t0 = std::min((-b - root) / (2.0f * a), (-b + root) / (2.0f * a));
    if (t0 < -kTiny || t0 > high)
        return std::nullopt;
    return std::max(t0, 0.0f);
}

float SlopeDegrees(const CSkVector3& normal)
{
    return std::acos(std::clamp(normal.y, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
}

} // namespace

CSkFusion_Sojourner::CSkFusion_Sojourner(ISkObject* source)
{
    SetCollisionContainer(source);
}

CSkFusion_Sojourner::~CSkFusion_Sojourner() = default;

void CSkFusion_Sojourner::SetCollisionContainer(ISkObject* source)
{
    m_onChange.Reset();
    m_onDispose.Reset();
    m_source = source;
    if (!source)
        return;
    if (auto* const container = SkCast<CSkContainer_Collision>(source))
        m_onChange = container->GetDirtyEvent().Subscribe(
            [this](const SkCollisionDirtyArgs& args) { return OnContainerChanged(args); });
    m_onDispose = source->GetDisposeEvent().Subscribe([this] { return OnSourceDisposed(); });
}

void CSkFusion_Sojourner::InvalidateCaches()
{
    m_sweepCache.radius = 0.0f;
    m_probeCache.halfExtents = {};
}

bool CSkFusion_Sojourner::OnContainerChanged(const SkCollisionDirtyArgs& args)
{
    const float reach = args.sphere.radius + m_sweepCache.radius;
    if (reach * reach >= (args.sphere.center - m_sweepCache.center).SquaredMagnitude())
        m_sweepCache.radius = 0.0f;
    return true;
}

bool CSkFusion_Sojourner::OnSourceDisposed()
{
    SetCollisionContainer(nullptr);
    InvalidateCaches();
    return true;
}

void CSkFusion_Sojourner::QuerySource(CSkCollisionQuery& query)
{
    // A dynamic container is an entity too; so is the terrain that a path rover hands over.
    if (auto* const entity = SkCast<CSkEntity>(m_source))
        entity->QueryCollision(query);
    else if (auto* const object = SkCast<ISkCollisionObject>(m_source))
        object->QueryCollision(query);
}

void CSkFusion_Sojourner::GatherAround(const CSkSphere& body, float step)
{
    // What the body can reach in this step must be held, not only where it stands: a body that stood just inside the
    // cache would otherwise fall through a floor just outside it.
    if (m_sweepCache.radius > 0.0f && CSkSphere{body.center, body.radius + step}.IsInside(m_sweepCache))
        return;
    m_sweepCache = {body.center, body.radius + step + kCacheSlack};
    m_sphereQuery.sphere = m_sweepCache;
    m_sphereQuery.Clear();
    QuerySource(m_sphereQuery);
    m_gathered.vertices.swap(m_sphereQuery.vertices);
    m_gathered.normals.swap(m_sphereQuery.normals);
    m_gathered.flags.swap(m_sphereQuery.triangleFlags);
}

void CSkFusion_Sojourner::ToScaledSpace(const CSkVector3& origin, const CSkVector3& scale)
{
    m_origin = origin;
    m_scale = scale;
    const std::size_t count = m_gathered.Count();
    m_scaledVertices.resize(3 * count);
    m_scaledPlanes.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        CSkVector3* const corner = &m_scaledVertices[3 * i];
        for (int k = 0; k < 3; ++k)
            corner[k] = (m_gathered.vertices[3 * i + k] - origin) * scale;

        // A collapsed edge is pulled open, so that the triangle still has a plane.
        if ((corner[1] - corner[0]).SquaredMagnitude() < kTiny * kTiny)
            corner[0].x += 0.5f;
        if ((corner[2] - corner[1]).SquaredMagnitude() < kTiny * kTiny)
            corner[2].x += 0.5f;
        const CSkVector3 first = corner[1] - corner[0];
        const CSkVector3 second = corner[2] - corner[1];
        const float alignment = first.Normalized().Dot(second.Normalized());
        const CSkVector3 normal = std::abs(alignment) > kParallel
                                      ? CSkVector3::UnitY()
                                      : SkMath_CrossProduct(first, second).NormalizedOr(CSkVector3::UnitY());
        m_scaledPlanes[i] = CSkPlane4(normal, -normal.Dot(corner[0]));
    }
}

bool CSkFusion_Sojourner::Sweep(const CSkVector3& start, const CSkVector3& move, const CSkVector3& radii,
                                CSkVector3& end)
{
    m_visited.clear();
    if (!m_source)
        return false;

    const float radius = std::max({radii.x, radii.y, radii.z});
    bool forced = !(m_sweepCache.radius > 0.0f && CSkSphere{start, radius}.IsInside(m_sweepCache));
    const float length = move.Magnitude();
    if (length <= kTiny && !forced) {
        end = start;
        m_visited.push_back(start);
        return true;
    }

    const CSkVector3 direction = length < kTiny ? CSkVector3::UnitY() : move / length;
    const CSkVector3 inverseRadii{1.0f / radii.x, 1.0f / radii.y, 1.0f / radii.z};
    float remaining = length;
    m_subStepLimit = kSweepSubSteps;
    travelled = 0.0f;
    contact = false;
    contactNormal = CSkVector3::UnitY();

    CSkVector3 centre = start;
    for (int steps = 0; (remaining > kFinished && steps < kSweepSubSteps) || forced; ++steps) {
        forced = false;
        const float step = std::min(remaining, kSweepSubStep);
        remaining -= step;
        GatherAround({centre, radius}, step);
        ToScaledSpace(centre, inverseRadii);

        // A standing body still slides once, which pushes it out of anything that it is stuck in.
        const CSkVector3 velocity = direction * step * inverseRadii;
        const CSkVector3 moved = Slide({}, velocity);
        centre = moved * radii + centre;
        contactPoint = contactPoint * radii + m_origin;
        groundPoint = groundPoint * radii + m_origin;
        m_visited.push_back(centre);
    }

    // A request to move nowhere has been carried out in full.
    travelled = length > kTiny ? travelled / length : 1.0f;
    end = centre;
    return true;
}

CSkVector3 CSkFusion_Sojourner::Slide(CSkVector3 position, CSkVector3 velocity)
{
    if (m_scaledPlanes.empty())
        return position + velocity;

    contactPoint = position - CSkVector3::UnitY();
    m_excluded.clear();
    for (int iteration = 0; iteration < kSlideIterations; ++iteration) {
        const float length = velocity.Magnitude();
        const CSkVector3 direction = length > kTiny ? velocity / length : CSkVector3::UnitY();
        if (!FindEarliestContacts(position, direction, length > kTiny ? length : 0.0f)) {
            if (length > kTiny) {
                position += velocity;
                travelled += length;
            }
            break;
        }
        m_excluded.clear();
        const Contact hit = m_contacts.front();

        if (hit.kind == ContactKind::Embedded) {
            position += hit.plane.normal * -hit.distance;
            contact = true;
            travelled += std::abs(hit.distance);
            contactNormal = hit.plane.normal;
            contactPoint = hit.point;
            continue;
        }
        if (length <= kTiny)
            break;

        const CSkVector3 start = position;
        const float reach = hit.distance * kStandOff;
        position += direction * reach;
        CSkVector3 rest = direction * (length - reach);
        if (hit.plane.normal.Dot(upVector) >= floorThreshold)
            rest *= 1.0f - friction;
        contact = true;
        travelled += std::abs(reach);
        contactNormal = hit.plane.normal;
        contactPoint = hit.point;
        if (rest.Magnitude() < kTiny)
            break;

        // Two ways to slide on: along the plane that touches the sphere, or along the triangle itself.
        const CSkVector3 target = position + rest;
        const CSkPlane4 sliding(start - hit.point, hit.point);
        const CSkPlane4& own = m_scaledPlanes[hit.triangle];
        const CSkVector3 alongSliding = sliding.ProjectPoint(target) - sliding.ProjectPoint(position);
        const CSkVector3 alongOwn = own.ProjectPoint(target) - own.ProjectPoint(position);
        const CSkVector3 restDirection = rest.NormalizedOr({});
        const bool onWall = hit.point.y > position.y - kWallContact;
        CSkVector3 next =
            alongOwn.Dot(restDirection) > alongSliding.Dot(restDirection) || onWall ? alongOwn : alongSliding;

        if (groundNormal.y < 0.999f && SlopeDegrees(groundNormal) > climbLimit && next.y > 0.0f)
            next.y = 0.0f;
        velocity = next;
        m_excluded.push_back(hit.triangle);
    }

    ProbeGround(position);
    return position;
}

bool CSkFusion_Sojourner::FindEarliestContacts(const CSkVector3& position, const CSkVector3& direction, float length)
{
    m_contacts.clear();
    float earliest = FLT_MAX;
    const auto offer = [&](const Contact& found) {
        if (found.distance < earliest - kTiny) {
            earliest = found.distance;
            m_contacts.assign(1, found);
        } else if (found.distance <= earliest + kTiny) {
            const bool differs = std::ranges::all_of(m_contacts, [&](const Contact& other) {
                return other.plane.normal.Dot(found.plane.normal) <= kParallel;
            });
            if (differs)
                m_contacts.push_back(found);
        }
    };

    for (std::size_t i = 0; i < m_scaledPlanes.size(); ++i) {
        const CSkPlane4& plane = m_scaledPlanes[i];
        if ((m_gathered.flags[i] & m_exclusionMask) || std::ranges::find(m_excluded, i) != m_excluded.end())
            continue;
        const float distance = plane.Distance(position);
        if (distance <= 0.0f)
            continue;

        // When the sphere is in touch with the plane along the way.
        const float approach = plane.normal.Dot(direction);
        float enter = 0.0f;
        float leave = length;
        if (std::abs(approach) < kTiny) {
            if (distance >= 1.0f)
                continue;
        } else {
            enter = (1.0f - distance) / approach;
            leave = (-1.0f - distance) / approach;
            if (enter > leave)
                std::swap(enter, leave);
            if (enter > length || leave < 0.0f)
                continue;
        }

        const CSkVector3* const corner = &m_scaledVertices[3 * i];
        const CSkVector3 closest = SkMath_ClosestPointOnTriangle(position, corner[0], corner[1], corner[2]);
        const CSkVector3 away = position - closest;
        if (away.SquaredMagnitude() < kParallel) {
            const float gap = away.Magnitude();
            const CSkVector3 normal = gap > kTiny ? away / gap : CSkVector3::UnitY();
            offer({CSkPlane4(normal, -normal.Dot(closest)), gap - 1.0f, closest, ContactKind::Embedded, i});
            continue;
        }
        if (length <= 0.0f)
            continue;

        const float faceTime = std::max(enter, 0.0f);
        const CSkVector3 onPlane = position + direction * faceTime - plane.normal;
        if (approach < 0.0f && faceTime <= length &&
            (SkMath_ClosestPointOnTriangle(onPlane, corner[0], corner[1], corner[2]) - onPlane).SquaredMagnitude() <
                kTiny * kTiny) {
            offer({plane, faceTime, onPlane, ContactKind::Face, i});
            continue;
        }

        std::optional<float> best;
        CSkVector3 touched;
        ContactKind kind = ContactKind::Vertex;
        for (int k = 0; k < 3; ++k) {
            const CSkVector3 toCorner = position - corner[k];
            const auto time = EnteringTime(1.0f, 2.0f * direction.Dot(toCorner), toCorner.SquaredMagnitude() - 1.0f,
                                           best.value_or(length));
            if (time) {
                best = time;
                touched = corner[k];
                kind = ContactKind::Vertex;
            }
        }
        for (int k = 0; k < 3; ++k) {
            const CSkVector3 edge = corner[(k + 1) % 3] - corner[k];
            const CSkVector3 base = corner[k] - position;
            const float edgeSquared = edge.SquaredMagnitude();
            const float edgeAlong = edge.Dot(direction);
            const float edgeBase = edge.Dot(base);
            const auto time = EnteringTime(edgeAlong * edgeAlong - edgeSquared,
                                           edgeSquared * 2.0f * direction.Dot(base) - 2.0f * edgeAlong * edgeBase,
                                           edgeSquared * (1.0f - base.SquaredMagnitude()) + edgeBase * edgeBase,
                                           best.value_or(length));
            if (!time)
                continue;
            const float share = (edgeAlong * *time - edgeBase) / edgeSquared;
            if (share >= 0.0f && share <= 1.0f) {
                best = time;
                touched = corner[k] + edge * share;
                kind = ContactKind::Edge;
            }
        }
        if (best) {
            const CSkVector3 normal = (position + direction * *best - touched).NormalizedOr(plane.normal);
            offer({CSkPlane4(normal, -normal.Dot(touched)), *best, touched, kind, i});
        }
    }
    return !m_contacts.empty();
}

void CSkFusion_Sojourner::ProbeGround(const CSkVector3& position)
{
    const CSkRay3 down{position + CSkVector3(0, kGroundProbeStart, 0), {0, -1, 0}};
    float nearest = FLT_MAX;
    std::size_t found = m_scaledPlanes.size();
    for (std::size_t i = 0; i < m_scaledPlanes.size(); ++i) {
        if (IsWater(m_gathered.flags[i]))
            continue;
        const CSkVector3* const corner = &m_scaledVertices[3 * i];
        const auto hit = SkIntersect_RayTriangle(down, corner[0], corner[1], corner[2]);
        if (hit && hit->t >= 0.0f && hit->t < nearest) {
            nearest = hit->t;
            found = i;
        }
    }
    if (found == m_scaledPlanes.size()) {
        groundPoint = position - CSkVector3(0, kGroundMiss, 0);
        groundNormal = CSkVector3::UnitY();
        return;
    }
    groundPoint = down.PointAt(nearest);
    groundNormal = m_gathered.normals[found].NormalizedOr(CSkVector3::UnitY());
}

bool CSkFusion_Sojourner::Step(const CSkVector3& move, const CSkVector3& radii, const CSkVector3& start,
                               CSkVector3& end)
{
    m_visited.clear();
    if (!m_source)
        return false;
    const float length = move.Magnitude();
    if (length <= kTiny || length / kStepLength >= kStepperSubSteps) {
        end = start;
        return true;
    }
    m_subStepLimit = kStepperSubSteps;
    travelled = 0.0f;
    contact = false;
    contactNormal = CSkVector3::UnitY();

    const CSkVector3 direction = move / length;
    const float radius = std::max({radii.x, radii.y, radii.z});
    CSkVector3 point = start - CSkVector3(0, radii.y, 0);
    for (float remaining = length; remaining > kFinished;) {
        const float step = std::min(remaining, kStepLength);
        remaining -= step;
        GatherAround({point, radius}, step);
        ToScaledSpace({}, CSkVector3::All(1.0f));
        point += direction * step;
        contact = gravity && SnapToGround(point);
        contactPoint = point;
        groundNormal = CSkVector3::UnitY();
        m_visited.push_back(point + CSkVector3(0, radii.y, 0));
    }
    end = point + CSkVector3(0, radii.y, 0);
    travelled = 1.0f;
    return true;
}

bool CSkFusion_Sojourner::SnapToGround(CSkVector3& point)
{
    const CSkVector3 from = point + CSkVector3(0, kSnapStart, 0);
    std::optional<float> below;
    std::optional<float> above;
    CSkVector3 belowNormal = CSkVector3::UnitY();
    for (std::size_t i = 0; i < m_gathered.Count(); ++i) {
        if (IsWater(m_gathered.flags[i]) || (m_gathered.flags[i] & m_exclusionMask) || m_gathered.normals[i].y < 0.0f)
            continue;
        const CSkVector3* const corner = &m_gathered.vertices[3 * i];
        for (const float sense : {-1.0f, 1.0f}) {
            const auto hit = SkIntersect_RayTriangle({from, {0, sense, 0}}, corner[0], corner[1], corner[2]);
            if (!hit || hit->t < 0.0f)
                continue;
            std::optional<float>& nearest = sense < 0.0f ? below : above;
            if (!nearest || hit->t < *nearest) {
                nearest = hit->t;
                if (sense < 0.0f)
                    belowNormal = m_gathered.normals[i].NormalizedOr(CSkVector3::UnitY());
            }
        }
    }
    if (below && *below < m_stepDown && (!above || *above > *below / 2.0f)) {
        point = from - CSkVector3(0, *below, 0);
        contactNormal = belowNormal;
        return true;
    }
    contactNormal = CSkVector3::UnitY();
    if (above && *above < m_stepUp) {
        point = from + CSkVector3(0, *above, 0);
        return true;
    }
    return false;
}

bool CSkFusion_Sojourner::ProbeWater(const CSkVector3& point, const CSkVector3& offset)
{
    const bool cached = m_probeCache.halfExtents.x >= kProbeHalfWidth &&
                        std::abs(point.x - m_probeCache.center.x) <= m_probeCache.halfExtents.x &&
                        std::abs(point.y - m_probeCache.center.y) <= m_probeCache.halfExtents.y &&
                        std::abs(point.z - m_probeCache.center.z) <= m_probeCache.halfExtents.z;
    if (!cached) {
        m_probeCache.center = point;
        m_probeCache.halfExtents = {kProbeHalfWidth, kProbeHalfHeight, kProbeHalfWidth};
        m_boxQuery.box = m_probeCache;
        m_boxQuery.Clear();
        m_boxQuery.excludeMask = SkCollisionFlags::kPassable;
        QuerySource(m_boxQuery);
        m_probe.vertices.swap(m_boxQuery.vertices);
        m_probe.normals.swap(m_boxQuery.normals);
        m_probe.flags.swap(m_boxQuery.triangleFlags);
    }

    const CSkSegment3 segment{point, offset};
    float nearest = FLT_MAX;
    bool water = false;
    for (std::size_t i = 0; i < m_probe.Count(); ++i) {
        if (!(m_probe.flags[i] & kProbeFlags))
            continue;
        const CSkVector3* const corner = &m_probe.vertices[3 * i];
        const auto hit = SkIntersect_SegmentTriangle(segment, corner[0], corner[1], corner[2]);
        if (hit && hit->t < nearest) {
            nearest = hit->t;
            water = IsWater(m_probe.flags[i]);
        }
    }
    return water;
}

bool CSkFusion_Sojourner::IsUnderWater(const CSkVector3& point)
{
    return ProbeWater(point, {0, kAboveReach, 0});
}

bool CSkFusion_Sojourner::IsOverWater(const CSkVector3& point)
{
    return ProbeWater(point, {0, -kBelowReach, 0});
}
