#pragma once

#include <functional>
#include <string_view>

/// Chooses where the connect and logout lines go. Until then they go nowhere. Main thread only.
void SetSessionLog(std::function<void(std::string_view line)> sink);

void WriteSessionLog(std::string_view line);
