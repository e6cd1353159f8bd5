// One data file by itself, as each kind is loaded: an object file with its schema and its load mode, a table file, or
// the localised strings.

#include "GameDataFiles.h"

#include "gamedata/database/DataFiles.h"
#include "gamedata/database/StringTable.h"

#include <algorithm>

namespace {

/// The object files, then the table files, then the string table.
unsigned ChoiceCount()
{
    return static_cast<unsigned>(GetObjectFiles().size() + GetTableFiles().size() + 1);
}

/// The ids of the first records, where a well-formed file would have them.
std::vector<std::int32_t> RecordIds(ByteView file)
{
    ByteReader in(file);
    in.Skip(sizeof(ObjDbFileHeader::information) + sizeof(std::int32_t));
    const auto count = std::min(in.Read<std::int32_t>(), 256);
    const auto size = in.Read<std::int32_t>();
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; in.Ok() && size > 0 && i < count; ++i) {
        const std::size_t at = sizeof(ObjDbFileHeader) + static_cast<std::size_t>(i) * static_cast<std::size_t>(size);
        if (at + sizeof(std::int32_t) > file.size())
            break;
        ids.push_back(ByteReader(file.subspan(at)).Read<std::int32_t>());
    }
    return ids;
}

} // namespace

void FuzzSetUp()
{
    StartResources();
}

std::vector<FuzzSeed> FuzzSeeds()
{
    const sample::GameDataSet::Files& files = SampleDataFiles();
    std::vector<FuzzSeed> seeds;
    unsigned choice = 0;
    const auto add = [&](const std::string& name) {
        if (const auto file = files.find(name); file != files.end())
            seeds.push_back({SeedNameOf(name), FuzzChosen(choice, file->second)});
        ++choice;
    };
    for (const ObjectFile& file : GetObjectFiles())
        add(std::string("data\\") + file.name);
    for (const char* name : GetTableFiles())
        add(std::string("data\\") + name);
    for (const auto& [name, bytes] : files)
        if (name.find("string_") != std::string::npos)
            seeds.push_back({SeedNameOf(name), FuzzChosen(choice, bytes)});
    return seeds;
}

void FuzzInput(ByteView input)
{
    const FuzzChoice choice(input, ChoiceCount());
    const std::span<const ObjectFile> objects = GetObjectFiles();
    const std::span<const char* const> tables = GetTableFiles();
    if (choice.choice == objects.size() + tables.size()) {
        StringTable strings;
        strings.Load(choice.rest);
        strings.Find("SYS_GOLD");
        return;
    }
    SaveDataFile("fuzz.db", choice.rest);
    ObjDbFile file;
    if (choice.choice < objects.size()) {
        const ObjectFile& kind = objects[choice.choice];
        if (!file.Load("fuzz.db", kind.mode, &kind.schema()))
            return;
    } else if (!file.LoadTable("fuzz.db", ObjDbLoadMode::WholeFile)) {
        return;
    }
    for (const std::int32_t id : RecordIds(choice.rest))
        if (const ObjDbEntry* entry = file.Find(id))
            FuzzCheck(entry->record != nullptr, "a found record is in memory");
    file.Next(true);
    for (std::size_t i = 0; i < file.GetCount(); ++i)
        file.Next(false);
    file.ReleaseUnused(1);
}
