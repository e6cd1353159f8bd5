#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/commerce/DepartmentStorePackets.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The item mall's traffic: sale types and their entries (plain or packed), purchases and gifts, the mall's
/// messages, item codes exchanged for items, the slot machine, deposits of the mall currency, and the web bag that
/// brings items bought on the mall's web pages. The catalogue's state lives in the item mall window's data; the
/// module keeps only the web bag's polling switch. Main thread only.
class NetCli_DepartmentStore : public CNetGlobal {
public:
    static constexpr int kWebBagPollMs = 3000;

    static bool _Init();
    static bool _Release();

    // Senders, each to the local server; the result is the send's.
    static bool SL_FunctionRequest(std::int32_t value);
    static bool SL_SellTypeRequest();
    static bool SL_ShopInfoRequest(std::int32_t sellType);
    /// The password goes in the clear, at most 31 characters; the packet's copy is wiped once sent.
    static bool SL_BuyItemRequest(std::int32_t saleId, std::int32_t bagPosition, std::int32_t count,
                                  const char* password);
    static bool SL_BalanceReloadRequest();
    /// Each text as a plain copy of at most 50 characters, the second first.
    static bool SL_ItemExchangeRequest(std::string_view text1, std::string_view text2);
    static bool SL_MessageListRequest();
    /// The password likewise.
    static bool SL_MailGiftRequest(std::int32_t saleId, std::int32_t count, const char* password, std::int32_t value,
                                   const char* recipient, const char* title, const char* text);
    static bool SL_WebBagRequest();
    static bool SL_GameBarInfoRequest();
    static bool SL_GameBarStart();
    static bool SL_GameBarStop();

    /// While it is on, the web bag is asked for every 3 seconds.
    static void SetWebBagPolling(bool on);
    static bool IsWebBagPolling();
    /// The periodic job: one web-bag request when polling is on, then itself again 3 seconds later.
    static int WebBagRequestJob();

    /// The texts of a packed message list: at most `count`, each ending within the unpacked bytes.
    static std::vector<std::string> UnpackMessages(std::int32_t count, ByteView packed);
    /// The entries of a packed list, at most kMaxMallItems; the unused ones have sale id -1.
    static std::vector<ItemMallItem> UnpackShopItems(std::int32_t count, ByteView packed);

    // What the child does with each packet.
    virtual void R_StoreNotice() = 0;
    virtual void R_ShopInfo(std::int32_t count, const ItemMallItem* items) = 0;
    virtual void R_SellType(std::int32_t count, const std::int32_t* sellTypes) = 0;
    virtual void R_BuyItemResult(std::int32_t result) = 0;
    virtual void R_DepositResult(std::int32_t amount) = 0;
    virtual void R_ItemExchangeResult(std::int32_t result) = 0;
    virtual void R_MessageList(std::vector<std::string> texts) = 0;
    virtual void R_MailGiftResult(std::int32_t result) = 0;
    virtual void R_GameBarNotify() = 0;
    virtual void R_GameBarInfo(const PG_DepartmentStore_LtoC_GameBarInfo& packet) = 0;
    virtual void R_GameBarResult(std::int32_t failed, std::int32_t itemId, std::int32_t value) = 0;
    virtual void R_WebBagItem(std::int32_t itemObjectId, std::int32_t count) = 0;
};

class NetCli_DepartmentStoreChild final : public NetCli_DepartmentStore,
                                          public PacketModuleChild<NetCli_DepartmentStoreChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Release;

    /// Makes the child, listens to the store platform's overlay and starts the web-bag job for the program's run.
    static bool Init();

    /// The store platform's overlay opened (true) or closed (false).
    static void OnGameOverlayActivated(bool active);

    void R_StoreNotice() override {}
    void R_ShopInfo(std::int32_t count, const ItemMallItem* items) override;
    void R_SellType(std::int32_t count, const std::int32_t* sellTypes) override;
    void R_BuyItemResult(std::int32_t result) override;
    void R_DepositResult(std::int32_t amount) override;
    void R_ItemExchangeResult(std::int32_t result) override;
    void R_MessageList(std::vector<std::string> texts) override;
    void R_MailGiftResult(std::int32_t result) override;
    void R_GameBarNotify() override;
    void R_GameBarInfo(const PG_DepartmentStore_LtoC_GameBarInfo& packet) override;
    void R_GameBarResult(std::int32_t failed, std::int32_t itemId, std::int32_t value) override;
    void R_WebBagItem(std::int32_t itemObjectId, std::int32_t count) override;
};
