#include "engine/world/terrain/SplatIDMap.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/resources/TextureProxy.h"
#include "engine/world/terrain/TerrainTables.h"
#include "engine/world/terrain/TextureList.h"
#include "sample/world/WorldWriter.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/Streaming.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest.h>

namespace {

const std::string kMapGuid = "244CD87C CB41987D CB4EB0B3 0FA672EA";

/// A compact map with the ids 3 and 7 and one weight texture of the side and levels given, its blocks all 0xAB.
std::vector<std::uint8_t> CompactMap(int width, int height, int levels, std::size_t blockBytes)
{
    std::vector<std::uint8_t> bytes = Hex(kMapGuid + "01000000 48000000 02000000 0300 0700 01000000");
    for (const int value : {levels, width, height}) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    bytes.insert(bytes.end(), blockBytes, 0xAB);
    return bytes;
}

TEST(SplatIDMap, ReadsTheBlocksOfEveryLevelOfTheCompactForm)
{
    // 256 x 256 in nine levels: 32768, 8192, 2048, 512, 128, 32 and 8 bytes, and none for 2 x 2 and 1 x 1.
    const std::vector<std::uint8_t> square = CompactMap(256, 256, 9, 43688);
    // 256 x 128 in one level: 32 rows of 64 blocks.
    const std::vector<std::uint8_t> wide = CompactMap(256, 128, 1, 16384);
    for (const auto& bytes : {square, wide}) {
        CSkMemoryStream stream(bytes);
        auto map = SkNew<CSkSplatIDMap>();
        ASSERT_TRUE(map->SerializeFrom(stream));
        EXPECT_EQ(stream.GetRemaining(), 0u);
        CSkMemoryStream skipped(bytes);
        EXPECT_TRUE(CSkSplatIDMap::SkipStream(skipped));
        EXPECT_EQ(skipped.GetRemaining(), 0u);

        EXPECT_EQ(map->GetLayerCount(), 2u);
        EXPECT_EQ(map->GetSplatID(1), 7);
        EXPECT_TRUE(map->GetTextures().empty()) << "built on the main thread only";
        map->BuildTextures();
        ASSERT_EQ(map->GetTextures().size(), 1u);
        CSkTexture_Proxy& texture = *map->GetTextures()[0];
        EXPECT_EQ(texture.GetLevelWidth(0), 256u);
        const SkLockedLevel level = texture.Lock(0);
        ASSERT_TRUE(level);
        EXPECT_EQ(level.bits[0], 0xAB);
        texture.Unlock(0);
    }
    auto shortOne = SkNew<CSkSplatIDMap>();
    CSkMemoryStream cut(ByteView(square).first(square.size() - 1));
    EXPECT_FALSE(shortOne->SerializeFrom(cut));
}

TEST(SplatIDMap, KeepsTheEditingFormAndClonesItsLayers)
{
    const std::vector<std::uint8_t> bytes =
        Hex(kMapGuid + "02000000 02000000 02000000 0000803F 00000000 00000000 00000000 01000000 05000100 01020304");
    auto map = SkNew<CSkSplatIDMap>();
    ASSERT_TRUE(ReadInto(*map, bytes));
    EXPECT_EQ(map->GetLayerCount(), 1u);
    EXPECT_EQ(map->GetSplatID(0), 5) << "the low 16 bits of the id";
    EXPECT_EQ(BytesOf(*map), bytes);
    CSkMemoryStream skipped(bytes);
    EXPECT_TRUE(CSkSplatIDMap::SkipStream(skipped));
    EXPECT_EQ(skipped.GetRemaining(), 0u);

    // The clone's grid is twice the base resolution; the stored weights fill its start.
    const auto clone = SkClone(*map);
    EXPECT_EQ(clone->GetLayerCount(), 1u);
    EXPECT_EQ(BytesOf(*clone).size(), bytes.size() + 12);
    // A base resolution far past any weight grid is damage: the clone gets no grid rather than a huge one.
    auto huge = SkNew<CSkSplatIDMap>();
    ASSERT_TRUE(ReadInto(*huge, Hex(kMapGuid + "02000000 00000040 02000000 0000803F 00000000 00000000 00000000 "
                                               "01000000 05000100 01020304")));
    EXPECT_EQ(SkClone(*huge)->GetLayerCount(), 0u);

    auto other = SkNew<CSkSplatIDMap>();
    ASSERT_TRUE(ReadInto(*other, Hex(kMapGuid + "07000000")));
    EXPECT_EQ(other->GetLayerCount(), 0u);

    ForEachDamagedCopy(CompactMap(16, 16, 3, 128 + 32 + 8), [](std::span<const std::uint8_t> damaged) {
        auto copy = SkNew<CSkSplatIDMap>();
        if (ReadInto(*copy, damaged)) {
            copy->BuildTextures();
        }
        CSkMemoryStream stream(damaged);
        CSkSplatIDMap::SkipStream(stream);
    });
}

class TextureListTest : public testing::Test {
protected:
    SkRef<CSkTextureList> Loaded(const std::function<void(sample::WorldWriter&)>& fill)
    {
        {
            sample::WorldWriter world(m_engine.Folder().Path("list.db"));
            fill(world);
        }
        auto store = SkNew<CSkDataStore_Disk>();
        EXPECT_TRUE(store->Open(m_engine.Folder().Path("list.db"), true));
        auto list = SkNew<CSkTextureList>();
        for (int i = 0; i < 4; ++i)
            list->AddEntry({});
        list->LoadFromStore(*store);
        return list;
    }

    RunningEngine m_engine;
};

TEST_F(TextureListTest, ReadsBothFormsOfEntry)
{
    m_engine.AddTexture("ground/old.dds", gfx::Image(4, 4, 0xFF00FF00));
    const auto list = Loaded([](sample::WorldWriter& world) {
        world.AddTexture("ground\\new", 10.0f);
        world.Put(SkTerrainTable::kTextureList, BytesOf(std::int32_t{1}),
                  Hex("9BF3E22A 8748D753 7A45598A 5FDC7554 01000000 01000000 00 00004040"));
        world.Put(SkTerrainTable::kTextureList, BytesOf(std::int32_t{2}), Hex("'ground\\old' 00"));
    });
    EXPECT_EQ(list->GetEntry(0)->name, "ground\\new");
    EXPECT_EQ(list->GetScale(0), 10.0f);
    EXPECT_EQ(list->GetEntry(1)->name, std::nullopt) << "a name of only its terminating zero";
    EXPECT_EQ(list->GetScale(1), 3.0f);
    ASSERT_NE(list->GetEntry(2)->texture, nullptr) << "a legacy entry is loaded at once";
    EXPECT_EQ(list->GetScale(2), 24.0f);
    EXPECT_TRUE(list->GetEntry(3)->modified) << "a legacy record marks the whole list";
    EXPECT_EQ(list->GetScale(3000), 24.0f);
    EXPECT_EQ(list->UseTexture(3000), nullptr);

    const auto modern = Loaded([](sample::WorldWriter& world) { world.AddTexture("ground\\new"); });
    EXPECT_FALSE(modern->GetEntry(0)->modified);
}

TEST_F(TextureListTest, LetsGoOfATextureThatHasNotBeenUsedForLong)
{
    m_engine.AddTexture("ground/new.dds", gfx::Image(4, 4, 0xFF00FF00));
    const auto list = Loaded([](sample::WorldWriter& world) { world.AddTexture("ground\\new"); });
    list->SetAutomaticRelease(true);
    for (int frame = 0; frame < 100; ++frame)
        list->Age();
    ASSERT_NE(list->UseTexture(0), nullptr);
    // Used at frame 100: kept up to frame 629, let go at the first sweep more than 500 frames later.
    for (int frame = 101; frame < 630; ++frame)
        list->Age();
    EXPECT_NE(list->GetEntry(0)->texture, nullptr);
    list->Age();
    EXPECT_EQ(list->GetEntry(0)->texture, nullptr);
    EXPECT_EQ(list->GetEntry(0)->name, "ground\\new") << "the name stays, to load it again";
    EXPECT_NE(list->UseTexture(0), nullptr);
}

} // namespace
