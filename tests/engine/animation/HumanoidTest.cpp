#include "sample/humanoid/Humanoid.h"

#include "engine/animation/ACTActionEvents.h"
#include "engine/animation/ACTEntity.h"
#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntitySearch.h"
#include "sample/humanoid/Motions.h"
#include "sample/humanoid/Skeleton.h"
#include "sample/package/PackageWriter.h"
#include "support/MathMatchers.h"
#include "support/scene/TestScene.h"

namespace {

using namespace sample::humanoid;
using testing::ElementsAre;
using testing::FloatNear;

constexpr float kFrame = 1.0f / 30;
constexpr std::int32_t kLegs = 2;
constexpr std::int32_t kUpperBody = 4;

/// The humanoid, loaded from a package into a scene.
class HumanoidTest : public testing::Test {
protected:
    static constexpr std::uint32_t kSize = 256;

    HumanoidTest()
    {
        sample::PackageWriter package;
        AddAnimations(package);
        const std::string path = AddCharacter(package, "hero");
        m_scene.Engine().AddPackage("fdb\\model.fdb", package);
        m_hero = m_scene.Engine().Resources().InstantiateEntity(path);
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_hero);
        m_skeleton = SkEntity_FindHierarchyGR2(*m_hero);
        ASSERT_TRUE(m_skeleton);
        m_skeleton->SetAlwaysUpdate(true);
        m_scene.Root().AddChild(*m_hero);
    }

    void Run(int frames)
    {
        for (; frames > 0; --frames)
            m_scene.Update(kFrame);
    }

    void Show(std::string_view motion, int frames)
    {
        SkEntity_PlayMotion(*m_hero, motion, 0, true);
        m_scene.Update(0);
        Run(frames);
    }

    CSkVector3 PositionOf(Bone bone) const { return m_skeleton->GetBoneWorldMatrices()[bone].GetTranslation(); }

    TestScene m_scene{kSize, kSize};
    SkRef<CSkEntity> m_hero;
    CSkHierarchy_GR2* m_skeleton = nullptr;
};

// Both as the run begins: the bind pose's (0.9, 1.1, 0) moved 2.4 ahead, 0.2 up and 0.15 in, and its mirror image.
constexpr CSkVector3 kLeftAnkleLanding(0.75f, 1.3f, -2.4f);
constexpr CSkVector3 kRightAnkleLanding(-0.75f, 1.3f, -2.4f);

TEST_F(HumanoidTest, PutsItsFeetWhereTheRunHasThem)
{
    Show("run_forward", 0);
    EXPECT_THAT(PositionOf(kHips), IsNear(CSkVector3(0, 7.7f, -0.3f)));
    EXPECT_THAT(PositionOf(kLeftFoot), IsNear(kLeftAnkleLanding, 0.01f));
    Run(10);
    EXPECT_THAT(PositionOf(kRightFoot), IsNear(kRightAnkleLanding, 0.02f));
    Run(30);
    EXPECT_THAT(PositionOf(kLeftFoot), IsNear(kLeftAnkleLanding, 0.02f));
}

TEST_F(HumanoidTest, SwimsLyingInTheWaterWhicheverWayItGoesAndTreadsWaterUpright)
{
    for (const char* stroke : {"swim_forward", "swim_back", "swim_left", "swim_right"}) {
        SCOPED_TRACE(stroke);
        Show("stand_idle01", 0);
        Show(stroke, 5);
        const CSkVector3 head = PositionOf(kHead);
        const CSkVector3 hips = PositionOf(kHips);
        EXPECT_LT(head.y - hips.y, 3.5f) << "the head about as high as the hips";
        EXPECT_LT(head.z, hips.z - 3.0f) << "and ahead of them";
    }
    Show("swim_idle", 5);
    EXPECT_GT(PositionOf(kHead).y - PositionOf(kHips).y, 5.0f) << "upright";
}

TEST_F(HumanoidTest, StepsRoundOnTheSpotToEitherSide)
{
    // A figure that turns where it stands steps round: the foot on the side it turns to lifts and goes out that way
    // (its left is +x), while the other stays planted.
    const struct {
        const char* motion;
        Bone leading, planted;
        float outwards;
    } steps[] = {{"shuffle_left", kLeftFoot, kRightFoot, 1.0f}, {"shuffle_right", kRightFoot, kLeftFoot, -1.0f}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.motion);
        Show("stand_idle01", 0);
        const CSkVector3 leading = PositionOf(step.leading);
        const CSkVector3 planted = PositionOf(step.planted);
        Show(step.motion, 4);
        EXPECT_GT(PositionOf(step.leading).y, leading.y + 0.6f) << "the foot lifts";
        EXPECT_GT((PositionOf(step.leading).x - leading.x) * step.outwards, 0.15f) << "and goes out to its side";
        EXPECT_THAT(PositionOf(step.planted), IsNear(planted, 0.1f)) << "the other stays";
    }
}

TEST_F(HumanoidTest, CrossFadesFromOneMotionIntoTheNext)
{
    Show("stand_idle01", 0);
    EXPECT_NEAR(PositionOf(kHips).y, 8.2f - 0.12f, 0.001f);

    SkEntity_PlayMotion(*m_hero, "dead", 0.4f);
    Run(6);
    EXPECT_NEAR(PositionOf(kHips).y, 8.2f - (0.12f + 6.85f) / 2, 0.001f);
    Run(7);
    EXPECT_NEAR(PositionOf(kHips).y, 8.2f - 6.85f, 0.001f);
}

TEST_F(HumanoidTest, StrikesWithItsArmsWhileItsLegsRun)
{
    const auto elbowAgainstChest = [&] {
        return m_skeleton->GetBoneWorldMatrices()[kSpine2].GetInverse().TransformPoint(PositionOf(kRightForearm));
    };
    Show("1h_attack01", 10);
    const CSkVector3 striking = elbowAgainstChest();
    m_hero->ResetStates();

    m_skeleton->SetBoneGroupBits("Bip01", kLegs, true);
    m_skeleton->SetBoneGroupBits("Bip01 Spine1", kUpperBody, true);
    SkEntity_PlayMotionEx(*m_hero, kLegs, "run_forward", {});
    SkEntity_PlayMotionEx(*m_hero, kUpperBody, "1h_attack01", {});
    Run(10);
    EXPECT_THAT(PositionOf(kRightFoot), IsNear(kRightAnkleLanding, 0.02f));
    EXPECT_THAT(elbowAgainstChest(), IsNear(striking, 0.001f));
}

TEST_F(HumanoidTest, RaisesTheEventsOfItsMotions)
{
    float now = 0;
    std::vector<float> times;
    const auto events = SkNew<CSkACT_ActionEvents>();
    for (const std::int32_t id : {kHitEvent, kFootstepEvent})
        events->AddHandler(id, [&](CSkController_EventTrigger&, std::uintptr_t) { times.push_back(now); });
    const auto play = [&](std::string_view motion, int frames) {
        times.clear();
        SkEntity_PlayMotion(*m_hero, motion, 0, true, events.Get());
        for (now = kFrame; frames-- > 0; now += kFrame)
            Run(1);
    };
    const auto soonAfter = [](float time) { return FloatNear(time + kFrame / 2, kFrame); };

    play("1h_attack01", 40);
    EXPECT_THAT(times, ElementsAre(soonAfter(0.4f)));
    EXPECT_TRUE(SkEntity_IsMotionComplete(*m_hero));

    play("run_forward", 38);
    EXPECT_THAT(times, ElementsAre(soonAfter(0.03f), soonAfter(0.36f), soonAfter(0.7f), soonAfter(1.03f)));
    EXPECT_FALSE(SkEntity_IsMotionComplete(*m_hero));
}

TEST_F(HumanoidTest, CarriesASwordInItsHand)
{
    const auto sword = MakeSword();
    ASSERT_TRUE(SkEntity_AttachToLinkFrame(*m_hero, *sword, "p_right_weapon"));
    m_hero->SetTranslation({100, 0, 0});
    Show("1h_attack01", 12);

    // In the bind pose the grip is at (-3.15, 7.3, 0), and the blade points ahead.
    const CSkMatrix4x4 hand = m_skeleton->GetSkinningMatrices()[kRightHand] * m_hero->GetWorldTransformMatrix();
    const CSkVector3 tip = sword->GetWorldTransformMatrix().TransformPoint({0, 7, 0});
    EXPECT_THAT(tip, IsNear(hand.TransformPoint({-3.15f, 7.3f, -7}), 0.01f));
    EXPECT_LT(tip.z, -10);
}

TEST_F(HumanoidTest, IsDrawnInEveryPoseOfEveryMotion)
{
    constexpr std::uint32_t kColumns = 8;
    SkEntity_AttachToLinkFrame(*m_hero, *MakeSword(), "p_right_weapon");
    m_scene.SetAmbient(0xFF9098A8);
    m_scene.SetSun({0.5f, -0.7f, 0.6f}, 0xFF908470);
    m_scene.Add(sample::Shape::Floor(60, 60), 0xFF587848);
    m_scene.Render();
    m_scene.Engine().FinishLoading();

    Show("stand_idle01", 0);
    m_scene.Camera().SetPerspectiveFov(1, 200, 0.45f, 1);
    m_scene.LookAt({-8, 15, -24}, {0, 13.5f, 0});
    m_scene.Render().Save("portrait");

    m_scene.LookAt({-40, 20, -34}, {0, 9.5f, 0});
    gfx::Image strips(kSize * kColumns, kSize * Motions().size());
    for (std::uint32_t row = 0; const Motion& motion : Motions()) {
        Show(motion.name, 0);
        for (std::uint32_t column = 0; column < kColumns; ++column) {
            SCOPED_TRACE(testing::Message() << motion.name << ", frame " << column);
            const Picture picture = m_scene.Render();
            // The skin has followed the bones: face and hair are reddish, as sky and ground are not.
            const CSkVector3 head = m_skeleton->GetSkinningMatrices()[kHead].TransformPoint({0, 17.2f, 0.3f});
            const Pixel atHead = m_scene.PixelAt(picture, head);
            EXPECT_GT(atHead.Red(), atHead.Green());
            EXPECT_GT(picture.Count(testing::Truly([](Pixel pixel) { return pixel.Blue() > 2 * pixel.Red(); })), 200u);

            for (std::uint32_t at = 0; at < kSize * kSize; ++at)
                strips.At(column * kSize + at % kSize, row * kSize + at / kSize) =
                    picture.At(at % kSize, at / kSize).argb;
            m_scene.Update(motion.Duration() / (motion.loops ? kColumns : kColumns - 1));
        }
        ++row;
    }
    Picture(std::move(strips)).Save("strips");
}

} // namespace
