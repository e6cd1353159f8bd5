#include "engine/renderer/Camera.h"

#include "engine/math/IntegratorRK4.h"

#include <algorithm>

namespace {

enum SpringVariable : std::size_t { kDisplacement, kVelocity, kSpringVariableCount };

/// A longer frame moves the spring only this far on, in seconds, so that it stays stable.
constexpr float kLongestShakeStep = 0.1f;

/// A rise of more than this is a jump to another place, and is not smoothed.
constexpr float kLargestSmoothedRise = 10.0f;
/// The share of the pending vertical offset that is released in a second.
constexpr float kVerticalReleaseRate = 0.2f;

SkFrustum ExtractPlanes(const CSkMatrix4x4& viewProjection)
{
    const auto plane = [](const CSkVector4& v) { return CSkPlane4(v.x, v.y, v.z, v.w).Normalize(); };
    const CSkVector4 x = viewProjection.Column4(0);
    const CSkVector4 y = viewProjection.Column4(1);
    const CSkVector4 z = viewProjection.Column4(2);
    const CSkVector4 w = viewProjection.Column4(3);
    return {plane(w + x), plane(w - x), plane(w - y), plane(w + y), plane(z), plane(w - z)};
}

} // namespace

CSkCamera::CSkCamera() : m_spring(std::make_unique<CSkIntegrator_RK4>())
{
    m_spring->SetDimension(kSpringVariableCount);
    m_spring->SetDerivative(kDisplacement, [](float, std::span<const float> state) { return state[kVelocity]; });
    m_spring->SetDerivative(kVelocity, [this](float, std::span<const float> state) {
        return -state[kDisplacement] * m_shake.stiffness - m_shake.damping * state[kVelocity];
    });
}

CSkCamera::~CSkCamera() = default;

CSkCamera& CSkCamera::CopyFrom(const CSkCamera& other)
{
    m_lens = other.m_lens;
    m_pose = other.m_pose;
    m_main = other.m_main;
    m_dirty = other.m_dirty;
    if (!m_dirty)
        UpdateWideRanges();
    return *this;
}

void CSkCamera::Update(float seconds)
{
    AdvanceTimedMove(seconds);
    AdvanceShake(seconds);
    if (m_smoothVerticalMotion)
        ReleaseVerticalOffset(seconds);
}

void CSkCamera::MoveTo(const CSkVector3& point, float seconds)
{
    m_timedMove = TimedMove{m_pose.position, point, seconds, seconds};
}

void CSkCamera::AdvanceTimedMove(float seconds)
{
    if (!m_timedMove)
        return;
    TimedMove& move = *m_timedMove;
    move.remaining -= seconds;
    if (move.remaining > 0.0f) {
        m_pose.position = SkMath_Lerp(move.start, move.end, 1.0f - move.remaining / move.duration);
    } else {
        m_pose.position = move.end;
        m_timedMove.reset();
    }
    m_dirty = true;
}

void CSkCamera::StartShake(float velocity, float stiffness, float damping)
{
    m_shake.direction = CSkVector3::UnitY();
    m_shake.stiffness = stiffness;
    m_shake.damping = damping;
    m_spring->GetState()[kVelocity] = velocity;
}

void CSkCamera::AdvanceShake(float seconds)
{
    m_spring->Step(0.0f, std::min(seconds, kLongestShakeStep));
    const CSkVector3 offset = m_shake.direction * m_spring->GetState()[kDisplacement];
    if ((offset - m_shake.offset).Magnitude() > kMathEpsilon) {
        m_shake.offset = offset;
        m_dirty = true;
    }
}

void CSkCamera::ReleaseVerticalOffset(float seconds)
{
    const float share = m_pendingVerticalOffset > kLargestSmoothedRise ? 1.0f : kVerticalReleaseRate * seconds;
    const float rise = m_pendingVerticalOffset * share;
    m_pendingVerticalOffset *= 1.0f - share;

    const auto heights = [this] { return std::pair(m_pose.position.y, m_pose.target.y); };
    const auto before = heights();
    m_pose.position.y += rise;
    m_pose.target.y += rise;
    m_dirty = m_dirty || heights() != before;
}

void CSkCamera::SetOrthographic(float nearPlane, float farPlane, float width, float height)
{
    SetOrthographicSkewed(nearPlane, farPlane, width, height, 0.0f);
}

void CSkCamera::SetOrthographicSkewed(float nearPlane, float farPlane, float width, float height, float skewAngle)
{
    m_lens = {true, nearPlane, farPlane, width, height};
    m_skewAngle = skewAngle;
    m_dirty = true;
}

void CSkCamera::SetPerspective(float nearPlane, float farPlane, float width, float height)
{
    m_lens = {false, nearPlane, farPlane, width, height};
    m_dirty = true;
}

void CSkCamera::SetPerspectiveFov(float nearPlane, float farPlane, float verticalAngle, float aspect)
{
    const float height = 2.0f * nearPlane * SkMath_Sin(verticalAngle * 0.5f);
    SetPerspective(nearPlane, farPlane, height * aspect, height);
}

void CSkCamera::SetFarPlane(float farPlane)
{
    SetPerspective(m_lens.nearPlane, farPlane, m_lens.width, m_lens.height);
}

void CSkCamera::SetExtendedRange(float nearPlane, float farPlane)
{
    m_hasExtendedRange = true;
    m_extendedNear = nearPlane;
    m_extendedFar = farPlane;
    m_dirty = true;
}

float CSkCamera::GetAspect() const
{
    return std::abs(m_lens.height) > kMathEpsilon ? m_lens.width / m_lens.height : 1.0f;
}

bool CSkCamera::SetPosition(const CSkVector3& position)
{
    m_pose.position = position;
    return UpdateBasis();
}

bool CSkCamera::SetTarget(const CSkVector3& target)
{
    m_pose.target = target;
    return UpdateBasis();
}

bool CSkCamera::SetUp(const CSkVector3& up)
{
    m_pose.up = up;
    return UpdateBasis();
}

CSkVector3 CSkCamera::FromViewAxes(const CSkVector3& v) const
{
    return m_pose.right * v.x + m_pose.up * v.y + m_pose.forward * v.z;
}

bool CSkCamera::Move(const CSkVector3& delta, bool inViewAxes)
{
    CSkVector3 offset = inViewAxes ? FromViewAxes(delta) : delta;
    if (!inViewAxes && m_smoothVerticalMotion)
        m_pendingVerticalOffset += std::exchange(offset.y, 0.0f);
    m_pose.position += offset;
    m_pose.target += offset;
    return UpdateBasis();
}

bool CSkCamera::MovePosition(const CSkVector3& delta, bool inViewAxes)
{
    return SetPosition(m_pose.position + (inViewAxes ? FromViewAxes(delta) : delta));
}

bool CSkCamera::OrbitTarget(float angle, const CSkVector3& axis)
{
    return Swing(m_pose.position, m_pose.target, angle, axis);
}

bool CSkCamera::TurnAroundPosition(float angle, const CSkVector3& axis)
{
    return Swing(m_pose.target, m_pose.position, angle, axis);
}

bool CSkCamera::Swing(CSkVector3& point, const CSkVector3& pivot, float angle, const CSkVector3& axis)
{
    const CSkMatrix4x4 rotation = CSkQuaternion::FromAngleAxis(axis, angle).GetMatrix();
    point = pivot + rotation.TransformVector(point - pivot);
    m_pose.up = rotation.TransformVector(m_pose.up);
    return UpdateBasis();
}

void CSkCamera::SetWorldRotation(bool on, const CSkQuaternion& rotation)
{
    m_pose.rotatesWorld = on;
    m_pose.worldRotation = rotation;
    m_dirty = true;
}

void CSkCamera::SetReflection(bool on, const CSkPlane4& plane)
{
    m_pose.mirror = on ? std::optional(plane) : std::nullopt;
    m_dirty = true;
}

bool CSkCamera::UpdateBasis()
{
    m_dirty = true;
    const CSkVector3 toTarget = m_pose.target - m_pose.position;
    if (toTarget.Magnitude() < kMathEpsilon)
        return false;

    m_pose.forward = toTarget.Normalized();
    for (const CSkVector3& hint : {m_pose.up, CSkVector3::UnitX(), CSkVector3::UnitY()}) {
        m_pose.right = SkMath_CrossProduct(hint, m_pose.forward);
        if (m_pose.right.Magnitude() >= kMathEpsilon)
            break;
    }
    m_pose.right.Normalize();
    m_pose.up = SkMath_CrossProduct(m_pose.forward, m_pose.right).Normalized();
    return true;
}

CSkMatrix4x4 CSkCamera::BuildView() const
{
    const CSkMatrix4x4 view =
        CSkMatrix4x4::Translation(-m_pose.position) * SkMath_MatrixFromColumns(m_pose.right, m_pose.up, m_pose.forward);
    if (m_pose.mirror)
        return SkMath_ReflectionMatrix(*m_pose.mirror) * view;
    return m_pose.rotatesWorld ? m_pose.worldRotation.GetMatrix() * view
                               : view * CSkMatrix4x4::Translation(m_shake.offset);
}

/// The lens's angles, with a depth range of the caller's.
CSkMatrix4x4 CSkCamera::BuildPerspective(float depthNear, float depthFar) const
{
    CSkMatrix4x4 projection;
    projection.m[0][0] = 2.0f * m_lens.nearPlane / m_lens.width;
    projection.m[1][1] = 2.0f * m_lens.nearPlane / m_lens.height;
    projection.m[2][2] = depthFar / (depthFar - depthNear);
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -depthNear * depthFar / (depthFar - depthNear);
    return projection;
}

/// An orthographic depth range always starts at the lens's near plane.
CSkMatrix4x4 CSkCamera::BuildProjection(float depthNear, float depthFar) const
{
    if (!m_lens.orthographic)
        return BuildPerspective(depthNear, depthFar);

    const float depth = depthFar - m_lens.nearPlane;
    CSkMatrix4x4 projection = CSkMatrix4x4::Scaling({2.0f / m_lens.width, 2.0f / m_lens.height, 1.0f / depth});
    projection.m[3][2] = -m_lens.nearPlane / depth;
    if (m_skewAngle != 0.0f) {
        projection.m[0][2] = projection.m[0][0] * SkMath_Cos(m_skewAngle);
        projection.m[1][2] = projection.m[1][1] * SkMath_Sin(m_skewAngle);
    }
    return projection;
}

CSkCamera::Reach CSkCamera::ReachAt(float distance) const
{
    const float halfSize = std::max(m_lens.width, m_lens.height) * 0.5f;
    const float depth = std::max(m_lens.nearPlane, 1.0f);
    const float radius = m_lens.orthographic ? std::max(m_lens.farPlane, halfSize)
                                             : distance * (std::sqrt(halfSize * halfSize + depth * depth) / depth);
    return {radius, CSkAABB::FromCenter(m_pose.position, CSkVector3::All(radius))};
}

void CSkCamera::DepthRange::SetView(const CSkMatrix4x4& view)
{
    viewProjection = view * projection;
    planes = ExtractPlanes(viewProjection);
}

void CSkCamera::UpdateMatrices() const
{
    m_main.view = BuildView();
    m_main.inverseView = m_main.view.GetInverse();
    m_main.projection = BuildProjection(m_lens.nearPlane, m_lens.farPlane);
    m_main.inverseProjection = m_main.projection.GetInverse();
    m_main.viewProjection = m_main.view * m_main.projection;
    m_main.inverseViewProjection = m_main.inverseProjection * m_main.inverseView;
    m_main.planes = ExtractPlanes(m_main.viewProjection);
    m_main.reach = ReachAt(m_lens.farPlane);
    UpdateWideRanges();
    m_dirty = false;
}

void CSkCamera::UpdateWideRanges() const
{
    if (m_hasExtendedRange) {
        m_wide.extended.projection = BuildProjection(m_extendedNear, m_extendedFar);
        m_wide.extended.SetView(m_main.view);
        if (!m_lens.orthographic)
            m_wide.full.projection = BuildPerspective(m_lens.nearPlane, m_extendedFar);
    } else {
        m_wide.full.projection = BuildPerspective(m_lens.nearPlane, m_lens.farPlane);
    }
    m_wide.full.SetView(m_main.view);
    m_wide.nearReach = ReachAt(m_extendedNear);
    m_wide.farReach = ReachAt(m_extendedFar);
}

const CSkMatrix4x4& CSkCamera::GetFullRangeProjection() const
{
    return m_hasExtendedRange ? Wide().full.projection : GetProjection();
}

const CSkMatrix4x4& CSkCamera::GetFullRangeViewProjection() const
{
    return m_hasExtendedRange ? Wide().full.viewProjection : GetViewProjection();
}

CSkVector3 CSkCamera::ScreenToClip(int x, int y, int width, int height)
{
    const auto toClip = [](int pixel, int size) {
        return 2.0f * static_cast<float>(pixel) / static_cast<float>(size) - 1.0f;
    };
    return {toClip(x, width), -toClip(y, height), 1.0f};
}

CSkVector3 CSkCamera::ClipToViewDirection(const CSkVector3& clip) const
{
    const CSkMatrix4x4& projection = GetProjection();
    return {clip.x / projection.m[0][0], clip.y / projection.m[1][1], clip.z};
}

CSkVector3 CSkCamera::ViewToWorld(const CSkVector3& point) const
{
    return GetInverseView().TransformPoint(point);
}

float CSkCamera::GetPixelScale(const CSkVector3& point) const
{
    const CSkVector3 across = GetInverseViewProjection().TransformVector(CSkVector3::UnitX()).Normalized();
    const CSkMatrix4x4& toClip = GetViewProjection();
    return (toClip.TransformPointProjective(point + across) - toClip.TransformPointProjective(point)).Magnitude();
}

CSkMatrix4x4 CSkCamera::BuildFacingMatrix(const CSkVector3& front, const CSkVector3& up) const
{
    const CSkVector3 toViewer = -m_pose.forward;
    return SkMath_MatrixFromColumns(front, up, SkMath_CrossProduct(front, up)) *
           SkMath_MatrixFromRows(toViewer, m_pose.up, SkMath_CrossProduct(toViewer, m_pose.up));
}
