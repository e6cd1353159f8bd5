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

} // namespace
