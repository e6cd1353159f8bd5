#include "HudFixture.h"

#include "game/windows/social/SpeakFrame.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Ui.h"

#include <string>

namespace {

/// Two bubble frames over a screen-wide "UIParent", the speakers 30 units before a camera that looks at them.
class SpeakFrameTest : public HudFixture {
protected:
    SpeakFrameTest()
    {
        game.InstallCamera({0.0f, 0.0f, -100.0f}, {0.0f, 0.0f, 0.0f});
        std::string xml = R"(<Ui>
  <Frame name="UIParent"><Size><AbsDimension x="1024" y="768"/></Size></Frame>
  <Frame name="BubbleTemplate" virtual="true" hidden="true">
    <Size><AbsDimension x="200" y="40"/></Size>
    <Layers><Layer level="ARTWORK">
      <FontString name="$parentText" font="Fonts/Bars.ttf"><FontHeight><AbsValue val="11"/></FontHeight></FontString>
    </Layer></Layers>
  </Frame>
)";
        for (int i = 1; i <= 2; ++i)
            xml += "  <Frame name=\"SpeechBubble" + std::to_string(i) +
                   "\" inherits=\"BubbleTemplate\" parent=\"UIParent\"/>\n";
        xml += "</Ui>\n";
        folder.Write("Interface/WorldXml/worldxml.toc", "Bubbles.xml\n");
        folder.Write("Interface/WorldXml/Bubbles.xml", xml);
        const InterfaceWindowTable windows{{}, {&MakeInterfaceWindow<CSpeakFrame>}};
        auto owned = std::make_unique<InterfaceManager>(folder.Path(), nullptr, windows);
        manager = owned.get();
        game.InstallInterface(std::move(owned));
        manager->OnScreenResize(1024.0f, 768.0f);
        LoadWorldInterface(*manager);
        bubbles = CSpeakFrame::GetInstance();
        player.SetPosition({0.0f, 0.0f, 0.0f});
        monster.SetPosition({-20.0f, 0.0f, 30.0f});
        other.SetPosition({20.0f, 0.0f, 30.0f});
        game.SetClock(100.0);
    }

    ~SpeakFrameTest() override { game.InstallInterface(nullptr); }

    CUiFrame* Frame(int number)
    {
        return dynamic_cast<CUiFrame*>(manager->GetWorldUi()->FindObject("SpeechBubble" + std::to_string(number)));
    }

    bool Shown(int number) { return Frame(number) != nullptr && Frame(number)->IsVisible(); }

    std::string Text(int number)
    {
        auto* text = dynamic_cast<CUiFontString*>(
            manager->GetWorldUi()->FindObject("SpeechBubble" + std::to_string(number) + "Text"));
        if (text == nullptr || text->GetText() == nullptr)
            return "";
        const std::u16string wide = text->GetText();
        return std::string(wide.begin(), wide.end());
    }

    InterfaceManager* manager = nullptr;
    CSpeakFrame* bubbles = nullptr;
};

TEST_F(SpeakFrameTest, ABubbleNeedsASpeakerAndAText)
{
    ASSERT_NE(bubbles, nullptr);
    bubbles->AddBubble(monster.GetId(), "[$MUTE]Grr", 1.0f, 0.5f, 0.25f);
    const CSpeakFrame::Bubble* bubble = bubbles->FindBubble(monster.GetId());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->text, "Grr") << "the mute mark is left out";
    EXPECT_FLOAT_EQ(bubble->green, 0.5f);

    // A said item link reads as its name, and its colour codes go.
    bubbles->AddBubble(monster.GetId(), "Look: |Hitem:33451 1 a64|h|cffffffff[Short Sword]|r|h!", 1.0f, 1.0f, 1.0f);
    bubble = bubbles->FindBubble(monster.GetId());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->text, "Look: [Short Sword]!");

    bubbles->AddBubble(0x7777, "nobody says this", 1.0f, 1.0f, 1.0f);
    bubbles->AddBubble(other.GetId(), nullptr, 1.0f, 1.0f, 1.0f);
    bubbles->AddBubble(other.GetId(), "", 1.0f, 1.0f, 1.0f);
    bubbles->AddBubble(other.GetId(), "[$MUTE]", 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(bubbles->GetBubbleCount(), 1u) << "no sprite, no text, or nothing but the mark";
    EXPECT_EQ(bubbles->FindBubble(other.GetId()), nullptr);
}

TEST_F(SpeakFrameTest, BubblesStandOverTheirSpeakersAndEndWithTheirTime)
{
    bubbles->AddBubble(monster.GetId(), "Grr", 1.0f, 1.0f, 1.0f);
    bubbles->Render();
    ASSERT_TRUE(Shown(1));
    EXPECT_EQ(Text(1), "Grr");
    EXPECT_FALSE(Shown(2));
    // The monster stands left of the middle, so does its bubble, which lies above its head.
    ASSERT_EQ(Frame(1)->GetAnchorCount(), 1u);
    const UiAnchor* anchor = Frame(1)->GetAnchor(0);
    EXPECT_EQ(anchor->point, UiPoint::Bottom);
    EXPECT_GT(anchor->offsetX, 0.0f);
    EXPECT_LT(anchor->offsetX, 512.0f);
    EXPECT_GT(anchor->offsetY, 0.0f);
    EXPECT_LT(anchor->offsetY, 384.0f);

    // What the speaker says next replaces its bubble, in the same frame, and starts its time again.
    game.SetClock(103.0);
    const std::string longer(100, 'a');
    bubbles->AddBubble(monster.GetId(), longer.c_str(), 1.0f, 1.0f, 1.0f);
    bubbles->Render();
    EXPECT_EQ(Text(1), longer);
    EXPECT_EQ(bubbles->GetBubbleCount(), 1u);

    const double ends = 103.0 + CSpeakFrame::BubbleSeconds(longer);
    EXPECT_GT(ends, 103.0 + CSpeakFrame::BubbleSeconds("Grr")) << "a longer text stays longer";
    game.SetClock(ends - 0.1);
    bubbles->Render();
    EXPECT_TRUE(Shown(1));
    game.SetClock(ends);
    bubbles->Render();
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(bubbles->GetBubbleCount(), 0u);
    EXPECT_LE(CSpeakFrame::BubbleSeconds(std::string(5000, 'a')), 12.0) << "even a long text ends soon";
}

TEST_F(SpeakFrameTest, ABubbleGoesWithItsSpeakerAndAWaitingOneTakesTheFreedFrame)
{
    bubbles->AddBubble(monster.GetId(), "one", 1.0f, 1.0f, 1.0f);
    bubbles->AddBubble(other.GetId(), "two", 1.0f, 1.0f, 1.0f);
    bubbles->AddBubble(player.GetId(), "three", 1.0f, 1.0f, 1.0f);
    bubbles->Render();
    // Two frames: the newest two get them, the first waits.
    EXPECT_TRUE(Shown(1) && Shown(2));
    EXPECT_EQ(bubbles->FindBubble(monster.GetId())->frame, -1);
    EXPECT_EQ(Text(1) + " " + Text(2), "three two");

    game.Unregister(other);
    bubbles->Render();
    EXPECT_EQ(bubbles->FindBubble(other.GetId()), nullptr) << "the speaker went";
    EXPECT_EQ(bubbles->GetBubbleCount(), 2u);
    EXPECT_EQ(Text(2), "one") << "the waiting bubble takes the frame";
    EXPECT_TRUE(Shown(2));
    game.Register(other);

    // A speaker that can't be seen keeps its bubble without a frame.
    monster.SetVisible(false);
    bubbles->Render();
    EXPECT_FALSE(Shown(2));
    ASSERT_NE(bubbles->FindBubble(monster.GetId()), nullptr);
    monster.SetVisible(true);
    bubbles->Render();
    EXPECT_TRUE(Shown(2));

    manager->LeaveWorld();
    EXPECT_EQ(bubbles->GetBubbleCount(), 0u) << "leaving the world ends every bubble";
}

} // namespace
