#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/commerce/AuctionPackets.h"

#include <cstdint>
#include <optional>

/// The auction house window at an auctioneer: checks the player's searches, bids, buyouts and sales before the
/// auction module sends them, holds the bag item placed in the sell slot, raises the lists' change events and closes
/// when the player walks away. The lists themselves are the module's. Main thread only.
class CAuctionFrame : public CInterfaceBase {
public:
    static constexpr float kReach = 65.0f;
    static constexpr float kSearchSeconds = 4.0f;
    static constexpr float kNextPageSeconds = 6.0f;
    static constexpr std::int32_t kMaxOwnSales = 30;
    /// Types of each level that the type menus can name.
    static constexpr std::int32_t kTypeCount = 16;
    /// The single-precision value of 1.05 by which the next bid must beat the current price.
    static constexpr double kBidStep = 1.0499999523162842;

    explicit CAuctionFrame(InterfaceManager* manager);
    ~CAuctionFrame() override;

    /// Null while there is none.
    static CAuctionFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnLeaveWorld() override;

    virtual void PickupSellItem();
    virtual void PlaceSellItem(std::int32_t position);
    virtual void Open(std::int32_t auctioneer);
    virtual void Close();
    /// -1 empties the slot and the money-sale choice.
    virtual void SetSellItem(std::int32_t position);
    virtual std::int32_t GetSellItem() const { return m_sellItem; }
    virtual void SetSearchDelay(float seconds) { m_searchDelay = seconds; }
    virtual float GetSearchDelay() const { return m_searchDelay; }
    virtual void OnSearchDelayEnd();
    /// The minutes of a duration choice 1..4; 0 for any other.
    static std::int32_t DurationMinutes(std::int32_t kind);
    virtual void SetSellMoneyType(std::int32_t kind) { m_sellMoneyType = kind; }
    virtual std::int32_t GetSellMoneyType() const { return m_sellMoneyType; }

    /// The auctioneer that the window was opened at; 0 while closed.
    std::int32_t GetAuctioneer() const { return m_auctioneer; }

    // What the scripts ask for; each answers whether a request went out.
    bool SearchItem(const AuctionSearchFilter& filter);
    bool NextPage();
    /// A bid or buyout on a browse result (by its index) or on an own bid (by its position from 0).
    bool BuyBrowseItem(std::int32_t index, std::optional<std::int32_t> amount, const char* password);
    bool BuyBidItem(std::int32_t position, std::optional<std::int32_t> amount, const char* password);
    bool CreateAuctionItem(std::int32_t duration, std::int32_t price, std::int32_t moneyType, std::int32_t buyout);
    bool CreateAuctionMoney(std::int32_t duration, std::int32_t moneyKind, std::int32_t amount, std::int32_t price,
                            std::int32_t moneyType, std::int32_t buyout);

    /// The type number of the `position`-th named type (from 0) of a level, below the given upper levels; -1 when
    /// there is none.
    static std::int32_t TypeAtMenuPosition(std::int32_t position, std::int32_t first = -1, std::int32_t second = -1);

private:
    bool Buy(const AuctionRecord& record, bool ownBid, std::optional<std::int32_t> amount, const char* password);

    float m_updateTimer = 0.0f;
    float m_searchDelay = 0.0f;
    std::int32_t m_auctioneer = 0;
    std::int32_t m_sellItem = -1;
    std::int32_t m_sellMoneyType = -1;
};
