#include "engine/particles/SpriteVisualizer.h"

#include "engine/animation/EntityAppearance.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/controllers/ControllerFixtures.h"
#include "engine/math/MersenneTwister.h"
#include "engine/particles/EntityVisualizer.h"
#include "engine/particles/EnviroEmitter.h"
#include "engine/particles/LineEmitter.h"
#include "engine/particles/ParticleSprite.h"
#include "engine/resources/Mesh.h"
#include "support/AllocationCount.h"
#include "support/MathMatchers.h"
#include "support/Streaming.h"
#include "support/scene/TestScene.h"

namespace {

using testing::ElementsAre;
constexpr float kStep = SkParticleSimulation::kStep;
constexpr std::size_t kHeader = 24;

/// An emitter of particles that stand still for a long time, spread over a box.
SkRef<CSkEntity_Particle_Emitter> StillParticles(std::int32_t count, const CSkVector3& extents)
{
    const auto emitter = SkNew<CSkEntity_Particle_Emitter>();
    CSkEntity_Particle_Emitter::Emission& e = emitter->GetEmission();
    e.maxParticles = count;
    e.rate = static_cast<float>(count) / kStep;
    e.type = SkParticleEmitterType::Box;
    e.extents = extents;
    e.minSpeed = e.maxSpeed = 0;
    e.minExtinction = e.maxExtinction = 1000;
    emitter->GetBehaviour().boundsRadius = 20;
    return emitter;
}

SkRef<CSkEntity_Particle_Visualizer_Sprite> SpritesOf(ISkEntity_Particle_Emitter& emitter, std::uint32_t color)
{
    const auto sprites = SkNew<CSkEntity_Particle_Visualizer_Sprite>();
    sprites->SetEmitter(&emitter);
    sprites->GetColorTrack().Clear();
    sprites->GetColorTrack().InsertKeyWithValue(0, CSkColor4::FromARGB(color));
    return sprites;
}

class VisualizerTest : public testing::Test {
protected:
    VisualizerTest() { SkRandom_GetGlobalGenerator().Seed(11); }

    /// The number of pixels that are not the background, within a box of the world around a point.
    static std::size_t Drawn(const TestScene& scene, const Picture& picture, const CSkVector3& center, float half)
    {
        const TestScene::Point low = scene.Project(center + CSkVector3(-half, half, 0));
        const TestScene::Point high = scene.Project(center + CSkVector3(half, -half, 0));
        std::size_t drawn = 0;
        for (int y = std::max(low.y, 0); y < std::min(high.y, picture.Height()); ++y) {
            for (int x = std::max(low.x, 0); x < std::min(high.x, picture.Width()); ++x)
                drawn += !testing::Matches(IsNearRgb(TestScene::kBackground, 8))(picture.At(x, y));
        }
        return drawn;
    }

    TestScene m_scene{128, 128};
};

} // namespace

TEST_F(VisualizerTest, DrawsTheLiveParticlesInBatchesOf70)
{
    const auto emitter = StillParticles(150, {6, 6, 0});
    const auto sprites = SpritesOf(*emitter, 0xFFFF0000);
    m_scene.Root().AddChild(*sprites);
    m_scene.Update(kStep);
    EXPECT_THAT(sprites->GetBatchCounts(), ElementsAre(70, 70, 10));
    EXPECT_EQ(sprites->GetModel().GetNumMeshes(), 3u);
    EXPECT_EQ(emitter->GetParent(), sprites.Get());
    EXPECT_TRUE(emitter->HasOption(SkEntityOption::NotCloned));

    const Picture picture = m_scene.Render();
    picture.Save();
    // Each sprite is a red square of 1 unit about its particle.
    const std::span<const float> sprite = sprites->GetBatchConstants(0).subspan(kHeader, 12);
    const CSkVector3 first(sprite[0], sprite[1], sprite[2]);
    EXPECT_THAT(m_scene.PixelAt(picture, first), IsNearRgb(0xFFFF0000, 8));
    EXPECT_GT(Drawn(m_scene, picture, {}, 6), 2000u);
    EXPECT_EQ(Drawn(m_scene, picture, {0, 8.5f, 0}, 1), 0u);
}

TEST_F(VisualizerTest, WritesTheHeaderAndAnimatesTheCells)
{
    m_scene.Engine().AddTexture("cells.dds", gfx::Image(64, 16, 0xFFFFFFFF));
    const auto emitter = StillParticles(1, {});
    const auto sprites = SpritesOf(*emitter, 0xFFFFFFFF);
    CSkEntity_Particle_Visualizer_Sprite::Look look;
    look.textureName = "cells";
    look.frameCount = 4;
    look.frameRate = 2;
    look.quadSize = {2, 4, 0};
    look.quadOffset = {0.5f, 1, 0};
    sprites->SetLook(look);
    m_scene.Engine().FinishLoading();
    m_scene.Root().AddChild(*sprites);

    for (int frame = 0; frame < 80; ++frame) {
        m_scene.Update(kStep);
        sprites->SetRendered(true); // as if it had been drawn
        const std::span<const float> constants = sprites->GetBatchConstants(0);
        ASSERT_EQ(constants.size(), kHeader + 12);
        const float age = emitter->GetParticles()[0].age;
        EXPECT_EQ(constants[kHeader + 4], static_cast<float>(static_cast<int>(2 * age) % 4)) << age;
        EXPECT_EQ(constants[kHeader + 5], 0);
    }
    const std::span<const float> header = sprites->GetBatchConstants(0).first(kHeader);
    EXPECT_THAT(std::vector(header.begin(), header.begin() + 8), ElementsAre(0.25f, 1, 1, 0, 1, 2, 0.5f, -1));
    // The default orientation turns the quads from the y-z plane into the x-y plane: y becomes -x and z becomes -y.
    EXPECT_THAT(std::vector(header.begin() + 8, header.begin() + 20),
                testing::Pointwise(testing::FloatNear(1e-6f), {0, -1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0}));
}

TEST_F(VisualizerTest, EachOrientationModeTurnsTheQuadsItsOwnWay)
{
    // The first three columns of the turn, worked out from the rotations of each mode; modes 3 and 6 also flip the
    // offset's y.
    const struct {
        std::int32_t mode;
        std::array<float, 12> columns;
        float offsetY;
    } cases[] = {
        {1, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 1},    {2, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0}, 1},
        {3, {0, -1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0}, -1}, {4, {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0}, 1},
        {5, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}, 1},   {6, {0, 1, 0, 0, 0, 0, -1, 0, -1, 0, 0, 0}, -1},
    };
    for (const auto& [mode, columns, offsetY] : cases) {
        SCOPED_TRACE(mode);
        const auto emitter = StillParticles(1, {});
        const auto sprites = SpritesOf(*emitter, 0xFFFFFFFF);
        CSkEntity_Particle_Visualizer_Sprite::Look look;
        look.orientationMode = mode;
        look.quadOffset = {0, 1, 0};
        sprites->SetLook(look);
        m_scene.Root().AddChild(*sprites);
        for (int frame = 0; frame < 3; ++frame) {
            m_scene.Update(kStep);
            sprites->SetRendered(true);
        }
        const std::span<const float> header = sprites->GetBatchConstants(0);
        ASSERT_GE(header.size(), kHeader);
        EXPECT_EQ(header[7], offsetY);
        EXPECT_THAT(std::vector(header.begin() + 8, header.begin() + 20),
                    testing::Pointwise(testing::FloatNear(1e-6f), columns));
        sprites->DetachFromParent();
    }
}

TEST_F(VisualizerTest, RestsWhileItIsNotDrawn)
{
    const auto emitter = StillParticles(1, {});
    const auto sprites = SpritesOf(*emitter, 0xFFFFFFFF);
    m_scene.Root().AddChild(*sprites);
    m_scene.Update(kStep);
    m_scene.Render();
    m_scene.Update(kStep);
    const float age = emitter->GetAge();
    EXPECT_GT(age, 0);

    sprites->SetTranslation({0, 0, -100});
    m_scene.Render();
    for (int frame = 0; frame < 10; ++frame)
        m_scene.Update(kStep);
    EXPECT_EQ(emitter->GetAge(), age);

    sprites->SetTranslation({});
    m_scene.Render();
    m_scene.Update(kStep);
    EXPECT_FLOAT_EQ(emitter->GetAge(), age + kStep);
    EXPECT_EQ(CountAllocations([&] { m_scene.Update(kStep); }).value_or(0), 0u);
    EXPECT_TRUE(SkEntity_SetSpriteVisualizerValue(m_scene.Root(), 0.5f));
    EXPECT_EQ(sprites->GetUpdateInterval(), 0.5f);
}

TEST_F(VisualizerTest, ItsControllerHandsOverTheLook)
{
    const auto controller = SkNew<CSkController_Particle_Visualizer_Sprite>();
    controller->GetLook().cellWidth = 0;
    controller->GetLook().frameCount = 3;
    controller->GetLook().quadSize = {2, 4, 0};
    const auto emitter = StillParticles(1, {});
    const auto enviro = SkNew<CSkEntity_Particle_Emitter_Enviro>();
    const auto sprites = SpritesOf(*emitter, 0xFFFFFFFF);
    enviro->SetVisualizer(sprites.Get());
    controller->SetTarget(enviro.Get());
    EXPECT_EQ(sprites->GetLook().cellWidth, 16) << "a width of 0 would divide by it";
    EXPECT_EQ(sprites->GetLook().frameCount, 3);
    EXPECT_EQ(sprites->GetRotationSpeedTrack().GetNumKeys(), 1);
    m_scene.Root().AddChild(*enviro);
    m_scene.Update(kStep);
    m_scene.Render();
    m_scene.Update(kStep);
    const std::span<const float> header = sprites->GetBatchConstants(0);
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(header[4], 1);
    EXPECT_EQ(header[5], 2);
}

TEST_F(VisualizerTest, AParticleSpriteEmitsWithTheFrameTimeAndGrows)
{
    m_scene.Engine().AddTexture("dot.dds", gfx::Image(8, 8, 0xFFFFFFFF));
    const auto sprite = SkNew<CSkEntity_Particle_Sprite>();
    sprite->LoadTextureByName("dot");
    m_scene.Engine().FinishLoading();
    CSkEntity_Particle_Sprite::Settings& s = sprite->GetSettings();
    s.maxSpeed = 0;
    s.minExtinction = s.maxExtinction = 100;
    s.colorAtBirth = s.colorAtDeath = 0xFF00FF00;
    s.sizeAtBirth = s.sizeAtDeath = 4;
    m_scene.Root().AddChild(*sprite);

    // 1.6 particles are owed, and the fraction is dropped.
    sprite->Update(0.016f);
    EXPECT_EQ(sprite->GetLiveCount(), 1u);
    sprite->Update(0.016f);
    EXPECT_EQ(sprite->GetLiveCount(), 2u);
    EXPECT_EQ(sprite->GetBatchConstants(0)[2], 4);

    const Picture picture = m_scene.Render();
    EXPECT_THAT(m_scene.PixelAt(picture, {}), IsNearRgb(0xFF00FF00, 8));
    EXPECT_GT(Drawn(m_scene, picture, {}, 1), 100u);

    s.rate = 2500;
    sprite->Update(0.1f);
    EXPECT_THAT(sprite->GetBatchCounts(), ElementsAre(100, 100, 52));
    sprite->ResetStates();
    EXPECT_EQ(sprite->GetLiveCount(), 252u);
}

TEST_F(VisualizerTest, AnEntityVisualizerPlacesACopyAtEachParticle)
{
    m_scene.Engine().AddObject("cube.ros", *TestScene::Model(sample::Shape::Box({1, 1, 1}), *TestScene::Material()));
    const auto emitter = StillParticles(3, {6, 6, 0});
    const auto copies = SkNew<CSkEntity_Particle_Visualizer_Entity>();
    copies->SetEmitter(emitter.Get());
    copies->SetEntityName("cube.ros");
    copies->GetAlphaTrack().Clear();
    copies->GetAlphaTrack().InsertKeyWithValue(0, 0.5f);
    m_scene.Root().AddChild(*copies);

    m_scene.Update(kStep);
    EXPECT_EQ(copies->GetParticleEntity(0), nullptr) << "the entity is still loading";
    m_scene.Engine().FinishLoading();
    m_scene.Render();
    m_scene.Update(kStep);
    for (std::size_t record = 0; record < 3; ++record) {
        CSkEntity* copy = copies->GetParticleEntity(record);
        ASSERT_NE(copy, nullptr);
        EXPECT_THAT(copy->GetTranslation(SkSpace::Local), IsNear(emitter->GetParticles()[record].position));
        EXPECT_EQ(copy->GetParameterBlock().GetParameter(skPARAMTYPE_ALPHA_TEST_MODE)->AsInt(), 0);
        EXPECT_EQ(copy->GetParent(), copies.Get());
    }
    const Picture picture = m_scene.Render();
    EXPECT_GT(Drawn(m_scene, picture, emitter->GetParticles()[1].position, 0.4f), 20u);
}

TEST_F(VisualizerTest, AnEntityVisualizerTurnsItsCopiesUpAlongTheFlight)
{
    m_scene.Engine().AddObject("cube.ros", *TestScene::Model(sample::Shape::Box({1, 1, 1}), *TestScene::Material()));
    const auto emitter = StillParticles(1, {});
    emitter->GetEmission().minSpeed = emitter->GetEmission().maxSpeed = 1;
    emitter->SetEmissionDirection({1, 0, 0});
    const auto copies = SkNew<CSkEntity_Particle_Visualizer_Entity>();
    copies->SetEmitter(emitter.Get());
    copies->SetEntityName("cube.ros");
    copies->SetOrientToDirection(true);
    m_scene.Root().AddChild(*copies);
    m_scene.Update(kStep);
    m_scene.Engine().FinishLoading();
    m_scene.Render();
    m_scene.Update(kStep);

    CSkEntity* copy = copies->GetParticleEntity(0);
    ASSERT_NE(copy, nullptr);
    ASSERT_THAT(emitter->GetParticles()[0].direction, IsNear(CSkVector3::UnitX()));
    // The copy's up axis points where its particle flies.
    EXPECT_THAT(copy->GetLocalTransformMatrix().TransformVector(CSkVector3::UnitY()), IsNear(CSkVector3::UnitX()));
}

TEST(ParticleContactSheetTest, EveryFamilyDraws)
{
    SkRandom_GetGlobalGenerator().Seed(21);
    // Five families in two rows, seen from far enough that the edges are not stretched.
    TestScene scene(360, 240);
    scene.LookAt({0, 0, -25}, {});
    scene.Engine().AddTexture("soft.dds", gfx::Image(8, 8, 0xFFFFFFFF));
    scene.Engine().AddObject("cube.ros", *TestScene::Model(sample::Shape::Box({1, 1, 1}), *TestScene::Material()));

    // A fountain that turns from orange to blue and fades.
    const auto fountain = SkNew<CSkEntity_Particle_Emitter>();
    CSkEntity_Particle_Emitter::Emission& e = fountain->GetEmission();
    e.rate = 80;
    e.deviation = 0.5f;
    e.minSpeed = 4;
    e.maxSpeed = 6;
    e.minExtinction = e.maxExtinction = 1.5f;
    e.force0 = {0, -6, 0};
    fountain->GetBehaviour().boundsRadius = 8;
    const auto sprites = SkNew<CSkEntity_Particle_Visualizer_Sprite>();
    sprites->SetEmitter(fountain.Get());
    sprites->GetColorTrack().Clear();
    sprites->GetColorTrack().InsertKeyWithValue(0, CSkColor4::FromARGB(0xFFFF8000));
    sprites->GetColorTrack().InsertKeyWithValue(1, CSkColor4::FromARGB(0xFF0040FF));
    sprites->GetAlphaTrack().SetKeyValue(1, 0.2f);
    sprites->GetScaleTrack().SetKeyValue(1, 0.3f);
    sprites->SetTranslation({-24, 6, 0});

    // A green puff that grows.
    const auto puff = SkNew<CSkEntity_Particle_Sprite>();
    puff->LoadTextureByName("soft");
    CSkEntity_Particle_Sprite::Settings& s = puff->GetSettings();
    s.rate = 40;
    s.type = 3;
    s.radius = 3;
    s.minExtinction = s.maxExtinction = 2;
    s.colorAtBirth = 0xFF00FF00;
    s.colorAtDeath = 0x4000FF80;
    s.sizeAtBirth = 1;
    s.sizeAtDeath = 3;
    puff->SetTranslation({0, 11, 0});

    // Snow in a box, as its controller sets it.
    const auto snow = SkNew<CSkEntity_Particle_Emitter_Enviro>();
    snow->SetVisualizer(SkNew<CSkEntity_Particle_Visualizer_Sprite>().Get());
    snow->SetTranslation({24, 11, 0});
    const auto snowing = SkNew<CSkController_Particle_Emitter_Enviro>();
    SetKeys<CSkVector3>(*snowing, "Extents", {{0.0f, {4, 6, 1}}});
    SetKeys<CSkVector3>(*snowing, "Active Extents", {{0.0f, {5, 8, 5}}});
    SetKeys<float>(*snowing, "Emission Rate", {{0.0f, 120}});
    SetKeys<CSkVector3>(*snowing, "Force 0", {{0.0f, {0, -2, 0}}});

    // A beam between two posts that its controller finds by name.
    const auto beam = SkNew<CSkEntity_Particle_Emitter_Line>();
    const auto from = SkNew<CSkEntity>(), to = SkNew<CSkEntity>();
    from->SetObjectName("post a");
    to->SetObjectName("post b");
    from->SetTranslation({-28, -16, 0});
    to->SetTranslation({-20, -6, 0});
    const auto beamSprites = SkNew<CSkEntity_Particle_Visualizer_Sprite>();
    beamSprites->GetColorTrack().SetKeyValue(0, CSkColor4::FromARGB(0xFF00FFFF));
    beamSprites->GetColorTrack().SetKeyValue(1, CSkColor4::FromARGB(0xFF00FFFF));
    beamSprites->GetScaleTrack().SetKeyValue(0, 0.5f);
    beamSprites->GetScaleTrack().SetKeyValue(1, 0.5f);
    beam->SetVisualizer(beamSprites.Get());
    const auto beaming = SkNew<CSkController_Particle_Emitter_Line>();
    SetKeys<std::string>(*beaming, "Emission Link Pt 0", {{0.0f, "post a"}});
    SetKeys<std::string>(*beaming, "Emission Link Pt 1", {{0.0f, "post b"}});
    SetKeys<float>(*beaming, "Emission Rate", {{0.0f, 100}});
    SetKeys<float>(*beaming, "Emission Radial Deviation", {{0.0f, 0.5f}});
    SetKeys<float>(*beaming, "Emission Pos Weight", {{0.0f, 0.5f}});
    SetKeys<float>(*beaming, "Emission Pos Deviation", {{0.0f, 0.5f}});
    SetKeys<float>(*beaming, "Minimum Speed", {{0.0f, 1}});
    SetKeys<float>(*beaming, "Maximum Speed", {{0.0f, 1}});

    // Cubes, tinted yellow by their colour curve.
    const auto rising = StillParticles(12, {3, 6, 0});
    const auto cubes = SkNew<CSkEntity_Particle_Visualizer_Entity>();
    cubes->SetEmitter(rising.Get());
    cubes->SetEntityName("cube.ros");
    cubes->GetColorTrack().SetKeyValue(0, CSkColor4::FromARGB(0xFFFFFF00));
    cubes->GetColorTrack().SetKeyValue(1, CSkColor4::FromARGB(0xFFFFFF00));
    cubes->SetTranslation({12, -11, 0});

    // Every family is drawn as its stream brings it back, and the controllers bind to the copies.
    std::vector<SkRef<CSkEntity>> families;
    for (CSkEntity* entity :
         std::initializer_list<CSkEntity*>{sprites.Get(), puff.Get(), snow.Get(), beam.Get(), cubes.Get()}) {
        families.push_back(ObjectFrom<CSkEntity>(BytesOf(*entity)));
        ASSERT_NE(families.back(), nullptr) << entity->GetClassType().name;
        scene.Root().AddChild(*families.back());
    }
    // A particle sprite's stream holds no transform.
    families[1]->SetTranslation({0, 11, 0});
    scene.Root().AddChild(*from);
    scene.Root().AddChild(*to);
    const auto snowingCopy = ObjectFrom<CSkController_Particle_Emitter_Enviro>(BytesOf(*snowing));
    const auto beamingCopy = ObjectFrom<CSkController_Particle_Emitter_Line>(BytesOf(*beaming));
    ASSERT_TRUE(snowingCopy && beamingCopy);
    snowingCopy->SetTarget(families[2].Get());
    beamingCopy->SetTarget(families[3].Get());
    ASSERT_EQ(beamingCopy->GetTarget(), families[3].Get());
    scene.Engine().FinishLoading();
    for (int frame = 0; frame < 60; ++frame) {
        scene.Update(1 / 30.0f);
        scene.Render();
        if (frame == 0)
            scene.Engine().FinishLoading();
    }
    const Picture picture = scene.Render();
    picture.Save();

    const auto drawn = [&](float x, float y, const testing::Matcher<Pixel>& color) {
        const TestScene::Point low = scene.Project({x - 4, y + 7, 0});
        const TestScene::Point high = scene.Project({x + 4, y - 7, 0});
        std::size_t count = 0;
        for (int row = std::max(low.y, 0); row < std::min(high.y, picture.Height()); ++row) {
            for (int column = std::max(low.x, 0); column < std::min(high.x, picture.Width()); ++column)
                count += testing::Matches(color)(picture.At(column, row));
        }
        return count;
    };
    EXPECT_GT(drawn(-24, 8, IsNearRgb(0xFFFF8000, 40)), 10u) << "the young fountain";
    // Old particles are faint and blue.
    const auto bluish = testing::Truly([](Pixel pixel) { return pixel.Blue() > pixel.Red() + 10; });
    EXPECT_GT(drawn(-24, 8, bluish), 5u) << "the old fountain";
    EXPECT_GT(drawn(0, 11, IsNearRgb(0xFF00FF00, 60)), 30u) << "the puff";
    EXPECT_GT(drawn(24, 11, IsNearRgb(0xFFFFFFFF, 30)), 30u) << "the snow";
    EXPECT_GT(drawn(-24, -11, IsNearRgb(0xFF00FFFF, 30)), 20u) << "the beam";
    EXPECT_GT(drawn(12, -11, IsNearRgb(0xFFFFFF00, 40)), 30u) << "the cubes";
    EXPECT_EQ(drawn(-8, -11, testing::Not(IsNearRgb(TestScene::kBackground, 8))), 0u) << "nothing between them";
}

TEST_F(VisualizerTest, SizesOfNothingDivideNothing)
{
    const auto emitter = StillParticles(3, {1, 1, 0});
    const auto sprites = SpritesOf(*emitter, 0xFFFFFFFF);
    CSkEntity_Particle_Visualizer_Sprite::Look look;
    look.cellWidth = 0;
    look.cellHeight = 0;
    look.frameCount = 0;
    look.frameRate = -3;
    look.randomSpin = true;
    sprites->SetLook(look);
    m_scene.Root().AddChild(*sprites);
    m_scene.Update(kStep);
    const std::span<const float> constants = sprites->GetBatchConstants(0);
    ASSERT_EQ(constants.size(), kHeader + 3 * 12);
    EXPECT_EQ(constants[2], 1);
    EXPECT_EQ(constants[kHeader + 4], 0);
    EXPECT_EQ(constants[kHeader + 5], 0);

    // A clone holds a clone of the emitter, and rays that reach it find the emission point.
    const auto copy = SkClone(*sprites);
    ASSERT_NE(copy->GetEmitter(), nullptr);
    EXPECT_NE(copy->GetEmitter(), emitter.Get());
    EXPECT_EQ(copy->GetEmitter()->GetParent(), copy.Get());
    EXPECT_EQ(copy->GetLook().frameRate, -3);
    CSkCollisionQuery_Ray ray(CSkRay3({0, 0, -50}, {0, 0, 1}));
    sprites->QueryCollision(ray);
    EXPECT_EQ(ray.points.size(), 1u);
    CSkCollisionQuery_Ray miss(CSkRay3({0, 50, -50}, {0, 0, 1}));
    sprites->QueryCollision(miss);
    EXPECT_TRUE(miss.points.empty());
}
