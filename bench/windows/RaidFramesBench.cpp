#include "game/windows/social/PartyFrame.h"

#include "BenchWorld.h"
#include "PacketModuleOnce.h"
#include "ScriptTurns.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/PacketModule.h"
#include "game/packets/social/Party.h"
#include "game/packets/social/PartyPackets.h"
#include "game/shell/GameMain.h"
#include "game/windows/hud/UnitFrame.h"
#include "game/windows/social/RaidTargetFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "net/session/CliNetTavik.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"
#include "support/engine/RunningEngine.h"
#include "util/Format.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>

namespace {

/// Forty players ask to be in the raid; it holds six groups of six, so the last four find no place.
constexpr int kAsking = 40;
constexpr int kPlaces = 36;
constexpr std::int32_t kChatServer = 8;
constexpr std::int32_t kPlayerDBID = 1;

/// The sample's raid window alone, on the sample's templates.
constexpr const char* kRaidOnly = R"(<Ui>
  <Script file="social\RaidFrame.lua"/>
  <Include file="social\RaidFrame.xml"/>
  <Script>
function RaidBench_Bare()
  local n = 0
  for place = 1, RAID_PLACES do
    if GetRaidMember(place) then n = n + 1 end
  end
  return n
end
  </Script>
</Ui>)";

template <class Record>
void Deliver(const Record& record)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    CNetGlobal::GetMainManager().OnServerPacket(kChatServer, ByteBuffer(bytes, bytes + sizeof record));
}

/// The player leads a raid, and the forty members are added one by one, the player first.
void FillRaid()
{
    auto base = NewPacket<PG_Party_LtoC_PartyBaseInfo>();
    base.info.PartyID = 1;
    base.info.PartyType = 1;
    CopyNameField32(base.info.LeaderName, "Leader");
    Deliver(base);
    for (int i = 0; i < kAsking; ++i) {
        auto member = NewPacket<PG_Party_LtoC_AddMember>();
        member.info.DBID = kPlayerDBID + i;
        member.info.raidPosition = i;
        member.info.GItemID = 5000 + i;
        const std::string name = i == 0 ? std::string("Leader") : FormatText("Member%02d", i);
        CopyNameField32(member.info.name, name.c_str());
        member.info.mainClass = 1 + i % 8;
        member.info.mainLevel = 20 + i % 30;
        Deliver(member);
    }
}

std::string TitleText(lua_State* lua)
{
    luaL_dostring(lua, "return RaidFrameTitle:GetText()");
    std::string text = lua_isstring(lua, -1) ? lua_tostring(lua, -1) : "";
    lua_pop(lua, 1);
    return text;
}

/// The raid window shown with a full raid, refreshed as its events refresh it: every place's member, roles and
/// colour, the group heads and the buttons; against a bare loop that asks for the same members and shows nothing.
/// The two take turns, so that both meet the same load.
void BM_RaidFramesFull(benchmark::State& state)
{
    RunningEngine engine;
    sample::SaveLooseFiles(sample::MakeSampleGameData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    for (const auto& file : sample::interface::SampleUiFiles())
        if (file.name.find("WorldXml/WorldTemplates.xml") != std::string::npos ||
            file.name.find("WorldXml/social/RaidFrame.") != std::string::npos)
            engine.AddFile(file.name, file.text);
    engine.AddFile("interface/WorldXml/worldxml.toc", "WorldTemplates.xml\nRaidOnly.xml\n");
    engine.AddFile("interface/WorldXml/RaidOnly.xml", kRaidOnly);

    bench::StartPacketModuleOnce<NetCli_PartyChild>();
    CNetGlobal::SetChatServerId(kChatServer);
    bench_world::BenchGameMain game;
    game.OnRoleSelected(kPlayerDBID, "Leader");
    const InterfaceWindowTable windows{
        {},
        {&MakeInterfaceWindow<CUnitFrame>, &MakeInterfaceWindow<CPartyFrame>, &MakeInterfaceWindow<CRaidTargetFrame>}};
    InterfaceManager& manager = bench_world::OpenWorldInterface(engine, game, windows);
    FillRaid();

    if (lua_State* lua = manager.GetLuaState()) {
        luaL_dostring(lua, "RaidFrame:Show()");
        script_turns::CallGlobal(lua, "RaidFrame_Refresh");
        const int bare = script_turns::Compile(lua, "return RaidBench_Bare()");
        if (TitleText(lua) == FormatText("Raid of %d", kPlaces) && script_turns::Run(lua, bare) == kPlaces) {
            const int window = script_turns::Compile(lua, "RaidFrame_Refresh() return 0");
            script_turns::TakeTurns(state, lua, window, bare, "raid");
        } else {
            state.SkipWithError(("the raid window did not list the full raid: " + TitleText(lua)).c_str());
        }
    } else {
        state.SkipWithError("no world interface");
    }
    NetCli_PartyChild::ClearPartyInfo();
    bench_world::CloseWorldInterface(game);
    ObjectDataClass::Release();
}
BENCHMARK(BM_RaidFramesFull)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
