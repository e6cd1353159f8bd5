#include "game/sprites/BaseSprite.h"

#include "engine/actors/Paperdoll.h"
#include "engine/animation/EntityAppearance.h"
#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntityOrientation.h"
#include "engine/animation/EntityProbes.h"
#include "engine/animation/EntityProxy.h"
#include "engine/animation/EntitySearch.h"
#include "engine/animation/Frame.h"
#include "engine/collision/CollisionContainer.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/controllers/GlobalColorController.h"
#include "engine/core/Color4.h"
#include "engine/effects/DecalShadow.h"
#include "engine/math/Quaternion.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/plugins/AlphaZ.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CompositeModel.h"
#include "engine/scene/Model.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/SpriteSystem.h"
#include "gamedata/database/ObjectDataClass.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace {

constexpr float kEpsilon = 0.00001f;
constexpr CSkVector3 kModelForward{0.0f, 0.0f, -1.0f};
constexpr CSkVector3 kWorldUp{0.0f, 1.0f, 0.0f};
constexpr std::uint32_t kSolidSurfacesOnly = 0xA00000;
constexpr float kMotionBlend = 0.1f;
constexpr int kMaxSupportDepth = 64;

/// Where effects and children can hang while the model is still on its way.
constexpr std::array<const char*, 19> kPlaceholderFrames = {
    "p_down",         "p_shoot",        "p_name_title",   "p_back_gun",    "p_back_bow",
    "p_back_staff",   "p_hit_point_01", "p_hit_point_02", "p_back_shield", "p_back_sword",
    "p_right_weapon", "p_left_weapon",  "p_mouth",        "p_top",         "p_left_foot",
    "p_right_foot",   "p_hand_shield",  "p_right_hand",   "p_left_hand",
};

std::atomic<std::uint64_t> g_nextSerial{1};

CSkVector3 WorldTranslation(const CSkEntity& entity)
{
    return entity.GetTranslation(SkSpace::World);
}

std::optional<CSkVector3> LinkFramePosition(CSkEntity* root, std::int32_t pointId)
{
    if (!root)
        return std::nullopt;
    CSkEntity* frame = SkEntity_FindLinkFrame(*root, AttachPointNameFromId(pointId), true);
    if (!frame)
        return std::nullopt;
    return frame->GetWorldTransformMatrix().TransformPoint({});
}

/// The name with "_noblood" before its ".ros", in lower case.
std::string NoBloodVariant(std::string_view name)
{
    std::string variant;
    for (const char c : name)
        variant.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    const std::size_t extension = variant.find(".ros");
    if (extension != std::string::npos)
        variant.resize(extension);
    return variant + "_noblood.ros";
}

} // namespace

IBaseSprite::IBaseSprite(bool registered) : m_serial(g_nextSerial++)
{
    m_children.reserve(1);
    m_markers.reserve(1);
    m_decalShadow = SkNew<CSkEntity_DecalShadow>();
    if (registered) {
        m_registered = true;
        SpriteSystem_Register(this);
    }
}

IBaseSprite::~IBaseSprite()
{
    m_decalShadow.Reset();
    for (const auto& [effect, point] : m_effects) {
        if (CSkEntity* entity = effect->GetEntity())
            entity->DetachFromParent();
    }
    m_effects.clear();
    for (IBaseSprite* sprite : SpriteSystem_GetSprites()) {
        if (sprite->m_support == this)
            sprite->m_support = nullptr;
        if (sprite->m_previousSupport == this)
            sprite->m_previousSupport = nullptr;
    }
    SpriteSystem_Unregister(this);
    // An effect without a model is not let go by its owner, yet its entry must not outlive it.
    for (IBaseSprite* sprite : SpriteSystem_GetSprites())
        sprite->m_effects.erase(this);
    // An unregistered sprite still lets go of its family.
    if (!m_registered)
        DetachAll();
    if (m_overrideEntity)
        m_overrideEntity.Reset();
    if (m_footModel) {
        m_footModel->DetachFromParent();
        m_footModel.Reset();
    }
    if (m_entity && (m_flagsA & kFlagA_SharesParentShadow) && m_parent && m_parent->m_decalShadow)
        m_parent->m_decalShadow->RemoveCaster(*m_entity);
    m_modelSubscriptions.clear();
    m_entity.Reset();
    m_objectId = 0;
    m_markers.clear();
    if (CSkGlobalEventManager* events = GetGlobalEventManager())
        events->ForgetSprite(this);
}

int IBaseSprite::OnModelLoaded()
{
    ApplyModelEntityOptions();
    if (m_entity) {
        PlayMotion("idle");
        SkEntity_ResetMotions(*m_entity, false);
        SkEntity_RegisterAlphaZ(*m_entity);
    }
    m_flagsB |= kFlagB_ModelLoaded;
    return 1;
}

bool IBaseSprite::IsModelLoaded() const
{
    return (m_flagsB & kFlagB_ModelLoaded) != 0;
}

void IBaseSprite::Update(float seconds)
{
    const bool hasEntity = m_entity != nullptr;
    const CSkVector3 here = hasEntity ? m_entity->GetTranslation(SkSpace::Local) : CSkVector3{};
    if ((m_flagsB & kFlagB_SlopeProbing) && hasEntity) {
        const bool nearLastProbe = m_lastProbe.x != 0.0f && (here - m_lastProbe).Magnitude() < 5.0f;
        if (!nearLastProbe) {
            CSkVector3 front = here + m_facing * 1.5f;
            CSkVector3 back = here - m_facing * 1.2f;
            if (ProbeGroundHeight(front, front.y, 10.0f) && ProbeGroundHeight(back, back.y, 10.0f)) {
                const CSkVector3 slope = back - front;
                if (slope.Magnitude() > 0.0001f) {
                    CSkVector3 side = SkMath_CrossProduct(slope, kWorldUp);
                    if (side.Magnitude() > kEpsilon) {
                        side.Normalize();
                        const CSkVector3 up = SkMath_CrossProduct(side, slope);
                        if (up.Magnitude() > kEpsilon)
                            m_targetUp = up.Normalized();
                    }
                }
            }
            m_lastProbe = here;
        }
    } else if ((m_flagsA & kFlagA_AlignToTerrain) && hasEntity) {
        const bool nearLastProbe = m_lastProbe.x != 0.0f && (here - m_lastProbe).Magnitude() < 0.5f;
        if (!nearLastProbe) {
            m_targetUp = SkEntity_FindGroundNormal(here, GetSpriteCollisionContainer());
            m_lastProbe = here;
        }
    }

    const float blend = std::min(20.0f * seconds, 1.0f);
    m_currentUp = m_currentUp * (1.0f - blend) + m_targetUp * blend;

    if (m_decalShadow) {
        if (m_parent && (m_flagsA & kFlagA_SharesParentShadow)) {
            if (m_entity) {
                m_decalShadow->RemoveCaster(*m_entity);
                if (m_parent->m_decalShadow)
                    m_parent->m_decalShadow->AddCaster(*m_entity, false);
            }
            m_decalShadow->SetCollisionContainer(nullptr);
        } else if (CSkEntity* display = GetDisplayEntity(); display && SpriteSystem_GetTerrain()) {
            m_decalShadow->AddCaster(*display, true);
            m_decalShadow->SetCollisionContainer(GetSpriteCollisionContainer());
            m_decalShadow->SetBlobSize(std::min(display->GetLocalBounds().radius / 3.0f, 30.0f));
        }
        m_decalShadow->SetMode(m_shadowMode);
    }

    if (m_footModel)
        AttachFootModel();

    if (m_overrideEntity)
        m_overrideEntity->Update(seconds);
    if (m_entity && !m_entity->GetParent())
        m_entity->Update(seconds);
    if (m_decalShadow)
        m_decalShadow->Update(seconds);
    for (DirectionMarker& marker : m_markers) {
        if (marker.entity)
            marker.entity->Update(seconds);
    }
}

void IBaseSprite::Render()
{
    CSkRendererNode_RenderContext* context = CSkRendererNode_RenderContext::GetDefault();
    if (!context)
        return;
    if (CSkEntity* display = GetDisplayEntity())
        context->SubmitEntity(*display);
    if (m_decalShadow)
        context->SubmitEntity(*m_decalShadow);
    SubmitMarkers();
}

void IBaseSprite::SubmitMarkers()
{
    CSkRendererNode_RenderContext* context = CSkRendererNode_RenderContext::GetDefault();
    for (DirectionMarker& marker : m_markers) {
        if (!marker.entity || marker.entity->HasOption(SkEntityOption::Hidden))
            continue;
        marker.entity->ResetLocalTransform();
        CSkVector3 direction = marker.target - m_position;
        direction = direction.Magnitude() <= kEpsilon ? CSkVector3{1.0f, 0.0f, 0.0f} : direction.Normalized();
        // The marker's up axis points along the direction; then it turns about that axis so that its forward axis
        // keeps to the horizontal plane as far as it can.
        CSkQuaternion lean;
        lean.SetRotationArc(direction, kWorldUp);
        const CSkVector3 forward = lean.TransformVector(kModelForward);
        CSkVector3 wanted = SkMath_CrossProduct(direction, SkMath_CrossProduct(kWorldUp, direction));
        CSkQuaternion twist;
        if (wanted.Magnitude() > kEpsilon)
            twist.SetRotationAboutAxis(wanted.Normalized(), forward, direction);
        marker.entity->Rotate(lean * twist, SkTransformMode::Replace);
        marker.entity->SetTranslation(m_position + direction * 10.0f + CSkVector3{0.0f, 10.0f, 0.0f});
        if (context)
            context->SubmitEntity(*marker.entity);
    }
}

void IBaseSprite::OnSpriteRemoved(IBaseSprite*) {}

void IBaseSprite::SetId(std::int32_t id)
{
    m_serverId = id;
}

std::int32_t IBaseSprite::GetId() const
{
    return m_serverId;
}

std::int32_t IBaseSprite::GetSpriteType() const
{
    return m_spriteType;
}

CSkEntity* IBaseSprite::GetEntity() const
{
    return m_entity.Get();
}

CSkEntity* IBaseSprite::GetOverrideEntity() const
{
    return m_overrideEntity.Get();
}

CSkEntity* IBaseSprite::GetDisplayEntity() const
{
    return m_overrideEntity ? m_overrideEntity.Get() : m_entity.Get();
}

void IBaseSprite::Show()
{
    m_visible = 1;
}

void IBaseSprite::Hide()
{
    m_visible = 0;
}

void IBaseSprite::SetVisible(bool visible)
{
    m_visible = visible ? 1 : 0;
}

bool IBaseSprite::IsVisible() const
{
    return m_visible != 0;
}

void IBaseSprite::SetEnabled(bool enabled)
{
    SetFlagA(kFlagA_Enabled, enabled);
}

bool IBaseSprite::IsEnabled() const
{
    return (m_flagsA & kFlagA_Enabled) != 0;
}

bool IBaseSprite::IsRenderable() const
{
    return (IsVisible() && IsEnabled()) || SpriteSystem_GetShowHidden();
}

void IBaseSprite::SetCollidable(bool collidable)
{
    SetFlagA(kFlagA_Collidable, collidable);
}

bool IBaseSprite::IsCollidable() const
{
    return (m_flagsA & kFlagA_Collidable) != 0;
}

void IBaseSprite::SetAuxFlagA(bool on)
{
    SetFlagB(kFlagB_AuxA, on);
}

bool IBaseSprite::GetAuxFlagA() const
{
    return (m_flagsB & kFlagB_AuxA) != 0;
}

void IBaseSprite::SetStandsOnSprites(bool on)
{
    SetFlagB(kFlagB_StandsOnSprites, on);
}

bool IBaseSprite::GetStandsOnSprites() const
{
    return (m_flagsB & kFlagB_StandsOnSprites) != 0;
}

void IBaseSprite::SetTouchTrigger(bool on)
{
    SetFlagA(kFlagA_TouchTrigger, on);
}

bool IBaseSprite::IsTouchTrigger() const
{
    return (m_flagsA & kFlagA_TouchTrigger) != 0;
}

void IBaseSprite::SetObjectClass(std::int32_t objectClass)
{
    m_objectClass = objectClass;
}

std::int32_t IBaseSprite::GetObjectClass() const
{
    return m_objectClass;
}

bool IBaseSprite::SetObject(std::int32_t objectId, bool asynchronous)
{
    if (objectId == m_objectId)
        return false;
    const GameObjDbStructEx* object = GameData().GetObj(objectId);
    const GameObjDbStructEx* image = object ? GameData().GetObj(object->ImageID) : nullptr;
    if (!image)
        return false;
    switch (object->Kind) {
    case ObjectKind::Player: SetObjectClass(kObjectClass_Player); break;
    case ObjectKind::NPC: SetObjectClass(kObjectClass_Npc); break;
    case ObjectKind::Magic:
    case ObjectKind::MagicCollect:
        if (m_entity)
            m_entity->SetOption(SkEntityOption::MotionLock, 1);
        SetObjectClass(kObjectClass_SpellObject);
        PlayMotion("idle");
        break;
    case ObjectKind::Mine:
    case ObjectKind::QuestNPC: SetObjectClass(kObjectClass_Gatherable); break;
    default: break;
    }
    SetScale(static_cast<float>(image->Image.ModelSize) / 100.0f, true);
    m_alpha = std::clamp(static_cast<float>(image->Image.Alpha) / 255.0f, 0.0f, 1.0f);
    const std::string model(image->Image.ActWorld.View());
    if (!LoadModel(model.c_str(), asynchronous, 1.0f))
        return false;
    PlayMotion("idle");
    m_objectId = objectId;
    return true;
}

std::int32_t IBaseSprite::GetObject() const
{
    return m_objectId;
}

bool IBaseSprite::LoadModel(const char* name, bool asynchronous, float scale)
{
    if (!name || !*name)
        return false;
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    std::string path = name;
    if (SpriteSystem_GetNoBloodModels() && resources) {
        std::string variant = NoBloodVariant(path);
        if (resources->FileExists(variant))
            path = std::move(variant);
    }
    ReleaseModel();
    if (asynchronous) {
        m_flagsB &= ~kFlagB_ModelLoaded;
        const auto proxy = SkNew<CSkEntity_Proxy>();
        m_entity = proxy;
        m_modelSubscriptions.push_back(proxy->GetLoadEvent().Subscribe([this] {
            // The proxy keeps raising its event when the model never comes: the hook runs once.
            if (!IsModelLoaded())
                OnModelLoaded();
        }));
        proxy->AddChild(*SkNew<CSkPaperdoll_Placeholder>());
        for (const char* frame : kPlaceholderFrames)
            proxy->AddChild(*SkNew<CSkLinkFrame>(frame));
        proxy->SetTranslation(m_position);
        proxy->SetProxyName(path);
        SetFacing(kModelForward, true);
        BindEntityEvents(proxy.Get());
        return true;
    }
    if (!resources)
        return false;
    SkRef<CSkEntity> entity = resources->InstantiateEntity(path);
    if (!entity)
        return false;
    m_entity = entity;
    // A new model appears where the sprite stands, not at the origin.
    m_entity->SetTranslation(m_position);
    OnModelLoaded();
    SetScale(scale, false);
    SetFacing(kModelForward, true);
    BindEntityEvents(m_entity.Get());
    if (m_entity)
        SkEntity_ResetMotions(*m_entity, false);
    return true;
}

void IBaseSprite::BindEntityEvents(CSkEntity* entity)
{
    if (CSkGlobalEventManager* events = GetGlobalEventManager())
        events->RegisterSpriteEntity(entity, this);
}

bool IBaseSprite::LoadOverrideModel(const char* name)
{
    ReleaseOverrideModel();
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (!name || !*name || !resources)
        return false;
    m_overrideEntity = resources->InstantiateEntity(name);
    if (!m_overrideEntity)
        return false;
    ApplyModelEntityOptions();
    if (m_entity && m_decalShadow)
        m_decalShadow->RemoveCaster(*m_entity);
    OrientEntityToFacing(m_overrideEntity.Get(), m_facing, m_scale * m_scaleFactor);
    m_overrideEntity->SetTranslation(m_position);
    BindEntityEvents(m_overrideEntity.Get());
    return true;
}

bool IBaseSprite::LoadFootModel(const char* name)
{
    ReleaseFootModel();
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (!name || !*name || !resources)
        return false;
    m_footModel = resources->InstantiateEntity(name);
    if (!m_footModel)
        return false;
    SkMotionSettings settings;
    settings.blendTime = kMotionBlend;
    settings.speed = m_speedFactor;
    SkEntity_PlayMotionEx(*m_footModel, kSkWholeBodyChannel, "idle", settings, true);
    AttachFootModel();
    return true;
}

void IBaseSprite::ReleaseFootModel()
{
    if (!m_footModel)
        return;
    m_footModel->DetachFromParent();
    m_footModel.Reset();
}

void IBaseSprite::AttachFootModel()
{
    if (!m_footModel)
        return;
    IBaseSprite* root = this;
    for (int depth = 0; root->GetParent() && depth < kMaxSupportDepth; ++depth)
        root = root->GetParent();
    CSkEntity* carrier = root->GetDisplayEntity();
    if (carrier && m_footModel->GetParent() != carrier)
        SkEntity_AttachToLinkFrame(*carrier, *m_footModel, "p_down");
}

void IBaseSprite::Move(const CSkVector3& delta)
{
    m_position += delta;
    if (m_entity)
        m_entity->SetTranslation(m_position);
}

void IBaseSprite::SetPosition(const CSkVector3& position)
{
    m_position = position;
    if (m_entity)
        m_entity->SetTranslation(position);
    if (m_overrideEntity)
        m_overrideEntity->SetTranslation(position);
}

const CSkVector3& IBaseSprite::GetPosition() const
{
    return m_position;
}

void IBaseSprite::SetFacing(const CSkVector3& facing, bool forced, bool)
{
    if (std::fabs(facing.x) < kEpsilon && std::fabs(facing.z) < kEpsilon)
        return;
    if (!std::isfinite(facing.x) || !std::isfinite(facing.z))
        return;
    const CSkVector3 level = CSkVector3{facing.x, 0.0f, facing.z}.Normalized();
    if (level == m_facing && !forced)
        return;
    m_facing = level;
    OrientEntityToFacing(m_entity.Get(), m_facing, m_scale * m_scaleFactor);
}

const CSkVector3& IBaseSprite::GetFacing() const
{
    return m_facing;
}

void IBaseSprite::SetSpeedFactor(float factor)
{
    m_speedFactor = factor;
}

float IBaseSprite::GetSpeedFactor() const
{
    return m_speedFactor;
}

void IBaseSprite::SetUpVector(const CSkVector3& up, bool immediate)
{
    m_targetUp = up.Magnitude() > kEpsilon ? up.Normalized() : up;
    if (immediate)
        m_currentUp = m_targetUp;
}

const CSkVector3& IBaseSprite::GetUpVector() const
{
    return m_currentUp;
}

void IBaseSprite::SetAlignToUpVector(bool on)
{
    SetFlagA(kFlagA_AlignToUpVector, on);
}

bool IBaseSprite::IsAlignToUpVector() const
{
    return (m_flagsA & kFlagA_AlignToUpVector) != 0;
}

void IBaseSprite::SetAlignToTerrain(bool on)
{
    SetFlagA(kFlagA_AlignToTerrain, on);
}

bool IBaseSprite::IsAlignToTerrain() const
{
    return (m_flagsA & kFlagA_AlignToTerrain) != 0;
}

void IBaseSprite::SyncFromEntity()
{
    if (!m_entity)
        return;
    m_position = m_entity->GetTranslation(SkSpace::Local);
    const CSkVector3 facing = m_entity->GetWorldTransformMatrix().TransformVector(kModelForward);
    if (facing.Magnitude() > kEpsilon)
        SetFacing(facing.Normalized());
}

void IBaseSprite::SyncOrientation() {}

void IBaseSprite::SetActorOption(std::int32_t) {}

void IBaseSprite::SetScale(float value, bool absolute)
{
    const float scale = absolute ? value : value * m_scale;
    if (scale == m_scale)
        return;
    m_scale = scale;
    ApplyTransform();
}

void IBaseSprite::SetScaleFactor(float factor)
{
    if (factor == m_scaleFactor)
        return;
    m_scaleFactor = factor;
    ApplyTransform();
}

float IBaseSprite::GetScale() const
{
    return m_scale;
}

float IBaseSprite::GetEntityScale() const
{
    return m_entity ? m_entity->GetScale(SkSpace::World) : 1.0f;
}

void IBaseSprite::ClearDeleteTime()
{
    m_flagsA &= ~kFlagA_DeleteTimeSet;
    m_deleteTime = 0.0f;
}

void IBaseSprite::SetDeleteTime(float seconds)
{
    m_flagsA |= kFlagA_DeleteTimeSet;
    m_deleteTime = seconds;
}

float IBaseSprite::GetDeleteTime() const
{
    return m_deleteTime;
}

bool IBaseSprite::HasDeleteTime() const
{
    return (m_flagsA & kFlagA_DeleteTimeSet) != 0;
}

void IBaseSprite::SetSuspendTime(float seconds)
{
    m_suspendTime = seconds;
}

float IBaseSprite::GetSuspendTime() const
{
    return m_suspendTime;
}

CSkEntity* IBaseSprite::GetAttachPointEntity(std::int32_t pointId) const
{
    CSkEntity* display = GetDisplayEntity();
    if (pointId == kPoint_None || !display)
        return nullptr;
    return SkEntity_FindLinkFrame(*display, AttachPointNameFromId(pointId), true);
}

void IBaseSprite::GetAttachPointPositionByName(CSkVector3& position, const char* name) const
{
    position = m_position;
    CSkEntity* display = GetDisplayEntity();
    if (!display || !name || !*name)
        return;
    if (CSkEntity* frame = SkEntity_FindLinkFrame(*display, name, true))
        position = WorldTranslation(*frame);
}

bool IBaseSprite::GetAttachPointPosition(std::int32_t pointId, CSkVector3& position) const
{
    position = m_position;
    switch (pointId) {
    case kPoint_None:
    case kPoint_FreezeDown: return true;
    case kPoint_FreezeHit: {
        const CSkEntity* display = GetDisplayEntity();
        const auto upper = display ? LinkFramePosition(GetDisplayEntity(), kPoint_HitPoint01) : std::nullopt;
        const auto lower = display ? LinkFramePosition(GetDisplayEntity(), kPoint_HitPoint02) : std::nullopt;
        if (upper && lower)
            position = (*upper + *lower) * 0.5f;
        return true;
    }
    default:
        if (CSkEntity* frame = GetAttachPointEntity(pointId))
            position = frame->GetWorldTransformMatrix().TransformPoint({});
        return true;
    }
}

void IBaseSprite::GetAttachPointUp(CSkVector3& up, const char* name) const
{
    up = kWorldUp;
    if (!m_entity || !name || !*name)
        return;
    if (CSkEntity* frame = SkEntity_FindLinkFrame(*m_entity, name, true))
        up = frame->GetWorldTransformMatrix().TransformVector(kWorldUp).NormalizedOr(kWorldUp);
}

void IBaseSprite::SetCombatStance(std::int32_t) {}

std::int32_t IBaseSprite::GetDirectionSector(const CSkVector3& vector) const
{
    if (std::fabs(vector.x) < kEpsilon && std::fabs(vector.z) < kEpsilon)
        return 0;
    const CSkVector3 level = CSkVector3{vector.x, 0.0f, vector.z}.Normalized();
    const float c = m_facing.Dot(level);
    const bool left = SkMath_CrossProduct(m_facing, level).Dot(kWorldUp) > 0.0f;
    constexpr float kCos22 = 0.92388f;
    constexpr float kCos67 = 0.38268f;
    if (c < -kCos22)
        return 6;
    if (c < -kCos67)
        return left ? 7 : 8;
    if (c < kCos67)
        return left ? 5 : 4;
    if (c < kCos22)
        return left ? 3 : 2;
    return 1;
}

CSkVector3 IBaseSprite::GetRotatedFacing(float angle) const
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {c * m_facing.x - s * m_facing.z, 0.0f, c * m_facing.z + s * m_facing.x};
}

bool IBaseSprite::IsInFront(const CSkVector3& vector) const
{
    if (vector == CSkVector3{})
        return true;
    return m_facing.Dot(vector.Normalized()) > 0.0f;
}

bool IBaseSprite::PlayMotion(const char* name, CSkACT_ActionEvents* sink)
{
    if (!m_entity || !name || !SkEntity_HasMotion(*m_entity, name, true))
        return false;
    SkEntity_ResetMotions(*m_entity, false);
    SkMotionSettings settings;
    settings.blendTime = kMotionBlend;
    settings.speed = m_speedFactor;
    settings.actionEvents = sink;
    SkEntity_PlayMotionEx(*m_entity, kSkWholeBodyChannel, name, settings, true);
    return true;
}

bool IBaseSprite::HasMotion(const char* name) const
{
    return m_entity && name && SkEntity_HasMotion(*m_entity, name, true);
}

bool IBaseSprite::SnapToGround(float range)
{
    m_position.y = SkEntity_FindGroundHeight(m_position, GetSpriteCollisionContainer(), range, 0.0f);
    SetPosition(m_position);
    return true;
}

void IBaseSprite::SetShadowMode(std::int32_t mode)
{
    m_shadowMode = mode;
}

void IBaseSprite::AttachChild(IBaseSprite* child, const char* pointName, bool attached, bool sharesShadow)
{
    if (!child || child == this)
        return;
    if (child->m_parent)
        child->m_parent->DetachChild(child);
    child->m_parent = this;
    child->m_parentPoint = pointName ? pointName : "";
    child->SetFlagA(kFlagA_Attached, attached);
    child->SetFlagA(kFlagA_SharesParentShadow, sharesShadow);
    m_children.push_back(child);
    if (pointName && *pointName) {
        GetAttachPointPositionByName(child->m_attachOrigin, pointName);
        child->SetPosition(child->m_attachOrigin);
    } else {
        child->m_attachOrigin = m_position;
    }
}

void IBaseSprite::DetachChild(IBaseSprite* child)
{
    if (!child)
        return;
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found != m_children.end()) {
        if (child->m_entity)
            child->m_entity->DetachFromParent();
        if ((child->m_flagsA & kFlagA_SharesParentShadow) && child->m_entity && m_decalShadow)
            m_decalShadow->RemoveCaster(*child->m_entity);
        m_children.erase(found);
    }
    child->m_flagsA &= ~(kFlagA_Attached | kFlagA_SharesParentShadow);
    child->m_parent = nullptr;
    child->m_parentPoint.clear();
}

void IBaseSprite::OnDetachedFromParent()
{
    if (m_entity)
        m_entity->DetachFromParent();
    m_flagsA &= ~(kFlagA_Attached | kFlagA_SharesParentShadow);
    m_parent = nullptr;
    m_parentPoint.clear();
}

void IBaseSprite::DetachAll()
{
    const std::vector<IBaseSprite*> children = std::move(m_children);
    m_children.clear();
    for (IBaseSprite* child : children) {
        if ((child->m_flagsA & kFlagA_SharesParentShadow) && child->m_entity && m_decalShadow)
            m_decalShadow->RemoveCaster(*child->m_entity);
        child->SetPosition(m_position);
        child->OnDetachedFromParent();
    }
    if (m_parent)
        m_parent->DetachChild(this);
}

IBaseSprite* IBaseSprite::GetParent() const
{
    return m_parent;
}

bool IBaseSprite::IsAttached() const
{
    return m_parent && (m_flagsA & kFlagA_Attached);
}

void IBaseSprite::UpdateChildren()
{
    const std::vector<IBaseSprite*> children = m_children;
    for (IBaseSprite* child : children) {
        if (std::find(m_children.begin(), m_children.end(), child) == m_children.end())
            continue;
        const char* point = child->GetParentPointName();
        CSkVector3 position = m_position;
        CSkVector3 up = kWorldUp;
        if (point) {
            GetAttachPointPositionByName(position, point);
            GetAttachPointUp(up, point);
        }
        child->Move(position - child->m_attachOrigin);
        child->SetFacing(m_facing, false);
        child->SetUpVector(up, true);
        child->m_attachOrigin = position;
        child->SyncOrientation();
    }
}

std::int32_t IBaseSprite::GetChildCount() const
{
    return static_cast<std::int32_t>(m_children.size());
}

bool IBaseSprite::RegisterEffect(IBaseSprite* effect, std::int32_t pointId)
{
    if (!effect || !effect->m_entity)
        return false;
    CSkEntity* display = GetDisplayEntity();
    if (!display || !SkEntity_AttachToLinkFrame(*display, *effect->m_entity, AttachPointNameFromId(pointId)))
        return false;
    m_effects.emplace(effect, pointId);
    return true;
}

bool IBaseSprite::UnregisterEffect(IBaseSprite* effect)
{
    const auto found = m_effects.find(effect);
    if (found == m_effects.end() || !effect->m_entity)
        return false;
    effect->m_entity->DetachFromParent();
    m_effects.erase(found);
    return true;
}

void IBaseSprite::ReattachEffects(CSkEntity* entity)
{
    if (!entity)
        return;
    for (const auto& [effect, point] : m_effects) {
        CSkEntity* effectEntity = effect->GetEntity();
        if (!effectEntity)
            continue;
        // The entity must outlive its move from one parent to the other.
        const SkRef<CSkEntity> keep(effectEntity);
        effectEntity->DetachFromParent();
        SkEntity_AttachToLinkFrame(*entity, *effectEntity, AttachPointNameFromId(point));
    }
}

void IBaseSprite::SetPassThrough(bool on)
{
    if (m_parent)
        m_parent->SetPassThrough(on);
    SetFlagB(kFlagB_PassThrough, on);
}

bool IBaseSprite::IsPassThrough() const
{
    return (m_flagsB & kFlagB_PassThrough) != 0;
}

void IBaseSprite::SetAuxFlagB(bool on)
{
    SetFlagB(kFlagB_AuxB, on);
}

bool IBaseSprite::GetAuxFlagB() const
{
    return (m_flagsB & kFlagB_AuxB) != 0;
}

void IBaseSprite::ReleaseModel()
{
    if (m_entity && (m_flagsA & kFlagA_SharesParentShadow) && m_parent && m_parent->m_decalShadow)
        m_parent->m_decalShadow->RemoveCaster(*m_entity);
    if (!m_entity)
        return;
    if (m_decalShadow)
        m_decalShadow->ClearCasters();
    m_modelSubscriptions.clear();
    m_entity.Reset();
    m_objectId = 0;
}

void IBaseSprite::ReleaseOverrideModel()
{
    if (!m_overrideEntity)
        return;
    if (m_decalShadow)
        m_decalShadow->RemoveCaster(*m_overrideEntity);
    m_overrideEntity.Reset();
}

bool IBaseSprite::IsMotionComplete() const
{
    return !m_entity || SkEntity_IsMotionComplete(*m_entity);
}

void IBaseSprite::AttachEntityAtPoint(bool attach, CSkEntity* entity, std::int32_t pointId)
{
    if (!m_entity || !entity)
        return;
    if (attach)
        SkEntity_AttachToLinkFrame(*m_entity, *entity, AttachPointNameFromId(pointId));
    else
        entity->DetachFromParent();
}

void IBaseSprite::ApplyTransform()
{
    if (m_entity)
        m_entity->SetLocalTransform(m_scale * m_scaleFactor, {}, m_position);
}

IBaseSprite* IBaseSprite::FindSupportSprite() const
{
    if (!m_entity)
        return nullptr;
    const CSkVector3 start = m_position + CSkVector3{0.0f, 2.0f, 0.0f};
    const CSkVector3 end = m_position - CSkVector3{0.0f, 23.0f, 0.0f};
    IBaseSprite* nearest = nullptr;
    float nearestParameter = FLT_MAX;
    for (IBaseSprite* other : SpriteSystem_GetCollidableSprites()) {
        if (other == this || !other->GetStandsOnSprites() || !other->m_entity)
            continue;
        CSkCollisionQuery_Segment_Nearest query(CSkSegment3::Between(start, end));
        query.excludeMask = kSolidSurfacesOnly;
        other->m_entity->QueryCollision(query);
        if (query.hit && query.parameter < nearestParameter) {
            nearestParameter = query.parameter;
            nearest = other;
        }
    }
    return nearest;
}

void IBaseSprite::FollowSupport()
{
    static int depth = 0;
    if (!m_entity || (m_support && !m_support->m_entity))
        m_support = nullptr;
    if (!m_support) {
        m_previousSupport = nullptr;
        return;
    }
    if (depth < kMaxSupportDepth) {
        ++depth;
        m_support->FollowSupport();
        --depth;
    }
    if (!m_support || !m_support->m_entity)
        return;
    const CSkVector3 supportNow = WorldTranslation(*m_support->m_entity);
    if (m_support == m_previousSupport && !m_parent) {
        m_entity->Translate(supportNow - m_supportPosition, SkTransformMode::ParentSpace);
        m_position = m_entity->GetTranslation(SkSpace::Local);
    }
    m_previousSupport = m_support;
    m_supportPosition = supportNow;
}

void IBaseSprite::SetHighlight(std::uint32_t color)
{
    if (m_entity)
        SkEntity_AddHighlighter(*m_entity, color);
    if (m_overrideEntity)
        SkEntity_AddHighlighter(*m_overrideEntity, color);
}

void IBaseSprite::ClearHighlight()
{
    if (m_entity)
        SkEntity_RemoveHighlighters(*m_entity);
    if (m_overrideEntity)
        SkEntity_RemoveHighlighters(*m_overrideEntity);
}

void IBaseSprite::ApplyModelEntityOptions()
{
    if (m_objectClass != kObjectClass_Player && m_objectClass != kObjectClass_Npc &&
        m_objectClass != kObjectClass_Gatherable)
        return;
    for (CSkEntity* entity : {m_entity.Get(), m_overrideEntity.Get()}) {
        if (!entity)
            continue;
        SkEntity_SetOptionByType(*entity, SkEntityOption::CastsShadow, 1, CSkModel::kType);
        SkEntity_SetOptionByType(*entity, SkEntityOption::CastsShadow, 1, CSkCompositeModel::kType);
    }
}

IBaseSprite::DirectionMarker* IBaseSprite::FindMarker(std::int32_t key)
{
    const auto found = std::find_if(m_markers.begin(), m_markers.end(),
                                    [key](const DirectionMarker& marker) { return marker.key == key; });
    return found == m_markers.end() ? nullptr : &*found;
}

const IBaseSprite::DirectionMarker* IBaseSprite::GetDirectionMarker(std::int32_t key) const
{
    const auto found = std::find_if(m_markers.begin(), m_markers.end(),
                                    [key](const DirectionMarker& marker) { return marker.key == key; });
    return found == m_markers.end() ? nullptr : &*found;
}

bool IBaseSprite::IsDirectionMarkerShown(std::int32_t key) const
{
    const DirectionMarker* marker = GetDirectionMarker(key);
    return marker && marker->entity && !marker->entity->HasOption(SkEntityOption::Hidden);
}

bool IBaseSprite::AddDirectionMarker(std::int32_t key, const char* modelName, std::uint32_t color)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (FindMarker(key) || !resources || !modelName)
        return false;
    SkRef<CSkEntity> entity = resources->InstantiateEntity(modelName);
    if (!entity)
        return false;
    const auto tint = SkNew<CSkController_GlobalColor>();
    const CSkColor4 channels{
        static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
        static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>((color >> 24) & 0xFF) / 255.0f};
    tint->SetStartColor(channels);
    tint->SetEndColor(channels);
    entity->AddChild(*tint);
    tint->SetTarget(entity.Get());
    m_markers.push_back({key, std::move(entity), color, {}});
    return true;
}

bool IBaseSprite::SetDirectionMarkerTarget(std::int32_t key, const CSkVector3& point)
{
    DirectionMarker* marker = FindMarker(key);
    if (!marker)
        return false;
    marker->target = point;
    return true;
}

bool IBaseSprite::ShowDirectionMarker(std::int32_t key)
{
    DirectionMarker* marker = FindMarker(key);
    if (!marker)
        return false;
    if (marker->entity)
        marker->entity->SetOption(SkEntityOption::Hidden, 0);
    return true;
}

bool IBaseSprite::HideDirectionMarker(std::int32_t key)
{
    DirectionMarker* marker = FindMarker(key);
    if (!marker)
        return false;
    if (marker->entity)
        marker->entity->SetOption(SkEntityOption::Hidden, 1);
    return true;
}
