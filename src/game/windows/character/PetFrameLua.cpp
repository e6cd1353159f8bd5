// The pet window's Lua functions and the model widget's "SetPet". Pets are 1..6 here; anything else does nothing and
// returns nothing.

#include "game/windows/character/PetFrame.h"

#include "engine/core/Numeric.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/character/CultivatePet.h"
#include "game/packets/world/Other.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/RuleTables.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "gamedata/schema/QuestAndTradeBodies.h"
#include "ui/lua/Bindings.h"
#include "ui/widgets/Model.h"

#include <lua.hpp>

#include <cstring>
#include <string>
#include <string_view>

using item_window::PushView;

namespace {

constexpr const char* kPaperdollParts[] = {"hair",  "head", "helmet", "hand", "foot",
                                           "torso", "leg",  "back",   "belt", "shoulder"};
constexpr const char* kItemKeys[] = {"tools",  "stuff",  "product1", "product2", "product3",
                                     "other1", "other2", "other3",   "other4"};
constexpr const char* kLifeSkillKeys[] = {"MINING", "WOOD", "HERB"};
constexpr int kTalentCount = 8;

CPetFrame* Frame()
{
    return CPetFrame::GetInstance();
}

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

/// Argument `index` as a pet slot 0..5; -1 for anything else.
std::int32_t PetArgument(lua_State* lua, int index)
{
    std::int32_t value = 0;
    if (!item_window::IntArgument(lua, index, value) || value < 1 || value > CPetFrame::kPetCount)
        return -1;
    return value - 1;
}

std::int32_t NumberArgument(lua_State* lua, int index, std::int32_t fallback = 0)
{
    std::int32_t value = fallback;
    item_window::IntArgument(lua, index, value);
    return value;
}

std::string_view TextArgument(lua_State* lua, int index)
{
    std::size_t length = 0;
    const char* text = lua_type(lua, index) == LUA_TSTRING ? lua_tolstring(lua, index, &length) : nullptr;
    return text ? std::string_view(text, length) : std::string_view();
}

int Number(lua_State* lua, double value)
{
    lua_pushnumber(lua, value);
    return 1;
}

int Bool(lua_State* lua, bool value)
{
    lua_pushboolean(lua, value);
    return 1;
}

int Text(lua_State* lua, std::string_view text)
{
    PushView(lua, text);
    return 1;
}

/// The pet record behind the first argument; null for a slot outside 1..6 or an empty one.
CultivatePet* PetOf(lua_State* lua, int index = 1)
{
    return CPetFrame::GetPetWithPet(PetArgument(lua, index));
}

const GameObjDbStructEx* ImageOf(const GameObjDbStructEx* record)
{
    const GameObjDbStructEx* image = record ? GameData().GetObj(record->ImageID) : nullptr;
    return IsImage(image) ? image : nullptr;
}

std::string IconOfObject(const GameObjDbStructEx* record)
{
    const GameObjDbStructEx* image = ImageOf(record);
    return image ? std::string(image->Image.ActField.View()) : std::string();
}

/// The egg record's growth of an attribute key; false for another key or no egg.
bool Growth(const CultivatePet& pet, std::string_view key, std::int32_t& growth)
{
    const GameObjDbStructEx* egg = GameData().GetObj(pet.EggObjectID);
    if (!IsItem(egg))
        return false;
    const ItemBody& body = egg->Item;
    if (key == "STR")
        growth = body.Pet_Str;
    else if (key == "STA")
        growth = body.Pet_Sta;
    else if (key == "AGI")
        growth = body.Pet_Agi;
    else if (key == "INT")
        growth = body.Pet_Int;
    else if (key == "MND")
        growth = body.Pet_Mnd;
    else
        return false;
    return true;
}

/// The record's value of an attribute key; false for another key.
bool Attribute(const CultivatePet& pet, std::string_view key, double& value)
{
    if (key == "STR")
        value = pet.STR;
    else if (key == "STA")
        value = pet.STA;
    else if (key == "AGI")
        value = pet.AGI;
    else if (key == "INT")
        value = pet.INT;
    else if (key == "MND")
        value = pet.MND;
    else if (key == "LOYAL")
        value = pet.Loyal;
    else if (key == "HUNGER")
        value = pet.Hunger;
    else if (key == "TALENT")
        value = pet.Talent;
    else if (key == "UNDERGO")
        value = pet.Undergo;
    else
        return false;
    return true;
}

int PushItem(lua_State* lua, const ItemFieldStruct* item)
{
    const GameObjDbStructEx* record = item_window::RecordOf(item);
    if (!record)
        return 0;
    PushView(lua, GetDisplayName(record));
    PushView(lua, item_window::IconFileOf(*item, record));
    lua_pushnumber(lua, item_window::PieceCount(*item));
    return 3;
}

// Pets, items and summoning

int LuaSetPetItem(lua_State* lua)
{
    if (const std::int32_t pet = PetArgument(lua, 1); pet >= 0 && Frame())
        Frame()->PushPetEgg(pet);
    return 0;
}

int LuaTakeoutPetItem(lua_State* lua)
{
    if (const std::int32_t pet = PetArgument(lua, 1); pet >= 0 && Frame())
        Frame()->TakeoutPetItem(pet);
    return 0;
}

int LuaHasPetItem(lua_State* lua)
{
    const std::int32_t pet = PetArgument(lua, 1);
    return pet < 0 ? 0 : Bool(lua, PetOf(lua) != nullptr);
}

int LuaSetPetItemName(lua_State* lua)
{
    const std::string name(TextArgument(lua, 2));
    if (const std::int32_t pet = PetArgument(lua, 1); pet >= 0 && Frame())
        Frame()->SetPetItemName(pet, name.c_str());
    return 0;
}

int LuaGetPetItemName(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    if (!pet)
        return 0;
    const std::string_view name = FieldText(pet->Name);
    if (!name.empty())
        return Text(lua, name);
    const GameObjDbStructEx* creature = GameData().GetObj(pet->PetObjectID);
    return Text(lua, creature ? GetDisplayName(creature) : std::string());
}

int LuaGetPetItemExperience(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    if (!pet)
        return 0;
    // The server's level indexes the table: outside it the level needs nothing.
    const std::int32_t needed = ValueOr(EntryAt(GetRuleTables().levels.petExp, pet->Level));
    lua_pushnumber(lua, pet->Exp);
    lua_pushnumber(lua, needed);
    return 2;
}

int LuaGetPetItemLevel(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    return pet ? Number(lua, pet->Level) : 0;
}

int LuaGetPetItemSkillPoint(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    if (!pet)
        return 0;
    lua_pushnumber(lua, pet->SkillPoint);
    lua_pushnumber(lua, pet->SkillPoint2);
    return 2;
}

int LuaGetPetItemProperty(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    return pet ? Number(lua, std::int64_t{pet->Property} + 2) : 0;
}

int LuaGetPetItemGrowth(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    std::int32_t growth = 0;
    return pet && Growth(*pet, TextArgument(lua, 2), growth) ? Number(lua, growth) : 0;
}

int LuaGetPetItemAbility(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    double value = 0.0;
    return pet && Attribute(*pet, TextArgument(lua, 2), value) ? Number(lua, value) : 0;
}

int LuaGetEggIcon(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    return pet ? Text(lua, IconOfObject(GameData().GetObj(pet->EggObjectID))) : 0;
}

int LuaGetPetEquipmentItem(lua_State* lua)
{
    const std::int32_t pet = PetArgument(lua, 1);
    if (!CPetFrame::GetPetWithPet(pet))
        return 0;
    const std::string_view key = TextArgument(lua, 2);
    for (int index = 0; index < CultivatePet::kItemCount; ++index)
        if (key == kItemKeys[index])
            return PushItem(lua, item_window::NonEmpty(CPetFrame::GetPetItem(pet, index)));
    return 0;
}

int LuaClickPetCraftItem(lua_State* lua)
{
    if (const std::int32_t pet = PetArgument(lua, 1); pet >= 0 && Frame())
        Frame()->ClickPetTool(pet);
    return 0;
}

int LuaIsPetSummoned(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    return pet ? Bool(lua, pet->State == CultivatePet::kSummoned) : 0;
}

int LuaSummonPet(lua_State* lua)
{
    if (const std::int32_t pet = PetArgument(lua, 1); pet >= 0 && Frame())
        Frame()->SummonPet(pet);
    return 0;
}

int LuaReturnPet(lua_State* lua)
{
    if (const std::int32_t pet = PetArgument(lua, 1); CPetFrame::GetPetWithPet(pet))
        NetCli_CultivatePet::SL_PetEventRequest(pet, 0, PetEventKind::Return);
    return 0;
}

int LuaTravelPet(lua_State* lua)
{
    if (const std::int32_t pet = PetArgument(lua, 1); CPetFrame::GetPetWithPet(pet))
        NetCli_CultivatePet::SL_PetEventRequest(pet, 0, PetEventKind::Travel);
    return 0;
}

int LuaReleasePet(lua_State* lua)
{
    if (const std::int32_t pet = PetArgument(lua, 1); CPetFrame::GetPetWithPet(pet) && Frame())
        Frame()->ReleasePet(pet);
    return 0;
}

int LuaPetIsSummon(lua_State*)
{
    item_window::Warn("PET_IS_SUMMON");
    return 0;
}

// Feeding

int LuaFeedPet(lua_State* lua)
{
    if (const std::int32_t pet = PetArgument(lua, 1); pet >= 0 && Frame())
        Frame()->FeedPet(pet);
    return 0;
}

int LuaClickPetFeedItem(lua_State*)
{
    if (Frame())
        Frame()->ClickPetFeedItem();
    return 0;
}

int LuaClearPetFeedItem(lua_State*)
{
    if (Frame())
        Frame()->SetFeedPosition(-1);
    return 0;
}

int LuaGetPetFeedFoodItem(lua_State* lua)
{
    const std::int32_t position = Frame() ? Frame()->GetFeedPosition() : -1;
    return position >= 0 ? PushItem(lua, item_window::NonEmpty(Role().GetBodyItem(position))) : 0;
}

int PushFeedEntry(lua_State* lua, const CPetFrame::FeedEntry& entry)
{
    PushView(lua, IconOfObject(GameData().GetObj(entry.objectId)));
    lua_pushnumber(lua, entry.count);
    return 2;
}

int LuaGetPetFeedItem(lua_State* lua)
{
    if (!Frame())
        return 0;
    const std::int32_t index = NumberArgument(lua, 1, 0);
    if (index == -1)
        return Number(lua, Frame()->BuildFeedList());
    // Entries count from 1 in the scripts.
    const CPetFrame::FeedEntry* entry = Frame()->GetFeedEntry(index - 1);
    return entry ? PushFeedEntry(lua, *entry) : 0;
}

int LuaSetPetFeedItem(lua_State* lua)
{
    const std::int32_t index = item_window::ZeroBasedArgument(lua, 1);
    const CPetFrame::FeedEntry* entry = Frame() ? Frame()->GetFeedEntry(index) : nullptr;
    if (!entry)
        return 0;
    const CPetFrame::FeedEntry chosen = *entry;
    Frame()->SetFeedPosition(-1);
    Frame()->SetFeedItem(chosen.bagIndex + CPetFrame::kFirstBagPosition);
    return PushFeedEntry(lua, chosen);
}

// Crafting

int LuaPetCraftingStart(lua_State* lua)
{
    if (const std::int32_t pet = PetArgument(lua, 1); pet >= 0 && Frame())
        Frame()->PetCraftingStart(pet, NumberArgument(lua, 2, 0));
    return 0;
}

int LuaPetCraftingStop(lua_State* lua)
{
    if (const std::int32_t pet = PetArgument(lua, 1); pet >= 0 && Frame())
        Frame()->StopCrafting(pet);
    return 0;
}

int LuaPetCraftHarvest(lua_State* lua)
{
    if (const std::int32_t pet = PetArgument(lua, 1); pet >= 0 && Frame())
        Frame()->PetCraftHarvest(pet);
    return 0;
}

int LuaHasPetCraftHarvest(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    if (!pet)
        return 0;
    bool any = false;
    for (int item = CPetFrame::kFirstProduct; item <= CPetFrame::kLastProduct; ++item)
        any = any || pet->Items[item].ObjID != 0;
    return Bool(lua, any);
}

int LuaIsPetCraftingStart(lua_State* lua)
{
    const std::int32_t pet = PetArgument(lua, 1);
    return pet >= 0 && Frame() ? Bool(lua, Frame()->IsCrafting(pet)) : 0;
}

int LuaIsPetCraftProduct(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    if (!pet)
        return 0;
    if (pet->State == CultivatePet::kCrafting) {
        item_window::Warn("SYS_PET_ALREADY_CREATING");
        return 0;
    }
    lua_settop(lua, 1);
    return 1;
}

int LuaGetPetNumCraftItems(lua_State* lua)
{
    const std::int32_t pet = PetArgument(lua, 1);
    if (pet < 0 || !Frame())
        return 0;
    Frame()->BuildCraftList(pet);
    return Number(lua, static_cast<double>(Frame()->GetCraftList(pet)->size()));
}

const PetCraftRow* CraftRow(std::int32_t pet, std::int32_t craftIndex)
{
    const std::vector<std::int32_t>* list = Frame() ? Frame()->GetCraftList(pet) : nullptr;
    if (!list || craftIndex < 0 || craftIndex >= static_cast<std::int32_t>(list->size()))
        return nullptr;
    return GameData().GetPetTableRow((*list)[static_cast<std::size_t>(craftIndex)]);
}

std::string ProductName(const PetCraftRow& row)
{
    const GameObjDbStructEx* product = GameData().GetObj(row.ProductID);
    return product ? GetDisplayName(product) : std::string("Noname");
}

int LuaGetPetCraftList(lua_State* lua)
{
    const std::int32_t pet = PetArgument(lua, 1);
    const std::vector<std::int32_t>* list = Frame() ? Frame()->GetCraftList(pet) : nullptr;
    if (!list)
        return 0;
    luaL_checkstack(lua, static_cast<int>(list->size()) + 1, "craft list");
    int pushed = 0;
    for (const std::int32_t number : *list) {
        const PetCraftRow* row = GameData().GetPetTableRow(number);
        PushView(lua, row ? ProductName(*row) : std::string("Noname"));
        ++pushed;
    }
    return pushed;
}

int LuaGetPetCraftItemInfo(lua_State* lua)
{
    const PetCraftRow* row = CraftRow(PetArgument(lua, 1), item_window::ZeroBasedArgument(lua, 2));
    if (!row)
        return 0;
    PushView(lua, ProductName(*row));
    PushView(lua, row->Kind >= 0 && row->Kind < 3 ? kLifeSkillKeys[row->Kind] : "");
    lua_pushnumber(lua, std::max(1, row->RequiredSkill));
    return 3;
}

int LuaGetPetLifeSkillInfo(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    if (!pet)
        return 0;
    const std::string_view key = TextArgument(lua, 2);
    for (int skill = 0; skill < 3; ++skill)
        if (key == kLifeSkillKeys[skill])
            return Number(lua, pet->LifeSkill[skill]);
    return 0;
}

int LuaGetPetNumPossibleProductItems(lua_State* lua)
{
    const std::int32_t pet = PetArgument(lua, 1);
    if (pet < 0 || !Frame())
        return 0;
    if (lua_type(lua, 2) != LUA_TNUMBER)
        return Number(lua, 0);
    return Number(
        lua, static_cast<double>(Frame()->GetPossibleProducts(pet, item_window::ZeroBasedArgument(lua, 2)).size()));
}

int LuaGetPetPossibleProductItemDetail(lua_State* lua)
{
    const std::int32_t pet = PetArgument(lua, 1);
    if (pet < 0 || !Frame())
        return 0;
    const auto entries = Frame()->GetPossibleProducts(pet, item_window::ZeroBasedArgument(lua, 2));
    const std::int32_t n = lua_type(lua, 3) == LUA_TNUMBER ? item_window::ZeroBasedArgument(lua, 3) : 0;
    if (n < 0 || n >= static_cast<std::int32_t>(entries.size()))
        return 0;
    const TreasureEntry& entry = entries[static_cast<std::size_t>(n)];
    const GameObjDbStructEx* record = GameData().GetObj(entry.TreasureItem);
    if (!record)
        return 0;
    PushView(lua, GetDisplayName(record));
    PushView(lua, IconOfObject(record));
    lua_pushnumber(lua, entry.TreasureCount);
    return 3;
}

int LuaSendPetEventSelection(lua_State* lua)
{
    // The choice goes to the server only while the open server dialog is the pet event dialog.
    NetCli_Other::SendPetEventSelection(NumberArgument(lua, 1));
    return 0;
}

// Skills

int LuaGetPetItemNumSkill(lua_State* lua)
{
    if (lua_type(lua, 1) != LUA_TNUMBER)
        return Number(lua, 0);
    const std::vector<PetSkillEntry>* list = Frame() ? Frame()->GetSkillList(PetArgument(lua, 1)) : nullptr;
    return Number(lua, list ? static_cast<double>(list->size()) : 0.0);
}

int LuaGetPetItemSkillInfo(lua_State* lua)
{
    const std::int32_t pet = PetArgument(lua, 1);
    const std::vector<PetSkillEntry>* list = Frame() ? Frame()->GetSkillList(pet) : nullptr;
    const std::int32_t index = item_window::ZeroBasedArgument(lua, 2);
    if (!list || index < 0 || index >= static_cast<std::int32_t>(list->size()))
        return 0;
    const PetSkillEntry& entry = (*list)[static_cast<std::size_t>(index)];
    const GameObjDbStructEx* skill = GameData().GetObj(entry.skillId);
    const GameObjDbStructEx* image = ImageOf(skill);
    if (!skill || !image)
        return 0;
    PushView(lua, GetDisplayName(skill));
    PushView(lua, image->Image.ActField.View());
    lua_pushboolean(lua, entry.learned);
    lua_pushboolean(lua, entry.atMaximum);
    lua_pushnumber(lua, std::int64_t{entry.skillLevel} + 1);
    const PetSkillEntry* costs = entry.learned ? Frame()->GetNextLevelSkill(pet, entry.skillId) : &entry;
    if (!costs)
        return 5;
    const std::int32_t pointCost = costs->neededPoints;
    const std::int32_t petLevel = costs->neededLevel;
    lua_pushnumber(lua, pointCost);
    lua_pushnumber(lua, petLevel);
    lua_pushboolean(lua, Frame()->CheckLearnSkill(pet, index) == 0);
    return 8;
}

int LuaIsPetItemSkillLearn(lua_State* lua)
{
    const std::int32_t pet = PetArgument(lua, 1);
    if (pet < 0 || !Frame())
        return 0;
    return Bool(lua, Frame()->CheckLearnSkill(pet, item_window::ZeroBasedArgument(lua, 2)) == 0);
}

int LuaPetItemLearnSkill(lua_State* lua)
{
    if (const std::int32_t pet = PetArgument(lua, 1); pet >= 0 && Frame())
        Frame()->LearnSkill(pet, item_window::ZeroBasedArgument(lua, 2));
    return 0;
}

/// The creature record's talent skills: the spells of a creature (kind 1) record.
const NpcSpell* Talents(const CultivatePet& pet)
{
    const GameObjDbStructEx* creature = GameData().GetObj(pet.PetObjectID);
    return IsKind(creature, ObjectKind::NPC) ? creature->NPC.Spells : nullptr;
}

int LuaGetPetTalentSkillNum(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    if (!pet)
        return 0;
    const NpcSpell* talents = Talents(*pet);
    int count = 0;
    for (int i = 0; talents && i < kTalentCount; ++i)
        count += talents[i].SpellMagic != 0 ? 1 : 0;
    return Number(lua, count);
}

int LuaGetPetTalentSkillInfo(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    const std::int32_t i = item_window::ZeroBasedArgument(lua, 2);
    const NpcSpell* talents = pet ? Talents(*pet) : nullptr;
    if (!talents || i < 0 || i >= kTalentCount || talents[i].SpellMagic == 0)
        return 0;
    const GameObjDbStructEx* image = ImageOf(GameData().GetObj(talents[i].SpellMagic));
    return image ? Text(lua, image->Image.ActField.View()) : 0;
}

int LuaGetPetItemAssist(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    const std::string key(TextArgument(lua, 2));
    return pet ? Number(lua, CPetFrame::AssistValue(*pet, key.c_str())) : 0;
}

int LuaGetNowAbilityAssist(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    if (!pet)
        return 0;
    static constexpr const char* kKeys[] = {"STR", "AGI", "STA", "INT", "MND"};
    const std::int32_t n = NumberArgument(lua, 2, 0);
    const float value = n >= 1 && n <= 5 ? CPetFrame::AssistValue(*pet, kKeys[n - 1]) : 0.0f;
    struct Grade {
        std::int32_t hunger;
        float factor;
    };
    static constexpr Grade kGrades[] = {{80, 1.0f}, {60, 0.8f}, {40, 0.6f}, {20, 0.4f}};
    int grade = 5;
    float factor = 0.2f;
    for (int g = 0; g < 4; ++g) {
        if (pet->Hunger >= kGrades[g].hunger) {
            grade = g + 1;
            factor = kGrades[g].factor;
            break;
        }
    }
    lua_pushnumber(lua, grade);
    lua_pushnumber(lua, value * factor);
    return 2;
}

// Merges

int LuaSetPetMix(lua_State* lua)
{
    if (Frame())
        Frame()->SetPetMix(NumberArgument(lua, 1), NumberArgument(lua, 2), NumberArgument(lua, 3));
    return 0;
}

/// Returns the call's last argument, as the scripts test the result for truth.
int LastArgument(lua_State* lua)
{
    lua_pushvalue(lua, lua_gettop(lua));
    return 1;
}

int LuaCheckPetMixResult(lua_State* lua)
{
    const std::int32_t kind = NumberArgument(lua, 1, -1);
    switch (kind) {
    case 0: item_window::Warn("PET_MIX_FAILD6"); return 0;
    case 1: item_window::Warn("PET_MIX_FAILD5"); return 0;
    case 3: item_window::Warn("PET_MIX_FAILD7"); return 0;
    case 2: break;
    default: return 0;
    }
    const CultivatePet* a = CPetFrame::GetPet(item_window::ZeroBasedArgument(lua, 2));
    const CultivatePet* b = CPetFrame::GetPet(item_window::ZeroBasedArgument(lua, 3));
    if (!a || !b)
        return 0;
    if (a->Property == b->Property || b->Property == -1) {
        if (a->Level >= b->Level)
            return LastArgument(lua);
        item_window::Warn("PET_MIX_FAILD2");
        return 0;
    }
    item_window::Warn(a->Property == -1 ? "PET_MIX_FAILD9" : "PET_MIX_FAILD1");
    return 0;
}

/// Mode 2 (one other pet) or mode 3 (two) of the merge preview.
int MixPreview(lua_State* lua, bool three)
{
    const CultivatePet* main = CPetFrame::GetPet(item_window::ZeroBasedArgument(lua, 1));
    const CultivatePet* other = CPetFrame::GetPet(item_window::ZeroBasedArgument(lua, 2));
    const CultivatePet* other2 = three ? CPetFrame::GetPet(item_window::ZeroBasedArgument(lua, 3)) : nullptr;
    if (!main || !other || (three && !other2))
        return 0;
    const std::string_view key = TextArgument(lua, three ? 4 : 3);
    double m = 0.0;
    double o = 0.0;
    double o2 = 0.0;
    if (key == "STR" || key == "STA" || key == "AGI" || key == "INT" || key == "MND") {
        Attribute(*main, key, m);
        Attribute(*other, key, o);
        if (three)
            Attribute(*other2, key, o2);
        const auto fm = static_cast<float>(m);
        const auto fo = static_cast<float>(o);
        const auto fo2 = static_cast<float>(o2);
        lua_pushnumber(lua, three ? CPetFrame::MergeValueThree(false, fm, fo, fo2)
                                  : CPetFrame::MergeValueTwo(false, fm, fo));
        lua_pushnumber(lua,
                       three ? CPetFrame::MergeValueThree(true, fm, fo, fo2) : CPetFrame::MergeValueTwo(true, fm, fo));
        return 2;
    }
    if (key == "TALENT") {
        float gain = 0.0f;
        for (const CultivatePet* x : {other, other2})
            if (x && x->Talent > main->Talent)
                gain += (x->Talent - main->Talent) * 0.25f;
        lua_pushnumber(lua, gain);
        lua_pushnumber(lua, main->Talent + gain);
        return 2;
    }
    if (key == "UNDERGO") {
        const std::int64_t sum = std::int64_t{main->Undergo} + other->Undergo + (other2 ? other2->Undergo : 0);
        lua_pushnumber(lua, static_cast<double>(sum - main->Undergo));
        lua_pushnumber(lua, static_cast<double>(sum));
        return 2;
    }
    if (key == "EXP") {
        std::int64_t gain = 0;
        for (const CultivatePet* x : {other, other2})
            if (x)
                gain += 1000 / (std::llabs(std::int64_t{main->Level} - x->Level) + 1);
        const std::int64_t now = main->Exp + gain;
        lua_pushnumber(lua, static_cast<double>(gain));
        lua_pushnumber(lua, static_cast<double>(now));
        if (three)
            lua_pushnumber(lua, main->Level < now ? 0 : 1);
        else
            lua_pushnumber(lua, gain < 1 ? 1 : 0);
        return 3;
    }
    return 0;
}

int LuaGetPetMixModeOneValue(lua_State* lua)
{
    return MixPreview(lua, false);
}

int LuaGetPetMixModeTwoValue(lua_State* lua)
{
    return MixPreview(lua, true);
}

int LuaGetPetMixModeSwitchGood(lua_State* lua)
{
    const std::int32_t ticket = GameData().GetSysKeyValue("Pet_TriMergeTicket");
    const auto holds = [&](std::int32_t first, std::int32_t end) {
        for (std::int32_t position = first; position < end; ++position) {
            const ItemFieldStruct* item = Role().GetBodyItem(position);
            if (ticket != 0 && item && item->ObjID == ticket)
                return true;
        }
        return false;
    };
    if (holds(CPetFrame::kFirstBagPosition, CPetFrame::kBagEnd) || holds(0, 50))
        return Bool(lua, true);
    item_window::Warn("PET_MIX_FAILD8");
    return 0;
}

int LuaGetPetMixDayMergeCount(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    if (!pet)
        return 0;
    lua_pushnumber(lua, 3);
    lua_pushnumber(lua, pet->MergeCount);
    return 2;
}

int LuaGetNextMergeResetTime(lua_State* lua)
{
    return Number(lua, Role().Store().PetMergeResetTime);
}

int LuaResetPetMergeTime(lua_State*)
{
    if (Frame())
        Frame()->ResetMergeCount();
    return 0;
}

int LuaIsPetStarUse(lua_State* lua)
{
    const std::int32_t n = NumberArgument(lua, 1, 0);
    if (n == 1 || n == 2)
        return Bool(lua, true);
    if (n >= 3 && n <= 6)
        return Bool(lua, Role().Store().PetStars[n - 3] >= 0);
    return 0;
}

int LuaIsPetMixEventErr(lua_State* lua)
{
    const CultivatePet* pet = PetOf(lua);
    if (!pet)
        return 0;
    if (pet->State == CultivatePet::kSummoned) {
        item_window::Warn("SYS_PET_LEARN_ERROR_SUMMON");
        return 0;
    }
    return LastArgument(lua);
}

int LuaIsPetStateTrue(lua_State* lua)
{
    if (!Frame() ||
        !Frame()->CheckNotCrafting(NumberArgument(lua, 1, -1), NumberArgument(lua, 2, -1), NumberArgument(lua, 3, -1)))
        return 0;
    return LastArgument(lua);
}

// The model widget

int LuaModelSetPet(lua_State* lua)
{
    CUiLayout* widget = UiLuaCheckObject(lua, 1);
    if (widget->GetKind() != UiKind::Model)
        return luaL_error(lua, "SetPet needs a model");
    auto* model = static_cast<CUiModel*>(widget);
    const CultivatePet* pet = CPetFrame::GetPetWithPet(PetArgument(lua, 2));
    const GameObjDbStructEx* image = pet ? ImageOf(GameData().GetObj(pet->PetObjectID)) : nullptr;
    if (!image)
        return 0;
    const ImageBody& look = image->Image;
    model->SetModel(look.ActWorld.View());
    for (int part = 0; part < ImageBody::kPaperdollPartCount; ++part)
        model->SetComponent(kPaperdollParts[part], look.Paperdoll[part].Name.View());
    for (int part = 0; part < ImageBody::kPaperdollPartCount; ++part)
        model->SetComponentColors(kPaperdollParts[part], static_cast<std::uint32_t>(look.Paperdoll[part].MainColor),
                                  static_cast<std::uint32_t>(look.Paperdoll[part].OffColor));
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"SetPetItem", LuaSetPetItem},
    {"TakeoutPetItem", LuaTakeoutPetItem},
    {"HasPetItem", LuaHasPetItem},
    {"SetPetItemName", LuaSetPetItemName},
    {"GetPetItemName", LuaGetPetItemName},
    {"GetPetItemExperience", LuaGetPetItemExperience},
    {"GetPetItemLevel", LuaGetPetItemLevel},
    {"GetPetItemSkillPoint", LuaGetPetItemSkillPoint},
    {"GetPetItemProperty", LuaGetPetItemProperty},
    {"GetPetItemGrowth", LuaGetPetItemGrowth},
    {"GetPetItemAbility", LuaGetPetItemAbility},
    {"GetEggIcon", LuaGetEggIcon},
    {"GetPetEquipmentItem", LuaGetPetEquipmentItem},
    {"ClickPetCraftItem", LuaClickPetCraftItem},
    {"IsPetSummoned", LuaIsPetSummoned},
    {"SummonPet", LuaSummonPet},
    {"ReturnPet", LuaReturnPet},
    {"TravelPet", LuaTravelPet},
    {"ReleasePet", LuaReleasePet},
    {"PetIsSummon", LuaPetIsSummon},
    {"FeedPet", LuaFeedPet},
    {"ClickPetFeedItem", LuaClickPetFeedItem},
    {"ClearPetFeedItem", LuaClearPetFeedItem},
    {"GetPetFeedFoodItem", LuaGetPetFeedFoodItem},
    {"GetPetFeedItem", LuaGetPetFeedItem},
    {"SetPetFeedItem", LuaSetPetFeedItem},
    {"PetCraftingStart", LuaPetCraftingStart},
    {"PetCraftingStop", LuaPetCraftingStop},
    {"PetCraftHarvest", LuaPetCraftHarvest},
    {"HasPetCraftHarvest", LuaHasPetCraftHarvest},
    {"IsPetCraftingStart", LuaIsPetCraftingStart},
    {"IsPetCraftProduct", LuaIsPetCraftProduct},
    {"GetPetNumCraftItems", LuaGetPetNumCraftItems},
    {"GetPetCraftList", LuaGetPetCraftList},
    {"GetPetCraftItemInfo", LuaGetPetCraftItemInfo},
    {"GetPetLifeSkillInfo", LuaGetPetLifeSkillInfo},
    {"GetPetNumPossibleProductItems", LuaGetPetNumPossibleProductItems},
    {"GetPetPossibleProductItemDetail", LuaGetPetPossibleProductItemDetail},
    {"SendPetEventSelection", LuaSendPetEventSelection},
    {"GetPetItemNumSkill", LuaGetPetItemNumSkill},
    {"GetPetItemSkillInfo", LuaGetPetItemSkillInfo},
    {"IsPetItemSkillLearn", LuaIsPetItemSkillLearn},
    {"PetItemLearnSkill", LuaPetItemLearnSkill},
    {"GetPetTalentSkillNum", LuaGetPetTalentSkillNum},
    {"GetPetTalentSkillInfo", LuaGetPetTalentSkillInfo},
    {"GetPetItemAssist", LuaGetPetItemAssist},
    {"GetNowAbilityAssist", LuaGetNowAbilityAssist},
    {"SetPetMix", LuaSetPetMix},
    {"CheckPetMixResult", LuaCheckPetMixResult},
    {"GetPetMixModeOneValue", LuaGetPetMixModeOneValue},
    {"GetPetMixModeTwoValue", LuaGetPetMixModeTwoValue},
    {"GetPetMixModeSwitchGood", LuaGetPetMixModeSwitchGood},
    {"GetPetMixDayMergeCount", LuaGetPetMixDayMergeCount},
    {"GetNextMergeResetTime", LuaGetNextMergeResetTime},
    {"ResetPetMergeTime", LuaResetPetMergeTime},
    {"IsPetStarUse", LuaIsPetStarUse},
    {"IsPetMixEventErr", LuaIsPetMixEventErr},
    {"IsPetStateTrue", LuaIsPetStateTrue},
};

constexpr luaL_Reg kModelMethods[] = {
    {"SetPet", LuaModelSetPet},
    {nullptr, nullptr},
};

} // namespace

void CPetFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
    UiLuaAddMethods(lua, "_uiLua.Model", kModelMethods);
}
