#include "engine/world/water/Water.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/resources/Mesh.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

template <class T>
SkRef<CSkMojo_AttributeParcel<T>> Grid(std::int32_t side, T value, std::int32_t border = 0)
{
    auto grid = SkNew<CSkMojo_AttributeParcel<T>>(side, side, value);
    grid->SetOrigin({50, 0, 70});
    grid->SetSpacing(2.0f);
    grid->SetBorder(border);
    return grid;
}

SkRef<CSkWorld_Water> Surface(std::int32_t side, std::uint8_t flags, std::int32_t border = 0)
{
    auto water = SkNew<CSkWorld_Water>();
    EXPECT_TRUE(water->SetGrids({Grid(side, 12.5f, border), Grid<std::uint32_t>(side, 0x336699, border),
                                 Grid<std::uint8_t>(side, flags, border)}));
    return water;
}

std::optional<std::uint32_t> FlagsBelow(CSkWorld_Water& water, float x, float z)
{
    CSkCollisionQuery_Segment_Nearest query(CSkSegment3::Between({x, 100, z}, {x, -100, z}));
    water.QueryCollision(query);
    return query.hit ? std::optional(query.triangleFlags) : std::nullopt;
}

TEST(Water, BuildsTheAreaWithinTheBorderWherePatchesHoldWater)
{
    const auto water = Surface(5, SkWaterGrids::kPresent | 63, 1);
    const ISkMesh& mesh = *water->GetMesh(0).mesh;
    ASSERT_EQ(mesh.GetNumVertices(), 9u);
    EXPECT_EQ(mesh.GetMorphTarget(0)->GetPositions()[0], CSkVector3(52, 12.5f, 72));
    EXPECT_EQ(mesh.GetMorphTarget(0)->GetPositions()[8], CSkVector3(56, 12.5f, 76));
    EXPECT_EQ(mesh.GetMorphTarget(0)->GetDiffuse()[4], 0xFF336699u);
    EXPECT_EQ(mesh.GetNumPrimitives(), 8u);
    EXPECT_EQ(water->GetWaterPlane().d, -12.5f);
    EXPECT_FALSE(water->GetMesh(1));

    EXPECT_EQ(Surface(5, 63)->GetMesh(0).mesh->GetNumPrimitives(), 0u) << "no vertex is marked as water";
}

TEST(Water, RefusesGridsThatDoNotCoverTheSurface)
{
    auto water = SkNew<CSkWorld_Water>();
    EXPECT_FALSE(water->SetGrids({Grid(5, 0.0f), Grid<std::uint32_t>(4, 0), Grid<std::uint8_t>(5, 0)}));
    EXPECT_FALSE(water->SetGrids({Grid(5, 0.0f), Grid<std::uint32_t>(5, 0), nullptr}));
    EXPECT_FALSE(water->SetGrids({Grid(300, 0.0f), Grid<std::uint32_t>(300, 0), Grid<std::uint8_t>(300, 0)}))
        << "more points than 16-bit indices reach";
    EXPECT_FALSE(water->SetGrids(
        {Grid(5, std::numeric_limits<float>::quiet_NaN()), Grid<std::uint32_t>(5, 0), Grid<std::uint8_t>(5, 0)}))
        << "heights that are no numbers";
    EXPECT_FALSE(water->GetMesh(0));
}

TEST(Water, FlagsItsTrianglesByTheTypeOfItsBody)
{
    const auto water = Surface(3, SkWaterGrids::kPresent);
    EXPECT_EQ(FlagsBelow(*water, 52, 72), SkCollisionFlags::kWater);
    water->SetCollisionMode(SkWaterSurfaceType::Plain);
    EXPECT_EQ(FlagsBelow(*water, 52, 72), SkCollisionFlags::kPlainSurface);
    water->SetCollisionMode(SkWaterSurfaceType::Unflagged);
    EXPECT_EQ(FlagsBelow(*water, 52, 72), 0u);
    EXPECT_FALSE(FlagsBelow(*water, 40, 72));
}

TEST(Water, StreamsQuantisedHeightsAndRawGrids)
{
    const auto water = Surface(3, SkWaterGrids::kPresent | 10);
    water->SetBodyGUID(CSkGUID(1, 2, 3, 4));
    const std::vector<std::uint8_t> bytes = BytesOf(*water);
    const std::vector<std::uint8_t> entity = BytesOf(*SkNew<CSkEntity>());
    // Equal heights are all step 0 between a minimum and a maximum of 12.5.
    const std::vector<std::uint8_t> heights =
        Hex("00004842 00000000 00008C42  00000040  00000000 03000000 03000000  00004841 00004841"
            "0000 0000 0000 0000 0000 0000 0000 0000 0000");
    const std::size_t head = 16 + 4 + 16;
    ASSERT_GT(bytes.size(), head + entity.size() + heights.size());
    EXPECT_EQ(std::vector(bytes.begin(), bytes.begin() + 20), Hex("AC531F9E 674641D1 1032C487 5FB8ED4C 03000000"));
    EXPECT_EQ(std::vector(bytes.begin() + static_cast<std::ptrdiff_t>(head + entity.size()),
                          bytes.begin() + static_cast<std::ptrdiff_t>(head + entity.size() + heights.size())),
              heights);

    const auto copy = ObjectFrom<CSkWorld_Water>(bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBodyGUID(), CSkGUID(1, 2, 3, 4));
    EXPECT_EQ(copy->GetMesh(0).mesh->GetMorphTarget(0)->GetPositions()[4], CSkVector3(52, 12.5f, 72));
    EXPECT_EQ(BytesOf(*copy), bytes);
}

TEST(Water, MovesAnOlderSurfaceToWhereItsGridsLay)
{
    // Version 2: a 3 x 3 grid at (10, 0, 20) with spacing 1, heights 1 to 3 by row, colours and flags.
    const std::vector<std::uint8_t> record =
        Hex("AC531F9E 674641D1 1032C487 5FB8ED4C 02000000  01000000 02000000 03000000 04000000"
            "00002041 00000000 0000A041 0000803F 00000000 03000000 03000000 0000803F 00004040"
            "0000 0000 0000  3075 3075 3075  60EA 60EA 60EA"
            "00002041 00000000 0000A041 0000803F 00000000 03000000 03000000 112233FF 112233FF 112233FF"
            "112233FF 112233FF 112233FF 112233FF 112233FF 112233FF"
            "00002041 00000000 0000A041 0000803F 00000000 03000000 03000000 BF BF BF BF BF BF BF BF BF");
    auto water = SkNew<CSkWorld_Water>();
    ASSERT_TRUE(ReadInto(*water, record));
    EXPECT_EQ(water->GetTranslation(SkSpace::Local), CSkVector3(10, 0, 20));
    const auto positions = water->GetMesh(0).mesh->GetMorphTarget(0)->GetPositions();
    EXPECT_EQ(positions[0], CSkVector3(0, 1, 0));
    EXPECT_EQ(positions[8], CSkVector3(2, 3, 2));
    EXPECT_EQ(water->GetMesh(0).mesh->GetMorphTarget(0)->GetDiffuse()[0], 0xFF332211u);
    EXPECT_FLOAT_EQ(water->GetWaterPlane().d, -1.0f);
}

TEST(Water, SurvivesDamagedStreams)
{
    const auto water = Surface(5, SkWaterGrids::kPresent | 20, 1);
    ForEachDamagedCopy(BytesOf(*water), [](std::span<const std::uint8_t> bytes) {
        auto copy = SkNew<CSkWorld_Water>();
        if (ReadInto(*copy, bytes)) {
            EXPECT_TRUE(copy->GetMesh(0));
            EXPECT_TRUE(std::isfinite(copy->GetLocalBounds().radius));
        }
    });
}

} // namespace
