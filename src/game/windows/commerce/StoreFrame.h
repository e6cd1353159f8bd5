#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>

/// A merchant's shop: what the NPC sells and how many are left, the player's buy-back list, selling bag items,
/// buying (quick repeated purchases of one entry go as one request, and purchases of single items are held to a
/// pace), and repairing at merchants that repair. The shop module opens it and updates it. Main thread only.
class CStoreFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kMaxEntries = 30;
    /// Lists of BuyItem and ClickItem.
    static constexpr std::int32_t kSaleList = 0;
    static constexpr std::int32_t kBuybackList = 1;
    /// Past the NPC's size radius by this much, the shop closes.
    static constexpr float kExtraDistance = 65.0f;
    /// Seconds that a gathered purchase waits for more clicks.
    static constexpr double kGatherSeconds = 0.5;
    static constexpr std::int32_t kFloodLimit = 4;

    explicit CStoreFrame(InterfaceManager* manager);
    ~CStoreFrame() override;

    /// Null while there is none.
    static CStoreFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// A shop opens with the stock of its 30 slots; one that is open closes first without a request.
    virtual void Open(std::int32_t npcId, std::int32_t shopId, const std::int32_t (&stock)[kMaxEntries]);
    /// Forgets the shop, telling the server unless the server closed it; a purchase still gathering is sent first.
    virtual void CloseShop();
    virtual bool IsShopOpen() const { return m_shopId != 0; }
    virtual void UpdateSellItems(std::int32_t shopSlot, std::int32_t stock);
    virtual void UpdateBuybackItems();
    virtual void PickupSellItem(std::int32_t flag, std::int32_t entry);
    virtual void ClickItem(std::int32_t list, std::int32_t entry);
    /// `explicitCount` buys exactly `count`, at once; otherwise `count` purchase units, gathered.
    virtual void BuyItem(std::int32_t list, std::int32_t entry, std::int32_t count, bool explicitCount);
    virtual void SellItem(std::int32_t bagPosition);
    virtual std::int32_t GetShopId() const { return m_shopId; }
    virtual std::int32_t GetNpc() const { return m_npc; }
    virtual std::int32_t GetEntrySlot(std::int32_t entry) const;
    virtual std::int32_t GetEntryItemId(std::int32_t entry) const;
    virtual std::int32_t GetEntryStock(std::int32_t entry) const;
    virtual std::int32_t GetEntryCount() const { return IsShopOpen() ? m_entryCount : 0; }
    virtual bool CanRepair() const;
    virtual void SetRepairMode(bool on) { m_repairMode = on; }
    virtual bool IsRepairMode() const { return m_repairMode; }
    /// The server closed the shop ("STORE_CLOSE").
    virtual void Close();
    virtual void QueueBuy(std::int32_t entry, std::int32_t itemId, std::int32_t count, bool explicitCount);
    virtual void FlushBuy();

    /// What a sale entry costs, as "GetStoreSellItemInfo" reports it.
    struct Price {
        std::int64_t price = 0;
        std::int32_t type = 0;
        std::int64_t secondPrice = 0;
        std::int32_t secondType = 0;
        std::int32_t buyUnit = 0;
    };
    /// False for a closed shop, an entry outside or an item without record.
    bool GetEntryPrice(std::int32_t entry, Price& price) const;
    /// The cost of repairing every worn item, as a positive amount.
    static std::int64_t GetRepairAllCost();
    /// Sends the repair of everything worn, after the checks.
    void RepairAll();

    /// The pending purchase: entry -1 when none.
    std::int32_t GetPendingEntry() const { return m_pendingEntry; }
    std::int32_t GetPendingCount() const { return m_pendingCount; }
    static std::int32_t GetFloodCounter();
    /// For tests.
    static void ResetFloodCounter();

private:
    void ClearShop();

    bool m_repairMode = false;
    std::int32_t m_shopId = 0;
    std::int32_t m_npc = 0;
    std::int32_t m_entryCount = 0;
    bool m_closeOnExit = false;
    std::array<std::int32_t, kMaxEntries> m_entrySlot{};
    std::array<std::int32_t, kMaxEntries> m_entryStock{};
    std::int32_t m_pendingItem = 0;
    std::int32_t m_pendingCount = 0;
    std::int32_t m_pendingEntry = -1;
    double m_lastSendTime = -1000.0;
};
