#include "engine/collision/CollisionShapes.h"
#include "engine/core/ByteWriter.h"
#include "engine/core/Exception.h"
#include "engine/files/Compression.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/pathfinding/NodeBuilder.h"
#include "engine/pathfinding/PathHierarchy.h"
#include "engine/scene/Entity.h"
#include "sample/paths/PathWriter.h"
#include "support/Hex.h"
#include "support/LogCapture.h"
#include "support/MathMatchers.h"
#include "support/Mutation.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

CSkAABB Box(float x0, float z0, float x1, float z1)
{
    return {{x0, -10, z0}, {x1, 10, z1}};
}

SkRef<CSkPathGraph_AStar> Linked(std::initializer_list<CSkAABB> boxes)
{
    const auto graph = SkNew<CSkPathGraph_AStar>(Box(-100, -100, 100, 100));
    for (const CSkAABB& box : boxes)
        graph->AddNode(box, false);
    graph->BuildAllLinks();
    return graph;
}

/// A walker on ground at height 0 who cannot cross the plane x = `wall`.
class WalledRover : public ISkPathRover_Base {
public:
    explicit WalledRover(float wall) : m_wall(wall) {}
    void SetCollisionContainer(ISkObject&) override {}
    bool ProbeSegment(CSkVector3& point) override { return (point.y = 0) == 0; }
    bool CanTraverse(const CSkVector3& from, const CSkVector3& to) override
    {
        return (from.x < m_wall) == (to.x < m_wall);
    }

private:
    float m_wall;
};

/// Quads, each from a corner along two sides.
SkRef<CSkCollision_kdTree_16> Quads(std::initializer_list<std::array<CSkVector3, 3>> quads)
{
    std::vector<CSkVector3> vertices;
    std::vector<std::uint16_t> indices;
    for (const auto& [corner, u, v] : quads) {
        for (const int index : {0, 1, 2, 2, 1, 3})
            indices.push_back(vertices.size() + index);
        vertices.insert(vertices.end(), {corner, corner + u, corner + v, corner + u + v});
    }
    return SkNew<CSkCollision_kdTree_16>(SkCollisionGeometry::From(vertices, indices));
}

/// 21 x 21 graphs of 40 x 40, more than the cache holds and across the index's split lines, with a lake.
class PathWorld : public testing::Test {
protected:
    static bool InLake(float x, float z) { return std::hypot(x - 420, z - 420) < 60; }

    PathWorld()
    {
        store->Create(folder.Path("world.db"));
        const auto ground = [](float x, float z) { return InLake(x, z) ? std::nullopt : std::optional(0.0f); };
        EXPECT_TRUE(sample::WritePathTables(*store, sample::GridPathGraphs(kArea, 10, 4, ground)));
        paths->Open(*store, kArea);
    }

    const CSkAABB kArea = Box(0, 0, 840, 840);
    TempFolder folder;
    SkRef<CSkDataStore_Disk> store = SkNew<CSkDataStore_Disk>();
    SkRef<CSkPathHierarchy_DS> paths = SkNew<CSkPathHierarchy_DS>();
};

} // namespace

TEST(PathGraph, LinksNeedASharedBorderAndAWayThrough)
{
    const auto graph = Linked({Box(0, 0, 10, 10), Box(10, 4, 20, 30), Box(-10, -10, 0, 0), Box(0, 10, 0.5f, 20)});
    SkPathNode& first = *graph->GetNode(0);
    ASSERT_EQ(first.Links().size(), 1u);
    EXPECT_EQ(first.Links()[0].target, graph->GetNode(1));
    EXPECT_EQ(first.Links()[0].Portals().size(), 2u);
    EXPECT_EQ(first.LinkTo(*graph->GetNode(1), SkPathLink::Kind::WithinGraph, 0.1f), 0);
    EXPECT_THAT(*first.NearestPortalPoint({}, *graph->GetNode(1)), IsNear(CSkVector3(9.9f, 10, 3.9f)));
    EXPECT_FALSE(first.NearestPortalPoint({}, *graph->GetNode(2)));

    graph->SetPathRover(SkNew<WalledRover>(12).Get());
    graph->BuildNodeLinks(first);
    EXPECT_TRUE(first.Links().empty());
    // The way back is still there, and must go with the node.
    EXPECT_TRUE(graph->RemoveNode(&first));
    EXPECT_TRUE(graph->GetNode(0)->Links().empty());
}

TEST(PathGraph, RemovesSwallowedNodesAndSmallIslands)
{
    const auto graph =
        Linked({Box(0, 0, 10, 10), Box(10, 0, 20, 10), Box(20, 0, 30, 10), Box(50, 0, 60, 10), Box(60, 0, 70, 10)});
    graph->RemoveSmallIslands(3);
    EXPECT_EQ(graph->GetNodeCount(), 3u);
    graph->AddNode(Box(5, 0, 26, 10), true);
    ASSERT_EQ(graph->GetNodeCount(), 2u);
    EXPECT_EQ(graph->GetNode(0)->box, Box(0, 0, 10, 10));
}

TEST(PathGraph, TheSearchIsGreedyAndBounded)
{
    // Two ways from the first node to the last; the one through node 2 lies nearer the goal but 5 higher.
    const auto graph =
        Linked({Box(0, 0, 10, 30), Box(10, 0, 20, 10), {{10, -5, 12}, {20, 15, 22}}, Box(20, 0, 30, 30)});
    SkPathNodeList path{nullptr};
    EXPECT_TRUE(graph->FindPath(*graph->GetNode(0), *graph->GetNode(3), path));
    EXPECT_EQ(path, (SkPathNodeList{nullptr, graph->GetNode(0), graph->GetNode(1), graph->GetNode(3)}));

    const auto finder = SkNew<CSkPathFinder_AStar>();
    finder->SetMaxIterations(2);
    EXPECT_FALSE(finder->FindPath(*graph->GetNode(0), *graph->GetNode(3), path));
    EXPECT_EQ(path.size(), 4u);
}

TEST(PathGraph, ReadsBytesWorkedOutByHandAndSurvivesDamage)
{
    CSkMemoryStream objectChunk;
    const auto graph = SkNew<CSkPathGraph_AStar>();
    graph->ISkObject::SerializeTo(objectChunk);
    const std::string box = "00000000 00000000 00000000 00000040 00000040 00000040";
    const ByteBuffer bytes = ByteWriter()
                                 .Bytes(Hex("58F327B5 5741535D 42CDB3AE CC762021 02000000"))
                                 .Bytes(objectChunk.View())
                                 .Bytes(Hex("07000000 01000000 09000000" + box + box))
                                 .Take();

    CSkMemoryStream stream(bytes);
    ASSERT_TRUE(graph->SerializeFrom(stream));
    EXPECT_EQ(graph->GetGraphID(), 7);
    EXPECT_EQ(graph->FindNodeAt({1, 1, 1})->id, 9);
    ForEachDamagedCopy(bytes, [&](ByteView damaged) {
        CSkMemoryStream copy(damaged);
        if (graph->SerializeFrom(copy))
            graph->BuildAllLinks();
    });
}

TEST(PathGraph, TheIndexFindsEveryNodeAlsoWhenManyCoincide)
{
    const auto graph = Linked({});
    for (int i = 0; i < 400; ++i)
        graph->AddNode(i < 100 ? Box(-99, -99, -98, -98) : Box(i % 20 * 5, i / 20 * 5, i % 20 * 5 + 4, i / 20 * 5 + 4),
                       false);
    for (std::size_t i = 100; i < 400; ++i) {
        SkPathNode* const node = graph->GetNode(i);
        EXPECT_EQ(graph->FindNodeAt(node->box.max), node);
        EXPECT_EQ(graph->FindNearestNode(node->box.Center(), 8), node);
        EXPECT_EQ(graph->PickNode({node->box.Center() + CSkVector3(0, 20, 0), {0, -40, 0}})->parameter, 0.25f);
    }
    SkPathNodeList nodes;
    graph->EnumerateNodeCentresInSphere({{-98, 0, -98}, 1}, nodes);
    EXPECT_EQ(nodes.size(), 100u);
}

TEST(PathGraph, ARegionIsCutAroundAWall)
{
    const auto graph = Linked({});
    const auto wall = Quads({{{{2, -50, -50}, {0, 100, 0}, {0, 0, 100}}}});
    graph->SetCollisionObject(wall.Get());
    graph->SetPathRover(SkNew<WalledRover>(2).Get());
    graph->BuildNodesAround({}, false);

    // Two nodes 20 wide on one side; on the other eight 5 wide and four 10 wide.
    EXPECT_EQ(graph->GetNodeCount(), 14u);
    EXPECT_EQ(graph->FindNodeAt({2, 0, 3}), nullptr);
    EXPECT_EQ(graph->FindNodeAt({7, 0, 3})->box.Size(), CSkVector3(5, 25, 5));
}

/// A walker who can cross nothing: every column that steep geometry touches is blocked.
class StuckRover : public ISkPathRover_Base {
public:
    void SetCollisionContainer(ISkObject&) override {}
    bool ProbeSegment(CSkVector3&) override { return true; }
    bool CanTraverse(const CSkVector3&, const CSkVector3&) override { return false; }
};

TEST(PathGraph, AFloorIsLevelAtAnyScaleOfItsEntity)
{
    const auto floor = Quads({{{{-100, 0, -100}, {0, 0, 200}, {200, 0, 0}}}});
    for (const float scale : {1.0f, 0.5f, 3.0f}) {
        const auto entity = SkNew<CSkEntity>();
        entity->SetCollisionObject(floor.Get());
        entity->SetLocalTransform(scale, {}, {});
        const auto graph = Linked({});
        graph->SetCollisionObject(entity.Get());
        graph->SetPathRover(SkNew<StuckRover>().Get());
        graph->BuildNodesAround({}, false);
        ASSERT_EQ(graph->GetNodeCount(), 1u) << scale;
        EXPECT_EQ(graph->GetNode(0)->box.Size(), CSkVector3(40, 25, 40)) << scale;
    }
}

TEST(PathNodeBuilder, CoversFloorsWhereAWalkerFits)
{
    const auto builder = SkNew<CSkPathEngine_NodeBuilder>();
    builder->bounds = {{0, -50, 0}, {64, 100, 64}};
    builder->cellSize = 8;
    builder->AllocateGrid(8, 8);
    const CSkVector3 alongZ{0, 0, 64};
    // A floor, a shelf too low to walk under at x < 15, and a bridge high above x > 49.
    builder->AddCollisionObject(
        *Quads({{{{}, alongZ, {64, 0, 0}}}, {{{0, 15, 0}, alongZ, {15, 0, 0}}}, {{{49, 30, 0}, alongZ, {15, 0, 0}}}}));
    builder->ClassifyWalkable(CSkVector3::UnitY(), 0.5f);
    builder->SubdivideTriangles();
    builder->PlaceSamples();
    const auto graph = SkNew<CSkPathGraph_AStar>(builder->bounds);
    builder->BuildNodes(*graph);

    for (float z = 4; z < 64; z += 8) {
        for (float x = 4; x < 64; x += 8) {
            EXPECT_EQ(graph->FindNodeAt({x, 0, z}) != nullptr, x > 16) << x << ", " << z;
            EXPECT_EQ(graph->FindNodeAt({x, 30, z}) != nullptr, x > 48) << x << ", " << z;
        }
    }
    EXPECT_LT(graph->GetNodeCount(), 40u);
    EXPECT_THROW(builder->GetSample(3, 3, 1), CSkArgumentOutOfRangeException);
}

TEST(PathHierarchy, SurvivesADamagedHeader)
{
    TempFolder folder;
    const auto store = SkNew<CSkDataStore_Disk>();
    store->Create(folder.Path("paths.db"));
    const CSkAABB area = Box(0, 0, 80, 80);
    ASSERT_TRUE(sample::WritePathTables(
        *store, sample::GridPathGraphs(area, 10, 4, [](float, float) { return std::optional(0.0f); })));
    const int table = store->FindTable(SkPathTables::kHeader);
    const auto packed = store->Retrieve(table, BytesOf(0));
    ASSERT_TRUE(packed);
    const RawBuffer header = SkCompression_Unpack(SkCompression::Zlib, packed->View(), 1 << 20);
    ASSERT_FALSE(header.IsEmpty());

    ForEachDamagedCopy(
        header.View(),
        [&](ByteView damaged) {
            CSkMemoryStream record(SkCompression_Pack(SkCompression::Zlib, damaged).View());
            ASSERT_TRUE(store->Store(table, BytesOf(0), record));
            const auto paths = SkNew<CSkPathHierarchy_DS>();
            paths->Open(*store, area);
            // The graphs are found by the key table, whatever the header says.
            EXPECT_NE(paths->FindNode({45, 0, 45}, 0), nullptr);
        },
        60);
}

TEST(PathHierarchy, APathLeadsUpASlopeThatCanBeWalked)
{
    // The sample's meadow: cells of 40 on ground that rises 0.6 for each unit across, short of the steepest that may
    // be walked. Neighbouring cells stand 24 apart in height, and are linked all the same.
    TempFolder folder;
    const auto store = SkNew<CSkDataStore_Disk>();
    store->Create(folder.Path("slope.db"));
    const CSkAABB area{{0, -100, 0}, {600, 1000, 600}};
    ASSERT_TRUE(sample::WritePathTables(
        *store, sample::GridPathGraphs(area, 40, 15, [](float x, float) { return std::optional(0.6f * x); })));
    const auto paths = SkNew<CSkPathHierarchy_DS>();
    paths->Open(*store, area);
    paths->LoadGraphs(area);
    std::vector<CSkVector3> points;
    ASSERT_TRUE(paths->FindPathPoints({20, 12, 100}, {300, 180, 100}, points)) << "up the slope";
    ASSERT_FALSE(points.empty());
    EXPECT_NEAR(points.back().x, 300, 1);
}

TEST_F(PathWorld, APathLeadsRoundTheLakeAcrossGraphs)
{
    EXPECT_EQ(paths->GetHeaderEntries().size(), 441u);
    paths->LoadGraphs(Box(300, 300, 540, 540));
    std::vector<CSkVector3> points;
    ASSERT_TRUE(paths->FindPathPoints({325, 0, 425}, {515, 0, 425}, points));
    EXPECT_EQ(points.back(), CSkVector3(515, 0, 425));
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_GT(std::hypot(points[i].x - 420, points[i].z - 420), 50);
        EXPECT_LT((points[i] - points[i - 1]).Magnitude(), 20);
    }

    EXPECT_TRUE(paths->FindPathPoints({325, 0, 425}, {380, 0, 420}, points));
    EXPECT_FALSE(paths->FindPathPoints({325, 0, 425}, {420, 0, 420}, points));
    EXPECT_EQ(points, (std::vector<CSkVector3>{{420, 0, 420}}));

    paths->SetPathRover(SkNew<WalledRover>(370).Get());
    EXPECT_GT(paths->FindNearestReachableNode({{375, 0, 420}, 60})->box.Center().x, 370);
}

TEST_F(PathWorld, EveryGraphIsIndexedAndEvictedOnesAreUnlinked)
{
    paths->LoadGraphs(Box(5, 5, 75, 35));
    const SkRef<ISkPathGraph_Base> held = paths->GetGraph(0);
    const CSkSegment3 down{{45, 50, 5}, {0, -100, 0}};
    EXPECT_TRUE(paths->RemoveNodeOnSegment(down));
    SkPathNode* const border = paths->FindNode({45, 0, 15}, 0);
    EXPECT_EQ(border->Links().size(), 3u);

    for (int key = 42; key < 441; ++key)
        EXPECT_EQ(paths->GetGraphAt({key % 21 * 40.0f + 1, 0, key / 21 * 40.0f + 1})->GetGraphID(), key);
    EXPECT_EQ(paths->FindCachedGraph(0), nullptr);
    EXPECT_EQ(border->Links().size(), 2u);
    EXPECT_EQ(paths->PickNode(down), nullptr);

    EXPECT_TRUE(paths->MarkNodeOnSegment({border->box.Center(), {0, 1, 0}}));
    EXPECT_TRUE(paths->GetGraph(1)->HasNodeMark(3, ISkPathHierarchy_Base::kPickedMark));
    paths->ClearAllNodeMarks();
    EXPECT_TRUE(paths->GetGraph(1)->HasNodeMark(3, 0));
}

TEST_F(PathWorld, CopiedTablesTakeNewGraphsAndDamagedOnesAreHoles)
{
    const auto copy = SkNew<CSkDataStore_Disk>();
    copy->Create(folder.Path("copy.db"));
    ASSERT_TRUE(paths->CopyTablesTo(*copy));
    CSkMemoryStream junk(Hex("789C FFFF"));
    copy->Store(copy->FindTable(SkPathTables::kGraphs), BytesOf(2), junk);
    paths->Open(*copy, kArea);

    const auto replacement = SkNew<CSkPathGraph_AStar>(Box(40, 0, 80, 40));
    replacement->SetGraphID(1);
    replacement->AddNode(Box(40, 0, 80, 40), false);
    paths->GetGraph(1);
    paths->AddGraph(*replacement);

    const LogCapture log;
    paths->LoadGraphs(Box(5, 5, 115, 35));
    EXPECT_TRUE(log.Contains("Graph 2 is damaged"));
    EXPECT_EQ(paths->FindNode({45, 0, 5}, 0)->Links().size(), 4u);
}
