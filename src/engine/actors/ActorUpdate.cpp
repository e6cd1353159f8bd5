#include "engine/actors/Actor.h"

#include "engine/actors/Mime.h"
#include "engine/actors/Sojourner.h"
#include "engine/math/Scalar.h"
#include "engine/scene/Entity.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTiny = 0.00001f;
constexpr float kQuarterTurn = 0.7853982f;
constexpr float kHalfTurn = 1.5707964f;
constexpr float kMinimumStep = 0.01f;
constexpr float kDeadReset = 20.0f;
constexpr float kShuffleHold = 0.2f;
constexpr float kSnapTurn = 0.05f;
constexpr float kTurnRate = 20.0f;
constexpr float kTurnSpeed = 10.0f;
constexpr float kFreeTurnRate = 10.0f;
constexpr float kFreeTurnSnap = 0.975f;
constexpr float kWallHeight = 2.5f;
constexpr float kStandingContact = 1.0f;
constexpr float kGroundSnap = 0.1f;
constexpr float kLanding = 0.1f;
constexpr float kFallingFast = 1.25f;
constexpr float kPitchedSwim = 0.5f;
constexpr float kOverWaterProbe = 5.0f;
constexpr float kLeanRate = 20.0f;
constexpr float kLeanSpeed = 10.0f;
constexpr float kSmoothingRate = 5.0f;

constexpr float kBodyHalfHeight = 9.0f;
const CSkVector3 kBodyRadii{4.0f, 9.0f, 4.0f};
const CSkVector3 kModelForward{0.0f, 0.0f, -1.0f};
const CSkVector3 kWorldUp = CSkVector3::UnitY();

using Mime = CSkFusion_Mime;
constexpr std::int32_t kUpper = kSkMimeChannel_Upper;
constexpr std::int32_t kBody = kSkMimeChannel_Body;

bool Moving(float value)
{
    return std::abs(value) > kTiny;
}

bool Within(std::uint32_t value, std::uint32_t low, std::uint32_t high)
{
    return value >= low && value <= high;
}

CSkQuaternion ArcOnto(const CSkVector3& to, const CSkVector3& from)
{
    return CSkQuaternion().SetRotationArc(to, from);
}

float SlopeDegrees(const CSkVector3& normal)
{
    if (std::abs(normal.y) > 0.999f)
        return 0.0f;
    return SkMath_Acos(std::clamp(normal.Normalized().y, -1.0f, 1.0f)) * 180.0f / kPi;
}

} // namespace

float CSkFusion_Actor::Turn(float seconds, int& shuffle)
{
    shuffle = 0;
    if (m_movementMode == 1) {
        if (m_facing.Dot(m_targetFacing) > kFreeTurnSnap) {
            m_facing = m_targetFacing;
            return 0.0f;
        }
        shuffle = SkMath_CrossProduct(m_facing, m_targetFacing).Dot(kWorldUp) > 0.0f ? -1 : 1;
        const CSkQuaternion from = ArcOnto(m_facing, CSkVector3::UnitX());
        const CSkQuaternion to = ArcOnto(m_targetFacing, CSkVector3::UnitX());
        CSkQuaternion blend = SkMath_QuaternionLerp(from, to, std::min(kFreeTurnRate * seconds, 1.0f));
        blend.Normalize();
        m_facing = blend.TransformVector(CSkVector3::UnitX()).NormalizedOr(m_targetFacing);
        return 0.0f;
    }
    if (m_movementMode != 0 || m_actionState > kDiving)
        return 0.0f;

    const float angle = SkMath_SignedAngle(m_facing, m_targetFacing, m_up);
    const auto turnBy = [&](float step) {
        m_facing = CSkQuaternion::FromAngleAxis(m_up, step).TransformVector(m_facing).NormalizedOr(m_targetFacing);
    };
    if (!m_smoothTurning) {
        m_facing = m_targetFacing;
        return 0.0f;
    }
    if (m_moveVelocity.Magnitude() > kTiny) {
        const float step = SkMath_Approach(0.0f, angle, kTurnRate, kTurnSpeed, seconds);
        if (std::abs(step) < kSnapTurn)
            m_facing = m_targetFacing;
        else
            turnBy(step);
        return 0.0f;
    }
    // Standing, the feet hold until the target is more than a quarter turn away; the upper body covers the rest.
    if (angle > kQuarterTurn) {
        turnBy(angle - kQuarterTurn);
        shuffle = -1;
        m_shuffleTime = 0.0f;
        return kQuarterTurn;
    }
    if (angle < -kQuarterTurn) {
        turnBy(angle + kQuarterTurn);
        shuffle = 1;
        m_shuffleTime = 0.0f;
        return -kQuarterTurn;
    }
    return angle;
}

CSkVector3 CSkFusion_Actor::Displacement(float acc, float seconds, float& dy, float& speed)
{
    const CSkQuaternion facingTurn = ArcOnto(m_targetFacing, kModelForward);
    const CSkVector3 walk = facingTurn.TransformVector(m_modelFrame.TransformVector(m_moveVelocity));
    dy = m_verticalVelocity * acc;
    speed = 0.0f;
    bool pitched = false;
    CSkVector3 d;

    switch (m_actionState) {
    case kOnGround:
        d = walk * acc;
        speed = walk.Magnitude();
        break;
    case kAirborne:
    case kJumping:
    case 181:
    case 182:
    case 183:
    case 184:
        d = m_jumpVelocity * acc;
        speed = m_jumpVelocity.Magnitude();
        break;
    case kSwimming:
    case kDiving: {
        m_verticalVelocity = 0.0f;
        dy = 0.0f;
        const CSkVector3 w = m_modelFrame.TransformVector(m_moveVelocity);
        CSkVector3 swim = facingTurn.TransformVector(w);
        if (m_actionState == kDiving || std::abs(m_verticalAim) > kPitchedSwim) {
            const CSkVector3 pitchedFacing = CSkVector3(m_facing.x, m_verticalAim, m_facing.z).NormalizedOr(m_facing);
            swim = facingTurn.TransformVector({w.x, w.y, 0.0f}) +
                   ArcOnto(pitchedFacing, kModelForward).TransformVector({0.0f, 0.0f, w.z});
            if (Moving(m_moveVelocity.z) && pitchedFacing.Dot(m_facing) < 0.99999f) {
                m_tilt = ArcOnto(pitchedFacing, m_facing);
                pitched = true;
            }
        }
        d = swim * acc;
        speed = swim.Magnitude();
        break;
    }
    case kDead:
        dy = 0.0f;
        m_deadTime += seconds;
        if (m_deadTime > kDeadReset) {
            m_verticalVelocity = 0.0f;
            m_deadTime = 0.0f;
        }
        break;
    default: break;
    }
    if (!pitched)
        m_tilt = {};

    // Moving ends some postures: the body stands up, wakes or gives up what it was doing.
    if (walk.Magnitude() > kTiny) {
        switch (m_actionState) {
        case 7: SetActionState(8, false); break;
        case 10: SetActionState(11, false); break;
        case 142: SetActionState(143, false); break;
        case 149: SetActionState(150, false); break;
        default:
            if (Within(m_actionState, 131, 137) || Within(m_actionState, 144, 147) || Within(m_actionState, 155, 157))
                m_actionState = kOnGround;
            break;
        }
    }
    return d;
}

CSkFusion_Actor::SweepResult CSkFusion_Actor::MoveBody(const CSkVector3& start, const CSkVector3& move, float acc)
{
    SweepResult result{start};
    if (!m_sojourner) {
        m_verticalVelocity = 0.0f;
        result.landed = true;
        return result;
    }
    CSkFusion_Sojourner& sojourner = *m_sojourner;
    sojourner.upVector = kWorldUp;
    sojourner.floorThreshold = 0.0f;
    sojourner.friction = 0.0f;

    bool contact = false;
    float contactY = 0.0f;
    bool swept = true;
    if (!m_collision) {
        result.centre = start + move;
    } else {
        if (sojourner.sweepMode == CSkFusion_Sojourner::kCollideAndSlide)
            swept = sojourner.Sweep(start, move, kBodyRadii, result.centre);
        else if (sojourner.sweepMode == CSkFusion_Sojourner::kGroundStepper)
            swept = sojourner.Step(move, kBodyRadii, start, result.centre);
        else
            swept = false;
        for (CSkVector3& visited : sojourner.GetVisitedPositions())
            visited.y -= kBodyHalfHeight;
        contact = sojourner.contact;
        contactY = sojourner.contactPoint.y;
        const float feet = result.centre.y - kBodyHalfHeight;
        if (!contact && std::abs(sojourner.groundPoint.y - feet) <= kGroundSnap) {
            contact = true;
            contactY = sojourner.groundPoint.y;
        }
    }
    if (!swept) {
        result.centre = start;
        m_verticalVelocity = 0.0f;
        result.landed = true;
        return result;
    }

    const float pull = m_gravity * acc;
    if (!contact) {
        m_verticalVelocity += pull;
    } else {
        const float step = m_verticalVelocity * acc;
        if (m_actionState == kJumping && m_verticalVelocity < kTiny && step < -kTiny &&
            (result.centre.y - start.y) / step < kLanding) {
            m_verticalVelocity = 0.0f;
            result.landed = true;
        }
        const float slope = SlopeDegrees(sojourner.groundNormal);
        const float height = contactY - (result.centre.y - kBodyHalfHeight);
        m_contactHeight = height;
        if (height > kWallHeight) {
            // A wall or an overhang stops the rise and the run-up.
            m_verticalVelocity = std::min(m_verticalVelocity, 0.0f);
            m_jumpVelocity = {};
        }
        if (m_actionState == kJumping) {
            if (height > kStandingContact || m_verticalVelocity >= -kTiny) {
                m_verticalVelocity += pull;
            } else {
                m_verticalVelocity = height < kStandingContact ? 0.0f : m_verticalVelocity + pull;
                result.landed = true;
            }
        } else if (height > kStandingContact || slope > m_slopeLimit) {
            m_verticalVelocity += pull;
        } else {
            m_verticalVelocity = std::min(m_verticalVelocity - pull, 0.0f);
        }
    }
    result.fallingFast = m_verticalVelocity < kFallingFast * m_gravity;
    return result;
}

void CSkFusion_Actor::TestWater()
{
    if (m_actionState != kDying && m_actionState != kDead)
        m_waterContact = false;
    // Without a sojourner there is nothing to ask about water.
    if (!m_sojourner || !m_entity)
        return;
    m_entity->UpdateWorldTransform();
    const CSkVector3 feet = m_entity->GetTranslation(SkSpace::World);
    CSkFusion_Sojourner& sojourner = *m_sojourner;
    switch (m_actionState) {
    case kOnGround:
    case kAirborne:
    case kJumping:
        if (sojourner.IsUnderWater(feet + m_enterWater)) {
            m_actionState = kSwimming;
            m_waterContact = true;
        }
        break;
    case kSwimming:
        if (!sojourner.IsUnderWater(feet + m_leaveWater)) {
            m_actionState = kOnGround;
            m_waterContact = false;
        } else if (sojourner.IsUnderWater(feet + m_dive)) {
            m_actionState = kDiving;
            m_waterContact = true;
        }
        break;
    case kDiving:
        if (!sojourner.IsUnderWater(feet + m_surface))
            m_actionState = kSwimming;
        m_waterContact = true;
        break;
    default: break;
    }
    m_overWater = sojourner.IsOverWater(feet + CSkVector3(0, kOverWaterProbe, 0));
}

void CSkFusion_Actor::ChooseGroundMotion(float acc, float seconds, int shuffle, bool fallingFast)
{
    const std::int32_t body = m_mime->GetCurrentAction(kBody);
    const std::int32_t upper = m_mime->GetCurrentAction(kUpper);
    const auto locomotion = [&](std::int32_t action) {
        Play(0, kBody, action, body == kSkMimeAction_JumpDown ? Mime::kInterrupt : Mime::kQueue);
        if (upper == kSkMimeAction_IdleBreak)
            m_mime->AdvanceChannel(kUpper);
        m_idleLastUpdate = false;
    };

    bool idleProper = false;
    if (m_moveVelocity.z < -kTiny) {
        locomotion(m_backMotion);
    } else if (m_moveVelocity.z > kTiny || Moving(m_moveVelocity.x)) {
        locomotion(m_moveVelocity.Magnitude() <= m_runThreshold ? m_walkMotion : m_runMotion);
    } else if (shuffle != 0) {
        const std::int32_t action = shuffle < 0 ? kSkMimeAction_ShuffleLeft : kSkMimeAction_ShuffleRight;
        if (body != action)
            Play(0, kBody, action, Mime::kQueue);
        m_shuffleTime += seconds;
        m_idleLastUpdate = true;
    } else if (!m_idleLastUpdate) {
        m_idleLastUpdate = true;
    } else if (body == kSkMimeAction_ShuffleLeft) {
        if (m_shuffleTime > kShuffleHold)
            Play(0, kBody, m_idleMotion, Mime::kQueue);
        else
            m_shuffleTime += seconds;
    } else {
        idleProper = true;
        const std::int32_t mode =
            body == kSkMimeAction_JumpEndRun || body == kSkMimeAction_JumpEndBack ? Mime::kInterrupt : Mime::kQueue;
        if (m_idleTime <= m_idleBreakDelay) {
            m_idleTime += acc;
            Play(0, kBody, m_idleMotion, mode);
        } else {
            m_idleTime = 0.0f;
            m_idleBreakDelay = 10.0f + 10.0f * m_random.GenerateFloat();
            Play(0, kBody, m_idleMotion, mode);
            if (m_actionState == kOnGround && m_stanceCode == 0 && m_gestureCode == 0 &&
                m_idleMotion == kSkMimeAction_StandIdle) {
                Play(119, kUpper, kSkMimeAction_IdleBreak, mode);
                m_mime->QueueReturnToSavedAction();
            }
        }
    }

    if (fallingFast)
        Play(2, kBody, kSkMimeAction_JumpLoop, Mime::kQueue);
    if (!idleProper && m_mime->GetCurrentAction(kUpper) == kSkMimeAction_IdleBreak)
        m_mime->QueueReturnToSavedAction();
}

void CSkFusion_Actor::ChooseLanding()
{
    const bool running = Moving(m_moveVelocity.x) || m_moveVelocity.z > kTiny;
    const bool backwards = m_moveVelocity.z < -kTiny;
    std::int32_t action = kSkMimeAction_JumpDown;
    if (m_jumpVelocity.Magnitude() <= kTiny)
        action = running     ? kSkMimeAction_JumpEndStand
                 : backwards ? kSkMimeAction_JumpEndBackStand
                             : kSkMimeAction_JumpDown;
    else
        action = running ? kSkMimeAction_JumpEndRun : backwards ? kSkMimeAction_JumpEndBack : kSkMimeAction_JumpDown;
    Play(0, kBody, action, Mime::kQueue);
    m_jumpVelocity = {};
}

void CSkFusion_Actor::ChooseSwimMotion()
{
    const bool diving = m_actionState == kDiving;
    if (m_moveVelocity.z > kTiny) {
        Play(diving ? 4 : 3, kBody, kSkMimeAction_SwimForward, Mime::kQueue);
        if (diving) {
            const CSkVector3 level{m_targetFacing.x, 0.0f, m_targetFacing.z};
            m_leanTarget.z = level.Magnitude() < kTiny ? 0.0f : std::atan2(m_targetFacing.y, level.Magnitude());
        } else {
            m_leanTarget.z = 0.0f;
        }
    } else {
        if (m_moveVelocity.z < -kTiny) {
            Play(3, kBody, kSkMimeAction_SwimBack, Mime::kQueue);
        } else {
            const std::int32_t action = m_moveVelocity.x > kTiny    ? kSkMimeAction_SwimRight
                                        : m_moveVelocity.x < -kTiny ? kSkMimeAction_SwimLeft
                                                                    : kSkMimeAction_SwimIdle;
            Play(3, kBody, action, Mime::kQueue);
            m_leanTarget.x = 0.0f;
        }
        m_leanTarget.z = 0.0f;
    }
    m_leanTarget.y = 0.0f;
}

void CSkFusion_Actor::EaseLean(float seconds)
{
    if (!m_carrier) {
        m_lean.x = SkMath_Approach(m_lean.x, -m_leanTarget.x, kLeanRate, kLeanSpeed, seconds);
        m_lean.y = SkMath_Approach(m_lean.y, -m_leanTarget.y, kLeanRate, kLeanSpeed, seconds);
        m_lean.z = SkMath_Approach(m_lean.z, -m_leanTarget.z, kLeanRate, kLeanSpeed, seconds);
    }
    for (CSkFusion_Actor* const rider : m_riders) {
        rider->m_leanTarget = m_leanTarget;
        rider->m_lean = m_lean;
    }
    if (m_mime) {
        m_mime->bodyYaw = m_lean.x;
        m_mime->upperBodyYaw = m_lean.y;
        m_mime->bodyPitch = m_lean.z;
    }
}

bool CSkFusion_Actor::Update(float seconds)
{
    const float acc = m_accumulated += seconds;
    if (acc < kMinimumStep)
        return true;
    m_timeSinceJump += acc;
    SkScopedSample sample(m_probe);

    int shuffle = 0;
    const float remaining = Turn(seconds, shuffle);

    float dy = 0.0f;
    float speed = 0.0f;
    const CSkVector3 d = Displacement(acc, seconds, dy, speed);

    if (m_entity) {
        Orient(m_facing, kSmoothingRate * acc);
        if (m_mime)
            m_mime->motionRate = m_scale != 0.0f ? speed / m_scale : speed;

        const CSkVector3 start = m_entity->GetTranslation(SkSpace::Local) + CSkVector3(0, kBodyHalfHeight, 0);
        const std::uint32_t stateBefore = m_actionState;
        const SweepResult moved = MoveBody(start, d + CSkVector3(0, dy, 0), acc);
        m_entity->SetTranslation(moved.centre - CSkVector3(0, kBodyHalfHeight, 0));
        m_entity->InvalidateTransform(true);

        if (m_carrier) {
            Play(0, kBody, m_idleMotion, Mime::kQueue);
        } else {
            const float vx = m_moveVelocity.x;
            const float vz = m_moveVelocity.z;
            float yaw = 0.0f;
            float upperYaw = -remaining;
            if (vx > kTiny)
                yaw = vz > kTiny ? kQuarterTurn : vz < -kTiny ? -kQuarterTurn : kHalfTurn;
            else if (vx < -kTiny)
                yaw = vz > kTiny ? -kQuarterTurn : vz < -kTiny ? kQuarterTurn : -kHalfTurn;
            if (Moving(vx))
                upperYaw = -yaw;
            m_leanTarget = {yaw, upperYaw, 0.0f};

            TestWater();
            if (m_mime) {
                if (m_actionState == kOnGround)
                    ChooseGroundMotion(acc, seconds, shuffle, moved.fallingFast);
                else if (m_actionState == kJumping && stateBefore == kJumping && moved.landed)
                    ChooseLanding();
                else if (m_actionState == kSwimming || m_actionState == kDiving)
                    ChooseSwimMotion();
            }
        }
    }

    EaseLean(seconds);
    m_accumulated = 0.0f;
    return true;
}
