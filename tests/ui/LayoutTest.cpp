#include "UiFixture.h"

#include "ui/widgets/Texture.h"

namespace {

using Layout = UiFixture;

CSkVector2 Pos(const CUiLayout& widget)
{
    return widget.GetPos();
}

TEST_F(Layout, PlacesByOneAnchorAndSizesByTwo)
{
    CUiFrame& parent = MakeFrame("Parent");
    Place(parent, 100, 50, 200, 100);
    CUiFrame& plain = MakeFrame("Plain", &parent);
    plain.ClearAllAnchors();
    plain.UpdateLayout();
    EXPECT_EQ(Pos(plain), (CSkVector2{100, 50})) << "no anchors: the parent's corner";

    CUiFrame& centred = MakeFrame("Centred", &parent);
    centred.SetBaseSize(50, 20);
    centred.ClearAllAnchors();
    centred.SetAnchor({nullptr, 0, 0, UiPoint::Center, UiPoint::Center});
    EXPECT_EQ(Pos(centred), (CSkVector2{175, 90}));

    CUiFrame& stretched = MakeFrame("Stretched", &parent);
    stretched.SetBaseSize(10, 33);
    stretched.ClearAllAnchors();
    stretched.SetAnchor({nullptr, 10, 0, UiPoint::Left, UiPoint::None});
    stretched.SetAnchor({nullptr, -10, 0, UiPoint::Right, UiPoint::None});
    EXPECT_EQ(stretched.GetSize(), (CSkVector2{180, 33})) << "the height keeps its value";
    EXPECT_EQ(Pos(stretched), (CSkVector2{110, 50 + 50 - 16.5f}));

    CUiFrame& diagonal = MakeFrame("Diagonal", &parent);
    diagonal.SetBaseSize(7, 7);
    diagonal.ClearAllAnchors();
    diagonal.SetAnchor({nullptr, 0, 0, UiPoint::TopRight, UiPoint::None});
    diagonal.SetAnchor({nullptr, 0, 0, UiPoint::BottomLeft, UiPoint::None});
    EXPECT_EQ(diagonal.GetSize(), (CSkVector2{7, 7})) << "only TOPLEFT with BOTTOMRIGHT sizes both ways";

    CUiFrame& inset = MakeFrame("Inset", &parent);
    inset.ClearAllAnchors();
    inset.SetAnchor({nullptr, 5, 5, UiPoint::TopLeft, UiPoint::None});
    inset.SetAnchor({nullptr, -5, -5, UiPoint::BottomRight, UiPoint::None});
    EXPECT_EQ(inset.GetSize(), (CSkVector2{190, 90}));
    EXPECT_EQ(Pos(inset), (CSkVector2{105, 55}));
}

TEST_F(Layout, ScalesOffsetsSizesAndClampsScale)
{
    CUiFrame& parent = MakeFrame("Parent");
    Place(parent, 0, 0, 200, 100);
    parent.SetScale(2);
    CUiFrame& child = MakeFrame("Child", &parent);
    Place(child, 10, 0, 20, 20);
    EXPECT_FLOAT_EQ(child.GetRealScale(), 2);
    EXPECT_EQ(Pos(child), (CSkVector2{20, 0}));
    EXPECT_EQ(child.GetRealSize(), (CSkVector2{40, 40}));

    child.SetScale(-2);
    EXPECT_EQ(child.GetScale(), 0);
    child.ClearAllAnchors();
    child.SetAnchor({nullptr, 0, 0, UiPoint::Left, UiPoint::None});
    child.SetAnchor({nullptr, 0, 0, UiPoint::Right, UiPoint::None});
    EXPECT_EQ(child.GetWidth(), 0) << "no scale gives no size on the axis that the pair computes";
}

TEST_F(Layout, MovingATargetMovesAChainAndACycleEnds)
{
    CUiFrame& a = MakeFrame("A");
    Place(a, 10, 10, 50, 50);
    CUiFrame& b = MakeFrame("B");
    b.SetBaseSize(10, 10);
    b.SetAnchor({&a, 5, 0, UiPoint::TopLeft, UiPoint::TopRight});
    CUiFrame& c = MakeFrame("C");
    c.SetBaseSize(10, 10);
    c.SetAnchor({&b, 0, 5, UiPoint::TopLeft, UiPoint::BottomLeft});
    EXPECT_EQ(Pos(c), (CSkVector2{65, 25}));

    a.SetPos(100, 100);
    EXPECT_EQ(Pos(b), (CSkVector2{155, 100}));
    EXPECT_EQ(Pos(c), (CSkVector2{155, 115}));

    // A cycle, a to c while c depends on a through b, is laid out once round instead of for ever.
    a.ClearAllAnchors();
    a.SetAnchor({&c, 1, 1, UiPoint::TopLeft, UiPoint::BottomRight});
    a.Moving(1, 0);
    EXPECT_EQ(a.GetAnchorCount(), 1u);
}

TEST_F(Layout, DestroyedTargetFallsBackToTheParent)
{
    CUiFrame& parent = MakeFrame("Parent");
    Place(parent, 30, 40, 100, 100);
    CUiFrame* target = &MakeFrame("Target");
    Place(*target, 300, 300, 10, 10);
    CUiFrame& child = MakeFrame("Child", &parent);
    child.SetBaseSize(5, 5);
    child.ClearAllAnchors();
    child.SetAnchor({target, 0, 0, UiPoint::TopLeft, UiPoint::None});
    EXPECT_EQ(Pos(child), (CSkVector2{300, 300}));
    delete target;
    EXPECT_EQ(child.GetAnchor(0)->relativeTo, nullptr);
    child.UpdateLayout();
    EXPECT_EQ(Pos(child), (CSkVector2{30, 40}));
}

TEST_F(Layout, NamesAreUniqueResolvedAndGlobal)
{
    CUiFrame& first = MakeFrame("N");
    CUiFrame& second = MakeFrame("N");
    CUiFrame& third = MakeFrame("N");
    EXPECT_EQ(first.GetName(), "N");
    EXPECT_EQ(second.GetName(), "N1");
    EXPECT_EQ(third.GetName(), "N2");
    Run("distinct = (type(N2) == 'table' and N2 ~= N1 and N1 ~= N) and 1 or 0");
    EXPECT_EQ(Number("distinct"), 1) << "each is the Lua global of its own name";
    EXPECT_EQ(ui->FindObject("N1"), &second);

    CUiFrame& named = MakeFrame("P");
    CUiFrame& unnamed = MakeFrame({});
    const CUiFrame& underNamed = MakeFrame("x", &named);
    const CUiFrame& underUnnamed = MakeFrame("y", &unnamed);
    EXPECT_EQ(underNamed.ResolveName("$parentButton"), "PButton");
    EXPECT_EQ(underUnnamed.ResolveName("$parentButton"), "Button");
    EXPECT_EQ(underNamed.ResolveName("Plain"), "Plain");

    const std::string longName(5000, 'L');
    CUiFrame& longOne = MakeFrame(longName);
    CUiFrame& longTwo = MakeFrame(longName);
    EXPECT_EQ(longTwo.GetName(), longName + "1");
    EXPECT_EQ(MakeFrame({}, &longOne).ResolveName("$parent" + longName), longName + longName);
}

TEST_F(Layout, ColourAndAlphaAreClamped)
{
    CUiFrame& frame = MakeFrame("F");
    frame.SetColor(2, -1, 0.5f);
    frame.SetAlpha(7);
    EXPECT_EQ(frame.GetColor(), (UiColor{1, 0, 0.5f, 1}));
    EXPECT_EQ(PackColor({1, 0, 0.5f, 0.5f}), 0x7FFF007Fu);
    EXPECT_EQ(FadeColor(0xFF102030, 0.5f), 0x7F102030u);
}

TEST_F(Layout, RegionsBelongToTheirFrameAndAddressesAreChecked)
{
    CUiFrame& frame = MakeFrame("F");
    CUiLayout* texture = ui->CreateObject(UiKind::Texture, "Tex", &frame);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetParent(), &frame);
    EXPECT_EQ(CUiLayout::FromAddress(texture), texture);
    const void* address = texture;
    delete &frame;
    EXPECT_EQ(CUiLayout::FromAddress(address), nullptr) << "the frame deleted its region";
    EXPECT_EQ(ui->FindObject("Tex"), nullptr);
    EXPECT_EQ(ui->CreateObject(static_cast<UiKind>(99), "Bad"), nullptr);
    EXPECT_EQ(ui->CreateObject(UiKind::Layout, "Bad"), nullptr);
}

// Thousands of widgets made and deleted in turn, as an interface reload does: each address is known exactly while its
// widget lives.
TEST_F(Layout, AddressesAreKnownWhileTheirWidgetsLiveThroughManyComingsAndGoings)
{
    CUiFrame& frame = MakeFrame("Holder");
    std::vector<CUiLayout*> widgets;
    for (int i = 0; i < 3000; ++i)
        widgets.push_back(ui->CreateObject(UiKind::Texture, "", &frame));
    std::vector<const void*> gone;
    for (std::size_t i = 0; i < widgets.size(); i += 3) {
        gone.push_back(widgets[i]);
        delete std::exchange(widgets[i], nullptr);
    }
    for (int i = 0; i < 500; ++i)
        widgets.push_back(ui->CreateObject(UiKind::Texture, "", &frame));

    std::size_t known = 0;
    for (CUiLayout* widget : widgets) {
        if (widget) {
            EXPECT_EQ(CUiLayout::FromAddress(widget), widget);
            ++known;
        }
    }
    EXPECT_EQ(known, 2500u);
    std::size_t reused = 0;
    for (const void* address : gone)
        reused += std::find(widgets.begin(), widgets.end(), address) != widgets.end();
    std::size_t unknown = 0;
    for (const void* address : gone)
        unknown += CUiLayout::FromAddress(address) == nullptr;
    EXPECT_EQ(unknown + reused, gone.size()) << "an address is known again only when a new widget took it";
    EXPECT_EQ(CUiLayout::FromAddress(nullptr), nullptr);
}

} // namespace
