#pragma once

#include "engine/math/Vector2.h"
#include "platform/window/Geometry.h"
#include "platform/window/Keys.h"
#include "ui/widgets/Types.h"

#include <array>
#include <string_view>

/// The keyboard and the mouse in one frame, in the interface's screen units.
struct UiInputSnapshot {
    std::array<bool, 256> keys{}; ///< By virtual key.
    std::array<bool, kUiMouseButtonCount> buttons{};
    platform::Point position;
    CSkVector2 movement;
    float wheel = 0.0f;
};

/// A key or a mouse button, followed from frame to frame.
struct UiKeyState {
    void Update(bool down, float seconds);

    bool held = false;
    bool wentDown = false;     ///< In this frame.
    bool wentUp = false;       ///< In this frame.
    float holdTime = 0.0f;     ///< Seconds, without the frame in which it went down.
    float lastHoldTime = 0.0f; ///< Of the press before.
};

/// What the snapshots so far add up to.
struct UiInputState {
    void Update(float seconds, const UiInputSnapshot& snapshot);

    const UiKeyState& Key(platform::VirtualKey key) const { return keys[static_cast<std::size_t>(key)]; }
    const UiKeyState& Button(UiMouseButton button) const { return buttons[static_cast<std::size_t>(button)]; }

    std::array<UiKeyState, 256> keys;
    std::array<UiKeyState, kUiMouseButtonCount> buttons;
    platform::Point position;
    platform::Point previousPosition;
    CSkVector2 movement;
    float wheel = 0.0f;
};

/// What scripts and key bindings call a virtual key. Null when it has no name.
const char* KeyNameFromCode(std::uint32_t code);
/// In any letter case. 0 for an unknown name.
std::uint32_t KeyCodeFromName(std::string_view name);
/// Null for a number that is no button.
const char* MouseButtonName(UiMouseButton button);
