#include "GameMainFixture.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/world/Other.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/files/FileSystem.h"
#include "platform/os/Clock.h"
#include "support/Mutation.h"
#include "support/engine/RunningEngine.h"
#include "support/interface/ScriptProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <lua.hpp>

namespace {

/// A game main object with a world interface whose listener writes down the events that it hears.
class SessionTest : public ::testing::Test {
protected:
    SessionTest()
    {
        game.InstallInterface(
            std::make_unique<InterfaceManager>(engine.Resources().GetRootPath(), nullptr, InterfaceWindowTable{}));
        engine.AddFile("Interface/WorldXml/worldxml.toc", "Listener.xml\n");
        engine.AddFile("Interface/WorldXml/Listener.xml",
                       ListenerLayout("FORCE_DIALOG_HIDE PASSWORD_CONFIRM WARNING_MESSAGE INSTANCE_CONFIRM_SHOW "
                                      "PET_ACTIONBAR_UPDATE SYSTEM_MESSAGE PASSWORD_FAILED",
                                      R"(heard = (heard or "") .. event .. ";")"));
        CNetGlobal::GetPlayerRole().Reset();
    }
    ~SessionTest() override { CNetGlobal::GetPlayerRole().Reset(); }

    InterfaceManager& Manager() { return *game.GetInterfaceManager(); }

    void EnterWorld() { LoadWorldInterface(Manager()); }

    std::string Heard() { return TakeGlobalText(Manager().GetLuaState()); }

    void Run(const char* chunk) { ASSERT_EQ(luaL_dostring(Manager().GetLuaState(), chunk), 0); }

    InTempFolder here;
    RunningEngine engine;
    TestGameMain game;
};

} // namespace

TEST_F(SessionTest, LogoutAndParallelRequestsChangeOnlyOnANewValue)
{
    EnterWorld();
    game.SetLogoutRequested(true);
    game.SetLogoutRequested(true);
    EXPECT_TRUE(game.IsLogoutRequested());
    EXPECT_EQ(Heard(), "");
    game.SetLogoutRequested(false);
    game.SetLogoutRequested(false);
    EXPECT_EQ(Heard(), "FORCE_DIALOG_HIDE;");

    game.ChangeParallelID(2);
    EXPECT_EQ(game.GetRequestedParallelID(), 2);
    EXPECT_EQ(Heard(), "");
    game.ChangeParallelID(-1);
    game.ChangeParallelID(-1);
    EXPECT_EQ(Heard(), "FORCE_DIALOG_HIDE;");
}

TEST_F(SessionTest, PasswordIsAskedForThenAwaitedThenConfirmed)
{
    EnterWorld();
    EXPECT_FALSE(game.CheckPasswordState());
    EXPECT_EQ(Heard(), "PASSWORD_CONFIRM;");
    game.PasswordConfirm("secret");
    EXPECT_TRUE(game.IsPasswordAwaitingAnswer());
    EXPECT_FALSE(game.CheckPasswordState());
    EXPECT_EQ(Heard(), "WARNING_MESSAGE;");

    Run("calls = 0; __uiLuaPassword_Callback__ = function() calls = calls + 1 end");
    game.SetPassword("");
    Run("assert(calls == 0)");
    game.SetPassword("secret");
    Run("assert(calls == 1)");
    EXPECT_FALSE(game.IsPasswordAwaitingAnswer());
    EXPECT_TRUE(game.CheckPasswordState());
    EXPECT_EQ(Heard(), "");

    game.ClearPassword();
    EXPECT_FALSE(game.CheckPasswordState());
}

TEST_F(SessionTest, TheServersAnswerToThePasswordKeepsOrDropsIt)
{
    EnterWorld();
    g_pGameMain = &game; // where the packet module finds it
    NetCli_OtherChild::Init();
    NetCli_OtherChild& other = *NetCli_OtherChild::GetInstance();
    game.PasswordConfirm("secret");
    other.R_PasswordResult("secret", true);
    EXPECT_FALSE(game.IsPasswordAwaitingAnswer());
    EXPECT_TRUE(game.CheckPasswordState());
    EXPECT_EQ(Heard(), "");

    game.PasswordConfirm("wrong");
    other.R_PasswordResult("wrong", false);
    EXPECT_FALSE(game.IsPasswordAwaitingAnswer());
    EXPECT_TRUE(game.GetSecondPassword().empty());
    EXPECT_EQ(Heard(), "PASSWORD_FAILED;");
    NetCli_Other::_Release();
    g_pGameMain = nullptr;
}

TEST_F(SessionTest, NetworkQualityIsStoredForAnyLevel)
{
    game.SetNetworkQuality(2);
    EXPECT_EQ(game.GetNetworkQuality(), 2);
    game.SetNetworkQuality(5);
    EXPECT_EQ(game.GetNetworkQuality(), 5);
    game.SetNetworkQuality(-1);
    EXPECT_EQ(game.GetNetworkQuality(), -1);
}

TEST_F(SessionTest, InstanceQuestionWaitsForTheInterfaceAndIsAnsweredOnce)
{
    ASSERT_TRUE(Manager().LoadWorldUi());
    game.ShowInstanceConfirm();
    EXPECT_TRUE(game.IsInstanceConfirmPending()) << "the interface's files are still loading";
    EXPECT_EQ(game.GetInstanceConfirmTimer(), 0.0f);
    game.AcceptInstanceRecord();
    EXPECT_EQ(game.GetInstanceConfirmTimer(), 0.0f);

    Manager().SetMode(InterfaceManager::Mode::World);
    for (int step = 0; step < 1000 && Manager().LoadNextFiles() < 1.0f; ++step) {
    }
    ASSERT_TRUE(Manager().LoadVariables());
    game.ShowInstanceConfirm();
    EXPECT_FALSE(game.IsInstanceConfirmPending());
    EXPECT_EQ(game.GetInstanceConfirmTimer(), 60.0f);
    EXPECT_EQ(Heard(), "INSTANCE_CONFIRM_SHOW;");
    game.DeclineInstanceRecord();
    EXPECT_EQ(game.GetInstanceConfirmTimer(), 0.0f);
}

TEST_F(SessionTest, TerrainProgressIsNothingWhileNoWorldIsShown)
{
    EXPECT_EQ(game.GetTerrainProgress(), 1.0f);
}

TEST_F(SessionTest, RoleDataFileHoldsTheTwoSizesAndBothBlocks)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Store().ClientData[7] = 0x5A;
    std::memset(&role.Base(), 0x11, 16);
    ASSERT_TRUE(game.SaveRoleData("Tester"));
    const auto bytes = platform::ReadWholeFile(engine.Resources().GetRootPath() + "Tester.rda");
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 100120u);
    // 9920 = 0x26C0 and 90192 = 0x16050, little-endian.
    EXPECT_EQ((std::vector<std::uint8_t>(bytes->begin(), bytes->begin() + 9)),
              (std::vector<std::uint8_t>{0xC0, 0x26, 0, 0, 0x50, 0x60, 0x01, 0, 0x11}));
    EXPECT_EQ((*bytes)[9928 + offsetof(PlayerStore, ClientData) + 7], 0x5A);

    role.Store().ClientData[7] = 0;
    ASSERT_TRUE(game.LoadRoleData("Tester"));
    EXPECT_EQ(role.Store().ClientData[7], 0x5A);
}

TEST_F(SessionTest, RoleDataFileOfOtherSizesChangesNothing)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Store().ClientData[7] = 0x5A;
    ASSERT_TRUE(game.SaveRoleData("Tester"));
    const std::string path = engine.Resources().GetRootPath() + "Tester.rda";
    auto bytes = *platform::ReadWholeFile(path);
    role.Store().ClientData[7] = 0x33;

    auto wrongSize = bytes;
    wrongSize[0] = 0xC1; // 9921
    ASSERT_TRUE(platform::ReplaceFile(path, wrongSize));
    EXPECT_FALSE(game.LoadRoleData("Tester"));
    auto cutOff = bytes;
    cutOff.resize(bytes.size() - 1);
    ASSERT_TRUE(platform::ReplaceFile(path, cutOff));
    EXPECT_FALSE(game.LoadRoleData("Tester"));
    EXPECT_EQ(role.Store().ClientData[7], 0x33);

    // Only a whole file of the right sizes is taken; a damaged one of the right length is the role's own business.
    ForEachDamagedCopy(
        bytes,
        [&](ByteView copy) {
            ASSERT_TRUE(platform::ReplaceFile(path, copy));
            const bool whole = copy.size() == bytes.size() && std::equal(copy.begin(), copy.begin() + 8, bytes.begin());
            EXPECT_EQ(game.LoadRoleData("Tester"), whole);
        },
        50);

    EXPECT_FALSE(game.LoadRoleData("Missing"));
    for (const char* name : {"", "..", "a/b", "a\\b", "c:d"}) {
        EXPECT_FALSE(game.SaveRoleData(name)) << name;
        EXPECT_FALSE(game.LoadRoleData(name)) << name;
    }
}

TEST_F(SessionTest, ClientScriptsRunInNumberOrderAndErrorsDoNotStopThem)
{
    engine.AddFile("CliLuaScript/00000.lua", "ran = (ran or '') .. 'a'");
    engine.AddFile("CliLuaScript/00001.lua", "error('broken')");
    engine.AddFile("CliLuaScript/00003.lua", "ran = (ran or '') .. 'b'");
    game.LoadClientScripts(); // no interface is active: nothing runs
    EnterWorld();
    game.LoadClientScripts();
    Run("assert(ran == 'ab', tostring(ran))");
}

TEST_F(SessionTest, ScriptFolderRunsItsFilesButNotItsSubfolders)
{
    EnterWorld();
    here.Folder().Write("scripts/one.lua", "count = (count or 0) + 1");
    here.Folder().Write("scripts/two.txt", "count = (count or 0) + 10");
    here.Folder().Write("scripts/sub/three.lua", "count = (count or 0) + 100");
    game.RunScriptFolder("");
    game.RunScriptFolder("scripts");
    Run("assert(count == 11, tostring(count))");
    game.RunScriptFolder("scripts\\");
    Run("assert(count == 22, tostring(count))");
}

TEST_F(SessionTest, ScreenshotNameCarriesTheDateAndTime)
{
    const platform::LocalTime local{.year = 2026, .month = 3, .day = 7, .hour = 9, .minute = 5, .second = 3};
    EXPECT_EQ(ScreenshotFileName("root\\screenshots", local), "root\\screenshots\\CorthScrnShot_20260307_090503.bmp");
}

TEST_F(SessionTest, PartitionLockHandsItsCommandOverOnChangeOnly)
{
    game.MovePartition(true);
    EXPECT_TRUE(game.IsPartitionLocked());
    game.MovePartition(false);
    EXPECT_FALSE(game.IsPartitionLocked());
}

TEST_F(SessionTest, TutorialFlagsLiveInTheRoleData)
{
    const auto& flags = CNetGlobal::GetPlayerRole().Store().Flags256;
    game.SetTutorialFlag(0, true);
    game.SetTutorialFlag(255, true);
    EXPECT_EQ(flags.bytes[0], 0x01);
    EXPECT_EQ(flags.bytes[31], 0x80);
    game.SetTutorialFlag(300, true);
    game.SetTutorialFlag(-1, true);
    EXPECT_TRUE(game.CheckTutorialFlag(255));
    EXPECT_FALSE(game.CheckTutorialFlag(256));
    EXPECT_FALSE(game.CheckTutorialFlag(-1));
    game.SetTutorialFlag(0, false);
    EXPECT_FALSE(game.CheckTutorialFlag(0));
    game.ResetTutorialTrigger();
    EXPECT_FALSE(game.CheckTutorialFlag(255));
}

TEST_F(SessionTest, PetBarModesAreCopiedIntoTheRoleData)
{
    EnterWorld();
    game.SetPetFollowing(false);
    game.SetPetProtecting(false);
    EXPECT_EQ(game.GetPetBarModes(), 0x03);
    game.SetPetFollowing(true);
    EXPECT_EQ(game.GetPetBarModes(), 0x02);
    game.SetPetProtecting(true);
    EXPECT_EQ(game.GetPetBarModes(), 0x00);
    game.SetPetProtecting(false);
    EXPECT_EQ(CNetGlobal::GetPlayerRole().Store().ClientData[PlayerStore::kPetBarFlags], 0x02);
    EXPECT_EQ(Heard(), "PET_ACTIONBAR_UPDATE;PET_ACTIONBAR_UPDATE;PET_ACTIONBAR_UPDATE;PET_ACTIONBAR_UPDATE;"
                       "PET_ACTIONBAR_UPDATE;");
}

TEST(RoleNameTest, NamesHoldFourToSixteenWidthUnits)
{
    TestGameMain game;
    const std::string ideograph = "\xE4\xB8\x80"; // U+4E00
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"abc", false},
        {"abcd", true},
        {"Ab12", true},
        {"ab_c", false},
        {std::string(16, 'a'), true},
        {std::string(17, 'a'), false},
        {ideograph + ideograph, true},
        {[&] {
             std::string s;
             for (int i = 0; i < 8; ++i)
                 s += ideograph;
             return s;
         }(),
         true},
        {[&] {
             std::string s;
             for (int i = 0; i < 9; ++i)
                 s += ideograph;
             return s;
         }(),
         false},
        {"ab" + ideograph, true},
        {ideograph + "ab", true},
        {"ab\xC3\xA9z", false},        // an accented letter
        {"ab\xF0\x9F\x98\x80", false}, // needs two UTF-16 units
        {"ab\x7F"
         "cd",
         false},
        {"ab\xE4\xB8", false},     // cut off
        {"ab\xE4\x41\x80", false}, // not a continuation
    };
    for (const Case& c : cases)
        EXPECT_EQ(game.IsValidRoleName(c.name), c.valid) << c.name;
}
