#include "gamedata/role/RoleDataEx.h"

#include "gamedata/database/RuleTables.h"
#include "gamedata/database/SysKeyValueStruct.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <algorithm>
#include <map>
#include <vector>

// What the combination box would make. The server makes it; the bag window shows this guess beforehand.

namespace {

constexpr std::int32_t kModeNoCombining = GameObjDbStructEx::kModeNoCombining;
constexpr std::int32_t kModeNoPowerQuality = GameObjDbStructEx::kModeNoPowerQuality;
constexpr std::array<int, 10> kQualitySteps = {0, 2, 5, 9, 12, 15, 20, 24, 28, 35};
constexpr int kInherentSlots = 6;
constexpr int kRunesPerUpgrade = 5;
constexpr int kLowestPowerLevel = 10;

struct BoxItem {
    const ItemFieldStruct* item;
    const GameObjDbStructEx* record;
};

struct FusionStones {
    std::int32_t first = 0;
    std::int32_t tiers = 0;

    bool Contains(std::int32_t id) const { return tiers > 0 && id >= first && id - first < tiers; }
    int TierOf(std::int32_t id) const { return id - first; }
};

bool IsTransferable(const GameObjDbStructEx* record)
{
    if (IsWeapon(record)) {
        const auto type = static_cast<std::int32_t>(record->Item.WeaponType);
        return type >= 0 && type <= 13;
    }
    return IsArmor(record) && record->Item.ArmorPos != ArmorPosition::MagicTool;
}

ItemFieldStruct NewItem(std::int32_t id, std::int32_t count)
{
    ItemFieldStruct item{};
    item.ObjID = id;
    item.Count = count;
    return item;
}

/// Writes into the product the inherent abilities of the inputs that fit it, one of each group, in the order of
/// their groups.
void ChooseInherents(ItemFieldStruct& product, std::span<const ItemFieldStruct* const> inputs)
{
    const GameObjDbStructEx* productRecord = RoleDataEx::GetObj(product.ObjID);
    struct Taken {
        std::int32_t group;
        std::int16_t value;
    };
    std::vector<Taken> taken;
    for (const ItemFieldStruct* input : inputs) {
        for (int slot = 0; slot < kInherentSlots; ++slot) {
            const GameObjDbStructEx* ability = RoleDataEx::GetObj(input->GetInherentId(slot));
            if (!IsAddPower(ability))
                continue;
            const std::int32_t group = ability->AddPower.InherentValue;
            if (group == -1 && input->ObjID != product.ObjID)
                continue;
            if (!CanWearAt(productRecord, ability->AddPower.AddOnPos, false))
                continue;
            if (std::any_of(taken.begin(), taken.end(), [group](const Taken& t) { return t.group == group; }))
                continue;
            taken.push_back({group, input->Inherent[slot]});
        }
    }
    std::stable_sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) { return a.group < b.group; });
    for (int slot = 0; slot < kInherentSlots; ++slot)
        product.Inherent[slot] =
            slot < static_cast<int>(taken.size()) ? taken[static_cast<std::size_t>(slot)].value : 0;
}

/// The recipe that the box's contents make, or none.
bool MatchRecipe(const std::map<std::int32_t, std::int64_t>& contents, ItemFieldStruct& result)
{
    if (contents.size() > CombinationRow::kMaterialCount)
        return false;
    CombinationRow box{};
    std::size_t next = 0;
    for (const auto& [id, count] : contents) {
        box.MaterialID[next] = id;
        box.MaterialCount[next++] = static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
    }
    // The game database's recipes first; the server's own for the current group when the database has none.
    const std::uint32_t key = CombinationKey(NormaliseCombination(box));
    std::vector<CombinationRow> sent;
    const auto* recipes = EntryFor(GetRuleTables().combinations, key);
    if (!recipes) {
        CombinationRow recipe{};
        if (!RoleDataEx::Hooks().sentCombination(key, recipe))
            return false;
        sent.push_back(NormaliseCombination(recipe));
        recipes = &sent;
    }
    for (const CombinationRow& recipe : *recipes) {
        if (recipe.MaterialCount[0] <= 0 || box.MaterialCount[0] % recipe.MaterialCount[0] != 0)
            continue;
        const std::int64_t k = box.MaterialCount[0] / recipe.MaterialCount[0];
        bool matches = k >= 1;
        for (std::size_t i = 0; i < CombinationRow::kMaterialCount && matches; ++i)
            matches = recipe.MaterialID[i] == box.MaterialID[i] &&
                      std::int64_t{recipe.MaterialCount[i]} * k == box.MaterialCount[i];
        if (!matches)
            continue;
        const std::int64_t count = k * recipe.ProductCount;
        result = NewItem(recipe.ProductID, static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, INT32_MAX)));
        const GameObjDbStructEx* product = RoleDataEx::GetObj(recipe.ProductID);
        if (!product || (product->Mode & GameObjDbStructEx::kModeBound) == 0)
            result.ItemFlags |= ItemFieldStruct::kTradable;
        return true;
    }
    return false;
}

} // namespace

bool RoleDataEx::PredictBoxResult(ItemFieldStruct& result)
{
    result = {};
    std::vector<BoxItem> used;
    for (std::size_t slot = 0; slot < PlayerStore::kMagicBoxCount; ++slot) {
        const ItemFieldStruct& item = m_store->Body[PlayerStore::kMagicBoxFirst + slot];
        if (item.Count == 0)
            continue;
        const GameObjDbStructEx* record = GetObj(item.ObjID);
        if (!record || (record->Mode & kModeNoCombining) != 0 || (item.ItemFlags & ItemFieldStruct::kLocked) != 0)
            return false;
        used.push_back({&item, record});
    }
    if (used.empty())
        return false;

    std::map<std::int32_t, std::int64_t> contents;
    for (const BoxItem& box : used)
        contents[box.item->ObjID] += box.item->Count;
    if (MatchRecipe(contents, result))
        return true;

    FusionStones stones;
    if (const SysKeyValueStruct* constants = Hooks().constants()) {
        stones.first = constants->MagicStoneStart;
        stones.tiers = constants->MagicStoneCount;
    }
    std::map<std::int32_t, const ItemFieldStruct*> runes; // one stack of each kind, with its count summed
    std::map<std::int32_t, std::int64_t> runeCounts;
    const BoxItem* equipment = nullptr;
    const BoxItem* powerItem = nullptr;
    std::vector<const BoxItem*> stoneItems;
    for (const BoxItem& box : used) {
        if (IsRune(box.record)) {
            runes.emplace(box.item->ObjID, box.item);
            runeCounts[box.item->ObjID] += box.item->Count;
        } else if (IsWeapon(box.record) || IsArmor(box.record)) {
            if (equipment)
                return false;
            equipment = &box;
        } else if (IsItem(box.record) && box.record->Item.ItemType == ItemKind::PowerItem) {
            if (powerItem)
                return false;
            powerItem = &box;
        } else if (stones.Contains(box.item->ObjID)) {
            stoneItems.push_back(&box);
        } else {
            return false;
        }
    }
    const bool threeEqualStones =
        stoneItems.size() == 3 && std::all_of(stoneItems.begin(), stoneItems.end(),
                                              [&](auto* s) { return s->item->ObjID == stoneItems[0]->item->ObjID; });

    ItemFieldStruct product{};
    if (equipment && powerItem && runes.empty() && stoneItems.empty()) {
        // The power of a piece of equipment goes into a fusion stone.
        const GameObjDbStructEx& record = *equipment->record;
        if (!IsTransferable(&record) || !IsItem(powerItem->record) || record.Rare < 0 || record.Rare >= 10)
            return false;
        const int index = record.Rare + equipment->item->GetPowerQuality();
        const int n =
            index < static_cast<int>(kQualitySteps.size()) ? kQualitySteps[static_cast<std::size_t>(index)] : 0;
        const std::int64_t tier = (std::int64_t{n} * 3 / 2 + record.LimitLv - 1) / 20;
        if (tier < 0 || tier >= stones.tiers)
            return false;
        product = NewItem(stones.first + static_cast<std::int32_t>(tier), 1);
        product.ItemFlags |= ItemFieldStruct::kTradable;
        const ItemFieldStruct* inputs[] = {equipment->item, powerItem->item};
        ChooseInherents(product, inputs);
    } else if (equipment && !powerItem && runes.empty() && stoneItems.size() == 3) {
        // Three equal stones give a piece of equipment the power level of their tier.
        const GameObjDbStructEx& record = *equipment->record;
        if ((record.Mode & kModeNoPowerQuality) != 0 || !IsTransferable(&record) || !threeEqualStones)
            return false;
        const std::int64_t tier = stones.TierOf(stoneItems[0]->item->ObjID);
        const std::int64_t levelTier = (std::int64_t{record.LimitLv} - 1) / 20;
        std::int64_t power = ((kLowestPowerLevel + tier - levelTier) % 32 + 32) % 32;
        if (power < kLowestPowerLevel)
            power = kLowestPowerLevel;
        product = *equipment->item;
        product.PowerQuality = static_cast<std::uint8_t>((product.PowerQuality & ~0x1F) | power);
        const ItemFieldStruct* inputs[] = {equipment->item, stoneItems[0]->item, stoneItems[1]->item,
                                           stoneItems[2]->item};
        ChooseInherents(product, inputs);
    } else if (!equipment && !powerItem && stoneItems.size() == 3 && runes.empty()) {
        if (!threeEqualStones)
            return false;
        const int tier = stones.TierOf(stoneItems[0]->item->ObjID);
        if (tier >= stones.tiers - 1)
            return false;
        product = NewItem(stones.first + tier + 1, 1);
        product.ItemFlags |= ItemFieldStruct::kTradable;
        const ItemFieldStruct* inputs[] = {stoneItems[0]->item, stoneItems[1]->item, stoneItems[2]->item};
        ChooseInherents(product, inputs);
    } else if (!equipment && !powerItem && stoneItems.empty() && runes.size() == 2) {
        const auto first = runeCounts.begin();
        const auto second = std::next(first);
        const GameObjDbStructEx* fused = Hooks().runePair(GetObj(first->first), GetObj(second->first));
        if (!fused || first->second != second->second)
            return false;
        product = NewItem(fused->GUID, static_cast<std::int32_t>(std::min<std::int64_t>(first->second, INT32_MAX)));
    } else if (!equipment && !powerItem && stoneItems.empty() && runes.size() == 1) {
        const std::int64_t count = runeCounts.begin()->second;
        const GameObjDbStructEx* next = Hooks().nextRune(GetObj(runeCounts.begin()->first));
        if (count % kRunesPerUpgrade != 0 || !next || count / kRunesPerUpgrade == 0)
            return false;
        product =
            NewItem(next->GUID, static_cast<std::int32_t>(std::min<std::int64_t>(count / kRunesPerUpgrade, INT32_MAX)));
    } else {
        return false;
    }

    if (product.Serial1 == 0) {
        const GameObjDbStructEx* record = GetObj(product.ObjID);
        product.ItemFlags = static_cast<std::uint8_t>(product.ItemFlags & ~ItemFieldStruct::kTradable);
        if (!record || (record->Mode & GameObjDbStructEx::kModeBound) == 0)
            product.ItemFlags |= ItemFieldStruct::kTradable;
        if (record && product.Count > record->MaxHeap)
            return false;
    }
    result = product;
    return true;
}
