#include "game/windows/hud/UnitFrame.h"

#include "engine/core/Numeric.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/commerce/Gather.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/packets/social/Party.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/character/InspectFrame.h"
#include "game/windows/map/MinimapFrame.h"
#include "gamedata/database/DisplayTexts.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"
#include "platform/text/Ascii.h"
#include "ui/lua/Arguments.h"
#include "util/Format.h"

#include <lua.hpp>

#include <cmath>
#include <optional>

namespace {

CUnitFrame* g_unitFrame = nullptr;

std::vector<std::int32_t>& ClassIds()
{
    static std::vector<std::int32_t> ids;
    return ids;
}

/// When the hate list was last asked for, by the system's millisecond clock.
std::optional<std::uint32_t> g_lastHateListRequest;

constexpr std::int32_t kClassObjectBase = 590000;
constexpr std::int32_t kLastClassId = 99;
constexpr std::uint32_t kHateListInterval = 2000;
constexpr const char* kUnlearnedIcon = "interface\\Icons\\skill_unlearn.dds";
constexpr const char* kEmptySlotTexture = "interface\\CharacterFrame\\Equipment-EmptySlot";
constexpr std::int32_t kTitleNone = 0;
/// The title id that shows the player's own text, as the title packets and the character window use it.
constexpr std::int32_t kTitleCustom = -1;
constexpr std::int32_t kWornSlots = 22;
constexpr std::int32_t kEqSetSlots = 23;
constexpr std::int32_t kEqSets = 6;
constexpr std::int32_t kUnclassedUnitNameClass = 6;

// Bits of a magic record's SettingFlag
constexpr std::int32_t kShowsTimeLeft = 1 << 6;
constexpr std::int32_t kCountsByLevel = 1 << 15;

// Bits of an item's first flags byte
constexpr std::uint8_t kIgnoresLevel = 1 << 6;
constexpr std::uint8_t kCountsAsOne = 1 << 7;

struct EquipmentSlot {
    const char* name;
    const char* texture;
};

/// The worn slots in their order: the index is the slot id.
constexpr EquipmentSlot kEquipmentSlots[kWornSlots] = {
    {"HeadSlot", "Equipment-HeadSlot"},
    {"HandsSlot", "Equipment-HandsSlot"},
    {"FeetSlot", "Equipment-FeetSlot"},
    {"ChestSlot", "Equipment-ChestSlot"},
    {"LegsSlot", "Equipment-LegsSlot"},
    {"BackSlot", "Equipment-BackSlot"},
    {"WaistSlot", "Equipment-WaistSlot"},
    {"ShoulderSlot", "Equipment-ShoulderSlot"},
    {"NecklaceSlot", "Equipment-NecklaceSlot"},
    {"AmmoSlot", "Equipment-AmmoSlot"},
    {"RangedSlot", "Equipment-RangedSlot"},
    {"Ring0Slot", "Equipment-RingsSlot"},
    {"Ring1Slot", "Equipment-RingsSlot"},
    {"Earring0Slot", "Equipment-EarringsSlot"},
    {"Earring1Slot", "Equipment-EarringsSlot"},
    {"MainHandSlot", "Equipment-MainHandSlot"},
    {"SecondaryHandSlot", "Equipment-SecondaryHandSlot"},
    {"UtensilSlot", "Equipment-UtensilSlot"},
    {"Talisman0Slot", "Equipment-TalismanSlot"},
    {"Talisman1Slot", "Equipment-TalismanSlot"},
    {"Talisman2Slot", "Equipment-TalismanSlot"},
    {"AdornmentSlot", "Equipment-AdornmentSlot"},
};

// How the first argument is taken.

bool IsText(lua_State* lua, int index)
{
    const int type = lua_type(lua, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER;
}

CRoleSprite* Resolve(const char* token)
{
    return g_pGameMain != nullptr && token != nullptr ? g_pGameMain->GetUnitSprite(token) : nullptr;
}

/// A unit argument that must be there.
CRoleSprite* StrictUnit(lua_State* lua, int index)
{
    return Resolve(luaL_checkstring(lua, index));
}

CRoleSprite* PlayerSprite()
{
    return g_pGameMain != nullptr ? g_pGameMain->GetPlayerSprite() : nullptr;
}

CRoleSprite* PlayerTarget()
{
    return g_pGameMain != nullptr ? g_pGameMain->GetPlayerTarget() : nullptr;
}

int PushText(lua_State* lua, std::string_view text)
{
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

int PushNil(lua_State* lua)
{
    lua_pushnil(lua);
    return 1;
}

int PushNumber(lua_State* lua, double value)
{
    lua_pushnumber(lua, value);
    return 1;
}

int PushBoolean(lua_State* lua, bool value)
{
    lua_pushboolean(lua, value ? 1 : 0);
    return 1;
}

int PushTrueOrNil(lua_State* lua, bool value)
{
    return value ? PushBoolean(lua, true) : PushNil(lua);
}

/// Players, and pets and summons with a master, show their values as they are; others in percent.
bool UsesPercent(const CRoleSprite& sprite)
{
    return sprite.GetObjectClass() != 1 && sprite.GetMaster() == nullptr;
}

std::int32_t Percent(std::int64_t value, std::int64_t maximum)
{
    return static_cast<std::int32_t>(value * 100 / maximum);
}

std::int32_t HealthShown(const CRoleSprite& sprite)
{
    const std::int32_t hp = sprite.GetHP();
    const std::int32_t maximum = sprite.GetMaxHP();
    if (!UsesPercent(sprite) || maximum == 0)
        return hp;
    const std::int32_t percent = Percent(hp, maximum);
    return hp > 0 && percent < 1 ? 1 : percent;
}

std::int32_t PowerShown(const CRoleSprite& sprite, std::int32_t value, std::int32_t maximum)
{
    if (!UsesPercent(sprite))
        return value;
    return maximum < 1 ? 0 : Percent(value, maximum);
}

std::int32_t MaxPowerShown(const CRoleSprite& sprite, std::int32_t maximum)
{
    if (!UsesPercent(sprite))
        return maximum;
    return maximum < 1 ? 0 : 100;
}

/// The player's management level, which some answers are kept for.
std::int32_t ManagementLevel()
{
    // The role data holds no management level: every player has level 0.
    return 0;
}

std::optional<std::string> IconOfImage(std::int32_t imageId)
{
    const GameObjDbStructEx* image = GameData().GetObj(imageId);
    if (!IsImage(image))
        return std::nullopt;
    return std::string(image->Image.ActField.View());
}

std::string MagicIcon(const GameObjDbStructEx& magic)
{
    return IconOfImage(magic.ImageID).value_or(kUnlearnedIcon);
}

/// The five values of a buff; nothing without a buff or its magic record.
int PushBuff(lua_State* lua, const RoleBuff* buff)
{
    const GameObjDbStructEx* magic = buff != nullptr ? GameData().GetObj(buff->buffId) : nullptr;
    if (magic == nullptr)
        return 0;
    PushText(lua, GetDisplayName(magic));
    PushText(lua, MagicIcon(*magic));
    const bool byLevel = (magic->Magic.SettingFlag & kCountsByLevel) != 0;
    lua_pushnumber(lua, byLevel ? buff->power + 1 : magic->Magic.BuffCount);
    lua_pushnumber(lua, buff->buffId);
    const std::uint32_t groups = static_cast<std::uint32_t>(magic->Magic.MagicGroupSet);
    if (magic->Magic.MagicFunc == 1 && groups != 0 && (groups & 1u) == 0) {
        int bit = 0;
        while ((groups & (1u << bit)) == 0)
            ++bit;
        lua_pushnumber(lua, bit);
    } else {
        lua_pushnil(lua);
    }
    return 5;
}

int PushTimeLeft(lua_State* lua, const RoleBuff* buff)
{
    if (buff == nullptr)
        return PushNil(lua);
    const float left = buff->durationLeft;
    const GameObjDbStructEx* magic = GameData().GetObj(buff->buffId);
    if (left > 0.0f && magic != nullptr && (magic->Magic.SettingFlag & kShowsTimeLeft) == 0)
        return PushNil(lua);
    return left >= 0.0f ? PushNumber(lua, left) : PushNil(lua);
}

const RoleBuff* BuffAt(const CRoleSprite& sprite, std::int32_t index)
{
    return index >= 0 ? sprite.GetBuff(static_cast<std::size_t>(index)) : nullptr;
}

std::int32_t ClassIdAt(const CRoleSprite& sprite, bool sub)
{
    return sub ? sprite.GetSubClass() : sprite.GetClass();
}

/// The item at a unit's equipment position, cleared when it counts 0; null for no item or a unit that has none.
ItemFieldStruct* EquipmentItem(const char* unit, std::int32_t position)
{
    if (unit == nullptr)
        return nullptr;
    ItemFieldStruct* item = nullptr;
    if (std::string_view(unit) == "player") {
        const std::int32_t set = position / 100;
        const std::int32_t slot = position % 100;
        if (position >= 0 && set < kEqSets && slot < kEqSetSlots)
            item = CNetGlobal::GetPlayerRole().GetEqItem(position);
    } else if (const CInspectFrame* inspect = CInspectFrame::GetInstance();
               inspect && !inspect->GetUnit().empty() && inspect->GetUnit() == unit) {
        if (NetCli_OtherChild* other = NetCli_OtherChild::GetInstance())
            item = other->GetInspectEqItem(position);
    }
    if (item == nullptr || ItemFieldIsEmpty(*item))
        return nullptr;
    return item;
}

std::optional<std::string> ItemIconFile(const ItemFieldStruct& item, const GameObjDbStructEx& record)
{
    // The item shows the looks it has taken, else those of its own image.
    if (item.ImageObjID != 0) {
        if (const GameObjDbStructEx* looks = GameData().GetObj(item.ImageObjID)) {
            if (auto icon = IconOfImage(looks->ImageID))
                return icon;
        }
    }
    return IconOfImage(record.ImageID);
}

std::int32_t IntegerArgument(lua_State* lua, int index)
{
    luaL_checknumber(lua, index);
    return UiLuaIntegerOr(lua, index, 0);
}

// ---- unit values ------------------------------------------------------------------------------------------------

int LuaUnitName(lua_State* lua)
{
    if (!IsText(lua, 1))
        return PushNil(lua);
    CRoleSprite* sprite = Resolve(lua_tostring(lua, 1));
    return sprite != nullptr ? PushText(lua, sprite->GetName()) : PushNil(lua);
}

int LuaUnitGUID(lua_State* lua)
{
    if (!IsText(lua, 1))
        return 0;
    CRoleSprite* sprite = Resolve(lua_tostring(lua, 1));
    return sprite != nullptr ? PushNumber(lua, sprite->GetId() & 0xFFFF) : 0;
}

int LuaUnitSex(lua_State* lua)
{
    CRoleSprite* sprite = IsText(lua, 1) ? Resolve(lua_tostring(lua, 1)) : nullptr;
    return PushNumber(lua, sprite != nullptr ? sprite->GetSex() : 0);
}

int LuaUnitRace(lua_State* lua)
{
    CRoleSprite* sprite = IsText(lua, 1) ? Resolve(lua_tostring(lua, 1)) : nullptr;
    if (sprite == nullptr || sprite->GetRace() == -1)
        return 0;
    return PushText(lua, GameData().GetString(FormatText("SYS_RACE_%d", sprite->GetRace())));
}

template <std::int32_t (*Shown)(const CRoleSprite&)>
int SoftNumber(lua_State* lua)
{
    CRoleSprite* sprite = IsText(lua, 1) ? Resolve(lua_tostring(lua, 1)) : nullptr;
    return PushNumber(lua, sprite != nullptr ? Shown(*sprite) : 0);
}

std::int32_t MaxHealthShown(const CRoleSprite& sprite)
{
    return UsesPercent(sprite) ? 100 : sprite.GetMaxHP();
}

std::int32_t HealthChange(const CRoleSprite& sprite)
{
    return sprite.GetHP() - sprite.GetPreviousHP();
}

std::int32_t ManaShown(const CRoleSprite& sprite)
{
    return PowerShown(sprite, sprite.GetMP(), sprite.GetMaxMP());
}

std::int32_t MaxManaShown(const CRoleSprite& sprite)
{
    return MaxPowerShown(sprite, sprite.GetMaxMP());
}

std::int32_t SkillShown(const CRoleSprite& sprite)
{
    return PowerShown(sprite, sprite.GetSP(), sprite.GetMaxSP());
}

std::int32_t MaxSkillShown(const CRoleSprite& sprite)
{
    return MaxPowerShown(sprite, sprite.GetMaxSP());
}

int LuaUnitLevel(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    if (sprite == nullptr)
        return 0;
    lua_pushnumber(lua, sprite->GetLevel());
    lua_pushnumber(lua, sprite->GetSubLevel());
    return 2;
}

/// The class whose name a unit shows. Class 0 is the game masters' for players; monsters and NPCs, which the server
/// gives no class, are named as class 6.
std::int32_t NamedClassId(const CRoleSprite& sprite, bool sub)
{
    const std::int32_t id = ClassIdAt(sprite, sub);
    return id == 0 && sprite.GetObjectClass() != 1 ? kUnclassedUnitNameClass : id;
}

int LuaUnitClass(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    if (sprite == nullptr)
        return 0;
    lua_pushstring(lua, GameData().GetClassName(NamedClassId(*sprite, false)));
    lua_pushstring(lua, GameData().GetClassName(NamedClassId(*sprite, true)));
    return 2;
}

int LuaUnitClassToken(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    if (sprite == nullptr)
        return 0;
    lua_pushstring(lua, GetClassToken(ClassIdAt(*sprite, false)));
    lua_pushstring(lua, GetClassToken(ClassIdAt(*sprite, true)));
    return 2;
}

int LuaUnitManaType(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    return PushNumber(lua, sprite != nullptr ? sprite->GetPowerType() : 1);
}

int LuaUnitSkillType(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    return PushNumber(lua, sprite != nullptr ? sprite->GetSubPowerType() : 1);
}

int LuaUnitExists(lua_State* lua)
{
    return PushTrueOrNil(lua, StrictUnit(lua, 1) != nullptr);
}

int LuaUnitIsUnit(lua_State* lua)
{
    CRoleSprite* first = StrictUnit(lua, 1);
    CRoleSprite* second = StrictUnit(lua, 2);
    if (first == nullptr || second == nullptr)
        return PushNil(lua);
    return PushBoolean(lua, first == second);
}

int LuaUnitIsPlayer(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    return PushTrueOrNil(lua, sprite != nullptr && sprite->GetObjectClass() == 1);
}

int LuaUnitIsNPC(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    const std::int32_t objectClass = sprite != nullptr ? sprite->GetObjectClass() : 0;
    return PushTrueOrNil(lua, (objectClass == 2 || objectClass == 4) && sprite->GetMaster() == nullptr);
}

int LuaUnitIsImplement(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    if (sprite == nullptr || !sprite->IsDrivable()) {
        lua_pushnil(lua);
        lua_pushnumber(lua, 0);
        lua_pushnumber(lua, 0);
        return 3;
    }
    lua_pushboolean(lua, 1);
    lua_pushnumber(lua, sprite->GetPassengerCount());
    lua_pushnumber(lua, sprite->GetSeatCapacity());
    return 3;
}

int LuaUnitIsDeadOrGhost(lua_State* lua)
{
    if (lua_isnoneornil(lua, 1))
        return 0;
    CRoleSprite* sprite = StrictUnit(lua, 1);
    return sprite != nullptr ? PushBoolean(lua, sprite->IsDead()) : PushNil(lua);
}

int LuaUnitDistance(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    CRoleSprite* player = PlayerSprite();
    if (sprite == nullptr || player == nullptr || sprite == player || ManagementLevel() <= 0)
        return PushNumber(lua, 0);
    const CSkVector3 delta = sprite->GetPosition() - player->GetPosition();
    return PushNumber(lua, std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z));
}

int LuaUnitCanAttack(lua_State* lua)
{
    CRoleSprite* first = StrictUnit(lua, 1);
    CRoleSprite* second = StrictUnit(lua, 2);
    CRoleSprite* player = PlayerSprite();
    if (player != nullptr && first == player)
        return PushBoolean(lua, second != nullptr && second->CanAttack());
    if (player != nullptr && second == player)
        return PushBoolean(lua, first != nullptr && first->IsEnemy());
    return PushNil(lua);
}

int LuaUnitMaster(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    if (sprite == nullptr || (sprite->GetStateBitsE() & CRoleSprite::kStateRecordObjectMark) != 0 ||
        g_pGameMain == nullptr)
        return 0;
    CRoleSprite* master = g_pGameMain->FindSpriteByGItemID(sprite->GetSpawnValue());
    return master != nullptr ? PushText(lua, master->GetName()) : 0;
}

int LuaUnitPKState(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    if (sprite == nullptr)
        return 0;
    return PushBoolean(lua, g_pGameMain->IsPvPTarget(sprite));
}

int LuaUnitCastingTime(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    if (sprite == nullptr)
        return 0;
    const GameObjDbStructEx* spell =
        sprite->GetCurrentSpell() != 0 ? GameData().GetObj(sprite->GetCurrentSpell()) : nullptr;
    if (spell != nullptr)
        PushText(lua, GetDisplayName(spell));
    else
        lua_pushnil(lua);
    lua_pushnumber(lua, sprite->GetCastingTime());
    lua_pushnumber(lua, sprite->GetCastingElapsed());
    return 3;
}

const GameObjDbStructEx* UnitRecord(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    return sprite != nullptr ? GameData().GetObj(sprite->GetObject()) : nullptr;
}

int LuaUnitIsMine(lua_State* lua)
{
    const GameObjDbStructEx* record = UnitRecord(lua);
    return record != nullptr ? PushBoolean(lua, record->Kind == ObjectKind::Mine) : PushNil(lua);
}

int LuaUnitMineMsg(lua_State* lua)
{
    const GameObjDbStructEx* record = UnitRecord(lua);
    if (record == nullptr)
        return 0;
    CNetCli_Gather::GatherTip tip;
    if (!CNetCli_Gather_Child::GetGatherTip(record->GUID, tip))
        return 0;
    lua_pushstring(lua, tip.text.c_str());
    lua_pushnumber(lua, tip.kind);
    lua_pushnumber(lua, tip.skill);
    lua_pushnumber(lua, tip.required);
    return 4;
}

int LuaUnitQuestMsg(lua_State* lua)
{
    const GameObjDbStructEx* record = UnitRecord(lua);
    if (record == nullptr)
        return 0;
    const std::string hint = Func_GetObjectQuestHint(record);
    if (hint.empty())
        return 0;
    lua_pushstring(lua, hint.c_str());
    return 1;
}

// ---- buffs ------------------------------------------------------------------------------------------------------

int LuaUnitBuff(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    const std::int32_t n = IntegerArgument(lua, 2);
    if (sprite == nullptr)
        return 0;
    return PushBuff(lua, BuffAt(*sprite, sprite->FindBuffIndex(n - 1, false)));
}

int LuaUnitDebuff(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    const std::int32_t n = IntegerArgument(lua, 2);
    if (sprite == nullptr)
        return 0;
    return PushBuff(lua, BuffAt(*sprite, sprite->FindDebuffIndex(n - 1, false)));
}

int LuaUnitBuffInfo(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    const std::int32_t i = IntegerArgument(lua, 2);
    if (sprite == nullptr)
        return 0;
    return PushBuff(lua, BuffAt(*sprite, i - 1));
}

int LuaUnitBuffLeftTime(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    const std::int32_t n = IntegerArgument(lua, 2);
    if (sprite == nullptr)
        return PushNil(lua);
    return PushTimeLeft(lua, BuffAt(*sprite, sprite->FindBuffIndex(n - 1, false)));
}

int LuaUnitDebuffLeftTime(lua_State* lua)
{
    CRoleSprite* sprite = StrictUnit(lua, 1);
    const std::int32_t n = IntegerArgument(lua, 2);
    const bool includeHidden = lua_toboolean(lua, 3) != 0;
    if (sprite == nullptr)
        return PushNil(lua);
    return PushTimeLeft(lua, BuffAt(*sprite, sprite->FindDebuffIndex(n - 1, includeHidden)));
}

// ---- party and raid ---------------------------------------------------------------------------------------------

bool InBattleground()
{
    return Net_GSrvConnect::GetZoneSwitches().battleGroundZone;
}

/// The nil-ok unit of the party and raid questions: null for nil and for an absent unit.
CRoleSprite* OptionalUnit(lua_State* lua)
{
    if (lua_isnoneornil(lua, 1))
        return nullptr;
    return StrictUnit(lua, 1);
}

int LuaUnitInParty(lua_State* lua)
{
    if (lua_isnoneornil(lua, 1))
        return 0;
    CRoleSprite* sprite = StrictUnit(lua, 1);
    if (sprite == nullptr)
        return PushNil(lua);
    if (InBattleground())
        return PushBoolean(lua, NetCli_PartyChild::IsBGPartyMember(sprite->GetDatabaseId()));
    return PushBoolean(lua, NetCli_PartyChild::IsPartyMemberName(sprite->GetName().c_str()));
}

int LuaUnitInRaid(lua_State* lua)
{
    if (lua_isnoneornil(lua, 1))
        return 0;
    CRoleSprite* sprite = StrictUnit(lua, 1);
    if (sprite == nullptr)
        return PushNil(lua);
    if (InBattleground())
        return PushBoolean(lua, NetCli_PartyChild::IsBGRaidMember(sprite->GetDatabaseId()));
    return PushBoolean(lua, NetCli_PartyChild::IsRaidMemberName(sprite->GetName().c_str()));
}

/// The raid member record of the unit outside a battleground, or null.
const RaidMemberEntry* RaidRecord(const CRoleSprite* sprite)
{
    return sprite != nullptr && !InBattleground() ? NetCli_PartyChild::GetRaidMemberByDBID(sprite->GetDatabaseId())
                                                  : nullptr;
}

template <std::uint8_t Flag>
int LuaRaidFlag(lua_State* lua)
{
    const RaidMemberEntry* entry = RaidRecord(OptionalUnit(lua));
    return entry != nullptr ? PushBoolean(lua, (entry->raidFlags & Flag) != 0) : 0;
}

bool IsLeader(const CRoleSprite& sprite)
{
    if (InBattleground())
        return sprite.GetDatabaseId() == NetCli_PartyChild::GetBGLeaderID();
    return sprite.GetName() == FieldText(NetCli_Party::GetPartyBaseInfo().LeaderName);
}

bool IsLooter(const CRoleSprite& sprite)
{
    return sprite.GetName() == FieldText(NetCli_Party::GetPartyBaseInfo().AssignerName);
}

int LuaUnitIsRaidLeader(lua_State* lua)
{
    const CRoleSprite* sprite = OptionalUnit(lua);
    if (sprite == nullptr)
        return 0;
    if (InBattleground())
        return PushBoolean(lua, IsLeader(*sprite));
    return IsLeader(*sprite) ? PushBoolean(lua, true) : 0;
}

int LuaUnitRaidIndex(lua_State* lua)
{
    const CRoleSprite* sprite = OptionalUnit(lua);
    if (sprite == nullptr)
        return 0;
    if (InBattleground()) {
        const BGRaidMemberEntry* entry = NetCli_PartyChild::GetBGRaidMemberByDBID(sprite->GetDatabaseId());
        return entry != nullptr ? PushNumber(lua, entry->raidPosition) : 0;
    }
    const RaidMemberEntry* entry = RaidRecord(sprite);
    return entry != nullptr ? PushNumber(lua, entry->raidPosition + 1) : 0;
}

int LuaUnitIsMasterLooter(lua_State* lua)
{
    const CRoleSprite* sprite = OptionalUnit(lua);
    const bool master = NetCli_Party::GetPartyBaseInfo().LootMethod == static_cast<std::int32_t>(LootMethod::Master);
    return sprite != nullptr && master && IsLooter(*sprite) ? PushBoolean(lua, true) : 0;
}

int LuaUnitRaidState(lua_State* lua)
{
    const CRoleSprite* sprite = OptionalUnit(lua);
    if (sprite == nullptr)
        return 0;
    bool states[5] = {};
    if (InBattleground()) {
        states[0] = IsLeader(*sprite);
    } else {
        const RaidMemberEntry* entry = RaidRecord(sprite);
        if (entry == nullptr)
            return 0;
        states[0] = IsLeader(*sprite);
        states[1] = (entry->raidFlags & kRaidAssistant) != 0;
        states[2] = IsLooter(*sprite);
        states[3] = (entry->raidFlags & kRaidMainTank) != 0;
        states[4] = (entry->raidFlags & kRaidMainAttacker) != 0;
    }
    for (const bool state : states)
        lua_pushboolean(lua, state ? 1 : 0);
    return 5;
}

// ---- player and target ------------------------------------------------------------------------------------------

int LuaUnitTitle(lua_State* lua)
{
    const std::int32_t title = CNetGlobal::GetPlayerRole().Base().TitleID;
    if (title == kTitleNone)
        return PushText(lua, "");
    if (title == kTitleCustom)
        return PushText(lua, std::string(FieldText(CNetGlobal::GetPlayerRole().Store().CustomTitle)));
    const GameObjDbStructEx* record = GameData().GetObj(title);
    return PushText(lua, record != nullptr ? GetDisplayName(record) : std::string("Unknow"));
}

int LuaUnitWorld(lua_State* lua)
{
    const std::int32_t world = g_pGameMain != nullptr ? g_pGameMain->GetPlayerWorldGUID() : 0;
    // The text comes from data: its format is checked, and it is cut as a buffer of 256 bytes would be.
    std::string text = FormatText(GameData().GetString("SOCIAL_S_WORLD"), world / 1000 + 1);
    if (text.size() > 255)
        text.resize(255);
    return PushText(lua, text);
}

template <std::int32_t... Ids>
int TargetIs(lua_State* lua)
{
    CRoleSprite* target = PlayerTarget();
    const std::int32_t id = target != nullptr ? target->GetId() : 0;
    return PushBoolean(lua, target != nullptr && ((id == Ids) || ...));
}

int LuaTargetHateListRequest(lua_State* lua)
{
    (void)lua;
    CRoleSprite* target = PlayerTarget();
    if (target == nullptr || !target->CanAttack() || target->GetHP() <= 0) {
        // GetTargetHateList answers nothing until the next list arrives.
        if (NetCli_OtherChild* other = NetCli_OtherChild::GetInstance())
            other->SetHateListTarget(-1);
        return 0;
    }
    const std::uint32_t now = platform::TickMs();
    if (g_lastHateListRequest && now - *g_lastHateListRequest < kHateListInterval)
        return 0;
    g_lastHateListRequest = now;
    NetCli_Other::SL_HateListRequest(target->GetId());
    return 0;
}

int LuaGetTargetHateList(lua_State* lua)
{
    const std::int32_t n = IntegerArgument(lua, 1);
    const NetCli_OtherChild* other = NetCli_OtherChild::GetInstance();
    if (other == nullptr || g_pGameMain == nullptr)
        return 0;
    const CRoleSprite* owner = g_pGameMain->FindSpriteByGItemID(other->GetHateListTarget());
    if (owner == nullptr)
        return 0;
    const HateListData& list = other->GetHateList();
    if (n < 1) {
        PushNumber(lua, list.count);
        return 1 + PushText(lua, owner->GetName());
    }
    if (n > list.count)
        return 0;
    const HateListEntry& entry = list.entries[n - 1];
    const CRoleSprite* attacker = g_pGameMain->FindSpriteByDBID(entry.DBID);
    if (attacker == nullptr)
        return 0;
    PushText(lua, attacker->GetName());
    PushNumber(lua, static_cast<double>(entry.hatePart1) + static_cast<double>(entry.hatePart2));
    return 2 + PushNumber(lua, entry.value);
}

// ---- equipment --------------------------------------------------------------------------------------------------

int LuaGetInventorySlotInfo(lua_State* lua)
{
    if (!IsText(lua, 1))
        return 0;
    const std::string_view name = lua_tostring(lua, 1);
    for (std::size_t slot = 0; slot < std::size(kEquipmentSlots); ++slot) {
        if (platform::EqualsIgnoreCase(name, kEquipmentSlots[slot].name)) {
            lua_pushnumber(lua, static_cast<double>(slot));
            PushText(lua, std::string("interface\\CharacterFrame\\") + kEquipmentSlots[slot].texture);
            return 2;
        }
    }
    lua_pushnil(lua);
    lua_pushstring(lua, kEmptySlotTexture);
    return 2;
}

ItemFieldStruct* InventoryItem(lua_State* lua)
{
    const char* unit = luaL_checkstring(lua, 1);
    const std::int32_t position = IntegerArgument(lua, 2);
    return EquipmentItem(unit, position);
}

int LuaGetInventoryItemCount(lua_State* lua)
{
    const ItemFieldStruct* item = InventoryItem(lua);
    if (item == nullptr)
        return 0;
    return PushNumber(lua, (item->ItemFlags & kCountsAsOne) != 0 ? 1 : item->Count);
}

int LuaGetInventoryItemInvalid(lua_State* lua)
{
    const ItemFieldStruct* item = InventoryItem(lua);
    const std::int32_t position = IntegerArgument(lua, 2);
    const GameObjDbStructEx* record = item != nullptr ? GameData().GetObj(item->ObjID) : nullptr;
    if (record == nullptr)
        return 0;
    const bool ignoreLevel = (item->ItemFlags & kIgnoresLevel) != 0;
    return PushBoolean(lua,
                       !CNetGlobal::GetPlayerRole().CanUseItem(record, position % 100, ignoreLevel, item->ImageObjID));
}

int LuaGetInventoryItemTexture(lua_State* lua)
{
    const ItemFieldStruct* item = InventoryItem(lua);
    const GameObjDbStructEx* record = item != nullptr ? GameData().GetObj(item->ObjID) : nullptr;
    if (record == nullptr)
        return 0;
    const std::optional<std::string> icon = ItemIconFile(*item, *record);
    return icon ? PushText(lua, *icon) : 0;
}

int LuaGetInventoryItemQuality(lua_State* lua)
{
    const ItemFieldStruct* item = InventoryItem(lua);
    return PushNumber(lua, item != nullptr ? GameData().GetItemQuality(nullptr, item) : 0);
}

int LuaGetInventoryItemDurable(lua_State* lua)
{
    const ItemFieldStruct* item = InventoryItem(lua);
    const GameObjDbStructEx* record = item != nullptr ? GameData().GetObj(item->ObjID) : nullptr;
    if (item == nullptr) {
        lua_pushnumber(lua, 0);
        lua_pushnumber(lua, 0);
        lua_pushnil(lua);
        lua_pushnumber(lua, 0);
        lua_pushnumber(lua, 0);
        return 5;
    }
    const std::int64_t current = item->Durability;
    const std::int64_t maximum =
        record != nullptr ? std::int64_t{item->DurableRate} * record->Item.Durable : std::int64_t{0};
    lua_pushnumber(lua, static_cast<double>(current / 100));
    lua_pushnumber(lua, static_cast<double>(maximum / 100));
    if (record != nullptr)
        PushText(lua, GetDisplayName(record));
    else
        lua_pushnil(lua);
    lua_pushnumber(lua, static_cast<double>(current));
    lua_pushnumber(lua, static_cast<double>(maximum));
    return 5;
}

int LuaGetInventoryItemType(lua_State* lua)
{
    const ItemFieldStruct* item = InventoryItem(lua);
    const GameObjDbStructEx* record = item != nullptr ? GameData().GetObj(item->ObjID) : nullptr;
    if (IsWeapon(record))
        return PushNumber(lua, 1);
    if (IsArmor(record))
        return PushNumber(lua, 0);
    return PushNumber(lua, -1);
}

// ---- classes ----------------------------------------------------------------------------------------------------

int LuaGetClassCount(lua_State* lua)
{
    std::vector<std::int32_t>& ids = ClassIds();
    if (ids.empty()) {
        for (std::int32_t id = 1; id <= kLastClassId; ++id) {
            if (GameData().GetObj(kClassObjectBase + id) != nullptr)
                ids.push_back(id);
        }
    }
    return PushNumber(lua, static_cast<double>(ids.size()));
}

int LuaGetClassID(lua_State* lua)
{
    const std::int32_t index = IntegerArgument(lua, 1);
    const std::vector<std::int32_t>& ids = ClassIds();
    if (index < 1 || static_cast<std::size_t>(index) > ids.size())
        return 0;
    return PushNumber(lua, ids[static_cast<std::size_t>(index - 1)]);
}

int LuaGetClassInfoByID(lua_State* lua)
{
    const std::int32_t id = IntegerArgument(lua, 1);
    lua_pushstring(lua, GameData().GetClassName(id));
    lua_pushstring(lua, GetClassToken(id));
    return 2;
}

/// In the order in which the scripts see them registered.
const luaL_Reg kFunctions[] = {
    {"UnitName", &LuaUnitName},
    {"UnitGUID", &LuaUnitGUID},
    {"UnitSex", &LuaUnitSex},
    {"UnitRace", &LuaUnitRace},
    {"UnitHealth", &SoftNumber<HealthShown>},
    {"UnitMaxHealth", &SoftNumber<MaxHealthShown>},
    {"UnitChangeHealth", &SoftNumber<HealthChange>},
    {"UnitMana", &SoftNumber<ManaShown>},
    {"UnitMaxMana", &SoftNumber<MaxManaShown>},
    {"UnitSkill", &SoftNumber<SkillShown>},
    {"UnitMaxSkill", &SoftNumber<MaxSkillShown>},
    {"UnitLevel", &LuaUnitLevel},
    {"UnitIsUnit", &LuaUnitIsUnit},
    {"UnitIsPlayer", &LuaUnitIsPlayer},
    {"UnitIsImplement", &LuaUnitIsImplement},
    {"UnitIsNPC", &LuaUnitIsNPC},
    {"UnitInParty", &LuaUnitInParty},
    {"UnitInRaid", &LuaUnitInRaid},
    {"UnitIsRaidAssistant", &LuaRaidFlag<kRaidAssistant>},
    {"UnitIsRaidLeader", &LuaUnitIsRaidLeader},
    {"UnitIsRaidMainTank", &LuaRaidFlag<kRaidMainTank>},
    {"UnitIsRaidMainAttacker", &LuaRaidFlag<kRaidMainAttacker>},
    {"UnitRaidState", &LuaUnitRaidState},
    {"UnitRaidIndex", &LuaUnitRaidIndex},
    {"UnitIsMasterLooter", &LuaUnitIsMasterLooter},
    {"UnitIsDeadOrGhost", &LuaUnitIsDeadOrGhost},
    {"UnitManaType", &LuaUnitManaType},
    {"UnitSkillType", &LuaUnitSkillType},
    {"UnitBuff", &LuaUnitBuff},
    {"UnitBuffLeftTime", &LuaUnitBuffLeftTime},
    {"UnitDebuff", &LuaUnitDebuff},
    {"UnitDebuffLeftTime", &LuaUnitDebuffLeftTime},
    {"UnitBuffInfo", &LuaUnitBuffInfo},
    {"UnitExists", &LuaUnitExists},
    {"UnitClass", &LuaUnitClass},
    {"UnitClassToken", &LuaUnitClassToken},
    {"UnitDistance", &LuaUnitDistance},
    {"UnitCanAttack", &LuaUnitCanAttack},
    {"UnitTitle", &LuaUnitTitle},
    {"UnitWorld", &LuaUnitWorld},
    {"UnitMaster", &LuaUnitMaster},
    {"UnitQuestMsg", &LuaUnitQuestMsg},
    {"UnitPKState", &LuaUnitPKState},
    {"UnitCastingTime", &LuaUnitCastingTime},
    {"UnitIsMine", &LuaUnitIsMine},
    {"UnitMineMsg", &LuaUnitMineMsg},
    {"TargetIsTransmits", &TargetIs<110726, 110727, 110728, 110755>},
    {"TargetIsDecomposes", &TargetIs<110536>},
    {"TargetIsLottery", &TargetIs<110700, 110701>},
    {"TargetIsAH", &TargetIs<110580, 110754>},
    {"GetInventorySlotInfo", &LuaGetInventorySlotInfo},
    {"GetInventoryItemCount", &LuaGetInventoryItemCount},
    {"GetInventoryItemInvalid", &LuaGetInventoryItemInvalid},
    {"GetInventoryItemTexture", &LuaGetInventoryItemTexture},
    {"GetInventoryItemQuality", &LuaGetInventoryItemQuality},
    {"GetInventoryItemDurable", &LuaGetInventoryItemDurable},
    {"GetInventoryItemType", &LuaGetInventoryItemType},
    {"TargetHateListRequest", &LuaTargetHateListRequest},
    {"GetTargetHateList", &LuaGetTargetHateList},
    {"GetClassCount", &LuaGetClassCount},
    {"GetClassID", &LuaGetClassID},
    {"GetClassInfoByID", &LuaGetClassInfoByID},
};

} // namespace

CUnitFrame::CUnitFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_unitFrame = this;
}

CUnitFrame::~CUnitFrame()
{
    if (g_unitFrame == this)
        g_unitFrame = nullptr;
}

CUnitFrame* CUnitFrame::GetInstance()
{
    return g_unitFrame;
}

void CUnitFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

const std::vector<std::int32_t>& CUnitFrame::GetClassIds()
{
    return ClassIds();
}

void CUnitFrame::ResetStatics()
{
    ClassIds().clear();
    g_lastHateListRequest.reset();
}
