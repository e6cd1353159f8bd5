#include "ui/xml/XmlUi.h"

#include "support/Mutation.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;

ByteView Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::vector<const CXmlNode*> TopLevel(CXmlUi& loader)
{
    std::vector<const CXmlNode*> nodes;
    while (const CXmlNode* node = loader.NextTopLevelNode())
        nodes.push_back(node);
    return nodes;
}

TEST(XmlLoader, ReadsScriptsAndWidgetsAndSkipsTheUnknown)
{
    CXmlUi loader;
    ASSERT_TRUE(loader.LoadXmlBuffer(Bytes(R"(<Ui>
  <Script file="Main.lua">x = 1</Script>
  <Unknown name="U"/>
  <Frame name="Main">
    <Scripts><OnLoad>loaded = true</OnLoad></Scripts>
  </Frame>
</Ui>)"),
                                     "Interface\\Addon\\Main.xml"));
    const auto nodes = TopLevel(loader);
    ASSERT_EQ(nodes.size(), 2u);
    const auto* script = dynamic_cast<const CXmlScript*>(nodes[0]);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->file, "Interface\\Addon\\Main.lua");
    EXPECT_EQ(script->text, "x = 1");
    EXPECT_EQ(script->source.line, 2);
    const auto* frame = dynamic_cast<const CXmlFrame*>(nodes[1]);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->name, "Main");
    EXPECT_EQ(frame->scripts.at("OnLoad").text, "loaded = true");
    EXPECT_EQ(frame->scripts.at("OnLoad").source.line, 5);
    EXPECT_EQ(loader.FindNode("Main"), frame);
    EXPECT_EQ(loader.FindNode("U"), nullptr);
    EXPECT_EQ(loader.NextTopLevelNode(), nullptr);
    EXPECT_EQ(loader.FirstTopLevelNode(), script);
}

TEST(XmlLoader, ReadsValuesByTheirExactSpelling)
{
    CXmlUi loader;
    ASSERT_TRUE(loader.LoadXmlBuffer(Bytes(R"(<Ui>
  <Frame name="A" hidden="True" frameStrata="TOP" enableMouse="true">
    <Size><AbsDimension x="10.7" y="3"/></Size>
    <Anchors><Anchor point="top" relativePoint="BOTTOMRIGHT"><Offset><RelDimension x="10.7" y="-2"/></Offset></Anchor></Anchors>
    <Layers><Layer level="OVERLAY">
      <FontString name="$parentText" justifyH="MIDDLE" outline="THICK" weight="BOLD"><Color r="0.5"/></FontString>
      <Texture name="$parentTex" alphaMode="ADD"><TexCoords left="0.5" right="1"/><TexCoords bottom="0.25"/></Texture>
    </Layer></Layers>
  </Frame>
  <Frame name="B"/>
</Ui>)"),
                                     "Values.xml"));
    const auto* a = dynamic_cast<const CXmlFrame*>(loader.FindNode("A"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->visible) << "only \"true\" counts";
    EXPECT_EQ(a->strata, UiStrata::Background) << "an unknown name";
    EXPECT_TRUE(a->enableMouse);
    EXPECT_EQ(a->size, (CSkVector2{10, 3}));
    ASSERT_EQ(a->anchors.size(), 1u);
    EXPECT_EQ(a->anchors[0].point, UiPoint::None);
    EXPECT_EQ(a->anchors[0].relativePoint, UiPoint::BottomRight);
    EXPECT_EQ(a->anchors[0].offset, (CSkVector2{10.7f, -2}));
    ASSERT_EQ(a->layers.size(), 2u);
    const auto* text = dynamic_cast<const CXmlFontString*>(a->layers.begin()->second.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(static_cast<int>(a->layers.begin()->first), 3) << "the draw layers count from 0";
    EXPECT_EQ(text->name, "AText");
    EXPECT_EQ(text->justifyH, UiJustifyH::Left) << "an unknown name";
    EXPECT_EQ(text->justifyV, UiJustifyV::Middle) << "absent";
    EXPECT_EQ(text->outline, SkFontOutline::Thick);
    EXPECT_EQ(static_cast<int>(text->weight), 2);
    EXPECT_EQ(text->color, (UiColor{0.5f, 1, 1, 1}));
    EXPECT_EQ(loader.FindNode("AText"), text);
    const auto* texture = dynamic_cast<const CXmlTexture*>(std::next(a->layers.begin())->second.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->alphaMode, UiAlphaMode::Add);
    EXPECT_EQ(texture->texCoords, (std::vector<SkRect>{{0.5f, 0, 1, 0}, {0, 0, 0, 0.25f}}));
    const auto* b = dynamic_cast<const CXmlFrame*>(loader.FindNode("B"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->strata, UiStrata::Medium) << "absent";
}

TEST(XmlLoader, TemplatesAreCopiedIntoWhatInheritsThem)
{
    CXmlUi loader;
    ASSERT_TRUE(loader.LoadXmlBuffer(Bytes(R"(<Ui>
  <Frame name="Late" inherits="Template"/>
  <Button name="Template" virtual="true" text="OK">
    <Anchors><Anchor point="TOPLEFT"/><Anchor point="BOTTOMRIGHT" relativeTo="$parentOther"/></Anchors>
    <NormalText name="$parentLabel"/>
    <Frames><Frame name="$parentChild"/></Frames>
    <Scripts><OnClick>clicked()</OnClick><OnShow>template()</OnShow></Scripts>
  </Button>
  <Button name="Main" inherits="Template">
    <Anchors><Anchor point="CENTER"/></Anchors>
    <Scripts><OnShow>own()</OnShow></Scripts>
  </Button>
  <Frame name="Main"/>
</Ui>)"),
                                     "Templates.xml"));
    const auto& messages = loader.GetMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Templates.xml繼承物件不存在[Template]");
    EXPECT_EQ(messages[1], "Templates.xml Main名稱重複");

    const auto* main = dynamic_cast<const CXmlButton*>(loader.FindNode("Main"));
    ASSERT_NE(main, nullptr) << "the first of two names keeps it";
    EXPECT_FALSE(main->isVirtual);
    EXPECT_EQ(main->text, "OK");
    ASSERT_EQ(main->anchors.size(), 3u);
    EXPECT_EQ(main->anchors[0].point, UiPoint::TopLeft);
    EXPECT_EQ(main->anchors[1].relativeTo, "Other") << "\"$parent\" names the parent, and Main has none";
    EXPECT_EQ(main->anchors[2].point, UiPoint::Center);
    EXPECT_EQ(main->scripts.at("OnClick").text, "clicked()");
    EXPECT_EQ(main->scripts.at("OnShow").text, "own()");
    ASSERT_EQ(main->frames.size(), 1u);
    EXPECT_EQ(main->frames[0]->name, "MainChild");
    ASSERT_TRUE(main->normalText);
    EXPECT_EQ(main->normalText->name, "MainLabel");
    EXPECT_EQ(main->normalText->anchors.size(), 1u) << "a text without anchors is centred";

    const auto* templ = dynamic_cast<const CXmlButton*>(loader.FindNode("Template"));
    ASSERT_NE(templ, nullptr);
    EXPECT_EQ(templ->frames[0]->name, "$parentChild") << "a template keeps the token for its copies";

    const auto made = loader.CreateFrameNode("Button", nullptr, "Template", "Made");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "Made");
    EXPECT_EQ(made->frames.at(0)->name, "MadeChild");
    EXPECT_EQ(loader.CreateFrameNode("Texture", nullptr, "Template", "X"), nullptr);
    EXPECT_TRUE(loader.CreateLayerNode("Texture", nullptr, {}, "T"));
}

TEST(XmlLoader, AnElementThatAnotherReplacesCanStillBeFoundByItsName)
{
    // A second texture, text, title or scroll child of one kind takes the place of the first. The first one's name
    // was registered, and stays its own: later elements that name it find it whole.
    CXmlUi loader;
    ASSERT_TRUE(loader.LoadXmlBuffer(Bytes(R"(<Ui>
  <Button name="Holder" virtual="true">
    <NormalTexture name="FirstTexture" virtual="true" file="first.tga"/>
    <NormalTexture name="SecondTexture" file="second.tga"/>
    <NormalText name="FirstLabel" virtual="true" text="one"/>
    <NormalText text="two"/>
    <TitleRegion name="FirstTitle"/>
    <TitleRegion/>
  </Button>
  <ScrollFrame name="Scroller">
    <ScrollChild><Frame name="FirstChild" virtual="true" alpha="0.5"/></ScrollChild>
    <ScrollChild><Frame name="SecondChild"/></ScrollChild>
  </ScrollFrame>
  <Texture name="CopiedTexture" inherits="FirstTexture"/>
  <FontString name="CopiedLabel" inherits="FirstLabel"/>
  <Frame name="CopiedChild" inherits="FirstChild"/>
  <Frame name="Titled" parent="FirstTitle"/>
</Ui>)"),
                                     "Replaced.xml"));
    const auto* holder = dynamic_cast<const CXmlButton*>(loader.FindNode("Holder"));
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->normalTexture && holder->normalText);
    EXPECT_EQ(holder->normalTexture->file, "second.tga");
    EXPECT_EQ(holder->normalText->text, "two");
    const auto* texture = dynamic_cast<const CXmlTexture*>(loader.FindNode("CopiedTexture"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->file, "first.tga");
    const auto* label = dynamic_cast<const CXmlFontString*>(loader.FindNode("CopiedLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "one");
    const auto* child = dynamic_cast<const CXmlFrame*>(loader.FindNode("CopiedChild"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->alpha, 0.5f);
    const auto* scroller = dynamic_cast<const CXmlScrollFrame*>(loader.FindNode("Scroller"));
    ASSERT_TRUE(scroller && scroller->scrollChild);
    EXPECT_EQ(scroller->scrollChild->name, "SecondChild");
    const auto* titled = loader.FindNode("Titled");
    ASSERT_NE(titled, nullptr);
    ASSERT_NE(titled->parent, nullptr);
    EXPECT_EQ(titled->parent->name, "FirstTitle");
}

TEST(XmlLoader, TemplatesOfTemplatesCannotFillTheMemory)
{
    // Each level holds two copies of the one before: a few thousand bytes would ask for tens of millions of elements.
    std::string xml = "<Ui>\n<Frame name=\"T0\" virtual=\"true\"><Layers><Layer><Texture/></Layer></Layers></Frame>\n";
    constexpr int kLevels = 24;
    for (int level = 1; level <= kLevels; ++level) {
        const std::string below = "T" + std::to_string(level - 1);
        xml += "<Frame name=\"T" + std::to_string(level) + "\" virtual=\"true\"><Frames><Frame inherits=\"" + below +
               "\"/><Button inherits=\"" + below + "\"/></Frames></Frame>\n";
    }
    xml += "<Frame name=\"Top\" inherits=\"T" + std::to_string(kLevels) +
           "\"/>\n<Frame name=\"Small\" inherits=\"T1\"/>\n</Ui>";
    CXmlUi loader;
    ASSERT_TRUE(loader.LoadXmlBuffer(Bytes(xml), "Levels.xml"));
    EXPECT_LE(loader.GetCopiedElements(), CXmlUi::kMostCopiedElements);
    EXPECT_GT(loader.GetCopiedElements(), CXmlUi::kMostCopiedElements / 2) << "the levels below the limit were copied";
    EXPECT_THAT(loader.GetMessages().back(), HasSubstr("too many copies of templates [T"));
    const CXmlLayout* large = loader.FindNode("T17");
    ASSERT_NE(large, nullptr);
    ASSERT_GT(large->CountElements(), CXmlUi::kMostCopiedElements - loader.GetCopiedElements());
    EXPECT_TRUE(loader.CreateFrameNode("Frame", nullptr, "T17", "Made")->frames.empty())
        << "what would pass the limit is not copied at all";

    CXmlUi fresh;
    ASSERT_TRUE(
        fresh.LoadXmlBuffer(Bytes("<Ui><Frame name=\"T\" virtual=\"true\"><Frames><Frame/><Frame/></Frames></Frame>"
                                  "<Frame name=\"A\" inherits=\"T\"/></Ui>"),
                            "Small.xml"));
    EXPECT_EQ(fresh.GetCopiedElements(), 3u) << "a frame and its two children";
    EXPECT_EQ(dynamic_cast<const CXmlFrame*>(fresh.FindNode("A"))->frames.size(), 2u);
}

TEST(XmlLoader, RefusesWhatIsNotWellFormedAndKeepsNothingOfIt)
{
    CXmlUi loader;
    EXPECT_FALSE(loader.LoadXmlBuffer(Bytes("<Ui>\n<Frame name=\"Kept\">\n</Ui>"), "Broken.xml"));
    EXPECT_THAT(loader.GetLastError(), HasSubstr("line 3"));
    EXPECT_EQ(loader.FindNode("Kept"), nullptr);
    EXPECT_EQ(loader.NextTopLevelNode(), nullptr);
    EXPECT_FALSE(loader.LoadXmlBuffer(Bytes(""), "Empty.xml"));
}

TEST(XmlLoader, LoadsNoOutsideEntityDtdOrSchema)
{
    TempFolder folder;
    const std::string secret = folder.Write("secret.txt", "TOP SECRET");
    const std::string dtd = folder.Write("evil.dtd", "<!ENTITY stolen SYSTEM \"file://" + secret + "\">");
    const std::string document = "<?xml version=\"1.0\"?>\n"
                                 "<!DOCTYPE Ui [ <!ENTITY leak SYSTEM \"file://" +
                                 secret + "\"> <!ENTITY % remote SYSTEM \"file://" + dtd +
                                 "\"> %remote; ]>\n"
                                 "<Ui xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                 "xsi:noNamespaceSchemaLocation=\"file://" +
                                 folder.Path("schema.xsd") + "\">\n<Script>&leak;</Script>\n</Ui>";
    CXmlUi loader;
    ASSERT_TRUE(loader.LoadXmlBuffer(Bytes(document), "Evil.xml")) << loader.GetLastError();
    const auto nodes = TopLevel(loader);
    ASSERT_EQ(nodes.size(), 1u);
    const auto* script = dynamic_cast<const CXmlScript*>(nodes[0]);
    ASSERT_NE(script, nullptr);
    EXPECT_THAT(script->text, testing::Not(HasSubstr("SECRET")));

    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE Ui [ <!ENTITY a0 \"lol\">";
    for (int i = 1; i < 12; ++i)
        laughs += " <!ENTITY a" + std::to_string(i) + " \"" + std::string() + "&a" + std::to_string(i - 1) + ";&a" +
                  std::to_string(i - 1) + ";&a" + std::to_string(i - 1) + ";&a" + std::to_string(i - 1) + ";\">";
    laughs += " ]>\n<Ui><Script>&a11;</Script></Ui>";
    CXmlUi bomb;
    EXPECT_FALSE(bomb.LoadXmlBuffer(Bytes(laughs), "Laughs.xml")) << "4^11 expansions are refused";
}

TEST(XmlLoader, ReadsBindings)
{
    CXmlUi loader;
    ASSERT_TRUE(loader.LoadBindingsBuffer(Bytes(R"(<Bindings>
  <Binding name="JUMP" runOnUp="true" header="MOVE">Jump()</Binding>
  <Binding name="EMPTY"/>
  <Other name="NO"/>
</Bindings>)")));
    const auto& bindings = loader.GetBindings();
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].name, "JUMP");
    EXPECT_TRUE(bindings[0].runOnKeyUp);
    EXPECT_EQ(bindings[0].header, "MOVE");
    EXPECT_EQ(bindings[0].script, "Jump()");
    EXPECT_EQ(bindings[1].script, "");
}

TEST(XmlLoader, ReadsListsOfFilesFromTheDisk)
{
    TempFolder folder;
    folder.Write("Addon/Main.xml", "<Ui><Frame name=\"FromDisk\"/></Ui>");
    folder.Write("Addon/Broken.xml", "<Ui>");
    const std::string list =
        folder.Write("Addon/Addon.TOC", "## Title: An add-on\r\n\t Main.xml \r\nCode.lua\nBroken.xml\nReadMe.txt\n");
    CXmlUi loader;
    EXPECT_FALSE(loader.LoadTocFile(folder.Path("Addon/Main.xml")));
    ASSERT_TRUE(loader.LoadTocFile(list));
    const auto& files = loader.GetFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]->fileName, folder.Path("Addon/") + "Main.xml");
    ASSERT_EQ(files[0]->nodes.size(), 1u);
    EXPECT_NE(loader.FindNode("FromDisk"), nullptr);
    EXPECT_TRUE(files[1]->script);
    EXPECT_EQ(loader.NextTopLevelNode(), nullptr) << "a list keeps its files' elements apart";

    // Lines that climb out of the list's folder are refused; the lines around them still load.
    folder.Write("Outside.xml", "<Ui><Frame name=\"Outside\"/></Ui>");
    folder.Write("Addon/Sub/Inner.xml", "<Ui><Frame name=\"Inner\"/></Ui>");
    const std::string climbing = folder.Write(
        "Addon/Climb.toc", "Sub\\Inner.xml\n..\\Outside.xml\n../Outside.xml\nSub/../../Outside.xml\n..\\..\\x.lua\n");
    CXmlUi guarded;
    ASSERT_TRUE(guarded.LoadTocFile(climbing));
    ASSERT_EQ(guarded.GetFiles().size(), 1u);
    EXPECT_EQ(guarded.GetFiles()[0]->fileName, folder.Path("Addon/") + "Sub/Inner.xml");
    EXPECT_EQ(guarded.FindNode("Outside"), nullptr);
    EXPECT_NE(guarded.FindNode("Inner"), nullptr);
    EXPECT_NE(guarded.GetLastError().find("outside"), std::string::npos);

    struct Case {
        std::string_view path, extension, folder;
    };
    for (const Case& c : {Case{"a\\b\\c.Xml", "Xml", "a\\b\\"}, Case{"plain", "", ""}, Case{"x/y.lua", "lua", "x/"}}) {
        EXPECT_EQ(CXmlUi::GetExtension(c.path), c.extension);
        EXPECT_EQ(CXmlUi::GetFolder(c.path), c.folder);
    }
    EXPECT_TRUE(CXmlUi::IsXml("A.XML") && CXmlUi::IsLua("b.Lua") && CXmlUi::IsToc("c.toc"));
    EXPECT_FALSE(CXmlUi::IsXml("A.XMLX"));
}

TEST(XmlLoader, SurvivesDamagedDocuments)
{
    const std::string valid = R"(<Ui><Script>a = 1</Script><Button name="T" virtual="true"><NormalText/></Button>
<Frame name="F" inherits="T" parent="T"><Size><AbsDimension x="1" y="2"/></Size>
<Layers><Layer level="ARTWORK"><Texture file="x"><TexCoords left="0"/></Texture></Layer></Layers>
<Frames><EditBox name="$parentEdit"><FontString/></EditBox><ScrollFrame><ScrollChild><Frame/></ScrollChild></ScrollFrame></Frames>
</Frame></Ui>)";
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(valid.data()), valid.size());
    ForEachDamagedCopy(bytes, [](std::span<const std::uint8_t> damaged) {
        CXmlUi loader;
        if (loader.LoadXmlBuffer({damaged.data(), damaged.size()}, "Damaged.xml"))
            TopLevel(loader);
    });
}

TEST(XmlLoader, SurvivesDamagedBindings)
{
    const std::string valid = R"(<Bindings><Binding name="JUMP" header="MOVE" runOnUp="true">Jump()</Binding>
<Binding name="SIT"/><Other/></Bindings>)";
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(valid.data()), valid.size());
    ForEachDamagedCopy(bytes, [&valid](std::span<const std::uint8_t> damaged) {
        CXmlUi loader;
        if (!loader.LoadBindingsBuffer({damaged.data(), damaged.size()}))
            return;
        for (const CXmlBinding& binding : loader.GetBindings())
            EXPECT_LE(binding.name.size(), valid.size());
    });
}

} // namespace
