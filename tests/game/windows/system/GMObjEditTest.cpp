#include "WorldFixture.h"

#include "game/packets/NetGlobal.h"
#include "game/windows/skills/MacroFrame.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/system/GMObjEdit.h"
#include "platform/text/Unicode.h"
#include "support/Hex.h"
#include "support/session/ZoneLink.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditBox.h"
#include "ui/widgets/Ui.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

template <typename T>
Bytes RawBytes(const T& value)
{
    Bytes bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

std::string Edit(const std::string& name)
{
    return "<EditBox name=\"" + name + "\" letters=\"200\"><FontString/></EditBox>";
}

std::string Plain(const std::string& name)
{
    return "<Button name=\"" + name + "\"/>";
}

/// The editor's widgets, as its scripts name them.
std::string EditorLayout()
{
    std::string frames;
    for (const char* name : {"GM_ObjEdit_Palette", "GM_ObjEdit_OrientationGroupBox", "GM_ObjEdit_PropertiesGroupBox",
                             "GM_ObjEdit_WaypointEditor", "GM_ObjEdit_MarkerGroupEditor", "GM_ObjEdit_MarkerEditor",
                             "GM_ObjEdit_Create", "GM_ObjEdit_Delete", "GM_ObjEdit_Apply"})
        frames += Plain(name);
    for (const char* name :
         {"GM_ObjEdit_Role_ID", "GM_ObjEdit_Role_OrgName", "GM_ObjEdit_Role_GItemID", "GM_ObjEdit_Role_Name",
          "GM_ObjEdit_Role_ObjClass", "GM_ObjEdit_Role_PID", "GM_ObjEdit_Role_AutoPlot", "GM_ObjEdit_Role_QuestID",
          "GM_ObjEdit_OrientingAxisX", "GM_ObjEdit_OrientingAxisY", "GM_ObjEdit_OrientingAxisZ"})
        frames += Edit(name);
    char mode[64];
    for (int i = 1; i <= CGM_ObjEdit::kModeButtons; ++i) {
        std::snprintf(mode, sizeof mode, "GM_ObjEdit_Role_Mode_%02d", i);
        frames += std::string("<CheckButton name=\"") + mode + "\"/>";
    }
    for (const char* name : {"GM_ObjEdit_ViewFrameRadioButton", "GM_ObjEdit_ObjectFrameRadioButton",
                             "GM_ObjEdit_Orient_SnapToNormal", "GM_ObjEdit_Orient_SnapToTerrain"})
        frames += std::string("<CheckButton name=\"") + name + "\"/>";
    for (int n = 1; n <= CGM_ObjEdit::kWaypointRows; ++n) {
        const std::string row = "GM_ObjEdit_WaypointEditor_ScrollFrame_Child_Waypoint_" + std::to_string(n);
        frames += Plain(row) + Edit(row + "_Range") + Plain(row + "_MoveType") + Edit(row + "_WaitBase") +
                  Edit(row + "_WaitRand") + Plain(row + "_DirMode") + Edit(row + "_ActionType") +
                  Edit(row + "_Script") + Plain(row + "_Delete") + Plain(row + "_Append");
    }
    for (int n = 1; n <= CGM_ObjEdit::kMarkerRows; ++n) {
        const std::string group = "GM_ObjEdit_MarkerGroupEditor_Child_MarkerGroup_" + std::to_string(n);
        frames += Plain(group) + Plain(group + "_Highlight") + Edit(group + "_GroupID") + Edit(group + "_GroupName") +
                  Plain(group + "_Delete") + Plain(group + "_Append");
        const std::string flag = "GM_ObjEdit_MarkerEditor_Child_Marker_" + std::to_string(n);
        frames += Plain(flag) + Plain(flag + "_Highlight") + Edit(flag + "_FlagID") + Edit(flag + "_X") +
                  Edit(flag + "_Y") + Edit(flag + "_Z") + Edit(flag + "_Dir") + Plain(flag + "_Delete") +
                  Plain(flag + "_Append");
    }
    return R"(<Ui><Frame name="GM_ObjEdit_Frame" hidden="true"><Size><AbsDimension x="300" y="300"/></Size><Frames>)" +
           frames + R"(</Frames></Frame></Ui>)";
}

/// The drop-down lists of the sample interface, as far as the editor calls them: each remembers its selection; and
/// a popup that writes down what it was asked to show.
constexpr const char* kScripts = R"(
selected = {}
function UIDropDownMenu_Initialize(frame, show) end
function UIDropDownMenu_SetSelectedID(frame, id) selected[frame:GetName()] = id end
function UIDropDownMenu_GetSelectedID(frame) return selected[frame:GetName()] or 0 end
function StaticPopup_Show(which) popups = (popups or "") .. which .. ";" end
)";

/// The editor in a world interface with the chat, logged in to a scripted zone that reads back what it sends.
class GMObjEditTest : public WorldFixture {
protected:
    GMObjEditTest()
        : WorldFixture(
              {&MakeInterfaceWindow<CChatFrame>, &MakeInterfaceWindow<CChatEdit>, &MakeInterfaceWindow<CGM_ObjEdit>},
              "CHAT_MSG_SYSTEM")
    {
        static const bool started = [] {
            CNetGlobal::GetMainManager().Init();
            return true;
        }();
        (void)started;
        AddInterfaceFile("worldxml.toc", "Listener.xml\nScripts.lua\nObjEdit.xml\n");
        AddInterfaceFile("Scripts.lua", kScripts);
        AddInterfaceFile("ObjEdit.xml", EditorLayout());
        LoadWorldInterface(*manager);
        lua = manager->GetLuaState();
        editor = CGM_ObjEdit::GetInstance();
        editor->OnLoad();
        frame = manager->GetActiveUi()->FindObject("GM_ObjEdit_Frame");
        frame->SetVisible(true);
        editor->OnShow();
        monster.GiveBody();
        monster.SetPosition(CSkVector3(10.0f, 2.0f, -4.0f));
    }
    ~GMObjEditTest() override
    {
        // The world goes before the sprites: the editor lets go of what it holds.
        if (editor)
            editor->OnLeaveWorld();
        link.reset();
    }

    CUiEditBox* Box(const std::string& name)
    {
        return dynamic_cast<CUiEditBox*>(manager->GetActiveUi()->FindObject(name));
    }
    std::string BoxText(const std::string& name) { return platform::Utf16ToUtf8(Box(name)->GetTextW()); }
    CUiLayout* Widget(const std::string& name) { return manager->GetActiveUi()->FindObject(name); }
    std::string GmLines()
    {
        std::string lines;
        for (const auto& packet : link->Received(154)) {
            // After the id, four reserved bytes and the length, the text.
            lines += std::string(reinterpret_cast<const char*>(packet.data()) + 12) + ";";
        }
        return lines;
    }

    std::unique_ptr<ZoneLink> link;
    CGM_ObjEdit* editor = nullptr;
    CUiLayout* frame = nullptr;
};

GmObjectRecord WolfRecord(std::int32_t gItemId)
{
    GmObjectRecord record{};
    record.GItemID = gItemId;
    record.objectId = sample::id::kWolf;
    record.x = 1.0f;
    record.questId = 5;
    record.mode = 0x5;
    record.PID = 9;
    std::strcpy(record.name, "Grey");
    std::strcpy(record.plotName, "patrol");
    std::strcpy(record.plotType, "beast");
    return record;
}

TEST_F(GMObjEditTest, APickedNpcIsAskedForAndAppliedWithItsPlaceAndAnEmptyPath)
{
    link = std::make_unique<ZoneLink>();
    EXPECT_TRUE(game.IsEditMode()) << "shown, the device edits";
    EXPECT_FALSE(editor->SelectNpc(&player)) << "the player is never picked";
    const std::int32_t before = monster.GetReferenceCount();
    ASSERT_TRUE(editor->SelectNpc(&monster));
    EXPECT_EQ(monster.GetReferenceCount(), before + 1);
    EXPECT_FALSE(editor->SelectNpc(&monster)) << "the same NPC again changes nothing";
    const std::int32_t id = monster.GetId();
    EXPECT_EQ(GmLines(), "? modify " + std::to_string(id) + ";");
    ASSERT_EQ(link->Received(1250).size(), 1u);
    EXPECT_EQ(link->Received(1250)[0], Join({Hex("E2040000"), RawBytes(id)}));

    editor->Apply();
    EXPECT_TRUE(link->Received(18).empty()) << "nothing is applied before the record came";

    editor->SetObjectRecord(WolfRecord(id));
    EXPECT_EQ(BoxText("GM_ObjEdit_Role_ID"), std::to_string(sample::id::kWolf));
    EXPECT_EQ(BoxText("GM_ObjEdit_Role_ObjClass"), "beast");
    EXPECT_EQ(BoxText("GM_ObjEdit_Role_AutoPlot"), "patrol");
    EXPECT_TRUE(dynamic_cast<CUiCheckButton*>(Widget("GM_ObjEdit_Role_Mode_03"))->IsChecked());
    editor->OnUpdate();
    EXPECT_EQ(editor->GetDeleteCommand(), "? delobj " + std::to_string(id));
    EXPECT_EQ(editor->GetCreateCommand(),
              "? CreateObj 100001,\"Grey\",0,0,0,0,1,\"patrol\",\"beast\",5,0x5," + std::string("9"));
    EXPECT_TRUE(dynamic_cast<CUiFrame*>(Widget("GM_ObjEdit_Create"))->IsEnable());

    Box("GM_ObjEdit_Role_Name")->SetText("Greymane");
    editor->Apply();
    const auto paths = link->Received(1252);
    ASSERT_EQ(paths.size(), 1u) << "an empty path is one packet";
    // Count 0, the NPC, index -1, and a point of defaults: action type -1, flag byte 1.
    EXPECT_EQ(Bytes(paths[0].begin() + 4, paths[0].begin() + 16),
              Join({Hex("00000000"), RawBytes(id), Hex("FFFFFFFF")}));
    EXPECT_EQ(paths[0][16 + 32], 0xFF);
    EXPECT_EQ(paths[0][16 + 104], 1);
    const auto records = link->Received(18);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].size(), 244u);
    GmObjectRecord sent;
    std::memcpy(&sent, records[0].data() + 4, sizeof sent);
    EXPECT_EQ(sent.GItemID, id);
    EXPECT_FLOAT_EQ(sent.x, 10.0f) << "the NPC's place, not the server's";
    EXPECT_FLOAT_EQ(sent.z, -4.0f);
    EXPECT_STREQ(sent.name, "Greymane");
    EXPECT_EQ(sent.mode, 0x5u) << "the object editor neither sets nor clears a bit";
    EXPECT_EQ(editor->GetSelectedNpc(), nullptr) << "applied, it starts over";
    EXPECT_EQ(monster.GetReferenceCount(), before);
}

TEST_F(GMObjEditTest, TheWorldGoingLetsGoOfTheNpcAndTheEditState)
{
    const std::int32_t before = monster.GetReferenceCount();
    ASSERT_TRUE(editor->SelectNpc(&monster));
    editor->AppendWaypoint();
    EXPECT_EQ(game.GetWaypointMarkerCount(), 1u);
    editor->OnLeaveWorld();
    EXPECT_EQ(monster.GetReferenceCount(), before);
    EXPECT_EQ(editor->GetSelectedNpc(), nullptr);
    EXPECT_EQ(game.GetWaypointMarkerCount(), 0u);
    EXPECT_FALSE(game.IsEditMode());
    editor = nullptr; // its widgets are forgotten; the fixture needs no second leave
}

TEST_F(GMObjEditTest, OnlyAFiniteAxisOfSomeLengthTurnsTheNpc)
{
    ASSERT_TRUE(editor->SelectNpc(&monster));
    monster.SetUpVector(CSkVector3(0.0f, 1.0f, 0.0f), true);
    const auto type = [this](const char* x, const char* y, const char* z) {
        Box("GM_ObjEdit_OrientingAxisX")->SetText(x);
        Box("GM_ObjEdit_OrientingAxisY")->SetText(y);
        Box("GM_ObjEdit_OrientingAxisZ")->SetText(z);
        editor->OnUpdate();
        const CSkVector3& up = monster.GetUpVector();
        return std::isfinite(up.x) && std::isfinite(up.y) && std::isfinite(up.z) && up.y == 1.0f;
    };
    for (const auto& [x, y, z] : std::initializer_list<std::array<const char*, 3>>{{"nan", "1", "1"},
                                                                                   {"inf", "1", "1"},
                                                                                   {"1e39", "1", "1"},
                                                                                   {"1e-9", "1e-9", "1e-9"},
                                                                                   {"0", "0.5", "0.5"},
                                                                                   {"", "1", "1"}})
        EXPECT_TRUE(type(x, y, z)) << x << " " << y << " " << z << " leaves the axis";
    EXPECT_EQ(BoxText("GM_ObjEdit_OrientingAxisY"), "1") << "what does not make an axis stays as typed";
    EXPECT_FALSE(type("3", "4", "0.0001"));
    EXPECT_NEAR(monster.GetUpVector().x, 0.6f, 1e-4f);
    EXPECT_EQ(BoxText("GM_ObjEdit_OrientingAxisY"), "0.800") << "the boxes show the axis that the values made";
    EXPECT_EQ(BoxText("GM_ObjEdit_OrientingAxisZ"), "0.000");
}

TEST_F(GMObjEditTest, TheAxisIsTypedABoxAtATimeAndTheBoxesFollowTheNpcsAxis)
{
    ASSERT_TRUE(editor->SelectNpc(&monster));
    monster.SetUpVector(CSkVector3(0.0f, 1.0f, 0.0f), true);
    editor->OnUpdate();
    EXPECT_EQ(BoxText("GM_ObjEdit_OrientingAxisX"), "0.000");
    // X first, while Z still reads 0: nothing turns, and the 1 is not written over before Z is typed.
    Box("GM_ObjEdit_OrientingAxisX")->SetText("1");
    editor->OnUpdate();
    editor->OnUpdate();
    EXPECT_EQ(BoxText("GM_ObjEdit_OrientingAxisX"), "1");
    EXPECT_EQ(monster.GetUpVector(), CSkVector3(0.0f, 1.0f, 0.0f));
    Box("GM_ObjEdit_OrientingAxisZ")->SetText("1");
    editor->OnUpdate();
    EXPECT_NEAR(monster.GetUpVector().x, 0.57735f, 1e-4f);
    EXPECT_NEAR(monster.GetUpVector().z, 0.57735f, 1e-4f);
    EXPECT_EQ(BoxText("GM_ObjEdit_OrientingAxisY"), "0.577");
    // A box that reads 0 leaves the axis; turned by something else, the NPC's axis shows again.
    Box("GM_ObjEdit_OrientingAxisY")->SetText("0");
    editor->OnUpdate();
    EXPECT_NEAR(monster.GetUpVector().y, 0.57735f, 1e-4f);
    monster.SetUpVector(CSkVector3(1.0f, 0.0f, 0.0f), true);
    editor->OnUpdate();
    EXPECT_EQ(BoxText("GM_ObjEdit_OrientingAxisX"), "1.000");
    EXPECT_EQ(BoxText("GM_ObjEdit_OrientingAxisY"), "0.000");
}

TEST_F(GMObjEditTest, TheBoxBeingTypedInKeepsItsTextWhileTheOthersFollowTheAxis)
{
    ASSERT_TRUE(editor->SelectNpc(&monster));
    monster.SetUpVector(CSkVector3(1.0f, 1.0f, 1.0f) * (1.0f / std::sqrt(3.0f)), true);
    editor->OnUpdate();
    ASSERT_EQ(BoxText("GM_ObjEdit_OrientingAxisX"), "0.577");
    CUiEditBox* x = Box("GM_ObjEdit_OrientingAxisX");
    x->SetFocus();
    // BackSpace a key at a time, each read for a frame or two: the box empties as typed. "0.57" and "0.5" still make
    // an axis, which the other two boxes show: (0.57, 0.577, 0.577) gives 0.580, then (0.5, 0.580, 0.580) 0.604.
    for (const char* text : {"0.57", "0.5", "0.", "0", ""}) {
        x->SetText(text);
        editor->OnUpdate();
        editor->OnUpdate();
        EXPECT_EQ(BoxText("GM_ObjEdit_OrientingAxisX"), text);
    }
    EXPECT_EQ(BoxText("GM_ObjEdit_OrientingAxisY"), "0.604");
    // "25" a digit at a time: the 5 goes after the 2. Each makes an axis with the other two boxes: (2, 0.604,
    // 0.604) shows 0.278 in them, then (25, 0.278, 0.278) gives (0.99988, 0.01112, 0.01112).
    x->SetText("2");
    editor->OnUpdate();
    EXPECT_EQ(BoxText("GM_ObjEdit_OrientingAxisY"), "0.278");
    x->SetText("25");
    editor->OnUpdate();
    editor->OnUpdate();
    EXPECT_EQ(BoxText("GM_ObjEdit_OrientingAxisX"), "25");
    EXPECT_EQ(BoxText("GM_ObjEdit_OrientingAxisY"), "0.011");
    EXPECT_NEAR(monster.GetUpVector().x, 0.99988f, 1e-4f);
    EXPECT_NEAR(monster.GetUpVector().y, 0.01112f, 1e-4f) << "the others, once rewritten, do not turn it on";
    // Once the keyboard leaves it, the box shows the axis too.
    x->ClearFocus();
    editor->OnUpdate();
    EXPECT_EQ(BoxText("GM_ObjEdit_OrientingAxisX"), "1.000");
    EXPECT_NEAR(monster.GetUpVector().y, 0.01112f, 1e-4f);
}

TEST(GMObjEditFacing, AFacingALittleLongerThanOneStillGivesADirection)
{
    EXPECT_FLOAT_EQ(CGM_ObjEdit::FacingDegrees(CSkVector3(1.0000001f, 0.0f, 0.0f)), 0.0f);
    EXPECT_FLOAT_EQ(CGM_ObjEdit::FacingDegrees(CSkVector3(-1.0000001f, 0.0f, 0.0f)), 180.0f);
    EXPECT_NEAR(CGM_ObjEdit::FacingDegrees(CSkVector3(0.0f, 0.0f, 1.0f)), 270.0f, 1e-3f)
        << "positive z turns the other way";
    EXPECT_NEAR(CGM_ObjEdit::FacingDegrees(CSkVector3(0.0f, 0.0f, -1.0f)), 90.0f, 1e-3f);
}

TEST_F(GMObjEditTest, WaypointRowsShowThePathAndADeleteAfterANewPathIsChecked)
{
    ObjPathPoint a = ObjPathPoint::Default();
    a.value = 2.5f;
    a.values[0] = 3;
    a.values[1] = 7;
    a.extra = 1;
    ObjPathPoint b = ObjPathPoint::Default();
    b.x = 5.0f;
    editor->SetWaypoints({a, b});
    const std::string row = "GM_ObjEdit_WaypointEditor_ScrollFrame_Child_Waypoint_";
    EXPECT_EQ(BoxText(row + "1_Range"), "2.500000");
    EXPECT_EQ(BoxText(row + "1_WaitBase"), "7");
    EXPECT_EQ(BoxText(row + "1_ActionType"), "-1");
    EXPECT_EQ(Call("selected['" + row + "1_MoveType'], selected['" + row + "1_DirMode']"), "4 2");
    EXPECT_TRUE(Widget(row + "3")->IsVisible() && Widget(row + "3_Append")->IsVisible()) << "the append row";
    EXPECT_FALSE(Widget(row + "3_Delete")->IsVisible());
    EXPECT_FALSE(Widget(row + "4")->IsVisible());
    EXPECT_EQ(game.GetWaypointMarkerCount(), 2u);

    Box(row + "2_WaitRand")->SetText("99999999999");
    Call("(function() selected['" + row + "2_MoveType'] = 2 end)()");
    Call("GM_ObjEdit_OnValueChanged()");
    EXPECT_EQ(editor->GetWaypoints()[1].values[2], 2147483647) << "a whole number saturates at 32 bits";
    EXPECT_EQ(editor->GetWaypoints()[1].values[0], 1);

    Call("GM_ObjEdit_OnDeleteWaypointClick('" + row + "2_delete')");
    EXPECT_EQ(Call("popups"), "GM_OBJEDIT_DELETE_WAYPOINT;") << "the button's name in any case";
    editor->SetWaypoints({a}); // the server's path came in between
    Call("GM_ObjEdit_OnDeleteWaypointConfirm()");
    EXPECT_EQ(editor->GetWaypoints().size(), 1u) << "the remembered row is no longer there";
    Call("GM_ObjEdit_OnDeleteWaypointClick('" + row + "1_Delete')");
    Call("GM_ObjEdit_OnDeleteWaypointConfirm()");
    EXPECT_TRUE(editor->GetWaypoints().empty());
}

TEST_F(GMObjEditTest, TheCreateCommandNeedsAnObjectOfTheDatabase)
{
    link = std::make_unique<ZoneLink>();
    Box("GM_ObjEdit_Role_ID")->SetText("123");
    editor->OnUpdate();
    EXPECT_EQ(BoxText("GM_ObjEdit_Role_OrgName"), "無");
    EXPECT_FALSE(editor->GetCreateCommand().has_value());
    EXPECT_FALSE(dynamic_cast<CUiFrame*>(Widget("GM_ObjEdit_Create"))->IsEnable());
    Call("GM_ObjEdit_OnCreateClick()");

    Box("GM_ObjEdit_Role_ID")->SetText(std::to_string(sample::id::kWolf));
    editor->OnUpdate();
    EXPECT_NE(BoxText("GM_ObjEdit_Role_OrgName"), "無");
    ASSERT_TRUE(editor->GetCreateCommand().has_value());
    EXPECT_EQ(editor->GetCreateCommand()->rfind("? CreateObj 100001,\"\",0,0,0,0,1,\"-\",\"-\",0,0x", 0), 0u);
    Call("GM_ObjEdit_OnCreateClick()");
    EXPECT_EQ(GmLines(), *editor->GetCreateCommand() + ";");
}

TEST_F(GMObjEditTest, AMacroNeedsACreateCommandAndAMacroWindowThatTakesIt)
{
    link = std::make_unique<ZoneLink>();
    Heard();
    Call("GM_ObjEdit_OnCreateMacroClick()");
    EXPECT_EQ(Heard(), "") << "no command, no macro";
    // This interface has no macro window, so no macro can be made.
    Box("GM_ObjEdit_Role_ID")->SetText(std::to_string(sample::id::kWolf));
    editor->OnUpdate();
    ASSERT_TRUE(editor->GetCreateCommand().has_value());
    Call("GM_ObjEdit_OnCreateMacroClick()");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Create Macro Error!!;");
}

TEST_F(GMObjEditTest, AMacroOfTheCreateCommandTakesTheFirstFreeSlotUntilTheMacrosAreFull)
{
    link = std::make_unique<ZoneLink>();
    CMacroFrame macros(manager);
    macros.SetMacro(0, "taken", 5, "/say hi");
    Box("GM_ObjEdit_Role_ID")->SetText(std::to_string(sample::id::kWolf));
    Box("GM_ObjEdit_Role_Name")->SetText("Greyback");
    editor->OnUpdate();
    Heard();
    Call("GM_ObjEdit_OnCreateMacroClick()");
    EXPECT_EQ(Heard(), "");
    const MacroRecord* made = macros.GetMacro(1);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->name, "Greyback");
    EXPECT_EQ(made->icon, 0);
    // The wolf's default modes: bits 0, 1, 3, 5, 8, 16-20 and 26.
    EXPECT_STREQ(made->text, "/GM ? CreateObj 100001,\"Greyback\",0,0,0,0,1,\"-\",\"-\",0,0x41f012b,0");
    EXPECT_STREQ(macros.GetMacro(0)->text, "/say hi") << "a macro in use stays";
    EXPECT_TRUE(GmLines().empty()) << "kept, not sent";

    for (std::int32_t i = 2; i < CMacroFrame::kMacroCount; ++i)
        macros.SetMacro(i, "full", 1, "/say full");
    Call("GM_ObjEdit_OnCreateMacroClick()");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Create Macro Error!!;");
    EXPECT_STREQ(macros.GetMacro(CMacroFrame::kMacroCount - 1)->text, "/say full");
}

TEST_F(GMObjEditTest, TheNpcIsDeletedOnlyWhenTheQuestionIsAnsweredYes)
{
    link = std::make_unique<ZoneLink>();
    ASSERT_TRUE(editor->SelectNpc(&monster));
    editor->OnUpdate();
    const std::string modify = "? modify " + std::to_string(monster.GetId()) + ";";
    ASSERT_EQ(GmLines(), modify);
    Call("GM_ObjEdit_OnDeleteClick()");
    EXPECT_EQ(Call("popups"), "GM_OBJEDIT_DELETE_NPC;");
    EXPECT_EQ(GmLines(), modify) << "nothing goes before Yes";
    EXPECT_EQ(editor->GetSelectedNpc(), &monster);
    Call("GM_ObjEdit_OnDeleteConfirm()");
    EXPECT_EQ(GmLines(), modify + "? delobj " + std::to_string(monster.GetId()) + ";");
    EXPECT_EQ(editor->GetSelectedNpc(), nullptr) << "deleted, it starts over";
}

TEST_F(GMObjEditTest, TurnRightAndTurnLeftTurnTheNpcByAHundredthOfARadian)
{
    ASSERT_TRUE(editor->SelectNpc(&monster));
    monster.SetFacing(CSkVector3(1.0f, 0.0f, 0.0f), true, true);
    ASSERT_NEAR(CGM_ObjEdit::FacingDegrees(monster.GetFacing()), 0.0f, 1e-3f);
    // 0.01 radians is 0.573 degrees; right adds them, left takes them away (through 360).
    Call("GM_ObjEdit_OnRotateRightClick()");
    EXPECT_NEAR(CGM_ObjEdit::FacingDegrees(monster.GetFacing()), 0.573f, 1e-3f);
    Call("GM_ObjEdit_OnRotateLeftClick()");
    Call("GM_ObjEdit_OnRotateLeftClick()");
    EXPECT_NEAR(CGM_ObjEdit::FacingDegrees(monster.GetFacing()), 360.0f - 0.573f, 1e-3f);
}

TEST_F(GMObjEditTest, MarkerModeEditsGroupsAndFlagsByTheirRowsFromOne)
{
    link = std::make_unique<ZoneLink>();
    Call("GM_ObjEdit_OnToggleModeClick()");
    ASSERT_EQ(editor->GetMode(), CGM_ObjEdit::kMarkerMode);
    EXPECT_FALSE(Widget("GM_ObjEdit_PropertiesGroupBox")->IsVisible());
    EXPECT_TRUE(Widget("GM_ObjEdit_MarkerEditor")->IsVisible());

    // Group objects are database objects above 779999: the wolf's image stands for one here.
    const std::int32_t groupId = sample::ImageIdOf(sample::id::kWolf);
    ASSERT_NE(CNetGlobal::GetObj(groupId), nullptr);
    editor->SetFlagGroups({{{groupId, 0, 1, 2, 3, 90, 0}, {groupId, 1, 0, 0, 0, 0, 0}, {groupId, 5, 0, 0, 0, 0, 7}},
                           {{779999, 0, 0, 0, 0, 0, 0}},
                           {}});
    ASSERT_EQ(editor->GetGroups().size(), 1u) << "only lists of a group object make a group";
    const std::string group = "GM_ObjEdit_MarkerGroupEditor_Child_MarkerGroup_";
    EXPECT_EQ(BoxText(group + "1_GroupID"), std::to_string(groupId));
    EXPECT_TRUE(Widget(group + "2_Append")->IsVisible());
    EXPECT_FALSE(Widget(group + "3")->IsVisible());

    Call("GM_ObjEdit_MGE_OnSelectionChanged(1)");
    EXPECT_EQ(editor->GetSelectedGroup(), 0) << "Lua's row 1 is the first group";
    EXPECT_TRUE(Widget(group + "1_Highlight")->IsVisible());
    const std::string flag = "GM_ObjEdit_MarkerEditor_Child_Marker_";
    EXPECT_EQ(BoxText(flag + "1_Dir"), "90");
    EXPECT_EQ(BoxText(flag + "3_FlagID"), "5");
    EXPECT_EQ(game.GetWaypointMarkerCount(), 3u);

    player.SetPosition(CSkVector3(7.0f, 8.0f, 9.0f));
    Call("GM_ObjEdit_ME_OnAppendClick()");
    ASSERT_EQ(editor->GetGroups()[0].flags.size(), 4u);
    EXPECT_EQ(editor->GetGroups()[0].flags[3].index, 6) << "one past the largest index";
    EXPECT_FLOAT_EQ(editor->GetGroups()[0].flags[3].x, 7.0f) << "where the player stands";
    Box(flag + "5_FlagID")->SetText("1");
    Call("GM_ObjEdit_ME_OnAppendClick()");
    EXPECT_EQ(editor->GetGroups()[0].flags.size(), 4u) << "an index the group has adds nothing";
    const auto edits = link->Received(1255);
    ASSERT_EQ(edits.size(), 1u);
    const MapMarkerFlag& added = editor->GetGroups()[0].flags[3];
    EXPECT_EQ(edits[0], Join({Hex("E7040000"), RawBytes(added)}));

    Call("GM_ObjEdit_ME_OnDeleteClick('" + flag + "2_Delete')");
    EXPECT_EQ(editor->GetFlagToDelete(), 1);
    editor->SetFlagGroups({{{groupId, 0, 0, 0, 0, 0, 0}}}); // a new list came in between
    Call("GM_ObjEdit_MGE_OnSelectionChanged(1)");
    Call("GM_ObjEdit_ME_OnDeleteConfirm()");
    EXPECT_TRUE(link->Received(1257).empty()) << "the remembered flag is gone";
    EXPECT_EQ(editor->GetGroups()[0].flags.size(), 1u);

    Box(group + "2_GroupID")->SetText("779999");
    Call("GM_ObjEdit_MGE_OnAppendClick()");
    Box(group + "2_GroupID")->SetText(std::to_string(groupId));
    Call("GM_ObjEdit_MGE_OnAppendClick()");
    EXPECT_EQ(editor->GetGroups().size(), 1u) << "no group at or below 779999, nor twice";
    Call("GM_ObjEdit_MGE_OnNextClick()");
    EXPECT_EQ(editor->GetGroupPage(), 0) << "paging needs ten more groups";

    Call("GM_ObjEdit_MGE_OnDeleteClick('" + group + "1_Delete')");
    Call("GM_ObjEdit_MGE_OnDeleteConfirm()");
    EXPECT_TRUE(editor->GetGroups().empty());
    ASSERT_EQ(link->Received(1259).size(), 1u);
    EXPECT_TRUE(link->Received(1253).empty());
    Call("GM_ObjEdit_MGE_OnReloadClick()");
    EXPECT_EQ(link->Received(1253).size(), 1u);
}

} // namespace
