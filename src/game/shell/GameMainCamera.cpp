#include "game/shell/GameMain.h"

#include "engine/collision/CollisionContainer.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Sphere.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/CameraController.h"
#include "engine/scene/Entity.h"
#include "game/sprites/ClientRoutines.h"
#include "game/sprites/LineEffectSprite.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/map/TeleportBook.h"
#include "gamedata/database/ObjectDataClass.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

constexpr float kSteepestView = 0.95f;   ///< the view's vertical component stays within this
constexpr float kAimHighest = 0.9f;      ///< the aim's vertical component at most
constexpr float kAimLowest = -0.77f;     ///< and at least
constexpr float kTurnThreshold = 0.005f; ///< radians below which the camera does not swing behind
constexpr float kVehicleTargetHeight = 36.0f;
constexpr float kShotSpeed = 150.0f; ///< units per second at a motion scale of 100
constexpr float kShotLead = 0.2f;    ///< seconds taken off a flight
constexpr float kPolyLineFlight = 0.2f;

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return value >= low && value <= high;
}

/// Main-channel actions during which the camera does not turn the player.
bool KeepsFacing(std::int32_t action)
{
    return InRange(action, 6, 16) || InRange(action, 131, 136) || InRange(action, 138, 143) ||
           InRange(action, 145, 150) || InRange(action, 155, 160) || InRange(action, 201, 209) ||
           InRange(action, 216, 218);
}

CSkVector3 Flat(const CSkVector3& v)
{
    return CSkVector3{v.x, 0.0f, v.z}.NormalizedOr(CSkVector3{});
}

/// The signed angle by which the camera must turn so that its horizontal view `view` lines up with `facing`; 0 when
/// the gap is below the threshold.
float SwingAngle(const CSkVector3& view, const CSkVector3& facing)
{
    const float angle = std::acos(std::clamp(facing.Dot(view), -1.0f, 1.0f));
    if (angle < kTurnThreshold)
        return 0.0f;
    const CSkVector3 axis = SkMath_CrossProduct(view, facing).NormalizedOr(CSkVector3{});
    const float tilt = std::acos(std::clamp(axis.y, -1.0f, 1.0f));
    return tilt > -0.1f && tilt < 0.1f ? -angle : angle;
}

/// The eased share of a gap that the camera closes in a frame: about 76 % a second at any frame rate.
float SwingShare(float elapsed)
{
    return 1.0f - std::pow(0.7f, 4.0f * elapsed);
}

} // namespace

float ParabolaPathLength(const CSkVector3& from, const CSkVector3& to, float arcHeight)
{
    // The arc's flight at one unit a second takes as many seconds as its path is long.
    return ParabolaFlightTime(from, to, arcHeight, 1.0f);
}

// ---- projection ----------------------------------------------------------------------------------------------------

CSkVector3& CGameMain::ProjectToInterface(const CSkVector3& world, CSkVector3& out)
{
    float width = GetInterfaceWidth();
    float height = GetInterfaceHeight();
    if (width <= 0.0f || height <= 0.0f) {
        width = static_cast<float>(GetClientWidth());
        height = static_cast<float>(GetClientHeight());
    }
    return ProjectToArea(world, out, width, height);
}

CSkVector3& CGameMain::ProjectToScreen(const CSkVector3& world, CSkVector3& out)
{
    return ProjectToArea(world, out, static_cast<float>(GetClientWidth()), static_cast<float>(GetClientHeight()));
}

CSkVector3& CGameMain::ProjectToArea(const CSkVector3& world, CSkVector3& out, float width, float height)
{
    const CSkCamera* camera = GetCamera();
    if (camera == nullptr)
        return out;
    const CSkVector3 clip = camera->GetViewProjection().TransformPointProjective(world);
    out = {(clip.x + 1.0f) / 2.0f * width, (1.0f - clip.y) / 2.0f * height, 0.0f};
    return out;
}

// ---- turning and following -----------------------------------------------------------------------------------------

void CGameMain::RotateCamera(float yaw, float pitch, bool turnPlayer)
{
    CSkCamera* camera = GetCamera();
    if (camera == nullptr || (yaw == 0.0f && pitch == 0.0f) || m_cameraControl.controlMode != 0)
        return;
    const CSkVector3 view = camera->GetTarget() - camera->GetPosition();
    if (view == CSkVector3{})
        return;
    const float dy = view.Normalized().y;
    if (dy + pitch > kSteepestView)
        pitch = kSteepestView - dy;
    if (dy + pitch < -kSteepestView)
        pitch = -kSteepestView - dy;
    camera->OrbitTarget(yaw, CSkVector3::UnitY());
    camera->OrbitTarget(pitch, camera->GetRight());
    if (!turnPlayer)
        return;
    AdjustAimDirection(yaw, pitch);
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr || !m_clickMove.pathPoints.empty() || m_cameraControl.freeCamera)
        return;
    FollowUnit(nullptr);
    if (player->CanMove() && !m_clickMove.movingToPoint &&
        !KeepsFacing(player->GetActionState(CRoleSprite::kChannelMain)))
        player->GetRootMount()->SetFacing(camera->GetTarget() - camera->GetPosition(), false, false);
}

void CGameMain::TurnCameraBehind(const CSkVector3& facing, bool turn)
{
    CSkCamera* camera = GetCamera();
    if (!GetCameraFollowEnable() || GetPlayerSprite() == nullptr || camera == nullptr)
        return;
    m_cameraControl.lastFacing = facing.NormalizedOr(CSkVector3{});
    if (!turn)
        return;
    m_cameraControl.lastFlatFacing = Flat(m_cameraControl.lastFacing);
    const CSkVector3 view = Flat(camera->GetTarget() - camera->GetPosition());
    const float angle = SwingAngle(view, m_cameraControl.lastFlatFacing);
    if (angle != 0.0f)
        RotateCamera(angle * SwingShare(GetElapsed()), 0.0f, false);
}

void CGameMain::FollowCamera()
{
    CSkCamera* camera = GetCamera();
    if (camera == nullptr)
        return;
    CRoleSprite* followed = m_cameraControl.followSprite != nullptr ? m_cameraControl.followSprite : GetPlayerSprite();
    if (followed != nullptr && !m_cameraControl.freeCamera) {
        CRoleSprite* root = followed->GetRootMount();
        float height = kCameraTargetHeight;
        if (followed->GetVehicle() != nullptr)
            height = kVehicleTargetHeight;
        const CSkVector3 offset = camera->GetPosition() - camera->GetTarget();
        const CSkVector3 target = root->GetPosition() + CSkVector3{0.0f, height, 0.0f};
        camera->SetTarget(target);
        camera->SetPosition(target + offset);
        if (m_cameraControl.followSprite != nullptr) {
            const CSkVector3 view = Flat(camera->GetTarget() - camera->GetPosition());
            const float angle = SwingAngle(view, Flat(followed->GetFacing()));
            if (angle != 0.0f)
                RotateCamera(angle * SwingShare(GetElapsed()), 0.0f, false);
        }
    }
    camera->SetUp(CSkVector3::UnitY());
}

void CGameMain::ResetCameraAt(const CSkVector3& position)
{
    CSkCamera* camera = GetCamera();
    if (camera == nullptr)
        return;
    if (CRoleSprite* player = GetPlayerSprite()) {
        const CSkVector3 shift = position - player->GetPosition();
        camera->Move(shift, false);
        // The eye goes behind the player along its facing, never below it. The facing's own rise decides the tilt,
        // not the way it points: a player facing along z would otherwise look down at the ground at 45 degrees
        // after every arrival, and one facing along x straight ahead.
        const CSkVector3 facing = player->GetFacing();
        const CSkVector3 eyeDirection{facing.x, -std::abs(facing.y), facing.z};
        const float reach = (camera->GetTarget() - camera->GetPosition()).Magnitude();
        camera->SetPosition(camera->GetTarget() - eyeDirection * reach);
        if (shift.Magnitude() > 0.01f) {
            if (CUI_TeleportBook* book = CUI_TeleportBook::GetInstance())
                book->CancelCast();
        }
    } else {
        camera->SetTarget(position + CSkVector3{0.0f, kCameraTargetHeight, 0.0f});
        camera->SetPosition(position + CSkVector3{0.0f, 64.0f, -48.0f});
        camera->SetUp(CSkVector3::UnitY());
    }
    const CSkVector3 back = (camera->GetPosition() - camera->GetTarget()).NormalizedOr(CSkVector3{0.0f, 0.8f, -0.6f});
    camera->SetPosition(camera->GetTarget() + back * GetCameraDistance());
    if (CSkController_Camera* controller = GetCameraController())
        controller->SyncDistance();
}

void CGameMain::SetCameraFollowTarget(CRoleSprite* sprite)
{
    m_cameraControl.followSprite = sprite;
}

// ---- the aim -------------------------------------------------------------------------------------------------------

bool CGameMain::AdjustAimDirection(float yaw, float pitch)
{
    CSkVector3& aim = m_cameraControl.aimDirection;
    aim = CSkQuaternion::FromAngleAxis(CSkVector3::UnitY(), yaw).TransformVector(aim).NormalizedOr(aim);
    const float d = aim.y;
    if (d + pitch > kAimHighest)
        pitch = kAimHighest - d;
    if (d + pitch < kAimLowest)
        pitch = kAimLowest - d;
    const CSkVector3 side = SkMath_CrossProduct(CSkVector3::UnitY(), aim).NormalizedOr(CSkVector3::UnitX());
    aim = CSkQuaternion::FromAngleAxis(side, pitch).TransformVector(aim).NormalizedOr(aim);
    return true;
}

void CGameMain::SetAimLineState(std::int32_t mode, std::int32_t arcHeight)
{
    const auto height = static_cast<float>(arcHeight);
    if (mode == m_cameraControl.aimMode && height == m_cameraControl.arcHeight)
        return;
    m_cameraControl.arcHeight = height;
    m_cameraControl.aimMode = mode;
    if (mode != 1 && mode != 2)
        return;
    CSkEntity* line = GetTargetLine();
    if (line == nullptr)
        return;
    // A straight dotted line for mode 1, an arc for mode 2.
    SetPolyLineParameters(line, 0.0f, -1.0f, mode == 2 ? height : 0.0f, 2.0f);
}

void CGameMain::ReleaseAimLine()
{
    m_cameraControl.aimTarget = nullptr;
    m_cameraControl.aimMode = 0;
    ReleaseTargetModels();
}

float CGameMain::GetProjectileFlightTime(const CSkVector3& from, const CSkVector3& to, std::int32_t spellId,
                                         std::int32_t arcHeight)
{
    const float distance = (to - from).Magnitude();
    const GameObjDbStructEx* spell = GameData().GetObj(spellId);
    const GameObjDbStructEx* image = spell != nullptr ? GameData().GetObj(spell->ImageID) : nullptr;
    if (!IsImage(image) || image->Image.FlyACT.View().empty())
        return 0.0f;
    if (image->Image.IsPolyLineEffect)
        return kPolyLineFlight;
    const float speed = static_cast<float>(image->Image.ShootMotionScale) / 100.0f * kShotSpeed;
    // A motion scale of 0 or below would fly for ever: nothing flies then.
    if (speed <= 0.0f)
        return 0.0f;
    switch (image->Image.MagicShowType) {
    case 0:
    case 1:
    case 2: return distance / speed - kShotLead;
    case 3:
    case 4: return ParabolaPathLength(from, to, static_cast<float>(arcHeight)) / speed - kShotLead;
    default: return 0.0f;
    }
}

bool CGameMain::TestSegmentCollision(const CSkVector3& from, const CSkVector3& to, CSkVector3& hit, bool enabled,
                                     std::int32_t, CSkEntity* leftOut)
{
    if (!enabled)
        return false;
    CSkCollisionQuery_Segment_Nearest query(CSkSegment3{from, to - from});
    query.excludeMask = 0x200000;
    query.includeMask = 0;
    query.force = false;
    query.cullBackFaces = false;
    CSkContainer_Collision* container = GetSpriteCollisionContainer();
    if (container == nullptr)
        return false;
    std::optional<CSkSphere> bounds;
    if (leftOut != nullptr && container->RemoveEntity(leftOut))
        bounds = leftOut->GetWorldBounds();
    container->QueryCollision(query);
    if (bounds)
        container->InsertEntity(leftOut, *bounds, true);
    if (!query.hit || query.parameter >= FLT_MAX)
        return false;
    hit = query.point;
    return true;
}

// ---- the aim line --------------------------------------------------------------------------------------------------

void CGameMain::BeginAimLine(std::int32_t mode, CRoleSprite* sprite)
{
    if (sprite == nullptr || m_cameraControl.implementRange == 0.0f)
        return;
    m_cameraControl.aimTarget = nullptr;
    m_cameraControl.aimMode = 0;
    ReleaseTargetModels();
    m_cameraControl.aimDirection = sprite->GetFacing().NormalizedOr(m_cameraControl.aimDirection);
    CreateTargetModels();
    AttachTargetLine(sprite->GetEntity(), "p_shoot");
    SetAimLineState(mode, 50);
    UpdateAimLine();
}

bool CGameMain::UpdateAimLine()
{
    CSkEntity* line = GetTargetLine();
    CSkEntity* circle = GetTargetCircle();
    if (line == nullptr || circle == nullptr)
        return false;
    CRoleSprite* player = GetPlayerSprite();
    CRoleSprite* vehicle = player != nullptr ? player->GetVehicle() : nullptr;
    CSkVector3& aim = m_cameraControl.aimDirection;
    const float elevation = m_cameraControl.implementElevation;
    if (vehicle != nullptr && elevation > 0.0f && elevation < 180.0f) {
        const float limit = elevation <= 90.0f ? std::cos((90.0f - elevation) * std::numbers::pi_v<float> / 180.0f)
                                               : std::cos((180.0f - elevation) * std::numbers::pi_v<float> / 180.0f) +
                                                     std::numbers::pi_v<float> / 2.0f;
        const CSkVector3 front = Flat(vehicle->GetFacing());
        const CSkVector3 flatAim = Flat(aim);
        const float angle = std::acos(std::clamp(front.Dot(flatAim), -1.0f, 1.0f));
        if (angle > limit) {
            const CSkVector3 axis = SkMath_CrossProduct(front, flatAim).NormalizedOr(CSkVector3::UnitY());
            const float tilt = std::acos(std::clamp(axis.y, -1.0f, 1.0f));
            const float back = tilt < 0.1f ? angle - limit : limit - angle;
            aim = CSkQuaternion::FromAngleAxis(CSkVector3::UnitY(), back).TransformVector(aim);
        }
    }
    if (vehicle != nullptr && player->SteersCarrier())
        vehicle->SetFacing(aim, true);
    const CSkVector3 start = line->GetTranslation(SkSpace::World);
    const float range = m_cameraControl.implementRange;
    CSkVector3 landing = start + aim * range;
    CSkContainer_Collision* container = GetSpriteCollisionContainer();
    const auto query = [container](const CSkVector3& from, const CSkVector3& to) -> std::optional<CSkVector3> {
        if (container == nullptr)
            return std::nullopt;
        CSkCollisionQuery_Segment_Nearest segment(CSkSegment3::Between(from, to));
        segment.excludeMask = 0xA00000;
        segment.force = true;
        segment.cullBackFaces = false;
        container->QueryCollision(segment);
        return segment.hit ? std::optional<CSkVector3>(segment.point) : std::nullopt;
    };
    if (m_cameraControl.aimMode == 1) {
        if (const auto hit = query(start, landing))
            landing = *hit;
    } else if (m_cameraControl.aimMode == 2) {
        CSkVector3 direction = aim;
        if (const float rise = direction.Dot(CSkVector3::UnitY()); rise > 0.15f) {
            const CSkVector3 axis =
                SkMath_CrossProduct(CSkVector3::UnitY(), direction).NormalizedOr(CSkVector3::UnitX());
            direction = CSkQuaternion::FromAngleAxis(axis, 0.15f - rise).TransformVector(direction);
        }
        landing = start + direction * range;
        const float height = m_cameraControl.arcHeight;
        if (height == 0.0f) {
            if (const auto hit = query(start, landing))
                landing = *hit;
        } else {
            const CSkVector3 unit = (landing - start).NormalizedOr(direction);
            const float length = (landing - start).Magnitude();
            CSkVector3 previous = start;
            for (std::int32_t k = 1; k <= 25 && length > 0.0f; ++k) {
                const CSkVector3 point = start + unit * (40.0f * static_cast<float>(k));
                const float s = 2.0f * (point - start).Magnitude() / length - 1.0f;
                const CSkVector3 arc = point + CSkVector3{0.0f, height - height * s * s, 0.0f};
                if (const auto hit = query(previous, arc)) {
                    landing = *hit;
                    break;
                }
                previous = arc;
            }
        }
    }
    if (circle->GetTranslation(SkSpace::Local) != landing)
        circle->SetTranslation(landing);
    ShowTargetLine(true);
    return true;
}
