#include "engine/world/terrain/Backdrop.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/world/terrain/TerrainChunk.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

SkRef<CSkWorld_Backdrop> Built(std::int32_t cells, std::int32_t levels, float height = 0.0f)
{
    std::vector<float> heights(static_cast<std::size_t>((cells + 1) * (cells + 1)));
    for (std::size_t i = 0; i < heights.size(); ++i)
        heights[i] = height ? height : static_cast<float>(i % 7);
    auto backdrop = SkNew<CSkWorld_Backdrop>();
    EXPECT_TRUE(backdrop->Build({100, 0, 200}, levels, 8.0f, cells, heights));
    return backdrop;
}

ISkMesh& FullMesh(CSkWorld_Backdrop& backdrop)
{
    return *backdrop.GetMesh(0).mesh;
}

TEST(Backdrop, HasSkirtsAndABatchForEachLevel)
{
    const auto small = Built(2, 1);
    EXPECT_EQ(FullMesh(*small).GetNumVertices(), 21u);
    EXPECT_EQ(FullMesh(*small).GetTopology()->GetNumIndices(), 72u);

    const auto large = Built(64, 3);
    ASSERT_EQ(large->GetLevelCount(), 3);
    const std::uint32_t counts[] = {26112, 6912, 1920};
    for (std::int32_t level = 0; level < 3; ++level) {
        large->SetLevel(level);
        EXPECT_EQ(FullMesh(*large).GetBatch(0)->count * 3, counts[level]) << level;
        EXPECT_EQ(large->GetMesh(1).mesh, large->GetMesh(0).mesh) << "any index is the level shown";
    }
    large->SetLevel(7);
    EXPECT_EQ(FullMesh(*large).GetBatch(0)->count * 3, counts[2]) << "a level it lacks is the nearest it has";

    const CSkAABB& extent = large->GetExtent();
    EXPECT_EQ(extent.min, CSkVector3(100, 0, 200));
    EXPECT_EQ(extent.max, CSkVector3(100 + 64 * 8, 6, 200 + 64 * 8));
}

TEST(Backdrop, PacksItsGridAndAFlatOneToZero)
{
    const auto flat = Built(4, 2, 12.0f);
    const auto step = flat->GetMesh(0).material->GetParameterBlock().GetParameter(skPARAMTYPE_TERRAIN_HEIGHT_STEP);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->AsFloat(), 0.0f);
    for (const SkBlendIndices& packed : FullMesh(*flat).GetMorphTarget(0)->GetBlendIndices())
        ASSERT_EQ(packed[2] * 255 + packed[3], 0);

    // Point (3, 1) is the ninth, at height 1 of a grid from 0 to 6: 10837.5 steps of 6 / 65025, cut to 42 times 255
    // and 127.
    const auto hills = Built(4, 1);
    const SkBlendIndices packed = FullMesh(*hills).GetMorphTarget(0)->GetBlendIndices()[5 * 1 + 3];
    EXPECT_EQ(packed, (SkBlendIndices{3, 1, 42, 127}));
}

TEST(Backdrop, StreamsItsKeyGridAndHeights)
{
    const auto backdrop = Built(2, 1);
    backdrop->SetKey(0x00030004);
    const std::vector<std::uint8_t> bytes = BytesOf(*backdrop);
    const std::vector<std::uint8_t> entity = BytesOf(*SkNew<CSkEntity>());
    const std::vector<std::uint8_t> fields =
        Hex("04000300  0000C842 00000000 00004843  00000041  02000000 01000000"
            "00000000 0000803F 00000040 00004040 00008040 0000A040 0000C040 00000000 0000803F");
    ASSERT_EQ(bytes.size(), 20 + entity.size() + fields.size());
    EXPECT_EQ(std::vector(bytes.begin(), bytes.begin() + 20), Hex("0B209C2B 8D4DE111 24207299 89CE1E0B 01000000"));
    EXPECT_EQ(std::vector(bytes.end() - static_cast<std::ptrdiff_t>(fields.size()), bytes.end()), fields);

    const auto copy = ObjectFrom<CSkWorld_Backdrop>(bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKey(), 0x00030004);
    EXPECT_EQ(BytesOf(*copy), bytes);
}

TEST(Backdrop, SurvivesDamagedStreams)
{
    const std::vector<std::uint8_t> valid = BytesOf(*Built(8, 2));
    ForEachDamagedCopy(valid, [](std::span<const std::uint8_t> bytes) {
        auto backdrop = SkNew<CSkWorld_Backdrop>();
        CSkMemoryStream stream(bytes);
        if (backdrop->SerializeFrom(stream)) {
            EXPECT_GT(backdrop->GetLevelCount(), 0);
            EXPECT_TRUE(backdrop->GetMesh(0));
            EXPECT_TRUE(std::isfinite(backdrop->GetExtent().min.y) && std::isfinite(backdrop->GetExtent().max.y));
            EXPECT_TRUE(std::isfinite(backdrop->GetLocalBounds().radius));
        }
    });

    // A height that is no number is damage, not a backdrop of no size.
    std::vector<float> heights(9, 1.0f);
    heights[4] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(SkNew<CSkWorld_Backdrop>()->Build({}, 1, 8.0f, 2, heights));
    heights[4] = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(SkNew<CSkWorld_Backdrop>()->Build({}, 1, 8.0f, 2, heights));
}

} // namespace
