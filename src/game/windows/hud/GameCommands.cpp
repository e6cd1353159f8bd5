// The game commands that the interface scripts call: the player's values, movement, targeting, the camera and a
// few settings. Each reads its arguments from the Lua stack and answers the number of values it pushed.

#include "game/windows/hud/GameControl.h"

#include "engine/core/Numeric.h"
#include "engine/math/Vector3.h"
#include "engine/renderer/Camera.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/character/RoleValue.h"
#include "game/packets/combat/Attack.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/packets/quests/Instance.h"
#include "game/packets/quests/Script.h"
#include "game/packets/world/Other.h"
#include "game/shell/BootConfig.h"
#include "game/shell/GameMain.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/login/AccountLogin.h"
#include "game/windows/quests/TutorialFrame.h"
#include "game/windows/social/PartyFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/window/Keys.h"
#include "ui/lua/Arguments.h"
#include "ui/lua/Objects.h"
#include "ui/web/WebBrowser.h"
#include "ui/widgets/Ui.h"
#include "util/Format.h"
#include "util/TextUtilities.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr std::int32_t kPlayTimeLimit = 18000;
constexpr std::size_t kFocusSlots = 12;
constexpr std::int32_t kZoneChannelStride = 1000;

CGameMain* Game()
{
    return g_pGameMain;
}

InterfaceManager* Manager()
{
    return g_pGameMain ? g_pGameMain->GetInterfaceManager() : nullptr;
}

CUi* WorldUi()
{
    InterfaceManager* manager = Manager();
    return manager ? manager->GetWorldUi() : nullptr;
}

CRoleSprite* Player()
{
    return g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
}

/// The sprite of a unit token in argument `index`, or null.
CRoleSprite* UnitAt(lua_State* lua, int index)
{
    const char* token = lua_tostring(lua, index);
    return token && g_pGameMain ? g_pGameMain->GetUnitSprite(token) : nullptr;
}

int PushBool(lua_State* lua, bool value)
{
    lua_pushboolean(lua, value);
    return 1;
}

int PushNumber(lua_State* lua, lua_Number value)
{
    lua_pushnumber(lua, value);
    return 1;
}

int PushText(lua_State* lua, std::string_view text)
{
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

float OptionalNumber(lua_State* lua, int index)
{
    return static_cast<float>(lua_isnumber(lua, index) ? lua_tonumber(lua, index) : 0.0);
}

CSkVector3 VectorAt(lua_State* lua, int first)
{
    return {OptionalNumber(lua, first), OptionalNumber(lua, first + 1), OptionalNumber(lua, first + 2)};
}

int PushVector(lua_State* lua, const CSkVector3& v)
{
    lua_pushnumber(lua, v.x);
    lua_pushnumber(lua, v.y);
    lua_pushnumber(lua, v.z);
    return 3;
}

// ---- client, login state and screen ----------------------------------------------------------------------------

int GetLanguage(lua_State* lua)
{
    return Game() ? PushText(lua, Game()->GetLanguage()) : 0;
}

int GetLocation(lua_State* lua)
{
    return Game() ? PushText(lua, Game()->GetCountry()) : 0;
}

int GetInstall(lua_State* lua)
{
    return Game() ? PushText(lua, Game()->GetRegion()) : 0;
}

int GetImageLocation(lua_State* lua)
{
    return Game() ? PushText(lua, Game()->GetImageLocation(lua_tostring(lua, 1))) : 0;
}

int IsHideLoginUI(lua_State* lua)
{
    return PushBool(lua, Game() && Game()->GetBootConfig()->hideLoginUi != 0);
}

int Logout(lua_State* /*lua*/)
{
    if (Game())
        Game()->SetLogoutRequested(true);
    return 0;
}

int CancelLogout(lua_State* /*lua*/)
{
    if (Game())
        Game()->SetLogoutRequested(false);
    return 0;
}

int ChangeParallelID(lua_State* lua)
{
    const std::int32_t number = UiLuaCheckInteger(lua, 1);
    CGameMain* game = Game();
    if (!game)
        return 0;
    if (number == CurrentParallelZone() + 1) {
        const char* text = GameData().GetString("SYS_PARALLEL_ALREADY_ID");
        game->SendWarningMessageF(text ? text : "", number);
        return 0;
    }
    game->ChangeParallelID(number - 1);
    return 0;
}

int CancelChangeParallelID(lua_State* /*lua*/)
{
    if (Game())
        Game()->ChangeParallelID(-1);
    return 0;
}

int GetUIScale(lua_State* lua)
{
    const InterfaceManager* manager = Manager();
    return PushNumber(lua, manager ? manager->GetUiScale() : 1.0f);
}

int GetFramerate(lua_State* lua)
{
    return PushNumber(lua, Game() ? Game()->GetFramesPerSecond() : 0.0f);
}

int GetTime(lua_State* lua)
{
    return PushNumber(lua, Game() ? Game()->GetClock() : 0.0);
}

int GetPing(lua_State* lua)
{
    return PushNumber(lua, Game() ? Game()->GetPing() : 0);
}

int GetCursorPos(lua_State* lua)
{
    const CUi* ui = WorldUi();
    if (!ui)
        return 0;
    const platform::Point& position = ui->GetInputState().position;
    float x = static_cast<float>(position.x);
    float y = static_cast<float>(position.y);
    if (lua_isboolean(lua, 1)) {
        const float scale = Manager()->GetUiScale();
        if (scale != 0.0f) {
            x /= scale;
            y /= scale;
        }
    }
    lua_pushnumber(lua, x);
    lua_pushnumber(lua, y);
    return 2;
}

int GetScreenWidth(lua_State* lua)
{
    return PushNumber(lua, Game() ? Game()->GetClientWidth() : 0);
}

int GetScreenHeight(lua_State* lua)
{
    return PushNumber(lua, Game() ? Game()->GetClientHeight() : 0);
}

int IsShiftKeyDown(lua_State* lua)
{
    return PushBool(lua, platform::IsKeyDown(platform::VirtualKey::Shift));
}

int IsAltKeyDown(lua_State* lua)
{
    return PushBool(lua, platform::IsKeyDown(platform::VirtualKey::Alt));
}

int IsCtrlKeyDown(lua_State* lua)
{
    return PushBool(lua, platform::IsKeyDown(platform::VirtualKey::Control));
}

int GetMouseMoveOffset(lua_State* lua)
{
    const CUi* ui = WorldUi();
    if (!ui)
        return 0;
    lua_pushnumber(lua, ui->GetInputState().movement.x);
    lua_pushnumber(lua, ui->GetInputState().movement.y);
    return 2;
}

int IsMouseEnter(lua_State* lua)
{
    const CGameControl* control = CGameControl::GetInstance();
    return PushBool(lua, control && control->IsMouseInside());
}

int GetKeyboardFocus(lua_State* lua)
{
    const CUi* ui = WorldUi();
    CUiFrame* focus = ui ? ui->GetKeyboardFocus() : nullptr;
    if (!focus || focus->GetKind() != UiKind::EditBox)
        return 0;
    UiLuaPushObject(lua, focus);
    return 1;
}

int TakeScreenshot(lua_State* /*lua*/)
{
    if (Game())
        Game()->TakeScreenshot();
    return 0;
}

int ReloadUI(lua_State* /*lua*/)
{
    if (InterfaceManager* manager = Manager())
        manager->ReloadUi();
    return 0;
}

int ResetUI(lua_State* /*lua*/)
{
    if (InterfaceManager* manager = Manager())
        manager->UpdateChatFrames();
    return 0;
}

int IsEnterWorld(lua_State* lua)
{
    return PushBool(lua, Game() && Game()->IsInWorld());
}

int GetTipText(lua_State* lua)
{
    const int number = UiLuaCheckInteger(lua, 1);
    const char* tip = GameData().GetRandomTip(number);
    if (!tip) {
        lua_pushnil(lua);
        return 1;
    }
    return PushText(lua, tip);
}

int GetReplaceSystemKeyword(lua_State* lua)
{
    const char* text = luaL_checkstring(lua, 1);
    return PushText(lua, CNetCli_Script_Child::ReplaceSystemKeyword(text).c_str());
}

int SetHyperlinkCursor(lua_State* lua)
{
    if (Game())
        Game()->SetHyperlinkCursor(lua_toboolean(lua, 1) != 0);
    return 0;
}

int PlaySoundByPath(lua_State* lua)
{
    if (lua_type(lua, 1) != LUA_TSTRING)
        return 0;
    if (CSkGlobalEventManager* events = CSkGlobalEventManager::GetInstance())
        events->PlaySound(lua_tostring(lua, 1), false, 0.0f, kChannel_Interface, 0);
    return 0;
}

void ReplaceAll(std::string& text, std::string_view token, std::string_view value)
{
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

int OpenGMNotification(lua_State* lua)
{
    CGameMain* game = Game();
    if (!game || game->GetBootConfig()->gmNotificationUrl.empty())
        return 0;
    std::string address = game->GetBootConfig()->gmNotificationUrl;
    // A name is one part of the address, whatever characters it has.
    ReplaceAll(address, "[$ACOUNT]", EscapeForAddress(game->GetAccountName()));
    ReplaceAll(address, "[$NAME]", EscapeForAddress(game->GetPlayerName()));
    // Only a web address is handed to the desktop; anything else in the template is refused there.
    OpenUrlOutside(address);
    return PushBool(lua, true);
}

/// A player's report to the game masters: what it is about, what happened, and the place named, to which the report
/// adds where the player stands. A report without a word of what happened is not sent. Whether it went.
int SendGMReport(lua_State* lua)
{
    const auto text = [lua](int index) {
        return std::string(lua_isstring(lua, index) ? lua_tostring(lua, index) : "");
    };
    const std::string what = text(2);
    if (what.empty())
        return PushBool(lua, false);
    std::string place = text(3);
    if (const CRoleSprite* player = Player()) {
        const CSkVector3& at = player->GetPosition();
        place += (place.empty() ? "" : " ") + std::to_string(FloatToInt(at.x)) + ", " +
                 std::to_string(FloatToInt(at.y)) + ", " + std::to_string(FloatToInt(at.z));
    }
    return PushBool(lua, NetCli_Other::SL_GmReport(text(1).c_str(), what.c_str(), place.c_str()));
}

int DisableBugReport(lua_State* lua)
{
    return PushBool(lua, Game() && Game()->GetBootConfig()->disableBugReport != 0);
}

int PasswordConfirm(lua_State* lua)
{
    const char* text = luaL_checkstring(lua, 1);
    if (Game())
        Game()->PasswordConfirm(text);
    return 0;
}

int CheckPasswordState(lua_State* lua)
{
    if (lua_isfunction(lua, 1)) {
        lua_pushvalue(lua, 1);
        lua_setglobal(lua, "__uiLuaPassword_Callback__");
    }
    return PushBool(lua, Game() && Game()->CheckPasswordState());
}

int GetSelectedRealmState(lua_State* lua)
{
    return PushBool(lua, Game() && Game()->GetSelectedRealmState());
}

int SetSelectedRealmState(lua_State* lua)
{
    if (Game())
        Game()->SetSelectedRealmState(lua_toboolean(lua, 1) != 0);
    return 0;
}

int GetLastAccountState(lua_State* lua)
{
    return PushBool(lua, Game() && Game()->GetLastAccountState());
}

int SetLastAccountState(lua_State* lua)
{
    if (Game())
        Game()->SetLastAccountState(lua_toboolean(lua, 1) != 0);
    return 0;
}

// ---- player values ---------------------------------------------------------------------------------------------

/// Positions are for game masters only.
bool MayReadPosition()
{
    // The role data holds no game-master level, so no player is one.
    return false;
}

int GetPlayerPosition(lua_State* lua)
{
    const CRoleSprite* player = Player();
    if (!player || !MayReadPosition())
        return 0;
    return PushVector(lua, player->GetPosition());
}

int GetPlayerDirection(lua_State* lua)
{
    const CRoleSprite* player = Player();
    if (!player || !MayReadPosition())
        return 0;
    CSkVector3 facing = player->GetFacing();
    facing.y = 0.0f;
    facing = facing.NormalizedOr(CSkVector3::UnitX());
    float angle = std::acos(std::clamp(facing.x, -1.0f, 1.0f));
    if (facing.z > 0.0f)
        angle = 2.0f * std::numbers::pi_v<float> - angle;
    lua_pushnumber(lua, angle * 180.0f / std::numbers::pi_v<float>);
    lua_pushnumber(lua, 0);
    lua_pushnumber(lua, 0);
    return 3;
}

int GetPlayerMaxExp(lua_State* lua)
{
    return PushNumber(lua, CNetGlobal::GetPlayerRole().GetLevelRow().BaseExp);
}

int GetPlayerExp(lua_State* lua)
{
    return PushNumber(lua, CNetGlobal::GetPlayerRole().ActiveClass().Exp);
}

int GetPlayerExtraPoint(lua_State* lua)
{
    const ClassHeader& active = CNetGlobal::GetPlayerRole().ActiveClass();
    lua_pushnumber(lua, active.Value4);
    lua_pushnumber(lua, active.Value8);
    return 2;
}

int GetPlayerExpDebt(lua_State* lua)
{
    const RoleDataEx& role = CNetGlobal::GetPlayerRole();
    if (role.Attr().Values.Job > 0) {
        const ClassHeader& active = role.ActiveClass();
        lua_pushnumber(lua, active.ExpDebt);
        lua_pushnumber(lua, active.TpDebt);
    } else {
        lua_pushnumber(lua, 0);
        lua_pushnumber(lua, 0);
    }
    const std::int32_t secondary = role.Base().SubJob;
    if (secondary > 0 && secondary < static_cast<std::int32_t>(PlayerStore::kClassCount)) {
        const ClassHeader& header = role.Store().Classes[secondary].Header;
        lua_pushnumber(lua, header.ExpDebt);
        lua_pushnumber(lua, header.TpDebt);
    } else {
        lua_pushnil(lua);
        lua_pushnil(lua);
    }
    return 4;
}

int GetPlayerMoney(lua_State* lua)
{
    if (lua_type(lua, 1) != LUA_TSTRING)
        return 0;
    const std::string_view kind = lua_tostring(lua, 1);
    const RoleDataEx& role = CNetGlobal::GetPlayerRole();
    if (kind == "copper")
        return PushNumber(lua, role.GetMoney());
    if (kind == "account")
        return PushNumber(lua, role.GetAccountMoney());
    if (kind == "bonus")
        return PushNumber(lua, role.GetBonusMoney());
    // The bag window counts the pieces of the currency item.
    if (kind == "billdin")
        return PushNumber(lua, CBagFrame::GetInstance() ? CBagFrame::GetInstance()->GetCurrencyCount() : 0);
    return PushNumber(lua, 0);
}

int GetZoneID(lua_State* lua)
{
    return PushNumber(lua, Game() ? Game()->GetZoneID() : 0);
}

int GetPlayerCombatState(lua_State* lua)
{
    return PushBool(lua, Game() && Game()->IsInCombat());
}

int GetPlayTimeQuota(lua_State* lua)
{
    const std::int32_t used = CNetGlobal::GetPlayerRole().Store().PlayTimeQuota;
    if (used >= kPlayTimeLimit)
        return 0;
    lua_pushnumber(lua, used);
    lua_pushnumber(lua, kPlayTimeLimit);
    return 2;
}

int IsInImplement(lua_State* lua)
{
    const CRoleSprite* player = Player();
    return PushBool(lua, player && player->GetVehicle());
}

int GetAccountBookEnterMoney(lua_State* lua)
{
    const std::int32_t index = UiLuaCheckInteger(lua, 1);
    if (index < 1 || index > static_cast<std::int32_t>(PlayerStore::kLedgerDays))
        return 0;
    lua_pushnumber(lua, CNetGlobal::GetPlayerRole().Store().Ledger[index - 1]);
    return 1;
}

/// The book's own amount beside its daily entries.
int GetAccountBookLockMoney(lua_State* lua)
{
    lua_pushnumber(lua, CNetGlobal::GetPlayerRole().Store().LedgerCurrent);
    return 1;
}

int GetAccountBookTotalMoney(lua_State* lua)
{
    lua_pushnumber(lua, CNetGlobal::GetPlayerRole().Scratch().AccountMoneyFigure);
    return 1;
}

int GetAccountBookItems(lua_State* lua)
{
    lua_pushnumber(lua, static_cast<lua_Number>(PlayerStore::kLedgerDays));
    return 1;
}

int IsBattleGroundZone(lua_State* lua)
{
    return PushBool(lua, Net_GSrvConnect::GetZoneSwitches().battleGroundZone);
}

int IsPartyEnable(lua_State* lua)
{
    return PushBool(lua, !Net_GSrvConnect::GetZoneSwitches().noParty);
}

int GetNumZoneChannels(lua_State* lua)
{
    if (!Game() || Game()->GetOnlineZoneChannels().empty())
        return PushNumber(lua, 0);
    return PushNumber(lua, *Game()->GetOnlineZoneChannels().rbegin() / kZoneChannelStride + 1);
}

int IsZoneChannelOnLine(lua_State* lua)
{
    const std::int32_t number = UiLuaCheckInteger(lua, 1);
    if (!Game())
        return 0;
    const std::int32_t zone = Game()->GetZoneID() % kZoneChannelStride;
    for (const std::int32_t key : Game()->GetOnlineZoneChannels())
        if (key % kZoneChannelStride == zone && key / kZoneChannelStride + 1 == number)
            return PushNumber(lua, 1);
    return 0;
}

// ---- targeting, spells and revival ---------------------------------------------------------------------------

int SpellIsTargeting(lua_State* lua)
{
    const std::int32_t mode = Game() ? Game()->GetPendingActionKind() : 0;
    return PushBool(lua, mode == 2 || mode == 5);
}

int SpellTargetUnit(lua_State* lua)
{
    if (Game())
        Game()->CastSpellAt(UnitAt(lua, 1));
    return 0;
}

int SpellStopCasting(lua_State* lua)
{
    return PushBool(lua, Game() && Game()->CancelCursorAction());
}

int DoNothing(lua_State* /*lua*/)
{
    return 0;
}

int TargetUnit(lua_State* lua)
{
    if (Game())
        Game()->SetPlayerTarget(UnitAt(lua, 1));
    return 0;
}

int FocusUnit(lua_State* lua)
{
    CGameMain* game = Game();
    if (!game)
        return 0;
    if (lua_isnumber(lua, 1)) {
        const std::int32_t index = UiLuaIntegerOr(lua, 1, 0);
        if (index >= 1 && index <= static_cast<std::int32_t>(kFocusSlots))
            game->SetFocus(static_cast<std::uint32_t>(index - 1), UnitAt(lua, 2));
        return 0;
    }
    CRoleSprite* sprite = UnitAt(lua, 1);
    for (std::uint32_t slot = 0; slot < kFocusSlots; ++slot) {
        if (!game->GetFocus(slot)) {
            game->SetFocus(slot, sprite);
            break;
        }
    }
    return 0;
}

int AssistUnit(lua_State* lua)
{
    luaL_checkstring(lua, 1);
    const CRoleSprite* sprite = UnitAt(lua, 1);
    if (Game() && sprite && sprite->GetTarget())
        Game()->SetPlayerTarget(sprite->GetTarget());
    return 0;
}

int FollowUnit(lua_State* lua)
{
    luaL_checkstring(lua, 1);
    CRoleSprite* sprite = UnitAt(lua, 1);
    if (Game() && sprite && sprite->GetEntity())
        Game()->FollowUnit(sprite);
    return 0;
}

int TargetNearest(lua_State* lua, bool enemies)
{
    if (CGameMain* game = Game())
        if (CRoleSprite* found = game->GetNextTarget(enemies, lua_toboolean(lua, 1) != 0))
            game->SetPlayerTarget(found);
    return 0;
}

int TargetNearestEnemy(lua_State* lua)
{
    return TargetNearest(lua, true);
}

int TargetNearestFriend(lua_State* lua)
{
    return TargetNearest(lua, false);
}

// The game main object keeps, from the player's death, whether a revival in place is allowed and the seconds left
// before the forced revival.
int HasSelfRevive(lua_State* lua)
{
    return PushBool(lua, Game() && Game()->IsPlayerDead());
}

int UseSelfRevive(lua_State* /*lua*/)
{
    if (Game() && Game()->IsPlayerDead())
        NetCli_Attack::SL_Resurrect(static_cast<std::int32_t>(ResurrectKind::InPlace));
    return 0;
}

int GetResurrectTimeRemaining(lua_State* lua)
{
    return PushNumber(lua, Game() ? FloatToInt(Game()->GetDeathTimer()) : 0);
}

int BrithRevive(lua_State* /*lua*/)
{
    NetCli_Attack::SL_Resurrect(static_cast<std::int32_t>(ResurrectKind::AtRespawnPoint));
    return 0;
}

int AcceptResurrect(lua_State* /*lua*/)
{
    CGameMain* game = g_pGameMain;
    if (game != nullptr && game->IsResurrectRequested())
        NetCli_Attack::SL_Resurrect(static_cast<std::int32_t>(ResurrectKind::InPlace));
    return 0;
}

// ---- movement --------------------------------------------------------------------------------------------------

void MarkControl(std::int32_t control)
{
    if (CTutorialFrame* tutorial = CTutorialFrame::GetInstance())
        tutorial->SetControlUsed(control);
}

/// Starting a movement marks its control as used for the novice guide.
template <void (CGameMain::*Set)(bool), bool On, std::int32_t Control = -1>
int Move(lua_State* /*lua*/)
{
    if (CGameMain* game = Game())
        (game->*Set)(On);
    if (On)
        MarkControl(Control);
    return 0;
}

int Jump(lua_State* /*lua*/)
{
    if (Game())
        Game()->Jump();
    MarkControl(CTutorialFrame::kJump);
    return 0;
}

int ToggleAutoRun(lua_State* /*lua*/)
{
    if (Game())
        Game()->SetAutoRun(0);
    return 0;
}

int ToggleRun(lua_State* /*lua*/)
{
    if (Game())
        Game()->ToggleRun();
    return 0;
}

int ToggleSheath(lua_State* /*lua*/)
{
    if (Game())
        Game()->ToggleSheath();
    return 0;
}

int SitOrStand(lua_State* /*lua*/)
{
    if (Game())
        Game()->SitOrStand();
    return 0;
}

int ResetTutorialTrigger(lua_State* /*lua*/)
{
    if (Game())
        Game()->ResetTutorialTrigger();
    return 0;
}

// ---- camera ----------------------------------------------------------------------------------------------------

/// The getters work on the login scene only.
const CSkCamera* SceneCamera()
{
    return Game() && !Game()->IsInWorld() ? Game()->GetCamera() : nullptr;
}

int SetCameraMoveTo(lua_State* lua)
{
    if (Game())
        Game()->MoveCameraTo(VectorAt(lua, 1), OptionalNumber(lua, 4));
    return 0;
}

int SetCameraPosition(lua_State* lua)
{
    if (Game())
        Game()->SetCameraPosition(VectorAt(lua, 1));
    return 0;
}

int SetTargetCamera(lua_State* lua)
{
    if (Game())
        Game()->SetCameraTarget(VectorAt(lua, 1));
    return 0;
}

int SetCameraUpVector(lua_State* lua)
{
    if (Game())
        Game()->SetCameraUpVector(VectorAt(lua, 1));
    return 0;
}

int GetCameraMoveTime(lua_State* lua)
{
    return PushNumber(lua, Game() ? Game()->GetCameraMoveTime() : 0.0f);
}

int GetCameraPosition(lua_State* lua)
{
    const CSkCamera* camera = SceneCamera();
    return camera ? PushVector(lua, camera->GetPosition()) : 0;
}

int GetTargetCamera(lua_State* lua)
{
    const CSkCamera* camera = SceneCamera();
    return camera ? PushVector(lua, camera->GetTarget()) : 0;
}

int GetCameraUpVector(lua_State* lua)
{
    const CSkCamera* camera = SceneCamera();
    return camera ? PushVector(lua, camera->GetUp()) : 0;
}

// ---- duel, ride, party and instance ----------------------------------------------------------------------------

int StartDuelUnit(lua_State* lua)
{
    luaL_checkstring(lua, 1);
    CGameControl* control = CGameControl::GetInstance();
    CRoleSprite* sprite = UnitAt(lua, 1);
    if (control)
        control->HandleDuel(CGameControl::kDuelInvite, sprite ? sprite->GetId() : 0);
    return 0;
}

int AcceptDuel(lua_State* /*lua*/)
{
    if (CGameControl* control = CGameControl::GetInstance())
        control->HandleDuel(CGameControl::kDuelAccept, 0);
    return 0;
}

int CancelDuel(lua_State* /*lua*/)
{
    CGameControl* control = CGameControl::GetInstance();
    if (!control)
        return 0;
    switch (control->GetDuelInfo().state) {
    case CGameControl::kDuelAccept:
    case CGameControl::kDuelCancel:
    case CGameControl::kDuelReady: return 0; // between the acceptance and the start, and once given up
    default: control->HandleDuel(CGameControl::kDuelCancel, 0); return 0;
    }
}

int PlayerDuelState(lua_State* lua)
{
    const CGameControl* control = CGameControl::GetInstance();
    switch (control ? control->GetDuelInfo().state : CGameControl::kDuelNone) {
    case CGameControl::kDuelAccept:
    case CGameControl::kDuelReady:
    case CGameControl::kDuelFighting:
    case CGameControl::kDuelEnded: lua_pushstring(lua, "fighting"); break;
    default: lua_pushnil(lua); break;
    }
    return 1;
}

int InviteRideMount(lua_State* lua)
{
    const char* token = luaL_checkstring(lua, 1);
    if (CGameControl* control = CGameControl::GetInstance(); control && g_pGameMain)
        control->InviteRideMount(g_pGameMain->GetUnitSprite(token));
    return 0;
}

int AcceptRideMount(lua_State* /*lua*/)
{
    if (CGameControl* control = CGameControl::GetInstance())
        control->AnswerRideInvite(true);
    return 0;
}

int DeclineRideMount(lua_State* /*lua*/)
{
    if (CGameControl* control = CGameControl::GetInstance())
        control->AnswerRideInvite(false);
    return 0;
}

int LeaveRideMount(lua_State* /*lua*/)
{
    if (CGameControl* control = CGameControl::GetInstance())
        control->LeaveRideMount();
    return 0;
}

int SendWedgePointReport(lua_State* /*lua*/)
{
    if (CGameControl* control = CGameControl::GetInstance())
        control->SendWedgePointReport();
    return 0;
}

int CancelWedgePointReport(lua_State* /*lua*/)
{
    if (CGameControl* control = CGameControl::GetInstance())
        control->CancelWedgePointReport();
    return 0;
}

int CheckMultiMount(lua_State* lua)
{
    lua_pushboolean(lua, false);
    lua_pushboolean(lua, false);
    return 2;
}

int SetFindPartyState(lua_State* lua)
{
    CRoleSprite* player = Player();
    const bool on = lua_toboolean(lua, 1) != 0;
    if (player == nullptr || player->GetFindPartyState() == on)
        return 0;
    player->SetFindPartyState(on);
    // The world's windows show the state too: the event goes to the world interface as well as to the login one.
    if (InterfaceManager* manager = Manager())
        for (CUi* ui : {manager->GetLoginUi(), manager->GetWorldUi()})
            if (ui)
                ui->SendEvent("PLAYER_FINDPARTY_UPDATE");
    NetCli_RoleValue::SL_FindPartyRequest(player->GetFindPartyWord());
    return 0;
}

int GetFindPartyState(lua_State* lua)
{
    const CRoleSprite* player = Player();
    return player != nullptr ? PushBool(lua, player->GetFindPartyState()) : 0;
}

int Roll(lua_State* /*lua*/)
{
    NetCli_Other::SL_Roll(0);
    return 0;
}

/// RunGlobalePlot(number): the server's global script of that number.
int RunGlobalePlot(lua_State* lua)
{
    NetCli_Other::SL_ClientActionRequest(UiLuaCheckInteger(lua, 1), 0);
    return 0;
}

/// GetInstanceRecordInfo(index 1..100): the instance's map name, its id and the seconds left of its save.
int GetInstanceRecordInfo(lua_State* lua)
{
    const std::int32_t index = UiLuaCheckInteger(lua, 1);
    if (index < 1 || index > static_cast<std::int32_t>(PlayerStore::kInstanceCount)) {
        lua_pushstring(lua, "");
        lua_pushnumber(lua, -1);
        lua_pushnumber(lua, 0);
        lua_pushnumber(lua, 0);
        return 4;
    }
    const auto slot = static_cast<std::size_t>(index - 1);
    const PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
    const std::int32_t value = store.InstanceSaveValue[slot];
    const std::int64_t now = Game() ? Game()->GetServerTime() : 0;
    const auto left =
        static_cast<double>(std::max<std::int64_t>(0, std::int64_t{store.InstanceSaveExpiry[slot]} - now));
    const std::string name = Net_Instance::GetInstanceName(index - 1);
    lua_pushlstring(lua, name.data(), name.size());
    lua_pushnumber(lua, value < 1 ? -1.0 : static_cast<double>(std::int64_t{value} + 10000));
    // The role data keeps one end per instance save, and it answers for both times.
    lua_pushnumber(lua, left);
    lua_pushnumber(lua, left);
    return 4;
}

int AcceptInstanceRecord(lua_State* /*lua*/)
{
    if (Game())
        Game()->AcceptInstanceRecord();
    return 0;
}

int DeclineInstanceRecord(lua_State* /*lua*/)
{
    if (Game())
        Game()->DeclineInstanceRecord();
    return 0;
}

/// SwitchExtendInstanceRecord(index 1..100): the party window's extend switch of that instance record.
int SwitchExtendInstanceRecord(lua_State* lua)
{
    const std::int32_t index = UiLuaCheckInteger(lua, 1);
    if (CPartyFrame* party = CPartyFrame::GetInstance();
        party != nullptr && index >= 1 && index <= CPartyFrame::kInstanceKeyCount)
        party->SwitchInstanceExtend(index - 1);
    return 0;
}

/// QuitInstance(): asks the server to let the player out of the instance, only where the zone is one.
int QuitInstance(lua_State* /*lua*/)
{
    constexpr std::int32_t kZoneRecordBase = 750000;
    constexpr std::int32_t kQuitInstanceAction = 12;
    if (!Game())
        return 0;
    const GameObjDbStructEx* zone = GameData().GetObj(kZoneRecordBase + Game()->GetZoneID() % 1000);
    if (IsZone(zone) && zone->Zone.MirrorInstanceType > 0)
        NetCli_Other::SL_ClientActionRequest(kQuitInstanceAction, 0);
    return 0;
}

// ---- settings --------------------------------------------------------------------------------------------------

int ResetControlArgument(lua_State* /*lua*/)
{
    if (Game())
        Game()->ResetGameSettings();
    return 0;
}

template <void (CGameMain::*Set)(bool)>
int SetSetting(lua_State* lua)
{
    if (CGameMain* game = Game())
        (game->*Set)(lua_toboolean(lua, 1) != 0);
    return 0;
}

template <bool (CGameMain::*Get)() const>
int GetSetting(lua_State* lua)
{
    return PushBool(lua, Game() && (Game()->*Get)());
}

int SetHideOtherPlayerEffect(lua_State* lua)
{
    const bool on = lua_toboolean(lua, 1) != 0;
    if (Game())
        Game()->SetHideOtherPlayerEffect(on);
    return PushBool(lua, on);
}

struct Command {
    const char* name;
    lua_CFunction function;
};

// clang-format off
constexpr Command kCommands[] = {
    {"GetLanguage", GetLanguage}, {"GetLocation", GetLocation}, {"GetInstall", GetInstall},
    {"GetImageLocation", GetImageLocation}, {"IsHideLoginUI", IsHideLoginUI}, {"Logout", Logout},
    {"CancelLogout", CancelLogout}, {"ChangeParallelID", ChangeParallelID},
    {"CancelChangeParallelID", CancelChangeParallelID}, {"GetUIScale", GetUIScale}, {"GetFramerate", GetFramerate},
    {"GetTime", GetTime}, {"GetPing", GetPing}, {"GetCursorPos", GetCursorPos}, {"GetScreenWidth", GetScreenWidth},
    {"GetScreenHeight", GetScreenHeight}, {"IsShiftKeyDown", IsShiftKeyDown}, {"IsAltKeyDown", IsAltKeyDown},
    {"IsCtrlKeyDown", IsCtrlKeyDown}, {"GetMouseMoveOffset", GetMouseMoveOffset}, {"IsMouseEnter", IsMouseEnter},
    {"GetKeyboardFocus", GetKeyboardFocus}, {"TakeScreenshot", TakeScreenshot}, {"ReloadUI", ReloadUI},
    {"ResetUI", ResetUI}, {"IsEnterWorld", IsEnterWorld}, {"GetTipText", GetTipText},
    {"GetReplaceSystemKeyword", GetReplaceSystemKeyword}, {"SetHyperlinkCursor", SetHyperlinkCursor},
    {"PlaySoundByPath", PlaySoundByPath}, {"OpenGMNotification", OpenGMNotification},
    {"SendGMReport", SendGMReport},
    {"DisableBugReport", DisableBugReport}, {"PasswordConfirm", PasswordConfirm},
    {"CheckPasswordState", CheckPasswordState}, {"GetSelectedRealmState", GetSelectedRealmState},
    {"SetSelectedRealmState", SetSelectedRealmState}, {"GetLastAccountState", GetLastAccountState},
    {"SetLastAccountState", SetLastAccountState},

    {"GetPlayerPosition", GetPlayerPosition}, {"GetPlayerDirection", GetPlayerDirection},
    {"GetPlayerMaxExp", GetPlayerMaxExp}, {"GetPlayerExp", GetPlayerExp},
    {"GetPlayerExtraPoint", GetPlayerExtraPoint}, {"GetPlayerExpDebt", GetPlayerExpDebt},
    {"GetPlayerMoney", GetPlayerMoney}, {"GetZoneID", GetZoneID}, {"GetPlayerCombatState", GetPlayerCombatState},
    {"GetPlayTimeQuota", GetPlayTimeQuota}, {"IsInImplement", IsInImplement},
    {"GetAccountBookEnterMoney", GetAccountBookEnterMoney}, {"GetAccountBookLockMoney", GetAccountBookLockMoney},
    {"GetAccountBookTotalMoney", GetAccountBookTotalMoney}, {"GetAccountBookItems", GetAccountBookItems},
    {"IsBattleGroundZone", IsBattleGroundZone}, {"IsPartyEnable", IsPartyEnable},
    {"GetNumZoneChannels", GetNumZoneChannels}, {"IsZoneChannelOnLine", IsZoneChannelOnLine},

    {"SpellIsTargeting", SpellIsTargeting}, {"SpellTargetUnit", SpellTargetUnit},
    {"SpellStopCasting", SpellStopCasting}, {"DropItemOnUnit", DoNothing}, {"UninviteRideMount", DoNothing},
    {"TargetUnit", TargetUnit}, {"FocusUnit", FocusUnit}, {"AssistUnit", AssistUnit}, {"FollowUnit", FollowUnit},
    {"TargetNearestEnemy", TargetNearestEnemy}, {"TargetNearestFriend", TargetNearestFriend},
    {"HasSelfRevive", HasSelfRevive}, {"UseSelfRevive", UseSelfRevive},
    {"GetResurrectTimeRemaining", GetResurrectTimeRemaining}, {"BrithRevive", BrithRevive}, {"AcceptResurrect", AcceptResurrect},

    {"MoveForwardStart", Move<&CGameMain::SetMoveForward, true, CTutorialFrame::kMoveForward>},
    {"MoveForwardStop", Move<&CGameMain::SetMoveForward, false>},
    {"MoveBackwardStart", Move<&CGameMain::SetMoveBackward, true, CTutorialFrame::kMoveBackward>},
    {"MoveBackwardStop", Move<&CGameMain::SetMoveBackward, false>},
    {"TurnRightStart", Move<&CGameMain::SetTurnRight, true, CTutorialFrame::kTurnRight>},
    {"TurnRightStop", Move<&CGameMain::SetTurnRight, false>},
    {"TurnLeftStart", Move<&CGameMain::SetTurnLeft, true, CTutorialFrame::kTurnLeft>},
    {"TurnLeftStop", Move<&CGameMain::SetTurnLeft, false>},
    {"StrafeRightStart", Move<&CGameMain::SetStrafeRight, true, CTutorialFrame::kStrafeRight>},
    {"StrafeRightStop", Move<&CGameMain::SetStrafeRight, false>},
    {"StrafeLeftStart", Move<&CGameMain::SetStrafeLeft, true, CTutorialFrame::kStrafeLeft>},
    {"StrafeLeftStop", Move<&CGameMain::SetStrafeLeft, false>},
    {"Jump", Jump}, {"ToggleAutoRun", ToggleAutoRun}, {"ToggleRun", ToggleRun}, {"ToggleSheath", ToggleSheath},
    {"SitOrStand", SitOrStand}, {"ResetTutorialTrigger", ResetTutorialTrigger},

    {"SetCameraMoveTo", SetCameraMoveTo}, {"SetCameraPosition", SetCameraPosition},
    {"SetTargetCamera", SetTargetCamera}, {"SetCameraUpVector", SetCameraUpVector},
    {"GetCameraMoveTime", GetCameraMoveTime}, {"GetCameraPosition", GetCameraPosition}, {"GetTargetCamera", GetTargetCamera},
    {"GetCameraUpVector", GetCameraUpVector},

    {"StartDuelUnit", StartDuelUnit}, {"AcceptDuel", AcceptDuel}, {"CancelDuel", CancelDuel},
    {"PlayerDuelState", PlayerDuelState}, {"InviteRideMount", InviteRideMount},
    {"AcceptRideMount", AcceptRideMount}, {"DeclineRideMount", DeclineRideMount},
    {"LeaveRideMount", LeaveRideMount}, {"CheckMultiMount", CheckMultiMount},
    {"SendWedgePointReport", SendWedgePointReport}, {"CancelWedgePointReport", CancelWedgePointReport},
    {"SetFindPartyState", SetFindPartyState}, {"GetFindPartyState", GetFindPartyState}, {"Roll", Roll},
    {"RunGlobalePlot", RunGlobalePlot}, {"GetInstanceRecordInfo", GetInstanceRecordInfo},
    {"AcceptInstanceRecord", AcceptInstanceRecord}, {"DeclineInstanceRecord", DeclineInstanceRecord},
    {"SwitchExtendInstanceRecord", SwitchExtendInstanceRecord}, {"QuitInstance", QuitInstance},

    {"ResetControlArgument", ResetControlArgument},
    {"SetAggroPrompt", SetSetting<&CGameMain::SetAggroPrompt>}, {"IsAggroPrompt", GetSetting<&CGameMain::IsAggroPrompt>},
    {"SetAutoOpenGoodsPack", SetSetting<&CGameMain::SetAutoOpenGoodsPack>},
    {"IsAutoOpenGoodsPack", GetSetting<&CGameMain::IsAutoOpenGoodsPack>},
    {"SetChatDisplayClassColor", SetSetting<&CGameMain::SetChatDisplayClassColor>},
    {"IsChatDisplayClassColor", GetSetting<&CGameMain::IsChatDisplayClassColor>},
    {"SetHideOtherPlayerEffect", SetHideOtherPlayerEffect},
    {"IsHideOtherPlayerEffect", GetSetting<&CGameMain::IsHideOtherPlayerEffect>},
};
// clang-format on

} // namespace

void RegisterGameCommands(lua_State* lua)
{
    for (const Command& command : kCommands)
        lua_register(lua, command.name, command.function);
}
