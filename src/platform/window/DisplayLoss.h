#pragma once

struct SDL_Window;

namespace platform {

/// Has a broken connection to the window system of this window noted for DisplayLost, with a line in the debug
/// output, rather than end the program on the spot. Windows on one display share the watch.
void WatchDisplayLoss(SDL_Window* window);

} // namespace platform
