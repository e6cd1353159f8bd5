#pragma once

// The sample's data folder for the database's fuzz targets, and the resource manager that reads it.

#include "Fuzzer.h"

#include "engine/core/Ref.h"
#include "engine/resources/EngineResourceManager.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/GameDataSet.h"
#include "sample/gamedata/SampleGameData.h"

#include <fstream>

/// The sample's files, by their paths below the client's folder.
inline const sample::GameDataSet::Files& SampleDataFiles()
{
    static const sample::GameDataSet::Files files = sample::MakeSampleGameData().Build();
    return files;
}

/// A file's name for a seed.
inline std::string SeedNameOf(std::string path)
{
    for (char& c : path)
        if (c == '\\' || c == '/')
            c = '_';
    return path;
}

/// Writes a file below the fuzz folder, by its path below the client's folder.
inline void SaveDataFile(const std::string& name, ByteView bytes)
{
    std::string path = FuzzFolder() + "/" + name;
    std::replace(path.begin(), path.end(), '\\', '/');
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// Resources come from the fuzz folder, and the role data finds its records in the database, as at the client's start.
inline void StartResources()
{
    // It lives to the end of the process: as a static, it would go after parts of the engine that it still calls.
    static const auto* const resources = new SkRef<CSkEngine_ResourceManager>(SkNew<CSkEngine_ResourceManager>());
    (*resources)->SetRootPath(FuzzFolder());
    RoleDataEx::Hooks().getObj = [](std::int32_t id) { return GameData().GetObj(id); };
    sample::SaveLooseFiles(SampleDataFiles(), FuzzFolder());
}
