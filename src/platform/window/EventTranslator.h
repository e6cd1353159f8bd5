#pragma once

#include "platform/window/Message.h"

#include <SDL_events.h>

#include <string_view>

namespace platform {

/// The name under which an SDL window knows its Window.
inline constexpr const char* kWindowDataKey = "platform::Window";

/// Turns SDL's events for one window into its messages and its key and mouse state.
class EventTranslator {
public:
    explicit EventTranslator(Window& window) : m_window(window) {}

    /// Translates every event that is waiting, for any window.
    static void Pump();

    void SetActive(bool active);
    void EndComposition();

private:
    void Translate(const SDL_Event& event);
    void OnWindowEvent(const SDL_WindowEvent& event);
    void OnResized(Size size);
    void OnKey(const SDL_KeyboardEvent& event);
    void OnText(std::u16string_view text);
    void OnUnfinishedText(std::u16string_view text);
    void OnMouseMotion(const SDL_MouseMotionEvent& event);
    void OnMouseButton(const SDL_MouseButtonEvent& event);
    void OnMouseWheel(const SDL_MouseWheelEvent& event);

    void PostComposingKey();
    void PostComposition(std::intptr_t kind, std::u16string_view text);

    Window& m_window;
};

} // namespace platform
