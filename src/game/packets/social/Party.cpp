#include "game/packets/social/Party.h"

#include "game/packets/social/PartyModuleState.h"

#include "game/packets/social/Channel.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/LootFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "net/session/CliNetTavik.h"
#include "platform/os/DebugOutput.h"
#include "util/Format.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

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

} // namespace

PartyBaseInfo DefaultPartyBaseInfo()
{
    PartyBaseInfo info{};
    info.PartyID = -1;
    info.LootMethod = static_cast<std::int32_t>(LootMethod::Alternate);
    info.LootThreshold = 1;
    return info;
}

bool NetCli_PartyChild::Init()
{
    if (GetInstance())
        return false;
    ResetPartyState();
    return PacketModuleChild::Init();
}

namespace {

/// Registers a relay kind of exactly the message's size, handing a copy of the message on.
template <class Message>
void RegisterKind(std::int32_t kind, void (*handler)(NetCli_PartyChild&, const Message&))
{
    NetCli_Channel::RegCliToCliFunction(
        kind,
        [handler](const std::uint8_t* bytes, std::int32_t) {
            Message message;
            std::memcpy(&message, bytes, sizeof(message));
            if (NetCli_PartyChild* child = Child())
                handler(*child, message);
        },
        static_cast<std::int32_t>(sizeof(Message)), static_cast<std::int32_t>(sizeof(Message)));
}

/// Packets 826, 836 and 839: one byte that nothing reads.
void RegisterReserved(std::int32_t id, void (NetCli_Party::*handler)(std::uint8_t))
{
    RegisterRawPacket(id, [handler](int, ByteView packet) {
        if (packet.size() < kPartyReservedPacketSize) {
            ReportDroppedPacket(packet, "shorter than its record");
            return;
        }
        if (NetCli_PartyChild* child = Child())
            (child->*handler)(packet[4]);
    });
}

void OnPartyBoardRaidInfo(const PG_Party_LtoC_PartyBoardRaidInfo& packet)
{
    std::vector<PartyBoardRaidEntry>& list = PartyModule().boardRaidList;
    if (packet.entryIndex == 0)
        list.clear();
    // A post's raid holds at most a raid; more entries than that are not gathered.
    if (packet.totalCount != 0 && list.size() < static_cast<std::size_t>(NetCli_Party::kMaxRaidMembers))
        list.push_back(packet.entry);
    if (list.size() < packet.totalCount && list.size() < static_cast<std::size_t>(NetCli_Party::kMaxRaidMembers))
        return;
    const std::vector<PartyBoardRaidEntry> delivered = std::move(list);
    list.clear();
    if (NetCli_PartyChild* child = Child())
        child->R_PartyBoardRaidList(packet.postKey, delivered);
}

} // namespace

bool NetCli_Party::_Init()
{
    RegisterPacket<PG_Party_LtoC_Invite>([](int, const auto& packet) {
        if (NetCli_PartyChild* child = Child())
            child->R_PartyInvite(std::string(FieldText(packet.inviterName)).c_str(), packet.honorValue);
    });
    RegisterPacket<PG_Party_LtoC_PartyBaseInfo>([](int, const auto& packet) {
        if (NetCli_PartyChild* child = Child())
            child->R_PartyBaseInfo(packet.info);
    });
    RegisterPacket<PG_Party_LtoC_AddMember>([](int, const auto& packet) {
        if (NetCli_PartyChild* child = Child())
            child->R_AddPartyMember(packet.info);
    });
    RegisterPacket<PG_Party_LtoC_DelMember>([](int, const auto& packet) {
        if (NetCli_PartyChild* child = Child())
            child->R_DelPartyMember(packet.info);
    });
    RegisterPacket<PG_Party_LtoC_FixMember>([](int, const auto& packet) {
        if (NetCli_PartyChild* child = Child())
            child->R_FixPartyMember(packet.info);
    });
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
    RegisterPacket<PG_Party_LtoC_MemberOffline>([](int, const auto& packet) {
        if (NetCli_PartyChild* child = Child())
            child->R_PartyMemberOffline(packet.DBID);
    });
    RegisterReserved(826, &NetCli_Party::R_Reserved826);
    RegisterPacket<PG_Party_LtoC_BGPartyInfo>([](int, const auto& packet) {
        if (NetCli_PartyChild* child = Child())
            child->R_BGPartyInfo(packet.valueA, packet.leaderDBID);
    });
    RegisterPacket<PG_Party_LtoC_BGInvite>([](int, const auto& packet) {
        if (NetCli_PartyChild* child = Child())
            child->R_BGPartyInvite(packet.inviterDBID);
    });
    RegisterPacket<PG_Party_LtoC_BGAddMember>([](int, const auto& packet) {
        if (NetCli_PartyChild* child = Child())
            child->R_BGAddMember(packet.valueA, packet.DBID, packet.raidPosition, packet.valueB);
    });
    RegisterPacket<PG_Party_LtoC_BGDelMember>([](int, const auto& packet) {
        if (NetCli_PartyChild* child = Child())
            child->R_BGDelMember(packet.DBID);
    });
    RegisterPacket<PG_Party_LtoC_BGFixMember>([](int, const auto& packet) {
        if (NetCli_PartyChild* child = Child())
            child->R_BGFixMember(packet.valueA, packet.DBID, packet.raidPosition, packet.valueB);
    });
    RegisterReserved(836, &NetCli_Party::R_Reserved836);
    RegisterReserved(839, &NetCli_Party::R_Reserved839);
    RegisterRawPacket(PG_Party_LtoC_BGPartyTalk::kPGId, [](int, ByteView packet) {
        // The text must hold at least one byte after the fixed part.
        if (packet.size() <= sizeof(PG_Party_LtoC_BGPartyTalk)) {
            ReportDroppedPacket(packet, "shorter than its record");
            return;
        }
        const std::optional<PG_Party_LtoC_BGPartyTalk> head = ReadPacket<PG_Party_LtoC_BGPartyTalk>(packet);
        if (NetCli_PartyChild* child = Child(); child && head)
            child->R_BGPartyTalk(head->senderGItemID, TailText(packet, sizeof(PG_Party_LtoC_BGPartyTalk)));
    });
    RegisterPacket<PG_Party_LtoC_PartyBoardRaidInfo>([](int, const auto& packet) { OnPartyBoardRaidInfo(packet); });

    CNetGlobal::GetMainManager().RegOnServerDisconnectFunction(
        [](int serverId) { NetCli_Party::OnEvent_ServerDisConnect(serverId); });

    RegisterKind<CliToCli_AskJoinParty>(kCliToCliAskJoinParty, [](NetCli_PartyChild& child, const auto& message) {
        child.R_AskJoinParty(std::string(FieldText(message.askerName)).c_str(), message.mainClass, message.mainLevel,
                             message.subClass, message.subLevel);
    });
    RegisterKind<CliToCli_AskJoinPartyResult>(
        kCliToCliAskJoinPartyResult, [](NetCli_PartyChild& child, const auto& message) {
            child.R_AskJoinPartyResult(std::string(FieldText(message.answererName)).c_str(), message.accepted != 0);
        });
    RegisterKind<CliToCli_DeletePartyBoardPost>(
        kCliToCliDeletePartyBoardPost, [](NetCli_PartyChild& child, const auto&) { child.R_DeletePartyBoardPost(); });
    return true;
}

void NetCli_Party::OnEvent_ServerDisConnect(std::int32_t serverId)
{
    if (NetCli_PartyChild* child = Child())
        child->R_ChatServerDisconnect(serverId);
    else
        platform::DebugOutput(
            FormatText("NetCli_Party::OnEvent_ServerDisConnect(%d) Error : This == NULL !\n", serverId).substr(0, 255));
}

bool NetCli_Party::_Release()
{
    NetCli_PartyChild::ResetPartyState();
    return NetCli_PartyChild::Release();
}

void NetCli_PartyChild::ResetPartyState()
{
    // Member sprites are not the sprite layer's business at start-up and release; they simply go.
    PartyModule() = PartyModuleState{};
    PartyModule().info = DefaultPartyBaseInfo();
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
    PartyModuleState& state = PartyModule();
    if (state.PartyState != kStateLeader)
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
    PartyModuleState& state = PartyModule();
    if (state.PartyState != kStateLeader)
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
    return PartyModule().PartyState;
}

void NetCli_Party::SetPartyState(std::int32_t state)
{
    PartyModule().PartyState = state;
}

const PartyBaseInfo& NetCli_Party::GetPartyBaseInfo()
{
    return PartyModule().info;
}

void NetCli_Party::SetPartyBaseInfo(const PartyBaseInfo& info)
{
    PartyModule().info = info;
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
    PartyModuleState& state = PartyModule();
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
    for (LootRollEntry& entry : PartyModule().rolls)
        if (entry.lootId == lootId)
            return &entry;
    return nullptr;
}

LootAssignEntry* NetCli_PartyChild::FindLootAssign(std::int32_t lootId)
{
    for (LootAssignEntry& entry : PartyModule().assigns)
        if (entry.lootId == lootId)
            return &entry;
    return nullptr;
}

const std::deque<LootRollEntry>& NetCli_PartyChild::GetLootRolls()
{
    return PartyModule().rolls;
}

const std::deque<LootAssignEntry>& NetCli_PartyChild::GetLootAssigns()
{
    return PartyModule().assigns;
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
    const PartyModuleState& state = PartyModule();
    return (state.PartyState == kStateLeader || state.PartyState == kStateMember) &&
           state.info.LootMethod == static_cast<std::int32_t>(LootMethod::Master) && g_pGameMain &&
           FieldText(state.info.AssignerName) == g_pGameMain->GetPlayerName();
}

void NetCli_PartyChild::UpdateLootRolls(float seconds)
{
    std::deque<LootRollEntry>& rolls = PartyModule().rolls;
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
    std::deque<LootRollEntry>& rolls = PartyModule().rolls;
    if (CLootFrame* loot = CLootFrame::GetInstance())
        for (const LootRollEntry& entry : rolls)
            loot->CancelLootRoll(entry.lootId);
    rolls.clear();
}

void NetCli_PartyChild::RemoveLootAssign(std::int32_t lootId)
{
    std::deque<LootAssignEntry>& assigns = PartyModule().assigns;
    const auto entry = std::ranges::find_if(assigns, [&](const LootAssignEntry& e) { return e.lootId == lootId; });
    if (entry == assigns.end())
        return;
    assigns.erase(entry);
    if (CLootFrame* loot = CLootFrame::GetInstance())
        loot->SendLootAssignUpdate();
}

const char* NetCli_PartyChild::GetRaidMemberNameByDBID(std::int32_t DBID)
{
    const RaidMemberEntry* entry = GetRaidMemberByDBID(DBID);
    return entry ? entry->name.c_str() : nullptr;
}
