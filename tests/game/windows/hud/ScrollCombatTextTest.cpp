#include "WorldFixture.h"

#include "game/windows/hud/ScrollCombatTextFrame.h"
#include "ui/widgets/FontString.h"

#include <gmock/gmock.h>

namespace {

using Label = CScrollCombatTextFrame::Label;
using Motion = CScrollCombatTextFrame::Motion;

sample::GameDataSet TextData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.SetString("SYS_INCREASE_EXP", "+%d XP %s"); // a format from data that asks for more than it gets
    data.SetString("SYS_BLOCK", "Block");
    data.SetString("SYS_MISS", "Miss");
    return data;
}

class CombatTextTest : public WorldFixture {
protected:
    CombatTextTest() : WorldFixture({&MakeInterfaceWindow<CScrollCombatTextFrame>}, "", TextData())
    {
        text = CScrollCombatTextFrame::GetInstance();
        game.InstallCamera({0.0f, 0.0f, -100.0f}, {0.0f, 0.0f, 0.0f});
    }

    CombatTextEntry Entry(std::int32_t kind, const CRoleSprite& source, const CRoleSprite& target,
                          std::int32_t value = CombatTextEntry::kNone)
    {
        CombatTextEntry entry;
        entry.kind = kind;
        entry.sourceId = source.GetId();
        entry.targetId = target.GetId();
        entry.value = value;
        return entry;
    }

    /// The texts of the labels, each with its colour.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Label& label : text->GetLabels()) {
            const char16_t* shown = label.text->GetText();
            std::string narrow;
            for (const char16_t* c = shown; c && *c; ++c)
                narrow += static_cast<char>(*c);
            char colour[64];
            std::snprintf(colour, sizeof colour, " (%.2f %.2f %.2f)", label.red, label.green, label.blue);
            texts.push_back(narrow + colour);
        }
        return texts;
    }

    CScrollCombatTextFrame* text = nullptr;
};

TEST_F(CombatTextTest, AHitByThePlayerBouncesWhiteAndAHitOnThePlayerRisesRed)
{
    ASSERT_NE(text, nullptr);
    text->AddCombatText(Entry(12, player, monster, 120));
    text->Update(0.01f);
    ASSERT_EQ(text->GetLabels().size(), 1u);
    const Label& dealt = text->GetLabels().front();
    EXPECT_EQ(Texts()[0], "-120 (1.00 1.00 1.00)");
    EXPECT_EQ(dealt.motion, Motion::Bounce);
    EXPECT_TRUE(dealt.followsWorld);

    text->AddCombatText(Entry(12, monster, player, 30));
    text->Update(0.01f);
    ASSERT_EQ(text->GetLabels().size(), 2u);
    const Label& taken = text->GetLabels().back();
    EXPECT_EQ(Texts()[1], "-30 (1.00 0.10 0.10)");
    EXPECT_EQ(taken.motion, Motion::Rise);
    EXPECT_FALSE(taken.followsWorld) << "its screen point is taken once";
    EXPECT_EQ(taken.verticalSpeed, 160.0f);
}

TEST_F(CombatTextTest, OnlyEntriesThatConcernThePlayerOrItsPetsAreKept)
{
    text->AddCombatText(Entry(12, monster, other, 5));
    EXPECT_TRUE(text->GetQueues().empty());
    monster.SetMaster(&player, false);
    text->AddCombatText(Entry(12, monster, other, 5));
    EXPECT_EQ(text->GetQueues().size(), 1u) << "the player's pet is the source";
    monster.SetMaster(nullptr, false);
    game.SetAllSCTVisible(true);
    text->AddCombatText(Entry(12, other, monster, 5));
    EXPECT_EQ(text->GetQueues().size(), 2u) << "everything is shown while all combat text is";
    game.SetAllSCTVisible(false);
}

TEST_F(CombatTextTest, KindsPickTheirTextsAndColours)
{
    CombatTextEntry heal = Entry(17, player, monster, 50);
    text->AddCombatText(heal);
    CombatTextEntry experience = Entry(3, player, player);
    experience.amount = 30;
    text->AddCombatText(experience);
    CombatTextEntry spell = Entry(23, player, other);
    spell.text = "Fireball";
    text->AddCombatText(spell);
    text->Update(0.01f);
    EXPECT_THAT(Texts(), testing::UnorderedElementsAre("+50 (0.67 0.86 0.45)", "+30 XP %s (0.00 0.63 0.23)",
                                                       "Fireball (0.94 0.40 0.50)"));
}

TEST_F(CombatTextTest, ABlockOnADeadUnitIsNotShownButAMissIs)
{
    monster.SetDead(true);
    text->AddCombatText(Entry(15, player, monster));
    text->AddCombatText(Entry(9, player, other));
    text->Update(0.01f);
    EXPECT_THAT(Texts(), testing::ElementsAre("Miss (1.00 0.90 0.45)"));
    monster.SetDead(false);
}

TEST_F(CombatTextTest, HitsOnOneUnitAreReleasedOneAfterAnother)
{
    for (int value : {1, 2, 3})
        text->AddCombatText(Entry(12, player, monster, value));
    text->Update(0.01f);
    ASSERT_EQ(text->GetLabels().size(), 1u) << "the first at once";
    const auto& queue = text->GetQueues().at(monster.GetId());
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_FLOAT_EQ(queue.front().delay, 0.4f) << "0.8 divided by the two that wait";
    EXPECT_FLOAT_EQ(queue.back().delay, 0.4f);

    // The queue timer lets every call through until it passes 0.2, so steps of 0.1 count one call in three.
    float counted = 0.0f;
    while (text->GetLabels().size() < 2 && counted < 1.0f) {
        text->UpdateQueues(0.1f);
        counted += 0.1f;
    }
    ASSERT_EQ(text->GetLabels().size(), 2u);
    ASSERT_EQ(text->GetQueues().at(monster.GetId()).size(), 1u);
    EXPECT_FLOAT_EQ(text->GetQueues().at(monster.GetId()).front().delay, 0.8f) << "0.8 divided by the one left";
    for (const Label& label : text->GetLabels())
        EXPECT_EQ(label.offsetX, 0.0f) << "each was the only one shown in its call";
}

TEST_F(CombatTextTest, LabelsFadeAfterThreeQuartersOfASecondAndGoAfterTheirLife)
{
    text->AddCombatText(Entry(9, monster, player));
    text->Update(0.01f);
    ASSERT_EQ(text->GetLabels().size(), 1u);
    text->UpdateLabels(1.25f - text->GetLabels().front().age);
    EXPECT_NEAR(text->GetLabels().front().text->GetAlpha(), 0.5f, 1e-5f);
    text->UpdateLabels(0.51f);
    EXPECT_EQ(text->GetLabels().size(), 1u) << "gone at the next update";
    text->UpdateLabels(0.01f);
    EXPECT_TRUE(text->GetLabels().empty());
}

TEST(CombatTextBounce, ABounceComesBackToItsAnchorAfterThreeArcs)
{
    EXPECT_LT(CScrollCombatTextFrame::BounceOffset(0.2f), 0.0f) << "up first";
    EXPECT_NEAR(CScrollCombatTextFrame::BounceOffset(2.0f * 380.0f / 960.0f), 0.0f, 1e-3f);
    EXPECT_EQ(CScrollCombatTextFrame::BounceOffset(2.0f * (380.0f + 160.0f + 80.0f) / 960.0f), 0.0f);
    EXPECT_EQ(CScrollCombatTextFrame::BounceOffset(3.0f), 0.0f);
}

} // namespace
