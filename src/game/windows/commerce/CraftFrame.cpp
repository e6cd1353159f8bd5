#include "game/windows/commerce/CraftFrame.h"

#include "engine/core/Numeric.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/commerce/Recipe.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace item_window;

namespace {

CUI_CraftFrame* g_instance = nullptr;

constexpr const char* kSkillNameKeys[] = {
    "SYS_SKILLNAME_BLACKSMITH", "SYS_SKILLNAME_CARPENTER", "SYS_SKILLNAME_MAKEARMOR",
    "SYS_SKILLNAME_TAILOR",     "SYS_SKILLNAME_COOK",      "SYS_SKILLNAME_ALCHEMY",
    "SYS_SKILLNAME_MINING",     "SYS_SKILLNAME_LUMBERING", "SYS_SKILLNAME_HERBLISM",
};
static_assert(std::size(kSkillNameKeys) == CUI_CraftFrame::kLastCraftSkill - CUI_CraftFrame::kFirstCraftSkill + 1);

/// "Not yet classified".
constexpr const char* kUnclassifiedText = "尚未分類";
constexpr float kBaseCraftMilliseconds = 5000.0f;
constexpr int kRoleSkillCount = 30;
constexpr std::uint8_t kPreviewDurability = 100;
constexpr std::int32_t kPreviewWear = 10000;
/// The power-level bits of a shown product: bits 1 and 3.
constexpr std::uint8_t kPreviewPowerBits = 0x0A;
constexpr std::uint8_t kQualityMask = 0x07;
constexpr int kQualityShift = 5;
constexpr std::uint8_t kLinkFlags2 = 0x02;
constexpr const char* kLeftHand = "p_left_hand";
constexpr const char* kRightHand = "p_right_hand";

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

std::string Text(std::string_view key)
{
    return GameData().GetString(key);
}

const GameObjDbStructEx* Record(std::int32_t id)
{
    return id != 0 ? GameData().GetObj(id) : nullptr;
}

const GameObjDbStructEx* RecipeRecord(std::int32_t id)
{
    const GameObjDbStructEx* record = Record(id);
    return IsKind(record, ObjectKind::Recipe) ? record : nullptr;
}

/// The non-empty material slots of a recipe, in slot order.
std::vector<const RecipeSource*> Materials(const GameObjDbStructEx& recipe)
{
    std::vector<const RecipeSource*> materials;
    for (const RecipeSource& source : recipe.Recipe.Sources)
        if (source.Source != 0)
            materials.push_back(&source);
    return materials;
}

/// The material of script index `index` (from 1), or null.
const RecipeSource* MaterialAt(const GameObjDbStructEx& recipe, std::int32_t index)
{
    const std::vector<const RecipeSource*> materials = Materials(recipe);
    if (index < 1 || index > static_cast<std::int32_t>(materials.size()))
        return nullptr;
    return materials[static_cast<std::size_t>(index - 1)];
}

/// What the bag holds of the item, stacks that a window or a request holds included.
std::int32_t BagCount(std::int32_t itemId)
{
    return Role().CountBodyItem(itemId, true);
}

float CraftSkillLevel(std::int32_t type)
{
    return type >= 0 && type < kRoleSkillCount ? Role().SkillValues()[type] : 0.0f;
}

void SystemLine(const std::string& text, bool chat = true)
{
    if (g_pGameMain)
        g_pGameMain->SendSystemMessage(text.c_str());
    if (!chat)
        return;
    if (CChatFrame* chatFrame = CChatFrame::GetInstance())
        chatFrame->SendChatText("CHAT_MSG_SYSTEM", text.c_str(), "");
}

std::string ToolText(std::int32_t toolType)
{
    return FormatText(Text("CRAFT_STRING_REQTOOLS"), Text(FormatText("CRAFT_TOOLS_%02d", toolType)));
}

CRoleSprite* PlayerSprite()
{
    return g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
}

CCastingBarFrame* Bar()
{
    return CCastingBarFrame::GetInstance();
}

// Script arguments and results

CUI_CraftFrame* Frame()
{
    return g_instance;
}

std::int32_t Argument(lua_State* lua, int index, std::int32_t fallback = 0)
{
    std::int32_t value = fallback;
    return IntArgument(lua, index, value) ? value : fallback;
}

void PushIcon(lua_State* lua, const GameObjDbStructEx* record)
{
    if (const std::optional<std::string> icon = GetObjectIconFile(record, false))
        lua_pushstring(lua, icon->c_str());
    else
        lua_pushnil(lua);
}

/// The recipe at the scripts' place (skill and category as the scripts count them, index from 1), or 0.
std::int32_t RecipeAt(lua_State* lua, int first)
{
    std::vector<std::int32_t> recipes;
    const std::int32_t category = Argument(lua, first + 1, -1);
    if (category == INT32_MIN)
        return 0;
    Frame()->GetRecipeList(Argument(lua, first), category - 1, recipes);
    const std::int32_t index = Argument(lua, first + 2);
    if (index < 1 || index > static_cast<std::int32_t>(recipes.size()))
        return 0;
    return recipes[static_cast<std::size_t>(index - 1)];
}

const CraftSkillRecord* SkillAt(std::int32_t skill)
{
    const std::vector<CraftSkillRecord>& skills = Frame()->GetCraftSkills();
    if (skill < 1 || skill > static_cast<std::int32_t>(skills.size()))
        return nullptr;
    return &skills[static_cast<std::size_t>(skill - 1)];
}

/// The recipe of the first argument when the player knows it.
const GameObjDbStructEx* KnownRecipeArgument(lua_State* lua)
{
    const std::int32_t recipe = Argument(lua, 1);
    return Frame() && Frame()->IsKnownRecipe(recipe) ? RecipeRecord(recipe) : nullptr;
}

int LuaGetCraftItemList(lua_State* lua)
{
    if (!Frame())
        return 0;
    Frame()->RebuildRecipeLists();
    lua_pushnumber(lua, static_cast<lua_Number>(Frame()->GetCraftSkills().size()));
    return 1;
}

int LuaGetCraftItemType(lua_State* lua)
{
    const CraftSkillRecord* skill = Frame() ? SkillAt(Argument(lua, 1)) : nullptr;
    if (!skill)
        return 0;
    lua_pushnumber(lua, skill->type);
    lua_pushstring(lua, skill->name.c_str());
    return 2;
}

int LuaGetCraftSubType(lua_State* lua)
{
    const CraftSkillRecord* skill = Frame() ? SkillAt(Argument(lua, 1)) : nullptr;
    if (!skill)
        return 0;
    const std::int32_t n = Argument(lua, 2);
    const auto count = static_cast<std::int32_t>(skill->categories.size()) + 1;
    if (n == -1) {
        lua_pushnumber(lua, count);
        return 1;
    }
    if (n == 1) {
        lua_pushstring(lua, Text("CRAFT_TYPELIST_ALL").c_str());
        return 1;
    }
    if (n < 2 || n > count)
        return 0;
    const std::int32_t category = skill->categories[static_cast<std::size_t>(n - 2)];
    lua_pushstring(lua, Text(FormatText("CRAFT_TYPELIST_%02d", category + 1)).c_str());
    return 1;
}

int LuaGetCraftCatalogInfo(lua_State* lua)
{
    lua_pushstring(lua, kUnclassifiedText);
    return 1;
}

int LuaGetCraftItem(lua_State* lua)
{
    if (!Frame())
        return 0;
    if (Argument(lua, 3) == -1) {
        std::vector<std::int32_t> recipes;
        const std::int32_t category = Argument(lua, 2, -1);
        if (category != INT32_MIN)
            Frame()->GetRecipeList(Argument(lua, 1), category - 1, recipes);
        lua_pushnumber(lua, static_cast<lua_Number>(recipes.size()));
        return 1;
    }
    const std::int32_t id = RecipeAt(lua, 1);
    const GameObjDbStructEx* recipe = RecipeRecord(id);
    const GameObjDbStructEx* product = recipe ? Record(recipe->Recipe.Item1_Normal) : nullptr;
    const CraftSkillRecord* skill = SkillAt(Argument(lua, 1));
    if (!product || !skill)
        return 0;
    const auto place = std::find(skill->categories.begin(), skill->categories.end(), recipe->Recipe.Type);
    lua_pushnumber(lua, static_cast<lua_Number>(2 + (place - skill->categories.begin())));
    lua_pushstring(lua, GetDisplayName(product).c_str());
    PushIcon(lua, product);
    lua_pushnumber(lua, id);
    lua_pushnumber(lua, product->Rare);
    lua_pushnumber(lua, recipe->Recipe.RequestSkillLV);
    lua_pushboolean(lua,
                    CraftSkillLevel(recipe->Recipe.RequestSkill) >= static_cast<float>(recipe->Recipe.RequestSkillLV));
    lua_pushnumber(lua, recipe->Recipe.Coldown > 0 ? GetRecipeCooldown(id) : -1);
    lua_pushnumber(lua, recipe->Recipe.Coldown);
    return 9;
}

int LuaGetCraftItemInfo(lua_State* lua)
{
    const GameObjDbStructEx* recipe = KnownRecipeArgument(lua);
    const GameObjDbStructEx* product = recipe ? Record(recipe->Recipe.Item1_Normal) : nullptr;
    if (!product)
        return 0;
    lua_pushstring(lua, GetDisplayName(product).c_str());
    PushIcon(lua, product);
    lua_pushnumber(lua, Frame()->GetMaxCraftCount(recipe->GUID));
    lua_pushnumber(lua, product->Rare);
    lua_pushboolean(lua, (recipe->Mode & CUI_CraftFrame::kHighQualityModeBit) != 0);
    return 5;
}

int LuaGetCraftRequestItem(lua_State* lua)
{
    const GameObjDbStructEx* recipe = KnownRecipeArgument(lua);
    if (!recipe)
        return 0;
    const std::int32_t n = Argument(lua, 2);
    if (n == -1) {
        const std::int32_t tool = recipe->Recipe.RequestCraftObjType;
        lua_pushnumber(lua, static_cast<lua_Number>(Materials(*recipe).size()));
        lua_pushstring(lua, tool != 0 ? ToolText(tool).c_str() : "");
        lua_pushnumber(lua, recipe->Recipe.CraftFee);
        // Whether the tool is at hand, so that the window can tell the player before the craft is tried.
        lua_pushboolean(lua, tool == 0 || Frame()->HasToolNear(tool));
        return 4;
    }
    const RecipeSource* source = MaterialAt(*recipe, n);
    const GameObjDbStructEx* material = source ? Record(source->Source) : nullptr;
    if (!material)
        return 0;
    lua_pushnumber(lua, source->Source);
    lua_pushstring(lua, GetDisplayName(material).c_str());
    PushIcon(lua, material);
    lua_pushnumber(lua, BagCount(source->Source));
    lua_pushnumber(lua, source->SourceCount);
    // A material that a one-material recipe of the player's makes: what that recipe needs, for making it first.
    const GameObjDbStructEx* maker = RecipeRecord(Frame()->FindRecipeForProduct(source->Source));
    const std::vector<const RecipeSource*> makerMaterials =
        maker ? Materials(*maker) : std::vector<const RecipeSource*>{};
    if (makerMaterials.size() != 1)
        return 5;
    lua_pushnumber(lua, BagCount(makerMaterials[0]->Source));
    lua_pushnumber(lua, makerMaterials[0]->SourceCount);
    lua_pushnumber(lua, maker->GUID);
    return 8;
}

int LuaGetMaxCraftItem(lua_State* lua)
{
    if (!Frame())
        return 0;
    const std::int32_t category = Argument(lua, 2, -1);
    const std::int32_t index = Argument(lua, 3);
    const bool inRange = category != INT32_MIN && index != INT32_MIN;
    lua_pushnumber(lua, inRange ? Frame()->GetMaxCraftItem(Argument(lua, 1), category - 1, index - 1) : -1);
    return 1;
}

int LuaCreateCraftItem(lua_State* lua)
{
    const std::int32_t recipe = Argument(lua, 1);
    const std::int32_t count = Argument(lua, 2);
    const bool started = Frame() && recipe != 0 && Frame()->IsKnownRecipe(recipe) && count > 0 &&
                         Frame()->GetMaxCraftCount(recipe) > 0 && Frame()->BeginCraft(recipe, count, Argument(lua, 3));
    lua_pushboolean(lua, started);
    return 1;
}

int LuaStopCreateCraftItem(lua_State*)
{
    if (Frame())
        Frame()->StopCraft();
    return 0;
}

/// The record of material n of the known recipe of the first argument.
const GameObjDbStructEx* MaterialArgument(lua_State* lua, bool& found)
{
    const GameObjDbStructEx* recipe = KnownRecipeArgument(lua);
    const RecipeSource* source = recipe ? MaterialAt(*recipe, Argument(lua, 2)) : nullptr;
    found = source != nullptr;
    return source ? Record(source->Source) : nullptr;
}

int LuaGetResourceQuality(lua_State* lua)
{
    bool found = false;
    const GameObjDbStructEx* material = MaterialArgument(lua, found);
    if (!found)
        return 0;
    lua_pushnumber(lua, material ? material->Rare : 0);
    return 1;
}

int LuaGetItemType(lua_State* lua)
{
    bool found = false;
    const GameObjDbStructEx* material = MaterialArgument(lua, found);
    if (!IsItem(material))
        return 0;
    const auto type = static_cast<std::int32_t>(material->Item.ItemType);
    lua_pushnumber(lua, type);
    lua_pushstring(lua, Text(FormatText("SYS_ITEMTYPE_%02d", type)).c_str());
    return 2;
}

int LuaGetCountInBagByName(lua_State* lua)
{
    const char* name = lua_tostring(lua, 1);
    const std::int32_t id = name ? Role().FindBodyItemByName(name) : 0;
    lua_pushnumber(lua, id != 0 ? BagCount(id) : 0);
    return 1;
}

int LuaGetCountInBankByName(lua_State* lua)
{
    const char* name = lua_tostring(lua, 1);
    const std::int32_t id = name ? Role().FindBankItemByName(name) : 0;
    lua_pushnumber(lua, id != 0 ? Role().CountBankItem(id) : 0);
    return 1;
}

int LuaGetQualityByGUID(lua_State* lua)
{
    const GameObjDbStructEx* record = Record(Argument(lua, 1));
    lua_pushnumber(lua, record ? record->Rare : 0);
    return 1;
}

int LuaGetCraftTypeIndexBySkillIDName(lua_State* lua)
{
    const char* token = lua_tostring(lua, 1);
    const std::int32_t place =
        Frame() && token ? Frame()->FindCraftSkill(ObjectDataClass::GetSkillValueTypeIndex(token)) : 0;
    if (place == 0)
        return 0;
    lua_pushnumber(lua, place);
    return 1;
}

int LuaIsWeaponOrArmor(lua_State* lua)
{
    const GameObjDbStructEx* recipe = Frame() ? RecipeRecord(RecipeAt(lua, 1)) : nullptr;
    const GameObjDbStructEx* product = recipe ? Record(recipe->Recipe.Item1_Normal) : nullptr;
    if (!product)
        return 0;
    lua_pushboolean(lua, IsWeapon(product) || IsArmor(product));
    return 1;
}

int LuaGetCraftRecipeLink(lua_State* lua)
{
    const GameObjDbStructEx* recipe = KnownRecipeArgument(lua);
    std::string link;
    if (!recipe || !BuildItemIdLink(recipe->GUID, link))
        return 0;
    lua_pushstring(lua, link.c_str());
    return 1;
}

int LuaGetCraftItemLink(lua_State* lua)
{
    const GameObjDbStructEx* recipe = KnownRecipeArgument(lua);
    const GameObjDbStructEx* product = recipe ? Record(recipe->Recipe.Item1_Normal) : nullptr;
    if (!product)
        return 0;
    ItemFieldStruct item{};
    item.ObjID = product->GUID;
    item.ImageObjID = product->GUID;
    // A link names one piece; an instance of count 0 would be an empty one.
    item.Count = 1;
    item.DurableLimit = kPreviewDurability;
    item.DurableRate = kPreviewDurability;
    const auto quality = static_cast<std::uint8_t>((std::int64_t{Argument(lua, 2)} - 1) & kQualityMask);
    item.PowerQuality = static_cast<std::uint8_t>(quality << kQualityShift | kPreviewPowerBits);
    item.Durability = kPreviewWear;
    item.ItemFlags = ItemFieldStruct::kTradable;
    item.ItemFlags2 = kLinkFlags2;
    std::string link;
    if (!BuildItemLink(&item, link, false))
        return 0;
    lua_pushstring(lua, link.c_str());
    return 1;
}

constexpr luaL_Reg kFunctions[] = {
    {"GetCraftItemList", LuaGetCraftItemList},
    {"GetCraftItemType", LuaGetCraftItemType},
    {"GetCraftSubType", LuaGetCraftSubType},
    {"GetCraftCatalogInfo", LuaGetCraftCatalogInfo},
    {"GetCraftItem", LuaGetCraftItem},
    {"GetCraftItemInfo", LuaGetCraftItemInfo},
    {"GetCraftRequestItem", LuaGetCraftRequestItem},
    {"GetMaxCraftItem", LuaGetMaxCraftItem},
    {"CreateCraftItem", LuaCreateCraftItem},
    {"StopCreateCraftItem", LuaStopCreateCraftItem},
    {"GetResourceQuality", LuaGetResourceQuality},
    {"GetItemType", LuaGetItemType},
    {"GetCountInBagByName", LuaGetCountInBagByName},
    {"GetCountInBankByName", LuaGetCountInBankByName},
    {"GetQualityByGUID", LuaGetQualityByGUID},
    {"GetCraftTypeIndexBySkillIDName", LuaGetCraftTypeIndexBySkillIDName},
    {"IsWeaponOrArmor", LuaIsWeaponOrArmor},
    {"GetCraftRecipeLink", LuaGetCraftRecipeLink},
    {"GetCraftItemLink", LuaGetCraftItemLink},
};

} // namespace

CUI_CraftFrame::CUI_CraftFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CUI_CraftFrame::~CUI_CraftFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CUI_CraftFrame* CUI_CraftFrame::GetInstance()
{
    return g_instance;
}

void CUI_CraftFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CUI_CraftFrame::OnLeaveWorld()
{
    m_recipe = m_made = m_total = 0;
    m_timeLeft = 0.0f;
    m_previewShown = false;
}

// Lists

void CUI_CraftFrame::RebuildRecipeLists()
{
    m_skills.clear();
    const RoleDataEx& role = Role();
    std::map<std::int32_t, std::string> names;
    struct Known {
        std::int32_t level;
        std::int32_t id;
        std::int32_t skill;
        std::int32_t type;
    };
    std::vector<Known> known;
    for (std::int32_t id = kFirstRecipeId; id < kEndRecipeId; ++id) {
        const GameObjDbStructEx* recipe = GameData().GetObj(id);
        if (!recipe)
            continue;
        const RecipeBody& body = recipe->Recipe;
        if (body.RequestSkill == 0 || body.RequestKeyItemID == 0 || !role.HasKeyItem(body.RequestKeyItemID))
            continue;
        if (body.RequestSkill < kFirstCraftSkill || body.RequestSkill > kLastCraftSkill)
            continue;
        if (!names.contains(body.RequestSkill))
            names.emplace(body.RequestSkill, Text(kSkillNameKeys[body.RequestSkill - kFirstCraftSkill]));
        known.push_back({body.RequestSkillLV, id, body.RequestSkill, body.Type});
    }
    // Ids come in ascending order, so a stable sort keeps it among equal levels.
    std::stable_sort(known.begin(), known.end(), [](const Known& a, const Known& b) { return a.level < b.level; });
    for (auto& [type, name] : names) {
        CraftSkillRecord& skill = m_skills.emplace_back();
        skill.type = type;
        skill.name = std::move(name);
        std::set<std::int32_t> categories;
        for (const Known& recipe : known) {
            if (recipe.skill != type)
                continue;
            skill.recipes.push_back(recipe.id);
            categories.insert(recipe.type);
        }
        skill.categories.assign(categories.begin(), categories.end());
    }
}

std::int32_t CUI_CraftFrame::FindCraftSkill(std::int32_t type) const
{
    for (std::size_t i = 0; i < m_skills.size(); ++i)
        if (m_skills[i].type == type)
            return static_cast<std::int32_t>(i + 1);
    return 0;
}

void CUI_CraftFrame::OpenCraftSkill(std::int32_t skillId)
{
    const std::int32_t place = FindCraftSkill(skillId - kCraftSkillIdBase);
    lua_State* lua = GetLuaState();
    if (place == 0 || !lua) {
        Warn("SYS_NOTLEARN_SKILL");
        return;
    }
    SetGlobalNumber(lua, "arg1", place);
    SendWorldEvent("USE_CRAFTFRAME_SKILL");
}

bool CUI_CraftFrame::IsKnownRecipe(std::int32_t recipeId) const
{
    return std::any_of(m_skills.begin(), m_skills.end(), [&](const CraftSkillRecord& skill) {
        return std::find(skill.recipes.begin(), skill.recipes.end(), recipeId) != skill.recipes.end();
    });
}

bool CUI_CraftFrame::IsCraftMaterial(std::int32_t itemId) const
{
    for (const CraftSkillRecord& skill : m_skills) {
        for (const std::int32_t id : skill.recipes) {
            const GameObjDbStructEx* recipe = RecipeRecord(id);
            if (!recipe)
                continue;
            for (const RecipeSource& source : recipe->Recipe.Sources) {
                if (source.Source == 0)
                    break;
                if (source.Source == itemId)
                    return true;
            }
        }
    }
    return false;
}

std::int32_t CUI_CraftFrame::FindRecipeForProduct(std::int32_t itemId) const
{
    for (const CraftSkillRecord& skill : m_skills)
        for (const std::int32_t id : skill.recipes)
            if (const GameObjDbStructEx* recipe = RecipeRecord(id); recipe && recipe->Recipe.Item1_Normal == itemId)
                return id;
    return 0;
}

std::int32_t CUI_CraftFrame::GetMaterialId(std::int32_t recipeId, std::int32_t index) const
{
    const GameObjDbStructEx* recipe = IsKnownRecipe(recipeId) ? RecipeRecord(recipeId) : nullptr;
    const RecipeSource* source = recipe ? MaterialAt(*recipe, index) : nullptr;
    return source && Record(source->Source) ? source->Source : 0;
}

std::int32_t CUI_CraftFrame::GetProductId(std::int32_t recipeId) const
{
    const GameObjDbStructEx* recipe = IsKnownRecipe(recipeId) ? RecipeRecord(recipeId) : nullptr;
    return recipe && Record(recipe->Recipe.Item1_Normal) ? recipe->Recipe.Item1_Normal : 0;
}

std::int32_t CUI_CraftFrame::GetMaxCraftCount(std::int32_t recipeId) const
{
    const GameObjDbStructEx* recipe = RecipeRecord(recipeId);
    if (!recipe)
        return 0;
    std::int32_t most = -1;
    for (const RecipeSource* source : Materials(*recipe)) {
        const std::int32_t enough = BagCount(source->Source) / std::max(1, source->SourceCount);
        if (enough <= 0)
            return 0;
        most = most < 0 ? enough : std::min(most, enough);
    }
    if (recipe->Recipe.Coldown > 0 && most > 1)
        return 1;
    return std::max(most, 0);
}

std::int32_t CUI_CraftFrame::GetMaxCraftItem(std::int32_t skill, std::int32_t category, std::int32_t index) const
{
    std::vector<std::int32_t> recipes;
    GetRecipeList(skill, category, recipes);
    if (index < 0 || index >= static_cast<std::int32_t>(recipes.size()))
        return -1;
    const GameObjDbStructEx* recipe = RecipeRecord(recipes[static_cast<std::size_t>(index)]);
    const std::vector<const RecipeSource*> materials = recipe ? Materials(*recipe) : std::vector<const RecipeSource*>{};
    if (materials.empty())
        return -1;
    const std::int32_t fee = recipe->Recipe.CraftFee;
    std::int32_t most = INT32_MAX;
    for (const RecipeSource* source : materials) {
        std::int32_t enough = BagCount(source->Source) / std::max(1, source->SourceCount);
        if (fee > 0)
            enough = std::min(enough, Role().GetMoney() / fee);
        if (enough <= 0)
            return 0;
        most = std::min(most, enough);
    }
    return most;
}

void CUI_CraftFrame::GetRecipeList(std::int32_t skill, std::int32_t category, std::vector<std::int32_t>& recipes) const
{
    recipes.clear();
    if (skill < 1 || skill > static_cast<std::int32_t>(m_skills.size()))
        return;
    const CraftSkillRecord& record = m_skills[static_cast<std::size_t>(skill - 1)];
    if (category == 0) {
        recipes = record.recipes;
        return;
    }
    if (category < 1 || category > static_cast<std::int32_t>(record.categories.size()))
        return;
    const std::int32_t type = record.categories[static_cast<std::size_t>(category - 1)];
    for (const std::int32_t id : record.recipes)
        if (const GameObjDbStructEx* recipe = RecipeRecord(id); recipe && recipe->Recipe.Type == type)
            recipes.push_back(id);
}

float CUI_CraftFrame::GetCraftTime(RoleDataEx& role, const GameObjDbStructEx& recipe)
{
    const auto speed = static_cast<float>(role.GetValue(kCraftSpeedValue));
    const float base = speed == 0.0f ? kBaseCraftMilliseconds : kBaseCraftMilliseconds / (speed / 100.0f + 1.0f);
    float seconds = base / 1000.0f;
    if (const CHousesFrame* house = CHousesFrame::GetInstance()) {
        const auto bonus = static_cast<float>(std::clamp(house->GetCraftBonus(recipe.Recipe.RequestSkill), 0, 1000));
        seconds *= (5.0f - bonus * 0.004f) / 5.0f;
    }
    // A speed of -100 or below gives no time at all: one second stands in for it.
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 1.0f;
}

// The product preview

void CUI_CraftFrame::SetPreviewItem(bool show, std::int32_t itemId, std::int32_t quality)
{
    m_previewShown = show;
    if (!show)
        return;
    m_previewItem = {};
    const std::int32_t variant = GameData().GetCraftTableValue(itemId, quality - 1);
    const auto level = static_cast<std::uint8_t>((quality - 1) & kQualityMask);
    m_previewItem.ObjID = variant != 0 ? variant : itemId;
    m_previewItem.ImageObjID = m_previewItem.ObjID;
    m_previewItem.DurableLimit = kPreviewDurability;
    m_previewItem.DurableRate = kPreviewDurability;
    m_previewItem.PowerQuality =
        static_cast<std::uint8_t>((variant != 0 ? 0 : level << kQualityShift) | kPreviewPowerBits);
    m_previewItem.Durability = kPreviewWear;
}

void CUI_CraftFrame::GetRuneHoleText(std::string& text, std::int32_t recipeId) const
{
    text.clear();
    const GameObjDbStructEx* recipe = RecipeRecord(recipeId);
    if (!recipe)
        return;
    const RecipeBody& body = recipe->Recipe;
    std::vector<int> holes;
    for (const auto& [count, rate] : {std::pair{1, body.Item1_Slot1Rate}, std::pair{2, body.Item1_Slot2Rate},
                                      std::pair{3, body.Item1_Slot3Rate}, std::pair{4, body.Item1_Slot4Rate}})
        if (rate != 0)
            holes.push_back(count);
    if (holes.empty())
        return;
    text = Text("CRAFT_RUNEHOLES") + std::to_string(holes.front());
    if (holes.size() == 1)
        return;
    // A run of counts shows as its ends, others one by one.
    if (holes.back() - holes.front() + 1 == static_cast<int>(holes.size())) {
        text += Text("CRAFT_SWUNG_DASH") + std::to_string(holes.back());
        return;
    }
    const std::string comma = Text("CRAFT_COMMA");
    for (std::size_t i = 1; i < holes.size(); ++i)
        text += comma + std::to_string(holes[i]);
}

// Crafting

std::string CUI_CraftFrame::CastingText() const
{
    const GameObjDbStructEx* recipe = RecipeRecord(m_recipe);
    const GameObjDbStructEx* product = recipe ? Record(recipe->Recipe.Item1_Normal) : nullptr;
    const std::string name = product ? GetDisplayName(product) : std::string();
    return m_total == 1 ? name : FormatText("%s %d / %d", name, m_made, m_total);
}

bool CUI_CraftFrame::HasToolNear(std::int32_t toolType) const
{
    if (!g_pGameMain)
        return false;
    for (const auto& [id, sprite] : g_pGameMain->GetSpriteMap()) {
        const GameObjDbStructEx* record = sprite ? Record(sprite->GetObject()) : nullptr;
        if (!IsNPC(record))
            continue;
        const std::int32_t mode = record->NPC.QuestObjCraftMode;
        if ((mode == toolType || mode == kAnyTool) &&
            FloatToInt<std::int32_t>(g_pGameMain->GetDistanceToPlayer(sprite)) <= kToolReach)
            return true;
    }
    const CHousesFrame* house = CHousesFrame::GetInstance();
    if (!house || house->GetState() != CHousesFrame::State::InHouse)
        return false;
    const CRoleSprite* player = g_pGameMain->GetPlayerSprite();
    for (const HouseItem* piece : house->GetPlacedFurniture()) {
        const GameObjDbStructEx* record = Record(piece->Item.ObjID);
        // A piece is a tool while it stands in the house.
        if (piece->Pos >= house->GetHouse().Space || !IsItem(record) || !house->GetFigure(piece->ItemDBID))
            continue;
        const std::int32_t type = record->Item.iCraftObjType;
        const CSkVector3 at(piece->Layout.Position[0], piece->Layout.Position[1], piece->Layout.Position[2]);
        if ((type == toolType || type == kAnyTool) && player &&
            FloatToInt<std::int32_t>((player->GetPosition() - at).Magnitude()) <= kToolReach)
            return true;
    }
    return false;
}

bool CUI_CraftFrame::BeginCraft(std::int32_t recipeId, std::int32_t count, std::int32_t queueMode)
{
    RoleDataEx& role = Role();
    if (role.Store().PlayTimeQuota < kHealthyPlayLimit) {
        SystemLine(Text("BTI_MSG_NOTHEALTH"));
        return false;
    }
    const GameObjDbStructEx* recipe = RecipeRecord(recipeId);
    if (!recipe)
        return false;
    const RecipeBody& body = recipe->Recipe;
    if (CraftSkillLevel(body.RequestSkill) < static_cast<float>(body.RequestSkillLV))
        return false;
    m_recipe = recipeId;
    m_total = count;
    m_made = 1;
    m_queueMode = queueMode;
    if (body.CraftFee > 0 && role.GetMoney() < body.CraftFee) {
        SystemLine(Text("CRAFT_STRING_NOMONEY"));
        m_recipe = 0;
        return false;
    }
    if (body.RequestCraftObjType != 0 && !HasToolNear(body.RequestCraftObjType)) {
        SystemLine(ToolText(body.RequestCraftObjType), false);
        m_recipe = 0;
        return false;
    }
    if (g_pGameMain)
        g_pGameMain->DismountForAction();
    m_timeLeft = GetCraftTime(role, *recipe);
    if (CCastingBarFrame* bar = Bar())
        bar->StartCasting(CCastingBarFrame::kGatherSource, CastingText().c_str(), m_timeLeft);
    if (CRoleSprite* player = PlayerSprite()) {
        player->PlayAction(kCraftAction);
        player->ClearAttachedEffects();
        const std::string effect = Text("FX_NAME_CRAFT_HAND");
        player->AttachEffect(effect, kLeftHand, 0, 1.0f);
        player->AttachEffect(effect, kRightHand, 0, 1.0f);
    }
    return true;
}

void CUI_CraftFrame::EndCraft(bool stopMotion)
{
    m_recipe = m_made = m_total = 0;
    m_timeLeft = 0.0f;
    if (CRoleSprite* player = PlayerSprite()) {
        if (stopMotion)
            player->PlayAction(kCraftEndAction);
        player->EndAttachedEffects();
    }
}

void CUI_CraftFrame::RaiseLoopEvent(const char* event, const char* queueEvent) const
{
    SendWorldEvent(m_queueMode != 0 ? queueEvent : event);
}

void CUI_CraftFrame::StopCraft()
{
    if (CCastingBarFrame* bar = Bar())
        bar->FailCasting(CCastingBarFrame::kGatherSource);
    EndCraft(true);
}

void CUI_CraftFrame::OnCraftStopped()
{
    // The recipe module has shown the failure and stopped the motion.
    EndCraft(false);
    RaiseLoopEvent("CRAFT_STOP_CREATE", "CRAFTQUEUE_NEXT_CREATE");
}

void CUI_CraftFrame::Update(float seconds)
{
    if (m_recipe == 0)
        return;
    if (const CRoleSprite* player = PlayerSprite())
        AdvanceCraft(seconds, player->GetActionState(CRoleSprite::kChannelMain));
}

void CUI_CraftFrame::AdvanceCraft(float seconds, std::int32_t playerAction)
{
    const GameObjDbStructEx* recipe = RecipeRecord(m_recipe);
    if (!recipe || !PlayerSprite())
        return;
    RoleDataEx& role = Role();
    if (playerAction != kCraftAction && playerAction != kCraftLoopAction) {
        if (CCastingBarFrame* bar = Bar())
            bar->FailCasting(CCastingBarFrame::kGatherSource);
        EndCraft(false);
        RaiseLoopEvent("CRAFT_STOP_CREATE", "CRAFTQUEUE_STOP_CREATE");
        return;
    }
    const char* shortage = nullptr;
    if (recipe->Recipe.CraftFee > 0 && role.GetMoney() < recipe->Recipe.CraftFee)
        shortage = "CRAFT_STRING_NOMONEY";
    else if (role.FindBodyBagSlot(nullptr, false, 1) < 0)
        shortage = "SYS_BAG_ENOUGH_CAPACITY";
    if (shortage) {
        SystemLine(Text(shortage));
        StopCraft();
        RaiseLoopEvent("CRAFT_STOP_CREATE", "CRAFTQUEUE_NEXT_CREATE");
        return;
    }
    m_timeLeft -= seconds;
    if (m_timeLeft > 0.0f)
        return;
    const std::int32_t asked = m_recipe;
    if (!NetCli_Recipe::SL_CraftRequest(asked)) {
        // Short materials have ended the craft already, through the recipe module; a request that did not go out
        // ends it here. Either way nothing more is asked for.
        if (m_recipe == asked) {
            StopCraft();
            RaiseLoopEvent("CRAFT_STOP_CREATE", "CRAFTQUEUE_STOP_CREATE");
        }
        return;
    }
    if (m_made == m_total && m_total != 0) {
        if (CCastingBarFrame* bar = Bar())
            bar->StopCasting(CCastingBarFrame::kGatherSource);
        EndCraft(true);
        RaiseLoopEvent("CRAFT_STOP_CREATE", "CRAFTQUEUE_DELETE_CREATE");
        return;
    }
    ++m_made;
    m_timeLeft = GetCraftTime(role, *recipe);
    if (CCastingBarFrame* bar = Bar()) {
        bar->StopCasting(CCastingBarFrame::kGatherSource);
        bar->StartCasting(CCastingBarFrame::kGatherSource, CastingText().c_str(), m_timeLeft);
    }
    SetGlobalNumber(GetLuaState(), "arg1", m_total - m_made + 1);
    RaiseLoopEvent("CRAFT_NUMBER_CHANGED", "CRAFTQUEUE_NUMBER_CHANGED");
}

std::int32_t GetRecipeCooldown(std::int32_t recipeId)
{
    const PlayerStore& store = Role().Store();
    const auto count =
        std::clamp<std::int32_t>(store.CountdownCount, 0, static_cast<std::int32_t>(PlayerStore::kCountdownCount));
    std::int32_t left = -1;
    for (std::int32_t i = 0; i < count; ++i)
        if (store.Countdown[i].ID == recipeId)
            left = store.Countdown[i].Time;
    return left;
}
