#include "KeyFrameFixtures.h"
#include "engine/animation/AnimationInterpolator.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/engine/RunningEngine.h"

namespace {

constexpr float kOnce = CSkAnimation::kPlayOnce;

class KeyFrameTest : public SceneTest {
protected:
    static float X(const CSkAnimationInterpolator& interpolator, std::size_t track = 0)
    {
        return interpolator.GetPose()[track].translation.x;
    }

    const ByteBuffer kFile = Hex("02000000 00000040 01000000 07000000"
                                 "00000000 0000803F 0000803F 0000803F 00000000 00000000 00000000 0000803F"
                                 "         00000000 00000000 00000000"
                                 "00000040 00004040 00004040 00004040 00000000 0000803F 00000000 00000000"
                                 "         00008040 00000000 00000000");
};

TEST_F(KeyFrameTest, ReadsAndWritesTheRawStream)
{
    CSkMemoryStream in(kFile);
    const auto animation = CSkAnimation::Read(in);
    ASSERT_TRUE(animation);
    SkKeyFrame pose[1];
    animation->Sample(1, kOnce, 1, pose);
    EXPECT_THAT(pose[0].scale, IsNear(CSkVector3::All(2)));
    EXPECT_THAT(pose[0].rotation, IsNear(kQuarterTurn));
    EXPECT_THAT(pose[0].translation, IsNear(CSkVector3(2, 0, 0)));

    CSkMemoryStream out;
    ASSERT_TRUE(animation->Write(out));
    EXPECT_THAT(out.View(), testing::ElementsAreArray(kFile));

    ForEachDamagedCopy(kFile, [&](ByteView bytes) {
        CSkMemoryStream damaged(bytes);
        if (const auto survivor = CSkAnimation::Read(damaged)) {
            EXPECT_GE(bytes.size(), kFile.size());
            survivor->Sample(2.25f, 0.5f, 0.5f, pose);
        }
    });
}

TEST_F(KeyFrameTest, TheResourceManagerSharesAnimations)
{
    RunningEngine engine;
    engine.AddFile("slide.ani", kFile);
    const auto animation = engine.Resources().LoadAnimation("slide.ani");
    ASSERT_TRUE(animation);
    EXPECT_EQ(engine.Resources().LoadAnimation("slide.ani"), animation);
    EXPECT_FALSE(engine.Resources().LoadAnimation("missing.ani"));
}

TEST_F(KeyFrameTest, SamplesEveryTrack)
{
    // Three keys, a single one, and two at the same time.
    const auto animation = SkNew<CSkAnimation>(
        2.0f, std::vector{KeyAt(0, {}), KeyAt(0.5f, {10, 0, 0}), KeyAt(2, {4, 0, 0}), KeyAt(2, {7, 0, 0}),
                          KeyAt(0, {1, 0, 0}), KeyAt(0, {2, 0, 0}), KeyAt(2, {2, 0, 0})});
    const struct {
        float time, loopGap, weight;
        std::array<float, 4> expected;
    } cases[] = {
        {0, kOnce, 1, {0, 7, 2, 100}},          {0.25f, kOnce, 1, {5, 7, 2, 100}},
        {1.25f, kOnce, 1, {7, 7, 2, 100}},      {2, kOnce, 0.25f, {76, 76.75f, 75.5f, 100}},
        {2.1f, kOnce, 1, {100, 100, 100, 100}}, {2.125f, 0.5f, 1, {3, 7, 1.75f, 100}},
        {2.75f, 0.5f, 1, {5, 7, 2, 100}},       {4.25f, 0, 1, {5, 7, 2, 100}},
    };
    for (const auto& c : cases) {
        std::vector pose(4, KeyAt(0, {100, 0, 0}));
        animation->Sample(c.time, c.loopGap, c.weight, pose);
        for (std::size_t track = 0; track < pose.size(); ++track)
            EXPECT_NEAR(pose[track].translation.x, c.expected[track], 1e-4f) << c.time << " track " << track;
    }

    SkKeyFrame pose[1];
    SkNew<CSkAnimation>(0.0f, std::vector{KeyAt(0, {3, 0, 0})})->Sample(1, 0, 1, pose);
    EXPECT_EQ(pose[0].translation.x, 3) << "a loop without length";
}

TEST_F(KeyFrameTest, LaterAnimationsWaitAndFadeOverEarlierOnes)
{
    const auto interpolator = SkNew<CSkAnimationInterpolator>(1);
    interpolator->AddAnimation(*Slide(1, {}), 0, 0, 0, 0);
    interpolator->AddAnimation(*SkNew<CSkAnimation>(4.0f, std::vector{KeyAt(4, {8, 0, 0})}), 2, 1, 2, kOnce);
    EXPECT_EQ(interpolator->GetEndTime(), 6);

    for (const auto& [time, x] : {std::pair{1.9f, 0.0f}, {2.25f, 2}, {3.5f, 8}, {5.5f, 2}, {6.5f, 0}}) {
        interpolator->Advance(time - interpolator->GetTime());
        EXPECT_NEAR(X(*interpolator), x, 1e-3f) << time;
    }
    interpolator->SetTime(2.5f);
    EXPECT_NEAR(X(*interpolator), 4, 1e-3f);
}

TEST_F(KeyFrameTest, BlendsOutOfThePoseThatItWasIn)
{
    const auto interpolator = SkNew<CSkAnimationInterpolator>(1);
    interpolator->AddAnimation(*Slide(1, {8, 0, 0}), 0, 0, 0, kOnce);
    interpolator->Advance(1);
    interpolator->BeginBlend(2);
    EXPECT_FALSE(interpolator->HasAnimations());
    interpolator->AddAnimation(*Slide(10, {}), 0, 0, 0, kOnce);
    interpolator->Advance(0.5f);
    EXPECT_FLOAT_EQ(X(*interpolator), 6);

    const auto clone = SkClone(*interpolator);
    clone->Advance(1);
    EXPECT_FLOAT_EQ(X(*clone), 2);
    clone->Advance(1);
    EXPECT_FLOAT_EQ(X(*clone), 0);
}

TEST_F(KeyFrameTest, TakesFromAnotherInterpolator)
{
    const auto source = SkNew<CSkAnimationInterpolator>(2);
    source->AddAnimation(*Slide(1, {8, 0, 0}, 2), 0, 0, 0, kOnce);
    const auto twin = SkClone(*source);
    source->Advance(0.5f);
    EXPECT_TRUE(twin->CopyState(*source));
    EXPECT_FLOAT_EQ(X(*twin), 4);

    const auto target = SkNew<CSkAnimationInterpolator>(2);
    EXPECT_FALSE(target->CopyState(*source));
    target->SetTrackGroupBits(0, 0);
    target->SetTrackGroupBits(1, 6);
    target->BlendFrom(*source, 4, 0.5f);
    EXPECT_THAT((std::array{X(*target, 0), X(*target, 1)}), testing::ElementsAre(0, 2));
    target->BlendFrom(*source, CSkAnimationInterpolator::kAllGroups, 0.5f);
    EXPECT_THAT((std::array{X(*target, 0), X(*target, 1)}), testing::ElementsAre(2, 3));
}

} // namespace
