#include "SampleScene.h"

#include "engine/renderer/text/Fonts.h"
#include "game/interface/InterfaceManager.h"
#include "sample/interface/Showcase.h"
#include "sample/package/PackageWriter.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/picture/Picture.h"
#include "support/scene/TestScene.h"
#include "ui/widgets/Input.h"
#include "ui/widgets/Ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

namespace show = sample::interface;
namespace colors = sample::interface::colors;

/// The showcase add-on in a world interface of its own, over an empty scene the size of its window and a margin.
class Showcase : public SampleScene {
protected:
    static constexpr std::uint32_t kWidth = 640;
    static constexpr std::uint32_t kHeight = 480;

    Showcase() : SampleScene(kWidth, kHeight)
    {
        AddFont(std::string(show::kFontFile));
        for (const auto& file : show::ShowcaseFiles())
            scene.Engine().AddFile(file.name, file.text);
        sample::PackageWriter package;
        show::AddShowcaseArt(package);
        scene.Engine().AddPackage("fdb\\showcase.fdb", package);

        StartManager();
        manager->SetCharacterFolder("Ann");
        EXPECT_TRUE(manager->LoadWorldUi());
        manager->SetMode(InterfaceManager::Mode::World);
        for (int step = 0; step < 100 && manager->LoadNextFiles() < 1.0f; ++step) {
        }
    }

    CUi& Ui() const { return *manager->GetWorldUi(); }

    /// A frame or two of updates, so that the figure's files are in and its motion has started.
    Picture Draw() { return SampleScene::Draw(0.016f); }

    Picture::Box BoxOf(std::string_view name) const { return SampleScene::BoxOf(Ui(), name); }

    static int CountIn(const Picture& picture, const Picture::Box& box, platform::gfx::Color color, int tolerance = 6)
    {
        return SampleScene::CountIn(picture, box, color, tolerance);
    }

    /// Around the pixels of the box near the colour.
    static Picture::Box BoundsIn(const Picture& picture, const Picture::Box& box, platform::gfx::Color color)
    {
        Picture::Box found{box.right, box.bottom, box.left, box.top};
        const testing::Matcher<Pixel> near = IsNearRgb(color, 6);
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                if (near.Matches(picture.At(x, y)))
                    found = {std::min(found.left, x), std::min(found.top, y), std::max(found.right, x + 1),
                             std::max(found.bottom, y + 1)};
        return found.left < found.right ? found : Picture::Box{};
    }

    static int Area(const Picture::Box& box) { return (box.right - box.left) * (box.bottom - box.top); }
};

TEST_F(Showcase, LoadsFromItsListWithoutAnError)
{
    for (const std::string& line : output.Lines())
        EXPECT_THAT(line, testing::Not(testing::HasSubstr("Showcase"))) << "a complaint about the add-on's files";
    ASSERT_NE(manager->GetWorldUi(), nullptr);
    for (const std::string_view cell : show::kCells) {
        const std::string name = "Showcase" + std::string(cell);
        const CUiLayout* widget = Ui().FindObject(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->GetParent(), Ui().FindObject(name + "Cell")) << name;
    }
}

TEST_F(Showcase, ShowsEveryKindInItsCell)
{
    const Picture picture = Draw();
    picture.Save();

    // The window and its fifteen cells, each copied from the one template and labelled by the script.
    EXPECT_EQ(BoxOf("ShowcaseWindow"),
              (Picture::Box{int(show::kWindowLeft), int(show::kWindowTop), int(show::kWindowLeft + show::kWindowWidth),
                            int(show::kWindowTop + show::kWindowHeight)}));
    EXPECT_THAT(picture.At(int(show::kWindowLeft) + 3, int(show::kWindowTop + show::kWindowHeight) - 2),
                IsNearRgb(colors::kWindow, 6));
    EXPECT_GT(CountIn(picture, BoxOf("ShowcaseWindowTitle"), 0xFFFFD160, 40), 20) << "the title's gold text";
    for (std::size_t index = 0; index < std::size(show::kCells); ++index) {
        const std::string cell = "Showcase" + std::string(show::kCells[index]) + "Cell";
        const Picture::Box box = BoxOf(cell);
        const int left =
            int(show::kWindowLeft + show::kGridLeft + float(index % 3) * (show::kCellWidth + show::kCellGap));
        const int top =
            int(show::kWindowTop + show::kGridTop + float(index / 3) * (show::kCellHeight + show::kCellGap));
        EXPECT_EQ(box, (Picture::Box{left, top, left + int(show::kCellWidth), top + int(show::kCellHeight)})) << cell;
        EXPECT_THAT(picture.At(box.right - 2, box.top + 2), IsNearRgb(colors::kCell, 6)) << cell;
        const Picture::Box label = BoxOf(cell + "Label");
        EXPECT_GT(label.right - label.left, 20) << cell << " has its kind's name";
        EXPECT_GT(CountIn(picture, label, 0xFF9EADC7, 40), 8) << cell;
    }

    // Each widget with its own art or text, where the layout puts it.
    struct Expected {
        const char* widget;
        platform::gfx::Color color;
        double share; ///< At least this much of the widget's box.
    };
    for (const Expected& expected : {
             Expected{"ShowcaseTexture", colors::kEmblem, 0.95},
             Expected{"ShowcaseFrame", colors::kInnerFrame, 0.7},
             Expected{"ShowcaseButton", colors::kButton, 0.6},
             Expected{"ShowcaseEditBox", colors::kWell, 0.6},
             Expected{"ShowcaseListBox", colors::kWell, 0.5},
             Expected{"ShowcaseMessageFrame", colors::kWell, 0.5},
         }) {
        const Picture::Box box = BoxOf(expected.widget);
        EXPECT_GE(CountIn(picture, box, expected.color), int(expected.share * Area(box))) << expected.widget;
    }
    EXPECT_GT(CountIn(picture, BoxOf("ShowcaseFontString"), 0xFFFFD94C, 40), 40) << "yellow words";
    EXPECT_GT(CountIn(picture, BoxOf("ShowcaseButton"), 0xFFFFFFFF, 40), 20) << "the button's text";
    EXPECT_GT(CountIn(picture, BoxOf("ShowcaseEditBox"), 0xFFE6EBF2, 40), 20) << "the edit box's text";
    EXPECT_GT(CountIn(picture, BoxOf("ShowcaseListBox"), 0xFFA1E0FF, 40), 40) << "the items";
    EXPECT_GT(CountIn(picture, BoxOf("ShowcaseMessageFrame"), 0xFFFFD94C, 40), 20) << "the first line's colour";

    // The checked button shows its check, the other only its box; one radio button of three is on.
    EXPECT_THAT(picture.At(BoxOf("ShowcaseCheckButton").left + 10, BoxOf("ShowcaseCheckButton").top + 10),
                IsNearRgb(colors::kCheck, 6));
    EXPECT_THAT(picture.At(BoxOf("ShowcaseCheckButton2").left + 10, BoxOf("ShowcaseCheckButton2").top + 10),
                IsNearRgb(colors::kBox, 6));
    for (const auto& [radio, color] :
         {std::pair{"ShowcaseRadioButton1", colors::kBox}, std::pair{"ShowcaseRadioButton", colors::kRadio},
          std::pair{"ShowcaseRadioButton3", colors::kBox}}) {
        const Picture::Box box = BoxOf(radio);
        EXPECT_THAT(picture.At(box.left + 10, box.top + 10), IsNearRgb(color, 6)) << radio;
    }

    // The bar is filled to 70 of 100, and the thumb stands a quarter along its track.
    const Picture::Box bar = BoxOf("ShowcaseStatusBar");
    const Picture::Box red = BoundsIn(picture, bar, colors::kBar);
    EXPECT_EQ(red.left, bar.left);
    EXPECT_NEAR(red.right, bar.left + 0.7 * (bar.right - bar.left), 2);
    const Picture::Box slider = BoxOf("ShowcaseSlider");
    const Picture::Box thumb = BoundsIn(picture, slider, colors::kThumb);
    EXPECT_GT(thumb.right - thumb.left, 6);
    EXPECT_NEAR((thumb.left + thumb.right) / 2.0, slider.left + 6 + 0.25 * (slider.right - slider.left - 12), 3);

    // Scrolled down by 25: half the first stripe, then the second, and nothing of the child outside the frame.
    const Picture::Box scroll = BoxOf("ShowcaseScrollFrame");
    EXPECT_THAT(picture.At(scroll.left + 90, scroll.top + 10), IsNearRgb(colors::kStripes[0], 6));
    EXPECT_THAT(picture.At(scroll.left + 90, scroll.top + 40), IsNearRgb(colors::kStripes[1], 6));
    EXPECT_EQ(picture.Count(IsNearRgb(colors::kStripes[2], 6)), 0u) << "scrolled out of sight";
    EXPECT_THAT(picture.At(scroll.left + 90, scroll.bottom + 1), IsNearRgb(colors::kCell, 6)) << "clipped";

    // The tooltip was sized to its three lines and drawn inside its cell.
    const Picture::Box tip = BoxOf("ShowcaseTooltip");
    const Picture::Box tipCell = BoxOf("ShowcaseTooltipCell");
    EXPECT_GT(tip.bottom - tip.top, 30);
    EXPECT_LE(tip.bottom, tipCell.bottom);
    EXPECT_GT(CountIn(picture, tip, colors::kTooltip), Area(tip) / 3);
    EXPECT_GT(CountIn(picture, tip, 0xFFFFFFFF, 40), 20) << "its title line";

    // The figure stands in the model view: something lit that is none of the cell's colours.
    const Picture::Box view = BoxOf("ShowcaseModel");
    const int cellPixels = CountIn(picture, view, colors::kCell, 10);
    EXPECT_GT(Area(view) - cellPixels, 150) << "the figure covers the cell's background";
    EXPECT_GT(cellPixels, Area(view) / 3) << "and stands within the view";
}

} // namespace
