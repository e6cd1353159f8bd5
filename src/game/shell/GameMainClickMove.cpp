#include "game/shell/GameMain.h"

#include "engine/collision/CollisionContainer.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/renderer/Camera.h"
#include "engine/scene/Entity.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/commerce/Gather.h"
#include "game/packets/quests/Script.h"
#include "game/packets/world/Move.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/housing/GuildHousesFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/items/LootFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleBlocks.h"
#include "gamedata/role/RoleDataEx.h"

#include <cfloat>

namespace {

constexpr float kCheckInterval = 0.5f;  ///< seconds between progress checks of click-to-move
constexpr float kArriveShare = 0.95f;   ///< of the arrive distance, at which the pending spell is cast
constexpr float kTravelLeftEnd = 0.05f; ///< seconds of travel left at which a point move ends
constexpr float kLootReach = 40.0f;
constexpr std::int32_t kHealthyPlayTime = 7200; ///< seconds of the play-time quota below which nothing is looted
constexpr float kBoardReach = 50.0f;
constexpr std::int32_t kBoardImplementMode = 3; ///< the value of an attach request that boards an implement
constexpr float kPathPointReach = 0.5f;         ///< seconds of movement from a way point at which it counts as reached
constexpr float kPathTravelTime = 1000.0f;
constexpr float kPickReach = 1200.0f;
constexpr std::uint32_t kWalkableMask = 0x00A00000;

float Distance(const CSkVector3& a, const CSkVector3& b)
{
    return (a - b).Magnitude();
}

} // namespace

// ---- interaction ---------------------------------------------------------------------------------------------------

std::int32_t CGameMain::Interact(CRoleSprite* sprite)
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return 0;
    if (player->IsDead() || player->GetVehicle() != nullptr)
        return -1;
    CRoleSprite* object = sprite != nullptr ? sprite : player->GetTarget();
    if (object == nullptr) {
        SendWarningMessage(GameData().GetString("SYS_TOUCH_NOTARGET"));
        return -1;
    }
    const float distance = Distance(player->GetRootMount()->GetPosition(), object->GetPosition());
    const auto tooFar = [this] {
        SendWarningMessage(GameData().GetString("SYS_TOUCH_TARGET_TOFAR"));
        return -2;
    };

    if (object->IsLootable()) {
        if (distance > kLootReach)
            return tooFar();
        if (CNetGlobal::GetPlayerRole().Store().PlayTimeQuota < kHealthyPlayTime) {
            const char* text = GameData().GetString("BTI_MSG_NOTHEALTH");
            SendSystemMessage(text);
            SendChatSystemMessage(text);
            return -2;
        }
        if (CLootFrame* loot = CLootFrame::GetInstance())
            loot->RequestOpenBooty(object->GetId());
        return 0;
    }
    const auto attack = [this, object] {
        if (object->IsDead()) {
            SendWarningMessage(GameData().GetString("SYS_TOUCH_TARGET_DEAD"));
            return -3;
        }
        StartAttack(object);
        return 0;
    };
    if (object->IsAttackFirst() && object->CanAttack())
        return attack();
    if (const std::int32_t touchRange = object->GetTouchRange(); touchRange != 0) {
        if (distance > static_cast<float>(touchRange))
            return tooFar();
        CNetCli_Script::SL_TouchPlot(object->GetId());
        return 0;
    }
    if (object->CanAttack())
        return attack();
    if (object->GetSeatCapacity() > object->GetPassengerCount()) {
        if (distance > kBoardReach)
            return tooFar();
        if (player->HasBlockingBuff()) {
            SendWarningMessage(GameData().GetString("SYS_IMPELMENT_HAS_BUFF"));
            return -3;
        }
        Net_Move::SL_AttachObjRequest(GetPlayerGItemID(), object->GetId(), "", "", kBoardImplementMode);
        return 0;
    }
    const float reach = object->GetInteractDistance();
    switch (object->GetInteractionKind()) {
    case 4:
        if (distance > reach)
            return tooFar();
        if (CNetCli_Script_Child* script = CNetCli_Script_Child::GetInstance())
            script->SpeakToNpc(object->GetId());
        return 0;
    case 5:
        if (distance > reach)
            return tooFar();
        if (CNetCli_Script_Child* script = CNetCli_Script_Child::GetInstance())
            script->UseQuestObject(object->GetId());
        return 0;
    case 6:
    case 7:
    case 8:
        if (distance > reach)
            return tooFar();
        if (CNetCli_Gather_Child* gather = CNetCli_Gather_Child::GetInstance())
            gather->GatherRequest(object->GetId());
        return 0;
    case 13:
        if (distance > reach)
            return tooFar();
        [[fallthrough]];
    case 12:
    case 14:
        if (CHousesFrame* house = CHousesFrame::GetInstance())
            house->VisitHouse();
        return 0;
    case 15:
        if (CHousesFrame* house = CHousesFrame::GetInstance())
            house->LeaveHouse();
        return 0;
    case 16:
        if (CHousesFrame* house = CHousesFrame::GetInstance())
            house->OpenHouse(object->GetId());
        return 0;
    case 17:
        if (CGuildHousesFrame* guildHouse = CGuildHousesFrame::GetInstance())
            guildHouse->OpenBuilding(object->GetId());
        return 0;
    default: return 0;
    }
}

// ---- click-to-move -------------------------------------------------------------------------------------------------

void CGameMain::ClickMoveTo(const CSkVector3& point, CRoleSprite* sprite, bool interact)
{
    FollowUnit(nullptr);
    ClearPathMove();
    HideTargetMarker();
    m_movement.movementFlags &= static_cast<std::uint8_t>(~0x40);
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return;
    CRoleSprite* root = player->GetRootMount();
    if (sprite != nullptr && interact &&
        sprite->IsInInteractRange(Distance(root->GetPosition(), sprite->GetPosition()))) {
        root->SetFacing((sprite->GetPosition() - player->GetPosition()).NormalizedOr(root->GetFacing()), false);
        Interact(sprite);
        return;
    }
    if (IsMovementLocked() || !player->IsModelLoaded())
        return;
    m_clickMove.movingToPoint = true;
    m_clickMove.checkTimer = kCheckInterval;
    m_clickMove.sprite = sprite;
    if (sprite != nullptr) {
        m_clickMove.point = player->GetPosition();
        m_clickMove.lastDistance = 0.0f;
    } else {
        m_clickMove.point = point;
        m_clickMove.lastDistance = Distance(root->GetPosition(), point);
        ShowTargetMarker(point);
    }
    root->MoveTo(point, true);
}

void CGameMain::StopClickMove()
{
    m_clickMove.arriveDistance = 0.0f;
    if (m_clickMove.movingToPoint) {
        m_clickMove.movingToPoint = false;
        m_clickMove.sprite = nullptr;
        // Each is set where it stands, which ends its travel: a move to its own place would leave the rest of the
        // walk running.
        if (CRoleSprite* player = GetPlayerSprite()) {
            player->SetPosition(player->GetPosition());
            if (CRoleSprite* carried = player->GetVehicle())
                carried->SetPosition(carried->GetPosition());
        }
    }
    HideTargetMarker();
}

void CGameMain::UpdateClickMove()
{
    CRoleSprite* player = GetPlayerSprite();
    CRoleSprite* root = player != nullptr ? player->GetRootMount() : nullptr;
    if (root == nullptr)
        return;
    float speed = root->GetSpeedFactor();
    if ((m_movement.movementFlags & 0x80) != 0)
        speed /= 3.0f;
    if (IsMovementLocked()) {
        StopClickMove();
        return;
    }
    if (!m_clickMove.movingToPoint)
        return;
    const float elapsed = GetElapsed();
    if (CRoleSprite* target = m_clickMove.sprite) {
        const float distance = target == root ? 0.0f : Distance(root->GetPosition(), target->GetPosition());
        if (m_clickMove.arriveDistance != 0.0f && distance < kArriveShare * m_clickMove.arriveDistance) {
            StopClickMove();
            SyncPlayerMovement(false, false);
            CastSpellAt(target);
            return;
        }
        if (target->IsInInteractRange(distance)) {
            StopClickMove();
            SyncPlayerMovement(false, false);
            Interact(target);
            return;
        }
        if (m_clickMove.checkTimer > 0.0f)
            m_clickMove.checkTimer -= elapsed;
        else if (Distance(root->GetPosition(), m_clickMove.point) < speed * 0.5f) {
            StopClickMove();
            return;
        } else {
            m_clickMove.checkTimer = kCheckInterval;
            m_clickMove.point = root->GetPosition();
            root->MoveTo(target->GetPosition(), true);
        }
    } else {
        const float distance = Distance(root->GetPosition(), m_clickMove.point);
        if (m_clickMove.arriveDistance != 0.0f && distance < kArriveShare * m_clickMove.arriveDistance) {
            StopClickMove();
            CastSpellAt(nullptr);
            return;
        }
        if (root->GetMoveTimeLeft() < kTravelLeftEnd) {
            StopClickMove();
        } else if (m_clickMove.checkTimer > 0.0f) {
            m_clickMove.checkTimer -= elapsed;
        } else if (m_clickMove.lastDistance - distance < speed * 0.25f) {
            StopClickMove();
        } else {
            m_clickMove.checkTimer = kCheckInterval;
            m_clickMove.lastDistance = distance;
            root->MoveTo(m_clickMove.point, true);
        }
    }
    TurnCameraBehind(root->GetFacing(), true);
}

// ---- path movement -------------------------------------------------------------------------------------------------

bool CGameMain::AutoMoveTo(const CSkVector3& point)
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return false;
    ClearPathMove();
    const PathResult result = FindPath(player->GetPosition(), point);
    if (result != PathResult::Found) {
        m_clickMove.pathPoints.clear();
        SendChatSystemMessage(GameData().GetString(result == PathResult::TooFar ? "SYS_WORLDMAP_AUTOMOVE_FAIL1"
                                                                                : "SYS_WORLDMAP_AUTOMOVE_FAIL2"));
        return false;
    }
    m_clickMove.pathPoints = GetPathPoints();
    SendWarningMessage(GameData().GetString("SYS_PATH_MOVE_START"));
    return true;
}

void CGameMain::ClearPathMove()
{
    if (!m_clickMove.pathPoints.empty())
        SendWarningMessage(GameData().GetString("SYS_CLEAR_PATH_MOVE"));
    m_clickMove.pathPoints.clear();
}

void CGameMain::UpdatePathMove()
{
    CRoleSprite* player = GetPlayerSprite();
    CRoleSprite* root = player != nullptr ? player->GetRootMount() : nullptr;
    std::vector<CSkVector3>& points = m_clickMove.pathPoints;
    if (root == nullptr || points.empty() || IsMovementLocked())
        return;
    const float speed = root->GetSpeedFactor();
    const CSkVector3 offset = points.front() - root->GetPosition();
    const float flat = CSkVector3{offset.x, 0.0f, offset.z}.Magnitude();
    if (speed <= 0.0f || flat / speed < kPathPointReach)
        points.erase(points.begin());
    if (points.empty())
        return;
    const CSkVector3 next = points.front() - root->GetPosition();
    root->SetFacing(CSkVector3{next.x, 0.0f, next.z}.NormalizedOr(root->GetFacing()), false);
    root->SetMoveVector(CSkVector3{0.0f, 0.0f, speed}, kPathTravelTime);
    TurnCameraBehind(root->GetFacing(), true);
}

// ---- walkable objects ----------------------------------------------------------------------------------------------

void CGameMain::AddWalkableObject(std::int32_t objectId)
{
    m_clickMove.walkableObjects.insert(objectId);
}

void CGameMain::RemoveWalkableObject(std::int32_t objectId)
{
    m_clickMove.walkableObjects.erase(objectId);
}

void CGameMain::ClearWalkableObjects()
{
    m_clickMove.walkableObjects.clear();
}

void CGameMain::PickWalkableObjects(std::int32_t screenX, std::int32_t screenY)
{
    const CSkCamera* camera = GetCamera();
    if (camera == nullptr)
        return;
    const std::optional<CSkVector3> hit = PickWalkablePoint(*camera, screenX, screenY);
    if (hit)
        ClickMoveTo(*hit, nullptr, true);
}

std::optional<CSkVector3> CGameMain::PickWalkablePoint(const CSkCamera& camera, std::int32_t screenX,
                                                       std::int32_t screenY)
{
    const CSkVector3 clip = CSkCamera::ScreenToClip(screenX, screenY, static_cast<int>(GetClientWidth()),
                                                    static_cast<int>(GetClientHeight()));
    const CSkVector3 world = camera.ViewToWorld(camera.ClipToViewDirection(clip));
    const CSkVector3 direction = (world - camera.GetPosition()).NormalizedOr(camera.GetForward());
    CSkCollisionQuery_Segment_Nearest query(
        CSkSegment3::Between(camera.GetPosition(), camera.GetPosition() + direction * kPickReach));
    query.excludeMask = kWalkableMask;
    for (const std::int32_t id : m_clickMove.walkableObjects) {
        const CRoleSprite* sprite = FindSpriteByGItemID(id);
        CSkEntity* entity = sprite != nullptr ? sprite->GetEntity() : nullptr;
        if (entity == nullptr)
            continue;
        entity->QueryCollision(query);
        if (entity->GetOption(SkEntityOption::DecalReceiver) != 1)
            entity->SetOption(SkEntityOption::DecalReceiver, 1, false);
    }
    if (CSkContainer_Collision* container = GetSpriteCollisionContainer())
        container->QueryCollision(query);
    if (!query.hit)
        return std::nullopt;
    return query.point;
}
