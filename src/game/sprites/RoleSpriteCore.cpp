#include "game/sprites/RoleSprite.h"

#include "engine/actors/Actor.h"
#include "engine/actors/Mime.h"
#include "engine/actors/Sojourner.h"
#include "engine/animation/EntityAppearance.h"
#include "engine/animation/EntitySearch.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/collision/CollisionContainer.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/controllers/GlobalAlphaController.h"
#include "engine/core/ParameterBlock.h"
#include "engine/effects/CollectorFX.h"
#include "engine/effects/PolyLine.h"
#include "engine/effects/WidgetLabel.h"
#include "engine/math/Ray.h"
#include "engine/math/Sphere.h"
#include "engine/renderer/RenderContext.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "game/shell/SkalDev.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <algorithm>
#include <cstring>

namespace {

/// Whether the point lies inside the box, in all three axes.
bool Inside(const CSkAABB& box, const CSkVector3& point)
{
    return point.x >= box.min.x && point.x <= box.max.x && point.y >= box.min.y && point.y <= box.max.y &&
           point.z >= box.min.z && point.z <= box.max.z;
}

/// The NPC record flag that removes an object at once when it leaves view.
constexpr std::int32_t kNpcVanishAtOnce = 0x40;

float EntityParameter(CSkEntity& entity, SkParameterType type, float fallback)
{
    const std::optional<SkParameterValue> value = entity.GetParameterBlock().GetParameter(type);
    return value ? value->AsFloat() : fallback;
}

} // namespace

void SetActorGroundFollowing(CSkFusion_Actor& actor, bool on)
{
    actor.SetMovementMode(on ? 1 : 0);
}

CRoleSprite::CRoleSprite(bool registered) : IBaseSprite(registered)
{
    SetSpriteType(kSpriteType_Role);
    SetAlpha(1.0f);
}

CRoleSprite::~CRoleSprite()
{
    if (m_attachParent)
        SetAttachParent(nullptr, 0, false);
    ClearClientData();
    m_stateE |= kStatePrimaryPet;
    if (m_master) {
        m_master->RemoveFollower(this);
        m_master = nullptr;
        RaiseSpriteEvent(this, kEventPetChanged, 0);
    }
    m_baseName.clear();
    m_titleText.clear();
    m_guildText.clear();
    m_target = nullptr;
    m_raidTarget = -1;
    HidePickupEffect();
    m_delayedActions.clear();
    ReleaseCarriedFlag();
    ReleaseCarriedEntity();
    ReleaseDebugLines();
    LeaveCarrier();
    Dismount();
    ReleaseOverrideModel();
    // Leaving the registry now lets every other sprite forget this one while it is still whole; the base's own
    // unregistration then finds nothing left to do.
    if (IsRegistered())
        SpriteSystem_Unregister(this);
    ReleaseModel();
    RemoveAllBuffs();
    ClearAttachedEffects();
}

// ---- Loading -------------------------------------------------------------------------------------------------------

void CRoleSprite::CreateMime()
{
    if (!m_mime)
        m_mime = SkNew<CSkFusion_Mime>();
}

void CRoleSprite::ReleaseMime()
{
    m_mime = nullptr;
}

void CRoleSprite::CreateActor()
{
    if (m_actor)
        return;
    m_actor = SkNew<CSkFusion_Actor>();
    m_actor->SetCollisionContainer(GetSpriteCollisionContainer());
    ApplyPassThrough(*m_actor, IsPassThrough());
    SetActorGroundFollowing(*m_actor, GetObjectClass() != 1);
    m_actor->SetGravity(HasGravity() ? -150.0f / m_gravityDivisor : 0.0f);
}

void CRoleSprite::ReleaseActor()
{
    if (m_actor && m_actor->GetCarrier())
        m_actor->GetCarrier()->DetachChildActor(m_actor.Get());
    if (m_actor)
        m_actor->DetachAll();
    m_actor = nullptr;
}

CSkFusion_Actor* CRoleSprite::GetActiveActor() const
{
    return m_overrideActor ? m_overrideActor.Get() : m_actor.Get();
}

bool CRoleSprite::IsActorBusy() const
{
    // The engine's actor reports its own business as an awaited gesture still to be reached.
    return m_actor && m_actor->GetGesture() != 0 && !m_actor->IsAwaitedGestureReached();
}

int CRoleSprite::OnModelLoaded()
{
    const int result = IBaseSprite::OnModelLoaded();
    CSkEntity* entity = GetEntity();
    if (!entity)
        return result;
    CreateMime();
    m_mime->SetTarget(entity);
    const CSkHierarchy_GR2* skeleton = SkEntity_FindHierarchyGR2(*entity);
    if (skeleton && skeleton->FindBoneIndex("Bip01 Spine2") < 0) {
        if (CSkFusion_Mime_Template* simple = SpriteSystem_GetSecondMimeTemplate())
            m_mime->SetMimeTemplate(simple);
    } else if (CSkFusion_Mime_Template* standard = SpriteSystem_GetDefaultMimeTemplate()) {
        m_mime->SetMimeTemplate(standard);
    }
    // The mime reports each action as it starts, and the action's number stands for the event of its motion.
    m_motionEvents = m_mime->GetActionEvent().Subscribe([this](const SkMimeActionEventArgs& args) {
        OnMotionEvent(args.action, false);
        return true;
    });
    CreateActor();
    m_actor->SetMime(m_mime.Get());
    if (m_dyePending)
        ApplyDyeColors();
    RebuildBuffEffects();
    ReapplyBoneScales();
    m_paperdollDirty = 1;
    BuildPaperdoll(true);
    const auto pending = std::exchange(m_pendingActions, {});
    for (const auto& [channel, action] : pending)
        PlayAction(action, channel);
    CRoleSprite* root = GetRootMount();
    if (root != this)
        root->AttachChild(this, GetParentPointName(), true, (GetFlagsA() & kFlagA_SharesParentShadow) != 0);
    return result;
}

// ---- Other sprites going -------------------------------------------------------------------------------------------

void CRoleSprite::OnSpriteRemoved(IBaseSprite* sprite)
{
    IBaseSprite::OnSpriteRemoved(sprite);
    std::erase_if(m_followers, [sprite](const CRoleSprite* follower) { return follower == sprite; });
    if (m_primaryFollower == sprite) {
        m_primaryFollower = nullptr;
        RaiseSpriteEvent(this, kEventPetChanged, 0);
    }
    if (m_master == sprite)
        m_master = nullptr;
    if (m_ownMount == sprite)
        m_ownMount = nullptr;
    if (m_target == sprite)
        SetTarget(nullptr);
    if (m_pickupEffect == sprite)
        m_pickupEffect = nullptr;
    if (m_followTarget == sprite)
        m_followTarget = nullptr;
    if (m_carrier == sprite)
        LeaveCarrier();
    if (m_attachParent == sprite)
        SetAttachParent(nullptr, 0, false);
    std::erase(m_attachedEffects, sprite);
    for (RoleBuff& buff : m_buffs) {
        if (buff.effect == sprite)
            buff.effect = nullptr;
    }
}

// ---- The frame -----------------------------------------------------------------------------------------------------

void CRoleSprite::Update(float seconds)
{
    if (CSkOptimalTerrain* terrain = SpriteSystem_GetTerrain();
        terrain && !Inside(terrain->GetTerrainBounds(), GetPosition()))
        return;
    if ((m_stateD & kStateSnapHeight) && (m_stateD & kStateGravity) && !IsDrivable() &&
        std::abs(GetPosition().y - m_destination.y) > 100.0f) {
        IBaseSprite::SetPosition({GetPosition().x, m_destination.y, GetPosition().z});
    }

    const float realSeconds = seconds;
    if (IsCounterOn(kTimeFrozen))
        seconds = 0.0f;

    FinishPaperdollBuild(true);
    UpdateBuffs(seconds);
    RemoveFinishedEffects();
    UpdateQueuedActions(seconds);
    UpdatePropertyAnimations(realSeconds);
    UpdateFollow(seconds);

    if (IsKnockedUp()) {
        m_knockUpTimer += seconds;
        if (m_knockUpTimer > 0.5f) {
            float ground = 0.0f;
            if (ProbeGroundHeight(GetPosition(), ground, 50.0f) && GetPosition().y - ground < 10.0f) {
                m_stateF &= ~kStateKnockedUp;
                if (GetObjectClass() != 1) {
                    for (CSkFusion_Actor* actor : {m_actor.Get(), m_overrideActor.Get()}) {
                        if (actor)
                            SetActorGroundFollowing(*actor, true);
                    }
                }
                return;
            }
        }
    }

    if (m_labelDirty) {
        m_labelDirty = 0;
        const std::uint32_t colour = m_nameColor;
        RebuildNameLabel();
        for (CRoleSprite* follower : m_followers)
            follower->MarkLabelDirty();
        if (colour != m_nameColor)
            RaiseSpriteEvent(this, kEventNameColor);
    }

    if (m_currentSpell != 0)
        m_castElapsed = std::min(m_castElapsed + seconds, m_castTime);

    if (GetFlagsB() & kFlagB_RoleReserved)
        ApplyDyeColors();

    const std::int32_t objectClass = GetObjectClass();
    if ((objectClass == 2 || objectClass == 4) && m_moveTimeLeft < 0.001f && !(m_stateE & kStateNoFaceTarget) &&
        m_target && m_target != this && !m_followTarget && !IsDrivable() && !IsCounterOn(kStance138) &&
        !IsCounterOn(kStance141) && !IsCounterOn(kStance183) && !IsCounterOn(kBlocking) && !IsCounterOn(kStunned)) {
        TurnToward(m_target->GetPosition() - GetPosition(), false, false);
    }

    MovementStep(seconds);

    if (m_mime)
        m_mime->ApplyBoneRotations(seconds);
    if (m_overrideMime)
        m_overrideMime->ApplyBoneRotations(seconds);
    UpdateCarriedMotion();
    if (m_ownMount)
        m_ownMount->m_nameColor = m_nameColor;
    if (m_footModel) {
        CSkParameterBlock& block = m_footModel->GetParameterBlock();
        const std::optional<SkParameterValue> old = block.GetParameter(skPARAMTYPE_DIFFUSE_COLOR);
        if (!old || old->AsUInt() != m_nameColor)
            block.SetParameter(skPARAMTYPE_DIFFUSE_COLOR, SkParameterValue(m_nameColor));
    }
    if (m_activeItemEffect && m_activeItemEffect->IsFinished())
        ReleaseActiveItemEffect();
    if (m_questMarker) {
        const bool shown = (m_display & kDisplayNameTitleEnabled) && (m_display & kDisplayNameTitleVisible);
        m_questMarker->ResetLocalTransform();
        m_questMarker->SetTranslation({0.0f, shown ? 6.0f : 2.0f, 0.0f});
    }

    if (m_fade) {
        m_fade->Update(seconds);
        if (m_fade->HasExpired())
            m_fade = nullptr;
    } else {
        ApplyAlpha();
    }
    for (const SkRef<CSkEntity_PolyLine>& line : m_debugLines) {
        if (line)
            line->Update(seconds);
    }

    // A frozen sprite's own state stands still, but its model and shadow keep the frame's real time.
    IBaseSprite::Update(realSeconds);
    if (!m_followParentRotation)
        SyncOrientation();
}

void CRoleSprite::ApplyAlpha()
{
    CSkEntity* entity = GetEntity();
    if (!entity)
        return;
    const float alpha = (m_stateC & kStateHalfAlpha) ? GetAlpha() * 0.5f : GetAlpha();
    entity->GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA, SkParameterValue(alpha));
}

void CRoleSprite::Render()
{
    if (!SpriteSystem_GetShowHidden() && (m_stateF & kStateHidden))
        return;
    for (const SkRef<CSkEntity_PolyLine>& line : m_debugLines) {
        if (line)
            if (CSkRendererNode_RenderContext* context = CSkRendererNode_RenderContext::GetDefault())
                context->SubmitEntity(*line);
    }
    IBaseSprite::Render();
}

bool CRoleSprite::IsRenderable() const
{
    if (!IBaseSprite::IsRenderable())
        return false;
    // The pending byte follows the paperdolls' builds, so the tree need not be walked every frame.
    if (!GetEntity() || m_paperdollPending)
        return false;
    if (IsCounterOn(kStealth) || (m_stateC & kStateInvisible))
        return false;
    return !(m_stateE & kStateShownWhenPeaceful) || (!CanAttack() && !IsEnemy());
}

void CRoleSprite::SetObjectClass(std::int32_t objectClass)
{
    IBaseSprite::SetObjectClass(objectClass);
    if (m_actor)
        SetActorGroundFollowing(*m_actor, objectClass != 1);
}

void CRoleSprite::SetActorOption(std::int32_t value)
{
    if (m_actor)
        m_actor->SetOrientationMode(value);
}

void CRoleSprite::SetPassThrough(bool on)
{
    if (m_actor)
        ApplyPassThrough(*m_actor, on);
    IBaseSprite::SetPassThrough(on);
}

void CRoleSprite::ApplyPassThrough(CSkFusion_Actor& actor, bool on)
{
    // The solver's own default lets water surfaces carry the body; a character swims unless it passes through.
    if (CSkFusion_Sojourner* sojourner = actor.GetSojourner())
        sojourner->SetExclusionMask(on ? SkCollisionFlags::kPassable
                                       : SkCollisionFlags::kPassable | SkCollisionFlags::kWater);
}

// ---- References and fading -----------------------------------------------------------------------------------------

void CRoleSprite::DropReference(bool immediate)
{
    if (m_referenceCount > 0)
        --m_referenceCount;
    if (m_referenceCount > 0)
        return;
    const GameObjDbStructEx* record = ObjectRecord();
    if (immediate || (IsNPC(record) && (record->NPC.OtherFlag & kNpcVanishAtOnce))) {
        SetDeleteTime(0.0f);
        return;
    }
    StartFade(true, 2.0f);
    if (!HasDeleteTime())
        SetDeleteTime(2.0f);
}

void CRoleSprite::CancelPendingDeletion()
{
    if (m_referenceCount <= 0 || !HasDeleteTime())
        return;
    ClearDeleteTime();
    StartFade(false, 2.0f);
}

void CRoleSprite::StartFade(bool fadeOut, float seconds)
{
    CSkEntity* entity = GetEntity();
    if (!entity)
        return;
    const std::uint8_t direction = fadeOut ? 1 : 0;
    if (direction == m_fadeOut && m_fade)
        return;
    m_fadeOut = direction;
    if (!m_fade)
        m_fade = SkNew<CSkController_GlobalAlpha>();
    m_fade->SetTarget(entity);
    m_fade->SetStartAlpha(EntityParameter(*entity, skPARAMTYPE_ALPHA, GetAlpha()));
    m_fade->SetEndAlpha(fadeOut ? 0.0f : GetAlpha());
    m_fade->SetAge(0.0f);
    m_fade->SetDuration(seconds);
}

void CRoleSprite::SetClientData(const void* bytes, std::size_t length)
{
    ClearClientData();
    if (!bytes || length == 0)
        return;
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    m_clientData.assign(first, first + length);
}

void CRoleSprite::ClearClientData()
{
    m_clientData.clear();
    m_clientData.shrink_to_fit();
}

// ---- Releasing -----------------------------------------------------------------------------------------------------

void CRoleSprite::ReleaseModel()
{
    m_paperdollColors.clear();
    m_fade = nullptr;
    ReleaseMime();
    ReleaseActor();
    for (std::int32_t slot = 0; slot < kWeaponSlotCount; ++slot)
        RemoveWeapon(slot);
    m_equipFirst.fill(0);
    ReleaseNameLabel();
    ReleaseQuestMarker();
    m_motionEvents = {};
    IBaseSprite::ReleaseModel();
}

// ---- Queries -------------------------------------------------------------------------------------------------------

std::optional<CSkVector3> CRoleSprite::ProbeSegment(const CSkVector3& from, const CSkVector3& to)
{
    CSkContainer_Collision* container = GetSpriteCollisionContainer();
    if (!container)
        return std::nullopt;
    CSkEntity* own = GetEntity();
    std::optional<CSkSphere> sphere;
    if (own && container->RemoveEntity(own))
        sphere = own->GetWorldBounds();
    CSkCollisionQuery_Segment_Nearest query(CSkSegment3::Between(from, to));
    container->QueryCollision(query);
    if (sphere)
        container->InsertEntity(own, *sphere, true);
    if (!query.hit)
        return std::nullopt;
    return query.point;
}

const GameObjDbStructEx* CRoleSprite::ObjectRecord() const
{
    return GameData().GetObj(GetObject());
}

const GameObjDbStructEx* CRoleSprite::ImageRecord() const
{
    const GameObjDbStructEx* record = ObjectRecord();
    const GameObjDbStructEx* image = record ? GameData().GetObj(record->ImageID) : nullptr;
    return IsImage(image) ? image : nullptr;
}

bool CRoleSprite::IsPlayerObject(std::int32_t objectId)
{
    const CRoleSprite* player = g_pSkalDev ? g_pSkalDev->GetPlayerSprite() : nullptr;
    return player && player->GetId() == objectId;
}

// ---- Bits ----------------------------------------------------------------------------------------------------------

void CRoleSprite::SetHidden(bool on)
{
    SetFlag(m_stateF, kStateHidden, on);
}

void CRoleSprite::SetInvisible(bool on)
{
    SetFlag(m_stateC, kStateInvisible, on);
}

void CRoleSprite::SetActionsLocked(bool on)
{
    SetFlag(m_stateF, kStateActionsLocked, on);
}

void CRoleSprite::SetSelectable(bool on)
{
    SetFlag(m_display, kDisplaySelectable, on);
}

void CRoleSprite::SetTargetable(bool on)
{
    SetFlag(m_stateD, kStateTargetable, on);
}

void CRoleSprite::SetFacingLocked(bool on)
{
    SetFlag(m_display, kDisplayFacingLocked, on);
}

void CRoleSprite::SetFaceTargetDisabled(bool on)
{
    SetFlag(m_stateE, kStateNoFaceTarget, on);
}

void CRoleSprite::SetShownOnlyWhenPeaceful(bool on)
{
    SetFlag(m_stateE, kStateShownWhenPeaceful, on);
}

void CRoleSprite::SetHalfAlpha(bool on)
{
    SetFlag(m_stateC, kStateHalfAlpha, on);
}

void CRoleSprite::SetSnapHeight(bool on)
{
    SetFlag(m_stateD, kStateSnapHeight, on);
}

void CRoleSprite::SetShortInteractRange(bool on)
{
    SetFlag(m_stateD, kStateShortRange, on);
}

void CRoleSprite::SetBattleZone(bool on)
{
    SetFlag(m_stateE, kStateBattleZone, on);
    MarkLabelDirty();
}
