#include "engine/renderer/CameraController.h"

#include "engine/collision/CollisionQuery.h"
#include "engine/collision/MeshStructures.h"
#include "engine/renderer/Camera.h"
#include "engine/scene/CameraEntity.h"
#include "engine/scene/Model.h"
#include "sample/models/Materials.h"
#include "sample/models/Shape.h"
#include "support/MathMatchers.h"

namespace {

/// The eye starts 20 units from its target, the origin, along -z.
class CameraController : public testing::Test {
protected:
    CameraController()
    {
        camera->SetPosition({0, 0, -20});
        camera->SetTarget({});
        controller->SetTarget(camera.Get());
    }

    /// A wall that faces the target from this far behind it, its triangles carrying those user flags.
    void PutWallAt(float distance, std::uint32_t flags = 0)
    {
        const SkRef<CSkMesh> mesh = sample::Shape::Quad(100, 100).InsideOut().ToMesh();
        // The structure that a mesh builds for itself does not answer sphere tests.
        const auto structure = SkNew<CSkCollisionStructure_Quadtree>();
        structure->BuildFromMesh(mesh.Get());
        if (flags != 0) {
            CSkCollisionQuery_User_Flag_Set flagging;
            flagging.flagValues = flagging.flagMask = flags;
            structure->QueryCollision(flagging);
        }
        mesh->SetCollisionStructure(structure.Get());
        const auto wall = SkNew<CSkModel>();
        wall->AddMesh(*mesh, *sample::MakeMaterial(""));
        wall->SetTranslation({0, 0, -distance});
        controller->SetCollisionObject(wall.Get());
    }

    float DistanceAfter(float seconds, int updates = 1)
    {
        while (updates-- > 0)
            controller->Update(seconds);
        return -camera->GetPosition().z;
    }

    SkRef<CSkCamera> camera = SkNew<CSkCamera>();
    SkRef<CSkController_Camera> controller = SkNew<CSkController_Camera>();
};

TEST_F(CameraController, PullsInAtOnceAndDriftsBackOut)
{
    PutWallAt(12.2f);
    const float pulledIn = DistanceAfter(0.02f);
    EXPECT_NEAR(pulledIn, 9.95f, 0.26f) << "the eye keeps its radius clear of the wall";
    EXPECT_NEAR(DistanceAfter(0.02f, 50), 10, 0.31f) << "a step back into the wall is undone";
    EXPECT_LE(DistanceAfter(0.02f), 10.201f);

    controller->SetCollisionObject(nullptr);
    const float before = -camera->GetPosition().z;
    // Each of the two tests of an update that finds nothing lets it out by a step.
    EXPECT_NEAR(DistanceAfter(0.1f), before + 2, 1e-4f);
    EXPECT_NEAR(DistanceAfter(0.1f, 20), 20, 1e-4f);
}

TEST_F(CameraController, SeesThroughWaterAndWhatNothingIsStoppedBy)
{
    // A swimmer's eye behind the water's surface, or behind a sheet placed like it, stays where it is.
    for (const std::uint32_t flags :
         {SkCollisionFlags::kWater, SkCollisionFlags::kPlainSurface, SkCollisionFlags::kPassable}) {
        PutWallAt(12.2f, flags);
        EXPECT_NEAR(DistanceAfter(0.02f, 5), 20, 1e-4f) << flags;
    }
    // Another flag is a solid wall's.
    PutWallAt(12.2f, 0x10);
    EXPECT_LT(DistanceAfter(0.02f), 10.3f);
}

TEST_F(CameraController, NeverComesNearerThanFiveUnits)
{
    PutWallAt(3);
    EXPECT_NEAR(DistanceAfter(0.1f, 3), 5, 1e-4f);
}

TEST_F(CameraController, AZoomHoldsOnlyOnceItIsSynced)
{
    camera->SetPosition({0, 0, -8});
    EXPECT_NEAR(DistanceAfter(0.1f), 10, 1e-4f);
    controller->SyncDistance();
    EXPECT_NEAR(DistanceAfter(0.1f, 5), 10, 1e-4f);

    EXPECT_TRUE(controller->SetTarget(SkNew<CSkEntity>().Get()));
    EXPECT_EQ(controller->GetTarget(), nullptr);
    EXPECT_EQ(camera->GetRefCount(), 1);
    EXPECT_TRUE(controller->Update(1));
}

TEST_F(CameraController, CopiesACameraEntityThroughWalls)
{
    PutWallAt(3);
    const auto entity = SkNew<CSkEntity_Camera>();
    entity->SetTranslation({1, 2, -30});
    entity->Update(0);
    controller->SetCameraEntity(entity.Get());
    controller->Update(0.1f);
    EXPECT_THAT(camera->GetPosition(), IsNear(CSkVector3(1, 2, -30)));
    EXPECT_THAT(camera->GetForward(), IsNear(CSkVector3(0, -1, 0)));
    EXPECT_THAT(camera->GetUp(), IsNear(CSkVector3(0, 0, 1)));
}

} // namespace
