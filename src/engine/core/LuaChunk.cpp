#include "engine/core/LuaChunk.h"

#include "platform/os/ProcessorTime.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include <lua.hpp>

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

/// The first byte of a precompiled chunk, which the loader takes as the sign to read bytecode.
constexpr char kBytecodeMark = '\x1b';
/// Instructions between two looks at the clock: a small share of the time of a busy script.
constexpr int kInstructionsPerCheck = 10000;
/// The most that the time between two checks counts for; more than that was spent in native code.
constexpr nanoseconds kLongestStep = std::chrono::milliseconds(100);
constexpr milliseconds kDefaultRunLimit = std::chrono::seconds(5);

std::atomic<milliseconds::rep> g_runLimitMs{kDefaultRunLimit.count()};

/// The outermost protected call that is running on this thread, if any.
struct RunBudget {
    lua_State* outermost = nullptr;
    int depth = 0;
    nanoseconds used{};
    nanoseconds lastCheck{};
    bool stopped = false;
};

thread_local RunBudget t_budget;

/// The name of a chunk as Lua's messages show it, without the mark of its kind.
std::string_view ShownName(const char* chunkName)
{
    std::string_view name = chunkName ? chunkName : "?";
    if (!name.empty() && (name.front() == '@' || name.front() == '='))
        name.remove_prefix(1);
    return name;
}

void CheckRunTime(lua_State* lua, lua_Debug* /*event*/)
{
    RunBudget& budget = t_budget;
    // A coroutine that was stopped in an earlier run goes back to the usual spacing of checks.
    if (!budget.stopped && lua_gethookcount(lua) != kInstructionsPerCheck)
        lua_sethook(lua, CheckRunTime, LUA_MASKCOUNT, kInstructionsPerCheck);
    if (budget.depth == 0)
        return;
    if (!budget.stopped) {
        const nanoseconds now = platform::ThreadProcessorTime();
        budget.used += std::min(now - budget.lastCheck, kLongestStep);
        budget.lastCheck = now;
        if (budget.used <= milliseconds(g_runLimitMs.load(std::memory_order_relaxed)))
            return;
        budget.stopped = true;
        // From now on every instruction of the outermost thread fails, so that handlers that others raise as they
        // unwind stop at once.
        lua_sethook(budget.outermost, CheckRunTime, LUA_MASKCOUNT, 1);
    }
    // So does every instruction of a coroutine, which would otherwise catch the stop with pcall and loop on between
    // two checks without ever returning to the outermost call.
    if (lua_gethookcount(lua) != 1)
        lua_sethook(lua, CheckRunTime, LUA_MASKCOUNT, 1);
    // Raised again at each check until the outermost call has returned, so that a script that catches it with pcall
    // cannot go on.
    // A hook runs inside the function that it stopped, so the place is that of level 0, not the caller's.
    lua_Debug place;
    if (lua_getstack(lua, 0, &place) != 0 && lua_getinfo(lua, "Sl", &place) != 0 && place.currentline > 0)
        lua_pushfstring(lua, "%s:%d: ", place.short_src, place.currentline);
    else
        lua_pushliteral(lua, "");
    lua_pushfstring(lua, "the script ran longer than %d ms and was stopped", static_cast<int>(g_runLimitMs.load()));
    lua_concat(lua, 2);
    lua_error(lua);
}

/// A script's name for its chunk. Names that start with '@' are those of files that the client loaded, so a script's
/// chunk gets '=' there instead, which Lua's messages show the same way.
std::string ScriptChunkName(const char* chunkName)
{
    std::string name = chunkName;
    if (!name.empty() && name.front() == '@')
        name.front() = '=';
    return name;
}

/// What "loadstring" and "load" answer: the function, or nil and the message.
int LoadResult(lua_State* lua, int status)
{
    if (status == 0)
        return 1;
    lua_pushnil(lua);
    lua_insert(lua, -2);
    return 2;
}

int CheckedLoadString(lua_State* lua)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(lua, 1, &length);
    const std::string chunkName = ScriptChunkName(luaL_optstring(lua, 2, text));
    return LoadResult(lua, SkLua_LoadText(lua, std::string_view(text, length), chunkName.c_str()));
}

int CheckedLoad(lua_State* lua)
{
    luaL_checktype(lua, 1, LUA_TFUNCTION);
    const std::string chunkName = ScriptChunkName(luaL_optstring(lua, 2, "=(load)"));
    // The pieces are gathered first, so that the first of them can be looked at before anything is compiled.
    luaL_Buffer pieces;
    luaL_buffinit(lua, &pieces);
    for (;;) {
        lua_pushvalue(lua, 1);
        lua_call(lua, 0, 1);
        if (lua_isnil(lua, -1)) {
            lua_pop(lua, 1);
            break;
        }
        if (!lua_isstring(lua, -1))
            return luaL_error(lua, "reader function must return a string");
        if (lua_objlen(lua, -1) == 0) {
            lua_pop(lua, 1);
            break;
        }
        luaL_addvalue(&pieces);
    }
    luaL_pushresult(&pieces);
    std::size_t length = 0;
    const char* text = lua_tolstring(lua, -1, &length);
    return LoadResult(lua, SkLua_LoadText(lua, std::string_view(text, length), chunkName.c_str()));
}

} // namespace

int SkLua_LoadText(lua_State* lua, std::string_view text, const char* chunkName)
{
    if (!text.empty() && text.front() == kBytecodeMark) {
        const std::string message = std::string(ShownName(chunkName)) + ": precompiled chunks are not accepted";
        lua_pushlstring(lua, message.data(), message.size());
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(lua, text.data(), text.size(), chunkName);
}

void SkLua_RestrictBaseLibrary(lua_State* lua)
{
    lua_register(lua, "loadstring", CheckedLoadString);
    lua_register(lua, "load", CheckedLoad);
    // "newproxy" is the one way a script could give itself a finaliser, which the collector runs at any allocation,
    // outside every protected call and its run limit.
    for (const char* reader : {"dofile", "loadfile", "newproxy"}) {
        lua_pushnil(lua);
        lua_setglobal(lua, reader);
    }
}

void SkLua_OpenScriptLibraries(lua_State* lua)
{
    const std::pair<lua_CFunction, const char*> libraries[] = {
        {luaopen_base, ""},
        {luaopen_string, LUA_STRLIBNAME},
        {luaopen_table, LUA_TABLIBNAME},
        {luaopen_math, LUA_MATHLIBNAME},
    };
    for (const auto& [open, name] : libraries) {
        lua_pushcfunction(lua, open);
        lua_pushstring(lua, name);
        lua_call(lua, 1, 0);
    }
    SkLua_RestrictBaseLibrary(lua);
}

int SkLua_ProtectedCall(lua_State* lua, int arguments, int results, int handler)
{
    // Set once, so that the count runs on across short calls. Threads that scripts make later take the hook from the
    // one that makes them.
    if (lua_gethook(lua) != CheckRunTime)
        lua_sethook(lua, CheckRunTime, LUA_MASKCOUNT, kInstructionsPerCheck);
    RunBudget& budget = t_budget;
    if (budget.depth == 0) {
        budget.outermost = lua;
        budget.used = {};
        budget.lastCheck = platform::ThreadProcessorTime();
        budget.stopped = false;
    }
    struct Nesting {
        RunBudget& budget;
        explicit Nesting(RunBudget& running) : budget(running) { ++budget.depth; }
        ~Nesting()
        {
            if (--budget.depth != 0)
                return;
            if (budget.stopped)
                lua_sethook(budget.outermost, CheckRunTime, LUA_MASKCOUNT, kInstructionsPerCheck);
            budget.outermost = nullptr;
        }
    } nesting(budget);
    return lua_pcall(lua, arguments, results, handler);
}

milliseconds SkLua_SetRunLimit(milliseconds limit)
{
    return milliseconds(g_runLimitMs.exchange(limit.count()));
}
