#pragma once

#include <string>
#include <string_view>

/// "WARRIOR" and the like; empty for an unknown class.
const char* GetClassToken(int classId);
/// "BLADE", "MINING" and the like; empty for an unknown type.
const char* GetSkillValueTypeToken(int type);

bool HasFemaleTag(std::string_view text);

/// With one decimal, or as a whole number when its fraction is below a tenth.
std::string FormatNumberOneDecimal(float value);

/// The line for an ability of equipment, such as "+5 Strength". Empty for a value of 0.
std::string FormatWearEqTypeText(int abilityType, float value);
