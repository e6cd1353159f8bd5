#include "engine/effects/CollectorFX.h"

#include "engine/math/MersenneTwister.h"
#include "support/Hex.h"
#include "support/MathMatchers.h"
#include "support/Mutation.h"
#include "support/Streaming.h"
#include "support/scene/TestScene.h"

namespace {

constexpr gfx::Color kSpark = 0xFFFFE040;

class CollectorTest : public testing::Test {
protected:
    CollectorTest()
    {
        m_scene.Root().AddChild(*m_effect);
        m_effect->SetModel(
            TestScene::Model(sample::Shape::Box({0.5f, 0.5f, 0.5f}), *TestScene::Material(kSpark)).Get());
        m_effect->SetLaunchSpeed(5);
        m_effect->SetDeceleration(25);
        m_effect->SetTargetPosition({10, 3, 0});
    }

    /// The updates until it is finished, at 50 a second.
    int RunToTheEnd(int most = 500)
    {
        int updates = 0;
        for (; !m_effect->IsFinished() && updates < most; ++updates)
            m_scene.Update(0.02f);
        return updates;
    }

    TestScene m_scene{128, 128};
    SkRef<CSkEntity_CollectorFX> m_effect = SkNew<CSkEntity_CollectorFX>();
};

TEST_F(CollectorTest, ThrowsItsFlyersOutAndGathersThemIn)
{
    m_scene.Update(0.02f);
    ASSERT_EQ(m_effect->GetFlyers().size(), 3u);
    for (int step = 0; step < 10; ++step)
        m_scene.Update(0.02f);
    // Stopped about half a unit out, along x, towards the target.
    for (const SkCollectorFlyer& flyer : m_effect->GetFlyers()) {
        EXPECT_THAT(flyer.turnPoint, IsNear(CSkVector3(0.5f, 0, 0), 0.06f));
        EXPECT_EQ(flyer.velocity.Magnitude(), 0);
    }
    const Picture picture = m_scene.Render();
    picture.Save();
    EXPECT_THAT(m_scene.PixelAt(picture, {0.5f, 0, 0}), IsNearRgb(kSpark, 8));

    // Half-way back each is lifted by its arc, each in its own direction.
    for (int step = 0; step < 12; ++step)
        m_scene.Update(0.02f);
    std::vector<float> lifts;
    for (const SkCollectorFlyer& flyer : m_effect->GetFlyers()) {
        const CSkVector3 position = flyer.entity->GetTranslation(SkSpace::World);
        lifts.push_back(std::hypot(position.y, position.z));
        EXPECT_GT(lifts.back(), 2);
    }
    EXPECT_NE(lifts[0], lifts[1]);
    const int updates = RunToTheEnd();
    EXPECT_LT(updates, 20);
    for (const SkCollectorFlyer& flyer : m_effect->GetFlyers()) {
        EXPECT_TRUE(flyer.arrived);
        // It stays where its last step before the end put it, a little off the closing arc.
        EXPECT_LT(flyer.entity->GetTranslation(SkSpace::World).Magnitude(), 0.8f);
    }
}

TEST_F(CollectorTest, FollowsAnEffectThatMovesAndEndsWithoutAModel)
{
    RunToTheEnd(20);
    m_effect->SetTranslation({0, 0, 8});
    EXPECT_LT(RunToTheEnd(), 100);
    for (const SkCollectorFlyer& flyer : m_effect->GetFlyers())
        EXPECT_THAT(flyer.entity->GetTranslation(SkSpace::World), IsNear(CSkVector3(0, 0, 8), 0.8f));

    const auto empty = SkNew<CSkEntity_CollectorFX>();
    empty->Update(0.1f);
    EXPECT_FALSE(empty->IsFinished());
    empty->Update(0.1f);
    EXPECT_TRUE(empty->IsFinished());
    EXPECT_STREQ(empty->GetIdleMotion(), "");
}

TEST_F(CollectorTest, NeverEndsWithoutDecelerationAndThrowsAtRandomWithoutATarget)
{
    m_effect->SetDeceleration(0);
    EXPECT_EQ(RunToTheEnd(200), 200);

    SkRandom_GetGlobalGenerator().Seed(7);
    const auto effect = SkNew<CSkEntity_CollectorFX>();
    effect->SetModel(SkNew<CSkEntity>().Get());
    effect->SetTargetPosition({0, 5, 0});
    effect->Update(0.1f);
    const CSkVector3 direction = effect->GetFlyers()[0].velocity;
    EXPECT_NEAR(direction.Magnitude(), 10, 1e-4f);
    EXPECT_EQ(direction.y, 0);
    for (const SkCollectorFlyer& flyer : effect->GetFlyers())
        EXPECT_THAT(flyer.velocity, IsNear(direction));
}

TEST_F(CollectorTest, StreamsOnlyItsEntity)
{
    const std::vector<std::uint8_t> bytes = BytesOf(*m_effect);
    EXPECT_THAT(Hex("B1C2467A C64AE291 9EE84AA5 ACDC0983 01000000"), testing::ElementsAreArray(bytes.data(), 20));
    const auto loaded = ObjectFrom<CSkEntity_CollectorFX>(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetOption(SkEntityOption::Inheritance), skINHERIT_NO_ROTATION);
    EXPECT_EQ(SkClone(*m_effect)->GetFlyers().size(), 0u);
    ForEachDamagedCopy(bytes, [](ByteView damaged) {
        if (const auto effect = ObjectFrom<CSkEntity>(damaged))
            effect->Update(0.1f);
    });
}

} // namespace
