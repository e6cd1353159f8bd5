#include "game/windows/character/CharacterFrame.h"

#include "BenchWorld.h"
#include "ScriptTurns.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "util/Format.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <string>

namespace {

/// Ten suit pages of nine pieces each, every piece a record of its own: the eight armour parts and the adornment.
constexpr std::int32_t kFirstPiece = 229000;
constexpr int kPages = 10;
constexpr int kParts = static_cast<int>(CoolSuitRecord::kPartCount);
constexpr ArmorPosition kPositions[kParts] = {ArmorPosition::Head,    ArmorPosition::Gloves,   ArmorPosition::Shoes,
                                              ArmorPosition::Clothes, ArmorPosition::Pants,    ArmorPosition::Back,
                                              ArmorPosition::Belt,    ArmorPosition::Shoulder, ArmorPosition::Ornament};

sample::GameDataSet SuitData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    // Every suit page is open, as for a player who has bought them all.
    for (int page = 1; page <= kPages; ++page)
        data.SetConstant(FormatText("Wardrobe_Set%d", page), 0);
    constexpr std::int32_t kImage = kFirstPiece + kPages * kParts;
    data.Add(ObjectKind::Image, kImage).Image.ActField.Assign("interface\\icons\\piece.dds");
    for (int page = 0; page < kPages; ++page)
        for (int part = 0; part < kParts; ++part) {
            const std::int32_t id = kFirstPiece + page * kParts + part;
            GameObjDbStructEx& piece = data.AddItem(ItemCategory::Armor, id, FormatText("Piece %d-%d", page, part));
            piece.Item.ArmorPos = kPositions[part];
            piece.ImageID = kImage;
        }
    return data;
}

/// The wardrobe tab's suit pages as its script reads them on each refresh: every page's state and picture, and each
/// page's nine pieces with their records, icons, qualities and links.
constexpr const char* kSuitPages = R"(<Ui><Script>
local PARTS = {0, 1, 2, 3, 4, 5, 6, 7, 21}
function SuitPages()
  local n = 0
  for page = 1, 10 do
    if CoolSuit_GetTierEnable(page) and CoolSuit_GetPageTexture(page) then
      for _, part in ipairs(PARTS) do
        local id, icon, quality, link = CoolSuit_GetItemInfo(page, part)
        if id and id > 0 and icon and link then n = n + 1 end
      end
    end
  end
  return n
end
function BarePages()
  local n = 0
  for page = 1, 10 do
    for entry = 1, 9 do
      if BareSuitPiece(page, entry) then n = n + 1 end
    end
  end
  return n
end
</Script></Ui>)";

/// What a script would call for the same pieces without the window's rules: the record and its link.
int BareSuitPiece(lua_State* lua)
{
    const auto page = static_cast<std::size_t>(lua_tointeger(lua, 1) - 1);
    const auto entry = static_cast<std::size_t>(lua_tointeger(lua, 2) - 1);
    const auto& suits = CNetGlobal::GetPlayerRole().Store().CoolSuits;
    if (page >= std::size(suits) || entry >= CoolSuitRecord::kPartCount)
        return 0;
    const std::int32_t id = suits[page].Parts[entry].ObjID;
    std::string link;
    if (!GameData().GetObj(id) || !BuildItemIdLink(id, link))
        return 0;
    lua_pushlstring(lua, link.data(), link.size());
    return 1;
}

using bench_world::BenchGameMain;

/// The ten suit pages of 90 pieces read by the wardrobe tab's script, against the same loop calling the bare lookup.
/// The two take turns, so that both meet the same load.
void BM_SuitPages(benchmark::State& state)
{
    RunningEngine engine;
    sample::SaveLooseFiles(SuitData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    bench_world::SetWorldLayout(engine, "Suits.xml", kSuitPages);
    BenchGameMain game;
    const InterfaceWindowTable windows{{}, {&MakeInterfaceWindow<CCharacterFrame>}};
    InterfaceManager& manager = bench_world::OpenWorldInterface(engine, game, windows);
    lua_State* lua = manager.GetLuaState();

    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Reset();
    role.Base().Sex = 0;
    for (int page = 0; page < kPages; ++page) {
        CoolSuitRecord& suit = role.Store().CoolSuits[page];
        for (int part = 0; part < kParts; ++part)
            suit.Parts[part].ObjID = kFirstPiece + page * kParts + part;
        suit.ShowFlags[0] = 0xFF;
        suit.ShowFlags[2] = 1u << 5;
    }
    constexpr lua_Integer kPieces = kPages * kParts;
    if (lua) {
        lua_register(lua, "BareSuitPiece", BareSuitPiece);
        const int pages = script_turns::Compile(lua, "return SuitPages()");
        const int bare = script_turns::Compile(lua, "return BarePages()");
        if (script_turns::Run(lua, pages) == kPieces && script_turns::Run(lua, bare) == kPieces)
            script_turns::TakeTurns(state, lua, pages, bare, "pages");
        else
            state.SkipWithError("not every piece of the pages was read");
    } else {
        state.SkipWithError("no world interface");
    }
    bench_world::CloseWorldInterface(game);
    role.Reset();
    ObjectDataClass::Release();
}
BENCHMARK(BM_SuitPages)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
