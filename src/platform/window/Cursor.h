#pragma once

#include "platform/window/Geometry.h"

#include <cstdint>
#include <span>

namespace platform {

/// Gives the mouse cursor a picture for as long as it is over one of the program's windows: ARGB pixels, row by row
/// from the top. Main thread only, as is ShowCursor.
bool SetCursorImage(std::span<const std::uint32_t> pixels, Size size, Point hotSpot);

/// Back to the desktop's arrow.
void ResetCursorImage();

void ShowCursor(bool show);
bool IsCursorShown();

} // namespace platform
