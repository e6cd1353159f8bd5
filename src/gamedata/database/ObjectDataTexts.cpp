#include "gamedata/database/ObjectDataClass.h"

#include "engine/core/Numeric.h"
#include "gamedata/database/DisplayTexts.h"
#include "gamedata/database/ServerTables.h"
#include "util/Format.h"

#include <cstdlib>

namespace {

constexpr int kLastTipNumber = 99;
constexpr int kLastPowerUpLevel = 20;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

struct QualityLook {
    std::uint32_t color;
    const char* code;
};

QualityLook LookOf(int quality)
{
    static constexpr std::array<QualityLook, 10> kLooks = {{
        {kWhite, "|cFFFFFFFF"},
        {0xFF00FF00, "|cFF00FF00"},
        {0xFF0072BC, "|cFF0072BC"},
        {0xFFC805F8, "|cFFC805F8"},
        {0xFFF68E56, "|cFFF68E56"},
        {0xFFA37D50, "|cFFA37D50"},
        {0xFF6DCFF6, "|cFF6DCFF6"},
        {0xFFED145B, "|cFFED145B"},
        {0xFFA864A8, "|cFFA864A8"},
        {0xFFF7941D, "|cFFF7941D"},
    }};
    return ValueOr(EntryAt(kLooks, quality), kLooks[0]);
}

std::string TipKey(int number)
{
    return FormatText("TIPS_TEXT%02d", number);
}

} // namespace

const char* ObjectDataClass::GetString(std::string_view key) const
{
    const char* text = FindTextOverride(key);
    if (!text)
        text = m_strings.Find(key);
    return text ? text : "";
}

std::string ObjectDataClass::GetStringOrKey(std::string_view key) const
{
    const std::string_view text = GetString(key);
    return std::string(text.empty() ? key : text);
}

void ObjectDataClass::BuildAccountStoreTypes()
{
    m_accountStoreTypes.clear();
    for (int number = 1;; ++number) {
        const std::string_view text = GetString(FormatText("SYS_ACCOUNTSTORE_TYPE_%02d", number));
        if (text.empty())
            return;
        m_accountStoreTypes.emplace_back(text);
    }
}

void ObjectDataClass::BuildTipList()
{
    for (int number = 1; number <= kLastTipNumber; ++number) {
        if (HasString(TipKey(number)))
            m_tips.push_back(number);
    }
}

const char* ObjectDataClass::GetRandomTip(int number) const
{
    const int count = static_cast<int>(m_tips.size());
    if (count == 0 || number > count)
        return nullptr;
    return GetString(TipKey(number > 0 ? number : std::rand() % count + 1));
}

std::uint32_t ObjectDataClass::GetItemQualityColor(int quality)
{
    return LookOf(quality).color;
}

const char* ObjectDataClass::GetItemQualityColorCode(int quality)
{
    return LookOf(quality).code;
}

std::uint32_t ObjectDataClass::GetGoodEvilTypeColor(int type)
{
    switch (type) {
    case 1: return 0xFF6DCFF6;
    case 2: return 0xFF0090BC;
    case 3: return 0xFFBD8CBF;
    case 4: return 0xFF92278F;
    case -1: return 0xFFFFF568;
    case -2: return 0xFFF26522;
    case -3: return 0xFFFF0000;
    case -4: return 0xFFEC008C;
    default: return kWhite;
    }
}

int ObjectDataClass::GetSkillValueTypeIndex(std::string_view token)
{
    for (int type = 0; *GetSkillValueTypeToken(type) != '\0'; ++type) {
        if (token == GetSkillValueTypeToken(type))
            return type;
    }
    return -1;
}

std::string ObjectDataClass::GetWeaponPowerUpEffect(int refineLevel)
{
    if (refineLevel <= 1)
        return {};
    return FormatText("model\\fx\\weapon_powerup\\act_powerup_generic_lv%d.ros",
                      std::min(refineLevel, kLastPowerUpLevel));
}

const char* ObjectDataClass::GetClassName(int classId) const
{
    return GetString(FormatText("SYS_CLASSNAME_%s", GetClassToken(classId)));
}

std::string ObjectDataClass::FormatDuration(float seconds) const
{
    struct Unit {
        double seconds;
        const char* key;
    };
    for (const Unit unit : {Unit{86400, "SYS_DAY"}, Unit{3600, "SYS_HOUR"}, Unit{60, "SYS_MINUTE"}}) {
        if (seconds > unit.seconds) {
            const double count = seconds / unit.seconds;
            return FormatText("%d %s", count <= INT32_MAX ? FloatToInt(count) : INT32_MIN, GetString(unit.key));
        }
    }
    return FormatText("%s %s", FormatNumberOneDecimal(seconds), GetString("SYS_SECOND"));
}

std::string ObjectDataClass::FormatThousands(std::int64_t amount) const
{
    std::string text = std::to_string(amount);
    const std::size_t firstDigit = amount < 0 ? 1 : 0;
    for (std::size_t end = text.size(); end > firstDigit + 3; end -= 3)
        text.insert(end - 3, m_thousandsSeparator);
    return text;
}

std::string ObjectDataClass::GetMoneyText(std::int64_t amount) const
{
    return FormatText("%s %s", FormatThousands(amount), GetString("SYS_GOLD"));
}
