#include "engine/collision/CollisionContainer.h"
#include "engine/collision/CollisionHierarchy.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/collision/CollisionShapes.h"
#include "engine/collision/MeshStructures.h"
#include "engine/collision/PolySoupQuadtree.h"
#include "engine/math/Intersect.h"
#include "engine/math/Matrix4x4.h"
#include "engine/resources/Mesh.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

#include <gmock/gmock.h>

#include <random>
#include <set>

using enum SkQueryType;

namespace {

constexpr std::uint32_t kMarked = 4;
constexpr SkGridPacking kPacking{2.0f, -3.0f, 0.01f};

/// Rough ground of `cells` x `cells`, with its vertices both plain and packed.
SkRef<CSkMesh> Ground(int cells)
{
    std::mt19937 random(3);
    const auto mesh = SkNew<CSkMesh>();
    const int side = cells + 1;
    mesh->Initialize(SkPrimitiveKind::TriangleList, side * side, 2 * cells * cells,
                     SkVertexFlags::kPositions | SkVertexFlags::kBlendIndices);
    auto index = mesh->GetTopology()->GetIndices().begin();
    for (int v = 0; v < side * side; ++v) {
        const std::uint16_t x = v % side, z = v / side, high = random() % 3, low = random() % 255;
        mesh->GetMorphTarget(0)->GetBlendIndices()[v] = {x, z, high, low};
        mesh->GetMorphTarget(0)->GetPositions()[v] = {2.0f * x, -3.0f + 0.01f * (high * 255 + low), 2.0f * z};
        if (x < cells && z < cells)
            index = std::ranges::copy(std::array{v, v + side, v + 1, v + 1, v + side, v + side + 1}, index).out;
    }
    mesh->UpdateBounds();
    return mesh;
}

/// Loose triangles of every size and slant where the ground would be, crossing each other and any split plane.
SkRef<CSkMesh> Scattered(int triangles)
{
    std::mt19937 random(4);
    std::uniform_real_distribution<float> across(0, 46), up(-3, 5), corner(-4, 4);
    const auto mesh = SkNew<CSkMesh>();
    mesh->Initialize(SkPrimitiveKind::TriangleList, 3 * triangles, triangles, SkVertexFlags::kPositions);
    const auto positions = mesh->GetMorphTarget(0)->GetPositions();
    const auto indices = mesh->GetTopology()->GetIndices();
    for (std::size_t v = 0; v < positions.size(); v += 3) {
        const CSkVector3 center{across(random), up(random), across(random)};
        for (std::size_t k = 0; k < 3; ++k) {
            positions[v + k] = center + CSkVector3{corner(random), corner(random), corner(random)};
            indices[v + k] = static_cast<std::uint16_t>(v + k);
        }
    }
    mesh->UpdateBounds();
    return mesh;
}

SkCollisionGeometry GeometryOf(const CSkMesh& mesh)
{
    const auto vertices = mesh.GetMorphTarget(0)->GetPositions();
    return SkCollisionGeometry::From({vertices.begin(), vertices.end()},
                                     {mesh.GetIndices().begin(), mesh.GetIndices().end()});
}

std::vector<CSkVector3> Soup(const CSkMesh& mesh, const CSkMatrix4x4& transform = CSkMatrix4x4::Identity())
{
    std::vector<CSkVector3> soup;
    for (const std::uint16_t index : mesh.GetIndices())
        soup.push_back(transform.TransformPoint(mesh.GetMorphTarget(0)->GetPositions()[index]));
    return soup;
}

template <class Structure>
SkRef<ISkObject> Built(CSkMesh& mesh)
{
    const auto structure = SkNew<Structure>();
    EXPECT_TRUE(structure->BuildFromMesh(&mesh));
    return structure;
}

template <class Query>
Query Ask(ISkObject& answerer, Query query)
{
    auto* const object = SkCast<ISkCollisionObject>(&answerer);
    EXPECT_TRUE(object ? object->QueryCollision(query)
                       : SkCast<ISkCollisionStructure>(&answerer)->QueryCollision(query));
    return query;
}

/// The answers to one set of shapes, from testing every triangle in world space.
struct BruteForce {
    BruteForce(std::span<const CSkVector3> soup, const CSkSegment3& segment, const CSkSphere& sphere, const CSkOBB& box,
               bool cull)
    {
        for (std::size_t i = 0; i < soup.size(); i += 3) {
            const CSkVector3 a = soup[i], b = soup[i + 1], c = soup[i + 2];
            const auto hit = SkIntersect_RayTriangle({segment.origin, segment.direction}, a, b, c);
            if (hit && (!cull || SkMath_CrossProduct(b - a, c - a).Dot(segment.direction) < 0)) {
                onRay.insert(hit->t);
                onSegment += hit->t <= 1;
            }
            inSphere += SkMath_DistanceSquaredPointTriangle(sphere.center, a, b, c) < sphere.radius * sphere.radius;
            inBox += SkIntersect_TriangleOBB(a, b, c, box);
        }
    }

    std::set<float> onRay;
    std::size_t onSegment = 0, inSphere = 0, inBox = 0;
};

struct Answerer {
    SkRef<ISkObject> object;
    std::set<SkQueryType> ignored;
};

/// With a packed grid too when the mesh is ground of that many cells.
std::vector<Answerer> Answerers(CSkMesh& mesh, int cells, const CSkMatrix4x4& world)
{
    const std::set volumes{OBBHitTest, OBBTriEnum, SphereHitTest, SphereTriEnum};
    const auto andVolumes = [&](std::set<SkQueryType> types) {
        types.insert(volumes.begin(), volumes.end());
        return types;
    };
    const std::set simple = andVolumes({RayNearest, SegmentHitTest, SegmentFlagNearest, TriEnum});
    std::vector<Answerer> answerers{{SkNew<CSkCollision_Simple>(GeometryOf(mesh)), simple},
                                    {SkNew<CSkCollision_kdTree>(Soup(mesh, world)), andVolumes({Ray})},
                                    {SkNew<CSkCollision_kdTree_16>(GeometryOf(mesh)), {}},
                                    {Built<CSkCollisionStructure_Simple>(mesh), simple},
                                    {Built<CSkCollisionStructure_Quadtree>(mesh), {}},
                                    {Built<CSkCollisionStructure_kdTree>(mesh), {}}};
    if (cells > 0) {
        const auto grid = SkNew<CSkCollisionStructure_PackedGrid>();
        grid->BuildGrid({{0, -100000, 0}, {2.0f * cells, 100000, 2.0f * cells}}, cells, cells);
        grid->SetPacking(kPacking);
        grid->SetMesh(&mesh);
        answerers.push_back({grid, {}});
    }
    return answerers;
}

const CSkSegment3 kDown{{0.25f, 1, 0.25f}, {0, -2, 0}};
/// One triangle on y = 0 that faces up.
constexpr char kTriangle[] = "00000000 00000000 00000000  00000000 00000000 0000803F  0000803F 00000000 00000000";
constexpr char kTriangleBounds[] = "00000000 00000000 00000000 0000803F 00000000 0000803F";

} // namespace

TEST(Collision, EveryAnswererAgreesWithBruteForceAlsoAfterAStream)
{
    constexpr int kCells = 23;
    const CSkMatrix4x4 world = CSkMatrix4x4::Scaling({2, 2, 2}) * CSkMatrix4x4::Translation({-46, 5, -46});
    const CSkMatrix4x4 inverse = world.GetInverse();
    for (const auto& [mesh, cells] : {std::pair(Ground(kCells), kCells), std::pair(Scattered(900), 0)}) {
        for (Answerer answerer : Answerers(*mesh, cells, world)) {
            SCOPED_TRACE(answerer.object->GetClassType().name +
                         std::string(cells ? " over ground" : " over loose triangles"));
            const std::vector<CSkVector3> soup = Soup(*mesh, world);
            if (const ByteBuffer bytes = BytesOf(*answerer.object); !bytes.empty())
                answerer.object = ObjectFrom(bytes);
            if (const auto structure = SkCast<ISkCollisionStructure>(answerer.object))
                structure->SetMesh(mesh.Get());

            std::mt19937 random(5);
            const auto point = [&] {
                std::uniform_real_distribution<float> any(-1, 1);
                return CSkVector3{50 * any(random), 6 + 10 * any(random), 50 * any(random)};
            };
            for (int round = 0; round < 150; ++round) {
                const CSkVector3 start = point();
                const CSkSegment3 segment =
                    CSkSegment3::Between(start, round % 5 ? point() : start - CSkVector3(0, 9, 0));
                const CSkRay3 ray{start, segment.direction.Normalized()};
                const CSkSphere sphere{point(), 4};
                const CSkOBB box{point(), {{{0.6f, 0.8f, 0}, {-0.8f, 0.6f, 0}, {0, 0, 1}}}, {5, 1, 3}};
                const bool cull = round % 2;
                const BruteForce all(soup, segment, sphere, box, cull);

                // `count` turns a query's answer into a number, which is 0 from an answerer that ignores it.
                const auto check = [&]<class Query>(Query query, auto count, double expected) {
                    query.worldTransform = &world;
                    query.inverseWorldTransform = &inverse;
                    if constexpr (requires { query.cullBackFaces; })
                        query.cullBackFaces = cull;
                    EXPECT_NEAR(count(Ask(*answerer.object, query)),
                                answerer.ignored.contains(query.type) ? 0 : expected, 1e-3)
                        << "type " << static_cast<int>(query.type) << ", round " << round;
                };
                const auto isHit = [](const SkHitFlag& answer) { return answer.hit; };
                const auto triangles = [](const SkTriangleList& list) { return list.vertices.size() / 3; };
                const auto reach = [&](const auto& answer) {
                    return answer.hit ? (answer.point - start).Magnitude() : 0;
                };
                const float first = all.onRay.empty() ? 0 : *all.onRay.begin() * segment.direction.Magnitude();

                check(
                    CSkCollisionQuery_Ray(ray), [](const SkRayHits& hits) { return hits.points.size(); },
                    all.onRay.size());
                check(
                    CSkCollisionQuery_Segment(segment),
                    [](const SkSegmentHits& hits) {
                        return std::set(hits.parameters.begin(), hits.parameters.end()).size();
                    },
                    all.onSegment);
                check(CSkCollisionQuery_Ray_Nearest(ray), reach, first);
                check(CSkCollisionQuery_Segment_Nearest(segment), reach, all.onSegment ? first : 0);
                check(CSkCollisionQuery_Segment_Flag_Nearest(segment), reach, all.onSegment ? first : 0);
                check(CSkCollisionQuery_Segment_HitTest(segment), isHit, all.onSegment != 0);
                check(CSkCollisionQuery_Sphere_HitTest(sphere), isHit, all.inSphere != 0);
                check(CSkCollisionQuery_Sphere_TriEnum(sphere), triangles, all.inSphere);
                check(CSkCollisionQuery_OBB_HitTest(box), isHit, all.inBox != 0);
                check(CSkCollisionQuery_OBB_TriEnum(box), triangles, all.inBox);
                if (round == 0)
                    check(CSkCollisionQuery_TriEnum(), triangles, soup.size() / 3);
            }
        }
    }
}

TEST(Collision, APackedGridReachesEveryCellOfTheWidestChunks)
{
    // 200 x 200 cells are 80,000 triangles, more than 16 bits can number.
    constexpr int kCells = 200;
    const SkRef<CSkMesh> mesh = Ground(kCells);
    const auto grid = SkNew<CSkCollisionStructure_PackedGrid>();
    ASSERT_TRUE(grid->BuildGrid({{0, -100000, 0}, {2.0f * kCells, 100000, 2.0f * kCells}}, kCells, kCells));
    grid->SetPacking(kPacking);
    grid->SetMesh(mesh.Get());
    const SkRef<ISkObject> simple = Built<CSkCollisionStructure_Simple>(*mesh);
    for (const CSkVector3& at :
         {CSkVector3(3.5f, 0, 5.5f), CSkVector3(301.5f, 0, 397.1f), CSkVector3(399.2f, 0, 1.3f)}) {
        const CSkSegment3 down{at + CSkVector3(0, 20, 0), {0, -40, 0}};
        const auto fromGrid = Ask(*grid, CSkCollisionQuery_Segment_Nearest(down));
        const auto fromMesh = Ask(*simple, CSkCollisionQuery_Segment_Nearest(down));
        ASSERT_TRUE(fromGrid.hit) << at.x << ", " << at.z;
        EXPECT_NEAR(fromGrid.point.y, fromMesh.point.y, 1e-3f) << at.x << ", " << at.z;
    }
    EXPECT_FALSE(grid->BuildGrid({{}, {1, 1, 1}}, 4096, 4096 + 1));
}

TEST(Collision, FlagsAreSetByShapeAndFilterLaterQueries)
{
    const SkRef<CSkMesh> mesh = Ground(16);
    const SkRef<ISkObject> tree = Built<CSkCollisionStructure_kdTree>(*mesh);
    const CSkSegment3 down{{10.5f, 20, 10.5f}, {0, -40, 0}};
    const auto withChange = [](auto query, std::uint32_t mask) {
        query.flagValues = UINT32_MAX;
        query.flagMask = mask;
        return query;
    };

    const CSkRay3 fromBelow{down.End(), CSkVector3::UnitY()};
    EXPECT_EQ(Ask(*tree, withChange(CSkCollisionQuery_Ray_User_Flag_Set(fromBelow), kMarked)).touched.size(), 1u);
    CSkCollisionQuery_Segment_Nearest nearest(down);
    EXPECT_EQ(Ask(*tree, nearest).triangleFlags, kMarked);
    nearest.excludeMask = kMarked;
    EXPECT_FALSE(Ask(*tree, nearest).hit);

    const CSkSphere sphere{{20, 0, 20}, 5};
    Ask(*tree, withChange(CSkCollisionQuery_Sphere_User_Flag_Set(sphere), 1));
    CSkCollisionQuery_TriEnum included;
    included.includeMask = 1;
    EXPECT_EQ(Ask(*tree, included).vertices.size(),
              Ask(*tree, CSkCollisionQuery_Sphere_TriEnum(sphere)).vertices.size());

    Ask(*tree, withChange(CSkCollisionQuery_User_Flag_Set(), SkCollisionFlags::kWater));
    CSkCollisionQuery_TriEnum_Flags unmarked;
    unmarked.excludeMask = 1 | kMarked;
    EXPECT_THAT(Ask(*tree, unmarked).triangleFlags,
                testing::AllOf(testing::Not(testing::IsEmpty()), testing::Each(SkCollisionFlags::kWater)));

    CSkCollisionQuery_Segment again(down);
    EXPECT_EQ(Ask(*tree, again).points.size(), 1u);
    again.clearMarks = false;
    EXPECT_TRUE(Ask(*tree, again).points.empty());
    // A sphere that changes flags clears the marks as it goes, though it does not skip the marked triangles.
    Ask(*tree, withChange(CSkCollisionQuery_Sphere_User_Flag_Set(sphere), 0));
    EXPECT_EQ(Ask(*tree, again).points.size(), 1u);
}

TEST(Collision, PicksMeetBoundsOrNameTheTriangle)
{
    const SkRef<CSkMesh> mesh = Ground(2);
    const CSkRay3 ray{{2.5f, 100, 0.5f}, {0, -1, 0}};
    const auto tree = SkNew<CSkCollision_kdTree_16>(GeometryOf(*mesh));
    EXPECT_FLOAT_EQ(Ask(*tree, CSkCollisionQuery_Ray_Pick(ray)).distance, 100 - tree->GetBounds().max.y);

    const auto picks = Ask(*Built<CSkCollisionStructure_Simple>(*mesh), CSkCollisionQuery_Ray_TriPick(ray));
    EXPECT_THAT(picks.triangles, testing::ElementsAre(2));
    EXPECT_THAT(picks.meshes, testing::ElementsAre(mesh.Get()));
}

TEST(Collision, ReadsAndWritesBytesWorkedOutByHand)
{
    const std::string bounds = kTriangleBounds, vertices = kTriangle;
    const std::string chunks[] = {
        "D7B7468B C14FB095 102588B9 9BC9D17C 01000000" + bounds + "03000000 01000000" + vertices +
            "04000000 000001000200",
        "48839CC8 824E1D56 5F761D93 8E6B5601 01000000" + bounds + "03000000 01000000 01000000" + vertices +
            "04000000  03000000  01000000 00000000",
        // The root splits x at 0.5; the low leaf holds the triangle.
        "FBBCF344 E54D73CB 35F65B9C 7BA04A65 01000000" + bounds + "03000000 01000000 03000000 02000000" + vertices +
            "04000000 000001000200  0000003F 07000000 03000000  00000000  01000000 0000",
        "8B811921 DB4C723C E4FE95B6 E0622D4E 01000000 00000000 00000000 00000000 0000803F 01000000 04000000 "
        "000001000200",
        "AED5197E 5443ED23 DDA16285 31E8A221 20000000 01000000 04000000" + bounds + "01000000 0000 00000000",
        "BE23DCB8 404D223F EE28A9AE BCECC94A 01000000" + bounds +
            "01000000 01000000 01000000 04000000 03000000 01000000 0000",
    };
    const auto mesh = SkNew<CSkMesh>();
    mesh->Initialize(SkPrimitiveKind::TriangleList, 3, 1, SkVertexFlags::kPositions);
    std::ranges::copy(ByteReader(Hex(kTriangle)).Array<CSkVector3>(3), mesh->GetMorphTarget(0)->GetPositions().begin());
    std::ranges::copy(std::array{0, 1, 2}, mesh->GetTopology()->GetIndices().begin());

    for (const std::string& chunk : chunks) {
        const SkRef<ISkObject> object = ObjectFrom(Hex(chunk));
        ASSERT_TRUE(object) << chunk;
        EXPECT_EQ(BytesOf(*object), Hex(chunk));
        if (const auto structure = SkCast<ISkCollisionStructure>(object))
            structure->SetMesh(mesh.Get());
        const auto answer = Ask(*object, CSkCollisionQuery_Segment_Nearest(kDown));
        EXPECT_EQ(answer.parameter, 0.5f) << chunk;
        EXPECT_EQ(answer.normal, CSkVector3::UnitY());
        EXPECT_EQ(answer.triangleFlags, kMarked);
    }
}

TEST(Collision, TrianglesWithTheSameCentroidDoNotSplitForEver)
{
    const SkRef<CSkMesh> mesh = Ground(8);
    for (int i = 0; std::uint16_t & index : mesh->GetTopology()->GetIndices())
        index = std::array{0, 9, 1}[i++ % 3];
    const CSkSegment3 down{{0.5f, 20, 0.5f}, {0, -40, 0}};
    EXPECT_EQ(Ask(*Built<CSkCollisionStructure_Quadtree>(*mesh), CSkCollisionQuery_Segment(down)).points.size(), 128u);

    // A leaf size of 2, and the one polygon five times.
    const ByteBuffer soup = Hex(std::string("EBC00FDF 3F40627D EED058A3 80C11A06 02000000 03000000") + kTriangle +
                                "03000000 00000000 01000000 02000000  05000000" + std::string(40, '0'));
    const auto loaded = SkCast<CSkPolySoup_Quadtree>(ObjectFrom(soup));
    EXPECT_FALSE(loaded->GetRoot().IsLeaf());
    EXPECT_EQ(BytesOf(*loaded), soup);
    ForEachDamagedCopy(soup, ObjectFrom<>);
}

TEST(Collision, ReadersSurviveDamage)
{
    const SkRef<CSkMesh> mesh = Ground(8);
    std::vector<Answerer> answerers = Answerers(*mesh, 8, CSkMatrix4x4::Identity());
    const auto hierarchy = SkNew<CSkCollisionHierarchy_Simple>();
    hierarchy->AddCollisionObject(*SkCast<ISkCollisionObject>(answerers[0].object));
    answerers.back().object = hierarchy;

    for (const Answerer& answerer : answerers) {
        ForEachDamagedCopy(BytesOf(*answerer.object), [&](ByteView bytes) {
            const SkRef<ISkObject> object = ObjectFrom(bytes);
            if (!object)
                return;
            if (const auto structure = SkCast<ISkCollisionStructure>(object))
                structure->SetMesh(mesh.Get());
            Ask(*object, CSkCollisionQuery_Segment(CSkSegment3{{0, 3, 0}, {16, -4, 16}}));
            Ask(*object, CSkCollisionQuery_Sphere_User_Flag_Set(CSkSphere{{8, 0, 8}, 20}));
        });
    }
}

TEST(CollisionHierarchy, KeysAreUniqueAndTheNearestChildWins)
{
    const auto floorAt = [](float y, std::int32_t key) {
        const auto object =
            SkNew<CSkCollision_Simple>(SkCollisionGeometry::From({{0, y, 0}, {0, y, 1}, {1, y, 0}}, {0, 1, 2}));
        object->SetCollisionKey(key);
        return object;
    };
    const auto hierarchy = SkNew<CSkCollisionHierarchy_Simple>();
    EXPECT_TRUE(hierarchy->AddCollisionObject(*floorAt(0.5f, 1)));
    EXPECT_TRUE(hierarchy->AddCollisionObject(*floorAt(0, 2)));
    EXPECT_FALSE(hierarchy->AddCollisionObject(*floorAt(0.9f, 2)));
    EXPECT_EQ(Ask(*ObjectFrom(BytesOf(*hierarchy)), CSkCollisionQuery_Segment_Nearest(kDown)).point.y, 0.5f);

    EXPECT_TRUE(hierarchy->RemoveCollisionObject(1));
    EXPECT_FALSE(hierarchy->RemoveCollisionObject(1));
    EXPECT_EQ(hierarchy->GetBounds().max.y, 0);
}

TEST(CollisionContainer, TemporaryEntriesExpireAndChangesAreReported)
{
    const auto container = SkNew<CSkContainer_Collision>();
    std::vector<float> dirty;
    const auto listener =
        container->GetDirtyEvent().Subscribe([&](SkCollisionDirtyArgs& args) { dirty.push_back(args.sphere.radius); });
    const auto isHit = [&] {
        CSkCollisionQuery_Segment_Nearest query(kDown);
        container->QueryCollision(query);
        return query.hit;
    };
    const auto floor =
        SkNew<CSkCollision_Simple>(SkCollisionGeometry::From({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2}));
    const auto permanent = SkNew<CSkEntity>();

    container->InsertEntity(permanent.Get(), {{}, 9}, false);
    container->InsertEntity(floor.Get(), {{}, 1}, true);
    container->InsertEntity(floor.Get(), {{}, 1}, true);
    container->InsertEntity(floor.Get(), {{}, 2}, true);
    container->Update(0);
    EXPECT_TRUE(isHit());
    container->Update(0);
    EXPECT_FALSE(isHit());
    EXPECT_FALSE(container->RemoveEntity(floor.Get()));
    EXPECT_TRUE(container->RemoveEntity(permanent.Get()));
    EXPECT_THAT(dirty, testing::ElementsAre(9, 1, 2, 2, 9));
}
