#pragma once

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <string>

namespace script_turns {

inline double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

/// Compiles a chunk of script and keeps it in the registry; its reference.
inline int Compile(lua_State* lua, const char* text)
{
    luaL_loadstring(lua, text);
    return luaL_ref(lua, LUA_REGISTRYINDEX);
}

/// Runs a chunk kept by `Compile`; the number it returns.
inline lua_Integer Run(lua_State* lua, int chunk)
{
    lua_rawgeti(lua, LUA_REGISTRYINDEX, chunk);
    lua_call(lua, 0, 1);
    const lua_Integer found = lua_tointeger(lua, -1);
    lua_pop(lua, 1);
    return found;
}

/// Times `work` against `bare`, the two taking turns so that both meet the same load, and records each one's
/// average as `<name>_us` and `<bareName>_us` and their ratio.
template <typename Work, typename Bare>
void TimeTurns(benchmark::State& state, Work work, Bare bare, const std::string& name, const std::string& bareName)
{
    double workUs = 0;
    double bareUs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        work();
        workUs += Microseconds(std::chrono::steady_clock::now() - start);
        start = std::chrono::steady_clock::now();
        bare();
        bareUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    state.counters[name + "_us"] = {workUs, benchmark::Counter::kAvgIterations};
    state.counters[bareName + "_us"] = {bareUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = workUs / bareUs;
}

/// Times the window's chunk against the bare chunk, taking turns; records `<name>_us`, `bare_us` and their ratio.
inline void TakeTurns(benchmark::State& state, lua_State* lua, int chunk, int bare, const std::string& name)
{
    TimeTurns(
        state, [&] { benchmark::DoNotOptimize(Run(lua, chunk)); }, [&] { benchmark::DoNotOptimize(Run(lua, bare)); },
        name, "bare");
}

/// Calls a global script function without arguments; an error it raises is dropped.
inline void CallGlobal(lua_State* lua, const char* function)
{
    lua_getglobal(lua, function);
    if (lua_pcall(lua, 0, 0, 0) != 0)
        lua_pop(lua, 1);
}

/// Times the global `function` against the global `trivial`, taking turns; records `refresh_us`, `trivial_us` and
/// their ratio.
inline void TakeCallTurns(benchmark::State& state, lua_State* lua, const char* function, const char* trivial)
{
    TimeTurns(
        state, [&] { CallGlobal(lua, function); }, [&] { CallGlobal(lua, trivial); }, "refresh", "trivial");
}

} // namespace script_turns
