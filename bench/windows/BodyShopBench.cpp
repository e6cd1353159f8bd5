#include "ScriptTurns.h"
#include "game/packets/NetGlobal.h"
#include "game/windows/character/TeachingFrame.h"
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

/// The shop's styles, after the sample's own, each with an image of its own.
constexpr std::int32_t kFirstStyle = kBodyPartIdBase + 100;
constexpr int kStyles = 400;
constexpr std::int32_t kFirstImage = 690500;

sample::GameDataSet ShopData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    for (int i = 0; i < kStyles; ++i) {
        GameObjDbStructEx& style = data.Add(ObjectKind::Body, kFirstStyle + i, FormatText("Style %03d", i));
        style.Body = {BodyPartBody::kHair, BodyPartBody::kOfferedInShop, -1, -1, 0};
        style.ImageID = kFirstImage + i;
        data.Add(ObjectKind::Image, kFirstImage + i).Image.ActWorld.Assign(FormatText("style%03d", i));
    }
    return data;
}

/// What a script would call for the same list without the shop's rules: the record of the list's entry and the
/// model name of its image.
int BareStyleName(lua_State* lua)
{
    const RoleBaseBlock& base = CNetGlobal::GetPlayerRole().Base();
    const ObjectDataClass::RecordList& list = GameData().GetShopHairList(base.Race, base.Sex);
    const auto index = static_cast<std::size_t>(lua_tointeger(lua, 1) - 1);
    const GameObjDbStructEx* style = index < list.size() ? list[index] : nullptr;
    const GameObjDbStructEx* image = style ? GameData().GetObj(style->ImageID) : nullptr;
    if (image == nullptr)
        return 0;
    const std::string_view name = image->Image.ActWorld.View();
    lua_pushlstring(lua, name.data(), name.size());
    return 1;
}

/// The body shop's hair list as its window reads it, every name compared with the one worn, against the same loop
/// calling the bare lookup. The two take turns, so that both meet the same load.
void BM_BodyShopStyles(benchmark::State& state)
{
    RunningEngine engine;
    sample::SaveLooseFiles(ShopData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Reset();
    role.Base().Race = 0;
    role.Base().Sex = 0;

    lua_State* lua = luaL_newstate();
    CUI_TeachingFrame::RegisterAppearanceFunctions(lua);
    lua_register(lua, "BareStyleName", BareStyleName);
    const auto compile = [lua](const char* text) { return script_turns::Compile(lua, text); };
    const int shop = compile("local n = 0 local worn = BS_GetHairStyle() for i = 1, BS_GetHairCount() do "
                             "local name = BS_GetHairName(i) if name and name ~= worn then n = n + 1 end end "
                             "return n");
    const int bare = compile("local n = 0 local worn = '' for i = 1, BS_GetHairCount() do "
                             "local name = BareStyleName(i) if name and name ~= worn then n = n + 1 end end return n");
    const auto run = [lua](int chunk) { return script_turns::Run(lua, chunk); };
    if (run(shop) < kStyles || run(shop) != run(bare))
        return state.SkipWithError("not every style was read");

    script_turns::TakeTurns(state, lua, shop, bare, "shop");
    lua_close(lua);
    role.Reset();
    ObjectDataClass::Release();
}
BENCHMARK(BM_BodyShopStyles)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
