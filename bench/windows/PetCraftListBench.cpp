#include "game/windows/character/PetFrame.h"

#include "BenchWorld.h"
#include "ScriptTurns.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "sample/gamedata/SampleCompanions.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "util/Format.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <string>

namespace {

/// A pick that digs for 400 finds, each a row of the pet-craft table with a product of its own, after the sample's
/// own row; and rows for another tool between them, which the pet's list leaves out.
constexpr std::int32_t kFirstFind = 208500;
constexpr int kFinds = 400;
constexpr std::int32_t kOtherTool = 208499;

sample::GameDataSet CraftData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.AddItem(ItemCategory::Item, kOtherTool, "Other Tool");
    for (int i = 0; i < kFinds; ++i) {
        data.AddItem(ItemCategory::Item, kFirstFind + i, FormatText("Find %03d", i));
        PetCraftRow row{};
        row.Kind = i % 3;
        row.Value = 1;
        row.RequiredSkill = 1 + i % 5;
        row.ToolID = i % 4 == 3 ? kOtherTool : sample::pet_id::kPetPick;
        row.ProductID = kFirstFind + i;
        data.SetRow(TableId::PetCraft, 1 + i, row);
    }
    return data;
}

/// The pet window's craft list as the sample's care window reads it: the list built for the pet's tool, then each
/// entry's product, life skill and required value.
constexpr const char* kCareList = R"(<Ui><Script>
function CareList()
  local n = 0
  for i = 1, GetPetNumCraftItems(1) do
    local product, skill, required = GetPetCraftItemInfo(1, i)
    if product and skill and required then n = n + 1 end
  end
  return n
end
function BareList()
  local n = 0
  for i = 1, BareCraftCount() do
    local product, skill, required = BareCraftInfo(i)
    if product then n = n + 1 end
  end
  return n
end
</Script></Ui>)";

/// What a script would call for the same rows without the window: the table's rows of the pick, in a list kept
/// from the start, and for each its product's record and name.
std::vector<std::int32_t>& BareRows()
{
    static std::vector<std::int32_t> rows;
    return rows;
}

int BareCraftCount(lua_State* lua)
{
    lua_pushnumber(lua, static_cast<double>(BareRows().size()));
    return 1;
}

int BareCraftInfo(lua_State* lua)
{
    const auto index = static_cast<std::size_t>(lua_tointeger(lua, 1) - 1);
    const PetCraftRow* row = index < BareRows().size() ? GameData().GetPetTableRow(BareRows()[index]) : nullptr;
    const GameObjDbStructEx* product = row ? GameData().GetObj(row->ProductID) : nullptr;
    if (!product)
        return 0;
    const std::string name = GetDisplayName(product);
    lua_pushlstring(lua, name.data(), name.size());
    return 1;
}

using bench_world::BenchGameMain;

/// The pet's craft list of 301 entries read by the care window's script, against the same loop calling the bare
/// lookup. The two take turns, so that both meet the same load.
void BM_PetCraftList(benchmark::State& state)
{
    RunningEngine engine;
    sample::SaveLooseFiles(CraftData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    bench_world::SetWorldLayout(engine, "Care.xml", kCareList);
    BenchGameMain game;
    const InterfaceWindowTable windows{{}, {&MakeInterfaceWindow<CPetFrame>}};
    InterfaceManager& manager = bench_world::OpenWorldInterface(engine, game, windows);
    lua_State* lua = manager.GetLuaState();

    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Reset();
    CultivatePet& cub = role.Store().Pets[0];
    cub = CultivatePet::Empty();
    cub.PetObjectID = sample::pet_id::kWolfCub;
    cub.EggObjectID = sample::pet_id::kWolfEgg;
    cub.Level = 1;
    cub.Items[CPetFrame::kTool].ObjID = sample::pet_id::kPetPick;
    cub.Items[CPetFrame::kTool].Count = 1;
    const auto& rows = GameData().GetTables().petCrafts;
    BareRows().clear();
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (rows[row].ToolID == sample::pet_id::kPetPick)
            BareRows().push_back(static_cast<std::int32_t>(row));
    constexpr lua_Integer kListed = 1 + kFinds - kFinds / 4;
    if (lua) {
        lua_register(lua, "BareCraftCount", BareCraftCount);
        lua_register(lua, "BareCraftInfo", BareCraftInfo);
        const int care = script_turns::Compile(lua, "return CareList()");
        const int bare = script_turns::Compile(lua, "return BareList()");
        if (script_turns::Run(lua, care) == kListed && script_turns::Run(lua, bare) == kListed)
            script_turns::TakeTurns(state, lua, care, bare, "care");
        else
            state.SkipWithError("not every craft entry was read");
    } else {
        state.SkipWithError("no world interface");
    }
    bench_world::CloseWorldInterface(game);
    role.Reset();
    ObjectDataClass::Release();
}
BENCHMARK(BM_PetCraftList)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
