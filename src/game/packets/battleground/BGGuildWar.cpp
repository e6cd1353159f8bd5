#include "game/packets/battleground/BGGuildWar.h"

#include "game/shell/GameMain.h"
#include "game/windows/battleground/GuildWarScore.h"
#include "game/windows/housing/GuildHouseWarStatus.h"
#include "game/windows/housing/GuildHousesFrame.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "util/BlockPacking.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

NetCli_BG_GuildWarChild* Child()
{
    return NetCli_BG_GuildWarChild::GetInstance();
}

} // namespace

bool NetCli_BG_GuildWar::_Init()
{
    RegisterPacket<PG_BG_GuildWar_LtoC_Notice>([](int, const auto& packet) {
        if (Child())
            Child()->R_WarNotice(packet.value, {});
    });
    RegisterRawPacket(PG_BG_GuildWar_LtoC_WarInfo::kPGId, [](int, ByteView bytes) {
        const auto packet = ReadPacket<PG_BG_GuildWar_LtoC_WarInfo>(bytes);
        const auto entries = ReadWarInfo(bytes);
        if (packet && entries && Child())
            Child()->R_WarInfo(packet->unread, packet->zoneGroupKey, packet->warStatus, packet->time, *entries);
    });
    RegisterPacket<PG_BG_GuildWar_LtoC_RegisterResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_RegisterResult(packet.result, packet.entry);
    });
    RegisterPacket<PG_BG_GuildWar_LtoC_WarState>([](int, const auto& packet) {
        if (Child())
            Child()->R_WarState(packet.warState, packet.time);
    });
    RegisterPacket<PG_BG_GuildWar_LtoC_EnterWarResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_EnterWarResult(packet.result);
    });
    RegisterPacket<PG_BG_GuildWar_LtoC_LeaveWarResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_LeaveWarResult(packet.value);
    });
    RegisterPacket<PG_BG_GuildWar_LtoC_WarScore>([](int, const auto& packet) {
        if (Child())
            Child()->R_WarScore(packet.score, packet.value);
    });
    RegisterPacket<PG_BG_GuildWar_LtoC_WarBegin>([](int, const auto&) {
        if (Child())
            Child()->R_WarBegin();
    });
    RegisterPacket<PG_BG_GuildWar_LtoC_WarEnd>([](int, const auto&) {
        if (Child())
            Child()->R_WarEnd();
    });
    RegisterPacket<PG_BG_GuildWar_LtoC_WarPlayerInfo>([](int, const auto& packet) {
        if (Child())
            Child()->R_WarPlayerInfo(packet.count, packet.index, packet.player);
    });
    RegisterRawPacket(PG_BG_GuildWar_LtoC_WarPlayerList::kPGId, [](int, ByteView bytes) {
        const auto players = ReadPlayerList(bytes);
        if (!players || !Child())
            return;
        const auto count = static_cast<std::int32_t>(players->size());
        for (std::int32_t index = 0; index < count; ++index)
            Child()->R_WarPlayerInfo(count, index, (*players)[static_cast<std::size_t>(index)]);
    });
    RegisterPacket<PG_BG_GuildWar_LtoC_WarPlayerScore>([](int, const auto& packet) {
        if (Child())
            Child()->R_WarPlayerScore(packet.memberId, packet.values);
    });
    RegisterRawPacket(PG_BG_GuildWar_LtoC_LadderHistory::kPGId, [](int, ByteView bytes) {
        if (Child())
            Child()->R_LadderHistory(ReadLadderHistory(bytes));
    });
    RegisterPacket<PG_BG_GuildWar_LtoC_LadderInfo>([](int, const auto& packet) {
        if (Child())
            Child()->R_LadderInfo(packet.entry);
    });
    return true;
}

bool NetCli_BG_GuildWar::_Release()
{
    return NetCli_BG_GuildWarChild::Release();
}

// ---- readers -------------------------------------------------------------------------------------------------------

std::optional<std::vector<GuildWarRegistration>> NetCli_BG_GuildWar::ReadWarInfo(ByteView packet)
{
    const auto info = ReadPacket<PG_BG_GuildWar_LtoC_WarInfo>(packet);
    if (!info)
        return std::nullopt;
    return ReadPacketTail<GuildWarRegistration>(packet, sizeof(*info), info->count,
                                                PG_BG_GuildWar_LtoC_WarInfo::kMaxCount);
}

std::optional<std::vector<GuildWarPlayer>> NetCli_BG_GuildWar::ReadPlayerList(ByteView packet)
{
    const auto head = ReadPacket<PG_BG_GuildWar_LtoC_WarPlayerList>(packet);
    if (!head)
        return std::nullopt;
    // The block must lie inside the packet.
    if (head->packedSize < 0 || static_cast<std::size_t>(head->packedSize) > packet.size() - sizeof(*head)) {
        ReportDroppedPacket(packet, "with a packed size beyond what it holds");
        return std::nullopt;
    }
    auto list = std::make_unique<GuildWarPlayerList>();
    std::memset(list.get(), 0, sizeof(*list));
    const ByteView block = packet.subspan(sizeof(*head), static_cast<std::size_t>(head->packedSize));
    const auto unpacked =
        UnpackBuffer(block, {reinterpret_cast<std::uint8_t*>(list.get()), sizeof(GuildWarPlayerList)});
    if (!unpacked)
        return std::vector<GuildWarPlayer>{};
    // Only entries that the unpacked bytes hold, at most the list's 500.
    const std::size_t held =
        *unpacked < sizeof(list->count) ? 0 : (*unpacked - sizeof(list->count)) / sizeof(GuildWarPlayer);
    const std::int64_t count =
        std::min<std::int64_t>({list->count, GuildWarPlayerList::kMaxCount, static_cast<std::int64_t>(held)});
    if (count <= 0)
        return std::vector<GuildWarPlayer>{};
    return std::vector<GuildWarPlayer>(list->players, list->players + count);
}

std::vector<GuildWarLadderHistoryEntry> NetCli_BG_GuildWar::ReadLadderHistory(ByteView packet)
{
    std::vector<GuildWarLadderHistoryEntry> entries;
    std::size_t offset = sizeof(std::int32_t);
    while (entries.size() < PG_BG_GuildWar_LtoC_LadderHistory::kMaxEntries &&
           offset + sizeof(GuildWarLadderHistoryEntry) <= packet.size()) {
        GuildWarLadderHistoryEntry entry;
        std::memcpy(&entry, packet.data() + offset, sizeof entry);
        if (entry.guildKey <= 0)
            break;
        entries.push_back(entry);
        offset += sizeof entry;
    }
    return entries;
}

// ---- senders -------------------------------------------------------------------------------------------------------

bool NetCli_BG_GuildWar::SL_WarInfoRequest()
{
    return SendPacket(NewPacket<PG_BG_GuildWar_CtoL_WarInfoRequest>(), PacketTarget::Local);
}

bool NetCli_BG_GuildWar::SL_RegisterRequest(std::int32_t zoneGroup, std::int32_t mode, std::int32_t count,
                                            std::uint8_t acceptAssignment, std::int32_t targetId)
{
    auto packet = NewPacket<PG_BG_GuildWar_CtoL_Register>();
    packet.mode = mode;
    packet.zoneGroupId = zoneGroup;
    packet.count = count;
    packet.acceptAssignment = acceptAssignment;
    packet.targetId = targetId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_BG_GuildWar::SL_EnterWar(std::int32_t zoneGroup)
{
    auto packet = NewPacket<PG_BG_GuildWar_CtoL_EnterWar>();
    packet.zoneGroupId = zoneGroup;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_BG_GuildWar::SL_LeaveWar()
{
    return SendPacket(NewPacket<PG_BG_GuildWar_CtoL_LeaveWar>(), PacketTarget::Local);
}

bool NetCli_BG_GuildWar::SL_LadderRequest(std::int32_t kind, std::int32_t guildKey)
{
    auto packet = NewPacket<PG_BG_GuildWar_CtoL_LadderRequest>();
    packet.kind = kind;
    packet.guildKey = guildKey;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_BG_GuildWar::EnterWarRequest(std::int32_t zoneGroup)
{
    if (g_pGameMain && g_pGameMain->GetZoneID() % 1000 > kIndependentZoneAbove) {
        g_pGameMain->ShowMessageDialog(questwin::Text("BG_MSG_IN_INDEPENDENT_ZONE_NOT_ALLOW_ENTER").c_str());
        return false;
    }
    return SL_EnterWar(zoneGroup);
}

// ---- what arrives --------------------------------------------------------------------------------------------------

void NetCli_BG_GuildWarChild::R_WarNotice(std::int32_t, ByteView) {}

void NetCli_BG_GuildWarChild::R_WarInfo(std::int32_t unread, std::int32_t zoneGroupKey, std::int32_t warStatus,
                                        std::int32_t time, std::span<const GuildWarRegistration> entries)
{
    if (CGuildHousesFrame* window = CGuildHousesFrame::GetInstance())
        window->OnWarMessage(unread, zoneGroupKey, warStatus, time, entries);
}

void NetCli_BG_GuildWarChild::R_RegisterResult(std::int32_t result, const GuildWarRegistration& entry)
{
    if (CGuildHousesFrame* window = CGuildHousesFrame::GetInstance())
        window->OnWarRegisterResult(result, entry);
}

void NetCli_BG_GuildWarChild::R_WarState(std::int32_t warState, std::int32_t time)
{
    if (CGuildHousesFrame* window = CGuildHousesFrame::GetInstance())
        window->OnWarStateChange(warState, time);
}

void NetCli_BG_GuildWarChild::R_EnterWarResult(std::uint8_t result)
{
    if (CGuildHousesFrame* window = CGuildHousesFrame::GetInstance())
        window->OnWarEnterResult(result);
}

void NetCli_BG_GuildWarChild::R_LeaveWarResult(std::uint8_t value)
{
    if (CGuildHousesFrame* window = CGuildHousesFrame::GetInstance())
        window->OnWarEnd(value);
}

void NetCli_BG_GuildWarChild::R_WarScore(const GuildWarScore& score, std::int32_t value)
{
    if (CGuildWarScore* window = CGuildWarScore::GetInstance())
        window->Update(&score, value);
    if (CGuildHousesFrame* house = CGuildHousesFrame::GetInstance())
        house->UpdateWarScore(score);
}

void NetCli_BG_GuildWarChild::R_WarBegin()
{
    if (CGuildHousesFrame* window = CGuildHousesFrame::GetInstance())
        window->OnWarBegin();
}

void NetCli_BG_GuildWarChild::R_WarEnd()
{
    if (CGuildHousesFrame* window = CGuildHousesFrame::GetInstance())
        window->OnWarFinished();
}

void NetCli_BG_GuildWarChild::R_WarPlayerInfo(std::int32_t count, std::int32_t index, const GuildWarPlayer& player)
{
    if (CGuildHouseWarStatus* status = CGuildHouseWarStatus::GetInstance())
        status->AddPlayer(count, index, player);
}

void NetCli_BG_GuildWarChild::R_WarPlayerScore(std::int32_t memberId, const std::int32_t (&values)[7])
{
    if (CGuildHouseWarStatus* status = CGuildHouseWarStatus::GetInstance())
        status->SetPlayerScore(memberId, values);
}

void NetCli_BG_GuildWarChild::R_LadderHistory(std::span<const GuildWarLadderHistoryEntry> entries)
{
    if (CGuildHousesFrame* window = CGuildHousesFrame::GetInstance())
        window->OnLadderHistory(entries);
}

void NetCli_BG_GuildWarChild::R_LadderInfo(const GuildWarLadderEntry& entry)
{
    if (CGuildHousesFrame* window = CGuildHousesFrame::GetInstance())
        window->OnLadderInfo(entry);
}
