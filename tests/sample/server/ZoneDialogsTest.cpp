#include "sample/server/ZoneTestFixture.h"

#include <string>

using namespace zone_test;

namespace {

constexpr int kSay = 151;
constexpr int kOpen = 853;
constexpr int kOption = 854;
constexpr int kClose = 855;
constexpr int kShow = 856;
constexpr int kSelect = 857;

class ZoneDialogsTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        Start({}, {kOpen, kOption, kClose, kShow});
        LogIn();
        ListCharacters();
        EnterWorld();
    }

    /// What the Elder says after the answer, counted from 0 among the question's answers.
    std::string Answer(std::int32_t choice)
    {
        const std::size_t said = received[kSay].size();
        Ask(Request(kSelect, 8, {{4, choice}}), {{kClose, received[kClose].size() + 1}, {kSay, said + 1}});
        return reinterpret_cast<const char*>(received[kSay].back().data() + 92);
    }
};

TEST_F(ZoneDialogsTest, TheElderNamesTheAnswerThatWasChosen)
{
    Say("!dialog", {{kShow, 1}});
    ASSERT_EQ(received[kOption].size(), 2u);
    EXPECT_EQ(Answer(1), "You chose \"No\".");

    Say("!ok", {{kShow, 2}});
    EXPECT_EQ(Answer(0), "You chose \"Good\".");

    // The pet's question is of its own kind, 4, with its two answers.
    Say("!pet", {{kShow, 3}});
    EXPECT_EQ(WordAt(received[kOpen].back(), 4), 4);
    ASSERT_EQ(received[kOption].size(), 5u);
    EXPECT_EQ(Answer(1), "You chose \"Leave it\".");
}

TEST_F(ZoneDialogsTest, AQuestionClosedUnansweredIsClosedAndOneDroppedForTheNextClosesNothing)
{
    const auto decline = [this] { Send(Request(kSelect, 8, {{4, -1}})); };
    // Closed unanswered: the server closes it with 855 of 4 bytes, and a late answer to it is not heard.
    Say("!dialog", {{kShow, 1}});
    decline();
    AwaitPackets(kClose, 1);
    ASSERT_EQ(received[kClose].back().size(), 4u);
    EXPECT_EQ(WordAt(received[kClose].back(), 0), kClose);
    EXPECT_TRUE(zone->State().dialogOptions.empty());
    const std::size_t said = received[kSay].size();

    // Asked over the open one: the client declines the dropped question, and the new one stays open for its answer.
    Say("!pet", {{kShow, 2}});
    Say("!ok", {{kShow, 3}});
    decline();
    EXPECT_EQ(Answer(0), "You chose \"Good\".");
    EXPECT_EQ(received[kClose].size(), 2u) << "the dropped question closed the next";
    EXPECT_EQ(received[kSay].size(), said + 3) << "two lines echoed and one answer";
}

} // namespace
