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

/// Times the window's chunk against the bare chunk, the two taking turns so that both meet the same load, and
/// records each one's average as `<name>_us` and `bare_us` and their ratio.
inline void TakeTurns(benchmark::State& state, lua_State* lua, int chunk, int bare, const std::string& name)
{
    double chunkUs = 0;
    double bareUs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Run(lua, chunk));
        chunkUs += Microseconds(std::chrono::steady_clock::now() - start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Run(lua, bare));
        bareUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    state.counters[name + "_us"] = {chunkUs, benchmark::Counter::kAvgIterations};
    state.counters["bare_us"] = {bareUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = chunkUs / bareUs;
}

} // namespace script_turns
