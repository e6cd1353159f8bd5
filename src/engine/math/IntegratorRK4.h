#pragma once

#include <array>
#include <functional>
#include <span>
#include <vector>

/// Integrates a small system of differential equations by the classical fourth-order Runge-Kutta method.
class CSkIntegrator_RK4 {
public:
    static constexpr std::size_t kMaxDimension = 16;

    /// The rate of change of one variable, given the time and all variables.
    using Derivative = std::function<float(float time, std::span<const float> state)>;

    /// Every variable becomes 0.
    void SetDimension(std::size_t count);
    /// Throws std::out_of_range from kMaxDimension on.
    void SetDerivative(std::size_t index, Derivative derivative) { m_derivatives.at(index) = std::move(derivative); }

    /// Advances the state from `time` by `step`. Throws std::bad_function_call when a variable has no derivative.
    void Step(float time, float step);

    std::span<float> GetState() { return m_state; }

private:
    void Evaluate(float time, std::span<const float> state, std::vector<float>& slopes) const;
    /// The state as it would be after following the slopes for `step`.
    std::span<const float> Extrapolate(const std::vector<float>& slopes, float step);

    std::array<Derivative, kMaxDimension> m_derivatives;
    std::vector<float> m_state;
    std::vector<float> m_scratch;
    std::array<std::vector<float>, 4> m_slopes;
};
