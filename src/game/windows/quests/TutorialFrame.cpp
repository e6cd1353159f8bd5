#include "game/windows/quests/TutorialFrame.h"

#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/quests/QuestBook.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "platform/files/Paths.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace questwin;

namespace {

CTutorialFrame* g_instance = nullptr;

constexpr const char* kMarkerName = "Client_Point";
constexpr float kFadeSeconds = 1.0f;

CTutorialFrame* Tutorial()
{
    return g_instance;
}

/// The marker's object and world id; none for a key that would leave the id range.
std::optional<std::int32_t> MarkerId(std::int64_t key)
{
    const std::int64_t id = key + CTutorialFrame::kMarkerIdOffset;
    if (id < 1 || id > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(id);
}

int LuaCheckFlag(lua_State* lua)
{
    const std::int64_t n = lua_isnumber(lua, 1) ? IntArgument(lua, 1) : 0;
    lua_pushboolean(lua, n >= 1 && n <= CTutorialFrame::kFlagCount && g_pGameMain &&
                             g_pGameMain->CheckTutorialFlag(static_cast<std::int32_t>(n - 1)));
    return 1;
}

int LuaSetFlag(lua_State* lua)
{
    if (!lua_isnumber(lua, 1) || !g_pGameMain)
        return 0;
    // A number outside 1..256 names no flag; the set is sent all the same.
    const std::int64_t n = IntArgument(lua, 1);
    const bool inRange = n >= 1 && n <= CTutorialFrame::kFlagCount;
    g_pGameMain->SetTutorialFlag(inRange ? static_cast<std::int32_t>(n - 1) : -1, lua_toboolean(lua, 2) != 0);
    return 0;
}

int LuaAddObject(lua_State* lua)
{
    if (Tutorial() && lua_isstring(lua, 1))
        Tutorial()->AddMarker(lua_tostring(lua, 1), static_cast<float>(lua_tonumber(lua, 2)),
                              static_cast<float>(lua_tonumber(lua, 3)), static_cast<float>(lua_tonumber(lua, 4)),
                              static_cast<float>(lua_tonumber(lua, 5)),
                              static_cast<std::int32_t>(IntArgument(lua, 6, 0)));
    return 0;
}

int LuaRemoveObject(lua_State* lua)
{
    if (Tutorial())
        Tutorial()->RemoveMarker(static_cast<std::int32_t>(IntArgument(lua, 1, 0)));
    return 0;
}

int LuaCheckObjDistance(lua_State* lua)
{
    const float distance = Tutorial() ? Tutorial()->GetMarkerDistance(static_cast<std::int32_t>(IntArgument(lua, 1, 0)))
                                      : CTutorialFrame::kNoDistance;
    return PushNumbers(lua, {distance});
}

int LuaUpdate(lua_State* lua)
{
    lua_pushboolean(lua, Tutorial() && IntArgument(lua, 1, 0) == 1 && Tutorial()->GetMarkerKeys().empty());
    return 1;
}

int LuaClearAllState(lua_State*)
{
    if (Tutorial())
        Tutorial()->ClearState();
    return 0;
}

int LuaGetState(lua_State* lua)
{
    if (!Tutorial())
        return 0;
    for (std::int32_t control = 0; control < CTutorialFrame::kControlCount; ++control)
        lua_pushboolean(lua, Tutorial()->IsControlUsed(control));
    return CTutorialFrame::kControlCount;
}

int LuaGetTouchNpc(lua_State* lua)
{
    return Tutorial() ? PushNumbers(lua, {static_cast<double>(Tutorial()->GetTouchedNpc())}) : 0;
}

int LuaGetQuestID(lua_State* lua)
{
    CTutorialFrame* tutorial = Tutorial();
    if (!tutorial)
        return 0;
    if (lua_isnumber(lua, 1)) {
        const auto questId = static_cast<std::int32_t>(IntArgument(lua, 1));
        if (const CUI_QuestBook* book = CUI_QuestBook::GetInstance(); book && book->IsListed(questId))
            tutorial->SetAcceptedQuest(questId);
    }
    return PushNumbers(lua, {static_cast<double>(tutorial->GetAcceptedQuest())});
}

constexpr luaL_Reg kFunctions[] = {
    {"CheckTutorialFlag", LuaCheckFlag},
    {"SetTutorialFlag", LuaSetFlag},
    {"Novice_AddObject", LuaAddObject},
    {"Novice_RemoveObject", LuaRemoveObject},
    {"Novice_CheckObjDistance", LuaCheckObjDistance},
    {"Novice_Update", LuaUpdate},
    {"Novice_ClearAllState", LuaClearAllState},
    {"Novice_GetState", LuaGetState},
    {"Novice_GetTouchNpc", LuaGetTouchNpc},
    {"Novice_GetQuestID", LuaGetQuestID},
};

} // namespace

CTutorialFrame::CTutorialFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CTutorialFrame::~CTutorialFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CTutorialFrame* CTutorialFrame::GetInstance()
{
    return g_instance;
}

void CTutorialFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CTutorialFrame::TriggerTutorial(std::int32_t index)
{
    if (!g_pGameMain || index < 0 || index >= kFlagCount || g_pGameMain->CheckTutorialFlag(index))
        return;
    g_pGameMain->SetTutorialFlag(index, true);
    SetArg(GetLuaState(), 1, static_cast<double>(index + 1));
    SendWorldEvent("TUTORIAL_TRIGGER");
}

void CTutorialFrame::SetControlUsed(std::int32_t control)
{
    if (control >= 0 && control < kControlCount)
        m_controls |= 1u << control;
}

bool CTutorialFrame::IsControlUsed(std::int32_t control) const
{
    return control >= 0 && control < kControlCount && (m_controls >> control & 1u) != 0;
}

void CTutorialFrame::ClearState()
{
    m_controls = 0;
    m_touchedNpc = -1;
    m_acceptedQuest = -1;
}

// Markers

bool CTutorialFrame::AddMarker(const char* model, float x, float y, float z, float facingDegrees, std::int32_t key)
{
    const std::optional<std::int32_t> id = MarkerId(key);
    // A model named by a script stays inside the installation.
    const std::optional<std::string> path = model ? platform::PathInside("", model) : std::nullopt;
    if (!id || !path || !g_pGameMain)
        return false;
    CRoleSprite* sprite = g_pGameMain->AcquireSprite(*id, -1, *id, nullptr);
    if (!sprite)
        return false;
    sprite->LoadModel(path->c_str(), true, 1.0f);
    sprite->PlayMotion(sprite->HasMotion("idle") ? "idle" : "stand_idle01");
    sprite->SetNameTitleEnabled(false);
    sprite->SetTitleVisible(false);
    sprite->SetNameTitleVisible(false);
    sprite->SetName(kMarkerName);
    const float angle = facingDegrees * 3.1415927f / 180.0f;
    // (0, 0, -1) turned about the vertical axis.
    sprite->SetFacing({-std::sin(angle), 0.0f, -std::cos(angle)}, true, true);
    sprite->StartFade(false, kFadeSeconds);
    sprite->SetGravity(false);
    sprite->SetPosition({x, y, z});
    sprite->SetVisible(true);
    sprite->SetRelationFlag08(false);
    sprite->SetRelationFlag10(false);
    // A light of the guide's own, which the server knows nothing of: neither the pointer nor Tab takes it for a
    // target, and a click on it goes to the ground beneath.
    sprite->SetSelectable(false);
    sprite->SetTargetable(false);
    m_markerKeys.push_back(key);
    return true;
}

bool CTutorialFrame::RemoveMarker(std::int32_t key)
{
    const auto found = std::find(m_markerKeys.begin(), m_markerKeys.end(), key);
    if (found == m_markerKeys.end())
        return false;
    if (const std::optional<std::int32_t> id = MarkerId(key); id && g_pGameMain)
        g_pGameMain->ReleaseSpriteByWorldGUID(*id);
    m_markerKeys.erase(found);
    return true;
}

float CTutorialFrame::GetMarkerDistance(std::int32_t key) const
{
    const std::optional<std::int32_t> id = MarkerId(key);
    CRoleSprite* marker = id && g_pGameMain ? g_pGameMain->FindSpriteByWorldGUID(*id) : nullptr;
    CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (!marker || !player)
        return kNoDistance;
    return (marker->GetPosition() - player->GetPosition()).Magnitude();
}
