#include "game/packets/social/Billboard.h"

#include "game/windows/social/BillboardFrame.h"
#include "game/windows/social/SortScoreBoard.h"

#include <algorithm>

namespace {

NetCli_Billboard::Page& PageState()
{
    static NetCli_Billboard::Page page;
    return page;
}

NetCli_Billboard* Child()
{
    return NetCli_BillboardChild::GetInstance();
}

/// The number of ranks that the page spans; 0 or less for none.
std::int64_t RangeSize(const NetCli_Billboard::Page& page)
{
    return static_cast<std::int64_t>(page.lastRank) - page.firstRank + 1;
}

} // namespace

bool NetCli_Billboard::_Init()
{
    bool registered = RegisterPacket<PG_Billboard_LtoC_Open>([](int, const auto& packet) {
        if (Child())
            Child()->R_BillboardOpen(packet.objectId);
    });
    registered &= RegisterPacket<PG_Billboard_LtoC_Close>([](int, const auto&) {
        if (Child())
            Child()->R_BillboardClose();
    });
    registered &= RegisterRawPacket(PG_Billboard_LtoC_RankInfo::kPGId, [](int, ByteView packet) {
        if (packet.size() < kRankInfoSize) {
            ReportDroppedPacket(packet, "shorter than its record");
            return;
        }
        auto info = NewPacket<PG_Billboard_LtoC_RankInfo>();
        std::memcpy(&info, packet.data(), kRankInfoSize);
        if (Child())
            Child()->R_BillboardRankInfo(info);
    });
    registered &= RegisterPacket<PG_Billboard_LtoC_RankItem>([](int, const auto& packet) {
        if (Child())
            Child()->R_BillboardRankItem(packet.record);
    });
    registered &= RegisterPacket<PG_Billboard_LtoC_SortScoreItem>([](int, const auto& packet) {
        if (Child())
            Child()->R_SortScoreItem(packet);
    });
    registered &= RegisterPacket<PG_Billboard_LtoC_SortScoreMyInfo>([](int, const auto& packet) {
        if (Child())
            Child()->R_SortScoreMyInfo(packet);
    });
    return registered;
}

bool NetCli_Billboard::_Release()
{
    PageState() = {};
    return NetCli_BillboardChild::Release();
}

const NetCli_Billboard::Page& NetCli_Billboard::GetPage()
{
    return PageState();
}

const BillboardRankRecord* NetCli_Billboard::GetRankRecord(std::int32_t index)
{
    const std::vector<BillboardRankRecord>& records = PageState().records;
    if (index < 0 || static_cast<std::size_t>(index) >= records.size())
        return nullptr;
    return &records[static_cast<std::size_t>(index)];
}

// Senders

bool NetCli_Billboard::SL_BillboardClose()
{
    return SendPacket(NewPacket<PG_Billboard_CtoL_Close>(), PacketTarget::Local);
}

bool NetCli_Billboard::SL_BillboardRankList(std::int32_t kind, std::int32_t firstRank)
{
    auto packet = NewPacket<PG_Billboard_CtoL_RankList>();
    packet.kind = kind;
    packet.firstRank = firstRank;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Billboard::SL_BillboardAnonymous(bool anonymous)
{
    auto packet = NewPacket<PG_Billboard_CtoL_Anonymous>();
    packet.anonymous = anonymous ? 1 : 0;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Billboard::SL_SortScoreListRequest(std::int32_t sortType)
{
    auto packet = NewPacket<PG_Billboard_CtoL_SortScoreList>();
    packet.sortType = sortType;
    packet.start = 0;
    packet.limit = kSortScoreLimit;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Billboard::SL_SortScoreMyInfoRequest(std::int32_t sortType)
{
    auto packet = NewPacket<PG_Billboard_CtoL_SortScoreMyInfo>();
    packet.sortType = sortType;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Billboard::SL_SortScoreSetNote(std::int32_t sortType, const char* note)
{
    auto packet = NewPacket<PG_Billboard_CtoL_SortScoreSetNote>();
    packet.sortType = sortType;
    CopyNameField64(packet.note, note);
    return SendPacket(packet, PacketTarget::Local);
}

// Handlers

void NetCli_BillboardChild::R_BillboardOpen(std::int32_t objectId)
{
    if (CBillboardFrame* frame = CBillboardFrame::GetInstance())
        frame->Open(objectId);
}

void NetCli_BillboardChild::R_BillboardClose()
{
    if (CBillboardFrame* frame = CBillboardFrame::GetInstance())
        frame->Close();
}

void NetCli_BillboardChild::R_BillboardRankInfo(const PG_Billboard_LtoC_RankInfo& packet)
{
    Page& page = PageState();
    page.answer = packet.answer;
    if (packet.answer != 1) {
        if (CBillboardFrame* frame = CBillboardFrame::GetInstance())
            frame->Update();
        return;
    }
    page.records.clear();
    page.kind = packet.kind;
    page.firstRank = packet.firstRank;
    page.lastRank = packet.lastRank;
    page.total = packet.total;
}

void NetCli_BillboardChild::R_BillboardRankItem(const BillboardRankRecord& record)
{
    Page& page = PageState();
    // A page holds no more records than its range, and never more than a page's ranks.
    const std::int64_t range = RangeSize(page);
    if (static_cast<std::int64_t>(page.records.size()) >= std::min<std::int64_t>(range, kPageSize))
        return;
    page.records.push_back(record);
    if (static_cast<std::int64_t>(page.records.size()) == range)
        if (CBillboardFrame* frame = CBillboardFrame::GetInstance())
            frame->Update();
}

void NetCli_BillboardChild::R_SortScoreItem(const PG_Billboard_LtoC_SortScoreItem& packet)
{
    if (CUISortScoreBoard* window = CUISortScoreBoard::GetInstance())
        window->OnScoreItem(packet.sortType, packet.listSize, packet.position, packet.record);
}

void NetCli_BillboardChild::R_SortScoreMyInfo(const PG_Billboard_LtoC_SortScoreMyInfo& packet)
{
    if (CUISortScoreBoard* window = CUISortScoreBoard::GetInstance())
        window->SetMyInfo(packet.sortType, packet.value, packet.rank, packet.score,
                          std::string(FieldText(packet.note)).c_str());
}
