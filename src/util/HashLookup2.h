#pragma once

#include "engine/core/Hash.h"

/// The lookup2 hash with the initial value 0, for tables that are keyed by text.
constexpr std::uint32_t HashLookup2(std::string_view bytes)
{
    return SkLookup2::Hash(bytes.data(), bytes.size(), 0);
}
