#include "game/shell/GameMain.h"
#include "game/windows/skills/ActionFrame.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/combat/Attack.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/packets/skills/Magic.h"
#include "game/packets/social/Party.h"
#include "game/packets/world/Move.h"
#include "game/packets/world/Other.h"
#include "game/sprites/CombatTextEntry.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/hud/ObjectBloodBar.h"
#include "game/windows/hud/ScrollCombatTextFrame.h"
#include "game/windows/login/AccountLogin.h"
#include "game/windows/quests/TutorialFrame.h"
#include "game/windows/skills/CombatMeter.h"
#include "gamedata/database/ObjectDataClass.h"
#include "ui/widgets/Ui.h"

#include <cstdlib>
#include <cstring>
#include <lua.hpp>

namespace {

constexpr std::uint32_t kFocusSlots = 12;
constexpr std::int32_t kCombatTextAbsorbed = 14;
constexpr std::int32_t kCombatTextTick = 17;
constexpr const char* kTargetMarkerModel = "model\\item\\ui_object\\target\\target.ros";

lua_State* LuaOf(const InterfaceManager* manager)
{
    return manager != nullptr ? manager->GetLuaState() : nullptr;
}

void SetLuaText(lua_State* lua, const char* name, const char* text)
{
    if (text != nullptr)
        lua_pushstring(lua, text);
    else
        lua_pushnil(lua);
    lua_setglobal(lua, name);
}

void SetLuaNumber(lua_State* lua, const char* name, std::int32_t value)
{
    lua_pushnumber(lua, static_cast<lua_Number>(value));
    lua_setglobal(lua, name);
}

bool IsNpcClass(std::int32_t objectClass)
{
    return objectClass == 2 || objectClass == 4;
}

} // namespace

// ---- target, focus, mouse-over and name titles
// -----------------------------------------------------------------------

void CGameMain::SetMouseOverUnit(CRoleSprite* sprite)
{
    if (sprite == m_units.mouseOverSprite)
        return;
    m_units.mouseOverSprite = sprite;
    const InterfaceManager* manager = GetInterfaceManager();
    if (lua_State* lua = LuaOf(manager)) {
        const std::string name = sprite != nullptr ? sprite->GetName() : std::string();
        SetLuaText(lua, "arg1", sprite != nullptr ? name.c_str() : nullptr);
        SetLuaNumber(lua, "arg2", sprite != nullptr ? sprite->GetId() : 0);
    }
    if (manager != nullptr)
        manager->SendWorldEvent("UPDATE_MOUSEOVER_UNIT");
}

bool CGameMain::HasHealthBar(const CRoleSprite* sprite) const
{
    const ObjectBloodBar* bars = ObjectBloodBar::GetInstance();
    return sprite != nullptr && bars != nullptr && bars->HasBar(sprite->GetId());
}

bool CGameMain::OrdinaryTitleVisible(const CRoleSprite& sprite) const
{
    const std::int32_t objectClass = sprite.GetObjectClass();
    bool option = true;
    if (objectClass == 1)
        option = &sprite == GetPlayerSprite() ? GetSelfTitleVisible() : GetPlayerTitleVisible();
    else if (IsNpcClass(objectClass))
        option = GetNPCTitleVisible();
    return option && !HasHealthBar(&sprite);
}

void CGameMain::SetPlayerTarget(CRoleSprite* sprite)
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr || sprite == player->GetTarget() || (sprite != nullptr && !sprite->IsSelectable()))
        return;
    if (CRoleSprite* previous = player->GetTarget()) {
        previous->SetNameTitleVisible(OrdinaryTitleVisible(*previous));
        previous->ReleaseFootModel(); // the target marker
    }
    player->SetTarget(sprite);
    StopAttack();
    if (sprite != nullptr) {
        const bool visible = (sprite == player && !GetSelfTitleVisible()) ? false : !HasHealthBar(sprite);
        sprite->LoadFootModel(kTargetMarkerModel);
        sprite->SetNameTitleVisible(visible);
        if (CTutorialFrame* tutorial = CTutorialFrame::GetInstance())
            tutorial->SetTouchedNpc(sprite->GetObject());
    }
    if (m_combat.targetedCast[0] != 0)
        ClearTargetedCast();
    const std::int32_t targetId = sprite != nullptr ? sprite->GetId() : 0;
    NetCli_Other::SL_TargetChanged(targetId);
    NetCli_Other::SL_RelayTarget(player->GetId(), targetId);
}

void CGameMain::SetFocus(std::uint32_t slot, CRoleSprite* sprite)
{
    if (slot >= kFocusSlots || m_units.focus[slot] == sprite || (sprite != nullptr && !sprite->IsSelectable()))
        return;
    m_units.focus[slot] = sprite;
    const InterfaceManager* manager = GetInterfaceManager();
    if (manager == nullptr)
        return;
    if (lua_State* lua = LuaOf(manager)) {
        SetLuaText(lua, "arg1", FormatText("focus%d", slot + 1).c_str());
        SetLuaNumber(lua, "arg2", static_cast<std::int32_t>(slot + 1));
    }
    manager->SendWorldEvent("FOCUS_CHANGED");
}

CRoleSprite* CGameMain::GetFocus(std::uint32_t slot) const
{
    return slot < kFocusSlots ? m_units.focus[slot] : nullptr;
}

void CGameMain::RemoveFocus(CRoleSprite* sprite)
{
    if (sprite == nullptr)
        return;
    for (std::uint32_t slot = 0; slot < kFocusSlots; ++slot) {
        if (m_units.focus[slot] != sprite)
            continue;
        sprite->SetTarget(nullptr);
        SetFocus(slot, nullptr);
    }
}

bool CGameMain::ShouldShowEffect(CRoleSprite* caster, CRoleSprite* target) const
{
    if (!IsHideOtherPlayerEffect())
        return true;
    const CRoleSprite* player = GetPlayerSprite();
    if (caster != nullptr && (caster->GetObjectClass() != 1 || caster == player))
        return true;
    return target != nullptr && target == player;
}

bool CGameMain::ShouldShowEffectById(std::int32_t casterId, std::int32_t targetId) const
{
    return ShouldShowEffect(FindSpriteByGItemID(casterId), FindSpriteByGItemID(targetId));
}

void CGameMain::ApplyNameTitleVisibility(CRoleSprite* sprite)
{
    if (sprite == nullptr)
        return;
    if (sprite == GetPlayerTarget()) {
        sprite->SetNameTitleVisible(true);
        return;
    }
    if (sprite == GetPlayerSprite())
        sprite->SetNameTitleVisible(GetSelfTitleVisible());
    else if (sprite->GetObjectClass() == 1)
        sprite->SetNameTitleVisible(GetPlayerTitleVisible());
    else
        sprite->SetNameTitleVisible(GetNPCTitleVisible());
}

// ---- sprite events and unit events
// -----------------------------------------------------------------------------------

void CGameMain::ShowBuffTick(CRoleSprite& sprite, const BuffTickEvent& tick)
{
    CombatTextEntry entry;
    entry.sourceId = tick.casterId;
    entry.targetId = sprite.GetId();
    if (tick.immune != 0) {
        entry.kind = kCombatTextAbsorbed;
    } else {
        entry.kind = kCombatTextTick;
        if (tick.valueKind == 0)
            entry.value = tick.amount;
        else if (tick.valueKind == 1)
            entry.secondValue = tick.amount;
        else if (tick.valueKind >= 2 && tick.valueKind <= 4)
            entry.thirdValue = tick.amount;
    }
    if (CScrollCombatTextFrame* text = CScrollCombatTextFrame::GetInstance())
        text->AddCombatText(entry);

    const GameObjDbStructEx* magic = GameData().GetObj(tick.buffId);
    const std::string skillName = magic != nullptr ? GetDisplayName(magic) : std::string();
    CRoleSprite* source = FindSpriteByGItemID(tick.casterId);
    CRoleSprite* player = GetPlayerSprite();
    if (player != nullptr && (&sprite == player || source == player)) {
        const std::string sourceName = source != nullptr ? source->GetName() : tick.buffName;
        const std::string targetName = sprite.GetName();
        const bool heals =
            tick.immune == 0 && (tick.amount > 0 || (tick.amount == 0 && IsMagic(magic) && magic->Magic.DotBase > 0));
        const char* key = tick.immune != 0 ? "SYS_COMBAT_MAGIC_ABSORB"
                          : heals ? (source == &sprite ? "SYS_COMBAT_MAGIC_HEAL_SELF" : "SYS_COMBAT_MAGIC_HEAL")
                                  : "SYS_COMBAT_MAGIC_NORMAL";
        const std::string line = FormatText(heals ? "|cFF05FF0F%s|r" : "|cFFF4F021%s|r", GameData().GetString(key));
        // The most negative amount has no positive twin; it is written as the largest one.
        const std::int32_t amount = tick.immune != 0         ? 0
                                    : tick.amount == INT_MIN ? INT_MAX
                                    : tick.amount < 0        ? -tick.amount
                                                             : tick.amount;
        const std::int32_t attribute =
            tick.immune == 0 && tick.valueKind >= 0 && tick.valueKind <= 4 ? tick.valueKind : -1;
        SendCombatMessage(line, sourceName, targetName, skillName, attribute, amount, 0);
    }
    // The meter counts health only, and goes by the amount's sign alone: a shield's share is damage when the tick
    // hurts and nothing otherwise, and a tick of 0 is damage of 0 whatever its wording in the log.
    CCombatMeter* meter = CCombatMeter::GetInstance();
    if (meter == nullptr || source == nullptr || player == nullptr || tick.valueKind != 0)
        return;
    const bool concernsParty = NetCli_PartyChild::IsPartyMemberName(source->GetName().c_str()) ||
                               NetCli_PartyChild::IsPartyMemberName(sprite.GetName().c_str());
    if (&sprite != player && source != player && !concernsParty)
        return;
    const std::int32_t amount = tick.amount == INT_MIN ? INT_MAX : tick.amount < 0 ? -tick.amount : tick.amount;
    if (tick.immune != 0) {
        if (tick.amount < 0)
            meter->AddDamage(source->GetName(), sprite.GetName(), skillName, "ABSORB", amount);
    } else if (tick.amount > 0) {
        meter->AddHeal(source->GetName(), sprite.GetName(), skillName, "NORMAL", amount);
    } else {
        meter->AddDamage(source->GetName(), sprite.GetName(), skillName, "NORMAL", amount);
    }
}

std::intptr_t CGameMain::OnSpriteEvent(CRoleSprite* sprite, std::int32_t code, std::intptr_t a, std::intptr_t b)
{
    if (sprite == nullptr || sprite->GetSpriteType() != kSpriteType_Role)
        return 0;
    CSkalDev::OnSpriteEvent(sprite, code, a, b);
    if (GetInterfaceManager() == nullptr || code < 2 || code > 23)
        return 0;
    switch (code) {
    case 3:
    case 17: return 0;
    case CRoleSprite::kEventBuffTick:
        if (const auto* tick = reinterpret_cast<const BuffTickEvent*>(a))
            ShowBuffTick(*sprite, *tick);
        return 0;
    case CRoleSprite::kEventNameColor:
        if (ObjectBloodBar* bars = ObjectBloodBar::GetInstance())
            bars->UpdateColors(sprite->GetId());
        return 0;
    case CRoleSprite::kEventStealthStarted:
        if (const GameObjDbStructEx* spell = GameData().GetObj(m_combat.castSpellId);
            sprite == m_combat.castTarget && IsMagicCollect(spell) && spell->MagicCollect.TargetType == 6)
            NetCli_Magic::SL_CancelSpell();
        return 0;
    case CRoleSprite::kEventMarkFStarted:
        if (CRoleSprite* player = GetPlayerSprite();
            player != nullptr && sprite == player &&
            FindSpriteByGItemID(static_cast<std::int32_t>(a)) == GetPlayerTarget() && GetPlayerTarget() != nullptr)
            SetPlayerTarget(nullptr);
        return 0;
    case CRoleSprite::kEventLeftParent:
        if (sprite == GetPlayerSprite() && sprite->GetMountId() != 0) {
            Net_Move::SL_DetachObjRequest(sprite->GetId(), sprite->GetMountId());
        }
        return 0;
    default: DispatchUnitEvent(sprite, code, a, b); return 0;
    }
}

CRoleSprite* CGameMain::PartyUnit(int number, bool raid) const
{
    if (Net_GSrvConnect::GetZoneSwitches().battleGroundZone) {
        const BGRaidMemberEntry* entry =
            raid ? NetCli_PartyChild::GetBGRaidMemberByPos(number) : NetCli_PartyChild::GetBGPartyMember(number);
        if (entry == nullptr)
            return nullptr;
        CRoleSprite* world = FindSpriteByDBID(entry->DBID);
        return world != nullptr ? world : FindPartyMemberSpriteByDBID(entry->DBID);
    }
    const RaidMemberEntry* entry =
        raid ? NetCli_PartyChild::GetRaidMemberByPos(number) : NetCli_PartyChild::GetPartyMember(number);
    if (entry == nullptr)
        return nullptr;
    CRoleSprite* world = FindSpriteByDBID(entry->DBID);
    return world != nullptr ? world : entry->sprite.get();
}

void CGameMain::DispatchUnitEvent(CRoleSprite* sprite, std::int32_t code, std::intptr_t a, std::intptr_t b)
{
    CRoleSprite* player = GetPlayerSprite();
    CRoleSprite* target = player != nullptr ? player->GetTarget() : nullptr;
    CRoleSprite* targetTarget = target != nullptr ? target->GetTarget() : nullptr;
    CRoleSprite* pet = player != nullptr ? player->GetPet() : nullptr;

    if (ObjectBloodBar* bars = ObjectBloodBar::GetInstance()) {
        if (code == CRoleSprite::kEventHealth || code == CRoleSprite::kEventMaxHealth) {
            bars->UpdateHealth(sprite->GetId());
        } else if (code == CRoleSprite::kEventTargetChanged) {
            // `b` is the target before the change, still alive while the event is raised.
            const CRoleSprite* previous = reinterpret_cast<const CRoleSprite*>(b);
            bars->OnTargetChanged(sprite->GetId(), previous != nullptr ? previous->GetId() : -1);
        }
    }

    if (sprite == player)
        SendUnitEvent("player", code, sprite, a, b);
    if (sprite == target)
        SendUnitEvent("target", code, sprite, a, b);
    if (sprite == targetTarget)
        SendUnitEvent("targettarget", code, sprite, a, b);
    if (sprite == pet)
        SendUnitEvent("pet", code, sprite, a, b);
    for (std::uint32_t slot = 0; slot < kFocusSlots; ++slot) {
        CRoleSprite* focus = m_units.focus[slot];
        if (focus == nullptr)
            continue;
        const auto n = static_cast<std::int32_t>(slot + 1);
        if (sprite == focus)
            SendUnitEvent(FormatText("focus%d", n).c_str(), code, sprite, a, b);
        CRoleSprite* focusTarget = focus->GetTarget();
        if (focusTarget != nullptr && sprite == focusTarget)
            SendUnitEvent(FormatText("focus%dtarget", n).c_str(), code, sprite, a, b);
        CRoleSprite* focusTargetTarget = focusTarget != nullptr ? focusTarget->GetTarget() : nullptr;
        if (focusTargetTarget != nullptr && sprite == focusTargetTarget)
            SendUnitEvent(FormatText("focus%dtargettarget", n).c_str(), code, sprite, a, b);
    }
    const bool battleground = Net_GSrvConnect::GetZoneSwitches().battleGroundZone;
    const auto sendMember = [&](const char* kind, std::int32_t number, std::int32_t DBID) {
        if (sprite->GetDatabaseId() == DBID)
            SendUnitEvent(FormatText("%s%d", kind, number).c_str(), code, sprite, a, b);
        CRoleSprite* member = FindSpriteByDBID(DBID);
        if (member != nullptr && member->GetTarget() == sprite)
            SendUnitEvent(FormatText("%s%dtarget", kind, number).c_str(), code, sprite, a, b);
    };
    if (battleground) {
        for (int i = 0; const BGRaidMemberEntry* entry = NetCli_PartyChild::GetBGPartyMember(i); ++i)
            sendMember("party", i + 1, entry->DBID);
        for (std::int32_t position = 0; position < NetCli_Party::kMaxRaidMembers; ++position)
            if (const BGRaidMemberEntry* entry = NetCli_PartyChild::GetBGRaidMemberByPos(position))
                sendMember("raid", position + 1, entry->DBID);
        return;
    }
    for (int i = 0; const RaidMemberEntry* entry = NetCli_PartyChild::GetPartyMember(i); ++i)
        sendMember("party", i + 1, entry->DBID);
    if (NetCli_Party::GetPartyBaseInfo().PartyType == 1)
        for (int i = 0; const RaidMemberEntry* entry = NetCli_PartyChild::GetRaidMemberByIndex(i); ++i)
            sendMember("raid", entry->raidPosition + 1, entry->DBID);
}

void CGameMain::SendUnitEvent(const char* token, std::int32_t code, CRoleSprite*, std::intptr_t a, std::intptr_t b)
{
    const InterfaceManager* manager = GetInterfaceManager();
    lua_State* lua = LuaOf(manager);
    if (token == nullptr || manager == nullptr || manager->GetWorldUi() == nullptr || lua == nullptr)
        return;
    if (code == 2)
        code = CRoleSprite::kEventBuffChanged;
    SetLuaText(lua, "arg1", token);
    const auto valueA = static_cast<std::int32_t>(a);
    const auto valueB = static_cast<std::int32_t>(b);
    const char* event = nullptr;
    switch (code) {
    case 4: event = "UNIT_CLASS_CHANGED"; break;
    case 5:
        event = "UNIT_HEALTH";
        SetLuaNumber(lua, "arg2", valueA);
        break;
    case 6:
        event = "UNIT_MAXHEALTH";
        SetLuaNumber(lua, "arg2", valueA);
        break;
    case 7:
        event = "UNIT_MANA";
        SetLuaNumber(lua, "arg2", valueA);
        break;
    case 8:
        event = "UNIT_MAXMANA";
        SetLuaNumber(lua, "arg2", valueA);
        break;
    case 9:
        event = "UNIT_SKILL";
        SetLuaNumber(lua, "arg2", valueA);
        break;
    case 10:
        event = "UNIT_MAXSKILL";
        SetLuaNumber(lua, "arg2", valueA);
        break;
    case 11:
        event = "UNIT_LEVEL";
        SetLuaNumber(lua, "arg2", valueA);
        SetLuaNumber(lua, "arg3", valueB);
        break;
    case 12: event = "UNIT_TARGET_CHANGED"; break;
    case 13: event = "UNIT_PET_CHANGED"; break;
    case 14: event = "UNIT_BUFF_CHANGED"; break;
    case 16: event = std::strncmp(token, "raid", 4) == 0 ? nullptr : "UNIT_PORTRAIT_UPDATE"; break;
    case 18: event = "UNIT_RELATION"; break;
    case 19: event = "UNIT_CASTINGTIME"; break;
    default: break;
    }
    if (event == nullptr)
        return;
    manager->SendWorldEvent(event);
    if (CActionFrame* actions = CActionFrame::GetInstance(); actions && code == 14 && std::strcmp(token, "player") == 0)
        actions->RebuildExtraActions();
}

// ---- unit tokens and party-member sprites
// ----------------------------------------------------------------------------

CRoleSprite* CGameMain::GetUnitSprite(const char* token, CRoleSprite* context)
{
    if (token == nullptr)
        return nullptr;
    const std::string_view text(token);
    const std::size_t length = text.size();
    const auto resolveRest = [&](CRoleSprite* unit, std::size_t prefix) -> CRoleSprite* {
        return length <= prefix ? unit : GetUnitSprite(token + prefix, unit);
    };

    if (text.starts_with("player")) {
        if (length == 6)
            return GetPlayerSprite();
        return GetUnitSprite(token + 6, GetPlayerSprite());
    }
    if (text.starts_with("target")) {
        if (CRoleSprite* unit = context != nullptr ? context->GetTarget() : GetPlayerTarget())
            return resolveRest(unit, 6);
    }
    if (text.starts_with("pet")) {
        if (CRoleSprite* unit = context != nullptr ? context->GetPet() : GetPlayerPet())
            return resolveRest(unit, 3);
    }
    if (text.starts_with("party") && length > 5 && token[5] >= '1' && token[5] <= '5') {
        if (CRoleSprite* unit = PartyUnit(token[5] - '1', false))
            return resolveRest(unit, 6);
    }
    if (text.starts_with("raid")) {
        const long number = std::strtol(token + 4, nullptr, 10);
        if (number >= 1 && number <= 36) {
            if (CRoleSprite* unit = PartyUnit(static_cast<int>(number - 1), true))
                return resolveRest(unit, static_cast<std::size_t>(number / 10 + 5));
        }
    }
    if (text.starts_with("focus")) {
        const long number = std::strtol(token + 5, nullptr, 10);
        if (number >= 1 && number <= static_cast<long>(kFocusSlots))
            if (CRoleSprite* unit = m_units.focus[static_cast<std::size_t>(number - 1)])
                return resolveRest(unit, static_cast<std::size_t>(number / 10 + 6));
    }
    if (text.starts_with("mouseover")) {
        if (CRoleSprite* unit = m_units.mouseOverSprite)
            return resolveRest(unit, 9);
    }
    return nullptr;
}

CRoleSprite* CGameMain::FindPartyMemberSprite(std::int32_t objectId) const
{
    const auto found = m_units.partyMembers.find(objectId);
    return found != m_units.partyMembers.end() ? found->second.get() : nullptr;
}

CRoleSprite* CGameMain::FindPartyMemberSpriteByDBID(std::int32_t databaseId) const
{
    for (const auto& [id, sprite] : m_units.partyMembers)
        if (sprite->GetDatabaseId() == databaseId)
            return sprite.get();
    return nullptr;
}

CRoleSprite* CGameMain::FindPartyMemberSpriteByRealm(std::int32_t realmId, const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const auto& [id, sprite] : m_units.partyMembers)
        if (sprite->GetRealmId() == realmId && sprite->GetName() == name)
            return sprite.get();
    return nullptr;
}

CRoleSprite* CGameMain::FindPartyMemberSpriteByName(const char* text) const
{
    if (text == nullptr)
        return nullptr;
    const std::string_view whole(text);
    std::int32_t realmId = g_pAccountLogin != nullptr ? g_pAccountLogin->GetCurrentWorldId() : 0;
    const std::size_t dash = whole.find('-');
    if (dash == std::string_view::npos)
        return FindPartyMemberSpriteByRealm(realmId, text);
    // The realm's name is whatever precedes the dash, however long; no fixed buffer holds it.
    const std::string realmName(whole.substr(0, dash));
    if (g_pAccountLogin != nullptr)
        if (const std::int32_t named = g_pAccountLogin->GetWorldIdByName(realmName.c_str()); named != -1)
            realmId = named;
    return FindPartyMemberSpriteByRealm(realmId, text + dash + 1);
}

bool CGameMain::AddPartyMemberSprite(std::int32_t objectId, std::unique_ptr<CRoleSprite> sprite)
{
    if (sprite == nullptr || m_units.partyMembers.contains(objectId))
        return false;
    m_units.partyMembers.emplace(objectId, std::unique_ptr<CRoleSprite, SpriteDeleter>(sprite.release()));
    return true;
}

bool CGameMain::RemovePartyMemberSprite(std::int32_t objectId)
{
    return m_units.partyMembers.erase(objectId) > 0;
}

void CGameMain::ClearPartyMemberSprites()
{
    m_units.partyMembers.clear();
}
