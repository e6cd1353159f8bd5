#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A process that this one started, by its id.
using ProcessId = int;

/// The id of this process.
ProcessId CurrentProcessId();

/// Blanks the words that this process was started with after the program's name, once they have been read: the
/// system's process listings, which every user of the machine may read, then show the name alone. A launcher hands
/// the account's password over among them.
void HideArguments(int count, char** words);

/// Starts a program with the arguments as they are: no shell sees them. Its output goes where ours goes.
std::optional<ProcessId> StartProcess(const std::string& program, const std::vector<std::string>& arguments);

/// Asks a process that this one started to end, and then ends it when it has not within `graceMs`. It is waited for, so
/// that nothing of it is left.
void EndProcess(ProcessId process, unsigned graceMs = 1000);

/// Asks a process that this one started to end, as closing its window would. False when it is not there.
bool AskProcessToEnd(ProcessId process);

/// The exit code of a process that this one started, once it has ended; -1 when a signal ended it. Nothing when it
/// is still running after `timeoutMs`, or is not one of ours.
std::optional<int> WaitForProcess(ProcessId process, unsigned timeoutMs);

/// Whether a process that this one started is still running.
bool IsProcessRunning(ProcessId process);

/// Takes the program-wide claim of that name for as long as this process lives. False when another process of this
/// user holds it.
bool ClaimSingleInstance(std::string_view name);

/// Hands an address to the desktop's own handler for it, such as the user's web browser. False when none could be
/// started. Never waits for it.
bool OpenWithDesktop(std::string_view address);

} // namespace platform
