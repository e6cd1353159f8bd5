#include "game/windows/social/CoverStringFrame.h"

#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "support/TempFolder.h"
#include "support/engine/RunningEngine.h"
#include "support/interface/ScriptProbe.h"

#include <gtest/gtest.h>

namespace {

/// The text filter window in a world interface whose listener counts its updates, beside a game main object.
class CoverStringFrameTest : public ::testing::Test {
protected:
    CoverStringFrameTest()
    {
        g_pGameMain = &game;
        const InterfaceWindowTable windows{{}, {&MakeInterfaceWindow<CCoverStringFrame>}};
        manager = std::make_unique<InterfaceManager>(engine.Resources().GetRootPath(), nullptr, windows);
        engine.AddFile("Interface/WorldXml/worldxml.toc", "Listener.xml\n");
        engine.AddFile("Interface/WorldXml/Listener.xml",
                       ListenerLayout("COVERSTRING_UPDATE", "heard = (heard or \"\") .. event .. \";\""));
        LoadWorldInterface(*manager);
        Heard();
    }
    ~CoverStringFrameTest() override
    {
        manager.reset();
        g_pGameMain = nullptr;
    }

    std::string Heard() { return TakeGlobalText(manager->GetLuaState()); }
    std::string Call(const std::string& text) { return CallLua(manager->GetLuaState(), text); }

    InTempFolder here;
    RunningEngine engine;
    CGameMain game;
    std::unique_ptr<InterfaceManager> manager;
};

TEST_F(CoverStringFrameTest, ScriptsChangeTheListsAndEveryChangeIsShown)
{
    game.AddSpecialWord("bad");
    EXPECT_EQ(Call("AddCoverString('Wolf'), AddCoverString('bad'), AddCoverException('pack')"), "true false true");
    EXPECT_EQ(Heard(), "COVERSTRING_UPDATE;COVERSTRING_UPDATE;") << "a refused word changes nothing";
    EXPECT_EQ(Call("#GetCoverStrings(), GetCoverStrings()[1], #GetCoverExceptions(), GetCoverExceptions()[1]"),
              "1 wolf 1 pack");
    EXPECT_FALSE(game.IsSpecialWordAbsent("wolf"));

    // The game's own removal, with the window's mode, has the window show its list again.
    game.AddSpecialWord("other");
    game.RemoveSpecialWord("other", 2);
    EXPECT_EQ(Heard(), "COVERSTRING_UPDATE;");
    game.RemoveSpecialWord("bad", 0);
    EXPECT_EQ(Heard(), "");

    EXPECT_EQ(Call("RemoveCoverString('WOLF'), RemoveCoverString('wolf'), RemoveCoverException('pack')"),
              "true false true");
    EXPECT_TRUE(game.IsSpecialWordAbsent("wolf"));
    EXPECT_EQ(Call("#GetCoverStrings(), #GetCoverExceptions()"), "0 0");
}

} // namespace
