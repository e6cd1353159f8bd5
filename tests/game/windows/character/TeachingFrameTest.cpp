#include "game/windows/character/TeachingFrame.h"

#include "../../packets/StartManagers.h"
#include "WorldFixture.h"
#include "game/packets/world/Other.h"
#include "game/windows/hud/ObjectBloodBar.h"
#include "gamedata/role/RoleDataEx.h"
#include "support/session/LoopbackTest.h"
#include "support/session/ZoneLink.h"
#include "ui/web/WebBrowser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// The teaching window in a world interface, with the health bars whose options it offers.
class TeachingFrameTest : public WorldFixture {
protected:
    TeachingFrameTest()
        : WorldFixture({&MakeInterfaceWindow<CUI_TeachingFrame>, &MakeInterfaceWindow<ObjectBloodBar>}, "COLORING_END")
    {
        CNetGlobal::GetPlayerRole().Reset();
        frame = CUI_TeachingFrame::GetInstance();
    }
    ~TeachingFrameTest() override { CNetGlobal::GetPlayerRole().Reset(); }

    CUI_TeachingFrame* frame = nullptr;
};

/// The same with the zone server at the other end, to read back what went.
class TeachingFrameOnline : public TeachingFrameTest {
protected:
    static void SetUpTestSuite()
    {
        StartManagersOnce();
        NetCli_OtherChild::Init();
    }
    TeachingFrameOnline() { link = std::make_unique<ZoneLink>(); }
    ~TeachingFrameOnline() override { link.reset(); }

    std::unique_ptr<ZoneLink> link;
};

} // namespace

TEST_F(TeachingFrameTest, TheSmallFunctionsAnswerAsTheirTablesSay)
{
    ASSERT_NE(frame, nullptr);
    game.SetItemMallEnabled(false);
    const struct {
        const char* call;
        const char* result;
    } cases[] = {
        {"GetTextureUV(100, 64)", "0.78125 1 128 64"},
        {"GetTextureUV(1, 1)", "1 1 1 1"},
        {"GetTextureUV(2000, 10)", "7.8125 0.625 256 16"},
        {"BSF_RGBA2number(255, 0, 0, 255)", "-65536"},
        {"BSF_number2RGBA(-65536)", "1 0 0 1"},
        {"BS_GetPlayerBoneScaleMaxMin(6)", "70 130"},
        {"BS_GetPlayerBoneScaleMaxMin(10)", "70 130"},
        {"BS_GetPlayerBoneScaleMaxMin(1)", "80 120"},
        {"TeachingFrame_GetTeachCount()", "0"},
        {"GetTeachInfo(0)", ""},
        {"GetTeachInfo(1)", ""},
        {"BS_GetPlayerBoneScale(0)", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(c.call), c.result) << c.call;

    game.SetItemMallEnabled(true);
    EXPECT_EQ(Call("BS_GetPlayerBoneScale(0)"), "100") << "the body starts unchanged";
    EXPECT_EQ(Call("BS_GetVehicleInfo()"), "true true");
    EXPECT_EQ(Call("BS_GetVehicleItemColor()"), "-7434610 -7434610 -7434610 -7434610");
}

TEST_F(TeachingFrameTest, TheOptionsReachTheGameAndTheHealthBars)
{
    Call("GC_SetMouseMoveEnable(false)");
    EXPECT_EQ(Call("GC_GetMouseMoveEnable()"), "false");
    Call("GC_SetMouseMoveEnable(1)");
    EXPECT_EQ(Call("GC_GetMouseMoveEnable()"), "true");
    Call("GC_SetCameraReverseEnable(true)");
    EXPECT_TRUE(game.GetCameraReverseEnable());

    const struct {
        const char* value;
        const char* stored;
    } distances[] = {{"50", "80"}, {"500", "200"}, {"150.7", "150"}};
    for (const auto& d : distances) {
        Call(std::string("GC_SetBloodBarDistance(") + d.value + ")");
        EXPECT_EQ(Call("GC_GetBloodBarDistance()"), d.stored) << d.value;
    }
    Call("GC_SetNpcBloodBar(true)");
    Call("GC_SetMOBBloodBar(false)");
    EXPECT_EQ(ObjectBloodBar::GetInstance()->GetFilter() &
                  (ObjectBloodBar::kFilterFriendlyNpcs | ObjectBloodBar::kFilterHostileNpcs),
              ObjectBloodBar::kFilterFriendlyNpcs);
}

TEST_F(TeachingFrameTest, TheWebRadioOpensOnlyAWebAddressWithItsPlaceholdersFilled)
{
    std::vector<std::string> opened;
    const SkOpenUrlHandler previous = SetOpenUrlHandler([&](std::string_view url) {
        opened.emplace_back(url);
        return true;
    });
    const std::string language = game.GetLanguage();
    Call("GC_OpenWebRadio('https://radio.example/?r=[$ROLEDBID]&l=[$LANGUAGE]&m=[$LANGUAGE]&t=[$SESSIONTYPE]')");
    Call("GC_OpenWebRadio('file:///etc/passwd?[$ROLEDBID]')");
    Call("GC_OpenWebRadio('sh -c reboot')");
    SetOpenUrlHandler(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://radio.example/?r=" + std::to_string(game.GetPlayerDBID()) + "&l=" + language +
                             "&m=" + language + "&t=1");
}

TEST_F(TeachingFrameOnline, APlotIsAskedForOnceUntilTheServerAnswers)
{
    Call("RunGlobalePlot(7)");
    Call("RunGlobalePlot(7)");
    // 876 = 0x36C: the plot as the kind, 0 as the value.
    EXPECT_EQ(link->Received(876), std::vector<ByteBuffer>{Hex("6C030000 07000000 00000000")});
    CNetGlobal::GetMainManager().OnServerPacket(3, Hex("6D030000 00"));
    EXPECT_FALSE(frame->IsPlotPending());
    Call("RunGlobalePlot(8)");
    EXPECT_EQ(link->Received(876).size(), 2u);
    frame->OnLeaveWorld();
    EXPECT_FALSE(frame->IsPlotPending()) << "the world that waited has gone";
}

TEST_F(TeachingFrameOnline, TheBodyShapeGoesInTheWireOrderWithinTheRacesLimits)
{
    game.SetItemMallEnabled(true);
    Call("BS_SetPlayerBoneScale(7, 90)");
    Call("BS_SetPlayerBoneScale(0, 300)");
    Call("BS_SetPlayerBoneScale(10, -1)");
    Call("BS_SetPlayerBoneScale(11, 90)");
    EXPECT_EQ(Call("BS_GetPlayerBoneScale(0)"), "120") << "race 0 reaches at most 120";
    Call("BS_ApplyBodySetting()");
    // 923 = 0x39B; Head 120, Breasts, Body and Chest 100, then the Pelvis (group 7) at 90 before the arms, Foot at
    // race 0's least, 85; four bytes of 100 and one reserved.
    EXPECT_EQ(link->Received(923), std::vector<ByteBuffer>{Hex("9B030000 78646464 5A646464 64645564 64646400")});
}

TEST_F(TeachingFrameOnline, AConfirmedLookGoesOnceAndAMountColourNeedsAPlacedItem)
{
    game.SetItemMallEnabled(true);
    Call("BS_VehicleItemColorApply(-1, -1, -1, -1)");
    Call("BS_SetHairStyle(1)");
    Call("BS_SetHairStyle(0)");
    Call("BS_SetEquipMainColor('helmet', 9, 1, 0, 0, 1, 1)");
    EXPECT_EQ(frame->GetPendingChange().hairStyle, AppearanceChange::kUnchanged);
    Call("BS_ApplySetting()");
    EXPECT_TRUE(link->Received(895).empty()) << "no bag place is named without a mount item";
    const std::vector<ByteBuffer> sent = link->Received(866);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Layout(184, {{0, "62030000"}, {112, "FFFFFFFF FFFFFFFF"}}))
        << "nothing was changed, and no second password was entered";
    EXPECT_EQ(frame->GetPendingChange().faceStyle, AppearanceChange::kUnchanged);
}
