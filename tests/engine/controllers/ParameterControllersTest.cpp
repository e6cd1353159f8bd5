#include "ControllerFixtures.h"
#include "engine/controllers/EventTriggerController.h"
#include "engine/controllers/GlobalAlphaController.h"
#include "engine/controllers/GlobalColorController.h"
#include "engine/controllers/MorphController.h"
#include "engine/scene/SceneTest.h"
#include "support/Hex.h"
#include "support/Streaming.h"

#include <limits>

namespace {

using testing::ElementsAre;

class ParameterControllersTest : public SceneTest {
protected:
    /// Not a number, or -1, when the entity lacks it.
    float Float(SkParameterType type) const
    {
        return m_entity->GetParameterBlock().GetParameter(type).value_or(std::nanf("")).AsFloat();
    }
    std::int64_t Number(SkParameterType type) const
    {
        const auto value = m_entity->GetParameterBlock().GetParameter(type);
        return value ? std::int64_t{value->AsUInt()} : -1;
    }

    SkRef<CSkEntity> m_entity = SkNew<CSkEntity>();
};

TEST_F(ParameterControllersTest, ColorFollowsItsTrackFromTheStartTimeOn)
{
    const auto color = Driving<CSkController_GlobalColor>(*m_entity);
    color->Update(0);
    EXPECT_EQ(Number(skPARAMTYPE_DIFFUSE_COLOR), 0xFFFFFFFF);

    color->SetStartTime(1);
    color->SetDuration(2);
    color->SetStartColor({});
    color->SetEndColor({1, 0, 1, 1});
    color->Update(4);
    EXPECT_EQ(Number(skPARAMTYPE_DIFFUSE_COLOR), -1);
    color->Update(0);
    EXPECT_EQ(Number(skPARAMTYPE_DIFFUSE_COLOR), 0xFFFF00FF);
    color->SetLoopTime(0);
    color->Update(0);
    EXPECT_EQ(Number(skPARAMTYPE_DIFFUSE_COLOR), 0x7F7F007F);

    color->SetEnabled(false);
    UpdateAt(*color, 0);
    EXPECT_EQ(Number(skPARAMTYPE_DIFFUSE_COLOR), 0x7F7F007F);
}

TEST_F(ParameterControllersTest, ATargetStaysUntilAnotherEntityOrItsOwnEnd)
{
    const auto color = Driving<CSkController_GlobalColor>(*m_entity);
    EXPECT_FALSE(color->SetTarget(nullptr));
    EXPECT_FALSE(color->SetTarget(SkNew<ISkObject>().Get()));
    EXPECT_EQ(color->GetTarget(), m_entity.Get());
    EXPECT_EQ(SkClone(*color)->GetTarget(), nullptr);

    m_entity.Reset();
    EXPECT_EQ(color->GetTarget(), nullptr);
    color->Update(1);
}

TEST_F(ParameterControllersTest, AlphaFadesOverAStretchedDuration)
{
    const auto alpha = Driving<CSkController_GlobalAlpha>(*m_entity);
    alpha->SetDuration(2);
    alpha->SetStartAlpha(0.8f);
    EXPECT_EQ(alpha->SetEndAlpha(0), 1);
    alpha->SetDuration(4);

    alpha->Update(1);
    EXPECT_FLOAT_EQ(Float(skPARAMTYPE_ALPHA), 0.6f);
    EXPECT_EQ(Number(skPARAMTYPE_BLEND_MODE), skBLENDMODE_DEFAULT);
    EXPECT_EQ(Number(skPARAMTYPE_ALPHA_TEST_REFERENCE), 128);
    EXPECT_EQ(Number(skPARAMTYPE_ALPHA_TEST_MODE), skALPHATEST_GREATER);

    // The key beyond the duration is never reached.
    SetKeys<int>(*alpha, "Alpha Test Enable", {{0, 1}, {4, 0}, {5, 1}});
    alpha->Update(9);
    EXPECT_EQ(Float(skPARAMTYPE_ALPHA), 0);
    EXPECT_EQ(Number(skPARAMTYPE_ALPHA_TEST_MODE), skALPHATEST_OFF);

    UpdateAt(*alpha, -1);
    EXPECT_EQ(Float(skPARAMTYPE_ALPHA), 0);
}

TEST_F(ParameterControllersTest, AlphaWritesNothingInTheStepThatEndsIt)
{
    auto& alpha = AddTo<CSkController_GlobalAlpha>(*m_entity);
    alpha.SetTarget(m_entity.Get());
    alpha.SetLifetime(1);
    alpha.Update(1);
    EXPECT_EQ(m_entity->GetFirstChild(), nullptr);
    EXPECT_EQ(m_entity->GetParameterBlock().GetCount(), 0u);
}

TEST_F(ParameterControllersTest, AnOldAlphaChunkTurnsTheTestOffOnlyWhileTranslucent)
{
    const auto loaded =
        ObjectFrom<CSkController_GlobalAlpha>(Hex("3A931574 DD42A77B D852DCA8 2FD04D4C 01000000" + kTimingChunk +
                                                  "00000000  02000000 00000000 0000803F 00000040 00000000"));
    ASSERT_TRUE(loaded);
    const auto alpha = SkClone(*loaded);
    alpha->SetTarget(m_entity.Get());

    UpdateAt(*alpha, 1);
    EXPECT_EQ(Number(skPARAMTYPE_ALPHA_TEST_MODE), skALPHATEST_OFF);
    UpdateAt(*alpha, 0);
    EXPECT_EQ(Number(skPARAMTYPE_ALPHA_TEST_MODE), -1);
}

TEST_F(ParameterControllersTest, MorphBlendsBetweenFrames)
{
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    const struct {
        float rate;
        std::int32_t first, last;
        bool loops;
        float age;
        std::int32_t frame, next;
        float fraction;
    } cases[] = {
        {10, 5, 15, true, 0.25f, 7, 8, 0.5f},
        {10, 0, 10, true, 1.05f, 0, 1, 0.5f},
        {10, 0, 10, true, 1, 10, 0, 0},
        {10, 0, 10, false, 3, 10, 10, 0},
        {10, 4, 4, true, 1, 0, 0, 0},
        {0, 3, 9, true, 1, 3, 3, 0},
        {1, -kMost, kMost, true, 0, -kMost, 1 - kMost, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(&test - cases);
        const auto morph = Driving<CSkController_Morph>(*m_entity);
        morph->SetSettings({.frameRate = test.rate, .firstFrame = test.first, .lastFrame = test.last});
        if (!test.loops)
            morph->SetLoopTime(-1);
        UpdateAt(*morph, test.age);
        EXPECT_EQ(static_cast<std::int32_t>(Number(skPARAMTYPE_MORPH_FRAME)), test.frame);
        EXPECT_EQ(static_cast<std::int32_t>(Number(skPARAMTYPE_MORPH_NEXT_FRAME)), test.next);
        EXPECT_NEAR(Float(skPARAMTYPE_MORPH_WEIGHT), test.fraction, 1e-4f);
    }
}

TEST_F(ParameterControllersTest, MorphHandsOutATimeWithinItsSpan)
{
    const auto morph = Driving<CSkController_Morph>(*m_entity);
    const auto timeAt = [&](float age, float endTime) {
        morph->SetSettings({.timeMode = true, .timeOffset = 1, .endTime = endTime});
        UpdateAt(*morph, age);
        return Float(skPARAMTYPE_MORPH_WEIGHT);
    };
    EXPECT_EQ(timeAt(1, 3), 2);
    EXPECT_EQ(timeAt(2.5f, 3), 1.5f);
    EXPECT_EQ(timeAt(2.5f, 1), 1);
    morph->SetLoopTime(-1);
    EXPECT_EQ(timeAt(2.5f, 3), 3);
    EXPECT_EQ(Number(skPARAMTYPE_MORPH_FRAME), -1);
}

class EventTriggerTest : public SceneTest {
protected:
    /// Which of that many updates, counted from 1, raise the event.
    std::vector<int> FiringUpdates(int count, float seconds)
    {
        std::vector<int> firing;
        int update = 0;
        const SkSubscription listener = m_entity->GetTriggerEvent().Subscribe([&] { firing.push_back(update); });
        while (++update <= count)
            m_trigger->Update(seconds);
        return firing;
    }

    SkRef<CSkEntity> m_entity = SkNew<CSkEntity>();
    SkRef<CSkController_EventTrigger> m_trigger = Driving<CSkController_EventTrigger>(*m_entity);
};

TEST_F(EventTriggerTest, GathersShortFramesAndFiresOnce)
{
    m_trigger->SetEnabled(false);
    EXPECT_THAT(FiringUpdates(3, 1), ElementsAre());
    m_trigger->SetEnabled(true);
    EXPECT_THAT(FiringUpdates(30, 0.01f), ElementsAre(4));
}

TEST_F(EventTriggerTest, FiresAfterItsStartTimeAndAgainInEachLoop)
{
    m_trigger->SetStartTime(0.5f);
    m_trigger->SetDuration(1);
    m_trigger->SetLoopTime(0.5f);
    EXPECT_THAT(FiringUpdates(16, 0.25f), ElementsAre(3, 9, 15));
}

TEST_F(EventTriggerTest, AHandlerMayLetGoOfEverything)
{
    m_trigger->SetEventId(7);
    m_trigger->SetParameters(8, 9);
    m_trigger->SetEventText("a text that is too long to lie within its string");
    m_trigger->SetDuration(2);

    std::string heard;
    const SkSubscription listener = m_entity->GetTriggerEvent().Subscribe([&](SkTriggerEventArgs& args) {
        EXPECT_EQ(args.entity, m_entity.Get());
        EXPECT_EQ(args.trigger, m_trigger.Get());
        m_entity.Reset();
        m_trigger.Reset();
        EXPECT_EQ(std::tuple(args.eventId, args.parameter1, args.parameter2, args.duration), std::tuple(7, 8, 9, 2.0f));
        heard = args.text;
    });
    m_trigger->Update(1);
    EXPECT_THAT(heard, testing::StartsWith("a text"));
}

} // namespace
