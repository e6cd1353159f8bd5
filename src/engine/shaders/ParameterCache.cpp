#include "engine/shaders/ParameterCache.h"

#include "engine/core/Color4.h"
#include "engine/shaders/ShaderModes.h"

namespace {

std::int32_t CombineBlendModes(std::int32_t held, std::int32_t next)
{
    switch (held) {
    case skBLENDMODE_ADD:
    case skBLENDMODE_SUBTRACT: return held;
    case skBLENDMODE_ALPHA:
    case skBLENDMODE_ADD_OVER: return next == skBLENDMODE_SUBTRACT || next == skBLENDMODE_ADD_OVER ? next : held;
    default: return next;
    }
}

SkParameterValue Combine(SkParameterType type, SkParameterValue held, SkParameterValue next)
{
    switch (type) {
    case skPARAMTYPE_BLEND_MODE: return CombineBlendModes(held.AsInt(), next.AsInt());
    case skPARAMTYPE_ALPHA:
    case skPARAMTYPE_ALPHA_MODIFIER: return held.AsFloat() * next.AsFloat();
    case skPARAMTYPE_DIFFUSE_COLOR:
        return (CSkColor4::FromARGB(held.AsUInt()) * CSkColor4::FromARGB(next.AsUInt())).GetARGB();
    default: return next;
    }
}

} // namespace

void SkRenderParameters_Merge(SkParameterType type, CSkParameterCache& cache, SkParameterValue value)
{
    const std::optional<SkParameterValue> held = cache.Get(type);
    cache.Set(type, held ? Combine(type, *held, value) : value);
}

void SkRenderParameters_MergeBlock(CSkParameterCache& cache, const CSkParameterBlock& block)
{
    for (const SkParameter& parameter : block)
        SkRenderParameters_Merge(parameter.type, cache, parameter.value);
}
