#include "BagWindowWorld.h"

#include "gamedata/role/ItemFieldStruct.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

using bag_bench::Microseconds;
using bag_bench::RunLua;

constexpr int kRows = 20;
constexpr int kListed = 100;
constexpr int kFirstBagPosition = 60;

/// A junk list of twenty rows, each with an icon and a name, whose handler shows every listed item again on each
/// change and hides the rows past them, as the sample's junk list does; and a frame whose handler does nothing.
std::string JunkLayout()
{
    std::string xml = "<Ui><Frame name=\"JunkFrame\"><Frames>";
    for (int row = 1; row <= kRows; ++row) {
        xml += "<Button name=\"JunkRow" + std::to_string(row) +
               "\"><Size><AbsDimension x=\"122\" y=\"26\"/></Size><Layers><Layer level=\"ARTWORK\">"
               "<Texture name=\"$parentIcon\"/><FontString name=\"$parentName\" font=\"Fonts\\GAMEFONT.TTF\">"
               "<FontHeight><AbsValue val=\"12\"/></FontHeight></FontString></Layer></Layers></Button>";
    }
    xml += R"(</Frames><Scripts><OnEvent>
    Shown = 0
    for row = 1, 20 do
        local slot, icon, count, _, name = GetGarbageItemInfo(row)
        local button = _G["JunkRow" .. row]
        if slot then
            _G[button:GetName() .. "Icon"]:SetTexture(icon)
            if count > 1 then
                _G[button:GetName() .. "Name"]:SetText(string.format("%s x%d", name, count))
            else
                _G[button:GetName() .. "Name"]:SetText(name)
            end
            button:Show()
            Shown = Shown + 1
        else
            button:Hide()
        end
    end
</OnEvent></Scripts></Frame>
<Frame name="EmptyListener"><Scripts><OnEvent></OnEvent></Scripts></Frame></Ui>)";
    return xml;
}

/// Holds a world interface with the bag window and the junk list over the sample's data, with a hundred items in the
/// bag, while a benchmark runs.
class JunkBench {
public:
    JunkBench() : world("Junk.xml", JunkLayout()), lua(world.lua), bag(world.bag)
    {
        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Store().BodyCount = CBagFrame::kPositionCount;
        constexpr std::array<std::int32_t, 5> kKinds = {sample::id::kHealingPotion, sample::id::kShortSword,
                                                        sample::id::kOakStaff, sample::id::kLeatherVest,
                                                        sample::id::kRefineStone};
        for (int i = 0; i < kListed; ++i) {
            ItemFieldStruct& item = *role.GetBodyItem(kFirstBagPosition + i);
            item = {};
            item.ObjID = kKinds[static_cast<std::size_t>(i % 5)];
            item.Count = 1 + i % 3;
            item.Serial1 = i + 1;
        }
    }

    /// The player puts a hundred bag items on the list one after another, of which the first twenty fit and the
    /// rest are refused as the list is full, and then takes each listed item off again.
    void ListAndUnlist()
    {
        for (int i = 0; i < kListed; ++i)
            bag->InsertGarbageItem(kFirstBagPosition + i, false);
        listedAtMost = std::max(listedAtMost, static_cast<int>(bag->GetJunkList().size()));
        for (int i = 0; i < kRows; ++i)
            bag->RemoveGarbageItem(kFirstBagPosition + i);
    }

    bag_bench::BagWindowWorld world;
    lua_State* lua = nullptr;
    CBagFrame* bag = nullptr;
    int listedAtMost = 0;
};

/// A hundred items put on the junk list and the twenty that fit taken off again, through the junk list's handler,
/// against the same calls with the events going to an empty handler. The two take turns, so that both meet the same
/// load.
void BM_JunkListOfAHundred(benchmark::State& state)
{
    JunkBench bench;
    if (!bench.bag || !bench.lua)
        return state.SkipWithError("no bag window");
    double junkUs = 0;
    double emptyUs = 0;
    for (auto _ : state) {
        RunLua(bench.lua, "EmptyListener:UnregisterEvent('GARBAGE_UPDATE') JunkFrame:RegisterEvent('GARBAGE_UPDATE')");
        auto start = std::chrono::steady_clock::now();
        bench.ListAndUnlist();
        junkUs += Microseconds(std::chrono::steady_clock::now() - start);

        RunLua(bench.lua, "JunkFrame:UnregisterEvent('GARBAGE_UPDATE') EmptyListener:RegisterEvent('GARBAGE_UPDATE')");
        start = std::chrono::steady_clock::now();
        bench.ListAndUnlist();
        emptyUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    if (bench.listedAtMost != kRows || !bench.bag->GetJunkList().empty())
        return state.SkipWithError("the list did not fill and empty");
    lua_getglobal(bench.lua, "Shown");
    const bool shown = lua_isnumber(bench.lua, -1) != 0;
    lua_pop(bench.lua, 1);
    if (!shown)
        return state.SkipWithError("the junk list's handler did not run");
    state.counters["junk_us"] = {junkUs, benchmark::Counter::kAvgIterations};
    state.counters["empty_us"] = {emptyUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = junkUs / emptyUs;
}
BENCHMARK(BM_JunkListOfAHundred)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
