#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CSkACT_ActionEvents;
class CSkEntity;
class CSkEntity_DecalShadow;

/// Object classes of a sprite.
enum SpriteObjectClass : std::int32_t {
    kObjectClass_Other = 0,
    kObjectClass_Player = 1,
    kObjectClass_Npc = 2,
    kObjectClass_SpellObject = 3,
    kObjectClass_Gatherable = 4,
};

/// What a sprite is, set by each constructor.
enum SpriteType : std::int32_t {
    kSpriteType_Base = 0,
    kSpriteType_Role = 1,
    kSpriteType_Effect = 2,
    kSpriteType_LineProjectile = 3,
    kSpriteType_ArcProjectile = 4,
};

enum SpriteShadowMode : std::int32_t {
    kShadowMode_None = 0,
    kShadowMode_Blob = 1,
    kShadowMode_Projected = 2,
};

/// Stance requests of SetCombatStance.
enum SpriteStanceRequest : std::int32_t {
    kStance_MotionEvent = 1,
    kStance_Sheathe = 4,
    kStance_Draw = 5,
};

/// The body of anything the game places in the scene: a main model, an optional override model shown instead of it,
/// a foot model, a decal shadow, its own position, facing, up vector and scale, child sprites at attach points,
/// registered effects, and the delete and suspend timers that the sprite system's passes honour. Main thread only.
class IBaseSprite {
public:
    /// Flags A.
    enum : std::uint8_t {
        kFlagA_Enabled = 0x01,
        kFlagA_Collidable = 0x02,
        kFlagA_TouchTrigger = 0x04,
        kFlagA_DeleteTimeSet = 0x08,
        kFlagA_AlignToUpVector = 0x10,
        kFlagA_AlignToTerrain = 0x20,
        kFlagA_Attached = 0x40,
        kFlagA_SharesParentShadow = 0x80,
    };
    /// Flags B.
    enum : std::uint8_t {
        kFlagB_ModelLoaded = 0x01,
        kFlagB_RoleReserved = 0x02,
        kFlagB_AuxA = 0x04,
        kFlagB_PassThrough = 0x08,
        kFlagB_AuxB = 0x10,
        kFlagB_StandsOnSprites = 0x20,
        kFlagB_SlopeProbing = 0x40,
    };

    /// With `registered` the sprite enters the sprite registry and raises sprite event 1.
    explicit IBaseSprite(bool registered);
    IBaseSprite(const IBaseSprite&) = delete;
    IBaseSprite& operator=(const IBaseSprite&) = delete;

    virtual ~IBaseSprite();
    /// Runs when the model has arrived; answers 1 so that the load event goes on to other handlers.
    virtual int OnModelLoaded();
    virtual bool IsModelLoaded() const;
    virtual void Update(float seconds);
    virtual void Render();
    /// Another sprite is being destroyed: forget every pointer to it.
    virtual void OnSpriteRemoved(IBaseSprite* sprite);
    virtual void SetId(std::int32_t id);
    virtual std::int32_t GetId() const;
    virtual std::int32_t GetSpriteType() const;
    virtual CSkEntity* GetEntity() const;
    virtual CSkEntity* GetOverrideEntity() const;
    /// The override entity when there is one, else the main entity.
    virtual CSkEntity* GetDisplayEntity() const;
    virtual void Show();
    virtual void Hide();
    virtual void SetVisible(bool visible);
    virtual bool IsVisible() const;
    virtual void SetEnabled(bool enabled);
    virtual bool IsEnabled() const;
    /// Visible and enabled, or the sprite system shows hidden sprites.
    virtual bool IsRenderable() const;
    virtual void SetCollidable(bool collidable);
    virtual bool IsCollidable() const;
    virtual void SetAuxFlagA(bool on);
    virtual bool GetAuxFlagA() const;
    virtual void SetStandsOnSprites(bool on);
    virtual bool GetStandsOnSprites() const;
    virtual void SetTouchTrigger(bool on);
    virtual bool IsTouchTrigger() const;
    virtual void SetObjectClass(std::int32_t objectClass);
    virtual std::int32_t GetObjectClass() const;
    /// Shows an object record: class, scale, alpha and model. False for the current id or a missing record.
    virtual bool SetObject(std::int32_t objectId, bool asynchronous);
    virtual std::int32_t GetObject() const;
    virtual bool LoadModel(const char* name, bool asynchronous, float scale);
    virtual bool LoadOverrideModel(const char* name);
    virtual bool LoadFootModel(const char* name);
    virtual void ReleaseFootModel();
    /// Hangs the foot model at "p_down" of the root carrier's display entity.
    virtual void AttachFootModel();
    virtual void Move(const CSkVector3& delta);
    virtual void SetPosition(const CSkVector3& position);
    virtual const CSkVector3& GetPosition() const;
    /// Only the horizontal part counts; `immediate` is for derived sprites that turn smoothly.
    virtual void SetFacing(const CSkVector3& facing, bool forced = false, bool immediate = false);
    virtual const CSkVector3& GetFacing() const;
    virtual void SetSpeedFactor(float factor);
    virtual float GetSpeedFactor() const;
    virtual void SetUpVector(const CSkVector3& up, bool immediate);
    virtual const CSkVector3& GetUpVector() const;
    virtual void SetAlignToUpVector(bool on);
    virtual bool IsAlignToUpVector() const;
    virtual void SetAlignToTerrain(bool on);
    virtual bool IsAlignToTerrain() const;
    /// Takes position and facing from the main entity.
    virtual void SyncFromEntity();
    /// Runs on a child after it followed its parent.
    virtual void SyncOrientation();
    virtual void SetActorOption(std::int32_t value);
    /// Relative multiplies the current scale.
    virtual void SetScale(float value, bool absolute);
    virtual void SetScaleFactor(float factor);
    virtual float GetScale() const;
    virtual float GetEntityScale() const;
    virtual void ClearDeleteTime();
    /// Seconds; 0 deletes the sprite at the next update pass.
    virtual void SetDeleteTime(float seconds);
    virtual float GetDeleteTime() const;
    virtual bool HasDeleteTime() const;
    virtual void SetSuspendTime(float seconds);
    virtual float GetSuspendTime() const;
    virtual CSkEntity* GetAttachPointEntity(std::int32_t pointId) const;
    virtual void GetAttachPointPositionByName(CSkVector3& position, const char* name) const;
    virtual bool GetAttachPointPosition(std::int32_t pointId, CSkVector3& position) const;
    virtual void GetAttachPointUp(CSkVector3& up, const char* name) const;
    virtual void SetCombatStance(std::int32_t request);
    /// One of eight 45-degree sectors of a vector around the facing: 1 ahead, 6 behind, 0 for a vertical vector.
    virtual std::int32_t GetDirectionSector(const CSkVector3& vector) const;
    /// Radians about the vertical axis.
    virtual CSkVector3 GetRotatedFacing(float angle) const;
    virtual bool IsInFront(const CSkVector3& vector) const;
    virtual bool PlayMotion(const char* name, CSkACT_ActionEvents* sink = nullptr);
    virtual bool HasMotion(const char* name) const;
    virtual bool SnapToGround(float range);
    virtual void SetShadowMode(std::int32_t mode);
    /// Without a point name the child follows this sprite's position.
    virtual void AttachChild(IBaseSprite* child, const char* pointName, bool attached, bool sharesShadow);
    virtual void DetachChild(IBaseSprite* child);
    virtual void OnDetachedFromParent();
    /// Lets go of every child and of the parent.
    virtual void DetachAll();
    virtual IBaseSprite* GetParent() const;
    virtual bool IsAttached() const;
    virtual void UpdateChildren();
    virtual std::int32_t GetChildCount() const;
    virtual bool RegisterEffect(IBaseSprite* effect, std::int32_t pointId);
    virtual bool UnregisterEffect(IBaseSprite* effect);
    virtual void ReattachEffects(CSkEntity* entity);
    virtual void SetPassThrough(bool on);
    virtual bool IsPassThrough() const;
    virtual void SetAuxFlagB(bool on);
    virtual bool GetAuxFlagB() const;
    virtual void ReleaseModel();
    virtual void ReleaseOverrideModel();
    virtual bool IsMotionComplete() const;
    virtual void AttachEntityAtPoint(bool attach, CSkEntity* entity, std::int32_t pointId);
    /// Resets the main entity's local transform to the scale and position; the facing comes back with SetFacing.
    virtual void ApplyTransform();

    /// The nearest collidable sprite that stands on sprites below this one, or null.
    IBaseSprite* FindSupportSprite() const;
    /// Moves with the support by as much as it moved since the last frame.
    void FollowSupport();
    IBaseSprite* GetSupport() const { return m_support; }
    void SetSupport(IBaseSprite* support) { m_support = support; }

    /// 0xAARRGGBB.
    void SetHighlight(std::uint32_t color);
    void ClearHighlight();
    void ApplyModelEntityOptions();

    struct DirectionMarker {
        std::int32_t key = 0;
        SkRef<CSkEntity> entity;
        std::uint32_t color = 0;
        CSkVector3 target;
    };

    /// False when the key is taken or the model does not load. `color` is 0xAARRGGBB.
    bool AddDirectionMarker(std::int32_t key, const char* modelName, std::uint32_t color);
    bool SetDirectionMarkerTarget(std::int32_t key, const CSkVector3& point);
    bool ShowDirectionMarker(std::int32_t key);
    bool HideDirectionMarker(std::int32_t key);
    /// The marker of that key; null when there is none.
    const DirectionMarker* GetDirectionMarker(std::int32_t key) const;
    /// Whether the marker of that key is there and not hidden.
    bool IsDirectionMarkerShown(std::int32_t key) const;

    std::uint8_t GetFlagsA() const { return m_flagsA; }
    std::uint8_t GetFlagsB() const { return m_flagsB; }
    float GetAlpha() const { return m_alpha; }
    float GetScaleFactor() const { return m_scaleFactor; }
    std::int32_t GetShadowMode() const { return m_shadowMode; }
    CSkEntity_DecalShadow* GetDecalShadow() const { return m_decalShadow.Get(); }
    const char* GetParentPointName() const { return m_parentPoint.empty() ? nullptr : m_parentPoint.c_str(); }
    const std::vector<IBaseSprite*>& GetChildren() const { return m_children; }
    const std::map<IBaseSprite*, std::int32_t>& GetRegisteredEffects() const { return m_effects; }
    /// Whether the constructor registered the sprite.
    bool IsRegistered() const { return m_registered; }
    /// Counts sprites in the order they were made; sort keys and SpriteHandle use it.
    std::uint64_t GetSerialNumber() const { return m_serial; }

protected:
    void SetSpriteType(std::int32_t type) { m_spriteType = type; }
    void SetFlagA(std::uint8_t bit, bool on) { m_flagsA = on ? (m_flagsA | bit) : (m_flagsA & ~bit); }
    void SetFlagB(std::uint8_t bit, bool on) { m_flagsB = on ? (m_flagsB | bit) : (m_flagsB & ~bit); }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    /// Has the global event manager hear the motion events of a model this sprite shows.
    void BindEntityEvents(CSkEntity* entity);

    SkRef<CSkEntity> m_entity;
    SkRef<CSkEntity> m_overrideEntity;
    SkRef<CSkEntity> m_footModel;
    SkRef<CSkEntity_DecalShadow> m_decalShadow;
    std::int32_t m_objectId = 0;
    std::int32_t m_objectClass = kObjectClass_Other;
    std::int32_t m_spriteType = kSpriteType_Base;
    std::int32_t m_serverId = 0;
    std::int32_t m_shadowMode = kShadowMode_Projected;
    CSkVector3 m_position;
    CSkVector3 m_facing{0.0f, 0.0f, -1.0f};
    float m_speedFactor = 1.0f;
    CSkVector3 m_lastProbe;
    CSkVector3 m_currentUp{0.0f, 1.0f, 0.0f};
    CSkVector3 m_targetUp{0.0f, 1.0f, 0.0f};
    float m_deleteTime = 0.0f;
    float m_suspendTime = 0.0f;
    float m_scale = 1.0f;
    float m_scaleFactor = 1.0f;
    float m_alpha = 1.0f;
    IBaseSprite* m_parent = nullptr;
    std::string m_parentPoint;
    CSkVector3 m_attachOrigin;
    std::vector<IBaseSprite*> m_children;
    IBaseSprite* m_support = nullptr;
    IBaseSprite* m_previousSupport = nullptr;
    CSkVector3 m_supportPosition;
    std::uint8_t m_visible = 1;
    std::uint8_t m_flagsA = kFlagA_Enabled;
    std::uint8_t m_flagsB = kFlagB_StandsOnSprites;
    std::map<IBaseSprite*, std::int32_t> m_effects;

private:
    DirectionMarker* FindMarker(std::int32_t key);
    void SubmitMarkers();

    std::vector<DirectionMarker> m_markers;
    std::vector<SkSubscription> m_modelSubscriptions;
    std::uint64_t m_serial = 0;
    bool m_registered = false;
};
