// The whole database loaded from the sample's data folder, in which the input takes the place of one file, and then
// asked for what the client asks for at the start: objects and their names, strings, the world map.

#include "GameDataFiles.h"

#include "gamedata/database/ServerTables.h"

#include <iterator>

namespace {

constexpr std::int32_t kSampleIds[] = {sample::id::kManModel,   sample::id::kShortHair,   sample::id::kWolf,
                                       sample::id::kElder,      sample::id::kGold,        sample::id::kRunestones,
                                       sample::id::kShortSword, sample::id::kLeatherVest, sample::id::kWolfQuest,
                                       sample::id::kSlash,      sample::id::kMendEffect,  sample::id::kWolfHunterTitle,
                                       sample::id::kElderShop,  sample::id::kMeadow,      sample::id::kMeadowCamps};

} // namespace

void FuzzSetUp()
{
    StartResources();
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    unsigned choice = 0;
    for (const auto& [name, bytes] : SampleDataFiles())
        seeds.push_back({SeedNameOf(name), FuzzChosen(choice++, bytes)});
    return seeds;
}

void FuzzInput(ByteView input)
{
    const sample::GameDataSet::Files& files = SampleDataFiles();
    const FuzzChoice choice(input, static_cast<unsigned>(files.size()));
    const auto replaced = std::next(files.begin(), choice.choice);
    SaveDataFile(replaced->first, choice.rest);
    if (ObjectDataClass::Init(FuzzFolder(), "ENUS", sample::GameDataSet::kLanguage)) {
        ObjectDataClass& data = GameData();
        for (const std::int32_t id : kSampleIds)
            if (const GameObjDbStructEx* object = data.GetObj(id))
                data.GetNextLevelRune(object);
        data.GetString("SYS_GOLD");
        data.GetWorld(0);
    }
    ObjectDataClass::Release();
    ClearServerTables();
    GetRuleTables() = {};
    SaveDataFile(replaced->first, replaced->second);
}
