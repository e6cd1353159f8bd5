#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// What the records of the data files are made of. All of it is plain bytes, and any bytes are a valid value.

/// A text in a field of a fixed size. A file need not have ended it with a zero.
template <std::size_t Size>
struct CharArray {
    std::string_view View() const { return {bytes, std::find(bytes, bytes + Size, '\0')}; }
    operator std::string_view() const { return View(); }
    bool IsEmpty() const { return bytes[0] == '\0'; }

    /// Cuts the text so that a zero follows it.
    void Assign(std::string_view text) { std::fill(bytes + text.copy(bytes, Size - 1), bytes + Size, '\0'); }

    char bytes[Size];
};

struct ByteBool {
    operator bool() const { return value != 0; }

    std::uint8_t value;
};

/// A localised text of a record: a handle that the database fills in when the record is first looked up. The texts
/// behind the handles last as long as the program, whatever happens to the string tables. Main thread only.
class LocalText {
public:
    /// Equal texts share a handle.
    static LocalText Intern(std::string_view text);

    /// Empty for a slot that was never filled in. A zero follows the text.
    std::string_view View() const;
    operator std::string_view() const { return View(); }
    const char* CStr() const { return View().data(); }
    bool IsEmpty() const { return View().empty(); }

private:
    std::uint32_t m_handle;
};

/// Up to ten changes to a role's abilities, and a spell that its attacks may cast.
struct AbilityBlock {
    static constexpr std::size_t kCount = 10;

    std::int32_t EqType[kCount];
    std::int32_t EqTypeValue[kCount];
    std::int32_t EqTypeOnAttackMagicRate;
    std::int32_t EqTypeOnAttackMagicRank;
    std::int32_t EqTypeOnAttackMagicID;
};

/// Which equipment a thing may be used on. See CanWearAt.
struct EqTargetLimit {
    static constexpr std::int32_t kMainHandOnly = 1;
    static constexpr std::int32_t kOffHandOnly = 2;

    std::int32_t ArmorPos;   ///< Bits: head, gloves, shoes, clothes, pants, belt, shoulder.
    std::int32_t ArmorType;  ///< A bit for each ArmorKind up to Robe.
    std::int32_t WeaponType; ///< A bit for each WeaponKind up to Gun.
    std::int32_t WeaponPos;  ///< kMainHandOnly, kOffHandOnly, or anything else for no rule.
    std::int32_t Level;      ///< The equipment's LimitLv must be below it.
    std::int32_t Other;      ///< Bits: back, necklace, ring, earring, shield, talisman.
};

struct DropAbilityEntry {
    std::int32_t DropAbility;
    std::int32_t DropAbilityRate;
};

/// The first entries of an array, by a count that comes from a file.
template <class Entry, std::size_t Capacity>
std::span<const Entry> EntriesInUse(const Entry (&entries)[Capacity], std::int32_t count)
{
    return {entries, static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, Capacity))};
}
