#pragma once

#include "platform/window/Geometry.h"
#include "platform/window/Keys.h"

#include <cstdint>
#include <optional>

namespace platform {

class Window;

/// What a message tells, and what its two parameters hold.
enum class MessageId : std::uint32_t {
    None = 0x0000,
    Size = 0x0005,                ///< SizeKind; the client size as a packed point
    Activate = 0x0006,            ///< 1 when the window becomes the active one, 0 when it stops being it
    SetFocus = 0x0007,            ///< the window has got the keyboard
    KillFocus = 0x0008,           ///< the window has lost it
    Close = 0x0010,               ///< a request: the window stays until its owner destroys it
    Quit = 0x0012,                ///< the exit code; belongs to no window
    ActivateApplication = 0x001C, ///< as Activate, and just before it
    SetCursor = 0x0020,           ///< the cursor has entered the client area
    InputLanguageChange = 0x0051, ///< only ever posted by the program: the window system names no language
    KeyDown = 0x0100,             ///< VirtualKey; packed KeyDetails. So have the three other key messages.
    KeyUp = 0x0101,
    Char = 0x0102,          ///< one UTF-16 unit, so that 0 to 255 are Latin-1; the KeyDetails of the key that typed it
    SystemKeyDown = 0x0104, ///< F10, or any key while Alt is held without Control
    SystemKeyUp = 0x0105,
    SystemChar = 0x0106,
    StartComposition = 0x010D,
    EndComposition = 0x010E,
    Composition = 0x010F, ///< nothing; kCompositionHasText or kCompositionHasResult
    MouseMove = 0x0200,   ///< nothing; the position in the client area as a packed point. So have the buttons.
    LeftButtonDown = 0x0201,
    LeftButtonUp = 0x0202,
    RightButtonDown = 0x0204,
    RightButtonUp = 0x0205,
    MiddleButtonDown = 0x0207,
    MiddleButtonUp = 0x0208,
    MouseWheel = 0x020A,      ///< the turn in bits 16 to 31, signed, kWheelNotch to a notch
    ExtraButtonDown = 0x020B, ///< 1 or 2 in bits 16 to 31
    ExtraButtonUp = 0x020C,
    Sizing = 0x0214,       ///< nothing; the address of the Rect that the user dragged out, which may be corrected
    ExitSizeMove = 0x0232, ///< the user has resized the window
    User = 0x0400,         ///< the first id that the program may give a meaning of its own
};

enum class SizeKind : std::uint32_t { Restored = 0, Minimized = 1, Maximized = 2 };

inline constexpr std::intptr_t kCompositionHasText = 0x0008;
inline constexpr std::intptr_t kCompositionHasResult = 0x0800;
inline constexpr std::int32_t kWheelNotch = 120;

struct Message {
    Window* window = nullptr;
    MessageId id = MessageId::None;
    std::uintptr_t first = 0;
    std::intptr_t second = 0;
};

/// The second parameter of the key and character messages.
struct KeyDetails {
    ScanCode scanCode = 0;
    bool altHeld = false;
    bool wasDown = false; ///< in a key-down message: the key repeats
    bool released = false;

    std::intptr_t Pack() const;
    static KeyDetails Unpack(std::intptr_t parameter);
};

/// Two signed 16-bit halves, x in the lower.
constexpr std::intptr_t PackPoint(Point point)
{
    return static_cast<std::intptr_t>(static_cast<std::uint16_t>(point.y)) << 16 | static_cast<std::uint16_t>(point.x);
}

constexpr Point UnpackPoint(std::intptr_t parameter)
{
    return {static_cast<std::int16_t>(parameter), static_cast<std::int16_t>(parameter >> 16)};
}

/// Removes the oldest message of any window from the program's queue. Never waits. A key's character is queued right
/// behind its key-down message. When the user has resized a window, its procedure gets Sizing during this call.
/// Main thread only, as are PeekMessage and Dispatch.
std::optional<Message> TakeMessage();

/// The message that TakeMessage would answer next, if it is queued already.
std::optional<Message> PeekMessage();

/// Hands a message to its window's procedure and answers the result.
std::intptr_t Dispatch(const Message& message);

/// Queues the Quit message. Any thread.
void PostQuit(int exitCode);

} // namespace platform
