#include "WorldFixture.h"

#include "game/windows/system/Maintain.h"
#include "platform/text/Unicode.h"
#include "support/Hex.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditBox.h"
#include "ui/widgets/Ui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

std::string MaintainLayout()
{
    std::string frames;
    for (const char* name : {"MT_OrgObjIDEdit", "MT_OrgNameEdit", "MT_GItemIDEdit", "MT_NameEdit", "MT_PlotTypeEdit",
                             "MT_PIDEdit", "MT_PlotNameEdit", "MT_QuestIDEdit", "MT_PositionXEdit", "MT_PositionYEdit",
                             "MT_PositionZEdit", "MT_PositionDirEdit", "MT_MacroNameEdit", "MT_MacroStr"})
        frames += std::string("<EditBox name=\"") + name + "\" letters=\"2000\"><FontString/></EditBox>";
    for (int i = 1; i <= CMaintain::kModeButtons; ++i)
        frames += "<CheckButton name=\"MT_Mode" + std::to_string(i) + "\"/>";
    return R"(<Ui><Frame name="MaintainInterface" hidden="true"><Size><AbsDimension x="300" y="300"/></Size><Frames>)" +
           frames + R"(</Frames><Scripts><OnLoad>OnLoadMaintainFrame()</OnLoad></Scripts></Frame></Ui>)";
}

/// The maintenance window in a world interface that has its frame.
class MaintainTest : public WorldFixture {
protected:
    MaintainTest() : WorldFixture({&MakeInterfaceWindow<CMaintain>}, "")
    {
        AddInterfaceFile("worldxml.toc", "Listener.xml\nMaintain.xml\n");
        AddInterfaceFile("Maintain.xml", MaintainLayout());
        LoadWorldInterface(*manager);
        lua = manager->GetLuaState();
        window = CMaintain::GetInstance();
        window->OnLoad();
    }

    CUiEditBox* Box(const char* name) { return dynamic_cast<CUiEditBox*>(manager->GetActiveUi()->FindObject(name)); }
    std::string BoxText(const char* name) { return platform::Utf16ToUtf8(Box(name)->GetTextW()); }
    CUiCheckButton* Mode(int n)
    {
        return dynamic_cast<CUiCheckButton*>(manager->GetActiveUi()->FindObject("MT_Mode" + std::to_string(n)));
    }
    void Type(std::initializer_list<std::pair<const char*, const char*>> boxes)
    {
        for (const auto& [name, text] : boxes)
            Box(name)->SetText(text);
    }

    CMaintain* window = nullptr;
};

TEST_F(MaintainTest, TheCommandLineAndTheMacroComeFromTheBoxes)
{
    ASSERT_NE(window, nullptr);
    ASSERT_NE(Box("MT_MacroStr"), nullptr);
    EXPECT_TRUE(window->OpenForNewObject());
    EXPECT_FALSE(window->OpenForNewObject()) << "already shown";
    EXPECT_EQ(window->GetEditTarget(), CMaintain::kNewObject);

    Type({{"MT_OrgObjIDEdit", "100000"},
          {"MT_PositionXEdit", ""},
          {"MT_PositionYEdit", ""},
          {"MT_PositionZEdit", ""},
          {"MT_PositionDirEdit", ""}});
    EXPECT_EQ(Call("OnUpdateMaintainFrame()"), "");
    EXPECT_EQ(window->GetCommandLine(), "/? CreateObj 100000,-,,,,,1,-,-,0,0x4000000,0");
    EXPECT_EQ(BoxText("MT_MacroStr"), "/cmd ? CreateObj 100000,-,0,0,0,0,1,-,-,0,0x4000000,0");
    EXPECT_EQ(BoxText("MT_OrgNameEdit"), "無") << "no such object";

    Type({{"MT_NameEdit", "Bob"},
          {"MT_PositionXEdit", "1.5"},
          {"MT_PositionYEdit", "2"},
          {"MT_PositionZEdit", "-3"},
          {"MT_PositionDirEdit", "90"},
          {"MT_QuestIDEdit", "5"},
          {"MT_PIDEdit", "9"}});
    Mode(1)->SetChecked(true);
    Mode(28)->SetChecked(true);
    window->UpdateCommand();
    EXPECT_EQ(window->GetCommandLine(), "/? CreateObj 100000,Bob,1.5,2,-3,90,1,-,-,5,0x4000001,9");
    EXPECT_EQ(BoxText("MT_MacroStr"), "/cmd ? CreateObj 100000,Bob,0,0,0,0,1,-,-,5,0x4000001,9");
    EXPECT_TRUE(Mode(28)->IsChecked()) << "a missing record keeps the buttons";

    // Numbers beyond 32 bits saturate, as they go into "%d".
    Type({{"MT_OrgObjIDEdit", "99999999999"}, {"MT_QuestIDEdit", "-99999999999"}});
    window->UpdateCommand();
    EXPECT_EQ(window->GetCommandLine(), "/? CreateObj 2147483647,Bob,1.5,2,-3,90,1,-,-,-2147483648,0x4000001,9");

    window->Accept();
    EXPECT_FALSE(window->IsShown());
}

TEST_F(MaintainTest, AnExistingObjectComesBackAsItsRecord)
{
    GmObjectRecord record{};
    record.GItemID = 7;
    record.objectId = 1;
    record.x = 1e30f;
    record.y = std::numeric_limits<float>::quiet_NaN();
    record.z = -12.75f;
    record.mode = (1u << 27) | 1u;
    std::strcpy(record.plotType, "type");
    ASSERT_TRUE(window->OpenForObject(record));
    EXPECT_EQ(window->GetEditTarget(), 7);
    EXPECT_EQ(BoxText("MT_GItemIDEdit"), "7");
    EXPECT_EQ(BoxText("MT_PositionXEdit"), "0") << "a float beyond 32 bits shows no number it can't be";
    EXPECT_EQ(BoxText("MT_PositionYEdit"), "0");
    EXPECT_EQ(BoxText("MT_PositionZEdit"), "-12");
    EXPECT_EQ(BoxText("MT_PlotTypeEdit"), "type");
    EXPECT_TRUE(Mode(28)->IsChecked());

    Type({{"MT_OrgObjIDEdit", "100000"},
          {"MT_PositionXEdit", "1.5"},
          {"MT_PositionYEdit", "2"},
          {"MT_PositionZEdit", "-3"},
          {"MT_PositionDirEdit", "90"},
          {"MT_QuestIDEdit", "5"},
          {"MT_PIDEdit", "9"},
          {"MT_NameEdit", "Bob"},
          {"MT_PlotTypeEdit", ""}});
    GmObjectRecord built;
    window->BuildObjectRecord(built);
    std::vector<std::uint8_t> bytes(sizeof built);
    std::memcpy(bytes.data(), &built, sizeof built);
    const std::string zeros(2 * 61, '0');
    EXPECT_EQ(bytes, Hex("07000000 A0860100 0000C03F 00000040 000040C0 0000B442 05000000 01000004 09000000 'Bob'" +
                         zeros + std::string(2 * (64 + 64 + 12), '0')));

    window->Close();
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(window->GetEditTarget(), CMaintain::kNewObject);
}

TEST_F(MaintainTest, ThePositionIsWhereThePlayerStandsAndFaces)
{
    player.SetPosition(CSkVector3(10.9f, -2.5f, 300.0f));
    player.SetFacing(CSkVector3(0.0f, 0.0f, 1.0f), true, true);
    ASSERT_TRUE(window->OpenForNewObject());
    EXPECT_EQ(BoxText("MT_PositionXEdit"), "10");
    EXPECT_EQ(BoxText("MT_PositionYEdit"), "-2");
    EXPECT_EQ(BoxText("MT_PositionZEdit"), "300");
    EXPECT_EQ(BoxText("MT_PositionDirEdit"), "270");
}

TEST_F(MaintainTest, TheWindowHasNoFrameBetweenOneWorldInterfaceAndTheNext)
{
    GmObjectRecord record{};
    record.GItemID = 7;
    ASSERT_TRUE(window->OpenForObject(record));
    // Built again, the world interface has none of its files yet: the old frame is gone, the new one still to come.
    ASSERT_TRUE(manager->LoadWorldUi());
    EXPECT_FALSE(window->IsShown());
    EXPECT_FALSE(window->OpenForObject(record));
    EXPECT_FALSE(window->OpenForNewObject());
    window->Close();

    manager->SetMode(InterfaceManager::Mode::World);
    for (int step = 0; step < 1000 && manager->LoadNextFiles() < 1.0f; ++step) {
    }
    EXPECT_TRUE(window->OpenForObject(record)) << "the new frame's OnLoad found it";
    EXPECT_EQ(BoxText("MT_GItemIDEdit"), "7");
}

} // namespace
