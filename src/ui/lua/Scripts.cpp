#include "ui/lua/Scripts.h"

#include "engine/core/LuaChunk.h"
#include "platform/os/DebugOutput.h"

#include <cctype>
#include <utility>

#include <lua.hpp>

namespace {

UiScriptErrorReporter& Reporter()
{
    static UiScriptErrorReporter reporter;
    return reporter;
}

} // namespace

UiScriptErrorReporter SetUiScriptErrorReporter(UiScriptErrorReporter reporter)
{
    return std::exchange(Reporter(), std::move(reporter));
}

bool UiReportScriptError(std::string_view message)
{
    // A copy, so that a reporter that replaces itself keeps running.
    const UiScriptErrorReporter reporter = Reporter();
    if (reporter)
        return reporter(message);
    platform::DebugOutput(message);
    return false;
}

std::optional<std::string> UiLuaRun(lua_State* lua, std::string_view text, std::string_view fileName, int firstLine,
                                    int results)
{
    if (!lua)
        return std::string("no Lua state");
    const int top = lua_gettop(lua);
    // Lua counts lines from the start of the chunk: blank lines in front make them those of the file.
    std::string chunk;
    if (firstLine > 1) {
        chunk.assign(static_cast<std::size_t>(firstLine - 1), '\n');
        chunk += text;
        text = chunk;
    }
    // A chunk whose name starts with '@' counts as a file of the interface, so text never gets such a name.
    std::string chunkName;
    if (fileName.empty())
        chunkName = (text.starts_with('@') ? "=" : "") + std::string(text.substr(0, 40));
    else
        chunkName = (fileName.starts_with('=') ? "" : "@") + std::string(fileName);
    if (SkLua_LoadText(lua, text, chunkName.c_str()) != 0 || SkLua_ProtectedCall(lua, 0, results) != 0) {
        std::string error = UiLuaPopError(lua);
        lua_settop(lua, top);
        return error;
    }
    return std::nullopt;
}

std::string UiLuaPopError(lua_State* lua)
{
    std::string message;
    if (const char* text = lua_tostring(lua, -1))
        message = text;
    else
        message = std::string("(error object is a ") + luaL_typename(lua, -1) + " value)";
    lua_pop(lua, 1);
    return message;
}

bool UiLuaIsInsideCall(lua_State* lua)
{
    lua_Debug record;
    return lua && lua_getstack(lua, 0, &record) != 0;
}

namespace {

/// Files are named with '@', and add-ons live in the interface's "AddOns" folder.
bool IsOwnSource(const char* source)
{
    if (!source || source[0] != '@')
        return false;
    std::string path(source + 1);
    for (char& c : path)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    constexpr std::string_view kAddOns = "interface/addons/";
    return !path.starts_with(kAddOns) && path.find("/" + std::string(kAddOns)) == std::string::npos;
}

} // namespace

bool UiLuaIsOwnFunction(lua_State* lua, int index)
{
    if (!lua_isfunction(lua, index))
        return false;
    lua_Debug record;
    lua_pushvalue(lua, index);
    lua_getinfo(lua, ">S", &record);
    return IsOwnSource(record.source);
}

bool UiLuaIsOwnCall(lua_State* lua)
{
    // A coroutine's stack does not show who resumed it.
    const bool mainThread = lua_pushthread(lua) == 1;
    lua_pop(lua, 1);
    if (!mainThread)
        return false;
    lua_Debug record;
    for (int level = 0; lua_getstack(lua, level, &record) != 0; ++level) {
        lua_getinfo(lua, "S", &record);
        // A tail call has taken the place of its caller, whose source is gone.
        if (std::string_view(record.what) != "C" && !IsOwnSource(record.source))
            return false;
    }
    return true;
}
