#include "sample/interface/Showcase.h"

#include "sample/humanoid/Humanoid.h"
#include "sample/package/MipChain.h"
#include "sample/package/PackageWriter.h"

#include <cstdio>
#include <iterator>

namespace sample::interface {

namespace {

using platform::gfx::Color;
using platform::gfx::Image;

constexpr std::string_view kFigureName = "showcase";

constexpr std::string_view kToc = "## Title: Showcase\n"
                                  "## Notes: One window with a widget of every kind\n"
                                  "Showcase.lua\n"
                                  "Showcase.xml\n";

/// The templates: a cell with its background and its label, and the text every font string copies.
constexpr std::string_view kTemplates = R"(
  <FontString name="ShowcaseTextTemplate" virtual="true" font="Fonts/Showcase.ttf" justifyH="LEFT" outline="NONE">
    <FontHeight><AbsValue val="12"/></FontHeight>
    <Color r="0.9" g="0.92" b="0.95"/>
  </FontString>
  <Frame name="ShowcaseCellTemplate" virtual="true">
    <Size><AbsDimension x="200" y="80"/></Size>
    <Layers>
      <Layer level="BACKGROUND">
        <Texture name="$parentBack" file="Interface\Showcase\Cell">
          <Anchors><Anchor point="TOPLEFT"/><Anchor point="BOTTOMRIGHT"/></Anchors>
        </Texture>
      </Layer>
      <Layer level="ARTWORK">
        <FontString name="$parentLabel" inherits="ShowcaseTextTemplate">
          <Anchors><Anchor point="TOPLEFT"><Offset><AbsDimension x="6" y="3"/></Offset></Anchor></Anchors>
          <Color r="0.62" g="0.68" b="0.78"/>
        </FontString>
      </Layer>
    </Layers>
    <Scripts><OnLoad>Showcase_OnCellLoad(this)</OnLoad></Scripts>
  </Frame>
)";

/// What each cell holds, in the order of kCells.
const std::string_view kContents[] = {
    // FontString
    R"(<Layers><Layer level="ARTWORK">
        <FontString name="ShowcaseFontString" inherits="ShowcaseTextTemplate" text="Well met, traveller!">
          <FontHeight><AbsValue val="16"/></FontHeight>
          <Anchors><Anchor point="CENTER"><Offset><AbsDimension x="0" y="8"/></Offset></Anchor></Anchors>
          <Color r="1" g="0.85" b="0.3"/>
        </FontString>
      </Layer></Layers>)",
    // Texture
    R"(<Layers><Layer level="ARTWORK">
        <Texture name="ShowcaseTexture" file="Interface\Showcase\Emblem">
          <Size><AbsDimension x="48" y="48"/></Size>
          <Anchors><Anchor point="CENTER"><Offset><AbsDimension x="0" y="8"/></Offset></Anchor></Anchors>
        </Texture>
      </Layer></Layers>)",
    // Frame
    R"(<Frames>
        <Frame name="ShowcaseFrame">
          <Size><AbsDimension x="120" y="44"/></Size>
          <Anchors><Anchor point="CENTER"><Offset><AbsDimension x="0" y="8"/></Offset></Anchor></Anchors>
          <Layers>
            <Layer level="BACKGROUND">
              <Texture name="$parentBack" file="Interface\Showcase\InnerFrame">
                <Anchors><Anchor point="TOPLEFT"/><Anchor point="BOTTOMRIGHT"/></Anchors>
              </Texture>
            </Layer>
            <Layer level="ARTWORK">
              <FontString name="$parentText" inherits="ShowcaseTextTemplate" justifyH="CENTER" text="a frame">
                <Anchors><Anchor point="CENTER"/></Anchors>
                <Color r="0.1" g="0.05" b="0"/>
              </FontString>
            </Layer>
          </Layers>
        </Frame>
      </Frames>)",
    // Model
    R"(<Frames>
        <Model name="ShowcaseModel" file="{figure}">
          <Size><AbsDimension x="120" y="58"/></Size>
          <Anchors><Anchor point="BOTTOM"><Offset><AbsDimension x="0" y="-2"/></Offset></Anchor></Anchors>
        </Model>
      </Frames>)",
    // Button
    R"(<Frames>
        <Button name="ShowcaseButton" text="Press me">
          <Size><AbsDimension x="110" y="28"/></Size>
          <Anchors><Anchor point="CENTER"><Offset><AbsDimension x="0" y="8"/></Offset></Anchor></Anchors>
          <NormalTexture file="Interface\Showcase\Button"/>
          <HighlightTexture file="Interface\Showcase\ButtonLit"/>
          <NormalText name="$parentText" inherits="ShowcaseTextTemplate" justifyH="CENTER">
            <Anchors><Anchor point="CENTER"/></Anchors>
            <Color r="1" g="1" b="1"/>
          </NormalText>
          <Scripts><OnClick>Showcase_Press()</OnClick></Scripts>
        </Button>
      </Frames>)",
    // CheckButton
    R"(<Frames>
        <CheckButton name="ShowcaseCheckButton" inherits="ShowcaseCheckTemplate" checked="true">
          <Anchors><Anchor point="TOPLEFT"><Offset><AbsDimension x="12" y="24"/></Offset></Anchor></Anchors>
        </CheckButton>
        <CheckButton name="ShowcaseCheckButton2" inherits="ShowcaseCheckTemplate">
          <Anchors><Anchor point="TOPLEFT"><Offset><AbsDimension x="12" y="50"/></Offset></Anchor></Anchors>
        </CheckButton>
      </Frames>
      <Layers><Layer level="ARTWORK">
        <FontString name="$parentSound" inherits="ShowcaseTextTemplate" text="Sound">
          <Anchors><Anchor point="LEFT" relativePoint="TOPLEFT"><Offset><AbsDimension x="40" y="34"/></Offset></Anchor></Anchors>
        </FontString>
        <FontString name="$parentMusic" inherits="ShowcaseTextTemplate" text="Music">
          <Anchors><Anchor point="LEFT" relativePoint="TOPLEFT"><Offset><AbsDimension x="40" y="60"/></Offset></Anchor></Anchors>
        </FontString>
      </Layer></Layers>)",
    // RadioButton
    R"(<Frames>
        <RadioButton name="ShowcaseRadioButton1" inherits="ShowcaseRadioTemplate">
          <Anchors><Anchor point="TOPLEFT"><Offset><AbsDimension x="12" y="34"/></Offset></Anchor></Anchors>
        </RadioButton>
        <RadioButton name="ShowcaseRadioButton" inherits="ShowcaseRadioTemplate" checked="true">
          <Anchors><Anchor point="TOPLEFT"><Offset><AbsDimension x="72" y="34"/></Offset></Anchor></Anchors>
        </RadioButton>
        <RadioButton name="ShowcaseRadioButton3" inherits="ShowcaseRadioTemplate">
          <Anchors><Anchor point="TOPLEFT"><Offset><AbsDimension x="132" y="34"/></Offset></Anchor></Anchors>
        </RadioButton>
      </Frames>
      <Layers><Layer level="ARTWORK">
        <FontString name="$parentEasy" inherits="ShowcaseTextTemplate" text="Easy">
          <Anchors><Anchor point="LEFT" relativePoint="TOPLEFT"><Offset><AbsDimension x="36" y="44"/></Offset></Anchor></Anchors>
        </FontString>
        <FontString name="$parentFair" inherits="ShowcaseTextTemplate" text="Fair">
          <Anchors><Anchor point="LEFT" relativePoint="TOPLEFT"><Offset><AbsDimension x="96" y="44"/></Offset></Anchor></Anchors>
        </FontString>
        <FontString name="$parentHard" inherits="ShowcaseTextTemplate" text="Hard">
          <Anchors><Anchor point="LEFT" relativePoint="TOPLEFT"><Offset><AbsDimension x="156" y="44"/></Offset></Anchor></Anchors>
        </FontString>
      </Layer></Layers>)",
    // StatusBar
    R"(<Layers><Layer level="ARTWORK">
        <Texture name="$parentWell" file="Interface\Showcase\Well">
          <Size><AbsDimension x="180" y="18"/></Size>
          <Anchors><Anchor point="CENTER"><Offset><AbsDimension x="0" y="8"/></Offset></Anchor></Anchors>
        </Texture>
      </Layer></Layers>
      <Frames>
        <StatusBar name="ShowcaseStatusBar" minValue="0" maxValue="100" defaultValue="0">
          <Size><AbsDimension x="176" y="14"/></Size>
          <Anchors><Anchor point="CENTER"><Offset><AbsDimension x="0" y="8"/></Offset></Anchor></Anchors>
          <BarTexture file="Interface\Showcase\Bar"/>
          <Layers><Layer level="OVERLAY">
            <FontString name="$parentText" inherits="ShowcaseTextTemplate" justifyH="CENTER">
              <Anchors><Anchor point="CENTER"/></Anchors>
              <Color r="1" g="1" b="1"/>
            </FontString>
          </Layer></Layers>
        </StatusBar>
      </Frames>)",
    // Slider
    R"(<Frames>
        <Slider name="ShowcaseSlider" orientation="HORIZONTAL" minValue="0" maxValue="100" defaultValue="0"
                smallStep="1" largeStep="10">
          <Size><AbsDimension x="176" y="18"/></Size>
          <Anchors><Anchor point="CENTER"><Offset><AbsDimension x="0" y="8"/></Offset></Anchor></Anchors>
          <Layers><Layer level="BACKGROUND">
            <Texture name="$parentTrack" file="Interface\Showcase\Track">
              <Size><AbsDimension x="176" y="6"/></Size>
              <Anchors><Anchor point="CENTER"/></Anchors>
            </Texture>
          </Layer></Layers>
          <ThumbTexture name="$parentThumb" file="Interface\Showcase\Thumb">
            <Size><AbsDimension x="12" y="18"/></Size>
          </ThumbTexture>
        </Slider>
      </Frames>)",
    // EditBox
    R"(<Frames>
        <EditBox name="ShowcaseEditBox" autoFocus="false" letters="40">
          <Size><AbsDimension x="180" y="24"/></Size>
          <Anchors><Anchor point="CENTER"><Offset><AbsDimension x="0" y="8"/></Offset></Anchor></Anchors>
          <TextInsets><AbsInset left="6" right="6" top="5" bottom="0"/></TextInsets>
          <Layers><Layer level="BACKGROUND">
            <Texture name="$parentWell" file="Interface\Showcase\Well">
              <Anchors><Anchor point="TOPLEFT"/><Anchor point="BOTTOMRIGHT"/></Anchors>
            </Texture>
          </Layer></Layers>
          <FontString inherits="ShowcaseTextTemplate"/>
        </EditBox>
      </Frames>)",
    // ListBox
    R"(<Frames>
        <ListBox name="ShowcaseListBox">
          <Size><AbsDimension x="180" y="54"/></Size>
          <Anchors><Anchor point="BOTTOM"><Offset><AbsDimension x="0" y="-4"/></Offset></Anchor></Anchors>
          <TextInsets><AbsInset left="6" right="6" top="2" bottom="2"/></TextInsets>
          <Layers><Layer level="BACKGROUND">
            <Texture name="$parentWell" file="Interface\Showcase\Well">
              <Anchors><Anchor point="TOPLEFT"/><Anchor point="BOTTOMRIGHT"/></Anchors>
            </Texture>
          </Layer></Layers>
          <FontString inherits="ShowcaseTextTemplate">
            <Color r="0.63" g="0.88" b="1"/>
          </FontString>
        </ListBox>
      </Frames>)",
    // MessageFrame
    R"(<Frames>
        <MessageFrame name="ShowcaseMessageFrame" fade="false" maxLines="20">
          <Size><AbsDimension x="180" y="54"/></Size>
          <Anchors><Anchor point="BOTTOM"><Offset><AbsDimension x="0" y="-4"/></Offset></Anchor></Anchors>
          <TextInsets><AbsInset left="6" right="6" top="2" bottom="2"/></TextInsets>
          <Layers><Layer level="BACKGROUND">
            <Texture name="$parentWell" file="Interface\Showcase\Well">
              <Anchors><Anchor point="TOPLEFT"/><Anchor point="BOTTOMRIGHT"/></Anchors>
            </Texture>
          </Layer></Layers>
          <FontString inherits="ShowcaseTextTemplate"/>
        </MessageFrame>
      </Frames>)",
    // ScrollFrame
    R"(<Frames>
        <ScrollFrame name="ShowcaseScrollFrame">
          <Size><AbsDimension x="180" y="54"/></Size>
          <Anchors><Anchor point="BOTTOM"><Offset><AbsDimension x="0" y="-4"/></Offset></Anchor></Anchors>
          <ScrollChild>
            <Frame name="ShowcaseScrollChild">
              <Size><AbsDimension x="180" y="54"/></Size>
              <Anchors><Anchor point="TOPLEFT"/></Anchors>
              <Layers><Layer level="ARTWORK">
                <Texture name="$parentStripe1" file="Interface\Showcase\Stripe1">
                  <Size><AbsDimension x="180" y="50"/></Size>
                  <Anchors><Anchor point="TOPLEFT"/></Anchors>
                </Texture>
                <Texture name="$parentStripe2" file="Interface\Showcase\Stripe2">
                  <Size><AbsDimension x="180" y="50"/></Size>
                  <Anchors><Anchor point="TOPLEFT"><Offset><AbsDimension x="0" y="50"/></Offset></Anchor></Anchors>
                </Texture>
                <Texture name="$parentStripe3" file="Interface\Showcase\Stripe3">
                  <Size><AbsDimension x="180" y="50"/></Size>
                  <Anchors><Anchor point="TOPLEFT"><Offset><AbsDimension x="0" y="100"/></Offset></Anchor></Anchors>
                </Texture>
              </Layer></Layers>
            </Frame>
          </ScrollChild>
        </ScrollFrame>
      </Frames>)",
    // Tooltip
    R"(<Frames>
        <GameTooltip name="ShowcaseTooltip" hidden="true">
          <Anchors><Anchor point="TOPLEFT"><Offset><AbsDimension x="10" y="18"/></Offset></Anchor></Anchors>
          <Layers>
            <Layer level="BACKGROUND">
              <Texture name="$parentBack" file="Interface\Showcase\Tooltip">
                <Anchors><Anchor point="TOPLEFT"/><Anchor point="BOTTOMRIGHT"/></Anchors>
              </Texture>
            </Layer>
            <Layer level="ARTWORK">
              <FontString name="$parentTextLeft1" inherits="ShowcaseTextTemplate" hidden="true"/>
              <FontString name="$parentTextRight1" inherits="ShowcaseTextTemplate" hidden="true"/>
              <FontString name="$parentTextLeft2" inherits="ShowcaseTextTemplate" hidden="true"/>
              <FontString name="$parentTextRight2" inherits="ShowcaseTextTemplate" hidden="true"/>
              <FontString name="$parentTextLeft3" inherits="ShowcaseTextTemplate" hidden="true"/>
              <FontString name="$parentTextRight3" inherits="ShowcaseTextTemplate" hidden="true"/>
            </Layer>
          </Layers>
        </GameTooltip>
      </Frames>)",
    // Webbrowser
    R"(<Frames>
        <Webbrowser name="ShowcaseWebbrowser" url="about:blank" width="180" height="54">
          <Size><AbsDimension x="180" y="54"/></Size>
          <Anchors><Anchor point="BOTTOM"><Offset><AbsDimension x="0" y="-4"/></Offset></Anchor></Anchors>
        </Webbrowser>
      </Frames>)",
};
static_assert(std::size(kContents) == std::size(kCells));

/// The small buttons of two cells.
constexpr std::string_view kButtonTemplates = R"(
  <CheckButton name="ShowcaseCheckTemplate" virtual="true">
    <Size><AbsDimension x="20" y="20"/></Size>
    <NormalTexture file="Interface\Showcase\Box"/>
    <CheckedTexture file="Interface\Showcase\Check">
      <Anchors>
        <Anchor point="TOPLEFT"><Offset><AbsDimension x="4" y="4"/></Offset></Anchor>
        <Anchor point="BOTTOMRIGHT"><Offset><AbsDimension x="-4" y="-4"/></Offset></Anchor>
      </Anchors>
    </CheckedTexture>
  </CheckButton>
  <RadioButton name="ShowcaseRadioTemplate" virtual="true" groupId="1">
    <Size><AbsDimension x="20" y="20"/></Size>
    <NormalTexture file="Interface\Showcase\Box"/>
    <CheckedTexture file="Interface\Showcase\Radio">
      <Anchors>
        <Anchor point="TOPLEFT"><Offset><AbsDimension x="5" y="5"/></Offset></Anchor>
        <Anchor point="BOTTOMRIGHT"><Offset><AbsDimension x="-5" y="-5"/></Offset></Anchor>
      </Anchors>
    </CheckedTexture>
  </RadioButton>
)";

constexpr std::string_view kScript = R"(-- Fills the showcase window in once its layout is made.

Showcase_Labels = {
  ShowcaseFontStringCell = "FontString", ShowcaseTextureCell = "Texture", ShowcaseFrameCell = "Frame",
  ShowcaseModelCell = "Model", ShowcaseButtonCell = "Button", ShowcaseCheckButtonCell = "CheckButton",
  ShowcaseRadioButtonCell = "RadioButton", ShowcaseStatusBarCell = "StatusBar", ShowcaseSliderCell = "Slider",
  ShowcaseEditBoxCell = "EditBox", ShowcaseListBoxCell = "ListBox", ShowcaseMessageFrameCell = "MessageFrame",
  ShowcaseScrollFrameCell = "ScrollFrame", ShowcaseTooltipCell = "Tooltip", ShowcaseWebbrowserCell = "Webbrowser",
}

function Showcase_OnCellLoad(cell)
  local label = getglobal(cell:GetName() .. "Label")
  label:SetText(Showcase_Labels[cell:GetName()] or cell:GetName())
end

-- How often the button was pressed, by anyone, and how often this character has opened the showcase.
SaveVariables("Showcase_Presses")
SaveVariablesPerCharacter("Showcase_Visits")

function Showcase_Press()
  Showcase_Presses = (Showcase_Presses or 0) + 1
  Showcase_Say("The button was pressed " .. Showcase_Presses .. " times.")
end

function Showcase_OnEvent(event)
  if event == "VARIABLES_LOADED" then
    Showcase_Visits = (Showcase_Visits or 0) + 1
  end
end

function Showcase_Say(text, r, g, b)
  ShowcaseMessageFrame:AddMessage(text, r or 0.9, g or 0.92, b or 0.95)
end

function Showcase_OnLoad()
  ShowcaseWindowTitle:SetText("Widget showcase")

  ShowcaseStatusBar:SetValue(70)
  ShowcaseStatusBarText:SetText("Health 70 / 100")
  ShowcaseSlider:SetValue(25)
  ShowcaseEditBox:SetText("Type here")

  ShowcaseListBox:SetItemHeight(16)
  for _, item in ipairs({ "Iron sword", "Oak shield", "Healing draught" }) do
    ShowcaseListBox:InsertItem(item)
  end

  Showcase_Say("Welcome to the showcase.", 1, 0.85, 0.3)
  Showcase_Say("Every kind of widget is here.")
  Showcase_Say("Click the button to add a line.", 0.6, 0.9, 0.6)

  ShowcaseScrollFrame:SetVerticalScroll(25)

  ShowcaseTooltip:SetText("Iron sword", 1, 1, 1)
  ShowcaseTooltip:AddLine("One-handed blade", 0.63, 0.88, 1)
  ShowcaseTooltip:AddLine("Damage 4 - 9", 0.6, 0.9, 0.6)
end
)";

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string Layout()
{
    std::string xml = "<Ui>\n";
    xml += kTemplates;
    xml += kButtonTemplates;
    xml += R"(
  <Frame name="ShowcaseWindow" toplevel="true">
    <Size><AbsDimension x="{width}" y="{height}"/></Size>
    <Anchors><Anchor point="TOPLEFT"><Offset><AbsDimension x="{left}" y="{top}"/></Offset></Anchor></Anchors>
    <Layers>
      <Layer level="BACKGROUND">
        <Texture name="$parentBack" file="Interface\Showcase\Window">
          <Anchors><Anchor point="TOPLEFT"/><Anchor point="BOTTOMRIGHT"/></Anchors>
        </Texture>
      </Layer>
      <Layer level="BORDER">
        <Texture name="$parentTitleBar" file="Interface\Showcase\TitleBar">
          <Size><AbsDimension x="{width}" y="24"/></Size>
          <Anchors><Anchor point="TOPLEFT"/></Anchors>
        </Texture>
      </Layer>
      <Layer level="ARTWORK">
        <FontString name="$parentTitle" inherits="ShowcaseTextTemplate" justifyH="CENTER">
          <FontHeight><AbsValue val="14"/></FontHeight>
          <Anchors><Anchor point="TOP"><Offset><AbsDimension x="0" y="5"/></Offset></Anchor></Anchors>
          <Color r="1" g="0.82" b="0.38"/>
        </FontString>
      </Layer>
    </Layers>
    <Frames>
)";
    for (std::size_t cell = 0; cell < std::size(kCells); ++cell) {
        const auto column = static_cast<float>(cell % 3);
        const auto row = static_cast<float>(cell / 3);
        xml +=
            "      <Frame name=\"Showcase" + std::string(kCells[cell]) + "Cell\" inherits=\"ShowcaseCellTemplate\">\n";
        xml += "        <Anchors><Anchor point=\"TOPLEFT\"><Offset><AbsDimension x=\"" +
               Number(kGridLeft + column * (kCellWidth + kCellGap)) + "\" y=\"" +
               Number(kGridTop + row * (kCellHeight + kCellGap)) + "\"/></Offset></Anchor></Anchors>\n      ";
        xml += kContents[cell];
        xml += "\n      </Frame>\n";
    }
    xml += R"(    </Frames>
    <Scripts>
      <OnLoad>this:RegisterEvent("VARIABLES_LOADED") Showcase_OnLoad()</OnLoad>
      <OnEvent>Showcase_OnEvent(event)</OnEvent>
    </Scripts>
  </Frame>
</Ui>
)";
    const auto replace = [&xml](std::string_view key, const std::string& value) {
        for (std::size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + value.size()))
            xml.replace(at, key.size(), value);
    };
    replace("{width}", Number(kWindowWidth));
    replace("{height}", Number(kWindowHeight));
    replace("{left}", Number(kWindowLeft));
    replace("{top}", Number(kWindowTop));
    replace("{figure}", ShowcaseFigurePath());
    return xml;
}

} // namespace

std::vector<TextFile> ShowcaseFiles()
{
    const std::string folder(kFolder);
    return {{folder + "Showcase.toc", std::string(kToc)},
            {folder + "Showcase.lua", std::string(kScript)},
            {folder + "Showcase.xml", Layout()}};
}

std::string ShowcaseFigurePath()
{
    return "model\\character\\" + std::string(kFigureName) + "\\" + std::string(kFigureName) + ".ros";
}

void AddShowcaseArt(PackageWriter& package)
{
    const auto add = [&package](std::string_view name, const Image& image) {
        package.AddImage("interface\\showcase\\" + std::string(name) + ".dds", MakeMipChain(image));
    };
    add("window", Image(16, 16, colors::kWindow));
    add("titlebar", Image(16, 16, colors::kTitleBar));
    add("cell", Image(16, 16, colors::kCell));
    add("well", Image(16, 16, colors::kWell));
    add("emblem", Image(16, 16, colors::kEmblem));
    add("innerframe", Image(16, 16, colors::kInnerFrame));
    add("button", Image(16, 16, colors::kButton));
    add("buttonlit", Image(16, 16, colors::kButtonLit));
    add("box", Image(16, 16, colors::kBox));
    add("check", Image(16, 16, colors::kCheck));
    add("radio", Image(16, 16, colors::kRadio));
    add("bar", Image(16, 16, colors::kBar));
    add("track", Image(16, 16, colors::kTrack));
    add("thumb", Image(16, 16, colors::kThumb));
    for (std::size_t stripe = 0; stripe < std::size(colors::kStripes); ++stripe)
        add("stripe" + std::to_string(stripe + 1), Image(16, 16, colors::kStripes[stripe]));
    add("tooltip", Image(16, 16, colors::kTooltip));
    humanoid::AddAnimations(package);
    static_cast<void>(humanoid::AddCharacter(package, std::string(kFigureName)));
}

} // namespace sample::interface
