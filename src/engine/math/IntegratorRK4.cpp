#include "engine/math/IntegratorRK4.h"

void CSkIntegrator_RK4::SetDimension(std::size_t count)
{
    m_state.assign(count, 0.0f);
    m_scratch = m_state;
    m_slopes.fill(m_state);
}

void CSkIntegrator_RK4::Step(float time, float step)
{
    auto& [k1, k2, k3, k4] = m_slopes;
    const float half = step * 0.5f;
    Evaluate(time, m_state, k1);
    Evaluate(time + half, Extrapolate(k1, half), k2);
    Evaluate(time + half, Extrapolate(k2, half), k3);
    Evaluate(time + step, Extrapolate(k3, step), k4);
    for (std::size_t i = 0; i < m_state.size(); ++i)
        m_state[i] += step * (k1[i] + 2.0f * k2[i] + 2.0f * k3[i] + k4[i]) / 6.0f;
}

void CSkIntegrator_RK4::Evaluate(float time, std::span<const float> state, std::vector<float>& slopes) const
{
    for (std::size_t i = 0; i < slopes.size(); ++i)
        slopes[i] = m_derivatives.at(i)(time, state);
}

std::span<const float> CSkIntegrator_RK4::Extrapolate(const std::vector<float>& slopes, float step)
{
    for (std::size_t i = 0; i < m_state.size(); ++i)
        m_scratch[i] = m_state[i] + slopes[i] * step;
    return m_scratch;
}
