#include "game/sprites/RoleSprite.h"

#include "game/sprites/SpriteSystem.h"
#include "gamedata/database/ObjectDataClass.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/humanoid/Humanoid.h"
#include "sample/package/PackageWriter.h"
#include "support/scene/TestScene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

constexpr float kFrame = 1.0f / 30.0f;
double g_update = 0;
double g_submit = 0;
constexpr const char* kSwordPath = "model\\sample\\sword.ros";

/// A crowd of armed villagers made from the sample database, walking to random points of a field of 400 x 400.
class Crowd {
public:
    explicit Crowd(int count)
    {
        sample::PackageWriter package;
        sample::humanoid::AddAnimations(package);
        const std::string model = sample::humanoid::AddCharacter(package, "villager");
        package.AddObject(kSwordPath, *sample::humanoid::MakeSword());
        m_scene.Engine().AddPackage("fdb\\model.fdb", package);
        sample::GameDataSet data = sample::MakeSampleGameData();
        data.Object(sample::ImageIdOf(sample::id::kVillager)).Image.ActWorld.Assign(model);
        data.Object(sample::ImageIdOf(sample::id::kShortSword)).Image.ActWorld.Assign(kSwordPath);
        sample::SaveLooseFiles(data.Build(), m_scene.Engine().Folder().Path());
        ObjectDataClass::Init(m_scene.Engine().Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
        SpriteSystem_Init();
        for (int i = 0; i < count; ++i) {
            auto* sprite = new CRoleSprite(true);
            sprite->SetObject(sample::id::kVillager, false);
            sprite->SetName("Villager");
            sprite->SetPosition(RandomPoint());
            sprite->SetSpeedFactor(30.0f);
            sprite->SetEquipmentModel(CRoleSprite::kMainHand, sample::id::kShortSword, 0, true);
            m_sprites.push_back(sprite);
        }
        m_scene.Camera().SetPerspectiveFov(1, 1000, 0.8f, 1);
        m_scene.LookAt({0, 300, -300}, {0, 0, 0});
        Frame();
        m_scene.Engine().FinishLoading();
    }
    ~Crowd()
    {
        SpriteSystem_Shutdown();
        ObjectDataClass::Release();
    }

    /// What the main thread does for the sprites in a frame, in seconds: new goals for those that arrived, the update
    /// pass, and the submission of what they show. The drawing that follows is left out.
    double Frame()
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        for (CRoleSprite* sprite : m_sprites) {
            if (sprite->GetMoveTimeLeft() <= 0.0f)
                sprite->MoveTo(RandomPoint(), true);
        }
        const Clock::time_point pass = Clock::now();
        SpriteSystem_UpdateAll(kFrame);
        g_update += std::chrono::duration<double>(Clock::now() - pass).count();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        m_scene.DrawFrame([&] {
            const Clock::time_point submit = Clock::now();
            SpriteSystem_RenderAll();
            seconds += std::chrono::duration<double>(Clock::now() - submit).count();
            g_submit += std::chrono::duration<double>(Clock::now() - submit).count();
        });
        return seconds;
    }

private:
    CSkVector3 RandomPoint()
    {
        std::uniform_real_distribution<float> place(-200.0f, 200.0f);
        return {place(m_random), 0.0f, place(m_random)};
    }

    TestScene m_scene{64, 64};
    std::mt19937 m_random{11};
    std::vector<CRoleSprite*> m_sprites;
};

/// One frame of a crowd of role sprites on the main thread, drawing left out.
void BM_RoleSpriteFrame(benchmark::State& state)
{
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(crowd.Frame());
    state.counters["sprites"] = static_cast<double>(state.range(0));
    state.counters["update_ms"] = g_update * 1000 / state.iterations();
    state.counters["submit_ms"] = g_submit * 1000 / state.iterations();
    g_update = g_submit = 0;
}
BENCHMARK(BM_RoleSpriteFrame)->Arg(20)->Arg(100)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
