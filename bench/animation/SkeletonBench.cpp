#include "ScalingRun.h"
#include "sample/models/Rig.h"
#include "support/AllocationCount.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBones = 60;
constexpr int kBonesPerLimb = 6;
constexpr int kKeys = 31;
constexpr float kFrameSeconds = 1.0f / 60.0f;

std::string BoneName(int bone)
{
    return "bone " + std::to_string(bone);
}

/// Ten limbs on one root. A link frame at the end of each puts every bone to use, and both groups have them all.
SkRef<CSkHierarchy_GR2> MakeSkeleton()
{
    sample::Rig rig;
    for (int bone = 0; bone < kBones; ++bone) {
        const int parent = bone == 0 ? kGr2NoBone : bone % kBonesPerLimb == 0 ? 0 : bone - 1;
        rig.AddBone(BoneName(bone), parent, Gr2MakeTransform({1, 0, 0}));
        if (bone % kBonesPerLimb == kBonesPerLimb - 1)
            rig.links.push_back({BoneName(bone), bone});
    }
    const auto skeleton = sample::MakeHierarchy(rig);
    skeleton->SetBoneGroupBits(BoneName(0), 1 | 2, true);
    return skeleton;
}

/// Every bone turns along a quadratic spline. The root moves too, or with `allMove` every bone.
SkRef<CSkAnimation_GR2> MakeMotion(float duration, bool allMove)
{
    Gr2TrackGroup group;
    for (int bone = 0; bone < kBones; ++bone) {
        std::vector<float> knots, turns, places;
        for (int key = 0; key < kKeys; ++key) {
            const float swing = std::sin(kTwoPi * key / (kKeys - 1) + bone);
            const auto turn = CSkQuaternion::FromAngleAxis({0.6f, 0, 0.8f}, swing);
            // No two curves have the same knots, so that the search for one teaches nothing about the next.
            knots.push_back(duration * std::pow(static_cast<float>(key) / (kKeys - 1), 0.7f + 0.01f * bone));
            turns.insert(turns.end(), {turn.x, turn.y, turn.z, turn.w});
            places.insert(places.end(), {1, swing, 0});
        }
        const bool moves = allMove || bone == 0;
        const auto format = moves ? Gr2CurveFormat::D3K16uC16u : Gr2CurveFormat::D3Constant32f;
        group.transformTracks.push_back({BoneName(bone),
                                         0,
                                         Gr2Curve::Encode(Gr2CurveFormat::D4nK16uC15u, 2, 4, knots, turns).value(),
                                         Gr2Curve::Encode(format, moves ? 2 : 0, 3, knots, places).value(),
                                         {}});
    }
    return sample::MakeAnimation({"motion", duration, 0, 0, {group}});
}

/// The yardstick: one product for each bone.
void BareMatrixProducts(benchmark::State& state)
{
    std::vector<CSkMatrix4x4> left(kBones, CSkMatrix4x4::Identity()), right = left, products = left;
    for (auto _ : state) {
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        for (int bone = 0; bone < kBones; ++bone)
            products[bone] = left[bone] * right[bone];
        benchmark::DoNotOptimize(products.data());
    }
}
BENCHMARK(BareMatrixProducts);

/// A crowd in which each character samples two motions, blends them and builds its pose. `allMove` moves every bone.
class PosingCrowd {
public:
    PosingCrowd(std::int64_t characters, bool allMove)
        : m_first(MakeMotion(1.0f, allMove)), m_second(MakeMotion(1.3f, allMove))
    {
        const auto prototype = MakeSkeleton();
        for (std::int64_t index = 0; index < characters; ++index) {
            const auto character = SkClone(*prototype);
            character->SetAlwaysUpdate(true);
            character->PlayAnimation(1, *m_first, 0, 1);
            character->PlayAnimation(2, *m_second, 0, 1);
            character->Update(0.37f * static_cast<float>(index));
            m_crowd->AddChild(*character);
        }
    }

    void Frame() { m_crowd->Update(kFrameSeconds); }

private:
    SkRef<CSkAnimation_GR2> m_first;
    SkRef<CSkAnimation_GR2> m_second;
    SkRef<CSkEntity> m_crowd = SkNew<CSkEntity>();
};

/// One frame of a crowd.
void PoseCharacters(benchmark::State& state)
{
    PosingCrowd crowd(state.range(0), state.range(1) != 0);
    if (CountAllocations([&] { crowd.Frame(); }).value_or(0) > 0)
        state.SkipWithError("posing allocates");
    for (auto _ : state)
        crowd.Frame();
}
BENCHMARK(PoseCharacters)
    ->ArgNames({"characters", "allMove"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({20, 0})
    ->Args({200, 0});

/// A crowd of 20 and one of 200 in turn within each round; the counters give the ratio of the medians.
void PoseCharactersScaling(benchmark::State& state)
{
    PosingCrowd small(20, false);
    PosingCrowd large(200, false);
    std::vector<bench::ScalingCase> cases = {{20, [&] { small.Frame(); }}, {200, [&] { large.Frame(); }}};
    bench::RunScaling(state, cases);
}
BENCHMARK(PoseCharactersScaling)->Iterations(101)->Unit(benchmark::kMillisecond);

void CloneSkeleton(benchmark::State& state)
{
    const auto prototype = MakeSkeleton();
    for (auto _ : state)
        benchmark::DoNotOptimize(SkClone(*prototype));
}
BENCHMARK(CloneSkeleton);

} // namespace
