#pragma once

#include <string_view>

struct BootConfig;

/// Whether a web address that a script gives may be opened: an http or https address on one of the hosts that the
/// boot configuration names for the client's pages (the web shop and its loading page, the board, the account and
/// report pages). Scripts come from anywhere, and the session number goes into their addresses.
bool IsBootConfigHost(const BootConfig& boot, std::string_view address);

/// The same with the running client's boot configuration. Refused, with a script error that names `function` but not
/// the address, when it is not on one of its hosts or no client runs. Main thread only.
bool CheckScriptAddress(std::string_view function, std::string_view address);
