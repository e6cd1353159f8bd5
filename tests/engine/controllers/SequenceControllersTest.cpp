#include "ControllerFixtures.h"
#include "engine/animation/ACTEntity.h"
#include "engine/animation/ACTTemplate.h"
#include "engine/animation/Frame.h"
#include "engine/animation/KeyFrameFixtures.h"
#include "engine/animation/controllers/EntityController.h"
#include "engine/animation/controllers/FrameController.h"
#include "engine/animation/controllers/MotionController.h"
#include "engine/controllers/EventTriggerController.h"
#include "support/engine/RunningEngine.h"

namespace {

using testing::ElementsAre;

class SequenceControllersTest : public testing::Test {
protected:
    SequenceControllersTest()
        : m_listener(m_root->GetTriggerEvent().Subscribe(
              [this](SkTriggerEventArgs& args) { m_startedMotions.push_back(args.eventId); }))
    {}

    /// Has the motions "one" and "two", which raise the events 1 and 2 as they start.
    static SkRef<CSkACTTemplate> Performer()
    {
        const auto body = SkNew<CSkFrame>();
        body->SetObjectName("body");
        const auto node = SkNew<CSkACTTemplateNode>();
        node->SetEmbeddedEntity(*body);
        const auto performer = SkNew<CSkACTTemplate>();
        performer->AddNode(*node);
        for (const auto& [id, name] : {std::pair(1, "one"), {2, "two"}}) {
            const auto trigger = SkNew<CSkController_EventTrigger>();
            trigger->SetEventId(id);
            const auto motion = SkNew<CSkACTMotion>(id, name);
            motion->AddNode("body", *trigger);
            performer->AddMotion(*motion);
        }
        return performer;
    }

    void AddStillAnimation(const char* name, const CSkVector3& position)
    {
        CSkMemoryStream stream;
        SkNew<CSkAnimation>(9.0f, std::vector{KeyAt(0, position), KeyAt(9, position)})->Write(stream);
        m_engine.AddFile(name, stream.View());
    }

    RunningEngine m_engine;
    SkRef<CSkFrame> m_root = SkNew<CSkFrame>();
    std::vector<int> m_startedMotions;
    SkSubscription m_listener;
};

TEST_F(SequenceControllersTest, FrameAnimationsFadeIntoOneAnother)
{
    AddStillAnimation("a.ra", {8, 0, 0});
    AddStillAnimation("b.ra", {0, 8, 0});
    AddStillAnimation("c.ra", {0, 0, 8});
    const auto controller = Driving<CSkController_Frame>(*m_root);
    SetKeys<std::string>(*controller, "Animation", {{0, "a.ra"}, {0.25f, "b.ra"}, {0.75f, "c.ra"}, {1, "missing.ra"}});
    controller->SetFadeTime(1);

    for (const CSkVector3& expected :
         {CSkVector3(8, 0, 0), {6, 2, 0}, {4, 4, 0}, {0, 6, 2}, {0, 4, 4}, {0, 2, 6}, {0, 0, 8}, {0, 0, 8}}) {
        controller->Update(0.25f);
        EXPECT_THAT(m_root->GetTranslation(SkSpace::Local), IsNear(expected)) << controller->GetAge();
    }
}

TEST_F(SequenceControllersTest, AMotionTrackStartsEachMotionOnceInSpiteOfALock)
{
    const auto performer = Performer()->Instantiate();
    performer->SetOption(SkEntityOption::MotionLock, true);
    m_root->AddChild(*performer);
    const auto controller = Driving<CSkController_Motion>(*m_root);
    SetKeys<std::string>(*controller, "Motion", {{0, "one"}, {2, "two"}});
    controller->SetDuration(4);
    controller->SetLoopTime(0);
    m_root->AddChild(*controller);

    for (int step = 0; step < 11; ++step)
        m_root->Update(0.5f);
    EXPECT_THAT(m_startedMotions, ElementsAre(1, 2, 1));
}

TEST_F(SequenceControllersTest, AnEntityIsShownForItsSpanInEachLoop)
{
    m_engine.AddObject("performer.ros", *Performer());
    auto controller = Driving<CSkController_Entity>(*m_root);
    controller->SetEntityName("performer.ros");
    controller->SetMotionName("two");
    controller->SetStartTime(1);
    controller->SetDuration(1);
    controller->SetLoopTime(1);

    std::string shown;
    SkRef<CSkEntity> instance;
    for (int step = 0; step < 7; ++step) {
        controller->Update(0.5f);
        m_root->Update(0.5f);
        instance = instance ? instance : m_root->GetFirstChild();
        shown += instance && m_root->GetFirstChild() == instance.Get() ? '#' : '.';
    }
    EXPECT_EQ(shown, "..##..#");
    EXPECT_THAT(m_startedMotions, ElementsAre(2, 2));

    controller.Reset();
    EXPECT_EQ(instance->GetRefCount(), 1);
}

TEST_F(SequenceControllersTest, AShownEntityMovesWithTheTargetAndGoesWithIt)
{
    m_engine.AddObject("frame.ros", *SkNew<CSkFrame>());
    const auto controller = Driving<CSkController_Entity>(*m_root);
    controller->SetDuration(9);
    controller->Update(1);
    EXPECT_EQ(m_root->GetNumEntities(), 0u);
    controller->SetEntityName("frame.ros");
    controller->Update(1);
    const SkRef<CSkEntity> instance = m_root->GetFirstChild();
    ASSERT_TRUE(instance);

    auto other = SkNew<CSkFrame>();
    controller->SetTarget(other.Get());
    controller->Update(1);
    EXPECT_EQ(instance->GetParent(), other.Get());

    other.Reset();
    controller->Update(1);
    EXPECT_EQ(instance->GetRefCount(), 1);
}

} // namespace
