#include "platform/window/DisplayLoss.h"

#include "platform/os/DebugOutput.h"
#include "platform/window/Display.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xlib.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> displayLost = false;
Display* watchedDisplay = nullptr;

void NoteLoss()
{
    if (!displayLost.exchange(true))
        ErrorPrint("The display was lost: the program closes.");
}

// Called first for a broken connection. The library's own would print and then end the process from inside
// whatever call found the break.
int OnIoError(Display*)
{
    NoteLoss();
    return 0;
}

// Called next. Returning lets the library go on with a connection that it knows is dead: further requests on it do
// nothing, so the frame in progress finishes and the program leaves its loop.
void OnIoErrorExit(Display*, void*)
{
    NoteLoss();
}

} // namespace

void WatchDisplayLoss(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    if (!display || display == watchedDisplay)
        return;
    XSetIOErrorHandler(OnIoError);
    XSetIOErrorExitHandler(display, OnIoErrorExit, nullptr);
    watchedDisplay = display;
}

bool DisplayLost()
{
    return displayLost;
}

} // namespace platform
