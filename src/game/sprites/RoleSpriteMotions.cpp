#include "game/sprites/RoleSprite.h"

#include "engine/actors/Actor.h"
#include "engine/animation/EntityMotion.h"
#include "game/sprites/RoleSpriteMagic.h"
#include "game/sprites/SpriteSystem.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

bool In(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return value >= low && value <= high;
}

/// Whether the value lies in one of the closed ranges.
bool InAny(std::int32_t value, std::initializer_list<std::pair<std::int32_t, std::int32_t>> ranges)
{
    return std::ranges::any_of(ranges, [value](const auto& range) { return In(value, range.first, range.second); });
}

struct MotionName {
    std::string_view name;
    std::int32_t action;
};

constexpr MotionName kMotionNames[] = {
    {"emote_sleep_down", 9},
    {"emote_sleep_idle", 10},
    {"emote_sleep_up", 11},
    {"spawn", 15},
    {"polearm_idle", 23},
    {"1h_attack01", 31},
    {"1h_attack02", 31},
    {"1h_attack03", 31},
    {"1h_sp01", 32},
    {"2h_attack01", 33},
    {"2h_attack02", 33},
    {"2h_attack03", 33},
    {"2h_sp01", 34},
    {"polearm_attack01", 35},
    {"polearm_attack02", 35},
    {"polearm_attack03", 35},
    {"polearm_sp01", 36},
    {"unarmed_attack01", 37},
    {"unarmed_attack02", 37},
    {"unarmed_attack03", 37},
    {"unarmed_sp01", 38},
    {"bow_ready", 39},
    {"bow_channel", 40},
    {"bow_release", 41},
    {"gun_ready", 42},
    {"gun_channel", 43},
    {"gun_release", 44},
    {"boe_ready_sp", 48},
    {"boe_channel_sp", 49},
    {"boe_release_sp", 50},
    {"1h_sp02", 57},
    {"1h_slow_attack01", 58},
    {"shield_bash", 71},
    {"shield_block", 72},
    {"use_item", 75},
    {"throw", 76},
    {"continuous_buff", 81},
    {"casting01", 84},
    {"buff01", 84},
    {"casting_delay", 85},
    {"casting02", 88},
    {"cast01", 88},
    {"continuous_cast", 89},
    {"earthstrike", 95},
    {"spinkick", 95},
    {"spinslash", 96},
    {"eat", 117},
    {"drink", 118},
    {"crafting", 131},
    {"mining_idle", 134},
    {"crouch_down", 148},
    {"crouch_idle", 149},
    {"crouch_up", 150},
    {"buff_sp01", 161},
    {"buff_sp02", 162},
    {"buff_sp03", 163},
    {"cast_sp01", 164},
    {"cast_sp02", 165},
    {"cast_sp03", 166},
    {"debuff01", 167},
    {"cast_sp04", 171},
    {"loot_start", 207},
    {"loot_loop", 208},
    {"loot_end", 209},
    {"carry_begin", 216},
    {"carry_loop", 217},
    {"carry_end", 218},
    {"emote_kiss", 250},
    {"kamehameha", 256},
    {"kick", 257},
};

/// Actions that a rider, a hanging sprite or a swimmer may not start.
bool RefusedWhileCarried(std::int32_t action)
{
    return InAny(action, {{6, 11},
                          {113, 113},
                          {123, 123},
                          {131, 136},
                          {141, 143},
                          {148, 150},
                          {155, 157},
                          {185, 189},
                          {201, 206},
                          {254, 254},
                          {257, 257},
                          {260, 265}});
}

/// Looping body actions that put the weapons away.
bool PutsWeaponsAway(std::int32_t action)
{
    return InAny(action, {{6, 11}, {14, 14}, {131, 136}, {148, 150}, {155, 157}, {185, 189}, {201, 206}});
}

/// The channel that an action of channel 0 goes to, 0 for an action that is ignored.
std::int32_t ChannelOf(std::int32_t action)
{
    if (InAny(action, {{0, 4}, {6, 17}, {131, 136}, {138, 150}, {155, 160}, {181, 189}, {201, 218}}))
        return CRoleSprite::kChannelMain;
    if (In(action, 18, 20))
        return CRoleSprite::kChannelFourth;
    if (In(action, 21, 26))
        return CRoleSprite::kChannelUpper;
    if (InAny(action, {{31, 46},
                       {48, 58},
                       {71, 72},
                       {75, 76},
                       {81, 92},
                       {95, 96},
                       {101, 130},
                       {151, 154},
                       {161, 171},
                       {250, 257},
                       {260, 267}}))
        return CRoleSprite::kChannelOneShot;
    return 0;
}

constexpr std::int32_t kArrowItem = 210521;

/// How a weapon kind is held, which is what chooses the motions.
enum class Grip { Other, Unarmed, OneHand, TwoHand, Pole, Bow, Gun };

Grip GripOf(std::int32_t kind)
{
    if (kind == 1)
        return Grip::Unarmed;
    if (kind >= 2 && kind <= 6)
        return Grip::OneHand;
    if (kind == 7 || kind == 9 || kind == 10)
        return Grip::TwoHand;
    if (kind == 8 || kind == 11)
        return Grip::Pole;
    if (kind == 12)
        return Grip::Bow;
    if (kind == 13 || kind == 14)
        return Grip::Gun;
    return Grip::Other;
}

} // namespace

std::int32_t CRoleSprite::GetMotionIdByName(std::string_view name)
{
    for (const MotionName& entry : kMotionNames) {
        if (entry.name == name)
            return entry.action;
    }
    return 0;
}

std::int32_t CRoleSprite::MainAction() const
{
    return m_actor ? static_cast<std::int32_t>(m_actor->GetActionState()) : 0;
}

void CRoleSprite::PlayOnActors(std::int32_t channel, std::int32_t action, bool hold, bool flag,
                               CSkACT_ActionEvents* events)
{
    // The actor keeps the body actions on its body channel, the combat-ready idles as its stance, one-shot actions as
    // gestures and hit reactions as its hurt motion.
    for (CSkFusion_Actor* actor : {m_actor.Get(), m_overrideActor.Get()}) {
        if (!actor)
            continue;
        const bool main = actor == m_actor.Get();
        switch (channel) {
        case kChannelMain: actor->SetActionState(static_cast<std::uint32_t>(action), hold); break;
        case kChannelUpper: actor->SetStance(action); break;
        case kChannelOneShot: actor->PlayGesture(action, main && flag, main ? events : nullptr); break;
        case kChannelFourth: actor->PlayHurt(action); break;
        default: break;
        }
    }
}

void CRoleSprite::PlayAction(std::int32_t action, std::int32_t channel, bool flag, CSkACT_ActionEvents* events)
{
    if (m_stateF & kStateActionsLocked)
        return;
    if (!IsModelLoaded()) {
        m_pendingActions.emplace_back(static_cast<std::int16_t>(channel), static_cast<std::int16_t>(action));
        return;
    }
    if (!m_actor)
        return;
    if (IsDead() && !In(action, 12, 14))
        return;
    if (IsCounterOn(kStunned) && InAny(action, {{6, 11}, {185, 189}}))
        return;
    const std::int32_t main = MainAction();
    if ((m_ownMount || m_attachParent || main == 3 || main == 4) && RefusedWhileCarried(action))
        return;

    if (channel == kChannelAuto) {
        if (GetObjectClass() == 1 && (action == 158 || action == 159 || action == 160)) {
            SetFloating(action != 160);
            return;
        }
        channel = ChannelOf(action);
        if (channel == 0)
            return;
    }
    switch (channel) {
    case kChannelMain:
        if (main == action)
            return;
        EndLoopingAction();
        if (PutsWeaponsAway(action)) {
            RemoveWeapon(kRanged);
            SetWeaponsDrawn(false, false);
        }
        PlayOnActors(kChannelMain, action, action == 12, false, nullptr);
        break;
    case kChannelUpper:
    case kChannelFourth: PlayOnActors(channel, action, false, false, nullptr); break;
    case kChannelOneShot:
        EndLoopingAction();
        PlayOnActors(kChannelOneShot, action, false, flag, events);
        break;
    default: break;
    }
}

std::int32_t CRoleSprite::GetActionState(std::int32_t channel) const
{
    if (!m_actor)
        return 0;
    if (channel == kChannelUpper)
        return m_actor->GetStance();
    if (channel == kChannelOneShot)
        return m_actor->GetGesture();
    return MainAction();
}

std::int32_t CRoleSprite::GetCurrentAction() const
{
    if (const std::int32_t oneShot = GetActionState(kChannelOneShot))
        return oneShot;
    if (const std::int32_t upper = GetActionState(kChannelUpper))
        return upper;
    return MainAction();
}

void CRoleSprite::QueueAction(std::int32_t action, float seconds)
{
    if (IsDead() && !In(action, 12, 14))
        return;
    const auto [entry, added] = m_delayedActions.try_emplace(action, seconds);
    if (!added)
        entry->second = std::min(entry->second, seconds);
}

void CRoleSprite::UpdateQueuedActions(float seconds)
{
    std::vector<std::int32_t> due;
    for (auto& [action, left] : m_delayedActions) {
        if (left < seconds)
            due.push_back(action);
        else
            left -= seconds;
    }
    for (const std::int32_t action : due) {
        m_delayedActions.erase(action);
        PlayAction(action, kChannelAuto);
    }
}

void CRoleSprite::SetStance(std::int32_t action)
{
    if (m_actor)
        m_actor->SetStance(action);
}

void CRoleSprite::SetWalkMotion(std::int32_t action)
{
    for (CSkFusion_Actor* actor : {m_actor.Get(), m_overrideActor.Get()}) {
        if (actor)
            actor->SetWalkMotion(action);
    }
}

void CRoleSprite::SetRunMotion(std::int32_t action)
{
    for (CSkFusion_Actor* actor : {m_actor.Get(), m_overrideActor.Get()}) {
        if (actor)
            actor->SetRunMotion(action, 0);
    }
}

void CRoleSprite::SetFallMotion(std::int32_t action)
{
    // The engine's actor chooses its falling motions by itself; the sprite keeps the choice for those who ask.
    m_fallMotion = action;
}

void CRoleSprite::UpdateStanceMotions()
{
    const std::int32_t action = MainAction();
    if (IsCounterOn(kStance141))
        PlayAction(141, kChannelAuto);
    else if (action == 141 || action == 142)
        PlayAction(143, kChannelAuto);
    if (IsCounterOn(kStance138))
        PlayAction(138, kChannelAuto);
    else if (action == 138 || action == 139)
        PlayAction(140, kChannelAuto);
    if (IsCounterOn(kStance183))
        PlayAction(183, kChannelAuto);
    else if (In(action, 181, 183))
        PlayAction(184, kChannelAuto);

    if (IsCounterOn(kWalkOverride)) {
        m_stateC |= kStateStanceOverride;
        SetWalkMotion(118);
        SetRunMotion(118);
        SetFallMotion(119);
        return;
    }
    if (!(m_stateC & kStateStanceOverride))
        return;
    m_stateC &= ~kStateStanceOverride;
    if (m_actor) {
        if (m_actor->GetWalkMotion() == 118)
            SetWalkMotion(104);
        if (m_actor->GetRunMotion() == 118)
            SetRunMotion(IsWalking() ? 104 : 101);
    }
    if (m_fallMotion == 119)
        SetFallMotion(103);
}

void CRoleSprite::EndLoopingAction()
{
    if (!m_actor)
        return;
    std::int32_t next = -1;
    switch (MainAction()) {
    case 6:
    case 7: next = 8; break;
    case 9:
    case 10: next = 11; break;
    case 131:
    case 132:
    case 134:
    case 135:
    case 148:
    case 149:
    case 155:
    case 156:
    case 201:
    case 202:
    case 204:
    case 205: next = 0; break;
    default: return;
    }
    m_actor->SetActionState(static_cast<std::uint32_t>(next), false);
}

void CRoleSprite::SetSitting(bool on)
{
    if (IsSitting() == on)
        return;
    SetFlag(m_state, kSitting, on);
    if (on) {
        if (m_currentSpell == 0 && !IsCounterOn(kStunned))
            PlayAction(6, kChannelAuto);
    } else if (const std::int32_t action = MainAction(); action == 6 || action == 7) {
        PlayAction(8, kChannelAuto);
    }
}

void CRoleSprite::SetFloating(bool on)
{
    if (IsFloating() == on)
        return;
    SetFlag(m_state2, kFloating, on);
    if (on) {
        if (m_currentSpell == 0 && !IsCounterOn(kStunned))
            PlayAction(159, kChannelMain);
        SetGravity(false);
    } else {
        SetGravity(true);
        if (const std::int32_t action = MainAction(); action == 158 || action == 159)
            PlayAction(160, kChannelMain);
    }
}

void CRoleSprite::SetWalking(bool on)
{
    if (IsWalking() == on)
        return;
    SetFlag(m_state, kWalking, on);
    if (!(m_stateC & kStateStanceOverride) && m_actor) {
        const std::int32_t old = on ? 101 : 104;
        if (m_actor->GetRunMotion() == old)
            SetRunMotion(on ? 104 : 101);
    }
    if (IsMoving())
        MoveTo(m_destination, true);
}

void CRoleSprite::SetAttacking(bool on)
{
    if (IsAttacking() == on)
        return;
    SetFlag(m_state, kAttacking, on);
    if (on) {
        RemoveWeapon(kRanged);
        SetWeaponsDrawn(true, false);
    }
    PlayCombatIdle();
}

void CRoleSprite::SetNoUpperIdle(bool on)
{
    SetFlag(m_stateE, kStateNoUpperIdle, on);
    PlayCombatIdle();
}

void CRoleSprite::PlayCombatIdle()
{
    if (!IsAttacking()) {
        if (!(m_stateE & kStateNoUpperIdle))
            PlayAction(0, kChannelUpper);
        return;
    }
    SetWeaponsDrawn(true, false);
    std::int32_t action = 0;
    switch (GripOf(MainWeaponKind())) {
    case Grip::Unarmed: action = 24; break;
    case Grip::OneHand: action = 21; break;
    case Grip::TwoHand: action = 22; break;
    case Grip::Pole: action = 23; break;
    case Grip::Bow: action = 25; break;
    case Grip::Gun: action = 26; break;
    default: action = m_weapons[kOffHand].model ? 21 : 24; break;
    }
    PlayAction(action, kChannelUpper);
}

void CRoleSprite::PlayDrawSheatheMotion(bool draw)
{
    if (In(GetActionState(kChannelOneShot), 151, 154) || AreWeaponsDrawn() == draw)
        return;
    const std::int32_t kind = MainWeaponKind();
    if (In(kind, 1, 6) || kind == 24)
        PlayAction(draw ? 152 : 151, kChannelOneShot);
    else if (In(kind, 7, 11))
        PlayAction(draw ? 154 : 153, kChannelOneShot);
}

void CRoleSprite::PlayAttackMotion(bool offHand, CSkACT_ActionEvents* events, bool special)
{
    if (IsDead())
        return;
    if (special) {
        PlayAction(37, kChannelOneShot, false, events);
        return;
    }
    SetWeaponsDrawn(true, false);
    std::int32_t action = 0;
    if (offHand) {
        const std::int32_t kind = OffWeaponKind();
        if (kind == 1)
            action = 37;
        else if (kind == 3)
            action = 46;
        else if (GripOf(kind) == Grip::OneHand)
            action = 45;
        else
            return;
    } else {
        const std::int32_t kind = MainWeaponKind();
        switch (GripOf(kind)) {
        case Grip::OneHand: action = kind == 3 ? 47 : 31; break;
        case Grip::TwoHand: action = 33; break;
        case Grip::Pole: action = 35; break;
        default: action = 37; break;
        }
    }
    PlayAction(action, kChannelOneShot, false, events);
}

std::int32_t CRoleSprite::GetCombatReadyAction() const
{
    if (m_weapons[kRanged].index >= 0) {
        const std::int32_t kind = GetWeaponKind(m_weapons[kRanged].itemId);
        return kind == 12 ? 53 : (kind == 13 || kind == 14) ? 54 : 0;
    }
    switch (GripOf(MainWeaponKind())) {
    case Grip::Unarmed: return 56;
    case Grip::OneHand: return 51;
    case Grip::TwoHand: return 52;
    case Grip::Pole: return 55;
    default: return 0;
    }
}

std::int32_t CRoleSprite::WithRangedMotions(std::int32_t action) const
{
    // The two firearm kinds ready and release with their own motions.
    if (GripOf(RangedWeaponKind()) != Grip::Gun)
        return action;
    return action == 39 ? 42 : action == 41 ? 44 : action;
}

void CRoleSprite::PlayMotionByName(std::string_view name)
{
    if (IsDead() || name.empty())
        return;
    PlayAction(WithRangedMotions(GetMotionIdByName(name)), kChannelAuto);
}

bool CRoleSprite::PlayCastMotion(CSkACT_ActionEvents* events)
{
    const GameObjDbStructEx* spell = GameData().GetObj(m_currentSpell);
    const GameObjDbStructEx* image = spell ? GameData().GetObj(spell->ImageID) : nullptr;
    if (!image || image->Image.ShootMotion.IsEmpty())
        return false;
    const std::string_view name = image->Image.ShootMotion.View();
    std::int32_t action = 0;
    if (name == "weapon_attack") {
        switch (GripOf(GetWeaponKind(m_equipFirst[0]))) {
        case Grip::Unarmed: action = 38; break;
        case Grip::TwoHand: action = 34; break;
        case Grip::Pole: action = 36; break;
        case Grip::OneHand: action = 32; break;
        default: action = 37; break;
        }
        SetWeaponsDrawn(true, false);
    } else {
        action = WithRangedMotions(GetMotionIdByName(name));
        if (action == 41 && RangedWeaponKind() == 12 && !m_weapons[kAmmunition].model) {
            SetWeapon(kAmmunition, kArrowItem, 0, {});
        }
    }
    PlayAction(action, kChannelAuto, false, events);
    return true;
}

void CRoleSprite::PlayWeaponMotion(std::string_view name)
{
    CSkEntity* ranged = m_weapons[kRanged].model.Get();
    if (!ranged)
        return;
    const bool bow = GetWeaponKind(m_weapons[kRanged].itemId) == 12;
    if (name == "bow_draw" && bow)
        SetWeapon(kAmmunition, kArrowItem, 0, {});
    else if (name == "bow_shoot")
        RemoveWeapon(kAmmunition);
    SkEntity_PlayMotion(*ranged, name, 0.1f, true);
}

void CRoleSprite::KnockUp()
{
    if (IsKnockedUp() || m_carrier || IsDrivable())
        return;
    m_stateF |= kStateKnockedUp;
    m_knockUpTimer = 0.0f;
    for (CSkFusion_Actor* actor : {m_actor.Get(), m_overrideActor.Get()}) {
        if (!actor)
            continue;
        if (GetObjectClass() != 1)
            SetActorGroundFollowing(*actor, false);
        actor->SetActionState(0, true);
        actor->SetMoveVelocity({});
        actor->JumpWithVelocity(180.0f, {});
    }
}

void CRoleSprite::SetDead(bool on)
{
    if (IsDead() == on)
        return;
    SetFlag(m_state, kDead, on);
    if (!on)
        return;
    SetAttacking(false);
    EndCasting();
    for (std::size_t i = m_buffs.size(); i-- > 0;) {
        if (i >= m_buffs.size())
            continue;
        const GameObjDbStructEx* magic = GameData().GetObj(m_buffs[i].buffId);
        if (!BuffPersistsThroughDeath(magic))
            RemoveBuff(m_buffs[i].buffId, m_buffs[i].key);
    }
    const CSkVector3 position = GetPosition();
    if (float ground = 0.0f; ProbeGroundHeight(position, ground, 50.0f) && position.y - ground > 12.0f)
        IBaseSprite::SetPosition({position.x, ground, position.z});
}

void CRoleSprite::EndCasting()
{
    switch (GetActionState(kChannelOneShot)) {
    case 39:
    case 40:
    case 42:
    case 43:
    case 81:
    case 82:
    case 85:
    case 86:
    case 89:
    case 90: PlayOnActors(kChannelOneShot, 0, false, false, nullptr); break;
    default: break;
    }
    if (const std::int32_t action = MainAction(); action == 131 || action == 132)
        PlayAction(133, kChannelAuto);
    m_currentSpell = 0;
    EndAttachedEffects();
}

bool CRoleSprite::OnMotionEvent(std::int32_t eventId, bool handled)
{
    if (handled)
        return true;
    const auto sheatheAll = [this] {
        SetWeaponsDrawn(false, false);
        RemoveWeapon(kRanged);
    };
    if (InAny(eventId, {{13, 14}, {17, 18}, {21, 28}, {35, 37}, {47, 48}})) {
        SetWeaponsDrawn(true, false);
    } else if (InAny(eventId, {{29, 34}})) {
        if (eventId != 29 && eventId != 32)
            PlayWeaponMotion("bow_draw");
        SetWeaponsDrawn(false, false);
        SetWeapon(kRanged, m_equipFirst[2], 0, {});
    } else if (InAny(eventId, {{161, 166}, {171, 171}})) {
        SetWeaponsDrawn(true, false);
        RemoveWeapon(kRanged);
    } else if (InAny(eventId, {{20, 20},
                               {65, 66},
                               {71, 82},
                               {117, 117},
                               {120, 120},
                               {124, 129},
                               {133, 141},
                               {144, 146},
                               {152, 157},
                               {185, 189},
                               {201, 218},
                               {223, 230},
                               {251, 256},
                               {350, 357},
                               {360, 367}})) {
        sheatheAll();
    }
    return true;
}
