#include "gamedata/role/RoleDataEx.h"

#include "gamedata/role/RoleGlobals.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int64_t kMoneyLimit = 999999999;
constexpr std::int32_t kPointsLimit = 99999;
constexpr int kBagPageSize = 30;
constexpr int kBankPageSize = 40;
constexpr int kFirstRentedBodySlot = 120;
constexpr std::size_t kBagRentCounter = 0;   ///< Of bag page 2; pages 3..5 follow.
constexpr std::size_t kBankRentCounter = 10; ///< Of bank page 1; pages 2..7 follow.
constexpr std::size_t kMorningCounter = 22;  ///< Minutes until the next 06:00.
constexpr std::int32_t kCardIdBase = 770000;
constexpr int kSetSlotsKept[] = {18, 19, 20};

// Key-item classes with side effects
constexpr std::int32_t kSkillKeyItem = 4;
constexpr std::int32_t kSkillCapKeyItem = 6;
constexpr std::int32_t kMorningKeyItem = 7;

bool IsKeptBySetSwap(std::size_t slot)
{
    return std::find(std::begin(kSetSlotsKept), std::end(kSetSlotsKept), static_cast<int>(slot)) !=
           std::end(kSetSlotsKept);
}

std::size_t SizeOf(std::int32_t count, std::size_t capacity)
{
    return static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(capacity)));
}

std::int32_t KeyItemClass(const GameObjDbStructEx* record)
{
    return IsKeyItem(record) ? record->KeyItem.Type : -1;
}

/// Minutes from the local time until the next 06:00, the next day's when it is already past 05:59.
std::int32_t MinutesUntilMorning()
{
    const platform::LocalTime now = platform::ToLocalTime(platform::UnixTime());
    constexpr int kMorningHour = 6;
    const int hours = now.hour < kMorningHour ? kMorningHour - now.hour : 24 + kMorningHour - now.hour;
    return hours * 60 - now.minute;
}

} // namespace

ItemFieldStruct* RoleDataEx::GetBodyItem(int slot)
{
    return slot >= 0 && slot < static_cast<int>(PlayerStore::kBodyCount) ? &m_store->Body[slot] : nullptr;
}

ItemFieldStruct* RoleDataEx::GetBankItem(int slot)
{
    return slot >= 0 && slot < static_cast<int>(PlayerStore::kBankCount) ? &m_store->Bank[slot] : nullptr;
}

ItemFieldStruct* RoleDataEx::GetEqItem(int position)
{
    if (position < 0)
        return nullptr;
    const int set = position / 100;
    const int slot = position % 100;
    if (set > static_cast<int>(PlayerStore::kEqSetCount) || slot >= static_cast<int>(RoleBaseBlock::kEqSlotCount))
        return nullptr;
    return set == 0 ? &m_base.EQ[slot] : &m_store->EQSets[set - 1][slot];
}

int RoleDataEx::SetBodyItem(const ItemFieldStruct& item, int slot)
{
    if (slot < 0 || slot >= static_cast<int>(SizeOf(m_store->BodyCount, PlayerStore::kBodyCount)))
        return 1;
    m_store->Body[slot] = item;
    SetChanged(RoleUpdateEvent::kBag);
    return 0;
}

int RoleDataEx::SetBankItem(const ItemFieldStruct& item, int slot)
{
    if (slot < 0 || slot >= static_cast<int>(SizeOf(m_store->BankCount, PlayerStore::kBankCount)))
        return 1;
    m_store->Bank[slot] = item;
    SetChanged(RoleUpdateEvent::kBank);
    return 0;
}

int RoleDataEx::SetEqItem(const ItemFieldStruct& item, int position)
{
    // The first stored set has no places for the three worn tools, which a swap leaves worn.
    if (position >= 118 && position <= 120)
        return 1;
    ItemFieldStruct* slot = GetEqItem(position);
    if (!slot)
        return 1;
    *slot = item;
    SetChanged(RoleUpdateEvent::kEquipment);
    return 0;
}

void RoleDataEx::SwapEquipmentSet(int set)
{
    if (set < 0 || set >= static_cast<int>(PlayerStore::kEqSetCount))
        return;
    for (std::size_t slot = 0; slot < RoleBaseBlock::kEqSlotCount; ++slot)
        if (!IsKeptBySetSwap(slot))
            std::swap(m_base.EQ[slot], m_store->EQSets[set][slot]);
    SetChanged(RoleUpdateEvent::kEquipment);
}

int RoleDataEx::GetBagOrder(int position) const
{
    if (position < 0 || position >= static_cast<int>(PlayerStore::kBagPositions))
        return -1;
    return m_store->ClientData[position];
}

bool RoleDataEx::IsBodySlotOpen(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(PlayerStore::kBodyCount))
        return false;
    if (slot < kFirstRentedBodySlot)
        return true;
    const std::size_t page = static_cast<std::size_t>((slot - 60) / kBagPageSize);
    return m_store->TimedCounter[kBagRentCounter + page - 2] != -1;
}

bool RoleDataEx::IsBagSlotUsable(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(PlayerStore::kBodyCount))
        return false;
    if (slot < kFirstRentedBodySlot)
        return true;
    const std::size_t page = static_cast<std::size_t>((slot - 60) / kBagPageSize);
    return m_store->TimedCounter[kBagRentCounter + page - 2] >= 0;
}

bool RoleDataEx::IsBankSlotOpen(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(PlayerStore::kBankCount))
        return false;
    const int page = slot / kBankPageSize;
    if (page < 1 || page > 4)
        return true;
    return m_store->TimedCounter[kBankRentCounter + static_cast<std::size_t>(page) - 1] != -1;
}

int RoleDataEx::FindSlot(int places, const std::function<ItemFieldStruct*(int)>& slotAt, const ItemFieldStruct* item,
                         bool allowStacking, int count)
{
    if (item && (item->ItemFlags & 0x80) == 0 && allowStacking) {
        const GameObjDbStructEx* record = GetObj(item->ObjID);
        if (item->Count == 0 || !record)
            return -1;
        const std::int64_t room = std::max(record->MaxHeap, 1);
        for (int place = 0; place < places; ++place) {
            const ItemFieldStruct* slot = slotAt(place);
            if (slot && slot->ObjID == item->ObjID && slot->PendingMark == 0 &&
                std::int64_t{slot->Count} + std::max(count, 1) <= room)
                return place;
        }
    }
    for (int place = 0; place < places; ++place) {
        ItemFieldStruct* slot = slotAt(place);
        if (slot && slot->PendingMark == 0 && ItemFieldIsEmpty(*slot))
            return place;
    }
    return -1;
}

int RoleDataEx::FindBodyBagSlot(const ItemFieldStruct* item, bool allowStacking, int count)
{
    // The bag is searched in the order in which it shows its slots.
    const auto slotAt = [this](int position) {
        const int page = position / kBagPageSize;
        const bool open = page < 2 || m_store->TimedCounter[kBagRentCounter + static_cast<std::size_t>(page) - 2] != -1;
        return open ? GetBodyItem(m_store->ClientData[position]) : nullptr;
    };
    const int position = FindSlot(PlayerStore::kBagPositions, slotAt, item, allowStacking, count);
    return position < 0 ? -1 : m_store->ClientData[position];
}

int RoleDataEx::FindBankSlot(const ItemFieldStruct* item, bool allowStacking, int count)
{
    const auto slotAt = [this](int slot) {
        const int page = slot / kBankPageSize;
        const bool open =
            page < 1 || m_store->TimedCounter[kBankRentCounter + static_cast<std::size_t>(page) - 1] != -1;
        return open ? &m_store->Bank[slot] : nullptr;
    };
    return FindSlot(PlayerStore::kBankCount, slotAt, item, allowStacking, count);
}

bool RoleDataEx::HoldsObject(std::int32_t id, bool searchBank, bool searchEquipment)
{
    const auto holds = [id](std::span<const ItemFieldStruct> slots) {
        return std::any_of(slots.begin(), slots.end(), [id](const ItemFieldStruct& item) { return item.ObjID == id; });
    };
    if (holds({m_store->Body, SizeOf(m_store->BodyCount, PlayerStore::kBodyCount)}))
        return true;
    if (searchBank && holds({m_store->Bank, SizeOf(m_store->BankCount, PlayerStore::kBankCount)}))
        return true;
    if (searchEquipment) {
        if (holds(m_base.EQ))
            return true;
        for (const auto& set : m_store->EQSets)
            if (holds(set))
                return true;
    }
    return false;
}

namespace {

std::int32_t FindByName(std::span<ItemFieldStruct> slots, std::string_view name)
{
    if (name.empty())
        return 0;
    for (ItemFieldStruct& item : slots)
        if (!ItemFieldIsEmpty(item) && GetDisplayName(RoleDataEx::GetObj(item.ObjID)) == name)
            return item.ObjID;
    return 0;
}

} // namespace

std::int32_t RoleDataEx::FindBodyItemByName(std::string_view name)
{
    return FindByName({m_store->Body, SizeOf(m_store->BodyCount, PlayerStore::kBodyCount)}, name);
}

std::int32_t RoleDataEx::FindBankItemByName(std::string_view name)
{
    return FindByName({m_store->Bank, SizeOf(m_store->BankCount, PlayerStore::kBankCount)}, name);
}

std::int32_t RoleDataEx::CountSlots(std::span<ItemFieldStruct> slots, std::int32_t id, bool includePending)
{
    std::int64_t total = 0;
    for (const ItemFieldStruct& item : slots)
        // A mark of -1, like any other, means that a request about the stack is open.
        if (item.ObjID == id && (includePending || item.PendingMark == 0) &&
            (item.ItemFlags & ItemFieldStruct::kLocked) == 0)
            total += item.Count;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

std::int32_t RoleDataEx::CountBodyItem(std::int32_t id, bool includePending)
{
    if (IsTitle(GetObj(id)))
        return m_store->Titles.GetFlag(std::int64_t{id} - kTitleIdBase) ? 1 : 0;
    return CountSlots({m_store->Body, SizeOf(m_store->BodyCount, PlayerStore::kBodyCount)}, id, includePending);
}

std::int32_t RoleDataEx::CountBankItem(std::int32_t id)
{
    return CountSlots({m_store->Bank, SizeOf(m_store->BankCount, PlayerStore::kBankCount)}, id, false);
}

std::int32_t RoleDataEx::CountEquippedItem(std::int32_t id)
{
    return CountSlots(m_base.EQ, id, false);
}

std::int32_t RoleDataEx::CountBodyItemMin1(std::int32_t id)
{
    const GameObjDbStructEx* record = GetObj(id);
    if (!record)
        return 0;
    std::int64_t total = 0;
    for (const ItemFieldStruct& item : m_store->Body)
        if (item.ObjID == id)
            total += std::max(item.Count, 1);
    if (total >= 2 && record->MaxHeap <= 1)
        return 1;
    return static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX));
}

std::int32_t RoleDataEx::GetItemCount(std::int32_t id)
{
    if (IsKeyItem(GetObj(id)))
        return HasKeyItem(id) ? 1 : 0;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{CountBodyItem(id)} + CountBankItem(id), INT32_MAX));
}

bool RoleDataEx::HasItemCount(std::int32_t id, std::int32_t count)
{
    const GameObjDbStructEx* record = GetObj(id);
    if (!record)
        return false;
    return IsKeyItem(record) ? HasKeyItem(id) : CountBodyItem(id) >= count;
}

bool RoleDataEx::HasItemTotal(std::int32_t id, std::int32_t count)
{
    const GameObjDbStructEx* record = GetObj(id);
    if (!record)
        return false;
    return IsKeyItem(record) ? HasKeyItem(id) : GetItemCount(id) >= count;
}

std::int32_t RoleDataEx::CountQueuedItem(std::int32_t id) const
{
    const std::span queue(m_store->Queue, SizeOf(m_store->QueueCount, PlayerStore::kQueueCount));
    return static_cast<std::int32_t>(
        std::count_if(queue.begin(), queue.end(), [id](const ItemFieldStruct& item) { return item.ObjID == id; }));
}

std::int64_t RoleDataEx::KeyItemBit(std::int32_t id)
{
    std::int64_t bit = id;
    if (id >= 640000)
        bit = std::int64_t{id} - 630000;
    else if (id >= kKeyItemIdBase)
        bit = std::int64_t{id} - kKeyItemIdBase;
    return BitFlags16000::Valid(bit) ? bit : -1;
}

bool RoleDataEx::HasKeyItem(std::int32_t id) const
{
    return m_base.KeyItems.GetFlag(KeyItemBit(id));
}

bool RoleDataEx::AddKeyItem(std::int32_t id)
{
    const GameObjDbStructEx* record = GetObj(id);
    const std::int64_t bit = KeyItemBit(id);
    if (!IsKeyItem(record) || bit < 0 || m_base.KeyItems.GetFlag(bit))
        return false;
    m_base.KeyItems.SetFlag(bit);
    switch (KeyItemClass(record)) {
    case kSkillKeyItem: SetChanged(RoleUpdateEvent::kSkillKeyItem); break;
    case kSkillCapKeyItem: UpdateSkillValueCaps(); break;
    case kMorningKeyItem: m_store->TimedCounter[kMorningCounter] = MinutesUntilMorning(); break;
    default: break;
    }
    return true;
}

bool RoleDataEx::RemoveKeyItem(std::int32_t id)
{
    const GameObjDbStructEx* record = GetObj(id);
    if (!IsKeyItem(record) || !m_base.KeyItems.ClearFlag(KeyItemBit(id)))
        return false;
    if (KeyItemClass(record) == kSkillKeyItem)
        SetChanged(RoleUpdateEvent::kSkillKeyItem);
    else if (KeyItemClass(record) == kSkillCapKeyItem)
        UpdateSkillValueCaps();
    return true;
}

bool RoleDataEx::AddTitle(std::int32_t id)
{
    const std::int64_t bit = std::int64_t{id} - kTitleIdBase;
    if (!IsTitle(GetObj(id)) || !BitFlags2048::Valid(bit) || m_store->Titles.GetFlag(bit))
        return false;
    m_store->Titles.SetFlag(bit);
    CountUp(m_store->TitleCount);
    SetChanged(RoleUpdateEvent::kAbility);
    return true;
}

bool RoleDataEx::RemoveTitle(std::int32_t id)
{
    const std::int64_t bit = std::int64_t{id} - kTitleIdBase;
    if (!IsTitle(GetObj(id)) || !m_store->Titles.GetFlag(bit))
        return false;
    m_store->Titles.ClearFlag(bit);
    CountDown(m_store->TitleCount);
    if (m_base.TitleID == id)
        m_base.TitleID = 0;
    SetChanged(RoleUpdateEvent::kAbility);
    return true;
}

bool RoleDataEx::HasCard(std::int32_t id) const
{
    return m_store->Cards.GetFlag(std::int64_t{id} - kCardIdBase);
}

bool RoleDataEx::AddCard(std::int32_t id)
{
    const std::int64_t bit = std::int64_t{id} - kCardIdBase;
    if (!IsCard(GetObj(id)) || !BitFlags2048::Valid(bit) || m_store->Cards.GetFlag(bit))
        return false;
    m_store->Cards.SetFlag(bit);
    SetChanged(RoleUpdateEvent::kAbility);
    return true;
}

bool RoleDataEx::RemoveCard(std::int32_t id)
{
    const std::int64_t bit = std::int64_t{id} - kCardIdBase;
    if (!IsCard(GetObj(id)) || !m_store->Cards.GetFlag(bit))
        return false;
    m_store->Cards.ClearFlag(bit);
    SetChanged(RoleUpdateEvent::kAbility);
    return true;
}

bool RoleDataEx::CanEarnTitle(std::int32_t titleId) const
{
    const GameObjDbStructEx* record = GetObj(titleId);
    if (!IsTitle(record))
        return false;
    const TitleBody& title = record->Title;
    constexpr std::int32_t kLevelTitle = 1;
    if (title.Type != kLevelTitle)
        return true;
    if (title.MainJobLV <= 0)
        return false;
    const std::int32_t job = m_base.Job;
    const std::int32_t subJob = m_base.SubJob;
    const std::int32_t level = GetLevel();
    const std::int32_t subLevel = GetSubLevel();
    if (title.SubJobLV > 0)
        return (job == title.MainJob && level >= title.MainJobLV && subJob == title.SubJob &&
                subLevel >= title.SubJobLV) ||
               (job == title.SubJob && level >= title.SubJobLV && subJob == title.MainJob &&
                subLevel >= title.MainJobLV);
    return (job == title.MainJob && level >= title.MainJobLV) || job == title.SubJob;
}

void RoleDataEx::RebuildLevelTitles()
{
    for (std::int32_t id = kTitleIdBase; BitFlags2048::Valid(std::int64_t{id} - kTitleIdBase); ++id) {
        const GameObjDbStructEx* record = GetObj(id);
        if (!IsTitle(record))
            break;
        if (record->Title.Type == 1 && CanEarnTitle(id))
            m_store->Titles.SetFlag(id - kTitleIdBase);
    }
}

bool RoleDataEx::IsInIdList(std::int32_t id) const
{
    const std::span list(m_store->IdList, SizeOf(m_store->IdListCount, std::size(m_store->IdList)));
    return std::find(list.begin(), list.end(), id) != list.end();
}

bool RoleDataEx::IsNameListed(std::string_view name) const
{
    for (std::size_t i = 0; i < RelationBlock::kNameCount; ++i) {
        const char* listed = m_relation->Name(i);
        if (std::string_view(listed, strnlen(listed, 32)) == name)
            return true;
    }
    return false;
}

SpecialListEntry* RoleDataEx::GetSpecialList(int index)
{
    return index >= 0 && index < static_cast<int>(std::size(m_scratch->SpecialList)) ? &m_scratch->SpecialList[index]
                                                                                     : nullptr;
}

bool RoleDataEx::GiveItem(const ItemFieldStruct& item)
{
    const GameObjDbStructEx* record = GetObj(item.ObjID);
    if (IsKeyItem(record)) {
        const std::int64_t bit = KeyItemBit(item.ObjID);
        if (bit < 0)
            return false;
        if (!m_base.KeyItems.GetFlag(bit)) {
            m_base.KeyItems.SetFlag(bit);
            if (KeyItemClass(record) == kSkillKeyItem)
                SetChanged(RoleUpdateEvent::kSkillKeyItem);
        }
        return true;
    }
    if (record && (record->Mode & GameObjDbStructEx::kModeUnique) != 0 && HoldsObject(item.ObjID, true, true))
        return false;
    const std::size_t count = SizeOf(m_store->QueueCount, PlayerStore::kQueueCount);
    if (count >= PlayerStore::kQueueCount)
        return false;
    m_store->Queue[count] = item;
    m_store->QueueCount = static_cast<std::int32_t>(count + 1);
    return true;
}

bool RoleDataEx::AddMoney(std::int64_t delta, bool count)
{
    if (delta == 0)
        return true;
    const std::int64_t result = std::int64_t{m_store->Money} + delta;
    if (result < 0 || result > kMoneyLimit)
        return false;
    m_store->Money = static_cast<std::int32_t>(result);
    if (count)
        (delta > 0 ? GetRoleGlobals().moneyGained : GetRoleGlobals().moneySpent) += delta > 0 ? delta : -delta;
    return true;
}

bool RoleDataEx::AddAccountMoney(std::int64_t delta, bool count, bool consumeLedger)
{
    if (delta == 0)
        return true;
    const std::int64_t result = std::int64_t{m_store->AccountMoney} + delta;
    if (result < 0 || result > kMoneyLimit)
        return false;
    m_store->AccountMoney = static_cast<std::int32_t>(result);
    if (count)
        (delta > 0 ? GetRoleGlobals().accountGained : GetRoleGlobals().accountSpent) += delta > 0 ? delta : -delta;
    if (consumeLedger && delta < 0)
        ConsumeLedger(static_cast<std::int32_t>(-delta));
    return true;
}

void RoleDataEx::AddPoints(std::int64_t delta)
{
    m_store->Points = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{m_store->Points} + delta, INT32_MIN, kPointsLimit));
}

void RoleDataEx::ConsumeLedger(std::int32_t amount)
{
    if (amount <= 0)
        return;
    PlayerStore& store = *m_store;
    std::int64_t rest = amount;
    const auto take = [&rest](std::int32_t& from) {
        const std::int64_t taken = std::clamp<std::int64_t>(from, 0, rest);
        from = static_cast<std::int32_t>(from - taken);
        rest -= taken;
    };
    take(store.LedgerCurrent);
    for (std::size_t day = PlayerStore::kLedgerDays; day-- > 0 && rest > 0;)
        take(store.Ledger[day]);
    RoleGlobals& globals = GetRoleGlobals();
    globals.ledgerTaken = static_cast<std::int32_t>(amount - rest);
    globals.ledgerTakenBy = GetRoleID();
    RollLedger();
    SetChanged(RoleUpdateEvent::kLedger);
}

void RoleDataEx::RollLedger()
{
    PlayerStore& store = *m_store;
    const RoleGlobals& globals = GetRoleGlobals();
    constexpr std::int64_t kDaySeconds = 86400;
    const auto day = static_cast<std::int32_t>((globals.ledgerHourOffset * 3600 + globals.ledgerSeconds) / kDaySeconds);
    const std::int64_t advanced = std::int64_t{day} - store.LedgerDay;
    const auto days = static_cast<std::int64_t>(PlayerStore::kLedgerDays);
    if (advanced >= days) {
        std::fill(std::begin(store.Ledger), std::end(store.Ledger), 0);
        m_scratch->AccountMoneyFigure = 0;
        SetChanged(RoleUpdateEvent::kLedger);
    } else if (advanced > 0) {
        std::copy(std::begin(store.Ledger) + advanced, std::end(store.Ledger), std::begin(store.Ledger));
        std::fill(std::end(store.Ledger) - advanced, std::end(store.Ledger), 0);
        SetChanged(RoleUpdateEvent::kLedger);
    }

    // The figure shown is the current amount and the days, which together never exceed the account money.
    const std::int64_t money = std::max(store.AccountMoney, 0);
    store.LedgerCurrent = static_cast<std::int32_t>(std::min<std::int64_t>(store.LedgerCurrent, money));
    std::int64_t total = store.LedgerCurrent;
    for (std::int32_t& amount : store.Ledger) {
        amount = static_cast<std::int32_t>(std::clamp<std::int64_t>(amount, INT32_MIN, money - total));
        total += amount;
    }
    m_scratch->AccountMoneyFigure = static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, money));
    store.LedgerDay = day;
}
