#include "engine/core/Hash.h"

std::uint32_t SkHash_HashData(const void* data, std::size_t length)
{
    return SkLookup2::Hash(static_cast<const std::uint8_t*>(data), length);
}

std::uint32_t SkHash_HashInt32(std::uint32_t value)
{
    return SkHash_HashData(&value, sizeof value);
}

std::uint32_t SkHash_HashPointer(const void* pointer)
{
    const auto address = reinterpret_cast<std::uintptr_t>(pointer);
    return SkHash_HashInt32(static_cast<std::uint32_t>(address ^ (address >> 32)));
}
