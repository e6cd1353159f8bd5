#include "ui/lua/Scripts.h"

#include "platform/os/DebugOutput.h"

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
    const std::string chunkName = fileName.empty() ? std::string(text.substr(0, 40)) : "@" + std::string(fileName);
    if (luaL_loadbuffer(lua, text.data(), text.size(), chunkName.c_str()) != 0 || lua_pcall(lua, 0, results, 0) != 0) {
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
