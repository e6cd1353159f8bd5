#pragma once

#include "game/packets/items/ItemPackets.h"
#include "sample/gamedata/CraftingData.h"
#include "sample/gamedata/GameDataSet.h"
#include "sample/gamedata/SampleAppearance.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ZoneScript.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

/// What the zone's item features share: the client's own records read and written, the player's slots found by
/// place, and new items made.
namespace sample::wire {

/// The record at the start of a request; what the request lacks reads as zeros.
template <class Record>
Record RecordOf(ByteView bytes)
{
    Record record{};
    std::memcpy(&record, bytes.data(), std::min(sizeof record, bytes.size()));
    return record;
}

template <class Record>
Record NewRecord()
{
    Record record{};
    record.PGId = Record::kPGId;
    return record;
}

template <class Record>
ByteBuffer RecordBytes(const Record& record)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return {bytes, bytes + sizeof record};
}

inline ByteBuffer SetItem(const ItemFieldStruct& item, ItemContainer container, std::int32_t position)
{
    auto record = NewRecord<PG_Item_LtoC_SetItem>();
    record.item = item;
    record.container = static_cast<std::int16_t>(container);
    record.position = static_cast<std::int16_t>(position);
    return RecordBytes(record);
}

/// A body or bank slot, or null for a place outside them.
inline ItemFieldStruct* Slot(ZoneItems& items, bool inBank, std::int32_t position)
{
    if (inBank)
        return position >= 0 && position < static_cast<std::int32_t>(ZoneItems::kBankCount)
                   ? &items.bank[static_cast<std::size_t>(position)]
                   : nullptr;
    return position >= 0 && position < static_cast<std::int32_t>(ZoneItems::kBodyCount)
               ? &items.body[static_cast<std::size_t>(position)]
               : nullptr;
}

/// The unit when the player, in the world, stands within `reach` of it on the ground's plane; null otherwise.
inline const ZoneUnit* UnitWithin(ZoneScript& zone, std::int32_t gItemId, float reach)
{
    const ZoneUnit* unit = zone.FindUnit(gItemId);
    const ZoneUnit& player = zone.State().player;
    return zone.State().inWorld && unit && std::hypot(unit->x - player.x, unit->z - player.z) <= reach ? unit : nullptr;
}

/// Whether the client's copy of an item names the one that the zone holds.
inline bool SameItem(const ItemFieldStruct& held, const ItemFieldStruct& told)
{
    return held.ObjID == told.ObjID && held.Serial1 == told.Serial1 && held.Serial2 == told.Serial2;
}

/// The sample's records and texts, as the client reads them from its data files.
inline const GameDataSet& SampleRecords()
{
    static const GameDataSet records = MakeSampleGameData();
    return records;
}

/// The record of an object: the shop's goods and the items' prices.
inline const GameObjDbStructEx* ObjectRecord(std::int32_t objectId)
{
    try {
        return &SampleRecords().Object(objectId);
    } catch (const std::out_of_range&) {
        return nullptr;
    }
}

/// Whether the player and a foe stand close enough for blows between them: the player's main hand's range, or that
/// of bare hands, past the foe's body, measured as the client measures the reach of its skills, from the middle of
/// one figure to the middle of the other. A body without a size in its image counts as the role data's default.
inline bool WithinMeleeReach(const ZoneState& state, const ZoneUnit& foe)
{
    constexpr float kBareHandsReach = 20.0f;
    constexpr float kDefaultBodyRadius = 10.0f;
    constexpr std::size_t kMainHandSlot = 15;
    const ItemFieldStruct& weapon = state.items.worn[kMainHandSlot];
    const GameObjDbStructEx* weaponRecord = weapon.ObjID != 0 ? ObjectRecord(weapon.ObjID) : nullptr;
    const float range = weaponRecord && weaponRecord->Item.AttackRange > 0
                            ? static_cast<float>(weaponRecord->Item.AttackRange)
                            : kBareHandsReach;
    const GameObjDbStructEx* record = ObjectRecord(foe.objectId);
    const GameObjDbStructEx* image = record ? ObjectRecord(record->ImageID) : nullptr;
    const float body =
        image && image->Image.BoundRadiusX > 0 ? static_cast<float>(image->Image.BoundRadiusX) : kDefaultBodyRadius;
    const ZoneUnit& player = state.player;
    return std::hypot(foe.x - player.x, foe.y - player.y, foe.z - player.z) <= range + body;
}

/// The name of an object as the player reads it; empty for an object without one.
inline std::string ObjectName(std::int32_t objectId)
{
    return SampleRecords().Text(objectId, "name");
}

/// How many of the object one stack holds, as its record says: at least one.
inline std::int32_t StackOf(std::int32_t objectId)
{
    const GameObjDbStructEx* record = ObjectRecord(objectId);
    return record ? std::max(record->MaxHeap, 1) : 1;
}

/// The power level of an item as it comes, in the low five bits of its power quality byte, with no quality.
inline constexpr std::uint8_t kFullPower = 10;

inline ItemFieldStruct NewItem(ZoneItems& items, std::int32_t objectId, std::int32_t count)
{
    ItemFieldStruct item{};
    item.ObjID = objectId;
    item.Count = count;
    item.Serial1 = items.nextSerial++;
    item.Serial2 = ZoneScript::kZoneServerId;
    item.DurableLimit = item.DurableRate = 100;
    // Power level 10 is an item's own strength; below it the abilities shrink and the tooltip shows it weakened.
    item.PowerQuality = kFullPower;
    item.ItemFlags = ItemFieldStruct::kTradable;
    // Gear, and the helmet that every character starts in, has the record's 50 points of durability, in hundredths.
    if ((objectId >= id::kShortSword && objectId <= id::kTalisman) || objectId == id::kWhiteHelmet)
        item.Durability = 50 * 100;
    return item;
}

/// The money line: the bag's money and the account's, the bank's value unchanged.
inline ByteBuffer MoneyInfo(const ZoneItems& items)
{
    auto record = NewRecord<PG_Item_LtoC_MoneyInfo>();
    record.money = items.money;
    record.accountMoney = items.accountMoney;
    return RecordBytes(record);
}

/// A place of the bag by its body position; none outside the bag.
inline ItemFieldStruct* BagPlaceOf(ZoneItems& items, std::int32_t position)
{
    if (position < static_cast<std::int32_t>(ZoneItems::kBagFirst) ||
        position >= static_cast<std::int32_t>(ZoneItems::kBodyCount))
        return nullptr;
    return &items.body[static_cast<std::size_t>(position)];
}

/// The first empty bag slot, or -1.
inline std::int32_t FreeBagSlot(const ZoneItems& items)
{
    for (std::size_t slot = ZoneItems::kBagFirst; slot < ZoneItems::kBodyCount; ++slot)
        if (items.body[slot].ObjID == 0)
            return static_cast<std::int32_t>(slot);
    return -1;
}

/// Puts `count` new items of the object into the bag: onto its stacks that have room first, then into empty places.
/// The places that changed, or none when the bag cannot take them all, which leaves it as it was.
inline std::optional<std::vector<std::int32_t>> AddToBag(ZoneItems& items, std::int32_t objectId, std::int32_t count)
{
    const std::int32_t most = StackOf(objectId);
    std::int64_t room = 0;
    for (std::size_t slot = ZoneItems::kBagFirst; slot < ZoneItems::kBodyCount; ++slot) {
        const ItemFieldStruct& item = items.body[slot];
        if (item.ObjID == 0)
            room += most;
        else if (item.ObjID == objectId && most > 1)
            room += std::max(most - item.Count, 0);
    }
    if (count <= 0 || room < count)
        return std::nullopt;
    std::vector<std::int32_t> changed;
    for (const bool ontoStacks : {true, false})
        for (std::size_t slot = ZoneItems::kBagFirst; slot < ZoneItems::kBodyCount && count > 0; ++slot) {
            ItemFieldStruct& item = items.body[slot];
            std::int32_t added = 0;
            if (ontoStacks && item.ObjID == objectId && most > 1 && item.Count < most) {
                added = std::min(most - item.Count, count);
                item.Count += added;
            } else if (!ontoStacks && item.ObjID == 0) {
                added = std::min(most, count);
                item = NewItem(items, objectId, added);
            }
            if (added > 0) {
                count -= added;
                changed.push_back(static_cast<std::int32_t>(slot));
            }
        }
    return changed;
}

/// Everything that the player carries, wears and keeps in the bank, in one packet.
inline ByteBuffer AllItems(const ZoneItems& items)
{
    auto record = std::make_unique<PG_Item_LtoC_AllItemInfo>();
    std::memset(record.get(), 0, sizeof *record);
    record->PGId = PG_Item_LtoC_AllItemInfo::kPGId;
    std::ranges::copy(items.body, record->body.items);
    record->body.capacity = static_cast<std::int32_t>(ZoneItems::kBodyCount);
    record->body.money = items.money;
    record->body.accountMoney = items.accountMoney;
    std::ranges::copy(items.bank, record->bank.items);
    record->bank.capacity = static_cast<std::int32_t>(ZoneItems::kBankCount);
    std::ranges::copy(items.worn, record->worn);
    return RecordBytes(*record);
}

} // namespace sample::wire
