#include "gamedata/database/ObjectDataClass.h"

#include "engine/core/Numeric.h"
#include "util/Format.h"

namespace {

constexpr int kDropListLength = 10;
constexpr int kExchangeListLength = 100;
constexpr float kMinutesPerDay = 1440;
constexpr std::uint32_t kOpaque = 0xFF000000;

/// The constants that a pattern names for 0, 1 and so on, up to the first that is 0.
std::vector<std::int32_t> ReadList(const ObjectDataClass& data, std::string_view pattern, int limit)
{
    std::vector<std::int32_t> values;
    for (int number = 0; number < limit; ++number) {
        const std::int32_t value = data.GetSysKeyValue(FormatText(pattern, number));
        if (value == 0)
            break;
        values.push_back(value);
    }
    return values;
}

SysKeyValueStruct::DissolutionTable ReadDissolutions(const ObjectDataClass& data, std::string_view pattern)
{
    SysKeyValueStruct::DissolutionTable table;
    for (std::size_t kind = 0; kind < table.size(); ++kind) {
        for (std::size_t step = 0; step < table[kind].size(); ++step)
            table[kind][step] = data.GetSysKeyValue(FormatText(pattern, kind, (step + 1) * 10));
    }
    return table;
}

SysKeyValueStruct ReadConstants(const ObjectDataClass& data)
{
    const auto value = [&](std::string_view name) { return data.GetSysKeyValue(name); };
    SysKeyValueStruct constants;

    constants.GlobalItemDrop = ReadList(data, "GlobalItemDrop%d", kDropListLength);
    constants.GlobalItemDrop_BigMonster = ReadList(data, "GlobalItemDrop_BigMonster_%d", kDropListLength);
    constants.GlobalItemDrop_King = ReadList(data, "GlobalItemDrop_King_%d", kDropListLength);
    constants.GlobalItemDrop_WorldKing = ReadList(data, "GlobalItemDrop_WorldKing_%d", kDropListLength);
    constants.GlobalItemDrop_DepartmentStore = ReadList(data, "GlobalItemDrop_DepartmentStore_%d", kDropListLength);
    constants.MagicStoneExchange_Ability = ReadList(data, "MagicStoneExchange_Ability_%02d", kExchangeListLength);

#define READ(name) constants.name = static_cast<decltype(constants.name)>(value(#name))
    READ(Money_GoldObjID);
    READ(Money_AccountObjID);
    READ(Money_BonusObjID);
    READ(TreasureBaseObjID);
    READ(PK_Revive_ZoneID);
    READ(PK_Revive_X);
    READ(PK_Revive_Y);
    READ(PK_Revive_Z);
    READ(PK_ProtectEq_ItemID);
    READ(MagicStoneCount);
    READ(MagicStoneStart);
    READ(Teleport_PointObjID);
    READ(MagicBoxOpenKeyItemID);
    READ(GamebleItemState_LockItemID);
    READ(TombObjID);
    READ(HouseBuff);
    READ(Pet_PopItemID);
    READ(Pet_ReTrainItemID);
    READ(PlantExp_Fruits);
    READ(Plant_FeedPointDec);
    READ(MagicStoneExchange_MoneyType1);
    READ(MagicStoneExchange_MoneyType2);
    READ(TitleSys_FamouseDesc_Day);
#undef READ
    constants.TitleSys_FamouseDesc_Day /= kMinutesPerDay;

    constants.Dissolution_Item_Weapon = ReadDissolutions(data, "Dissolution_Item_Weapon_%d_%03d");
    constants.Dissolution_Item_Armor = ReadDissolutions(data, "Dissolution_Item_Armor_%d_%03d");
    constants.Dissolution_DLv = {value("Dissolution_DLv_Clothes"), value("Dissolution_DLv_Other"),
                                 value("Dissolution_DLv_Weapon_One"), value("Dissolution_DLv_Weapon_Two"),
                                 value("Dissolution_DLv_Other")};
    constants.SYS_QUEST_COLORID = {kOpaque | value("SYS_QUEST_COLORID_NPC"), kOpaque | value("SYS_QUEST_COLORID_ITEM"),
                                   kOpaque | value("SYS_QUEST_COLORID_ZONE")};
    constants.PowerMagicID = {value("EarthPowerMagicID"), value("WaterPowerMagicID"), value("FirePowerMagicID"),
                              value("WindPowerMagicID"),  value("LightPowerMagicID"), value("DarkPowerMagicID")};
    for (std::size_t i = 0; i < constants.SYS_GoodEvil_Buf.size(); ++i)
        constants.SYS_GoodEvil_Buf[i] = value(FormatText("SYS_GoodEvil_Buf_%d", i));
    return constants;
}

void ReadRepairRates(const ObjectDataClass& data, std::span<float> rates)
{
    constexpr std::array kNames = {"FixArmorRate_HeavyArmed", "FixArmorRate_LightArmed", "FixArmorRate_Leather",
                                   "FixArmorRate_Clothes",    "FixArmorRate_Robe",       "FixArmorRate_Shield",
                                   "FixArmorRate_Other"};
    for (std::size_t type = 0; type < rates.size(); ++type)
        rates[type] = static_cast<float>(data.GetSysKeyValue(kNames[std::min(type, kNames.size() - 1)])) / 100;
}

} // namespace

std::int32_t ObjectDataClass::GetSysKeyValue(std::string_view name) const
{
    return ValueOr(EntryFor(m_tables.sysKeyValues, name));
}

void ObjectDataClass::LoadSysKeyConstants()
{
    m_constants = ReadConstants(*this);
    MarkMoneyRecords();
    ReadRepairRates(*this, GetRuleTables().armorRepairRates);
    LoadCooldownExemptions();
}

void ObjectDataClass::MarkMoneyRecords()
{
    for (const MoneyKind kind : {MoneyKind::Gold, MoneyKind::Account, MoneyKind::Bonus}) {
        if (GameObjDbStructEx* record = GetPinnedObj(GetMoneyObjID(kind)))
            record->Money = {MoneyMark::kMoneyType, kind, -1};
    }
}

void ObjectDataClass::LoadCooldownExemptions()
{
    // The designers' numbers are five behind the cooldown types up to this one, and four behind after it.
    constexpr std::int64_t kLastFiveBehind = 155;
    for (std::size_t number = 1; number <= kCooldownTypeCount; ++number) {
        const std::int64_t value = GetSysKeyValue(FormatText("NotColdDown_%d", number));
        if (value == 0)
            break;
        const auto type = static_cast<std::size_t>(value + (value <= kLastFiveBehind ? 5 : 4));
        if (type < kCooldownTypeCount)
            m_cooldownExemptions.set(type);
    }
}

bool ObjectDataClass::IsNotColdDown(int index) const
{
    return static_cast<std::size_t>(index) < kCooldownTypeCount && m_cooldownExemptions[index];
}

std::int32_t ObjectDataClass::GetMoneyObjID(MoneyKind kind) const
{
    switch (kind) {
    case MoneyKind::Gold: return m_constants.Money_GoldObjID;
    case MoneyKind::Account: return m_constants.Money_AccountObjID;
    case MoneyKind::Bonus: return m_constants.Money_BonusObjID;
    }
    return 0;
}

void ObjectDataClass::GetGuildPKCost(int level, std::int32_t& minutes, std::int32_t& money) const
{
    minutes = GetSysKeyValue(FormatText("GuildPK_Time%d", level));
    money = GetSysKeyValue(FormatText("GuildPK_Money%d", level));
}

void GetGambleItemStateCost(int rarity, int abilityLevel, int level, std::int32_t& cost, std::int32_t& discountedCost)
{
    // A double holds every sum that makes sense exactly, and cannot overflow on one that does not.
    const auto value = [](std::string_view name) -> double { return GameData().GetSysKeyValue(name); };
    const double sum = rarity * value("GamebleItemState_RareArg") + level * value("GamebleItemState_LvArg") +
                       abilityLevel * value("GamebleItemState_AbilityLvArg");
    cost = FloatToInt(sum + 99) / 100 * 100;
    discountedCost =
        FloatToInt(static_cast<float>(value("GamebleItemState_Discount")) / 100 * static_cast<float>(cost));
}
