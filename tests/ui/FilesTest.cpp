#include "RenderedUiFixture.h"

#include "ui/widgets/FontString.h"
#include "ui/widgets/Texture.h"
#include "ui/xml/XmlUi.h"

namespace {

using testing::HasSubstr;
using Files = RenderedUi;

TEST_F(Files, RunsLuaInAnyCaseAndRefusesShortNames)
{
    EXPECT_TRUE(Load("Interface/Start.LUA", "started = 1"));
    EXPECT_EQ(Number("started"), 1);
    EXPECT_FALSE(Load(".lua", "never = 1"));
    EXPECT_FALSE(Load("Interface/Notes.txt", "never = 1"));
    EXPECT_FALSE(ui->LoadFile("Interface/Missing.lua"));
    EXPECT_TRUE(IsNil("never"));

    EXPECT_FALSE(Load("Interface/Bad.lua", "x = 1\n\ny = = 2"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Interface/Bad.lua:3:"));
}

TEST_F(Files, AnIncludedDocumentLoadsInItsPlaceAndOnceALoad)
{
    AddFile("Interface/Group/Bag.xml", R"(<Ui><Script>order = order .. 'bag '</Script><Frame name="Bag"/>
  <Include file="Group.xml"/></Ui>)");
    AddFile("Interface/Group/Bag.lua", "order = order .. 'bag-script '");
    AddFile("Interface/Group/Self.xml", R"(<Ui><Include file="Self.xml"/></Ui>)");
    ASSERT_TRUE(Load("Interface/Group/Group.xml", R"(<Ui>
  <Script>order = 'start '</Script>
  <Script file="Bag.lua"/>
  <Include file="Bag.xml"/>
  <Include file="Missing.xml"/>
  <Include file="Bag.lua"/>
  <Include file="Self.xml"/>
  <Script>order = order .. 'end'</Script>
</Ui>)"));
    EXPECT_EQ(Text("order"), "start bag-script bag end") << "the included elements come before the rest";
    EXPECT_NE(ui->FindObject("Bag"), nullptr);
    // Bag.xml names the group again, and Self.xml itself: neither goes round. The missing file and the script are
    // reported, each once.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_THAT(errors[0], HasSubstr("Group.xml not included"));
    EXPECT_THAT(errors[1], HasSubstr("Missing.xml not found"));
    EXPECT_THAT(errors[2], HasSubstr("Bag.lua not included"));
    EXPECT_THAT(errors[3], HasSubstr("Self.xml not included"));
}

TEST_F(Files, BuildsTopLevelFramesAndRunsTheirOnLoadAtOnce)
{
    ASSERT_TRUE(Load("Interface/Main.xml", R"(<Ui>
  <Frame name="First" enableMouse="true">
    <Size><AbsDimension x="100" y="50"/></Size>
    <Anchors><Anchor point="TOPLEFT"><Offset><AbsDimension x="10" y="20"/></Offset></Anchor></Anchors>
    <Frames>
      <Frame name="$parentInner">
        <Scripts><OnLoad>order = (order or '') .. 'inner '</OnLoad></Scripts>
      </Frame>
    </Frames>
    <Scripts><OnLoad>order = (order or '') .. 'first '</OnLoad></Scripts>
  </Frame>
  <Script>order = order .. 'script '</Script>
  <Frame name="Second" parent="First" hidden="true"/>
  <Frame name="Virtual" virtual="true"/>
</Ui>)"));
    EXPECT_EQ(Text("order"), "inner first script ");
    auto* first = CUiFrame::From(ui->FindObject("First"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetParent(), &Root());
    EXPECT_EQ(first->GetPos(), (CSkVector2{10, 20}));
    EXPECT_TRUE(first->IsMouseEnable());
    auto* inner = CUiFrame::From(ui->FindObject("FirstInner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetSize(), (CSkVector2{100, 50})) << "no size and no anchors: it covers its parent";
    auto* second = CUiFrame::From(ui->FindObject("Second"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetParent(), first);
    EXPECT_FALSE(second->IsVisible());
    EXPECT_FALSE(second->IsMouseEnable());
    EXPECT_EQ(ui->FindObject("Virtual"), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Files, ReportsBrokenFilesWithTheirLineAndGoesOn)
{
    EXPECT_FALSE(Load("Interface/Broken.xml", "<Ui>\n<Frame name=\"Half\">\n</Ui>"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Interface/Broken.xml"));
    EXPECT_THAT(errors[0], HasSubstr("line 3"));
    EXPECT_EQ(ui->FindObject("Half"), nullptr);

    ASSERT_TRUE(Load("Interface/Script.xml", R"(<Ui>
  <Frame name="Anchored"><Anchors><Anchor point="TOP" relativeTo="Nobody"/></Anchors></Frame>
  <Frame name="Erring">
    <Scripts>
      <OnLoad>
        local x = nil
        x.y = 1
      </OnLoad>
    </Scripts>
  </Frame>
  <Script>
    after = 1
    error("boom")
  </Script>
</Ui>)"));
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[1], "Interface/Script.xml(2) , m_relativeTo = \"Nobody\"");
    EXPECT_THAT(errors[2], HasSubstr("call Erring's OnLoad, line: Interface/Script.xml:7:"));
    EXPECT_THAT(errors[3], HasSubstr("Interface/Script.xml:13: boom"));
    EXPECT_EQ(Number("after"), 1);
    EXPECT_NE(ui->FindObject("Erring"), nullptr);
}

TEST_F(Files, CreatesWidgetsFromTemplatesWhileTheLoaderLives)
{
    ASSERT_TRUE(Load("Interface/Templates.xml", R"(<Ui>
  <Frame name="ItemTemplate" virtual="true" frameStrata="HIGH" id="7">
    <Size><AbsDimension x="40" y="30"/></Size>
    <Layers><Layer level="ARTWORK"><Texture name="$parentIcon" file="Icons/Red"/></Layer></Layers>
    <Scripts><OnLoad>made = (made or 0) + 1</OnLoad></Scripts>
  </Frame>
</Ui>)"));
    CUiFrame* item = CUiFrame::From(ui->CreateObject(UiKind::Frame, "Item", nullptr, "ItemTemplate"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetSize(), (CSkVector2{40, 30}));
    EXPECT_EQ(item->GetFrameStrata(), UiStrata::High);
    EXPECT_EQ(item->GetID(), 7);
    auto* icon = dynamic_cast<CUiTexture*>(ui->FindObject("ItemIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetImage().GetFileName(), "Icons/Red");
    EXPECT_TRUE(IsNil("made")) << "no handler runs until the frame is finished";
    item->ApplyPendingScripts();
    EXPECT_EQ(Number("made"), 1);

    ui->DestroyXmlLoader();
    CUiFrame* plain = CUiFrame::From(ui->CreateObject(UiKind::Frame, "Plain", nullptr, "ItemTemplate"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetFrameStrata(), UiStrata::Medium) << "templates go with the loader";
}

TEST_F(Files, FontStringsTakeTheirTextFromAGlobalOrAsItStands)
{
    Run("GREETING = 'Hello'");
    ASSERT_TRUE(Load("Interface/Texts.xml", R"(<Ui>
  <Frame name="Holder">
    <Layers><Layer level="OVERLAY">
      <FontString name="$parentGlobal" font="Fonts/Mono.ttf" text="GREETING" bytes="3" justifyH="RIGHT">
        <FontHeight><AbsValue val="16"/></FontHeight>
        <Color r="0" g="1" b="0"/>
        <Shadow><Color r="0" g="0" b="0" a="0.5"/><Offset><AbsDimension x="1" y="-1"/></Offset></Shadow>
      </FontString>
      <FontString name="$parentPlain" font="Fonts/Mono.ttf" text="NOT_A_GLOBAL"><FontHeight><AbsValue val="16"/></FontHeight></FontString>
      <FontString name="$parentFaceless" font="Fonts/None.ttf" text="GREETING"/>
    </Layer></Layers>
  </Frame>
</Ui>)"));
    auto* global = dynamic_cast<CUiFontString*>(ui->FindObject("HolderGlobal"));
    auto* plain = dynamic_cast<CUiFontString*>(ui->FindObject("HolderPlain"));
    auto* faceless = dynamic_cast<CUiFontString*>(ui->FindObject("HolderFaceless"));
    ASSERT_TRUE(global && plain && faceless);
    ASSERT_NE(global->GetText(), nullptr);
    EXPECT_EQ(std::u16string(global->GetText()), u"Hel") << "three letters at most";
    EXPECT_EQ(global->GetJustifyH(), UiJustifyH::Right);
    EXPECT_EQ(global->GetColor(), (UiColor{0, 1, 0, 1}));
    ASSERT_NE(global->GetShadow(), nullptr);
    EXPECT_EQ(global->GetShadow()->color, 0x7F000000u);
    EXPECT_EQ(global->GetShadow()->y, -1);
    ASSERT_NE(global->GetFont(), nullptr);
    EXPECT_EQ(global->GetFont()->GetHeight(), 16);
    EXPECT_EQ(std::u16string(plain->GetText()), u"NOT_A_GLOBAL");
    EXPECT_EQ(faceless->GetText(), nullptr) << "without a face nothing else of the element is applied";
    EXPECT_EQ(ui->RegisterFontFile(kFontFile), kFace);

    CSkFontType* before = plain->GetFont();
    EXPECT_FALSE(plain->SetFont("Fonts/None.ttf", 20, SkFontWeight::Bold, SkFontOutline::None));
    EXPECT_EQ(plain->GetFont(), before) << "a font that cannot be had leaves the old one";
    EXPECT_TRUE(plain->SetFont(kFontFile, 20, SkFontWeight::Bold, SkFontOutline::None));
    ASSERT_NE(plain->GetFont(), nullptr);
    EXPECT_EQ(plain->GetFont()->GetHeight(), 20);
    EXPECT_EQ(plain->GetGlyphs().size(), 12u) << "the text is parsed again in the new font";
}

TEST_F(Files, ReadsKeyBindingsThroughTheLoader)
{
    AddFile("Interface/WorldXml/Bindings.xml",
            R"(<Bindings><Binding name="JUMP" header="MOVE">Jump()</Binding></Bindings>)");
    EXPECT_TRUE(ui->LoadBindingsFile("Interface/WorldXml/Bindings.xml"));
    ASSERT_EQ(ui->GetXmlLoader()->GetBindings().size(), 1u);
    EXPECT_EQ(ui->GetXmlLoader()->GetBindings()[0].script, "Jump()");
    EXPECT_FALSE(ui->LoadBindingsFile("Interface/WorldXml/Missing.xml"));
    ui->DestroyXmlLoader();
    EXPECT_FALSE(ui->LoadBindingsFile("Interface/WorldXml/Bindings.xml"));
    EXPECT_FALSE(ui->LoadFile("Interface/WorldXml/Bindings.xml")) << "nothing loads without a loader";
}

} // namespace
