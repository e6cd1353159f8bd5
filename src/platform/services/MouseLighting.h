#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

class Window;

/// The window messages through which the client talks to the light-control tool of a gaming mouse, a program of its
/// own. Nothing here waits for the other program. Main thread only.
class MouseLighting {
public:
    virtual ~MouseLighting() = default;

    /// The window system's number for a message name, the same for every program that asks; 0 when it has none.
    virtual std::uint32_t RegisterMessage(std::string_view name) = 0;
    /// By which handle other programs know the window; 0 for none.
    virtual std::uintptr_t HandleOf(const Window* window) = 0;
    /// Posts the message to every top-level window, and returns at once.
    virtual void Broadcast(std::uint32_t message, std::uintptr_t first, std::intptr_t second) = 0;
    /// Whether the handle is a live window of a program that the broadcast reached, not one that merely knows the
    /// message's name.
    virtual bool IsAnsweringWindow(std::uintptr_t window) = 0;
    /// Puts the message in the window's queue without waiting for it to be handled; false when it went nowhere.
    virtual bool Post(std::uintptr_t window, std::uint32_t message, std::uintptr_t first, std::intptr_t second) = 0;
};

/// The lighting that was installed, or one that has no messages and reaches nobody.
MouseLighting& GetMouseLighting();
/// Installs a lighting, which stays the caller's; null removes it.
void SetMouseLighting(MouseLighting* lighting);

} // namespace platform
