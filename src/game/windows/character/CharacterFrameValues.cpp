#include "engine/core/Numeric.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/character/RoleValue.h"
#include "game/packets/quests/Script.h"
#include "game/packets/social/FriendList.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/character/CharacterFrameParts.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

/// Bit 0 of a title record's flags: listed even while the player does not own it.
constexpr std::int32_t kTitleShownUnowned = 1 << 0;
constexpr std::int32_t kTitleCheckAction = 8;
constexpr std::int32_t kFirstTitleId = 530000;
constexpr std::int32_t kLastTitleId = 532047;

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

std::int32_t IntArgument(lua_State* lua, int argument)
{
    return UiLuaIntegerOr(lua, argument, 0);
}

void PushText(lua_State* lua, std::string_view text)
{
    lua_pushlstring(lua, text.data(), text.size());
}

// ---- abilities

/// What a key shows: a final value, and what it shows in third place.
enum class Third { None, CriticalRate, ParryRate, ShieldBlockRate };

struct AbilityKey {
    const char* key;
    int final;
    Third third = Third::None;
};

// The finals are numbered as the role data computes them.
constexpr AbilityKey kAbilityKeys[] = {
    {"MELEE_MAIN_DAMAGE", 492},
    {"MELEE_OFF_DAMAGE", 502},
    {"MELEE_ATTACK", 470},
    {"MELEE_CRITICAL", 490, Third::CriticalRate},
    {"MELEE_MAIN_CRITICAL", 490, Third::CriticalRate},
    {"MELEE_OFF_CRITICAL", 500, Third::CriticalRate},
    {"RANGE_DAMAGE", 512},
    {"RANGE_ATTACK", 470},
    {"RANGE_CRITICAL", 510, Third::CriticalRate},
    {"RANGE_HIT", 474},
    {"MAGIC_DAMAGE", 522},
    {"MAGIC_ATTACK", 473},
    {"MAGIC_CRITICAL", 480, Third::CriticalRate},
    {"PHYSICAL_DEFENCE", 471},
    {"PHYSICAL_PARRY", 482, Third::ParryRate},
    {"PHYSICAL_SHIELDBLOCK", 483, Third::ShieldBlockRate},
    {"PHYSICAL_MAIN_HIT", 493},
    {"PHYSICAL_OFF_HIT", 503},
    {"PHYSICAL_HIT", 474},
    {"PHYSICAL_HIT_RATE", 484},
    {"PHYSICAL_RESIST_CRITICAL", 486},
    {"PHYSICAL_DODGE", 475},
    {"MAGIC_HIT", 476},
    {"MAGIC_HIT_RATE", 485},
    {"MAGIC_RESIST_CRITICAL", 487},
    {"MAGIC_DODGE", 477},
    {"MAGIC_DEFENCE", 472},
};

struct PrimaryKey {
    const char* key;
    int attribute;
};

constexpr PrimaryKey kPrimaryKeys[] = {{"STR", 11}, {"STA", 12}, {"AGI", 15}, {"INT", 13}, {"MND", 14}};

/// The healing factor: the named constant in hundredths, 1 without it.
float HealFactor()
{
    const std::int32_t percent = GameData().GetSysKeyValue("HealFactor");
    return percent > 0 ? static_cast<float>(percent) / 100 : 1.0f;
}

int PushBaseAndBonus(lua_State* lua, float base, float final)
{
    lua_pushnumber(lua, std::floor(base));
    lua_pushnumber(lua, std::floor(final - base));
    return 2;
}

int LuaGetPlayerAbility(lua_State* lua)
{
    const char* key = lua_tostring(lua, 1);
    if (!key)
        return 0;
    RoleDataEx& role = Role();
    for (const PrimaryKey& primary : kPrimaryKeys) {
        if (std::strcmp(key, primary.key) != 0)
            continue;
        std::array<std::int32_t, 3> parts{};
        if (!role.GetAttributeParts(primary.attribute, parts))
            return 0;
        lua_pushnumber(lua, parts[0] + parts[1]);
        lua_pushnumber(lua, parts[2]);
        return 2;
    }
    const AttributeValues& unbuffed = CNetGlobal::GetUnbuffedAttributes();
    const AttributeValues& current = role.Attr().Values;
    const auto* found =
        std::ranges::find_if(kAbilityKeys, [key](const AbilityKey& k) { return std::strcmp(key, k.key) == 0; });
    if (found != std::end(kAbilityKeys)) {
        PushBaseAndBonus(lua, unbuffed.GetFinal(found->final), current.GetFinal(found->final));
        const std::int32_t level = role.GetLevel();
        switch (found->third) {
        case Third::None: return 2;
        case Third::CriticalRate:
            lua_pushnumber(lua, 100.0 * role.GetCriticalRate(current.GetFinal(found->final), level));
            return 3;
        case Third::ParryRate: lua_pushnumber(lua, 100.0 * role.GetParryRate(level)); return 3;
        case Third::ShieldBlockRate: lua_pushnumber(lua, 100.0 * role.GetShieldBlockRate(level)); return 3;
        }
        return 2;
    }
    if (std::strcmp(key, "MAGIC_HEAL") == 0) {
        const float factor = HealFactor();
        return PushBaseAndBonus(lua, unbuffed.GetFinal(522) * factor, current.GetFinal(522) * factor);
    }
    if (std::strcmp(key, "DPS") == 0) {
        const std::array<float, 2> dps = role.GetWeaponDps();
        lua_pushnumber(lua, dps[0] + dps[1]);
        lua_pushnumber(lua, 0);
        return 2;
    }
    return 0;
}

int LuaGetPlayerResistance(lua_State* lua)
{
    const AttributeValues& values = Role().Attr().Values;
    for (int i = 0; i < 6; ++i)
        lua_pushnumber(lua, FloatToInt(values.GetFinal(530 + i)));
    return 6;
}

int LuaGetPlayerGoodEvil(lua_State* lua)
{
    // The server classifies the player's standing and tells it with the player's sprite.
    const CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    lua_pushnumber(lua, FloatToInt(Role().Store().GoodEvil));
    lua_pushnumber(lua, player ? player->GetGoodEvil() : 0);
    return 2;
}

/// Each channel as its byte over 256, so that 255 stays below 1.
int PushColorChannels(lua_State* lua, std::uint32_t rgb)
{
    for (const int shift : {16, 8, 0})
        lua_pushnumber(lua, static_cast<double>((rgb >> shift) & 0xFF) / 256.0);
    return 3;
}

int LuaGetGoodEvilTypeColor(lua_State* lua)
{
    return PushColorChannels(lua, ObjectDataClass::GetGoodEvilTypeColor(IntArgument(lua, 1)));
}

int LuaGetItemQualityColor(lua_State* lua)
{
    if (!lua_isnumber(lua, 1))
        return PushColorChannels(lua, 0);
    return PushColorChannels(lua, ObjectDataClass::GetItemQualityColor(IntArgument(lua, 1)));
}

// ---- point counters

int LuaGetPlayerHonorPoint(lua_State* lua)
{
    lua_pushnumber(lua, FloatToInt(Role().Store().Value53));
    return 1;
}

int LuaGetPlayerDuelistRewardPoint(lua_State* lua)
{
    lua_pushnumber(lua, Role().Store().Currency76);
    return 1;
}

int LuaGetPlayerArenaPoint(lua_State* lua)
{
    lua_pushnumber(lua, 0);
    return 1;
}

int LuaGetPlayerMedalCount(lua_State* lua)
{
    lua_pushnumber(lua, Role().Store().MedalCount);
    return 1;
}

int LuaCheckHonorPartyState(lua_State* lua)
{
    lua_pushboolean(lua, Role().Store().HonorPartyMarker >= 0);
    return 1;
}

/// The eight point counters in the order that they are stored.
std::int32_t PointCounter(int counter)
{
    const PlayerStore& store = Role().Store();
    const std::int32_t counters[] = {store.Currency77, store.Currency78, store.Currency79, store.Currency80,
                                     store.Currency81, store.Currency82, store.Currency86, store.Currency87};
    return counters[counter];
}

int LuaGetPlayerPointInfo(lua_State* lua)
{
    struct Row {
        int group;
        int index;
        int counter; ///< -1 honour points, -2 duelist reward points
        std::int32_t maximum;
    };
    static constexpr Row kRows[] = {
        {1, 1, 3, 1000}, {1, 2, 4, 10000}, {1, 3, 2, 0},      {2, 1, 1, 10000}, {2, 2, 5, 0},
        {2, 3, 6, 0},    {2, 4, 7, 0},     {3, 1, -1, 25000}, {3, 2, 0, 0},     {3, 3, -2, 20000},
    };
    const std::int32_t group = IntArgument(lua, 1);
    const std::int32_t index = IntArgument(lua, 2);
    const PlayerStore& store = Role().Store();
    std::int32_t value = 0;
    std::int32_t maximum = 0;
    for (const Row& row : kRows) {
        if (row.group != group || row.index != index)
            continue;
        value = row.counter == -1   ? FloatToInt(store.Value53)
                : row.counter == -2 ? store.Currency76
                                    : PointCounter(row.counter);
        maximum = row.maximum;
    }
    lua_pushnumber(lua, value);
    lua_pushnumber(lua, maximum);
    const char* key = lua_tostring(lua, 3);
    lua_pushstring(lua, key ? GameData().GetString(key) : "");
    return 3;
}

// ---- life skills

struct LifeSkill {
    float current = 0;
    float maximum = 0;
    float stored = 0;
};

/// Empty for an unknown key; zeros for an index outside the thirty.
std::optional<LifeSkill> FindLifeSkill(lua_State* lua)
{
    const char* key = lua_tostring(lua, 1);
    const int index = key ? ObjectDataClass::GetSkillValueTypeIndex(key) : -1;
    if (index == -1)
        return std::nullopt;
    if (index < 0 || index >= static_cast<int>(RoleBaseBlock::kSkillValueCount))
        return LifeSkill{};
    const RoleDataEx& role = Role();
    const auto i = static_cast<std::size_t>(index);
    return LifeSkill{role.Attr().Values.GetFinal(542 + index), role.Attr().Values.StandardSkillValue[i],
                     role.Base().SkillValue[i]};
}

int LuaGetPlayerSkilled(lua_State* lua)
{
    const std::optional<LifeSkill> skill = FindLifeSkill(lua);
    if (!skill)
        return 0;
    lua_pushnumber(lua, skill->current);
    lua_pushnumber(lua, skill->current - std::min(skill->stored, skill->maximum));
    lua_pushnumber(lua, skill->maximum);
    return 3;
}

int LuaGetPlayerCurrentSkillValue(lua_State* lua)
{
    lua_pushnumber(lua, FindLifeSkill(lua).value_or(LifeSkill{}).current);
    return 1;
}

int LuaGetPlayerMaxSkillValue(lua_State* lua)
{
    lua_pushnumber(lua, FindLifeSkill(lua).value_or(LifeSkill{}).maximum);
    return 1;
}

// ---- titles

std::string CustomTitle()
{
    return std::string(FieldText(Role().Store().CustomTitle));
}

int LuaUpdateTitleInfo(lua_State*)
{
    if (CCharacterFrame* frame = CCharacterFrame::GetInstance())
        frame->UpdateTitleInfo();
    return 0;
}

int LuaClearTitleInfo(lua_State*)
{
    if (CCharacterFrame* frame = CCharacterFrame::GetInstance())
        frame->ClearTitleInfo();
    return 0;
}

int LuaGetTitleCount(lua_State* lua)
{
    const CCharacterFrame* frame = CCharacterFrame::GetInstance();
    lua_pushnumber(lua, frame ? static_cast<double>(frame->GetTitles().size()) : 0.0);
    return 1;
}

int LuaGetTitleMaxLv(lua_State* lua)
{
    std::int32_t highest = 0;
    if (const CCharacterFrame* frame = CCharacterFrame::GetInstance())
        for (const CCharacterFrame::TitleEntry& entry : frame->GetTitles())
            if (const GameObjDbStructEx* record = GameData().GetObj(entry.id); IsTitle(record))
                highest = std::max(highest, record->Title.MainJobLV);
    lua_pushnumber(lua, highest);
    return 1;
}

int LuaGetTitleInfoByIndex(lua_State* lua)
{
    const CCharacterFrame* frame = CCharacterFrame::GetInstance();
    const std::int32_t index = lua_isnumber(lua, 1) ? UiLuaIntegerOr(lua, 1, -1) : 0;
    if (!frame || index < 0 || index >= static_cast<lua_Integer>(frame->GetTitles().size()))
        return 0;
    const CCharacterFrame::TitleEntry& entry = frame->GetTitles()[static_cast<std::size_t>(index)];
    const GameObjDbStructEx* record = GameData().GetObj(entry.id);
    if (!IsTitle(record))
        return 0;
    PushText(lua, entry.owned ? GetDisplayName(record) : std::string(GameData().GetString("SYS_TITLE_UNGET")));
    lua_pushnumber(lua, entry.id);
    lua_pushboolean(lua, entry.owned);
    if (const std::optional<std::string> icon = GetObjectIconFile(record, false))
        PushText(lua, *icon);
    else
        lua_pushnil(lua);
    lua_pushnumber(lua, record->Title.Classify1);
    lua_pushnumber(lua, record->Title.Classify2);
    const std::string description = CNetCli_Script_Child::ReplaceSystemKeyword(record->Note.View());
    PushText(lua, description);
    PushText(lua, std::string_view(description).substr(0, description.find_first_of("\r\n")));
    lua_pushnumber(lua, record->Title.MainJobLV);
    return 9;
}

int LuaGetCusomizeTitle(lua_State* lua)
{
    PushText(lua, CustomTitle());
    return 1;
}

int LuaGetCurrentTitle(lua_State* lua)
{
    const std::int32_t id = Role().Base().TitleID;
    lua_pushnumber(lua, id);
    if (id == 0)
        PushText(lua, "");
    else if (id == CCharacterFrame::kCustomTitleId)
        PushText(lua, CustomTitle());
    else if (const GameObjDbStructEx* record = GameData().GetObj(id))
        PushText(lua, GetDisplayName(record));
    else
        PushText(lua, "");
    return 2;
}

int LuaSetTitleRequest(lua_State* lua)
{
    if (CCharacterFrame* frame = CCharacterFrame::GetInstance(); frame && lua_isnumber(lua, 1))
        frame->SetTitleRequest(IntArgument(lua, 1));
    return 0;
}

int LuaSetDisableTitleHide(lua_State* lua)
{
    if (g_pGameMain)
        g_pGameMain->SetDisableTitleHide(lua_toboolean(lua, 1) != 0);
    return 0;
}

int LuaGetDisableTitleHide(lua_State* lua)
{
    lua_pushboolean(lua, g_pGameMain && g_pGameMain->GetDisableTitleHide());
    return 1;
}

int LuaCheckAllTitles(lua_State*)
{
    if (CCharacterFrame* frame = CCharacterFrame::GetInstance())
        frame->CheckAllTitles();
    return 0;
}

// ---- introduction

int LuaGetRoleIntroduce(lua_State* lua)
{
    std::string text(FieldText(Role().Store().Introduction));
    if (g_pGameMain)
        g_pGameMain->FilterSpecialWords(text);
    PushText(lua, text);
    return 1;
}

int LuaSetRoleIntroduce(lua_State* lua)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(lua, 1, &length);
    char(&buffer)[PlayerStore::kIntroductionSize] = Role().Store().Introduction;
    std::size_t kept = std::min(length, sizeof buffer - 1);
    // A cut inside a character would leave half of it to the readers.
    if (kept < length)
        while (kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80)
            --kept;
    std::memset(buffer, 0, sizeof buffer);
    if (text)
        std::memcpy(buffer, text, kept);
    // The social data holds the introduction too: it is what other players who ask for the player's record read.
    static_assert(sizeof Role().Social().Introduction == sizeof buffer);
    std::memcpy(Role().Social().Introduction, buffer, sizeof buffer);
    NetCli_FriendList::SL_SetIntroduction(buffer);
    return 0;
}

constexpr luaL_Reg kValueFunctions[] = {
    {"GetPlayerAbility", LuaGetPlayerAbility},
    {"GetPlayerResistance", LuaGetPlayerResistance},
    {"GetPlayerGoodEvil", LuaGetPlayerGoodEvil},
    {"GetPlayerHonorPoint", LuaGetPlayerHonorPoint},
    {"GetPlayerDuelistRewardPoint", LuaGetPlayerDuelistRewardPoint},
    {"GetPlayerArenaPoint", LuaGetPlayerArenaPoint},
    {"GetPlayerPointInfo", LuaGetPlayerPointInfo},
    {"GetPlayerMedalCount", LuaGetPlayerMedalCount},
    {"GetGoodEvilTypeColor", LuaGetGoodEvilTypeColor},
    {"GetItemQualityColor", LuaGetItemQualityColor},
    {"CheckHonorPartyState", LuaCheckHonorPartyState},
    {"GetPlayerSkilled", LuaGetPlayerSkilled},
    {"GetPlayerCurrentSkillValue", LuaGetPlayerCurrentSkillValue},
    {"GetPlayerMaxSkillValue", LuaGetPlayerMaxSkillValue},
    {"UpdateTitleInfo", LuaUpdateTitleInfo},
    {"ClearTitleInfo", LuaClearTitleInfo},
    {"GetTitleCount", LuaGetTitleCount},
    {"GetTitleMaxLv", LuaGetTitleMaxLv},
    {"GetTitleInfoByIndex", LuaGetTitleInfoByIndex},
    {"GetCusomizeTitle", LuaGetCusomizeTitle},
    {"GetCurrentTitle", LuaGetCurrentTitle},
    {"SetTitleRequest", LuaSetTitleRequest},
    {"SetDisableTitleHide", LuaSetDisableTitleHide},
    {"GetDisableTitleHide", LuaGetDisableTitleHide},
    {"CheckAllTitles", LuaCheckAllTitles},
    {"GetRoleIntroduce", LuaGetRoleIntroduce},
    {"SetRoleIntroduce", LuaSetRoleIntroduce},
};

} // namespace

void RegisterCharacterValueFunctions(lua_State* lua)
{
    for (const luaL_Reg& function : kValueFunctions)
        lua_register(lua, function.name, function.func);
}

// ---- the window's title operations

void CCharacterFrame::UpdateTitleInfo()
{
    m_titles.clear();
    const RoleDataEx& role = Role();
    const BitFlags2048& owned = role.Store().Titles;
    for (std::int32_t id = kFirstTitleId; id <= kLastTitleId; ++id) {
        const GameObjDbStructEx* record = GameData().GetObj(id);
        if (!IsTitle(record))
            continue;
        const bool has = owned.GetFlag(id - kFirstTitleId);
        if (!has && (record->Mode & kTitleShownUnowned) == 0)
            continue;
        m_titles.push_back({id, has && role.CanEarnTitle(id)});
    }
}

void CCharacterFrame::SetTitleRequest(std::int32_t id)
{
    // A request that could not be sent leaves nothing to wait for.
    if (m_titleRequestPending || !NetCli_RoleValue::SL_SetTitleRequest(id, 1))
        return;
    m_titleRequestPending = true;
}

void CCharacterFrame::OnTitleChanged()
{
    m_titleRequestPending = false;
    SendWorldEvent("PLAYER_TITLE_ID_CHANGED");
}

void CCharacterFrame::CheckAllTitles()
{
    const std::uint32_t now = platform::TickMs();
    if (m_lastTitleCheck && now - *m_lastTitleCheck <= kTitleCheckIntervalMs) {
        if (g_pGameMain)
            g_pGameMain->SendChatSystemMessage(GameData().GetString("SYS_CHECKALLTITLES_FAIL"));
        return;
    }
    if (!NetCli_Other::SL_ClientActionRequest(kTitleCheckAction, 0))
        return;
    m_lastTitleCheck = now;
}

void CCharacterFrame::OnTitleFlagChanged(std::int32_t title, bool gained)
{
    if (gained)
        m_lastChangedTitle = title;
    else if (m_lastChangedTitle == title)
        m_lastChangedTitle = -1;
}

void CCharacterFrame::OnEquipmentCooldown()
{
    SendWorldEvent("EQUIPMENT_UPDATE_COOLDOWN");
}
