#include "engine/files/DataStoreDisk.h"
#include "engine/scene/Model.h"
#include "engine/world/doodads/DoodadCluster.h"
#include "engine/world/doodads/DoodadContainer.h"
#include "engine/world/doodads/DoodadManager.h"
#include "engine/world/doodads/DoodadTemplate.h"
#include "engine/world/terrain/TerrainTables.h"
#include "sample/models/Materials.h"
#include "sample/models/Shape.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/Streaming.h"
#include "support/TempFolder.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

const std::string kObjectChunk = "B3825990 8A49 48FF 0A4D3393394AB23C 02000000 02000000 'E' 00 00000000";

SkDoodadInstance At(float x, std::uint16_t frame = 0, float jitter = 0.0f)
{
    return {.frame = frame, .scale = 2.0f, .rotation = {0, 0, 0, 1}, .translation = {x, 1, 3}, .jitter = jitter};
}

std::vector<SkDoodadInstance> Row(int count)
{
    std::vector<SkDoodadInstance> row;
    for (int index = 0; index < count; ++index)
        row.push_back(At(static_cast<float>(index)));
    return row;
}

TEST(DoodadTemplate, HasThisLayout)
{
    auto doodad = SkNew<CSkDoodad_Template>();
    doodad->SetObjectName("E");
    doodad->SetGUID(CSkGUID(SkGuidBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    doodad->SetName("grass");
    doodad->SetAtlasSize(4, 2);
    const auto bytes = BytesOf(*doodad);
    EXPECT_EQ(bytes, Hex("9B736443 A84783C4 89625797 9982C3B3 01000000" + kObjectChunk +
                         "01020304 05060708 090A0B0C 0D0E0F10  06000000 'grass' 00  01000000 00  01000000 00" +
                         "04000000 02000000"));
    const auto read = SkNew<CSkDoodad_Template>();
    ASSERT_TRUE(ReadInto(*read, bytes));
    EXPECT_EQ(read->GetGUID(), doodad->GetGUID());
    EXPECT_EQ(read->GetName(), "grass");
    EXPECT_EQ(read->GetAtlasColumns(), 4);

    const auto copy = SkClone(*doodad);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetGUID(), doodad->GetGUID()) << "a clone is the same template";
    EXPECT_EQ(BytesOf(*copy), bytes);

    doodad->SetAtlasSize(0, -3);
    EXPECT_EQ(doodad->GetAtlasColumns(), 1);
    EXPECT_EQ(doodad->GetAtlasRows(), 1);
    ForEachDamagedCopy(bytes, [](ByteView damaged) {
        auto copy = SkNew<CSkDoodad_Template>();
        ReadInto(*copy, damaged);
    });
}

/// A tuft of grass that the resource manager can load, and templates of it.
class Doodads : public testing::Test {
protected:
    Doodads()
    {
        auto model = SkNew<CSkModel>();
        model->AddMesh(*sample::Shape::Quad(1, 1).ToMesh(), *sample::MakeMaterial("grass.dds"));
        engine.AddObject("grass.ros", *model);
        engine.AddTexture("grass.dds", gfx::Image(4, 4, 0xFF40A040));
    }

    SkRef<CSkDoodad_Template> Template(int columns = 1, int rows = 1)
    {
        auto doodad = SkNew<CSkDoodad_Template>();
        doodad->SetGUID(CSkGUID());
        doodad->SetModelName("grass.ros");
        doodad->SetAtlasTexture("grass.dds");
        doodad->SetAtlasSize(columns, rows);
        return doodad;
    }

    RunningEngine engine;
};

TEST_F(Doodads, DrawSeventyInstancesInABatch)
{
    const auto doodad = Template();
    ASSERT_TRUE(doodad->GetMesh());
    const std::uint32_t primitives = doodad->GetMesh()->GetNumPrimitives();
    auto cluster = SkNew<CSkDoodad_Cluster>();
    cluster->SetTemplate(*doodad);
    EXPECT_EQ(cluster->GetInstancesPerBatch(), 70u);

    cluster->AddInstances(1, Row(150));
    cluster->AddInstances(2, {});
    cluster->Update(0);
    ASSERT_EQ(cluster->GetBatchCount(), 3u);
    EXPECT_EQ(cluster->GetBatchInstanceCount(0), 70u);
    EXPECT_EQ(cluster->GetBatchInstanceCount(2), 10u);
    EXPECT_EQ(cluster->GetBatchMesh(2).GetBatch(0)->count, 10 * primitives);
    EXPECT_EQ(cluster->GetNumEntities(), 0u) << "its models are plain children";
    int children = 0;
    for (CSkEntity& child : cluster->Children()) {
        EXPECT_TRUE(SkIsKindOf<CSkModel>(&child));
        ++children;
    }
    EXPECT_EQ(children, 1) << "the empty list has no model";

    const std::span<const float> last = cluster->GetBatchConstants(2);
    ASSERT_EQ(last.size(), 24u + 12 * 10);
    EXPECT_EQ(last[4], 256.0f);
    EXPECT_FLOAT_EQ(last[12], std::numbers::pi_v<float>);
    EXPECT_EQ(last[24 + 12 * 9], 149.0f) << "the last doodad's x";
    EXPECT_EQ(last[24 + 12 * 9 + 3], 2.0f) << "its scale";
    EXPECT_EQ(last[24 + 12 * 9 + 7], 1.0f) << "its turn's w";
    EXPECT_EQ(last[24 + 12 * 9 + 10], 0.0f) << "no jitter";

    cluster->ClearInstances();
    cluster->AddInstances(1, Row(30));
    cluster->AddInstances(2, Row(30));
    cluster->Update(0);
    EXPECT_EQ(cluster->GetBatchCount(), 2u) << "batches never mix lists";
}

TEST_F(Doodads, TakeFewerInABatchThanSixteenBitIndicesCannotReach)
{
    auto model = SkNew<CSkModel>();
    model->AddMesh(*sample::Shape::Sphere(1, 48).ToMesh(), *sample::MakeMaterial("grass.dds"));
    engine.AddObject("bush.ros", *model);
    auto doodad = SkNew<CSkDoodad_Template>();
    doodad->SetModelName("bush.ros");
    ASSERT_TRUE(doodad->GetMesh());
    const std::uint32_t vertices = doodad->GetMesh()->GetNumVertices();
    ASSERT_GT(vertices * CSkDoodad_Cluster::kInstancesPerBatch, 65536u);

    auto cluster = SkNew<CSkDoodad_Cluster>();
    cluster->SetTemplate(*doodad);
    EXPECT_EQ(cluster->GetInstancesPerBatch(), 65536u / vertices);
    cluster->AddInstances(1, Row(100));
    cluster->Update(0);
    ASSERT_EQ(cluster->GetBatchCount(), 2u);
    EXPECT_EQ(cluster->GetBatchInstanceCount(0), cluster->GetInstancesPerBatch());
    const ISkMesh& mesh = cluster->GetBatchMesh(0);
    const std::span<const std::uint16_t> indices = mesh.GetIndices().first(mesh.GetNumIndices());
    const std::uint16_t lastCopy = static_cast<std::uint16_t>((cluster->GetInstancesPerBatch() - 1) * vertices);
    EXPECT_GE(*std::ranges::max_element(indices), lastCopy) << "the last copy is reached, not wrapped round";
    EXPECT_LT(*std::ranges::max_element(indices), mesh.GetNumVertices());
}

TEST_F(Doodads, TakeTheirCellOfTheAtlasAndSway)
{
    auto cluster = SkNew<CSkDoodad_Cluster>();
    cluster->SetTemplate(*Template(4, 2));
    cluster->AddInstances(1, std::vector{At(0, 7, 0.5f)});
    cluster->Update(0);
    const std::span<const float> constants = cluster->GetBatchConstants(0);
    EXPECT_EQ(constants[0], 0.25f);
    EXPECT_EQ(constants[1], 0.5f);
    EXPECT_EQ(constants[24 + 8], 3.0f);
    EXPECT_EQ(constants[24 + 9], 1.0f);
    EXPECT_LE(std::abs(constants[24 + 10]), 0.25f);
    EXPECT_LE(std::abs(constants[24 + 11]), 0.25f);

    cluster->SetPhase(6.0f);
    cluster->Update(0.2f);
    EXPECT_NEAR(cluster->GetPhase(), 6.0f + 0.2f * std::numbers::pi_v<float> - 2 * std::numbers::pi_v<float>, 1e-5f);
    EXPECT_FLOAT_EQ(cluster->GetBatchConstants(0)[2], cluster->GetPhase());
}

TEST_F(Doodads, DrawTheSameBatchesWhenTheirListsComeBack)
{
    using Round = std::vector<std::pair<std::int32_t, std::vector<SkDoodadInstance>>>;
    const auto moved = [](std::vector<SkDoodadInstance> row, float z) {
        for (SkDoodadInstance& instance : row)
            instance.translation.z += z * instance.translation.x;
        return row;
    };
    auto bent = Row(30);
    bent[12].translation.y = 40.0f;
    // A cluster kept from round to round must draw what a new one given the same lists draws.
    const std::vector<Round> rounds = {
        {{1, Row(150)}, {2, Row(30)}},
        {{3, moved(Row(40), 2)}, {1, Row(150)}, {2, Row(30)}},
        {{2, bent}, {1, Row(150)}},
        {},
        {{1, Row(150)}, {3, moved(Row(40), 2)}, {3, moved(Row(40), -1)}},
        {{1, Row(10)}, {2, Row(30)}, {4, Row(150)}},
    };
    const auto doodad = Template();
    auto kept = SkNew<CSkDoodad_Cluster>();
    kept->SetTemplate(*doodad);
    for (std::size_t round = 0; round < rounds.size(); ++round) {
        SCOPED_TRACE(round);
        kept->ClearInstances();
        kept->ClearInstances();
        auto fresh = SkNew<CSkDoodad_Cluster>();
        fresh->SetTemplate(*doodad);
        for (const auto& [key, instances] : rounds[round]) {
            kept->AddInstances(key, instances);
            fresh->AddInstances(key, instances);
        }
        kept->Update(0);
        fresh->Update(0);
        ASSERT_EQ(kept->GetBatchCount(), fresh->GetBatchCount());
        for (std::size_t batch = 0; batch < fresh->GetBatchCount(); ++batch) {
            const CSkSphere& want = fresh->GetBatchMesh(batch).GetBounds();
            const CSkSphere& got = kept->GetBatchMesh(batch).GetBounds();
            EXPECT_EQ(got.center, want.center) << "batch " << batch;
            EXPECT_EQ(got.radius, want.radius) << "batch " << batch;
            EXPECT_EQ(kept->GetBatchMesh(batch).GetBatch(0)->count, fresh->GetBatchMesh(batch).GetBatch(0)->count);
            EXPECT_TRUE(std::ranges::equal(kept->GetBatchConstants(batch), fresh->GetBatchConstants(batch)));
        }
    }
}

TEST_F(Doodads, AreManagedByRegion)
{
    TempFolder folder;
    auto store = SkNew<CSkDataStore_Disk>();
    ASSERT_TRUE(store->Create(folder.Path("world.wdb")));
    const auto preloaded = Template();
    const auto later = Template();
    const auto put = [&](const CSkDoodad_Template& doodad) {
        CSkMemoryStream record;
        ASSERT_TRUE(doodad.SerializeTo(record));
        ASSERT_TRUE(store->Store(store->CreateTable(SkTerrainTable::kDoodadTemplates, 16), doodad.GetGUID().GetBytes(),
                                 record));
    };
    put(*preloaded);
    auto container = SkNew<CSkWorld_DoodadContainer>();
    container->Attach(*store);
    put(*later);
    container->SetAsynchronous(true);

    const CSkWorld_DoodadCluster first{preloaded->GetGUID(), Row(3)};
    const CSkWorld_DoodadCluster second{later->GetGUID(), Row(2)};
    const CSkWorld_DoodadCluster absent{CSkGUID(), Row(2)};
    const std::vector<SkChunkDoodadGroup> groups{{1, &first}, {2, &second}, {3, &absent}};
    int asked = 0;
    auto manager = SkNew<CSkWorld_DoodadManager>();
    EXPECT_FALSE(manager->SetContainer(nullptr));
    ASSERT_TRUE(manager->SetContainer(container.Get()));
    manager->SetGroupSource([&] {
        ++asked;
        return std::span(groups);
    });

    const CSkAABB box{{0, 0, 0}, {10, 10, 10}};
    manager->SetRegion(box);
    manager->SetRegion(box);
    manager->SetRegion({{-110, -110, -110}, {120, 120, 120}});
    EXPECT_EQ(asked, 1) << "a box inside the region queues nothing";
    EXPECT_EQ(manager->GetWaitingGroupCount(), 3u);

    manager->Update(0);
    EXPECT_EQ(manager->GetCachedClusterCount(), 1u) << "the preloaded template is there at once";
    EXPECT_EQ(manager->GetWaitingGroupCount(), 2u);
    EXPECT_EQ(manager->GetNumEntities(), 1u);
    ASSERT_TRUE(engine.PumpUntil([&] {
        manager->Update(0);
        return manager->GetWaitingGroupCount() == 0;
    }));
    EXPECT_EQ(manager->GetCachedClusterCount(), 2u) << "the absent template is dropped";
    bool pending = true;
    EXPECT_FALSE(container->GetTemplate(absent.templateId, pending));
    EXPECT_FALSE(pending) << "and never asked for again";

    manager->SetRegion({{500, 0, 0}, {510, 10, 10}});
    EXPECT_EQ(asked, 2);
    manager->Reset();
    EXPECT_EQ(manager->GetWaitingGroupCount(), 0u) << "nothing points into chunks that may go";
    manager->Update(0);
    EXPECT_EQ(manager->GetNumEntities(), 0u);
}

} // namespace

namespace {

TEST(DoodadManager, DropsTheClusterUsedLeastRecentlyWhenItsCacheIsFull)
{
    TempFolder folder;
    auto store = SkNew<CSkDataStore_Disk>();
    ASSERT_TRUE(store->Create(folder.Path("world.wdb")));
    std::vector<CSkWorld_DoodadCluster> groups;
    for (std::size_t index = 0; index <= CSkWorld_DoodadManager::kMaxCachedClusters; ++index) {
        auto doodad = SkNew<CSkDoodad_Template>();
        doodad->SetGUID(CSkGUID());
        CSkMemoryStream record;
        ASSERT_TRUE(doodad->SerializeTo(record));
        ASSERT_TRUE(store->Store(store->CreateTable(SkTerrainTable::kDoodadTemplates, 16), doodad->GetGUID().GetBytes(),
                                 record));
        groups.push_back({doodad->GetGUID(), {}});
    }
    auto container = SkNew<CSkWorld_DoodadContainer>();
    container->Attach(*store);
    auto manager = SkNew<CSkWorld_DoodadManager>();
    manager->SetContainer(container.Get());

    bool pending = false;
    std::vector<CSkDoodad_Cluster*> clusters;
    for (std::size_t index = 0; index < CSkWorld_DoodadManager::kMaxCachedClusters; ++index)
        clusters.push_back(manager->GetCluster(groups[index], pending));
    EXPECT_EQ(manager->GetCluster(groups[0], pending), clusters[0]) << "the first is now the newest";
    const SkRef<CSkDoodad_Cluster> first = clusters[0];
    const SkRef<CSkDoodad_Cluster> second = clusters[1];
    ASSERT_TRUE(manager->GetCluster(groups.back(), pending));
    EXPECT_EQ(manager->GetCachedClusterCount(), CSkWorld_DoodadManager::kMaxCachedClusters);
    EXPECT_EQ(second->GetRefCount(), 1) << "the cache let the second go";
    EXPECT_EQ(first->GetRefCount(), 2) << "and kept the first";
}

} // namespace
