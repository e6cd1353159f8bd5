// A saved-variables file or an add-on's Lua file from a stranger, through the interface's own loaders: the file may
// fail, loop or eat memory, but it must leave the state whole and the saved names holding data only.

#include "Fuzzer.h"

#include "engine/core/LuaChunk.h"
#include "game/interface/InterfaceManager.h"
#include "sample/interface/SampleUi.h"
#include "ui/lua/Scripts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <lua.hpp>

namespace {

constexpr unsigned kSavedVariables = 0;
constexpr unsigned kAddOnFile = 1;
/// What one input may take of memory, so that a file that only grows reports a Lua error rather than ending the run.
constexpr std::size_t kMemoryLimit = std::size_t{256} << 20;
constexpr const char* kSavedNames[] = {"Options", "Layout", "Flag"};

struct Allocator {
    lua_Alloc inner = nullptr;
    void* innerData = nullptr;
    std::size_t used = 0;
};

void* LimitedAllocation(void* data, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto& allocator = *static_cast<Allocator*>(data);
    if (newSize > oldSize && allocator.used + (newSize - oldSize) > kMemoryLimit)
        return nullptr;
    void* result = allocator.inner(allocator.innerData, block, oldSize, newSize);
    if (result || newSize == 0)
        allocator.used = allocator.used - oldSize + newSize;
    return result;
}

void Save(const std::string& path, ByteView bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// Whether the value on top is made only of tables, texts, numbers and booleans, with no metatable.
bool IsPlainData(lua_State* lua, std::set<const void*>& seen)
{
    const int type = lua_type(lua, -1);
    if (type != LUA_TTABLE)
        return type == LUA_TNIL || type == LUA_TSTRING || type == LUA_TNUMBER || type == LUA_TBOOLEAN;
    if (!seen.insert(lua_topointer(lua, -1)).second)
        return true;
    if (lua_getmetatable(lua, -1) != 0) {
        lua_pop(lua, 1);
        return false;
    }
    lua_pushnil(lua);
    while (lua_next(lua, -2) != 0) {
        bool plain = IsPlainData(lua, seen);
        lua_pushvalue(lua, -2);
        plain = plain && IsPlainData(lua, seen);
        lua_pop(lua, 2);
        if (!plain) {
            lua_pop(lua, 1);
            return false;
        }
    }
    return true;
}

} // namespace

void FuzzSetUp()
{
    // A looping file is stopped long before libFuzzer would call it a hang.
    SkLua_SetRunLimit(std::chrono::milliseconds(200));
    // The user folder is the process's own, and a file placed there is the one that the manager reads.
    setenv("XDG_DATA_HOME", FuzzFolder().c_str(), 1);
    Save(FuzzFolder() + "/Talvenor/SaveVariables.lua", FuzzBytes("Flag = 7"));
    InterfaceManager manager(FuzzFolder(), nullptr, InterfaceWindowTable{});
    manager.SetUserFolder("ENUS", "DE", "US", "");
    static_cast<void>(UiLuaRun(manager.GetLuaState(), "SaveVariables('Flag')"));
    manager.ReadSaveVariables("SaveVariables.lua");
    lua_getglobal(manager.GetLuaState(), "Flag");
    FuzzCheck(lua_tonumber(manager.GetLuaState(), -1) == 7, "the saved variables are read from the process's folder");
    lua_pop(manager.GetLuaState(), 1);
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    const std::pair<const char*, const char*> saved[] = {
        {"written",
         "Options = {\r\n\t[\"size\"] = 3,\r\n\t[1] = \"one\",\r\n\t[\"deep\"] = {\r\n\t\t[\"on\"] = true,\r\n"
         "\t\t},\r\n\t}\r\nFlag = (1/0)\r\nLayout = \"a\\\r\nb\"\r\n"},
        {"calls", "Flag = print('x') Options = { os.execute('true') } Layout = ('x'):rep(9)"},
        {"shared", "Options = {} Options.self = Options Layout = { Options, { Options } } Flag = -(0/0)"},
        {"loops", "Flag = 1 local t = {} while true do t = { t } end"},
    };
    for (const auto& [name, text] : saved)
        seeds.push_back({std::string("saved-") + name, FuzzChosen(kSavedVariables, FuzzBytes(text))});
    for (const sample::interface::TextFile& file : sample::interface::SampleUiFiles()) {
        const std::filesystem::path path(file.name);
        if (path.extension() != ".lua")
            continue;
        seeds.push_back({"addon-" + path.stem().string(), FuzzChosen(kAddOnFile, FuzzBytes(file.text))});
    }
    return seeds;
}

void FuzzInput(ByteView input)
{
    const FuzzChoice choice(input, 2);
    InterfaceManager manager(FuzzFolder(), nullptr, InterfaceWindowTable{});
    lua_State* lua = manager.GetLuaState();
    Allocator allocator;
    allocator.inner = lua_getallocf(lua, &allocator.innerData);
    allocator.used = lua_gc(lua, LUA_GCCOUNT, 0) * std::size_t{1024};
    lua_setallocf(lua, LimitedAllocation, &allocator);
    manager.SetUserFolder("ENUS", "DE", "US", "");
    for (const char* name : kSavedNames)
        static_cast<void>(UiLuaRun(lua, std::string("SaveVariables('") + name + "')"));

    if (choice.choice == kSavedVariables) {
        Save(FuzzFolder() + "/Talvenor/SaveVariables.lua", choice.rest);
        manager.ReadSaveVariables("SaveVariables.lua");
        for (const char* name : kSavedNames) {
            lua_getglobal(lua, name);
            std::set<const void*> seen;
            FuzzCheck(IsPlainData(lua, seen), "a saved name holds data only");
            lua_pop(lua, 1);
        }
    } else {
        const std::string path = FuzzFolder() + "/Interface/AddOns/Fuzz/Fuzz.lua";
        Save(path, choice.rest);
        manager.RunScriptFile(path.c_str());
    }
    FuzzCheck(lua_gettop(lua) == 0, "the loaders leave the stack as they found it");
    lua_pushliteral(lua, "");
    lua_getmetatable(lua, -1);
    lua_getfield(lua, -1, "__index");
    lua_getglobal(lua, "string");
    FuzzCheck(choice.choice == kAddOnFile || lua_rawequal(lua, -1, -2) != 0, "texts have their methods back");
    lua_settop(lua, 0);
    lua_setallocf(lua, allocator.inner, allocator.innerData);
}
