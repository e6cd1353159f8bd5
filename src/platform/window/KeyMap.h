#pragma once

#include "platform/window/Keys.h"

struct SDL_Keysym;

namespace platform {

struct KeyIdentity {
    VirtualKey key = VirtualKey::None; ///< tells the left Shift, Control and Alt from the right
    ScanCode scanCode = 0;
};

KeyIdentity IdentifyKey(const SDL_Keysym& symbol);

/// Shift for LeftShift and RightShift, and so on; any other key is itself.
VirtualKey EitherSide(VirtualKey key);

/// What Tab, Enter, Escape, Backspace and Control with a letter type, for which SDL reports no text; else 0.
char16_t ControlCharacter(VirtualKey key, const SDL_Keysym& symbol);

/// What a key types as far as its symbol tells, for when SDL reports no text at all; else 0.
char16_t PlainCharacter(const SDL_Keysym& symbol);

} // namespace platform
