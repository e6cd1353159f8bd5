#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/social/BillboardPackets.h"

#include <cstdint>
#include <vector>

/// The ranking boards: the billboard's answered page for its window, and the rows of the sort score boards for theirs.
/// Main thread only.
class NetCli_Billboard : public CNetGlobal {
public:
    /// Ranks of a billboard page.
    static constexpr std::int32_t kPageSize = 20;
    /// The most rows a sort score board is asked for.
    static constexpr std::int32_t kSortScoreLimit = 100;

    /// The answered page.
    struct Page {
        std::int32_t kind = 0;
        std::int32_t firstRank = 0;
        std::int32_t lastRank = 0;
        std::int32_t total = 0;
        std::uint8_t answer = 0;
        std::vector<BillboardRankRecord> records;
    };

    static bool _Init();
    static bool _Release();

    // Senders, all to the local server.
    static bool SL_BillboardClose();
    static bool SL_BillboardRankList(std::int32_t kind, std::int32_t firstRank);
    static bool SL_BillboardAnonymous(bool anonymous);
    static bool SL_SortScoreListRequest(std::int32_t sortType);
    static bool SL_SortScoreMyInfoRequest(std::int32_t sortType);
    static bool SL_SortScoreSetNote(std::int32_t sortType, const char* note);

    static const Page& GetPage();
    /// The record at a 0-based index of the page; null past its last.
    static const BillboardRankRecord* GetRankRecord(std::int32_t index);

    // What the child does with each packet.
    virtual void R_BillboardOpen(std::int32_t objectId) = 0;
    virtual void R_BillboardClose() = 0;
    virtual void R_BillboardRankInfo(const PG_Billboard_LtoC_RankInfo& packet) = 0;
    virtual void R_BillboardRankItem(const BillboardRankRecord& record) = 0;
    virtual void R_SortScoreItem(const PG_Billboard_LtoC_SortScoreItem& packet) = 0;
    virtual void R_SortScoreMyInfo(const PG_Billboard_LtoC_SortScoreMyInfo& packet) = 0;
};

class NetCli_BillboardChild final : public NetCli_Billboard, public PacketModuleChild<NetCli_BillboardChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_BillboardOpen(std::int32_t objectId) override;
    void R_BillboardClose() override;
    void R_BillboardRankInfo(const PG_Billboard_LtoC_RankInfo& packet) override;
    void R_BillboardRankItem(const BillboardRankRecord& record) override;
    void R_SortScoreItem(const PG_Billboard_LtoC_SortScoreItem& packet) override;
    void R_SortScoreMyInfo(const PG_Billboard_LtoC_SortScoreMyInfo& packet) override;
};
