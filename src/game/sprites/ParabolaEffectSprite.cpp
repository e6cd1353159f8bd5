#include "game/sprites/ParabolaEffectSprite.h"

namespace {

constexpr float kDelayEpsilon = 0.001f;

} // namespace

CParabolaEffectSprite::CParabolaEffectSprite(bool registered) : CLineEffectSprite(registered)
{
    SetSpriteType(kSpriteType_ArcProjectile);
}

void CParabolaEffectSprite::Update(float seconds)
{
    if (m_launchPending) {
        SetPosition(m_source ? LaunchPoint() : m_position);
        if (m_owner)
            m_owner->GetAttachPointPosition(m_ownerPoint, m_fixedTarget);
        m_source = nullptr;
        m_sourcePoint = 0;
        m_launchPending = false;
        m_start = m_position;
        m_flightTime = GetArcFlightTime();
    } else if (m_phase == kPhase_Appear || m_phase == kPhase_Loop || m_phase == kPhase_Explode) {
        if (!UpdateLinger(seconds)) {
            if (m_startDelay > kDelayEpsilon) {
                m_startDelay -= seconds;
            } else {
                if (m_elapsed < m_flightTime) {
                    const float t = m_elapsed / m_flightTime;
                    const float rise = 2.0f * t - 1.0f;
                    SetPosition(m_start + (m_fixedTarget - m_start) * t +
                                CSkVector3{0.0f, m_arcHeight * (1.0f - rise * rise), 0.0f});
                } else {
                    SetPosition(m_fixedTarget);
                    PlayPhase(kPhase_Finished, nullptr, true);
                    Arrive();
                }
                m_elapsed += seconds;
            }
        }
    }
    UpdatePhase(seconds);
    IBaseSprite::Update(seconds);
}

CSkVector3 CParabolaEffectSprite::LaunchPoint() const
{
    CSkVector3 start = m_position;
    if (m_source)
        m_source->GetAttachPointPosition(m_sourcePoint, start);
    return start;
}

void CParabolaEffectSprite::SetArcHeight(float height)
{
    m_arcHeight = height;
}

float CParabolaEffectSprite::GetArcFlightTime() const
{
    return ParabolaFlightTime(m_position, m_fixedTarget, m_arcHeight, m_speedFactor);
}
