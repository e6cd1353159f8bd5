#include "support/window/FakeUser.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

std::uint16_t ModifierOf(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_LSHIFT: return KMOD_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return KMOD_RSHIFT;
    case SDL_SCANCODE_LCTRL: return KMOD_LCTRL;
    case SDL_SCANCODE_RCTRL: return KMOD_RCTRL;
    case SDL_SCANCODE_LALT: return KMOD_LALT;
    case SDL_SCANCODE_RALT: return KMOD_RALT;
    default: return 0;
    }
}

SDL_Event EventOfType(Uint32 type)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    return event;
}

} // namespace

FakeUser::FakeUser(platform::Window& window) : m_window(window), m_windowId(SDL_GetWindowID(window.Native())) {}

FakeUser& FakeUser::Key(const char* name, bool down, char32_t symbol)
{
    const SDL_Scancode key = SDL_GetScancodeFromName(name);
    EXPECT_NE(key, SDL_SCANCODE_UNKNOWN) << name;
    const bool wasDown = std::erase(m_keysDown, key) != 0;
    if (down)
        m_keysDown.push_back(key);
    m_modifiers = down ? m_modifiers | ModifierOf(key) : m_modifiers & ~ModifierOf(key);
    if (down && key == SDL_SCANCODE_NUMLOCKCLEAR)
        m_modifiers ^= KMOD_NUM;

    SDL_Event event = EventOfType(down ? SDL_KEYDOWN : SDL_KEYUP);
    event.key.windowID = m_windowId;
    event.key.repeat = down && wasDown;
    event.key.keysym = {key, symbol ? static_cast<SDL_Keycode>(symbol) : SDL_GetKeyFromScancode(key), m_modifiers, 0};
    SDL_PushEvent(&event);
    return *this;
}

FakeUser& FakeUser::Press(const char* key, std::string_view text, char32_t symbol)
{
    Key(key, true, symbol);
    return text.empty() ? *this : Commit(text);
}

FakeUser& FakeUser::Release(const char* key)
{
    return Key(key, false, 0);
}

FakeUser& FakeUser::Tap(const char* key, std::string_view text, char32_t symbol)
{
    return Press(key, text, symbol).Key(key, false, symbol);
}

FakeUser& FakeUser::Compose(std::string_view text)
{
    SDL_Event event = EventOfType(SDL_TEXTEDITING);
    event.edit.windowID = m_windowId;
    EXPECT_EQ(text.copy(event.edit.text, sizeof event.edit.text - 1), text.size());
    SDL_PushEvent(&event);
    return *this;
}

FakeUser& FakeUser::Commit(std::string_view text)
{
    SDL_Event event = EventOfType(SDL_TEXTINPUT);
    event.text.windowID = m_windowId;
    EXPECT_EQ(text.copy(event.text.text, sizeof event.text.text - 1), text.size());
    if (SDL_IsTextInputActive())
        SDL_PushEvent(&event);
    return *this;
}

FakeUser& FakeUser::MoveMouse(platform::Point position)
{
    m_mouse = position;
    SDL_Event event = EventOfType(SDL_MOUSEMOTION);
    event.motion.windowID = m_windowId;
    event.motion.x = position.x;
    event.motion.y = position.y;
    SDL_PushEvent(&event);
    return *this;
}

FakeUser& FakeUser::Click(Button button, bool down)
{
    SDL_Event event = EventOfType(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
    event.button.windowID = m_windowId;
    event.button.button = static_cast<Uint8>(button);
    event.button.x = m_mouse.x;
    event.button.y = m_mouse.y;
    SDL_PushEvent(&event);
    return *this;
}

FakeUser& FakeUser::Press(Button button)
{
    return Click(button, true);
}

FakeUser& FakeUser::Release(Button button)
{
    return Click(button, false);
}

FakeUser& FakeUser::TurnWheel(int notches)
{
    SDL_Event event = EventOfType(SDL_MOUSEWHEEL);
    event.wheel.windowID = m_windowId;
    event.wheel.y = notches;
    SDL_PushEvent(&event);
    return *this;
}

FakeUser& FakeUser::WindowEvent(int kind, platform::Size size)
{
    SDL_Event event = EventOfType(SDL_WINDOWEVENT);
    event.window.windowID = m_windowId;
    event.window.event = static_cast<Uint8>(kind);
    event.window.data1 = size.width;
    event.window.data2 = size.height;
    SDL_PushEvent(&event);
    return *this;
}

FakeUser& FakeUser::Activate(bool active)
{
    return WindowEvent(active ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

FakeUser& FakeUser::Resize(platform::Size size)
{
    SDL_SetWindowSize(m_window.Native(), size.width, size.height);
    return WindowEvent(SDL_WINDOWEVENT_RESIZED, size);
}

FakeUser& FakeUser::Close()
{
    return WindowEvent(SDL_WINDOWEVENT_CLOSE);
}

std::vector<platform::Message> FakeUser::Deliver()
{
    std::vector<platform::Message> messages;
    while (const std::optional<platform::Message> message = platform::TakeMessage()) {
        messages.push_back(*message);
        platform::Dispatch(*message);
    }
    return messages;
}
