#pragma once

#include "game/packets/commerce/DepartmentStorePackets.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// What the catalogue marks a sale entry as. The server may send kFeatured; the rest are the client's.
enum class ItemMallMark : std::int32_t { None = 0, Featured = 1, New = 2, LimitedStock = 3, TimeLimited = 4 };

/// A category code: (main << 16) | (sub << 8) | subsub, one byte each. Main 255 is the node of new items.
namespace mall_code {
inline constexpr std::int32_t kNewItems = 0xFF0000;
inline constexpr std::int32_t kNewItemsMain = 255;

constexpr std::int32_t Make(std::int32_t main, std::int32_t sub, std::int32_t subsub)
{
    return (main & 0xFF) << 16 | (sub & 0xFF) << 8 | (subsub & 0xFF);
}
constexpr std::int32_t Main(std::int32_t code)
{
    return code >> 16 & 0xFF;
}
constexpr std::int32_t Sub(std::int32_t code)
{
    return code >> 8 & 0xFF;
}
constexpr std::int32_t SubSub(std::int32_t code)
{
    return code & 0xFF;
}
constexpr bool IsTopLevel(std::int32_t code)
{
    return (code & 0xFFFF) == 0;
}
/// A sale entry's full code; -1 sub and subsub count as 0.
std::int32_t Of(const ItemMallItem& item);
/// The name to show for a code, from the string table.
std::string Name(std::int32_t code);
} // namespace mall_code

/// A type of the classic shop. Children share their parent's refresh time.
struct MallShopType {
    std::int32_t code = 0;
    bool expanded = false;
    std::int32_t itemCount = 0; ///< records of the last answer for this type
    std::size_t refreshSlot = 0;
    std::vector<MallShopType> children;
};

/// A filter node of the second mall: its sale ids, without duplicates, in the order in which they came, and the codes
/// of the nodes below it.
class SellType2 {
public:
    virtual ~SellType2() = default;

    void AddItem(std::int32_t saleId);
    void AddChild(std::int32_t childCode);

    std::int32_t code = 0;
    bool expanded = false;
    std::vector<std::int32_t> items;
    std::vector<std::int32_t> children;
};

/// One of the second mall's six filter lists: its nodes by code.
class MallItemList {
public:
    /// Files the entry under its code (-1 for the new items) and under the codes above it.
    void AddItem(std::int32_t code, const ItemMallItem& item);
    SellType2& Node(std::int32_t code);
    SellType2* Find(std::int32_t code);
    const SellType2* Find(std::int32_t code) const;
    void ClearItems();
    void UnlinkChildren();
    const std::unordered_map<std::int32_t, SellType2>& Nodes() const { return m_nodes; }

private:
    std::unordered_map<std::int32_t, SellType2> m_nodes;
};

/// One win of the slot machine.
struct SlotMachineRecord {
    std::int32_t cost = 0; ///< 0 for a free play
    std::int32_t time = 0; ///< server seconds since 1970
    std::int32_t count = 0;
    std::int32_t itemId = 0;
};

/// The item mall's state: the classic shop's types and their item lists, every sale entry received, the second
/// mall's six filter lists with the visible filters and top sellers, purchases and gifts, the recipients, the
/// server's messages and the slot machine. Owned by the item mall window. Main thread only.
class ItemMallData {
public:
    enum FilterList : int { kNewList, kFeaturedList, kAccountList, kBonusList, kTokenList, kSearchList, kListCount };
    /// A list older than this is asked for again.
    static constexpr std::uint32_t kStaleMs = 299999;
    static constexpr std::int32_t kMaxSeries = 10;
    static constexpr std::size_t kMaxHistory = 100;
    static constexpr std::size_t kMarkedTopSellers = 10;
    static constexpr std::size_t kMaxPasswordCopy = 511;
    static constexpr int kNewDays = 14;
    static constexpr int kTimeLimitedDays = 365;
    /// Body-bag positions that a purchase may go to.
    static constexpr int kMallBagPositions = 50;

    ItemMallData();
    ~ItemMallData();
    ItemMallData(const ItemMallData&) = delete;
    ItemMallData& operator=(const ItemMallData&) = delete;

    /// Null while there is none.
    static ItemMallData* GetInstance();

    // Catalogue

    void Reset();
    void ResetOnLeaveWorld();
    void SetShopTypes(std::int32_t count, const std::int32_t* numbers);
    /// Answers the second mall's switch.
    bool Open(bool reloadAll);
    void SelectShopType();
    void RebuildLists();
    void AddShopItems(std::int32_t count, const ItemMallItem* records);
    void RebuildFilters();
    void SelectFilter(std::int32_t code, std::int32_t mode);
    void Search(std::string_view text);
    void AddHistoryItem(std::int32_t saleId);
    void ClearHistory();

    /// The stored entry; null for an id never received.
    const ItemMallItem* FindItem(std::int32_t saleId) const;
    ItemMallItem* FindItem(std::int32_t saleId);
    /// With position -1 the entry of the sale id, else the entry at that position of the current filter.
    const ItemMallItem* GetListItem(std::int32_t position, std::int32_t saleId) const;
    /// The item list of a classic type; null when it has none.
    const std::vector<ItemMallItem*>* GetTypeItems(std::int32_t code) const;
    const std::vector<ItemMallItem*>* GetCurrentTypeItems() const { return GetTypeItems(m_currentType); }
    MallShopType* FindShopType(std::int32_t code);
    const std::vector<MallShopType>& GetShopTypes() const { return m_shopTypes; }
    /// Null for an index outside the six lists.
    MallItemList* GetFilterList(int index);
    const MallItemList* GetCurrentList() const;
    /// The node of the current filter in the current list; null when there is none.
    const SellType2* GetCurrentFilterNode() const;
    const std::vector<std::int32_t>& GetVisibleFilters() const { return m_visibleFilters; }
    const std::vector<ItemMallItem*>& GetTopSellers() const { return m_topSellers; }

    std::int32_t GetCurrentType() const { return m_currentType; }
    void SetCurrentType(std::int32_t code) { m_currentType = code; }
    int GetCurrentListIndex() const { return m_currentList; }
    void SetCurrentListIndex(int index) { m_currentList = index; }
    std::int32_t GetCurrentFilter() const { return m_currentFilter; }
    bool IsMall2Enabled() const { return m_mall2Enabled; }
    void SetMall2Enabled(bool enabled) { m_mall2Enabled = enabled; }
    bool IsFullReload() const { return m_fullReload; }
    bool IsTypeListKnown() const { return m_typeListTime.has_value(); }

    // Purchases and gifts

    static std::int32_t FindMallBagSlot(const ItemMallItem& record);
    void BuyShopItem(std::int32_t index, const std::string& password);
    void Buy(std::int32_t saleId, std::int32_t quantity, std::string_view password);
    void BuyNext();
    void OnBuyResult(std::int32_t code);
    void OnBuySucceeded();
    void StartFullReload();
    void SendGift(std::int32_t saleId, const std::string& password, std::int32_t value, const char* recipient,
                  const char* title, const char* text);
    void RebuildRecipients();
    std::size_t AddRecipient(const std::string& name);
    const std::vector<std::string>& GetRecipients() const { return m_recipients; }
    void SetMessages(std::vector<std::string> texts);
    const std::vector<std::string>& GetMessages() const { return m_messages; }
    void OnRuneInResult(std::int32_t amount);
    void SetRuneReloadPending(bool pending) { m_runeReloadPending = pending; }
    bool IsRuneReloadPending() const { return m_runeReloadPending; }

    std::int32_t GetSeriesTotal() const { return m_seriesTotal; }
    std::int32_t GetSeriesDone() const { return m_seriesDone; }
    std::int32_t GetReservedPosition() const { return m_reservedPosition; }
    bool IsPurchasePending() const { return m_purchasePending; }
    /// Empty once the series that it was given for has ended.
    const std::string& GetPasswordCopy() const { return m_password; }
    /// The entry of the last purchase or gift request; null before any.
    const ItemMallItem* GetLastRecord() const { return m_lastRecord; }

    // Slot machine

    void SetReels(const std::int32_t (&ids)[kGameBarPrizes], const std::int32_t (&counts)[kGameBarPrizes]);
    /// The next reels become the reels once the shown result is over.
    void StopReels();
    /// Answers the won item's index among the reels, 0 when it is not there.
    int AddSlotMachineRecord(std::int32_t itemId, std::int32_t count, std::int32_t time, std::int32_t cost);
    const std::array<std::int32_t, kGameBarPrizes>& GetReelIds() const { return m_reelIds; }
    const std::array<std::int32_t, kGameBarPrizes>& GetReelCounts() const { return m_reelCounts; }
    std::int32_t GetLastWonItem() const { return m_lastWonItem; }
    /// While it is not 0, reels that arrive wait for StopReels.
    void SetLastWonItem(std::int32_t itemId) { m_lastWonItem = itemId; }
    const std::vector<SlotMachineRecord>& GetHistory() const { return m_history; }
    void ClearHistoryRecords() { m_history.clear(); }
    void AppendHistoryRecord(const SlotMachineRecord& record);

private:
    struct StoredItem {
        ItemMallItem record;
        bool topSeller = false;
    };

    StoredItem* Store(const ItemMallItem& record);
    /// A classic type's entries, and the answer that last appended to it, so that each is sorted once per answer.
    struct TypeItems {
        std::vector<ItemMallItem*> items;
        unsigned answer = 0;
    };
    using TouchedLists = std::vector<std::vector<ItemMallItem*>*>;

    std::vector<ItemMallItem*>& TypeList(std::int32_t code) { return m_typeItems[code].items; }
    /// Appends the entry and remembers the list for this answer's sort.
    void Append(TypeItems& list, ItemMallItem& item, TouchedLists& touched);
    void FileIntoTypeLists(ItemMallItem& item, MallShopType& node, TouchedLists& touched);
    void AddTopSellers(std::vector<StoredItem*>& batch);
    void FinishFullReload();
    void EnsureFilterLists();
    void RememberFilter();
    void SendPurchase(ItemMallItem& record, std::int32_t position, std::int32_t count, const std::string& password);
    void EndSeries();

    // Catalogue
    std::vector<MallShopType> m_shopTypes;
    std::vector<std::uint32_t> m_refreshTimes;
    std::optional<std::uint32_t> m_typeListTime;
    std::int32_t m_currentType = -1;
    std::map<std::int32_t, StoredItem> m_store;
    std::unordered_map<std::int32_t, TypeItems> m_typeItems;
    unsigned m_answer = 0;
    std::vector<MallItemList> m_filterLists;
    int m_currentList = 0;
    std::int32_t m_currentFilter = 0;
    std::vector<std::int32_t> m_visibleFilters;
    std::vector<ItemMallItem*> m_topSellers;
    bool m_fullReload = false;
    std::size_t m_reloadIndex = 0;
    bool m_mall2Enabled = true;

    // Purchases
    std::int32_t m_buyingSaleId = 0;
    std::int32_t m_seriesTotal = 0;
    std::int32_t m_seriesDone = 0;
    std::string m_password;
    ItemMallItem* m_lastRecord = nullptr;
    bool m_purchasePending = false;
    std::int32_t m_reservedPosition = -1;
    std::int32_t m_rememberedFilter = -1;
    bool m_rememberedExpanded = false;
    bool m_runeReloadPending = false;
    std::vector<std::string> m_recipients;
    std::vector<std::string> m_messages;

    // Slot machine
    std::array<std::int32_t, kGameBarPrizes> m_reelIds{};
    std::array<std::int32_t, kGameBarPrizes> m_reelCounts{};
    std::array<std::int32_t, kGameBarPrizes> m_nextReelIds{};
    std::array<std::int32_t, kGameBarPrizes> m_nextReelCounts{};
    std::int32_t m_lastWonItem = 0;
    SlotMachineRecord m_lastSpin;
    std::vector<SlotMachineRecord> m_history;
};
