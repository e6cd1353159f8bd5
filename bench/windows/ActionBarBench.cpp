#include "game/windows/skills/ActionFrame.h"

#include "BenchWorld.h"
#include "ScriptTurns.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/skills/EmoteFrame.h"
#include "game/windows/skills/MacroFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <array>
#include <memory>
#include <string>

namespace {

using bench_world::BenchGameMain;

int Trivial(lua_State* lua)
{
    lua_pushboolean(lua, lua_tonumber(lua, 1) > 0);
    return 1;
}

/// What a bar's scripts ask of every button in a refresh, and the same number of calls of a function that does
/// nothing.
constexpr const char* kScripts = R"(
function RefreshBars()
    for slot = 1, 80 do
        local icon, name, count = GetActionInfo(slot)
        local total, left = GetActionCooldown(slot)
        local usable = GetActionUsable(slot)
    end
end
function CallTrivial()
    for slot = 1, 80 do
        local a = Trivial(slot)
        local b = Trivial(slot)
        local c = Trivial(slot)
    end
end)";

/// A world interface with the action bars, the bag and the macro and emote windows over the sample's data: a full bag
/// and 80 slots of items, skills and macros.
class ActionBench {
public:
    ActionBench()
    {
        sample::SaveLooseFiles(sample::MakeSampleGameData().Build(), engine.Folder().Path());
        ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
        RoleDataEx::Hooks().getObj = [](std::int32_t id) { return GameData().GetObj(id); };
        const InterfaceWindowTable windows{{},
                                           {&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CBagFrame>,
                                            &MakeInterfaceWindow<CCharacterFrame>, &MakeInterfaceWindow<CMacroFrame>,
                                            &MakeInterfaceWindow<CEmoteFrame>, &MakeInterfaceWindow<CActionFrame>}};
        InterfaceManager& manager = bench_world::OpenWorldInterface(engine, game, windows);
        manager.LoadVariables();
        lua = manager.GetLuaState();
        lua_register(lua, "Trivial", Trivial);
        luaL_dostring(lua, kScripts);

        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Reset();
        role.Store().BodyCount = CBagFrame::kPositionCount;
        constexpr std::array<std::int32_t, 4> kItems = {sample::id::kHealingPotion, sample::id::kWolfPelt,
                                                        sample::id::kShortSword, sample::id::kLeatherVest};
        for (int position = 0; position < CBagFrame::kPositionCount; ++position) {
            ItemFieldStruct& item = *role.GetBodyItem(position);
            item = {};
            item.ObjID = kItems[static_cast<std::size_t>(position % 4)];
            item.Count = 1 + position % 5;
            item.Serial1 = position + 1;
        }
        actions = CActionFrame::GetInstance();
        CMacroFrame::GetInstance()->SetMacro(0, "cast", 0, "/cast Fireball");
        for (int slot = 0; slot < CActionFrame::kSlotCount && actions; ++slot) {
            ActionSlot& action = *actions->GetActionSlot(slot);
            switch (slot % 4) {
            case 0: action = {1, kItems[static_cast<std::size_t>(slot / 4 % 4)], slot + 1, 0}; break;
            case 1: action = {3, sample::id::kFireball}; break;
            case 2: action = {3, sample::id::kMend}; break;
            default: action = {4, 0}; break;
            }
        }
    }
    ~ActionBench()
    {
        CNetGlobal::GetPlayerRole().Reset();
        bench_world::CloseWorldInterface(game);
        ObjectDataClass::Release();
    }

    RunningEngine engine;
    BenchGameMain game;
    lua_State* lua = nullptr;
    CActionFrame* actions = nullptr;
};

/// A full refresh of the 80 buttons through the scripts' three questions each, against as many calls of a trivial
/// function; the two take turns, so that both meet the same load.
void BM_FullActionBarRefresh(benchmark::State& state)
{
    ActionBench bench;
    if (!bench.actions || !bench.lua)
        return state.SkipWithError("no action bars");
    script_turns::TakeCallTurns(state, bench.lua, "RefreshBars", "CallTrivial");
}
BENCHMARK(BM_FullActionBarRefresh)->Unit(benchmark::kMicrosecond)->MinTime(1);

/// The first list of macro icons: every name of the eight prefixes asked of the resources, once.
void BM_FirstMacroIconList(benchmark::State& state)
{
    ActionBench bench;
    // An installation holds some of the names: their folder is there, and listed once.
    for (const char* name : {"skill_war1-1.dds", "skill_mag2-3.dds", "skill_thi99-99.dds"})
        bench.engine.AddFile(std::string("Interface/Icons/") + name, "DDS ");
    std::size_t icons = 0;
    for (auto _ : state) {
        CMacroFrame macros(bench.game.GetInterfaceManager());
        icons = macros.GetIconCount();
        benchmark::DoNotOptimize(icons);
    }
    state.counters["icons"] = static_cast<double>(icons);
}
BENCHMARK(BM_FirstMacroIconList)->Unit(benchmark::kMillisecond);

} // namespace
