#include "KeyFrameFixtures.h"
#include "engine/animation/EntityOrientation.h"
#include "engine/animation/EntityProbes.h"
#include "engine/animation/EntityProxy.h"
#include "engine/animation/EntitySearch.h"
#include "engine/animation/Frame.h"
#include "engine/animation/FrameHierarchy.h"
#include "engine/collision/CollisionHierarchy.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/collision/CollisionShapes.h"
#include "engine/renderer/Camera.h"
#include "support/engine/RunningEngine.h"

namespace {

class EntityServicesTest : public SceneTest {
protected:
    static CSkLinkFrame& AddLink(CSkEntity& parent, const char* name)
    {
        auto& link = AddTo<CSkLinkFrame>(parent);
        link.SetLinkName(name);
        return link;
    }

    /// Seen from both sides, at that height over the origin, and rising by `slope` along x.
    static SkRef<CSkCollision_Simple> Sheet(float height, float slope = 0)
    {
        return SkNew<CSkCollision_Simple>(SkCollisionGeometry::From(
            {{-9, height - 9 * slope, -9}, {-9, height - 9 * slope, 20}, {20, height + 20 * slope, -9}},
            {0, 1, 2, 0, 2, 1}));
    }

    const SkRef<CSkEntity> m_root = SkNew<CSkEntity>();
};

TEST_F(EntityServicesTest, SearchesInTheirOwnOrders)
{
    auto& shallow = AddLink(*m_root, "Weapon");
    auto& branch = AddTo<CSkFrame>(*m_root, "branch");
    auto& twig = AddTo(branch, "twig");
    auto& deep = AddLink(twig, "WEAPON");

    EXPECT_EQ(SkEntity_FindBreadthFirst<CSkLinkFrame>(*m_root), &shallow);
    EXPECT_EQ(SkEntity_FindByType(*m_root, CSkLinkFrame::kType), &deep);
    EXPECT_EQ(SkEntity_FindByType(branch, CSkLinkFrame::kType, std::array{&CSkFrame::kType}), nullptr);
    EXPECT_EQ(SkEntity_FindAbove<CSkFrame>(deep), &branch);
    EXPECT_EQ(SkEntity_FindNamedNearest(shallow, "weapon"), &shallow);
    EXPECT_EQ(SkEntity_FindNamedNearest(shallow, "Twig"), &twig);
    EXPECT_EQ(SkEntity_FindLinkFrame(*m_root, "weapon"), &deep);
    EXPECT_EQ(SkEntity_FindLinkFrame(*m_root, "twig"), nullptr);

    std::vector<CSkEntity*> found;
    SkEntity_EnumerateBreadthFirst(*m_root, found);
    EXPECT_THAT(found, testing::ElementsAre(m_root.Get(), &branch, &shallow, &twig, &deep));
    found.clear();
    SkEntity_EnumerateByType(*m_root, CSkEntity::kType, true, found);
    EXPECT_THAT(found, testing::ElementsAre(m_root.Get(), &twig));
}

TEST_F(EntityServicesTest, AttachesAndDetaches)
{
    const auto hand = SkNew<CSkLinkFrame>();
    AddTo<CSkFrameHierarchy>(*m_root).Setup({{}}, {{.name = "Hand", .entity = hand}});
    auto& shallow = AddLink(*m_root, "Weapon");
    auto& branch = AddTo<CSkFrame>(*m_root, "branch");
    auto& deep = AddLink(branch, "Weapon");
    const auto sword = SkNew<CSkEntity>();

    const struct {
        decltype(&SkEntity_AttachToLinkFrame) attach;
        const char* name;
        CSkEntity* parent;
        bool detaches;
    } cases[] = {
        {SkEntity_AttachToLinkFrame, "weapon", &shallow, true},
        {SkEntity_AttachToLinkFrameDepthFirst, "weapon", &deep, true},
        {SkEntity_AttachToLinkFrame, "Hand", hand.Get(), true},
        {SkEntity_AttachToLinkFrame, "hand", nullptr, false},
        {SkEntity_AttachToLinkFrameDepthFirst, "Branch", nullptr, false},
        {SkEntity_AttachToLinkFrame, "Branch", &branch, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.attach(*m_root, *sword, c.name), c.parent != nullptr) << c.name;
        EXPECT_EQ(sword->GetParent(), c.parent) << c.name;
        EXPECT_EQ(SkEntity_DetachFromLinkFrame(*m_root, *sword, c.name), c.detaches) << c.name;
        EXPECT_EQ(sword->GetParent(), c.detaches ? nullptr : c.parent) << c.name;
    }
}

TEST_F(EntityServicesTest, SetsOptionsThroughTheTree)
{
    auto& branch = AddTo<CSkFrame>(*m_root);
    auto& leaf = AddTo(branch);
    const auto options = [&](SkEntityOption option) {
        return std::array{m_root->GetOption(option), branch.GetOption(option), leaf.GetOption(option)};
    };
    using enum SkEntityOption;
    SkEntity_SetOptionByType(*m_root, CastsShadow, 2, CSkFrame::kType);
    EXPECT_THAT(options(CastsShadow), testing::ElementsAre(0, 2, 0));
    SkEntity_SetOption21Tree(*m_root, true);
    EXPECT_THAT(options(LitWithParent), testing::ElementsAre(1, 1, 0));
    SkEntity_UpdateVisibilityOption(*m_root);
    branch.SetProperty("vizCon:enable", 0);
    SkEntity_UpdateVisibilityOption(branch);
    EXPECT_THAT(options(DistanceCulling), testing::ElementsAre(1, 0, 0));
}

TEST_F(EntityServicesTest, FindsTheGround)
{
    AddTo(*m_root).SetCollisionObject(Sheet(0).Get());
    AddTo(*m_root).SetCollisionObject(Sheet(4).Get());
    const auto heightAt = [&](float y, float range, float lift = 0) {
        return SkEntity_FindGroundHeight({0, y, 0}, m_root.Get(), range, lift);
    };
    EXPECT_NEAR(heightAt(3, 5), 4, 1e-4f);
    EXPECT_NEAR(heightAt(1.5f, 5), 4, 1e-4f) << "the floor is nearer, but not by half";
    EXPECT_NEAR(heightAt(1, 5), 0, 1e-4f);
    EXPECT_NEAR(heightAt(1, 5, 2), 4, 1e-4f);
    EXPECT_NEAR(heightAt(0.25f, 0.4f), 0, 1e-4f);
    EXPECT_EQ(heightAt(20, 5), 20);
    EXPECT_NEAR(SkEntity_ProbeHeight({0, 3, 0}, m_root.Get(), 2, 10), 4, 1e-4f);
    EXPECT_EQ(SkEntity_ProbeHeight({0, 3, 0}, m_root.Get(), 0, 2), kSkNoGround);
    EXPECT_EQ(SkEntity_ProbeHeight({}, nullptr, 1, 2), kSkNoGround);

    const auto hill = SkNew<CSkCollisionHierarchy_Simple>();
    hill->AddCollisionObject(*Sheet(0, 1));
    EXPECT_THAT(SkEntity_FindGroundNormal({0, 3, 0}, hill.Get()), IsNear(CSkVector3(-1, 1, 0).Normalized()));
    EXPECT_EQ(SkEntity_FindGroundNormal({0, 5, 0}, hill.Get()), CSkVector3::UnitY());
}

TEST_F(EntityServicesTest, PicksThroughAPixel)
{
    class Ball : public CSkEntity {
        bool QueryCollision(CSkCollisionQuery& query) override
        {
            auto& pick = *query.As<CSkCollisionQuery_Ray_Pick>();
            pick.distance = 5;
            pick.hit = pick.boundingSphereOnly && (pick.ray.PointAt(5) - CSkVector3(4, 2, 3)).Magnitude() < 0.2f;
            return true;
        }
    };
    AddTo<Ball>(*m_root);
    const auto camera = SkNew<CSkCamera>();
    camera->SetPerspective(1, 100, 2, 2);
    camera->SetPosition({1, 2, -1});
    camera->SetTarget({1, 2, 9});
    camera->SetUp(CSkVector3::UnitY());
    EXPECT_EQ(SkEntity_PickRay(*m_root, *camera, 800, 600, 700, 300, true), 5);
    EXPECT_EQ(SkEntity_PickRay(*m_root, *camera, 800, 600, 100, 300, true), std::nullopt);
}

TEST_F(EntityServicesTest, APickFromInsideAFiguresBoundsIsNoHit)
{
    // A figure whose bounds hold the camera answers every ray, at the distance it is given.
    class Around : public CSkEntity {
    public:
        float distance = 0;
        bool QueryCollision(CSkCollisionQuery& query) override
        {
            auto& pick = *query.As<CSkCollisionQuery_Ray_Pick>();
            pick.distance = distance;
            pick.hit = true;
            return true;
        }
    };
    Around& around = AddTo<Around>(*m_root);
    const auto camera = SkNew<CSkCamera>();
    camera->SetPerspective(1, 100, 2, 2);
    camera->SetPosition({0, 2, 0});
    camera->SetTarget({0, 2, 10});
    camera->SetUp(CSkVector3::UnitY());
    for (const auto& [distance, picked] : {std::pair{0.0f, false}, {0.5f, false}, {1.0f, true}, {30.0f, true}}) {
        around.distance = distance;
        for (const bool coarse : {false, true})
            EXPECT_EQ(SkEntity_PickRay(*m_root, *camera, 800, 600, 10, 590, coarse).has_value(), picked)
                << distance << (coarse ? " coarse" : " precise");
    }
}

TEST_F(EntityServicesTest, TurnsTheFrontToTheFacing)
{
    const CSkVector3 front(0, 0, -1);
    for (const CSkVector3 facing : {front, -front, CSkVector3(1, 0, 0), CSkVector3(-0.6f, 0, 0.8f)}) {
        SkEntity_OrientEntity(*m_root, front, facing, 2);
        EXPECT_THAT(m_root->GetWorldTransformMatrix().TransformVector(front), IsNear(facing * 2, 1e-3f));
        EXPECT_THAT(m_root->GetWorldTransformMatrix().Row(1), IsNear(CSkVector3(0, 2, 0), 1e-3f));
    }

    const CSkVector3 slope(-0.6f, 0.8f, 0);
    const CSkVector3 east = CSkVector3::UnitX();
    const CSkMatrix4x4 leaning = SkEntity_BuildOrientationMatrix(front, east, slope, 1);
    EXPECT_THAT(leaning.Row(1), IsNear(slope));
    EXPECT_THAT(leaning.TransformVector(front), IsNear(CSkVector3(0.8f, 0.6f, 0)));
    EXPECT_EQ(SkEntity_BuildOrientationMatrix(front, {}, slope, 2), CSkMatrix4x4::Identity());

    float pitch = 0;
    SkEntity_BuildOrientationMatrixSmoothed(front, east, slope, 1, 0.5f, pitch);
    EXPECT_NEAR(std::abs(pitch), std::acos(0.8f) / 2, 1e-4f);
    EXPECT_THAT(SkEntity_BuildOrientationMatrixSmoothed(front, east, slope, 1, 7, pitch), IsNear(leaning));
}

TEST_F(EntityServicesTest, AProxyHandsItsAttachmentsToTheLoadedEntity)
{
    RunningEngine engine;
    const auto model = SkNew<CSkFrame>();
    model->SetObjectName("model");
    AddLink(*model, "Hand");
    engine.AddObject("model.ros", *model);

    const auto proxy = SkNew<CSkEntity_Proxy>();
    AddTo(AddLink(*proxy, "hand"), "sword");
    AddTo(AddLink(*proxy, "tail"), "ribbon");
    int loads = 0;
    const auto onLoad = proxy->GetLoadEvent().Subscribe([&] { ++loads; });
    proxy->SetProxyName("model.ros");
    proxy->Update(0.1f);
    EXPECT_EQ(Outline(*proxy), "tail(ribbon)hand(sword)");
    EXPECT_EQ(loads, 0);

    engine.FinishLoading();
    proxy->Update(0.1f);
    proxy->Update(0.1f);
    EXPECT_EQ(Outline(*proxy), "model(Hand(sword))");
    EXPECT_EQ(loads, 1);

    proxy->SetProxyName("missing.ros");
    engine.FinishLoading();
    proxy->Update(0.1f);
    proxy->Update(0.1f);
    EXPECT_EQ(Outline(*proxy), "");
    EXPECT_EQ(loads, 3);
    EXPECT_TRUE(ObjectIn<CSkEntity_Proxy>(StreamBytesOf(*proxy)));
}

} // namespace
