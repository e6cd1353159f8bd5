#pragma once

#include <array>
#include <cstdint>
#include <string>

class CUiTooltip;
struct GameObjDbStructEx;

// The tooltip lines of the records that are no items: skills, buffs and other magic, titles, quests, key items,
// recipes. Main thread only.

/// Hidden-line bits that the widget methods set for a build.
namespace TooltipHide {
inline constexpr std::uint32_t kCost = 0x1;
inline constexpr std::uint32_t kClass = 0x2;
inline constexpr std::uint32_t kRange = 0x8;
inline constexpr std::uint32_t kRawCastTime = 0x20;
inline constexpr std::uint32_t kOwnCooldown = 0x80;
inline constexpr std::uint32_t kDescription = 0x100;
inline constexpr std::uint32_t kLevelLimit = 0x400;
} // namespace TooltipHide

/// Adds the lines of a record that is no item; false when its kind has none.
bool AddRecordTooltipLines(CUiTooltip& tooltip, const GameObjDbStructEx& record);
/// The text of one cost of a skill at a level; empty for a cost type that shows nothing.
std::string FormatSkillCostText(std::int32_t costType, std::int32_t value, std::int32_t level);
/// The title line of a pet skill, at the level after the build state's override.
void AddSkillTitleLine(CUiTooltip& tooltip, const GameObjDbStructEx& skill);
/// The cost, range, timing and description lines of a pet skill; `dimmed` greys the description.
void AddSkillDetailLines(CUiTooltip& tooltip, const GameObjDbStructEx& skill, bool dimmed);
/// The buff's ShortNote with its numbers at `level`.
std::string ExpandBuffDescription(const GameObjDbStructEx& buff, float level);
/// "%d %s" and its two-unit forms for a time in seconds, with the localised unit names.
std::string FormatTooltipDuration(double seconds);

/// One row of a pet's skill list, as the pet window keeps it.
struct PetSkillEntry {
    enum Attribute { kSTR, kSTA, kINT, kMND, kAGI };

    std::int32_t neededLevel = 0;
    std::array<float, 5> neededAttributes{}; ///< By Attribute.
    std::int32_t neededPoints = 0;
    std::int32_t neededItem = 0; ///< A key item.
    bool learned = false;
    bool atMaximum = false; ///< The skill's highest level in the pet-skill table.
    std::int32_t skillId = 0;
    std::int32_t skillLevel = 0;
};

/// What the pet that would learn a skill has.
struct PetSkillLearner {
    std::int32_t level = 0;
    std::int32_t points = 0;
    std::array<std::int32_t, 5> attributes{};
};

/// The tooltip of a pet skill: the row's skill, and for a learned one the next row of the same skill (null for none),
/// with what the pet still lacks. The level override is -1 again afterwards.
void AddPetSkillTooltipLines(CUiTooltip& tooltip, const PetSkillEntry& entry, const PetSkillEntry* next,
                             const PetSkillLearner& pet);
