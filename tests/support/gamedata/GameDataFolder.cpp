#include "support/gamedata/GameDataFolder.h"

#include "engine/resources/EngineResourceManager.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/role/RoleDataEx.h"

#include <stdexcept>

GameDataFolder::GameDataFolder()
{
    if (!ISkEngine_ResourceManager::GetInstance())
        m_ownResources = SkNew<CSkEngine_ResourceManager>();
    ISkEngine_ResourceManager::GetInstance()->SetRootPath(Path());
    // As the client does at start-up, the role data finds its records in the database.
    RoleDataEx::Hooks().getObj = [](std::int32_t id) { return GameData().GetObj(id); };
}

GameDataFolder::GameDataFolder(const sample::GameDataSet& data) : GameDataFolder()
{
    if (!Install(data))
        throw std::runtime_error(ObjectDataClass::GetStartUpError());
}

GameDataFolder::~GameDataFolder()
{
    ObjectDataClass::Release();
    ClearServerTables();
    GetRuleTables() = {};
    RoleDataEx::Hooks() = {};
}

bool GameDataFolder::Install(const sample::GameDataSet& data, std::string_view country)
{
    sample::SaveLooseFiles(data.Build(), Path());
    return Load(country);
}

bool GameDataFolder::Load(std::string_view country, bool loadAll)
{
    return ObjectDataClass::Init(Path(), country, sample::GameDataSet::kLanguage, loadAll);
}
