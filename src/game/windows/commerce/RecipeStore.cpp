#include "game/windows/commerce/RecipeStore.h"

#include "engine/core/Numeric.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/commerce/Recipe.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Arguments.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <string>

namespace {

CRecipeStore* g_instance = nullptr;

const GameObjDbStructEx* RecipeRecord(std::int32_t recipeId)
{
    const GameObjDbStructEx* record = CNetGlobal::GetObj(recipeId);
    return IsKind(record, ObjectKind::Recipe) ? record : nullptr;
}

std::int32_t IndexArgument(lua_State* lua, int argument)
{
    return UiLuaZeroBased(lua, argument);
}

int LuaGetRecipeCount(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? g_instance->GetCount() : 0);
    return 1;
}

int LuaGetRecipeInfo(lua_State* lua)
{
    const GameObjDbStructEx* recipe = g_instance ? RecipeRecord(g_instance->GetRecipe(IndexArgument(lua, 1))) : nullptr;
    if (!recipe) {
        lua_pushnil(lua);
        lua_pushnumber(lua, 0);
        lua_pushnumber(lua, 0);
        lua_pushnumber(lua, 0);
        lua_pushnil(lua);
        return 5;
    }
    const std::int32_t skill = recipe->Recipe.RequestSkill;
    const float value =
        skill >= 0 && skill < CRecipeStore::kCraftSkillCount ? CNetGlobal::GetPlayerRole().SkillValues()[skill] : 0.0f;
    lua_pushstring(lua, GetDisplayName(recipe).c_str());
    lua_pushnumber(lua, FloatToInt(value));
    lua_pushnumber(lua, recipe->Recipe.RequestSkillLV);
    lua_pushnumber(lua, recipe->Recipe.LearnFee);
    if (const std::optional<std::string> icon = GetObjectIconFile(recipe, false))
        lua_pushstring(lua, icon->c_str());
    else
        lua_pushnil(lua);
    return 5;
}

int LuaLearnRecipe(lua_State* lua)
{
    if (g_instance)
        g_instance->Learn(IndexArgument(lua, 1));
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"FSF_GetRecipeCount", LuaGetRecipeCount},
    {"FSF_GetRecipeInfo", LuaGetRecipeInfo},
    {"FSF_LearnRecipe", LuaLearnRecipe},
};

} // namespace

CRecipeStore::CRecipeStore(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CRecipeStore::~CRecipeStore()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CRecipeStore* CRecipeStore::GetInstance()
{
    return g_instance;
}

void CRecipeStore::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CRecipeStore::OnLeaveWorld()
{
    // A craft asked for in the world that is left gets no answer.
    NetCli_Recipe::ReleaseMaterials();
}

void CRecipeStore::Open(const std::array<std::uint8_t, kRecipeMaskSize>& mask)
{
    m_recipes.clear();
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    for (std::int32_t bit = 0; bit < static_cast<std::int32_t>(kRecipeMaskSize * 8); ++bit) {
        if ((mask[static_cast<std::size_t>(bit / 8)] & (1u << (bit % 8))) == 0)
            continue;
        const std::int32_t id = kFirstRecipeId + bit;
        const GameObjDbStructEx* recipe = RecipeRecord(id);
        if (recipe && recipe->Recipe.RequestKeyItemID != 0 && !role.HasKeyItem(recipe->Recipe.RequestKeyItemID))
            m_recipes.push_back(id);
    }
    std::stable_sort(m_recipes.begin(), m_recipes.end(), [](std::int32_t a, std::int32_t b) {
        return RecipeRecord(a)->Recipe.RequestSkillLV < RecipeRecord(b)->Recipe.RequestSkillLV;
    });
    SendWorldEvent("FSF_OPEN");
}

void CRecipeStore::OnLearnResult(std::int32_t recipeId, std::int32_t result)
{
    const GameObjDbStructEx* record = recipeId == -1 ? nullptr : CNetGlobal::GetObj(recipeId);
    const std::string name = record ? GetDisplayName(record) : std::string();
    std::string text;
    switch (result) {
    case 0:
        if (const auto found = std::find(m_recipes.begin(), m_recipes.end(), recipeId); found != m_recipes.end())
            m_recipes.erase(found);
        if (CSkGlobalEventManager* events = CSkGlobalEventManager::GetInstance())
            events->PlaySound(kLearnSound, false, 0.0f, kChannel_Interface, 0);
        text = FormatText(GameData().GetString("SYS_FORMULA_LEARNOK"), name);
        break;
    case 1: text = FormatText(GameData().GetString("SYS_FORMULA_LEARNED"), name); break;
    case 2: text = GameData().GetString("SYS_FORMULA_NOMONEY"); break;
    case 3: text = GameData().GetString("SYS_FORMULA_SKILLLOW"); break;
    default: text = GameData().GetString("SYS_FORMULA_LEARNOK"); break;
    }
    SendWorldEvent("FSF_UPDATE");
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", text.c_str(), "");
}

std::int32_t CRecipeStore::GetRecipe(std::int32_t index) const
{
    if (index < 0 || index >= GetCount())
        return -1;
    return m_recipes[static_cast<std::size_t>(index)];
}

void CRecipeStore::Learn(std::int32_t index)
{
    if (const std::int32_t recipe = GetRecipe(index); recipe != -1)
        NetCli_Recipe::SL_LearnRecipe(recipe);
}
