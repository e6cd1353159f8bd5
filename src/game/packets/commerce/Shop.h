#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/commerce/ShopPackets.h"

#include <cstdint>

/// The trade with a merchant: opening and closing the shop, buying, selling, buying back and repairing. The answers
/// become store-window operations, chat lines, warnings and sounds; the buy-back list is kept in the role data. The
/// module keeps no state of its own. Main thread only.
class NetCli_Shop : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();

    // Senders, each to the local server; the result is the send's.
    static bool SL_CloseShop();
    static bool SL_BuyItem(std::int32_t objectId, std::int32_t count, std::int32_t shopPosition);
    /// The item is sent with the lock word -1 whatever it holds.
    static bool SL_SellItem(std::int32_t bagPosition, const ItemFieldStruct& item);
    /// `position` kRepairAll with kRepairEquipment repairs everything worn.
    static bool SL_RepairItem(std::int32_t position, std::int32_t mode);
    static bool SL_BuyBackItem(const BuybackEntry& entry);

    /// The role data's buy-back entry `index`; null at or past the count.
    static BuybackEntry* GetBuybackItem(int index);
    static int GetBuybackCount();

    // What the child does with each packet.
    virtual void R_OpenShop(std::int32_t npcId, std::int32_t shopId, const std::int32_t (&stock)[kShopSlotCount]) = 0;
    virtual void R_CloseShop() = 0;
    virtual void R_BuyItemResult(const PG_Shop_LtoC_BuyItemResult& packet) = 0;
    virtual void R_SellItemResult(bool ok) = 0;
    virtual void R_RepairResult(std::int32_t position, bool ok) = 0;
    virtual void R_AddBuybackItem(const BuybackEntry& entry) = 0;
    virtual void R_DelBuybackItem(std::int32_t index) = 0;
    virtual void R_ShopStockChanged(std::int32_t shopPosition, std::int32_t count) = 0;
    virtual void R_BuyAccountShopResult(std::int32_t result) = 0;
    virtual void R_BuybackList(const BuybackList& list) = 0;
};

class NetCli_ShopChild final : public NetCli_Shop, public PacketModuleChild<NetCli_ShopChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    static constexpr const char* kSellSound = "Sound\\Interface\\SellItem.mp3";
    static constexpr const char* kRepairSound = "Sound\\Interface\\RepairEquipment.mp3";
    static constexpr float kRepairVolume = 0.881f;

    void R_OpenShop(std::int32_t npcId, std::int32_t shopId, const std::int32_t (&stock)[kShopSlotCount]) override;
    void R_CloseShop() override;
    void R_BuyItemResult(const PG_Shop_LtoC_BuyItemResult& packet) override;
    void R_SellItemResult(bool ok) override;
    void R_RepairResult(std::int32_t position, bool ok) override;
    void R_AddBuybackItem(const BuybackEntry& entry) override;
    void R_DelBuybackItem(std::int32_t index) override;
    void R_ShopStockChanged(std::int32_t shopPosition, std::int32_t count) override;
    void R_BuyAccountShopResult(std::int32_t result) override;
    void R_BuybackList(const BuybackList& list) override;
};
