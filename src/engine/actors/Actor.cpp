#include "engine/actors/Actor.h"

#include "engine/actors/Mime.h"
#include "engine/actors/Sojourner.h"
#include "engine/animation/EntityOrientation.h"
#include "engine/collision/CollisionContainer.h"
#include "engine/math/Scalar.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTiny = 0.00001f;
constexpr float kJumpInterval = 0.5f;
constexpr float kJumpContact = 1.0f;

const CSkVector3 kModelForward{0.0f, 0.0f, -1.0f};
const CSkVector3 kWorldUp = CSkVector3::UnitY();

using Mime = CSkFusion_Mime;
constexpr std::int32_t kUpper = kSkMimeChannel_Upper;
constexpr std::int32_t kBody = kSkMimeChannel_Body;

bool IsStanceCode(std::uint32_t code)
{
    return code == 0 || (code >= 21 && code <= 26);
}

bool Within(std::uint32_t value, std::uint32_t low, std::uint32_t high)
{
    return value >= low && value <= high;
}

CSkQuaternion ArcOnto(const CSkVector3& to, const CSkVector3& from)
{
    return CSkQuaternion().SetRotationArc(to, from);
}

/// One step of a body action: the action played, with the user value that its start reports.
struct ActionStep {
    std::int32_t action = -1;
    std::uint32_t userValue = 0;
};

struct BodyAction {
    std::uint32_t code;
    ActionStep now;                   ///< Interrupts; -1 for none.
    std::array<ActionStep, 2> then{}; ///< Queued after it.
};

// clang-format off
const BodyAction kBodyActions[] = {
    {6, {127, 6}, {{{128, 7}}}}, {7, {128, 7}}, {8, {129, 8}, {{{11, 0}}}}, {9, {124, 9}, {{{125, 10}}}},
    {10, {125, 10}}, {11, {126, 11}, {{{11, 0}}}}, {12, {130, 12}, {{{131, 13}}}}, {13, {131, 13}},
    {14, {132, 14}, {{{11, 0}}}}, {15, {4, 16}, {{{11, 0}}}}, {17, {20, 17}},
    {131, {136, 131}, {{{137, 132}}}}, {132, {137, 132}}, {133, {138, 133}, {{{11, 0}}}},
    {134, {139, 134}, {{{140, 135}}}}, {135, {140, 135}}, {136, {141, 136}, {{{11, 0}}}},
    {137, {141, 136}, {{{76, 144}}}}, {138, {142, 139}}, {140, {}, {{{11, 0}}}}, {141, {143, 142}}, {143, {11, 0}},
    {145, {144, 145}, {{{145, 146}}}}, {146, {145, 146}}, {147, {146, 147}, {{{11, 0}}}},
    {148, {133, 148}, {{{134, 149}}}}, {149, {134, 149}}, {150, {135, 150}, {{{11, 0}}}},
    {155, {152, 155}, {{{153, 156}}}}, {156, {153, 156}}, {157, {154, 157}, {{{11, 0}}}},
    {158, {155, 158}, {{{156, 159}}}}, {159, {156, 159}}, {160, {157, 160}, {{{11, 0}}}},
    {181, {181, 181}, {{{182, 182}}}}, {182, {182, 182}}, {183, {183, 183}, {{{184, 184}, {11, 0}}}},
    {184, {184, 184}, {{{11, 0}}}}, {185, {185, 185}, {{{11, 0}}}}, {186, {186, 186}, {{{11, 0}}}},
    {187, {187, 187}}, {188, {188, 188}}, {189, {189, 189}},
    {201, {251, 201}, {{{252, 202}}}}, {202, {252, 202}}, {203, {253, 203}, {{{11, 0}}}},
    {204, {254, 204}, {{{255, 205}}}}, {205, {255, 205}}, {206, {256, 206}, {{{11, 0}}}},
    {207, {257, 207}, {{{258, 208}}}}, {208, {258, 208}}, {209, {259, 209}, {{{11, 0}}}},
    {210, {190, 210}, {{{194, 214}}}}, {211, {191, 211}, {{{194, 214}}}}, {212, {192, 212}},
    {213, {193, 213}, {{{194, 212}}}}, {214, {194, 214}}, {215, {195, 215}, {{{11, 0}}}},
    {216, {260, 216}, {{{261, 217}}}}, {217, {261, 217}}, {218, {262, 218}, {{{11, 0}}}},
};
// clang-format on

/// What a gesture code plays on channel 0.
struct Gesture {
    std::array<ActionStep, 2> actions{};
    std::array<std::int32_t, 2> modes{};
    bool release = false;
    bool known = false;
};

Gesture GestureFor(std::int32_t code)
{
    const auto one = [&](std::int32_t action, std::int32_t mode) {
        return Gesture{{{{action, static_cast<std::uint32_t>(code)}}}, {mode}, true, true};
    };
    const auto two = [](std::int32_t first, std::int32_t second, std::uint32_t value, std::int32_t firstMode) {
        return Gesture{{{{first, value}, {second, value}}}, {firstMode, Mime::kQueue}, false, true};
    };
    const auto in = [&](std::int32_t low, std::int32_t high) { return code >= low && code <= high; };

    if (code == 0)
        return {{}, {}, true, true};
    if (in(31, 38) || code == 47 || in(51, 58) || code == 41 || in(44, 46) || code == 50 || code == 87 || code == 88)
        return one(code - 10, Mime::kAppend);
    switch (code) {
    case 39: return two(29, 30, 40, Mime::kQueue);
    case 42: return two(32, 33, 43, Mime::kQueue);
    case 48: return two(38, 39, 49, Mime::kQueue);
    case 85: return two(75, 76, 86, Mime::kQueue);
    case 81: return two(71, 72, 82, Mime::kInterrupt);
    case 89: return two(79, 80, 90, Mime::kInterrupt);
    case 168: return two(83, 84, 90, Mime::kInterrupt);
    case 95:
    case 96: return one(code - 4, Mime::kInterrupt);
    case 167: return one(167, Mime::kInterrupt);
    case 169: return one(84, Mime::kInterrupt);
    case 170: return one(85, Mime::kInterrupt);
    default: break;
    }
    if (code == 71 || code == 72 || code == 75 || code == 76 || code == 83 || code == 84 || code == 91 || code == 92)
        return one(code - 10, Mime::kInterrupt);
    if (in(101, 130) || in(250, 257) || in(260, 267))
        return one(code + 100, Mime::kInterrupt);
    if (in(151, 154))
        return one(code - 40, Mime::kInterrupt);
    if (in(161, 166) || code == 171)
        return one(code, Mime::kAppend);
    return {};
}

std::int32_t StanceAction(std::int32_t code)
{
    constexpr std::int32_t kStances[] = {13, 14, 17, 18, 15, 16};
    return code >= 21 && code <= 26 ? kStances[code - 21] : -1;
}

} // namespace

CSkFusion_Actor::CSkFusion_Actor()
{
    m_idleBreakDelay = 10.0f + 10.0f * m_random.GenerateFloat();
}

CSkFusion_Actor::~CSkFusion_Actor()
{
    DetachAll();
    if (m_mime)
        m_mime->SetActionListener(nullptr);
}

bool CSkFusion_Actor::SetMime(CSkFusion_Mime* mime)
{
    if (!mime)
        return false;
    if (m_mime && m_mime != mime)
        m_mime->SetActionListener(nullptr);
    m_mime = mime;
    if (CSkEntity* const target = mime->GetTarget())
        m_entity = target;
    mime->SetActionListener([this](std::int32_t channel, std::int32_t action, std::uint32_t userValue) {
        OnMimeActionStarted(channel, action, userValue);
    });
    mime->ClearSavedAction();
    return true;
}

bool CSkFusion_Actor::SetCollisionContainer(CSkContainer_Collision* container)
{
    m_sojourner = container ? SkNew<CSkFusion_Sojourner>(container) : nullptr;
    if (m_sojourner)
        m_sojourner->sweepMode = m_movementMode;
    return true;
}

bool CSkFusion_Actor::SetMovementMode(std::int32_t mode)
{
    m_jumpVelocity = {};
    m_verticalVelocity = 0.0f;
    m_movementMode = mode;
    if (!m_sojourner)
        return false;
    m_sojourner->sweepMode = mode;
    return true;
}

bool CSkFusion_Actor::SetOrientationMode(std::int32_t mode)
{
    m_orientationMode = mode;
    return true;
}

bool CSkFusion_Actor::EnableCollision(bool enable)
{
    m_collision = enable;
    return true;
}

void CSkFusion_Actor::SetGravity(float gravity)
{
    m_gravity = gravity;
    if (m_sojourner)
        m_sojourner->gravity = std::abs(gravity) >= kTiny;
    m_verticalVelocity = 0.0f;
}

void CSkFusion_Actor::SetRunMotion(std::int32_t run, std::int32_t back)
{
    m_runMotion = run;
    if (back != 0)
        m_backMotion = back;
}

bool CSkFusion_Actor::EnableJumpInPlace(bool enable)
{
    m_jumpInPlace = enable;
    return true;
}

bool CSkFusion_Actor::Play(std::uint32_t userValue, std::int32_t channel, std::int32_t action, std::int32_t mode,
                           CSkACT_ActionEvents* events)
{
    return m_mime && m_mime->PlayAction(userValue, channel, action, mode, events);
}

void CSkFusion_Actor::OnMimeActionStarted(std::int32_t channel, std::int32_t, std::uint32_t userValue)
{
    const std::uint32_t value = userValue & 0xFFFF;
    if (channel == kBody) {
        m_actionState = value;
        m_awaitedReached = false;
    } else if (channel == kUpper && IsStanceCode(value)) {
        m_stanceCode = static_cast<std::int32_t>(value);
        m_gestureCode = 0;
        m_awaitedReached = false;
    } else if (channel == kUpper) {
        m_gestureCode = static_cast<std::int32_t>(value);
        if (m_awaitedGesture != 0 && m_awaitedGesture == m_gestureCode) {
            m_awaitedGesture = 0;
            m_awaitedReached = true;
        } else {
            m_awaitedReached = false;
        }
    }
}

void CSkFusion_Actor::Orient(const CSkVector3& facing, float rate)
{
    if (!m_entity)
        return;
    // The orientation helpers set the whole transform: the position stays where it was.
    const CSkVector3 position = m_entity->GetTranslation(SkSpace::Local);
    if (m_orientationMode == 0)
        SkEntity_OrientEntityEx(*m_entity, kModelForward, facing, m_up, m_scale);
    else
        SkEntity_OrientEntityAlt(*m_entity, kModelForward, facing, m_up, m_scale, rate, m_smoothing);
    m_entity->SetTranslation(position);
    ApplyTilt();
}

void CSkFusion_Actor::ApplyTilt()
{
    m_entity->SetLocalTransform(m_entity->GetScale(SkSpace::Local), m_entity->GetRotation(SkSpace::Local) * m_tilt,
                                m_entity->GetTranslation(SkSpace::Local));
    m_entity->InvalidateTransform(true);
}

void CSkFusion_Actor::SetFacing(const CSkVector3& direction, bool immediate)
{
    CSkVector3 candidate = CSkVector3::UnitX();
    m_verticalAim = 0.0f;
    if (direction.Magnitude() > kTiny) {
        m_verticalAim = direction.y;
        const CSkVector3 level{direction.x, 0.0f, direction.z};
        candidate = level.Magnitude() < kTiny ? CSkVector3::UnitX() : level.Normalized();
    }

    if (m_movementMode == 0 || (m_movementMode == 1 && m_actionState <= kDiving)) {
        m_targetFacing = candidate;
        if (immediate)
            m_facing = candidate;
        Orient(m_facing, 0.0f);
    } else if (m_movementMode == 1 && Within(m_actionState, 210, 215)) {
        m_targetFacing = direction;
        if (immediate)
            m_facing = direction;
        if (m_entity) {
            const CSkQuaternion lean = ArcOnto(m_up, kWorldUp);
            const CSkVector3 axis = m_up.NormalizedOr(kWorldUp);
            const CSkQuaternion turn =
                CSkQuaternion().SetRotationAboutAxis(m_facing, lean.TransformVector(kModelForward), axis);
            m_entity->SetLocalTransform(m_entity->GetScale(SkSpace::Local), lean * turn,
                                        m_entity->GetTranslation(SkSpace::Local));
            ApplyTilt();
        }
    }
}

bool CSkFusion_Actor::Jump(float verticalSpeed)
{
    if (m_movementMode != 0 || m_actionState != kOnGround)
        return false;
    if (m_jumpInPlace && m_moveVelocity.Magnitude() <= kTiny) {
        Play(0, kUpper, kSkMimeAction_JumpInPlace, Mime::kInterrupt);
        return true;
    }
    if (m_contactHeight > kJumpContact || m_timeSinceJump < kJumpInterval)
        return false;
    m_timeSinceJump = 0.0f;
    Play(2, kBody, kSkMimeAction_JumpUp, Mime::kInterrupt);
    Play(2, kBody, kSkMimeAction_JumpLoop, Mime::kQueue);
    m_jumpVelocity =
        ArcOnto(m_targetFacing, kModelForward).TransformVector(m_modelFrame.TransformVector(m_moveVelocity));
    m_verticalVelocity = verticalSpeed;
    return true;
}

bool CSkFusion_Actor::JumpWithVelocity(float verticalSpeed, const CSkVector3& velocity)
{
    Play(2, kBody, kSkMimeAction_JumpUp, Mime::kInterrupt);
    Play(2, kBody, kSkMimeAction_JumpLoop, Mime::kQueue);
    m_jumpVelocity = velocity;
    m_verticalVelocity = verticalSpeed;
    return true;
}

bool CSkFusion_Actor::SetActionState(std::uint32_t code, bool force)
{
    if ((m_actionState == kAirborne || m_actionState == kJumping) && !force)
        return false;
    if (code == 16)
        return false;
    const auto row = std::ranges::find(kBodyActions, code, &BodyAction::code);
    if (row == std::end(kBodyActions)) {
        m_actionState = code;
        return true;
    }
    if (code == kDead)
        m_deadTime = 0.0f;
    if (row->now.action >= 0)
        Play(row->now.userValue, kBody, row->now.action, Mime::kInterrupt);
    for (const ActionStep& step : row->then) {
        if (step.action >= 0)
            Play(step.userValue, kBody, step.action, Mime::kQueue);
    }
    return false;
}

bool CSkFusion_Actor::SetStance(std::int32_t code)
{
    const std::int32_t action = code == 0 ? 0 : StanceAction(code);
    if (action >= 0 && m_mime) {
        m_mime->PlayAction(static_cast<std::uint32_t>(code), kUpper, action, Mime::kQueue, nullptr, true);
    }
    if (code != 0)
        m_idleTime = 0.0f;
    return true;
}

bool CSkFusion_Actor::PlayGesture(std::int32_t code, bool await, CSkACT_ActionEvents* actionEvents)
{
    if (await)
        m_awaitedGesture = code;
    m_idleTime = 0.0f;
    const Gesture gesture = GestureFor(code);
    CSkACT_ActionEvents* events = actionEvents;
    for (std::size_t i = 0; i < gesture.actions.size(); ++i) {
        if (gesture.actions[i].action <= 0)
            continue;
        Play(gesture.actions[i].userValue, kUpper, gesture.actions[i].action, gesture.modes[i],
             std::exchange(events, nullptr));
    }
    if (gesture.release && m_mime)
        m_mime->QueueReturnToSavedAction();
    return true;
}

bool CSkFusion_Actor::PlayHurt(std::int32_t kind)
{
    if (!IsStanceCode(static_cast<std::uint32_t>(m_gestureCode)))
        return true;
    const std::int32_t action = kind == 18 ? 1 : kind == 19 ? 2 : kind == 20 ? 3 : 0;
    if (action == 0)
        return true;
    Play(static_cast<std::uint32_t>(kind), kUpper, action, Mime::kInterrupt);
    if (m_mime)
        m_mime->QueueReturnToSavedAction();
    return true;
}

void CSkFusion_Actor::AttachChildActor(CSkFusion_Actor* rider)
{
    if (!rider)
        return;
    if (rider->m_carrier)
        rider->m_carrier->DetachChildActor(rider);
    rider->m_carrier = this;
    m_riders.push_back(rider);
}

void CSkFusion_Actor::DetachChildActor(CSkFusion_Actor* rider)
{
    if (!rider)
        return;
    const auto found = std::ranges::find(m_riders, rider);
    if (found != m_riders.end())
        m_riders.erase(found);
    rider->m_carrier = nullptr;
}

void CSkFusion_Actor::DetachAll()
{
    if (m_carrier)
        m_carrier->DetachChildActor(this);
    for (CSkFusion_Actor* const rider : m_riders)
        rider->m_carrier = nullptr;
    m_riders.clear();
}
