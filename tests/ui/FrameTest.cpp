#include "UiFixture.h"

#include "engine/renderer/ui/TextureBackdrop.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ScrollFrame.h"
#include "ui/widgets/Texture.h"

#include <algorithm>

namespace {

using Frames = UiFixture;

std::vector<std::string> Names(const CUiFrame& frame)
{
    std::vector<std::string> names;
    for (const CUiFrame* child : frame.GetChildren())
        names.push_back(child->GetName());
    return names;
}

using Strings = std::vector<std::string>;

TEST_F(Frames, ChildrenStandByStrataLevelAndTopLevel)
{
    CUiFrame& parent = MakeFrame("P");
    MakeFrame("A", &parent);
    MakeFrame("B", &parent);
    CUiFrame& c = *CUiFrame::From(ui->CreateObject(UiKind::Frame, "C"));
    c.SetFrameStrata(UiStrata::Low);
    parent.AddChild(&c);
    EXPECT_EQ(Names(parent), (Strings{"C", "A", "B"}));

    CUiFrame& d = MakeFrame("D");
    d.SetFrameLevel(5);
    parent.AddChild(&d);
    CUiFrame& e = MakeFrame("E");
    e.SetFrameLevel(3);
    parent.AddChild(&e);
    EXPECT_EQ(Names(parent), (Strings{"C", "A", "B", "E", "D"}));

    CUiFrame& top = MakeFrame("T", &parent);
    top.SetTopLevel(true);
    CUiFrame& later = MakeFrame("L");
    later.SetFrameLevel(99);
    parent.AddChild(&later);
    // T went before the first frame of a higher level when it became top level, and L goes before T.
    EXPECT_EQ(Names(parent), (Strings{"C", "A", "B", "L", "T", "E", "D"}));

    // Raising a level moves it; the same level again does not.
    CUiFrame& a = *CUiFrame::From(ui->FindObject("A"));
    a.SetFrameLevel(4);
    EXPECT_EQ(Names(parent), (Strings{"C", "B", "A", "L", "T", "E", "D"}));
    a.SetFrameLevel(4);
    EXPECT_EQ(Names(parent), (Strings{"C", "B", "A", "L", "T", "E", "D"}));
}

TEST_F(Frames, AFrameRaisedByAnUpdateScriptTakesItsPlaceBeforeTheNextDrawing)
{
    // The windows stand in the root, a driver raises one of them from its update script, as a window that opens
    // is brought to the front; another, in a holder, raises its holder from its own update script.
    CUiFrame& first = MakeFrame("First");
    MakeFrame("Second");
    CUiFrame& holder = MakeFrame("Holder");
    MakeFrame("Third");
    CUiFrame& driver = MakeFrame("Driver");
    MakeFrame("Inner", &holder).SetScript(UiScript::OnUpdate, "if raiseHolder then Holder:SetFrameLevel(7) end");
    driver.SetScript(UiScript::OnUpdate, "if raise then First:SetFrameLevel(3) end");
    const auto order = [this] {
        Strings names;
        for (const CUiFrame* child : Root().GetChildren())
            if (child->GetName() != "Inner")
                names.push_back(child->GetName());
        return names;
    };
    const Strings before = order();
    ui->Update(0.1f, {});
    EXPECT_EQ(order(), before) << "nothing raised, nothing moves";

    Run("raise = true");
    ui->Update(0.1f, {});
    EXPECT_EQ(first.GetFrameLevel(), 3);
    ASSERT_FALSE(order().empty());
    EXPECT_EQ(order().back(), "First") << "in front as soon as the update is over";

    Run("raise = false raiseHolder = true");
    ui->Update(0.1f, {});
    EXPECT_EQ(holder.GetFrameLevel(), 7);
    EXPECT_EQ(order().back(), "Holder") << "a grandchild's script raises its holder in the root";
    ui->Update(0.1f, {});
    EXPECT_EQ(order().back(), "Holder");
    EXPECT_EQ(std::ranges::count(order(), "First"), 1) << "each frame once";
}

// Frames are drawn depth first, each over those that hold it, so a press that raises a button raises its window with
// it; a scrolled frame is drawn with its scroll frame, over that one's children.
TEST_F(Frames, AFrameIsInFrontOfWhatIsDrawnBeforeIt)
{
    CUiFrame& back = MakeFrame("Back");
    CUiFrame& button = MakeFrame("BackButton", &back);
    CUiFrame& front = MakeFrame("Front");
    CUiFrame& inner = MakeFrame("FrontInner", &MakeFrame("FrontPane", &front));
    auto& scroll = *static_cast<CUiScrollFrame*>(ui->CreateObject(UiKind::ScrollFrame, "Scroll"));
    CUiFrame& scrolled = MakeFrame("Scrolled");
    scroll.SetScrollChild(&scrolled);
    CUiFrame& scrollChild = MakeFrame("ScrollChild", &scroll);
    const auto other = std::make_unique<CUi>(lua, nullptr);
    CUiFrame& stranger = *CUiFrame::From(other->CreateObject(UiKind::Frame, "Stranger"));

    const struct {
        const CUiFrame& frame;
        const CUiFrame& other;
        bool inFront;
    } cases[] = {
        {front, back, true},           {back, front, false},           {inner, button, true},
        {button, front, false},        {button, back, true},           {back, button, false},
        {back, back, false},           {inner, front, true},           {scrolled, scroll, true},
        {scrolled, scrollChild, true}, {scrollChild, scrolled, false}, {stranger, back, false},
        {back, stranger, false},
    };
    for (const auto& [frame, other, inFront] : cases)
        EXPECT_EQ(frame.IsInFrontOf(other), inFront) << frame.GetName() << " over " << other.GetName();

    button.ResetFrameOrder();
    EXPECT_TRUE(button.IsInFrontOf(inner)) << "the window came in front with its button";
    EXPECT_TRUE(back.IsInFrontOf(front));

    ui->CreateObject(UiKind::Texture, "Picture", &front);
    Run("overFront = tostring(Back:IsInFrontOf(Front)) underButton = tostring(Back:IsInFrontOf(BackButton))"
        " overTexture = tostring(Back:IsInFrontOf(Picture)) refused = tostring(pcall(Back.IsInFrontOf, Back, "
        "'Front'))");
    EXPECT_EQ(Text("overFront"), "true");
    EXPECT_EQ(Text("underButton"), "false");
    EXPECT_EQ(Text("overTexture"), "false") << "a texture is no frame";
    EXPECT_EQ(Text("refused"), "false") << "a name is no frame";
}

TEST_F(Frames, SetParentMovesOwnershipAndLeavesNoDeadChild)
{
    CUiFrame& first = MakeFrame("First");
    CUiFrame* second = &MakeFrame("Second");
    CUiFrame& third = MakeFrame("Third");
    CUiFrame& moved = MakeFrame("Moved", &first);
    moved.SetParent(second);
    EXPECT_TRUE(Names(first).empty());
    EXPECT_EQ(Names(*second), (Strings{"Moved"}));
    EXPECT_EQ(moved.GetParent(), &first) << "layout stays with the parent it was made under";

    moved.SetParent(&third);
    EXPECT_TRUE(Names(*second).empty()) << "taken from the list it is in, not the one it was made under";
    delete second;
    EXPECT_EQ(Names(third), (Strings{"Moved"}));

    // Refused: into itself, into its own child, into a web page.
    CUiFrame& inner = MakeFrame("Inner", &moved);
    moved.SetParent(&inner);
    moved.SetParent(&moved);
    EXPECT_EQ(Names(third), (Strings{"Moved"}));
    EXPECT_EQ(Names(moved), (Strings{"Inner"}));

    delete &third;
    EXPECT_EQ(ui->FindObject("Moved"), nullptr);
    EXPECT_EQ(ui->FindObject("Inner"), nullptr);
}

TEST_F(Frames, WidgetsOfAnotherInterfaceStayOutOfThisOnesTree)
{
    auto other = std::make_unique<CUi>(lua, nullptr);
    CUiFrame& mine = MakeFrame("Mine");
    CUiFrame& theirs = *CUiFrame::From(other->CreateObject(UiKind::Frame, "Theirs"));
    theirs.SetParent(&mine);
    mine.SetParent(&theirs);
    mine.SetLayers(UiLayer::Artwork, other->CreateObject(UiKind::Texture, "TheirTexture"));
    EXPECT_TRUE(mine.GetChildren().empty());
    EXPECT_TRUE(theirs.GetChildren().empty());
    EXPECT_NE(CUiFrame::From(ui->CreateObject(UiKind::Frame, "Under", &theirs)), nullptr);
    EXPECT_TRUE(theirs.GetChildren().empty()) << "made under this interface's root instead";

    // A part handed over all the same outlives its interface, and no longer reaches back to it.
    auto& button = *static_cast<CUiButton*>(ui->CreateObject(UiKind::Button, "Button"));
    button.SetNormalTexture(static_cast<CUiTexture*>(other->CreateObject(UiKind::Texture, "Face")));
    other.reset();
    ASSERT_NE(button.GetNormalTexture(), nullptr);
    EXPECT_EQ(button.GetNormalTexture()->GetUi(), nullptr);
    Run("faceAnswers = tostring(pcall(Face.GetName, Face))");
    EXPECT_EQ(Text("faceAnswers"), "false") << "its table knows it no more";
    delete &button;
}

TEST_F(Frames, RegionsDrawOnTheirLastLayerOnce)
{
    CUiFrame& frame = MakeFrame("F");
    CUiLayout* region = ui->CreateObject(UiKind::Texture, "R", &frame);
    frame.SetLayers(UiLayer::Artwork, region);
    frame.SetLayers(UiLayer::Overlay, region);
    SkRect bounds{1000, 1000, -1000, -1000};
    Place(frame, 0, 0, 10, 10);
    Place(*region, 50, 50, 10, 10);
    frame.GetBoundingRect(bounds);
    EXPECT_EQ(bounds, (SkRect{0, 0, 60, 60}));
    frame.RemoveRegion(region);
    EXPECT_EQ(ui->FindObject("R"), region) << "still the frame's to delete";
    delete &frame;
    EXPECT_EQ(ui->FindObject("R"), nullptr);
}

TEST_F(Frames, ResizeBoundsClampTheSize)
{
    CUiFrame& frame = MakeFrame("F");
    frame.SetMaxResize(5000, 5000);
    frame.SetSize(3000, 10);
    EXPECT_EQ(frame.GetSize(), (CSkVector2{2048, 10}));
    frame.SetMinResize(-5, 20);
    frame.SetSize(3, 3);
    EXPECT_EQ(frame.GetSize(), (CSkVector2{3, 20}));
}

TEST_F(Frames, HiddenAndDisabledFramesDoNotUpdate)
{
    CUiFrame& parent = MakeFrame("P");
    CUiFrame& child = MakeFrame("C", &parent);
    child.SetScript(UiScript::OnUpdate, "updates = (updates or 0) + 1");
    ui->Update(0.1f, {});
    EXPECT_EQ(Number("updates"), 1);
    parent.SetEnable(false);
    ui->Update(0.1f, {});
    parent.SetEnable(true);
    parent.SetVisible(false);
    ui->Update(0.1f, {});
    EXPECT_EQ(Number("updates"), 1);
    EXPECT_FALSE(child.IsVisible(true));
    EXPECT_TRUE(child.IsVisible(false));
}

TEST_F(Frames, BackdropColoursKeepTheirOwnAlpha)
{
    CUiFrame& frame = MakeFrame("F");
    const UiBackdrop backdrop{"Back", "Edge", {1, 2, 3, 4}, 16, 8};
    frame.SetBackdrop(&backdrop);
    ASSERT_NE(frame.GetBackdrop(), nullptr);
    EXPECT_EQ(frame.GetBackdrop()->GetFileName(), "Back");
    EXPECT_EQ(frame.GetBackdrop()->GetEdgeImage().GetFileName(), "Edge");
    EXPECT_EQ(frame.GetBackdrop()->GetInsets(), (SkRect{1, 2, 3, 4}));
    frame.SetBackdropTileAlpha(0.5f);
    frame.SetBackdropTileColor(0x00123456);
    frame.SetBackdropEdgeColor(0xAB654321);
    frame.SetBackdropEdgeAlpha(2);
    EXPECT_EQ(frame.GetMemorySize(), 2 * (112 + 2) + 188 + 36 + 70 + 80 + 5 + 5);
    frame.SetBackdrop(nullptr);
    EXPECT_EQ(frame.GetBackdrop(), nullptr);
}

TEST(InputState, CountsHoldTimesWithoutTheFrameOfThePress)
{
    UiInputState state;
    UiInputSnapshot snapshot;
    const auto key = static_cast<std::size_t>(platform::VirtualKey::A);
    snapshot.keys[key] = true;
    state.Update(0.1f, snapshot);
    const UiKeyState& a = state.Key(platform::VirtualKey::A);
    EXPECT_TRUE(a.held && a.wentDown && !a.wentUp);
    EXPECT_EQ(a.holdTime, 0);
    state.Update(0.25f, snapshot);
    state.Update(0.25f, snapshot);
    EXPECT_FALSE(a.wentDown);
    EXPECT_FLOAT_EQ(a.holdTime, 0.5f);
    snapshot.keys[key] = false;
    snapshot.position = {7, 8};
    state.Update(0.1f, snapshot);
    EXPECT_TRUE(a.wentUp && !a.held);
    EXPECT_EQ(a.holdTime, 0);
    EXPECT_FLOAT_EQ(a.lastHoldTime, 0.5f);
    EXPECT_EQ(state.position, (platform::Point{7, 8}));
    state.Update(0.1f, snapshot);
    EXPECT_FALSE(a.wentUp);
}

TEST_F(Frames, MemoryEstimateCountsWhatTheFrameHolds)
{
    CUiFrame& frame = MakeFrame("F");
    const std::size_t alone = frame.GetMemorySize();
    EXPECT_EQ(alone, 2 * (112 + 2) + 188 + 36 + 70);
    CUiFrame& child = MakeFrame({}, &frame);
    EXPECT_EQ(frame.GetMemorySize(), alone + child.GetMemorySize() + 4);
}

} // namespace
