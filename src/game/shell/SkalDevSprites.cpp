#include "game/shell/SkalDev.h"

#include "engine/core/Settings.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"

bool CSkalDev::ReleaseSpriteByWorldGUID(std::int32_t worldId)
{
    const auto world = m_sprites.byWorldId.find(worldId);
    if (world == m_sprites.byWorldId.end())
        return false;
    CRoleSprite* sprite = FindSpriteByGItemID(world->second);
    if (!sprite)
        return false;
    ReleaseSprite(sprite);
    ++m_sprites.pendingDeletions;
    return true;
}

void CSkalDev::SweepSprites()
{
    // PENDING(CRoleSprite::GetObjectClass): paperdoll-cache writes of the waiting sprites, then the layer's update
}

void CSkalDev::RenderSprites()
{
    SpriteSystem_RenderAll();
}

void CSkalDev::ReleaseSprite(CRoleSprite* sprite)
{
    if (!sprite)
        return;
    sprite->DropReference(false);
}

CRoleSprite* CSkalDev::AddRefSprite(CRoleSprite* sprite)
{
    if (sprite)
        sprite->AddReference();
    return sprite;
}

std::intptr_t CSkalDev::OnSpriteEvent(CRoleSprite* sprite, std::int32_t code, std::intptr_t, std::intptr_t)
{
    if (!sprite || code != 2)
        return 0;
    // PENDING(CRoleSprite::GetId): forgets a registered sprite that the layer destroys
    return 0;
}

CRoleSprite* CSkalDev::PickSprite(std::int32_t, std::int32_t, const std::vector<CRoleSprite*>*)
{
    // PENDING(CRoleSprite::IsTargetable): the nearest pickable sprite under the point
    return nullptr;
}

void CSkalDev::SetHighlightTarget(CRoleSprite*)
{
    // PENDING(CRoleSprite::GetEntity): the highlighter takes the sprite's override or main entity
}

void CSkalDev::RebuildSpriteTitles()
{
    for (IBaseSprite* sprite : SpriteSystem_GetSprites()) {
        if (sprite->GetSpriteType() == kSpriteType_Role)
            static_cast<CRoleSprite*>(sprite)->RebuildNameLabel();
    }
}

void CSkalDev::OnSpriteCreated(CRoleSprite*) {}
void CSkalDev::OnSpriteRemoved(CRoleSprite*) {}
void CSkalDev::OnSpriteIdChanged(CRoleSprite*, std::int32_t) {}

SkalDevSpriteMap& CSkalDev::GetSpriteMap()
{
    return m_sprites.byObjectId;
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

void CSkalDev::SetPaperdollCacheWrites(bool on)
{
    m_sprites.cacheWrites = on;
    if (CSkEngine_Settings* settings = SkEngine_GetSettings())
        settings->SetSetting("composite model:enable part compositing", std::int32_t{on});
}
