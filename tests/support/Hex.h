#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

/// Bytes written by hand: pairs of hex digits, 'texts' in single quotes, and white space anywhere between.
/// `Hex("03000000 'ab' 00")` is seven bytes. Anything else throws.
std::vector<std::uint8_t> Hex(std::string_view text);
