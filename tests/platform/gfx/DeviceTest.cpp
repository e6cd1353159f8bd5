#include "DeviceFixture.h"

#include "platform/gfx/gl/Context.h"
#include "platform/window/Window.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <epoxy/gl.h>
#include <gtest/gtest-spi.h>

#include <cstring>
#include <thread>

namespace platform::gfx {
namespace {

using DeviceTest = DeviceFixture;

TEST_F(DeviceTest, ADriverErrorFailsTheTest)
{
    const LogCapture log;
    EXPECT_NONFATAL_FAILURE(glEnable(GL_TRIANGLES), "The graphics driver complains");
    EXPECT_EQ(m_device->Counters().driverErrors, 1u);
}

TEST_F(DeviceTest, BufferLocksLeaveEarlierDrawsAlone)
{
    const auto buffer = m_device->CreateBuffer(BufferKind::Vertex, 2 * sizeof(Vertex), true);
    m_device->SetStream(0, buffer.get(), sizeof(Vertex));
    const auto drawPoint = [&](std::uint32_t slot, std::uint32_t flags, const Vertex& vertex) {
        std::memcpy(buffer->Lock(slot * sizeof(Vertex), sizeof(Vertex), flags), &vertex, sizeof vertex);
        EXPECT_FALSE(m_device->Draw(Primitive::Points, slot, 1));
        EXPECT_FALSE(buffer->Lock(0, 0, 0));
        EXPECT_TRUE(buffer->Unlock());
        EXPECT_TRUE(m_device->Draw(Primitive::Points, slot, 1));
    };
    drawPoint(0, kLockDiscard, {-0.5f, 0, 0, kRed});
    drawPoint(0, kLockDiscard | kLockNoSystemLock, {0, 0, 0, kGreen});
    drawPoint(1, kLockDiscard | kLockNoOverwrite, {0.5f, 0, 0, kBlue});

    const Picture picture = Shown();
    EXPECT_EQ(picture.At(4, 8), kRed);
    EXPECT_EQ(picture.At(8, 8), kGreen);
    EXPECT_EQ(picture.At(12, 8), kBlue);

    EXPECT_EQ(static_cast<const Vertex*>(buffer->Lock(0, 0, kLockReadOnly | kLockDiscard))->color, kGreen);
    EXPECT_TRUE(buffer->Unlock());
    EXPECT_FALSE(buffer->Unlock());
    EXPECT_FALSE(buffer->Lock(1, buffer->Size(), 0));
    EXPECT_FALSE(buffer->Lock(buffer->Size(), 0, 0));
}

TEST_F(DeviceTest, DrawsNeverReadPastTheirBuffers)
{
    EXPECT_FALSE(m_device->Draw(Primitive::Points, 0, 1)) << "no stream";
    SetVertices({{0, 0, 0}, {8, 0, 0}, {0, 8, 0}});
    EXPECT_FALSE(m_device->Draw(Primitive::Triangles, 1, 1));
    EXPECT_FALSE(m_device->Draw(Primitive::Triangles, ~0u, ~0u));
    EXPECT_FALSE(m_device->DrawIndexed(Primitive::Triangles, 0, 1)) << "no indices";

    const std::uint16_t indices[] = {0, 1, 65000};
    const auto indexBuffer = BufferOf(BufferKind::Index, std::as_bytes(std::span(indices)));
    EXPECT_FALSE(m_device->SetStream(0, indexBuffer.get(), 2));
    m_device->SetIndices(indexBuffer.get());
    EXPECT_FALSE(m_device->DrawIndexed(Primitive::Triangles, 1, 1));
    EXPECT_TRUE(m_device->DrawIndexed(Primitive::Triangles, 0, 1)) << "a wild index is harmless";

    m_device->SetVertexProgram(nullptr);
    EXPECT_FALSE(m_device->Draw(Primitive::Triangles, 0, 1));
}

// A software rasteriser gets a long frame in parts; each part is drawn over what the earlier ones left.
TEST_F(DeviceTest, ASoftwareRasteriserStartsOnALongFrameInParts)
{
    constexpr std::uint32_t kDraws = 30000;
    ClearTo(kBlack);
    SetVertices({{0, 0, 0.5f, kRed},
                 {16, 0, 0.5f, kRed},
                 {0, 16, 0.5f, kRed},
                 {8, 0, 0.5f, kGreen},
                 {16, 0, 0.5f, kGreen},
                 {16, 16, 0.5f, kGreen}});
    const std::uint64_t before = m_device->Counters().handOvers;
    for (std::uint32_t draw = 0; draw < kDraws; ++draw)
        ASSERT_TRUE(m_device->Draw(Primitive::Triangles, draw % 2 * 3, 1));
    EXPECT_EQ(m_device->Counters().handOvers - before, 0u) << "fewer triangles than a part";

    SetVertices({{0, 0, 0.5f, kBlue}, {16, 0, 0.5f, kBlue}, {0, 16, 0.5f, kBlue}});
    for (std::uint32_t draw = kDraws; draw < 2 * kDraws; ++draw)
        ASSERT_TRUE(m_device->Draw(Primitive::Triangles, 0, 1));
    EXPECT_EQ(m_device->Counters().handOvers - before, m_device->Adapter().software ? 1u : 0u);

    const Picture picture = Shown();
    EXPECT_EQ(picture.At(2, 2), kBlue);
    EXPECT_EQ(picture.At(14, 4), kGreen);
    EXPECT_EQ(picture.At(14, 14), kBlack);
}

TEST_F(DeviceTest, QueriesCountPixelsAndMarkProgress)
{
    const auto occlusion = m_device->CreateQuery(QueryKind::Occlusion);
    const auto event = m_device->CreateQuery(QueryKind::Event);
    EXPECT_FALSE(m_device->CreateQuery(QueryKind(7)));
    EXPECT_FALSE(occlusion->End());
    EXPECT_FALSE(event->Result(true));

    DrawBox({0, 0, 2, kSize}, kRed, 0.1f);
    ASSERT_TRUE(occlusion->Begin());
    EXPECT_FALSE(m_device->CreateQuery(QueryKind::Occlusion)->Begin());
    DrawBox({0, 0, 5, 4});
    EXPECT_FALSE(occlusion->Result(true));
    ASSERT_TRUE(occlusion->End());
    ASSERT_TRUE(event->End());

    EXPECT_EQ(event->Result(true), 1u);
    EXPECT_EQ(occlusion->Result(false), 12u);
}

TEST_F(DeviceTest, AResetEndsALossAndKeepsManagedResources)
{
    const auto texture = TextureOf(Image(2, 2, kGreen));
    const std::weak_ptr<Surface> oldBackBuffer = m_device->PrimarySwapChain()->BackBuffer();
    m_device->SetTexture(0, texture.get());
    m_device->SetRenderState(RenderState::CullMode, CullMode::Clockwise);
    EXPECT_TRUE(m_device->PrimarySwapChain()->Present());

    m_device->ProvokeLoss(2);
    EXPECT_TRUE(m_device->BeginScene());
    EXPECT_FALSE(m_device->BeginScene());
    DrawAll();
    EXPECT_EQ(m_device->Counters().draws, 0u);
    EXPECT_FALSE(m_device->PrimarySwapChain()->Present());

    const SwapChainDesc larger{.width = 40, .height = 30};
    EXPECT_FALSE(m_device->Reset(larger));
    EXPECT_FALSE(m_device->Reset(larger));
    EXPECT_TRUE(m_device->IsLost());
    ASSERT_TRUE(m_device->Reset(larger));
    EXPECT_TRUE(oldBackBuffer.expired());
    EXPECT_EQ(texture.use_count(), 1);
    EXPECT_EQ(m_device->DefaultDepthStencil()->Desc().width, 40u);

    BindBasics();
    m_device->SetTexture(0, texture.get());
    DrawAll();
    EXPECT_EQ(Shown().Count(kGreen), 40u * 30);
    EXPECT_TRUE(m_device->PrimarySwapChain()->Present());

    EXPECT_FALSE(m_device->Reset({.format = Format::DXT1}));
    EXPECT_EQ(Shown().Width(), 40) << "a failed reset changes nothing";
}

TEST_F(DeviceTest, AnotherSwapChainPresentsToItsOwnWindow)
{
    const auto window = Window::Create({.title = "Second", .clientSize = {24, 12}});
    const auto chain = m_device->CreateSwapChain({.window = window.get()});
    ASSERT_TRUE(chain);
    m_device->SetRenderTarget(0, chain->BackBuffer().get());
    ClearTo(0x000000FF);
    EXPECT_TRUE(chain->Present());
    DrawBox({20, 1, 24, 3}, kRed);

    EXPECT_EQ(Shown().Count(kBlue), 24u * 12 - 8) << "and its alpha reads as opaque";
    EXPECT_EQ(Picture(*m_device->PrimarySwapChain()->BackBuffer()).Count(kBlack), 256u);

    const TempFolder folder;
    ASSERT_TRUE(chain->SaveToFile(folder.Path("shot.bmp"), ImageFileFormat::Bmp));
    EXPECT_EQ(folder.Read("shot.bmp"), EncodeImageFile(chain->BackBuffer()->Read(), ImageFileFormat::Bmp));
    EXPECT_FALSE(chain->SaveToFile(folder.Path("missing/shot.bmp"), ImageFileFormat::Bmp));
    EXPECT_FALSE(chain->SaveToFile(folder.Path("shot.dds"), ImageFileFormat(4)));
}

TEST_F(DeviceTest, PresentingFillsTheWindowUpright)
{
    DrawBox({0, 0, 8, 4}, kRed);
    m_device->SetScissorRect({0, 0, 1, 1});
    m_device->SetRenderState(RenderState::ScissorEnable, true);
    ClearTo(kRed);
    ASSERT_TRUE(m_device->PrimarySwapChain()->Present());

    if (std::string_view(std::getenv("SDL_VIDEODRIVER")) != "offscreen")
        GTEST_SKIP() << "Only an off-screen window keeps its pixels when it is swapped.";
    const Size size = m_device->PrimarySwapChain()->Desc().window->ClientSize();
    Image bottomUp(size.width, size.height);
    glReadPixels(0, 0, size.width, size.height, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.pixels.data());
    EXPECT_EQ(Picture(bottomUp).Bounds(IsNearRgb(kRed, 127)),
              (Box{0, size.height * 3 / 4, size.width / 2, size.height}));
}

TEST_F(DeviceTest, ResourcesMayBeDroppedOnAnyThreadAndOutliveTheDevice)
{
    auto dropped = TargetOf(4, 4);
    std::thread([&] { dropped.reset(); }).join();
    EXPECT_TRUE(m_device->BeginScene());

    const auto managed = TextureOf(Image(1, 1, kRed));
    const auto target = TargetOf(4, 4);
    const auto buffer = m_device->CreateBuffer(BufferKind::Vertex, 4, false);
    const auto chain = m_device->PrimarySwapChain();
    std::string error;
    EXPECT_FALSE(Device::Create(nullptr, error)) << "one at a time";

    m_device.reset();
    SetUp();
    EXPECT_EQ(Picture(*managed->LevelSurface(0)).Centre(), kRed);
    EXPECT_FALSE(target->Lock(0));
    EXPECT_FALSE(buffer->Lock(0, 0, 0));
    EXPECT_FALSE(chain->Present());
    EXPECT_FALSE(m_device->SetTexture(0, managed.get()));
    EXPECT_FALSE(m_device->SetRenderTarget(0, target->LevelSurface(0).get()));
}

TEST_F(DeviceTest, TheEnvironmentCanPlanALossAfterSomePictures)
{
    m_device.reset();
    setenv("CORTHWYNE_LOSE_DEVICE", "2:1", 1);
    SetUp();
    unsetenv("CORTHWYNE_LOSE_DEVICE");
    EXPECT_TRUE(m_device->PrimarySwapChain()->Present());
    EXPECT_FALSE(m_device->IsLost());
    EXPECT_TRUE(m_device->PrimarySwapChain()->Present()) << "the picture that brings the loss is still shown";
    EXPECT_TRUE(m_device->IsLost());
    EXPECT_FALSE(m_device->PrimarySwapChain()->Present());
    const SwapChainDesc same{.width = kSize, .height = kSize};
    EXPECT_FALSE(m_device->Reset(same));
    ASSERT_TRUE(m_device->Reset(same));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m_device->PrimarySwapChain()->Present()) << "the loss comes once";
    EXPECT_FALSE(m_device->IsLost());
}

TEST(PlannedLossTest, ReadsPicturesAndRefusedResets)
{
    using Plan = std::optional<std::pair<std::uint32_t, std::uint32_t>>;
    const struct {
        const char* text;
        Plan plan;
    } cases[] = {
        {"120:7", std::pair{120u, 7u}},
        {"1:0", std::pair{1u, 0u}},
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"0:3", std::nullopt},
        {"5", std::nullopt},
        {"5:", std::nullopt},
        {"x:1", std::nullopt},
        {"5:1 ", std::nullopt},
        {"-1:2", std::nullopt},
        {"99999999999:1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePlannedLoss(c.text), c.plan) << (c.text ? c.text : "null");
}

TEST(DeviceStartTest, AnOldDriverIsTurnedDownInPlainWords)
{
    // The driver reads its environment once, so this needs a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto start = [] {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 1);
        std::string error;
        const bool started = Device::Create(nullptr, error) != nullptr;
        DebugOutput(error);
        _exit(started);
    };
    EXPECT_EXIT(start(), testing::ExitedWithCode(0), "needs a graphics driver with OpenGL 4.5");
}

} // namespace
} // namespace platform::gfx
