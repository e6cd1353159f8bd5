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

} // namespace
