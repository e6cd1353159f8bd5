#include "game/windows/commerce/ItemMallData.h"

#include "game/packets/commerce/DepartmentStore.h"
#include "game/shell/GameMain.h"
#include "game/windows/commerce/MerchantFrame.h"
#include "game/windows/login/LoginSecrets.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"
#include "platform/text/Ascii.h"
#include "util/Format.h"
#include "util/TextUtilities.h"

#include <algorithm>

namespace {

ItemMallData* g_instance = nullptr;

/// Search texts and names are compared as the mall's buffers hold them.
constexpr std::size_t kMaxCompared = 511;

void RaiseEvent(std::string_view event)
{
    if (CMerchantFrame* frame = CMerchantFrame::GetInstance())
        frame->SendWorldEvent(event);
}

bool SortsBefore(const ItemMallItem* a, const ItemMallItem* b)
{
    if (a->sortOrder != b->sortOrder)
        return a->sortOrder < b->sortOrder;
    return a->accountPrice < b->accountPrice;
}

/// The text lower-cased into `out`, cut as the mall's buffers cut it.
void LowerInto(std::string& out, std::string_view text)
{
    out.assign(text.substr(0, std::min(text.size(), kMaxCompared)));
    for (char& c : out)
        c = platform::AsciiLower(c);
}

} // namespace

// Codes

std::int32_t mall_code::Of(const ItemMallItem& item)
{
    const std::int32_t sub = item.subType == -1 ? 0 : item.subType;
    const std::int32_t subsub = item.subSubType == -1 ? 0 : item.subSubType;
    return Make(item.mainType, sub, subsub);
}

std::string mall_code::Name(std::int32_t code)
{
    const std::string key =
        SubSub(code) != 0 ? FormatText("SYS_ACCOUNTSTORE_TYPE_%02d_%02d_%02d", Main(code), Sub(code), SubSub(code))
        : Sub(code) != 0  ? FormatText("SYS_ACCOUNTSTORE_TYPE_%02d_%02d", Main(code), Sub(code))
                          : FormatText("SYS_ACCOUNTSTORE_TYPE_%02d", Main(code));
    const ObjectDataClass& data = GameData();
    const std::string first = data.GetString(key);
    if (first.empty())
        return key;
    // The first text names the key of the shown one.
    std::string second = data.GetString(first);
    return second.empty() ? first : second;
}

// Filter nodes

void SellType2::AddItem(std::int32_t saleId)
{
    if (std::find(items.begin(), items.end(), saleId) == items.end())
        items.push_back(saleId);
}

void SellType2::AddChild(std::int32_t childCode)
{
    // A code whose sub is 0 names its main node as its middle one: no node is its own child.
    if (childCode != code && std::find(children.begin(), children.end(), childCode) == children.end())
        children.push_back(childCode);
}

SellType2& MallItemList::Node(std::int32_t code)
{
    SellType2& node = m_nodes[code];
    node.code = code;
    return node;
}

SellType2* MallItemList::Find(std::int32_t code)
{
    const auto found = m_nodes.find(code);
    return found != m_nodes.end() ? &found->second : nullptr;
}

const SellType2* MallItemList::Find(std::int32_t code) const
{
    const auto found = m_nodes.find(code);
    return found != m_nodes.end() ? &found->second : nullptr;
}

void MallItemList::AddItem(std::int32_t code, const ItemMallItem& item)
{
    if (code == -1)
        code = mall_code::kNewItems;
    SellType2& node = Node(code);
    node.AddItem(item.saleId);
    const std::int32_t main = mall_code::Make(mall_code::Main(code), 0, 0);
    if (mall_code::SubSub(code) != 0) {
        const std::int32_t middle = mall_code::Make(mall_code::Main(code), mall_code::Sub(code), 0);
        SellType2& middleNode = Node(middle);
        middleNode.AddItem(item.saleId);
        middleNode.AddChild(code);
        SellType2& mainNode = Node(main);
        mainNode.AddItem(item.saleId);
        mainNode.AddChild(middle);
    } else if (mall_code::Sub(code) != 0) {
        SellType2& mainNode = Node(main);
        mainNode.AddItem(item.saleId);
        mainNode.AddChild(code);
    }
}

void MallItemList::ClearItems()
{
    for (auto& [code, node] : m_nodes)
        node.items.clear();
}

void MallItemList::UnlinkChildren()
{
    for (auto& [code, node] : m_nodes)
        node.children.clear();
}

// The catalogue

ItemMallData::ItemMallData()
{
    g_instance = this;
}

ItemMallData::~ItemMallData()
{
    WipeText(m_password);
    if (g_instance == this)
        g_instance = nullptr;
}

ItemMallData* ItemMallData::GetInstance()
{
    return g_instance;
}

void ItemMallData::EnsureFilterLists()
{
    if (m_filterLists.size() < kListCount)
        m_filterLists.resize(kListCount);
}

void ItemMallData::Reset()
{
    m_currentType = -1;
    m_typeListTime.reset();
    m_typeItems.clear();
    m_visibleFilters.clear();
    m_refreshTimes.clear();
    m_shopTypes.clear();
    m_topSellers.clear();
    for (auto& [id, stored] : m_store)
        stored.topSeller = false;
    m_recipients.clear();
    m_currentList = 0;
    EnsureFilterLists();
    for (int list = 0; list < kSearchList; ++list)
        m_filterLists[list].ClearItems();
    m_reloadIndex = 0;
}

void ItemMallData::ResetOnLeaveWorld()
{
    for (MallItemList& list : m_filterLists)
        list.UnlinkChildren();
    m_filterLists.clear();
    m_typeListTime.reset();
    m_refreshTimes.clear();
    m_typeItems.clear();
    m_visibleFilters.clear();
    m_shopTypes.clear();
    // The lists that pointed into the store are gone with the world.
    m_topSellers.clear();
    for (auto& [id, stored] : m_store)
        stored.topSeller = false;
    // No answer comes to a purchase of a world that was left, and the bag is sent again on the next entry.
    m_purchasePending = false;
    m_reservedPosition = -1;
    EndSeries();
}

void ItemMallData::SetShopTypes(std::int32_t count, const std::int32_t* numbers)
{
    m_shopTypes.clear();
    m_refreshTimes.assign(static_cast<std::size_t>(std::max(count, 0)), 0);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t code = (numbers[i] & 0xFF) << 16;
        if (code != 0)
            m_shopTypes.push_back({code, false, 0, static_cast<std::size_t>(i), {}});
    }
    if (!m_shopTypes.empty() && (m_currentType == -1 || m_fullReload)) {
        m_currentType = m_shopTypes.front().code;
        NetCli_DepartmentStore::SL_ShopInfoRequest(mall_code::Main(m_currentType));
    }
    m_typeListTime = platform::TickMs();
}

bool ItemMallData::Open(bool reloadAll)
{
    m_fullReload = reloadAll;
    NetCli_DepartmentStore::SL_GameBarInfoRequest();
    if (!m_typeListTime || platform::TickMs() - *m_typeListTime > kStaleMs) {
        if (reloadAll)
            RebuildLists();
        NetCli_DepartmentStore::SL_SellTypeRequest();
    }
    if (m_currentType != -1 && !reloadAll)
        SelectShopType();
    for (std::size_t list = 0; list + 1 < m_filterLists.size(); ++list)
        for (const auto& [code, node] : m_filterLists[list].Nodes())
            m_filterLists[list].Node(code).expanded = false;
    return m_mall2Enabled;
}

MallShopType* ItemMallData::FindShopType(std::int32_t code)
{
    const auto search = [code](auto& self, std::vector<MallShopType>& nodes) -> MallShopType* {
        for (MallShopType& node : nodes) {
            if (node.code == code)
                return &node;
            if (MallShopType* child = self(self, node.children))
                return child;
        }
        return nullptr;
    };
    return search(search, m_shopTypes);
}

void ItemMallData::SelectShopType()
{
    NetCli_DepartmentStore::SL_BalanceReloadRequest();
    MallShopType* node = FindShopType(m_currentType);
    if (!node)
        return;
    if (!node->children.empty())
        node->expanded = !node->expanded;
    const std::uint32_t refreshed = node->refreshSlot < m_refreshTimes.size() ? m_refreshTimes[node->refreshSlot] : 0;
    if (platform::TickMs() - refreshed > kStaleMs)
        NetCli_DepartmentStore::SL_ShopInfoRequest(mall_code::Main(m_currentType));
}

void ItemMallData::RebuildLists()
{
    RebuildRecipients();
    RaiseEvent("IM_UPDATE_LIST");
    // The filter trees, their expanded nodes and the history and search list outlive a reload; only what the
    // reload files again is emptied.
    EnsureFilterLists();
    m_reloadIndex = 0;
    for (int list = 0; list < kSearchList; ++list)
        m_filterLists[list].ClearItems();
    m_topSellers.clear();
    for (auto& [id, stored] : m_store)
        stored.topSeller = false;
    NetCli_DepartmentStore::SL_MessageListRequest();
}

ItemMallData::StoredItem* ItemMallData::Store(const ItemMallItem& record)
{
    StoredItem& stored = m_store[record.saleId];
    stored.record = record;
    return &stored;
}

void ItemMallData::Append(TypeItems& list, ItemMallItem& item, TouchedLists& touched)
{
    list.items.push_back(&item);
    if (list.answer != m_answer) {
        list.answer = m_answer;
        touched.push_back(&list.items);
    }
}

void ItemMallData::FileIntoTypeLists(ItemMallItem& item, MallShopType& node, TouchedLists& touched)
{
    const auto addChild = [&node](std::int32_t code) {
        const bool listed = std::any_of(node.children.begin(), node.children.end(),
                                        [code](const MallShopType& child) { return child.code == code; });
        if (!listed) {
            node.children.push_back({code, false, 0, node.refreshSlot, {}});
            node.expanded = true;
        }
    };
    const std::int32_t code = mall_code::Of(item);
    const std::int32_t main = mall_code::Make(mall_code::Main(code), 0, 0);
    bool inMain = false;
    if (const auto mainList = m_typeItems.find(main); mainList != m_typeItems.end() && main != code) {
        addChild(code);
        Append(mainList->second, item, touched);
        inMain = true;
    }
    // With sub 0 the middle list is the main one: the entry goes there once.
    const std::int32_t middle = mall_code::Make(mall_code::Main(code), mall_code::Sub(code), 0);
    if (mall_code::SubSub(code) > 0 && !(middle == main && inMain)) {
        if (middle != node.code)
            addChild(middle);
        TypeList(middle).push_back(&item);
    }
    Append(m_typeItems[code], item, touched);
}

void ItemMallData::AddTopSellers(std::vector<StoredItem*>& batch)
{
    // As if each came in turn: after every entry that sold at least as many, before the first that sold fewer.
    std::vector<ItemMallItem*> added;
    added.reserve(batch.size());
    for (StoredItem* stored : batch) {
        if (!stored->topSeller) {
            stored->topSeller = true;
            added.push_back(&stored->record);
        }
    }
    const auto bySales = [](const ItemMallItem* a, const ItemMallItem* b) { return a->soldToPlayer > b->soldToPlayer; };
    std::stable_sort(added.begin(), added.end(), bySales);
    // A walk rather than std::merge: an entry whose count changed since it was listed leaves the list unsorted.
    std::vector<ItemMallItem*> merged;
    merged.reserve(m_topSellers.size() + added.size());
    auto next = added.begin();
    for (ItemMallItem* listed : m_topSellers) {
        while (next != added.end() && (*next)->soldToPlayer > listed->soldToPlayer)
            merged.push_back(*next++);
        merged.push_back(listed);
    }
    merged.insert(merged.end(), next, added.end());
    m_topSellers = std::move(merged);
}

void ItemMallData::AddShopItems(std::int32_t count, const ItemMallItem* records)
{
    MallShopType* node = FindShopType(m_currentType);
    if (!node)
        return;
    node->itemCount = count;
    node->children.clear();
    if (node->refreshSlot < m_refreshTimes.size())
        m_refreshTimes[node->refreshSlot] = platform::TickMs();
    const bool mallEnabled = !g_pGameMain || g_pGameMain->IsItemMallEnabled();
    const auto skipped = [mallEnabled](const ItemMallItem& record) { return record.accountPrice > 0 && !mallEnabled; };

    for (std::int32_t i = 0; i < count; ++i) {
        if (skipped(records[i]))
            continue;
        const std::int32_t code = mall_code::Of(records[i]);
        TypeList(code).clear();
        if (mall_code::SubSub(code) > 0)
            TypeList(mall_code::Make(mall_code::Main(code), mall_code::Sub(code), 0)).clear();
    }
    if (count > 0)
        TypeList(mall_code::Make(records[0].mainType, 0, 0)).clear();

    const bool filing = m_filterLists.size() == kListCount;
    const std::int64_t now = g_pGameMain ? g_pGameMain->GetServerTime() : platform::UnixTime();
    const std::int64_t zone = (g_pGameMain ? g_pGameMain->GetServerTimeZone() : 0) * 3600;
    std::vector<StoredItem*> batch;
    batch.reserve(static_cast<std::size_t>(std::max(count, 0)));
    TouchedLists touched;
    ++m_answer;
    for (std::int32_t i = 0; i < count; ++i) {
        if (skipped(records[i]))
            continue;
        StoredItem* stored = Store(records[i]);
        ItemMallItem& item = stored->record;
        const std::int32_t receivedMark = item.mark;
        const std::int32_t code = mall_code::Of(item);

        const std::int64_t start = DayCountToUnixTime(item.saleStart) - zone;
        const std::int64_t daysSinceStart = (now - start) / 86400;
        if (daysSinceStart >= 0 && daysSinceStart < kNewDays && item.tokenPrice == 0) {
            // Without filter lists the entry is not filed, but it is new all the same.
            if (filing)
                m_filterLists[kNewList].Node(mall_code::kNewItems).AddItem(item.saleId);
            item.mark = static_cast<std::int32_t>(ItemMallMark::New);
        }
        batch.push_back(stored);
        if (item.limit > 0)
            item.mark = static_cast<std::int32_t>(ItemMallMark::LimitedStock);
        // An end of 0 is the start of 1970, long past.
        const std::int64_t end = DayCountToUnixTime(item.saleEnd) - zone;
        if ((item.saleStart != 0.0f || item.saleEnd != 0.0f) && (end - now) / 86400 < kTimeLimitedDays)
            item.mark = static_cast<std::int32_t>(ItemMallMark::TimeLimited);
        if (filing) {
            if (receivedMark == static_cast<std::int32_t>(ItemMallMark::Featured) ||
                item.mark == static_cast<std::int32_t>(ItemMallMark::LimitedStock) ||
                item.mark == static_cast<std::int32_t>(ItemMallMark::TimeLimited))
                m_filterLists[kFeaturedList].AddItem(code, item);
            if (item.accountPrice > 0)
                m_filterLists[kAccountList].AddItem(code, item);
            else if (item.bonusPrice > 0)
                m_filterLists[kBonusList].AddItem(code, item);
            else if (item.tokenPrice != 0)
                m_filterLists[kTokenList].AddItem(code, item);
        }
        FileIntoTypeLists(item, *node, touched);
    }
    AddTopSellers(batch);
    // Sorting each list once at the end gives the order that sorting after every append gives.
    for (std::vector<ItemMallItem*>* list : touched)
        std::stable_sort(list->begin(), list->end(), SortsBefore);

    if (m_fullReload) {
        ++m_reloadIndex;
        if (m_reloadIndex < m_shopTypes.size()) {
            m_currentType = m_shopTypes[m_reloadIndex].code;
            NetCli_DepartmentStore::SL_ShopInfoRequest(mall_code::Main(m_currentType));
            return;
        }
        FinishFullReload();
    }
}

void ItemMallData::FinishFullReload()
{
    RebuildFilters();
    m_fullReload = false;
    const std::size_t marked = std::min(kMarkedTopSellers, m_topSellers.size());
    for (std::size_t i = 0; i < marked; ++i) {
        ItemMallItem& item = *m_topSellers[i];
        if (item.mark != static_cast<std::int32_t>(ItemMallMark::LimitedStock) &&
            item.mark != static_cast<std::int32_t>(ItemMallMark::TimeLimited))
            item.mark = static_cast<std::int32_t>(ItemMallMark::Featured);
    }
    RaiseEvent("ITEMMALL_INFO_UPDATE");
    RaiseEvent("IMF_ITEM_UPDATE");
}

void ItemMallData::RebuildFilters()
{
    m_visibleFilters.clear();
    MallItemList* list = GetFilterList(m_currentList);
    if (m_rememberedFilter != -1) {
        if (SellType2* node = list ? list->Find(m_rememberedFilter) : nullptr; node && !node->children.empty())
            node->expanded = m_rememberedExpanded;
        m_rememberedFilter = -1;
    }
    if (list) {
        const auto collect = [this, list](auto& self, const SellType2& node) -> void {
            m_visibleFilters.push_back(node.code);
            if (!node.expanded)
                return;
            for (const std::int32_t childCode : node.children)
                if (const SellType2* child = list->Find(childCode); child && !child->items.empty())
                    self(self, *child);
        };
        for (const auto& [code, node] : list->Nodes())
            if (mall_code::IsTopLevel(code) && mall_code::Main(code) != mall_code::kNewItemsMain && !node.items.empty())
                collect(collect, node);
    }
    std::sort(m_visibleFilters.begin(), m_visibleFilters.end());
    RaiseEvent("IMF_FILTER_UPDATE");
}

void ItemMallData::SelectFilter(std::int32_t code, std::int32_t mode)
{
    const std::int32_t previous = m_currentFilter;
    m_currentFilter = code;
    MallItemList* list = GetFilterList(m_currentList);
    // A script's code that names no node makes none.
    if (SellType2* node = list ? list->Find(code) : nullptr; node && !node->children.empty()) {
        node->expanded = mode == -1 ? !node->expanded : mode == 1;
        RebuildFilters();
    }
    if (code != previous)
        RaiseEvent("IMF_ITEM_UPDATE");
}

void ItemMallData::Search(std::string_view text)
{
    if (m_filterLists.size() != kListCount)
        return;
    MallItemList& list = m_filterLists[kSearchList];
    list.ClearItems();
    std::string wanted;
    LowerInto(wanted, text);
    std::string name;
    int found = 0;
    for (const auto& [id, stored] : m_store) {
        const GameObjDbStructEx* record = GameData().GetObj(stored.record.item.ObjID);
        if (!record)
            continue;
        // Only recipes and cards are shown under another name than their own.
        if (IsRecipe(record) || IsCard(record))
            LowerInto(name, GetDisplayName(record));
        else
            LowerInto(name, GetRawName(record));
        if (name.find(wanted) == std::string::npos)
            continue;
        list.AddItem(mall_code::Of(stored.record), stored.record);
        ++found;
    }
    if (found == 0) {
        const std::string line = FormatText("%s %s", std::string(text), GameData().GetString("SYS_ITEM_NOT_FIND"));
        if (CChatFrame* chat = CChatFrame::GetInstance())
            chat->SendChatText("CHAT_MSG_SYSTEM", line.c_str(), "");
        if (g_pGameMain)
            g_pGameMain->SendWarningMessage(line.c_str());
    }
}

void ItemMallData::AddHistoryItem(std::int32_t saleId)
{
    const ItemMallItem* item = FindItem(saleId);
    if (item && m_filterLists.size() == kListCount && GameData().GetObj(item->item.ObjID))
        m_filterLists[kSearchList].AddItem(mall_code::Of(*item), *item);
}

void ItemMallData::ClearHistory()
{
    if (m_filterLists.size() == kListCount)
        m_filterLists[kSearchList].ClearItems();
}

// Queries

const ItemMallItem* ItemMallData::FindItem(std::int32_t saleId) const
{
    const auto found = m_store.find(saleId);
    return found != m_store.end() ? &found->second.record : nullptr;
}

ItemMallItem* ItemMallData::FindItem(std::int32_t saleId)
{
    const auto found = m_store.find(saleId);
    return found != m_store.end() ? &found->second.record : nullptr;
}

const SellType2* ItemMallData::GetCurrentFilterNode() const
{
    const MallItemList* list = GetCurrentList();
    return list ? list->Find(m_currentFilter) : nullptr;
}

const ItemMallItem* ItemMallData::GetListItem(std::int32_t position, std::int32_t saleId) const
{
    if (GetCurrentList() && position != -1) {
        const SellType2* node = GetCurrentFilterNode();
        saleId = node && position >= 0 && static_cast<std::size_t>(position) < node->items.size()
                     ? node->items[static_cast<std::size_t>(position)]
                     : -1;
    }
    return saleId > 0 ? FindItem(saleId) : nullptr;
}

const std::vector<ItemMallItem*>* ItemMallData::GetTypeItems(std::int32_t code) const
{
    const auto found = m_typeItems.find(code);
    return found != m_typeItems.end() ? &found->second.items : nullptr;
}

MallItemList* ItemMallData::GetFilterList(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < m_filterLists.size() ? &m_filterLists[index] : nullptr;
}

const MallItemList* ItemMallData::GetCurrentList() const
{
    return m_currentList >= 0 && static_cast<std::size_t>(m_currentList) < m_filterLists.size()
               ? &m_filterLists[m_currentList]
               : nullptr;
}
