#include "platform/window/Display.h"

#include "platform/os/DebugOutput.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

bool StartVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // An interrupt ends the program; SDL would turn it into a request that the game may refuse.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The game knows that the click that activates its window is to be ignored, so it has to see that click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_IME_INTERNAL_EDITING, "1");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ErrorPrint("Cannot connect to the window system: %s", SDL_GetError());
        return false;
    }
    // Held for good, or the driver would be unloaded with every last window.
    SDL_GL_LoadLibrary(nullptr);
    return true;
}

int DisplayCount()
{
    return StartVideo() ? std::max(SDL_GetNumVideoDisplays(), 0) : 0;
}

std::string DisplayName(int display)
{
    const char* name = StartVideo() ? SDL_GetDisplayName(display) : nullptr;
    return name ? name : "";
}

std::optional<DisplayMode> DesktopMode(int display)
{
    SDL_DisplayMode mode;
    if (!StartVideo() || SDL_GetDesktopDisplayMode(display, &mode) != 0)
        return std::nullopt;
    return DisplayMode{mode.w, mode.h, mode.refresh_rate};
}

std::vector<DisplayMode> DisplayModes(int display)
{
    const std::optional<DisplayMode> desktop = DesktopMode(display);
    if (!desktop)
        return {};
    std::vector<DisplayMode> modes{*desktop};
    for (int index = 0; index < SDL_GetNumDisplayModes(display); ++index) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, index, &mode) == 0)
            modes.push_back({mode.w, mode.h, mode.refresh_rate});
    }
    std::ranges::sort(modes);
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
    return modes;
}

} // namespace platform
