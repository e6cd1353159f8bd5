#include "game/shell/GameMain.h"
#include "game/windows/skills/ActionFrame.h"

#include "engine/actors/Actor.h"
#include "engine/collision/CollisionContainer.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/math/Quaternion.h"
#include "engine/renderer/Camera.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/character/RoleValue.h"
#include "game/packets/world/Move.h"
#include "game/packets/world/Other.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/hud/GameControl.h"
#include "game/windows/map/TeleportBook.h"
#include "gamedata/database/ObjectDataClass.h"
#include "ui/widgets/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr std::uint8_t kMoveForward = 0x01;
constexpr std::uint8_t kMoveBackward = 0x02;
constexpr std::uint8_t kStrafeRight = 0x04;
constexpr std::uint8_t kStrafeLeft = 0x08;
constexpr std::uint8_t kTurnRight = 0x10;
constexpr std::uint8_t kTurnLeft = 0x20;
constexpr std::uint8_t kAutoRun = 0x40;
constexpr std::uint8_t kWalk = 0x80;

constexpr float kJumpGroundReach = 100.0f;   ///< how far below the ground is looked for
constexpr float kJumpGroundGap = 5.0f;       ///< more ground than this below the feet means no jump
constexpr float kPositionReportStep = 2.0f;  ///< units moved before the next periodic report
constexpr float kPositionReportPause = 0.1f; ///< seconds between periodic reports at least
constexpr float kDriftLimit = 40.0f;         ///< a stand-still that drifted this far is reported
constexpr float kStillReportAge = 0.5f;      ///< seconds after which a drift or a running move is reported
constexpr std::int32_t kEarlySendLimit = 5;
constexpr std::uint32_t kSpriteCollisionMask = 0x00A00000;
constexpr float kCollisionLift = 12.0f;
constexpr std::int32_t kMaxCatchUpSteps = 10000;
constexpr std::int32_t kStepMoveKind = 6;    ///< an ordinary step
constexpr std::int32_t kCatchUpMoveKind = 3; ///< a catch-up point while standing on something that moves

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return value >= low && value <= high;
}

/// Main-channel actions that the action-state report carries.
bool IsReportedMainAction(std::int32_t action)
{
    return InRange(action, 6, 16) || InRange(action, 131, 136) || InRange(action, 138, 143) ||
           InRange(action, 145, 150) || InRange(action, 155, 160) || InRange(action, 185, 189);
}

/// Third-channel actions that the action-state report carries.
bool IsReportedThirdAction(std::int32_t action)
{
    return action == 75 || InRange(action, 101, 130) || InRange(action, 151, 154) || InRange(action, 250, 255);
}

CSkVector3 Flattened(const CSkVector3& v)
{
    CSkVector3 flat{v.x, 0.0f, v.z};
    return flat.NormalizedOr(CSkVector3{});
}

/// A sprite's move vector, which it keeps in its own frame (+z along its level facing, +x to its side), in the world's
/// axes. The turn is about the vertical: a shortest arc from +z would turn about a level axis for a facing of -z.
CSkVector3 InWorldAxes(const CSkVector3& own, const CSkVector3& levelFacing)
{
    const CSkVector3 side(levelFacing.z, 0.0f, -levelFacing.x);
    return side * own.x + CSkVector3::UnitY() * own.y + levelFacing * own.z;
}

/// The other way: a world vector in the frame of a level facing.
CSkVector3 InFacingFrame(const CSkVector3& world, const CSkVector3& levelFacing)
{
    const CSkVector3 side(levelFacing.z, 0.0f, -levelFacing.x);
    return {world.Dot(side), world.y, world.Dot(levelFacing)};
}

} // namespace

float FacingDegrees(const CSkVector3& facing)
{
    float angle = std::acos(std::clamp(facing.x, -1.0f, 1.0f));
    if (facing.z > 0.0f)
        angle = 2.0f * std::numbers::pi_v<float> - angle;
    return angle * 180.0f / std::numbers::pi_v<float>;
}

float MovementSendInterval(std::int32_t playersInView)
{
    const float interval = static_cast<float>(std::max(playersInView - 12, 0)) * 0.03f + 0.3f;
    return std::min(interval, 2.0f);
}

// ---- keys ----------------------------------------------------------------------------------------------------------

void CGameMain::SetMoveForward(bool on)
{
    m_movement.movementFlags =
        static_cast<std::uint8_t>((m_movement.movementFlags & ~(kMoveForward | kAutoRun)) | (on ? kMoveForward : 0));
    EndOtherMovement();
}

void CGameMain::SetMoveBackward(bool on)
{
    m_movement.movementFlags =
        static_cast<std::uint8_t>((m_movement.movementFlags & ~(kMoveBackward | kAutoRun)) | (on ? kMoveBackward : 0));
    EndOtherMovement();
}

void CGameMain::SetStrafeRight(bool on)
{
    m_movement.movementFlags =
        static_cast<std::uint8_t>((m_movement.movementFlags & ~(kStrafeRight | kAutoRun)) | (on ? kStrafeRight : 0));
    EndOtherMovement();
}

void CGameMain::SetStrafeLeft(bool on)
{
    m_movement.movementFlags =
        static_cast<std::uint8_t>((m_movement.movementFlags & ~(kStrafeLeft | kAutoRun)) | (on ? kStrafeLeft : 0));
    EndOtherMovement();
}

void CGameMain::SetTurnRight(bool on)
{
    m_movement.movementFlags =
        static_cast<std::uint8_t>((m_movement.movementFlags & ~kTurnRight) | (on ? kTurnRight : 0));
    EndOtherMovement();
}

void CGameMain::SetTurnLeft(bool on)
{
    m_movement.movementFlags =
        static_cast<std::uint8_t>((m_movement.movementFlags & ~kTurnLeft) | (on ? kTurnLeft : 0));
    EndOtherMovement();
}

void CGameMain::SetAutoRun(std::int32_t kind)
{
    switch (kind) {
    case 0: m_movement.movementFlags ^= kAutoRun; break;
    case 1: m_movement.movementFlags |= kAutoRun; break;
    case 2: m_movement.movementFlags &= static_cast<std::uint8_t>(~kAutoRun); break;
    default: break;
    }
    EndOtherMovement();
}

void CGameMain::EndOtherMovement()
{
    FollowUnit(nullptr);
    ClearPathMove();
    StopClickMove();
}

void CGameMain::ToggleRun()
{
    m_movement.movementFlags ^= kWalk;
    if (CRoleSprite* player = GetPlayerSprite())
        player->SetWalking((m_movement.movementFlags & kWalk) != 0);
}

void CGameMain::ToggleSheath()
{
    if (CRoleSprite* player = GetPlayerSprite())
        player->PlayDrawSheatheMotion(!player->AreWeaponsDrawn());
}

void CGameMain::SitOrStand()
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return;
    const bool sitting = player->IsSitting();
    if (!sitting) {
        ClearPathMove();
        StopClickMove();
    }
    player->SetSitting(!sitting);
}

// ---- following -----------------------------------------------------------------------------------------------------

void CGameMain::FollowUnit(CRoleSprite* sprite)
{
    CRoleSprite* player = GetPlayerSprite();
    if (sprite != nullptr && sprite == player) {
        SendWarningMessage(GameData().GetString("SYS_FOLLOW_SELF"));
        return;
    }
    CRoleSprite* previous = m_movement.followedSprite;
    if (sprite == previous)
        return;
    std::string name;
    if (sprite != nullptr)
        name = sprite->GetName();
    else if (previous != nullptr)
        name = previous->GetName();
    m_movement.followedSprite = sprite;
    m_movement.followTimer = 0.0f;
    if (sprite == nullptr) {
        SendSystemMessageF(GameData().GetString("SYS_FOLLOW_END"), name);
        return;
    }
    StopClickMove();
    SendSystemMessageF(GameData().GetString("SYS_FOLLOW_BEGIN"), name);
}

// ---- jumping and locks ---------------------------------------------------------------------------------------------

void CGameMain::Jump()
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr || m_cameraControl.freeCamera || player->IsCounterOn(CRoleSprite::kRooted) ||
        player->IsCounterOn(CRoleSprite::kStunned))
        return;
    CRoleSprite* root = player->GetRootMount();
    const CSkVector3 position = root->GetPosition();
    if (!player->IsFloating()) {
        const std::optional<CSkVector3> ground =
            root->ProbeSegment(position, position - CSkVector3{0.0f, kJumpGroundReach, 0.0f});
        if (!ground || position.y - ground->y > kJumpGroundGap)
            return;
    }
    if (!root->Jump())
        return;
    const CSkVector3 velocity = root->GetActorVelocity();
    m_movement.sentMoveVector = velocity;
    m_movement.sentFacing = root->GetFacing();
    m_movement.sentPosition = root->GetPosition();
    m_movement.jumpMark = true;
    m_movement.travelTime = 0.0f;
    const float direction = FacingDegrees(root->GetFacing());
    const CSkVector3& from = m_movement.sentPosition;
    Net_Move::SL_JumpReport(GetPlayerGItemID(),
                            {from.x, from.y, from.z, direction, velocity.x, velocity.y, velocity.z});
    if (velocity.x != 0.0f || velocity.z != 0.0f)
        SyncPlayerMovement(true, false);
    if (HasPendingItemUse())
        CancelItemUse();
    else if (CUI_TeleportBook* book = CUI_TeleportBook::GetInstance())
        book->CancelCast();
}

bool CGameMain::IsMovementLocked() const
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr || m_cameraControl.freeCamera || m_cameraControl.controlMode != 0 ||
        m_cameraControl.followSprite != nullptr)
        return true;
    return !player->CanMove() || !player->IsModelLoaded();
}

// ---- reports -------------------------------------------------------------------------------------------------------

void CGameMain::SendPositionReport()
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return;
    m_movement.movementReportTimer -= GetElapsed();
    CRoleSprite* root = player->GetRootMount();
    const CSkVector3 position = root->GetPosition();
    if ((position - m_movement.lastReportedPosition).Magnitude() <= kPositionReportStep ||
        m_movement.movementReportTimer >= 0.0f)
        return;
    const float direction = FacingDegrees(root->GetFacing());
    const IBaseSprite* support = root->GetSupport();
    const std::int32_t supportId = support != nullptr ? support->GetId() : 0;
    const CSkVector3 moveVector = InWorldAxes(root->GetMoveVector(), Flattened(root->GetFacing()));
    Net_Move::SL_MoveReport(GetPlayerGItemID(), position.x, position.y, position.z, direction, supportId, moveVector.x,
                            moveVector.y, moveVector.z, kStepMoveKind);
    m_movement.movementReportTimer = kPositionReportPause;
    m_movement.lastReportedPosition = position;
}

std::int32_t CGameMain::PlayerStanceBits(const CRoleSprite& player)
{
    std::int32_t stance = 0;
    if (player.AreWeaponsDrawn())
        stance |= 0x01;
    if (player.IsWalking())
        stance |= 0x02;
    if (player.IsAttacking())
        stance |= 0x04;
    if (player.IsSitting())
        stance |= 0x20;
    if (player.IsFloating())
        stance |= 0x200;
    return stance;
}

bool CGameMain::SendActionState()
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return false;
    const std::int32_t mainAction = player->GetActionState(CRoleSprite::kChannelMain);
    const std::int32_t thirdAction = player->GetActionState(CRoleSprite::kChannelOneShot);
    const std::int32_t stance = PlayerStanceBits(*player);
    bool changed = false;
    if (mainAction == 0)
        m_movement.reportedMainAction = 0;
    else if (IsReportedMainAction(mainAction)) {
        changed = mainAction != m_movement.reportedMainAction;
        m_movement.reportedMainAction = mainAction;
    }
    if (thirdAction == 0)
        m_movement.reportedThirdAction = 0;
    else if (IsReportedThirdAction(thirdAction)) {
        changed = changed || thirdAction != m_movement.reportedThirdAction;
        m_movement.reportedThirdAction = thirdAction;
    }
    if (stance != m_movement.reportedStance) {
        m_movement.reportedStance = stance;
        changed = true;
    }
    if (!changed)
        return false;
    const std::uint32_t actionWord = static_cast<std::uint32_t>(m_movement.reportedMainAction & 0xFF) |
                                     (static_cast<std::uint32_t>(m_movement.reportedThirdAction & 0xFF) << 16);
    Net_Move::SL_DoAction(GetPlayerGItemID(), static_cast<std::uint32_t>(stance), actionWord);
    return true;
}

// ---- the movement sender -------------------------------------------------------------------------------------------

bool CGameMain::SyncPlayerMovement(bool force, bool stop)
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return false;
    CRoleSprite* root = player->GetRootMount();
    IBaseSprite* support = root->GetSupport();
    const std::int32_t rideId = player->GetMountId();
    const float remainingMoveTime = root->GetMoveTimeLeft();
    const float speed = root->GetSpeedFactor();
    const CSkVector3 facing = root->GetFacing();
    CSkVector3 moveVector = InWorldAxes(root->GetMoveVector(), Flattened(facing));
    const CSkVector3 position = root->GetPosition();
    const std::int32_t actionState = root->GetActionState(CRoleSprite::kChannelMain);
    m_movement.travelTime += GetElapsed();
    std::int32_t kind = 0;
    Movement& sent = m_movement;

    // Catch-up points while standing on something that moves. A speed of 0 or less has no step: nothing is sent.
    if (support != nullptr && speed > 0.0f) {
        const float step = 2.0f * speed;
        for (std::int32_t count = 0; count < kMaxCatchUpSteps && (position - sent.sentPosition).Magnitude() > step;
             ++count) {
            const CSkVector3 point = sent.sentPosition + (position - sent.sentPosition).NormalizedOr({}) * step;
            Net_Move::SL_MoveReport(GetPlayerGItemID(), point.x, point.y, point.z, FacingDegrees(facing),
                                    support->GetId(), moveVector.x, moveVector.y, moveVector.z, kCatchUpMoveKind);
            sent.sentPosition = point;
        }
    }

    std::int32_t playersInView = 0;
    for (const auto& [id, sprite] : GetSpriteMap())
        if (sprite != nullptr && sprite->GetObjectClass() == 1)
            ++playersInView;
    const float interval = MovementSendInterval(playersInView);
    const CSkVector3 flatFacing = Flattened(facing);

    if (root->IsDead())
        return false;
    if (rideId != 0) {
        sent.sentPosition = position;
        return false;
    }
    if (stop) {
        kind = 2;
        moveVector = {};
    }
    if (root->GetMoveMode() == 1 || root->GetMoveMode() == 2)
        return false;

    // Whether the change calls for the rate check, or only a forced send may go.
    bool rateCheck = false;
    if (actionState == 1 || actionState == 2) {
        if (actionState == 2) {
            sent.airborneMark = true;
            if (sent.sentActionState == 1)
                force = true;
        }
        kind = 1;
        CSkFusion_Actor* actor = root->GetActiveActor();
        moveVector = actor != nullptr ? actor->GetJumpVelocity() : CSkVector3{};
        moveVector.y = 0.0f;
        if (sent.jumpMark) {
            sent.jumpMark = false;
            rateCheck = true;
        } else if (sent.travelTime > kStillReportAge)
            rateCheck = true;
    } else if (actionState >= 12 && actionState <= 14) {
        return false;
    } else if (sent.airborneMark) {
        // The landing. The mark stays until its report has gone, so that a landing that the early-send limit held
        // back goes out with a later frame and the others don't see the player hang in the air.
        rateCheck = true;
    } else {
        rateCheck = (flatFacing != sent.sentFacing && sent.travelTime > interval) ||
                    moveVector != sent.sentMoveVector ||
                    (sent.travelTime > kStillReportAge &&
                     (remainingMoveTime > 0.0f || (position - sent.sentPosition).Magnitude() > kDriftLimit));
    }
    if (!rateCheck && !force)
        return false;
    if (rateCheck && !force) {
        if (sent.travelTime > interval) {
            if (sent.earlySends > 0)
                --sent.earlySends;
        } else {
            if (sent.earlySends >= kEarlySendLimit)
                return false;
            ++sent.earlySends;
        }
    }

    std::int32_t supportId = 0;
    if (support != nullptr)
        supportId = support->GetId();
    else if (CSkContainer_Collision* container = GetSpriteCollisionContainer()) {
        const CSkVector3 lift{0.0f, kCollisionLift, 0.0f};
        CSkCollisionQuery_Segment_Nearest query(CSkSegment3::Between(sent.sentPosition + lift, position + lift));
        query.excludeMask = kSpriteCollisionMask;
        container->QueryCollision(query);
        if (query.hit) {
            root->SetPosition(sent.sentPosition);
            return false;
        }
    }

    sent.sentMoveVector = moveVector;
    sent.sentFacing = flatFacing;
    sent.sentPosition = position;
    sent.travelTime = 0.0f;
    sent.sentActionState = actionState;
    if (actionState != 1 && actionState != 2)
        sent.airborneMark = false;

    if (supportId != 0 || supportId != sent.sentSupportId) {
        const CSkVector3 offset = support != nullptr ? support->GetPosition() - position : CSkVector3{};
        NetCli_Other::SL_PositionCheck(supportId, offset.x, offset.y, offset.z);
        sent.sentSupportId = supportId;
    }

    CSkVector3 reported = moveVector;
    if (kind == 0) {
        if (support != nullptr)
            kind = 3;
        reported = InFacingFrame(moveVector, flatFacing);
    } else if (kind == 1) {
        CSkQuaternion toFacing;
        toFacing.SetRotationArc(flatFacing, CSkVector3::UnitZ());
        sent.sentMoveVector = toFacing.TransformVector(moveVector);
    }
    Net_Move::SL_MoveReport(GetPlayerGItemID(), position.x, position.y, position.z, FacingDegrees(flatFacing),
                            supportId, reported.x, reported.y, reported.z, kind);

    if (std::abs(reported.x) > 0.01f || std::abs(reported.y) > 0.01f || std::abs(reported.z) > 0.01f) {
        if (HasPendingItemUse())
            CancelItemUse();
        else if (CUI_TeleportBook* book = CUI_TeleportBook::GetInstance())
            book->CancelCast();
    }
    return true;
}

// ---- the player's control, once a frame ----------------------------------------------------------------------------

namespace {

constexpr std::int32_t kCounterRooted = 4;
constexpr std::int32_t kCounterBlinded = 5;
constexpr std::int32_t kCounterWander = 8;
constexpr std::int32_t kCounterHeld = 9;
constexpr std::int32_t kCounterStopped = 10;
constexpr std::int32_t kCounterStrafeReversed = 13;
constexpr float kImplementCameraFactor = 1.5f;
constexpr float kImplementBarDelay = 10.0f;
constexpr float kFreeCameraSpeed = 50.0f;
constexpr float kKeyTurnSpeed = 1.5f;
constexpr float kKeyMoveTime = 1000.0f;
constexpr float kWanderSpeed = 40.0f;
constexpr float kFollowMoveTime = 0.5f;
constexpr float kBlindFadeIn = 2.0f; ///< alpha a second; it fades out at 1 a second

std::int32_t Counter(const CRoleSprite& sprite, std::int32_t index)
{
    return sprite.GetCounter(static_cast<CRoleSprite::Counter>(index));
}

/// Forward and sideways key input of a frame: +e or -e each, the sideways one turned round while strafing is reversed.
std::pair<float, float> KeyInput(std::uint8_t flags, float elapsed, bool strafeReversed)
{
    float forward = 0.0f;
    if ((flags & (kMoveForward | kAutoRun)) != 0)
        forward += elapsed;
    if ((flags & kMoveBackward) != 0)
        forward -= elapsed;
    float side = 0.0f;
    if ((flags & kStrafeRight) != 0)
        side += elapsed;
    if ((flags & kStrafeLeft) != 0)
        side -= elapsed;
    if (strafeReversed)
        side = -side;
    return {forward, side};
}

std::int32_t Sign(float value)
{
    return value > 0.0f ? 1 : value < 0.0f ? -1 : 0;
}

} // namespace

void CGameMain::UpdateBlindness(bool blinded, float elapsed)
{
    const CGameControl* control = CGameControl::GetInstance();
    CUiTexture* overlay = control != nullptr ? control->GetFillTexture() : nullptr;
    if (overlay == nullptr)
        return;
    if (blinded) {
        if (overlay->IsVisible()) {
            overlay->SetAlpha(overlay->GetAlpha() + kBlindFadeIn * elapsed);
        } else {
            overlay->SetAlpha(0.0f);
            overlay->SetVisible(true);
        }
    } else if (overlay->IsVisible()) {
        if (overlay->GetAlpha() > 0.0f)
            overlay->SetAlpha(overlay->GetAlpha() - elapsed);
        else
            overlay->SetVisible(false);
    }
}

void CGameMain::UpdatePlayerControl()
{
    if (GetPlayerSprite() == nullptr) {
        if (CRoleSprite* found = FindSpriteByWorldGUID(GetPlayerWorldGUID())) {
            SetPlayerSprite(found, found->GetPosition(), found->GetFacing());
        }
    }
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return;
    CRoleSprite* root = player->GetRootMount();
    const float elapsed = GetElapsed();
    const bool mayMove = !IsMovementLocked();
    std::array<std::int32_t, 16> counters{};
    for (std::size_t index = 0; index < counters.size() && index < CRoleSprite::kCounterCount; ++index)
        counters[index] = Counter(*player, static_cast<std::int32_t>(index));
    InterfaceManager* manager = GetInterfaceManager();
    const auto raise = [manager](std::string_view event) {
        if (manager != nullptr)
            manager->SendWorldEvent(event);
    };

    if (player->GetMountId() != 0) {
        const bool follow = GetCameraFollowEnable();
        TurnCameraBehind(root->GetFacing(), true);
        SetCameraFollowEnable(follow);
    }
    UpdateBlindness(counters[kCounterBlinded] != 0, elapsed);

    const bool strafeReversed = counters[kCounterStrafeReversed] != 0;
    if (m_cameraControl.freeCamera) {
        if (CSkCamera* camera = GetCamera())
            MoveFreeCamera(*camera, elapsed, strafeReversed);
    }

    if (player->GetMountId() != 0) {
        if (!m_movement.mounted) {
            m_movement.mounted = true;
            raise("ENTER_MOUNT");
        }
        if (player->GetOverrideEntity() != nullptr) {
            Net_Move::SL_DetachObjRequest(player->GetId(), player->GetMountId());
            StopAttack();
        }
    } else if (m_movement.mounted) {
        m_movement.mounted = false;
        raise("LEAVE_MOUNT");
    }

    UpdateImplementControl(*player);

    const bool inWater = root->IsInWater();
    if (inWater != (m_movement.battlegroundBytes[6] != 0)) {
        m_movement.battlegroundBytes[6] = inWater ? 1 : 0;
        NetCli_RoleValue::SL_StatusValue(inWater ? 1 : 0);
        DismountForAction();
    }
    CSkalDev::SetPlayerPosition(root->GetPosition());

    if (HasPendingItemUse()) {
        const std::int32_t action = player->GetActionState(CRoleSprite::kChannelMain);
        if (action != 131 && action != 132 && action != 133 && !player->IsMounted())
            CancelItemUse();
    }
    const CRoleSprite* target = player->GetTarget();
    if (target == nullptr || target->IsDead()) {
        ClearTargetedCast();
        StopAttack();
    } else if ((target->GetStateBitsF() & CRoleSprite::kStateHidden) != 0 &&
               (target->GetStateBitsC() & CRoleSprite::kStatePartyMember) == 0) {
        SetPlayerTarget(nullptr);
    }
    for (std::uint32_t slot = 0; slot < m_units.focus.size(); ++slot) {
        const CRoleSprite* focus = m_units.focus[slot];
        if (focus != nullptr && (focus->GetStateBitsF() & CRoleSprite::kStateHidden) != 0 &&
            (focus->GetStateBitsC() & CRoleSprite::kStatePartyMember) == 0)
            SetFocus(slot, nullptr);
    }

    const bool held = counters[kCounterRooted] > 0 || counters[kCounterWander] > 0 || counters[kCounterHeld] > 0 ||
                      counters[kCounterStopped] > 0;
    if (!mayMove || held) {
        ClearPathMove();
        StopClickMove();
    }
    if (!player->IsModelLoaded())
        return;

    if (counters[kCounterWander] > 0 && counters[kCounterRooted] <= 0 && counters[kCounterHeld] <= 0 &&
        counters[kCounterStopped] <= 0) {
        float timer = m_movement.randomWalkTimer - elapsed;
        if (timer < 0.0f) {
            m_movement.randomWalkChoice = std::rand() % 12;
            timer = static_cast<float>(std::rand() % 5) * 0.3f;
            const std::int32_t choice = m_movement.randomWalkChoice;
            if (choice <= 9 && choice != 4) {
                const CSkVector3 direction{static_cast<float>(1 - choice % 3), 0.0f,
                                           static_cast<float>(1 - choice / 3)};
                root->SetFacing(direction.NormalizedOr(root->GetFacing()), true);
            }
        }
        m_movement.randomWalkTimer = timer;
        if (m_movement.randomWalkChoice == 4)
            return;
        root->SetMoveVector({0.0f, 0.0f, std::max(root->GetSpeedFactor(), kWanderSpeed)}, kKeyMoveTime);
        return;
    }
    if (!mayMove)
        return;

    float speed = root->GetSpeedFactor();
    if ((m_movement.movementFlags & kWalk) != 0)
        speed /= 3.0f;
    if (CRoleSprite* followed = m_movement.followedSprite) {
        const CSkVector3 gap = followed->GetPosition() - root->GetPosition();
        const bool there = std::abs(gap.x) < 0.1f && std::abs(gap.y) < 0.1f && std::abs(gap.z) < 0.1f;
        if (!there && speed > 0.0f) {
            const float seconds = gap.Magnitude() / speed;
            if (seconds > 5.0f)
                FollowUnit(nullptr);
            else if (seconds > 1.0f) {
                root->SetFacing(gap.NormalizedOr(root->GetFacing()), true);
                root->SetMoveVector({0.0f, 0.0f, speed}, kFollowMoveTime);
            }
        }
    } else if (m_clickMove.movingToPoint) {
        UpdateClickMove();
    } else {
        const auto [forward, side] = KeyInput(m_movement.movementFlags, elapsed, strafeReversed);
        if (forward != 0.0f || side != 0.0f)
            root->SetMoveVector(root->ComputeMoveVector(Sign(forward), Sign(side)), kKeyMoveTime);
    }
    float yaw = 0.0f;
    if ((m_movement.movementFlags & kTurnLeft) != 0)
        yaw += kKeyTurnSpeed * elapsed;
    if ((m_movement.movementFlags & kTurnRight) != 0)
        yaw -= kKeyTurnSpeed * elapsed;
    RotateCamera(yaw, 0.0f, true);
}

void CGameMain::MoveFreeCamera(CSkCamera& camera, float elapsed, bool strafeReversed)
{
    const auto [forward, side] = KeyInput(m_movement.movementFlags, elapsed, strafeReversed);
    float up = 0.0f;
    if ((m_movement.movementFlags & kTurnLeft) != 0)
        up += kFreeCameraSpeed * elapsed;
    if ((m_movement.movementFlags & kTurnRight) != 0)
        up -= kFreeCameraSpeed * elapsed;
    if (forward == 0.0f && side == 0.0f && up == 0.0f)
        return;
    CSkVector3 ahead = camera.GetTarget() - camera.GetPosition();
    ahead.y = 0.0f;
    CSkQuaternion turn;
    turn.SetRotationArc(ahead, CSkVector3::UnitZ());
    CSkVector3 step = turn.TransformVector({kFreeCameraSpeed * side, 0.0f, kFreeCameraSpeed * forward});
    step.y = up;
    camera.SetPosition(camera.GetPosition() + step);
    camera.SetTarget(camera.GetTarget() + step);
    if (m_movement.lockPartition) {
        const CSkVector3& at = camera.GetPosition();
        Net_Move::SL_ClientPosReport(at.x, at.y, at.z);
    }
}

void CGameMain::UpdateImplementControl(CRoleSprite& player)
{
    InterfaceManager* manager = GetInterfaceManager();
    CRoleSprite* vehicle = player.GetVehicle();
    if (vehicle != nullptr) {
        if (!m_movement.implementControlled) {
            SetCameraDistance(GetCameraDistance() * kImplementCameraFactor);
            m_movement.implementControlled = true;
            m_movement.implementActionBarDelay = kImplementBarDelay;
            if (const GameObjDbStructEx* record = GameData().GetObj(vehicle->GetObject()); IsNPC(record)) {
                m_cameraControl.implementRange = static_cast<float>(record->NPC.CarryShootRange);
                m_cameraControl.implementElevation = static_cast<float>(record->NPC.CarryShootAngle);
            }
            if (manager != nullptr)
                manager->SendWorldEvent("IMPLEMENT_ACTIONBAR_SHOW");
        }
        if (m_movement.implementActionBarDelay > 0.0f) {
            m_movement.implementActionBarDelay -= GetElapsed();
            if (m_cameraControl.aimMode != 0) {
                m_movement.implementActionBarDelay = 0.0f;
            } else {
                // The first of the ten entries whose spell has "EffectType" 16 and an image decides the line.
                const CActionFrame* actions = CActionFrame::GetInstance();
                for (std::int32_t i = 0; actions != nullptr && i < 10; ++i) {
                    const ImplementAction* action = actions->GetImplementAction(i);
                    const GameObjDbStructEx* spell = action ? GameData().GetObj(action->actionId) : nullptr;
                    const GameObjDbStructEx* image = IsMagicCollect(spell) && spell->MagicCollect.EffectType == 16
                                                         ? GameData().GetObj(spell->ImageID)
                                                         : nullptr;
                    if (!IsImage(image))
                        continue;
                    const std::int32_t show = image->Image.MagicShowType;
                    if (show >= 0 && show <= 2)
                        BeginAimLine(1, vehicle);
                    else if (show == 3 || show == 4)
                        BeginAimLine(2, vehicle);
                    m_movement.implementActionBarDelay = 0.0f;
                    break;
                }
            }
        }
        return;
    }
    if (!m_movement.implementControlled)
        return;
    SetCameraDistance(GetCameraDistance() / kImplementCameraFactor);
    m_movement.implementControlled = false;
    m_movement.implementActionBarDelay = 0.0f;
    SyncPlayerMovement(true, false);
    m_cameraControl.aimMode = 0;
    m_cameraControl.aimTarget = nullptr;
    ReleaseTargetModels();
    if (manager != nullptr)
        manager->SendWorldEvent("IMPLEMENT_ACTIONBAR_HIDE");
    HideAreaMarker();
}
