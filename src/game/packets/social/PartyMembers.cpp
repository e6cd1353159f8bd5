// The members of the party or raid: the raid member list with its off-world sprites, the player's group, values
// that arrive before their member, raid management and the end of a party.

#include "game/packets/social/Party.h"

#include "game/packets/social/PartyModuleState.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/LootFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/PartyBoardFrame.h"
#include "game/windows/social/PartyFrame.h"
#include "platform/os/DebugOutput.h"

#include <algorithm>

using namespace party;

namespace {

enum PendingSlot { kHP, kPower1, kPower2, kPower3, kMaxHP, kMaxPower1, kMaxPower2, kMaxPower3 };

CRoleSprite* WorldSprite(std::int32_t DBID)
{
    return g_pGameMain ? g_pGameMain->FindSpriteByDBID(DBID) : nullptr;
}

void ApplyPendingValues(CRoleSprite& sprite, const std::array<std::int32_t, 8>& values)
{
    std::int32_t bars[2] = {};
    if (g_pGameMain)
        g_pGameMain->GetPowerBarValues(&sprite, values[kMaxPower1], values[kMaxPower2], values[kMaxPower3], bars);
    sprite.SetMaxHP(values[kMaxHP]);
    sprite.SetMaxMP(bars[0]);
    sprite.SetMaxSP(bars[1]);
    bars[0] = bars[1] = 0;
    if (g_pGameMain)
        g_pGameMain->GetPowerBarValues(&sprite, values[kPower1], values[kPower2], values[kPower3], bars);
    sprite.SetHP(values[kHP]);
    sprite.SetMP(bars[0]);
    sprite.SetSP(bars[1]);
}

/// The entry takes the record's fields; its sprite the name, class, level, sex and object id.
void FixEntry(RaidMemberEntry& entry, const PartyMemberInfo& info, bool markName)
{
    entry.memberValue = info.memberValue;
    entry.raidPosition = info.raidPosition;
    entry.GItemID = info.GItemID;
    entry.raidFlags = info.raidFlags & kRaidRoleMask;
    entry.channel = info.channel;
    entry.name = std::string(FieldText(info.name));
    CRoleSprite& sprite = *entry.sprite;
    sprite.SetName(entry.name.c_str(), markName);
    sprite.SetSex(info.sex);
    sprite.SetClass(info.mainClass, info.subClass);
    sprite.SetLevel(info.mainLevel, info.subLevel);
    sprite.SetId(info.GItemID);
}

bool IsLeaderName(const std::string& name)
{
    return name == FieldText(PartyModule().info.LeaderName);
}

/// The leader, or a member whose own entry carries the assistant flag.
bool MayManageRaid()
{
    if (PartyModule().PartyState == NetCli_Party::kStateLeader)
        return true;
    const RaidMemberEntry* own = NetCli_PartyChild::GetRaidMemberByDBID(PlayerDBID());
    return own && (own->raidFlags & kRaidAssistant);
}

bool SendRaidFlags(std::int32_t position, bool leaderOnly, std::uint8_t set, std::uint8_t clear)
{
    if (PartyModule().info.PartyType != 1)
        return false;
    if (leaderOnly ? PartyModule().PartyState != NetCli_Party::kStateLeader : !MayManageRaid())
        return false;
    const RaidMemberEntry* entry = NetCli_PartyChild::GetRaidMemberByPos(position);
    if (!entry)
        return false;
    const auto flags = static_cast<std::uint8_t>((entry->raidFlags & ~clear) | set);
    return NetCli_Party::SL_SetRaidMemberFlags(entry->DBID, flags);
}

} // namespace

void NetCli_PartyChild::R_AddPartyMember(const PartyMemberInfo& info)
{
    PartyModuleState& state = PartyModule();
    // A member the list holds already is updated, never listed twice: a second entry would stay behind as a ghost
    // when the member leaves.
    if (GetRaidMemberByDBID(info.DBID)) {
        R_FixPartyMember(info);
        return;
    }
    if (state.raid.size() >= static_cast<std::size_t>(kMaxRaidMembers))
        return;
    if (CRoleSprite* world = WorldSprite(info.DBID))
        world->SetPartyMember(true);
    auto entry = std::make_unique<RaidMemberEntry>();
    entry->DBID = info.DBID;
    entry->sprite = std::make_unique<CRoleSprite>(false);
    CRoleSprite& sprite = *entry->sprite;
    sprite.SetObjectClass(1);
    sprite.SetPartyMember(true);
    sprite.SetDatabaseId(info.DBID);
    FixEntry(*entry, info, false);
    if (const auto pending = state.PendingMemberValues.find(info.DBID); pending != state.PendingMemberValues.end()) {
        ApplyPendingValues(sprite, pending->second);
        state.PendingMemberValues.erase(pending);
    }
    const std::string name = entry->name;
    state.raid.push_back(std::move(entry));
    LineWithName("SYS_ADD_PARTY", name);
    RebuildPartyList();
    if (IsLeaderName(name)) {
        OnLeaderChanged();
    } else if (FieldText(state.info.LeaderName) == PlayerName()) {
        if (CPartyBoardFrame* board = CPartyBoardFrame::GetInstance())
            board->TakeOverPost(name);
    }
    CChatFrame* chat = CChatFrame::GetInstance();
    if (info.DBID == PlayerDBID() && chat && chat->GetVoiceChannelType() == 0)
        chat->JoinVoiceChannel(2, "");
}

void NetCli_PartyChild::R_FixPartyMember(const PartyMemberInfo& info)
{
    RaidMemberEntry* entry = GetRaidMemberByDBID(info.DBID);
    if (!entry)
        return;
    FixEntry(*entry, info, true);
    RebuildPartyList();
}

void NetCli_PartyChild::R_DelPartyMember(const PartyMemberInfo& info)
{
    PartyModuleState& state = PartyModule();
    if (CRoleSprite* world = WorldSprite(info.DBID))
        world->SetPartyMember(false);
    if (info.DBID == PlayerDBID()) {
        for (const auto& entry : state.raid)
            if (CRoleSprite* world = WorldSprite(entry->DBID); world && world->IsPartyMember())
                world->SetPartyMember(false);
        Line("SYS_PARTY_LEAVE");
        ClearPartyInfo();
        return;
    }
    const auto found = std::ranges::find_if(state.raid, [&](const auto& entry) { return entry->DBID == info.DBID; });
    if (found == state.raid.end())
        return;
    std::unique_ptr<RaidMemberEntry> removed = std::move(*found);
    BroadcastRemoval(removed->sprite.get());
    state.raid.erase(found);
    RebuildPartyList();
    removed.reset();
    LineWithName("SYS_PARTY_UNINVITE", FieldText(info.name));
    if (state.raid.empty())
        Line("SYS_PARTY_DISBAND");
}

void NetCli_PartyChild::R_PartyMemberOffline(std::int32_t DBID)
{
    if (RaidMemberEntry* entry = GetRaidMemberByDBID(DBID))
        entry->GItemID = -1;
    party::SendMemberChanged();
}

void NetCli_PartyChild::StorePendingMemberValues(std::int32_t DBID, std::int32_t hp, std::int32_t power1,
                                                 std::int32_t power2, std::int32_t power3)
{
    std::array<std::int32_t, 8>& values = PartyModule().PendingMemberValues[DBID];
    values[kHP] = hp;
    values[kPower1] = power1;
    values[kPower2] = power2;
    values[kPower3] = power3;
}

void NetCli_PartyChild::StorePendingMemberMaxValues(std::int32_t DBID, std::int32_t maxHP, std::int32_t maxPower1,
                                                    std::int32_t maxPower2, std::int32_t maxPower3)
{
    std::array<std::int32_t, 8>& values = PartyModule().PendingMemberValues[DBID];
    values[kMaxHP] = maxHP;
    values[kMaxPower1] = maxPower1;
    values[kMaxPower2] = maxPower2;
    values[kMaxPower3] = maxPower3;
}

const std::array<std::int32_t, 8>* NetCli_PartyChild::GetPendingMemberValues(std::int32_t DBID)
{
    const auto& pending = PartyModule().PendingMemberValues;
    const auto found = pending.find(DBID);
    return found == pending.end() ? nullptr : &found->second;
}

void NetCli_PartyChild::RebuildPartyList()
{
    PartyModuleState& state = PartyModule();
    state.party.clear();
    state.playerPosition = -1;
    const std::int32_t self = PlayerDBID();
    for (const auto& entry : state.raid)
        if (entry->DBID == self) {
            state.playerPosition = entry->raidPosition;
            break;
        }
    for (const auto& entry : state.raid)
        if (entry->DBID != self && entry->raidPosition / 6 == state.playerPosition / 6 &&
            state.party.size() < static_cast<std::size_t>(kMaxPartyMembers - 1))
            state.party.push_back(entry.get());
    party::SendMemberChanged();
}

void NetCli_PartyChild::ClearPartyInfo()
{
    PartyModuleState& state = PartyModule();
    CChatFrame* chat = CChatFrame::GetInstance();
    if (!CPartyFrame::GetInstance())
        platform::DebugOutput("NetCli_PartyChild::ClearPartyInfo() : g_pPartyFrame == NULL");
    else if (chat && chat->GetVoiceChannelType() == 2)
        chat->ClearVoiceChannel();
    std::vector<std::unique_ptr<RaidMemberEntry>> removed = std::move(state.raid);
    state.raid.clear();
    for (const auto& entry : removed)
        BroadcastRemoval(entry->sprite.get());
    state.party.clear();
    state.playerPosition = -1;
    removed.clear();
    state.PendingMemberValues.clear();
    state.PartyLeaderName.clear();
    state.PartyState = kStateNone;
    ClearLootRolls();
    state.assigns.clear();
    if (CLootFrame* loot = CLootFrame::GetInstance())
        loot->SendLootAssignUpdate();
    party::SendMemberChanged();
    party::SendLeaderChanged();
    ClearRaidTargets();
}

// Queries

RaidMemberEntry* NetCli_PartyChild::GetPartyMember(int index)
{
    const auto& list = PartyModule().party;
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
}

RaidMemberEntry* NetCli_PartyChild::GetRaidMemberByPos(std::int32_t position)
{
    for (const auto& entry : PartyModule().raid)
        if (entry->raidPosition == position)
            return entry.get();
    return nullptr;
}

RaidMemberEntry* NetCli_PartyChild::GetRaidMemberByDBID(std::int32_t DBID)
{
    for (const auto& entry : PartyModule().raid)
        if (entry->DBID == DBID)
            return entry.get();
    return nullptr;
}

RaidMemberEntry* NetCli_PartyChild::GetRaidMemberByIndex(int index)
{
    const auto& list = PartyModule().raid;
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

RaidMemberEntry* NetCli_PartyChild::GetRaidMemberByGItemID(std::int32_t GItemID)
{
    for (const auto& entry : PartyModule().raid)
        if (entry->GItemID == GItemID)
            return entry.get();
    return nullptr;
}

bool NetCli_PartyChild::IsPartyMemberName(const char* name)
{
    if (!name)
        return false;
    return std::ranges::any_of(PartyModule().party, [&](const RaidMemberEntry* entry) { return entry->name == name; });
}

bool NetCli_PartyChild::IsRaidMemberName(const char* name)
{
    if (!name || PartyModule().info.PartyType != 1)
        return false;
    return std::ranges::any_of(PartyModule().raid, [&](const auto& entry) { return entry->name == name; });
}

int NetCli_PartyChild::GetPartyMemberCount()
{
    return static_cast<int>(PartyModule().party.size());
}

int NetCli_PartyChild::GetRaidMemberCount()
{
    return static_cast<int>(PartyModule().raid.size());
}

int NetCli_PartyChild::GetPartyLeaderIndex()
{
    const auto& list = PartyModule().party;
    const auto found =
        std::ranges::find_if(list, [](const RaidMemberEntry* entry) { return IsLeaderName(entry->name); });
    return static_cast<int>(found - list.begin());
}

int NetCli_PartyChild::GetRaidLeaderIndex()
{
    const auto& list = PartyModule().raid;
    const auto found = std::ranges::find_if(list, [](const auto& entry) { return IsLeaderName(entry->name); });
    return static_cast<int>(found - list.begin());
}

std::int32_t NetCli_PartyChild::GetPlayerRaidPosition()
{
    return PartyModule().playerPosition;
}

// Raid management

bool NetCli_Party::SL_MoveRaidMember(std::int32_t movedDBID, std::int32_t targetDBID, std::int32_t targetPosition,
                                     std::int32_t sourcePosition)
{
    auto packet = NewPacket<PG_Party_CtoL_MoveRaidMember>();
    packet.movedDBID = movedDBID;
    packet.targetDBID = targetDBID;
    packet.targetPosition = targetPosition;
    packet.sourcePosition = sourcePosition;
    return SendPacket(packet, PacketTarget::Chat);
}

bool NetCli_Party::SL_SetRaidMemberFlags(std::int32_t DBID, std::int32_t flags)
{
    auto packet = NewPacket<PG_Party_CtoL_SetRaidMemberFlags>();
    packet.DBID = DBID;
    packet.flags = flags;
    return SendPacket(packet, PacketTarget::Chat);
}

bool NetCli_Party::SetRaidAssistantRequest(std::int32_t position, bool on)
{
    return SendRaidFlags(position, true, on ? kRaidAssistant : 0, on ? 0 : kRaidAssistant);
}

bool NetCli_Party::SetRaidMainTankRequest(std::int32_t position, bool on)
{
    return SendRaidFlags(position, false, on ? kRaidMainTank : 0,
                         on ? static_cast<std::uint8_t>(kRaidMainAttacker) : static_cast<std::uint8_t>(kRaidMainTank));
}

bool NetCli_Party::SetRaidMainAttackerRequest(std::int32_t position, bool on)
{
    return SendRaidFlags(position, false, on ? kRaidMainAttacker : 0,
                         on ? static_cast<std::uint8_t>(kRaidMainTank) : static_cast<std::uint8_t>(kRaidMainAttacker));
}

bool NetCli_Party::RaidDegradeRequest(std::int32_t position)
{
    const bool leader = PartyModule().PartyState == kStateLeader;
    return SendRaidFlags(position, false, 0,
                         static_cast<std::uint8_t>(kRaidMainTank | kRaidMainAttacker | (leader ? kRaidAssistant : 0)));
}

bool NetCli_Party::MoveRaidMemberRequest(std::int32_t sourcePosition, std::int32_t targetPosition)
{
    if (PartyModule().info.PartyType != 1 || !MayManageRaid())
        return false;
    const RaidMemberEntry* moved = NetCli_PartyChild::GetRaidMemberByPos(sourcePosition);
    if (!moved)
        return false;
    const RaidMemberEntry* target = NetCli_PartyChild::GetRaidMemberByPos(targetPosition);
    return SL_MoveRaidMember(moved->DBID, target ? target->DBID : -1, targetPosition, sourcePosition);
}
