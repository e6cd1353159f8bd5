#include "DeviceFixture.h"

namespace platform::gfx {
namespace {

using ConventionTest = DeviceFixture;
using testing::Not;

TEST_F(ConventionTest, ABlitLandsTexelForPixelWithEitherFilter)
{
    for (const auto& [width, height] : {std::pair(16u, 16u), std::pair(1000u, 30u)}) {
        const Image pattern = Pattern(width, height);
        m_device->SetRenderTarget(0, TargetOf(width, height)->LevelSurface(0).get());
        m_device->SetTexture(0, TextureOf(pattern).get());
        for (const Filter filter : {Filter::Point, Filter::Linear}) {
            m_device->SetSamplerState(0, SamplerState::MinFilter, filter);
            m_device->SetSamplerState(0, SamplerState::MagFilter, filter);
            ClearTo(0);
            DrawAll();
            EXPECT_TRUE(m_device->RenderTarget()->Read().pixels == pattern.pixels) << width << ", " << int(filter);
        }
    }
}

TEST_F(ConventionTest, EdgesOnPixelCentresBelongToTheTopAndTheLeft)
{
    // Without the half pixel every sample also lies exactly between two texels.
    const Image pattern = Pattern(8, 8);
    m_device->SetTexture(0, TextureOf(pattern).get());
    ClearTo(0);
    const auto corner = [](float u, float v) { return Vertex{2 + 8 * u, 3 + 8 * v, 0, kWhite, u, v}; };
    DrawTriangles({corner(0, 0), corner(1, 0), corner(0, 1), corner(1, 0), corner(1, 1), corner(0, 1)});

    const Picture picture = Shown();
    picture.Save();
    EXPECT_EQ(picture.Bounds(Not(Pixel(0))), (Box{2, 3, 10, 11}));
    for (int index = 0; index < 64; ++index)
        ASSERT_EQ(picture.At(2 + index % 8, 3 + index / 8), pattern.pixels[index]) << index;
}

TEST_F(ConventionTest, ARenderTargetSampledAgainIsUpright)
{
    const auto target = TargetOf(kSize, kSize);
    ASSERT_TRUE(m_device->SetRenderTarget(0, target->LevelSurface(0).get()));
    DrawBox({1, 2, 5, 4}, kRed);

    ASSERT_TRUE(m_device->SetRenderTarget(0, m_device->PrimarySwapChain()->BackBuffer().get()));
    m_device->SetTexture(0, target.get());
    DrawAll();
    EXPECT_EQ(Shown().Bounds(kRed), (Box{1, 2, 5, 4}));
}

TEST_F(ConventionTest, CullingGoesByTheOrderOnTheScreen)
{
    for (const auto& [mode, clockwiseShows, counterClockwiseShows] :
         {std::tuple(CullMode::CounterClockwise, true, false), std::tuple(CullMode::Clockwise, false, true),
          std::tuple(CullMode::None, true, true)}) {
        ClearTo(kBlack);
        m_device->SetRenderState(RenderState::CullMode, mode);
        DrawTriangles({{0, 0, 0, kRed}, {6, 0, 0, kRed}, {0, 6, 0, kRed}});
        DrawTriangles({{8, 8, 0, kBlue}, {8, 14, 0, kBlue}, {14, 8, 0, kBlue}});
        EXPECT_EQ(Shown().Count(kRed) != 0, clockwiseShows) << int(mode);
        EXPECT_EQ(Shown().Count(kBlue) != 0, counterClockwiseShows) << int(mode);
    }
}

TEST_F(ConventionTest, ViewportAndScissorCountFromTheTopLeftAndLimitClears)
{
    m_device->SetViewport({.x = 2, .y = 1, .width = 8, .height = 4});
    ClearTo(kBlue);
    EXPECT_EQ(Shown().Bounds(kBlue), (Box{2, 1, 10, 5}));
    DrawBox({-20, -20, 40, 40}, kRed);
    EXPECT_EQ(Shown().Bounds(kRed), (Box{2, 1, 10, 5}));

    m_device->SetScissorRect({4, -3, 100, 3});
    m_device->SetRenderState(RenderState::ScissorEnable, true);
    DrawAll(kGreen);
    EXPECT_EQ(Shown().Bounds(kGreen), (Box{4, 1, 10, 3}));
    ClearTo(kWhite);
    EXPECT_EQ(Shown().Bounds(kWhite), (Box{4, 1, 10, 3}));

    m_device->SetScissorRect({9, 4, 3, 2});
    DrawAll(kBlue);
    EXPECT_EQ(Shown().Count(kBlue), 0u) << "an inverted rectangle is empty";

    m_device->SetRenderTarget(0, m_device->RenderTarget());
    DrawAll(kBlue);
    EXPECT_EQ(Shown().Bounds(kBlue), (Box{0, 0, kSize, kSize})) << "a new target resets both";
}

TEST_F(ConventionTest, DepthRunsFromZeroToOne)
{
    const auto shows = [&](float cleared, float z) {
        ClearTo(kBlack, cleared);
        DrawAll(kRed, z);
        return Shown().Centre() == kRed;
    };
    EXPECT_FALSE(shows(1, -0.01f));
    EXPECT_TRUE(shows(1, 0));
    EXPECT_FALSE(shows(1, 1.01f));
    EXPECT_TRUE(shows(0.26f, 0.25f));
    EXPECT_FALSE(shows(0.24f, 0.25f));

    m_device->SetViewport({.width = kSize, .height = kSize, .minZ = 0.5f, .maxZ = 0.7f});
    EXPECT_TRUE(shows(0.61f, 0.5f));
    EXPECT_FALSE(shows(0.59f, 0.5f));
}

TEST_F(ConventionTest, ClipPlanesAreInClipSpace)
{
    m_device->SetClipPlane(0, {-1, 0, 0, -1}); // would remove everything
    m_device->SetClipPlane(2, {0, 1, 0, -0.01f});
    m_device->SetClipPlane(5, {1, 0, -1, -0.01f});
    for (const auto& [planes, kept] : {std::pair(0b000100, Box{0, 0, 16, 8}), std::pair(0b100000, Box{13, 0, 16, 16}),
                                       std::pair(0b100100, Box{13, 0, 16, 8}), std::pair(0, Box{0, 0, 16, 16})}) {
        ClearTo(kBlack);
        m_device->SetRenderState(RenderState::ClipPlaneEnable, planes);
        DrawAll(kRed);
        EXPECT_EQ(Shown().Bounds(kRed), kept) << planes;
    }
    EXPECT_FALSE(m_device->SetClipPlane(kClipPlanes, {}));
}

TEST_F(ConventionTest, DrawsIndexedListsPointsAndWireframe)
{
    SetVertices({{2, 2, 0}, {12, 2, 0}, {2, 12, 0}, {12, 12, 0}});
    const std::uint16_t indices[] = {0, 1, 2, 1, 3, 2};
    ASSERT_TRUE(m_device->SetIndices(BufferOf(BufferKind::Index, std::as_bytes(std::span(indices))).get()));

    EXPECT_TRUE(m_device->DrawIndexed(Primitive::Triangles, 3, 1));
    EXPECT_EQ(Shown().At(10, 10), kWhite);
    EXPECT_EQ(Shown().At(4, 4), kBlack);

    ClearTo(kBlack);
    EXPECT_TRUE(m_device->DrawIndexed(Primitive::Lines, 4, 1));
    EXPECT_THAT(Shown().Bounds(kWhite), testing::FieldsAre(testing::Le(3), 12, testing::Ge(12), 13));

    ClearTo(kBlack);
    EXPECT_TRUE(m_device->Draw(Primitive::Points, 1, 2));
    EXPECT_EQ(Shown().Count(kWhite), 2u);
    EXPECT_EQ(Shown().At(12, 2), kWhite);

    ClearTo(kBlack);
    m_device->SetRenderState(RenderState::FillMode, FillMode::Wireframe);
    EXPECT_TRUE(m_device->DrawIndexed(Primitive::Triangles, 0, 1));
    EXPECT_EQ(Shown().At(6, 2), kWhite);
    EXPECT_EQ(Shown().At(4, 4), kBlack);
}

} // namespace
} // namespace platform::gfx
