#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ItemMallData;
struct ItemMallItem;

/// The item mall: the classic shop and the second mall over one catalogue (its data object), purchases and gifts,
/// the slot machine with its history, the purchase counts kept with the character, and the web top-up and web-shop
/// pages. The item mall module hands it what the server sends. Main thread only.
class CMerchantFrame : public CInterfaceBase {
public:
    /// Client data type keys.
    static constexpr std::uint32_t kPurchaseCountsData = 9;
    static constexpr std::uint32_t kSlotMachineData = 13;
    static constexpr std::size_t kHistoryEntryBytes = 16;
    static constexpr std::size_t kPurchaseCountBytes = 8;
    static constexpr float kPurchaseSaveSeconds = 30.0f;
    /// The role value of the free spins left.
    static constexpr int kFreeSpinValue = 75;
    /// Web session types.
    static constexpr std::int32_t kTopupSession = 1;
    static constexpr std::int32_t kWebShopSession = 2;
    static constexpr std::int32_t kStoreWebShopSession = 3;
    static constexpr std::int32_t kPublisherWebShopSession = 4;
    /// How long a page waits for its web session, and then before it opens.
    static constexpr std::uint32_t kSessionWaitMs = 15000;
    static constexpr std::uint32_t kOpenDelayMs = 1500;
    /// Country tags that let a page open in the in-game web frame.
    static constexpr std::int32_t kTopupFrameTag = 671;
    static constexpr std::int32_t kWebShopFrameTag = 676;

    /// The cycle of a web page's request.
    enum class PageState : std::int32_t { Idle = 0, Waiting = 1, Answered = 2 };

    explicit CMerchantFrame(InterfaceManager* manager);
    ~CMerchantFrame() override;

    /// Null while there is none.
    static CMerchantFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnLoadWorldUi() override;
    void OnLeaveWorld() override;
    void OnGameServerConnected() override;
    void SaveClientData() override;
    void LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data) override;

    virtual void SetFilterType(std::int32_t code);
    virtual std::int32_t GetFilterType() const { return m_filterType; }

    ItemMallData& Data() { return *m_data; }
    void SetMall2Enabled(bool enabled);
    /// Registers each entry's item for links, clears its serial words and files the entries.
    void OnShopItems(std::int32_t count, const ItemMallItem* records);
    /// The classic shop's current list; null when it has none.
    const std::vector<ItemMallItem*>* GetCurrentShopItems() const;
    const ItemMallItem* GetMall2Item(std::int32_t position, std::int32_t saleId) const;
    void OnBuyResult(std::int32_t code);
    void OnRuneInResult(std::int32_t amount);
    /// arg1 and arg2, then "ITEMMALL_ITEM_OK".
    void SendItemResult(bool success, std::int32_t objectId);

    // The slot machine
    void OnSlotMachineResult(std::int32_t failed, std::int32_t itemId, std::int32_t count);
    void SaveSlotMachineHistory();
    void ClearSlotMachineHistory();
    void SetHistoryChanged() { m_historyChanged = true; }
    void StartSpin();
    std::int32_t GetSpinCost() const { return m_spinCost; }
    /// The first number of the server's "SlotMachineCost" row.
    static std::int32_t GetSlotMachineCost();

    // The web pages
    void RequestTopupPage(std::string_view addressTemplate);
    void RequestWebShop();
    /// The server answered the web session of that type.
    void OnWebSessionAnswered(std::int32_t sessionType);
    /// Asks the server for a web session of the type; its answer reaches OnWebSessionAnswered once.
    void RequestWebSession(std::int32_t sessionType);
    void ShowTopupPage();
    void ShowWebShop();
    PageState GetTopupState() const { return m_topupState; }
    PageState GetWebShopState() const { return m_webShopState; }
    static std::int32_t WebShopSessionType();
    /// The template with the player's ids, the session and the language put in.
    static std::string FillWebAddress(std::string_view addressTemplate, std::int32_t sessionType);

private:
    void LoadPurchaseCounts(std::uint32_t size, const std::uint8_t* data);
    void SavePurchaseCounts();
    /// Opens the page in the overlay, in the game's web frame when the country allows it, or in the browser. False
    /// when it went to the browser.
    bool OpenPage(const std::string& address, std::int32_t frameTag, const std::string* loadingAddress);

    std::unique_ptr<ItemMallData> m_data;
    std::int32_t m_spinCost = 0;
    bool m_historyChanged = false;
    std::int32_t m_filterType = 1;
    PageState m_topupState = PageState::Idle;
    std::uint32_t m_topupDue = 0;
    std::string m_topupTemplate;
    PageState m_webShopState = PageState::Idle;
    std::uint32_t m_webShopDue = 0;
};
