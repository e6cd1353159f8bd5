#include "platform/window/MessageBox.h"

#include "platform/os/DebugOutput.h"
#include "platform/window/Display.h"

#include <SDL.h>

#include <string>

namespace platform {
namespace {

bool IsAnyoneWatching()
{
    if (!StartVideo())
        return false;
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    return driver == "x11" || driver == "wayland";
}

Uint32 FlagsOf(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::Error: return SDL_MESSAGEBOX_ERROR;
    default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

} // namespace

void ShowMessageBox(std::string_view text, std::string_view caption, MessageBoxIcon icon)
{
    const std::string body(text);
    const std::string title(caption);
    ErrorOutput(title.empty() ? body : title + ": " + body);
    if (IsAnyoneWatching())
        SDL_ShowSimpleMessageBox(FlagsOf(icon), title.c_str(), body.c_str(), nullptr);
}

} // namespace platform
