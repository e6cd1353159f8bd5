#include "game/shell/SkalDev.h"

#include "engine/actors/Paperdoll.h"
#include "engine/actors/PaperdollCache.h"
#include "engine/animation/EntityProbes.h"
#include "engine/controllers/HighlighterController.h"
#include "engine/core/Settings.h"
#include "engine/renderer/Camera.h"
#include "engine/scene/Entity.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "platform/window/Keys.h"

#include <algorithm>

namespace {

constexpr std::int32_t kSpriteDestroyed = 2;
constexpr std::int32_t kPlayerClass = 1;
constexpr std::uint8_t kHostileRelation = 0x08;
constexpr std::uint8_t kAlwaysPickable = 0x04;
constexpr float kDepthBehindCamera = -10.0f;
constexpr float kHostileDepthPenalty = 4.0f;
constexpr std::int32_t kPlayerOnFurniture = 18;

} // namespace

CRoleSprite* CSkalDev::AcquireSprite(std::int32_t objectId, std::int32_t databaseId, std::int32_t worldId,
                                     bool* created)
{
    bool made = false;
    CRoleSprite* sprite = nullptr;
    const auto known = m_sprites.byWorldId.find(worldId);
    if (known == m_sprites.byWorldId.end()) {
        made = true;
        sprite = new CRoleSprite(true);
        sprite->SetRegisteredByDevice(true);
        m_sprites.byObjectId[objectId] = sprite;
        m_sprites.byWorldId[worldId] = objectId;
        if (databaseId > 0)
            m_sprites.byDatabaseId[databaseId] = objectId;
    } else {
        const std::int32_t previous = known->second;
        sprite = FindSpriteByGItemID(previous);
        if (objectId != previous) {
            m_sprites.byObjectId.erase(previous);
            if (sprite)
                m_sprites.byObjectId[objectId] = sprite;
            known->second = objectId;
            if (sprite)
                OnSpriteIdChanged(sprite, objectId);
        }
        if (const auto byDatabase = m_sprites.byDatabaseId.find(databaseId);
            databaseId > 0 && byDatabase != m_sprites.byDatabaseId.end())
            byDatabase->second = objectId;
    }
    if (sprite) {
        sprite->AddReference();
        sprite->SetId(objectId);
        sprite->SetDatabaseId(databaseId);
        sprite->SetWorldId(worldId);
        sprite->CancelPendingDeletion();
        if (made) {
            OnSpriteCreated(sprite);
            if (m_sprites.cacheWrites)
                m_sprites.awaitingCacheWrite.push_back(sprite);
        }
    }
    if (created)
        *created = made;
    return sprite;
}

CRoleSprite* CSkalDev::FindSpriteByGItemID(std::int32_t objectId) const
{
    const auto found = m_sprites.byObjectId.find(objectId);
    return found == m_sprites.byObjectId.end() ? nullptr : found->second;
}

CRoleSprite* CSkalDev::FindSpriteByDBID(std::int32_t databaseId) const
{
    const auto found = m_sprites.byDatabaseId.find(databaseId);
    return found == m_sprites.byDatabaseId.end() ? nullptr : FindSpriteByGItemID(found->second);
}

CRoleSprite* CSkalDev::FindSpriteByWorldGUID(std::int32_t worldId) const
{
    const auto found = m_sprites.byWorldId.find(worldId);
    return found == m_sprites.byWorldId.end() ? nullptr : FindSpriteByGItemID(found->second);
}

bool CSkalDev::ReleaseSpriteByWorldGUID(std::int32_t worldId)
{
    CRoleSprite* sprite = FindSpriteByWorldGUID(worldId);
    if (!sprite)
        return false;
    ReleaseSprite(sprite);
    ++m_sprites.pendingDeletions;
    return true;
}

void CSkalDev::ReleaseSprite(CRoleSprite* sprite)
{
    if (sprite)
        sprite->DropReference(false);
}

CRoleSprite* CSkalDev::AddRefSprite(CRoleSprite* sprite)
{
    if (sprite)
        sprite->AddReference();
    return sprite;
}

void CSkalDev::SweepSprites()
{
    if (m_sprites.cacheWrites) {
        auto& waiting = m_sprites.awaitingCacheWrite;
        waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                     [this](CRoleSprite* sprite) {
                                         if (sprite->IsDeletionPending())
                                             return true;
                                         switch (sprite->GetObjectClass()) {
                                         case 0: return false;
                                         case 2:
                                         case 4: break;
                                         default: return true;
                                         }
                                         CSkEntity* entity = sprite->GetEntity();
                                         ISkPaperdoll* found = entity ? SkEntity_FindPaperdoll(*entity) : nullptr;
                                         auto* paperdoll = SkCast<CSkPaperdoll>(found);
                                         if (!paperdoll || paperdoll->IsBuildPending() || !m_sprites.paperdollCache)
                                             return false;
                                         const char* name = entity->GetObjectName();
                                         m_sprites.paperdollCache->StorePaperdoll(name ? name : "", *paperdoll);
                                         return true;
                                     }),
                      waiting.end());
    }
    SpriteSystem_UpdateAll(m_frame.elapsed);
}

void CSkalDev::RenderSprites()
{
    SpriteSystem_RenderAll();
}

std::intptr_t CSkalDev::OnSpriteEvent(CRoleSprite* sprite, std::int32_t code, std::intptr_t, std::intptr_t)
{
    if (!sprite || code != kSpriteDestroyed || !sprite->IsRegisteredByDevice())
        return 0;
    // A destroyed sprite must not wait for a cache write either, whether or not the maps still know it.
    std::erase(m_sprites.awaitingCacheWrite, sprite);
    // The game hears of the removal while the sprite is still its player, so that it can let go of all it holds.
    const auto byObject = m_sprites.byObjectId.find(sprite->GetId());
    const bool registered = byObject != m_sprites.byObjectId.end() && byObject->second == sprite;
    if (registered)
        OnSpriteRemoved(sprite);
    if (m_sprites.player == sprite)
        m_sprites.player = nullptr;
    if (registered) {
        m_sprites.byObjectId.erase(byObject);
        m_sprites.byWorldId.erase(sprite->GetWorldId());
        m_sprites.byDatabaseId.erase(sprite->GetDatabaseId());
    }
    return 0;
}

CRoleSprite* CSkalDev::PickSprite(std::int32_t x, std::int32_t y, const std::vector<CRoleSprite*>* exclusions)
{
    if (!m_camera.camera)
        return nullptr;
    const bool shiftHeld = platform::IsKeyDown(platform::VirtualKey::Shift);
    struct Candidate {
        float depth;
        CRoleSprite* sprite;
    };
    std::vector<Candidate> candidates;
    for (const auto& [id, sprite] : m_sprites.byObjectId) {
        const bool hostile = sprite->GetRelationBitsA() & kHostileRelation;
        const bool pickable = sprite->GetRelationBitsB() & kAlwaysPickable;
        const bool player = sprite->GetObjectClass() == kPlayerClass;
        if ((hostile && !pickable && !player) || !sprite->IsTargetable())
            continue;
        if (shiftHeld && player)
            continue;
        if (exclusions && std::ranges::find(*exclusions, sprite) != exclusions->end())
            continue;
        float depth = m_camera.camera->GetViewProjection().TransformPointProjective(sprite->GetPosition()).z;
        if (depth <= kDepthBehindCamera)
            continue;
        if (hostile && !pickable)
            depth += kHostileDepthPenalty;
        if (sprite == m_sprites.player && sprite->GetSpawnCategory() == kPlayerOnFurniture)
            depth -= kHostileDepthPenalty;
        candidates.push_back({depth, sprite});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.depth < b.depth; });
    const auto width = static_cast<int>(m_window.clientWidth);
    const auto height = static_cast<int>(m_window.clientHeight);
    for (const bool coarse : {false, true})
        for (const Candidate& candidate : candidates)
            if (CSkEntity* entity = candidate.sprite->GetDisplayEntity();
                entity && SkEntity_PickRay(*entity, *m_camera.camera, width, height, x, y, coarse))
                return candidate.sprite;
    return nullptr;
}

bool CSkalDev::PickSpriteEntity(std::int32_t x, std::int32_t y, CRoleSprite*& sprite, float& distance) const
{
    if (!m_camera.camera)
        return false;
    const auto width = static_cast<int>(m_window.clientWidth);
    const auto height = static_cast<int>(m_window.clientHeight);
    for (const bool coarse : {false, true}) {
        bool found = false;
        for (const auto& [id, candidate] : m_sprites.byObjectId) {
            CSkEntity* entity = candidate->GetEntity();
            if (candidate->GetReferenceCount() <= 0 || !entity)
                continue;
            const auto hit = SkEntity_PickRay(*entity, *m_camera.camera, width, height, x, y, coarse);
            if (hit && (!found || *hit < distance)) {
                found = true;
                sprite = candidate;
                distance = *hit;
            }
        }
        if (found)
            return true;
    }
    return false;
}

void CSkalDev::SetHighlightTarget(CRoleSprite* sprite)
{
    if (!m_sprites.highlighter)
        return;
    CSkEntity* entity = nullptr;
    if (sprite)
        entity = sprite->GetOverrideEntity() ? sprite->GetOverrideEntity() : sprite->GetEntity();
    m_sprites.highlighter->SetTarget(entity);
}

void CSkalDev::RebuildSpriteTitles()
{
    for (const auto& [id, sprite] : m_sprites.byObjectId)
        sprite->RebuildNameLabel();
}

void CSkalDev::OnSpriteCreated(CRoleSprite*) {}
void CSkalDev::OnSpriteRemoved(CRoleSprite*) {}
void CSkalDev::OnSpriteIdChanged(CRoleSprite*, std::int32_t) {}

SkalDevSpriteMap& CSkalDev::GetSpriteMap()
{
    return m_sprites.byObjectId;
}

void CSkalDev::SetPaperdollCacheWrites(bool on)
{
    m_sprites.cacheWrites = on;
    if (CSkEngine_Settings* settings = SkEngine_GetSettings())
        settings->SetSetting("composite model:enable part compositing", std::int32_t{on});
}
