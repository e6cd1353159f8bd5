#include "sample/gamedata/GameDataSet.h"

#include "gamedata/database/DataFiles.h"
#include "platform/files/File.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "sample/gamedata/DataFileWriters.h"
#include "sample/package/PackageWriter.h"
#include "util/TextUtilities.h"

#include <stdexcept>

namespace sample {
namespace {

/// The client finds a row by its id alone, whichever file holds it.
std::string_view FileOf(TableId table)
{
    switch (table) {
    case TableId::Race: return "RaceTable.DB";
    case TableId::Class: return "VocTable.DB";
    case TableId::Sex: return "SexTable.DB";
    case TableId::RoleKind: return "FixTable.Db";
    case TableId::SkillBase: return "SkillBaseTable.DB";
    case TableId::JobSkill: return "JobSkill.DB";
    case TableId::JobEquipmentSkill: return "JobEqSkillTable.DB";
    case TableId::WeaponGrowth: return "WeaponArgTable.DB";
    case TableId::ArmorGrowth: return "ArmorArgTable.DB";
    case TableId::BaseMagic: return "BaseMagicList.DB";
    case TableId::Level: return "ExpTable.DB";
    case TableId::CreateRole: return "CreateRole.DB";
    case TableId::Combo: return "ComboTable.DB";
    case TableId::Motion: return "MotionTable.DB";
    case TableId::Teach: return "TeachTable.DB";
    case TableId::ColoringShop: return "ColoringShopTable.DB";
    case TableId::WorldMap: return "WorldMapTable.DB";
    case TableId::GuildLevel: return "GuildLvInfo.DB";
    case TableId::AccountShop: return "HouseShopInfoTable.DB";
    case TableId::SysKeyFunction: return "SysKeyFunction.DB";
    case TableId::Lottery: return "LotteryInfoTable.DB";
    case TableId::SysKeyValue: return "SysKeyValue.DB";
    case TableId::InherentRate: return "InherentRate.DB";
    case TableId::HouseShop: return "HouseShopInfoTable.DB";
    case TableId::PowerRate: return "PowerRateTable.DB";
    case TableId::RentFunction: return "RentFunctionTable.DB";
    case TableId::GuildFlag: return "GuildFlagTable.DB";
    case TableId::MapPoint: return "MapPoint.DB";
    case TableId::RelationMagic: return "RelationMagic.DB";
    case TableId::RuneFusion: return "RuneExchangeEx.DB";
    case TableId::GuildBuilding: return "GuildBuilding.DB";
    case TableId::GuildBaseBuilding: return "GuildBaseBuilding.DB";
    case TableId::GuildHousePageCost: return "GuildHouseItemPageCost.DB";
    case TableId::PetSkill: return "CultivatePetLearnMagic.DB";
    case TableId::PetCraft: return "CultivatePetLifeSkill.DB";
    case TableId::PlantProduct: return "PlantProduct.DB";
    case TableId::Gamble: return "GambleItemState.DB";
    case TableId::ServantEvent: return "ServantEvent.DB";
    case TableId::ServantHire: return "ServantHire.DB";
    case TableId::ServantStartValue: return "ServantStartValue.DB";
    case TableId::Combination: return "ItemCombine.DB";
    case TableId::ProductVariant: return "LifeSkillRareEx.DB";
    case TableId::GuildNpcReplace: return "GuildHouseNpcReplace.DB";
    case TableId::GuildNpcReplaceCost: return "GuildHouseNpcReplaceRightCost.DB";
    case TableId::PetBook: return "PetCollection.DB";
    case TableId::AbilityParameter: return "AbilityParameters.DB";
    case TableId::PhantomRank: return "PhantomRank.DB";
    case TableId::PhantomLevel: return "PhantomLv.DB";
    case TableId::PhantomPair: return "PhantomSkill.DB";
    case TableId::RefineRate: return "EqRefineRate.DB";
    }
    throw std::runtime_error("No such table");
}

bool BelongsIn(const GameObjDbStructEx& record, const ObjectFile& file)
{
    return record.Kind == file.kind && (!IsItem(&record) || record.Item.ItemClass == file.itemClass);
}

/// The header, and the body as far as it is not zeros.
ByteView UsedBytes(const GameObjDbStructEx& record)
{
    ByteView bytes = BytesOf(record);
    while (bytes.size() > offsetof(GameObjDbStructEx, bodyBytes) && bytes.back() == 0)
        bytes = bytes.first(bytes.size() - 1);
    return bytes;
}

} // namespace

GameObjDbStructEx& GameDataSet::Add(ObjectKind kind, std::int32_t id, std::string_view name)
{
    GameObjDbStructEx& record = m_objects[id] = {};
    record.GUID = id;
    record.Kind = kind;
    record.OutputLanguage = record.LimitVoc = record.LimitRace = record.LimitSex = -1;
    if (!name.empty())
        SetText(id, "name", name);
    return record;
}

GameObjDbStructEx& GameDataSet::AddItem(ItemCategory itemClass, std::int32_t id, std::string_view name)
{
    GameObjDbStructEx& record = Add(ObjectKind::Item, id, name);
    record.Item.ItemClass = itemClass;
    record.MaxHeap = 1;
    return record;
}

void GameDataSet::SetConstant(std::string_view name, std::int32_t value)
{
    SysKeyValueRow row{{}, value};
    row.Name.Assign(name);
    AddRow(TableId::SysKeyValue, row);
}

void GameDataSet::SetText(std::int32_t id, std::string_view field, std::string_view text)
{
    SetString(FormatText("Sys%d_%s", id, field), text);
}

std::string GameDataSet::String(std::string_view key) const
{
    const auto found = m_strings.find(std::string(key));
    return found != m_strings.end() ? found->second : std::string();
}

std::string GameDataSet::Text(std::int32_t id, std::string_view field) const
{
    return String(FormatText("Sys%d_%s", id, field));
}

GameDataSet::Files GameDataSet::Build() const
{
    std::map<std::string_view, DbFileWriter> writers;
    for (const ObjectFile& file : GetObjectFiles()) {
        DbFileWriter& writer = writers[file.name].AddFields(file.schema());
        for (const auto& [id, record] : m_objects) {
            if (BelongsIn(record, file))
                writer.AddRecord(UsedBytes(record));
        }
    }
    for (const char* name : GetTableFiles())
        writers.try_emplace(name);
    for (const auto& [table, rows] : m_rows) {
        for (const auto& [index, row] : rows)
            writers.at(FileOf(table))
                .AddRecord(ByteWriter().Write(static_cast<std::int32_t>(table) + index).Bytes(row).View());
    }
    StringFileWriter strings;
    for (const auto& [key, text] : m_strings)
        strings.Add(key, text);

    Files files;
    for (const auto& [name, writer] : writers)
        files[JoinPath("data", name)] = writer.Build();
    files[FormatText("data\\string_%s.db", kLanguage)] = strings.Build();
    return files;
}

void SaveLooseFiles(const GameDataSet::Files& files, std::string_view root)
{
    for (const auto& [name, bytes] : files) {
        const std::string path = JoinPath(root, name);
        platform::CreateFolders(platform::FolderOf(path));
        // Not ReplaceFile, which would wait for the disk some eighty times.
        platform::File file(path, platform::OpenMode::Create);
        if (!file.IsOpen() || !file.WriteAt(0, bytes.data(), bytes.size()))
            throw std::runtime_error("Cannot write " + path);
    }
}

void SaveDataPackage(const GameDataSet::Files& files, std::string_view root)
{
    PackageWriter package;
    for (const auto& [name, bytes] : files)
        package.AddFile(name, bytes);
    package.Save(JoinPath(root, "fdb\\data.fdb"));
}

} // namespace sample
