#include "game/sprites/SpriteSystem.h"

#include "engine/actors/Actor.h"
#include "engine/actors/MimeTemplate.h"
#include "engine/actors/Sojourner.h"
#include "engine/animation/EntityOrientation.h"
#include "engine/animation/EntityProbes.h"
#include "engine/collision/CollisionContainer.h"
#include "engine/core/Numeric.h"
#include "engine/core/Profiler.h"
#include "engine/resources/InstanceManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "game/shell/GameMain.h"
#include "game/sprites/BaseSprite.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SettingValues.h"
#include "gamedata/database/ObjectDataClass.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

SpriteEventFunction SpriteEventCallback = nullptr;
SpriteFilterFunction SpriteFilterHook = nullptr;

namespace {

constexpr float kSuspendEpsilon = 0.00001f;
constexpr float kRenderSuspendEpsilon = 0.000001f;
constexpr std::int32_t kPlaceholderTemplate = 1008;

/// Everything the system shares; one instance for the process.
struct SpriteSystemState {
    /// By serial number, so that every pass runs in the order the sprites were made.
    std::map<std::uint64_t, IBaseSprite*> registry;
    std::unordered_map<const IBaseSprite*, std::uint64_t> serials;
    std::vector<IBaseSprite*> collidable;
    std::vector<IBaseSprite*> touchTriggers;
    std::vector<IBaseSprite*> updateOrder;
    std::vector<std::uint64_t> updateSerials;
    SkRef<CSkContainer_Collision> collision;
    CSkOptimalTerrain* terrain = nullptr;
    std::unique_ptr<CSkGlobalEventManager> eventManager;
    SkRef<CSkFusion_Mime_Template> defaultMime;
    SkRef<CSkFusion_Mime_Template> secondMime;
    CSkFontType* titleFont = nullptr;
    float titleScale = 1.0f;
    bool noBloodModels = true;
    bool showHidden = false;
    SkProbe updateProbe;
    bool probeRegistered = false;
};

SpriteSystemState& State()
{
    static SpriteSystemState state;
    return state;
}

void EraseFirst(std::vector<IBaseSprite*>& list, const IBaseSprite* sprite)
{
    const auto found = std::find(list.begin(), list.end(), sprite);
    if (found != list.end())
        list.erase(found);
}

/// Whether the entry of a pass still names the sprite it was made for.
bool StillRegistered(const IBaseSprite* sprite, std::uint64_t serial)
{
    const auto& serials = State().serials;
    const auto found = serials.find(sprite);
    return found != serials.end() && found->second == serial;
}

void DeleteEverySprite()
{
    auto& registry = State().registry;
    while (!registry.empty())
        delete registry.begin()->second;
}

std::int32_t ShadowModeFor(const IBaseSprite& sprite, std::int32_t level)
{
    constexpr std::int32_t kPlayerModes[] = {0, 1, 2, 2};
    constexpr std::int32_t kNpcModes[] = {0, 1, 1, 2};
    if (level < 1 || level > 3)
        return kShadowMode_None;
    switch (sprite.GetObjectClass()) {
    case kObjectClass_Player:
        return sprite.GetObject() == kPlaceholderTemplate ? kShadowMode_None : kPlayerModes[level];
    case kObjectClass_Npc:
    case kObjectClass_Gatherable: {
        const GameObjDbStructEx* object = GameData().GetObj(sprite.GetObject());
        const GameObjDbStructEx* image = object ? GameData().GetObj(object->ImageID) : nullptr;
        return image && image->Image.IsShowShadow ? kNpcModes[level] : kShadowMode_None;
    }
    default: return kShadowMode_None;
    }
}

void ReadShowHidden()
{
    if (const auto flag = ReadNumberSetting("gm:show hidden"))
        State().showHidden = *flag != 0.0f;
}

void DeleteExpiredSprites(float seconds)
{
    std::vector<IBaseSprite*> expired;
    for (const auto& [serial, sprite] : State().registry) {
        if (sprite->HasDeleteTime() && sprite->GetDeleteTime() < seconds)
            expired.push_back(sprite);
    }
    for (IBaseSprite* sprite : expired) {
        if (IsValidSprite(sprite))
            delete sprite;
    }
}

void InsertCollidables(float seconds)
{
    SpriteSystemState& state = State();
    for (const auto& [serial, sprite] : state.registry) {
        if (sprite->IsCollidable()) {
            if (CSkEntity* entity = sprite->GetEntity()) {
                if (state.collision)
                    state.collision->InsertEntity(entity, entity->GetWorldBounds(), true);
                entity->SetOption(SkEntityOption::DecalReceiver, 1);
            }
            state.collidable.push_back(sprite);
        }
        if (sprite->IsTouchTrigger())
            state.touchTriggers.push_back(sprite);
    }
    if (state.collision) {
        if (state.terrain)
            state.collision->InsertEntity(state.terrain, state.terrain->GetWorldBounds(), true);
        state.collision->Update(seconds);
    }
}

/// Whether following supports from `from` reaches `sprite`.
bool SupportChainReaches(const IBaseSprite* from, const IBaseSprite* sprite)
{
    std::unordered_set<const IBaseSprite*> seen;
    for (const IBaseSprite* link = from; link && seen.insert(link).second; link = link->GetSupport()) {
        if (link == sprite)
            return true;
    }
    return false;
}

void BuildUpdateOrder()
{
    SpriteSystemState& state = State();
    state.updateOrder.clear();
    state.updateSerials.clear();
    std::unordered_set<const IBaseSprite*> present;
    const auto append = [&](IBaseSprite* sprite) {
        if (present.insert(sprite).second) {
            state.updateOrder.push_back(sprite);
            state.updateSerials.push_back(sprite->GetSerialNumber());
        }
    };
    for (const auto& [serial, sprite] : state.registry) {
        if (sprite->GetStandsOnSprites()) {
            IBaseSprite* support = sprite->FindSupportSprite();
            if (support && SupportChainReaches(support, sprite))
                support = nullptr;
            sprite->SetSupport(support);
        }
        std::vector<IBaseSprite*> chain;
        std::unordered_set<const IBaseSprite*> seen{sprite};
        for (IBaseSprite* link = sprite->GetSupport(); link && seen.insert(link).second; link = link->GetSupport())
            chain.push_back(link);
        for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
            if (IsValidSprite(*link))
                append(*link);
        }
        append(sprite);
    }
}

void UpdateInOrder(float seconds)
{
    SpriteSystemState& state = State();
    // The passes may add sprites, so walk copies.
    const std::vector<IBaseSprite*> order = state.updateOrder;
    const std::vector<std::uint64_t> serials = state.updateSerials;
    for (std::size_t i = 0; i < order.size(); ++i) {
        IBaseSprite* sprite = order[i];
        if (!StillRegistered(sprite, serials[i]))
            continue;
        sprite->FollowSupport();
        if (sprite->GetSuspendTime() < kSuspendEpsilon) {
            if (sprite->HasDeleteTime())
                sprite->SetDeleteTime(sprite->GetDeleteTime() - seconds);
            sprite->Update(seconds);
            if (StillRegistered(sprite, serials[i]))
                sprite->UpdateChildren();
        } else {
            sprite->SetSuspendTime(sprite->GetSuspendTime() - seconds);
        }
    }
}

} // namespace

void RaiseSpriteEvent(IBaseSprite* sprite, std::int32_t code, std::intptr_t a, std::intptr_t b)
{
    if (SpriteEventCallback)
        SpriteEventCallback(sprite, code, a, b);
}

SpriteHandle::SpriteHandle(const IBaseSprite* sprite)
    : m_sprite(sprite), m_serial(sprite ? sprite->GetSerialNumber() : 0)
{}

IBaseSprite* SpriteHandle::Get() const
{
    return m_sprite && StillRegistered(m_sprite, m_serial) ? const_cast<IBaseSprite*>(m_sprite) : nullptr;
}

void SpriteSystem_Init()
{
    SpriteSystemState& state = State();
    state.registry.clear();
    state.serials.clear();
    state.eventManager = std::make_unique<CSkGlobalEventManager>();
    state.defaultMime = SkNew<CSkFusion_Mime_Template>();
    state.secondMime = SkNew<CSkFusion_Mime_Template>();
    state.secondMime->SetDefaultBoneWeights();
    state.secondMime->BuildDefaults();
    state.titleFont = nullptr;
    state.terrain = nullptr;
    SpriteEventCallback = nullptr;
    state.collision = SkNew<CSkContainer_Collision>();
}

void SpriteSystem_Shutdown()
{
    SpriteSystemState& state = State();
    DeleteEverySprite();
    state.collidable.clear();
    state.touchTriggers.clear();
    state.updateOrder.clear();
    state.updateSerials.clear();
    state.collision.Reset();
    state.eventManager.reset();
    state.defaultMime.Reset();
    state.secondMime.Reset();
    state.titleFont = nullptr;
    state.terrain = nullptr;
    SpriteEventCallback = nullptr;
}

void SpriteSystem_DeleteAll()
{
    SpriteSystemState& state = State();
    DeleteEverySprite();
    state.collidable.clear();
    state.touchTriggers.clear();
    state.terrain = nullptr;
    if (ISkEngine_InstanceManager* instances = ISkEngine_InstanceManager::GetInstance())
        instances->FlushAll();
    if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance())
        resources->CollectGarbage();
}

void SpriteSystem_SetTitleFont(CSkFontType* font)
{
    State().titleFont = font;
}

CSkFontType* SpriteSystem_GetTitleFont()
{
    return State().titleFont;
}

void SpriteSystem_SetTitleScale(float scale)
{
    State().titleScale = scale;
}

float SpriteSystem_GetTitleScale()
{
    return State().titleScale;
}

void SpriteSystem_SetNoBloodModels(bool enabled)
{
    State().noBloodModels = enabled;
}

bool SpriteSystem_GetNoBloodModels()
{
    return State().noBloodModels;
}

void SpriteSystem_SetTerrain(CSkOptimalTerrain* terrain)
{
    State().terrain = terrain;
}

CSkOptimalTerrain* SpriteSystem_GetTerrain()
{
    return State().terrain;
}

bool SpriteSystem_GetShowHidden()
{
    return State().showHidden;
}

CSkFusion_Mime_Template* SpriteSystem_GetDefaultMimeTemplate()
{
    return State().defaultMime.Get();
}

CSkFusion_Mime_Template* SpriteSystem_GetSecondMimeTemplate()
{
    return State().secondMime.Get();
}

bool IsValidSprite(const IBaseSprite* sprite)
{
    return sprite && State().serials.count(sprite) != 0;
}

bool IsValidSprite(const SpriteHandle& sprite)
{
    return sprite.Get() != nullptr;
}

std::vector<IBaseSprite*> SpriteSystem_GetSprites()
{
    std::vector<IBaseSprite*> sprites;
    SpriteSystem_GetSprites(sprites);
    return sprites;
}

void SpriteSystem_GetSprites(std::vector<IBaseSprite*>& sprites)
{
    sprites.clear();
    sprites.reserve(State().registry.size());
    for (const auto& [serial, sprite] : State().registry)
        sprites.push_back(sprite);
}

std::int32_t SpriteSystem_GetSpriteCount()
{
    return static_cast<std::int32_t>(State().registry.size());
}

const std::vector<IBaseSprite*>& SpriteSystem_GetTouchTriggerSprites()
{
    return State().touchTriggers;
}

const std::vector<IBaseSprite*>& SpriteSystem_GetUpdateOrder()
{
    return State().updateOrder;
}

const std::vector<IBaseSprite*>& SpriteSystem_GetCollidableSprites()
{
    return State().collidable;
}

CSkContainer_Collision* GetSpriteCollisionContainer()
{
    return State().collision.Get();
}

CSkGlobalEventManager* GetGlobalEventManager()
{
    return State().eventManager.get();
}

bool ProbeGroundHeight(const CSkVector3& point, float& height, float range)
{
    const float found = SkEntity_ProbeHeight(point, GetSpriteCollisionContainer(), 5.0f, range);
    if (found == kSkNoGround)
        return false;
    height = found;
    return true;
}

void OrientEntityToFacing(CSkEntity* entity, const CSkVector3& facing, float scale)
{
    if (!entity)
        return;
    // Turning must not move the entity: it keeps its place.
    const CSkVector3 place = entity->GetTranslation(SkSpace::Local);
    SkEntity_OrientEntity(*entity, {0.0f, 0.0f, -1.0f}, facing, scale);
    entity->SetTranslation(place);
}

void SpriteSystem_UpdateAll(float seconds)
{
    SpriteSystemState& state = State();
    if (!state.probeRegistered) {
        state.updateProbe = SkProbe("Update Sprite (HK)", "default");
        state.probeRegistered = true;
    }
    state.updateProbe.Begin();
    ReadShowHidden();
    SpriteSystem_ApplyShadowDetail();
    if (state.eventManager)
        state.eventManager->Update(seconds);
    state.collidable.clear();
    state.touchTriggers.clear();
    DeleteExpiredSprites(seconds);
    InsertCollidables(seconds);
    state.updateProbe.End();
    BuildUpdateOrder();
    UpdateInOrder(seconds);
}

void SpriteSystem_RenderAll()
{
    SpriteSystemState& state = State();
    const std::vector<IBaseSprite*> order = state.updateOrder;
    const std::vector<std::uint64_t> serials = state.updateSerials;
    for (std::size_t i = 0; i < order.size(); ++i) {
        IBaseSprite* sprite = order[i];
        if (StillRegistered(sprite, serials[i]) && sprite->GetSuspendTime() < kRenderSuspendEpsilon &&
            sprite->IsRenderable())
            sprite->Render();
    }
}

void SpriteSystem_ApplyShadowDetail()
{
    const auto setting = ReadNumberSetting("shadow:detail level");
    if (!setting)
        return;
    const std::int32_t level = FloatToInt(*setting);
    for (const auto& [serial, sprite] : State().registry) {
        const std::int32_t objectClass = sprite->GetObjectClass();
        if ((objectClass == kObjectClass_Npc || objectClass == kObjectClass_Gatherable) &&
            !GameData().GetObj(sprite->GetObject()))
            continue;
        sprite->SetShadowMode(ShadowModeFor(*sprite, level));
    }
}

void SpriteSystem_Register(IBaseSprite* sprite)
{
    SpriteSystemState& state = State();
    if (!sprite || state.serials.count(sprite))
        return;
    state.registry.emplace(sprite->GetSerialNumber(), sprite);
    state.serials.emplace(sprite, sprite->GetSerialNumber());
    RaiseSpriteEvent(sprite, kSpriteEvent_Registered);
}

void SpriteSystem_Unregister(IBaseSprite* sprite)
{
    SpriteSystemState& state = State();
    const auto found = state.serials.find(sprite);
    if (!sprite || found == state.serials.end())
        return;
    const std::uint64_t serial = found->second;
    for (IBaseSprite* other : SpriteSystem_GetSprites()) {
        if (!IsValidSprite(other))
            continue;
        other->UnregisterEffect(sprite);
        other->OnSpriteRemoved(sprite);
    }
    RaiseSpriteEvent(sprite, kSpriteEvent_Unregistered);
    EraseFirst(state.collidable, sprite);
    EraseFirst(state.touchTriggers, sprite);
    if (state.collision) {
        // The container would otherwise keep the entity for another frame.
        if (CSkEntity* entity = sprite->GetEntity())
            state.collision->RemoveEntity(entity);
    }
    sprite->DetachAll();
    state.registry.erase(serial);
    state.serials.erase(sprite);
}

void SpriteSystem_ResetActorMotion()
{
    for (const auto& [serial, sprite] : State().registry) {
        const std::int32_t objectClass = sprite->GetObjectClass();
        if (objectClass != kObjectClass_Player && objectClass != kObjectClass_Npc &&
            objectClass != kObjectClass_Gatherable)
            continue;
        if (sprite->GetSpriteType() != kSpriteType_Role)
            continue;
        CSkFusion_Actor* actor = static_cast<CRoleSprite*>(sprite)->GetActor();
        if (!actor)
            continue;
        actor->SetMoveVelocity({});
        if (CSkFusion_Sojourner* solver = actor->GetSojourner())
            solver->InvalidateCaches();
    }
}

void SpriteSystem_MoveStandingSprites(IBaseSprite* sprite)
{
    for (IBaseSprite* other : SpriteSystem_GetSprites()) {
        if (IsValidSprite(other) && other->GetSupport() == sprite)
            other->FollowSupport();
    }
}

bool SpriteFilterByGameMain(std::int32_t objectA, std::int32_t objectB)
{
    return g_pGameMain == nullptr || g_pGameMain->ShouldShowEffectById(objectA, objectB);
}
