#pragma once

#include "gamedata/database/TableRows.h"

#include <map>
#include <utility>
#include <vector>

/// The columns of the experience table. Entry 0 is level 1.
struct LevelTable {
    std::vector<std::int32_t> exp; ///< What the level needs, rounded down to tens, hundreds or thousands.
    std::vector<std::int32_t> SkillExpTable;
    std::vector<std::int32_t> questExp;
    std::vector<std::int32_t> questMoney;
    std::vector<std::int32_t> petExp;
    std::vector<float> expRate;
    std::vector<std::int32_t> column3;
    std::vector<std::int32_t> column4;
    std::vector<std::int32_t> column8;
    std::vector<float> column16 = {1.0f}; ///< Starts one entry earlier than the others.
    std::vector<std::int32_t> column17;
    std::vector<std::int32_t> column18; ///< Never 0.
    std::vector<std::int32_t> column19;
    std::vector<float> column20;
};

/// The key of a table in which the order of two ids does not matter.
using IdPair = std::pair<std::int32_t, std::int32_t>;

inline IdPair MakeIdPair(std::int32_t a, std::int32_t b)
{
    return a < b ? IdPair{a, b} : IdPair{b, a};
}

/// The tables that the rules of the role data work from. There is one set, which every load of the database fills
/// again and which outlasts it. Main thread only.
struct RuleTables {
    // A row that the files lack keeps what it had.
    std::array<RoleParameterRow, 32> races{};
    std::array<std::array<RoleParameterRow, 2>, 32> classes{}; ///< By class, then 1 for the player and 0 for others.
    std::array<RoleParameterRow, 5> sexes{};
    std::array<RoleParameterRow, 2> roleKinds{};        ///< 1 for the player, 0 for others.
    std::array<std::array<float, 20>, 200> skillBase{}; ///< By level.
    std::array<std::array<float, 32>, 30> jobSkills{};  ///< By class.
    std::array<std::int32_t, 32> jobEquipmentSkills{};  ///< By class: the weapon and armor types that it starts with.
    WeaponGrowthRow weaponGrowth{};
    ArmorGrowthRow armorGrowth{};
    PlainRow<64> baseMagic{};

    LevelTable levels;
    std::vector<PlainRow<28>> combos;
    /// Normalised rows by their CombinationKey. Different recipes can share a key.
    std::map<std::uint32_t, std::vector<CombinationRow>> combinations;
    std::map<std::int32_t, float> abilityParameters; ///< By ability type: the factor for a phantom's ability.
    std::map<std::int32_t, PhantomRankRow> phantomRanks;
    std::map<std::int32_t, std::map<std::int32_t, PhantomLevelRow>> phantomLevels; ///< By group, then by level.
    std::map<IdPair, std::int32_t> phantomPairSkills;
    std::map<std::int32_t, std::map<std::int32_t, PlainRow<16>>> refineRates;

    /// By armor type: the factor for the cost of a repair. From the named constants.
    std::array<float, 11> armorRepairRates{};
};

RuleTables& GetRuleTables();

/// The row with equal materials merged, empty ones dropped, and the rest in ascending order of id.
CombinationRow NormaliseCombination(const CombinationRow& row);

/// The key of a normalised row's materials. Every multiple of the same proportions has the same key.
std::uint32_t CombinationKey(const CombinationRow& normalised);

/// An entry of a list, or null for an index outside it.
template <class List>
const typename List::value_type* EntryAt(const List& list, std::int64_t index)
{
    return index >= 0 && index < static_cast<std::int64_t>(list.size()) ? &list[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

/// The value of a key in a map, or null.
template <class Map, class Key>
const typename Map::mapped_type* EntryFor(const Map& map, const Key& key)
{
    const auto found = map.find(key);
    return found != map.end() ? &found->second : nullptr;
}

/// What `entry` points to, or `fallback` for null.
template <class Value>
Value ValueOr(const Value* entry, std::type_identity_t<Value> fallback = {})
{
    return entry ? *entry : fallback;
}

/// The entries of a list, or none for null.
template <class Value>
std::span<const Value> SpanOf(const std::vector<Value>* list)
{
    return list ? std::span<const Value>(*list) : std::span<const Value>();
}
