#include "game/shell/GameMain.h"
#include "game/windows/hud/GameControl.h"
#include "game/windows/skills/ActionFrame.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/combat/Attack.h"
#include "game/packets/skills/Magic.h"
#include "game/packets/social/Party.h"
#include "game/packets/world/Other.h"
#include "game/sprites/CombatTextEntry.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/hud/ScrollCombatTextFrame.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

namespace {

constexpr std::int32_t kPetAttackCommand = 3;
constexpr std::int32_t kHighestClassId = 12;

/// The power kind of a class: 1 mana, 2 to 4 the special resources, 0 none.
std::int32_t PowerKindOfClass(std::int32_t classId)
{
    return classId >= 0 && classId <= kHighestClassId ? CRoleSprite::PowerTypeOf(classId) : 0;
}

} // namespace

std::int32_t CGameMain::WorldIdOf(const CRoleSprite* sprite) const
{
    if (sprite == nullptr)
        return 0;
    const std::int32_t objectId = sprite->GetId();
    for (const auto& [worldId, id] : m_sprites.byWorldId)
        if (id == objectId)
            return worldId;
    return 0;
}

void CGameMain::SetInCombat(bool state)
{
    if (state == m_combat.inCombat)
        return;
    m_combat.inCombat = state;
    ShowPlayerCombatText(state);
    if (!state)
        EndCombatActions();
}

void CGameMain::SetInBattleground(bool on)
{
    if (on == IsInBattleground())
        return;
    m_movement.battlegroundBytes[1] = on ? 1 : 0;
    ShowPlayerCombatText(on);
    if (on)
        return;
    m_combat.inCombat = false;
    EndCombatActions();
    // An invitation of the battleground party that nobody answered would refuse every later one as busy.
    NetCli_PartyChild::ClearBGRaidList();
}

void CGameMain::ShowPlayerCombatText(bool enter)
{
    CRoleSprite* player = GetPlayerSprite();
    CScrollCombatTextFrame* text = CScrollCombatTextFrame::GetInstance();
    if (!player || !text)
        return;
    CombatTextEntry entry;
    entry.kind = enter ? 1 : 2;
    entry.sourceId = player->GetId();
    entry.targetId = player->GetId();
    text->AddCombatText(entry);
}

void CGameMain::EndCombatActions()
{
    StopAttack();
    if (m_units.petId != 0)
        NetCli_Magic::SL_PetCommand(m_units.petId, kPetAttackCommand, -1, 0);
}

void CGameMain::StartAttack(CRoleSprite* sprite)
{
    CRoleSprite* player = GetPlayerSprite();
    if (sprite == nullptr && player != nullptr)
        sprite = player->GetTarget();
    if (sprite == nullptr || player == nullptr)
        return;
    m_combat.attackMark = WorldIdOf(sprite);
    m_combat.attackSpriteId = sprite->GetId();
    NetCli_Attack::SL_StartAttack(sprite->GetId());
    player->SetAttacking(true);
}

void CGameMain::StopAttack()
{
    if (!IsAttacking())
        return;
    m_combat.attackMark = 0;
    m_combat.attackSpriteId = 0;
    NetCli_Attack::SL_EndAttack();
    if (CRoleSprite* player = GetPlayerSprite())
        player->SetAttacking(false);
}

void CGameMain::PlayPlayerAction(std::int32_t actionId)
{
    if (CRoleSprite* player = GetPlayerSprite())
        player->PlayAction(actionId, 0, false, nullptr);
}

void CGameMain::GetPowerBarValues(CRoleSprite* sprite, std::int32_t mana, std::int32_t special1, std::int32_t special2,
                                  std::int32_t* out)
{
    if (sprite == nullptr || out == nullptr)
        return;
    const std::array<std::int32_t, 2> classes{sprite->GetClass(), sprite->GetSubClass()};
    std::array<std::int32_t, 2> kinds{};
    for (std::size_t index = 0; index < 2; ++index) {
        out[index] = 0;
        kinds[index] = PowerKindOfClass(classes[index]);
        if (kinds[index] == 1)
            out[index] = mana;
        else if (kinds[index] >= 2)
            out[index] = index == 0 ? special1 : special2;
    }
    if (kinds[0] == kinds[1])
        out[1] = 0;
}

void CGameMain::ClearActionMark(std::int32_t) {}

void CGameMain::OnPlayerDead(bool dead, std::int32_t seconds)
{
    if (CGameControl* control = CGameControl::GetInstance())
        control->LeaveRideMount();
    SetAutoRun(2);
    SetInCombat(false);
    SetPlayerTarget(nullptr);
    ClearPathMove();
    StopClickMove();
    m_combat.dead = dead;
    m_combat.deathTimer = static_cast<float>(seconds);
    if (InterfaceManager* manager = GetInterfaceManager()) {
        manager->SendWorldEvent("WARNING_STOP");
        manager->SendWorldEvent("PLAYER_DEAD");
    }
}

void CGameMain::ResurrectRequest(std::int32_t objectId, std::int32_t)
{
    m_combat.resurrectRequested = true;
    InterfaceManager* manager = GetInterfaceManager();
    if (manager == nullptr)
        return;
    const CRoleSprite* sprite = FindSpriteByGItemID(objectId);
    const std::string name = sprite != nullptr ? sprite->GetName() : std::string();
    lua_State* lua = manager->GetLuaState();
    if (lua == nullptr)
        return;
    lua_pushstring(lua, name.c_str());
    lua_setglobal(lua, "arg1");
    manager->SendWorldEvent("RESURRECT_REQUEST");
}

void CGameMain::OnPlayerAlive()
{
    m_combat.dead = false;
    m_combat.resurrectRequested = false;
    m_combat.deathTimer = 0.0f;
    if (InterfaceManager* manager = GetInterfaceManager())
        manager->SendWorldEvent("PLAYER_ALIVE");
}

void CGameMain::DismountForAction()
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr || !player->IsMounted())
        return;
    // A buff is asked to end once; the marks of buffs that have gone are let go.
    std::set<std::int32_t> present;
    for (std::size_t index = 0; const RoleBuff* buff = player->GetBuff(index); ++index) {
        if (buff->mountApplied == 0)
            continue;
        present.insert(buff->buffId);
        if (m_combat.cancelledMountBuffs.contains(buff->buffId))
            continue;
        m_combat.cancelledMountBuffs.insert(buff->buffId);
        NetCli_Magic::SL_CancelBuff(buff->buffId);
    }
    std::erase_if(m_combat.cancelledMountBuffs, [&present](std::int32_t id) { return !present.contains(id); });
}

void CGameMain::SetTargetedCast(std::int32_t skillId, std::int32_t index)
{
    if (skillId == m_combat.targetedCast[0])
        return;
    const std::int32_t previous = m_combat.targetedCast[0];
    m_combat.targetedCast = {skillId, index};
    NetCli_Other::SL_ClientMode(skillId, index);
    if (CActionFrame* actions = CActionFrame::GetInstance())
        actions->RefreshSkillSlot(previous);
}

std::int32_t CGameMain::ClearTargetedCast()
{
    if (m_combat.targetedCast[0] == 0)
        return 0;
    const std::int32_t previous = m_combat.targetedCast[0];
    m_combat.targetedCast = {0, 0};
    NetCli_Other::SL_ClientMode(0, 0);
    if (CActionFrame* actions = CActionFrame::GetInstance())
        actions->RefreshSkillSlot(previous);
    return previous;
}
