#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

class Event : public testing::Test {
protected:
    auto Note(char letter)
    {
        return [this, letter] { m_calls += letter; };
    }

    std::string Calls()
    {
        m_event->Trigger();
        return std::exchange(m_calls, {});
    }

    std::unique_ptr<CSkEvent<>> m_event = std::make_unique<CSkEvent<>>();
    std::string m_calls;
    CSkGUID m_keys[4];
};

} // namespace

TEST_F(Event, RunsByPriorityThenByAge)
{
    EXPECT_EQ(Calls(), "");
    for (int index = 0; index < 4; ++index)
        m_event->RegisterHandlerEx(m_keys[index], index % 2 * 5, Note("abcd"[index]));
    EXPECT_EQ(Calls(), "bdac");

    char letter = 'X';
    m_event->RegisterHandlerEx(
        m_keys[0], 9,
        [&](SkEventArgs& args) {
            m_calls += *static_cast<char*>(args.userData);
            return false;
        },
        &letter);
    EXPECT_EQ(Calls(), "bdX");

    EXPECT_TRUE(m_event->UnregisterHandler(m_keys[0]));
    EXPECT_FALSE(m_event->UnregisterHandler(m_keys[0]));
    EXPECT_EQ(Calls(), "bdc");
}

TEST_F(Event, AHandlerMayRemoveItselfAndItsSuccessor)
{
    m_event->RegisterHandler(m_keys[0], [this, text = std::string("still alive after its own removal ")] {
        m_event->UnregisterHandler(m_keys[0]);
        m_event->UnregisterHandler(m_keys[1]);
        m_event->Trigger();
        m_calls += text;
    });
    m_event->RegisterHandler(m_keys[1], Note('b'));
    m_event->RegisterHandler(m_keys[2], Note('c'));
    EXPECT_EQ(Calls(), "cstill alive after its own removal c");
    EXPECT_EQ(Calls(), "c");
}

TEST_F(Event, AHandlerAddedByTheLastOneWaitsForTheNextTrigger)
{
    m_event->RegisterHandler(m_keys[0], [this] { m_event->RegisterHandler(m_keys[1], Note('b')); });
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Calls(), "b");
}

TEST_F(Event, AHandlerMayDestroyTheEvent)
{
    const auto destroyer = m_event->Subscribe([this] { m_event.reset(); });
    m_event->RegisterHandler(m_keys[0], Note('b'));
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(destroyer.IsActive());
}

TEST_F(Event, ASubscriptionEndsWhenReplacedOrDestroyed)
{
    {
        SkSubscription subscription = m_event->Subscribe(Note('a'));
        subscription = m_event->Subscribe(Note('b'));
        const SkSubscription moved = std::move(subscription);
        EXPECT_TRUE(moved.IsActive());
        EXPECT_EQ(Calls(), "b");
    }
    EXPECT_FALSE(m_event->HasHandlers());
}

TEST_F(Event, AnEmptyHandlerThrowsAndLeavesTheEventUsable)
{
    m_event->RegisterHandler(m_keys[0], std::function<bool(SkEventArgs&)>());
    EXPECT_THROW(Calls(), std::bad_function_call);
    m_event->RegisterHandler(m_keys[0], Note('a'));
    EXPECT_EQ(Calls(), "a");
}
