#include "ScalingRun.h"
#include "engine/scene/Entity.h"

#include <benchmark/benchmark.h>

#include <vector>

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

/// A frame in which every character walks, the scene is updated and every entity is asked for its bounds.
void MoveUpdateAndCullFrame(CSkEntity& root)
{
    for (CSkEntity& character : root.Children())
        character.Translate({0, 0, kFrameSeconds}, SkTransformMode::OwnAxes);
    root.Update(kFrameSeconds);
    VisitBounds(root);
}

void MoveUpdateAndCull(benchmark::State& state)
{
    const auto root = MakeScene(state.range(0));
    for (auto _ : state)
        MoveUpdateAndCullFrame(*root);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(MoveUpdateAndCull)->Arg(100)->Arg(1'000)->Arg(10'000)->Arg(100'000);

constexpr std::int64_t kScalingSizes[] = {100, 1'000, 10'000, 100'000};
constexpr int kScalingRounds = 41;

/// The scenes of every size, each with its frame.
template <class Frame>
void MeasureScaling(benchmark::State& state, Frame frame)
{
    std::vector<SkRef<CSkEntity>> scenes;
    std::vector<bench::ScalingCase> cases;
    for (const std::int64_t size : kScalingSizes) {
        CSkEntity& root = *scenes.emplace_back(MakeScene(size));
        cases.push_back({size, [&root, frame] { frame(root); }});
    }
    bench::RunScaling(state, cases);
}

/// The update alone at every size, in turn within each round; the counters give the ratios of the medians.
void UpdateScaling(benchmark::State& state)
{
    MeasureScaling(state, [](CSkEntity& root) { root.Update(kFrameSeconds); });
}
BENCHMARK(UpdateScaling)->Iterations(kScalingRounds)->Unit(benchmark::kMillisecond);

/// The whole frame the same way.
void MoveUpdateAndCullScaling(benchmark::State& state)
{
    MeasureScaling(state, MoveUpdateAndCullFrame);
}
BENCHMARK(MoveUpdateAndCullScaling)->Iterations(kScalingRounds)->Unit(benchmark::kMillisecond);

/// What the machine gives a walk of the same entities by their links: the reference count and the links of each, what
/// an update reads, and nothing done with them, nor anything asked for ahead.
std::uint64_t BareWalk(const CSkEntity& entity)
{
    std::uint64_t sum = entity.GetRefCount();
    for (const CSkEntity* child = entity.GetFirstChild(); child; child = child->GetNextSibling())
        sum += BareWalk(*child);
    return sum;
}

/// The measure for the two above, taken the same way.
void BareWalkScaling(benchmark::State& state)
{
    MeasureScaling(state, [](CSkEntity& root) { benchmark::DoNotOptimize(BareWalk(root)); });
}
BENCHMARK(BareWalkScaling)->Iterations(kScalingRounds)->Unit(benchmark::kMillisecond);

} // namespace
