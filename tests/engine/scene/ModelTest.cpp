#include "engine/scene/Model.h"

#include "SceneTest.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/collision/CollisionShapes.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Primitives.h"
#include "engine/scene/CameraEntity.h"
#include "engine/scene/EntityContainer.h"
#include "engine/scene/EntityEnumeration.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

namespace {

using Option = SkEntityOption;
using Bytes = std::vector<std::uint8_t>;
using testing::ElementsAre;
using Model = SceneTest;

/// A square around the origin that faces up.
SkRef<CSkMesh> MakeFloor(float size = 2)
{
    auto mesh = SkNew<CSkMesh>();
    mesh->Initialize(SkPrimitiveKind::TriangleList, 4, 2, SkVertexFlags::kPositions);
    std::uint32_t vertex = 0;
    std::uint32_t index = 0;
    SkPrimitive_BuildPlaneQuad(size, vertex, index, mesh->GetMorphTarget(0)->GetPositions(),
                               mesh->GetTopology()->GetIndices());
    mesh->UpdateBounds();
    return mesh;
}

CSkModel& WithFloor(CSkModel& model, float size = 2)
{
    model.AddMesh(*MakeFloor(size), *SkNew<CSkMaterial>());
    return model;
}

SkRef<ISkCollisionObject> MakePlatform(float height)
{
    return SkNew<CSkCollision_Simple>(
        SkCollisionGeometry::From({{-9, height, -9}, {0, height, 9}, {9, height, -9}}, {0, 1, 2}));
}

Bytes Join(std::initializer_list<Bytes> pieces)
{
    Bytes joined;
    for (const Bytes& piece : pieces)
        joined.insert(joined.end(), piece.begin(), piece.end());
    return joined;
}

/// The height at which something dropped from above lands, or -1.
float Drop(CSkEntity& entity, bool force = false, bool childrenOnly = false)
{
    CSkCollisionQuery_Segment_Nearest query(CSkSegment3::Between({0.25f, 100, 0.5f}, {0.25f, -100, 0.5f}));
    query.force = force;
    query.childrenOnly = childrenOnly;
    EXPECT_TRUE(entity.QueryCollision(query));
    EXPECT_FALSE(query.worldTransform || query.inverseWorldTransform);
    return query.hit ? std::round(query.point.y) : -1;
}

TEST_F(Model, BoundsFollowTheMeshes)
{
    const auto model = SkNew<CSkModel>();
    EXPECT_NEAR(WithFloor(*model, 2).GetWorldBounds().radius, std::sqrt(2.0f), 0.01f);
    EXPECT_NEAR(WithFloor(*model, 20).GetWorldBounds().radius, std::sqrt(200.0f), 0.01f);
    EXPECT_FALSE(model->GetMesh(2));
    model->ClearMeshes();
    EXPECT_EQ(model->GetWorldBounds(), CSkSphere());
}

TEST_F(Model, ACloneSharesMeshesAndCollisionButNotMaterials)
{
    const auto model = SkNew<CSkModel>();
    WithFloor(*model).SetCollisionObject(MakePlatform(1).Get());
    const auto clone = SkClone(*model);
    ASSERT_EQ(clone->GetNumMeshes(), 1u);
    EXPECT_EQ(clone->GetMesh(0).mesh, model->GetMesh(0).mesh);
    EXPECT_NE(clone->GetMesh(0).material, model->GetMesh(0).material);
    EXPECT_EQ(clone->GetCollisionObject(), model->GetCollisionObject());
}

TEST_F(Model, QueriesPreferCollisionObjectsToChildrenAndMeshes)
{
    const auto root = SkNew<CSkEntity>();
    root->SetLocalTransform(2, kQuarterTurn, {0, 10, 0});
    CSkModel& model = WithFloor(AddTo<CSkModel>(*root));
    model.SetTranslation({0, 1, 0});
    WithFloor(AddTo<CSkModel>(model)).SetTranslation({0, 20, 0});
    EXPECT_EQ(Drop(*root), 12);

    model.SetCollisionObject(MakePlatform(2).Get());
    EXPECT_EQ(Drop(*root), 16);
    root->SetCollisionObject(MakePlatform(-1).Get());
    EXPECT_EQ(Drop(*root), 8);
    EXPECT_EQ(Drop(*root, false, true), 16);

    root->SetOption(Option::Collision, false, true);
    EXPECT_EQ(Drop(*root), -1);
    EXPECT_EQ(Drop(model), -1);
    EXPECT_EQ(Drop(model, true), 16);
}

TEST_F(Model, ReadsEveryVersion)
{
    const Bytes guid = Hex("5E3486C7 994D 1695 0D0810A248ABC959");
    const Bytes mesh = BytesOf(*MakeFloor());
    const Bytes material = BytesOf(*SkNew<CSkMaterial>());
    const Bytes onePair = Join({Hex("01000000"), mesh, material});

    const auto model = SkNew<CSkModel>();
    WithFloor(*model);
    const Bytes version3 = Join({guid, Hex("FFFFFFFF 03000000"), BytesOf(*SkNew<CSkEntity>()), onePair});
    EXPECT_EQ(BytesOf(*model), version3);

    ASSERT_TRUE(
        ReadInto(*model, Join({guid, Hex("FFFFFFFF 02000000 01000000 02000000"), material, mesh, mesh, material})));
    EXPECT_EQ(model->GetNumMeshes(), 1u) << "the pair in the wrong order is dropped";
    EXPECT_TRUE(model->HasOption(Option::Skinned));
    EXPECT_FALSE(model->HasOption(Option::Collision));

    ASSERT_TRUE(ReadInto(*model, Join({guid, onePair})));
    EXPECT_TRUE(model->HasOption(Option::Collision));

    const ISkMesh* kept = model->GetMesh(0).mesh;
    EXPECT_FALSE(ReadInto(*model, ByteView(version3).first(version3.size() - 1)));
    EXPECT_EQ(model->GetMesh(0).mesh, kept);

    ASSERT_TRUE(ReadInto(*model, Join({guid, Hex("FFFFFFFF 04000000")})));
    EXPECT_EQ(model->GetNumMeshes(), 0u);
}

TEST_F(Model, ADamagedTreeIsRefusedOrUsable)
{
    const auto root = SkNew<CSkEntity_Container_Impl>();
    AddTo<CSkEntity_Camera>(*root);
    WithFloor(AddTo<CSkModel>(AddTo<CSkEntity_Container_Impl>(*root)));
    AddTo(*root).SetCollisionObject(MakePlatform(3).Get());
    const Bytes valid = BytesOf(*root);
    EXPECT_EQ(Drop(*ObjectFrom<CSkEntity>(valid)), 3);

    const auto useIfReadable = [&](ByteView damaged) {
        const auto entity = ObjectFrom<CSkEntity>(damaged);
        if (!entity)
            return;
        EXPECT_EQ(damaged.size(), valid.size());
        const auto clone = SkClone(*entity);
        clone->Update(1);
        clone->GetWorldBounds();
        Drop(*clone);
    };
    ForEachDamagedCopy(valid, useIfReadable, 2000);
}

TEST_F(Model, EnumerationsVisitParentsFirstAndLookBelowUnskinnedOnes)
{
    const auto root = SkNew<CSkEntity>();
    root->SetTranslation({1, 0, 0});
    CSkModel& last = WithFloor(AddTo<CSkModel>(*root));
    CSkModel& parent = WithFloor(WithFloor(AddTo<CSkModel>(*root)));
    CSkModel& skinned = WithFloor(AddTo<CSkModel>(AddTo(parent)));
    skinned.SetOption(Option::Skinned, true);
    skinned.SetTranslation({0, 2, 0});

    std::vector<ISkMesh*> meshes;
    std::vector<CSkMatrix4x4> matrices;
    SkEntity_EnumerateMeshes(*root, meshes, &matrices);
    EXPECT_THAT(meshes, ElementsAre(parent.GetMesh(0).mesh, parent.GetMesh(1).mesh, skinned.GetMesh(0).mesh,
                                    last.GetMesh(0).mesh));
    ASSERT_EQ(matrices.size(), meshes.size());
    EXPECT_EQ(matrices[2], CSkMatrix4x4::Translation({1, 2, 0}));

    meshes.clear();
    SkEntity_EnumerateSkinnedMeshes(*root, meshes);
    EXPECT_THAT(meshes, ElementsAre(skinned.GetMesh(0).mesh));

    SkEntity_MarkMaterialsSkinned(*root);
    std::vector<ISkMaterial*> materials;
    SkEntity_EnumerateMaterials(*root, materials);
    const auto isSkinned = [](bool is) { return testing::Pointee(testing::Property(&ISkMaterial::GetSkinned, is)); };
    EXPECT_THAT(materials, ElementsAre(isSkinned(false), isSkinned(false), isSkinned(true), isSkinned(false)));
}

} // namespace
