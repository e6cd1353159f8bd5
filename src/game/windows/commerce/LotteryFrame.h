#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/commerce/LotteryPackets.h"

#include <array>
#include <cstdint>

/// The two dialogs of a lottery NPC: buying a ticket with chosen numbers out of 20, and exchanging a ticket from the
/// bag for its prize after a draw; and the banner that announces each draw. The lottery module opens and closes the
/// dialogs and delivers the data. Main thread only.
class CLotteryFrame : public CInterfaceBase {
public:
    static constexpr float kReach = 65.0f;
    static constexpr float kCheckSeconds = 0.2f;
    /// The price of one combination of five numbers.
    static constexpr std::int32_t kCombinationCost = 500;
    /// Where a ticket keeps its lottery's version, and the count of its chosen numbers that precede them.
    static constexpr std::size_t kTicketVersionOffset = 32;
    static constexpr std::size_t kTicketCountOffset = 36;

    enum class DialogState : std::int32_t { Closed = 0, Requested = 1, Open = 2 };

    explicit CLotteryFrame(InterfaceManager* manager);
    ~CLotteryFrame() override;

    /// Null while there is none.
    static CLotteryFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnLeaveWorld() override;

    virtual void RequestExchangePrize(std::int32_t npc);
    virtual void OnExchangePrizeResult(std::uint8_t /*result*/, std::int32_t /*money*/,
                                       const std::int32_t (&/*prizeCount*/)[3])
    {}
    virtual void CloseExchangePrize();
    virtual void RequestBuyLottery(std::int32_t npc);
    virtual void OnBuyLotteryResult(std::uint8_t /*result*/) {}
    virtual void CloseBuyLottery();
    virtual void OpenBuyLottery(std::int32_t version, std::int32_t maxPrizeMoney);
    virtual void OpenExchangePrize(const LotteryDraw (&draws)[kLotteryHistoryRows]);
    virtual void RunLottery(const LotteryDraw& draw);
    /// Takes the ticket that the cursor holds into the exchange slot.
    virtual void PlaceTicket();
    virtual void ConfirmExchange();
    virtual void ClearTicket();
    virtual void SendSlotChanged();

    // For the scripts: numbers count from 1 to 20, and anything else changes nothing.
    void SelectNumber(std::int32_t number, bool selected);
    void ClearNumbers() { m_selected.fill(false); }
    std::int32_t SelectedCount() const;
    /// Sends the purchase of the selected numbers; false when there is no lottery row for their count.
    bool BuyLottery();
    /// Deletes the placed ticket from the bag, and empties the slot whatever happens.
    void DeleteTicket();

    DialogState GetBuyState() const { return m_buyState; }
    DialogState GetExchangeState() const { return m_exchangeState; }
    std::int32_t GetVersion() const { return m_version; }
    std::int32_t GetMaxPrizeMoney() const { return m_maxPrizeMoney; }
    std::int32_t GetTicketPosition() const { return m_ticketPosition; }
    const ItemFieldStruct& GetTicket() const { return m_ticket; }
    const LotteryDraw& GetDraw(int row) const { return m_draws[static_cast<std::size_t>(row)]; }

    /// The version of the lottery that a ticket was bought for, and its chosen numbers (at most 20).
    static std::int32_t TicketVersion(const ItemFieldStruct& ticket);
    static int TicketNumbers(const ItemFieldStruct& ticket, std::array<std::int32_t, kLotteryNumberCount>& numbers);
    static bool IsTicket(const ItemFieldStruct* item);

private:
    void CheckDistance();

    ItemFieldStruct m_ticket{};
    std::int32_t m_ticketPosition = -1;
    DialogState m_buyState = DialogState::Closed;
    std::int32_t m_buyNpc = 0;
    std::int32_t m_version = 0;
    std::int32_t m_maxPrizeMoney = 0;
    DialogState m_exchangeState = DialogState::Closed;
    std::int32_t m_exchangeNpc = 0;
    std::array<LotteryDraw, kLotteryHistoryRows> m_draws{};
    std::array<bool, kLotteryNumberCount> m_selected{};
};
