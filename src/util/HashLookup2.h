#pragma once

#include <cstdint>
#include <string_view>

/// The lookup2 hash with the initial value 0, for tables that are keyed by text.
std::uint32_t HashLookup2(std::string_view bytes);
