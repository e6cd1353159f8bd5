#include "game/packets/social/FriendList.h"

#include "game/windows/social/SocialFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "util/BlockPacking.h"
#include "util/Schedular.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

struct ModuleState {
    std::vector<FriendSearchRecord> searchResults;
    std::uint32_t stay = 0;
};

ModuleState& State()
{
    static ModuleState state;
    return state;
}

NetCli_FriendList* Child()
{
    return NetCli_FriendListChild::GetInstance();
}

/// Hands the packet to the child after the online delay, unless the player left the world in between.
template <class Record, class Handle>
void HandleLater(const Record& packet, Handle handle)
{
    const std::uint32_t stay = State().stay;
    CNetGlobal::GetSchedular().Schedule(
        [packet, stay, handle](SchedularInfo*, void*) {
            if (stay == State().stay && Child())
                handle(*Child(), packet);
            return 0;
        },
        NetCli_FriendList::kOnlineDelayMs);
}

/// The packets that the module accepts and ignores.
constexpr std::array<std::int32_t, 3> kIgnored{951, 956, 958};
constexpr std::size_t kIgnoredSize = 13;

} // namespace

bool NetCli_FriendList::_Init()
{
    bool registered = RegisterRawPacket(kIgnored[0], [](int, ByteView packet) {
        if (packet.size() < kIgnoredSize)
            ReportDroppedPacket(packet, "shorter than its record");
    });
    registered &= RegisterPacket<PG_FriendList_LtoC_FriendOnline>(
        [](int, const auto& packet) {
            HandleLater(packet, [](NetCli_FriendList& child, const auto& p) { child.R_FriendOnline(p); });
        },
        {.managers = PacketRegistration::Managers::MainOnly});
    registered &= RegisterPacket<PG_FriendList_LtoC_FriendOffline>(
        [](int, const auto& packet) {
            HandleLater(packet, [](NetCli_FriendList& child, const auto& p) { child.R_FriendOffline(p.DBID); });
        },
        {.managers = PacketRegistration::Managers::MainOnly});
    for (const std::int32_t id : {kIgnored[1], kIgnored[2]})
        registered &= RegisterRawPacket(id, [](int, ByteView packet) {
            if (packet.size() < kIgnoredSize)
                ReportDroppedPacket(packet, "shorter than its record");
        });
    registered &= RegisterRawPacket(PG_FriendList_LtoC_SocialData::kPGId, [](int, ByteView packet) {
        if (Child())
            Child()->R_SocialData(packet);
    });
    registered &= RegisterRawPacket(PG_FriendList_LtoC_RelationMessage::kPGId, [](int, ByteView packet) {
        const auto message = ReadPacket<PG_FriendList_LtoC_RelationMessage>(packet);
        if (!message)
            return;
        if (packet.size() <= sizeof(*message)) {
            ReportDroppedPacket(packet, "without its text");
            return;
        }
        if (Child())
            Child()->R_RelationMessage(message->value, message->relation, TailText(packet, sizeof(*message)));
    });
    registered &= RegisterPacket<PG_FriendList_LtoC_SearchResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_SearchResult(packet);
    });
    return registered;
}

bool NetCli_FriendList::_Release()
{
    State().searchResults = {};
    return NetCli_FriendListChild::Release();
}

void NetCli_FriendList::OnLeaveWorld()
{
    ++State().stay;
}

std::uint32_t NetCli_FriendList::GetStay()
{
    return State().stay;
}

std::span<const FriendEntry> NetCli_FriendList::GetFriendList(std::int32_t kind)
{
    return static_cast<const SocialBlock&>(GetPlayerRole().Social()).List(kind);
}

const std::vector<FriendSearchRecord>& NetCli_FriendList::GetSearchResults()
{
    return State().searchResults;
}

// Senders

bool NetCli_FriendList::SL_SetFriendEntry(std::int32_t kind, std::int32_t index, const FriendEntry& entry)
{
    auto packet = NewPacket<PG_FriendList_CtoL_SetFriendEntry>();
    packet.kind = kind;
    packet.index = index;
    packet.entry = entry;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_FriendList::SL_DeleteFriendEntry(std::int32_t kind, std::int32_t DBID)
{
    auto packet = NewPacket<PG_FriendList_CtoL_DeleteFriendEntry>();
    packet.kind = kind;
    packet.DBID = DBID;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_FriendList::SL_UpdateFriendEntry(std::int32_t kind, const FriendEntry& entry)
{
    auto packet = NewPacket<PG_FriendList_CtoL_UpdateFriendEntry>();
    packet.kind = kind;
    packet.entry = entry;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_FriendList::SL_SetIntroduction(const char* text)
{
    auto packet = NewPacket<PG_FriendList_CtoL_SetIntroduction>();
    CopyTextField(packet.text, text && *text ? text : nullptr);
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_FriendList::SL_SetSocialDataField(std::int32_t index, const void* field)
{
    const auto* block = reinterpret_cast<const std::uint8_t*>(&GetPlayerRole().Social());
    const auto* begin = static_cast<const std::uint8_t*>(field);
    if (!begin || begin < block || begin >= block + SocialBlock::kSize)
        return false;
    auto packet = NewPacket<PG_FriendList_CtoL_SetSocialDataField>();
    packet.index = index;
    const std::size_t left = static_cast<std::size_t>(block + SocialBlock::kSize - begin);
    std::memcpy(packet.bytes, begin, std::min(kFieldSize, left));
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_FriendList::SL_SetSocialGroupInfo(const void* info)
{
    if (!info)
        return false;
    auto packet = NewPacket<PG_FriendList_CtoL_SetSocialGroupInfo>();
    std::memcpy(packet.info, info, sizeof packet.info);
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_FriendList::SL_SearchPlayers(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                                         std::int32_t f)
{
    auto packet = NewPacket<PG_FriendList_CtoL_SearchPlayers>();
    const std::int32_t values[] = {a, b, c, d, e, f};
    std::memcpy(packet.values, values, sizeof packet.values);
    return SendPacket(packet, PacketTarget::Zone);
}

// Handlers

void NetCli_FriendListChild::R_FriendOnline(const PG_FriendList_LtoC_FriendOnline& packet)
{
    if (CUI_Socal* social = CUI_Socal::GetInstance()) {
        const std::string name(FieldText(packet.name));
        social->OnFriendOnline(packet.DBID, name.c_str(),
                               {packet.valueB, packet.valueC, packet.valueD, packet.valueE, packet.valueF,
                                packet.valueG, packet.valueH, packet.valueI});
    }
}

void NetCli_FriendListChild::R_FriendOffline(std::int32_t DBID)
{
    if (CUI_Socal* social = CUI_Socal::GetInstance())
        social->OnFriendOffline(DBID);
}

void NetCli_FriendListChild::R_SocialData(ByteView packet)
{
    const auto head = ReadPacket<PG_FriendList_LtoC_SocialData>(packet);
    if (!head)
        return;
    const std::size_t held = packet.size() - sizeof(*head);
    if (head->packedSize < 0 || static_cast<std::size_t>(head->packedSize) > held) {
        ReportDroppedPacket(packet, "with a packed size beyond what it holds");
        return;
    }
    // Unpacked into a buffer of its own, so that a damaged block leaves the player's social data as it was.
    std::vector<std::uint8_t> unpacked(SocialBlock::kSize);
    const auto size = UnpackBuffer(packet.subspan(sizeof(*head), static_cast<std::size_t>(head->packedSize)), unpacked);
    if (!size || *size != SocialBlock::kSize) {
        ReportDroppedPacket(packet, "RetSize != 0");
        return;
    }
    std::memcpy(&GetPlayerRole().Social(), unpacked.data(), SocialBlock::kSize);
    // With the lists known, the window can answer other players' relation requests.
    if (CUI_Socal* social = CUI_Socal::GetInstance()) {
        social->SetChanged(true);
        social->SetAccepting(true);
    }
}

void NetCli_FriendListChild::R_RelationMessage(std::int32_t value, std::int32_t relation, std::string_view text)
{
    if (CUI_Socal* social = CUI_Socal::GetInstance())
        social->OnRelationMessage(value, relation, text);
}

void NetCli_FriendListChild::R_SearchResult(const PG_FriendList_LtoC_SearchResult& packet)
{
    std::vector<FriendSearchRecord>& results = State().searchResults;
    if (packet.continuation == 0)
        results.clear();
    if (packet.total != 0) {
        results.push_back(packet.record);
        if (static_cast<std::int64_t>(results.size()) < static_cast<std::int64_t>(packet.total))
            return;
    }
    if (CUI_Socal* social = CUI_Socal::GetInstance())
        social->OnSearchResult(results);
}
