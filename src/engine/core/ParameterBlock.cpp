#include "engine/core/ParameterBlock.h"

#include <algorithm>
#include <cstring>

namespace {

/// How many floats a block copies for a parameter of this type.
std::size_t CopiedFloatCount(SkParameterType type)
{
    switch (type) {
    case skPARAMTYPE_SPECULAR_DIRECTION: return 3;
    case skPARAMTYPE_SPLAT_UV_MODIFIER:
    case skPARAMTYPE_WATER_PLANE: return 4;
    default: return 0;
    }
}

} // namespace

bool SkParameter_CarriesAddress(SkParameterType type)
{
    switch (type) {
    case skPARAMTYPE_WORLD_TRANSFORM:
    case skPARAMTYPE_VIEW_TRANSFORM:
    case skPARAMTYPE_PROJECTION_TRANSFORM:
    case skPARAMTYPE_AMBIENT_COLOR:
    case skPARAMTYPE_SH_COEFFICIENTS:
    case skPARAMTYPE_SPECULAR_DIRECTION:
    case skPARAMTYPE_CAMERA:
    case skPARAMTYPE_BONE_REMAP:
    case skPARAMTYPE_BONE_MATRICES:
    case skPARAMTYPE_SPLAT_UV_MODIFIER:
    case skPARAMTYPE_WATER_PLANE:
    case skPARAMTYPE_INSTANCE_DATA:
    case skPARAMTYPE_VS_CONSTANTS:
    case skPARAMTYPE_PS_CONSTANTS:
    case skPARAMTYPE_UV_TRANSFORM:
    case skPARAMTYPE_CLAMP_TRANSFORM:
    case skPARAMTYPE_FX_PARAM1:
    case skPARAMTYPE_FX_PARAM2:
    case skPARAMTYPE_FX_PARAM3:
    case skPARAMTYPE_FX_PARAM4: return true;
    default: return false;
    }
}

CSkParameterBlock::CSkParameterBlock(const CSkParameterBlock& other) : m_parameters(other.m_parameters)
{
    for (SkParameter& parameter : m_parameters) {
        if (const Vector* source = other.OwnedVector(parameter)) {
            Vector* copy = NewVector();
            *copy = *source;
            parameter.value = copy;
        }
    }
}

void CSkParameterBlock::SetParameter(SkParameterType type, SkParameterValue value)
{
    SkParameter& parameter = FindOrAppend(type);
    const std::size_t floatCount = CopiedFloatCount(type);
    const float* floats = value.AsPointer<const float>();
    if (floatCount == 0) {
        parameter.value = value;
        return;
    }
    if (!floats) {
        ShareParameter(type, nullptr);
        return;
    }
    Vector* vector = OwnedVector(parameter);
    if (!vector)
        vector = NewVector();
    std::memmove(vector->data(), floats, floatCount * sizeof(float));
    parameter.value = vector;
}

void CSkParameterBlock::ShareParameter(SkParameterType type, const void* address)
{
    SkParameter& parameter = FindOrAppend(type);
    if (parameter.value != address) {
        FreeVector(parameter);
        parameter.value = address;
    }
}

bool CSkParameterBlock::RemoveParameter(SkParameterType type)
{
    const auto found = std::ranges::find(m_parameters, type, &SkParameter::type);
    if (found == m_parameters.end())
        return false;
    FreeVector(*found);
    m_parameters.erase(found);
    return true;
}

void CSkParameterBlock::Clear()
{
    m_parameters.clear();
    m_vectors.clear();
}

std::optional<SkParameterValue> CSkParameterBlock::GetParameter(SkParameterType type) const
{
    const auto found = std::ranges::find(m_parameters, type, &SkParameter::type);
    return found != m_parameters.end() ? std::optional(found->value) : std::nullopt;
}

SkParameter& CSkParameterBlock::FindOrAppend(SkParameterType type)
{
    const auto found = std::ranges::find(m_parameters, type, &SkParameter::type);
    return found != m_parameters.end() ? *found : m_parameters.emplace_back(SkParameter{type, {}});
}

CSkParameterBlock::Vector* CSkParameterBlock::OwnedVector(const SkParameter& parameter) const
{
    if (CopiedFloatCount(parameter.type) == 0)
        return nullptr;
    for (const auto& vector : m_vectors) {
        if (parameter.value == vector.get())
            return vector.get();
    }
    return nullptr;
}

CSkParameterBlock::Vector* CSkParameterBlock::NewVector()
{
    return m_vectors.emplace_back(std::make_unique<Vector>()).get();
}

void CSkParameterBlock::FreeVector(const SkParameter& parameter)
{
    std::erase_if(m_vectors, [owned = OwnedVector(parameter)](const auto& vector) { return vector.get() == owned; });
}
