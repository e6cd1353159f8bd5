#include "RenderedUiFixture.h"

#include "ui/widgets/Texture.h"

namespace {

class Drawing : public RenderedUi {
protected:
    Drawing()
    {
        AddTexture("Art/Red.dds", kRed);
        AddTexture("Art/Green.dds", kGreen);
        AddTexture("Art/Blue.dds", kBlue);
        AddTexture("Art/White.dds", kWhite);
    }

    CUiTexture& Region(CUiFrame& frame, UiLayer layer, const char* file, float x, float y, float size)
    {
        auto& texture = *static_cast<CUiTexture*>(ui->CreateObject(UiKind::Texture, {}, &frame));
        texture.SetFile(file);
        Place(texture, x, y, size, size);
        frame.SetLayers(layer, &texture);
        return texture;
    }
};

TEST_F(Drawing, LayersThenTheRenderHookThenChildrenInOrder)
{
    CUiFrame& window = MakeFrame("Window");
    Place(window, 0, 0, 100, 100);
    const UiBackdrop backdrop{"Art/White", "", {}, 16, 0};
    window.SetBackdrop(&backdrop);
    window.SetBackdropTileColor(0x00202020);
    Region(window, UiLayer::Overlay, "Art/Green", 40, 0, 20);
    Region(window, UiLayer::Background, "Art/Red", 0, 0, 60);
    int hookAlpha = -1;
    std::vector<std::string> order;
    window.SetHook(UiHook::Render, [&](CUiFrame&, int value, const UiMouseArguments*) {
        hookAlpha = value;
        return 0;
    });
    CUiFrame& child = MakeFrame("Child", &window);
    Place(child, 50, 50, 20, 20);
    Region(child, UiLayer::Background, "Art/Blue", 0, 0, 20);
    CUiFrame& hidden = MakeFrame("Hidden", &window);
    Place(hidden, 80, 80, 20, 20);
    Region(hidden, UiLayer::Artwork, "Art/Red", 0, 0, 20);
    hidden.SetVisible(false);

    const Picture picture = Draw();
    picture.Save("layers");
    EXPECT_THAT(picture.At(10, 10), IsNearRgb(kRed, 4)) << "the background layer over the backdrop";
    EXPECT_THAT(picture.At(50, 10), IsNearRgb(kGreen, 4)) << "the overlay over the background";
    EXPECT_THAT(picture.At(55, 55), IsNearRgb(kBlue, 4)) << "a child over its parent's layers";
    EXPECT_THAT(picture.At(90, 90), IsNearRgb(0xFF202020, 4)) << "the backdrop tinted, and nothing of the hidden child";
    EXPECT_EQ(hookAlpha, 100);

    window.SetAlpha(0.5f);
    Draw();
    EXPECT_EQ(hookAlpha, 0) << "not opaque";
}

TEST_F(Drawing, ScrollOffsetsMoveTheContentOnScreen)
{
    CUiFrame& scroller = MakeFrame("Scroller");
    Place(scroller, 0, 0, 100, 100);
    CUiFrame& content = MakeFrame("Content", &scroller);
    Place(content, 0, 0, 100, 300);
    CUiTexture& mark = Region(content, UiLayer::Artwork, "Art/Green", 0, 60, 20);
    content.SetScrollParent(&scroller);
    scroller.SetScrollOffset(0, 50);
    EXPECT_EQ(mark.GetScreenPos(), (CSkVector2{0, 10}));
    EXPECT_EQ(mark.GetPos(), (CSkVector2{0, 60}));
    const Picture picture = Draw();
    EXPECT_EQ(picture.Bounds(IsNearRgb(kGreen, 4)), (Picture::Box{0, 10, 20, 30}));
    EXPECT_TRUE(content.IsPointInside(10, 0)) << "hit tests are scrolled too";
}

TEST_F(Drawing, AWindowFromALayoutFileLooksAsItSays)
{
    ASSERT_TRUE(Load("Interface/Window.xml", R"(<Ui>
  <Texture name="IconTemplate" virtual="true" file="Art/Red"><Size><AbsDimension x="24" y="24"/></Size></Texture>
  <Frame name="Window" frameStrata="DIALOG">
    <Size><AbsDimension x="200" y="100"/></Size>
    <Anchors><Anchor point="CENTER"/></Anchors>
    <Backdrop bgFile="Art/White"><TileSize><AbsValue val="16"/></TileSize>
      <BackgroundInsets><AbsInset left="2" top="2" right="2" bottom="2"/></BackgroundInsets></Backdrop>
    <Layers>
      <Layer level="ARTWORK">
        <FontString name="$parentTitle" font="Fonts/Mono.ttf" text="Title" justifyH="LEFT">
          <FontHeight><AbsValue val="16"/></FontHeight><Color r="0" g="0" b="1"/>
          <Anchors><Anchor point="TOPLEFT"><Offset><AbsDimension x="8" y="6"/></Offset></Anchor></Anchors>
        </FontString>
        <Texture name="$parentIcon" inherits="IconTemplate">
          <Anchors><Anchor point="TOPRIGHT"><Offset><AbsDimension x="-6" y="6"/></Offset></Anchor></Anchors>
        </Texture>
      </Layer>
    </Layers>
    <Frames>
      <Frame name="$parentBody">
        <Anchors><Anchor point="TOPLEFT"><Offset><AbsDimension x="8" y="40"/></Offset></Anchor>
          <Anchor point="BOTTOMRIGHT"><Offset><AbsDimension x="-8" y="-8"/></Offset></Anchor></Anchors>
        <Layers><Layer level="BACKGROUND"><Texture file="Art/Green"/></Layer></Layers>
      </Frame>
    </Frames>
  </Frame>
</Ui>)"));
    const Picture picture = Draw();
    picture.Save("window");
    // The window is centred on the 256 by 128 screen: from (28, 14) to (228, 114).
    EXPECT_THAT(picture.At(30, 110), IsNearRgb(kWhite, 4)) << "the backdrop";
    EXPECT_EQ(picture.Bounds(IsNearRgb(kRed, 4)), (Picture::Box{198, 20, 222, 44})) << "the icon, from its template";
    EXPECT_EQ(picture.Bounds(IsNearRgb(kGreen, 4)), (Picture::Box{36, 54, 220, 106})) << "the body, by two anchors";
    const Picture::Box title = picture.Bounds(IsNearRgb(kBlue, 100));
    EXPECT_GE(title.left, 36);
    EXPECT_LT(title.right, 36 + 6 * 16);
    EXPECT_GE(title.top, 20);
    EXPECT_LE(title.bottom, 20 + 20);
}

} // namespace
