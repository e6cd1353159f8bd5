// The action bars' functions for the interface scripts. Slot, bar and pet numbers are 1-based there.

#include "game/windows/skills/ActionFrame.h"

#include "engine/core/Numeric.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/world/Move.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/character/PartnerFrame.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/map/TeleportBook.h"
#include "game/windows/skills/EmoteFrame.h"
#include "game/windows/skills/MacroFrame.h"
#include "game/windows/skills/SkillBook.h"
#include "gamedata/role/RoleBlocks.h"
#include "gamedata/role/RoleDataEx.h"

#include "util/TextUtilities.h"

#include <lua.hpp>

namespace {

using item_window::IntArgument;
using item_window::PushView;

constexpr std::int32_t kModePetAutoCast = 1 << 6;

const GameObjDbStructEx* Obj(std::int32_t id)
{
    return GameData().GetObj(id);
}

std::string IconOfObject(const GameObjDbStructEx* record)
{
    return GetObjectIconFile(record, true).value_or(std::string());
}

const ActionSlot* SlotArg(lua_State* lua)
{
    CActionFrame* frame = CActionFrame::GetInstance();
    return frame ? frame->GetActionSlot(item_window::ZeroBasedArgument(lua, 1)) : nullptr;
}

/// Whether the item instance of an item slot is worn.
bool IsWornInstance(const ActionSlot& action, const GameObjDbStructEx* record)
{
    if (record == nullptr || record->MaxHeap > 1 || action.value3 == 0)
        return false;
    CCharacterFrame* character = CCharacterFrame::GetInstance();
    return character && character->FindEquippedItem(action.value3, action.value4) >= 0;
}

int PushCooldown(lua_State* lua, std::int32_t id)
{
    float total = 0.0f;
    float remaining = 0.0f;
    if (!CNetGlobal::GetPlayerRole().GetCooldown(id, total, remaining)) {
        total = 0.0f;
        remaining = 0.0f;
    }
    lua_pushnumber(lua, total);
    lua_pushnumber(lua, remaining);
    return 2;
}

int PushZeroPair(lua_State* lua)
{
    lua_pushnumber(lua, 0);
    lua_pushnumber(lua, 0);
    return 2;
}

bool BoolArgument(lua_State* lua, int index)
{
    return lua_type(lua, index) == LUA_TNUMBER ? lua_tonumber(lua, index) != 0 : lua_toboolean(lua, index) != 0;
}

ActionBarSettings* Settings()
{
    CActionFrame* frame = CActionFrame::GetInstance();
    return frame ? const_cast<ActionBarSettings*>(&frame->GetBarSettings()) : nullptr;
}

/// The layout of bar 1..4 named by the first argument; null for another number.
ActionBarLayout* BarArg(lua_State* lua)
{
    std::int32_t bar = 0;
    ActionBarSettings* settings = Settings();
    if (settings == nullptr || !IntArgument(lua, 1, bar) || bar < 1 || bar > 4)
        return nullptr;
    return &settings->bars[bar - 1];
}

} // namespace

void CActionFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    static constexpr luaL_Reg kFunctions[] = {
        {"HasAction", LuaHasAction},
        {"GetActionInfo", LuaGetActionInfo},
        {"GetActionCooldown", LuaGetActionCooldown},
        {"GetActionUsable", LuaGetActionUsable},
        {"GetActionWearable", LuaGetActionWearable},
        {"PickupAction", LuaPickupAction},
        {"UseAction", LuaUseAction},
        {"SetActionBarSetting", LuaSetActionBarSetting},
        {"GetActionBarSetting", LuaGetActionBarSetting},
        {"SetActionBarLocked", LuaSetActionBarLocked},
        {"GetActionBarLocked", LuaGetActionBarLocked},
        {"SetActionBarHideEmpty", LuaSetActionBarHideEmpty},
        {"GetActionBarHideEmpty", LuaGetActionBarHideEmpty},
        {"ResetActionSetting", LuaResetActionSetting},
        {"GetPetActionInfo", LuaGetPetActionInfo},
        {"GetPetActionCooldown", LuaGetPetActionCooldown},
        {"UsePetAction", LuaUsePetAction},
        {"GetExtraActionInfo", LuaGetExtraActionInfo},
        {"GetExtraActionCooldown", LuaGetExtraActionCooldown},
        {"UseExtraAction", LuaUseExtraAction},
        {"GetImplementActionInfo", LuaGetImplementActionInfo},
        {"GetImplementActionCooldown", LuaGetImplementActionCooldown},
        {"UseImplementAction", LuaUseImplementAction},
    };
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

int CActionFrame::LuaHasAction(lua_State* lua)
{
    const ActionSlot* action = SlotArg(lua);
    lua_pushboolean(lua, action != nullptr && action->type != 0);
    return 1;
}

int CActionFrame::LuaGetActionInfo(lua_State* lua)
{
    const ActionSlot* action = SlotArg(lua);
    if (action == nullptr)
        return 0;
    const GameObjDbStructEx* record = Obj(action->id);
    switch (static_cast<ActionType>(action->type)) {
    case ActionType::BagItem:
    case ActionType::EquippedItem: {
        if (record == nullptr)
            return 0;
        std::int32_t count = CNetGlobal::GetPlayerRole().CountBodyItemMin1(action->id);
        const bool worn = IsWornInstance(*action, record);
        if (worn && count < 1)
            count = 1;
        PushView(lua, IconOfObject(record));
        lua_pushstring(lua, "");
        lua_pushnumber(lua, count);
        lua_pushboolean(lua, false);
        lua_pushboolean(lua, worn);
        return 5;
    }
    case ActionType::Skill:
    case ActionType::SuitSkill:
    case ActionType::SkillPlate: {
        if (record == nullptr)
            return 0;
        if (action->id == kNormalAttackId) {
            // The normal attack shows the icon of the weapon in hand.
            std::string path;
            GetAttackIconPath(path);
            PushView(lua, path);
        } else {
            PushView(lua, IconOfObject(record));
        }
        lua_pushstring(lua, "");
        lua_pushnumber(lua, 1);
        lua_pushboolean(lua, false);
        lua_pushboolean(lua, false);
        lua_pushboolean(lua, false);
        return 6;
    }
    case ActionType::Macro: {
        CMacroFrame* macros = CMacroFrame::GetInstance();
        const MacroRecord* macro = macros ? macros->GetMacroById(action->id) : nullptr;
        if (macro == nullptr)
            return 0;
        PushView(lua, macros->GetIconPath(macro->icon));
        lua_pushstring(lua, macro->name);
        lua_pushnumber(lua, 1);
        lua_pushboolean(lua, false);
        return 4;
    }
    case ActionType::Emote: {
        CEmoteFrame* emotes = CEmoteFrame::GetInstance();
        const EmoteEntry* emote = emotes ? emotes->GetEmote(action->id) : nullptr;
        if (emote == nullptr)
            return 0;
        PushView(lua, emotes->GetIconPath(*emote));
        PushView(lua, emote->name);
        lua_pushnumber(lua, 1);
        lua_pushboolean(lua, false);
        return 4;
    }
    case ActionType::Teleport: {
        const TeleportRecord* record = CUI_TeleportBook::GetRecord(action->id);
        if (record == nullptr)
            return 0;
        std::string icon;
        TeleportIconPath(record->Flags, icon);
        PushView(lua, icon);
        PushView(lua, std::string_view(record->Note, strnlen(record->Note, sizeof record->Note)));
        lua_pushnumber(lua, 1);
        lua_pushboolean(lua, false);
        return 4;
    }
    case ActionType::Partner: return CUI_PartnerFrame::GetPartnerActionInfo(lua, action->id, action->value3);
    case ActionType::OutfitPage: {
        if (action->id < 0 || action->id >= CCharacterFrame::kSuitPageCount)
            return 0;
        PushView(lua, CCharacterFrame::GetSuitPageTexture(action->id));
        PushView(lua, StringReplaceAll(GameData().GetString("SYS_COOLSUIT_PAGE_TIPS"), "<number>",
                                       std::to_string(action->id + 1)));
        lua_pushnumber(lua, 1);
        lua_pushboolean(lua, false);
        lua_pushboolean(lua, false);
        lua_pushboolean(lua, action->id == CCharacterFrame::WornSuitPage());
        return 6;
    }
    default: return 0;
    }
}

int CActionFrame::LuaGetActionCooldown(lua_State* lua)
{
    const ActionSlot* action = SlotArg(lua);
    if (action == nullptr)
        return PushZeroPair(lua);
    switch (static_cast<ActionType>(action->type)) {
    case ActionType::BagItem:
    case ActionType::EquippedItem:
    case ActionType::Skill:
    case ActionType::SuitSkill:
    case ActionType::SkillPlate: return PushCooldown(lua, action->id);
    default: return PushZeroPair(lua);
    }
}

int CActionFrame::LuaGetActionUsable(lua_State* lua)
{
    const ActionSlot* action = SlotArg(lua);
    bool usable = true;
    if (action != nullptr) {
        switch (static_cast<ActionType>(action->type)) {
        case ActionType::Skill:
        case ActionType::SuitSkill:
        case ActionType::SkillPlate:
            usable = g_pGameMain != nullptr && g_pGameMain->CheckSpellUsable(action->id, nullptr, nullptr) == 0;
            break;
        case ActionType::Teleport:
            usable = CUI_TeleportBook::GetInstance() && CUI_TeleportBook::GetInstance()->CanUseSlot(action->id);
            break;
        case ActionType::Partner: usable = CUI_PartnerFrame::HasPartner(action->id, action->value3); break;
        default: break;
        }
    }
    lua_pushboolean(lua, usable);
    return 1;
}

int CActionFrame::LuaGetActionWearable(lua_State* lua)
{
    const ActionSlot* action = SlotArg(lua);
    const bool item = action != nullptr && (action->type == static_cast<std::int32_t>(ActionType::BagItem) ||
                                            action->type == static_cast<std::int32_t>(ActionType::EquippedItem));
    lua_pushboolean(lua, item && IsWornInstance(*action, Obj(action->id)));
    return 1;
}

int CActionFrame::LuaPickupAction(lua_State* lua)
{
    if (CActionFrame* frame = GetInstance())
        frame->PlaceOnActionSlot(item_window::ZeroBasedArgument(lua, 1));
    return 0;
}

int CActionFrame::LuaUseAction(lua_State* lua)
{
    if (CActionFrame* frame = GetInstance())
        frame->UseActionSlot(item_window::ZeroBasedArgument(lua, 1));
    return 0;
}

int CActionFrame::LuaSetActionBarSetting(lua_State* lua)
{
    ActionBarLayout* bar = BarArg(lua);
    if (bar == nullptr)
        return 0;
    std::int32_t count = 0;
    std::int32_t row = 0;
    IntArgument(lua, 3, count);
    IntArgument(lua, 4, row);
    bar->visible = BoolArgument(lua, 2) ? 1 : 0;
    bar->count = count;
    bar->row = row;
    return 0;
}

int CActionFrame::LuaGetActionBarSetting(lua_State* lua)
{
    const ActionBarLayout* bar = BarArg(lua);
    if (bar == nullptr)
        return 0;
    lua_pushboolean(lua, bar->visible != 0);
    lua_pushnumber(lua, bar->count);
    lua_pushnumber(lua, bar->row);
    return 3;
}

int CActionFrame::LuaSetActionBarLocked(lua_State* lua)
{
    if (ActionBarSettings* settings = Settings())
        settings->locked = BoolArgument(lua, 1) ? 1 : 0;
    return 0;
}

int CActionFrame::LuaGetActionBarLocked(lua_State* lua)
{
    const ActionBarSettings* settings = Settings();
    lua_pushboolean(lua, settings && settings->locked != 0);
    return 1;
}

int CActionFrame::LuaSetActionBarHideEmpty(lua_State* lua)
{
    if (ActionBarSettings* settings = Settings())
        settings->hideEmpty = BoolArgument(lua, 1) ? 1 : 0;
    return 0;
}

int CActionFrame::LuaGetActionBarHideEmpty(lua_State* lua)
{
    const ActionBarSettings* settings = Settings();
    lua_pushboolean(lua, settings && settings->hideEmpty != 0);
    return 1;
}

int CActionFrame::LuaResetActionSetting(lua_State* /*lua*/)
{
    if (ActionBarSettings* settings = Settings())
        *settings = ActionBarSettings::Defaults();
    return 0;
}

int CActionFrame::LuaGetPetActionInfo(lua_State* lua)
{
    CActionFrame* frame = GetInstance();
    const PetAction* action = frame ? frame->GetPetAction(item_window::ZeroBasedArgument(lua, 1)) : nullptr;
    if (action == nullptr)
        return 0;
    // The game keeps bit 0 set while the pet stays and bit 1 set while it does not protect.
    const std::int32_t modes = g_pGameMain ? g_pGameMain->GetPetBarModes() : 0;
    const bool stopped = (modes & 1) != 0;
    const bool protecting = (modes & 2) == 0;
    const char* icon = nullptr;
    bool active = false;
    bool canAutoCast = false;
    std::string skillIcon;
    switch (action->kind) {
    case PetAction::kStop:
        icon = "interface\\icons\\pet_skill_stop.dds";
        active = stopped;
        break;
    case PetAction::kFollow:
        icon = "interface\\icons\\pet_skill_follow.dds";
        active = !stopped;
        break;
    case PetAction::kAttack: icon = "interface\\icons\\pet_skill_attack.dds"; break;
    case PetAction::kStopAttack: icon = "interface\\icons\\pet_skill_stop_attack.dds"; break;
    case PetAction::kProtect:
        icon = "interface\\icons\\pet_skill_protect.dds";
        active = !protecting;
        break;
    case PetAction::kPoint: icon = "interface\\icons\\emo_point.dds"; break;
    default:
        if (action->kind > PetAction::kPoint) {
            const GameObjDbStructEx* skill = Obj(action->kind);
            skillIcon = IconOfObject(skill);
            icon = skillIcon.c_str();
            active = action->autoCast;
            canAutoCast = IsMagicCollect(skill) && (skill->MagicCollect.Mode & kModePetAutoCast) != 0;
        }
        break;
    }
    if (icon)
        lua_pushstring(lua, icon);
    else
        lua_pushnil(lua);
    lua_pushboolean(lua, active);
    lua_pushboolean(lua, canAutoCast);
    return 3;
}

int CActionFrame::LuaGetPetActionCooldown(lua_State* lua)
{
    CActionFrame* frame = GetInstance();
    const PetAction* action = frame ? frame->GetPetAction(item_window::ZeroBasedArgument(lua, 1)) : nullptr;
    const GameObjDbStructEx* skill = action && action->kind > PetAction::kPoint ? Obj(action->kind) : nullptr;
    if (!IsMagicCollect(skill))
        return PushZeroPair(lua);
    lua_pushnumber(lua, skill->MagicCollect.ColdownTime);
    lua_pushnumber(lua, action->cooldown);
    return 2;
}

int CActionFrame::LuaUsePetAction(lua_State* lua)
{
    std::int32_t index = 0;
    if (CActionFrame* frame = GetInstance(); frame && IntArgument(lua, 1, index))
        frame->UsePetAction(index, BoolArgument(lua, 2));
    return 0;
}

int CActionFrame::LuaGetExtraActionInfo(lua_State* lua)
{
    CActionFrame* frame = GetInstance();
    const ExtraAction* action = frame ? frame->GetExtraAction(item_window::ZeroBasedArgument(lua, 1)) : nullptr;
    const GameObjDbStructEx* record = action ? Obj(action->actionId) : nullptr;
    if (record == nullptr)
        return 0;
    PushView(lua, IconOfObject(record));
    return 1;
}

int CActionFrame::LuaGetExtraActionCooldown(lua_State* lua)
{
    CActionFrame* frame = GetInstance();
    const ExtraAction* action = frame ? frame->GetExtraAction(item_window::ZeroBasedArgument(lua, 1)) : nullptr;
    return action ? PushCooldown(lua, action->actionId) : PushZeroPair(lua);
}

int CActionFrame::LuaUseExtraAction(lua_State* lua)
{
    std::int32_t index = 0;
    if (CActionFrame* frame = GetInstance(); frame && IntArgument(lua, 1, index))
        frame->UseExtraAction(index);
    return 0;
}

int CActionFrame::LuaGetImplementActionInfo(lua_State* lua)
{
    std::int32_t index = 0;
    CActionFrame* frame = GetInstance();
    if (frame == nullptr || !IntArgument(lua, 1, index))
        return 0;
    if (index == kDismountButton) {
        lua_pushstring(lua, "Interface\\Icons\\dismount");
        return 1;
    }
    const ImplementAction* action = frame->GetImplementAction(index - 1);
    const GameObjDbStructEx* record = action ? Obj(action->actionId) : nullptr;
    if (record == nullptr)
        return 0;
    PushView(lua, IconOfObject(record));
    return 1;
}

int CActionFrame::LuaGetImplementActionCooldown(lua_State* lua)
{
    std::int32_t index = 0;
    CActionFrame* frame = GetInstance();
    const ImplementAction* action =
        frame && IntArgument(lua, 1, index) && index != INT32_MIN ? frame->GetImplementAction(index - 1) : nullptr;
    const ImplementCooldownRecord* counters =
        action ? NetCli_MoveChild::GetImplementCooldowns(action->implementId) : nullptr;
    float total = 0.0f;
    float remaining = 0.0f;
    if (counters == nullptr ||
        !RoleDataEx::GetCooldownFromCounters(counters->counters, action->actionId, total, remaining))
        return PushZeroPair(lua);
    lua_pushnumber(lua, total);
    lua_pushnumber(lua, remaining);
    return 2;
}

int CActionFrame::LuaUseImplementAction(lua_State* lua)
{
    std::int32_t index = 0;
    if (CActionFrame* frame = GetInstance(); frame && IntArgument(lua, 1, index))
        frame->UseImplementAction(index);
    return 0;
}
