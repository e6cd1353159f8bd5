#include "game/windows/character/CharacterSelect.h"

#include "game/packets/login/Login.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/character/RoleRecord.h"
#include "game/windows/login/AccountLogin.h"
#include "game/windows/map/MapCoordinates.h"
#include "gamedata/database/ObjectDataClass.h"
#include "platform/text/Numbers.h"
#include "ui/lua/Arguments.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

CCharacterSelect* g_pCharacterSelect = nullptr;

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kTurnStep = 5.0f;
constexpr float kReturnGlideSeconds = 0.2f;
constexpr std::size_t kMessageLimit = 511;
constexpr std::size_t kLabelLimit = 255;
constexpr std::size_t kMostZoneLoads = 256;

/// An armour part of the paperdoll, the equipment slot that dresses it, and the position that its image must have.
struct ArmourPart {
    const char* part;
    RoleEquipSlot slot;
    std::int32_t imagePosition;
};

constexpr ArmourPart kArmourParts[] = {
    {"helmet", RoleEquipSlot::Helmet, 7}, {"shoulder", RoleEquipSlot::Shoulder, 2}, {"torso", RoleEquipSlot::Torso, 0},
    {"hand", RoleEquipSlot::Hand, 1},     {"belt", RoleEquipSlot::Belt, 4},         {"leg", RoleEquipSlot::Leg, 6},
    {"foot", RoleEquipSlot::Foot, 5},     {"back", RoleEquipSlot::Back, 3},
};

constexpr const char* kBoneParts[RoleRecord::kBodyScaleCount] = {
    "Head", "Breasts", "Body", "Chest", "Pelvis", "Arms", "Forearm", "Hand", "Legs", "Calf", "Foot"};

/// The opening flight is flown once a run; later visits of the character screen only glide.
bool g_openingFlown = false;

void SetArgument(lua_State* lua, const char* name, const char* text)
{
    lua_pushstring(lua, text);
    lua_setglobal(lua, name);
}

CSkVector3 FacingOf(float degrees)
{
    const float angle = degrees * kRadiansPerDegree;
    return {std::cos(angle), 0.0f, -std::sin(angle)};
}

} // namespace

CCharacterSelect::CCharacterSelect(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_pCharacterSelect = this;
}

CCharacterSelect::~CCharacterSelect()
{
    ReleaseModel();
    if (g_pCharacterSelect == this)
        g_pCharacterSelect = nullptr;
}

namespace {

/// The parallel zones of the realm that the login window has selected.
std::int32_t ParallelZoneCount()
{
    if (g_pAccountLogin == nullptr)
        return 0;
    // As many as GetParalleZonesInfo reads, so that both tell of the same zones.
    std::vector<float> loads(kMostZoneLoads);
    return CNetCli_Login::GetZoneChannelLoads(g_pAccountLogin->GetSelectedServerName(), loads.data(),
                                              static_cast<int>(loads.size()));
}

} // namespace

const RoleRecord* CCharacterSelect::GetRole(std::int32_t index)
{
    return CNetCli_Login::GetCharacter(index);
}

std::int32_t CCharacterSelect::GetRoleCount()
{
    return CNetCli_Login::GetCharacterCount();
}

float CCharacterSelect::FacingAngle(float x, float z)
{
    float angle = std::acos(std::clamp(x, -1.0f, 1.0f));
    if (z > 0.0f)
        angle = kTwoPi - angle;
    return angle / kRadiansPerDegree;
}

std::int32_t CCharacterSelect::LoadLevel(float load)
{
    if (load < 0.4f)
        return 1;
    return load < 0.85f ? 2 : 3;
}

void RotateLoginModel(CRoleSprite* model, const char* direction)
{
    if (model == nullptr)
        return;
    const CSkVector3& facing = model->GetFacing();
    float angle = CCharacterSelect::FacingAngle(facing.x, facing.z);
    const std::string_view turn = direction ? direction : "";
    if (turn == "LEFT")
        angle += kTurnStep;
    else if (turn == "RIGHT")
        angle -= kTurnStep;
    model->SetFacing(FacingOf(angle), true, true);
}

void CCharacterSelect::OpenModel()
{
    m_open = true;
    if (m_model == nullptr)
        m_model = new CRoleSprite(true);
    SetCharacterModel();
}

void CCharacterSelect::ReleaseModel()
{
    // The sprite system may have deleted every sprite meanwhile, with the world.
    if (m_model != nullptr && IsValidSprite(m_model))
        delete m_model;
    m_model = nullptr;
    m_selected = 0;
    m_enterPrompted = false;
}

void CCharacterSelect::OnLoadCharacters()
{
    if (lua_State* lua = GetLuaState()) {
        SetArgument(lua, "arg1", "WAITING_QUEUE");
        SetArgument(lua, "arg2", GameData().GetString("SYS_LOAD_CHARACTER_DATA"));
        SendLoginEvent("OPEN_LOGIN_DIALOG");
    }
}

void CCharacterSelect::CloseDialog()
{
    if (GetLuaState() != nullptr)
        SendLoginEvent("CLOSE_LOGIN_DIALOG");
    UpdateList();
    if (GetRoleCount() == 0)
        MoveCamera();
}

void CCharacterSelect::OnEnterWorldResult(std::int32_t kind, std::int32_t value)
{
    lua_State* lua = GetLuaState();
    switch (static_cast<EnterResult>(kind)) {
    case EnterResult::Done:
        if (m_waiting) {
            m_waiting = false;
            SendLoginEvent("CLOSE_LOGIN_DIALOG");
        }
        break;
    case EnterResult::Queued: {
        m_waiting = true;
        std::string text = FormatText(GameData().GetString("SYS_LOGIN_WAITINGQUEUE"), value);
        text.resize(std::min(text.size(), kMessageLimit));
        if (lua != nullptr) {
            SetArgument(lua, "arg1", "WAITING_QUEUE");
            SetArgument(lua, "arg2", text.c_str());
            SendLoginEvent("OPEN_LOGIN_DIALOG");
        }
        break;
    }
    case EnterResult::RoleInWorld:
        if (g_pAccountLogin != nullptr)
            g_pAccountLogin->Disconnect(CAccountLogin::kLogoutByPlayer, false);
        if (lua != nullptr) {
            SetArgument(lua, "arg1", "OKAY");
            SetArgument(lua, "arg2", GameData().GetString("SYS_LOGIN_ROLEEXIST"));
            SendLoginEvent("OPEN_LOGIN_DIALOG");
        }
        break;
    case EnterResult::Locked:
        if (lua != nullptr) {
            lua_pushnumber(lua, value);
            lua_setglobal(lua, "arg1");
            SendLoginEvent("LOGIN_LOCK_CHARACTER");
        }
        break;
    case EnterResult::PasswordErrors:
        if (g_pAccountLogin != nullptr)
            g_pAccountLogin->SetPasswordErrorCount(value);
        break;
    default: break;
    }
}

void CCharacterSelect::SetSelected(std::int32_t index)
{
    index = std::min(std::max(index, 1), GetRoleCount());
    if (index == m_selected)
        return;
    m_selected = index;
    if (lua_State* lua = GetLuaState()) {
        lua_pushnumber(lua, index);
        lua_setglobal(lua, "arg1");
        SendLoginEvent("UPDATE_SELECTED_CHARACTER");
    }
    SetCharacterModel();
}

void CCharacterSelect::UpdateList()
{
    if (GetLuaState() == nullptr)
        return;
    SendLoginEvent("UPDATE_CHARACTER_SELECT_LIST");
    SetSelected(m_selected);
}

void CCharacterSelect::SetCharacterModel()
{
    const RoleRecord* role = GetRole(m_selected);
    if (role == nullptr || m_model == nullptr)
        return;
    CRoleSprite& model = *m_model;
    model.SetObject(role->ModelObjID, false);
    model.SetSmoothTurning(false);
    model.SetPaperdollColors("head", role->SkinColor, 0, true);
    model.SetPaperdollColors("hair", role->HairColor, 0, true);
    model.SetPaperdollItem("head", role->FaceItem);
    model.SetPaperdollItem("hair", role->HairItem);

    for (const ArmourPart& armour : kArmourParts) {
        const ItemFieldStruct& item = role->GetEquipment(armour.slot);
        std::array<std::int32_t, 2> colors{static_cast<std::int32_t>(item.MainColor),
                                           static_cast<std::int32_t>(item.OffColor)};
        GetImageArmorColor(GameData().GetObj(item.ObjID), static_cast<ArmorPosition>(armour.imagePosition), colors);
        model.SetPaperdollItem(armour.part, item.ObjID);
        model.SetPaperdollColors(armour.part, static_cast<std::uint32_t>(colors[0]),
                                 static_cast<std::uint32_t>(colors[1]), true);
    }

    model.SetEquipmentModel(0, role->GetEquipment(RoleEquipSlot::MainHand).ObjID, 0, true);
    model.SetEquipmentModel(1, role->GetEquipment(RoleEquipSlot::OffHand).ObjID, 0, true);
    model.SetWeaponsDrawn(true, true);
    model.SetGuildFlag(role->GetGuildFlagItem(), nullptr, nullptr, nullptr, nullptr, true);
    model.BuildPaperdoll(false);
    for (std::size_t part = 0; part < RoleRecord::kBodyScaleCount; ++part)
        model.SetBoneScale(kBoneParts[part], role->BodyScales[part] / 100.0f);

    if (g_pGameMain != nullptr && g_pGameMain->GetCamera() != nullptr && g_pAccountLogin != nullptr) {
        const LoginCameraLayout& last = g_pAccountLogin->GetLastSceneLayout();
        model.SetPosition({last.x, g_pAccountLogin->GetStandHeight(), last.z});
        const std::array<float, 3>& stand = g_pAccountLogin->GetStandDirection();
        model.SetFacing({stand[0], stand[1], stand[2]}, true, true);
        MoveCamera();
    }
    model.Update(1.0f);
}

void CCharacterSelect::UpdateParallelZones()
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr || g_pAccountLogin == nullptr)
        return;
    lua_pushnumber(lua, g_pAccountLogin->GetSuggestedParallelZone() + 1);
    lua_setglobal(lua, "arg1");
    SendLoginEvent("UPDATE_CHARACTER_PARALLEZONE");
}

void CCharacterSelect::MoveCamera()
{
    if (g_pGameMain == nullptr || g_pGameMain->GetCamera() == nullptr || g_pAccountLogin == nullptr)
        return;
    if (!g_openingFlown) {
        g_openingFlown = true;
        for (const LoginCameraLayout& layout : g_pAccountLogin->GetSceneLayouts())
            g_pAccountLogin->QueueCameraMove(layout);
        return;
    }
    LoginCameraLayout glide = g_pAccountLogin->GetLastSceneLayout();
    glide.duration = kReturnGlideSeconds;
    g_pAccountLogin->QueueCameraMove(glide);
}

void CCharacterSelect::EnterWorld(std::int32_t zone)
{
    const bool confirm = g_pGameMain != nullptr && g_pGameMain->GetBootConfig()->enterWorldSupplement != 0;
    if (confirm && !m_enterPrompted) {
        m_enterPrompted = true;
        if (lua_State* lua = GetLuaState()) {
            SetArgument(lua, "arg1", "CONFIRM_ENTER_WORLD");
            SetArgument(lua, "arg2", GameData().GetString("ENTER_WORLD_PROMPT"));
            SendLoginEvent("OPEN_LOGIN_DIALOG");
        }
        return;
    }
    const std::int32_t zones = ParallelZoneCount();
    // A zone the scripts count from 0, or past the last, is held to the zones there are.
    const std::int32_t index = std::clamp(zone - 1, 0, std::max(zones - 1, 0));
    if (g_pAccountLogin != nullptr)
        g_pAccountLogin->SetCurrentParallelZone(index);
    CNetCli_Login::SL_EnterWorld(m_selected, index);
    m_enterPrompted = false;
}

// ---- Lua ---------------------------------------------------------------------------------------------------------

void CCharacterSelect::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    static constexpr luaL_Reg kFunctions[] = {
        {"GetNumCharacters", LuaGetNumCharacters},
        {"GetCharacterInfo", LuaGetCharacterInfo},
        {"GetSelectedItem", LuaGetSelectedItem},
        {"SelectCharacter", LuaSelectCharacter},
        {"DeleteCharacter", LuaDeleteCharacter},
        {"RecoverDeleteCharacter", LuaRecoverDeleteCharacter},
        {"EnterWorld", LuaEnterWorld},
        {"CancelEnterWorld", LuaCancelEnterWorld},
        {"OpenCharacterSelect", LuaOpenCharacterSelect},
        {"CloseCharacterSelect", LuaCloseCharacterSelect},
        {"RotateCharacterSelectModel", LuaRotateCharacterSelectModel},
        {"SetCharacterSelectFacing", LuaSetCharacterSelectFacing},
        {"GetCharacterSelectFacing", LuaGetCharacterSelectFacing},
        {"GetNumParalleZones", LuaGetNumParalleZones},
        {"GetParalleZonesInfo", LuaGetParalleZonesInfo},
    };
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

int CCharacterSelect::LuaGetNumCharacters(lua_State* lua)
{
    lua_pushnumber(lua, GetRoleCount());
    return 1;
}

int CCharacterSelect::LuaGetCharacterInfo(lua_State* lua)
{
    const RoleRecord* role = GetRole(UiLuaIntegerOr(lua, 1, 0));
    if (role == nullptr)
        return 0;
    const std::string name(role->GetName());
    lua_pushstring(lua, name.c_str());
    lua_pushnumber(lua, role->Sex);
    lua_pushnumber(lua, role->Level);
    lua_pushstring(lua, GameData().GetClassName(role->Job));
    lua_pushnumber(lua, role->SecondLevel);
    lua_pushstring(lua, GameData().GetClassName(role->SecondJob));
    // The zone id is held as decimal text; copies of a zone lie 1000 apart and share its map.
    std::int32_t zoneId = 0;
    const std::string_view zoneText = role->GetZone();
    const auto parsed = std::from_chars(zoneText.data(), zoneText.data() + zoneText.size(), zoneId);
    lua_pushstring(lua, parsed.ec == std::errc{} ? Func_GetLocalMapName(zoneId % 1000).c_str() : "");
    if (role->DeleteCountdown > 0)
        lua_pushnumber(lua, role->DeleteCountdown);
    else
        lua_pushnil(lua);
    return 8;
}

int CCharacterSelect::LuaGetSelectedItem(lua_State* lua)
{
    lua_pushnumber(lua, g_pCharacterSelect ? g_pCharacterSelect->GetSelected() : 0);
    return 1;
}

int CCharacterSelect::LuaSelectCharacter(lua_State* lua)
{
    if (g_pCharacterSelect != nullptr)
        g_pCharacterSelect->SetSelected(UiLuaIntegerOr(lua, 1, 0));
    return 0;
}

int CCharacterSelect::LuaDeleteCharacter(lua_State* lua)
{
    CNetCli_Login::SL_DeleteCharacter(UiLuaIntegerOr(lua, 1, 0), luaL_optstring(lua, 2, ""));
    return 0;
}

int CCharacterSelect::LuaRecoverDeleteCharacter(lua_State* lua)
{
    CNetCli_Login::SL_RecoverCharacter(UiLuaIntegerOr(lua, 1, 0));
    return 0;
}

int CCharacterSelect::LuaEnterWorld(lua_State* lua)
{
    if (g_pCharacterSelect != nullptr)
        g_pCharacterSelect->EnterWorld(UiLuaIntegerOr(lua, 1, 0));
    return 0;
}

int CCharacterSelect::LuaCancelEnterWorld(lua_State* /*lua*/)
{
    CNetCli_Login::SetRetrySelect(false);
    return 0;
}

int CCharacterSelect::LuaOpenCharacterSelect(lua_State* /*lua*/)
{
    if (g_pCharacterSelect != nullptr)
        g_pCharacterSelect->OpenModel();
    return 0;
}

int CCharacterSelect::LuaCloseCharacterSelect(lua_State* /*lua*/)
{
    if (g_pCharacterSelect != nullptr) {
        g_pCharacterSelect->ReleaseModel();
        g_pCharacterSelect->m_open = false;
    }
    return 0;
}

int CCharacterSelect::LuaRotateCharacterSelectModel(lua_State* lua)
{
    if (g_pCharacterSelect != nullptr)
        RotateLoginModel(g_pCharacterSelect->GetModel(), luaL_optstring(lua, 1, ""));
    return 0;
}

int CCharacterSelect::LuaSetCharacterSelectFacing(lua_State* lua)
{
    CRoleSprite* model = g_pCharacterSelect ? g_pCharacterSelect->GetModel() : nullptr;
    if (model != nullptr && lua_isnumber(lua, 1))
        model->SetFacing(FacingOf(static_cast<float>(lua_tonumber(lua, 1))), true, true);
    return 0;
}

int CCharacterSelect::LuaGetCharacterSelectFacing(lua_State* lua)
{
    const CRoleSprite* model = g_pCharacterSelect ? g_pCharacterSelect->GetModel() : nullptr;
    lua_pushnumber(lua, model ? FacingAngle(model->GetFacing().x, model->GetFacing().z) : 0.0f);
    return 1;
}

int CCharacterSelect::LuaGetNumParalleZones(lua_State* lua)
{
    lua_pushnumber(lua, ParallelZoneCount());
    return 1;
}

int CCharacterSelect::LuaGetParalleZonesInfo(lua_State* lua)
{
    const std::int32_t index = UiLuaIntegerOr(lua, 1, 0);
    std::vector<float> loads(kMostZoneLoads);
    const std::string realm = g_pAccountLogin != nullptr ? g_pAccountLogin->GetSelectedServerName() : std::string();
    loads.resize(static_cast<std::size_t>(
        CNetCli_Login::GetZoneChannelLoads(realm, loads.data(), static_cast<int>(loads.size()))));
    if (index >= 1 && index <= static_cast<std::int32_t>(loads.size()) && g_pAccountLogin != nullptr) {
        std::string label = FormatText("%s %d", g_pAccountLogin->GetSelectedServerName(), index);
        label.resize(std::min(label.size(), kLabelLimit));
        lua_pushstring(lua, label.c_str());
        lua_pushnumber(lua, LoadLevel(loads[static_cast<std::size_t>(index - 1)]));
    } else {
        lua_pushstring(lua, "");
        lua_pushnumber(lua, 1);
    }
    return 2;
}
