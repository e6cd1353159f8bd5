#pragma once

#include "game/sprites/LineEffectSprite.h"

/// An effect thrown on an arc from its source's point to a target point fixed at launch. Main thread only.
class CParabolaEffectSprite : public CLineEffectSprite {
public:
    explicit CParabolaEffectSprite(bool registered);

    void Update(float seconds) override;

    virtual void SetArcHeight(float height);
    virtual float GetArcFlightTime() const;

    float GetFlightDuration() const { return m_flightTime; }

protected:
    CSkVector3 LaunchPoint() const override;

private:
    float m_flightTime = 0.0f;
    float m_elapsed = 0.0f;
    float m_arcHeight = 50.0f;
    CSkVector3 m_start;
};
