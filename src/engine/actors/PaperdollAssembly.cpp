#include "engine/actors/Paperdoll.h"

#include "engine/actors/PaperdollTemplate.h"
#include "engine/core/LuaChunk.h"
#include "engine/scene/CompositeModelTemplate.h"
#include "platform/os/DebugOutput.h"
#include "platform/text/Ascii.h"
#include "platform/window/MessageBox.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

std::string_view SkPaperdoll_EmbeddedRule(std::string_view fileName);

namespace {

constexpr const char* kPaperdollClass = "CSkPaperdoll";
constexpr const char* kTemplateClass = "CSkPaperdollTemplate";
constexpr const char* kRuleFunction = "lua_AssembleComponents";
constexpr const char* kRuleFunctionLower = "lua_assemblecomponents";

// A script's objects hold plain pointers: the state belongs to the paperdoll, which holds its template.

template <class T>
void PushObject(lua_State* lua, T* object, const char* className)
{
    if (!object) {
        lua_pushnil(lua);
        return;
    }
    *static_cast<T**>(lua_newuserdata(lua, sizeof(T*))) = object;
    luaL_getmetatable(lua, className);
    lua_setmetatable(lua, -2);
}

CSkPaperdoll& Self(lua_State* lua)
{
    return **static_cast<CSkPaperdoll**>(luaL_checkudata(lua, 1, kPaperdollClass));
}

std::int32_t PartArgument(lua_State* lua, int index)
{
    return static_cast<std::int32_t>(luaL_checkinteger(lua, index));
}

int PushInt(lua_State* lua, std::int32_t value)
{
    lua_pushinteger(lua, value);
    return 1;
}

int GetPaperdollTemplate(lua_State* lua)
{
    PushObject(lua, Self(lua).GetPaperdollTemplate(), kTemplateClass);
    return 1;
}

int GetComponent(lua_State* lua)
{
    const std::string component = Self(lua).GetComponent(luaL_checkstring(lua, 2));
    lua_pushstring(lua, component.c_str());
    return 1;
}

int SetComponentColorOverride(lua_State* lua)
{
    return PushInt(lua, Self(lua).SetComponentColorOverride(PartArgument(lua, 2), PartArgument(lua, 3)));
}

int GetBuildStage(lua_State* lua)
{
    return PushInt(lua, Self(lua).GetBuildStage());
}

int SetBuildStage(lua_State* lua)
{
    return PushInt(lua, Self(lua).SetBuildStage(PartArgument(lua, 2)));
}

// Part numbers come from the script: one that the paperdoll lacks (-1 for a part that the template does not have)
// has found nothing and matches nothing.

int ComponentExists(lua_State* lua)
{
    const SkPaperdollPartQuery* const query = Self(lua).GetPartQuery(PartArgument(lua, 2));
    return PushInt(lua, query && query->found);
}

int MatchComponentItemCode(lua_State* lua)
{
    const SkPaperdollPartQuery* const query = Self(lua).GetPartQuery(PartArgument(lua, 2));
    return PushInt(lua, query && platform::EqualsIgnoreCase(query->matchedCode, luaL_checkstring(lua, 3)));
}

int MatchComponentItemAuxCode(lua_State* lua)
{
    const SkPaperdollPartQuery* const query = Self(lua).GetPartQuery(PartArgument(lua, 2));
    return PushInt(lua, query && !query->auxCode.empty() &&
                            platform::EqualsIgnoreCase(query->auxCode, luaL_checkstring(lua, 3)));
}

int GetBaseItemKey(lua_State* lua)
{
    const SkPaperdollPartQuery* const query = Self(lua).GetPartQuery(PartArgument(lua, 2));
    lua_pushstring(lua, query ? query->resultKey.c_str() : "");
    return 1;
}

int StopQuery(lua_State* lua)
{
    if (SkPaperdollPartQuery* const query = Self(lua).GetPartQuery(PartArgument(lua, 2)))
        query->Reset();
    return PushInt(lua, 1);
}

/// (part, component, codes, delayed load) or (part, component, codes, forced key, delayed load).
int QueryForItem(lua_State* lua)
{
    CSkPaperdoll& paperdoll = Self(lua);
    const std::int32_t part = PartArgument(lua, 2);
    const char* const component = luaL_checkstring(lua, 3);
    const char* const codes = luaL_checkstring(lua, 4);
    const char* const forcedKey = lua_gettop(lua) >= 6 ? luaL_checkstring(lua, 5) : "";
    return PushInt(lua, paperdoll.QueryForItem(part, component, codes, forcedKey));
}

int GetPartIndex(lua_State* lua)
{
    const auto* const body = *static_cast<CSkPaperdollTemplate**>(luaL_checkudata(lua, 1, kTemplateClass));
    return PushInt(lua, body->GetPartIndex(luaL_checkstring(lua, 2)));
}

struct Method {
    const char* name;
    const char* lowerName;
    lua_CFunction function;
};

const Method kPaperdollMethods[] = {
    {"GetPaperdollTemplate", "getpaperdolltemplate", GetPaperdollTemplate},
    {"GetComponent", "getcomponent", GetComponent},
    {"SetComponentColorOverride", "setcomponentcoloroverride", SetComponentColorOverride},
    {"GetBuildStage", "getbuildstage", GetBuildStage},
    {"SetBuildStage", "setbuildstage", SetBuildStage},
    {"ComponentExists", "componentexists", ComponentExists},
    {"MatchComponentItemCode", "matchcomponentitemcode", MatchComponentItemCode},
    {"MatchComponentItemAuxCode", "matchcomponentitemauxcode", MatchComponentItemAuxCode},
    {"GetBaseItemKey", "getbaseitemkey", GetBaseItemKey},
    {"StopQuery", "stopquery", StopQuery},
    {"QueryForItem", "queryforitem", QueryForItem},
};

const Method kTemplateMethods[] = {
    {"GetPartIndex", "getpartindex", GetPartIndex},
};

template <std::size_t N>
void RegisterClass(lua_State* lua, const char* className, const Method (&methods)[N])
{
    // The objects' metatable stays out of the rule's reach, so that it cannot be given a finaliser that the collector
    // would run outside the run limit; the rule sees the methods alone under the class's name.
    luaL_newmetatable(lua, className);
    lua_newtable(lua);
    for (const Method& method : methods) {
        lua_pushcfunction(lua, method.function);
        lua_setfield(lua, -2, method.name);
        lua_pushcfunction(lua, method.function);
        lua_setfield(lua, -2, method.lowerName);
    }
    lua_pushvalue(lua, -1);
    lua_setfield(lua, -3, "__index");
    lua_setglobal(lua, className);
    lua_pushboolean(lua, 0);
    lua_setfield(lua, -2, "__metatable");
    lua_pop(lua, 1);
}

lua_State* NewRuleState()
{
    lua_State* const lua = luaL_newstate();
    lua_pushcfunction(lua, luaopen_base);
    lua_call(lua, 0, 0);
    lua_pushcfunction(lua, luaopen_math);
    lua_call(lua, 0, 0);
    // A rule comes with a model file: it reads no files of its own.
    SkLua_RestrictBaseLibrary(lua);
    RegisterClass(lua, kPaperdollClass, kPaperdollMethods);
    RegisterClass(lua, kTemplateClass, kTemplateMethods);
    return lua;
}

bool RunChunk(lua_State* lua, std::string_view text, const char* name)
{
    const bool ok = SkLua_LoadText(lua, text, name) == 0 && SkLua_ProtectedCall(lua, 0, LUA_MULTRET) == 0;
    lua_settop(lua, 0);
    return ok;
}

/// -1 for an error, which goes to the debugger output.
std::int32_t CallRule(lua_State* lua, const char* function, CSkPaperdoll& paperdoll, bool delayedLoad)
{
    lua_getglobal(lua, function);
    PushObject(lua, &paperdoll, kPaperdollClass);
    lua_pushboolean(lua, delayedLoad);
    if (SkLua_ProtectedCall(lua, 2, 1) != 0) {
        const char* const message = lua_tostring(lua, -1);
        platform::DebugOutput(std::string(message ? message : "") + "\n");
        lua_settop(lua, 0);
        return -1;
    }
    const auto result = static_cast<std::int32_t>(lua_tointeger(lua, -1));
    lua_settop(lua, 0);
    return result;
}

std::vector<std::string> SplitCodes(std::string_view codes)
{
    std::vector<std::string> tokens;
    for (std::size_t start = 0; start < codes.size();) {
        const std::size_t end = std::min(codes.find(' ', start), codes.size());
        if (end > start)
            tokens.emplace_back(codes.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

} // namespace

bool CSkPaperdoll::LoadAssemblyRule()
{
    if (!m_lua)
        m_lua = NewRuleState();
    const CSkCompositeModelTemplate* const body = m_template ? m_template->GetCompositeTemplate() : nullptr;
    const std::string custom = body ? body->GetExtraData().c_str() : std::string();
    if (!custom.empty()) {
        if (RunChunk(m_lua, custom, "assembly rule"))
            return true;
        platform::ShowMessageBox("Error initializing custom assembly rule", "ERROR", platform::MessageBoxIcon::Error);
        return false;
    }
    if (RunChunk(m_lua, SkPaperdoll_EmbeddedRule("DefaultAssemblyRule.lua"), "default assembly rule"))
        return true;
    platform::ShowMessageBox("Error initializing default assembly rule", "ERROR", platform::MessageBoxIcon::Error);
    return false;
}

std::int32_t CSkPaperdoll::RunAssemblyRule(bool delayedLoad)
{
    if (!m_lua)
        return -1;
    const std::int32_t result = CallRule(m_lua, kRuleFunction, *this, delayedLoad);
    return result != -1 ? result : CallRule(m_lua, kRuleFunctionLower, *this, delayedLoad);
}

std::int32_t CSkPaperdoll::QueryForItem(std::int32_t part, std::string_view component, std::string_view codes,
                                        std::string_view forcedKey)
{
    SkPaperdollPartQuery* const query = InRange(part) ? GetPartQuery(part) : nullptr;
    if (!query)
        return 1;
    if (query->state == SkPaperdollPartQuery::kDone)
        return 1;
    if (query->state == SkPaperdollPartQuery::kIdle) {
        query->Reset();
        query->mipLevel = m_maxMipLevel;
        query->partIndex = part;
        query->component = component;
        query->itemCodes = SplitCodes(codes);
        query->forcedKey = forcedKey;
        query->state = SkPaperdollPartQuery::kQuerying;
        query->loaded = false;
    }

    const std::string partName = m_template->GetPartName(part);
    const SkPaperdollPart* const catalogue =
        static_cast<std::size_t>(part) < m_template->Parts().size() ? &m_template->Parts()[part] : nullptr;
    query->state = SkPaperdollPartQuery::kDone;
    if (!catalogue)
        return 1;

    std::int32_t entryIndex = 0;
    bool matched = false;
    catalogue->models.ForEach([&](const std::string& key, const SkPaperdollModelEntry& entry) {
        const std::int32_t index = entryIndex++;
        if (matched || index < query->resumeEntry || !entry.textureSets.Contains(query->component))
            return;
        const SkPaperdollTextureEntry& textures = entry.textureSets.Get(query->component);
        for (std::size_t j = 0; j < query->itemCodes.size() && !matched; ++j) {
            for (std::size_t k = 0; k < entry.itemCodes.size() && !matched; ++k) {
                query->resumeEntry = index;
                query->resumeCode = static_cast<std::int32_t>(j);
                query->resumeEntryCode = static_cast<std::int32_t>(k);
                if (!platform::EqualsIgnoreCase(query->itemCodes[j], entry.itemCodes[k]))
                    continue;
                matched = true;
                const std::string& fileKey = query->forcedKey.empty() ? key : query->forcedKey;
                query->modelPath = m_template->GetModelPrefix() + entry.modelName + "_" + partName + "_" + fileKey +
                                   "_" + entry.itemCodes[k] + (entry.auxCode.empty() ? "" : "_" + entry.auxCode) +
                                   m_template->GetModelExtension();
                query->textureBase = textures.textureName + "_" + partName + "_" + key + "_" + query->component;
                for (std::size_t layer = 0; layer < query->layerNames.size(); ++layer)
                    query->layerNames[layer] = query->textureBase + "_layer" + std::to_string(layer + 1);
                query->componentMaskName = query->textureBase + "_compmask";
                query->glossName = query->textureBase + "_gloss";
                query->glowName = query->textureBase + "_glow";
                query->found = true;
                query->resultKey = key;
                query->matchedCode = entry.itemCodes[k];
                query->auxCode = entry.auxCode;
            }
        }
    });
    return 1;
}
