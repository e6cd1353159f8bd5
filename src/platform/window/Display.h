#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// Connects to the window system, unless that has been done. Everything in this folder calls it when it needs to.
/// False, with a line in the debug output, when there is none.
bool StartVideo();

/// Whether the connection to the window system has broken since a window was made, as when the display's server
/// ends. The program is to close then as if its window were closed; nothing it draws is seen any more.
bool DisplayLost();

/// Every mode has eight bits to a colour channel.
struct DisplayMode {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t refreshRate = 0; ///< in hertz; 0 is unknown, or any

    auto operator<=>(const DisplayMode&) const = default;
};

/// The number of monitors. Number 0 is the primary one.
int DisplayCount();

std::string DisplayName(int display);

/// The mode that the desktop runs in, also while a window has the screen in another.
std::optional<DisplayMode> DesktopMode(int display = 0);

/// The modes that a full-screen window may ask for: ascending, each once.
std::vector<DisplayMode> DisplayModes(int display = 0);

} // namespace platform
