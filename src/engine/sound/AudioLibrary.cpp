#include "engine/sound/AudioLibrary.h"

#include "engine/core/LuaChunk.h"
#include "engine/math/MersenneTwister.h"
#include "engine/sound/Audio.h"

#include <lauxlib.h>
#include <lua.h>

bool CSkFusion_AudioRegistry::AddEntry(std::string_view key, std::string_view fileName)
{
    m_entries.Add(key, {});
    m_entries.Find(key)->emplace_back(fileName);
    return true;
}

const char* CSkFusion_AudioRegistry::GetRandomEntry(std::string_view key) const
{
    const std::vector<std::string>* const files = m_entries.Find(key);
    if (!files || files->empty())
        return nullptr;
    return (*files)[SkRandom_GetGlobalGenerator().GenerateUInt32() % files->size()].c_str();
}

bool CSkFusion_AudioLibrary::AssociateAudio(std::string_view category, std::string_view key, std::string_view fileName)
{
    if (!m_registries.Contains(category))
        m_registries.Add(category, SkNew<CSkFusion_AudioRegistry>());
    return (*m_registries.Find(category))->AddEntry(key, fileName);
}

const char* CSkFusion_AudioLibrary::GetAudio(std::string_view category, std::string_view key) const
{
    const auto* const registry = m_registries.Find(category);
    return registry ? (*registry)->GetRandomEntry(key) : nullptr;
}

namespace {

constexpr const char* kLuaClass = "CSkFusion_AudioLibrary";

// A script's object holds no pointer: it stands for whichever library there is when a method is called.

int LuaGetAudioLibrary(lua_State* lua)
{
    if (!SkFusion_GetAudioLibrary())
        return 0;
    lua_newuserdata(lua, 0);
    luaL_getmetatable(lua, kLuaClass);
    lua_setmetatable(lua, -2);
    return 1;
}

int LuaAssociateAudio(lua_State* lua)
{
    luaL_checkudata(lua, 1, kLuaClass);
    const char* const category = luaL_checkstring(lua, 2);
    const char* const key = luaL_checkstring(lua, 3);
    const char* const fileName = luaL_checkstring(lua, 4);
    CSkFusion_AudioLibrary* const library = SkFusion_GetAudioLibrary();
    lua_pushboolean(lua, library && library->AssociateAudio(category, key, fileName));
    return 1;
}

} // namespace

void SkFusion_BindAudioLibrary(lua_State* lua)
{
    // The objects' metatable stays out of the script's reach, so that it cannot be given a finaliser that the
    // collector would run outside the run limit; the script sees the methods alone under the class's name.
    luaL_newmetatable(lua, kLuaClass);
    lua_newtable(lua);
    lua_pushcfunction(lua, LuaAssociateAudio);
    lua_setfield(lua, -2, "AssociateAudio");
    lua_pushvalue(lua, -1);
    lua_setfield(lua, -3, "__index");
    lua_setglobal(lua, kLuaClass);
    lua_pushboolean(lua, 0);
    lua_setfield(lua, -2, "__metatable");
    lua_pop(lua, 1);
    lua_register(lua, "SkFusion_GetAudioLibrary", LuaGetAudioLibrary);
}

lua_State* SkFusion_NewAudioState()
{
    lua_State* const lua = luaL_newstate();
    if (!lua)
        return nullptr;
    SkLua_OpenScriptLibraries(lua);
    for (const char* loader : {"load", "loadstring"}) {
        lua_pushnil(lua);
        lua_setglobal(lua, loader);
    }
    SkFusion_BindAudioLibrary(lua);
    return lua;
}

bool SkFusion_RunAudioScript(lua_State* lua, std::string_view text, const char* chunkName)
{
    const int top = lua_gettop(lua);
    const bool ran = SkLua_LoadText(lua, text, chunkName) == 0 && SkLua_ProtectedCall(lua, 0, 0) == 0;
    lua_settop(lua, top);
    return ran;
}
