#pragma once

#include "ui/widgets/Types.h"

#include <cstdint>
#include <map>

class CUiTooltip;
struct AbilityBlock;
struct GameObjDbStructEx;
struct ItemFieldStruct;

/// Attribute values summed by type, for the lines that list them in type order.
class AttributeSum {
public:
    void Add(int type, float value);
    /// Adds each pair of the block with a type, times `scale`.
    void AddAbility(const AbilityBlock& block, float scale);
    /// The value of a type, which leaves the sum.
    float Take(int type);
    float Get(int type) const;
    bool Has(int type) const { return m_values.contains(type); }
    void Set(int type, float value) { m_values[type] = value; }
    void Merge(const AttributeSum& other);
    const std::map<int, float>& Values() const { return m_values; }

private:
    std::map<int, float> m_values;
};

/// Colours of the item lines.
namespace TooltipColor {
inline constexpr UiColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr UiColor kGold{0.99f, 0.8f, 0.23f, 1.0f};
inline constexpr UiColor kDescription{0.0f, 0.75f, 0.95f, 1.0f};
inline constexpr UiColor kRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr UiColor kGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr UiColor kYellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr UiColor kGrey{0.5f, 0.5f, 0.5f, 1.0f};
} // namespace TooltipColor

/// Writes the description of one game object into the tooltip, line by line; the item instance, when given, adds
/// what belongs to the one piece held. False only without a tooltip or a record. `colouring` marks unmet requirements
/// in red. An empty instance counts as none.
bool BuildObjectTooltip(CUiTooltip* tooltip, ItemFieldStruct* item, const GameObjDbStructEx* record, bool colouring);

/// "TOOLTIP_LIMIT_TEXT" and the level, class, sex and attribute limits of the record, when it has any.
void AddRequirementLine(CUiTooltip& tooltip, const ItemFieldStruct* item, const GameObjDbStructEx& record,
                        bool colouring);
/// Whether the item is bound, or binds when worn. An item of count 0 is cleared.
void AddBindLine(ItemFieldStruct* item, CUiTooltip& tooltip);
/// The lines of an attribute record (kind 5); `name` stands on the right of the first.
void AddAbilityLines(CUiTooltip& tooltip, const GameObjDbStructEx& attribute, std::string_view name, float scale);
void AddAttributeLine(CUiTooltip& tooltip, int type, float value, std::string_view name, bool birth, int count,
                      int rarity);
/// The attributes that a record without an instance certainly has, and whether it gets more.
void AddRandomAbilityLines(CUiTooltip& tooltip, const GameObjDbStructEx& record);
/// The runes set in the item's four rune slots.
void AddRuneLines(CUiTooltip& tooltip, const ItemFieldStruct& item, float scale);
/// The suit's pieces, the worn count, the tier bonuses and the suit skills.
void AddSuitLines(CUiTooltip& tooltip, const GameObjDbStructEx& suit);

/// The types whose values are shown with the sign reversed.
bool IsReversedAttributeType(int type);
