#pragma once

#include "platform/window/Keys.h"

#include <array>
#include <cstdint>

namespace platform {
class Window;
}

/// Names the window whose keyboard and mouse the input devices read. The window must outlive it.
class CSkInput {
public:
    /// False for null.
    bool Create(platform::Window* window);
    void Release() { m_window = nullptr; }

    platform::Window* GetWindow() const { return m_window; }

private:
    platform::Window* m_window = nullptr;
};

enum class SkInputDeviceKind : std::int32_t { None = 0, Keyboard = 1, Mouse = 2 };

/// The state of the keyboard or of the mouse, read once a frame. Typed text and the cursor's position come as window
/// messages. Main thread only, and one device of a kind to a window.
class CSkInputDevice {
public:
    static constexpr std::uint32_t kButtons = 4;
    /// What a key or button that is down has in its byte.
    static constexpr std::uint8_t kDown = 0x80;

    /// The input must outlive the device.
    bool Create(CSkInput* input, SkInputDeviceKind kind);
    void Release() { *this = {}; }

    /// Fails, and keeps the last state, while the window is in the background.
    bool Poll();

    bool IsKeyDown(platform::ScanCode scanCode) const { return m_keys[scanCode] & kDown; }
    /// Left, right, middle, extra.
    bool IsButtonDown(std::uint32_t button) const { return button < kButtons && (m_buttons[button] & kDown); }
    /// A byte for every scan code, and for every button.
    const std::array<std::uint8_t, 256>& GetKeyStates() const { return m_keys; }
    const std::array<std::uint8_t, kButtons>& GetButtonStates() const { return m_buttons; }

    /// The mouse's motion between the last two polls. Z is the wheel, at 120 to a notch.
    std::int32_t GetAxisX() const { return m_axisX; }
    std::int32_t GetAxisY() const { return m_axisY; }
    std::int32_t GetAxisZ() const { return m_axisZ; }

private:
    bool PollKeyboard(platform::Window& window);
    bool PollMouse(platform::Window& window);

    CSkInput* m_input = nullptr;
    SkInputDeviceKind m_kind = SkInputDeviceKind::None;
    std::array<std::uint8_t, 256> m_keys{};
    std::array<std::uint8_t, kButtons> m_buttons{};
    std::int32_t m_axisX = 0;
    std::int32_t m_axisY = 0;
    std::int32_t m_axisZ = 0;
};
