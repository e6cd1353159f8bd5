#include "game/windows/quests/PublicEncounterFrame.h"

#include "game/packets/quests/PublicEncounter.h"
#include "game/packets/quests/Script.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

namespace {

CPublicEncounterFrame* g_instance = nullptr;

using Module = CNetCli_PublicEncounter;
using EncounterView = CPublicEncounterFrame::EncounterView;

enum Notice : std::int32_t {
    kPhaseStarted = 1,
    kEncounterEnded = 2,
    kPhaseSet = 3,
    kObjectiveProgress = 4,
    kEncounterEnded2 = 5,
    kEncounterEnded3 = 6,
    kPhaseEvent7 = 7,
    kPhaseEvent8 = 8,
    kPhaseEvent9 = 9,
    kScoreChanged = 10,
    kListReplaced = 20,
};

// The server's records hold two text keys each, a name and a message of 64 bytes, and an objective keeps its
// category and type after them. A key that fills its field has no terminator: it ends with the field.

constexpr std::size_t kKeySize = 64;
constexpr std::size_t kObjectiveCategoryAt = 128;
constexpr std::size_t kObjectiveTypeAt = 132;

std::string_view Key(const char* field)
{
    return {field, static_cast<std::size_t>(std::find(field, field + kKeySize, '\0') - field)};
}

std::int32_t IntAt(const char* bytes, std::size_t at)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

std::string_view EncounterName(const CPublicEncounter& encounter)
{
    return Key(encounter.Record().nameKey);
}

std::string_view EncounterMessage(const CPublicEncounter& encounter)
{
    return Key(encounter.Record().descriptionKey);
}

std::string_view PhaseName(const CPublicEncounterPhase& phase)
{
    return Key(phase.Record().textKey);
}

std::string_view PhaseMessage(const CPublicEncounterPhase& phase)
{
    return Key(phase.Record().textKey + kKeySize);
}

std::string_view ObjectiveName(const CPublicEncounterObjective& objective)
{
    return Key(objective.Record().textKey);
}

std::string_view ObjectiveMessage(const CPublicEncounterObjective& objective)
{
    return Key(objective.Record().textKey + kKeySize);
}

std::int32_t ObjectiveCategory(const CPublicEncounterObjective& objective)
{
    return IntAt(objective.Record().textKey, kObjectiveCategoryAt);
}

std::int32_t ObjectiveType(const CPublicEncounterObjective& objective)
{
    return IntAt(objective.Record().textKey, kObjectiveTypeAt);
}

bool IsVisible(const CPublicEncounterObjective& objective)
{
    return (objective.Record().flags & 1) != 0;
}

/// The string table's text of a key with its tokens expanded. It is shown as it stands, never used as a format.
std::string Localised(std::string_view key)
{
    return CNetCli_Script_Child::ReplaceSystemKeyword(questwin::Text(key));
}

const EncounterView* ViewOf(std::int32_t encounterId)
{
    if (!g_instance)
        return nullptr;
    const auto found = g_instance->GetViews().find(encounterId);
    return found == g_instance->GetViews().end() ? nullptr : &found->second;
}

/// The n-th view in encounter-id order, from 0.
const EncounterView* ViewAt(std::int64_t n)
{
    if (!g_instance || n < 0 || n >= static_cast<std::int64_t>(g_instance->GetViews().size()))
        return nullptr;
    return &std::next(g_instance->GetViews().begin(), static_cast<std::ptrdiff_t>(n))->second;
}

std::int32_t IntArg(lua_State* lua, int argument)
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(questwin::IntArgument(lua, argument, 0), INT32_MIN, INT32_MAX));
}

int PushTexts(lua_State* lua, std::initializer_list<std::string_view> texts)
{
    for (const std::string_view text : texts)
        lua_pushlstring(lua, text.data(), text.size());
    return static_cast<int>(texts.size());
}

// Lua

int LuaGetPEName(lua_State* lua)
{
    const EncounterView* view = ViewAt(0);
    const CPublicEncounter* encounter = view ? Module::FindEncounter(view->encounterId) : nullptr;
    const CPublicEncounterPhase* phase = view ? Module::FindPhase(view->encounterId, view->phaseId) : nullptr;
    if (!encounter || !encounter->IsFlag1() || !phase)
        return 0;
    return PushTexts(lua, {Localised(EncounterName(*encounter)), Localised(PhaseName(*phase))});
}

int LuaGetSFCount(lua_State* lua)
{
    std::size_t counts[2] = {};
    if (g_instance)
        for (const auto& [id, view] : g_instance->GetViews())
            for (const auto& [objectiveId, objective] : view.objectives)
                if (objective.category == 0 || objective.category == 1)
                    ++counts[objective.category];
    return questwin::PushNumbers(lua, {static_cast<double>(counts[0]), static_cast<double>(counts[1])});
}

int LuaGetPEMessage(lua_State* lua)
{
    if (!g_instance || g_instance->GetMessageKey().empty())
        return 0;
    return questwin::PushText(lua, Localised(g_instance->GetMessageKey()));
}

int LuaGetPEScore(lua_State* lua)
{
    const EncounterView* view = g_instance ? ViewOf(g_instance->GetCurrentEncounterId()) : nullptr;
    if (!view)
        return 0;
    return questwin::PushNumbers(lua, {static_cast<double>(view->score)});
}

int LuaEventIntoSendValue(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const std::int32_t encounterId = IntArg(lua, 1);
    const std::int64_t item = questwin::IntArgument(lua, 2, 0);
    const auto& records = g_instance->GetEventValues();
    const auto record = std::find_if(records.begin(), records.end(),
                                     [encounterId](const auto& entry) { return entry.encounterId == encounterId; });
    if (record == records.end() || item < 1 || item > static_cast<std::int64_t>(record->items.size()))
        return 0;
    const CPublicEncounterFrame::EventValueItem& entry = record->items[static_cast<std::size_t>(item - 1)];
    questwin::PushNumbers(lua, {static_cast<double>(entry.values[1]), static_cast<double>(entry.values[2]),
                                static_cast<double>(entry.values[0])});
    const CPublicEncounterObjective* objective =
        Module::FindObjective(record->encounterId, record->phaseId, entry.objectiveId);
    if (!objective)
        return 3 + questwin::PushNumbers(lua, {0.0, 0.0});
    PushTexts(lua, {Localised(ObjectiveName(*objective))});
    return 4 + questwin::PushNumbers(lua, {static_cast<double>(objective->Record().windowValue)});
}

int LuaGetPEIndex(lua_State* lua)
{
    const std::int64_t n = questwin::IntArgument(lua, 1, 0);
    if (n == -1)
        return questwin::PushNumbers(lua, {static_cast<double>(g_instance ? g_instance->GetViews().size() : 0)});
    const EncounterView* view = ViewAt(n - 1);
    if (!view)
        return 0;
    return questwin::PushNumbers(lua, {static_cast<double>(view->encounterId)});
}

int LuaGetInfo(lua_State* lua)
{
    const std::int32_t encounterId = IntArg(lua, 1);
    const EncounterView* view = ViewOf(encounterId);
    const CPublicEncounter* encounter = view ? Module::FindEncounter(encounterId) : nullptr;
    const CPublicEncounterPhase* phase = view ? Module::FindPhase(encounterId, view->phaseId) : nullptr;
    if (!encounter || !phase)
        return 0;
    PushTexts(lua, {Localised(EncounterName(*encounter)), Localised(EncounterMessage(*encounter)),
                    Localised(PhaseName(*phase))});
    questwin::PushNumbers(lua, {static_cast<double>(view->score), static_cast<double>(view->objectives.size())});
    lua_pushboolean(lua, encounter->IsFlag0());
    return 6;
}

int LuaGetPOBInfo(lua_State* lua)
{
    const std::int32_t encounterId = IntArg(lua, 1);
    const std::int64_t position = questwin::IntArgument(lua, 2, -1);
    const EncounterView* view = ViewOf(encounterId);
    if (!view || position < 0 || position >= static_cast<std::int64_t>(view->objectives.size()))
        return 0;
    const auto& shown = std::next(view->objectives.begin(), static_cast<std::ptrdiff_t>(position))->second;
    const CPublicEncounterObjective* objective = Module::FindObjective(encounterId, view->phaseId, shown.objectiveId);
    if (!objective || !IsVisible(*objective))
        return 0;
    PushTexts(lua, {Localised(ObjectiveName(*objective))});
    return 1 + questwin::PushNumbers(lua, {static_cast<double>(shown.type), static_cast<double>(shown.category),
                                           static_cast<double>(shown.value),
                                           static_cast<double>(objective->Record().windowValue)});
}

int LuaGetMessage(lua_State* lua)
{
    const EncounterView* view = ViewAt(questwin::IntArgument(lua, 1, -1));
    const CPublicEncounter* encounter = view ? Module::FindEncounter(view->encounterId) : nullptr;
    if (!encounter)
        return 0;
    return questwin::PushText(lua, Localised(EncounterMessage(*encounter)));
}

int LuaPOBGetMessage(lua_State* lua)
{
    const std::int32_t encounterId = IntArg(lua, 1);
    const std::int64_t n = questwin::IntArgument(lua, 2, 0);
    const std::int64_t category = questwin::IntArgument(lua, 3, -1);
    const EncounterView* view = ViewOf(encounterId);
    const CPublicEncounter* encounter = view ? Module::FindEncounter(encounterId) : nullptr;
    const CPublicEncounterPhase* phase = view ? Module::FindPhase(encounterId, view->phaseId) : nullptr;
    if (!encounter || !phase)
        return 0;
    if (category == 2)
        return questwin::PushText(lua, Localised(PhaseMessage(*phase)));
    std::int64_t seen = 0;
    for (const auto& [objectiveId, shown] : view->objectives) {
        if (shown.category != category || ++seen != n)
            continue;
        const CPublicEncounterObjective* objective = phase->FindObjective(objectiveId);
        if (!objective || ObjectiveMessage(*objective).empty())
            return 0;
        return questwin::PushText(lua, Localised(ObjectiveMessage(*objective)));
    }
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"PE_GetPEName", LuaGetPEName},
    {"PE_GetSFCount", LuaGetSFCount},
    {"PE_GetPEMessage", LuaGetPEMessage},
    {"PE_GetPEScore", LuaGetPEScore},
    {"PE_EventIntoSendValue", LuaEventIntoSendValue},
    {"PE_GetPEIndex", LuaGetPEIndex},
    {"PE_GetInfo", LuaGetInfo},
    {"PE_GetPOBInfo", LuaGetPOBInfo},
    {"PE_GetMessage", LuaGetMessage},
    {"POB_GetMessage", LuaPOBGetMessage},
};

} // namespace

CPublicEncounterFrame::CPublicEncounterFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
    CPublicEncounterFrame::Reset();
}

CPublicEncounterFrame::~CPublicEncounterFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CPublicEncounterFrame* CPublicEncounterFrame::GetInstance()
{
    return g_instance;
}

void CPublicEncounterFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CPublicEncounterFrame::Reset()
{
    m_eventValues.clear();
}

void CPublicEncounterFrame::LeaveAndClose()
{
    SendWorldEvent("PE_LeaveAndClose");
}

void CPublicEncounterFrame::RemoveEncounter(std::int32_t encounterId)
{
    m_views.erase(encounterId);
}

void CPublicEncounterFrame::CopyObjectives(EncounterView& view, std::int32_t encounterId, std::int32_t phaseId)
{
    view.objectives.clear();
    const CPublicEncounterPhase* phase = Module::FindPhase(encounterId, phaseId);
    if (!phase)
        return;
    for (const auto& objective : phase->GetObjectives())
        view.objectives.try_emplace(
            objective->GetId(), ObjectiveView{objective->GetId(), static_cast<float>(objective->Record().currentValue),
                                              ObjectiveCategory(*objective), ObjectiveType(*objective)});
}

void CPublicEncounterFrame::UpdateEncounter(std::int32_t encounterId, std::int32_t phaseId, std::int32_t kind)
{
    const CPublicEncounter* encounter = Module::FindEncounter(encounterId);
    if (const auto found = m_views.find(encounterId); found != m_views.end()) {
        EncounterView& view = found->second;
        // A change of the score names no phase: the view stays in its own.
        if (kind != kScoreChanged)
            view.phaseId = phaseId;
        if (encounter)
            view.score = encounter->GetValue();
        CopyObjectives(view, encounterId, view.phaseId);
        return;
    }
    if (kind != kPhaseStarted || !encounter || !encounter->IsFlag1())
        return;
    const CPublicEncounterPhase* phase = Module::FindPhase(encounterId, phaseId);
    if (!phase)
        phase = encounter->GetCurrentPhase();
    if (!phase)
        return;
    EncounterView view;
    view.encounterId = encounterId;
    view.phaseId = phase->GetId();
    view.score = encounter->GetValue();
    CopyObjectives(view, encounterId, view.phaseId);
    m_views.emplace(encounterId, std::move(view));
}

void CPublicEncounterFrame::OnEncounterState(std::int32_t kind, std::int32_t encounterId, std::int32_t phaseId)
{
    if (Module::FindEncounter(encounterId))
        m_currentEncounterId = encounterId;
    switch (kind) {
    case kPhaseStarted:
    case kPhaseSet:
    case kObjectiveProgress:
    case kPhaseEvent7:
    case kPhaseEvent8:
    case kPhaseEvent9:
    case kScoreChanged: UpdateEncounter(encounterId, phaseId, kind); break;
    case kEncounterEnded:
    case kEncounterEnded2:
    case kEncounterEnded3:
        RemoveEncounter(encounterId);
        SendWorldEvent("PE_LeaveAndClose");
        break;
    case kListReplaced:
        m_views.clear();
        SendWorldEvent("PE_LeaveAndClose");
        break;
    default: break;
    }
    if (!m_views.empty())
        SendWorldEvent("PE_INTO");
}

void CPublicEncounterFrame::Update(float seconds)
{
    for (auto& [encounterId, view] : m_views) {
        for (auto& [objectiveId, objective] : view.objectives) {
            if (objective.type != kCountdownType || !(objective.value > 0.0f))
                continue;
            objective.value -= seconds * 1000.0f;
            SendWorldEvent("PE_INTO");
        }
    }
}
