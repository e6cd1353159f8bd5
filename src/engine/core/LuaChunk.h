#pragma once

// Lua text from files, packages, add-ons and scripts, compiled and run so that it stays inside the interpreter.
// Any thread; each thread keeps its own run limit.

#include <chrono>
#include <string_view>

struct lua_State;

/// Compiles source text as luaL_loadbuffer does and answers its status, with the function or the error message
/// pushed. A precompiled chunk is refused with an error that names the chunk: crafted bytecode reaches past the
/// interpreter into native memory, and nothing of ours is shipped precompiled.
int SkLua_LoadText(lua_State* lua, std::string_view text, const char* chunkName);

/// In a state whose base library is open: "load" and "loadstring" refuse precompiled chunks as SkLua_LoadText does,
/// "dofile" and "loadfile", which would read any file on the disk, are gone, and so is "newproxy", whose finalisers
/// would run outside the run limit.
void SkLua_RestrictBaseLibrary(lua_State* lua);

/// Opens the base, string, table and math libraries, the base one restricted as above: no files, no processes and no
/// modules. The base library brings "coroutine" along.
void SkLua_OpenScriptLibraries(lua_State* lua);

/// lua_pcall, with a script that runs past the run limit stopped by an error that says so. Calls made while one runs
/// share its limit, and a long stay in native code between two checks counts only as a short one, so that a
/// function that loads a zone is not charged to the script that called it.
int SkLua_ProtectedCall(lua_State* lua, int arguments, int results, int handler = 0);

/// Answers the limit that it replaces. The default is a few seconds of processor time.
std::chrono::milliseconds SkLua_SetRunLimit(std::chrono::milliseconds limit);
