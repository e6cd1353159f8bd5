#include "game/windows/items/GameTooltipSkills.h"

#include "engine/core/Numeric.h"
#include "game/packets/quests/Script.h"
#include "game/windows/items/GameTooltip.h"
#include "game/windows/items/GameTooltipLines.h"
#include "game/windows/quests/QuestDetail.h"
#include "game/windows/skills/SkillDescription.h"
#include "gamedata/database/DisplayTexts.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/widgets/Tooltip.h"
#include "util/Format.h"
#include "util/TextUtilities.h"

#include <cmath>
#include <vector>

namespace {

constexpr std::int32_t kClassRequirement = 49;
constexpr std::int32_t kPassiveKind = 2;
constexpr std::int32_t kSelfTarget = 0;
constexpr std::int32_t kGroundTarget = 16;
constexpr std::int32_t kFirstTitle = 530000;
constexpr std::int32_t kTitleCount = 2048;
constexpr std::int32_t kClassTitleType = 1;
constexpr int kMagicFuncBuff = 1;
constexpr int kBuffValueCount = 5;
constexpr int kRecipeMaterials = 8;
/// A remaining time of this many seconds or more is shown as none: 36.5 days.
constexpr float kLongestRemainTime = 3153600.0f;
constexpr float kInstantCastTime = 0.1f;
constexpr const char* kHyperlinkTooltipName = "GameTooltipHyperLink";

constexpr UiColor kClassOnlyColor{1.0f, 0.96f, 0.4f, 1.0f};
constexpr UiColor kPassiveColor{0.19f, 0.57f, 0.4f, 1.0f};
constexpr UiColor kBlack{0.0f, 0.0f, 0.0f, 1.0f};

/// A recipe's product is shown once: a product that is a recipe itself shows no further product.
int g_recipeDepth = 0;

const GameObjDbStructEx* Record(std::int32_t id)
{
    return GameData().GetObj(id);
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

std::string Text(std::string_view key)
{
    return std::string(TooltipText(key));
}

/// The class that a skill belongs to, and whether it may be used by that class alone.
struct SkillClass {
    std::int32_t job = -1;
    bool only = false;
};

SkillClass ClassOf(const MagicCollectBody& skill)
{
    SkillClass result{skill.OwnerJob, false};
    for (const auto& [type, value] :
         {std::pair(skill.NeedType1, skill.NeedValue1), std::pair(skill.NeedType2, skill.NeedValue2)}) {
        if (type == kClassRequirement) {
            result.job = value;
            result.only = true;
        }
    }
    return result;
}

/// The right text of a skill's title: its magic level, padded for the hyperlink tooltip.
std::string MagicLevelText(const CUiTooltip& tooltip, const MagicCollectBody& skill)
{
    if (skill.MagicLV <= 0)
        return {};
    const char* format = tooltip.GetName() == kHyperlinkTooltipName ? "%s%d   " : "%s%d";
    return FormatText(format, TooltipText("SYS_MAGIC_LEVEL"), skill.MagicLV);
}

bool UsesCostAndTime(const MagicCollectBody& skill)
{
    return skill.EffectType == 0 || skill.EffectType == 1;
}

bool NeedsTarget(const MagicCollectBody& skill)
{
    return skill.TargetType != kSelfTarget && skill.TargetType != kGroundTarget;
}

/// The cost and range line of a skill; `level` prices the mana.
void AddCostAndRangeLine(CUiTooltip& tooltip, const MagicCollectBody& skill, std::int32_t level, bool costs, bool range)
{
    std::string cost;
    if (costs) {
        cost = FormatText("%s ", TooltipText("SYS_TOOLTIPS_BURN")) +
               FormatSkillCostText(skill.CostType, skill.CostValue, level);
        if (skill.CostType1 != 0)
            cost += ", " + FormatSkillCostText(skill.CostType1, skill.CostValue1, level);
    }
    std::string distance;
    if (range) {
        const auto reach = static_cast<float>(skill.AttackDistance);
        if (NeedsTarget(skill) && reach > 0.0f)
            distance = FormatText("%s %d", TooltipText("SYS_TOOLTIP_MAGIC_DISTANCE"), FloatToInt(reach));
    }
    if (!distance.empty() || skill.CostType != 0 || skill.CostType1 != 0)
        tooltip.AddDoubleLine(cost, distance, TooltipColor::kWhite, TooltipColor::kWhite);
}

void AddTimingLine(CUiTooltip& tooltip, float castTime, const std::string& cooldown)
{
    std::string left = castTime > kInstantCastTime ? FormatText(TooltipText("SYS_TOOLTIP_MAGIC_SPELL_TIME"), castTime)
                                                   : Text("SYS_TOOLTIP_MAGIC_BLINK");
    if (left.empty() && cooldown.empty())
        return;
    if (left.empty())
        left = " ";
    tooltip.AddDoubleLine(left, cooldown, TooltipColor::kWhite, TooltipColor::kWhite);
}

std::string CooldownText(float seconds, std::string_view duration)
{
    if (seconds <= 0.0f)
        return {};
    return FormatText("%s %s", TooltipText("SYS_TOOLTIP_MAGIC_COLDOWN_TIME"), duration);
}

void AddClassAndLevelLines(CUiTooltip& tooltip, const MagicCollectBody& skill, const SkillClass& owner,
                           std::uint32_t mask)
{
    RoleDataEx& player = TooltipPlayer();
    std::string level;
    UiColor levelColor = TooltipColor::kWhite;
    if (skill.LimitLv > 1 && (mask & TooltipHide::kLevelLimit) == 0) {
        level = FormatText("%s %d", TooltipText("SYS_TOOLTIP_MAGIC_LIMITLV"), skill.LimitLv);
        if (player.GetLevel() < skill.LimitLv)
            levelColor = TooltipColor::kRed;
    }
    if (owner.job < 0 || (mask & TooltipHide::kClass) != 0) {
        if (!level.empty())
            tooltip.AddLine(level, TooltipColor::kWhite, false, 0);
        return;
    }
    const std::int32_t job = player.Base().Job;
    const std::int32_t subJob = player.Base().SubJob;
    const bool unmet = owner.only ? job != owner.job : job != owner.job && subJob != owner.job;
    const std::string text =
        FormatText("%s %s", GameData().GetClassName(owner.job),
                   TooltipText(owner.only ? "SYS_TOOLTIP_MAGIC_CLASSONLY" : "SYS_TOOLTIP_MAGIC_NORMAL"));
    const UiColor classColor = unmet ? TooltipColor::kRed : TooltipColor::kWhite;
    if (!level.empty())
        tooltip.AddDoubleLine(text, level, classColor, levelColor);
    else
        tooltip.AddLine(text, classColor, false, 0);
}

/// What the skill book's entry still needs, while the tooltip shows an entry that is not learned.
void AddSkillBookNeeds(CUiTooltip& tooltip, const SkillClass& owner)
{
    const TooltipBuildState& state = GetTooltipBuildState();
    if (!state.SkillPlateMode || state.SkillPlateEntry.learned || owner.job < 0)
        return;
    RoleDataEx& player = TooltipPlayer();
    const SkillBookEntry& entry = state.SkillPlateEntry;
    const std::string need = Text("SYS_SKILL_NEED");
    const bool mainMet = owner.job == player.Base().Job && player.GetLevel() >= entry.learnLevel;
    const bool subMet = owner.job == player.Base().SubJob && player.GetSubLevel() >= entry.learnLevel;
    if (!mainMet && !subMet)
        tooltip.AddLine(FormatText("%s %s lv%d", need, GameData().GetClassName(owner.job), entry.learnLevel),
                        TooltipColor::kRed, false, 0);
    for (std::size_t i = 0; i < entry.prerequisiteSkills.size(); ++i) {
        const std::int32_t id = entry.prerequisiteSkills[i];
        const std::int32_t level = entry.prerequisiteLevels[i];
        const GameObjDbStructEx* skill = id > 0 && level > 0 ? Record(id) : nullptr;
        if (!IsMagicCollect(skill))
            continue;
        const std::string name = GetDisplayName(skill);
        const std::int32_t rank = skill->MagicCollect.MagicLV;
        tooltip.AddLine(rank > 0
                            ? FormatText("%s %s(%s%d) +%d", need, name, TooltipText("SYS_MAGIC_LEVEL"), rank, level)
                            : FormatText("%s %s +%d", need, name, level),
                        TooltipColor::kRed, false, 0);
    }
}

void AddSkillLines(CUiTooltip& tooltip, const GameObjDbStructEx& record)
{
    const MagicCollectBody& skill = record.MagicCollect;
    const TooltipBuildState& state = GetTooltipBuildState();
    const std::uint32_t mask = state.HiddenLineMask;
    RoleDataEx& player = TooltipPlayer();
    const std::int32_t level =
        state.SkillLevelOverride >= 0 ? state.SkillLevelOverride : FloatToInt(player.GetSkillLevel(record.GUID));
    const std::string name = GetDisplayName(&record);
    const std::string left = level > 0 ? FormatText("%s+%d", name, level) : name;
    const std::string right = MagicLevelText(tooltip, skill);
    const SkillClass owner = ClassOf(skill);
    if (skill.EffectType == kPassiveKind)
        tooltip.AddDoubleLine(left, right, kPassiveColor, TooltipColor::kGold);
    else if (UsesCostAndTime(skill))
        tooltip.AddDoubleLine(left, right, owner.only ? kClassOnlyColor : TooltipColor::kWhite, TooltipColor::kGold);

    AddClassAndLevelLines(tooltip, skill, owner, mask);
    if (UsesCostAndTime(skill)) {
        AddCostAndRangeLine(tooltip, skill, level, (mask & TooltipHide::kCost) == 0, (mask & TooltipHide::kRange) == 0);
        const float castTime =
            (mask & TooltipHide::kRawCastTime) != 0 ? skill.SpellTime : skill.SpellTime * player.GetCastTimeRate();
        const float cooldown = (mask & TooltipHide::kOwnCooldown) != 0 ? static_cast<float>(skill.ColdownTime)
                                                                       : player.GetCooldownTime(&record);
        AddTimingLine(tooltip, castTime, CooldownText(cooldown, FormatTooltipDuration(cooldown)));
    }
    if (!record.ShortNote.IsEmpty() && (mask & TooltipHide::kDescription) == 0) {
        const std::string description = ExpandSkillDescription(&record, static_cast<float>(level));
        if (!description.empty())
            tooltip.AddLine(description, TooltipColor::kDescription, false, 0);
    }
    AddSkillBookNeeds(tooltip, owner);
}

void AddBuffLines(CUiTooltip& tooltip, const GameObjDbStructEx& record)
{
    const TooltipBuildState& state = GetTooltipBuildState();
    const std::int32_t level =
        state.SkillLevelOverride >= 0 ? state.SkillLevelOverride : TooltipPlayer().GetBuffLevel(record.GUID);
    tooltip.AddLine(GetDisplayName(&record), TooltipColor::kWhite, false, 0);
    const MagicBody& magic = record.Magic;
    if (magic.MagicFunc == kMagicFuncBuff) {
        std::vector<std::string> types;
        for (int bit = 0; bit < 32; ++bit)
            if ((static_cast<std::uint32_t>(magic.MagicType) >> bit & 1) != 0)
                types.push_back(Text(FormatText("SYS_MAGIC_TYPE%02d", bit + 1)));
        const std::string line = Join(types, " ");
        if (!line.empty())
            tooltip.AddLine(line, TooltipColor::kWhite, false, 0);
    }
    if (state.BuffRemainTime > 0.0f && state.BuffRemainTime < kLongestRemainTime)
        tooltip.AddLine(Text("SYS_REMAINTIME") + FormatTooltipDuration(state.BuffRemainTime), TooltipColor::kWhite,
                        false, 0);
    const std::string description = ExpandBuffDescription(record, static_cast<float>(level));
    if (!description.empty())
        tooltip.AddLine(description, TooltipColor::kWhite, false, 0);
}

void AddTitleLines(CUiTooltip& tooltip, const GameObjDbStructEx& record)
{
    RoleDataEx& player = TooltipPlayer();
    const TitleBody& title = record.Title;
    const std::int32_t bit = record.GUID - kFirstTitle;
    // An id outside the title range is never owned.
    const bool owned = bit >= 0 && bit < kTitleCount && player.Store().Titles.GetFlag(bit);
    tooltip.AddLine(GetTooltipBuildState().TitleOwnershipCheck && !owned ? Text("SYS_TITLE_UNGET")
                                                                         : GetDisplayName(&record),
                    TooltipColor::kWhite, false, 0);
    for (std::size_t i = 0; i < AbilityBlock::kCount; ++i) {
        const std::int32_t type = title.Ability.EqType[i];
        const std::int32_t value = title.Ability.EqTypeValue[i];
        if (type == 0 || value == 0)
            continue;
        const float shown = TooltipShownValue(type, static_cast<float>(value));
        tooltip.AddLine(FormatWearEqTypeText(type, shown), TooltipSignColor(shown), false, 0);
    }
    if (const GameObjDbStructEx* skill = Record(title.SkillID)) {
        const std::string name = GetDisplayName(skill);
        const std::string text = title.SkillLv > 0 ? FormatText("%s+%d", name, title.SkillLv) : name;
        tooltip.AddLine(StringReplaceAll(TooltipText("TITLE_TIP_SKILL_FORMAT"), "<skill>", text), TooltipColor::kWhite,
                        false, 0);
    }
    if (title.Type == kClassTitleType && title.MainJob != -1) {
        const std::string mainName = GameData().GetClassName(title.MainJob);
        std::string line;
        if (player.Base().Job != title.MainJob)
            line = FormatText("|cffff2020%s Lv%d|r", mainName, title.MainJobLV);
        else if (player.GetLevel() < title.MainJobLV)
            line = FormatText("%s |cffff2020Lv%d|r", mainName, title.MainJobLV);
        else
            line = FormatText("%s Lv%d", mainName, title.MainJobLV);
        if (title.SubJob != -1) {
            const std::string subName = GameData().GetClassName(title.SubJob);
            if (player.Base().SubJob != title.SubJob)
                line = FormatText("%s , |cffff2020%s Lv%d|r", line, subName, title.SubJobLV);
            else if (player.GetSubLevel() < title.SubJobLV)
                line = FormatText("%s , %s |cffff2020Lv%d|r", line, subName, title.SubJobLV);
            else
                line = FormatText("%s , %s Lv%d", line, subName, title.SubJobLV);
        }
        tooltip.AddLine(line, TooltipColor::kWhite, false, 0);
    }
    if (!record.ShortNote.IsEmpty())
        tooltip.AddLine(CNetCli_Script_Child::ReplaceSystemKeyword(std::string_view(record.ShortNote)),
                        TooltipColor::kWhite, false, 0);
}

void AddRecipeLines(CUiTooltip& tooltip, const GameObjDbStructEx& record)
{
    const RecipeBody& recipe = record.Recipe;
    tooltip.AddLine(
        GetDisplayName(&record),
        TooltipColorFromArgb(ObjectDataClass::GetItemQualityColor(GameData().GetItemQuality(&record, nullptr))), false,
        0);
    if (TooltipPlayer().HasKeyItem(recipe.RequestKeyItemID))
        tooltip.AddLine(Text("SYS_ALREADY_LEARN"), TooltipColor::kRed, false, 0);
    if (recipe.RequestSkill != -1) {
        std::vector<std::string> materials;
        for (int i = 0; i < kRecipeMaterials; ++i) {
            const RecipeSource& source = recipe.Sources[i];
            if (const GameObjDbStructEx* material = Record(source.Source))
                materials.push_back(FormatText("%s*%d", GetDisplayName(material), std::max(source.SourceCount, 1)));
        }
        tooltip.AddLine(FormatText("%s ", TooltipText("SYS_RECIPE_REQUEST_STUFF")) + Join(materials, ", "),
                        TooltipColor::kWhite, false, 0);
    }
    ItemTooltipBuild build{tooltip, nullptr, nullptr, record, false, {}, {}};
    AddPriceLine(build, true);
    const GameObjDbStructEx* product = Record(recipe.Item1_Normal);
    if (!product || (IsRecipe(product) && g_recipeDepth > 0))
        return;
    tooltip.AddLine(" ", kBlack, false, 0);
    ++g_recipeDepth;
    BuildObjectTooltip(&tooltip, nullptr, product, false);
    --g_recipeDepth;
}

/// Reduced by the player's reduction for a cost type, in percent, as a whole number.
std::int32_t Reduced(std::int32_t value, float reduction)
{
    return FloatToInt(static_cast<double>(value) * (100.0 - reduction) / 100.0);
}

} // namespace

std::string FormatTooltipDuration(double seconds)
{
    const std::int64_t s = std::isfinite(seconds) ? static_cast<std::int64_t>(std::clamp(seconds, -1e15, 1e15)) : 0;
    const auto pair = [](std::int64_t big, const char* bigUnit, std::int64_t small, const char* smallUnit) {
        if (small > 0)
            return FormatText("%d %s %d %s", big, TooltipText(bigUnit), small, TooltipText(smallUnit));
        return FormatText("%d %s", big, TooltipText(bigUnit));
    };
    if (s > 86400)
        return pair(s / 86400, "SYS_DAY", s % 86400 / 3600, "SYS_HOUR");
    if (s > 3600)
        return pair(s / 3600, "SYS_HOUR", s % 3600 / 60, "SYS_MINUTE");
    if (s > 60)
        return pair(s / 60, "SYS_MINUTE", s % 60, "SYS_SECOND");
    return FormatText("%d %s", std::max<std::int64_t>(s, 0), TooltipText("SYS_SECOND"));
}

std::string FormatSkillCostText(std::int32_t costType, std::int32_t value, std::int32_t level)
{
    RoleDataEx& player = TooltipPlayer();
    switch (costType) {
    case 0: return Text("SYS_TOOLTIPS_BURN_NONE");
    case 1: return FormatText(TooltipText("SYS_TOOLTIPS_BURN_HP"), value);
    case 2:
        (void)level; // no table of the role's mana cost by skill level is known
        return FormatText(TooltipText("SYS_TOOLTIPS_BURN_MP"), Reduced(value, player.GetMPCostReduce()));
    case 3: return FormatText(TooltipText("SYS_TOOLTIPS_BURN_HP_PER"), value);
    case 4: return FormatText(TooltipText("SYS_TOOLTIPS_BURN_MP_PER"), value);
    case 5:
        return value == -1
                   ? Text("SYS_TOOLTIPS_BURN_FURY_ALL")
                   : FormatText(TooltipText("SYS_TOOLTIPS_BURN_FURY"), Reduced(value, player.GetFuryCostReduce()));
    case 6:
        return value == -1 ? Text("SYS_TOOLTIPS_BURN_CONCENTRATION_ALL")
                           : FormatText(TooltipText("SYS_TOOLTIPS_BURN_CONCENTRATION"),
                                        Reduced(value, player.GetConcentrationCostReduce()));
    case 7:
        return value == -1
                   ? Text("SYS_TOOLTIPS_BURN_VIGOR_ALL")
                   : FormatText(TooltipText("SYS_TOOLTIPS_BURN_VIGOR"), Reduced(value, player.GetVigorCostReduce()));
    case 9: return GetDisplayName(Record(value));
    case 10: return FormatText(TooltipText("SYS_TOOLTIPS_BURN_AMMO"), value);
    case 11:
    case 12: return FormatText(TooltipText("SYS_TOOLTIPS_BURN_ARROW"), value);
    case 13: return FormatText(TooltipText("SYS_TOOLTIPS_BURN_THROW"), value);
    case 14: return FormatText(TooltipText("SYS_TOOLTIPS_BURN_AMMO_ALL"), value);
    case 15: return FormatText(TooltipText("SYS_TOOLTIPS_BURN_SOUL_POINT"), value);
    default: return {};
    }
}

std::string ExpandBuffDescription(const GameObjDbStructEx& buff, float level)
{
    std::string text = CNetCli_Script_Child::ReplaceSystemKeyword(std::string_view(buff.ShortNote));
    const MagicBody& magic = buff.Magic;
    if (text.empty() || !IsMagic(&buff) || magic.MagicFunc != kMagicFuncBuff)
        return text;
    const auto scaled = [level](double growth, double base) { return (level * growth + 100.0) * base / 100.0; };
    for (int i = 0; i < kBuffValueCount; ++i)
        if (const std::int32_t value = magic.Ability.EqTypeValue[i]; value != 0)
            text = StringReplaceAll(text, FormatText("(Buff%d)", i),
                                    FormatText("%.1f", std::fabs(scaled(magic.Ability_SkillLVArg, value))));
    if (magic.MagicShield_Point != 0)
        text = StringReplaceAll(text, "(Buff-Shield)",
                                FormatText("%.1f", scaled(magic.MagicShield_SkillLVArg, magic.MagicShield_Point)));
    if (magic.DotBase != 0) {
        double dot = scaled(magic.DotSkillLVArg, magic.DotBase);
        if (dot < 0)
            dot *= -GetTooltipBuildState().BuffPowerScale;
        text = StringReplaceAll(text, "(Buff-Dot)", FormatText("%.1f", dot));
    }
    if (magic.EffectTime != 0)
        text = StringReplaceAll(text, "(Buff-Time)",
                                FormatText("%.1f", std::fabs(scaled(magic.EffectTime_SkillLVArg, magic.EffectTime))));
    return text;
}

void AddSkillTitleLine(CUiTooltip& tooltip, const GameObjDbStructEx& skill)
{
    if (!IsMagicCollect(&skill))
        return;
    const MagicCollectBody& body = skill.MagicCollect;
    const std::int32_t override = GetTooltipBuildState().SkillLevelOverride;
    const std::string left = FormatText("%s+%d", GetDisplayName(&skill), override < 1 ? 1 : override + 1);
    const std::string right = MagicLevelText(tooltip, body);
    if (body.EffectType == kPassiveKind)
        tooltip.AddDoubleLine(left, right, kPassiveColor, TooltipColor::kGold);
    else if (UsesCostAndTime(body))
        tooltip.AddDoubleLine(left, right, ClassOf(body).only ? kClassOnlyColor : TooltipColor::kWhite,
                              TooltipColor::kGold);
}

void AddSkillDetailLines(CUiTooltip& tooltip, const GameObjDbStructEx& skill, bool dimmed)
{
    if (!IsMagicCollect(&skill))
        return;
    const MagicCollectBody& body = skill.MagicCollect;
    const std::int32_t level = GetTooltipBuildState().SkillLevelOverride;
    if (UsesCostAndTime(body)) {
        AddCostAndRangeLine(tooltip, body, level, true, true);
        const float cooldown = TooltipPlayer().GetCooldownTime(&skill);
        AddTimingLine(tooltip, body.SpellTime, CooldownText(cooldown, GameData().FormatDuration(cooldown)));
    }
    if (skill.ShortNote.IsEmpty())
        return;
    const std::string description = ExpandSkillDescription(&skill, static_cast<float>(level));
    if (!description.empty())
        tooltip.AddLine(description, dimmed ? TooltipColor::kGrey : TooltipColor::kDescription, false, 0);
}

bool AddRecordTooltipLines(CUiTooltip& tooltip, const GameObjDbStructEx& record)
{
    switch (record.Kind) {
    case ObjectKind::MagicCollect: AddSkillLines(tooltip, record); return true;
    case ObjectKind::Magic: AddBuffLines(tooltip, record); return true;
    case ObjectKind::Title: AddTitleLines(tooltip, record); return true;
    case ObjectKind::QuestDetail:
        tooltip.AddLine(GetDisplayName(&record), TooltipColor::kWhite, false, 0);
        if (CUI_QuestDetail* detail = CUI_QuestDetail::GetInstance())
            tooltip.AddLine(detail->ExpandKeywords(record.QuestDetail.szQuest_Accept_Detail.View(), false),
                            TooltipColor::kWhite, false, 0);
        return true;
    case ObjectKind::KeyItem:
    case ObjectKind::Treasure:
        tooltip.AddLine(GetDisplayName(&record), TooltipColor::kWhite, false, 0);
        AddDescriptionLine(tooltip, record, TooltipColor::kDescription, false);
        return true;
    case ObjectKind::Recipe: AddRecipeLines(tooltip, record); return true;
    default: return false;
    }
}

void AddPetSkillTooltipLines(CUiTooltip& tooltip, const PetSkillEntry& entry, const PetSkillEntry* next,
                             const PetSkillLearner& pet)
{
    TooltipBuildState& state = GetTooltipBuildState();
    const GameObjDbStructEx* skill = Record(entry.skillId);
    if (!skill)
        return;
    struct OverrideReset {
        ~OverrideReset() { GetTooltipBuildState().SkillLevelOverride = -1; }
    } reset;
    state.SkillLevelOverride = entry.skillLevel;
    AddSkillTitleLine(tooltip, *skill);
    const PetSkillEntry* shown = &entry;
    if (entry.learned) {
        AddSkillDetailLines(tooltip, *skill, false);
        if (!next)
            return;
        tooltip.AddLine(Text("SYS_TOOLTIP_MAGIC_NEXT_POWER"), TooltipColor::kGrey, false, 0);
        state.SkillLevelOverride = next->skillLevel;
        shown = next;
    }
    std::vector<std::string> parts;
    if (shown->neededItem > 0) {
        const std::string name = GetDisplayName(Record(shown->neededItem));
        parts.push_back(TooltipPlayer().HasKeyItem(shown->neededItem) ? FormatText(" %s", name)
                                                                      : FormatText(" |cffff0000%s|r", name));
    }
    const auto need = [&parts](std::string_view key, std::int32_t needed, std::int32_t has) {
        parts.push_back(has < needed ? FormatText(" |cffff0000%s %d|r", TooltipText(key), needed)
                                     : FormatText(" %s %d", TooltipText(key), needed));
    };
    if (shown->neededLevel > 1)
        need("SYS_LEVEL", shown->neededLevel, pet.level);
    if (shown->neededPoints > 0)
        need("SYS_SKILL_POINT", shown->neededPoints, pet.points);
    for (std::size_t i = 0; i < shown->neededAttributes.size(); ++i)
        if (shown->neededAttributes[i] > 0)
            need(FormatText("SYS_ATTRIBUTE_%02d", static_cast<int>(i) + 1), FloatToInt(shown->neededAttributes[i]),
                 pet.attributes[i]);
    tooltip.AddLine(Text("SYS_LEARN_LIMIT") + Join(parts, ","),
                    entry.learned ? TooltipColor::kGrey : TooltipColor::kWhite, false, 0);
    if (const GameObjDbStructEx* shownSkill = Record(shown->skillId))
        AddSkillDetailLines(tooltip, *shownSkill, entry.learned);
}
