#pragma once

#include <cstdint>
#include <span>
#include <string>

// Passwords and tickets are overwritten before their memory is let go, so that no plain copy lingers.

void WipeBytes(std::span<std::uint8_t> bytes);
/// Also empties the text.
void WipeText(std::string& text);
