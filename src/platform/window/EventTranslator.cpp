#include "platform/window/EventTranslator.h"

#include "platform/text/Unicode.h"
#include "platform/window/KeyMap.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace platform {
namespace {

/// SDL reports a key and its text as two events. This is the key whose text may come next.
struct TypingKey {
    KeyDetails details;
    Uint16 modifiers = 0;
};
std::optional<TypingKey> g_typingKey;

struct ButtonRow {
    Uint8 button;
    VirtualKey key;
    MessageId down;
    MessageId up;
    std::uintptr_t first;
};

/// The first four are in the order of MouseState::buttons.
constexpr ButtonRow kButtons[] = {
    {SDL_BUTTON_LEFT, VirtualKey::LeftButton, MessageId::LeftButtonDown, MessageId::LeftButtonUp, 0},
    {SDL_BUTTON_RIGHT, VirtualKey::RightButton, MessageId::RightButtonDown, MessageId::RightButtonUp, 0},
    {SDL_BUTTON_MIDDLE, VirtualKey::MiddleButton, MessageId::MiddleButtonDown, MessageId::MiddleButtonUp, 0},
    {SDL_BUTTON_X1, VirtualKey::ExtraButton1, MessageId::ExtraButtonDown, MessageId::ExtraButtonUp, 1 << 16},
    {SDL_BUTTON_X2, VirtualKey::ExtraButton2, MessageId::ExtraButtonDown, MessageId::ExtraButtonUp, 2 << 16},
};

Window* FindWindow(Uint32 id)
{
    SDL_Window* native = SDL_GetWindowFromID(id);
    return native ? static_cast<Window*>(SDL_GetWindowData(native, kWindowDataKey)) : nullptr;
}

Uint32 WindowIdOf(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_TEXTEDITING: return event.edit.windowID;
    case SDL_TEXTEDITING_EXT: return event.editExt.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    default: return 0;
    }
}

} // namespace

void EventTranslator::Pump()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // Not SDL_PollEvent, which stops at a marker of its own and could part a key from its text.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (event.type == SDL_KEYMAPCHANGED)
            ForgetKeyPlaces();
        if (Window* window = FindWindow(WindowIdOf(event)))
            EventTranslator(*window).Translate(event);
        if (event.type == SDL_TEXTEDITING_EXT)
            SDL_free(event.editExt.text);
    }
    g_typingKey.reset();
}

void EventTranslator::Translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT: return OnWindowEvent(event.window);
    case SDL_KEYDOWN:
    case SDL_KEYUP: return OnKey(event.key);
    case SDL_TEXTINPUT: return OnText(Utf8ToUtf16(event.text.text));
    case SDL_TEXTEDITING: return OnUnfinishedText(Utf8ToUtf16(event.edit.text));
    case SDL_TEXTEDITING_EXT: return OnUnfinishedText(Utf8ToUtf16(event.editExt.text));
    case SDL_MOUSEMOTION: return OnMouseMotion(event.motion);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return OnMouseButton(event.button);
    case SDL_MOUSEWHEEL: return OnMouseWheel(event.wheel);
    }
}

void EventTranslator::OnWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: return m_window.Post(MessageId::Close);
    case SDL_WINDOWEVENT_ENTER: return m_window.Post(MessageId::SetCursor);
    case SDL_WINDOWEVENT_FOCUS_GAINED: return SetActive(true);
    case SDL_WINDOWEVENT_FOCUS_LOST: return SetActive(false);
    case SDL_WINDOWEVENT_RESIZED: return OnResized({event.data1, event.data2});
    case SDL_WINDOWEVENT_MINIMIZED:
        return m_window.Post(MessageId::Size, static_cast<std::uintptr_t>(SizeKind::Minimized));
    }
}

void EventTranslator::SetActive(bool active)
{
    if (std::exchange(m_window.m_active, active) == active)
        return;
    // What happened in the background is no input.
    m_window.m_keysStruck.reset();
    m_window.m_buttonsStruck = {};
    m_window.m_mouse.motion = {};
    m_window.m_mouse.wheel = 0;

    m_window.Post(MessageId::ActivateApplication, active);
    m_window.Post(MessageId::Activate, active);
    m_window.Post(active ? MessageId::SetFocus : MessageId::KillFocus);
}

void EventTranslator::OnResized(Size size)
{
    if (m_window.IsFullScreen() || std::exchange(m_window.m_knownSize, size) == size)
        return;
    if (SDL_GetWindowFlags(m_window.Native()) & SDL_WINDOW_MAXIMIZED) {
        m_window.Post(MessageId::Size, static_cast<std::uintptr_t>(SizeKind::Maximized),
                      PackPoint({size.width, size.height}));
        return;
    }

    const Rect bounds = m_window.Bounds();
    Rect wanted{bounds.left, bounds.top, bounds.left + size.width, bounds.top + size.height};
    const Uint32 id = SDL_GetWindowID(m_window.Native());
    m_window.Send(MessageId::Sizing, 0, reinterpret_cast<std::intptr_t>(&wanted));
    if (!FindWindow(id))
        return;

    // A window manager that answers a correction with the same size again has the last word.
    const Size corrected{wanted.Width(), wanted.Height()};
    if (corrected != size && std::exchange(m_window.m_correctedSize, size) != size) {
        m_window.SetClientSize(corrected);
        size = corrected;
    }
    m_window.Post(MessageId::Size, static_cast<std::uintptr_t>(SizeKind::Restored),
                  PackPoint({size.width, size.height}));
    m_window.Post(MessageId::ExitSizeMove);
}

void EventTranslator::OnKey(const SDL_KeyboardEvent& event)
{
    g_typingKey.reset();
    const bool down = event.type == SDL_KEYDOWN;
    const auto [sidedKey, scanCode] = IdentifyKey(event.keysym);
    if (sidedKey == VirtualKey::None)
        return;
    m_window.m_keysHeld[scanCode] = down;
    if (down)
        m_window.m_keysStruck[scanCode] = true;

    const VirtualKey key = EitherSide(sidedKey);
    const Uint16 modifiers = event.keysym.mod;
    const KeyDetails details{scanCode, (modifiers & KMOD_ALT) != 0, !down || event.repeat != 0, !down};
    const bool system =
        key == VirtualKey::F10 || ((details.altHeld || key == VirtualKey::Alt) && !(modifiers & KMOD_CTRL));
    const MessageId id = down ? (system ? MessageId::SystemKeyDown : MessageId::KeyDown)
                              : (system ? MessageId::SystemKeyUp : MessageId::KeyUp);
    MessageQueue::Get().Push({{&m_window, id, static_cast<std::uintptr_t>(key), details.Pack()}, sidedKey, down});
    if (!down)
        return;

    char16_t character = ControlCharacter(key, event.keysym);
    if (!character && m_window.m_compositionMode == CompositionMode::Off)
        character = PlainCharacter(event.keysym);
    if (character)
        m_window.Post(system ? MessageId::SystemChar : MessageId::Char, character, details.Pack());
    g_typingKey = TypingKey{details, modifiers};
}

void EventTranslator::OnText(std::u16string_view text)
{
    const std::optional<TypingKey> key = std::exchange(g_typingKey, std::nullopt);
    // Text that was on its way when composition was switched off has been typed by OnKey.
    if (m_window.m_compositionMode == CompositionMode::Off)
        return;
    if (m_window.m_composing) {
        PostComposingKey();
        PostComposition(kCompositionHasResult, text);
        EndComposition();
        return;
    }

    if (!key)
        PostComposingKey();
    else if ((key->modifiers & KMOD_CTRL) && !(key->modifiers & KMOD_ALT))
        return;
    // Many layouts type their rarer signs with the right Alt.
    const bool system = key && (key->modifiers & KMOD_LALT) && !(key->modifiers & KMOD_CTRL);
    for (const char16_t unit : text)
        m_window.Post(system ? MessageId::SystemChar : MessageId::Char, unit, key ? key->details.Pack() : 0);
}

void EventTranslator::OnUnfinishedText(std::u16string_view text)
{
    if (text.empty() || m_window.m_compositionMode == CompositionMode::Off)
        return EndComposition();
    PostComposingKey();
    if (!std::exchange(m_window.m_composing, true))
        m_window.Post(MessageId::StartComposition);
    PostComposition(kCompositionHasText, text);
}

void EventTranslator::EndComposition()
{
    if (std::exchange(m_window.m_composing, false))
        m_window.Post(MessageId::EndComposition);
}

// An input method swallows its keys, but the interface gives characters only to whoever got the last key.
void EventTranslator::PostComposingKey()
{
    const auto key = static_cast<std::uintptr_t>(VirtualKey::Composing);
    m_window.Post(MessageId::KeyDown, key, KeyDetails{}.Pack());
    m_window.Post(MessageId::KeyUp, key, KeyDetails{.wasDown = true, .released = true}.Pack());
}

void EventTranslator::PostComposition(std::intptr_t kind, std::u16string_view text)
{
    MessageQueue::Get().Push(
        {.message = {&m_window, MessageId::Composition, 0, kind}, .compositionText = std::u16string(text)});
}

void EventTranslator::OnMouseMotion(const SDL_MouseMotionEvent& event)
{
    const Point position{event.x, event.y};
    if (m_window.m_cursorMovedTo == position) {
        m_window.m_cursorMovedTo.reset();
    } else {
        m_window.m_mouse.motion.x += position.x - m_window.m_cursor.x;
        m_window.m_mouse.motion.y += position.y - m_window.m_cursor.y;
    }
    m_window.m_cursor = position;
    m_window.Post(MessageId::MouseMove, 0, PackPoint(position));
}

void EventTranslator::OnMouseButton(const SDL_MouseButtonEvent& event)
{
    const auto* row = std::ranges::find(kButtons, event.button, &ButtonRow::button);
    if (row == std::end(kButtons))
        return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    if (const auto index = static_cast<std::size_t>(row - kButtons); index < m_window.m_mouse.buttons.size()) {
        m_window.m_mouse.buttons[index] = down;
        m_window.m_buttonsStruck[index] |= down;
    }
    MessageQueue::Get().Push(
        {{&m_window, down ? row->down : row->up, row->first, PackPoint({event.x, event.y})}, row->key, down});
}

void EventTranslator::OnMouseWheel(const SDL_MouseWheelEvent& event)
{
    if (event.y == 0)
        return;
    const std::int32_t turn = event.y * kWheelNotch;
    m_window.m_mouse.wheel += turn;
    m_window.Post(MessageId::MouseWheel, static_cast<std::uintptr_t>(PackPoint({0, turn})),
                  PackPoint(m_window.m_cursor));
}

} // namespace platform
