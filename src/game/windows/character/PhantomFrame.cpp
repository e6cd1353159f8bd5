#include "game/windows/character/PhantomFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "gamedata/database/DisplayTexts.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/RuleTables.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Bindings.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <string>

using item_window::PushView;

namespace {

CPhantomFrame* g_instance = nullptr;

constexpr std::int32_t kFirstPhantomId = 250000;
constexpr std::int32_t kFirstAttribute = 1;
constexpr std::int32_t kLastAttribute = 229;
constexpr std::int32_t kSkillCursor = 7;

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

/// A number argument as a 64-bit integer, so that no id wraps; -1, which names nothing, for anything else.
std::int64_t IdArgument(lua_State* lua, int index)
{
    if (lua_type(lua, index) != LUA_TNUMBER)
        return -1;
    const lua_Number value = lua_tonumber(lua, index);
    return value >= -9.0e15 && value <= 9.0e15 ? static_cast<std::int64_t>(value) : -1;
}

const GameObjDbStructEx* Object(std::int64_t id)
{
    return id >= INT32_MIN && id <= INT32_MAX ? GameData().GetObj(static_cast<std::int32_t>(id)) : nullptr;
}

/// The phantom record of the id, when its index is one of the fifty.
const GameObjDbStructEx* PhantomRecordOf(std::int64_t id)
{
    const GameObjDbStructEx* record = CPhantomFrame::IndexOf(id) >= 0 ? Object(id) : nullptr;
    return IsPhantom(record) ? record : nullptr;
}

const GameObjDbStructEx* ImageOf(const GameObjDbStructEx* record)
{
    const GameObjDbStructEx* image = record ? GameData().GetObj(record->ImageID) : nullptr;
    return IsImage(image) ? image : nullptr;
}

int Number(lua_State* lua, double value)
{
    lua_pushnumber(lua, value);
    return 1;
}

int Text(lua_State* lua, std::string_view text)
{
    PushView(lua, text);
    return 1;
}

int LuaGetObjName(lua_State* lua)
{
    const std::int64_t id = IdArgument(lua, 1);
    return Text(lua, Object(id) ? GameData().GetString(FormatText("Sys%d_name", id)) : "");
}

int LuaGetObjImage(lua_State* lua)
{
    const GameObjDbStructEx* image = ImageOf(Object(IdArgument(lua, 1)));
    return Text(lua, image ? image->Image.ActField.View() : std::string_view());
}

int LuaGetObjShortNote(lua_State* lua)
{
    const GameObjDbStructEx* record = Object(IdArgument(lua, 1));
    return Text(lua, record ? record->ShortNote.View() : std::string_view());
}

int LuaGetItemQuality(lua_State* lua)
{
    const GameObjDbStructEx* record = Object(IdArgument(lua, 1));
    return Number(lua, IsItem(record) ? GameData().GetItemQuality(record, nullptr) : 0);
}

int LuaGetBodyItemCount(lua_State* lua)
{
    const std::int64_t id = IdArgument(lua, 1);
    const bool valid = id >= INT32_MIN && id <= INT32_MAX;
    return Number(lua, valid ? Role().CountBodyItem(static_cast<std::int32_t>(id)) : 0);
}

int LuaIsMagicBase(lua_State* lua)
{
    lua_pushboolean(lua, IsMagic(Object(IdArgument(lua, 1))));
    return 1;
}

int LuaGetAllPhantom(lua_State* lua)
{
    lua_newtable(lua);
    int key = 0;
    for (std::int32_t id = kFirstPhantomId; id < kFirstPhantomId + CPhantomFrame::kPhantomCount; ++id) {
        const GameObjDbStructEx* record = GameData().GetObj(id);
        if (!IsPhantom(record) || !record->Phantom.Release)
            continue;
        lua_pushnumber(lua, id);
        lua_rawseti(lua, -2, ++key);
    }
    return 1;
}

int LuaGetPhantomImage(lua_State* lua)
{
    const GameObjDbStructEx* image = ImageOf(PhantomRecordOf(IdArgument(lua, 1)));
    return Text(lua, image ? image->Image.PhantomImg.View() : std::string_view());
}

int LuaGetPhantomRank(lua_State* lua)
{
    return Number(lua, CPhantomFrame::GetRank(IdArgument(lua, 1)));
}

int LuaGetPhantomLevel(lua_State* lua)
{
    return Number(lua, CPhantomFrame::GetLevel(IdArgument(lua, 1)));
}

const PhantomRankRow* RankRow(std::int64_t rank)
{
    const auto& ranks = GetRuleTables().phantomRanks;
    const auto found =
        rank >= INT32_MIN && rank <= INT32_MAX ? ranks.find(static_cast<std::int32_t>(rank)) : ranks.end();
    return found == ranks.end() ? nullptr : &found->second;
}

int LuaGetPhantomMaxLevel(lua_State* lua)
{
    const std::int64_t id = IdArgument(lua, 1);
    const PhantomRankRow* row = CPhantomFrame::IndexOf(id) >= 0 ? RankRow(CPhantomFrame::GetRank(id)) : nullptr;
    return Number(lua, row ? row->MaxLevel : 0);
}

int LuaGetPhantomAbility(lua_State* lua)
{
    std::int32_t type = 0;
    const std::int64_t ability = IdArgument(lua, 2);
    const auto slot = static_cast<std::int32_t>(ability >= 1 && ability <= 10 ? ability : 0);
    const float value = CPhantomFrame::GetAbilityValue(IdArgument(lua, 1), slot, &type);
    if (type == 0) {
        lua_pushnumber(lua, 0);
        lua_pushstring(lua, "");
        return 2;
    }
    lua_pushnumber(lua, value);
    PushView(lua, FormatWearEqTypeText(type, value));
    return 2;
}

int LuaGetEquipPhantom(lua_State* lua)
{
    lua_pushnumber(lua, Role().Store().PhantomPair[0]);
    lua_pushnumber(lua, Role().Store().PhantomPair[1]);
    return 2;
}

int LuaGetPhantomRankUpMaterial(lua_State* lua)
{
    const GameObjDbStructEx* record = PhantomRecordOf(IdArgument(lua, 1));
    return Number(lua, record ? record->Phantom.RankUpMaterial : 0);
}

int LuaGetPhantomRankUpCost(lua_State* lua)
{
    const std::int64_t id = IdArgument(lua, 1);
    const PhantomRankRow* row =
        CPhantomFrame::IndexOf(id) >= 0 ? RankRow(std::int64_t{CPhantomFrame::GetRank(id)} + 1) : nullptr;
    return Number(lua, row ? row->RankUpCost : 0);
}

int LuaGetPhantomLevelUpMaterial(lua_State* lua)
{
    lua_newtable(lua);
    const std::int64_t id = IdArgument(lua, 1);
    const GameObjDbStructEx* record = PhantomRecordOf(id);
    if (!record)
        return 1;
    const auto& groups = GetRuleTables().phantomLevels;
    const auto group = groups.find(record->Phantom.LevelUpType + 1);
    if (group == groups.end())
        return 1;
    const auto level = group->second.find(CPhantomFrame::GetLevel(id) + 1);
    if (level == group->second.end())
        return 1;
    int key = 0;
    for (const std::int32_t count : level->second.MaterialCount) {
        if (count <= 0)
            continue;
        lua_pushnumber(lua, count);
        lua_rawseti(lua, -2, ++key);
    }
    return 1;
}

int LuaGetPhantomComboSkill(lua_State* lua)
{
    const std::int32_t(&pair)[2] = Role().Store().PhantomPair;
    const auto& combos = GetRuleTables().phantomPairSkills;
    const auto found = combos.find({std::min(pair[0], pair[1]), std::max(pair[0], pair[1])});
    return Number(lua, found == combos.end() ? 0 : found->second);
}

int LuaPhantomEquip(lua_State* lua)
{
    std::int32_t pair[2] = {Role().Store().PhantomPair[0], Role().Store().PhantomPair[1]};
    const std::int64_t slot = IdArgument(lua, 1);
    const std::int64_t id = IdArgument(lua, 2);
    if ((slot == 1 || slot == 2) && id >= INT32_MIN && id <= INT32_MAX)
        pair[slot - 1] = static_cast<std::int32_t>(id);
    NetCli_Other::SL_PhantomEquip(pair);
    return 0;
}

int LuaPhantomLevelUp(lua_State* lua)
{
    NetCli_Other::SL_PhantomLevelUp(static_cast<std::int32_t>(IdArgument(lua, 1)));
    return 0;
}

int LuaPhantomRankUp(lua_State* lua)
{
    NetCli_Other::SL_PhantomRequest(static_cast<std::uint32_t>(IdArgument(lua, 1)), 0);
    return 0;
}

int LuaPhantomSummon(lua_State* lua)
{
    NetCli_Other::SL_PhantomRequest(static_cast<std::uint32_t>(IdArgument(lua, 1)), 1);
    return 0;
}

int LuaPasteMagicCollectToClipboard(lua_State* lua)
{
    const std::int64_t id = IdArgument(lua, 1);
    const GameObjDbStructEx* record = Object(id);
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!IsMagicCollect(record) || !cursor || cursor->GetKind() != CursorKind::Empty)
        return 0;
    const GameObjDbStructEx* image = ImageOf(record);
    const std::string icon(image ? image->Image.ActField.View() : std::string_view());
    cursor->SetIconFile(icon.c_str());
    cursor->PickupSkill(static_cast<std::int32_t>(id));
    static_assert(static_cast<std::int32_t>(CursorKind::Skill) == kSkillCursor);
    return 0;
}

int LuaSetPhantomTab(lua_State* lua)
{
    CUiLayout* tab = UiLuaCheckObject(lua, 1);
    if (CPhantomFrame* frame = CPhantomFrame::GetInstance())
        frame->SetTab(tab);
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"GetObjName", LuaGetObjName},
    {"GetObjImage", LuaGetObjImage},
    {"GetObjShortNote", LuaGetObjShortNote},
    {"GetItemQuality", LuaGetItemQuality},
    {"GetBodyItemCount", LuaGetBodyItemCount},
    {"IsMagicBase", LuaIsMagicBase},
    {"GetAllPhantom", LuaGetAllPhantom},
    {"GetPhantomImage", LuaGetPhantomImage},
    {"GetPhantomRank", LuaGetPhantomRank},
    {"GetPhantomLevel", LuaGetPhantomLevel},
    {"GetPhantomMaxLevel", LuaGetPhantomMaxLevel},
    {"GetPhantomAbility", LuaGetPhantomAbility},
    {"GetEquipPhantom", LuaGetEquipPhantom},
    {"GetPhantomRankUpMaterial", LuaGetPhantomRankUpMaterial},
    {"GetPhantomRankUpCost", LuaGetPhantomRankUpCost},
    {"GetPhantomLevelUpMaterial", LuaGetPhantomLevelUpMaterial},
    {"GetPhantomComboSkill", LuaGetPhantomComboSkill},
    {"PhantomEquip", LuaPhantomEquip},
    {"PhantomLevelUp", LuaPhantomLevelUp},
    {"PhantomRankUp", LuaPhantomRankUp},
    {"PhantomSummon", LuaPhantomSummon},
    {"PasteMagicCollectToClipboard", LuaPasteMagicCollectToClipboard},
    {"SetPhantomTab", LuaSetPhantomTab},
};

} // namespace

CPhantomFrame::CPhantomFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CPhantomFrame::~CPhantomFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CPhantomFrame* CPhantomFrame::GetInstance()
{
    return g_instance;
}

void CPhantomFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

std::int32_t CPhantomFrame::IndexOf(std::int64_t phantomId)
{
    // A negative id has a negative remainder, which would index before the records.
    if (phantomId < 0)
        return -1;
    const auto index = static_cast<std::int32_t>(phantomId % kIdModulus);
    return index < kPhantomCount ? index : -1;
}

std::int32_t CPhantomFrame::GetRank(std::int64_t phantomId)
{
    const std::int32_t index = IndexOf(phantomId);
    return index < 0 ? 0 : Role().Store().Phantoms[index].values[PhantomRecord::kRank];
}

std::int32_t CPhantomFrame::GetLevel(std::int64_t phantomId)
{
    const std::int32_t index = IndexOf(phantomId);
    return index < 0 ? 0 : Role().Store().Phantoms[index].values[PhantomRecord::kLevel];
}

float CPhantomFrame::GetAbilityValue(std::int64_t phantomId, std::int32_t ability, std::int32_t* type)
{
    if (type)
        *type = 0;
    const GameObjDbStructEx* record = PhantomRecordOf(phantomId);
    if (!record || ability < 1 || ability > static_cast<std::int32_t>(AbilityBlock::kCount))
        return 0.0f;
    const std::int32_t attribute = record->Phantom.Ability.EqType[ability - 1];
    if (attribute < kFirstAttribute || attribute > kLastAttribute)
        return 0.0f;
    const float level = static_cast<float>(std::max(1, GetLevel(phantomId)));
    const float rank = static_cast<float>(std::max(1, GetRank(phantomId)));
    const float base = static_cast<float>(record->Phantom.Ability.EqTypeValue[ability - 1]);
    const LevelRow row = Role().GetLevelRow();
    const auto& factors = GetRuleTables().abilityParameters;
    const auto factor = factors.find(attribute);
    const float multiplier = factor == factors.end() ? 0.0f : factor->second;
    if (type)
        *type = attribute;
    return level * base * row.column16 * (row.column20 * rank + 1.0f) * multiplier;
}

void CPhantomFrame::ShowResult(bool success, const char* okKey, const char* failKey)
{
    const char* key = success ? okKey : failKey;
    const std::string text = GameData().GetString(key);
    const char* shown = text.empty() ? key : text.c_str();
    if (g_pGameMain) {
        if (success)
            g_pGameMain->SendChatSystemMessage(shown);
        else
            g_pGameMain->SendWarningMessage(shown);
    }
    SendUpdateEvents();
}

void CPhantomFrame::OnSummonOrRankUp(std::int32_t kind, bool success)
{
    if (kind == 1)
        ShowResult(success, "SYS_PHANTOM_SUMMON_OK", "SYS_PHANTOM_SUMMON_FAIL");
    else
        ShowResult(success, "SYS_PHANTOM_RANK_UP_OK", "SYS_PHANTOM_RANK_UP_FAIL");
}

void CPhantomFrame::OnLevelUp(bool success)
{
    ShowResult(success, "SYS_PHANTOM_LEVEL_UP_OK", "SYS_PHANTOM_LEVEL_UP_FAIL");
}

void CPhantomFrame::OnEquip(bool success)
{
    ShowResult(success, "SYS_PHANTOM_EQUIP_OK", "SYS_PHANTOM_EQUIP_FAIL");
}

void CPhantomFrame::OnPhantomUpdated(std::int32_t /*phantomId*/)
{
    SendUpdateEvents();
}

void CPhantomFrame::SendUpdateEvents()
{
    SendWorldEvent("UPDATE_PHANTOM_FRAME");
    SendWorldEvent("UPDATE_PHANTOM_BAG_FRAME");
}

void CPhantomFrame::Update(float /*seconds*/)
{
    CUiLayout* tab = m_tab.Get();
    if (!tab)
        return;
    bool shown = true;
    if (m_systemOpen != 1)
        shown = !GameData().IsTagDisabled(kClosedTag) && Role().HasKeyItem(kKeyItem);
    if (tab->IsVisible() != shown)
        tab->SetVisible(shown);
}
