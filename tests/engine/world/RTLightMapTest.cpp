#include "engine/core/MemoryStream.h"
#include "engine/core/Settings.h"
#include "engine/shaders/Shader.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/terrain/TerrainChunk.h"
#include "sample/world/WorldWriter.h"
#include "support/picture/Picture.h"
#include "support/scene/TestScene.h"

#include <gtest/gtest.h>

namespace {

constexpr int kChunks = 20;
constexpr int kCells = 8;
constexpr float kSpacing = 4.0f;
constexpr float kSize = kCells * kSpacing;

void SetSetting(std::string_view name, std::int32_t value)
{
    SkEngine_GetSettings()->SetSetting(name, value);
}

/// Flat chunks in a row, seen from above.
class RTLightMapTest : public testing::Test {
protected:
    RTLightMapTest()
    {
        SetSetting("RTLightMap:texture size", 32);
        for (int x = 0; x < kChunks; ++x) {
            const sample::Landscape land{.height = [](float, float) { return 0.0f; }};
            const ByteBuffer bytes = sample::ChunkStream(
                land, {.countX = kChunks, .countZ = 1, .dimension = kCells, .spacing = kSpacing}, x, 0, 8);
            CSkMemoryStream stream(bytes);
            auto chunk = SkNew<CSkOptimalTerrain_Chunk>();
            EXPECT_TRUE(chunk->ReadStream(stream, SkChunkReadMode::Full));
            m_scene.Root().AddChild(*chunk);
            m_chunks.push_back(chunk);
        }
        m_scene.LookAt({kChunks * kSize / 2, 400, kSize / 2 - 1}, {kChunks * kSize / 2, 0, kSize / 2});
    }

    ISkBaseTexture* LightMapOf(int chunk) const
    {
        return m_chunks[static_cast<std::size_t>(chunk)]->GetMaterial().GetTexture(SkTextureChannel::kTerrainLightMap);
    }

    /// How many light maps have been drawn, which leaves them white where nothing stands.
    int DrawnCount() const
    {
        int drawn = 0;
        for (int chunk = 0; chunk < kChunks; ++chunk) {
            auto* map = static_cast<ISkTexture*>(LightMapOf(chunk));
            drawn += map && RunningEngine::Read(*map).At(2, 2) == Pixel(0xFFFFFFFF);
        }
        return drawn;
    }

    TestScene m_scene{256, 64};
    std::vector<SkRef<CSkOptimalTerrain_Chunk>> m_chunks;
};

TEST_F(RTLightMapTest, DrawsElevenLightMapsAFrameAndDropsThemWhenDisabled)
{
    m_scene.Render();
    EXPECT_EQ(LightMapOf(0), nullptr) << "off by default";

    SetSetting("RTLightMap:enable", 1);
    m_scene.Render();
    for (int chunk = 0; chunk < kChunks; ++chunk)
        ASSERT_NE(LightMapOf(chunk), nullptr) << chunk;
    EXPECT_EQ(DrawnCount(), 11);
    m_scene.Render();
    EXPECT_EQ(DrawnCount(), kChunks);

    SetSetting("RTLightMap:enable", 0);
    m_scene.Render();
    EXPECT_EQ(LightMapOf(3), nullptr);
}

TEST_F(RTLightMapTest, ShadesTheGroundUnderTheWorldObjects)
{
    SetSetting("RTLightMap:enable", 1);
    const auto objects = SkNew<CSkWorld_ObjectManager>();
    const auto box = TestScene::Model(sample::Shape::Box({10, 10, 10}), *TestScene::Material(0xFF000000),
                                      {kSize * 0.5f, 20.0f, kSize * 0.5f});
    objects->AddChild(*box);
    m_scene.Root().AddChild(*objects);
    m_scene.Render();
    m_scene.Render();
    auto* map = static_cast<ISkTexture*>(LightMapOf(0));
    ASSERT_NE(map, nullptr);
    const Picture picture = RunningEngine::Read(*map);
    picture.Save("light map");
    EXPECT_LT(picture.At(16, 16).Red(), 0x80) << "under the box";
    EXPECT_EQ(picture.At(1, 1), Pixel(0xFFFFFFFF)) << "in the open";

    // Once the chunk goes its light map is let go with it.
    m_scene.Root().RemoveChild(*m_chunks[0]);
    m_chunks[0].Reset();
    m_scene.Render();
}

} // namespace
