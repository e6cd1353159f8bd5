#pragma once

#include "BenchWorld.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"

#include <lua.hpp>

#include <chrono>
#include <memory>
#include <string>

namespace bag_bench {

using bench_world::BenchGameMain;

inline double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

inline void RunLua(lua_State* lua, const char* text)
{
    if (luaL_dostring(lua, text) != 0)
        lua_pop(lua, 1);
}

/// Holds a world interface with the cursor and the bag window over the sample's data, whose only world file is
/// `layoutFile` with `layout`, and an empty role, while a benchmark runs.
class BagWindowWorld {
public:
    BagWindowWorld(const std::string& layoutFile, const std::string& layout)
    {
        sample::SaveLooseFiles(sample::MakeSampleGameData().Build(), engine.Folder().Path());
        ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
        RoleDataEx::Hooks().getObj = [](std::int32_t id) { return GameData().GetObj(id); };
        engine.AddFile("Interface/WorldXml/worldxml.toc", layoutFile + "\n");
        engine.AddFile("Interface/WorldXml/" + layoutFile, layout);
        const InterfaceWindowTable windows{{}, {&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CBagFrame>}};
        InterfaceManager& manager = bench_world::OpenWorldInterface(engine, game, windows);
        manager.LoadVariables();
        lua = manager.GetLuaState();
        CNetGlobal::GetPlayerRole().Reset();
        bag = CBagFrame::GetInstance();
    }
    ~BagWindowWorld()
    {
        CNetGlobal::GetPlayerRole().Reset();
        bench_world::CloseWorldInterface(game);
        ObjectDataClass::Release();
    }
    BagWindowWorld(const BagWindowWorld&) = delete;
    BagWindowWorld& operator=(const BagWindowWorld&) = delete;

    RunningEngine engine;
    BenchGameMain game;
    lua_State* lua = nullptr;
    CBagFrame* bag = nullptr;
};

} // namespace bag_bench
