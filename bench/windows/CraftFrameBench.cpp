#include "game/windows/commerce/CraftFrame.h"

#include "game/packets/NetGlobal.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "gamedata/schema/ObjectKinds.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kRecipeCount = 300;
constexpr int kKnownCount = 200;
/// Key items of their own, clear of the sample's recipe keys and licences.
constexpr std::int32_t kFirstKey = kKeyItemIdBase + 1000;
constexpr std::int32_t kMaterial = 200901;

/// 300 recipes spread over the ten thousand recipe ids and the nine craft skills, each with a key item of its own.
sample::GameDataSet RecipeData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.AddItem(ItemCategory::Item, kMaterial, "Ore");
    for (int i = 0; i < kRecipeCount; ++i) {
        const std::int32_t id = CUI_CraftFrame::kFirstRecipeId + i * 33;
        RecipeBody& recipe = data.Add(ObjectKind::Recipe, id, "Recipe").Recipe;
        recipe.RequestSkill = CUI_CraftFrame::kFirstCraftSkill + i % 9;
        recipe.RequestSkillLV = (i * 7) % 50;
        recipe.RequestKeyItemID = kFirstKey + i;
        recipe.Type = i % 6;
        recipe.Item1_Normal = kMaterial;
        recipe.Sources[0] = {kMaterial, 2, 0};
        data.Add(ObjectKind::KeyItem, kFirstKey + i, "Key");
    }
    return data;
}

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

/// The crafting window's lists built again, against a bare loop of the same 10,000 record lookups and key-item
/// tests; the two take turns, so that both meet the same load.
void BM_CraftRecipeLists(benchmark::State& state)
{
    RunningEngine engine;
    sample::SaveLooseFiles(RecipeData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    RoleDataEx::Hooks().getObj = [](std::int32_t id) { return GameData().GetObj(id); };
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Reset();
    for (int i = 0; i < kKnownCount; ++i)
        role.AddKeyItem(kFirstKey + i * kRecipeCount / kKnownCount);

    CUI_CraftFrame craft(nullptr);
    craft.RebuildRecipeLists();
    std::size_t listed = 0;
    for (const CraftSkillRecord& skill : craft.GetCraftSkills())
        listed += skill.recipes.size();
    if (listed != kKnownCount)
        return state.SkipWithError("the lists do not hold the known recipes");

    double listsUs = 0;
    double loopUs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        craft.RebuildRecipeLists();
        benchmark::DoNotOptimize(craft.GetCraftSkills().data());
        listsUs += Microseconds(std::chrono::steady_clock::now() - start);

        start = std::chrono::steady_clock::now();
        int known = 0;
        for (std::int32_t id = CUI_CraftFrame::kFirstRecipeId; id < CUI_CraftFrame::kEndRecipeId; ++id) {
            const GameObjDbStructEx* recipe = GameData().GetObj(id);
            known += recipe && recipe->Recipe.RequestKeyItemID != 0 && role.HasKeyItem(recipe->Recipe.RequestKeyItemID);
        }
        benchmark::DoNotOptimize(known);
        loopUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    state.counters["lists_us"] = {listsUs, benchmark::Counter::kAvgIterations};
    state.counters["loop_us"] = {loopUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = listsUs / loopUs;
    state.counters["listed"] = static_cast<double>(listed);
    role.Reset();
    ObjectDataClass::Release();
}
BENCHMARK(BM_CraftRecipeLists)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
