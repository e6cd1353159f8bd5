#include "game/windows/skills/SuitSkillFrame.h"

#include "BenchWorld.h"
#include "ScriptTurns.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <memory>

namespace {

using bench_world::BenchGameMain;

int Trivial(lua_State* lua)
{
    lua_pushboolean(lua, lua_tonumber(lua, 1) > 0);
    return 1;
}

/// What the skill plate's window asks in a refresh: its ten places, the counts of the learned suit skills by their
/// categories and the five of its last page of rows, the farthest into the list; and the same number of calls of a
/// function that does nothing.
constexpr const char* kScripts = R"(
function RefreshPlate()
    local unlocked = SkillPlateUpdate(-1)
    for slot = 0, 9 do
        local name, icon = SkillPlateUpdate(slot)
    end
    local counts = { SetSuitSkill_List() }
    local total = 0
    for _, count in ipairs(counts) do total = total + count end
    local first = total - 5
    local seen, listed = 0, 0
    for category, count in ipairs(counts) do
        for n = math.max(0, first - seen), count - 1 do
            if listed >= 5 then break end
            local name, icon, index = GetSuitSkill_List(category, n)
            listed = listed + 1
        end
        seen = seen + count
    end
end
function CallTrivial()
    for call = 1, 17 do
        local a = Trivial(call)
    end
end)";

/// A world interface with the suit-skill window over the sample's data, and a role that has learned 200 suit skills,
/// the two of the warden's suit in turns, with four of them on its plate.
class PlateBench {
public:
    static constexpr int kLearned = 200;

    PlateBench()
    {
        sample::SaveLooseFiles(sample::MakeSampleGameData().Build(), engine.Folder().Path());
        ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
        RoleDataEx::Hooks().getObj = [](std::int32_t id) { return GameData().GetObj(id); };
        const InterfaceWindowTable windows{
            {}, {&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CSuitSkillFrame>}};
        InterfaceManager& manager = bench_world::OpenWorldInterface(engine, game, windows);
        manager.LoadVariables();
        lua = manager.GetLuaState();
        lua_register(lua, "Trivial", Trivial);
        luaL_dostring(lua, kScripts);

        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Reset();
        role.Base().Job = sample::kMageClass;
        PlayerStore& store = role.Store();
        store.Value8000 = kLearned;
        for (int i = 0; i < kLearned; ++i)
            store.Values8200[i] = i % 2 == 0 ? sample::id::kWardensMark : sample::id::kWardensMend;
        store.IdListCount = 4;
        window = CSuitSkillFrame::GetInstance();
    }
    ~PlateBench()
    {
        CNetGlobal::GetPlayerRole().Reset();
        bench_world::CloseWorldInterface(game);
        ObjectDataClass::Release();
    }

    RunningEngine engine;
    BenchGameMain game;
    lua_State* lua = nullptr;
    CSuitSkillFrame* window = nullptr;
};

/// The plate window's refresh with 200 learned suit skills on its last page, against as many calls of a trivial
/// function; the two take turns, so that both meet the same load.
void BM_SkillPlateRefresh(benchmark::State& state)
{
    PlateBench bench;
    if (!bench.window || !bench.lua)
        return state.SkipWithError("no suit-skill window");
    script_turns::TakeCallTurns(state, bench.lua, "RefreshPlate", "CallTrivial");
}
BENCHMARK(BM_SkillPlateRefresh)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
