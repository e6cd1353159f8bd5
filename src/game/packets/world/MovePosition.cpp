#include "game/packets/world/Move.h"

#include "engine/animation/EntityProbes.h"
#include "engine/math/Vector3.h"
#include "game/packets/WorldModuleSupport.h"
#include "game/packets/social/Party.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <cmath>

using namespace world_packets;

namespace {

constexpr float kPi = 3.1415927f;
constexpr double kMovePi = 3.14159265; ///< the move handler's own, longer constant
constexpr float kPlaceAbove = 20.0f;
constexpr float kPlaceProbe = 50.0f;
constexpr float kWaterProbe = 150.0f;
constexpr float kDestinationProbe = 4.0f;
constexpr float kTravelling = 0.01f;
constexpr float kFixTravelling = 0.1f;
constexpr float kStopPlaceDistance = 40.0f;
constexpr float kStopRunDistance = 8.0f;
constexpr float kMovePlaceDistance = 15.0f;
constexpr float kPredictSeconds = 0.3f;
constexpr float kReachSeconds = 0.6f;
constexpr float kSmallVelocity = 2.0f;
constexpr float kFixDistance = 8.0f;
constexpr float kDashGap = 4.0f;
constexpr float kDashMinimum = 20.0f;
constexpr float kFactorMin = 0.1f;
constexpr float kFactorMax = 3.0f;

/// Factors not above the lowest, NaN among them, become the lowest.
float ClampFactor(float factor)
{
    if (!(factor > kFactorMin))
        return kFactorMin;
    return std::min(factor, kFactorMax);
}

float Radians(float degrees)
{
    return degrees * kPi / 180.0f;
}

ISkObject* CollisionContainer()
{
    return reinterpret_cast<ISkObject*>(GetSpriteCollisionContainer());
}

bool IsMover(const CRoleSprite& sprite)
{
    const std::int32_t objectClass = sprite.GetObjectClass();
    return objectClass == kObjectClass_Npc || objectClass == kObjectClass_Gatherable;
}

/// Whether the carrier keeps still where it is: its actions are locked.
bool IsLocked(const CRoleSprite& carrier)
{
    return (carrier.GetStateBitsF() & CRoleSprite::kStateActionsLocked) != 0;
}

/// A world vector told in the carrier's own frame, the one in which a sprite reads its move vector: z along its
/// facing, x to its side. It is the turn about the vertical that takes the facing back onto (0, 0, 1); a shortest
/// arc would not do, as it turns about a level axis when the facing is -z.
CSkVector3 InOwnFrame(const CRoleSprite& carrier, const CSkVector3& world)
{
    const CSkVector3& forward = carrier.GetFacing();
    const CSkVector3 side(forward.z, 0.0f, -forward.x);
    return {world.Dot(side), world.y, world.Dot(forward)};
}

/// A run toward the point at the carrier's speed, expressed in its own frame, for the time it takes. The carrier has
/// just been faced by the packet's direction.
void RunTo(CRoleSprite& carrier, const CSkVector3& point, bool correction)
{
    const float speed = carrier.GetSpeedFactor();
    CSkVector3 toward = point - carrier.GetPosition();
    const float distance = toward.Magnitude();
    toward = toward.Normalized() * speed;
    const CSkVector3 local = InOwnFrame(carrier, toward);
    // A speed of 0 makes the time infinite, which the sprite takes for not travelling.
    carrier.SetMoveVector(local, distance / speed, true, correction);
}

} // namespace

CRoleSprite* NetCli_MoveChild::PlaceAt(std::int32_t GItemID, const PositionBlock& position)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr) {
        DebugLine(0, "[SetPos] Can't Find then GItemID(%d)", GItemID);
        return nullptr;
    }
    CRoleSprite* carrier = sprite->GetRootMount();
    CSkVector3 point(position.x, position.y, position.z);
    if (sprite->HasGravity() && GetSpriteCollisionContainer() != nullptr) {
        if (sprite->GetObjectClass() == kObjectClass_Player) {
            float height = point.y;
            if (ProbeGroundHeight(CSkVector3(point.x, point.y + kPlaceAbove, point.z), height, kPlaceProbe))
                point.y = height;
        } else {
            point.y = SkEntity_FindGroundHeight(point, CollisionContainer(), kPlaceProbe, 0.0f);
        }
    }
    carrier->SetPosition(point);
    carrier->SetFacing(FacingOf(Radians(position.direction)), true, false);
    return sprite;
}

void NetCli_MoveChild::SetPos(std::int32_t GItemID, const PositionBlock& position)
{
    CRoleSprite* sprite = PlaceAt(GItemID, position);
    if (sprite != nullptr) {
        sprite->ClearStepHistory();
        SpriteSystem_MoveStandingSprites(sprite->GetRootMount());
    }
    CGameMain* game = Game();
    if (game == nullptr || GItemID != game->GetPlayerGItemID())
        return;
    const CRoleSprite* player = game->GetPlayerSprite();
    const CSkVector3 where = player != nullptr ? const_cast<CRoleSprite*>(player)->GetRootMount()->GetPosition()
                                               : CSkVector3(position.x, position.y, position.z);
    game->SetPlayerPosition(where);
    SL_MoveReport(GItemID, position.x, position.y, position.z, position.direction, 0, 0.0f, 0.0f, 0.0f, 0);
}

void NetCli_MoveChild::ObjectMove(std::int32_t GItemID, const PositionBlock& position, float vx, float vy, float vz,
                                  std::int32_t moveType)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr) {
        DebugLine(0, "[ObjectMove] Can't Find then GItemID(%d)", GItemID);
        return;
    }
    CRoleSprite* carrier = sprite->GetRootMount();
    const float speed = carrier->GetSpeedFactor();
    float direction = position.direction;
    if (std::fabs(direction - 270.5f) < 0.51f)
        direction = 271.0f;
    const double angle = direction * kMovePi / 180.0;
    const CSkVector3 facing(static_cast<float>(std::cos(angle)), 0.0f, static_cast<float>(-std::sin(angle)));
    CSkVector3 destination(position.x, position.y, position.z);
    const bool own = IsPlayer(GItemID);

    switch (static_cast<MoveType>(moveType)) {
    case MoveType::Turn: carrier->SetFacing(facing, false, false); return;
    case MoveType::SetPosition:
        sprite->ClearStepHistory();
        carrier->SetFacing(facing, true, true);
        if (own) {
            SL_MoveReport(GItemID, position.x, position.y, position.z, position.direction, 0, 0.0f, 0.0f, 0.0f, 0);
            return;
        }
        if (sprite->GetObjectClass() == kObjectClass_Player)
            carrier->SetPosition(destination);
        else if (IsMover(*sprite))
            PlaceAt(GItemID, PositionBlock{vx, vy, vz, position.direction});
        return;
    case MoveType::Move:
    case MoveType::MoveOnCarrier: break;
    default: return;
    }

    if (carrier->GetMoveMode() == 1 || sprite->GetMountId() != 0)
        return;
    if (IsMover(*sprite)) {
        if (IsLocked(*carrier))
            return;
        if (carrier->IsInstantTurn())
            carrier->SetFacing(facing, true, false);
        else
            carrier->SetTargetFacing(facing.x, facing.y, facing.z);
        CSkVector3 server(vx, vy, vz);
        if (carrier->IsInWater() && GetSpriteCollisionContainer() != nullptr)
            server.y = SkEntity_FindGroundHeight(server, CollisionContainer(), kWaterProbe, 0.0f);
        if ((carrier->GetPosition() - server).Magnitude() > speed) {
            carrier->SetPosition(server);
            SpriteSystem_MoveStandingSprites(carrier);
        }
        if (sprite->HasGravity() && GetSpriteCollisionContainer() != nullptr)
            destination.y = SkEntity_FindGroundHeight(destination, CollisionContainer(), kDestinationProbe, 0.0f);
        carrier->MoveTo(destination, true);
        return;
    }
    if (sprite->GetObjectClass() != kObjectClass_Player || own)
        return;
    carrier->SetFacing(facing, true, false);
    const bool relative = static_cast<MoveType>(moveType) == MoveType::MoveOnCarrier;

    if (vx == 0.0f && vz == 0.0f) {
        carrier->SetMoveVector(CSkVector3(), 0.0f, false);
        if (relative) {
            carrier->SetPosition(destination);
            return;
        }
        if (carrier->GetCorrectionFlag())
            return;
        const float distance = (destination - carrier->GetPosition()).Magnitude();
        if (distance > kStopPlaceDistance)
            carrier->SetPosition(destination);
        else if (distance > kStopRunDistance && !IsLocked(*carrier))
            RunTo(*carrier, destination, false);
        return;
    }

    CSkVector3 from = carrier->GetPosition();
    if ((destination - from).Magnitude() > kMovePlaceDistance) {
        carrier->SetPosition(destination);
        from.x = destination.x;
        from.z = destination.z;
    }
    const CSkVector3 target(destination.x + vx * kPredictSeconds, 0.0f, destination.z + vz * kPredictSeconds);
    const CSkVector3 velocity((target.x - from.x) / kReachSeconds, 0.0f, (target.z - from.z) / kReachSeconds);
    (void)vy;
    // The carrier turns to the velocity first, so that the vector is told in the frame it will then face: straight
    // ahead when it turned, and across its facing when it is locked or may not turn.
    if (!IsLocked(*carrier))
        carrier->SetFacing(velocity, false, false);
    CSkVector3 local = InOwnFrame(*carrier, velocity);
    if (std::fabs(local.x) < kSmallVelocity)
        local.x = 0.0f;
    if (std::fabs(local.z) < kSmallVelocity)
        local.z = 0.0f;
    carrier->SetMoveVector(local, 1.0f, true);
}

void NetCli_MoveChild::MoveSpeed(std::int32_t GItemID, float speed)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr) {
        DebugLine(0, "[MoveSpeed] Can't Find then GItemID(%d)", GItemID);
        return;
    }
    if (sprite->GetMountId() != 0)
        return;
    sprite->SetSpeedFactor(speed);
    CRoleSprite* carrier = sprite->GetRootMount();
    if (carrier != sprite->GetVehicle())
        carrier->SetSpeedFactor(speed);
}

void NetCli_MoveChild::R_SetJumpFactors(std::int32_t GItemID, float gravityFactor, float jumpFactor)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr)
        return;
    sprite->SetJumpStrength(ClampFactor(jumpFactor));
    sprite->SetGravityDivisor(ClampFactor(gravityFactor));
}

void NetCli_MoveChild::R_JumpTo(std::int32_t GItemID, const PositionBlock& position, float vx, float vy, float vz)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr)
        return;
    CRoleSprite* carrier = sprite->GetRootMount();
    const CSkVector3 point(position.x, position.y, position.z);
    carrier->SetPosition(point);
    carrier->SetFacing(FacingOf(Radians(position.direction)), true, false);
    sprite->JumpWithVelocity(CSkVector3(vx, vy, vz));
}

void NetCli_MoveChild::R_SpecialMove(const PG_Move_LtoC_SpecialMove& packet)
{
    CRoleSprite* sprite = FindSprite(packet.GItemID);
    if (sprite != nullptr) {
        CRoleSprite* carrier = sprite->GetRootMount();
        CSkVector3 point(packet.position.x, packet.position.y, packet.position.z);
        switch (static_cast<SpecialMoveKind>(packet.kind)) {
        case SpecialMoveKind::DashToObject:
            if (const CRoleSprite* other = FindSprite(packet.otherGItemID)) {
                const float stop =
                    std::max(sprite->GetModelRadius() + other->GetModelRadius() + kDashGap, kDashMinimum);
                CSkVector3 away = carrier->GetPosition() - other->GetPosition();
                away.y = 0.0f;
                if (away.Magnitude() > stop)
                    point = other->GetPosition() + away.Normalized() * stop;
                else
                    point = carrier->GetPosition();
            }
            if ((point - carrier->GetPosition()).Magnitude() > 0.0f)
                carrier->ChargeTo(point);
            break;
        case SpecialMoveKind::KnockBack: carrier->SlideTo(point); break;
        case SpecialMoveKind::DieInPlace: carrier->SetDead(true); break;
        default: break;
        }
    }
    if (IsPlayer(packet.GItemID))
        SL_MoveReport(packet.GItemID, packet.position.x, packet.position.y, packet.position.z,
                      packet.position.direction, 0, 0.0f, 0.0f, 0.0f, 0);
}

void NetCli_MoveChild::R_SetDir(std::int32_t GItemID, float direction)
{
    DebugLine(2, "R_SetDir 設定面向 GItemID=%d  Dir=%f", GItemID, direction);
    if (CRoleSprite* sprite = FindSprite(GItemID))
        sprite->SetFacing(FacingOf(Radians(direction)), true, false);
}

void NetCli_MoveChild::R_SetRaidMemberPos(std::int32_t DBID, std::int32_t id, float x, float y, float z)
{
    RaidMemberEntry* member = NetCli_PartyChild::GetRaidMemberByDBID(DBID);
    if (member == nullptr)
        return;
    member->GItemID = id;
    member->sprite->SetId(id);
    member->sprite->SetPosition(CSkVector3(x, y, z));
}

void NetCli_MoveChild::R_SetClientPosMark(float x, float y, float z)
{
    if (CGameMain* game = Game())
        game->ArriveAtPosition(CSkVector3(x, y, z));
}

void NetCli_MoveChild::R_PingRequest(std::int32_t a, std::int32_t b)
{
    // The game's clock base is the program's start, from which the millisecond clock counts.
    SL_PingAnswer(a, b, platform::TickMs());
}

void NetCli_MoveChild::R_FixPositions(const std::vector<FixPositionRecord>& positions)
{
    for (const FixPositionRecord& record : positions) {
        CRoleSprite* sprite = FindSprite(record.GItemID);
        if (sprite == nullptr || IsPlayer(record.GItemID))
            continue;
        if (sprite->GetMoveTimeLeft() >= kFixTravelling && !sprite->GetCorrectionFlag())
            continue;
        CRoleSprite* carrier = sprite->GetRootMount();
        const CSkVector3 point(static_cast<float>(record.x), static_cast<float>(record.y),
                               static_cast<float>(record.z));
        if ((carrier->GetPosition() - point).Magnitude() <= kFixDistance || IsLocked(*carrier))
            continue;
        const CSkVector3 facing = FacingOf(Radians(static_cast<float>(record.direction)));
        carrier->SetFacing(facing, true, false);
        RunTo(*carrier, point, true);
    }
}
