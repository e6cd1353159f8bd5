#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Whether an address is one that may be handed to the web browser: http or https, without control characters.
bool IsWebAddress(std::string_view address);
/// Hands an http or https address to the desktop's browser; false for any other address or when none starts.
bool OpenWebAddress(std::string_view address);

/// Starts a program file with its arguments, never through a shell, and does not wait for it. False when it cannot.
bool StartProgram(const std::string& path, const std::vector<std::string>& arguments = {});

/// Ends every process of this user whose program file is exactly this one (letter case aside), but this process.
/// Answers how many were told to end.
int StopProcessesByPath(std::string_view path);

} // namespace platform
