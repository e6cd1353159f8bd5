#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Empty when the clipboard holds no text. Main thread only.
std::u16string ClipboardText();

/// Replaces what the clipboard holds; an empty text empties it. Main thread only.
bool SetClipboardText(std::u16string_view text);

} // namespace platform
