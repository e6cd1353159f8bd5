#include "DeviceFixture.h"

namespace platform::gfx {
namespace {

using StateTest = DeviceFixture;
using Settings = std::vector<std::pair<RenderState, StateValue>>;
using enum RenderState;

TEST_F(StateTest, BlendingAndTheColourMask)
{
    constexpr Color kBelow = 0xC0804020;
    constexpr Color kAbove = 0x402060A0;
    const std::pair<Settings, Color> cases[] = {
        {{{SourceBlend, Blend::SourceAlpha}, {DestBlend, Blend::InverseSourceAlpha}}, 0xA0684840},
        {{{DestBlend, Blend::One}}, 0xFFA0A0C0},
        {{{BlendOp, BlendOp::ReverseSubtract}, {SourceBlend, Blend::SourceAlpha}, {DestBlend, Blend::One}}, 0xB0782800},
        {{{SourceBlend, Blend::Zero}, {DestBlend, Blend::InverseSourceColor}}, 0x9070280C},
        {{{SeparateAlphaBlend, true}, {BlendOpAlpha, BlendOp::ReverseSubtract}, {DestBlendAlpha, Blend::One}},
         0x802060A0},
        {{{BlendOpAlpha, BlendOp::ReverseSubtract}, {DestBlendAlpha, Blend::One}}, kAbove},
        {{{DestBlend, Blend::One}, {BlendEnable, false}}, kAbove},
        {{{ColorWriteMask, kWriteRed | kWriteAlpha}}, 0x40204020},
        {{{SourceBlend, 99}, {DestBlend, 0}, {BlendOp, 6}}, kAbove},
    };
    for (const auto& [settings, expected] : cases) {
        ASSERT_TRUE(m_device->Reset({.width = kSize, .height = kSize, .format = Format::A8R8G8B8}));
        BindBasics();
        m_device->SetRenderState(BlendEnable, true);
        for (const auto& [state, value] : settings)
            m_device->SetRenderState(state, value);
        ClearTo(kBelow);
        DrawAll(kAbove);
        EXPECT_THAT(Shown().Centre(), IsNearColor(expected, 1));
    }
}

TEST_F(StateTest, TheAlphaAndDepthTestsKnowEveryComparison)
{
    // One bit each for a value below, equal to and above the reference; the comparisons are numbered that way.
    const auto passes = [&] {
        const Picture picture = Shown();
        return (picture.At(0, 0) != kBlack) | (picture.At(1, 0) != kBlack) << 1 | (picture.At(2, 0) != kBlack) << 2;
    };
    const auto drawThree = [&] {
        ClearTo(kBlack, 0.5f);
        for (int index = 0; index < 3; ++index)
            DrawBox({index, 0, index + 1, 1}, Color(99 + index) << 24 | 0xFF, 0.25f * float(index + 1));
    };
    m_device->SetRenderState(AlphaReference, 100);
    for (int function = int(Compare::Never); function <= int(Compare::Always); ++function) {
        m_device->SetRenderState(AlphaFunc, function);
        m_device->SetRenderState(DepthFunc, function);
        for (const bool alpha : {true, false}) {
            m_device->SetRenderState(AlphaTestEnable, alpha);
            m_device->SetRenderState(DepthEnable, !alpha);
            drawThree();
            EXPECT_EQ(passes(), function - 1) << (alpha ? "alpha" : "depth");
        }
    }
}

TEST_F(StateTest, DepthIsWrittenOnlyWhenAskedAndClearedRegardless)
{
    m_device->SetRenderState(DepthWrite, false);
    DrawAll(kRed, 0.1f);
    m_device->SetRenderState(DepthWrite, true);
    m_device->SetRenderState(DepthFunc, Compare::Always);
    DrawBox({0, 0, 4, kSize}, kRed, 0.1f);
    m_device->SetRenderState(DepthFunc, Compare::Less);
    m_device->SetRenderState(DepthWrite, false);
    DrawAll(kGreen);
    EXPECT_EQ(Shown().Bounds(kGreen), (Box{4, 0, kSize, kSize}));

    EXPECT_TRUE(m_device->Clear(kClearDepth, 0, 1, 0));
    EXPECT_EQ(Shown().At(0, 0), kRed);
    DrawAll(kBlue);
    EXPECT_EQ(Shown().At(0, 0), kBlue);
}

TEST_F(StateTest, ASlopeBiasLiftsADecalOffItsSurface)
{
    const auto drawSlope = [&](Color color) {
        DrawTriangles({{0, 0, 0.2f, color}, {16, 0, 0.8f, color}, {0, 16, 0.2f, color}});
    };
    m_device->SetRenderState(DepthFunc, Compare::Less);
    drawSlope(kRed);
    drawSlope(kGreen);
    EXPECT_EQ(Shown().At(4, 4), kRed);
    m_device->SetRenderState(SlopeScaledDepthBias, -1.0f);
    drawSlope(kGreen);
    EXPECT_EQ(Shown().At(4, 4), kGreen);
}

TEST_F(StateTest, TheStencilMasksLaterDraws)
{
    m_device->SetRenderState(StencilEnable, true);
    m_device->SetRenderState(StencilPass, StencilOp::Replace);
    m_device->SetRenderState(StencilReference, 0x105);
    DrawBox({3, 4, 6, 9}, kRed);

    m_device->SetRenderState(StencilWriteMask, 0);
    m_device->SetRenderState(StencilFunc, Compare::Equal);
    m_device->SetRenderState(StencilReference, 5);
    DrawAll(kGreen);
    EXPECT_EQ(Shown().Bounds(kGreen), (Box{3, 4, 6, 9}));

    EXPECT_TRUE(m_device->Clear(kClearStencil, 0, 0, 5));
    DrawAll(kBlue);
    EXPECT_EQ(Shown().Bounds(kBlue), (Box{0, 0, kSize, kSize}));
}

TEST_F(StateTest, ADepthSurfaceOfAnotherSizeCutsNothingOff)
{
    for (const int size : {8, 40}) {
        ASSERT_TRUE(m_device->SetRenderTarget(0, TargetOf(size, size)->LevelSurface(0).get()));
        ClearTo(kBlack);
        DrawAll(kRed, 0.2f);
        DrawAll(kGreen, 0.4f);
        EXPECT_EQ(Shown().Count(kRed), std::size_t(size * size));
    }
    ASSERT_TRUE(m_device->SetDepthStencil(nullptr));
    DrawAll(kGreen, 0.4f);
    EXPECT_EQ(Shown().Centre(), kGreen);
}

TEST_F(StateTest, OnlyWhatDiffersReachesTheDriver)
{
    const auto texture = TextureOf(Pattern(4, 4));
    const float constants[4] = {1, 1, 1, 1};
    UsePixelProgram("outColor = texture(sampler0, inTexCoord0.xy) * p[0];");
    const auto setUp = [&] {
        m_device->SetRenderTarget(0, m_device->RenderTarget());
        m_device->SetTexture(0, texture.get());
        m_device->SetSamplerState(0, SamplerState::AddressU, Address::Clamp);
        m_device->SetRenderState(CullMode, CullMode::None);
        m_device->SetPixelConstants(0, constants, 1);
    };
    setUp();
    DrawAll();

    const DeviceCounters before = m_device->Counters();
    m_device->SetRenderState(CullMode, CullMode::Clockwise);
    m_device->SetTexture(0, nullptr);
    setUp();
    // None of these has a bearing on the draw.
    m_device->SetTexture(3, texture.get());
    m_device->SetRenderState(SourceBlend, Blend::Zero);
    m_device->SetRenderState(AlphaFunc, Compare::Less);
    m_device->SetStageState(0, StageState::ColorOp, StageOp::SelectArg1);
    m_device->SetVertexConstants(0, constants, 1);
    EXPECT_TRUE(m_device->Draw(Primitive::Triangles, 0, 2));

    const DeviceCounters& after = m_device->Counters();
    EXPECT_EQ(after.stateCalls, before.stateCalls);
    EXPECT_EQ(after.constantUploads, before.constantUploads);
    EXPECT_EQ(after.textureUploads, before.textureUploads);
    EXPECT_EQ(after.programLinks, before.programLinks);

    m_device->SetRenderState(DepthFunc, Compare::Greater);
    EXPECT_TRUE(m_device->Draw(Primitive::Triangles, 0, 2));
    EXPECT_EQ(after.stateCalls, before.stateCalls + 1);
}

} // namespace
} // namespace platform::gfx
