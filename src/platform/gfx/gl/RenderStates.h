#pragma once

#include "platform/gfx/gl/DriverState.h"

#include <array>
#include <initializer_list>

namespace platform::gfx {

/// The values of one family of numbered states. Numbers outside the table are dropped and read as 0.
template <typename State, std::size_t Count>
class StateTable {
public:
    void Set(State state, StateValue value)
    {
        if (std::size_t(state) < Count)
            m_values[std::size_t(state)] = value;
    }

    StateValue Get(State state) const
    {
        return std::size_t(state) < Count ? m_values[std::size_t(state)] : StateValue();
    }

    template <typename Type>
    Type As(State state) const
    {
        if constexpr (std::is_same_v<Type, float>)
            return std::bit_cast<float>(Get(state).bits);
        else
            return Type(Get(state).bits);
    }

protected:
    StateTable(std::initializer_list<std::pair<State, StateValue>> defaults)
    {
        for (const auto& [state, value] : defaults)
            Set(state, value);
    }

private:
    std::array<StateValue, Count> m_values{};
};

/// The render states, at first with their defaults. A value that its state does not know acts as the default.
class RenderStates : public StateTable<RenderState, 256> {
public:
    RenderStates();

    /// Passes on the states that need neither a program nor the size of the target.
    void Apply(DriverState& driver) const;

private:
    void ApplyDepth(DriverState& driver) const;
    void ApplyStencil(DriverState& driver) const;
    void ApplyBlending(DriverState& driver) const;
    void ApplyRasterizer(DriverState& driver) const;
    BlendFormula Formula(RenderState operation, RenderState source, RenderState destination) const;
};

/// Looks up what OpenGL calls the value of an enumeration that starts at 1.
template <std::size_t Count>
GLenum Translate(StateValue value, const GLenum (&names)[Count], GLenum fallback)
{
    return value.bits - 1 < Count ? names[value.bits - 1] : fallback;
}

} // namespace platform::gfx
