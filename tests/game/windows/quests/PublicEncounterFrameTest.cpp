#include "TradeFixture.h"

#include "game/packets/quests/PublicEncounter.h"
#include "game/windows/quests/PublicEncounterFrame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

void AppendWords(Bytes& bytes, std::initializer_list<std::int32_t> values)
{
    for (const std::int32_t value : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

Bytes Words(std::initializer_list<std::int32_t> values)
{
    Bytes bytes;
    AppendWords(bytes, values);
    return bytes;
}

/// Two text keys of 64 bytes each; a key of 64 characters fills its field without a terminator.
void AppendKeys(Bytes& bytes, std::string_view name, std::string_view message)
{
    for (const std::string_view key : {name, message}) {
        std::string field(key);
        field.resize(64);
        bytes.insert(bytes.end(), field.begin(), field.end());
    }
}

void AppendObjective(Bytes& bytes, std::int32_t id, std::string_view name, std::string_view message,
                     std::int32_t category, std::int32_t type, std::int32_t start, std::int32_t target,
                     std::int32_t flags)
{
    AppendKeys(bytes, name, message);
    AppendWords(bytes, {category, type, start, start, target, 0, 1, id, flags, 0});
}

const std::string kLongKey(64, 'K');

/// The lakeside's encounter 7, shown, in phase 1: wolves to kill, a count-down of 2.5 s, a hidden objective, a
/// second kill objective and one of category 1.
Bytes LakesideList()
{
    Bytes bytes = Words({3100, 1});
    AppendKeys(bytes, "PE_LAKE", "PE_LAKE_MSG");
    AppendWords(bytes, {7, 1, 1, 3, 0, 1});
    AppendKeys(bytes, "PE_LAKE_P1", "PE_LAKE_P1_MSG");
    AppendWords(bytes, {7, 1, 0, 0, 0, 0, 5});
    AppendObjective(bytes, 1, "PE_WOLVES", "PE_WOLVES_MSG", 0, 0, 0, 3, 1);
    AppendObjective(bytes, 2, "PE_TIME", "", 1, CPublicEncounterFrame::kCountdownType, 2500, 2500, 1);
    AppendObjective(bytes, 3, "PE_SECRET", "", 0, 0, 0, 1, 0);
    AppendObjective(bytes, 4, kLongKey, "PE_PUPS_MSG", 0, 0, 0, 2, 1);
    AppendObjective(bytes, 5, "PE_WOLVES", "", 9, 0, 0, 2, 1);
    return bytes;
}

class PublicEncounterFrameTest : public TradeFixture {
protected:
    PublicEncounterFrameTest()
        : TradeFixture({&MakeInterfaceWindow<CPublicEncounterFrame>}, "PE_INTO PE_LeaveAndClose", Data())
    {
        static const bool started = CNetCli_PublicEncounterChild::Init();
        (void)started;
        window = CPublicEncounterFrame::GetInstance();
        Deliver(LakesideList());
    }

    static sample::GameDataSet Data()
    {
        sample::GameDataSet data = sample::MakeSampleGameData();
        data.SetString("PE_LAKE", "Wolves at the Lake");
        data.SetString("PE_LAKE_MSG", "Drive them off, %s!");
        data.SetString("PE_LAKE_P1", "The Howling");
        data.SetString("PE_LAKE_P1_MSG", "They come at dusk.");
        data.SetString("PE_WOLVES", "Wolves driven off");
        data.SetString("PE_WOLVES_MSG", "Keep them from the shore.");
        data.SetString("PE_TIME", "Time left");
        data.SetString("PE_PUPS_MSG", "Pups are near.");
        return data;
    }

    CPublicEncounterFrame* window = nullptr;
};

TEST_F(PublicEncounterFrameTest, AViewStartsWithItsPhaseAndCopiesTheObjectives)
{
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Heard(), "PE_LeaveAndClose|nil;PE_LeaveAndClose|nil;") << "the list replaced, twice as the module says";
    EXPECT_EQ(Call("PE_GetPEIndex(-1)"), "0");
    EXPECT_EQ(Call("PE_GetPEIndex(1)"), "");

    Deliver(Words({3107, 7, 1}));
    EXPECT_TRUE(window->GetViews().empty()) << "a phase set makes no view";
    Deliver(Words({3105, 7, 1}));
    EXPECT_EQ(Heard(), "PE_INTO|nil;");
    EXPECT_EQ(Call("PE_GetPEIndex(-1)"), "1");
    EXPECT_EQ(Call("PE_GetPEIndex(1)"), "7");
    EXPECT_EQ(Call("PE_GetPEName()"), "Wolves at the Lake The Howling");
    EXPECT_EQ(Call("PE_GetInfo(7)"), "Wolves at the Lake Drive them off, %s! The Howling 0 5 true")
        << "a text of the string table is shown as it stands";
    EXPECT_EQ(Call("PE_GetInfo(8)"), "");
    EXPECT_EQ(Call("PE_GetSFCount()"), "3 1");
    EXPECT_EQ(Call("PE_GetMessage(0)"), "Drive them off, %s!");
    EXPECT_EQ(Call("PE_GetMessage(1)"), "");

    struct Case {
        const char* call;
        const char* result;
    };
    for (const Case& c : {
             Case{"PE_GetPOBInfo(7, 0)", "Wolves driven off 0 0 0 3"},
             Case{"PE_GetPOBInfo(7, 1)", "Time left 7 1 2500 2500"},
             Case{"PE_GetPOBInfo(7, 2)", ""},
             // A key that fills its field ends with it; the string table holds no key that long.
             Case{"PE_GetPOBInfo(7, 3)", " 0 0 0 2"},
             Case{"PE_GetPOBInfo(7, 5)", ""},
             Case{"PE_GetPOBInfo(7, -1)", ""},
             Case{"POB_GetMessage(7, 1, 2)", "They come at dusk."},
             Case{"POB_GetMessage(7, 99, 2)", "They come at dusk."},
             Case{"POB_GetMessage(7, 1, 0)", "Keep them from the shore."},
             Case{"POB_GetMessage(7, 2, 0)", ""},
             Case{"POB_GetMessage(7, 3, 0)", "Pups are near."},
             Case{"POB_GetMessage(7, 1, 1)", ""},
             Case{"PE_EventIntoSendValue(7, 1)", ""},
             Case{"PE_GetPEMessage()", ""},
         })
        EXPECT_EQ(Call(c.call), c.result) << c.call;
}

TEST_F(PublicEncounterFrameTest, ProgressScoreAndTheEndReachTheView)
{
    Deliver(Words({3105, 7, 1}));
    Deliver(Words({3108, 7, 1, 1, 2}));
    EXPECT_EQ(Call("PE_GetPOBInfo(7, 0)"), "Wolves driven off 0 0 2 3");
    Deliver(Words({3104, 7, 40}));
    EXPECT_EQ(Call("PE_GetPEScore()"), "40");
    EXPECT_EQ(Call("PE_GetPOBInfo(7, 0)"), "Wolves driven off 0 0 2 3") << "a score keeps the phase's objectives";
    Heard();

    Deliver(Words({3106, 7}));
    EXPECT_EQ(Heard(), "PE_LeaveAndClose|nil;");
    EXPECT_TRUE(window->GetViews().empty());
    EXPECT_EQ(Call("PE_GetPEScore()"), "");
}

TEST_F(PublicEncounterFrameTest, ANewListEndsEveryView)
{
    Deliver(Words({3105, 7, 1}));
    ASSERT_EQ(window->GetViews().size(), 1u);
    Heard();
    Deliver(LakesideList());
    EXPECT_TRUE(window->GetViews().empty());
    EXPECT_EQ(Heard(), "PE_LeaveAndClose|nil;PE_LeaveAndClose|nil;") << "no PE_INTO without a view";
    EXPECT_EQ(Call("PE_GetPEIndex(-1)"), "0");
}

TEST_F(PublicEncounterFrameTest, CountdownsRunDownUntilTheyReachZero)
{
    Deliver(Words({3105, 7, 1}));
    Heard();
    window->Update(1.0f);
    EXPECT_EQ(Heard(), "PE_INTO|nil;");
    EXPECT_EQ(Call("PE_GetPOBInfo(7, 1)"), "Time left 7 1 1500 2500");
    window->Update(1.6f);
    EXPECT_EQ(Heard(), "PE_INTO|nil;");
    EXPECT_LT(window->GetViews().at(7).objectives.at(2).value, 0.0f) << "it may end a little below zero";
    window->Update(1.0f);
    EXPECT_EQ(Heard(), "") << "and then stops";
    EXPECT_FLOAT_EQ(window->GetViews().at(7).objectives.at(2).value, -100.0f);
}

TEST_F(PublicEncounterFrameTest, AHiddenEncounterGetsNoView)
{
    Deliver(Words({3116, 7, 1}));
    Deliver(Words({3105, 7, 1}));
    EXPECT_TRUE(window->GetViews().empty());
    EXPECT_EQ(window->GetCurrentEncounterId(), 7) << "a known encounter becomes the current one all the same";
    // An unknown phase starts the view with the encounter's current phase, when it has one.
    Deliver(Words({3116, 7, 3}));
    Deliver(Words({3107, 7, 1}));
    Deliver(Words({3105, 7, 9}));
    EXPECT_TRUE(window->GetViews().empty()) << "the start of an unknown phase leaves no current phase";
}

} // namespace
