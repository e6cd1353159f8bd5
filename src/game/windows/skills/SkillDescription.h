#pragma once

#include <string>
#include <string_view>

struct GameObjDbStructEx;

// The descriptions of skills and items, with the numbers that their placeholders stand for worked out from the magic
// records and the skill level. Main thread only: they read the game database and the script keywords.

/// The skill's ShortNote at that level; empty without a note or a record.
std::string ExpandSkillDescription(const GameObjDbStructEx* skill, float level);
/// The placeholders of `text` that name a magic record by its id. One whose id names no magic record stays.
std::string ExpandMagicPlaceholders(std::string_view text, float level);
/// The item's ShortNote with its count limit, map lists and the description of the skill that using it casts.
std::string ExpandItemDescription(const GameObjDbStructEx* item);
/// The first `prefix` of `text`, the number right after it and ")": true when that whole placeholder stands in the
/// text and the number names a magic record, which `record` then gets, and `placeholder` the placeholder.
bool FindMagicPlaceholder(std::string_view text, std::string_view prefix, const GameObjDbStructEx*& record,
                          std::string& placeholder);
