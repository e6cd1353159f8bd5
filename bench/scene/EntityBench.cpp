#include "engine/scene/Entity.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntitiesPerCharacter = 10;
constexpr float kFrameSeconds = 1.0f / 60.0f;

/// Characters under one root, each of three limbs that are three entities long.
SkRef<CSkEntity> MakeScene(std::int64_t entityCount)
{
    const auto addTo = [](CSkEntity& parent) -> CSkEntity& {
        const auto child = SkNew<CSkEntity>();
        child->SetTranslation({1, 2, 3});
        child->SetLocalBounds({{}, 1});
        parent.AddChild(*child);
        return *child;
    };

    auto root = SkNew<CSkEntity>();
    for (std::int64_t count = 0; count < entityCount; count += kEntitiesPerCharacter) {
        CSkEntity& character = addTo(*root);
        for (int limb = 0; limb < 3; ++limb)
            addTo(addTo(addTo(character)));
    }
    return root;
}

void UpdateEntities(benchmark::State& state)
{
    const auto root = MakeScene(state.range(0));
    for (auto _ : state)
        root->Update(kFrameSeconds);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(UpdateEntities)->Arg(100)->Arg(1'000)->Arg(10'000)->Arg(100'000);

/// As a renderer's culling does.
void VisitBounds(CSkEntity& entity)
{
    benchmark::DoNotOptimize(entity.GetWorldBounds());
    for (CSkEntity& child : entity.Children())
        VisitBounds(child);
}

/// A whole frame in which every character walks.
void MoveUpdateAndCull(benchmark::State& state)
{
    const auto root = MakeScene(state.range(0));
    for (auto _ : state) {
        for (CSkEntity& character : root->Children())
            character.Translate({0, 0, kFrameSeconds}, SkTransformMode::OwnAxes);
        root->Update(kFrameSeconds);
        VisitBounds(*root);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(MoveUpdateAndCull)->Arg(100)->Arg(1'000)->Arg(10'000)->Arg(100'000);

} // namespace
