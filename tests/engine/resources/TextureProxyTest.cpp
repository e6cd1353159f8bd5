#include "TextureFixtures.h"
#include "engine/core/MemoryStream.h"
#include "engine/resources/TextureData.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/device/OffscreenEngine.h"
#include "support/engine/RunningEngine.h"

#include <numeric>

namespace {

using enum SkSurfaceFormat;

/// A version 1 chunk of an object without a name.
ByteBuffer Chunk(std::string_view guid, std::string_view fields)
{
    ByteBuffer bytes = Hex(std::string(guid) + "01000000");
    for (const ByteBuffer& part : {StreamBytesOf(*SkNew<ISkObject>()), Hex(fields)})
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

constexpr std::string_view kSurfaceGuid = "D4EA1B5F 1F4E3D30 9A60EBAE AB9064FE";
constexpr std::string_view kFlatGuid = "94000E5E F145AB1C 17B566B7 25ED78DC";
constexpr std::string_view kVolumeGuid = "6F2693C5 DE4BDD06 9AA9F683 B35B7993";

// 4 x 4 DXT1 in three levels, of which the two small ones have no bytes.
const ByteBuffer kFlatChunk = Chunk(kFlatGuid, "04000000 04000000 03000000 'DXT1' 01000000  00F8 1F00 E4E4E4E4");
// 2 x 2 x 2 L8 in two levels.
const ByteBuffer kVolumeChunk =
    Chunk(kVolumeGuid, "02000000 02000000 02000000 02000000 32000000 00000000  01020304 05060708  09");
// 2 x 1 R5G6B5.
const ByteBuffer kSurfaceChunk = Chunk(kSurfaceGuid, "02000000 01000000 17000000  00F8 1F00");

template <class T>
SkRef<T> ReadChunk(ByteView bytes)
{
    CSkMemoryStream stream(bytes);
    const auto object = SkNew<T>();
    return object->SerializeFrom(stream) ? object : nullptr;
}

} // namespace

TEST(TextureProxy, ChainEndsBeforeASideReachesZero)
{
    struct Case {
        std::uint32_t width, height, wanted;
        SkSurfaceFormat format;
        std::uint32_t levels, pitch;
    };
    for (const Case& c : {Case{16, 16, 1, DXT1, 1, 32}, Case{16, 16, 0, DXT5, 5, 64}, Case{8, 2, 0, A8R8G8B8, 2, 32},
                          Case{7, 5, 9, R8G8B8, 3, 21}, Case{0, 64, 0, L8, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const auto proxy = BlankProxy(c.width, c.height, c.wanted, c.format);
        EXPECT_EQ(proxy->GetLevelCount(), c.levels);
        EXPECT_EQ(proxy->Lock(0).rowPitch, c.pitch);
        EXPECT_FALSE(proxy->Lock(c.levels));
        EXPECT_EQ(proxy->GetLevelSurface(c.levels), nullptr);
    }
    EXPECT_EQ(BlankProxy(8, 2, 0)->GetLevelWidth(3), 1u);
    EXPECT_EQ(BlankProxy(8, 2, 0)->GetLevelWidth(32), 0u);
}

TEST(TextureProxy, SurfacesShareTheLevelsAndMayOutliveThem)
{
    const auto proxy = ProxyOf(gfx::Image(8, 4, 0xFF112233), 0);
    const SkRef<ISkSurface> surface = proxy->GetLevelSurface(1);
    EXPECT_EQ(surface->GetWidth(), 4u);
    EXPECT_EQ(surface->Lock().bits, proxy->Lock(0).bits + 8 * 4 * 4);

    const std::uint32_t changes = proxy->GetChangeCounter();
    surface->Unlock();
    proxy->Unlock(2);
    EXPECT_EQ(proxy->GetChangeCounter(), changes + 1);

    proxy->Allocate(2, 2, 1, A8R8G8B8);
    EXPECT_EQ(surface->Lock().bits[0], 0x33);
    EXPECT_EQ(RunningEngine::Read(*proxy).Count(0), 4u);
}

TEST(TextureProxy, ChunksAreReadAndWrittenByteForByte)
{
    const auto flat = ReadChunk<CSkTexture_Proxy>(kFlatChunk);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->GetLevelCount(), 3u);
    EXPECT_EQ(flat->GetLOD(), 1u);
    EXPECT_EQ(RunningEngine::Read(*flat).At(1, 3), 0xFF0000FF);
    EXPECT_EQ(StreamBytesOf(*flat), kFlatChunk);

    const auto volume = ReadChunk<CSkVolumeTexture_Proxy>(kVolumeChunk);
    ASSERT_TRUE(volume);
    const SkLockedLevel top = volume->Lock(0);
    EXPECT_EQ(top.bits[top.slicePitch + top.rowPitch], 7);
    EXPECT_EQ(volume->Lock(1).bits[0], 9);
    EXPECT_EQ(StreamBytesOf(*volume), kVolumeChunk);

    const auto surface = ReadChunk<CSkSurface>(kSurfaceChunk);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->Lock().bits[2], 0x1F);
    EXPECT_EQ(StreamBytesOf(*surface), kSurfaceChunk);
}

TEST(TextureProxy, RefusesChunksThatClaimMoreThanTheyHold)
{
    EXPECT_FALSE(ReadChunk<CSkTexture_Proxy>(ByteView(kFlatChunk).first(kFlatChunk.size() - 1)));
    EXPECT_FALSE(ReadChunk<CSkTexture_Proxy>(kVolumeChunk));
    EXPECT_FALSE(ReadChunk<CSkTexture_Proxy>(Chunk(kFlatGuid, "04000000 04000000 01000000 07000000 00000000")));
    // Levels without a whole block need no bytes, but they do need memory.
    EXPECT_FALSE(
        ReadChunk<CSkVolumeTexture_Proxy>(Chunk(kVolumeGuid, "03000000 00000100 00000100 01000000 'DXT5' 00000000")));

    ForEachDamagedCopy(kFlatChunk, [](ByteView bytes) {
        if (const auto proxy = ReadChunk<CSkTexture_Proxy>(bytes))
            StreamBytesOf(*proxy);
    });
    ForEachDamagedCopy(kVolumeChunk, [](ByteView bytes) {
        if (const auto proxy = ReadChunk<CSkVolumeTexture_Proxy>(bytes))
            StreamBytesOf(*proxy);
    });
    ForEachDamagedCopy(kSurfaceChunk, [](ByteView bytes) { ReadChunk<CSkSurface>(bytes); });
}

TEST(TextureProxy, BoundProxyAnswersForItsDeviceTextureAndStillStreams)
{
    OffscreenEngine engine;
    const auto proxy = ProxyOf(Ramp(8, 8), 0);
    proxy->SetTextureName("ramp");
    const ByteBuffer unbound = StreamBytesOf(*proxy);
    EXPECT_FALSE(proxy->Bind(nullptr));
    EXPECT_EQ(proxy->GetPool(), SkResourcePool::SystemMemory);

    const auto onDevice = engine->CreateTexture(8, 8, 4, A8R8G8B8, SkResourcePool::Managed);
    ASSERT_TRUE(SkTexture_Copy(proxy.Get(), onDevice.Get()));
    ASSERT_TRUE(proxy->Bind(onDevice.Get()));
    EXPECT_EQ(proxy->GetPool(), SkResourcePool::Managed);
    EXPECT_EQ(proxy->GetLevelSurface(2), onDevice->GetLevelSurface(2));
    EXPECT_STREQ(proxy->GetTextureName(), "ramp");
    EXPECT_TRUE(SkTexture_Copy(proxy.Get(), onDevice.Get()));
    EXPECT_EQ(StreamBytesOf(*proxy), unbound);

    proxy->Allocate(4, 4, 1, L8);
    EXPECT_EQ(proxy->GetBoundTexture(), nullptr);
}

TEST(TextureProxy, VolumeLevelsSurviveTheDevice)
{
    OffscreenEngine engine;
    const auto volume = SkNew<CSkVolumeTexture_Proxy>();
    volume->Allocate(4, 4, 4, 0, A8R8G8B8);
    std::uint8_t* bytes = volume->Lock(0).bits;
    std::iota(bytes, bytes + (64 + 8 + 1) * 4, std::uint8_t{1});
    const ByteBuffer unbound = StreamBytesOf(*volume);

    const auto onDevice = engine->CreateVolumeTexture(4, 4, 4, 3, A8R8G8B8, SkResourcePool::Managed);
    ASSERT_TRUE(SkTexture_Copy(volume.Get(), onDevice.Get()));
    ASSERT_TRUE(volume->Bind(onDevice.Get()));
    EXPECT_EQ(StreamBytesOf(*volume), unbound);

    volume->Allocate(4, 4, 4, 3, A8R8G8B8);
    ASSERT_TRUE(SkTexture_Copy(onDevice.Get(), volume.Get()));
    EXPECT_EQ(StreamBytesOf(*volume), unbound);
    EXPECT_FALSE(SkTexture_Copy(volume.Get(), SkNew<CSkVolumeTexture_Proxy>(4, 4).Get()));
}
