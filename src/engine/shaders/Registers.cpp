#include "engine/shaders/Registers.h"

#include "engine/core/Memory.h"
#include "engine/math/Matrix4x4.h"
#include "engine/shaders/ParameterCache.h"
#include "platform/gfx/Device.h"

#include <algorithm>

static_assert(SkVertexRegister::kCount == platform::gfx::kVertexRegisters);
static_assert(SkPixelRegister::kCount == platform::gfx::kPixelRegisters);

void SkRegisters_Copy(std::span<SkRegister> registers, std::int32_t first, const float* values, std::int32_t count)
{
    if (!values || first < 0 || count <= 0 || std::size_t(first) >= registers.size())
        return;
    const std::size_t fitting = std::min(std::size_t(count), registers.size() - std::size_t(first));
    SkFastBlockCopy(&registers[first], values, fitting * sizeof(SkRegister));
}

void SkRegisters_StoreMatrix(std::span<SkRegister> registers, int first, const CSkMatrix4x4& matrix, int columns)
{
    for (int k = 0; k < columns; ++k)
        registers[first + k] = {matrix.m[0][k], matrix.m[1][k], matrix.m[2][k], matrix.m[3][k]};
}

bool SkRegisters_TakeInstances(std::span<SkRegister> registers, const CSkParameterCache& cache,
                               const SkInstanceLayout& layout, std::int32_t& instanceCount)
{
    if (cache.Read(skPARAMTYPE_INSTANCE_COUNT, instanceCount))
        instanceCount = std::clamp(instanceCount, 0, layout.MaxInstances());

    const float* data = cache.GetPointer<float>(skPARAMTYPE_INSTANCE_DATA);
    SkRegisters_Copy(registers, layout.first, data, layout.End(instanceCount) - layout.first);
    return data != nullptr;
}
