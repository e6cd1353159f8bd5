#pragma once

#include "platform/window/Display.h"
#include "platform/window/Geometry.h"
#include "platform/window/Message.h"

#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace platform {

struct WindowSettings {
    std::string title;
    Size clientSize{1024, 768};
    bool visible = true;
};

/// Answers the message's result, which only Window::Send's and Dispatch's callers see. It may destroy the window.
using WindowProcedure = std::function<std::intptr_t(const Message&)>;

/// What becomes of keys that an input method would like to have.
enum class CompositionMode {
    Off,      ///< It gets none. Keys still type characters, but only letters, digits and unshifted signs.
    Floating, ///< It shows the unfinished text in a window of its own.
    Inline,   ///< The program shows the unfinished text, which Composition messages announce.
};

/// The keys that are down, by ScanCode.
using KeyboardState = std::bitset<256>;

struct MouseState {
    Point motion;                  ///< since the previous reading; MoveCursor is no motion
    std::int32_t wheel = 0;        ///< likewise; kWheelNotch to a notch, positive away from the user
    std::array<bool, 4> buttons{}; ///< left, right, middle, first extra
};

/// A resizable top-level window that OpenGL can draw in, and the input that reaches it. Main thread only, but for Post.
class Window {
public:
    /// Null, with a line in the debug output, when the window system refuses. A visible window starts as the active
    /// one, with the messages that say so in the queue.
    static std::unique_ptr<Window> Create(const WindowSettings& settings = {});
    /// Drops the window's queued messages.
    ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// For the graphics device.
    SDL_Window* Native() const { return m_native; }

    void SetProcedure(WindowProcedure procedure) { m_procedure = std::move(procedure); }
    /// Calls the procedure at once; 0 without one.
    std::intptr_t Send(MessageId id, std::uintptr_t first = 0, std::intptr_t second = 0);
    /// Queues a message. Any thread.
    void Post(MessageId id, std::uintptr_t first = 0, std::intptr_t second = 0);

    void SetTitle(const std::string& title);
    void Show(bool show);
    /// Asks for the keyboard.
    void Focus();
    bool IsActive() const { return m_active; }

    Size ClientSize() const;
    /// The client area on the screen. The frame around it is the window manager's affair.
    Rect Bounds() const;
    /// Causes no Size message. A window that the new size would carry past the edge of its display moves back onto
    /// it, as little as it must; one that still fits stays where it is.
    void SetClientSize(Size size);
    void MoveTo(Point position);
    void SetFramed(bool framed);

    /// Takes the whole monitor in the mode nearest to the one given, or in the desktop's if it cannot be switched.
    bool EnterFullScreen(const DisplayMode& mode);
    /// Back to the size that the window was last given.
    void LeaveFullScreen();
    bool IsFullScreen() const;

    /// Relative to the client area, and possibly outside it.
    Point CursorPosition() const;
    void MoveCursor(Point position);

    /// The state after the input that has been queued so far, or nothing while the window is not active. A key or
    /// button that went down and up again between two readings is down in the second. Until the next message is
    /// taken, IsKeyDown answers as the keys were when the buttons made the changes that a reading of the mouse
    /// reports.
    std::optional<KeyboardState> ReadKeyboard();
    std::optional<MouseState> ReadMouse();

    /// Floating at first.
    void SetCompositionMode(CompositionMode mode);
    CompositionMode GetCompositionMode() const { return m_compositionMode; }
    /// Where in the client area the input method's windows go.
    void SetCompositionPosition(Point position);
    /// The unfinished or finished text that the Composition message taken last announces.
    const std::u16string& CompositionText() const { return m_compositionText; }

private:
    friend class EventTranslator;
    friend class MessageQueue;

    explicit Window(SDL_Window* native);

    void KeepOnDisplay();

    SDL_Window* m_native;
    WindowProcedure m_procedure;
    bool m_active = false;

    Size m_knownSize;     ///< what the program set or was told last
    Size m_correctedSize; ///< the dragged size that was last overruled

    KeyboardState m_keysHeld;
    KeyboardState m_keysStruck; ///< went down since the last reading
    MouseState m_mouse;
    std::array<bool, 4> m_buttonsStruck{};
    std::array<bool, 4> m_buttonsRead{}; ///< as the last reading reported them
    Point m_cursor;
    std::optional<Point> m_cursorMovedTo; ///< until the window system has echoed MoveCursor

    CompositionMode m_compositionMode = CompositionMode::Floating;
    bool m_composing = false;
    std::u16string m_compositionText;
};

} // namespace platform
