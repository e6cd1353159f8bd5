#include "BloodBarFixture.h"

#include "ui/widgets/FontString.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/StatusBar.h"
#include "ui/widgets/Texture.h"

namespace {

/// The player, a hostile monster, another player and a friendly villager, all tracked, with the bars on.
class BloodBars : public BloodBarFixture {
protected:
    explicit BloodBars(bool raidMarks = false) : BloodBarFixture(3, raidMarks)
    {
        friendly.SetId(0x10004);
        friendly.SetObjectClass(2);
        friendly.SetName("Villager");
        friendly.SetMaxHP(100);
        friendly.SetHP(100);
        friendly.SetPosition({0.0f, 0.0f, 40.0f});
        friendly.GiveBody();
        game.Register(friendly);
        for (CRoleSprite* sprite : {&player, &monster, &other, &friendly})
            bars->AddObject(sprite->GetId());
        bars->SetEnabled(true);
    }

    ~BloodBars() override
    {
        game.InstallInterface(nullptr);
        game.Unregister(friendly);
    }

    std::string Text(const std::string& name)
    {
        auto* text = dynamic_cast<CUiFontString*>(Widget(name));
        if (text == nullptr || text->GetText() == nullptr)
            return "";
        const std::u16string wide = text->GetText();
        return std::string(wide.begin(), wide.end());
    }

    /// The name of the frame that shows the sprite's bar, or "".
    std::string FrameOf(const CRoleSprite& sprite)
    {
        const ObjectBloodBar::Candidate* candidate = bars->FindCandidate(sprite.GetId());
        if (candidate == nullptr || candidate->bar < 0)
            return "";
        return "OBloodBar" + std::to_string(candidate->bar + 1);
    }

    bool LabelShown(const CRoleSprite& sprite)
    {
        return (sprite.GetDisplayBits() & CRoleSprite::kDisplayNameTitleVisible) != 0;
    }

    TestSprite friendly;
};

TEST_F(BloodBars, TheDefaultFilterShowsMonstersAndPlayersOnly)
{
    bars->Render();
    EXPECT_TRUE(bars->HasBar(monster.GetId()));
    EXPECT_TRUE(bars->HasBar(other.GetId()));
    EXPECT_FALSE(bars->HasBar(friendly.GetId()));
    EXPECT_FALSE(bars->HasBar(player.GetId()));
    EXPECT_EQ(bars->GetUsedBarCount(), 2);
    EXPECT_FALSE(LabelShown(monster)) << "a sprite with a bar hides its own label";

    bars->SetFilter(ObjectBloodBar::kDefaultFilter | ObjectBloodBar::kFilterFriendlyNpcs | ObjectBloodBar::kFilterSelf);
    bars->Render();
    EXPECT_TRUE(bars->HasBar(friendly.GetId()));
    EXPECT_TRUE(bars->HasBar(player.GetId()));
}

TEST_F(BloodBars, ABarIsFilledFromItsSprite)
{
    monster.SetHP(1);
    monster.SetLevel(11, 0);
    monster.SetGuildText("Pack");
    monster.SetTitleText("Alpha");
    bars->Render();
    const std::string frame = FrameOf(monster);
    ASSERT_NE(frame, "");
    auto* shown = dynamic_cast<CUiFrame*>(Widget(frame));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_EQ(shown->GetID(), monster.GetId());
    EXPECT_EQ(Text(frame + "BarValue"), "0") << "1 of 500 is 0 percent";
    EXPECT_EQ(dynamic_cast<CUiStatusBar*>(Widget(frame + "Bar"))->GetValue(), 0.0f);
    EXPECT_EQ(Text(frame + "BarLevel"), "11");
    const UiColor& level = Widget(frame + "BarLevel")->GetColor();
    EXPECT_EQ(level.red, 1.0f);
    EXPECT_EQ(level.green, 0.0f) << "one level above the player is red";
    EXPECT_EQ(Text(frame + "Title"), "Wolf");

    bars->SetFilter(bars->GetFilter() | ObjectBloodBar::kFilterTitles);
    monster.SetTitleVisible(true);
    monster.SetHP(250);
    bars->Render();
    EXPECT_EQ(Text(frame + "Title"), "Wolf\n[Pack]-Alpha");
    EXPECT_EQ(Text(frame + "BarValue"), "50");

    monster.SetHP(100);
    bars->UpdateHealth(monster.GetId());
    EXPECT_EQ(Text(frame + "BarValue"), "20");
}

TEST_F(BloodBars, TargetMarksFollowWhoTargetsWhom)
{
    bars->Render();
    const std::string frame = FrameOf(monster);
    ASSERT_NE(frame, "");
    EXPECT_FALSE(Widget(frame + "BarTargetU")->IsVisible());
    // What the sprite system reports of a change of target.
    const auto retarget = [this](CRoleSprite& sprite, CRoleSprite* target) {
        CRoleSprite* previous = sprite.GetTarget();
        sprite.SetTarget(target);
        game.OnSpriteEvent(&sprite, CRoleSprite::kEventTargetChanged, reinterpret_cast<std::intptr_t>(target),
                           reinterpret_cast<std::intptr_t>(previous));
    };
    retarget(monster, &player);
    EXPECT_TRUE(Widget(frame + "BarTargetU")->IsVisible());
    retarget(player, &monster);
    EXPECT_TRUE(Widget(frame + "BarUTarget")->IsVisible());
    retarget(player, &other);
    EXPECT_FALSE(Widget(frame + "BarUTarget")->IsVisible());
    EXPECT_TRUE(Widget(FrameOf(other) + "BarUTarget")->IsVisible());
}

/// The same with the raid marks' window and its icons.
class MarkedBars : public BloodBars {
protected:
    MarkedBars() : BloodBars(true) { marks = CRaidTargetFrame::GetInstance(); }

    CUiTexture* Icon(int mark) { return dynamic_cast<CUiTexture*>(Widget("RaidTargetIcon" + std::to_string(mark))); }

    CRaidTargetFrame* marks = nullptr;
};

TEST_F(MarkedBars, AMarksIconStandsLeftOfTheMarkedObjectsBarWhileItHasOne)
{
    ASSERT_NE(marks, nullptr);
    ASSERT_NE(Icon(3), nullptr);
    EXPECT_EQ(marks->GetTargetIcon(monster.GetId()), nullptr);
    marks->SetRaidTarget(monster.GetId(), 2);
    EXPECT_EQ(marks->GetTargetIcon(monster.GetId()), Icon(3));
    bars->Render();

    const ObjectBloodBar::Candidate* candidate = bars->FindCandidate(monster.GetId());
    ASSERT_TRUE(candidate != nullptr && candidate->bar >= 0);
    const ObjectBloodBar::LayoutEntry& entry = bars->GetLayoutEntry(candidate->bar);
    CUiTexture* icon = Icon(3);
    EXPECT_TRUE(icon->IsVisible());
    ASSERT_EQ(icon->GetAnchorCount(), 1u);
    const UiAnchor* anchor = icon->GetAnchor(0);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->relativeTo, Widget(FrameOf(monster))) << "the icon goes with the bar";
    EXPECT_EQ(anchor->point, UiPoint::Center);
    EXPECT_EQ(anchor->relativePoint, UiPoint::Left);
    ASSERT_GT(entry.realScale, 0.0f);
    ASSERT_LT(entry.realScale, 1.0f) << "the monster stands far enough for its bar to be scaled down";
    EXPECT_FLOAT_EQ(anchor->offsetX, -16.0f / entry.realScale);
    EXPECT_FLOAT_EQ(anchor->offsetY, 4.0f / entry.realScale);
    EXPECT_EQ(icon->GetSize().x, 32.0f);
    EXPECT_EQ(icon->GetSize().y, 32.0f);
    EXPECT_FLOAT_EQ(icon->GetScale(), entry.scale);
    for (const int other : {1, 2, 4, 5, 6, 7, 8})
        EXPECT_FALSE(Icon(other)->IsVisible()) << other;

    // The mark moves to an object without a bar: no icon shows.
    marks->SetRaidTarget(friendly.GetId(), 2);
    bars->Render();
    EXPECT_FALSE(bars->HasBar(friendly.GetId()));
    EXPECT_FALSE(icon->IsVisible());
    marks->SetRaidTarget(other.GetId(), 5);
    bars->Render();
    EXPECT_TRUE(Icon(6)->IsVisible());
    marks->ClearRaidTargets();
    EXPECT_FALSE(Icon(6)->IsVisible()) << "cleared marks hide their icons at once";
    bars->Render();
    EXPECT_FALSE(Icon(6)->IsVisible());
}

TEST_F(BloodBars, OnlyObjectsWithinTheDistanceKeepTheirBars)
{
    monster.SetPosition({0.0f, 0.0f, 179.0f});
    bars->Render();
    EXPECT_TRUE(bars->HasBar(monster.GetId()));
    monster.SetPosition({0.0f, 0.0f, 180.0f});
    bars->Render();
    EXPECT_FALSE(bars->HasBar(monster.GetId()));
    EXPECT_TRUE(LabelShown(monster)) << "its label comes back";
    monster.SetPosition({0.0f, 0.0f, -150.0f});
    bars->SetMaxDistance(1000);
    bars->Render();
    EXPECT_FALSE(bars->HasBar(monster.GetId())) << "behind the camera";
}

TEST_F(BloodBars, TheDeadAndTheGoneLoseTheirBars)
{
    bars->Render();
    ASSERT_TRUE(bars->HasBar(monster.GetId()));
    monster.SetHP(0);
    bars->Render();
    EXPECT_FALSE(bars->HasBar(monster.GetId()));
    EXPECT_EQ(bars->FindCandidate(monster.GetId()), nullptr);
    EXPECT_TRUE(bars->IsTracked(monster.GetId()));

    game.Unregister(other);
    bars->Render();
    EXPECT_FALSE(bars->IsTracked(other.GetId())) << "an object whose sprite went is forgotten";
    game.Register(other);
}

TEST_F(BloodBars, OptionsAndClearingGiveBarsBack)
{
    bars->Render();
    ASSERT_EQ(bars->GetUsedBarCount(), 2);
    bars->SetEnabled(false);
    EXPECT_EQ(bars->GetUsedBarCount(), 0);
    EXPECT_TRUE(LabelShown(monster));
    bars->Render();
    EXPECT_EQ(bars->GetUsedBarCount(), 0) << "nothing is shown while off";

    bars->SetEnabled(true);
    bars->Render();
    bars->ReplaceObjectId(monster.GetId(), 0x20001);
    EXPECT_TRUE(bars->IsTracked(0x20001));
    EXPECT_FALSE(bars->IsTracked(monster.GetId()));
    bars->ReplaceObjectId(0x20001, monster.GetId());

    bars->RemoveObject(other.GetId());
    EXPECT_FALSE(bars->HasBar(other.GetId()));
    EXPECT_TRUE(LabelShown(other));
    bars->Clear();
    EXPECT_EQ(bars->GetTrackedCount(), 0u);
    EXPECT_EQ(bars->GetUsedBarCount(), 0);
}

TEST_F(BloodBars, ScriptsChooseATargetByItsBar)
{
    bars->Render();
    lua_State* lua = manager->GetLuaState();
    Call(lua, "OBB_ChangeTraget(12345)");
    EXPECT_EQ(game.GetPlayerTarget(), nullptr) << "no candidate of that id";
    Call(lua, "OBB_ChangeTraget(" + std::to_string(monster.GetId()) + ")");
    EXPECT_EQ(game.GetPlayerTarget(), &monster);
}

TEST_F(BloodBars, BarsOfNearbyObjectsArePushedApartButThePlayersStays)
{
    bars->SetFilter(ObjectBloodBar::kDefaultFilter | ObjectBloodBar::kFilterSelf);
    other.SetPosition({0.0f, 0.0f, 30.0f});
    monster.SetPosition({0.0f, 0.0f, 30.0f});
    bars->Render();
    const ObjectBloodBar::LayoutEntry& first = bars->GetLayoutEntry(bars->FindCandidate(other.GetId())->bar);
    const ObjectBloodBar::LayoutEntry& second = bars->GetLayoutEntry(bars->FindCandidate(monster.GetId())->bar);
    EXPECT_EQ(first.placedX, second.placedX);
    EXPECT_GE(std::abs(first.placedY - second.placedY), 44.0f);
    const ObjectBloodBar::LayoutEntry& own = bars->GetLayoutEntry(bars->FindCandidate(player.GetId())->bar);
    EXPECT_TRUE(own.isPlayer);
    CSkVector3 point;
    player.GetAttachPointPosition(8, point);
    CSkVector3 screen;
    game.ProjectToInterface(point, screen);
    EXPECT_EQ(own.placedY, std::trunc(screen.y / own.realScale)) << "in the bar's units, and not pushed";
}

TEST_F(BloodBars, TheOptionsAreKeptInTheGameSettings)
{
    here.Write("GameSettings.ini", "[BloodBar]\nBloodBar=0\nNPC_BloodBar=1\nMOB_BloodBar=0\nTitle=1\nDistance=150\n");
    game.LoadGameSettings();
    EXPECT_FALSE(bars->IsEnabled());
    EXPECT_EQ(bars->GetFilter(),
              ObjectBloodBar::kFilterPlayers | ObjectBloodBar::kFilterFriendlyNpcs | ObjectBloodBar::kFilterTitles)
        << "keys that are missing keep the window's own bits";
    EXPECT_EQ(bars->GetMaxDistance(), 150);

    bars->SetEnabled(true);
    bars->SetFilter(ObjectBloodBar::kFilterSelf);
    bars->SetMaxDistance(90);
    game.SaveGameSettings();
    const std::string text = here.ReadText("GameSettings.ini");
    const std::size_t section = text.find("[BloodBar]");
    ASSERT_NE(section, std::string::npos);
    const std::string bloodBar = text.substr(section, text.find("[Game]") - section);
    for (const char* line : {"BloodBar=1", "NPC_BloodBar=0", "PLAYER_BloodBar=0", "MOB_BloodBar=0", "SELF_BloodBar=1",
                             "Distance=90", "Title=0"})
        EXPECT_NE(bloodBar.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n" << text;
    EXPECT_NE(text.find("AllSCTVisible="), std::string::npos);
}

TEST(BloodBarRules, SeparationMovesByTheTable)
{
    struct Case {
        float dx, dy;
        float x, y; // where the bar at (0, 0) ends
    };
    const Case cases[] = {
        {-100, -20, 0, -24}, {100, -20, 0, -24}, {0, -20, 0, -24}, {-150, -20, 0, 0},  {0, -50, 0, 0},
        {-100, 20, 0, -24},  {100, 20, 0, -24},  {0, 20, 0, -64},  {100, 50, 0, 0},    {-100, 0, 40, 0},
        {100, 0, -40, 0},    {-150, 0, 0, 0},    {0, 0, 0, -44},   {139.5f, 0, -1, 0},
    };
    for (const Case& c : cases) {
        float x = 0.0f;
        float y = 0.0f;
        ObjectBloodBar::SeparateFrom(x, y, c.dx, c.dy);
        EXPECT_EQ(x, c.x) << c.dx << "," << c.dy;
        EXPECT_EQ(y, c.y) << c.dx << "," << c.dy;
    }
}

TEST(BloodBarRules, LevelColoursAndScales)
{
    using Color = std::array<float, 3>;
    EXPECT_EQ(ObjectBloodBar::LevelColor(6), (Color{1.0f, 0.2f, 0.2f}));
    EXPECT_EQ(ObjectBloodBar::LevelColor(3), (Color{1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(ObjectBloodBar::LevelColor(1), (Color{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(ObjectBloodBar::LevelColor(0), (Color{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(ObjectBloodBar::LevelColor(-3), (Color{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(ObjectBloodBar::LevelColor(-4), (Color{0.8f, 0.75f, 0.75f}));
    EXPECT_EQ(ObjectBloodBar::ScaleForDepth(80.0f), 1.0f);
    EXPECT_EQ(ObjectBloodBar::ScaleForDepth(140.9f), 1.0f - 60.0f / 600.0f);
    EXPECT_EQ(ObjectBloodBar::ScaleForDepth(5000.0f), 0.8f);
}

} // namespace
