#include "EngineFixture.h"

#include "engine/core/HashMap.h"
#include "engine/device/BufferD3D.h"
#include "engine/device/TextureD3D.h"
#include "engine/device/TextureView.h"
#include "engine/device/VertexAssembly.h"
#include "engine/device/Viewport.h"
#include "engine/math/Matrix4x4.h"
#include "support/TempFolder.h"

#include <array>
#include <cstring>

namespace {

using enum SkSurfaceFormat;
using enum SkResourcePool;
using Type = gfx::ElementType;
using Usage = gfx::ElementUsage;
using ResourceTest = EngineTest;

gfx::Image Quadrants()
{
    gfx::Image image(2, 2);
    image.pixels = {kRed, kGreen, kBlue, kWhite};
    return image;
}

void ExpectQuadrants(const Picture& picture)
{
    const int last = picture.Width() - 2;
    EXPECT_THAT(picture.At(1, 1), IsNearRgb(kRed));
    EXPECT_THAT(picture.At(last, 1), IsNearRgb(kGreen));
    EXPECT_THAT(picture.At(1, last), IsNearRgb(kBlue));
    EXPECT_THAT(picture.At(last, last), IsNearRgb(kWhite));
}

TEST_F(ResourceTest, EqualLayoutsAndDeclarationsAreShared)
{
    const SkVertexElement spread[] = {{0, 0, Type::Float3, 0, Usage::Position},
                                      {2, 12, Type::Short2N, 0, Usage::TexCoord},
                                      {2, 0, Type::Float3, 0, Usage::Normal},
                                      gfx::kEndOfElements};
    const SkVertexElement moved[] = {{1, 12, Type::Short2N, 0, Usage::TexCoord},
                                     {1, 0, Type::Float3, 0, Usage::Normal},
                                     {0, 0, Type::Float3, 0, Usage::Position},
                                     gfx::kEndOfElements};
    const auto first = engine->CreateVertexDeclaration(spread);
    EXPECT_EQ(first->GetNumStreams(), 3u);
    EXPECT_EQ(first->GetStreamLayout(1), nullptr);
    EXPECT_EQ(first->GetStreamStride(2), 16u);
    EXPECT_EQ(engine->CreateVertexDeclaration(spread), first);
    EXPECT_EQ(first->GetRefCount(), 2);

    const auto second = engine->CreateVertexDeclaration(moved);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetStreamLayout(1), first->GetStreamLayout(2));
    EXPECT_NE(second->GetStreamLayout(0), declaration->GetStreamLayout(0));
    EXPECT_FALSE(first->GetStreamLayout(0)->IsEqual(first.Get()));
    EXPECT_EQ(engine->GetVertexStreamLayout(&gfx::kEndOfElements, 0), nullptr);
}

TEST_F(ResourceTest, AnAssemblyBindsAndHoldsItsBuffersUntilInvalidated)
{
    const float leftHalf[] = {-1, 1, 0, 1, -1, -1, 0, -1};
    const auto buffer = engine->CreateDynamicVertexBuffer(sizeof leftHalf);
    std::memcpy(buffer->Lock(), leftHalf, sizeof leftHalf);
    buffer->Unlock();
    EXPECT_EQ(buffer->GetChangeCounter(), 1u);

    const auto assembly = SkNew<CSkVertexAssembly>();
    ASSERT_TRUE(assembly->SetStream(0, buffer.Get(), 8) && assembly->Select());
    DrawQuad();
    EXPECT_EQ(Drawn(), (Picture::Box{0, 0, 8, kSide}));

    const int references = buffer->GetRefCount();
    assembly->Invalidate();
    EXPECT_EQ(buffer->GetRefCount(), references - 1);
    EXPECT_TRUE(assembly->IsInvalidated());
}

TEST_F(ResourceTest, TexturesDescribeTheirLevelsAndCountOnlyRealUnlocks)
{
    const auto texture = engine->CreateTexture(256, 256, 0, A8R8G8B8, Managed);
    EXPECT_TRUE(SkIsKindOf<ISkBaseTexture>(texture.Get()) && !SkIsKindOf<ISkVolumeTexture>(texture.Get()));
    EXPECT_EQ(texture->GetLevelCount(), 9u);
    EXPECT_EQ(texture->GetLevelWidth(3), 32u);
    EXPECT_EQ(texture->GetLevelSurface(8)->GetHeight(), 1u);
    EXPECT_EQ(texture->GetLevelSurface(9), nullptr);
    EXPECT_EQ(texture->SetLOD(20), 8u);

    EXPECT_FALSE(texture->Unlock(0));
    EXPECT_TRUE(texture->Lock(2) && texture->Unlock(2));
    EXPECT_EQ(texture->GetChangeCounter(), 1u);

    SkVisitedSet visited(16);
    EXPECT_EQ(texture->GetMemoryFootprint(&visited), 349524);
    EXPECT_EQ(texture->GetMemoryFootprint(&visited), ISkObject::kAlreadyCounted);
    EXPECT_EQ(engine->CreateTexture(8, 8, 2, DXT1, Managed)->GetMemoryFootprint(), 32 + 8);
    EXPECT_EQ(engine->CreateVolumeTexture(8, 4, 2, 2, L8, Managed)->GetMemoryFootprint(), 64 + 8);

    EXPECT_FALSE(engine->CreateTexture(0, 4, 1, A8R8G8B8, Managed));
    EXPECT_FALSE(engine->CreateRenderTarget(4, 4, 1, DXT1));
}

TEST_F(ResourceTest, APictureStaysUprightThroughEveryKindOfCopy)
{
    engine.MakeTexture(Quadrants())->Select(0);
    DrawQuad();
    ExpectQuadrants(engine.Read());

    const auto screen = engine->CreateScreenRenderTarget(1, A8R8G8B8);
    const auto half = engine->CreateRenderTarget(8, 8, 1, A8R8G8B8);
    const auto staging = engine->CreateTexture(16, 16, 0, X8R8G8B8, SystemMemory);
    const auto onDevice = engine->CreateTexture(16, 16, 0, X8R8G8B8, Default);
    ASSERT_TRUE(engine->StretchRect(&engine.SwapChain(), screen.Get(), 0));
    ASSERT_TRUE(engine->StretchRect(screen.Get(), half.Get(), 0));
    ASSERT_TRUE(engine->CopyTextureLevel(half.Get(), staging.Get(), 0));
    ASSERT_TRUE(staging->GenerateMipLevels());
    ASSERT_TRUE(engine->UpdateTexture(staging.Get(), onDevice.Get()));
    ExpectQuadrants(OffscreenEngine::Read(*onDevice, 1));

    engine.Clear();
    onDevice->Select(0);
    DrawQuad();
    ExpectQuadrants(engine.Read());
    engine.Read().Save();

    EXPECT_FALSE(engine->StretchRect(screen.Get(), half.Get(), 1));
    EXPECT_FALSE(engine->StretchRect(vertices.Get(), half.Get(), 0));
    EXPECT_FALSE(engine->CopyTextureLevel(half.Get(), staging.Get(), 1));
    EXPECT_FALSE(
        engine->UpdateTexture(staging.Get(), engine->CreateVolumeTexture(16, 16, 2, 1, X8R8G8B8, Default).Get()));

    const TempFolder folder;
    ASSERT_TRUE(engine.SwapChain().SaveToFile(folder.Path("shot.bmp"), gfx::ImageFileFormat::Bmp));
    EXPECT_THAT(folder.ReadText("shot.bmp"), testing::StartsWith("BM"));
}

TEST_F(ResourceTest, AViewMapsAndDrawsIntoItsRectangle)
{
    const auto page = engine->CreateRenderTarget(256, 128, 1, A8R8G8B8);
    const auto depth = engine->CreateDepthStencilSurface(256, 128, D24S8);
    const auto view = engine->CreateTextureView();
    ASSERT_TRUE(view->SetTexture(page.Get()));
    view->SetSize(64, 32);
    EXPECT_EQ(view->GetTextureTransform().m[3][0], 0);
    view->SetOrigin(64, 16);
    const CSkMatrix4x4 expected{{0.25f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 1, 0}, {0.25f, 0.125f, 0, 1}};
    EXPECT_EQ(view->GetTextureTransform(), expected);

    ASSERT_TRUE(page->SelectLevelAsRenderTarget(0, 0) && depth->SelectAsDepthStencil());
    engine.Clear();
    ASSERT_TRUE(view->GetViewport()->Select());
    DrawQuad();
    EXPECT_EQ(Drawn(), (Picture::Box{64, 16, 128, 48}));

    EXPECT_FALSE(view->IsInvalidated());
    view->Invalidate();
    EXPECT_TRUE(view->IsInvalidated());
    EXPECT_EQ(view->GetTextureTransform(), CSkMatrix4x4::Identity());
}

TEST_F(ResourceTest, AnOcclusionQueryCountsThePixelsOfADraw)
{
    const auto query = engine->CreateQuery(gfx::QueryKind::Occlusion);
    ASSERT_TRUE(query->Begin());
    DrawQuad();
    ASSERT_TRUE(query->End());
    EXPECT_EQ(query->Result(true), kSide * kSide);
}

/// A device buffer that remembers how it was locked.
class RecordingBuffer final : public gfx::Buffer {
public:
    gfx::BufferKind Kind() const override { return gfx::BufferKind::Vertex; }
    std::uint32_t Size() const override { return sizeof bytes; }
    void* Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t flags) override
    {
        lock = {offset, size, flags};
        return bytes;
    }
    bool Unlock() override { return true; }

    std::array<std::uint32_t, 3> lock{};
    std::uint8_t bytes[64]{};
};

TEST(DeviceBuffers, LocksAlwaysSkipTheSystemLockAndDynamicOnesDiscard)
{
    constexpr std::uint32_t kReadOnly = gfx::kLockReadOnly;
    constexpr std::uint32_t kNoSystemLock = gfx::kLockNoSystemLock;
    constexpr std::uint32_t kDiscard = gfx::kLockDiscard;
    constexpr std::uint32_t kNoOverwrite = gfx::kLockNoOverwrite;
    constexpr std::uint32_t kUnknownBits = 0x4001;
    struct Case {
        bool dynamic;
        std::uint32_t asked;
        std::uint32_t passed;
    };
    const Case cases[] = {
        {true, 0, kNoSystemLock | kDiscard},
        {false, kReadOnly, kReadOnly | kNoSystemLock},
        {false, 0, kNoSystemLock},
        {false, kDiscard | kUnknownBits, kDiscard | kNoSystemLock},
        {true, kNoOverwrite, kNoOverwrite | kDiscard | kNoSystemLock},
    };
    for (const Case& test : cases) {
        const auto onDevice = std::make_shared<RecordingBuffer>();
        const auto buffer = SkNew<CSkVertexBufferD3D>(onDevice, test.dynamic);
        EXPECT_EQ(buffer->Lock(0, 0, test.asked), onDevice->bytes);
        EXPECT_EQ(onDevice->lock, (std::array<std::uint32_t, 3>{0, 0, test.passed})) << test.asked;
        EXPECT_EQ(buffer->GetSize(), 64u);
        buffer->Invalidate();
        EXPECT_EQ(buffer->Lock(0, 0, test.asked), nullptr);
    }
}

} // namespace
