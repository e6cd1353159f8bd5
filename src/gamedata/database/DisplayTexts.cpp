#include "gamedata/database/DisplayTexts.h"

#include "engine/core/Numeric.h"
#include "gamedata/database/ObjectDataClass.h"
#include "util/Format.h"

#include <cmath>

const char* GetClassToken(int classId)
{
    static constexpr std::array kTokens = {"GM",     "WARRIOR", "RANGER", "THIEF",   "MAGE",   "AUGUR",
                                           "KNIGHT", "WARDEN",  "DRUID",  "HEXBANE", "REAVER", "DUELIST"};
    return ValueOr(EntryAt(kTokens, classId), "");
}

const char* GetSkillValueTypeToken(int type)
{
    static constexpr std::array kTokens = {
        "UNARMED", "BLADE",   "DAGGER",  "WAND",    "AXE",       "BLUDGEON", "CLAYMORE",   "STAFF",     "AXE2H",
        "HAMMER",  "POLEARM", "BOW",     "COSSBOW", "GUN",       "DEFENCE",  "BLACKSMITH", "CARPENTER", "MAKEARMOR",
        "TAILOR",  "COOK",    "ALCHEMY", "MINING",  "LUMBERING", "HERBLISM", "FISH",       "PLANT",     "CATCH"};
    return ValueOr(EntryAt(kTokens, type), "");
}

bool HasFemaleTag(std::string_view text)
{
    return text.find("female") != std::string_view::npos;
}

std::string FormatNumberOneDecimal(float value)
{
    if (std::abs(value - std::trunc(value)) >= 0.1f)
        return FormatText("%.1f", value);
    return FormatText("%d", FloatToInt(value));
}

std::string FormatWearEqTypeText(int abilityType, float value)
{
    if (value == 0)
        return {};
    return FormatText(value > 0 ? "+%s %s" : "%s %s", FormatNumberOneDecimal(value),
                      GameData().GetString(FormatText("SYS_WEAREQTYPE_%d", abilityType)));
}
