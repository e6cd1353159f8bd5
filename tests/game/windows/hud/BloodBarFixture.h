#pragma once

#include "HudFixture.h"

#include "game/windows/hud/ObjectBloodBar.h"
#include "game/windows/social/RaidTargetFrame.h"
#include "ui/widgets/Ui.h"

#include <string>

/// The layout of `count` bars named as the health bars find them, below a "UIParent" as large as the interface.
inline std::string BloodBarLayout(int count, int width = 1024, int height = 768)
{
    std::string xml = "<Ui>\n  <Frame name=\"UIParent\"><Size><AbsDimension x=\"" + std::to_string(width) + "\" y=\"" +
                      std::to_string(height) + "\"/></Size></Frame>";
    xml += R"(
  <Frame name="BloodBarTemplate" virtual="true" hidden="true">
    <Size><AbsDimension x="120" y="30"/></Size>
    <Layers><Layer level="BACKGROUND">
      <Texture name="$parentBack"><Anchors><Anchor point="TOPLEFT"/><Anchor point="BOTTOMRIGHT"/></Anchors>
        <Color r="0.05" g="0.05" b="0.08" a="0.8"/></Texture>
    </Layer><Layer level="ARTWORK">
      <FontString name="$parentTitle" font="Fonts/Bars.ttf" justifyH="CENTER">
        <FontHeight><AbsValue val="11"/></FontHeight>
        <Anchors><Anchor point="BOTTOM" relativePoint="TOP"/></Anchors>
      </FontString>
    </Layer></Layers>
    <Frames>
      <StatusBar name="$parentBar" minValue="0" maxValue="100" defaultValue="0">
        <Size><AbsDimension x="112" y="12"/></Size>
        <Anchors><Anchor point="BOTTOM"><Offset><AbsDimension x="0" y="-4"/></Offset></Anchor></Anchors>
        <BarTexture file="Interface\Bars\Fill"/>
        <Layers><Layer level="OVERLAY">
          <FontString name="$parentLevel" font="Fonts/Bars.ttf" justifyH="LEFT">
            <FontHeight><AbsValue val="10"/></FontHeight>
            <Anchors><Anchor point="LEFT"><Offset><AbsDimension x="2" y="0"/></Offset></Anchor></Anchors>
          </FontString>
          <FontString name="$parentValue" font="Fonts/Bars.ttf" justifyH="RIGHT">
            <FontHeight><AbsValue val="10"/></FontHeight>
            <Anchors><Anchor point="RIGHT"><Offset><AbsDimension x="-2" y="0"/></Offset></Anchor></Anchors>
          </FontString>
          <Texture name="$parentTargetU" hidden="true">
            <Size><AbsDimension x="6" y="6"/></Size>
            <Anchors><Anchor point="RIGHT" relativePoint="LEFT"/></Anchors>
            <Color r="1" g="0.2" b="0.1"/></Texture>
          <Texture name="$parentUTarget" hidden="true">
            <Size><AbsDimension x="6" y="6"/></Size>
            <Anchors><Anchor point="LEFT" relativePoint="RIGHT"/></Anchors>
            <Color r="1" g="1" b="0.2"/></Texture>
        </Layer></Layers>
      </StatusBar>
    </Frames>
  </Frame>
)";
    for (int i = 1; i <= count; ++i)
        xml += "  <Frame name=\"OBloodBar" + std::to_string(i) +
               "\" inherits=\"BloodBarTemplate\" parent=\"UIParent\"/>\n";
    return xml + "</Ui>\n";
}

/// The eight icons of the raid marks, made from one template.
inline std::string RaidTargetIconLayout()
{
    std::string xml = R"(<Ui>
  <Texture name="RaidTargetIconTemplate" virtual="true" hidden="true">
    <Size><AbsDimension x="32" y="32"/></Size>
  </Texture>
  <Frame name="RaidTargetFrame" parent="UIParent"><Layers><Layer level="OVERLAY">
)";
    for (int i = 1; i <= 8; ++i)
        xml += "    <Texture name=\"RaidTargetIcon" + std::to_string(i) + "\" inherits=\"RaidTargetIconTemplate\"/>\n";
    return xml + "  </Layer></Layers></Frame>\n</Ui>\n";
}

/// The health bars in a world interface of `count` bar frames, with a camera 100 units behind the origin; with the
/// raid marks' window and icons when asked.
class BloodBarFixture : public HudFixture {
protected:
    explicit BloodBarFixture(int count = 3, bool raidMarks = false)
    {
        game.InstallCamera({0.0f, 0.0f, -100.0f}, {0.0f, 0.0f, 0.0f});
        InterfaceWindowTable windows{{}, {&MakeInterfaceWindow<ObjectBloodBar>}};
        if (raidMarks)
            windows.world.push_back(&MakeInterfaceWindow<CRaidTargetFrame>);
        // The game data's folder is the installation now.
        folder.Write("Interface/WorldXml/worldxml.toc", raidMarks ? "Bars.xml\nMarks.xml\n" : "Bars.xml\n");
        folder.Write("Interface/WorldXml/Bars.xml", BloodBarLayout(count));
        if (raidMarks)
            folder.Write("Interface/WorldXml/Marks.xml", RaidTargetIconLayout());
        auto owned = std::make_unique<InterfaceManager>(folder.Path(), nullptr, windows);
        manager = owned.get();
        game.InstallInterface(std::move(owned));
        manager->OnScreenResize(1024.0f, 768.0f);
        LoadWorldInterface(*manager);
        bars = ObjectBloodBar::GetInstance();
        for (CRoleSprite* sprite : {&player, &monster, &other}) {
            sprite->SetMaxHP(500);
            sprite->SetHP(500);
            sprite->SetLevel(10, 0);
        }
        for (TestSprite* sprite : {&player, &monster, &other})
            sprite->GiveBody();
        monster.SetAttackable(true);
        monster.SetHostileToAttack(true);
        player.SetPosition({0.0f, 0.0f, 0.0f});
        monster.SetPosition({-20.0f, 0.0f, 30.0f});
        other.SetPosition({20.0f, 0.0f, 30.0f});
    }

    ~BloodBarFixture() override { game.InstallInterface(nullptr); }

    CUiLayout* Widget(const std::string& name) { return manager->GetWorldUi()->FindObject(name); }

    InterfaceManager* manager = nullptr;
    ObjectBloodBar* bars = nullptr;
};
