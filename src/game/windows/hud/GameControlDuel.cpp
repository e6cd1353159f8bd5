#include "game/packets/combat/PK.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/hud/GameControl.h"
#include "game/windows/map/MinimapFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"

#include <lua.hpp>

namespace {

/// The data text of `key` as the format of a system chat line.
template <class... Values>
void SystemLine(const char* key, const Values&... values)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatFormat("CHAT_MSG_SYSTEM", "", GameData().GetString(key), values...);
}

template <class... Values>
void Warning(const char* key, const Values&... values)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessageF(GameData().GetString(key), values...);
}

CRoleSprite* FindSprite(std::int32_t objectId)
{
    return g_pGameMain && objectId != 0 ? g_pGameMain->FindSpriteByGItemID(objectId) : nullptr;
}

} // namespace

void CGameControl::SetDuelArea(float x, float y, float z, float range)
{
    m_duel.x = x;
    m_duel.y = y;
    m_duel.z = z;
    m_duel.range = range;
}

DuelInfo CGameControl::GetDuelInfo() const
{
    return m_duel;
}

void CGameControl::HandleDuel(std::int32_t step, std::int32_t objectId)
{
    CRoleSprite* sprite = FindSprite(objectId);
    std::int32_t state = step;
    switch (step) {
    case kDuelInvite: {
        if (m_duel.state != kDuelNone)
            return Warning("SYS_DUEL_ERROR_1");
        if (!sprite)
            return Warning("SYS_DUEL_ERROR_NOTEXIST");
        if (Net_GSrvConnect::IsInBattleGround())
            return Warning("SYS_DUEL_ERR_INBATTLEGROUND");
        const std::string name = sprite->GetName();
        if (g_pGameMain->GetDistanceToPlayer(sprite) > kDuelReach)
            return Warning("SYS_DUEL_ERROR_DISTANCE", name);
        const CRoleSprite* player = g_pGameMain->GetPlayerSprite();
        if (player && player->GetLevel() - sprite->GetLevel() > kDuelLevelGap)
            return Warning("SYS_DUEL_ERROR_LEVEL", name);
        SystemLine("SYS_DUEL_SEND_REQUEST", name);
        NetCli_PK::SL_PKInvite(objectId);
        break;
    }
    case kDuelRequested:
        if (m_duel.state != kDuelNone) {
            // Busy: the new challenge is declined and the running duel goes on untouched.
            NetCli_PK::SL_PKAccept(objectId, false);
            return;
        }
        if (!sprite)
            return Warning("SYS_DUEL_ERROR_NOTEXIST");
        SystemLine("SYS_DUEL_REQUEST", sprite->GetName());
        if (lua_State* lua = GetLuaState()) {
            const std::string name = sprite->GetName();
            lua_pushstring(lua, name.c_str());
            lua_setglobal(lua, "arg1");
        }
        SendWorldEvent("DUEL_REQUESTED");
        break;
    case kDuelDeclined:
        if (m_duel.state != kDuelInvite)
            return Warning("SYS_DUEL_ERROR_1");
        state = kDuelNone;
        break;
    case kDuelAccept:
        if (m_duel.state != kDuelInvite && m_duel.state != kDuelRequested)
            return Warning("SYS_DUEL_ERROR_1");
        objectId = m_duel.opponentId;
        sprite = FindSprite(objectId);
        if (!sprite) {
            Warning("SYS_DUEL_ERROR_NOTEXIST");
            return HandleDuel(kDuelCancel, 0);
        }
        NetCli_PK::SL_PKAccept(objectId, true);
        break;
    case kDuelCancel:
        switch (m_duel.state) {
        case kDuelInvite: return; // the own challenge runs out by itself
        case kDuelRequested: NetCli_PK::SL_PKAccept(m_duel.opponentId, false); break;
        case kDuelAccept:
        case kDuelReady:
        case kDuelFighting:
        case kDuelEnded:
            if (CChatFrame* chat = CChatFrame::GetInstance())
                chat->SendChatFormat("CHAT_MSG_SYSTEM", "", "%s %s", GameData().GetString("SYS_YOU"),
                                     GameData().GetString("SYS_DUEL_CANCEL"));
            NetCli_PK::SL_PKCancel();
            break;
        default: break;
        }
        objectId = m_duel.opponentId;
        sprite = FindSprite(objectId);
        // A duel given up ends as one fought to the end does: the former opponent is no foe any more.
        if (sprite)
            sprite->SetDuelOpponent(false);
        state = kDuelNone;
        break;
    case kDuelReady:
        objectId = m_duel.opponentId;
        sprite = FindSprite(objectId);
        SystemLine("SYS_DUEL_AGREE", sprite ? sprite->GetName() : m_duel.opponentName);
        SendWorldEvent("DUEL_READY");
        break;
    case kDuelFighting:
        objectId = m_duel.opponentId;
        sprite = FindSprite(objectId);
        SystemLine("SYS_DUEL_START");
        if (sprite)
            sprite->SetDuelOpponent(true);
        break;
    case kDuelEnded:
        if (CRoleSprite* opponent = FindSprite(m_duel.opponentId))
            opponent->SetDuelOpponent(false);
        state = kDuelNone;
        objectId = 0;
        sprite = nullptr;
        break;
    default: break;
    }
    if (CMinimapFrame* minimap = CMinimapFrame::GetInstance()) {
        if (step == kDuelFighting)
            minimap->ShowDuelCircle(m_duel.x, m_duel.z, m_duel.range);
        else
            minimap->HideDuelCircle();
    }
    if (sprite)
        m_duel.opponentName = sprite->GetName();
    m_duel.state = state;
    m_duel.opponentId = objectId;
    m_duel.timer = 0.0f;
}

void CGameControl::UpdateDuel(float seconds)
{
    m_duel.timer += seconds;
    if (m_duel.state == kDuelInvite && m_duel.timer > kDuelAnswerSeconds)
        HandleDuel(kDuelNone, 0);
    if (m_duel.state != kDuelFighting)
        return;
    m_duelWarningClock += seconds;
    const CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (!player || m_duelWarningClock <= kDuelWarningSeconds)
        return;
    const CSkVector3& at = player->GetPosition();
    const float dx = at.x - m_duel.x;
    const float dy = at.y - m_duel.y;
    const float dz = at.z - m_duel.z;
    if (dx * dx + dy * dy + dz * dz > m_duel.range * m_duel.range) {
        m_duelWarningClock = 0.0f;
        Warning("SYS_DUEL_WARNING_1");
    }
}
