#include "game/windows/quests/WeekInstanceFrame.h"

#include "engine/core/Numeric.h"
#include "game/packets/world/Other.h"
#include "game/packets/world/OtherPackets.h"
#include "game/shell/GameMain.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/text/Ascii.h"
#include "ui/lua/Arguments.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

using namespace questwin;

namespace {

CWeekInstanceFrame* g_instance = nullptr;

constexpr std::int32_t kClosedTag = 669;
constexpr std::int32_t kEntryKeyItem = 549372;
constexpr int kResetCountValue = 85;
constexpr int kTicketValue = 87;
constexpr int kCreditValueBase = 1499;
constexpr int kFirstStateValue = 1500;
constexpr int kLastStateValue = 1599;
constexpr std::int32_t kNeedsNoReset = 3;
constexpr std::int32_t kTopupAction = 13;

CWeekInstanceFrame* Frame()
{
    return g_instance;
}

/// A whole-number argument, as the functions that only read values take it: anything else is a Lua error.
std::int32_t StrictInt(lua_State* lua, int argument)
{
    return UiLuaCheckInteger(lua, argument);
}

/// The 1-based entry of the shown day's group named by the first two arguments.
const WeekInstanceEntry* EntryArgument(lua_State* lua)
{
    const std::int64_t index = IntArgument(lua, 2, 0);
    if (!Frame() || index < 1 || index > std::numeric_limits<std::int32_t>::max())
        return nullptr;
    return Frame()->GetEntry(static_cast<std::int32_t>(IntArgument(lua, 1, 0)), static_cast<std::int32_t>(index - 1));
}

std::string ZoneName(std::int32_t zoneId)
{
    const WorldMapInfoStruct* row = GameData().GetWorldMapInfo(zoneId);
    if (!row)
        return {};
    return Text("ZONE_" + platform::AsciiUpper(row->ZoneName.View()));
}

int LuaDisableTag(lua_State* lua)
{
    lua_pushboolean(lua, GameData().IsTagDisabled(kClosedTag) || !Role().HasKeyItem(kEntryKeyItem));
    return 1;
}

int LuaGetToday(lua_State* lua)
{
    return Frame() ? PushNumbers(lua, {static_cast<double>(Frame()->GetToday())}) : 0;
}

int LuaGetShowDay(lua_State* lua)
{
    return Frame() ? PushNumbers(lua, {static_cast<double>(Frame()->GetShowDay())}) : 0;
}

int LuaSetShowDay(lua_State* lua)
{
    const std::int32_t day = StrictInt(lua, 1);
    if (Frame())
        Frame()->SetShowDay(day);
    return 0;
}

int LuaGetGroupInstanceCount(lua_State* lua)
{
    const auto* group = Frame() ? Frame()->GetGroup(static_cast<std::int32_t>(IntArgument(lua, 1, 0))) : nullptr;
    return PushNumbers(lua, {static_cast<double>(group ? group->size() : 0)});
}

int LuaGetGroupCredit(lua_State* lua)
{
    const std::int64_t id = std::int64_t{StrictInt(lua, 1)} + kCreditValueBase;
    const bool valid = id >= 0 && id <= std::numeric_limits<int>::max();
    return PushNumbers(lua, {static_cast<double>(valid ? Role().GetValueInt(static_cast<int>(id)) : 0)});
}

int LuaGetInstance(lua_State* lua)
{
    const WeekInstanceEntry* entry = EntryArgument(lua);
    lua_pushboolean(lua, entry && entry->open);
    return 1;
}

int LuaGetInstanceName(lua_State* lua)
{
    const WeekInstanceEntry* entry = EntryArgument(lua);
    return PushText(lua, entry ? entry->name : std::string());
}

int LuaGetInstanceLevel(lua_State* lua)
{
    const WeekInstanceEntry* entry = EntryArgument(lua);
    return PushNumbers(lua, {static_cast<double>(entry ? entry->level : 0)});
}

int LuaRequest(lua_State*)
{
    NetCli_Other::SL_WeekInstanceRequest();
    return 0;
}

int LuaTeleport(lua_State* lua)
{
    if (const WeekInstanceEntry* entry = EntryArgument(lua))
        NetCli_Other::SL_WeekInstanceTeleport(entry->zoneId);
    return 0;
}

int LuaGetResetCost(lua_State* lua)
{
    return PushNumbers(lua, {static_cast<double>(GetExchangeMoneyKeyValue("WeekInstReset", 0))});
}

int LuaGetResetCount(lua_State* lua)
{
    return PushNumbers(lua, {static_cast<double>(Role().GetValueInt(kResetCountValue))});
}

int LuaCheckReset(lua_State* lua)
{
    bool due = false;
    if (Frame() && Frame()->GetShowDay() == Frame()->GetToday()) {
        for (int value = kFirstStateValue; value <= kLastStateValue && !due; ++value)
            due = Role().GetValueInt(value) != kNeedsNoReset;
    }
    lua_pushboolean(lua, due);
    return 1;
}

int LuaReset(lua_State*)
{
    if (Frame())
        Frame()->Reset();
    return 0;
}

int LuaGetRoleLevel(lua_State* lua)
{
    return PushNumbers(lua, {static_cast<double>(Role().GetLevel())});
}

int LuaGetTickets(lua_State* lua)
{
    return PushNumbers(lua, {static_cast<double>(FloatToInt(Role().GetValue(kTicketValue)))});
}

int LuaGetTopup(lua_State* lua)
{
    const std::string key = FormatText("WeekInstTopup%d", StrictInt(lua, 1));
    return PushNumbers(lua, {static_cast<double>(GetExchangeMoneyKeyValue(key, 0)),
                             static_cast<double>(GetExchangeMoneyKeyValue(key, 1))});
}

int LuaTopup(lua_State* lua)
{
    NetCli_Other::SL_ClientActionRequest(kTopupAction, StrictInt(lua, 1));
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"WIDisableTag", LuaDisableTag},
    {"WIGetToday", LuaGetToday},
    {"WIGetShowDay", LuaGetShowDay},
    {"WISetShowDay", LuaSetShowDay},
    {"WIGetGroupInstanceCount", LuaGetGroupInstanceCount},
    {"WIGetGroupCredit", LuaGetGroupCredit},
    {"WIGetInstance", LuaGetInstance},
    {"WIGetInstanceName", LuaGetInstanceName},
    {"WIGetInstanceLevel", LuaGetInstanceLevel},
    {"WIRequest", LuaRequest},
    {"WITeleport", LuaTeleport},
    {"WIGetResetCost", LuaGetResetCost},
    {"WIGetResetCount", LuaGetResetCount},
    {"WICheckReset", LuaCheckReset},
    {"WIReset", LuaReset},
    {"WIGetRoleLevel", LuaGetRoleLevel},
    {"WIGetTickets", LuaGetTickets},
    {"WIGetTopup", LuaGetTopup},
    {"WITopup", LuaTopup},
};

} // namespace

CWeekInstanceFrame::CWeekInstanceFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CWeekInstanceFrame::~CWeekInstanceFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CWeekInstanceFrame* CWeekInstanceFrame::GetInstance()
{
    return g_instance;
}

void CWeekInstanceFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CWeekInstanceFrame::SetPlan(std::int32_t today, std::int32_t count, const WeekInstanceDay* pairs)
{
    m_plan.clear();
    const std::span<const WeekInstanceDay> given(pairs, pairs && count > 0 ? static_cast<std::size_t>(count) : 0);
    // Sorted once, so that each of the many entries finds its day and group without a pass over every pair.
    std::vector<std::pair<std::int32_t, std::int32_t>> open;
    open.reserve(given.size());
    for (const WeekInstanceDay& pair : given)
        open.emplace_back(pair.day, pair.weekInstanceId);
    std::ranges::sort(open);
    for (std::int32_t zoneId = 1; zoneId <= kMaxZone; ++zoneId) {
        const GameObjDbStructEx* zone = GameData().GetObj(kZoneRecordBase + zoneId);
        if (!IsKind(zone, ObjectKind::Zone) || zone->Zone.MirrorInstanceType <= 0)
            continue;
        const std::int32_t group = zone->Zone.MirrorInstanceType;
        const WeekInstanceEntry entry{zoneId, ZoneName(zoneId), zone->Zone.MirrorLimitLv, false};
        for (std::int32_t day = 0; day < kDayCount; ++day)
            m_plan[day][group].emplace_back(entry).open = std::ranges::binary_search(open, std::pair(day, group));
    }
    m_today = today;
    m_showDay = today;
    SendWorldEvent("UPDATE_WEEK_INSTANCE_FRAME");
}

const std::vector<WeekInstanceEntry>* CWeekInstanceFrame::GetGroup(std::int32_t group) const
{
    const auto day = m_plan.find(m_showDay);
    if (day == m_plan.end())
        return nullptr;
    const auto found = day->second.find(group);
    return found == day->second.end() ? nullptr : &found->second;
}

const WeekInstanceEntry* CWeekInstanceFrame::GetEntry(std::int32_t group, std::int32_t n) const
{
    const std::vector<WeekInstanceEntry>* entries = GetGroup(group);
    if (!entries || n < 0 || static_cast<std::size_t>(n) >= entries->size())
        return nullptr;
    return &(*entries)[static_cast<std::size_t>(n)];
}

bool CWeekInstanceFrame::Reset()
{
    // In 64 bits: the price of many resets runs past what 32 bits hold.
    const std::int64_t cost = std::int64_t{GetExchangeMoneyKeyValue("WeekInstReset", 0)} *
                              (std::int64_t{Role().GetValueInt(kResetCountValue)} + 1);
    if (Role().GetAccountMoney() < cost) {
        if (g_pGameMain)
            g_pGameMain->SendWarningMessage(GameData().GetString("SYS_ACCOUNT_ERR1_1"));
        return false;
    }
    return NetCli_Other::SL_WeekInstanceReset();
}
