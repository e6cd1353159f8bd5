#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/os/Clock.h"
#include "platform/window/Message.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/scene/TestScene.h"
#include "ui/lua/Bindings.h"
#include "ui/lua/Scripts.h"
#include "ui/web/UiWebbrowser.h"
#include "ui/widgets/Ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>
#include <unistd.h>

#include <sstream>

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

/// A world interface over a started engine, a frame that writes down every event of the page, and the renderer in
/// the engine's installation unless a test does without it.
class Webbrowser : public testing::Test {
protected:
    explicit Webbrowser(bool withRenderer = true)
        : scene(64, 64), lua(luaL_newstate()), previousFolder(platform::CurrentFolder())
    {
        UiLuaRegisterWidgetTypes(lua);
        luaL_openlibs(lua);
        previousReporter = SetUiScriptErrorReporter([this](std::string_view message) {
            ADD_FAILURE() << message;
            return true;
        });
        if (withRenderer) {
            // The renderer is looked for in the installation, which is the engine's root and not the working folder.
            const std::string installed =
                platform::ResolvePath(scene.Engine().Resources().GetRootPath()) + "/thirdparty";
            platform::CreateFolders(installed);
            EXPECT_EQ(symlink(FAKE_RENDERER, (installed + "/wbp.exe").c_str()), 0);
        }
        platform::SetCurrentFolder(folder.Path());
        setenv("CORTHWYNE_RENDERER_LOG", folder.Path("received.txt").c_str(), 1);
        previousOpen = SetOpenUrlHandler([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
        ui = std::make_unique<CUi>(lua, nullptr);
        ui->GetRootFrame()->SetSize(1024, 600);
        ui->CreateXmlLoader(scene.Engine().Resources().GetRootPath());
    }

    ~Webbrowser() override
    {
        ui.reset();
        lua_close(lua);
        SetUiScriptErrorReporter(std::move(previousReporter));
        SetOpenUrlHandler(std::move(previousOpen));
        platform::SetCurrentFolder(previousFolder);
        unsetenv("CORTHWYNE_RENDERER_LOG");
    }

    /// A page of that size at (10, 20), and the frame that hears its events.
    CUiWebbrowser& MakePage(int width, int height, const char* url = "about:blank")
    {
        std::string events;
        for (const char* event :
             {"WEBFRAME_TITLE_TEXT_CHANGED", "WEBFRAME_HIDE_ITEMSMENU", "WEBFRAME_SHOW_ITEM_DROPDOWN_LIST",
              "WEBFRAM_CLOSE", "WEBFRAME_RESOLUTION_CHANGED", "WEBFRAME_WEB_HOVER_ITEM", "WEBFRAME_WEB_DOC_READY"})
            events += std::string("this:RegisterEvent('") + event + "') ";
        const std::string xml = R"(<Ui>
  <Frame name="Listener"><Scripts><OnLoad>heard = {} )" +
                                events + R"(</OnLoad>
    <OnEvent>table.insert(heard, event)</OnEvent></Scripts></Frame>
  <Webbrowser name="Page" width=")" +
                                std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" url=\"" + url +
                                R"(">
    <Size><AbsDimension x=")" + std::to_string(width) +
                                "\" y=\"" + std::to_string(height) + R"("/></Size>
    <Anchors><Anchor point="TOPLEFT"><Offset><AbsDimension x="10" y="20"/></Offset></Anchor></Anchors>
  </Webbrowser>
</Ui>)";
        scene.Engine().AddFile("Interface/Page.xml", xml);
        EXPECT_TRUE(ui->LoadFile("Interface/Page.xml"));
        auto* page = dynamic_cast<CUiWebbrowser*>(ui->FindObject("Page"));
        EXPECT_NE(page, nullptr);
        return *page;
    }

    std::vector<std::string> Heard()
    {
        std::vector<std::string> events;
        lua_getglobal(lua, "heard");
        for (int i = 1; lua_istable(lua, -1); ++i) {
            lua_rawgeti(lua, -1, i);
            if (!lua_isstring(lua, -1)) {
                lua_pop(lua, 1);
                break;
            }
            events.emplace_back(lua_tostring(lua, -1));
            lua_pop(lua, 1);
        }
        lua_pop(lua, 1);
        return events;
    }

    void Frame() { ui->Update(0.016f, UiInputSnapshot{}); }

    bool FrameUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 3000 && !done(); ++i) {
            Frame();
            platform::SleepMs(1);
        }
        return done();
    }

    std::vector<std::string> Received() const
    {
        std::vector<std::string> lines;
        std::istringstream text(folder.ReadText("received.txt"));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    std::string Run(std::string_view text)
    {
        const auto error = UiLuaRun(lua, text, "test", 1, 0);
        return error ? *error : "";
    }

    TestScene scene;
    TempFolder folder;
    lua_State* lua;
    std::unique_ptr<CUi> ui;
    std::vector<std::string> opened;
    std::string previousFolder;
    UiScriptErrorReporter previousReporter;
    SkOpenUrlHandler previousOpen;
};

class WebbrowserWithoutRenderer : public Webbrowser {
protected:
    WebbrowserWithoutRenderer() : Webbrowser(false) {}
};

TEST_F(Webbrowser, ShowsThePicturesOfTheRenderer)
{
    CUiWebbrowser& page = MakePage(16, 8);
    ASSERT_TRUE(page.HasProcessor());
    ASSERT_NE(page.GetPageTexture(), nullptr);
    ASSERT_TRUE(FrameUntil([&] { return Heard().size() >= 1 && !page.HasNewFrame() && Received().size() >= 4; }));
    EXPECT_THAT(Heard(), ElementsAre("WEBFRAME_TITLE_TEXT_CHANGED"));
    EXPECT_EQ(page.GetHomeURL(), "about:blank");
    ISkTexture* texture = page.GetTexture();
    ASSERT_NE(texture, nullptr);
    const Picture picture = RunningEngine::Read(*texture);
    EXPECT_EQ(picture.Width(), 16);
    EXPECT_EQ(picture.Count(0xFFFF2000), 16u * 8u) << "red, green and blue where they belong";
    EXPECT_THAT(Received(), Contains("0c0000000000000000000000")) << "reset after the start";
    EXPECT_THAT(Received(), Contains("030000000061626f75743a626c616e6b00000000"));

    // Drawn where the page lies.
    const Picture drawn = scene.Render([this] { ui->Render(); });
    EXPECT_EQ(drawn.Bounds(0xFFFF2000), (Picture::Box{10, 20, 26, 28}));
    drawn.Save("web-page");
}

TEST_F(Webbrowser, ARendererThatCrashesClosesThePageAtOnceAndTheNextPageStartsANewOne)
{
    CUiWebbrowser& page = MakePage(16, 8);
    ASSERT_TRUE(FrameUntil([&] { return Heard().size() >= 1; }));
    EXPECT_EQ(Run("LuaFunc_WebBrowserFrame_LoadUrl('about:crash')"), "");
    ASSERT_TRUE(FrameUntil([&] { return Heard().size() >= 2; })) << "long before a keep-alive period";
    EXPECT_THAT(Heard(), ElementsAre("WEBFRAME_TITLE_TEXT_CHANGED", "WEBFRAM_CLOSE"));
    EXPECT_FALSE(page.HasProcessor());
    EXPECT_THAT(opened, IsEmpty()) << "about: addresses stay in";

    EXPECT_EQ(Run("LuaFunc_WebBrowserFrame_LoadUrl('about:next')"), "");
    EXPECT_TRUE(page.HasProcessor());
    EXPECT_EQ(page.GetConnectionCount(), 2u);
    ASSERT_TRUE(FrameUntil([&] { return Heard().size() >= 3; }));
    EXPECT_THAT(Heard(), ElementsAre("WEBFRAME_TITLE_TEXT_CHANGED", "WEBFRAM_CLOSE", "WEBFRAME_TITLE_TEXT_CHANGED"));
    EXPECT_THAT(Received(), Contains("030000000061626f75743a6e65787400000000"));
}

// The frame was resized after the first start: the renderer that replaces a lost one draws at the new size, whose
// pictures fit the texture, rather than at the size the frame was made with.
TEST_F(Webbrowser, ARendererStartedAfterALostOneDrawsAtTheSizeTheFrameHasNow)
{
    CUiWebbrowser& page = MakePage(16, 8);
    ASSERT_TRUE(FrameUntil([&] { return Heard().size() >= 1; }));
    page.SetBaseSize(20, 10);
    Frame();
    EXPECT_EQ(Run("LuaFunc_WebBrowserFrame_LoadUrl('about:crash')"), "");
    ASSERT_TRUE(FrameUntil([&] { return !page.HasProcessor(); }));
    EXPECT_EQ(Run("LuaFunc_WebBrowserFrame_LoadUrl('about:next')"), "");
    ASSERT_TRUE(page.HasProcessor());
    EXPECT_TRUE(FrameUntil([&] { return Heard().size() >= 3 && !page.HasNewFrame(); }))
        << "the new renderer's picture fits the texture";
    ASSERT_NE(page.GetTexture(), nullptr);
    const Picture picture = RunningEngine::Read(*page.GetTexture());
    EXPECT_EQ(picture.Width(), 20);
    EXPECT_EQ(picture.Count(0xFFFF2000), 20u * 10u);
}

TEST_F(Webbrowser, ForwardsOnlyItsKeysAndTheMouseInPagePixels)
{
    CUiWebbrowser& page = MakePage(16, 8);
    // The first page is drawn and its picture acknowledged before anything else is sent.
    ASSERT_TRUE(FrameUntil([&] {
        const auto lines = Received();
        return std::find(lines.begin(), lines.end(), "05000000") != lines.end();
    }));
    const auto before = Received().size();
    page.OnKeyboardMessage(platform::MessageId::KeyDown, 'A', 0x1E0001);
    page.OnKeyboardMessage(platform::MessageId::KeyDown, 8, 0x0E0001);
    page.OnKeyboardMessage(platform::MessageId::KeyUp, 37, 0x4B0001);
    page.OnMouseMove(13.5f, 25.0f);
    ASSERT_TRUE(FrameUntil([&] { return Received().size() >= before + 3; }));
    const std::vector<std::string> all = Received();
    const std::vector<std::string> received(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    EXPECT_THAT(received, Contains("01000000010000000800000000000e00").Times(0));
    EXPECT_THAT(received, Contains("0100000001000000080000000e000000"));
    EXPECT_THAT(received, Contains("0100000000000000250000004b000000"));
    EXPECT_THAT(received, Contains("00000000000000000300000005000000")) << "three and five pixels into the page";
    EXPECT_THAT(received, Not(Contains(testing::StartsWith("0100000001000000410000"))));
}

TEST_F(Webbrowser, AResizedFrameGetsANewTextureAndTellsTheRenderer)
{
    CUiWebbrowser& page = MakePage(808, 660);
    const UiWeak<CUiTexture> old = page.GetPageTexture();
    page.SetBaseSize(1016, 655);
    Frame();
    ASSERT_NE(page.GetPageTexture(), nullptr);
    EXPECT_EQ(old.Get(), nullptr) << "the old texture is gone";
    ASSERT_NE(page.GetTexture(), nullptr);
    EXPECT_EQ(page.GetTexture()->GetLevelWidth(0), 1016u);
    ASSERT_TRUE(FrameUntil([&] {
        const auto lines = Received();
        return std::find(lines.begin(), lines.end(), "0b000000f80300008f020000") != lines.end();
    }));
}

TEST_F(WebbrowserWithoutRenderer, StaysBlankAndTheRestRuns)
{
    CUiWebbrowser& page = MakePage(16, 8, "https://example.test/start");
    EXPECT_FALSE(page.HasProcessor());
    EXPECT_EQ(page.GetCurrentURL(), "https://example.test/start");
    Frame();
    const LogCapture output;
    EXPECT_EQ(Run("LuaFunc_WebBrowserFrame_LoadUrl('https://example.test/next') "
                  "LuaFunc_WebBrowserFrame_OnRecvString('hunter2') LuaFunc_WebBrowserFrame_Refresh()"),
              "");
    EXPECT_FALSE(output.Contains("hunter2")) << "what the player types is not traced";
    EXPECT_EQ(page.GetCurrentURL(), "https://example.test/next");
    // The next page tried to start the renderer again, and without one it is closed at once.
    EXPECT_THAT(Heard(), ElementsAre("WEBFRAM_CLOSE"));
    EXPECT_THAT(opened, ElementsAre("https://example.test/next"));
    EXPECT_EQ(page.GetConnectionCount(), 2u);
    EXPECT_EQ(Run("w, h = LuaFunc_WebBrowserFrame_GetResolution()"), "");
    lua_getglobal(lua, "w");
    EXPECT_EQ(lua_tonumber(lua, -1), 1016);
    lua_pop(lua, 1);
    ui->GetRootFrame()->SetSize(800, 600);
    EXPECT_EQ(Run("w, h = LuaFunc_WebBrowserFrame_GetResolution()"), "");
    lua_getglobal(lua, "h");
    EXPECT_EQ(lua_tonumber(lua, -1), 550);
    lua_pop(lua, 1);
    Frame();
    EXPECT_THAT(Heard(), ElementsAre("WEBFRAM_CLOSE", "WEBFRAME_RESOLUTION_CHANGED"));

    // The page is lost: its address opens outside, but only a web address does.
    page.OnDisconnect();
    EXPECT_THAT(opened, ElementsAre("https://example.test/next", "https://example.test/next"));
    page.LoadURL("file:///etc/passwd");
    page.OnDisconnect();
    EXPECT_THAT(opened, ElementsAre("https://example.test/next", "https://example.test/next"));
    EXPECT_THAT(Heard(), ElementsAre("WEBFRAM_CLOSE", "WEBFRAME_RESOLUTION_CHANGED", "WEBFRAM_CLOSE", "WEBFRAM_CLOSE"));
    EXPECT_NE(Run("LuaFunc_WebBrowserFrame_LoadUrl()"), "") << "the address is required";
    EXPECT_NE(Run("Page:SetHomeURL()"), "");
    EXPECT_NE(Run("Listener.SetHomeURL = getmetatable(Page).__index.SetHomeURL Listener:SetHomeURL('x')"), "");
}

TEST_F(WebbrowserWithoutRenderer, AFrameLargerThanAnyPageKeepsOneTexture)
{
    CUiWebbrowser& page = MakePage(16, 8);
    page.SetBaseSize(9000, 8);
    Frame();
    const UiWeak<CUiTexture> first = page.GetPageTexture();
    ASSERT_NE(first.Get(), nullptr);
    ASSERT_NE(page.GetTexture(), nullptr);
    Frame();
    EXPECT_EQ(page.GetPageTexture(), first.Get()) << "the texture is not made again every frame";
}

TEST_F(WebbrowserWithoutRenderer, ALongTitleIsCutAfterAWholeCharacter)
{
    CUiWebbrowser& page = MakePage(16, 8);
    // 1,022 letters and one of two bytes: 1,024 bytes, one more than a title holds.
    page.OnTitleChanged(3, std::u16string(1022, u'a') + u"\u00e9");
    lua_getglobal(lua, "title");
    EXPECT_EQ(std::string(lua_tostring(lua, -1)), std::string(1022, 'a'));
    lua_pop(lua, 1);
    page.OnTitleChanged(3, u"Caf\u00e9");
    lua_getglobal(lua, "title");
    EXPECT_STREQ(lua_tostring(lua, -1), "Caf\xc3\xa9");
    lua_pop(lua, 1);
}

TEST_F(WebbrowserWithoutRenderer, HidesItsItemMenuOnce)
{
    CUiWebbrowser& page = MakePage(16, 8);
    web::ItemList list;
    list.x = 5;
    list.items.push_back({1, u"Sword", u"", 0, {}});
    list.items.push_back({2, u"Shield", u"", 0, {}});
    page.OnItemList(list);
    EXPECT_TRUE(page.IsItemsMenuShown());
    EXPECT_EQ(Run("items = LuaFunc_WebBrowserFrame_GetItemsList() second = items[1]"), "");
    lua_getglobal(lua, "second");
    EXPECT_STREQ(lua_tostring(lua, -1), "Shield");
    lua_pop(lua, 1);
    page.OnMouseDown(12, 22, UiMouseButton::Left);
    page.OnMouseDown(12, 22, UiMouseButton::Left);
    EXPECT_THAT(Heard(), ElementsAre("WEBFRAME_SHOW_ITEM_DROPDOWN_LIST", "WEBFRAME_HIDE_ITEMSMENU"));

    web::HoverItem hover;
    hover.value.type = 1;
    page.OnHoverItem(hover);
    hover.value.type = 2;
    hover.value.integer = 4242;
    page.OnHoverItem(hover);
    EXPECT_EQ(Heard().back(), "WEBFRAME_WEB_HOVER_ITEM");
    EXPECT_EQ(Heard().size(), 3u);

    // Pictures of the wrong size wait; the unchanged flag shows the last again.
    const ByteBuffer pixels(16 * 8 * 4, 0x40);
    page.OnTextureChanged(ByteView(pixels).first(16), 16, 8, false);
    EXPECT_FALSE(page.HasNewFrame());
    page.OnTextureChanged(pixels, 16, 8, false);
    Frame();
    EXPECT_FALSE(page.HasNewFrame());
    page.OnTextureChanged({}, 0, 0, true);
    EXPECT_TRUE(page.HasNewFrame());
    Frame();
    EXPECT_FALSE(page.HasNewFrame());
}

/// The page's method and every global of the page, with nothing, with values of every type and with numbers no
/// integer holds, while a page lives and once it is gone: each raises a Lua error or works.
TEST_F(WebbrowserWithoutRenderer, ItsFunctionsSurviveBadArguments)
{
    MakePage(16, 8);
    const char* calls = R"(
        local function pack(...) return {n = select('#', ...), ...} end
        local junk = pack(nil, 'Backspace', '', {}, 0 / 0, math.huge, -math.huge, 1e300, -2 ^ 31, 2 ^ 53, true,
                          string.rep('\0', 70000), Page, {['_uilua.lightuserdate'] = true})
        local functions = {}
        for name, value in pairs(_G) do
            if type(value) == 'function' and name:find('^LuaFunc_WebBrowserFrame_') then functions[name] = value end
        end
        if Page then functions.SetHomeURL = getmetatable(Page).__index.SetHomeURL end
        count = 0
        for name, call in pairs(functions) do
            count = count + 1
            for i = 1, junk.n + 1 do
                for _, arguments in ipairs({{junk[i], junk[i], junk[i]}, {0, junk[i]}, {junk[i], 'Tab'}}) do
                    pcall(call, arguments[1], arguments[2], arguments[3])
                    pcall(call, Page, arguments[1], arguments[2])
                end
            end
        end
    )";
    EXPECT_EQ(Run(calls), "");
    lua_getglobal(lua, "count");
    EXPECT_EQ(lua_tonumber(lua, -1), 13);
    lua_pop(lua, 1);
    delete ui->FindObject("Page");
    EXPECT_EQ(Run(calls), "");
}

TEST_F(WebbrowserWithoutRenderer, GlobalsActOnNothingOnceThePageIsGone)
{
    MakePage(16, 8);
    delete ui->FindObject("Page");
    EXPECT_EQ(CUiWebbrowser::GetCurrent(), nullptr);
    EXPECT_EQ(Run("LuaFunc_WebBrowserFrame_LoadUrl('https://example.test/') LuaFunc_WebBrowserFrame_GoHomePage() "
                  "none = LuaFunc_WebBrowserFrame_GetResolution()"),
              "");
}

TEST_F(WebbrowserWithoutRenderer, AsksTheGameForItsFirstSizeAndSetsTheGamesCursor)
{
    MakePage(16, 8);
    EXPECT_EQ(Run("w, h = LuaFunc_WebBrowserFrame_GetInitSize()"), "");
    EXPECT_EQ(Run("assert(w == 808 and h == 660, w .. 'x' .. h)"), "") << "without a game, the default size";
    CUiWebbrowser& page = *CUiWebbrowser::GetCurrent();
    page.OnCursorChanged(0); // nobody to tell

    std::vector<std::uint32_t> cursors;
    const auto previous = CUiWebbrowser::SetGameHooks({
        .initialSize =
            [] {
                return std::pair{1200, 700};
            },
        .setCursor = [&](std::uint32_t kind) { cursors.push_back(kind); },
    });
    EXPECT_EQ(Run("w, h = LuaFunc_WebBrowserFrame_GetInitSize()"), "");
    EXPECT_EQ(Run("assert(w == 1200 and h == 700, w .. 'x' .. h)"), "");
    for (const std::int32_t status : {0, 5, 1, 3})
        page.OnCursorChanged(status);
    EXPECT_THAT(cursors, ElementsAre(2u, 35u)) << "the arrow and the hand; other states leave the cursor";
    CUiWebbrowser::SetGameHooks(previous);
}

} // namespace
