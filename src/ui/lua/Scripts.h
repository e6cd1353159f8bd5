#pragma once

// Running Lua text, and where its errors go. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct lua_State;

/// Answers whether a script was told of the error.
using UiScriptErrorReporter = std::function<bool(std::string_view message)>;

/// Answers the reporter that it replaces. Without one, errors go to the debug output.
UiScriptErrorReporter SetUiScriptErrorReporter(UiScriptErrorReporter reporter);
bool UiReportScriptError(std::string_view message);

/// Compiles source text and runs it in protected mode. Answers the error, if there is one, and leaves the stack as it
/// was, but for the `results` that a successful run pushes. Messages name `fileName` if it is given, and count lines
/// from `firstLine`; a name that starts with '=' is no file, and the text is not the interface's own.
std::optional<std::string> UiLuaRun(lua_State* lua, std::string_view text, std::string_view fileName = {},
                                    int firstLine = 1, int results = 0);
/// Pops the value that a failed call has left, which need not be a text.
std::string UiLuaPopError(lua_State* lua);
/// Whether a Lua function, or a native one that Lua has called, is running.
bool UiLuaIsInsideCall(lua_State* lua);

/// Whether the Lua function at `index` was loaded from a file of the interface's own: not from an add-on's folder,
/// and not from text that a script compiled. Password boxes tell their text to such functions only.
bool UiLuaIsOwnFunction(lua_State* lua, int index);
/// Whether every Lua function that is running, on the main thread, is one of the interface's own.
bool UiLuaIsOwnCall(lua_State* lua);
