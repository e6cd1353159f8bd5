#include "EngineFixture.h"

#include "engine/device/EngineResourceArray.h"

namespace {

using enum SkSurfaceFormat;
using enum SkResourcePool;
using PoolTest = EngineTest;

TEST_F(PoolTest, BuffersAreRoundedUpAndComeBackLastInFirstOut)
{
    auto first = engine->CreateDynamicIndexBuffer(3000);
    auto second = engine->CreateDynamicIndexBuffer(4096);
    EXPECT_EQ(first->GetSize(), 4096u);
    const std::uint32_t firstSerial = first->GetSerialNumber();
    const std::uint32_t secondSerial = second->GetSerialNumber();
    first = second = nullptr;

    const auto sameFrame = engine->CreateDynamicIndexBuffer(4096);
    EXPECT_GT(sameFrame->GetSerialNumber(), secondSerial);

    RunEmptyFrames(1);
    EXPECT_GT(engine->CreateDynamicIndexBuffer(2048)->GetSerialNumber(), secondSerial);
    EXPECT_GT(engine->CreateStaticIndexBuffer(4096)->GetSerialNumber(), secondSerial);
    EXPECT_EQ(engine->CreateDynamicIndexBuffer(2049)->GetSerialNumber(), secondSerial);
    EXPECT_EQ(engine->CreateDynamicIndexBuffer(4096)->GetSerialNumber(), firstSerial);
}

TEST_F(PoolTest, TexturesOfOneShapeComeBackFirstInFirstOutAtFullDetail)
{
    auto first = engine->CreateTexture(8, 8, 2, A8R8G8B8, Managed);
    auto second = engine->CreateTexture(8, 8, 2, A8R8G8B8, Managed);
    const std::uint32_t firstSerial = first->GetSerialNumber();
    const std::uint32_t secondSerial = second->GetSerialNumber();
    first->SetLOD(1);
    first = second = nullptr;
    RunEmptyFrames(1);

    EXPECT_GT(engine->CreateTexture(8, 8, 1, A8R8G8B8, Managed)->GetSerialNumber(), secondSerial);
    EXPECT_GT(engine->CreateTexture(8, 8, 2, A8R8G8B8, Default)->GetSerialNumber(), secondSerial);
    first = engine->CreateTexture(8, 8, 2, A8R8G8B8, Managed);
    EXPECT_EQ(first->GetSerialNumber(), firstSerial);
    EXPECT_EQ(first->GetLOD(), 0u);
    EXPECT_EQ(engine->CreateTexture(8, 8, 2, A8R8G8B8, Managed)->GetSerialNumber(), secondSerial);
}

TEST_F(PoolTest, WhatIsFreeLastsThirtyPassesAndAnOversizedBufferNone)
{
    const std::int64_t buffers = engine->GetBufferFootprint();
    const std::int64_t textures = engine->GetTextureFootprint();
    EXPECT_EQ(engine->CreateStaticVertexBuffer(200000)->GetSize(), 200000u);
    engine->CreateStaticVertexBuffer(1025);
    engine->CreateTexture(8, 8, 1, A8R8G8B8, Managed);
    engine->CreateTexture(8, 8, 1, A8R8G8B8, Managed);
    engine->CreateVolumeTexture(2, 2, 2, 1, L8, Managed);
    engine->CreateRenderTarget(8, 8, 1, A8R8G8B8);
    EXPECT_EQ(engine->GetBufferFootprint(), buffers + 202048);

    for (const int passes : {1, 29}) {
        RunEmptyFrames(passes);
        EXPECT_EQ(engine->GetBufferFootprint(), buffers + 2048);
        EXPECT_EQ(engine->GetTextureFootprint(), textures + 2 * 256 + 8);
    }
    RunEmptyFrames(1);
    EXPECT_EQ(engine->GetBufferFootprint(), buffers);
    EXPECT_EQ(engine->GetTextureFootprint(), textures);
    EXPECT_FALSE(vertices->IsInvalidated());
}

TEST_F(PoolTest, AResourceArrayHoldsEachMemberOnceAndOnlyWhileItLives)
{
    CSkEngine_EngineResourceArray array;
    auto first = engine->CreateDepthStencilSurface(4, 4, D24S8);
    const auto second = engine->CreateDepthStencilSurface(4, 4, D24S8);
    EXPECT_EQ(array.AddResource(*first), 0);
    EXPECT_EQ(array.AddResource(*second), 1);
    EXPECT_EQ(array.AddResource(*first), -1);

    first.Reset();
    EXPECT_EQ(array.RemoveResource(*second), 0);
    EXPECT_EQ(array.RemoveResource(*second), -1);
}

} // namespace
