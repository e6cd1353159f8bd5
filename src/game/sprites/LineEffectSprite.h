#pragma once

#include "game/sprites/EffectSprite.h"

/// Whether a projectile flies to a sprite's point or to a place.
enum ProjectileTargetKind : std::int32_t {
    kTarget_SpritePoint = 0,
    kTarget_FixedPoint = 1,
};

/// An effect that flies in a straight line at constant speed from a point of its source to a point of a target
/// sprite, which it follows while it moves, or to a fixed place, turning its model along the flight. Main thread
/// only.
class CLineEffectSprite : public CEffectSprite {
public:
    explicit CLineEffectSprite(bool registered);

    void Update(float seconds) override;
    void OnSpriteRemoved(IBaseSprite* sprite) override;
    /// Also the flight speed, in units per second.
    void SetSpeedFactor(float factor) override;

    void SetSource(IBaseSprite* source, std::int32_t pointId) override;
    /// The target sprite and its point are kept in the owner fields.
    void SetTargetSprite(IBaseSprite* target, std::int32_t pointId) override;
    void SetTargetPoint(float x, float y, float z) override;
    void SetStartDelay(float seconds) override;
    void SetHitCallback(EffectSpriteCallback callback, std::intptr_t userValue) override;

    /// Turns the model's +Z axis onto the direction.
    virtual void SetDirection(const CSkVector3& direction);
    virtual float GetStartDelay() const;
    /// Seconds until arrival, estimated as a start at the speed that gains 50 units/s each second.
    virtual float GetFlightTime() const;

    std::int32_t GetTargetKind() const { return m_targetKind; }
    IBaseSprite* GetSource() const { return m_source; }
    const CSkVector3& GetFixedTarget() const { return m_fixedTarget; }
    float GetSpeed() const { return m_speed; }

protected:
    /// Where the flight starts: the source's shoot point, or its attach point.
    CSkVector3 SourcePoint() const;
    /// Where the flight of this kind starts while the source is there.
    virtual CSkVector3 LaunchPoint() const { return SourcePoint(); }
    /// The point flown to, when there is one.
    bool FlightTarget(CSkVector3& target) const;
    /// The linger after arrival; true while it runs.
    bool UpdateLinger(float seconds);
    void Arrive();

    EffectSpriteCallback m_hitCallback = nullptr;
    std::intptr_t m_hitValue = 0;
    std::int32_t m_targetKind = kTarget_SpritePoint;
    IBaseSprite* m_source = nullptr;
    std::int32_t m_sourcePoint = 0;
    /// A source was set and the first update has not yet started the flight. A source that goes before it leaves the
    /// projectile at its launch point.
    bool m_launchPending = false;
    float m_linger = 0.0f;
    float m_speed = 0.0f;
    float m_startDelay = 0.0f;
    CSkVector3 m_fixedTarget;
};

/// The length of a flight along an arc raised by `arcHeight` in its middle, measured over segments of about 15 units,
/// divided by the speed.
float ParabolaFlightTime(const CSkVector3& start, const CSkVector3& end, float arcHeight, float speed);
