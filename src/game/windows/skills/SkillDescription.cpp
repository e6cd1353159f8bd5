#include "game/windows/skills/SkillDescription.h"

#include "game/packets/quests/Script.h"
#include "game/windows/map/MapCoordinates.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "util/Format.h"
#include "util/TextUtilities.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

constexpr int kMagicBaseCount = 9;
constexpr int kBuffValueCount = 5;
constexpr int kMagicFuncDamage = 0;
constexpr int kMagicFuncBuff = 1;
constexpr int kMapListCount = 31;
constexpr std::size_t kMaxMapListLength = 4095;
constexpr std::size_t kMaxSystemKeyLength = 511;
constexpr int kUseTypeCast = 1;
constexpr std::string_view kSystemPrefix = "(SYSTEM:";
constexpr std::string_view kMaxCount = "(maxcount)";
constexpr std::string_view kMagic = "(Magic)";

const GameObjDbStructEx* MagicRecord(std::int32_t id)
{
    const GameObjDbStructEx* record = GameData().GetObj(id);
    return IsMagic(record) ? record : nullptr;
}

/// A placeholder's number: (arg x level + 100) x base / 100.
double Scaled(double base, double arg, double level)
{
    return (arg * level + 100.0) * base / 100.0;
}

std::string Plain(double value)
{
    return FormatText("%.1f", std::fabs(value));
}

std::string Signed(double value)
{
    return FormatText("%.1f", value);
}

/// A damage value as its calculation type shows it.
std::string DamageText(const MagicBody& magic, double value)
{
    const double magnitude = std::fabs(value);
    switch (magic.AtkCalType) {
    case 1:
    case 4:
    case 5:
    case 6:
    case 9: return FormatText("%.1f", magnitude);
    case 8: return FormatText("%.1f%%", magnitude);
    case 0:
    case 2:
    case 3:
    case 10: return FormatText("%.1f%%", magnitude * 100.0);
    // The other types name no form; they show the plain number.
    default: return FormatText("%.1f", magnitude);
    }
}

double ClampedLevel(const MagicBody& magic, float level)
{
    return std::min<double>(level, magic.BuffMaxLv);
}

void ReplaceEverywhere(std::string& text, std::string_view placeholder, std::string_view replacement)
{
    text = StringReplaceAll(text, placeholder, replacement);
}

/// The placeholders of step two of a skill's description, for its i-th magic base.
void ExpandBasePlaceholders(std::string& text, int i, const MagicBody& magic, float level)
{
    if (magic.MagicFunc == kMagicFuncDamage) {
        if (magic.Atk_DmgPower != 0)
            ReplaceEverywhere(text, FormatText("(DMG%d)", i),
                              DamageText(magic, Scaled(magic.Atk_DmgPower, magic.DmgPower_SkillLVArg, level)));
        if (magic.Atk_FixValue != 0) {
            const double fixed = std::fabs(Scaled(magic.Atk_FixValue, magic.FixDmg_SkillLVArg, level));
            ReplaceEverywhere(text, FormatText("(FixDMG%d)", i), FormatText("%.2f", fixed));
            ReplaceEverywhere(text, FormatText("(FixPerDMG%d)", i), FormatText("%.2f%%", fixed * 100.0));
        }
        return;
    }
    if (magic.MagicFunc != kMagicFuncBuff)
        return;
    const double clamped = ClampedLevel(magic, level);
    for (int c = 0; c < kBuffValueCount; ++c)
        if (const std::int32_t value = magic.Ability.EqTypeValue[c]; value != 0)
            ReplaceEverywhere(text, FormatText("(Buff%d-%d)", i, c),
                              Plain(Scaled(value, magic.Ability_SkillLVArg, clamped)));
    if (magic.MagicShield_Point != 0)
        ReplaceEverywhere(text, FormatText("(Buff%d-Shield)", i),
                          Signed(Scaled(magic.MagicShield_Point, magic.MagicShield_SkillLVArg, clamped)));
    if (magic.DotBase != 0)
        ReplaceEverywhere(text, FormatText("(Buff%d-Dot)", i),
                          Plain(Scaled(magic.DotBase, magic.DotSkillLVArg, clamped)));
    if (magic.EffectTime != 0)
        ReplaceEverywhere(text, FormatText("(Buff%d-Time)", i),
                          Plain(Scaled(magic.EffectTime, magic.EffectTime_SkillLVArg, clamped)));
}

/// Replaces the placeholders that `prefix` starts, one magic record after another, until the prefix leads to none;
/// with `once`, only the first.
template <class Text>
void ExpandByPrefix(std::string& text, std::string_view prefix, bool once, const Text& textOf)
{
    const GameObjDbStructEx* record = nullptr;
    std::string placeholder;
    while (FindMagicPlaceholder(text, prefix, record, placeholder)) {
        ReplaceEverywhere(text, placeholder, textOf(record->Magic));
        if (once)
            return;
    }
}

/// The key of the first "(SYSTEM:key)" of the text and where the placeholder stands; none when it is not closed or
/// its key is too long.
bool FindSystemPlaceholder(std::string_view text, std::size_t& start, std::size_t& length, std::string_view& key)
{
    start = text.find(kSystemPrefix);
    if (start == std::string_view::npos)
        return false;
    const std::size_t keyStart = start + kSystemPrefix.size();
    const std::size_t close = text.find(')', keyStart);
    if (close == std::string_view::npos || close - keyStart > kMaxSystemKeyLength)
        return false;
    key = text.substr(keyStart, close - keyStart);
    length = close + 1 - start;
    return true;
}

void ExpandSystemMaps(std::string& text)
{
    std::size_t start = 0;
    std::size_t length = 0;
    std::string_view key;
    if (!FindSystemPlaceholder(text, start, length, key))
        return;
    std::vector<std::int32_t> maps;
    for (int n = 1; n <= kMapListCount; ++n)
        if (const std::int32_t map = GameData().GetSysKeyValue(FormatText("%s_%d", key, n)); map > 0)
            maps.push_back(map);
    std::string names;
    for (const std::int32_t map : maps) {
        const std::string name = Func_GetLocalMapName(map);
        if (name.empty())
            continue;
        if (!names.empty())
            names += ' ';
        names += name;
    }
    if (names.size() > kMaxMapListLength)
        names.resize(kMaxMapListLength);
    text.replace(start, length, names);
}

} // namespace

bool FindMagicPlaceholder(std::string_view text, std::string_view prefix, const GameObjDbStructEx*& record,
                          std::string& placeholder)
{
    const std::size_t at = text.find(prefix);
    if (prefix.empty() || at == std::string_view::npos)
        return false;
    // The number as atol reads it, with its range cut to the int's.
    std::string_view digits = text.substr(at + prefix.size());
    digits.remove_prefix(std::min(digits.find_first_not_of(" \t\n\v\f\r"), digits.size()));
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            break;
        value = std::min<std::int64_t>(value * 10 + (c - '0'), std::int64_t{INT32_MAX} + 1);
    }
    const auto id =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
    std::string full = FormatText("%s%d)", prefix, id);
    const GameObjDbStructEx* magic = MagicRecord(id);
    if (!magic || text.find(full) == std::string_view::npos)
        return false;
    record = magic;
    placeholder = std::move(full);
    return true;
}

std::string ExpandMagicPlaceholders(std::string_view source, float level)
{
    std::string text(source);
    const auto buffValue = [level](int c, bool atMax) {
        return [level, c, atMax](const MagicBody& magic) {
            const double at = atMax ? magic.BuffMaxLv : ClampedLevel(magic, level);
            return Plain(Scaled(magic.Ability.EqTypeValue[c], magic.Ability_SkillLVArg, at));
        };
    };
    for (int c = 0; c < kBuffValueCount; ++c)
        ExpandByPrefix(text, FormatText("(Buff%d-", c), false, buffValue(c, false));
    for (int c = 0; c < kBuffValueCount; ++c)
        ExpandByPrefix(text, FormatText("(Max-Buff%d-", c), false, buffValue(c, true));
    ExpandByPrefix(text, "(Max-BuffTime-", true, [](const MagicBody& magic) {
        return Plain(Scaled(magic.EffectTime, magic.EffectTime_SkillLVArg, magic.BuffMaxLv));
    });
    ExpandByPrefix(text, "(Buff-Shield-", false, [level](const MagicBody& magic) {
        return Signed(Scaled(magic.MagicShield_Point, magic.MagicShield_SkillLVArg, ClampedLevel(magic, level)));
    });
    ExpandByPrefix(text, "(Buff-Dot-", false, [level](const MagicBody& magic) {
        return Plain(Scaled(magic.DotBase, magic.DotSkillLVArg, ClampedLevel(magic, level)));
    });
    ExpandByPrefix(text, "(Max-Buff-Dot-", false, [](const MagicBody& magic) {
        return Plain(Scaled(magic.DotBase, magic.DotSkillLVArg, magic.BuffMaxLv));
    });
    ExpandByPrefix(text, "(Buff-Time-", false, [level](const MagicBody& magic) {
        return Plain(Scaled(magic.EffectTime, magic.EffectTime_SkillLVArg, ClampedLevel(magic, level)));
    });
    ExpandByPrefix(text, "(DMG-", false, [level](const MagicBody& magic) {
        return DamageText(magic, Scaled(magic.Atk_DmgPower, magic.DmgPower_SkillLVArg, level));
    });
    ExpandByPrefix(text, "(FixDMG-", false, [level](const MagicBody& magic) {
        return FormatText("%.2f", std::fabs(Scaled(magic.Atk_FixValue, magic.FixDmg_SkillLVArg, level)));
    });
    ExpandByPrefix(text, "(FixPerDMG-", false, [level](const MagicBody& magic) {
        return FormatText("%.2f%%", std::fabs(Scaled(magic.Atk_FixValue, magic.FixDmg_SkillLVArg, level)) * 100.0);
    });
    return text;
}

std::string ExpandSkillDescription(const GameObjDbStructEx* skill, float level)
{
    if (!skill)
        return {};
    std::string text = CNetCli_Script_Child::ReplaceSystemKeyword(std::string_view(skill->ShortNote));
    if (text.empty())
        return text;
    if (IsMagicCollect(skill)) {
        for (int i = 0; i < kMagicBaseCount; ++i)
            if (const GameObjDbStructEx* base = MagicRecord(skill->MagicCollect.Spells[i].MagicBaseID))
                ExpandBasePlaceholders(text, i, base->Magic, level);
    }
    return ExpandMagicPlaceholders(text, level);
}

std::string ExpandItemDescription(const GameObjDbStructEx* item)
{
    if (!item)
        return {};
    std::string text = CNetCli_Script_Child::ReplaceSystemKeyword(std::string_view(item->ShortNote));
    if (text.empty())
        return text;
    if (const std::size_t at = text.find(kMaxCount); at != std::string::npos && IsItem(item))
        text.replace(at, kMaxCount.size(), std::to_string(item->Item.BodyMaxCount));
    ExpandSystemMaps(text);
    if (IsItem(item) && static_cast<int>(item->Item.UseType) == kUseTypeCast &&
        text.find(kMagic) != std::string::npos) {
        // The skill's text may hold "(Magic)" itself: what was put in is not searched again.
        if (const GameObjDbStructEx* cast = GameData().GetObj(item->Item.IncMagic_Onuse))
            ReplaceEverywhere(text, kMagic, ExpandSkillDescription(cast, 0.0f));
    }
    return text;
}
