#include "WorldFixture.h"

#include "engine/core/LuaChunk.h"
#include "game/windows/hud/KeyBinding.h"
#include "platform/files/FileSystem.h"

#include <gmock/gmock.h>

#include <lua.hpp>

namespace {

using namespace keycode;

constexpr std::uint32_t kKeyW = 'W';
constexpr std::uint32_t kKeyX = 'X';
constexpr std::uint32_t kF1 = 0x70;

constexpr std::string_view kBindings = R"(<Bindings>
  <Binding name="MOVEFORWARD" runOnUp="true" header="MOVEMENT">ran = (ran or "") .. "forward:" .. keystate .. ";"</Binding>
  <Binding name="JUMP" header="MOVEMENT">ran = (ran or "") .. "jump;"</Binding>
  <Binding name="ACTIONBAR1BUTTON1">ran = (ran or "") .. "bar1;"</Binding>
  <Binding name="TARGETPLAYERPET">ran = (ran or "") .. "pet;"</Binding>
  <Binding name="TOGGLERUN">ran = (ran or "") .. "run;"</Binding>
  <Binding name="TOGGLEHATEFRIEND"></Binding>
  <Binding name="SITORSTAND">this is not lua</Binding>
</Bindings>)";

class KeyBindingTest : public WorldFixture {
protected:
    KeyBindingTest()
        : WorldFixture({&MakeInterfaceWindow<CKeyBinding>}, "UPDATE_BINDINGS", sample::MakeSampleGameData(), kBindings)
    {
        bindings = CKeyBinding::GetInstance();
        Ran();
        Heard();
    }

    std::string Ran()
    {
        const std::string text = Call("ran");
        Call("(function() ran = nil end)()");
        return text == "nil" ? "" : text;
    }

    std::string Keys(std::string_view name)
    {
        const BindingAction* action = bindings->FindAction(name);
        if (!action)
            return "unknown";
        const char* first = bindings->KeyToText(action->key1);
        std::string text = first ? first : "-";
        const char* second = bindings->KeyToText(action->key2);
        return text + " " + (second ? second : "-");
    }

    CKeyBinding* bindings = nullptr;
};

TEST_F(KeyBindingTest, KeysKeepOneModifierAndTextsNameThem)
{
    ASSERT_NE(bindings, nullptr);
    struct Case {
        std::uint32_t code;
        std::uint32_t normal;
    };
    for (const Case& c : {Case{kCtrl | kAlt | kKeyX, kCtrl | kKeyX}, Case{kAlt | kKeyX, kAlt | kKeyX},
                          Case{kShift | kCtrl | kKeyX, kShift | kKeyX}, Case{kKeyX, kKeyX}})
        EXPECT_EQ(bindings->NormaliseKey(c.code), c.normal) << std::hex << c.code;

    EXPECT_EQ(bindings->TextToKey("SHIFT+F1"), kShift | kF1);
    EXPECT_EQ(bindings->TextToKey("c+x"), kCtrl | kKeyX) << "a prefix is compared over its own length";
    EXPECT_EQ(bindings->TextToKey("s+x"), kShift | kKeyX);
    EXPECT_EQ(bindings->TextToKey("alt+1"), kAlt | '1');
    EXPECT_EQ(bindings->TextToKey("meta+x"), kKeyX) << "an unknown prefix adds nothing";
    EXPECT_EQ(bindings->TextToKey("NOSUCHKEY"), 0u);
    EXPECT_STREQ(bindings->KeyToText(kCtrl | kKeyX), "ctrl+X");
    EXPECT_EQ(bindings->KeyToText(0), nullptr);
}

TEST_F(KeyBindingTest, TheDefaultsLoseTheKeysThatLaterRowsTake)
{
    EXPECT_EQ(Keys("MOVEFORWARD"), "W UP");
    EXPECT_EQ(Keys("TOGGLERUN"), "- -") << "TOGGLEHATEFRIEND takes MULTIPLY";
    EXPECT_EQ(Keys("TOGGLEHATEFRIEND"), "MULTIPLY -");
    EXPECT_EQ(Keys("TARGETPLAYERPET"), "shift+F1 -");
    EXPECT_EQ(Keys("NOSUCHACTION"), "unknown") << "rows for actions that the document lacks change nothing";
}

TEST_F(KeyBindingTest, BindingAKeyTakesItFromItsHolderOnce)
{
    EXPECT_EQ(Call("SetBindingKey('JUMP', 'W', 'W')"), "");
    EXPECT_EQ(Heard(), "UPDATE_BINDINGS|nil;") << "raised once";
    EXPECT_EQ(Keys("JUMP"), "W -") << "the same key twice is bound once";
    EXPECT_EQ(Keys("MOVEFORWARD"), "- UP") << "the other action keeps its second key";
    EXPECT_EQ(Call("GetBindingKey('MOVEFORWARD')"), "nil UP");
    Call("SetBindingKey('JUMP')");
    EXPECT_EQ(Heard(), "") << "nothing bound, nothing raised";
    EXPECT_EQ(Call("GetNumBindings(), GetBindings(1)"), "7 MOVEMENT MOVEFORWARD nil UP");
    EXPECT_EQ(Call("GetBindings(8)"), "");
    EXPECT_EQ(Call("GetBindings('1')"), "");
}

TEST_F(KeyBindingTest, AModifiedKeyFallsBackToItsPlainBinding)
{
    bindings->OnKeyState(kShift | kKeyW, false);
    bindings->OnKeyState(kShift | kKeyW, true);
    EXPECT_EQ(Ran(), "forward:down;forward:up;");
    bindings->OnKeyState(' ', false);
    bindings->OnKeyState(' ', true);
    EXPECT_EQ(Ran(), "jump;") << "JUMP does not run on up";
    bindings->OnKeyState('X', false);
    EXPECT_EQ(Ran(), "") << "a body that does not compile runs nothing";
}

TEST_F(KeyBindingTest, ABodyRunsAsTextOnlyAndNoLongerThanAScriptMay)
{
    lua_State* lua = bindings->GetWorldLuaState();
    luaL_loadstring(lua, "ran = 'dumped'");
    std::string dumped;
    lua_dump(
        lua,
        [](lua_State*, const void* data, std::size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            return 0;
        },
        &dumped);
    lua_pop(lua, 1);
    bindings->RunLuaText(dumped, "DUMPED");
    EXPECT_EQ(Ran(), "") << "a precompiled body is refused";

    const auto previous = SkLua_SetRunLimit(std::chrono::milliseconds(50));
    bindings->RunLuaText("ran = 'looping' while true do end", "LOOP");
    SkLua_SetRunLimit(previous);
    EXPECT_EQ(Ran(), "looping") << "stopped, and the client goes on";
    EXPECT_EQ(lua_gettop(lua), 0);
}

TEST_F(KeyBindingTest, InAVehicleTheDigitsUseItsActionsOnRelease)
{
    Call("(function() function UseImplementAction(n) ran = (ran or '') .. 'implement' .. n .. ';' end end)()");
    player.SetVehicle(&monster);
    bindings->OnKeyState('1', false);
    EXPECT_EQ(Ran(), "");
    bindings->OnKeyState('1', true);
    EXPECT_EQ(Ran(), "implement1;");
    bindings->SetBinding("ACTIONBAR1BUTTON1", kShift | '1', 0);
    bindings->OnKeyState(kShift | '1', false);
    EXPECT_EQ(Ran(), "bar1;") << "a modified digit still goes to the bindings";
    player.SetVehicle(nullptr);
}

TEST_F(KeyBindingTest, TheFileHoldsALineForEveryActionAndReadsOldPetKeys)
{
    bindings->SetBinding("MOVEFORWARD", 0, 'W');
    Call("SaveBindingKey()");
    const auto bytes = platform::ReadWholeFile(here.Path() + "/bindings.txt");
    ASSERT_TRUE(bytes);
    const std::string text(bytes->begin(), bytes->end());
    EXPECT_EQ(text, "\xEF\xBB\xBF"
                    "MOVEFORWARD W \r\n"
                    "JUMP SPACE \r\n"
                    "ACTIONBAR1BUTTON1 1 \r\n"
                    "TARGETPLAYERPET SHIFT+F1 \r\n"
                    "TOGGLERUN  \r\n"
                    "TOGGLEHATEFRIEND MULTIPLY \r\n"
                    "SITORSTAND X \r\n");

    platform::ReplaceFile(here.Path() + "/bindings.txt", "\xEF\xBB\xBF"
                                                         "JUMP  F\r\n"
                                                         "TARGETPLAYERPET ALT+F1\r\n"
                                                         "\r\n"
                                                         "NOSUCH Q\r\n"
                                                         "TOGGLERUN\tR\n");
    bindings->LoadLocalSettings();
    EXPECT_EQ(Keys("JUMP"), "F -") << "two spaces: no first key, the second read as the first";
    EXPECT_EQ(Keys("TARGETPLAYERPET"), "shift+F1 -") << "an old Alt key becomes Shift";
    EXPECT_EQ(Keys("TOGGLERUN"), "R -");
    EXPECT_EQ(Keys("MOVEFORWARD"), "W UP") << "the defaults come first";
}

} // namespace
