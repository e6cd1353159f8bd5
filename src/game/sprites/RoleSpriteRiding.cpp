#include "game/sprites/RoleSprite.h"

#include "engine/actors/Actor.h"
#include "engine/animation/EntitySearch.h"
#include "engine/collision/CollisionContainer.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/math/Ray.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/SpriteSystem.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <cmath>
#include <numbers>

namespace {

/// The NPC record flag of a carrier whose riders are not shown.
constexpr std::int32_t kNpcHidesRiders = 0x80;

/// The stance of a rider, by the mount kind of the ridden object's image.
std::int32_t RideStanceOf(std::int32_t objectId)
{
    const GameObjDbStructEx* record = GameData().GetObj(objectId);
    const GameObjDbStructEx* image = record ? GameData().GetObj(record->ImageID) : nullptr;
    switch (IsImage(image) ? image->Image.ObjectType : 0) {
    case 1: return 120;
    case 2: return 159;
    case 3: return 158;
    case 4: return 160;
    default: return 117;
    }
}

} // namespace

// ---- Helpers -------------------------------------------------------------------------------------------------------

void CRoleSprite::StopOwnMovement(std::int32_t stance)
{
    SetGravity(false);
    SetSmoothTurning(false);
    SetStance(stance);
    if (m_actor) {
        m_actor->SetUserFlag(false);
        m_actor->Update(0.0f);
    }
}

void CRoleSprite::BecomeFree(float snapRange)
{
    SetGravity(true);
    SetSmoothTurning(true);
    SetStance(11);
    PlayAction(0, kChannelMain);
    SetUpVector(CSkVector3::UnitY(), false);
    SnapToGround(snapRange);
    if (m_actor) {
        m_actor->SetUserFlag(true);
        m_actor->Update(0.0f);
    }
}

void CRoleSprite::MoveEffectsAtFoot(IBaseSprite& from, CSkEntity* to)
{
    if (!to)
        return;
    for (const auto& [effect, point] : from.GetRegisteredEffects()) {
        if (point != kPoint_Down || !effect->GetEntity())
            continue;
        effect->GetEntity()->DetachFromParent();
        SkEntity_AttachToLinkFrame(*to, *effect->GetEntity(), "p_down");
    }
}

// ---- Riding another sprite -----------------------------------------------------------------------------------------

bool CRoleSprite::RideOn(CRoleSprite* sprite, std::string_view point)
{
    if (!sprite || sprite == this)
        return false;
    if (GetParent() == sprite)
        return true;
    GetOffMount();
    CRoleSprite* root = sprite->GetRootMount();
    m_ridePoint = std::string(point.substr(0, 63));
    root->AttachChild(this, m_ridePoint.c_str(), true, true);
    if (CSkFusion_Actor* carrier = root->GetActor())
        carrier->AttachChildActor(GetActiveActor());
    MoveEffectsAtFoot(*this, root->GetEntity());
    StopOwnMovement(RideStanceOf(root->GetObject()));
    if (m_counters[kRooted] < 127)
        ++m_counters[kRooted];
    m_mountId = sprite->GetId();
    return true;
}

void CRoleSprite::GetOffMount()
{
    if (m_mountId == 0)
        return;
    IBaseSprite* parent = GetParent();
    const CSkVector3 landing = parent ? parent->GetPosition() : GetPosition();
    DetachAll();

    // A point behind and beside the mount, unless the way there is blocked.
    const CSkVector3 facing = GetFacing();
    const CSkVector3 behind = landing + CSkVector3{0.0f, 10.0f, 0.0f} - facing * 1.5f;
    const float angle = std::numbers::pi_v<float> / 4.0f;
    const CSkVector3 turned{std::cos(angle) * facing.x - std::sin(angle) * facing.z, 0.0f,
                            std::cos(angle) * facing.z + std::sin(angle) * facing.x};
    const CSkVector3 aside = behind + turned * 10.0f;
    const bool blocked = ProbeSegment(GetPosition(), aside).has_value();
    IBaseSprite::SetPosition(blocked ? landing : aside);
    SnapToGround(10.0f);
    MoveEffectsAtFoot(*this, GetEntity());
    BecomeFree(20.0f);
    if (m_counters[kRooted] > 0)
        --m_counters[kRooted];
    m_mountId = 0;
}

CRoleSprite* CRoleSprite::GetRootMount()
{
    // A chain of parents that closes on itself stops where it would repeat.
    CRoleSprite* root = this;
    for (std::size_t steps = 0; steps < 64 && root->IsAttached(); ++steps) {
        IBaseSprite* parent = root->GetParent();
        if (!parent || parent->GetSpriteType() != kSpriteType_Role || parent == this)
            break;
        root = static_cast<CRoleSprite*>(parent);
    }
    return root;
}

// ---- The own mount -------------------------------------------------------------------------------------------------

void CRoleSprite::Mount(std::int32_t mountObjectId)
{
    Dismount();
    m_stateC |= kStateMounted;
    m_mountObjectId = mountObjectId;
    if (!GetEntity())
        return;
    auto* mount = new CRoleSprite(true);
    if (!mount->SetObject(mountObjectId, false)) {
        mount->SetDeleteTime(0.0f);
        return;
    }
    m_ownMount = mount;
    mount->SetAuxFlagB(true);
    mount->m_stateC &= ~kStateMountMark;
    mount->SetObjectClass(1);
    mount->SetGravity(true);
    mount->SetPosition(GetPosition());
    mount->SetVisible(true);
    mount->SetAlignToTerrain(true);
    mount->SetFacing(GetFacing(), true, true);
    mount->SetSpeedFactor(IBaseSprite::GetSpeedFactor());
    mount->AttachChild(this, "p_mount01", true, true);
    if (CSkFusion_Actor* actor = mount->GetActor()) {
        actor->AttachChildActor(GetActiveActor());
        actor->EnableSmoothTurning(false);
    }
    mount->SetDyeColors(m_dyeColors);
    MoveEffectsAtFoot(*this, mount->GetEntity());
    StopOwnMovement(RideStanceOf(mountObjectId));
}

void CRoleSprite::Dismount()
{
    m_mountObjectId = 0;
    if (CRoleSprite* mount = m_ownMount) {
        m_ownMount = nullptr;
        mount->DetachChild(this);
        if (CSkFusion_Actor* actor = mount->GetActor())
            actor->DetachChildActor(GetActiveActor());
        IBaseSprite::SetPosition(mount->GetPosition());
        m_dyeColors = {};
        MoveEffectsAtFoot(*this, GetEntity());
        BecomeFree(4.0f);
        mount->SetDeleteTime(0.0f);
    }
    m_stateC &= ~kStateMounted;
}

void CRoleSprite::SetRideStance()
{
    StopOwnMovement(RideStanceOf(m_mountObjectId));
}

// ---- Carriers ------------------------------------------------------------------------------------------------------

void CRoleSprite::BoardCarrier(CRoleSprite* carrier, std::int32_t attachPoint, std::int32_t stance,
                               std::int32_t seatKind)
{
    if (!carrier || carrier == this)
        return;
    const bool same = carrier == m_carrier;
    LeaveCarrier();
    if (same)
        return;
    bool enabled = true;
    bool driver = false;
    bool steers = false;
    std::string point = AttachPointNameFromId(attachPoint >= 1 && attachPoint <= 17 ? attachPoint : 0);
    const GameObjDbStructEx* record = carrier->ObjectRecord();
    if (IsNPC(record)) {
        enabled = !(record->NPC.OtherFlag & kNpcHidesRiders);
        driver = record->NPC.CarryType == 1 && seatKind == 1;
        steers = seatKind == 1 && record->NPC.CarryType == 2;
        if (!record->NPC.CheckCarryLuaPoint.IsEmpty())
            point = std::string(record->NPC.CheckCarryLuaPoint.View());
    }
    carrier->AttachChild(this, point.c_str(), true, false);
    if (CSkFusion_Actor* actor = carrier->GetActor()) {
        actor->AttachChildActor(m_actor.Get());
        SetActorGroundFollowing(*actor, false);
    }
    SetEnabled(enabled);
    SetVehicle(carrier);
    SetIsDriver(driver);
    StopOwnMovement(stance);
    m_seatKind = seatKind;
    m_steersCarrier = steers ? 1 : 0;
    carrier->SetPassengerCount(carrier->GetPassengerCount() + 1);
}

void CRoleSprite::LeaveCarrier()
{
    CRoleSprite* carrier = m_carrier;
    if (!carrier)
        return;
    carrier->DetachChild(this);
    if (CSkFusion_Actor* actor = carrier->GetActor())
        actor->DetachChildActor(m_actor.Get());
    carrier->SetPassengerCount(carrier->GetPassengerCount() - 1);
    SetEnabled(true);
    BecomeFree(4.0f);
    SetVehicle(nullptr);
    m_seatKind = 0;
    m_steersCarrier = 0;
}

void CRoleSprite::SetVehicle(CRoleSprite* carrier)
{
    if (carrier == m_carrier)
        return;
    m_carrier = carrier;
    RaiseSpriteEvent(this, kEventPetChanged, reinterpret_cast<std::intptr_t>(carrier));
}

void CRoleSprite::SetVehicleVector(std::int32_t value, float x, float y, float z)
{
    m_vehicleValue = value;
    m_vehicleVector = {x, y, z};
}

bool CRoleSprite::CanMove() const
{
    // Each carrier that a sprite steers must be free to move too; a loop of carriers stops at its start.
    const CRoleSprite* sprite = this;
    for (std::size_t steps = 0; steps < 64; ++steps) {
        if (sprite->IsCounterOn(kRooted) || sprite->IsCounterOn(kStunned))
            return false;
        if (!sprite->m_carrier || !sprite->m_steersCarrier || sprite->m_carrier == this)
            return true;
        sprite = sprite->m_carrier;
    }
    return true;
}

// ---- Being let go --------------------------------------------------------------------------------------------------

void CRoleSprite::OnDetachedFromParent()
{
    RaiseSpriteEvent(this, kEventLeftParent);
    MoveEffectsAtFoot(*this, GetEntity());
    BecomeFree(36.0f);
    if (m_counters[kRooted] > 0)
        --m_counters[kRooted];
    m_mountId = 0;
    IBaseSprite::OnDetachedFromParent();
}

void CRoleSprite::DetachAll()
{
    if (m_actor) {
        for (IBaseSprite* child : GetChildren()) {
            if (child->GetSpriteType() != kSpriteType_Role)
                continue;
            auto* rider = static_cast<CRoleSprite*>(child);
            m_actor->DetachChildActor(rider->m_actor.Get());
            m_actor->DetachChildActor(rider->m_overrideActor.Get());
        }
    }
    if (IBaseSprite* parent = GetParent(); parent && parent->GetSpriteType() == kSpriteType_Role) {
        if (CSkFusion_Actor* actor = static_cast<CRoleSprite*>(parent)->m_actor.Get()) {
            actor->DetachChildActor(m_overrideActor.Get());
            actor->DetachChildActor(m_actor.Get());
        }
    }
    IBaseSprite::DetachAll();
}

bool CRoleSprite::RegisterEffect(IBaseSprite* effect, std::int32_t attachPoint)
{
    if (attachPoint == kPoint_Down && m_ownMount)
        return m_ownMount->RegisterEffect(effect, attachPoint);
    return IBaseSprite::RegisterEffect(effect, attachPoint);
}
