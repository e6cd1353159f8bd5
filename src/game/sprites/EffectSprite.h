#pragma once

#include "game/sprites/BaseSprite.h"

#include <cstdint>

class CEffectSprite;

/// Phases of an effect, driven by its model's motions.
enum EffectPhase : std::int32_t {
    kPhase_None = 0,
    kPhase_Appear = 1,
    kPhase_Loop = 2,
    kPhase_Disappear = 3,
    kPhase_Explode = 4,
    kPhase_Finished = 5,
};

/// (effect, user value)
using EffectSpriteCallback = void (*)(CEffectSprite* effect, std::intptr_t userValue);
/// (effect, user value); the answer is not used.
using EffectUpdateCallback = std::int32_t (*)(CEffectSprite* effect, std::intptr_t userValue);

/// A visual effect model shown at a point of an owner sprite, optionally stretched to a target: it goes through
/// appear, loop and disappear, or explodes once, and then has the sprite system delete it. Main thread only.
///
/// A caller that keeps a pointer to an effect tests it with IsValidSprite or clears it in the destroy callback.
class CEffectSprite : public IBaseSprite {
public:
    explicit CEffectSprite(bool registered);
    ~CEffectSprite() override;

    void Update(float seconds) override;
    void Render() override;
    void OnSpriteRemoved(IBaseSprite* sprite) override;
    bool IsVisible() const override;

    /// The next update places the effect at the point, once the owner's model has loaded.
    virtual void AttachTo(IBaseSprite* owner, std::int32_t pointId);
    /// The owner forgets the effect; the owner pointer stays.
    virtual void Detach();
    /// Binds the model's poly lines to the target's point, and keeps the authored size whatever the sizes of owner
    /// and target.
    virtual void SetTarget(IBaseSprite* target, std::int32_t pointId);
    virtual void PlayPhase(std::int32_t phase, CSkACT_ActionEvents* sink = nullptr, bool immediate = false);
    virtual std::int32_t GetPhase() const;
    /// Seconds the loop phase lasts; 0 loops until told.
    virtual void SetLoopTime(float seconds);
    virtual void SetAutoDelete(bool on);
    virtual bool GetAutoDelete() const;
    /// While clear, the sound events of a spell object's motions are skipped.
    virtual void SetSoundFlag(bool on);
    virtual bool GetSoundFlag() const;
    virtual void SetDestroyCallback(EffectSpriteCallback callback, std::intptr_t userValue);
    virtual void SetUserPair(std::int32_t a, std::int32_t b);
    virtual void SetUpdateCallback(EffectUpdateCallback callback, std::intptr_t userValue);
    virtual CSkEntity* GetOwnerPointEntity() const;
    virtual CSkEntity* GetTargetPointEntity() const;
    // Flying effects fill these; a plain effect ignores them.
    virtual void SetSource(IBaseSprite* source, std::int32_t pointId);
    virtual void SetTargetSprite(IBaseSprite* target, std::int32_t pointId);
    virtual void SetTargetPoint(float x, float y, float z);
    virtual void SetStartDelay(float seconds);
    virtual void SetHitCallback(EffectSpriteCallback callback, std::intptr_t userValue);
    virtual void UpdatePhase(float seconds);

    IBaseSprite* GetOwner() const { return m_owner; }
    IBaseSprite* GetTarget() const { return m_target; }
    std::int32_t GetOwnerPoint() const { return m_ownerPoint; }
    std::int32_t GetTargetPoint() const { return m_targetPoint; }
    bool IsPlaced() const { return m_placed != 0; }
    std::int32_t GetUserA() const { return m_userA; }
    std::int32_t GetUserB() const { return m_userB; }
    float GetPhaseTime() const { return m_phaseTime; }
    float GetExplodeDuration() const { return m_explodeDuration; }

protected:
    /// Places the effect at the owner's point; false while the owner's model is not there.
    bool PlaceAtOwner();

    EffectSpriteCallback m_destroyCallback = nullptr;
    std::intptr_t m_destroyValue = 0;
    std::int32_t m_userA = 0;
    std::int32_t m_userB = 0;
    EffectUpdateCallback m_updateCallback = nullptr;
    std::intptr_t m_updateValue = 0;
    IBaseSprite* m_owner = nullptr;
    IBaseSprite* m_target = nullptr;
    std::int32_t m_ownerPoint = 0;
    std::int32_t m_targetPoint = 0;
    std::int32_t m_phase = kPhase_None;
    float m_phaseTime = 0.0f;
    float m_explodeDuration = 0.0f;
    float m_loopTime = 0.0f;
    std::uint8_t m_placed = 1;
    std::uint8_t m_autoDelete = 1;
    std::uint8_t m_soundFlag = 1;
};
