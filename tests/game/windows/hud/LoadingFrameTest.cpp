#include "HudFixture.h"

#include "engine/files/FileObj.h"
#include "engine/renderer/text/Fonts.h"
#include "engine/resources/ResourceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/windows/hud/LoadingFrame.h"
#include "sample/interface/SampleUi.h"
#include "sample/package/MipChain.h"
#include "sample/package/PackageWriter.h"
#include "support/picture/Picture.h"
#include "support/scene/TestScene.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Input.h"
#include "ui/widgets/StatusBar.h"
#include "ui/widgets/Ui.h"

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

namespace {

/// The loading screen over an empty scene of the client's size, with the sample's art, a font, two numbered world
/// pictures, a picture of a world of its own and a listener for its event.
class LoadingScreenTest : public testing::Test {
protected:
    static constexpr std::uint32_t kWidth = 1024;
    static constexpr std::uint32_t kHeight = 768;

    LoadingScreenTest()
    {
        platform::SetCurrentFolder(here.Path());
        g_pGameMain = &game;
        game.LoadLocalization();
        folder = game.GetImageLocation("LoadingScreen");

        SkFont_Initialize();
        std::ifstream font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(font), std::istreambuf_iterator<char>()};
        EXPECT_FALSE(bytes.empty());
        scene.Engine().AddFile("fonts/GAMEFONT.TTF", bytes);
        sample::PackageWriter package;
        sample::interface::AddSampleUiArt(package);
        for (const char* name : {"loading_world01", "loading_world03"})
            package.AddImage("interface\\login\\loginscreens\\" + folder + "\\" + name + ".dds",
                             sample::MakeMipChain(platform::gfx::Image(8, 8, 0xFF204060)));
        package.AddImage("interface\\login\\loginscreens\\" + folder + "\\loading_lake.dds",
                         sample::MakeMipChain(platform::gfx::Image(8, 8, 0xFF306020)));
        scene.Engine().AddPackage("fdb\\interface.fdb", package);
        scene.Engine().AddFile("Interface/WorldXml/worldxml.toc", "Listener.xml\n");
        scene.Engine().AddFile("Interface/WorldXml/Listener.xml", R"(<Ui><Frame name="Listener"><Scripts>
  <OnLoad>this:RegisterEvent("LOADING_END")</OnLoad><OnEvent>ended = (ended or 0) + 1</OnEvent>
</Scripts></Frame></Ui>)");

        manager = std::make_unique<InterfaceManager>(scene.Engine().Resources().GetRootPath(), nullptr,
                                                     InterfaceWindowTable{{}, {&MakeInterfaceWindow<CLoadingFrame>}});
        manager->OnScreenResize(kWidth, kHeight);
        EXPECT_TRUE(manager->LoadWorldUi());
        manager->SetMode(InterfaceManager::Mode::World);
        for (int step = 0; step < 100 && manager->LoadNextFiles() < 1.0f; ++step) {
        }
        loading = CLoadingFrame::GetInstance();
    }

    ~LoadingScreenTest() override
    {
        manager.reset();
        SkFont_Shutdown();
        g_pGameMain = nullptr;
        platform::SetCurrentFolder(previousFolder);
    }

    void Update(float seconds) { manager->Update(seconds, UiInputSnapshot{}); }

    int Ended()
    {
        lua_State* lua = manager->GetLuaState();
        lua_getglobal(lua, "ended");
        const int count = static_cast<int>(lua_tonumber(lua, -1));
        lua_pop(lua, 1);
        return count;
    }

    std::string Picture(std::string_view name) const
    {
        return "Interface\\Login\\LoginScreens\\" + folder + "\\" + std::string(name);
    }

    TempFolder here;
    std::string previousFolder = platform::CurrentFolder();
    GameDataFolder data{
        sample::MakeSampleGameData()}; // before the scene, so that the scene's resources are the ones in use
    TestScene scene{kWidth, kHeight};
    HudGameMain game;
    std::string folder;
    std::unique_ptr<InterfaceManager> manager;
    CLoadingFrame* loading = nullptr;
};

TEST_F(LoadingScreenTest, AReloadInTheWorldLoadsTheNewInterfaceBeforeTheScreenGoes)
{
    ASSERT_TRUE(manager->LoadVariables()) << "the world as entered";
    InterfaceManager& ui = *manager;
    game.InstallInterface(std::move(manager));
    CNetGlobal::SetEnteredWorld(true);
    ui.ReloadUi();
    ASSERT_TRUE(loading->IsLoading());
    // While the reload waits, the old interface has nothing left to load, and the screen stays.
    game.Update();
    EXPECT_TRUE(loading->IsLoading()) << "the loading screen outlasts the old interface";
    ui.Update(0.6f, UiInputSnapshot{});
    ASSERT_NE(ui.GetWorldUi(), nullptr);
    EXPECT_EQ(ui.GetWorldUi()->FindObject("Listener"), nullptr) << "the new interface's files are still to read";
    for (int frame = 0; frame < 100 && loading->IsLoading(); ++frame)
        game.Update();
    EXPECT_FALSE(loading->IsLoading());
    EXPECT_NE(ui.GetWorldUi()->FindObject("Listener"), nullptr) << "read before the screen went";
    EXPECT_TRUE(ui.AreVariablesLoaded());
    CNetGlobal::SetEnteredWorld(false);
    manager = game.TakeInterface();
}

TEST_F(LoadingScreenTest, TheWorldChoosesThePicture)
{
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->GetFrame(), nullptr);
    EXPECT_FALSE(loading->GetFrame()->IsVisible());

    game.SetWorldName("zone\\lake.wdb");
    loading->BeginLoading(false);
    EXPECT_TRUE(loading->IsLoading());
    EXPECT_TRUE(loading->GetFrame()->IsVisible());
    EXPECT_EQ(loading->GetPicture(), Picture("loading_lake"));
    EXPECT_THAT(loading->GetWorldPictures(),
                testing::ElementsAre(Picture("loading_world01.dds"), Picture("loading_world03.dds")));

    game.SetWorldName("maps/world.wdb");
    loading->BeginLoading(false);
    EXPECT_EQ(loading->GetPicture(), Picture("loading_lake")) << "a load in progress keeps its picture";
    loading->BeginLoading(true);
    EXPECT_EQ(loading->GetPicture(), Picture("loading_lake")) << "so does a forced one";

    loading->EndLoading(0.0f);
    Update(0.2f);
    loading->BeginLoading(false);
    EXPECT_THAT(loading->GetPicture(), testing::AnyOf(Picture("loading_world01.dds"), Picture("loading_world03.dds")))
        << "the world itself shows a numbered picture";

    loading->EndLoading(0.0f);
    Update(0.2f);
    game.SetWorldName("zone\\cave.wdb");
    loading->BeginLoading(false);
    EXPECT_THAT(loading->GetPicture(), testing::AnyOf(Picture("loading_world01.dds"), Picture("loading_world03.dds")))
        << "a world without a picture of its own borrows one";
}

TEST_F(LoadingScreenTest, ALoadBegunBeforeTheZoneNamesItsWorldTakesTheWorldsPictureOnceItDoes)
{
    // Entering the world shows the screen at once; the zone names the world later, and the arrival there begins the
    // load again.
    ASSERT_TRUE(game.GetWorldFileName().empty());
    loading->BeginLoading(false);
    EXPECT_THAT(loading->GetPicture(), testing::AnyOf(Picture("loading_world01.dds"), Picture("loading_world03.dds")))
        << "a numbered picture while the world has no name";
    game.SetWorldName("zone\\lake.wdb");
    loading->BeginLoading(false);
    EXPECT_EQ(loading->GetPicture(), Picture("loading_lake"));
    game.SetWorldName("zone\\cave.wdb");
    loading->BeginLoading(false);
    EXPECT_EQ(loading->GetPicture(), Picture("loading_lake")) << "a picture chosen for a world stays";
}

TEST_F(LoadingScreenTest, EndingHidesTheScreenAfterItsDelay)
{
    loading->BeginLoading(false);
    loading->SetProgress(0.5f);
    EXPECT_FLOAT_EQ(loading->GetProgressBar()->GetValue(), 0.5f);
    loading->EndLoading(0.0f);
    EXPECT_FALSE(loading->IsLoading());
    EXPECT_FLOAT_EQ(loading->GetProgressBar()->GetValue(), 1.0f) << "the bar fills at the end";
    Update(0.05f);
    EXPECT_TRUE(loading->GetFrame()->IsVisible()) << "at least 0.1 seconds";
    Update(0.06f);
    EXPECT_FALSE(loading->GetFrame()->IsVisible());
    EXPECT_EQ(Ended(), 1);
    Update(1.0f);
    EXPECT_EQ(Ended(), 1) << "raised once";

    loading->BeginLoading(false);
    loading->EndLoading(2.0f);
    Update(1.9f);
    EXPECT_TRUE(loading->GetFrame()->IsVisible());
    Update(0.2f);
    EXPECT_FALSE(loading->GetFrame()->IsVisible());
    const float delay = loading->GetHideDelay();
    loading->EndLoading(1.0f);
    EXPECT_EQ(loading->GetHideDelay(), delay) << "ending without a load changes nothing";
}

TEST_F(LoadingScreenTest, TheScreenShowsThePictureTheBarAndAHint)
{
    game.SetWorldName("zone\\lake.wdb");
    loading->BeginLoading(false);
    loading->SetProgress(0.6f);
    Update(0.016f);
    scene.Render([this] { manager->Render(); });
    scene.Engine().FinishLoading();
    Update(0.016f);
    const ::Picture picture = scene.Render([this] { manager->Render(); });
    picture.Save();

    const auto bar = picture.Bounds(IsNearRgb(sample::interface::ui_colors::kLoadingBar, 40));
    EXPECT_GT(bar.right - bar.left, 452 * 0.5) << "about 60% of the bar is filled";
    EXPECT_LT(bar.right - bar.left, 452 * 0.7);
    EXPECT_GT(bar.top, static_cast<int>(kHeight) - 140) << "near the bottom";
    EXPECT_THAT(picture.At(kWidth / 2, kHeight / 3), IsNearRgb(0xFF306020, 8)) << "the world's picture, 4:3";
    const CUiFontString& hint = *loading->GetHintText();
    ASSERT_NE(hint.GetText(), nullptr);
    EXPECT_NE(hint.GetText()[0], u'\0') << "a random hint of the game's";
    if (hint.GetLines().size() == 1) {
        EXPECT_EQ(hint.GetWidth(), CLoadingFrame::kHintWidth) << "one line keeps the width";
    }
}

} // namespace

namespace {

/// The sample's own loading picture and logos, in its own region's folders, as the client reads them from its package:
/// a packaged picture whose sides are not powers of two is refused.
TEST_F(LoadingScreenTest, TheSamplesPictureAndLogosAreReadable)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    ASSERT_NE(resources, nullptr);
    for (const char* name :
         {"Interface\\Login\\LoginScreens\\ENUS\\loading_meadow.dds", "Interface\\Login\\logo\\ENUS\\Corth_LOGO.dds",
          "Interface\\Login\\logo\\ENUS\\quorvane_logo.dds", "Interface\\Login\\logo\\ENUS\\pellwyn_logo.dds",
          "Interface\\Login\\logo\\ENUS\\pellwyn_logo2.dds"})
        EXPECT_NE(resources->LoadStream(name), nullptr) << name;
}

} // namespace
