#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

/// Gets one damaged copy. It may accept or refuse it, but must not crash, hang or allocate without bound.
using DamagedInputReader = std::function<void(std::span<const std::uint8_t>)>;

/// Feeds `read` damaged copies of a valid fixture: cut off, with single bytes changed, with 32-bit words replaced by
/// the values that break counts and offsets, and with several bytes changed at once.
///
/// Each of the four kinds gets at most `copiesPerKind` copies, spread over the fixture and densest at its start. The
/// copies are the same in every run, and each lies in a block of its exact size so that a sanitizer sees an over-read.
/// What `read` logs is swallowed.
void ForEachDamagedCopy(std::span<const std::uint8_t> valid, const DamagedInputReader& read,
                        std::size_t copiesPerKind = 400);
