#pragma once

/// A value that blends linearly toward a target at a rate, in blends a second. A new target starts from the value
/// shown at that moment.
template <class T>
class CSkValueInterpolator {
public:
    CSkValueInterpolator() = default;
    explicit CSkValueInterpolator(const T& value) : m_value(value), m_target(value) {}
    virtual ~CSkValueInterpolator() = default;

    T GetValue() const { return m_t != 0.0f ? m_value * (1.0f - m_t) + m_target * m_t : m_value; }
    const T& GetTarget() const { return m_target; }
    bool IsBlending() const { return m_rate > 0.0f; }

    /// A rate of 0 or below leaves the value where it is.
    void SetTarget(float rate, const T& target)
    {
        if (m_rate > 0.0f)
            m_value = GetValue();
        m_t = 0.0f;
        m_rate = rate;
        m_target = target;
    }

    void SetValue(const T& value)
    {
        m_t = 0.0f;
        m_rate = 0.0f;
        m_value = value;
    }

    void Advance(float seconds)
    {
        if (m_rate <= 0.0f)
            return;
        m_t += m_rate * seconds;
        if (m_t > 1.0f) {
            m_t = 0.0f;
            m_value = m_target;
            m_rate = 0.0f;
        }
    }

private:
    float m_t = 0.0f;
    float m_rate = 0.0f;
    T m_value{};
    T m_target{};
};
