#pragma once

#include "engine/core/Memory.h"
#include "engine/device/DeviceTypes.h"
#include "platform/gfx/Device.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <utility>

/// A table of numbered states, of which the changed ones wait to be written to the device.
template <std::uint32_t kCount>
class SkDeferredStates {
public:
    static constexpr bool Holds(std::uint32_t state) { return state < kCount; }

    std::optional<std::uint32_t> Get(std::uint32_t state) const
    {
        return (m_known[state / kWordBits] & Bit(state)) ? std::optional(m_values[state]) : std::nullopt;
    }

    /// False when the state is known to have that value already.
    bool Set(std::uint32_t state, std::uint32_t value)
    {
        if (Get(state) == value)
            return false;
        m_values[state] = value;
        m_known[state / kWordBits] |= Bit(state);
        m_dirty[state / kWordBits] |= Bit(state);
        return true;
    }

    /// Calls `write(state, value)` for each changed state, in ascending order.
    template <class Function>
    void Flush(Function write)
    {
        for (std::uint32_t word = 0; word < kWords; ++word) {
            for (std::uint64_t bits = std::exchange(m_dirty[word], 0); bits != 0; bits &= bits - 1) {
                const std::uint32_t state = word * kWordBits + static_cast<std::uint32_t>(std::countr_zero(bits));
                write(state, m_values[state]);
            }
        }
    }

private:
    static constexpr std::uint32_t kWordBits = 64;
    static constexpr std::uint32_t kWords = (kCount + kWordBits - 1) / kWordBits;

    static constexpr std::uint64_t Bit(std::uint32_t state) { return std::uint64_t{1} << state % kWordBits; }

    std::array<std::uint64_t, kWords> m_known{};
    std::array<std::uint64_t, kWords> m_dirty{};
    std::array<std::uint32_t, kCount> m_values{};
};

/// Shader constants that wait for the next draw. They are always written from register 0.
template <std::uint32_t kRegisters>
class SkConstantShadow {
public:
    /// False when there are not that many registers.
    bool Set(const void* registers, std::uint32_t count)
    {
        if (count > kRegisters)
            return false;
        SkFastBlockCopy(m_values.data(), registers, count * sizeof(float[4]));
        m_dirtyCount = std::max(m_dirtyCount, count);
        return true;
    }

    /// Calls `write(values, count)` if anything waits.
    template <class Function>
    void Flush(Function write)
    {
        if (m_dirtyCount != 0)
            write(m_values.data(), std::exchange(m_dirtyCount, 0));
    }

private:
    std::uint32_t m_dirtyCount = 0;
    std::array<float, kRegisters * 4> m_values{};
};

/// What CSkEngineD3D knows of the device's state. Bindings can be kept as addresses, because the device keeps alive
/// whatever is bound.
class SkStateCache {
public:
    static constexpr std::uint32_t kRenderTargets = 8;
    static constexpr std::uint32_t kStages = 16;

    /// An empty optional is a state that the device may have any value for.
    struct Known {
        struct Stage {
            SkDeferredStates<33> stageStates;
            SkDeferredStates<16> samplerStates;
        };

        std::array<std::optional<gfx::Surface*>, kRenderTargets> renderTargets;
        std::optional<gfx::Surface*> depthStencil;
        std::optional<std::pair<const gfx::Viewport*, gfx::Viewport>> viewport;
        std::optional<gfx::VertexDeclaration*> declaration;
        std::optional<gfx::VertexProgram*> vertexProgram;
        std::optional<gfx::PixelProgram*> pixelProgram;
        std::array<std::optional<std::pair<gfx::Buffer*, std::uint32_t>>, kSkVertexStreams> streams;
        std::optional<gfx::Buffer*> indices;
        std::array<std::optional<gfx::Texture*>, kStages> textures;

        SkDeferredStates<256> renderStates;
        std::array<Stage, kStages> stages;
        std::uint32_t dirtyStages = 0; ///< A bit for each stage with a state that waits.
        SkConstantShadow<gfx::kVertexRegisters> vertexConstants;
        SkConstantShadow<gfx::kPixelRegisters> pixelConstants;
    };

    struct Counters {
        std::uint32_t requests = 0;
        std::uint32_t changes = 0;
        std::uint32_t vertexConstantUploads = 0;
        std::uint32_t pixelConstantUploads = 0;
    };

    /// Calls `apply`, which answers whether the device agreed, unless the slot has the value already.
    template <class Value, class Function>
    SkDeviceResult SetNow(std::optional<Value>& slot, const Value& value, Function apply)
    {
        ++counters.requests;
        if (slot == value)
            return SkDeviceResult::Ok;
        ++counters.changes;
        if (!apply())
            return SkDeviceResult::InvalidCall;
        slot = value;
        return SkDeviceResult::Ok;
    }

    /// False when the set was redundant.
    template <std::uint32_t kCount>
    bool SetLater(SkDeferredStates<kCount>& states, std::uint32_t state, gfx::StateValue value)
    {
        ++counters.requests;
        const bool changed = states.Set(state, value.bits);
        counters.changes += changed;
        return changed;
    }

    template <std::uint32_t kCount>
    SkDeviceResult SetLaterInStage(std::uint32_t stage, SkDeferredStates<kCount> Known::Stage::*table,
                                   std::uint32_t state, gfx::StateValue value)
    {
        if (stage >= kStages || !SkDeferredStates<kCount>::Holds(state))
            return SkDeviceResult::InvalidCall;
        if (SetLater(known.stages[stage].*table, state, value))
            known.dirtyStages |= 1U << stage;
        return SkDeviceResult::Ok;
    }

    void Flush(gfx::Device& device);

    Known known;
    Counters counters;
};
