#include "engine/core/Numeric.h"
#include "game/windows/commerce/StoreFrame.h"
#include "game/windows/items/GameTooltipBuilder.h"
#include "game/windows/items/GameTooltipLines.h"

#include "gamedata/database/DisplayTexts.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/ItemQueries.h"
#include "gamedata/role/RoleDataEx.h"
#include "ui/widgets/Tooltip.h"
#include "util/Format.h"
#include "util/TextUtilities.h"

#include <algorithm>
#include <array>
#include <set>

namespace {

// Attribute types of the main values.
constexpr int kTypeDefence = 13;
constexpr int kTypeMagicDefence = 14;
constexpr int kTypeAttackSpeed = 23;
constexpr int kTypeDamage = 25;
constexpr int kTypeMagicDamage = 191;
/// The requirement type of a skill that names a class.
constexpr std::int32_t kNeedClass = 49;

constexpr std::uint32_t kFlagNoDurability = 0x200;
constexpr std::int32_t kModeSpecialSuit = GameObjDbStructEx::kModeSpecialSuit;
/// A suit record holds ten pieces, and tiers for two to ten of them.
constexpr int kMaxSuitPieces = 10;
constexpr int kWornSlots = 22;

constexpr UiColor kRuneCapacity{0.74f, 0.18f, 1.0f, 1.0f};
constexpr UiColor kSuitBrown{0.62f, 0.46f, 0.3f, 1.0f};
constexpr UiColor kSuitDim{0.65f, 0.65f, 0.65f, 1.0f};

constexpr std::array<const char*, 10> kRuneTypeKeys = {"RUNE_CRAFT",  "RUNE_WEAPON",    "RUNE_ARMOR",   "RUNE_HEAD",
                                                       "RUNE_CHEST",  "RUNE_LEG",       "RUNE_SPECIAL", "RUNE_ORNAMENT",
                                                       "RUNE_SHIELD", "RUNE_MAGICTOOLS"};

void AddWhite(CUiTooltip& tooltip, std::string_view text)
{
    tooltip.AddLine(text, TooltipColor::kWhite, false, 0);
}

/// The text of a value with green for a gain and red for a loss.
std::string SignedText(float sign, std::string_view label, std::string_view value)
{
    if (sign > 0)
        return FormatText("%s |cff00ff00%s|r", label, value);
    if (sign < 0)
        return FormatText("%s |cffff0000%s|r", label, value);
    return FormatText("%s %s", label, value);
}

UiColor SignedColor(float sign)
{
    return sign > 0 ? TooltipColor::kGreen : sign < 0 ? TooltipColor::kRed : TooltipColor::kWhite;
}

UiColor DurabilityColor(float factor)
{
    if (factor > 1.0f)
        return TooltipColor::kGreen;
    if (factor == 1.0f)
        return TooltipColor::kWhite;
    return factor > 0.5f ? TooltipColor::kYellow : TooltipColor::kRed;
}

std::array<float, 4> RarityBonus(const ItemTooltipBuild& build)
{
    std::array<float, 4> bonus{};
    if (build.quality)
        GetPowerQualityGrowth(&build.record, build.quality->GetPowerQuality(), bonus);
    return bonus;
}

/// The level line, with durability and its effect on power when the item shows them.
void AddLevelAndDurability(ItemTooltipBuild& build, bool showDurability, bool showPower)
{
    const GameObjDbStructEx& record = build.record;
    int level = (record.LimitLv - 1) / 10 + 1;
    UiColor levelColor = TooltipColor::kWhite;
    if (build.item) {
        level += std::max(build.powerQuality - 10, 0);
        levelColor = build.powerQuality > 10   ? TooltipColor::kGreen
                     : build.powerQuality < 10 ? TooltipColor::kRed
                                               : TooltipColor::kWhite;
    }
    const std::string levelText = FormatText(TooltipText("SYS_TOOLTIP_RUNE_LEVEL"), level);
    if (!showDurability) {
        AddWhite(build.tooltip, levelText);
        return;
    }
    const std::int64_t current = build.item->Durability / 100;
    const std::int64_t most = std::int64_t{build.item->DurableRate} * record.Item.Durable / 100;
    build.tooltip.AddDoubleLine(levelText, FormatText("%s %d/%d", TooltipText("SYS_ITEM_DURABLE"), current, most),
                                levelColor, DurabilityColor(build.durabilityFactor));
    if (!showPower || build.durabilityFactor == 1.0f)
        return;
    const int change = FloatToInt(build.durabilityFactor * 100) - 100;
    const char* format = change > 0 ? "%s |cff00ff00+%d%%|r" : "%s |cffff0000%d%%|r";
    build.tooltip.AddDoubleLine(" ", FormatText(format, TooltipText("SYS_POWER_MODIFY"), change), TooltipColor::kWhite,
                                TooltipColor::kWhite);
}

void AddTypeLine(ItemTooltipBuild& build, const char* typeFormat, const char* positionFormat, int type, int position)
{
    const bool usable = TooltipPlayer().HasEquipmentSkill(&build.record, -1);
    build.tooltip.AddDoubleLine(
        TooltipText(FormatText(typeFormat, type)), TooltipText(FormatText(positionFormat, position)),
        build.colouring && !usable ? TooltipColor::kRed : TooltipColor::kWhite, TooltipColor::kWhite);
}

void AddRepairLine(ItemTooltipBuild& build)
{
    if (!build.item)
        return;
    const CStoreFrame* store = CStoreFrame::GetInstance();
    if (!store || !store->IsRepairMode())
        return;
    const std::int32_t cost = GetRepairResult(build.item);
    if (cost >= 0)
        return;
    build.tooltip.AddLine(
        FormatText("%s%s", TooltipText("SYS_REPAIR_COST"), GameData().GetMoneyText(-std::int64_t{cost})),
        TooltipColor::kYellow, false, 0);
}

/// The base and refine sums in type order, the inherent attributes, the runes, the description and the suit.
void AddEquipmentTail(ItemTooltipBuild& build)
{
    CUiTooltip& tooltip = build.tooltip;
    build.base.Merge(build.refine);
    for (const auto& [type, value] : build.base.Values()) {
        if (type == 0 || value == 0)
            continue;
        const float shown = TooltipShownValue(type, value);
        tooltip.AddLine(FormatWearEqTypeText(type, shown), shown < 0 ? TooltipColor::kRed : TooltipColor::kGreen, false,
                        0);
    }
    if (build.item) {
        for (int slot = 0; slot < 6; ++slot) {
            if (const GameObjDbStructEx* attribute = GameData().GetObj(build.item->GetInherentId(slot));
                IsAddPower(attribute))
                AddAbilityLines(tooltip, *attribute, GetDisplayName(attribute), build.durabilityFactor);
        }
        const int total = GetRuneVolumeUsed(build.item);
        const int empty = build.item->RefineHole >> 5;
        if (total > 0) {
            tooltip.AddLine(FormatText("%s (%d/%d)", TooltipText("SYS_ITEM_RUNE"), total - empty, total), kRuneCapacity,
                            false, 0);
            AddRuneLines(tooltip, *build.item, build.durabilityFactor);
        }
    } else {
        AddRandomAbilityLines(tooltip, build.record);
    }
    AddDescriptionLine(tooltip, build.record, TooltipColor::kDescription, false);
    if (build.record.Item.SuitID != 0) {
        tooltip.AddSeparator();
        if (const GameObjDbStructEx* suit = GameData().GetObj(build.record.Item.SuitID); IsSuit(suit))
            AddSuitLines(tooltip, *suit);
    }
}

} // namespace

const GameObjDbStructEx* GetRefineRecord(const GameObjDbStructEx& record, int level)
{
    std::int64_t id = 0;
    if (level >= 1 && level <= 20)
        id = std::int64_t{record.Item.RefineTableID} + level - 1;
    else if (level >= 21 && level <= 40)
        id = std::int64_t{record.Item.RefineTableID1} + level - 21;
    if (id <= 0 || id > INT32_MAX)
        return nullptr;
    const GameObjDbStructEx* refine = GameData().GetObj(static_cast<std::int32_t>(id));
    return IsKind(refine, ObjectKind::EqRefineAbility) ? refine : nullptr;
}

void PrepareEquipmentSums(ItemTooltipBuild& build)
{
    const GameObjDbStructEx& record = build.record;
    const bool equipment = IsWeapon(&record) || IsArmor(&record);
    if (build.item && equipment)
        build.durabilityFactor = GetDurabilityFactor(*build.item, record);
    if (build.quality && equipment && record.MaxHeap <= 1)
        build.powerQuality = build.quality->PowerQuality & 0x1F;
    build.base.AddAbility(record.Item.Ability, static_cast<float>(build.powerQuality) / 10.0f * build.durabilityFactor);

    const int level = build.item ? build.item->RefineHole & 0x1F : 0;
    const GameObjDbStructEx* refine = level > 0 ? GetRefineRecord(record, level) : nullptr;
    if (!refine)
        return;
    build.refine.AddAbility(refine->EqRefineAbility.Ability, build.durabilityFactor);
    const std::int32_t percent = refine->EqRefineAbility.ExEqPowerRate;
    if (percent == 0)
        return;
    const std::array<float, 4> bonus = RarityBonus(build);
    AbilityBlock share = record.Item.Ability;
    std::set<int> bonused;
    for (std::size_t i = 0; i < AbilityBlock::kCount; ++i) {
        int which = -1;
        switch (share.EqType[i]) {
        case kTypeDamage: which = 0; break;
        case kTypeMagicDamage: which = 1; break;
        case kTypeDefence: which = 2; break;
        case kTypeMagicDefence: which = 3; break;
        default: break;
        }
        if (which < 0) {
            share.EqTypeValue[i] = 0;
            continue;
        }
        std::int64_t value = share.EqTypeValue[i];
        if (bonused.insert(which).second)
            value += FloatToInt<std::int64_t>(bonus[static_cast<std::size_t>(which)]);
        share.EqTypeValue[i] =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(value * percent / 100, INT32_MIN, INT32_MAX));
    }
    build.refine.AddAbility(share, build.durabilityFactor);
}

void AddWeaponLines(ItemTooltipBuild& build)
{
    const GameObjDbStructEx& record = build.record;
    const auto position = static_cast<int>(record.Item.weaponPos);
    const bool showDurability = build.item && position != 4 && (build.item->GetFlagWord() & kFlagNoDurability) == 0;
    AddLevelAndDurability(build, showDurability, true);
    AddRequirementLine(build.tooltip, build.item, record, build.colouring);
    if ((record.Mode & kModeSpecialSuit) != 0)
        AddWhite(build.tooltip, TooltipText("SYS_SPECIALSUIT"));
    AddTypeLine(build, "SYS_WEAPON_TYPE%02d", "SYS_WEAPON_POS%02d", static_cast<int>(record.Item.WeaponType), position);

    const std::array<float, 4> bonus = RarityBonus(build);
    const float refineSpeed = build.refine.Take(kTypeAttackSpeed);
    const float speed = (1.0f + (build.base.Take(kTypeAttackSpeed) + refineSpeed) / 100.0f) *
                            (static_cast<float>(record.Item.AttackSpeed) / 10.0f) +
                        0.01f;
    const float refineDamage = build.refine.Take(kTypeDamage);
    const float damage = build.base.Take(kTypeDamage) + refineDamage + bonus[0];
    const std::string damageText = FormatNumberOneDecimal(damage);
    const double dps = static_cast<double>(damage) / static_cast<double>(speed);
    const char* damageFormat = refineDamage > 0   ? "%s |cff00ff00%s (%s %.1f)|r"
                               : refineDamage < 0 ? "%s |cffff0000%s (%s %.1f)|r"
                                                  : "%s %s (%s %.1f)";
    const std::string damageLine =
        FormatText(damageFormat, TooltipText("SYS_WEAPON_DMG"), damageText, TooltipText("SYS_WEAPON_DPS"), dps);
    if (position == 4) {
        AddWhite(build.tooltip, damageLine);
    } else {
        build.tooltip.AddDoubleLine(
            damageLine, SignedText(refineSpeed, TooltipText("SYS_WEAPON_ATKSPEED"), FormatNumberOneDecimal(speed)),
            TooltipColor::kWhite, TooltipColor::kWhite);
    }
    const float refineMagic = build.refine.Take(kTypeMagicDamage);
    if (const float magic = build.base.Take(kTypeMagicDamage) + refineMagic; magic != 0) {
        build.tooltip.AddLine(
            FormatText("%s %s", TooltipText("SYS_WEAPON_MDMG"), FormatNumberOneDecimal(magic + bonus[1])),
            SignedColor(refineMagic), false, 0);
    }
    AddPriceLine(build, true);
    AddRepairLine(build);
    AddEquipmentTail(build);
}

void AddArmorLines(ItemTooltipBuild& build)
{
    const GameObjDbStructEx& record = build.record;
    const auto position = static_cast<int>(record.Item.ArmorPos);
    constexpr int kMagicToolPosition = 12;
    const bool showDurability = build.item && (build.item->GetFlagWord() & kFlagNoDurability) == 0;
    AddLevelAndDurability(build, showDurability, position != kMagicToolPosition);
    AddRequirementLine(build.tooltip, build.item, record, build.colouring);
    if ((record.Mode & kModeSpecialSuit) != 0)
        AddWhite(build.tooltip, TooltipText("SYS_SPECIALSUIT"));
    AddTypeLine(build, "SYS_ARMORTYPE_%02d", "SYS_ARMORPOS_%02d", static_cast<int>(record.Item.ArmorType), position);

    if (position != kMagicToolPosition) {
        const std::array<float, 4> bonus = RarityBonus(build);
        const float refineDefence = build.refine.Take(kTypeDefence);
        const float refineMagic = build.refine.Take(kTypeMagicDefence);
        const float baseDefence = build.base.Take(kTypeDefence);
        const float baseMagic = build.base.Take(kTypeMagicDefence);
        const float defence = baseDefence + refineDefence + bonus[2];
        const float magic = baseMagic + refineMagic + bonus[3];
        // Jewellery and the like show their whole value in colour, other armour only what refining added.
        const bool whole = position == 8 || position == 9 || position == 10;
        const float defenceSign = whole ? baseDefence + refineDefence : refineDefence;
        const float magicSign = whole ? baseMagic + refineMagic : refineMagic;
        build.tooltip.AddDoubleLine(
            SignedText(defenceSign, TooltipText("SYS_ARMOR_DEF"), FormatNumberOneDecimal(defence)),
            SignedText(magicSign, TooltipText("SYS_ARMOR_MDEF"), FormatNumberOneDecimal(magic)), TooltipColor::kWhite,
            TooltipColor::kWhite);
    }
    AddPriceLine(build, true);
    AddRepairLine(build);
    AddEquipmentTail(build);
}

void AddRuneItemLines(ItemTooltipBuild& build)
{
    const GameObjDbStructEx& record = build.record;
    AddWhite(build.tooltip, FormatText(TooltipText("SYS_TOOLTIP_RUNE_LEVEL"), record.Item.Level + 1));
    const std::int32_t type = record.Item.Type;
    AddWhite(build.tooltip, type >= 0 && type < static_cast<std::int32_t>(kRuneTypeKeys.size())
                                ? TooltipText(kRuneTypeKeys[static_cast<std::size_t>(type)])
                                : std::string_view());
    AddPriceLine(build, false);
    const AbilityBlock& block = record.Item.Ability;
    for (std::size_t i = 0; i < AbilityBlock::kCount; ++i) {
        if (block.EqType[i] == 0 || block.EqTypeValue[i] == 0)
            continue;
        const float shown = TooltipShownValue(block.EqType[i], static_cast<float>(block.EqTypeValue[i]));
        build.tooltip.AddLine(FormatWearEqTypeText(block.EqType[i], shown), TooltipSignColor(shown), false, 0);
    }
    AddDescriptionLine(build.tooltip, record, TooltipColor::kDescription, false);
}

void AddCardLines(ItemTooltipBuild& build)
{
    if (const GameObjDbStructEx* attribute = GameData().GetObj(build.record.Item.CardAddpower); IsAddPower(attribute)) {
        if (const std::string_view text = TooltipText("SYS_CARD_ABILITY"); !text.empty())
            AddWhite(build.tooltip, text);
        AddAbilityLines(build.tooltip, *attribute, GetDisplayName(attribute), 1.0f);
    }
    AddDescriptionLine(build.tooltip, build.record, TooltipColor::kDescription, false);
}

void AddRuneLines(CUiTooltip& tooltip, const ItemFieldStruct& item, float scale)
{
    for (int slot = 0; slot < 4; ++slot) {
        const GameObjDbStructEx* rune = GameData().GetObj(item.GetRuneId(slot));
        if (!IsRune(rune))
            continue;
        const AbilityBlock& block = rune->Item.Ability;
        for (std::size_t i = 0; i < AbilityBlock::kCount; ++i) {
            const float value = static_cast<float>(block.EqTypeValue[i]) * scale;
            if (block.EqType[i] == 0 || value == 0)
                continue;
            const float shown = TooltipShownValue(block.EqType[i], value);
            const std::string text = FormatWearEqTypeText(block.EqType[i], shown);
            if (i == 0)
                tooltip.AddDoubleLine(text, GetDisplayName(rune), TooltipSignColor(shown), TooltipColor::kWhite);
            else
                tooltip.AddLine(text, TooltipSignColor(shown), false, 0);
        }
        AddDescriptionLine(tooltip, *rune, TooltipColor::kGreen, true);
    }
}

void AddSuitLines(CUiTooltip& tooltip, const GameObjDbStructEx& suit)
{
    const SuitBody& body = suit.Suit;
    // The count comes from the data; the record has room for ten pieces.
    const int pieces = std::clamp(body.TotalCount, 0, kMaxSuitPieces);
    RoleDataEx& player = TooltipPlayer();

    std::array<bool, kMaxSuitPieces> worn{};
    for (int slot = 0; slot < kWornSlots; ++slot) {
        const ItemFieldStruct* item = player.GetEqItem(slot);
        if (!item || item->ObjID == 0)
            continue;
        for (int i = 0; i < pieces; ++i) {
            if (!worn[static_cast<std::size_t>(i)] && body.SuitList[i] == item->ObjID &&
                player.CanUseItem(GameData().GetObj(item->ObjID), slot, false, 0))
                worn[static_cast<std::size_t>(i)] = true;
        }
    }
    const int wornCount = static_cast<int>(std::count(worn.begin(), worn.end(), true));

    tooltip.AddLine(FormatText("%s (%d/%d)", GetDisplayName(&suit), wornCount, body.TotalCount), kSuitBrown, false, 0);
    for (int i = 0; i < pieces; ++i) {
        if (const GameObjDbStructEx* piece = GameData().GetObj(body.SuitList[i]))
            tooltip.AddLine(FormatText("  %s", GetDisplayName(piece)),
                            worn[static_cast<std::size_t>(i)] ? kSuitBrown : kSuitDim, false, 0);
    }

    AttributeSum totals;
    for (int tier = 0; tier + 2 <= pieces; ++tier) {
        const SuitBonus& bonus = body.Bonuses[tier];
        if (std::all_of(std::begin(bonus.BaseType), std::end(bonus.BaseType), [](std::int32_t t) { return t == 0; }))
            continue;
        const AbilityBlock& block = body.PieceAbility[tier];
        std::string values;
        for (std::size_t i = 0; i < AbilityBlock::kCount; ++i) {
            const int type = block.EqType[i];
            if (type == 0 || block.EqTypeValue[i] == 0)
                continue;
            const float value = TooltipShownValue(type, static_cast<float>(block.EqTypeValue[i]));
            float shown = value;
            if (totals.Has(type)) {
                if (totals.Get(type) == value)
                    continue;
                shown = value - totals.Get(type);
            }
            totals.Set(type, value);
            if (!values.empty())
                values += ", ";
            values += FormatWearEqTypeText(type, shown);
        }
        tooltip.AddLine(FormatText("%d %s ", tier + 2, TooltipText("SYS_PIECE")) + values,
                        tier + 2 <= wornCount ? TooltipColor::kGreen : kSuitDim, false, 0);
    }

    bool headed = false;
    for (const std::int32_t skillId : body.SuitISkillD) {
        const GameObjDbStructEx* skill = GameData().GetObj(skillId);
        if (!IsMagicCollect(skill))
            continue;
        if (!headed) {
            AddWhite(tooltip, StringReplaceInt(TooltipText("SYS_SUIT_SKILL"), "<SUITCOUNT>", body.TotalCount));
            headed = true;
        }
        std::string className(TooltipText("SYS_TOOLTIP_SUIT_ANY_CLASS"));
        const MagicCollectBody& magic = skill->MagicCollect;
        if (magic.NeedType1 == kNeedClass)
            className = GameData().GetClassName(magic.NeedValue1);
        else if (magic.NeedType2 == kNeedClass)
            className = GameData().GetClassName(magic.NeedValue2);
        std::string line =
            StringReplaceAll(TooltipText("SYS_TOOLTIP_SUIT_SKILL"), "<SKILLNAME>", GetDisplayName(skill));
        line = StringReplaceAll(line, "<CLASSNAME>", className);
        tooltip.AddLine(line, TooltipColor::kYellow, false, 0);
    }
}
