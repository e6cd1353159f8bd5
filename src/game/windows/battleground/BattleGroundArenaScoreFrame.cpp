#include "game/windows/battleground/BattleGroundArenaScoreFrame.h"

#include "engine/core/Numeric.h"
#include "game/packets/world/Other.h"
#include "game/windows/quests/QuestWindowSupport.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <string>

using namespace questwin;

namespace {

using Record = CBattleGroundArenaScoreFrame::Record;

CBattleGroundArenaScoreFrame* g_instance = nullptr;

float FloatValue(const Record& record)
{
    float value = 0.0f;
    std::memcpy(&value, &record.words[Record::kFloatValue], sizeof value);
    return value;
}

/// A 1-based record number of the scripts as an index 0..3; -1 outside.
int RecordArgument(lua_State* lua)
{
    const std::int64_t number = IntArgument(lua, 1, 0);
    return number >= 1 && number <= CBattleGroundArenaScoreFrame::kRecordCount ? static_cast<int>(number - 1) : -1;
}

int LuaCareerTotal(lua_State* lua)
{
    if (!g_instance)
        return 0;
    std::int64_t wins = 0;
    std::int64_t losses = 0;
    for (int i = 0; i < CBattleGroundArenaScoreFrame::kRecordCount; ++i) {
        const Record& record = g_instance->GetRecord(i);
        if (record.kind > 0) {
            wins += record.words[Record::kCareerWins];
            losses += record.words[Record::kCareerLosses];
        }
    }
    const std::int64_t played = wins + losses;
    return PushNumbers(lua, {double(wins), double(losses), played != 0 ? double(wins / played) : 0.0, 0.0});
}

int LuaWeekSimple(lua_State* lua)
{
    const int index = RecordArgument(lua);
    if (!g_instance || index < 0)
        return 0;
    const Record& record = g_instance->GetRecord(index);
    const auto& w = record.words;
    return PushNumbers(lua, {double(record.kind), double(record.value), double(w[Record::kMatches]),
                             double(w[Record::kWins]), double(w[Record::kLosses]), double(w[Record::kMatches]),
                             double(FloatToInt(FloatValue(record)))});
}

int LuaShowDetail(lua_State* lua)
{
    if (g_instance)
        g_instance->ShowDetail(IntArgument(lua, 1, 0) - 1);
    return 0;
}

int LuaGetDetail(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const Record& record = g_instance->GetSelected();
    const auto& w = record.words;
    const double matches = w[Record::kMatches];
    const double wins = w[Record::kWins];
    const double losses = w[Record::kLosses];
    return PushNumbers(lua, {double(record.kind),
                             double(record.value),
                             0,
                             0,
                             0,
                             matches,
                             wins,
                             losses,
                             matches,
                             matches,
                             wins,
                             losses,
                             0,
                             0,
                             0,
                             0,
                             0,
                             0,
                             0,
                             0});
}

int LuaSwitchTimeUnit(lua_State* lua)
{
    return g_instance ? PushNumbers(lua, {double(g_instance->SwitchTimeUnit())}) : 0;
}

int LuaGetTimeUnit(lua_State* lua)
{
    return g_instance ? PushNumbers(lua, {double(g_instance->GetTimeUnit())}) : 0;
}

int LuaMemberNum(lua_State* lua)
{
    return g_instance ? PushNumbers(lua, {double(g_instance->GetMemberCount())}) : 0;
}

int LuaMemberInfo(lua_State* lua)
{
    const std::int64_t member = IntArgument(lua, 1, 0);
    if (!g_instance || member < 1 || member > CBattleGroundArenaScoreFrame::kMemberCount)
        return 0;
    const auto& w = g_instance->GetSelected().words;
    const std::size_t first = Record::kFirstMember + static_cast<std::size_t>(member - 1) * Record::kWordsPerMember;
    // A name that the cache does not know yet is asked for; the detail is shown again once it may have come.
    const RoleNameEntry* entry = NetCli_Other::FindDBIDRoleName(w[first]);
    if (entry == nullptr)
        g_instance->RetryDetailLater();
    PushText(lua, entry != nullptr && entry->exists ? entry->name : std::string());
    return 1 + PushNumbers(lua, {double(w[first + 1]), double(w[first + 2]), 0});
}

constexpr luaL_Reg kFunctions[] = {
    {"GetArenaScoreCareerTotal", LuaCareerTotal},
    {"GetArenaScoreWeekSimple", LuaWeekSimple},
    {"ShowDetailArenaInfo", LuaShowDetail},
    {"GetDetailArenaInfo", LuaGetDetail},
    {"SwitchArenaInfoTimeUint", LuaSwitchTimeUnit},
    {"GetArenaInfoTimeUint", LuaGetTimeUnit},
    {"GetArenaMemberNum", LuaMemberNum},
    {"GetArenaMemberInfo", LuaMemberInfo},
};

} // namespace

CBattleGroundArenaScoreFrame::CBattleGroundArenaScoreFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
    // The records a new character starts with.
    Record& first = m_records[0];
    first.kind = 1;
    first.value = 1;
    first.words[Record::kMatches] = 10;
    first.words[Record::kWins] = 6;
    first.words[Record::kLosses] = 4;
    Record& third = m_records[2];
    third.kind = 3;
    third.value = 3;
    third.words[Record::kMatches] = 20;
    third.words[Record::kWins] = 8;
    third.words[Record::kLosses] = 12;
}

CBattleGroundArenaScoreFrame::~CBattleGroundArenaScoreFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CBattleGroundArenaScoreFrame* CBattleGroundArenaScoreFrame::GetInstance()
{
    return g_instance;
}

void CBattleGroundArenaScoreFrame::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState())
        for (const luaL_Reg& function : kFunctions)
            lua_register(lua, function.name, function.func);
}

void CBattleGroundArenaScoreFrame::SetArenaRecord(std::int32_t index, std::int32_t value, const void* block)
{
    // The index comes from the server: a negative one would land outside the four records.
    if (!block || index < 0 || index >= kRecordCount)
        return;
    Record& record = m_records[static_cast<std::size_t>(index)];
    record.kind = index;
    record.value = value;
    std::memcpy(record.words.data(), block, sizeof record.words);
}

void CBattleGroundArenaScoreFrame::ShowDetail(std::int64_t index)
{
    if (index < 0 || index >= kRecordCount)
        return;
    m_selected = static_cast<int>(index);
    SendWorldEvent("OPEN_CHAR_AREA_SCORE_DETAIL_FRAME");
}

std::int32_t CBattleGroundArenaScoreFrame::GetMemberCount() const
{
    return std::clamp(GetSelected().words[Record::kMemberCountWord], 0, kMemberCount);
}

std::int32_t CBattleGroundArenaScoreFrame::SwitchTimeUnit()
{
    m_timeUnit = m_timeUnit == 0 ? 1 : 0;
    return m_timeUnit;
}

void CBattleGroundArenaScoreFrame::Update(float seconds)
{
    if (m_detailTimer <= 0.0f)
        return;
    m_detailTimer -= seconds;
    if (m_detailTimer > 0.0f)
        return;
    m_detailTimer = 0.0f;
    SendWorldEvent("UPDATE_CHAR_ARENA_SCORE_DETAIL_FRAME");
}
