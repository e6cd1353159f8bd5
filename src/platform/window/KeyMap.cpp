#include "platform/window/KeyMap.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <array>
#include <iterator>

namespace platform {
namespace {

using enum VirtualKey;

struct KeyRow {
    SDL_Scancode place;
    VirtualKey key; ///< in the US layout
    ScanCode scanCode;
};

constexpr KeyRow kKeys[] = {
    {SDL_SCANCODE_Q, Q, 0x10},
    {SDL_SCANCODE_W, W, 0x11},
    {SDL_SCANCODE_E, E, 0x12},
    {SDL_SCANCODE_R, R, 0x13},
    {SDL_SCANCODE_T, T, 0x14},
    {SDL_SCANCODE_Y, Y, 0x15},
    {SDL_SCANCODE_U, U, 0x16},
    {SDL_SCANCODE_I, I, 0x17},
    {SDL_SCANCODE_O, O, 0x18},
    {SDL_SCANCODE_P, P, 0x19},
    {SDL_SCANCODE_A, A, 0x1E},
    {SDL_SCANCODE_S, S, 0x1F},
    {SDL_SCANCODE_D, D, 0x20},
    {SDL_SCANCODE_F, F, 0x21},
    {SDL_SCANCODE_G, G, 0x22},
    {SDL_SCANCODE_H, H, 0x23},
    {SDL_SCANCODE_J, J, 0x24},
    {SDL_SCANCODE_K, K, 0x25},
    {SDL_SCANCODE_L, L, 0x26},
    {SDL_SCANCODE_Z, Z, 0x2C},
    {SDL_SCANCODE_X, X, 0x2D},
    {SDL_SCANCODE_C, C, 0x2E},
    {SDL_SCANCODE_V, V, 0x2F},
    {SDL_SCANCODE_B, B, 0x30},
    {SDL_SCANCODE_N, N, 0x31},
    {SDL_SCANCODE_M, M, 0x32},
    {SDL_SCANCODE_1, Digit1, 0x02},
    {SDL_SCANCODE_2, Digit2, 0x03},
    {SDL_SCANCODE_3, Digit3, 0x04},
    {SDL_SCANCODE_4, Digit4, 0x05},
    {SDL_SCANCODE_5, Digit5, 0x06},
    {SDL_SCANCODE_6, Digit6, 0x07},
    {SDL_SCANCODE_7, Digit7, 0x08},
    {SDL_SCANCODE_8, Digit8, 0x09},
    {SDL_SCANCODE_9, Digit9, 0x0A},
    {SDL_SCANCODE_0, Digit0, 0x0B},
    {SDL_SCANCODE_F1, F1, 0x3B},
    {SDL_SCANCODE_F2, F2, 0x3C},
    {SDL_SCANCODE_F3, F3, 0x3D},
    {SDL_SCANCODE_F4, F4, 0x3E},
    {SDL_SCANCODE_F5, F5, 0x3F},
    {SDL_SCANCODE_F6, F6, 0x40},
    {SDL_SCANCODE_F7, F7, 0x41},
    {SDL_SCANCODE_F8, F8, 0x42},
    {SDL_SCANCODE_F9, F9, 0x43},
    {SDL_SCANCODE_F10, F10, 0x44},
    {SDL_SCANCODE_F11, F11, 0x57},
    {SDL_SCANCODE_F12, F12, 0x58},
    {SDL_SCANCODE_F13, F13, 0x64},
    {SDL_SCANCODE_F14, F14, 0x65},
    {SDL_SCANCODE_F15, F15, 0x66},
    {SDL_SCANCODE_KP_0, Numpad0, 0x52},
    {SDL_SCANCODE_KP_1, Numpad1, 0x4F},
    {SDL_SCANCODE_KP_2, Numpad2, 0x50},
    {SDL_SCANCODE_KP_3, Numpad3, 0x51},
    {SDL_SCANCODE_KP_4, Numpad4, 0x4B},
    {SDL_SCANCODE_KP_5, Numpad5, 0x4C},
    {SDL_SCANCODE_KP_6, Numpad6, 0x4D},
    {SDL_SCANCODE_KP_7, Numpad7, 0x47},
    {SDL_SCANCODE_KP_8, Numpad8, 0x48},
    {SDL_SCANCODE_KP_9, Numpad9, 0x49},
    {SDL_SCANCODE_ESCAPE, Escape, 0x01},
    {SDL_SCANCODE_MINUS, Minus, 0x0C},
    {SDL_SCANCODE_EQUALS, Equals, 0x0D},
    {SDL_SCANCODE_BACKSPACE, Backspace, 0x0E},
    {SDL_SCANCODE_TAB, Tab, 0x0F},
    {SDL_SCANCODE_LEFTBRACKET, LeftBracket, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, RightBracket, 0x1B},
    {SDL_SCANCODE_RETURN, Enter, 0x1C},
    {SDL_SCANCODE_LCTRL, LeftControl, 0x1D},
    {SDL_SCANCODE_SEMICOLON, Semicolon, 0x27},
    {SDL_SCANCODE_APOSTROPHE, Apostrophe, 0x28},
    {SDL_SCANCODE_GRAVE, Grave, 0x29},
    {SDL_SCANCODE_LSHIFT, LeftShift, 0x2A},
    {SDL_SCANCODE_BACKSLASH, Backslash, 0x2B},
    {SDL_SCANCODE_COMMA, Comma, 0x33},
    {SDL_SCANCODE_PERIOD, Period, 0x34},
    {SDL_SCANCODE_SLASH, Slash, 0x35},
    {SDL_SCANCODE_RSHIFT, RightShift, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, NumpadMultiply, 0x37},
    {SDL_SCANCODE_LALT, LeftAlt, 0x38},
    {SDL_SCANCODE_SPACE, Space, 0x39},
    {SDL_SCANCODE_CAPSLOCK, CapsLock, 0x3A},
    {SDL_SCANCODE_NUMLOCKCLEAR, NumLock, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, ScrollLock, 0x46},
    {SDL_SCANCODE_KP_MINUS, NumpadSubtract, 0x4A},
    {SDL_SCANCODE_KP_PLUS, NumpadAdd, 0x4E},
    {SDL_SCANCODE_KP_PERIOD, NumpadDecimal, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, IsoBackslash, 0x56},
    {SDL_SCANCODE_KP_ENTER, Enter, 0x9C},
    {SDL_SCANCODE_RCTRL, RightControl, 0x9D},
    {SDL_SCANCODE_KP_DIVIDE, NumpadDivide, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, PrintScreen, 0xB7},
    {SDL_SCANCODE_RALT, RightAlt, 0xB8},
    {SDL_SCANCODE_PAUSE, Pause, 0xC5},
    {SDL_SCANCODE_HOME, Home, 0xC7},
    {SDL_SCANCODE_UP, Up, 0xC8},
    {SDL_SCANCODE_PAGEUP, PageUp, 0xC9},
    {SDL_SCANCODE_LEFT, Left, 0xCB},
    {SDL_SCANCODE_RIGHT, Right, 0xCD},
    {SDL_SCANCODE_END, End, 0xCF},
    {SDL_SCANCODE_DOWN, Down, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, PageDown, 0xD1},
    {SDL_SCANCODE_INSERT, Insert, 0xD2},
    {SDL_SCANCODE_DELETE, Delete, 0xD3},
    {SDL_SCANCODE_LGUI, LeftSuper, 0xDB},
    {SDL_SCANCODE_RGUI, RightSuper, 0xDC},
    {SDL_SCANCODE_APPLICATION, Menu, 0xDD},
};

const KeyRow* FindRow(SDL_Scancode place)
{
    const auto* row = std::ranges::find(kKeys, place, &KeyRow::place);
    return row != std::end(kKeys) ? row : nullptr;
}

/// Where the US layout has a symbol, if it is a letter, one of its unshifted signs or a key that types nothing.
SDL_Scancode UsPlaceOf(SDL_Keycode symbol)
{
    if (symbol & SDLK_SCANCODE_MASK)
        return static_cast<SDL_Scancode>(symbol & ~SDLK_SCANCODE_MASK);
    if (symbol >= SDLK_a && symbol <= SDLK_z)
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (symbol - SDLK_a));
    switch (symbol) {
    case SDLK_ESCAPE: return SDL_SCANCODE_ESCAPE;
    case SDLK_BACKSPACE: return SDL_SCANCODE_BACKSPACE;
    case SDLK_MINUS: return SDL_SCANCODE_MINUS;
    case SDLK_EQUALS: return SDL_SCANCODE_EQUALS;
    case SDLK_PLUS: return SDL_SCANCODE_EQUALS;
    case SDLK_LEFTBRACKET: return SDL_SCANCODE_LEFTBRACKET;
    case SDLK_RIGHTBRACKET: return SDL_SCANCODE_RIGHTBRACKET;
    case SDLK_BACKSLASH: return SDL_SCANCODE_BACKSLASH;
    case SDLK_SEMICOLON: return SDL_SCANCODE_SEMICOLON;
    case SDLK_QUOTE: return SDL_SCANCODE_APOSTROPHE;
    case SDLK_BACKQUOTE: return SDL_SCANCODE_GRAVE;
    case SDLK_COMMA: return SDL_SCANCODE_COMMA;
    case SDLK_PERIOD: return SDL_SCANCODE_PERIOD;
    case SDLK_SLASH: return SDL_SCANCODE_SLASH;
    default: return SDL_SCANCODE_UNKNOWN;
    }
}

/// The digit row keeps its meaning in layouts that put signs there, and so does a key with a foreign letter.
VirtualKey MeaningOf(const KeyRow& row, SDL_Keycode symbol)
{
    if (row.key >= Digit0 && row.key <= Digit9)
        return row.key;
    const KeyRow* meaning = FindRow(UsPlaceOf(symbol));
    return meaning ? meaning->key : row.key;
}

VirtualKey WithoutNumLock(VirtualKey key)
{
    constexpr VirtualKey kByDigit[] = {Insert, End, Down, PageDown, Left, Clear, Right, Home, Up, PageUp};
    if (key >= Numpad0 && key <= Numpad9)
        return kByDigit[static_cast<int>(key) - static_cast<int>(Numpad0)];
    return key == NumpadDecimal ? Delete : key;
}

} // namespace

KeyIdentity IdentifyKey(const SDL_Keysym& symbol)
{
    const KeyRow* row = FindRow(symbol.scancode);
    if (!row)
        return {};
    const VirtualKey key = MeaningOf(*row, symbol.sym);
    return {(symbol.mod & KMOD_NUM) ? key : WithoutNumLock(key), row->scanCode};
}

VirtualKey EitherSide(VirtualKey key)
{
    if (key == LeftShift || key == RightShift)
        return Shift;
    if (key == LeftControl || key == RightControl)
        return Control;
    if (key == LeftAlt || key == RightAlt)
        return Alt;
    return key;
}

namespace {

ScanCode FindScanCode(VirtualKey key)
{
    ScanCode inUsLayout = 0;
    for (const KeyRow& row : kKeys) {
        const VirtualKey meaning = MeaningOf(row, SDL_GetKeyFromScancode(row.place));
        if (meaning == key || EitherSide(meaning) == key)
            return row.scanCode;
        if (row.key == key)
            inUsLayout = row.scanCode;
    }
    return inUsLayout;
}

/// The place of every key in the layout, found when first asked: the game asks for all of them every frame, and each
/// takes a search of the whole keyboard. Main thread only.
struct KeyPlaces {
    std::array<ScanCode, 256> codes{};
    bool known = false;
};

KeyPlaces g_keyPlaces;

} // namespace

ScanCode ScanCodeOf(VirtualKey key)
{
    const auto code = static_cast<std::size_t>(key);
    if (code >= g_keyPlaces.codes.size())
        return FindScanCode(key);
    if (!g_keyPlaces.known) {
        for (std::size_t each = 0; each < g_keyPlaces.codes.size(); ++each)
            g_keyPlaces.codes[each] = FindScanCode(static_cast<VirtualKey>(each));
        g_keyPlaces.known = true;
    }
    return g_keyPlaces.codes[code];
}

void ForgetKeyPlaces()
{
    g_keyPlaces.known = false;
}

char16_t ControlCharacter(VirtualKey key, const SDL_Keysym& symbol)
{
    const bool control = symbol.mod & KMOD_CTRL;
    const bool alt = symbol.mod & KMOD_ALT;
    if (control && alt)
        return 0;
    if (control && key >= A && key <= Z)
        return static_cast<char16_t>(static_cast<int>(key) - static_cast<int>(A) + 1);
    switch (key) {
    case Backspace: return u'\b';
    case Escape: return u'\x1B';
    case Enter: return control ? u'\n' : u'\r';
    case Tab: return control || alt ? 0 : u'\t';
    case Space: return control ? u' ' : 0;
    default: return 0;
    }
}

char16_t PlainCharacter(const SDL_Keysym& symbol)
{
    if ((symbol.mod & KMOD_CTRL) || symbol.sym < SDLK_SPACE || symbol.sym > SDLK_z)
        return 0;
    const bool shift = symbol.mod & KMOD_SHIFT;
    if (symbol.sym >= SDLK_a) {
        const bool capital = shift != ((symbol.mod & KMOD_CAPS) != 0);
        return static_cast<char16_t>(capital ? symbol.sym - SDLK_a + 'A' : symbol.sym);
    }
    return shift && symbol.sym != SDLK_SPACE ? 0 : static_cast<char16_t>(symbol.sym);
}

} // namespace platform
