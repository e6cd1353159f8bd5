#pragma once

#include <optional>
#include <utility>

/// Gathers short frames into steps, for a controller that looks at its clock at most thirty times a second.
class SkStepAccumulator {
public:
    static constexpr float kShortestStep = 0.033f;

    /// All the time gathered since the last step, once that is enough for another.
    std::optional<float> Add(float seconds)
    {
        m_gathered += seconds;
        if (m_gathered < kShortestStep)
            return std::nullopt;
        return std::exchange(m_gathered, 0.0f);
    }

private:
    float m_gathered = 0.0f;
};
