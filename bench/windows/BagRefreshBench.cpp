#include "BagWindowWorld.h"

#include "gamedata/role/ItemFieldStruct.h"

#include <benchmark/benchmark.h>

#include <array>
#include <span>
#include <string>

namespace {

using bag_bench::Microseconds;
using bag_bench::RunLua;

constexpr int kPositions = CBagFrame::kPositionCount;

/// A bag frame of 240 buttons, each with an icon and a count, whose handler reads the item of the slot that changed
/// and sets both, as a bag's scripts do; and a frame whose handler does nothing, for the same events.
std::string BagLayout()
{
    std::string xml = "<Ui><Frame name=\"BagFrame\"><Frames>";
    for (int slot = 1; slot <= kPositions; ++slot) {
        xml += "<Button name=\"BagSlot" + std::to_string(slot) +
               "\"><Size><AbsDimension x=\"32\" y=\"32\"/></Size><Layers><Layer level=\"ARTWORK\">"
               "<Texture name=\"$parentIcon\"/><FontString name=\"$parentCount\" font=\"Fonts\\GAMEFONT.TTF\">"
               "<FontHeight><AbsValue val=\"12\"/></FontHeight></FontString></Layer></Layers></Button>";
    }
    xml += R"(</Frames><Scripts><OnEvent>
    if arg1 == 0 then return end
    local icon, count, _
    if arg1 > 60 then
        _, icon, _, count = GetBagItemInfo(arg1 - 60)
    else
        icon, _, count = GetGoodsItemInfo(arg1)
    end
    local button = _G["BagSlot" .. arg1]
    _G[button:GetName() .. "Icon"]:SetTexture(icon)
    _G[button:GetName() .. "Count"]:SetText(count > 1 and count or "")
</OnEvent></Scripts></Frame>
<Frame name="EmptyListener"><Scripts><OnEvent></OnEvent></Scripts></Frame></Ui>)";
    return xml;
}

/// Holds a world interface with the bag window over the sample's data while a benchmark runs.
class BagBench {
public:
    BagBench() : world("Bag.xml", BagLayout()), lua(world.lua), bag(world.bag)
    {
        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Store().BodyCount = kPositions;
        for (std::int32_t& rent : std::span(role.Store().TimedCounter, 4))
            rent = 100;
        for (int i = 0; i < 180; ++i)
            role.Store().ClientData[i] = static_cast<std::uint8_t>(60 + i);
        constexpr std::array<std::int32_t, 6> kKinds = {sample::id::kHealingPotion, sample::id::kWolfPelt,
                                                        sample::id::kShortSword,    sample::id::kOakStaff,
                                                        sample::id::kLeatherVest,   sample::id::kLinenRobe};
        for (int position = 0; position < kPositions; ++position) {
            ItemFieldStruct& item = *role.GetBodyItem(position);
            item = {};
            item.ObjID = kKinds[static_cast<std::size_t>(position * 7 % 6)];
            item.Count = 1 + position % 5;
            item.Serial1 = position + 1;
        }
    }

    bag_bench::BagWindowWorld world;
    lua_State* lua = nullptr;
    CBagFrame* bag = nullptr;
};

/// A full refresh of a bag of 240 items through the bag's handler, against the same 241 events to an empty handler.
/// The two take turns, so that both meet the same load.
void BM_FullBagRefresh(benchmark::State& state)
{
    BagBench bench;
    if (!bench.bag || !bench.lua)
        return state.SkipWithError("no bag window");
    double bagUs = 0;
    double emptyUs = 0;
    for (auto _ : state) {
        RunLua(bench.lua, "EmptyListener:UnregisterEvent('BAG_ITEM_UPDATE') BagFrame:RegisterEvent('BAG_ITEM_UPDATE')");
        auto start = std::chrono::steady_clock::now();
        bench.bag->SendBagItemUpdate(-1);
        bagUs += Microseconds(std::chrono::steady_clock::now() - start);

        RunLua(bench.lua, "BagFrame:UnregisterEvent('BAG_ITEM_UPDATE') EmptyListener:RegisterEvent('BAG_ITEM_UPDATE')");
        start = std::chrono::steady_clock::now();
        bench.bag->SendBagItemUpdate(-1);
        emptyUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    lua_getglobal(bench.lua, "BagSlot240Count");
    const bool filled = !lua_isnil(bench.lua, -1);
    lua_pop(bench.lua, 1);
    if (!filled)
        return state.SkipWithError("the bag's buttons are missing");
    state.counters["bag_us"] = {bagUs, benchmark::Counter::kAvgIterations};
    state.counters["empty_us"] = {emptyUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = bagUs / emptyUs;
}
BENCHMARK(BM_FullBagRefresh)->Unit(benchmark::kMicrosecond)->MinTime(1);

/// The bag's handler alone in a bare Lua state, beside the same events to an empty handler: what Lua itself costs the
/// refresh before the client does anything. Its functions give back what the client's give back (an icon, a name, a
/// count, a widget's name) and do nothing else; the state holds as many globals as the world interface.
namespace bare {

constexpr int kGlobals = 3720;
constexpr const char* kIcon = "Interface\\Icons\\Item_Potion_01";

int ItemInfo(lua_State* lua)
{
    lua_pushnumber(lua, lua_tonumber(lua, 1));
    lua_pushstring(lua, kIcon);
    lua_pushstring(lua, "Healing Potion");
    lua_pushnumber(lua, 3);
    lua_pushboolean(lua, 0);
    lua_pushnumber(lua, 1);
    return 6;
}

int GoodsInfo(lua_State* lua)
{
    lua_pushstring(lua, kIcon);
    lua_pushstring(lua, "Healing Potion");
    lua_pushnumber(lua, 3);
    lua_pushboolean(lua, 0);
    return 4;
}

int GetName(lua_State* lua)
{
    lua_rawgeti(lua, 1, 0);
    return 1;
}

int Ignore(lua_State* lua)
{
    luaL_checktype(lua, 1, LUA_TTABLE);
    return 0;
}

lua_State* MakeState()
{
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    lua_register(lua, "GetBagItemInfo", ItemInfo);
    lua_register(lua, "GetGoodsItemInfo", GoodsInfo);
    luaL_newmetatable(lua, "Widget");
    lua_pushvalue(lua, -1);
    lua_setfield(lua, -2, "__index");
    lua_pushcfunction(lua, GetName);
    lua_setfield(lua, -2, "GetName");
    lua_pushcfunction(lua, Ignore);
    lua_setfield(lua, -2, "SetTexture");
    lua_pushcfunction(lua, Ignore);
    lua_setfield(lua, -2, "SetText");
    lua_pop(lua, 1);
    const auto addWidget = [lua](const std::string& name) {
        lua_newtable(lua);
        lua_pushstring(lua, name.c_str());
        lua_rawseti(lua, -2, 0);
        luaL_getmetatable(lua, "Widget");
        lua_setmetatable(lua, -2);
        lua_setglobal(lua, name.c_str());
    };
    for (int slot = 1; slot <= kPositions; ++slot) {
        const std::string name = "BagSlot" + std::to_string(slot);
        addWidget(name);
        addWidget(name + "Icon");
        addWidget(name + "Count");
    }
    for (int global = 3 * kPositions; global < kGlobals; ++global) {
        lua_pushnumber(lua, global);
        lua_setglobal(lua, ("Global" + std::to_string(global)).c_str());
    }
    RunLua(lua, R"(function BagHandler(this)
    if arg1 == 0 then return end
    local icon, count, _
    if arg1 > 60 then
        _, icon, _, count = GetBagItemInfo(arg1 - 60)
    else
        icon, _, count = GetGoodsItemInfo(arg1)
    end
    local button = _G["BagSlot" .. arg1]
    _G[button:GetName() .. "Icon"]:SetTexture(icon)
    _G[button:GetName() .. "Count"]:SetText(count > 1 and count or "")
end
function EmptyHandler(this) end)");
    return lua;
}

/// One event to the handler named, as the interface raises it: the argument in its global, the handler called
/// through a protected call with its frame.
void Raise(lua_State* lua, const char* handler, int argument)
{
    lua_pushnumber(lua, argument);
    lua_setglobal(lua, "arg1");
    lua_getglobal(lua, handler);
    lua_getglobal(lua, "BagSlot1");
    if (lua_pcall(lua, 1, 0, 0) != 0)
        lua_pop(lua, 1);
}

} // namespace bare

void BM_BareLuaBagHandler(benchmark::State& state)
{
    lua_State* lua = bare::MakeState();
    double bagUs = 0;
    double emptyUs = 0;
    for (auto _ : state) {
        for (const char* handler : {"BagHandler", "EmptyHandler"}) {
            const auto start = std::chrono::steady_clock::now();
            for (int slot = 1; slot <= kPositions; ++slot)
                bare::Raise(lua, handler, slot);
            bare::Raise(lua, handler, 0);
            (handler[0] == 'B' ? bagUs : emptyUs) += Microseconds(std::chrono::steady_clock::now() - start);
        }
    }
    lua_close(lua);
    state.counters["bag_us"] = {bagUs, benchmark::Counter::kAvgIterations};
    state.counters["empty_us"] = {emptyUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = bagUs / emptyUs;
}
BENCHMARK(BM_BareLuaBagHandler)->Unit(benchmark::kMicrosecond)->MinTime(1);

/// Sorting a full page of 30 items of six kinds.
void BM_SortFullPage(benchmark::State& state)
{
    BagBench bench;
    if (!bench.bag)
        return state.SkipWithError("no bag window");
    for (auto _ : state) {
        bench.bag->SortPage(0);
        benchmark::DoNotOptimize(CNetGlobal::GetPlayerRole().Store().ClientData[0]);
    }
}
BENCHMARK(BM_SortFullPage)->Unit(benchmark::kMicrosecond);

} // namespace
