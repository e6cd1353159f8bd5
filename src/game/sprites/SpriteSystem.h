#pragma once

// The process-wide layer that owns the live sprites and drives them: registration, the update and render passes,
// the sprite collision container, sprites standing on sprites and timed deletion. Main thread only.

#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

class CSkContainer_Collision;
class CSkEntity;
class CSkFontType;
class CSkFusion_Mime_Template;
class CSkGlobalEventManager;
class CSkOptimalTerrain;
class IBaseSprite;

/// Sprite-event codes raised by the system itself; role sprites raise the others.
enum SpriteEventCode : std::int32_t {
    kSpriteEvent_Registered = 1,
    kSpriteEvent_Unregistered = 2,
};

/// Called for every change a sprite reports: (sprite, code, a, b). The arguments are pointer-wide, because some
/// codes carry addresses.
using SpriteEventFunction = void (*)(IBaseSprite* sprite, std::int32_t code, std::intptr_t a, std::intptr_t b);

/// Whether the effects between two objects may be shown.
using SpriteFilterFunction = bool (*)(std::int32_t objectA, std::int32_t objectB);

/// The one sprite-event callback; null until the device installs it.
extern SpriteEventFunction SpriteEventCallback;
/// Consulted by role sprites; null until the game main object installs SpriteFilterByGameMain.
extern SpriteFilterFunction SpriteFilterHook;

/// Calls the sprite-event callback when one is installed.
void RaiseSpriteEvent(IBaseSprite* sprite, std::int32_t code, std::intptr_t a = 0, std::intptr_t b = 0);

/// A kept reference to a sprite that knows when the sprite has gone, even when another sprite later lives at the
/// same address. Use it for sprites that are kept from frame to frame.
class SpriteHandle {
public:
    SpriteHandle() = default;
    SpriteHandle(const IBaseSprite* sprite);

    /// The sprite while it is still registered, else null.
    IBaseSprite* Get() const;
    void Reset() { *this = SpriteHandle(); }
    /// The address it was made from, whether or not the sprite still lives; for comparisons only.
    const IBaseSprite* Address() const { return m_sprite; }
    bool operator==(const SpriteHandle& other) const
    {
        return m_sprite == other.m_sprite && m_serial == other.m_serial;
    }

private:
    const IBaseSprite* m_sprite = nullptr;
    std::uint64_t m_serial = 0;
};

void SpriteSystem_Init();
void SpriteSystem_Shutdown();
/// Deletes every sprite, clears the terrain and drops the cached resources that nothing uses any more.
void SpriteSystem_DeleteAll();

void SpriteSystem_SetTitleFont(CSkFontType* font);
CSkFontType* SpriteSystem_GetTitleFont();
void SpriteSystem_SetTitleScale(float scale);
float SpriteSystem_GetTitleScale();
void SpriteSystem_SetNoBloodModels(bool enabled);
bool SpriteSystem_GetNoBloodModels();
/// Not owned; null between worlds.
void SpriteSystem_SetTerrain(CSkOptimalTerrain* terrain);
CSkOptimalTerrain* SpriteSystem_GetTerrain();
/// Copied every update pass from "gm:show hidden".
bool SpriteSystem_GetShowHidden();
CSkFusion_Mime_Template* SpriteSystem_GetDefaultMimeTemplate();
/// Filled with the engine's default bone weights and tables, for skeletons without the full spine.
CSkFusion_Mime_Template* SpriteSystem_GetSecondMimeTemplate();

/// Whether the pointer names a registered sprite.
bool IsValidSprite(const IBaseSprite* sprite);
/// Whether the very sprite that the handle was made from is still registered.
bool IsValidSprite(const SpriteHandle& sprite);
/// Registered sprites in registration order.
std::vector<IBaseSprite*> SpriteSystem_GetSprites();
/// The same into a list that the caller keeps, so that a steady caller allocates nothing.
void SpriteSystem_GetSprites(std::vector<IBaseSprite*>& sprites);
std::int32_t SpriteSystem_GetSpriteCount();
/// The touch-trigger sprites of the last update pass.
const std::vector<IBaseSprite*>& SpriteSystem_GetTouchTriggerSprites();
/// The collidable sprites of the last update pass.
const std::vector<IBaseSprite*>& SpriteSystem_GetCollidableSprites();
/// The order of the last update pass; a sprite comes after the one it stands on.
const std::vector<IBaseSprite*>& SpriteSystem_GetUpdateOrder();

CSkContainer_Collision* GetSpriteCollisionContainer();
CSkGlobalEventManager* GetGlobalEventManager();

/// The height of the ground within `range` below a start 5 above the point; false on a miss, leaving `height`.
bool ProbeGroundHeight(const CSkVector3& point, float& height, float range);
/// Turns the model's forward axis (0, 0, -1) onto the facing, world up, uniformly scaled; its place stays.
void OrientEntityToFacing(CSkEntity* entity, const CSkVector3& facing, float scale);

void SpriteSystem_UpdateAll(float seconds);
void SpriteSystem_RenderAll();
/// Hands every sprite the shadow mode that "shadow:detail level" asks for.
void SpriteSystem_ApplyShadowDetail();

/// Registration is the base constructor's; the base destructor unregisters.
void SpriteSystem_Register(IBaseSprite* sprite);
void SpriteSystem_Unregister(IBaseSprite* sprite);

/// Actors of players, NPCs and gatherable objects drop their current velocities.
void SpriteSystem_ResetActorMotion();
/// Every sprite that stands on the given one follows it at once.
void SpriteSystem_MoveStandingSprites(IBaseSprite* sprite);

/// The filter the game main object installs: yes when it has none.
bool SpriteFilterByGameMain(std::int32_t objectA, std::int32_t objectB);
