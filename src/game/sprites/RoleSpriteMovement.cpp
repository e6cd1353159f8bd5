#include "game/sprites/RoleSprite.h"

#include "engine/actors/Actor.h"
#include "engine/actors/Sojourner.h"
#include "engine/animation/EntityOrientation.h"
#include "engine/animation/EntitySearch.h"
#include "engine/collision/CollisionContainer.h"
#include "engine/core/ParameterBlock.h"
#include "engine/effects/PolyLine.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/SpriteSystem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kOneFrame = 1000.0f;
constexpr float kFallAcceleration = -150.0f;

bool Within(float value, float limit)
{
    return std::abs(value) <= limit;
}

/// The up vector that stands square on a path: (path x up) x path, straight up for a vertical path.
CSkVector3 UpAcross(const CSkVector3& path)
{
    const CSkVector3 side = SkMath_CrossProduct(path, CSkVector3::UnitY());
    if (side.SquaredMagnitude() < 1e-10f)
        return CSkVector3::UnitY();
    CSkVector3 up = SkMath_CrossProduct(side, path);
    return up.SquaredMagnitude() < 1e-10f ? CSkVector3::UnitY() : up.Normalize();
}

/// The ground height around a point, when there is ground within the range below it.
std::optional<float> GroundAt(const CSkVector3& point, float range)
{
    float height = 0.0f;
    if (!ProbeGroundHeight(point, height, range))
        return std::nullopt;
    return height;
}

/// Where the sprite's own +x lies in the world for a facing: the turn that takes +z onto the facing takes +x here.
CSkVector3 SideOf(const CSkVector3& forward)
{
    return {forward.z, 0.0f, -forward.x};
}

} // namespace

// ---- Moves ---------------------------------------------------------------------------------------------------------

CSkVector3 CRoleSprite::ToOwnFrame(const CSkVector3& world) const
{
    // The sprite's frame is the turn about the vertical that takes +z onto the facing, which is also how the actor
    // reads the vector it is given.
    const CSkVector3 forward = GetFacing();
    const CSkVector3 side = SideOf(forward);
    return {world.Dot(side), world.y, world.Dot(forward)};
}

void CRoleSprite::TurnToward(const CSkVector3& delta, bool force, bool immediate)
{
    SetFacing(delta, force, immediate);
}

void CRoleSprite::MoveTo(const CSkVector3& point, bool turn)
{
    if (m_carrier || IsDrivable() || m_attachParent)
        return;
    if (m_moveMode == 1 || m_moveMode == 2) {
        m_queuedDestination = point;
        return;
    }
    float speed = GetSpeedFactor();
    if (IsWalking())
        speed /= 3.0f;
    if (IsFloating())
        SetFloating(false);

    const CSkVector3 position = GetPosition();
    const CSkVector3 delta = point - position;
    CSkVector3 vector;
    float time = 0.0f;
    if (HasGravity()) {
        if (Within(delta.x, 0.1f) && Within(delta.z, 0.1f)) {
            SetFacing(m_facingTarget, true);
            return;
        }
        // Without speed the sprite can only turn toward the point: a time of distance / 0 would never end.
        if (!(speed > 0.0f)) {
            TurnToward(delta, true, true);
            return;
        }
        time = delta.Magnitude() / speed;
        if (!turn || (m_display & kDisplayFacingLocked)) {
            vector = ToOwnFrame(delta / time);
        } else {
            TurnToward(delta, true, true);
            vector = {0.0f, 0.0f, speed};
        }
    } else {
        if (Within(delta.x, 0.1f) && Within(delta.y, 0.1f) && Within(delta.z, 0.1f))
            return;
        if (!(speed > 0.0f)) {
            TurnToward(delta, true, true);
            return;
        }
        time = delta.Magnitude() / speed;
        if (!GetHorizontal())
            SetUpVector(UpAcross(delta), true);
        TurnToward(delta, true, true);
        // Along the path at full speed, told in the frame of the facing just taken, as every move vector is.
        vector = ToOwnFrame(CSkVector3(delta).Normalize() * speed);
    }
    SetMoveVector(vector, time, false);

    if (m_debugLines[0]) {
        const CSkVector3 lift{0.0f, 10.0f, 0.0f};
        DrawDebugLine(0, position + lift, point + lift, 0xFF00FF00);
        DrawDebugLine(1, m_destination + lift, point + lift, 0xFFFF0000);
        DrawDebugLine(2, m_moveStart + lift, m_destination + lift, 0xFFFFFF00);
    }
    m_moveStart = position;
    m_destination = point;
    m_queuedDestination = point;
}

void CRoleSprite::SetMoveVector(const CSkVector3& vector, float seconds, bool flag, bool correction)
{
    if (IsDead() || m_moveMode == 1 || m_moveMode == 2)
        return;
    switch (MainAction()) {
    case 134:
    case 135: PlayAction(136, kChannelMain); break;
    case 201:
    case 202: PlayAction(203, kChannelMain); break;
    case 204:
    case 205: PlayAction(206, kChannelMain); break;
    case 158:
    case 159: SetFloating(false); break;
    default: break;
    }
    m_moveVectorFlag = flag ? 1 : 0;
    // A stop keeps the mark until the next step, so that whoever stops a correction can still tell.
    if (correction || seconds > 0.0f)
        m_correcting = correction ? 1 : 0;
    m_moveVector = vector;
    m_moveTimeLeft = seconds;
}

CSkVector3 CRoleSprite::ComputeMoveVector(std::int32_t forward, std::int32_t strafe) const
{
    float speed = GetSpeedFactor();
    CSkVector3 vector;
    if (IsDrivable()) {
        if (forward > 0)
            vector.z = speed;
        else if (forward < 0)
            vector.z = -0.5f * speed;
        if (strafe != 0)
            vector.x = strafe > 0 ? speed : -speed;
        return vector;
    }
    if (IsWalking())
        speed /= 3.0f;
    if (forward != 0 && strafe != 0)
        speed /= 1.4142135f;
    if (forward > 0)
        vector.z = speed;
    else if (forward < 0)
        vector.z = IsWalking() ? -speed : -speed / 1.3f;
    if (strafe != 0)
        vector.x = strafe > 0 ? speed : -speed;
    return vector;
}

bool CRoleSprite::Jump()
{
    if (IsDead() || m_carrier || IsDrivable())
        return false;
    if (IsFloating())
        SetFloating(false);
    const std::int32_t oneShot = GetActionState(kChannelOneShot);
    if (MainAction() != 0 || oneShot == 260 || oneShot == 261)
        return false;
    for (CSkFusion_Actor* actor : {m_actor.Get(), m_overrideActor.Get()}) {
        if (actor)
            actor->Jump(m_jumpStrength * 60.0f);
    }
    return true;
}

void CRoleSprite::JumpTo(const CSkVector3& point)
{
    if (IsDead() || m_carrier || IsDrivable())
        return;
    CSkVector3 across = point - GetPosition();
    across.y = 0.0f;
    for (CSkFusion_Actor* actor : {m_actor.Get(), m_overrideActor.Get()}) {
        if (actor)
            actor->JumpWithVelocity(m_jumpStrength * 60.0f, across);
    }
}

void CRoleSprite::JumpWithVelocity(const CSkVector3& velocity)
{
    if (IsDead() || m_carrier || IsDrivable() || (GetStateBitsF() & kStateActionsLocked) != 0)
        return;
    const CSkVector3 across(velocity.x, 0.0f, velocity.z);
    for (CSkFusion_Actor* actor : {m_actor.Get(), m_overrideActor.Get()}) {
        if (actor)
            actor->JumpWithVelocity(velocity.y, across);
    }
}

void CRoleSprite::ChargeTo(const CSkVector3& point)
{
    if (IsDead())
        return;
    CSkVector3 target = point;
    if (SpriteSystem_GetTerrain()) {
        if (const std::optional<float> ground = GroundAt(target, 100.0f);
            ground && std::abs(*ground - target.y) < 100.0f)
            target.y = *ground;
    }
    const CSkVector3 delta = target - GetPosition();
    TurnToward(delta, false, false);
    m_moveVector = {0.0f, 0.0f, 150.0f};
    m_moveTimeLeft = delta.Magnitude() / 150.0f;
    if (m_actor) {
        if (CSkFusion_Sojourner* sojourner = m_actor->GetSojourner())
            sojourner->SetStepLimits(25.0f, 50.0f);
        m_actor->SetActionState(0, true);
        m_actor->SetRunMotion(110, 0);
        SetActorGroundFollowing(*m_actor, true);
    }
    m_moveMode = 1;
    m_destination = target;
    m_queuedDestination = target;
}

void CRoleSprite::SlideTo(const CSkVector3& point)
{
    if (IsDead())
        return;
    CSkVector3 target = point;
    if (const std::optional<float> ground = GroundAt(target, 50.0f))
        target.y = *ground;
    CSkVector3 across = target - GetPosition();
    across.y = 0.0f;
    const float distance = across.Magnitude();
    if (distance / 80.0f < 0.05f)
        return;
    m_moveVector = ToOwnFrame(across / distance * 80.0f);
    m_moveTimeLeft = distance / 80.0f;
    PlayAction(18, kChannelAuto);
    m_moveMode = 2;
    m_destination = target;
    m_queuedDestination = target;
}

void CRoleSprite::SetMoveMode(std::int32_t mode)
{
    if (m_moveMode == 1 && mode == 0) {
        SetRunMotion(101);
        m_moveVector = {};
        m_moveTimeLeft = 0.0f;
        m_moveVectorFlag = 0;
        m_correcting = 0;
        if (GetObjectClass() == 1 && m_actor)
            SetActorGroundFollowing(*m_actor, false);
    } else if (m_moveMode == 2 && mode == 0) {
        m_moveVector = {};
        m_moveTimeLeft = 0.0f;
        m_moveVectorFlag = 0;
        m_correcting = 0;
        PlayAction(0, kChannelAuto);
    }
    m_moveMode = mode;
}

// ---- Position, facing and speed ------------------------------------------------------------------------------------

void CRoleSprite::SetPosition(const CSkVector3& position)
{
    m_moveMode = 0;
    m_moveVector = {};
    m_moveTimeLeft = 0.0f;
    m_moveVectorFlag = 0;
    m_correcting = 0;
    m_destination = position;
    m_queuedDestination = position;
    IBaseSprite::SetPosition(position);
}

void CRoleSprite::SetFacing(const CSkVector3& facing, bool force, bool immediate)
{
    if (!force && (m_display & kDisplayFacingLocked))
        return;
    if (Within(facing.x, 0.00001f) && Within(facing.y, 0.00001f) && Within(facing.z, 0.00001f))
        return;
    // A direction from a damaged packet would leave the sprite facing nowhere, and every later move with it.
    if (!std::isfinite(facing.x) || !std::isfinite(facing.z))
        return;
    if (m_moveMode == 1 || m_moveMode == 2)
        return;
    CSkVector3 direction = facing;
    direction.y = 0.0f;
    if (direction.SquaredMagnitude() < 1e-12f)
        return;
    direction.Normalize();
    if (direction == GetFacing() && !force)
        return;
    m_facing = direction;
    bool anyActor = false;
    for (CSkFusion_Actor* actor : {m_actor.Get(), m_overrideActor.Get()}) {
        if (!actor)
            continue;
        anyActor = true;
        actor->SetUpVector(IsAlignToUpVector() ? GetUpVector() : CSkVector3::UnitY());
        actor->SetFacing(direction, immediate);
    }
    if (!anyActor)
        IBaseSprite::SetFacing(direction, true, immediate);
}

void CRoleSprite::SetTargetFacing(float x, float y, float z)
{
    (void)y;
    m_facingTarget = {x, 0.0f, z};
    if (x != 0.0f || z != 0.0f)
        m_facingTarget.Normalize();
}

void CRoleSprite::SetActorFacing(const CSkVector3& facing)
{
    if (m_actor)
        m_actor->SetFacing(facing, true);
}

void CRoleSprite::SetHorizontal(bool on)
{
    const std::uint8_t value = on ? 1 : 0;
    if (value == m_horizontal)
        return;
    m_horizontal = value;
    if (on)
        SetUpVector(CSkVector3::UnitY(), true);
}

void CRoleSprite::SetSpeedFactor(float factor)
{
    const bool changed = factor != IBaseSprite::GetSpeedFactor();
    IBaseSprite::SetSpeedFactor(factor);
    if (changed && IsMoving())
        MoveTo(m_destination, true);
}

float CRoleSprite::GetSpeedFactor() const
{
    return m_carrier ? m_carrier->GetSpeedFactor() : IBaseSprite::GetSpeedFactor();
}

void CRoleSprite::SyncOrientation()
{
    for (CSkFusion_Actor* actor : {m_actor.Get(), m_overrideActor.Get()}) {
        if (!actor)
            continue;
        actor->SetUpVector(IsAlignToUpVector() ? GetUpVector() : CSkVector3::UnitY());
        actor->SetFacing(GetFacing(), m_attachParent != nullptr);
    }
}

// ---- Gravity -------------------------------------------------------------------------------------------------------

void CRoleSprite::SetGravity(bool on)
{
    if (m_actor)
        m_actor->SetGravity(on ? kFallAcceleration / m_gravityDivisor : 0.0f);
    SetFlag(m_stateD, kStateGravity, on);
}

void CRoleSprite::SetJumpStrength(float value)
{
    m_jumpStrength = std::clamp(value, 0.1f, 3.0f);
}

void CRoleSprite::SetGravityDivisor(float value)
{
    const float divisor = std::clamp(value, 0.1f, 3.0f);
    if (divisor == m_gravityDivisor)
        return;
    m_gravityDivisor = divisor;
    SetGravity(HasGravity());
}

void CRoleSprite::SetSmoothTurning(bool on)
{
    if (m_actor)
        m_actor->EnableSmoothTurning(on);
}

void CRoleSprite::SetActorMoveMode(std::int32_t value)
{
    if (m_actor)
        m_actor->SetMovementMode(value);
}

// ---- Following and hanging -----------------------------------------------------------------------------------------

void CRoleSprite::SetFollowTarget(CRoleSprite* target, float distance)
{
    m_followTarget = target;
    m_followDistance = distance;
    if (!target)
        return;
    SetFacing(target->GetFacing(), true);
    CSkVector3 place = target->GetPosition() - target->GetFacing() * distance;
    if (const std::optional<float> ground = GroundAt(place, 100.0f))
        place.y = *ground;
    SetPosition(place);
}

void CRoleSprite::SetFollowTargetByPoints(CRoleSprite* target, std::string_view targetPoint, std::string_view ownPoint)
{
    if (!target) {
        SetFollowTarget(nullptr, 0.0f);
        return;
    }
    CSkVector3 theirs;
    CSkVector3 mine;
    target->GetAttachPointPositionByName(theirs, std::string(targetPoint).c_str());
    GetAttachPointPositionByName(mine, std::string(ownPoint).c_str());
    const float distance = (theirs - target->GetPosition()).Magnitude() + (mine - GetPosition()).Magnitude();
    SetFollowTarget(target, distance);
}

void CRoleSprite::UpdateFollow(float seconds)
{
    (void)seconds;
    if (!m_followTarget)
        return;
    const CSkVector3 delta = m_followTarget->GetPosition() - GetPosition();
    if (delta.Magnitude() <= m_followDistance)
        return;
    m_facingTarget = {};
    TurnToward(delta, true, false);
    float speed = m_followTarget->GetSpeedFactor();
    if (m_followTarget->IsWalking())
        speed /= 3.0f;
    SetMoveVector({0.0f, 0.0f, speed}, kOneFrame, false);
}

void CRoleSprite::SetAttachParent(IBaseSprite* parent, std::int32_t attachPoint, bool followRotation)
{
    if (parent == m_attachParent && attachPoint == m_attachParentPoint &&
        m_followParentRotation == (followRotation ? 1 : 0))
        return;
    m_attachParent = parent;
    m_attachParentPoint = attachPoint;
    m_followParentRotation = followRotation ? 1 : 0;
    if (!parent) {
        if (HasGravity())
            SnapToGround(40.0f);
        SetFacing(GetFacing(), true);
    }
}

// ---- Size and timed changes ----------------------------------------------------------------------------------------

void CRoleSprite::SetBodySize(float size)
{
    // A size of 0 could never be scaled back from; such a size is refused.
    if (!(size > 0.0f) || size == m_bodySize)
        return;
    EndPropertyAnimation(kPropertyScale);
    SetScale(size / m_bodySize, false);
    m_bodySize = size;
}

void CRoleSprite::StartPropertyAnimation(std::int32_t kind, float seconds, float from, float to)
{
    m_propertyAnimations.push_back({kind, seconds, 0.0f, from, to});
}

void CRoleSprite::UpdatePropertyAnimations(float seconds)
{
    for (auto it = m_propertyAnimations.begin(); it != m_propertyAnimations.end();) {
        it->elapsed += seconds;
        const bool done = !(it->elapsed < it->duration);
        const float value = done ? it->to : it->from + (it->to - it->from) * it->elapsed / it->duration;
        if (it->kind == kPropertyScale)
            SetScaleFactor(value);
        it = done ? m_propertyAnimations.erase(it) : it + 1;
    }
}

void CRoleSprite::EndPropertyAnimation(std::int32_t kind)
{
    std::erase_if(m_propertyAnimations, [this, kind](const PropertyAnimation& animation) {
        if (animation.kind != kind)
            return false;
        if (kind == kPropertyScale)
            SetScaleFactor(animation.to);
        return true;
    });
}

// ---- Queries -------------------------------------------------------------------------------------------------------

bool CRoleSprite::IsInWater() const
{
    const std::int32_t action = MainAction();
    return (m_actor && m_actor->GetWaterContact()) || action == 3 || action == 4;
}

bool CRoleSprite::IsUnderWater() const
{
    return m_actor && m_actor->GetActionState() == CSkFusion_Actor::kDiving;
}

CSkVector3 CRoleSprite::GetActorVelocity() const
{
    if (!m_actor)
        return {};
    // The actor keeps the velocity it is asked for in its own frame and walks it along its target facing; the
    // others' clients start a jump with it, in the world's axes.
    const CSkVector3& target = m_actor->GetTargetFacing();
    const CSkVector3 forward = CSkVector3(target.x, 0.0f, target.z).NormalizedOr(GetFacing());
    const CSkVector3& own = m_actor->GetMoveVelocity();
    CSkVector3 velocity = SideOf(forward) * own.x + forward * own.z;
    velocity.y = m_actor->GetVerticalVelocity();
    return velocity;
}

// ---- The movement step of the frame --------------------------------------------------------------------------------

void CRoleSprite::UpdateActorWithGravity(CSkFusion_Actor& actor, float seconds)
{
    const std::uint32_t state = actor.GetActionState();
    if (state == CSkFusion_Actor::kAirborne || state == CSkFusion_Actor::kJumping) {
        for (float left = seconds; left > 0.0f; left -= 0.1f)
            actor.Update(std::min(left, 0.1f));
    } else {
        actor.Update(seconds);
    }
}

void CRoleSprite::MovementStep(float seconds)
{
    if (m_attachParent) {
        CSkEntity* point = m_attachParent->GetAttachPointEntity(m_attachParentPoint);
        if (m_followParentRotation && point) {
            // The own facing and up, carried through the rotation of the parent's point.
            const CSkMatrix4x4& frame = point->GetWorldTransformMatrix();
            CSkVector3 facing = frame.TransformVector(GetFacing());
            CSkVector3 up = frame.TransformVector(GetUpVector());
            if (facing.SquaredMagnitude() > 1e-10f && up.SquaredMagnitude() > 1e-10f) {
                facing.Normalize();
                up.Normalize();
                const float scale = GetScale() * GetScaleFactor();
                for (CSkEntity* entity : {GetEntity(), GetOverrideEntity()}) {
                    if (entity)
                        SkEntity_OrientEntityEx(*entity, {0.0f, 0.0f, -1.0f}, facing, up, scale);
                }
            }
        }
        CSkVector3 place = GetPosition();
        m_attachParent->GetAttachPointPosition(m_attachParentPoint, place);
        IBaseSprite::SetPosition(place);
        return;
    }
    if (!m_actor)
        return;

    CSkVector3 v = IsKnockedUp() ? CSkVector3{} : m_moveVector;
    if (IsDrivable()) {
        if (v.x != 0.0f) {
            const float moved = (GetPosition() - m_previousPosition).Magnitude();
            float angle = moved / v.x / 2.5f;
            if (v.z > 0.0f)
                angle = -angle;
            SetFacing(GetRotatedFacing(angle), true);
            v.x = 0.0f;
        }
    } else if (m_moveMode == 0 && IsCounterOn(kRooted)) {
        v = {};
    }
    const float size = GetScale() * GetScaleFactor();
    for (CSkFusion_Actor* actor : {m_actor.Get(), m_overrideActor.Get()}) {
        if (actor)
            actor->SetScale(size);
    }

    if (m_moveTimeLeft == kOneFrame)
        m_moveTimeLeft = std::min(seconds, 1.0f);
    if (m_moveTimeLeft > 0.001f && m_moveTimeLeft < seconds) {
        v = v * (m_moveTimeLeft / seconds);
        m_moveTimeLeft = 0.0f;
    } else {
        m_moveTimeLeft -= seconds;
    }
    if (m_moveTimeLeft <= 0.001f && v.Magnitude() > 0.001f) {
        if (m_moveMode == 0) {
            m_moveVector = {};
            m_moveTimeLeft = 0.0f;
            m_moveVectorFlag = 0;
            m_correcting = 0;
        } else {
            SetMoveMode(0);
            const std::int32_t objectClass = GetObjectClass();
            if ((objectClass == 2 || objectClass == 4) && !(m_queuedDestination == m_destination))
                MoveTo(m_queuedDestination, true);
        }
        if (m_facingTarget.x != 0.0f && m_facingTarget.z != 0.0f)
            SetFacing(m_facingTarget, true);
    } else if (v.Magnitude() <= 0.001f) {
        m_moveVector = {};
        m_moveTimeLeft = 0.0f;
        m_moveVectorFlag = 0;
        m_correcting = 0;
        SetMoveMode(0);
    }

    const CSkVector3 old = GetPosition();
    if (HasGravity()) {
        m_actor->SetMoveVelocity(v);
        CSkContainer_Collision* container = GetSpriteCollisionContainer();
        const bool lifted =
            container && IsCollidable() && v.Magnitude() > 0.0f && GetEntity() && container->RemoveEntity(GetEntity());
        const std::int32_t objectClass = GetObjectClass();
        const std::int32_t action = MainAction();
        if (objectClass == 1 && v.Magnitude() == 0.0f && (action < 1 || action > 4)) {
            const CSkVector3 start = old + CSkVector3{0.0f, 20.0f, 0.0f};
            const std::optional<float> ground = GroundAt(start, 80.0f);
            if (!ground || start.y - *ground > 30.0f) {
                for (CSkFusion_Actor* actor : {m_actor.Get(), m_overrideActor.Get()}) {
                    if (actor)
                        actor->SetActionState(CSkFusion_Actor::kJumping, true);
                }
            }
        }
        if (action != 1 && action != 2 && (objectClass == 2 || objectClass == 4 || objectClass == 5) && !IsDrivable() &&
            v.Magnitude() > 0.0f && std::abs(old.y - m_destination.y) > 5.0f) {
            const CSkVector3 half{old.x, (old.y + m_destination.y) * 0.5f, old.z};
            if (const std::optional<float> ground = GroundAt(half, 50.0f))
                m_position.y = *ground;
        }
        UpdateActorWithGravity(*m_actor, seconds);
        if (m_overrideActor) {
            m_overrideActor->SetMoveVelocity(v);
            UpdateActorWithGravity(*m_overrideActor, seconds);
        }
        if (lifted)
            container->InsertEntity(GetEntity(), GetEntity()->GetWorldBounds(), true);
    } else {
        m_actor->SetMoveVelocity({});
        m_actor->Update(seconds);
        const CSkVector3 forward = GetFacing();
        const CSkVector3 world = SideOf(forward) * v.x + CSkVector3::UnitY() * v.y + forward * v.z;
        IBaseSprite::Move(world * seconds);
    }

    m_previousPosition = old;
    if (HasGravity()) {
        if (CSkEntity* entity = GetEntity()) {
            const CSkMatrix4x4& world = entity->GetWorldTransformMatrix();
            m_position = world.GetTranslation();
        }
    }
    if (CSkEntity* entity = GetOverrideEntity())
        entity->SetTranslation(m_position);

    const std::int32_t action = MainAction();
    if (IsSitting() && (action < 6 || action > 8))
        SetFlag(m_state, kSitting, false);
    if (IsFloating() && action != 158 && action != 159)
        SetFloating(false);
    UpdateStanceMotions();
}

// ---- Debug lines ---------------------------------------------------------------------------------------------------

void CRoleSprite::CreateDebugLines()
{
    for (std::size_t i = 0; i < m_debugLines.size(); ++i) {
        if (!m_debugLines[i]) {
            m_debugLines[i] = SkNew<CSkEntity_PolyLine>();
            m_debugEnds[i] = SkNew<CSkEntity>();
            m_debugLines[i]->SetTarget(m_debugEnds[i].Get());
        }
    }
}

void CRoleSprite::ReleaseDebugLines()
{
    for (std::size_t i = 0; i < m_debugLines.size(); ++i) {
        m_debugLines[i] = nullptr;
        m_debugEnds[i] = nullptr;
    }
}

void CRoleSprite::DrawDebugLine(std::size_t index, const CSkVector3& from, const CSkVector3& to, std::uint32_t color)
{
    CSkEntity_PolyLine* line = m_debugLines[index].Get();
    if (!line || from == to)
        return;
    line->SetTranslation(from);
    m_debugEnds[index]->SetTranslation(to);
    line->GetParameterBlock().SetParameter(skPARAMTYPE_DIFFUSE_COLOR, SkParameterValue(color));
    line->SetOption(SkEntityOption::Billboard, 2);
}
