#pragma once

#include "engine/core/Memory.h"

#include <cstdint>
#include <optional>

/// How many times `work` calls `new` on this thread, inside the standard library too; `malloc` is not seen. In a
/// sanitizer build the work is done but cannot be measured, and the answer is nothing:
///
///     EXPECT_EQ(CountAllocations([&] { scene.Update(); }).value_or(0), 0u);
///
/// For tests and benchmarks that link the engine.
template <typename Work>
std::optional<std::uint64_t> CountAllocations(Work&& work)
{
#ifdef CORTHWYNE_SANITIZED
    work();
    return std::nullopt;
#else
    const std::uint64_t before = SkMemory_GetThreadAllocationCount();
    work();
    return SkMemory_GetThreadAllocationCount() - before;
#endif
}
