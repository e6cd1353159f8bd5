#include "platform/window/Window.h"

#include "platform/os/DebugOutput.h"
#include "platform/window/Display.h"
#include "platform/window/DisplayLoss.h"
#include "platform/window/EventTranslator.h"
#include "platform/window/MessageQueue.h"

#include <SDL.h>

#include <utility>

namespace platform {

std::unique_ptr<Window> Window::Create(const WindowSettings& settings)
{
    if (!StartVideo())
        return nullptr;
    const auto create = [&](Uint32 flags) {
        return SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                settings.clientSize.width, settings.clientSize.height,
                                flags | SDL_WINDOW_RESIZABLE | (settings.visible ? 0 : SDL_WINDOW_HIDDEN));
    };
    SDL_Window* native = create(SDL_WINDOW_OPENGL);
    // Without OpenGL it is the graphics device that fails, and tells the user why.
    if (!native)
        native = create(0);
    if (!native) {
        ErrorPrint("Cannot create a window: %s", SDL_GetError());
        return nullptr;
    }

    WatchDisplayLoss(native);
    std::unique_ptr<Window> window(new Window(native));
    // Where there is no window manager, nobody would say so.
    EventTranslator(*window).SetActive(settings.visible);
    return window;
}

Window::Window(SDL_Window* native) : m_native(native), m_knownSize(ClientSize())
{
    SDL_SetWindowData(m_native, kWindowDataKey, this);
    SDL_StartTextInput();
}

Window::~Window()
{
    // A window of a lost display has gone with its server; destroying it would wait for an answer for ever.
    if (!DisplayLost())
        SDL_DestroyWindow(m_native);
    MessageQueue::Get().Forget(*this);
}

std::intptr_t Window::Send(MessageId id, std::uintptr_t first, std::intptr_t second)
{
    // A copy, because the procedure may destroy the window.
    const WindowProcedure procedure = m_procedure;
    return procedure ? procedure({this, id, first, second}) : 0;
}

void Window::Post(MessageId id, std::uintptr_t first, std::intptr_t second)
{
    MessageQueue::Get().Push({{this, id, first, second}});
}

void Window::SetTitle(const std::string& title)
{
    SDL_SetWindowTitle(m_native, title.c_str());
}

void Window::Show(bool show)
{
    if (show)
        SDL_ShowWindow(m_native);
    else
        SDL_HideWindow(m_native);
}

void Window::Focus()
{
    if (!m_active)
        SDL_RaiseWindow(m_native);
}

Size Window::ClientSize() const
{
    Size size;
    SDL_GetWindowSize(m_native, &size.width, &size.height);
    return size;
}

Rect Window::Bounds() const
{
    Point origin;
    SDL_GetWindowPosition(m_native, &origin.x, &origin.y);
    const Size size = ClientSize();
    return {origin.x, origin.y, origin.x + size.width, origin.y + size.height};
}

void Window::SetClientSize(Size size)
{
    if (SDL_GetWindowFlags(m_native) & SDL_WINDOW_MAXIMIZED)
        SDL_RestoreWindow(m_native);
    m_knownSize = size;
    SDL_SetWindowSize(m_native, size.width, size.height);
    KeepOnDisplay();
}

void Window::KeepOnDisplay()
{
    // A window is placed by its frame, which the window manager draws round the client area, where there is one.
    SDL_Rect usable;
    const int display = SDL_GetWindowDisplayIndex(m_native);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0)
        return;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(m_native, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    const Rect client = Bounds();
    const Rect frame{client.left - left, client.top - top, client.right + right, client.bottom + bottom};
    const Point placed = PlaceWithin(frame, {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h});
    if (placed != Point{frame.left, frame.top})
        SDL_SetWindowPosition(m_native, placed.x + left, placed.y + top);
}

void Window::MoveTo(Point position)
{
    SDL_SetWindowPosition(m_native, position.x, position.y);
}

void Window::SetFramed(bool framed)
{
    SDL_SetWindowBordered(m_native, framed ? SDL_TRUE : SDL_FALSE);
}

bool Window::EnterFullScreen(const DisplayMode& mode)
{
    const SDL_DisplayMode wanted{SDL_PIXELFORMAT_UNKNOWN, mode.width, mode.height, mode.refreshRate, nullptr};
    SDL_DisplayMode nearest;
    if (SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(m_native), &wanted, &nearest) &&
        SDL_SetWindowDisplayMode(m_native, &nearest) == 0 &&
        SDL_SetWindowFullscreen(m_native, SDL_WINDOW_FULLSCREEN) == 0)
        return true;
    if (SDL_SetWindowFullscreen(m_native, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        return true;
    ErrorPrint("Cannot take the full screen: %s", SDL_GetError());
    return false;
}

void Window::LeaveFullScreen()
{
    if (!IsFullScreen())
        return;
    SDL_SetWindowFullscreen(m_native, 0);
    SDL_SetWindowSize(m_native, m_knownSize.width, m_knownSize.height);
}

bool Window::IsFullScreen() const
{
    return (SDL_GetWindowFlags(m_native) & SDL_WINDOW_FULLSCREEN) != 0;
}

Point Window::CursorPosition() const
{
    // Only X11 tells where the cursor is once it has left the window.
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0)
        return m_cursorMovedTo.value_or(m_cursor);
    Point onScreen;
    SDL_GetGlobalMouseState(&onScreen.x, &onScreen.y);
    const Rect bounds = Bounds();
    return {onScreen.x - bounds.left, onScreen.y - bounds.top};
}

void Window::MoveCursor(Point position)
{
    // The move comes back as a MouseMove message, which a held cursor answers with another move.
    if (position == m_cursor && !m_cursorMovedTo)
        return;
    // A window that the cursor is not over may never hear of it.
    if (SDL_GetMouseFocus() == m_native) {
        m_cursorMovedTo = position;
    } else {
        m_cursorMovedTo.reset();
        m_cursor = position;
    }
    SDL_WarpMouseInWindow(m_native, position.x, position.y);
}

std::optional<KeyboardState> Window::ReadKeyboard()
{
    if (!m_active)
        return std::nullopt;
    return m_keysHeld | std::exchange(m_keysStruck, {});
}

std::optional<MouseState> Window::ReadMouse()
{
    if (!m_active)
        return std::nullopt;
    MouseState state = std::exchange(m_mouse, {{}, 0, m_mouse.buttons});
    static_assert(std::tuple_size_v<decltype(state.buttons)> == MessageQueue::kButtons);
    MessageQueue::ButtonChanges changes;
    for (std::size_t button = 0; button < state.buttons.size(); ++button) {
        state.buttons[button] |= std::exchange(m_buttonsStruck[button], false);
        if (state.buttons[button] != std::exchange(m_buttonsRead[button], state.buttons[button]))
            changes[button] = state.buttons[button];
    }
    MessageQueue::Get().HandleButtonChanges(changes);
    return state;
}

void Window::SetCompositionMode(CompositionMode mode)
{
    if (std::exchange(m_compositionMode, mode) == mode)
        return;
    if (mode == CompositionMode::Off) {
        SDL_StopTextInput();
        EventTranslator(*this).EndComposition();
    } else {
        SDL_SetHint(SDL_HINT_IME_INTERNAL_EDITING, mode == CompositionMode::Floating ? "1" : "0");
        SDL_StartTextInput();
    }
}

void Window::SetCompositionPosition(Point position)
{
    SDL_Rect caret{position.x, position.y, 1, 1};
    SDL_SetTextInputRect(&caret);
}

} // namespace platform
