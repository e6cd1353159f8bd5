// The game control's ride invitations, stuck report and the two small prompts of the server.

#include "engine/math/Vector3.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/packets/social/Channel.h"
#include "game/packets/social/Party.h"
#include "game/packets/world/Move.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/hud/GameControl.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::int32_t kStuckAction = 6;

template <class... Values>
void SystemLine(const char* channel, const char* key, const Values&... values)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatFormat(channel, "", GameData().GetString(key), values...);
}

void Warning(const char* key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString(key));
}

CRoleSprite* Player()
{
    return g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
}

/// The riders of the sprite's outermost carrier, less the driver.
std::int32_t OtherRiders(CRoleSprite& sprite)
{
    CRoleSprite* carrier = sprite.GetRootMount();
    return carrier ? carrier->GetChildCount() - 1 : 0;
}

} // namespace

void CGameControl::InviteRideMount(CRoleSprite* target)
{
    CRoleSprite* player = Player();
    if (target == nullptr || player == nullptr)
        return;
    if (!player->IsMounted())
        return Warning("SYS_MOUNT_ERROR_NONE");
    if (player->GetMountId() != 0)
        return Warning("SYS_MOUNT_NOT_ACTIVE");
    const std::int32_t seats = player->GetMountSeatCount();
    if (seats <= 0)
        return Warning("SYS_MOUNT_CANT_CARRY");
    if (OtherRiders(*player) >= seats)
        return Warning("SYS_MOUNT_ERROR_2");
    if (target->GetMountId() != 0 || target->IsMounted())
        return Warning("SYS_MOUNT_ALREADY");
    if (target->CanAttack())
        return SystemLine("CHAT_MSG_SYSTEM", "SYS_MOUNT_TARGET_STATE_ERROR");
    if (g_pGameMain->GetDistanceToPlayer(target) >= kRideReach)
        return SystemLine("CHAT_MSG_SYSTEM", "SYS_MOUNT_DISTANCE_ERROR");
    SystemLine("CHAT_MSG_SYSTEM", "SYS_MOUNT_INVITE_TO", target->GetName());
    NetCli_Channel::SL_RideInvite(std::string(target->GetName()).c_str(), g_pGameMain->GetPlayerName().c_str(),
                                  g_pGameMain->GetPlayerGItemID());
}

void CGameControl::OnRideInvite(const char* inviterName, std::int32_t inviterGItemID)
{
    if (m_rideInviterId != 0) {
        if (g_pGameMain)
            NetCli_Channel::SL_RideInviteAnswer(inviterName, g_pGameMain->GetPlayerName().c_str(), kRideBusy);
        return;
    }
    m_rideInviterName = inviterName ? inviterName : "";
    m_rideInviterId = inviterGItemID;
    if (lua_State* lua = GetLuaState()) {
        lua_pushlstring(lua, m_rideInviterName.data(), m_rideInviterName.size());
        lua_setglobal(lua, "arg1");
    }
    SendWorldEvent("RIDE_INVITE_REQUEST");
}

void CGameControl::ClearRideInvite()
{
    m_rideInviterName.clear();
    m_rideInviterId = 0;
}

void CGameControl::AnswerRideInvite(bool accept)
{
    CRoleSprite* player = Player();
    if (m_rideInviterId == 0 || player == nullptr)
        return ClearRideInvite();
    const std::string name = m_rideInviterName;
    const std::int32_t id = m_rideInviterId;
    ClearRideInvite();
    if (!accept) {
        SystemLine("CHAT_MSG_SYSTEM", "SYS_MOUNT_SELF_DECLINE", name);
        NetCli_Channel::SL_RideInviteAnswer(name.c_str(), g_pGameMain->GetPlayerName().c_str(), kRideDeclined);
        return;
    }
    // The id came from another player's message, apart from the name the player was asked about: only a player of
    // that very name is ridden with. A rider stands where its mount does: the distance is the mount's.
    CRoleSprite* inviter = g_pGameMain->FindSpriteByGItemID(id);
    if (inviter == nullptr || inviter->GetObjectClass() != kObjectClass_Player || inviter->GetName() != name ||
        g_pGameMain->GetDistanceToPlayer(inviter->GetRootMount()) > kRideReach)
        return Warning("SYS_MOUNT_TARGET_FAR");
    if (!inviter->IsMounted() || inviter->GetMountId() != 0)
        return Warning("SYS_MOUNT_ERROR");
    const std::int32_t seats = inviter->GetMountSeatCount();
    if (seats <= 0 || OtherRiders(*inviter) >= seats)
        return Warning("SYS_MOUNT_ERROR_2");
    if (player->GetOverrideActor() != nullptr)
        return Warning("SYS_MOUNT_ERROR_1");
    Net_Move::SL_AttachObjRequest(player->GetId(), id, "p_mount01", "p_mount02", 2);
}

void CGameControl::LeaveRideMount()
{
    CRoleSprite* player = Player();
    if (player == nullptr || player->GetMountId() == 0)
        return;
    if (CRoleSprite* mount = g_pGameMain->FindSpriteByGItemID(player->GetMountId()))
        Net_Move::SL_DetachObjRequest(player->GetId(), mount->GetId());
}

void CGameControl::SendWedgePointReport()
{
    CRoleSprite* player = Player();
    if (player && player->IsDead())
        return Warning("SYS_WEDGE_PLAYER_DEAD_ERROR");
    if (Net_GSrvConnect::IsInBattleGround() || m_wedgeReportPending)
        return;
    m_wedgeReportPending = true;
    if (g_pGameMain)
        g_pGameMain->SetAutoRun(0);
    const CSkVector3 at = player ? player->GetPosition() : CSkVector3{0.0f, 0.0f, 0.0f};
    Net_Move::SL_ClickPosition(at.x, at.y, at.z, 0);
    if (player)
        player->PlayAction(kStuckAction);
}

void CGameControl::CancelWedgePointReport()
{
    Net_Move::SL_ClickPosition(0.0f, 0.0f, 0.0f, 1);
}

void CGameControl::ForceDialogHide()
{
    m_wedgeReportPending = false;
    SendWorldEvent("FORCE_DIALOG_HIDE");
}

void CGameControl::ShowRollPoint(std::int32_t GItemID, std::int32_t failed, std::int32_t value)
{
    if (failed != 0 || g_pGameMain == nullptr)
        return;
    // Only a listed member's roll is shown.
    const RaidMemberEntry* member = NetCli_PartyChild::GetRaidMemberByGItemID(GItemID);
    if (member == nullptr || GItemID == -1)
        return;
    // In 64 bits, as the magnitude of the lowest int does not fit an int.
    const std::int32_t point = static_cast<std::int32_t>(std::llabs(static_cast<long long>(value)) % 100) + 1;
    SystemLine("CHAT_MSG_SYSTEM_VALUE", "SYS_ROLL_POINT", member->name, point);
}
