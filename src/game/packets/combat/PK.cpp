#include "game/packets/combat/PK.h"

#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/hud/GameControl.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"

#include <string>

namespace {

/// The action that the loser of a duel plays.
constexpr std::int32_t kDefeatAction = 104;

NetCli_PKChild* Child()
{
    return NetCli_PKChild::GetInstance();
}

CRoleSprite* FindSprite(std::int32_t objectId)
{
    return g_pGameMain ? g_pGameMain->FindSpriteByGItemID(objectId) : nullptr;
}

template <class... Values>
void SystemLine(std::string_view format, const Values&... values)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatFormat("CHAT_MSG_SYSTEM", "", format, values...);
}

} // namespace

bool NetCli_PK::_Init()
{
    RegisterPacket<PG_PK_LtoC_Request>([](int, const auto& packet) {
        if (NetCli_PKChild* child = Child())
            child->R_DuelRequest(packet.GItemID);
    });
    RegisterPacket<PG_PK_LtoC_Answer>([](int, const auto& packet) {
        if (NetCli_PKChild* child = Child())
            child->R_DuelAnswer(packet.opponentGItemID, packet.accepted != 0);
    });
    RegisterPacket<PG_PK_LtoC_Ready>([](int, const auto& packet) {
        if (NetCli_PKChild* child = Child())
            child->R_DuelReady(static_cast<float>(packet.x), static_cast<float>(packet.y), static_cast<float>(packet.z),
                               static_cast<float>(packet.range));
    });
    RegisterPacket<PG_PK_LtoC_Start>([](int, const auto&) {
        if (NetCli_PKChild* child = Child())
            child->R_DuelStart();
    });
    RegisterPacket<PG_PK_LtoC_Result>([](int, const auto& packet) {
        if (NetCli_PKChild* child = Child())
            child->R_DuelResult(packet.winnerGItemID, packet.loserGItemID, packet.draw != 0);
    });
    RegisterPacket<PG_PK_LtoC_Cancel>([](int, const auto&) {
        if (NetCli_PKChild* child = Child())
            child->R_DuelCancel();
    });
    return true;
}

bool NetCli_PK::_Release()
{
    return NetCli_PKChild::Release();
}

bool NetCli_PK::SL_PKInvite(std::int32_t targetGItemID)
{
    auto packet = NewPacket<PG_PK_CtoL_Invite>();
    packet.GItemID = targetGItemID;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_PK::SL_PKAccept(std::int32_t inviterGItemID, bool accepted)
{
    auto packet = NewPacket<PG_PK_CtoL_Accept>();
    packet.inviterGItemID = inviterGItemID;
    packet.accepted = accepted ? 1 : 0;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_PK::SL_PKCancel()
{
    return SendPacket(NewPacket<PG_PK_CtoL_Cancel>(), PacketTarget::Local);
}

void NetCli_PKChild::R_DuelRequest(std::int32_t inviterGItemID)
{
    if (CGameControl* control = CGameControl::GetInstance())
        control->HandleDuel(CGameControl::kDuelRequested, inviterGItemID);
}

void NetCli_PKChild::R_DuelAnswer(std::int32_t opponentGItemID, bool accepted)
{
    CGameControl* control = CGameControl::GetInstance();
    // An acceptance changes nothing: the area follows. Answers from anyone but the opponent are not ours.
    if (!control || accepted || control->GetDuelInfo().opponentId != opponentGItemID)
        return;
    if (const CRoleSprite* sprite = FindSprite(opponentGItemID))
        SystemLine(GameData().GetString("SYS_DUEL_DISAGREE"), sprite->GetName());
    control->HandleDuel(CGameControl::kDuelDeclined, opponentGItemID);
}

void NetCli_PKChild::R_DuelReady(float x, float y, float z, float range)
{
    if (CGameControl* control = CGameControl::GetInstance()) {
        control->SetDuelArea(x, y, z, range);
        control->HandleDuel(CGameControl::kDuelReady, 0);
    }
}

void NetCli_PKChild::R_DuelStart()
{
    if (CGameControl* control = CGameControl::GetInstance())
        control->HandleDuel(CGameControl::kDuelFighting, 0);
}

void NetCli_PKChild::R_DuelResult(std::int32_t winnerGItemID, std::int32_t loserGItemID, bool draw)
{
    CGameControl* control = CGameControl::GetInstance();
    if (!control || !g_pGameMain)
        return;
    const std::string opponent = control->GetDuelInfo().opponentName;
    const std::string& self = g_pGameMain->GetPlayerName();
    const bool won = winnerGItemID == g_pGameMain->GetPlayerGItemID();
    const std::string& first = won ? self : opponent;
    const std::string& second = won ? opponent : self;
    if (draw) {
        SystemLine(GameData().GetString("SYS_DUEL_RESULT_DRAW"), first, second);
    } else {
        if (CRoleSprite* loser = FindSprite(loserGItemID))
            loser->PlayAction(kDefeatAction, 0, false, nullptr);
        SystemLine(GameData().GetString("SYS_DUEL_RESULT_WIN"), first, second);
    }
    control->HandleDuel(CGameControl::kDuelEnded, 0);
}

void NetCli_PKChild::R_DuelCancel()
{
    CGameControl* control = CGameControl::GetInstance();
    if (!control)
        return;
    const DuelInfo duel = control->GetDuelInfo();
    if (duel.state == CGameControl::kDuelNone || duel.state == CGameControl::kDuelCancel)
        return;
    SystemLine("%s %s", duel.opponentName, GameData().GetString("SYS_DUEL_CANCEL"));
    // Once both agreed, the other side's giving up ends the duel here as one fought to its end does: giving it up in
    // turn would tell this player that it was they who gave up, and send the server a cancellation of a duel that is
    // already over. A challenge still waiting for an answer is given up as the player would give it up.
    const bool agreed = duel.state == CGameControl::kDuelAccept || duel.state == CGameControl::kDuelReady ||
                        duel.state == CGameControl::kDuelFighting || duel.state == CGameControl::kDuelEnded;
    control->HandleDuel(agreed ? CGameControl::kDuelEnded : CGameControl::kDuelCancel, 0);
}
