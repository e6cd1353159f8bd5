#include "game/windows/items/LootFrame.h"

#include "BenchWorld.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/PacketModule.h"
#include "game/packets/social/Party.h"
#include "game/packets/social/PartyPackets.h"
#include "game/shell/GameMain.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "net/session/CliNetTavik.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kMembers = static_cast<int>(CLootFrame::kMaxShownRolls);
constexpr int kChatServer = 3;
constexpr std::int32_t kFirstDBID = 101;

using bench_world::BenchGameMain;

/// Six roll frames, each with its item's place, count, name and time bar, whose handler fills a free frame for the
/// roll that the event names and hides the frame of a cancelled roll, as the sample's roll frames do; and a frame
/// whose handler does nothing, for the same events.
std::string RollLayout()
{
    std::string xml = "<Ui>";
    for (int frame = 1; frame <= kMembers; ++frame) {
        xml += "<Frame name=\"LootRollFrame" + std::to_string(frame) +
               "\" hidden=\"true\"><Size><AbsDimension x=\"260\" y=\"54\"/></Size><Layers><Layer level=\"ARTWORK\">"
               "<Texture name=\"$parentIcon\"/><FontString name=\"$parentCount\" font=\"Fonts\\GAMEFONT.TTF\">"
               "<FontHeight><AbsValue val=\"11\"/></FontHeight></FontString>"
               "<FontString name=\"$parentName\" font=\"Fonts\\GAMEFONT.TTF\"><FontHeight><AbsValue val=\"13\"/>"
               "</FontHeight></FontString></Layer></Layers><Frames><StatusBar name=\"$parentTimer\" minValue=\"0\" "
               "maxValue=\"1\"/></Frames></Frame>";
    }
    xml += R"(<Frame name="LootRollDriver"><Scripts><OnEvent>
    if event == "CANCEL_LOOT_ROLL" then
        for index = 1, 6 do
            if RollIds[index] == arg1 then
                RollIds[index] = nil
                _G["LootRollFrame" .. index]:Hide()
            end
        end
        return
    end
    local name, texture, count, quality, rollTime = GetLootRollItemInfo(arg1)
    if not name then return end
    for index = 1, 6 do
        if not RollIds[index] then
            RollIds[index] = arg1
            Filled = Filled + 1
            local frame = "LootRollFrame" .. index
            _G[frame .. "Icon"]:SetTexture(texture)
            _G[frame .. "Count"]:SetText(count > 1 and count or "")
            local color = Colors[quality] or Colors[0]
            local label = _G[frame .. "Name"]
            label:SetText(name)
            label:SetColor(color[1], color[2], color[3])
            local bar = _G[frame .. "Timer"]
            bar:SetMaxValue(rollTime / 1000)
            bar:SetValue(rollTime / 1000)
            _G[frame]:Show()
            return
        end
    end
</OnEvent></Scripts></Frame>
<Frame name="EmptyListener"><Scripts><OnEvent></OnEvent></Scripts></Frame></Ui>)";
    return xml;
}

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

void RunLua(lua_State* lua, const char* text)
{
    if (luaL_dostring(lua, text) != 0)
        lua_pop(lua, 1);
}

template <class Record>
void Deliver(const Record& record)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    CNetGlobal::GetMainManager().OnServerPacket(kChatServer, ByteView(bytes, sizeof record));
}

/// Holds a world interface with the loot window, over the sample's data, for the player in a party of six.
class RollBench {
public:
    RollBench()
    {
        sample::SaveLooseFiles(sample::MakeSampleGameData().Build(), engine.Folder().Path());
        ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
        RoleDataEx::Hooks().getObj = [](std::int32_t id) { return GameData().GetObj(id); };
        bench_world::SetWorldLayout(engine, "Loot.xml", RollLayout());
        // Chosen before the interface is there, which would otherwise make a folder for the character's files.
        game.OnRoleSelected(kFirstDBID, "Aria");
        const InterfaceWindowTable windows{{}, {&MakeInterfaceWindow<CLootFrame>}};
        InterfaceManager& manager = bench_world::OpenWorldInterface(engine, game, windows);
        manager.LoadVariables();
        lua = manager.GetLuaState();
        RunLua(lua, "RollIds = {} Filled = 0 Colors = { [0] = {1, 1, 1}, {0.35, 1, 0.35}, {0.4, 0.65, 1} }");

        CNetGlobal::GetMainManager().Init();
        NetCli_PartyChild::Init();
        auto base = NewPacket<PG_Party_LtoC_PartyBaseInfo>();
        base.info = NetCli_Party::GetPartyBaseInfo();
        base.info.PartyID = 1;
        CopyNameField32(base.info.LeaderName, "Aria");
        base.info.LootMethod = static_cast<std::int32_t>(LootMethod::Alternate);
        base.info.LootThreshold = 1;
        Deliver(base);
        for (int member = 0; member < kMembers; ++member) {
            auto added = NewPacket<PG_Party_LtoC_AddMember>();
            added.info.raidPosition = member;
            added.info.DBID = kFirstDBID + member;
            added.info.GItemID = 100 + member;
            CopyNameField32(added.info.name, member == 0 ? "Aria" : ("Member" + std::to_string(member)).c_str());
            Deliver(added);
        }
        loot = CLootFrame::GetInstance();
    }
    ~RollBench()
    {
        NetCli_Party::_Release();
        bench_world::CloseWorldInterface(game);
        ObjectDataClass::Release();
    }

    /// One kill's loot as a full party rolls for it: six items announced, shown, rolled for by every member (the
    /// player's own roll closes its frame) and given, and the frames' ticks until the entries have gone.
    void RollRound()
    {
        for (int item = 0; item < kMembers; ++item) {
            auto announce = NewPacket<PG_Party_LtoC_LootItem>();
            announce.lootId = nextLootId + item;
            announce.item.ObjID = item % 2 == 0 ? sample::id::kWolfFang : sample::id::kMoonCharm;
            announce.item.Count = 1 + item % 3;
            for (int member = 0; member < kMembers; ++member)
                announce.candidates[member] = kFirstDBID + member;
            announce.candidateCount = kMembers;
            announce.kind = static_cast<std::int32_t>(LootKind::Roll);
            Deliver(announce);
        }
        loot->Update(0.016f);
        for (int item = 0; item < kMembers; ++item) {
            for (int member = 0; member < kMembers; ++member) {
                auto roll = NewPacket<PG_Party_LtoC_LootRoll>();
                roll.lootId = nextLootId + item;
                roll.DBID = kFirstDBID + member;
                roll.value = member % 3 == 0 ? 100 + member : member;
                Deliver(roll);
            }
            auto given = NewPacket<PG_Party_LtoC_GetItem>();
            given.DBID = kFirstDBID + item;
            given.lootId = nextLootId + item;
            Deliver(given);
        }
        for (int tick = 0; tick < kMembers; ++tick)
            loot->Update(1.5f);
        nextLootId += kMembers;
    }

    RunningEngine engine;
    BenchGameMain game;
    lua_State* lua = nullptr;
    CLootFrame* loot = nullptr;
    std::int32_t nextLootId = 1;
};

/// A full party's rolls for six items through the roll frames' handler, against the same packets and events with an
/// empty handler. The two take turns, so that both meet the same load.
void BM_FullPartyLootRoll(benchmark::State& state)
{
    RollBench bench;
    if (!bench.loot || !bench.lua)
        return state.SkipWithError("no loot window");
    double rollUs = 0;
    double emptyUs = 0;
    int rounds = 0;
    for (auto _ : state) {
        RunLua(bench.lua, "EmptyListener:UnregisterEvent('LOOT_ITEM_SHOW')");
        RunLua(bench.lua, "EmptyListener:UnregisterEvent('CANCEL_LOOT_ROLL')");
        RunLua(bench.lua, "LootRollDriver:RegisterEvent('LOOT_ITEM_SHOW')");
        RunLua(bench.lua, "LootRollDriver:RegisterEvent('CANCEL_LOOT_ROLL')");
        auto start = std::chrono::steady_clock::now();
        bench.RollRound();
        rollUs += Microseconds(std::chrono::steady_clock::now() - start);

        RunLua(bench.lua, "LootRollDriver:UnregisterEvent('LOOT_ITEM_SHOW')");
        RunLua(bench.lua, "LootRollDriver:UnregisterEvent('CANCEL_LOOT_ROLL')");
        RunLua(bench.lua, "EmptyListener:RegisterEvent('LOOT_ITEM_SHOW')");
        RunLua(bench.lua, "EmptyListener:RegisterEvent('CANCEL_LOOT_ROLL')");
        start = std::chrono::steady_clock::now();
        bench.RollRound();
        emptyUs += Microseconds(std::chrono::steady_clock::now() - start);
        if (!NetCli_PartyChild::GetLootRolls().empty())
            return state.SkipWithError("the rolls did not end");
        ++rounds;
    }
    lua_getglobal(bench.lua, "Filled");
    const double filled = lua_tonumber(bench.lua, -1);
    lua_pop(bench.lua, 1);
    if (rounds == 0 || filled != static_cast<double>(rounds * kMembers))
        return state.SkipWithError("the roll frames did not show every roll");
    state.counters["roll_us"] = {rollUs, benchmark::Counter::kAvgIterations};
    state.counters["empty_us"] = {emptyUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = rollUs / emptyUs;
}
BENCHMARK(BM_FullPartyLootRoll)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
