#pragma once

#include "platform/window/Window.h"

#include <string_view>
#include <vector>

/// Works a window's keyboard and mouse as the window system would report it. Link test_window.
/// Keys are named as SDL names them: "A", "5", "Return", "Left Ctrl", "Keypad 4", "F10".
class FakeUser {
public:
    enum class Button { Left = 1, Middle = 2, Right = 3, Extra = 4 };

    explicit FakeUser(platform::Window& window);

    /// `text` is what the key types, and `symbol` what the layout has on it if that is not what the US layout has.
    /// Pressing a key that is down repeats it.
    FakeUser& Press(const char* key, std::string_view text = {}, char32_t symbol = 0);
    FakeUser& Release(const char* key);
    FakeUser& Tap(const char* key, std::string_view text = {}, char32_t symbol = 0);

    /// An input method shows unfinished text, or gives up on it when that is empty; and hands over finished text.
    FakeUser& Compose(std::string_view text);
    FakeUser& Commit(std::string_view text);

    FakeUser& MoveMouse(platform::Point position);
    FakeUser& Press(Button button);
    FakeUser& Release(Button button);
    FakeUser& TurnWheel(int notches);

    FakeUser& Activate(bool active);
    FakeUser& Resize(platform::Size size);
    FakeUser& Close();

    /// Runs the message loop until the queue is empty, and answers what it has dispatched.
    static std::vector<platform::Message> Deliver();

private:
    FakeUser& Key(const char* name, bool down, char32_t symbol);
    FakeUser& Click(Button button, bool down);
    FakeUser& WindowEvent(int kind, platform::Size size = {});

    platform::Window& m_window;
    std::uint32_t m_windowId;
    std::uint16_t m_modifiers = 0;
    std::vector<int> m_keysDown;
    platform::Point m_mouse;
};
