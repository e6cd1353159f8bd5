#include "game/sprites/EffectSprite.h"

#include "engine/animation/ACTActionEvents.h"
#include "engine/animation/EntityAppearance.h"
#include "engine/animation/EntitySearch.h"
#include "engine/controllers/EventTriggerController.h"
#include "engine/scene/CompositeModel.h"
#include "engine/scene/Model.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/SpriteSystem.h"

namespace {

constexpr float kLoopEndEpsilon = 0.001f;
constexpr float kDisappearLimit = 5.0f;
constexpr float kExplodeLimit = 10.0f;
constexpr float kOrphanDeleteTime = 0.5f;
constexpr float kKeptDeleteTime = 3.0f;
/// The motion event that marks when an explosion counts as over.
constexpr std::int32_t kExplodeEndEvent = 61;

} // namespace

CEffectSprite::CEffectSprite(bool registered) : IBaseSprite(registered)
{
    SetSpriteType(kSpriteType_Effect);
    m_shadowMode = kShadowMode_None;
}

CEffectSprite::~CEffectSprite()
{
    if (m_destroyCallback)
        m_destroyCallback(this, m_destroyValue);
    m_ownerPoint = 0;
    if (m_owner)
        m_owner->UnregisterEffect(this);
    m_owner = nullptr;
    m_target = nullptr;
    m_targetPoint = 0;
}

void CEffectSprite::Update(float seconds)
{
    if (m_updateCallback)
        m_updateCallback(this, m_updateValue);
    if (!m_placed && !PlaceAtOwner())
        return;
    if (m_entity) {
        SkEntity_SetOptionByType(*m_entity, SkEntityOption::CastsShadow, 0, CSkModel::kType);
        SkEntity_SetOptionByType(*m_entity, SkEntityOption::CastsShadow, 0, CSkCompositeModel::kType);
    }
    UpdatePhase(seconds);
    IBaseSprite::Update(seconds);
}

bool CEffectSprite::PlaceAtOwner()
{
    if (!m_owner || !m_owner->IsModelLoaded())
        return false;
    switch (m_ownerPoint) {
    case kPoint_FreezeDown:
        SetPosition(m_owner->GetPosition());
        SetFacing(m_owner->GetFacing(), true);
        break;
    case kPoint_FreezeHit: {
        CSkVector3 centre;
        if (m_owner->GetAttachPointPosition(kPoint_FreezeHit, centre))
            SetPosition(centre);
        SetFacing(m_owner->GetFacing(), true);
        break;
    }
    default:
        if (!m_owner->RegisterEffect(this, m_ownerPoint))
            SetPosition(m_owner->GetPosition());
        break;
    }
    m_placed = 1;
    return true;
}

void CEffectSprite::Render()
{
    if (m_owner && !m_owner->IsRenderable())
        return;
    IBaseSprite::Render();
}

void CEffectSprite::OnSpriteRemoved(IBaseSprite* sprite)
{
    if (!sprite)
        return;
    if (sprite == m_owner) {
        m_owner->UnregisterEffect(this);
        m_owner = nullptr;
        SetDeleteTime(kOrphanDeleteTime);
    }
    if (sprite == m_target) {
        m_target = nullptr;
        SetDeleteTime(kOrphanDeleteTime);
    }
}

bool CEffectSprite::IsVisible() const
{
    if (m_owner && !m_owner->IsVisible())
        return false;
    return IBaseSprite::IsVisible();
}

void CEffectSprite::AttachTo(IBaseSprite* owner, std::int32_t pointId)
{
    Detach();
    m_owner = owner;
    m_ownerPoint = pointId;
    m_placed = 0;
}

void CEffectSprite::Detach()
{
    m_ownerPoint = 0;
    if (m_owner)
        m_owner->UnregisterEffect(this);
}

void CEffectSprite::SetTarget(IBaseSprite* target, std::int32_t pointId)
{
    if (m_entity) {
        m_target = target;
        m_targetPoint = pointId;
        if (target) {
            if (CSkEntity* point = target->GetAttachPointEntity(pointId)) {
                if (!(GetSuspendTime() > 0.0f))
                    Update(0.0f);
                if (m_entity)
                    SkEntity_SetPolyLineTargets(*m_entity, point);
            }
        }
    }
    float factor = 1.0f;
    if (m_owner) {
        const CSkEntity* point = m_owner->GetAttachPointEntity(m_ownerPoint);
        const float pointScale = point ? point->GetScale(SkSpace::World) : 1.0f;
        factor = (pointScale != 0.0f ? 1.0f / pointScale : 1.0f) / m_owner->GetScale();
    }
    if (m_target && m_target->GetScale() > 1.0f)
        factor /= m_target->GetScale();
    SetScale(factor, false);
}

void CEffectSprite::PlayPhase(std::int32_t phase, CSkACT_ActionEvents* sink, bool immediate)
{
    m_phase = phase;
    m_phaseTime = 0.0f;
    m_explodeDuration = 0.0f;
    switch (phase) {
    case kPhase_Appear:
        if (!PlayMotion("appear", sink))
            PlayPhase(kPhase_Loop, sink, immediate);
        break;
    case kPhase_Loop:
        if (!PlayMotion("idle") && !PlayMotion("stand_idle01"))
            PlayPhase(kPhase_Disappear, sink, immediate);
        break;
    case kPhase_Disappear:
        if (!PlayMotion("disappear", sink))
            PlayPhase(kPhase_Finished, sink, true);
        break;
    case kPhase_Explode: {
        m_explodeDuration = kExplodeLimit;
        SkRef<CSkACT_ActionEvents> events = sink ? SkRef<CSkACT_ActionEvents>(sink) : SkNew<CSkACT_ActionEvents>();
        if (PlayMotion("explode", events.Get())) {
            if (const CSkController_EventTrigger* end = events->FindTrigger(kExplodeEndEvent))
                m_explodeDuration = end->GetStartTime();
        } else {
            PlayPhase(kPhase_Finished, sink, immediate);
        }
        break;
    }
    case kPhase_Finished:
        // Without auto delete the effect stays, finished, until its owner deletes it.
        if (m_autoDelete)
            SetDeleteTime(immediate ? 0.0f : kKeptDeleteTime);
        break;
    default: break;
    }
}

std::int32_t CEffectSprite::GetPhase() const
{
    return m_phase;
}

void CEffectSprite::SetLoopTime(float seconds)
{
    m_loopTime = seconds;
}

void CEffectSprite::SetAutoDelete(bool on)
{
    m_autoDelete = on ? 1 : 0;
}

bool CEffectSprite::GetAutoDelete() const
{
    return m_autoDelete != 0;
}

void CEffectSprite::SetSoundFlag(bool on)
{
    m_soundFlag = on ? 1 : 0;
}

bool CEffectSprite::GetSoundFlag() const
{
    return m_soundFlag != 0;
}

void CEffectSprite::SetDestroyCallback(EffectSpriteCallback callback, std::intptr_t userValue)
{
    m_destroyCallback = callback;
    m_destroyValue = userValue;
}

void CEffectSprite::SetUserPair(std::int32_t a, std::int32_t b)
{
    m_userA = a;
    m_userB = b;
}

void CEffectSprite::SetUpdateCallback(EffectUpdateCallback callback, std::intptr_t userValue)
{
    m_updateCallback = callback;
    m_updateValue = userValue;
}

CSkEntity* CEffectSprite::GetOwnerPointEntity() const
{
    return m_owner ? m_owner->GetAttachPointEntity(m_ownerPoint) : nullptr;
}

CSkEntity* CEffectSprite::GetTargetPointEntity() const
{
    return m_target ? m_target->GetAttachPointEntity(m_targetPoint) : nullptr;
}

void CEffectSprite::SetSource(IBaseSprite*, std::int32_t) {}

void CEffectSprite::SetTargetSprite(IBaseSprite*, std::int32_t) {}

void CEffectSprite::SetTargetPoint(float, float, float) {}

void CEffectSprite::SetStartDelay(float) {}

void CEffectSprite::SetHitCallback(EffectSpriteCallback, std::intptr_t) {}

void CEffectSprite::UpdatePhase(float seconds)
{
    m_phaseTime += seconds;
    switch (m_phase) {
    case kPhase_Appear:
        if (IsMotionComplete())
            PlayPhase(kPhase_Loop);
        break;
    case kPhase_Loop:
        if (m_loopTime > 0.0f) {
            m_loopTime -= seconds;
            if (m_loopTime < kLoopEndEpsilon)
                PlayPhase(kPhase_Disappear);
        }
        break;
    case kPhase_Disappear:
        if (IsMotionComplete() || m_phaseTime > kDisappearLimit)
            PlayPhase(kPhase_Finished, nullptr, true);
        break;
    case kPhase_Explode:
        if (IsMotionComplete() || m_phaseTime > m_explodeDuration)
            PlayPhase(kPhase_Finished);
        break;
    case kPhase_Finished:
        if (CSkGlobalEventManager* events = GetGlobalEventManager())
            events->StopSpriteSounds(this);
        break;
    default: break;
    }
}
