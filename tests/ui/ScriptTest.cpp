#include "UiFixture.h"

#include "engine/core/LuaChunk.h"

#include <lua.hpp>

namespace {

using Scripts = UiFixture;
using testing::HasSubstr;

TEST_F(Scripts, HandlersGetThisAndTheirArguments)
{
    CUiFrame& frame = MakeFrame("Handled");
    frame.SetScript(UiScript::OnUpdate, "elapsed = elapsedTime; who = (this == Handled) and 1 or 0");
    frame.SetScript(UiScript::OnKeyDown, "key1 = key");
    frame.SetScript(UiScript::OnChar, "char1 = char");
    frame.SetScript(UiScript::OnHyperlinkClick, "link1 = link; button1 = key");
    frame.Update(0.5f);
    EXPECT_EQ(Number("elapsed"), 0.5);
    EXPECT_EQ(Number("who"), 1);
    frame.OnKeyDown(13, 0);
    EXPECT_EQ(Text("key1"), "ENTER");
    frame.OnChar(97, 0);
    EXPECT_EQ(Text("char1"), "NUMPAD1") << "the key-name table's entry for 97";
    frame.OnHyperlinkClick(u"|Hitem:1|h[Ä]|h", UiMouseButton::Right);
    EXPECT_EQ(Text("link1"), "|Hitem:1|h[Ä]|h");
    EXPECT_EQ(Text("button1"), "RBUTTON");
    EXPECT_TRUE(errors.empty());
}

TEST_F(Scripts, ErrorsAreReportedWithFrameHandlerAndLine)
{
    CUiFrame& frame = MakeFrame("Broken");
    frame.SetScript(UiScript::OnShow, "this is not Lua", {"Interface/Test.xml", 12});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Interface/Test.xml:12:"));
    frame.SetVisible(false);
    frame.SetVisible(true);
    EXPECT_EQ(errors.size(), 1u) << "nothing is stored, so nothing runs";

    frame.SetScript(UiScript::OnClick, "local x = nil\n\nx.field = 1", {"Interface/Test.xml", 30});
    frame.OnClick(0, 0, UiMouseButton::Left);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[1], HasSubstr("call Broken's OnClick, line: Interface/Test.xml:32:"));

    // A long message fits whatever its length.
    const std::string longText = "error('" + std::string(5000, 'x') + "')";
    frame.SetScript(UiScript::OnHide, longText);
    frame.SetVisible(false);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_GT(errors[2].size(), 5000u);

    EXPECT_EQ(CUiFrame::GetScriptIndex("OnClick"), UiScript::OnClick);
    EXPECT_EQ(CUiFrame::GetScriptIndex("onclick"), UiScript::None);
    EXPECT_STREQ(CUiFrame::GetScriptName("__uiLuaOnTabPresssed__"), "OnTabPressed");
    EXPECT_STREQ(CUiFrame::GetScriptName("nothing"), "Unknow Event");
    EXPECT_EQ(lua_gettop(lua), 0);
}

TEST_F(Scripts, AHandlerDoesNotEnterItselfAgain)
{
    CUiFrame& parent = MakeFrame("Parent");
    CUiFrame& child = MakeFrame("Kid", &parent);
    lua_pushlightuserdata(lua, &parent);
    lua_pushcclosure(
        lua,
        [](lua_State* state) {
            auto* frame = static_cast<CUiFrame*>(lua_touserdata(state, lua_upvalueindex(1)));
            frame->SetVisible(false);
            frame->SetVisible(true);
            return 0;
        },
        1);
    lua_setglobal(lua, "Reshow");
    parent.SetScript(UiScript::OnShow, "shows = (shows or 0) + 1; if shows < 5 then Reshow() end");
    child.SetScript(UiScript::OnShow, "kidShows = (kidShows or 0) + 1");
    child.SetVisible(false);
    parent.SetVisible(false);
    parent.SetVisible(true);
    EXPECT_EQ(Number("shows"), 1) << "the parent's handler did not enter itself";
    EXPECT_TRUE(IsNil("kidShows")) << "a hidden child's OnShow does not run";
    child.SetVisible(true);
    EXPECT_EQ(Number("kidShows"), 1);
    Run("shows = 10");
    parent.SetVisible(false);
    parent.SetVisible(true);
    EXPECT_EQ(Number("kidShows"), 2) << "a visible child's OnShow runs before the parent's";

    parent.SetVisible(false);
    child.SetVisible(false);
    child.SetVisible(true);
    EXPECT_EQ(Number("kidShows"), 2) << "a frame shown while its parent is hidden runs nothing";
}

TEST_F(Scripts, ScriptsSetWhileLuaRunsWaitForApplyPendingScripts)
{
    CUiFrame& frame = MakeFrame("Later");
    lua_pushlightuserdata(lua, &frame);
    lua_pushcclosure(
        lua,
        [](lua_State* state) {
            auto* target = static_cast<CUiFrame*>(lua_touserdata(state, lua_upvalueindex(1)));
            target->SetScript(UiScript::OnLoad, "loaded = (loaded or 0) + 1");
            return 0;
        },
        1);
    lua_setglobal(lua, "SetLater");
    Run("SetLater()");
    EXPECT_TRUE(IsNil("loaded"));
    frame.ApplyPendingScripts();
    EXPECT_EQ(Number("loaded"), 1);
}

TEST_F(Scripts, EventsReachTheRegisteredInOrder)
{
    CUiFrame& a = MakeFrame("A");
    CUiFrame& b = MakeFrame("B");
    a.SetScript(UiScript::OnEvent, "order = (order or '') .. 'a' .. event");
    b.SetScript(UiScript::OnEvent, "order = (order or '') .. 'b'");
    EXPECT_FALSE(ui->SendEvent("NEVER"));
    EXPECT_FALSE(ui->IsDispatchingEvent());
    b.RegisterEvent("PING");
    a.RegisterEvent("PING");
    a.RegisterEvent("PING");
    EXPECT_TRUE(ui->SendEvent("PING"));
    EXPECT_EQ(Text("order"), "baPING") << "registration order, once each";

    a.UnregisterEvent("PING");
    b.UnregisterEvent("PING");
    Run("order = ''");
    EXPECT_TRUE(ui->SendEvent("PING")) << "the name stays known";
    EXPECT_EQ(Text("order"), "");
}

TEST_F(Scripts, ListsThatChangeDuringDeliveryStayValid)
{
    CUiFrame& first = MakeFrame("First");
    CUiFrame* second = &MakeFrame("Second");
    CUiFrame& third = MakeFrame("Third");
    lua_pushlightuserdata(lua, &second);
    lua_pushcclosure(
        lua,
        [](lua_State* state) {
            auto** target = static_cast<CUiFrame**>(lua_touserdata(state, lua_upvalueindex(1)));
            delete *target;
            *target = nullptr;
            return 0;
        },
        1);
    lua_setglobal(lua, "DeleteSecond");
    first.SetScript(UiScript::OnEvent, "DeleteSecond(); Third_Unregister = true; got = (got or '') .. '1'");
    second->SetScript(UiScript::OnEvent, "got = (got or '') .. '2'");
    third.SetScript(UiScript::OnEvent, "got = (got or '') .. '3'");
    for (CUiFrame* frame : {&first, second, &third})
        frame->RegisterEvent("GO");
    EXPECT_TRUE(ui->SendEvent("GO"));
    EXPECT_EQ(Text("got"), "13");
    EXPECT_EQ(second, nullptr);
}

TEST_F(Scripts, EventsNestTenDeepOnOneFrame)
{
    CUiFrame& frame = MakeFrame("Echo");
    Run("depth = 0; deepest = 0");
    lua_pushlightuserdata(lua, ui.get());
    lua_pushcclosure(
        lua,
        [](lua_State* state) {
            static_cast<CUi*>(lua_touserdata(state, lua_upvalueindex(1)))->SendEvent("ECHO");
            return 0;
        },
        1);
    lua_setglobal(lua, "Echo");
    frame.SetScript(UiScript::OnEvent, "depth = depth + 1; if depth > deepest then deepest = depth end; Echo()");
    frame.RegisterEvent("ECHO");
    ui->SendEvent("ECHO");
    EXPECT_EQ(Number("deepest"), 10);
    EXPECT_EQ(Number("depth"), 10);
    Run("depth = 0; deepest = 0");
    ui->SendEvent("ECHO");
    EXPECT_EQ(Number("deepest"), 10) << "the count restarted";
}

TEST_F(Scripts, EventsThatHandlersRaiseAgainNestABoundedDepthAndSaySoOnce)
{
    // Two frames that each raise the event again: every handler's return used to clear the count, so the events
    // nested until the stack ran out.
    lua_pushlightuserdata(lua, ui.get());
    lua_pushcclosure(
        lua,
        [](lua_State* state) {
            static_cast<CUi*>(lua_touserdata(state, lua_upvalueindex(1)))->SendEvent("ECHO");
            return 0;
        },
        1);
    lua_setglobal(lua, "Echo");
    Run("count = 0 depth = 0 deepest = 0");
    for (const char* name : {"Left", "Right"}) {
        CUiFrame& frame = MakeFrame(name);
        frame.SetScript(UiScript::OnEvent, "count = count + 1 depth = depth + 1 deepest = math.max(deepest, depth) "
                                           "if count < 1000000 then Echo() end depth = depth - 1");
        frame.RegisterEvent("ECHO");
    }
    ui->SendEvent("ECHO");
    EXPECT_LT(Number("count"), 1000000);
    EXPECT_EQ(Number("deepest"), CUi::kDeepestEvent);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("events nested 16 deep: \"ECHO\""));
    ui->SendEvent("ECHO");
    EXPECT_EQ(errors.size(), 2u) << "said again for a new chain";
}

TEST_F(Scripts, AHandlerThatRunsTooLongIsStoppedWithAnErrorThatNamesIt)
{
    const auto previous = SkLua_SetRunLimit(std::chrono::milliseconds(50));
    CUiFrame& frame = MakeFrame("Spinner");
    frame.SetScript(UiScript::OnClick, "while true do end", {"Interface/AddOns/Spin/Spin.xml", 4});
    frame.SetScript(UiScript::OnShow, "shown = 'yes'");
    frame.OnClick(0, 0, UiMouseButton::Left);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("call Spinner's OnClick, line: Interface/AddOns/Spin/Spin.xml:4: the script ran "
                                     "longer than 50 ms and was stopped"));
    frame.SetVisible(false);
    frame.SetVisible(true);
    EXPECT_EQ(Text("shown"), "yes") << "the interface goes on";
    Run("RunAgain = 1");
    EXPECT_EQ(errors.size(), 1u);
    SkLua_SetRunLimit(previous);
}

TEST_F(Scripts, DestroyedWidgetsLeaveTablesThatKnowNothing)
{
    CUiFrame* frame = &MakeFrame("Gone");
    Run("kept = Gone");
    delete frame;
    Run("address = kept['_uilua.lightuserdate']");
    EXPECT_TRUE(IsNil("address"));
    EXPECT_FALSE(IsNil("Gone"));
}

TEST_F(Scripts, KeyNamesGoBothWays)
{
    struct Case {
        std::uint32_t code;
        const char* name;
    };
    for (const Case& c : {Case{8, "BACKSPACE"}, Case{48, "0"}, Case{90, "Z"}, Case{105, "NUMPAD9"}, Case{112, "F1"},
                          Case{123, "F12"}, Case{192, "`"}, Case{220, "\\"}, Case{34, "PAGEDOWN"}}) {
        EXPECT_STREQ(KeyNameFromCode(c.code), c.name);
        EXPECT_EQ(KeyCodeFromName(c.name), c.code) << c.name;
    }
    EXPECT_EQ(KeyNameFromCode(7), nullptr);
    EXPECT_STREQ(KeyNameFromCode(144), "NUMLOCK");
    EXPECT_EQ(KeyCodeFromName("NUMLOCK"), 0u);
    EXPECT_EQ(KeyCodeFromName("a"), 65u);
    EXPECT_EQ(KeyCodeFromName("f10"), 121u);
    EXPECT_EQ(KeyCodeFromName("F13"), 0u);
    EXPECT_EQ(KeyCodeFromName("numpad4"), 100u);
    EXPECT_EQ(KeyCodeFromName("escape"), 27u);
    EXPECT_EQ(KeyCodeFromName(""), 0u);
    EXPECT_STREQ(MouseButtonName(UiMouseButton::Extra), "XBUTTON");
    EXPECT_EQ(MouseButtonName(static_cast<UiMouseButton>(4)), nullptr);
}

} // namespace
