#include "game/windows/character/InspectFrame.h"

#include "engine/files/DataStoreDisk.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/terrain/TerrainDataSource.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "gamedata/database/ObjectDataClass.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"

#include <lua.hpp>

#include <algorithm>

namespace {

CInspectFrame* g_inspect = nullptr;

/// The tables of the world that a journal starts with, in this order.
constexpr const char* kJournalTables[] = {"header",
                                          "backdrop_header",
                                          "texture_list",
                                          "water_descriptor",
                                          "worldDoodadContainer_DoodadTemplate",
                                          "world_zone_descriptors"};

void Warn(const char* key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString(key));
}

/// A name that names a file in the folder and nothing else: no separators, no climbing, no control characters.
bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
    });
}

int LuaInspect(lua_State* lua)
{
    const bool done = g_inspect && lua_type(lua, 1) == LUA_TSTRING && g_inspect->Inspect(lua_tostring(lua, 1));
    lua_pushboolean(lua, done);
    return 1;
}

int LuaGetInspectedUnit(lua_State* lua)
{
    if (!g_inspect)
        return 0;
    lua_pushlstring(lua, g_inspect->GetUnit().data(), g_inspect->GetUnit().size());
    return 1;
}

int LuaGetInspectIntroduce(lua_State* lua)
{
    const NetCli_OtherChild* other = NetCli_OtherChild::GetInstance();
    if (!g_inspect || !other)
        return 0;
    const std::string& text = other->GetInspectName();
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

constexpr luaL_Reg kFunctions[] = {
    {"Inspect", LuaInspect},
    {"GetInspectedUnit", LuaGetInspectedUnit},
    {"NotifyInspect", LuaInspect},
    {"GetInspectIntroduce", LuaGetInspectIntroduce},
};

} // namespace

CInspectFrame::CInspectFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_inspect = this;
}

CInspectFrame::~CInspectFrame()
{
    if (g_inspect == this)
        g_inspect = nullptr;
    if (m_journal)
        m_journal->StopMirroring();
}

CInspectFrame* CInspectFrame::GetInstance()
{
    return g_inspect;
}

void CInspectFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CInspectFrame::OnLoadWorldUi()
{
    m_unit.clear();
}

void CInspectFrame::OnLeaveWorld()
{
    m_unit.clear();
}

void CInspectFrame::OnInventory()
{
    if (lua_State* lua = GetLuaState()) {
        lua_pushlstring(lua, m_unit.data(), m_unit.size());
        lua_setglobal(lua, "arg1");
    }
    SendWorldEvent("UNIT_INVENTORY_CHANGED");
}

void CInspectFrame::OnIntroduce()
{
    SendWorldEvent("INSPECT_INTRODUCE_UPDATE");
}

bool CInspectFrame::Inspect(std::string_view token)
{
    if (token.empty() || !g_pGameMain)
        return false;
    CRoleSprite* sprite = g_pGameMain->GetUnitSprite(std::string(token).c_str());
    if (!sprite) {
        Warn("SYS_ERROR_NOTEXIST");
        return false;
    }
    if (g_pGameMain->FindSpriteByGItemID(sprite->GetId()) != sprite) {
        Warn("SYS_INSPECT_OVER_DISTANCE");
        return false;
    }
    m_unit = token;
    NetCli_Other::InspectPlayer(sprite->GetId());
    return true;
}

bool CInspectFrame::BeginWorldJournal(std::string_view fileName)
{
    const CSkOptimalTerrain* terrain = g_pGameMain ? g_pGameMain->GetTerrain() : nullptr;
    ISkOptimalTerrain_DataSource* source = terrain ? terrain->GetDataSource() : nullptr;
    CSkDataStore_Disk* world = source ? source->GetStore() : nullptr;
    return world && BeginWorldJournal(fileName, *world);
}

bool CInspectFrame::BeginWorldJournal(std::string_view fileName, CSkDataStore_Disk& world)
{
    if (!g_inspect || !IsPlainFileName(fileName))
        return false;
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    const std::optional<std::string> path =
        platform::PathInside(manager ? manager->GetUserFolder() : std::string(), fileName);
    // A journal is a new file: one that exists is never replaced.
    if (!path || platform::FileExists(*path))
        return false;
    SkRef<CSkDataStore_Disk> journal = SkNew<CSkDataStore_Disk>();
    if (!journal->Create(*path))
        return false;
    // The journal only ever receives copies, so its records are kept at their own size.
    journal->SetExactSizes(true);
    journal->MirrorFrom(world);
    for (const char* table : kJournalTables)
        world.CopyTable(*journal, table);
    journal->Flush();
    if (g_inspect->m_journal)
        g_inspect->m_journal->StopMirroring();
    g_inspect->m_journal = std::move(journal);
    return true;
}
