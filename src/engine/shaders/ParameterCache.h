#pragma once

#include "engine/core/ParameterBlock.h"

#include <array>
#include <bitset>
#include <optional>

class ISkViewpoint;

/// The parameters of one draw, with a slot for every type: what the renderer folds parameter blocks into, and what
/// it hands to ISkShader::SetParameters. Addresses are borrowed. Types from kSkParameterTypeCount up are never held.
class CSkParameterCache {
public:
    /// Cheap: only the presence bits are touched.
    void Clear() { m_present.reset(); }

    /// Replaces the value, where SkRenderParameters_Merge would combine.
    void Set(SkParameterType type, SkParameterValue value)
    {
        if (!HasSlot(type))
            return;
        m_present[type] = true;
        m_values[type] = value;
    }

    /// The way to set skPARAMTYPE_CAMERA, as the address must be that of the ISkViewpoint within the camera.
    void SetCamera(const ISkViewpoint* camera) { Set(skPARAMTYPE_CAMERA, camera); }

    bool Has(SkParameterType type) const { return HasSlot(type) && m_present[type]; }

    std::optional<SkParameterValue> Get(SkParameterType type) const
    {
        return Has(type) ? std::optional(m_values[type]) : std::nullopt;
    }

    /// Null when the type is absent.
    template <class T>
    const T* GetPointer(SkParameterType type) const
    {
        return Has(type) ? m_values[type].AsPointer<const T>() : nullptr;
    }

    /// Stores the value in `target` as an integer, an enum, a switch, a float or an address, whichever `target` is,
    /// and leaves `target` alone when the type is absent. Answers whether it is present.
    template <class T>
    bool Read(SkParameterType type, T& target) const
    {
        if (!Has(type))
            return false;
        if constexpr (std::is_pointer_v<T>)
            target = m_values[type].AsPointer<std::remove_pointer_t<T>>();
        else if constexpr (std::is_same_v<T, float>)
            target = m_values[type].AsFloat();
        else
            target = static_cast<T>(m_values[type].AsInt());
        return true;
    }

private:
    static constexpr bool HasSlot(SkParameterType type) { return std::size_t(type) < kSkParameterTypeCount; }

    std::bitset<kSkParameterTypeCount> m_present;
    std::array<SkParameterValue, kSkParameterTypeCount> m_values;
};

/// Folds one parameter in. The first value of a type is taken as it is. After that the two alphas and the diffuse
/// colour multiply, blend modes combine as SkAlphaMode says, and in every other type the later value wins.
void SkRenderParameters_Merge(SkParameterType type, CSkParameterCache& cache, SkParameterValue value);

/// Merges the block's parameters in their order.
void SkRenderParameters_MergeBlock(CSkParameterCache& cache, const CSkParameterBlock& block);
