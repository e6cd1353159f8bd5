#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/commerce/TradePackets.h"

#include <array>
#include <cstdint>

class CRoleSprite;

/// A trade with another player: asking and being asked, the eight slots of bag items and the money the player offers,
/// the two-step acceptance and the end of the trade. The trade module drives it with the server's answers. Main
/// thread only.
class CTradeFrame : public CInterfaceBase {
public:
    enum class TradeState : std::int32_t { Idle = 0, Requested = 1, Invited = 2, Agreed = 3, Trading = 5 };
    /// Accept states of either side.
    static constexpr std::int32_t kOpen = 0;
    static constexpr std::int32_t kReady = 1;
    static constexpr std::int32_t kAccepted = 2;
    static constexpr float kRequestReach = 64.0f;
    static constexpr float kKeepReach = 128.0f;
    static constexpr float kRequestSeconds = 120.0f;

    /// What an own trade slot holds.
    struct TradeSlot {
        std::int32_t type = 0; ///< 1 a bag item
        std::int32_t bagPosition = -1;
    };

    explicit CTradeFrame(InterfaceManager* manager);
    ~CTradeFrame() override;

    /// Null while there is none.
    static CTradeFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnLeaveWorld() override;

    virtual void SetTradeState(TradeState state, std::int32_t partnerId);
    virtual void CloseTrade();
    virtual void UpdateAccept(std::int32_t player, std::int32_t partner);
    virtual void OnTradeMoney(std::int32_t money, std::int32_t accountMoney);
    virtual void OnTargetMoney(std::int32_t money, std::int32_t accountMoney);
    /// Empties the slots and frees the trade lock of every bag item.
    virtual void UnlockTradeItems();
    /// Own slot 0..7 when it holds a bag item; null otherwise.
    virtual const TradeSlot* GetTradeSlot(std::int32_t slot) const;

    // What the player does
    virtual bool RequestTrade(CRoleSprite* partner);
    virtual void AgreeTrade();
    virtual void DisagreeTrade();
    virtual void AcceptTrade(const char* text);
    /// `account` offers account money instead of money.
    virtual void SetTradeMoney(bool account, std::int32_t amount);
    /// A bag item held on the cursor goes into the slot; an empty cursor takes the slot's item back.
    virtual void ClickTradeItem(std::int32_t slot);
    /// The player ends the trade or withdraws the request.
    virtual void CancelTrade();

    TradeState GetState() const { return m_state; }
    std::int32_t GetPartner() const { return m_partner; }
    std::int32_t GetPlayerAccept() const { return m_playerAccept; }
    std::int32_t GetPartnerAccept() const { return m_partnerAccept; }

private:
    /// Raises the amount with its kind: the account money when it is not 0.
    void RaiseMoney(const char* event, std::int32_t money, std::int32_t accountMoney);
    void Refuse(const char* key);

    TradeState m_state = TradeState::Idle;
    std::int32_t m_partner = 0;
    float m_timer = 0.0f;
    std::int32_t m_playerAccept = kOpen;
    std::int32_t m_partnerAccept = kOpen;
    std::int32_t m_money = 0;
    bool m_moneyIsAccount = false;
    std::array<TradeSlot, kTradeSlotCount> m_slots{};
};
