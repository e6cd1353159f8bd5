#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/commerce/AuctionPackets.h"

#include <cstdint>
#include <string>
#include <string_view>

/// A search result, under its running index.
struct AuctionBrowseEntry {
    AuctionRecord record{};
    std::int32_t index = 0;
    bool ownBid = false; ///< the player holds the highest bid
    std::string seller;
};

/// An auction that the player has bid on.
struct AuctionBidEntry {
    AuctionRecord record{};
    std::string name; ///< the seller
    bool ownBid = false;
};

/// One of the player's own auctions.
struct AuctionSellEntry {
    AuctionRecord record{};
    std::string name; ///< as the server sends it with the price
};

/// A past sale of an item.
struct AuctionHistoryEntry {
    char firstName[32]{};
    char secondName[32]{};
    std::int32_t moneyKind = 0;
    std::int32_t price = 0;
    std::int32_t time = 0; ///< seconds since 1970, UTC
    std::int32_t count = 0;
    ItemFieldStruct item{};
};

/// The auction house at an auctioneer: the paged search, the player's bids and own auctions, bids, buyouts, sales of
/// items and money, withdrawals and price histories. The auction window sends through it and reads its lists. Main
/// thread only.
class NetCli_AC : public CNetGlobal {
public:
    static constexpr std::int32_t kPageSize = 50;
    /// Bits of the flag byte that opens the house.
    static constexpr std::uint8_t kMoneyForAccountMoney = 1 << 6;
    static constexpr std::uint8_t kItemsForAccountMoney = 1 << 7;

    static bool _Init();
    static bool _Release();

    // Senders, each to the local server; the result is the send's.
    static bool SL_SearchItem(const AuctionSearchFilter& filter);
    static bool SL_SearchItemNext();
    static bool SL_BuyItem(std::int32_t auctionId, std::int32_t amount, std::int32_t moneyKind, const char* text);
    static bool SL_SellItem(std::int32_t bagPosition, const ItemFieldStruct& item, std::int32_t startPrice,
                            std::int32_t buyoutPrice, std::int32_t minutes, std::int32_t priceMoney);
    static bool SL_CancelSellItem(std::int32_t auctionId);
    static bool SL_CloseAC();
    static bool SL_ItemHistoryRequest(std::int32_t objectId);
    /// Sends nothing and answers false while an earlier money sale waits for its answer.
    static bool SellMoney(std::int32_t moneyKind, std::int32_t amount, std::int32_t startPrice,
                          std::int32_t buyoutPrice, std::int32_t minutes, std::int32_t priceMoney,
                          const char* password);
    static bool SL_SellMoney(std::int32_t moneyKind, std::int32_t amount, std::int32_t startPrice,
                             std::int32_t buyoutPrice, std::int32_t minutes, std::int32_t priceMoney,
                             const char* password);

    // The lists, for the window; null when absent.
    static AuctionBrowseEntry* GetBrowseItem(std::int32_t index);
    static AuctionBidEntry* GetBidItem(std::int32_t position);
    static AuctionSellEntry* GetSellItem(std::int32_t position);
    static AuctionHistoryEntry* GetHistoryItem(std::int32_t position);
    static std::int32_t GetBrowseMaxPages();
    static std::int32_t GetBrowseCount();
    static std::int32_t GetBidCount();
    static std::int32_t GetSellCount();
    static std::int32_t GetHistoryCount();
    /// Results of the current search, and those still on the server.
    static std::int32_t GetBrowseTotal();
    static std::int32_t GetBrowseRemaining();
    static std::int32_t GetBrowseLastIndex();
    /// Each answers whether its list changed since the last call.
    static bool TakeBidListChanged();
    static bool TakeSellListChanged();
    static std::int32_t GetPendingMoneyAmount();
    static std::int32_t GetPendingMoneyKind();
    /// A money sale that will not be answered (the house closed, the world was left) no longer blocks the next.
    static void ClearPendingMoneySale();
    /// The flag byte of the last opening; 0 refuses sales for account money.
    static std::uint8_t GetAuctionFlags();
    /// The numbers that searches carry for the client's language; 0 for one not listed.
    static std::int32_t LanguageNumber(std::string_view language);

    // What the child does with each packet.
    virtual void R_SearchResult(std::int32_t total, std::int32_t count, std::int32_t startIndex) = 0;
    virtual void R_SearchResultItem(std::int32_t index, const AuctionRecord& record, std::string_view seller,
                                    std::int32_t bidderDBID) = 0;
    virtual void R_BrowseItemUpdate(std::int32_t auctionId, std::int32_t kind, std::int32_t price,
                                    std::int32_t lastValue, std::int32_t bidderDBID) = 0;
    virtual void R_BidItem(const AuctionRecord& record, std::string_view name, std::int32_t bidderDBID) = 0;
    virtual void R_SellItem(const AuctionRecord& record, std::string_view name) = 0;
    virtual void R_Ignored() = 0;
    virtual void R_SellCancelled(std::int32_t auctionId) = 0;
    virtual void R_CloseAC() = 0;
    virtual void R_OpenAC(std::uint8_t flags, std::int32_t value) = 0;
    virtual void R_ExceedNotice(const ItemFieldStruct& item) = 0;
    virtual void R_BidItemUpdate(std::int32_t auctionId, std::int32_t kind, std::int32_t price, std::int32_t lastValue,
                                 std::int32_t bidderDBID) = 0;
    virtual void R_SellItemUpdate(std::int32_t auctionId, std::int32_t kind, std::int32_t price, std::int32_t lastValue,
                                  std::string_view name) = 0;
    virtual void R_ItemHistory(const AuctionHistoryWireEntry* entries, std::size_t count) = 0;
    virtual void R_BuyItemResult(bool success, std::int32_t auctionId, std::int32_t price, std::int32_t lastValue,
                                 std::int32_t kind) = 0;
    virtual void R_SellItemResult(std::int32_t result, const AuctionRecord& record) = 0;
    virtual void R_OpenACFrame(std::int32_t value) = 0;
    virtual void R_SellMoneyResult(std::int32_t result, const AuctionRecord& record) = 0;
    virtual void R_AuctionEnded(std::string_view name, std::string_view seller, const std::int32_t (&values)[3],
                                const ItemFieldStruct& item) = 0;
};

class NetCli_ACChild final : public NetCli_AC, public PacketModuleChild<NetCli_ACChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Release;

    /// Makes the child once, with every list empty.
    static bool Init();

    // Changes of the lists, each setting its list's change flag.
    static void ClearBrowseList();
    static void AddBidItem(const AuctionRecord& record, std::string_view name, std::int32_t bidderDBID);
    static void UpdateBidItem(std::int32_t auctionId, std::int32_t kind, std::int32_t price, std::int32_t bidderDBID);
    static void RemoveBidItem(std::int32_t auctionId);
    static void AddSellItem(const AuctionRecord& record, std::string_view name);
    static void UpdateSellItem(std::int32_t auctionId, std::int32_t kind, std::int32_t price, std::string_view name);
    static void RemoveSellItem(std::int32_t auctionId);

    void R_SearchResult(std::int32_t total, std::int32_t count, std::int32_t startIndex) override;
    void R_SearchResultItem(std::int32_t index, const AuctionRecord& record, std::string_view seller,
                            std::int32_t bidderDBID) override;
    void R_BrowseItemUpdate(std::int32_t auctionId, std::int32_t kind, std::int32_t price, std::int32_t lastValue,
                            std::int32_t bidderDBID) override;
    void R_BidItem(const AuctionRecord& record, std::string_view name, std::int32_t bidderDBID) override;
    void R_SellItem(const AuctionRecord& record, std::string_view name) override;
    void R_Ignored() override {}
    void R_SellCancelled(std::int32_t auctionId) override;
    void R_CloseAC() override;
    void R_OpenAC(std::uint8_t flags, std::int32_t value) override;
    void R_ExceedNotice(const ItemFieldStruct& item) override;
    void R_BidItemUpdate(std::int32_t auctionId, std::int32_t kind, std::int32_t price, std::int32_t lastValue,
                         std::int32_t bidderDBID) override;
    void R_SellItemUpdate(std::int32_t auctionId, std::int32_t kind, std::int32_t price, std::int32_t lastValue,
                          std::string_view name) override;
    void R_ItemHistory(const AuctionHistoryWireEntry* entries, std::size_t count) override;
    void R_BuyItemResult(bool success, std::int32_t auctionId, std::int32_t price, std::int32_t lastValue,
                         std::int32_t kind) override;
    void R_SellItemResult(std::int32_t result, const AuctionRecord& record) override;
    void R_OpenACFrame(std::int32_t value) override;
    void R_SellMoneyResult(std::int32_t result, const AuctionRecord& record) override;
    void R_AuctionEnded(std::string_view name, std::string_view seller, const std::int32_t (&values)[3],
                        const ItemFieldStruct& item) override;
};
