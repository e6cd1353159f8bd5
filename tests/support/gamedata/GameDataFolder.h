#pragma once

#include "engine/core/Ref.h"
#include "gamedata/database/ObjectDataClass.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/TempFolder.h"

class ISkEngine_ResourceManager;

/// An empty client folder, with a resource manager that reads from it unless an engine has one already, and the role
/// data's object lookup pointed at the database. When it goes, so does everything that the database keeps for the
/// process, and the role data's hooks.
class GameDataFolder : public TempFolder {
public:
    GameDataFolder();
    /// Installs the data at once, and throws when it does not load.
    explicit GameDataFolder(const sample::GameDataSet& data);
    ~GameDataFolder();

    /// Writes the data as loose files, and loads the database.
    bool Install(const sample::GameDataSet& data, std::string_view country = "ENUS");
    /// Loads the database from what the folder holds.
    bool Load(std::string_view country = "ENUS", bool loadAll = false);

private:
    SkRef<ISkEngine_ResourceManager> m_ownResources;
};
