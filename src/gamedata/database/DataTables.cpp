#include "gamedata/database/DataTables.h"

#include "engine/core/ByteReader.h"
#include "engine/core/Numeric.h"
#include "gamedata/database/ObjDbFile.h"

#include <tuple>

namespace {

constexpr std::string_view kLogTag = "ObjectDataClass";
constexpr int kMaxLevelCount = 200;
constexpr int kMaxRuneFusionCount = 1000;
constexpr int kMaxRelationIndex = 100;
/// A row that names its own place in a list cannot make the list longer than this.
constexpr int kMaxPlacedRows = 10000;
constexpr std::int32_t kColoringShopDefault = 100000;

/// Finds the rows of a table by counting up from its first id.
class TableReader {
public:
    explicit TableReader(ObjDbFile& files) : m_files(files) {}

    template <class Row>
    std::optional<Row> Find(TableId table, int index = 0)
    {
        static_assert(sizeof(std::int32_t) + sizeof(Row) <= kTableRowSize);
        const ObjDbEntry* entry = m_files.Find(static_cast<std::int32_t>(table) + index);
        if (!entry)
            return std::nullopt;
        ByteReader in(entry->record, kTableRowSize);
        in.Skip(sizeof(std::int32_t));
        return in.Read<Row>();
    }

    /// The rows up to the first id that is missing.
    template <class Row>
    std::vector<Row> Range(TableId table, int limit = INT32_MAX)
    {
        std::vector<Row> rows;
        for (int index = 0; index < limit; ++index) {
            const std::optional<Row> row = Find<Row>(table, index);
            if (!row)
                break;
            rows.push_back(*row);
        }
        return rows;
    }

    /// Leaves `row` as it is when there is none.
    template <class Row>
    void Read(TableId table, Row& row, int index = 0)
    {
        row = Find<Row>(table, index).value_or(row);
    }

    template <class Row>
    void ReadList(TableId table, std::vector<Row>& list)
    {
        list = Range<Row>(table);
    }

    /// Leaves the entries after the last row as they are.
    template <class Row, std::size_t Size>
    void ReadArray(TableId table, std::array<Row, Size>& array)
    {
        const std::vector<Row> rows = Range<Row>(table, Size);
        std::copy(rows.begin(), rows.end(), array.begin());
    }

    /// By the first column.
    template <class Row>
    void ReadMap(TableId table, std::map<std::int32_t, Row>& map)
    {
        map.clear();
        for (const Row& row : Range<Row>(table))
            map[ByteReader(BytesOf(row)).Read<std::int32_t>()] = row;
    }

    void ReadPairs(TableId table, std::map<IdPair, std::int32_t>& map, int limit = INT32_MAX)
    {
        map.clear();
        for (const PairRow& row : Range<PairRow>(table, limit))
            map[MakeIdPair(row.First, row.Second)] = row.Result;
    }

private:
    ObjDbFile& m_files;
};

void LogLoading(std::string_view label)
{
    LogPrint(2, kLogTag, "[Init] Loading %s table\n", label);
}

/// Puts a value where its row says, growing the list with `filler`.
template <class Value>
void PlaceAt(std::vector<Value>& list, std::int32_t index, const Value& value, const Value& filler = {})
{
    if (index < 0 || index >= kMaxPlacedRows)
        return;
    if (static_cast<std::size_t>(index) >= list.size())
        list.resize(index + 1, filler);
    list[index] = value;
}

void ReadFixedTables(TableReader& in, RuleTables& rules)
{
    LogPrint(2, kLogTag, "[Init] Loading table\n");
    in.Read(TableId::ArmorGrowth, rules.armorGrowth);
    in.ReadArray(TableId::Race, rules.races);
    const auto classRows = in.Range<RoleParameterRow>(TableId::Class, static_cast<int>(rules.classes.size()) * 2);
    for (std::size_t i = 0; i < classRows.size(); ++i)
        rules.classes[i / 2][i % 2] = classRows[i];
    in.ReadArray(TableId::Sex, rules.sexes);
    in.Read(TableId::RoleKind, rules.roleKinds[0], 0);
    in.Read(TableId::RoleKind, rules.roleKinds[1], 1);
    in.ReadArray(TableId::SkillBase, rules.skillBase);
    in.ReadArray(TableId::JobSkill, rules.jobSkills);
    in.Read(TableId::JobEquipmentSkill, rules.jobEquipmentSkills);
    in.Read(TableId::WeaponGrowth, rules.weaponGrowth);
    LogPrint(2, kLogTag, "[Init] Loading spell list\n");
    in.Read(TableId::BaseMagic, rules.baseMagic);
}

std::int32_t RoundedExp(const LevelRow& row)
{
    const std::int32_t exp = FloatToInt(static_cast<float>(row.BaseExp) * row.ExpRate);
    const std::int32_t step = exp < 1000 ? 10 : exp < 10000 ? 100 : 1000;
    return exp / step * step;
}

LevelTable ReadLevels(TableReader& in)
{
    LogLoading("exp");
    LevelTable levels;
    for (const LevelRow& row : in.Range<LevelRow>(TableId::Level, kMaxLevelCount)) {
        levels.exp.push_back(RoundedExp(row));
        levels.SkillExpTable.push_back(row.SkillExp);
        levels.questExp.push_back(row.QuestExp);
        levels.questMoney.push_back(row.QuestMoney);
        levels.petExp.push_back(row.PetExp);
        levels.expRate.push_back(row.ExpRate);
        levels.column3.push_back(row.column3);
        levels.column4.push_back(row.column4);
        levels.column8.push_back(row.column8);
        levels.column16.push_back(row.column16);
        levels.column17.push_back(row.column17);
        levels.column18.push_back(row.column18 != 0 ? row.column18 : 1);
        levels.column19.push_back(row.column19);
        levels.column20.push_back(row.column20);
    }
    return levels;
}

void ReadCreateRoleInfo(TableReader& in, DataTables& tables)
{
    using ColorEntry = CreateRoleInfo::ColorEntry;
    LogLoading("createrole");
    in.Read(TableId::CreateRole, tables.createRole);
    const CreateRoleInfo& info = tables.createRole;

    for (const ColorEntry& entry : EntriesInUse(info.Colors, info.ColorCount)) {
        if ((entry.Kind != ColorEntry::kSkin && entry.Kind != ColorEntry::kHair) ||
            !EntryAt(tables.skinColors, entry.Race))
            continue;
        auto& colors = (entry.Kind == ColorEntry::kSkin ? tables.skinColors : tables.hairColors)[entry.Race];
        if (colors.size() < DataTables::kMaxColorsPerRace)
            colors.push_back(std::uint32_t{entry.Color[0]} << 24 | entry.Color[1] << 16 | entry.Color[2] << 8);
    }
    for (const CreateRoleInfo::ClassEntry& entry : EntriesInUse(info.Classes, info.ClassCount)) {
        if (!EntryAt(tables.allClasses, entry.Kind))
            continue;
        tables.allClasses[entry.Kind].push_back(entry.Value);
        if (entry.IsOffered)
            tables.offeredClasses[entry.Kind].push_back(entry.Value);
    }
}

void ReadInterfaceTables(TableReader& in, DataTables& tables)
{
    LogLoading("Motion");
    in.ReadList(TableId::Motion, tables.motions);
    LogLoading("Teach");
    in.ReadList(TableId::Teach, tables.teachings);
    LogLoading("ColoringShop");
    in.ReadList(TableId::ColoringShop, tables.coloringShop);
    for (ColoringShopRow& row : tables.coloringShop) {
        if (row.column4 < 0)
            row.column4 = kColoringShopDefault;
    }
    LogLoading("_WorldMapInfo");
    in.ReadList(TableId::WorldMap, tables.worldMaps);
    in.ReadList(TableId::MapPoint, tables.mapPoints);
}

void ReadSettingTables(TableReader& in, DataTables& tables)
{
    LogPrint(2, kLogTag, "[Init] Loading_GuildLv table\n");
    in.ReadList(TableId::GuildLevel, tables.guildLevels);
    LogLoading("_AccountShop");
    in.ReadList(TableId::AccountShop, tables.accountShop);
    LogLoading("_SysKeyFunction");
    for (const auto& [key, value] : in.Range<PlainRow<8>>(TableId::SysKeyFunction))
        tables.sysKeyFunctions[key] = value;
    LogLoading("_LotteryInfoTable");
    in.ReadList(TableId::Lottery, tables.lottery);
    LogLoading("_SysKeyValeMap");
    for (const SysKeyValueRow& row : in.Range<SysKeyValueRow>(TableId::SysKeyValue))
        tables.sysKeyValues[std::string(row.Name.View())] = row.Value;
    LogLoading("_InherentRateTable");
    in.ReadList(TableId::InherentRate, tables.inherentRates);
    LogLoading("_HouseShop");
    in.ReadList(TableId::HouseShop, tables.houseShop);
    LogLoading("_PowerRate");
    in.ReadList(TableId::PowerRate, tables.powerRates);
    LogLoading("_RentFunctionTable");
    in.ReadList(TableId::RentFunction, tables.rentFunctions);
}

void ReadSocialTables(TableReader& in, DataTables& tables)
{
    for (const GuildFlagRow& row : in.Range<GuildFlagRow>(TableId::GuildFlag)) {
        if (row.Kind == GuildFlagRow::kInsignia)
            tables.guildFlagInsignias.emplace_back(row.Text.View());
        else if (row.Kind == GuildFlagRow::kBanner)
            tables.guildFlagBanners.emplace_back(row.Text.View());
    }
    for (const auto& row : in.Range<PlainRow<16>>(TableId::RelationMagic)) {
        if (EntryAt(tables.relationMagic, row[0]) && row[1] <= kMaxRelationIndex)
            PlaceAt(tables.relationMagic[row[0]], row[1], row, {-1, 0, 0, 0});
    }
    in.ReadMap(TableId::GuildBuilding, tables.guildBuildings);
    in.ReadList(TableId::GuildBaseBuilding, tables.guildBaseBuildings);
    for (const auto& row : in.Range<PlainRow<36>>(TableId::GuildHousePageCost))
        PlaceAt(tables.guildHousePageCosts, row[1], row);
    for (const auto& [key, subKey, value] : in.Range<PlainRow<12>>(TableId::GuildNpcReplace))
        tables.guildNpcReplacements[key][subKey] = value;
    in.ReadMap(TableId::GuildNpcReplaceCost, tables.guildNpcReplacementCosts);
}

void ReadPetAndHouseTables(TableReader& in, DataTables& tables)
{
    in.ReadList(TableId::PetSkill, tables.petSkills);
    std::stable_sort(tables.petSkills.begin(), tables.petSkills.end(), [](const PetSkillRow& a, const PetSkillRow& b) {
        return std::tie(a.SkillID, a.SkillLevel) < std::tie(b.SkillID, b.SkillLevel);
    });
    in.ReadList(TableId::PetCraft, tables.petCrafts);
    for (const auto& [index, id] : in.Range<PlainRow<8>>(TableId::PetBook))
        PlaceAt(tables.petBook, index, id);

    for (const auto& row : in.Range<PlainRow<20>>(TableId::PlantProduct))
        tables.plantProducts[row[0]].push_back(row);
    in.ReadList(TableId::ServantEvent, tables.servantEvents);
    for (const auto& row : in.Range<PlainRow<32>>(TableId::ServantHire)) {
        for (std::size_t column = 1; column < row.size(); ++column) {
            if (row[column] > 0)
                tables.servantHire[column - 1][row[0]].push_back(row[column]);
        }
    }
    for (const auto& row : in.Range<PlainRow<80>>(TableId::ServantStartValue)) {
        tables.servantStartValues[row[0]] = row;
        tables.servantIds.push_back(row[0]);
        tables.servantColumn18.push_back(row[18]);
    }
}

void ReadItemTables(TableReader& in, DataTables& tables, RuleTables& rules)
{
    in.ReadPairs(TableId::RuneFusion, tables.runeFusions, kMaxRuneFusionCount);
    in.ReadList(TableId::Gamble, tables.gambles);
    in.ReadMap(TableId::ProductVariant, tables.productVariants);

    rules.combinations.clear();
    for (const CombinationRow& row : in.Range<CombinationRow>(TableId::Combination)) {
        const CombinationRow normalised = NormaliseCombination(row);
        rules.combinations[CombinationKey(normalised)].push_back(normalised);
    }
    rules.refineRates.clear();
    for (const auto& row : in.Range<PlainRow<16>>(TableId::RefineRate))
        rules.refineRates[row[0]][row[1]] = row;
}

void ReadPhantomTables(TableReader& in, RuleTables& rules)
{
    rules.abilityParameters.clear();
    for (const AbilityParameterRow& row : in.Range<AbilityParameterRow>(TableId::AbilityParameter))
        rules.abilityParameters[row.AbilityType] = row.Factor;
    in.ReadMap(TableId::PhantomRank, rules.phantomRanks);
    rules.phantomLevels.clear();
    for (const PhantomLevelRow& row : in.Range<PhantomLevelRow>(TableId::PhantomLevel))
        rules.phantomLevels[row.Group][row.Level] = row;
    in.ReadPairs(TableId::PhantomPair, rules.phantomPairSkills);
}

} // namespace

void ReadTables(ObjDbFile& rows, DataTables& tables, RuleTables& rules)
{
    TableReader in(rows);
    tables = {};
    ReadFixedTables(in, rules);
    rules.levels = ReadLevels(in);
    ReadCreateRoleInfo(in, tables);
    LogLoading("ComboInfo");
    in.ReadList(TableId::Combo, rules.combos);
    ReadInterfaceTables(in, tables);
    ReadSettingTables(in, tables);
    ReadSocialTables(in, tables);
    ReadPetAndHouseTables(in, tables);
    ReadItemTables(in, tables, rules);
    ReadPhantomTables(in, rules);
}
