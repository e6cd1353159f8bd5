#pragma once

// How the program starts: the decisions it takes from its command line and the boot settings before any window
// opens, and the run from start-up to shutdown.

#include "game/shell/BootConfig.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The show command of a window that is shown normally, which is how the program is always started here.
inline constexpr int kShowNormal = 1;

/// "UpdateLauncher" at the start of a command line of at least its length, in any letter case.
bool IsLauncherUpdate(std::string_view commandLine);
/// "NoCheckVersion" at the start, in any letter case, and only with the normal show command.
bool SkipsVersionCheck(std::string_view commandLine, int showCommand);

/// Split at spaces as the chat line does: a run of spaces separates two words, and a leading space makes the first
/// word empty.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

/// The two words that follow the command line's keyword, or its first two words without one. Missing ones are empty.
struct CommandLineWords {
    std::string first;
    std::string second;
};
CommandLineWords CommandLineArguments(std::string_view commandLine);

/// The boot switches in one byte: guild battleground (bit 0), third login channel (bit 1), the voice agreement
/// (bit 2), the login episode's low five bits above them.
std::uint8_t BootSwitches(const BootConfig& config);

/// "%d.%d.%d.%d" of the program's own version.
std::string ProgramVersionText();

/// The whole run of the program: start-up, the message loop and shutdown. Answers the exit code.
int RunClient(std::string_view commandLine, int showCommand = kShowNormal);
