#pragma once

#include "gamedata/schema/ObjectKinds.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

/// One item as a player holds it, byte for byte as packets carry it.
struct ItemFieldStruct {
    // Bits of ItemFlags
    static constexpr std::uint8_t kTradable = 1 << 0;
    static constexpr std::uint8_t kLocked = 1 << 3;

    /// The steps by which its quality is above the Rare of its record.
    int GetPowerQuality() const { return PowerQuality >> 5; }

    /// An item that stands for money has its amount where others have abilities.
    std::int32_t GetMoneyAmount() const
    {
        std::int32_t amount;
        std::memcpy(&amount, Inherent, sizeof amount);
        return amount;
    }

    /// The object of an inherent ability (slot 0..5) or of a rune (slot 0..3), or 0 for an empty slot or one outside.
    std::int32_t GetInherentId(int slot) const { return IdOf(Inherent, slot); }
    std::int32_t GetRuneId(int slot) const { return IdOf(Rune, slot); }

    /// Whether another item stands in the slot, or the same one changed in count or flags.
    bool DiffersFrom(const ItemFieldStruct& other) const
    {
        return ObjID != other.ObjID || Serial1 != other.Serial1 || Serial2 != other.Serial2 || Count != other.Count ||
               GetFlagWord() != other.GetFlagWord();
    }

    /// The four flag bytes as one word.
    std::uint32_t GetFlagWord() const
    {
        return ItemFlags | ItemFlags2 << 8 | ItemState << 16 | std::uint32_t{reserved2} << 24;
    }

    template <std::size_t N>
    static std::int32_t IdOf(const std::int16_t (&slots)[N], int slot)
    {
        if (slot < 0 || slot >= static_cast<int>(N) || slots[slot] == 0)
            return 0;
        return kAbilityIdBase + slots[slot];
    }

    std::int32_t ObjID;      ///< 0 in an empty slot.
    std::int32_t ImageObjID; ///< The object whose looks it has taken, or 0.
    std::int32_t Serial1;
    std::int32_t Serial2;
    std::int32_t Count;
    std::uint8_t DurableLimit; ///< What DurableRate may be raised to.
    std::uint8_t DurableRate;  ///< The most durability, in percent of the record's.
    std::uint8_t PowerQuality; ///< Five bits of power level, then three of quality.
    std::uint8_t RefineHole;   ///< Five bits of refine level, then three for the number of rune holes.
    std::int32_t Durability;   ///< Hundredths of a point.
    std::int32_t PendingMark;  ///< Not 0 while a window holds the item or a request about it is open.
    std::int16_t Inherent[6];  ///< Counted from kAbilityIdBase; 0 is none. Likewise the runes.
    std::int16_t Rune[4];
    std::uint32_t MainColor;
    std::uint32_t OffColor;
    std::int32_t TimeStamp; ///< Server seconds at which a timed item began its life; 0 or 1 for none.
    std::uint8_t ItemFlags;
    std::uint8_t ItemFlags2;
    std::uint8_t ItemState;
    std::uint8_t reserved2;
};
static_assert(sizeof(ItemFieldStruct) == 68 && offsetof(ItemFieldStruct, Inherent) == 32);

/// An item of count 0 is empty too, and is cleared here.
inline bool ItemFieldIsEmpty(ItemFieldStruct& item)
{
    if (item.ObjID != 0 && item.Count == 0)
        item = {};
    return item.ObjID == 0;
}
