#include "ScriptTurns.h"
#include "game/packets/NetGlobal.h"
#include "game/windows/character/CharacterFrameParts.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "util/Format.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

namespace {

constexpr std::int32_t kFirstPiece = 229000;
constexpr int kPieces = 500;

/// 500 armour pieces of the eight suit parts and the adornment, one image for all.
sample::GameDataSet WardrobeData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    constexpr std::int32_t kImage = kFirstPiece + kPieces;
    data.Add(ObjectKind::Image, kImage).Image.ActField.Assign("interface\\icons\\piece.dds");
    constexpr ArmorPosition kParts[] = {ArmorPosition::Head,    ArmorPosition::Gloves,   ArmorPosition::Shoes,
                                        ArmorPosition::Clothes, ArmorPosition::Pants,    ArmorPosition::Back,
                                        ArmorPosition::Belt,    ArmorPosition::Shoulder, ArmorPosition::Ornament};
    for (int i = 0; i < kPieces; ++i) {
        GameObjDbStructEx& piece = data.AddItem(ItemCategory::Armor, kFirstPiece + i, FormatText("Piece %03d", i));
        piece.Item.ArmorPos = kParts[i % std::size(kParts)];
        piece.ImageID = kImage;
    }
    return data;
}

/// What a script would call for the same lookups without the wardrobe's rules: the record and its link.
int BareLookup(lua_State* lua)
{
    const std::int32_t id = CNetGlobal::GetPlayerRole().Store().Values10000[lua_tointeger(lua, 1) - 1];
    std::string link;
    if (!GameData().GetObj(id) || !BuildItemIdLink(id, link))
        return 0;
    lua_pushlstring(lua, link.data(), link.size());
    return 1;
}

/// A full wardrobe read by a script, as the wardrobe page lists it, against the same loop calling the bare lookup.
/// The two take turns, so that both meet the same load.
void BM_WardrobeItems(benchmark::State& state)
{
    RunningEngine engine;
    sample::SaveLooseFiles(WardrobeData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Reset();
    role.Base().Sex = 0;
    for (int i = 0; i < kPieces; ++i)
        role.Store().Values10000[i] = kFirstPiece + i;

    lua_State* lua = luaL_newstate();
    RegisterWardrobeFunctions(lua);
    lua_register(lua, "BareLookup", BareLookup);
    const auto compile = [lua](const char* text) { return script_turns::Compile(lua, text); };
    const int wardrobe = compile("local n = 0 for i = 1, 500 do if CoolClothBag_GetItem(i) then n = n + 1 end end "
                                 "return n");
    const int bare = compile("local n = 0 for i = 1, 500 do if BareLookup(i) then n = n + 1 end end return n");
    const auto run = [lua](int chunk) { return script_turns::Run(lua, chunk); };
    if (run(wardrobe) != kPieces || run(bare) != kPieces)
        return state.SkipWithError("not every piece was read");

    script_turns::TakeTurns(state, lua, wardrobe, bare, "wardrobe");
    lua_close(lua);
    role.Reset();
    ObjectDataClass::Release();
}
BENCHMARK(BM_WardrobeItems)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
