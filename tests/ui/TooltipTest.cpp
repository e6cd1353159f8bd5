#include "RenderedUiFixture.h"

#include "ui/widgets/FontString.h"
#include "ui/widgets/Texture.h"
#include "ui/widgets/Tooltip.h"

namespace {

/// A tooltip with the line objects that a layout gives it.
class Tooltips : public RenderedUi {
protected:
    Tooltips() : RenderedUi(512, 256)
    {
        for (int line = 1; line <= 3; ++line) {
            for (const char* side : {"TextLeft", "TextRight"}) {
                auto& text = *static_cast<CUiFontString*>(
                    ui->CreateObject(UiKind::FontString, std::string("Tip") + side + std::to_string(line), &tip));
                text.SetFontObject(font);
                text.SetJustifyH(UiJustifyH::Left);
                text.SetVisible(false);
            }
        }
        for (const char* part : {"Separator1", "Separator7", "TierBackground", "TierBarFill"})
            ui->CreateObject(UiKind::Texture, std::string("Tip") + part, &tip)->SetVisible(false);
        Place(owner, 200, 100, 50, 20);
        ui->GetRootFrame()->UpdateLayout();
    }

    CUiLayout& Object(const std::string& name) const { return *ui->FindObject(name); }

    CSkFontType* font = CSkFontType::Create(kFace, 16);
    float advance = font->GetFontString(u"x")->GetWidth();
    CUiTooltip& tip = *static_cast<CUiTooltip*>(ui->CreateObject(UiKind::Tooltip, "Tip"));
    CUiFrame& owner = MakeFrame("Owner");
};

TEST_F(Tooltips, LinesWrapAndSizeTheTooltip)
{
    // 40 characters are wider than the wrap width; the widest wrapped line decides.
    Run("Tip:SetText(string.rep('xxxxxxx ', 5), 1, 0.5, 0)");
    const float widest =
        static_cast<const CUiFontString&>(Object("TipTextLeft1")).GetDisplayWidth(CUiFontString::WidthMode::WidestLine);
    ASSERT_GT(40 * advance, 226.0f);
    EXPECT_LE(tip.GetContentWidth(), 226.0f);
    EXPECT_EQ(tip.GetContentWidth(), 226.0f - widest > 10.0f ? widest : 226.0f);
    EXPECT_EQ(tip.GetWidth(), tip.GetContentWidth() + 20.0f);
    EXPECT_TRUE(tip.IsVisible());

    Run("Tip:AddDoubleLine('left', '')  Tip:AddSeparator()  Tip:AddDoubleLine('a', 'b')");
    EXPECT_EQ(tip.GetLineCount(), 3) << "there is no fourth line object";
    EXPECT_TRUE(Object("TipTextLeft2").IsVisible());
    EXPECT_FALSE(Object("TipTextRight2").IsVisible()) << "an empty right text makes a plain line";
    EXPECT_EQ(tip.GetLineObject(3, false), &Object("TipSeparator1"));
    EXPECT_GT(Object("TipTextLeft2").GetPos().y, Object("TipTextLeft1").GetPos().y);

    Run("Tip:ClearLines()");
    EXPECT_EQ(tip.GetLineCount(), 0);
    EXPECT_FALSE(Object("TipTextLeft1").IsVisible());
    EXPECT_FALSE(Object("TipSeparator1").IsVisible());
}

TEST_F(Tooltips, ADoubleLineWithoutItsLeftTextKeepsTheHeightOfALine)
{
    // An item whose kind has no name still has its place on the right: it stands on a line of its own, below the
    // line above it and above the next one.
    Run("Tip:AddDoubleLine('Level 1', 'Durability 50/50')  Tip:AddDoubleLine('', 'Ring')  Tip:AddLine('after')");
    const CUiLayout& durability = Object("TipTextRight1");
    const CUiLayout& ring = Object("TipTextRight2");
    const CUiLayout& after = Object("TipTextLeft3");
    EXPECT_TRUE(ring.IsVisible());
    EXPECT_GE(ring.GetPos().y, durability.GetPos().y + durability.GetHeight());
    EXPECT_GE(after.GetPos().y, ring.GetPos().y + ring.GetHeight());
    EXPECT_GE(tip.GetHeight(), 3 * ring.GetHeight());
}

TEST_F(Tooltips, UnderASizingHoldTheTooltipTakesTheSizeOfItsLinesOnceAtTheEnd)
{
    Run("Tip:AddLine('first')  Tip:AddDoubleLine('left', 'right')");
    const CSkVector2 unheld = tip.GetSize();
    tip.ClearLines();
    tip.SetSize(1.0f, 1.0f, true);

    tip.BeginSizing();
    tip.BeginSizing();
    tip.AddLine("first", {}, false, 0);
    tip.AddDoubleLine("left", "right", {}, {});
    tip.EndSizing();
    EXPECT_FLOAT_EQ(tip.GetSize().x, 1.0f) << "held while any hold lasts";
    tip.EndSizing();
    EXPECT_FLOAT_EQ(tip.GetSize().x, unheld.x);
    EXPECT_FLOAT_EQ(tip.GetSize().y, unheld.y);
    tip.EndSizing();
    EXPECT_FLOAT_EQ(tip.GetSize().y, unheld.y) << "an end without a hold changes nothing";
}

TEST_F(Tooltips, TheTierBarOfTheFirstLine)
{
    tip.AddLine("Sword", {}, false, 15);
    auto& fill = static_cast<CUiTexture&>(Object("TipTierBarFill"));
    EXPECT_TRUE(fill.IsVisible());
    EXPECT_TRUE(Object("TipTierBackground").IsVisible());
    EXPECT_FLOAT_EQ(fill.GetBaseSize().x, 80.0f);
    EXPECT_FLOAT_EQ(fill.GetTexCoord(0).right, 0.625f);
    EXPECT_FLOAT_EQ(tip.GetContentWidth(), 5 * advance + 120.0f);
}

TEST_F(Tooltips, TheOwnerPlacesTheTooltipUntilItHides)
{
    Run("Tip:SetOwner(Owner, 'ANCHOR_RIGHT', 5, 0)  Tip:SetText('hello')");
    ui->GetRootFrame()->UpdateLayout();
    EXPECT_FLOAT_EQ(tip.GetPos().x, 255.0f) << "the tooltip's left is 5 right of the owner's right";
    Run("Tip:SetOwner('Owner', 'nowhere')");
    ui->GetRootFrame()->UpdateLayout();
    EXPECT_FLOAT_EQ(tip.GetPos().x + tip.GetRealSize().x, 200.0f) << "an unknown anchor is the top-left one";
    EXPECT_FLOAT_EQ(tip.GetPos().y + tip.GetRealSize().y, 100.0f);
    Run("owned = tostring(Tip:IsOwned(Owner))  Tip:Hide()  after = tostring(Tip:IsOwned(Owner))"
        "  bad = tostring(pcall(Tip.SetOwner, Tip, 5))");
    EXPECT_EQ(Text("owned") + Text("after") + Text("bad"), "truefalsefalse");
}

TEST_F(Tooltips, ATooltipStaysOnTheScreen)
{
    // An owner at the right edge: the tooltip to its right would run off the screen, and one above it off the top.
    Place(owner, 480, 4, 30, 20);
    Run("Tip:SetOwner(Owner, 'ANCHOR_RIGHT', 5, 0)  Tip:SetText('a tooltip wider than the room left')");
    ui->GetRootFrame()->UpdateLayout();
    EXPECT_LE(tip.GetPos().x + tip.GetRealSize().x, 512.0f) << "kept inside the right edge";
    EXPECT_GE(tip.GetPos().x, 0.0f);
    Run("Tip:SetOwner(Owner, 'ANCHOR_TOPLEFT', 0, 0)");
    ui->GetRootFrame()->UpdateLayout();
    EXPECT_GE(tip.GetPos().y, 0.0f) << "kept below the top";
    EXPECT_LE(tip.GetPos().y + tip.GetRealSize().y, 256.0f);
}

} // namespace
