#include "game/shell/SkalDev.h"

#include "engine/device/EngineD3D.h"
#include "engine/device/SwapChain.h"
#include "engine/device/TextureView.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/text/FontType.h"
#include "engine/resources/ResourceManager.h"
#include "game/interface/InterfaceManager.h"
#include "game/sprites/RoleSprite.h"
#include "platform/files/FileSystem.h"
#include "platform/gfx/Device.h"
#include "platform/window/Window.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace {

/// The device base started for real in an installation of its own, unseen.
class SkalDevDeviceTest : public testing::Test {
protected:
    SkalDevDeviceTest()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
        const auto font = platform::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (font)
            folder.Write("fonts/GAMEFONT.TTF", *font);
        folder.Write("client.config.ini", "[display]\r\nwindowed mode=1\r\nwindowed width=640\r\n"
                                          "windowed height=480\r\n");
        device.SetResourceRoot(folder.Path());
    }
    ~SkalDevDeviceTest() override { unsetenv("XDG_DATA_HOME"); }

    static gfx::Device& Driver() { return *SkCast<CSkEngineD3D>(ISkEngine::GetInstance())->GetDevice(); }

    TempFolder folder;
    CSkalDev device;
};

TEST_F(SkalDevDeviceTest, StartsOnceAtTheConfiguredSizeWithTheInterfaceOfThatAspect)
{
    ASSERT_TRUE(device.Initialize(1024, 768));
    EXPECT_TRUE(device.IsInitialized());
    EXPECT_FALSE(device.Initialize(1024, 768)) << "a second start changes nothing";
    EXPECT_EQ(device.GetClientWidth(), 640u);
    EXPECT_EQ(device.GetClientHeight(), 480u);
    EXPECT_EQ(device.GetInterfaceHeight(), 768.0f);
    EXPECT_EQ(device.GetInterfaceWidth(), 1024.0f);
    ASSERT_NE(device.GetInterfaceManager(), nullptr);
    ASSERT_NE(device.GetLargeFont(), nullptr);
    EXPECT_EQ(device.GetLargeFont()->GetHeight(), 18);
    ASSERT_NE(device.GetCamera(), nullptr);
    EXPECT_TRUE(device.RunFrame());
}

TEST_F(SkalDevDeviceTest, MakesTheAtlasPagesThatSpriteShadowsDrawInto)
{
    ASSERT_TRUE(device.Initialize(1024, 768));
    // Four pages of 512 hold sixteen blocks of 256; the shadows ask for 128 x 128 in 16 bits.
    std::vector<SkRef<ISkTextureView>> views;
    for (int shadow = 0; shadow < 16; ++shadow) {
        SkRef<ISkTextureView> view = ISkEngine::GetInstance()->CreateTextureView();
        ASSERT_TRUE(view);
        view->SetSurfaceFormat(SkSurfaceFormat::X1R5G5B5);
        view->SetSize(128, 128);
        EXPECT_TRUE(ISkEngine_ResourceManager::GetInstance()->BindToAtlas(view.Get())) << "shadow " << shadow;
        views.push_back(view);
    }
}

TEST_F(SkalDevDeviceTest, SurvivesAResizeAndALostDevice)
{
    ASSERT_TRUE(device.Initialize(1024, 768));
    EXPECT_TRUE(device.ResizeDevice(800, 400, true, true));
    EXPECT_EQ(device.GetMainSwapChain()->GetWidth(), 800u);
    EXPECT_EQ(device.GetInterfaceWidth(), 1536.0f);
    EXPECT_FALSE(device.ResizeDevice(800, 400, true, true)) << "the same size is no change";
    device.RunFrame();

    // The driver refuses the first two resets; the frame tries again while the window is active.
    Driver().ProvokeLoss(2);
    for (int frame = 0; frame < 10 && Driver().IsLost(); ++frame) {
        device.WndProc({device.GetWindow(), platform::MessageId::Activate, 1, 0});
        device.RunFrame();
    }
    EXPECT_FALSE(Driver().IsLost());
    EXPECT_TRUE(device.RunFrame());
}

TEST_F(SkalDevDeviceTest, TakesTheSizeThatTheWindowGotNotTheOneItAskedFor)
{
    ASSERT_TRUE(device.Initialize(1024, 768));
    // The window system holds the window below 700x500: the device, its swap chain and the interface take that.
    SDL_SetWindowMaximumSize(device.GetWindow()->Native(), 700, 500);
    EXPECT_TRUE(device.ResizeDevice(800, 600, true, true));
    EXPECT_EQ(std::pair(device.GetClientWidth(), device.GetClientHeight()), std::pair(700u, 500u));
    EXPECT_EQ(device.GetModeSize(), (platform::Size{700, 500}));
    EXPECT_EQ(device.GetMainSwapChain()->GetWidth(), 700u);
    EXPECT_EQ(device.GetInterfaceWidth(), 768.0f * 700.0f / 500.0f);

    // Within that limit, a full screen and a window each keep the size they got, under their own mode.
    EXPECT_TRUE(device.ResizeDevice(640, 480, false, true));
    EXPECT_FALSE(device.IsWindowed());
    EXPECT_EQ(device.GetModeSize(), (platform::Size{640, 480}));
    EXPECT_TRUE(device.ResizeDevice(600, 400, true, true));
    EXPECT_EQ(device.GetModeSize(), (platform::Size{600, 400}));
    EXPECT_EQ(device.GetInterfaceWidth(), 768.0f * 600.0f / 400.0f);
}

TEST_F(SkalDevDeviceTest, TheSixthFailedResetForcesAWindowedResizeAtTheFullScreenSize)
{
    folder.Write("client.config.ini", "[display]\r\nwindowed mode=1\r\nwindowed width=640\r\n"
                                      "windowed height=480\r\nfullscreen width=800\r\nfullscreen height=600\r\n");
    ASSERT_TRUE(device.Initialize(1024, 768));
    ASSERT_EQ(device.GetClientWidth(), 640u);
    device.WndProc({device.GetWindow(), platform::MessageId::Activate, 1, 0});

    Driver().ProvokeLoss(100);
    for (int frame = 0; frame < 5; ++frame)
        device.RunFrame();
    EXPECT_EQ(device.GetClientWidth(), 640u) << "five failures leave the size alone";
    device.RunFrame();
    EXPECT_EQ(device.GetClientWidth(), 800u);
    EXPECT_EQ(device.GetClientHeight(), 600u);
    EXPECT_TRUE(device.IsWindowed());

    // The count starts again: five more failures change nothing.
    for (int frame = 0; frame < 5; ++frame)
        device.RunFrame();
    EXPECT_EQ(device.GetClientWidth(), 800u);

    Driver().ProvokeLoss(0);
    device.RunFrame();
    EXPECT_FALSE(Driver().IsLost());
    EXPECT_TRUE(device.RunFrame());
}

TEST_F(SkalDevDeviceTest, WritesTheSettingsFileThatItReads)
{
    ASSERT_TRUE(device.Initialize(1024, 768));
    device.SetCameraDistance(55.0f);
    device.WriteClientConfig();
    const auto bytes = platform::ReadWholeFile(folder.Path("client.config.ini"));
    ASSERT_TRUE(bytes);
    const std::string text(bytes->begin(), bytes->end());
    EXPECT_NE(text.find("windowed width=640"), std::string::npos) << text;
    EXPECT_NE(text.find("camera distance=55.000000"), std::string::npos);
    // A file with a display section leaves the card's preset out, so no quality was set.
    EXPECT_NE(text.find("quality=0"), std::string::npos);
}

} // namespace

namespace {

TEST_F(SkalDevDeviceTest, AWorldThatCannotBeOpenedLeavesNoTerrainButAnEnvironment)
{
    ASSERT_TRUE(device.Initialize(1024, 768));
    EXPECT_FALSE(device.LoadWorld("worlds\\missing.wdb"));
    EXPECT_EQ(device.GetTerrain(), nullptr);
    EXPECT_NE(device.GetEnvironment(), nullptr);
    EXPECT_TRUE(device.GetWorldFile().empty());
    EXPECT_EQ(device.FindPath({}, {100.0f, 0.0f, 0.0f}), CSkalDev::PathResult::NotFound);
    EXPECT_FALSE(device.LoadWorld(nullptr));
    EXPECT_TRUE(device.RunFrame());
}

} // namespace

namespace {

/// Counts the hooks that the game main object overrides.
class CountingDevice : public CSkalDev {
public:
    void OnSpriteCreated(CRoleSprite*) override { ++created; }
    void OnSpriteRemoved(CRoleSprite*) override { ++removed; }
    void OnSpriteIdChanged(CRoleSprite*, std::int32_t objectId) override { changedTo.push_back(objectId); }

    int created = 0;
    int removed = 0;
    std::vector<std::int32_t> changedTo;
};

class SpriteRegistryTest : public SkalDevDeviceTest {
protected:
    SpriteRegistryTest() { counting.SetResourceRoot(folder.Path()); }

    CountingDevice counting;
};

TEST_F(SpriteRegistryTest, FindsASpriteByEachOfItsIdsAndCountsItsReferences)
{
    ASSERT_TRUE(counting.Initialize(1024, 768));
    bool created = false;
    CRoleSprite* sprite = counting.AcquireSprite(100, 7, 900, &created);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(counting.AcquireSprite(100, 7, 900, &created), sprite);
    EXPECT_FALSE(created);
    EXPECT_EQ(sprite->GetReferenceCount(), 2);
    EXPECT_EQ(counting.created, 1);
    EXPECT_EQ(counting.FindSpriteByGItemID(100), sprite);
    EXPECT_EQ(counting.FindSpriteByDBID(7), sprite);
    EXPECT_EQ(counting.FindSpriteByWorldGUID(900), sprite);

    // A new object id for the same world id re-keys the sprite once.
    EXPECT_EQ(counting.AcquireSprite(101, 7, 900, nullptr), sprite);
    EXPECT_EQ(counting.changedTo, std::vector<std::int32_t>{101});
    EXPECT_EQ(counting.FindSpriteByGItemID(100), nullptr);
    EXPECT_EQ(counting.FindSpriteByDBID(7), sprite);

    // A database id of 0 or below is never entered.
    CRoleSprite* other = counting.AcquireSprite(200, 0, 901, nullptr);
    counting.AcquireSprite(201, -3, 902, nullptr);
    EXPECT_EQ(counting.FindSpriteByDBID(0), nullptr);
    EXPECT_EQ(counting.FindSpriteByDBID(-3), nullptr);

    EXPECT_FALSE(counting.ReleaseSpriteByWorldGUID(12345));
    EXPECT_TRUE(counting.ReleaseSpriteByWorldGUID(900));
    EXPECT_EQ(sprite->GetReferenceCount(), 2);

    // The layer's destruction of a sprite takes it out of every map.
    counting.OnSpriteEvent(other, 2, 0, 0);
    EXPECT_EQ(counting.removed, 1);
    EXPECT_EQ(counting.FindSpriteByWorldGUID(901), nullptr);
    EXPECT_EQ(counting.GetSpriteMap().size(), 2u);
}

TEST_F(SpriteRegistryTest, ADestroyedSpriteNoLongerWaitsForACacheWrite)
{
    ASSERT_TRUE(counting.Initialize(1024, 768));
    counting.SetPaperdollCacheWrites(true);
    CRoleSprite* sprite = counting.AcquireSprite(100, 0, 900, nullptr);
    counting.OnSpriteEvent(sprite, 2, 0, 0);
    // The sweep would reach a deleted sprite otherwise.
    delete sprite;
    counting.SweepSprites();
    EXPECT_TRUE(counting.GetSpriteMap().empty());
}

} // namespace
