#include "EngineFixture.h"

#include "engine/device/Viewport.h"
#include "engine/math/Plane4.h"
#include "support/AllocationCount.h"

namespace {

using enum SkDeviceResult;
using gfx::RenderState;
using Box = Picture::Box;

class StateTest : public EngineTest {
protected:
    /// How many sets the work passes on to the device, flush included.
    template <class Work>
    std::uint64_t DeviceSets(Work work)
    {
        engine->FlushPendingStates();
        const std::uint64_t before = engine.Device().Counters().stateRequests;
        work();
        engine->FlushPendingStates();
        return engine.Device().Counters().stateRequests - before;
    }

    void SetAPassOfStates(bool variant)
    {
        engine->SetRenderState(RenderState::DepthWrite, variant);
        engine->SetTextureStageState(1, gfx::StageState::ColorArg1, variant);
        engine->SetSamplerState(15, gfx::SamplerState::AddressU, variant ? gfx::Address::Clamp : gfx::Address::Wrap);
        engine->SetAnisotropicFiltering(0);
        engine->EnableClipPlane(2, variant);
        engine->SetVertexShader(variant ? nullptr : program.get());
        engine->SetPixelShader(nullptr);
        engine->RestoreDepthStencil();
        engine.SwapChain().SelectAsRenderTarget(0);
        declaration->Select();
        vertices->Select(15, variant ? 16 : 8);
        indices->Select();
        white->Select(3);
    }
};

TEST_F(StateTest, DeferredStatesWaitForTheDrawAndAreCountedPerScene)
{
    ASSERT_TRUE(engine->BeginScene());
    engine->SetRenderState(RenderState::DepthEnable, false);
    engine->SetRenderState(RenderState::DepthEnable, false);
    engine->SetSamplerState(2, gfx::SamplerState::MinFilter, gfx::Filter::Linear);
    engine->SetTextureStageState(1, gfx::StageState::AlphaOp, gfx::StageOp::Modulate);
    EXPECT_EQ(engine->GetStateChangeRequests(), 4u);
    EXPECT_EQ(engine->GetStateChanges(), 3u);
    EXPECT_EQ(engine.Device().GetRenderState(RenderState::DepthEnable), true);

    DrawQuad();
    EXPECT_EQ(engine.Device().GetRenderState(RenderState::DepthEnable), false);
    EXPECT_EQ(engine.Device().GetSamplerState(2, gfx::SamplerState::MinFilter), gfx::Filter::Linear);
    EXPECT_EQ(engine.Device().GetStageState(1, gfx::StageState::AlphaOp), gfx::StageOp::Modulate);
    ASSERT_TRUE(engine->EndScene());

    RunEmptyFrames(1);
    EXPECT_EQ(engine->GetStateChangeRequests(), 0u);
}

TEST_F(StateTest, RedundantSetsReachNeitherTheDeviceNorTheDriverUntilTheCacheIsReset)
{
    SetAPassOfStates(false);
    DrawQuad();
    const std::uint64_t driverCalls = engine.Device().Counters().stateCalls;
    EXPECT_EQ(DeviceSets([&] { SetAPassOfStates(false); }), 0u);
    DrawQuad();
    EXPECT_EQ(engine.Device().Counters().stateCalls, driverCalls);

    const auto thereAndBack = [&] {
        engine->SetRenderState(RenderState::DepthWrite, true);
        engine->SetRenderState(RenderState::DepthWrite, false);
    };
    EXPECT_EQ(DeviceSets(thereAndBack), 1u);

    const auto uncached = [&] { engine->SetRenderState(RenderState{300}, 1); };
    EXPECT_EQ(DeviceSets(uncached) + DeviceSets(uncached), 2u);

    engine->ResetStateCache();
    EXPECT_EQ(DeviceSets([&] { SetAPassOfStates(false); }), 16u);
}

TEST_F(StateTest, NoStateOperationAllocates)
{
    const auto work = [&] {
        for (const bool variant : {true, false}) {
            SetAPassOfStates(variant);
            Tint(kRed);
            engine->FlushPendingStates();
        }
        engine->ResetStateCache();
    };
    EXPECT_EQ(CountAllocations(work).value_or(0), 0u);
}

TEST_F(StateTest, ConstantsGoUpOnceWithTheNewestValuesOfTheWidestRange)
{
    const float first[4] = {9, 9, 9, 9};
    const auto wideThenNarrow = [&] {
        Tint(kGreen);
        engine->SetVertexShaderConstants(first, 1);
    };
    EXPECT_EQ(DeviceSets(wideThenNarrow), 1u);
    DrawQuad();
    EXPECT_EQ(engine.Read().Centre(), kGreen);
}

TEST_F(StateTest, WhatIsOutOfRangeOrRefusedIsAnErrorEveryTime)
{
    const std::vector<float> registers(4 * 257);
    EXPECT_EQ(engine->SetVertexShaderConstants(registers.data(), 256), Ok);
    EXPECT_EQ(engine->SetVertexShaderConstants(registers.data(), 257), InvalidCall);
    EXPECT_EQ(engine->SetPixelShaderConstants(registers.data(), 33), InvalidCall);
    EXPECT_EQ(engine->SetSamplerState(16, gfx::SamplerState::AddressU, 1), InvalidCall);
    EXPECT_EQ(engine->SetSamplerState(0, gfx::SamplerState{16}, 1), InvalidCall);
    EXPECT_EQ(engine->SetTextureStageState(0, gfx::StageState{33}, 1), InvalidCall);
    EXPECT_FALSE(white->Select(16));
    EXPECT_FALSE(vertices->Select(16, 8));

    const auto undrawable = engine->CreateTexture(4, 4, 1, SkSurfaceFormat::A8R8G8B8, SkResourcePool::SystemMemory);
    EXPECT_FALSE(undrawable->Select(0));
    EXPECT_FALSE(undrawable->Select(0));
}

TEST_F(StateTest, AViewportIsSetAgainWhenItOrTheRenderTargetHasChanged)
{
    const SkRef<ISkViewport> viewport = engine->CreateViewport(0, 0, 4, 4);
    EXPECT_EQ(DeviceSets([&] { viewport->Select(), viewport->Select(); }), 1u);

    viewport->SetRect(8, 2, 4, 6);
    ASSERT_TRUE(viewport->Select());
    DrawQuad();
    EXPECT_EQ(Drawn(), (Box{8, 2, 12, 8}));

    const auto target = engine->CreateRenderTarget(kSide, kSide, 1, SkSurfaceFormat::A8R8G8B8);
    ASSERT_TRUE(target->SelectLevelAsRenderTarget(0, 0) && viewport->Select());
    DrawQuad();
    EXPECT_EQ(Drawn(), (Box{8, 2, 12, 8}));

    ASSERT_TRUE(engine->ResetViewport());
    DrawQuad();
    EXPECT_EQ(Drawn(), (Box{0, 0, kSide, kSide}));
    EXPECT_EQ(DeviceSets([&] { viewport->Select(); }), 1u);
}

TEST_F(StateTest, ScissorAndClipPlanesCutAndLetGoAgain)
{
    const platform::Rect top{2, 0, 14, 5};
    engine->SetScissorRect(&top);
    DrawQuad();
    EXPECT_EQ(Drawn(), (Box{2, 0, 14, 5}));

    engine->SetScissorRect(nullptr);
    engine.Clear();
    ASSERT_TRUE(engine->SetClipPlane(0, {1, 0, 0, 0.05f}) && engine->SetClipPlane(5, {0, -1, 0, 0.05f}));
    engine->EnableClipPlane(0, true);
    engine->EnableClipPlane(5, true);
    DrawQuad();
    EXPECT_EQ(Drawn(), (Box{8, 8, kSide, kSide}));

    engine->EnableClipPlane(0, false);
    DrawQuad();
    EXPECT_EQ(Drawn(), (Box{0, 8, kSide, kSide}));
}

TEST_F(StateTest, EachPrimitiveKindStartsWhereItsFirstPrimitiveDoes)
{
    EXPECT_EQ(engine->DrawIndexed(4, 2, 0, SkPrimitiveKind{1}), 0u);
    EXPECT_EQ(Drawn(), Box{});

    EXPECT_EQ(engine->DrawIndexed(4, 1, 1, SkPrimitiveKind::TriangleList), 1u);
    EXPECT_EQ(engine.Read().At(2, 2), kBlack);
    EXPECT_EQ(engine.Read().At(13, 13), kWhite);

    const float points[] = {-0.5f, 0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, -0.5f};
    engine.MakeVertexBuffer(points)->Select(0, 8);
    engine.Clear();
    EXPECT_EQ(engine->DrawIndexed(4, 1, 2, SkPrimitiveKind::LineList), 1u);
    EXPECT_EQ(Drawn().left, 12);
    EXPECT_EQ(Drawn().right, 13);

    engine.Clear();
    EXPECT_EQ(engine->DrawIndexed(3, 0, 0, SkPrimitiveKind::PointList), 3u);
    EXPECT_EQ(engine.Read().Count(Pixel(kWhite)), 3u);
}

TEST(EngineWithoutDevice, RefusesEverythingAndShutsDown)
{
    const auto engine = SkNew<CSkEngineD3D>();
    EXPECT_EQ(engine->SetRenderState(RenderState::DepthEnable, true), InvalidCall);
    EXPECT_EQ(engine->SetTexture(0, nullptr), InvalidCall);
    EXPECT_EQ(engine->GetStateChangeRequests(), 0u);
    EXPECT_FALSE(engine->BeginScene() || engine->Clear(gfx::kClearTarget, 0, 1, 0) || engine->ResetViewport() ||
                 engine->ResetDevice() || engine->ShowCursor(true) || engine->ChooseInitialSettings());
    EXPECT_FALSE(engine->CreateStaticVertexBuffer(16));
    EXPECT_FALSE(engine->CreateRenderTarget(4, 4, 1, SkSurfaceFormat::A8R8G8B8));
    EXPECT_FALSE(engine->CreateSwapChain(16, 16, nullptr));
}

} // namespace
