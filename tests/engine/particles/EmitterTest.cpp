#include "engine/particles/ParticleEmitter.h"

#include "engine/animation/AnimationInterpolator.h"
#include "engine/controllers/ControllerFixtures.h"
#include "engine/math/MersenneTwister.h"
#include "engine/particles/EmitterController.h"
#include "engine/particles/EnviroEmitter.h"
#include "engine/particles/LineEmitter.h"
#include "engine/particles/ParticleSystemController.h"
#include "engine/particles/SpriteVisualizer.h"
#include "support/MathMatchers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <numbers>

namespace {

using Emission = CSkEntity_Particle_Emitter::Emission;
constexpr float kStep = SkParticleSimulation::kStep;

std::vector<SkParticle> Live(const ISkEntity_Particle_Emitter& emitter)
{
    std::vector<SkParticle> live;
    for (const SkParticle& particle : emitter.GetParticles()) {
        if (particle.alive)
            live.push_back(particle);
    }
    return live;
}

/// Counts the steps that the emitter raises, and the seconds of each.
struct StepLog {
    explicit StepLog(CSkEntity& emitter)
        : subscription(emitter.GetEmitterEvent().Subscribe(
              [this](SkEntityTimeEventArgs& args) { seconds.push_back(args.seconds); }))
    {}

    std::vector<float> seconds;
    SkSubscription subscription;
};

class EmitterTest : public testing::Test {
protected:
    EmitterTest() { SkRandom_GetGlobalGenerator().Seed(5); }

    SkRef<CSkEntity_Particle_Emitter> m_emitter = SkNew<CSkEntity_Particle_Emitter>();
    Emission& m_emission = m_emitter->GetEmission();
};

} // namespace

TEST_F(EmitterTest, StepsInFixedTimeWithAFirstStepOfNoTime)
{
    StepLog log(*m_emitter);
    m_emission.rate = 100;
    m_emitter->Update(0.02f);
    EXPECT_TRUE(log.seconds.empty());
    m_emitter->Update(0.02f);
    EXPECT_EQ(log.seconds, (std::vector<float>{0, kStep}));
    EXPECT_FLOAT_EQ(m_emitter->GetAge(), kStep);
    // Two steps of 3 owed particles each.
    EXPECT_EQ(Live(*m_emitter).size(), 6u);

    // A long frame simulates at most half a second.
    log.seconds.clear();
    m_emitter->Update(10);
    EXPECT_EQ(log.seconds.size(), 16u);

    // After a reset the next update is a first one again, with its pre-roll, which the cap does not hold.
    m_emitter->GetBehaviour().preRoll = 2;
    m_emitter->ResetStates();
    EXPECT_TRUE(Live(*m_emitter).empty());
    log.seconds.clear();
    m_emitter->Update(0);
    EXPECT_EQ(log.seconds.size(), 67u);
    EXPECT_EQ(log.seconds[0], 0.0f);
}

TEST_F(EmitterTest, KeepsToItsMaximumAndRefillsFreedRecordsAtOnce)
{
    m_emission.maxParticles = 10;
    m_emission.rate = 1000;
    m_emission.minExtinction = m_emission.maxExtinction = 0.1f;
    std::size_t most = 0;
    for (int frame = 0; frame < 20; ++frame) {
        m_emitter->Update(kStep);
        most = std::max(most, Live(*m_emitter).size());
        EXPECT_EQ(m_emitter->GetParticles().size(), 10u);
    }
    EXPECT_EQ(most, 10u);
    EXPECT_EQ(Live(*m_emitter).size(), 10u);
    // Serials count every birth, so reused records carry new ones.
    EXPECT_GT(std::ranges::max(Live(*m_emitter), {}, &SkParticle::serial).serial, 30);

    // A particle with no life dies in the step after its birth.
    m_emitter->ResetStates();
    m_emission.minExtinction = m_emission.maxExtinction = 0;
    m_emitter->Update(kStep);
    EXPECT_EQ(Live(*m_emitter).size(), 10u);
    m_emitter->Update(kStep);
    EXPECT_TRUE(std::ranges::all_of(Live(*m_emitter), [](const SkParticle& p) { return p.age == 0; }));
}

TEST_F(EmitterTest, ARateThatIsNoNumberOwesNothingAndTheNextRateEmitsAgain)
{
    m_emitter->Update(kStep); // the first step, of no time
    for (const float rate : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()}) {
        m_emission.rate = rate;
        m_emitter->Update(kStep);
        m_emission.rate = 100;
        const std::size_t before = Live(*m_emitter).size();
        m_emitter->Update(kStep);
        EXPECT_EQ(Live(*m_emitter).size(), before + 3) << rate;
    }
    m_emission.rate = std::numeric_limits<float>::quiet_NaN();
    m_emitter->Update(kStep);
    m_emitter->ResetStates();
    m_emission.rate = 100;
    m_emitter->Update(kStep); // a first update again: its step of no time and one more
    EXPECT_EQ(Live(*m_emitter).size(), 6u) << "after a reset as before it";
}

TEST(ParticleSerials, CountFromOneAndStartOverRatherThanOverflow)
{
    EXPECT_EQ(SkParticleSimulation::NextSerial(0), 1);
    EXPECT_EQ(SkParticleSimulation::NextSerial(41), 42);
    EXPECT_EQ(SkParticleSimulation::NextSerial(std::numeric_limits<std::int32_t>::max()), 1);
}

TEST_F(EmitterTest, PlacesEachShape)
{
    m_emission.rate = 2000 / kStep;
    m_emission.maxParticles = 2000;
    m_emission.position = {1, 2, 3};
    m_emission.radius = 2;
    m_emission.extents = {1, 0, 3};
    m_emitter->GetBehaviour().planeAxis = 5; // as 2: the x-z plane
    using Type = SkParticleEmitterType;
    const auto born = [&](Type type) {
        m_emission.type = type;
        m_emitter->ResetStates();
        m_emitter->Update(0);
        m_emitter->Update(kStep);
        return Live(*m_emitter);
    };

    for (const SkParticle& p : born(Type::Box)) {
        EXPECT_LE(std::abs(p.origin.x - 1), 1.0f);
        EXPECT_EQ(p.origin.y, 2);
        EXPECT_LE(std::abs(p.origin.z - 3), 3.0f);
    }
    for (const SkParticle& p : born(Type::Sphere))
        EXPECT_NEAR((p.origin - CSkVector3(1, 2, 3)).Magnitude(), 2, 1e-4);
    for (const SkParticle& p : born(Type::Ring)) {
        EXPECT_NEAR((p.origin - CSkVector3(1, 2, 3)).Magnitude(), 2, 1e-4);
        EXPECT_EQ(p.origin.y, 2);
        EXPECT_THAT(p.direction * 2, IsNear(p.origin - CSkVector3(1, 2, 3), 1e-4f));
    }
    // A disc draws its distance without a square root: half its particles lie within half its radius.
    const std::vector<SkParticle> disc = born(Type::Disc);
    const auto inner = std::ranges::count_if(
        disc, [](const SkParticle& p) { return (p.origin - CSkVector3(1, 2, 3)).Magnitude() < 1; });
    EXPECT_NEAR(static_cast<double>(inner) / static_cast<double>(disc.size()), 0.5, 0.05);

    // No plane puts them on the point, at rest.
    m_emitter->GetBehaviour().planeAxis = 0;
    for (const SkParticle& p : born(Type::Ring)) {
        EXPECT_THAT(p.origin, IsNear(CSkVector3(1, 2, 3)));
        EXPECT_THAT(p.velocity, IsNear(CSkVector3()));
    }
}

TEST_F(EmitterTest, DeviatesAboutTheEmissionDirection)
{
    m_emitter->SetEmissionDirection({});
    EXPECT_THAT(m_emission.direction, IsNear(CSkVector3(0, 1, 0)));
    m_emitter->SetEmissionDirection({0, 0, -4});
    EXPECT_THAT(m_emission.direction, IsNear(CSkVector3(0, 0, -1)));

    m_emission.rate = 100 / kStep;
    m_emission.maxParticles = 100;
    m_emission.deviation = 0.3f;
    m_emission.minSpeed = m_emission.maxSpeed = 2;
    m_emitter->Update(0);
    m_emitter->Update(0);
    m_emitter->Update(kStep);
    float widest = 0;
    for (const SkParticle& p : Live(*m_emitter)) {
        EXPECT_NEAR(p.velocity.Magnitude(), 2, 1e-4);
        const float angle = std::acos(std::clamp(-p.direction.z, -1.0f, 1.0f));
        EXPECT_LE(angle, 0.3f * std::numbers::sqrt2_v<float> + 1e-4f);
        widest = std::max(widest, angle);
    }
    EXPECT_GT(widest, 0.2f);
}

TEST_F(EmitterTest, TheCollectorAndTheForcesMoveTheParticles)
{
    m_emission.rate = 1 / kStep;
    m_emission.minSpeed = m_emission.maxSpeed = 0;
    m_emission.minExtinction = m_emission.maxExtinction = 100;
    m_emitter->GetBehaviour().collector = {10, 0, 0};
    m_emitter->GetBehaviour().strength = 1;
    m_emitter->Update(0);
    m_emitter->Update(kStep);
    // With no falloff the attenuation is 1: each step moves it 0.03 towards the collector.
    const SkParticle first = Live(*m_emitter).front();
    EXPECT_THAT(first.position, IsNear(CSkVector3(kStep, 0, 0)));
    EXPECT_THAT(first.direction, IsNear(CSkVector3(1, 0, 0)));

    m_emitter->GetBehaviour().strength = 0;
    m_emission.force0 = {0, -5, 0};
    m_emission.force1 = {0, -5, 0};
    m_emitter->Update(kStep);
    EXPECT_THAT(Live(*m_emitter).front().velocity, IsNear(CSkVector3(0, -10 * kStep, 0)));
}

TEST_F(EmitterTest, LocalParticlesMoveWithTheEmitterAndWorldOnesStay)
{
    m_emission.rate = 1 / kStep;
    m_emission.minSpeed = m_emission.maxSpeed = 0;
    m_emission.minExtinction = m_emission.maxExtinction = 100;
    for (const std::int32_t local : {1, 0}) {
        m_emission.localSpace = local;
        m_emitter->SetTranslation({5, 0, 0});
        m_emitter->ResetStates();
        m_emitter->Update(kStep);
        m_emitter->SetTranslation({9, 0, 0});
        m_emitter->Update(kStep);
        std::vector<SkParticle> live = Live(*m_emitter);
        std::ranges::sort(live, {}, &SkParticle::serial);
        ASSERT_EQ(live.size(), 3u);
        EXPECT_THAT(live[0].position, IsNear(CSkVector3(local ? 0 : 5, 0, 0)));
        EXPECT_THAT(live[2].position, IsNear(CSkVector3(local ? 0 : 9, 0, 0)));
    }
}

TEST(EmitterControllerTest, WritesItsTracksAtEveryStep)
{
    const auto emitter = SkNew<CSkEntity_Particle_Emitter>();
    const auto controller = Driving<CSkController_Particle_Emitter>(*emitter);
    emitter->Update(kStep);
    const Emission& e = emitter->GetEmission();
    EXPECT_EQ(e.maxParticles, 200);
    EXPECT_EQ(e.rate, 5);
    EXPECT_EQ(e.radius, 20);
    EXPECT_FLOAT_EQ(e.deviation, 0.2f);
    EXPECT_EQ(e.minExtinction, 3);
    EXPECT_EQ(e.maxSpeed, 3);
    EXPECT_THAT(e.direction, IsNear(CSkVector3(0, 1, 0)));

    // Integer tracks step at their keys, as every controller's do; so does the shape.
    SetKeys<int>(*controller, "Maximum Particles", {{0.0f, 0}, {1.0f, 10}});
    SetKeys<SkParticleEmitterType>(*controller, "Type",
                                   {{0.0f, SkParticleEmitterType::Point}, {1.0f, SkParticleEmitterType::Sphere}});
    SetKeys<CSkVector3>(*controller, "Emission Direction", {{0.0f, {3, 0, 0}}});
    controller->SetAge(0.55f - kStep);
    emitter->Update(kStep);
    EXPECT_EQ(e.maxParticles, 0);
    EXPECT_EQ(e.type, SkParticleEmitterType::Point);
    EXPECT_THAT(e.direction, IsNear(CSkVector3(1, 0, 0)));
    controller->SetAge(1);
    emitter->Update(kStep);
    EXPECT_EQ(e.type, SkParticleEmitterType::Sphere);
    EXPECT_EQ(e.maxParticles, 10);

    // A span of 2 that loops repeats; one that does not holds its end.
    SetKeys<float>(*controller, "Emission Rate", {{0.0f, 0}, {2.0f, 20}});
    controller->SetDuration(2);
    for (const auto& [loop, expected] : {std::pair{0.0f, 5.0f}, std::pair{-1.0f, 20.0f}}) {
        controller->SetLoopTime(loop);
        controller->SetAge(2.5f - kStep);
        emitter->Update(kStep);
        EXPECT_FLOAT_EQ(e.rate, expected);
    }
}

TEST(EmitterControllerTest, BindsOnlyStandardEmittersAndPreRolls)
{
    const auto visualizer = SkNew<CSkEntity_Particle_Visualizer_Sprite>();
    const auto emitter = SkNew<CSkEntity_Particle_Emitter>();
    visualizer->SetEmitter(emitter.Get());
    const auto controller = SkNew<CSkController_Particle_Emitter>();
    controller->GetSettings().preRoll = 1;
    controller->SetTarget(visualizer.Get());
    EXPECT_EQ(controller->GetTarget(), emitter.Get());
    EXPECT_FLOAT_EQ(controller->GetAge(), 1);

    // The emitter simulates its pre-roll on its first update, and each step ages the controller too.
    StepLog log(*emitter);
    emitter->Update(0);
    EXPECT_EQ(log.seconds.size(), 34u);
    EXPECT_NEAR(controller->GetAge(), 1 + 33 * kStep, 1e-4);

    const auto enviro = SkNew<CSkEntity_Particle_Emitter_Enviro>();
    EXPECT_TRUE(controller->SetTarget(enviro.Get()));
    EXPECT_EQ(controller->GetTarget(), emitter.Get());

    // A controller outlives its emitter.
    controller->SetTarget(SkNew<CSkEntity_Particle_Emitter>().Get());
    EXPECT_EQ(controller->GetTarget(), nullptr);
}

TEST(EnviroEmitterTest, FillsABoxAroundItAndFadesWhatLeavesTheActiveOne)
{
    SkRandom_GetGlobalGenerator().Seed(9);
    const auto emitter = SkNew<CSkEntity_Particle_Emitter_Enviro>();
    emitter->SetTranslation({100, 0, 0});
    CSkEntity_Particle_Emitter_Enviro::Parameters& p = emitter->GetParameters();
    p.minExtinction = p.maxExtinction = 5;
    p.gustFrequency = 0;
    emitter->Update(0);
    emitter->Update(kStep);
    ASSERT_FALSE(Live(*emitter).empty());
    for (const SkParticle& particle : Live(*emitter)) {
        EXPECT_LE(std::abs(particle.origin.x - 100), 10.0f);
        EXPECT_LE(std::abs(particle.origin.y), 5.0f);
        // Born outside an active box of no size, so with at most 0.3 s to live after its first step; and at rest in
        // a new record.
        EXPECT_TRUE(particle.age == 0 || particle.age >= 5 - 0.3f) << particle.age;
        EXPECT_THAT(particle.velocity, IsNear(CSkVector3()));
    }
    EXPECT_FLOAT_EQ(emitter->GetEntityBounds().radius, 0);

    // Inside a large active box they live out their lives, and gusts push them about.
    emitter->ResetStates();
    p.activeExtents = {1000, 1000, 1000};
    emitter->InvalidateBounds();
    p.gustFrequency = 1 / kStep;
    p.gustProbability = 1;
    p.gustAscent = p.gustDescent = 0;
    emitter->Update(0);
    for (int step = 0; step < 10; ++step)
        emitter->Update(kStep);
    for (const SkParticle& particle : Live(*emitter)) {
        EXPECT_LT(particle.age, 1.0f);
        EXPECT_NEAR(particle.velocity.y, 0, 1e-5) << "a gust without tilt is level";
        if (particle.age > 0) {
            EXPECT_GT(particle.velocity.Magnitude(), 0);
        }
    }
    EXPECT_NEAR(emitter->GetEntityBounds().radius, 2000 * std::sqrt(3.0f), 0.1);
}

TEST(EnviroEmitterTest, ItsControllerBindsThroughTheVisualizer)
{
    const auto emitter = SkNew<CSkEntity_Particle_Emitter_Enviro>();
    const auto visualizer = SkNew<CSkEntity_Particle_Visualizer_Sprite>();
    emitter->SetVisualizer(visualizer.Get());
    EXPECT_EQ(visualizer->GetParent(), emitter.Get());
    EXPECT_EQ(visualizer->GetEmitter(), emitter.Get());

    const auto controller = Driving<CSkController_Particle_Emitter_Enviro>(*visualizer);
    EXPECT_EQ(controller->GetTarget(), emitter.Get());
    emitter->Update(kStep);
    EXPECT_THAT(emitter->GetParameters().activeExtents, IsNear(CSkVector3(100, 400, 100)));
    EXPECT_EQ(emitter->GetParameters().minGustStrength, 8);
    EXPECT_TRUE(Driving<CSkController_Particle_Emitter_Enviro>(*SkNew<CSkEntity_Particle_Emitter>())->GetTarget() ==
                nullptr);
}

TEST(LineEmitterTest, EmitsAlongTheSegmentBetweenItsLinks)
{
    SkRandom_GetGlobalGenerator().Seed(3);
    const auto root = SkNew<CSkEntity>();
    const auto emitter = SkNew<CSkEntity_Particle_Emitter_Line>();
    root->AddChild(*emitter);
    emitter->SetTranslation({0, 0, 2});
    CSkEntity_Particle_Emitter_Line::Parameters& p = emitter->GetParameters();
    p.radialDeviation = 0;
    p.minSpeed = p.maxSpeed = 1;
    const auto born = [&] {
        emitter->ResetStates();
        emitter->Update(0);
        emitter->Update(kStep);
        return Live(*emitter);
    };

    // Without links the segment rises 5 units from the emitter.
    for (const SkParticle& particle : born()) {
        EXPECT_THAT(particle.origin, IsNear(CSkVector3()));
        EXPECT_THAT(particle.velocity, IsNear(CSkVector3(0, 1, 0)));
    }

    const auto start = SkNew<CSkEntity>();
    auto end = SkNew<CSkEntity>();
    root->AddChild(*start);
    root->AddChild(*end);
    start->SetTranslation({-4, 0, 2});
    end->SetTranslation({4, 0, 2});
    emitter->SetLinkEntity0(start.Get());
    emitter->SetLinkEntity1(end.Get());
    p.positionWeight = 1;
    for (const SkParticle& particle : born()) {
        EXPECT_THAT(particle.origin, IsNear(CSkVector3(4, 0, 0)));
        EXPECT_THAT(particle.velocity, IsNear(CSkVector3(1, 0, 0)));
    }
    p.positionWeight = 0.5f;
    p.radialDeviation = 2;
    for (const SkParticle& particle : born()) {
        EXPECT_NEAR(particle.origin.x, 0, 1e-4);
        EXPECT_LE(CSkVector3(0, particle.origin.y, particle.origin.z).Magnitude(), 2.0001f);
    }
    EXPECT_NEAR(emitter->GetEntityBounds().radius, 12, 1e-4);

    // Losing one end loses both.
    root->RemoveChild(*end);
    end = nullptr;
    EXPECT_EQ(emitter->GetLinkEntity0(), nullptr);
    EXPECT_EQ(emitter->GetLinkEntity1(), nullptr);
}

TEST(LineEmitterTest, TwoLinksToOneEntityEachHearOfItsEnd)
{
    const auto emitter = SkNew<CSkEntity_Particle_Emitter_Line>();
    auto both = SkNew<CSkEntity>();
    const auto other = SkNew<CSkEntity>();
    emitter->SetLinkEntity0(both.Get());
    emitter->SetLinkEntity1(both.Get());
    emitter->SetLinkEntity0(other.Get());
    both = nullptr;
    EXPECT_EQ(emitter->GetLinkEntity1(), nullptr);
    EXPECT_EQ(emitter->GetLinkEntity0(), nullptr);
}

TEST(LineEmitterTest, ItsControllerFindsTheLinksByName)
{
    const auto root = SkNew<CSkEntity>();
    const auto emitter = SkNew<CSkEntity_Particle_Emitter_Line>();
    const auto hand = SkNew<CSkEntity>();
    hand->SetObjectName("Bip01 R Hand");
    root->AddChild(*emitter);
    root->AddChild(*hand);
    const auto controller = Driving<CSkController_Particle_Emitter_Line>(*emitter);
    SetKeys<std::string>(*controller, "Emission Link Pt 1", {{0.0f, "bip01 r hand"}});
    emitter->Update(kStep);
    EXPECT_EQ(emitter->GetLinkEntity1(), hand.Get());
    EXPECT_EQ(emitter->GetLinkEntity0(), nullptr);
    EXPECT_FLOAT_EQ(emitter->GetParameters().rate, 5);
}

namespace {

/// A system to run, and what keeps it going.
struct System {
    SkRef<ISkEntity_Particle_Emitter> emitter;
    SkRef<ISkObject> controller;
};

/// The particles as they are after that many steps, when the system is updated at that frame rate.
std::vector<SkParticle> AfterSteps(const std::function<System()>& make, float framesPerSecond, std::size_t steps)
{
    SkRandom_GetGlobalGenerator().Seed(77);
    const System system = make();
    std::vector<SkParticle> snapshot;
    std::size_t seen = 0;
    const SkSubscription watch = system.emitter->GetEmitterEvent().Subscribe([&] {
        if (seen++ == steps)
            snapshot.assign(system.emitter->GetParticles().begin(), system.emitter->GetParticles().end());
    });
    while (seen <= steps)
        system.emitter->Update(1 / framesPerSecond);
    return snapshot;
}

} // namespace

TEST(ParticleSystemTest, ASeededSystemRepeatsAtAnyFrameRate)
{
    const auto standard = [] {
        const auto emitter = SkNew<CSkEntity_Particle_Emitter>();
        const auto controller = Driving<CSkController_Particle_Emitter>(*emitter);
        SetKeys<SkParticleEmitterType>(*controller, "Type", {{0.0f, SkParticleEmitterType::Box}});
        SetKeys<CSkVector3>(*controller, "Extents", {{0.0f, {2, 1, 2}}});
        SetKeys<float>(*controller, "Emission Rate", {{0.0f, 10}, {2.0f, 200}});
        SetKeys<float>(*controller, "Minimum Extinction", {{0.0f, 0.5f}});
        SetKeys<float>(*controller, "Minimum Speed", {{0.0f, 1}});
        SetKeys<CSkVector3>(*controller, "Force 0", {{0.0f, {0, -3, 0}}, {1.0f, {2, 0, 0}}});
        SetKeys<float>(*controller, "Strength", {{0.0f, 2}});
        SetKeys<CSkVector3>(*controller, "Maximum Orientation", {{0.0f, {90, 0, 45}}});
        controller->SetDuration(2);
        controller->SetLoopTime(0);
        return System{emitter, controller};
    };
    const auto enviro = [] {
        const auto emitter = SkNew<CSkEntity_Particle_Emitter_Enviro>();
        const auto controller = Driving<CSkController_Particle_Emitter_Enviro>(*emitter);
        SetKeys<float>(*controller, "Gust Frequency", {{0.0f, 5}});
        SetKeys<float>(*controller, "Gust Affect Probability", {{0.0f, 0.5f}});
        SetKeys<float>(*controller, "Emission Rate", {{0.0f, 100}});
        SetKeys<CSkVector3>(*controller, "Force 0", {{0.0f, {0, -1, 0}}});
        return System{emitter, controller};
    };

    for (const auto& make : {std::function<System()>(standard), std::function<System()>(enviro)}) {
        const std::vector<SkParticle> slow = AfterSteps(make, 20, 150);
        const std::vector<SkParticle> fast = AfterSteps(make, 144, 150);
        ASSERT_GT(slow.size(), 50u);
        ASSERT_EQ(slow.size(), fast.size());
        EXPECT_EQ(std::memcmp(slow.data(), fast.data(), slow.size() * sizeof(SkParticle)), 0);
        // Another seed gives other particles.
        SkRandom_GetGlobalGenerator().Seed(78);
        const System other = make();
        for (int frame = 0; frame < 200; ++frame)
            other.emitter->Update(0.05f);
        EXPECT_NE(std::memcmp(slow.data(), other.emitter->GetParticles().data(),
                              std::min(slow.size(), other.emitter->GetParticles().size()) * sizeof(SkParticle)),
                  0);
    }
}

TEST(ParticleSystemTest, TheControllerLetsItEmitOnlyWithinItsSpan)
{
    const auto container = SkNew<CSkEntity_Container_Impl>();
    const auto system = SkNew<CSkEntity_Container_Impl>();
    const auto sprites = SkNew<CSkEntity_Particle_Visualizer_Sprite>();
    const auto emitter = SkNew<CSkEntity_Particle_Emitter>();
    emitter->GetEmission().rate = 7;
    sprites->SetEmitter(emitter.Get());
    system->AddChild(*sprites);

    auto controller = SkNew<CSkController_ParticleSystem>();
    controller->SetTarget(container.Get());
    controller->AttachSystem(system);
    EXPECT_EQ(emitter->GetEmission().rate, 0);
    controller->SetStartTime(1);
    controller->SetDuration(2);

    // Without looping: on from 1 s to 3 s.
    std::vector<float> rates;
    for (int tick = 0; tick < 8; ++tick) {
        controller->Update(0.5f);
        rates.push_back(emitter->GetEmission().rate);
    }
    EXPECT_EQ(rates, (std::vector<float>{0, 7, 7, 7, 7, 0, 0, 0}));
    EXPECT_EQ(system->GetParent(), container.Get());

    // Looping with a gap of 1 s: on for 2 s of every 3.
    controller->SetAge(0);
    controller->SetStartTime(0);
    controller->SetLoopTime(1);
    rates.clear();
    for (int tick = 0; tick < 12; ++tick) {
        controller->Update(0.5f);
        rates.push_back(emitter->GetEmission().rate);
    }
    EXPECT_EQ(rates, (std::vector<float>{7, 7, 7, 0, 0, 7, 7, 7, 7, 0, 0, 7}));

    // A controller that was only read has a name but no system, and does nothing.
    const auto read = SkNew<CSkController_ParticleSystem>();
    read->SetSystemName("fire.ros");
    EXPECT_EQ(read->GetSystem(), nullptr);
    read->SetTarget(container.Get());
    EXPECT_TRUE(read->Update(1));

    // Going, it takes its system away.
    controller = nullptr;
    EXPECT_EQ(system->GetParent(), nullptr);
}

TEST_F(EmitterTest, AlongAPathEachParticleFollowsTheAnimationOverItsLife)
{
    // One track that rises 10 units in a second; the particles live 2 seconds, so half their life covers 5.
    std::vector<SkKeyFrame> keys{{0, CSkVector3::All(1), {}, {}}, {1, CSkVector3::All(1), {}, {0, 10, 0}}};
    const auto rise = SkNew<CSkAnimation>(1.0f, keys);
    const auto path = SkNew<CSkAnimationInterpolator>(1);
    path->AddAnimation(*rise, 0, 0, 0, CSkAnimation::kPlayOnce);
    m_emitter->SetPathAnimation(path.Get());
    m_emission.rate = 10 / kStep;
    m_emission.maxParticles = 10;
    m_emission.minExtinction = m_emission.maxExtinction = 2;
    m_emission.position = {3, 0, 0};
    m_emitter->GetBehaviour().pathMirroring = true;
    m_emitter->GetBehaviour().mirrorPlane = 3;

    m_emitter->Update(kStep);
    for (int step = 0; step < 33; ++step)
        m_emitter->Update(kStep);
    int up = 0, down = 0;
    for (const SkParticle& p : Live(*m_emitter)) {
        EXPECT_NEAR(p.age, 1.0f, 0.02f);
        // The path is sampled before the step ages the particle.
        EXPECT_NEAR(std::abs(p.position.y), 5 * (p.age - kStep), 0.01f);
        EXPECT_NEAR(p.position.x, 3, 1e-5);
        EXPECT_NEAR(std::abs(p.direction.y), 1, 1e-5) << "the direction follows the path";
        (p.position.y > 0 ? up : down) += 1;
        EXPECT_EQ(p.mirrored != 0, p.position.y < 0);
    }
    EXPECT_GT(up, 0);
    EXPECT_GT(down, 0);
}
