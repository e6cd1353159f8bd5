#include "game/packets/social/Party.h"

#include "game/shell/GameMain.h"
#include "game/windows/items/LootFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "util/Format.h"

#include <algorithm>
#include <cstring>

namespace {

struct PartyState {
    std::int32_t state = NetCli_Party::kStateNone;
    PartyBaseInfo info{};
    std::deque<LootRollEntry> rolls;
    std::deque<LootAssignEntry> assigns;
};

PartyBaseInfo DefaultBaseInfo()
{
    PartyBaseInfo info{};
    info.PartyID = -1;
    info.LootMethod = static_cast<std::int32_t>(LootMethod::Alternate);
    info.LootThreshold = 1;
    return info;
}

PartyState& State()
{
    static PartyState state{NetCli_Party::kStateNone, DefaultBaseInfo(), {}, {}};
    return state;
}

NetCli_PartyChild* Child()
{
    return NetCli_PartyChild::GetInstance();
}

bool IsUniqueRecord(const GameObjDbStructEx* record)
{
    return (record->Mode & GameObjDbStructEx::kModeUnique) != 0;
}

std::string ItemLink(const ItemFieldStruct& item)
{
    ItemFieldStruct copy = item;
    std::string link;
    BuildItemLink(&copy, link, false);
    return link;
}

void SystemLine(const std::string& text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", text.c_str(), "");
}

std::int32_t PlayerDBID()
{
    return g_pGameMain ? g_pGameMain->GetPlayerDBID() : 0;
}

bool SendLootChoice(std::int32_t lootId, LootChoice choice, std::int32_t value)
{
    auto packet = NewPacket<PG_Party_CtoL_LootChoice>();
    packet.lootId = lootId;
    packet.choice = static_cast<std::int32_t>(choice);
    packet.value = value;
    return SendPacket(packet, PacketTarget::Chat);
}

struct PG_Party_CtoL_SetPartyInfo {
    GAME_PACKET_ID(811);
    PartyBaseInfo info;
};
static_assert(sizeof(PG_Party_CtoL_SetPartyInfo) == 120);

} // namespace

bool NetCli_PartyChild::Init()
{
    if (GetInstance())
        return false;
    ResetPartyState();
    return PacketModuleChild::Init();
}

bool NetCli_Party::_Init()
{
    // PENDING(NetCli_Party::R_PartyInvite): the party's other ids (801, 806 to 809, 824, 826, the battleground
    // party's 829 to 841 and 844), its disconnect callback and its relay kinds 800 to 802 are registered in their
    // order around these.
    RegisterPacket<PG_Party_LtoC_LootItem>([](int, const auto& packet) {
        if (NetCli_PartyChild* child = Child())
            child->R_PartyLootItem(packet.lootId, packet.item, std::span(packet.candidates, packet.candidateCount),
                                   packet.kind);
    });
    RegisterPacket<PG_Party_LtoC_LootRoll>([](int, const auto& packet) {
        if (NetCli_PartyChild* child = Child())
            child->R_PartyLootRoll(packet.lootId, packet.DBID, packet.value);
    });
    RegisterPacket<PG_Party_LtoC_GetItem>([](int, const auto& packet) {
        if (NetCli_PartyChild* child = Child())
            child->R_PartyGetItem(packet.DBID, packet.item, packet.lootId);
    });
    return true;
}

bool NetCli_Party::_Release()
{
    NetCli_PartyChild::ResetPartyState();
    return NetCli_PartyChild::Release();
}

void NetCli_PartyChild::ResetPartyState()
{
    PartyState& state = State();
    state.state = kStateNone;
    state.info = DefaultBaseInfo();
    state.rolls.clear();
    state.assigns.clear();
}

// Senders

bool NetCli_Party::SL_RollItem(std::int32_t lootId)
{
    return SendLootChoice(lootId, LootChoice::Roll, -1);
}

bool NetCli_Party::SL_PassItem(std::int32_t lootId)
{
    return SendLootChoice(lootId, LootChoice::Pass, -1);
}

bool NetCli_Party::SL_AssignItem(std::int32_t lootId, std::int32_t DBID)
{
    return SendLootChoice(lootId, LootChoice::Assign, DBID);
}

bool NetCli_Party::SL_GreedItem(std::int32_t lootId)
{
    return SendLootChoice(lootId, LootChoice::Greed, -1);
}

bool NetCli_Party::SL_SetPartyInfo(const PartyBaseInfo& info)
{
    auto packet = NewPacket<PG_Party_CtoL_SetPartyInfo>();
    packet.info = info;
    return SendPacket(packet, PacketTarget::Chat);
}

int NetCli_Party::AssignLootRequest(std::int32_t lootId, std::int32_t DBID)
{
    const LootAssignEntry* entry = NetCli_PartyChild::FindLootAssign(lootId);
    if (!entry || std::ranges::find(entry->candidates, DBID) == entry->candidates.end())
        return -1;
    SL_AssignItem(lootId, DBID);
    return 0;
}

int NetCli_Party::SetLootMethodRequest(LootMethod method, const char* name)
{
    PartyState& state = State();
    if (state.state != kStateLeader)
        return -1;
    PartyBaseInfo info = state.info;
    const auto current = static_cast<LootMethod>(info.LootMethod);
    switch (method) {
    case LootMethod::FreeForAll:
        if (current == LootMethod::FreeForAll)
            return -1;
        info.LootThreshold = 99;
        break;
    case LootMethod::Master: {
        char assigner[sizeof(info.AssignerName)];
        CopyTextField(assigner, name ? name : info.LeaderName);
        if (current == LootMethod::Master && std::strcmp(assigner, info.AssignerName) == 0)
            return 0;
        std::memcpy(info.AssignerName, assigner, sizeof(assigner));
        info.LootThreshold = 1;
        break;
    }
    case LootMethod::Alternate:
        if (current == LootMethod::Alternate)
            return -1;
        info.LootThreshold = 1;
        break;
    default: return -1;
    }
    info.LootMethod = static_cast<std::int32_t>(method);
    SL_SetPartyInfo(info);
    return 0;
}

int NetCli_Party::SetLootThresholdRequest(std::int32_t threshold)
{
    PartyState& state = State();
    if (state.state != kStateLeader)
        return -1;
    if (state.info.LootThreshold == threshold)
        return 0;
    if (state.info.LootMethod == static_cast<std::int32_t>(LootMethod::FreeForAll))
        return 0;
    state.info.LootThreshold = threshold;
    SL_SetPartyInfo(state.info);
    return 0;
}

std::int32_t NetCli_Party::GetPartyState()
{
    return State().state;
}

void NetCli_Party::SetPartyState(std::int32_t state)
{
    State().state = state;
}

const PartyBaseInfo& NetCli_Party::GetPartyBaseInfo()
{
    return State().info;
}

void NetCli_Party::SetPartyBaseInfo(const PartyBaseInfo& info)
{
    State().info = info;
}

// Loot

void NetCli_PartyChild::R_PartyLootItem(std::int32_t lootId, const ItemFieldStruct& item,
                                        std::span<const std::int32_t> candidates, std::int32_t kind)
{
    const GameObjDbStructEx* record = CNetGlobal::GetObj(item.ObjID);
    if (!record)
        return;
    const std::string link = ItemLink(item);
    SystemLine(FormatText("%s %s", GameData().GetString("SYS_PARTY_TREASURE"), link));
    PartyState& state = State();
    switch (static_cast<LootKind>(kind)) {
    case LootKind::Roll:
    case LootKind::RollToo: {
        if (std::ranges::find(candidates, PlayerDBID()) == candidates.end())
            return;
        if (IsUniqueRecord(record) && CNetGlobal::GetPlayerRole().HoldsObject(item.ObjID, true, true)) {
            SL_PassItem(lootId);
            return;
        }
        if (state.rolls.size() >= kMaxLootEntries)
            return;
        LootRollEntry entry{};
        entry.lootId = lootId;
        entry.rollTime = LootRollEntry::kRollTime;
        entry.item = item;
        state.rolls.push_back(entry);
        return;
    }
    case LootKind::Assign:
        if (state.assigns.size() >= kMaxLootEntries)
            return;
        state.assigns.push_back({lootId, item, {candidates.begin(), candidates.end()}});
        if (CLootFrame* loot = CLootFrame::GetInstance())
            loot->SendLootAssignUpdate();
        return;
    default: return;
    }
}

std::string NetCli_PartyChild::FormatLootRollLine(std::string_view name, std::string_view link, std::int32_t value)
{
    const ObjectDataClass& data = GameData();
    if (value >= 100)
        return FormatText("[%s] : %s%s %d", name, data.GetString("SYS_NEED"), link, value - 99);
    if (value < 0)
        return FormatText("[%s] : %s%s", name, data.GetString("SYS_GIVE_UP"), link);
    return FormatText("[%s] : %s%s %d", name, data.GetString("SYS_GREED"), link, value + 1);
}

void NetCli_PartyChild::R_PartyLootRoll(std::int32_t lootId, std::int32_t DBID, std::int32_t value)
{
    const char* name = GetRaidMemberNameByDBID(DBID);
    LootRollEntry* roll = FindLootRoll(lootId);
    if (!name || !roll)
        return;
    SystemLine(FormatLootRollLine(name, ItemLink(roll->item), value));
    if (DBID != PlayerDBID())
        return;
    roll->state = 2;
    if (CLootFrame* loot = CLootFrame::GetInstance())
        loot->CancelLootRoll(lootId);
}

void NetCli_PartyChild::R_PartyGetItem(std::int32_t DBID, const ItemFieldStruct& item, std::int32_t lootId)
{
    if (const char* name = GetRaidMemberNameByDBID(DBID); name && DBID != PlayerDBID())
        SystemLine(FormatText(GameData().GetString("SYS_PARTY_GET_ITEM"), name, ItemLink(item)));
    RemoveLootAssign(lootId);
    if (LootRollEntry* roll = FindLootRoll(lootId)) {
        roll->countdown = 1.0f;
        roll->state = 3;
        if (CLootFrame* loot = CLootFrame::GetInstance())
            loot->CancelLootRoll(lootId);
    }
}

LootRollEntry* NetCli_PartyChild::FindLootRoll(std::int32_t lootId)
{
    for (LootRollEntry& entry : State().rolls)
        if (entry.lootId == lootId)
            return &entry;
    return nullptr;
}

LootAssignEntry* NetCli_PartyChild::FindLootAssign(std::int32_t lootId)
{
    for (LootAssignEntry& entry : State().assigns)
        if (entry.lootId == lootId)
            return &entry;
    return nullptr;
}

const std::deque<LootRollEntry>& NetCli_PartyChild::GetLootRolls()
{
    return State().rolls;
}

const std::deque<LootAssignEntry>& NetCli_PartyChild::GetLootAssigns()
{
    return State().assigns;
}

const char* NetCli_PartyChild::GetLootAssignCandidateName(std::int32_t lootId, int index)
{
    const LootAssignEntry* entry = FindLootAssign(lootId);
    if (!entry || index < 0 || index >= static_cast<int>(entry->candidates.size()))
        return nullptr;
    return GetRaidMemberNameByDBID(entry->candidates[static_cast<std::size_t>(index)]);
}

bool NetCli_PartyChild::IsSelfLootAssigner()
{
    const PartyState& state = State();
    return (state.state == kStateLeader || state.state == kStateMember) &&
           state.info.LootMethod == static_cast<std::int32_t>(LootMethod::Master) && g_pGameMain &&
           FieldText(state.info.AssignerName) == g_pGameMain->GetPlayerName();
}

void NetCli_PartyChild::UpdateLootRolls(float seconds)
{
    std::deque<LootRollEntry>& rolls = State().rolls;
    for (auto entry = rolls.begin(); entry != rolls.end(); ++entry) {
        if (entry->state == 0) {
            CLootFrame* loot = CLootFrame::GetInstance();
            if (loot && loot->ShowLootItem(entry->lootId))
                entry->state = 1;
        } else if (entry->state == 3) {
            entry->countdown -= seconds;
            if (entry->countdown < 0.0f) {
                rolls.erase(entry);
                return;
            }
        }
    }
}

void NetCli_PartyChild::ClearLootRolls()
{
    std::deque<LootRollEntry>& rolls = State().rolls;
    if (CLootFrame* loot = CLootFrame::GetInstance())
        for (const LootRollEntry& entry : rolls)
            loot->CancelLootRoll(entry.lootId);
    rolls.clear();
}

void NetCli_PartyChild::RemoveLootAssign(std::int32_t lootId)
{
    std::deque<LootAssignEntry>& assigns = State().assigns;
    const auto entry = std::ranges::find_if(assigns, [&](const LootAssignEntry& e) { return e.lootId == lootId; });
    if (entry == assigns.end())
        return;
    assigns.erase(entry);
    if (CLootFrame* loot = CLootFrame::GetInstance())
        loot->SendLootAssignUpdate();
}

const char* NetCli_PartyChild::GetRaidMemberNameByDBID(std::int32_t /*DBID*/)
{
    // PENDING(NetCli_PartyChild::GetRaidMemberByDBID): the name of the member sprite of the raid member list's
    // entry with the DBID; null while the list has none.
    return nullptr;
}
