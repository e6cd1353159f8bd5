#pragma once

#include <cstdint>

namespace platform {

/// The lights of a mouse whose maker's tool lets programs colour them. Main thread only.
class MouseLighting {
public:
    virtual ~MouseLighting() = default;

    /// False when no such tool answers.
    virtual bool Attach() = 0;
    /// An ARGB colour with one of the tool's effects.
    virtual void SetLight(std::uint32_t color, std::int32_t effect) = 0;
    virtual void Detach() = 0;
};

/// The lighting that was installed, or one that never attaches.
MouseLighting& GetMouseLighting();
/// Installs a lighting, which stays the caller's; null removes it.
void SetMouseLighting(MouseLighting* lighting);

} // namespace platform
