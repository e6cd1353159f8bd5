#include "Scenery.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/collision/MeshStructures.h"
#include "engine/core/ChunkWriter.h"
#include "engine/renderer/plugins/AntiPortal.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

namespace {

using Kind = CSkContainer_Portal::CellKind;

/// A yard, then a hall from z = 0 to 40 and a vault up to 80. The vault's door is 15 to the right of the hall's.
class Portals : public testing::Test {
protected:
    Portals()
    {
        const auto room = [](float z) {
            const SkRef<CSkMesh> floor = Shape::Floor(40, 40).Moved({0, -5, z}).ToMesh();
            const auto structure = SkNew<CSkCollisionStructure_Quadtree>();
            structure->BuildFromMesh(floor.Get());
            floor->SetCollisionStructure(structure.Get());
            const auto model = SkNew<CSkModel>();
            model->AddMesh(*floor, *TestScene::Material());
            return model;
        };
        std::vector<CSkContainer_Portal::Cell> cells(4);
        cells[0] = {{}, Kind::Exterior, 0, room(-20), {Doorway({0, 0, 0}, 4, -1, 1)}};
        cells[1] = {{}, Kind::Interior, 0, room(20), {Doorway({0, 0, 0}, 4, 1, 0), Doorway({15, 0, 40}, 4, -1, 2)}};
        cells[2] = {{}, Kind::Interior, 1, room(60), {Doorway({15, 0, 40}, 4, 1, 1)}};
        cells[3] = {{}, Kind::Always, 0, nullptr, {Doorway({}, 4, -1, 4), Doorway({}, 4, -1, -1)}};
        house->SetCells(std::move(cells));
    }

    /// The initials of the cells that are shown.
    std::string Seen(const CSkVector3& eye, float alongZ, CSkContainer_Portal* container = nullptr)
    {
        container = container ? container : house.Get();
        scene.LookAt(eye, eye + CSkVector3(0, 0, alongZ));
        container->UpdateVisibility(scene.Camera());
        std::string seen;
        for (std::size_t cell = 0; cell < 4; ++cell) {
            if (!container->GetCells()[cell].entity->HasOption(SkEntityOption::Hidden))
                seen += "yhva"[cell];
        }
        return seen;
    }

    TestScene scene;
    SkRef<CSkContainer_Portal> house = SkNew<CSkContainer_Portal>();
};

TEST_F(Portals, ShowWhatCanBeSeenThroughThem)
{
    EXPECT_EQ(Seen({0, 0, -30}, 1), "yha") << "the vault's door is hidden by the wall";
    EXPECT_EQ(house->GetCameraState(), CSkContainer_Portal::CameraState::Outside);
    EXPECT_EQ(Seen({-7, 0, -20}, 1), "yhva") << "the doors line up";
    EXPECT_EQ(Seen({0, 0, -30}, -1), "ya");
    EXPECT_EQ(Seen({30, 0, 100}, -1), "ya") << "the back of the yard's portal";

    EXPECT_EQ(Seen({0, 0, 20}, 1), "hva");
    EXPECT_EQ(house->GetCameraState(), CSkContainer_Portal::CameraState::Inside);
    EXPECT_FALSE(house->GetInsideFlag());
    EXPECT_EQ(Seen({0, 0, 24.9f}, -1), "hva") << "too short a move";
    EXPECT_EQ(Seen({0, 0, 25}, -1), "yha");

    EXPECT_EQ(Seen({0, 0, 70}, 1), "va");
    EXPECT_TRUE(house->GetInsideFlag());
    SetSetting("portal:enable", 0);
    EXPECT_EQ(Seen({0, 0, 70}, 1), "yhva");
    SetSetting("portal:enable", 1);
    EXPECT_EQ(Seen({0, 0, 70}, 1), "va");
}

TEST_F(Portals, AttachedEntitiesFollowTheirCell)
{
    auto chest = SkNew<CSkEntity>();
    auto lamp = SkNew<CSkEntity>();
    const CSkGUID vault = house->GetCells()[2].guid;
    EXPECT_FALSE(house->AttachEntity(CSkGUID(), *chest));
    EXPECT_TRUE(house->AttachEntity(vault, *lamp));
    EXPECT_TRUE(house->AttachEntity(vault, *chest));
    EXPECT_FALSE(house->AttachEntity(vault, *chest));

    lamp.Reset();
    Seen({0, 0, -30}, 1);
    EXPECT_TRUE(chest->HasOption(SkEntityOption::Hidden));
    Seen({0, 0, 70}, 1);
    EXPECT_FALSE(chest->HasOption(SkEntityOption::Hidden));
    house.Reset();
}

TEST_F(Portals, SurviveCloningStreamingAndDamage)
{
    const std::vector<std::uint8_t> bytes = BytesOf(*house);
    for (const auto& copy : {SkClone(*house), ObjectFrom<CSkContainer_Portal>(bytes)}) {
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->GetCells()[1].guid, house->GetCells()[1].guid);
        EXPECT_NE(copy->GetCells()[1].entity, house->GetCells()[1].entity);
        EXPECT_EQ(Seen({0, 0, 20}, 1, copy.Get()), "hva");

        CSkCollisionQuery_Segment floors(CSkSegment3::Between({3, 9, 61}, {3, -9, 61}));
        copy->QueryCollision(floors);
        EXPECT_EQ(floors.points.size(), 1u);
    }

    ForEachDamagedCopy(bytes, [&](ByteView damaged) {
        if (const auto copy = ObjectFrom<CSkContainer_Portal>(damaged))
            copy->UpdateVisibility(scene.Camera());
    });
}

TEST_F(Portals, ReadTheFirstVersionWithAnObjectThatIsNoEntity)
{
    CSkMemoryStream stream;
    SkChunkWriter out(stream);
    out.Elements(std::array{0x0609E0D9u, 0x9FD44208u, 0x9F2EF97Du, 0x40EC2AC7u}).Write(1).Write(1);
    out.Write(2).Object(*SkNew<CSkMaterial>()).Write(1);
    out.Elements(std::array<float, 15>{0, 0, 1, 4, 5, 6, 0, 0, 0, 0, 0, 0, 7, 8, 9}).Write(0);

    const auto read = ObjectFrom<CSkContainer_Portal>(stream.View());
    ASSERT_TRUE(read);
    const CSkContainer_Portal::Cell& cell = read->GetCells().at(0);
    EXPECT_EQ(cell.kind, Kind::Exterior);
    EXPECT_NE(cell.guid, CSkGUID::Null());
    EXPECT_EQ(cell.portals.at(0).corners[0], CSkVector3(4, 5, 6));
    EXPECT_EQ(cell.portals.at(0).corners[3], CSkVector3(7, 8, 9));
    read->UpdateVisibility(scene.Camera());
}

TEST(AntiPortal, KeepsItsCornersAndBuildsItsPlanes)
{
    const auto original = SkNew<CSkEntity_AntiPortal>();
    original->SetCorners({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}});
    original->SetTranslation({0, 0, 3});
    std::vector<std::uint8_t> bytes = BytesOf(*SkClone(*original));
    bytes[16] = 7; // any version will do
    const auto occluder = ObjectFrom<CSkEntity_AntiPortal>(bytes);
    ASSERT_TRUE(occluder);

    const auto camera = SkNew<CSkCamera>();
    occluder->GetRenderEvent().Trigger({{}, camera.Get()});
    EXPECT_EQ(occluder->GetPlanes()[4], CSkPlane4(0, 0, 1, -3));
    EXPECT_EQ(occluder->GetPlanes()[0], CSkPlane4(0, -1, 0, 0));
    ForEachDamagedCopy(bytes, [](ByteView damaged) { ObjectFrom(damaged); });
}

} // namespace
