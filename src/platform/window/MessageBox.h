#pragma once

#include <string_view>

namespace platform {

enum class MessageBoxIcon { None, Warning, Error };

/// Writes "caption: text" to the debug output and, where someone can see it, shows a box and waits for its OK button.
void ShowMessageBox(std::string_view text, std::string_view caption, MessageBoxIcon icon = MessageBoxIcon::None);

} // namespace platform
