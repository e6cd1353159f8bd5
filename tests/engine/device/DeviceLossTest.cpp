#include "EngineFixture.h"

#include "platform/window/Window.h"
#include "support/LogCapture.h"
#include "support/window/FakeUser.h"

namespace {

using enum SkSurfaceFormat;
using enum SkResourcePool;
using DeviceLossTest = EngineTest;

TEST_F(DeviceLossTest, RecoveryKeepsManagedResourcesAndRestoresTheOthers)
{
    const auto managed = engine.MakeTexture(kGreen);
    const auto plain = engine->CreateTexture(4, 4, 1, A8R8G8B8, Default);
    const auto volume = engine->CreateVolumeTexture(4, 4, 4, 1, A8R8G8B8, Default);
    const auto target = engine->CreateRenderTarget(8, 8, 1, A8R8G8B8);
    const auto screen = engine->CreateScreenRenderTarget(1, A8R8G8B8);
    const auto depth = engine->CreateDepthStencilSurface(8, 8, D24S8);
    const auto extra = engine->CreateSwapChain(32, 8, nullptr);
    const ISkEngineResource* const restored[] = {target.Get(), screen.Get(), depth.Get(), extra.Get(),
                                                 &engine.SwapChain()};
    std::string events;
    const SkSubscription onLost = engine->GetDeviceLostEvent().Subscribe([&] { events += 'L'; });
    const SkSubscription onReset = engine->GetDeviceResetEvent().Subscribe([&] { events += 'R'; });
    engine->SetRenderState(gfx::RenderState::ColorWriteMask, gfx::kWriteGreen);
    DrawQuad();
    ASSERT_TRUE(engine.SwapChain().Present());

    const LogCapture log;
    engine.Device().ProvokeLoss(1);
    EXPECT_FALSE(engine.SwapChain().Present());
    EXPECT_FALSE(engine->ReleaseDeviceObjects() && engine->ResetDevice());
    EXPECT_THAT(log.Lines(), testing::ElementsAre("Still waiting!", "Reset failed"));
    for (const ISkEngineResource* resource : restored)
        EXPECT_TRUE(resource->IsInvalidated()) << resource->GetClassType().name;
    EXPECT_FALSE(target->Lock(0) || target->SelectLevelAsRenderTarget(0, 0) || vertices->Lock() ||
                 vertices->Select(0, 8) || depth->SelectAsDepthStencil());

    ASSERT_TRUE(engine->ReleaseDeviceObjects() && engine->ResetDevice());
    EXPECT_EQ(events, "LLR");
    for (const ISkEngineResource* resource : restored)
        EXPECT_FALSE(resource->IsInvalidated()) << resource->GetClassType().name;
    EXPECT_FALSE(vertices->Restore() || managed->IsInvalidated() || managed->Restore());
    EXPECT_TRUE(plain->Restore() && volume->Restore());
    EXPECT_EQ(engine->GetBufferFootprint() + engine->GetTextureFootprint(), 0);

    // The same state as before the loss: a cache that remembered it would leave the device at its default.
    BindQuad();
    ASSERT_TRUE(target->SelectLevelAsRenderTarget(0, 0) && depth->SelectAsDepthStencil());
    engine.Clear(kBlack);
    engine->SetRenderState(gfx::RenderState::ColorWriteMask, gfx::kWriteGreen);
    DrawQuad();
    EXPECT_EQ(engine.Read().Centre(), kGreen);
    EXPECT_EQ(OffscreenEngine::Read(*managed).Centre(), kGreen);
    EXPECT_TRUE(engine.SwapChain().Present() && extra->Present());
}

TEST_F(DeviceLossTest, ScreenTargetsFollowAResizeAndOthersKeepTheirSize)
{
    const auto screen = engine->CreateScreenRenderTarget(5, A8R8G8B8);
    const auto target = engine->CreateRenderTarget(8, 8, 1, A8R8G8B8);

    ASSERT_TRUE(engine->ResizeSwapChain(&engine.SwapChain(), 8, 4, false));
    EXPECT_EQ(screen->GetLevelCount(), 4u);
    ASSERT_TRUE(engine->ResizeSwapChain(&engine.SwapChain(), 40, 24, false));
    EXPECT_EQ(screen->GetLevelCount(), 5u);
    EXPECT_EQ(screen->GetLevelWidth(0), 40u);
    EXPECT_EQ(screen->GetLevelSurface(1)->GetHeight(), 12u);
    EXPECT_EQ(target->GetLevelWidth(0), 8u);

    BindQuad();
    engine.Clear();
    DrawQuad();
    EXPECT_EQ(Drawn(), (Picture::Box{0, 0, 40, 24}));
}

TEST_F(DeviceLossTest, AResizeThatFailsSaysSoAndTheNextResetCompletesIt)
{
    const LogCapture log;
    EXPECT_FALSE(engine->ResizeSwapChain(nullptr, 32, 32, false));
    EXPECT_FALSE(engine.SwapChain().IsInvalidated());

    engine.Device().ProvokeLoss(1);
    EXPECT_FALSE(engine->ResizeSwapChain(&engine.SwapChain(), 32, 20, false));
    EXPECT_TRUE(engine.SwapChain().IsInvalidated());
    ASSERT_TRUE(engine->ResetDevice());
    EXPECT_EQ(engine.Read().Height(), 20);
}

TEST_F(DeviceLossTest, TheCursorHoldsItsTextureThroughAResetAndRefusesABadHotSpot)
{
    const auto first = engine.MakeTexture(gfx::Image(32, 32, kRed));
    const auto second = engine.MakeTexture(gfx::Image(32, 32, kBlue));
    ASSERT_TRUE(engine->SetCursorImage(0, 0, first.Get()));
    EXPECT_FALSE(engine->SetCursorImage(32, 0, first.Get()));
    EXPECT_FALSE(engine->SetCursorImage(0, 0, nullptr));

    ASSERT_TRUE(engine->ReleaseDeviceObjects() && engine->ResetDevice());
    EXPECT_EQ(first->GetRefCount(), 2);
    ASSERT_TRUE(engine->SetCursorImage(3, 3, second.Get()));
    EXPECT_EQ(first->GetRefCount(), 1);
}

TEST(EngineInAWindow, OnlyThePrimarySwapChainTakesTheScreen)
{
    const auto window = platform::Window::Create({"engine", {800, 600}});
    const auto engine = SkNew<CSkEngineD3D>();
    ASSERT_TRUE(engine->Initialize(window.get()) && engine->Enumerate() && engine->ChooseInitialSettings());
    const auto primary = engine->CreateSwapChain(800, 600, window.get());
    const auto extra = engine->CreateSwapChain(8, 8, window.get());
    EXPECT_EQ(engine->GetDefaultSwapChain(), primary.Get());

    const SkDisplayMode mode = engine->GetDisplayMode(engine->GetNumDisplayModes() - 1).value();
    EXPECT_EQ(mode.format, SkSurfaceFormat{22});
    EXPECT_FALSE(engine->GetDisplayMode(engine->GetNumDisplayModes()));

    ASSERT_TRUE(engine->ResizeSwapChain(extra.Get(), 16, 16, true));
    EXPECT_FALSE(engine->IsFullScreen() || window->IsFullScreen());
    EXPECT_EQ(extra->GetWidth(), 16u);

    ASSERT_TRUE(engine->ResizeSwapChain(primary.Get(), mode.width, mode.height, true));
    ASSERT_TRUE(engine->ResizeSwapChain(extra.Get(), 8, 8, false));
    EXPECT_TRUE(engine->IsFullScreen() && window->IsFullScreen() && primary->Present());

    ASSERT_TRUE(engine->ResizeSwapChain(primary.Get(), 800, 600, false));
    EXPECT_FALSE(engine->IsFullScreen() || window->IsFullScreen());

    FakeUser::Deliver();
    const platform::Rect bounds = window->Bounds();
    ASSERT_TRUE(engine->SetCursorPosition(bounds.left + 30, bounds.top + 40));
    EXPECT_EQ(window->CursorPosition(), (platform::Point{30, 40}));
}

TEST(EngineShutdown, ReleasesTheDeviceObjectsFirstAndLeavesNothingBehind)
{
    const std::int64_t objects = ISkReferenceCounted::GetLiveObjectCount();
    std::string events;
    SkRef<ISkTexture> survivor;
    {
        OffscreenEngine engine;
        survivor = engine->CreateScreenRenderTarget(1, A8R8G8B8);
        engine->SetCursorImage(0, 0, engine.MakeTexture(kRed).Get());
        engine->CreateDynamicVertexBuffer(64);
        engine->GetDeviceLostEvent().RegisterHandler(CSkGUID(), [&] { events += 'L'; });
        engine->GetShutdownEvent().RegisterHandler(CSkGUID(), [&] { events += 'S'; });
        EXPECT_EQ(ISkEngine::GetInstance(), engine.Get());
    }
    EXPECT_EQ(events, "LS");
    EXPECT_EQ(ISkEngine::GetInstance(), nullptr);
    EXPECT_TRUE(survivor->IsInvalidated());
    survivor.Reset();
    EXPECT_EQ(ISkReferenceCounted::GetLiveObjectCount(), objects);
}

} // namespace
