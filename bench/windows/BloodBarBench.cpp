#include "game/windows/hud/ObjectBloodBar.h"

#include "BenchWorld.h"
#include "engine/renderer/Camera.h"
#include "engine/scene/Entity.h"
#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "gamedata/database/ObjectDataClass.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

/// A game main object with a camera and a sprite map of its own.
class BenchGameMain : public bench_world::BenchGameMain {
public:
    void Map(CRoleSprite& sprite) { m_sprites.byObjectId[sprite.GetId()] = &sprite; }
    void Unmap(CRoleSprite& sprite) { m_sprites.byObjectId.erase(sprite.GetId()); }
    void InstallCamera()
    {
        m_camera.camera = SkNew<CSkCamera>();
        m_camera.camera->SetUp(CSkVector3::UnitY());
        m_camera.camera->SetPosition({0.0f, 60.0f, -160.0f});
        m_camera.camera->SetTarget({0.0f, 0.0f, 40.0f});
    }
};

/// A role sprite with a plain body, which is all that a bar asks of it.
class BodySprite : public CRoleSprite {
public:
    BodySprite() : CRoleSprite(true) {}
    void GiveBody() { m_entity = SkNew<CSkEntity>(); }
};

std::string Layout()
{
    std::string xml = R"(<Ui><Frame name="UIParent"><Size><AbsDimension x="1024" y="768"/></Size></Frame>
  <Frame name="BarTemplate" virtual="true" hidden="true"><Size><AbsDimension x="120" y="30"/></Size>
    <Layers><Layer level="ARTWORK"><FontString name="$parentTitle"/></Layer></Layers>
    <Frames><StatusBar name="$parentBar"><Size><AbsDimension x="112" y="12"/></Size>
      <Layers><Layer level="OVERLAY"><FontString name="$parentLevel"/><FontString name="$parentValue"/>
        <Texture name="$parentTargetU"/><Texture name="$parentUTarget"/></Layer></Layers>
    </StatusBar></Frames></Frame>
)";
    for (int i = 1; i <= ObjectBloodBar::kBarCount; ++i)
        xml += "<Frame name=\"OBloodBar" + std::to_string(i) + "\" inherits=\"BarTemplate\" parent=\"UIParent\"/>\n";
    return xml + "</Ui>\n";
}

/// The health bars' pass of a frame over `count` tracked monsters spread in front of the camera.
void BM_BloodBarFrame(benchmark::State& state)
{
    RunningEngine engine;
    sample::SaveLooseFiles(sample::MakeSampleGameData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    bench_world::SetWorldLayout(engine, "Bars.xml", Layout());
    {
        BenchGameMain game;
        game.InstallCamera();
        const InterfaceWindowTable windows{{}, {&MakeInterfaceWindow<ObjectBloodBar>}};
        InterfaceManager& manager = bench_world::OpenWorldInterface(engine, game, windows);
        manager.LoadVariables();
        ObjectBloodBar& bars = *ObjectBloodBar::GetInstance();

        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(-120.0f, 120.0f);
        std::uniform_real_distribution<float> ahead(0.0f, 170.0f);
        const auto count = static_cast<int>(state.range(0));
        std::vector<std::unique_ptr<BodySprite>> sprites;
        for (int i = 0; i <= count; ++i) {
            auto sprite = std::make_unique<BodySprite>();
            sprite->SetId(0x10001 + i);
            sprite->SetObjectClass(i == 0 ? 1 : 2);
            sprite->SetPosition(i == 0 ? CSkVector3{} : CSkVector3{across(random), 0.0f, ahead(random)});
            sprite->GiveBody();
            sprite->SetMaxHP(1000);
            sprite->SetHP(700);
            sprite->SetAttackable(i != 0);
            sprite->SetHostileToAttack(i != 0);
            game.Map(*sprite);
            bars.AddObject(sprite->GetId());
            sprites.push_back(std::move(sprite));
        }
        game.SetPlayerSprite(sprites.front().get());
        bars.SetMaxDistance(200);
        bars.SetEnabled(true);

        for (auto _ : state)
            bars.Render();
        state.counters["bars"] = bars.GetUsedBarCount();

        for (auto& sprite : sprites)
            game.Unmap(*sprite);
        game.SetPlayerSprite(nullptr);
        bench_world::CloseWorldInterface(game);
    }
    ObjectDataClass::Release();
}
BENCHMARK(BM_BloodBarFrame)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
