#include "engine/collision/CollisionQuery.h"
#include "engine/collision/CollisionShapes.h"
#include "engine/math/Intersect.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr std::size_t kVertices = 3 * 100'000;

struct Scene {
    std::vector<CSkVector3> vertices;
    std::array<CSkRay3, 256> rays;
};

CSkVector3 RandomPoint(std::mt19937& random, float size)
{
    std::uniform_real_distribution<float> any(-size, size);
    return {any(random), any(random), any(random)};
}

/// Rolling ground, and rays that look down on it at all angles from a camera's height.
Scene Hills()
{
    const auto at = [](int x, int z) {
        return CSkVector3(4.0f * x - 500, 20 * std::sin(0.1f * x) * std::cos(0.13f * z), 5.0f * z - 500);
    };
    Scene scene;
    for (int cell = 0; scene.vertices.size() < kVertices; ++cell) {
        const int x = cell % 250, z = cell / 250;
        scene.vertices.insert(scene.vertices.end(),
                              {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
    }
    for (std::mt19937 random(1); CSkRay3 & ray : scene.rays) {
        ray = {RandomPoint(random, 400), RandomPoint(random, 1).Normalized()};
        ray.origin.y = 60;
        ray.direction.y = -std::abs(ray.direction.y);
    }
    return scene;
}

/// The hard case: loose triangles scattered through a cube, so that a ray crosses several full leaves before it hits.
Scene Cloud()
{
    std::mt19937 random(1);
    Scene scene;
    while (scene.vertices.size() < kVertices) {
        const CSkVector3 center = RandomPoint(random, 500);
        for (int corner = 0; corner < 3; ++corner)
            scene.vertices.push_back(center + RandomPoint(random, 15));
    }
    for (CSkRay3& ray : scene.rays)
        ray = {RandomPoint(random, 500), RandomPoint(random, 1).Normalized()};
    return scene;
}

template <Scene Make()>
void NearestRay_BruteForce(benchmark::State& state)
{
    static const Scene scene = Make();
    for (std::size_t n = 0; auto _ : state) {
        const CSkRay3& ray = scene.rays[n++ % scene.rays.size()];
        float nearest = FLT_MAX;
        for (std::size_t i = 0; i < scene.vertices.size(); i += 3) {
            if (const auto hit =
                    SkIntersect_RayTriangle(ray, scene.vertices[i], scene.vertices[i + 1], scene.vertices[i + 2]))
                nearest = std::min(nearest, hit->t);
        }
        benchmark::DoNotOptimize(nearest);
    }
}

template <Scene Make()>
void NearestRay_KdTree(benchmark::State& state)
{
    static const Scene scene = Make();
    static const auto tree = SkNew<CSkCollision_kdTree>(scene.vertices);
    for (std::size_t n = 0; auto _ : state) {
        CSkCollisionQuery_Ray_Nearest query(scene.rays[n++ % scene.rays.size()]);
        query.cullBackFaces = false;
        tree->QueryCollision(query);
        benchmark::DoNotOptimize(query.distance);
    }
}

BENCHMARK(NearestRay_BruteForce<Hills>);
BENCHMARK(NearestRay_KdTree<Hills>);
BENCHMARK(NearestRay_BruteForce<Cloud>);
BENCHMARK(NearestRay_KdTree<Cloud>);

} // namespace
