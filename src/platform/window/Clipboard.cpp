#include "platform/window/Clipboard.h"

#include "platform/text/Unicode.h"
#include "platform/window/Display.h"

#include <SDL.h>

#include <memory>

namespace platform {

std::u16string ClipboardText()
{
    if (!StartVideo())
        return {};
    const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), SDL_free);
    return text ? Utf8ToUtf16(text.get()) : std::u16string();
}

bool SetClipboardText(std::u16string_view text)
{
    return StartVideo() && SDL_SetClipboardText(Utf16ToUtf8(text).c_str()) == 0;
}

} // namespace platform
