#include "engine/device/Input.h"

#include "platform/window/Window.h"

bool CSkInput::Create(platform::Window* window)
{
    m_window = window;
    return m_window != nullptr;
}

bool CSkInputDevice::Create(CSkInput* input, SkInputDeviceKind kind)
{
    Release();
    if (!input || !input->GetWindow() || (kind != SkInputDeviceKind::Keyboard && kind != SkInputDeviceKind::Mouse))
        return false;
    m_input = input;
    m_kind = kind;
    return true;
}

bool CSkInputDevice::Poll()
{
    platform::Window* window = m_input ? m_input->GetWindow() : nullptr;
    if (!window)
        return false;
    return m_kind == SkInputDeviceKind::Keyboard ? PollKeyboard(*window) : PollMouse(*window);
}

bool CSkInputDevice::PollKeyboard(platform::Window& window)
{
    const std::optional<platform::KeyboardState> keys = window.ReadKeyboard();
    if (!keys)
        return false;
    for (std::size_t scanCode = 0; scanCode < m_keys.size(); ++scanCode)
        m_keys[scanCode] = (*keys)[scanCode] ? kDown : 0;
    return true;
}

bool CSkInputDevice::PollMouse(platform::Window& window)
{
    const std::optional<platform::MouseState> mouse = window.ReadMouse();
    if (!mouse)
        return false;
    m_axisX = mouse->motion.x;
    m_axisY = mouse->motion.y;
    m_axisZ = mouse->wheel;
    for (std::size_t button = 0; button < kButtons; ++button)
        m_buttons[button] = mouse->buttons[button] ? kDown : 0;
    return true;
}
