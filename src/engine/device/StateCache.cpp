#include "engine/device/StateCache.h"

void SkStateCache::Flush(gfx::Device& device)
{
    known.renderStates.Flush(
        [&](std::uint32_t state, std::uint32_t value) { device.SetRenderState(gfx::RenderState{state}, value); });

    for (std::uint32_t bits = std::exchange(known.dirtyStages, 0); bits != 0; bits &= bits - 1) {
        const auto stage = static_cast<std::uint32_t>(std::countr_zero(bits));
        known.stages[stage].stageStates.Flush([&](std::uint32_t state, std::uint32_t value) {
            device.SetStageState(stage, gfx::StageState{state}, value);
        });
        known.stages[stage].samplerStates.Flush([&](std::uint32_t state, std::uint32_t value) {
            device.SetSamplerState(stage, gfx::SamplerState{state}, value);
        });
    }

    known.vertexConstants.Flush(
        [&](const float* values, std::uint32_t count) { device.SetVertexConstants(0, values, count); });
    known.pixelConstants.Flush(
        [&](const float* values, std::uint32_t count) { device.SetPixelConstants(0, values, count); });
}
