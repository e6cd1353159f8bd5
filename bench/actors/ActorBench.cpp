#include "ScalingRun.h"
#include "engine/actors/Actor.h"
#include "engine/actors/Geometry.h"
#include "engine/actors/Mime.h"
#include "engine/scene/Entity.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kCells = 60;
constexpr float kCellSize = 8.0f;

/// Rolling ground of 480 x 480, in 7200 triangles.
SkRef<CSkCollision_kdTree_16> Hills()
{
    std::vector<CSkVector3> vertices;
    std::vector<std::uint16_t> indices;
    const int side = kCells + 1;
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x)
            vertices.emplace_back(kCellSize * x - 240, 6 * std::sin(0.3f * x) * std::cos(0.2f * z),
                                  kCellSize * z - 240);
    }
    for (int z = 0; z < kCells; ++z) {
        for (int x = 0; x < kCells; ++x) {
            const int v = z * side + x;
            for (const int index : {v, v + side, v + 1, v + 1, v + side, v + side + 1})
                indices.push_back(static_cast<std::uint16_t>(index));
        }
    }
    return SkNew<CSkCollision_kdTree_16>(SkCollisionGeometry::From(vertices, indices));
}

struct Crowd {
    explicit Crowd(int count)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(-200.0f, 200.0f);
        std::uniform_real_distribution<float> turn(-1.0f, 1.0f);
        for (int i = 0; i < count; ++i) {
            Member& member = members.emplace_back();
            member.mime->SetMimeTemplate(mimeTemplate.Get());
            member.mime->SetTarget(member.body.Get());
            member.actor->SetMime(member.mime.Get());
            member.actor->SetCollisionContainer(container.Get());
            member.body->SetTranslation({place(random), 10, place(random)});
            member.actor->SetFacing({turn(random), 0, turn(random)}, true);
            member.actor->SetMoveVelocity({0, 0, 10 + 20 * std::abs(turn(random))});
        }
    }

    void Frame()
    {
        for (Member& member : members) {
            member.actor->Update(kFrame);
            member.mime->ApplyBoneRotations(kFrame);
            // Round in circles, so that the crowd stays on the ground.
            const CSkVector3 facing = member.actor->GetTargetFacing();
            member.actor->SetFacing({facing.x - 0.02f * facing.z, 0, facing.z + 0.02f * facing.x}, false);
        }
    }

    struct Member {
        SkRef<CSkEntity> body = SkNew<CSkEntity>();
        SkRef<CSkFusion_Mime> mime = SkNew<CSkFusion_Mime>();
        SkRef<CSkFusion_Actor> actor = SkNew<CSkFusion_Actor>();
    };

    SkRef<CSkCollision_kdTree_16> ground = Hills();
    SkRef<CSkContainer_Collision> container = Holding(ground);
    SkRef<CSkFusion_Mime_Template> mimeTemplate = SkNew<CSkFusion_Mime_Template>();
    std::vector<Member> members;
};

/// One update of every actor of a walking crowd, with its mime.
void BM_MovingActors(benchmark::State& state)
{
    Crowd crowd(static_cast<int>(state.range(0)));
    for (int warm = 0; warm < 30; ++warm)
        crowd.Frame();
    for (auto _ : state)
        crowd.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MovingActors)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

/// A crowd of 20 and one of 200 in turn within each round; the counters give the ratio of the medians.
void BM_MovingActorsScaling(benchmark::State& state)
{
    Crowd small(20);
    Crowd large(200);
    for (int warm = 0; warm < 30; ++warm) {
        small.Frame();
        large.Frame();
    }
    std::vector<bench::ScalingCase> cases = {{20, [&] { small.Frame(); }}, {200, [&] { large.Frame(); }}};
    bench::RunScaling(state, cases);
}
BENCHMARK(BM_MovingActorsScaling)->Iterations(101)->Unit(benchmark::kMillisecond);

} // namespace
